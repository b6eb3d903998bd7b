"""Every image of the skin, by its archive path, with the code that draws it.

IMAGES maps an archive path ("res/mainWnd/bg1.png") to a function returning a
PIL RGBA image; APP_ICON draws the window icon, which lives outside the
archive. Sizes are the ones the layouts place the images at.
"""

import math

from PIL import Image

import palette as P
from canvas import Canvas, text_width


# -- the product mark ------------------------------------------------------------


def draw_mark(c, x, y, s, detail=True):
    """The product mark: an accent tile with a play sign inside a turning ring.

    `detail` adds the ring of conversion arrows, which only reads from about
    40 pixels up.
    """
    radius = max(3, round(s * 0.24))
    c.rounded_rect((x, y, x + s, y + s), radius, P.ACCENT_LIGHT, gradient_to=P.ACCENT_PUSHED)
    cx, cy = x + s / 2, y + s / 2
    if detail:
        r = s * 0.31
        w = max(1.5, s * 0.055)
        c.arc((cx, cy), r + w / 2, 200, 320, w, P.WHITE)
        c.arc((cx, cy), r + w / 2, 20, 140, w, P.WHITE)
        head = s * 0.085
        # Arrow heads at the clockwise ends of both arcs.
        for angle in (320, 140):
            a = math.radians(angle)
            px, py = cx + r * math.cos(a), cy + r * math.sin(a)
            tx, ty = -math.sin(a), math.cos(a)          # clockwise tangent
            nx, ny = math.cos(a), math.sin(a)
            c.polygon([(px + tx * head * 1.2, py + ty * head * 1.2),
                       (px - nx * head - tx * head * 0.3, py - ny * head - ty * head * 0.3),
                       (px + nx * head - tx * head * 0.3, py + ny * head - ty * head * 0.3)],
                      P.WHITE)
        t = s * 0.15
    else:
        t = s * 0.22
    # Play sign, nudged right so it looks centred.
    c.polygon([(cx - t * 0.75, cy - t), (cx - t * 0.75, cy + t), (cx + t * 1.0, cy)], P.WHITE)


def app_icon():
    c = Canvas(256, 256)
    draw_mark(c, 8, 8, 240)
    return c.image()


