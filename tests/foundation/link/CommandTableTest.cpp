// Every numbered procedure the client sends: the exact request body as the
// server logged it, the reply fields the routine reads, and the checks that
// keep a request from being sent.

#include "foundation/link/Cache.Redis.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/link/DbAP_Functions_Private.h"
#include "platform/core/CodePages.h"
#include "tests/foundation/link/LinkFixture.h"

#include <functional>

namespace {

// Calls the client's routines against the fixture's server and checks both directions of the
// exchange. Tables of cases drive most of it: one compares the logged request, one expects no
// request at all, and one scripts the server's reply and compares what the routine makes of it.
// The last two tests make real round trips, through the server-kept cache and through a stored
// file. The request log is shared by successive calls and read from its beginning, so it has to be
// cleared before the call being checked.
struct TBodyCase {
  const char* Name;
  std::function<void(QString&)> Call;
  QString Code;
  QString Body;
};

}  // namespace

using CommandTableTest = LinkTest;

// Arguments are joined with {#} in a fixed order, and lists inside one argument with {$}. An empty
// argument keeps its place, so a body can end in a separator, as D_UNITS{#} does for an empty key.
// Booleans travel as T and N.
TEST_F(CommandTableTest, EveryProcedureSendsItsArgumentsInOrder) {
  using P = APFunctionsPriv;
  // The last element has its own {$} separators, which must pass through unchanged beside the {#}
  // ones added between elements.
  const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "Z001:{$}Z008:"};
  // These receive results and are not part of a request, so no body below contains them.
  int rows = 0, students = 0;
  QString f1, f2, f3;
  // Some routines change their arguments before sending. A course mark trims " 77 " to 77, sends a
  // blank mark as 0 and a NULL date as nothing. The registration routine puts " WHERE " before a
  // bare X=1 but leaves a full SELECT, or a condition that has its own WHERE, as it is. The
  // financial number's names become capitals, Polish letters included, and the charge history adds
  // 00:00:00 to its date. A signal sends the number of its parameters before them: 10 and 20 give
  // 2{#}10{#}20, none gives 0.
  const TBodyCase cases[] = {
      {"config", [](QString& r) { SQLGetServerConfig(r); }, "00", "N"},
      {"versions", [](QString& r) { SQLGetVersions(r); }, "00", "T"},
      {"login (password masked by the server's log)",
       [](QString& r) { SQLLogin("jan", "tajne", "1.2.3", "FP", "-5", r); }, "01", "jan{#}***{#}1.2.3{#}FP{#}-5"},
      {"move unit", [&](QString& r) { SQLMoveUnit("0", "20231", " AB123", "20232", "CD  1", students, r); }, "06",
       "0{#}20231{#} AB123{#}20232{#}CD  1"},
      {"change code", [](QString& r) { SQLChangeCode("D_UNITS", "20231{$}AB 123", "20231{$}XY 999", r); }, "07",
       "D_UNITS{#}20231{$}AB 123{#}20231{$}XY 999"},
      {"delete cascade, empty key", [](QString& r) { SQLDeleteCascade("D_UNITS", "", r); }, "08", "D_UNITS{#}"},
      {"refresh activity", [](QString& r) { SQLRefreshActivity(5, "20231", "WHERE X=1", r); }, "09",
       "5{#}20231{#}WHERE X=1"},
      {"sub-units", [](QString& r) { SQLSubUnitsEnroll(5, "20231", "AB 123", true, r); }, "11",
       "5{#}20231{#}AB 123{#}T"},
      {"e-mails", [](QString& r) { SQLGenerateEmails("$N@x.pl", "EMAIL", "SELECT 1", "UPDATE X", "SELECT 2", "2", r); },
       "12", "$N@x.pl{#}EMAIL{#}SELECT 1{#}UPDATE X{#}SELECT 2{#}2"},
      {"units",
       [&](QString& r) { SQLGetUnits("-1", "20231", 1, "2", "C", "O", "D", "T", "U", "B", "G1{$}G2", "M", 0, "MU", rows, r); },
       "15", "-1{#}20231{#}1{#}2{#}C{#}O{#}D{#}T{#}U{#}B{#}G1{$}G2{#}M{#}0{#}MU"},
      {"financial number, names in capitals",
       [](QString& r) { SQLSuggestFinNo("finno", "c_finnó", "1", "1", "2", "3", "4", "5", "6", " and X=1", r); }, "16",
       "FINNO{#}C_FINNÓ{#}1{#}1{#}2{#}3{#}4{#}5{#}6{#} and X=1"},
      {"course enrollment", [&](QString& r) { SQLCourseEnrollment("2", eight, r); }, "17",
       "2{#}a{#}b{#}c{#}d{#}e{#}f{#}g{#}Z001:{$}Z008:"},
      {"recount CP", [](QString& r) { SQLRecountCP(5, "1", "100", "1", "0", r); }, "18", "5{#}1{#}100{#}1{#}0"},
      {"count CP", [](QString& r) { SQLCountSemCP(5, "1", "100", "1", r); }, "19", "5{#}1{#}100{#}1"},
      {"register by frames", [](QString& r) { SQLRegisterByFrames("20231", "1", "100", "1", r); }, "20",
       "20231{#}1{#}100{#}1"},
      {"generate missing", [](QString& r) { SQLGenerateMissing("20231", "1", "100", "1", r); }, "21",
       "20231{#}1{#}100{#}1"},
      {"check frame courses", [](QString& r) { SQLCheckFrameCourses("20231", "1", "100", "1", r); }, "22",
       "20231{#}1{#}100{#}1"},
      {"semester entry", [](QString& r) { SQLSemesterEntry(5, "20231", true, false, "1", "100", "1", true, r); }, "23",
       "5{#}20231{#}T{#}N{#}1{#}100{#}1{#}T"},
      {"semester pass", [](QString& r) { SQLSemesterPass(5, "20231", false, "1", "100", "1", true, "2", r); }, "24",
       "5{#}20231{#}N{#}1{#}100{#}1{#}T{#}2"},
      {"averages", [](QString& r) { SQLCountAverages(5, "1", "100", "1", "1;2;3", r); }, "25",
       "5{#}1{#}100{#}1{#}1;2;3"},
      {"conflicts of a proposed term", [](QString& r) { SQLCheckConflicts("20231", "", true, false, "1{$}08:00{$}10:00", "T01", r); },
       "26", "20231{#}{#}T{#}N{#}1{$}08:00{$}10:00{#}T01"},
      {"student data change", [](QString& r) { SQLStudentGroupDataChange({"5", "1", "100", "", "T"}, r); }, "27",
       "5{#}1{#}100{#}{#}T"},
      {"unregister", [](QString& r) { SQLUnregister(5, "77", "K", false, true, r); }, "28", "5{#}77{#}K{#}N{#}T"},
      {"course mark: empty mark and null date",
       [](QString& r) { SQLSetCrsMark(5, " 77 ", "1", " ", "NULL", "-1", "-1", "-1", "-1", "-1", "-1", "-1", r); }, "29",
       "5{#}77{#}1{#}0{#}{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1"},
      {"course mark with date", [](QString& r) { SQLSetCrsMark(5, "77", "2", "4.5", "2026-06-30", "5", "0", "1", "r", "2", "T01", "3", r); },
       "29", "5{#}77{#}2{#}4.5{#}2026-06-30{#}5{#}0{#}1{#}r{#}2{#}T01{#}3"},
      {"registration list, bare condition", [](QString& r) { SQLGenRegistrationPosition("5", "T", "1", "v", "X=1", r); },
       "30", "5{#}T{#}1{#}v{#} WHERE X=1"},
      {"registration clear, full statement",
       [](QString& r) { SQLGenRegistrationPosition("5", "T", "1", "", "SELECT ID FROM T WHERE X=1", r); }, "30",
       "5{#}T{#}1{#}{#}SELECT ID FROM T WHERE X=1"},
      {"registration times and places", [](QString& r) { SQLGenRegistrationPosition("5", "T", "100", "v", "X=1", r); },
       "30", "5{#}T{#}100{#}v{#} WHERE X=1"},
      {"registration list, condition with its WHERE and joins",
       [](QString& r) { SQLGenRegistrationPosition("5", "T", "11", "", " left join D SEM on 1=1 WHERE X=1", r); }, "30",
       "5{#}T{#}11{#}{#} left join D SEM on 1=1 WHERE X=1"},
      {"registration list, condition beginning with its WHERE",
       [](QString& r) { SQLGenRegistrationPosition("5", "T", "11", "", " WHERE X=1", r); }, "30", "5{#}T{#}11{#}{#} WHERE X=1"},
      {"virtual account", [&](QString& r) { SQLVirtualAccount("1", "2", "3", "4", "5", "6", f1, f2, f3, r); }, "31",
       "1{#}2{#}3{#}4{#}5{#}6"},
      {"export students", [](QString& r) { SQLExportStudents({"1", "2", "3"}, r); }, "35", "1,2,3"},
      {"cache", [](QString& r) { SQLCache("SET", "k", "v", 60, r); }, "39", "SET{#}k{#}v{#}60"},
      {"signal with parameters", [](QString& r) { SQLEmitSignal(1, {10, 20}, r); }, "41", "1{#}2{#}10{#}20"},
      {"signal without parameters", [](QString& r) { SQLEmitSignal(2, {}, r); }, "41", "2{#}0"},
      {"server time", [](QString& r) { SQLGetServerTime(r); }, "42", ""},
      {"check closing", [](QString& r) { SQLCheckClosing({"T", "N", "T", "1", "20231", "2", "X"}, r); }, "43",
       "T{#}N{#}T{#}1{#}20231{#}2{#}X"},
      {"load file", [](QString& r) { SQLLoadFile("docs/none.txt", r); }, "44", "docs/none.txt"},
      {"registry export", [](QString& r) { SQLPolonExportStudent({"SELECT 1", "20231,20232", "3", "T"}, r); }, "45",
       "SELECT 1{#}20231,20232{#}3{#}T"},
      {"recruitment export", [](QString& r) { SQLPolonRecruitExport("20231", "3", r); }, "46", "20231{#}3"},
      {"save file start", [](QString& r) { SQLSaveFile("0", "up", "a.txt", 3, QByteArray(), r); }, "49",
       "0{#}up{#}a.txt{#}3{#}"},
      {"teacher history", [](QString& r) { SQLGetTeacherHistory("T01", "20231", "", r); }, "51", "T01{#}20231{#}"},
      {"move courses", [](QString& r) { SQLMoveCourses({"5", "20231", "1", "100", "1", "2", "1", "7{$}8"}, r); }, "53",
       "5{#}20231{#}1{#}100{#}1{#}2{#}1{#}7{$}8"},
      {"change major", [](QString& r) { SQLChangeMajor({"5", "1", "100", "1", "2"}, r); }, "54", "5{#}1{#}100{#}1{#}2"},
      {"convert file", [](QString& r) { SQLConvertFile("a.docx", "a.pdf", "pdf", r); }, "55", "a.docx{#}a.pdf{#}pdf"},
      {"delete files", [](QString& r) { SQLDeleteFiles({"up/x.txt", "up/y.txt"}, r); }, "57", "up/x.txt,up/y.txt"},
      {"close major", [](QString& r) { SQLCloseMajor(5, "1", "100", "1", "2026-06-30", r); }, "58",
       "5{#}1{#}100{#}1{#}2026-06-30"},
      {"move courses 2", [](QString& r) { SQLMoveCourses2({"5", "1", "100", "1", "7{$}8", "20231"}, r); }, "64",
       "5{#}1{#}100{#}1{#}7{$}8{#}20231"},
      {"automatic marks", [](QString& r) { SQLPutAutoMarks("20231", r); }, "65", "20231"},
      {"charges for a period", [](QString& r) { SQLGetChargesForPeriod("{\"fields\":[]}", r); }, "66",
       "{\"fields\":[]}"},
      {"charge history", [](QString& r) { SQLGetChargeHistory("9", "2026-01-01", r); }, "67",
       "9{#}2026-01-01 00:00:00"},
      {"study courses, conditions trimmed",
       [&](QString& r) {
         // Only the eighth to tenth elements carry blanks, and they arrive as w1, w2 and w3.
         P::GetStudyCourses({"1", "100", "1", "N", "T", "N", "1", " w1 ", " w2 ", " w3 ", "T01", "0", "N", "x"}, rows, r);
       },
       "14", "1{#}100{#}1{#}N{#}T{#}N{#}1{#}w1{#}w2{#}w3{#}T01{#}0{#}N{#}x"},
      {"missing marks", [](QString& r) { P::CountMissingMarks("20231", r); }, "47", "20231"},
      {"virtual units", [](QString& r) { P::GenerateVirtualUnits("20231", true, false, r); }, "52", "20231{#}T{#}N"},
      {"mail",
       [](QString& r) {
         // Each attachment becomes name,path,size, and both attachments and recipients are joined
         // with {$}, so each list still fills a single argument.
         P::SendMail("0", "s@x.pl", "Temat", "treść", "<b>h</b>", {{"a.pdf", "st/a.pdf", 10}, {"b.pdf", "st/b.pdf", 20}},
                     {"r1@x.pl", "r2@x.pl"}, r);
       },
       // The request log masks the two bodies; the mail queue holds them.
       "59", "0{#}s@x.pl{#}Temat{#}***{#}***{#}a.pdf,st/a.pdf,10{$}b.pdf,st/b.pdf,20{#}r1@x.pl{$}r2@x.pl"},
      {"sms", [](QString& r) { P::SendSMS("0", "1", "msg", "Uczelnia", {"+48111", "+48222"}, r); }, "60",
       "0{#}1{#}msg{#}Uczelnia{#}+48111{$}+48222"},
      {"sms limit", [](QString& r) { P::CheckSMSLimit("1", r); }, "62", "1"},
      {"refresh generator", [](QString& r) { P::RefreshGenerator("D_UNITS", "ID", "GEN_D_UNITS", r); }, "63",
       "D_UNITS{#}ID{#}GEN_D_UNITS{#}0"},
  };
  for (const TBodyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Leaves only this case's request in the log, so the size check below also catches a routine
    // that sends twice.
    ClearLog();
    QString reply;
    c.Call(reply);
    const QList<TLogged> log = Log();
    // Fatal because log[0] does not exist in an empty log; the remaining cases are then not run.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].Code, c.Code);
    EXPECT_EQ(log[0].Body, c.Body);
    // Numbered procedures go out without a statement ID.
    EXPECT_EQ(log[0].StatementID, "");
    EXPECT_FALSE(reply.isEmpty());  // every procedure gets an answer, if only an error
  }
}

