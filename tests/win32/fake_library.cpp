// A library that must never be loaded by a hardened process: copies of it
// lie beside the hardening child under its own name and under a system
// library's name.
extern "C" __declspec(dllexport) int zx_win32_fake_library() { return 42; }
