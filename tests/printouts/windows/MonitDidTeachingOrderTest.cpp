// The teaching-hours order of the didactics printout window: its texts,
// then the kind through the window on both databases (the options dialog,
// the commission, the destination programmes, the duty stored or
// recounted, the places, the class codes left in CODE).

#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>

#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.TeachingOrder.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_DutyReport.h"
#include "tests/printouts/windows/MonitDidRun.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"

// Declared here as in the window's and the calculator's headers, which
// bring the dictionaries' filter choice beside the dialog's.
void InstallMonitDidWindow();
void UninstallMonitDidWindow();
void InstallDutyReportHook();
void RemoveDutyReportHook();

namespace {

// The options dialog answered with 20251 and no recount.
void AnswerOptionsWith20251(TCustomForm& F) {
  auto* d = dynamic_cast<TfrmDialogMultiType*>(&F);
  if (!d) return;
  auto* sems = dynamic_cast<TLigFilter*>(d->pMain->FindComponent(QStringLiteral("SEMESTER")));
  auto* calc = dynamic_cast<TLigCheckBox*>(d->pMain->FindComponent(QStringLiteral("CALC_PENSUM")));
  ASSERT_TRUE(sems && calc);
  TStringList keys;
  keys.Add(QStringLiteral("20251"));
  sems->SelectItemsByKeys(keys);
  calc->SetChecked(false);
  F.SetModalResult(mrOk);
}

TEST(TeachingOrderTexts, SemestersModesAndKeys) {
  const struct {
    int Low, High;
    const char* Text;
  } semesters[] = {{3, 3, "3"}, {0, 4, "-4"}, {0, 0, ""}, {2, 6, "2-6"}, {5, 0, "5-"}};
  for (const auto& c : semesters) EXPECT_EQ(ProgrammeSemesters(c.Low, c.High), QString::fromLatin1(c.Text));
  const struct {
    int System;
    const char* Type;
    const char* Mode;
  } modes[] = {{2, "USM", "STN USM"}, {1, "I st.", "STSi st."}, {1, "USM", "STS USM"},
               {3, "Jedn.", "Wiecz. jedn."}, {4, "II st.", "ii st."}};
  for (const auto& c : modes)
    EXPECT_EQ(StudyModeText(c.System, QString::fromUtf8(c.Type)), QString::fromUtf8(c.Mode)) << c.Type;
  EXPECT_EQ(PaddedTeacherCode(QStringLiteral("T0005")), QStringLiteral("T0005   "));
  EXPECT_EQ(PaddedTeacherCode(QStringLiteral("T000000010")), QStringLiteral("T0000000"));
}

class MonitDidTeachingOrderTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    SetUpTeacherGateways();
    InstallMonitDidWindow();
  }
  void TearDown() override {
    UninstallMonitDidWindow();
    RemoveDutyReportHook();
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_ZLEC_GODZ"));
    VariableCUBE().RemoveVariable(QStringLiteral("CODE"));
    LoggedInTest::TearDown();
  }
  static QStringList Lines(const char* AName) { return StoreLines(AName); }
};

