/*
 * Draws a semester as a grid of weeks and lets the user mark days as free or make them follow
 * another weekday or week parity. UpdateSemDates must run first: it lays out the dates and reads
 * the stored calendar, after which UpdateUnitDays can flag the days with meetings. The text of a
 * day cell is itself the editable state; SplitCell decodes it for drawing, editing and saving
 * alike, while FDates holds the real date behind each cell. Edits set FModified, and SaveCalendar
 * turns the cells back into database rows.
 */
#include "timetable/calendar/taFrameSemCalendar.h"

#include <QDate>
#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "middletier/MiddleTier.Holidays.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Column 0 holds the month and columns 1 to 7 the days Monday to Sunday, so a day's column number
// is also its weekday number.
constexpr int kColMonth = 0, kColParity = 8, kColWeek = 9;
const QString kFreeWarning =
    QStringLiteral("[big]To jest [b]dzień wolny[/b] - nie można mu zmieniać rozkładu zajęć.[/big]");

QString DateText(TDateTime ADate) { return ADate.ToQDate().toString(QStringLiteral("yyyy-MM-dd")); }

TColor Darker(TColor AColor, int AAmount) { return AdjustColor(AColor, -AAmount); }

// Numbers months across years, so December 2023 is 24288 and January 2024 is 24289; neighbouring
// months differ by 1 over New Year too.
int MonthIndex(TDateTime ADate) {
  const QDate d = ADate.ToQDate();
  return d.year() * 12 + d.month();
}

}  // namespace

TFrameSemCalendar::TFrameSemCalendar(TComponent* AOwner) : TLigFrame(AOwner) {}

// The frame leaves the live list first, so the application's deactivation handler cannot call a
// destroyed frame.
TFrameSemCalendar::~TFrameSemCalendar() {
  auto& live = LiveFrames();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  DoDestroy();
}

// The frames alive now: the application's deactivation closes their popups.
std::vector<TFrameSemCalendar*>& TFrameSemCalendar::LiveFrames() {
  static std::vector<TFrameSemCalendar*> frames;
  return frames;
}

void TFrameSemCalendar::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetName(QStringLiteral("FrameSemCalendar"));
  SetBounds(0, 0, 480, 460);
  sgDays = Make<TLigStringGrid>(this);
  sgDays->SetName(QStringLiteral("sgDays"));
  sgDays->SetParent(this);
  sgDays->SetAlign(alClient);
  sgDays->SetColCount(10);
  sgDays->SetRowCount(2);
  sgDays->SetFixedCols(0);
  sgDays->SetFixedRows(1);
  sgDays->SetGridLineWidth(0);
  sgDays->SetCells(kColMonth, 0, QStringLiteral("Miesiąc"));
  for (int c = 1; c <= 7; ++c) sgDays->SetCells(c, 0, ShortDayName(c));
  sgDays->SetCells(kColParity, 0, QStringLiteral("Parz."));
  sgDays->SetCells(kColWeek, 0, QStringLiteral("Tydz."));
  sgDays->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState S) {
    sgDaysDrawCell(ACol, ARow, R, S);
  };
  sgDays->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { sgDaysMouseDown(X, Y); };
  sgDays->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { sgDaysMouseMove(X, Y); };
  sgDays->OnMouseLeave = [this](TObject*) { HideHintForm(); };
  sgDays->OnDblClick = [this](TObject*) { sgDaysDblClick(); };
  sgDays->OnCanSelectCell = [this](TObject*, int ACol, int ARow, bool& Allow) { sgDaysCanSelectCell(ACol, ARow, Allow); };
  sgDays->OnCanFocusCell = sgDays->OnCanSelectCell;
  LiveFrames().push_back(this);
  static bool hooked = false;
  // The application's handler is hooked once for all frames; it walks the live list and then calls
  // the handler found before. While Application is null the flag stays false, so a later frame can
  // still hook it.
  if (Application && !hooked) {
    hooked = true;
    auto previous = Application->OnDeactivate;
    Application->OnDeactivate = [previous](TObject* S) {
      for (TFrameSemCalendar* f : LiveFrames()) f->HideHintForm();
      if (previous) previous(S);
    };
  }
  DoCreate();
}

void TFrameSemCalendar::DoCreate() {
  FFirstWeekParity = true;
  FModified = false;
  FForceSave = false;
  ReadOnly = false;
  SemCalendarType = sctPlain;
  FHintForm = nullptr;
  FHintRow = FHintCol = -1;
  SetSimpleMode(false);
  // Indexed [column][row] like the grid, with index 0 unused, so no shifting is needed: Wednesday
  // of the first week is [3][1].
  FDates.assign(8, std::vector<TDateTime>(size_t(std::max(1, sgDays->RowCount())), TDateTime()));
  FIsTermin.assign(8, std::vector<bool>(size_t(std::max(1, sgDays->RowCount())), false));
}

void TFrameSemCalendar::DoDestroy() {
  HideHintForm();
  FHolidays.clear();
  FDates.clear();
  FIsTermin.clear();
}

