/*
 * Edits a date as yyyy-mm-dd text and keeps the last readable date beside it in fDateTime. Text
 * coming in passes through StoreText, which updates fDateTime, while CheckText rewrites a readable
 * date in its full form. As a filter the field shows FCaptionAll in place of an empty text, and
 * IBDate and BuildFilter both treat that caption as no date. DropDown opens one calendar at a
 * time, and CalendarClosed must report its end before another can open. Mouse and focus handlers
 * work together so that opening the calendar is not taken for leaving the field.
 */
#include "Components/filters/LigDatePicker.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigFilter.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"

// Needs a four-character year and a month and day of one or two: "2024-2-5" is read, "24-02-05" is
// not. QDate refuses days that don't exist, such as 2024-02-30. ADate is written on success alone,
// so callers keep their old value otherwise.
bool ParseDateText(const QString& AText, QDate& ADate) {
  const QStringList parts = AText.trimmed().split(u'-');
  if (parts.size() != 3) return false;
  bool okY = false, okM = false, okD = false;
  const int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
  if (!okY || !okM || !okD || parts[0].size() != 4 || parts[1].size() > 2 || parts[2].size() > 2) return false;
  const QDate date(y, m, d);
  if (!date.isValid()) return false;
  ADate = date;
  return true;
}

