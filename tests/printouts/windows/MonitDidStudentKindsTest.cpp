// The per-student direct kinds of the didactics printout window on both
// databases: the latest practice, the practices of a period, the point
// debt, the register of ID cards and the programme shortfalls of "21".

#include <QDir>
#include <QScopeGuard>
#include <tuple>

#include "foundation/link/DbAP_Functions.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/MonitFrames.h"
#include "printouts/windows/Printouts.RegistryKinds.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_DutyReport.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "teachers/duty/Duty.Calculator.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class MonitDidStudentKindsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TBaseStudentCourse::ResetSharedMarksConfig();
    TBaseStudentCourse::ResetCodeTexts();
    InstallMonitDidWindow();
  }
  void TearDown() override {
    UninstallMonitDidWindow();
    SetChooseSemesterHook(nullptr);
    for (const char* g : {"VARGRP_EWD_STUDENTS", "VARGRP_DOCUREG", "DID_MISSING_CRS"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    for (const char* v : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    LoggedInTest::TearDown();
  }
  static void List(const QString& AWhere, const QString& AOrder = QStringLiteral("S.ID")) {
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), QStringLiteral("E_STUDENTS S"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), AWhere);
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), AOrder);
  }
  static QStringList Lines(const char* AName) { return StoreLines(AName); }
  // The kind of the TYPE run through the window as a template's tag runs it.
  static bool RunKind(const QStringList& AParams) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = AParams;
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  }
  // The page as a PNG into TARVO_GRAB_DIR when it is set.
  static void Grab(TControl* AControl, const QString& AName, bool APostgres) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (APostgres ? "-pg.png" : "-fb.png")));
  }
  QString Id(int AAlbum) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = %1").arg(AAlbum))
        .trimmed();
  }
};

// The latest practice of each listed student; a student without one keeps
// an empty row in every list, so the lists stay aligned with the students.
TEST_P(MonitDidStudentKindsTest, LatestPracticeKeepsTheListsAligned) {
  List(QStringLiteral("S.ID IN (1, 7)"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")}));
  EXPECT_EQ(Lines("P_DATE_FROM"), (QStringList{"", "2021-09-01"}));
  EXPECT_EQ(Lines("P_DATE_TO"), (QStringList{"", "2021-09-22"}));
  EXPECT_EQ(Lines("P_MARK"), (QStringList{"", "7"}));
  EXPECT_EQ(Lines("P_SEMNO"), (QStringList{"", "5"}));
  EXPECT_EQ(Lines("P_ZREALIZOWANO"), (QStringList{"", "84"}));
  for (const char* n : {"F_NAME1", "F_ADDRESS", "F_PHONES", "P_COMMENTS", "P_CARER"})
    EXPECT_EQ(Lines(n), (QStringList{"", ""})) << n;
  // An empty list: the information, no variables.
  Msgs->Clear();
  List(QStringLiteral("S.ID = -5"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
}

// The list's own table and condition hold for the practices read: a join of
// its own under the aliases P and F, and a derived table the practices are
// read for by the students' keys.
TEST_P(MonitDidStudentKindsTest, LatestPracticeOverTheListsOwnTable) {
  const QString condition = QStringLiteral("S.ID IN (1, 7) AND P.ID IS NOT NULL");
  for (const QString& table :
       {QStringLiteral("E_STUDENTS S LEFT JOIN C_FIRMS F ON (F.ID = -7) LEFT JOIN E_PRACTICES P ON (P.STUD_ID = S.ID "
                       "AND P.KIND = 2)"),
        QStringLiteral("(SELECT * FROM E_STUDENTS) S LEFT JOIN C_FIRMS F ON (F.ID = -7) LEFT JOIN E_PRACTICES P ON "
                       "(P.STUD_ID = S.ID AND P.KIND = 2)")}) {
    List(condition);
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), table);
    ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")})) << table.toStdString();
    EXPECT_EQ(Lines("P_DATE_FROM"), QStringList{"2021-09-01"}) << table.toStdString();
    EXPECT_EQ(Lines("P_MARK"), QStringList{"7"}) << table.toStdString();
  }
}

// A list whose own join repeats a student (one row for each of its three
// summer practices) prints a line for each of its rows, each with the latest
// practice, in the list's order; a student the join finds nothing for keeps
// its empty line. The students first and a derived table read alike.
TEST_P(MonitDidStudentKindsTest, LatestPracticeKeepsTheListsRowsAndOrder) {
  for (const QString& students : {QStringLiteral("E_STUDENTS S"), QStringLiteral("(SELECT * FROM E_STUDENTS) S")}) {
    List(QStringLiteral("S.ID IN (1, 7)"), QStringLiteral("S.ID DESC"));
    VariableCUBE().AddVariableString(
        QStringLiteral("PRN_STUDENTS_TABLE"),
        students + QStringLiteral(" LEFT JOIN E_PRACTICES P ON (P.STUD_ID = S.ID AND P.KIND = 1)"));
    ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")})) << students.toStdString();
    EXPECT_EQ(Lines("P_MARK"), (QStringList{"7", "7", "7", ""})) << students.toStdString();
    EXPECT_EQ(Lines("P_DATE_FROM"), (QStringList{"2021-09-01", "2021-09-01", "2021-09-01", ""}))
        << students.toStdString();
    EXPECT_EQ(Lines("P_ZREALIZOWANO"), (QStringList{"84", "84", "84", ""})) << students.toStdString();
  }
}

// Of a student's practices the latest start is printed, a dated one over one
// without a start, of two that start alike the first added; without any
// start the first added. The students first and a derived table alike.
TEST_P(MonitDidStudentKindsTest, LatestPracticeIsTheLatestStartFirstAdded) {
  const QString first = Id(100000), second = Id(100001);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_PRACTICES WHERE KIND = 9"); });
  for (const auto& [student, start, mark] :
       {std::tuple{first, "NULL", "n"}, {first, "'2022-03-01'", "a"}, {first, "'2023-05-01'", "b"},
        {first, "'2023-05-01'", "c"}, {first, "'2021-01-01'", "d"}, {second, "NULL", "e"}, {second, "NULL", "f"}})
    DirectOk(QStringLiteral("INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, MARK) VALUES (%1, 9, %2, '%3')")
                 .arg(student, QString::fromLatin1(start), QString::fromLatin1(mark)));
  for (const QString& students : {QStringLiteral("E_STUDENTS S"), QStringLiteral("(SELECT * FROM E_STUDENTS) S")}) {
    List(QStringLiteral("S.ID IN (%1, %2)").arg(first, second));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), students);
    ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OSTATNIA_PRAKTYKA")})) << students.toStdString();
    const bool firstFirst = first.toInt() < second.toInt();
    EXPECT_EQ(Lines("P_MARK"), firstFirst ? (QStringList{"b", "e"}) : (QStringList{"e", "b"})) << students.toStdString();
    EXPECT_EQ(Lines("P_DATE_FROM"), firstFirst ? (QStringList{"2023-05-01", ""}) : (QStringList{"", "2023-05-01"}))
        << students.toStdString();
  }
}