// Only stores the value and notifies the OnUpdateControls listener; the TP and TN marks change
// when ApplyParity is run afterwards.
void TFrameSemCalendar::SetFirstWeekParity(bool AValue) {
  FFirstWeekParity = AValue;
  if (OnUpdateControls) OnUpdateControls(this);
}

// In read-only mode the flag cannot be raised but can still be cleared; SetModified follows the
// same rule.
void TFrameSemCalendar::SetForceSave(bool AValue) {
  if (AValue && ReadOnly) return;
  FForceSave = AValue;
}

void TFrameSemCalendar::SetModified(bool AValue) {
  if (AValue && ReadOnly) return;
  FModified = AValue;
}

void TFrameSemCalendar::SetSimpleMode(bool AValue) {
  FSimpleMode = AValue;
  sgDays->SetDefaultRowHeight(AValue ? 20 : 22);
  sgDays->SetDefaultColWidth(AValue ? 40 : 43);
  sgDays->SetColWidths(kColMonth, AValue ? 50 : 55);
  // Simple mode hides these columns by width 0. They stay filled, since GetRowParity reads the
  // parity column's text.
  sgDays->SetColWidths(kColParity, AValue ? 0 : 43);
  sgDays->SetColWidths(kColWeek, AValue ? 0 : 43);
  sgDays->SetRowHeights(0, 22);
  sgDays->Invalidate();
}

QString TFrameSemCalendar::ShortDayName(int ADOW) {
  static const QStringList names = QStringLiteral("Pon;Wt;Śr;Czw;Pt;Sob;Nd").split(u';');
  return ADOW >= 1 && ADOW <= 7 ? names[ADOW - 1] : QString();
}

// A semester can span two calendar years, so the movable feasts of both its first and last year
// are passed. UpdateSemDates sets these four dates, so the answer holds for the loaded semester.
bool TFrameSemCalendar::IsHolidayDate(TDateTime ADate, QString* AName) const {
  QString name;
  const bool is = GetHolidayNameFromDates(ADate, FEaster1, FEaster2, FCorpus1, FCorpus2, name);
  if (AName) *AName = name;
  return is;
}

// ---------------------------------------------------------------- loading

