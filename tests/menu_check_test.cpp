// The --check report: entries as the program reads them, and the warnings.
#include <gtest/gtest.h>

#include "menu/load_menu_file.h"
#include "menu/menu_check.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

TEST(CheckMenu, WarnsAboutWhatSurprisesPeople) {
  std::string seventy_lines;
  for (int i = 0; i < 70; ++i) seventy_lines += "E\r\n";
  const struct {
    std::string bytes;
    std::vector<std::string> warnings;  // a phrase of each warning expected
  } kCases[] = {
      // What is true of every menu (typing never finds entry 1) is no warning.
      {"Alpha,ls\r\nBravo,pwd\r\n", {}},
      {"Alpha\nBravo\n", {}},
      {"lower first\r\nBravo\r\n", {}},
      {seventy_lines, {"70 lines"}},
      {"A\r\nA title of twenty ch\r\n", {"20 characters"}},
      {"A\r\nlower case\r\n", {"lower-case"}},
      // Typed keys upper-case 128-255 to 96-223: a title beginning with 223
      // can be found, one beginning with 224 cannot.
      {"A\r\n\xdf sharp s\r\n", {}},
      {"A\r\n\xe0 alpha\r\n", {"no typed key"}},
      {"A\r\nEdit-,1,2,3,4,5,6,7,8,9\r\n", {"no parameter"}},
      {"A title of twenty ch,ls\r\nb\r\n", {"20 characters", "lower-case"}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    const MenuCheck check = CheckMenu(c.bytes);
    EXPECT_EQ(check.warnings, static_cast<int>(c.warnings.size())) << check.report;
    EXPECT_EQ(check.report.find("never finds entry 1"), std::string::npos) << check.report;
    for (const auto& phrase : c.warnings) EXPECT_NE(check.report.find(phrase), std::string::npos) << phrase;
  }
}

// An entry whose prompted command ends where the answer needs care: one
// warning that says what will happen to the answer.
TEST(CheckMenu, WarnsWhereTheAnswerGoesInsideAQuoteOrWhereNothingIsSafe) {
  const struct {
    std::string line;
    CommandShell shell;
    std::string warning;  // a phrase of it; empty: no warning
  } kCases[] = {
      {"Ed-,edit", CommandShell::kPosix, ""},
      {"Msg-,echo \"Hello", CommandShell::kPosix, "ends inside \"...\": the answer is written as text of that quote"},
      {"Msg-,echo 'Hello", CommandShell::kPosix, "ends inside '...'"},
      {"Msg-,echo Hello\\", CommandShell::kPosix, "the space before the answer is escaped"},
      {"Msg-,echo `cat", CommandShell::kPosix, "inside `...`: no quoting is safe there"},
      {"Msg-,echo ${x:-", CommandShell::kPosix, "inside ${...}"},
      {"Msg-,echo 'Hello,X", CommandShell::kPosix, "ends inside '...'"},
      {"Msg-,echo 'Hello,more", CommandShell::kPosix, ""},  // the answer goes to "more"
      {"Msg\"-", CommandShell::kPosix, ""},                 // to the title, which is never run
      {"Msg-,echo \"Hello", CommandShell::kCmd, "ends inside \"...\""},
      {"Msg-,echo 'Hello", CommandShell::kCmd, ""},
      {"Msg-,echo 100%", CommandShell::kCmd, "refuses % in the answer"},
      {"Msg-,dir | findstr", CommandShell::kCmd, "read twice"},
      {"Msg-,echo Hi!", CommandShell::kCmd, "refuses ^"},
  };
  for (const auto& c : kCases) {
    const MenuCheck check = CheckMenu(c.line + "\r\n", true, c.shell);
    EXPECT_EQ(check.warnings, c.warning.empty() ? 0 : 1) << check.report;
    if (!c.warning.empty()) {
      EXPECT_NE(check.report.find(c.warning), std::string::npos) << check.report;
    }
  }
}

TEST(CheckMenu, SaysWhichLineEndsItRead) {
  const struct {
    const char* bytes;
    const char* reading;
    const char* entries;
  } kCases[] = {
      {"Alpha,ls\nBravo,pwd\n", "lines end at LF", "2 entries"},
      {"Alpha,ls\r\nBravo,pwd\r\n", "lines end at CR", "2 entries"},
      {"Alpha,ls\nBravo,pwd\r\n", "lines end at CR", "1 entry"},
      {"Alpha\nBravo\x1a\r", "lines end at LF", "2 entries"},
  };
  for (const auto& c : kCases) {
    const MenuCheck check = CheckMenu(c.bytes);
    EXPECT_NE(check.report.find(c.reading), std::string::npos) << check.report;
    EXPECT_NE(check.report.find(c.entries), std::string::npos) << check.report;
  }
}

TEST(CheckMenu, SaysWhenTheProgramWouldRefuseTheFile) {
  EXPECT_EQ(CheckMenu(std::string(kMaxMenuTextBytes + 1, 'x')).error, error::kOutOfStringSpace);
  const MenuCheck fits = CheckMenu("T," + std::string(900'000, 'x') + "\r\n");
  EXPECT_EQ(fits.error, 0);
  EXPECT_NE(fits.report.find("1 entry"), std::string::npos);
  std::string seventy_lines;
  for (int i = 0; i < 70; ++i) seventy_lines += "E\r\n";
  EXPECT_NE(CheckMenu(seventy_lines, /*whole=*/false).report.find("more than 70 lines"), std::string::npos);
}

TEST(CheckMenu, SaysWhichTextItReadAndMeasuresUtf8TitlesInCells) {
  // Seven wide characters: 14 cells, of which the button shows six.
  const MenuCheck utf8 = CheckMenu(
      "Caf\xC3\xA9,echo cr\xC3\xA8me\n\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\n"
      "Evil\xE2\x80\xAE\x1b\n");
  EXPECT_NE(utf8.report.find("text is UTF-8"), std::string::npos) << utf8.report;
  EXPECT_NE(utf8.report.find("entry 1: \"Caf\xC3\xA9\""), std::string::npos) << utf8.report;
  EXPECT_NE(utf8.report.find("line 1: \"echo cr\xC3\xA8me\""), std::string::npos) << utf8.report;
  EXPECT_NE(utf8.report.find("14 cells wide; the button shows \"\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"
                             "\xE6\x97\xA5\""),
            std::string::npos)
      << utf8.report;
  // What a terminal would act on stays escaped: the bidi override, the Esc.
  EXPECT_NE(utf8.report.find("entry 3: \"Evil\\xE2\\x80\\xAE\\x1B\""), std::string::npos) << utf8.report;

  const MenuCheck cp437 = CheckMenu("Caf\x82\r\n");
  EXPECT_NE(cp437.report.find("text is code page 437"), std::string::npos) << cp437.report;
  EXPECT_NE(cp437.report.find("entry 1: \"Caf\\x82\""), std::string::npos) << cp437.report;
}

TEST(CheckMenu, ListsEntriesFieldByFieldWithoutRawControlBytes) {
  const MenuCheck check = CheckMenu("Editor-,cd \\docs,edit,X\r\n\x1b]0;x\x07\r\n");
  EXPECT_NE(check.report.find("2 entries"), std::string::npos);
  EXPECT_NE(check.report.find("entry 1: \"Editor-\""), std::string::npos);
  EXPECT_NE(check.report.find("line 1: \"cd \\x5Cdocs\""), std::string::npos);
  EXPECT_NE(check.report.find("asks for a parameter, appended to \"edit\""), std::string::npos);
  EXPECT_NE(check.report.find("\\x1B]0;x\\x07"), std::string::npos);
  for (char ch : check.report) EXPECT_TRUE(ch == '\n' || (ch >= 32 && ch < 127)) << int(ch);
}

}  // namespace
}  // namespace kestrilon