// The practices that begin in the period asked (both bounds on the start):
// the firm's columns; no practice in the period stores nothing.
TEST_P(MonitDidStudentKindsTest, PracticesInAPeriod) {
  QString from, to;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      EXPECT_EQ(m->Caption(), QStringLiteral("Parametry wydruku"));
      const QString values[] = {from, to};
      for (int i = 0; i < 2; ++i)
        if (auto* f = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue%1").arg(i + 1)))) {
          f->SetInitValue(values[i]);
        }
    }
    AForm.SetModalResult(mrOk);
  });
  List(QStringLiteral("S.ID = 7"), QStringLiteral("S.NAME"));
  from = QStringLiteral("2000-01-01");
  to = QStringLiteral("2021-01-31");
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=PRAKTYKI_W_OKRESIE")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("DATE_FROM"), (QStringList{"2019-07-01", "2020-07-01"}));
  EXPECT_EQ(Lines("NAME1"), (QStringList{"", "Zakład Energetyczny"}));
  EXPECT_EQ(Lines("PSEMNO"), (QStringList{"1", "4"}));
  EXPECT_EQ(Lines("SEMNO").size(), 2);
  from = QStringLiteral("2021-01-01");
  to = QStringLiteral("2099-12-31");
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=PRAKTYKI_W_OKRESIE")}));
  EXPECT_EQ(Lines("DATE_FROM"), (QStringList{"2021-02-01", "2021-09-01"}));
  from = QStringLiteral("2030-01-01");
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=PRAKTYKI_W_OKRESIE")}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
}

