/*
 * Turns the units list's filter values into SQL text and turns loaded classes back into the text
 * the grid reads. PrepareUnitsFilter collects one condition per related table and one for the
 * classes' own columns, and counts the chosen items on the way because those counts decide the
 * strategy digits. GetDataInGridFormat writes a page of classes using the teacher, meeting and
 * remark texts built beside it. TUnitCodeDataList keeps the keys of selected classes for the group
 * operations. Nothing here opens a window or runs a query, so the caller looks up the course codes
 * for a name fragment beforehand.
 */
#include "didactics/units/taDidUnitsFilter.h"

#include <algorithm>

#include "didactics/units/taDidText.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"

namespace {

// Conditions are gathered with a joining word in front of each, and this removes the first one. A
// text that does not begin with ALead, such as an empty one, comes back unchanged.
QString DropLead(QString AText, const QString& ALead) {
  if (AText.startsWith(ALead)) AText.remove(0, int(ALead.size()));
  return AText;
}

QString Keys(const QStringList& AKeys) {
  QStringList out;
  for (const QString& k : AKeys) out << k.trimmed();
  return out.join(QStringLiteral(", "));
}

// The meetings' condition of the chosen rooms: blanks dropped, each
// "building/room" pair one bracketed condition, joined by OR.
QString RoomsCondition(const QString& ARooms, int& ACount) {
  // Removes every blank, also those inside a code. "A/1, B/2" becomes two pairs and gives " AND
  // ((OBJ_CD=A AND PLC_CD=1) OR (OBJ_CD=B AND PLC_CD=2))", with the values quoted. An item without
  // a slash is taken as a building with an empty room.
  QString rooms = ARooms;
  rooms.remove(u' ');
  QStringList pairs;
  for (const QString& item : rooms.split(u',', Qt::SkipEmptyParts)) {
    const int slash = int(item.indexOf(u'/'));
    const QString building = slash < 0 ? item : item.left(slash), room = slash < 0 ? QString() : item.mid(slash + 1);
    pairs << QStringLiteral("(OBJ_CD=%1 AND PLC_CD=%2)").arg(DidQuoted(building), DidQuoted(room));
  }
  ACount = int(pairs.size());
  return pairs.isEmpty() ? QString() : QStringLiteral(" AND (") + pairs.join(QStringLiteral(" OR ")) + u')';
}

// Builds the condition from the university downwards and stops at the first level that is 0, so a
// lower level counts only when all those above it are set. A 0 stored in a row matches any value.
// University 1 with faculty 3 and no major gives "((UNV=0 OR UNV=1) AND (FAC=0 OR FAC=3))".
QString MajorCondition(const TStudyVector& V) {
  const QString u = QStringLiteral("(UNV=0 OR UNV=%1)").arg(V.FUniversity);
  if (V.FFaculty == 0) return u;
  QString c = u + QStringLiteral(" AND (FAC=0 OR FAC=%1)").arg(V.FFaculty);
  if (V.FMajor != 0) {
    c += QStringLiteral(" AND (MJR=0 OR MJR=%1)").arg(V.FMajor);
    if (V.FSpeciality != 0) {
      c += QStringLiteral(" AND (SPC=0 OR SPC=%1)").arg(V.FSpeciality);
      if (V.FSpecialization != 0) c += QStringLiteral(" AND (SPZ=0 OR SPZ=%1)").arg(V.FSpecialization);
    }
  }
  return u'(' + c + u')';
}

}  // namespace

// Only the name column is put in upper case here, not the fragment, so the caller has to pass it
// in upper case already. In the second pattern the first percent sign is the SQL wildcard and "%1"
// is the placeholder.
QString UnitsCourseNameCondition(const QString& AFragment, bool AStart) {
  const QString text = QString(AFragment).replace(u'\'', QStringLiteral("''"));
  return AStart ? QStringLiteral("upper(NAME) like '%1%'").arg(text) : QStringLiteral("upper(NAME) like '%%1%'").arg(text);
}

