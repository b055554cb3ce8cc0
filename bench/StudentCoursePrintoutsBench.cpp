// Two per-student printouts of the MONIT_DID tag on Firebird and on
// PostgreSQL through the stand-in server, logged in as the demo user, for
// 3,000 students (--students=N): the latest practice (two practices for
// nine students in ten, one of them at a firm) against one plain read of
// the same students' practices, goal within 1.5 times (no request a
// student); the course of studies (an enrolment for each student, a removal
// for every third, two on one date for every sixth, a diploma procedure with
// its promoter for every twentieth) against its two reads and the diploma
// procedures' reads sent bare, goal within 2 times. Both in the same run; at
// the end the program prints the ratios of the medians (of 5 runs,
// --runs=N).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "platform/ui/AppHost.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.RegistryKinds.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/Printouts.StudyCourse.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"

namespace {

// Fills a demo server of each dialect with generated students, then times the two printouts as
// their window builds them beside the same reads sent bare. The command line is read first,
// because the number of students shapes both the inserted rows and the filter. BM_Case asks for
// the dialect's TWorld, whose constructor inserts the rows and whose Activate logs in and sets up
// the gateways and the message recorder. StudentsWhere keeps both sides on the same students. A
// printout gets its student list from the shared variable store and leaves its lines there, so a
// run writes the list before it counts.
long long GStudents = 3000;
int GRuns = 5;
bool GShow = false;

enum TCase { cOstatniaPraktyka, cStudyCourse };
const char* const kCaseNames[] = {"OstatniaPraktyka", "StudyCourse"};

// The generated students: albums 830000 and up of university 1, degree 1.
const int kFirstAlbum = 830000;

// The album bounds are quoted, and text order agrees with number order only while both have the
// same number of digits. With 3,000 students the range is '830000' to '832999'. GStudents is read
// at each call, so it must not change once the rows are made.
QString StudentsWhere() {
  return QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM BETWEEN '%1' AND '%2'")
      .arg(kFirstAlbum)
      .arg(kFirstAlbum + GStudents - 1);
}

// Rows 0 .. 9999 of both dialects, as one SELECT (digits joined).
std::string Numbers(bool APostgres) {
  // Firebird needs a FROM in every SELECT, and RDB$DATABASE has exactly one row; PostgreSQL takes
  // the bare SELECT.
  const std::string one = APostgres ? "" : " FROM RDB$DATABASE";
  std::string digits = "SELECT 0 AS I" + one;
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d) + one;
  // Four copies of the ten digits are cross joined, one for each decimal place: 2, 9, 9, 9 gives
  // 2999. Ten thousand values are the most it yields, so a larger GStudents cannot be filled and
  // the line check in Activate would fail.
  return "SELECT A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS N FROM (" + digits + ") A, (" + digits + ") B, (" +
         digits + ") C, (" + digits + ") D";
}

const QString kDissertations = QStringLiteral(
    "E_DISSERTATION D LEFT JOIN E_STUDENTS S ON (D.STUD_ID=S.ID) LEFT JOIN E_DISSERTATION_THESIS DTH ON "
    "(DTH.ID=D.THESIS_ID) ");
// Bare looks up D.ID and D.DISSERTATION_TYPE by these very names to build the detail reads, so
// both must stay in the list.
const QString kDissertationFields = QStringLiteral(
    "D.ID,D.DISSERTATION_TYPE,D.STUD_ID,D.STUD_NAME,D.ORDINAL_NO,D.DIPLOMA_NO,D.SEM,D.THESIS_ID,D.DEGREE_ID,D.NOTES,"
    "D.DUPLICATE_ISSUED,D.REVISION,S.ID,S.ALBUM,S.NAME,S.FORENAME,S.FORENAME2,S.PESEL,S.ID_CARD_NO,S.SEX,S.UNV,S.FAC,"
    "S.MJR,S.SPC,S.SPZ,S.SSYS,S.STYP,S.PROFILE,S.BRANCH,S.DEGNO,S.SEMNO,S.BIRTH_DATE,S.START_DATE,S.START_DATE_STUDY,"
    "S.BIRTH_PLACE,S.FINNO,S.STATUS,D.EXAM_DATE_CACHE,DTH.TITLE,DTH.FOREIGN_TITLE,DTH.ID,D.DEL");
