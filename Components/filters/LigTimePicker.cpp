/*
 * Keeps a time of day as the edit's own text, with no separate time value behind it. Typed text
 * passes through ParseUserInput into NormalizeTimeText, which forces longer texts into shape,
 * while ParseTimeText is the strict reader that refuses what is not a time. Time and SetTime go
 * through IBTime and SetIBTime, so the text form is the common route in both directions. The arrow
 * keys and the two painted buttons meet in StepMinutes.
 */
#include "Components/filters/LigTimePicker.h"

#include <algorithm>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigAdvSkin.h"
#include "platform/core/SysUtils.h"

namespace {
// The leading digits of S as a number; 0 when it begins with none.
int LeadingNumber(const QString& S) {
  // Six digits at most are taken, so the sum stays below 1000000 and cannot overflow an int.
  int v = 0, n = 0;
  for (QChar ch : S) {
    if (!ch.isDigit() || n >= 6) break;
    v = v * 10 + ch.digitValue();
    ++n;
  }
  return v;
}
}  // namespace

QString NormalizeTimeText(const QString& AText) {
  QString s;
  for (QChar ch : AText)
    if ((ch >= u'0' && ch <= u'9') || ch == u':') s += ch;
  // Up to 4 characters may still be unfinished typing. From 5 on the text is rebuilt: "12:3:0000"
  // is cut to "12:3:", giving hours 12 and minutes 3, so "12:03"; "12345" has no colon and becomes
  // "12:00".
  if (s.size() <= 4) return s;
  s = s.left(5);
  const int colon = s.indexOf(u':');
  const QString hours = (colon < 0 ? s : s.left(colon)).left(2);
  const QString minutes = colon < 0 ? QString() : s.mid(colon + 1).left(2);
  const int h = std::clamp(LeadingNumber(hours), 0, 23);
  const int m = std::clamp(LeadingNumber(minutes), 0, 59);
  return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

bool ParseTimeText(const QString& AText, int& AHour, int& AMinute) {
  const QString t = AText.trimmed();
  const int colon = t.indexOf(u':');
  // Refuses a missing colon and an empty hour part alike. AHour and AMinute are written only on
  // success, so callers preset them.
  if (colon <= 0) return false;
  bool okH = false, okM = false;
  const int h = t.left(colon).toInt(&okH);
  QString rest = t.mid(colon + 1);
  // Anything from a second colon on is dropped: "12:30:45" reads as 12:30.
  const int colon2 = rest.indexOf(u':');
  if (colon2 >= 0) rest = rest.left(colon2);
  const int m = rest.toInt(&okM);
  if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return false;
  AHour = h;
  AMinute = m;
  return true;
}

TLigTimePicker::TLigTimePicker(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigTimePicker::DoCreate() {
  TLigEdit::DoCreate();
  FInitValue = ivNow;
  SetDataType(edtHour);
  SetMaxLength(5);
  ParseInput = true;
  SetMarginRight(30);
  SetBounds(Left(), Top(), 210, Height());
  SetCtX(120);
  SetCtWidth(90);
}

void TLigTimePicker::ParseUserInput(QString& ANewText, bool& AAccept) {
  if (ParseInput) ANewText = NormalizeTimeText(ANewText);
  TLigEdit::ParseUserInput(ANewText, AAccept);
}

QString TLigTimePicker::IBTime() const {
  const QString t = Text().trimmed();
  // Without a colon the text counts as no time; with one that does not parse, the result is 00:00.
  if (t.isEmpty() || !t.contains(u':')) return QStringLiteral("NULL");
  int h = 0, m = 0;
  if (!ParseTimeText(t, h, m)) h = m = 0;
  return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

void TLigTimePicker::SetIBTime(const QString& AValue) {
  FAfterSetup = true;
  const QString v = AValue.trimmed();
  int h = 0, m = 0;
  if (v.isEmpty() || v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 || !ParseTimeText(v, h, m)) {
    SetTimeText(QString());
    return;
  }
  SetTimeText(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
}

TDateTime TLigTimePicker::Time() const {
  const QString t = IBTime();
  int h = 0, m = 0;
  // No time and midnight both come back as 0 here; IBTime tells them apart.
  if (t == QLatin1String("NULL") || !ParseTimeText(t, h, m)) return TDateTime(0);
  return EncodeTime(h, m, 0, 0);
}

void TLigTimePicker::SetTime(TDateTime AValue) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(AValue, h, m, s, ms);
  SetIBTime(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
}

void TLigTimePicker::Clear() {
  // Returns the field to its configured start, which is an empty text only for ivClearTime.
  switch (FInitValue) {
    case ivClearTime: SetTimeText(QString()); break;
    case ivNow: SetTime(Now()); break;
    case ivTime: SetTime(FInitTime); break;
  }
}

void TLigTimePicker::SetInitValue(TInitTimeValue AValue) {
  // Setting the mode takes effect at once and replaces the text shown.
  FInitValue = AValue;
  Clear();
}

void TLigTimePicker::SetInitTime(TDateTime AValue) {
  FInitTime = AValue;
  Clear();
}

void TLigTimePicker::StepMinutes(int ADelta) {
  int h = 0, m = 0;
  if (!ParseTimeText(Text(), h, m)) h = m = 0;
  // The second modulo keeps a negative sum in range: 00:00 with -1 gives -1, then 1439, so 23:59.
  int total = ((h * 60 + m + ADelta) % 1440 + 1440) % 1440;
  SetTimeText(QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0')));
}

void TLigTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  if (ReadOnly()) {
    TLigEdit::KeyDown(Key, Shift);
    return;
  }
  switch (Key) {
    case VK_DELETE: SetText(QString()); return;
    case VK_RETURN:
      // Completes what was typed: 8 becomes 08:00, 12:3 becomes 12:03.
      if (!StoredText().isEmpty()) SetText(StoredText() + QStringLiteral(":0000"));
      // Unlike the arrows and Delete, Enter still goes on to the base class.
      break;
    case VK_UP: StepMinutes(1); return;
    case VK_DOWN: StepMinutes(-1); return;
    default: break;
  }
  TLigEdit::KeyDown(Key, Shift);
}

void TLigTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEdit::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || ReadOnly()) return;
  // These two ranges match the button faces drawn in DoPaint, 14 pixels wide with a gap of 2;
  // change both together.
  if (X >= CtRight() - 32 && X < CtRight() - 18)
    StepMinutes(-1);
  else if (X >= CtRight() - 16 && X < CtRight() - 2)
    StepMinutes(1);
}

void TLigTimePicker::DoPaint() {
  TLigEdit::DoPaint();
  if (Creating()) return;
  TCanvas& c = Canvas();
  TColor frame = clBlack, face = RGB(160, 160, 164), arrow = clNavy;
  GetEditButtonColors(this, EffectiveBevelKind(), frame, face, arrow);
  const int my = CtTop() + (CtBottom() - CtTop()) / 2;
  const int shift = EffectiveBevelKind() == bkModern ? 1 : 0;
  DrawButtonFace(c, Rect(CtRight() - 32, CtTop() + 2, CtRight() - 18, CtBottom() - 1), EffectiveBevelKind(), true,
                 Color(), frame, false, false);
  DrawButtonFace(c, Rect(CtRight() - 16, CtTop() + 2, CtRight() - 2, CtBottom() - 1), EffectiveBevelKind(), true,
                 Color(), frame, false, false);
  DrawArrowLeft(c, CtRight() - 27 - shift, my, arrow);
  DrawArrowRight(c, CtRight() - 10 - shift, my, arrow);
}
