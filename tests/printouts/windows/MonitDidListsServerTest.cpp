// The list kinds of the didactics printout window on both databases: the
// student list with its study duration and latest semester, the means of
// one semester, of two chosen semesters and of every semester record, and
// the weekly hour grid of rooms, each over rows written for the test.

#include <QDir>

#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Runs the list kinds over three seeded students, with the semester question answered by a hook
// instead of a user. The results land in the global VariableCUBE() store, where Lines and Text
// read them back.
class MonitDidListsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    // These libraries are shared instances that outlive a single test, so what they hold is
    // renewed before the window reads them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    InstallMonitDidWindow();
    Asked.clear();
    // Stands in for the semester dialog: it notes which question was asked, by its caption or else
    // its label, and returns Answer at once. The lambda captures this, so TearDown has to unset it
    // before the fixture goes away.
    SetChooseSemesterHook([this](const QString& ACaption, const QString& ALabel, const QString&, const QString&,
                                 const QString&, const QString&, bool, QString& AResult) {
      Asked << (ACaption.isEmpty() ? ALabel : ACaption);
      AResult = Answer;
    });
    Seed();
  }
  void TearDown() override {
    SetChooseSemesterHook(nullptr);
    UninstallMonitDidWindow();
    // The store is global, so variables left here would be visible to the next test, and a list
    // could then pass on old rows.
    for (const char* g : {"VARGRP_LISTA_Z_GRIDA", "VARGRP_LISTA_SREDNICH", "VARGRP_SIATKA_GODZ"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    for (const char* v : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER", "PRN_STUDENTS_PREFIX",
                          "PRN_STUDENTS_SEM", "WHERE", "MEAN_SEM1", "MEAN_SEM2"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    LoggedInTest::TearDown();
  }
  // Three students of the surname "Listowy": Adam of a 7-semester study
  // with two semester records, Bogdan of a study no definition names with
  // one, Celina with none.
  void Seed() {
    // TearDown leaves the rows in the database, so rows of an earlier run are removed first, the
    // semester records before the students they belong to.
    DirectOk("DELETE FROM D_STDSEM WHERE ALBUM IN (91001, 91002, 91003)");
    DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM IN (91001, 91002, 91003)");
    // The last two values are SEMNO and UNV_REGLAB. Bogdan's study is 99, the one without a
    // definition.
    const char* students[] = {
        "(1, 91001, 1, 'Listowy', 'Adam', 1, 1, 0, 0, 1, 1, 1, 1, 3, 12)",
        "(1, 91002, 1, 'Listowy', 'Bogdan', 1, 99, 0, 0, 1, 1, 1, 1, 2, NULL)",
        "(1, 91003, 1, 'Listowy', 'Celina', 1, 1, 0, 0, 1, 1, 1, 1, 1, NULL)"};
    for (const char* s : students)
      DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, "
                              "STYP, SSYS, PROFILE, SEMNO, UNV_REGLAB) VALUES ") +
               QString::fromLatin1(s));
    // Adam's earlier record has semester number 2 while his student row says 3; the tests use this
    // to tell which of the two a year number is taken from.
    const char* sems[] = {"(91001, 1, 1, 1, 1, 2, 20261, 4.5, 3.25)", "(91001, 1, 1, 1, 1, 3, 20262, 4.75, 3.5)",
                          "(91002, 1, 1, 1, 99, 2, 20261, 3.0, 2.0)"};
    for (const char* s : sems)
      DirectOk(QStringLiteral("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, FAC, MJR, SEMNO, SEM, MEAN1, MEAN2) VALUES ") +
               QString::fromLatin1(s));
  }
  // Describes the list the window is opened from, as query parts in the store. The prefix "S." has
  // to match the alias in ATable, and "0" as semester means that none is chosen.
  static void List(const QString& ASem, const QString& ATable = QStringLiteral("E_STUDENTS S")) {
    TVariableCUBE& s = VariableCUBE();
    s.AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), ATable);
    s.AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), QStringLiteral("S.NAME='Listowy'"));
    s.AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), QStringLiteral("S.FORENAME"));
    s.AddVariableString(QStringLiteral("PRN_STUDENTS_PREFIX"), QStringLiteral("S."));
    s.AddVariableString(QStringLiteral("PRN_STUDENTS_SEM"), ASem);
  }
  // A missing variable gives no lines, just as an empty list does; use Text to tell whether a
  // variable exists.
  static QStringList Lines(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    QStringList out;
    if (v && v->SL)
      for (int i = 0; i < v->SL->Count(); ++i) out << (*v->SL)[i];
    return out;
  }
  static QString Text(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v ? v->sValue() : QStringLiteral("<none>");
  }
  // The window has no owner, so the caller has to free it.
  static TfrmMonitDid* Window(const char* AType) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = QStringList{QStringLiteral("TYPE=") + QString::fromLatin1(AType)};
    return w;
  }
  // Runs a direct kind through the window as the report window does.
  bool RunKind(const char* AType) {
    TfrmMonitDid* w = Window(AType);
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  }
  void Grab(TControl* AControl, const QString& AName) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    // Pictures are written only when TARVO_GRAB_DIR is set; the suffix keeps the two databases
    // from overwriting each other's files.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (Postgres() ? "-pg.png" : "-fb.png")));
  }
  QStringList Asked;
  // An empty answer acts as a cancelled question.
  QString Answer;
};

