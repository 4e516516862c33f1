// The parameter prompt's line entry as a pure model: a line of at most 255
// bytes, a cursor within it and the insert mode, changed one key at a time;
// and the rule that turns an accepted line into the answer. No screen, no
// keyboard, no sound: LineEntry draws the line, reads the keys and beeps.
//
// A character is one byte (a code page 437 key) or the UTF-8 of a Unicode
// key; the cursor and every edit move over whole characters.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key.h"

namespace kestrilon {

inline constexpr std::size_t kMaxLineLength = 255;

enum class EditResult {
  kIgnored,   // a key the line entry has no use for: nothing changed
  kEdited,    // the line, the cursor or the mode may have changed
  kRefused,   // the key would make the line longer than 255, or is a character the
              // line may not hold: line and cursor unchanged, beep
  kAccepted,  // Enter
  kBreak,     // Ctrl+C (or Ctrl+Break)
};

class LineEditor {
 public:
  // Which typed characters (printable keys and Unicode keys) the line may
  // hold; the others are refused. Every one, when none is given.
  using CharacterFilter = std::function<bool(const Key& key)>;
  void set_filter(CharacterFilter accepts) { accepts_ = std::move(accepts); }

  // Starts an empty line in overtype mode, cursor at its start.
  void Clear();
  EditResult Apply(Key key);

  // The line's bytes.
  const std::string& text() const { return text_; }
  // The number of characters, and the bytes of character `index`.
  std::size_t length() const { return starts_.size(); }
  std::string_view character(std::size_t index) const;
  // 0 .. length(): the index of the character under the cursor.
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 private:
  // Writes `count` copies of `character` at the cursor in the current mode,
  // or refuses all of them when the line would grow beyond its limit.
  EditResult Write(std::string_view character, std::size_t count);
  // Removes the characters [first, last).
  void Erase(std::size_t first, std::size_t last);
  std::size_t ByteOffset(std::size_t index) const;
  bool IsWordCharacter(std::size_t index) const;
  std::size_t PreviousWordStart() const;
  std::size_t NextWordStart() const;

  std::string text_;
  std::vector<std::size_t> starts_;  // where each character starts in text_
  std::size_t cursor_ = 0;
  bool insert_ = false;
  CharacterFilter accepts_;
};

// The answer an accepted line gives: leading spaces skipped; a double quote
// then takes everything up to the next double quote (or the end of the line);
// otherwise everything up to a comma (or the end), trailing spaces removed.
// Only spaces may follow the answer; anything else (a comma, text after the
// closing quote) rejects the line, and the result is empty.
std::optional<std::string> ParseAnswer(std::string_view line);

}  // namespace kestrilon
