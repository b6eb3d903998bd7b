// The Windows build's desktop input: there, platform/HeadlessScreen.h's
// injection is SendInput, so a click takes the path of a user's through the
// system's input queue to the window under the pointer.
#include "InputDriver.h"

std::unique_ptr<IInputDriver> MakeDesktopInput(std::string&)
{
    return MakeInjectedInput(
        "SendInput from the window's own thread into the system's input queue, which hands the "
        "messages to the window under the pointer at its next message read");
}
