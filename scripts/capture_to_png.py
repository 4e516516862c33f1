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
import sys

from PIL import Image, ImageDraw, ImageFont

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# The sixteen colours by ANSI index (the order SGR 30-37 and 90-97 name
# them), each given the VGA value of the PC colour it stands for: ANSI 1 red
# is PC 4, ANSI 3 yellow is PC 6 brown, ANSI 4 blue is PC 1, ANSI 6 cyan is
# PC 3, and the same for the bright half.
VGA_BY_ANSI = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG = 7
DEFAULT_BG = 0


def xterm_256(index):
    """The RGB value of colour `index` of the 256-colour palette."""
    if index < 16:
        return VGA_BY_ANSI[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[index // 36], steps[(index // 6) % 6], steps[index % 6])
    level = 8 + 10 * (index - 232)
    return (level, level, level)


class Pen:
    """The SGR state: colours (an ANSI index or an RGB tuple) and attributes."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = DEFAULT_FG
        self.bg = DEFAULT_BG
        self.bold = False
        self.reverse = False
        self.blink = False
        self.hidden = False

    def apply(self, params):
        codes = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code in (5, 6):
                self.blink = True
            elif code == 25:
                self.blink = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif code == 8:
                self.hidden = True
            elif code == 28:
                self.hidden = False
            elif 30 <= code <= 37:
                self.fg = code - 30
            elif 90 <= code <= 97:
                self.fg = code - 90 + 8
            elif 40 <= code <= 47:
                self.bg = code - 40
            elif 100 <= code <= 107:
                self.bg = code - 100 + 8
            elif code == 39:
                self.fg = DEFAULT_FG
            elif code == 49:
                self.bg = DEFAULT_BG
            elif code in (38, 48) and i + 1 < len(codes):
                colour = None
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = codes[i + 2] if codes[i + 2] < 16 else xterm_256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = tuple(codes[i + 2:i + 5])
                    i += 4
                if colour is not None:
                    if code == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
            i += 1

    def colours(self):
        """(foreground RGB, background RGB) of a cell drawn now."""
        fg, bg = self.fg, self.bg
        # Eight-colour terminals show the bright foregrounds as bold.
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8
        fg = VGA_BY_ANSI[fg] if isinstance(fg, int) else fg
        bg = VGA_BY_ANSI[bg] if isinstance(bg, int) else bg
        if self.reverse:
            fg, bg = bg, fg
        if self.hidden:
            fg = bg
        return fg, bg


def parse_capture(text, cols, rows):
    """A rows x cols grid of (character, fg, bg) from the captured text."""
    pen = Pen()
    blank = lambda: (" ",) + pen.colours()
    grid = []
    for line in text.split("\n")[:rows]:
        row = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                i += 1
                if i < len(line) and line[i] == "[":
                    end = i + 1
                    while end < len(line) and not ("\x40" <= line[end] <= "\x7e"):
                        end += 1
                    if end < len(line) and line[end] == "m":
                        pen.apply(line[i + 1:end])
                    i = end + 1
                elif i < len(line) and line[i] == "]":
                    # An operating system command (a hyperlink, a title):
                    # skipped up to its BEL or ST.
                    end = i + 1
                    while end < len(line) and line[end] != "\x07" and line[end:end + 2] != "\x1b\\":
                        end += 1
                    i = end + (2 if line[end:end + 2] == "\x1b\\" else 1)
                else:
                    i += 1
                continue
            if ch == "\r" or ord(ch) < 0x20:
                i += 1
                continue
            if len(row) < cols:
                row.append((ch,) + pen.colours())
            i += 1
        while len(row) < cols:
            row.append(blank())
        grid.append(row)
    while len(grid) < rows:
        grid.append([(" ", VGA_BY_ANSI[DEFAULT_FG], VGA_BY_ANSI[DEFAULT_BG])] * cols)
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
