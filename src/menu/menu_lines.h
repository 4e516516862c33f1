// The line rule of a menu file, the one reading that the program and
// `kestrilon --check` share. Ctrl-Z ends the file and NULs vanish. A UTF-8
// byte-order mark at the very start is no text: it only says the file is
// UTF-8. Which byte ends a line depends on the file as a whole:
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

  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // Once `line_limit` lines have ended, the start of another one ends the
  // reading: that line is not read. Once the lines hold more than
  // `text_limit` bytes together (NULs counted, line ends not), the reading
  // is refused, and too_much_text() says so. A file whose line ends are
  // still unknown after `read_limit` bytes (no CR among more than
  // `text_limit` bytes, and the file goes on) is refused the same way:
  // telling them would take reading it all.
  MenuLineSplitter(LineSink sink, long line_limit, std::size_t text_limit = kNoLimit,
                   std::size_t read_limit = kNoLimit);

  // Splits the next bytes of the file. False once the reading has ended (a
  // Ctrl-Z, the line limit, or a refusal): the caller stops feeding.
  bool Feed(std::string_view bytes);

  // The end of the file ends the last line.
  void Finish();

  bool too_much_text() const { return phase_ == Phase::kRefused; }

  // The reading used; kLineFeed until a CR has been seen.
  LineEnds line_ends() const { return line_ends_; }

  // Whether the file began with a UTF-8 byte-order mark.
  bool byte_order_mark() const { return byte_order_mark_; }

 private:
  enum class Phase {
    // No CR yet: the bytes wait, since only the end of the file (or a
    // Ctrl-Z) without one makes the file a Unix file. Before any CR a DOS
    // reading would hold all of them as one line anyway, so this costs no
    // more.
    kUndecided,
    kDos,
    // More than the text limit came without a CR: a DOS reading would hold
    // them all in line 1, too much. They are read as a Unix file, and a CR
    // refuses the file.
    kUnix,
    // The Unix reading has all its lines; the rest of the file is searched
    // for a CR (refused) up to its end, a Ctrl-Z or the read limit.
    kSeekingCr,
    kEnded,
    kRefused,
  };

  bool Wanted() const { return phase_ != Phase::kEnded && phase_ != Phase::kRefused; }
  bool TakeMarkByte(char byte);
  void Take(char byte);
  void Decide(Phase reading);
  bool CountText();
  void SplitDos(char byte);
  void SplitUnix(char byte);
  bool StartLine();
  void EndLine();

  LineSink sink_;
  long line_limit_;
  std::size_t text_limit_;
  std::size_t read_limit_;
  Phase phase_ = Phase::kUndecided;
  LineEnds line_ends_ = LineEnds::kLineFeed;
  std::size_t fed_ = 0;
  std::size_t mark_bytes_ = 0;  // bytes of a byte-order mark matched so far
  bool byte_order_mark_ = false;
  std::string undecided_;
  long lines_ = 0;
  std::size_t text_bytes_ = 0;
  std::string line_;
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
