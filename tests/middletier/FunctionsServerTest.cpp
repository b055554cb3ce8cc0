// The server-procedure facade against the stand-in server: the file upload
// in phases, the batched mail, and the procedures the stand-in answers from
// scripts, each checked on the request it sent.
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/Logger.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Timers.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <functional>
#include <random>

namespace {

// Calls the TFunctions procedures and checks both what they return and what they sent. The
// server's log is read by procedure code, and a request body is a row of fields joined by {#},
// compared as text. Where the server's own answer is not enough, Script sets the reply for a code
// and a body pattern; such a reply stays in force until script-clear, so tests clear it before
// they go on with other answers. Failures show up as an exception, an empty value or a special
// result, depending on the procedure.
class FunctionsTest : public LoggedInTest {
protected:
  // A folder of its own per test and dialect on the server.
  QString Folder() const {
    // The milliseconds make each call return a new path, so a test keeps the result in its file
    // parameters and takes Directory from there instead of asking again.
    return QStringLiteral("mt/%1/%2").arg(Postgres() ? "pg" : "fb").arg(QDateTime::currentMSecsSinceEpoch());
  }
  // For an upload request this is the phase: a body starting with 0{#} gives 0.
  static QString FirstField(const QString& ABody) { return ABody.section(QStringLiteral("{#}"), 0, 0); }
  // Turns the outcome into text that can be compared: empty for success, else the message of the
  // transmission error. Exceptions of other types pass through and fail the test.
  QString Upload(const TSendFileParams& AFile) {
    try {
      TFunctions::SaveFile(AFile);
      return QString();
    } catch (const EAPTransmissionError& e) {
      return e.Message();
    }
  }
};

QByteArray RandomBytes(int ASize) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(31);
  QByteArray out(ASize, '\0');
  for (char& c : out) c = char(rng() & 0xFF);
  // Every byte value, separators and the server's reply words inside.
  for (int i = 0; i < 256; ++i) out[i] = char(i);
  // Each replace swaps three bytes for three, so the size stays as asked. ASize must be at least
  // 100002 for the last marker to fit at 99999.
  out.replace(300, 3, "{#}");
  out.replace(60000, 3, "{|}");
  out.replace(99999, 3, "{#}");  // across the second chunk boundary
  return out;
}

}  // namespace

TEST_P(FunctionsTest, FileRoundTripsByteForByte) {
  // The size is passed beside the data and has to agree with it, or the upload is refused.
  TSendFileParams file{"Wyniki Egzaminu.bin", "Wyniki egzaminu", Folder(), 120001, RandomBytes(120001)};
  ASSERT_EQ(Upload(file), "");
  QStringList phases;
  for (const auto& e : Log("49")) phases << FirstField(e.Body);
  // Chunks hold 50000 bytes, so 120001 bytes go as 50000, 50000 and 20001. Phase 0 opens the
  // transfer, 1 carries a chunk that more will follow, 2 the last chunk, and 3 closes it.
  EXPECT_EQ(phases, (QStringList{"0", "1", "1", "2", "3"}));
  // The file name is sent in lower case with a hyphen for the blank, and the local copy below gets
  // that name too. value(0) returns a default entry when the log is empty, so a missing request
  // fails the check and does not crash.
  EXPECT_EQ(Log("49").value(0).Body, "0{#}" + file.Directory + "{#}wyniki-egzaminu.bin{#}120001{#}");

  const QByteArray back = TFunctions::LoadFile(file.ServerPath());
  EXPECT_EQ(back.size(), file.Data.size());
  EXPECT_TRUE(back == file.Data) << "the stored file differs from the uploaded bytes";

  // Saved into a local folder; a later failed load leaves that file alone.
  TempDir local;
  const QString saved = TFunctions::SaveFileFromServer(file.ServerPath(), local.Path());
  EXPECT_EQ(saved, local.File("wyniki-egzaminu.bin"));
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == file.Data);
  f.close();

  EXPECT_TRUE(TFunctions::DeleteFiles({file}));
  EXPECT_EQ(Log("57").value(0).Body, file.ServerPath());
  // A load that fails gives an empty array, not an exception.
  EXPECT_TRUE(TFunctions::LoadFile(file.ServerPath()).isEmpty());
  // The load now fails: the good local copy is not overwritten.
  EXPECT_EQ(TFunctions::SaveFileFromServer(file.ServerPath(), local.Path()), saved);
  QFile kept(saved);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll() == file.Data);
}

