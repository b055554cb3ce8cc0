// The student edit window on both databases: opened from F2's list in both
// modes (a PNG per tab), the seven checks of the save each failing alone
// with nothing sent, the edit save's order of requests ("07" only after a
// key change, then "27", then the UPDATE), a refused key change and a
// refused critical-data write, the critical-data parameters (every field
// unchanged, the header view, the synchronisation, a key change with the
// synchronisation, a cleared frame code),
// the portal password, the album checks when a key field is left, the
// dependent controls, the semester headers with the header editor answered
// by the test, previous/next at the ends of the cached rows and the add
// mode's insert with the photo copy.
//
// The stand-in serves "07" and "27" itself, their refusals too.

#include <QScopeGuard>
#include <QDir>

#include "Components/controls/FormBaseAE.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class StudentEditServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    TOOL_LoadStudentFieldLists();
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    // The list's two students of album 100401 and 100402 on the study
    // vector of the demo's 66001, which the major definitions know.
    DirectOk("UPDATE E_STUDENTS SET BRANCH = 1, PROFILE = 1 WHERE UNV = 1 AND ALBUM IN ('100401', '100402', '66001')");
    DirectOk("UPDATE D_STDSEM SET BRANCH = 1, PROFILE = 1 WHERE UNV = 1 AND ALBUM IN (100401, 100402)");
    TfrmStudentAE::LastPageIndex = 0;
    TfrmStudentAE::LastFocusedControl.clear();
  }
  void TearDown() override {
    if (W) W->Free();
    W = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    StudentAlbumConflictHook = nullptr;
    AddSemesterHeaderHook = nullptr;
    EditSemesterHeaderHook = nullptr;
    SynchronizeSemesterHeaderHook = nullptr;
    RemoveStudentEditHook();
    UnregisterMainWindowEntries();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (OwnSettings) FreeTASettings();
    OwnSettings = false;
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    LoggedInTest::TearDown();
  }
  QString IdOf(const QString& AAlbum, int ADegno = 1) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '%1' AND DEGNO = %2")
                           .arg(AAlbum)
                           .arg(ADegno))
        .trimmed();
  }
  // A current student of album AAlbum on the demo's study vector of
  // 66001, with headers of the semesters given (newest first); its ID.
  QString NewStudent(const QString& AAlbum, const QStringList& AHeaders = {}) {
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, "
                            "BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS, YEARNO, IDKEY, SEMBEG_STATUS, SEM_STATUS, "
                            "SEMEND_STATUS, FRM_CD) VALUES (1, '%1', 1, 'TESTOWA', 'EWA', 'K', 1, 1, 0, 0, 1, 1, 1, "
                            "1, %2, 20251, 1, 2, 1, '1-%1-1', 1, 1, 1, 'RAM02')")
                 .arg(AAlbum)
                 .arg(std::max<int>(1, AHeaders.size())));
    for (int i = 0; i < AHeaders.size(); ++i)
      DirectOk(QStringLiteral("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
                              "PROFILE, SEMNO, SEMBEG_STATUS, SEM_STATUS, SEMEND_STATUS) VALUES (1, %1, 1, %2, 1, 1, "
                              "0, 0, 1, 1, 1, 1, %3, 1, 1, 1)")
                   .arg(AAlbum, AHeaders[i])
                   .arg(AHeaders.size() - i));
    return IdOf(AAlbum);
  }
  QString Column(const QString& AID, const QString& AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(AColumn, AID)).trimmed();
  }
  // The window in edit mode on the record of that ID (add mode with an
  // empty one), shown without its modal loop.
  TfrmStudentAE* Open(TAEWinType AType, const QString& AID, TLigGrid* AGrid = nullptr) {
    W = Make<TfrmStudentAE>(nullptr);
    W->WinType = AType;
    W->LigGrid = AGrid;
    W->ReadFromTable(AType == wtEdit ? QStringLiteral("ID=%1").arg(AID) : QString());
    UiTest::ShowAndWait(W);
    return W;
  }
  // The writing requests in order: "07", "27" and "UPDATE" for the
  // student's UPDATE (statement requests whose body starts so).
  QStringList Writes() {
    QStringList out;
    for (const TLogged& l : Log()) {
      if (l.Code == QLatin1String("07") || l.Code == QLatin1String("27")) out << l.Code;
      if (l.Body.contains(QLatin1String("UPDATE E_STUDENTS"), Qt::CaseInsensitive)) out << QStringLiteral("UPDATE");
      if (l.Body.contains(QLatin1String("INSERT INTO E_STUDENTS"), Qt::CaseInsensitive)) out << QStringLiteral("INSERT");
    }
    return out;
  }
  QStringList Fields27() {
    const auto l = Log(QStringLiteral("27"));
    return l.isEmpty() ? QStringList() : l.last().Body.split(QStringLiteral("{#}"));
  }
  // The settings, created for the test when there are none (freed at
  // its end).
  TTASettings& Settings() {
    if (!TASettings()) {
      CreateTASettings();
      OwnSettings = true;
    }
    return *TASettings();
  }
  QString CurSem() { return TASettings() ? TASettings()->CurSem.trimmed() : QString(); }

  TfrmStudentAE* W = nullptr;
  TfrmEwdStudentsList* List = nullptr;
  TfrmMain* Main = nullptr;
  bool OwnSettings = false;
};

