/*
 * Methods here turn typed parameters into lists of text fields, hand them to the request wrappers
 * and read the answer from one reply text. Reading is destructive: helpers cut fields off the
 * front of a working copy, so the order of the read statements is the reply format. Replies of
 * many rows are first split into rows, and a course row is then cut field by field. Uploads,
 * mailings and unit lists take several requests, each depending on the reply to the one before.
 * Failures mostly come back as values, but uploads, the missing marks count and unreadable history
 * dates raise exceptions.
 */
#include "middletier/MiddleTier.Functions.h"

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/link/DbAP_Functions_Private.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.ReplyText.h"
#include "Components/monit/LibProgressBar.h"
#include "platform/ui/Timers.h"

#include <QFile>
#include <algorithm>

namespace {

// SaveFile sends a chunk of this size only while more than this many bytes remain, so the closing
// chunk holds between 1 and 50000 bytes, or none for an empty file.
constexpr qsizetype kChunk = 50000;
// SendInBatches sends as soon as the list reaches this size, so no request carries more
// recipients.
constexpr int kBatch = 200;

// The request lists take text, so numbers go out in decimal form, -1 as "-1".
QString N(int AValue) { return QString::number(AValue); }
QString B(bool AValue) { return Bool2Char(AValue); }

// The reply after its "OK"; false when it is no "OK".
bool OkRest(const QString& AReply, QString& ARest) {
  // The check works on a copy, which leaves the caller's reply whole. After a failure ARest is
  // still of use: StudentGroupDataChange takes its error text from it.
  ARest = AReply;
  return AP::IsResultOK(ARest);
}

// Takes one field off the front of ARest, so two calls must not share one expression or argument
// list, where C++ leaves their order open. ADefault stands in when no number can be read.
int NextInt(QString& ARest, int ADefault = 0) {
  int v = ADefault;
  AP::CutFieldAsInteger(ARest, v, ADefault);
  return v;
}

// Statuses 1 to 3 have their own text and all others share the last one, including the -1 that
// UploadStep passes for a reply it can't read. SaveFile also uses 2 itself, before anything is
// sent.
QString UploadError(int AStatus) {
  switch (AStatus) {
    case 1: return QStringLiteral("Nie udało się wysłać pliku! Serwer zajęty");
    case 2: return QStringLiteral("Nie udało się wysłać pliku! Błędny rozmiar pliku");
    case 3: return QStringLiteral("Nie zainicjalizowano transmisji");
    default: return QStringLiteral("Nie udało się wysłać pliku! Nieznany błąd");
  }
}

// One "49" request; the status the server gave. A reply that is no "OK" or
// carries no status is an error of no known kind.
int UploadStep(const QString& APhase, const QString& ADirectory, const QString& AName, qint64 ASize,
               const QByteArray& AChunk) {
  QString reply;
  SQLSaveFile(APhase, ADirectory, AName, ASize, AChunk, reply);
  QString rest;
  if (!OkRest(reply, rest)) throw EAPTransmissionError(UploadError(-1));
  QString field;
  AP::CutFirstField(rest, field);
  bool ok = false;
  const int status = field.trimmed().toInt(&ok);
  // Without this test an unreadable status would count as accepted, because toInt gives 0 on
  // failure and 0 is the status for success.
  if (!ok) throw EAPTransmissionError(UploadError(-1));
  return status;
}

// For the steps that are not repeated: any status but 0 ends the upload with an exception, and the
// later phases are not sent.
void RequireAccepted(int AStatus) {
  if (AStatus != 0) throw EAPTransmissionError(UploadError(AStatus));
}

QString UserText(const TGenericUser* AUser, bool AMobile) {
  // A missing user becomes an empty text, so a null entry among the recipients still takes a place
  // in its batch.
  if (!AUser) return QString();
  const TRecipient r = AUser->ToRecipient();
  return AMobile ? TConvert::UserToAPSMSUser(r) : TConvert::UserToAPMailUser(r);
}

// The batches of a message: every kBatch recipients ASend goes out with the
// batch number so far; the server's number for the first batch must come
// back for every later one. AAfterBatch runs after each accepted intermediate
// batch. The result is whether the last batch passed.
bool SendInBatches(const std::vector<std::unique_ptr<TGenericUser>>& ARecipients, bool AMobile,
                   const std::function<QString(const QString& ABatch, const QStringList& ARecipients)>& ASend,
                   const std::function<void()>& AAfterBatch) {
  // 0 tells the server that no batch number has been given yet. With 450 recipients the requests
  // carry 200, 200 and 50 of them; if the first reply gives 7, the other two go out with "7".
  int batch = 0;
  QStringList recipients;
  for (const auto& user : ARecipients) {
    recipients << UserText(user.get(), AMobile);
    if (recipients.size() < kBatch) continue;
    QString rest;
    if (!OkRest(ASend(N(batch), recipients), rest)) return false;
    const int given = NextInt(rest, 0);
    // Numbers start at 1, so the default 0 for a missing number fails here too. The comparison is
    // skipped for the first batch, when there is no earlier number to match. Batches accepted
    // before a failure are not taken back here.
    if (given < 1 || (batch > 0 && given != batch)) return false;
    batch = given;
    // The list has to be emptied after each send, or the next batch would repeat these recipients.
    recipients.clear();
    AAfterBatch();
  }
  // This request goes out even when no recipients are left: exactly 200 recipients make one full
  // batch and then an empty one, and an empty recipient list makes a single request with number
  // "0".
  QString rest;
  return OkRest(ASend(N(batch), recipients), rest);
}

}  // namespace

