/*
 * Turns typed arguments into the text body of a numbered server request, sends it and picks simple
 * results out of the reply. A routine tags its values with W or L and hands them to Send, which
 * has Join check and concatenate them before AP::SQLSend runs, so a forbidden separator raises
 * before any traffic. The reply lands in AResult; routines that return more parse a copy, status
 * word first and then field by field, leaving AResult whole for the caller. Argument order is the
 * protocol and must not be changed. The "42" and "49" requests call AP::SQLSend directly because
 * their bodies do not fit Send.
 */
#include "foundation/link/DbAP_Functions.h"

#include "foundation/link/DbAP_Args.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"

#include <algorithm>

namespace APArgs {

// Marks a plain argument: with List false, CheckArgument refuses all three separators in it. The
// overloads fix the wire form of each type, so the C++ type a caller passes decides what is sent.
TWire W(const QString& AText) { return {AText, false}; }
// Needed for string literals: without this overload a const char* would convert to bool in
// preference to QString, and the text would travel as a flag.
TWire W(const char* AText) { return {QString::fromUtf8(AText), false}; }
TWire W(int AValue) { return {QString::number(AValue), false}; }
TWire W(qint64 AValue) { return {QString::number(AValue), false}; }
TWire W(bool AValue) { return {AP::BoolToDB(AValue), false}; }
// Marks an argument that may itself be a list, which lifts the ban on the item separator only.
TWire L(const QString& AText) { return {AText, true}; }

// Keeps the framing unambiguous: a field or row separator inside a value would shift every
// argument after it. Nothing is escaped, so the only answer to such text is the exception, which
// carries the request code, the argument's position and the token found.
void CheckArgument(const QString& ACode, int AIndex, const TWire& AArg) {
  for (const QString& token : {APTokens::Field, APTokens::Row, APTokens::Item}) {
    if (AArg.List && token == APTokens::Item) continue;
    if (AArg.Text.contains(token))
      throw EArgumentException(
          QStringLiteral("Polecenie %1: argument %2 zawiera niedozwolony separator \"%3\"").arg(ACode).arg(AIndex).arg(token));
  }
}

// Positions in error messages count from 1, hence the increment before the check. Separators stand
// only between arguments, and empty ones keep their place: "a", "" and "b" give "a{#}{#}b". An
// empty list gives an empty body.
QString Join(const QString& ACode, const QList<TWire>& AArgs) {
  QStringList out;
  int n = 0;
  for (const TWire& a : AArgs) {
    CheckArgument(ACode, ++n, a);
    out << a.Text;
  }
  return out.join(APTokens::Field);
}

// Wire fields of a parameter record: lists inside them are already "{$}"-joined.
QList<TWire> Fields(const QStringList& AFields) {
  // Every field is tagged as a list because the record does not say which of them are. The price
  // is that a stray "{$}" in a plain field is not noticed here; "{#}" and "{|}" still raise in
  // Join.
  QList<TWire> out;
  for (const QString& f : AFields) out << L(f);
  return out;
}

// Items of one "{$}"-joined argument, each checked on its own.
QString Items(const QString& ACode, const QStringList& AItems, const QString& ASeparator) {
  // The items are checked as plain values, so none may hold "{$}". Index 0 in the message tells an
  // item of a list from a numbered argument, since Join counts from 1.
  for (const QString& item : AItems) CheckArgument(ACode, 0, W(item));
  return AItems.join(ASeparator);
}

// Join has to finish before the stream is made: its exception leaves AResult untouched and the
// link unused.
void Send(const QString& ACode, const QList<TWire>& AArgs, QString& AResult, int ATimeout,
          int ATORepeat) {
  const QString body = Join(ACode, AArgs);
  AP::SQLSend(QString(), ACode, AP::MakeRequestStream(body), QString(), ATimeout, ATORepeat, true, AResult);
}

// "OK" followed by an integer; ADefault otherwise.
int OkThenInteger(const QString& AReply, int ADefault) {
  // Parsing consumes the text: the status check takes the status word off, which puts the integer
  // in front for the next cut. The copy keeps the caller's reply intact.
  QString r = AReply;
  if (!AP::IsResultOK(r)) return ADefault;
  int v = ADefault;
  AP::CutFieldAsInteger(r, v, ADefault);
  return v;
}

QString OkThenField(const QString& AReply) {
  QString r = AReply;
  if (!AP::IsResultOK(r)) return QString();
  QString f;
  AP::CutFirstField(r, f);
  // A cut that yields the bare separator means there was no value, so it is reported as empty and
  // not as the text "{#}".
  return f == APTokens::Field ? QString() : f;
}

bool IsOK(const QString& AReply) {
  QString r = AReply;
  return AP::IsResultOK(r);
}

}  // namespace APArgs

