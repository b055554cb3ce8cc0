// The secondary school register and the secondary school frame on both
// databases: "Lista s&zkół średnich" of the main menu opens the list
// (grabbed to a PNG) with the demo schools; the editor writes "0" for an
// empty district and EKD and one blank for an empty street, refuses an
// empty name, a taken REGON and one out of the key's range, proposes the
// largest REGON + 1; deleting a school named by students counts and asks
// first (the demo's schools of 1, 3 and 5 students), a cancelled pick
// changes nothing, No clears the references and Yes replaces them, in one
// transaction with the delete (an error at the references leaves the
// school); the pick list reopens on the school chosen last; the frame
// writes the school type into a school without one when asked, shows the
// type combo only for a school of the student row, resets an unknown or
// out-of-range REGON with a warning and never unlinks the school silently.

#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/UiTest.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "students/lists/taEwdSSchools.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

constexpr int kOne = 100000001, kThree = 100000002, kFive = 100000003, kUntyped = 100000004;
constexpr int kScratch = 200000001;

class SSchoolsServerTest : public RegisterServerTest {
protected:
  void TearDown() override {
    PickSSchoolHook = nullptr;
    EditSSchoolHook = nullptr;
    if (Host) Host->Free();
    RegisterServerTest::TearDown();
  }
  TFrameSSchoolsList* ShownList() {
    List = Shown<TfrmSSchoolsList>();
    SettleGrid(List->FrameSSchoolsList->ogSSchools);
    return List->FrameSSchoolsList;
  }
  int Named(int ARegon) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE SS_REGON = %1").arg(ARegon)).toInt();
  }
  bool SchoolExists(int AID) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_SSCHOOLS WHERE ID = %1").arg(AID)).toInt() == 1;
  }
  // A school of the test's own, named by two students of the demo.
  void MakeScratchSchool() {
    DirectOk(QStringLiteral("INSERT INTO E_SSCHOOLS (ID, NAME, ADDRESS, PLACE, ZIP, SS_TYPE, EKD, PROVINCE, POWIAT) "
                            "VALUES (%1, 'Liceum próbne', ' ', 'ZAKOPANE', '34-500', 1, 0, 6, 0)")
                 .arg(kScratch));
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SS_REGON = %1 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM IN (100111, "
                            "100112)")
                 .arg(kScratch));
  }
  void DropScratchSchool() {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SS_REGON = 0 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM IN (100111, "
                            "100112)"));
    DirectOk(QStringLiteral("DELETE FROM E_SSCHOOLS WHERE ID = %1").arg(kScratch));
  }
  void Select(TFrameSSchoolsList* AFrame, int AID) { RegisterServerTest::Select(AFrame->ogSSchools, AID); }
  TframeStudentSSchool* ShownFrame() {
    Host = Make<TLigForm>(nullptr);
    Host->SetBounds(0, 0, 920, 340);
    auto* frame = Make<TframeStudentSSchool>(Host);
    frame->SetParent(Host);
    frame->DoCreate();
    frame->ReloadConfig();
    UiTest::ShowAndWait(Host);
    return frame;
  }
  std::unique_ptr<TDbRecord> Student(int ARegon, int AType) {
    auto rec = std::make_unique<TDbRecord>("E_STUDENTS", QStringLiteral("ID,") + QString::fromLatin1(SSchoolFrameColumns),
                                           wtEdit, true, QString());
    rec->UpdateValue("SS_REGON", QString::number(ARegon));
    rec->UpdateValue("SS_TYPE", QString::number(AType));
    return rec;
  }
  std::unique_ptr<TDbRecord> School(int AID) {
    auto rec = std::make_unique<TDbRecord>("E_SSCHOOLS", QString::fromLatin1(SSchoolColumns), wtEdit, true, QString());
    EXPECT_TRUE(rec->ReadFromTable(QStringLiteral("ID=%1").arg(AID), QString()));
    return rec;
  }

  TfrmSSchoolsList* List = nullptr;
  TLigForm* Host = nullptr;
};

