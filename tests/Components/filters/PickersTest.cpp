// The pick filter, the time picker, the date picker and its calendar.
#include <functional>
#include <gtest/gtest.h>

#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigComboBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/ActnList.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/controls/LigMarkup.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigTimePicker.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

class PickFilterTest : public WindowFixture {
protected:
  // The fixed width keeps both button faces within reach of the clicks, which are measured from
  // the right edge. Filter mode gives the empty picker the caption "Wszystkie".
  TLigPickFilter* NewPick(TLigForm* AForm) {
    auto* p = AddControl<TLigPickFilter>(AForm, AForm, QStringLiteral("pfStudent"));
    p->SetBounds(10, 10, 200, 24);
    p->SetIsFilter(true);
    return p;
  }
};

TEST_F(PickFilterTest, BuildFilterTable) {
  struct TCase {
    const char* Text;
    const char* Keys;
    const char* Before;
    const char* After;
    bool Selected;
  };
  // The text decides first: "Wszystkie" in any case means no condition, even with keys set.
  // Otherwise the keys are split at the commas and each is quoted on its own, so "12,x' or '1'='1"
  // gives the number 12 and one harmlessly long literal.
  const std::vector<TCase> cases = {
      {"Wszystkie", "", "", "", false},
      {"wszystkie", "12", "A=1", "A=1", false},
      {"Nowak, Kowal", "12,15", "", "S.ID in (12,15)", true},
      {"Nowak, Kowal", "12,15", " AND A=1", "A=1 and S.ID in (12,15)", true},
      {"Nowak", "", "", "", true},  // no keys: selected, but no condition
      {"Kody", "'S','N'", "", "S.ID in ('S','N')", true},
      {"x", "1) or (1=1", "", "S.ID in ('1) or (1=1')", true},
      {"x", "12,x' or '1'='1", "", "S.ID in (12,'x'' or ''1''=''1')", true},
      {"x", "O'R", "", "S.ID in ('O''R')", true},
  };
  auto* p = NewPick(Form);
  for (const auto& c : cases) {
    // One picker serves the whole table, so each row sets both the text and the keys, and nothing
    // is left over from the row before.
    p->SetText(QString::fromUtf8(c.Text));
    p->SetKeyValues(QString::fromUtf8(c.Keys));
    QString f = QString::fromUtf8(c.Before);
    p->BuildFilter(QStringLiteral("S.ID"), f);
    EXPECT_EQ(f, QString::fromUtf8(c.After)) << c.Text << " / " << c.Keys;
    EXPECT_EQ(p->IsSelected(), c.Selected) << c.Text;
  }
  // SelectedKeys works from the visible text, not from KeyValues. It splits at commas and
  // semicolons, trims the blanks and quotes each name, doubling the quote in O'Brien.
  p->SetText("Nowak; O'Brien ,Kowal");
  EXPECT_EQ(p->SelectedKeys(), "'Nowak','O''Brien','Kowal'");
}

TEST_F(PickFilterTest, PickResetAndFocus) {
  auto* p = NewPick(Form);
  UiTest::ShowAndWait(Form);
  EXPECT_EQ(p->Text(), "Wszystkie");
  EXPECT_EQ(p->TextColor(), TColor(clGrayText));
  int clears = 0;
  p->OnClickClearBtn = [&](TObject*) {
    ++clears;
    EXPECT_EQ(p->KeyValues(), "12,15");  // fired before clearing
  };
  // The handler answers through its two reference parameters, and the picker takes them over when
  // it returns.
  p->OnHandlePickList = [](TObject*, QString& AText, QString& AKeys) {
    AText = QStringLiteral("Nowak, Kowal");
    AKeys = QStringLiteral("12,15");
  };
  // The pick button is at the right end of the control; the "X" clicked further down lies 20
  // pixels to the left of it.
  UiTest::MouseClick(p, TPoint{p->CtRight() - 10, 10});
  EXPECT_EQ(p->Text(), "Nowak, Kowal");
  EXPECT_EQ(p->KeyValues(), "12,15");
  EXPECT_TRUE(p->Modified());
  UiTest::MouseClick(p, TPoint{p->CtRight() - 30, 10});  // the "X" face
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(p->Text(), "Wszystkie");
  EXPECT_EQ(p->KeyValues(), "");

  // A handler that raises keeps the choice and reports it.
  UiTest::MessageCapture capture;
  // The handler changes AText before it throws. The picker may take the values over only after a
  // normal return, or "half" would remain as its text.
  p->OnHandlePickList = [](TObject*, QString& AText, QString&) {
    AText = QStringLiteral("half");
    throw Exception(QStringLiteral("boom"));
  };
  // Pick catches the exception itself and turns it into one message, so nothing escapes to the
  // caller.
  p->Pick();
  EXPECT_EQ(p->Text(), "Wszystkie");
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Text, "Obsługa zdarzenia OnHandlePickList wywołała wyjątek!");
}

