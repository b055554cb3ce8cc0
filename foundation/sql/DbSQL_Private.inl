// Template parts of DbSQL_Private.h.
#include "foundation/link/DbAP.h"

template <typename F>
auto WithoutDataRights(F&& AFunc) -> decltype(AFunc()) {
  struct TClear {
    ~TClear() { AP::BypassDataRights = false; }
  } clear;
  AP::BypassDataRights = true;
  return AFunc();
}
