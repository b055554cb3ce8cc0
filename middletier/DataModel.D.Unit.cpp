/*
 * Reads rows of a unit-list reply into units, keeps the units in an owning list and writes them
 * out as texts. FromReplyRow cuts a row into views and copies what the unit keeps, and
 * TUnitList::Add takes the result under its semester and code key, the key GetByKey looks up. For
 * printouts, BuildVariableCube runs a table of getters over the list through Collect, and
 * PublishVariables hands the lists to the variable store. The multi-line teacher and meeting texts
 * are made inside TUnit, so the list's getters merely pass them on.
 */
#include "middletier/DataModel.D.Unit.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.D.StudentCourse.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "middletier/MiddleTier.ReplyText.h"
#include "platform/core/Classes.h"
#include "printouts/engine/VariableCUBE.h"

#include <QVarLengthArray>
#include <cstring>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString B(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

// A time of day appended as QTime writes it by "hh:mm" (an invalid one
// as nothing), without going through the locale's formatter.
void AppendHourMinute(QString& AText, const QTime& ATime) {
  // An invalid time has no digits to write: its hour and minute come back as -1, which the
  // arithmetic below would turn into stray characters.
  if (!ATime.isValid()) return;
  const int h = ATime.hour(), m = ATime.minute();
  // A valid time has an hour up to 23 and a minute up to 59, so two digits always suffice: 8:05
  // gives 0, 8, colon, 0, 5.
  const char16_t text[] = {char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':', char16_t(u'0' + m / 10),
                           char16_t(u'0' + m % 10)};
  AText.append(reinterpret_cast<const QChar*>(text), 5);
}

QString Short(const char* ADictionary, int ACode) {
  return TBaseStudentCourse::CodeTexts(QString::fromLatin1(ADictionary), ACode).Short;
}

// One decimal with a dot, even where FloatAsStr writes a comma, so printed hours look the same
// either way.
QString Dot1(double AValue) { return FloatAsStr(AValue, 1).replace(u',', u'.'); }

// Ends each line with a break, the last one too, and keeps empty lines, so line n of the result is
// item n of the list.
QString Lines(const QStringList& ALines) {
  QString out;
  for (const QString& l : ALines) out += l + kCrLf;
  return out;
}

QString Joined(const QStringList& AItems) {
  QString out;
  for (const QString& i : AItems) out = AppendDelimited(out, i, kCrLf);
  return out;
}

// The parts of a reply field between its separators (a few Latin-1
// characters), empty parts kept, as views into the field: found by a plain
// scan and made into texts only where a unit keeps them (a plan splits
// hundreds of thousands of items).
using TParts = QVarLengthArray<QStringView, 32>;

// The parts point into AText and own nothing, so the text behind it must outlive them.
TParts Split(QStringView AText, const char* ASeparator) {
  TParts out;
  ForEachPart(AText, QLatin1StringView(ASeparator), [&out](QStringView APart) { out.append(APart); });
  return out;
}

// A part beyond the end reads as empty, so a short item gives blank texts and zero numbers instead
// of a read out of range. AIndex must not be negative.
QStringView Item(const TParts& AItems, int AIndex) { return AIndex < AItems.size() ? AItems[AIndex] : QStringView(); }

QString Text(QStringView AText) { return AText.toString(); }
QString Trimmed(QStringView AText) { return AText.trimmed().toString(); }

// StrAsIntDef, StrAsFloatDef and Char2Bool of the trimmed text; plain
// numbers and flags (nearly all of a reply's) read without making a text.
int IntOf(QStringView AText) {
  // The plain reader is tried first; text it refuses goes to StrAsIntDef, with 0 as the default.
  const QStringView t = AText.trimmed();
  int v = 0;
  return ReadPlainInt(t, v) ? v : StrAsIntDef(t.toString(), 0);
}

double FloatOf(QStringView AText) {
  const QStringView t = AText.trimmed();
  double v = 0;
  return ReadPlainFloat(t, v) ? v : StrAsFloatDef(t.toString(), 0);
}

bool BoolOf(QStringView AText) {
  bool v = false;
  return ReadPlainFlag(AText, v) ? v : Char2Bool(AText.toString());
}

