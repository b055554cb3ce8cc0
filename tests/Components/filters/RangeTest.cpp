// The range filter and the date-time filter.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/controls/LigMarkup.h"
#include "Components/filters/LigRangeFilter.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

// Checks how two filters turn typed, picked or saved values into conditions and shown text. The
// range filter is fed through its edits, pickers or a layout entry and read back through
// BuildFilter and Text; the date-time filter is read back through PickedDateTime and Text. The
// layout tests run a whole cycle: closing the form saves into UserLayout, the form is freed, and a
// new form with a control of the same name is shown to load the entry. A layout entry that cannot
// be read has to leave the filter unfiltered.
TDateTime Day(int Y, int M, int D) { return TDateTime::FromQDate(QDate(Y, M, D)); }

class RangeFilterTest : public WindowFixture {
protected:
  // The name is fixed, so the control on a reopened form is called the same as the one on the
  // closed form.
  TLigRangeFilter* NewRange(TLigForm* AForm, TFilterRangeType AType) {
    auto* r = AddControl<TLigRangeFilter>(AForm, AForm, QStringLiteral("rfRange"));
    r->SetFilterRangeType(AType);
    return r;
  }
};

TEST_F(RangeFilterTest, BuildFilterTable) {
  struct TCase {
    TFilterRangeType Type;
    const char* From;
    const char* To;
    const char* Field;
    const char* After;
  };
  // The edits as typed (the locale uses "," as decimal separator).
  const std::vector<TCase> cases = {
      {frFloat, "1,5", "2", "F", "(F>=1.500) and (F<=2.000)"},
      {frFloatNotNegative, "1.25", "3,5", "F", "(F>=1.250) and (F<=3.500)"},
      {frInteger, "3", "7", "N", "(N>=3) and (N<=7)"},
      {frMoney, "10,5", "99,99", "K", "(K>=10.50) and (K<=99.99)"},
      {frString, "A", "M", "S", "(S>='A') and (S<='M')"},
      {frString, "O'R", "x' or '1'='1", "S", "(S>='O''R') and (S<='x'' or ''1''=''1')"},
      {frHour, "8", "12:3", "H", "(H>='08:00') and (H<='12:03')"},
      {frHour, "8", "1) or (1=1", "H", "(H>='08:00') and (H<='11:00')"},  // only the digits count
      {frHour, "x", "9", "H", ""},  // no hour read: no condition
  };
  // A fresh filter per row, so the checks of the default state hold for all the types listed.
  for (const auto& c : cases) {
    auto* r = NewRange(Form, c.Type);
    QString f;
    r->BuildFilter(QString::fromUtf8(c.Field), f);
    EXPECT_EQ(f, "");  // full range by default
    EXPECT_FALSE(r->IsSelected());
    // Stands in for typing into the two edits. Numbers may use a comma or a point, but the
    // condition has a point and fixed decimals: "1,5" gives 1.500 as a float, and "10,5" gives
    // 10.50 as money.
    r->TakeEdits(QString::fromUtf8(c.From), QString::fromUtf8(c.To));
    r->BuildFilter(QString::fromUtf8(c.Field), f);
    EXPECT_EQ(f, QString::fromUtf8(c.After)) << c.From << " - " << c.To;
    // Holds for the unreadable hour too: the filter counts as selected although it adds no
    // condition.
    EXPECT_TRUE(r->IsSelected());
    // BuildFilter appends to the text it is given. A leading AND is dropped, and " and " is put in
    // only when there is a condition to add, so an empty one leaves plain "A=1".
    QString joined = QStringLiteral(" AND A=1");
    r->BuildFilter(QString::fromUtf8(c.Field), joined);
    EXPECT_EQ(joined, c.After[0] ? "A=1 and " + QString::fromUtf8(c.After) : QStringLiteral("A=1"));
    // Freed before the next row adds a control with the same name to the same form.
    r->Free();
  }
  auto* r = NewRange(Form, frDate);
  r->SetDateMin(Day(2000, 1, 1));
  // While the full range is on, BuildFilter adds nothing, whatever the dates are.
  r->SetFullRange(false);
  r->SetDateFrom(Day(2015, 1, 1));
  r->SetDateTo(Day(2015, 1, 31));
  QString f;
  r->BuildFilter("D", f);
  EXPECT_EQ(f, "(D>='2015-01-01') and (D<='2015-01-31')");
  // With times in play the upper bound becomes 23:59:59, so that the whole last day stays inside
  // the range.
  r->SetFilterRangeType(frDateTime);
  // Cleared because BuildFilter would otherwise join the new condition to the old one.
  f.clear();
  r->BuildFilter("D", f);
  EXPECT_EQ(f, "(D>='2015-01-01 00:00:00') and (D<='2015-01-31 23:59:59')");
  r->SetDateTo(Day(2014, 12, 1));  // raised to DateFrom
  EXPECT_EQ(r->DateTo(), Day(2015, 1, 1));
  r->Reset();
  f = "A=1";
  r->BuildFilter("D", f);
  EXPECT_EQ(f, "A=1");
  EXPECT_EQ(r->Text(), "Wszystko");
}

