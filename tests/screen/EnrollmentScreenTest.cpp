// The recruitment window at a real display: "Rekrutacja" > "Lista
// rekrutacyjna" (F3) opens "Rekrutacja"
// maximized with the demo candidates; "Archiwa:" moved to "Archiwalni" with
// the keyboard darkens the grid until "Filtruj" applies it, which leaves
// the archival candidates; the navigator's delete asks, and "Tak" deletes
// the candidate with its points, read back from the database; "Zamknij"
// closes the window.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "recruitment/window/taEnrollment.h"
#include "didactics/students/taDidStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class EnrollmentScreenTest : public ScreenTest {};

TEST_F(EnrollmentScreenTest, F3FiltersTheArchivalCandidatesAndDeletesOne) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  EXPECT_EQ(Gui([&] { return w->WindowState(); }), wsMaximized);
  EXPECT_EQ(Gui([&] { return w->Caption(); }), "Rekrutacja");
  const std::string all = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103)");
  EXPECT_EQ(std::to_string(Gui([&] { return g->CachedRowsCurrent(); })), all);
  SaveScreen(QStringLiteral("enrollment"));

  // "Archiwalni": the grid darkens and "Filtruj" is enabled until applied.
  Click(Gui([&] { return static_cast<TControl*>(w->cbArchival); }));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Down"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->cbArchival->ItemIndex(); }) == 2; }));
  EXPECT_TRUE(Gui([&] { return w->FilterModified() && w->acApplyFilter->Enabled(); }));
  SaveScreen(QStringLiteral("enrollment-filter-changed"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnApplyFilter); }));
  const std::string archival = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND = 103");
  ASSERT_TRUE(WaitFor([&] { return std::to_string(Gui([&] { return g->CachedRowsCurrent(); })) == archival; }));
  EXPECT_FALSE(Gui([&] { return w->FilterModified(); }));

  // The delete of the current archival candidate: asked, "Tak", gone with
  // its points.
  const QString id = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  ASSERT_FALSE(id.isEmpty());
  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbDelete)); }));
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("enrollment-delete"));
  TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
  if (yes) Click(yes);
  else Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id.toStdString()) == "0"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = " + id.toStdString()), "0");

  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

// The main menu's function keys at a real display: F3 in the bare main
// window opens the recruitment list, and F2 pressed inside that child
// window still opens the student list.
TEST_F(EnrollmentScreenTest, TheMainMenusFunctionKeysWorkInTheMainWindowAndInsideAChild) {
  Key(QStringLiteral("F3"));
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr) << "F3 opened no recruitment list";
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->gCandidates->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(w->gCandidates); }));
  Key(QStringLiteral("F2"));
  EXPECT_NE(dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList"))), nullptr)
      << "F2 inside the recruitment list opened no student list";
}

}  // namespace