TEST_P(FunctionsTest, SmallFileGoesInOneChunk) {
  // Exactly 50000 bytes is the largest file that fits one chunk, so phase 1 is left out; one byte
  // more would need it.
  TSendFileParams file{"a.txt", "", Folder(), 50000, QByteArray(50000, 'x')};
  ASSERT_EQ(Upload(file), "");
  QStringList phases;
  for (const auto& e : Log("49")) phases << FirstField(e.Body);
  EXPECT_EQ(phases, (QStringList{"0", "2", "3"}));
}

TEST_P(FunctionsTest, BusyServerIsAskedFiveTimesThenRaises) {
  // Only the opening request matches this pattern, and status 1 in the reply means busy.
  Script("49", "0{#}*", "OK{#}1{#}");
  TManualClock clock;
  // The waits run on a manual clock and cost no real time. The clock is a local object, so the
  // service has to be reset before it goes out of scope.
  SetTimerService(&clock);
  const QString error = Upload({"a.txt", "", Folder(), 3, "abc"});
  SetTimerService(nullptr);
  EXPECT_EQ(error, "Nie udało się wysłać pliku! Serwer zajęty");
  EXPECT_EQ(Log("49").size(), 5);
  // Five requests have four waits between them, each a second longer than the one before, 10
  // seconds in all; there is no wait after the last refusal.
  EXPECT_EQ(clock.Now(), 1000u + 2000u + 3000u + 4000u);
}

