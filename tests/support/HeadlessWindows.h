#pragma once
// What every test of real framework windows needs on the headless display:
// the display opened once per process (with the shadow class registered),
// a message pump with a deadline that runs what a modal loop runs
// (managers see each message first), and a clean slate between tests.
#include "platform/Window.h"

#include <functional>

namespace WindowTest {

// Opens the headless display (once) and registers the shadow class.
void EnsureDisplay();
// Destroys every top-level window left by a test and drops pending messages.
void DestroyAllWindows();
// Runs the thread's messages until `done` holds or `timeoutMs` passes;
// returns `done()`. A quit message is a test failure.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
// Runs messages for a while (timers, paints), whatever happens.
void PumpFor(int milliseconds);

}  // namespace WindowTest
