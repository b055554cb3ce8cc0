// The teacher edit window on both databases: a new teacher saved (padding,
// the limit's cap, the first history row, the window turning to edit mode),
// the record kinds, the norm label, a key change moving the dependants and
// a refused one keeping the old code, a change made elsewhere rolled back
// with the window still modified, the PESEL and finance-number checks, the
// dated history (a past-dated change kept out of E_TEACHERS, today's
// reaching it, two saves a day leaving one row, a future day refused), the
// supervised teachers and consultation requirements of their pages, a
// reload of the configuration, the demo teacher's photo, and the window
// opened from the teacher list's navigator.

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "foundation/table/DbTable.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "teachers/register/taDidTeachersChangeData.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taTchEwdEvent.h"
#include "teachers/register/taTeachersAE.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class TeacherEditServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    TeacherEditHook = ShowTeacherEdit;
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, REC_KIND, "
             "DUTY_CX, DUTY_COR, DUTY_LOW, IDKEY, CONSULTATION_LIMIT) VALUES ('E01', 'Edytowany', 'Ewa', 2, 2, 1, 1, 0, "
             "1, 1, 1, 10, 0, 'E01', 0)");
    DirectOk("INSERT INTO D_TCHSEM (CODE, SEM, DEGREE, NAME, ENG, STATUS, DUNV, DFAC, DINS, DUTY_CX, DUTY_COR, "
             "DUTY_LOW, OP_DATE, CREATE_USER, CREATE_TIME) VALUES ('E01', 20251, 2, 'Edytowany', 2, 1, 1, 1, 0, 1, 10, "
             "0, '2025-10-01', 1, '2025-10-01 08:00:00')");
  }
  void TearDown() override {
    Window.reset();
    TeacherEditHook = nullptr;
    for (const char* t : {"E_TCH_CONSULT_SETUP WHERE TEACHER_ID IN (SELECT ID FROM E_TEACHERS WHERE CODE = 'E01')",
                          "E_TEACHERS WHERE CODE IN ('E01', 'E02', 'AB', 'EX9')",
                          "D_TCHSEM WHERE CODE IN ('E01', 'E02', 'AB', 'EX9')",
                          "D_SUPTCH WHERE SUP_CODE IN ('E01', 'EX9') OR TCH_CODE IN ('E01', 'EX9')"})
      Direct(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    LoggedInTest::TearDown();
  }
  TfrmTeachersAE& Open(TAEWinType AType, const QString& ACode) {
    Window.reset(Make<TfrmTeachersAE>(nullptr, AType));
    Window->ReadFromTable(ACode);
    return *Window;
  }
  QString Value(const QString& AColumn, const QString& ACode = QStringLiteral("E01")) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_TEACHERS WHERE CODE = '%2'").arg(AColumn, ACode));
  }
  QString Today() const { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Date()); }

  // A choice as the user makes it (its change event runs).
  static void Pick(TLigComboBox* ACombo, int AKey) {
    ACombo->SetItemIndexCh(ACombo->KeyItems().IndexOf(QString::number(AKey)));
  }

  std::unique_ptr<TfrmTeachersAE> Window;
};

TEST_P(TeacherEditServerTest, NewTeacherIsStoredPaddedCappedWithItsFirstHistoryRow) {
  TfrmTeachersAE& w = Open(wtAdd, QString());
  EXPECT_EQ(w.Caption(), "Dodawanie danych prowadzącego");
  w.edtCode->SetText("AB");
  EXPECT_EQ(w.edtIdKey->Text(), "AB") << "the identification key follows the code";
  w.edtName->SetText("Nowy");
  w.edtForename->SetText("Adam");
  Pick(w.ocbDUnv, 1);
  Pick(w.cbStatus, 1);
  Pick(w.cbDegree, 2);
  Pick(w.cbEng, 2);
  w.cbMrkAccess->SetItemIndex(3);
  w.edtDutyCX->SetText("1");
  w.edtDutyCor->SetText("0");
  w.edtDutyLow->SetText("0");
  w.edtZip->SetText("12");
  w.edtConsLimit->SetText("40000");
  EXPECT_TRUE(w.Modified());
  w.FillRecordFromControls();
  EXPECT_EQ(w.Record()->GetValue("CODE"), "AB      ") << "codes are written padded to 8";
  EXPECT_EQ(w.Record()->GetValue("ZIP"), "12    ");
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(w.WinType(), wtEdit);
  EXPECT_EQ(w.Caption(), "Edycja danych prowadzącego");
  EXPECT_FALSE(w.Modified());
  EXPECT_EQ(w.edtConsLimit->Text(), "32767");
  EXPECT_EQ(Value("CONSULTATION_LIMIT", "AB"), "32767");
  EXPECT_EQ(Value("CHAR_LENGTH(ZIP)", "AB"), "6");
  EXPECT_EQ(Value("MRKACCESS", "AB"), "3");
  EXPECT_FALSE(w.Record()->GetValue("ID").trimmed().isEmpty());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'AB'"), "1");
  EXPECT_TRUE(DirectValue("SELECT OP_DATE FROM D_TCHSEM WHERE CODE = 'AB'").startsWith(Today()));
  EXPECT_EQ(w.lPassword->Caption(), "Brak");
}

