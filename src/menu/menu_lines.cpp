#include "menu/menu_lines.h"

#include <limits>
#include <utility>

namespace kestrilon {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

MenuLineSplitter::MenuLineSplitter(LineSink sink, long line_limit) : sink_(std::move(sink)), line_limit_(line_limit) {}

bool MenuLineSplitter::Feed(std::string_view bytes) {
  if (ended_) return false;
  for (const char byte : bytes) {
    if (byte == kCtrlZ) {
      Finish();
      ended_ = true;
      return false;
    }
    if (after_line_end_ && byte == '\n') {
      after_line_end_ = false;
      continue;
    }
    after_line_end_ = false;
    if (!in_line_) {
      // Any character left means one more line.
      if (lines_ == line_limit_) {
        ended_ = true;
        return false;
      }
      in_line_ = true;
    }
    if (byte == '\r' && !after_text_line_feed_) {
      EndLine();
      after_line_end_ = true;
      continue;
    }
    after_text_line_feed_ = byte == '\n';
    if (byte != '\0') line_ += byte;
  }
  return true;
}

void MenuLineSplitter::Finish() {
  if (in_line_) EndLine();
}

void MenuLineSplitter::EndLine() {
  ++lines_;
  sink_(line_);
  line_.clear();
  in_line_ = false;
  after_text_line_feed_ = false;
}

long CountMenuLines(std::string_view bytes) {
  long lines = 0;
  MenuLineSplitter splitter([&lines](std::string_view) { ++lines; }, std::numeric_limits<long>::max());
  if (splitter.Feed(bytes)) splitter.Finish();
  return lines;
}

}  // namespace kestrilon
