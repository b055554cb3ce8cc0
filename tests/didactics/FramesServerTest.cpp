// The study-plan frames and the course-registration rules against the
// stand-in on both databases: the lists' conditions over the edge rows and
// what they find, the head editor's padded code and its key change through
// "07" (every dependent row moved, a refusal keeping the old code), the
// delete through "08", the copy of a frame in one transaction, the
// definition, semester-control and rule editors, and the windows painted.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigNav.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/frames/taDidCopyFrameMonit.h"
#include "didactics/frames/taDidFramesAE.h"
#include "didactics/frames/taDidFrmHeadsAE.h"
#include "didactics/frames/taDidSemCtrlAE.h"
#include "didactics/frames/taFrameFramesList.h"
#include "didactics/frames/taFrameFrmHeadsList.h"
#include "didactics/frames/taFrameSemCtrlList.h"
#include "didactics/permits/taDidPermitsAE.h"
#include "didactics/permits/taDidPermitsList.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/DateTime.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

namespace {

class FramesServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    const QString no = Postgres() ? "false" : "'N'";
    DirectOk(QString("INSERT INTO D_FRMHEAD (CODE, NAME, DUNV, DFAC, DINS, DEFLT, ARC) VALUES ('TSTA', 'Ramówka testowa', 1, "
                     "1, 0, %1, %1)")
                 .arg(no));
    for (const char* course : {"MAT01", "FIZ01"})
      DirectOk(QString("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, OFR_CD, BLK_CD, UPBLK_CD, CPX, SEMNO_LO, SEMNO_HI, "
                       "SEMNO_LAST) VALUES ('TSTA', 1, 1, '%1', '', '', 1, 1, 2, 2)")
                   .arg(course));
    DirectOk("INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_SEM, CP_ALL, CP_SEM_COND, CP_ALL_COND, HR_SEM, "
             "HR_ALL, HR_SEM_COND, HR_ALL_COND) VALUES ('TSTA', 1, 1, 0, 1, 30, 30, 25, 25, 0, 0, 0, 0)");
  }
  void TearDown() override {
    if (Server) {
      Direct("DELETE FROM D_FRAMES WHERE FRM_CD LIKE 'TST%'");
      Direct("DELETE FROM D_SEMCTRL WHERE FRM_CD LIKE 'TST%'");
      Direct("DELETE FROM D_FRMHEAD WHERE CODE LIKE 'TST%'");
      Direct("DELETE FROM D_PERMITS WHERE NCONC = 77");
    }
    DidListTest::TearDown();
  }
  QString Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere));
  }
  // A didactic unit's ID of that vector (faculty 0: the university).
  static QString DidUnitID(int AUnv, int AFac) {
    for (const TDidUnitsEntry* e : *TPseudoDicLibrary::Instance().DidUnitsDictionary())
      if (e->DidUnitVector.FUniversity == AUnv && e->DidUnitVector.FFaculty == AFac && e->DidUnitVector.FInstitute == 0)
        return QString::number(e->ID);
    return QString();
  }
  static QString MajorsID(int AUnv, int AFac, int AMjr) {
    for (const TMajorsEntry* e : *TPseudoDicLibrary::Instance().MajorsDictionary()) {
      const TStudyVector& v = e->StudyVector;
      if (e->ID > 0 && v.FUniversity == AUnv && v.FFaculty == AFac && v.FMajor == AMjr && v.FSpeciality == 0)
        return QString::number(e->ID);
    }
    return QString();
  }
};

// ---------------------------------------------------------------- the heads' list

