#pragma once
// The shortcuts the demo package makes on request: "-dsc=true" (desktop and
// applications menu) and "-ssc=true" (quick launch).
#include "DemoConsole.h"

#include <string>
#include <vector>

namespace demo {

// Makes the shortcuts `switches` ask for, to the product `exe` installed in
// `folder`. Returns the paths made, for the list of installed files that the
// uninstaller removes.
std::vector<std::string> MakeShortcuts(const Switches& switches, const std::string& exe, const std::string& folder);

}  // namespace demo