TEST_F(PickFilterTest, LayoutRoundTripAndHostileValues) {
  auto* p = NewPick(Form);
  UiTest::ShowAndWait(Form);
  p->SetText("Nowak, Kowal");
  p->SetKeyValues("12,15");
  Form->Close();
  // A bar separates the shown text from the keys, which is why a text with a bar of its own can't
  // be saved.
  EXPECT_EQ(ReadLayoutEntry(p, LayoutOwnerText(p), UserLayout), "Nowak, Kowal|12,15");
  // The guard is cleared before the form is freed, as the form would otherwise be freed twice.
  Guard.Form = nullptr;
  Form->Free();
  Form = NewForm();
  Guard.Form = Form;
  p = NewPick(Form);
  UiTest::ShowAndWait(Form);
  EXPECT_EQ(p->Text(), "Nowak, Kowal");
  EXPECT_EQ(p->KeyValues(), "12,15");
  // The restored keys must also work in a condition, not just read back as text.
  QString f;
  p->BuildFilter("S.ID", f);
  EXPECT_EQ(f, "S.ID in (12,15)");

  struct TSave {
    const char* Text;
    const char* Keys;
    const char* Saved;  // empty: the entry is removed
  };
  // A text that can't be kept drops the entry, while unsuitable keys drop only themselves and
  // leave the text. The numbers 1 to 15 make 35 characters with their commas, which is already too
  // long. A bar in the text would make the rest look like keys on loading.
  const std::vector<TSave> saves = {
      {"Nowak", "12", "Nowak|12"},
      {"Nowak", "", "Nowak"},
      {"Wszystkie", "12", ""},
      {"123456789012345678901234567890", "1", "123456789012345678901234567890|1"},
      {"1234567890123456789012345678901", "1", ""},           // 31 characters: not kept
      {"Nowak", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "Nowak"},  // keys too long: the text alone
      {"x|0) or 1=1 or 0 in (0", "1", ""},                    // a bar in the text: never saved
      {"a\\b", "1", ""},
      {"Nowak", "1) or (1=1", "Nowak"},                       // keys that are no list stay out
  };
  for (const auto& s : saves) {
    // Each row starts from an empty layout, so an empty result means that SaveLayout wrote nothing
    // for the picker.
    QString layout;
    p->SetText(QString::fromUtf8(s.Text));
    p->SetKeyValues(QString::fromUtf8(s.Keys));
    p->SaveLayout(layout);
    EXPECT_EQ(ReadLayoutEntry(p, LayoutOwnerText(p), layout), QString::fromUtf8(s.Saved)) << s.Text;
  }
  struct TLoad {
    const char* Value;
    const char* Text;
    const char* Keys;
  };
  // Keys are accepted only as a proper list of numbers or literals. If they fail, the text is
  // dropped too, since a name without its keys would look like a choice but filter nothing. An
  // empty text refuses the value as well.
  const std::vector<TLoad> loads = {
      {"Nowak|12,15", "Nowak", "12,15"},
      {"Nowak", "Nowak", ""},
      {"Kody|'S','N'", "Kody", "'S','N'"},
      {"x|0) or 1=1 or 0 in (0", "Wszystkie", ""},  // raw SQL in the keys: dropped whole
      {"x|'a' or 1=1", "Wszystkie", ""},
      {"|12", "Wszystkie", ""},
  };
  for (const auto& l : loads) {
    // After Reset the picker shows "Wszystkie", so a refused value can't pass for the text of the
    // row before.
    p->Reset();
    QString layout;
    WriteLayoutEntry(p, LayoutOwnerText(p), QString::fromUtf8(l.Value), layout);
    p->LoadLayout(layout);
    EXPECT_EQ(p->Text(), QString::fromUtf8(l.Text)) << l.Value;
    EXPECT_EQ(p->KeyValues(), QString::fromUtf8(l.Keys)) << l.Value;
    // The last check is made on the finished condition, where a hostile key would do its damage.
    QString cond;
    p->BuildFilter("S.ID", cond);
    EXPECT_FALSE(cond.contains("or 1=1")) << l.Value;
  }
}

// ---------------------------------------------------------------- time