TEST_F(RangeFilterTest, BoundsAndShownText) {
  auto* r = NewRange(Form, frInteger);
  r->SetNumberMax(100);
  // 500 is above the maximum and is cut to 100, both in the value and in the shown text.
  r->TakeEdits("5", "500");
  EXPECT_EQ(r->NumberTo(), 100);
  EXPECT_EQ(r->Text(), "5 - 100");
  r->SetFilterRangeType(frFloat);
  // -3 is below the minimum and is raised to 0. The shown text has two decimals and a comma, while
  // the condition uses three and a point.
  r->TakeEdits("-3", "2,5");
  EXPECT_EQ(r->NumberFrom(), 0);  // NumberMin
  EXPECT_EQ(r->Text(), "0,00 - 2,50");
  r->ChooseAll();
  EXPECT_TRUE(r->FullRange());
  EXPECT_EQ(r->EditFrom(), "");
  EXPECT_EQ(r->Text(), "Wszystko");
}

TEST_F(RangeFilterTest, LayoutRoundTripsThroughAReopenedWindow) {
  auto* r = NewRange(Form, frDate);
  UiTest::ShowAndWait(Form);
  // Setting the pickers is enough to leave the full range; SetFullRange is not called.
  r->DatePickFrom()->SetIBDate("2015-01-01");
  r->DatePickTo()->SetIBDate("2015-01-31");
  EXPECT_FALSE(r->FullRange());
  // Closing writes the filter's entry into UserLayout, which the next line reads.
  Form->Close();
  EXPECT_EQ(ReadLayoutEntry(r, LayoutOwnerText(r), UserLayout), "2015-01-01 - 2015-01-31");
  // The guard must not keep a pointer to a form that is about to be freed. It is given the new
  // form below.
  Guard.Form = nullptr;
  Form->Free();
  Form = NewForm();
  Guard.Form = Form;
  // The old pointer died with its form. The new filter is added before the form is shown, so it is
  // there when the layout is loaded.
  r = NewRange(Form, frDate);
  UiTest::ShowAndWait(Form);
  QString f;
  r->BuildFilter("D", f);
  EXPECT_EQ(f, "(D>='2015-01-01') and (D<='2015-01-31')");
  // The shown text has two blanks on either side of the dash, the saved entry only one.
  EXPECT_EQ(r->Text(), "2015-01-01  -  2015-01-31");

  struct TCase {
    TFilterRangeType Type;
    const char* Value;
    bool Full;
    const char* Condition;
  };
  const std::vector<TCase> cases = {
      {frDate, "Wszystko", true, ""},
      {frDate, "NULL - 2015-01-31", true, ""},
      {frDate, "2015-01-01 - x' or '1'='1", true, ""},
      {frDate, "garbage", true, ""},
      {frFloat, "1,5 - 2", false, "(F>=1.500) and (F<=2.000)"},
      {frFloat, "1) or (1=1 - 2", true, ""},
      {frString, "A - O'R", false, "(F>='A') and (F<='O''R')"},
      {frInteger, "x - y", true, ""},
  };
  // An entry is taken whole or not at all: "NULL - 2015-01-31" has one good date and still gives
  // the full range. Strings take any text, with quotes doubled in the condition.
  for (const auto& c : cases) {
    r->SetFilterRangeType(c.Type);
    // Without this, a range left by the row before could pass for the result of this one.
    r->Reset();
    QString layout;
    WriteLayoutEntry(r, LayoutOwnerText(r), QString::fromUtf8(c.Value), layout);
    r->LoadLayout(layout);
    EXPECT_EQ(r->FullRange(), c.Full) << c.Value;
    QString cond;
    r->BuildFilter("F", cond);
    EXPECT_EQ(cond, QString::fromUtf8(c.Condition)) << c.Value;
  }
  r->Reset();
  // The full range is saved as its shown word, which the first row of the table reads back as
  // full.
  r->SaveLayout(UserLayout);
  EXPECT_EQ(ReadLayoutEntry(r, LayoutOwnerText(r), UserLayout), "Wszystko");
}

