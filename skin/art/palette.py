"""The skin's colours and fonts: the one place a designer edits.

Colours are (R, G, B) tuples. The layouts repeat some of them as #AARRGGBB
text (text colours, the prompt title bar and frame); a test checks that every
such colour in a layout is one of these, so a colour changed here and
forgotten there is caught.
"""

# Brand accent and its interaction states.
ACCENT = (0x16, 0x75, 0xFE)
ACCENT_HOT = (0x3A, 0x8B, 0xFF)
ACCENT_PUSHED = (0x0F, 0x5E, 0xD6)
ACCENT_DISABLED = (0xA6, 0xC9, 0xFF)    # a filled button that cannot be pressed now
ACCENT_LIGHT = (0x6C, 0xA8, 0xFF)       # gradient start of filled surfaces
ACCENT_TINT = (0xEA, 0xF2, 0xFF)        # light fills: secondary buttons, halos
ACCENT_TINT_HOT = (0xDC, 0xEA, 0xFF)
ACCENT_TINT_PUSHED = (0xC9, 0xDE, 0xFF)

# Neutrals.
WHITE = (0xFF, 0xFF, 0xFF)
INK = (0x28, 0x2A, 0x43)                # headings, the product name
TEXT = (0x33, 0x33, 0x33)               # body text
MUTED = (0x7A, 0x84, 0x99)              # secondary text and glyphs
MUTED_HOT = (0x4A, 0x55, 0x6B)
LINE = (0xD5, 0xDC, 0xE6)               # frames and separators
LINE_SOFT = (0xE6, 0xEC, 0xF4)          # progress track, faint rules
HOVER_FILL = (0xEB, 0xEF, 0xF5)         # hot background of title-bar glyph buttons
PUSHED_FILL = (0xDD, 0xE3, 0xEC)
DANGER = (0xF0, 0x4E, 0x4E)             # hot close button
DANGER_PUSHED = (0xD6, 0x3B, 0x3B)
WARN = (0xFF, 0x9F, 0x1C)               # the "already installed" icon
PROMPT_TITLE_BAR = (0xF5, 0xFA, 0xFE)

# Page backgrounds: a soft wash of the accent that fades into white.
BG_TOP = (0xEE, 0xF5, 0xFF)
BG_BOTTOM = (0xFF, 0xFF, 0xFF)
BG_SHAPE = ACCENT                       # drawn at a few percent alpha
WINDOW_EDGE = (0xD2, 0xDE, 0xEE)        # one-pixel edge so the window reads on white desktops

# Fonts. The layouts ask for "微软雅黑"; the images use the installed CJK font
# so that Chinese text in them renders on any build machine.
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_INDEX = 0

PRODUCT_NAME = "Zorvix视频转换器"

def argb(colour, alpha=0xFF):
    """The layouts' #AARRGGBB spelling of a colour."""
    r, g, b = colour[:3]
    return "#%02X%02X%02X%02X" % (alpha, r, g, b)
