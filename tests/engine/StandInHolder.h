#pragma once
// What the stand-in package (stand_in_package.cpp) cannot do through the
// platform layer: start a program that inherits its standard output, as a
// package that starts a program and leaves it running does. One
// implementation per target.
#include <string>

namespace standin {

// Starts `program` with the arguments "--hold <pidFile>", its standard
// streams this process's own. False when it cannot be started.
bool StartHolder(const std::wstring& program, const std::wstring& pidFile);

}  // namespace standin