TEST_P(MonitDidListsServerTest, TheStudentListGivesTheStudyDurationAndTheLatestSemester) {
  List(QStringLiteral("0"));
  // The log is emptied so that the count of D_STDSEM requests below covers this run alone.
  ClearLog();
  ASSERT_TRUE(RunKind("LISTA_Z_GRIDA")) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Adam", "Bogdan", "Celina"}));
  // 7 semesters are 3.5 years, printed with the system's decimal separator.
  const QString half = QStringLiteral("3") + FormatSettings().DecimalSeparator + QStringLiteral("5");
  struct TCase {
    const char* Column;
    QStringList Values;
  } cases[] = {
      // 7 semesters, "BŁĄD" without a definition.
      {"STUDY_DURATION_SEMS", {"7", "BŁĄD", "7"}},
      {"STUDY_DURATION_YEARS", {half, "BŁĄD", half}},
      // The latest semester record; none keeps "0".
      {"MAX_STUDENT_SEM_CD", {"20262", "20261", "0"}},
      // From the semester number.
      {"YEARNO", {"2", "1", "1"}},
      // An empty register label prints "0", other empty values empty.
      {"UNV_REGLAB", {"12", "0", "0"}},
      {"FAC_REGLAB", {"0", "0", "0"}},
      {"PESEL", {"", "", ""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Lines(c.Column), c.Values) << c.Column;
  // The latest semesters come in one request, not one a student.
  int reads = 0;
  for (const auto& l : Log())
    if (l.Body.contains(QLatin1String("D_STDSEM"), Qt::CaseInsensitive)) ++reads;
  EXPECT_EQ(reads, 1);
  // No student: the information, no group.
  VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), QStringLiteral("S.NAME='Nikt'"));
  // Clears earlier messages, so the comparison below sees just those of the empty list.
  Msgs->Clear();
  EXPECT_FALSE(RunKind("LISTA_Z_GRIDA"));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
}