TEST_P(StudentEditServerTest, OpensFromF2InBothModesWithAPicturePerTab) {
  InstallStudentEditHook();
  RegisterEwdStudentsListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acEwdStudentsList");
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* form = dynamic_cast<TfrmEwdStudentsList*>(TOOL_FindOpenFormByKind(EwdStudentsListFormKind));
  ASSERT_NE(form, nullptr);
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  SettleGrid(g);
  ASSERT_GT(g->CachedRowsCurrent(), 0);
  const QByteArray dir = qgetenv("TARVO_GRAB_DIR");
  int shown = 0;
  {
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmStudentAE*>(&AForm);
      if (!w) return;
      ++shown;
      EXPECT_EQ(w->Caption(), "Edycja danych studenta");
      EXPECT_EQ(w->WinType, wtEdit);
      EXPECT_EQ(w->LigGrid, g);
      EXPECT_EQ(w->EwdID(), g->GetCurrentRowCell("ID").trimmed());
      EXPECT_FALSE(w->tsErrors->TabVisible());
      EXPECT_TRUE(w->tsStudyCourse->TabVisible());
      for (int i = 0; i < w->pcZakladki->PageCount(); ++i) {
        TLigAdvPage* p = w->pcZakladki->GetPage(i);
        if (!p->TabVisible()) continue;
        w->pcZakladki->SetActivePage(p);
        const QImage shot = UiTest::Grab(w);
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
          shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmStudentAE_%1.png").arg(p->Name())));
      }
      EXPECT_FALSE(w->Modified());
      w->aCloseExecute();
    });
    form->FrameEwdStudentsList->LigNavButtonClick(nullptr, onbEdit);
  }
  EXPECT_EQ(shown, 1);
  {
    UiTest::ModalResponder look([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmStudentAE*>(&AForm);
      if (!w) return;
      ++shown;
      EXPECT_EQ(w->Caption(), "Dodawanie studenta");
      EXPECT_EQ(w->pcZakladki->ActivePageIndex(), 0);
      EXPECT_EQ(TfrmStudentAE::LastFocusedControl, "eAlbum");
      EXPECT_FALSE(w->sbKeyEdit->Down());
      EXPECT_EQ(w->eDegno->Text(), "1");
      EXPECT_TRUE(w->cbStudyFree->Checked());
      EXPECT_FALSE(w->tsStudyCourse->TabVisible());
      EXPECT_FALSE(w->pSmallNavig->Visible());
      if (!dir.isEmpty()) UiTest::Grab(w).save(QDir(QString::fromLocal8Bit(dir)).filePath("frmStudentAE_add.png"));
      w->aCloseExecute();
    });
    form->FrameEwdStudentsList->LigNavButtonClick(nullptr, onbInsert);
  }
  EXPECT_EQ(shown, 2);
}

// Each check of the save failing alone: its message, its tab, nothing
// written.
TEST_P(StudentEditServerTest, EachCheckOfTheSaveStopsItAloneAndSendsNothing) {
  const QString id = NewStudent("77010");
  ASSERT_FALSE(id.isEmpty());
  const QString other = NewStudent("77011");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET FINNO = 402402 WHERE ID = %1").arg(other));
  struct TCase {
    const char* Name;
    std::function<void(TfrmStudentAE*)> Break;
    const char* Message;  // a part of the message
    const char* Tab;
  };
  const std::vector<TCase> cases = {
      {"frame code", [](TfrmStudentAE* w) { w->opfFrmCD->SetText("NOFRAME"); },
       "Kod ramówki programowej <bb>NOFRAME</bb> jest niepoprawny!", "tsDid"},
      {"ident", [](TfrmStudentAE* w) { w->labIDENT->SetCaption(""); }, "Pole <bb>Ident.</bb> nie może być puste!",
       "tsPodstawowe"},
      {"pesel", [](TfrmStudentAE* w) { w->frameStudentPersonal->ePESEL->SetText("12345678901"); }, "", "tsPersonalia"},
      {"email", [](TfrmStudentAE* w) { w->frameStudentPersonal->eEMail->SetText("nie-adres@"); }, "", "tsPersonalia"},
      {"key taken", [](TfrmStudentAE* w) { w->eAlbum->SetText("77011"); },
       "W bazie już istnieje student o takim samym", "tsPodstawowe"},
      {"study vector", [](TfrmStudentAE* w) { w->frameStudentVector->eSemester->SetText("99"); }, "",
       "tsPodstawowe"},
      {"finance number", [](TfrmStudentAE* w) { w->eFinancialNo->SetText("402402"); }, "", "tsReszta"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(wtEdit, id);
    W->pcZakladki->SetActivePage(W->tsReszta);
    c.Break(W);
    W->AnyChange();
    ClearLog();
    Msgs->Clear();
    EXPECT_FALSE(W->aSaveExecute());
    EXPECT_EQ(Writes(), QStringList());
    const QStringList shown = Msgs->Of("warning") + Msgs->Of("error");
    EXPECT_FALSE(shown.isEmpty());
    if (*c.Message) EXPECT_TRUE(shown.join('\n').contains(QString::fromUtf8(c.Message))) << shown.join('\n').toStdString();
    EXPECT_EQ(W->pcZakladki->ActivePage()->Name(), c.Tab);
    W->Free();
    W = nullptr;
  }
}

TEST_P(StudentEditServerTest, TheEditSaveSendsTheKeyChangeThenTheCriticalDataThenTheUpdate) {
  const QString id = NewStudent("77001");
  Open(wtEdit, id);
  // A plain change: no key change, "27" with every field unchanged, level 1.
  W->eSurname->SetText("NOWAKOWSKA");
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Writes(), (QStringList{"27", "UPDATE"}));
  QStringList f = Fields27();
  ASSERT_GE(f.size(), 34);
  EXPECT_EQ(f.mid(1, 3), (QStringList{"1", "77001", "1"}));
  EXPECT_EQ(f.value(4), "");  // study free
  EXPECT_EQ(f.value(5), "");  // major fee
  EXPECT_EQ(f.value(6), "-1");  // extra ECTS
  EXPECT_EQ(f.mid(7, 4), (QStringList{"-1", "-1", "-1", "-1"}));
  EXPECT_EQ(f.value(11), "");  // frame code
  EXPECT_EQ(f.mid(12, 10), QStringList(10, "-1"));
  EXPECT_EQ(f.value(26), "1");  // level
  EXPECT_EQ(f.value(27), "0");  // semester
  EXPECT_EQ(Column(id, "NAME"), "NOWAKOWSKA");
  EXPECT_FALSE(W->Modified());

  // The faculty number 1 -> 2: "07" with both keys, then "27" and the
  // UPDATE, and the record read again under its new key.
  W->sbKeyEditClick(false);
  W->eDegno->SetText("2");
  W->KeyFieldExit();
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Writes(), (QStringList{"07", "27", "UPDATE"}));
  const auto changes = Log("07");
  ASSERT_EQ(changes.size(), 1);
  EXPECT_TRUE(changes[0].Body.startsWith("E_STUDENTS{#}1{$}77001{$}1{#}1{$}77001{$}2")) << changes[0].Body.toStdString();
  EXPECT_EQ(Column(id, "DEGNO"), "2");
  EXPECT_EQ(W->StudRec()->GetValue("DEGNO").trimmed(), "2");
  EXPECT_EQ(W->StudentKey3(), "UNV='1' and ALBUM='77001' and DEGNO='2'");
  EXPECT_EQ(W->eDegno->Text(), "2");
  EXPECT_FALSE(W->KeyModified());
}