TEST_P(TeacherEditServerTest, KindsPensumAndPasswordState) {
  struct {
    const char* Stored;
    bool Archive;
    const char* Saved;
  } kinds[] = {{"2", false, "1"}, {"102", true, "101"}};
  for (const auto& k : kinds) {
    DirectOk(QStringLiteral("UPDATE E_TEACHERS SET REC_KIND = %1 WHERE CODE = 'E01'").arg(k.Stored));
    TfrmTeachersAE& w = Open(wtEdit, "E01");
    EXPECT_EQ(w.chbArchive->Checked(), k.Archive) << k.Stored;
    w.edtPlace->SetText(QStringLiteral("Miasto %1").arg(k.Stored));
    ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
    EXPECT_EQ(Value("REC_KIND"), k.Saved);
  }
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  EXPECT_EQ(w.lPensum->Caption(), "240 (z uwzględnieniem mnożnika i zniżek: 230)");
  w.edtDutyCX->SetText("0");
  w.edtDutyCor->SetText("10");
  w.edtDutyLow->SetText("5");
  EXPECT_EQ(w.lPensum->Caption(), "Umowa zlecenie: -15");
  EXPECT_TRUE(w.HistoryModified());
  EXPECT_EQ(w.lPassword->Caption(), "Brak");
  DirectOk("UPDATE E_TEACHERS SET PASS_LAST_MODIF = '2026-01-02 10:00:00' WHERE CODE = 'E01'");
  EXPECT_EQ(Open(wtEdit, "E01").lPassword->Caption(), "Tak");
}

TEST_P(TeacherEditServerTest, KeyChangeMovesDependantsARefusedOneKeepsTheCode) {
  DirectOk("INSERT INTO D_SUPTCH (SUP_CODE, TCH_CODE) VALUES ('T001', 'E01')");
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  EXPECT_FALSE(w.edtCode->Enabled());
  Msgs->Answers = {true};
  w.UnlockKeyClick();
  EXPECT_TRUE(w.edtCode->Enabled());
  // A taken code: refused, the rest saved under the old one.
  w.edtCode->SetText("T002");
  w.edtPhonePriv->SetText("111");
  Msgs->Answers = {true};
  Msgs->Clear();
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("PHONE_PRIV"), "111");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'T002'"), "1");
  EXPECT_EQ(w.edtCode->Text(), "E01");
  // A free one: the teacher, its history and supervisions move with it.
  w.edtCode->SetText("EX9");
  Msgs->Answers = {true};
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("IDKEY", "EX9"), "EX9");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'E01'"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'EX9'"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_SUPTCH WHERE TCH_CODE = 'EX9'"), "1");
  EXPECT_EQ(w.Key(), "EX9");
  // Kept back: the stored code returns and nothing is saved.
  w.edtCode->SetText("EX8");
  w.edtPhonePriv->SetText("222");
  Msgs->Answers = {false};
  EXPECT_FALSE(w.SaveTeacher());
  EXPECT_EQ(w.edtCode->Text(), "EX9");
  EXPECT_EQ(Value("PHONE_PRIV", "EX9"), "111");
}