TEST(TimeText, Normalisation) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  const std::vector<TCase> cases = {
      {"9:0000", "09:00"}, {"12:3:0000", "12:03"}, {"1230:0000", "12:00"}, {"25:75", "23:59"},
      {"8a:3b0c0", "08:30"}, {"8a:3b0", "8:30"}, {"12:3", "12:3"},       {"", ""},               {"ab", ""},
      {"07:45", "07:45"},  {"99:99:99", "23:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeTimeText(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

class TimePickerTest : public WindowFixture {};

TEST_F(TimePickerTest, TypingEnterAndIBTime) {
  auto* t = AddControl<TLigTimePicker>(Form, Form, QStringLiteral("tpFrom"));
  t->SetInitValue(ivClearTime);
  struct TCase {
    const char* Typed;
    const char* Shown;
  };
  // Enter completes what was typed: 12:3 becomes 12:03 here, although NormalizeTimeText alone
  // leaves it short. In the last row the letters x and y are refused.
  const std::vector<TCase> cases = {{"9", "09:00"}, {"12:3", "12:03"}, {"1230", "12:00"}, {"25:75", "23:59"},
                                    {"7x:1y5", "07:15"}};
  for (const auto& c : cases) {
    // Delete empties the field, so the next text isn't added to the previous time.
    Word del = VK_DELETE;
    t->KeyDown(del, TShiftState());
    for (QChar ch : QString::fromUtf8(c.Typed)) t->KeyPress(ch);
    Word enter = VK_RETURN;
    t->KeyDown(enter, TShiftState());
    EXPECT_EQ(t->Text(), QString::fromUtf8(c.Shown)) << c.Typed;
  }
  t->SetTimeText("");
  EXPECT_EQ(t->IBTime(), "NULL");
  t->SetTimeText("12");
  EXPECT_EQ(t->IBTime(), "NULL");  // no ":"
  // SetIBTime pads the hour itself; NormalizeTimeText would return 8:30 unchanged.
  t->SetIBTime("8:30");
  EXPECT_EQ(t->Text(), "08:30");
  // A time is a fraction of a day: 8:30 is 8.5 / 24, and 0.75 below is 18:00.
  EXPECT_NEAR(double(t->Time()), 8.5 / 24, 1e-9);
  t->SetTime(0.75);
  EXPECT_EQ(t->Text(), "18:00");
  t->SetIBTime("null");
  EXPECT_EQ(t->Text(), "");
  // A text without a usable time empties the field, just as "null" does.
  t->SetIBTime("garbage");
  EXPECT_EQ(t->Text(), "");
  // The time is set before the mode, because switching to ivTime shows it at once.
  t->SetInitTime(EncodeTime(13, 30, 0, 0));
  t->SetInitValue(ivTime);
  EXPECT_EQ(t->Text(), "13:30");
  Word up = VK_UP;
  // The Up key moves the time on by one minute.
  t->KeyDown(up, TShiftState());
  EXPECT_EQ(t->Text(), "13:31");
}

// ---------------------------------------------------------------- calendar

TEST(CalendarModel, NavigationAndCells) {
  struct TCase {
    QDate From;
    Word Key;
    QDate To;
  };
  // Page keys move by a year, Home and End by a month, the arrows by a day or a week. If the
  // target month is shorter, the day is held to its last one: 29 February 2016 plus a year is 28
  // February 2017, not 1 March.
  const std::vector<TCase> cases = {
      {QDate(2016, 2, 29), VK_NEXT, QDate(2017, 2, 28)},  {QDate(2016, 2, 29), VK_PRIOR, QDate(2015, 2, 28)},
      {QDate(2016, 3, 31), VK_HOME, QDate(2016, 2, 29)},  {QDate(2015, 3, 31), VK_HOME, QDate(2015, 2, 28)},
      {QDate(2016, 1, 31), VK_END, QDate(2016, 2, 29)},   {QDate(2016, 12, 31), VK_RIGHT, QDate(2017, 1, 1)},
      {QDate(2016, 1, 3), VK_UP, QDate(2015, 12, 27)},    {QDate(2016, 1, 3), VK_DOWN, QDate(2016, 1, 10)},
      {QDate(1900, 1, 3), VK_PRIOR, QDate(1900, 1, 1)},   // never before 1900
  };
  TCalendarModel m;
  for (const auto& c : cases) {
    m.SetDate(c.From);
    EXPECT_TRUE(m.HandleKey(c.Key));
    EXPECT_EQ(m.Date(), c.To) << c.From.toString().toStdString() << " key " << c.Key;
  }
  // A key that the calendar has no use for returns false.
  EXPECT_FALSE(m.HandleKey(VK_TAB));

  // February 2016 starts on a Monday: row 1 begins with the 1st.
  m.SetDate(QDate(2016, 2, 10));
  EXPECT_EQ(m.Cell(0, 1).Date, QDate(2016, 2, 1));
  EXPECT_EQ(m.Cell(0, 0).DayNumber, -1);
  EXPECT_EQ(m.Cell(0, 0).Display, QLocale(QLocale::Polish).dayName(1, QLocale::ShortFormat));
  EXPECT_EQ(m.Cell(6, 6).Date, QDate(2016, 3, 13));
  // March 2016 starts on a Tuesday: one day of February before it.
  m.SetDate(QDate(2016, 3, 5));
  EXPECT_EQ(m.Cell(0, 1).Date, QDate(2016, 2, 29));
  EXPECT_EQ(m.Cell(1, 1).Date, QDate(2016, 3, 1));
  // For a day cell the number is the whole-day value of its TDateTime; the name cells have -1
  // instead.
  EXPECT_EQ(m.Cell(1, 1).DayNumber, int(TDateTime::FromQDate(QDate(2016, 3, 1)).Value()));

  struct TYear {
    int In, Out;
  };
  // Two-digit years fall between 1935 and 2034, so 34 and 35 land a century apart. A full year
  // passes unchanged.
  for (const TYear& y : std::vector<TYear>{{34, 2034}, {35, 1935}, {0, 2000}, {99, 1999}, {2015, 2015}})
    EXPECT_EQ(TCalendarModel::ExpandYear(y.In), y.Out) << y.In;
  // The header fields are free text, so HeaderDate has to cope with anything: day 31 is held to 28
  // in February 2015, a year that is no number becomes 2008, and an empty day becomes the 1st.
  EXPECT_EQ(TCalendarModel::HeaderDate("2015", 2, "31"), QDate(2015, 2, 28));
  EXPECT_EQ(TCalendarModel::HeaderDate("x", 3, ""), QDate(2008, 3, 1));
}

// The calendar takes 295 by 275 pixels. It opens at the control's left edge plus CtX and just
// below the control, then is moved back if it would cross the right or bottom edge. At 900 + 50
// the right side would reach 1245, so the left edge becomes 1024 - 295 = 729.
TEST(CalendarModel, DropDownStaysOnTheScreen) {
  struct TCase {
    TPoint Control;
    int CtX;
    TPoint Expected;
  };
  // Screen 1024 x 768, control 24 pixels high.
  const std::vector<TCase> cases = {
      {{100, 100}, 50, {150, 124}},
      {{900, 100}, 50, {1024 - 295, 124}},   // near the right edge
      {{100, 700}, 0, {100, 768 - 275}},     // near the bottom: opened above
      {{1000, 760}, 10, {1024 - 295, 768 - 275}},
  };
  for (const auto& c : cases) {
    const TPoint p = CalendarDropDownPos(c.Control, 24, c.CtX, 1024, 768);
    EXPECT_EQ(p.X, c.Expected.X) << c.Control.X << "," << c.Control.Y;
    EXPECT_EQ(p.Y, c.Expected.Y) << c.Control.X << "," << c.Control.Y;
    EXPECT_LE(p.X + 295, 1024);
    // The bound at the bottom leaves a slack of 24 pixels, the height of the control.
    EXPECT_LE(p.Y + 275 - 24, 768);
  }
}

class DatePickerTest : public WindowFixture {};

TEST_F(DatePickerTest, TextChecksAndBuildFilter) {
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
  struct TCase {
    const char* Typed;
    const char* Shown;
  };
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // A text that is no date stays as typed (never today's date), and the
  // check before a save refuses it with the field's warning.
  const struct {
    const char* Typed;
    const char* Shown;
    bool Valid;
  } cases[] = {{"2015-4-7", "2015-04-07", true},  {"2015-04-07", "2015-04-07", true},
               {"2015-02-30", "2015-02-30", false}, {"1990-02-30", "1990-02-30", false},
               {"abc", "abc", false},              {"2015-13-01", "2015-13-01", false},
               {"", "", true}};
  for (const auto& c : cases) {
    // A capture per row keeps the counts apart. The one expected box covers setting, checking and
    // validating together, so a bad date is reported once and not at each step.
    UiTest::MessageCapture boxes;
    d->SetDateText(QString::fromUtf8(c.Typed));
    d->CheckText();
    EXPECT_EQ(d->Text(), QString::fromUtf8(c.Shown)) << c.Typed;
    EXPECT_EQ(d->TextIsDate(), c.Valid) << c.Typed;
    EXPECT_EQ(d->Validate(false), c.Valid) << c.Typed;
    EXPECT_EQ(boxes.Calls().size(), c.Valid ? 0u : 1u) << c.Typed;
    if (!c.Valid && !boxes.Calls().empty()) EXPECT_TRUE(boxes.Calls()[0].Text.contains(c.Typed)) << c.Typed;
  }
  (void)today;
  // The time after the date is cut off.
  d->SetIBDate("2015-04-07 12:30");
  EXPECT_EQ(d->Text(), "2015-04-07");
  EXPECT_EQ(d->IBDate(), "2015-04-07");
  d->SetIBDate("");
  EXPECT_EQ(d->IBDate(), "NULL");

  // In filter mode an empty picker shows the "all" caption. That is no date, so IBDate still gives
  // NULL.
  d->SetIsFilter(true);
  EXPECT_EQ(d->Text(), "Wszystkie");
  EXPECT_EQ(d->IBDate(), "NULL");
  Word del = VK_DELETE;
  // The first Delete removes the caption to make room for typing; the second finds the field empty
  // and puts the caption back.
  d->KeyDown(del, TShiftState());
  EXPECT_EQ(d->Text(), "");
  d->KeyDown(del, TShiftState());
  EXPECT_EQ(d->Text(), "Wszystkie");

  struct TFilter {
    const char* Text;
    const char* Before;
    const char* After;
  };
  // Only a text that reads as a date gets into the condition, and it goes in its normal form:
  // 2015-1-3 becomes '2015-01-03'. Anything else adds nothing, though a filter already there is
  // kept.
  const std::vector<TFilter> filters = {
      {"2015-01-31", "", "D='2015-01-31'"},
      {"2015-1-3", " AND A=1", "A=1 and D='2015-01-03'"},
      {"Wszystkie", "A=1", "A=1"},
      {"", "", ""},
      {"NULL", "", ""},
      {"2015-01-31' or '1'='1", "", ""},  // no date: no condition
      {"x", "", ""},
  };
  for (const auto& f : filters) {
    d->SetText(QString::fromUtf8(f.Text));
    QString cond = QString::fromUtf8(f.Before);
    d->BuildFilter("D", cond);
    EXPECT_EQ(cond, QString::fromUtf8(f.After)) << f.Text;
  }
}

TEST_F(DatePickerTest, CalendarWindowFollowsKeys) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
  // The picker sits near the right and bottom edges of the screen, so the calendar has to be moved
  // both ways.
  d->SetBounds(900, 700, 150, 24);
  UiTest::ShowAndWait(Form);
  d->SetIBDate("2016-02-29");
  d->DropDown();
  TDropDown* cal = d->Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_TRUE(d->Dropped);
  EXPECT_EQ(cal->Owner(), d);
  EXPECT_EQ(cal->BorderStyle, bsNone);
  EXPECT_LE(cal->Left() + 295, 1024);
  EXPECT_LE(cal->Top() + 275, 768 + 24);
  EXPECT_EQ(cal->Model().Date(), QDate(2016, 2, 29));
  UiTest::KeyClick(cal, Qt::Key_PageDown);
  EXPECT_EQ(d->Text(), "2017-02-28");  // the picker follows at once
  // Home goes one month back from 28 February 2017. The 29th of the start date isn't remembered,
  // so the day stays 28.
  UiTest::KeyClick(cal, Qt::Key_Home);
  EXPECT_EQ(d->Text(), "2017-01-28");
  EXPECT_EQ(cal->eYear()->Text(), "2017");  // the header follows
  EXPECT_EQ(cal->Month()->ItemIndex(), 0);
  EXPECT_EQ(cal->eDay()->Text(), "28");

  // A two-digit year on leaving the field; a day past the month's end.
  struct TYear {
    const char* Typed;
    const char* Shown;
  };
  // Setting the text alone does not expand the year. The focus has to leave the field, which is
  // why each row enters it first and moves to the grid afterwards.
  for (const TYear& y : std::vector<TYear>{{"34", "2034-01-28"}, {"35", "1935-01-28"}}) {
    cal->eYear()->SetFocus();
    cal->eYear()->SetText(QString::fromUtf8(y.Typed));
    cal->Calendar()->SetFocus();
    EXPECT_EQ(d->Text(), QString::fromUtf8(y.Shown)) << y.Typed;
  }
  // A month chosen in the header counts at once, without a change of focus, and 28 January becomes
  // 28 February.
  cal->Month()->SetItemIndexCh(1);
  EXPECT_EQ(d->Text(), "1935-02-28");
  cal->eDay()->SetText("31");
  EXPECT_EQ(d->Text(), "1935-02-28");
  // The focus goes back to the grid, so Esc is tried from there; another test presses it in the
  // year field.
  cal->Calendar()->SetFocus();
  UiTest::KeyClick(cal, Qt::Key_Escape);
  // The picker lets go of the calendar only after the events have run. From here on cal must not
  // be used.
  UiTest::ProcessEvents();
  EXPECT_EQ(d->Calendar(), nullptr);
  EXPECT_FALSE(d->Dropped);
  EXPECT_EQ(d->Text(), "1935-02-28");

  // The clear button empties the picker and closes the calendar.
  d->DropDown();
  ASSERT_NE(d->Calendar(), nullptr);
  TControl* clear = d->Calendar()->btnClearValue();
  ASSERT_TRUE(clear->Visible());
  UiTest::MouseClick(clear, TPoint{5, 5});
  UiTest::ProcessEvents();
  EXPECT_EQ(d->Calendar(), nullptr);
  EXPECT_EQ(d->IBDate(), "NULL");
}

// The year strip, the month grid and the spin buttons move the shown date
// (and the picker with it); a double click on the "today" line takes today.
TEST_F(DatePickerTest, CalendarStripGridAndButtons) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
  UiTest::ShowAndWait(Form);
  d->SetIBDate("2016-03-31");
  d->DropDown();
  TDropDown* cal = d->Calendar();
  ASSERT_NE(cal, nullptr);
  // The strip shows two years on either side of the current year, not of the date shown. It
  // doesn't shift after a click, so its last cell is still this year plus two.
  const int thisYear = QDate::currentDate().year();
  // Gives the middle of a cell, so the clicks stay clear of the cell borders.
  auto cellOf = [](int ACol, int ARow, int AW, int AH) { return TPoint{ACol * AW + AW / 2, ARow * AH + AH / 2}; };
  struct TStep {
    const char* What;
    std::function<void()> Act;
    QDate Shown;
  };
  // The steps run in order and each starts from the date the one before left. The jump to June
  // comes from 31 October, for instance, which is why the day drops to 30, and the next click on
  // day up finds the month already at its end.
  const std::vector<TStep> steps = {
      {"strip, first year", [&] { UiTest::MouseClick(cal->dgYear(), cellOf(0, 0, 44, 18)); },
       QDate(thisYear - 2, 3, 31)},
      {"strip, last year", [&] { UiTest::MouseClick(cal->dgYear(), cellOf(4, 0, 44, 18)); },
       QDate(thisYear + 2, 3, 31)},
      {"month grid: column 1, row 3 is October", [&] { UiTest::MouseClick(cal->dgMonth(), cellOf(1, 3, 23, 28)); },
       QDate(thisYear + 2, 10, 31)},
      {"month grid: column 0, row 5 is June, day held to 30",
       [&] { UiTest::MouseClick(cal->dgMonth(), cellOf(0, 5, 23, 28)); }, QDate(thisYear + 2, 6, 30)},
      {"day up stops at the month's end", [&] { UiTest::MouseClick(cal->btnDayUp(), TPoint{5, 5}); },
       QDate(thisYear + 2, 6, 30)},
      {"day down", [&] { UiTest::MouseClick(cal->btnDayDown(), TPoint{5, 5}); }, QDate(thisYear + 2, 6, 29)},
      {"year down", [&] { UiTest::MouseClick(cal->btnYearDown(), TPoint{5, 5}); }, QDate(thisYear + 1, 6, 29)},
      {"year up", [&] { UiTest::MouseClick(cal->btnYearUp(), TPoint{5, 5}); }, QDate(thisYear + 2, 6, 29)},
  };
  for (const TStep& st : steps) {
    st.Act();
    // The model, the picker's text and the three header fields must agree after each step.
    EXPECT_EQ(cal->Model().Date(), st.Shown) << st.What;
    EXPECT_EQ(d->Text(), st.Shown.toString("yyyy-MM-dd")) << st.What;
    EXPECT_EQ(cal->eYear()->Text(), QString::number(st.Shown.year())) << st.What;
    EXPECT_EQ(cal->Month()->ItemIndex(), st.Shown.month() - 1) << st.What;
    EXPECT_EQ(cal->eDay()->Text(), QString::number(st.Shown.day())) << st.What;
  }
  // Day one cannot go lower; a year field with no number steps from 2008.
  cal->ShowDate(QDate(2020, 5, 1));
  UiTest::MouseClick(cal->btnDayDown(), TPoint{5, 5});
  EXPECT_EQ(cal->Model().Date(), QDate(2020, 5, 1));
  cal->eYear()->SetText("");
  // The empty field counts as 2008, so one step up gives 2009; the month and day stay.
  cal->StepYear(1);
  EXPECT_EQ(cal->Model().Date(), QDate(2009, 5, 1));
  // Months run down the first column and then the second: column * 6 + row + 1, so column 1, row 5
  // is December.
  EXPECT_EQ(TDropDown::GridMonth(0, 0), 1);
  EXPECT_EQ(TDropDown::GridMonth(1, 5), 12);

  // The "today" line, below the seven rows of the grid.
  TControl* grid = cal->Calendar();
  // Below the names row come six weeks and then the "today" line. Six row heights and a half
  // therefore reach the middle of that line.
  UiTest::MouseDoubleClick(grid, TPoint{20, cal->NameRowHeight() + 6 * cal->RowHeight() + cal->RowHeight() / 2});
  UiTest::ProcessEvents();
  EXPECT_EQ(d->Calendar(), nullptr);
  EXPECT_EQ(d->Text(), QDate::currentDate().toString("yyyy-MM-dd"));
}

