/*
 * Calendar popup for a date picker: a model holding the chosen date and a six-week cell table, a
 * grid control that paints it, and a borderless window with year, month and day fields above. Date
 * keys, clicks and field edits end in TDropDown::ShowDate, which updates the model, rewrites the
 * fields and passes the date to the picker at once, so closing the window confirms nothing
 * further. SelfChange keeps the window's own field updates from being taken for user input.
 */
#include "Components/LigCalendarDP.h"

#include <QLocale>
#include <algorithm>

#include "Components/LibColors.h"
#include "Components/LigComboBox.h"
#include "Components/LigDatePicker.h"
#include "Components/LigEdit.h"
#include "Components/LigSpeedButton.h"
#include "platform/ui/Timers.h"

TCalendarModel::TCalendarModel() { SetDate(QDate::currentDate()); }

// Two-digit years pivot at 35: 34 becomes 2034, 35 becomes 1935. Negative values and values from
// 100 up come back unchanged.
int TCalendarModel::ExpandYear(int AYear) {
  if (AYear >= 0 && AYear < 35) return 2000 + AYear;
  if (AYear >= 35 && AYear <= 99) return 1900 + AYear;
  return AYear;
}

// Builds a valid date from whatever the fields hold. Unreadable text falls back to year 2008 or
// day 1, a day past the month's end is pulled back (31 in February 2023 gives the 28th), and a day
// below 1 or an invalid year or month gives today.
QDate TCalendarModel::HeaderDate(const QString& AYear, int AMonth, const QString& ADay) {
  bool ok = false;
  int year = AYear.trimmed().toInt(&ok);
  if (!ok) year = 2008;
  int day = ADay.trimmed().toInt(&ok);
  if (!ok) day = 1;
  const QDate first(year, AMonth, 1);
  if (!first.isValid() || day < 1) return QDate::currentDate();
  return QDate(year, AMonth, std::min(day, first.daysInMonth()));
}

// FDate must be set before Fill, which reads it; the cells are rebuilt only when the year or month
// changes. The copy in d keeps the value steady should ADate refer to a cell that Fill overwrites.
void TCalendarModel::SetDate(const QDate& ADate) {
  QDate d = ADate.isValid() ? ADate : QDate::currentDate();
  if (d < QDate(1900, 1, 1)) d = QDate(1900, 1, 1);
  FDate = d;
  if (d.year() != FFilledYear || d.month() != FFilledMonth) Fill();
}

