/*
 * Shows a drop-down calendar and passes each date chosen in it straight to the picker.
 * TDropDown::GetDate builds the window and its controls; the day grid, year strip and month grid
 * paint from the shared TCalendarModel and report clicks back to the window. Whatever the source
 * of a change, it ends in ShowDate, which updates the model, rewrites the header fields, informs
 * the picker and repaints. SelfChange marks header writes made by the window itself, so that their
 * change events do not start another round.
 */
#include "Components/filters/LigCalendarDP.h"

#include <algorithm>
#include <functional>

#include "Components/colour/LibColors.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timers.h"

TCalendarModel::TCalendarModel() { SetDate(QDate::currentDate()); }

// The bounds are inclusive: 34 becomes 2034, 35 becomes 1935. Negative years and those of three or
// more digits come back unchanged.
int TCalendarModel::ExpandYear(int AYear) {
  if (AYear >= 0 && AYear < 35) return 2000 + AYear;
  if (AYear >= 35 && AYear <= 99) return 1900 + AYear;
  return AYear;
}

QDate TCalendarModel::HeaderDate(const QString& AYear, int AMonth, const QString& ADay) {
  bool ok = false;
  int year = AYear.trimmed().toInt(&ok);
  // Text that is not a number falls back to 2008 for the year and to 1 for the day, so a
  // half-empty header still yields a date.
  if (!ok) year = 2008;
  int day = ADay.trimmed().toInt(&ok);
  if (!ok) day = 1;
  const QDate first(year, AMonth, 1);
  if (!first.isValid() || day < 1) return QDate::currentDate();
  // Year 2024, month 2 and day 31 give 29 February 2024.
  return QDate(year, AMonth, std::min(day, first.daysInMonth()));
}

void TCalendarModel::SetDate(const QDate& ADate) {
  QDate d = ADate.isValid() ? ADate : QDate::currentDate();
  if (d < QDate(1900, 1, 1)) d = QDate(1900, 1, 1);
  FDate = d;
  // The cells depend on the year and month alone, so moving within a month keeps them. The filled
  // year starts at 0, which makes the constructor's call fill the grid.
  if (d.year() != FFilledYear || d.month() != FFilledMonth) Fill();
}

void TCalendarModel::Fill() {
  FFilledYear = FDate.year();
  FFilledMonth = FDate.month();
  const TFormatSettings& fs = FormatSettings();
  for (int c = 0; c < 7; ++c) {
    // The settings count from Sunday; the grid from Monday.
    FCells[0][c].Display = fs.ShortDayNames[(c + 1) % 7];
    FCells[0][c].DayNumber = -1;
    FCells[0][c].Date = QDate();
  }
  const QDate first(FDate.year(), FDate.month(), 1);
  // If the 1st is a Wednesday, dayOfWeek() is 3 and f is 2, so the grid starts two days earlier,
  // on Monday. At most 6 leading days and 31 days of the month need 37 of the 42 cells, so the
  // whole month always fits.
  const int f = first.dayOfWeek() - 1;  // Monday = 0
  QDate d = first.addDays(-f);
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      FCells[r][c].Date = d;
      FCells[r][c].Display = QString::number(d.day());
      FCells[r][c].DayNumber = int(TDateTime::FromQDate(d).Value());
      d = d.addDays(1);
    }
}

// A known key gives true even when SetDate holds the date at 1900-01-01, so the grid treats the
// key as handled. QDate keeps month steps inside the month: End on 31 January lands on the last
// day of February.
bool TCalendarModel::HandleKey(Word AKey) {
  QDate d = FDate;
  switch (AKey) {
    case VK_PRIOR: d = d.addYears(-1); break;
    case VK_NEXT: d = d.addYears(1); break;
    case VK_HOME: d = d.addMonths(-1); break;
    case VK_END: d = d.addMonths(1); break;
    case VK_LEFT: d = d.addDays(-1); break;
    case VK_RIGHT: d = d.addDays(1); break;
    case VK_UP: d = d.addDays(-7); break;
    case VK_DOWN: d = d.addDays(7); break;
    default: return false;
  }
  SetDate(d);
  return true;
}