TEST_P(FramesServerTest, TheHeadsConditionOverTheOwnersAndTheArchive) {
  auto* form = Make<TfrmDidFrmHeadsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameFrmHeadsList* f = form->FrameFrmHeadsList;
  const QString t = DBCharTrue();
  const QString unv = DidUnitID(1, 0), fac = DidUnitID(1, 1);
  ASSERT_FALSE(unv.isEmpty());
  ASSERT_FALSE(fac.isEmpty());
  const struct {
    const char* What;
    QStringList Owners;
    const char* Arc;
    QString Condition;
    const char* Listed;  // a head the condition lists
    const char* Left;    // and one it leaves out
  } cases[] = {
      {"the defaults", {}, "1", "ARC<>'" + t + "'", "RAM01", "RAM2015"},
      {"no owner, archival too", {}, "0", "", "RAM2015", nullptr},
      {"a university without faculty", {unv}, "0", "((DUNV=1))", "RAMFIZ", nullptr},
      {"a faculty", {fac}, "1", "((DUNV=1 and DFAC=1)) AND ARC<>'" + t + "'", "RAM01", "RAMFIZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    f->ofOwner->ChooseKeys(QString());
    for (const QString& id : c.Owners) f->ofOwner->SelectKey(id);
    f->ocbArc->SetSelectedKey(c.Arc);
    EXPECT_EQ(f->PrepareFilter(), c.Condition);
    const QString where = c.Condition.isEmpty() ? QString("1=1") : c.Condition;
    EXPECT_EQ(Count("D_FRMHEAD", "(" + where + ") AND CODE = '" + c.Listed + "'"), "1");
    if (c.Left) {
      EXPECT_EQ(Count("D_FRMHEAD", "(" + where + ") AND CODE = '" + c.Left + "'"), "0");
    }
  }
  // A short code is stored padded and found by the trimmed one.
  f->ofOwner->ChooseKeys(QString());
  f->ocbArc->SetSelectedKey("1");
  f->ApplyFilter();
  SettleGrid(f->ogDidFrmHeads);
  f->oeCode->SetText("TSTA");
  Word enter = 13;
  f->oeCodeKeyUp(enter);
  SettleGrid(f->ogDidFrmHeads);
  EXPECT_EQ(f->ogDidFrmHeads->GetCurrentRowCell("CODE").trimmed(), "TSTA");
  EXPECT_FALSE(f->pSearching->Visible());
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTA        '"), "1");
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/frmheads-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  form->Free();
}

TEST_P(FramesServerTest, DeletingAHeadTakesItsDefinitionsAndSemesterControl) {
  auto* form = Make<TfrmDidFrmHeadsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameFrmHeadsList* f = form->FrameFrmHeadsList;
  f->ofOwner->ChooseKeys(QString());
  f->ocbArc->SetSelectedKey("1");
  f->ApplyFilter();
  SettleGrid(f->ogDidFrmHeads);
  f->oeCode->SetText("TSTA");
  Word enter = 13;
  f->oeCodeKeyUp(enter);
  SettleGrid(f->ogDidFrmHeads);
  ASSERT_EQ(f->ogDidFrmHeads->GetCurrentRowCell("CODE").trimmed(), "TSTA");
  Msgs->Answers = {false};
  f->LigNavButtonClick(onbDelete);
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTA'"), "1") << "No keeps it";
  Msgs->Answers = {true};
  f->LigNavButtonClick(onbDelete);
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTA'"), "0");
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTA'"), "0");
  EXPECT_EQ(Count("D_SEMCTRL", "FRM_CD = 'TSTA'"), "0");
  EXPECT_EQ(Log("08").size(), 1);
  form->Free();
}

// ---------------------------------------------------------------- the head editor

TEST_P(FramesServerTest, ANewHeadIsStoredPaddedWithTheEmptyOwnersUniversity) {
  auto* editor = Make<TfrmDidFrmHeadsAE>(nullptr);
  editor->WinType = wtAdd;
  bool pagesShown = true;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    pagesShown = editor->tsDefinitions->TabVisible() || editor->tsSemCtrls->TabVisible();
    EXPECT_EQ(editor->ocbOwner->ItemIndex(), 0) << "the empty owner item";
    editor->oeCode->SetText("TSTB");
    editor->aSaveExecute();
    EXPECT_EQ(Msgs->Of("warning").value(0), "Pole <b>Nazwa</b> nie może być puste!");
    editor->oeName->SetText("Nowa");
    editor->aSaveExecute();
  });
  editor->ShowModal();
  EXPECT_FALSE(pagesShown);
  editor->Free();
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTB' AND CODE = 'TSTB        ' AND DFAC = 0"), "1");
  EXPECT_EQ(DirectValue("SELECT DUNV FROM D_FRMHEAD WHERE CODE = 'TSTB'"), QString::number(DidUnvOfFaculty(0)));
}