def logo_with_title():
    w, h = 341, 70
    mark = 56
    gap = 14
    size = 30
    name_w = text_width(P.PRODUCT_NAME, size) + 1     # the semibold outline adds half a pixel each side
    x0 = (w - (mark + gap + name_w)) // 2
    c = Canvas(w, h)
    draw_mark(c, x0, (h - mark) // 2, mark)
    c.text((x0 + mark + gap, h // 2), P.PRODUCT_NAME, size, P.INK, anchor="lm", semibold=True)
    return c.image()


def small_logo():
    c = Canvas(20, 20)
    draw_mark(c, 0, 0, 20, detail=False)
    return c.image()


# -- page backgrounds ------------------------------------------------------------------


def background(page):
    w, h = 600, 400
    c = Canvas(w, h)
    c.rounded_rect((0, 0, w, h), 0, P.BG_TOP, gradient_to=P.BG_BOTTOM)
    # Soft accent discs, different on each page so page changes are felt.
    discs = {
        1: [((548, -36), 170, 10), ((640, 150), 96, 8), ((-40, 430), 150, 7)],
        2: [((600, -60), 150, 8), ((-30, 420), 110, 6)],
        3: [((548, -36), 170, 10), ((-40, 430), 150, 7), ((40, 60), 24, 6)],
        4: [((548, -36), 170, 10), ((640, 150), 96, 8), ((-40, 430), 150, 7), ((90, 90), 18, 7)],
    }[page]
    for centre, radius, alpha in discs:
        c.circle(centre, radius, P.BG_SHAPE, alpha=alpha)
    # One-pixel edge: the window stays readable over a white desktop.
    c.rounded_frame((0, 0, w, h), 0, 1, P.WINDOW_EDGE)
    return c.image()


# -- buttons ---------------------------------------------------------------------------------

STATES = (1, 2, 3)                      # normal, hot, pushed; 4 is disabled


def primary_button(w, h, radius, state):
    fill = {1: P.ACCENT, 2: P.ACCENT_HOT, 3: P.ACCENT_PUSHED, 4: P.ACCENT_DISABLED}[state]
    c = Canvas(w, h)
    c.rounded_rect((0, 0, w, h), radius, fill)
    return c.image()


def secondary_button(w, h, radius, state):
    """White with a grey frame; hot turns the frame to the accent, pushed tints it."""
    c = Canvas(w, h)
    if state == 1:
        c.rounded_frame((0, 0, w, h), radius, 1, P.LINE, fill=P.WHITE)
    elif state == 2:
        c.rounded_frame((0, 0, w, h), radius, 1, P.ACCENT, fill=P.ACCENT_TINT)
    else:
        c.rounded_frame((0, 0, w, h), radius, 1, P.ACCENT_PUSHED, fill=P.ACCENT_TINT_PUSHED)
    return c.image()


def link_colour(state):
    return {1: P.MUTED, 2: P.ACCENT, 3: P.ACCENT_PUSHED}[state]


def chevron_button(w, h, state, pointing):
    """A text link's arrow; the caption itself is the button's text."""
    c = Canvas(w, h)
    colour = link_colour(state)
    cy = h / 2
    if pointing == "right":
        x = w - 4.5
        c.polyline([(x - 3.5, cy - 3.5), (x, cy), (x - 3.5, cy + 3.5)], 1.4, colour)
    else:
        x = 4.5
        c.polyline([(x + 3.5, cy - 3.5), (x, cy), (x + 3.5, cy + 3.5)], 1.4, colour)
    return c.image()


def edit_frame(state):
    w, h = 340, 36
    c = Canvas(w, h)
    frame = {1: P.LINE, 2: P.ACCENT_LIGHT, 3: P.ACCENT}[state]
    c.rounded_frame((0, 0, w, h), 4, 1, frame, fill=P.WHITE)
    return c.image()


def glyph_button(kind, state, danger_hover):
    """Title-bar buttons: a grey glyph; hover shows a soft tile (red for close)."""
    c = Canvas(24, 24)
    glyph = P.MUTED
    if state in (2, 3):
        if danger_hover:
            c.rounded_rect((0, 0, 24, 24), 4, P.DANGER if state == 2 else P.DANGER_PUSHED)
            glyph = P.WHITE
        else:
            c.rounded_rect((0, 0, 24, 24), 4, P.ACCENT, alpha=26 if state == 2 else 48)
            glyph = P.MUTED_HOT
    if kind == "close":
        c.polyline([(7.5, 7.5), (16.5, 16.5)], 1.5, glyph)
        c.polyline([(16.5, 7.5), (7.5, 16.5)], 1.5, glyph)
    else:
        c.rounded_rect((7, 11, 17, 13), 0, glyph)
    return c.image()


def checkbox(selected, hot):
    c = Canvas(16, 16)
    if selected:
        c.rounded_rect((0, 0, 16, 16), 3, P.ACCENT_HOT if hot else P.ACCENT)
        c.polyline([(4, 8.2), (6.8, 11), (12, 5.4)], 1.8, P.WHITE)
    else:
        c.rounded_frame((0, 0, 16, 16), 3, 1, P.ACCENT if hot else (0xB8, 0xC2, 0xD1), fill=P.WHITE)
    return c.image()


# -- progress --------------------------------------------------------------------------------


def progress_track():
    c = Canvas(400, 10)
    c.rounded_rect((0, 0, 400, 10), 5, P.LINE_SOFT)
    return c.image()


def progress_fill(finished):
    """The moving part; the layout nine-patches its round ends so they keep their shape."""
    w, h = 400, 10
    c = Canvas(w, h)
    c.rounded_rect((0, 0, w, h), 5, P.ACCENT if finished else P.ACCENT_LIGHT)
    if not finished:
        # A left-to-right sweep from the light accent into the accent.
        img = c.image()
        overlay = Image.new("RGBA", (w, h))
        for x in range(w):
            t = x / (w - 1)
            col = tuple(int(round(a + (b - a) * t)) for a, b in zip(P.ACCENT_LIGHT, P.ACCENT))
            for y in range(h):
                a = img.getpixel((x, y))[3]
                overlay.putpixel((x, y), col + (a,))
        return overlay
    return c.image()


def install_animation_frame():
    """The progress page's picture: a download arrow dropping into a tray."""
    s = 93
    c = Canvas(s, s)
    c.circle((46.5, 46.5), 46.5, P.ACCENT, alpha=22)
    c.circle((46.5, 46.5), 34, P.ACCENT_LIGHT, gradient_to=P.ACCENT_PUSHED)
    c.polyline([(46.5, 30), (46.5, 53)], 4, P.WHITE)
    c.polyline([(37.5, 45), (46.5, 54), (55.5, 45)], 4, P.WHITE)
    c.polyline([(34, 57), (34, 63), (59, 63), (59, 57)], 3.2, P.WHITE)
    return c.image()


def finished_mark():
    c = Canvas(43, 43)
    c.circle((21.5, 21.5), 21.5, P.ACCENT_LIGHT, gradient_to=P.ACCENT_PUSHED)
    c.polyline([(12.5, 22), (19, 28.5), (31, 15.5)], 3.6, P.WHITE)
    return c.image()


# -- prompt icons ------------------------------------------------------------------------------


def icon_question():
    c = Canvas(40, 40)
    c.circle((20, 20), 20, P.ACCENT)
    pts = []
    # The hook of the question mark: an arc from ten o'clock round to four.
    for i in range(0, 13):
        a = math.radians(200 + i * 14)
        pts.append((20 + 6 * math.cos(a), 16 + 6 * math.sin(a)))
    pts.append((20, 22.5))
    pts.append((20, 24.5))
    c.polyline(pts, 3.2, P.WHITE)
    c.circle((20, 30), 2.1, P.WHITE)
    return c.image()


def icon_warning():
    c = Canvas(40, 40)
    c.circle((20, 20), 20, P.WARN)
    c.polyline([(20, 10.5), (20, 23)], 3.4, P.WHITE)
    c.circle((20, 29.5), 2.2, P.WHITE)
    return c.image()


def icon_network():
    c = Canvas(40, 40)
    c.circle((20, 20), 20, P.ACCENT)
    centre = (20, 28)
    for r in (15, 9.5):
        c.arc(centre, r, 225, 315, 3.0, P.WHITE)
    c.circle((20, 27), 2.5, P.WHITE)
    # A warning badge: the connection is poor.
    c.circle((30.5, 29.5), 7, P.WHITE)
    c.circle((30.5, 29.5), 5.5, P.WARN)
    c.polyline([(30.5, 26.6), (30.5, 29.8)], 1.6, P.WHITE)
    c.circle((30.5, 32.4), 0.9, P.WHITE)
    return c.image()


# -- the catalogue ----------------------------------------------------------------------------

IMAGES = {}


def _add(path, fn):
    IMAGES[path] = fn


for _page in (1, 2, 3, 4):
    _add("res/mainWnd/bg%d.png" % _page, lambda p=_page: background(p))
_add("res/mainWnd/logoWithTitle.png", logo_with_title)
_add("res/mainWnd/ilogo.png", small_logo)
for _s in STATES:
    _add("res/mainWnd/installBtn%d.png" % _s, lambda s=_s: primary_button(200, 48, 24, s))
    _add("res/mainWnd/experienceBtn%d.png" % _s, lambda s=_s: primary_button(200, 48, 24, s))
    _add("res/mainWnd/customeBtn%d.png" % _s, lambda s=_s: chevron_button(88, 18, s, "right"))
    _add("res/mainWnd/backBtn%d.png" % _s, lambda s=_s: chevron_button(46, 18, s, "left"))
    _add("res/mainWnd/editBtn%d.png" % _s, lambda s=_s: secondary_button(80, 36, 4, s))
    _add("res/mainWnd/editFrame%d.png" % _s, lambda s=_s: edit_frame(s))
    _add("res/common/minbtn_%d.png" % _s, lambda s=_s: glyph_button("min", s, False))
    _add("res/common/closebtn_%d.png" % _s, lambda s=_s: glyph_button("close", s, True))
    _add("res/common/closebtnM_%d.png" % _s, lambda s=_s: glyph_button("close", s, True))
    _add("res/MessageBoxWnd/yesBtn%d.png" % _s, lambda s=_s: primary_button(100, 30, 4, s))
    _add("res/MessageBoxWnd/noBtn%d.png" % _s, lambda s=_s: secondary_button(100, 30, 4, s))
    _add("res/MessageBoxWnd/latestBtn%d.png" % _s, lambda s=_s: primary_button(138, 30, 4, s))
    _add("res/MessageBoxWnd/openBtn%d.png" % _s, lambda s=_s: secondary_button(138, 30, 4, s))
_add("res/mainWnd/installBtn4.png", lambda: primary_button(200, 48, 24, 4))
_add("res/common/cbNormal.png", lambda: checkbox(False, False))
_add("res/common/cbHot.png", lambda: checkbox(False, True))
_add("res/common/cbChecked.png", lambda: checkbox(True, False))
_add("res/common/cbCheckedHot.png", lambda: checkbox(True, True))
_add("res/mainWnd/installPrg1.png", progress_track)
_add("res/mainWnd/installPrg2.png", lambda: progress_fill(False))
_add("res/mainWnd/installPrg3.png", lambda: progress_fill(True))
_add("res/mainWnd/installBtnAnimate/000.png", install_animation_frame)
_add("res/mainWnd/finished.png", finished_mark)
_add("res/MessageBoxWnd/icoQuest.png", icon_question)
_add("res/MessageBoxWnd/icoWarn.png", icon_warning)
_add("res/MessageBoxWnd/icoNetwork.png", icon_network)

APP_ICON = app_icon
