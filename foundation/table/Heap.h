#pragma once
// The heap of a program that reads large tables. glibc gives freed memory
// back to the system as soon as the top of the heap is free, and serves big
// blocks with mmap; a table read twice then faults all of its memory in
// twice, and a run flips between a fast and a slow mode depending on what
// happened to be freed. Called once at start, before the first big read, it
// keeps freed memory in the process for the next read. Elsewhere than glibc
// it does nothing.

// True when the setting took.
bool KeepHeapForTables();
