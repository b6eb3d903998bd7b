#pragma once
// The display's key codes in the window manager's terms: SDL key codes (the
// key as the keyboard layout names it) to Windows virtual-key codes. Letters
// and digits come from the key code, not the physical position, so Ctrl+C
// is Ctrl+C on every Latin layout; SDL names the keys of other layouts by
// their US position, which keeps the shortcuts there too.
#include <SDL.h>

namespace platform::sdl {

// 0 for a key that has no virtual-key code here (the caller drops it).
int VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace platform::sdl
