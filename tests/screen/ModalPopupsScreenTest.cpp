// The drop-downs inside modal windows at a real display, by mouse and by
// keyboard, through X: the calendar, the keyed combo box and the check list
// in the windows where a person meets them (Rejestr udostępniania danych
// osobowych → edit; Funkcje użytkowników → "+" → "Funkcje"). After each the
// dialog's own button still answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <functional>

#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Takes the local date at each call, in the yyyy-MM-dd form that the cases also pass to the picker
// and read back from it, so the two compare as plain strings.
QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Looks a control up by name and casts it to the wanted type. A name that belongs to a control of
// another type gives null, just like a failed cast, so callers have to test the result.
template <class T>
T* Named(TCustomForm* AForm, const char* AName) {
  return Gui([&] { return dynamic_cast<T*>(FindControl(AForm, QString::fromLatin1(AName))); });
}

// The dialogs of the cases and their controls.
struct TDialog {
  // A null Form means that the dialog never opened. With a form present, Date and Decision or
  // Functions may still be null, because one struct serves both dialogs and OpenDialog looks up
  // every name in either of them.
  TCustomForm* Form = nullptr;
  TLigDatePicker* Date = nullptr;        // the register's "Data"
  TLigComboBox* Decision = nullptr;      // the register's "Decyzja"
  TLigFilter* Functions = nullptr;       // the function dialog's "Funkcje"
  TControl* Cancel = nullptr;            // "Anuluj"
};

