/*
 * Shared groundwork for controls: validating or blocking a control tree, sampling and painting the
 * background behind a control, filtering typed keys, drawing bevels, buttons and arrows, fitting
 * text, reading and writing lists and streams, and dragging a form by its controls. The key
 * filters share one protocol: a normal return lets the key through, perhaps changed, while Refuse
 * zeroes it and throws EAbort. Background painting runs from BackgroundSamplerOf to
 * PaintSampledPoints, which samples fewer points when the colour depends on one axis or none. The
 * clipboard source and the form dragger are shared by all callers.
 */
#include "Components/controls/LibGeneral.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <set>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigBackground.h"
#include "Components/controls/LigControls.h"
#include "Components/controls/LigMessages.h"
#include "Components/controls/LigPanel.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Classes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

namespace {

// Set through SetClipboardTextProc. While it is empty the clipboard reads as empty text, and
// Ctrl+V is then refused by IsFreeKey.
std::function<QString()> GClipboardText;

bool IsVisibleFlag(const TControl* C) { return C->Visible(); }

const ILigTabPage* AsPage(const TControl* C) { return dynamic_cast<const ILigTabPage*>(C); }

// A control whose place hides it: an invisible parent (a page judged by its
// tab instead) or a page with a hidden tab.
bool HiddenByParent(const TControl* C) {
  const TWinControl* p = C->Parent();
  if (!p) return false;
  if (const ILigTabPage* page = AsPage(p)) return !page->TabVisible();
  return !IsVisibleFlag(p);
}

// A page is judged by its tab and not by Visible, so the contents of a page that is merely not in
// front are still validated.
bool HiddenItself(const TControl* C) {
  if (const ILigTabPage* page = AsPage(C)) return !page->TabVisible();
  return !IsVisibleFlag(C);
}

// One validation run. Single and Container call each other down the tree and stop at the first
// control that fails; Visited lasts for the run, so a fresh object is needed each time.
struct TValidation {
  std::set<const TControl*> Visited;

  bool Single(TControl* X) {
    // A control can be reached both through its owner and through its parent. The second visit may
    // answer true, because a failure on the first has already ended the run.
    if (!Visited.insert(X).second) return true;
    if (HiddenItself(X) || HiddenByParent(X)) return true;
    // An editable or self-validating control answers for itself and its children are not entered;
    // only other windowed controls are walked as containers.
    if (auto* e = dynamic_cast<TLigEditable*>(X)) return e->Validate(true);
    if (auto* s = dynamic_cast<ILigSelfValidating*>(X)) return s->ValidateValue(true);
    if (X->IsWindowed()) return Container(static_cast<TWinControl*>(X));
    return true;
  }

  bool Container(TControl* C) {
    if (HiddenItself(C) || HiddenByParent(C)) return true;
    // Owned components come first, then child controls, which reaches children that some other
    // component owns. This order also decides which failing control is met first.
    for (int i = 0; i < C->ComponentCount(); ++i)
      if (auto* x = dynamic_cast<TControl*>(C->Components(i)))
        if (!Single(x)) return false;
    if (C->IsWindowed()) {
      auto* w = static_cast<TWinControl*>(C);
      for (int i = 0; i < w->ControlCount(); ++i)
        if (!Single(w->Controls(i))) return false;
    }
    return true;
  }
};

// Blocks what lies under ARoot, not ARoot itself. AVisited is shared through the recursion, so a
// control reached by owner and by parent is set once and the walk cannot loop.
void BlockTree(TComponent* ARoot, bool AValue, std::set<TComponent*>& AVisited) {
  if (!ARoot || !AVisited.insert(ARoot).second) return;
  auto visit = [&](TComponent* C) {
    if (!C || AVisited.count(C)) return;
    // A library control or other blockable one takes the state itself and is not entered; a plain
    // windowed control has no such state, so the walk goes on inside it.
    if (auto* l = dynamic_cast<TLigControl*>(C)) {
      AVisited.insert(C);
      l->SetBlocked(AValue);
    } else if (auto* b = dynamic_cast<ILigBlockable*>(C)) {
      AVisited.insert(C);
      b->SetBlockedState(AValue);
    } else if (dynamic_cast<TWinControl*>(C)) {
      BlockTree(C, AValue, AVisited);
    }
  };
  for (int i = 0; i < ARoot->ComponentCount(); ++i) visit(ARoot->Components(i));
  if (auto* w = dynamic_cast<TWinControl*>(ARoot))
    for (int i = 0; i < w->ControlCount(); ++i) visit(w->Controls(i));
}

// Does not return, so the filters need no return after it and code behind a refusal can rely on
// the key having been accepted.
[[noreturn]] void Refuse(QChar& AKey) {
  AKey = QChar(0);
  throw EAbort(QString());
}

ILigTextInput* Input(TControl* C) { return dynamic_cast<ILigTextInput*>(C); }
QString TextOf(TControl* C) { return Input(C) ? Input(C)->InputText() : QString(); }
// Clamped to the text, so text[caret - 1] is valid for a caret above 0. A control without
// ILigTextInput counts as empty with the caret at 0.
int CaretOf(TControl* C) { return Input(C) ? std::clamp(Input(C)->CaretPos(), 0, int(TextOf(C).size())) : 0; }

bool IsAsciiLetter(QChar C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }

// Control keys pass unless they are a refused Ctrl+V. True: the filter is done.
bool PassFreeKey(TControl* AControl, QChar& AKey) {
  // Printable keys give false and go on to the caller's own rules; a control key either passes
  // here or is refused, so the code behind this call sees only codes from 32 up.
  if (AKey.unicode() >= 32) return false;
  if (IsFreeKey(AControl, AKey)) return true;
  Refuse(AKey);
}

const QString Digits = QStringLiteral("0123456789");
// Capitals only: text has to be upper-cased before it is checked against this set.
const QString Letters = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");

}  // namespace

// ---------------------------------------------------------------- control tree

bool ValidateAllControls(TControl* ARoot) {
  // Nothing to check counts as valid.
  if (!ARoot) return true;
  TValidation v;
  return v.Container(ARoot);
}

void SetControlsBlocked(TComponent* ARoot, bool AValue) {
  std::set<TComponent*> visited;
  BlockTree(ARoot, AValue, visited);
}

