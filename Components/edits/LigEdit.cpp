/*
 * Holds, filters, edits and paints one line of text whose data type decides which keys pass and
 * how the value is shown. Typing, pasting and deleting go through StoreText, mostly by way of
 * ChangeText, which then reports the change; SetValue writes to the base class directly and
 * reports on its own. FSelStart is the caret and FSelLength a signed length from it, so a
 * selection can run either way, while FFirstVisChar scrolls the view. DoEnter swaps a money type
 * for its editing form, and DoExit puts FOldDataType back before the amount is formatted again.
 */
#include "Components/edits/LigEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibHints.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/edits/LigMenuItem.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/RtlMath.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"

namespace {

TEditNoticeProc GNotice;

bool IsQuoteChar(QChar C) { return C == u'\'' || C == u';' || C == u'`'; }

// Tabs as four blanks, trimmed for every type but free text.
QString PreparePasted(const QString& AText, TEditDataType AType) {
  QString s = AText;
  s.replace(QLatin1Char('\t'), QStringLiteral("    "));
  return AType == edtString ? s : Trim(s);
}

QString TwoDigits(int V) { return QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')); }

// Hours wrapped to 0..23.
int WrapHours(int H) {
  // The remainder keeps the sign of H, so -1 stays -1 and is lifted to 23, while 25 gives 1.
  H %= 24;
  return H < 0 ? H + 24 : H;
}

// The phone grouping of a cleaned text (digits, "+", parentheses).
QString GroupPhone(const QString& S);

// Splits the part after the prefix so that no group is a single digit: 4 digits give 2 2, 5 give 2
// 3, 7 give 3 2 2, 8 give 3 2 3 and 10 give 3 3 2 2. Up to three characters, or more than 100,
// come back unchanged.
QString GroupRest(const QString& R) {
  const int L = int(R.size());
  auto groups = [&R](int AFrom, int ATo, int ASize) {
    QStringList parts;
    for (int i = AFrom; i < ATo; i += ASize) parts << R.mid(i, std::min(ASize, ATo - i));
    return parts;
  };
  if (L <= 3 || L > 100) return R;
  if (L <= 5) return R.left(2) + u' ' + R.mid(2);
  if (L == 6) return R.left(3) + u' ' + R.mid(3);
  if (L == 7) return R.left(3) + u' ' + R.mid(3, 2) + u' ' + R.mid(5);
  if (L % 3 == 0) return groups(0, L, 3).join(u' ');
  if (L % 3 == 2) {
    // Groups of three, the last five as 2 3.
    QStringList parts = groups(0, L - 5, 3);
    parts << R.mid(L - 5, 2) << R.mid(L - 3);
    return parts.join(u' ');
  }
  // 10, 13, 16, 19..: groups of three, the last seven grouped on their own.
  QStringList parts = groups(0, L - 7, 3);
  // The recursion is one level deep, because a length of 7 has its own case above.
  parts << GroupRest(R.right(7));
  return parts.join(u' ');
}

QString GroupPhone(const QString& S) {
  if (S.isEmpty()) return S;
  // What stands up to the first closing parenthesis is a group of its own and the rest is grouped
  // afresh: "(22)1234567" gives "(22) 123 45 67".
  const int close = int(S.indexOf(u')'));
  if (close >= 0) {
    const QString rest = S.mid(close + 1);
    return rest.isEmpty() ? S.left(close + 1) : S.left(close + 1) + u' ' + GroupPhone(rest);
  }
  int n = 0;
  while (n < S.size() && (S[n] == u'+' || S[n] == u'0')) ++n;
  // The prefix is the leading run of "+" and "0", counted as at least one character, plus two
  // more: "+48221234567" gives "+48 221 234 567", and "601234567" gives "601 234 567".
  n = std::max(n, 1);
  const QString prefix = S.left(n + 2);
  const QString rest = S.mid(n + 2);
  if (rest.isEmpty()) return prefix;
  return prefix + u' ' + GroupRest(rest);
}

}  // namespace

void SetEditNoticeProc(TEditNoticeProc AProc) { GNotice = std::move(AProc); }

void ShowEditNotice(TControl* AControl, const QString& AText, int AMs) {
  // A handler that has been set takes the notice in place of the hint window.
  if (GNotice) {
    GNotice(AControl, AText, AMs);
    return;
  }
  THintParams p;
  p.Text = AText;
  p.TextX = 5;
  p.TextY = 4;
  p.FontSize = 10;
  p.HideInterval = AMs;
  ShowHintAt(AControl, p);
}

QString FormatPhoneNumber(const QString& AText) {
  if (AText.isEmpty()) return AText;
  QString cleaned;
  for (QChar c : AText) {
    if (c == u' ' || c == u'-') continue;
    // One foreign character, such as a letter, returns the text as it was, spacing included.
    if (!QStringLiteral("+0123456789()").contains(c)) return AText;
    cleaned += c;
  }
  if (cleaned.isEmpty()) return AText;
  // Grouping the blanks and dashes away first keeps the result the same
  // when an already grouped number is grouped again.
  return GroupPhone(cleaned);
}

// ---------------------------------------------------------------- TLigEdit

TLigEdit::TLigEdit(TComponent* AOwner) : TLigEditable(AOwner) {}

TLigEdit::~TLigEdit() = default;

void TLigEdit::DoCreate() {
  TLigEditable::DoCreate();
  SetColor(clWindow);
  ControlStyle &= ~unsigned(csSetCaption);
  FPasswordChar = QChar();
  // Both types start equal, so a DoExit without a preceding DoEnter switches nothing.
  FDataType = FOldDataType = edtString;
  FAlignment = taLeftJustify;
  // Every value reaches the database through the quoting of the record and
  // the statement builders: a name such as O'Brien is kept as typed.
  FAcceptQuote = true;
  AutoSelect = true;
  FMaxLength = 0;
  FCharCase = ecNormal;
  FTextX = 4;
  FBevelKind = bkDefault;
  FBevelSize = 2;
  UseCarret = true;
  ParseInput = false;
  FMarginRight = 0;
  FModified = false;
  FFirstLetterBig = false;
  FPopup = Make<TPopupMenu2007>(this);
  struct TEntry {
    const char16_t* Caption;
    std::function<void(TLigEdit*)> Run;
  };
  const TEntry entries[] = {
      {u"Wytnij (Ctrl+X)", [](TLigEdit* e) { e->CutToClipboard(); }},
      {u"Kopiuj (Ctrl+C)", [](TLigEdit* e) { e->CopyToClipboard(true); }},
      {u"Wklej (Ctrl+V)", [](TLigEdit* e) { e->PasteFromClipboard(); }},
      {u"Usuń (DEL)", [](TLigEdit* e) { e->DeleteSelOrChar(false, true); }},
      {u"-", nullptr},
      {u"Zaznacz wszystko (Ctrl+A)", [](TLigEdit* e) { e->SelectAll(); }},
  };
  for (const TEntry& entry : entries) {
    auto* item = Make<TLigMenuItem>(FPopup);
    item->SetCaption(QString::fromUtf16(entry.Caption));
    if (entry.Run) {
      // The menu handler holds the edit weakly and does nothing once the edit is gone. The
      // separator has no action and gets no handler.
      TWeakRef<TLigEdit> self(this);
      auto run = entry.Run;
      item->OnClick = [self, run](TObject*) {
        if (TLigEdit* e = self.Get()) run(e);
      };
    }
    FPopup->Items()->Add(item);
  }
}

void TLigEdit::DoDestroy() {
  FreeBlinkTimer();
  TLigEditable::DoDestroy();
}

void TLigEdit::FreeBlinkTimer() {
  if (!FBlinkTimer) return;
  TTimer* t = FBlinkTimer;
  // The member is cleared before the timer is freed, so code reached from Free finds no
  // half-destroyed timer; the next DoEnter makes a new one.
  FBlinkTimer = nullptr;
  t->Free();
}

// ---------------------------------------------------------------- texts

QString TLigEdit::GetText() const {
  // An empty amount stays empty: it is no amount of zero.
  if (IsMoney() && !Trim(StoredText()).isEmpty()) return Format(QStringLiteral("%m"), {Value()});
  return StoredText();
}

void TLigEdit::SetText(const QString& AValue) { ChangeText(AValue); }

void TLigEdit::ChangeText(const QString& ANewText) {
  const QString old = StoredText();
  StoreText(ANewText);
  // Change comes after the store, so an OnChange handler reads the new text. Loading raises no
  // event.
  if (!Loading() && old != ANewText) Change();
}

// The steps run in a fixed order: phone grouping, letter case, OnUserInput, then the length limit.
// The handler thus sees the text in its final case, and whatever it puts in its place is still cut
// to FMaxLength.
void TLigEdit::StoreText(const QString& ANewText) {
  QString s = ANewText;
  // Applies to a text of exactly one character, which is what typing the first letter gives;
  // longer texts pass as they are.
  if (FFirstLetterBig && s.size() == 1) s = FirstUpper(s);
  if (s == StoredText()) return;
  bool accept = true;
  const QString old = StoredText();
  // Grouping waits until the edit has lost the focus, so the digits do not shift under the caret
  // while the user types.
  if (FDataType == edtPhone && !Focused()) {
    const QString formatted = FormatPhoneNumber(s);
    // The caret keeps its place among the characters that are not blanks.
    int keep = 0;
    for (int i = 0; i < std::min<int>(FSelStart, s.size()); ++i)
      if (s[i] != u' ') ++keep;
    // With "601234567" and the caret at 4, four characters are to be kept; in "601 234 567" the
    // walk passes them and one blank and ends at 5, still right after the 2.
    int pos = 0;
    while (pos < formatted.size() && keep > 0) {
      if (formatted[pos] != u' ') --keep;
      ++pos;
    }
    s = formatted;
    FSelStart = pos;
  }
  if (FCharCase == ecUpperCase) s = UpperCasePL(s);
  if (FCharCase == ecLowerCase) s = LowerCasePL(s);
  ParseUserInput(s, accept);
  if (FMaxLength > 0 && s.size() > FMaxLength) s = s.left(FMaxLength);
  if (accept) {
    TLigEditable::SetText(s);
    // An amount that begins with a digit or a minus is rewritten in the currency format; other
    // texts stay as stored. SetValue writes through the base class, so it does not come back into
    // this method.
    if (!Loading() && IsMoney() && !ANewText.isEmpty() && (ANewText[0] == u'-' || ANewText[0].isDigit()))
      SetValue(Value());
  } else {
    TLigEditable::SetText(old);
  }
  // The new text can be shorter than the old one, and the caret must not point past its end.
  FSelStart = std::clamp<int>(FSelStart, 0, StoredText().size());
  Invalidate();
}

// The handler may rewrite the text or refuse it through AAccept, in which case StoreText puts the
// old text back. Without a handler the text is accepted.
void TLigEdit::ParseUserInput(QString& ANewText, bool& AAccept) {
  AAccept = true;
  if (OnUserInput) OnUserInput(this, ANewText, AAccept);
}

void TLigEdit::Change() {
  // A handler that changes this edit's text again gets here while the flag is set and returns, so
  // OnChange does not call itself without end.
  if (BlockOnChange) return;
  // Set even when there is no OnChange. OnModifiedChanged is not raised here: it waits for
  // UpdateModified, on Enter or on leaving the edit.
  FModified = true;
  if (!OnChange) return;
  BlockOnChange = true;
  struct TClear {
    bool& F;
    // Also runs when the handler throws; otherwise the edit would report no further changes.
    ~TClear() { F = false; }
  } clear{BlockOnChange};
  OnChange(this);
}

void TLigEdit::SetModified(bool AValue) {
  if (AValue == FModified) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

// The flag stays set here, so Enter and the later leaving each report until SetModified clears it.
void TLigEdit::UpdateModified() {
  if (FModified && OnModifiedChanged) OnModifiedChanged(this);
}

void TLigEdit::SetInputText(const QString& AText) {
  ChangeText(AText);
  // Set even when the text equals the old one and ChangeText therefore reports nothing.
  FModified = true;
}

void TLigEdit::SetCaretPos(int APos) {
  SetSelStart(APos);
  SetSelLength(0);
}

// ---------------------------------------------------------------- properties

void TLigEdit::SetAcceptQuote(bool AValue) {
  FAcceptQuote = AValue;
  QString s = StoredText();
  s.remove(u'"');
  s.remove(u'\'');
  SetText(s);
}

void TLigEdit::SetAlignment(TAlignment AValue) {
  FAlignment = AValue;
  Invalidate();
}

void TLigEdit::SetBevelKind(TLigBevelKind AValue) {
  FBevelKind = AValue;
  FBevelSize = AValue == bkNone ? 0 : 2;
  Invalidate();
}

TLigBevelKind TLigEdit::EffectiveBevelKind() const {
  return FBevelKind == bkDefault ? SkinSettings().BevelKind : FBevelKind;
}

void TLigEdit::SetFirstLetterBig(bool AValue) {
  FFirstLetterBig = AValue;
  if (AValue) SetText(FirstUpper(StoredText()));
}

void TLigEdit::SetCharCase(TEditCharCase AValue) {
  FCharCase = AValue;
  if (AValue == ecUpperCase) SetText(UpperCasePL(StoredText()));
  if (AValue == ecLowerCase) SetText(LowerCasePL(StoredText()));
}

void TLigEdit::SetMaxLength(int AValue) {
  // Zero stands for no limit, and a negative value is taken as zero.
  FMaxLength = std::max(AValue, 0);
  if (FMaxLength > 0 && StoredText().size() > FMaxLength) SetText(StoredText().left(FMaxLength));
}

void TLigEdit::SetPasswordChar(QChar AValue) {
  // A blank or a null character turns the masking off.
  FPasswordChar = (AValue == u' ' || AValue.isNull()) ? QChar() : AValue;
  Invalidate();
}

void TLigEdit::SetDataType(TEditDataType AValue) {
  if (AValue == FDataType) return;
  FDataType = AValue;
  // Set while focused, it is also the type the edit returns to on leaving.
  if (Focused()) FOldDataType = AValue;
  if (AValue == edtPrefixCode || AValue == edtCode) SetCharCase(ecUpperCase);
  if (AValue == edtMoneyPositive) SetValue(std::abs(Value()));
  if (AValue == edtFloatPositive) SetText(QString(StoredText()).remove(u'-'));
  if (IsMoney() && !Trim(StoredText()).isEmpty()) SetValue(Value());
  Invalidate();
}

void TLigEdit::SetVisible(bool AValue) {
  TLigEditable::SetVisible(AValue);
  // A hidden edit needs no blinking; DoEnter makes the timer again.
  if (!Visible()) FreeBlinkTimer();
}

// ---------------------------------------------------------------- values

double TLigEdit::Value() const {
  const TFormatSettings& fs = FormatSettings();
  QString s = Trim(StoredText());
  // The grouping sign goes first, unless it is the decimal separator itself.
  if (fs.ThousandSeparator != fs.DecimalSeparator && !fs.ThousandSeparator.isNull())
    s.remove(fs.ThousandSeparator);
  // Keeps ASCII digits and minus signs and turns a comma or a point into the decimal separator, so
  // blanks and a currency sign drop out. Where the comma is that separator, "1 234,50 zł" is read
  // as "1234,50".
  QString n;
  for (QChar c : s) {
    if (c.isDigit() && c.unicode() < 128)
      n += c;
    else if (c == u'-')
      n += c;
    else if (c == u',' || c == u'.')
      n += fs.DecimalSeparator;
  }
  double v = 0;
  // A text that still forms no number, such as "1-2", counts as 0.
  if (!TryStrToFloat(n, v, fs)) return 0;
  return v;
}

void TLigEdit::SetValue(double AValue) {
  // The positive types drop the sign rather than refuse the value: -3 is stored as 3.
  if (FDataType == edtFloatPositive || FDataType == edtMoneyPositive) AValue = std::abs(AValue);
  const QString old = StoredText();
  QString s = old;
  switch (FDataType) {
    case edtMoney:
    case edtMoneyPositive: s = Format(QStringLiteral("%m"), {AValue}); break;
    case edtString:
    case edtFloat:
    case edtFloatPositive: {
      s = Format(QStringLiteral("%.5f"), {AValue});
      const QChar sep = FormatSettings().DecimalSeparator;
      // Cuts the trailing zeros and then a bare separator: 2.50000 becomes 2.5 and 3.00000 becomes
      // 3. The test for the separator keeps the zeros of a whole number such as 100 from being
      // cut.
      if (s.contains(sep)) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(sep)) s.chop(1);
      }
      break;
    }
    case edtInteger:
    case edtCardinal:
      // Thrown before anything is stored, so the old text survives a value that is out of range.
      if (std::abs(AValue) > double(INT_MAX)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AValue));
      s = Format(QStringLiteral("%d"), {qint64(Round(AValue))});
      break;
    // The remaining types keep their text, and the comparison at the end then raises no change.
    default: break;
  }
  // Writes past StoreText, so neither OnUserInput nor FMaxLength applies to a value set by the
  // program.
  TLigEditable::SetText(s);
  Invalidate();
  if (old.compare(s, Qt::CaseInsensitive) != 0) Change();
}

