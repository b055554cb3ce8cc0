/*
 * Keeps the shown text and the SQL key values as a pair: Pick lets the handler replace both, Reset
 * drops both, and BuildFilter uses the keys only while the text says that something is chosen. An
 * empty text and the "all" caption both mean no choice. FstrValuePrev holds the text that counts
 * as unchanged, and UpdateModified compares against it after each pick, reset, key or exit.
 * SaveLayout and LoadLayout carry the pair as "text|keys", so neither half may contain the
 * separator.
 */
#include "Components/filters/LigPickFilter.h"

#include <QRegularExpression>

#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"

namespace {
constexpr int MaxLayoutText = 30;

// Texts that would break the layout string's own separators.
bool LayoutSafe(const QString& S) { return !S.contains(u'|') && !S.contains(u'\\'); }
}  // namespace

TLigPickFilter::TLigPickFilter(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigPickFilter::DoCreate() {
  TLigEdit::DoCreate();
  SetMarginRight(42);
  CaptionSpace = false;
  FCaptionAll = QStringLiteral("Wszystkie");
  FCaptionAllColor = clGrayText;
}

bool TLigPickFilter::IsAllSelected() const {
  return Text().isEmpty() || Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0;
}

// Works from the typed text, not from FKeyValues: "a, b;c" gives 'a','b','c'. An empty piece, as
// in "a,,b", still yields an empty literal.
QString TLigPickFilter::SelectedKeys() const {
  if (IsAllSelected()) return QString();
  QStringList out;
  for (const QString& piece : Text().split(QRegularExpression(QStringLiteral("[,;]"))))
    out << QuotedStr(piece.trimmed());
  return out.join(u',');
}

TColor TLigPickFilter::TextColor() const {
  if (!Enabled()) return clWhite;
  return UpperCasePL(Text()) == UpperCasePL(FCaptionAll) ? FCaptionAllColor : TColor(clWindowText);
}

void TLigPickFilter::SetCaptionAll(const QString& AValue) {
  // The test needs the old caption, so it comes before FCaptionAll is replaced. Moving
  // FstrValuePrev along keeps a mere renaming from counting as a change.
  if (Text() == FCaptionAll) {
    SetText(AValue);
    FstrValuePrev = AValue;
  }
  FCaptionAll = AValue;
  Invalidate();
}

void TLigPickFilter::SetCaptionAllColor(TColor AValue) {
  FCaptionAllColor = AValue;
  Invalidate();
}

void TLigPickFilter::SetIsFilter(bool AValue) {
  FIsFilter = AValue;
  SetTabStop(!AValue);
  EnterAsTab = !AValue;
  if (AValue && Text().isEmpty()) SetText(FCaptionAll);
}

void TLigPickFilter::Pick() {
  if (!OnHandlePickList) return;
  // While a change is already pending the earlier values stay, so several picks in a row are still
  // compared with the text before the first.
  if (!FModified) {
    FstrValuePrev = Text();
    FKeyValuesPrev = FKeyValues;
  }
  QString text = Text(), keys = FKeyValues;
  try {
    OnHandlePickList(this, text, keys);
  } catch (...) {
    MsgError(QStringLiteral("Obsługa zdarzenia OnHandlePickList wywołała wyjątek!"));
    // The handler may have written one of the two before it threw; both are taken afresh so that
    // text and keys stay a matching pair.
    text = Text();
    keys = FKeyValues;
  }
  SetText(text);
  FKeyValues = keys;
  UpdateModified();
  Invalidate();
}

// Keys "1,2" for field F add " and F in (1,2)". A text typed without any keys adds no condition,
// and neither does a hidden control.
void TLigPickFilter::BuildFilter(const QString& AFieldName, QString& AFilter) const {
  if (!Visible()) return;
  StripFilterJoin(AFilter);
  const QString keys = SqlValueList(FKeyValues);
  if (!IsAllSelected() && !keys.isEmpty()) AFilter += QStringLiteral(" and ") + AFieldName + QStringLiteral(" in (") + keys + u')';
  StripFilterJoin(AFilter);
}

bool TLigPickFilter::IsSelected() const { return !IsAllSelected() && Enabled(); }

void TLigPickFilter::Reset() {
  // The handler runs first and so still sees the old text and keys.
  if (OnClickClearBtn) OnClickClearBtn(this);
  SetText(FCaptionAll);
  FKeyValues.clear();
  UpdateModified();
  Invalidate();
}

void TLigPickFilter::SaveLayout(QString& ALayout) {
  if (!FIsFilter) return;
  const QString owner = LayoutOwnerText(this);
  const QString t = Text();
  // A text that can't be stored removes the entry, so an older choice isn't restored in its place.
  if (t.size() > MaxLayoutText || UpperCasePL(t) == UpperCasePL(FCaptionAll) || !LayoutSafe(t)) {
    RemoveLayoutEntry(this, owner, ALayout);
    return;
  }
  QString value = t;
  QStringList items;
  if (!FKeyValues.isEmpty() && FKeyValues.size() <= MaxLayoutText && LayoutSafe(FKeyValues) &&
      ParseSqlValueList(FKeyValues, items))
    value += u'|' + FKeyValues;
  WriteLayoutEntry(this, owner, value, ALayout);
}

void TLigPickFilter::LoadLayout(const QString& ALayout) {
  if (!FIsFilter) return;
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
  if (v.isEmpty()) return;
  // "Abc|1,2" gives the text "Abc" and the keys "1,2"; without a bar the keys become empty.
  const int bar = v.indexOf(u'|');
  const QString text = bar < 0 ? v : v.left(bar);
  QString keys = bar < 0 ? QString() : v.mid(bar + 1);
  // The key values go into SQL as they stand: only a plain list of integers
  // and literals is taken back; a value with anything else is dropped whole.
  QStringList items;
  if (!keys.isEmpty() && !ParseSqlValueList(keys, items)) return;
  if (text.isEmpty()) return;
  SetText(text);
  FKeyValues = keys;
  FstrValuePrev = text;
  Invalidate();
}

void TLigPickFilter::SetModified(bool AValue) {
  // Done before the early return: clearing the flag accepts the present text even when the flag
  // was already clear.
  if (!AValue) FstrValuePrev = Text();
  if (FModified == AValue) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

// Only the texts are compared, without regard to case. A field emptied from the "all" caption
// counts as unchanged, since both mean no choice; the event fires only when the flag flips.
void TLigPickFilter::UpdateModified() {
  bool now = FModified;
  if (FModified) {
    if (UpperCasePL(Text()) == UpperCasePL(FstrValuePrev)) now = false;
  } else if (!(FstrValuePrev == FCaptionAll && Text().isEmpty()) &&
             Text().compare(FstrValuePrev, Qt::CaseInsensitive) != 0) {
    now = true;
  }
  if (now == FModified) return;
  FModified = now;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TLigPickFilter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && X > CtRight() - 21 && OnHandlePickList) {
    SetFocus();
    Pick();
    return;
  }
  // The bounds match the "X" face drawn in DoPaint, from 40 to 22 pixels off the right edge.
  if (Button == mbLeft && X >= CtRight() - 40 && X <= CtRight() - 22) {
    Reset();
    return;
  }
  TLigEdit::MouseDown(Button, Shift, X, Y);
}

void TLigPickFilter::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FIsFilter) {
    if (Text().isEmpty()) SetText(FCaptionAll);
    UpdateModified();
    return;
  }
  TLigEdit::KeyDown(Key, Shift);
}

