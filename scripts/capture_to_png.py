#!/usr/bin/env python3
"""Turns a colour capture of a terminal pane into a PNG picture.

The input is what `tmux capture-pane -p -e -N` prints: one line a row, UTF-8
text with SGR escape sequences (ESC [ ... m) for the colours. Each cell is
drawn in a monospace font on the usual VGA palette, so a capture of Kestrilon
looks like the PC text screen it paints.

    tmux capture-pane -p -e -N -t kestrilon > screen.ans
    python3 scripts/capture_to_png.py screen.ans docs/screen.png

docs/screen.png was made this way, from a scratch folder holding a copy of
examples/MENU.DAT, with the highlight blinking by the terminal's attribute
so that it is in the capture:

    tmux -L shot -f /dev/null new-session -d -x 80 -y 25 \
        -e LANG=C.UTF-8 -e TERM=tmux-256color \
        -e KESTRILON_SOUND=off -e KESTRILON_BLINK=terminal "kestrilon; sleep 30"
    sleep 2
    tmux -L shot capture-pane -p -e -N > screen.ans
    tmux -L shot kill-server

Needs Pillow (Debian: python3-pil) and a monospace TrueType font (Debian:
fonts-dejavu-core). The block elements and shades are drawn as exact shapes
rather than taken from the font, so that neighbouring cells join without
seams; everything else, box drawing included, comes from the font, whose cell
is its advance width by its full line height.

Blinking cells are drawn in their visible phase.
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

# The captured text is read into cells by the end-to-end tests' reader.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from screen_cells import Cell, decode  # noqa: E402

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# The sixteen PC colours as the VGA shows them.
VGA = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG = 7
DEFAULT_BG = 0


def xterm_256(index):
    """The RGB value of colour `index` (16 to 255) of the 256-colour palette."""
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[index // 36], steps[(index // 6) % 6], steps[index % 6])
    level = 8 + 10 * (index - 232)
    return (level, level, level)


def rgb(colour, default):
    """The RGB value of a cell's colour as the reader gives it."""
    if colour is None:
        colour = default
    if isinstance(colour, tuple):
        return colour
    return VGA[colour] if colour < 16 else xterm_256(colour - 100)


def colours(cell):
    """(foreground RGB, background RGB) of a cell as it is drawn."""
    fg = cell.fg if cell.fg is not None else DEFAULT_FG
    # Eight-colour terminals show the bright foregrounds as bold.
    if cell.bold and isinstance(fg, int) and fg < 8:
        fg += 8
    fg, bg = rgb(fg, DEFAULT_FG), rgb(cell.bg, DEFAULT_BG)
    if cell.reverse:
        fg, bg = bg, fg
    if cell.hidden:
        fg = bg
    return fg, bg


def parse_capture(text, cols, rows):
    """A rows x cols grid of (character, fg, bg) from the captured text; a
    short row is filled with blanks in the colours its last cell had."""
    grid = []
    last = Cell()
    for cells in decode(text)[:rows]:
        row = [(cell.ch,) + colours(cell) for cell in cells[:cols]]
        if cells:
            last = cells[-1]
        blank = Cell(" ", last.fg, last.bg, reverse=last.reverse)
        row += [(" ",) + colours(blank)] * (cols - len(row))
        grid.append(row)
    grid += [[(" ",) + colours(Cell())] * cols for _ in range(rows - len(grid))]
    return grid


# Shades: whether pixel (x, y) of the picture takes the foreground, in
# patterns that run on across cells.
def shade_on(ch, x, y):
    if ch == "\u2591":  # light shade, a quarter
        return y % 2 == 0 and x % 2 == (y // 2) % 2
    if ch == "\u2592":  # medium shade, a half
        return (x + y) % 2 == 0
    if ch == "\u2593":  # dark shade, three quarters
        return not shade_on("\u2591", x, y)
    return False


def draw_block(draw, ch, x0, y0, w, h, fg):
    """Draws the block elements as rectangles; False for any other character."""
    half_w, half_h = w // 2, h // 2
    boxes = {
        "\u2588": (0, 0, w, h),            # full block
        "\u2580": (0, 0, w, half_h),       # upper half
        "\u2584": (0, half_h, w, h),       # lower half
        "\u258c": (0, 0, half_w, h),       # left half
        "\u2590": (half_w, 0, w, h),       # right half
    }
    if ch in boxes:
        left, top, right, bottom = boxes[ch]
        draw.rectangle([x0 + left, y0 + top, x0 + right - 1, y0 + bottom - 1], fill=fg)
        return True
    if ch in "\u2591\u2592\u2593":
        for y in range(h):
            for x in range(w):
                if shade_on(ch, x0 + x, y0 + y):
                    draw.point((x0 + x, y0 + y), fill=fg)
        return True
    return False


def render(grid, font_path, size, border):
    font = ImageFont.truetype(font_path, size)
    ascent, descent = font.getmetrics()
    cell_w = round(font.getlength("M"))
    cell_h = ascent + descent
    rows, cols = len(grid), len(grid[0])
    image = Image.new("RGB", (cols * cell_w + 2 * border, rows * cell_h + 2 * border), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    for r, row in enumerate(grid):
        for c, (ch, fg, bg) in enumerate(row):
            x0, y0 = border + c * cell_w, border + r * cell_h
            draw.rectangle([x0, y0, x0 + cell_w - 1, y0 + cell_h - 1], fill=bg)
            if ch == " " or fg == bg:
                continue
            if not draw_block(draw, ch, x0, y0, cell_w, cell_h, fg):
                draw.text((x0, y0), ch, font=font, fill=fg)
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("capture", help="the output of tmux capture-pane -p -e -N ('-' for standard input)")
    parser.add_argument("png", help="the picture to write")
    parser.add_argument("--cols", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--font", default=DEFAULT_FONT, help="a monospace TrueType font (default: DejaVu Sans Mono)")
    parser.add_argument("--size", type=int, default=20, help="font size in pixels (default 20)")
    parser.add_argument("--border", type=int, default=0, help="black margin in pixels around the screen")
    args = parser.parse_args()

    if args.capture == "-":
        text = sys.stdin.buffer.read().decode("utf-8", errors="replace")
    else:
        with open(args.capture, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
    grid = parse_capture(text, args.cols, args.rows)
    render(grid, args.font, args.size, args.border).save(args.png, optimize=True)


if __name__ == "__main__":
    main()
