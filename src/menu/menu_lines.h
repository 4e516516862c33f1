// The line rule of a menu file, the one reading that the program and
// `kestrilon --check` share: CR ends a line and an LF right after it belongs
// to that line end; an LF anywhere else is text, and so is a CR that
// directly follows such an LF. NULs vanish. Ctrl-Z ends the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrilon {

class MenuLineSplitter {
 public:
  // Receives each line as it ends, without its line end.
  using LineSink = std::function<void(std::string_view line)>;

  // Once `line_limit` lines have ended, the start of another one ends the
  // reading: that line is not read.
  MenuLineSplitter(LineSink sink, long line_limit);

  // Splits the next bytes of the file. False once the reading has ended (a
  // Ctrl-Z, or the line limit): the caller stops feeding.
  bool Feed(std::string_view bytes);

  // The end of the file ends the last line.
  void Finish();

 private:
  void EndLine();

  LineSink sink_;
  long line_limit_;
  long lines_ = 0;
  std::string line_;
  bool ended_ = false;
  bool in_line_ = false;
  bool after_line_end_ = false;
  bool after_text_line_feed_ = false;
};

// The number of lines in the whole of `bytes`, with no limit (what the
// table's 60 leave out is counted too).
long CountMenuLines(std::string_view bytes);

}  // namespace kestrilon