const QString kPracticeFields = QStringLiteral(
    "P.ID|P.STUD_ID, P.KIND, P.DATE_FROM, P.DATE_TO, P.MARK, P.COMMENTS, F.NAME1, F.NAME2, F.ADDRES, F.BOSS_NAME, "
    "F.PHONES, P.CONTRACT_NO, P.CARER_NAME, P.SEMNO, P.ZALICZONO, P.ZREALIZOWANO");

// A diploma procedure's teachers, marks and dates as the gateway reads them.
struct TDetail {
  // May hold %1, which Bare replaces with the procedure's type before the read.
  const char* Table;
  const char* Fields;
  // Bare appends ='id' to this column, so it must be the one that points at the procedure.
  const char* Key;
  const char* Order;
};
// The configuration table is joined only to order the rows by its IDX, and for the marks to add
// one field; as a LEFT JOIN it drops no teacher, mark or date that has no configuration row.
const TDetail kDetails[] = {
    {"E_DISSERTATION_TCH DT LEFT JOIN E_TEACHERS TCH ON (DT.TEACHER_ID=TCH.ID) LEFT JOIN E_DISSERTATION_CONF DC ON "
     "(DC.DISSERTATION_TYPE=%1 and DC.FIELD_TYPE=2 and DC.FIELD_CD=DT.TEACHER_TYPE)",
     "DT.TEACHER_TYPE,DT.DISSERTATION_ID|TCH.ID,DT.DEGREE_ID,DT.NAME,DT.ENGAGEMENT_ID,TCH.CODE,TCH.FORENAME",
     "DT.DISSERTATION_ID", "DC.IDX, DT.TEACHER_TYPE, DT.DISSERTATION_ID, DT.ID"},
    {"E_DISSERTATION_MARK DM LEFT JOIN E_DISSERTATION_CONF DC ON (DC.DISSERTATION_TYPE=%1 and DC.FIELD_TYPE=4 and "
     "DC.FIELD_CD=DM.MARK_TYPE)",
     "DM.DISSERTATION_ID,DM.MARK_TYPE,DM.MARK_ID|DM.DATA_TYPE,DC.STUDENT_VAL_SYNC", "DM.DISSERTATION_ID",
     "DC.IDX, DM.MARK_TYPE, DM.MARK_ID, DM.DISSERTATION_ID"},
    {"E_DISSERTATION_DATE DD LEFT JOIN E_DISSERTATION_CONF DC ON (DC.DISSERTATION_TYPE=%1 and DC.FIELD_TYPE=3 and "
     "DC.FIELD_CD=DD.DATE_TYPE)",
     "DD.DISSERTATION_ID,DD.ID|DD.DATE_TYPE,DD.DATE_VALUE", "DD.DISSERTATION_ID", "DC.IDX, DD.ID, DD.DISSERTATION_ID"}};

