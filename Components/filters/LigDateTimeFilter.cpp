/*
 * Keeps one date-time choice as separate date and time texts and shows them joined in the edit.
 * FstrValue tells whether there is a choice: equal to the "all" caption it means none, anything
 * else lets UpdateText build the text from the two parts. RollDown builds a small window whose
 * pickers and hour buttons report through TakePickers; RollUp closes it and settles FstrValue.
 * Modified is the difference between FstrValue and FstrValuePrev, a baseline renewed by loading a
 * layout, entering the control and SetModified(false).
 */
#include "Components/filters/LigDateTimeFilter.h"

#include <algorithm>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/Timers.h"

namespace {
bool IsNullText(const QString& S) {
  const QString t = S.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// One static list behind a reference: a write through it changes the buttons of the next window
// opened by any of these filters.
QStringList& TLigDateTimeFilter::HourList() {
  static QStringList list = QStringLiteral("8:00,10:15,12:15,13:30,14:45,16:00,17:45,19:00").split(u',');
  return list;
}

TLigDateTimeFilter::TLigDateTimeFilter(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigDateTimeFilter::DoCreate() {
  TLigEdit::DoCreate();
  SetUpFilterEdit(*this);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 210, 24);
  SetCtX(75);
  SetCtWidth(135);
  FCaptionAll = QStringLiteral("Wszystkie");
  FstrValue = FstrValuePrev = FCaptionAll;
  TLigEditable::SetText(FCaptionAll);
}

void TLigDateTimeFilter::DoDestroy() {
  ReleaseDropDownWindow(FComboForm);
  TLigEdit::DoDestroy();
}

void TLigDateTimeFilter::SetButtonHours(const QString& ACommaText) {
  HourList() = ACommaText.split(u',', Qt::SkipEmptyParts);
  // The buttons of an open window were made from the old list, so the window is closed; the next
  // opening reads the new list.
  if (bDroppedDown) RollUp();
}

void TLigDateTimeFilter::SetCaptionAll(const QString& AValue) {
  // "No choice" is FstrValue being equal to the caption, so it has to move with the caption, or
  // the old wording would count as a choice.
  if (FstrValue == FCaptionAll) FstrValue = AValue;
  FCaptionAll = AValue;
  UpdateText();
}

void TLigDateTimeFilter::SetPickedDate(const QString& AValue) {
  FPickedDate = AValue;
  FstrValue = FPickedDate + QStringLiteral("  ") + FPickedTime;
  UpdateText();
}

void TLigDateTimeFilter::SetPickedTime(const QString& AValue) {
  FPickedTime = AValue;
  FstrValue = FPickedDate + QStringLiteral("  ") + FPickedTime;
  UpdateText();
}

// The date decides: "2024-05-06" without a time gives "2024-05-06 00:00", a time without a date
// gives NULL.
QString TLigDateTimeFilter::PickedDateTime() const {
  if (IsNullText(FPickedDate)) return QStringLiteral("NULL");
  if (IsNullText(FPickedTime)) return FPickedDate + QStringLiteral(" 00:00");
  return FPickedDate + u' ' + FPickedTime;
}

void TLigDateTimeFilter::SetPickedDateTime(const QString& AValue) {
  if (Loading() || Creating()) return;
  // 16 characters are the length of "yyyy-mm-dd hh:mm", so "2024-05-06 10:15:30" loses its seconds
  // here.
  const QString v = AValue.trimmed().left(16);
  if (IsNullText(v)) {
    FPickedDate.clear();
    FPickedTime.clear();
    FstrValue = FCaptionAll;
    UpdateText();
    return;
  }
  // Exactly one blank must part date and time: a date alone is refused with the warning and the
  // earlier choice stays.
  if (v.count(u' ') != 1) {
    MsgWarning(QStringLiteral("(TLigDateTimeFilter.SetPickedDateTime) Brak spacji oddzielającej datę od czasu! (") + v +
               u')');
    return;
  }
  const int blank = v.indexOf(u' ');
  QDate d;
  int h = 0, m = 0;
  // One unreadable part is enough for both to be taken from the current clock.
  if (!ParseDateText(v.left(blank), d) || !ParseTimeText(v.mid(blank + 1), h, m)) {
    d = QDate::currentDate();
    const QTime now = QTime::currentTime();
    h = now.hour();
    m = now.minute();
  }
  FPickedDate = d.toString(QStringLiteral("yyyy-MM-dd"));
  // Padded to two digits each: 8 and 5 give "08:05".
  FPickedTime = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
  FstrValue = FPickedDate + QStringLiteral("  ") + FPickedTime;
  UpdateText();
}

bool TLigDateTimeFilter::AllSelected() const { return Text() == FCaptionAll || Text().trimmed().isEmpty(); }

// FstrValue is just a switch here: its own text is not shown. A choice whose date is empty still
// shows the caption, because PickedDateTime returns NULL for it.
void TLigDateTimeFilter::UpdateText() {
  QString t = FCaptionAll;
  if (FstrValue != FCaptionAll) {
    const QString dt = PickedDateTime();
    t = dt == QLatin1String("NULL") || dt.trimmed().isEmpty() ? FCaptionAll : dt;
  }
  TLigEditable::SetText(t);
  Invalidate();
}

void TLigDateTimeFilter::Reset() {
  FPickedDate.clear();
  FPickedTime.clear();
  FstrValue = FCaptionAll;
  TLigEditable::SetText(FCaptionAll);
  // FstrValuePrev is left alone, so clearing a choice that was the baseline is reported as a
  // change.
  UpdateModified();
  Invalidate();
}

void TLigDateTimeFilter::ResetAll() {
  RollUp();
  UpdateText();
}

void TLigDateTimeFilter::SaveLayout(QString& ALayout) {
  if (!SaveFilter) return;
  const QString owner = LayoutOwnerText(this);
  // The shown date-time is kept, so that it reads back; a choice without a
  // date is no choice.
  const QString dt = PickedDateTime();
  if (UpperCasePL(FstrValue) == UpperCasePL(FCaptionAll) || dt == QLatin1String("NULL"))
    RemoveLayoutEntry(this, owner, ALayout);
  else
    WriteLayoutEntry(this, owner, dt, ALayout);
}

void TLigDateTimeFilter::LoadLayout(const QString& ALayout) {
  if (!SaveFilter) return;
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout).trimmed();
  if (v.isEmpty()) return;
  const int blank = v.indexOf(u' ');
  QDate d;
  int h = 0, m = 0;
  // "2024-05-06 10:15" has its blank at 10: the left part is the date, the rest the time.
  // "2024-05-06" has none (-1), so the whole text is the date and the time stays empty, which
  // PickedDateTime shows as 00:00.
  const bool hasDate = v.contains(u'-') && ParseDateText(blank > 6 ? v.left(blank) : v, d);
  const bool hasTime = hasDate && blank > 6 && v.contains(u':') && ParseTimeText(v.mid(blank + 1).trimmed(), h, m);
  if (!hasDate) return;  // anything else leaves the filter as it is
  FPickedDate = d.toString(QStringLiteral("yyyy-MM-dd"));
  FPickedTime = hasTime ? QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'))
                        : QString();
  FstrValue = FPickedDate + QStringLiteral("  ") + FPickedTime;
  FstrValuePrev = FstrValue;
  UpdateText();
}

void TLigDateTimeFilter::SetModified(bool AValue) {
  // Done before the early return, so that SetModified(false) renews the baseline even when the
  // flag is already false.
  if (!AValue) FstrValuePrev = FstrValue;
  if (FModified == AValue) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TLigDateTimeFilter::UpdateModified() {
  const bool now = FstrValue != FstrValuePrev;
  if (now == FModified) return;
  FModified = now;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TLigDateTimeFilter::DoEnter() {
  TLigEdit::DoEnter();
  // With a change still pending, the old baseline must stay, or UpdateModified would no longer see
  // the difference.
  if (!bDroppedDown && !FModified) FstrValuePrev = FstrValue;
}

// ---------------------------------------------------------------- drop-down

void TLigDateTimeFilter::PrepareDropDown() {
  if (Creating()) return;
  try {
    // The first lambda forgets the window and the controls made inside it, so later calls meet
    // null pointers and not dead ones, and notes the closing time for MouseDown. The last one
    // tells whether the date picker's own calendar is down.
    FComboForm = MakeDropDownWindow<TLigForm>(
        this,
        [this] {
          bDroppedDown = false;
          FComboForm = nullptr;
          FDatePicker = nullptr;
          FTimePicker = nullptr;
          FHourBtns.clear();
          FDescr = nullptr;
          FCloseTC = GetTickCount();
        },
        false, [this] { return FDatePicker && FDatePicker->Dropped; });
    if (!FComboForm) return;
    const int w = std::max(CtWidth(), 180);
    FComboForm->SetBounds(0, 0, w, 85);
    FDescr = Make<TLigLabel>(FComboForm);
    FDescr->SetParent(FComboForm);
    FDescr->SetCaption(QStringLiteral("Wybierz datę i godzinę:"));
    FDescr->SetBounds(5, 2, w - 11, 19);
    FDatePicker = Make<TLigDatePicker>(FComboForm);
    FDatePicker->SetParent(FComboForm);
    FDatePicker->SetCaption(CaptionDate);
    FDatePicker->SetNullString(QString());
    FDatePicker->SetBounds(5, 25, w - 11, 23);
    FDatePicker->SetCtX(55);
    FDatePicker->SetCtWidth(w - 11 - 55 - 2);
    FDatePicker->SetIBDate(FPickedDate);
    FTimePicker = Make<TLigTimePicker>(FComboForm);
    FTimePicker->SetParent(FComboForm);
    FTimePicker->SetCaption(CaptionTime);
    FTimePicker->SetBounds(5, 53, w - 11, 23);
    FTimePicker->SetCtX(55);
    FTimePicker->SetCtWidth(w - 11 - 55 - 2);
    FTimePicker->SetIBTime(FPickedTime);
    // The handlers are set after the pickers got their values, and TakePickers also waits for
    // bDroppedDown, so filling the window does not alter the choice.
    FDatePicker->OnChange = [this](TObject*) { TakePickers(); };
    FDatePicker->OnDropDown = [this](TObject*) { TakePickers(); };
    FTimePicker->OnChange = [this](TObject*) { TakePickers(); };
    FHourBtns.clear();
    // Four buttons a row. With w = 180, bw is (180 - 26) / 4 = 38, and button 5 lands in column 1,
    // row 1: x = 42 + 8 = 50, y = 23 + 88 = 111.
    const int bw = std::min((w - 26) / 4, 45);
    const QStringList& hours = HourList();
    for (int i = 0; i < hours.size(); ++i) {
      auto* b = Make<TLigSpeedButton>(FComboForm);
      b->SetParent(FComboForm);
      b->SetCaption(hours[i]);
      b->SetBounds((i % 4) * (bw + 4) + 8, (i / 4) * 23 + 88, bw, 20);
      b->OnClick = [this, i](TObject*) { ClickHourButton(i); };
      FHourBtns.push_back(b);
    }
  } catch (const Exception& E) {
    MsgError(QStringLiteral("#001 ") + E.Message());
  }
}

void TLigDateTimeFilter::ShowDropDown() {
  if (!FComboForm) return;
  int h = 85;
  // Eight buttons make two rows: 7 / 4 = 1, so 23 + 31 is added to 85, giving 139, 8 below the
  // last button's edge at 131.
  if (!FHourBtns.empty()) h += (int(FHourBtns.size()) - 1) / 4 * 23 + 31;
  int w = FComboForm->Width();
  TPoint pos = ClientToScreen(TPoint{CtLeft(), CtTop()});
  FitDropDownToScreen(this, pos, w, h);
  FComboForm->SetBounds(pos.X, pos.Y, w, h);
  FComboForm->Show();
  bDroppedDown = true;
}

void TLigDateTimeFilter::RollDown() {
  if (bDroppedDown) return;
  PrepareDropDown();
  ShowDropDown();
}

void TLigDateTimeFilter::TakePickers() {
  // FTaking stops a picker event raised during the take from starting another. A date without a
  // time, or the reverse, is kept in its field but shows as no choice until the other part is
  // there.
  if (!bDroppedDown || FTaking || !FDatePicker || !FTimePicker) return;
  FTaking = true;
  FPickedDate = FDatePicker->IBDate();
  if (FPickedDate.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) FPickedDate.clear();
  FPickedTime = FTimePicker->IBTime();
  if (FPickedTime == QLatin1String("NULL")) FPickedTime.clear();
  // "#" + the caption stands for: show the picked date-time.
  FstrValue = !FPickedDate.isEmpty() && !FPickedTime.isEmpty() ? u'#' + FCaptionAll : FCaptionAll;
  UpdateText();
  FTaking = false;
}

void TLigDateTimeFilter::ClickHourButton(int AIndex) {
  if (!FTimePicker || AIndex < 0 || AIndex >= int(FHourBtns.size())) return;
  FTimePicker->SetIBTime(FHourBtns[AIndex]->Caption());
  TakePickers();
  // Read once more, because TakePickers returns early when the window is not down or a take is
  // already running.
  FPickedTime = FTimePicker->IBTime();
}

void TLigDateTimeFilter::RollUp() {
  if (!bDroppedDown || !FComboForm) return;
  FComboForm->Close();
  // The "#" mark is the same for every date, so it is replaced by the real date and time before
  // UpdateModified compares; otherwise two different dates would look equal.
  if (Text() != FCaptionAll && PickedDateTime() != QLatin1String("NULL"))
    FstrValue = FPickedDate + QStringLiteral("  ") + FPickedTime;
  UpdateModified();
  if (OnCloseUp) OnCloseUp(this);
}

void TLigDateTimeFilter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEditable::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A click that has just closed the window by taking its focus arrives here with bDroppedDown
  // already false; the 100 ms wait keeps it from opening the window again.
  if (bDroppedDown)
    RollUp();
  else if (GetTickCount() - FCloseTC >= 100)
    RollDown();
}

void TLigDateTimeFilter::DoPaint() {
  if (Creating()) return;
  TLigEdit::DoPaint();
  DrawEditDropButton(this, EffectiveBevelKind());
}