// The calendar paints with the picker's colours and fonts: weekend columns
// redder, the selected day in its font, today's number circled in blue.
TEST_F(DatePickerTest, CalendarPaintsWithThePickersColoursAndFonts) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
  // With white as the base the weekend colours below can be worked out exactly, and green and
  // purple are easy to tell from the other colours in the grid.
  d->SetCalendarColor(clWhite);
  d->FontNormalDate().SetColor(clGreen);
  d->FontSelectedDate().SetColor(clPurple);
  EXPECT_TRUE(d->FontDayName().Style() & fsBold);
  EXPECT_EQ(d->FontGrayDate().Color(), clSilver);
  d->Font().SetName(QStringLiteral("DejaVu Sans"));
  for (TFont* f : {&d->FontDayName(), &d->FontGrayDate(), &d->FontNormalDate(), &d->FontSelectedDate()})
    EXPECT_EQ(f->Name(), "DejaVu Sans");
  EXPECT_EQ(d->FontGrayDate().Color(), clSilver);  // only the name follows
  UiTest::ShowAndWait(Form);
  const QDate today = QDate::currentDate();
  // Another day of this month is selected, so today is a plain cell.
  const QDate shown = today.day() > 1 ? today.addDays(-1) : today.addDays(1);
  d->SetIBDate(shown.toString("yyyy-MM-dd"));
  d->DropDown();
  TDropDown* cal = d->Calendar();
  ASSERT_NE(cal, nullptr);
  // The grid has to be painted before its picture is taken.
  UiTest::ProcessEvents();
  TControl* grid = cal->Calendar();
  const int nameH = cal->NameRowHeight(), rowH = cal->RowHeight();
  // Row 0 is the names row with its own height, so the first week starts at nameH and each later
  // one rowH further down.
  auto top = [&](int ARow) { return ARow == 0 ? 0 : nameH + (ARow - 1) * rowH; };
  const QImage img = UiTest::Grab(grid);
  // Looks for one pixel of exactly this colour inside the cell. The outer pixel on each side is
  // left out, so that lines and neighbours don't count.
  auto cellHas = [&](int ACol, int ARow, TColor AColor) {
    for (int y = top(ARow) + 1; y < top(ARow) + rowH - 1; ++y)
      for (int x = ACol * 32 + 1; x < (ACol + 1) * 32 - 1; ++x)
        if (UiTest::PixelAt(img, x, y) == AColor) return true;
    return false;
  };
  int todayCol = -1, todayRow = -1, shownCol = -1, shownRow = -1;
  // Both days are looked up in the model, starting below the names row, as their place depends on
  // the month.
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      if (cal->Model().Cell(c, r).Date == today) todayCol = c, todayRow = r;
      if (cal->Model().Cell(c, r).Date == shown) shownCol = c, shownRow = r;
    }
  // Without this check a day that wasn't found would leave -1, and the colour tests would read
  // pixels outside the day rows.
  ASSERT_GE(todayRow, 1);
  ASSERT_GE(shownRow, 1);
  EXPECT_TRUE(cellHas(todayCol, todayRow, clBlue));
  EXPECT_TRUE(cellHas(shownCol, shownRow, clPurple));
  EXPECT_FALSE(cellHas(shownCol, shownRow, clBlue));
  // A plain weekday of the month in the normal font, on the grid colour;
  // Saturday and Sunday backgrounds lowered in green and blue.
  // Rows 2 to 4 hold days of the shown month only.
  int plainRow = 2;
  while (plainRow == todayRow || plainRow == shownRow) ++plainRow;
  // Column 1 is Tuesday, so no weekend colour applies. The loop above can skip two rows at most,
  // so it ends at row 4 or earlier.
  const int plainCol = 1;
  EXPECT_TRUE(cellHas(plainCol, plainRow, clGreen));
  // This point is near the upper right corner of the cell, away from the number, and shows the
  // plain background.
  EXPECT_EQ(UiTest::PixelAt(img, plainCol * 32 + 30, top(plainRow) + 2), clWhite);
  // Saturday takes 30 off green and blue, 255 - 30 = 225; Sunday takes 60 and gets 195.
  EXPECT_EQ(UiTest::PixelAt(img, 5 * 32 + 30, top(plainRow) + 2), RGB(255, 225, 225));
  EXPECT_EQ(UiTest::PixelAt(img, 6 * 32 + 30, top(plainRow) + 2), RGB(255, 195, 195));
  cal->Close();
  UiTest::ProcessEvents();
}