// The point debt: the hours of the failed courses, four decimals after a
// point; passed courses do not count, a student without failed ones has 0.
TEST_P(MonitDidStudentKindsTest, PointDebtSumsTheFailedHours) {
  DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, HR, CP, SEMNO, "
           "CLOSING, FAILED) VALUES ('DLG0001', 20242, " + QString(Postgres() ? "false" : "'N'") +
           ", 'ETY01', 1, 1, '100006', 1, 1, 3, 15, 1, 2, 1, " + (Postgres() ? "true" : "'T'") + ")");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM D_COURSES WHERE UTS_CD = 'DLG0001'"); });
  List(QStringLiteral("S.ID IN (1, 7)"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DLUG_PUNKTOWY")}));
  EXPECT_EQ(Lines("ALBUM"), (QStringList{"100000", "100006"}));
  EXPECT_EQ(Lines("DLUG"), (QStringList{"0.0000", "45.0000"}));
  EXPECT_EQ(Lines("SSYS").size(), 2);
  // An empty list is a printout too.
  List(QStringLiteral("S.ID = -5"));
  EXPECT_TRUE(RunKind({QStringLiteral("TYPE=DLUG_PUNKTOWY")}));
  EXPECT_TRUE(Lines("DLUG").isEmpty() || Lines("DLUG") == QStringList{""});
}

// The card register: one row per card in the statuses asked, one with empty
// card columns for a student without; a status list that is not a list of
// numbers or quoted codes stops before any read.
TEST_P(MonitDidStudentKindsTest, DocumentRegisterOfCardStatuses) {
  List(QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (100000, 100001)"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=REJESTR_DOK"), QStringLiteral("ELS_STATUS=1")}));
  EXPECT_EQ(Lines("ALBUM"), (QStringList{"100000", "100001"}));
  EXPECT_EQ(Lines("STATUS"), (QStringList{"1", "---"}));
  EXPECT_EQ(Lines("STATUS_ADDITIONAL_DATA"), (QStringList{"Wydana", "---"}));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=REJESTR_DOK"), QStringLiteral("ELS_STATUS=1, 2")}));
  EXPECT_EQ(Lines("STATUS"), (QStringList{"1", "2"}));
  for (const char* bad : {"1) OR (1=1", "", "1;2", "'a''b'"}) {
    Msgs->Clear();
    EXPECT_FALSE(RunKind({QStringLiteral("TYPE=REJESTR_DOK"), QStringLiteral("ELS_STATUS=") + QString::fromUtf8(bad)}))
        << bad;
    ASSERT_EQ(Msgs->Boxes().size(), 1) << bad;
    EXPECT_TRUE(Msgs->Boxes()[0].startsWith("error: (PrepareRejestrDokumentow)")) << bad;
  }
}

// The shortfalls of "21": each part's items a row of its type, in the
// reply's order; a student without a study plan ("B027") skipped; a failed
// reply stops the kind; a cancelled semester choice prints on with nothing.
TEST_P(MonitDidStudentKindsTest, ProgrammeShortfallsOfTheServer) {
  QString chosen = QStringLiteral("20251");
  SetChooseSemesterHook([&](const QString& ACaption, const QString&, const QString&, const QString&, const QString&,
                            const QString&, bool AMulti, QString& AResult) {
    EXPECT_EQ(ACaption, QStringLiteral("Wybierz semestr, dla którego chcesz wydrukować listę braków programowych:"));
    EXPECT_FALSE(AMulti);
    AResult = chosen;
  });
  DirectOk("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, SEMNO, SEM) VALUES ('299023', 1, 1, 2, 20251)");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM D_STDSEM WHERE ALBUM = '299023' AND SEM = 20251"); });
  QString reply;
  SQLGenerateMissing(QStringLiteral("20251"), "1", "299023", "1", reply);
  ASSERT_TRUE(reply.contains("B027")) << reply.toStdString();
  SQLGenerateMissing(QStringLiteral("20251"), "1", "100471", "1", reply);
  ASSERT_TRUE(reply.startsWith("OK{#}")) << reply.toStdString();
  QStringList types, names;
  const QStringList f = reply.split(QStringLiteral("{#}"));
  for (int t = 0; t < 3; ++t)
    for (QString item : QString(f.value(t + 1)).replace("{$}", "\n").replace("||", "\n").split(u'\n'))
      if (!item.trimmed().isEmpty()) {
        types << QString::number(t);
        names << item.trimmed();
      }
  ASSERT_FALSE(names.isEmpty());
  List(QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (299023, 100471)"), QStringLiteral("S.ALBUM"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=LISTA_BRAKOW")}));
  const TVariable* sem = VariableCUBE().FindVariable(QStringLiteral("MISS_SEM"));
  ASSERT_NE(sem, nullptr);
  EXPECT_EQ(sem->sValue(), QStringLiteral("20251"));
  EXPECT_EQ(Lines("MISS_TYPE"), types);
  EXPECT_EQ(Lines("MISS_NAME"), names);
  const QString who = Lines("MISS_STUDENT").value(0);
  EXPECT_TRUE(who.endsWith(" (100471)")) << who.toStdString();
  EXPECT_EQ(Lines("MISS_STUD_ID"), QStringList(names.size(), Id(100471)));
  // Only the skipped student: nothing to print.
  Msgs->Clear();
  List(QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM = 299023"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=LISTA_BRAKOW")}));
  // (The server link shows the refusal it got.)
  EXPECT_EQ(Msgs->Boxes().value(Msgs->Boxes().size() - 1), QStringLiteral("info: Brak danych do wydruku."));
  // A semester without the student's header: the server's refusal ends it.
  Msgs->Clear();
  chosen = QStringLiteral("20971");
  List(QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM = 100471"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=LISTA_BRAKOW")}));
  EXPECT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes().value(0).contains("B030")) << Msgs->Boxes().join(u'\n').toStdString();
  // Cancelled: true, nothing stored.
  VariableCUBE().RemoveVariablesInGroup(QStringLiteral("DID_MISSING_CRS"));
  chosen.clear();
  EXPECT_TRUE(RunKind({QStringLiteral("TYPE=LISTA_BRAKOW")}));
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("MISS_SEM")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidStudentKindsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