TEST_P(TeacherEditServerTest, ChangeElsewhereBadPeselAndTakenFinanceNumberSaveNothing) {
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  // A field changed elsewhere that this window does not write is kept: the
  // save writes only the field changed here.
  DirectOk("UPDATE E_TEACHERS SET PLACE = 'Gdzie indziej' WHERE CODE = 'E01'");
  w.edtPhonePriv->SetText("333");
  Msgs->Clear();
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("PLACE"), "Gdzie indziej");
  EXPECT_EQ(Value("PHONE_PRIV"), "333");
  // The same field changed elsewhere and here: nothing is saved, and the
  // user is told.
  TfrmTeachersAE& w1 = Open(wtEdit, "E01");
  DirectOk("UPDATE E_TEACHERS SET PHONE_PRIV = '444' WHERE CODE = 'E01'");
  w1.edtPhonePriv->SetText("555");
  Msgs->Clear();
  EXPECT_FALSE(w1.SaveTeacher());
  EXPECT_TRUE(w1.Modified()) << "the edits stay to be saved";
  EXPECT_TRUE(Msgs->Boxes().join("\n").contains("Na innym stanowisku")) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("PHONE_PRIV"), "444");
  DirectOk("UPDATE E_TEACHERS SET PHONE_PRIV = NULL WHERE CODE = 'E01'");

  TfrmTeachersAE& w2 = Open(wtEdit, "E01");
  w2.edtPesel->SetText("12345678901");
  Msgs->Clear();
  EXPECT_FALSE(w2.SaveTeacher());
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_EQ(Value("COALESCE(PESEL, '-')"), "-");

  // A student's finance number (the demo's 77) is another person's.
  w2.edtPesel->SetText("");
  w2.edtFinNo->SetText("77");
  Msgs->Clear();
  EXPECT_FALSE(w2.SaveTeacher());
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_EQ(Value("COALESCE(FINNO, '-')"), "-");
  w2.edtFinNo->SetText("8801");
  ASSERT_TRUE(w2.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("FINNO"), "8801");
}

TEST_P(TeacherEditServerTest, DatedHistory) {
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  // A day before the newest row: the change goes into the history only.
  w.dtpEditDay->SetDate(TDateTime::FromQDate(QDate(2025, 5, 1)));
  Pick(w.cbDegree, 3);
  EXPECT_TRUE(w.HistoryModified());
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("DEGREE"), "2");
  EXPECT_EQ(DirectValue("SELECT DEGREE FROM D_TCHSEM WHERE CODE = 'E01' AND OP_DATE = '2025-05-01'"), "3");
  // Today: the change reaches the teacher; a second save the same day
  // updates that day's row.
  w.dtpEditDay->SetDate(Date());
  Pick(w.cbDegree, 4);
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("DEGREE"), "4");
  Pick(w.cbDegree, 3);
  ASSERT_TRUE(w.SaveTeacher()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Value("DEGREE"), "3");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'E01' AND OP_DATE = '" + Today() + "'"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'E01'"), "3");
  // A future day is refused and the previous one comes back.
  Msgs->Clear();
  w.dtpEditDay->SetDate(TDateTime(Date().Value() + 3));
  EXPECT_EQ(Msgs->Of("warning").value(0), "Wybrano nieprawidłową datę (nie można wybrać przyszłej daty)");
  EXPECT_EQ(w.dtpEditDay->Date().Value(), Date().Value());
  // The day view shows the row valid then.
  w.dtpEditDay->SetDate(TDateTime::FromQDate(QDate(2025, 6, 1)));
  EXPECT_EQ(w.cbDegree->SelectedKey(), "3");
  w.dtpEditDay->SetDate(TDateTime::FromQDate(QDate(2025, 11, 1)));
  EXPECT_EQ(w.cbDegree->SelectedKey(), "2");
}