// The helpers that return a value report trouble as null instead of asserting, since the ASSERT
// macros of Google Test can only be used in functions returning void. The test body checks what
// they hand back.
class ModalPopupsScreenTest : public ScreenTest {
protected:
  // Opens a list window from the menu unless it is open, then presses a
  // button of its navigator and waits for the modal dialog.
  TDialog OpenDialog(const QStringList& AMenu, const char* AListClass, const char* ANav, TLigNavBtn AButton,
                     const char* ADialogClass) {
    // The list window stays open between cases, so a later case for the same dialog finds it here
    // and skips the menu.
    TCustomForm* list = Gui([&] { return ShownForm(QString::fromLatin1(AListClass)); });
    if (!list) {
      Menu(AMenu);
      list = WaitForForm(QString::fromLatin1(AListClass));
    }
    TDialog d;
    if (!list) return d;
    auto* nav = Named<TLigNav>(list, ANav);
    if (!nav) return d;
    TControl* button = Gui([&]() -> TControl* { return nav->Button(AButton); });
    // The result of this wait is not checked: a button that stays disabled shows up afterwards as
    // a dialog that does not open.
    WaitFor([&] { return button->Enabled(); });
    Click(button);
    d.Form = WaitForForm(QString::fromLatin1(ADialogClass));
    if (!d.Form) return d;
    d.Date = Named<TLigDatePicker>(d.Form, "dpShareDate");
    d.Decision = Named<TLigComboBox>(d.Form, "cbShareDecision");
    d.Functions = Named<TLigFilter>(d.Form, "lfFunction");
    d.Cancel = Named<TControl>(d.Form, "btnCancel");
    // The Cancel button goes by one of two names, so the second is tried when the first finds
    // nothing.
    if (!d.Cancel) d.Cancel = Named<TControl>(d.Form, "bbCancel");
    return d;
  }
  TDialog OpenShareDialog() {
    return OpenDialog({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")},
                      "TfrmDataShare", "navDataShare", onbEdit, "TfrmDataShareAE");
  }
  TDialog OpenFunctionDialog() {
    return OpenDialog({QStringLiteral("Portal"), QStringLiteral("Funkcje użytkowników")}, "TfrmUserFunctions",
                      "functionNav", onbInsert, "TfrmChooseFunctionDialog");
  }
  // The drop-down button of an edit-like control.
  void ClickDropButton(TControl* AControl) {
    // Aims 8 pixels inside the right edge at half height: a control 120 wide and 22 high is
    // clicked at (112, 11).
    const TPoint p = Gui([&] { return TPoint{AControl->Width() - 8, AControl->Height() / 2}; });
    Settle(300);
    Click(AControl, p.X, p.Y);
  }
  TDropDown* OpenCalendar(TLigDatePicker* APicker) {
    ClickDropButton(APicker);
    TDropDown* cal = nullptr;
    // The pointer is fetched again on each poll, because Calendar() is null while the drop-down is
    // closed. If it never appears, null goes back to the case, which asserts on it.
    WaitFor([&] { return (cal = APicker->Calendar()) != nullptr && cal->Showing(); });
    // Cases send keys straight after this call and keys go to the focused window, so being visible
    // is not enough.
    if (cal) WaitFor([&] { return FocusedForm() == cal; });
    Settle(200);
    return cal;
  }
  // A point of a day cell (column 0..6, row 1..6) or of the "today" line (row 7).
  static TPoint CellPoint(TDropDown* ACal, int ACol, int ARow) {
    // Rows count from 1 below the line of day names, and the point is the middle of the row. With
    // a name row of 20 and rows of 18, row 4 gives 20 + 3 * 18 + 9 = 83.
    const int y = Gui([&] { return ACal->NameRowHeight() + (ARow - 1) * ACal->RowHeight() + ACal->RowHeight() / 2; });
    // Columns are taken as 32 pixels wide, so column 3 is hit at 3 * 32 + 16 = 112. The width must
    // agree with what the calendar draws.
    return ScreenPoint(Gui([&]() -> TControl* { return ACal->Calendar(); }), ACol * 32 + 16, y);
  }
  static void ClickCell(TDropDown* ACal, int ACol, int ARow) {
    const TPoint p = CellPoint(ACal, ACol, ARow);
    ClickAt(p.X, p.Y);
  }
  static QString PickerText(TLigDatePicker* APicker) {
    return Gui([&] { return APicker->Text(); });
  }
};

TEST_F(ModalPopupsScreenTest, EveryDropDownOfTheDialogsAnswersTheMouseAndTheKeys) {
  struct TCase {
    const char* Name;
    bool ShareDialog;  // else the function dialog
    // Returns void so that the ASSERT macros work inside. A fatal failure there leaves only this
    // function: the loop still presses Cancel and goes on to the next case.
    std::function<void(const TDialog& D)> Act;
  };
  const TCase cases[] = {
      {"calendar: a day picked with the mouse, Esc closes", true,
       [this](const TDialog& D) {
         Gui([&] { D.Date->SetIBDate(QStringLiteral("2026-04-15")); });
         TDropDown* cal = OpenCalendar(D.Date);
         ASSERT_NE(cal, nullptr) << "the calendar did not open";
         // The expected date is read from the model before the click, with the same column and row
         // that ClickCell gets, so it does not depend on what the click changes.
         const QString want = Gui([&] { return cal->Model().Cell(3, 4).Date.toString(QStringLiteral("yyyy-MM-dd")); });
         ClickCell(cal, 3, 4);
         EXPECT_TRUE(WaitFor([&] { return D.Date->Text() == want; }))
             << "the click on a day was not taken: " << PickerText(D.Date).toStdString();
         Key(QStringLiteral("Escape"));
         EXPECT_TRUE(WaitFor([&] { return D.Date->Calendar() == nullptr; }));
         // Compared a second time after closing, because Escape must keep the picked day and not
         // bring back the old one.
         EXPECT_EQ(PickerText(D.Date), want);
       }},
      {"calendar: \"Dziś\"", true,
       [this](const TDialog& D) {
         // Starts from a date long past, so that the text can equal today's only if the click was
         // taken.
         Gui([&] { D.Date->SetIBDate(QStringLiteral("2015-04-07")); });
         TDropDown* cal = OpenCalendar(D.Date);
         ASSERT_NE(cal, nullptr);
         ClickCell(cal, 0, 7);
         EXPECT_TRUE(WaitFor([&] { return D.Date->Text() == Today(); }));
         Key(QStringLiteral("Escape"));
         EXPECT_TRUE(WaitFor([&] { return D.Date->Calendar() == nullptr; }));
       }},
      {"calendar: \"X\" empties the date", true,
       [this](const TDialog& D) {
         TDropDown* cal = OpenCalendar(D.Date);
         ASSERT_NE(cal, nullptr);
         Click(Gui([&]() -> TControl* { return cal->btnClearValue(); }));
         // No Escape is sent here: the button itself has to close the calendar.
         EXPECT_TRUE(WaitFor([&] { return D.Date->Calendar() == nullptr; }));
         EXPECT_EQ(Gui([&] { return D.Date->IBDate(); }), "NULL");
       }},
      {"calendar: keys", true,
       [this](const TDialog& D) {
         Gui([&] { D.Date->SetIBDate(QStringLiteral("2016-02-28")); });
         TDropDown* cal = OpenCalendar(D.Date);
         ASSERT_NE(cal, nullptr);
         // From 2016-02-28, Right gives the leap day 02-29, Down adds a week to reach 03-07, and
         // Page_Down moves on a year to the expected 2017-03-07.
         Key(QStringLiteral("Right Down Page_Down Return"));
         EXPECT_TRUE(WaitFor([&] { return D.Date->Calendar() == nullptr; })) << "Enter closes";
         EXPECT_EQ(PickerText(D.Date), "2017-03-07");
       }},
      {"combo box: a row clicked", true,
       [this](const TDialog& D) {
         TLigComboBox* cb = D.Decision;
         const int last = Gui([&] { return cb->Items().Count() - 1; });
         // At least two rows are needed: with a single one the target would equal the starting
         // index 0 and the final check would pass without a click.
         ASSERT_GE(last, 1);
         Gui([&] { cb->SetItemIndex(0); });
         ClickDropButton(cb);
         ASSERT_TRUE(WaitFor([&] { return cb->DroppedDown() && cb->ComboForm()->Showing(); }));
         Settle(200);
         // The rectangle is in the list box's own coordinates, hence the conversion to a screen
         // point before the mouse is moved.
         const TRect r = Gui([&] { return cb->ListBox()->ItemRect(last); });
         const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
         MoveTo(p.X, p.Y);
         ClickAt(p.X, p.Y);
         EXPECT_TRUE(WaitFor([&] { return !cb->DroppedDown(); }));
         EXPECT_EQ(Gui([&] { return cb->ItemIndex(); }), last);
       }},
      {"combo box: arrows in the open list, Enter takes the row", true,
       [this](const TDialog& D) {
         TLigComboBox* cb = D.Decision;
         Gui([&] { cb->SetItemIndex(0); });
         ClickDropButton(cb);
         ASSERT_TRUE(WaitFor([&] { return cb->DroppedDown() && FocusedForm() == cb->ComboForm(); }));
         Key(QStringLiteral("Down"));
         EXPECT_TRUE(Gui([&] { return cb->DroppedDown(); })) << "an arrow keeps the list open";
         Key(QStringLiteral("Return"));
         EXPECT_TRUE(WaitFor([&] { return !cb->DroppedDown(); }));
         EXPECT_EQ(Gui([&] { return cb->ItemIndex(); }), 1);
       }},
      {"check list: boxes clicked", false,
       [this](const TDialog& D) {
         TLigFilter* f = D.Functions;
         // The window keeps the last choice in the user's layout: none checked to begin with.
         Gui([&] {
           // A click or Space toggles a box, so one left checked would be cleared instead and the
           // count of two would not come out.
           for (int i = 0; i < f->Items().Count(); ++i) f->SetItemChecked(i, false);
         });
         ASSERT_GE(Gui([&] { return f->Items().Count(); }), 2);
         ClickDropButton(f);
         ASSERT_TRUE(WaitFor([&] { return f->IsExpanded() && f->DropDownForm()->Showing(); }));
         Settle(200);
         for (int i : {0, 1}) {
           const TRect r = Gui([&] { return f->ListBox()->CheckBoxRect(i); });
           const TPoint p =
               ScreenPoint(Gui([&]() -> TControl* { return f->ListBox(); }), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
           MoveTo(p.X, p.Y);
           ClickAt(p.X, p.Y);
           Settle(200);
         }
         EXPECT_EQ(Gui([&] { return f->ListBox()->CheckedCount(); }), 2);
         Key(QStringLiteral("Escape"));
         EXPECT_TRUE(WaitFor([&] { return !f->IsExpanded(); }));
         EXPECT_TRUE(Gui([&] { return f->Text().contains(u'+'); })) << Gui([&] { return f->Text(); }).toStdString();
       }},
      {"check list: arrows and Space", false,
       [this](const TDialog& D) {
         TLigFilter* f = D.Functions;
         // The window keeps the last choice in the user's layout: none checked to begin with.
         Gui([&] {
           for (int i = 0; i < f->Items().Count(); ++i) f->SetItemChecked(i, false);
         });
         ClickDropButton(f);
         ASSERT_TRUE(WaitFor([&] { return f->IsExpanded() && FocusedForm() == f->DropDownForm(); }));
         Key(QStringLiteral("Home space Down space"));
         // The string holds one letter per box, separated by commas, so its first three characters
         // cover the first two boxes.
         EXPECT_EQ(Gui([&] { return f->ListBox()->GetCheckedStr(); }).left(3), "T,T")
             << "the first two boxes checked by the keys";
         Key(QStringLiteral("Return"));
         EXPECT_TRUE(WaitFor([&] { return !f->IsExpanded(); }));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDialog d = c.ShareDialog ? OpenShareDialog() : OpenFunctionDialog();
    ASSERT_NE(d.Form, nullptr) << "the dialog did not open";
    // The condition groups as ShareDialog ? (Date and Decision) : (Functions not null), so each
    // case requires only the controls of its own dialog.
    ASSERT_TRUE(c.ShareDialog ? d.Date && d.Decision : d.Functions != nullptr);
    ASSERT_NE(d.Cancel, nullptr);
    Settle(300);
    c.Act(d);
    // The dialog's own button answers afterwards.
    Settle(300);
    // Pressing Cancel also clears the way for the next case, which opens the dialog afresh from
    // its list.
    Click(d.Cancel);
    EXPECT_TRUE(WaitForNoForm(c.ShareDialog ? QStringLiteral("TfrmDataShareAE") : QStringLiteral("TfrmChooseFunctionDialog")))
        << "\"Anuluj\" did not close the dialog";
    // The picture is named after the part before the colon, so "combo box: a row clicked" gives
    // "FAILED-combo box". HasFailure looks at the whole test, so a failure in an earlier case
    // counts too.
    if (HasFailure()) SaveScreen(QStringLiteral("FAILED-") + QString::fromUtf8(c.Name).section(u':', 0, 0));
  }
  // The lists go as they came.
  for (const char* cls : {"TfrmDataShare", "TfrmUserFunctions"})
    if (TCustomForm* f = Gui([&] { return ShownForm(QString::fromLatin1(cls)); })) {
      Gui([&] { f->Close(); });
      WaitForNoForm(QString::fromLatin1(cls));
    }
  // The main menu answers after it all.
  EXPECT_TRUE(Gui([&] { return MenuItemState({QStringLiteral("Ewidencja"), QStringLiteral("Koniec")}).Enabled; }));
  // Only the top entry is given, which leaves its popup open for the check below. Escape then
  // closes it so that no popup outlives the test.
  Menu({QStringLiteral("Ewidencja")});
  EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "the main menu opens";
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
}

}  // namespace