using namespace APArgs;


// Shares code "00" with SQLGetVersions; the single flag argument alone tells the server which of
// the two answers is wanted.
void SQLGetServerConfig(QString& AResult) {
  Send("00", {W(AP::Session().CharFalse())}, AResult, 7000, 10);
}

void SQLGetVersions(QString& AResult) { Send("00", {W(AP::Session().CharTrue())}, AResult, 7000, 10); }

void SQLLogin(const QString& ALogin, const QString& APassword, const QString& AVersion,
              const QString& AFingerprint, const QString& ALocalHashIP, QString& AResult) {
  const int base = AP::Timeout;
  // The repeat count shrinks as the timeout grows, so that the product stays near 30000: a base of
  // 10000 gives 3 and one of 7500 gives 4. The floor of 5000 caps the count at 6 and keeps a zero
  // timeout from dividing by zero.
  const int repeat = 30000 / qMax(base, 5000);
  Send("01", {W(ALogin), W(APassword), W(AVersion), W(AFingerprint), W(ALocalHashIP)}, AResult, base, repeat);
}

int SQLMoveUnit(const QString& AMode, const QString& ASrcSemester, const QString& ASrcUnit,
                const QString& ADstSemester, const QString& ADstUnit, int& AStudents, QString& AResult) {
  Send("06", {W(AMode), W(ASrcSemester), W(ASrcUnit), W(ADstSemester), W(ADstUnit)}, AResult, 225000);
  // Reset before the status is looked at, so an error reply leaves 0 here and not the caller's old
  // value.
  AStudents = 0;
  QString r = AResult;
  // An error reply carries its text where the code would stand: no success.
  if (!AP::IsResultOK(r)) return -1;
  int code = 0;
  // The order matters, as each cut removes what it read: with "1{#}12" left after the status, code
  // becomes 1 and AStudents 12.
  AP::CutFieldAsInteger(r, code, 0);
  AP::CutFieldAsInteger(r, AStudents, 0);
  return code;
}

int SQLChangeCode(const QString& ATable, const QString& AOldKey, const QString& ANewKey, QString& AResult) {
  // Cleared first because the check below can return without sending, and an older reply must not
  // pass for this one's.
  AResult.clear();
  const qsizetype item = AOldKey.indexOf(APTokens::Item);
  // Refuses a compound key whose second part is empty: "A{$}" and "A{$}{$}C" return -1 unsent,
  // while "A{$}B" and the simple key "A" go on.
  if (item >= 0 && AOldKey.mid(item + APTokens::Item.size()).section(APTokens::Item, 0, 0).isEmpty()) return -1;
  Send("07", {W(ATable), L(AOldKey), L(ANewKey)}, AResult, 225000);
  return OkThenInteger(AResult, -1);
}

int SQLDeleteCascade(const QString& ATable, const QString& AKey, QString& AResult) {
  Send("08", {W(ATable), L(AKey)}, AResult, 225000);
  return OkThenInteger(AResult, -1);
}

int SQLRefreshActivity(int AVerTemplCD, const QString& ASemester, const QString& ACondition, QString& AResult) {
  Send("09", {W(AVerTemplCD), W(ASemester), W(ACondition)}, AResult, 225000);
  return OkThenInteger(AResult, -1);
}

bool SQLSubUnitsEnroll(int AVerTemplCD, const QString& ASemester, const QString& AUnitCode, bool AEnroll,
                       QString& AResult) {
  Send("11", {W(AVerTemplCD), W(ASemester), W(AUnitCode), W(AEnroll)}, AResult);
  return IsOK(AResult);
}

void SQLGenerateEmails(const QString& APattern, const QString& AUpdateKey, const QString& ASelect,
                       const QString& AUpdate, const QString& ACount, const QString& AReportType, QString& AResult) {
  Send("12", {W(APattern), W(AUpdateKey), W(ASelect), W(AUpdate), W(ACount), W(AReportType)}, AResult, 375000);
}