// Each numbered step fills its own field or adds to the classes' condition w. Parts are collected
// with a leading " AND " or " OR " that DropLead removes at the end, so an unused filter leaves an
// empty text.
TUnitsFilter PrepareUnitsFilter(const TUnitsFilterInput& I, const QStringList& ANameCodes) {
  TUnitsFilter f;
  // 1. Teachers.
  int teachers = 0;
  // "No teacher" takes precedence over a list of teachers. The count then stays 0, so the
  // teachers' strategy digit is not set either.
  if (I.NoTeacher)
    f.UtsTch = QStringLiteral("NULL");
  else if (!I.Teachers.trimmed().isEmpty())
    f.UtsTch = SQLQuotedInList(I.Teachers, teachers);
  // 2. Meetings: rooms, date, days.
  int rooms = 0;
  QString day = RoomsCondition(I.Rooms, rooms);
  // Covers the whole day, since UDATE is compared with a time part; the one argument fills both
  // places.
  if (!I.Date.isEmpty())
    day += QStringLiteral(" AND UDATE>='%1 00:00:00.000' AND UDATE<='%1 23:59:59.999'").arg(I.Date);
  if (!I.Days.isEmpty()) day += QStringLiteral(" AND (DOW IN (%1))").arg(Keys(I.Days));
  f.UtsDay = DropLead(day, QStringLiteral(" AND "));
  // 3. Groups.
  int groups = 0;
  if (!I.Groups.trimmed().isEmpty()) f.Groups = SQLQuotedInList(I.Groups, groups);
  // 4. The study vector of the major sets.
  int withFaculty = 0, withMajor = 0;
  QString majors;
  for (const TStudyVector& v : I.Majors) {
    // The chosen majors are alternatives and are bracketed together below, so the further study
    // conditions joined by AND apply to all of them.
    majors += QStringLiteral(" OR ") + MajorCondition(v);
    if (v.FFaculty != 0) ++withFaculty;
    if (v.FMajor != 0) ++withMajor;
  }
  QString vector;
  if (!majors.isEmpty()) vector += QStringLiteral(" AND (%1)").arg(DropLead(majors, QStringLiteral(" OR ")));
  // The added 0 keeps the rows that are not tied to a branch; study type and system below work the
  // same way.
  if (!I.Branches.isEmpty()) vector += QStringLiteral(" AND (BRANCH IN (0, %1))").arg(Keys(I.Branches));
  if (!I.StudyTypes.isEmpty()) vector += QStringLiteral(" AND (STYP IN (0, %1))").arg(Keys(I.StudyTypes));
  if (!I.StudySystems.isEmpty()) vector += QStringLiteral(" AND (SSYS IN (0, %1))").arg(Keys(I.StudySystems));
  QString semnos;
  for (int n : I.SemesterNumbers)
    semnos += QStringLiteral(" OR ((SEMNO_LO<=%1 AND (SEMNO_HI=0 OR SEMNO_HI>=%1)))").arg(n);
  if (!semnos.isEmpty()) vector += QStringLiteral(" AND (%1)").arg(DropLead(semnos, QStringLiteral(" OR ")));
  f.MjrSetDef = DropLead(vector, QStringLiteral(" AND "));
  // 5. Blocks.
  int blocks = 0;
  if (!I.Blocks.trimmed().isEmpty()) f.OfrBlk = SQLQuotedInList(I.Blocks, blocks);
  // 6. The units' own columns.
  QString w;
  if (!I.KindCondition.isEmpty()) w += QStringLiteral(" AND (%1)").arg(I.KindCondition);
  // Any value other than these two, the empty one included, leaves locked and unlocked classes
  // alike in the list.
  if (I.Lock == QLatin1String("TAK")) w += QStringLiteral(" AND LOCK='%1'").arg(I.TrueChar);
  if (I.Lock == QLatin1String("NIE")) w += QStringLiteral(" AND LOCK='%1'").arg(I.FalseChar);
  if (!I.Forms.isEmpty()) w += QStringLiteral(" AND (FRM_CD IN (%1))").arg(Keys(I.Forms));
  if (!I.Courses.trimmed().isEmpty()) w += QStringLiteral(" AND OFR_CD IN ") + SQLQuotedInList(I.Courses);
  // Chooses the pair of columns for both set filters: GRPSET_DEST and MJRSET_DEST, or GRPSET_REST
  // and MJRSET_REST.
  const QString kind = I.Restrictions ? QStringLiteral("REST") : QStringLiteral("DEST");
  if (!I.GroupSets.trimmed().isEmpty()) w += QStringLiteral(" AND GRPSET_%1 IN ").arg(kind) + SQLQuotedInList(I.GroupSets);
  if (!I.MajorSets.trimmed().isEmpty()) w += QStringLiteral(" AND MJRSET_%1 IN ").arg(kind) + SQLQuotedInList(I.MajorSets);
  if (!I.Owners.isEmpty()) w += QStringLiteral(" AND (%1)").arg(I.Owners);
  w = DropLead(w, QStringLiteral(" AND "));
  // 7. The course name.
  if (!I.CourseName.trimmed().isEmpty()) {
    QStringList codes;
    for (const QString& c : ANameCodes) codes << DidQuoted(c.trimmed());
    // The caller reads at most one code over the limit, so 301 codes are enough to know that the
    // list was cut. Exactly 300 pass without a warning.
    if (codes.size() > UnitsCourseNameLimit) {
      codes = codes.mid(0, UnitsCourseNameLimit);
      f.Warnings << QStringLiteral(
          "Podany fragment nazwy kursów posiada więcej niż 300 kursów - odfiltrowanie tylko pierwszych 300 kursów.");
    }
    // With no matching course the name is left out of the filter, so the list is not narrowed by
    // it; the warning is the only sign of that.
    if (codes.isEmpty())
      f.Warnings << QStringLiteral(
          "Brak kursów w których występuje podane słowo (-a).||Filtr po nazwie kursu nie został uwzględniony.");
    else
      w = AddWhereCondition(w, QStringLiteral(" and OFR_CD in (") + codes.join(u',') + u')');
  }
  // 8. How the server runs the query.
  if (I.MainUnits) f.Strategy += u'6';
  // Digits are added in this fixed order, not in numeric order. Main units with two teachers and a
  // date give "612". The upper bounds matter: with 31 teachers the condition is still sent, but
  // its digit is not.
  if (teachers >= 1 && teachers <= 30) f.Strategy += u'1';
  if (!I.Date.isEmpty() || (rooms >= 1 && rooms <= 30)) f.Strategy += u'2';
  // A vector with a major usually has a faculty too and is counted in both. Two vectors with
  // majors pass by the second test, while two with only faculties pass neither.
  if (withFaculty == 1 || (withMajor >= 1 && withMajor <= 5)) f.Strategy += u'4';
  if (groups >= 1 && groups <= 30) f.Strategy += u'3';
  if (blocks >= 1 && blocks <= 5) f.Strategy += u'5';
  // 9. The host's condition.
  if (!I.BaseFilter.trimmed().isEmpty()) w = w.isEmpty() ? I.BaseFilter : w + QStringLiteral(" and ") + I.BaseFilter;
  f.Where = w;
  return f;
}

