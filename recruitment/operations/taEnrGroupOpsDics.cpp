// The dictionaries the group operations choose from; apart from the
// operations, whose dialog headers name a TFilterChoice of their own.
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "recruitment/operations/taEnrGroupOps.h"

std::vector<std::pair<int, QString>> EnrPhotoStatuses() {
  std::vector<std::pair<int, QString>> out;
  for (const auto& c : TPseudoDicLibrary::Instance().PhotoStatusDictionary()->Choices(WithZero, AllEntries, QString()))
    out.emplace_back(c.first, c.second);
  return out;
}