TEST_P(FramesServerTest, AChangedCodeMovesTheHeadWithEveryRowThatHoldsIt) {
  const struct {
    const char* What;
    const char* NewCode;
    bool Answer;    // the key question
    int ChangeKeys; // "07" sent
    const char* Stored;
  } cases[] = {
      {"the same code sends no key change", "TSTA", true, 0, "TSTA"},
      {"no to the question keeps the code", "TSTC", false, 0, "TSTA"},
      {"a code another head has is refused", "RAM01", true, 1, "TSTA"},
      {"a new code moves all", "TSTC", true, 1, "TSTC"},
  };
  // The definitions and the semester control are read once the head is,
  // of its code only.
  {
    ClearLog();
    auto* editor = Make<TfrmDidFrmHeadsAE>(nullptr);
    editor->WinType = wtEdit;
    editor->ReadFromTable("TSTA");
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != editor) return;
      editor->pcPages->SetActivePage(editor->tsDefinitions);
      SettleGrid(editor->FrameFramesList->ogDidFrames);
      editor->pcPages->SetActivePage(editor->tsSemCtrls);
      SettleGrid(editor->FrameSemCtrlList->ogDidSemCtrl);
      editor->SetModalResult(mrCancel);
    });
    editor->ShowModal();
    int reads = 0;
    for (const TLogged& l : Log())
      if (l.Body.contains(QRegularExpression("FROM\\s+D_(FRAMES|SEMCTRL)\\b", QRegularExpression::CaseInsensitiveOption))) {
        ++reads;
        EXPECT_TRUE(l.Body.contains("TSTA")) << l.Body.toStdString();
      }
    EXPECT_GE(reads, 2);
    editor->Free();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ClearLog();
    Msgs->Clear();
    auto* editor = Make<TfrmDidFrmHeadsAE>(nullptr);
    editor->WinType = wtEdit;
    editor->ReadFromTable("TSTA");
    ASSERT_TRUE(editor->RecPresent());
    EXPECT_TRUE(editor->tsDefinitions->TabVisible());
    EXPECT_EQ(editor->FrameFramesList->FrameCODE, "TSTA") << "the definitions' printout shows it trimmed";
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != editor) return;
      EXPECT_FALSE(editor->oeCode->Enabled()) << "locked at start";
      // The definitions' "Kogo dotyczy...": university and faculty by their short names.
      editor->pcPages->SetActivePage(editor->tsDefinitions);
      TLigGrid* defs = editor->FrameFramesList->ogDidFrames;
      SettleGrid(defs);
      EXPECT_EQ(defs->CachedRowsCurrent(), 2);
      const int row = defs->FindRowWithKeyValues(DirectValue("SELECT MIN(ID) FROM D_FRAMES WHERE FRM_CD = 'TSTA'").trimmed());
      EXPECT_GE(row, 0);
      if (row >= 0) {
        EXPECT_EQ(defs->GetCellDisplayText("MERG_MAJORS", row), "UD:WMI:");
      }
      Msgs->Answers = {true};
      editor->sbKeyEdit->SetDown(false);
      editor->sbKeyEditClick();
      EXPECT_TRUE(editor->oeCode->Enabled());
      editor->oeCode->SetText(c.NewCode);
      editor->oeCode->SetModified(true);
      editor->oeName->SetText("Ramówka testowa 2");
      Msgs->Answers = {c.Answer};
      editor->aSaveExecute();
      if (editor->ModalResult() == mrNone) editor->SetModalResult(mrCancel);
    });
    editor->ShowModal();
    EXPECT_EQ(editor->oeCode->Text().trimmed(), c.Stored);
    editor->Free();
    EXPECT_EQ(Log("07").size(), c.ChangeKeys);
    EXPECT_EQ(Count("D_FRMHEAD", QString("CODE = '%1'").arg(c.Stored)), "1");
    EXPECT_EQ(Count("D_FRAMES", QString("FRM_CD = '%1'").arg(c.Stored)), "2");
    EXPECT_EQ(Count("D_SEMCTRL", QString("FRM_CD = '%1'").arg(c.Stored)), "1");
  }
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTA'"), "0");
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTA'"), "0");
  EXPECT_EQ(DirectValue("SELECT NAME FROM D_FRMHEAD WHERE CODE = 'TSTC'"), "Ramówka testowa 2");
}

// ---------------------------------------------------------------- the copy

TEST_P(FramesServerTest, ACopyHoldsTogetherOrLeavesNothing) {
  // With definitions and semester control, under the code as typed.
  EXPECT_TRUE(CopyFrame("TSTA        ", "TSTD", "Kopia"));
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTD' AND NAME = 'Kopia' AND DUNV = 1 AND DFAC = 1"), "1");
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTD'"), "2");
  EXPECT_EQ(Count("D_SEMCTRL", "FRM_CD = 'TSTD' AND CP_SEM = 30"), "1");
  EXPECT_FALSE(SQL::TransactionActive());
  // A head without definitions: only the head.
  EXPECT_TRUE(CopyFrame("TSTD", "TSTE", "Kopia kopii"));
  DirectOk("DELETE FROM D_FRAMES WHERE FRM_CD = 'TSTE'");
  DirectOk("DELETE FROM D_SEMCTRL WHERE FRM_CD = 'TSTE'");
  EXPECT_TRUE(CopyFrame("TSTE", "TSTF", "O'Brien"));
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTF' AND NAME = 'O''Brien'"), "1");
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTF'"), "0");
  // An error at the second definition's insert takes everything back.
  ClearLog();
  // The PostgreSQL dialect sends table names in lower case.
  Script("02", Postgres() ? "*INSERT INTO d_frames*FIZ01*" : "*INSERT INTO D_FRAMES*FIZ01*", "ERROR{#}B021:odmowa{#}",
         true);
  Msgs->Clear();
  EXPECT_FALSE(CopyFrame("TSTA", "TSTG", "Nieudana"));
  EXPECT_TRUE(Msgs->Of("error").contains("Z powodu błędu następuje cofnięcie operacji kopiowania ramówki!"));
  EXPECT_EQ(Count("D_FRMHEAD", "CODE = 'TSTG'"), "0");
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTG'"), "0");
  EXPECT_FALSE(SQL::TransactionActive());
  // A blank code opens no transaction.
  ClearLog();
  EXPECT_FALSE(CopyFrame("TSTA", "   ", "X"));
  EXPECT_TRUE(Log().isEmpty());
}