TDateTime TFunctions::GetServerTime() {
  QString reply, rest;
  SQLGetServerTime(reply);
  if (!OkRest(reply, rest)) return TDateTime(-1);
  TDateTime t;
  // The fallback for an unreadable time is 0, which stays distinct from the -1 of a failed reply.
  AP::CutFieldAsDateTime(rest, t, TDateTime(0));
  return t;
}

QString TFunctions::CheckClosing(const TCheckClosingParams& AParams) {
  QString reply;
  SQLCheckClosing({B(AParams.CVSFormat), B(AParams.DetailedInfo), B(AParams.ShowOnlyErrors), N(AParams.Closing),
                   N(AParams.Semester), N(AParams.WhereKind), AParams.Where},
                  reply);
  // The first field is cut off without being looked at, so a report and an error text come back in
  // the same way and the caller gets no separate failure flag.
  QString first;
  AP::CutFirstField(reply, first);
  return reply;
}

QByteArray TFunctions::LoadFile(const QString& ARemotePath) {
  QString reply;
  // The reply is dropped here, so the caller can't tell a failed load from an empty file.
  // SaveFileFromServer calls the wrapper itself because it needs the reply for that.
  return SQLLoadFile(ARemotePath, reply);
}

QString TFunctions::SaveFileFromServer(const QString& ASource, const QString& ADest, bool* AOk) {
  // Set first, so that each way out before the complete write reports a failure.
  if (AOk) *AOk = false;
  // The name after the last "/", or else after the last "\" or ":".
  const qsizetype cut = ASource.contains(u'/') ? ASource.lastIndexOf(u'/')
                                               : qMax(ASource.lastIndexOf(u'\\'), ASource.lastIndexOf(u':'));
  // When the source has no separator, cut is -1 and mid(0) takes the whole text as the name.
  // "C:\dir\x.txt" gives "x.txt".
  const QString path = PathJoin(ADest, ASource.mid(cut + 1));
  QString reply;
  const QByteArray data = SQLLoadFile(ASource, reply);
  QString rest;
  if (!OkRest(reply, rest)) return path;  // a failed load leaves the file as it was
  QFile f(path);
  // Opening truncates the file, which is why the reply has to be checked before this point. A
  // write shorter than the data leaves *AOk false.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && AOk) *AOk = true;
  return path;
}

TFunctionReport TFunctions::StudentGroupDataChange(const TStudentDataChgParams& P) {
  const TStudentDidacticData& d = P.StudentDidacticData;
  const TStudyVector& v = P.StudentVector;
  QString reply;
  // The values have no names in the request, only positions: adding, dropping or swapping one
  // shifts the meaning of those after it.
  SQLStudentGroupDataChange(
      {N(P.VertTemplateCD), N(P.StudentKey.University), N(P.StudentKey.Album), N(P.StudentKey.Degno),
       P.StudyFree.Text(), P.MajorFee.Text(), N(P.ExtraECTS), N(d.SembegStatus), N(d.SemStatus), N(d.SemendStatus),
       N(d.Status), d.FrameCode, N(v.FUniversity), N(v.FFaculty), N(v.FMajor), N(v.FSpeciality), N(v.FSpecialization),
       N(v.FBranch), N(v.FStudyType), N(v.FStudySystem), N(v.FProfile), N(d.Semno), P.ITS.Text(), P.IPS.Text(),
       B(P.IncSemester), B(P.GenerateSemesterHead), N(P.ModifiedLevel), N(P.Semester), N(P.RecKind), P.SessionEnd,
       P.SemRegDate, P.SemEndDate, P.ExtendedSession.Text(), P.KZS.Text()},
      reply);
  TFunctionReport report;
  QString rest;
  report.Correct = OkRest(reply, rest);
  if (!report.Correct) {
    AP::CutFirstField(rest, report.ErrorMsg);
    // "{#}" stands for an empty text in a reply field, as in NextText, and must not reach the user
    // as a message.
    if (report.ErrorMsg == QLatin1String("{#}")) report.ErrorMsg.clear();
    return report;
  }
  // The four counts follow the "OK" in this order. After a failure they are not assigned, so
  // Correct has to be checked first.
  report.EStudentsModified = NextInt(rest);
  report.DStdSemModified = NextInt(rest);
  report.DStdSemAdded = NextInt(rest);
  report.DCoursesModified = NextInt(rest);
  return report;
}