void TFrameSemCalendar::UpdateSemDates() {
  HideHintForm();
  InstallCalendarSources();
  FSemBeg = FSemEnd = TDateTime();
  if (TCalendar::SemesterSpan)
    if (const auto span = TCalendar::SemesterSpan(SemCode.trimmed().toInt())) {
      FSemBeg = DateOf(span->first);
      FSemEnd = DateOf(span->second);
    }
  if (OnUpdateControls) OnUpdateControls(this);
  if (ListBoxHolidays) ListBoxHolidays->Items().Clear();
  FHolidays.clear();
  const QDate first = FSemBeg.ToQDate(), last = FSemEnd.ToQDate();
  FEaster1 = GetEasterDate(first.year());
  FEaster2 = GetEasterDate(last.year());
  FCorpus1 = GetCorpusChristiDate(first.year());
  FCorpus2 = GetCorpusChristiDate(last.year());

  // The distance between the two ends: 0 for a one-day semester, -1 when the span is missing or
  // reversed, which leaves the grid with a single empty week.
  const int days = FSemEnd.Value() >= FSemBeg.Value() && FSemBeg.Value() > 0 ? int(DaysBetween(FSemEnd, FSemBeg)) : -1;
  // An upper bound, trimmed after the fill. With days = 10 and a start on Sunday the dates take
  // rows 1 to 3; with the heading that is 4, equal to 10 / 7 + 3.
  sgDays->SetRowCount(std::max(2, days / 7 + 3));
  for (int r = 1; r < sgDays->RowCount(); ++r)
    for (int c = 0; c < 10; ++c) sgDays->SetCells(c, r, QString());
  FDates.assign(8, std::vector<TDateTime>(size_t(sgDays->RowCount()), TDateTime()));
  FIsTermin.assign(8, std::vector<bool>(size_t(sgDays->RowCount()), false));

  int row = 1, lastRow = 1;
  if (days >= 0) {
    int col = DayOfTheWeek(FSemBeg);
    const auto& names = PolishFormatSettings().ShortMonthNames;
    for (int i = 0; i <= days; ++i) {
      const TDateTime d(FSemBeg.Value() + i);
      const QDate q = d.ToQDate();
      QString name;
      if (IsHolidayDate(d, &name)) {
        AddHD(d, name);
        sgDays->SetCells(col, row, QStringLiteral("x") + QString::number(q.day()));
      } else {
        sgDays->SetCells(col, row, QString::number(q.day()));
      }
      FDates[size_t(col)][size_t(row)] = d;
      FIsTermin[size_t(col)][size_t(row)] = false;
      // The month name stands in the week holding the 15th. If the semester ends before the 15th
      // of its last month, the name goes in the row of the final day instead.
      if (q.day() == 15 || (i == days && q.day() < 15)) {
        QString m = names[size_t(q.month() - 1)];
        if (!m.isEmpty()) m[0] = m[0].toUpper();
        sgDays->SetCells(kColMonth, row, m + QStringLiteral("."));
      }
      // Taken before the step to the next row, so a semester ending on Sunday does not leave an
      // empty week at the bottom.
      lastRow = row;
      if (++col > 7) {
        col = 1;
        ++row;
      }
    }
  }
  sgDays->SetRowCount(lastRow + 1);
  // The date and flag arrays are cut to the same height, because CellDate checks bounds against
  // FDates alone and IsTermin relies on it.
  for (auto& c : FDates) c.resize(size_t(lastRow + 1));
  for (auto& c : FIsTermin) c.resize(size_t(lastRow + 1));

  std::unique_ptr<TDbTable> rows;
  if (days >= 0)
    rows = SELECTToTable(QStringLiteral("ID02800129"), QStringLiteral("D_CALENDAR"),
                         QStringLiteral("ID,UDATE,PARITY,DOW"),
                         QStringLiteral("SEM=%1 and PARITY<>1").arg(SemCode.trimmed().toInt()),
                         QStringLiteral("DOW,UDATE,ID"), tmFullTable);
  // Without stored rows the default stands: weekdays and weekends alike are working days apart
  // from holidays, the first week is even, and FForceSave is raised unless the frame is read-only.
  if (!rows || rows->Count() == 0) {
    SetFirstWeekParity(true);
    ApplyParity();
    SetForceSave(true);
  } else {
    // Only working days are stored, so all but the holidays are first marked free with "-"; the
    // rows read below then turn their days back into working ones, holidays included.
    for (int r = 1; r < sgDays->RowCount(); ++r)
      for (int c = 1; c <= 7; ++c) {
        const QString t = sgDays->Cells(c, r);
        if (!t.isEmpty() && !t.startsWith(u'x')) sgDays->SetCells(c, r, QStringLiteral("-") + t);
      }
    for (TDbRecord* rec : *rows) {
      const int dow = rec->GetAsInteger(QStringLiteral("DOW"));
      const bool even = rec->GetValue(QStringLiteral("PARITY")).trimmed() == QLatin1String("2");
      // The row with DOW 0 carries the parity of the first week. The query sorts by DOW so that it
      // comes first: the day rows need the parity column already filled to compare with.
      if (dow == 0) {
        SetFirstWeekParity(even);
        ApplyParity();
        continue;
      }
      int c = 0, r = 0;
      if (!FindDay(DateOf(rec->GetAsDate(QStringLiteral("UDATE"))), c, r)) continue;
      const QString day = QString::number(FDates[size_t(c)][size_t(r)].ToQDate().day());
      const bool rowEven = GetRowParity(r);
      // A day that follows its own weekday and parity is kept bare. A Thursday the 14th, column 4,
      // in an odd week that follows an even Monday becomes "14:1/P"; the same day following an odd
      // Monday is "14:1".
      if (even == rowEven && dow == c)
        sgDays->SetCells(c, r, day);
      else
        sgDays->SetCells(c, r, day + QStringLiteral(":") + QString::number(dow) +
                                   (even != rowEven ? (even ? QStringLiteral("/P") : QStringLiteral("/N")) : QString()));
    }
    FForceSave = false;
  }
  FModified = false;
  sgDays->Invalidate();
}

void TFrameSemCalendar::ApplyParity() {
  const int week = FSemBeg.Value() > 0 ? FSemBeg.ToQDate().weekNumber() : 1;
  for (int i = 1; i < sgDays->RowCount(); ++i) {
    // With FFirstWeekParity true, rows 1, 3 and 5 become TP and rows 2, 4 and 6 TN; with false the
    // marks swap. TP is the even week, saved as PARITY 2.
    const bool even = (i % 2 == 1) == FFirstWeekParity;
    sgDays->SetCells(kColParity, i, even ? QStringLiteral("TP") : QStringLiteral("TN"));
    sgDays->SetCells(kColWeek, i, QString::number(week + i - 1));
  }
}

// UpdateSemDates clears these flags, so this must run after it. Without a manager each flag
// becomes false.
void TFrameSemCalendar::UpdateUnitDays() {
  for (size_t c = 1; c < FDates.size(); ++c)
    for (size_t r = 1; r < FDates[c].size(); ++r)
      FIsTermin[c][r] = UnitDayManager && FDates[c][r].Value() > 0 && UnitDayManager->FindDayFirst(FDates[c][r]) != -1;
  sgDays->Invalidate();
}

// Takes a cell's text apart. "-14" is free, "x1" a holiday, and "14:3/N" a working 14th that
// follows Wednesday of an odd week. Where a part is absent, the cell's own column and row parity
// apply. Text outside the day cells is returned as it is.
QString TFrameSemCalendar::SplitCell(int ACol, int ARow, TDayType& ADayType, int& ADOW, bool& AParity) const {
  QString text = sgDays->Cells(ACol, ARow);
  ADayType = dtWorking;
  ADOW = ACol;
  AParity = false;
  if (ACol < 1 || ACol > 7 || ARow < 1) return text;
  if (text.startsWith(u'-')) {
    ADayType = dtFree;
    text.remove(0, 1);
  } else if (text.startsWith(u'x')) {
    ADayType = dtHoliday;
    text.remove(0, 1);
  }
  AParity = GetRowParity(ARow);
  const int colon = text.indexOf(u':');
  if (colon < 0) return text;
  const QString rest = text.mid(colon + 1);
  const int slash = rest.indexOf(u'/');
  bool ok = false;
  ADOW = (slash < 0 ? rest : rest.left(slash)).toInt(&ok);
  if (!ok) ADOW = 0;
  if (slash >= 0) AParity = rest.mid(slash + 1) == QLatin1String("P");
  return text.left(colon);
}

