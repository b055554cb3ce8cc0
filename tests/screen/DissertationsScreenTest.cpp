// The dissertations list at a real display: "Ewidencja" > "Lista
// dyplomowań" lists the demo's operations; Adamska's row chosen and the
// navigator's edit button opening "Szczegóły dyplomowania"; "Nr kolejny :"
// typed and saved with Ctrl+S, read back from the database; Esc closing
// the window and the list showing the new number.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "teachers/dissertations/taDissertations.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class DissertationsScreenTest : public ScreenTest {};

TEST_F(DissertationsScreenTest, TheListOpensTheDetailsThatSaveAnEdit) {
  const std::string id = Value("SELECT D.ID FROM E_DISSERTATION D JOIN E_STUDENTS S ON S.ID = D.STUD_ID WHERE "
                               "S.ALBUM = 108001");
  // Declared before the window's guard, so it runs after it: the row gets its 11 back once the
  // window is gone, even when an ASSERT leaves the test early.
  auto restore = qScopeGuard([&] {
    Rows("UPDATE E_DISSERTATION SET ORDINAL_NO = '11', ORDINAL_NO_INT = 11 WHERE ID = " + id);
  });
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista dyplomowań")});
  auto* form = dynamic_cast<TfrmDissertations*>(WaitForForm(QStringLiteral("TfrmDissertations")));
  ASSERT_NE(form, nullptr);
  // The pointer is only compared with the shown forms before use, so a window that has already
  // closed is not released again.
  auto close = qScopeGuard([form] {
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmDissertations"));
  });
  TLigGrid* grid = Gui([&] { return form->gDissertation; });
  const QString key = QString::fromStdString(id);
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(key) >= 0; }));
  SaveScreen(QStringLiteral("dissertations"));
  Gui([&] { grid->SelectCell(1, grid->FindRowWithKeyValues(key)); });
  Click(Gui([&] { return static_cast<TControl*>(form->LigNav->Button(onbEdit)); }));
  auto* details = dynamic_cast<TfrmDissertationAE*>(WaitForForm(QStringLiteral("TfrmDissertationAE")));
  ASSERT_NE(details, nullptr);
  // Waiting for the stored 11 proves the record has reached the edit before anything is typed over
  // it.
  ASSERT_TRUE(WaitFor([&] { return details->eOrdinalNo->Text() == QStringLiteral("11"); }, 5000));
  SaveScreen(QStringLiteral("dissertation-details"));
  Click(Gui([&] { return static_cast<TControl*>(details->eOrdinalNo); }));
  // Selecting the whole text makes the typed 77 replace the 11 instead of joining it.
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("77"));
  // The card has to count as modified first; otherwise the wait for the flag to clear after Ctrl+S
  // could succeed before any save.
  ASSERT_TRUE(WaitFor([&] { return details->Modified(); }, 3000));
  Key(QStringLiteral("ctrl+s"));
  // The result is kept so that a failed save is photographed before the ASSERT ends the test.
  const bool saved = WaitFor([&] { return !details->Modified(); }, 5000);
  if (!saved) SaveScreen(QStringLiteral("dissertation-details-not-saved"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Value("SELECT ORDINAL_NO FROM E_DISSERTATION WHERE ID = " + id), "77");
  // Only the text number was typed, so this checks that the save also brings its integer column to
  // 77.
  EXPECT_EQ(Value("SELECT ORDINAL_NO_INT FROM E_DISSERTATION WHERE ID = " + id), "77");
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDissertationAE")));
  // The row is looked up again on each try, since its position may change when the list is read
  // again, and a negative result never reaches GetCell.
  EXPECT_TRUE(WaitFor([&] {
    const int row = grid->FindRowWithKeyValues(key);
    return row >= 0 && grid->GetCell(QStringLiteral("ORDINAL_NO"), row).trimmed() == QStringLiteral("77");
  }));
}

}  // namespace
