// The backdrop text. The screen is laid down as runs of cells in reading
// order, row 1 column 1 to row 24 column 80; the runs are then turned into
// characters with a colour sequence wherever the colour changes, and the
// characters are cut into the 36 framed pieces.
#include "screen/backdrop.h"
#include "platform/pc.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrilon {
namespace {

constexpr char kEsc = '\033';
constexpr int kCols = 80;
constexpr int kPaintedRows = 24;
constexpr int kPieces = 36;
// Pieces 0 to 29 paint rows 1 to 20, pieces 30 to 35 rows 21 to 24.
constexpr int kUpperPieces = 30;
constexpr int kUpperRows = 20;

using namespace glyph;

constexpr Colour kFrame{0, 4};
constexpr Colour kFill{15, 0};
constexpr Colour kShadow{7, 0};
constexpr Colour kFade{4, 0};
constexpr Colour kBarText{14, 0};
constexpr Colour kRaisedFace{15, 7};  // a face lit from the top left
constexpr Colour kFaceShade{8, 7};    // its lower and right edges
constexpr Colour kFaceText{0, 7};
constexpr Colour kTabText{4, 7};
constexpr Colour kTabEdge{8, 1};
constexpr Colour kHintLight{11, 0};
constexpr Colour kHintFace{11, 3};
constexpr Colour kHintShade{8, 3};
constexpr Colour kHintText{15, 3};
constexpr Colour kKeyTopLight{15, 0};
constexpr Colour kKeyLabel{16, 7};  // blinking black on grey

std::string Glyphs(std::initializer_list<unsigned char> codes) {
  std::string text;
  for (const unsigned char code : codes) text += static_cast<char>(code);
  return text;
}

const std::string kFadeIn = Glyphs({kDarkShade, kDarkShade, kMediumShade, kMediumShade, kLightShade, kLightShade, ' '});
const std::string kFadeOut = Glyphs({kLightShade, kLightShade, kMediumShade, kMediumShade, kDarkShade, kDarkShade});

constexpr std::string_view kTitle = "K e s t r i l o n   Ver 3.00 ";
constexpr std::string_view kCredits = " Kestrilon 3.00 - a menu launcher for terminals";
constexpr std::string_view kMakerLines[3] = {"  Kestrilon  ", "  Ver 3.00   ", "menu launcher"};
constexpr std::string_view kHintLines[3] = {
    "Use Arrow Keys or Alpha-   ",
    "Quik-Search to Select.     ",
    "Then <ENTER>.  (F1) Help   ",
};
static_assert(kTitle.size() == 29);
static_assert(kCredits.size() == 47);
static_assert(kMakerLines[0].size() == 13 && kMakerLines[1].size() == 13 && kMakerLines[2].size() == 13);
static_assert(kHintLines[0].size() == 27 && kHintLines[1].size() == 27 && kHintLines[2].size() == 27);

// One painted cell: the bytes that paint it (one character, or for the
// cell that is written twice a blank, a step back and the final character)
// and its colour.
struct PaintedCell {
  std::string bytes;
  Colour colour;
};

class Layout {
 public:
  void Run(int count, unsigned char ch, Colour colour) {
    for (int i = 0; i < count; ++i) cells_.push_back({std::string(1, static_cast<char>(ch)), colour});
  }
  void Text(std::string_view text, Colour colour) {
    for (const char ch : text) cells_.push_back({std::string(1, ch), colour});
  }
  // A blank, then ESC[D, then the character: the cell is written twice.
  void Overstrike(unsigned char ch, Colour colour) {
    cells_.push_back({std::string(" ") + kEsc + "[D" + static_cast<char>(ch), colour});
  }
  void Fill(int count) { Run(count, kDarkShade, kFill); }
  void Shadow(int count) { Run(count, kDarkShade, kShadow); }
  void Side() { Run(1, kVertical, kFrame); }

  const std::vector<PaintedCell>& cells() const { return cells_; }