// T001's classes of two semesters: the class of a major set of two
// programmes has its commission and both programme texts; the stored
// duty, then the recount; the class codes stay in CODE.
TEST_P(MonitDidTeachingOrderTest, TheClassesOfATeacherInTwoSemesters) {
  const QString offer = DirectValue("SELECT OFR_CD FROM D_UNITS WHERE CODE = 'INF101' AND SEM = 20251").trimmed();
  const QString form = DirectValue("SELECT FRM_CD FROM D_UNITS WHERE CODE = 'INF101' AND SEM = 20251").trimmed();
  const QString set = DirectValue("SELECT MJRSET_DEST FROM D_UNITS WHERE CODE = 'INF101' AND SEM = 20251");
  ASSERT_FALSE(offer.isEmpty());
  DirectOk("UPDATE D_UNITS SET MJRSET_DEST = 'TZLSET' WHERE CODE = 'INF101' AND SEM = 20251");
  DirectOk("INSERT INTO DIC_STYP (CD, IDX, NME, SHT) VALUES (97, 97, 'Studia USM', 'USM')");
  DirectOk("INSERT INTO D_MJRSETDEF (MJRSET_CD, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO_LO, SEMNO_HI) "
           "VALUES ('TZLSET', 1, 1, 1, 0, 0, 1, 1, 1, 3, 3)");
  DirectOk("INSERT INTO D_MJRSETDEF (MJRSET_CD, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO_LO, SEMNO_HI) "
           "VALUES ('TZLSET', 1, 1, 1, 0, 0, 1, 97, 2, 0, 4)");
  // The class's offer form (for its commission) and a meeting in a known
  // room.
  const bool ownForm = DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = '%1' AND CODE = %2")
                                       .arg(offer, form))
                           .trimmed() == "0";
  if (ownForm) DirectOk(QStringLiteral("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('%1', %2, 1)").arg(offer, form));
  const QString room = DirectValue("SELECT PLC_CD FROM D_UTSDAY WHERE UTS_CD = 'INF101' AND SEM = 20251").trimmed();
  DirectOk("UPDATE D_UTSDAY SET OBJ_CD = 'A1', PLC_CD = '101' WHERE UTS_CD = 'INF101' AND SEM = 20251");
  DirectOk(QStringLiteral("INSERT INTO D_COMMISIONS (MJRSET_ID, SEMCD, OFRFRM_ID, HR, GR, STUD) SELECT 'TZLSET', "
                          "20251, ID, 45, 3, 70 FROM D_OFRFRM WHERE OFR_CD = '%1' AND CODE = %2")
               .arg(offer, form));
  const auto cleanup = qScopeGuard([&] {
    Direct("DELETE FROM D_COMMISIONS WHERE MJRSET_ID = 'TZLSET'");
    if (ownForm) Direct(QStringLiteral("DELETE FROM D_OFRFRM WHERE OFR_CD = '%1' AND CODE = %2").arg(offer, form));
    Direct(QStringLiteral("UPDATE D_UTSDAY SET PLC_CD = '%1' WHERE UTS_CD = 'INF101' AND SEM = 20251").arg(room));
    Direct("DELETE FROM D_MJRSETDEF WHERE MJRSET_CD = 'TZLSET'");
    Direct("DELETE FROM DIC_STYP WHERE CD = 97");
    Direct(QStringLiteral("UPDATE D_UNITS SET MJRSET_DEST = %1 WHERE CODE = 'INF101' AND SEM = 20251")
               .arg(set.trimmed().isEmpty() ? QStringLiteral("NULL") : u'\'' + set + u'\''));
  });
  RefreshDictionaries();
  bool recount = false;
  QStringList semesters = {"20262", "20251"};
  QString heading;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* d = dynamic_cast<TfrmDialogMultiType*>(&F);
    if (!d) return;
    heading = d->headerCaption->Caption();
    GrabPage(d, QStringLiteral("monitdid-teaching-order-options"), Postgres());
    auto* sems = dynamic_cast<TLigFilter*>(d->pMain->FindComponent(QStringLiteral("SEMESTER")));
    auto* calc = dynamic_cast<TLigCheckBox*>(d->pMain->FindComponent(QStringLiteral("CALC_PENSUM")));
    ASSERT_TRUE(sems && calc);
    EXPECT_TRUE(calc->Checked());
    TStringList keys;
    for (const QString& k : semesters) keys.Add(k);
    sems->SelectItemsByKeys(keys);
    calc->SetChecked(recount);
    F.SetModalResult(semesters.isEmpty() ? mrCancel : mrOk);
  });
  // The teacher list puts its teachers into CODE before each run.
  const auto run = [](const QStringList& ATag) {
    VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), QStringLiteral("T001"));
    return RunMonitDidKind(ATag);
  };
  const QStringList tag = {QStringLiteral("TYPE=ZLECENIE_GODZ"), QStringLiteral("PRZEZ_ZAJEC_FORMAT=MJR SSYS sem. SEMNO"),
                           QStringLiteral("SSYS_STYP_FORMAT=JXQ_MODE")};
  ASSERT_TRUE(run(tag)) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(heading, QStringLiteral("Wybierz opcję dla zlecenia godzin"));
  const QStringList codes = Lines("CODE");
  const QStringList sems = Lines("SEM");
  ASSERT_EQ(codes.size(), sems.size());
  ASSERT_GE(codes.size(), 3);
  // The semesters in their order, the classes of each.
  EXPECT_EQ(sems.first(), QStringLiteral("20251"));
  EXPECT_EQ(sems.last(), QStringLiteral("20262"));
  const int inf = int(codes.indexOf(QStringLiteral("INF101")));
  ASSERT_GE(inf, 0) << codes.join(u',').toStdString();
  EXPECT_EQ(Lines("STUDEN").value(inf), QStringLiteral("70"));
  EXPECT_EQ(Lines("GR").value(inf), QStringLiteral("3"));
  EXPECT_EQ(Lines("SSYS").value(inf), QStringLiteral("1{@}2"));
  EXPECT_EQ(Lines("STYP").value(inf), QStringLiteral("1{@}97"));
  EXPECT_EQ(Lines("SSYS_STYP").value(inf), QStringLiteral("STSi st.{@}STN USM"));
  EXPECT_TRUE(Lines("MJRSET_DEST_LONG").value(inf).endsWith(QStringLiteral("sem. -4")))
      << Lines("MJRSET_DEST_LONG").value(inf).toStdString();
  EXPECT_TRUE(Lines("MJRSET_DEST_LONG").value(inf).contains(QStringLiteral(" sem. 3{@}")));
  // A class without a commission or a major set.
  const int other = int(codes.indexOf(QStringLiteral("INF102")));
  ASSERT_GE(other, 0);
  EXPECT_EQ(Lines("STUDEN").value(other), QStringLiteral("---"));
  EXPECT_EQ(Lines("TCH_CD").value(other), QStringLiteral("T001"));
  EXPECT_EQ(Lines("HR").value(inf), DirectValue("SELECT HR FROM D_UTSTCH WHERE TCH_CD = 'T001' AND UTS_CD = 'INF101'").trimmed());
  const QString stored = DirectValue("SELECT DUTY FROM E_TEACHERS WHERE CODE = 'T001'").trimmed();
  EXPECT_EQ(Lines("DUTY").value(inf), stored.isEmpty() ? QStringLiteral("---") : stored);
  EXPECT_FALSE(VariableCUBE().FindVariable(QStringLiteral("SEMS"))->sValue().isEmpty());
  // The recount through the teachers library's calculator.
  InstallDutyReportHook();
  recount = true;
  ASSERT_TRUE(run(tag));
  ASSERT_TRUE(DutySingleHook);
  const QString computed = QString::number(double(DutySingleHook(20251, QStringLiteral("T001"))));
  EXPECT_EQ(Lines("DUTY").value(Lines("CODE").indexOf(QStringLiteral("INF101"))), computed);
  // The places: a class whose meetings lie in no known place keeps no text.
  ASSERT_TRUE(run(tag + QStringList{QStringLiteral("PLACE_INFO=") + True()}));
  const int placed = int(Lines("CODE").indexOf(QStringLiteral("INF102")));
  EXPECT_EQ(Lines("UTSDAY").value(placed), QStringLiteral("---"));
  EXPECT_NE(Lines("UTSDAY").value(int(Lines("CODE").indexOf(QStringLiteral("INF101")))), QStringLiteral("---"));
  // Cancelled; a semester without the teacher's classes.
  semesters.clear();
  EXPECT_FALSE(run(tag));
  Msgs->Clear();
  semesters = {DirectValue("SELECT MIN(CD) FROM DIC_SEM WHERE CD > 0 AND CD NOT IN (SELECT SEM FROM D_UTSTCH WHERE "
                           "TCH_CD = 'T001')")
                   .trimmed()};
  EXPECT_FALSE(run(tag));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nie ma żadnych zajęć do wydrukowania."});
}