TEST_P(SSchoolsServerTest, TheListOpensFromTheMenuWithTheDemoSchools) {
  RegisterSSchoolsWindow();
  auto* form = OpenFromMenu<TfrmSSchoolsList>("acEwdSSchools", "Ctrl+S", SSchoolsFormKind);
  ASSERT_NE(form, nullptr);
  TLigGrid* g = form->FrameSSchoolsList->ogSSchools;
  SettleGrid(g);
  EXPECT_EQ(form->Caption(), "Lista szkół średnich");
  ASSERT_EQ(g->CachedRowsCurrent(), 4);
  // By town; the dictionary columns show names.
  EXPECT_EQ(g->GetCell("PLACE", g->FixedRows()).trimmed(), "KRAKÓW");
  EXPECT_EQ(g->GetCell("PLACE", g->FixedRows() + 3).trimmed(), "OLEŚNICA");
  EXPECT_EQ(g->GetCellDisplayText("PROVINCE", g->FixedRows() + 3).trimmed(), "dolnośląskie");
  EXPECT_EQ(g->GetCellDisplayText("POWIAT", g->FixedRows() + 3).trimmed(), "oleśnicki");
  g->GoToDataRow(g->FixedRows() + 3);
  g->CurrentRowChange();
  EXPECT_EQ(form->FrameSSchoolsList->lDetails[1]->Caption(), "Nazwa: Zespół Szkół nr 1");
  EXPECT_EQ(form->FrameSSchoolsList->lDetails[11]->Caption(), "Województwo: dolnośląskie");
  Grab(form, QStringLiteral("frmSSchoolsList.png"));
}

TEST_P(SSchoolsServerTest, TheEditorWritesZerosAndBlanksAndChecksTheRegon) {
  TFrameSSchoolsList* frame = ShownList();
  auto* editor = Make<TfrmSSchoolsAE>(List);
  editor->WindowType = wtAdd;
  editor->LigGrid = frame->ogSSchools;
  UiTest::ShowAndWait(editor);
  EXPECT_EQ(editor->Caption(), "Dodanie nowej szkoły średniej");
  editor->btnGetUniqeREGONClick();
  EXPECT_EQ(editor->eRegon->Text(), "100000005");
  editor->eMiejscowosc->SetText("NOWY TARG");
  // The required name stops the save.
  Msgs->Clear();
  EXPECT_FALSE(editor->acSaveExecute(false));
  EXPECT_EQ(Msgs->Of("warning").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(SchoolExists(100000005));

  const struct {
    const char* Regon;
    const char* Warning;
  } refused[] = {
      {"100000002", "Wpisany <bb>REGON</bb> jest już zajęty."},
      {"12345678901", "Wpisany <bb>REGON</bb> musi być liczbą od 1 do 2147483647."},
  };
  editor->eNazwa->SetText("Liceum w Nowym Targu");
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Regon);
    editor->eRegon->SetText(c.Regon);
    Msgs->Clear();
    EXPECT_FALSE(editor->acSaveExecute(false));
    EXPECT_TRUE(Msgs->Of("warning").contains(QString::fromUtf8(c.Warning))) << Msgs->Boxes().join('\n').toStdString();
  }
  editor->eRegon->SetText("100000005");
  editor->eKodPoczt->SetText("34-40");
  EXPECT_TRUE(editor->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT POWIAT FROM E_SSCHOOLS WHERE ID = 100000005"), "0");
  EXPECT_EQ(DirectValue("SELECT EKD FROM E_SSCHOOLS WHERE ID = 100000005"), "0");
  EXPECT_EQ(DirectValue("SELECT SS_TYPE FROM E_SSCHOOLS WHERE ID = 100000005"), "0");
  EXPECT_EQ(DirectValue("SELECT ADDRESS FROM E_SSCHOOLS WHERE ID = 100000005"), " ");
  EXPECT_EQ(DirectValue("SELECT ZIP FROM E_SSCHOOLS WHERE ID = 100000005"), "34-40 ");
  EXPECT_EQ(frame->ogSSchools->GetCurrentRowCell("ID").trimmed(), "100000005");
  editor->Free();

  // Editing keeps its own REGON free of the check.
  auto* edit = Make<TfrmSSchoolsAE>(List);
  edit->WindowType = wtEdit;
  UiTest::ShowAndWait(edit);
  ASSERT_TRUE(edit->ReadFromTable("100000005"));
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->eKodPoczt->Text(), "34-40");
  edit->ocbPowiat->SelectItemByKey("3");
  edit->eEkd->SetText("8021");
  EXPECT_TRUE(edit->Modified());
  EXPECT_TRUE(edit->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT POWIAT FROM E_SSCHOOLS WHERE ID = 100000005"), "3");
  EXPECT_EQ(DirectValue("SELECT EKD FROM E_SSCHOOLS WHERE ID = 100000005"), "8021");
  edit->Free();
  DirectOk("DELETE FROM E_SSCHOOLS WHERE ID = 100000005");
}

