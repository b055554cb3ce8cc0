/*
 * Selects students and other people by varied conditions, gives out album, diploma and ordinal
 * numbers, and holds small list, text and control helpers. A typical selection parses a comma
 * list, builds a condition and reads one integer column; a bad list or a failed read gives an
 * empty result, which the caller cannot tell from no match. Album numbers pass through GiveAlbum,
 * which looks for an album the person already has, asks the server whether a number is held,
 * writes under a guard and reads the record back. The QUICK_ calls share one current result, so
 * its values must be taken before the next QUICK_Select.
 */
#include "students/numbering/Tools.Common.h"

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStringList.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/utils/Logger.Factory.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.EL.ExamMark.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Switches the data-rights filter off for its life and puts back what was
// set before, however the block is left.
class TRightsBypass {
public:
  // The previous setting is kept rather than assumed off, so bypasses can nest: an inner one puts
  // back true and only the outermost returns to the state before it.
  TRightsBypass() : FPrevious(BypassDataRights()) { SetBypassDataRights(true); }
  ~TRightsBypass() { SetBypassDataRights(FPrevious); }
  // A copy would restore the old setting a second time, at the end of its own life, so copying is
  // barred.
  TRightsBypass(const TRightsBypass&) = delete;
  TRightsBypass& operator=(const TRightsBypass&) = delete;

private:
  bool FPrevious;
};

IDatabase& Dialect() { return TDatabase::Driver(); }
bool Firebird() { return Dialect().GetDBServerName() == QLatin1String("firebirdsql"); }
QString IdLiteral(int AID) { return QStringLiteral("ID='%1'").arg(AID); }

// A case-insensitive search for part of the configured name, so a longer school name that contains
// AName matches too. Without settings or with an empty name no variant applies.
bool SchoolNameHolds(const char* AName) {
  const TTASettings* s = TASettings();
  if (!s || s->SchoolName.isEmpty()) return false;
  return s->SchoolName.contains(QLatin1String(AName), Qt::CaseInsensitive);
}

// One integer column of every row of a read, in the order of the rows.
QList<int> ReadIntColumn(const QString& AStatementID, const QString& ATable, const QString& AField,
                         const QString& AWhere, bool ADistinct = false, const QString& AGroupBy = QString(),
                         const QString& AHaving = QString(), const QString& ASort = QString()) {
  // AField may carry a table alias, which the query needs but the result's column does not have:
  // "SI.STUD_ID" is selected as it stands and read back as "STUD_ID". A failed read returns the
  // same empty list as a read without rows.
  QList<int> out;
  auto table = SELECTToTable(AStatementID, ATable, AField + u'|', AWhere, ASort, tmFullTable, 2, AGroupBy, AHaving,
                             false, ADistinct ? drmDistinct : drmNormal);
  if (!table) return out;
  QString name = AField;
  if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name = name.mid(dot + 1);
  for (TDbRecord* r : *table) out << r->GetAsInteger(name);
  return out;
}

// An empty list gives an empty text, which would leave "in ()" in a condition; the callers here
// test for an empty list first.
QString JoinInts(const QList<int>& AValues) {
  QStringList items;
  for (int v : AValues) items << QString::number(v);
  return items.join(u',');
}

QString Ident(const QStringList& ARow, int ASurname, int AForename, int AAlbum, int ADegNo, int AFac, int ABranch,
              int AUnv) {
  // The int parameters are zero-based positions in ARow, not values. A position outside the row or
  // a text that is no number counts as 0.
  return FormatStudentIdent(ARow.value(ASurname), ARow.value(AForename), StrToIntDef(ARow.value(AAlbum), 0),
                            StrToIntDef(ARow.value(ADegNo), 0), StrToIntDef(ARow.value(AFac), 0),
                            StrToIntDef(ARow.value(ABranch), 0), StrToIntDef(ARow.value(AUnv), 0));
}

QStringList QuickRow(int AFields) {
  QStringList row;
  // The query's columns count from 1 and the returned list from 0, so column 1 becomes row[0].
  for (int i = 1; i <= AFields; ++i) row << QUICK_AsString(i);
  return row;
}

// The number text read back from AColumn of the record after an OK.
QString ReadBackNumber(int AID, const QString& ATable, const QString& AColumn) {
  // Numbers are assigned by a subquery inside the update, so only the record itself can tell which
  // one it got. "0" means that nothing could be read.
  if (!QUICK_Select(AColumn, ATable, IdLiteral(AID)) || QUICK_RowCount < 1) return QStringLiteral("0");
  return QUICK_AsString(1);
}

}  // namespace

// ---------------------------------------------------------- identification