// On a 1920 x 1080 screen, a control 24 high at (1800, 900) with ACtX 0 gives x = 1920 - 295 =
// 1625 and y = 1080 - 24 - 275 = 781, so the result is (1625, 805). The final max calls keep the
// left and top edges on a screen too small for the window.
TPoint CalendarDropDownPos(TPoint AControlScreenPos, int AControlHeight, int ACtX, int AScreenWidth,
                           int AScreenHeight) {
  int x = AControlScreenPos.X + ACtX;
  if (x + 295 > AScreenWidth) x = AScreenWidth - 295;
  int y = AControlScreenPos.Y;
  if (y + AControlHeight + 275 > AScreenHeight) y = AScreenHeight - AControlHeight - 275;
  return TPoint{std::max(x, 0), std::max(y, 0) + AControlHeight};
}

// ---------------------------------------------------------------- window

namespace {
constexpr int ColW = 32;
int FontTextHeight(const TFont* AFont) {
  TCanvas c;
  // Without a font the canvas measures with the one it starts with, so a window without a picker
  // still gets row heights.
  if (AFont) c.SetFont(*AFont);
  return c.TextHeight(QStringLiteral("Wy0"));
}
}  // namespace

// The day grid of the calendar window, with the "today" line under it.
class TCalendarGrid : public TLigCustomFocusable {
public:
  explicit TCalendarGrid(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}
  TDropDown* Window = nullptr;
  // Tick count of the last key or accepted day press, compared in MouseDown.
  std::uint32_t LastEvent = 0;
  bool HadEvent = false;  // no key or click yet: the first press always counts
  // Row of the latest press; DblClick has no coordinates and relies on it.
  int LastRow = -1;
  int NameH = 22, RowH = 22;

  // The names row takes the day-name font's height, the day rows and the
  // "today" line the highest of the four fonts, each with two pixels more.
  void Measure() {
    const int names = FontTextHeight(Window->DayNameFont);
    NameH = 2 + names;
    RowH = 2 + std::max({names, FontTextHeight(Window->GrayDateFont), FontTextHeight(Window->NormalDateFont),
                         FontTextHeight(Window->SelectedDateFont)});
  }
  // With both heights at 22, row 7 runs from 22 + 6 * 22 = 154 to 176. Painting, hit testing and
  // the window's height all rest on these formulas, so they must change together.
  int RowTop(int ARow) const { return ARow == 0 ? 0 : NameH + (ARow - 1) * RowH; }
  int RowBottom(int ARow) const { return ARow == 0 ? NameH : NameH + ARow * RowH; }
  // The row under Y: 0 the names, 1 to 6 the days, 7 the "today" line.
  int RowAt(int Y) const { return Y < NameH ? 0 : 1 + (Y - NameH) / RowH; }
  void KeyDown(Word& Key, TShiftState Shift) override {
    LastEvent = GetTickCount();
    HadEvent = true;
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      // Nothing needs confirming here: the picker already received each date as it was shown.
      Window->Close();
      return;
    }
    TCalendarModel& m = Window->Model();
    if (m.HandleKey(Key)) {
      Window->ShowDate(m.Date());
      return;
    }
    TLigCustomFocusable::KeyDown(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TLigCustomFocusable::MouseDown(Button, Shift, X, Y);
    const int row = RowAt(Y), col = X / ColW;
    LastRow = row;
    // Handled before the time check, so a press on this line counts however soon it follows
    // another event.
    if (row == 7) {
      Window->TodayClick();
      return;
    }
    const std::uint32_t now = GetTickCount();
    // A press less than 86 ms after the last event is dropped and does not renew LastEvent. The
    // unsigned difference stays right when the tick count wraps around.
    if (HadEvent && now - LastEvent < 86) return;
    LastEvent = now;
    HadEvent = true;
    if (row >= 1 && row <= 6 && col >= 0 && col < 7) Window->ShowDate(Window->Model().Cell(col, row).Date);
  }
  void DblClick() override {
    if (LastRow == 7)
      Window->TodayDblClick();
    else
      Window->Close();
  }

protected:
  void DoPaint() override {
    TCanvas& c = Canvas();
    const TCalendarModel& m = Window->Model();
    const TColor base = ColorToRGB(Window->FCalendarColor);
    const QDate today = QDate::currentDate();
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 7; ++col) {
        const TCellDatum& d = m.Cell(col, r);
        // The r > 0 test keeps the names row, whose dates are null, out of the selection.
        const bool selected = r > 0 && d.Date == m.Date();
        TColor bg = base;
        // Saturday and Sunday are tinted from the base colour, and the names row and the selection
        // then darken that result, so the weekend columns stay distinct in each state.
        if (col == 5) bg = AdjustColorRGB(bg, 0, -30, -30);
        if (col == 6) bg = AdjustColorRGB(bg, 0, -60, -60);
        if (r == 0) bg = AdjustColor(bg, -20);
        const TRect cell = Rect(col * ColW, RowTop(r), (col + 1) * ColW, RowBottom(r));
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(selected ? AdjustColor(bg, -30) : bg);
        c.FillRect(cell);
        if (selected) {
          c.Brush().SetColor(AdjustColor(bg, -35));
          c.FrameRect(cell);
        }
        const TFont* f = Window->NormalDateFont;
        if (r == 0)
          f = Window->DayNameFont;
        else if (selected)
          f = Window->SelectedDateFont;
        else if (d.Date.month() != m.Date().month())
          f = Window->GrayDateFont;
        // The font has to be set before the text is measured below, both for centring and for the
        // width of the ellipse around today.
        if (f) c.SetFont(*f);
        if (r == 0 && col == 6) c.Font().SetColor(clRed);
        c.Brush().SetStyle(bsClear);
        const int th = c.TextHeight(d.Display);
        c.TextOut(cell.Left + 6, cell.Top + (cell.Bottom - cell.Top - th) / 2, d.Display);
        if (r > 0 && d.Date == today) {
          c.Pen().SetColor(clBlue);
          c.Ellipse(cell.Left, cell.Top + 1, cell.Left + 6 + c.TextWidth(d.Display) + 8, cell.Bottom - 1);
        }
        c.Brush().SetStyle(bsSolid);
      }
    c.Pen().SetColor(clBlack);
    c.MoveTo(0, NameH - 1);
    c.LineTo(7 * ColW, NameH - 1);
    c.Brush().SetColor(Window->FFooterColor);
    c.FillRect(Rect(0, RowTop(7), 7 * ColW, RowBottom(7)));
    // Only colour and underline change here; otherwise the line is drawn in the font left by the
    // last day cell.
    c.Font().SetColor(Window->FTodayColor);
    c.Font().SetStyle(c.Font().Style() | fsUnderline);
    c.Brush().SetStyle(bsClear);
    c.TextOut(6, RowTop(7) + 1, TDropDown::TodayText());
    c.Brush().SetStyle(bsSolid);
  }
};