TEST_P(SSchoolsServerTest, DeletingASchoolAsksAboutItsStudentsFirst) {
  TFrameSSchoolsList* frame = ShownList();
  const struct {
    int School;
    int Students;
    const char* Question;
  } plurals[] = {
      {kOne, 1, "W bazie znajduje się 1 odwołanie do usuniętej szkoły."},
      {kThree, 4, "W bazie znajdują się 4 odwołania do usuniętej szkoły."},
      {kFive, 5, "W bazie znajduje się 5 odwołań do usuniętej szkoły."},
  };
  PickSSchoolHook = [](bool, QString&, QString&) { return false; };
  for (const auto& c : plurals) {
    SCOPED_TRACE(c.Students);
    ASSERT_EQ(Named(c.School), c.Students);
    Select(frame, c.School);
    Msgs->Clear();
    Msgs->Answers = {true, true};  // delete it; replace the references
    frame->DeleteCurrent();
    const QStringList questions = Msgs->Of("question");
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "Skasować szkołę z bazy danych ?||(Operacja jest nieodwracalna)");
    EXPECT_TRUE(questions[1].startsWith(QString::fromUtf8(c.Question))) << questions[1].toStdString();
    // The pick was cancelled: nothing changed.
    EXPECT_TRUE(SchoolExists(c.School));
    EXPECT_EQ(Named(c.School), c.Students);
  }

  MakeScratchSchool();
  SettleGrid(frame->ogSSchools);
  frame->ogSSchools->Refresh();
  SettleGrid(frame->ogSSchools);
  // An error at the references leaves the school and them.
  Script("02", "UPDATE E_STUDENTS SET SS_REGON*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Answers = {true, false};
  Select(frame, kScratch);
  frame->DeleteCurrent();
  EXPECT_TRUE(SchoolExists(kScratch));
  EXPECT_EQ(Named(kScratch), 2);

  // Yes and a pick: the students move to the chosen school.
  PickSSchoolHook = [](bool, QString& ACode, QString& AWhere) {
    ACode = QString::number(kUntyped);
    AWhere = QStringLiteral("ID = %1").arg(kUntyped);
    return true;
  };
  Msgs->Answers = {true, true};
  SettleGrid(frame->ogSSchools);
  Select(frame, kScratch);
  frame->DeleteCurrent();
  EXPECT_FALSE(SchoolExists(kScratch));
  EXPECT_EQ(Named(kUntyped), 2);

  // No: the references are cleared.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SS_REGON = %1 WHERE SS_REGON = %2").arg(kScratch).arg(kUntyped));
  DirectOk(QStringLiteral("INSERT INTO E_SSCHOOLS (ID, NAME, PLACE) VALUES (%1, 'Liceum próbne', 'ZAKOPANE')")
               .arg(kScratch));
  frame->ogSSchools->Refresh();
  SettleGrid(frame->ogSSchools);
  Msgs->Answers = {true, false};
  Select(frame, kScratch);
  frame->DeleteCurrent();
  EXPECT_FALSE(SchoolExists(kScratch));
  EXPECT_EQ(Named(kScratch), 0);
  DropScratchSchool();
}

