/*
 * Draws a status bar and a rich text box on the program's own canvas. Status panels report changes
 * to their bar, which repaints as a whole. The text box keeps its content in a QTextDocument and
 * its selection as two plain numbers; each editing method builds a temporary cursor from them.
 * Setters only invalidate, and the wrap width is brought up to date by Layout before painting or
 * counting lines.
 */
#include "platform/ui/ComCtrls.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "platform/ui/ExtCtrls.h"

// ---------------------------------------------------------------- TStatusBar

void TStatusPanel::SetText(const QString& AValue) {
  // An unchanged text causes no repaint, so callers may set it as often as they like.
  if (AValue == FText) return;
  FText = AValue;
  FOwner->Invalidate();
}

void TStatusPanel::SetWidth(int AValue) {
  FWidth = std::max(AValue, 0);
  FOwner->Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
  ControlStyle |= csOpaque;
}

TStatusPanel* TStatusBar::Panels(int AIndex) const {
  if (AIndex < 0 || AIndex >= PanelCount())
    throw EInvalidOperation(QStringLiteral("Status panel index out of bounds (%1)").arg(AIndex));
  return FPanels[size_t(AIndex)].get();
}

TStatusPanel* TStatusBar::AddPanel() {
  FPanels.push_back(std::make_unique<TStatusPanel>(this));
  Invalidate();
  // The bar owns the panel. The pointer stays valid while more panels are added, until ClearPanels
  // or the bar's end.
  return FPanels.back().get();
}

void TStatusBar::ClearPanels() {
  FPanels.clear();
  Invalidate();
}

TRect TStatusBar::PanelRect(int AIndex) const {
  int x = 0;
  for (int i = 0; i < AIndex && i < PanelCount(); ++i) x += FPanels[size_t(i)]->Width();
  // The last panel takes the remaining width and ignores its own: widths 50, 80 and 100 in a bar
  // of 200 put it at x 130, 70 wide. If the others already fill the bar, it gets 0.
  const int w = AIndex == PanelCount() - 1 ? std::max(Width() - x, 0) : Panels(AIndex)->Width();
  return Rect(x, 0, x + w, Height());
}

void TStatusBar::SetSimplePanel(bool AValue) {
  FSimplePanel = AValue;
  Invalidate();
}

void TStatusBar::SetSimpleText(const QString& AValue) {
  FSimpleText = AValue;
  Invalidate();
}

void TStatusBar::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(Font());
  auto panelText = [&](TRect r, const QString& text, TAlignment align) {
    // A copy goes to Frame3D, so r still has the full panel for placing the text.
    TRect frame = r;
    Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
    // The text is drawn without a background; the solid style is put back below for whatever is
    // painted next.
    c.Brush().SetStyle(bsClear);
    TRect tr = Rect(r.Left + 3, r.Top, r.Right - 3, r.Bottom);
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (align == taCenter) flags |= DT_CENTER;
    if (align == taRightJustify) flags |= DT_RIGHT;
    c.DrawText(text, tr, flags);
    c.Brush().SetStyle(bsSolid);
  };
  if (FSimplePanel) {
    panelText(ClientRect(), FSimpleText, taLeftJustify);
    return;
  }
  for (int i = 0; i < PanelCount(); ++i) {
    TStatusPanel* p = FPanels[size_t(i)].get();
    const TRect r = PanelRect(i);
    // An owner-drawn panel without a handler falls back to its text.
    if (p->Style == psOwnerDraw && OnDrawPanel)
      OnDrawPanel(this, p, r);
    else
      panelText(r, p->Text(), p->Alignment);
  }
}

