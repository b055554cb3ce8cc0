/*
 * Turns the student list's class filter into an SQL condition on course entries and reads the IDs
 * of the students it matches. StudentIDsOnCourses starts from the entries not deleted, lets
 * GetFilterQuerry add its parts and runs the query. The class codes go into the condition as they
 * stand, so they must already be quoted literals, as QuotedUnitCodes makes them.
 */
#include "didactics/students/taDidCourseFilter.h"

#include <algorithm>
#include <set>

#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"

namespace {

// "FIELD in ('a','b')" of the whole numbers among AKeys, each once, sorted;
// empty when there is none.
QString InCodes(const QString& AField, const std::set<int>& ACodes) {
  // An empty "in ()" is not valid SQL, so no codes means no condition and the caller skips the
  // part.
  if (ACodes.empty()) return {};
  QStringList quoted;
  for (int c : ACodes) quoted << QuotedStr(QString::number(c));
  return AField + QStringLiteral(" in (") + quoted.join(u',') + u')';
}

std::set<int> Integers(const QStringList& AKeys) {
  std::set<int> out;
  for (const QString& k : AKeys) {
    // Text that is no whole number is dropped; " 7", "07" and "x" together give just 7.
    bool ok = false;
    const int v = k.trimmed().toInt(&ok);
    if (ok) out.insert(v);
  }
  return out;
}

}  // namespace

QString QuotedUnitCodes(const QString& AKeys) {
  QStringList out;
  for (QString k : AKeys.split(u',', Qt::SkipEmptyParts)) {
    k = k.trimmed();
    // Outer quotes are removed and doubled ones undone first, so that QuotedStr does not quote
    // twice: both A and 'A' end as 'A'.
    if (k.size() >= 2 && k.startsWith(u'\'') && k.endsWith(u'\'')) k = k.mid(1, k.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (!k.isEmpty()) out << QuotedStr(k);
  }
  return out.join(u',');
}

void TStudentOnCourseFilterParams::GetFilterQuerry(QString& AWhere) const {
  // The filter holds dictionary entry IDs, while D.MJR holds major codes, so each entry is
  // translated through its study vector. Entries sharing a major collapse into one code in the
  // set.
  std::set<int> majors;
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (int id : Integers(majorsFromFilter))
      if (const TMajorsEntry* e = dic->GetByID(id); e && e->ID >= 0) majors.insert(e->StudyVector.FMajor);
  const QString parts[] = {
      cursesFromFilter.isEmpty() ? QString() : QStringLiteral(" D.UTS_CD in (") + cursesFromFilter + u')',
      QStringLiteral(" D.SEM=") + QString::number(semFromFilter),
      QStringLiteral("D.UNV=") + QString::number(unvFromFilter),
      InCodes(QStringLiteral("D.MJR"), majors),
      InCodes(QStringLiteral("D.SSYS"), Integers(sSysesFromFilter)),
      InCodes(QStringLiteral("D.STYP"), Integers(sTypesFromFilter)),
  };
  for (const QString& p : parts)
    if (!p.trimmed().isEmpty()) AWhere = AddWhereCondition(AWhere, QStringLiteral(" and ") + p);
}

QList<int> StudentIDsOnCourses(const TStudentOnCourseFilterParams& AParams) {
  QString where = QStringLiteral("D.DEL='%1'").arg(DBCharFalse());
  AParams.GetFilterQuerry(where);
  std::unique_ptr<TDbTable> t = SELECTToTable(
      QStringLiteral("ID01530040"),
      QStringLiteral("D_COURSES D LEFT JOIN E_STUDENTS S ON (D.UNV=S.UNV and D.ALBUM=S.ALBUM and D.DEGNO=S.DEGNO)"),
      QStringLiteral("S.ID|S.UNV"), where, QStringLiteral("S.ID"), tmSimple, 0, QString(), QString(), false, drmDistinct);
  QList<int> ids;
  if (!t) return ids;
  for (t->First(); !t->Eof(); t->NextRow()) {
    bool ok = false;
    // The LEFT JOIN keeps an entry that has no student row; its ID is null, fails the conversion
    // and is left out.
    const int id = t->GetFieldCurRecNoNull(1).trimmed().toInt(&ok);
    if (ok) ids << id;
  }
  return ids;
}
