// The menu file reader: lines, Ctrl-Z, NULs and the comma rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "menu/load_menu_file.h"
#include "platform/errors.h"
#include "platform/host.h"

namespace kestrilon {
namespace {

// Hands out its bytes in chunks of `chunk` so that line ends split across
// reads are covered too.
class BytesFile : public InputFile {
 public:
  BytesFile(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t read(char* buffer, std::size_t size, int&) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

MenuTable Read(const std::string& bytes, std::size_t chunk = 16 * 1024) {
  MenuTable table;
  BytesFile file(bytes, chunk);
  EXPECT_EQ(ReadMenuLines(file, table), 0);
  return table;
}

TEST(CutLineIntoFields, FollowsTheCommaRule) {
  const struct {
    const char* line;
    std::array<const char*, 4> fields;
  } kCases[] = {
      {"A,B,C", {"A", "B", "C", ""}},
      {"A,,B", {"A", ",B", "", ""}},
      {"A,B,,C,D", {"A", "B", ",C", "D"}},
      {",A,B", {",A", "B", "", ""}},
      {"A,", {"A", "", "", ""}},
      {"A", {"A", "", "", ""}},
      {"", {"", "", "", ""}},
      {"A ,  B", {"A ", "  B", "", ""}},
      {",,,", {",", ",", "", ""}},
  };
  for (const auto& c : kCases) {
    MenuRecord record;
    CutLineIntoFields(c.line, record);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(record[f], c.fields[f]) << "line '" << c.line << "' field " << f + 1;
    for (int f = 4; f < kFieldsPerEntry; ++f) EXPECT_EQ(record[f], "") << c.line;
  }
}

TEST(CutLineIntoFields, DropsEverythingAfterTheTenthField) {
  MenuRecord record;
  CutLineIntoFields("A,B,C,D,E,F,G,H,I,J,K,L", record);
  EXPECT_EQ(record, (MenuRecord{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));
}

TEST(ReadMenuLines, SplitsLinesAtCarriageReturns) {
  const struct {
    std::string bytes;
    std::vector<std::string> titles;
  } kCases[] = {
      {"", {}},
      {"\x1a", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\n\x1a", {"A"}},
      {"A\nB\rC\n", {"A\nB", "C\n"}},        // with a CR in the file, LF alone is text
      {"A\n\rB\rC", {"A\n\rB", "C"}},        // a CR right after a text LF is text too
      {"A\r\n\nB\r", {"A", "\nB"}},          // only one LF belongs to the line end
      {"AB\x1a" "CD\r\nEF", {"AB"}},         // Ctrl-Z ends the line and the file
      {std::string("A\0B\r\n\0", 7), {"AB", ""}},  // NULs vanish but still make a line
      {"A\r\rB\r", {"A", "", "B"}},         // CR CR: an empty line, not one line end
      {"A\r\r\r\nB", {"A", "", "", "B"}},
      // A UTF-8 byte-order mark at the very start is no text; anywhere else,
      // or a second one, is.
      {"\xEF\xBB\xBF" "A\r\nB\r\n", {"A", "B"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\n", {""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "A\r", {"\xEF\xBB\xBF" "A"}},
      {"A\xEF\xBB\xBF\r", {"A\xEF\xBB\xBF"}},
      {"\xEF\xBB" "A\r", {"\xEF\xBB" "A"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"\xEF\x1a" "A\r", {"\xEF"}},
  };
  for (const auto& c : kCases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{16 * 1024}}) {
      const MenuTable table = Read(c.bytes, chunk);
      ASSERT_EQ(table.EntryCount, static_cast<int>(c.titles.size())) << testing::PrintToString(c.bytes);
      for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(table.Title(static_cast<int>(i) + 1), c.titles[i]);
    }
  }
}

// A file with no CR before its end or its Ctrl-Z is a Unix text file.
TEST(ReadMenuLines, SplitsFilesWithoutCarriageReturnsAtLineFeeds) {
  const struct {
    std::string bytes;
    std::vector<std::string> titles;
  } kCases[] = {
      {"A\nB\nC\n", {"A", "B", "C"}},     // the final LF gives no empty entry
      {"A\nB", {"A", "B"}},
      {"A", {"A"}},
      {"\n", {""}},
      {"A\n\nB\n\n", {"A", "", "B", ""}},  // empty lines keep their slots
      {"\n\n", {"", ""}},
      {"A\nB\x1a\r\nC\r\n", {"A", "B"}},  // a CR after the Ctrl-Z does not count
      {"A\nB\n\x1a", {"A", "B"}},
      {std::string("A\0\nB\n\0\n", 7), {"A", "B", ""}},  // NULs vanish but still make a line
      {"A\nB\nC\r", {"A\nB\nC"}},          // one CR at the very end: a DOS file
      {"\xEF\xBB\xBF" "A\nB\n", {"A", "B"}},  // the byte-order mark is no text
  };
  for (const auto& c : kCases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{16 * 1024}}) {
      const MenuTable table = Read(c.bytes, chunk);
      ASSERT_EQ(table.EntryCount, static_cast<int>(c.titles.size())) << testing::PrintToString(c.bytes);
      for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(table.Title(static_cast<int>(i) + 1), c.titles[i]);
    }
  }
}

TEST(ReadMenuLines, CutsUnixLinesIntoFieldsAndKeepsSixty) {
  std::string bytes;
  for (int i = 1; i <= 75; ++i) bytes += "Entry " + std::to_string(i) + ",cd /tmp,ls -l\n";
  const MenuTable table = Read(bytes, 7);
  EXPECT_EQ(table.EntryCount, 60);
  EXPECT_EQ(table.Title(60), "Entry 60");
  EXPECT_EQ(table.Field(60, 2), "cd /tmp");
  EXPECT_EQ(table.Field(60, 3), "ls -l");
  EXPECT_EQ(table.Field(60, 4), "");
}

TEST(ReadMenuLines, KeepsTheFirstSixtyLinesOnly) {
  std::string bytes;
  for (int i = 1; i <= 75; ++i) bytes += "Entry " + std::to_string(i) + ",cmd\r\n";
  const MenuTable table = Read(bytes);
  EXPECT_EQ(table.EntryCount, 60);
  EXPECT_EQ(table.Title(60), "Entry 60");
  EXPECT_EQ(table.Field(60, 2), "cmd");
}

TEST(ReadMenuLines, ExactlySixtyLinesFillTheTable) {
  std::string bytes;
  for (int i = 1; i <= 60; ++i) bytes += "E" + std::to_string(i) + "\r\n";
  EXPECT_EQ(Read(bytes).EntryCount, 60);
}

TEST(ReadMenuLines, KeepsLongTitlesWholeAndFieldsUnlimited) {
  const std::string long_title(20, 'T');
  const std::string long_field(100'000, 'x');
  const MenuTable table = Read(long_title + "," + long_field + "\r\n");
  EXPECT_EQ(table.Title(1), long_title);
  EXPECT_EQ(table.Field(1, 2), long_field);
}

TEST(ReadMenuLines, BoundsTheTextHeldAtOneMebibyte) {
  const std::size_t kMax = kMaxMenuTextBytes;
  std::string sixty_wide_lines;
  for (int i = 0; i < 60; ++i) sixty_wide_lines += std::string(20'000, 'w') + "\r\n";
  std::string sixty_then_huge;
  for (int i = 0; i < 60; ++i) sixty_then_huge += "E\r\n";
  sixty_then_huge += std::string(3 * kMax, 'z');
  const std::size_t kRead = kMaxMenuReadBytes;
  std::string sixty_unix_lines;
  for (int i = 0; i < 60; ++i) sixty_unix_lines += "E\n";
  std::string sixty_unix_then_huge = sixty_unix_lines;
  for (int i = 0; i < 3000; ++i) sixty_unix_then_huge += std::string(1000, 'z') + "\n";
  const struct {
    const char* what;
    std::string bytes;
    int error;
  } kCases[] = {
      {"a 900 KB line", "T," + std::string(900'000, 'x') + "\r\nNext\r\n", 0},
      {"lines of exactly the bound", std::string(kMax / 2, 'a') + "\r\n" + std::string(kMax / 2, 'b'), 0},
      {"one byte over in one line", std::string(kMax + 1, 'x'), error::kOutOfStringSpace},
      {"one byte over across lines", std::string(kMax / 2, 'a') + "\r\n" + std::string(kMax / 2 + 1, 'b'),
       error::kOutOfStringSpace},
      {"sixty lines of 20,000", sixty_wide_lines, error::kOutOfStringSpace},
      {"NULs count", std::string(kMax + 1, '\0'), error::kOutOfStringSpace},
      {"a huge 61st line is never read", sixty_then_huge, 0},
      {"a Ctrl-Z before the bound", std::string(kMax, 'a') + "\x1a" + std::string(kMax, 'b'), 0},
      // Files without a CR end their lines at LF; a CR anywhere would make
      // everything before it one line, too long.
      {"a 900 KB Unix line", "T," + std::string(900'000, 'x') + "\nNext\n", 0},
      {"a 2 MiB Unix line", std::string(2 * kMax, 'x') + "\n", error::kOutOfStringSpace},
      // Whether such a file holds a CR cannot be known before its end: one
      // that goes on past the read bound is refused without reading more.
      {"sixty Unix lines, then much more", sixty_unix_then_huge, error::kOutOfStringSpace},
      {"the same with a CR at its end", sixty_unix_then_huge + "\r", error::kOutOfStringSpace},
      {"the same with a Ctrl-Z before that CR", sixty_unix_then_huge + "\x1a\r", error::kOutOfStringSpace},
      {"sixty Unix lines, then up to the read bound", sixty_unix_lines + std::string(kRead - sixty_unix_lines.size(), 'z'),
       0},
      {"sixty Unix lines, then one byte more", sixty_unix_lines + std::string(kRead + 1 - sixty_unix_lines.size(), 'z'),
       error::kOutOfStringSpace},
      {"a CR within the read bound", sixty_unix_lines + std::string(kMax, 'z') + "\r", error::kOutOfStringSpace},
      {"a Ctrl-Z within the read bound", sixty_unix_lines + std::string(kMax, 'z') + "\x1a" + std::string(kRead, 'z'),
       0},
  };
  for (const auto& c : kCases) {
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{16 * 1024}}) {
      MenuTable table;
      BytesFile file(c.bytes, chunk);
      EXPECT_EQ(ReadMenuLines(file, table), c.error) << c.what << ", chunks of " << chunk;
    }
  }
  const MenuTable table = Read("T," + std::string(900'000, 'x') + "\r\nNext\r\n");
  EXPECT_EQ(table.EntryCount, 2);
  EXPECT_EQ(table.Field(1, 2).size(), 900'000u);
}

// Counts the bytes handed out, to show where reading stopped: `start`, then
// `fill` without end.
class EndlessFile : public InputFile {
 public:
  explicit EndlessFile(std::string start = "", char fill = 'x') : start_(std::move(start)), fill_(fill) {}
  std::size_t read(char* buffer, std::size_t size, int&) override {
    std::memset(buffer, fill_, size);
    const std::size_t from_start = std::min(size, start_.size() - std::min(start_.size(), handed_out));
    std::memcpy(buffer, start_.data() + handed_out, from_start);
    handed_out += size;
    return size;
  }
  std::size_t handed_out = 0;

 private:
  std::string start_;
  char fill_;
};

TEST(ReadMenuLines, StopsReadingAnEndlessLineAtTheBound) {
  MenuTable table;
  EndlessFile file;
  int calls = 0;
  EXPECT_EQ(ReadMenuLines(file, table, [&] { ++calls; }), error::kOutOfStringSpace);
  EXPECT_LE(file.handed_out, kMaxMenuTextBytes + 16 * 1024);
  EXPECT_EQ(table.EntryCount, 0);
  // A step between every two full reads: 64 reads of 16 KiB, then the 65th.
  EXPECT_EQ(calls, static_cast<int>(file.handed_out / (16 * 1024)) - 1);
}

// Sixty Unix lines and then a hole (NULs) without end, as a huge sparse
// file reads: refused once the read bound is passed, not at the file's end.
TEST(ReadMenuLines, StopsSeekingACarriageReturnAtTheReadBound) {
  std::string sixty_lines;
  for (int i = 1; i <= 60; ++i) sixty_lines += "Entry " + std::to_string(i) + ",echo\n";
  for (const char fill : {'\0', 'z', '\n'}) {
    MenuTable table;
    EndlessFile file(sixty_lines, fill);
    EXPECT_EQ(ReadMenuLines(file, table), error::kOutOfStringSpace) << int(fill);
    EXPECT_GT(file.handed_out, kMaxMenuReadBytes) << int(fill);
    EXPECT_LE(file.handed_out, kMaxMenuReadBytes + 16 * 1024) << int(fill);
  }
}

TEST(ReadMenuLines, ReadsASmallFileWithoutASteppingCall) {
  MenuTable table;
  BytesFile file("A\r\nB\r\n", 16 * 1024);
  int calls = 0;
  EXPECT_EQ(ReadMenuLines(file, table, [&] { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(table.EntryCount, 2);
}

// A signal or a restart during the read unwinds out of the stepping call.
TEST(ReadMenuLines, AThrowingStepEndsTheRead) {
  MenuTable table;
  EndlessFile file;
  struct Stop {};
  int calls = 0;
  EXPECT_THROW(ReadMenuLines(file, table,
                             [&] {
                               if (++calls == 3) throw Stop{};
                             }),
               Stop);
  EXPECT_EQ(file.handed_out, 3u * 16 * 1024);
}

class FailingFile : public InputFile {
 public:
  std::size_t read(char*, std::size_t, int& error) override {
    error = 57;
    return 0;
  }
};

TEST(ReadMenuLines, ReportsAFailedRead) {
  MenuTable table;
  FailingFile file;
  EXPECT_EQ(ReadMenuLines(file, table), 57);
}

}  // namespace
}  // namespace kestrilon
