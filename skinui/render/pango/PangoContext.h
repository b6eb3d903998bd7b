#pragma once
// The one Pango context of the calling thread, with fixed font options
// (greyscale antialiasing, slight hinting, whole-pixel metrics) so that
// measuring and drawing agree and output does not depend on the desktop.
typedef struct _PangoContext PangoContext;

namespace SkinUI {

PangoContext* ThreadPangoContext();

}  // namespace SkinUI
