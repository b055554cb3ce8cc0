// TLigReport: writing text (lines, wrapped and justified paragraphs, dotted
// leaders, rotated text, superscript), the font state, colour names and the
// cursor commands of the templates.
#include <algorithm>
#include <cmath>

#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "printouts/engine/Instructions.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/LigReportInternal.h"
#include "printouts/engine/VariableCUBE.h"

using ligreport::ReadNumber;

namespace {

QString ErrorText(const std::exception& E) { return QString::fromUtf8(E.what()); }

// Tab, CR and LF count as places to break a line, but '~' does not, so words joined by it stay
// together in SplitLine.
bool IsBlankOrControl(QChar C) { return C.unicode() <= ' '; }

bool IsLowerLatin(QChar C) { return C >= QLatin1Char('a') && C <= QLatin1Char('z'); }

// "1. ", "a) ": the label of an enumerated paragraph at the front.
bool StartsWithLabel(const QString& T) {
  // The size test comes first because it guards the three index reads. "1. x" and "b) x" match;
  // "10. x" does not, since its second character is a digit.
  return T.size() >= 3 && (T[0].isDigit() || IsLowerLatin(T[0])) &&
         (T[1] == QLatin1Char(')') || T[1] == QLatin1Char('.')) && T[2] == QLatin1Char(' ');
}

// The text that goes into the HTML copy: the markup characters escaped.
QString HtmlText(const QString& AText) {
  QString t = AText;
  // The ampersand has to go first: done last, it would turn the "&lt;" made from "<" into
  // "&amp;lt;".
  t.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
      .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
      .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  return t;
}

// Applied only to the text handed to the canvas. Breaking and justifying run on the text with '~'
// still in it, so a hard space is neither a break nor a gap to widen.
QString HardSpacesToBlanks(const QString& AText) { return QString(AText).replace(QLatin1Char('~'), QLatin1Char(' ')); }

struct TNamedColor {
  const char* Name;
  TColor Color;
};

// ColorByName upper-cases its argument before comparing, so names here must be in capitals.
const TNamedColor NamedColors[] = {
    {"AQUA", RGB(0, 255, 255)},         {"BLACK", RGB(0, 0, 0)},          {"BLUE", RGB(0, 0, 255)},
    {"CREAM", RGB(255, 251, 240)},      {"GRAY", RGB(128, 128, 128)},     {"GREY", RGB(128, 128, 128)},
    {"DKGRAY", RGB(128, 128, 128)},     {"BRGRAY", RGB(240, 240, 240)},   {"BRIGHTGRAY", RGB(240, 240, 240)},
    {"GREEN", RGB(0, 128, 0)},          {"LIME", RGB(0, 255, 0)},         {"LTGRAY", RGB(192, 192, 192)},
    {"SILVER", RGB(192, 192, 192)},     {"MAROON", RGB(128, 0, 0)},       {"MEDGRAY", RGB(160, 160, 164)},
    {"MONEYGREEN", RGB(192, 220, 192)}, {"NAVY", RGB(0, 0, 128)},         {"OLIVE", RGB(128, 128, 0)},
    {"PURPLE", RGB(128, 0, 128)},       {"VIOLET", RGB(128, 0, 128)},     {"RED", RGB(255, 0, 0)},
    {"SKYBLUE", RGB(166, 202, 240)},    {"TEAL", RGB(0, 128, 128)},       {"WHITE", RGB(255, 255, 255)},
    {"YELLOW", RGB(255, 255, 0)},       {"BROWN", RGB(110, 60, 0)},
};

}  // namespace

// ------------------------------------------------------------- measuring

int TLigReport::TextWidth(const QString& AText) {
  // A width is looked up in three steps: the last few texts, then the hash of the current font,
  // then the canvas.
  TCanvas& c = PCanvas();
  const TFont& f = c.Font();
  // The font rarely changes between calls: its key is only built when it does.
  if (!FWidths || f.Height() != FWidthHeight || f.Style() != FWidthStyle || f.Name() != FWidthName) {
    FWidthName = f.Name();
    FWidthHeight = f.Height();
    FWidthStyle = f.Style();
    // One hash per font, under a key such as "Arial|-42|1" (name, height, style).
    const QString key = FWidthName + QLatin1Char('|') + QString::number(FWidthHeight) + QLatin1Char('|') +
                        QString::number(FWidthStyle);
    // Runs before FWidths is set again below; clearing the outer container later would leave that
    // pointer dangling.
    if (FWidthCache.size() > 64) {
      FWidthCache.clear();
      FWidthsKept = 0;
    }
    FWidths = &FWidthCache[key];
    // The recent texts do not say which font they were measured in, so they are emptied on a font
    // change. The search below tests isNull because in Qt a null string equals an empty one, and
    // an emptied slot would otherwise answer for "" with an old width.
    for (TRecentWidth& r : FRecentWidths) r.Text = QString();
  }
  // A cell's text is measured several times while its row is recorded and
  // again when the row is replayed, with the row's other cells between:
  // comparing it with the last few texts costs less than hashing it again.
  for (const TRecentWidth& r : FRecentWidths)
    if (!r.Text.isNull() && r.Text == AText) return r.Width;
  auto remember = [&](int AWidth) {
    // The slots are used in a ring, so the oldest text is the one overwritten.
    TRecentWidth& r = FRecentWidths[FRecentNext];
    FRecentNext = (FRecentNext + 1) % RecentWidths;
    r.Text = AText;
    r.Width = AWidth;
    return AWidth;
  };
  auto it = FWidths->constFind(AText);
  if (it != FWidths->constEnd()) return remember(*it);
  // Kept for the whole document, the page count's texts included, up to a
  // bound over all fonts: then every font starts over.
  if (FWidthsKept >= MostWidthsKept) {
    // Only the inner hashes are emptied, in place, so FWidths still points at the hash of the
    // current font.
    for (QHash<QString, int>& widths : FWidthCache) widths.clear();
    FWidthsKept = 0;
  }
  // Room for a long document's texts at once, once a font has many.
  if (FWidths->size() >= 4096 && FWidths->capacity() <= MostWidthsKept) FWidths->reserve(MostWidthsKept + 1);
  // While pages are counted nothing is drawn, so the canvas need not keep
  // the width for a TextOut of the same text: it is measured as the canvas
  // measures it.
  const int w = CountingPages ? c.MeasureTextWidth(AText) : c.TextWidth(AText);
  FWidths->insert(AText, w);
  ++FWidthsKept;
  return remember(w);
}

