/*
 * Lets the user pick the days on which a class meets from a month grid and saves them with one
 * place, time range and note. slStart and slStartID hold the stored dates and their row ids in
 * matching positions, while slSelected holds the current choice as yyyy-MM-dd text. Clicks and
 * keys change only slSelected, and the day grid and the date list are redrawn from it. Saving
 * compares it with slStart to decide what to delete, insert or update. UnitCode and Sem must be
 * set before the window is shown, because FormShow reads with them.
 */
#include "timetable/calendar/taDidUnits_Calendar.h"

#include <QDate>
#include <algorithm>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taUnitPlaceCheck.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/taExceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"

namespace {

// The day grid hands its keys to the window first: Enter and Space toggle,
// the arrows cross into the next or the previous month.
class TUnitDaysGrid : public TLigStringGrid {
public:
  explicit TUnitDaysGrid(TComponent* AOwner) : TLigStringGrid(AOwner) {}
  std::function<bool(Word&)> OnKeyFirst;
  void KeyDown(Word& Key, TShiftState Shift) override {
    // With Ctrl held the hook is passed over and the grid handles the key itself. A key the hook
    // takes goes no further, so the grid does not move the cell as well.
    if (OnKeyFirst && !Shift.Contains(ssCtrl) && OnKeyFirst(Key)) return;
    TLigStringGrid::KeyDown(Key, Shift);
  }
};

// ShowMonth goes no further back than this month and also falls back to it when the year and month
// give no valid date.
const QDate kFirstMonth(2000, 1, 1);

// QDate numbers Monday 1 to Sunday 7, while the name array is read with Sunday at 0. The remainder
// maps Sunday, 7 % 7, to 0 and leaves Monday to Saturday at 1 to 6.
QString LongDayName(const QDate& ADate) {
  return PolishFormatSettings().LongDayNames[size_t(ADate.dayOfWeek() % 7)];
}

}  // namespace

