#pragma once
// Drawing onto a CBitmap: the only place where the framework's controls
// reach pixels. Blending is premultiplied "over"; clips nest (push/pop).
// One canvas per paint pass, used on the UI thread; the bitmap must outlive it.
#include "skinui/render/Bitmap.h"
#include "skinui/render/Font.h"
#include "skinui/render/Geometry.h"
#include "skinui/render/ImageInfo.h"

#include <cstdint>
#include <string_view>

typedef struct _cairo cairo_t;

namespace SkinUI {

// Pen styles of borders, by their system values.
enum PenStyle : int { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5 };

// Where and how one image is drawn (the parsed image description).
struct ImageDrawParams {
    UIRect dest;         // window coordinates
    UIRect source;       // inside the image; empty = whole image
    UIRect corners;      // nine-patch insets; all 0 = plain stretch
    uint8_t fade = 255;  // constant alpha
    bool hole = false;   // leave the nine-patch centre out
    bool xtiled = false;
    bool ytiled = false;
};

class CRenderCanvas {
public:
    explicit CRenderCanvas(CBitmap& target);
    ~CRenderCanvas();
    CRenderCanvas(const CRenderCanvas&) = delete;
    CRenderCanvas& operator=(const CRenderCanvas&) = delete;

    CBitmap& Target() { return m_target; }

    // Makes the rectangle fully transparent.
    void ClearRect(const UIRect& rect);
    // Colour 0xAARRGGBB blended over what is there.
    void FillRect(const UIRect& rect, UIColor color);
    // Vertical gradients: first row `top`, last row `bottom`; the three-colour
    // form goes top->middle over the upper half and middle->bottom below.
    void FillGradient(const UIRect& rect, UIColor top, UIColor bottom);
    void FillGradient3(const UIRect& rect, UIColor top, UIColor middle, UIColor bottom);

    void PushClip(const UIRect& rect);
    // Rounded rectangle with corner ellipse (cx, cy).
    void PushRoundClip(const UIRect& rect, int cx, int cy);
    void PopClip();

    // Bands of the given per-side widths inside `rect`.
    void DrawBorder(const UIRect& rect, const UIRect& widths, UIColor color, int penStyle);
    // A rounded outline of one width inside `rect`.
    void DrawRoundBorder(const UIRect& rect, int width, int cx, int cy, UIColor color, int penStyle);

    // Draws only where `paint` meets the destination. Corners are copied
    // pixel for pixel; edges and centre are stretched or tiled.
    void DrawImage(const TImageInfo& image, const ImageDrawParams& params, const UIRect& paint);

    // Text in the colour's RGB (its alpha is ignored), with kDt* flags,
    // clipped to `rect` unless kDtNoClip is given.
    void DrawText(std::wstring_view text, const UIRect& rect, const CFont& font, UIColor color, unsigned style);
    // Logical size of the text as DrawText lays it out in `width`.
    static UISize MeasureText(std::wstring_view text, int width, const CFont& font, unsigned style);

private:
    void DrawPiece(const TImageInfo& image, const UIRect& src, const UIRect& dst, const UIRect& paint, double alpha,
                   bool xtiled, bool ytiled);
    void SetColor(UIColor color);
    CBitmap& m_target;
    cairo_t* m_cr;
};

}  // namespace SkinUI