int TLigEdit::GetIntValueDef(int ADefault) const {
  if (IsMoney() || FDataType == edtMoneyE || FDataType == edtMoneyPositiveE) {
    const double v = Value();
    // A value beyond the integer range has no integer form.
    if (!std::isfinite(v) || std::abs(v) > double(INT_MAX)) return ADefault;
    return int(Round(v));
  }
  return StrAsIntDef(Trim(StoredText()), ADefault);
}

void TLigEdit::SetIntValue(int AValue) {
  // A negative number becomes 0 here, not its absolute value as in SetValue.
  if (FDataType == edtCardinal && AValue < 0) AValue = 0;
  ChangeText(IntToStr(AValue));
}

void TLigEdit::SetIntValueNC(int AValue) {
  if (FDataType == edtCardinal && AValue < 0) AValue = 0;
  // Going straight to StoreText leaves out the Change call that ChangeText makes.
  StoreText(IntToStr(AValue));
}

// Doubles the apostrophes for use inside an SQL literal: O'Brien gives O''Brien. The enclosing
// quotes are left to the caller.
QString TLigEdit::IBText() const { return QString(StoredText()).replace(u'\'', QStringLiteral("''")); }

QString TLigEdit::IBInteger() const { return IntToStr(IntValue()); }

void TLigEdit::SetIBInteger(const QString& AValue) {
  const QString v = Trim(AValue);
  // A database null empties the edit, which keeps it apart from a stored 0.
  if (v.isEmpty() || v.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) {
    SetText(QString());
    return;
  }
  qint32 i = 0;
  if (TryStrToInt(v, i)) {
    SetIntValue(i);
    return;
  }
  // A value with a decimal point is rounded, so "12.7" gives 13. A result outside the integer
  // range throws before the edit is touched.
  const double d = StrAsFloatDefDot(v, 0);
  if (!std::isfinite(d) || std::abs(d) > double(INT_MAX))
    throw EConvertError(QStringLiteral("'%1' is not an integer value in range").arg(v));
  SetIntValue(int(Round(d)));
}