// -------------------------------------------------------------- HTML copy

void TLigReport::AddHTML(const QString& AText) {
  // Text reaches the copy once: not while pages are counted, and not when a row is replayed,
  // because WriteLine already added a cell's text while it was recorded.
  if (!GenerateHTML || CountingPages || FTableMode == tmFromMemory || FHTMLSuspended) return;
  HTML += AText;
}

// ------------------------------------------------------------------ lines

void TLigReport::WriteLine(const QString& ALine, TWriteOptions AOptions, int ADotsLen, int AMoveX,
                           int AIndentLen) {
  try {
    // Order of the cases: record for a table cell, split at line breaks, split at format tags, and
    // only then plain text, which is wrapped, clipped or written as it is. The two splits call
    // WriteLine again for each piece.
    fEmptyPage = false;
    if (FTableMode == tmToMemory) {
      // A cell being recorded: the write is kept for the replay and only
      // measured now.
      if (!(AOptions & woDontStore))
        RecordInstruction((AOptions & woIgnoreWidth) ? cmdPrintIG : (AOptions & woBreakLine) ? cmdPrint : cmdPrintNB,
                          {ALine});
      MeasureCellText(ALine, AOptions);
      HTMLOpenCell();
      if (HTMLWritable())
        AddHTML(HtmlText(ALine) + ((AOptions & woBreakLine) ? QStringLiteral(" <BR>") : QString()));
      return;
    }
    QString text = ALine;
    text.replace(QStringLiteral("{@}"), QStringLiteral("\n"));
    if (text.contains(QLatin1Char('\n'))) {
      text.remove(QLatin1Char('\r'));
      const QStringList lines = text.split(QLatin1Char('\n'));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // Each line but the last is forced to end; the last keeps the caller's options. "a{@}b"
        // without woBreakLine thus leaves the cursor behind "b".
        WriteLine(lines[i], last ? AOptions : AOptions | woBreakLine, ADotsLen, AMoveX, 0);
      }
      return;
    }
    if (HasFormatTags(text)) {
      // The recursion ends because the plain parts that come back hold no complete tag.
      WriteLineWithFormat(SplitFormattedText(text), AOptions, ADotsLen, AMoveX);
      return;
    }
    PCanvas().Brush().SetStyle(bsClear);
    // With a dotted leader, its length rather than the text's width decides whether the line is
    // full.
    const int w = ADotsLen > 0 ? ADotsLen : TextWidth(text);
    // A text of at most one character, trailing blanks aside, counts as fitting, since wrapping
    // could not make it shorter.
    const bool fits = (AOptions & woIgnoreWidth) || w <= fRemainWidth || TrimRight(text).size() <= 1;
    if (!fits && WordWrap)
      SplitLineAndPrint(text, fRemainWidth, AOptions, ADotsLen, AIndentLen);
    else if (!fits)
      WritePlain(GetClippedLine(text, fRemainWidth), AOptions | woBreakLine, -1, 0);
    else
      WritePlain(text, AOptions, w, ADotsLen);
    if (HTMLWritable())
      AddHTML(HtmlText(ALine) + ((AOptions & woBreakLine) ? QStringLiteral(" <BR>") : QString()));
  } catch (const std::exception& E) {
    // Standard exceptions end here with a message, so one bad line does not stop the rest of the
    // printout.
    MsgError(QStringLiteral("(WriteLine) Błąd: ") + ErrorText(E) + QStringLiteral("||Line: ") + ALine);
  }
}

