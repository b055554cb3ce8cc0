// The drop-downs of a window shown modally: the calendar, the keyed combo
// box's list and the check list of a list filter take the mouse and the keys
// while the modal loop runs (Qt's modality blocks every window that is not
// the modal one or its transient child), and the dialog's own buttons answer
// after the drop-down has closed. Clicks and keys go through the windows'
// real event dispatch.
#include <gtest/gtest.h>

#include <QDate>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

// Drives the drop-downs of a date picker, a combo box and a list filter from inside a running
// modal loop. A table row pairs two functions: Inside runs while ShowModal has not yet returned,
// opening a drop-down and feeding it input; Check runs after it has returned and reads what the
// controls kept. RunModal joins the two by clicking Cancel once Inside is done, so the dialog has
// to get the mouse back from the drop-down. The rows share one dialog, so the loop resets the
// combo box and the filter before a row starts.
QWindow* WindowOf(TCustomForm* AForm) { return AForm->TopWidget()->windowHandle(); }

// Holds one dialog with a control of each tested kind. The Open helpers belong inside the function
// handed to RunModal: they compare the drop-down's window with the dialog's, which has to be on
// screen by then.
class PopupsInModalTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    UiTest::ShowAndWait(Form);  // the window the dialog is opened from
    Dialog = Make<TLigForm>(Form);
    Dialog->SetName(QStringLiteral("frmDialog"));
    Dialog->BorderStyle = bsDialog;
    Dialog->SetBounds(100, 100, 420, 240);
    Date = AddControl<TLigDatePicker>(Dialog, Dialog, QStringLiteral("dpDate"), 10, 10);
    Date->SetWidth(150);
    Combo = AddControl<TLigComboBox>(Dialog, Dialog, QStringLiteral("cbDecision"), 10, 50);
    for (const char* s : {"---", "Udostępniono", "Odmówiono"}) Combo->AddItem(QString::fromUtf8(s), QString());
    Combo->SetItemIndex(0);
    Filter = AddControl<TLigFilter>(Dialog, Dialog, QStringLiteral("lfFunctions"), 10, 90);
    Filter->SetWidth(340);
    // Parallel lists split at "|". The third holds the short forms that Text() joins, so ticking
    // the first and last items reads "DZ + OR".
    Filter->InitItems("1|2|3", "Dziekan|Prodziekan|Opiekun roku", "DZ|PD|OR", "");
    Cancel = AddControl<TLigBitBtn>(Dialog, Dialog, QStringLiteral("btnCancel"), 300, 190);
    Cancel->SetCaption(QStringLiteral("Anuluj"));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
  }

  // Shows the dialog modally, runs AInside in its loop, then presses "Anuluj"
  // with the mouse; the result is what ShowModal returned.
  int RunModal(const std::function<void()>& AInside) {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      // Input goes to the dialog under test alone; another modal form handed to the responder is
      // left as it is.
      if (&F != Dialog) return;
      // A failed ASSERT in AInside returns from that function only, so Cancel is still clicked and
      // the modal loop can still end.
      AInside();
      // Pending events run first, so that a drop-down told to close has done so before Cancel gets
      // the mouse.
      UiTest::ProcessEvents();
      Clock.Advance(1000);
      UiTest::MouseClick(Cancel, TPoint{10, 10});
      UiTest::ProcessEvents();
    });
    return Dialog->ShowModal();
  }

  // The drop-down is a tool window under the dialog.
  void ExpectUnderTheDialog(TCustomForm* APopup) {
    // ASSERT leaves this helper only. The Open helpers still return their pointer, which is why
    // the callers test it for null again.
    ASSERT_NE(APopup, nullptr);
    // A widget has no QWindow until its native window is created, and the next check goes through
    // this pointer.
    ASSERT_NE(WindowOf(APopup), nullptr);
    EXPECT_EQ(WindowOf(APopup)->transientParent(), WindowOf(Dialog));
    EXPECT_EQ(APopup->TopWidget()->windowType(), Qt::Tool);
    EXPECT_TRUE(APopup->TopWidget()->windowFlags() & Qt::FramelessWindowHint);
  }

  // Clicks 8 pixels in from the right edge at half height, a second of test clock after the
  // previous input. The pointer is read after the events have run; null means that the click
  // opened nothing.
  TDropDown* OpenCalendar() {
    Clock.Advance(1000);
    UiTest::MouseClick(Date, TPoint{Date->CtRight() - 8, Date->Height() / 2});
    UiTest::ProcessEvents();
    ExpectUnderTheDialog(Date->Calendar());
    return Date->Calendar();
  }
  TForm* OpenCombo() {
    Clock.Advance(1000);
    UiTest::MouseClick(Combo, TPoint{Combo->CtRight() - 8, Combo->Height() / 2});
    UiTest::ProcessEvents();
    ExpectUnderTheDialog(Combo->ComboForm());
    return Combo->ComboForm();
  }
  TForm* OpenFilter() {
    Clock.Advance(1000);
    UiTest::MouseClick(Filter, TPoint{Filter->CtRight() - 8, Filter->Height() / 2});
    UiTest::ProcessEvents();
    ExpectUnderTheDialog(Filter->DropDownForm());
    return Filter->DropDownForm();
  }

  UiTest::ManualClock Clock;
  TLigForm* Dialog = nullptr;
  TLigDatePicker* Date = nullptr;
  TLigComboBox* Combo = nullptr;
  TLigFilter* Filter = nullptr;
  TLigBitBtn* Cancel = nullptr;
};

