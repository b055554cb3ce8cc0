// Copying candidates into another recruitment on both databases: the
// dialog from the window's menu (validation, the faculty/major cascade, the
// count of the selection), the copies' columns over a table of option sets
// (no album, no IDKEY, the source's ID never sent, faculty and major kept or
// changed), the candidate numbers the server proposes and reserves (held
// numbers skipped, the copy's own reservation released, other ones kept),
// a missing source row reported with how far the copy came, and the
// server's proposal refusing what it does not serve, from a raw TLS link.

#include <QDir>
#include <QFileInfo>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "recruitment/operations/taEnrCopyCandidates.h"
#include "recruitment/operations/taEnrOperations.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/tools/taStudentFields.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// The fixture's candidates have a study vector of their own (branch, study
// type and system 7), so that their numbers are theirs alone.
// The stand-in's SELECT.
const QString SelectCode = QStringLiteral("02");
const QString Vector = QStringLiteral("UNV = 1 AND FAC = 1 AND MJR = 1 AND SSYS = 7 AND STYP = 7 AND BRANCH = 7");

class CopyCandidatesServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    InstallEnrOperations();
    TASettings()->CurSem = QStringLiteral("20252");
    Clean();
    // An accepted candidate with an album and its key, and one without.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, IDKEY, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                            "STYP, SSYS, PROFILE, REC_KIND, PESEL, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, EMAIL) VALUES "
                            "(1, 500777, 1, '1-500777-1', 'Kopia', 'Anna', 'K', 1, 1, 0, 0, 7, 7, 7, 1, 3, '99010100001', "
                            "'7001', 20251, 1, %1, 'anna@kandydat.example')")
                 .arg(Postgres() ? "TRUE" : "'T'"));
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, PROFILE, REC_KIND, PESEL, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, REM) VALUES (1, 0, 1, "
                            "'Kopia', 'Bartosz', 'M', 1, 1, 0, 0, 7, 7, 7, 1, 3, '99010100002', '7002', 20251, 1, %1, "
                            "'z''apostrofem')")
                 .arg(Postgres() ? "FALSE" : "'N'"));
    Sources = Column("ID", "ENR_RECR = 1 ORDER BY ENR_CAND_NO");
    ASSERT_EQ(Sources.size(), 2);
  }
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    EnrOperationsHook = nullptr;
    Clean();
    RecruitmentServerTest::TearDown();
  }
  void Clean() {
    DirectOk("DELETE FROM E_STUDENTS WHERE " + Vector);
    DirectOk("DELETE FROM E_STUDENTS WHERE NAME = 'Kopia'");
    DirectOk("DELETE FROM G_LOCKNO WHERE SSYS = 7 AND STYP = 7 AND BRANCH = 7");
  }
  QStringList Column(const QString& AColumn, const QString& AWhere) {
    return DirectRows(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE NAME = 'Kopia' AND %2").arg(AColumn, AWhere));
  }
  // One row of the copies (recruitment 2) per source in order: the columns asked.
  QStringList Copies(const QString& AColumns) {
    return DirectRows(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE NAME = 'Kopia' AND ENR_RECR = 2 ORDER BY FORENAME").arg(AColumns));
  }
  QString Png(const QString& AName) const {
    return QDir::currentPath() + QStringLiteral("/%1_%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }

  QStringList Sources;
  TfrmEnrollment* Window = nullptr;
};

// ------------------------------------------------------------------ copies

TEST_P(CopyCandidatesServerTest, CopiesOverTheOptionSets) {
  ASSERT_EQ(Sources.size(), 2);
  struct TCase {
    const char* Name;
    TEnrCopyOptions Options;
    // FORENAME|FAC|MJR|ENR_CAND_NO|ALBUM|ENR_SEM per copy
    QStringList Expected;
    bool Reserves;
  };
  const std::vector<TCase> cases{
      {"no faculty: the source's kept, numbers proposed after the highest",
       {"2", "20252", "", "", false},
       {"Anna|1|1|7003|0|20252", "Bartosz|1|1|7004|0|20252"},
       true},
      {"faculty zero entry: the source's kept", {"2", "20252", "0", "", false}, {"Anna|1|1|7003|0|20252", "Bartosz|1|1|7004|0|20252"}, true},
      {"a faculty without a major: the major kept", {"2", "20252", "2", "", false}, {"Anna|2|1|1|0|20252", "Bartosz|2|1|2|0|20252"}, true},
      {"faculty and major", {"2", "20252", "2", "1", false}, {"Anna|2|1|1|0|20252", "Bartosz|2|1|2|0|20252"}, true},
      {"numbers zeroed", {"2", "20252", "", "", true}, {"Anna|1|1|0|0|20252", "Bartosz|1|1|0|0|20252"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    const TEnrCopyResult r = EnrCopyCandidates(Sources, c.Options);
    EXPECT_EQ(r.Copied, 2);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_TRUE(r.StoppedAt.isEmpty());
    EXPECT_EQ(Copies("FORENAME, FAC, MJR, ENR_CAND_NO, ALBUM, ENR_SEM"), c.Expected);
    // No key of the source, no album key; the rest of the row came along.
    EXPECT_EQ(Copies("COALESCE(IDKEY, ''), COALESCE(EMAIL, '-'), COALESCE(REM, '-')"),
              QStringList({"|anna@kandydat.example|-", "|-|z'apostrofem"}));
    for (const QString& id : Copies("ID")) EXPECT_FALSE(Sources.contains(id)) << id.toStdString();
    EXPECT_EQ(Log("16").size(), c.Reserves ? 2 : 0);
    for (const TLogged& l : Log("16")) EXPECT_TRUE(l.Body.startsWith("ENR_CAND_NO{#}E_STUDENTS{#}1{#}")) << l.Body.toStdString();
    // Every reservation the copy made is gone again.
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_LOCKNO WHERE ENR_CAND_NO <> '0' AND SSYS = 7"), "0");
    for (const TLogged& l : Log())
      EXPECT_FALSE(l.Body.contains("CREATE_TIME <")) << "no release of reservations by age: " << l.Body.toStdString();
    DirectOk("DELETE FROM E_STUDENTS WHERE NAME = 'Kopia' AND ENR_RECR = 2");
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(CopyCandidatesServerTest, HeldNumbersAreSkippedAndOtherReservationsSurvive) {
  // Another workstation holds 7003 now and 7006 since long ago (both in the
  // vector, for another recruitment); an old row of the same number without
  // the vector stays as well.
  DirectOk("INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, ENR_CAND_NO, FINNO, CREATE_TIME) "
           "VALUES (0, 1, 1, 1, 7, 7, 7, 2, '7003', '0', CURRENT_TIMESTAMP)");
  DirectOk("INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, ENR_CAND_NO, FINNO, CREATE_TIME) "
           "VALUES (0, 1, 1, 1, 7, 7, 7, 2, '7006', '0', '2020-01-01 08:00:00')");
  DirectOk("INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, ENR_CAND_NO, FINNO, CREATE_TIME) "
           "VALUES (0, 1, 1, 1, 7, 7, 7, 0, '7099', '0', '2020-01-01 08:00:00')");
  // An archived row's number counts for nothing.
  DirectOk("UPDATE E_STUDENTS SET ENR_CAND_NO = '7050', REC_KIND = 103 WHERE NAME = 'Kopia' AND FORENAME = 'Bartosz'");
  const TEnrCopyResult r = EnrCopyCandidates(Sources, {"2", "20252", "", "", false});
  EXPECT_EQ(r.Copied, 2);
  EXPECT_EQ(Copies("FORENAME, ENR_CAND_NO"), QStringList({"Anna|7002", "Bartosz|7004"}));
  EXPECT_EQ(DirectRows("SELECT ENR_CAND_NO FROM G_LOCKNO WHERE SSYS = 7 ORDER BY ENR_CAND_NO"), QStringList({"7003", "7006", "7099"}));
}

TEST_P(CopyCandidatesServerTest, AMissingSourceRowStopsTheCopyAndTellsHowFarItCame) {
  const TEnrCopyResult r = EnrCopyCandidates({Sources[0], "99999999", Sources[1]}, {"2", "20252", "", "", true});
  EXPECT_EQ(r.Copied, 1);
  EXPECT_EQ(r.StoppedAt, "99999999");
  EXPECT_EQ(Copies("FORENAME"), QStringList({"Anna"}));
  // From the dialog: the message names the row and the count; the dialog
  // stays open with its choices.
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  TLigGrid* g = Window->gCandidates;
  g->SetSQL_Filter("(REC_KIND in (3,103)) and NAME = 'Kopia' and ENR_RECR = 1");
  g->Refresh();
  SettleGrid(g);
  g->SelectedRows->Add(Sources[0]);
  g->SelectedRows->Add(Sources[1]);
  g->DoSelectedRowsChanged();
  // The second source disappears between the selection and the copy's read.
  Msgs->Answers = {true};
  bool open = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmEnrCopyCandidates&>(AForm);
    d.ocbRecruitment->SelectItemByKey("2");
    d.rbCandNoZero->SetChecked(true);
    Script(SelectCode, "*ID='" + Sources[1] + "'*", "OK{#}NONEXT{#}", true);
    d.btnExecuteClick();
    open = d.ModalResult() == mrNone;
    d.btnClose->Click();
  });
  auto* item = dynamic_cast<TMenuItem*>(Window->FindComponent("mniCopyCandidate"));
  ASSERT_NE(item, nullptr);
  item->OnClick(item);
  EXPECT_TRUE(open);
  const QStringList errors = Msgs->Of("error");
  ASSERT_EQ(errors.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains(Sources[1]) && errors[0].contains("Skopiowano 1 z 2")) << errors[0].toStdString();
}

// ------------------------------------------------------------------ dialog

TEST_P(CopyCandidatesServerTest, TheDialogFromTheMenuValidatesCascadesAndCopies) {
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  TLigGrid* g = Window->gCandidates;
  g->SetSQL_Filter("(REC_KIND in (3,103)) and NAME = 'Kopia'");
  g->Refresh();
  SettleGrid(g);
  auto* item = dynamic_cast<TMenuItem*>(Window->FindComponent("mniCopyCandidate"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled());
  // Nothing selected: a warning, no dialog.
  int shown = 0;
  {
    UiTest::ModalResponder none([&](TCustomForm&) { ++shown; });
    item->OnClick(item);
  }
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Proszę zaznaczyć kandydatów do kopiowania."}));
  Msgs->Clear();
  g->SelectedRows->Add(Sources[0]);
  g->SelectedRows->Add(Sources[1]);
  g->DoSelectedRowsChanged();
  Msgs->Answers = {false, true};
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmEnrCopyCandidates&>(AForm);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(d.Caption(), "Kopiowanie kandydatów");
      EXPECT_EQ(d.eSelected->Text(), "2");
      EXPECT_EQ(d.ocbRecruitment->ItemIndex(), -1);
      EXPECT_EQ(d.ocbSemester->SelectedKey(), "20252");
      EXPECT_FALSE(d.ocbMjr->Enabled());
      EXPECT_TRUE(d.rbCandNoAuto->Checked());
      // Recruitment empty: nothing asked, nothing copied.
      d.btnExecuteClick();
      EXPECT_TRUE(Msgs->Of("question").isEmpty());
      // The faculty opens the majors of that faculty; its zero entry closes them.
      d.ocbFac->SelectItemByKey("2");
      d.ocbFacChange();
      EXPECT_TRUE(d.ocbMjr->Enabled());
      EXPECT_EQ(d.ocbMjr->Items().Count(), 1);
      EXPECT_EQ(d.ocbMjr->SelectedKey(), "1");
      d.ocbFac->SelectItemByKey("0");
      d.ocbFacChange();
      EXPECT_FALSE(d.ocbMjr->Enabled());
      d.ocbFac->SelectItemByKey("2");
      d.ocbFacChange();
      d.ocbRecruitment->SelectItemByKey("2");
      UiTest::GrabToPng(&d, Png("enr_copy_candidates"));
      // "No" to the question: the dialog closes, nothing copied.
      d.btnExecuteClick();
      EXPECT_EQ(d.ModalResult(), mrCancel);
      return;
    }
    d.ocbRecruitment->SelectItemByKey("2");
    d.ocbFac->SelectItemByKey("2");
    d.ocbFacChange();
    d.btnExecuteClick();
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  item->OnClick(item);
  EXPECT_EQ(Copies("FORENAME"), QStringList());
  item->OnClick(item);
  EXPECT_EQ(shown, 2);
  EXPECT_GT(QFileInfo(Png("enr_copy_candidates")).size(), 0);
  EXPECT_EQ(Copies("FORENAME, FAC, MJR, ENR_CAND_NO, ALBUM, ENR_SEM, ENR_RECR"),
            QStringList({"Anna|2|1|1|0|20252|2",
                         "Bartosz|2|1|2|0|20252|2"}));
  EXPECT_EQ(Msgs->Of("question"), QStringList({"<b>UWAGA:</b> Kontynuować operację kopiowania kandydatów?",
                                               "<b>UWAGA:</b> Kontynuować operację kopiowania kandydatów?"}));
}

// ------------------------------------------------------------------ server

// The proposal from outside: a candidate number of the vector reserved with
// it; an extra condition other than the current rows', or another column,
// refused; nothing without a login.
TEST_P(CopyCandidatesServerTest, TheProposalRefusesWhatItDoesNotServeFromARawLink) {
  TServerFixture& s = *Server;
  TRawLink link(s.Host(), s.Port(), s.CaFile());
  ASSERT_TRUE(link.Connect());
  const std::string body = "ENR_CAND_NO{#}E_STUDENTS{#}1{#}1{#}1{#}7{#}7{#}7{#}1{#}";
  EXPECT_EQ(link.Request("16", body + " and REC_KIND<100 ").Text().substr(0, 5), "ERROR") << "no login";
  ASSERT_TRUE(link.LoginAs(s.Login(), s.Password()));
  EXPECT_EQ(link.Request("16", body + " and REC_KIND<100 ").Text(), "OK{#}7003{#}");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_LOCKNO WHERE ENR_CAND_NO = '7003' AND UNV = 1 AND FAC = 1 AND MJR = 1 AND "
                        "SSYS = 7 AND STYP = 7 AND BRANCH = 7 AND ENR_RECR = 0"),
            "1");
  EXPECT_EQ(link.Request("16", body + " AND  rec_kind < 100").Text(), "OK{#}7004{#}") << "the reservation is skipped";
  for (const std::string& refused :
       {body + " and REC_KIND<100 or 1=1", body + " and REC_KIND<1000", body + "; DELETE FROM G_LOCKNO",
        std::string("ENR_FOLDER_NO{#}E_STUDENTS{#}1{#}1{#}1{#}7{#}7{#}7{#}1{#}"),
        std::string("ENR_CAND_NO{#}E_STUDENTS{#}1{#}1 OR 1=1{#}1{#}7{#}7{#}7{#}1{#}")})
    EXPECT_EQ(link.Request("16", refused).Text().substr(0, 5), "ERROR") << refused;
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_LOCKNO WHERE SSYS = 7"), "2");
}

INSTANTIATE_TEST_SUITE_P(Db, CopyCandidatesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