// One piece that fits the line (AWidth < 0: measured here), placed by the
// alignment when it ends the line, after a page break when it would not fit
// the page.
void TLigReport::WritePlain(const QString& AText, TWriteOptions AOptions, int AWidth, int ADotsLen) {
  int w = AWidth < 0 ? TextWidth(AText) : AWidth;
  // Capped to the space left, so the alignment below cannot push the start to the left of the
  // column or page because of an overlong width.
  w = std::min(w, fRemainWidth);
  if (ADotsLen > 0) ADotsLen = std::min(ADotsLen, fRemainWidth);
  if ((AOptions & woBreakLine) && FTableMode == tmFromMemory) {
    // Within the cell, by the column's alignment.
    const int col = std::clamp(iCol, 0, MaxColumns - 1);
    // With a column 200 wide, padding 5 and text 50 wide, the cell has 190: right alignment moves
    // the text by 140 from iColLeftX, centring by 70. Left alignment leaves the cursor where it
    // is.
    const int cell = iColWidths[col] - 2 * iCellPadding;
    if (ColsAlignment[col] == taRightJustify)
      fCursorX = iColLeftX + cell - w;
    else if (ColsAlignment[col] == taCenter)
      fCursorX = iColLeftX + (cell - w) / 2;
    UpdateRemainWidth();
  } else if (AOptions & woBreakLine) {
    // Only a piece that ends its line is aligned, against the whole print width: 200 wide on 1000,
    // centred, starts at 400. Pieces without a break follow the cursor.
    if (Alignment == taRightJustify)
      fCursorX = FPrintWidth - w;
    else if (Alignment == taCenter)
      fCursorX = (FPrintWidth - w) / 2;
    UpdateRemainWidth();
  }
  // The page is changed before anything is drawn. Replayed table rows are exempt here, as is text
  // meant for the margins.
  if (!(AOptions & woPrintOnMargins) && FTableMode != tmFromMemory && fCursorY + fLineSpace >= FPrintHeight) NewPage();
  if (!CountingPages) {
    if (ADotsLen > 0) {
      // A leader that fills the rest of the line is anchored at the right edge, so leaders on
      // successive lines end at the same place; a shorter one starts at the cursor.
      const int run = ADotsLen == fRemainWidth ? -1 : fCursorX;
      WriteDotRun(run, fCursorY + fLineSpace / 5, ADotsLen);
    }
    // The width is mostly known already (this report measures as the canvas does).
    const QString shown = HardSpacesToBlanks(AText);
    PCanvas().TextOut(fCursorX + FStartLeft, fCursorY + FStartTop, shown, TextWidth(shown));
  }
  fEmptyPage = false;
  // Runs while pages are counted too: the cursor has to move exactly as in the real pass or the
  // page count would differ.
  AfterWrite(AOptions, w, ADotsLen);
}

// A run of dots ADotsLen wide in the regular style; X < 0 ends it at the
// right edge of the print width.
void TLigReport::WriteDotRun(int X, int Y, int AWidth) {
  TFont& f = PCanvas().Font();
  const TFontStyles style = f.Style();
  f.SetStyle(0);
  // Measured after the style is cleared, because TextWidth uses the canvas font as it stands; a
  // bold dot could be wider.
  const int dot = TextWidth(QStringLiteral("."));
  if (dot > 0 && AWidth > 0) {
    // Whole dots only: 100 pixels with a dot of 3 give 33 dots, 99 pixels. Counting back from the
    // right edge leaves the odd pixel on the left.
    const QString run(AWidth / dot, QLatin1Char('.'));
    const int x = X < 0 ? std::max(0, FPrintWidth - TextWidth(run)) : X;
    PCanvas().TextOut(x + FStartLeft, Y + FStartTop, run);
  }
  f.SetStyle(style);
}

// Moves the cursor after a piece: to a new line when woBreakLine is set, otherwise right by the
// width written. After a leader a gap as wide as "||" is added, so the next text does not touch
// the dots.
void TLigReport::AfterWrite(TWriteOptions AOptions, int AWidth, int ADotsLen) {
  if (AOptions & woBreakLine) {
    NewLine(false);
    return;
  }
  int dx = AWidth;
  if (ADotsLen > 0) dx += TextWidth(QStringLiteral("||"));
  fCursorX += dx;
  UpdateRemainWidth();
}

// Only the eight lower-case tags count; "<B>" or a lone "<" leaves the text plain.
bool TLigReport::HasFormatTags(const QString& AText) {
  static const char* const tags[] = {"<b>", "<i>", "<u>", "<s>", "</b>", "</i>", "</u>", "</s>"};
  // Most texts hold no tag at all: one look for its opening sign.
  if (!AText.contains(QLatin1Char('<'))) return false;
  return std::any_of(std::begin(tags), std::end(tags),
                     [&](const char* T) { return AText.contains(QLatin1String(T)); });
}

// Cuts a text into tags and the plain runs between them, in order: "a<b>c</b>" gives "a", "<b>",
// "c", "</b>". A "<" with no ">" after it stays in the text together with everything behind it.
QStringList TLigReport::SplitFormattedText(const QString& AText) {
  QStringList parts;
  QString plain;
  qsizetype i = 0;
  while (i < AText.size()) {
    if (AText[i] == QLatin1Char('<')) {
      const qsizetype end = AText.indexOf(QLatin1Char('>'), i);
      if (end < 0) {
        plain += AText.mid(i);
        break;
      }
      if (!plain.isEmpty()) parts << plain;
      plain.clear();
      parts << AText.mid(i, end - i + 1);
      i = end + 1;
    } else {
      plain += AText[i++];
    }
  }
  if (!plain.isEmpty()) parts << plain;
  return parts;
}

