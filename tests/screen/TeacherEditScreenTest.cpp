// The teacher edit window at a real display: "Ewidencja" > "Lista
// prowadzących", a teacher chosen in the list and the navigator's edit
// button opening the window; the key-unlock question answered inside it;
// "Pop. Nazwisko :" typed and saved with Ctrl+Enter, read back from the
// database; the "Kalendarz zajęć" page: a day clicked in the semester
// calendar, an action button opening the event dialog, the hours typed and
// saved, the event read back; Esc closing the window.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/monit/LigAdvPages.h"
#include "teachers/register/taTchEwdEvent.h"
#include "timetable/calendar/taFrameSemCalendar.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taTeachersAE.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Takes teacher T001 from the list into the edit window, saves a changed previous surname, then
// adds an event to a day of the calendar page and reads both back from the database. The run works
// on the demo's own teacher, so scope guards put the data back even when a failed ASSERT returns
// early. They run in reverse order of declaration: the events are deleted, the list is released,
// and the teacher's fields are restored last. Waits on Modified, the active page and the semester
// keep each step from acting on the state before it.
class TeacherEditScreenTest : public ScreenTest {};

TEST_F(TeacherEditScreenTest, TheListOpensTheWindowThatSavesAnEdit) {
  const std::string before = Value("SELECT PREVNAME FROM E_TEACHERS WHERE CODE = 'T001'");
  // The demo's PESEL fails its check digit; the save checks every field.
  const std::string pesel = Value("SELECT PESEL FROM E_TEACHERS WHERE CODE = 'T001'");
  Rows("UPDATE E_TEACHERS SET PESEL = NULL WHERE CODE = 'T001'");
  auto restore = qScopeGuard([&] {
    Rows("UPDATE E_TEACHERS SET PESEL = '" + pesel + "' WHERE CODE = 'T001'");
    // An empty or "null" text is written back as NULL, not as a string; a value such as Nowak is
    // put back in quotes.
    Rows(before.empty() || before == "null" ? std::string("UPDATE E_TEACHERS SET PREVNAME = NULL WHERE CODE = 'T001'")
                                            : "UPDATE E_TEACHERS SET PREVNAME = '" + before + "' WHERE CODE = 'T001'");
  });
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista prowadzących")});
  auto* form = dynamic_cast<TfrmEwdTeachersList*>(WaitForForm(QStringLiteral("TfrmEwdTeachersList")));
  ASSERT_NE(form, nullptr);
  // The passing run leaves the list open too, so this guard is what closes it. The ShownForms
  // check keeps Release away from a form that is no longer shown.
  auto close = qScopeGuard([form] {
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmEwdTeachersList"));
  });
  TFrameTeachersList* frame = Gui([&] { return form->FrameTeachersList; });
  TLigGrid* grid = Gui([&] { return frame->gTeachers; });
  // A negative result means the row is not loaded yet. The row is looked up again when it is
  // selected, so no row number is kept between the two steps.
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(QStringLiteral("T001")) >= 0; }));
  Gui([&] { grid->SelectCell(1, grid->FindRowWithKeyValues(QStringLiteral("T001"))); });
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbEdit)); }));
  auto* edit = dynamic_cast<TfrmTeachersAE*>(WaitForForm(QStringLiteral("TfrmTeachersAE")));
  ASSERT_NE(edit, nullptr);
  // The window may show before the record is in its fields; the code field tells when T001 has
  // arrived.
  ASSERT_TRUE(WaitFor([&] { return edit->edtCode->Text() == QStringLiteral("T001"); }, 5000));
  EXPECT_FALSE(Gui([&] { return edit->edtCode->Enabled(); }));
  SaveScreen(QStringLiteral("teacher-edit"));

  // The unlock question, a message box over the window.
  Click(Gui([&] { return static_cast<TControl*>(edit->btnUnlock); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  EXPECT_TRUE(WaitFor([&] { return edit->edtCode->Enabled(); }, 3000));

  Click(Gui([&] { return static_cast<TControl*>(edit->edtPrevName); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("Ekranowa"));
  // Modified has to be seen true before saving, otherwise the wait for it to turn false could pass
  // without any save.
  ASSERT_TRUE(WaitFor([&] { return edit->Modified(); }, 3000));
  Key(QStringLiteral("ctrl+Return"));
  // The result is kept in a variable so that a picture can be taken before the ASSERT leaves the
  // test.
  const bool saved = WaitFor([&] { return !edit->Modified(); }, 5000);
  if (!saved) SaveScreen(QStringLiteral("teacher-edit-not-saved"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Value("SELECT PREVNAME FROM E_TEACHERS WHERE CODE = 'T001'"), "Ekranowa");
  SaveScreen(QStringLiteral("teacher-edit-saved"));

  // The calendar page: a day of the winter semester and an action's button.
  Rows("DELETE FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT = 'ekran'");
  // The note text is the key by which the event is found later, so rows carrying it are removed
  // both before and after the run.
  auto events = qScopeGuard([&] { Rows("DELETE FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT = 'ekran'"); });
  // The tab is found by comparing page pointers, so its position may change. The click goes to the
  // middle of its rectangle: Left 100 and Right 180 give 140. If the page is not found, the empty
  // rectangle leads to a click at 0, 0, and the wait for the active page decides.
  const TRect tab = Gui([&] {
    for (int i = 0; i < edit->pcPages->PageCount(); ++i)
      if (edit->pcPages->GetPage(i) == edit->tsCalendar) return edit->pcPages->GetTabRect(i);
    return TRect();
  });
  Click(Gui([&] { return static_cast<TControl*>(edit->pcPages); }), (tab.Left + tab.Right) / 2,
        (tab.Top + tab.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return edit->pcPages->ActivePage() == edit->tsCalendar; }, 3000));
  // The semester is chosen by its key, whose position in KeyItems is the item index, so the order
  // of the list does not matter.
  Gui([&] {
    TLigComboBox* c = edit->cbCalendarSem;
    c->SetItemIndexCh(c->KeyItems().IndexOf(QStringLiteral("20251")));
  });
  ASSERT_TRUE(WaitFor([&] { return edit->CurrentSem() == QStringLiteral("20251"); }, 5000));
  TFrameSemCalendar* calendar = Gui([&] { return edit->FrameSemCalendar; });
  // FindDay puts the cell's column and row into c and r. A day that is not in the calendar gives
  // an empty rectangle, whose Right of 0 stops the test at the next ASSERT.
  const TRect day = Gui([&] {
    int c = 0, r = 0;
    TDateTime d;
    TryStrToDateTime(QStringLiteral("2025-10-08"), d);
    return calendar->FindDay(d, c, r) ? calendar->sgDays->CellRect(c, r) : TRect();
  });
  ASSERT_GT(day.Right, 0);
  Click(Gui([&] { return static_cast<TControl*>(calendar->sgDays); }), (day.Left + day.Right) / 2,
        (day.Top + day.Bottom) / 2);
  SaveScreen(QStringLiteral("teacher-edit-calendar"));
  // The return type is spelled out because the lambda returns a TLigBitBtn pointer in one place
  // and nullptr in the other.
  TControl* button = Gui([&]() -> TControl* {
    for (TLigBitBtn* b : edit->FrameTchActions->Buttons)
      if (b->Caption() == QStringLiteral("Godziny dodatkowe")) return b;
    return nullptr;
  });
  ASSERT_NE(button, nullptr);
  Click(button);
  auto* event = dynamic_cast<TfrmTchEwdEventAE*>(WaitForForm(QStringLiteral("TfrmTchEwdEventAE")));
  ASSERT_NE(event, nullptr);
  // Shows that the day clicked in the calendar reached the dialog as its starting date.
  EXPECT_EQ(Gui([&] { return event->dtpFrom->IBDate(); }), QStringLiteral("2025-10-08"));
  Click(Gui([&] { return static_cast<TControl*>(event->edtHours); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("3"));
  Click(Gui([&] { return static_cast<TControl*>(event->rbDeducted); }));
  Click(Gui([&] { return static_cast<TControl*>(event->mNotes); }));
  Type(QStringLiteral("ekran"));
  SaveScreen(QStringLiteral("teacher-event"));
  ASSERT_TRUE(WaitFor([&] { return event->btnSave->Enabled(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(event->btnSave); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmTchEwdEventAE")));
  EXPECT_EQ(Value("SELECT HRS FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT = 'ekran'"), "3");
  EXPECT_EQ(Value("SELECT EWD_KIND FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT = 'ekran'"), "1");
  EXPECT_EQ(Value("SELECT TRIM(TCH_CD) FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT = 'ekran'"), "T001");
  // The event dialog has to be gone by now, since the key goes to whichever window has the focus.
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmTeachersAE")));
}

}  // namespace
