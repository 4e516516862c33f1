// Terminal input as byte streams, read after read: what a terminal sends on
// its own account (replies, reports, unknown sequences) is never typed,
// sequences split across reads are joined within the escape delay, a byte
// the encoding refuses costs that byte alone, and only CR is Enter.
#include "host/common/input_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace kestrilon {
namespace {

// In microseconds. The limit itself is already too late: bytes that arrive exactly 25'000 after an
// Esc no longer join it.
constexpr Micros kHold = 25'000;  // the escape delay

// One read from the terminal. `at` is a point in time and not the gap since the read before, so
// the times in a case must not go backwards.
struct Read {
  Micros at;
  std::string bytes;
};

// `keys` is the full expected result in order; an empty list says that nothing at all was typed.
struct Case {
  const char* what;
  std::vector<Read> reads;
  KeyList keys;
};

// Makes one key per byte, so it suits ASCII text only. Characters beyond ASCII are spelled out
// with Key::Unicode in the cases.
KeyList Typed(std::string_view text) {
  KeyList keys;
  for (char ch : text) keys.push_back(ch == '\r' ? kKeyEnter : Key::Char(static_cast<std::uint8_t>(ch)));
  return keys;
}

KeyList operator+(KeyList a, const KeyList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What one refused byte turns into; two refused bytes give two of these.
const Key kReplacement = Key::Unicode(kReplacementCharacter);

class InputDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned pointer refers to storage that the next setlocale call may overwrite, so the
    // name is copied. The locale belongs to the whole process, and TearDown puts it back for the
    // tests that follow.
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    // The same locale goes by two spellings on different systems. Without either, the tests are
    // skipped, since the UTF-8 cases would have nothing to decode with.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr && std::setlocale(LC_CTYPE, "C.utf8") == nullptr)
      GTEST_SKIP() << "no UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

  // The keys of `reads`, the decoder asked at every read and long after the
  // last, as the host asks it.
  static KeyList Decode(const std::vector<Read>& reads) {
    // The sequences the terminal description names: here Up and F1.
    const KeySource source{[](int) { return std::optional<Key>{}; },
                         [](std::string_view bytes) -> std::optional<Key> {
                           // Only these two sequences have a name here; other control sequences
                           // count as unknown to the decoder.
                           if (bytes == "\033[A") return kKeyUp;
                           if (bytes == "\033OP") return kKeyF1;
                           return std::nullopt;
                         }};
    InputDecoder decoder(source, TypedText::kUnicode, kHold);
    // The window has the size of the screen, so a reported column and row are the screen's own:
    // column 30, row 3 becomes LeftClick(3, 30).
    const ScreenView view = ChooseView(TextScreen{}, 25, 80);
    KeyList keys;
    for (const Read& read : reads) {
      // Settling comes before the new bytes are added, so that what has waited too long is
      // resolved by itself. The other way round, late bytes would still join it.
      decoder.settle(read.at, &view, keys);
      // char may be signed; without the cast a byte such as 0xE2 could pass through as a negative
      // value.
      for (char byte : read.bytes) decoder.add_byte(static_cast<std::uint8_t>(byte));
      decoder.end_read(read.at, &view, keys);
    }
    // The latest time that is still below kNever, so that anything held back has passed its
    // deadline and comes out.
    decoder.settle(kNever - 1, &view, keys);
    return keys;
  }

  static void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Decode(c.reads), c.keys) << c.what;
  }

 private:
  std::string saved_;
};