QString TLigEdit::IBFloat() const { return FloatAsStrDot(Value()); }

void TLigEdit::SetIBFloat(const QString& AValue) {
  const QString v = Trim(AValue);
  if (v.isEmpty() || v.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) {
    SetText(QString());
    return;
  }
  SetValue(StrAsFloatDefDot(v, 0));
}

// ---------------------------------------------------------------- caret and selection

QString TLigEdit::GetTextToPaint() const {
  const QString& t = StoredText();
  // The mask is as long as the text, so the caret and mouse positions measured on it are valid
  // indexes into the real text.
  const QString shown = FPasswordChar.isNull() ? t : QString(t.size(), FPasswordChar);
  return shown.mid(FFirstVisChar);
}

QString TLigEdit::SelectedText() const {
  // The length may be negative: a caret at 5 with a length of -3 selects the characters 2 to 4.
  const int a = std::min(FSelStart, FSelStart + FSelLength);
  return StoredText().mid(std::max(a, 0), std::abs(FSelLength));
}

void TLigEdit::SetSelLength(int AValue) {
  if (AValue == FSelLength) return;
  FSelLength = AValue;
  Invalidate();
}

void TLigEdit::SetFirstVisChar(int AValue) {
  // Without the focus the view stays at the start of the text.
  FFirstVisChar = Focused() ? std::max(AValue, 0) : 0;
  Invalidate();
}

