// Fuzz target for the parameter prompt's line entry: the editing model and
// the rule that turns an accepted line into the answer.
//
// The fuzz input is a key sequence: a byte 0 and the byte after it are an
// extended key with that scan code (Del 83, Ins 82, Home 71, End 79, Left 75,
// Right 77, Ctrl+Left 115, Ctrl+Right 116, Ctrl+End 117, or any other);
// the bytes 0xF5, 0xF6 and 0xF7 are the Unicode keys é, 日 and an emoji (two,
// three and four bytes of UTF-8); every other byte is that character
// (Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl+C 3, printable characters,
// other control characters).
//
// Checked after every key:
//  * the line holds at most 255 bytes, its characters are its bytes, and the
//    cursor is in 0..length (in characters);
//  * the line, cursor and mode are what the editing rules give, worked out
//    here on a copy (a refused key changes neither line nor cursor and
//    comes only when the line would grow beyond 255; an ignored key or a
//    break changes nothing);
//  * at Enter, the answer obeys the answer rules; a rejected line starts the
//    entry again with an empty line.
// The answer rules are also checked on the raw input taken as one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/line_editor.h"
#include "platform/key.h"

namespace {

using kestrilon::EditResult;
using kestrilon::Key;
using kestrilon::kMaxLineLength;
using kestrilon::LineEditor;
namespace scan = kestrilon::scan;

[[noreturn]] void Fail(const char* what, std::string_view line = {}) {
  std::fprintf(stderr, "line_editor_fuzz: invariant failed: %s\n  line: [%.*s]\n", what, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

bool OnlySpaces(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The answer rules, checked from the outside: what the result says about
// the line, and for a rejected line, what must follow the answer.
void CheckAnswer(std::string_view line, const std::optional<std::string>& answer) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    if (!answer || !answer->empty()) Fail("a line of spaces only must give an empty answer", line);
    return;
  }
  const std::string_view rest = line.substr(first);
  if (rest.front() == '"') {
    const std::string_view inside = rest.substr(1);
    const std::size_t close = inside.find('"');
    if (!answer) {
      // Rejected: a closing quote with something other than spaces after it.
      if (close == std::string_view::npos) Fail("quoted line without a closing quote rejected", line);
      if (OnlySpaces(inside.substr(close + 1))) Fail("quoted line with only spaces after the quote rejected", line);
      return;
    }
    if (answer->find('"') != std::string::npos) Fail("quoted answer holds a double quote", line);
    if (inside.substr(0, answer->size()) != *answer) Fail("quoted answer is not the text after the quote", line);
    const std::string_view after = inside.substr(answer->size());
    if (after.empty()) return;  // no closing quote: the answer runs to the end
    if (after.front() != '"' || !OnlySpaces(after.substr(1)))
      Fail("quoted answer does not end at a closing quote followed by spaces", line);
    return;
  }
  if (!answer) {
    // Rejected: a comma, which ends the answer, and something after the
    // answer that is not a space (the comma itself at least).
    if (rest.find(',') == std::string_view::npos) Fail("unquoted line without a comma rejected", line);
    return;
  }
  if (answer->empty()) Fail("empty answer from a line with text", line);
  if (answer->find(',') != std::string::npos) Fail("unquoted answer holds a comma", line);
  if (answer->front() == ' ') Fail("unquoted answer has a leading space", line);
  if (answer->back() == ' ') Fail("unquoted answer has a trailing space", line);
  if (rest.substr(0, answer->size()) != *answer) Fail("unquoted answer is not the line's text", line);
  if (!OnlySpaces(rest.substr(answer->size()))) Fail("something other than spaces follows an accepted answer", line);
}

// The line as characters: one byte for a code page 437 key, the UTF-8 of a
// Unicode key.
using Characters = std::vector<std::string>;

std::string Joined(const Characters& chars) {
  std::string text;
  for (const std::string& ch : chars) text += ch;
  return text;
}

Characters CharactersOf(const LineEditor& editor) {
  Characters chars;
  for (std::size_t i = 0; i < editor.length(); ++i) chars.emplace_back(editor.character(i));
  return chars;
}

// Letters and digits of ASCII, and every character typed as Unicode.
bool IsWordCharacter(const std::string& ch) {
  if (ch.size() > 1) return true;
  const char c = ch[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsWordStart(const Characters& text, std::size_t pos) {
  return pos < text.size() && IsWordCharacter(text[pos]) && (pos == 0 || !IsWordCharacter(text[pos - 1]));
}

// The editing rules applied to a copy of the state.
struct Expected {
  Characters text;
  std::size_t cursor = 0;
  bool insert = false;
  bool refused = false;    // the key would have made the line too long
  bool unchanged = false;  // a key with no effect at all (break, unknown key)
  bool accepted = false;
};

// Writes `count` characters in the current mode; all or none. The limit
// counts bytes.
void WriteChars(Expected& e, const std::string& ch, std::size_t count) {
  Characters text = e.text;
  std::size_t cursor = e.cursor;
  for (std::size_t i = 0; i < count; ++i) {
    if (e.insert || cursor == text.size())
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(cursor), ch);
    else
      text[cursor] = ch;
    ++cursor;
  }
  if (Joined(text).size() > kMaxLineLength) {
    e.refused = true;
    return;
  }
  e.text = text;
  e.cursor = cursor;
}

Expected Predict(const LineEditor& editor, Key key) {
  Expected e{CharactersOf(editor), editor.cursor(), editor.insert_mode()};
  const std::size_t length = e.text.size();
  if (key.is_unicode()) {
    WriteChars(e, key.text(), 1);
    return e;
  }
  if (!key.extended()) {
    switch (key.code) {
      case 3:
        e.unchanged = true;
        break;
      case 13:
        e.insert = false;
        e.accepted = true;
        break;
      case 27:
        e.insert = false;
        e.text.clear();
        e.cursor = 0;
        break;
      case 8:
        if (e.cursor > 0) {
          --e.cursor;
          e.text.erase(e.text.begin() + static_cast<std::ptrdiff_t>(e.cursor));
        } else if (length > 0) {
          e.text.erase(e.text.begin());
        }
        break;
      case 9:
        WriteChars(e, " ", 8 - e.cursor % 8);
        break;
      default:
        if (key.code < 32)
          e.unchanged = true;
        else
          WriteChars(e, std::string(1, static_cast<char>(key.code)), 1);
        break;
    }
    return e;
  }
  switch (key.scan) {
    case scan::kDelete:
      if (e.cursor < length) e.text.erase(e.text.begin() + static_cast<std::ptrdiff_t>(e.cursor));
      break;
    case scan::kInsert:
      e.insert = !e.insert;
      break;
    case scan::kLeft:
      e.insert = false;
      if (e.cursor > 0) --e.cursor;
      break;
    case scan::kRight:
      e.insert = false;
      if (e.cursor < length)
        ++e.cursor;
      else
        WriteChars(e, " ", 1);
      break;
    case scan::kCtrlLeft: {
      e.insert = false;
      std::size_t to = 0;
      for (std::size_t p = 0; p < e.cursor; ++p)
        if (IsWordStart(e.text, p)) to = p;
      e.cursor = to;
      break;
    }
    case scan::kCtrlRight: {
      e.insert = false;
      std::size_t to = length;
      for (std::size_t p = length; p-- > e.cursor + 1;)
        if (IsWordStart(e.text, p)) to = p;
      e.cursor = to;
      break;
    }
    case scan::kHome:
      e.insert = false;
      e.cursor = 0;
      break;
    case scan::kEnd:
      e.insert = false;
      e.cursor = length;
      break;
    case scan::kCtrlEnd:
      e.insert = false;
      e.text.erase(e.text.begin() + static_cast<std::ptrdiff_t>(e.cursor), e.text.end());
      break;
    default:
      e.unchanged = true;
      break;
  }
  return e;
}

void CheckBounds(const LineEditor& editor) {
  if (editor.text().size() > kMaxLineLength) Fail("line longer than 255 characters", editor.text());
  if (editor.cursor() > editor.length()) Fail("cursor beyond the end of the line", editor.text());
  if (Joined(CharactersOf(editor)) != editor.text()) Fail("the characters are not the line's bytes", editor.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LineEditor editor;
  editor.Clear();
  CheckBounds(editor);
  if (!editor.text().empty() || editor.cursor() != 0 || editor.insert_mode()) Fail("Clear did not give an empty overtype line");

  for (std::size_t i = 0; i < size; ++i) {
    Key key = Key::Char(data[i]);
    // Three bytes that never start UTF-8 stand for Unicode keys of two,
    // three and four bytes.
    if (data[i] == 0xF5) key = Key::Unicode(U'\u00E9');
    if (data[i] == 0xF6) key = Key::Unicode(U'\u65E5');
    if (data[i] == 0xF7) key = Key::Unicode(U'\U0001F600');
    if (data[i] == 0) {
      if (i + 1 == size) break;
      key = Key::Extended(data[++i]);
    }
    const std::string before_text = editor.text();
    const std::size_t before_cursor = editor.cursor();
    const bool before_insert = editor.insert_mode();
    const Expected expected = Predict(editor, key);

    const EditResult result = editor.Apply(key);
    CheckBounds(editor);

    if (result == EditResult::kRefused) {
      // A beep and no change; allowed for a key that would grow the line
      // too long, and for a key the entry has no use for.
      if (!expected.refused && !expected.unchanged) Fail("key refused that fits in the line", before_text);
      if (editor.text() != before_text || editor.cursor() != before_cursor) Fail("refused key changed the line", before_text);
      continue;
    }
    if (expected.refused) Fail("key that makes the line longer than 255 not refused", before_text);
    if ((result == EditResult::kBreak) != (key == kestrilon::kKeyCtrlC)) Fail("break and Ctrl+C disagree", before_text);
    if (result == EditResult::kIgnored || result == EditResult::kBreak || expected.unchanged) {
      if (!expected.unchanged) Fail("editing key ignored", before_text);
      if (editor.text() != before_text || editor.cursor() != before_cursor || editor.insert_mode() != before_insert)
        Fail("ignored key changed the line", before_text);
      continue;
    }
    if ((result == EditResult::kAccepted) != expected.accepted) Fail("Enter and acceptance disagree", before_text);
    if (CharactersOf(editor) != expected.text) Fail("line differs from the editing rules", before_text);
    if (editor.cursor() != expected.cursor) Fail("cursor differs from the editing rules", before_text);
    if (editor.insert_mode() != expected.insert) Fail("insert mode differs from the editing rules", before_text);

    if (result == EditResult::kAccepted) {
      const std::optional<std::string> answer = kestrilon::ParseAnswer(editor.text());
      CheckAnswer(editor.text(), answer);
      if (!answer) {
        // "Redo from start": the entry begins again with an empty line.
        editor.Clear();
        if (!editor.text().empty() || editor.cursor() != 0 || editor.insert_mode()) Fail("Clear after a rejected line");
      }
    }
  }

  // The answer rules on any text, control bytes included.
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  CheckAnswer(raw, kestrilon::ParseAnswer(raw));
  return 0;
}