namespace {

// The number of (possibly overlapping) occurrences of AToken, as
// QString::count counts them, found by a plain scan (a reply of thousands
// of rows).
qsizetype CountOf(const QString& AText, const QString& AToken) {
  // The empty token is left to QString::count, since the scan reads t[0]. The bound i + m <= n
  // keeps the comparison inside the text and skips the loop when the text is shorter than the
  // token. Stepping by one position is what counts overlaps: "aa" occurs twice in "aaa".
  const qsizetype m = AToken.size(), n = AText.size();
  if (m == 0) return AText.count(AToken);
  const QChar* d = AText.constData();
  const QChar* t = AToken.constData();
  qsizetype count = 0;
  for (qsizetype i = 0; i + m <= n; ++i)
    if (d[i] == t[0] && std::equal(t + 1, t + m, d + i + 1)) ++count;
  return count;
}

}  // namespace

void SQLGetUnits(const QString& ARowLimit, const QString& ASemester, int AVirtualUnits,
                 const QString& AFetchStrategy, const QString& ACondition, const QString& AOrder,
                 const QString& ADestination, const QString& AUnitTeacher, const QString& AUnitDay,
                 const QString& AOfferBlock, const QString& AGroups, const QString& AMajorSet, int AMainUnits,
                 const QString& AMainUnitCode, int& ARows, QString& AResult) {
  Send("15",
       {W(ARowLimit), W(ASemester), W(AVirtualUnits), W(AFetchStrategy), W(ACondition), W(AOrder),
        W(ADestination), W(AUnitTeacher), W(AUnitDay), W(AOfferBlock), L(AGroups), L(AMajorSet), W(AMainUnits),
        W(AMainUnitCode)},
       AResult);
  // Rows are counted by their separators, without parsing the reply or looking at its status; a
  // text with no "{|}" gives 0.
  ARows = int(CountOf(AResult, APTokens::Row));
}

QString SQLSuggestFinNo(const QString& AColumn, const QString& ATable, const QString& AMode, const QString& AUnv,
                        const QString& AFac, const QString& ASSys, const QString& ASTyp, const QString& ABranch,
                        const QString& AMjr, const QString& AExtraCondition, QString& AResult) {
  Send("16",
       {W(UpperCasePL(AColumn)), W(UpperCasePL(ATable)), W(AMode), W(AUnv), W(AFac), W(ASSys), W(ASTyp), W(ABranch),
        W(AMjr), W(AExtraCondition)},
       AResult);
  // Only the first row is read. It is cut off before the status check so that OkThenField cannot
  // run on into a following row.
  QString rest = AResult;
  QString row;
  AP::CutToSeparator(rest, row, APTokens::Row);
  if (row == APTokens::Row) row = AResult;  // a reply of one row without its end
  return OkThenField(row);
}

void SQLCourseEnrollment(const QString& AMode, const QStringList& AValues, QString& AResult) {
  // The last value, the ignore list, is a "{$}" list.
  QList<TWire> args{W(AMode)};
  // Only the final value may hold "{$}": of three values, the first two are sent as plain and the
  // third as a list. With no values, the mode travels alone.
  for (qsizetype i = 0; i < AValues.size(); ++i) args << (i + 1 == AValues.size() ? L(AValues[i]) : W(AValues[i]));
  Send("17", args, AResult);
}

void SQLRecountCP(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                  const QString& ASemester, QString& AResult) {
  Send("18", {W(AVerTemplCD), W(AUnv), W(AAlbum), W(ADegno), W(ASemester)}, AResult);
}

void SQLCountSemCP(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                   QString& AResult) {
  Send("19", {W(AVerTemplCD), W(AUnv), W(AAlbum), W(ADegno)}, AResult);
}

void SQLRegisterByFrames(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                         const QString& ADegno, QString& AResult) {
  Send("20", {W(ASemester), W(AUnv), W(AAlbum), W(ADegno)}, AResult);
}

void SQLGenerateMissing(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                        const QString& ADegno, QString& AResult) {
  Send("21", {W(ASemester), W(AUnv), W(AAlbum), W(ADegno)}, AResult);
}