TfrmUnitCalendar::TfrmUnitCalendar(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmUnitCalendar::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmUnitCalendar"));
  SetCaption(QStringLiteral("Zapis terminów zajęć według kalendarza"));
  SetBounds(0, 0, 520, 440);
  Position = poScreenCenter;
  const QDate today = QDate::currentDate();
  Year = today.year();
  Month = today.month();

  auto label = [this](const char* AName, const QString& ACaption, int X, int Y, int W) {
    auto* l = PlaceControl<TLigLabel>(this, this, AName, X, Y, W, 18);
    l->SetCaption(ACaption);
    return l;
  };
  label("labUnit", QStringLiteral("Zajęcia :"), 10, 10, 70);
  diUnit = label("diUnit", QString(), 85, 10, 160);
  label("labSem", QStringLiteral("Semestr :"), 255, 10, 70);
  diSem = label("diSem", QString(), 330, 10, 180);

  labMonth = label("labMonth", QString(), 60, 40, 180);
  btnPrevMonth = PlaceControl<TLigBitBtn>(this, this, "btnPrevMonth", 10, 36, 30, 24);
  btnPrevMonth->SetCaption(QStringLiteral("<"));
  btnNext = PlaceControl<TLigBitBtn>(this, this, "btnNext", 250, 36, 30, 24);
  btnNext->SetCaption(QStringLiteral(">"));

  const QStringList heads = QStringLiteral("Pon;Wt;Śr;Czw;Pt;Sob;Nd").split(u';');
  for (int c = 0; c < 7; ++c) {
    auto* l = label(("labDow" + std::to_string(c)).c_str(), heads[c], 10 + c * 36, 66, 36);
    l->SetAlignment(taCenter);
  }
  auto* grid = Make<TUnitDaysGrid>(this);
  grid->SetName(QStringLiteral("sgDays"));
  grid->SetParent(this);
  grid->SetBounds(10, 86, 7 * 36 + 20, 6 * 25 + 20);
  grid->SetColCount(7);
  grid->SetRowCount(6);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetDefaultColWidth(36);
  grid->SetDefaultRowHeight(25);
  grid->SetCol(0);
  grid->SetRow(0);
  sgDays = grid;
  grid->OnKeyFirst = [this](Word& AKey) { return sgDaysKeyDown(AKey); };
  sgDays->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
    sgDaysDrawCell(ACol, ARow, R);
  };
  sgDays->OnMouseUp = [this](TObject*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (AButton == mbLeft) sgDaysMouseUp(X, Y, AShift.Contains(ssShift));
  };
  // Keeps the cell focused before the current one as the start for ToggleRange. Repeated focus on
  // the same cell is ignored, or the start would be overwritten by the cell itself.
  sgDays->OnFocusCell = [this](TObject*, int ACol, int ARow) {
    if (ACol == FCurCol && ARow == FCurRow) return;
    PrevCol = FCurCol;
    PrevRow = FCurRow;
    FCurCol = ACol;
    FCurRow = ARow;
  };

  label("labTerminy", QStringLiteral("Wybrane terminy:"), 300, 40, 200);
  sgTerminy = PlaceControl<TLigStringGrid>(this, this, "sgTerminy", 300, 60, 200, 196);
  sgTerminy->SetColCount(1);
  sgTerminy->SetRowCount(1);
  sgTerminy->SetFixedCols(0);
  sgTerminy->SetFixedRows(0);
  sgTerminy->SetColWidths(0, 175);

  eObjPlc = PlaceControl<TLigEdit>(this, this, "eObjPlc", 10, 260, 200, 22);
  eObjPlc->SetCaption(QStringLiteral("Miejsce :"));
  eObjPlc->SetCharCase(ecUpperCase);
  eObjPlc->SetRequired(true);
  btnPickPlace = PlaceControl<TLigBitBtn>(this, this, "btnPickPlace", 215, 260, 26, 22);
  btnPickPlace->SetCaption(QStringLiteral("..."));
  // The end's caption lies under the start's field: made first, drawn first.
  otpTmTo = DidCaptioned<TLigEdit>(this, this, "otpTmTo", "-", 75, 290, 55, 22, 80);
  otpTmFrom = DidCaptioned<TLigEdit>(this, this, "otpTmFrom", "Godziny :", 10, 290, 55, 22, 75);
  for (TLigEdit* e : {otpTmFrom, otpTmTo}) {
    e->SetMaxLength(5);
    // A time of day takes its stored form; anything else stays as typed
    // for the save to refuse.
    e->OnExit = [e](TObject*) {
      const QString t = MeetingTimeText(e->Text());
      if (!t.isEmpty()) e->SetText(t);
    };
  }
  btnAdd90Min = PlaceControl<TLigBitBtn>(this, this, "btnAdd90Min", 215, 290, 50, 22);
  btnAdd90Min->SetCaption(QStringLiteral("+90''"));
  btnAdd90Min->SetHint(QStringLiteral("Ustawia czas zak.zajęć o 90 min później niż czas rozpoczęcia"));
  oeRem = PlaceControl<TLigEdit>(this, this, "oeRem", 10, 320, 200, 22);
  oeRem->SetCaption(QStringLiteral("Uwagi :"));
  oeRem->SetMaxLength(15);

  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 300, 370, 95, 28);
  btnOK->SetCaption(QStringLiteral("Zapisz"));
  btnOK->SetDefault(true);
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 405, 370, 95, 28);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;

  btnPrevMonth->OnClick = [this](TObject*) { btnPrevMonthClick(); };
  btnNext->OnClick = [this](TObject*) { btnNextClick(); };
  btnAdd90Min->OnClick = [this](TObject*) { btnAdd90MinClick(); };
  btnPickPlace->OnClick = [this](TObject*) { btnPickPlaceClick(); };
  btnOK->OnClick = [this](TObject*) {
    if (btnOKClick()) SetModalResult(mrOk);
  };
  eObjPlc->OnExit = [this](TObject*) { CheckPlaceEdit(eObjPlc); };
  eObjPlc->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) CheckPlaceEdit(eObjPlc);
  };
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmUnitCalendar::FormShow() {
  diUnit->SetCaption(UnitCodeFromDB(UnitCode));
  diSem->SetCaption(TOOL_GetSemesterName(Sem.trimmed().toInt()));
  LoadStored(true);
  // The choice starts as a copy of the stored dates, so saving at once deletes and inserts
  // nothing. It must follow LoadStored, which fills slStart.
  slSelected = slStart;
  ShowMonth(Year, Month);
  FillList();
}