void TCalendarModel::Fill() {
  FFilledYear = FDate.year();
  FFilledMonth = FDate.month();
  const QLocale pl(QLocale::Polish, QLocale::Poland);
  for (int c = 0; c < 7; ++c) {
    FCells[0][c].Display = pl.dayName(c + 1, QLocale::ShortFormat);
    FCells[0][c].DayNumber = -1;
    FCells[0][c].Date = QDate();
  }
  const QDate first(FDate.year(), FDate.month(), 1);
  // Backs up to the Monday on or before the 1st: for a Wednesday f is 2 and the table starts two
  // days earlier. Six rows suffice, as at most 6 + 31 = 37 of the 42 cells are needed.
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

// Qt shortens the day when a month or year step needs it, so 31 March less a month is the last day
// of February. False means the key is still to be handled.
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

// Works with the control's top edge and adds its height back at the end. On a 1080-high screen a
// 24-high control at 900 would need 1199, so y becomes 781 and the window opens at 805, 275 above
// the bottom.
TPoint CalendarDropDownPos(TPoint AControlScreenPos, int AControlHeight, int ACtX, int AScreenWidth,
                           int AScreenHeight) {
  int x = AControlScreenPos.X + ACtX;
  if (x + 295 > AScreenWidth) x = AScreenWidth - 295;
  int y = AControlScreenPos.Y;
  if (y + AControlHeight + 275 > AScreenHeight) y = AScreenHeight - AControlHeight - 275;
  return TPoint{std::max(x, 0), std::max(y, 0) + AControlHeight};
}

// ---------------------------------------------------------------- window

// The day grid of the calendar window, with the "today" line under it.
class TCalendarGrid : public TLigCustomFocusable {
public:
  explicit TCalendarGrid(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}
  TDropDown* Window = nullptr;
  std::uint32_t LastEvent = 0;
  static constexpr int CellW = 34, CellH = 22;

  void KeyDown(Word& Key, TShiftState Shift) override {
    LastEvent = GetTickCount();
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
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
    const std::uint32_t now = GetTickCount();
    // Drops presses within 86 ms of the last key or accepted press. The unsigned subtraction still
    // gives the right gap when the tick count wraps to zero.
    if (now - LastEvent < 86) return;
    LastEvent = now;
    // Row 0 holds the day names and is ignored, row 7 is the today line. X 100, Y 50 gives column
    // 2, row 2: the second week's Wednesday.
    const int row = Y / CellH, col = X / CellW;
    if (row >= 1 && row <= 6 && col >= 0 && col < 7) Window->ShowDate(Window->Model().Cell(col, row).Date);
    if (row == 7) Window->ShowDate(QDate::currentDate());
  }
  void DblClick() override { Window->Close(); }

protected:
  void DoPaint() override {
    TCanvas& c = Canvas();
    const TCalendarModel& m = Window->Model();
    const TColor base = clWindow;
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 7; ++col) {
        const TCellDatum& d = m.Cell(col, r);
        TColor bg = base;
        if (col == 5) bg = AdjustColorRGB(bg, 0, -30, -30);
        if (col == 6) bg = AdjustColorRGB(bg, 0, -60, -60);
        if (r == 0) bg = AdjustColor(bg, -20);
        if (r > 0 && d.Date == m.Date()) bg = AdjustColor(bg, -30);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(bg);
        const TRect cell = Rect(col * CellW, r * CellH, (col + 1) * CellW, (r + 1) * CellH);
        c.FillRect(cell);
        c.SetFont(Font());
        TColor fc = clBlack;
        if (r == 0 && col == 6) fc = clRed;
        // Later tests win, so the chosen day ends blue. Row 0 must be left out: its null dates
        // have month 0 and would turn the headings silver.
        if (r > 0 && d.Date.month() != m.Date().month()) fc = clSilver;
        if (r > 0 && d.Date == m.Date()) fc = clBlue;
        c.Font().SetColor(fc);
        c.Brush().SetStyle(bsClear);
        c.TextOut(cell.Left + 6, cell.Top + 3, d.Display);
      }
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.FillRect(Rect(0, 7 * CellH, 7 * CellW, 8 * CellH));
    c.Font().SetColor(clNavy);
    c.Brush().SetStyle(bsClear);
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    c.TextOut(6, 7 * CellH + 3, QStringLiteral("Dziś: ") + pl.toString(QDate::currentDate(), QStringLiteral("yyyy MMMM d")));
    c.Brush().SetStyle(bsSolid);
  }
};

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
  double start = std::max(0.0, AStartDate.Value());
  w->FModel.SetDate(start > 0 ? TDateTime(start).ToQDate() : QDate::currentDate());
  const QLocale pl(QLocale::Polish, QLocale::Poland);
  w->FYear = Make<TLigEdit>(w);
  w->FYear->SetParent(w);
  w->FYear->SetDataType(edtInteger);
  w->FYear->SetMaxLength(4);
  w->FYear->CaptionSpace = false;
  w->FYear->SetBounds(4, 30, 60, 24);
  // Waits for the fourth digit, so a half-typed year is not applied; shorter entries are dealt
  // with in YearExit.
  w->FYear->OnChange = [w](TObject*) {
    if (!w->SelfChange && w->FYear->Text().size() > 3) w->ApplyHeader();
  };
  w->FYear->OnExit = [w](TObject*) { w->YearExit(); };
  w->FMonth = Make<TLigComboBox>(w);
  w->FMonth->SetParent(w);
  w->FMonth->SetIsFilter(true);
  for (int m = 1; m <= 12; ++m) w->FMonth->AddItem(QStringLiteral("%1 - %2").arg(m).arg(pl.monthName(m)), QString::number(m));
  w->FMonth->SetBounds(68, 30, 150, 24);
  w->FMonth->SetCtWidth(150);
  w->FMonth->OnChange = [w](TObject*) {
    if (!w->SelfChange) w->ApplyHeader();
  };
  w->FDay = Make<TLigEdit>(w);
  w->FDay->SetParent(w);
  w->FDay->SetDataType(edtInteger);
  w->FDay->SetMaxLength(2);
  w->FDay->CaptionSpace = false;
  w->FDay->SetBounds(222, 30, 40, 24);
  w->FDay->OnChange = [w](TObject*) {
    if (!w->SelfChange) w->ApplyHeader();
  };
  w->FClear = Make<TLigSpeedButton>(w);
  w->FClear->SetParent(w);
  w->FClear->SetCaption(QStringLiteral("X"));
  w->FClear->SetHint(QStringLiteral("Wyczyść wartość"));
  w->FClear->SetBounds(262, 4, 21, 21);
  w->FClear->SetVisible(AAllowNull);
  w->FClear->OnClick = [w](TObject*) { w->ClearValue(); };
  auto* grid = Make<TCalendarGrid>(w);
  grid->Window = w;
  w->FGrid = grid;
  grid->SetParent(w);
  grid->SetBounds(0, 60, 7 * TCalendarGrid::CellW, 8 * TCalendarGrid::CellH);
  w->ShowHeader();
  w->OnClose = [w](TObject*, TCloseAction& AAction) {
    AAction = caFree;
    if (w->FAssociate) w->FAssociate->CalendarClosed(w);
  };
  w->SetBounds(X, Y, 287, 243);
  w->Show();
  grid->SetFocus();
  return w;
}