TEST_P(TeacherEditServerTest, OpenedFromTheListsNavigator) {
  auto* list = Make<TfrmEwdTeachersList>(nullptr);
  auto freeList = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TFrameTeachersList* f = list->FrameTeachersList;
  ASSERT_NE(f, nullptr);
  QString caption;
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (auto* w = dynamic_cast<TfrmTeachersAE*>(&AForm)) {
        caption = w->Caption();
        w->SetModalResult(mrCancel);
      }
    });
    f->LigNavButtonClick(nullptr, onbInsert);
  }
  EXPECT_EQ(caption, "Dodawanie danych prowadzącego");

  // Edit on the list's first row: previous says nothing, next reads the
  // second row's teacher and moves the list there.
  ASSERT_GE(f->gTeachers->CachedRowsCurrent(), 2);
  f->gTeachers->SelectCell(1, 1);
  const QString first = f->gTeachers->KeyValuesOfRow(1).trimmed(), second = f->gTeachers->KeyValuesOfRow(2).trimmed();
  QStringList shown;
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (auto* w = dynamic_cast<TfrmTeachersAE*>(&AForm)) {
        shown << w->edtCode->Text();
        Msgs->Clear();
        w->NavRecord(false);
        EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
        shown << w->edtCode->Text();
        w->NavRecord(true);
        shown << w->edtCode->Text();
        EXPECT_EQ(w->FrameTchActions->TeacherDBRec, w->Record()) << "the calendar's actions hand the new record over";
        w->SetModalResult(mrCancel);
      }
    });
    f->LigNavButtonClick(nullptr, onbEdit);
  }
  EXPECT_EQ(shown, QStringList({first, first, second}));
  EXPECT_EQ(f->gTeachers->KeyValuesOfRow(f->gTeachers->CurrentRow()).trimmed(), second);
}

TEST_P(TeacherEditServerTest, GroupChangeOfTheSelectedTeachers) {
  DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, REC_KIND, CONSULTATION_LIMIT, MRKACCESS) VALUES ('E02', "
           "'Grupowy', 'Gerard', 102, 15, 1)");
  DirectOk("UPDATE E_TEACHERS SET CONSULTATION_LIMIT = 20, MRKACCESS = 1 WHERE CODE = 'E01'");
  TDbTable teachers(QStringLiteral("E_TEACHERS"), QStringLiteral("ID,CODE"), QStringLiteral("CODE"), QStringLiteral("CODE IN ('E01', 'E02')"),
                    QStringLiteral("CODE"));
  teachers.SetTableMode(tmSimple);
  ASSERT_TRUE(teachers.SilientReadFromTable());
  ASSERT_EQ(teachers.Count(), 2);
  // A run of the dialog: AWork inside its modal loop, then closed.
  const auto run = [&](const std::function<void(TfrmDidTeachersChangeData&)>& AWork) {
    std::unique_ptr<TfrmDidTeachersChangeData> d(Make<TfrmDidTeachersChangeData>(nullptr));
    d->SQL_Table = "E_TEACHERS";
    d->SQL_GroupSelect = "CODE IN ('E01', 'E02')";
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (&AForm != d.get()) return;
      AWork(*d);
      if (AForm.ModalResult() == mrNone) AForm.SetModalResult(mrCancel);
    });
    return d->ShowModal(&teachers);
  };
  // Without a table nothing shows.
  {
    std::unique_ptr<TfrmDidTeachersChangeData> d(Make<TfrmDidTeachersChangeData>(nullptr));
    Msgs->Clear();
    EXPECT_EQ(d->ShowModal(&teachers), 3);
    EXPECT_EQ(Msgs->Of("error").size(), 1);
  }
  // Nothing chosen: the information, nothing written, not even the limit.
  run([&](TfrmDidTeachersChangeData& D) {
    EXPECT_EQ(D.eSelectedTeachers->Text(), "2 prowadzących");
    D.cbServiceAccount->SetItemIndexCh(1);
    D.cbServiceAccount->SetItemIndexCh(0);
    Msgs->Clear();
    EXPECT_FALSE(D.Save());
    EXPECT_EQ(Msgs->Of("info").value(0), "Żadne pole nie zostało określone do zmiany.");
  });
  EXPECT_EQ(Value("CONSULTATION_LIMIT"), "20");
  // The archive kind alone, to both: 101 whatever the kind was; the limits stay.
  EXPECT_EQ(run([&](TfrmDidTeachersChangeData& D) {
              D.cbArchiveAccount->SetItemIndexCh(1);
              D.aSave->Execute();
            }),
            mrOk);
  EXPECT_EQ(Value("REC_KIND"), "101");
  EXPECT_EQ(Value("REC_KIND", "E02"), "101");
  EXPECT_EQ(Value("CONSULTATION_LIMIT", "E02"), "15");
  // E02 deselected: 99999 typed is written as 32767 to E01 alone, with the
  // access level and the kind "Nie".
  EXPECT_EQ(run([&](TfrmDidTeachersChangeData& D) {
              D.ToggleList();
              Application->ProcessMessages();
              QString key;
              for (int r = 0; r <= D.ogGroup->CachedRowsCurrent(); ++r)
                if (D.ogGroup->KeyValuesOfRow(r).trimmed() == "E02") key = D.ogGroup->KeyValuesOfRow(r);
              ASSERT_FALSE(key.isEmpty());
              // The list's own record of a row the user clicked off.
              D.ogGroup->SelectedRows->Add(key);
              D.ToggleList();
              D.ShowSelectedCount();
              EXPECT_EQ(D.eSelectedTeachers->Text(), "1 prowadzącego");
              D.eConsultationLimit->SetText("99999");
              D.cbMrkAccess->SetItemIndexCh(5);
              D.cbArchiveAccount->SetItemIndexCh(2);
              D.aSave->Execute();
              EXPECT_EQ(D.eConsultationLimit->Text(), "32767");
            }),
            mrOk);
  EXPECT_EQ(Value("CONSULTATION_LIMIT"), "32767");
  EXPECT_EQ(Value("MRKACCESS"), "4");
  EXPECT_EQ(Value("REC_KIND"), "1");
  EXPECT_EQ(Value("CONSULTATION_LIMIT", "E02"), "15");
  EXPECT_EQ(Value("MRKACCESS", "E02"), "1");
  EXPECT_EQ(Value("REC_KIND", "E02"), "101");
  // Nobody selected: "0 prowadzących" in bold red.
  run([&](TfrmDidTeachersChangeData& D) {
    D.ogGroup->DeselectAllRows();
    D.ShowSelectedCount();
    EXPECT_EQ(D.eSelectedTeachers->Text(), "0 prowadzących");
    EXPECT_EQ(D.eSelectedTeachers->Font().Color(), clRed);
    EXPECT_TRUE(D.eSelectedTeachers->Font().Style() & fsBold);
  });
}