TEST_P(FramesServerTest, TheCopyDialogRefusesAUsedCodeAndCancelGivesNothing) {
  const struct {
    const char* What;
    const char* Code;
    bool Ok;
  } cases[] = {{"a head's code", "RAM01", false}, {"a free code", "TSTH", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    QString code, name;
    bool warned = false;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmCopyFrame*>(&AForm);
      if (!d) return;
      EXPECT_EQ(d->labFrameInfo->Caption(), "TSTA - Ramówka testowa");
      d->eCode->SetText(c.Code);
      d->eName->SetText("Nazwa");
      d->btnOKClick();
      warned = Msgs->Of("warning").value(0) == "<b>UWAGA:</b> Podany kod ramówki jest już używany.";
      if (d->ModalResult() == mrNone) d->btnClose->Click();
    });
    ShowCopyFrameDialog("TSTA        ", "Ramówka testowa", code, name);
    EXPECT_EQ(warned, !c.Ok);
    EXPECT_EQ(code, c.Ok ? QString(c.Code) : QString());
    EXPECT_EQ(name, c.Ok ? QString("Nazwa") : QString());
  }
}

// ---------------------------------------------------------------- definitions

TEST_P(FramesServerTest, TheDefinitionsConditionOverTheVectorSemestersAndMeans) {
  auto* f = Make<TFrameFramesList>(nullptr);
  f->DoCreate(true);
  f->ReloadConfig();
  const QString mjr = MajorsID(1, 2, 0);
  ASSERT_FALSE(mjr.isEmpty());
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, OFR_CD, BLK_CD, SEMNO_LO, SEMNO_HI, SEMNO_LAST, MEAN3) VALUES ('TSTA', "
           "1, 0, 'ANG01', '', 0, 0, 0, " + QString(Postgres() ? "true" : "'T'") + ")");
  f->FrameCODE = "TSTA        ";
  const struct {
    const char* What;
    std::function<void()> Set;
    int Rows;
  } cases[] = {
      {"the frame only", [] {}, 3},
      {"faculty 2: its own none, FAC 0 yes", [&] { f->ocbMajors->SetSelectedKey(mjr); }, 1},
      {"semester 1: SEMNO 0 never", [&] { f->ofSemester->SetSelectedKey("1"); }, 2},
      {"means 1 or 3", [&] {
         f->ofMeanNo->SelectKey("1");
         f->ofMeanNo->SelectKey("3");
       }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    f->ocbMajors->SetItemIndex(0);
    f->ofSemester->SetItemIndex(0);
    f->ofMeanNo->ChooseKeys(QString());
    c.Set();
    const QString w = f->PrepareFilter();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_FRAMES F WHERE " + w).toInt(), c.Rows) << w.toStdString();
  }
  f->ofMeanNo->SelectKey("1");
  f->ofMeanNo->SelectKey("3");
  EXPECT_TRUE(f->PrepareFilter().contains(QString("(MEAN1='%1' or MEAN3='%1')").arg(DBCharTrue())));
  f->Free();
}