QString TDropDown::TodayText() {
  return QStringLiteral("Dziś: ") +
         FormatDateTime(QStringLiteral("yyy mmmm d"), TDateTime::FromQDate(QDate::currentDate()));
}

// Both getters need the grid that GetDate creates; on a window built by the constructor alone
// FGrid is null.
int TDropDown::NameRowHeight() const { return static_cast<const TCalendarGrid*>(FGrid)->NameH; }
int TDropDown::RowHeight() const { return static_cast<const TCalendarGrid*>(FGrid)->RowH; }

// Five years around this year in one row; the year of the header bold blue.
class TYearStrip : public TLigCustomFocusable {
public:
  explicit TYearStrip(TComponent* AOwner) : TLigCustomFocusable(AOwner) { SetTabStop(false); }
  TDropDown* Window = nullptr;
  static constexpr int CellW = 44;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TLigCustomFocusable::MouseDown(Button, Shift, X, Y);
    const int col = X / CellW;
    // X = 100 falls in column 2, the middle cell, which stands for the current year. Presses right
    // of the fifth cell are ignored.
    if (col >= 0 && col < 5) Window->ChooseYear(TDropDown::StripYear(col));
  }

protected:
  void DoPaint() override {
    TCanvas& c = Canvas();
    // The strip stays around the current year, so when the shown year lies outside it no cell is
    // highlighted.
    const int shown = Window->Model().Date().year();
    for (int col = 0; col < 5; ++col) {
      const int y = TDropDown::StripYear(col);
      const TRect cell = Rect(col * CellW, 0, (col + 1) * CellW, Height());
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(ColorToRGB(Window->FCalendarColor));
      c.FillRect(cell);
      // Set anew for each cell, or the bold blue of the shown year would carry over to the cells
      // after it.
      c.SetFont(Font());
      if (y == shown) {
        c.Font().SetStyle(fsBold);
        c.Font().SetColor(clBlue);
      }
      c.Brush().SetStyle(bsClear);
      const QString t = QString::number(y);
      c.TextOut(cell.Left + (CellW - c.TextWidth(t)) / 2, (Height() - c.TextHeight(t)) / 2, t);
      c.Brush().SetStyle(bsSolid);
    }
  }
};