// The supervised teachers: a duplicate is warned about and the next code
// still added, a row deleted; the consultation requirements: a row added
// and changed through the grid, a second row of one semester refused.
TEST_P(TeacherEditServerTest, SupervisedTeachersAndConsultationRequirementsAreKeptFromTheirPages) {
  OperationGrantedHook = [](const QString& ATable, const QString& AWhere, bool AShow) {
    return DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, ATable, AWhere, AShow);
  };
  auto unhook = qScopeGuard([] { OperationGrantedHook = nullptr; });
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  UiTest::ShowAndWait(&w);
  const auto supervised = [this] {
    return DirectValue("SELECT COUNT(*) FROM D_SUPTCH WHERE SUP_CODE = 'E01'");
  };
  w.pcPages->SetActivePage(w.tsSupervised);
  Msgs->Clear();
  w.AddSupervisedTeachers({"T001", "T001", "T002"});
  EXPECT_EQ(supervised(), "2");
  EXPECT_EQ(Msgs->Boxes().filter("Błąd dodawania podopiecznego").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  SettleGrid(w.gSupervised);
  ASSERT_EQ(w.gSupervised->CachedRowsCurrent(), 2);
  EXPECT_EQ(w.gSupervised->GetCellDisplayText("DEGREE", w.gSupervised->FixedRows()),
            DirectValue("SELECT D.NME FROM DIC_DEGREE D JOIN E_TEACHERS T ON T.DEGREE = D.CD WHERE T.CODE = 'T001'").trimmed())
      << "degrees by name";
  EXPECT_EQ(w.gSupervised->GetCellDisplayText("MERG_VECT", w.gSupervised->FixedRows()), "UD:WMI:")
      << "units by their shortcuts";
  EXPECT_FALSE(DirectValue("SELECT CREATE_TIME FROM D_SUPTCH WHERE SUP_CODE = 'E01' AND TCH_CODE = 'T002'").isEmpty())
      << "added with the audit columns";
  Msgs->Answers = {true};
  w.gSupervised->Delete();
  EXPECT_EQ(supervised(), "1");
  EXPECT_FALSE(w.Modified()) << "the pages write at once; the record is untouched";

  const QString id = Value("ID");
  const auto consultations = [&](const char* AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID = %1 AND %2")
                           .arg(id, QLatin1String(AWhere)));
  };
  w.pcPages->SetActivePage(w.tsConsult);
  SettleGrid(w.gConsult);
  EXPECT_EQ(w.gConsult->CachedRowsCurrent(), 0);
  EXPECT_FALSE(w.gbConsEdit->Enabled()) << "browsing: the box is closed";
  w.gConsult->Insert();
  EXPECT_TRUE(w.gbConsEdit->Enabled());
  w.cbConsSem->SetSelectedKey("20251");
  w.dtpConsDate->SetIBDate("2025-10-20");
  w.edtConsMin->SetText("120");
  w.gConsult->Post();
  EXPECT_EQ(consultations("SEM = 20251 AND LIMIT_MIN = 120"), "1") << Msgs->Boxes().join('\n').toStdString();
  SettleGrid(w.gConsult);
  ASSERT_EQ(w.gConsult->CachedRowsCurrent(), 1);
  EXPECT_EQ(w.edtConsMin->Text(), "120") << "the row is copied into the box";
  // A second row of the semester is refused and can be aborted.
  Msgs->Clear();
  w.gConsult->Insert();
  w.cbConsSem->SetSelectedKey("20251");
  w.edtConsMin->SetText("30");
  w.gConsult->Post();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Prowadzący posiada już wpis na wybrany semestr"));
  EXPECT_EQ(consultations("SEM = 20251"), "1");
  w.gConsult->Abort();
  // Its own row is no rival while it is edited.
  SettleGrid(w.gConsult);
  w.gConsult->Edit();
  w.edtConsMin->SetText("45");
  w.gConsult->Post();
  EXPECT_EQ(consultations("SEM = 20251 AND LIMIT_MIN = 45"), "1") << Msgs->Boxes().join('\n').toStdString();
  Msgs->Answers = {true};
  SettleGrid(w.gConsult);
  w.gConsult->Delete();
  EXPECT_EQ(consultations("1 = 1"), "0");
}

