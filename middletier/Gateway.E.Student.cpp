/*
 * Reads what is stored about students, from personal data and school history to semesters, groups
 * and frames, and turns table rows into objects the caller owns. Prefetch can load the rows of
 * many students in bulk into one shared store. The supplement items, semester data and groups are
 * then answered from that store when it covers the student, and by a query of their own otherwise.
 * The store says which students it covers, so a covered student without rows differs from one not
 * loaded. Its row pointers lead into tables the store itself owns, so they last until it is
 * replaced or forgotten.
 */
#include "middletier/Gateway.E.Student.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// The whole table of one read (read mode 2: no progress caption); null when
// it failed.
std::unique_ptr<TDbTable> Read(const QString& AID, const QString& ATable, const QString& AFields,
                               const QString& AWhere, const QString& AOrder) {
  return SELECTToTable(AID, ATable, AFields, AWhere, AOrder, tmFullTable, 2);
}

// The number as a quoted SQL literal, so 57 becomes '57'.
QString Quoted(int AValue) { return QStringLiteral("'%1'").arg(AValue); }

// The rows of E_STUDENT_INFO of one kind of a student.
std::unique_ptr<TDbTable> ReadInfo(const QString& AID, int AStudentID, int AKind, bool ASuplementOnly,
                                   const QString& AFields, const QString& AOrder) {
  QString where = QStringLiteral("STUD_ID = %1 AND KIND = '%2'").arg(Quoted(AStudentID)).arg(AKind);
  // Without this filter the rows come back whether or not they are marked for the supplement; the
  // other schools are read that way.
  if (ASuplementOnly) where += QStringLiteral(" AND SUPLEMENT = '%1'").arg(Bool2Char(true));
  return Read(AID, QStringLiteral("E_STUDENT_INFO"), AFields, where, AOrder);
}

void ReadLanguages(const TDbRecord& ARow, TLanguageMap& AMap, bool AOneLine) {
  // The position in this array picks the column: DESCR1 is Polish, DESCR2 English, DESCR3 German,
  // DESCR4 French. Changing the order would put texts under the wrong language.
  static const TLanguage order[] = {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French};
  for (int i = 0; i < 4; ++i) {
    const QString name = QStringLiteral("DESCR%1").arg(i + 1);
    AMap[order[i]] = AOneLine ? ARow.GetValueOneLine(name) : ARow.GetValue(name);
  }
}

// An index past the end gives an empty string, so texts with fewer parts than expected need no
// check by the caller. The index must not be negative.
QString Line(const QStringList& ALines, int AIndex) { return AIndex < ALines.size() ? ALines[AIndex] : QString(); }

TSchoolData SchoolData(const QString& AText) {
  // "A{@}B{@}C" gives the three fields A, B and C; "A" alone gives A and two empty fields. Further
  // parts are ignored here, which lets DESCR2 carry a fourth.
  const QStringList lines = AText.split(QStringLiteral("{@}"));
  return {Line(lines, 0), Line(lines, 1), Line(lines, 2)};
}

std::unique_ptr<TOtherSchool> UnserializeOtherSchool(const TDbRecord& ARow) {
  auto s = std::make_unique<TOtherSchool>();
  const QString descr2 = ARow.GetValue(QStringLiteral("DESCR2"));
  s->SchoolDataInLangs[TLanguage::Polish] = SchoolData(ARow.GetValue(QStringLiteral("DESCR1")));
  s->SchoolDataInLangs[TLanguage::English] = SchoolData(descr2);
  s->SchoolDataInLangs[TLanguage::German] = SchoolData(ARow.GetValue(QStringLiteral("DESCR3")));
  s->SchoolDataInLangs[TLanguage::French] = SchoolData(ARow.GetValue(QStringLiteral("DESCR4")));
  // The flag has no column of its own: it is the fourth part of the English text, after the three
  // parts SchoolData takes. When that part is absent, Char2Bool gets an empty string.
  s->Previous = Char2Bool(Line(descr2.split(QStringLiteral("{@}")), 3).trimmed());
  // The semester numbers are read as floating-point amounts. Rounding keeps a value such as 2.9999
  // at 3, where a plain cast to int would give 2.
  s->SemFrom = int(Round(ARow.GetAsFloat(QStringLiteral("AMOUNT1"))));
  s->SemTo = int(Round(ARow.GetAsFloat(QStringLiteral("AMOUNT2"))));
  return s;
}

std::unique_ptr<TPrize> UnserializePrize(const TDbRecord& ARow) {
  auto p = std::make_unique<TPrize>();
  p->Date = ARow.GetAsDateTime(QStringLiteral("DATE1"));
  ReadLanguages(ARow, p->PrizeInLangs, false);
  return p;
}

std::unique_ptr<TAcademicCircle> UnserializeAcademicCircle(const TDbRecord& ARow) {
  auto c = std::make_unique<TAcademicCircle>();
  ReadLanguages(ARow, c->AcademicCircleInLangs, true);
  return c;
}

QString WithoutLineBreaks(const QString& AText) {
  // Trimming comes first and the breaks are then removed without a space in their place:
  // "one\r\ntwo" becomes "onetwo", while "one \r\ntwo" becomes "one two".
  QString s = AText.trimmed();
  s.remove(QChar('\r'));
  s.remove(QChar('\n'));
  return s;
}

std::unique_ptr<TStudentEvent> UnserializeStudentEvent(const TDbRecord& ARow) {
  auto e = std::make_unique<TStudentEvent>();
  e->BasicDescription = WithoutLineBreaks(ARow.GetValue(QStringLiteral("DESCR1")));
  e->ExtendedDescription = WithoutLineBreaks(ARow.GetValue(QStringLiteral("DESCR2")));
  e->Kind = ARow.GetAsInteger(QStringLiteral("SUBKIND"));
  e->EventDate = ARow.GetAsDateTime(QStringLiteral("DATE1"));
  return e;
}