 private:
  std::vector<PaintedCell> cells_;
};

// Row 1: the title bar.
void TitleBar(Layout& l) {
  l.Run(1, kDownRight, kFrame);
  l.Run(18, kHorizontal, kFrame);
  l.Text(kFadeIn, kFade);
  l.Text(kTitle, kBarText);
  l.Text(kFadeOut, kFade);
  l.Run(18, kHorizontal, kFrame);
  l.Run(1, kDownLeft, kFrame);
}

// Rows 2 to 4, columns 2 to 79: the five tabs, 16 columns apart, each with a
// raised face, a lower edge and a shadow one column right and one row down.
// Tab 5 ends at column 79, so it has no shadow column of its own.
void Tabs(Layout& l, int row) {
  for (int tab = 1; tab <= 5; ++tab) {
    const bool last = tab == 5;
    switch (row) {
      case 2:
        l.Run(1, kFullBlock, kRaisedFace);
        l.Run(3, ' ', kRaisedFace);
        l.Text("Menu " + std::string(1, static_cast<char>('0' + tab)) + "   ", kTabText);
        l.Run(1, kFullBlock, kTabEdge);
        if (!last) l.Run(2, kFullBlock, kFrame);
        break;
      case 3:
        l.Run(1, kUpperHalfBlock, kRaisedFace);
        l.Run(12, kLowerHalfBlock, kFaceShade);
        l.Run(1, kFullBlock, kTabEdge);
        if (!last) {
          l.Shadow(1);
          l.Fill(1);
        }
        break;
      default:
        l.Fill(2);
        l.Shadow(last ? 12 : 13);
        if (!last) l.Fill(1);
        break;
    }
  }
}

// Row 17, columns 2 to 79: the top edges of the maker panel, the hint panel
// and the Enter key.
void PanelTops(Layout& l) {
  l.Fill(4);
  l.Run(1, kFullBlock, kRaisedFace);
  l.Run(13, kUpperHalfBlock, kRaisedFace);
  l.Run(1, kLowerHalfBlock, kFaceShade);
  l.Fill(4);
  l.Run(1, kFullBlock, kHintLight);
  l.Run(30, kUpperHalfBlock, kHintFace);
  l.Run(1, kLowerHalfBlock, kHintShade);
  l.Fill(7);
  l.Run(1, kFullBlock, kKeyTopLight);
  l.Run(8, kUpperHalfBlock, kRaisedFace);
  l.Run(1, kLowerHalfBlock, kFaceShade);
  l.Fill(6);
}

// Rows 18 to 20, columns 2 to 79: the panel faces. The Enter key is an
// upside-down L: on row 18 only its upper part (columns 64 to 73) shows,
// from row 19 on it widens to column 61, and a return arrow runs down its
// face from column 71.
void PanelFaces(Layout& l, int line) {
  l.Fill(4);
  l.Run(1, kFullBlock, kRaisedFace);
  l.Text(kMakerLines[line], kFaceText);
  l.Run(1, kFullBlock, kFaceShade);
  l.Shadow(2);
  l.Fill(2);
  l.Run(1, kFullBlock, kHintLight);
  l.Run(3, ' ', kHintFace);
  l.Text(kHintLines[line], kHintText);
  l.Run(1, kFullBlock, kHintShade);
  l.Shadow(2);
  switch (line) {
    case 0:
      l.Fill(5);
      l.Run(1, kFullBlock, kKeyTopLight);
      l.Run(6, ' ', kRaisedFace);
      l.Run(2, kFullBlock, kShadow);
      break;
    case 1:
      l.Fill(2);
      l.Run(1, kFullBlock, kRaisedFace);
      l.Run(3, kUpperHalfBlock, kRaisedFace);
      l.Run(6, ' ', kRaisedFace);
      l.Run(1, kDoubleVertical, kFaceText);
      l.Run(1, kFullBlock, kShadow);
      break;
    default:
      l.Fill(2);
      l.Run(1, kFullBlock, kRaisedFace);
      l.Run(2, ' ', kRaisedFace);
      l.Text("ENTER", kKeyLabel);
      l.Run(1, kFullBlock, kShadow);
      l.Overstrike(kLeftPointer, kFaceText);
      l.Run(1, kDoubleUpLeft, kFaceText);
      l.Run(1, kFullBlock, kShadow);
      break;
  }
  l.Run(1, kFullBlock, kFaceShade);
  l.Shadow(2);
  l.Fill(4);
}

// Row 21, columns 2 to 79: the lower edges of the panels.
void PanelBottoms(Layout& l) {
  l.Fill(4);
  l.Run(1, kUpperHalfBlock, kRaisedFace);
  l.Run(13, kLowerHalfBlock, kFaceShade);
  l.Run(1, kFullBlock, kFaceShade);
  l.Shadow(2);
  l.Fill(2);
  l.Run(1, kUpperHalfBlock, kHintFace);
  l.Run(30, kLowerHalfBlock, kHintShade);
  l.Run(1, kFullBlock, kHintShade);
  l.Shadow(2);
  l.Fill(2);
  l.Run(1, kUpperHalfBlock, kRaisedFace);
  l.Run(11, kLowerHalfBlock, kFaceShade);
  l.Run(1, kFullBlock, kFaceShade);
  l.Shadow(2);
  l.Fill(4);
}

// Row 22, columns 2 to 79: the shadows below the panels.
void PanelShadows(Layout& l) {
  l.Fill(7);
  l.Shadow(14);
  l.Fill(5);
  l.Shadow(31);
  l.Fill(5);
  l.Shadow(12);
  l.Fill(4);
}

// Row 24: the credits bar.
void CreditsBar(Layout& l) {
  l.Run(1, kUpRight, kFrame);
  l.Run(9, kHorizontal, kFrame);
  l.Text(kFadeIn, kFade);
  l.Text(kCredits, kBarText);
  l.Text(kFadeOut, kFade);
  l.Run(9, kHorizontal, kFrame);
  l.Run(1, kUpLeft, kFrame);
}

Layout PaintScreen() {
  Layout l;
  TitleBar(l);
  for (int row = 2; row <= 23; ++row) {
    l.Side();
    if (row <= 4) {
      Tabs(l, row);
    } else if (row == 17) {
      PanelTops(l);
    } else if (row >= 18 && row <= 20) {
      PanelFaces(l, row - 18);
    } else if (row == 21) {
      PanelBottoms(l);
    } else if (row == 22) {
      PanelShadows(l);
    } else {
      l.Fill(78);
    }
    l.Side();
  }
  CreditsBar(l);
  return l;
}

// ---- Colour sequences -------------------------------------------------------

// What the console's colour state is: a base foreground 0-7 with the bright
// and blink flags, which only a reset clears, and a background.
struct Rendition {
  int base_fg = 7;
  bool bright = false;
  bool blink = false;
  int bg = 0;
};

std::vector<int> ParametersFrom(const Rendition& from, const Rendition& to) {
  std::vector<int> parameters;
  if (to.bright && !from.bright) parameters.push_back(1);
  if (to.blink && !from.blink) parameters.push_back(5);
  if (to.base_fg != from.base_fg) parameters.push_back(30 + AnsiFromPc(to.base_fg));
  if (to.bg != from.bg) parameters.push_back(40 + AnsiFromPc(to.bg));
  return parameters;
}

std::string Sequence(const std::vector<int>& parameters) {
  std::string text(1, kEsc);
  text += '[';
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) text += ';';
    text += std::to_string(parameters[i]);
  }
  return text + 'm';
}

