"""Drawing helpers that keep 1x images crisp.

Shapes are drawn at SCALE times the final size on pixel-aligned coordinates
and reduced with a box filter, so straight edges that sit on pixel boundaries
stay sharp while curves get exact coverage anti-aliasing. Text is drawn at the
final size, where the font's hinting keeps strokes on the pixel grid.
Coordinates given to the helpers are always in final (1x) pixels.
"""

from PIL import Image, ImageDraw, ImageFont

import palette

SCALE = 4

_fonts = {}


def font(size):
    key = size
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(palette.FONT_FILE, size, index=palette.FONT_INDEX)
    return _fonts[key]


def _rgba(colour, alpha=255):
    if len(colour) == 4:
        return tuple(colour)
    return (colour[0], colour[1], colour[2], alpha)


class Canvas:
    """An RGBA image under construction, transparent at the start."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self._big = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
        self._done = None

    # -- shapes (drawn supersampled) -------------------------------------------

    def _mask(self):
        return Image.new("L", self._big.size, 0)

    def _paint(self, mask, colour, alpha=255):
        """Composites a solid colour through a coverage mask."""
        layer = Image.new("RGBA", self._big.size, _rgba(colour, 0))
        solid = Image.new("RGBA", self._big.size, _rgba(colour, 255))
        if alpha != 255:
            mask = mask.point(lambda v: v * alpha // 255)
        layer.paste(solid, (0, 0), mask)
        self._big.alpha_composite(layer)

    def _paint_gradient(self, mask, top, bottom, y0, y1):
        """Composites a vertical gradient (top colour at y0, bottom at y1) through a mask."""
        grad = vertical_gradient(self._big.size, top, bottom, y0 * SCALE, y1 * SCALE)
        layer = Image.new("RGBA", self._big.size, (0, 0, 0, 0))
        layer.paste(grad, (0, 0), mask)
        self._big.alpha_composite(layer)

    @staticmethod
    def _box(box):
        x0, y0, x1, y1 = box
        # The box is inclusive-exclusive in 1x pixels; PIL's is inclusive.
        return (x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1)

    def rounded_rect(self, box, radius, colour, alpha=255, gradient_to=None):
        mask = self._mask()
        ImageDraw.Draw(mask).rounded_rectangle(self._box(box), radius * SCALE, fill=255)
        if gradient_to is None:
            self._paint(mask, colour, alpha)
        else:
            self._paint_gradient(mask, colour, gradient_to, box[1], box[3])

    def rounded_frame(self, box, radius, width, colour, fill=None, alpha=255):
        """A frame `width` pixels wide drawn inside `box`, optionally filled."""
        if fill is not None:
            self.rounded_rect(box, radius, fill)
        outer = self._mask()
        ImageDraw.Draw(outer).rounded_rectangle(self._box(box), radius * SCALE, fill=255)
        inner_box = (box[0] + width, box[1] + width, box[2] - width, box[3] - width)
        ImageDraw.Draw(outer).rounded_rectangle(
            self._box(inner_box), max(0, radius - width) * SCALE, fill=0)
        self._paint(outer, colour, alpha)

    def circle(self, centre, radius, colour, alpha=255, gradient_to=None):
        cx, cy = centre
        box = (cx - radius, cy - radius, cx + radius, cy + radius)
        mask = self._mask()
        ImageDraw.Draw(mask).ellipse(
            [v * SCALE for v in box], fill=255)
        if gradient_to is None:
            self._paint(mask, colour, alpha)
        else:
            self._paint_gradient(mask, colour, gradient_to, box[1], box[3])

    def ring(self, centre, radius, width, colour, alpha=255):
        cx, cy = centre
        mask = self._mask()
        d = ImageDraw.Draw(mask)
        d.ellipse([(cx - radius) * SCALE, (cy - radius) * SCALE,
                   (cx + radius) * SCALE, (cy + radius) * SCALE], fill=255)
        r = radius - width
        d.ellipse([(cx - r) * SCALE, (cy - r) * SCALE, (cx + r) * SCALE, (cy + r) * SCALE], fill=0)
        self._paint(mask, colour, alpha)

    def polyline(self, points, width, colour, alpha=255):
        """A stroke with round joins and caps through the given points."""
        mask = self._mask()
        d = ImageDraw.Draw(mask)
        pts = [(x * SCALE, y * SCALE) for x, y in points]
        w = width * SCALE
        d.line(pts, fill=255, width=int(round(w)), joint="curve")
        r = w / 2
        for x, y in (pts[0], pts[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        self._paint(mask, colour, alpha)

    def polygon(self, points, colour, alpha=255):
        mask = self._mask()
        ImageDraw.Draw(mask).polygon([(x * SCALE, y * SCALE) for x, y in points], fill=255)
        self._paint(mask, colour, alpha)

    def arc(self, centre, radius, start, end, width, colour, alpha=255):
        """An arc stroke; angles in degrees, clockwise from three o'clock."""
        cx, cy = centre
        mask = self._mask()
        box = [(cx - radius) * SCALE, (cy - radius) * SCALE,
               (cx + radius) * SCALE, (cy + radius) * SCALE]
        ImageDraw.Draw(mask).arc(box, start, end, fill=255, width=int(round(width * SCALE)))
        self._paint(mask, colour, alpha)

    # -- finishing and text (1x) ---------------------------------------------------

    def image(self):
        """The 1x image; text can be drawn on it afterwards."""
        if self._done is None:
            self._done = self._big.resize((self.width, self.height), Image.Resampling.BOX)
        return self._done

    def text(self, xy, text, size, colour, anchor="la", semibold=False):
        """Draws text with the skin's CJK font.

        Regular text is drawn at 1x, where hinting keeps it sharp. The font has
        no bold face, so `semibold` draws it supersampled with a half-pixel
        outline instead: heavy enough for a wordmark, still clean at 30 px.
        """
        img = self.image()
        if semibold:
            big = Image.new("L", (img.size[0] * SCALE, img.size[1] * SCALE), 0)
            ImageDraw.Draw(big).text((xy[0] * SCALE, xy[1] * SCALE), text, font=font(size * SCALE),
                                     fill=255, anchor=anchor, stroke_width=SCALE // 2, stroke_fill=255)
            mask = big.resize(img.size, Image.Resampling.BOX)
        else:
            mask = Image.new("L", img.size, 0)
            ImageDraw.Draw(mask).text(xy, text, font=font(size), fill=255, anchor=anchor)
        layer = Image.new("RGBA", img.size, _rgba(colour, 0))
        layer.paste(Image.new("RGBA", img.size, _rgba(colour)), (0, 0), mask)
        img.alpha_composite(layer)

    def paste(self, other, xy):
        """Composites a finished 1x image (another canvas' result) at xy."""
        self.image().alpha_composite(other, xy)


def vertical_gradient(size, top, bottom, y0=None, y1=None):
    """An RGBA image filled with a vertical gradient between y0 and y1."""
    w, h = size
    y0 = 0 if y0 is None else y0
    y1 = h if y1 is None else y1
    top = _rgba(top)
    bottom = _rgba(bottom)
    column = Image.new("RGBA", (1, h))
    span = max(1, y1 - y0 - 1)
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / span))
        column.putpixel((0, y), tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)))
    return column.resize((w, h), Image.Resampling.NEAREST)


def text_width(text, size):
    return int(round(font(size).getlength(text)))