// Both lists are emptied before the read, so a failed read returns false with no stored dates
// known. The date order of the query matters: btnOKClick numbers the meetings by their position in
// slStartID.
bool TfrmUnitCalendar::LoadStored(bool AToEdits) {
  slStart.clear();
  slStartID.clear();
  auto t = SELECTToTable(QStringLiteral("ID02800130"), QStringLiteral("D_UTSDAY"),
                         QStringLiteral("ID,OBJ_CD,PLC_CD,PARITY,TMFROM,TMTO,UDATE,REM"),
                         QStringLiteral("SEM=%1 and UTS_CD=%2 and PARITY=5").arg(QuotedStr(Sem.trimmed()), QuotedStr(UnitCode)),
                         QStringLiteral("UDATE,ID"), tmFullTable);
  if (!t) return false;
  bool first = true;
  for (TDbRecord* r : *t) {
    slStart << r->GetAsDate(QStringLiteral("UDATE")).ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
    slStartID << r->GetValue(QStringLiteral("ID")).trimmed();
    // One place, time range and note serve the whole set, so the earliest meeting supplies them;
    // with no stored meeting the edits keep their content.
    if (AToEdits && first) {
      eObjPlc->SetText(r->GetValue(QStringLiteral("OBJ_CD")).trimmed() + QStringLiteral("/") +
                       r->GetValue(QStringLiteral("PLC_CD")).trimmed());
      otpTmFrom->SetText(r->GetValue(QStringLiteral("TMFROM")).trimmed());
      otpTmTo->SetText(r->GetValue(QStringLiteral("TMTO")).trimmed());
      oeRem->SetText(r->GetValue(QStringLiteral("REM")));
    }
    first = false;
  }
  return true;
}

void TfrmUnitCalendar::ShowMonth(int AYear, int AMonth) {
  QDate first(AYear, std::clamp(AMonth, 1, 12), 1);
  if (!first.isValid() || first < kFirstMonth) first = kFirstMonth;
  Year = first.year();
  Month = first.month();
  QString name = PolishFormatSettings().LongMonthNames[size_t(Month - 1)];
  labMonth->SetCaption(name + QStringLiteral(" ") + QString::number(Year));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) sgDays->SetCells(c, r, QString());
  // Six rows are enough for any month: at worst day 1 falls in column 6 and day 31 is then cell 6
  // + 30 = 36, which is in row 5. A month starting on Wednesday begins in column 3 - 1 = 2.
  int col = first.dayOfWeek() - 1, row = 0;
  for (int d = 1; d <= first.daysInMonth(); ++d) {
    sgDays->SetCells(col, row, QString::number(d));
    // Rows below LastRow are empty; the key handler uses it to know where Down leaves the month
    // and where Up enters the previous one.
    LastRow = row;
    if (++col > 6) {
      col = 0;
      ++row;
    }
  }
  sgDays->Invalidate();
}

// addMonths carries over the year, so January 2024 leads to December 2023. From January 2000 the
// step back is undone by ShowMonth's lower limit.
void TfrmUnitCalendar::btnPrevMonthClick() {
  const QDate d = QDate(Year, Month, 1).addMonths(-1);
  ShowMonth(d.year(), d.month());
}

void TfrmUnitCalendar::btnNextClick() {
  const QDate d = QDate(Year, Month, 1).addMonths(1);
  ShowMonth(d.year(), d.month());
}

// The day number is read back from the cell's text and joined with the shown year and month, so
// the grid must have been filled by ShowMonth for them. Empty text fails the conversion and yields
// an invalid date.
QDate TfrmUnitCalendar::CellDate(int ACol, int ARow) const {
  bool ok = false;
  const int day = sgDays->Cells(ACol, ARow).toInt(&ok);
  return ok && day > 0 ? QDate(Year, Month, day) : QDate();
}

// Invalid dates are ignored, which lets callers pass empty cells unchecked. removeAll matters when
// two stored meetings share a day: the date is then in the list twice and one click must clear
// both.
void TfrmUnitCalendar::ToggleDate(const QDate& ADate) {
  if (!ADate.isValid()) return;
  const QString key = ADate.toString(QStringLiteral("yyyy-MM-dd"));
  if (slSelected.contains(key))
    slSelected.removeAll(key);
  else
    slSelected << key;
}

// The ends are swapped when the range was drawn backwards. From column 5, row 1 to column 1, row 2
// it covers columns 5 and 6 of row 1, then 0 and 1 of row 2. Each day is flipped, not set, so days
// already chosen in the range are dropped.
void TfrmUnitCalendar::ToggleRange(int ACol, int ARow) {
  int c1 = PrevCol, r1 = PrevRow, c2 = ACol, r2 = ARow;
  if (r1 > r2 || (r1 == r2 && c1 > c2)) {
    std::swap(c1, c2);
    std::swap(r1, r2);
  }
  for (int r = r1; r <= r2; ++r) {
    const int from = r == r1 ? c1 : 0, to = r == r2 ? c2 : 6;
    for (int c = from; c <= to; ++c) ToggleDate(CellDate(c, r));
  }
}