// Without SelfChange, setting the year would fire OnChange and lead through ApplyHeader and
// ShowDate back here, with a date mixed from the new year and the old month and day.
void TDropDown::ShowHeader() {
  if (!FYear) return;
  SelfChange = true;
  const QDate d = FModel.Date();
  FYear->SetText(QString::number(d.year()));
  FMonth->SetItemIndex(d.month() - 1);
  FDay->SetText(QString::number(d.day()));
  SelfChange = false;
}

void TDropDown::ApplyHeader() {
  if (SelfChange || !FYear) return;
  // With no month selected the index is -1, which max turns into January.
  ShowDate(TCalendarModel::HeaderDate(FYear->Text(), std::max(0, FMonth->ItemIndex()) + 1, FDay->Text()));
}

void TDropDown::YearExit() {
  if (!FYear) return;
  bool ok = false;
  const int y = FYear->Text().trimmed().toInt(&ok);
  // Completes a short year before it is applied: "24" becomes 2024, "85" becomes 1985. Three
  // digits stay as typed, and SetDate then raises the date to 1900.
  if (ok && FYear->Text().trimmed().size() <= 2) {
    SelfChange = true;
    FYear->SetText(QString::number(TCalendarModel::ExpandYear(y)));
    SelfChange = false;
  }
  ApplyHeader();
}

void TDropDown::ShowDate(const QDate& ADate) {
  FModel.SetDate(ADate);
  ShowHeader();
  if (FAssociate) FAssociate->SetDateTime(TDateTime::FromQDate(FModel.Date()));
  Invalidate();
}

void TDropDown::ClearValue() {
  if (FAssociate && FAllowNull) FAssociate->SetIBDate(QString());
  Close();
}

void TDropDown::KeyMessage(TKeyMessage& AMessage) {
  if (AMessage.Kind == TKeyMessage::KeyDown) {
    if (AMessage.Key == VK_ESCAPE) {
      Close();
      return;
    }
  }
  TLigForm::KeyMessage(AMessage);
}

void TDropDown::Deactivate() {
  TLigForm::Deactivate();
  // Told before Close, so the picker hears of the deactivation before OnClose calls its
  // CalendarClosed.
  if (FAssociate) FAssociate->NoteCalendarDeactivated();
  Close();
}
