// The operations of the units list at a real display: "Dydaktyka" > "Lista
// Zajęć" lists the classes of a semester; "Operacje ewidencyjne" >
// "Kopiowanie zajęć do innego semestru" on the current class opens the
// semester question, whose drop-down gives the target semester; "OK" copies
// the class with its teacher and meeting, read back from the database, and
// the closing count is answered. "Grupowa zmiana danych" on a class opens
// the group change: the calendar of the basic term picks a day, the other
// two rows are ticked "Bez zmian", "OK" writes the day with its last minute
// and leaves the other dates as they were.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/units/taDidSemMonit.h"
#include "didactics/units/taDidUnitsGrpChange.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Each test plants its own class in semester 20251, starts an operation on it from the list's
// operations menu, answers the modal dialog with the mouse and compares the database with the
// planted values. The grid finds the class by the ID the database gave it, while the checks and
// the removal go by its code. Controls that drop down are clicked at computed points, so every
// such step waits for the popup to show or vanish before the next click. The two tests share no
// data, only the removal after each.
class UnitOpsScreenTest : public ScreenTest {
protected:
  // The deletes name no semester, so they remove both the planted class and its copy in 20242.
  // They also run when a test stops halfway, and match nothing for the codes that test did not
  // plant.
  void TearDown() override {
    for (const char* table : {"D_UTSTCH", "D_UTSDAY"}) Value(std::string("DELETE FROM ") + table + " WHERE UTS_CD = 'SCR  3'");
    Value("DELETE FROM D_UNITS WHERE CODE IN ('SCR  3', 'SCR  4')");
  }
  // The units list of the semester, opened from the main menu, at the class.
  TFrameUnitsList* OpenAt(const QString& AId, int ASemester) {
    Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
    auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
    // A fatal assertion cannot be used in a function that returns a value, so failure is reported
    // as nullptr, here and when the class does not appear in the grid; the caller has to assert on
    // it.
    if (!list) return nullptr;
    TFrameUnitsList* frame = list->FrameUnitsList;
    TLigGrid* g = frame->gUnits;
    Gui([&] {
      frame->ChangeActualSemeser(ASemester);
      frame->ApplyFilter();
    });
    if (!WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(AId); }) >= 0; })) return nullptr;
    Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(AId)); });
    return frame;
  }
};