bool TFrameSemCalendar::GetRowParity(int ARow) const { return sgDays->Cells(kColParity, ARow) == QLatin1String("TP"); }

void TFrameSemCalendar::AddHD(TDateTime ADate, const QString& AHolidayName) {
  if (ListBoxHolidays)
    ListBoxHolidays->Items().Add(DateText(ADate) + QStringLiteral(" (") + AHolidayName + QStringLiteral(")"));
  FHolidays.push_back(ADate);
}

TDateTime TFrameSemCalendar::CellDate(int ACol, int ARow) const {
  if (ACol < 1 || ACol > 7 || ARow < 1 || size_t(ACol) >= FDates.size() || size_t(ARow) >= FDates[size_t(ACol)].size())
    return TDateTime();
  return FDates[size_t(ACol)][size_t(ARow)];
}

bool TFrameSemCalendar::IsTermin(int ACol, int ARow) const {
  if (CellDate(ACol, ARow).Value() <= 0) return false;
  return FIsTermin[size_t(ACol)][size_t(ARow)];
}

// Compares whole days, so the time of day in ADate does not matter. Returns the first match and
// leaves ACol and ARow untouched when there is none.
bool TFrameSemCalendar::FindDay(TDateTime ADate, int& ACol, int& ARow) const {
  const double d = DateOf(ADate).Value();
  for (int r = 1; r < sgDays->RowCount(); ++r)
    for (int c = 1; c <= 7; ++c)
      if (CellDate(c, r).Value() > 0 && CellDate(c, r).Value() == d) {
        ACol = c;
        ARow = r;
        return true;
      }
  return false;
}

// With multi-selection in use and at least one cell selected, the selection decides; otherwise the
// current cell counts as the selected one.
bool TFrameSemCalendar::IsDaySelected(TDateTime ADate) const {
  int c = 0, r = 0;
  if (!FindDay(ADate, c, r)) return false;
  if (sgDays->MultiSelect() && sgDays->SelectedCount() > 0) return sgDays->IsSelected(c, r);
  return sgDays->Col() == c && sgDays->Row() == r;
}

// Steps one day at a time with both ends included; days outside the semester are not found and are
// skipped. A range with AFrom after ATo selects nothing but still clears when asked.
void TFrameSemCalendar::SelectDateRange(TDateTime AFrom, TDateTime ATo, bool AClearSelection) {
  if (AClearSelection) sgDays->DeselectAll();
  for (double d = DateOf(AFrom).Value(); d <= DateOf(ATo).Value(); d += 1) {
    int c = 0, r = 0;
    if (FindDay(TDateTime(d), c, r)) sgDays->AddSelectedCell(c, r);
  }
  sgDays->Invalidate();
}

TDateTime TFrameSemCalendar::FirstDate() const {
  if (sgDays->MultiSelect() && !sgDays->SelectedCells().empty()) {
    double best = 0;
    for (const TPoint& p : sgDays->SelectedCells()) {
      const double d = CellDate(p.X, p.Y).Value();
      if (d > 0 && (best == 0 || d < best)) best = d;
    }
    return TDateTime(best);
  }
  return CellDate(sgDays->Col(), sgDays->Row());
}

TDateTime TFrameSemCalendar::LastDate() const {
  if (sgDays->MultiSelect() && !sgDays->SelectedCells().empty()) {
    double best = 0;
    for (const TPoint& p : sgDays->SelectedCells()) best = std::max(best, CellDate(p.X, p.Y).Value());
    return TDateTime(best);
  }
  return CellDate(sgDays->Col(), sgDays->Row());
}

// Looks for a gap between the first and last selected day. With Monday and Wednesday chosen,
// Tuesday fails the test and the result is false. A selection without any date counts as
// continuous.
bool TFrameSemCalendar::IsContinousRange() const {
  if (!sgDays->MultiSelect()) return true;
  const double from = FirstDate().Value(), to = LastDate().Value();
  if (from <= 0) return true;
  for (double d = from; d <= to; d += 1)
    if (!IsDaySelected(TDateTime(d))) return false;
  return true;
}

// ---------------------------------------------------------------- editing

void TFrameSemCalendar::ToggleDay(int ACol, int ARow) {
  if (ReadOnly || ACol < 1 || ACol > 7 || ARow < 1) return;
  const QString text = sgDays->Cells(ACol, ARow);
  if (text.isEmpty()) return;
  TDayType type;
  int dow = 0;
  bool parity = false;
  const QString day = SplitCell(ACol, ARow, type, dow, parity);
  // A working day becomes "x" on a holiday and "-" otherwise; a free one becomes working. Only the
  // bare number is kept, so "14:3/P" turns into "-14" and then "14", losing the weekday and parity
  // it followed.
  if (type == dtWorking)
    sgDays->SetCells(ACol, ARow, (IsHolidayDate(CellDate(ACol, ARow)) ? QStringLiteral("x") : QStringLiteral("-")) + day);
  else
    sgDays->SetCells(ACol, ARow, day);
  SetModified(true);
  sgDays->Invalidate();
}

