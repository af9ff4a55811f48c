#!/usr/bin/python3
"""Draws the program's pictures and its busy animation into resources/new/image/.

Run by hand after changing a picture, and commit the output: the build only
compiles the files, it does not run this script. Needs Debian's python3-pil
and fonts-dejavu-core (hence the system interpreter in the first line).

Every picture is drawn at four times its size and scaled down, which gives
smooth edges; PNGs keep their transparency.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "new", "image")
SS = 4  # supersampling factor

BLUE = (94, 154, 234, 255)
DARK_BLUE = (36, 72, 128, 255)
GREY_BLUE = (112, 131, 156, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(px):
    try:
        return ImageFont.truetype(FONT_BOLD, px)
    except OSError:
        return ImageFont.load_default()


class Canvas:
    """A transparent picture of w x h pixels whose drawing coordinates are in
    final pixels; the drawing itself happens at SS times the size."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), CLEAR)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def s(v):
        return int(round(v * SS))

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1), self.s(y1)]

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=self.s(width))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0, radius=0):
        if radius:
            self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self.s(radius), fill=fill,
                                     outline=outline, width=self.s(width))
        else:
            self.d.rectangle(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=self.s(width))

    def line(self, points, fill, width):
        pts = [(self.s(x), self.s(y)) for x, y in points]
        self.d.line(pts, fill=fill, width=self.s(width), joint="curve")
        r = self.s(width) / 2  # round caps
        for x, y in (pts[0], pts[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def polygon(self, points, fill):
        self.d.polygon([(self.s(x), self.s(y)) for x, y in points], fill=fill)

    def arc(self, x0, y0, x1, y1, start, end, fill, width):
        self.d.arc(self.box(x0, y0, x1, y1), start, end, fill=fill, width=self.s(width))

    def text(self, cx, cy, txt, px, fill):
        f = font(self.s(px))
        self.d.text((self.s(cx), self.s(cy)), txt, font=f, fill=fill, anchor="mm")

    def save(self, name):
        out = self.img.resize((self.w, self.h), Image.LANCZOS)
        out.save(os.path.join(OUT, name), optimize=True)


# ---------------------------------------------------------------------------
# Progress bar

def track():
    c = Canvas(354, 34)
    c.rect(0, 0, 353, 33, fill=DARK_BLUE, radius=17)
    c.save("1.png")


def fill():
    c = Canvas(354, 34)
    stripes = Image.new("RGBA", c.img.size, (64, 140, 240, 255))
    sd = ImageDraw.Draw(stripes)
    step = c.s(24)
    for x in range(-c.img.size[1], c.img.size[0] + step, step):
        sd.polygon([(x, c.img.size[1]), (x + step // 2, c.img.size[1]),
                    (x + step // 2 + c.img.size[1], 0), (x + c.img.size[1], 0)],
                   fill=(214, 234, 255, 255))
    mask = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, c.img.size[0] - 1, c.img.size[1] - 1],
                                           radius=c.s(17), fill=255)
    c.img.paste(stripes, (0, 0), mask)
    c.save("2.png")


# ---------------------------------------------------------------------------
# Circled signs

def circled(size, colour, sign, name, sign_colour=None, ring=False):
    """A disc (or ring) of the given colour with a sign in it: plus, cross,
    minus, tick or question."""
    c = Canvas(size, size)
    m = size * 0.04
    inner = sign_colour or WHITE
    if ring:
        c.ellipse(m, m, size - m, size - m, outline=colour, width=size * 0.08)
        inner = colour
    else:
        c.ellipse(m, m, size - m, size - m, fill=colour)
    lo, hi, mid = size * 0.3, size * 0.7, size / 2
    w = size * 0.1
    if sign == "plus":
        c.line([(lo, mid), (hi, mid)], inner, w)
        c.line([(mid, lo), (mid, hi)], inner, w)
    elif sign == "cross":
        c.line([(lo + w / 3, lo + w / 3), (hi - w / 3, hi - w / 3)], inner, w)
        c.line([(hi - w / 3, lo + w / 3), (lo + w / 3, hi - w / 3)], inner, w)
    elif sign == "minus":
        c.line([(lo, mid), (hi, mid)], inner, w)
    elif sign == "tick":
        c.line([(size * 0.28, size * 0.52), (size * 0.44, size * 0.68), (size * 0.74, size * 0.34)], inner, w)
    elif sign == "question":
        c.text(mid, mid + size * 0.02, "?", size * 0.6, inner)
    c.save(name)


# ---------------------------------------------------------------------------
# Menu and page icons

def wordmark(w, h, colour, name):
    c = Canvas(w, h)
    # A small mark: two chevrons, then the name.
    c.line([(h * 0.15, h * 0.25), (h * 0.45, h * 0.5), (h * 0.15, h * 0.75)], colour, h * 0.1)
    c.line([(h * 0.45, h * 0.25), (h * 0.75, h * 0.5), (h * 0.45, h * 0.75)], colour, h * 0.1)
    c.text(h * 0.85 + (w - h * 0.85) / 2, h / 2, "KORVENA", h * 0.42, colour)
    c.save(name)


def page_with_lines(name):
    c = Canvas(39, 41)
    c.rect(6, 3, 33, 38, outline=GREY_BLUE, width=2.5, radius=3)
    for y in (12, 19, 26):
        c.line([(12, y), (27, y)], GREY_BLUE, 2.5)
    c.line([(12, 32), (21, 32)], GREY_BLUE, 2.5)
    c.save(name)


def upload_arrow(name):
    c = Canvas(36, 41)
    c.polygon([(18, 4), (31, 18), (23, 18), (23, 29), (13, 29), (13, 18), (5, 18)], GREY_BLUE)
    c.line([(5, 36), (31, 36)], GREY_BLUE, 3)
    c.save(name)


def globe(colour, mark, name):
    c = Canvas(30, 30)
    c.ellipse(1, 1, 29, 29, outline=colour, width=1.6)
    c.ellipse(9, 1, 21, 29, outline=colour, width=1.2)
    c.line([(2.5, 10), (27.5, 10)], colour, 1.2)
    c.line([(2.5, 20), (27.5, 20)], colour, 1.2)
    c.line([(15, 1.5), (15, 28.5)], colour, 1.2)
    # The mark sits on a badge in the lower right corner.
    c.ellipse(14, 14, 30, 30, fill=colour)
    ink = (0, 0, 0, 0)
    if mark == "EN":
        c.text(22, 22.3, "EN", 7.5, ink)
    else:
        # The sign for "Chinese", drawn from strokes: a box and a stroke through it.
        c.rect(18, 19, 26, 25, outline=ink, width=1.3)
        c.line([(22, 16), (22, 28.5)], ink, 1.4)
    c.save(name)


def pale_bar(name):
    c = Canvas(206, 56)
    c.rect(1, 1, 205, 55, fill=(236, 241, 247, 255), outline=(214, 222, 232, 255), width=1, radius=6)
    c.save(name)


def usb_symbol(name):
    c = Canvas(257, 200)
    col = BLUE
    c.line([(40, 100), (210, 100)], col, 10)
    c.polygon([(236, 100), (206, 82), (206, 118)], col)
    c.ellipse(20, 80, 60, 120, fill=col)
    c.line([(90, 100), (120, 55), (160, 55)], col, 10)
    c.ellipse(156, 40, 186, 70, fill=col)
    c.line([(120, 100), (145, 145), (175, 145)], col, 10)
    c.rect(172, 130, 200, 160, fill=col)
    c.save(name)


def hexagon_antenna(name):
    c = Canvas(200, 200)
    pts = [(100 + 62 * math.cos(math.radians(a)), 118 + 62 * math.sin(math.radians(a)))
           for a in range(-90, 270, 60)]
    c.line(pts + [pts[0]], WHITE, 12)
    c.line([(100, 56), (100, 14)], WHITE, 10)
    c.ellipse(88, 4, 112, 28, fill=WHITE)
    c.arc(64, -6, 136, 66, 200, 340, WHITE, 8)
    c.ellipse(82, 100, 118, 136, fill=WHITE)
    c.save(name)


def branching_tree(name):
    c = Canvas(200, 200)
    c.line([(100, 30), (100, 100)], WHITE, 12)
    c.line([(40, 100), (160, 100)], WHITE, 12)
    for x in (40, 100, 160):
        c.line([(x, 100), (x, 140)], WHITE, 12)
        c.ellipse(x - 20, 140, x + 20, 180, fill=WHITE)
    c.ellipse(80, 14, 120, 54, fill=WHITE)
    c.save(name)


def command_key(name):
    c = Canvas(200, 200)
    w = 12
    # Each loop leaves open the quarter that faces the middle square.
    for cx, cy, a0, a1 in ((60, 60, 90, 360), (140, 60, 180, 450), (60, 140, 0, 270), (140, 140, 270, 540)):
        c.arc(cx - 28, cy - 28, cx + 28, cy + 28, a0, a1, WHITE, w)
    c.line([(60, 88), (140, 88)], WHITE, w)
    c.line([(60, 112), (140, 112)], WHITE, w)
    c.line([(88, 60), (88, 140)], WHITE, w)
    c.line([(112, 60), (112, 140)], WHITE, w)
    c.save(name)


def gear_points(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def gear(c, cx, cy, r, colour, hole_colour=CLEAR):
    c.polygon(gear_points(cx, cy, r, r * 0.78, 8), colour)
    c.ellipse(cx - r * 0.36, cy - r * 0.36, cx + r * 0.36, cy + r * 0.36, fill=hole_colour)


def clipboard_gear(name):
    c = Canvas(200, 200)
    c.rect(36, 28, 164, 186, outline=WHITE, width=12, radius=12)
    c.rect(72, 14, 128, 44, fill=WHITE, radius=8)
    gear(c, 100, 114, 44, WHITE)
    c.save(name)


def radio_waves(name):
    c = Canvas(200, 200)
    c.ellipse(86, 86, 114, 114, fill=WHITE)
    for r in (34, 58, 82):
        c.arc(100 - r, 100 - r, 100 + r, 100 + r, 135, 225, WHITE, 11)
        c.arc(100 - r, 100 - r, 100 + r, 100 + r, -45, 45, WHITE, 11)
    c.save(name)


def white_gear(name):
    c = Canvas(200, 200)
    gear(c, 100, 100, 88, WHITE)
    c.save(name)


def warning_triangle(name):
    c = Canvas(200, 200)
    orange = (245, 145, 30, 255)
    c.polygon([(100, 14), (190, 178), (10, 178)], orange)
    c.line([(100, 70), (100, 128)], WHITE, 18)
    c.ellipse(90, 144, 110, 164, fill=WHITE)
    c.save(name)


def white_cross(name):
    c = Canvas(24, 24)
    c.line([(6, 6), (18, 18)], WHITE, 2.4)
    c.line([(18, 6), (6, 18)], WHITE, 2.4)
    c.save(name)


def pencil_on_sheet(name):
    c = Canvas(29, 32)
    c.rect(2, 3, 21, 29, outline=DARK_BLUE, width=2, radius=2)
    c.line([(6, 10), (15, 10)], DARK_BLUE, 1.6)
    c.line([(6, 15), (13, 15)], DARK_BLUE, 1.6)
    c.line([(12, 25), (25, 9)], DARK_BLUE, 4)
    c.polygon([(10, 28.5), (10.5, 24), (13.5, 26.5)], DARK_BLUE)
    c.save(name)


def waste_bin(name):
    c = Canvas(29, 32)
    grey = (178, 184, 192, 255)
    c.line([(4, 7), (25, 7)], grey, 2.4)
    c.rect(11, 3, 18, 7, outline=grey, width=1.8, radius=1)
    c.polygon([(6, 9), (23, 9), (21, 29), (8, 29)], grey)
    for x in (11.5, 14.5, 17.5):
        c.line([(x, 13), (x, 25)], WHITE, 1.4)
    c.save(name)


# ---------------------------------------------------------------------------
# Busy animation

def waiting_gif(name):
    """Eight dots on a circle; the bright one moves round. Palette index 0 is
    transparent, the others are shades of the program's blue."""
    size, frames, dots = 32, 8, 8
    palette = [0, 0, 0]
    shades = []
    for i in range(dots):
        t = i / (dots - 1)
        shade = tuple(int(round(a + (b - a) * t)) for a, b in zip((205, 222, 245), (36, 92, 190)))
        shades.append(shade)
        palette.extend(shade)
    palette.extend([0, 0, 0] * (256 - len(palette) // 3))
    images = []
    for f in range(frames):
        img = Image.new("P", (size, size), 0)
        img.putpalette(palette)
        d = ImageDraw.Draw(img)
        for i in range(dots):
            a = 2 * math.pi * i / dots - math.pi / 2
            x, y = 16 + 11 * math.cos(a), 16 + 11 * math.sin(a)
            age = (f - i) % dots  # 0: the head of the trail
            r = 3.2 - age * 0.2
            d.ellipse([x - r, y - r, x + r, y + r], fill=1 + (dots - 1 - age))
        images.append(img)
    images[0].save(os.path.join(OUT, name), save_all=True, append_images=images[1:], duration=100,
                    loop=0, transparency=0, disposal=2, optimize=False)


def main():
    os.makedirs(OUT, exist_ok=True)
    track()
    fill()
    circled(26, BLUE, "plus", "11.png")
    circled(26, GREY_BLUE, "cross", "12.png")
    wordmark(139, 41, GREY_BLUE, "14.png")
    page_with_lines("16.png")
    upload_arrow("18.png")
    circled(200, GREY_BLUE, "cross", "19.png", ring=True)
    circled(200, WHITE, "cross", "20.png", ring=True)
    circled(30, GREY_BLUE, "minus", "21.png", ring=True)
    circled(30, WHITE, "minus", "22.png", ring=True)
    globe(GREY_BLUE, "zh", "23.png")
    globe(GREY_BLUE, "EN", "24.png")
    globe(WHITE, "zh", "25.png")
    globe(WHITE, "EN", "26.png")
    pale_bar("27.png")
    usb_symbol("SerialSetting.png")
    hexagon_antenna("application2.png")
    branching_tree("channel2.png")
    command_key("command2.png")
    clipboard_gear("general2.png")
    radio_waves("lorawan1.png")
    white_gear("lorawansettings.png")
    warning_triangle("attention.png")
    white_cross("close.png")
    pencil_on_sheet("edit.png")
    waste_bin("delete.png")
    circled(200, (0, 188, 212, 255), "question", "tip.png")
    circled(200, (46, 170, 80, 255), "tick", "success.png")
    circled(200, (220, 50, 47, 255), "cross", "failed.png")
    waiting_gif("waiting.gif")
    return 0


if __name__ == "__main__":
    sys.exit(main())
