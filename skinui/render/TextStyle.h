#pragma once
// Text-style flags of the text routine, with the numeric values the skins'
// code has always used (left and top are the zero defaults).
namespace SkinUI {

enum TextStyle : unsigned {
    kDtLeft = 0x0,
    kDtTop = 0x0,
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtVCenter = 0x4,
    kDtBottom = 0x8,
    kDtWordBreak = 0x10,
    kDtSingleLine = 0x20,
    kDtNoClip = 0x100,
    kDtCalcRect = 0x400,
    kDtNoPrefix = 0x800,
    kDtEndEllipsis = 0x8000,
};

}  // namespace SkinUI