// The shortcut of the marks-table row of that key; empty when the
// dictionary has no such mark.
QString MarkShortcut(const QString& AMark) {
  if (AMark.isEmpty()) return QString();
  // A dictionary that is not available is treated like an unknown mark: the result is empty and
  // the practice is still built.
  TTDic_Mark* marks = TTDictionary::GetTDicMark();
  if (!marks) return QString();
  const TDbRecord* row = marks->Locate(QStringLiteral("CD"), AMark);
  return row ? row->GetValue(QStringLiteral("SHT")) : QString();
}

std::unique_ptr<TPractice> UnserializePractice(const TDbRecord& ARow) {
  auto p = std::make_unique<TPractice>();
  p->DateFrom = ARow.GetAsDateTime(QStringLiteral("DATE_FROM"));
  p->DateTo = ARow.GetAsDateTime(QStringLiteral("DATE_TO"));
  const TPracticeKindEntry* kind =
      TPseudoDicLibrary::Instance().PracticeKindDictionary()->GetByID(ARow.GetAsInteger(QStringLiteral("KIND")));
  p->KindInLangs = kind->PracticeName;
  p->Mark = MarkShortcut(ARow.GetValue(QStringLiteral("MARK")));
  // Each CR LF pair becomes the mark {@}, the same one that separates the parts of the school
  // texts; a lone LF stays as it is. Only Polish and English have a column, so the map gets no
  // German or French entry here.
  p->CommentsInLangs[TLanguage::Polish] = ARow.GetValue(QStringLiteral("COMMENTS")).replace("\r\n", "{@}");
  p->CommentsInLangs[TLanguage::English] = ARow.GetValue(QStringLiteral("COMMENTS_ENG")).replace("\r\n", "{@}");
  p->Semno = ARow.GetAsInteger(QStringLiteral("SEMNO"));
  p->HoursRated = ARow.GetAsInteger(QStringLiteral("ZALICZONO"));
  p->HoursRealized = ARow.GetAsInteger(QStringLiteral("ZREALIZOWANO"));
  // This runs a query for each practice with a company number that is not negative, also when the
  // practice row itself came from the prefetched store.
  p->Company = TStudentGateway::GetCompany(ARow.GetAsInteger(QStringLiteral("FIRM_ID")));
  p->MarkDescriptionInLangs = {{TLanguage::Polish, QStringLiteral("ocena")},
                               {TLanguage::English, QStringLiteral("mark")},
                               {TLanguage::German, QStringLiteral("note")},
                               {TLanguage::French, QStringLiteral("note")}};
  p->Target = ConfigurableDicName(QStringLiteral("DIC_PRACTICE_TARGETS"), ARow.GetAsInteger(QStringLiteral("TARGET")));
  return p;
}

// One item per row, in result order; when the read worked but found no row,
// the null items AAddNull adds.
template <typename TList, typename TUnserialize, typename TAddNull>
TList Items(const std::unique_ptr<TDbTable>& ATable, TUnserialize AUnserialize, TAddNull AAddNull) {
  // A null table means the read failed and gives a list with nothing in it. A successful read
  // without rows gives the null items instead, so a caller can tell the two apart.
  TList list;
  if (!ATable) return list;
  for (TDbRecord* r : *ATable) list.push_back(AUnserialize(*r));
  if (list.empty()) AAddNull(list);
  return list;
}

template <typename TNull>
auto OneNull() {
  // The lambda is generic so that one helper serves the prize, circle, event and practice lists;
  // it appends a single null object of the type named at the call.
  return [](auto& AList) { AList.push_back(std::make_unique<TNull>()); };
}

// The condition for one degree of one student. University 1, album 1234 and degree number 2 give
// UNV = 1 AND ALBUM = '1234' AND DEGNO = 2.
QString KeyWhere(const TStudentKey& AKey) {
  // ALBUM is a text column here: the number goes quoted.
  return QStringLiteral("UNV = %1 AND ALBUM = '%2' AND DEGNO = %3").arg(AKey.University).arg(AKey.Album).arg(AKey.Degno);
}

std::vector<int> IntegerColumn(const std::unique_ptr<TDbTable>& ATable, const QString& AName) {
  std::vector<int> list;
  // A failed read and a read without rows both end as an empty list, so the caller cannot tell
  // them apart.
  if (!ATable) return list;
  for (TDbRecord* r : *ATable) list.push_back(r->GetAsInteger(AName));
  return list;
}

// What TStudentGateway::Prefetch read: the rows of each student (by ID or by
// key), in the order of the single reads; the students it read them for.
struct TPrefetched {
  // Owns the records that the row pointers in Info, Practices, Semesters and Groups lead to.
  // Dropping a table from here would leave those pointers dangling.
  std::vector<std::unique_ptr<TDbTable>> Tables;
  // Students whose supplement rows and practices were all read. A number in this set without rows
  // in Info or Practices means the student has none; a number missing from it means the student
  // must be read singly.
  std::set<int> Items;
  std::map<std::pair<int, int>, std::vector<TDbRecord*>> Info;  // (kind, student)
  std::map<int, std::vector<TDbRecord*>> Practices;
  // The same kind of coverage list for the semester rows and the groups, held as the text KeyText
  // makes.
  std::set<QString> Keys;
  std::map<QString, std::vector<TDbRecord*>> Semesters;
  // The group rows answer only requests for GroupSemester, and only when this is true. For another
  // semester GetGroups runs its own query.
  bool GroupsRead = false;
  int GroupSemester = 0;
  std::map<QString, std::vector<TDbRecord*>> Groups;
  // Frame rows by the read's condition: students of one frame and study
  // vector share them.
  std::map<QString, TStudentFrameDataMap> Frames;
};