// The generated data and the login of one dialect. The constructor makes the rows and Activate
// takes over the state the whole program shares, so only one world at a time can be the active
// one. A failure in either is kept as text in FProblem, and a world with a problem is not
// activated again.
class TWorld {
public:
  // Without this the static pointer would outlive the world, and a later world created at the same
  // address would pass for active and skip its login.
  ~TWorld() {
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  // One case as the printout window runs it; the lines it made.
  long RunCase(TCase ACase) {
    // The window takes no list as an argument; the selection goes into the variable store before
    // the window is built.
    List();
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = {ACase == cStudyCourse ? QStringLiteral("TYPE=TOK_STUDIOW")
                                             : QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")};
    w->FMonitType = ACase == cStudyCourse ? mdtStudyCourse : mdtOstatniaPraktyka;
    const bool ok = ACase == cStudyCourse ? PrepareStudyCourse(*w) : PrepareOstatniaPraktyka(*w);
    // Freed before the result is looked at, so a refused printout leaves no window behind. The
    // lines are counted afterwards from the variable store, which does not need the window.
    w->Free();
    if (!ok) throw std::runtime_error(std::string(kCaseNames[ACase]) + " was not built: " + Boxes());
    return Lines(ACase == cStudyCourse ? "OPERACJA" : "P_KIND");
  }
  // The same reads done bare: the students' practices in one read, in pages
  // of the printout's size (each page is a request of its own); the
  // course's student and operation reads, then each student's diploma
  // procedures and each procedure's teachers, marks and dates.
  long Bare(TCase ACase) {
    // The LEFT JOIN keeps the practices whose FIRM_ID is -1. The result counts practices, not
    // students: with 3,000 consecutive IDs, 2,700 students have two each, which makes 5,400, while
    // the printout gives 3,000 lines.
    if (ACase == cOstatniaPraktyka) {
      auto practices = SELECTToTable(
          QString(), QStringLiteral("E_PRACTICES P JOIN E_STUDENTS S ON (S.ID=P.STUD_ID) LEFT JOIN C_FIRMS F ON (F.ID=P.FIRM_ID)"),
          kPracticeFields, StudentsWhere(), QStringLiteral("P.STUD_ID, P.DATE_FROM DESC, P.ID"), tmSimple, 2,
          QString(), QString(), false, drmNormal, 1000);
      return practices ? practices->Count() : 0;
    }
    auto students = SELECTToTable(QString(), QStringLiteral("E_STUDENTS S"), QStringLiteral("S.ID|"), StudentsWhere(),
                                  QStringLiteral("S.NAME,S.ID"), tmSimple, 0, QString(), QString(), false, drmNormal, 250);
    if (!students) return 0;
    // Same filter as the student read, so the operations belong to the same students. The count
    // starts from these rows and grows by one for each diploma procedure: with 3,000 consecutive
    // IDs, 3,000 + 1,000 + 500 operations and 150 procedures give 4,650.
    auto operations = SELECTToTable(
        QString(), QStringLiteral("E_STUDY_COURSE EV LEFT JOIN E_STUDENTS S ON (EV.STUDENT_ID = S.ID)"),
        QStringLiteral("S.ID|EV.ACTION_CD, EV.START_DATE, EV.END_DATE, EV.REASON_DIC, EV.REASON_TXT, EV.NOTES_DIC, "
                       "EV.NOTES_TXT, EV.DEGREE_MARK, EV.STUDY_PLACE, EV.UNV_TXT, EV.TRANSF_BRANCH, EV.TRANSF_SSYS, "
                       "EV.TRANSF_MJR, EV.TRANSF_SPC, ") +
            PrefixFields(QStringLiteral("S"), RegistryStudentColumns()),
        StudentsWhere() + QStringLiteral(" and EV.ACTION_CD in (3, 4, 2)"), QStringLiteral("S.NAME,S.ID, EV.ID"));
    if (!operations) return 0;
    long n = operations->Count();
    students->First();
    // NextRow stands in the loop's step, so the continue below still moves to the next student and
    // the row stays in step with r.
    for (int r = 0; r < students->Count(); ++r, students->NextRow()) {
      // One request for each student, though only one in twenty has a procedure: 3,000 reads for
      // 150 procedures. This is a large part of what the bare side costs.
      TDbTable dissertations(kDissertations, kDissertationFields, QStringLiteral("D.ID"),
                             QStringLiteral("D.STUD_ID=%1 and D.DEL='%2'")
                                 .arg(students->GetAsInteger(QStringLiteral("ID")))
                                 .arg(DBCharFalse()),
                             QString());
      if (!dissertations.ReadFromTable_Limit(0, QString(), QString(), drmNormal, false)) continue;
      dissertations.First();
      for (int d = 0; d < dissertations.Count(); ++d, dissertations.NextRow()) {
        const QString id = dissertations.GetAsString(QStringLiteral("D.ID"));
        const QString type = dissertations.GetAsString(QStringLiteral("D.DISSERTATION_TYPE"));
        // The tables read are dropped at once, since only the cost of the requests matters here;
        // 150 procedures make 450 of them.
        for (const TDetail& detail : kDetails)
          SELECTToTable(QString(), QString::fromLatin1(detail.Table).arg(type), QString::fromLatin1(detail.Fields),
                        QString::fromLatin1(detail.Key) + QStringLiteral("='%1'").arg(id),
                        QString::fromLatin1(detail.Order), tmFullTable);
        ++n;
      }
    }
    return n;
  }

private:
  friend class TBenchWorlds<TWorld>;
  // The world whose login, gateways and message recorder are in force, or null when there is none.
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }
  // Nothing thrown while the rows are made leaves the constructor; the world is then complete but
  // not Ready, and Problem tells why.
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      MakeStudents();
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  // Stops the making of the data at the first refused statement, with the statement in the
  // message, so that no case is timed on half the rows.
  void Ok(const std::string& ASql) {
    const std::string r = FServer->Sql(ASql);
    if (r.rfind("OK", 0) != 0) throw std::runtime_error("the students could not be made: " + r + " in " + ASql);
  }
  // Copies of a demo student with their practices, registry operations and
  // diploma procedures.
  void MakeStudents() {
    const std::string n = Numbers(FPostgres);
    const std::string ours = StudentsWhere().toStdString();
    const std::string t = FPostgres ? "true" : "'T'";
    // One demo student, album 100006, is crossed with the numbers below GStudents, so each number
    // becomes one student with its own album and name. Every later insert finds these students by
    // the album range, so this one must come first.
    Ok("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
       "PROFILE, SEMNO, SEM, STATUS, REC_KIND) SELECT S.UNV, " + std::to_string(kFirstAlbum) +
       " + X.N, S.DEGNO, 'Student' || CAST(X.N AS VARCHAR(6)), S.FORENAME, S.SEX, S.FAC, S.MJR, "
       "S.SPC, S.SPZ, S.BRANCH, S.STYP, S.SSYS, S.PROFILE, S.SEMNO, S.SEM, S.STATUS, 1 FROM E_STUDENTS S, (" + n +
       ") X WHERE S.UNV = 1 AND S.ALBUM = '100006' AND S.DEGNO = 1 AND X.N < " + std::to_string(GStudents));
    // The summer practice takes its firm by SELECT MAX(ID), so the firm must be inserted before
    // the practices.
    Ok("INSERT INTO C_FIRMS (NAME1, NAME2, ADDRES) VALUES ('Firma Praktyk', 'Oddział', 'ul. Długa 1')");
    // Nine students in ten: a summer practice at the firm, then a later one
    // without a firm (the latest).
    for (const char* p : {"1, '2023-07-01', '2023-07-31', '5', (SELECT MAX(ID) FROM C_FIRMS), 4",
                          "2, '2024-07-01', '2024-07-21', '4', -1, 6"})
      Ok(std::string("INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, SEMNO, ZALICZONO, "
                     "ZREALIZOWANO, SUPLEMENT) SELECT S.ID, ") + p + ", 120, 120, " + t +
         " FROM E_STUDENTS S WHERE " + ours + " AND MOD(S.ID, 10) <> 0");
    Ok("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) SELECT S.ID, 2, '2022-10-01', "
       "'przyjęcie' FROM E_STUDENTS S WHERE " + ours);
    // Who gets what follows from the student's ID. A multiple of 6 is also a multiple of 3, so ID
    // 12 gets an enrolment and two removals, ID 9 an enrolment and one removal, ID 10 an enrolment
    // alone.
    Ok("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, END_DATE, REASON_TXT) SELECT S.ID, 4, "
       "'2024-02-01', '2024-02-15', 'rezygnacja' FROM E_STUDENTS S WHERE " + ours + " AND MOD(S.ID, 3) = 0");
    // The same START_DATE as the removal above, so the date alone cannot tell which entry is the
    // latest.
    Ok("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) SELECT S.ID, 4, '2024-02-01', "
       "'niezaliczenie' FROM E_STUDENTS S WHERE " + ours + " AND MOD(S.ID, 6) = 0");
    Ok("INSERT INTO E_DISSERTATION (SEM, DISSERTATION_TYPE, STUD_ID, STUD_NAME, ORDINAL_NO, DEGREE_ID, REVISION, "
       "EXAM_DATE_CACHE, NOTES) SELECT 20241, 1, S.ID, S.NAME, '1', 1, 0, '2024-06-30', 'bez uwag' FROM E_STUDENTS S "
       "WHERE " + ours + " AND MOD(S.ID, 20) = 0");
    // The teacher, the mark and the date are attached by reading D.ID back from E_DISSERTATION, so
    // the procedures must already be there.
    Ok("INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_TYPE, TEACHER_ID, DEGREE_ID, ENGAGEMENT_ID, NAME) "
       "SELECT D.ID, 1, T.ID, T.DEGREE, T.ENG, T.NAME FROM E_DISSERTATION D, E_STUDENTS S, E_TEACHERS T WHERE "
       "D.STUD_ID = S.ID AND T.CODE = 'T001' AND " + ours);
    Ok("INSERT INTO E_DISSERTATION_MARK (DISSERTATION_ID, MARK_TYPE, MARK_ID, DATA_TYPE) SELECT D.ID, 3, 4.5, 1 FROM "
       "E_DISSERTATION D, E_STUDENTS S WHERE D.STUD_ID = S.ID AND " + ours);
    Ok("INSERT INTO E_DISSERTATION_DATE (DISSERTATION_ID, DATE_TYPE, DATE_VALUE) SELECT D.ID, 3, '2024-06-30' FROM "
       "E_DISSERTATION D, E_STUDENTS S WHERE D.STUD_ID = S.ID AND " + ours);
    // PostgreSQL plans by stored statistics, which do not yet know the rows just inserted in bulk.
    // The replies are not checked, as a refused ANALYZE changes no data.
    if (FPostgres)
      for (const char* table : {"E_STUDENTS", "E_PRACTICES", "E_STUDY_COURSE", "E_DISSERTATION", "E_DISSERTATION_TCH",
                                "E_DISSERTATION_MARK", "E_DISSERTATION_DATE"})
        FServer->Sql(std::string("ANALYZE ") + table);
  }

  void Activate() {
    // A second call on the active world costs nothing, and a world that once failed keeps its
    // first problem.
    if (Active() == this || !FProblem.empty()) return;
    try {
      // Cleared before the shared state is touched, so a failure halfway leaves no world marked as
      // active.
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      // The factories are shared by both dialects' worlds, so they are set up again at each change
      // of world, after the login.
      TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
      TStudentGatewayFactory::SetUp("TStudentGateway");
      TDissertationGatewayFactory::SetUp("TDissertationGateway");
      FMessages = std::make_shared<TMessageRecorder>();
      FMessages->DefaultAnswer = true;
      SetMessages(FMessages);
      // Set before the trial runs below; if one of them throws or prints a wrong number of lines,
      // the handler takes the mark back.
      Active() = this;
      // Both printouts once: a line a student for the practice, one a
      // student (its latest entry) for the course of studies.
      for (TCase c : {cOstatniaPraktyka, cStudyCourse})
        if (const long lines = RunCase(c); lines != GStudents)
          throw std::runtime_error(std::string(kCaseNames[c]) + " printed " + std::to_string(lines) + " lines");
    } catch (const std::exception& e) {
      Active() = nullptr;
      FProblem = e.what();
    }
  }

  // The prefix and the alias in the table, the filter and the order must be the same S.
  static void List() {
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), QStringLiteral("E_STUDENTS S"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), StudentsWhere());
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), QStringLiteral("S.NAME"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_PREFIX"), QStringLiteral("S."));
  }
  // A variable that is missing or holds no list counts as 0 lines, which the callers report as a
  // failure.
  static long Lines(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v && v->SL ? long(v->SL->Count()) : 0;
  }
  // Needs the recorder that Activate sets, so RunCase may only be called once activation has got
  // that far.
  std::string Boxes() const { return FMessages->Boxes().join(u'\n').toStdString(); }

  bool FPostgres;
  // Empty as long as the world can be used.
  std::string FProblem;
  // Not owned; the fixture is shared. It stays null if the server could not be had, and Activate
  // then returns before using it.
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::shared_ptr<TMessageRecorder> FMessages;
};