// Moves the caret and scrolls the view to it, but leaves FSelLength alone. A caller that wants the
// far end of the selection to stay in place must set the length anew, as MoveCaret does.
void TLigEdit::SetSelStart(int AValue) {
  if (AValue == FSelStart) return;
  SetCarretVisible(false);
  const int len = StoredText().size();
  // The arrow keys may ask for a position one step outside the text, and this clamp is what stops
  // them at its ends.
  FSelStart = std::clamp(AValue, 0, len);
  if (FSelStart < FFirstVisChar) SetFirstVisChar(FSelStart);
  if (Focused() && Parent()) {
    const int limit = CtRight() - Font().Size() - 2;
    // Scrolls on by one character at a time until the caret stands inside the right edge; the
    // bounds on FFirstVisChar end the loop even in an edit too narrow for that.
    while (CarretX() > limit && FFirstVisChar < len && !(FMaxLength > 0 && FFirstVisChar >= FMaxLength - 1))
      SetFirstVisChar(FFirstVisChar + 1);
  }
  // Shows the caret at once in its new place, whatever the phase of the blinking.
  SetCarretVisible(true);
  Invalidate();
}

void TLigEdit::SetCarretVisible(bool AValue) {
  if (!UseCarret || !Focused() || AValue == FCarretVisible) return;
  FCarretVisible = AValue;
  Invalidate();
}

int TLigEdit::CarretX() const {
  if (!Parent()) return -1;
  TCanvas& c = const_cast<TLigEdit*>(this)->Canvas();
  c.Font().Assign(Font());
  // A caret left of the view is measured as standing at its start.
  const int visible = std::max(FSelStart - FFirstVisChar, 0);
  return CtLeft() + FTextX + c.TextWidth(GetTextToPaint().left(visible));
}

