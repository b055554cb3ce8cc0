// The layout of list windows' filter panels: the geometry of the controls
// after each routine, as text.
#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "shell/tools/taTools.h"
#include "tests/platform/sql/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

class FilterPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 1000, 300);
    Panel = Make<TLigPanel>(Form);
    Panel->SetName("pFilters");
    Panel->SetParent(Form);
  }
  void TearDown() override { Form->Free(); }

  TLigEdit* Edit(const QString& AName, int ALeft, int ATop, int AWidth = 150) {
    auto* e = Make<TLigEdit>(Form);
    e->SetName(AName);
    e->SetParent(Panel);
    e->SetEnableCaption(true);
    e->SetCaption(AName);
    e->SetBounds(ALeft, ATop, AWidth, 21);
    return e;
  }
  // "name left,top,width" of every control on the panel.
  QString Geometry() const {
    QStringList out;
    for (int i = 0; i < Panel->ControlCount(); ++i) {
      const TControl* c = Panel->Controls(i);
      out << QString("%1 %2,%3,%4").arg(c->Name()).arg(c->Left()).arg(c->Top()).arg(c->Width());
    }
    return out.join(' ');
  }
  void TwoByTwo() {
    Edit("e1", 5, 5);
    Edit("e2", 200, 5);
    Edit("e3", 5, 30);
    Edit("e4", 200, 30);
  }

  TLigForm* Form = nullptr;
  TLigPanel* Panel = nullptr;
};

TEST_F(FilterPanelTest, ArrangeLeavesAPanelEndingAt599) {
  Panel->SetBounds(0, 0, 599, 60);
  TwoByTwo();
  const QString before = Geometry();
  TOOL_ArrangeFilterPanel(Panel, true);
  EXPECT_EQ(Geometry(), before);
}

TEST_F(FilterPanelTest, ArrangeSharesTheFreeWidthByColumns) {
  Panel->SetBounds(0, 0, 600, 60);
  TwoByTwo();
  TOOL_ArrangeFilterPanel(Panel, true);
  // Free width 600 - 350 - 6 = 244, two columns a row: 122 each.
  EXPECT_EQ(Geometry(), "e1 5,5,272 e2 322,5,272 e3 5,30,272 e4 322,30,272");
}

TEST_F(FilterPanelTest, ArrangeKeepsTheCloseButtonsWidthAndTheRowAbovesColumns) {
  Panel->SetBounds(0, 0, 700, 60);
  Edit("e1", 5, 5);
  Edit("e2", 200, 5);
  Edit("e3", 5, 30);
  auto* close = Make<TLigPanel>(Form);
  close->SetName("pClose");
  close->SetParent(Panel);
  close->SetAlign(alRight);
  close->SetWidth(40);
  TOOL_ArrangeFilterPanel(Panel, true);
  // Free width 700 - 350 - 40 - 6 = 304; the last row counts the two columns above.
  EXPECT_EQ(Geometry().section(' ', 0, 5), "e1 5,5,302 e2 352,5,302 e3 5,30,302");
}

TEST_F(FilterPanelTest, LayoutInCellsAndRows) {
  Panel->SetBounds(0, 0, 500, 40);
  Edit("e1", 0, 0, 150);
  Edit("e2", 180, 0, 100);
  Edit("e3", 0, 20, 120);
  Edit("e4", 180, 20, 150);
  // Cell 150: three columns, two rows of 23 pixels.
  EXPECT_EQ(TOOL_LayoutFilterPanel(Panel, 4, true), 52);
  EXPECT_EQ(Panel->Height(), 52);
  EXPECT_EQ(Geometry(), "e1 4,2,150 e2 154,2,150 e3 304,2,150 e4 4,25,150");
  // One row: the controls are centred in it, each as wide as it is.
  Panel->SetBounds(0, 0, 900, 40);
  EXPECT_EQ(TOOL_LayoutFilterPanel(Panel, 0, false), 30);
  EXPECT_EQ(Geometry(), "e1 0,4,150 e2 150,4,150 e3 300,4,150 e4 450,4,150");
}

}  // namespace

namespace {

TEST_F(FilterPanelTest, TextsInLabels) {
  auto* label = Make<TLigLabel>(Form);
  label->SetParent(Panel);
  const struct {
    QString Text;
    bool Dashes;
    QString Caption;
  } cases[] = {{"", true, "- - -"},         {"NULL", true, "- - -"},          {" ", false, "kept"},
               {"a{@}b\r\nc ", false, "a  b  c"}, {"x NULL y", false, "x  y"}};
  for (const auto& c : cases) {
    label->SetCaption("kept");
    TOOL_ShowTextInControl(label, c.Text, c.Dashes);
    EXPECT_EQ(label->Caption(), c.Caption) << c.Text.toStdString();
  }
}

// What a printout says of the filters: the visible combos and list
// filters of each panel in turn, hidden ones and other controls left out.
TEST_F(FilterPanelTest, DescribeFiltersOfPanelsInOrder) {
  auto* combo = Make<TLigComboBox>(Form);
  combo->SetParent(Panel);
  combo->SetCaption("Zapłacone :");
  combo->AddItem("Wszystkie", QString());
  combo->AddItem("Niezapłac.", "'N'");
  Edit("eName", 300, 5);
  auto* types = Make<TLigFilter>(Form);
  types->SetParent(Panel);
  types->SetCaption("Typy opłat:");
  types->SetCaptionAll("Wszystkie opłaty");
  types->InitItems("1|2|3", "Czesne|Legitymacja|Akademik", "CZ|LEG|AK", QString());
  auto* second = Make<TLigPanel>(Form);
  second->SetParent(Form);
  auto* hidden = Make<TLigComboBox>(Form);
  hidden->SetParent(second);
  hidden->SetCaption("Ukryty:");
  hidden->AddItem("x", "1");
  hidden->SetItemIndex(0);
  hidden->SetVisible(false);
  auto* degree = Make<TLigComboBox>(Form);
  degree->SetParent(second);
  degree->SetCaption("St. niepełn.:");
  degree->AddItem("lekki", "1");

  struct {
    int Combo;
    QStringList Chosen;
    int Degree;
    QString Text;
  } cases[] = {
      {0, {}, 0, "Zapłacone : Wszystkie, Typy opłat: Wszystkie opłaty, St. niepełn. : lekki"},
      {1, {"1", "3"}, 0, "Zapłacone : Niezapłac., Typy opłat: Czesne,Akademik, St. niepełn. : lekki"},
      {1, {"1", "2", "3"}, -1, "Zapłacone : Niezapłac., Typy opłat: Czesne,Legitymacja,Akademik, St. niepełn. : Błąd klucza -1"},
  };
  for (const auto& c : cases) {
    combo->SetItemIndex(c.Combo);
    degree->SetItemIndex(c.Degree);
    for (const char* id : {"1", "2", "3"}) types->DeselectKey(id);
    for (const QString& id : c.Chosen) types->SelectKey(id);
    EXPECT_EQ(TOOL_DescribeFilters({Panel, nullptr, second}).toStdString(), c.Text.toStdString());
  }
  // Captions as the controls show them (a combo spaces its colon); the panels' order is the text's.
  combo->SetItemIndex(0);
  degree->SetItemIndex(0);
  EXPECT_EQ(TOOL_DescribeFilters({second, Panel}).section(", ", 0, 0), "St. niepełn. : lekki");
}

}  // namespace
