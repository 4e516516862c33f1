/*
 * Keeps a typed line in memory, changes it key by key and turns the accepted line into an answer.
 * text_ holds the bytes and starts_ the offset of each character, and the two must change
 * together; cursor_ counts characters, not bytes. Apply sends each key to Write, Erase or a cursor
 * move and reports the outcome. LineEntry calls Clear before each attempt, applies keys until
 * Enter and then passes the text to ParseAnswer.
 */
#include "launch/line_editor.h"

#include <algorithm>
#include <vector>

namespace kestrilon {
namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::uint8_t kFirstPrintable = 32;

}  // namespace

void LineEditor::Clear() {
  text_.clear();
  starts_.clear();
  cursor_ = 0;
  insert_ = false;
}

// An index at or past the end gives the size of the text, so the last character needs no special
// case.
std::size_t LineEditor::ByteOffset(std::size_t index) const {
  return index < starts_.size() ? starts_[index] : text_.size();
}

std::string_view LineEditor::character(std::size_t index) const {
  return std::string_view(text_).substr(starts_[index], ByteOffset(index + 1) - starts_[index]);
}

// The cursor is not moved here; callers must leave it within the shortened line. With starts 0, 1,
// 3, erasing [1, 2) removes 2 bytes and leaves starts 0, 1.
void LineEditor::Erase(std::size_t first, std::size_t last) {
  if (first >= last) return;
  const std::size_t from = ByteOffset(first), bytes = ByteOffset(last) - from;
  text_.erase(from, bytes);
  starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first), starts_.begin() + static_cast<std::ptrdiff_t>(last));
  for (std::size_t i = first; i < starts_.size(); ++i) starts_[i] -= bytes;
}

EditResult LineEditor::Write(std::string_view character, std::size_t count) {
  const std::size_t replaced = insert_ ? 0 : std::min(count, length() - cursor_);
  const std::size_t replaced_bytes = ByteOffset(cursor_ + replaced) - ByteOffset(cursor_);
  const std::size_t bytes = count * character.size();
  // The limit counts bytes and is tested before any change. On a full line of 255 ASCII bytes,
  // overtyping the last with a two-byte character would give 256 and is refused.
  if (text_.size() - replaced_bytes + bytes > kMaxLineLength) return EditResult::kRefused;
  Erase(cursor_, cursor_ + replaced);
  const std::size_t from = ByteOffset(cursor_);
  std::string written;
  for (std::size_t i = 0; i < count; ++i) written += character;
  text_.insert(from, written);
  // The later starts move before the new ones go in, or the new ones would be shifted too.
  for (std::size_t i = cursor_; i < starts_.size(); ++i) starts_[i] += bytes;
  std::vector<std::size_t> new_starts(count);
  for (std::size_t i = 0; i < count; ++i) new_starts[i] = from + i * character.size();
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(cursor_), new_starts.begin(), new_starts.end());
  cursor_ += count;
  return EditResult::kEdited;
}

// Letters and digits of ASCII, and every character beyond it that was typed
// as Unicode (a code page 437 byte is no word character).
bool LineEditor::IsWordCharacter(std::size_t index) const {
  const std::string_view ch = character(index);
  if (ch.size() > 1) return true;
  const char c = ch[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// In "ab cd" a cursor on d goes to c, and from there to a.
std::size_t LineEditor::PreviousWordStart() const {
  for (std::size_t pos = cursor_; pos-- > 0;)
    if (IsWordCharacter(pos) && (pos == 0 || !IsWordCharacter(pos - 1))) return pos;
  return 0;
}

std::size_t LineEditor::NextWordStart() const {
  for (std::size_t pos = cursor_ + 1; pos < length(); ++pos)
    if (IsWordCharacter(pos) && !IsWordCharacter(pos - 1)) return pos;
  return length();
}

EditResult LineEditor::Apply(Key key) {
  // Enter, Esc, the cursor keys and Ctrl+End put the line back in overtype
  // mode before they act; Backspace, Del, Ins and Tab leave the mode alone.
  if (key.is_unicode()) return accepts_ && !accepts_(key) ? EditResult::kRefused : Write(key.text(), 1);
  if (!key.extended()) {
    switch (key.code) {
      case kKeyCtrlC.code:
        return EditResult::kBreak;
      case kKeyEnter.code:
        insert_ = false;
        return EditResult::kAccepted;
      case kKeyEsc.code:
        insert_ = false;
        Erase(0, length());
        cursor_ = 0;
        return EditResult::kEdited;
      case kKeyBackspace.code:
        // At the start of the line the cursor stays and the character under it is removed.
        if (cursor_ > 0) --cursor_;
        Erase(cursor_, std::min(cursor_ + 1, length()));
        return EditResult::kEdited;
      case kKeyTab.code:
        // Blanks up to the next multiple of 8: 5 from position 3, 8 from position 8. In overtype
        // mode they replace what stands there.
        return Write(" ", kTabWidth - cursor_ % kTabWidth);
      default:
        if (key.code < kFirstPrintable) return EditResult::kIgnored;
        if (accepts_ && !accepts_(key)) return EditResult::kRefused;
        return Write(std::string(1, static_cast<char>(key.code)), 1);
    }
  }
  switch (key.scan) {
    case scan::kDelete:
      Erase(cursor_, std::min(cursor_ + 1, length()));
      return EditResult::kEdited;
    case scan::kInsert:
      insert_ = !insert_;
      return EditResult::kEdited;
    case scan::kLeft:
      insert_ = false;
      if (cursor_ > 0) --cursor_;
      return EditResult::kEdited;
    case scan::kRight:
      insert_ = false;
      // At the end the line grows by a blank, so this move can be refused at the limit.
      if (cursor_ == length()) return Write(" ", 1);
      ++cursor_;
      return EditResult::kEdited;
    case scan::kCtrlLeft:
      insert_ = false;
      cursor_ = PreviousWordStart();
      return EditResult::kEdited;
    case scan::kCtrlRight:
      insert_ = false;
      cursor_ = NextWordStart();
      return EditResult::kEdited;
    case scan::kHome:
      insert_ = false;
      cursor_ = 0;
      return EditResult::kEdited;
    case scan::kEnd:
      insert_ = false;
      cursor_ = length();
      return EditResult::kEdited;
    case scan::kCtrlEnd:
      insert_ = false;
      Erase(cursor_, length());
      return EditResult::kEdited;
    default:
      return EditResult::kIgnored;
  }
}

std::optional<std::string> ParseAnswer(std::string_view line) {
  const auto OnlySpaces = [](std::string_view rest) { return rest.find_first_not_of(' ') == std::string_view::npos; };
  const std::size_t start = line.find_first_not_of(' ');
  // A blank line is a valid empty answer; nullopt is kept for lines that must be typed again.
  if (start == std::string_view::npos) return std::string{};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos) return std::string(line);
    // A quoted a,b keeps its comma, but any text after the closing quote rejects the line.
    if (!OnlySpaces(line.substr(close + 1))) return std::nullopt;
    return std::string(line.substr(0, close));
  }
  // A comma would start a second answer, which this prompt does not take.
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

}  // namespace kestrilon
