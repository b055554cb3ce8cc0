#include "foundation/table/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool KeepHeapForTables() {
#if defined(__GLIBC__)
  constexpr int kMiB = 1024 * 1024;
  // Freed memory stays until 512 MiB of it are free at the top (a table of
  // 100,000 rows of a dozen columns with every record made takes some
  // 300 MiB: at a lower mark it went back to the system with the table, and
  // the next read faulted all of it in again, several times the read's own
  // work on a loaded machine); each growth
  // asks for 64 MiB more than it needs; blocks up to 32 MiB (the most glibc
  // allows) come from the heap, not from mmap, so that a reply body of a
  // large page is reused, not mapped and unmapped read after read.
  const bool trim = mallopt(M_TRIM_THRESHOLD, 512 * kMiB) == 1;
  const bool pad = mallopt(M_TOP_PAD, 64 * kMiB) == 1;
  const bool map = mallopt(M_MMAP_THRESHOLD, 32 * kMiB) == 1;
  return trim && pad && map;
#else
  return false;
#endif
}