TEST_F(RangeFilterTest, PanelTakesTheUsersInput) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* r = NewRange(Form, frFloat);
  r->SetBounds(10, 10, 200, 24);
  int closes = 0;
  r->OnCloseUp = [&](TObject*) { ++closes; };
  UiTest::ShowAndWait(Form);
  r->RollDown();
  ASSERT_TRUE(r->IsExpanded());
  TLigForm* panel = r->DropDownForm();
  EXPECT_EQ(panel->Owner(), r);
  EXPECT_EQ(panel->BorderStyle, bsNone);
  EXPECT_EQ(panel->Height(), 113);
  ASSERT_NE(r->EditFromControl(), nullptr);
  // The keys below are sent to the panel, so they reach the lower edit only if it has the focus.
  EXPECT_EQ(panel->FocusedControl, r->EditFromControl());
  // The key code is 0; the character travels in the event's text.
  for (QChar ch : QStringLiteral("1,5")) UiTest::KeyClick(panel, 0, Qt::NoModifier, QString(ch));
  UiTest::KeyClick(panel, Qt::Key_Tab);
  for (QChar ch : QStringLiteral("2")) UiTest::KeyClick(panel, 0, Qt::NoModifier, QString(ch));
  QString f;
  // The panel is still open: typed values count at once, without waiting for RollUp.
  r->BuildFilter("F", f);
  EXPECT_EQ(f, "(F>=1.500) and (F<=2.000)");
  r->RollUp(false);
  UiTest::ProcessEvents();
  EXPECT_FALSE(r->IsExpanded());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(r->Modified());

  // The "all" button returns to the full range and closes the panel.
  r->RollDown();
  // Asked for again after the second RollDown, since the first panel has been closed.
  ASSERT_NE(r->ButtonAll(), nullptr);
  r->ButtonAll()->Click();
  UiTest::ProcessEvents();
  EXPECT_TRUE(r->FullRange());
  EXPECT_FALSE(r->IsExpanded());
  EXPECT_EQ(r->Text(), "Wszystko");

  // Date types show the filter's own pickers, which stay with the filter.
  r->SetFilterRangeType(frDate);
  r->RollDown();
  ASSERT_TRUE(r->IsExpanded());
  EXPECT_EQ(r->DatePickFrom()->Parent(), r->DropDownForm());
  r->DatePickFrom()->SetIBDate("2015-01-01");
  r->DatePickTo()->SetIBDate("2015-01-31");
  f.clear();
  r->BuildFilter("D", f);
  EXPECT_EQ(f, "(D>='2015-01-01') and (D<='2015-01-31')");
  // Freed with the panel open.
}

// Pixels of a glyph in a band of rows that are of the colour.
int CountPixels(const TBitmap& AGlyph, int ARowFrom, int ARowTo, TColor AColor) {
  // Only the first 16 columns count, even if the glyph is wider. Both end rows are included: 4 to
  // 7 is four rows, at most 64 pixels.
  int n = 0;
  for (int y = ARowFrom; y <= ARowTo; ++y)
    for (int x = 0; x < std::min(16, AGlyph.Width()); ++x) n += AGlyph.Pixel(x, y) == AColor;
  return n;
}

