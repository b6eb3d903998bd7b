#pragma once
// On the X11 desktop: requests that name a window already destroyed are not
// fatal to the process.
//
// SDL wakes a waiting event loop from other threads by sending an event to
// one of the program's windows, on a connection of its own; when that
// window is destroyed at the same moment (the engine's last event arriving
// as the user closes the installer), the server answers BadWindow, and
// Xlib's default handler ends the process with status 1.
namespace platform::sdl {

// Installs, process-wide, an X error handler that drops BadWindow errors
// and hands every other error to the handler it replaces. Does nothing
// when the X library is not loaded (a Wayland session).
void IgnoreErrorsForGoneWindows();

}  // namespace platform::sdl