// The demo template names T001 in a text variable, runs the kind and
// prints his classes: the report window's print to a file gives a PDF with
// their lines.
TEST_P(MonitDidTeachingOrderTest, TheDemoTemplatePrintsTheClassesToAPdf) {
  InstallReportsWindow();
  const auto restore = qScopeGuard([] { SetReportsWindowFactory(nullptr); });
  UiTest::ModalResponder responder([](TCustomForm& F) { AnswerOptionsWith20251(F); });
  const QString content = DirectValue("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = 'DID_ZLG'");
  ASSERT_FALSE(content.trimmed().isEmpty());
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("zlecenie.pdf"));
  auto* w = Make<TfrmReports>(nullptr);
  const auto free = qScopeGuard([&] {
    w->Free();
    VariableCUBE().RemoveVariable(QStringLiteral("TEMPL_ID"));
  });
  w->BeginReports(true);
  VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), QStringLiteral("0"));
  w->PrepareReport(content.split(u'\n'), QStringLiteral("DID_ZLG"));
  ASSERT_FALSE(w->PrintingCanceled) << Msgs->Boxes().join(u'\n').toStdString();
  w->FinishReports(true);
  {
    UiTest::SaveDialogResponder save([&](const TSaveDialog&) { return pdf; });
    w->btnPrintToFileClick();
    EXPECT_EQ(save.Calls(), 1);
  }
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Zlecenie godzin: "))) << printed.toStdString();
  const QString hours = DirectValue("SELECT HR FROM D_UTSTCH WHERE TCH_CD = 'T001' AND UTS_CD = 'INF101' AND SEM = 20251")
                            .trimmed();
  // One line a class: the teacher, the semester, the class and its hours.
  bool found = false;
  for (const QString& line : printed.split(u'\n'))
    found = found || (line.contains(QStringLiteral("T001 Kowalski")) && line.contains(QStringLiteral("| 20251 | INF101 ")) &&
                      line.contains(QStringLiteral("| %1 h |").arg(hours)));
  EXPECT_TRUE(found) << printed.toStdString();
  EXPECT_EQ(Msgs->Of("error"), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidTeachingOrderTest, ::testing::Bool(), LoggedInTest::Name);