void TFrameSemCalendar::sgDaysDblClick() { ToggleDay(sgDays->Col(), sgDays->Row()); }

// ANewDOW is 1 to 7 for a new weekday, 0 to keep it and negative to run only the free-day check;
// ANewParity is 1 for even, 0 for odd and negative to keep it. True means the cell was rewritten.
bool TFrameSemCalendar::ChangeCurrentDay(int ANewDOW, int ANewParity) {
  const int c = sgDays->Col(), r = sgDays->Row();
  if (ReadOnly || c < 1 || c > 7 || r < 1 || sgDays->Cells(c, r).isEmpty()) return false;
  TDayType type;
  int dow = 0;
  bool parity = false;
  const QString day = SplitCell(c, r, type, dow, parity);
  if (type != dtWorking) {
    MsgWarning(kFreeWarning);
    if (ANewParity >= 0 && OnParityChanged) OnParityChanged(this, parity);
    return false;
  }
  if (ANewDOW < 0) return false;
  if (ANewDOW > 0) dow = ANewDOW;
  if (ANewParity >= 0) parity = ANewParity == 1;
  if (dow < 1 || dow > 7) return false;
  // The weekday is written even when it equals the column, as in "14:4" for a Thursday, which
  // SplitCell reads like "14". The parity suffix appears only when it differs from the row's.
  sgDays->SetCells(c, r, day + QStringLiteral(":") + QString::number(dow) +
                             (parity != GetRowParity(r) ? (parity ? QStringLiteral("/P") : QStringLiteral("/N")) : QString()));
  SetModified(true);
  sgDays->Invalidate();
  return true;
}

void TFrameSemCalendar::ChangeDOW(int ANewDOW) {
  if (ANewDOW >= 1 && ANewDOW <= 7) ChangeCurrentDay(ANewDOW, -1);
  else ChangeCurrentDay(-1, -1);  // a free day still warns
}

void TFrameSemCalendar::ChangeParity(bool ANewParity) { ChangeCurrentDay(0, ANewParity ? 1 : 0); }

void TFrameSemCalendar::DeleteCalendar() {
  if (ReadOnly) return;
  if (!MsgQuestion(QStringLiteral("[big]Wyczyścić kalendarz w tym semestrze?[/big]||||[b]UWAGA:[/b] Operacja kasowania "
                                  "kalendarza dlabieżącego semestru jest natychmiastowa i nieodwracalna.")))
    return;
  // This deletion does not wait for SaveCalendar. Once the rows are gone, UpdateSemDates finds
  // nothing stored and builds the default calendar.
  if (!SQL::Delete(QStringLiteral("D_CALENDAR"), QStringLiteral("SEM=%1").arg(SemCode.trimmed().toInt()))) return;
  UpdateSemDates();
  FModified = false;
  SetFirstWeekParity(true);
}

// Replaces the semester's whole calendar in one transaction: old rows go first, then one head row
// and one row per working day follow. On failure the changes are rolled back, and FModified and
// FForceSave keep their values.
bool TFrameSemCalendar::SaveCalendar() {
  if (ReadOnly) return false;
  const int sem = SemCode.trimmed().toInt();
  if (!SQL::BeginTransaction()) return false;
  bool ok = SQL::Delete(QStringLiteral("D_CALENDAR"), QStringLiteral("SEM=%1").arg(sem));
  if (ok) {
    ProgressStart(QStringLiteral("Zapis kalendarza..."), false, 7);
    TUpdateInsertSQL head;
    head.Put(QStringLiteral("SEM"), sem);
    // DOW 0 marks the head row, which UpdateSemDates reads before the days; parity is written as 2
    // for even and 3 for odd.
    head.Put(QStringLiteral("PARITY"), FFirstWeekParity ? 2 : 3);
    head.Put(QStringLiteral("DOW"), 0);
    ok = head.Insert(QStringLiteral("D_CALENDAR"));
    for (int c = 1; ok && c <= 7; ++c) {
      for (int r = 1; ok && r < sgDays->RowCount(); ++r) {
        TDayType type;
        int dow = 0;
        bool parity = false;
        const QString day = SplitCell(c, r, type, dow, parity);
        // Free days, holidays and empty cells get no row; loading takes the missing row as a day
        // off.
        if (type != dtWorking || day.toInt() <= 0 || CellDate(c, r).Value() <= 0) continue;
        TUpdateInsertSQL row;
        row.Put(QStringLiteral("SEM"), sem);
        row.Put(QStringLiteral("PARITY"), parity ? 2 : 3);
        // DOW is the weekday whose timetable applies, while UDATE is the real date, so the two may
        // disagree on purpose.
        row.Put(QStringLiteral("DOW"), dow);
        row.PutDate(QStringLiteral("UDATE"), CellDate(c, r));
        ok = row.Insert(QStringLiteral("D_CALENDAR"));
      }
      ProgressStep();
    }
    ProgressFinish();
  }
  if (!ok || !SQL::Commit()) {
    if (SQL::TransactionActive()) SQL::RollBack();
    return false;
  }
  FModified = false;
  FForceSave = false;
  return true;
}