// A routine that refuses its arguments before sending. Boxes lists the messages it must show; an
// empty list means that it refuses silently.
struct TUnsentCase {
  const char* Name;
  std::function<void(QString&)> Call;
  QStringList Boxes;
};

TEST_F(CommandTableTest, ChecksKeepRequestsUnsent) {
  int result = 0;
  // Each registration case spoils one argument and fills the others, so the parameter named in the
  // message shows which check stopped it. A single blank counts as empty for the template and the
  // action. The last case assigns the routine's return value to r, so the empty reply expected
  // below is the routine's own result.
  const TUnsentCase cases[] = {
      {"change code of a key without its second part",
       [&](QString& r) { result = SQLChangeCode("D_UNITS", "20231{$}", "20231{$}X", r); }, {}},
      {"mark of an empty course id",
       [](QString& r) { SQLSetCrsMark(5, "  ", "1", "5", "", "", "", "", "", "", "", "", r); },
       {"error: Błąd krytyczny!||(SQLSetCrsMark) Puste ID kursu!!!"}},
      {"registration without template", [](QString& r) { SQLGenRegistrationPosition(" ", "T", "1", "v", "X", r); },
       {"error: Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr AVerTemplCD!!!"}},
      {"registration without university", [](QString& r) { SQLGenRegistrationPosition("5", "", "1", "v", "X", r); },
       {"error: Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr AUnvReg!!!"}},
      {"registration without action", [](QString& r) { SQLGenRegistrationPosition("5", "T", " ", "v", "X", r); },
       {"error: Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr AAction!!!"}},
      {"registration without condition", [](QString& r) { SQLGenRegistrationPosition("5", "T", "1", "v", "", r); },
       {"error: Błąd krytyczny!||(SQLGenRegistrationPosition) Pusty parametr AWhere!!!"}},
      {"charges list context", [](QString& r) { r = SQLGetChargesListContext("{}"); }, {}},
  };
  for (const TUnsentCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    Msgs->Clear();
    result = 0;
    // A non-empty start value shows whether the routine clears the reply when it refuses; one that
    // merely returned would leave "stale" behind.
    QString reply = "stale";
    c.Call(reply);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(reply, "");
    EXPECT_EQ(Msgs->Boxes(), c.Boxes);
  }
  QString reply;
  // The loop does not look at the return value, so the code for an unsent change is checked here.
  EXPECT_EQ(SQLChangeCode("D_UNITS", "20231{$}", "20231{$}X", reply), -1);
  // With its second part the key goes out.
  SQLChangeCode("D_UNITS", "20231{$}AB", "20231{$}X", reply);
  // The log was last cleared before the final case, and neither that case nor the refused call
  // above sent anything, so the single entry belongs to the complete key.
  EXPECT_EQ(Log().size(), 1);
}