TEST_P(FramesServerTest, TheDefinitionEditorsDefaultsChecksAndStoredForms) {
  auto* editor = Make<TfrmDidFramesAE>(nullptr);
  editor->WinType = wtAdd;
  editor->ReadFromTable("-1", "TSTA");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    EXPECT_EQ(editor->oeNValue->Text(), "1");
    EXPECT_EQ(editor->oeCpX->Text(), "1");
    EXPECT_EQ(editor->oeSemNoLo->Text(), "1");
    EXPECT_EQ(editor->oeSemNoHi->Text(), "10");
    EXPECT_EQ(editor->oeSemNoLast->Text(), "10");
    EXPECT_EQ(editor->oeHrValue->Text(), "");
    EXPECT_EQ(editor->oeCpCost->Text(), "");
    EXPECT_FALSE(editor->tsZlecenia->TabVisible());
    for (TLigCheckBox* m : editor->ocbMean) EXPECT_FALSE(m->Checked()) << "no FRAME_MEAN_DEFAULT";
    EXPECT_TRUE(editor->HeadPresent());
    // A course with block fields left over: they are not stored.
    editor->opfOfrCD->SetText("NOSUCH");
    Msgs->Clear();
    editor->CheckCode(editor->opfOfrCD);
    EXPECT_EQ(Msgs->Of("warning").value(0), "Wprowadzony kod kursu jest nieprawidłowy!");
    editor->opfOfrCD->SetText("PRK01");
    // Multiplier and sum: both, then neither, refused.
    const struct {
      const char* X;
      const char* Sum;
      const char* Warning;
    } pairs[] = {{"1", "5", "Nie można kontrolować równocześnie i mnożnika i sumy punktów!||Skasuj jedną z wprowadzonych wartości!"},
                 {"0", "", "Wprowadź mnożnik dla punktów kredytowych kursu lub sumę wszystkich punktów do uzyskania w bloku!"}};
    for (const auto& p : pairs) {
      Msgs->Clear();
      editor->oeCpX->SetText(p.X);
      editor->oeCpSum->SetText(p.Sum);
      EXPECT_FALSE(editor->CheckControls());
      EXPECT_EQ(Msgs->Of("warning").value(0), p.Warning);
    }
    editor->oeCpX->SetText("2");
    editor->oeCpSum->SetText("");
    editor->oeHrCost->SetText("");
    editor->aSaveExecute();
    editor->SetModalResult(mrCancel);
  });
  editor->ShowModal();
  editor->Free();
  EXPECT_EQ(Count("D_FRAMES", "FRM_CD = 'TSTA' AND OFR_CD = 'PRK01' AND BLK_CD = '' AND UPBLK_CD = '' AND HRCOST = -1 "
                              "AND CPX = 2"),
            "1");
  EXPECT_EQ(Count("D_FRAMES", QString("FRM_CD = 'TSTA' AND OFR_CD = 'PRK01' AND SUBS = %1")
                                  .arg(Postgres() ? "false" : "'N'")),
            "1");
  // Opened again: the -1 is an empty field.
  const QString id = DirectValue("SELECT ID FROM D_FRAMES WHERE FRM_CD = 'TSTA' AND OFR_CD = 'PRK01'");
  auto* again = Make<TfrmDidFramesAE>(nullptr);
  again->WinType = wtEdit;
  again->ReadFromTable(id, QString());
  EXPECT_EQ(again->oeHrCost->Text(), "");
  EXPECT_EQ(again->oeCpX->Text(), "2");
  EXPECT_TRUE(again->rbOfr->Checked());
  EXPECT_FALSE(again->Modified());
  again->Free();
}

// ---------------------------------------------------------------- commissions