// Gives a valid time whatever the text holds: what no form can read becomes 00:00, which then
// looks the same as a real midnight.
QTime TimeOf(QStringView AText) {
  const QString text = Trimmed(AText);
  // The server's own forms, "HH:MM:SS" and "HH:MM", read directly: a plan
  // reads thousands of them.
  const auto two = [&text](int AAt) {
    // Reads two characters without a bounds check; the length test below has to come first. A
    // non-digit gives -1, which no real number here can be.
    const QChar a = text[AAt], b = text[AAt + 1];
    return a >= u'0' && a <= u'9' && b >= u'0' && b <= u'9' ? (a.unicode() - u'0') * 10 + (b.unicode() - u'0') : -1;
  };
  // The length is tested before any character is indexed. "08:15" has five characters and gives 8,
  // 15 and 0 seconds; "8:15" has four and goes on to the formats below.
  if ((text.size() == 5 || (text.size() == 8 && text[5] == u':')) && text[2] == u':') {
    const int h = two(0), m = two(3), sec = text.size() == 8 ? two(6) : 0;
    if (h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec)) return QTime(h, m, sec);
  }
  for (const char* format : {"hh:mm:ss", "hh:mm", "h:mm"}) {
    const QTime t = QTime::fromString(text, QString::fromLatin1(format));
    if (t.isValid()) return t;
  }
  return QTime(0, 0);
}

}  // namespace

// ------------------------------------------------------------- records

void TPlace::LoadFromRecord(const TDbRecord& R) {
  ObjectCode = R.GetValue(QStringLiteral("OBJ_CD")).trimmed();
  Code = R.GetValue(QStringLiteral("CODE")).trimmed();
  DUnv = R.GetAsInteger(QStringLiteral("DUNV"));
  DFac = R.GetAsInteger(QStringLiteral("DFAC"));
  DIns = R.GetAsInteger(QStringLiteral("DINS"));
  Kind = R.GetAsInteger(QStringLiteral("KIND"));
  Rem = R.GetValue(QStringLiteral("REM")).trimmed();
  Arc = R.GetAsBoolean(QStringLiteral("ARC"));
  Didactic = R.GetAsBoolean(QStringLiteral("DIDACTIC"));
  // Set once the fields are filled; until then GetPlaceText gives an empty text for this place.
  Empty = false;
}

QString TUnitDaySimple::GetDisplayText() const {
  // One text grown in place (a meeting's line is written for every meeting
  // of a printed list).
  QString out;
  // The 40 covers the day names, times and separators as an estimate; a longer text still grows by
  // itself.
  out.reserve(40 + Udate.size() + ObjectID.size() + PlaceID.size());
  // A dated meeting shows its date text and no weekday; the others show the short names of weekday
  // and period. Both then share the same ending, such as "08:15-09:45 " followed by object and
  // place.
  if (Parity == 5) {
    out += Udate;
    out += QLatin1String("  ");
  } else {
    out += Short("DIC_DOW", DayOfWeek);
    out += u' ';
    out += Short("DIC_UTSPERIOD", Parity);
    out += u' ';
  }
  AppendHourMinute(out, TimeFrom);
  out += u'-';
  AppendHourMinute(out, TimeTo);
  out += u' ';
  out += ObjectID;
  out += u'/';
  out += PlaceID;
  return out;
}

// Nine parts in a fixed order joined by "#", flags as True or False. A place that was never loaded
// gives an empty text, not eight bare separators.
QString TUnitDaySimple::GetPlaceText() const {
  if (Place.Empty) return QString();
  return QStringList{Place.ObjectCode, Place.Code, QString::number(Place.DUnv), QString::number(Place.DFac),
                     QString::number(Place.DIns), QString::number(Place.Kind), Place.Rem, B(Place.Arc),
                     B(Place.Didactic)}
      .join(u'#');
}

QString TUnitDaySimple::Serialize(const QString& S) const {
  return QStringLiteral("Udate: ") + Udate + S + QStringLiteral("DayOfWeek: ") + QString::number(DayOfWeek) + S +
         QStringLiteral("TimeFrom: ") + TimeFrom.toString(QStringLiteral("hh:mm:ss")) + S + QStringLiteral("TimeTo: ") +
         TimeTo.toString(QStringLiteral("hh:mm:ss")) + S + QStringLiteral("PlaceID: ") + PlaceID + S +
         QStringLiteral("ObjectID: ") + ObjectID + S + QStringLiteral("Remarks: ") + Remarks;
}