// The colour of the direct parent, if it is of a kind that paints a background in its own Color;
// for other parents, and with none, the button face colour.
TColor GetParentColor(const TControl* AControl) {
  const TWinControl* p = AControl ? AControl->Parent() : nullptr;
  if (!p) return ColorToRGB(clBtnFace);
  if (dynamic_cast<const ILigBackgroundHost*>(p) || dynamic_cast<const TCustomPanel*>(p) ||
      dynamic_cast<const TFrame*>(p) || dynamic_cast<const TCustomForm*>(p))
    return ColorToRGB(p->Color());
  return ColorToRGB(clBtnFace);
}

bool HasOwnBackground(const TControl* AControl, bool ADeep) {
  if (!AControl) return false;
  if (auto* h = dynamic_cast<const ILigBackgroundHost*>(AControl)) return h->HasOwnBackground(ADeep);
  // A frame has no background of its own to report and answers for what lies under it, through any
  // number of nested frames.
  if (dynamic_cast<const TFrame*>(AControl)) return HasOwnBackground(AControl->Parent(), false);
  return false;
}

TColor GetBackgroundColorAt(const TControl* AControl, int X, int Y) { return BackgroundSamplerOf(AControl)(X, Y); }

// Gives a function from a point to a colour, along with the axes the colour depends on. X and Y
// are in the coordinates of AControl's parent. For a host background the function keeps a pointer
// to that host, so it must not outlive it.
TBackgroundSampler BackgroundSamplerOf(const TControl* AControl) {
  const auto plain = [](TColor AColor) {
    return TBackgroundSampler{[AColor](int, int) { return AColor; }, TBackgroundAxis::None};
  };
  if (!AControl) return plain(ColorToRGB(clBtnFace));
  const TWinControl* p = AControl->Parent();
  if (!HasOwnBackground(p, true)) return plain(GetParentColor(AControl));
  // Frames pass the point on to what lies under them.
  int dx = 0, dy = 0;
  while (p && !dynamic_cast<const ILigBackgroundHost*>(p)) {
    dx += p->Left();
    dy += p->Top();
    p = p->Parent();
  }
  auto* h = dynamic_cast<const ILigBackgroundHost*>(p);
  if (!h) return plain(GetParentColor(AControl));
  // A panel can tell which axis its colour varies along, and shifting the point does not change
  // that. For other hosts nothing is known, so both axes are assumed.
  if (auto* panel = dynamic_cast<const TCustomLigPanel*>(h)) {
    TBackgroundSampler s = PanelBackgroundSampler(panel);
    const TBackgroundAxis axis = s.DependsOn;
    return {[at = std::move(s.At), dx, dy](int X, int Y) { return at(X + dx, Y + dy); }, axis};
  }
  return {[h, dx, dy](int X, int Y) { return h->BackgroundColorAt(X + dx, Y + dy); }, TBackgroundAxis::Both};
}

// R is in the canvas's coordinates; ALeft and ATop shift its points to those the sampler expects.
// Neighbouring points of one colour are filled as one rectangle. An empty R paints nothing, and
// the brush gets its colour and style back at the end.
void PaintSampledPoints(TCanvas& ACanvas, const TBackgroundSampler& AAt, int ALeft, int ATop, const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  TBrush& brush = ACanvas.Brush();
  const TColor savedColor = brush.Color();
  const TBrushStyle savedStyle = brush.Style();
  brush.SetStyle(bsSolid);
  const auto fill = [&](TColor AColor, const TRect& ARect) {
    brush.SetColor(AColor);
    ACanvas.FillRect(ARect);
  };
  switch (AAt.DependsOn) {
    // One sample stands for the whole rectangle.
    case TBackgroundAxis::None: fill(AAt(ALeft + R.Left, ATop + R.Top), R); break;
    case TBackgroundAxis::X:
      // Columns of one colour side by side, each the full height.
      for (int x = R.Left; x < R.Right;) {
        const TColor color = AAt(ALeft + x, ATop + R.Top);
        int end = x + 1;
        while (end < R.Right && AAt(ALeft + end, ATop + R.Top) == color) ++end;
        fill(color, Rect(x, R.Top, end, R.Bottom));
        x = end;
      }
      break;
    case TBackgroundAxis::Y:
      // The same by rows: with colours A A B from the top, one fill two rows high and one of a
      // single row.
      for (int y = R.Top; y < R.Bottom;) {
        const TColor color = AAt(ALeft + R.Left, ATop + y);
        int end = y + 1;
        while (end < R.Bottom && AAt(ALeft + R.Left, ATop + end) == color) ++end;
        fill(color, Rect(R.Left, y, R.Right, end));
        y = end;
      }
      break;
    case TBackgroundAxis::Both:
      // Row by row, with runs of one colour inside each row. For the colours A A B B this gives
      // two fills, each two points wide.
      for (int y = R.Top; y < R.Bottom; ++y) {
        int x = R.Left;
        TColor color = AAt(ALeft + x, ATop + y);
        while (x < R.Right) {
          int end = x + 1;
          TColor next = color;
          while (end < R.Right && (next = AAt(ALeft + end, ATop + y)) == color) ++end;
          fill(color, Rect(x, y, end, y + 1));
          x = end;
          // The point that ended the run was sampled already and starts the next one, so each
          // point of the row is sampled once.
          color = next;
        }
      }
      break;
  }
  brush.SetColor(savedColor);
  brush.SetStyle(savedStyle);
}

void PaintBackgroundPoints(TCanvas& ACanvas, const TControl* AControl, const TRect& R) {
  if (!AControl) return;
  PaintSampledPoints(ACanvas, BackgroundSamplerOf(AControl), AControl->Left(), AControl->Top(), R);
}

// Depth first, ignoring case: a child's own name is tested before its subtree, and that subtree
// before the next sibling. With a name used twice, a deep match under an early child wins over a
// later direct child.
TControl* FindChildControl(const TWinControl* ARoot, const QString& AName) {
  if (!ARoot) return nullptr;
  for (int i = 0; i < ARoot->ControlCount(); ++i) {
    TControl* c = ARoot->Controls(i);
    if (c->Name().compare(AName, Qt::CaseInsensitive) == 0) return c;
    if (c->IsWindowed())
      if (TControl* f = FindChildControl(static_cast<TWinControl*>(c), AName)) return f;
  }
  return nullptr;
}

