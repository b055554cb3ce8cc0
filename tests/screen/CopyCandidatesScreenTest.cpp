// Copying a candidate into another recruitment at a real display:
// "Rekrutacja" > "Lista rekrutacyjna" opens the recruitment list; Ctrl+1
// finds candidate 103 (Adamczyk, the winter recruitment) and Space selects
// the row; "Funkcje modułu rekrutacji" > "Kopiowanie kandydatów" opens the
// copy dialog counting one candidate; the recruitment's drop-down inside it
// takes "Nabór letni" with the mouse; "Wykonaj" and "Tak": the copy is read
// back from the database in the summer recruitment, without an album, with
// a candidate number of its own and no reservation left behind.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/Forms.h"
#include "recruitment/operations/taEnrCopyCandidates.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Walks one candidate through the copy dialog with keyboard and mouse, then checks the outcome by
// SQL instead of on the screen. Each step waits for the state the next one depends on: rows
// loaded, search field focused, row found, row selected, list dropped down. The source row's ID
// and the chosen semester are kept along the way, the first to recognise the row in the grid, the
// second to compare with the stored copy. The copy stays in the database afterwards.
class CopyCandidatesScreenTest : public ScreenTest {};

TEST_F(CopyCandidatesScreenTest, ACandidateIsCopiedIntoTheSummerRecruitment) {
  const std::string pesel = "00010110000";
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ENR_CAND_NO = '103' AND REC_KIND = 3");
  ASSERT_FALSE(id.empty()) << "the demo's candidate 103 is missing";
  // With no such row beforehand, the one found at the end must come from this run. A second run on
  // the same database stops here, because the test does not delete its copy.
  ASSERT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE PESEL = '" + pesel + "' AND ENR_RECR = 1"), "0");
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  // The search needs rows to look through, so the keys wait until the grid has loaded some.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));

  // The click puts the focus on the grid, which is to receive the shortcut.
  Click(Gui([&] { return static_cast<TControl*>(g); }));
  Key(QStringLiteral("ctrl+1"));
  // A visible panel alone is not enough: until eNumber has the focus, the typed digits would go to
  // another control.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }));
  Type(QStringLiteral("103"));
  Key(QStringLiteral("Return"));
  // Compared by the database ID read at the start, so reaching some other row fails. This has to
  // hold before Space is pressed, as Space selects the current row.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString() == id; }))
      << "the search did not reach candidate 103";
  Key(QStringLiteral("space"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->IsAnyRowSelected(); }); })) << "Space selected no row";

  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Kopiowanie kandydatów")});
  auto* d = dynamic_cast<TfrmEnrCopyCandidates*>(WaitForForm(QStringLiteral("TfrmEnrCopyCandidates")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Gui([&] { return d->eSelected->Text(); }), "1");
  ASSERT_FALSE(Gui([&] { return d->ocbSemester->SelectedKey(); }).isEmpty()) << "no current semester preselected";

  // The recruitment's drop-down inside the modal dialog: the summer one clicked.
  TLigComboBox* cb = Gui([&] { return d->ocbRecruitment; });
  // The entry is found by its caption, so its place in the list may change. A missing one gives
  // -1, which the assertion stops before it is used as an index.
  const int summer = Gui([&] {
    for (int i = 0; i < cb->Items().Count(); ++i)
      if (cb->Items()[i].trimmed() == QStringLiteral("Nabór letni")) return i;
    return -1;
  });
  ASSERT_GE(summer, 0);
  // A point 8 pixels in from the right edge at half height, where the drop-down button is; a box
  // of 200 x 22 gives (192, 11).
  const TPoint drop = Gui([&] { return TPoint{cb->Width() - 8, cb->Height() / 2}; });
  Settle(300);
  Click(cb, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cb->DroppedDown(); }); }, 3000));
  Settle(200);
  SaveScreen(QStringLiteral("copy-candidates-recruitment"));
  // Read only once the list is down. The rectangle is relative to the list box, and ScreenPoint
  // converts it: an item with Left 0, Top 40 and Bottom 60 is clicked at (10, 50) inside the list.
  const TRect r = Gui([&] { return cb->ListBox()->ItemRect(summer); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return cb->DroppedDown(); }); }, 3000));
  // The same value that the queries on ENR_RECR use, so a wrong pick shows up here and not as a
  // missing copy.
  EXPECT_EQ(Gui([&] { return cb->SelectedKey().trimmed(); }), "1");
  // Read now because the dialog is gone by the time the copy is compared with it.
  const std::string sem = Gui([&] { return d->ocbSemester->SelectedKey().trimmed().toStdString(); });

  Click(Gui([&] { return static_cast<TControl*>(d->btnExecute); }));
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 10000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("copy-candidates-question"));
  TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
  // If no control with that caption is found, Return answers the question instead.
  if (yes) Click(yes);
  else Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCopyCandidates")));

  const std::string where = " FROM E_STUDENTS WHERE PESEL = '" + pesel + "' AND ENR_RECR = 1";
  // Asserted, because the single-value queries below are only meaningful when exactly one row
  // matches.
  ASSERT_EQ(Value("SELECT COUNT(*)" + where), "1");
  EXPECT_EQ(Value("SELECT ALBUM" + where), "0");
  EXPECT_EQ(Value("SELECT ENR_SEM" + where), sem);
  EXPECT_EQ(Value("SELECT NAME" + where), "Adamczyk");
  const std::string number = Value("SELECT ENR_CAND_NO" + where);
  EXPECT_FALSE(number == "0" || number == "-1" || number == "103") << number;
  // The count includes the copy itself, so 1 means that no other candidate of the same unit with
  // REC_KIND below 100 has its number.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SSYS = 1 AND STYP = 1 AND "
                  "BRANCH = 1 AND REC_KIND < 100 AND ENR_CAND_NO = '" + number + "'"),
            "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM G_LOCKNO WHERE ENR_CAND_NO = '" + number + "'"), "0");
  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

}  // namespace