TEST_P(MonitDidListsServerTest, TheMeansOfOneSemesterAskForItOnlyWithoutTheListsSemester) {
  // The list's own semester: nothing asked, every listed student printed.
  List(QStringLiteral("20262"));
  ASSERT_TRUE(RunKind("LISTA_SREDNICH")) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Asked, QStringList());
  EXPECT_EQ(Text("SEM"), QStringLiteral("20262"));
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Adam", "Bogdan", "Celina"}));
  // Bogdan and Celina have no record of 20262; they stay in the list with an empty mean.
  EXPECT_EQ(Lines("MEAN1"), (QStringList{"4.75", "", ""}));
  // Without it: the question, and only the students of the chosen one.
  List(QStringLiteral("0"));
  Answer = QStringLiteral("20261");
  ASSERT_TRUE(RunKind("LISTA_SREDNICH")) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Asked, QStringList{"Wybierz semestr, dla którego chcesz wydrukować średnie:"});
  EXPECT_EQ(Text("SEM"), QStringLiteral("20261"));
  // Celina has no semester record at all, so she drops out here.
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Adam", "Bogdan"}));
  // Both numbers come from the semester records: Adam's student row would give 3.
  EXPECT_EQ(Lines("SEMNO"), (QStringList{"2", "2"}));
  // The year number follows the semester record's semester number.
  EXPECT_EQ(Lines("YEARNO"), (QStringList{"1", "1"}));
  EXPECT_EQ(Lines("MEAN2"), (QStringList{"3.25", "2"}));
  // Cancelled: nothing.
  Answer.clear();
  // Removes what the previous run stored. Otherwise SEM would still read 20261 and the check below
  // could not show that a cancelled run adds nothing.
  VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_LISTA_SREDNICH"));
  EXPECT_FALSE(RunKind("LISTA_SREDNICH"));
  EXPECT_EQ(Text("SEM"), QStringLiteral("<none>"));
}

TEST_P(MonitDidListsServerTest, TheMeansOfTwoSemestersComeFromTwoReads) {
  List(QStringLiteral("0"));
  struct TCase {
    const char *Sem1, *Mean1, *Sem2, *Mean2;
    // Expected MEAN_SEM1 and MEAN_SEM2 for Adam, Bogdan and Celina. A student without a record
    // gets an empty text in the first column but "---" in the second.
    QStringList First, Second;
  } cases[] = {
      {"20261", "MEAN1", "20262", "MEAN2", {"4.5", "3", ""}, {"3.5", "---", "---"}},
      // One semester twice prints the same mean twice (the second read
      // unaltered, its empty values as "---").
      {"20261", "MEAN2", "20261", "MEAN2", {"3.25", "2", ""}, {"3.25", "2", "---"}},
  };
  for (const TCase& c : cases) {
    TfrmMonitDid* w = Window("MULTI_SEM_SR");
    // The window is not shown here, so the test sets the type and builds the page itself before it
    // looks for the combo boxes.
    w->FMonitType = mdtMultiSemMean;
    PrepareMultiSemMeanPage(*w);
    auto* page = w->FindComponent(QStringLiteral("pMultiSemMean"));
    ASSERT_NE(page, nullptr);
    const auto set = [w](const char* AName, const char* AKey) {
      auto* combo = dynamic_cast<TLigComboBox*>(w->FindComponent(QString::fromLatin1(AName)));
      // Inside a lambda this assertion leaves only the lambda; the test goes on with the next box.
      ASSERT_NE(combo, nullptr) << AName;
      combo->SelectItemByKey(QString::fromLatin1(AKey));
      // The key is trimmed because it may carry padding around the value.
      EXPECT_EQ(combo->SelectedKey().trimmed(), QString::fromLatin1(AKey)) << AName;
    };
    set("ocbSem1", c.Sem1);
    set("ocbMean1", c.Mean1);
    set("ocbSem2", c.Sem2);
    set("ocbMean2", c.Mean2);
    Grab(w, QStringLiteral("multi-sem-mean"));
    // Expected rather than asserted, so that a failure still reaches the Free below.
    EXPECT_TRUE(PrepareMultiSemMean(*w)) << Msgs->Boxes().join(u'\n').toStdString();
    w->Free();
    // The window is already gone; the results are read from the store.
    EXPECT_EQ(Text("SEM1"), QString::fromLatin1(c.Sem1));
    EXPECT_EQ(Text("SEM2"), QString::fromLatin1(c.Sem2));
    EXPECT_EQ(Lines("FORENAME"), (QStringList{"Adam", "Bogdan", "Celina"}));
    EXPECT_EQ(Lines("MEAN_SEM1"), c.First) << c.Mean1;
    EXPECT_EQ(Lines("MEAN_SEM2"), c.Second) << c.Mean2;
  }
  // A list filtered by semester is refused.
  List(QStringLiteral("20261"), QStringLiteral("E_STUDENTS S JOIN D_STDSEM SEM on (S.ALBUM=SEM.ALBUM)"));
  TfrmMonitDid* w = Window("MULTI_SEM_SR");
  PrepareMultiSemMeanPage(*w);
  Msgs->Clear();
  EXPECT_FALSE(PrepareMultiSemMean(*w));
  w->Free();
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Wydruk ten należy wykonywać bez ustawionego filtra \"Semestr\""});
}

