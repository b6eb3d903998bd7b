// The demo product ("ZXZaduvEzerirsion.exe"): what the demo package installs
// and the installer offers to start. It tells where it runs from and ends.
#include "DemoConsole.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::cout << demo::kDisplayName << " 1.0.0 (demo product)\n"
              << "installed in " << self.parent_path().string() << "\n";
    for (int i = 1; i < argc; ++i) std::cout << "argument: " << argv[i] << "\n";
    return 0;
}
