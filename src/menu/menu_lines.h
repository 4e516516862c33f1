// The line rule of a menu file, the one reading that the program and
// `kestrilon --check` share. Ctrl-Z ends the file and NULs vanish. Which
// byte ends a line depends on the file as a whole:
// - a file holding a CR before its end (or its Ctrl-Z) is a DOS file: CR
//   ends a line and an LF right after it belongs to that line end; an LF
//   anywhere else is text, and so is a CR that directly follows such an LF;
// - a file with no CR is a Unix text file: each LF ends a line, and a final
//   LF gives no empty line after it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestrilon {

enum class LineEnds {
  kCarriageReturn,  // a DOS file
  kLineFeed,        // a Unix file (also a file with no line end at all)
};

class MenuLineSplitter {
 public:
  // Receives each line as it ends, without its line end.
  using LineSink = std::function<void(std::string_view line)>;

  static constexpr std::size_t kNoTextLimit = static_cast<std::size_t>(-1);

  // Once `line_limit` lines have ended, the start of another one ends the
  // reading: that line is not read. Once the lines hold more than
  // `text_limit` bytes together (NULs counted, line ends not), the reading
  // ends too, and too_much_text() says so.
  MenuLineSplitter(LineSink sink, long line_limit, std::size_t text_limit = kNoTextLimit);

  // Splits the next bytes of the file. False once the reading has ended (a
  // Ctrl-Z, the line limit or the text limit): the caller stops feeding.
  bool Feed(std::string_view bytes);

  bool too_much_text() const { return too_much_text_; }

  // The end of the file ends the last line.
  void Finish();

  // The reading used; kLineFeed until a CR has been seen.
  LineEnds line_ends() const { return line_ends_; }

 private:
  enum class Reading { kUndecided, kDos, kUnix };

  // Until the first CR, the bytes wait here: only the end of the file (or a
  // Ctrl-Z) without one makes the file a Unix file. Before any CR a DOS
  // reading holds all of them as one line anyway, so this costs no more.
  // More bytes than the text limit wait without a CR: a DOS reading
  // would hold them all in line 1, too much. They are read as a Unix file,
  // and the rest of the file is only searched for a CR, which would make
  // it a DOS file and so too much text.
  void DecideTooLongForDos();
  void Decide(Reading reading);
  bool CountText();
  bool SplitDos(char byte);
  bool SplitUnix(char byte);
  bool StartLine();
  void EndLine();

  LineSink sink_;
  long line_limit_;
  Reading reading_ = Reading::kUndecided;
  LineEnds line_ends_ = LineEnds::kLineFeed;
  std::string undecided_;
  long lines_ = 0;
  std::size_t text_limit_;
  std::size_t text_bytes_ = 0;
  bool too_much_text_ = false;
  bool cr_is_too_much_ = false;  // set by DecideTooLongForDos
  std::string line_;
  bool ended_ = false;
  bool in_line_ = false;
  bool after_line_end_ = false;
  bool after_text_line_feed_ = false;
};

struct MenuLineCount {
  long lines = 0;
  LineEnds line_ends = LineEnds::kLineFeed;
};

// The lines in the whole of `bytes`, with no limit (what the table's 60
// leave out is counted too), and the reading that gave them.
MenuLineCount CountMenuLines(std::string_view bytes);

}  // namespace kestrilon