int TFunctions::MoveCourses(const TMoveCoursesAPParams& P) {
  QString reply, rest;
  SQLMoveCourses({N(P.VertTemplateCD), N(P.Semester), N(P.StudentKey.University), N(P.StudentKey.Album),
                  N(P.PrevDegno), N(P.StudentKey.Degno), N(int(P.MoveCourseMode)), P.GetCourseIDSerialized()},
                 reply);
  if (!OkRest(reply, rest)) return -1;
  // 0 means that the request passed and no course was moved; the failure value above is kept apart
  // from it.
  return NextInt(rest);
}

bool TFunctions::MoveCourses2(const TMoveCoursesAPParams& P) {
  QString reply, rest;
  // The order differs from MoveCourses: the semester goes last, after the course list, and neither
  // PrevDegno nor MoveCourseMode is sent.
  SQLMoveCourses2({N(P.VertTemplateCD), N(P.StudentKey.University), N(P.StudentKey.Album), N(P.StudentKey.Degno),
                   P.GetCourseIDSerialized(), N(P.Semester)},
                  reply);
  return OkRest(reply, rest);
}

int TFunctions::SaveFile(const TSendFileParams& P) {
  // A size that doesn't match the data is refused before the first request, so no transmission is
  // started for it.
  if (P.FileSize != P.Data.size()) throw EAPTransmissionError(UploadError(2));
  const QString name = P.ServerFileName();
  int status = UploadStep(QStringLiteral("0"), P.Directory, name, P.FileSize, QByteArray());
  // Repeats the start for any status but 0, up to five requests in all. The waits of 1 to 4
  // seconds add up to 10. A reply without a readable status raises in UploadStep and is not
  // repeated.
  for (int attempt = 2; status != 0 && attempt <= 5; ++attempt) {
    Sleep(1000 * (attempt - 1));
    status = UploadStep(QStringLiteral("0"), P.Directory, name, P.FileSize, QByteArray());
  }
  RequireAccepted(status);
  qsizetype at = 0;
  // Strictly greater, so that something is left for the closing chunk. 120000 bytes go as 50000
  // and 50000 in phase "1" and 20000 in phase "2"; 100000 bytes go as one chunk in each phase.
  for (; P.FileSize - at > kChunk; at += kChunk)
    RequireAccepted(UploadStep(QStringLiteral("1"), P.Directory, name, P.FileSize, P.Data.mid(at, kChunk)));
  // Phase "2" is sent for every file that gets this far: a file of up to 50000 bytes goes in it
  // whole, and an empty file sends it without data.
  RequireAccepted(UploadStep(QStringLiteral("2"), P.Directory, name, P.FileSize, P.Data.mid(at)));
  // The end request names no file and carries no data, only the phase.
  RequireAccepted(UploadStep(QStringLiteral("3"), QString(), QString(), 0, QByteArray()));
  return 0;
}

bool TFunctions::CountSemCP(const TStudentKey& AKey) {
  QString reply, rest;
  SQLCountSemCP(AP::Session().VerTemplCD(), N(AKey.University), N(AKey.Album), N(AKey.Degno), reply);
  // Only the success of the request is returned; whatever follows the "OK" is dropped.
  return OkRest(reply, rest);
}

bool TFunctions::ChangeMajor(const TChangeMajorParams& P) {
  const TStudyVector& v = P.Vector;
  QString reply;
  // The album is taken from OldKey alone; NewKey contributes nothing but its Degno. The university
  // comes from the study vector, not from either key.
  return SQLChangeMajor({N(AP::Session().VerTemplCD()), N(v.FUniversity), N(P.OldKey.Album), N(P.OldKey.Degno),
                         N(P.NewKey.Degno), P.FrameCD, N(P.Status), P.ITS, P.IPS, N(P.MajorNumber), N(v.FProfile),
                         P.StartDate, N(v.FFaculty), N(v.FMajor), N(v.FSpeciality), N(v.FSpecialization),
                         N(v.FStudyType), N(v.FStudySystem), N(v.FBranch), N(P.Semno), P.MajorFee, P.StudyFree,
                         N(P.Semester), N(P.SemBegStstus)},
                        reply);
}

QByteArray TFunctions::ConvertFile(const TSendFileParams& AParams, const QString& AFormat) {
  // The conversion reads the file at its server path, so the upload has to finish first. A failed
  // upload raises here and no conversion is requested.
  SaveFile(AParams);
  const QString target = URLPathJoin(AParams.Directory, QStringLiteral("test.csv"));
  QString reply;
  if (!SQLConvertFile(AParams.ServerPath(), target, AFormat, reply)) return QByteArray();
  return LoadFile(target);
}