TEST_P(SSchoolsServerTest, ThePickListReopensOnTheLastSchool) {
  SSchoolPickListRememberedKeys().clear();
  QString chosen;
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& pick = dynamic_cast<TfrmPickListSSchool&>(AForm);
    TLigGrid* g = pick.FrameSSchoolsList->ogSSchools;
    SettleGrid(g);
    ++shown;
    EXPECT_EQ(pick.Caption(), "Lista wyboru szkoły średniej");
    if (shown == 1) {
      Select(pick.FrameSSchoolsList, kUntyped);
    } else {
      EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), QString::number(kUntyped));
    }
    pick.ChooseClick();
  });
  QString code, where;
  ASSERT_TRUE(PickSSchool(nullptr, false, code, where));
  EXPECT_EQ(code, QString::number(kUntyped));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT NAME FROM E_SSCHOOLS WHERE %1").arg(where)), "Zespół Szkół nr 1");
  ASSERT_TRUE(PickSSchool(nullptr, false, code, where));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(code, QString::number(kUntyped));
}

TEST_P(SSchoolsServerTest, TheFrameShowsTheRegisteredOrTheStudentsOwnSchool) {
  TframeStudentSSchool* frame = ShownFrame();
  // A student with REGON 0 and a school of the row: the type combo.
  auto own = Student(0, 2);
  own->UpdateValue("SS_NAME", "Technikum Mechaniczne w Bochni");
  own->UpdateValue("SS_PLACE", "BOCHNIA");
  own->UpdateValue("SS_COUNTRY", "PL");
  own->UpdateValue("SS_PROVINCE", "6");
  own->UpdateValue("SS_MEAN", "4.5");
  frame->PaintDBRec(own.get(), nullptr);
  EXPECT_TRUE(frame->ocbSType->Visible());
  EXPECT_EQ(frame->ocbSType->SelectedKey(), "2");
  EXPECT_EQ(frame->lName->Caption(), "Technikum Mechaniczne w Bochni");
  EXPECT_EQ(frame->lProvince->Caption(), "małopolskie");
  EXPECT_EQ(frame->lPhone->Caption(), SSchoolEmptyLabel);
  EXPECT_EQ(frame->lSSType->Caption(), "technikum");
  EXPECT_FALSE(frame->acEditSchool->Visible());
  frame->FillDBRec(own.get());
  EXPECT_EQ(own->GetValue("SS_REGON"), "0");
  EXPECT_EQ(own->GetValue("SS_TYPE"), "2");
  EXPECT_EQ(own->GetValue("SS_MEAN"), "4.5000");
  EXPECT_EQ(own->GetValue("SS_NAME"), "Technikum Mechaniczne w Bochni");

  // A registered school: the combo hidden, the row's texts emptied.
  auto registered = Student(kFive, 2);
  registered->UpdateValue("SS_NAME", "z importu");
  auto school = School(kFive);
  frame->PaintDBRec(registered.get(), school.get());
  EXPECT_FALSE(frame->ocbSType->Visible());
  EXPECT_EQ(frame->lName->Caption(), "Technikum Łączności nr 14");
  EXPECT_EQ(frame->lPhone->Caption(), "12 634 00 00");
  EXPECT_EQ(frame->SSTypeCD(), 2);
  EXPECT_TRUE(frame->acEditSchool->Visible());
  frame->FillDBRec(registered.get());
  EXPECT_EQ(registered->GetValue("SS_REGON"), QString::number(kFive));
  EXPECT_EQ(registered->GetValue("SS_NAME"), "");

  // Leaving the filter: empty becomes "0" without a warning; an unknown
  // REGON and one out of the key's range are reset with the warning.
  Msgs->Clear();
  frame->opfREGON->SetText("");
  frame->opfREGONExit();
  EXPECT_EQ(frame->opfREGON->Text(), "0");
  EXPECT_EQ(Msgs->Of("warning"), QStringList());
  for (const char* typed : {"123", "12345678901", "-4", "12a"}) {
    SCOPED_TRACE(typed);
    Msgs->Clear();
    frame->opfREGON->SetText(QString::fromLatin1(typed));
    frame->opfREGONExit();
    EXPECT_EQ(Msgs->Of("warning"), QStringList({"Nie znaleziono szkoły o podanym REGONIE."}));
    EXPECT_EQ(frame->opfREGON->Text(), "0");
  }
  frame->opfREGON->SetText(QString::number(kThree));
  frame->opfREGONExit();
  EXPECT_EQ(frame->lName->Caption(), "II Liceum Ogólnokształcące im. Króla Jana III Sobieskiego");

  // An 11-digit REGON typed and saved without leaving the filter: the
  // warning and the reset, the record keeps its school.
  frame->PaintDBRec(registered.get(), school.get());
  frame->opfREGON->SetText("12345678901");
  Msgs->Clear();
  frame->FillDBRec(registered.get());
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Nie znaleziono szkoły o podanym REGONIE."}));
  EXPECT_EQ(frame->opfREGON->Text(), "0");
  EXPECT_EQ(registered->GetValue("SS_REGON"), QString::number(kFive));
}