// The one store shared by all gateway objects; a null pointer means nothing is prefetched. Changes
// made in the database after Prefetch are not seen in the stored rows until the store is replaced
// or forgotten.
std::unique_ptr<TPrefetched>& Prefetched() {
  static std::unique_ptr<TPrefetched> p;
  return p;
}

// The dashes keep different keys apart: 1, 23, 4 gives "1-23-4" and 12, 3, 4 gives "12-3-4".
// Storing and looking up must both go through this function, or the keys will not meet.
QString KeyText(int AUniversity, int AAlbum, int ADegno) {
  return QStringLiteral("%1-%2-%3").arg(AUniversity).arg(AAlbum).arg(ADegno);
}

// The prefetched rows of a student, or null when they were not prefetched.
const std::vector<TDbRecord*>* PrefetchedRows(const std::map<std::pair<int, int>, std::vector<TDbRecord*>>& AMap,
                                              int AKind, int AStudentID) {
  // A shared empty list to point to when a covered student has no rows. Returning null there would
  // send the caller to the database for an answer already known.
  static const std::vector<TDbRecord*> none;
  const TPrefetched* p = Prefetched().get();
  if (!p || !p->Items.count(AStudentID)) return nullptr;
  const auto it = AMap.find({AKind, AStudentID});
  return it == AMap.end() ? &none : &it->second;
}

// Quoted values in pieces of at most 500, each "'a','b',...".
template <typename TValues>
QStringList InPieces(const TValues& AValues) {
  // 1200 values give pieces of 500, 500 and 200. No values give no pieces, and so no query. The
  // values are put between quotes without escaping, which suits the integers passed here.
  QStringList pieces;
  QStringList piece;
  for (const auto& v : AValues) {
    piece << QStringLiteral("'%1'").arg(v);
    if (piece.size() == 500) {
      pieces << piece.join(u',');
      piece.clear();
    }
  }
  // With exactly 1000 values both pieces are already stored and the rest is empty. Adding it would
  // produce the condition IN (), which is not valid SQL.
  if (!piece.isEmpty()) pieces << piece.join(u',');
  return pieces;
}

// One item per prefetched row, or the null items without any.
template <typename TList, typename TUnserialize, typename TAddNull>
TList ItemsOf(const std::vector<TDbRecord*>& ARows, TUnserialize AUnserialize, TAddNull AAddNull) {
  // There is no failed case here, since students are listed as covered only after successful
  // reads. The records are only read from, so repeated calls for one student build new, equal
  // lists.
  TList list;
  for (TDbRecord* r : ARows) list.push_back(AUnserialize(*r));
  if (list.empty()) AAddNull(list);
  return list;
}

}  // namespace

// --------------------------------------------------------- supplement items

namespace {
void TwoNullSchools(TOtherSchoolList& AList) {
  // Two null schools stand in for a missing history, one for each value of the constructor's flag,
  // with true first.
  AList.push_back(std::make_unique<TNullOtherSchool>(true));
  AList.push_back(std::make_unique<TNullOtherSchool>(false));
}
}  // namespace

TOtherSchoolList TStudentGateway::GetStudentOtherSchools(int AStudentID) {
  // The store is tested before its Info map is touched, because Prefetched() may hold null. If the
  // student is not covered, control falls through to the single read below.
  if (Prefetched())
    if (const auto* rows = PrefetchedRows(Prefetched()->Info, 3, AStudentID))
      return ItemsOf<TOtherSchoolList>(*rows, UnserializeOtherSchool, TwoNullSchools);
  // Kind 3 rows, sorted by AMOUNT1, which becomes SemFrom: the schools come in the order of their
  // first semester. The bulk read in Prefetch sorts the same way.
  return Items<TOtherSchoolList>(
      ReadInfo(QStringLiteral("ID00350001"), AStudentID, 3, false,
               QStringLiteral("ID, DESCR1, DESCR2, DESCR3, DESCR4, AMOUNT1, AMOUNT2"), QStringLiteral("AMOUNT1")),
      UnserializeOtherSchool, TwoNullSchools);
}

TPrizeList TStudentGateway::GetPrizes(int AStudentID) {
  if (Prefetched())
    if (const auto* rows = PrefetchedRows(Prefetched()->Info, 1, AStudentID))
      return ItemsOf<TPrizeList>(*rows, UnserializePrize, OneNull<TNullPrize>());
  // Kind 1 rows marked for the supplement, oldest date first. The column list must cover what
  // UnserializePrize reads, and the matching line of kinds in Prefetch must follow any change.
  return Items<TPrizeList>(ReadInfo(QStringLiteral("ID00350002"), AStudentID, 1, true,
                                    QStringLiteral("ID, DATE1, DESCR1, DESCR2, DESCR3, DESCR4"), QStringLiteral("DATE1")),
                           UnserializePrize, OneNull<TNullPrize>());
}

TAcademicCircleList TStudentGateway::GetAcademicCircles(int AStudentID) {
  if (Prefetched())
    if (const auto* rows = PrefetchedRows(Prefetched()->Info, 2, AStudentID))
      return ItemsOf<TAcademicCircleList>(*rows, UnserializeAcademicCircle, OneNull<TNullAcademicCircle>());
  // Kind 2 rows marked for the supplement, in the order of their ID, as no date is read for them.
  return Items<TAcademicCircleList>(ReadInfo(QStringLiteral("ID00350003"), AStudentID, 2, true,
                                             QStringLiteral("ID, DESCR1, DESCR2, DESCR3, DESCR4"), QStringLiteral("ID")),
                                    UnserializeAcademicCircle, OneNull<TNullAcademicCircle>());
}

