#!/usr/bin/env python3
"""Screen cells for the end-to-end tests.

Decodes the output of `tmux capture-pane -p -e -N` into cells (character,
foreground, background, blink) in PC colour numbers, and builds the cells
that Kestrilon's screens must show: the backdrop with the button grid and
the highlight, worked out from a MENU.DAT, and the help screen.

    screen_cells.py diff CAPTURE (--menu MENU.DAT [--select N] | --help-screen)
                         [--origin ROW,COL] [--rows FIRST-LAST] [--software-blink]
        compares the 80 x 25 area of CAPTURE whose top-left cell is at ROW,COL
        (1,1 unless given) with the expected screen; prints the differences
        and exits 1 when there are any. --default-is-black: the terminal's
        default colours stand for grey on black (wine's console writes the
        console's colour 7 on 0 as a plain reset). --rows: only screen rows FIRST to
        LAST are in the capture (a short window), the first of them at ROW.
        --software-blink: blinking cells are drawn by the program, shown or
        hidden, never with the attribute.
    screen_cells.py cells CAPTURE ROW COL COUNT
        prints COUNT cells of row ROW from column COL, one per line.
    screen_cells.py blank-outside CAPTURE ROW,COL [--black]
        exits 1 unless every cell outside the 80 x 25 area at ROW,COL is a
        blank; with --black, a blank on black (not the terminal's default).
"""

import re
import sys
import unicodedata

ROWS, COLS = 25, 80

# Code page 437 as Unicode: the IBM glyphs for the control codes, ASCII,
# the house for 127, and the upper half as Python's cp437 codec has it.
_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437 = list(_LOW) + [chr(c) for c in range(32, 127)] + ["⌂"] + \
    [bytes([c]).decode("cp437") for c in range(128, 256)]

# PC colour number <-> ANSI colour index (the map is its own inverse).
_PC_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


class Cell:
    """One captured or expected cell. Colours are PC colour numbers (0 to 15),
    None for the terminal's default, 100 + n for colour n >= 16 of the
    256-colour palette, or an (r, g, b) tuple for a direct colour."""
    __slots__ = ("ch", "fg", "bg", "blink", "bold", "reverse", "hidden")

    def __init__(self, ch=" ", fg=None, bg=None, blink=False, bold=False, reverse=False, hidden=False):
        self.ch, self.fg, self.bg, self.blink, self.bold = ch, fg, bg, blink, bold
        self.reverse, self.hidden = reverse, hidden

    def key(self):
        return (self.ch, self.fg, self.bg, self.blink, self.bold, self.reverse, self.hidden)

    def __str__(self):
        colour = lambda c: "default" if c is None else str(c)
        extra = "".join(" " + name for name in ("blink", "bold", "reverse", "hidden") if getattr(self, name))
        return "%r %s/%s%s" % (self.ch, colour(self.fg), colour(self.bg), extra)


# ---------------------------------------------------------------- decoding

# This is the one reader of capture-pane output in the project: the
# end-to-end tests compare its cells, and scripts/capture_to_png.py draws them.
_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESC = re.compile(r"\x1b(\[[0-9;?]*[A-Za-ln-z@`]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Z]|.)")

_PLAIN = dict(fg=None, bg=None, blink=False, bold=False, reverse=False, hidden=False)
_FLAGS = {1: ("bold", True), 22: ("bold", False), 5: ("blink", True), 6: ("blink", True),
          25: ("blink", False), 7: ("reverse", True), 27: ("reverse", False),
          8: ("hidden", True), 28: ("hidden", False)}


def _indexed(n):
    """A colour of the 256-colour palette as the cells carry it."""
    return (_PC_ANSI[n % 8] + (8 if n >= 8 else 0)) if n < 16 else 100 + n