TEST_P(SSchoolsServerTest, TheStudentsTypeGoesIntoASchoolWithoutOneWhenAsked) {
  TframeStudentSSchool* frame = ShownFrame();
  auto student = Student(kUntyped, 2);
  auto school = School(kUntyped);
  Msgs->Clear();
  Msgs->Answers = {false};
  frame->PaintDBRec(student.get(), school.get());
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Kandydat/Student ma wpisany typ szkoły"));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT SS_TYPE FROM E_SSCHOOLS WHERE ID = %1").arg(kUntyped)), "0");
  EXPECT_EQ(frame->lSSType->Caption(), "technikum");
  Msgs->Answers = {true};
  frame->PaintDBRec(student.get(), school.get());
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT SS_TYPE FROM E_SSCHOOLS WHERE ID = %1").arg(kUntyped)), "2");
  DirectOk(QStringLiteral("UPDATE E_SSCHOOLS SET SS_TYPE = 0 WHERE ID = %1").arg(kUntyped));

  // The picked school is shown and marks the frame modified.
  PickSSchoolHook = [](bool, QString& ACode, QString& AWhere) {
    ACode = QString::number(kOne);
    AWhere = QStringLiteral("ID = %1").arg(kOne);
    return true;
  };
  int changes = 0;
  frame->OnModified = [&](TObject*) { ++changes; };
  frame->opfREGONHandlePickList();
  EXPECT_EQ(frame->opfREGON->Text(), QString::number(kOne));
  EXPECT_EQ(frame->lName->Caption(), "I Liceum Ogólnokształcące");
  EXPECT_GE(changes, 1);

  // "Dodaj szkołę" from a school of the student row: the editor prefilled,
  // its REGON taken on OK.
  auto own = Student(0, 2);
  own->UpdateValue("SS_NAME", "Technikum w Bochni");
  own->UpdateValue("SS_PLACE", "BOCHNIA");
  frame->PaintDBRec(own.get(), nullptr);
  EditSSchoolHook = [](TfrmSSchoolsAE* AEditor) {
    EXPECT_EQ(AEditor->eNazwa->Text(), "Technikum w Bochni");
    EXPECT_EQ(AEditor->eMiejscowosc->Text(), "BOCHNIA");
    EXPECT_EQ(AEditor->eUlica->Text(), "");
    EXPECT_EQ(AEditor->ocbSSType->SelectedKey(), "2");
    AEditor->eRegon->SetText("100000009");
    UiTest::ShowAndWait(AEditor);
    EXPECT_TRUE(AEditor->acSaveExecute(false));
    AEditor->Close();
    return int(mrOk);
  };
  frame->btnAddSchoolClick();
  EXPECT_EQ(frame->opfREGON->Text(), "100000009");
  EXPECT_EQ(frame->lName->Caption(), "Technikum w Bochni");
  EXPECT_FALSE(frame->ocbSType->Visible());
  EXPECT_EQ(DirectValue("SELECT SS_TYPE FROM E_SSCHOOLS WHERE ID = 100000009"), "2");
  DirectOk("DELETE FROM E_SSCHOOLS WHERE ID = 100000009");
}

INSTANTIATE_TEST_SUITE_P(Db, SSchoolsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