TEST_P(FunctionsTest, UploadFailuresRaise) {
  struct TCase {
    const char* What;
    const char* Pattern;
    const char* Reply;
    const char* Message;
  } cases[] = {
      {"an error reply", "2{#}*", "ERROR{#}B009:dysk pełny{#}", "Nie udało się wysłać pliku! Nieznany błąd"},
      {"no status", "3{#}*", "OK{#}", "Nie udało się wysłać pliku! Nieznany błąd"},
      {"wrong size", "2{#}*", "OK{#}2{#}", "Nie udało się wysłać pliku! Błędny rozmiar pliku"},
      {"not started", "1{#}*", "OK{#}3{#}", "Nie zainicjalizowano transmisji"},
      {"unknown status", "2{#}*", "OK{#}7{#}", "Nie udało się wysłać pliku! Nieznany błąd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A reply scripted for the previous case would otherwise still answer matching requests.
    Server->Control("script-clear");
    Script("49", c.Pattern, c.Reply);
    // Phase 1 is sent only when a file needs more than one chunk, so that case takes 50001 bytes;
    // 10 bytes would go through phases 0, 2 and 3 and never meet the pattern.
    const int size = QString(c.Pattern).startsWith('1') ? 50001 : 10;
    EXPECT_EQ(Upload({"a.txt", "", Folder(), size, QByteArray(size, 'q')}), c.Message);
  }
  Server->Control("script-clear");
  Server->Control("zero");
  EXPECT_EQ(Upload({"a.txt", "", Folder(), 3, "abc"}), "Nie udało się wysłać pliku! Nieznany błąd") << "an empty reply";
  // The log still holds the requests of earlier uploads, which would spoil the check for an empty
  // one.
  ClearLog();
  EXPECT_EQ(Upload({"a.txt", "", Folder(), 4, "abc"}), "Nie udało się wysłać pliku! Błędny rozmiar pliku");
  EXPECT_TRUE(Log("49").isEmpty()) << "a size that does not match the data is not sent";
}

TEST_P(FunctionsTest, ConvertFileAsksForTheWorkingFile) {
  TSendFileParams file{"dane.csv", "", Folder(), 3, "a;b"};
  Script("55", "*", "ERROR{#}B009:brak konwertera{#}");
  EXPECT_TRUE(TFunctions::ConvertFile(file, "xlsx").isEmpty());
  // The request names the stored file, a working file test.csv in the same folder that keeps the
  // extension of dane.csv, and the target format.
  EXPECT_EQ(Log("55").value(0).Body, file.ServerPath() + "{#}" + file.Directory + "/test.csv{#}xlsx");
  EXPECT_TRUE(Log("44").isEmpty()) << "nothing is fetched after a failed conversion";
  Server->Control("script-clear");
  Script("55", "*", "OK{#}");
  // The stand-in converts nothing: the working file is the one stored below.
  ASSERT_EQ(Upload({"test.csv", "", file.Directory, 5, "x;y;z"}), "");
  // After an OK the result is the content of the working file, fetched in a second step; that is
  // why the upload above stores it under test.csv.
  EXPECT_EQ(TFunctions::ConvertFile(file, "xlsx"), QByteArray("x;y;z"));
}

TEST_P(FunctionsTest, MailGoesInBatchesOf200) {
  const int before = DirectValue("SELECT COUNT(*) FROM AP_MAIL_QUEUE").toInt();
  TMailParams mail;
  mail.Sender = std::make_unique<TGenericUser>(2, 1);
  mail.Sender->Descriptor.Email = "dziekanat@uczelnia.example";
  mail.Subject = "Plan zajęć";
  mail.BodyTxt = "Treść wiadomości";
  mail.BodyHtml = "<p>Treść</p>";
  // The title contains a comma and is sent unchanged, so the commas in the attachment field cannot
  // simply be counted. The data is empty because only title, path and size are sent.
  mail.Attachments << TSendFileParams{"plan.pdf", "Plan, wersja 2.pdf", "mail/plany", 1200, {}};
  // 401 is the smallest number that needs three batches: 200, 200 and 1. Number and address both
  // carry i, so a recipient can be recognised in the request.
  for (int i = 1; i <= 401; ++i) {
    auto u = std::make_unique<TGenericUser>(1, i);
    u->Descriptor.Email = QStringLiteral("s%1@uczelnia.example").arg(i);
    mail.Recipients.push_back(std::move(u));
  }
  TempDir dir;
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(dir.File("tarvo.log"), AllLogLevels));
  AP::LogQueries = true;
  const bool sentOk = TFunctions::SendMail(mail);
  // The flag is global, so it is switched off before the assertion, which could leave the test
  // early.
  AP::LogQueries = false;
  ASSERT_TRUE(sentOk) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(mail.BodyTxt, "Treść wiadomości") << "the caller's body stays";
  {
    // The client's own query log keeps the bodies out too.
    QFile f(dir.File("tarvo.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log file is written in the ANSI code page and has to be decoded before Polish text can
    // be found in it.
    const QString text = FromAnsi(f.readAll());
    // The subject must be there: it proves that the query was logged, without which the missing
    // body would show nothing.
    EXPECT_TRUE(text.contains("Plan zajęć")) << text.left(2000).toStdString();
    EXPECT_FALSE(text.contains("Treść")) << text.left(2000).toStdString();
  }

  const auto sent = Log("59");
  ASSERT_EQ(sent.size(), 3);
  const QString id = DirectValue("SELECT MAX(ID) FROM AP_MAIL_QUEUE");
  // Three requests make one queue row, because the later ones continue the mail that the first
  // created.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_MAIL_QUEUE").toInt(), before + 1);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id).toInt(), 401);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_MAIL_ATT WHERE MAIL_ID = " + id).toInt(), 1);
  EXPECT_EQ(DirectValue("SELECT BODY_TEXT FROM AP_MAIL_QUEUE WHERE ID = " + id), "Treść wiadomości");
  // Counted from 0, the fields are the batch number, sender, subject, text body, HTML body,
  // attachments and recipients.
  const QStringList first = sent[0].Body.split("{#}");
  EXPECT_EQ(DirectValue("SELECT BODY_HTML FROM AP_MAIL_QUEUE WHERE ID = " + id), "<p>Treść</p>");
  // The request log keeps the bodies out: a password mail carries the password.
  EXPECT_EQ(first.mid(0, 6), (QStringList{"0", "dziekanat@uczelnia.example,2,1", "Plan zajęć", "***", "***",
                                          "Plan, wersja 2.pdf,mail/plany/plan.pdf,1200"}));
  // 199 separators stand between 200 recipients.
  EXPECT_EQ(first[6].count("{$}"), 199);
  EXPECT_TRUE(first[6].startsWith("s1@uczelnia.example,1,1{$}"));
  for (int b : {1, 2}) {
    const QStringList f = sent[b].Body.split("{#}");
    // The first request sends 0 and the server answers with the ID of the new mail; the following
    // batches carry that ID, which ties their recipients to it.
    EXPECT_EQ(f[0], id) << b;
    EXPECT_EQ(f[3], "") << "later batches carry no text body";
    EXPECT_EQ(f[4], "***");
  }
  EXPECT_EQ(sent[2].Body.split("{#}")[6], "s401@uczelnia.example,1,401");
}

TEST_P(FunctionsTest, MailStopsWhenTheServerChangesTheBatchNumber) {
  Script("59", "0{#}*", "OK{#}5{#}");
  // The first reply sets the number to 5, so the second request sends 5. The answer 6 does not
  // match, and the third batch is never sent.
  Script("59", "5{#}*", "OK{#}6{#}");
  TMailParams mail;
  for (int i = 1; i <= 401; ++i) {
    auto u = std::make_unique<TGenericUser>(1, i);
    u->Descriptor.Email = "x@x.pl";
    mail.Recipients.push_back(std::move(u));
  }
  EXPECT_FALSE(TFunctions::SendMail(mail));
  EXPECT_EQ(Log("59").size(), 2);
  Server->Control("script-clear");
  Script("59", "0{#}*", "OK{#}0{#}");
  EXPECT_FALSE(TFunctions::SendMail(mail)) << "a batch number below 1";
}

TEST_P(FunctionsTest, SmsGoesInBatchesToo) {
  // Counts each character as 1 and replaces none, so the message must arrive exactly as it was
  // set.
  class TConfig : public ISMSConfig {
  public:
    int ID() const override { return 1; }
    int CalculateChars(QChar) const override { return 1; }
    bool IsExtendedChar(QChar) const override { return false; }
    QString ReplaceChar(QChar c) const override { return QString(c); }
    std::unique_ptr<ISMSConfig> Clone() const override { return std::make_unique<TConfig>(); }
  } config;
  TSMSParams sms;
  // config is declared before sms and therefore destroyed after it, so the pointer stays valid as
  // long as sms exists.
  sms.SetConfig(&config);
  sms.SetMsg("Zajęcia odwołane");
  sms.Sender = std::make_unique<TGenericUser>(2, 1);
  sms.Sender->Descriptor.Mobile = "600100200";
  for (int i = 1; i <= 201; ++i) {
    auto u = std::make_unique<TGenericUser>(1, i);
    u->Descriptor.Mobile = QString::number(600000000 + i);
    sms.Recipients.push_back(std::move(u));
  }
  ASSERT_TRUE(TFunctions::SendSMS(sms));
  const auto sent = Log("60");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].Body.section("{#}", 0, 3), "0{#}1{#}Zajęcia odwołane{#}600100200,2,1");
  // The message text travels with the first batch only; 201 recipients make a second batch of one.
  EXPECT_EQ(sent[1].Body.section("{#}", 2, 2), "");
  EXPECT_EQ(sms.Msg(), "Zajęcia odwołane");
  // The second request carries the ID the server gave to this message, so it can be used to find
  // the stored recipients.
  const QString id = sent[1].Body.section("{#}", 0, 0);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_SMS_RCPT WHERE SMS_ID = " + id).toInt(), 201);

  const TSMSLImit limit = TFunctions::CheckSMSLimit(1);
  EXPECT_FLOAT_EQ(limit.Points, 100.5f);
  EXPECT_EQ(limit.PRO, 250);
  EXPECT_EQ(limit.ECO, 500);
  ClearLog();
  // A negative ID is answered with zeros on the client, and the cleared log proves that no request
  // went out.
  const TSMSLImit none = TFunctions::CheckSMSLimit(-1);
  EXPECT_EQ(none.Points, 0);
  EXPECT_EQ(none.PRO + none.ECO, 0);
  EXPECT_TRUE(Log().isEmpty());
}