TEST_P(StudentEditServerTest, ARefusedKeyChangeOrCriticalWriteSendsNoUpdate) {
  // "07" refused by the server: a candidate's record (which the key's
  // unique index leaves out) holds the student's key too, so the old key
  // names no one record. The key fields unmodified again, the study data
  // ticked for synchronisation repainted as read (the box cleared), no
  // "27", no UPDATE, nothing moved.
  const QString id = NewStudent("77002", {"20251"});
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, REC_KIND) VALUES (1, '77002', 1, "
           "'KANDYDACKA', 'ALA', 3)");
  Open(wtEdit, id);
  W->sbKeyEditClick(false);
  W->eDegno->SetText("3");
  W->KeyFieldExit();
  W->chbKZS->SetChecked(!W->chbKZS->Checked());
  W->AnyCommonChange();
  ASSERT_TRUE(W->chbSynchronize->Enabled());
  W->chbSynchronize->SetChecked(true);
  ClearLog();
  Msgs->Clear();
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_EQ(Writes(), QStringList{"07"});
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("nie wskazuje jednego rekordu")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(W->StudRec()->GetModified("DEGNO"));
  EXPECT_EQ(W->eDegno->Text(), "1");
  EXPECT_FALSE(W->chbSynchronize->Checked());
  EXPECT_FALSE(W->chbSynchronize->Enabled());
  EXPECT_FALSE(W->CommonModified());
  EXPECT_EQ(Column(id, "DEGNO"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 77002 AND DEGNO = 1").trimmed(), "1");
  W->Free();
  W = nullptr;

  // "27" refused (a synchronisation with the header gone meanwhile): its
  // message, no UPDATE; the key change done stays.
  const QString other = NewStudent("77003", {"20251"});
  Open(wtEdit, other);
  W->sbKeyEditClick(false);
  W->eDegno->SetText("3");
  W->KeyFieldExit();
  W->eSurname->SetText("INNA");
  W->chbKZS->SetChecked(!W->chbKZS->Checked());
  W->AnyCommonChange();
  ASSERT_TRUE(W->chbSynchronize->Enabled());
  W->chbSynchronize->SetChecked(true);
  DirectOk("DELETE FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 77003");
  ClearLog();
  Msgs->Clear();
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_EQ(Writes(), (QStringList{"07", "27"}));
  EXPECT_EQ(Fields27().value(26), "3");
  EXPECT_EQ(Fields27().value(27), "20251");
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("nie ma nagłówka semestru 20251"))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column(other, "DEGNO"), "3");
  EXPECT_NE(Column(other, "NAME"), "INNA");
}