// A reload of the configuration refills the combos from the dictionaries
// as they are now: the record's and the user's choices stay and nothing is
// marked changed by it; the semester combos take the settings' current
// semester, the calendar's and the consultation box's without an empty one.
TEST_P(TeacherEditServerTest, AReloadedConfigurationRefillsTheCombosAndKeepsTheChoices) {
  const bool made = !TASettings();
  if (made) CreateTASettings();
  auto settings = qScopeGuard([made] {
    if (made) FreeTASettings();
  });
  TASettings()->CurSem = "20251";
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  w.ReloadConfig();
  EXPECT_FALSE(w.Modified());
  EXPECT_EQ(w.ocbDUnv->SelectedKey(), "1");
  EXPECT_EQ(w.ocbDFac->SelectedKey(), "1");
  EXPECT_EQ(w.edtForename->Text(), "Ewa");
  for (TLigComboBox* c : {w.cbCalendarSem, w.cbConsSem}) EXPECT_EQ(c->KeyItems().IndexOf("0"), -1) << c->Name().toStdString();
  ASSERT_GE(w.cbCalendarSem->Items().Count(), 2);
  const QString current = TASettings()->CurSem;
  EXPECT_EQ(w.cbCalendarSem->SelectedKey(), current);
  const QString other = w.cbCalendarSem->KeyItems()[w.cbCalendarSem->KeyItems()[0] == current ? 1 : 0];
  const QString degree = DirectValue("SELECT NME FROM DIC_DEGREE WHERE CD = 3").trimmed();
  auto restore = qScopeGuard([&] {
    TASettings()->CurSem = current;
    Direct(QStringLiteral("UPDATE DIC_DEGREE SET NME = '%1' WHERE CD = 3").arg(degree));
    TDicLibrary::Instance().Clear();
  });
  Pick(w.cbDegree, 3);
  ASSERT_TRUE(w.Modified());
  DirectOk("UPDATE DIC_DEGREE SET NME = 'Stopień odświeżony' WHERE CD = 3");
  TASettings()->CurSem = other;
  TDicLibrary::Instance().Clear();
  TTDictionary::Refresh();
  w.ReloadConfig();
  EXPECT_EQ(w.cbDegree->SelectedKey(), "3");
  EXPECT_EQ(w.cbDegree->Text(), "Stopień odświeżony");
  EXPECT_EQ(w.cbEng->SelectedKey(), "2");
  EXPECT_EQ(w.ocbDFac->SelectedKey(), "1");
  EXPECT_TRUE(w.Modified());
  EXPECT_TRUE(w.HistoryModified());
  for (TLigComboBox* c : {w.cbCalendarSem, w.cbConsSem, w.cbConsFilterSem})
    EXPECT_EQ(c->SelectedKey(), other) << c->Name().toStdString();
}