// Repaints the direct child panels that have neither bevel nor gradient; panels deeper down are
// not reached.
void InvalidateInnerPanels(TWinControl* AGroupBox) {
  if (!AGroupBox) return;
  for (int i = 0; i < AGroupBox->ControlCount(); ++i)
    if (auto* p = dynamic_cast<TLigPanel*>(AGroupBox->Controls(i)))
      if (p->BevelOuter == bvNone && p->BevelInner == bvNone && p->GradientKind() == gkNone) p->Invalidate();
}

// ---------------------------------------------------------------- key filters

void SetClipboardTextProc(std::function<QString()> AProc) { GClipboardText = std::move(AProc); }

QString ClipboardText() { return GClipboardText ? GClipboardText() : QString(); }

// Tests which characters occur, not their order or number; the key filters add the rules on
// position. Used for pasted text.
bool TextInType(const QString& AText, TEditDataType AType) {
  QString t = AText;
  // Tabs at the ends go away with the trim. One in the middle becomes four blanks, which of the
  // restricted types only edtASCII accepts.
  t.replace(QLatin1Char('\t'), QLatin1String("    "));
  t = t.trimmed();
  const QString dec(FormatSettings().DecimalSeparator);
  const QString up = UpperCasePL(t);
  switch (AType) {
    case edtString: return true;
    case edtInteger: case edtAccount: case edtZIP: return AllCharsIn(t, Digits + QLatin1Char('-'));
    case edtCardinal: return AllCharsIn(t, Digits);
    // Only the current decimal separator counts here: under "," a pasted 1.5 is turned down,
    // although the key filter takes either key when typing.
    case edtFloat: case edtMoney: case edtMoneyE: return AllCharsIn(t, Digits + QLatin1Char('-') + dec);
    case edtFloatPositive: case edtMoneyPositive: case edtMoneyPositiveE: return AllCharsIn(t, Digits + dec);
    case edtPhone: return AllCharsIn(t, Digits + QLatin1Char('+'));
    case edtEMail: return AllCharsIn(up, Digits + Letters + QStringLiteral("_-.@"));
    case edtPrefixCode: return AllCharsIn(up, Digits + Letters + QStringLiteral("_-./"));
    case edtASCII:
      return AllCharsIn(up, Digits + QStringLiteral(" ") + Letters + QStringLiteral("!@#$%^&*()-_=+[{]};:'\",<.>/?\\|"));
    case edtABCabc123: return AllCharsIn(up, Digits + Letters);
    case edtCode: return AllCharsIn(up, Digits + Letters + QStringLiteral("_-."));
    case edtHour: return AllCharsIn(t, Digits + QString(FormatSettings().TimeSeparator));
  }
  // Reached only for a value that none of the cases handles.
  MsgWarning(QStringLiteral("Niezdefiniowany typ! (ClipboardTextInType)"));
  return false;
}

bool ClipboardTextInType(TEditDataType AType) {
  const QString text = ClipboardText();
  if (text.isEmpty()) return false;
  return TextInType(text, AType);
}

// Whether a control key may pass. Code 22 is Ctrl+V and passes only if the control names its data
// type and the clipboard text fits that type; empty clipboard text is refused. Other codes below
// 32, such as Backspace, pass.
bool IsFreeKey(TControl* AControl, QChar AKey) {
  if (AKey.unicode() >= 32) return false;
  if (AKey.unicode() != 22) return true;
  TEditDataType type;
  ILigTextInput* in = Input(AControl);
  return in && in->InputDataType(type) && ClipboardTextInType(type);
}

void KeyFilterSigned(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsDigit(AKey)) return;
  // The minus is taken only in front of the text.
  if (AKey == u'-' && CaretOf(AControl) == 0) return;
  Refuse(AKey);
}

void KeyFilterDigits(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (!IsDigit(AKey)) Refuse(AKey);
}

// Digits pass anywhere; a separator needs a digit before it, and a minus has to be allowed and
// typed at the start.
void KeyFilterDecimal(TControl* AControl, QChar& AKey, bool AAllowMinus) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsDigit(AKey)) return;
  const QChar sep = FormatSettings().DecimalSeparator;
  const QString text = TextOf(AControl);
  const int caret = CaretOf(AControl);
  if (AKey == u',' || AKey == u'.') {
    // Either separator key types the decimal separator: "520.25" typed
    // under "," reads 520,25, never 52025.
    if (text.contains(u',') || text.contains(u'.') || caret == 0 ||
        (caret == 1 && text.startsWith(QLatin1Char('-'))))
      Refuse(AKey);
    AKey = sep;
    return;
  }
  if (AKey == u'-' && AAllowMinus && caret == 0) return;
  Refuse(AKey);
}

void KeyFilterDigitsDash(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsDigit(AKey)) return;
  if (AKey == u'-') {
    const QString text = TextOf(AControl);
    const int caret = CaretOf(AControl);
    // No dash right after another one; a dash at the very start is accepted.
    if (caret > 0 && text[caret - 1] == u'-') Refuse(AKey);
    return;
  }
  Refuse(AKey);
}

void KeyFilterPhone(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsDigit(AKey)) return;
  // One plus at most, and only in front.
  if (AKey == u'+' && CaretOf(AControl) == 0 && !TextOf(AControl).contains(QLatin1Char('+'))) return;
  Refuse(AKey);
}

void KeyFilterEmail(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsAsciiLetter(AKey) || IsDigit(AKey) || AKey == u'-' || AKey == u'.' || AKey == u'_') return;
  if (AKey == u'@' && !TextOf(AControl).contains(QLatin1Char('@')) && CaretOf(AControl) != 1) return;
  Refuse(AKey);
}

