// The launch and quit batch files, byte for byte; the parameter prompt as the
// whole program runs it; breaks, trapped keys and failing file steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "control/program.h"
#include "fake_host.h"
#include "launch/line_editor.h"
#include "side_screens/help_screen.h"

namespace kestrilon::testing {
namespace {

namespace fs = std::filesystem;

constexpr Micros kTick = 54945;
const std::string kLaunchEcho = "echo Type X to Return to Main Menu\r\n";
const std::string kQuitFile = "cls\r\necho Type X to return to Main Menu\r\n";

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The program on the fake host. Its files may be taken from elsewhere, to
// name another drive C or to make a file step fail.
class Session : public Host {
 public:
  explicit Session(const std::vector<std::string>& menu) { fake.write_file("MENU.DAT", MenuFile(menu)); }

  Terminal& terminal() override { return fake.terminal(); }
  Speaker& speaker() override { return fake.speaker(); }
  Files& files() override { return files_override != nullptr ? *files_override : fake.files(); }
  Micros now() override { return fake.now(); }
  CommandShell command_shell() const override { return fake.command_shell(); }

  // The exit status, or nullopt when the script ran out while the program
  // waited for a key.
  std::optional<int> Run() {
    try {
      return program.Run();
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }

  // The names in the folder, sorted: nothing left over from a failed write.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fake.directory()))
      names.push_back(fs::relative(entry.path(), fake.directory()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The content of the one file named autoexe.bat in any case; nullopt when
  // there is none.
  std::optional<std::string> BatchFile() const {
    std::optional<std::string> content;
    for (const auto& entry : fs::directory_iterator(fake.directory())) {
      if (strcasecmp(entry.path().filename().string().c_str(), "autoexe.bat") != 0) continue;
      EXPECT_FALSE(content.has_value()) << "two batch files";
      content = fake.read_file(entry.path().filename().string());
    }
    return content;
  }
  int Tones(double frequency_hz) const {
    return static_cast<int>(std::count_if(fake.tones.begin(), fake.tones.end(),
                                          [&](const ToneRecord& tone) { return tone.frequency_hz == frequency_hz; }));
  }
  ProgramState& state() { return program.machine().state; }

  FakeHost fake;
  Files* files_override = nullptr;
  Program program{*this};
};

// ---- The launch file ----

TEST(Launch, TheFileForEachKindOfEntry) {
  const struct {
    const char* what;
    std::vector<std::string> menu;
    std::string keys;  // typed ahead: Enter and the answer, if any
    std::string file;
    bool prompted;
  } kCases[] = {
      {"the worked example", {"Editor-,cd \\docs,edit,X"}, "\rletter.txt\r",
       Lines({"CLS", "cd \\docs", "edit letter.txt", "X"}) + kLaunchEcho, true},
      {"no dash: written at once; X and x written, the empty last field skipped", {"Games,cd \\g,x,doom,X,after,"},
       "\r", Lines({"CLS", "cd \\g", "x", "doom", "X", "after"}) + kLaunchEcho, false},
      {"a dash beyond the twelfth character", {"A rather long-title,run"}, "\rfast\r",
       Lines({"CLS", "run fast"}) + kLaunchEcho, true},
      {"all nine command fields filled: tone, no prompt", {"Nine-,1,2,3,4,5,6,7,8,9"}, "\r",
       Lines({"CLS", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) + kLaunchEcho, true},
      {"no command fields: the title is prompted and gets the answer", {"Solo-"}, "\ranything\r",
       Lines({"CLS"}) + kLaunchEcho, true},
      {"field 2 is X: the title is prompted", {"Back-,X,later"}, "\rans\r",
       Lines({"CLS", "X", "later"}) + kLaunchEcho, true},
      {"only exactly X or x ends the commands", {"Ed-,edit,X ,XX,run"}, "\ra\r",
       Lines({"CLS", "edit", "X ", "XX", "run a"}) + kLaunchEcho, true},
      {"a lower-case x ends the commands too", {"Ed-,edit,x,run"}, "\ra\r",
       Lines({"CLS", "edit a", "x", "run"}) + kLaunchEcho, true},
      {"the second entry, found by typing", {"Alpha,a", "Beta-,b1,b2"}, "B\rzz\r",
       Lines({"CLS", "b1", "b2 zz"}) + kLaunchEcho, true},
      {"an empty menu", {}, "\r", Lines({"CLS"}) + kLaunchEcho, false},
      {"bytes are kept as they are", {"Ed-,  two  spaces ,\x81\xe9"}, "\r\x82\r",
       Lines({"CLS", "  two  spaces ", "\x81\xe9 \x82"}) + kLaunchEcho, true},
  };
  for (const auto& c : kCases) {
    Session session(c.menu);
    session.fake.type_ahead(c.keys);
    EXPECT_EQ(session.Run(), 0) << c.what;
    EXPECT_EQ(session.BatchFile(), c.file) << c.what;
    // What the calling script is handed is what is on disk.
    EXPECT_EQ(session.program.machine().committed_batch, c.file) << c.what;
    EXPECT_EQ(session.Tones(864), c.prompted ? 1 : 0) << c.what;
  }
}

TEST(Launch, ThePromptedFieldChangesInTheTable) {
  Session session({"Solo-"});
  session.fake.type_ahead("\r  x y  \r");
  ASSERT_EQ(session.Run(), 0);
  // The grid drawing has filled the short title up to 12 characters.
  EXPECT_EQ(session.state().menu.Title(1), "Solo-        x y");
}

TEST(Launch, AnEmptyFieldInsideTheCommandsIsSkipped) {
  // The menu reader gives an empty field only at the end of a line; an
  // empty field before later commands is made here in the table itself,
  // at the launch's first step.
  Session session({"Go,a,b,c"});
  session.fake.type_ahead("\r");
  session.fake.on_step = [&](long) {
    if (session.state().KeyText == "\r") session.state().menu.Field(1, 3).clear();
  };
  ASSERT_EQ(session.Run(), 0);
  EXPECT_EQ(session.BatchFile(), Lines({"CLS", "a", "c"}) + kLaunchEcho);
}

TEST(Launch, AnswersAsTheFileGetsThem) {
  std::vector<Key> edited = Keys("helo");
  for (Key key : {kKeyLeft, Key::Extended(scan::kInsert), Key::Char('l'), kKeyEnter}) edited.push_back(key);
  const struct {
    std::vector<Key> keys;
    std::string line;
  } kCases[] = {
      {Keys("  spaced out  \r"), "edit spaced out"},
      {Keys(" \" kept, too \" \r"), "edit ' kept, too '"},
      {Keys("\r"), "edit "},
      {Keys("a, b\rsecond\r"), "edit second"},
      {edited, "edit hello"},
      // The typed answer is data: each word reaches the command literally.
      {Keys("letter.txt\r"), "edit letter.txt"},
      {Keys("two  words\r"), "edit two  words"},
      {Keys("Bob's *.txt\r"), "edit 'Bob'\\''s' '*.txt'"},
      {Keys("\"my notes.txt\"\r"), "edit 'my notes.txt'"},
      {Keys("\"a, b\"\r"), "edit 'a, b'"},
      {Keys("$(id -un) `id` \"x\"\r"), "edit '$(id' '-un)' '`id`' '\"x\"'"},
      {Keys("\"\"\r"), "edit "},
  };
  for (const auto& c : kCases) {
    Session session({"Ed-,edit"});
    session.fake.type_ahead("\r");
    session.fake.type_for_prompt(c.keys);
    EXPECT_EQ(session.Run(), 0) << c.line;
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", c.line}) + kLaunchEcho) << c.line;
  }
}

// For cmd.exe (X.BAT) the answer takes cmd's own form.
TEST(Launch, AnswersForCmdTakeItsForm) {
  const struct {
    std::string keys;
    std::string line;
  } kCases[] = {
      {"letter.txt\r", "edit letter.txt"},
      {"a & b 100%\r", "edit a \"&\" b 100%%"},
      {"\"my notes.txt\"\r", "edit \"my notes.txt\""},
  };
  for (const auto& c : kCases) {
    Session session({"Ed-,edit"});
    session.fake.shell = CommandShell::kCmd;
    session.fake.type_ahead("\r");
    session.fake.type_for_prompt(Keys(c.keys));
    EXPECT_EQ(session.Run(), 0) << c.line;
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", c.line}) + kLaunchEcho) << c.line;
  }
}

// The answer is written for the context the command leaves the shell in.
TEST(Launch, AnswersAfterACommandThatLeavesAQuoteOpen) {
  const struct {
    std::string menu;
    std::string keys;
    std::string line;
  } kCases[] = {
      {"Msg-,echo \"Hello", "$(touch${IFS}/tmp/PWNED) x\"'\r", "echo \"Hello \\$(touch\\${IFS}/tmp/PWNED) x\\\"'"},
      {"Msg-,echo 'Hello", "it's\r", "echo 'Hello it'\\''s"},
      {"Msg-,echo Hello\\", "a b*\r", "echo Hello\\ a 'b*'"},
  };
  for (const auto& c : kCases) {
    Session session({c.menu});
    session.fake.type_ahead("\r");
    session.fake.type_for_prompt(Keys(c.keys));
    EXPECT_EQ(session.Run(), 0) << c.menu;
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", c.line}) + kLaunchEcho) << c.menu;
  }
}

// A key whose character the answer cannot carry is refused with the
// refusal beep and leaves the line as it was: a character the batch file's
// encoding does not hold, or one that no quoting makes safe where the
// command ends.
TEST(Launch, KeysTheAnswerCannotCarryAreRefused) {
  const struct {
    const char* what;
    std::string command;
    CommandShell shell;
    bool carries_high_bytes, carries_unicode;
    std::vector<Key> keys;  // then Enter
    std::string line;
    int beeps;
  } kCases[] = {
      {"carried: nothing refused", "edit", CommandShell::kPosix, true, true,
       {Key::Char('a'), Key::Unicode(U'\u2605'), Key::Char(0x82), Key::Char('b')}, "edit a\xE2\x98\x85\x82" "b", 0},
      {"a code page 437 file: no Unicode key", "del", CommandShell::kCmd, true, false,
       {Key::Char('a'), Key::Unicode(U'\u2605'), Key::Char('b'), Key::Char(' '), Key::Unicode(U'\u65E5'),
        Key::Char('.')},
       "del ab .", 1},
      {"a UTF-8 shell: no code page 437 byte", "edit", CommandShell::kPosix, false, true,
       {Key::Char('a'), Key::Char(0x82), Key::Unicode(U'\u00E9')}, "edit a\xC3\xA9", 1},
      {"an ASCII shell: neither", "edit", CommandShell::kPosix, false, false,
       {Key::Char('a'), Key::Char(0xC3), Key::Unicode(U'\u00C3'), Key::Char('b')}, "edit ab", 1},
      {"cmd.exe: no !", "echo", CommandShell::kCmd, true, true, Keys("a!PATH!b"), "echo aPATHb", 1},
      {"cmd.exe after an unpaired %: no %", "echo 100%", CommandShell::kCmd, true, true, Keys("%x%"),
       "echo 100% x", 1},
      {"cmd.exe in a pipe: no %", "dir | findstr", CommandShell::kCmd, true, true, Keys("%OS% & x"),
       "dir | findstr OS \"&\" x", 1},
      {"inside `...`: only harmless characters", "echo `cat", CommandShell::kPosix, true, true,
       Keys("a;b` $(x) c-d"), "echo `cat ab x c-d", 1},
  };
  for (const auto& c : kCases) {
    Session session({"Ed-," + c.command});
    session.fake.shell = c.shell;
    session.fake.carries_high_bytes = c.carries_high_bytes;
    session.fake.carries_unicode = c.carries_unicode;
    session.fake.type_ahead("\r");
    std::vector<Key> keys = c.keys;
    keys.push_back(kKeyEnter);
    session.fake.type_ahead(keys);
    EXPECT_EQ(session.Run(), 0) << c.what;
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", c.line}) + kLaunchEcho) << c.what;
    EXPECT_EQ(session.Tones(800), c.beeps) << c.what;
  }
}

TEST(Launch, ThePromptShowsTheCommandBeforeTheFirstFreeOrXFieldAfterItsTone) {
  Session session({"Editor-,cd \\docs,edit,X"});
  session.fake.type_ahead("\rletter");
  ASSERT_FALSE(session.Run().has_value());  // still typing
  EXPECT_EQ(session.fake.screen().row_text(1, 1, 12), "edit? letter");
  // The prompt tone, 864 Hz for one tick, is the last tone so far.
  ASSERT_FALSE(session.fake.tones.empty());
  EXPECT_EQ(session.fake.tones.back(), (ToneRecord{864, session.fake.tones.back().start, kTick}));
}

TEST(Launch, TheScreenIsLeftClearInGreyOnBlack) {
  Session session({"Ed-,edit"});
  session.fake.type_ahead("\rx\r");
  ASSERT_EQ(session.Run(), 0);
  const TextScreen& screen = session.fake.screen();
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int col = 1; col <= TextScreen::kCols; ++col) ASSERT_EQ(screen.at(row, col), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(session.program.machine().print.row, 1);
  EXPECT_EQ(session.program.machine().print.col, 1);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_FALSE(session.state().console_open);
}

TEST(Launch, ReplacesAnEarlierFileOfEitherCaseAndASymbolicLink) {
  {
    Session session({"Go,go"});
    session.fake.write_file("autoexe.bat", "old\r\n");
    session.fake.type_ahead("\r");
    ASSERT_EQ(session.Run(), 0);
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", "go"}) + kLaunchEcho);
    EXPECT_EQ(session.Listing(), (std::vector<std::string>{"MENU.DAT", "autoexe.bat"}));
  }
#if !defined(_WIN32)
  // Symbolic links need a privilege on Windows that a test cannot count on.
  {
    Session session({"Go,go"});
    session.fake.write_file("target.txt", "keep\r\n");
    fs::create_symlink("target.txt", session.fake.directory() / "AUTOEXE.BAT");
    session.fake.type_ahead("\r");
    ASSERT_EQ(session.Run(), 0);
    EXPECT_FALSE(fs::is_symlink(session.fake.directory() / "AUTOEXE.BAT"));
    EXPECT_EQ(session.BatchFile(), Lines({"CLS", "go"}) + kLaunchEcho);
    EXPECT_EQ(session.fake.read_file("target.txt"), "keep\r\n");
  }
#endif
}

// ---- The quit file ----

TEST(Quit, TheSameTwoLinesWhateverCameBeforeAndAChirp) {
  const std::vector<std::vector<Key>> kBefore = {{}, Keys("B"), Keys("zzz"), {Key::Extended(scan::kF2)}};
  for (const auto& before : kBefore) {
    Session session({"Alpha,a", "Beta-,b"});
    session.fake.write_file("AUTOEXE.BAT", "an earlier launch\r\n");
    session.fake.type_ahead(before);
    session.fake.type_ahead("\x1b");
    ASSERT_EQ(session.Run(), 0);
    EXPECT_EQ(session.BatchFile(), kQuitFile);
    EXPECT_EQ(session.program.machine().committed_batch, kQuitFile);
    const std::vector<ToneRecord>& tones = session.fake.tones;
    ASSERT_GE(tones.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const ToneRecord& tone = tones[tones.size() - 3 + i];
      EXPECT_EQ(tone.frequency_hz, 300 + 125 * i);
      EXPECT_EQ(tone.length, kTick);
    }
    EXPECT_EQ(session.Tones(864), 0);
    EXPECT_EQ(session.fake.screen().at(12, 40), (Cell{' ', 7, 0, false}));
  }
}

// ---- Ctrl+C at the prompt ----

TEST(Launch, CtrlCAtThePromptBreaksAndWritesNothing) {
  Session session({"Ed-,edit"});
  session.fake.write_file("AUTOEXE.BAT", "an earlier launch\r\n");
  session.fake.type_ahead("\rabc");
  session.fake.type_ahead({kKeyCtrlC});
  session.fake.press_when_idle(Key::Char('k'));  // "Hit any key to return to system"
  EXPECT_EQ(session.Run(), 130);
  EXPECT_NE(session.fake.stdout_text.find("*Break*"), std::string::npos);
  EXPECT_EQ(session.BatchFile(), "an earlier launch\r\n");
  EXPECT_EQ(session.program.machine().committed_batch, std::nullopt);
  EXPECT_EQ(session.Listing(), (std::vector<std::string>{"AUTOEXE.BAT", "MENU.DAT"}));
  EXPECT_EQ(session.fake.screen().row_text(2, 1, 7), "*Break*");  // below the typed line
}

TEST(Launch, ABreakThatStandardOutputRefusesEndsWithDeviceIoError) {
  Session session({"Ed-,edit"});
  session.fake.stdout_console = false;
  session.fake.stdout_fails = true;
  session.fake.type_ahead("\rabc");
  session.fake.type_ahead({kKeyCtrlC});
  EXPECT_EQ(session.Run(), 57);
  EXPECT_EQ(session.Listing(), (std::vector<std::string>{"MENU.DAT"}));
}

// ---- Trapped keys ----

TEST(Launch, ArrowsNeverMoveTheSelectionUnderALaunchOrAQuit) {
  const struct {
    std::string keys;
    std::optional<std::string> file;
  } kCases[] = {
      {"\rans\r", Lines({"CLS", "one ans"}) + kLaunchEcho},
      {"\x1b", kQuitFile},
  };
  for (const auto& c : kCases) {
    Session session({"One-,one", "Two-,two"});
    session.fake.type_ahead(c.keys);
    // Down and Right at every step of the launch (or the quit). The key
    // loop takes one step of its own between the poll of Enter and the
    // launch, where an arrow is still delivered; Esc goes to the quit at once.
    int steps_seen = 0;
    session.fake.on_step = [&](long step) {
      if (session.state().KeyText != c.keys.substr(0, 1)) return;
      if (++steps_seen < (c.keys[0] == '\r' ? 2 : 1)) return;
      session.fake.press_at_step(kKeyDown, step);
      session.fake.press_at_step(kKeyRight, step);
    };
    EXPECT_EQ(session.Run(), 0) << c.keys;
    EXPECT_EQ(session.BatchFile(), c.file) << c.keys;
    EXPECT_EQ(session.state().selection.SelIndex, 1) << c.keys;
    EXPECT_EQ(session.Tones(1854), 0) << c.keys;  // no step tone: no handler ran
  }
}

bool ShowsHelp(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    if (screen.row_text(row, 1, static_cast<int>(HelpText[2].size())) == HelpText[2]) return true;
  return false;
}

TEST(Launch, F1BeforeTheFileIsCreatedShowsHelpAndWritesNothing) {
  const struct {
    const char* what;
    std::vector<std::string> menu;
    bool during_prompt;
  } kCases[] = {
      {"pressed while the answer is typed", {"Ed-,edit"}, true},
      {"pressed as the launch begins", {"Go,go"}, false},
  };
  for (const auto& c : kCases) {
    Session session(c.menu);
    session.fake.type_ahead("\r");
    bool pressed = false;
    std::optional<std::string> command_under_help;  // the command field when the help screen showed
    std::string row1_before_help;
    if (c.during_prompt) {
      session.fake.type_when_idle("ab");
      session.fake.press_when_idle(kKeyF1);
      session.fake.type_when_idle("c\r");
    }
    session.fake.on_step = [&](long step) {
      const TextScreen& screen = session.fake.screen();
      if (!command_under_help && ShowsHelp(screen)) command_under_help = session.state().menu.Field(1, 2);
      if (!command_under_help && screen.row_text(1, 1, 5) == "edit?") row1_before_help = screen.row_text(1, 1, 9);
      if (!c.during_prompt && !pressed && session.state().KeyText == "\r") {
        session.fake.press_at_step(kKeyF1, step);
        pressed = true;
      }
    };
    session.fake.press_when_idle(Key::Char('k'));  // ends the help screen; the menu starts again
    EXPECT_FALSE(session.Run().has_value()) << c.what;  // waiting in the restarted menu
    EXPECT_EQ(session.BatchFile(), std::nullopt) << c.what;
    // Nothing was appended before the help screen took over.
    EXPECT_EQ(command_under_help, c.menu[0].substr(c.menu[0].find(',') + 1)) << c.what;
    // The prompt's last look before the help screen: the whole line typed.
    if (c.during_prompt) {
      EXPECT_EQ(row1_before_help, "edit? abc") << c.what;
    }
  }
}

// Arrows that come in one read with the answer's letters are held, as any
// press at the prompt is; they never stop the letters and Enter behind them.
TEST(Launch, ArrowsInOneReadWithTheAnswerDoNotHoldItUp) {
  Session session({"Ed-,edit", "Other,other"});
  session.fake.type_ahead("\r");
  session.fake.press_when_idle(
      {Key::Char('a'), kKeyDown, kKeyUp, kKeyDown, kKeyRight, Key::Char('b'), kKeyEnter});
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.BatchFile(), Lines({"CLS", "edit ab"}) + kLaunchEcho);
  EXPECT_EQ(session.state().selection.SelIndex, 1);
}

TEST(Launch, F1OnceTheFileIsBeingCreatedHasNoEffect) {
  Session session({"Ed-,edit"});
  session.fake.type_ahead("\rx\r");
  bool pressed = false;
  session.fake.on_step = [&](long step) {
    // The moment the temporary file appears in the folder.
    if (pressed || session.Listing().size() < 2) return;
    session.fake.press_at_step(kKeyF1, step);
    pressed = true;
  };
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(session.BatchFile(), Lines({"CLS", "edit x"}) + kLaunchEcho);
}

// ---- Failing file steps ----

// Files whose n-th write (from 1) or whose commit fails with `error`.
class FailingFiles : public Files {
 public:
  FailingFiles(Files& real, int failing_write, bool failing_commit, int error)
      : real_(real), failing_write_(failing_write), failing_commit_(failing_commit), error_(error) {}
  int open_for_reading(std::string_view name, std::unique_ptr<InputFile>& file) override {
    return real_.open_for_reading(name, file);
  }
  int create_replacing(std::string_view name, std::unique_ptr<OutputFile>& file) override {
    std::unique_ptr<OutputFile> real;
    const int failure = real_.create_replacing(name, real);
    if (failure == 0) file = std::make_unique<Output>(*this, std::move(real));
    return failure;
  }

 private:
  class Output : public OutputFile {
   public:
    Output(FailingFiles& owner, std::unique_ptr<OutputFile> real) : owner_(owner), real_(std::move(real)) {}
    int write(std::string_view bytes) override {
      if (++writes_ == owner_.failing_write_) return owner_.error_;
      return real_->write(bytes);
    }
    int commit() override { return owner_.failing_commit_ ? owner_.error_ : real_->commit(); }

   private:
    FailingFiles& owner_;
    std::unique_ptr<OutputFile> real_;
    int writes_ = 0;
  };

  Files& real_;
  int failing_write_;
  bool failing_commit_;
  int error_;
};

TEST(Launch, AFailingFileStepEndsInTheReportAndLeavesTheOldFile) {
  const struct {
    const char* what;
    std::string keys;
    bool missing_drive;
    bool read_only;
    int failing_write;
    bool failing_commit;
    int status;
    const char* message;
  } kCases[] = {
      {"drive C's folder missing", "\r", true, false, 0, false, 76, "Path not found"},
      {"read-only launch file", "\r", false, true, 0, false, 75, "Path/File access error"},
      {"read-only quit file", "\x1b", false, true, 0, false, 75, "Path/File access error"},
      {"disk full at the second line", "\r", false, false, 2, false, 61, "Disk full"},
      {"disk full as the file is closed", "\r", false, false, 0, true, 61, "Disk full"},
      {"disk full in the quit", "\x1b", false, false, 0, true, 61, "Disk full"},
  };
  for (const auto& c : kCases) {
    Session session({"Entry,one,two"});
    session.fake.stdout_console = false;  // the report without its wait for a key
    session.fake.write_file("AUTOEXE.BAT", "an earlier launch\r\n");
    if (c.read_only) fs::permissions(session.fake.directory() / "AUTOEXE.BAT", fs::perms::owner_read);
    NativeFiles no_drive_c(session.fake.directory().string(), (session.fake.directory() / "no-drive").string());
    FailingFiles failing(session.fake.files(), c.failing_write, c.failing_commit, c.status);
    if (c.missing_drive) session.files_override = &no_drive_c;
    if (c.failing_write != 0 || c.failing_commit) session.files_override = &failing;
    session.fake.type_ahead(c.keys);

    EXPECT_EQ(session.Run(), c.status) << c.what;
    EXPECT_NE(session.fake.stdout_text.find(c.message), std::string::npos) << c.what;
    EXPECT_EQ(session.BatchFile(), "an earlier launch\r\n") << c.what;
    // Nothing to hand over, also when only the last step (the commit) failed.
    EXPECT_EQ(session.program.machine().committed_batch, std::nullopt) << c.what;
    EXPECT_EQ(session.Listing(), (std::vector<std::string>{"AUTOEXE.BAT", "MENU.DAT"})) << c.what;
    // Not cleared: the menu is still on screen.
    EXPECT_EQ(session.fake.screen().row_text(3, 3, 7), "Entry") << c.what;
  }
}

}  // namespace
}  // namespace kestrilon::testing