// The names row has its own height; the day rows and the "today" line the
// highest of the fonts. A click just under the names row hits the first week.
TEST_F(DatePickerTest, CalendarRowHeights) {
  UiTest::ScreenMetrics screen(1024, 768);
  struct TCase {
    const char* What;
    // A pointer to the method that returns the font, so that one loop can enlarge a different font
    // in each row.
    TFont& (TLigDatePicker::*Font)();
    int Size;
    bool NamesLower;
  };
  // A large day font raises only the day rows and leaves the names row lower. A large names font
  // raises both, because the day rows take the highest of the fonts, so the names row is never the
  // taller one.
  const std::vector<TCase> cases = {
      {"a large day font", &TLigDatePicker::FontNormalDate, 18, true},
      {"a large names font", &TLigDatePicker::FontDayName, 18, false},
  };
  for (const TCase& k : cases) {
    auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
    (d->*k.Font)().SetSize(k.Size);
    UiTest::ShowAndWait(Form);
    d->SetIBDate("2016-03-15");
    d->DropDown();
    TDropDown* cal = d->Calendar();
    ASSERT_NE(cal, nullptr) << k.What;
    EXPECT_EQ(cal->NameRowHeight() < cal->RowHeight(), k.NamesLower) << k.What;
    EXPECT_LE(cal->NameRowHeight(), cal->RowHeight()) << k.What;
    // Seven rows follow the names row: six weeks and the "today" line.
    EXPECT_EQ(cal->Calendar()->Height(), cal->NameRowHeight() + 7 * cal->RowHeight()) << k.What;
    // March 2016 starts on a Tuesday: row 1, column 2 is 2 March.
    UiTest::MouseClick(cal->Calendar(), TPoint{2 * 32 + 10, cal->NameRowHeight() + 1});
    // The click lands one pixel below the names row. If the names row were taken to be as high as
    // the others, the first case would miss the week.
    EXPECT_EQ(d->Text(), "2016-03-02") << k.What;
    cal->Close();
    UiTest::ProcessEvents();
    // The picker goes only after its calendar has closed, and the next row starts with a new one
    // whose fonts are untouched.
    delete d;
  }
}