// Sorts a copy, leaving slSelected in the order of choosing; the yyyy-MM-dd text sorts in date
// order. An empty choice still keeps one row, whose height is set to 0 to hide it.
void TfrmUnitCalendar::FillList() {
  QStringList dates = slSelected;
  dates.sort();
  sgTerminy->SetRowCount(std::max<int>(1, int(dates.size())));
  sgTerminy->SetCells(0, 0, QString());
  for (int i = 0; i < dates.size(); ++i)
    sgTerminy->SetCells(0, i, dates[i] + QStringLiteral("  ") +
                                  LongDayName(QDate::fromString(dates[i], QStringLiteral("yyyy-MM-dd"))));
  sgTerminy->SetRowHeights(0, dates.isEmpty() ? 0 : sgTerminy->DefaultRowHeight());
  sgTerminy->Invalidate();
  sgDays->Invalidate();
}

void TfrmUnitCalendar::sgDaysMouseUp(int X, int Y, bool AShift) {
  int c = -1, r = -1;
  sgDays->MouseToCell(X, Y, c, r);
  if (c < 0 || r < 0 || c > 6 || r > 5) return;
  if (AShift)
    ToggleRange(c, r);
  else
    ToggleDate(CellDate(c, r));
  FillList();
}

bool TfrmUnitCalendar::sgDaysKeyDown(unsigned short& AKey) {
  if (AKey == VK_RETURN || AKey == VK_SPACE) {
    ToggleDate(CellDate(sgDays->Col(), sgDays->Row()));
    FillList();
    return true;
  }
  // Up from the top row enters the previous month at its last week in the same column. LastRow is
  // read after the month change, when it already describes the new month.
  if (AKey == VK_UP && sgDays->Row() == 0) {
    const int col = sgDays->Col();
    btnPrevMonthClick();
    sgDays->FocusCell(col, LastRow);
    return true;
  }
  if (AKey == VK_DOWN && sgDays->Row() >= LastRow) {
    const int col = sgDays->Col();
    btnNextClick();
    sgDays->FocusCell(col, 0);
    return true;
  }
  return false;
}

void TfrmUnitCalendar::sgDaysDrawCell(int ACol, int ARow, const TRect& ARect) {
  TCanvas& cv = sgDays->Canvas();
  const QDate date = CellDate(ACol, ARow);
  TColor back = clBtnFace;
  if (date.isValid()) back = ACol == 5 ? TColor(0xDCF0FF) : ACol == 6 ? TColor(0xB4D2FF) : clWhite;
  cv.Brush().SetColor(back);
  cv.FillRect(ARect);
  // A chosen day gets a ring. The clear brush keeps the ellipse from painting over the background,
  // and the pen width is put back because the canvas is shared by the cells drawn next.
  const bool chosen = date.isValid() && slSelected.contains(date.toString(QStringLiteral("yyyy-MM-dd")));
  cv.Font().Assign(sgDays->Font());
  cv.Font().SetColor(clBlack);
  if (chosen) {
    cv.Font().SetStyle(fsBold);
    cv.Pen().SetColor(clBlue);
    cv.Pen().SetWidth(2);
    cv.Brush().SetStyle(bsClear);
    cv.Ellipse(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
    cv.Pen().SetWidth(1);
  }
  cv.Brush().SetStyle(bsClear);
  const QString text = sgDays->Cells(ACol, ARow);
  cv.TextOut(ARect.Left + (ARect.Width() - cv.TextWidth(text)) / 2, ARect.Top + 2, text);
  cv.Brush().SetStyle(bsSolid);
  if (sgDays->IsFocused(ACol, ARow)) {
    cv.Brush().SetColor(clRed);
    cv.FrameRect(TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1});
  }
}

void TfrmUnitCalendar::btnAdd90MinClick() {
  const QString to = NinetyMinutesAfter(otpTmFrom->Text());
  if (!to.isEmpty()) otpTmTo->SetText(to);
}