namespace {

class MonitDidRegistryKindsTest : public MonitDidStudentKindsTest {
protected:
  void TearDown() override {
    for (const char* g : {"VARGRP_EWD_EVENTS", "VARGRP_EWD_ACTIONS", "VARGRP_EWD_SEM_HEADERS"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    MonitDidStudentKindsTest::TearDown();
  }
  // The page of the kind answered with the kind's code and the heading.
  bool RunPage(const QStringList& AParams, const QString& AKind, const QString& AHeader, QString* AShownHeader) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
      if (!w) return;
      Grab(w, QStringLiteral("monitdid-ewd-events"), Postgres());
      auto* kind = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("ocbEwdEventKind")));
      auto* header = dynamic_cast<TLigEdit*>(w->FindComponent(QStringLiteral("eEwdEventsHeader")));
      ASSERT_TRUE(kind && header);
      if (AShownHeader) *AShownHeader = header->Text();
      kind->SelectItemByKey(AKind);
      if (!AHeader.isNull()) header->SetText(AHeader);
      w->aOKExecute();
    });
    return RunKind(AParams);
  }
  static QString Single(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v ? v->sValue() : QStringLiteral("<none>");
  }
};

// A registry event of the kind chosen on the page, with the heading the
// tag's caption gives or "Lista studentów".
TEST_P(MonitDidRegistryKindsTest, RegistryEventsOfTheChosenKind) {
  DirectOk("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, SUBKIND, DATE1, DESCR1) VALUES (1, 4, 30, '2025-03-01', 'opis')");
  DirectOk("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, SUBKIND, DATE1, DESCR1) VALUES (1, 4, 31, '2025-03-02', 'inny')");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_STUDENT_INFO WHERE STUD_ID = 1 AND KIND = 4"); });
  List(QStringLiteral("S.ID = 1"));
  QString shown;
  ASSERT_TRUE(RunPage({QStringLiteral("TYPE=EWD_EVENTS")}, QStringLiteral("30"), QString(), &shown))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(shown, QStringLiteral("Lista studentów"));
  EXPECT_EQ(Lines("SUBKIND"), QStringList{"30"});
  EXPECT_EQ(Lines("DATE1"), QStringList{"2025-03-01"});
  EXPECT_EQ(Lines("DESCR1"), QStringList{"opis"});
  EXPECT_EQ(Lines("DESCR2"), QStringList{"---"});
  EXPECT_EQ(Lines("ALBUM"), QStringList{"100000"});
  EXPECT_EQ(Single("EWD_EVENTS_CAPTION"), QStringLiteral("Lista studentów"));
  ASSERT_TRUE(RunPage({QStringLiteral("TYPE=EWD_EVENTS"), QStringLiteral("caption=Zmiany")}, QStringLiteral("31"),
                      QString(), &shown));
  EXPECT_EQ(shown, QStringLiteral("Zmiany"));
  EXPECT_EQ(Lines("DESCR1"), QStringList{"inny"});
  // No event of the kind: the information, the window closed.
  Msgs->Clear();
  EXPECT_FALSE(RunPage({QStringLiteral("TYPE=EWD_EVENTS")}, QStringLiteral("32"), QString(), nullptr));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
}