void SQLCheckFrameCourses(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                          const QString& ADegno, QString& AResult) {
  Send("22", {W(ASemester), W(AUnv), W(AAlbum), W(ADegno)}, AResult);
}

void SQLSemesterEntry(int AVerTemplCD, const QString& ASemester, bool ACheckCurrent, bool AOverwrite,
                      const QString& AUnv, const QString& AAlbum, const QString& ADegno, bool AChangeStatus,
                      QString& AResult) {
  Send("23",
       {W(AVerTemplCD), W(ASemester), W(ACheckCurrent), W(AOverwrite), W(AUnv), W(AAlbum), W(ADegno),
        W(AChangeStatus)},
       AResult);
}

void SQLSemesterPass(int AVerTemplCD, const QString& ASemester, bool AOverwrite, const QString& AUnv,
                     const QString& AAlbum, const QString& ADegno, bool AChangeStatus, const QString& AMode,
                     QString& AResult) {
  Send("24",
       {W(AVerTemplCD), W(ASemester), W(AOverwrite), W(AUnv), W(AAlbum), W(ADegno), W(AChangeStatus), W(AMode)},
       AResult);
}

void SQLCountAverages(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                      const QString& AOptions, QString& AResult) {
  // The options are fields of their own, the semester range a "{$}" list.
  QList<TWire> args{W(AVerTemplCD), W(AUnv), W(AAlbum), W(ADegno)};
  // Passed as one argument, the options would be refused for their "{#}". Split, "a{#}b{$}c"
  // becomes the two arguments "a" and "b{$}c". Empty options still give one empty field, so the
  // argument is never absent.
  for (const QString& option : AOptions.split(APTokens::Field)) args << L(option);
  Send("25", args, AResult);
}

void SQLCheckConflicts(const QString& ASemester, const QString& AUnitCode, bool ARooms, bool ATeachers,
                       const QString& ATerm, const QString& ATeacherCode, QString& AResult) {
  Send("26", {W(ASemester), W(AUnitCode), W(ARooms), W(ATeachers), L(ATerm), W(ATeacherCode)}, AResult, 375000);
}

void SQLStudentGroupDataChange(const QStringList& AFields, QString& AResult) {
  Send("27", Fields(AFields), AResult, 375000);
}

void SQLUnregister(int AVerTemplCD, const QString& ACourseID, const QString& ASex, bool AForce, bool ACheckMarks,
                   QString& AResult) {
  Send("28", {W(AVerTemplCD), W(ACourseID), W(ASex), W(AForce), W(ACheckMarks)}, AResult);
}

void SQLSetCrsMark(int AVerTemplCD, const QString& ACourseID, const QString& AMarkNo, const QString& AMark,
                   const QString& AMarkDate, const QString& ACP, const QString& ACPExcept, const QString& ACost,
                   const QString& ARem, const QString& ARepofrCD, const QString& ATchCD, const QString& ADegree,
                   QString& AResult) {
  // An empty course id returns below without a request; clearing here makes the caller see an
  // empty reply in that case.
  AResult.clear();
  const QString course = ACourseID.trimmed();
  if (course.isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny!||(SQLSetCrsMark) Puste ID kursu!!!"));
    return;
  }
  // A blank mark is sent as "0", while any other mark goes out as given, outer spaces included.
  const QString mark = AMark.trimmed().isEmpty() ? QStringLiteral("0") : AMark;
  // A date holding "null" in any letter case, such as "NULL", is sent as an empty field.
  const QString date = AMarkDate.contains(QLatin1String("null"), Qt::CaseInsensitive) ? QString() : AMarkDate;
  Send("29",
       {W(AVerTemplCD), W(course), W(AMarkNo), W(mark), W(date), W(ACP), W(ACPExcept), W(ACost), W(ARem),
        W(ARepofrCD), W(ATchCD), W(ADegree)},
       AResult);
}

