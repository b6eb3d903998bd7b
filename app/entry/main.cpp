/*
 * The exit code is InstallerMain's status: 0, 1 or -1.
 */
#include "app/entry/InstallerMain.h"

int main() { return app::InstallerMain(); }