void TLigPickFilter::KeyUp(Word& Key, TShiftState Shift) {
  TLigEdit::KeyUp(Key, Shift);
  // In filter mode typing alone leaves the flag as it is; Enter or leaving the field settles it.
  if (!FIsFilter || Key == VK_RETURN) UpdateModified();
}

void TLigPickFilter::DoFirstPaint() {
  TLigEdit::DoFirstPaint();
  FstrValuePrev = Text();
}

void TLigPickFilter::DoEnter() {
  // The text is remembered before AutoClear empties it, so entering and leaving without typing is
  // no change.
  if (!FModified) FstrValuePrev = Text();
  if (AutoClear && Text().compare(FCaptionAll, Qt::CaseInsensitive) == 0) {
    SetText(QString());
    FKeyValues.clear();
  }
  TLigEdit::DoEnter();
}

void TLigPickFilter::DoExit() {
  UpdateModified();
  TLigEdit::DoExit();
}

void TLigPickFilter::DoPaint() {
  if (Creating()) return;
  if (Font().Color() != TextColor()) Font().SetColor(TextColor());
  TLigEdit::DoPaint();
  TCanvas& c = Canvas();
  TColor frame = clBlack, face = clBtnFace, arrow = clBlack;
  GetEditButtonColors(this, EffectiveBevelKind(), frame, face, arrow);
  const TRect pick = Rect(CtRight() - 20, CtTop() + 2, CtRight() - 2, CtBottom() - 1);
  const TRect clear = Rect(CtRight() - 40, CtTop() + 2, CtRight() - 22, CtBottom() - 1);
  c.Brush().SetStyle(bsSolid);
  DrawButtonFace(c, pick, EffectiveBevelKind(), true, Color(), frame, false, false);
  DrawButtonFace(c, clear, EffectiveBevelKind(), true, Color(), frame, false, false);
  c.SetFont(Font());
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(arrow);
  c.TextOut(CtRight() - 17, pick.Top + 1, QStringLiteral("..."));
  c.TextOut(CtRight() - (EffectiveBevelKind() == bkModern ? 35 : 34), clear.Top + 1, QStringLiteral("X"));
  c.Brush().SetStyle(bsSolid);
}
