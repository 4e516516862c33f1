// The menu file reader: lines, Ctrl-Z, NULs and the comma rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "menu/load_menu_file.h"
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