QString TUnitsStatistics::GetTakenPlacesPercent() const {
  // Tested first, as the division below has no meaning without places.
  if (AvailableUnits == 0) return QStringLiteral("??");
  // The cast keeps the division from being done in integers: 45 entries on 60 places give 75
  // percent, where an integer division would give 0.
  return FloatAsStr(double(StudentCount) / AvailableUnits * 100, 2) + u'%';
}

// ------------------------------------------------------------- unit

TUnit::TUnit() {
  // Minus one marks a number not filled in yet, as in the unit's other identifier fields.
  DidUnitVector.SetUniversity(-1);
  DidUnitVector.SetFaculty(-1);
  DidUnitVector.SetInstitute(-1);
}

// The teacher must not be null, as its code is read at once. Codes are compared exactly, so the
// caller has to trim them first, as FromReplyRow does.
bool TUnit::AddTeacher(std::unique_ptr<TTeacher> ATeacher) {
  if (Teacher(ATeacher->Code)) return false;
  // Copied out first, so the key does not hang on a pointer that the next line gives away.
  const QString code = ATeacher->Code;
  Teachers.emplace_back(code, std::move(ATeacher));
  return true;
}

// A plain search in the order of adding; the pointer given stays owned by the unit, and null means
// no such code.
const TTeacher* TUnit::Teacher(const QString& ACode) const {
  for (const auto& [code, teacher] : Teachers)
    if (code == ACode) return teacher.get();
  return nullptr;
}

// Cuts by position before trimming: "AB 12" splits into "AB " and "12" and gives "AB-12". A code
// of three characters or fewer ends in the dash.
QString TUnit::FormatCode(const QString& ACode) { return ACode.left(3).trimmed() + u'-' + ACode.mid(3, 6).trimmed(); }

QString TUnit::GetUnitDaysList() const {
  // Texts none of which is empty or begins or ends with a line break (as
  // the terms' texts are) join as Joined joins them, in one piece.
  QStringList items;
  items.reserve(qsizetype(UnitDays.size()));
  bool plain = true;
  const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
  for (const TUnitDaySimple& d : UnitDays) {
    items << d.GetDisplayText();
    const QString& t = items.last();
    // Emptiness is checked before front and back, which need at least one character. One text that
    // fails sends the whole list through Joined.
    plain = plain && !t.isEmpty() && !isBreak(t.front()) && !isBreak(t.back());
  }
  return plain ? items.join(kCrLf) : Joined(items);
}

QString TUnit::GetUnitPlacesList() const {
  QStringList items;
  // Units read by FromReplyRow carry just PlaceID and ObjectID in their days; Place stays empty,
  // and so does its text here, until it is loaded separately.
  for (const TUnitDaySimple& d : UnitDays) items << d.GetPlaceText();
  return Joined(items);
}

// Days without remarks are skipped, so line n here need not belong to meeting n of
// GetUnitDaysList.
QString TUnit::GetUnitRemarks() const {
  QStringList items;
  for (const TUnitDaySimple& d : UnitDays)
    if (!d.Remarks.isEmpty()) items << d.Remarks;
  return Joined(items);
}

// Main teachers go to the top as they come (so several of them stand in
// reverse order), teaching ones follow.
std::vector<const TTeacher*> TUnit::ShownTeachers() const {
  // A teaching, then B main, then C main gives C, B, A; a teacher with neither flag is left out.
  // Names, hours and flags all take their order from here, which keeps their lines side by side.
  std::vector<const TTeacher*> shown;
  for (const auto& [code, t] : Teachers) {
    if (t->Main)
      shown.insert(shown.begin(), t.get());
    else if (t->Teaches)
      shown.push_back(t.get());
  }
  return shown;
}

QString TUnit::GetTeachersList(const QString& AFormat, const QString& AShowTeacherEngagementIds) const {
  QStringList engagements;
  // "1, 2" gives "1" and "2"; an empty text gives an empty list, which is what the TCH_FULL_NAME
  // variable passes.
  for (const QString& e : AShowTeacherEngagementIds.split(u',', Qt::SkipEmptyParts)) engagements << e.trimmed();
  QStringList lines;
  for (const TTeacher* t : ShownTeachers()) lines << t->GetTeacherFormatted(AFormat, &engagements, false);
  return Lines(lines);
}

