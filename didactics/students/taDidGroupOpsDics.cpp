// The code lists the group operations offer (apart from the run-time
// dialogs, whose headers cannot meet the dictionaries' in one unit).
#include "didactics/students/taDidGroupOps.h"

#include "dictionaries/DataModel.PseudoDicLibrary.h"

namespace {

template <class D>
std::vector<std::pair<int, QString>> GroupOpsPairs(const D& ADic, TZeroEntryFilter AZero) {
  QString names = ADic.Names(AZero, AllEntries, false), ids = ADic.IDs(AZero, AllEntries);
  names.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ids.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList n = names.split(u'\n', Qt::SkipEmptyParts), k = ids.split(u'\n', Qt::SkipEmptyParts);
  std::vector<std::pair<int, QString>> out;
  for (qsizetype i = 0; i < k.size(); ++i) out.emplace_back(k[i].trimmed().toInt(), n.value(i, k[i]));
  return out;
}

}  // namespace

std::vector<std::pair<int, QString>> GroupOpsSemesters() {
  return GroupOpsPairs(*TPseudoDicLibrary::Instance().SemesterDictionary(), WithoutZero);
}

std::vector<std::pair<int, QString>> GroupOpsPhotoStatuses() {
  return GroupOpsPairs(*TPseudoDicLibrary::Instance().PhotoStatusDictionary(), WithZero);
}