// A key change with "Synchronizuj z:" ticked: "07" moves the student and
// its headers to the new key, then "27" of level 3 names the header's
// semester (the picked row's, or with none picked the newest, which the
// list has read), and the student and that header carry the change under
// the new key while the other header is left alone.
TEST_P(StudentEditServerTest, AKeyChangeWithTheSynchronisationWritesTheStudentAndTheHeader) {
  // The current semester has no header: no row is picked on opening.
  Settings().CurSem = QStringLiteral("20251");
  const struct {
    const char* Album;
    int Row;  // the row clicked, -1 none
    const char* Synchronised;
    const char* Other;
  } cases[] = {{"77020", -1, "20232", "20231"}, {"77021", 1, "20231", "20232"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Album);
    const QString album = QString::fromLatin1(c.Album);
    const QString id = NewStudent(album, {"20232", "20231"});
    Open(wtEdit, id);
    if (c.Row >= 0) {
      W->sgSemesters->SetRow(c.Row);
      W->sgSemestersClick();
    }
    ASSERT_EQ(W->SelectedSemesterRow(), c.Row);
    W->sbKeyEditClick(false);
    W->eDegno->SetText("2");
    W->KeyFieldExit();
    W->chbKZS->SetChecked(true);
    W->AnyCommonChange();
    ASSERT_TRUE(W->chbSynchronize->Enabled());
    W->chbSynchronize->SetChecked(true);
    ClearLog();
    Msgs->Clear();
    ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Writes(), (QStringList{"07", "27", "UPDATE"}));
    const QStringList f = Fields27();
    ASSERT_GE(f.size(), 34);
    EXPECT_EQ(f.mid(1, 3), (QStringList{"1", album, "2"}));
    EXPECT_EQ(f.value(26), "3");
    EXPECT_EQ(f.value(27), c.Synchronised);
    EXPECT_EQ(Column(id, "DEGNO"), "2");
    EXPECT_EQ(Column(id, "KZS"), True());
    const auto headerKzs = [&](const char* ASem) {
      return DirectValue(QStringLiteral("SELECT KZS FROM D_STDSEM WHERE UNV = 1 AND ALBUM = %1 AND DEGNO = 2 AND "
                                        "SEM = %2")
                             .arg(album, QString::fromLatin1(ASem)))
          .trimmed();
    };
    EXPECT_EQ(headerKzs(c.Synchronised), True());
    EXPECT_NE(headerKzs(c.Other), True());
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 1 AND ALBUM = %1 AND DEGNO = 1")
                              .arg(album))
                  .trimmed(),
              "0");
    W->Free();
    W = nullptr;
  }
}

TEST_P(StudentEditServerTest, TheCriticalDataLevelFollowsTheHeaderViewAndTheSynchronisation) {
  const QString id = NewStudent("77004", {"20251", "20242"});
  Open(wtEdit, id);
  ASSERT_EQ(W->SemesterCodes(), (QStringList{"20251", "20242"}));
  // The header view of 20242: a study-data change is level 2 of that semester.
  W->SetVectorSem("20242");
  W->SetVectorMode(vmSemHeader);
  W->PaintFromRecord();
  EXPECT_EQ(W->SemCD(), "20242");
  EXPECT_EQ(W->labVectorFrom->Caption().left(16), "DANE Z SEMESTRU ");
  W->chbITS->SetChecked(!W->chbITS->Checked());
  W->AnyCommonChange();
  W->chbSynchronize->SetChecked(false);
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  QStringList f = Fields27();
  EXPECT_EQ(f.value(26), "2");
  EXPECT_EQ(f.value(27), "20242");
  EXPECT_NE(f.value(22), "");  // ITS of the header

  // The student's own data with "Synchronizuj z:" ticked: level 3.
  W->SetVectorMode(vmStudent);
  W->PaintFromRecord();
  W->chbKZS->SetChecked(!W->chbKZS->Checked());
  W->AnyCommonChange();
  ASSERT_TRUE(W->chbSynchronize->Enabled());
  W->chbSynchronize->SetChecked(true);
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  f = Fields27();
  EXPECT_EQ(f.value(26), "3");
  EXPECT_NE(f.value(27), "0");

  // A frame code of 5 characters goes padded to 12; a cleared one sends "-".
  W->Free();
  W = nullptr;
  Open(wtEdit, id);
  EXPECT_EQ(W->opfFrmCD->Text(), "RAM02");
  W->opfFrmCD->SetText("RAM01");
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Fields27().value(11), "RAM01       ");
  W->opfFrmCDClickClearBtn();
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Fields27().value(11), "-");
  EXPECT_EQ(Fields27().value(26), "1");
}

TEST_P(StudentEditServerTest, ThePortalPasswordStartsEmptyAndOnlyATypedOneIsWritten) {
  const QString id = NewStudent("77005");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PASS = '%1' WHERE ID = %2").arg(EncodeBase36Pairs("Stare1"), id));
  Open(wtEdit, id);
  EXPECT_EQ(W->ePass->Text(), "");
  W->eSurname->SetText("BEZHASLA");
  ASSERT_TRUE(W->aSaveExecute());
  EXPECT_EQ(Column(id, "PASS"), EncodeBase36Pairs("Stare1"));
  EXPECT_EQ(W->ePass->Text(), "");
  ClearLog();
  W->ePass->SetText("Nowe2haslo");
  ASSERT_TRUE(W->aSaveExecute());
  EXPECT_EQ(Column(id, "PASS"), EncodeBase36Pairs("Nowe2haslo"));
  for (const TLogged& l : Log()) EXPECT_FALSE(l.Body.contains("Nowe2haslo")) << l.Body.toStdString();
}

