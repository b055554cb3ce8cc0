// The data-rights editor frame on an offscreen window, fed a small
// organisation without a server: the detail controls, the charge-type list
// and its buttons, the legend and read-only mode act through the model.
#include <gtest/gtest.h>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "security/taFrameDBAccessControl.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <functional>

namespace {

// Puts the rights editor frame in a window with a hand-made organisation, works it by mouse,
// keyboard and method calls, and reads the outcome from the model behind it. The constructor fills
// the model first, builds both trees in it and only then has the frame show them. Tree rows carry
// pointers to the model's nodes, so a test names a row by its index and checks the node itself. A
// change made directly in the model becomes visible only after ShowTrees. Each case gets a window
// of its own, so no rights carry over.
struct TFrameWindow {
  std::unique_ptr<TLigForm> Host;
  // Created with Host as its owner, so it is not deleted separately and must not be used after
  // Host is gone.
  TframeDBAccessControl* F = nullptr;

  TFrameWindow() {
    Host.reset(Make<TLigForm>(nullptr));
    Host->SetBounds(0, 0, 780, 540);
    F = Make<TframeDBAccessControl>(Host.get());
    F->SetParent(Host.get());
    F->SetAlign(alClient);
    TDBAccessEditModel& m = F->Model();
    // The limits say how deep each tree goes and which details can be set; the controls tested
    // below need all of them switched on.
    m.Limits.TreeEwd = 5;
    m.Limits.TreeDid = 3;
    m.Limits.Branch = m.Limits.Styp = m.Limits.Ssys = true;
    m.Limits.SemNo = m.Limits.SemAcc = m.Limits.ChrgType = true;
    m.ChargeCodes = {"1", "2", "3"};
    // Two combinations for major A1 that differ only in their second value, so that they can be
    // given different rights.
    m.MjrDef = {{{1, 1, 1, 0, 0}, 1, 1, 1, 0, 1, 10}, {{1, 1, 1, 0, 0}, 1, 2, 1, 0, 1, 10}};
    // The build returns an empty text on success. Parents are listed before their children, as a
    // row needs its parent in the tree.
    EXPECT_TRUE(m.BuildEwdTree({{{1, 0, 0, 0, 0}, "Uczelnia"},
                                {{1, 1, 0, 0, 0}, "Wydział A"},
                                {{1, 1, 1, 0, 0}, "Kierunek A1"},
                                {{1, 2, 0, 0, 0}, "Wydział B"}})
                    .isEmpty());
    EXPECT_TRUE(m.BuildDidTree({{{1, 0, 0, 0, 0}, "Uczelnia"}, {{1, 1, 0, 0, 0}, "Wydział"}}).isEmpty());
    F->ShowTrees();
    UiTest::ShowAndWait(Host.get());
  }
  TTreeNode* Node(TTreeView* AView, int AIndex) { return AView->Items()->Item(AIndex); }
  // Returns the model's node, so checks see the stored rights and not the text or icon drawn for
  // them.
  TRightsNode* Rights(int AIndex) { return static_cast<TRightsNode*>(Node(F->tvEwd, AIndex)->Data); }
  // Gives record-tree row AIndex a right as a button would and shows it.
  void Give(int AIndex, int ARight) {
    F->Model().SetRight(Rights(AIndex), ARight);
    F->ShowTrees();
  }
  void Select(int AIndex) { F->tvEwd->SetSelected(Node(F->tvEwd, AIndex)); }
  // Clicks two pixels inside the icon of the row, because the icon is what takes the click that
  // changes a right.
  void RightClick(TTreeView* AView, int AIndex) {
    const TRect r = AView->IconRect(Node(AView, AIndex));
    UiTest::MouseClick(AView, {r.Left + 2, r.Top + 2}, Qt::RightButton);
  }
  // Icons of the charge types from top to bottom: 0 for a type that is off, otherwise the right of
  // the selected node.
  std::vector<int> ChargeIcons() {
    std::vector<int> out;
    for (int i = 0; i < F->tvChrgTypes->Items()->Count(); ++i) out.push_back(Node(F->tvChrgTypes, i)->ImageIndex);
    return out;
  }
};

// Record tree rows: 0 university, 1 faculty A, 2 major A1, 3 faculty B.
struct TFrameCase {
  // Act works the window and Check looks at the result; some steps in between are checked within
  // Act.
  const char* Name;
  std::function<void(TFrameWindow&)> Act;
  std::function<void(TFrameWindow&)> Check;
};

TEST(DBAccessEditFrame, DetailsChargeTypesAndReadOnly) {
  const TFrameCase cases[] = {
      {"all charge types off, then on, on a university with read rights",
       [](TFrameWindow& w) {
         // The click raises the university from 0 to 1. A right is needed first, since with none a
         // charge type cannot be switched on.
         w.RightClick(w.F->tvEwd, 0);
         UiTest::MouseClick(w.F->btnChTNoAccess, {4, 4});
         EXPECT_EQ(w.Rights(3)->Det.ChrgTypes, "none") << "pushed down to the faculties";
         EXPECT_EQ(w.ChargeIcons(), (std::vector<int>{0, 0, 0}));
         UiTest::MouseClick(w.F->btnChTFullAccess, {4, 4});
       },
       [](TFrameWindow& w) {
         EXPECT_EQ(w.Rights(0)->Kind, 1);
         // An empty text stands for all charge types, while "none" stands for no type at all.
         for (int i : {0, 1, 3}) EXPECT_EQ(w.Rights(i)->Det.ChrgTypes, "") << i;
         EXPECT_EQ(w.ChargeIcons(), (std::vector<int>{1, 1, 1}));
         EXPECT_TRUE(w.F->Modified());
       }},
      {"a click on one charge type of a faculty",
       [](TFrameWindow& w) {
         // With right 2 everywhere and all types on, clicking the first type of faculty A leaves
         // "2.3", and the list shows 0, 2, 2.
         w.Give(0, 2);
         w.Select(1);
         w.RightClick(w.F->tvChrgTypes, 0);
       },
       [](TFrameWindow& w) {
         EXPECT_EQ(w.Rights(1)->Det.ChrgTypes, "2.3");
         EXPECT_EQ(w.Rights(2)->Det.ChrgTypes, "2.3") << "and its major";
         EXPECT_EQ(w.Rights(3)->Det.ChrgTypes, "") << "not the other faculty";
         EXPECT_EQ(w.ChargeIcons(), (std::vector<int>{0, 2, 2}));
         // A greyed node is stored as 6 plus its base right, so 8 is a greyed 2. The faculties
         // share the right but differ in charge types, which is enough to grey the university.
         EXPECT_EQ(w.Rights(0)->Kind, 8) << "the university is greyed";
         EXPECT_TRUE(w.Node(w.F->tvEwd, 1)->Text.endsWith(" : Wybrane typy opłat"))
             << w.Node(w.F->tvEwd, 1)->Text.toStdString();
       }},
      {"a semester range of 7 to 3 typed on the university",
       [](TFrameWindow& w) {
         w.Give(0, 3);
         w.Select(0);
         w.F->eSemNO_LO->SetText("7");
         w.F->eSemNO_HI->SetText("3");
         w.F->ApplySemesterRange();
       },
       [](TFrameWindow& w) {
         // The range is kept as typed, even with the lower end above the upper one, and passed on
         // to all rows below.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(std::pair(w.Rights(i)->Det.From, w.Rights(i)->Det.To), std::pair(7, 3)) << i;
         EXPECT_EQ(w.Rights(0)->Kind, 3);
         EXPECT_TRUE(w.Node(w.F->tvEwd, 0)->Text.startsWith("Uczelnia [7 - 3]"))
             << w.Node(w.F->tvEwd, 0)->Text.toStdString();
       }},
      {"semester access on one combination entry makes its major 5",
       [](TFrameWindow& w) {
         w.Give(0, 2);
         // The major must be selected first, as this fills the combination list. Making that list
         // active then directs the detail controls to its selected entry.
         w.Select(2);
         w.F->SetActiveTree(2);
         w.F->tvEwdDet->SetSelected(w.Node(w.F->tvEwdDet, 1));
         w.F->cbSemACC->SetItemIndexCh(6);
       },
       [](TFrameWindow& w) {
         const auto& combos = w.F->Model().Combinations(w.Rights(2));
         EXPECT_EQ(combos[1].Det.SemAcc, 6);
         EXPECT_EQ(combos[0].Det.SemAcc, 0);
         // One entry now has access 6 and the other 0; a major whose entries differ in any detail
         // is marked 5.
         EXPECT_EQ(w.Rights(2)->Kind, 5);
         EXPECT_EQ(w.F->cbSemACC->ItemIndex(), 6) << "the box shows the entry";
         EXPECT_TRUE(w.Node(w.F->tvEwdDet, 1)->Text.endsWith("[Wsz.]")) << w.Node(w.F->tvEwdDet, 1)->Text.toStdString();
       }},
      {"the didactic box gives the node and its children the semester access",
       [](TFrameWindow& w) {
         // The right is set in the model, so ShowTrees has to run before the didactic tree is
         // used.
         w.F->Model().SetDidRight(w.F->Model().DidRoots[0].get(), 1);
         w.F->ShowTrees();
         w.F->tvDyd->SetSelected(w.Node(w.F->tvDyd, 0));
         w.F->cbDydSemACC->SetItemIndexCh(2);
       },
       [](TFrameWindow& w) {
         const TRightsNode* root = w.F->Model().DidRoots[0].get();
         EXPECT_EQ(root->Det.SemAcc, 2);
         EXPECT_EQ(root->Children[0]->Det.SemAcc, 2);
       }},
      {"the right buttons set rights on the selected node, entry and didactic node",
       [](TFrameWindow& w) {
         w.Select(1);
         // The index of a button is the right it gives: 2 for the faculty here, then 4 for the
         // first entry and 3 for the didactic node.
         UiTest::MouseClick(w.F->btnPrm[2], {4, 4});
         w.Select(2);
         w.F->tvEwdDet->SetSelected(w.Node(w.F->tvEwdDet, 0));
         UiTest::MouseClick(w.F->btnPrmEDet[4], {4, 4});
         w.F->tvDyd->SetSelected(w.Node(w.F->tvDyd, 0));
         UiTest::MouseClick(w.F->btnPrmDyd[3], {4, 4});
       },
       [](TFrameWindow& w) {
         EXPECT_EQ(w.Rights(2)->Kind, 5) << "its entries differ";
         EXPECT_EQ(w.Rights(1)->Kind, 8) << "greyed on the university's base right";
         const auto& combos = w.F->Model().Combinations(w.Rights(2));
         // Entry 0 has the 4 given to it, and entry 1 still has the 2 passed down from the
         // faculty.
         EXPECT_EQ(std::pair(combos[0].Kind, combos[1].Kind), std::pair(4, 2));
         EXPECT_EQ(w.Rights(3)->Kind, 0);
         EXPECT_EQ(w.Rights(0)->Kind, 8) << "the faculties differ, the lowest right given is 2";
         const TRightsNode* did = w.F->Model().DidRoots[0].get();
         EXPECT_EQ(std::pair(did->Kind, did->Children[0]->Kind), std::pair(3, 3));
         EXPECT_TRUE(w.F->Modified());
         EXPECT_FALSE(w.F->lbTables->Enabled()) << "no other table while changes are open";
         EXPECT_TRUE(w.F->btnSaveChanges->Enabled());
         EXPECT_EQ(w.F->btnPrm[0]->Hint(), "Brak uprawnień");
       }},
      {"a click on a node's icon keeps the node's own range and semester access",
       [](TFrameWindow& w) {
         // The details are set before the clicks, so the check shows whether a change of right
         // resets them.
         w.F->Model().SetDetails(w.Rights(3), {7, 3, 6, ""});
         w.F->ShowTrees();
         w.Select(3);
         // The icon click alone would give right 1; the button afterwards sets 4.
         w.RightClick(w.F->tvEwd, 3);
         UiTest::MouseClick(w.F->btnPrm[4], {4, 4});
       },
       [](TFrameWindow& w) {
         EXPECT_EQ(w.Rights(3)->Kind, 4);
         EXPECT_EQ(w.Rights(3)->Det, (TRightsDetails{7, 3, 6, ""}));
       }},
      {"Enter in a semester edit applies the range typed",
       [](TFrameWindow& w) {
         w.Give(1, 2);
         w.Select(1);
         // The edit needs the focus, because the key is sent to the window and not to the edit.
         w.F->eSemNO_HI->SetFocus();
         w.F->eSemNO_HI->SetText("6");
         UiTest::KeyClick(w.Host.get(), Qt::Key_Return);
       },
       [](TFrameWindow& w) {
         // Only the upper end was typed, so the lower one keeps its starting value of 0.
         EXPECT_EQ(std::pair(w.Rights(1)->Det.From, w.Rights(1)->Det.To), std::pair(0, 6));
         EXPECT_EQ(std::pair(w.Rights(2)->Det.From, w.Rights(2)->Det.To), std::pair(0, 6)) << "and its major";
         EXPECT_EQ(w.Rights(3)->Det.To, 10);
       }},
      {"the detail labels name the active list",
       [](TFrameWindow& w) {
         w.Select(2);
         w.F->SetActiveTree(2);
       },
       [](TFrameWindow& w) {
         EXPECT_EQ(w.F->labSetFor1->Caption(), "Ustaw dla elementu: Filia / Studia / Dyplom");
         EXPECT_EQ(w.F->labSetFor2->Caption(), "Ustaw dla elementu: Filia / Studia / Dyplom");
         w.F->SetActiveTree(1);
         EXPECT_EQ(w.F->labSetFor1->Caption(), "Ustaw dla elementu: Ewidencja");
       }},
      {"read-only: detail controls, charge clicks and buttons change nothing",
       [](TFrameWindow& w) {
         // The right is given while editing is still allowed, so the later attempts have something
         // to change. Modified is then cleared, so that it can only come from those attempts.
         w.F->Model().SetRight(w.Rights(0), 2);
         w.F->Model().Modified = false;
         w.F->ShowTrees();
         w.F->SetReadOnly(true);
         w.Select(0);
         w.RightClick(w.F->tvChrgTypes, 0);
         w.F->ChangeAllChrgTypes(0);
         w.F->eSemNO_LO->SetText("5");
         w.F->ApplySemesterRange();
         w.F->cbSemACC->SetItemIndexCh(4);
         // Click() is called directly because the button is hidden in read-only mode and a mouse
         // click could not reach it.
         w.F->btnPrm[3]->Click();
       },
       [](TFrameWindow& w) {
         // These are the details a new node starts with: semesters 0 to 10, access 0 and all
         // charge types.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Rights(i)->Det, (TRightsDetails{0, 10, 0, ""})) << i;
         EXPECT_FALSE(w.F->Modified());
         EXPECT_FALSE(w.F->btnChTNoAccess->Visible());
         for (const auto* row : {&w.F->btnPrm, &w.F->btnPrmDyd, &w.F->btnPrmEDet})
           for (TLigBitBtn* b : *row) EXPECT_FALSE(b->Visible()) << b->Name().toStdString();
         EXPECT_FALSE(w.F->eSemNO_LO->Enabled());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new window for each case keeps the cases independent of their order.
    TFrameWindow w;
    c.Act(w);
    c.Check(w);
  }
}

TEST(DBAccessEditFrame, LegendShowsInFrontAboveTheBottomEdge) {
  TFrameWindow w;
  w.Give(1, 3);
  EXPECT_FALSE(w.F->pLegend->Visible());
  UiTest::MouseClick(w.F->btnLegend, {4, 4});
  ASSERT_TRUE(w.F->pLegend->Visible());
  EXPECT_EQ(w.F->pLegend->Width(), 340);
  // The lower edge of the legend lies 37 pixels above that of the frame, whatever height the frame
  // has.
  EXPECT_EQ(w.F->pLegend->Top() + w.F->pLegend->Height(), w.F->Height() - 37);
  const QString dir = TestEnv::BinaryDir() + QStringLiteral("/grabs");
  QDir().mkpath(dir);
  const QString file = dir + QStringLiteral("/rights-editor-frame.png");
  UiTest::GrabToPng(w.Host.get(), file);
  // The picture is read back from the file, so a failed write shows up as a null image.
  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), w.Host->Width());
  // The same button hides the legend again.
  UiTest::MouseClick(w.F->btnLegend, {4, 4});
  EXPECT_FALSE(w.F->pLegend->Visible());
}

}  // namespace