TStudentEventList TStudentGateway::GetStudentEvent(int AStudentID) {
  if (Prefetched())
    if (const auto* rows = PrefetchedRows(Prefetched()->Info, 4, AStudentID))
      return ItemsOf<TStudentEventList>(*rows, UnserializeStudentEvent, OneNull<TNullStudentEvent>());
  // Kind 4 rows marked for the supplement. KIND selects events among the table's rows, while
  // SUBKIND becomes the Kind of the event object.
  return Items<TStudentEventList>(ReadInfo(QStringLiteral("ID00350004"), AStudentID, 4, true,
                                           QStringLiteral("ID, DESCR1, DESCR2, SUBKIND, DATE1"), QStringLiteral("ID")),
                                  UnserializeStudentEvent, OneNull<TNullStudentEvent>());
}

std::unique_ptr<TTeachingStandards> TStudentGateway::GetTeachingStandards(const TStudyVector& AStudentVector) {
  auto standards = std::make_unique<TTeachingStandards>();
  // The two parts are filled independently: without the majors definition LastSem keeps its
  // default, and without an entry for this study vector the texts keep theirs. The caller gets an
  // object in either case.
  if (TTDic_MjrDef* def = TTDictionary::GetTDicMajorsDef()) standards->LastSem = def->GetSemNoHi(AStudentVector, true);
  const TMajorsEntry* major = TPseudoDicLibrary::Instance().MajorsDictionary()->GetByStudyVector(AStudentVector);
  if (major) standards->TeachingStandardsInLangs = major->TeachingStandards;
  return standards;
}

TCompany TStudentGateway::GetCompany(int ACompanyID) {
  // The dashes are the answer for a negative number, a failed read and a company that is not
  // found, so a printout has something to show in each case.
  TCompany company{QStringLiteral("---"), QStringLiteral("---")};
  if (ACompanyID < 0) return company;
  if (!QUICK_Select(QStringLiteral("NAME1, NAME2, ADDRES"), QStringLiteral("C_FIRMS"),
                    QStringLiteral("ID = %1").arg(Quoted(ACompanyID))) ||
      QUICK_RowCount < 1)
    return company;
  // Columns count from 1 in the order of the select list. Trimming removes the joining space when
  // one part is empty: "Alfa" with an empty NAME2 stays "Alfa".
  company.Name = (QUICK_AsString(1) + QStringLiteral(" ") + QUICK_AsString(2)).trimmed();
  company.Address = QUICK_AsString(3);
  return company;
}

TPracticeList TStudentGateway::GetPractices(int AStudentID) {
  if (const TPrefetched* p = Prefetched().get(); p && p->Items.count(AStudentID)) {
    // A covered student may have no entry here, as entries are made only by rows. An empty row
    // list then leads to the single null practice, just as an empty query result would.
    const auto it = p->Practices.find(AStudentID);
    return ItemsOf<TPracticeList>(it == p->Practices.end() ? std::vector<TDbRecord*>() : it->second,
                                  UnserializePractice, OneNull<TNullPractice>());
  }
  // ID after DATE_FROM settles the order of practices that start on the same day, so the single
  // and the bulk read give the same sequence.
  return Items<TPracticeList>(
      Read(QStringLiteral("ID00350005"), QStringLiteral("E_PRACTICES"),
           QStringLiteral("ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, COMMENTS, COMMENTS_ENG, SEMNO, ZALICZONO, "
                          "ZREALIZOWANO, TARGET"),
           QStringLiteral("STUD_ID = %1 AND SUPLEMENT = '%2'").arg(Quoted(AStudentID), Bool2Char(true)),
           QStringLiteral("DATE_FROM, ID")),
      UnserializePractice, OneNull<TNullPractice>());
}

// --------------------------------------------------------------- the legend

bool TStudentGateway::isValidCourseForm(TBaseDictionaryEntry& AEntry) {
  // The trimming changes the entry passed in, not a copy. The legend relies on this when it prints
  // Short and Name, and a text of blanks only counts as empty afterwards.
  AEntry.Short = AEntry.Short.trimmed();
  AEntry.Name = AEntry.Name.trimmed();
  return !AEntry.Archival && !AEntry.Short.isEmpty() && !AEntry.Name.isEmpty();
}

QStringList TStudentGateway::GetCourseFormsLegend() {
  QStringList lines;
  const auto forms = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_CRSFRM"));
  if (!forms || forms->IsEmpty()) return lines;
  for (int i = 0; i < forms->Count(); ++i) {
    TBaseDictionaryEntry* e = forms->GetEntry(i);
    // The check must come before the line is built, because it also trims the texts. Short " W "
    // and Name "Lecture " give "W - lecture". The dictionary's null entry is left out.
    if (e && e != forms->NullEntry() && isValidCourseForm(*e))
      lines << UpperCasePL(e->Short) + QStringLiteral(" - ") + LowerCasePL(e->Name);
  }
  return lines;
}

// ------------------------------------------------------------------ records

TStudentBasicData TStudentGateway::GetStudentBasicData(int AStudentID, TStudentBasicData AData) {
  auto table = Read(QStringLiteral("ID00350006"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ID|ALBUM, NAME, NAME_PREFIX, FORENAME, FORENAME2, PESEL, SEX, UNV, FAC, MJR, SPC, "
                                   "SPZ, SSYS, STYP, BRANCH, DEGNO, SEMNO, YEARNO, BIRTH_DATE, FINNO"),
                    QStringLiteral("ID = %1").arg(Quoted(AStudentID)), QString());
  // AData comes in by value and serves as the fallback: after a failed read or for an unknown
  // student the caller gets back what it passed. Fields not assigned below also keep their passed
  // values.
  if (!table || table->Count() == 0) return AData;
  // Iterating a table yields record pointers, so the first star gives the pointer and the second
  // the record. The test above is what makes begin() valid to dereference.
  const TDbRecord& r = **table->begin();
  AData.ID = r.GetAsInteger(QStringLiteral("ID"));
  AData.Album = r.GetAsInteger(QStringLiteral("ALBUM"));
  AData.Name = r.GetValue(QStringLiteral("NAME"));
  AData.NamePrefix = r.GetValue(QStringLiteral("NAME_PREFIX"));
  AData.Forename = r.GetValue(QStringLiteral("FORENAME"));
  AData.Forename2 = r.GetValue(QStringLiteral("FORENAME2"));
  AData.Pesel = r.GetValue(QStringLiteral("PESEL"));
  AData.Sex = SexFromChar(r.GetValue(QStringLiteral("SEX")));
  ReadStudentVector(r, QString(), AData.StudentVector);
  AData.Degno = r.GetAsInteger(QStringLiteral("DEGNO"));
  AData.Semno = r.GetAsInteger(QStringLiteral("SEMNO"));
  AData.Yearno = r.GetAsInteger(QStringLiteral("YEARNO"));
  AData.BirthDate = r.GetAsDateTime(QStringLiteral("BIRTH_DATE"));
  AData.Finno = r.GetValue(QStringLiteral("FINNO"));
  return AData;
}