// ---------------------------------------------------------------- pointer

void TFrameSemCalendar::sgDaysCanSelectCell(int ACol, int ARow, bool& ACanSelect) {
  TDayType type;
  int dow = 0;
  bool parity = false;
  // Cells before the first and after the last day of the semester are empty and convert to 0, so
  // neither they nor the headings can be selected.
  ACanSelect = ACol >= 1 && ACol <= 7 && ARow >= 1 && SplitCell(ACol, ARow, type, dow, parity).toInt() > 0;
}

void TFrameSemCalendar::sgDaysMouseDown(int X, int Y) {
  int c = -1, r = -1;
  sgDays->MouseToCell(X, Y, c, r);
  if (c < 1 || c > 7 || r < 1 || sgDays->Cells(c, r).isEmpty()) return;
  if (c == sgDays->Col() && r == sgDays->Row()) return;
  TDayType type;
  int dow = 0;
  bool parity = false;
  SplitCell(c, r, type, dow, parity);
  if (OnParityChanged) OnParityChanged(this, parity);
}

void TFrameSemCalendar::sgDaysMouseMove(int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  int c = -1, r = -1;
  sgDays->MouseToCell(X, Y, c, r);
  if (c < 1 || c > 7 || r < 1 || CellDate(c, r).Value() <= 0) {
    HideHintForm();
    return;
  }
  // Staying within the same cell keeps the popup, instead of building it anew on each mouse move.
  if (FHintForm && c == FHintCol && r == FHintRow) return;
  ShowHint(c, r);
}

void TFrameSemCalendar::ShowHint(int ACol, int ARow) {
  HideHintForm();
  const TDateTime date = CellDate(ACol, ARow);
  QStringList lines;
  bool markup = false;
  if (IsTermin(ACol, ARow) && UnitDayManager && SemCalendarType != sctPlain) {
    // For a single class one meeting, the first found for the day, is described in full; the other
    // mode lists one line per meeting.
    if (SemCalendarType == sctUnit) {
      const int i = UnitDayManager->FindDayFirst(date);
      if (i >= 0) {
        const TUnitDay* d = UnitDayManager->GetItem(i);
        lines << QStringLiteral("Zajęcia : ") + d->UnitCode.trimmed()
              << QStringLiteral("Data : ") + DateText(date)
              << QStringLiteral("Godzina : ") + FormatDateTime(QStringLiteral("hh:nn"), d->TimeFrom) +
                     QStringLiteral(" - ") + FormatDateTime(QStringLiteral("hh:nn"), d->TimeTo)
              << QStringLiteral("Prowadzący : ") + (d->Teacher ? d->Teacher->GetTeacherFormatted(QString(), nullptr, false) : QString())
              << QStringLiteral("Miejsce : ") + d->Place();
        if (!d->Remarks.isEmpty()) lines << QStringLiteral("Uwaga : ") + d->Remarks;
      }
    } else {
      markup = true;
      for (const auto& d : UnitDayManager->FindDayAll(date))
        lines << QStringLiteral("[b][u]") + d->UnitCode.trimmed() + QStringLiteral("[/u][/b]   [gb]") +
                     FormatDateTime(QStringLiteral("hh:nn"), d->TimeFrom) + QStringLiteral(" - ") +
                     FormatDateTime(QStringLiteral("hh:nn"), d->TimeTo) + QStringLiteral("[/gb]   [blue]") + d->Place() +
                     QStringLiteral("[/blue]   [i]") + d->OfferName + QStringLiteral("[/i]");
    }
  }
  // The holiday name is a fallback, shown when no meeting has given any text; with neither there
  // is no popup.
  if (lines.isEmpty()) {
    QString name;
    if (IsHolidayDate(date, &name)) lines << QStringLiteral("Święto : ") + name;
  }
  if (lines.isEmpty()) return;
  FHintText = lines.join(u'\n');
  FHintCol = ACol;
  FHintRow = ARow;
  auto* f = Make<TForm>(nullptr);
  f->SetName(QStringLiteral("frmCalendarHint"));
  f->BorderStyle = bsNone;
  f->SetFormStyle(fsStayOnTop);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(230);
  f->SetColor(clInfoBk);
  auto* l = Make<TLabel>(f);
  l->SetName(QStringLiteral("labHint"));
  l->SetParent(f);
  l->SetLeft(6);
  l->SetTop(6);
  l->SetAutoSize(true);
  l->SetCaption(markup ? StripMessageMarkup(FHintText) : FHintText);
  const TRect cell = sgDays->CellRect(ACol, ARow);
  const TPoint at = sgDays->ClientToScreen(TPoint{cell.Left + 45, cell.Top + 23});
  // With markup the height is counted by lines, 18 pixels each plus 12 for the margins: three
  // meetings give 66.
  const int height = markup ? 18 * int(lines.size()) + 12 : l->Height() + 12;
  f->SetBounds(at.X, at.Y, std::max(120, l->Width() + 12), height);
  // Covers a close that does not come through HideHintForm: the pointer is cleared so the freed
  // form is not used again.
  f->OnClose = [this](TObject*, TCloseAction& A) {
    A = caFree;
    FHintForm = nullptr;
  };
  FHintForm = f;
  f->Show();
  if (sgDays->CanFocus()) sgDays->SetFocus();
}