void SQLGenRegistrationPosition(const QString& AVerTemplCD, const QString& AUnvReg, const QString& AAction,
                                const QString& AValue, const QString& AWhere, QString& AResult) {
  AResult.clear();
  const QString verTempl = AVerTemplCD.trimmed();
  const QString unvReg = AUnvReg.trimmed();
  const QString action = AAction.trimmed();
  // The condition as it comes: a trimmed " WHERE " would no longer be
  // found and would be put in front a second time.
  QString where = AWhere;
  // Used only to test for emptiness; the text that is sent comes from where.
  const QString whereSet = AWhere.trimmed();
  // The table pairs each required value with the name shown in the message. The loop stops at the
  // first empty one, so the user gets one message even if several are missing. AValue is not
  // listed because it may be empty.
  const std::pair<const QString*, const char*> required[] = {
      {&verTempl, "AVerTemplCD"}, {&unvReg, "AUnvReg"}, {&action, "AAction"}, {&whereSet, "AWhere"}};
  for (const auto& [value, name] : required) {
    if (value->isEmpty()) {
      MsgError(
          QStringLiteral("Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr %1!!!").arg(QLatin1String(name)));
      return;
    }
  }
  // The condition "x = 1" becomes " WHERE x = 1", and one that already has the keyword between
  // blanks is left as it is.
  if (!where.contains(QLatin1String(" WHERE "))) where = QStringLiteral(" WHERE ") + where;
  Send("30", {W(verTempl), W(unvReg), W(action), L(AValue), W(where)}, AResult, 375000);
}

void SQLVirtualAccount(const QString& ASettlementNo, const QString& ASchoolNo, const QString& AChargeType,
                       const QString& AOwnerID, const QString& AMode, const QString& AAccountType,
                       QString& AField1, QString& AField2, QString& AField3, QString& AResult) {
  Send("31", {W(ASettlementNo), W(ASchoolNo), W(AChargeType), W(AOwnerID), W(AMode), W(AAccountType)}, AResult);
  QString rest = AResult;
  QString row;
  AP::CutToSeparator(rest, row, APTokens::Row);
  if (row == APTokens::Row) row = AResult;
  QString status;
  // Taking the status word off brings the first wanted field to the front of the row.
  AP::CutFirstField(row, status);
  // The three outputs are filled in reply order, each cut shortening the row for the next. A bare
  // separator means no value and becomes empty, so callers never see "{#}" as data.
  for (QString* f : {&AField1, &AField2, &AField3}) {
    AP::CutFirstField(row, *f);
    if (*f == APTokens::Field) f->clear();
  }
}

void SQLExportStudents(const QStringList& AIDs, QString& AResult) {
  // The ids form a single comma-joined argument, not one field each; an empty list sends one empty
  // field.
  Send("35", {W(Items("35", AIDs, QStringLiteral(",")))}, AResult);
}

QString SQLCache(const QString& AOperation, const QString& AKey, const QString& AValue, int ALifetime,
                 QString& AResult) {
  Send("39", {W(AOperation), W(AKey), W(AValue), W(ALifetime)}, AResult);
  return OkThenField(AResult);
}

void SQLEmitSignal(int ASignal, const QList<qint64>& AParams, QString& AResult) {
  // The parameter count goes ahead of the parameters, taken from the list itself so that the two
  // cannot disagree.
  QList<TWire> args{W(ASignal), W(int(AParams.size()))};
  for (qint64 p : AParams) args << W(p);
  Send("41", args, AResult);
}

void EmitSignal(int ASignal, const QList<qint64>& AParams, QString& AResult) { SQLEmitSignal(ASignal, AParams, AResult); }

void EmitCandidateAcceptedSignal(qint64 ACandidateID) {
  QString reply;
  EmitSignal(2, {ACandidateID}, reply);
}

// The order of the two ids is part of the signal: 5 and 7 travel as "1{#}2{#}5{#}7", that is
// signal, count, preference, registration number. The reply stays in a local and is dropped.
void EmitPaymentSignal(qint64 APrefID, qint64 ARegNo) {
  QString reply;
  EmitSignal(1, {APrefID, ARegNo}, reply);
}

void SQLGetServerTime(QString& AResult) {
  // There are no arguments, so a null stream is passed where Send would build one from an empty
  // body.
  AP::SQLSend(QString(), QStringLiteral("42"), nullptr, QString(), 75000, 1, true, AResult);
  AResult = AResult.trimmed();
}

void SQLCheckClosing(const QStringList& AFields, QString& AResult) {
  Send("43", Fields(AFields), AResult);
  AResult = AResult.trimmed();
}

