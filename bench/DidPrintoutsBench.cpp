// The didactics printouts of the MONIT_DID tag on Firebird and on PostgreSQL
// through the stand-in server, logged in as the demo user: the diploma
// supplement of 300 students with 40 passed courses each and the student
// register of 500 such students (--students=N: N for the register, 3/5 of
// it for the supplement), end to end as the printout window builds them,
// against the same reads done bare in the same run (the student SELECT,
// then each student's courses, "14", through TFunctions). Then the builders
// alone on the course sets loaded once: the supplement's lists and the
// register's columns and marks, against a hand-written loop making lists
// of the same names and lengths from the same courses. The goals: end to
// end within 1.5 times, the builders within 2 times. The student list with
// its study durations and latest semesters against the plain read of the
// same list, within 1.5. The room hour grid of 200 rooms with 2,000
// meetings against its two reads and the "15" read of their classes sent
// bare, within 1.5. At the end the program prints the ratios of the
// medians (of 5 runs, --runs=N). The student list has students of its own
// count (--list-students=N; six times --students unless given, 3,000 at
// the default), those past --students without courses and each with the
// semester records of two earlier semesters (the latest of which it prints);
// the window's side reads the six columns the kind's demo template prints.
// --show prints the requests the student list and the room grid send,
// through the window and bare. The student list's floor: the statements
// the window sent, taken from the server's log and sent again in the same
// order with nothing done with their replies (BM_Floor, its ratio to the
// plain read printed as "floor").

#include <benchmark/benchmark.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/AppHost.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/Printouts.Params.h"
#include "printouts/windows/Printouts.StudentRegister.h"
#include "printouts/windows/Printouts.Suplement.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_DidPick.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/support/TestEnv.h"
#include "bench/BenchDirect.h"
#include "bench/BenchLogin.h"
#include "bench/BenchRatios.h"
#include "bench/BenchReplay.h"

namespace {

long long GStudents = 500;
long long GListStudents = 0;  // 0: six times GStudents
int GRuns = 5;
bool GShow = false;

enum TCase { cSuplement, cRegister, cSuplementBuilder, cRegisterBuilder, cListaZGrida, cRoomGrid };
const char* const kCaseNames[] = {"Suplement", "Register", "SuplementBuilder", "RegisterBuilder", "ListaZGrida",
                                  "RoomGrid"};

const QString kSem = QStringLiteral("20241");
// The generated students: albums 810000 and up of university 1, degree 1.
const int kFirstAlbum = 810000;
const int kCourses = 40;
// The room grid: rooms R000 .. R199 of building BG, 2,000 meetings of 500
// classes BGU000 .. BGU499 (four each) in the register's semester.
const int kRooms = 200, kMeetings = 2000;
const QString kRoomsWhere = QStringLiteral("P.OBJ_CD='BG'");

long long SuplementStudents() { return std::max(1LL, GStudents * 3 / 5); }
long long ListStudents() { return GListStudents > 0 ? GListStudents : GStudents * 6; }

QString StudentsWhere(long long ACount) {
  return QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM BETWEEN '%1' AND '%2'")
      .arg(kFirstAlbum)
      .arg(kFirstAlbum + ACount - 1);
}

// Rows 0 .. 10^k - 1 of both dialects as one SELECT (k digits joined), k
// the fewest that reach ABelow (at most 4): a statement that takes a few
// rows of it for each of many students has Firebird make only as many rows
// as it needs (it keeps the limit on N outside the joined digits).
std::string Numbers(bool APostgres, long long ABelow = 10000) {
  const std::string one = APostgres ? "" : " FROM RDB$DATABASE";
  std::string digits = "SELECT 0 AS I" + one;
  for (int d = 1; d <= 9; ++d) digits += " UNION ALL SELECT " + std::to_string(d) + one;
  std::string n = "D.I", from = "(" + digits + ") D";
  long long reach = 10;
  for (const char* alias : {"C", "B", "A"}) {
    if (reach >= ABelow) break;
    n = std::string(alias) + ".I * " + std::to_string(reach) + " + " + n;
    from = "(" + digits + ") " + alias + ", " + from;
    reach *= 10;
  }
  return "SELECT " + n + " AS N FROM " + from;
}

// A copy of a course set as "14" gave it: every field of each course.
std::unique_ptr<TStudentCourses> CopyCourses(const TStudentCourses& ASet) {
  auto set = std::make_unique<TStudentCourses>();
  for (TBaseStudentCourse* c : ASet.Courses()) {
    auto d = std::make_unique<TStudentCourse>();
    d->Name = c->Name;
    d->Deleted = c->Deleted;
    d->OfferCode = c->OfferCode;
    d->Semester = c->Semester;
    d->CreditPoints = c->CreditPoints;
    d->UnitCode = c->UnitCode;
    d->FormCode = c->FormCode;
    d->ID = c->ID;
    d->TeacherName = c->TeacherName;
    d->TeacherDegree = c->TeacherDegree;
    d->TeacherEngagement = c->TeacherEngagement;
    d->Semno = c->Semno;
    d->RepeatedOfferCode = c->RepeatedOfferCode;
    d->Hours = c->Hours;
    d->StudyVector = c->StudyVector;
    d->MarksID = c->MarksID;
    d->ExamMarksID = c->ExamMarksID;
    d->MarksDatesList = c->MarksDatesList;
    d->ExamMarksDatesList = c->ExamMarksDatesList;
    d->MeanNumbers = c->MeanNumbers;
    d->RegKind = c->RegKind;
    d->Remarks = c->Remarks;
    d->Closing = c->Closing;
    d->Failed = c->Failed;
    d->Unpaid = c->Unpaid;
    d->Overframe = c->Overframe;
    d->SemBegStatus = c->SemBegStatus;
    d->SemEndStatus = c->SemEndStatus;
    d->SemStatus = c->SemStatus;
    d->SemnoLo = c->SemnoLo;
    d->SemnoHi = c->SemnoHi;
    d->InFrame = c->InFrame;
    d->Index = c->Index;
    d->Marks = c->Marks;
    d->ExamMarks = c->ExamMarks;
    d->MarksDates = c->MarksDates;
    d->ExamMarksDates = c->ExamMarksDates;
    set->Add(std::move(d));
  }
  return set;
}

class TWorld {
public:
  ~TWorld() {
    if (Active() == this) Active() = nullptr;
  }
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }

  // One case as the printout window runs it; the lines it made.
  long RunCase(TCase ACase) {
    switch (ACase) {
      case cSuplement: {
        List(SuplementStudents());
        TfrmMonitDid* w = Window({QStringLiteral("TYPE=SUPLEMENT")}, mdtSuplement);
        const bool ok = PrepareProtokolZal(*w, true);
        w->Free();
        if (!ok) throw std::runtime_error("the supplement was not built: " + Boxes());
        return Lines("TITLE");
      }
      case cRegister: {
        List(GStudents);
        TfrmMonitDid* w = Window({QStringLiteral("TYPE=DZIENNIK_STUDENTA"), QStringLiteral("USE_ALL_COURSES=") + DBCharTrue()},
                                 mdtDziennikStudenta);
        w->PrepareStudentRegisterPage();
        const bool ok = PrepareDziennikStudenta(*w);
        w->Free();
        if (!ok) throw std::runtime_error("the register was not built: " + Boxes());
        return Lines("MARKS_1");
      }
      case cSuplementBuilder: {
        TSuplementParams params;
        TSuplement builder(params);
        for (const auto& s : FLoaded) builder.Students().push_back(std::unique_ptr<TStudent>(s.get()));
        auto release = [&] {
          for (auto& s : builder.Students()) s.release();
        };
        long n = 0;
        try {
          const auto cube = builder.BuildVariableCube(true);
          const auto dics = builder.BuildVariableCubeDictionaries(true);
          n = long(cube->size() + dics->size());
        } catch (...) {
          release();
          throw;
        }
        release();
        return n;
      }
      case cListaZGrida: {
        List(ListStudents());
        TfrmMonitDid* w = Window({QStringLiteral("TYPE=LISTA_Z_GRIDA")}, mdtListaZGrida);
        const bool ok = PrepareListaZGrida(*w);
        w->Free();
        if (!ok) throw std::runtime_error("the student list was not built: " + Boxes());
        // The columns the kind's demo template prints of each student: a
        // column's lines are made when a template first reads it.
        long n = 0;
        for (const char* column : {"ALBUM", "FORENAME", "STUDY_DURATION_SEMS", "STUDY_DURATION_YEARS",
                                   "UNV_REGLAB", "MAX_STUDENT_SEM_CD"})
          if ((n = Lines(column)) != ListStudents()) return 0;
        return n;
      }
      case cRoomGrid: {
        VariableCUBE().AddVariableString(QStringLiteral("WHERE"), kRoomsWhere);
        TfrmMonitDid* w = Window({QStringLiteral("TYPE=SIATKA_GODZ_PLC")}, mdtSiatkaGodzPlc);
        const bool ok = PrepareSiatkaGodzPlc(*w);
        w->Free();
        if (!ok) throw std::runtime_error("the room grid was not built: " + Boxes());
        return Lines("TM_START_MIN");
      }
      case cRegisterBuilder: {
        TStudentRegister reg;
        for (auto& set : FCopies) reg.AddStudentCourses(std::move(set));
        FCopies.clear();
        return RegisterLists(reg);
      }
    }
    return 0;
  }
  // The same reads done bare: the student SELECT the printout sent, then
  // each student's "14" through TFunctions; for the builders the
  // hand-written loop.
  long Bare(TCase ACase) {
    switch (ACase) {
      case cSuplement: {
        auto students = SELECTToTable(QStringLiteral("ID00260008"), FSuplementTable, QStringLiteral("S.ID|") + FSuplementFields,
                                      StudentsWhere(SuplementStudents()), QStringLiteral("S.NAME,S.ID"), tmSimple, 0,
                                      QString(), QString(), false, drmNormal, 150);
        return ReadCourses(*students, QString(), true);
      }
      case cRegister: {
        auto students = SELECTToTable(QStringLiteral("ID00260009"), FRegisterTable, FRegisterFields,
                                      StudentsWhere(GStudents), QStringLiteral("S.NAME,S.ID"), tmSimple, 0, QString(),
                                      QString(), false, drmNormal, 250);
        return ReadCourses(*students, QStringLiteral("SEM = ") + kSem, false);
      }
      case cSuplementBuilder:
        return HandSuplementLists();
      case cListaZGrida: {
        // The list's students as the kind reads them, without the study
        // durations and latest semesters.
        auto students = SELECTToTable(QStringLiteral("ID00260010"), QStringLiteral("E_STUDENTS S"),
                                      QStringLiteral("S.ID|") + ListaZGridaFields(QStringLiteral("S.")),
                                      StudentsWhere(ListStudents()), QStringLiteral("S.NAME,S.ID"), tmSimple, 0, QString(),
                                      QString(), false, drmNormal, 75);
        return students ? students->Count() : 0;
      }
      case cRoomGrid: {
        // The meetings and the rooms as the kind reads them, then the
        // classes of the meetings in one "15".
        const QString condition = kRoomsWhere + QStringLiteral(" and  UD.DOW in (1,2,3,4,5,6,7) and UD.PARITY in "
                                                               "(1,2,3) and UD.SEM=") + kSem;
        auto meetings = SELECTToTable(
            QStringLiteral("ID00260012"),
            QStringLiteral("D_PLACES P left join D_UTSDAY UD on P.CODE=UD.PLC_CD and P.OBJ_CD=UD.OBJ_CD"),
            QStringLiteral("UD.ID|UD.ID,P.CODE,P.OBJ_CD,P.NAME,UD.PARITY,UD.DOW,UD.TMFROM,UD.TMTO,UD.UTS_CD"),
            condition, QStringLiteral("P.OBJ_CD,P.CODE,UD.TMFROM,UD.DOW,UD.PARITY,UD.ID"), tmSimple, 0, QString(),
            QString(), false, drmNormal, 150);
        auto places = SELECTToTable(QStringLiteral("ID00260012"), QStringLiteral("D_PLACES P"),
                                    QStringLiteral("P.CODE,P.OBJ_CD|P.CODE,P.OBJ_CD,P.NAME"), kRoomsWhere,
                                    QStringLiteral("P.OBJ_CD,P.CODE"), tmSimple, 0, QString(), QString(), false,
                                    drmNormal, 200);
        if (!meetings || !places) throw std::runtime_error("the rooms were not read");
        QStringList codes;
        QSet<QString> seen;
        const int c = meetings->FieldIndexOf(QStringLiteral("UD.UTS_CD"));
        for (int r = 0; r < meetings->Count(); ++r) {
          const QString code = meetings->GetRecord_SL(r)->value(c).trimmed();
          if (!code.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            codes << u'\'' + code + u'\'';
          }
        }
        TUnitsParams p;
        p.RowsLimit = 0;
        p.Semester = kSem.toInt();
        p.FetchStrategy = QStringLiteral("0");
        p.Where = QStringLiteral("CODE in (") + codes.join(u',') + u')';
        p.Order = QStringLiteral("SEM,CODE");
        p.Destination = QStringLiteral("1");
        auto units = TFunctions::GetUnits(p, QString(), false);
        return long(meetings->Count() + places->Count() + (units ? units->Count() : 0));
      }
      case cRegisterBuilder: {
        const long n = HandRegisterLists(FCopies);
        FCopies.clear();
        return n;
      }
    }
    return 0;
  }
  // The student list's requests as the window sent them, replayed bare.
  long Floor() { return long(SendBare(FFloorSelects)); }
  // The register's builder marks the course sets it takes: each run takes
  // fresh copies, made before it (untimed).
  void Prepare(TCase ACase) {
    if (ACase != cRegisterBuilder) return;
    FCopies.clear();
    for (const auto& set : FCourseSets) FCopies.push_back(CopyCourses(*set));
  }

private:
  friend class TBenchWorlds<TWorld>;
  static TWorld*& Active() {
    static TWorld* a = nullptr;
    return a;
  }
  explicit TWorld(bool APostgres) : FPostgres(APostgres) {
    try {
      FServer = &TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL
                                               : TServerFixture::TDialect::Firebird);
      MakeStudents();
    } catch (const std::exception& e) {
      FProblem = e.what();
    }
  }
  void Ok(const std::string& ASql) {
    const std::string r = FServer->Sql(ASql);
    if (r.rfind("OK", 0) != 0) throw std::runtime_error("the students could not be made: " + r + " in " + ASql);
  }
  // The students: copies of a demo student, each with 40 passed courses of
  // the register's semester (offers BD01 .. BD40, two forms), one mark each.
  void MakeStudents() {
    const std::string n = Numbers(FPostgres);
    const std::string courses = Numbers(FPostgres, kCourses), two = Numbers(FPostgres, 2);
    const std::string f = FPostgres ? "false" : "'N'";
    Ok("INSERT INTO D_OFFER (CODE, NAME, SNAME, ENG_NAME, GER_NAME, FRA_NAME) SELECT 'BD' || LPAD(CAST(N + 1 AS "
       "VARCHAR(2)), 2, '0'), 'Przedmiot ' || CAST(N + 1 AS VARCHAR(2)), 'P' || CAST(N + 1 AS VARCHAR(2)), 'Course ' "
       "|| CAST(N + 1 AS VARCHAR(2)), 'Kurs', 'Cours' FROM (" + courses + ") X WHERE N < " + std::to_string(kCourses));
    Ok("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
       "PROFILE, SEMNO, SEM, STATUS, REC_KIND) SELECT S.UNV, " + std::to_string(kFirstAlbum) +
       " + X.N, S.DEGNO, 'Student' || CAST(X.N AS VARCHAR(6)), S.FORENAME, S.SEX, S.FAC, S.MJR, "
       "S.SPC, S.SPZ, S.BRANCH, S.STYP, S.SSYS, S.PROFILE, S.SEMNO, S.SEM, S.STATUS, 1 FROM E_STUDENTS S, (" + n +
       ") X WHERE S.UNV = 1 AND S.ALBUM = '100006' AND S.DEGNO = 1 AND X.N < " +
       std::to_string(std::max(GStudents, ListStudents())));
    Ok("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, BRANCH, SPC, SPZ, STYP, "
       "SSYS, TCH_CD, HR, CP, SEMNO, REGKIND, CLOSING, FAILED, UNPAID, OVERFRAME, INFRAME, SEMNO_LO, SEMNO_HI) SELECT "
       "'BD' || LPAD(CAST(X.N + 1 AS VARCHAR(2)), 2, '0') || '01', " + kSem.toStdString() + ", " + f +
       ", 'BD' || LPAD(CAST(X.N + 1 AS VARCHAR(2)), 2, '0'), 1 + MOD(X.N, 2), S.UNV, S.ALBUM, S.DEGNO, S.FAC, S.MJR, "
       "S.BRANCH, S.SPC, S.SPZ, S.STYP, S.SSYS, 'T001', 30, 2, 1, 1, 1, " + f + ", " + f + ", " + f +
       ", " + f + ", 1, 1 FROM E_STUDENTS S, (" + courses + ") X WHERE " + StudentsWhere(GStudents).toStdString() +
       " AND X.N < " + std::to_string(kCourses));
    Ok("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, PDATE) SELECT C.ID, CASE WHEN C.CLOSING = 2 THEN 10 ELSE 1 "
       "END, 4, CASE WHEN C.CLOSING = 2 THEN 2 ELSE 1 END, CAST('2024-02-01' AS DATE) FROM D_COURSES C WHERE C.UNV = 1 "
       "AND C.DEGNO = 1 AND C.ALBUM BETWEEN '" + std::to_string(kFirstAlbum) + "' AND '" +
       std::to_string(kFirstAlbum + GStudents - 1) + "'");
    // The students of the list alone (past the register's) each with the
    // semester records of two earlier semesters, whose latest the list
    // prints (the others have none of their own: one in six, as new ones).
    if (ListStudents() > GStudents)
      Ok("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, FAC, MJR, SPC, SPZ, SSYS, STYP, SEMNO, SEM) SELECT S.ALBUM, S.UNV, "
         "S.DEGNO, S.FAC, S.MJR, S.SPC, S.SPZ, S.SSYS, S.STYP, X.N + 1, 20231 + X.N FROM E_STUDENTS S, (" + two +
         ") X WHERE S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM BETWEEN '" + std::to_string(kFirstAlbum + GStudents) +
         "' AND '" + std::to_string(kFirstAlbum + ListStudents() - 1) + "' AND X.N < 2");
    // The rooms, their classes and meetings.
    const std::string room = "'R' || LPAD(CAST(MOD(N, " + std::to_string(kRooms) + ") AS VARCHAR(3)), 3, '0')";
    const std::string unit = "'BGU' || LPAD(CAST(N / 4 AS VARCHAR(3)), 3, '0')";
    Ok("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) SELECT 'BG', " + room +
       ", 'Sala ' || " + room + ", 1, 0, 0, 1, 30 FROM (" + n + ") X WHERE N < " + std::to_string(kRooms));
    Ok("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR) SELECT " + unit + ", " +
       kSem.toStdString() + ", 'BD01', 1, 1, 1, 0, 30 FROM (" + n + ") X WHERE MOD(N, 4) = 0 AND N < " +
       std::to_string(kMeetings));
    Ok("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) SELECT " +
       kSem.toStdString() + ", " + unit + ", 1 + MOD(N, 4), 1 + MOD(N, 3), 1 + MOD(N / 200, 5), CASE MOD(N / 1000, 2) "
       "WHEN 0 THEN '08:00' ELSE '09:45' END, CASE MOD(N / 1000, 2) WHEN 0 THEN '09:30' ELSE '11:15' END, 'BG', " +
       room + " FROM (" + n + ") X WHERE N < " + std::to_string(kMeetings));
    // On PostgreSQL the new rows are vacuumed as well as analyzed, as the
    // autovacuum would soon have done: left to it, it comes at some point of
    // the measured runs (an index-only read of the semester records fetching
    // every row from the table before, none after). Right after the inserts
    // a page may not be marked all-visible yet (their commits not yet
    // flushed, the cluster commits asynchronously): vacuumed again until
    // every page is.
    if (FPostgres) VacuumAll();
  }
  void VacuumAll() {
    static const char* const kTables[] = {"E_STUDENTS", "D_COURSES", "D_CRSMRK", "D_OFFER",
                                          "D_PLACES",   "D_UNITS",   "D_UTSDAY", "D_STDSEM"};
    std::string names;
    for (const char* t : kTables) names += std::string(names.empty() ? "'" : ",'") + t + "'";
    for (int attempt = 0;; ++attempt) {
      for (const char* t : kTables) Ok(std::string("VACUUM ANALYZE ") + t);
      const std::string left = FServer->Sql(
          "SELECT SUM(GREATEST(C.RELPAGES - C.RELALLVISIBLE, 0)) FROM PG_CLASS C WHERE UPPER(C.RELNAME) IN (" + names +
          ") AND C.RELKIND = 'r'");
      if (left.rfind("OK{#}0{#}", 0) == 0) return;
      if (attempt == 20) {
        std::fprintf(stderr, "warning: pages of the new rows left not all-visible: %s\n", left.c_str());
        return;
      }
      FServer->Sql("SELECT PG_SLEEP(0.2)");
    }
  }

  void Activate() {
    if (Active() == this || !FProblem.empty()) return;
    try {
      Active() = nullptr;
      FSession = LogInBenchLink(*FServer, FPostgres);
      if (!FSession) throw std::runtime_error("the demo user did not log in");
      TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
      TStudentGatewayFactory::SetUp("TStudentGateway");
      TDissertationGatewayFactory::SetUp("TDissertationGateway");
      TBaseStudentCourse::ResetSharedMarksConfig();
      TBaseStudentCourse::ResetCodeTexts();
      TCourseDetailParams::Clear();
      TOOL_LoadStudentFieldLists();
      FMessages = std::make_shared<TMessageRecorder>();
      FMessages->DefaultAnswer = true;
      SetMessages(FMessages);
      // The room grid's semester question.
      SetChooseSemesterHook([](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, bool, QString& AResult) { AResult = kSem; });
      FSuplementTable = QStringLiteral("E_STUDENTS S");
      FSuplementFields = ProtokolZalFields(true, QStringLiteral("S."), false, FSuplementTable);
      FRegisterTable = QStringLiteral("E_STUDENTS S LEFT JOIN D_STDSEM SEM ON (S.UNV = SEM.UNV AND S.DEGNO = "
                                      "SEM.DEGNO AND S.ALBUM = SEM.ALBUM AND SEM.SEM = '") + kSem + QStringLiteral("')");
      FRegisterFields = QStringLiteral(
          "S.ID|S.NAME, S.FORENAME, S.UNV, S.ALBUM, S.DEGNO, S.BIRTH_DATE, S.MEAN_DID, S.MEAN6, S.MEAN7, S.MEAN8, "
          "S.STATUS, S.FRM_CD, S.SEMNO, S.YEARNO, S.FAC, S.MJR, S.SPC, S.MEAN_STIP, SEM.MEAN1, SEM.MEAN2, SEM.MEAN3, "
          "SEM.MEAN4, SEM.MEAN5, SEM.SEMBEG_STATUS, SEM.SEM_STATUS, SEM.SEMEND_STATUS");
      Active() = this;
      // Both printouts once, their lines counted; the course sets and the
      // supplement's students loaded for the builders.
      const long lines = RunCase(cSuplement);
      if (lines != SuplementStudents() * kCourses)
        throw std::runtime_error("the supplement printed " + std::to_string(lines) + " course lines");
      if (RunCase(cRegister) != GStudents) throw std::runtime_error("the register printed no line a student");
      // The list's last student (a list one alone) prints his latest semester.
      if (RunCase(cListaZGrida) != ListStudents()) throw std::runtime_error("the list printed no line a student");
      if (ListStudents() > GStudents && LastLine("MAX_STUDENT_SEM_CD") != QStringLiteral("20232"))
        throw std::runtime_error("the list printed no latest semester");
      CaptureFloor();
      LoadForBuilders();
      if (GShow) ShowRequests();
    } catch (const std::exception& e) {
      Active() = nullptr;
      FProblem = e.what();
    }
  }

  void List(long long ACount) {
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), QStringLiteral("E_STUDENTS S"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), StudentsWhere(ACount));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), QStringLiteral("S.NAME"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_PREFIX"), QStringLiteral("S."));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_SEM"), kSem);
  }
  static TfrmMonitDid* Window(const QStringList& AParams, TMonitDidType AType) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = AParams;
    w->FMonitType = AType;
    return w;
  }
  static long Lines(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v && v->SL ? long(v->SL->Count()) : 0;
  }
  static QString LastLine(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v && v->SL && v->SL->Count() > 0 ? v->SL->Get(v->SL->Count() - 1).trimmed() : QString();
  }
  // --show: the requests each case sends through the window and bare.
  void ShowRequests() {
    for (TCase c : {cListaZGrida, cRoomGrid})
      for (const bool window : {true, false}) {
        FServer->Control("log-clear");
        window ? RunCase(c) : Bare(c);
        std::printf("%s/%s %s:\n", FPostgres ? "PostgreSQL" : "Firebird", kCaseNames[c], window ? "window" : "bare");
        for (const auto& e : FServer->RequestLog())
          std::printf("  %s [%s %s] %s\n", e.Code.c_str(), e.RowLimit.c_str(), e.Run.c_str(), e.Body.c_str());
      }
  }
  // The window's statements of the student list, read back from the log,
  // and a note when the server runs their replay otherwise (a page by its
  // cursor, a first page as a statement).
  void CaptureFloor() {
    FServer->Control("log-clear");
    RunCase(cListaZGrida);
    const auto log = FServer->RequestLog();
    if (!BareSelects(log, FPostgres, FFloorSelects) || FFloorSelects.empty())
      throw std::runtime_error("the student list's statements did not read back");
    std::string runs;
    for (const auto& e : log)
      if (e.Code == "02") runs += e.Run.empty() ? "-" : e.Run.substr(0, 1);
    FServer->Control("log-clear");
    Floor();
    std::string again;
    for (const auto& e : FServer->RequestLog())
      if (e.Code == "02") again += e.Run.empty() ? "-" : e.Run.substr(0, 1);
    if (again != runs)
      std::printf("note: %s, the server ran the list's statements as %s, the replayed ones as %s\n",
                  FPostgres ? "PostgreSQL" : "Firebird", runs.c_str(), again.c_str());
  }
  std::string Boxes() const { return FMessages->Boxes().join(u'\n').toStdString(); }

  // Each student's courses as the kind asks them; the courses read.
  long ReadCourses(TDbTable& AStudents, const QString& ASemWhere, bool ASuplement) {
    long n = 0;
    TCoursesParams p;
    if (!ASuplement) p.SetDefaults();
    p.SemStatus = true;
    p.SemWhere = ASemWhere;
    p.GetOnlyPositiveMark = ASuplement;
    AStudents.First();
    for (int r = 0; r < AStudents.Count(); ++r, AStudents.NextRow()) {
      p.Unv = AStudents.GetAsInteger(QStringLiteral("UNV"));
      p.Album = AStudents.GetAsInteger(QStringLiteral("ALBUM"));
      p.Degno = AStudents.GetAsInteger(QStringLiteral("DEGNO"));
      n += TFunctions::GetStudyCourses(p)->Count();
    }
    return n;
  }
  // The supplement's students with their courses and items as the
  // printout loads them, and the register's course sets.
  void LoadForBuilders() {
    auto students = SELECTToTable(QStringLiteral("ID00260008"), FSuplementTable, QStringLiteral("S.ID|") + FSuplementFields,
                                  StudentsWhere(SuplementStudents()), QStringLiteral("S.NAME,S.ID"));
    if (!students) throw std::runtime_error("the students were not read");
    students->First();
    TCoursesParams p;
    p.SemStatus = true;
    p.GetOnlyPositiveMark = true;
    for (int r = 0; r < students->Count(); ++r, students->NextRow()) {
      std::unique_ptr<TStudent> s = StudentFromRecord(*students);
      s->GetStudentCourses(p);
      s->GetGainedPoints();
      s->GetOtherSchools();
      s->GetPrizes();
      s->GetAcademicCircles();
      s->GetDissertations();
      s->GetPractices();
      s->GetTeachingStandards();
      s->GetStudentEvents();
      s->GetExtDidData();
      s->GetFrameData();
      s->GetGroupsets(-1);
      FLoaded.push_back(std::move(s));
    }
    auto reg = SELECTToTable(QStringLiteral("ID00260009"), FRegisterTable, FRegisterFields, StudentsWhere(GStudents),
                             QStringLiteral("S.NAME,S.ID"));
    if (!reg) throw std::runtime_error("the register's students were not read");
    TCoursesParams rp;
    rp.SetDefaults();
    rp.SemWhere = QStringLiteral("SEM = ") + kSem;
    reg->First();
    for (int r = 0; r < reg->Count(); ++r, reg->NextRow()) {
      rp.Unv = reg->GetAsInteger(QStringLiteral("UNV"));
      rp.Album = reg->GetAsInteger(QStringLiteral("ALBUM"));
      rp.Degno = reg->GetAsInteger(QStringLiteral("DEGNO"));
      FCourseSets.push_back(TFunctions::GetStudyCourses(rp));
    }
  }

  // The register's lists as the kind publishes them: the columns over
  // every student's courses, the marks, the column texts, the points.
  static long RegisterLists(TStudentRegister& AReg) {
    AReg.PreparePrintoutColumns({});
    AReg.SetStudentCoursesMarks();
    const std::vector<QStringList> marks = AReg.BuildStudentsMarksOutputForPrinting();
    long n = 0;
    for (const QString& t : {AReg.ColumnsOffersCodes(), AReg.ColumnsNames(), AReg.ColumnsTeachers(),
                             AReg.ColumnsFormsCodes(), AReg.ColumnsCreditPoints()})
      n += long(t.size() > 0);
    n += AReg.StudentsGainedCoursesPoints().size();
    for (const QStringList& m : marks) n += m.size();
    return n;
  }
  // The same by hand: a column per semester, offer and form in first-seen
  // order, each student's last mark in it or "-", the column texts and the
  // points of the passed courses.
  static long HandRegisterLists(std::vector<std::unique_ptr<TStudentCourses>>& ASets) {
    std::vector<const TBaseStudentCourse*> columns;
    QHash<QString, int> index;
    std::vector<std::vector<QString>> marks(ASets.size());
    for (size_t i = 0; i < ASets.size(); ++i)
      for (TBaseStudentCourse* c : ASets[i]->Courses()) {
        const QString key = c->SemesterOfferFormKey();
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
          it = index.insert(key, int(columns.size()));
          columns.push_back(c);
        }
      }
    long n = 0;
    for (size_t i = 0; i < ASets.size(); ++i) {
      marks[i].assign(columns.size() + 2, QStringLiteral("-"));
      double points = 0;
      for (TBaseStudentCourse* c : ASets[i]->Courses()) {
        marks[i][size_t(index.value(c->SemesterOfferFormKey()))] = c->LastMark();
        if (c->Passed()) points += c->CreditPoints;
      }
      n += FloatToStr(points).size() > 0;
    }
    std::vector<QStringList> out(columns.size() + 2);
    for (size_t col = 0; col < out.size(); ++col)
      for (size_t i = 0; i < ASets.size(); ++i) out[col] << marks[i][col];
    QStringList codes, names, teachers, forms, cps;
    for (const TBaseStudentCourse* c : columns) {
      codes << c->OfferCode;
      names << QString(c->Name.at(TLanguage::Polish)).replace(u',', u' ');
      teachers << c->TeacherNameWithDeegree();
      forms << QString::number(c->FormCode);
      cps << FloatToStr(c->CreditPoints);
    }
    for (const QStringList* l : {&codes, &names, &teachers, &forms, &cps})
      n += long(!l->join(QStringLiteral("\r\n")).isEmpty());
    n += long(ASets.size());
    for (const QStringList& m : out) n += m.size();
    return n;
  }

  // The supplement's lists by hand: every per-student value repeated once a
  // course, every course value once a course, straight from the loaded
  // students and courses.
  long HandSuplementLists() const {
    TVariableLists lists;
    static const char* const kRepeated[] = {
        "DEGREE_NUMBER", "PROMOTER", "DEFENCE_DATE", "END_DATE", "DEGREE_TITLE", "DEGREE_MARK", "END_STUDY_MARK",
        "DIPLOMA_MARK", "THESIS_EXAM_MARK", "EXAM_PRACT_MARK", "EXAM_THEO_MARK", "THESIS_SUBJECT",
        "THESIS_SUBJECT_ENG", "PRACT_ALL_INFO", "STUDENT_EVENTS", "FORMY_KURSOW", "FORMY_KURSOW_2", "TEACH_STD",
        "ENG_TEACH_STD", "GER_TEACH_STD", "FRA_TEACH_STD", "LAST_SEM", "ENR_ACCEPT_COND", "QUALIFIC", "STUD_ID",
        "ALBUM", "DEGNO", "YEARNO", "SEMNO", "NAME", "FORENAME", "FORENAME2", "EMAIL", "PESEL", "FINISH_DATE",
        "START_DATE", "START_DATE_STUDY", "BIRTH_DATE", "SS_PLACE", "SS_NAME", "STD_REM", "STD_SEMBEG_STATUS",
        "STD_SEM_STATUS", "STD_SEMEND_STATUS", "STATUS", "STUDY_DURATION_YEARS", "STYP", "SSYS", "PROFILE", "MJR",
        "UNV", "FAC", "SPC", "SPZ", "BRANCH", "SEX", "PA_ZIP", "PA_PLACE", "PA_STREET", "PA_COUNTRY", "TA_COUNTRY",
        "BIRTH_PLACE", "FATHER_FNAME", "MOTHER_FNAME", "FINNO", "MEAN_DID", "MEAN6", "BHP_TRAINING", "SELECTED_SEM",
        "PRACT_MJR_MARKS", "POINTS_DEBT", "PRACT_SPC_MARKS", "PRACT_MJR_LENGTH", "PRACT_SPC_LENGTH",
        "VQZ_POINTS_EXAM1", "VQZ_POINTS_EXAM2", "GROUPSETS"};
    static const char* const kSchools[] = {"PREV_SCHOOL", "NEXT_SCHOOL", "PREV_SCHOOL_LANG", "NEXT_SCHOOL_LANG",
                                           "PRIZE", "SCI_CIRCLE"};
    static const char* const kLangSuffix[] = {"", "_ENG", "_GER", "_FRA"};
    static const TLanguage kLangs[] = {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French};
    using TValue = QString (*)(const TBaseStudentCourse&);
    static const std::pair<const char*, TValue> kCourse[] = {
        {"ZAL", [](const TBaseStudentCourse& C) { return C.LastMark(); }},
        {"ZAL_PDATE", [](const TBaseStudentCourse& C) { return C.LastMarkDate(); }},
        {"EGZ", [](const TBaseStudentCourse& C) { return C.LastExamMark(); }},
        {"EGZ_PDATE", [](const TBaseStudentCourse& C) { return C.LastExamMarkDate(); }},
        {"PASSED", [](const TBaseStudentCourse& C) { return C.Passed() ? QStringLiteral("T") : QStringLiteral("N"); }},
        {"SEM", [](const TBaseStudentCourse& C) { return QString::number(C.Semester); }},
        {"ID", [](const TBaseStudentCourse& C) { return QString::number(C.ID); }},
        {"LAST_COURSE", [](const TBaseStudentCourse&) { return QStringLiteral("N"); }},
        {"OFR", [](const TBaseStudentCourse& C) { return C.OfferCode; }},
        {"UTS", [](const TBaseStudentCourse& C) { return C.UnitCode; }},
        {"FRM_CD", [](const TBaseStudentCourse& C) { return QString::number(C.FormCode); }},
        {"TEACHER", [](const TBaseStudentCourse& C) { return C.TeacherNameWithDeegree(); }},
        {"TEACHER_LONG", [](const TBaseStudentCourse& C) { return C.TeacherNameWithFullDeegree(); }},
        {"TEACHER_LONG_ENG", [](const TBaseStudentCourse& C) { return C.TeacherNameWithFullDeegreeAndEng(); }},
        {"CRS_SEMNO", [](const TBaseStudentCourse& C) { return QString::number(C.Semno); }},
        {"CRS_SEMNO_LO", [](const TBaseStudentCourse& C) { return QString::number(C.SemnoLo); }},
        {"CRS_SEMNO_HI", [](const TBaseStudentCourse& C) { return QString::number(C.SemnoHi); }},
        {"CRS_YEARNO", [](const TBaseStudentCourse& C) { return QString::number(C.YearNo()); }},
        {"REM", [](const TBaseStudentCourse& C) { return C.Remarks; }},
        {"CLOSING", [](const TBaseStudentCourse& C) { return QString::number(C.Closing); }},
        {"SEMBEG_STATUS", [](const TBaseStudentCourse& C) { return QString::number(C.SemBegStatus); }},
        {"SEM_STATUS", [](const TBaseStudentCourse& C) { return QString::number(C.SemStatus); }},
        {"SEMEND_STATUS", [](const TBaseStudentCourse& C) { return QString::number(C.SemEndStatus); }},
        {"OVERFRAME", [](const TBaseStudentCourse& C) { return C.Overframe ? QStringLiteral("T") : QStringLiteral("N"); }},
        {"MEAN_NO", [](const TBaseStudentCourse& C) { return C.GetSerializedMeanNo(); }}};
    for (const auto& sp : FLoaded) {
      const TStudent& s = *sp;
      const TStudentCourses* courses = s.Courses();
      if (!courses) continue;
      std::vector<const TBaseStudentCourse*> shown;
      for (TBaseStudentCourse* c : courses->Courses())
        if (!c->Deleted) shown.push_back(c);
      const int n = int(shown.size());
      const auto repeat = [&](const QString& AName, const QString& AValue) {
        QStringList& l = lists[AName];
        for (int i = 0; i < n; ++i) l << AValue;
      };
      const TStudentBasicData& b = s.BasicData;
      for (const char* name : kRepeated) repeat(QString::fromLatin1(name), QString::number(b.ID) + b.Name);
      for (int l = 0; l < 4; ++l) {
        const QString sfx = QString::fromLatin1(kLangSuffix[l]);
        for (const char* name : kSchools) repeat(QString::fromLatin1(name) + sfx, QString());
        QStringList& titles = lists[QStringLiteral("TITLE") + sfx];
        QStringList& cps = lists[QStringLiteral("CP") + sfx];
        QStringList& hours = lists[QStringLiteral("HR") + sfx];
        for (const TBaseStudentCourse* c : shown) {
          const auto name = c->Name.find(kLangs[l]);
          titles << (name == c->Name.end() ? QString() : name->second);
          cps << c->GetCreditPoints(kLangs[l]);
          hours << c->GetHours(kLangs[l]);
        }
      }
      for (const auto& [name, value] : kCourse) {
        QStringList& l = lists[QString::fromLatin1(name)];
        for (const TBaseStudentCourse* c : shown) l << value(*c);
      }
    }
    return long(lists.size());
  }

  bool FPostgres;
  std::string FProblem;
  TServerFixture* FServer = nullptr;
  std::shared_ptr<TLoggedInSession> FSession;
  std::shared_ptr<TMessageRecorder> FMessages;
  QString FSuplementTable, FSuplementFields, FRegisterTable, FRegisterFields;
  std::vector<std::unique_ptr<TStudent>> FLoaded;
  // The copies the next register builder run takes.
  std::vector<std::unique_ptr<TStudentCourses>> FCopies;
  std::vector<std::unique_ptr<TStudentCourses>> FCourseSets;
  std::vector<TBareSelect> FFloorSelects;
};