// The history browser: without history it cannot be switched on; with
// three records of a semester its list names their periods, the newest
// "teraz"; the current record is neither edited nor deleted; an older one
// is corrected in D_TCHSEM only and another one deleted.
TEST_P(TeacherEditServerTest, TheHistoryBrowserListsCorrectsAndDeletesASemestersRecords) {
  DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, STATUS, REC_KIND, IDKEY) VALUES ('EX9', "
           "'Bezhistorii', 'Bogdan', 2, 2, 1, 1, 1, 'EX9')");
  TfrmTeachersAE& none = Open(wtEdit, "EX9");
  EXPECT_FALSE(none.chbHistory->Enabled()) << "no history, no browser";
  EXPECT_EQ(none.cbHistSem->Items().Count(), 0);

  for (const char* day : {"2025-11-01", "2025-12-01"})
    DirectOk(QStringLiteral("INSERT INTO D_TCHSEM (CODE, SEM, DEGREE, NAME, ENG, STATUS, DUNV, DFAC, DINS, DUTY_CX, "
                            "DUTY_COR, DUTY_LOW, OP_DATE, CREATE_USER, CREATE_TIME) VALUES ('E01', 20251, 2, "
                            "'Edytowany', 2, 1, 1, 1, 0, 1, 10, 0, '%1', 1, '%1 08:00:00')")
                 .arg(QLatin1String(day)));
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  ASSERT_TRUE(w.chbHistory->Enabled());
  EXPECT_EQ(w.cbHistSem->Items()[0], "Wszystkie");
  EXPECT_EQ(w.cbHistSem->SelectedKey(), "20251");
  w.chbHistory->SetChecked(true);
  w.HistoryBrowserClick();
  EXPECT_FALSE(w.aSave->Enabled()) << "no save while browsing";
  EXPECT_FALSE(w.edtName->Enabled());
  ASSERT_EQ(w.lbHistory->Count(), 3);
  EXPECT_EQ(w.lbHistory->Items()[0], "2025-12-01 - teraz");
  EXPECT_EQ(w.lbHistory->Items()[1], "2025-11-01 - 2025-11-30");
  EXPECT_EQ(w.lbHistory->Items()[2], "2025-10-01 - 2025-10-31");

  Msgs->Clear();
  w.EditHistoryClick();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Aby edytować rekord bieżący wyjdź z danych semestru"));
  EXPECT_FALSE(w.HistoryEdit());
  w.DeleteHistoryClick();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nie można skasować bieżącego rekordu historii"));

  w.lbHistory->SetItemIndex(1);
  w.HistoryRowChange();
  w.EditHistoryClick();
  ASSERT_TRUE(w.HistoryEdit());
  EXPECT_TRUE(w.edtName->Enabled());
  EXPECT_FALSE(w.lbHistory->Enabled());
  w.edtName->SetText("Poprawiony");
  w.btnHistPost->Click();
  EXPECT_FALSE(w.HistoryEdit());
  EXPECT_EQ(DirectValue("SELECT NAME FROM D_TCHSEM WHERE CODE = 'E01' AND OP_DATE = '2025-11-01'"), "Poprawiony");
  EXPECT_EQ(Value("NAME"), "Edytowany") << "a past record leaves the teacher's data";
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'E01'"), "3");

  w.lbHistory->SetItemIndex(2);
  w.HistoryRowChange();
  Msgs->Answers = {true};
  w.DeleteHistoryClick();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'E01' AND OP_DATE = '2025-10-01'"), "0");
  EXPECT_EQ(w.lbHistory->Count(), 2);

  // Off again: the fields back, today's data shown.
  w.chbHistory->SetChecked(false);
  w.HistoryBrowserClick();
  EXPECT_TRUE(w.edtName->Enabled());
  EXPECT_EQ(w.lbHistory->Count(), 0);
  EXPECT_EQ(w.edtName->Text(), "Edytowany");
}