TEST_P(FramesServerTest, TheCommissionsOfADefinitionsCourseAndNoneOfABlock) {
  const QString fizDefinition = DirectValue("SELECT ID FROM D_FRAMES WHERE FRM_CD = 'TSTA' AND OFR_CD = 'FIZ01'").trimmed();
  const QString ofThe = "FROM D_COMMISIONS CM LEFT JOIN D_OFRFRM OFM ON CM.OFRFRM_ID = OFM.ID WHERE OFM.OFR_CD = 'FIZ01'";
  const QString before = DirectValue("SELECT COUNT(*) " + ofThe);
  const QString form = DirectValue("SELECT MIN(ID) FROM D_OFRFRM WHERE OFR_CD = 'FIZ01'").trimmed();
  const QString mine = "FROM D_COMMISIONS WHERE REM = 'O''Brien'";
  auto* editor = Make<TfrmDidFramesAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable(fizDefinition, QString());
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    auto close = qScopeGuard([editor] { editor->SetModalResult(mrCancel); });
    EXPECT_TRUE(editor->tsZlecenia->TabVisible());
    editor->pcPages->SetActivePage(editor->tsZlecenia);
    TLigGrid* g = editor->gCommisions;
    SettleGrid(g);
    EXPECT_EQ(QString::number(g->CachedRowsCurrent()), before) << "every form's commissions of the offer";
    EXPECT_EQ(QString::number(editor->cmbCommOfrFrm->Items().Count()),
              DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'FIZ01'"));
    EXPECT_FALSE(editor->eCommHours->Enabled()) << "browsing";
    // Inserted from reset fields: the required ones empty refuse the post.
    g->Insert();
    ASSERT_EQ(g->GridState(), gsInserting);
    EXPECT_TRUE(editor->eCommHours->Enabled());
    for (TLigEdit* e : {static_cast<TLigEdit*>(editor->pfCommMjrSetId), editor->eCommHours, editor->eCommGr,
                        editor->eCommRem, editor->eCommStuds})
      EXPECT_EQ(e->Text(), "") << e->Name().toStdString();
    EXPECT_EQ(editor->cmbCommOfrFrm->ItemIndex(), -1);
    if (TASettings()) {
      EXPECT_EQ(editor->cmbCommSemestr->SelectedKey().trimmed(), TASettings()->CurSem.trimmed());
    }
    g->Post();
    EXPECT_EQ(g->GridState(), gsInserting) << "posting refused";
    EXPECT_EQ(DirectValue("SELECT COUNT(*) " + ofThe), before);
    // Groups and students left empty are stored as 0; the remark as typed.
    editor->pfCommMjrSetId->SetText("FIZ-STAC");
    editor->cmbCommSemestr->SelectItemByKey("20262");
    editor->cmbCommOfrFrm->SelectItemByKey(form);
    editor->eCommHours->SetText("12,5");
    editor->eCommRem->SetText("O'Brien");
    editor->cmbCommFac->SetItemIndex(editor->cmbCommFac->Items().Count() - 1);
    const QString faculty = editor->cmbCommFac->SelectedKey().trimmed();
    g->Post();
    EXPECT_EQ(g->GridState(), gsBrowsing) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) " + mine + " AND MJRSET_ID = 'FIZ-STAC' AND SEMCD = 20262 AND HR = 12.5 AND "
                          "GR = 0 AND STUD = 0 AND DFAC = " + faculty + " AND OFRFRM_ID = " + form),
              "1");
    const QString id = DirectValue("SELECT ID " + mine).trimmed();
    SettleGrid(g);
    ASSERT_GE(g->FindRowWithKeyValues(id), 0);
    g->SelectCell(1, g->FindRowWithKeyValues(id));
    EXPECT_EQ(editor->eCommRem->Text(), "O'Brien") << "the row's details";
    EXPECT_EQ(editor->cmbCommOfrFrm->SelectedKey().trimmed(), form);
    // A refused delete says so and keeps the row.
    Script("02", "DELETE FROM D_COMMISIONS*", "ERROR{#}B021:odmowa{#}", true);
    Msgs->Clear();
    Msgs->Answers = {true};
    g->Delete();
    EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Niepowodzenie podczas usuwania wybranego rekordu!"))
        << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) " + mine), "1");
    SettleGrid(g);
    g->SelectCell(1, g->FindRowWithKeyValues(id));
    Msgs->Answers = {true};
    g->Delete();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) " + mine), "0");
    UiTest::GrabToPng(editor, TestEnv::BinaryDir() + QString("/tests/didactics/frame-commissions-%1.png").arg(Postgres() ? "pg" : "fb"));
  });
  editor->ShowModal();
  editor->Free();

  // A block definition: an empty page where nothing is added.
  DirectOk("INSERT INTO D_FRAMES (FRM_CD, UNV, FAC, OFR_CD, BLK_CD, UPBLK_CD, SUBS, CPSUM, SEMNO_LO, SEMNO_HI, SEMNO_LAST) "
           "VALUES ('TSTA', 1, 1, '', 'JEZ', '', " + QString(Postgres() ? "true" : "'T'") + ", 5, 1, 2, 2)");
  auto* block = Make<TfrmDidFramesAE>(nullptr);
  block->WinType = wtEdit;
  block->ReadFromTable(DirectValue("SELECT ID FROM D_FRAMES WHERE FRM_CD = 'TSTA' AND BLK_CD = 'JEZ'").trimmed(), QString());
  UiTest::ModalResponder blockResponder([&](TCustomForm& AForm) {
    if (&AForm != block) return;
    auto close = qScopeGuard([block] { block->SetModalResult(mrCancel); });
    EXPECT_TRUE(block->rbBlk->Checked());
    block->pcPages->SetActivePage(block->tsZlecenia);
    TLigGrid* g = block->gCommisions;
    SettleGrid(g);
    EXPECT_EQ(g->CachedRowsCurrent(), 0);
    EXPECT_EQ(block->cmbCommOfrFrm->Items().Count(), 0);
    EXPECT_FALSE(block->navCommisions->Button(onbInsert)->Enabled()) << "insert blocked";
    g->Insert();
    block->pfCommMjrSetId->SetText("FIZ-STAC");
    block->eCommHours->SetText("3");
    g->Post();
    if (g->GridState() != gsBrowsing) g->Abort();
  });
  block->ShowModal();
  block->Free();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COMMISIONS WHERE HR = 3"), "0");
}

// ---------------------------------------------------------------- semester control