namespace {
TStudentContact ReadContact(const TDbRecord& ARow, const QString& APrefix, const QString& AEmailColumn) {
  // The prefix selects one of the three address blocks: "PA_" and "PLACE" give the column
  // PA_PLACE. The email column is passed in full because its name does not follow this pattern for
  // two of the blocks.
  auto col = [&](const char* AName) { return APrefix + QLatin1String(AName); };
  TStudentContact c;
  c.Place = ARow.GetValue(col("PLACE"));
  c.ZIP = ARow.GetValue(col("ZIP"));
  c.Street = ARow.GetValue(col("STREET"));
  c.Phone = ARow.GetValue(col("PHONE_NO"));
  c.Country = ARow.GetValue(col("COUNTRY"));
  c.Powiat = ARow.GetAsInteger(col("POWIAT"));
  c.Commune = ARow.GetValue(col("COMMUNE"));
  c.Province = ARow.GetAsInteger(col("PROVINCE"));
  c.PostOffice = ARow.GetValue(col("POSTOFFICE"));
  c.Email = ARow.GetValue(AEmailColumn);
  return c;
}

QString ContactColumns(const QString& APrefix) {
  QStringList names;
  // These are the nine prefixed columns ReadContact reads. A column added there must be added here
  // too, or it will be missing from the query.
  for (const char* c : {"PLACE", "ZIP", "STREET", "PHONE_NO", "COUNTRY", "POWIAT", "COMMUNE", "PROVINCE", "POSTOFFICE"})
    names << APrefix + QLatin1String(c);
  return names.join(QStringLiteral(", "));
}
}  // namespace

TStudentContactData TStudentGateway::GetStudentContactData(int AStudentID, TStudentContactData AData) {
  const QString fields = QStringLiteral("ID|ALBUM, NAME, FORENAME, PESEL, STATUS, EMAIL, CA_EMAIL, ") +
                         ContactColumns(QStringLiteral("PA_")) + QStringLiteral(", ") +
                         ContactColumns(QStringLiteral("TA_")) + QStringLiteral(", ") +
                         ContactColumns(QStringLiteral("CA_"));
  auto table = Read(QStringLiteral("ID00350007"), QStringLiteral("E_STUDENTS"), fields,
                    QStringLiteral("ID = %1").arg(Quoted(AStudentID)), QString());
  // As with the basic data, a failed read or an unknown student returns the passed data unchanged.
  if (!table || table->Count() == 0) return AData;
  const TDbRecord& r = **table->begin();
  TStudentInfoData& i = AData.StudentInfo;
  i.ID = r.GetAsInteger(QStringLiteral("ID"));
  i.Album = r.GetAsInteger(QStringLiteral("ALBUM"));
  i.Name = r.GetValue(QStringLiteral("NAME"));
  i.Forename = r.GetValue(QStringLiteral("FORENAME"));
  i.Pesel = r.GetValue(QStringLiteral("PESEL"));
  i.Status = r.GetAsInteger(QStringLiteral("STATUS"));
  // The permanent and the temporary address share the EMAIL column; the mailing address has its
  // own, CA_EMAIL.
  AData.Permanent = ReadContact(r, QStringLiteral("PA_"), QStringLiteral("EMAIL"));
  AData.Temporary = ReadContact(r, QStringLiteral("TA_"), QStringLiteral("EMAIL"));
  AData.Mailing = ReadContact(r, QStringLiteral("CA_"), QStringLiteral("CA_EMAIL"));
  return AData;
}

namespace {
// Shared by the single and the bulk read, so ExtDidData finds the same columns whichever of them
// supplied the rows.
const QString kSemesterColumns = QStringLiteral("SEM,SEMNO,HR,HR_REG,HR_ALL,CP,CP_REG,CP_ALL,FAC,MJR,SPC,SPZ,STYP,SSYS");

template <typename TRecords>
TStudentExtDidDataMap ExtDidData(TRecords&& ARows) {
  TStudentExtDidDataMap map;
  // The rows may be a whole table or a list of record pointers; looping over either yields
  // TDbRecord pointers, which is why this is a template.
  for (TDbRecord* r : ARows) {
    TStudentExtDidData d;
    d.SemSemno = r->GetAsInteger(QStringLiteral("SEMNO"));
    d.SemHr = r->GetAsFloat(QStringLiteral("HR"));
    d.SemHrReg = r->GetAsFloat(QStringLiteral("HR_REG"));
    d.SemHrAll = r->GetAsFloat(QStringLiteral("HR_ALL"));
    d.SemCP = r->GetAsFloat(QStringLiteral("CP"));
    d.SemCPReg = r->GetAsFloat(QStringLiteral("CP_REG"));
    d.SemCPAll = r->GetAsFloat(QStringLiteral("CP_ALL"));
    // The map is keyed by SEM, and emplace refuses a key already present. A second row for
    // semester 3 of the same student therefore raises an exception instead of silently replacing
    // the first.
    if (!map.emplace(r->GetAsInteger(QStringLiteral("SEM")), d).second)
      throw Exception(QStringLiteral("Duplicates not allowed"));
  }
  // The result has at least one entry: without rows it holds default data under semester 0.
  if (map.empty()) map.emplace(0, TStudentExtDidData());
  return map;
}
}  // namespace

