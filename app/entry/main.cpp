#include "app/InstallerMain.h"

int main() { return app::InstallerMain(); }
