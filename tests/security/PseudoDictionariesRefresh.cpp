// The pseudo-dictionaries read again on next use, for tests whose sources
// cannot include the dictionaries' headers (the run-time dialog names its
// filter choice type as they do).
#include "dictionaries/DataModel.PseudoDicLibrary.h"

void RefreshPseudoDictionaries() { TPseudoDicLibrary::Instance().Refresh(); }
