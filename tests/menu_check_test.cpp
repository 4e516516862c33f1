// The --check report: entries as the program reads them, and the warnings.
#include <gtest/gtest.h>

#include "menu/load_menu_file.h"
#include "menu/menu_check.h"
#include "platform/errors.h"

namespace kestrilon {
namespace {

TEST(CheckMenu, WarnsAboutWhatSurprisesPeople) {
  std::string seventy_lines;
  for (int i = 0; i < 70; ++i) seventy_lines += "E,ls\r\n";
  const struct {
    std::string bytes;
    std::vector<std::string> warnings;  // a phrase of each warning expected
  } kCases[] = {
      // What is true of every menu (typing never finds entry 1) is no warning.
      {"Alpha,ls\r\nBRAVO,pwd\r\n", {}},
      {"Alpha,ls\nBRAVO,pwd\n", {}},
      {"lower first,ls\r\nBRAVO,pwd\r\n", {}},
      {seventy_lines, {"70 lines"}},
      {"A,ls\r\nA title of twenty ch,ls\r\n", {"20 characters"}},
      {"A,ls\r\nlower case,ls\r\n", {"lower-case"}},
      // Typed keys upper-case 128-255 to 96-223: a title beginning with 223
      // can be found, one beginning with 224 cannot.
      {"A,ls\r\n\xdf sharp s,ls\r\n", {}},
      {"A,ls\r\n\xe0 alpha,ls\r\n", {"no typed key"}},
      {"A,ls\r\nEDIT-,1,2,3,4,5,6,7,8,9\r\n", {"no parameter"}},
      {"A title of twenty ch,ls\r\nb,ls\r\n", {"20 characters", "lower-case"}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    const MenuCheck check = CheckMenu(c.bytes);
    EXPECT_EQ(check.warnings, static_cast<int>(c.warnings.size())) << check.report;
    EXPECT_EQ(check.report.find("never finds entry 1"), std::string::npos) << check.report;
    for (const auto& phrase : c.warnings) EXPECT_NE(check.report.find(phrase), std::string::npos) << phrase;
  }
}

// The traps that read without error but do not do what their author meant:
// each is one warning line of its own, on the entry it concerns.
TEST(CheckMenu, NamesTheTraps) {
  const struct {
    const char* bytes;
    const char* warning;  // a phrase of the one warning expected, or nullptr for none
  } kCases[] = {
      // The answer goes to the field before the first free or X field.
      {"A,ls\r\nEDIT CONFIG-,X\r\n", "the answer is appended to the title and will not reach a command"},
      {"A,ls\r\nEDIT CONFIG-\r\n", "the answer is appended to the title and will not reach a command"},
      {"A,ls\r\nEDIT CONFIG-,X,nano\r\n", "appended to the title"},
      {"A,ls\r\nEDIT CONFIG-,nano,X\r\n", nullptr},
      {"A,ls\r\nGREP-,git grep -n,read -r _,X\r\n",
       "appended to line 2, \"read -r _\", whose \"read\" reads input or ignores its words"},
      {"A,ls\r\nGREP-,git grep -n, read -r _\r\n", "\"read\" reads input"},
      {"A,ls\r\nWAIT-,dir,PAUSE,X\r\n", "\"pause\" reads input"},
      {"A,ls\r\nSTOP-,make,:\r\n", "\":\" reads input"},
      {"A,ls\r\nGREP-,git grep -n,X\r\n", nullptr},
      {"A,ls\r\nFIND-,find . -name,echo done,X\r\n", nullptr},  // echo shows its words: maybe meant
      {"A,ls\r\nREADER-,reader,X\r\n", nullptr},                // a word that only begins with "read"
      // A comma meant as part of a command.
      {"A,ls\r\nCOLUMNS,awk -F, '{print $1}' notes\r\n",
       "a comma after the option \"-F\" cuts a command in two: \"awk -F\" and \" '{print $1}' notes\" run as line 1 "
       "and line 2"},
      {"A,ls\r\nCOLUMNS,cut -d, -f1 notes\r\n", "after the option \"-d\""},
      {"A,ls\r\nCOLUMNS,awk -F',' '{print $1}' notes\r\n", "a comma inside quotes cuts a command in two"},
      {"A,ls\r\nHELLO,echo \"Hello, world\"\r\n", "a comma inside quotes"},
      {"A,ls\r\nHELLO,echo don\\'t, stop\r\n", nullptr},  // an escaped quote opens nothing
      {"A,ls\r\nLIST,ls -la,X\r\n", nullptr},
      {"A,ls\r\nLIST,ls -la,pwd\r\n", nullptr},
      {"A,ls\r\nLIST,ls -,pwd\r\n", nullptr},
      // More than ten fields.
      {"A,ls\r\nMANY,1,2,3,4,5,6,7,8,9,10,11\r\n", "more than ten fields: \",10,11\" after field 10 is dropped"},
      {"A,ls\r\nTEN,1,2,3,4,5,6,7,8,9\r\n", nullptr},
      {"A,ls\r\nTEN,1,2,3,4,5,6,7,8,\r\n", nullptr},
      // Control characters in a title.
      {"A,ls\r\nTAB\tKEY,ls\r\n", "the title holds a tab"},
      {"A,ls\r\nBELL\x07,ls\r\n", "the title holds a control character"},
      {"A,ls\r\nDEL\x7f,ls\r\n", "the title holds a control character"},
      {"A,ls\r\nTEXT,echo a\tb\r\n", nullptr},  // in a command it is the command's business
      // Only the first letter of a title can be typed.
      {"A,ls\r\nSearch Text-,grep -rn,X\r\n", "typing finds the title by its first letter only"},
      {"A,ls\r\n7zip,7z\r\n", "so \"7z\" is never matched"},
      {"Search Text-,grep -rn,X\r\nB,ls\r\n", nullptr},  // entry 1: never found by typing anyway
      {"A,ls\r\nSEARCH text,grep\r\n", nullptr},
      {"A,ls\r\nX-ray,ls\r\n", nullptr},
      // An entry with no command.
      {"A,ls\r\nNOTHING\r\n", "the entry has no command"},
      {"A,ls\r\nNOTHING,\r\n", "the entry has no command"},
      {"A,ls\r\nRESTART,X\r\n", nullptr},
      {"A,ls\r\n\r\nB,ls\r\n", nullptr},  // an empty line keeps a slot free
  };
  for (const auto& c : kCases) {
    const MenuCheck check = CheckMenu(c.bytes);
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(check.warnings, c.warning != nullptr ? 1 : 0) << check.report;
    if (c.warning == nullptr) continue;
    const std::size_t at = check.report.find(c.warning);
    ASSERT_NE(at, std::string::npos) << check.report;
    // On the entry's own lines, below "entry 2:".
    EXPECT_GT(at, check.report.find("entry 2: ")) << check.report;
    EXPECT_EQ(check.report.rfind("\n", at), check.report.rfind("\n  warning: ", at)) << check.report;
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
      // The answer goes to "more", past the open quote: only the comma's own
      // warning. To the title, which is never run: only that warning.
      {"Msg-,echo 'Hello,more", CommandShell::kPosix, "a comma inside quotes cuts a command in two"},
      {"Msg\"-", CommandShell::kPosix, "the answer is appended to the title"},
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

  // A byte-order mark makes the text UTF-8 and is no part of the first title.
  const MenuCheck marked = CheckMenu("\xEF\xBB\xBF" "ALPHA,ls\r\n");
  EXPECT_NE(marked.report.find("text is UTF-8 (the file begins with a UTF-8 byte-order mark"), std::string::npos)
      << marked.report;
  EXPECT_NE(marked.report.find("entry 1: \"ALPHA\""), std::string::npos) << marked.report;
  EXPECT_EQ(marked.warnings, 0) << marked.report;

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
