// The demo product ("ZXZaduvEzerirsion.exe"): what the demo package installs
// and the installer offers to start. It tells where it runs from and ends.
#include "DemoConsole.h"
#include "DemoFiles.h"

#include <cstdio>

int main() {
    const std::vector<std::string> arguments = demo::CommandLineArguments();
    std::string out =
        std::string(demo::kDisplayName) + " 1.0.0 (demo product)\ninstalled in " + demo::ModuleFolder() + "\n";
    for (size_t i = 1; i < arguments.size(); ++i) out += "argument: " + arguments[i] + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