bool TFunctions::CloseMajor(const TCloseMajorParams& P) {
  if (P.FinishDate.isEmpty()) return true;
  QString reply;
  return SQLCloseMajor(AP::Session().VerTemplCD(), N(P.OldKey.University), N(P.OldKey.Album), N(P.OldKey.Degno),
                       P.FinishDate, reply);
}

bool TFunctions::DeleteFiles(const QList<TSendFileParams>& AParams) {
  QStringList paths;
  // All paths go out in one request, so there is a single result for the whole list and not one
  // for each file.
  for (const TSendFileParams& p : AParams) paths << p.ServerPath();
  QString reply;
  return SQLDeleteFiles(paths, reply);
}

bool TFunctions::SendMail(const TMailParams& AParams) {
  const QString sender = UserText(AParams.Sender.get(), false);
  QList<APFunctionsPriv::TAttachment> attachments;
  for (const TSendFileParams& a : AParams.Attachments) attachments.append({a.DisplayName, a.ServerPath(), a.FileSize});
  // A local copy, because it is cleared after the first accepted full batch. With 450 recipients
  // the first request carries the text and the other two an empty one. Both lambdas capture it by
  // reference; a copy in the sending one would keep repeating the text.
  QString bodyTxt = AParams.BodyTxt;
  return SendInBatches(
      AParams.Recipients, false,
      [&](const QString& ABatch, const QStringList& ARecipients) {
        QString reply;
        APFunctionsPriv::SendMail(ABatch, sender, AParams.Subject, bodyTxt, AParams.BodyHtml, attachments, ARecipients,
                                  reply);
        return reply;
      },
      [&] { bodyTxt.clear(); });
}

bool TFunctions::SendSMS(const TSMSParams& AParams) {
  const QString sender = UserText(AParams.Sender.get(), true);
  // Without a configuration the field is empty, not "0", so it can't be read as the number of one.
  const QString config = AParams.Config() ? N(AParams.Config()->ID()) : QString();
  // Cleared after the first accepted full batch, like the plain text in SendMail, so later batches
  // carry only the batch number and their recipients.
  QString msg = AParams.Msg();
  return SendInBatches(
      AParams.Recipients, true,
      [&](const QString& ABatch, const QStringList& ARecipients) {
        QString reply;
        APFunctionsPriv::SendSMS(ABatch, config, msg, sender, ARecipients, reply);
        return reply;
      },
      [&] { msg.clear(); });
}

TSMSLImit TFunctions::CheckSMSLimit(int AConfigID) {
  TSMSLImit limit;
  if (AConfigID < 0) return limit;
  QString reply, rest;
  APFunctionsPriv::CheckSMSLimit(N(AConfigID), reply);
  // A failed reply returns the same untouched limit as a negative configuration, so the caller
  // can't tell the two apart.
  if (!OkRest(reply, rest)) return limit;
  AP::CutFieldAsSingle(rest, limit.Points, 0);
  limit.PRO = NextInt(rest);
  limit.ECO = NextInt(rest);
  return limit;
}

bool TFunctions::RefreshGenerator(const QString& ATable, const QString& AField, const QString& AGenerator) {
  QString reply, rest;
  APFunctionsPriv::RefreshGenerator(ATable, AField, AGenerator, reply);
  return OkRest(reply, rest);
}

int TFunctions::SQLCountMissingMarks(int ASemester) {
  QString reply, rest;
  APFunctionsPriv::CountMissingMarks(N(ASemester), reply);
  // Failure has no return value of its own here, so callers must be ready for the exception. A
  // returned 0 doesn't stand for a refused request.
  if (!OkRest(reply, rest)) throw Exception(QStringLiteral("Błąd funkcji F47: SQLCountMissingMarks"));
  return NextInt(rest);
}

TGenVirtualUnitStats TFunctions::SQLGenerateVirtualUnits(int ASemester, bool AExclRewritten, bool AExclWithMarks) {
  TGenVirtualUnitStats stats;
  QString reply, rest;
  APFunctionsPriv::GenerateVirtualUnits(N(ASemester), AExclRewritten, AExclWithMarks, reply);
  if (!OkRest(reply, rest)) {
    // Only new_units marks the failure; updated_courses is not assigned and says nothing then.
    stats.new_units = -1;
    return stats;
  }
  stats.new_units = NextInt(rest);
  stats.updated_courses = NextInt(rest);
  return stats;
}

QString TFunctions::PutAutoMarks(int ASemester) {
  QString reply;
  SQLPutAutoMarks(N(ASemester), reply);
  return reply;
}

QString TFunctions::GetCache(const QString& AKey) {
  QString reply;
  // The four cache operations share one wrapper and differ in the command word. Those that need no
  // value or expiry time pass an empty text and 0 in their places.
  return SQLCache(QStringLiteral("GET"), AKey, QString(), 0, reply);
}