// The list's error map: the record's first entry in the panel, cut to 200
// characters with the whole as the hint; none, no panel.
TEST_P(TeacherEditServerTest, TheErrorPanelShowsTheTeachersFirstReportedError) {
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  EXPECT_FALSE(w.pError->Visible());
  TErrorMap map;
  const QString longText = QString(250, u'x');
  for (const QString& text : {longText, QStringLiteral("drugi")}) {
    TReportEntry e;
    e.tarvoID = Value("ID").toInt();
    e.errorMsg = text;
    map.Add(e);
  }
  TReportEntry other;
  other.tarvoID = -5;
  other.errorMsg = "cudzy";
  map.Add(other);
  w.SetErrorMap(&map);
  EXPECT_TRUE(w.pError->Visible());
  EXPECT_EQ(w.pError->Hint(), longText);
  EXPECT_TRUE(w.pError->Caption().endsWith("...")) << w.pError->Caption().toStdString();
  EXPECT_LE(w.pError->Caption().size(), 200);
  TErrorMap none;
  none.Add(other);
  w.SetErrorMap(&none);
  EXPECT_FALSE(w.pError->Visible());
  w.SetErrorMap(nullptr);
}

// The photo: a file that is no JPEG and a refused link leave no row; a
// stored photo is linked, replaced in its row by the next, and deleted.
TEST_P(TeacherEditServerTest, APhotoIsStoredReplacedAndDeletedAndARefusedOneLeavesNoRow) {
  QTemporaryDir dir;
  QImage image(120, 150, QImage::Format_RGB32);
  QRandomGenerator rng(11);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFFu));
  const QString jpeg = dir.filePath("photo.jpg"), text = dir.filePath("text.jpg");
  ASSERT_TRUE(image.save(jpeg, "JPEG", 90));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  const auto photos = [this] { return DirectValue("SELECT COUNT(*) FROM E_PHOTO").toInt(); };
  const int before = photos();
  TfrmTeachersAE& w = Open(wtEdit, "E01");
  EXPECT_EQ(w.lPhoto->Caption(), "Brak zdjęcia");
  EXPECT_FALSE(w.btnClearPhoto->Visible());
  struct {
    const char* What;
    QString File;
    bool Refuse;
  } refused[] = {{"no JPEG", text, false}, {"the link refused", jpeg, true}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    if (c.Refuse) Script("02", "UPDATE E_TEACHERS SET PHOTO_ID*", "ERROR{#}B021:odmowa{#}", true);
    w.LoadPhoto(c.File);
    EXPECT_EQ(photos(), before);
    EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Błąd podczas zapisu [b]zdjęcia[/b] do bazy danych."))
        << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Value("COALESCE(PHOTO_ID, 0)"), "0");
  }
  Msgs->Clear();
  w.LoadPhoto(jpeg);
  EXPECT_EQ(photos(), before + 1);
  const QString photo = Value("PHOTO_ID");
  EXPECT_EQ(w.Record()->GetValue("PHOTO_ID"), photo);
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Poprawnie zapisano [b]zdjęcie[/b] do bazy danych."));
  EXPECT_TRUE(w.btnClearPhoto->Visible());
  w.LoadPhoto(jpeg);
  EXPECT_EQ(photos(), before + 1) << "replaced in its row";
  EXPECT_EQ(Value("PHOTO_ID"), photo);
  // Read again: the photo is there.
  TfrmTeachersAE& again = Open(wtEdit, "E01");
  EXPECT_TRUE(again.btnShowPhoto->Visible());
  Msgs->Answers = {true};
  again.ClearPhotoClick();
  EXPECT_EQ(photos(), before);
  EXPECT_EQ(Value("PHOTO_ID"), "0");
  EXPECT_EQ(again.lPhoto->Caption(), "Brak zdjęcia");
}

// The demo's photo of its first teacher is a picture the window shows.
TEST_P(TeacherEditServerTest, TheDemoTeachersPhotoShows) {
  TfrmTeachersAE& w = Open(wtEdit, "T001");
  EXPECT_NE(w.lPhoto->Caption(), "Brak zdjęcia");
  if (!w.imgPhoto->Visible()) w.ShowPhotoClick();
  EXPECT_TRUE(w.imgPhoto->Visible());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, TeacherEditServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