// The shortest colour sequence that takes the console from `current` (not
// known before the first cell) to `to`; empty when nothing changes. Leaving
// bright or blink needs a reset first; a reset is also used when it is
// shorter than naming every difference.
std::string ColourChange(const std::optional<Rendition>& current, const Rendition& to) {
  std::vector<int> after_reset{0};
  for (const int p : ParametersFrom(Rendition{}, to)) after_reset.push_back(p);
  std::string best = Sequence(after_reset);
  if (current && !(current->bright && !to.bright) && !(current->blink && !to.blink)) {
    const std::vector<int> direct = ParametersFrom(*current, to);
    if (direct.empty()) return {};
    const std::string candidate = Sequence(direct);
    if (candidate.size() <= best.size()) best = candidate;
  }
  return best;
}

std::string CursorPosition(int row) { return std::string(1, kEsc) + "[" + std::to_string(row) + ";0H"; }
std::string Control(std::string_view body) { return std::string(1, kEsc) + "[" + std::string(body); }

// Cuts the cells [begin, end) into `count` pieces of about the same number
// of bytes. No cut falls right after column 80, so that only the cuts at
// the ends of the ranges rely on the immediate wrap.
std::vector<std::string> Cut(const std::vector<std::string>& cells, std::size_t begin, std::size_t end, int count) {
  std::size_t total = 0;
  for (std::size_t i = begin; i < end; ++i) total += cells[i].size();
  std::vector<std::string> pieces(1);
  std::size_t done = 0;
  for (std::size_t i = begin; i < end; ++i) {
    pieces.back() += cells[i];
    done += cells[i].size();
    const auto made = pieces.size();
    const bool row_end = (i + 1) % kCols == 0;
    if (made < static_cast<std::size_t>(count) && !row_end && done * count >= total * made) pieces.emplace_back();
  }
  pieces.resize(count);
  return pieces;
}

}  // namespace

void BuildBackdrop(std::string& text) {
  const Layout layout = PaintScreen();

  // Each cell's bytes, led by a colour sequence where the colour changes.
  std::vector<std::string> cells;
  std::optional<Rendition> current;
  for (const PaintedCell& cell : layout.cells()) {
    const int fg = cell.colour.steady_fg();
    const Rendition wanted{fg % 8, fg >= 8, cell.colour.blinking(), cell.colour.bg};
    cells.push_back(ColourChange(current, wanted) + cell.bytes);
    current = wanted;
  }

  std::vector<std::string> contents = Cut(cells, 0, kUpperRows * kCols, kUpperPieces);
  for (std::string& piece : Cut(cells, kUpperRows * kCols, kPaintedRows * kCols, kPieces - kUpperPieces))
    contents.push_back(std::move(piece));

  for (int k = 0; k < kPieces; ++k) {
    text += CursorPosition(k);
    text += k == 0 ? Control("40m") + Control("2J") : Control("u");
    text += contents[k];
    text += k == kPieces - 1 ? Control("0m") + Control("255D") : Control("s");
  }
}

}  // namespace kestrilon