TEST_P(MonitDidListsServerTest, TheMeansOfEverySemesterGiveARowASemesterRecord) {
  List(QStringLiteral("20261"));
  // Refused because the list carries a semester, although the same records would be found without
  // it.
  EXPECT_FALSE(RunKind("SREDNIE_Z_SEM"));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Ten wydruk może być wydrukowany tylko jeśli nie wybrano semestru "
                                       "akademickiego na głownym filtrze!"});
  List(QStringLiteral("0"));
  ASSERT_TRUE(RunKind("SREDNIE_Z_SEM")) << Msgs->Boxes().join(u'\n').toStdString();
  // One row for each semester record, so Adam appears twice and Celina not at all.
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Adam", "Adam", "Bogdan"}));
  EXPECT_EQ(Lines("SEM"), (QStringList{"20261", "20262", "20261"}));
  EXPECT_EQ(Lines("MEAN1"), (QStringList{"4.5", "4.75", "3"}));
  // Here the year follows the student's own semester number: Adam's 3 gives 2 in both rows,
  // although his first record has number 2, which would give 1.
  EXPECT_EQ(Lines("YEARNO"), (QStringList{"2", "2", "1"}));
}

// ------------------------------------------------------------ room grid

TEST(RoomGridAxis, UnitsAndPositions) {
  // One unit is five minutes, so 90 minutes are 18 units; negative spans keep their sign.
  struct TCase {
    int Minutes, Units;
  } units[] = {{90, 18}, {45, 9}, {30, 6}, {120, 24}, {0, 0}, {-30, -6}};
  for (const TCase& c : units) EXPECT_EQ(RoomGridUnits(c.Minutes), c.Units) << c.Minutes;
  // 2.5 units round to the even neighbour.
  EXPECT_EQ(RoomGridUnits(13), 3);  // 2.59
  // The axis puts 7:30 (450 minutes) at 16 and adds a unit per five minutes: 480 is 30 minutes
  // later, so 16 + 6 = 22, and 570 gives 16 + 24 = 40.
  EXPECT_EQ(RoomGridPosition(450), 16);
  EXPECT_EQ(RoomGridPosition(480), 22);
  EXPECT_EQ(RoomGridPosition(570), 40);
  // 7:00 lies before the 7:30 mark. By the same scale it would be 10, but it gets -200, far off
  // the axis.
  EXPECT_EQ(RoomGridPosition(420), -200);
}

