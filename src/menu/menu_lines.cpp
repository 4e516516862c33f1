#include "menu/menu_lines.h"

#include <limits>
#include <utility>

namespace kestrilon {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

MenuLineSplitter::MenuLineSplitter(LineSink sink, long line_limit, std::size_t text_limit)
    : sink_(std::move(sink)), line_limit_(line_limit), text_limit_(text_limit) {}

bool MenuLineSplitter::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (byte == '\r' && cr_is_too_much_) {
      too_much_text_ = ended_ = true;
      return false;
    }
    if (ended_) {
      // After a Unix reading that was too long for DOS, the rest of the
      // file is still searched for a CR, up to its end or a Ctrl-Z.
      if (!cr_is_too_much_ || too_much_text_ || byte == kCtrlZ) {
        cr_is_too_much_ = false;
        return false;
      }
      continue;
    }
    if (byte == kCtrlZ) {
      Finish();
      ended_ = true;
      cr_is_too_much_ = false;
      return false;
    }
    switch (reading_) {
      case Reading::kUndecided:
        if (byte == '\r') {
          Decide(Reading::kDos);
          if (!SplitDos(byte)) return false;
        } else {
          undecided_ += byte;
          if (undecided_.size() > text_limit_) DecideTooLongForDos();
        }
        break;
      case Reading::kDos:
        if (!SplitDos(byte)) return false;
        break;
      case Reading::kUnix:
        if (!SplitUnix(byte) && !(cr_is_too_much_ && !too_much_text_)) return false;
        break;
    }
  }
  return !ended_ || (cr_is_too_much_ && !too_much_text_);
}

void MenuLineSplitter::DecideTooLongForDos() {
  cr_is_too_much_ = true;
  Decide(Reading::kUnix);
}

bool MenuLineSplitter::CountText() {
  if (++text_bytes_ <= text_limit_) return true;
  too_much_text_ = ended_ = true;
  cr_is_too_much_ = false;
  return false;
}

void MenuLineSplitter::Finish() {
  if (reading_ == Reading::kUndecided) Decide(Reading::kUnix);
  if (in_line_ && !ended_) EndLine();
}

void MenuLineSplitter::Decide(Reading reading) {
  reading_ = reading;
  line_ends_ = reading == Reading::kDos ? LineEnds::kCarriageReturn : LineEnds::kLineFeed;
  const std::string waiting = std::exchange(undecided_, {});
  for (const char byte : waiting)
    if (!(reading == Reading::kDos ? SplitDos(byte) : SplitUnix(byte))) return;
}

bool MenuLineSplitter::StartLine() {
  // Any character left means one more line.
  if (lines_ == line_limit_) {
    ended_ = true;
    return false;
  }
  in_line_ = true;
  return true;
}

bool MenuLineSplitter::SplitDos(char byte) {
  if (after_line_end_ && byte == '\n') {
    after_line_end_ = false;
    return true;
  }
  after_line_end_ = false;
  if (!in_line_ && !StartLine()) return false;
  if (byte == '\r' && !after_text_line_feed_) {
    EndLine();
    after_line_end_ = true;
    return true;
  }
  after_text_line_feed_ = byte == '\n';
  if (!CountText()) return false;
  if (byte != '\0') line_ += byte;
  return true;
}

bool MenuLineSplitter::SplitUnix(char byte) {
  if (!in_line_ && !StartLine()) return false;
  if (byte == '\n') {
    EndLine();
  } else {
    if (!CountText()) return false;
    if (byte != '\0') line_ += byte;
  }
  return true;
}

void MenuLineSplitter::EndLine() {
  ++lines_;
  sink_(line_);
  line_.clear();
  in_line_ = false;
  after_text_line_feed_ = false;
}

MenuLineCount CountMenuLines(std::string_view bytes) {
  MenuLineCount count;
  MenuLineSplitter splitter([&count](std::string_view) { ++count.lines; }, std::numeric_limits<long>::max());
  if (splitter.Feed(bytes)) splitter.Finish();
  count.line_ends = splitter.line_ends();
  return count;
}

}  // namespace kestrilon