TEST_P(StudentEditServerTest, LeavingAKeyFieldChecksTheAlbum) {
  // A candidate's album is refused, an archived candidate's (kind 103) too.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, REC_KIND) VALUES (1, '77030', 1, "
           "'KANDYDACKI', 'OLAF', 103)");
  for (const char* album : {"66101", "77030"}) {
    SCOPED_TRACE(album);
    Open(wtAdd, QString());
    W->eAlbum->SetText(QString::fromLatin1(album));
    Msgs->Clear();
    W->KeyFieldExit();
    EXPECT_TRUE(Msgs->Of("warning").contains(
        "Już istnieje kandydat z takim albumem i numerem fakultetu.||Proszę podać inny numer albumu."));
    EXPECT_EQ(W->WinType, wtAdd);
    W->Free();
    W = nullptr;
  }

  // Answer 2: nothing changes.
  QList<bool> offered;
  int answer = 2;
  StudentAlbumConflictHook = [&](const QString& AAlbum, bool AAdd) {
    EXPECT_EQ(AAlbum, "100401");
    offered << AAdd;
    return answer;
  };
  Open(wtAdd, QString());
  W->eAlbum->SetText("100401");
  W->KeyFieldExit();
  EXPECT_EQ(offered, QList<bool>{true});
  EXPECT_EQ(W->WinType, wtAdd);
  EXPECT_TRUE(W->EwdID().isEmpty());
  W->Free();
  W = nullptr;

  // Answer 0: the existing record, read whole in edit mode.
  answer = 0;
  const QString id = IdOf("100401");
  Open(wtAdd, QString());
  W->eAlbum->SetText("100401");
  W->KeyFieldExit();
  EXPECT_EQ(W->WinType, wtEdit);
  EXPECT_EQ(W->EwdID(), id);
  EXPECT_EQ(W->StudentKey3(), "UNV='1' and ALBUM='100401' and DEGNO='1'");
  EXPECT_EQ(W->SemesterCodes(), (QStringList{"20251", "20242"}));
  EXPECT_TRUE(W->EditAccessRight());
  EXPECT_FALSE(W->Modified());
  W->Free();
  W = nullptr;

  // Answer 1: a further faculty record, inserted by the save (in the
  // settings' current semester).
  const bool ownSettings = !TASettings();
  CreateTASettings();
  auto freeSettings = qScopeGuard([ownSettings] {
    if (ownSettings) FreeTASettings();
  });
  ASSERT_TRUE(TASettings()->Load());
  answer = 1;
  const int maxDegno = DirectValue("SELECT MAX(DEGNO) FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '100401'").toInt();
  Open(wtAdd, QString());
  W->eAlbum->SetText("100401");
  W->KeyFieldExit();
  EXPECT_EQ(W->WinType, wtAdd);
  EXPECT_TRUE(W->AddingNewDegNo());
  EXPECT_EQ(W->eDegno->Text(), QString::number(maxDegno + 1));
  EXPECT_EQ(W->StudRec()->GetValue("PHOTO_ID").trimmed(), "0");
  ClearLog();
  EXPECT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Writes(), QStringList{"INSERT"});
  EXPECT_FALSE(IdOf("100401", maxDegno + 1).isEmpty());
  // The new record starts in the current semester.
  ASSERT_NE(TASettings(), nullptr);
  ASSERT_GT(TASettings()->CurSem.trimmed().toInt(), 0);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT SEM FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '100401' AND DEGNO = %1")
                            .arg(maxDegno + 1))
                .trimmed(),
            TASettings()->CurSem.trimmed());
  EXPECT_EQ(W->ModalResult(), mrOk);
  W->Free();
  W = nullptr;

  // Edit mode offers no further faculty record; an answer 1 changes nothing.
  offered.clear();
  const QString edited = NewStudent("77009");
  Open(wtEdit, edited);
  W->sbKeyEditClick(false);
  W->eAlbum->SetText("100401");
  W->KeyFieldExit();
  EXPECT_EQ(offered, QList<bool>{false});
  EXPECT_EQ(W->EwdID(), edited);
  EXPECT_FALSE(W->AddingNewDegNo());
}

// A remembered tab whose tab is hidden for the record shown (the errors
// tab) is not activated: the window opens on "Podstawowe"; a remembered
// visible one opens.
TEST_P(StudentEditServerTest, TheRememberedTabOpensOnlyWhenItsTabIsShown) {
  const QString id = NewStudent("77012");
  TfrmStudentAE::LastPageIndex = 14;
  Open(wtEdit, id);
  EXPECT_EQ(W->pcZakladki->ActivePageIndex(), 0);
  W->pcZakladki->SetActivePage(W->tsReszta);
  W->Free();
  W = nullptr;
  EXPECT_EQ(TfrmStudentAE::LastPageIndex, 5);
  Open(wtEdit, id);
  EXPECT_EQ(W->pcZakladki->ActivePage(), W->tsReszta);
  // Adding opens on the first tab whatever was remembered.
  W->Free();
  W = nullptr;
  Open(wtAdd, QString());
  EXPECT_EQ(W->pcZakladki->ActivePageIndex(), 0);
}