int TLigEdit::CharIndexAt(int X) const {
  TCanvas& c = const_cast<TLigEdit*>(this)->Canvas();
  c.Font().Assign(Font());
  const QString t = GetTextToPaint();
  int x = CtLeft() + FTextX;
  for (int i = 0; i < t.size(); ++i) {
    const int w = c.TextWidth(t.mid(i, 1));
    // The middle of a character decides. With the text starting at 4 and characters 10 wide, a
    // click at 9 falls before the first one and a click at 10 after it.
    if (x + w / 2 > X - 1) return i + FFirstVisChar;
    x += w;
  }
  return StoredText().size();
}

int TLigEdit::GetTextTop() const {
  const int lh = GetLineHeight();
  int top = int(Ceil((CtHeight() - lh) / 2.0));
  // This typeface is raised by an eleventh of the line height, 2 pixels for a line of 22.
  if (Font().Name().contains(QStringLiteral("Trebuchet"))) top -= lh / 11;
  return top;
}

void TLigEdit::SelectAll() {
  SetSelStart(StoredText().size());
  // The caret stands at the end and the length runs back to the start: a text of 5 gives a caret
  // at 5 and a length of -5.
  SetSelLength(-int(StoredText().size()));
}

void TLigEdit::MoveCaret(int APos, TShiftState AShift) {
  const int oldStart = FSelStart, oldLength = FSelLength;
  SetSelStart(APos);
  if (AShift.Contains(ssShift))
    SetSelLength(oldStart + oldLength - FSelStart);
  else
    SetSelLength(0);
}

void TLigEdit::BlinkCaret() {
  if (UseCarret && Focused()) {
    FCarretVisible = !FCarretVisible;
    Invalidate();
  }
}

// ---------------------------------------------------------------- editing

void TLigEdit::DeleteSelOrChar(bool AIsBackspace, bool ANotify) {
  if (ReadOnly()) return;
  QString t = StoredText();
  int from = 0, count = 0;
  // A selection takes precedence, so Backspace and Delete act alike on it.
  if (FSelLength != 0) {
    from = std::min(FSelStart, FSelStart + FSelLength);
    count = std::abs(FSelLength);
  } else if (AIsBackspace) {
    if (FSelStart <= 0) return;
    from = FSelStart - 1;
    count = 1;
  } else {
    if (FSelStart >= t.size()) return;
    from = FSelStart;
    count = 1;
  }
  from = std::clamp<int>(from, 0, t.size());
  t.remove(from, count);
  // The caret and the selection are moved before the text is stored, so an OnChange handler finds
  // neither pointing past the shortened text.
  FSelLength = 0;
  FSelStart = from;
  if (ANotify)
    ChangeText(t);
  else
    StoreText(t);
  FModified = true;
  // The store or a handler may have moved the caret; it returns to the place of the deletion.
  SetSelStart(from);
  SetSelLength(0);
}

void TLigEdit::ShowPasswordCopyWarning() {
  TBitmap glyph(18, 18);
  TCanvas& c = glyph.Canvas();
  c.Brush().SetColor(RGB(200, 0, 0));
  c.FillRect(Rect(0, 0, 18, 18));
  c.Brush().SetColor(clBlack);
  c.FrameRect(Rect(0, 0, 18, 18));
  c.Pen().SetColor(RGB(222, 222, 222));
  // Three passes, each shifted by one pixel, make the strokes of the cross thick.
  for (int d = -1; d <= 1; ++d) {
    c.MoveTo(4 + d, 4);
    c.LineTo(14 + d, 14);
    c.MoveTo(13 + d, 4);
    c.LineTo(3 + d, 14);
  }
  THintParams p;
  p.Text = QStringLiteral("Nie można skopiować hasła do schowka.");
  p.BackColor = RGB(255, 255, 160);
  p.Glyph = &glyph;
  p.GlyphX = 5;
  p.GlyphY = 5;
  p.TextX = -1;
  p.TextY = 5;
  p.Width = -1;
  p.Height = 26;
  p.FontName = QStringLiteral("Tahoma");
  p.FontSize = 11;
  p.FontColor = clBlack;
  p.FontBold = false;
  p.BorderColor = clBlack;
  p.HideInterval = 2200;
  ShowHintAt(this, p);
}

void TLigEdit::CopyToClipboard(bool AWholeWhenEmpty) {
  if (!FPasswordChar.isNull()) {
    ShowPasswordCopyWarning();
    return;
  }
  // The menu passes true and copies the whole text when nothing is selected; the keys pass false
  // and then leave the clipboard as it is.
  const QString s = FSelLength != 0 ? SelectedText() : (AWholeWhenEmpty ? StoredText() : QString());
  if (!s.isEmpty()) Clipboard()->SetAsText(s);
}

void TLigEdit::CutToClipboard() {
  // A masked password neither reaches the clipboard nor goes away.
  if (!FPasswordChar.isNull()) {
    ShowPasswordCopyWarning();
    return;
  }
  if (FSelLength == 0) return;
  Clipboard()->SetAsText(SelectedText());
  // A read-only edit refuses the deletion, so cutting there amounts to copying.
  DeleteSelOrChar(false, true);
}