// ---------------------------------------------------------------- row text

bool CompareUnitTeachers(const TTeacher* A, const TTeacher* B) {
  // Two equal teachers give false both ways, as the sort requires of its comparison; the stable
  // sort then keeps their order from the class.
  if (A->Main != B->Main) return A->Main;
  if (A->Teaches != B->Teaches) return A->Teaches;
  return A->Code.compare(B->Code, Qt::CaseInsensitive) < 0;
}

QString UnitTeachersText(const TUnit& AUnit, bool AFullDegrees) {
  std::vector<const TTeacher*> teachers;
  for (const auto& [code, t] : AUnit.Teachers) teachers.push_back(t.get());
  std::stable_sort(teachers.begin(), teachers.end(), CompareUnitTeachers);
  QStringList items;
  for (const TTeacher* t : teachers) {
    const TTeacher::TCodeTexts degree = TTeacher::DegreeTexts(t->Degree);
    items << (AFullDegrees ? degree.Name : degree.Short).trimmed() + u' ' + t->Forename.trimmed().left(1) +
                 QStringLiteral(". ") + t->Name.trimmed();
  }
  return items.join(QStringLiteral(", "));
}

QString UnitDaysText(const TUnit& AUnit) {
  QStringList items;
  for (const TUnitDaySimple& d : AUnit.UnitDays) items << d.GetDisplayText();
  return items.join(QStringLiteral(", "));
}

