// The class-term list at a real display, on both databases: "Ewidencja" >
// "Pensum: lista terminów zajęć" with October 2025 and the faculty as the
// units' owner lists the demo terms; a double click on T002's term of 20 October
// opens the modification card, whose "Absencja" ticked with the mouse
// proposes the term's 2 hours; the reason taken from the combo's drop-down
// and "Zapisz" store the absence, read back from the database.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Forms.h"
#include "teachers/duty/Duty.GUI.DutyDay.Frame.h"
#include "teachers/duty/Duty.GUI.DutyDay.List.h"
#include "teachers/duty/Duty.GUI.DutyDiff.AE.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class DutyDayScreenTest : public ScreenTest {};

// One condition serves the cleaning and the final SELECT, so both address the same teacher and
// start time.
const char* const kTerm = "CODE = 'T002' AND DIFF_FROM = '2025-10-20 08:15:00'";

TEST_F(DutyDayScreenTest, AnAbsenceIsRecordedOnATerm) {
  // A record left by an interrupted run would spoil the check for exactly one stored row, so the
  // term is cleared beforehand as well as by the guard afterwards.
  Rows(std::string("DELETE FROM D_DUTY_DIFF WHERE ") + kTerm);
  auto clean = qScopeGuard([this] { Rows(std::string("DELETE FROM D_DUTY_DIFF WHERE ") + kTerm); });
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Pensum: lista terminów zajęć")});
  auto* form = dynamic_cast<TfrmDutyDayList*>(WaitForForm(QStringLiteral("TfrmDutyDayList")));
  ASSERT_NE(form, nullptr);
  auto close = qScopeGuard([form] {
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmDutyDayList"));
  });
  TframeDutyDay* frame = Gui([&] { return form->frameDutyDay; });
  TLigGrid* grid = Gui([&] { return frame->gDutyDays; });
  // The filter is set in code, not with the mouse, so it is also marked as modified here before
  // the apply button is clicked.
  Gui([&] {
    frame->rfDate->SetDateFrom(EncodeDate(2025, 10, 1));
    frame->rfDate->SetDateTo(EncodeDate(2025, 10, 31));
    frame->rfDate->SetFullRange(false);
    frame->lfFaculty->ChooseOne(QStringLiteral("1"));
    frame->SetFilterModified(true);
  });
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  // Searches the cached data rows, counted from 1, for the date, teacher and course together; -1
  // means the term is not listed yet. It is called afresh each time because a new read of the list
  // may move the row.
  const auto rowOfTerm = [&] {
    for (int r = 1; r <= grid->CachedRowsCurrent(); ++r)
      if (grid->GetCell(QStringLiteral("UDATE"), r) == QStringLiteral("2025-10-20") &&
          grid->GetCell(QStringLiteral("TCH_CD"), r).trimmed() == QStringLiteral("T002") &&
          grid->GetCell(QStringLiteral("UTS_CD"), r).trimmed() == QStringLiteral("INF101"))
        return r;
    return -1;
  };
  ASSERT_TRUE(WaitFor([&] { return rowOfTerm() > 0; })) << Gui([&] { return frame->ErrorText(); }).toStdString();
  SaveScreen(QStringLiteral("duty-days"));

  // CellRect needs a grid row, so the data row is converted first. The double click goes 10 pixels
  // inside the cell's left edge and halfway down: a top of 40 and a bottom of 60 give 50.
  const TRect cell = Gui([&] { return grid->CellRect(2, grid->GridRowOfDataRow(rowOfTerm())); });
  DoubleClickAt(ScreenPoint(grid, cell.Left + 10, (cell.Top + cell.Bottom) / 2).X,
                ScreenPoint(grid, cell.Left + 10, (cell.Top + cell.Bottom) / 2).Y);
  auto* card = dynamic_cast<TfrmDutyDiffAE*>(WaitForForm(QStringLiteral("TfrmDutyDiffAE")));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Gui([&] { return card->lUnit->Caption(); }), QStringLiteral("INF-101"));
  // The offset puts the click near the left edge of the control, 8 pixels in and 10 down.
  Click(Gui([&] { return static_cast<TControl*>(card->chbAbsence); }), 8, 10);
  ASSERT_TRUE(WaitFor([&] { return card->eAbsenceHours->Text() == QStringLiteral("2,00"); }, 3000));

  // The reason from the combo's drop-down inside the modal card.
  TLigComboBox* reason = Gui([&] { return card->cbReason; });
  Settle(200);
  // The drop-down button is hit 8 pixels from the right edge at half height: a combo of 200 by 22
  // gives the point 192, 11.
  const TPoint drop = Gui([&] { return TPoint{reason->Width() - 8, reason->Height() / 2}; });
  Click(reason, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return reason->DroppedDown(); }, 3000));
  SaveScreen(QStringLiteral("duty-diff-card-reasons"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  // Both conditions matter: a closed list with an empty key would mean that no reason was taken.
  ASSERT_TRUE(WaitFor([&] { return !reason->DroppedDown() && !reason->SelectedKey().isEmpty(); }, 3000));
  // The test does not fix which reason the keyboard picks, so its key is read now, while the card
  // is still open, and compared with the database and the list later.
  const std::string key = Gui([&] { return reason->SelectedKey(); }).toStdString();
  Click(Gui([&] { return static_cast<TControl*>(card->btnSave); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDutyDiffAE")));

  const auto stored = Rows(std::string("SELECT DIFF_REASON, HR, SEM, UTS_CD FROM D_DUTY_DIFF WHERE ") + kTerm);
  // Stops the test before stored[0] is read from an empty result.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], key);
  // Compared as a number, so 2 and 2.00 both pass whatever text the database returns.
  EXPECT_EQ(std::stod(stored[0][1]), 2.0);
  EXPECT_EQ(stored[0][2], "20251");
  EXPECT_TRUE(WaitFor([&] {
    const int r = rowOfTerm();
    return r > 0 && grid->GetCell(QStringLiteral("DIFF_REASON"), r).toStdString() == key;
  })) << "the list read again";
  SaveScreen(QStringLiteral("duty-days-saved"));
}

}  // namespace