void TLigEdit::PasteFromClipboard() {
  if (!Focused() || ReadOnly() || !Enabled() || !Clipboard()->HasFormat(CF_TEXT)) return;
  const QString clip = Clipboard()->AsText();
  if (FMaxLength > 0 && StoredText().size() > FMaxLength) {
    ShowEditNotice(this, QStringLiteral("Przekroczona dozwolona długość (%1)").arg(FMaxLength), 1000);
    return;
  }
  // Checked before the selection is deleted, so a refused paste leaves the text whole.
  if (!TextInType(clip, FDataType)) {
    ShowEditNotice(this, QStringLiteral("Niedozwolone znaki w schowku!"), 1000);
    return;
  }
  // Deleted without a notice, so that pasting over a selection is not reported as two changes.
  if (FSelLength != 0) DeleteSelOrChar(false, false);
  const QString add = PreparePasted(clip, FDataType);
  QString t = StoredText();
  const int at = std::clamp<int>(FSelStart, 0, t.size());
  t.insert(at, add);
  if (FMaxLength == 0 || t.size() <= FMaxLength) {
    ChangeText(t);
    SetSelStart(at + add.size());
  } else {
    // The end of the combined text is cut, not the pasted part: with a limit of 10, pasting 4
    // characters at position 2 of a text of 8 gives 12, and the last 2 of the old text are lost.
    ChangeText(t.left(FMaxLength));
    SetSelStart(FMaxLength);
    ShowEditNotice(this, QStringLiteral("Wycięto nadmiarowe znaki (max. długość %1).").arg(FMaxLength), 2000);
  }
  SetSelLength(0);
  FModified = true;
}

// ---------------------------------------------------------------- keys

void TLigEdit::KeyPress(QChar& Key) {
  if (ReadOnly()) {
    TLigEditable::KeyPress(Key);
    return;
  }
  if (Key.unicode() >= 32 && FSelLength != 0) DeleteSelOrChar(false, true);
  if (FDataType == edtString) {
    if (!FAcceptQuote && IsQuoteChar(Key)) return;  // swallowed, no event
  } else if (Key.unicode() == 22) {
    // The paste itself runs in KeyDown; here the character that Ctrl+V sends is merely blanked
    // when the clipboard does not suit the type.
    if (!TextInType(Clipboard()->AsText(), FDataType)) Key = QChar();
  } else if (Key.unicode() >= 32) {
    try {
      KeyFilterForType(this, Key, FDataType);
    } catch (const EAbort&) {
      // The filter refuses a key by raising EAbort. The null character put in its place is below
      // 32, so the insertion that follows is skipped while the base class is still called.
      Key = QChar();
    }
  }
  if (Key.unicode() >= 32 && (FMaxLength == 0 || StoredText().size() < FMaxLength)) {
    QString t = StoredText();
    const int at = std::clamp<int>(FSelStart, 0, t.size());
    t.insert(at, Key);
    ChangeText(t);
    SetSelStart(at + 1);
    SetSelLength(0);
    FModified = true;
  }
  TLigEditable::KeyPress(Key);
}

// Returns true only for a stepped hour, which tells KeyDown to stop there; after stepping a whole
// number the key still goes on to the base class.
bool TLigEdit::StepValue(int ADelta) {
  if (ReadOnly()) return false;
  const QString t = StoredText();
  if (FDataType == edtInteger || FDataType == edtCardinal) {
    // The sum is taken in 64 bits, so a step beyond the largest integer is clamped below instead
    // of overflowing.
    qint64 v = StrAsIntDef(Trim(t), 0) + qint64(ADelta);
    if (FDataType == edtCardinal && v < 0) v = 0;
    v = std::clamp<qint64>(v, INT_MIN, INT_MAX);
    const int caret = FSelStart;
    ChangeText(IntToStr(v));
    FModified = true;
    // The text can get shorter: 100 stepped down to 99 moves a caret at 3 back to 2.
    SetSelStart(std::min<int>(caret, StoredText().size()));
    return false;
  }
  if (FDataType != edtHour) return false;
  const int colon = int(t.indexOf(u':'));
  // Accepts "9:05" as well as "09:05"; the result is written with two digits for each part.
  if (colon != 1 && colon != 2) return false;
  int hours = StrAsIntDef(t.left(colon), 12);
  int minutes = StrAsIntDef(t.mid(colon + 1, 2), 0);
  // The side of the colon on which the caret stands chooses what is stepped.
  if (FSelStart > colon)
    minutes += ADelta;
  else
    hours += ADelta;
  // Minutes carry into the hours, which wrap around the day: 12:59 stepped up in the minutes gives
  // 13:00, 23:59 gives 00:00, and 00:00 stepped down gives 23:59.
  if (minutes < 0) {
    minutes = 59;
    --hours;
  } else if (minutes >= 60) {
    minutes = 0;
    ++hours;
  }
  if (hours < 0) hours = 23;
  if (hours > 23) hours = 0;
  const int caret = FSelStart;
  ChangeText(TwoDigits(hours) + u':' + TwoDigits(minutes));
  FModified = true;
  SetSelStart(caret);
  return true;
}

