/*
 * Translates SDL key codes into the virtual-key numbers the window interface uses. Letters,
 * digits, function keys and keypad digits are mapped by their offset within consecutive ranges,
 * and every other mapped key by a linear search of a fixed pair table. A key with no mapping gives
 * 0, and the keyboard dispatch then sends no key event for it.
 */
#include "platform/sdl/SdlKeyMap.h"

#include "platform/Window.h"

namespace platform::sdl {
namespace {

// Virtual-key codes that the window interface does not name itself.
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkPrior = 0x21;
constexpr int kVkNext = 0x22;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkLeftWin = 0x5B;
constexpr int kVkRightWin = 0x5C;
constexpr int kVkApps = 0x5D;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;
constexpr int kVkF13 = 0x7C;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkOemSemicolon = 0xBA;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemComma = 0xBC;
constexpr int kVkOemMinus = 0xBD;
constexpr int kVkOemPeriod = 0xBE;
constexpr int kVkOemSlash = 0xBF;
constexpr int kVkOemBackquote = 0xC0;
constexpr int kVkOemOpenBracket = 0xDB;
constexpr int kVkOemBackslash = 0xDC;
constexpr int kVkOemCloseBracket = 0xDD;
constexpr int kVkOemQuote = 0xDE;

// One table entry holds an SDL key code and the virtual-key number it becomes; several SDL codes
// may share one number, as both Shift keys do.
struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// Keys whose codes follow no range.
constexpr KeyPair kSingleKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_LGUI, kVkLeftWin},
    {SDLK_RGUI, kVkRightWin},
    {SDLK_APPLICATION, kVkApps},
    {SDLK_PAUSE, kVkPause},
    {SDLK_CAPSLOCK, kVkCapital},
    {SDLK_NUMLOCKCLEAR, kVkNumLock},
    {SDLK_SCROLLLOCK, kVkScroll},
    {SDLK_PRINTSCREEN, kVkSnapshot},
    {SDLK_PAGEUP, kVkPrior},
    {SDLK_PAGEDOWN, kVkNext},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, kVkNumpad0},
    {SDLK_KP_MULTIPLY, kVkMultiply},
    {SDLK_KP_PLUS, kVkAdd},
    {SDLK_KP_MINUS, kVkSubtract},
    {SDLK_KP_PERIOD, kVkDecimal},
    {SDLK_KP_DIVIDE, kVkDivide},
    {SDLK_SEMICOLON, kVkOemSemicolon},
    {SDLK_EQUALS, kVkOemPlus},
    {SDLK_COMMA, kVkOemComma},
    {SDLK_MINUS, kVkOemMinus},
    {SDLK_PERIOD, kVkOemPeriod},
    {SDLK_SLASH, kVkOemSlash},
    {SDLK_BACKQUOTE, kVkOemBackquote},
    {SDLK_LEFTBRACKET, kVkOemOpenBracket},
    {SDLK_BACKSLASH, kVkOemBackslash},
    {SDLK_RIGHTBRACKET, kVkOemCloseBracket},
    {SDLK_QUOTE, kVkOemQuote},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
    // Letters map to upper-case ASCII: SDLK_c is two past SDLK_a, so it gives 'A' + 2, that is
    // 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    // F1-F12, F13-F24 and keypad 1-9 are consecutive in both code sets.
    if (key >= SDLK_F1 && key <= SDLK_F12) return kVkF1 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return kVkF13 + (key - SDLK_F13);
    // Keypad 0 is not covered by this range and comes from the table instead; keypad 5 gives
    // kVkNumpad0 + 1 + 4.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kVkNumpad0 + 1 + (key - SDLK_KP_1);
    // The table is searched in order and the first match wins; Enter, keypad Enter and the second
    // return key all give VK_RETURN.
    for (const KeyPair& pair : kSingleKeys) {
        if (pair.sdl == key) return pair.vk;
    }
    // Zero means no mapping, so the caller drops the key.
    return 0;
}

}  // namespace platform::sdl