// The second school variant: the album of a student with charges is
// locked when entered; the defence date is shown and written after the
// critical data.
TEST_P(StudentEditServerTest, TheSecondSchoolVariantLocksTheAlbumOfAStudentWithCharges) {
  Settings().SchoolName = QStringLiteral("VQZ HARLESK");
  const QString id = NewStudent("77015"), other = NewStudent("77016");
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE) VALUES (1, %1, 1)").arg(id));
  Open(wtEdit, id);
  EXPECT_TRUE(W->dpDefenceDate->Visible());
  W->sbKeyEditClick(false);
  EXPECT_TRUE(W->eAlbum->Enabled());
  Msgs->Clear();
  W->eAlbumEnter();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Student posiada zobowiązania - edycja albumu została zablokowana."});
  EXPECT_FALSE(W->eAlbum->Enabled());
  W->UpdateControlsState();
  EXPECT_FALSE(W->eAlbum->Enabled());
  W->dpDefenceDate->SetIBDate("2026-06-30");
  W->cbDefencePostponed->SetChecked(true);
  W->AnyChange();
  ClearLog();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column(id, "DEFENCE_DATE").left(10), "2026-06-30");
  EXPECT_EQ(Column(id, "DEFENCE_POSTPONED").left(1).toUpper(), "T");
  W->Free();
  W = nullptr;
  // Without charges the album stays open.
  Open(wtEdit, other);
  W->sbKeyEditClick(false);
  Msgs->Clear();
  W->eAlbumEnter();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  EXPECT_TRUE(W->eAlbum->Enabled());
}

TEST_P(StudentEditServerTest, TheFirstForenameSetsTheSex) {
  Open(wtAdd, QString());
  const struct {
    const char* Name;
    bool Male;
  } cases[] = {{"anna", false}, {"JAN", true}, {"INGRID", false}, {"MIRIAM", false}, {"ŁUKASZ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    W->ocbForename->SetText(QString::fromUtf8(c.Name));
    W->ocbForenameExit();
    EXPECT_EQ(W->ocbForename->Text(), QString::fromUtf8(c.Name).toUpper());
    EXPECT_EQ(W->frameStudentPersonal->rbtnMale->Checked(), c.Male);
  }
  // Both forename lists offer every name of the dictionary, whatever its sex.
  const int count = DirectValue(QStringLiteral("SELECT COUNT(*) FROM DIC_FORENAME")).toInt();
  ASSERT_GE(count, 3);
  for (TLigComboBox* combo : {W->ocbForename, W->ocbForename2}) {
    EXPECT_EQ(combo->Items().Count(), count) << combo->Name().toStdString();
    for (const char* name : {"Anna", "Jan", "Kim"})
      EXPECT_GE(combo->Items().IndexOf(QString::fromUtf8(name)), 0) << name;
  }
}

TEST_P(StudentEditServerTest, TheDependentControlsFollowTheirRules) {
  const QString on = Postgres() ? "true" : "'T'";
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  const auto surname = [](TfrmStudentAE* AW) { AW->eSurname->SetText("ZMIENIONA"); };
  const struct {
    const char* Name;
    // Set on the record before the window opens ("%1" its ID).
    QString Before;
    std::function<void(TfrmStudentAE*)> Act;
    bool Save;
    // Columns read back after the save, each with its value.
    std::vector<std::pair<const char*, QString>> Columns;
    std::function<void(TfrmStudentAE*)> Check;
  } cases[] = {
      {"101 shows Archiwalny, unticked it writes 1", "REC_KIND = 101",
       [](TfrmStudentAE* AW) {
         EXPECT_TRUE(AW->cbArchival->Checked());
         AW->cbArchival->SetChecked(false);
         AW->AnyChange();
       },
       true, {{"REC_KIND", "1"}}, nullptr},
      {"kind 2 is written as 1", "REC_KIND = 2",
       [&](TfrmStudentAE* AW) {
         EXPECT_FALSE(AW->cbArchival->Checked());
         surname(AW);
       },
       true, {{"REC_KIND", "1"}}, nullptr},
      {"a major number of 4 becomes 3", "",
       [](TfrmStudentAE* AW) {
         ASSERT_EQ(AW->cbMjrNumber->KeyItems().Count(), 4);
         AW->cbMjrNumber->AddItem(QStringLiteral("czwarty"), QStringLiteral("4"));
         AW->cbMjrNumber->SelectItemByKey(4);
         AW->cbMjrNumberChange();
       },
       false, {}, [](TfrmStudentAE* AW) { EXPECT_EQ(AW->cbMjrNumber->SelectedKey(), "3"); }},
      {"a paid major answered No keeps the mark", "",
       [this](TfrmStudentAE* AW) {
         AW->cbFee->SetChecked(true);
         Msgs->Answers = {false};
         AW->cbFeeClick();
       },
       false, {}, [](TfrmStudentAE* AW) { EXPECT_FALSE(AW->cbFee->Checked()); }},
      {"a paid major cleared and answered Yes ticks and locks the fee exemption", "",
       [this](TfrmStudentAE* AW) {
         AW->cbFee->SetChecked(false);
         AW->cbStudyFree->SetChecked(false);
         Msgs->Answers = {true};
         AW->cbFeeClick();
       },
       false, {},
       [](TfrmStudentAE* AW) {
         EXPECT_TRUE(AW->cbStudyFree->Checked());
         EXPECT_FALSE(AW->cbStudyFree->Enabled());
       }},
      {"the block mark cleared writes N_ERR 0", "N_ERR = 4, BLOCK = " + on,
       [](TfrmStudentAE* AW) {
         AW->chbBlock->SetChecked(false);
         AW->ChangeBlock();
       },
       true, {{"N_ERR", "0"}}, nullptr},
      {"a block mark not touched keeps N_ERR", "N_ERR = 5, BLOCK = " + on, surname, true, {{"N_ERR", "5"}}, nullptr},
      {"no registration time writes NULL", "UNV_REGTS = '2025-10-01 10:00:00', FAC_REGTS = '2025-10-01 10:00:00'",
       [](TfrmStudentAE* AW) {
         AW->odtfUnvRegTS->SetText("");
         AW->odtfFacRegTS->SetText("");
         AW->AnyChange();
       },
       true, {{"UNV_REGTS", ""}, {"FAC_REGTS", ""}}, nullptr},
      {"the ID-card marks put today's date", "",
       [](TfrmStudentAE* AW) {
         AW->cbSelsAllowed->SetChecked(true);
         AW->cbSelsAllowedClick();
         AW->chbELSApplication->SetChecked(true);
         AW->chbELSApplicationClick();
       },
       true, {{"ELS_APPDATE", today}},
       [&today](TfrmStudentAE* AW) { EXPECT_EQ(AW->dpELSAppDate->IBDate(), today); }},
      {"the contract printout waits for the save", "",
       [&](TfrmStudentAE* AW) {
         surname(AW);
         AW->aContractPrintUpdate();
         EXPECT_FALSE(AW->aContractPrint->Enabled());
       },
       true, {},
       [](TfrmStudentAE* AW) {
         AW->aContractPrintUpdate();
         EXPECT_TRUE(AW->aContractPrint->Enabled());
       }},
  };
  int album = 77100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString id = NewStudent(QString::number(++album));
    if (!c.Before.isEmpty()) DirectOk(QStringLiteral("UPDATE E_STUDENTS SET %1 WHERE ID = %2").arg(c.Before, id));
    Open(wtEdit, id);
    Msgs->Clear();
    c.Act(W);
    if (c.Save) {
      EXPECT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
    }
    for (const auto& [column, value] : c.Columns) {
      const QString stored = Column(id, QString::fromLatin1(column));
      EXPECT_EQ(stored == QLatin1String("null") ? QString() : stored.left(value.isEmpty() ? -1 : value.size()), value)
          << column;
    }
    if (c.Check) c.Check(W);
    W->Free();
    W = nullptr;
  }
}