// A user whose data rights let him read the teachers of faculty 1 only: the
// classes come from the teachers' assignments whatever his rights, the
// teachers' own rows through them. A class of a teacher he cannot read has
// no row of the assignments read: the kind stops with the error and stores
// nothing.
class MonitDidTeachingOrderRightsTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    SetUpTeacherGateways();
    InstallMonitDidWindow();
    DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, DUNV, DFAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, 1, "
             "'-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights);
    LoginAs("R_FAC1_READ");
  }
  void TearDown() override {
    UninstallMonitDidWindow();
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_ZLEC_GODZ"));
    VariableCUBE().RemoveVariable(QStringLiteral("CODE"));
    if (Server)
      Direct("DELETE FROM G_DB_ACCESS WHERE EXISTS (SELECT 1 FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights +
             " AND a.CD = G_DB_ACCESS.VERACCTMPL_CD AND t.CD = G_DB_ACCESS.TAB_CD)");
    DataRightsLoginTest::TearDown();
  }
  static inline const QString Rights = "a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND t.TABNAME = 'E_TEACHERS'";
};

TEST_P(MonitDidTeachingOrderRightsTest, AClassOfATeacherOutsideTheRightsStopsTheKind) {
  UiTest::ModalResponder responder([](TCustomForm& F) { AnswerOptionsWith20251(F); });
  const QStringList tag = {QStringLiteral("TYPE=ZLECENIE_GODZ")};
  // T002 (faculty 2) shares INF101 of 20251 with T001.
  TStringList codes;
  codes.Add(QStringLiteral("T001"));
  codes.Add(QStringLiteral("T002"));
  VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), codes, QString(), false);
  VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_ZLEC_GODZ"));
  VariableCUBE().RemoveVariable(QStringLiteral("TCH_CD"));
  Msgs->Clear();
  EXPECT_FALSE(RunMonitDidKind(tag));
  // (The user reads no major sets either, which the programmes' read may
  // say first.)
  EXPECT_TRUE(Msgs->Of("error").contains(
      QStringLiteral("(TfrmMonitDid.InitZlecenieGodz) Nie odnaleziono danych prowadzącego o kodzie T002!")))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("TCH_CD")), nullptr) << "nothing stored";
  // His own teacher alone prints.
  VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), QStringLiteral("T001"));
  Msgs->Clear();
  ASSERT_TRUE(RunMonitDidKind(tag)) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_TRUE(StoreLines("TCH_CD").contains(QStringLiteral("T001")));
  EXPECT_FALSE(StoreLines("TCH_CD").contains(QStringLiteral("T002")));
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidTeachingOrderRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
