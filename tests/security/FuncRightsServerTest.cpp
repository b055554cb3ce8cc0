// Function rights read from the stand-in server and applied to a real
// offscreen window through the window base's rights hook: frames by name,
// controls inside frames, a grid's column mask under a user's column order,
// a navigator's button mask, a page's tab, a menu item and its shortcut, a
// whole window disabled or hidden.
#include "tests/support/LoggedInFixture.h"

#include "Components/controls/LigForm.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigMenuItem.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "security/taUserFuncRights.h"

#include <map>

namespace {

// What the rights ask of a navigator, recorded (the bar itself is another
// component; the rights speak to it only through this interface).
class TNavigatorProbe : public TComponent, public IFuncRightsNavigator {
public:
  explicit TNavigatorProbe(TComponent* AOwner) : TComponent(AOwner) {}
  void SetBlocked(bool AValue) override { Blocked = AValue; }
  void SetBlockVis(bool AValue) override { BlockVis = AValue; }
  void AddBlockVisButtons(const QStringList& AButtons) override { Buttons << AButtons; }
  bool Blocked = false, BlockVis = false;
  QStringList Buttons;
};

template <class T>
T* Place(TComponent* AOwner, TWinControl* AParent, const char* AName) {
  T* c = Make<T>(AOwner);
  c->SetName(QString::fromLatin1(AName));
  if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(AParent);
  return c;
}

// The window the demo rights of "frmRightsTest" are written for. The first
// owned component that is not a frame is edtFirst.
class TfrmRightsTest : public TLigForm {
public:
  explicit TfrmRightsTest(TComponent* AOwner) : TLigForm(AOwner) {
    SetName(QStringLiteral("frmRightsTest"));
    SetBounds(0, 0, 640, 480);
    frameData = Place<TLigFrame>(this, this, "frameData");
    edtInner = Place<TLigEdit>(frameData, frameData, "edtInner");
    edtInner2 = Place<TLigEdit>(frameData, frameData, "edtInner2");
    frameOther = Place<TLigFrame>(this, this, "frameOther");
    edtFirst = Place<TLigEdit>(this, this, "edtFirst");
    edtFull = Place<TLigEdit>(this, this, "edtFull");
    edtCase = Place<TLigEdit>(this, this, "edtCase");
    grdList = Place<TLigGrid>(this, this, "grdList");
    grdList->SetBounds(0, 200, 400, 200);
    grdList->SetGridColumns(QStringLiteral("A,B,C,D"), QString(), QString());
    grdList->SetSimpleMode(true);  // rows filled by the window, no reads
    navList = Make<TNavigatorProbe>(this);
    navList->SetName(QStringLiteral("navList"));
    pgeDetails = Place<TLigAdvPage>(this, this, "pgeDetails");
    menu = Make<TMainMenu>(this);
    SetMenu(menu);
    miFile = Make<TMenuItem>(this);
    miFile->SetCaption(QStringLiteral("&Plik"));
    menu->Items()->Add(miFile);
    miDelete = Make<TLigMenuItem>(this);
    miDelete->SetName(QStringLiteral("miDelete"));
    miFile->Add(miDelete);
    acDelete = Make<TAction>(this);
    acDelete->SetCaption(QStringLiteral("Usuń"));
    acDelete->ShortCut = TextToShortCut(QStringLiteral("Ctrl+D"));
    acDelete->OnExecute = [this](TObject*) { ++Deletes; };
    miDelete->SetAction(acDelete);
  }
  TLigFrame *frameData, *frameOther;
  TLigEdit *edtInner, *edtInner2, *edtFirst, *edtFull, *edtCase;
  TLigGrid* grdList;
  TNavigatorProbe* navList;
  TLigAdvPage* pgeDetails;
  TMainMenu* menu;
  TMenuItem* miFile;
  TLigMenuItem* miDelete;
  TAction* acDelete;
  int Deletes = 0;
};

class FuncRightsTest : public LoggedInTest {
protected:
  void TearDown() override {
    InstallFuncRights(nullptr);
    if (Form) Form->Free();
    UiTest::ProcessEvents();
    LoggedInTest::TearDown();
  }
  QString Template(const char* AShort) {
    return DirectValue(QStringLiteral("SELECT CD FROM DIC_ACCTEMPL WHERE SHT = '%1' AND KIND = 1")
                           .arg(QString::fromLatin1(AShort)));
  }
  // A new window with the rights installed as the program does after login:
  // the window applies them when it loads its configuration.
  TfrmRightsTest* OpenWindow(TUserFuncRights& ARights, bool AReorderColumns = false) {
    Form = Make<TfrmRightsTest>(nullptr);
    if (AReorderColumns) Form->grdList->MoveColumn(1, 4);  // the user's layout: B, C, D, A
    InstallFuncRights(&ARights);
    UiTest::ShowAndWait(Form);
    Form->ReloadConfig();
    return Form;
  }
  bool ColumnShown(const char* AName) {
    const int i = Form->grdList->ColNames()->IndexOf(QString::fromLatin1(AName));
    return Form->grdList->Desc(i)->Visible();
  }
  // Every restriction state the rights can set, as one text.
  std::map<std::string, bool> State() {
    TfrmRightsTest* f = Form;
    std::map<std::string, bool> s = {
        {"form.Blocked", f->Blocked()},
        {"form.BlockVis", f->BlockVis()},
        {"frameData.Blocked", f->frameData->Blocked()},
        {"frameData.BlockVis", f->frameData->BlockVis()},
        {"frameOther.BlockVis", f->frameOther->BlockVis()},
        {"frameOther.Blocked", f->frameOther->Blocked()},
        {"edtInner.BlockVis", f->edtInner->BlockVis()},
        {"edtInner2.BlockVis", f->edtInner2->BlockVis()},
        {"edtFirst.Blocked", f->edtFirst->Blocked()},
        {"edtFull.Blocked", f->edtFull->Blocked() || f->edtFull->BlockVis()},
        {"edtCase.BlockVis", f->edtCase->BlockVis()},
        {"grdList.Blocked", f->grdList->Blocked()},
        {"grdList.A", ColumnShown("A")},
        {"grdList.B", ColumnShown("B")},
        {"grdList.C", ColumnShown("C")},
        {"grdList.D", ColumnShown("D")},
        {"navList.BlockVis", f->navList->BlockVis},
        {"navList.count", f->navList->Buttons.contains(QStringLiteral("onbCount"))},
        {"pgeDetails.tab", f->pgeDetails->TabVisible()},
        {"miDelete.Visible", f->miDelete->Visible()},
        {"acDelete.Enabled", f->acDelete->Enabled()},
    };
    return s;
  }
  TfrmRightsTest* Form = nullptr;
};

TEST_P(FuncRightsTest, ControlRightsApplyByFrameControlAndKindAndLoadingTwiceChangesNothing) {
  TUserFuncRights rights;
  ASSERT_TRUE(rights.LoadFuncRights(Template("OKNO_KONTROLKI"))) << Msgs->Boxes().join("\n").toStdString();
  ASSERT_EQ(rights.Count(), 10);
  OpenWindow(rights, true);
  const std::map<std::string, bool> want = {
      {"form.Blocked", false},        {"form.BlockVis", false},
      {"frameData.Blocked", true},    // "frameData." limits the frame as a whole
      {"frameData.BlockVis", false},
      {"frameOther.BlockVis", false},  // a bare frame name has no effect
      {"frameOther.Blocked", false},
      {"edtInner.BlockVis", true},    // frame part matched without regard to case
      {"edtInner2.BlockVis", false},  // the control part only exactly
      {"edtFirst.Blocked", false},    {"edtFull.Blocked", false},  // limit 0 changes nothing
      {"edtCase.BlockVis", false},    // the form name differs in case
      {"grdList.Blocked", false},     // the mask hides columns, the grid stays usable
      {"grdList.A", false},           {"grdList.B", true},
      {"grdList.C", false},  // bits 0 and 2 of the defined order, whatever the user's order
      {"grdList.D", true},            {"navList.BlockVis", false},
      {"navList.count", true},        {"pgeDetails.tab", false},
      {"miDelete.Visible", false},    {"acDelete.Enabled", false},
  };
  EXPECT_EQ(State(), want);
  EXPECT_EQ(Form->navList->Buttons, QStringList{QStringLiteral("onbCount")});

  // A hidden column cannot be shown again; the hidden item's shortcut is dead.
  Form->grdList->SetColVisible(QStringLiteral("A"), true);
  EXPECT_FALSE(ColumnShown("A"));
  UiTest::KeyClick(Form, Qt::Key_D, Qt::ControlModifier);
  EXPECT_FALSE(Form->IsShortCut('D', {ssCtrl}));
  EXPECT_EQ(Form->Deletes, 0);
  EXPECT_TRUE(Form->Visible());

  // The pairs named by the template, whatever their limit, and only exactly.
  EXPECT_FALSE(rights.CheckRight(QStringLiteral("frmRightsTest"), QStringLiteral("edtFull")));
  EXPECT_TRUE(rights.CheckRight(QStringLiteral("frmRightsTest"), QStringLiteral("EDTFULL")));
  EXPECT_TRUE(rights.CheckRight(QStringLiteral("frmRightsTest"), QStringLiteral("edtFirst")));

  // The same rights appended again (as after a reconnect) give the same window.
  Form->Free();
  Form = nullptr;
  ASSERT_TRUE(rights.LoadFuncRights(Template("OKNO_KONTROLKI")));
  EXPECT_EQ(rights.Count(), 20);
  OpenWindow(rights, true);
  EXPECT_EQ(State(), want);
  EXPECT_EQ(Form->navList->Buttons.count(QStringLiteral("onbCount")), 2);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(FuncRightsTest, WithoutRightsEverythingIsUsableAndTheShortcutRuns) {
  TUserFuncRights rights;
  ASSERT_TRUE(rights.LoadFuncRights(Template("ADMIN")));
  OpenWindow(rights);
  for (const auto& [name, value] : State()) {
    const bool usable = name.find(".Blocked") == std::string::npos && name.find(".BlockVis") == std::string::npos &&
                        name != "navList.count";
    EXPECT_EQ(value, usable) << name;
  }
  UiTest::KeyClick(Form, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->Deletes, 1);
  EXPECT_TRUE(rights.CheckRight(QStringLiteral("frmRightsTest"), QStringLiteral("edtFull")));
}

TEST_P(FuncRightsTest, WholeWindowDisabledTakesItsFirstPlainComponentAlong) {
  TUserFuncRights rights;
  ASSERT_TRUE(rights.LoadFuncRights(Template("OKNO_BLOKADA")));
  OpenWindow(rights);
  EXPECT_TRUE(Form->Blocked());
  EXPECT_TRUE(Form->edtFirst->Blocked());
  EXPECT_FALSE(Form->frameData->Blocked());
  EXPECT_FALSE(Form->edtFull->Blocked());
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(FuncRightsTest, HiddenWindowIsClosedWithItsWarning) {
  TUserFuncRights rights;
  ASSERT_TRUE(rights.LoadFuncRights(Template("OKNO_UKRYTE")));
  OpenWindow(rights);
  UiTest::ProcessEvents();
  EXPECT_TRUE(Form->BlockVis());
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(Msgs->Boxes().join("\n").contains(
      QStringLiteral("Uprawnienia nie pozwalają na wyświetlenie tego okna (Nazwa: frmRightsTest) !")))
      << Msgs->Boxes().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, FuncRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