void TLigReport::WriteLineWithFormat(const QStringList& AParts, TWriteOptions AOptions, int ADotsLen, int AMoveX) {
  // The indent is taken from the whole text, since a later part no longer shows the label that the
  // wrapped lines have to clear.
  const int indent = GetIndentWidth(AParts.join(QString()), 0);
  // The break is held back from the parts so that each continues where the one before stopped; the
  // empty write at the end performs it once.
  TWriteOptions options = AOptions & ~TWriteOptions(woBreakLine);
  if (indent > 0) options |= woPrintIndent;
  for (const QString& part : AParts) {
    if (part.startsWith(QLatin1Char('<')) && part.endsWith(QLatin1Char('>'))) {
      const QString tag = part;
      if (tag == QLatin1String("<b>")) SetBold(true);
      else if (tag == QLatin1String("</b>")) SetBold(false);
      else if (tag == QLatin1String("<i>")) SetItalic(true);
      else if (tag == QLatin1String("</i>")) SetItalic(false);
      else if (tag == QLatin1String("<u>")) SetUnderline(true);
      else if (tag == QLatin1String("</u>")) SetUnderline(false);
      else if (tag == QLatin1String("<s>")) SetStrikeout(true);
      else if (tag == QLatin1String("</s>")) SetStrikeout(false);
      // A part in angle brackets is never printed, whether it is a known tag or not.
      continue;
    }
    WriteLine(part, options, ADotsLen, AMoveX, indent);
  }
  if (AOptions & woBreakLine) WriteLine(QString(), woBreakLine);
}

void TLigReport::WriteLineAligned(TAlignment AAlignment, const QString& ALine) {
  // Alignment is shared state that later lines use, so it is put back both on return and when an
  // exception passes through.
  const TAlignment keep = Alignment;
  Alignment = AAlignment;
  try {
    WriteLine(ALine, woBreakLine);
  } catch (...) {
    Alignment = keep;
    throw;
  }
  Alignment = keep;
}

// ------------------------------------------------------------- word wrap

void TLigReport::SplitLineAndPrint(const QString& AText, int AWidth, TWriteOptions AOptions, int ADotsLen,
                                   int AIndent) {
  try {
    int h = 0;
    // The hanging indent applies only to text that starts at the left edge or asks for it by
    // woPrintIndent; text continued in mid-line wraps back to the margin.
    if (fCursorX == 0 || (AOptions & woPrintIndent)) {
      try {
        h = GetIndentWidth(AText, AIndent);
      } catch (const std::exception&) {
        MsgError(QStringLiteral("(TLigReport.SplitLineAndPrint) Błąd 1"));
        h = 0;
      }
    }
    qsizetype lead = 0;
    while (lead < AText.size() && AText[lead] == QLatin1Char(' ')) ++lead;
    // Leading blanks of the text are repeated on each following line, so an indented paragraph
    // stays indented.
    const QString prefix = AText.left(lead);
    int width = AWidth;
    // Text that does not end its line may start near the right edge, so at least six font heights
    // are allowed: a height of -40 gives 240. The height may be negative, hence abs.
    if (!(AOptions & woBreakLine)) width = std::max(width, 6 * std::abs(PCanvas().Font().Height()));

    const int startX = fCursorX;
    QString rest = AText;
    QString line;
    int i = 0;
    for (;; ++i) {
      // Guards against a loop without end when SplitLine keeps returning nothing; a paragraph
      // stops after 40 rounds.
      if (i >= 40) {
        MsgError(QStringLiteral("Zawijanie linii tekstu zapętliło się. Awaryjne wyjście z pętli. Bufor: ") + rest);
        break;
      }
      const int hi = i > 0 ? h : 0;
      // SplitLine takes the line off the front of rest. An empty line with rest unchanged means
      // that the first word does not fit here, and the round then only moves to a new line.
      line = SplitLine(rest, width - hi);
      if (i > 0) line = prefix + TrimLeft(line);
      const bool more = !rest.isEmpty();
      if (!CountingPages) {
        if (ADotsLen > 0) WriteDotRun(-1, fCursorY + fLineSpace / 5, fRemainWidth);
        if (!Trim(line).isEmpty()) {
          // Only lines with more text to follow are stretched to the full width; the last line of
          // a paragraph keeps its natural spacing.
          if (more)
            TextOutJustify(PCanvas(), fCursorX + hi + FStartLeft, fCursorY + FStartTop, width - hi, line);
          else
            PCanvas().TextOut(fCursorX + hi + FStartLeft, fCursorY + FStartTop, HardSpacesToBlanks(line));
        }
      }
      fEmptyPage = false;
      if (more || (AOptions & woBreakLine)) {
        NewLine(false);
        // The first line had only the space right of the cursor; outside a table the following
        // ones get the whole print width.
        width = FTableMode == tmOff ? FPrintWidth : fRemainWidth;
      }
      if (!more) break;
    }
    if (!(AOptions & woBreakLine)) {
      // The cursor is left behind the last line so that more text can follow. When no new line was
      // begun (i is 0), that line started at startX, which is added.
      int x = TextWidth(TrimLeft(line)) + ((AOptions & woPrintIndent) ? h : 0);
      if (i == 0) x += startX;
      fCursorX = x;
      UpdateRemainWidth();
    }
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.SplitLineAndPrint) Błąd 2||") + ErrorText(E));
  }
}