TLigDatePicker::TLigDatePicker(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigDatePicker::DoCreate() {
  TLigEdit::DoCreate();
  SetDataType(edtAccount);
  SetMarginRight(21);
  fDateTime = TDateTime::FromQDate(QDate::currentDate());
  FInitDate = fDateTime;
  // Assigned directly, not through SetInitValue, whose Clear would run at once. The text is not
  // set here, although fDateTime already holds today.
  FInitValue = ivClear;
  FNullString = QStringLiteral("NULL");
  FCaptionAll = QStringLiteral("Wszystkie");
  AllowNull = true;
  // These styles and colours are the defaults that the IsFont...Stored methods compare with;
  // change them in both places.
  fFontDayName.Assign(Font());
  fFontDayName.SetStyle(fsBold);
  fFontGrayDate.Assign(Font());
  fFontGrayDate.SetColor(clSilver);
  fFontNormalDate.Assign(Font());
  fFontSelectedDate.Assign(Font());
  fFontSelectedDate.SetStyle(fsBold);
  fFontSelectedDate.SetColor(clBlue);
}

void TLigDatePicker::FontChanged() {
  TLigEdit::FontChanged();
  // The calendar fonts follow the name alone and keep their own size, style and colour.
  for (TFont* f : {&fFontDayName, &fFontGrayDate, &fFontNormalDate, &fFontSelectedDate}) f->SetName(Font().Name());
}

// True when the font differs from what the control's own font and the given style and colour would
// make it, which means it has to be saved.
bool TLigDatePicker::IsCalendarFontStored(const TFont& AFont, TFontStyles AStyle, TColor AColor) const {
  const TFont& f = Font();
  return AFont.Charset() != f.Charset() || AFont.Size() != f.Size() ||
         AFont.Name().compare(f.Name(), Qt::CaseInsensitive) != 0 ||
         AFont.Style() != AStyle || AFont.Color() != AColor;
}

bool TLigDatePicker::IsFontDayNameStored() const {
  return IsCalendarFontStored(fFontDayName, fsBold, Font().Color());
}
bool TLigDatePicker::IsFontGrayDateStored() const { return IsCalendarFontStored(fFontGrayDate, 0, clSilver); }
bool TLigDatePicker::IsFontNormalDateStored() const {
  return IsCalendarFontStored(fFontNormalDate, 0, Font().Color());
}
bool TLigDatePicker::IsFontSelectedDateStored() const {
  return IsCalendarFontStored(fFontSelectedDate, fsBold, clBlue);
}

void TLigDatePicker::DoDestroy() {
  if (FCalendar) {
    // The calendar may outlive this call, so its handler is taken off before the picker goes; the
    // window itself is not freed here.
    FCalendar->OnClose = nullptr;
    FCalendar = nullptr;
  }
  TLigEdit::DoDestroy();
}

void TLigDatePicker::SetDateText(const QString& AText) { SetText(AText); }

void TLigDatePicker::SetText(const QString& AValue) {
  TLigEdit::SetText(AValue);
  // The stored text is tested, not AValue, so a value the base class reduces to nothing also gets
  // the caption.
  if (!Loading() && FIsFilter && StoredText().isEmpty()) TLigEdit::SetText(FCaptionAll);
}

void TLigDatePicker::StoreText(const QString& ANewText) {
  TLigEdit::StoreText(ANewText);
  QDate d;
  // Reads the first ten characters, so "2024-05-17 10:30" gives its date. Text that is no date
  // leaves fDateTime alone, and the calendar opens at the last good date.
  if (ParseDateText(StoredText().left(10), d)) fDateTime = TDateTime::FromQDate(d);
}

void TLigDatePicker::SetDateTime(TDateTime AValue) {
  fDateTime = AValue;
  if (!Loading()) TLigEdit::SetText(AValue.ToQDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QString TLigDatePicker::IBDate() const {
  if (Text().isEmpty() || Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0) return FNullString;
  return Text();
}

// Cuts at the first blank to drop a time part: "2024-05-17 00:00:00" becomes "2024-05-17".
// CheckText then brings a short form to full length.
void TLigDatePicker::SetIBDate(const QString& AValue) {
  QString v = AValue;
  const int blank = v.indexOf(u' ');
  if (blank >= 0) v = v.left(blank);
  if (v.isEmpty() && FIsFilter)
    TLigEdit::SetText(FCaptionAll);
  else
    TLigEdit::SetText(v);
  CheckText();
}

// Rewrites a readable date with leading zeros, "2024-5-7" to "2024-05-07", and drops what follows
// the tenth character. Unreadable text stays as typed, so that Validate can show it to the user.
void TLigDatePicker::CheckText() {
  const QString t = Text().trimmed();
  if (FIsFilter && Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0) return;
  if (t.isEmpty() || t.toUpper() == QLatin1String("NULL")) return;
  QDate d;
  if (!ParseDateText(t.left(10), d)) return;
  SetDateTime(TDateTime::FromQDate(d));
}

// Empty and null texts pass, since whether a value is required is not asked here. Unlike CheckText
// it looks at the whole text, so a date with a tail fails.
bool TLigDatePicker::TextIsDate() const {
  const QString t = Text().trimmed();
  if (t.isEmpty() || t.compare(FNullString, Qt::CaseInsensitive) == 0 ||
      t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
    return true;
  if (FIsFilter && t.compare(FCaptionAll, Qt::CaseInsensitive) == 0) return true;
  QDate d;
  return t.size() <= 10 && ParseDateText(t, d);
}

bool TLigDatePicker::Validate(bool AFocus) {
  if (!TLigEdit::Validate(AFocus)) return false;
  if (!Visible() || !Enabled() || TextIsDate()) return true;
  MsgWarning(QStringLiteral("<B>Uwaga:</B> Pole <BB>%1</BB> ma niepoprawną wartość : <b>%2</b>||Data musi mieć "
                            "postać rrrr-mm-dd i być prawdziwą datą kalendarza.")
                 .arg(GetFieldName(), Text().trimmed()));
  if (AFocus) SetFocus();
  return false;
}

// Goes back to the start value, which is empty only for ivClear; SetInitValue and SetInitDate call
// it too, so outside loading they replace the present date at once.
void TLigDatePicker::Clear() {
  switch (FInitValue) {
    case ivClear: SetIBDate(QString()); break;
    case ivToday: SetDateTime(TDateTime::FromQDate(QDate::currentDate())); break;
    case ivDate: SetDateTime(FInitDate); break;
  }
}

void TLigDatePicker::SetNullString(const QString& AValue) {
  FNullString = AValue;
}

void TLigDatePicker::SetCaptionAll(const QString& AValue) {
  // The text is compared with the old caption, so this has to come before FCaptionAll changes. The
  // base SetText is used because the picker's own would put the old caption back if AValue were
  // empty.
  if (!Loading() && Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0) TLigEdit::SetText(AValue);
  FCaptionAll = AValue;
  Invalidate();
}

void TLigDatePicker::SetIsFilter(bool AValue) {
  FIsFilter = AValue;
  CaptionSpace = !AValue;
  if (AValue && Text().isEmpty()) TLigEdit::SetText(FCaptionAll);
  Invalidate();
}

void TLigDatePicker::SetInitValue(TInitValue AValue) {
  FInitValue = AValue;
  if (!Loading()) Clear();
}

void TLigDatePicker::SetInitDate(TDateTime AValue) {
  FInitDate = AValue;
  if (!Loading()) Clear();
}

void TLigDatePicker::BuildFilter(const QString& AFieldName, QString& AFilter) const {
  if (!Visible()) return;
  const QString t = Text().trimmed();
  // Runs even when no date follows. With a field D and the text "2024-5-7", the part added next is
  // " and D='2024-05-07'".
  StripFilterJoin(AFilter);
  QDate d;
  // The condition is written from the date read, never from the text.
  if (!t.isEmpty() && t.toUpper() != QLatin1String("NULL") && t.compare(FCaptionAll, Qt::CaseInsensitive) != 0 &&
      ParseDateText(t.left(10), d) && t.size() <= 10)
    AFilter += QStringLiteral(" and ") + AFieldName + u'=' + QuotedStr(d.toString(QStringLiteral("yyyy-MM-dd")));
  StripFilterJoin(AFilter);
}

void TLigDatePicker::DropDown() {
  // An open calendar is kept; FCalendar becomes null again in CalendarClosed.
  if (FCalendar) return;
  Dropped = true;
  // Comes before the calendar is made, so that it opens on the date just typed.
  CheckText();
  if (OnDropDown) OnDropDown(this);
  const TPoint screenPos = ClientToScreen(TPoint{0, 0});
  const TPoint p = CalendarDropDownPos(screenPos, Height(), CtX(), Screen->Width(), Screen->Height());
  SetFocus();
  FCalendar = TDropDown::GetDate(this, p.X, p.Y, fDateTime, AllowNull);
}

void TLigDatePicker::RollUp() {
  Dropped = false;
  if (OnRollUp) OnRollUp(this);
}

void TLigDatePicker::CalendarClosed(TDropDown* AWindow) {
  // A late report from an earlier window must not clear the pointer to the present one.
  if (AWindow != FCalendar) return;
  FCalendar = nullptr;
  Dropped = false;
  if (OnUpdateModified) OnUpdateModified(this);
}

void TLigDatePicker::NoteCalendarDeactivated() { FDeactivatedTC = GetTickCount(); }

void TLigDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
      if (FIsFilter) {
        if (Text().isEmpty()) TLigEdit::SetText(FCaptionAll);
        // In a filter Return does not open the calendar; it only fills an empty text with the
        // caption.
        return;
      }
      if (!Shift.Contains(ssShift)) CheckText();
      if (!Dropped) DropDown();
      return;
    case VK_DELETE:
      if (FIsFilter) {
        // Toggles between the "all" caption and an empty text to type in.
        ChangeText(Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0 ? QString() : FCaptionAll);
      } else if (AllowNull) {
        ChangeText(QString());
      }
      // Delete ends here even when AllowNull is off and nothing was cleared, so the base class
      // does not see the key.
      return;
    default: break;
  }
  TLigEdit::KeyDown(Key, Shift);
}

void TLigDatePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press that took the focus from the calendar is ignored for 200 ms, or it could open the
  // calendar again. Zero means that no calendar has been deactivated yet.
  if (GetTickCount() - FDeactivatedTC < 200 && FDeactivatedTC != 0) return;
  // Holds DoExit back until MouseUp, because DropDown can move the focus while the button is still
  // down.
  FOnExitEnabled = false;
  TLigEdit::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && X > CtRight() - 21) DropDown();
}

void TLigDatePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEdit::MouseUp(Button, Shift, X, Y);
  FOnExitEnabled = true;
}

void TLigDatePicker::DoExit() {
  if (!FOnExitEnabled) return;
  // With the calendar open the focus has gone to it and the field is not really left, so the base
  // exit is skipped; the text is still brought to its full form.
  if (!FCalendar) TLigEdit::DoExit();
  CheckText();
}

void TLigDatePicker::DoPaint() {
  if (Creating()) return;
  TLigEdit::DoPaint();
  DrawEditDropButton(this, EffectiveBevelKind());
}