TStudentExtDidDataMap TStudentGateway::GetStudentExtDidData(const TStudentKey& AKey) {
  if (const TPrefetched* p = Prefetched().get()) {
    const QString key = KeyText(AKey.University, AKey.Album, AKey.Degno);
    // Coverage is tested before the rows are looked up: a covered key without rows gets the
    // default entry, and an uncovered key goes on to the query.
    if (p->Keys.count(key)) {
      const auto it = p->Semesters.find(key);
      return ExtDidData(it == p->Semesters.end() ? std::vector<TDbRecord*>() : it->second);
    }
  }
  auto table = Read(QStringLiteral("ID00350008"), QStringLiteral("D_STDSEM"), QStringLiteral("ID|") + kSemesterColumns,
                    KeyWhere(AKey), QStringLiteral("SEM ASC, ID"));
  // A failed read is passed on as an empty row list, so the caller sees the same default entry
  // under 0 as for a student without semesters.
  if (!table) return ExtDidData(std::vector<TDbRecord*>());
  return ExtDidData(*table);
}

std::vector<int> TStudentGateway::GetStudentDegnos(const TStudentKey& AKey) {
  // The key's degree number is not part of the condition: the result lists the degree numbers of
  // every row with this university and album, in ascending order.
  return IntegerColumn(Read(QStringLiteral("ID00350009"), QStringLiteral("E_STUDENTS"), QStringLiteral("DEGNO|"),
                            QStringLiteral("UNV = %1 AND ALBUM = '%2'").arg(AKey.University).arg(AKey.Album),
                            QStringLiteral("DEGNO")),
                       QStringLiteral("DEGNO"));
}

std::vector<int> TStudentGateway::GetDegnoSem(const TStudentKey& AKey) {
  // Here the degree number does count, through KeyWhere, and the latest semester comes first.
  return IntegerColumn(Read(QStringLiteral("ID00350010"), QStringLiteral("D_STDSEM"), QStringLiteral("SEM|"),
                            KeyWhere(AKey), QStringLiteral("SEM DESC")),
                       QStringLiteral("SEM"));
}

namespace {
// The inner joins give one row for each set a group belongs to, so a group in two sets appears
// under both. A group without a set definition gives no row.
const QString kGroupsTable = QStringLiteral("D_STDGRP stg JOIN D_GRPSETDEF gsd ON (gsd.GRP_CD = stg.GRP_CD) JOIN D_GRPSET gs "
                                            "ON (gsd.GRPSET_CD = gs.CODE) JOIN D_GROUPS gr ON (gr.CODE = stg.GRP_CD)");
const QString kGroupsColumns = QStringLiteral("stg.SEM AS SEM, stg.GRP_CD AS GROUP_CODE, gr.NAME AS GROUP_NAME, "
                                              "gsd.GRPSET_CD AS GROUPSET_CODE, gs.NAME AS GROUPSET_NAME");

template <typename TRecords>
TGroupSetMap GroupSets(TRecords&& ARows) {
  TGroupSetMap map;
  for (TDbRecord* r : ARows) {
    const QString code = r->GetValue(QStringLiteral("GROUPSET_CODE")).trimmed();
    // Rows whose set code is blank are skipped before the map is touched, so no set with an empty
    // code is created.
    if (code.isEmpty()) continue;
    // The lookup creates a null entry for a code seen for the first time, which the next test
    // fills. Later rows find the set and only add their group, so the rows need not be sorted by
    // set.
    std::unique_ptr<TGroupSet>& set = map[code];
    if (!set) {
      set = std::make_unique<TGroupSet>();
      set->SetCode(code);
      set->SetName(r->GetValue(QStringLiteral("GROUPSET_NAME")).trimmed());
    }
    auto group = std::make_unique<TGroup>();
    group->SetCode(r->GetValue(QStringLiteral("GROUP_CODE")).trimmed());
    group->SetName(r->GetValue(QStringLiteral("GROUP_NAME")).trimmed());
    set->Groups().push_back(std::move(group));
  }
  return map;
}
}  // namespace

TGroupSetMap TStudentGateway::GetGroups(int AStudentUNV, int AStudentALBUM, int AStudentDEGNO, int ASem) {
  // The stored groups were read for a single semester, so that number must match as well as the
  // student's key.
  if (const TPrefetched* p = Prefetched().get(); p && p->GroupsRead && p->GroupSemester == ASem) {
    const QString key = KeyText(AStudentUNV, AStudentALBUM, AStudentDEGNO);
    if (p->Keys.count(key)) {
      const auto it = p->Groups.find(key);
      return GroupSets(it == p->Groups.end() ? std::vector<TDbRecord*>() : it->second);
    }
  }
  // Rows with semester -1 are taken along with those of the requested semester, whichever semester
  // that is.
  TDbTable table(kGroupsTable, kGroupsColumns, QStringLiteral("stg.ID"),
                 QStringLiteral("(stg.SEM = '%1' or stg.SEM = '-1' ) AND stg.ALBUM = '%2' AND stg.UNV = '%3' AND "
                                "stg.DEGNO = '%4'")
                     .arg(ASem)
                     .arg(AStudentALBUM)
                     .arg(AStudentUNV)
                     .arg(AStudentDEGNO),
                 QString());
  // A failed read gives an empty map, as does a student without groups.
  if (!table.ReadFromTable()) return TGroupSetMap();
  return GroupSets(table);
}