QString TUnit::GetAssignedHoursList() const {
  QStringList lines;
  // value gives zero hours for a teacher without an assignation, so the line is still written and
  // the later ones do not move up.
  for (const TTeacher* t : ShownTeachers()) lines << Dot1(Assignation.value(t->Code).Hours);
  return Lines(lines);
}

QString TUnit::GetTeachersMainFlag() const {
  QStringList lines;
  for (const TTeacher* t : ShownTeachers()) lines << (t->Main ? QStringLiteral("M") : QStringLiteral("-"));
  return Lines(lines);
}

// False both when the factory gives no gateway and when the gateway does not create the unit.
bool TUnit::Insert() const {
  auto gateway = TUnitsGatewayFactory::GetGateway();
  return gateway && gateway->CreateUnit(*this);
}

QString TUnit::Serialize(const QString& S) const {
  auto item = [&S](const char* ALabel, const QString& AValue) { return QString::fromLatin1(ALabel) + AValue + S; };
  auto n = [](int AValue) { return QString::number(AValue); };
  QString out = item("ID: ", n(ID)) + item("Semester: ", n(Semester)) + item("AutoEnroll", B(AutoEnroll)) +
                item("Code: ", Code) + item("DidUnitVector: ", DidUnitVector.ToString()) +
                item("OfferCode: ", OfferCode) + item("FormCode: ", n(FormCode)) + item("Name: ", Name) +
                item("NameShortcut: ", NameShortcut) + item("Hours: ", FloatAsStr(Hours)) +
                item("Closing: ", n(Closing)) + item("Kind: ", n(Kind)) + item("Lock: ", B(Lock)) +
                item("Sex: ", n(Sex)) + item("StudentsCount: ", n(StudentsCount)) +
                item("StudentsMin: ", n(StudentsMin)) + item("StudentsMax: ", n(StudentsMax)) +
                item("FemaleCount: ", n(FemaleCount)) + item("FemaleMax: ", n(FemaleMax)) +
                item("DestinationMajors: ", DestinationMajors) + item("RestrictionMajors: ", RestrictionMajors) +
                item("DestinationGroups: ", DestinationGroups) + item("RestrictionGroups: ", RestrictionGroups) +
                item("UseDepartmentLine: ", B(UseDepartmentLine)) + QStringLiteral("Teachers: ");
  for (const auto& [code, t] : Teachers) {
    // Looked up by the code the teacher was added under; a missing entry writes zeros and adds
    // nothing to the map.
    const TUnitAssignation a = Assignation.value(code);
    out += t->Serialize(kCrLf) + item("Hours: ", FloatAsStr(a.Hours)) + item("Overbase: ", FloatAsStr(a.Overbase));
  }
  out += QStringLiteral("UnitDays: ");
  for (const TUnitDaySimple& d : UnitDays) out += d.Serialize(kCrLf);
  out.chop(2);
  return out;
}

