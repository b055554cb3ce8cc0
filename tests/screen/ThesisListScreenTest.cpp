// The old thesis list at a real display: "Ewidencja" > "Stara lista
// dyplomowań (tylko do odczytu)" opens it maximized with the demo's
// procedures and their blanks written; a supervisor typed into the filter
// and applied with its button narrows the list to that teacher's
// procedures; Ctrl+1 opens the search panel and Esc closes it; "Zamknij"
// closes the window.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/Forms.h"
#include "students/numbering/taEwdThesisList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ThesisListScreenTest : public ScreenTest {};

TEST_F(ThesisListScreenTest, TheListIsNarrowedToASupervisor) {
  const std::string all = Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (1, 25, 26, 23, 24)");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Stara lista dyplomowań (tylko do odczytu)")});
  auto* list = dynamic_cast<TfrmThesisList*>(WaitForForm(QStringLiteral("TfrmThesisList")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return std::to_string(Gui([&] { return list->gThesis->CachedRowsCurrent(); })) == all; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (1, 25, 26, 23, 24) AND TRANSF_FAC IS NULL"), "0");
  SaveScreen(QStringLiteral("thesis-list"));

  Click(Gui([&] { return static_cast<TControl*>(list->opfPromoter); }));
  Type(QStringLiteral("T001"));
  Click(Gui([&] { return static_cast<TControl*>(list->btnApplyFilter); }));
  const std::string kowalski =
      Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (1, 25, 26, 23, 24) AND TRANSF_SSYS = 'dr Kowalski Jan (T001)'");
  EXPECT_TRUE(WaitFor([&] { return std::to_string(Gui([&] { return list->gThesis->CachedRowsCurrent(); })) == kowalski; }));
  SaveScreen(QStringLiteral("thesis-list-promoter"));

  Key(QStringLiteral("ctrl+1"));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return list->pSearch->Visible(); }); }));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return list->pSearch->Visible(); }); }));

  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmThesisList")));
}

}  // namespace