TEST_F(RangeFilterTest, GlyphsAndThePanelOfEveryType) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* r = NewRange(Form, frDate);
  UiTest::ShowAndWait(Form);
  // The down arrow is wide at the top, the upward one at the bottom; the
  // OK sign is green; all on the transparent white.
  const TBitmap& down = r->ButtonGlyph1();
  const TBitmap& up = r->ButtonGlyph2();
  ASSERT_EQ(down.Width(), 16);
  ASSERT_EQ(up.Height(), 16);
  // The two bands have four rows each, so the counts compare directly. The margin of 5 demands a
  // clear difference, not a stray pixel.
  EXPECT_GT(CountPixels(down, 4, 7, clBlack), CountPixels(down, 8, 11, clBlack) + 5);
  EXPECT_GT(CountPixels(up, 8, 11, clBlack), CountPixels(up, 4, 7, clBlack) + 5);
  EXPECT_GT(CountPixels(r->ButtonAllGlyph(), 0, 15, RGB(0, 128, 0)), 10);
  for (const TBitmap* g : {&down, &up, &r->ButtonAllGlyph()}) {
    EXPECT_TRUE(g->Transparent);
    EXPECT_EQ(g->TransparentColor(), clWhite);
  }

  // Every type builds its panel without an error; the "all" button wears
  // the OK sign, and a new sign reaches the open panel's button.
  UiTest::MessageCapture messages;
  // The type is changed while the panel is closed, and RollDown then has to show a panel for the
  // new type.
  for (TFilterRangeType t : {frInteger, frCardinal, frFloat, frFloatNotNegative, frDate, frMoney,
                             frMoneyPositive, frString, frHour, frDateTime}) {
    r->SetFilterRangeType(t);
    r->RollDown();
    ASSERT_TRUE(r->IsExpanded()) << int(t);
    ASSERT_NE(r->ButtonAll(), nullptr);
    EXPECT_GT(CountPixels(r->ButtonAll()->Glyph(), 0, 15, RGB(0, 128, 0)), 10) << int(t);
    r->RollUp(false);
    UiTest::ProcessEvents();
  }
  // A type that raised a message while its panel was built or closed would have left a call here.
  EXPECT_TRUE(messages.Calls().empty());
  r->RollDown();
  TBitmap red(16, 16);
  red.Canvas().Brush().SetColor(clRed);
  red.Canvas().FillRect(Rect(0, 0, 16, 16));
  // Set while the panel is open: the button already on screen has to change, not just the stored
  // glyph.
  r->SetButtonAllGlyph(red);
  EXPECT_EQ(r->ButtonAll()->Glyph().Pixel(8, 8), clRed);
  EXPECT_EQ(r->ButtonAllGlyph().Pixel(8, 8), clRed);
  r->RollUp(false);
  UiTest::ProcessEvents();
}

// ---------------------------------------------------------------- date-time

class DateTimeFilterTest : public WindowFixture {
protected:
  TLigDateTimeFilter* NewFilter(TLigForm* AForm) {
    return AddControl<TLigDateTimeFilter>(AForm, AForm, QStringLiteral("dtfMeeting"));
  }
};