// Removes the next line from ARest and returns it; ARest is empty once the paragraph is done,
// which is how SplitLineAndPrint knows the last line.
QString TLigReport::SplitLine(QString& ARest, int AWidth) {
  try {
    if (FTableMode == tmOff && AWidth < FPrintWidth) {
      // On a line narrower than the page, a first word that is too wide is not cut: the caller
      // gets an empty line and tries again on the next one. Table cells skip this test.
      const qsizetype blank = ARest.indexOf(QLatin1Char(' '));
      if (TextWidth(blank < 0 ? ARest : ARest.left(blank)) > AWidth) return QString();
    }
    qsizetype n = GetClippedLine(ARest, AWidth).size();
    // When the cut falls inside a word, it goes back behind the last blank: "alpha beta" clipped
    // to "alpha be" gives "alpha " and leaves "beta". A word with no blank before it is cut where
    // the width ends.
    if (n < ARest.size() && !IsBlankOrControl(ARest[n])) {
      qsizetype k = n - 1;
      while (k >= 0 && !IsBlankOrControl(ARest[k])) --k;
      if (k >= 0) n = k + 1;
    }
    const QString line = ARest.left(n);
    ARest.remove(0, n);
    return line;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.SplitLine) Błąd: ") + ErrorText(E));
    // After an error the whole rest is returned as one line and ARest emptied, so the caller's
    // loop ends and no text is lost.
    const QString all = ARest;
    ARest.clear();
    return all;
  }
}

QString TLigReport::GetClippedLine(const QString& AText, int AWidth) {
  try {
    if (Trim(AText).isEmpty() || TextWidth(AText) <= AWidth) return AText;
    // The longest prefix that fits; at least one character.
    qsizetype lo = 1, hi = AText.size();
    // A binary search, which relies on a longer prefix not being narrower than a shorter one.
    while (lo < hi) {
      // Rounded up so that the range shrinks each time: with lo 4 and hi 5, mid is 5. Rounded down
      // it would stay 4, and "lo = mid" would repeat for ever.
      const qsizetype mid = (lo + hi + 1) / 2;
      if (TextWidth(AText.left(mid)) <= AWidth)
        lo = mid;
      else
        hi = mid - 1;
    }
    return AText.left(lo);
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.GetClippedLine) Błąd||") + ErrorText(E));
    return AText;
  }
}

// The hanging indent of an enumerated paragraph is the width of its label with the blank after it.
// For "12. Text" the dot is at index 2, the digit before it is accepted, and the width of "12. "
// is returned. Without a label the result is ADefault, or 0 if that is negative.
int TLigReport::GetIndentWidth(const QString& AText, int ADefault) {
  const int fallback = std::max(0, ADefault);
  const QString t = TrimLeft(AText);
  // Digits are tested by the first character alone, because StartsWithLabel would turn down "12.
  // "; the checks below then decide. A letter needs the full label, or any lower-case word would
  // pass.
  const bool enumerated = (!t.isEmpty() && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9')) ||
                          (StartsWithLabel(t) && IsLowerLatin(t[0]));
  if (!enumerated) return fallback;
  const qsizetype dot = AText.indexOf(QStringLiteral(". "));
  const qsizetype paren = AText.indexOf(QStringLiteral(") "));
  // The earlier of the two endings counts. If neither occurs, the result is -1, which the check
  // below rejects.
  const qsizetype at = dot < 0 ? paren : paren < 0 ? dot : std::min(dot, paren);
  const qsizetype p = at + 1;  // 1-based
  // The label has to end within the first six characters, so a sentence such as "2020 r. " (dot at
  // index 6) is not taken for one.
  if (at < 1 || p < 2 || p > 6) return fallback;
  const QChar before = AText[at - 1];
  if (!before.isDigit() && !IsLowerLatin(before)) return fallback;
  return TextWidth(AText.left(p + 1));
}

// Stretches a line to AWidth by adding blanks at its gaps. A line that is already wide enough, or
// has fewer than two gaps, is drawn as it is.
void TLigReport::TextOutJustify(TCanvas& ACanvas, int X, int Y, int AWidth, const QString& AText) {
  try {
    const int tw = TextWidth(AText);
    if (tw < AWidth && !AText.isEmpty() && AText.size() <= 10000) {
      // Leading blanks are skipped, since widening them would move the start of the line instead
      // of stretching it.
      qsizetype first = 0;
      while (first < AText.size() && AText[first] == QLatin1Char(' ')) ++first;
      std::vector<qsizetype> gaps;
      for (qsizetype i = first + 1; i < AText.size() && gaps.size() < 201; ++i)
        if (AText[i] == QLatin1Char(' ')) gaps.push_back(i);
      if (gaps.size() >= 2) {
        const int blank = TextWidth(QStringLiteral(" "));
        if (blank == 0) {
          MsgError(QStringLiteral("(TextOutJustify) Szeokość spacji = 0 !"));
        } else {
          // The missing width in whole blanks: 500 wanted, 470 present and a blank of 5 give 6. A
          // remainder smaller than one blank stays unfilled.
          const int extra = (AWidth - tw) / blank;
          const int g = int(gaps.size());
          // After a label such as "1. " the first gap is left alone, so the text behind the label
          // starts at the same distance on every paragraph.
          const size_t from = TrimLeft(AText).size() >= 5 && StartsWithLabel(TrimLeft(AText)) ? 1 : 0;
          // Two gaps at least keep the divisor above 0. For a labelled line with 5 gaps and 6
          // blanks, each is 1 and more is 2: the two gaps after the label's get 2 blanks and the
          // last two get 1.
          const int each = extra / (g - 1), more = extra % (g - 1);
          QString out = AText;
          // From the right, so that the earlier positions stay valid.
          for (size_t k = gaps.size(); k-- > from;) {
            const int add = each + (int(k - from) < more ? 1 : 0);
            if (add > 0) out.insert(gaps[k], QString(add, QLatin1Char(' ')));
          }
          ACanvas.TextOut(X, Y, HardSpacesToBlanks(out));
          return;
        }
      }
    }
    ACanvas.TextOut(X, Y, HardSpacesToBlanks(AText));
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TextOutJustify) Błąd: ") + ErrorText(E));
    ACanvas.TextOut(X, Y, HardSpacesToBlanks(AText));
  }
}

