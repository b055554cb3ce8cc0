// The draft office register and the military service frame on both
// databases: "Lista WK&U" of the main menu opens the list (grabbed to a
// PNG) with the demo offices; the edit dialog writes one blank for empty
// texts, refuses a taken ID and proposes the largest ID + 1; deleting an
// office named by students counts and asks first (the plural forms for 1, 3
// and 5), a cancelled pick changes nothing, No clears the references and
// Yes replaces them, the delete and the references in one transaction (an
// error at the references leaves the office), the assigned office keeps its
// ID; the frame pads the special number to 7, writes "0" for an empty or
// negative office, names the office from V_DIC_WKU or the record's text and
// resets an unknown office with a warning.

#include <QDir>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/frames/taEwdFrameWKU.h"
#include "students/lists/taEwdWku.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

class WkuServerTest : public RegisterServerTest {
protected:
  void TearDown() override {
    PickWkuHook = nullptr;
    RegisterServerTest::TearDown();
  }
  TFrameWkuList* ShownList() {
    List = Shown<TfrmWkuList>();
    SettleGrid(List->FrameWkuList->ogWku);
    return List->FrameWkuList;
  }
  int Named(int AOffice, const char* AColumn = "MS_WKU_ID") {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE %1 = %2").arg(AColumn).arg(AOffice))
        .toInt();
  }
  void Name(int AOffice, int ACount) {
    DirectOk("UPDATE E_STUDENTS SET MS_WKU_ID = 0, MS_WKU_STA_ID = 0");
    const QString first = DirectValue(QStringLiteral("SELECT MIN(ID) FROM E_STUDENTS"));
    ASSERT_GE(DirectValue("SELECT COUNT(*) FROM E_STUDENTS").toInt(), ACount);
    for (int i = 0, id = first.toInt(); i < ACount; ++id)
      if (DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = %1").arg(id)).toInt() == 1) {
        DirectOk(QStringLiteral("UPDATE E_STUDENTS SET MS_WKU_ID = %1 WHERE ID = %2").arg(AOffice).arg(id));
        ++i;
      }
  }
  bool OfficeExists(int AID) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_WKU WHERE ID = %1").arg(AID)).toInt() == 1;
  }
  void Select(TFrameWkuList* AFrame, int AID) { RegisterServerTest::Select(AFrame->ogWku, AID); }

  TfrmWkuList* List = nullptr;
};

TEST_P(WkuServerTest, TheListOpensFromTheMenuWithTheDemoOffices) {
  RegisterWkuWindow();
  auto* form = OpenFromMenu<TfrmWkuList>("acEwdWku", "Ctrl+U", WkuFormKind);
  ASSERT_NE(form, nullptr);
  TLigGrid* g = form->FrameWkuList->ogWku;
  SettleGrid(g);
  EXPECT_EQ(form->Caption(), "Lista Wojskowych Komend Uzupełnień");
  ASSERT_EQ(g->CachedRowsCurrent(), 3);
  // By town.
  EXPECT_EQ(g->GetCell("PLACE", g->FixedRows()).trimmed(), "KRAKÓW");
  Grab(form, QStringLiteral("frmWkuList.png"));
}