QString UnitRemarksText(const TUnit& AUnit) {
  QStringList items;
  for (const TUnitDaySimple& d : AUnit.UnitDays)
    if (!d.Remarks.trimmed().isEmpty()) items << d.Remarks;
  return items.join(QStringLiteral("\r\n")) + QStringLiteral("{$}");
}

// Fields are known only by their position, so the order below is a contract with the grid that
// reads the text. Each field, the last included, ends with "{#}" and each class with "{|}". An
// empty page still carries the closing NEXT or NONEXT mark.
QString GetDataInGridFormat(const TUnitList& AUnits, bool AEnd, bool AFullDegrees) {
  const auto b = [](bool AValue) { return AValue ? QStringLiteral("T") : QStringLiteral("N"); };
  const auto n = [](int AValue) { return QString::number(AValue); };
  const auto d = [](TDateTime AValue) {
    // A date value of -1 or less counts as unset and gives an empty field, so the column keeps its
    // place.
    return AValue.Value() <= -1 ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue);
  };
  QString out;
  for (int i = 0; i < AUnits.Count(); ++i) {
    const TUnit& u = AUnits.Item(i);
    const QStringList fields = {n(u.ID), n(u.Semester), u.Code, b(u.VirtualUnit),
                                n(u.DidUnitVector.FUniversity), n(u.DidUnitVector.FFaculty),
                                n(u.DidUnitVector.FInstitute), u.OfferCode, n(u.FormCode), n(u.Closing),
                                QString::number(u.Hours), QString::number(u.CreditPoints), n(u.Kind), b(u.Lock),
                                n(u.Sex), n(u.StudentsCount), n(u.StudentsMin), n(u.StudentsMax), n(u.FemaleCount),
                                n(u.FemaleMax), u.DestinationMajors, u.RestrictionMajors, u.DestinationGroups,
                                u.RestrictionGroups, b(u.UseDepartmentLine), u.NameShortcut, u.Name,
                                UnitTeachersText(u, AFullDegrees), UnitDaysText(u), UnitRemarksText(u),
                                u.CodeFormatted(), d(u.MarksFrom), d(u.MarksTo), d(u.MarksEnd)};
    for (const QString& f : fields) out += f + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  return out + (AEnd ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}"));
}

// ---------------------------------------------------------------- selected units

void TUnitCodeDataList::Add(const QString& ACode, int ASemester, int AID) { FItems.push_back({AID, ACode, ASemester}); }

// An empty list gives an empty text, so a caller putting it between the brackets of an IN
// condition must check the count first. Quotes inside a code are not doubled.
QString TUnitCodeDataList::GetCodes(const QString& AQuote) const {
  QStringList out;
  for (const TUnitCodeData& u : FItems) out << AQuote + u.UnitCode + AQuote;
  return out.join(u',');
}

QString TUnitCodeDataList::GetSemesters() const {
  QStringList out;
  for (const TUnitCodeData& u : FItems) out << QString::number(u.Semester);
  return out.join(u',');
}

QString TUnitCodeDataList::GetIDs() const {
  QStringList out;
  for (const TUnitCodeData& u : FItems) out << QString::number(u.ID);
  return out.join(u',');
}

bool TUnitCodeDataList::SameUnit(const TUnitCodeData& A, const TUnitCodeData& B) {
  return A.UnitCode == B.UnitCode && A.Semester == B.Semester;
}

bool TUnitCodeDataList::Contains(const TUnitCodeData& AUnit) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const TUnitCodeData& u) { return SameUnit(u, AUnit); });
}