// The header reads "Wybierz datę:" once shown; the close button and Esc both
// close through the window's close action, and the picker keeps its date.
TEST_F(DatePickerTest, CalendarHeaderAndClosing) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
  UiTest::ShowAndWait(Form);
  struct TCase {
    const char* What;
    std::function<void(TDropDown*)> Close;
  };
  const std::vector<TCase> cases = {
      {"close button", [](TDropDown* c) { UiTest::MouseClick(c->btnClose(), TPoint{5, 5}); }},
      {"Esc in the year field",
       [](TDropDown* c) {
         c->eYear()->SetFocus();
         UiTest::KeyClick(c, Qt::Key_Escape);
       }},
  };
  for (const TCase& k : cases) {
    // Each row moves the date on by a day, so it is set back first.
    d->SetIBDate("2015-04-07");
    d->DropDown();
    TDropDown* cal = d->Calendar();
    ASSERT_NE(cal, nullptr) << k.What;
    EXPECT_EQ(cal->Caption(), "Wybierz datę");
    EXPECT_EQ(cal->labChooseDate()->Caption(), "Wybierz datę:");
    EXPECT_TRUE(cal->labChooseDate()->Visible());
    ASSERT_TRUE(cal->btnClose()->Visible()) << k.What;
    EXPECT_EQ(cal->btnClose()->Action(), cal->acClose());
    // The picker follows the key at once, so it already holds 8 April when the calendar closes.
    // Closing does not undo the move.
    UiTest::KeyClick(cal, Qt::Key_Right);
    k.Close(cal);
    UiTest::ProcessEvents();
    EXPECT_EQ(d->Calendar(), nullptr) << k.What;
    EXPECT_FALSE(d->Dropped) << k.What;
    EXPECT_EQ(d->Text(), "2015-04-08") << k.What;
  }
}