TEST_F(UnitOpsScreenTest, AClassIsCopiedIntoTheChosenSemester) {
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, NMIN, NMAX) VALUES ('SCR  3', 20251, 'INF01', 1, 1, 1, 0, 2, 18)");
  Value("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES ('SCR  3', 20251, 1, 1, 3, '10:00', '11:30', 'A1', '102')");
  // The flag columns are boolean on PostgreSQL and hold 'T' on the other database, hence the two
  // endings of the statement.
  Value(std::string("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('SCR  3', 20251, 'T001', 30, 1, ") +
        (Postgres() ? "true, true)" : "'T', 'T')"));
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  3'"));
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });

  Click(Gui([&] { return static_cast<TControl*>(frame->btnOperations); }));
  PopupMenu({QStringLiteral("Kopiowanie zajęć do innego semestru")});
  auto* d = dynamic_cast<TfrmDidSemMonit*>(WaitForForm(QStringLiteral("TfrmDidSemMonit")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Gui([&] { return d->lCaption->Caption(); }), "Wybierz semestr, do którego przepisać plan");

  // The semester's drop-down inside the modal dialog: 2024/2025 letni.
  TLigComboBox* cb = Gui([&] { return d->cbSemester; });
  // Looks the target up by key, since its place in the list depends on which semesters are there.
  // The position found is used below to click the item; -1 means the semester is not offered.
  const int index = Gui([&] {
    for (int i = 0; i < cb->KeyItems().Count(); ++i)
      if (cb->KeyItems()[i] == QLatin1String("20242")) return i;
    return -1;
  });
  ASSERT_GE(index, 0);
  // The point lies 8 pixels inside the right edge at half height, on the drop-down button: a combo
  // 200 wide and 24 high gives (192, 12).
  const TPoint drop = Gui([&] { return TPoint{cb->Width() - 8, cb->Height() / 2}; });
  Settle(300);
  Click(cb, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cb->DroppedDown(); }); }, 3000));
  Settle(200);
  SaveScreen(QStringLiteral("unit-copy-semester"));
  // The item's rectangle is relative to the list box, so the point is turned into screen
  // coordinates before the click. It lies 10 pixels in from the left and halfway down the item:
  // Top 36 and Bottom 54 give 45.
  const TRect r = Gui([&] { return cb->ListBox()->ItemRect(index); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return cb->DroppedDown(); }); }, 3000));
  ASSERT_EQ(Gui([&] { return cb->SelectedKey().trimmed(); }), "20242");
  Click(Gui([&] { return static_cast<TControl*>(d->bbOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidSemMonit")));
  // The tables are read only after the closing message is answered, as it comes at the end of the
  // copying.
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));

  // The source class still exists under the same code, so SEM = 20242 is what makes these queries
  // see the copy. The expected values are those planted above.
  EXPECT_EQ(Value("SELECT NMAX FROM D_UNITS WHERE SEM = 20242 AND CODE = 'SCR  3'"), "18");
  EXPECT_EQ(Value("SELECT TRIM(TCH_CD) FROM D_UTSTCH WHERE SEM = 20242 AND UTS_CD = 'SCR  3'"), "T001");
  EXPECT_EQ(Value("SELECT TMFROM FROM D_UTSDAY WHERE SEM = 20242 AND UTS_CD = 'SCR  3'"), "10:00");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

TEST_F(UnitOpsScreenTest, TheGroupChangeWritesThePickedDay) {
  // The three dates differ, so the checks at the end can tell the one that was changed from the
  // two that must stay.
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, MARKS_FROM, MARKS_TO, MARKS_END) VALUES "
        "('SCR  4', 20251, 'INF01', 1, 1, 1, 0, TIMESTAMP '2025-01-10 08:00:00', TIMESTAMP '2025-01-20 12:00:00', "
        "TIMESTAMP '2025-01-30 12:00:00')");
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  4'"));
  TFrameUnitsList* frame = OpenAt(id, 20251);
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnOperations); }));
  PopupMenu({QStringLiteral("Grupowa zmiana danych")});
  auto* d = dynamic_cast<TfrmUnitsGrpChange*>(WaitForForm(QStringLiteral("TfrmUnitsGrpChange")));
  ASSERT_NE(d, nullptr);

  // The basic term's calendar inside the modal dialog: a day of its fourth row.
  TLigDatePicker* date = Gui([&] { return d->Rows[1].Date; });
  const TPoint drop = Gui([&] { return TPoint{date->Width() - 8, date->Height() / 2}; });
  Settle(300);
  Click(date, drop.X, drop.Y);
  TDropDown* cal = nullptr;
  // The calendar pointer may be null until the drop-down opens, so it is stored and tested before
  // Showing() is called on it.
  ASSERT_TRUE(WaitFor([&] { return (cal = date->Calendar()) != nullptr && cal->Showing(); }));
  WaitFor([&] { return FocusedForm() == cal; });
  Settle(200);
  // The expected date is read from the calendar's own model before the click, so the test does not
  // depend on the month being shown.
  const QString want = Gui([&] { return cal->Model().Cell(3, 4).Date.toString(QStringLiteral("yyyy-MM-dd")); });
  // Half a row is added to reach the middle of the fourth row below the day names: with both
  // heights 20, y is 20 + 60 + 10 = 90. Across, 3 * 32 + 16 = 112 is the middle of the fourth
  // 32-pixel column.
  const int y = Gui([&] { return cal->NameRowHeight() + 3 * cal->RowHeight() + cal->RowHeight() / 2; });
  const TPoint cell = ScreenPoint(Gui([&]() -> TControl* { return cal->Calendar(); }), 3 * 32 + 16, y);
  ClickAt(cell.X, cell.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return date->Text(); }) == want; }));
  SaveScreen(QStringLiteral("units-grp-change-calendar"));
  // The calendar has to be gone before the dialog's other controls are clicked, so the wait lasts
  // until Calendar() is null again.
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return date->Calendar() == nullptr; }); }));
  EXPECT_EQ(Gui([&] { return d->Rows[1].Hour->Text(); }), "23:59");

  // Rows 0 and 2 are the ones around the changed row 1. A ticked box also disables the row's date,
  // which shows that the tick took effect.
  for (int row : {0, 2}) {
    TLigCheckBox* keep = Gui([&] { return d->Rows[size_t(row)].NoChange; });
    Click(keep);
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return keep->Checked(); }); })) << row;
    EXPECT_FALSE(Gui([&] { return d->Rows[size_t(row)].Date->Enabled(); })) << row;
  }
  SaveScreen(QStringLiteral("units-grp-change"));
  Click(Gui([&] { return static_cast<TControl*>(d->bbOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmUnitsGrpChange")));

  // Only one class has this code, so the count is "1" when it meets the condition and "0" when it
  // does not.
  const auto count = [&](const QString& ACondition) {
    return Value(("SELECT COUNT(*) FROM D_UNITS WHERE CODE = 'SCR  4' AND " + ACondition).toStdString());
  };
  // The hour field showed 23:59, but the stored time runs to the last second: a picked 2025-01-22
  // must be stored as 2025-01-22 23:59:59.
  EXPECT_EQ(count("MARKS_TO = TIMESTAMP '" + want + " 23:59:59'"), "1");
  EXPECT_EQ(count("MARKS_FROM = TIMESTAMP '2025-01-10 08:00:00' AND MARKS_END = TIMESTAMP '2025-01-30 12:00:00'"), "1");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

}  // namespace