// Pointer and cell are cleared before the form is released, and OnClose is removed because its
// handler captures this frame, which may be gone by the time the form is destroyed.
void TFrameSemCalendar::HideHintForm() {
  if (!FHintForm) return;
  TForm* f = FHintForm;
  FHintForm = nullptr;
  FHintCol = FHintRow = -1;
  f->OnClose = nullptr;
  f->Release();
}

// ---------------------------------------------------------------- drawing

void TFrameSemCalendar::sgDaysDrawCell(int ACol, int ARow, const TRect& ARect, unsigned AState) {
  TCanvas& cv = sgDays->Canvas();
  const QString text = sgDays->Cells(ACol, ARow);
  const bool dayCell = ACol >= 1 && ACol <= 7 && ARow >= 1;
  TDayType type = dtWorking;
  int dow = ACol;
  bool parity = false;
  QString day = text;
  if (dayCell) day = SplitCell(ACol, ARow, type, dow, parity);
  const TDateTime date = CellDate(ACol, ARow);
  const bool selected = dayCell && (sgDays->IsSelected(ACol, ARow) || (AState & gdSelected));
  const bool otherDow = dayCell && dow != ACol;
  const bool otherParity = dayCell && parity != GetRowParity(ARow);

  TColor back = clWindow;
  if (ARow == 0)
    back = TColor(0xDCC4B4);
  else if (ACol == kColMonth)
    back = TColor(0xBBFFFF);
  else if (ACol == kColParity)
    back = TColor(0xFFF0F0);
  else if (dayCell && !text.isEmpty()) {
    if (type == dtFree)
      back = FreeDayColor;
    else if (type == dtHoliday)
      back = HolidayColor;
    else {
      back = WorkingDayColor;
      // Alternate months are shaded, counted from the semester's first: in one starting in
      // October, November and January are darker.
      if ((MonthIndex(date) - MonthIndex(FSemBeg)) % 2 != 0) back = Darker(back, 20);
      if (otherDow || otherParity) back = Darker(back, 25);
    }
  }
  cv.Brush().SetColor(back);
  cv.FillRect(ARect);
  if (dayCell && !text.isEmpty() && selected && sgDays->IsFocused(ACol, ARow))
    DrawGradientVertical(cv, ARect, AdjustColor(back, 20), Darker(back, 20));

  const bool termin = dayCell && IsTermin(ACol, ARow);
  if (termin) {
    // The meeting box lies behind the day number at the left of the cell, so the small marks at
    // the right edge stay clear of it.
    const TRect box{ARect.Left + 1, ARect.Top + 1, ARect.Left + 23, ARect.Bottom - 1};
    const TColor mc(kMeetingColor);
    DrawGradientVertical(cv, box, AdjustColor(mc, 20), Darker(mc, 20));
    cv.Pen().SetColor(clBlack);
    cv.MoveTo(box.Left + 1, box.Top);
    cv.LineTo(box.Right - 1, box.Top);
    cv.LineTo(box.Right, box.Top + 1);
    cv.LineTo(box.Right, box.Bottom - 1);
    cv.LineTo(box.Right - 1, box.Bottom);
    cv.LineTo(box.Left + 1, box.Bottom);
    cv.LineTo(box.Left, box.Bottom - 1);
    cv.LineTo(box.Left, box.Top + 1);
    cv.LineTo(box.Left + 1, box.Top);
  }

  cv.Brush().SetStyle(bsClear);
  cv.Font().Assign(sgDays->Font());
  const int base = ACol == kColMonth && ARow > 0 ? 13 : 9;
  cv.Font().SetSize(FSimpleMode ? base - 1 : base);
  cv.Font().SetColor(ReadOnly && ARow > 0 && !selected ? TColor(0x505050) : clBlack);
  if (termin || selected) cv.Font().SetStyle(fsBold);
  const int th = cv.TextHeight(QStringLiteral("0"));
  if (dayCell) {
    const int tw = cv.TextWidth(day);
    cv.TextOut(ARect.Left + std::max(0, (24 - tw) / 2), ARect.Top + std::max(0, (ARect.Height() - th) / 2), day);
    if (!text.isEmpty()) {
      cv.Font().SetSize(7);
      cv.Font().SetStyle(TFontStyles());
      // The right edge carries the departures from the normal plan: the weekday followed at the
      // top, the week parity at the bottom.
      if (otherDow) {
        cv.Font().SetColor(clNavy);
        const QString n = ShortDayName(dow);
        cv.TextOut(ARect.Right - cv.TextWidth(n) - 2, ARect.Top, n);
      }
      if (otherParity) {
        cv.Font().SetColor(clMaroon);
        const QString p = parity ? QStringLiteral("TP") : QStringLiteral("TN");
        cv.TextOut(ARect.Right - cv.TextWidth(p) - 2, ARect.Bottom - cv.TextHeight(p), p);
      }
      // A holiday turned into a working day has a working background, so a small square in the
      // holiday colour marks it.
      if (type == dtWorking && IsHolidayDate(date)) {
        cv.Brush().SetStyle(bsSolid);
        cv.Brush().SetColor(HolidayColor);
        cv.FillRect(TRect{ARect.Right - 8, ARect.Top + 8, ARect.Right - 3, ARect.Top + 13});
      }
    }
  } else {
    const int tw = cv.TextWidth(text);
    cv.TextOut(ARect.Left + std::max(0, (ARect.Width() - tw) / 2), ARect.Top + std::max(0, (ARect.Height() - th) / 2),
               text);
  }
  cv.Brush().SetStyle(bsSolid);

  // Lines: black at month boundaries, after Sunday and the month column,
  // under the header and the last row; otherwise the cell colour darkened.
  const TColor soft = Darker(back, 45);
  bool blackBottom = ARow == 0 || ARow == sgDays->RowCount() - 1;
  bool blackRight = ACol == 7 || ACol == kColMonth;
  if (dayCell && date.Value() > 0) {
    const TDateTime below = CellDate(ACol, ARow + 1);
    if (below.Value() > 0 && MonthIndex(below) != MonthIndex(date)) blackBottom = true;
    if (below.Value() <= 0 && TDateTime(date.Value() + 7).Value() <= FSemEnd.Value() &&
        MonthIndex(TDateTime(date.Value() + 7)) != MonthIndex(date))
      blackBottom = true;
    const TDateTime right = CellDate(ACol + 1, ARow);
    if (ACol < 7 && right.Value() > 0 && MonthIndex(right) != MonthIndex(date)) blackRight = true;
  }
  cv.Pen().SetWidth(1);
  cv.Pen().SetColor(blackBottom ? clBlack : soft);
  cv.MoveTo(ARect.Left, ARect.Bottom - 1);
  cv.LineTo(ARect.Right, ARect.Bottom - 1);
  cv.Pen().SetColor(blackRight ? clBlack : soft);
  cv.MoveTo(ARect.Right - 1, ARect.Top);
  cv.LineTo(ARect.Right - 1, ARect.Bottom);
  if (dayCell && !text.isEmpty() && sgDays->IsFocused(ACol, ARow)) {
    cv.Brush().SetColor(clMaroon);
    cv.FrameRect(ARect);
  }
  if (dayCell && sgDays->IsSelected(ACol, ARow)) {
    cv.Pen().SetColor(TColor(0x00DCC8));  // RGB(200, 220, 0)
    cv.Pen().SetWidth(2);
    cv.Brush().SetStyle(bsClear);
    cv.Rectangle(ARect.Left + 1, ARect.Top + 1, ARect.Right, ARect.Bottom);
    cv.Brush().SetStyle(bsSolid);
    cv.Pen().SetWidth(1);
  }
}

