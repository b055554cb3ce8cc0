// Kept apart from the dialogs' sources: the dictionaries' headers and the
// run-time dialog's header each define their own TFilterChoice.
#include "dictionaries/DataModel.PseudoDicLibrary.h"

void RefreshPseudoDictionaries() { TPseudoDicLibrary::Instance().Refresh(); }