def _apply_sgr(state, params):
    codes = [int(p) if p else 0 for p in params.replace(":", ";").split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(_PLAIN)
        elif c in _FLAGS:
            name, value = _FLAGS[c]
            state[name] = value
        elif 30 <= c <= 37:
            state["fg"] = _PC_ANSI[c - 30]
        elif 90 <= c <= 97:
            state["fg"] = _PC_ANSI[c - 90] + 8
        elif c == 39:
            state["fg"] = None
        elif 40 <= c <= 47:
            state["bg"] = _PC_ANSI[c - 40]
        elif 100 <= c <= 107:
            state["bg"] = _PC_ANSI[c - 100] + 8
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = _indexed(codes[i + 2])
            i += 2
        elif c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            state["fg" if c == 38 else "bg"] = tuple(codes[i + 2:i + 5])
            i += 4
        i += 1


# The right half of a double-width character.
WIDE_TAIL = ""


def width(ch):
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


def decode(text):
    """Rows of cells from capture-pane -p -e output. The attributes carry
    over from one line to the next, as tmux writes them; other escape
    sequences and control characters take no cell."""
    state = dict(_PLAIN)
    rows = []
    for line in text.split("\n"):
        cells = []
        pos = 0
        while pos < len(line):
            m = _SGR.match(line, pos)
            if m:
                _apply_sgr(state, m.group(1))
                pos = m.end()
                continue
            m = _OTHER_ESC.match(line, pos)
            if m:
                pos = m.end()
                continue
            if ord(line[pos]) >= 0x20:
                cells.append(Cell(line[pos], **state))
                # tmux writes a wide character once: its right half is a
                # cell of its own here, as on the screen.
                if width(line[pos]) == 2:
                    cells.append(Cell(WIDE_TAIL, **state))
            pos += 1
        rows.append(cells)
    if rows and not rows[-1]:
        rows.pop()
    return rows


# diff --default-is-black: the default colours read as grey on black.
_DEFAULT_IS_BLACK = False


def cell_at(rows, row, col):
    """The cell at 1-based row, col; a default blank beyond what was captured."""
    cell = rows[row - 1][col - 1] if row - 1 < len(rows) and col - 1 < len(rows[row - 1]) else Cell()
    if _DEFAULT_IS_BLACK and (cell.fg is None or cell.bg is None):
        cell = Cell(cell.ch, 7 if cell.fg is None else cell.fg, 0 if cell.bg is None else cell.bg,
                    cell.blink, cell.bold, cell.reverse, cell.hidden)
    return cell


# ------------------------------------------------------- the expected screen

class Screen:
    def __init__(self, fg=7, bg=0):
        self.cells = [[Cell(" ", fg, bg) for _ in range(COLS)] for _ in range(ROWS)]

    def put(self, row, col, text, fg, bg, blink=False):
        for ch in text:
            self.cells[row - 1][col - 1] = Cell(ch, fg, bg, blink)
            col += 1
            if width(ch) == 2:
                self.cells[row - 1][col - 1] = Cell(WIDE_TAIL, fg, bg, blink)
                col += 1


# The wording of the two free texts of the backdrop (the credits line and
# the maker panel), as the program words them.
CREDITS = " Kestrilon 3.00 - a menu launcher for terminals"
MAKER = ["  Kestrilon  ", "  Ver 3.00   ", "menu launcher"]


def backdrop():
    s = Screen(7, 0)
    for r in range(2, 24):
        s.put(r, 2, "▓" * 78, 15, 0)
        s.put(r, 1, "│", 0, 4)
        s.put(r, 80, "│", 0, 4)
    # Title bar.
    s.put(1, 1, "┌" + "─" * 18, 0, 4)
    s.put(1, 20, "▓▓▒▒░░ ", 4, 0)
    s.put(1, 27, "K e s t r i l o n   Ver 3.00 ", 14, 0)
    s.put(1, 56, "░░▒▒▓▓", 4, 0)
    s.put(1, 62, "─" * 18 + "┐", 0, 4)
    # Credits bar.
    assert len(CREDITS) == 47
    s.put(24, 1, "└" + "─" * 9, 0, 4)
    s.put(24, 11, "▓▓▒▒░░ ", 4, 0)
    s.put(24, 18, CREDITS, 14, 0)
    s.put(24, 65, "░░▒▒▓▓", 4, 0)
    s.put(24, 71, "─" * 9 + "┘", 0, 4)
    # Tabs.
    for c in range(1, 6):
        L = 2 + 16 * (c - 1)
        s.put(2, L, "█   ", 15, 7)
        s.put(2, L + 4, "Menu %d   " % c, 4, 7)
        s.put(2, L + 13, "█", 8, 1)
        s.put(3, L, "▀", 15, 7)
        s.put(3, L + 1, "▄" * 12, 8, 7)
        s.put(3, L + 13, "█", 8, 1)
        if c < 5:
            s.put(2, L + 14, "██", 0, 4)
            s.put(3, L + 14, "▓", 7, 0)
            s.put(4, L + 2, "▓" * 13, 7, 0)
        else:
            s.put(4, L + 2, "▓" * 12, 7, 0)
    # Panels.
    s.put(17, 6, "█" + "▀" * 13, 15, 7)
    s.put(17, 20, "▄", 8, 7)
    s.put(17, 25, "█", 11, 0)
    s.put(17, 26, "▀" * 30, 11, 3)
    s.put(17, 56, "▄", 8, 3)
    s.put(17, 64, "█", 15, 0)
    s.put(17, 65, "▀" * 8, 15, 7)
    s.put(17, 73, "▄", 8, 7)
    hints = ["Use Arrow Keys or Alpha-   ", "Quik-Search to Select.     ", "Then <ENTER>.  (F1) Help   "]
    for k, r in enumerate(range(18, 21)):
        s.put(r, 6, "█", 15, 7)
        s.put(r, 7, MAKER[k], 0, 7)
        s.put(r, 20, "█", 8, 7)
        s.put(r, 25, "█", 11, 0)
        s.put(r, 26, "   ", 11, 3)
        s.put(r, 29, hints[k], 15, 3)
        s.put(r, 56, "█", 8, 3)
        s.put(r, 73, "█", 8, 7)
    for r in range(18, 22):
        s.put(r, 21, "▓▓", 7, 0)
        s.put(r, 57, "▓▓", 7, 0)
        s.put(r, 74, "▓▓", 7, 0)
    s.put(18, 64, "█", 15, 0)
    s.put(18, 65, "      ", 15, 7)
    s.put(18, 71, "██", 7, 0)
    s.put(19, 61, "█▀▀▀      ", 15, 7)
    s.put(19, 71, "║", 0, 7)
    s.put(19, 72, "█", 7, 0)
    s.put(20, 61, "█  ", 15, 7)
    s.put(20, 64, "ENTER", 0, 7, blink=True)
    s.put(20, 69, "█", 7, 0)
    s.put(20, 70, "◄╝", 0, 7)
    s.put(20, 72, "█", 7, 0)
    s.put(21, 6, "▀", 15, 7)
    s.put(21, 7, "▄" * 13, 8, 7)
    s.put(21, 20, "█", 8, 7)
    s.put(21, 25, "▀", 11, 3)
    s.put(21, 26, "▄" * 30, 8, 3)
    s.put(21, 56, "█", 8, 3)
    s.put(21, 61, "▀", 15, 7)
    s.put(21, 62, "▄" * 11, 8, 7)
    s.put(21, 73, "█", 8, 7)
    s.put(22, 9, "▓" * 14, 7, 0)
    s.put(22, 28, "▓" * 31, 7, 0)
    s.put(22, 64, "▓" * 12, 7, 0)
    return s


BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def menu_lines(data):
    """Entry lines of a MENU.DAT: Ctrl-Z ends the file, NULs vanish; with a
    CR anywhere a line ends at CR (with the LF right after it), without one
    at each LF (a final LF gives no empty entry); at most 60 entries. A
    UTF-8 byte-order mark at the start is no text."""
    data = data[len(BYTE_ORDER_MARK):] if data.startswith(BYTE_ORDER_MARK) else data
    data = data.split(b"\x1a")[0]
    if b"\r" not in data:
        lines = data.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        lines = [line.replace(b"\0", b"") for line in lines[:60]]
    else:
        data = data.replace(b"\0", b"")
        lines, pos = [], 0
        while pos < len(data) and len(lines) < 60:
            end = data.find(b"\r", pos)
            if end < 0:
                lines.append(data[pos:])
                break
            lines.append(data[pos:end])
            pos = end + 1
            if pos < len(data) and data[pos] == 10:
                pos += 1
    return lines


def menu_titles(data):
    """Entry titles of a MENU.DAT: field 1 of each line runs to the first
    comma after its first character."""
    titles = []
    for line in menu_lines(data):
        comma = line.find(b",", 1)
        titles.append(line[:comma] if comma >= 0 else line)
    return titles


def glyphs(raw):
    return "".join(CP437[b] for b in raw)


def is_utf8_text(lines):
    """A menu's text is UTF-8 when it decodes as UTF-8 and holds a character
    beyond ASCII; otherwise it is code page 437."""
    data = b"".join(lines)
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return any(b >= 0x80 for b in data)


def utf8_title(raw):
    """A UTF-8 title as its button shows it: the characters that fit 12
    cells, unprintable ones replaced, filled with blanks to 12 cells."""
    shown, cells = "", 0
    for ch in raw.decode("utf-8"):
        if unicodedata.category(ch) in ("Cc", "Cf", "Mn", "Me", "Zl", "Zp"):
            ch = "\ufffd"
        if cells + width(ch) > 12:
            break
        shown += ch
        cells += width(ch)
    return shown + " " * (12 - cells)


def title_position(i):
    return 3 + (i - 1) % 12, 3 + 16 * ((i - 1) // 12)


def menu_screen(titles, select=1, utf8=False):
    s = backdrop()
    shown = {}
    for i in range(1, 61):
        title = titles[i - 1] if i <= len(titles) else b""
        if not title:
            continue
        text = utf8_title(title) if utf8 else glyphs(title[:12]).ljust(12)
        shown[i] = text
        c = (i - 1) // 12
        L = 2 + 16 * c
        T = 2 + (i - 1) % 12 + 1
        R = T + 1
        E = L + 14 if L < 55 else L + 13
        s.put(T, L, "▌", 15, 7)
        s.put(T, L + 1, text, 0, 7)
        s.put(T, L + 13, "▐", 8, 7)
        s.put(R, L, "▀", 15, 7)
        s.put(R, L + 1, "▄" * 12, 8, 7)
        s.put(R, L + 13, "█", 8, 7)
        s.put(R + 1, L + 2, "▓" * (E - L - 1), 7, 0)
    if select in shown:
        row, col = title_position(select)
        s.put(row, col, shown[select], 14, 0, blink=True)
    return s


HELP = {
    3: "      -----------------------Kestrilon HELP File ----------------------",
    5: "      To make a selection, use the arrow keys to find the appropriate",
    6: "      application to run and then press <Enter>.. The selected application",
    7: "      will then begin.",
    9: "      An Alpha-Quik-Search can also be performed, in one of two ways.",
    11: "      The first is to type the first letter of the application. This will",
    12: "      cycle to each location that begins with that letter. <Enter> to run.",
    14: "      The second is to continue typing the Application name, and Kestrilon",
    15: "      will soon find it. Then press <Enter>, and the selected application",
    16: "      will be run.",
}


def help_screen():
    s = Screen(0, 2)
    for row, text in HELP.items():
        s.put(row, 1, text, 0, 2)
    return s


# -------------------------------------------------------------- comparison

def _block_as_blank(got, want):
    """A full block may be drawn as a blank on a background of its colour
    (the program does so wherever the terminal can show that background)."""
    return (want.ch == "\u2588" and not want.blink and got.ch == " " and got.bg == want.fg
            and not (got.blink or got.bold or got.reverse or got.hidden))


def compare(rows, expected, origin=(1, 1), software_blink=False, limit=12, shown=(1, ROWS)):
    """True when the cells equal the expected screen. With software_blink a
    blinking cell must show without the blink attribute, either its
    character or a blank (the blink's hidden phase); the phases seen are
    printed ("blink: shown", "blink: hidden" or "blink: mixed")."""
    diffs, phases = [], set()
    for r in range(shown[0], shown[1] + 1):
        for c in range(1, COLS + 1):
            got = cell_at(rows, origin[0] + r - shown[0], origin[1] + c - 1)
            want = expected.cells[r - 1][c - 1]
            if software_blink and want.blink:
                steady = Cell(want.ch, want.fg, want.bg)
                hidden = Cell(" ", want.fg, want.bg)
                if got.key() == steady.key() and want.ch != " ":
                    phases.add("shown")
                elif got.key() == hidden.key() and want.ch != " ":
                    phases.add("hidden")
                elif got.key() not in (steady.key(), hidden.key()):
                    diffs.append("row %d col %d: got %s, want %s or a blank" % (r, c, got, steady))
            elif got.key() != want.key() and not _block_as_blank(got, want):
                diffs.append("row %d col %d: got %s, want %s" % (r, c, got, want))
    for line in diffs[:limit]:
        print(line)
    if len(diffs) > limit:
        print("... %d cells differ in all" % len(diffs))
    if software_blink and not diffs:
        print("blink: " + (phases.pop() if len(phases) == 1 else "mixed"))
    return not diffs


def _origin(text):
    r, c = text.split(",")
    return int(r), int(c)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command, capture = argv[1], argv[2]
    with open(capture, encoding="utf-8", errors="replace") as f:
        rows = decode(f.read())
    args = argv[3:]
    if command == "diff":
        origin, select, expected, software, shown = (1, 1), 1, None, False, (1, ROWS)
        i = 0
        while i < len(args):
            if args[i] == "--menu":
                with open(args[i + 1], "rb") as f:
                    menu = f.read()
                i += 2
            elif args[i] == "--select":
                select = int(args[i + 1])
                i += 2
            elif args[i] == "--origin":
                origin = _origin(args[i + 1])
                i += 2
            elif args[i] == "--rows":
                first, last = args[i + 1].split("-")
                shown = (int(first), int(last))
                i += 2
            elif args[i] == "--software-blink":
                software = True
                i += 1
            elif args[i] == "--default-is-black":
                global _DEFAULT_IS_BLACK
                _DEFAULT_IS_BLACK = True
                i += 1
            elif args[i] == "--help-screen":
                expected = help_screen()
                i += 1
            else:
                print("unknown argument " + args[i], file=sys.stderr)
                return 2
        if expected is None:
            utf8 = menu.startswith(BYTE_ORDER_MARK) or is_utf8_text(menu_lines(menu))
            expected = menu_screen(menu_titles(menu), select, utf8)
        return 0 if compare(rows, expected, origin, software, shown=shown) else 1
    if command == "cells":
        row, col, count = int(args[0]), int(args[1]), int(args[2])
        for k in range(count):
            print(cell_at(rows, row, col + k))
        return 0
    if command == "blank-outside":
        r0, c0 = _origin(args[0])
        black = "--black" in args[1:]
        bad = [(r, c) for r, line in enumerate(rows, 1) for c, cell in enumerate(line, 1)
               if not (r0 <= r < r0 + ROWS and c0 <= c < c0 + COLS)
               and (cell.ch != " " or (black and cell.bg != 0))]
        for r, c in bad[:5]:
            print("row %d col %d outside the screen: %s" % (r, c, cell_at(rows, r, c)))
        return 1 if bad else 0
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