// Keeps digits behind all other characters by looking at the neighbours of the caret. In "AB12" a
// letter is accepted at carets 0 to 2 and refused from 3 on, while a digit is refused at 0 and 1
// and accepted from 2 on.
void KeyFilterLettersBeforeDigits(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (!(IsAsciiLetter(AKey) || IsDigit(AKey) || QStringLiteral("-./_").contains(AKey))) Refuse(AKey);
  const QString text = TextOf(AControl);
  const int caret = CaretOf(AControl);
  if (!IsDigit(AKey) && caret > 0 && IsDigit(text[caret - 1])) {
    MsgInfo(QStringLiteral("W tym polu cyfry, litery i znaki: \"-\", \"_\", \".\", \"/\" można wpisywać tylko "
                           "<b>przed</b> cyframi."));
    Refuse(AKey);
  }
  // The digit would land in front of a letter or sign. At the end of the text there is no right
  // neighbour, and the digit passes.
  if (IsDigit(AKey) && caret < text.size() && !IsDigit(text[caret])) {
    MsgInfo(QStringLiteral("W tym polu cyfry można wpisywać tylko <b>po</b> innych znakach."));
    Refuse(AKey);
  }
}

void KeyFilterPrintable(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (AKey.unicode() < 32 || AKey.unicode() > 127) Refuse(AKey);
}

// Keeps the dash after the second digit. Once the field holds text, the filter edits it itself,
// sets the caret and then refuses the key, so the edit does not insert it again.
void KeyFilterZipCode(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (!IsDigit(AKey) && AKey != u'-') Refuse(AKey);
  ILigTextInput* in = Input(AControl);
  // The first character goes in the normal way; there is nothing to rearrange yet.
  if (!in || in->InputText().isEmpty()) return;
  QString text = in->InputText();
  int caret = CaretOf(AControl);
  // Room for five digits and the dash: "12-34" has 5 characters and takes one more digit, "12-345"
  // takes none.
  const int limit = text.contains(QLatin1Char('-')) ? 5 : 4;
  // A typed dash is not inserted here; the step below puts one in place if it is missing.
  if (IsDigit(AKey) && text.size() <= limit) {
    text.insert(caret, AKey);
    ++caret;
  }
  // Typing 3 at the end of "12" gives "123" with the caret at 3. Three digits stand before the
  // caret, the dash goes in at index 2, and the result is "12-3" with the caret at 3 + 1 = 4.
  if (text.size() < 3 || text[2] != u'-') {
    int digitsBefore = 0;
    for (int i = 0; i < caret && i < text.size(); ++i)
      if (text[i] != u'-') ++digitsBefore;
    text.remove(QLatin1Char('-'));
    text.insert(std::min<qsizetype>(2, text.size()), QLatin1Char('-'));
    // The caret is restored by digits, not by index, since the dash may have moved; from two
    // digits on, the dash lies before the caret.
    caret = digitsBefore + (digitsBefore >= 2 ? 1 : 0);
  }
  in->SetInputText(text);
  in->SetCaretPos(caret);
  Refuse(AKey);
}

void KeyFilterAlphaNum(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (!IsAsciiLetter(AKey) && !IsDigit(AKey)) Refuse(AKey);
}

void KeyFilterCode(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (!IsAsciiLetter(AKey) && !IsDigit(AKey) && AKey != u'-' && AKey != u'.' && AKey != u'_') Refuse(AKey);
}

void KeyFilterHour(TControl* AControl, QChar& AKey) {
  if (PassFreeKey(AControl, AKey)) return;
  if (IsDigit(AKey)) return;
  if (AKey == u':' && !TextOf(AControl).contains(QLatin1Char(':')) && CaretOf(AControl) > 0) return;
  Refuse(AKey);
}

// The field holds one of two texts, so a key chooses a text and is not typed: 0, F and N in either
// case give AFalseText, 1, T and Y give ATrueText. The key is refused in the end whichever it was,
// control keys and paste included.
void KeyFilterBoolean(TControl* AControl, QChar& AKey, const QString& ATrueText, const QString& AFalseText) {
  const QChar k = AKey.toUpper();
  ILigTextInput* in = Input(AControl);
  if (in && (k == u'0' || k == u'F' || k == u'N')) in->SetInputText(AFalseText);
  if (in && (k == u'1' || k == u'T' || k == u'Y')) in->SetInputText(ATrueText);
  Refuse(AKey);
}

// Each text comes from the argument, if empty from the control's own characters, and for a control
// outside the library from T or N.
void KeyFilterBooleanWrap(TControl* AControl, QChar& AKey, const QString& ATrueText, const QString& AFalseText) {
  auto* lig = dynamic_cast<TLigControl*>(AControl);
  const QString t = !ATrueText.isEmpty() ? ATrueText : lig ? lig->GetCharTrue() : QStringLiteral("T");
  const QString f = !AFalseText.isEmpty() ? AFalseText : lig ? lig->GetCharFalse() : QStringLiteral("N");
  KeyFilterBoolean(AControl, AKey, t, f);
}

// AType governs typed characters only. For Ctrl+V the filters ask the control for its data type,
// so the two should agree. edtString filters nothing, paste included.
void KeyFilterForType(TControl* AControl, QChar& AKey, TEditDataType AType) {
  switch (AType) {
    case edtString: return;
    case edtInteger: KeyFilterSigned(AControl, AKey); return;
    case edtCardinal: KeyFilterDigits(AControl, AKey); return;
    case edtFloat: case edtMoney: case edtMoneyE: KeyFilterDecimal(AControl, AKey, true); return;
    case edtFloatPositive: case edtMoneyPositive: case edtMoneyPositiveE: KeyFilterDecimal(AControl, AKey, false); return;
    case edtAccount: KeyFilterDigitsDash(AControl, AKey); return;
    case edtPhone: KeyFilterPhone(AControl, AKey); return;
    case edtEMail: KeyFilterEmail(AControl, AKey); return;
    case edtPrefixCode: KeyFilterLettersBeforeDigits(AControl, AKey); return;
    case edtASCII: KeyFilterPrintable(AControl, AKey); return;
    case edtZIP: KeyFilterZipCode(AControl, AKey); return;
    case edtABCabc123: KeyFilterAlphaNum(AControl, AKey); return;
    case edtCode: KeyFilterCode(AControl, AKey); return;
    case edtHour: KeyFilterHour(AControl, AKey); return;
  }
}

// ---------------------------------------------------------------- figures