TEST_P(StudentEditServerTest, TheSemesterHeadersListAndTheirEditor) {
  const QString id = NewStudent("77007", {"20251", "20242"});
  Open(wtEdit, id);
  EXPECT_EQ(W->SemesterCodes(), (QStringList{"20251", "20242"}));
  EXPECT_TRUE(W->btnSemHdrEdit->Enabled());
  // The editor answers 0 (nothing), 1 (the header) and 2 (with the student).
  int answer = 0, calls = 0;
  EditSemesterHeaderHook = [&](TComponent*, const QString& ASem, const QString& AID, TLigGrid*) {
    ++calls;
    EXPECT_FALSE(ASem.isEmpty());
    EXPECT_FALSE(AID.isEmpty());
    return answer;
  };
  W->sgSemesters->SetRow(1);
  W->sgSemestersClick();
  for (int a : {0, 1, 2}) {
    answer = a;
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET NAME = 'ZMIANA%1' WHERE ID = %2").arg(a).arg(id));
    W->btnSemHdrEditClick();
    EXPECT_EQ(W->StudRec()->GetValue("NAME").trimmed() == QStringLiteral("ZMIANA%1").arg(a), a == 2) << a;
  }
  EXPECT_EQ(calls, 3);
  // Deleting the oldest header selects the one above it.
  W->sgSemesters->SetRow(1);
  W->sgSemestersClick();
  Msgs->DefaultAnswer = true;
  Msgs->Clear();
  W->btnSemHdrDeleteClick();
  EXPECT_EQ(W->SemesterCodes(), QStringList{"20251"}) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(W->VectorSem(), "20251");

  // Deleting the only header keeps its (now missing) code.
  W->sgSemesters->SetRow(0);
  W->sgSemestersClick();
  W->btnSemHdrDeleteClick();
  EXPECT_TRUE(W->SemesterCodes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(W->VectorSem(), "20251");

  // The newest header older than the current semester: read, no row
  // selected; a study-data change with the current semester's header
  // selected ticks "Synchronizuj z:" by itself.
  Settings().CurSem = QStringLiteral("20251");
  const QString cur = CurSem();
  W->Free();
  W = nullptr;
  Open(wtEdit, NewStudent("77013", {"20232", "20231"}));
  EXPECT_EQ(W->SemCD(), "20232");
  EXPECT_EQ(W->SelectedSemesterRow(), -1);
  W->Free();
  W = nullptr;
  Open(wtEdit, NewStudent("77014", {cur, "20231"}));
  EXPECT_EQ(W->SelectedSemesterRow(), 0);
  W->chbITS->SetChecked(true);
  W->AnyCommonChange();
  EXPECT_TRUE(W->chbSynchronize->Checked());

  // A student without headers: the buttons off, the header view empty.
  W->Free();
  W = nullptr;
  Open(wtEdit, NewStudent("77008"));
  EXPECT_TRUE(W->SemesterCodes().isEmpty());
  EXPECT_EQ(W->sgSemesters->RowHeights(0), 0);
  for (TLigBitBtn* b : {W->btnSwitchView, W->btnSemHdrEdit, W->btnSemHdrDelete, W->btnSynchronize})
    EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
  W->SetVectorMode(vmSemHeader);
  EXPECT_EQ(W->VectorSem(), "");
  W->SetVectorMode(vmStudent);
  W->chbSynchronize->SetEnabled(true);
  W->chbSynchronize->SetChecked(true);
  Msgs->Clear();
  W->chbSynchronizeClick();
  EXPECT_FALSE(W->chbSynchronize->Checked());
  EXPECT_TRUE(Msgs->Of("warning").contains("Brak nagłówków semestru z którymi możnaby synchronizować dane studenta."));
}

TEST_P(StudentEditServerTest, PreviousAndNextStopAtTheEndsOfTheCachedRows) {
  // No grid: the buttons do nothing.
  Open(wtEdit, IdOf("100401"));
  const QString before = W->EwdID();
  Msgs->Clear();
  W->btnNextClick();
  W->btnPrevClick();
  EXPECT_EQ(W->EwdID(), before);
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  W->Free();
  W = nullptr;

  List = Make<TfrmEwdStudentsList>(nullptr);
  UiTest::ShowAndWait(List);
  TLigGrid* g = List->FrameEwdStudentsList->gStudents;
  SettleGrid(g);
  // From the list's first row (it may have opened at the last album).
  g->First();
  SettleGrid(g);
  ASSERT_TRUE(g->CacheBOF());
  ASSERT_GT(g->CachedRowsCurrent(), 2);
  g->GoToDataRow(g->FixedRows());
  Open(wtEdit, g->GetCurrentRowCell("ID").trimmed(), g);
  // At the very first row: nothing.
  Msgs->Clear();
  W->btnPrevClick();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  W->btnNextClick();
  EXPECT_EQ(W->EwdID(), g->GetCell("ID", g->FixedRows() + 1).trimmed());
  EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), W->EwdID());
  W->btnPrevClick();
  EXPECT_EQ(W->EwdID(), g->GetCell("ID", g->FixedRows()).trimmed());
  // Moving reads no dictionary again, nor the operation definitions; the
  // lists keep their entries and start from what filling them chose.
  auto* operations = UiTest::Find<TLigComboBox>(W, QStringLiteral("ocbOperacjePodania"));
  ASSERT_NE(operations, nullptr);
  const int operationEntries = operations->Items().Count();
  ASSERT_GT(operationEntries, 1);
  operations->SetItemIndex(1);
  ClearLog();
  for (int i = 0; i < 3; ++i) W->btnNextClick();
  QStringList dictionaries;
  for (const TLogged& l : Log())
    if (l.Body.contains(QLatin1String("FROM DIC_"), Qt::CaseInsensitive) ||
        l.Body.contains(QLatin1String("FROM G_DIC"), Qt::CaseInsensitive) ||
        l.Body.contains(QLatin1String("FROM D_LABS"), Qt::CaseInsensitive) ||
        l.Body.contains(QLatin1String("E_ACTIONS_DEF"), Qt::CaseInsensitive))
      dictionaries << l.Body.left(120);
  EXPECT_EQ(dictionaries, QStringList());
  EXPECT_EQ(operations->Items().Count(), operationEntries);
  EXPECT_EQ(operations->ItemIndex(), 0);
  // At the last cached row: the warning.
  g->GoToDataRow(g->FixedRows() + g->CachedRowsCurrent() - 1);
  Msgs->Clear();
  W->btnNextClick();
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Dalej już nie można przewinąć (koniec"));
  // Read on past the cache: the cache now starts further down the list,
  // and at its first row "previous" warns and stays.
  const int first = g->CachedRowsCurrent();
  for (int i = 0; i < first + 5; ++i) {
    g->Next();
    SettleGrid(g);
  }
  g->GoToDataRow(1);
  ASSERT_FALSE(g->CacheBOF());
  const QString at = W->EwdID();
  Msgs->Clear();
  W->btnPrevClick();
  EXPECT_EQ(W->EwdID(), at);
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].startsWith("Dalej już nie można przewinąć (początek zbioru rekordów"))
      << Msgs->Of("warning")[0].toStdString();
}

TEST_P(StudentEditServerTest, TheAddSaveInsertsCopiesThePhotoAndClosesWithoutAGrid) {
  // The album's other record has a photo; the new record gets its own copy.
  const QString first = IdOf("66001");
  const QString photo = QString::number(SQL::InsertBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", "ID",
                                                              QByteArray("\xff\xd8\xff\xe0 zdjecie")));
  ASSERT_NE(photo, "0");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PHOTO_ID = %1 WHERE ID = %2").arg(photo, first));
  int answer = 1;
  StudentAlbumConflictHook = [&](const QString&, bool) { return answer; };
  Open(wtAdd, QString());
  W->eAlbum->SetText("66001");
  W->KeyFieldExit();
  ASSERT_TRUE(W->AddingNewDegNo());
  EXPECT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(W->ModalResult(), mrOk);
  const QString added = W->EwdID();
  const QString copied = Column(added, "PHOTO_ID");
  EXPECT_NE(copied, "0");
  EXPECT_NE(copied, photo);
  EXPECT_EQ(Column(first, "PHOTO_ID"), photo);
}

INSTANTIATE_TEST_SUITE_P(Db, StudentEditServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