// The twelve months in two columns of six: the number over the short name.
class TMonthGrid : public TLigCustomFocusable {
public:
  explicit TMonthGrid(TComponent* AOwner) : TLigCustomFocusable(AOwner) { SetTabStop(false); }
  TDropDown* Window = nullptr;
  static constexpr int CellW = 23, CellH = 28;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TLigCustomFocusable::MouseDown(Button, Shift, X, Y);
    const int col = X / CellW, row = Y / CellH;
    // A press at (30, 60) is column 1, row 2, which gives month 6 + 2 + 1 = 9.
    if (col >= 0 && col < 2 && row >= 0 && row < 6) Window->ChooseMonth(TDropDown::GridMonth(col, row));
  }

protected:
  void DoPaint() override {
    TCanvas& c = Canvas();
    const int shown = Window->Model().Date().month();
    for (int col = 0; col < 2; ++col)
      for (int row = 0; row < 6; ++row) {
        const int month = TDropDown::GridMonth(col, row);
        const TRect cell = Rect(col * CellW, row * CellH, (col + 1) * CellW, (row + 1) * CellH);
        const bool selected = month == shown;
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(selected ? AdjustColorRGB(ColorToRGB(clYellow), -25, -20, 0)
                                    : ColorToRGB(Window->FCalendarColor));
        c.FillRect(cell);
        c.Brush().SetStyle(bsClear);
        c.SetFont(Font());
        if (selected) {
          c.Font().SetStyle(fsBold);
          c.Font().SetColor(clBlue);
        }
        const QString n = QString::number(month);
        c.TextOut(cell.Left + (CellW - c.TextWidth(n)) / 2, cell.Top + 1, n);
        // The name is drawn small and grey even in the selected cell; the SetFont call above
        // restores the size for the next number.
        c.Font().SetSize(7);
        c.Font().SetStyle(0);
        c.Font().SetColor(RGB(55, 55, 55));
        const QString name = FormatSettings().ShortMonthNames[month - 1];
        c.TextOut(cell.Left + (CellW - c.TextWidth(name)) / 2, cell.Top + CellH / 2, name);
        c.Brush().SetStyle(bsSolid);
      }
  }
};

// Makes only the bare window. The controls come from GetDate, which is why the methods below check
// their pointers first.
TDropDown::TDropDown(TComponent* AOwner) : TLigForm(AOwner) {
  BorderStyle = bsNone;
  SetFormStyle(fsStayOnTop);
  SetCaption(QStringLiteral("Wybierz datę"));
  SetBounds(0, 0, 287, 243);
}