TEST_P(FunctionsTest, ServerTimeCacheAndGenerator) {
  const TDateTime t = TFunctions::GetServerTime();
  // Times are counted in days, so 1/24 allows the two clocks to differ by less than an hour.
  EXPECT_LT(std::abs(t.Value() - Now().Value()), 1.0 / 24);
  // The key contains the dialect, so the runs on the two databases do not see each other's entry.
  const QString key = QStringLiteral("zezure:mt_%1:k").arg(Postgres() ? "pg" : "fb");
  EXPECT_EQ(TFunctions::SetCache(key, "wartość", 60), "1");
  EXPECT_EQ(TFunctions::GetCache(key), "wartość");
  EXPECT_EQ(TFunctions::GetCacheKeys(QStringLiteral("zezure:mt_%1:*").arg(Postgres() ? "pg" : "fb")), key);
  // The result is the number of keys removed; reading the key afterwards gives empty text.
  EXPECT_EQ(TFunctions::DeleteCache(key), 1);
  EXPECT_EQ(TFunctions::GetCache(key), "");
  // Requests are logged oldest first, so entry 0 is the SET, although the later cache calls may
  // share its code.
  EXPECT_EQ(Log("39").value(0).Body, key.isEmpty() ? "" : "SET{#}" + key + "{#}wartość{#}60");

  EXPECT_TRUE(TFunctions::RefreshGenerator("SELS_LEG", "ID", Postgres() ? "sels_leg_id_seq" : "GEN_SELS_LEG_ID"));
  EXPECT_EQ(Log("63").value(0).Body.section("{#}", 3, 3), "0");
  EXPECT_TRUE(TFunctions::GetChargesListContext("{}").isEmpty());
}