namespace {

void Line(TCanvas& C, TColor AColor, int X1, int Y1, int X2, int Y2) {
  C.Pen().SetColor(AColor);
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// bkDefault stands for the skin's setting; the drawing code looks it up at each call, so a changed
// skin takes effect at the next paint.
TLigBevelKind EffectiveKind(TLigBevelKind AKind) { return AKind == bkDefault ? SkinSettings().BevelKind : AKind; }

}  // namespace

// Draws the border and returns how many pixels it takes on each side, for the caller to inset the
// contents. R and B are the last painted column and row, not one past them.
int DrawBevel(TCanvas& C, int L, int T, int R, int B, TColor ARequiredColor, bool ARequired, TColor ALight,
              TColor ADark, TColor AFace, bool AEnabled, TLigBevelKind AKind) {
  const TLigBevelKind kind = EffectiveKind(AKind);
  const TSkinSettings& skin = SkinSettings();
  if (kind == bkModern) {
    // The required colour shows only while the control is enabled.
    const TColor outer = ARequired && AEnabled ? ARequiredColor
                         : AEnabled           ? AdjustColorHLS(ColorToRGB(skin.ColorFrame), 0, -30, -20)
                                              : AdjustColorHLS(ColorToRGB(skin.ColorPageA), 0, -50, -60);
    C.Brush().SetColor(outer);
    C.FrameRect(Rect(L, T, R + 1, B + 1));
    // The lightness steps grow from s: enabled, the inner top line gets -45 and the left one -9;
    // disabled, -30 and -6. The top is therefore always the darker of the two.
    const int s = AEnabled ? 9 : 6;
    Line(C, AdjustColorHLS(ColorToRGB(skin.ColorPageA), 0, -5 * s, -40), L + 1, T + 1, R, T + 1);
    Line(C, AdjustColorHLS(ColorToRGB(skin.ColorPageA), 0, -s, -40), L + 1, T + 1, L + 1, B);
    const int t = AEnabled ? 11 : 5;
    const TColor light = AdjustColorHLS(ColorToRGB(ALight), 0, -6 * t, 0);
    const TColor dark = AdjustColorHLS(ColorToRGB(ADark), 0, -3 * t, 0);
    DrawGradientLineH(C, L + 2, R - 1, B - 1, light, dark);
    DrawGradientLineV(C, T + 2, B - 1, R - 1, light, dark);
    // The corner pixels get a changed frame colour and must come after FrameRect, which paints
    // over them.
    const TColor corner = AdjustColorHLS(ColorToRGB(outer), 0, -2 * t, 0);
    C.SetPixel(L, T, corner);
    C.SetPixel(R, T, corner);
    C.SetPixel(L, B, corner);
    C.SetPixel(R, B, corner);
    return 2;
  }
  // Colours from outside in: a is the outer left and top, b the outer right and bottom, c the
  // inner right and bottom, d the inner left and top.
  TColor a, b, c, d;
  switch (kind) {
    case bkTile: a = clBtnShadow; b = clBtnHighlight; c = clBtnShadow; d = cl3DLight; break;
    case bkSoft: a = cl3DDkShadow; b = clBtnHighlight; c = clBtnShadow; d = cl3DLight; break;
    case bkFlat: a = b = clBtnShadow; c = d = cl3DLight; break;
    case bkThick: a = b = c = d = clBlack; break;
    case bkNone: a = b = c = d = AFace; break;
    default: return 2;
  }
  // A required field replaces all four colours, with an adjusted tone outside and the plain colour
  // inside; bkNone keeps the face colour and so hides the mark.
  if (ARequired && kind != bkNone) {
    a = b = AdjustColor(ColorToRGB(ARequiredColor), 160);
    c = d = ARequiredColor;
  }
  Line(C, a, L, B, L, T);
  Line(C, a, L, T, R + 1, T);
  Line(C, b, R, T + 1, R, B + 1);
  Line(C, b, L, B, R, B);
  Line(C, c, R - 1, T + 1, R - 1, B);
  Line(C, c, L + 1, B - 1, R - 1, B - 1);
  Line(C, d, L + 1, B - 1, L + 1, T + 1);
  Line(C, d, L + 1, T + 1, R - 1, T + 1);
  // bkNone paints both rings in the face colour and still reports 0, so the contents may cover
  // them.
  return kind == bkNone ? 0 : 2;
}

int DrawBevel(TCanvas& C, const TRect& R, TColor ARequiredColor, bool ARequired, TColor ALight, TColor ADark,
              TColor AFace, bool AEnabled, TLigBevelKind AKind) {
  return DrawBevel(C, R.Left, R.Top, R.Right, R.Bottom, ARequiredColor, ARequired, ALight, ADark, AFace, AEnabled,
                   AKind);
}

// Here Right and Bottom are one past the frame, unlike in DrawBevel. The straight edges stop short
// of the corners, and short diagonals in ACorner close them.
void DrawRoundedFrame(TCanvas& C, const TRect& R, TColor AEdge, TColor ACorner) {
  const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  Line(C, AEdge, l + 2, t, r - 1, t);
  Line(C, AEdge, l + 2, b, r - 1, b);
  Line(C, AEdge, l, t + 2, l, b - 1);
  Line(C, AEdge, r, t + 2, r, b - 1);
  Line(C, ACorner, l, t + 1, l + 2, t - 1);
  Line(C, ACorner, r - 1, t, r + 1, t + 2);
  Line(C, ACorner, l, b - 1, l + 2, b + 1);
  Line(C, ACorner, r - 1, b, r + 1, b - 2);
}

// Paints from back to front: the gradient, then the highlight, then the frame, so that the frame
// stays on top.
void DrawButtonFace(TCanvas& C, const TRect& ARect, TLigBevelKind AKind, bool AFramed, TColor ACorner, TColor AFrame,
                    bool AHighlighted, bool APressed) {
  const TLigBevelKind kind = EffectiveKind(AKind);
  TRect r = ARect;
  TColor base = ColorToRGB(clWindow);
  if (kind == bkModern) {
    // The modern face lies one column further left and ends one row higher. With the frame drawn
    // one pixel beyond the face, it then ends exactly at the right and bottom of ARect.
    r = Rect(r.Left - 1, r.Top, r.Right - 1, r.Bottom - 1);
    base = AdjustColorHLS(ColorToRGB(SkinSettings().ColorPageA), 0, 40, 0);
  }
  if (APressed)
    DrawGradientVertical(C, r, AdjustColor(base, -10), AdjustColorHLS(base, 0, -52, 0));
  else
    DrawGradientVertical(C, r, base, AdjustColorHLS(base, 0, -25, 0));
  if (AHighlighted) DrawGradientFrame(C, r, 2, RGB(231, 150, 0), RGB(255, 243, 206));
  if (AFramed) {
    C.Brush().SetColor(AFrame);
    C.FrameRect(Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
  } else {
    DrawRoundedFrame(C, r, AFrame, ACorner);
  }
}

void DrawSelectionFrame(TCanvas& C, const TRect& R, TColor AColor) {
  const TRect r = Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
  const TColor rgb = ColorToRGB(AColor);
  DrawGradientFromEdges(C, r, AdjustColorRGB(rgb, -10, -8, 5), AdjustColorRGB(rgb, -45, -35, 0), r.Top);
  C.Brush().SetColor(RGB(100, 100, 180));
  C.FrameRect(r);
}

void DrawCheckGlyph(TCanvas& C, int ASize, int X, int Y, bool AIsCheck, bool AActive) {
  // Too small for a recognisable sign: nothing is drawn.
  if (ASize <= 2) return;
  if (AIsCheck) {
    const TColor pens[3] = {AActive ? RGB(128, 235, 128) : RGB(180, 180, 180),
                            AActive ? RGB(179, 243, 179) : RGB(180, 180, 180), AActive ? RGB(0, 190, 0) : clBtnShadow};
    // Three strokes one pixel apart make the line thick. With size 12 at (0, 0), the middle one
    // runs from (0, 6) through (4, 10) to (12, 0).
    const int s = ASize;
    for (int k = 0; k < 3; ++k) {
      const int dy = k - 1;
      Line(C, pens[k], X, Y + s / 2 + dy, X + s / 3, Y + s / 2 + s / 3 + dy);
      Line(C, pens[k], X + s / 3, Y + s / 2 + s / 3 + dy, X + s, Y + dy);
    }
  } else {
    // Without AIsCheck the sign is a horizontal bar three pixels high.
    const TColor color = AActive ? RGB(30, 160, 30) : clBtnShadow;
    for (int k = 0; k < 3; ++k) Line(C, color, X, Y + k, X + ASize, Y + k);
  }
}

void DrawCaretBeam(TCanvas& C, int X, int Y, TColor AColor, int AHeight) {
  Line(C, AColor, X, Y + 1, X, Y + AHeight);
  Line(C, AColor, X - 1, Y, X + 2, Y);
  Line(C, AColor, X - 1, Y + AHeight, X + 2, Y + AHeight);
}

void DrawFocusFrame(TCanvas& C, const TRect& R) {
  C.Pen().SetColor(clBlack);
  C.Brush().SetColor(ColorToRGB(SkinSettings().GridFixed));
  C.DrawFocusRect(R);
}

// X and Y are the tip of the arrow. A blended outline is drawn one pixel larger, then the arrow
// over it, which softens the edges.
void DrawArrowUp(TCanvas& C, int X, int Y, TColor AColor) {
  // Has to be read before anything is drawn, since the arrow covers this very point.
  const TColor under = C.Pixel(X, Y);
  C.Pen().SetColor(BlendColors(ColorToRGB(AColor), ColorToRGB(under)));
  C.Brush().SetStyle(bsClear);
  C.Polygon({{X, Y - 1}, {X + 4, Y + 4}, {X - 4, Y + 4}});
  C.Pen().SetColor(AColor);
  C.Brush().SetColor(AColor);
  C.Polygon({{X, Y}, {X + 3, Y + 3}, {X - 3, Y + 3}});
}

// X is the middle and Y the top edge; the tip points to Y + 3.
void DrawArrowDown(TCanvas& C, int X, int Y, TColor AColor) {
  const TColor under = C.Pixel(X, Y);
  C.Pen().SetColor(BlendColors(ColorToRGB(AColor), ColorToRGB(under)));
  C.Brush().SetStyle(bsClear);
  C.Polygon({{X - 4, Y - 1}, {X + 4, Y - 1}, {X, Y + 4}});
  C.Pen().SetColor(AColor);
  C.Brush().SetColor(AColor);
  C.Polygon({{X - 3, Y}, {X + 3, Y}, {X, Y + 3}});
}

void DrawArrowLeft(TCanvas& C, int X, int Y, TColor AColor) {
  C.Pen().SetColor(AColor);
  C.Brush().SetColor(AColor);
  C.Polygon({{X, Y}, {X + 3, Y - 3}, {X + 3, Y + 3}});
}

// X is the flat left side here and the tip lies at X + 3, while in DrawArrowLeft X is the tip.
void DrawArrowRight(TCanvas& C, int X, int Y, TColor AColor) {
  C.Pen().SetColor(AColor);
  C.Brush().SetColor(AColor);
  C.Polygon({{X + 3, Y}, {X, Y - 3}, {X, Y + 3}});
}

// Four shifted copies form the shadow and the fifth pass, in AColor, has to come last to lie on
// top. It is drawn at Y - 2, so the readable text sits two pixels above Y.
void DrawShadowText(TCanvas& C, int X, int Y, const QString& AText, TColor AColor) {
  C.Brush().SetStyle(bsClear);
  const struct {
    int DX, DY;
    TColor Color;
  } passes[5] = {{1, -1, RGB(20, 20, 0)}, {2, 0, RGB(40, 40, 20)}, {-1, -2, RGB(100, 100, 80)},
                 {1, -3, RGB(70, 70, 50)}, {0, -2, AColor}};
  for (const auto& p : passes) {
    C.Font().SetColor(p.Color);
    C.TextOut(X + p.DX, Y + p.DY, AText);
  }
}

// Like DrawShadowText, but clipped to R and with light shadows under a dark text colour, which a
// dark shadow would blur.
void DrawShadowTextRect(TCanvas& C, const TRect& R, int X, const QString& AText, TColor AColor, int Y) {
  C.Brush().SetStyle(bsClear);
  const bool dark = IsDarkColor(ColorToRGB(AColor));
  const struct {
    int DX, DY;
    TColor Light, Dark;
  } passes[4] = {{1, -1, RGB(20, 20, 0), RGB(230, 230, 210)},
                 {2, 0, RGB(40, 40, 20), RGB(200, 200, 180)},
                 {-1, -2, RGB(100, 100, 80), RGB(150, 150, 120)},
                 {1, -3, RGB(70, 70, 50), RGB(180, 180, 160)}};
  for (const auto& p : passes) {
    C.Font().SetColor(dark ? p.Dark : p.Light);
    C.TextRect(R, X + p.DX, Y + p.DY, AText);
  }
  C.Font().SetColor(AColor);
  C.TextRect(R, X, Y - 2, AText);
}

// Fills in the three colours and returns whether the modern look applies, which follows from
// either the skin or AKind. Without a control the enabled colours are given.
bool GetEditButtonColors(const TLigControl* AEdit, TLigBevelKind AKind, TColor& AFrame, TColor& AFace,
                         TColor& AArrow) {
  const TSkinSettings& skin = SkinSettings();
  const bool enabled = !AEdit || AEdit->Enabled();
  bool modern = skin.SkinType == skinModern || AKind == bkModern;
  if (modern) {
    AFrame = AdjustColorHLS(ColorToRGB(skin.ColorPageA), 0, enabled ? -85 : -50, enabled ? -30 : -60);
    AFace = AdjustColorHLS(ColorToRGB(skin.ColorPageA), 0, -28, -40);
    AArrow = AdjustColorHLS(ColorToRGB(skin.ColorFrame), 0, -10, 0);
  } else {
    AFrame = cl3DDkShadow;
    AFace = RGB(160, 160, 164);
    AArrow = RGB(0, 0, 128);
  }
  // Comes after both branches, so a disabled arrow looks the same in either style, with its
  // lightness held between 150 and 190.
  if (!enabled)
    AArrow = ClampColorLightness(AdjustColorHLS(ColorToRGB(skin.ColorFrame), 0, 80, -90), 150, 190);
  return modern;
}

void DrawEditDropButton(TLigControl* AEdit, TLigBevelKind AKind) {
  if (!AEdit) return;
  TColor frame, face, arrow;
  const bool modern = GetEditButtonColors(AEdit, AKind, frame, face, arrow);
  const TRect client = AEdit->ClientRect();
  TCanvas& c = AEdit->Canvas();
  // In a client area of 100 by 20 the button spans x 80 to 98 and y 1 to 18, and the arrow goes to
  // x 89, y 8. The modern face lies one column further left, and the arrow follows it to 88.
  const TRect r = Rect(client.Right - 20, client.Top + 1, client.Right - 2, client.Bottom - 2);
  DrawButtonFace(c, r, AKind, true, face, frame, false, false);
  DrawArrowDown(c, client.Right - 11 - (modern ? 1 : 0), client.Top + (client.Height() - 4) / 2, arrow);
}

// In the modern style the skin decides and the box's own colour is ignored; in the others the box
// does, by ColorEn if it is focusable, else by Color. Without a box the result is the window
// colour.
TColor GetScrollBoxColor(const TLigControl* ABox, TLigBevelKind AKind) {
  const TSkinSettings& skin = SkinSettings();
  const TLigBevelKind kind = AKind == bkDefault ? skin.BevelKind : AKind;
  if (kind == bkModern) {
    if (ABox && !ABox->Enabled()) return skin.EditColorDis;
    return BlendColors(skin.EditColor, skin.EditColor2);
  }
  if (auto* f = dynamic_cast<const TLigCustomFocusable*>(ABox)) return f->ColorEn();
  return ABox ? ABox->Color() : clWindow;
}

// ---------------------------------------------------------------- text fitting

QString GetClippedLine(TCanvas& C, const QString& AText, int AWidth) {
  try {
    if (AText.trimmed().isEmpty() || C.TextWidth(AText) <= AWidth) return AText;
    // With characters 10 wide and a width of 65, ten characters give mid 5 (fits), 7 (too wide), 6
    // (fits) and 6 again, which ends the search with six.
    int hi = int(AText.size()), lo = 1, last = 0, mid = 0;
    while (true) {
      mid = (hi + lo) / 2;
      if (mid == 0) break;
      const int w = C.TextWidth(AText.left(mid));
      if (w > AWidth)
        hi = mid;
      else if (w < AWidth)
        lo = mid;
      else
        lo = hi;
      if (mid == last || lo >= hi) break;
      last = mid;
    }
    // At least one character even if it is too wide, so a caller that splits text in a loop gets
    // further each time.
    return AText.left(std::max(mid, 1));
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("[GetClippedLine] Error: ") + QString::fromUtf8(e.what()));
    return AText;
  }
}

// The blank stays in the result: "ab cd" gives "ab ". Text without a blank is returned whole.
QString CutAtLastBlank(const QString& AText) {
  for (qsizetype i = AText.size() - 1; i >= 0; --i)
    if (AText[i].unicode() <= 32) return AText.left(i + 1);
  return AText;
}

// Moves one line from the front of ARest into ALine, so repeated calls break a text into lines. It
// breaks at a blank where it can; a word longer than the line is cut inside.
void SplitLine(TCanvas& C, QString& ALine, QString& ARest, bool ASkipBlank, int AWidth) {
  try {
    ALine = GetClippedLine(C, ARest, AWidth);
    qsizetype taken = ALine.size();
    if (ALine.size() < ARest.size()) {
      const QChar next = ARest[ALine.size()];
      if (next.unicode() <= 32) {
        // The blank at the break is dropped, so the next line starts with a word; without
        // ASkipBlank it becomes that line's first character.
        if (ASkipBlank) taken = ALine.size() + 1;
      } else {
        const QString cut = CutAtLastBlank(ALine);
        // If "alfa be" of "alfa beta" fits, the break falls inside a word: the line goes back to
        // "alfa " and "beta" remains. An unchanged size means there is no blank, or that the line
        // ends in one already.
        if (cut.size() < ALine.size() && cut.size() > 0) {
          ALine = cut;
          taken = cut.size();
        }
      }
    }
    ARest.remove(0, taken);
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("[SplitLine] Error: ") + QString::fromUtf8(e.what()));
  }
}