// A string runs to BEL or to Esc and a backslash. An Esc followed by anything else breaks it off
// and starts afresh, so "\033]11;rgb\033[A" loses the string and keeps the Up key. Esc and ] with
// nothing after them are two typed keys.
TEST_F(InputDecoding, TerminalStringsAreNeverTyped) {
  Expect({
      {"an OSC colour reply, ended by BEL, at the menu", {{0, "\033]11;rgb:0000/0000/0000\a"}}, {}},
      {"an OSC reply ended by ST between typed keys", {{0, "ab\033]11;rgb:0000/0000/0000\033\\cd"}}, Typed("abcd")},
      {"an OSC title report", {{0, "\033]l title \033\\x"}}, Typed("x")},
      {"a DCS reply", {{0, "\033P1$r0m\033\\q"}}, Typed("q")},
      {"an APC reply", {{0, "\033_Gi=31;OK\033\\"}}, {}},
      {"a PM string", {{0, "\033^note\033\\"}}, {}},
      {"an SOS string", {{0, "\033Xtext\033\\y"}}, Typed("y")},
      {"a string cut short by a key", {{0, "\033]11;rgb\033[A"}}, {kKeyUp}},
      {"Esc and ] typed together", {{0, "\033]"}}, {kKeyEsc, Key::Char(']')}},
  });
}

// A control sequence ends at its final letter or ~, and typing goes on right after it: of
// "a\033[12;40Rb" only a and b are left. An Esc before an ordinary letter starts no sequence.
TEST_F(InputDecoding, UnknownControlSequencesAreDroppedWhole) {
  Expect({
      {"a device attributes reply", {{0, "\033[?62;1;6cz"}}, Typed("z")},
      {"a cursor position report", {{0, "a\033[12;40Rb"}}, Typed("ab")},
      {"a key with modifiers nobody defined", {{0, "\033[15;2~"}}, {}},
      {"an unknown SS3 key", {{0, "\033Ox"}}, {}},
      {"Esc and a letter are two keys", {{0, "\033x"}}, {kKeyEsc, Key::Char('x')}},
      {"a lone Esc", {{0, "\033"}}, {kKeyEsc}},
  });
}

