// The legal acts register on both databases: the submenu item of an act type
// opens its list maximized (grabbed to a PNG) without the act 0 and without
// the other type's acts, with the details of the current act (a long text
// cut, an empty one as "- - -") and its text copied to the clipboard; the
// editor stores one blank for an empty name or text, keeps its own ID free
// of the check but refuses one in use, proposes 2 in an empty register and
// moves the date of an edited act to the save; the act 0, a refusal of the
// delete and a No delete nothing.

#include <QDateTime>

#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Menus.h"
#include "students/exchange/taActList.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

const char* const DemoActs[] = {
    "INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (0, 1, ' ', '2020-01-01 00:00:00', ' ')",
    "INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (1, 1, 'Zarządzenie Rektora nr 12/2025 w sprawie "
    "organizacji roku akademickiego', '2025-06-30 10:00:00', 'Rok akademicki 2025/2026 rozpoczyna się 1 października "
    "2025 r. i składa się z semestru zimowego i letniego. Zajęcia w semestrze zimowym trwają do 31 stycznia 2026 r.')",
    "INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (2, 1, 'Zarządzenie Rektora nr 30/2025 w sprawie "
    "opłat za usługi edukacyjne', '2025-09-15 09:30:00', 'Opłaty za powtarzanie zajęć wnosi się przed rozpoczęciem "
    "semestru.')",
    "INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (3, 2, 'Uchwała Senatu nr 101 w sprawie regulaminu "
    "studiów', '2025-04-23 12:00:00', 'Senat uchwala regulamin studiów stanowiący załącznik do niniejszej uchwały.')",
};

class ActListServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterActListWindow();
  }
  void TearDown() override {
    // The demo's acts back for the next test.
    DirectOk("DELETE FROM E_ACTS");
    for (const char* sql : DemoActs) DirectOk(QString::fromUtf8(sql));
    RegisterServerTest::TearDown();
  }
  // The list of the act type of the submenu's item, opened from it.
  TfrmActList* OpenFromSubmenu(int AItem) {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    EXPECT_GT(Main->mniEwdAct->Count(), AItem);
    if (Main->mniEwdAct->Count() <= AItem) return nullptr;
    Main->mniEwdAct->Items(AItem)->Click();
    auto* form = dynamic_cast<TfrmActList*>(TOOL_FindOpenFormByKind(ActListFormKind));
    EXPECT_NE(form, nullptr);
    if (!form) return nullptr;
    EXPECT_EQ(form->WindowState(), wsMaximized);
    SettleGrid(form->FrameActList->ogActs);
    return form;
  }
  TFrameActList* ShownList(int AType) {
    auto* form = Make<TfrmActList>(nullptr, AType);
    Forms << form;
    UiTest::ShowAndWait(form);
    SettleGrid(form->FrameActList->ogActs);
    return form->FrameActList;
  }
  static QStringList IDs(TLigGrid* AGrid) {
    QStringList ids;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      ids << AGrid->GetCell("ID", r).trimmed();
    return ids;
  }
  bool ActExists(int AID) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_ACTS WHERE ID = %1").arg(AID)).toInt() == 1;
  }
  TfrmEwdActAE* Editor(TFrameActList* AFrame, TAEWinType AType) {
    auto* editor = Make<TfrmEwdActAE>(AFrame);
    editor->WindowType = AType;
    editor->LigGrid = AFrame->ogActs;
    editor->ActType = AFrame->ActType();
    UiTest::ShowAndWait(editor);
    return editor;
  }
};