TEST_P(FramesServerTest, TheSemesterControlRadiosAndItsOrder) {
  DirectOk("INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_SEM, CP_ALL, CP_SEM_COND, CP_ALL_COND, HR_SEM, HR_ALL, "
           "HR_SEM_COND, HR_ALL_COND) VALUES ('TSTA', 1, 1, 0, 3, 0, 0, 0, 0, 0, 500, 0, 0)");
  const QString id = DirectValue("SELECT ID FROM D_SEMCTRL WHERE FRM_CD = 'TSTA' AND SEMNO = 3");
  auto* editor = Make<TfrmDidSemCtrlAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable(id);
  // Total hours but no semester hours: "Określ godziny", editable.
  EXPECT_TRUE(editor->rbtnSemHR->Checked());
  EXPECT_TRUE(editor->oeHRAll->Enabled());
  EXPECT_TRUE(editor->oeHRSem->Enabled());
  EXPECT_FALSE(editor->oeCPSem->Enabled());
  EXPECT_EQ(editor->oeHRAll->Text(), "500") << "read without zeroing";
  EXPECT_TRUE(editor->rbtnCondPK->Checked());
  // Clicking points zeroes and disables the hours.
  editor->rbtnSemPK->SetChecked(true);
  editor->RadioClick(false);
  EXPECT_EQ(editor->oeHRAll->Text(), "0");
  EXPECT_FALSE(editor->oeHRAll->Enabled());
  EXPECT_TRUE(editor->oeCPAll->Enabled());
  editor->rbtnCondHR->SetChecked(true);
  editor->RadioClick(true);
  EXPECT_EQ(editor->oeCPAllCond->Text(), "0");
  EXPECT_FALSE(editor->oeCPSemCond->Enabled());
  editor->Free();

  // A new row starts with the head's code and the university item "0", which passes.
  auto* added = Make<TfrmDidSemCtrlAE>(nullptr);
  added->WinType = wtAdd;
  added->FrameUnv = "0";
  added->FrameFac = "0";
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != added) return;
    EXPECT_EQ(added->opfFrmCD->Text(), "TSTA");
    EXPECT_EQ(added->ocbUnv->SelectedKey(), "0");
    added->oeSemNo->SetText("2");
    added->aSaveExecute();
  });
  added->ShowModal("TSTA");
  EXPECT_EQ(added->ModalResult(), mrOk);
  added->Free();
  EXPECT_EQ(Count("D_SEMCTRL", "FRM_CD = 'TSTA' AND SEMNO = 2 AND UNV = 0"), "1");

  // The head editor's list: the frame's rows from the highest semester down.
  auto* head = Make<TfrmDidFrmHeadsAE>(nullptr);
  head->WinType = wtEdit;
  head->ReadFromTable("TSTA");
  UiTest::ShowAndWait(head);
  head->pcPages->SetActivePage(head->tsSemCtrls);
  TLigGrid* g = head->FrameSemCtrlList->ogDidSemCtrl;
  SettleGrid(g);
  EXPECT_EQ(g->CachedRowsCurrent(), 3);
  if (g->CachedRowsCurrent() == 3) {
    EXPECT_EQ(g->GetCell("SEMNO", 0).trimmed(), "3");
    EXPECT_GE(g->GetCell("SEMNO", 1).trimmed().toInt(), g->GetCell("SEMNO", 2).trimmed().toInt());
  }
  head->Free();
}

// ---------------------------------------------------------------- registration rules