// A registry operation: its columns, its dates and the study's apart, the
// kind's name and the heading typed on the page.
TEST_P(MonitDidRegistryKindsTest, RegistryOperationsOfTheChosenKind) {
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, END_DATE, REASON_TXT) VALUES (1, 4, "
           "'2025-05-05', '2025-05-20', 'rezygnacja')");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_STUDY_COURSE WHERE STUDENT_ID = 1 AND REASON_TXT = 'rezygnacja'"); });
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = '2025-06-30' WHERE ID = 1");
  const auto finish = qScopeGuard([&] { DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = NULL WHERE ID = 1"); });
  List(QStringLiteral("S.ID = 1"));
  ASSERT_TRUE(RunPage({QStringLiteral("TYPE=EWD_ACTIONS")}, QStringLiteral("4"), QStringLiteral("Skreślenia"), nullptr));
  EXPECT_EQ(Lines("REASON_TXT"), QStringList{"rezygnacja"});
  EXPECT_EQ(Lines("EWD_START_DATE"), QStringList{"2025-05-05"});
  EXPECT_EQ(Lines("EWD_END_DATE"), QStringList{"2025-05-20"});
  EXPECT_EQ(Lines("END_DATE"), QStringList{"2025-06-30"});
  EXPECT_EQ(Lines("START_DATE").size(), 1);
  EXPECT_EQ(Single("EWD_EVENTS_CAPTION"), QStringLiteral("Skreślenia"));
  EXPECT_EQ(Single("EWD_ACTION_NAME"), DirectValue("SELECT NME FROM E_ACTIONS_DEF WHERE CD = 4").trimmed());
}

// The short study history: one row per semester record, also outside the
// list's semester term wherever it stands; a removed student's rows carry
// the removal.
TEST_P(MonitDidRegistryKindsTest, ShortStudyHistoryOfEverySemesterRecord) {
  EXPECT_EQ(WithoutSemesterTerm("S.ID = 7 AND SEM.SEM='20241'"), QStringLiteral("S.ID = 7 AND 1=1"));
  EXPECT_EQ(WithoutSemesterTerm("(SEM.SEM='20241') AND S.ID = 7"), QStringLiteral("(1=1) AND S.ID = 7"));
  EXPECT_EQ(WithoutSemesterTerm("S.ID = 7"), QStringLiteral("S.ID = 7"));
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) VALUES (7, 4, '2025-07-01', "
           "'niezaliczenie')");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_STUDY_COURSE WHERE STUDENT_ID = 7 AND REASON_TXT = 'niezaliczenie'"); });
  const QString status = DirectValue("SELECT STATUS FROM E_STUDENTS WHERE ID = 7").trimmed();
  DirectOk("UPDATE E_STUDENTS SET STATUS = 5 WHERE ID = 7");
  const auto restore = qScopeGuard([&] { DirectOk("UPDATE E_STUDENTS SET STATUS = " + status + " WHERE ID = 7"); });
  List(QStringLiteral("S.ID = 7 AND SEM.SEM='20241'"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=SKR_PRZEBIEG_STUD")})) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList sems = Lines("SEM");
  EXPECT_GE(sems.size(), 2);
  EXPECT_TRUE(sems.contains("20241") && sems.contains("20242")) << sems.join(u',').toStdString();
  EXPECT_EQ(Lines("REMOVAL_REASON"), QStringList(sems.size(), "niezaliczenie"));
  EXPECT_EQ(Lines("REMOVAL_DATE"), QStringList(sems.size(), "2025-07-01"));
  EXPECT_EQ(Lines("ALBUM"), QStringList(sems.size(), "100006"));
  Msgs->Clear();
  List(QStringLiteral("S.ID = -5"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=SKR_PRZEBIEG_STUD")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Nie znaleziono żadnych danych do wydruku!"});
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidRegistryKindsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

namespace {

using MonitDidStudyCourseTest = MonitDidRegistryKindsTest;

// The course of studies: each student once, with the latest of its diploma
// procedures and its operations 2, 3 and 4; of two removals the later, of
// two on one date the first read; every one of the 18 lists a row per student.
TEST_P(MonitDidStudyCourseTest, EachStudentWithItsLatestEntry) {
  TDissertationGatewayFactory::SetUp("TDissertationGateway");
  const auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_STUDY_COURSE WHERE REASON_TXT LIKE 'tok %'"); });
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) VALUES (1, 4, '2099-01-01', 'tok po egzaminie')");
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) VALUES (7, 4, '2025-01-01', 'tok pierwsze')");
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) VALUES (7, 4, '2025-02-01', 'tok późniejsze')");
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE, REASON_TXT) VALUES (7, 4, '2025-02-01', 'tok równe')");
  List(QStringLiteral("S.ID IN (1, 7)"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=TOK_STUDIOW")})) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList albums = Lines("ALBUM");
  ASSERT_EQ(albums.size(), 2) << albums.join(u',').toStdString();
  for (const char* n : {"NAME", "FORENAME", "OPERACJA", "DATA_OPERACJI", "ZLOZENIE_PRACY", "POWOD_DIC", "POWOD",
                        "NR_DYPLOMU", "UWAGI_DIC", "UWAGI", "OCENA_PRACY", "TYTUL_PRACY", "UZYSK_TYTUL",
                        "OCENA_EGZ_DYPL", "PROMOTOR", "OCENA_KONC_STUDIOW", "OCENA_NA_DYPL"})
    EXPECT_EQ(Lines(n).size(), 2) << n;
  const int first = albums.indexOf("100000"), seventh = albums.indexOf("100006");
  ASSERT_TRUE(first >= 0 && seventh >= 0);
  const QString removal = DirectValue("SELECT NME FROM E_ACTIONS_DEF WHERE CD = 4").trimmed();
  EXPECT_EQ(Lines("OPERACJA")[first], removal);
  EXPECT_EQ(Lines("POWOD")[first], QStringLiteral("tok po egzaminie"));
  EXPECT_EQ(Lines("DATA_OPERACJI")[first], DateToStr(DBStrToDateDef("2099-01-01", TDateTime(0))));
  EXPECT_EQ(Lines("POWOD")[seventh], QStringLiteral("tok późniejsze"));
  EXPECT_EQ(Lines("NR_DYPLOMU")[seventh], QStringLiteral(" "));
  // Without the removal the diploma procedure of student 1 is its entry.
  DirectOk("DELETE FROM E_STUDY_COURSE WHERE REASON_TXT = 'tok po egzaminie'");
  List(QStringLiteral("S.ID = 1"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=TOK_STUDIOW")}));
  ASSERT_EQ(Lines("OPERACJA").size(), 1);
  EXPECT_NE(Lines("OPERACJA")[0], removal);
  EXPECT_EQ(Lines("POWOD_DIC"), QStringList{"-1"});
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidStudyCourseTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

namespace {

using MonitDidStudentTemplatesTest = MonitDidRegistryKindsTest;

// The demo templates of the course of studies and the short study history
// printed through the report window.
TEST_P(MonitDidStudentTemplatesTest, TheDemoTemplatesPrint) {
  TDissertationGatewayFactory::SetUp("TDissertationGateway");
  InstallReportsWindow();
  const auto restore = qScopeGuard([] { SetReportsWindowFactory(nullptr); });
  const auto print = [&](const char* ACode) {
    const QString content =
        DirectValue(QStringLiteral("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = '%1'").arg(QString::fromLatin1(ACode)));
    const QStringList lines = PrintedTemplate(content, QString::fromLatin1(ACode));
    return lines.join(u'\n');
  };
  const QString course = print("DID_TOK");
  EXPECT_TRUE(course.contains("100911 Ewidencyjna | ")) << course.toStdString();
  EXPECT_TRUE(course.contains("Rezygnacja ze studiów")) << course.toStdString();
  EXPECT_FALSE(course.contains("Niezłożenie")) << course.toStdString();
  const QString history = print("DID_SPS");
  EXPECT_TRUE(history.contains("| 20241 1 | 2025-01-10")) << history.toStdString();
  EXPECT_TRUE(history.contains("| 20242 2 | 2025-01-10")) << history.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidStudentTemplatesTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

namespace {

using MonitDidTeacherKindsTest = MonitDidRegistryKindsTest;

// The commissions of the listed frames in the semesters chosen, all of them
// in one IN list; a cancelled choice or no commission cancels the printout.
TEST_P(MonitDidTeacherKindsTest, CommissionsOfTheChosenSemesters) {
  QString answer;
  SetChooseSemesterHook([&](const QString& ACaption, const QString&, const QString&, const QString&, const QString&,
                            const QString&, bool AMulti, QString& AResult) {
    EXPECT_EQ(ACaption, QStringLiteral("Wybierz semestr(y), dla którego przygotować wydruk"));
    EXPECT_TRUE(AMulti);
    AResult = answer;
  });
  VariableCUBE().AddVariableString(QStringLiteral("PRN_FRAME_WHERE"), QStringLiteral("CM.MJRSET_ID = 'FIZ-STAC'"));
  const auto forget = qScopeGuard([] {
    VariableCUBE().RemoveVariable(QStringLiteral("PRN_FRAME_WHERE"));
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_FRAME"));
  });
  const int all = DirectValue("SELECT COUNT(*) FROM D_COMMISIONS CM LEFT JOIN D_OFRFRM OFM ON CM.OFRFRM_ID = OFM.ID "
                              "LEFT JOIN D_FRAMES F ON OFM.OFR_CD = F.OFR_CD WHERE CM.MJRSET_ID = 'FIZ-STAC' AND "
                              "CM.SEMCD IN (20262, 20261)")
                      .trimmed()
                      .toInt();
  ASSERT_GT(all, 0);
  answer = QStringLiteral("2{#}20262,20261");
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=ZLECENIA")}));
  EXPECT_EQ(Lines("SEMCD").size(), all);
  EXPECT_EQ(Lines("ID").size(), all);
  EXPECT_TRUE(Lines("REM").contains("Laboratorium"));
  EXPECT_EQ(Lines("OFR_CD").size(), all);
  Msgs->Clear();
  answer = QStringLiteral("1{#}20971");
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=ZLECENIA")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak danych do druku."});
  answer.clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=ZLECENIA")}));
}

// The teachers' plan page: the semesters without the zero entry, OK while
// one is chosen; OK stores nothing.
TEST_P(MonitDidTeacherKindsTest, TeachersPlanPageChoosesASemester) {
  bool enabled = false;
  int items = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) return;
    auto* sem = dynamic_cast<TLigComboBox*>(w->FindComponent(QStringLiteral("ocbNPSem")));
    ASSERT_NE(sem, nullptr);
    items = sem->Items().Count();
    Grab(w, QStringLiteral("monitdid-teachers-plan"), Postgres());
    sem->SetItemIndex(0);
    enabled = w->aOKUpdate();
    w->aOKExecute();
  });
  const int before = VariableCUBE().VariableCount();
  EXPECT_TRUE(RunKind({QStringLiteral("TYPE=NAUCZYCIELE_PLAN"), QStringLiteral("CAPTION=Plan")}));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(items, DirectValue("SELECT COUNT(*) FROM DIC_SEM WHERE CD <> 0").trimmed().toInt());
  EXPECT_EQ(VariableCUBE().VariableCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidTeacherKindsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

namespace {

using MonitDidDutyPageTest = MonitDidRegistryKindsTest;

// The duty page: no semester or three give the warning and the window stays
// open; teachers without a planned class give "Brak zajęć do wydruku" and the
// old group stays; otherwise the report's lists in VARGRP_DIDTEACHERS.
TEST_P(MonitDidDutyPageTest, DutyReportOfUpToTwoSemesters) {
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  TTeacherGatewayFactory::SetUp("TTeacherGateway");
  TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
  // The teachers library's report, as its start installs it.
  InstallDutyReportHook();
  const auto removeHook = qScopeGuard([] { RemoveDutyReportHook(); });
  const QString teacher = QStringLiteral("T001");
  // A semester of the dictionary without a class of the teacher.
  const QString idle = DirectValue("SELECT MIN(CD) FROM DIC_SEM WHERE CD > 0 AND CD NOT IN (SELECT SEM FROM D_UTSTCH "
                                   "WHERE TCH_CD = 'T001')")
                           .trimmed();
  ASSERT_FALSE(idle.isEmpty());
  VariableCUBE().AddVariableString(QStringLiteral("KEPT"), QStringLiteral("x"), QStringLiteral("VARGRP_DIDTEACHERS"));
  const auto forget = qScopeGuard([] {
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_DIDTEACHERS"));
    VariableCUBE().RemoveVariable(QStringLiteral("CODE"));
  });
  QStringList chosen;
  bool stayed = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) return;
    auto* sems = dynamic_cast<TLigFilter*>(w->FindComponent(QStringLiteral("fSemesters")));
    ASSERT_NE(sems, nullptr);
    ASSERT_NE(w->FindComponent(QStringLiteral("pDutyReport")), nullptr);
    Grab(w, QStringLiteral("monitdid-duty-report"), Postgres());
    TStringList keys;
    for (const QString& k : chosen) keys.Add(k);
    sems->SelectItemsByKeys(keys);
    w->aOKExecute();
    stayed = w->ModalResult() != mrOk;
    if (stayed) w->SetModalResult(mrCancel);
  });
  VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), teacher);
  for (const QStringList& bad : {QStringList{}, QStringList{"20261", "20262", "20251"}}) {
    Msgs->Clear();
    chosen = bad;
    EXPECT_FALSE(RunKind({QStringLiteral("TYPE=PENSUM"), QStringLiteral("CAPTION=Pensum")}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Proszę wybrać maksymalnie dwa semestry"});
  }
  Msgs->Clear();
  chosen = {idle};
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=PENSUM")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Brak zajęć do wydruku"});
  EXPECT_NE(VariableCUBE().FindVariable(QStringLiteral("KEPT")), nullptr);
  chosen = {"20262", "20261"};
  EXPECT_TRUE(RunKind({QStringLiteral("TYPE=PENSUM")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("KEPT")), nullptr);
  bool any = false;
  for (const QString& key : TDutyReport::Keys())
    if (const TVariable* v = VariableCUBE().FindVariable(key); v && v->SL && v->SL->Count() > 0) any = true;
  EXPECT_TRUE(any);
}

// The print publishes the report as the calculator gives it: the hook gets
// the lines of CODE as they stand, the chosen semesters and the three check
// boxes; each of the report's 27 lists becomes a list variable of
// VARGRP_DIDTEACHERS with all its lines, and nothing else joins the group.
TEST_P(MonitDidDutyPageTest, ThePrintPublishesTheReportsListsWhole) {
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  TTeacherGatewayFactory::SetUp("TTeacherGateway");
  TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
  InstallDutyReportHook();
  const auto removeHook = qScopeGuard([] { RemoveDutyReportHook(); });
  struct TCall {
    QList<int> Semesters;
    QStringList Codes;
    bool Absences = false, Substitutions = false, Recount = false;
  };
  std::vector<TCall> calls;
  std::optional<TDutyReportLists> returned;
  const TDutyReportHook calculator = DutyReportHook;
  DutyReportHook = [&](const QList<int>& ASemesters, const QStringList& ACodes, bool AAbsences, bool ASubstitutions,
                       bool ARecount) {
    calls.push_back({ASemesters, ACodes, AAbsences, ASubstitutions, ARecount});
    returned = calculator(ASemesters, ACodes, AAbsences, ASubstitutions, ARecount);
    return returned;
  };
  const auto forget = qScopeGuard([] {
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_DIDTEACHERS"));
    VariableCUBE().RemoveVariable(QStringLiteral("CODE"));
  });
  struct TCase {
    bool Absences, Substitutions, Recount;
  } cases[] = {{true, true, true}, {false, true, false}, {false, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Absences << c.Substitutions << c.Recount);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
      if (!w) return;
      auto* sems = dynamic_cast<TLigFilter*>(w->FindComponent(QStringLiteral("fSemesters")));
      ASSERT_NE(sems, nullptr);
      TStringList keys;
      keys.Add(QStringLiteral("20251"));
      sems->SelectItemsByKeys(keys);
      for (const auto& [name, on] : {std::pair{"cbShowAbsences", c.Absences}, std::pair{"cbShowSubstitutions", c.Substitutions},
                                     std::pair{"cbCalculateDuty", c.Recount}}) {
        auto* box = dynamic_cast<TLigCheckBox*>(w->FindComponent(QString::fromLatin1(name)));
        ASSERT_NE(box, nullptr) << name;
        box->SetChecked(on);
      }
      w->aOKExecute();
    });
    calls.clear();
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_DIDTEACHERS"));
    TStringList codes;
    codes.Add(QStringLiteral("T001"));
    codes.Add(QStringLiteral("T003"));
    VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), codes, QString(), false);
    const int before = VariableCUBE().VariableCount();
    ASSERT_TRUE(RunKind({QStringLiteral("TYPE=PENSUM")})) << Msgs->Boxes().join(u'\n').toStdString();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Semesters, QList<int>{20251});
    EXPECT_EQ(calls[0].Codes, (QStringList{"T001", "T003"}));
    EXPECT_EQ(calls[0].Absences, c.Absences);
    EXPECT_EQ(calls[0].Substitutions, c.Substitutions);
    EXPECT_EQ(calls[0].Recount, c.Recount);
    ASSERT_TRUE(returned.has_value());
    ASSERT_EQ(int(returned->size()), 27);
    EXPECT_EQ(VariableCUBE().VariableCount(), before + 27);
    const int rows = int(returned->front().second.size());
    EXPECT_GT(rows, 0);
    for (const auto& [key, lines] : *returned) {
      SCOPED_TRACE(key.toStdString());
      EXPECT_TRUE(TDutyReport::Keys().contains(key));
      EXPECT_EQ(int(lines.size()), rows) << "the lists run parallel";
      const TVariable* v = VariableCUBE().FindVariable(key);
      ASSERT_TRUE(v && v->SL);
      EXPECT_EQ(v->GroupName(), QStringLiteral("VARGRP_DIDTEACHERS"));
      QStringList stored;
      for (int i = 0; i < v->SL->Count(); ++i) stored << (*v->SL)[i];
      EXPECT_EQ(stored, lines);
    }
    // T001's absence of 20251 is a row of the report only when asked for.
    const QStringList reasons = returned->at(size_t(TDutyReport::Keys().indexOf("DUTY_DIFF_REASON"))).second;
    EXPECT_EQ(reasons.contains(QStringLiteral("1")), c.Absences) << reasons.join(u',').toStdString();
    const QStringList teachers = returned->at(size_t(TDutyReport::Keys().indexOf("DUTY_TEACHER_CODE"))).second;
    EXPECT_TRUE(teachers.contains(QStringLiteral("T001"))) << teachers.join(u',').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidDutyPageTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