// The picker is reached through a hook; without one the button does nothing. The key it returns is
// split at the first slash and trailing blanks are cut from both halves, so "A1  /12 " becomes
// "A1/12"; without a slash "A1" becomes "A1/".
void TfrmUnitCalendar::btnPickPlaceClick() {
  if (!UnitPlacePickHook()) return;
  QString key;
  if (!UnitPlacePickHook()(TPlacePickTerm{}, key)) return;
  const int slash = key.indexOf(u'/');
  QString obj = slash < 0 ? key : key.left(slash), plc = slash < 0 ? QString() : key.mid(slash + 1);
  while (obj.endsWith(u' ')) obj.chop(1);
  while (plc.endsWith(u' ')) plc.chop(1);
  eObjPlc->SetText(obj + QStringLiteral("/") + plc);
}

// Checks the input first, then writes deletions, insertions, updates and numbering in one
// transaction. Each step runs only while ok holds, so the first failure skips the rest and leads
// to the rollback.
bool TfrmUnitCalendar::btnOKClick() {
  CheckPlaceEdit(eObjPlc);
  const QString place = eObjPlc->Text().trimmed();
  if (place.isEmpty()) {
    MsgWarning(QStringLiteral("<big>Proszę podać miejsce zajęć.</big>"));
    return false;
  }
  const int slash = place.indexOf(u'/');
  const QString obj = slash < 0 ? place : place.left(slash), plc = slash < 0 ? QString() : place.mid(slash + 1);
  const QString from = MeetingTimeText(otpTmFrom->Text()), to = MeetingTimeText(otpTmTo->Text());
  const QString sem = Sem.trimmed();
  if (from.isEmpty() || to.isEmpty()) {
    MsgWarning(QStringLiteral("<big>Proszę podać godziny zajęć (GG:MM).</big>"));
    return false;
  }
  auto dow = [](const QString& ADate) {
    return QString::number(QDate::fromString(ADate, QStringLiteral("yyyy-MM-dd")).dayOfWeek());
  };

  if (!SQL::BeginTransaction()) return false;
  bool ok = true;
  for (int i = 0; ok && i < slStart.size(); ++i)
    if (!slSelected.contains(slStart[i]))
      ok = SQL::Delete(QStringLiteral("D_UTSDAY"), QStringLiteral("ID=") + slStartID[i]);
  for (int i = 0; ok && i < slSelected.size(); ++i) {
    const QString date = slSelected[i];
    if (slStart.contains(date)) continue;
    // A result of 2 is reported as a meeting already existing at that time; any result but 0 stops
    // the save. The "5" is the PARITY value by which LoadStored finds dated meetings.
    const int added = TOOL_AddUnitMeeting(sem, UnitCode, QStringLiteral("1"), obj, plc, QStringLiteral("5"), dow(date),
                                          from, to, date, oeRem->Text());
    if (added == 2)
      MsgWarning(QStringLiteral("Zajęcia mają już termin ") + date + QStringLiteral(" ") + from + QStringLiteral("."));
    ok = added == 0;
  }
  // Meetings kept from before take the shared place, times and note too, so a change of hours
  // alone reaches them.
  for (int i = 0; ok && i < slStart.size(); ++i) {
    if (!slSelected.contains(slStart[i])) continue;
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("OBJ_CD"), obj);
    u.Put(QStringLiteral("PLC_CD"), plc);
    u.Put(QStringLiteral("TMFROM"), from);
    u.Put(QStringLiteral("TMTO"), to);
    u.Put(QStringLiteral("REM"), oeRem->Text());
    u.Put(QStringLiteral("DOW"), dow(slStart[i]));
    ok = u.Update(QStringLiteral("D_UTSDAY"), QStringLiteral("ID=") + slStartID[i]);
  }
  // Reading again inside the transaction brings in the ids of the new rows and puts all in date
  // order, so IDX becomes 1 for the earliest meeting, 2 for the next.
  if (ok) ok = LoadStored(false);
  for (int i = 0; ok && i < slStartID.size(); ++i)
    ok = UPDATE_1Int(QStringLiteral("D_UTSDAY"), QStringLiteral("IDX"), i + 1, QStringLiteral("ID=") + slStartID[i]);
  if (!ok || !SQL::Commit()) {
    if (SQL::TransactionActive()) SQL::RollBack();
    // slStart may by now describe rows that were rolled back, so it is read again. slSelected is
    // untouched and the user can try once more.
    LoadStored(false);
    return false;
  }
  return true;
}