// The domain procedures are scripted on the stand-in: each row gives the
// request it must send and what it makes of an "OK" and of an error reply.
TEST_P(FunctionsTest, ScriptedProceduresSendTheirFieldsAndFailClearly) {
  // Procedures whose parameters have no template of their own send the one from the session; the
  // others send the 5 set below.
  const QString vt = QString::number(Session->FVerTemplCD);
  const QString t = True(), f = Postgres() ? "f" : "N";
  const QString zero = TDatabase::Driver().GetZeroTimeString();
  // Body is the exact request expected for both replies. OkResult and FailResult are what Call
  // makes of them, turned into text so that one loop can compare numbers, reports and objects.
  struct TCase {
    const char* Code;
    QString Body;
    QString OkReply, OkResult, FailResult;
    std::function<QString()> Call;
  };
  // In the requests the parts of the key change places: {100, 1, 1} is sent as 1{#}100{#}1.
  TStudentKey key{100, 1, 1};
  TMoveCoursesAPParams move;
  move.VertTemplateCD = 5;
  move.StudentKey = key;
  move.PrevDegno = 2;
  move.Semester = 20251;
  move.MoveCourseMode = mcmSelected;
  move.CoursesID = {7, 8};
  TChangeMajorParams major;
  major.Vector.SetUniversity(1);
  major.Vector.SetFaculty(2);
  major.OldKey = key;
  major.NewKey = {100, 2, 1};
  major.FrameCD = "R1";
  major.Semester = 20251;
  TCheckClosingParams closing;
  closing.DetailedInfo = true;
  closing.Where = "ALBUM=100";
  TPolonExportParams polon;
  polon.SQLQuery = "SELECT ID FROM E_STUDENTS";
  polon.SemList = QStringList{"20241", "20242"};
  polon.DateFrom = EncodeDate(2025, 3, 4);
  // Only a few fields are set. The others are still sent, as -1, 0, a false flag or nothing,
  // because a field is known by its position and leaving one out would shift the rest.
  TStudentDataChgParams change;
  change.VertTemplateCD = 5;
  change.StudentKey = key;
  change.StudyFree.SetBool(true);
  change.Semester = 20251;
  // The 13:45 is not sent: the request has the date followed by the driver's zero time.
  TChargeHistoryParams history{7, EncodeDateTime(2025, 3, 4, 13, 45, 0, 0)};
  const auto n = [](int v) { return QString::number(v); };
  const TCase cases[] = {
      {"19", vt + "{#}1{#}100{#}1", "OK{#}", "1", "0", [&] { return n(TFunctions::CountSemCP(key)); }},
      {"27",
       "5{#}1{#}100{#}1{#}" + t + "{#}{#}0{#}-1{#}-1{#}-1{#}-1{#}{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}{#}{#}" +
           f + "{#}" + f + "{#}0{#}20251{#}-1{#}{#}{#}{#}{#}",
       "OK{#}3{#}2{#}1{#}9{#}", "1/3/2/1/9", "0/odmowa",
       [&] {
         const TFunctionReport r = TFunctions::StudentGroupDataChange(change);
         // The part after the first colon is kept, so B009:odmowa becomes odmowa.
         if (!r.Correct) return "0/" + r.ErrorMsg.section(':', 1);
         return QStringLiteral("1/%1/%2/%3/%4").arg(r.EStudentsModified).arg(r.DStdSemModified).arg(r.DStdSemAdded).arg(r.DCoursesModified);
       }},
      {"43", f + "{#}" + t + "{#}" + f + "{#}0{#}-1{#}-1{#}ALBUM=100", "OK{#}Raport zamknięcia", "Raport zamknięcia",
       "B009:odmowa{#}", [&] { return TFunctions::CheckClosing(closing); }},
      {"45", "SELECT ID FROM E_STUDENTS{#}20241,20242{#}{#}" + f + "{#}" + f + "{#}2025-03-04{#}" + f + "{#}" + f,
       "OK{#}plik.zip{#}", "OK{#}plik.zip{#}", "ERROR{#}B009:odmowa{#}", [&] { return TFunctions::PolonExportStudent(polon); }},
      {"47", "20251", "OK{#}12{#}", "12", "Błąd funkcji F47: SQLCountMissingMarks",
       [&] {
         // This procedure reports an error reply by an exception, as 0 would look like a real
         // count; the message is returned to fit the table.
         try {
           return n(TFunctions::SQLCountMissingMarks(20251));
         } catch (const Exception& e) {
           return e.Message();
         }
       }},
      {"52", "20251{#}" + t + "{#}" + f, "OK{#}4{#}17{#}", "4/17", "-1/0",
       [&] {
         // On failure new_units is -1 while updated_courses stays 0, so the first value has to be
         // tested.
         const TGenVirtualUnitStats s = TFunctions::SQLGenerateVirtualUnits(20251, true, false);
         return n(s.new_units) + "/" + n(s.updated_courses);
       }},
      {"53", "5{#}20251{#}1{#}100{#}2{#}1{#}2{#}7,8", "OK{#}2{#}", "2", "-1", [&] { return n(TFunctions::MoveCourses(move)); }},
      {"54", vt + "{#}1{#}100{#}1{#}2{#}R1{#}0{#}{#}{#}0{#}0{#}{#}2{#}0{#}0{#}0{#}0{#}0{#}0{#}0{#}{#}{#}20251{#}0", "OK{#}",
       "1", "0", [&] { return n(TFunctions::ChangeMajor(major)); }},
      {"58", vt + "{#}1{#}100{#}1{#}2025-06-30", "OK{#}", "1", "0",
       [&] { return n(TFunctions::CloseMajor({key, "2025-06-30", false})); }},
      {"64", "5{#}1{#}100{#}1{#}7,8{#}20251", "OK{#}", "1", "0", [&] { return n(TFunctions::MoveCourses2(move)); }},
      {"65", "20251", "OK{#}5{#}", "OK{#}5{#}", "ERROR{#}B009:odmowa{#}", [&] { return TFunctions::PutAutoMarks(20251); }},
      {"66", "{\"od\":\"2025-01-01\"}", "OK{#}[1,2]{#}", "[1,2]", "",
       [&] { return TFunctions::GetChargesForPeriod("{\"od\":\"2025-01-01\"}"); }},
      {"67", "7{#}2025-03-04 " + zero, "OK{#}12.50{#}Czesne{#}", "12.50{#}Czesne{#}", "null",
       [&] {
         QString got;
         // The factory is a static hook that receives the reply text after the status. It captures
         // a local by reference and must be reset before this lambda returns, or a later call
         // would write to a dead variable.
         TFunctions::ChargeDetailsFactory = [&](const QString& AText) {
           got = AText;
           return std::make_unique<IChargeDetails>();
         };
         const bool made = TFunctions::GetChargeHistory(history) != nullptr;
         TFunctions::ChargeDetailsFactory = nullptr;
         return made ? got : QStringLiteral("null");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    for (bool ok : {true, false}) {
      // Replies, log and message boxes are cleared before each call, so the checks below see this
      // call alone.
      Server->Control("script-clear");
      Script(c.Code, "*", ok ? c.OkReply : QStringLiteral("ERROR{#}B009:odmowa{#}"));
      ClearLog();
      Msgs->Clear();
      EXPECT_EQ(c.Call(), ok ? c.OkResult : c.FailResult) << (ok ? "OK" : "error");
      const auto sent = Log(c.Code);
      // Exactly one request, also after an error: none of these procedures tries again.
      ASSERT_EQ(sent.size(), 1);
      EXPECT_EQ(sent[0].Body, c.Body);
      // The link shows an error reply, except for the charge history.
      EXPECT_EQ(Msgs->Boxes().isEmpty(), ok || QString(c.Code) == "67") << Msgs->Boxes().join('\n').toStdString();
    }
  }
  ClearLog();
  // An empty date counts as success, so the caller cannot tell from the result that nothing was
  // sent.
  EXPECT_TRUE(TFunctions::CloseMajor({key, "", false}));
  EXPECT_TRUE(Log().isEmpty()) << "no finish date, no request";
}

// Runs the whole suite once per database; the file tests and scripted flags take their dialect
// from this parameter.
INSTANTIATE_TEST_SUITE_P(Db, FunctionsTest, ::testing::Bool(), LoggedInTest::Name);
