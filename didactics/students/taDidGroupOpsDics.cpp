// The code lists the group operations offer (apart from the run-time
// dialogs, whose headers cannot meet the dictionaries' in one unit).
#include "didactics/students/taDidGroupOps.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.E.Dissertation.h"

namespace {

// Builds the pairs from two newline-separated texts, the names and the IDs, matched by position.
// Both calls must pass the same zero-entry filter and AllEntries, or names would move against
// their codes.
template <class D>
std::vector<std::pair<int, QString>> GroupOpsPairs(const D& ADic, TZeroEntryFilter AZero) {
  QString names = ADic.Names(AZero, AllEntries, false), ids = ADic.IDs(AZero, AllEntries);
  names.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ids.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList n = names.split(u'\n', Qt::SkipEmptyParts), k = ids.split(u'\n', Qt::SkipEmptyParts);
  std::vector<std::pair<int, QString>> out;
  // The ID list leads: an ID with no name at its index shows its own text as the name, and an ID
  // that is not a number becomes code 0.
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

std::vector<std::pair<int, QString>> GroupOpsDissertationTypes() {
  const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_DISSERTATION_TYPE"));
  if (!dic) return {};
  std::vector<std::pair<int, QString>> out;
  // WithoutZero drops the zero entry, while this test also drops negative codes.
  for (const auto& c : dic->Choices(WithoutZero, AllEntries, QString()))
    if (c.first > 0) out.push_back(c);
  return out;
}

// Fills just the ID, both names and the study type; the other fields of the record keep the
// defaults of TStudentBasicData.
void GroupOpsCreateDissertation(int AID, const QString& AName, const QString& AForename, int AStudyType, int ASem,
                                int AType) {
  TStudentBasicData data;
  data.ID = AID;
  data.Name = AName;
  data.Forename = AForename;
  data.StudentVector.FStudyType = AStudyType;
  CreateStudentDissertation(data, ASem, AType);
}