QString TFunctions::SetCache(const QString& AKey, const QString& AValue, int AExpireTime) {
  QString reply;
  return SQLCache(QStringLiteral("SET"), AKey, AValue, AExpireTime, reply);
}

int TFunctions::DeleteCache(const QString& AKey) {
  QString reply;
  bool ok = false;
  // The wrapper returns text, so the number has to be read from it. Anything unreadable counts as
  // 0 deleted, which makes a failed request look like a key that wasn't there.
  const int n = SQLCache(QStringLiteral("DEL"), AKey, QString(), 0, reply).trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString TFunctions::GetCacheKeys(const QString& APattern) {
  QString reply;
  return SQLCache(QStringLiteral("KEYS"), APattern, QString(), 0, reply);
}

QString TFunctions::GetChargesForPeriod(const QString& AJson) {
  QString reply;
  return SQLGetChargesForPeriod(AJson, reply);
}

QString TFunctions::GetChargesListContext(const QString& AJson) { return SQLGetChargesListContext(AJson); }

QString TFunctions::PolonExportStudent(const TPolonExportParams& P) {
  QString reply;
  // The semesters travel as one field, joined with commas: "a" and "b" become "a,b".
  SQLPolonExportStudent({P.SQLQuery, P.SemList.join(u','), P.Version, B(P.Validate), B(P.PrepareZIP),
                         P.PositiveDate(), B(P.Correction), B(P.Phd)},
                        reply);
  return reply;
}

std::unique_ptr<IChargeDetails> TFunctions::GetChargeHistory(const TChargeHistoryParams& AParams) {
  QString reply, rest;
  {
    // The earlier value is kept and not assumed to be true, so a caller that has already switched
    // the display off finds it off afterwards.
    const bool report = AP::ReportErrors;
    AP::ReportErrors = false;
    // The destructor puts the flag back even when the request raises. The flag is shared by the
    // whole link, so leaving it off would silence later errors elsewhere. The inner block ends
    // before the factory runs, which therefore works with the caller's setting.
    struct TRestore {
      bool Value;
      ~TRestore() { AP::ReportErrors = Value; }
    } restore{report};
    // The date alone: the wrapper puts the dialect's midnight after it.
    rest = SQLGetChargeHistory(N(AParams.chargeID), DateToStr(AParams.date), reply);
  }
  // Calling an empty std::function raises an exception, so a factory that was never installed
  // gives null instead.
  if (rest.isEmpty() || !ChargeDetailsFactory) return nullptr;
  return ChargeDetailsFactory(rest);
}

// ------------------------------------------------------------- courses

namespace {

QString MarksSeparator() {
  // Looked up in the settings at each call, so GetStudyCourses fetches it once and passes it to
  // all rows.
  const QString s = TSettings::GetStr(QStringLiteral("MULTIPLE_MARKS_SEPARATOR"));
  return s.isEmpty() ? QStringLiteral(" ") : s;
}

QString NextText(QString& ARest) {
  QString field;
  AP::CutFirstField(ARest, field);
  // "{#}" marks an empty text. Fields read as text must pass through here, or the mark would show
  // up in names and remarks.
  return field == QLatin1String("{#}") ? QString() : field;
}

bool NextBool(QString& ARest) { return Char2Bool(NextText(ARest)); }

double NextFloat(QString& ARest) {
  double v = 0;
  AP::CutFieldAsFloat(ARest, v, 0);
  return v;
}

// The marks of a course row: "id:date" items separated by blanks.
void ReadMarks(const QString& AField, bool AOnlyPositive, const QString& ASeparator, QList<int>& AIDs,
               QString& AMarks, QString& ADates, QStringList& ADatesList) {
  // The id, short text and date of a mark are added together, so the same index fits AIDs and
  // ADatesList. "5:d 7" gives the ids 5 and 7 and the dates "d" and "brak".
  QStringList shorts, dates;
  for (const QString& item : AField.split(u' ', Qt::SkipEmptyParts)) {
    const qsizetype colon = item.indexOf(u':');
    bool ok = false;
    const int id = (colon < 0 ? item : item.left(colon)).trimmed().toInt(&ok);
    // An item without a readable id is skipped whole, before anything is added, which keeps the
    // lists in step.
    if (!ok) continue;
    const auto [shortName, passed] = TBaseStudentCourse::MarkTexts(id);
    if (AOnlyPositive && !passed) continue;
    const QString date = colon < 0 ? QString() : item.mid(colon + 1).trimmed();
    AIDs << id;
    shorts << shortName;
    // The filler holds the place of a missing date; an empty text would make the joined dates
    // impossible to match with the marks.
    dates << (date.isEmpty() ? QStringLiteral("brak") : date);
  }
  AMarks = shorts.join(ASeparator);
  ADates = dates.join(u' ');
  ADatesList = dates;
}

// Takes the row by value because reading uses it up. The statements follow the order of the
// fields, so a field must be read even if nobody needs it, or the rest shift.
std::unique_ptr<TStudentCourse> ReadCourse(QString AFields, const TCoursesParams& P, const QString& ASeparator) {
  auto c = std::make_unique<TStudentCourse>();
  c->ID = NextInt(AFields);
  c->Deleted = NextBool(AFields);
  c->Semester = NextInt(AFields);
  c->RepeatedOfferCode = NextText(AFields);
  c->UnitCode = NextText(AFields);
  c->OfferCode = NextText(AFields).trimmed();
  c->FormCode = NextInt(AFields);
  const int tf = P.TitleFormat;
  // Formats 0 to 9 have a name field here, English for 2 and 3 and Polish for the others. Outside
  // that range no field is cut at all.
  if (tf >= 0 && tf <= 9) c->Name[tf == 2 || tf == 3 ? TLanguage::English : TLanguage::Polish] = NextText(AFields);
  c->Hours = NextFloat(AFields);
  c->CreditPoints = NextFloat(AFields);
  c->TeacherDegree = NextInt(AFields);
  c->TeacherEngagement = NextInt(AFields);
  c->TeacherName = NextText(AFields);
  c->StudyVector.SetUniversity(NextInt(AFields));
  c->StudyVector.SetFaculty(NextInt(AFields));
  c->StudyVector.SetMajor(NextInt(AFields));
  c->StudyVector.SetSpeciality(NextInt(AFields));
  c->StudyVector.SetSpecialization(NextInt(AFields));
  c->StudyVector.FBranch = NextInt(AFields);
  c->StudyVector.FStudyType = NextInt(AFields);
  c->StudyVector.FStudySystem = NextInt(AFields);
  c->Semno = NextInt(AFields);
  c->RegKind = NextInt(AFields);
  // A line break travels as "{@}".
  c->Remarks = NextText(AFields).replace(QStringLiteral("{@}"), QStringLiteral("\r\n"));
  // Each mark field fills four members in one go. With GetOnlyPositiveMark, marks not passed are
  // missing from all four, not just from the text.
  ReadMarks(NextText(AFields), P.GetOnlyPositiveMark, ASeparator, c->MarksID, c->Marks, c->MarksDates,
            c->MarksDatesList);
  ReadMarks(NextText(AFields), P.GetOnlyPositiveMark, ASeparator, c->ExamMarksID, c->ExamMarks, c->ExamMarksDates,
            c->ExamMarksDatesList);
  c->Failed = NextBool(AFields);
  c->Unpaid = NextBool(AFields);
  c->Closing = NextInt(AFields);
  c->Overframe = NextBool(AFields);
  c->InFrame = NextBool(AFields);
  c->SemnoLo = NextInt(AFields);
  c->SemnoHi = NextInt(AFields);
  // Comma-separated numbers; unreadable ones are dropped, so "1,x,3" gives 1 and 3.
  for (const QString& n : NextText(AFields).split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = n.trimmed().toInt(&ok);
    if (ok) c->MeanNumbers << v;
  }
  // Formats 4 to 9 carry a second name at this later place: English for 4 and 5, German for 6 and
  // 7, French for 8 and 9. Format 6 thus fills Polish above and German here.
  if (tf >= 4 && tf <= 9)
    c->Name[tf <= 5 ? TLanguage::English : (tf <= 7 ? TLanguage::German : TLanguage::French)] = NextText(AFields);
  // Gives all four languages an entry so that lookups find one; try_emplace leaves the names
  // already read as they are.
  for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French})
    c->Name.try_emplace(l);
  c->SemBegStatus = NextInt(AFields);
  c->SemStatus = NextInt(AFields);
  c->SemEndStatus = NextInt(AFields);
  return c;
}

}  // namespace