// ---------------------------------------------------------------- files

bool SaveListToFileRetry(const TStrings* AList, const QString& AFileName) {
  if (!AList) return false;
  while (true) {
    try {
      AList->SaveToFile(AFileName);
      return true;
    } catch (...) {
      if (!MsgQuestion(QStringLiteral("Błąd podczas zapisu pliku!||Plik/nośnik może być zabezpieczony przed zapisem "
                                      "(np. przez inny program).||||Spróbować ponownie zapisać?")))
        return false;
    }
  }
}

bool LoadListFromFileRetry(TStrings* AList, const QString& AFileName, TTextEncoding AEncoding) {
  if (!AList) return false;
  // A missing file is reported once, without the offer to retry that follows a failed read.
  if (!QFileInfo::exists(AFileName)) {
    MsgWarning(QStringLiteral("Brak pliku: ") + AFileName);
    return false;
  }
  while (true) {
    try {
      AList->LoadFromFile(AFileName, AEncoding);
      return true;
    } catch (...) {
      if (!MsgQuestion(QStringLiteral("Błąd otwarcia pliku. Może tego pliku używa inny program.||||Spróbować "
                                      "otworzyć ponownie?")))
        return false;
    }
  }
}

// ---------------------------------------------------------------- dragging

namespace {

bool Draggable(const TControl* C) {
  return C && (C->IsWindowed() || dynamic_cast<const TShape*>(C) || dynamic_cast<const TImage*>(C) ||
               dynamic_cast<const TLigControl*>(C));
}

}  // namespace

