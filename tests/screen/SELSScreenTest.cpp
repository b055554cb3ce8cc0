// The electronic ID cards at a real display: "Ewidencja" > "Lista ELS"
// opens the list maximized with the demo's five cards; a double click on a card
// opens its dialog, whose "Wyświetl szczegóły" button widens it to show the
// chip data; "Z&amknij" and the list's "Zamknij" close them.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "platform/ui/Forms.h"
#include "students/exchange/taSELS.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class SELSScreenTest : public ScreenTest {};

TEST_F(SELSScreenTest, TheCardListOpensFromTheMenuAndACardShowsItsChip) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista ELS")});
  auto* list = dynamic_cast<TfrmSELS*>(WaitForForm(QStringLiteral("TfrmSELS")));
  ASSERT_NE(list, nullptr);
  TLigGrid* grid = list->FrameSELS->gSELS;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return grid->CachedRowsCurrent(); }) == 5; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  EXPECT_EQ(Gui([&] { return grid->GetCell(QStringLiteral("STUDENT_NUMBER"), 2); }), "100001");
  SaveScreen(QStringLiteral("sels-list"));

  const TPoint row = Gui([&] { return ScreenPoint(grid, 60, grid->DefaultRowHeight() + grid->DefaultRowHeight() / 2); });
  DoubleClickAt(row.X, row.Y);
  auto* card = dynamic_cast<TfrmELSAE*>(WaitForForm(QStringLiteral("TfrmELSAE")));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Gui([&] { return card->Width(); }), 445);
  Click(Gui([&] { return static_cast<TControl*>(card->btnShowDetails); }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return card->Width(); }) == 893; }));
  EXPECT_TRUE(Gui([&] { return card->sgChip->Visible(); }));
  SaveScreen(QStringLiteral("sels-card"));
  Click(Gui([&] { return static_cast<TControl*>(card->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmELSAE")));

  Click(Gui([&] { return FindByCaption(list, QStringLiteral("Zamknij")); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmSELS")));
}

}  // namespace
