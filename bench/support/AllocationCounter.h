#pragma once
// Heap allocations made by the whole process since it started, counted by
// interposing the C allocator (cairo, Pango, SDL and Xlib allocate through it
// too). -1 where that cannot be done: sanitizer builds, which bring their own
// allocator, and Windows, whose C runtime cannot be interposed this way.
long AllocationsSoFar();