void TLigEdit::KeyDown(Word& Key, TShiftState Shift) {
  // AltGr arrives as Ctrl with Alt on Windows; without the second test, typing a Polish letter
  // such as ą or ć would also select or copy.
  const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  const bool numeric = FDataType == edtInteger || FDataType == edtCardinal || FDataType == edtHour;
  const int len = StoredText().size();
  switch (Key) {
    case VK_BACK: DeleteSelOrChar(true, true); break;
    case VK_DELETE: DeleteSelOrChar(false, true); break;
    case VK_HOME: MoveCaret(0, Shift); break;
    case VK_END: MoveCaret(len, Shift); break;
    case VK_LEFT: MoveCaret(FSelStart - 1, Shift); break;
    case VK_RIGHT: MoveCaret(FSelStart + 1, Shift); break;
    case VK_UP:
    case VK_PRIOR:
      if (numeric) {
        if (StepValue(1)) return;
      } else {
        MoveCaret(0, Shift);
      }
      break;
    case VK_DOWN:
    case VK_NEXT:
      if (numeric) {
        if (StepValue(-1)) return;
      } else {
        MoveCaret(len, Shift);
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard(false);
      else if (Shift.Contains(ssShift)) PasteFromClipboard();
      break;
    default:
      if (ctrl) {
        if (Key == 'A') SelectAll();
        if (Key == 'C') CopyToClipboard(false);
        if (Key == 'X') CutToClipboard();
        if (Key == 'V') PasteFromClipboard();
      }
      break;
  }
  TLigEditable::KeyDown(Key, Shift);
}

void TLigEdit::KeyUp(Word& Key, TShiftState Shift) {
  const QString t = StoredText();
  // Waits for a complete five-character time, so a half-typed one is left alone.
  if (FDataType == edtHour && !ReadOnly() && t.size() == 5 && t[2] == u':') {
    // A part that is no number becomes -1, and the test below then leaves the text alone.
    int hours = StrAsIntDef(t.left(2), -1);
    int minutes = StrAsIntDef(t.mid(3, 2), -1);
    if (hours >= 0 && minutes > 59) {
      // Surplus minutes turn into hours: 10:75 becomes 11:15 and 23:75 becomes 00:15.
      hours = WrapHours(hours + minutes / 60);
      minutes %= 60;
      const int caret = FSelStart;
      ChangeText(TwoDigits(hours) + u':' + TwoDigits(minutes));
      SetSelStart(caret);
      FModified = true;
    }
  }
  if (Key == VK_RETURN) UpdateModified();
  TLigEditable::KeyUp(Key, Shift);
}

bool TLigEdit::DoMouseWheelDown(TShiftState Shift, TPoint) {
  // The wheel acts as an arrow key, so with Shift held it extends the selection.
  Word key = VK_RIGHT;
  KeyDown(key, Shift);
  return true;
}

bool TLigEdit::DoMouseWheelUp(TShiftState Shift, TPoint) {
  Word key = VK_LEFT;
  KeyDown(key, Shift);
  return true;
}

// ---------------------------------------------------------------- focus

void TLigEdit::DoEnter() {
  FOldDataType = FDataType;
  if (FDataType == edtMoney || FDataType == edtMoneyPositive) {
    const double v = Value();
    const bool empty = Trim(StoredText()).isEmpty();
    // The type changes before the text is set, because StoreText would turn the plain number of a
    // money type back into the currency format.
    FDataType = FDataType == edtMoney ? edtMoneyE : edtMoneyPositiveE;
    if (!empty)
      SetText(Format(QStringLiteral("%.*f"), {FormatSettings().CurrencyDecimals, v}));
  }
  TLigEditable::DoEnter();
  if (UseCarret) {
    if (!FBlinkTimer) {
      FBlinkTimer = Make<TTimer>(this);
      FBlinkTimer->SetInterval(600);
      TWeakRef<TLigEdit> self(this);
      FBlinkTimer->OnTimer = [self](TObject*) {
        if (TLigEdit* e = self.Get()) e->BlinkCaret();
      };
    }
    FCarretVisible = true;
    Invalidate();
  }
  if (AutoSelect) {
    // Set directly and not through SetSelStart, so selecting a long text does not scroll the view
    // to its end.
    FSelStart = StoredText().size();
    FSelLength = -int(StoredText().size());
    FAutoSelected = true;
    Invalidate();
  }
}

void TLigEdit::DoExit() {
  // The phone text set below can run handlers that take the focus away again; the flag makes such
  // a nested call return at once.
  if (FResizing) return;
  FreeBlinkTimer();
  FCarretVisible = false;
  if (FOldDataType == edtPhone) {
    FResizing = true;
    struct TClear {
      bool& F;
      ~TClear() { F = false; }
    } clear{FResizing};
    SetText(FormatPhoneNumber(StoredText()));
  }
  if (FDataType != FOldDataType) {
    // Back to the display form: a money edit shows the currency format.
    FDataType = FOldDataType;
    // Formatted after the type is restored, since SetValue chooses the format by FDataType and
    // would leave the text alone under the editing type. An empty amount stays empty.
    if (IsMoney() && !Trim(StoredText()).isEmpty()) SetValue(Value());
  }
  FSelLength = 0;
  FFirstVisChar = 0;
  if (FDataType == edtPhone) SetText(FormatPhoneNumber(StoredText()));
  TLigEditable::DoExit();
  // Comes last, so an OnModifiedChanged handler reads the text in its final form.
  UpdateModified();
  Invalidate();
}

// ---------------------------------------------------------------- mouse

void TLigEdit::HandleClick(TShiftState AShift, int X) {
  const std::uint32_t t = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps around to zero.
  const bool recent = FHasPrevClick && t - FPrevClick < 300;
  // Clicks less than 300 ms apart build on each other: the first places the caret, the second
  // selects the word and the third the whole text.
  if (FDblClicking && recent) {
    SelectAll();
    FDblClicking = false;
  } else if (!recent) {
    const int oldStart = FSelStart, oldLength = FSelLength;
    SetSelStart(CharIndexAt(X));
    if (AShift.Contains(ssShift) || MouseDragging())
      SetSelLength(oldStart + oldLength - FSelStart);
    else
      SetSelLength(0);
    FDblClicking = false;
  } else {
    // The word around the position, between blanks.
    const QString& text = StoredText();
    const int at = std::clamp<int>(CharIndexAt(X), 0, text.size());
    int from = at;
    while (from > 0 && text[from - 1] != u' ') --from;
    int to = at;
    while (to < text.size() && text[to] != u' ') ++to;
    // In "ala ma kota" a double click on "ma" finds 4 and 6, so the caret goes to 6 with a length
    // of -2.
    SetSelStart(to);
    SetSelLength(from - to);
    FDblClicking = true;
  }
  FPrevClick = t;
  FHasPrevClick = true;
}

void TLigEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEditable::MouseDown(Button, Shift, X, Y);
  if (X >= CtRight() - FMarginRight) return;
  if (Button == mbRight) {
    const TPoint p = ClientToScreen(Point(X, Y));
    FPopup->SetPopupComponent(this);
    FPopup->Popup(p.X, p.Y);
    return;
  }
  if (Button != mbLeft) return;
  // The first left press after the automatic selection is used up here; otherwise the click that
  // brought the focus would clear that selection at once.
  if (FAutoSelected) {
    FAutoSelected = false;
    return;
  }
  HandleClick(Shift, X);
}

void TLigEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TLigEditable::MouseMove(Shift, X, Y);
  if (!MouseBtnLeft() || X >= CtRight() - FMarginRight || !Focused()) return;
  // A small tremor of the hand during a click stays below this threshold and selects nothing.
  if (std::abs(X - MouseDownX()) > 3 || std::abs(Y - MouseDownY()) >= 4) {
    // Dragging extends the selection from where it started.
    const int oldStart = FSelStart, oldLength = FSelLength;
    SetSelStart(CharIndexAt(X));
    SetSelLength(oldStart + oldLength - FSelStart);
  }
}

// ---------------------------------------------------------------- painting

void TLigEdit::DoPaint() {
  TLigEditable::DoPaint();
  PaintEdit();
}

void TLigEdit::PaintEdit() {
  TCanvas& c = Canvas();
  const TLigBevelKind kind = EffectiveBevelKind();
  TColor light = ColorEn(), dark = ColorEn();
  if (kind == bkModern) {
    const TRect inner = Rect(CtLeft() + 3, CtTop() + 3, CtRight() - 2, CtBottom() - 2);
    if (Enabled())
      DrawGradientSkew(c, inner, SkinSettings().EditColor, SkinSettings().EditColor2);
    else
      FillRectColor(c, SkinSettings().EditColorDis, inner);
    light = GetBackgroundColorAt(this, Left() + CtLeft(), Top() + CtBottom());
    dark = GetBackgroundColorAt(this, Left() + CtRight(), Top() + CtTop());
  } else {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(ColorEn());
    c.FillRect(Rect(CtLeft(), CtTop(), CtRight() + 1, CtBottom() + 1));
  }
  // The modern look leaves out the required mark while the edit is disabled.
  const bool required = Required() && RequiredDrawing() && (kind != bkModern || Enabled());
  DrawBevel(c, CtLeft(), CtTop(), CtRight(), CtBottom(), RequiredColor(), required, light, dark, ColorEn(), Enabled(),
            kind);
  // The order matters: the selection covers the plain text with its highlighted copy, and the
  // caret goes on top of both.
  PaintText();
  PaintSelection();
  if (Focused() && FCarretVisible && FSelStart + 1 >= FFirstVisChar) DrawCaret(SkinSettings().CaretColor);
}

void TLigEdit::PaintText() {
  if (CtWidth() <= 3) return;
  TCanvas& c = Canvas();
  const TLigBevelKind kind = EffectiveBevelKind();
  c.Brush().SetColor(ColorEn());
  // The clear brush keeps the modern gradient visible behind the letters.
  c.Brush().SetStyle(kind == bkModern ? bsClear : bsSolid);
  const TRect area = Rect(CtLeft() + 2, CtTop() + 2, CtRight() - 1, CtBottom() - 1);
  c.Font().Assign(Font());
  if (!Enabled()) {
    const TColor fc = ColorToRGB(Font().Color());
    const int step = SkinSettings().DisabledTextStep;
    // Disabled text moves towards the middle of the scale: a dark colour gets lighter and a light
    // one darker.
    c.Font().SetColor(IsDarkColor(fc) ? AdjustColor(fc, step) : AdjustColor(fc, -step));
  }
  const QString t = GetTextToPaint();
  const int y = CtTop() + GetTextTop();
  int x = CtLeft() + FTextX;
  // Alignment applies only without the focus. While editing, the text starts at the left, where
  // CarretX and CharIndexAt measure from.
  if (!Focused()) {
    if (FAlignment == taRightJustify) x = CtRight() - FTextX - 1 - c.TextWidth(t);
    if (FAlignment == taCenter) x = CtLeft() + (CtRight() - CtLeft() - c.TextWidth(t)) / 2;
  }
  c.TextRect(area, x, y, t);
}

void TLigEdit::PaintSelection() {
  if (!Focused() || FSelLength == 0) return;
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  const QString shown = FPasswordChar.isNull() ? StoredText() : QString(StoredText().size(), FPasswordChar);
  const int from = std::min(FSelStart, FSelStart + FSelLength);
  // Leaves out the part scrolled off to the left: a selection of 6 from position 2 with the view
  // starting at 5 draws 3 characters from position 5.
  const QString sel = shown.mid(std::max(from, FFirstVisChar), std::abs(FSelLength) - std::max(FFirstVisChar - from, 0));
  const int w = c.TextWidth(sel);
  const int cx = CarretX();
  // With a negative length the caret is the right end of the selection, so the text is drawn to
  // its left.
  const int x = FSelLength < 0 ? cx - w : cx;
  const int y = CtTop() + GetTextTop();
  const TRect clip = Rect(CtLeft() + 2, y, CtRight() - 2, y + GetLineHeight());
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clHighlight);
  c.Font().SetColor(clHighlightText);
  c.TextRect(IntersectRect(clip, Rect(x, y, x + w, y + GetLineHeight())), x, y, sel);
}

void TLigEdit::DrawCaret(TColor AColor) {
  DrawCaretBeam(Canvas(), CarretX(), CtTop() + GetTextTop(), AColor, GetLineHeight() - 3);
}