// ---------------------------------------------------- leaders, angle, scr

void TLigReport::WriteDots(const QString& ATxt, const QString& ALength, bool ADontBreak, bool ABold, bool AItal) {
  if (RecordInstruction(ABold ? cmdPrintBoldDots : AItal ? cmdPrintItalDots : cmdPrintDots, {ATxt, ALength})) {
    MeasureCellText(ATxt, ADontBreak ? 0 : woBreakLine);
    return;
  }
  double mm = 0;
  // A length that is no number, or is negative, means a leader to the end of the line.
  const bool toEnd = !ReadNumber(ALength, mm) || mm < 0;
  int w = toEnd ? fRemainWidth2 : MM_ToPixelsH(mm);
  // Taken before the text is written, because WriteLine moves the cursor and changes fRemainWidth.
  const int limit = int(Round(fRemainWidth * 0.9));
  if (ABold) SetBold(true);
  if (AItal) SetItalic(true);
  const QString text = QLatin1Char(' ') + ATxt;
  // Measured after bold or italic is switched on, since the style changes the width; the leader is
  // never shorter than its text.
  w = std::max(w, TextWidth(text));
  if (FTableMode == tmOff && w > fRemainWidth2 && FPrintWidth > 0) {
    const int dot = TextWidth(QStringLiteral("."));
    // A text too long for this line gets a leader that ends near the right edge of a later one.
    // With print width 1000, cursor at 700, w 450 and a dot of 4, lines is 2 and w becomes 2000 -
    // 700 - 4 = 1296.
    const int lines = w < FPrintWidth ? w / FPrintWidth + 2 : w / FPrintWidth + 1;
    w = lines * FPrintWidth - fCursorX - dot;
  }
  WriteLine(text, woDontStore, w);
  if (ABold) SetBold(false);
  if (AItal) SetItalic(false);
  // The line also ends when a given length took nine tenths or more of the space: with 500 left,
  // from 450 on.
  if (!ADontBreak && (toEnd || w >= limit)) NewLine(true);
}