QString TFunctions::CorrectMarks(const QString& AMarks) {
  // Suits only texts in which "-" is not part of a mark: with the blank separator "4-" becomes "4
  // ".
  return ReplaceAll(QStringLiteral("-"), MarksSeparator(), AMarks, true);
}

std::unique_ptr<TStudentCourses> TFunctions::GetStudyCourses(const TCoursesParams& P) {
  auto courses = std::make_unique<TStudentCourses>();
  int rows = 0;
  QString reply, rest;
  // SkipFailedSemesters is sent negated: the server's field says whether to include them, so true
  // here goes out as false.
  APFunctionsPriv::GetStudyCourses({N(P.Unv), N(P.Album), N(P.Degno), B(P.DeletedCourses), B(!P.SkipFailedSemesters),
                                    B(P.LongTeacherName), N(P.TitleFormat), P.SemWhere.trimmed(),
                                    P.BlockWhere.trimmed(), P.OwnerWhere.trimmed(), B(P.DefTeacher),
                                    N(int(P.CourseFrom)), B(P.AlwaysGetFramesData), B(P.SemStatus)},
                                   rows, reply);
  // The caller gets an empty set and never null, so a failed request looks the same as a student
  // without courses.
  if (!OkRest(reply, rest)) return courses;
  // The marks are joined with the separator here: turning every "-" into it
  // afterwards would split a mark such as "4-".
  const QString separator = MarksSeparator();
  // "{|}" separates the rows. Splitting an empty reply still yields one empty piece, and a
  // "NONEXT" row is a marker without course data; both are skipped.
  for (const QString& row : rest.split(QStringLiteral("{|}"))) {
    if (row.isEmpty() || row.startsWith(QLatin1String("NONEXT"))) continue;
    courses->Add(ReadCourse(row, P, separator));
  }
  return courses;
}