// Three separators nest here: "{#}" between the fields of a row, "{$}" between the items of a
// field and "{!}" between the parts of an item. The unit keeps copies of the texts, so the row may
// go once this returns.
std::unique_ptr<TUnit> TUnit::FromReplyRow(QStringView ARow) {
  const TParts f = Split(ARow, "{#}");
  // The direct f[i] reads below, up to f[30], rest on this check. Fields beyond the 31st are
  // ignored; the parts inside a field are not counted, hence Item for those.
  if (f.size() < 31) return nullptr;
  auto u = std::make_unique<TUnit>();
  auto b = [&f](int i) { return BoolOf(f[i]); };
  u->ID = IntOf(f[0]);
  u->Semester = IntOf(f[1]);
  // Kept with its blanks, since FormatCode cuts by position; SemCodeKey trims for itself.
  u->Code = Text(f[2]);
  u->VirtualUnit = b(3);
  u->DidUnitVector.SetUniversity(IntOf(f[4]));
  u->DidUnitVector.SetFaculty(IntOf(f[5]));
  u->DidUnitVector.SetInstitute(IntOf(f[6]));
  u->OfferCode = Trimmed(f[7]);
  u->FormCode = IntOf(f[8]);
  u->Closing = IntOf(f[9]);
  u->Kind = IntOf(f[10]);
  u->Lock = b(11);
  u->Sex = IntOf(f[12]);
  u->StudentsCount = IntOf(f[13]);
  u->StudentsMin = IntOf(f[14]);
  u->StudentsMax = IntOf(f[15]);
  u->FemaleCount = IntOf(f[16]);
  u->FemaleMax = IntOf(f[17]);
  u->DestinationMajors = Trimmed(f[18]);
  u->RestrictionMajors = Trimmed(f[19]);
  u->DestinationGroups = Trimmed(f[20]);
  u->RestrictionGroups = Trimmed(f[21]);
  u->UseDepartmentLine = b(22);
  TDateTime* dates[3] = {&u->MarksFrom, &u->MarksTo, &u->MarksEnd};
  // Fields 23, 24 and 25 in turn; a text that is no date and time gives -1.0.
  for (int i = 0; i < 3; ++i) *dates[i] = StrToDateTimeDef(Trimmed(f[23 + i]), TDateTime(-1.0));
  // Here "{$}" parts two values of one field, not a list of items; without a second part the
  // shortcut stays empty.
  const TParts title = Split(f[26], "{$}");
  u->Name = Trimmed(Item(title, 0));
  u->NameShortcut = Trimmed(Item(title, 1));
  const TParts figures = Split(f[27], "{!}");
  u->Hours = FloatOf(Item(figures, 0));
  u->CreditPoints = FloatOf(Item(figures, 1));
  // An empty field means no teachers. Split keeps empty parts, so without this test a blank
  // teacher could be added.
  if (!f[28].isEmpty())
    for (const QStringView item : Split(f[28], "{$}")) {
      const TParts t = Split(item, "{!}");
      auto teacher = std::make_unique<TTeacher>();
      teacher->Name = Trimmed(Item(t, 0));
      teacher->Forename = Trimmed(Item(t, 1));
      teacher->Degree = IntOf(Item(t, 2));
      teacher->Code = Trimmed(Item(t, 3));
      teacher->Engagement = IntOf(Item(t, 4));
      teacher->Main = BoolOf(Item(t, 5));
      teacher->Teaches = BoolOf(Item(t, 6));
      // Taken before the move below, after which the teacher pointer is null.
      const QString code = teacher->Code;
      u->AddTeacher(std::move(teacher));
      u->Assignation[code] = {FloatOf(Item(t, 7)), FloatOf(Item(t, 8))};
    }
  // Guarded as the teachers are, so that an empty field adds no blank meeting at 00:00.
  if (!f[29].isEmpty())
    for (const QStringView item : Split(f[29], "{$}")) {
      const TParts d = Split(item, "{!}");
      TUnitDaySimple day;
      day.Udate = Text(Item(d, 0));
      day.DayOfWeek = IntOf(Item(d, 1));
      day.Parity = IntOf(Item(d, 2));
      day.TimeFrom = TimeOf(Item(d, 3));
      day.TimeTo = TimeOf(Item(d, 4));
      day.ObjectID = Trimmed(Item(d, 5));
      day.PlaceID = Trimmed(Item(d, 6));
      day.Remarks = Trimmed(Item(d, 7));
      u->UnitDays << day;
    }
  u->AutoEnroll = b(30);
  return u;
}

const TUnit& NullUnit() {
  // Made on the first call and shared by every caller, so lookups can return a reference where
  // nothing was found. Its ID stays -1, and its address tells it from any unit in a list.
  static const TUnit* unit = new TUnit();  // kept to the end of the run
  return *unit;
}

// ------------------------------------------------------------- list

const std::map<QString, const TUnit*>& TUnitList::Index() const {
  // Built on first use, so even a const lookup may write to the list here. The pointers stay good
  // while FUnits grows, since only the owning pointers move, not the units.
  if (!FUnitsByKey) {
    FUnitsByKey = std::make_unique<std::map<QString, const TUnit*>>();
    for (const auto& u : FUnits) FUnitsByKey->emplace(u->SemCodeKey(), u.get());
  }
  return *FUnitsByKey;
}

// The index, once built, takes the new unit in place of being built again:
// a list read page by page adds thousands.
void TUnitList::Add(std::unique_ptr<TUnit> AUnit) {
  // A null is dropped quietly, so the result of FromReplyRow can be passed on without a test.
  if (!AUnit) return;
  // Called for its effect: FUnitsByKey must exist before the next line uses it.
  Index();
  // The key is tried before the unit is stored. Semester 20 with code " AB1 " gives "20_AB1"; if
  // that is taken, the return frees the new unit and the first one stays.
  if (!FUnitsByKey->emplace(AUnit->SemCodeKey(), AUnit.get()).second) return;
  FUnits.push_back(std::move(AUnit));
}