TEST_P(ActListServerTest, TheSubmenuOpensTheListOfItsTypeWithDetailsAndCopy) {
  TfrmActList* form = OpenFromSubmenu(0);
  ASSERT_NE(form, nullptr);
  TFrameActList* frame = form->FrameActList;
  EXPECT_EQ(form->Caption(), "Lista rozporządzeń: Zarządzenie");
  EXPECT_EQ(frame->ActType(), 1);
  // By name; neither the act 0 nor the other type's act.
  EXPECT_EQ(IDs(frame->ogActs), QStringList({"1", "2"}));
  EXPECT_EQ(frame->ogActs->GetCellDisplayText("ADD_DATE", frame->ogActs->FixedRows()), "2025-06-30");
  EXPECT_TRUE(frame->acCopyClip->Enabled());
  EXPECT_EQ(frame->acCopyClip->ShortCut, TextToShortCut("Ctrl+C"));
  Select(frame->ogActs, 1);
  EXPECT_EQ(frame->lName->Caption(), "Zarządzenie Rektora nr 12/2025 w sprawie organizacji roku akademickiego");
  EXPECT_EQ(frame->lAddDate->Caption(), "2025-06-30");
  // Cut to 59 characters and "...".
  EXPECT_EQ(frame->lDescr->Caption(), "Rok akademicki 2025/2026 rozpoczyna się 1 października 2025...");
  frame->acCopyClip->Execute();
  EXPECT_TRUE(Clipboard()->AsText().endsWith("trwają do 31 stycznia 2026 r.")) << Clipboard()->AsText().toStdString();
  Grab(form, QStringLiteral("frmActList.png"));

  // The search panel: shown, searched by name, closed by its action.
  frame->acSearch1->Execute();
  EXPECT_TRUE(frame->pSearching->Visible());
  EXPECT_TRUE(frame->acCloseSearch->Enabled());
  frame->acCloseSearch->Execute();
  EXPECT_FALSE(frame->pSearching->Visible());
  EXPECT_FALSE(frame->acCloseSearch->Enabled());
  frame->acToggleDetails->Execute();
  EXPECT_FALSE(frame->gbDetails->Visible());
  frame->acToggleDetails->Execute();
  EXPECT_TRUE(frame->gbDetails->Visible());

  // An empty value and a text of exactly 60 characters.
  DirectOk(QStringLiteral("UPDATE E_ACTS SET NAME = ' ', DESCR = '%1' WHERE ID = 2").arg(QString(60, u'x')));
  frame->ogActs->Refresh();
  SettleGrid(frame->ogActs);
  Select(frame->ogActs, 2);
  EXPECT_EQ(frame->lName->Caption(), "- - -");
  EXPECT_EQ(frame->lDescr->Caption(), QString(60, u'x'));

  // The second item: the other type's own window beside the first, under
  // its own title; the first item again brings the first window back.
  Main->mniEwdAct->Items(1)->Click();
  ASSERT_EQ(Main->MDIChildCount(), 2) << "each act type has its own list";
  TfrmActList* second = nullptr;
  for (int i = 0; i < Main->MDIChildCount(); ++i)
    if (auto* f = dynamic_cast<TfrmActList*>(Main->MDIChildren(i)); f && f != form) second = f;
  ASSERT_NE(second, nullptr);
  SettleGrid(second->FrameActList->ogActs);
  EXPECT_EQ(second->FrameActList->ActType(), 2);
  EXPECT_EQ(second->Caption(), "Lista rozporządzeń: Uchwała");
  EXPECT_EQ(IDs(second->FrameActList->ogActs), QStringList({"3"}));
  Main->mniEwdAct->Items(0)->Click();
  EXPECT_EQ(Main->MDIChildCount(), 2) << "an open list comes to the front";
  EXPECT_EQ(Main->ActiveMDIChild(), form);
  EXPECT_EQ(ShownList(2)->ActType(), 2);
  EXPECT_EQ(IDs(dynamic_cast<TfrmActList*>(Forms.last())->FrameActList->ogActs), QStringList({"3"}));
}