TEST_P(MonitDidListsServerTest, TheRoomGridPlacesEveryMeetingOnTheAxis) {
  // The test's own semester and room group are cleared first, meetings before units and places, so
  // that a repeated run starts from the same rows.
  DirectOk("DELETE FROM D_UTSDAY WHERE SEM = 20391");
  DirectOk("DELETE FROM D_UNITS WHERE SEM = 20391");
  DirectOk("DELETE FROM D_PLACES WHERE OBJ_CD = 'TG'");
  DirectOk("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('TG', 'R1', 'Sala R1', 1, 0, 0, 1, 30)");
  DirectOk("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('TG', 'R0', 'Sala pusta', 1, 0, 0, 1, 30)");
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR) VALUES ('TGU001', 20391, 'INF01', 1, 1, 1, 0, 30)");
  // The values are PARITY, DOW, TMFROM, TMTO and REM. The last two meetings must be left out: day
  // 8, and day 0 with period 5. The first one writes its hour as "8:00" to check that the missing
  // zero does no harm to the position.
  const char* meetings[] = {"1, 1, '8:00', '9:30', 'Uwaga{$}pierwsza'", "2, 2, '08:00', '09:30', NULL",
                            "3, 3, '08:00', '09:30', NULL", "1, 4, '07:00', '08:30', NULL",
                            "1, 8, '10:00', '11:00', NULL", "5, 0, '10:00', '11:00', NULL"};
  for (const char* m : meetings)
    DirectOk(QStringLiteral("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, REM, OBJ_CD, PLC_CD) "
                            "VALUES (20391, 'TGU001', 1, ") +
             QString::fromLatin1(m) + QStringLiteral(", 'TG', 'R1')"));
  VariableCUBE().AddVariableString(QStringLiteral("WHERE"), QStringLiteral("P.OBJ_CD='TG'"));
  Answer = QStringLiteral("20391");
  ClearLog();
  ASSERT_TRUE(RunKind("SIATKA_GODZ_PLC")) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Asked, QStringList{"Wybierz semestr"});
  EXPECT_EQ(Text("SEM"), QStringLiteral("20391"));
  // Days 1 to 7 and periods 1 to 3 only; the room without meetings last.
  EXPECT_EQ(Lines("CODE"), (QStringList{"R1", "R1", "R1", "R1", "R0"}));
  // The order agrees with sorting the start times as text: "07:00", then the two "08:00", then
  // "8:00".
  EXPECT_EQ(Lines("DOW"), (QStringList{"4", "2", "3", "1", "---"}));
  // Period 1 fills the whole span, 8:00 to 9:30 being 22 to 40. Period 2 takes the second half, 31
  // to 40, and period 3 the first, 22 to 31, each 9 long. The 7:00 meeting starts at -200 and ends
  // 18 units later at -182.
  struct TCase {
    const char* Column;
    QStringList Values;
  } cases[] = {
      {"TM_START_MIN", {"-200", "31", "22", "22", "---"}},
      {"TM_END_MIN", {"-182", "40", "31", "40", "---"}},
      {"TM_LENGTH", {"18", "9", "9", "18", "---"}},
      {"OFR_CD", {"INF01", "INF01", "INF01", "INF01", "---"}},
      {"HR", {"30.0", "30.0", "30.0", "30.0", "---"}},
      {"FORM_UTS_CD", {"TGU-001", "TGU-001", "TGU-001", "TGU-001", "---"}},
      {"NAME", {"Sala R1", "Sala R1", "Sala R1", "Sala R1", "Sala pusta"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Lines(c.Column), c.Values) << c.Column;
  // A room without meetings gets a made-up ID, here "x" and its row index 4.
  EXPECT_EQ(Lines("ID").value(4), QStringLiteral("x4"));
  EXPECT_FALSE(Lines("UTSDAY_REM").value(0).contains(QLatin1String("{$}")));
  // Every line of each list is one row.
  EXPECT_EQ(Lines("UTSDAY").size(), 5);
  // An empty WHERE lists every room.
  VariableCUBE().AddVariableString(QStringLiteral("WHERE"), QString());
  ASSERT_TRUE(RunKind("SIATKA_GODZ_PLC"));
  const int rooms = DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_PLACES")).toInt();
  QStringList keys;
  const QStringList objs = Lines("OBJ_CD"), codes = Lines("CODE");
  // A room repeats once per meeting, so distinct pairs of OBJ_CD and CODE are counted before
  // comparing with the table.
  for (int i = 0; i < objs.size(); ++i)
    if (!keys.contains(objs[i] + u'/' + codes[i])) keys << objs[i] + u'/' + codes[i];
  EXPECT_EQ(keys.size(), rooms);
  // No meeting in the semester; no semester.
  Answer = QStringLiteral("20381");
  Msgs->Clear();
  // A semester without meetings is refused with a warning instead of printing a grid of empty
  // rooms.
  EXPECT_FALSE(RunKind("SIATKA_GODZ_PLC"));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak zdefiniowanych terminów zajęć dla wybranych sal."});
  Answer.clear();
  EXPECT_FALSE(RunKind("SIATKA_GODZ_PLC"));
}

// The boolean parameter runs each of these tests once per database.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidListsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