// Builds a button and, below it, a hidden box that the button opens and closes; the box is
// returned. The controls are named by their top offset, 20, 41, 62, 83 and 104, which keeps the
// names distinct within one legend.
TLigGroupBox* AddCalendarLegend(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, int AWidth) {
  auto* button = PlaceControl<TLigBitBtn>(AOwner, AParent, "btnLegend", ALeft, ATop, AWidth, 26);
  button->SetCaption(QStringLiteral("Legenda"));
  button->SetHint(QStringLiteral("Legenda kalendarza"));
  auto* box = PlaceControl<TLigGroupBox>(AOwner, AParent, "gbLegend", ALeft, ATop + 30, AWidth, 130);
  box->SetCaption(QStringLiteral("Legenda"));
  using F = TFrameSemCalendar;
  const std::pair<const char*, unsigned> legend[] = {{"dzień pracujący", F::kWorkingDayColor},
                                                     {"dzień wolny (dz. rekt., sesja)", F::kFreeDayColor},
                                                     {"święto narodowe", F::kHolidayColor},
                                                     {"dzień pracujący mimo święta", F::kWorkingDayColor},
                                                     {"termin zajęć", F::kMeetingColor}};
  int top = 20;
  for (const auto& [text, colour] : legend) {
    const QByteArray n = QByteArray::number(top);
    auto* shape = PlaceControl<TLigPanel>(AOwner, box, QByteArray("shLegend").append(n).constData(), 6, top, 16, 16);
    shape->SetColor(TColor(colour));
    auto* label = PlaceControl<TLigLabel>(AOwner, box, QByteArray("lLegend").append(n).constData(), 26, top, AWidth - 32, 18);
    label->SetCaption(QString::fromUtf8(text));
    top += 21;
  }
  box->SetVisible(false);
  button->OnClick = [box](TObject*) { box->SetVisible(!box->Visible()); };
  return box;
}