TEST_P(WkuServerTest, TheEditorWritesBlanksRefusesATakenIDAndProposesTheNext) {
  TFrameWkuList* frame = ShownList();
  auto* editor = Make<TfrmEwdWkuAE>(List);
  editor->WindowType = wtAdd;
  editor->LigGrid = frame->ogWku;
  // Shown, so that its controls are checked.
  UiTest::ShowAndWait(editor);
  editor->btnGetUniqeIDClick();
  EXPECT_EQ(editor->eId->Text(), "4");
  editor->eId->SetText("2");
  editor->ePlace->SetText("GDAŃSK");
  Msgs->Clear();
  EXPECT_FALSE(editor->acSaveExecute(false));
  EXPECT_TRUE(Msgs->Of("warning").contains("Wpisany <bb>ID</bb> jest już zajęty.")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(OfficeExists(4));

  editor->eId->SetText("4");
  EXPECT_TRUE(editor->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT PHONE FROM E_WKU WHERE ID = 4"), " ");
  EXPECT_EQ(DirectValue("SELECT ADDRESS FROM E_WKU WHERE ID = 4"), " ");
  EXPECT_EQ(DirectValue("SELECT PLACE FROM E_WKU WHERE ID = 4"), "GDAŃSK");
  EXPECT_EQ(frame->ogWku->GetCurrentRowCell("ID").trimmed(), "4");
  editor->Free();

  // Editing keeps its own ID free of the check.
  auto* edit = Make<TfrmEwdWkuAE>(List);
  edit->WindowType = wtEdit;
  UiTest::ShowAndWait(edit);
  ASSERT_TRUE(edit->ReadFromTable("4"));
  EXPECT_FALSE(edit->Modified());
  edit->ePhone->SetText("58 000");
  EXPECT_TRUE(edit->Modified());
  EXPECT_TRUE(edit->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT PHONE FROM E_WKU WHERE ID = 4"), "58 000");
  edit->Free();
  DirectOk("DELETE FROM E_WKU WHERE ID = 4");
}

TEST_P(WkuServerTest, DeletingAnOfficeAsksAboutItsStudentsFirst) {
  TFrameWkuList* frame = ShownList();
  const struct {
    int Students;
    const char* Question;
  } plurals[] = {
      {1, "W bazie znajduje się 1 odwołanie do usuniętego WKU."},
      {3, "W bazie znajdują się 3 odwołania do usuniętego WKU."},
      {5, "W bazie znajduje się 5 odwołań do usuniętego WKU."},
  };
  PickWkuHook = [](bool, QString&, QString&) { return false; };
  for (const auto& c : plurals) {
    SCOPED_TRACE(c.Students);
    Name(3, c.Students);
    Select(frame, 3);
    Msgs->Clear();
    Msgs->Answers = {true, true};  // delete it; replace the references
    frame->DeleteCurrent();
    const QStringList questions = Msgs->Of("question");
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].startsWith(QString::fromUtf8(c.Question))) << questions[1].toStdString();
    // The pick was cancelled: nothing changed.
    EXPECT_TRUE(OfficeExists(3));
    EXPECT_EQ(Named(3), c.Students);
  }

  // An error at the references leaves the office and them.
  Script("02", "UPDATE E_STUDENTS SET MS_WKU_ID*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Answers = {true, false};
  Select(frame, 3);
  frame->DeleteCurrent();
  EXPECT_TRUE(OfficeExists(3));
  EXPECT_EQ(Named(3), 5);

  // Yes and a pick: the students move to the chosen office; the assigned office keeps its ID.
  DirectOk("UPDATE E_STUDENTS SET MS_WKU_STA_ID = 3 WHERE MS_WKU_ID = 3");
  PickWkuHook = [](bool, QString& ACode, QString& AWhere) {
    ACode = "2";
    AWhere = "ID = 2";
    return true;
  };
  Msgs->Answers = {true, true};
  SettleGrid(frame->ogWku);
  Select(frame, 3);
  frame->DeleteCurrent();
  EXPECT_FALSE(OfficeExists(3));
  EXPECT_EQ(Named(2), 5);
  EXPECT_EQ(Named(3, "MS_WKU_STA_ID"), 5);

  // No: the references are cleared.
  SettleGrid(frame->ogWku);
  Msgs->Answers = {true, false};
  Select(frame, 2);
  frame->DeleteCurrent();
  EXPECT_FALSE(OfficeExists(2));
  EXPECT_EQ(Named(2), 0);
  DirectOk("INSERT INTO E_WKU (ID, PLACE, ADDRESS, ZIP, PHONE, PLACE_M) VALUES (2, 'WARSZAWA', 'ul. Nowowiejska 26', "
           "'00-911', '22 684 00 00', 'Warszawie')");
  DirectOk("INSERT INTO E_WKU (ID, PLACE, ADDRESS, ZIP, PHONE, PLACE_M) VALUES (3, 'WROCŁAW', 'ul. Pretficza 24', "
           "'50-984', '71 766 00 00', 'Wrocławiu')");
  DirectOk("UPDATE E_STUDENTS SET MS_WKU_ID = 0, MS_WKU_STA_ID = 0");
}

TEST_P(WkuServerTest, TheFrameWritesItsOfficesAndTheSpecialNumber) {
  auto* host = Make<TLigForm>(nullptr);
  host->SetBounds(0, 0, 720, 200);
  auto* frame = Make<TframeStudentWKU>(host);
  frame->SetParent(host);
  frame->DoCreate();
  frame->ReloadConfig();
  UiTest::ShowAndWait(host);
  TDbRecord rec("E_STUDENTS", QStringLiteral("ID,") + QString::fromLatin1(WkuFrameColumns), wtEdit, true, QString());
  rec.UpdateValue("MS_WKU_ID", "0");
  rec.UpdateValue("MS_WKU_PLACE", "Komenda w Radomiu");
  rec.UpdateValue("MS_WKU_STA_ID", "1");
  rec.UpdateValue("MS_WKU_STA", "tekst z importu");
  rec.UpdateValue("MS_RANK", "2");
  frame->PaintDBRec(&rec, nullptr, false);
  EXPECT_EQ(frame->eKWWKU->Text(), "Komenda w Radomiu");
  EXPECT_EQ(frame->eKWWKUSta->Text(), "KRAKÓW");
  EXPECT_EQ(frame->ocbKWStopien->SelectedKey(), "2");

  frame->eKWNrSpWoj->SetText("12");
  const struct {
    const char* Typed;
    const char* Written;
  } offices[] = {{"", "0"}, {"-4", "0"}, {"2", "2"}};
  for (const auto& c : offices) {
    frame->opfIdWku->SetText(QString::fromLatin1(c.Typed));
    frame->FillDBRec(&rec);
    EXPECT_EQ(rec.GetValue("MS_WKU_ID"), QString::fromLatin1(c.Written)) << c.Typed;
  }
  EXPECT_EQ(rec.GetValue("MS_SPECIAL_NO"), "12     ");
  EXPECT_EQ(rec.GetValue("MS_RELATION"), "0");
  EXPECT_EQ(rec.GetValue("MS_WKU_STA_ID"), "1");

  // Leaving the filter: empty becomes "0", an unknown office is reset with a warning.
  frame->opfIdWku->SetText("");
  frame->OfficeExit(false);
  EXPECT_EQ(frame->opfIdWku->Text(), "0");
  Msgs->Clear();
  frame->opfIdWku->SetText("77");
  frame->OfficeExit(false);
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Nie znaleziono WKU o podanym ID."}));
  EXPECT_EQ(frame->opfIdWku->Text(), "0");
  frame->opfIdWku->SetText("3");
  frame->OfficeExit(false);
  EXPECT_EQ(frame->eKWWKU->Text(), "WROCŁAW");
  host->Free();
}

INSTANTIATE_TEST_SUITE_P(Db, WkuServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