// Reply is the text the server is told to send for Code. Call turns whatever the routine returns
// or fills in into a string, so numbers, flags and texts fit one table.
struct TReadCase {
  const char* Name;
  QString Code, Reply;
  std::function<QString()> Call;
  QString Expected;
};

TEST_F(CommandTableTest, RoutinesReadTheirReplyFields) {
  // Start values that no scripted reply contains, so an output left unset cannot pass for a
  // result.
  int rows = -9, students = -9;
  QString f1, f2, f3, r;
  // Fields end with {#} and records with {|}, and the first field tells success from error. An
  // error must not look like a result: numeric routines give -1, text ones an empty string and the
  // yes/no one false. A reply of OK without its number also gives -1. Unlike the financial number,
  // which stops at its first field, the charge history returns everything after OK{#}, separators
  // included.
  const TReadCase cases[] = {
      {"change code result", "07", "OK{#}3{#}", [&] { return QString::number(SQLChangeCode("T", "a", "b", r)); }, "3"},
      {"delete cascade error", "08", "ERROR{#}B009: nie{#}", [&] { return QString::number(SQLDeleteCascade("T", "a", r)); }, "-1"},
      {"refresh activity without number", "09", "OK{#}", [&] { return QString::number(SQLRefreshActivity(1, "s", "", r)); }, "-1"},
      {"move unit code and students", "06", "OK{#}1{#}17{#}",
       [&] {
         // The call needs its own statement, because students is filled by it and must be read
         // afterwards. The reply OK{#}1{#}17{#} gives code 1 and 17 students, hence 1/17.
         const int code = SQLMoveUnit("0", "a", "b", "c", "d", students, r);
         return QString::number(code) + "/" + QString::number(students);
       },
       "1/17"},
      {"move unit error is no success", "06", "ERROR{#}B009: zajęte{#}",
       [&] { return QString::number(SQLMoveUnit("0", "a", "b", "c", "d", students, r)); }, "-1"},
      {"save file busy", "49", "OK{#}1{#}", [&] { return QString::number(SQLSaveFile("0", "n", "p", 1, QByteArray(), r)); }, "1"},
      {"save file error is no acceptance", "49", "ERROR{#}B009: brak miejsca{#}",
       [&] { return QString::number(SQLSaveFile("0", "n", "p", 1, QByteArray(), r)); }, "-1"},
      {"units row count", "15", "OK{#}a{#}{|}OK{#}b{#}{|}NONEXT{#}",
       [&] {
         // Two OK records are counted and the closing NONEXT is not, so rows becomes 2.
         SQLGetUnits("0", "s", 0, "", "", "", "", "", "", "", "", "", 0, "", rows, r);
         return QString::number(rows);
       },
       "2"},
      {"financial number", "16", "OK{#}12345{#}{|}",
       [&] { return SQLSuggestFinNo("a", "b", "1", "0", "0", "0", "0", "0", "0", "", r); }, "12345"},
      {"financial number refused", "16", "ERROR{#}B009: x{#}",
       [&] { return SQLSuggestFinNo("a", "b", "1", "0", "0", "0", "0", "0", "0", "", r); }, ""},
      {"virtual account fields", "31", "OK{#}11{#}22{#}33{#}44{#}{|}",
       [&] {
         // The reply carries four values; the first three go to f1, f2 and f3 in that order.
         SQLVirtualAccount("1", "2", "3", "4", "5", "6", f1, f2, f3, r);
         return f1 + "," + f2 + "," + f3;
       },
       "11,22,33"},
      {"sub-units refused", "11", "ERROR{#}B009: x{#}",
       [&] { return QString(SQLSubUnitsEnroll(1, "s", "u", false, r) ? "true" : "false"); }, "false"},
      {"charges for a period", "66", "OK{#}[[1,\"a\"]]{#}", [&] { return SQLGetChargesForPeriod("{}", r); }, "[[1,\"a\"]]"},
      {"charge history keeps the rest", "67", "OK{#}2026-01-01{#}10,00{#}{|}",
       [&] { return SQLGetChargeHistory("1", "2026-01-01", r); }, "2026-01-01{#}10,00{#}{|}"},
      {"check closing trimmed", "43", "  OK{#}x{#}  ", [&] {
         // The subject here is the reply text itself: blanks around it are removed, while its
         // final separator stays.
         SQLCheckClosing({"T"}, r);
         return r;
       },
       "OK{#}x{#}"},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the previous case's script first, so that it cannot answer this call.
    Control("script-clear");
    // The script's parts are separated by tabs, so a reply may contain blanks, as the trimming
    // case needs.
    Control("script " + c.Code + "\t*\t" + c.Reply);
    EXPECT_EQ(c.Call(), c.Expected);
  }
  // The script would otherwise go on answering requests made after this test. Only non-fatal
  // checks run in the loop, so this line is reached even when a case fails.
  Control("script-clear");
}