TEST_P(ActListServerTest, TheEditorStoresBlanksChecksTheIDAndMovesTheDate) {
  TFrameActList* frame = ShownList(1);
  TfrmEwdActAE* editor = Editor(frame, wtAdd);
  EXPECT_EQ(editor->Caption(), "Dodanie nowego rozporządzenia");
  editor->btnGetUniqeIDClick();
  EXPECT_EQ(editor->eId->Text(), "4");
  editor->eId->SetText("3");
  Msgs->Clear();
  EXPECT_FALSE(editor->acSaveExecute(false));
  EXPECT_TRUE(Msgs->Of("warning").contains("Wpisany <bb>ID</bb> jest już zajęty.")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(ActExists(4));
  editor->eId->SetText("4");
  EXPECT_TRUE(editor->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT NAME FROM E_ACTS WHERE ID = 4"), " ");
  EXPECT_EQ(DirectValue("SELECT DESCR FROM E_ACTS WHERE ID = 4"), " ");
  EXPECT_EQ(DirectValue("SELECT TYPE_ID FROM E_ACTS WHERE ID = 4"), "1");
  EXPECT_EQ(frame->ogActs->GetCurrentRowCell("ID").trimmed(), "4");
  EXPECT_FALSE(editor->Modified());
  editor->Free();

  // Editing: its own ID passes, one in use fails; the date moves to the save.
  DirectOk("UPDATE E_ACTS SET ADD_DATE = '2001-01-01 00:00:00' WHERE ID = 2");
  TfrmEwdActAE* edit = Editor(frame, wtEdit);
  EXPECT_EQ(edit->Caption(), "Rozporządzenie - edycja danych");
  ASSERT_TRUE(edit->ReadFromTable("2"));
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->eName->Text(), "Zarządzenie Rektora nr 30/2025 w sprawie opłat za usługi edukacyjne");
  // Typed text marks the window modified.
  edit->mDescr->SelectAll();
  edit->mDescr->InsertText("Nowa treść");
  EXPECT_TRUE(edit->Modified());
  edit->eId->SetText("1");
  Msgs->Clear();
  EXPECT_FALSE(edit->acSaveExecute(false));
  EXPECT_TRUE(Msgs->Of("warning").contains("Wpisany <bb>ID</bb> jest już zajęty."));
  edit->eId->SetText("2");
  EXPECT_TRUE(edit->acSaveExecute(false));
  EXPECT_EQ(DirectValue("SELECT DESCR FROM E_ACTS WHERE ID = 2"), "Nowa treść");
  const QString moved = DirectValue("SELECT ADD_DATE FROM E_ACTS WHERE ID = 2");
  EXPECT_FALSE(moved.startsWith("2001")) << moved.toStdString();
  EXPECT_TRUE(moved.startsWith(QDate::currentDate().toString("yyyy-MM-dd"))) << moved.toStdString();
  edit->Free();

  // An empty register proposes 2.
  DirectOk("DELETE FROM E_ACTS");
  TfrmEwdActAE* empty = Editor(frame, wtAdd);
  empty->btnGetUniqeIDClick();
  EXPECT_EQ(empty->eId->Text(), "2");
  empty->Free();
}

TEST_P(ActListServerTest, TheActZeroARefusalAndNoDeleteNothing) {
  TFrameActList* frame = ShownList(1);
  TLigGrid* g = frame->ogActs;
  // The act 0 made visible to reach its guard.
  g->SQL_Filter = "(ID>=0) AND (TYPE_ID=1)";
  g->Refresh();
  SettleGrid(g);
  Select(g, 0);
  Msgs->Clear();
  frame->DeleteCurrent();
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Nie można skasować rozporządzenia o zerownym ID."}));
  EXPECT_TRUE(Msgs->Of("question").isEmpty());
  EXPECT_TRUE(ActExists(0));

  // The server refuses the delete; then No.
  Select(g, 2);
  Script("02", "DELETE FROM E_ACTS*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Answers = {true};
  frame->DeleteCurrent();
  EXPECT_TRUE(ActExists(2));
  SettleGrid(g);
  Select(g, 2);
  Msgs->Clear();
  Msgs->Answers = {false};
  frame->DeleteCurrent();
  EXPECT_EQ(Msgs->Of("question"),
            QStringList({"Skasować rozporządzenie z bazy danych ?||(Operacja jest nieodwracalna)"}));
  EXPECT_TRUE(ActExists(2));

  Select(g, 2);
  Msgs->Answers = {true};
  frame->DeleteCurrent();
  EXPECT_FALSE(ActExists(2));
  SettleGrid(g);
  EXPECT_EQ(IDs(g), QStringList({"0", "1"}));
}

INSTANTIATE_TEST_SUITE_P(Db, ActListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