QByteArray SQLLoadFile(const QString& APath, QString& AResult) {
  Send("44", {W(APath)}, AResult);
  // The bytes are not in AResult but in the link's shared ReplyStream, so they are picked up right
  // after the request, before another one is made. An empty result can also be an empty file;
  // AResult tells the two apart.
  return IsOK(AResult) ? AP::ReplyStream : QByteArray();
}

void SQLPolonExportStudent(const QStringList& AFields, QString& AResult) { Send("45", Fields(AFields), AResult); }

void SQLPolonRecruitExport(const QString& ASemester, const QString& AVersion, QString& AResult) {
  Send("46", {W(ASemester), W(AVersion)}, AResult);
}

int SQLSaveFile(const QString& APhase, const QString& ADirectory, const QString& AName, qint64 ASize,
                const QByteArray& AData, QString& AResult) {
  // The chunk is the last field and travels byte for byte: it is exempt from
  // the separator check (the server takes the rest of the body as it is), and
  // each byte becomes the Windows-1250 character that the link encodes back
  // into the same byte.
  const QString body = Join("49", {W(APhase), W(ADirectory), W(AName), W(ASize)}) + APTokens::Field +
                       DecodeCodePage(AData, TCodePage::Windows1250);
  // Send is bypassed because its Join would check the chunk and reject file data that happens to
  // contain a separator. The decoding makes byte 0xB9 the letter "ą", which is encoded back to
  // 0xB9. An empty chunk still leaves the separator after the size, so the field count stays the
  // same.
  AP::SQLSend(QString(), QStringLiteral("49"), AP::MakeRequestStream(body), QString(), 75000, 1, true, AResult);
  QString r = AResult;
  if (!AP::IsResultOK(r)) return -1;  // an error reply is no acceptance
  int code = 0;
  AP::CutFieldAsInteger(r, code, 0);
  return code;
}

void SQLGetTeacherHistory(const QString& ATeacherCode, const QString& ASemester, const QString& ADate,
                          QString& AResult) {
  Send("51", {W(ATeacherCode), W(ASemester), W(ADate)}, AResult);
}

void SQLMoveCourses(const QStringList& AFields, QString& AResult) { Send("53", Fields(AFields), AResult); }

bool SQLChangeMajor(const QStringList& AFields, QString& AResult) {
  Send("54", Fields(AFields), AResult);
  return IsOK(AResult);
}

bool SQLConvertFile(const QString& ASource, const QString& ATarget, const QString& AFormat, QString& AResult) {
  Send("55", {W(ASource), W(ATarget), W(AFormat)}, AResult);
  return IsOK(AResult);
}

bool SQLDeleteFiles(const QStringList& APaths, QString& AResult) {
  // Each path is checked by itself before joining, then the whole list goes as one comma-joined
  // argument.
  Send("57", {W(Items("57", APaths, QStringLiteral(",")))}, AResult);
  return IsOK(AResult);
}

bool SQLCloseMajor(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                   const QString& AFinishDate, QString& AResult) {
  Send("58", {W(AVerTemplCD), W(AUnv), W(AAlbum), W(ADegno), W(AFinishDate)}, AResult);
  return IsOK(AResult);
}

void SQLMoveCourses2(const QStringList& AFields, QString& AResult) { Send("64", Fields(AFields), AResult); }

void SQLPutAutoMarks(const QString& ASemester, QString& AResult) { Send("65", {W(ASemester)}, AResult); }

QString SQLGetChargesForPeriod(const QString& AJson, QString& AResult) {
  // The JSON counts as a plain argument, so a text containing "{#}", "{|}" or "{$}" raises and is
  // not sent.
  Send("66", {W(AJson)}, AResult);
  return OkThenField(AResult);
}

QString SQLGetChargeHistory(const QString& AChargeID, const QString& ADate, QString& AResult) {
  // The server gets a date with a time, so the session's zero time is appended after a blank;
  // ADate must therefore come without one.
  Send("67", {W(AChargeID), W(ADate + QLatin1Char(' ') + AP::Session().ZeroTimeString())}, AResult);
  QString r = AResult;
  // The status check has already shortened r, so what is returned is everything behind the status
  // word, separators included, for the caller to split. SQLGetChargesForPeriod returns just one
  // field.
  return AP::IsResultOK(r) ? r : QString();
}

QString SQLGetChargesListContext(const QString&) { return QString(); }