TEST_F(DateTimeFilterTest, PickedDateTime) {
  auto* f = NewFilter(Form);
  UiTest::MessageCapture capture;
  struct TCase {
    const char* Written;
    const char* Read;
    const char* Shown;
  };
  const std::vector<TCase> cases = {
      {"2015-04-17 8:00", "2015-04-17 08:00", "2015-04-17 08:00"},
      {"  2015-04-17 13:30:45 ", "2015-04-17 13:30", "2015-04-17 13:30"},  // cut to 16 characters
      {"null", "NULL", "Wszystkie"},
  };
  // One filter takes the rows in turn. "8:00" gains a leading zero, outer blanks and seconds are
  // dropped, and "null" in small letters empties the value.
  for (const auto& c : cases) {
    f->SetPickedDateTime(QString::fromUtf8(c.Written));
    EXPECT_EQ(f->PickedDateTime(), QString::fromUtf8(c.Read)) << c.Written;
    EXPECT_EQ(f->Text(), QString::fromUtf8(c.Shown)) << c.Written;
  }
  EXPECT_TRUE(capture.Calls().empty());
  // A known good value, so that the refused one after it can be seen to change nothing.
  f->SetPickedDateTime("2015-04-17 8:00");
  f->SetPickedDateTime("2015-04-18");  // no blank: a warning, nothing changes
  // The capture has counted since the start of the test and was empty just above, so this one call
  // comes from the refused value.
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_TRUE(capture.Calls()[0].Text.contains("Brak spacji"));
  EXPECT_EQ(f->PickedDateTime(), "2015-04-17 08:00");
  // An empty time keeps the date and reads as midnight.
  f->SetPickedTime("");
  EXPECT_EQ(f->PickedDateTime(), "2015-04-17 00:00");
  f->Reset();
  EXPECT_EQ(f->Text(), "Wszystkie");
  EXPECT_EQ(f->PickedDate(), "");
  EXPECT_TRUE(f->AllSelected());
}

TEST_F(DateTimeFilterTest, WindowAndLayoutRoundTrip) {
  UiTest::ScreenMetrics screen(1024, 768);
  auto* f = NewFilter(Form);
  UiTest::ShowAndWait(Form);
  f->RollDown();
  ASSERT_TRUE(f->IsExpanded());
  ASSERT_NE(f->ComboForm(), nullptr);
  EXPECT_EQ(f->ComboForm()->Owner(), f);
  EXPECT_EQ(f->ComboForm()->Height(), 139);  // two rows of four hour buttons
  EXPECT_EQ(f->HourButtonCount(), 8);
  // The date comes from the picker and the time from an hour button; together they make
  // "2015-04-17 13:30".
  f->DatePicker()->SetIBDate("2015-04-17");
  TControl* hour = f->HourButton(3);
  ASSERT_NE(hour, nullptr);
  EXPECT_EQ(hour->Caption(), "13:30");
  UiTest::MouseClick(hour, TPoint{hour->Width() / 2, hour->Height() / 2});
  EXPECT_EQ(f->TimePicker()->Text(), "13:30");
  EXPECT_EQ(f->PickedDateTime(), "2015-04-17 13:30");
  EXPECT_EQ(f->Text(), "2015-04-17 13:30");
  // The state text still holds the marker although a date-time is picked, so the saved entry below
  // must come from the shown text.
  EXPECT_EQ(f->StateText(), "#Wszystkie");
  Form->Close();
  // The shown date-time is kept, not the marker.
  EXPECT_EQ(ReadLayoutEntry(f, LayoutOwnerText(f), UserLayout), "2015-04-17 13:30");
  // Same order as in the range test: the guard lets go of the form before it is freed.
  Guard.Form = nullptr;
  Form->Free();

  Form = NewForm();
  Guard.Form = Form;
  f = NewFilter(Form);
  UiTest::ShowAndWait(Form);
  EXPECT_EQ(f->PickedDateTime(), "2015-04-17 13:30");
  EXPECT_EQ(f->Text(), "2015-04-17 13:30");
  // Loading a saved value does not count as a change by the user.
  EXPECT_FALSE(f->Modified());

  // The marker itself, the word in small letters, a quoted condition and a date with month 13 must
  // all end as nothing picked.
  for (const char* garbage : {"#Wszystkie", "wszystkie", "x' or '1'='1", "2015-13-45 10:00"}) {
    // Starts from the empty state, so the entry alone decides the result.
    f->Reset();
    QString layout;
    WriteLayoutEntry(f, LayoutOwnerText(f), QString::fromUtf8(garbage), layout);
    f->LoadLayout(layout);
    EXPECT_EQ(f->Text(), "Wszystkie") << garbage;
    EXPECT_EQ(f->PickedDate(), "") << garbage;
  }
  f->Reset();
  f->SaveLayout(UserLayout);
  // With nothing picked the entry is empty, whereas the range filter writes its word for the full
  // range.
  EXPECT_EQ(ReadLayoutEntry(f, LayoutOwnerText(f), UserLayout), "");
}

}  // namespace