TDropDown* TDropDown::GetDate(TLigDatePicker* AAssociate, int X, int Y, TDateTime AStartDate, bool AAllowNull) {
  auto* w = Make<TDropDown>(AAssociate);
  w->FAssociate = AAssociate;
  w->FAllowNull = AAllowNull;
  // The fonts are borrowed as pointers into the picker, so they must outlive the window's
  // painting; the colours are copied. Without a picker the field defaults stay in force.
  if (AAssociate) {
    w->DayNameFont = &AAssociate->FontDayName();
    w->GrayDateFont = &AAssociate->FontGrayDate();
    w->NormalDateFont = &AAssociate->FontNormalDate();
    w->SelectedDateFont = &AAssociate->FontSelectedDate();
    w->FCalendarColor = AAssociate->CalendarColor();
    w->FFooterColor = AAssociate->FooterColor();
    w->FTodayColor = AAssociate->TodayColor();
  }
  // A start value of zero or less counts as no date and opens the calendar on today.
  double start = std::max(0.0, AStartDate.Value());
  w->FModel.SetDate(start > 0 ? TDateTime(start).ToQDate() : QDate::currentDate());
  // Builds one small header button. The step captures w as a plain pointer, which relies on the
  // button being owned by that window.
  auto spin = [w](const QString& ACaption, int ALeft, std::function<void()> AStep) {
    auto* b = Make<TLigSpeedButton>(w);
    b->SetParent(w);
    b->SetCaption(ACaption);
    b->SetBounds(ALeft, 30, 14, 24);
    b->OnClick = [AStep = std::move(AStep)](TObject*) { AStep(); };
    return b;
  };
  w->FYearDown = spin(QStringLiteral("<"), 2, [w] { w->StepYear(-1); });
  w->FYear = Make<TLigEdit>(w);
  w->FYear->SetParent(w);
  w->FYear->SetDataType(edtInteger);
  w->FYear->SetMaxLength(4);
  w->FYear->CaptionSpace = false;
  w->FYear->SetCtX(0);
  w->FYear->SetBounds(16, 30, 44, 24);
  w->FYear->OnChange = [w](TObject*) {
    // Applied only once four characters are present; otherwise typing 2024 would already jump to
    // another year at its first digits. Shorter entries wait for YearExit.
    if (!w->SelfChange && w->FYear->Text().size() > 3) w->ApplyHeader();
  };
  w->FYear->OnExit = [w](TObject*) { w->YearExit(); };
  w->FYearUp = spin(QStringLiteral(">"), 60, [w] { w->StepYear(1); });
  w->FMonth = Make<TLigComboBox>(w);
  w->FMonth->SetParent(w);
  w->FMonth->SetIsFilter(true);
  w->FMonth->SetDropDownCount(13);
  // Items are added in calendar order, so the item index is the month minus one; ChooseMonth,
  // ShowHeader and ApplyHeader depend on that.
  for (int m = 1; m <= 12; ++m)
    w->FMonth->AddItem(QStringLiteral("%1 - %2").arg(m).arg(FormatSettings().LongMonthNames[m - 1]),
                       QString::number(m));
  w->FMonth->SetCtX(0);
  w->FMonth->SetBounds(76, 30, 136, 24);
  w->FMonth->SetCtWidth(136);
  w->FMonth->OnChange = [w](TObject*) {
    if (!w->SelfChange) w->ApplyHeader();
  };
  w->FDayDown = spin(QStringLiteral("<"), 214, [w] { w->StepDay(-1); });
  w->FDay = Make<TLigEdit>(w);
  w->FDay->SetParent(w);
  w->FDay->SetDataType(edtInteger);
  w->FDay->SetMaxLength(2);
  w->FDay->CaptionSpace = false;
  w->FDay->SetCtX(0);
  w->FDay->SetBounds(228, 30, 30, 24);
  w->FDay->OnChange = [w](TObject*) {
    if (!w->SelfChange) w->ApplyHeader();
  };
  w->FDayUp = spin(QStringLiteral(">"), 258, [w] { w->StepDay(1); });
  w->FClear = Make<TLigSpeedButton>(w);
  w->FClear->SetParent(w);
  w->FClear->SetCaption(QStringLiteral("X"));
  w->FClear->SetHint(QStringLiteral("Wyczyść wartość"));
  w->FClear->SetBounds(240, 4, 21, 21);
  w->FClear->SetVisible(AAllowNull);
  w->FClear->OnClick = [w](TObject*) { w->ClearValue(); };
  w->FActionList = Make<TActionList>(w);
  w->FacClose = Make<TAction>(w);
  w->FacClose->SetActionList(w->FActionList);
  w->FacClose->ShortCut = ShortCut(VK_ESCAPE, TShiftState());
  w->FacClose->OnExecute = [w](TObject*) { w->Close(); };
  w->FCloseBtn = Make<TLigSpeedButton>(w);
  w->FCloseBtn->SetParent(w);
  w->FCloseBtn->SetCaption(QStringLiteral("\u00D7"));
  w->FCloseBtn->SetBounds(262, 4, 21, 21);
  // The button and the Esc shortcut share one action, so both close the window the same way.
  w->FCloseBtn->SetAction(w->FacClose);
  w->FChooseDate = Make<TLigLabel>(w);
  w->FChooseDate->SetParent(w);
  w->FChooseDate->SetBounds(4, 8, 200, 16);
  auto* months = Make<TMonthGrid>(w);
  months->Window = w;
  w->FMonthGrid = months;
  months->SetParent(w);
  months->SetBounds(2, 60, 2 * TMonthGrid::CellW, 6 * TMonthGrid::CellH);
  auto* years = Make<TYearStrip>(w);
  years->Window = w;
  w->FYearStrip = years;
  years->SetParent(w);
  years->SetBounds(50, 60, 5 * TYearStrip::CellW, 18);
  auto* grid = Make<TCalendarGrid>(w);
  grid->Window = w;
  // Must follow the Window assignment, whose fonts it reads, and precede RowBottom(7), which uses
  // the measured heights.
  grid->Measure();
  w->FGrid = grid;
  grid->SetParent(w);
  grid->SetBounds(50, 80, 7 * ColW, grid->RowBottom(7));
  // Runs after the year, month and day fields all exist, because it writes to the three of them
  // after testing only FYear.
  w->ShowHeader();
  w->OnClose = [w](TObject*, TCloseAction& AAction) {
    // The window frees itself on closing, so the picker is told here and must not use the pointer
    // afterwards.
    AAction = caFree;
    if (w->FAssociate) w->FAssociate->CalendarClosed(w);
  };
  // Rows of 20 need 80 + 160 + 2 = 242 pixels, so 243 stays; rows of 22 need 258 and enlarge the
  // window.
  w->SetBounds(X, Y, 287, std::max(243, 80 + grid->RowBottom(7) + 2));
  w->Show();
  grid->SetFocus();
  return w;
}