// One object for the whole program, created at first use.
TFormDragger& FormDragger() {
  static TFormDragger dragger;
  return dragger;
}

void MakeDraggable(TControl* AControl) {
  if (Draggable(AControl)) FormDragger().AddControl(AControl);
}

// -1 for a sender that is not draggable or not registered, which the mouse handlers take as
// nothing to do.
int TFormDragger::IndexOf(TObject* Sender) const {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (!Draggable(c)) return -1;
  const auto it = std::find(FIDs.begin(), FIDs.end(), c->Name());
  return it == FIDs.end() ? -1 : int(it - FIDs.begin());
}

// Null for an unknown name; otherwise a pointer to the live entry, not a copy.
const TDragInfo* TFormDragger::Info(const QString& AName) const {
  const auto it = std::find(FIDs.begin(), FIDs.end(), AName);
  return it == FIDs.end() ? nullptr : &FDrag[size_t(it - FIDs.begin())];
}

void TFormDragger::AddControl(TControl* AControl) {
  if (!AControl) return;
  // FIDs and FDrag run in parallel: the index of a name is the index of its drag state, so both
  // must grow together. The key is the name alone, and controls with the same name share one
  // entry.
  if (std::find(FIDs.begin(), FIDs.end(), AControl->Name()) == FIDs.end()) {
    FIDs.push_back(AControl->Name());
    FDrag.push_back(TDragInfo{});
  }
  // These kinds have their mouse handlers replaced, including any set before; other draggable
  // kinds are only registered.
  if (dynamic_cast<TCustomPanel*>(AControl) || dynamic_cast<TShape*>(AControl) || dynamic_cast<TImage*>(AControl) ||
      AControl->ClassName() == QLatin1String("TLigPanel")) {
    AControl->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
      MouseDown(S, int(B), Sh, X, Y);
    };
    AControl->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { MouseMove(S, Sh, X, Y); };
    AControl->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
      MouseUp(S, int(B), Sh, X, Y);
    };
  }
}