TEST_F(PopupsInModalTest, EachDropDownTakesTheMouseAndTheKeysAndTheDialogAnswersAfterwards) {
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const struct {
    const char* Name;
    std::function<void()> Inside;
    std::function<void()> Check;
  } cases[] = {
      {"calendar: a day picked with the mouse, a double click closes",
       [&] {
         // Set before opening, because the calendar starts at the month of the current date, here
         // April 2026.
         Date->SetIBDate("2026-04-15");
         TDropDown* cal = OpenCalendar();
         ASSERT_NE(cal, nullptr);
         TControl* grid = cal->Calendar();
         // The first day row's first cell: 30 March 2026 (the week begins on Monday).
         const TPoint cell{5, grid->Height() / 8 + 2};
         UiTest::MouseClick(grid, cell);
         EXPECT_EQ(Date->Text(), "2026-03-30");
         EXPECT_EQ(Date->Calendar(), cal) << "a click picks, the calendar stays";
         // March shown now: its first cell is 23 February; a double click takes it and closes.
         Clock.Advance(1000);
         UiTest::MouseDoubleClick(grid, cell);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_EQ(Date->Calendar(), nullptr);
         EXPECT_EQ(Date->Text(), "2026-02-23");
       }},
      {"calendar: \"Dziś\" takes today, Esc closes",
       [&] {
         Date->SetIBDate("2015-04-07");
         TDropDown* cal = OpenCalendar();
         ASSERT_NE(cal, nullptr);
         TControl* grid = cal->Calendar();
         // Four pixels above the bottom edge lies the line for today, under the day rows.
         UiTest::MouseClick(grid, TPoint{10, grid->Height() - 4});
         // Esc closes the calendar but does not undo the pick: the check still finds today's date,
         // not 2015-04-07.
         UiTest::KeyClick(cal, Qt::Key_Escape);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_EQ(Date->Calendar(), nullptr);
         EXPECT_EQ(Date->Text(), today);
       }},
      {"calendar: \"X\" empties the date and closes",
       [&] {
         Date->SetIBDate("2015-04-07");
         TDropDown* cal = OpenCalendar();
         ASSERT_NE(cal, nullptr);
         UiTest::MouseClick(cal->btnClearValue(), TPoint{5, 5});
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_EQ(Date->Calendar(), nullptr);
         // An empty date reads as the word NULL here, not as an empty string.
         EXPECT_EQ(Date->IBDate(), "NULL");
       }},
      {"calendar: keys move the day, Enter closes",
       [&] {
         Date->SetIBDate("2016-02-28");
         TDropDown* cal = OpenCalendar();
         ASSERT_NE(cal, nullptr);
         // 2016 is a leap year: Right goes from 28 to 29 February, Down adds a week and gives 7
         // March, Page Down adds a year and gives 7 March 2017.
         UiTest::KeyClick(cal, Qt::Key_Right);
         UiTest::KeyClick(cal, Qt::Key_Down);
         UiTest::KeyClick(cal, Qt::Key_PageDown);
         UiTest::KeyClick(cal, Qt::Key_Return);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_EQ(Date->Calendar(), nullptr);
         EXPECT_EQ(Date->Text(), "2017-03-07");
       }},
      {"combo box: a row clicked",
       [&] {
         TForm* list = OpenCombo();
         ASSERT_NE(list, nullptr);
         const TRect r = Combo->ListBox()->ItemRect(2);
         UiTest::MouseClick(Combo->ListBox(), TPoint{r.Left + 5, r.Top + 5});
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_FALSE(Combo->DroppedDown());
         EXPECT_EQ(Combo->ItemIndex(), 2);
       }},
      {"combo box: arrows walk the open list, Enter takes the row",
       [&] {
         TForm* list = OpenCombo();
         ASSERT_NE(list, nullptr);
         // Starting at row 0, the keys go to rows 1, 2 and back to 1, which Enter takes.
         UiTest::KeyClick(list, Qt::Key_Down);
         UiTest::ProcessEvents();
         EXPECT_TRUE(Combo->DroppedDown()) << "an arrow does not end the list";
         UiTest::KeyClick(list, Qt::Key_Down);
         UiTest::KeyClick(list, Qt::Key_Up);
         UiTest::KeyClick(list, Qt::Key_Return);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_FALSE(Combo->DroppedDown());
         EXPECT_EQ(Combo->ItemIndex(), 1);
       }},
      {"combo box: Esc puts the list back",
       [&] {
         TForm* list = OpenCombo();
         ASSERT_NE(list, nullptr);
         // End moves to the last row, 2. Esc drops that move, so the index is 0 again, as it was
         // before the list opened.
         UiTest::KeyClick(list, Qt::Key_End);
         UiTest::KeyClick(list, Qt::Key_Escape);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_FALSE(Combo->DroppedDown());
         EXPECT_EQ(Combo->ItemIndex(), 0);
       }},
      {"check list: boxes clicked",
       [&] {
         TForm* list = OpenFilter();
         ASSERT_NE(list, nullptr);
         TLigListBox* lb = Filter->ListBox();
         // Both boxes are clicked in one opening, so the first click must not close the list.
         for (int i : {0, 2}) {
           const TRect r = lb->CheckBoxRect(i);
           UiTest::MouseClick(lb, TPoint{r.Left + 3, r.Top + 3});
         }
         // Unlike in the combo box, Esc keeps what was ticked and only closes the list.
         UiTest::KeyClick(list, Qt::Key_Escape);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_FALSE(Filter->IsExpanded());
         EXPECT_EQ(Filter->Text(), "DZ + OR");
       }},
      {"check list: arrows and Space",
       [&] {
         TForm* list = OpenFilter();
         ASSERT_NE(list, nullptr);
         // No row is current when the list opens: the first Down lands on row 0 and the second on
         // row 1, the item that Space then ticks.
         UiTest::KeyClick(list, Qt::Key_Down);
         UiTest::KeyClick(list, Qt::Key_Down);
         UiTest::KeyClick(list, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         UiTest::KeyClick(list, Qt::Key_Return);
         UiTest::ProcessEvents();
       },
       [&] {
         EXPECT_FALSE(Filter->IsExpanded());
         EXPECT_EQ(Filter->Text(), "PD");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A choice left by an earlier row would spoil a later one: the Esc row expects index 0, yet
    // the row before it ends at 1.
    Combo->SetItemIndex(0);
    for (int i = 0; i < 3; ++i) Filter->SetItemChecked(i, false);
    EXPECT_EQ(RunModal(c.Inside), mrCancel) << "the dialog's button answers after the drop-down";
    c.Check();
    // The next row shows the same dialog modally again, so the modal state has to be gone by now.
    EXPECT_FALSE(Dialog->InModal());
  }
}

}  // namespace
