/*
 * Splits bytes, fed in pieces of any size, into lines and hands each line to the sink as it ends.
 * Bytes first pass the byte-order-mark check, then wait until a CR, the end of the file or too
 * much text settles the reading; the waiting bytes are then replayed and later ones split
 * directly. The phase steers this and can change at any byte, so the loops test it again before
 * each one. Lines already handed over are not taken back when a later byte refuses the file.
 */
#include "menu/menu_lines.h"

#include <limits>
#include <utility>

namespace kestrilon {
namespace {

constexpr char kCtrlZ = 26;
constexpr char kByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};
constexpr std::size_t kMarkLength = sizeof kByteOrderMark;

}  // namespace

MenuLineSplitter::MenuLineSplitter(LineSink sink, long line_limit, std::size_t text_limit, std::size_t read_limit)
    : sink_(std::move(sink)), line_limit_(line_limit), text_limit_(text_limit), read_limit_(read_limit) {}

bool MenuLineSplitter::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (!Wanted()) break;
    if (TakeMarkByte(byte)) continue;
    Take(byte);
  }
  return Wanted();
}

// The first bytes wait while they may still be a byte-order mark; once they
// cannot be one, they are read as text.
bool MenuLineSplitter::TakeMarkByte(char byte) {
  // The position equals the matched count only while all bytes so far belong to the mark, so
  // nothing is compared after a mismatch.
  const std::size_t position = fed_++;
  if (position != mark_bytes_ || mark_bytes_ == kMarkLength) return false;
  if (byte == kByteOrderMark[mark_bytes_]) {
    byte_order_mark_ = ++mark_bytes_ == kMarkLength;
    return true;
  }
  for (std::size_t i = 0; i < mark_bytes_ && Wanted(); ++i) Take(kByteOrderMark[i]);
  mark_bytes_ = 0;
  return !Wanted();
}

void MenuLineSplitter::Take(char byte) {
  if (phase_ == Phase::kSeekingCr) {
    // Ctrl-Z is tested first, so it ends the file even just past the read limit. With a limit of
    // 10, any other 11th byte refuses it.
    if (byte == kCtrlZ)
      phase_ = Phase::kEnded;
    else if (byte == '\r' || fed_ > read_limit_)
      phase_ = Phase::kRefused;
    return;
  }
  if (byte == kCtrlZ) {
    Finish();
    return;
  }
  switch (phase_) {
    case Phase::kUndecided:
      if (byte == '\r') {
        Decide(Phase::kDos);
        if (phase_ == Phase::kDos) SplitDos(byte);
      } else {
        undecided_ += byte;
        if (undecided_.size() > text_limit_) Decide(Phase::kUnix);
      }
      break;
    case Phase::kDos:
      SplitDos(byte);
      break;
    case Phase::kUnix:
      if (byte == '\r')
        phase_ = Phase::kRefused;
      else
        SplitUnix(byte);
      break;
    default:
      break;
  }
}

void MenuLineSplitter::Finish() {
  if (phase_ == Phase::kUndecided) {
    // Bytes that began like a byte-order mark but ended the file first.
    if (fed_ == mark_bytes_ && !byte_order_mark_) {
      const std::size_t waiting = std::exchange(mark_bytes_, 0);
      for (std::size_t i = 0; i < waiting && Wanted(); ++i) Take(kByteOrderMark[i]);
    }
    if (phase_ == Phase::kUndecided) Decide(Phase::kUnix);
  }
  if ((phase_ == Phase::kDos || phase_ == Phase::kUnix) && in_line_) EndLine();
  if (phase_ != Phase::kRefused) phase_ = Phase::kEnded;
}

void MenuLineSplitter::Decide(Phase reading) {
  phase_ = reading;
  line_ends_ = reading == Phase::kDos ? LineEnds::kCarriageReturn : LineEnds::kLineFeed;
  const std::string waiting = std::exchange(undecided_, {});
  for (const char byte : waiting) {
    // Dropping the rest is harmless: the waiting bytes hold no CR or Ctrl-Z for a later search to
    // find.
    if (phase_ != reading) return;
    if (reading == Phase::kDos)
      SplitDos(byte);
    else
      SplitUnix(byte);
  }
}

bool MenuLineSplitter::CountText() {
  if (++text_bytes_ <= text_limit_) return true;
  phase_ = Phase::kRefused;
  return false;
}

bool MenuLineSplitter::StartLine() {
  // Any character left means one more line. After a Unix reading that was
  // too long for DOS, a CR further on would still refuse the file.
  if (lines_ == line_limit_) {
    phase_ = phase_ == Phase::kUnix ? Phase::kSeekingCr : Phase::kEnded;
    return false;
  }
  in_line_ = true;
  return true;
}

void MenuLineSplitter::SplitDos(char byte) {
  if (after_line_end_ && byte == '\n') {
    after_line_end_ = false;
    return;
  }
  after_line_end_ = false;
  if (!in_line_ && !StartLine()) return;
  if (byte == '\r' && !after_text_line_feed_) {
    EndLine();
    after_line_end_ = true;
    return;
  }
  // A NUL breaks adjacency: after LF, NUL, a CR ends the line. In LF, CR, CR the first CR is text
  // and the second ends the line.
  after_text_line_feed_ = byte == '\n';
  if (!CountText()) return;
  if (byte != '\0') line_ += byte;
}

void MenuLineSplitter::SplitUnix(char byte) {
  // The line starts before its byte is examined, so a lone LF gives an empty line that counts
  // toward the limit.
  if (!in_line_ && !StartLine()) return;
  if (byte == '\n') {
    EndLine();
  } else {
    if (!CountText()) return;
    if (byte != '\0') line_ += byte;
  }
}

void MenuLineSplitter::EndLine() {
  ++lines_;
  // The view is valid only during the call, since line_ is cleared next.
  sink_(line_);
  line_.clear();
  in_line_ = false;
  after_text_line_feed_ = false;
}

MenuLineCount CountMenuLines(std::string_view bytes) {
  MenuLineCount count;
  MenuLineSplitter splitter([&count](std::string_view) { ++count.lines; }, std::numeric_limits<long>::max());
  // After a Ctrl-Z the last line has already ended. Otherwise Finish must end it, or "a", CR, "b"
  // would count as 1 line, not 2.
  if (splitter.Feed(bytes)) splitter.Finish();
  count.line_ends = splitter.line_ends();
  return count;
}

}  // namespace kestrilon