TStudentFrameDataMap TStudentGateway::GetStudentFrameData(const TStudentKey& AKey, const TStudyVector& AVector,
                                                          const QString& AFrameCD) {
  TStudentFrameDataMap map;
  QString where = QStringLiteral("FRM_CD = %1 AND UNV = %2").arg(QuotedStr(AFrameCD)).arg(AKey.University);
  TPrefetched* prefetched = Prefetched().get();
  const std::pair<const char*, int> parts[] = {{"FAC", AVector.FFaculty},      {"MJR", AVector.FMajor},
                                               {"SPC", AVector.FSpeciality},   {"SPZ", AVector.FSpecialization},
                                               {"STYP", AVector.FStudyType},   {"SSYS", AVector.FStudySystem}};
  // In a frame row 0 stands for any value, so major 12 adds AND (MJR = 0 OR MJR = 12). The
  // university has no such alternative and must match exactly.
  for (const auto& [column, value] : parts)
    where += QStringLiteral(" AND (%1 = 0 OR %1 = %2)").arg(QLatin1String(column)).arg(value);
  // The full condition text is the key, as it holds everything the result depends on. Students
  // with the same frame, university and study vector run the query once.
  if (prefetched)
    if (const auto it = prefetched->Frames.find(where); it != prefetched->Frames.end()) return it->second;
  // Within a semester the descending order puts rows naming a specific value before rows with 0,
  // and earlier columns weigh more: FAC 5 with MJR 0 comes before FAC 0 with MJR 12.
  auto table = Read(QStringLiteral("ID00350011"), QStringLiteral("D_SEMCTRL"),
                    QStringLiteral("ID|SEMNO, CP_ALL, CP_ALL_COND, CP_SEM, CP_SEM_COND, HR_ALL, HR_ALL_COND, HR_SEM, "
                                   "HR_SEM_COND"),
                    where,
                    QStringLiteral("SEMNO ASC, UNV DESC, FAC DESC, MJR DESC, SPC DESC, SPZ DESC, SSYS DESC, STYP DESC, ID"));
  if (table)
    for (TDbRecord* r : *table) {
      const int semno = r->GetAsInteger(QStringLiteral("SEMNO"));
      // The first row of a semester wins, which is the most specific one by the sort above.
      // Changing the order of the query would change which requirements apply.
      if (map.count(semno)) continue;
      TStudentFrameData d;
      d.FrameCPReq = r->GetAsFloat(QStringLiteral("CP_ALL"));
      d.FrameCPCond = r->GetAsFloat(QStringLiteral("CP_ALL_COND"));
      d.FrameSemCPReq = r->GetAsFloat(QStringLiteral("CP_SEM"));
      d.FrameSemCPCond = r->GetAsFloat(QStringLiteral("CP_SEM_COND"));
      d.FrameHRReq = r->GetAsFloat(QStringLiteral("HR_ALL"));
      d.FrameHRCond = r->GetAsFloat(QStringLiteral("HR_ALL_COND"));
      d.FrameSemHRReq = r->GetAsFloat(QStringLiteral("HR_SEM"));
      d.FrameSemHRCond = r->GetAsFloat(QStringLiteral("HR_SEM_COND"));
      map.emplace(semno, d);
    }
  // As with the semester data, the map is not left empty: default requirements go under semester
  // 0.
  if (map.empty()) map.emplace(0, TStudentFrameData());
  // A failed read is not kept, so the next student with the same condition tries again. Without a
  // prefetched store nothing is kept at all.
  if (prefetched && table) prefetched->Frames.emplace(where, map);
  return map;
}

// ------------------------------------------------------------- prefetching