QString GetStudentIdent(int AUnv, int AAlbum, int ADegNo) {
  if (!QUICK_Select(QStringLiteral("NAME,FORENAME,BRANCH,FAC"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(AUnv).arg(AAlbum).arg(ADegNo)) ||
      QUICK_RowCount < 1)
    return QString();
  // FormatStudentIdent takes the faculty before the branch, while the query selects BRANCH third
  // and FAC fourth, hence 4 before 3.
  return FormatStudentIdent(QUICK_AsString(1), QUICK_AsString(2), AAlbum, ADegNo, QUICK_AsInteger(4),
                            QUICK_AsInteger(3), AUnv);
}

QString GetStudentIdentByID(int AID) {
  if (!QUICK_Select(QStringLiteral("NAME,FORENAME,ALBUM,UNV,BRANCH,FAC,DEGNO"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ID=%1").arg(AID)) ||
      QUICK_RowCount < 1)
    return QString();
  // The positions follow the select list above: name 0, forename 1, album 2, university 3, branch
  // 4, faculty 5, degree number 6. A change to that list must be carried over here.
  return Ident(QuickRow(7), 0, 1, 2, 6, 5, 4, 3);
}

// Runs no query: the record must already hold the seven columns named below.
QString GetStudentIdentFromRecord(const TDbRecord& ARecord) {
  return FormatStudentIdent(ARecord.GetAsString(QStringLiteral("NAME")), ARecord.GetAsString(QStringLiteral("FORENAME")),
                            ARecord.GetAsInteger(QStringLiteral("ALBUM")), ARecord.GetAsInteger(QStringLiteral("DEGNO")),
                            ARecord.GetAsInteger(QStringLiteral("FAC")), ARecord.GetAsInteger(QStringLiteral("BRANCH")),
                            ARecord.GetAsInteger(QStringLiteral("UNV")));
}

// ---------------------------------------------------------- school switches

bool SchoolIsVariant1() { return SchoolNameHolds("Uniwersytet Medyczny we Harlesku"); }
bool SchoolIsVariant2() { return SchoolNameHolds("VQZ HARLESK"); }
bool SchoolIsVariant3() { return SchoolNameHolds("GPWSZ w Lindaku"); }
bool SchoolIsVariant4() { return SchoolNameHolds("PWSZ OSTRELA"); }
bool SchoolIsVariant5() { return SchoolNameHolds("Uniwersytet Ekonomiczny we Harlesku"); }
bool SchoolIsVariant6() { return SchoolNameHolds("PWSZ TAVIK"); }
bool SchoolIsVariant7() { return SchoolNameHolds("Uniwersytet Przyrodniczy"); }
bool SchoolIsVariant8() { return SchoolNameHolds("PWSZ Drovel"); }

// ---------------------------------------------------------- ID lists

void SQLInCondition(QString& AWhere, const QList<int>& AList, const QString& AField, const QString& AAlias,
                    bool AInclude) {
  const QString field = AAlias.isEmpty() ? AField : AAlias + u'.' + AField;
  // The overload called here takes an exclusion flag as its last argument, the opposite of
  // AInclude, hence the negation.
  AWhere = SQLInCondition(AWhere, field, AList, !AInclude);
}

// Blank text is a valid empty list and returns true, so a caller that needs at least one number
// must test for that itself. "1, 2,3" gives 1, 2, 3; "1,,2" fails on its empty item. On failure
// AValues is emptied, so no half-read list is left, and AWho names the caller in the log.
bool ParseIntCommaText(const QString& AText, QList<int>& AValues, const QString& AWho) {
  AValues.clear();
  if (AText.trimmed().isEmpty()) return true;
  for (const QString& item : AText.split(u',')) {
    bool ok = false;
    const int v = item.trimmed().toInt(&ok);
    if (!ok) {
      AValues.clear();
      GetLogger(QStringLiteral("TarvoLog"))
          .Error(QStringLiteral("(%1) Lista nie jest listą liczb: %2").arg(AWho, AText), QStringLiteral("Tools.Common"));
      return false;
    }
    AValues << v;
  }
  return true;
}

// Both ends of the payment period are included. The charge type comes from the settings, with -1
// when it is not set, and the distinct read lists a payer with several charges once.
QList<int> SelectIdCardChargePayers(bool APaid, TDateTime AFrom, TDateTime ATo) {
  const QString where =
      QStringLiteral("WHO=1 and DELETED='%1' and CHRG_TYPE= %2 and PAYED='%3' and ( DATE_PAYMENT >='%4' and "
                     "DATE_PAYMENT <= '%5')")
          .arg(DBCharFalse())
          .arg(TSettings::IntDef(QStringLiteral("CHRG_TYPE_ELS"), -1))
          .arg(Bool2Char(APaid), SQLDate(AFrom), SQLDate(ATo));
  return ReadIntColumn(QStringLiteral("ID09134001"), QStringLiteral("C_DETAILS"), QStringLiteral("WHO_ID"), where,
                       true);
}

QList<int> SelectStudentsByDefenceDate(int AMode, TDateTime AFrom, TDateTime ATo) {
  QString where;
  // Mode 1 keeps only postponed defences and mode 2 only those not postponed; another value leaves
  // this condition out and takes both.
  if (AMode == 1) where = QStringLiteral("DEFENCE_POSTPONED='%1' and ").arg(DBCharTrue());
  else if (AMode == 2) where = QStringLiteral("DEFENCE_POSTPONED='%1' and ").arg(DBCharFalse());
  where += QStringLiteral(" DEFENCE_DATE BETWEEN '%1' and '%2'").arg(SQLDate(AFrom), SQLDate(ATo));
  return ReadIntColumn(QStringLiteral("ID09134002"), QStringLiteral("E_STUDENTS"), QStringLiteral("ID"), where, true);
}

QList<int> SelectStudentsByDegreeCount(const QString& ACounts) {
  QList<int> counts, out;
  if (!ParseIntCommaText(ACounts, counts, QStringLiteral("SelectStudentsByDegreeCount")) || counts.isEmpty())
    return out;
  // PostgreSQL wants the derived table named.
  const QString table = QStringLiteral("(SELECT ALBUM, COUNT(DEGNO) as DEG_COUNT, %1 as ID FROM E_STUDENTS WHERE "
                                       "REC_KIND not in (3,103) GROUP BY ALBUM) D")
                            .arg(Dialect().List(QStringLiteral("ID"), QStringLiteral(",")));
  // A lone 6 means "six or more" and becomes DEG_COUNT > 5. In a longer list it is an ordinary
  // value: "5,6" asks for exactly 5 or exactly 6.
  QString where = counts == QList<int>{6} ? QStringLiteral("DEG_COUNT > 5")
                                          : QStringLiteral("DEG_COUNT IN (%1)").arg(JoinInts(counts));
  where += QStringLiteral(" and ALBUM <> 0");
  // The count is taken over all records of an album. With the rights filter on, hidden records
  // could lower it and put the album in the wrong group. The returned IDs can therefore include
  // records outside the user's rights.
  TRightsBypass bypass;
  auto rows = SELECTToTable(QStringLiteral("ID09134003"), table, QStringLiteral("ID|"), where, QString(), tmFullTable,
                            2);
  if (!rows) return out;
  // Each row stands for one album and carries the IDs of its records as one comma text, so a row
  // "12,15" adds two students to the result.
  for (TDbRecord* r : *rows)
    for (const QString& id : r->GetAsString(QStringLiteral("ID")).split(u',', Qt::SkipEmptyParts))
      out << id.trimmed().toInt();
  return out;
}

QList<int> SelectScholarshipApplicants(int ASemester) {
  QStringList types;
  for (int i = 1; i <= 6; ++i) {
    QList<int> part;
    // The charge types are spread over six settings, STS01 to STS06; the number is padded to two
    // digits, so 3 gives "STS03". An unset one adds nothing, but one that does not parse ends the
    // whole selection with an empty list.
    const QString key = QStringLiteral("STS%1").arg(i, 2, 10, QLatin1Char('0'));
    if (!ParseIntCommaText(TSettings::StrDef(key, QString()), part, QStringLiteral("SelectScholarshipApplicants")))
      return {};
    for (int t : part) types << QString::number(t);
  }
  QList<int> unique;
  for (const QString& t : types)
    if (!unique.contains(t.toInt())) unique << t.toInt();
  std::sort(unique.begin(), unique.end());
  if (unique.isEmpty()) return {};
  QString where = QStringLiteral("CHRG_TYPE in ( %1 ) and POSITIVE='%2'").arg(JoinInts(unique), DBCharTrue());
  // Semester 0 is a real filter value here; only a negative one means all semesters.
  if (ASemester >= 0) where += QStringLiteral(" and SEM=%1").arg(ASemester);
  // Read without distinct, so a person with several matching applications appears once for each of
  // them.
  return ReadIntColumn(QStringLiteral("ID09134004"), QStringLiteral("C_APPLICATION"), QStringLiteral("WHO_ID"), where);
}

// At least one teacher is required, while the semester text may be empty for all semesters or hold
// a single number; two or more semesters give an empty result.
QList<int> SelectStudentsByThesisTeacher(const QString& ATeacherIDs, const QString& ASemester) {
  QList<int> teachers, sem;
  if (!ParseIntCommaText(ATeacherIDs, teachers, QStringLiteral("SelectStudentsByThesisTeacher")) ||
      teachers.isEmpty() || !ParseIntCommaText(ASemester, sem, QStringLiteral("SelectStudentsByThesisTeacher")) ||
      sem.size() > 1)
    return {};
  const QString where =
      QStringLiteral("DT.TEACHER_TYPE = %1 AND DT.TEACHER_ID in (%2) %3")
          .arg(1)
          .arg(JoinInts(teachers), sem.isEmpty() ? QString() : QStringLiteral("AND SEM = %1").arg(sem[0]));
  return ReadIntColumn(QStringLiteral("ID09134005"),
                       QStringLiteral("E_DISSERTATION D LEFT JOIN E_DISSERTATION_TCH DT ON (D.ID=DT.DISSERTATION_ID)"),
                       QStringLiteral("D.STUD_ID"), where);
}

QList<int> SelectStudentsByMedicalExam(const QString& ASubKinds) {
  QList<int> kinds;
  if (!ParseIntCommaText(ASubKinds, kinds, QStringLiteral("SelectStudentsByMedicalExam")) || kinds.isEmpty())
    return {};
  // Without distinct, a student with two matching entries is listed twice.
  return ReadIntColumn(QStringLiteral("ID09134006"), QStringLiteral("E_STUDENT_INFO SI"), QStringLiteral("SI.STUD_ID"),
                       QStringLiteral("SI.KIND = %1 AND SI.SUBKIND in (%2)").arg(5).arg(JoinInts(kinds)));
}

QList<int> SelectPermissionHolders(int AWho, const QString& APermissionIDs) {
  QList<int> ids;
  // An empty or unreadable list ends here with no holders, before any permission is looked up. The
  // three wrappers below differ only in the kind of holder they ask for.
  if (!ParseIntCommaText(APermissionIDs, ids, QStringLiteral("SelectPermissionHolders")) || ids.isEmpty()) return {};
  return WhoIDsWithPermissions(AWho, ids);
}
QList<int> SelectStudentPermissionHolders(const QString& AIDs) { return SelectPermissionHolders(WhoStudent, AIDs); }
QList<int> SelectUserPermissionHolders(const QString& AIDs) { return SelectPermissionHolders(WhoUser, AIDs); }
QList<int> SelectTeacherPermissionHolders(const QString& AIDs) { return SelectPermissionHolders(WhoTeacher, AIDs); }

QList<int> SelectRepeatedAlbumsWithApplications(int ADegree) {
  // Stays in force for both reads, so that neither the pairing of records nor the later look at
  // their applications depends on the user's rights.
  TRightsBypass bypass;
  QList<int> kept;
  {
    auto rows = SELECTToTable(
        QStringLiteral("ID09134007"), QStringLiteral("E_STUDENTS r  LEFT JOIN DIC_STYP s ON (r.STYP=s.CD)"),
        QStringLiteral("r.ALBUM|") + Dialect().List(QStringLiteral("r.REC_KIND"), QStringLiteral(",")) +
            QStringLiteral(" as REC_KIND_LIST"),
        QStringLiteral("r.ALBUM is not null AND r.ALBUM <> 0 AND (r.REC_KIND = 1 or r.REC_KIND = 101) AND "
                       "s.DEGREE = %1")
            .arg(ADegree),
        QString(), tmFullTable, 2, QStringLiteral("r.ALBUM"), QStringLiteral("COUNT(r.ALBUM)> 1"));
    if (!rows) return {};
    for (TDbRecord* r : *rows) {
      const QStringList kinds = r->GetAsString(QStringLiteral("REC_KIND_LIST")).split(u',');
      QStringList trimmed;
      for (const QString& k : kinds) trimmed << k.trimmed();
      // The count above 1 in the query only shows that an album repeats: two records of kind 1
      // pass it as well. Only an album with both kinds is kept, so "1,1" is dropped and "1,101"
      // stays. The items are trimmed and compared whole, since a plain text search for "1" would
      // also hit "101".
      if (trimmed.contains(QStringLiteral("101")) && trimmed.contains(QStringLiteral("1")))
        kept << r->GetAsInteger(QStringLiteral("ALBUM"));
    }
  }
  if (kept.isEmpty()) return {};
  // The result holds album numbers, not record IDs, each listed once even when several of its
  // records have applications.
  return ReadIntColumn(QStringLiteral("ID09134008"),
                       QStringLiteral("E_STUDENTS r left join C_APPLICATION s on (r.ID=s.WHO_ID)"),
                       QStringLiteral("r.ALBUM"),
                       QStringLiteral("r.ALBUM in (%1) and s.SEM is not null").arg(JoinInts(kept)), true);
}

// A mark's range is read from the scale; a mark the scale does not hold
// keeps the empty range 0 to 0.
QList<int> SelectExamCardHolders(const QString& AExamDefIDs, int AMarkScaleID, const QStringList* AMarks, int ASemester) {
  // Each filter is optional: an empty definition text, a scale ID of 0 or less, a negative
  // semester and a null or empty AMarks each leave their condition out. With none given the
  // condition is empty and the cards are not narrowed at all.
  QList<int> defs, marks;
  if (!ParseIntCommaText(AExamDefIDs, defs, QStringLiteral("SelectExamCardHolders"))) return {};
  if (AMarks && !ParseIntCommaText(AMarks->join(u','), marks, QStringLiteral("SelectExamCardHolders"))) return {};
  QString where;
  if (!defs.isEmpty()) where = AddWhereCondition(where, QStringLiteral("and ED.ID in (%1)").arg(JoinInts(defs)));
  if (AMarkScaleID > 0) where = AddWhereCondition(where, QStringLiteral("and ED.EXAM_MARK_ID=%1").arg(AMarkScaleID));
  if (ASemester >= 0) where = AddWhereCondition(where, QStringLiteral("and EC.SEM=%1").arg(ASemester));
  if (!marks.isEmpty()) {
    const TExamMarkDict* scale = TExamMark::GetInstance().GetExamMarkDictByID(AMarkScaleID);
    QStringList ranges;
    // Cards store scores, not marks, so each mark is turned into its range of scores, both ends
    // included and written with two decimals. The ranges are joined with "or", inside brackets
    // that keep them apart from the other conditions.
    for (int mark : marks) {
      TMarkScoreRange range;
      if (scale) scale->GetScoreRangeFromMark(mark, range);
      ranges << QStringLiteral("((EC.SCORE >= '%1') AND (EC.SCORE <= '%2'))")
                    .arg(QString::number(range.MinValue, 'f', 2), QString::number(range.MaxValue, 'f', 2));
    }
    where = AddWhereCondition(where, QStringLiteral("and (%1)").arg(ranges.join(QStringLiteral(" or "))));
  }
  return ReadIntColumn(QStringLiteral("ID09134010"), QStringLiteral("EL_EXAM_CARD EC LEFT JOIN EL_EXAM_DEF ED ON (EC.EXAM_DEF_ID=ED.ID)"),
                       QStringLiteral("EC.WHO_ID"), where);
}

QStringList SelectRegistrationCandidates(int ASemester, const QString& AHaving) {
  QString where = QStringLiteral("DELETED = '%1' ").arg(DBCharFalse());
  // Here 0 means all semesters, unlike the selections above where a negative number does. AHaving
  // is SQL that goes into the grouping by registration number, so it can test totals for one
  // candidate.
  if (ASemester != 0) where += QStringLiteral("AND ENR_SEM = %1").arg(ASemester);
  QStringList out;
  auto rows = SELECTToTable(QStringLiteral("ID09134009"), QStringLiteral("REG_PREFERENCE"),
                            QStringLiteral("CAND_REGNO|"), where, QStringLiteral("CAND_REGNO"), tmFullTable, 2,
                            QStringLiteral("CAND_REGNO"), AHaving);
  if (!rows) return out;
  for (TDbRecord* r : *rows) out << r->GetAsString(QStringLiteral("CAND_REGNO"));
  return out;
}

// ---------------------------------------------------------- small routines

bool IntListsEqual(const QList<int>& A, const QList<int>& B) {
  if (A.size() != B.size()) return false;
  return std::all_of(A.begin(), A.end(), [&](int v) { return B.contains(v); });
}

// The filter's own caption for "all" counts as no value, compared without regard to case or outer
// spaces.
bool FilterHasValue(const TLigPickFilter* AFilter) {
  if (!AFilter) return false;
  const QString text = AFilter->Text().trimmed();
  return !text.isEmpty() && text.compare(AFilter->CaptionAll().trimmed(), Qt::CaseInsensitive) != 0;
}

void SortUniqueStrings(TStringList& AList) {
  QStringList items;
  for (int i = 0; i < AList.Count(); ++i) items << AList[i];
  // The sort is stable, so among texts that differ only in case the one that came first in the
  // list stays in front and is the one kept: "b", "A", "a" becomes "A", "b". The removal below
  // compares neighbours only and therefore needs this order.
  std::stable_sort(items.begin(), items.end(),
                   [](const QString& L, const QString& R) { return L.compare(R, Qt::CaseInsensitive) < 0; });
  QStringList unique;
  for (const QString& s : items)
    if (unique.isEmpty() || unique.last().compare(s, Qt::CaseInsensitive) != 0) unique << s;
  AList.BeginUpdate();
  AList.Clear();
  for (const QString& s : unique) AList.Add(s);
  AList.EndUpdate();
}

// The names are appended to AFolder as it stands, so it must end with a path separator. Hidden and
// system files are included, subfolders are not, and a folder that does not exist gives an empty
// list.
QStringList ListFiles(const QString& AFolder, const QString& AMask) {
  QStringList out;
  const QDir dir(AFolder);
  for (const QString& name :
       dir.entryList({AMask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    out << AFolder + name;
  return out;
}

void SplitRespectingBrackets(TStringList& AList, const QString& AText, QChar ADelimiter) {
  AList.BeginUpdate();
  AList.Clear();
  QStringList items = SplitValueList(AText, ADelimiter);
  // An empty text is one empty item, as a text ending with the delimiter
  // ends with one.
  if (items.isEmpty()) items << QString();
  for (const QString& s : items) AList.Add(s);
  AList.EndUpdate();
}

QString MakeSlug(const QString& AText) {
  // Lowercasing and removing the diacritics must come first, because the loop below keeps only
  // plain a to z and digits and would drop an accented letter altogether.
  const QString plain = RemoveDiacritics(LowerCasePL(AText.trimmed()));
  QString kept;
  for (QChar c : plain) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) kept += c;
    else if (c == u'-') kept += u' ';
  }
  // Hyphens were turned into spaces so that splitting can discard the empty pieces at the ends and
  // between repeated hyphens: "-Ab--C1-" gives "ab-c1". Spaces of the original text were already
  // dropped and do not separate words.
  return kept.split(u' ', Qt::SkipEmptyParts).join(u'-');
}

void NumberDuplicateItems(TLigComboBox& ACombo) {
  TStringList items;
  items.Assign(ACombo.Items());
  QHash<QString, int> seen;
  for (int i = 0; i < items.Count(); ++i) {
    // Counted on the trimmed text before the item is changed: three items "Jan" become "Jan", "Jan
    // (2)" and "Jan (3)". The first one keeps its text.
    const int n = ++seen[items[i].trimmed()];
    if (n > 1) items.Put(i, items[i] + QStringLiteral(" (%1)").arg(n));
  }
  // The selection is saved and set again because replacing the items can lose it. The positions do
  // not change, so the old index still points to the same entry.
  const int index = ACombo.ItemIndex();
  ACombo.SetItems(items);
  ACombo.SetItemIndex(index);
}

void ShowPhotoStatus(TShape& AShape, int AStatus) {
  TColor colour;
  switch (AStatus) {
    case 1: colour = clYellow; break;
    case 2: colour = clLime; break;
    case 3: colour = clRed; break;
    // An unknown status must return here, since colour has no value on this path.
    default: AShape.Hide(); return;
  }
  AShape.Brush().SetStyle(bsSolid);
  AShape.Brush().SetColor(colour);
  AShape.Show();
}

// ---------------------------------------------------------- numbering

// The user's reads reach only the records of his data rights, so a number
// found by reading is only where the search starts: the server ("69"),
// which counts over every record, says whether a number is held.

namespace {

QString AlbumPeselText(const QString& APesel) {
  return QStringLiteral("Osoba o numerze PESEL %1 ma już album na tej uczelni w rekordzie spoza Twoich uprawnień do "
                        "danych: nie można nadać jej drugiego albumu.")
      .arg(APesel);
}

// 1 when a record of AUnv holds AAlbum (with ADegNo when above 0), the
// record AStudentID left out; 0 when none; -1 when the server did not tell.
int AlbumHeld(int AUnv, int AAlbum, int ADegNo, int AStudentID) {
  // An empty degree number asks about the album as a whole, whichever degree number it is held
  // with.
  return SQLKeyTaken(QStringLiteral("ALBUM"), {QString::number(AUnv), QString::number(AAlbum),
                                               ADegNo > 0 ? QString::number(ADegNo) : QString(),
                                               QString::number(AStudentID)});
}

// The first number from AFrom (at least 1) up that AHeld (an AlbumHeld)
// finds free; 0 when the server did not tell.
int FirstNotHeld(int AFrom, const std::function<int(int)>& AHeld) {
  // Asks the server once for each number tried, so a long run of held numbers costs as many calls.
  // With 5 and 6 held, a start at 5 returns 7. An unclear answer stops the search, because passing
  // over it could end in a number that is not known to be free.
  for (int n = std::max(AFrom, 1); n > 0; ++n) {
    const int held = AHeld(n);
    if (held == 0) return n;
    if (held != 1) return 0;
  }
  return 0;
}

// The first album of AUnv from AFrom up that no record holds.
int FirstAlbumNotHeld(int AUnv, int AFrom, int AStudentID) {
  return FirstNotHeld(AFrom, [=](int AAlbum) { return AlbumHeld(AUnv, AAlbum, 0, AStudentID); });
}

// 1 when a record of AUnv (not AStudentID) with the PESEL holds an album,
// 0 when none or the text is no PESEL the server takes (11 digits), -1 when
// the server did not tell.
int PeselHoldsAlbum(const QString& APesel, int AUnv, int AStudentID) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
  if (!digits.match(APesel).hasMatch()) return 0;
  return SQLKeyTaken(QStringLiteral("PESELALBUM"), {APesel, QString::number(AUnv), QString::number(AStudentID)});
}

// The album of the student and its degree number: the person's own album
// (PESEL) with the next free degree number, else AFresh's number (the text
// of a number or of an SQL expression; empty: none) with 1. Only a record
// without an album is numbered.
TAlbumPair GiveAlbum(const std::function<QString()>& AFresh, int AStudentID, int AUnv, const QString& APesel,
                     TAlbumPair ACallerPair) {
  TRightsBypass bypass;
  // A postgraduate record does not share the person's other album: it skips both PESEL checks
  // below and goes straight to a fresh number. When the study type cannot be read, the record is
  // treated as not postgraduate.
  bool postgraduate = false;
  if (QUICK_Select(QStringLiteral("STYP"), QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(AStudentID)) &&
      QUICK_RowCount > 0) {
    const int styp = QUICK_AsInteger(1);
    if (auto dic = TStudyTypeDictionary::GetCastedDictionary(QStringLiteral("DIC_STYP")))
      postgraduate = dic->GetByID(styp)->Postgraduate;
  }
  int held = 0, heldDegNo = 0;
  const QString pesel = APesel.trimmed();
  if (!postgraduate && !pesel.isEmpty() &&
      QUICK_Select(QStringLiteral("ALBUM, DEGNO"), QStringLiteral("E_STUDENTS"),
                   QStringLiteral("PESEL=%1 and ALBUM <> 0 AND UNV = %2 and ID <> %3")
                       .arg(QuotedStr(pesel))
                       .arg(AUnv)
                       .arg(AStudentID),
                   QStringLiteral("ALBUM DESC, DEGNO DESC")) &&
      QUICK_RowCount > 0) {
    // The descending order puts the highest album first, with its highest degree number. Of 100/1,
    // 200/1 and 200/2 the values are 200 and 2, and the search for a free degree number starts at
    // 3.
    held = QUICK_AsInteger(1);
    heldDegNo = QUICK_AsInteger(2);
  }
  QString set;
  if (held >= 1) {
    // Degree numbers of the person that the user does not see are skipped.
    const int degNo =
        FirstNotHeld(heldDegNo + 1, [=](int ADegNo) { return AlbumHeld(AUnv, held, ADegNo, AStudentID); });
    if (degNo < 1) return ACallerPair;
    set = QStringLiteral("ALBUM=%1, DEGNO=%2").arg(held).arg(degNo);
  } else {
    // A person whose album the user may not see gets no second one.
    if (!postgraduate && !pesel.isEmpty()) {
      const int hidden = PeselHoldsAlbum(pesel, AUnv, AStudentID);
      if (hidden == 1) MsgError(AlbumPeselText(pesel));
      // Goes on only when the server says that the person holds no album. An unclear answer stops
      // as well, but without the message, and the caller's pair comes back unchanged.
      if (hidden != 0) return ACallerPair;
    }
    // Called only now, after the checks that may end the routine, because finding a fresh number
    // can itself take queries.
    const QString fresh = AFresh();
    if (fresh.isEmpty()) return ACallerPair;
    // The text goes in unquoted, since it may be an SQL expression for the database to work out.
    set = QStringLiteral("ALBUM = ") + fresh + QStringLiteral(", DEGNO=1");
  }
  // The update applies only while the record still has no album and has a university, so an album
  // given in the meantime is not overwritten.
  const QString guard = IdLiteral(AStudentID) + QStringLiteral(" and ALBUM = 0 AND UNV<>0");
  if (!UPDATE(QStringLiteral("E_STUDENTS"), set, guard, false, true)) return ACallerPair;
  // The pair is read from the record, because the value of an SQL expression is known only after
  // the database has stored it.
  if (!QUICK_Select(QStringLiteral("ALBUM, DEGNO"), QStringLiteral("E_STUDENTS"), IdLiteral(AStudentID)) ||
      QUICK_RowCount < 1)
    return ACallerPair;
  return {QUICK_AsInteger(1), QUICK_AsInteger(2)};
}

// AFind's number (0: none) as the text of a new album.
std::function<QString()> AlbumText(std::function<int()> AFind) {
  return [AFind = std::move(AFind)] {
    const int album = AFind();
    return album > 0 ? QString::number(album) : QString();
  };
}

}  // namespace

TAlbumPair AssignNextAlbumNumber(int AStudentID, int AUnv, const QString& APesel) {
  return GiveAlbum(AlbumText([=] {
                     // COALESCE turns the missing maximum of a university without records into 0,
                     // so its search starts at 1. A highest album of 500 starts it at 501.
                     if (!QUICK_Select(QStringLiteral("COALESCE(MAX(ALBUM), 0)"), QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("UNV = %1").arg(AUnv)) ||
                         QUICK_RowCount < 1)
                       return 0;
                     return FirstAlbumNotHeld(AUnv, QUICK_AsInteger(1) + 1, AStudentID);
                   }),
                   AStudentID, AUnv, APesel, {});
}

TAlbumPair AssignFreeAlbumNumber(int AStudentID, int AUnv, const QString& APesel) {
  // University 1 uses the plain key, the others one with their number, such as
  // ALBUM_NO_TRESHOLD_3. The spelling is part of the stored key and has to stay as it is.
  const QString key = AUnv == 1 ? QStringLiteral("ALBUM_NO_TRESHOLD") : QStringLiteral("ALBUM_NO_TRESHOLD_%1").arg(AUnv);
  const int threshold = TSettings::IntDef(key, 0);
  return GiveAlbum(AlbumText([=] {
                     // The first gap the user sees; a number held by a record he does not see
                     // makes the next one the gap's (its predecessor is held).
                     if (!QUICK_Select(QStringLiteral("s.ALBUM + 1 AS FREE_ALBUM"), QStringLiteral("E_STUDENTS s"),
                                       QStringLiteral("s.UNV = %1 AND NOT EXISTS (SELECT ss.ALBUM from E_STUDENTS ss "
                                                      "where s.ALBUM + 1 = ss.ALBUM and ss.UNV = %2) and s.ALBUM + 1 "
                                                      ">= %3")
                                           .arg(AUnv)
                                           .arg(AUnv)
                                           .arg(threshold),
                                       QStringLiteral("s.UNV, s.ALBUM")) &&
                         !QUICK_OK)
                       return 0;
                     // The query finds the lowest held album whose successor is missing: with 10,
                     // 11 and 13 held and a threshold of 5 the search starts at 12. With no such
                     // gap at or above the threshold, as when the highest album is 500 and the
                     // threshold 1000, it starts at the threshold itself.
                     return FirstAlbumNotHeld(AUnv, QUICK_RowCount > 0 ? QUICK_AsInteger(1) : threshold, AStudentID);
                   }),
                   AStudentID, AUnv, APesel, {});
}

// LAST_NUMBER, also the default, continues after the highest album; any other setting fills gaps
// from the threshold up.
TAlbumGenerateFunction AlbumGenerator() {
  if (TSettings::StrDef(QStringLiteral("ALBUM_NO_GENERATOR"), QStringLiteral("LAST_NUMBER")) ==
      QLatin1String("LAST_NUMBER"))
    return AssignNextAlbumNumber;
  return AssignFreeAlbumNumber;
}

TAlbumPair AssignAlbumNumber(const QString& AAlbumExpression, int AStudentID, int AUnv, const QString& APesel,
                             TAlbumPair ACallerPair) {
  // Capturing by reference is enough here, as GiveAlbum calls the function before it returns and
  // does not keep it.
  return GiveAlbum([&] { return AAlbumExpression; }, AStudentID, AUnv, APesel, ACallerPair);
}

// Does more than test: when the person already has an album at this university, AStudent receives
// that album and the next degree number, and the answer is true. An album 200 with degree number 2
// gives 200 and 3. Otherwise the album already in AStudent is checked and left as it is. The
// database is only read.
bool IsAlbumNumberFree(TStudentBasicData& AStudent) {
  TRightsBypass bypass;
  const int unv = AStudent.StudentVector.FUniversity;
  const QString pesel = AStudent.Pesel.trimmed();
  if (!pesel.isEmpty() &&
      QUICK_Select(QStringLiteral("ALBUM, DEGNO"), QStringLiteral("E_STUDENTS"),
                   QStringLiteral("PESEL=%1 and ALBUM <> 0 and ID <> %2 and UNV = %3")
                       .arg(QuotedStr(pesel))
                       .arg(AStudent.ID)
                       .arg(unv),
                   QStringLiteral("ALBUM DESC, DEGNO DESC")) &&
      QUICK_RowCount > 0) {
    AStudent.Album = QUICK_AsInteger(1);
    AStudent.Degno = QUICK_AsInteger(2) + 1;
    return true;
  }
  // A person whose album the user may not see is not given another one.
  if (!pesel.isEmpty()) {
    const int hidden = PeselHoldsAlbum(pesel, unv, AStudent.ID);
    if (hidden == 1) MsgError(AlbumPeselText(pesel));
    if (hidden != 0) return false;
  }
  // A server that did not tell (-1) cannot tell the album is free.
  return AlbumHeld(unv, AStudent.Album, 0, AStudent.ID) == 0;
}

QString AssignFirstFreeNumber(int AID, const QString& ATable, const QString& AColumn) {
  // Takes the lowest value whose successor is missing: 0, 1, 2 and 5 give 3. The record to be
  // numbered still holds 0 itself, so 1 is given when nobody has it. The two forms differ only in
  // how the dialect limits the result to one row.
  const QString sub =
      Firebird()
          ? QStringLiteral("(SELECT FIRST 1 s.%1+1 AS FREE_NO FROM %2 s WHERE NOT EXISTS (SELECT ss.%1 from %2 ss "
                           "where s.%1+1 = ss.%1) ORDER by s.%1)")
                .arg(AColumn, ATable)
          : QStringLiteral("(SELECT s.%1+1 AS FREE_NO FROM %2 s WHERE NOT EXISTS (SELECT ss.%1 from %2 ss where "
                           "s.%1+1 = ss.%1) ORDER by s.%1 LIMIT 1)")
                .arg(AColumn, ATable);
  TRightsBypass bypass;
  // The condition on 0 keeps a number that the record already has from being replaced.
  if (!UPDATE_1(ATable, AColumn, sub, IdLiteral(AID) + QStringLiteral(" and ") + AColumn + QStringLiteral(" = 0"),
                false, true, false))
    return QStringLiteral("0");
  return ReadBackNumber(AID, ATable, AColumn);
}

QString AssignNextNumberAboveThreshold(int AID, const QString& ATable, const QString& AColumn, int AThreshold) {
  // With the setting on, which is the default, ATable must have a DEL column. Numbers of deleted
  // rows are then left out of the maximum and can be given again.
  const QString filter = TSettings::BoolDef(QStringLiteral("SKIP_DELETED_DIPLOMA_NO"), true)
                             ? QStringLiteral("WHERE DEL='%1'").arg(DBCharFalse())
                             : QString();
  const QString max = QStringLiteral("MAX(%1) + 1").arg(AColumn);
  // The threshold is the first number given, not a value to be exceeded: with 500 set and a
  // highest number of 120, 121 is too low and 500 is taken; with a highest number of 700 the
  // result is 701.
  const QString value = Dialect().IIF(max + QStringLiteral(" > %1").arg(AThreshold), max, QString::number(AThreshold));
  const QString sub = QStringLiteral("(SELECT %1 FROM %2 %3)").arg(value, ATable, filter);
  TRightsBypass bypass;
  if (!UPDATE_1(ATable, AColumn, sub, IdLiteral(AID) + QStringLiteral(" and ") + AColumn + QStringLiteral(" = 0"),
                false, true, false))
    return QStringLiteral("0");
  return ReadBackNumber(AID, ATable, AColumn);
}

QString GetNewDiplomaNumber(int AStudentID) {
  return AssignFirstFreeNumber(AStudentID, QStringLiteral("E_STUDENTS"), QStringLiteral("DIPLOMA_NEW"));
}

void ClearNewDiplomaNumber(int AStudentID) {
  TRightsBypass bypass;
  // Back at 0, the record meets the condition under which GetNewDiplomaNumber assigns a number,
  // and the old one becomes a gap that may go to another student.
  UPDATE_1Int(QStringLiteral("E_STUDENTS"), QStringLiteral("DIPLOMA_NEW"), 0, IdLiteral(AStudentID), false, true);
}

QString AssignDissertationDiplomaNumber(int ADissertationID) {
  return AssignNextNumberAboveThreshold(ADissertationID, QStringLiteral("E_DISSERTATION"),
                                        QStringLiteral("DIPLOMA_NO_INT"),
                                        TSettings::IntDef(QStringLiteral("DIPLOMA_NO_TRESHOLD"), 0));
}

QString AssignDissertationOrdinalNumber(int ADissertationID) {
  return AssignNextNumberAboveThreshold(ADissertationID, QStringLiteral("E_DISSERTATION"),
                                        QStringLiteral("ORDINAL_NO_INT"), 0);
}

int GetNextMajorNumber(int AUnv, int AAlbum, int AGiven) {
  // A given number of 2 or more is taken unchanged, even above 3; the limit at the end applies
  // only to a number worked out here.
  if (AGiven >= 2) return AGiven;
  TRightsBypass bypass;
  if (!QUICK_Select(Dialect().IIF(QStringLiteral("MAX(MJR_NUMBER) is not null"), QStringLiteral("MAX(MJR_NUMBER)"),
                                  QStringLiteral("0")),
                    QStringLiteral("E_STUDENTS"),
                    QStringLiteral("UNV=%1 and ALBUM=%2 and (REC_KIND = 3 or REC_KIND = 103)").arg(AUnv).arg(AAlbum)) ||
      QUICK_RowCount < 1)
    return 1;
  // With no matching record the maximum counts as 0 and the result is 1; a highest number of 1
  // gives 2, and from 2 upwards the answer stays at 3.
  return std::min(QUICK_AsInteger(1) + 1, 3);
}

QList<int> SelectDuplicateAlbums() {
  // Returns album numbers, one for each repeated album. The grouping is by album alone, so equal
  // numbers at two universities count as a repeat.
  return ReadIntColumn(QStringLiteral("ID09131001"), QStringLiteral("E_STUDENTS E"), QStringLiteral("E.ALBUM"),
                       QStringLiteral("E.ALBUM > 0 and E.REC_KIND=1"), false, QStringLiteral("E.ALBUM"),
                       QStringLiteral("count(E.ALBUM) > 1"));
}

QList<int> SelectDuplicatePeselIDs(const QString& ATable, const QString& ACondition) {
  QList<int> out;
  // ATable must bring the alias S, as in "E_STUDENTS S", because the columns are named through it.
  // ACondition follows an "and", so it must not be empty, and one containing "or" needs its own
  // brackets.
  auto rows = SELECTToTable(QStringLiteral("ID09131002"), ATable,
                            QStringLiteral("S.PESEL|") + Dialect().List(QStringLiteral("S.ID"), QStringLiteral(",")) +
                                QStringLiteral(" as ID_LIST"),
                            QStringLiteral("S.PESEL <> '' AND S.ALBUM > 0 and ") + ACondition, QString(), tmFullTable,
                            2, QStringLiteral("S.PESEL"), QStringLiteral("count(S.PESEL) > 1"));
  if (!rows) return out;
  // All records of a repeated PESEL are returned, not just the surplus ones, and those of one
  // person stand next to each other.
  for (TDbRecord* r : *rows)
    for (const QString& id : r->GetAsString(QStringLiteral("ID_LIST")).split(u',', Qt::SkipEmptyParts))
      out << id.trimmed().toInt();
  return out;
}