TEST_P(FramesServerTest, TheRulesConditionFindsWiderRulesAndMissesALaterOpening) {
  auto* form = Make<TfrmDidPermitsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFramePermitsList* f = form->FramePermitsList;
  const QString mjr = MajorsID(1, 1, 0).isEmpty() ? QString() : MajorsID(1, 1, 0);
  DirectOk("INSERT INTO D_PERMITS (DUNV, UNV, FAC, MJR, SEMNO_LO, SEMNO_HI, OFR_CD, BLK_CD, TMFROM, TMTO, NCONC) VALUES "
           "(1, 1, 0, 0, 1, 0, 'MAT01', '', '2026-02-02 00:00:00', '2026-02-03 00:00:00', 77)");
  const struct {
    const char* What;
    std::function<void()> Set;
    const char* Where;
    int Rows;
  } cases[] = {
      {"nothing chosen", [] {}, "NCONC = 77 OR ID > 0", -1},
      {"a faculty finds the university's rule", [&] { f->ofMajors->SetSelectedKey(MajorsID(1, 1, 0)); }, "NCONC = 77", 1},
      {"semester 1 misses SEMNO_HI 0", [&] { f->ofSemester->SetSelectedKey("1"); }, "NCONC = 77", 0},
      {"the day opening at 08:00 is missed", [&] { f->ofDate->SetDateText("2026-02-01"); }, "A.TMFROM > '2026-01-31'", 0},
      {"a day inside two windows", [&] { f->ofDate->SetDateText("2026-02-10"); }, "A.TMFROM > '2026-01-31'", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    f->ofMajors->SetItemIndex(0);
    f->ofSemester->SetItemIndex(0);
    f->ofDate->Clear();
    c.Set();
    const QString w = f->PrepareFilter();
    if (c.Rows < 0) {
      EXPECT_EQ(w, "");
      continue;
    }
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_PERMITS A LEFT JOIN D_BLOCKS B ON A.BLK_CD=B.CODE LEFT JOIN D_OFFER O ON "
                          "A.OFR_CD=O.CODE WHERE (" + (w.isEmpty() ? QString("1=1") : w) + ") AND (" + c.Where + ")")
                  .toInt(),
              c.Rows)
        << w.toStdString();
  }
  EXPECT_FALSE(mjr.isEmpty());
  f->ofDate->Clear();
  f->ApplyFilter();
  SettleGrid(f->ogDidPermits);
  EXPECT_GE(f->ogDidPermits->CachedRowsCurrent(), 3);
  // "Kogo dotyczy...": the levels by their short names, a 0 level left out.
  const struct {
    const char* Where;
    const char* Shown;
  } majors[] = {{"NCONC = 77", "UD:"}, {"OFR_CD = 'ANG01'", "UD:WMI:"}};
  for (const auto& m : majors) {
    const int row = f->ogDidPermits->FindRowWithKeyValues(
        DirectValue(QString("SELECT ID FROM D_PERMITS WHERE ") + m.Where).trimmed());
    ASSERT_GE(row, 0) << m.Where;
    EXPECT_EQ(f->ogDidPermits->GetCellDisplayText("MERG_MAJORS", row), m.Shown) << m.Where;
  }
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/permits-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  form->Free();
}

TEST_P(FramesServerTest, TheRuleEditorsEmptyFieldsBlockAndClosing) {
  auto* editor = Make<TfrmDidPermitsAE>(nullptr);
  editor->WinType = wtAdd;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    EXPECT_EQ(editor->Caption(), "Dydaktyka: dodawanie nowej definicji zapisów na zajęcia");
    editor->ocbDUnv->SetItemIndex(1);
    editor->ocbUnv->SetItemIndex(0);
    editor->ocbBranch->SetItemIndex(0);
    editor->opfOfrCD->SetText("MAT01");
    editor->rbBlk->SetChecked(true);
    editor->rbClick();
    EXPECT_EQ(editor->opfOfrCD->Text(), "") << "the block empties the course";
    editor->opfBlkCD->SetText("JEZ");
    editor->odtpTmFromDate->SetDateText("2026-03-01");
    editor->odtpTmFromTime->SetTimeText("08:00");
    editor->odtpTmToDate->SetDateText("2026-03-05");
    editor->odtpTmToTime->SetTimeText("19:00");
    editor->oeNConc->SetText("77");
    // No to the question keeps the form open with the changes.
    Msgs->Answers = {false};
    editor->aCloseExecute();
    EXPECT_EQ(editor->ModalResult(), mrNone);
    EXPECT_TRUE(Msgs->Of("question").contains("Dane były zmieniane.||Czy chcesz anulować zmiany?"));
    UiTest::GrabToPng(editor, TestEnv::BinaryDir() + QString("/tests/didactics/permit-editor-%1.png").arg(Postgres() ? "pg" : "fb"));
    editor->aSaveExecute();
  });
  editor->ShowModal();
  EXPECT_EQ(editor->ModalResult(), mrOk);
  editor->Free();
  EXPECT_EQ(Count("D_PERMITS", "NCONC = 77 AND BLK_CD = 'JEZ' AND OFR_CD = '' AND BRANCH = 0 AND UNV = 0 AND HRCOST = -1 "
                               "AND CPCOST = -1 AND NCOST = -1"),
            "1");
  // Read back: the -1 fields are empty.
  auto* again = Make<TfrmDidPermitsAE>(nullptr);
  again->WinType = wtEdit;
  again->ReadFromTable(DirectValue("SELECT ID FROM D_PERMITS WHERE NCONC = 77"));
  EXPECT_EQ(again->oeHRCost->Text(), "");
  EXPECT_EQ(again->oeCPCost->Text(), "");
  EXPECT_TRUE(again->rbBlk->Checked());
  EXPECT_EQ(again->opfBlkCD->Text(), "JEZ");
  EXPECT_EQ(again->odtpTmFromTime->IBTime(), "08:00");
  again->Free();
}

INSTANTIATE_TEST_SUITE_P(Db, FramesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