// "Dziś: " and the year, the month's own (nominative) name and the day.
TEST(CalendarTodayLine, NamesTheMonthInItsOwnForm) {
  // Polish dates in running text take another form of the month ("stycznia"), so the expected
  // names are spelled out here.
  static const char* const months[12] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                         "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  const QDate today = QDate::currentDate();
  // The day is written without a leading zero.
  EXPECT_EQ(TDropDown::TodayText(), QStringLiteral("Dziś: %1 %2 %3")
                                        .arg(today.year())
                                        .arg(QString::fromUtf8(months[today.month() - 1]))
                                        .arg(today.day()));
}

// A calendar font is stored only when it left its default: the control
// font's character set, size and name with the picker's style and colour.
TEST_F(DatePickerTest, CalendarFontsStoredOnlyWhenChanged) {
  struct TCase {
    const char* What;
    std::function<void(TLigDatePicker*)> Change;
    bool DayName, Gray, Normal, Selected;
  };
  // The calendar fonts follow the control font's name but not its size. After a rename they still
  // match their default and nothing is stored; after a resize all four differ from it and all are
  // stored. A change to one font touches only its own flag.
  const std::vector<TCase> cases = {
      {"defaults", [](TLigDatePicker*) {}, false, false, false, false},
      {"control font renamed: all follow", [](TLigDatePicker* d) { d->Font().SetName("DejaVu Sans"); }, false,
       false, false, false},
      {"control font resized: none follow", [](TLigDatePicker* d) { d->Font().SetSize(14); }, true, true, true,
       true},
      {"names not bold", [](TLigDatePicker* d) { d->FontDayName().SetStyle(0); }, true, false, false, false},
      {"gray days black", [](TLigDatePicker* d) { d->FontGrayDate().SetColor(clBlack); }, false, true, false,
       false},
      {"normal days larger", [](TLigDatePicker* d) { d->FontNormalDate().SetSize(12); }, false, false, true,
       false},
      {"selected day in another charset", [](TLigDatePicker* d) { d->FontSelectedDate().SetCharset(0); }, false,
       false, false, true},
      {"selected day in another face", [](TLigDatePicker* d) { d->FontSelectedDate().SetName("Courier"); },
       false, false, false, true},
  };
  for (const TCase& k : cases) {
    // A new picker for each row, so no change carries over into the next.
    auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"));
    k.Change(d);
    EXPECT_EQ(d->IsFontDayNameStored(), k.DayName) << k.What;
    EXPECT_EQ(d->IsFontGrayDateStored(), k.Gray) << k.What;
    EXPECT_EQ(d->IsFontNormalDateStored(), k.Normal) << k.What;
    EXPECT_EQ(d->IsFontSelectedDateStored(), k.Selected) << k.What;
    delete d;
  }
}

}  // namespace