template <bool AWindow>
void BM_Case(benchmark::State& AState, bool APostgres, TCase ACase) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  try {
    world->Prepare(ACase);
    const long n = AWindow ? world->RunCase(ACase) : world->Bare(ACase);
    if (n <= 0) throw std::runtime_error(std::string(kCaseNames[ACase]) + " made nothing");
    for (auto _ : AState) {
      AState.PauseTiming();
      world->Prepare(ACase);
      AState.ResumeTiming();
      benchmark::DoNotOptimize(AWindow ? world->RunCase(ACase) : world->Bare(ACase));
    }
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
  }
}

void BM_Window(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<true>(AState, APostgres, ACase); }
void BM_Direct(benchmark::State& AState, bool APostgres, TCase ACase) { BM_Case<false>(AState, APostgres, ACase); }
void BM_Floor(benchmark::State& AState, bool APostgres) {
  TWorld* world = ReadyBenchWorld<TWorld>(AState, APostgres);
  if (!world) return;
  for (auto _ : AState) benchmark::DoNotOptimize(world->Floor());
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--list-students=", 16) == 0)
      GListStudents = std::clamp(std::atoll(argv[i] + 16), 1LL, 9999LL);
    else
      argv[kept++] = argv[i];
  argc = kept;
  ReadWindowBenchArgs(argc, argv, "--students=", 10LL, GStudents, GRuns, GShow);
  TestEnv::Prepare();
  return RunQtApplication(argc, argv, [&] {
    SetMessages(std::make_shared<TMessageRecorder>());
    const std::vector<TCase> cases = {cSuplement, cRegister, cSuplementBuilder, cRegisterBuilder, cListaZGrida,
                                      cRoomGrid};
    // Each case through the window and bare, the student list's floor
    // beside them (--benchmark_enable_random_interleaving=true with one
    // engine's cases filtered takes their runs by turns).
    for (bool pg : {false, true})
      for (TCase c : cases) {
        const auto add = [&](benchmark::internal::Benchmark* AB) {
          AB->Unit(benchmark::kMillisecond)->Repetitions(GRuns)->ReportAggregatesOnly(true)->UseRealTime();
        };
        add(benchmark::RegisterBenchmark(WindowBenchName("BM_Window", pg, kCaseNames[c]).c_str(), BM_Window, pg, c));
        add(benchmark::RegisterBenchmark(WindowBenchName("BM_Direct", pg, kCaseNames[c]).c_str(), BM_Direct, pg, c));
        if (c == cListaZGrida)
          add(benchmark::RegisterBenchmark(WindowBenchName("BM_Floor", pg, kCaseNames[c]).c_str(), BM_Floor, pg));
      }
    benchmark::Initialize(&argc, argv);
    int rc = 1;
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
      TMedianReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nThe didactics printouts over the same reads done bare, the builders over a hand-written loop (%lld "
                  "students, the list of %lld, %d rooms with %d meetings; goals <= 1.5 end to end, <= 2 the "
                  "builders):\n",
                  GStudents, ListStudents(), kRooms, kMeetings);
      PrintWindowRatios<TCase>(reporter, cases, kCaseNames);
      std::printf("The student list's own requests replayed bare over the plain read (its floor):\n");
      for (bool pg : {false, true})
        reporter.PrintRatio(pg ? "PG ListaZGrida floor" : "FB ListaZGrida floor",
                            WindowBenchName("BM_Floor", pg, kCaseNames[cListaZGrida]),
                            WindowBenchName("BM_Direct", pg, kCaseNames[cListaZGrida]));
      rc = 0;
    }
    SetMessages(nullptr);
    TBenchWorlds<TWorld>::EndAll();
    benchmark::Shutdown();
    return rc;
  });
}