// A press split at 0 and 10'000 is within the 25'000 limit and gives LeftClick(3, 30). Past the
// limit, a sequence that already had parameters is dropped and its late tail is typed as "3M",
// while a bare Esc or Esc [ comes out as keys.
TEST_F(InputDecoding, SplitReportsAreJoinedWithinTheEscapeDelay) {
  Expect({
      {"an SGR mouse press in two reads", {{0, "\033[<0;30;"}, {10'000, "3M"}}, {Key::LeftClick(3, 30)}},
      {"keys around a split press", {{0, "a\033[<0;30;"}, {5'000, "3Mb"}}, Typed("a") + KeyList{Key::LeftClick(3, 30)} + Typed("b")},
      {"an OSC reply in three reads", {{0, "ab\033]11;rgb:00"}, {3'000, "00/0000"}, {6'000, "/0000\acd"}}, Typed("abcd")},
      {"an X10 report in two reads", {{0, "\033[M"}, {2'000, " !!x"}}, {Key::LeftClick(1, 1), Key::Char('x')}},
      {"a string ended by Esc, then \\ in the next read", {{0, "\033]0;t\033"}, {1'000, "\\k"}}, Typed("k")},
      {"an arrow key in two reads", {{0, "\033["}, {1'000, "A"}}, {kKeyUp}},
      {"F1 in two reads", {{0, "\033O"}, {1'000, "P"}}, {kKeyF1}},
      {"Esc ending a read, the report in the next", {{0, "\033"}, {2'000, "[<0;30;3M"}}, {Key::LeftClick(3, 30)}},
      {"an unknown key in two reads is dropped whole", {{0, "\033[1"}, {1'000, "5;2~x"}}, Typed("x")},
      {"a UTF-8 character in two reads", {{0, "\xE2\x82"}, {1'000, "\xAC"}}, {Key::Unicode(U'\u20AC')}},
      // Too late: what was held is decoded as it stood, and what comes after
      // is typed.
      {"a press cut short past the escape delay", {{0, "\033[<0;30;"}, {kHold + 1, "3M"}}, Typed("3M")},
      {"Esc [ past the escape delay", {{0, "\033["}, {kHold, "A"}}, {kKeyEsc, Key::Char('['), Key::Char('A')}},
      {"Esc alone past the escape delay", {{0, "\033"}, {kHold, "[A"}}, {kKeyEsc, Key::Char('['), Key::Char('A')}},
  });
}

// Each byte less 32 is the value: 0xA0 gives column 128 and 0xC3 gives row 163, both off the
// screen, so there is no click. Taken as a UTF-8 lead byte, 0xC3 would tie up the keys behind it.
// The "cd" is a separate literal because c and d would otherwise extend the hex escape.
TEST_F(InputDecoding, AnX10ReportWithAHighByteKeepsTheKeysAfterIt) {
  // Bytes past 0x7F in the old form are no UTF-8: each is one value.
  Expect({
      {"a column byte of 0xA0", {{0, "\033[M \xA0!ab"}}, Typed("ab")},
      {"a row byte of 0xC3 (a UTF-8 lead byte)", {{0, "\033[M !\xC3xy"}}, Typed("xy")},
      {"a press on column 60, then keys", {{0, std::string("\033[M \x5C\x21") + "cd"}}, KeyList{Key::LeftClick(1, 60)} + Typed("cd")},
  });
}

// When a lead byte is not followed by what it needs, only the lead is replaced and the next byte
// is decoded anew: "\xC3(x" keeps its "(x". A character cut off at the end of input gives one
// replacement for each byte held, here two.
TEST_F(InputDecoding, AnInvalidByteIsOneReplacementAndTheRestIsKept) {
  Expect({
      {"caf\\xe9 notes.txt in one write", {{0, "caf\xE9 notes.txt"}}, Typed("caf") + KeyList{kReplacement} + Typed(" notes.txt")},
      {"the Enter after a bad byte", {{0, "ab\xE9\r"}}, Typed("ab") + KeyList{kReplacement, kKeyEnter}},
      {"two bad bytes", {{0, "\xFF\xFEz"}}, KeyList{kReplacement, kReplacement} + Typed("z")},
      {"a lead byte cut by ASCII", {{0, "\xC3(x"}}, KeyList{kReplacement} + Typed("(x")},
      {"a lead byte at the end of the input", {{0, "ok\xE2\x82"}}, Typed("ok") + KeyList{kReplacement, kReplacement}},
      {"valid UTF-8 around", {{0, "\xC3\xA9\xE9\xC3\xA9"}}, {Key::Unicode(U'\u00E9'), kReplacement, Key::Unicode(U'\u00E9')}},
  });
}

TEST_F(InputDecoding, DiscardingThrowsAwayWhatWaits) {
  // This decoder knows no named sequences and is given no screen, so the outcome depends on the
  // held bytes alone.
  InputDecoder decoder(KeySource{[](int) { return std::optional<Key>{}; }, nullptr}, TypedText::kUnicode, kHold);
  KeyList keys;
  for (char byte : std::string("a\033[<0;3")) decoder.add_byte(static_cast<std::uint8_t>(byte));
  // The lead byte of a three-byte character, added so that the waiting input also ends in a byte
  // that is not ASCII.
  decoder.add_byte(0xE2);
  decoder.end_read(0, nullptr, keys);
  EXPECT_EQ(keys, Typed("a"));
  // The read ended at 0, so what is held may wait until 0 + 25'000.
  EXPECT_EQ(decoder.deadline(), kHold);
  decoder.discard();
  EXPECT_EQ(decoder.deadline(), kNever);
  // The time at which the held bytes would have been resolved; after the discard nothing may come
  // out, and the "b" that follows is decoded from a clean start.
  decoder.settle(kHold, nullptr, keys);
  for (char byte : std::string("b")) decoder.add_byte(static_cast<std::uint8_t>(byte));
  decoder.end_read(kHold, nullptr, keys);
  EXPECT_EQ(keys, Typed("ab"));
}

// LF must not be folded into Enter, nor swallowed after a CR: "\r\n" is two keys, Enter and
// character 10.
TEST_F(InputDecoding, OnlyTheCarriageReturnIsEnter) {
  Expect({
      {"CR", {{0, "\r"}}, {kKeyEnter}},
      {"LF is Ctrl+J, an ordinary control key", {{0, "a\nb"}}, {Key::Char('a'), Key::Char(10), Key::Char('b')}},
      {"CR LF", {{0, "\r\n"}}, {kKeyEnter, Key::Char(10)}},
  });
}

}  // namespace
}  // namespace kestrilon