void TStudentGateway::Prefetch(const std::vector<std::pair<int, TStudentKey>>& AStudents, bool AItems,
                               std::optional<int> AGroupSemester) {
  // The new store is built aside and put in place by the last statement, so readers do not meet a
  // half-filled one.
  auto p = std::make_unique<TPrefetched>();
  std::set<int> ids;
  // Grouping by university and degree number lets one query name many albums with IN. Listing all
  // three columns separately would also match combinations that belong to no requested student.
  std::map<std::pair<int, int>, std::set<int>> albums;  // (university, degree number) -> albums
  for (const auto& [id, key] : AStudents) {
    ids.insert(id);
    albums[{key.University, key.Degno}].insert(key.Album);
  }
  // Every piece of a kind read, or that kind is read one student at a time.
  const auto readPieces = [&](const QString& AID, const QString& ATable, const QString& AFields,
                              const std::function<QString(const QString&)>& AWhere, const QStringList& APieces,
                              const QString& AOrder, const std::function<void(TDbRecord&)>& AEach) {
    // The tables wait here until all pieces are read. If the third piece fails, the rows of the
    // first two are dropped and none of them reach the store.
    std::vector<std::unique_ptr<TDbTable>> tables;
    for (const QString& piece : APieces) {
      auto t = Read(AID, ATable, AFields, AWhere(piece), AOrder);
      if (!t) return false;
      tables.push_back(std::move(t));
    }
    for (auto& t : tables) {
      for (TDbRecord* r : *t) AEach(*r);
      // Moving the owning pointer does not move the records, so the addresses AEach has just
      // stored stay valid.
      p->Tables.push_back(std::move(t));
    }
    return true;
  };
  const QStringList idPieces = InPieces(ids);
  if (AItems && !ids.empty()) {
    // The four kinds of E_STUDENT_INFO and the practices, each as its single
    // read orders it within a student.
    struct TKind {
      int Kind;
      bool SuplementOnly;
      const char* Fields;
      const char* Order;
    };
    // Each line repeats the filter and order of a single read and adds STUD_ID, which is needed to
    // hand each row to its student.
    static const TKind kinds[] = {{3, false, "ID, STUD_ID, DESCR1, DESCR2, DESCR3, DESCR4, AMOUNT1, AMOUNT2", "AMOUNT1"},
                                  {1, true, "ID, STUD_ID, DATE1, DESCR1, DESCR2, DESCR3, DESCR4", "DATE1"},
                                  {2, true, "ID, STUD_ID, DESCR1, DESCR2, DESCR3, DESCR4", "ID"},
                                  {4, true, "ID, STUD_ID, DESCR1, DESCR2, SUBKIND, DATE1", "ID"}};
    bool all = true;
    for (const TKind& k : kinds) {
      const auto where = [&](const QString& APiece) {
        // The piece holds only digits, quotes and commas, so the second arg finds no place mark
        // inside it and fills in the kind.
        QString w = QStringLiteral("STUD_ID IN (%1) AND KIND = '%2'").arg(APiece).arg(k.Kind);
        if (k.SuplementOnly) w += QStringLiteral(" AND SUPLEMENT = '%1'").arg(Bool2Char(true));
        return w;
      };
      // Once one kind has failed, the short-circuit skips the remaining reads, including the
      // practices below.
      all = all && readPieces(QStringLiteral("ID00350012"), QStringLiteral("E_STUDENT_INFO"), QString::fromLatin1(k.Fields),
                              where, idPieces, QStringLiteral("STUD_ID, ") + QLatin1String(k.Order),
                              [&](TDbRecord& R) {
                                p->Info[{k.Kind, R.GetAsInteger(QStringLiteral("STUD_ID"))}].push_back(&R);
                              });
    }
    all = all && readPieces(QStringLiteral("ID00350013"), QStringLiteral("E_PRACTICES"),
                            QStringLiteral("ID, STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, COMMENTS, COMMENTS_ENG, "
                                           "SEMNO, ZALICZONO, ZREALIZOWANO, TARGET"),
                            [](const QString& APiece) {
                              return QStringLiteral("STUD_ID IN (%1) AND SUPLEMENT = '%2'").arg(APiece, Bool2Char(true));
                            },
                            idPieces, QStringLiteral("STUD_ID, DATE_FROM, ID"), [&](TDbRecord& R) {
                              p->Practices[R.GetAsInteger(QStringLiteral("STUD_ID"))].push_back(&R);
                            });
    // The students count as covered only if all four kinds and the practices were read. After a
    // failure any rows already in Info stay unused, because readers check Items first.
    if (all) p->Items = ids;
  }
  // The semester headers and the groups by the student's key: the albums
  // of each university and degree number.
  bool keys = true, groups = AGroupSemester.has_value();
  for (const auto& [unvDegno, set] : albums) {
    // Plain names, not a structured binding: the lambdas below capture them.
    const int unv = unvDegno.first;
    const int degno = unvDegno.second;
    const QStringList pieces = InPieces(set);
    // The columns are read as integers so that the text comes out exactly as KeyText gives it for
    // the caller's TStudentKey.
    const auto keyOf = [](TDbRecord& R, const char* AUnv, const char* AAlbum, const char* ADegno) {
      return KeyText(R.GetAsInteger(QLatin1String(AUnv)), R.GetAsInteger(QLatin1String(AAlbum)),
                     R.GetAsInteger(QLatin1String(ADegno)));
    };
    // Sorting by album, then semester, then ID leaves each student's rows in the order of the
    // single read. After a failure the later pairs are skipped.
    keys = keys && readPieces(QStringLiteral("ID00350014"), QStringLiteral("D_STDSEM"),
                              QStringLiteral("ID|UNV,ALBUM,DEGNO,") + kSemesterColumns,
                              [&](const QString& APiece) {
                                return QStringLiteral("UNV = %1 AND DEGNO = %2 AND ALBUM IN (%3)").arg(unv).arg(degno).arg(APiece);
                              },
                              pieces, QStringLiteral("ALBUM, SEM ASC, ID"), [&](TDbRecord& R) {
                                p->Semesters[keyOf(R, "UNV", "ALBUM", "DEGNO")].push_back(&R);
                              });
    // False from the start when no semester was asked for, and false after the first failed read,
    // so the remaining pairs are not queried.
    if (groups)
      groups = readPieces(QStringLiteral("ID00350015"), kGroupsTable,
                          QStringLiteral("stg.ID|stg.UNV AS G_UNV, stg.ALBUM AS G_ALBUM, stg.DEGNO AS G_DEGNO, ") +
                              kGroupsColumns,
                          [&](const QString& APiece) {
                            return QStringLiteral("(stg.SEM = '%1' or stg.SEM = '-1' ) AND stg.UNV = '%2' AND "
                                                  "stg.DEGNO = '%3' AND stg.ALBUM IN (%4)")
                                .arg(*AGroupSemester)
                                .arg(unv)
                                .arg(degno)
                                .arg(APiece);
                          },
                          pieces, QStringLiteral("stg.ID"), [&](TDbRecord& R) {
                            // The key columns carry G_ aliases in this query, so the names passed
                            // here must match the select list above.
                            p->Groups[keyOf(R, "G_UNV", "G_ALBUM", "G_DEGNO")].push_back(&R);
                          });
  }
  // Groups need the semester reads to have worked too, since both rely on Keys. A true value of
  // groups also guarantees that AGroupSemester holds a number. If only the groups failed, the
  // semesters are still served from the store.
  if (keys && groups) {
    p->GroupsRead = true;
    p->GroupSemester = *AGroupSemester;
  }
  if (keys)
    for (const auto& [id, key] : AStudents) p->Keys.insert(KeyText(key.University, key.Album, key.Degno));
  else
    p->Groups.clear();
  // This replaces the earlier store as a whole, with its tables and kept frame data; students from
  // an earlier call are not carried over.
  Prefetched() = std::move(p);
}

// Frees the stored tables and frame data, after which the readers query the database again. Lists
// returned earlier hold objects of their own and remain with their callers.
void TStudentGateway::ForgetPrefetched() { Prefetched().reset(); }
