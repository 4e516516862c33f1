// The line rule and the command-field rule that the program and --check
// share: --check's counts and choices must agree with the program's table.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "menu/command_fields.h"
#include "menu/load_menu_file.h"
#include "menu/menu_check.h"
#include "menu/menu_lines.h"
#include "platform/host.h"

namespace kestrilon {
namespace {

// Serves a byte string in pieces of at most `chunk` bytes, so a test decides where the reads split
// it. It keeps a view, not a copy: the string passed in must outlive the file.
class ChunkedFile : public InputFile {
 public:
  ChunkedFile(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  std::size_t read(char* buffer, std::size_t size, int&) override {
    // Once the bytes run out n is 0, which is how the end of the file is told. The error argument
    // stays untouched, so no read fails.
    const std::size_t n = std::min({size, chunk_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    handed_out += n;
    return n;
  }
  // Total bytes given out so far, which shows how far a reader went into the file.
  std::size_t handed_out = 0;

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};

// Files made of the bytes that matter to the line and field rules.
std::string RandomMenuFile(std::mt19937& random) {
  static constexpr char kAlphabet[] = {'A', 'x', 'X', '-', ',', ',', '\r', '\r', '\n', '\n', '\0', '\x1a'};
  // Both ends of each range are included. The array has no terminator, so `sizeof - 1` is its last
  // index. Comma, CR and LF stand in it twice and are drawn twice as often as the others.
  std::uniform_int_distribution<std::size_t> length(0, 400), pick(0, sizeof kAlphabet - 1);
  std::string bytes(length(random), ' ');
  for (char& byte : bytes) byte = kAlphabet[pick(random)];
  return bytes;
}

TEST(MenuLines, CheckCountsTheLinesTheProgramReads) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = RandomMenuFile(random);
    MenuTable table;
    // Pieces of 1 to 7 bytes: round 0 reads single bytes, which parts every CR from its LF, and
    // round 7 starts over at 1.
    ChunkedFile file(bytes, 1 + round % 7);
    ASSERT_EQ(ReadMenuLines(file, table), 0);
    const long lines = CountMenuLines(bytes).lines;
    // The count of lines goes on past the table's limit, so it is cut to kMaxEntries before the
    // two are compared.
    EXPECT_EQ(table.EntryCount, std::min<long>(lines, kMaxEntries)) << testing::PrintToString(bytes);
    const std::string entries = std::to_string(table.EntryCount) + (table.EntryCount == 1 ? " entry\n" : " entries\n");
    EXPECT_NE(CheckMenu(bytes).report.find(entries), std::string::npos) << testing::PrintToString(bytes);
  }
}

// --check reads the file itself, no further than the program's reading can
// look: it must come to the same table or the same refusal, also for files
// far longer than the bound and for files that begin with a byte-order mark.
TEST(MenuLines, CheckReadsTheFileAsTheProgramDoes) {
  std::string sixty_unix, sixty_dos;
  for (int i = 1; i <= 60; ++i) sixty_unix += "Entry " + std::to_string(i) + ",echo\n";
  for (int i = 1; i <= 60; ++i) sixty_dos += "Entry " + std::to_string(i) + ",echo\r\n";
  const std::size_t kRead = kMaxMenuReadBytes;
  // The literals are split after the mark because a hex escape would swallow a following "A" as
  // another digit. The padded files end exactly at kRead and one byte beyond it; sixty_unix must
  // be shorter than kRead, or the unsigned subtraction wraps.
  std::vector<std::string> files = {
      "\xEF\xBB\xBF" "Alpha\r\nBravo\r\n",
      "\xEF\xBB\xBF",
      "\xEF\xBB" "A\n",
      sixty_unix + std::string(kRead - sixty_unix.size(), '\0'),
      sixty_unix + std::string(kRead + 1 - sixty_unix.size(), '\0'),
      sixty_unix + std::string(3 * kRead, '\0'),
      sixty_unix + std::string(kMaxMenuTextBytes, 'z') + "\x1a" + std::string(kRead, '\r'),
      sixty_dos + std::string(3 * kRead, 'z'),
      std::string(kMaxMenuTextBytes + 1, 'x'),
  };
  std::mt19937 random(20261222);
  for (int round = 0; round < 200; ++round) files.push_back("\xEF\xBB\xBF" + RandomMenuFile(random));
  for (const std::string& bytes : files) {
    const std::string shown = testing::PrintToString(bytes.substr(0, 40)) + ", " + std::to_string(bytes.size()) + " bytes";
    MenuTable table;
    ChunkedFile program_file(bytes, 4096);
    const int error = ReadMenuLines(program_file, table);
    ChunkedFile check_file(bytes, 4096);
    const MenuCheck check = CheckMenuInput(check_file);
    // Checked before the errors are compared, so it binds refused files too. One byte past kRead
    // is allowed.
    EXPECT_LE(check_file.handed_out, kRead + 1) << shown;
    ASSERT_EQ(check.error, error) << shown;
    // For a refused file the equal error is the whole agreement; there is no table to compare.
    if (error != 0) continue;
    const std::string entries = std::to_string(table.EntryCount) + (table.EntryCount == 1 ? " entry\n" : " entries\n");
    EXPECT_NE(check.report.find(entries), std::string::npos) << shown;
    EXPECT_NE(check.report.find(table.encoding == TextEncoding::kUtf8 ? "text is UTF-8" : "code page 437"),
              std::string::npos)
        << shown;
  }
}

// With a limit of 2, the LF after "B" still returns true, since no third line has begun. "C"
// begins one and gets false, as does the next piece, and Finish adds no line for them.
TEST(MenuLines, StopsAtTheStartOfTheLineAfterTheLimit) {
  std::vector<std::string> lines;
  MenuLineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); }, 2);
  EXPECT_TRUE(splitter.Feed("A\r\nB\r\n"));
  EXPECT_FALSE(splitter.Feed("C"));
  EXPECT_FALSE(splitter.Feed("D\r"));
  splitter.Finish();
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
}

// Fields count from 1 with the title first, so a bare title gives 2 and two commands give 4. With
// all ten fields taken and no X among them the answer is 0; an X in the last one gives 10.
TEST(CommandsEndField, FindsTheFirstFreeOrXField) {
  const struct {
    MenuRecord record;
    int end_field;
  } kCases[] = {
      {{"T-"}, 2},
      {{"T-", "a", "b"}, 4},
      {{"T-", "a", "X", "c"}, 3},
      {{"T-", "a", "x"}, 3},
      {{"T-", "a", " X", "XX"}, 5},  // compared exactly: " X" and "XX" are commands
      {{"T-", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0},
      {{"T-", "1", "2", "3", "4", "5", "6", "7", "8", "X"}, 10},
  };
  for (const auto& c : kCases) {
    MenuTable table;
    // The array counts from 0 but CommandsEndField takes entry numbers from 1, so both mean the
    // same record.
    table.entries[0] = c.record;
    table.EntryCount = 1;
    EXPECT_EQ(CommandsEndField(table, 1), c.end_field) << testing::PrintToString(c.record);
  }
}

}  // namespace
}  // namespace kestrilon