// ------------------------------------------------------------- units

namespace {

// Doubles the quotes inside the value, as SQL literals require: ab'c becomes 'ab''c'.
QString Quoted(const QString& AValue) { return u'\'' + QString(AValue).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The condition that takes the next page after the last unit of this one,
// for the keys the order names.
QString NextPageCondition(const QString& AOrder, const TUnit& ALast) {
  const QString s = Quoted(QString::number(ALast.Semester)), id = Quoted(QString::number(ALast.ID));
  QString out;
  // After a unit with SEM 5, CODE X and ID 9 this takes later semesters, then greater codes in
  // semester 5, then greater IDs under code X. That matches only an ascending order by SEM, CODE,
  // ID; with another order, pages would skip or repeat units.
  if (AOrder.contains(QLatin1String("CODE"), Qt::CaseInsensitive)) {
    const QString code = Quoted(ALast.Code);
    // The call of arg with several texts replaces all markers in one pass, so a "%1" inside a unit
    // code is left alone. Chained calls would replace it.
    out += QStringLiteral(" AND (((SEM > %1 )) OR  (( SEM = %1) AND (CODE > %2)) OR  (( SEM = %1) AND (CODE = %2)"
                          " AND (ID > %3)))")
               .arg(s, code, id);
  }
  // An offer can have several forms, so this key has one level more: semester, offer, form, then
  // ID to separate units equal in the first three.
  if (AOrder.contains(QLatin1String("OFR_CD"), Qt::CaseInsensitive)) {
    const QString offer = Quoted(ALast.OfferCode), form = Quoted(QString::number(ALast.FormCode));
    out += QStringLiteral(" AND (((SEM > %1 )) OR  (( SEM = %1) AND (OFR_CD > %2)) OR  (( SEM = %1) AND (OFR_CD = %2)"
                          " AND (FRM_CD > %3)) OR (( SEM = %1) AND (OFR_CD = %2) AND (FRM_CD = %3) AND (ID > %4)))")
               .arg(s, offer, form, id);
  }
  return out;
}

// The reply date-time texts carry a fraction of the second: read up to it.
bool ReadDateTime(const QString& AText, TDateTime& AValue) {
  const QString t = AText.trimmed().section(u'.', 0, 0);
  // Blank text counts as success and gives 0. A caller that needs a date has to test the text
  // itself, as GetTeacherHistory does for the operation date.
  if (t.isEmpty()) {
    AValue = TDateTime(0);
    return true;
  }
  TFormatSettings settings = PolishFormatSettings();
  return TryStrToDateTime(t, AValue, settings);
}

}  // namespace

std::unique_ptr<TUnitList> TFunctions::GetUnits(TUnitsParams& P, const QString& AProgressMsg, bool AHideEmptyUnits) {
  auto list = std::make_unique<TUnitList>();
  const QString trimmed = P.Where.trimmed();
  // Cuts just the three letters. The leading AND has to go because one is put in front again
  // below, while the row count for the progress bar takes the bare condition.
  if (trimmed.startsWith(QLatin1String("AND"))) P.Where = trimmed.mid(3);
  const QString addition = P.Where.isEmpty() ? QString() : QStringLiteral(" AND ") + P.Where;
  if (P.Order.isEmpty()) P.Order = QStringLiteral("SEM, CODE, ID");
  const QString order = QStringLiteral(" ORDER BY ") + P.Order;
  // Decided before the next line overwrites RowsLimit: afterwards the limit is positive and would
  // read as a single request.
  const bool paged = P.RowsLimit <= 0;
  if (paged) P.RowsLimit = std::max(1, P.PageRows);
  // Pages follow each other only through an order by unit code or by offer.
  const bool keyed = order.contains(QLatin1String("CODE"), Qt::CaseInsensitive) ||
                     order.contains(QLatin1String("OFR_CD"), Qt::CaseInsensitive);
  const bool progress = !AProgressMsg.isEmpty();
  if (progress) ProgressStart(AProgressMsg, false, SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UNITS"), P.Where));
  // The first page has only the caller's condition; later ones add the place where the page before
  // ended.
  QString condition = addition;
  while (true) {
    int rows = 0;
    QString reply, rest;
    SQLGetUnits(N(P.RowsLimit), N(P.Semester), P.VirtualUnits, P.FetchStrategy, condition, order, P.Destination,
                P.UnitTeacher, P.UnitDay, P.OfferBlock, P.Groups, P.MajorSet, P.MainUnits, P.MainUnitCode, rows, reply);
    // A failed page ends the loop but keeps the units already read, so the list can be incomplete.
    // Leaving by break still reaches ProgressFinish.
    if (!OkRest(reply, rest)) break;
    int read = 0;
    // The rows as views into the reply (a plan reads thousands).
    QList<QStringView> parts;
    // The views point into rest, so it must stay unchanged and alive until the rows have been
    // read.
    ForEachPart(rest, QLatin1StringView("{|}"), [&parts](QStringView ARow) { parts.append(ARow); });
    for (const QStringView row : parts) {
      if (row.isEmpty() || row.startsWith(QLatin1String("NONEXT"))) continue;
      auto unit = TUnit::FromReplyRow(row);
      if (!unit) continue;
      ++read;
      if (progress) ProgressStep();
      if (AHideEmptyUnits && unit->StudentsCount == 0) continue;
      list->Add(std::move(unit));
    }
    list->EndOfList = !parts.isEmpty() && parts.last().startsWith(QLatin1String("NONEXT"));
    // Ends after a single request, at the end marker, or when the order gives no key to continue
    // from. A page without one readable unit also ends it, as there would be no new last unit and
    // the same page would come again.
    if (!paged || list->EndOfList || !keyed || read == 0) break;
    // Built from the caller's condition each time, not from the last one, so page conditions don't
    // pile up.
    condition = addition + NextPageCondition(order, list->Last());
  }
  if (progress) ProgressFinish();
  return list;
}

TUnitsStatistics TFunctions::GetUnitsStatistics(const TUnitsParams& P) {
  TUnitsStatistics s;
  int rows = 0;
  QString reply, rest;
  SQLGetUnits(QStringLiteral("-1"), N(P.Semester), P.VirtualUnits, P.FetchStrategy, P.Where, P.Order, P.Destination,
              P.UnitTeacher, P.UnitDay, P.OfferBlock, P.Groups, P.MajorSet, P.MainUnits, P.MainUnitCode, rows, reply);
  if (!OkRest(reply, rest)) return s;
  // An unreadable count becomes -1, the same mark as for a failed reply, and so can't pass for a
  // real 0.
  s.UnitsCount = NextInt(rest, -1);
  s.StudentCount = NextInt(rest, -1);
  s.FemaleCount = NextInt(rest, -1);
  s.AvailableUnits = NextInt(rest, -1);
  return s;
}

std::unique_ptr<TTeacherHistory> TFunctions::GetTeacherHistory(const QString& ATeacherCode, int ASemester,
                                                               TDateTime ADate) {
  auto h = std::make_unique<TTeacherHistory>();
  if (ATeacherCode.trimmed().isEmpty()) return h;
  QString reply, rest;
  // A date of 0 goes out as an empty field. In this format "mm" between year and day means the
  // month.
  const QString date = ADate.Value() == 0 ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
  SQLGetTeacherHistory(ATeacherCode, N(ASemester), date, reply);
  // An "OK" with nothing after it means that no row was found. It has to be caught here, or the
  // missing operation date below would raise.
  if (!OkRest(reply, rest) || rest.trimmed().isEmpty()) return h;
  h->ID = NextInt(rest);
  h->Code = NextText(rest);
  h->DidUnitVector.SetUniversity(NextInt(rest));
  h->DidUnitVector.SetFaculty(NextInt(rest));
  h->DidUnitVector.SetInstitute(NextInt(rest));
  h->Degree = NextInt(rest);
  h->Name = NextText(rest);
  h->Status = NextInt(rest);
  h->Engagement = NextInt(rest);
  h->Duty.CX = NextFloat(rest);
  h->Duty.Correction = NextInt(rest);
  h->Duty.Lowering = NextInt(rest);
  const QString opDate = NextText(rest);
  // Both tests are needed: ReadDateTime rejects malformed text but accepts a blank one, and this
  // date must be present.
  if (!ReadDateTime(opDate, h->OperationDate) || opDate.trimmed().isEmpty())
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(opDate));
  h->Sem = NextInt(rest);
  // A time never set (NULL) reads as none.
  for (auto [user, time] : {std::pair{&h->Footer.CreateUser, &h->Footer.CreateTime},
                            std::pair{&h->Footer.ChangeUser, &h->Footer.ChangeTime}}) {
    *user = NextInt(rest);
    // Unlike the operation date, a blank time is accepted here and stays 0; only text that can't
    // be read raises. Each pass cuts a user and then a time, for the creation first and the change
    // second.
    const QString text = NextText(rest);
    if (!ReadDateTime(text, *time)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  }
  return h;
}