void TFormDragger::MouseDown(TObject* Sender, int Button, TShiftState, int X, int Y) {
  const int i = IndexOf(Sender);
  if (i < 0 || Button != mbLeft) return;
  // Remembers where in the control it was grabbed; these values stay fixed for the whole drag.
  FDrag[size_t(i)] = {true, std::int16_t(X), std::int16_t(Y)};
}

void TFormDragger::MouseMove(TObject* Sender, TShiftState, int X, int Y) {
  const int i = IndexOf(Sender);
  if (i < 0) return;
  const TDragInfo& d = FDrag[size_t(i)];
  if (!d.Dragging || (X == d.StartX && Y == d.StartY)) return;
  TCustomForm* form = GetParentForm(static_cast<TControl*>(dynamic_cast<TControl*>(Sender)));
  if (!form) return;
  // X and Y are relative to the control, which travels with the form. Grabbed at (10, 10) and now
  // at (15, 12), the form moves by (5, 2); the pointer is then over (10, 10) again, so the start
  // point needs no update.
  form->SetBounds(form->Left() + X - d.StartX, form->Top() + Y - d.StartY, form->Width(), form->Height());
}

void TFormDragger::MouseUp(TObject* Sender, int Button, TShiftState, int, int) {
  const int i = IndexOf(Sender);
  if (i < 0 || Button != mbLeft) return;
  FDrag[size_t(i)].Dragging = false;
}

// ---------------------------------------------------------------- streams

QString StreamToString(QIODevice& AStream, TTextEncoding AEncoding) {
  // A QBuffer hands over all its bytes, whatever its position and even when it is not open.
  if (auto* buffer = qobject_cast<QBuffer*>(&AStream)) return DecodeText(buffer->data(), AEncoding);
  if (!AStream.isOpen() || !AStream.isReadable())
    throw EStreamError(QStringLiteral("StreamToString: the stream is not open for reading"));
  // The whole content is wanted, not the rest from the current position, so the device has to
  // support going back to the start.
  if (AStream.isSequential() || !AStream.seek(0))
    throw EStreamError(QStringLiteral("StreamToString: the stream cannot be read from its start"));
  const QByteArray bytes = AStream.readAll();
  // readAll has no way to report an error, so a failed read shows only in fewer bytes than the
  // stream's size. Without this check, cut-off text would pass as complete.
  if (bytes.size() < AStream.size())
    throw EStreamError(QStringLiteral("StreamToString: reading the stream failed: ") + AStream.errorString());
  return DecodeText(bytes, AEncoding);
}

QString StreamToString(const QByteArray& AStream, TTextEncoding AEncoding) { return DecodeText(AStream, AEncoding); }
