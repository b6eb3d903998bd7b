#pragma once
// Heap allocations made by the whole process since it started, counted by
// interposing the C allocator (cairo, Pango, SDL and Xlib allocate through it
// too). -1 in sanitizer builds, which bring their own allocator.
long AllocationsSoFar();