void TDropDown::ChooseYear(int AYear) {
  if (FYear) FYear->SetText(QString::number(AYear));
  ApplyHeader();
}

void TDropDown::ChooseMonth(int AMonth) {
  if (!FMonth) return;
  // Keeps the combo box's change handler quiet, leaving the one ApplyHeader call below to take the
  // month.
  SelfChange = true;
  FMonth->SetItemIndex(AMonth - 1);
  SelfChange = false;
  ApplyHeader();
}

void TDropDown::StepYear(int ADelta) {
  if (!FYear) return;
  bool ok = false;
  // Steps from the text in the field, not from the model, so a year typed but not yet applied
  // counts.
  int y = FYear->Text().trimmed().toInt(&ok);
  if (!ok) y = 2008;
  ChooseYear(y + ADelta);
}

void TDropDown::StepDay(int ADelta) {
  if (!FDay) return;
  const QDate d = FModel.Date();
  // Held within the shown month: one more on the 31st stays on the 31st and does not move to the
  // next month.
  const int day = std::clamp(d.day() + ADelta, 1, d.daysInMonth());
  FDay->SetText(QString::number(day));
  ApplyHeader();
}

void TDropDown::TodayClick() { ShowDate(QDate::currentDate()); }

void TDropDown::TodayDblClick() {
  ShowDate(QDate::currentDate());
  Close();
}

void TDropDown::ShowHeader() {
  if (!FYear) return;
  // Without the flag, writing the new year could apply it together with the old month and day, and
  // that mixed date would reach the picker.
  SelfChange = true;
  const QDate d = FModel.Date();
  FYear->SetText(QString::number(d.year()));
  FMonth->SetItemIndex(d.month() - 1);
  FDay->SetText(QString::number(d.day()));
  SelfChange = false;
}

void TDropDown::ApplyHeader() {
  if (SelfChange || !FYear) return;
  // With no month selected the index is -1 and January is used. ShowDate writes the result back,
  // so day 31 typed for April turns into 30 in the field.
  ShowDate(TCalendarModel::HeaderDate(FYear->Text(), std::max(0, FMonth->ItemIndex()) + 1, FDay->Text()));
}

void TDropDown::YearExit() {
  if (!FYear) return;
  bool ok = false;
  const int y = FYear->Text().trimmed().toInt(&ok);
  // Only one or two characters are expanded: 7 becomes 2007 and 99 becomes 1999. A year such as
  // 150 passes through and ends at the model's lower limit of 1900.
  if (ok && FYear->Text().trimmed().size() <= 2) {
    SelfChange = true;
    FYear->SetText(QString::number(TCalendarModel::ExpandYear(y)));
    SelfChange = false;
  }
  ApplyHeader();
}

void TDropDown::ShowDate(const QDate& ADate) {
  // The model comes first because it may correct the date; the header and the picker then both
  // take FModel.Date() and cannot differ from the grid.
  FModel.SetDate(ADate);
  ShowHeader();
  if (FAssociate) FAssociate->SetDateTime(TDateTime::FromQDate(FModel.Date()));
  Invalidate();
  for (TControl* c : {static_cast<TControl*>(FGrid), static_cast<TControl*>(FYearStrip),
                      static_cast<TControl*>(FMonthGrid)})
    if (c) c->Invalidate();
}

void TDropDown::ClearValue() {
  // An empty string clears the picker's value. When null is not allowed the value stays, but the
  // window still closes.
  if (FAssociate && FAllowNull) FAssociate->SetIBDate(QString());
  Close();
}

void TDropDown::DoShow() {
  TLigForm::DoShow();
  if (FChooseDate) FChooseDate->SetCaption(QStringLiteral("Wybierz datę:"));
}

void TDropDown::Deactivate() {
  TLigForm::Deactivate();
  // The picker hears of the deactivation before Close leads to its CalendarClosed call.
  if (FAssociate) FAssociate->NoteCalendarDeactivated();
  Close();
}