void TLigReport::WriteAngle(const QString& ALine, int AAngleDeg) {
  if (RecordInstruction(cmdPrintAngle, {ALine, QString::number(AAngleDeg)})) return;
  try {
    fEmptyPage = false;
    QString text = ALine;
    text.replace(QStringLiteral("{@}"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    if (!text.contains(QLatin1Char('\n'))) {
      if (!CountingPages) TextOutAngle(fCursorX, fCursorY, AAngleDeg, text);
      if (HTMLWritable()) AddHTML(HtmlText(text) + QStringLiteral(" <BR>"));
      return;
    }
    // The lines of a rotated text are set side by side, each one line space further right; the
    // cursor then returns to where it began.
    const int x = fCursorX;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      WriteAngle(line, AAngleDeg);
      fCursorX += fLineSpace;
    }
    fCursorX = x;
    UpdateRemainWidth();
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(WriteAngle) Błąd: ") + ErrorText(E) + QStringLiteral("||Line: ") + ALine);
  }
}

void TLigReport::TextOutAngle(int X, int Y, int ADegrees, const QString& AText) {
  TCanvas& c = PCanvas();
  // A copy, not a reference: the page font is changed below and restored from it after the output.
  const TFont page = c.Font();
  TFont f = page;
  // The orientation is in tenths of a degree, 90 degrees being 900. The product is formed in 64
  // bits so that a huge angle cannot overflow before it is clamped to one full turn.
  f.SetOrientation(int(std::clamp<qint64>(qint64(ADegrees) * 10, -36000, 36000)));
  f.SetCharset(238);
  const bool known = Screen && Screen->Fonts().contains(Font().Name(), Qt::CaseInsensitive);
  // A font that the screen list does not hold, or a missing Screen, falls back to Arial.
  f.SetName(known ? Font().Name() : QStringLiteral("Arial"));
  c.Font().Assign(f);
  c.Brush().SetStyle(bsClear);
  c.TextOut(X + FStartLeft, Y + FStartTop, AText);
  c.Font().Assign(page);
}

void TLigReport::WriteUpScr(const QString& ALine) {
  if (RecordInstruction(cmdPrintUpScr, {ALine})) {
    MeasureCellText(ALine, 0);
    return;
  }
  const int y = fCursorY;
  const int size = iFontSize > 0 ? iFontSize : PCanvas().Font().Size();
  // At size 12 the superscript gets 9 (9.36 rounded). The smaller font must be set before the
  // cursor is raised, because the shift is 35% of its height.
  SetFontSize(int(Round(size - size * 0.22)));
  fCursorY -= int(Round(std::abs(PCanvas().Font().Height()) * 0.35));
  WriteLine(ALine, woDontStore);
  SetFontSize(size);
  // Only the vertical position is restored; the horizontal one stays behind the superscript, so
  // the text goes on from there.
  fCursorY = y;
}

// ------------------------------------------------------------------ fonts

void TLigReport::SetFontSize(int ASize) {
  // Zero means no change and is not recorded either.
  if (ASize == 0) return;
  RecordInstruction(cmdSetFontSize, {QString::number(ASize)});
  const int size = std::clamp(ASize, 1, 1000);
  // Points become the HTML size steps: 8 and 10 give 3, 12 gives 4.
  const int html = std::abs(size - 2) / 3 + 1;
  if (GenerateHTML && html != FFontSizeHTML) {
    AddHTML(QStringLiteral("<FONT size=%1>\r\n").arg(html));
    // While pages are counted AddHTML drops the tag, so the size must not be remembered as
    // written, or the real pass would leave the tag out.
    if (!CountingPages) FFontSizeHTML = html;
  }
  TFont& f = PCanvas().Font();
  // The resolution goes in before the size, so that the size is set against the printer's dpi.
  f.SetPixelsPerInch(PrinterYDPI());
  f.SetSize(size);
  // Read back from the font rather than copied from the argument, so the field holds what the font
  // really took.
  iFontSize = f.Size();
  RecalcLineSpace();
}

void TLigReport::SetFontName(const QString& AName) {
  // Recorded with its quotes; the replay passes through here again and strips them.
  RecordInstruction(cmdSetFontName, {AName});
  QString name = AName;
  name.remove(QLatin1Char('"'));
  TFont& f = PCanvas().Font();
  f.SetName(name);
  f.SetCharset(238);
  sFontName = f.Name();
}

void TLigReport::SetFontColor(TColor AColor) {
  // Recorded as the number of the colour, which the colour names accept.
  RecordInstruction(cmdSetFontColor, {QString::number(qint64(AColor))});
  PCanvas().Font().SetColor(AColor);
  FontColor = AColor;
}

void TLigReport::SetFontColorSTR(const QString& AName) {
  // An unknown name prints in black. The HTML copy gets the name as written, with quotes escaped
  // so that they cannot end the attribute.
  SetFontColor(ColorByName(AName, clBlack));
  QString name = AName;
  name.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  AddHTML(QStringLiteral("<FONT color=\"") + name + QStringLiteral("\">\r\n"));
}

// Common to the four style switches: keeps the field and the canvas font in step. Setting the same
// value again does nothing, so the HTML copy gets no doubled tags.
void TLigReport::SetStyle(bool& AField, bool AValue, TFontStyle AStyle, const char* AOn, const char* AOff) {
  if (AField == AValue) return;
  TFont& f = PCanvas().Font();
  f.SetStyle(AValue ? f.Style() | AStyle : f.Style() & ~TFontStyles(AStyle));
  AField = AValue;
  if (AOn) AddHTML(QLatin1String(AValue ? AOn : AOff));
}

void TLigReport::SetBold(bool AValue) {
  // Recorded before SetStyle compares, so the cell keeps the switch even if it changes nothing at
  // this moment.
  RecordInstruction(AValue ? cmdBoldOn : cmdBoldOff, {});
  SetStyle(bBold, AValue, fsBold, " <B> ", " </B> ");
}
void TLigReport::SetItalic(bool AValue) {
  RecordInstruction(AValue ? cmdItalicOn : cmdItalicOff, {});
  SetStyle(bItalic, AValue, fsItalic, " <I> ", " </I> ");
}
void TLigReport::SetUnderline(bool AValue) {
  RecordInstruction(AValue ? cmdUnderlineOn : cmdUnderlineOff, {});
  SetStyle(bUnderline, AValue, fsUnderline, " <U> ", " </U> ");
}
void TLigReport::SetStrikeout(bool AValue) {
  RecordInstruction(AValue ? cmdStrikeOutOn : cmdStrikeOutOff, {});
  // No tags are passed, so strikeout shows in print only and not in the HTML copy.
  SetStyle(bStrikeout, AValue, fsStrikeOut, nullptr, nullptr);
}

void TLigReport::SetTextAlignmentSTR(const QString& AValue) {
  RecordInstruction(cmdAlignment, {AValue});
  // Accepts English and Polish words in upper or lower case; whatever is not recognised means
  // left.
  const QString t = AValue.trimmed().toUpper();
  if (t == QLatin1String("CENTER") || t == QLatin1String("MIDDLE") || t == QStringLiteral("ŚRODEK") ||
      t == QLatin1String("SRODEK") || t == QLatin1String("CENTRUM"))
    Alignment = taCenter;
  else if (t == QLatin1String("RIGHT") || t == QLatin1String("PRAWA") || t == QLatin1String("PRAWO"))
    Alignment = taRightJustify;
  else
    Alignment = taLeftJustify;
  // Indexed by the alignment's value, so the order left, right, centre has to match TAlignment.
  static const char* const divs[] = {"<DIV align=left>\r\n", "<DIV align=right>\r\n", "<DIV align=center>\r\n"};
  AddHTML(QLatin1String(divs[int(Alignment)]));
}

TColor TLigReport::HexToColor(const QString& AHex) {
  // Reads two hex digits as one part in the order red, green, blue: "FF8000" gives 255, 128, 0. A
  // pair that is not hex counts as 0.
  auto pair = [&](int AAt) {
    bool ok = false;
    const int v = AHex.mid(AAt, 2).toInt(&ok, 16);
    return ok ? v : 0;
  };
  return RGB(pair(0), pair(2), pair(4));
}

TColor TLigReport::ColorByName(const QString& AName, TColor ADefault) {
  const QString t = AName.trimmed().toUpper();
  // Names are tried before hex, because names such as "BLACK" also begin with a letter from A to
  // F.
  for (const auto& c : NamedColors)
    if (t == QLatin1String(c.Name)) return c.Color;
  if (t.isEmpty()) return ADefault;
  const QChar first = t[0];
  // Without '#' or '$' only a text starting with A to F is read as hex; one starting with a digit
  // is taken as decimal, so "00FF00" yields the default.
  if (first == QLatin1Char('#') || first == QLatin1Char('$') || (first >= QLatin1Char('A') && first <= QLatin1Char('F'))) {
    QString hex = t;
    hex.remove(QLatin1Char('#')).remove(QLatin1Char('$'));
    // At least six digits are needed and further ones are ignored: "#FFF" gives the default.
    return hex.size() > 5 ? HexToColor(hex.left(6)) : ADefault;
  }
  bool ok = false;
  // Plain decimal numbers are how SetFontColor records a colour for the replay.
  const int v = t.toInt(&ok);
  return ok ? TColor(v) : ADefault;
}

// ----------------------------------------------------------------- cursor

QString TLigReport::EvaluateMM(const QString& AText) {
  QString t = AText.trimmed();
  const QChar sep = FormatSettings().DecimalSeparator;
  // A template may use either a point or a comma; both become the separator of the current
  // settings before the expression is evaluated.
  t.replace(QLatin1Char('.'), sep).replace(QLatin1Char(','), sep);
  QString result;
  try {
    VariableCUBE().EvaluateExpr(t, 0, result);
  } catch (const std::exception&) {
    // Without the calculator a position can still name variables.
    result = t;
    VariableCUBE().TranslateAll(result);
  }
  return result;
}

// The millimetres of an evaluated cursor expression; 0 when no number.
double TLigReport::EvaluatedMM(const QString& AText) {
  double mm = 0;
  return ReadNumber(EvaluateMM(AText), mm) ? mm : 0;
}

void TLigReport::cmd_SetCursorX(const QString& AText, int AKind) {
  if (RecordInstruction(cmdCursorX, {AText})) return;
  const double mm = EvaluatedMM(AText);
  // Kind 1 moves relative to the current position; other kinds set it from the start.
  if (AKind == 1)
    MoveCursorX(mm);
  else
    SetCursorX(MM_ToPixelsH(mm));
  // The HTML copy imitates the move with one hard space per 2.5 mm plus one, at most the print
  // width's worth: 25 mm gives 11. Negative values below the first step add none.
  const qint64 n = std::min(Round(mm / 2.5), Round(PixelsToMM_H(FPrintWidth) / 2.5));
  if (n >= 0) AddHTML(QStringLiteral("&nbsp;").repeated(n + 1));
}

// Works like the horizontal command but adds nothing to the HTML copy.
void TLigReport::cmd_SetCursorY(const QString& AText, int AKind) {
  if (RecordInstruction(cmdCursorY, {AText})) return;
  const double mm = EvaluatedMM(AText);
  if (AKind == 1)
    MoveCursorY(mm);
  else
    SetCursorY(MM_ToPixelsV(mm));
}

void TLigReport::cmd_SetOffset(const QString& AText) {
  if (RecordInstruction(cmdOffset, {AText})) return;
  SetOffsetLeft(MM_ToPixelsH(EvaluatedMM(AText)));
}