const TUnit& TUnitList::GetByKey(const QString& AKey) const {
  // AKey must have the form SemCodeKey gives, with the code trimmed. An unknown key ends in
  // NullUnit.
  const auto it = Index().find(AKey);
  return it == Index().end() ? NullUnit() : *it->second;
}

QStringList TUnitList::Collect(const TUnitDelegate& ADelegate, const QString& AQuoteChar) const {
  QStringList out;
  for (const auto& u : FUnits) {
    QString text = ADelegate(*u);
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
    // with a single quote, a'b becomes 'a''b'. An empty AQuoteChar leaves the text as it is.
    if (!AQuoteChar.isEmpty()) text.replace(AQuoteChar, AQuoteChar + AQuoteChar);
    out << AQuoteChar + text + AQuoteChar;
  }
  return out;
}

QString TUnitList::Fields(const TUnitDelegate& ADelegate, const QString& ASeparator, const QString& AQuoteChar) const {
  return Collect(ADelegate, AQuoteChar).join(ASeparator);
}

QString TUnitList::Hours(const TUnit& U) { return Dot1(U.Hours); }
QString TUnitList::Lock(const TUnit& U) { return Bool2Char(U.Lock); }
QString TUnitList::UseDepartmentLine(const TUnit& U) { return Bool2Char(U.UseDepartmentLine); }

// Each list follows the order of FUnits, so item n of every variable belongs to the same unit. An
// empty list of units still gives all the names, each with no items.
std::map<QString, QStringList> TUnitList::BuildVariableCube() const {
  // Copied so that the getter below holds its own format and needs no access to the list.
  const QString format = FTeacherFormat;
  const std::pair<const char*, TUnitDelegate> variables[] = {
      {"CODE", Code},
      {"CLOSING", Closing},
      {"OFR_CD", OfferCode},
      {"UTSDAY", UnitDay},
      {"UTSDAY_REM", Remark},
      {"SEM", Semester},
      {"FRM_CD", FormCode},
      {"OFR_TITLE", NameShortcut},
      {"OFR_NAME", Name},
      {"HR", Hours},
      {"KIND", Kind},
      {"LOCK", Lock},
      {"SEX", Sex},
      {"NSTUD", StudentsCount},
      {"NMIN", StudentsMin},
      {"NMAX", StudentsMax},
      {"NASS", FemaleCount},
      {"MAXASS", FemaleMax},
      {"MJRSET_DEST", DestinationMajors},
      {"MJRSET_REST", RestrictionMajors},
      {"GRPSET_DEST", DestinationGroups},
      {"GRPSET_REST", RestrictionGroups},
      {"UNV_LINE", UseDepartmentLine},
      {"DUNV", University},
      {"DFAC", Faculty},
      {"DINS", Institute},
      {"TCH_FULL_NAME", [format](const TUnit& U) { return TeacherFormatted(U, format); }},
      {"FORM_UTS_CD", CodeFormatted},
      {"TCH_HOURS", TeacherHoursAssigned},
      {"TCH_MAIN", TeacherMainFlag},
  };
  std::map<QString, QStringList> cube;
  // The map sorts by name, so the order of the table has no effect. The empty quote text leaves
  // the items unquoted.
  for (const auto& [name, getter] : variables) cube[QString::fromLatin1(name)] = Collect(getter, QString());
  return cube;
}

void TUnitList::PublishVariables(TVariableCUBE& AStore) const {
  for (const auto& [name, items] : BuildVariableCube()) {
    TStringList list;
    for (const QString& i : items) list.Add(i);
    AStore.AddVariableDBList(name, list, QStringLiteral("VARGRP_PLAN_OG"), false);
  }
}

QString TUnitList::Serialize() const {
  QString out;
  for (const auto& u : FUnits) out += u->Serialize(kCrLf) + kCrLf + QString(28, u'-') + kCrLf;
  // Takes off the last line break, so the text ends with the dashes; with no units there is
  // nothing to cut.
  out.chop(2);
  return out;
}