TEST_F(CommandTableTest, ServerKeptCacheByNamespace) {
  // Two names that differ only in case must share the same stored entries; the checks below write
  // through one object and read through the other.
  TRedisCache upper("D_UNITS");
  TRedisCache lower("d_units");
  EXPECT_EQ(upper.StoredKey("X"), "zezure:dic_d_units:x");
  // Only unaccented letters are lowered: in ŁĄKA the K and A change while Ł and Ą stay, and the Ż
  // of Żółw stays too. The dic_ prefix is added even to a name that already begins with it.
  EXPECT_EQ(TRedisCache("DIC_ŁĄKA").StoredKey("Żółw"), "zezure:dic_dic_ŁĄka:Żółw");

  ClearLog();
  upper.SetValue("Key1", "wartość", 60);
  EXPECT_EQ(lower.GetValue("key1"), "wartość");
  // value(0) gives a default entry when the log is empty, so a request that was never sent fails
  // the comparison instead of reading past the end.
  EXPECT_EQ(Log().value(0).Body, "SET{#}zezure:dic_d_units:key1{#}wartość{#}60");
  // A read uses the same four arguments as a write, with the value empty and the time 0.
  EXPECT_EQ(Log().value(1).Body, "GET{#}zezure:dic_d_units:key1{#}{#}0");

  lower.SetValue("key2", "b", 60);
  // Deletes under another spelling of the key, and key1 must survive, so a single key is removed
  // and not the namespace.
  upper.DelKey("KEY2");
  EXPECT_EQ(upper.GetValue("key2"), "");
  EXPECT_EQ(upper.GetValue("key1"), "wartość");

  ClearLog();
  upper.Invalidate();
  // One request with * in place of the key clears the whole namespace, so the client need not know
  // which keys are stored.
  EXPECT_EQ(Log().value(0).Body, "DEL{#}zezure:dic_d_units:*{#}{#}0");
  EXPECT_EQ(lower.GetValue("key1"), "");
  // Nothing stored: the same request, nothing changes.
  ClearLog();
  TRedisCache("EMPTY_NS").Invalidate();
  EXPECT_EQ(Log().value(0).Body, "DEL{#}zezure:dic_empty_ns:*{#}{#}0");
  // Nothing in this test clears the messages, so this covers the cache calls above as well.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_F(CommandTableTest, StoredFileComesBackAsBytes) {
  // The Polish letters make a wrong code page visible. The text has 19 + 6000 = 6019 characters,
  // and the size passed below is this count, which equals the number of bytes only while ToAnsi
  // writes one byte for each character.
  const QString data = "Zażółć gęślą jaźń, " + QString(6000, 'x');
  // The time in milliseconds keeps a file stored by an earlier run from being taken for this one.
  const QString name = "link-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + ".txt";
  const QString path = "docs/" + name;
  QString r;
  // Saving takes three calls in this order: "0" opens with the folder, name and size but no bytes,
  // "2" brings the bytes, and "3" finishes without repeating the name. Each must return 0 before
  // the next makes sense, so the checks are fatal.
  ASSERT_EQ(SQLSaveFile("0", "docs", name, data.size(), QByteArray(), r), 0) << r.toStdString();
  ASSERT_EQ(SQLSaveFile("2", "docs", name, data.size(), ToAnsi(data), r), 0) << r.toStdString();
  ASSERT_EQ(SQLSaveFile("3", "", "", 0, QByteArray(), r), 0) << r.toStdString();

  const QByteArray got = SQLLoadFile(path, r);
  // The reply holds only the status; the content comes back as the returned bytes and, decoded, in
  // AP::ReplyTextStream.
  EXPECT_EQ(r, "OK{#}");
  EXPECT_EQ(got, ToAnsi(data));
  EXPECT_EQ(AP::ReplyTextStream, data);

  Msgs->Clear();
  // Runs after a successful load on purpose: the reply and both streams still hold that file, and
  // a failed load must empty them so that old content is not taken for the new file's.
  EXPECT_TRUE(SQLLoadFile("docs/no-such-file.txt", r).isEmpty());
  EXPECT_EQ(r, "");
  EXPECT_TRUE(AP::ReplyStream.isEmpty());
  EXPECT_TRUE(AP::ReplyTextStream.isEmpty());
}
