#include "handoff/line_editor.h"

#include <algorithm>

namespace kestrilon {
namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::uint8_t kFirstPrintable = 32;

bool IsWordCharacter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

}  // namespace

void LineEditor::Clear() {
  text_.clear();
  cursor_ = 0;
  insert_ = false;
}

EditResult LineEditor::Write(char ch, std::size_t count) {
  const std::size_t end = cursor_ + count;
  const std::size_t grown = insert_ ? text_.size() + count : std::max(text_.size(), end);
  if (grown > kMaxLineLength) return EditResult::kRefused;
  if (insert_)
    text_.insert(cursor_, count, ch);
  else
    text_.replace(cursor_, std::min(count, text_.size() - cursor_), count, ch);
  cursor_ = end;
  return EditResult::kEdited;
}

std::size_t LineEditor::PreviousWordStart() const {
  for (std::size_t pos = cursor_; pos-- > 0;)
    if (IsWordCharacter(text_[pos]) && (pos == 0 || !IsWordCharacter(text_[pos - 1]))) return pos;
  return 0;
}

std::size_t LineEditor::NextWordStart() const {
  for (std::size_t pos = cursor_ + 1; pos < text_.size(); ++pos)
    if (IsWordCharacter(text_[pos]) && !IsWordCharacter(text_[pos - 1])) return pos;
  return text_.size();
}

EditResult LineEditor::Apply(Key key) {
  // Enter, Esc, the cursor keys and Ctrl+End put the line back in overtype
  // mode before they act; Backspace, Del, Ins and Tab leave the mode alone.
  if (!key.extended()) {
    switch (key.code) {
      case 3:
        return EditResult::kBreak;
      case 13:
        insert_ = false;
        return EditResult::kAccepted;
      case 27:
        insert_ = false;
        text_.clear();
        cursor_ = 0;
        return EditResult::kEdited;
      case 8:
        if (cursor_ > 0) --cursor_;
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        return EditResult::kEdited;
      case 9:
        return Write(' ', kTabWidth - cursor_ % kTabWidth);
      default:
        if (key.code < kFirstPrintable) return EditResult::kIgnored;
        return Write(static_cast<char>(key.code), 1);
    }
  }
  switch (key.scan) {
    case scan::kDelete:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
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
      if (cursor_ == text_.size()) return Write(' ', 1);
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
      cursor_ = text_.size();
      return EditResult::kEdited;
    case scan::kCtrlEnd:
      insert_ = false;
      text_.erase(cursor_);
      return EditResult::kEdited;
    default:
      return EditResult::kIgnored;
  }
}

std::optional<std::string> ParseAnswer(std::string_view line) {
  const auto OnlySpaces = [](std::string_view rest) { return rest.find_first_not_of(' ') == std::string_view::npos; };
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string{};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos) return std::string(line);
    if (!OnlySpaces(line.substr(close + 1))) return std::nullopt;
    return std::string(line.substr(0, close));
  }
  // A comma would start a second answer, which this prompt does not take.
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

}  // namespace kestrilon
