// The native edit on Windows is the system's own "Edit" class: the input
// method, its context menu, the clipboard and screen readers work in it as
// in every program. There is nothing to register, only to find.
#include "skinui/window/NativeEdit.h"

namespace SkinUI {

bool RegisterNativeEditClass()
{
    platform::WindowClassInfo info;
    return platform::GetWindowClassInfo(kNativeEditClassName, info);
}

}  // namespace SkinUI