namespace {

class TypingTest : public WindowFixture {};

TEST_F(TypingTest, ThroughTheWindowsKeyRouting) {
  auto* d = AddControl<TLigDatePicker>(Form, Form, QStringLiteral("dpDay"), 10, 10);
  auto* p = AddControl<TLigPickFilter>(Form, Form, QStringLiteral("pfStudent"), 10, 40);
  p->SetIsFilter(true);
  p->SetTabStop(true);
  auto* t = AddControl<TLigTimePicker>(Form, Form, QStringLiteral("tpFrom"), 10, 70);
  t->SetInitValue(ivClearTime);
  // Tab must go from the date picker to the pick filter, which the focus check below relies on.
  d->SetTabOrder(0);
  p->SetTabOrder(1);
  t->SetTabOrder(2);
  UiTest::ShowAndWait(Form);
  // The characters go to the form, not to a control, so the form has to route each one to whatever
  // has the focus. The other tests of typing call KeyPress directly.
  auto type = [this](const QString& S) {
    for (QChar ch : S) UiTest::KeyClick(Form, 0, Qt::NoModifier, QString(ch));
  };

  d->SetFocus();
  type("2015-4-7x");  // the letter is refused
  EXPECT_EQ(d->Text(), "2015-4-7");
  UiTest::KeyClick(Form, Qt::Key_Tab);
  EXPECT_EQ(d->Text(), "2015-04-07");  // checked on leaving
  EXPECT_EQ(Form->FocusedControl, p);
  EXPECT_EQ(p->Text(), "");            // the "all" caption cleared for typing
  type("Nowak");
  EXPECT_EQ(p->Text(), "Nowak");
  // No keys were picked, so the typed name itself serves as the key.
  EXPECT_EQ(p->SelectedKeys(), "'Nowak'");
  // Five presses remove the five letters of "Nowak". Enter on the empty field then brings the
  // "all" caption back.
  for (int i = 0; i < 5; ++i) UiTest::KeyClick(Form, Qt::Key_Backspace);
  UiTest::KeyClick(Form, Qt::Key_Return);
  EXPECT_EQ(p->Text(), "Wszystkie");

  t->SetFocus();
  type("9");
  UiTest::KeyClick(Form, Qt::Key_Return);
  EXPECT_EQ(t->Text(), "09:00");
}

}  // namespace