// ---------------------------------------------------------------- TRichEdit

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomControl(AOwner), FDocument(std::make_unique<QTextDocument>()) {
  SetBounds(0, 0, 185, 89);
  SetColor(clWindow);
  FDocument->setDocumentMargin(1);
  FontChanged();
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::FontChanged() {
  FDocument->setDefaultFont(Font().ToQFont());
  TCustomControl::FontChanged();
}

void TRichEdit::Layout() const {
  // A width of -1 turns wrapping off in QTextDocument; the minimum of 1 keeps a control without
  // client width from passing 0.
  FDocument->setTextWidth(FWordWrap ? std::max(ClientWidth(), 1) : -1);
}

QString TRichEdit::Text() const { return FDocument->toPlainText(); }

void TRichEdit::SetText(const QString& AValue) {
  QString t = AValue;
  // Line ends are reduced to "\n", the separator that Lines splits at.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  FDocument->setPlainText(t);
  // The old offsets could lie beyond the end of the new text.
  FSelStart = FSelLength = 0;
  Invalidate();
}

QStringList TRichEdit::Lines() const {
  const QString t = Text();
  if (t.isEmpty()) return {};
  return t.split(QLatin1Char('\n'));
}

void TRichEdit::SetLines(const QStringList& ALines) { SetText(ALines.join(QLatin1Char('\n'))); }

// An empty QTextDocument still has one block, hence the separate test for 0.
int TRichEdit::LineCount() const { return Text().isEmpty() ? 0 : FDocument->blockCount(); }

int TRichEdit::DisplayLineCount() const {
  // Wrapped lines depend on the current width, so it is applied before counting.
  Layout();
  FDocument->documentLayout();  // makes sure every block is laid out
  int n = 0;
  for (QTextBlock b = FDocument->begin(); b.isValid(); b = b.next())
    if (b.layout()) n += std::max(b.layout()->lineCount(), 1);
  // A last empty line does not count.
  if (FDocument->lastBlock().text().isEmpty() && n > 0) --n;
  return n;
}

void TRichEdit::SetWordWrap(bool AValue) {
  FWordWrap = AValue;
  Invalidate();
}

namespace {

// characterCount includes the final paragraph separator: "abc" counts 4, so the last valid
// position is 3.
int DocLength(const QTextDocument& D) { return std::max(D.characterCount() - 1, 0); }

}  // namespace

void TRichEdit::SetSelStart(int AValue) {
  FSelStart = std::clamp(AValue, 0, DocLength(*FDocument));
  // Setting the start drops the selection, so the length has to be set after it.
  FSelLength = 0;
}

void TRichEdit::SetSelLength(int AValue) {
  // Cut to what follows the start: in "hello" with start 3, a length of 10 becomes 2.
  FSelLength = std::clamp(AValue, 0, DocLength(*FDocument) - FSelStart);
}

QString TRichEdit::SelText() const {
  QTextCursor c(FDocument.get());
  c.setPosition(FSelStart);
  // The first setPosition places the anchor; KeepAnchor then moves only the caret, which selects
  // the range.
  c.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
  // Qt separates paragraphs in selectedText with U+2029, not with a line feed.
  return c.selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
}

void TRichEdit::SetSelText(const QString& AValue) {
  QTextCursor c(FDocument.get());
  c.setPosition(FSelStart);
  c.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
  // Replaces the selected range and leaves the cursor behind the new text: in "abcdef" with start
  // 1 and length 2, "XYZ" gives "aXYZdef" and start 4.
  c.insertText(AValue);
  FSelStart = c.position();
  FSelLength = 0;
  Invalidate();
}

void TRichEdit::SetSelAttributes(const TTextAttributes& A) {
  if (PlainText) return;
  QTextCursor c(FDocument.get());
  c.setPosition(FSelStart);
  c.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setForeground(ToQColor(A.Color));
  f.setFontWeight(A.Style & fsBold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(A.Style & fsItalic);
  f.setFontUnderline(A.Style & fsUnderline);
  f.setFontStrikeOut(A.Style & fsStrikeOut);
  // Points become pixels at 96 dpi, so 9 points give 12; SelAttributes turns them back.
  f.setProperty(QTextFormat::FontPixelSize, std::max(MulDiv(A.Size, 96, 72), 1));
  // An empty name leaves the font family of the text as it is.
  if (!A.Name.isEmpty()) f.setFontFamilies({A.Name});
  c.mergeCharFormat(f);
  Invalidate();
}

TTextAttributes TRichEdit::SelAttributes() const {
  QTextCursor c(FDocument.get());
  // charFormat describes the character before the cursor. One step further reads the first
  // selected character; without a selection it is the one before the caret.
  c.setPosition(FSelStart + (FSelLength > 0 ? 1 : 0));
  const QTextCharFormat f = c.charFormat();
  TTextAttributes a;
  a.Color = f.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(f.foreground().color()) : Font().Color();
  a.Style = (f.fontWeight() >= QFont::Bold ? unsigned(fsBold) : 0u) | (f.fontItalic() ? unsigned(fsItalic) : 0u) |
            (f.fontUnderline() ? unsigned(fsUnderline) : 0u) | (f.fontStrikeOut() ? unsigned(fsStrikeOut) : 0u);
  // Text without a pixel size of its own uses the control's font, whose Height is taken as
  // negative pixels.
  const int px = f.hasProperty(QTextFormat::FontPixelSize) ? f.intProperty(QTextFormat::FontPixelSize) : -Font().Height();
  a.Size = MulDiv(px, 72, 96);
  a.Name = f.fontFamilies().toStringList().value(0, Font().Name());
  return a;
}

void TRichEdit::SetParagraphAlignment(TAlignment AValue) {
  QTextCursor c(FDocument.get());
  c.setPosition(FSelStart);
  c.setPosition(FSelStart + FSelLength, QTextCursor::KeepAnchor);
  QTextBlockFormat f;
  f.setAlignment(AValue == taCenter ? Qt::AlignHCenter : AValue == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
  // Works on whole paragraphs: each one the selection touches, or the one with the caret if
  // nothing is selected.
  c.mergeBlockFormat(f);
  Invalidate();
}

QString TRichEdit::ToHtml() const { return FDocument->toHtml(); }

void TRichEdit::Resize() {
  TCustomControl::Resize();
  Invalidate();
}

void TRichEdit::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  QPainter* p = c.Painter();
  if (!p) return;
  // Width or wrapping may have changed since the last paint, as Resize and SetWordWrap only
  // invalidate.
  Layout();
  QAbstractTextDocumentLayout::PaintContext ctx;
  // Colours only text that has no foreground of its own from SetSelAttributes.
  ctx.palette.setColor(QPalette::Text, ToQColor(Font().Color()));
  ctx.clip = QRectF(0, 0, Width(), Height());
  // Saved and restored so that the clip does not stay on the canvas's painter.
  p->save();
  p->setClipRect(0, 0, Width(), Height());
  FDocument->documentLayout()->draw(p, ctx);
  p->restore();
}