// Both sides go through this one body, so they get the same preparation and checks and differ only
// in the call that is timed.
template <bool AWindow>
void BM_Case(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    // One untimed run first: it shows that the case yields something and keeps first-use costs out
    // of the timing.
    const long n = AWindow ? world->RunCase(ACase) : world->Bare(ACase);
    if (n <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + " made nothing");
    for (auto _ : AState) benchmark::DoNotOptimize(AWindow ? world->RunCase(ACase) : world->Bare(ACase));
  } catch (const std::exception& e) {
    // An exception ends the case with its message as an error, and the remaining cases can still
    // run.
    AState.SkipWithError(e.what());
  }
}

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<true>(AState, APostgres, ACase); }
void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<false>(AState, APostgres, ACase); }

}  // namespace

int main(int argc, char** argv) {
  // Must come before any world is made, since the inserts and the filter both use GStudents.
  ReadWindowBenchArgs(argc, argv, "--students=", 20LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    // Takes messages until the first world puts its own recorder in place.
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cOstatniaPraktyka, cStudyCourse};
    const int rc = RunWindowBenchmarks<TCase>(
        argc, argv, cases, kCaseNames, BM_Window, BM_Direct, GRuns,
        "The latest practice and the course of studies over the same reads done bare (" + std::to_string(GStudents) +
            " students; goals <= 1.5 the practice, <= 2 the course):");
    // The recorder is removed and the worlds are ended inside the callback, rather than left to
    // the destruction of statics after main.
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    benchmark::Shutdown();
    return rc;
  });
}
