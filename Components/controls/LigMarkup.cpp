/*
 * Renders bracketed message tags into formatted text, and reads and edits single entries of the
 * layout string. ApplyMessageMarkup takes one upper-cased copy of the target's text through the
 * tag table; each tag pair is deleted from both copy and target, so that positions found in the
 * copy stay valid for the target. The copy holds CR LF where the target counts one character, so
 * line feeds are subtracted from positions. Layout keys join an abbreviated owner text and the
 * control's name, and reading, writing and removing find their entry through FindKey.
 */
#include "Components/controls/LigMarkup.h"

#include <algorithm>

#include "foundation/text/LibStrings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

const QString NullText = QStringLiteral("NULL");

// ---------------------------------------------------------------- TRichEditTarget

QString TRichEditTarget::Text() const { return FEdit->Text().replace(QLatin1Char('\n'), QLatin1String("\r\n")); }

void TRichEditTarget::Select(int AStart, int ALength) {
  FEdit->SetSelStart(AStart);
  FEdit->SetSelLength(ALength);
}

void TRichEditTarget::DeleteSelection() { FEdit->SetSelText(QString()); }

// Calls AChange once for the whole selection, on the one set of attributes the control reports for
// it; the buffer's version calls it for each character.
void TRichEditTarget::FormatSelection(const std::function<void(TCharFormat&)>& AChange) {
  const TTextAttributes a = FEdit->SelAttributes();
  TCharFormat f{a.Style, a.Color, a.Size};
  AChange(f);
  // Starts from the attributes read, so that those TCharFormat does not carry are written back
  // unchanged.
  TTextAttributes b = a;
  b.Style = f.Style;
  b.Color = f.Color;
  b.Size = f.Size;
  FEdit->SetSelAttributes(b);
}

// ---------------------------------------------------------------- TRichTextBuffer

TRichTextBuffer::TRichTextBuffer(const QString& AText, const TCharFormat& ADefault) {
  FText = AText;
  // CR LF must go before the lone CR, or each CR LF would become two breaks.
  FText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // One format per character: FFormats and FText must keep the same length, since both are indexed
  // by the same positions.
  FFormats.assign(size_t(FText.size()), ADefault);
}

QString TRichTextBuffer::Text() const {
  QString s = FText;
  s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return s;
}

void TRichTextBuffer::Select(int AStart, int ALength) {
  const int n = int(FText.size());
  // A selection beyond the text is cut to fit: on 5 characters, Select(3, 10) selects the 2 from
  // position 3.
  FSelStart = std::clamp(AStart, 0, n);
  FSelLength = std::clamp(ALength, 0, n - FSelStart);
}

void TRichTextBuffer::DeleteSelection() {
  FText.remove(FSelStart, FSelLength);
  // The formats go with their characters; otherwise all later text would take on shifted formats.
  FFormats.erase(FFormats.begin() + FSelStart, FFormats.begin() + FSelStart + FSelLength);
  FSelLength = 0;
}

void TRichTextBuffer::FormatSelection(const std::function<void(TCharFormat&)>& AChange) {
  for (int i = FSelStart; i < FSelStart + FSelLength; ++i) AChange(FFormats[size_t(i)]);
}

std::vector<TRichTextBuffer::TRun> TRichTextBuffer::Runs() const {
  std::vector<TRun> runs;
  for (int i = 0; i < int(FText.size()); ++i) {
    // A run opens with length 0 and grows below, so "abc" with a bold "b" gives three runs of
    // length 1, and an empty text gives none.
    if (runs.empty() || !(runs.back().Format == FFormats[size_t(i)])) {
      runs.push_back({i, 0, FFormats[size_t(i)], QString()});
    }
    ++runs.back().Length;
    runs.back().Text += FText[i];
  }
  return runs;
}

// ---------------------------------------------------------------- markup

const std::vector<TMarkupTag>& MarkupTags() {
  // The order decides between overlapping colours: [RED] is processed before [BLUE], so a
  // character inside both ends blue, whichever pair is the inner one. Sizes add up instead: [BIG]
  // and [XL] together turn 10 into 15.
  static const std::vector<TMarkupTag> tags = {
      {"[B]", fsBold, false, 0, 0},
      {"[BOLD]", fsBold, false, 0, 0},
      {"[I]", fsItalic, false, 0, 0},
      {"[U]", fsUnderline, false, 0, 0},
      {"[RED]", 0, true, RGB(255, 0, 0), 0},
      {"[BLUE]", 0, true, RGB(0, 0, 255), 0},
      {"[RB]", fsBold, true, RGB(255, 0, 0), 0},
      {"[GB]", fsBold, true, RGB(0, 128, 0), 0},
      {"[BB]", fsBold, true, RGB(0, 0, 255), 0},
      {"[BLUE]", 0, true, RGB(0, 0, 255), 0},
      {"[NAVY]", 0, true, RGB(0, 0, 128), 0},
      {"[MAROON]", 0, true, RGB(128, 0, 0), 0},
      {"[GREEN]", 0, true, RGB(0, 128, 0), 0},
      {"[DGRAY]", 0, true, RGB(80, 80, 80), 0},
      {"[GRAY]", 0, true, RGB(120, 120, 120), 0},
      {"[MGRAY]", 0, true, RGB(145, 145, 145), 0},
      {"[LGRAY]", 0, true, RGB(170, 170, 170), 0},
      {"[BIG]", 0, false, 0, 2},
      {"[XL]", 0, false, 0, 3},
      {"[XXL]", 0, false, 0, 4},
      {"[XXXL]", 0, false, 0, 5},
      {"[SMALL]", 0, false, 0, -1},
  };
  return tags;
}

namespace {

// Line feeds among the first ACount characters of the work copy.
int LineFeedsBefore(const QString& AWork, int ACount) {
  int n = 0;
  for (int k = 0; k < ACount && k < AWork.size(); ++k)
    if (AWork[k] == QLatin1Char('\n')) ++n;
  return n;
}

QString WorkCopy(const QString& AText) {
  // The brackets are exchanged one character for one, so they shift no position; "<b>" and "[/B]"
  // then match as a pair.
  QString w = UpperCasePL(AText);
  w.replace(QLatin1Char('>'), QLatin1Char(']'));
  w.replace(QLatin1Char('<'), QLatin1Char('['));
  return w;
}

}  // namespace

// Pairs the first opening tag with the first closing tag, again and again, until no opening tag
// stands before a closing one. In "a[B]bc[/B]" i is 2 and j is 7, so the enclosed length is 7 - 3
// - 2 = 2, starting at 0-based position 1.
void ApplyMarkupTag(IRichTextTarget& ATarget, QString& AWork, const TMarkupTag& ATag) {
  const QString tag = QString::fromLatin1(ATag.Name);
  QString closing = tag;
  closing.insert(1, QLatin1Char('/'));
  const int tl = int(tag.size()), cl = int(closing.size());
  while (true) {
    // 1-based positions, 0 for none.
    const int i = int(AWork.indexOf(tag)) + 1;
    const int j = int(AWork.indexOf(closing)) + 1;
    // A missing closing tag gives j = 0 and ends the loop as well, so an unpaired tag stays in the
    // text as typed.
    if (i == 0 || i >= j) break;
    // The closing tag goes first, as removing the opening one would move it and make j stale.
    AWork.remove(j - 1, cl);
    AWork.remove(i - 1, tl);
    // In "x", CR LF, "[B]" the tag is at index 3 of the copy but at 2 in the target, which has one
    // character for the break.
    const int start = i - 1 - LineFeedsBefore(AWork, i - 1);
    ATarget.Select(start, tl);
    ATarget.DeleteSelection();
    // The enclosed characters lie between i and j - tl in the work copy.
    const int enclosedWork = j - tl - i;
    const int enclosed = enclosedWork - (LineFeedsBefore(AWork, j - tl - 1) - LineFeedsBefore(AWork, i - 1));
    ATarget.Select(start, enclosed);
    ATarget.FormatSelection([&ATag](TCharFormat& F) {
      F.Style |= ATag.AddStyle;
      if (ATag.SetColor) F.Color = ATag.Color;
      // The sign of the old size is dropped before the step is added, so that a step up enlarges a
      // negative size too.
      if (ATag.SizeDelta) F.Size = std::abs(F.Size) + ATag.SizeDelta;
    });
    // The target still holds the closing tag here; with the opening tag gone it has moved left by
    // tl.
    const int closeStart = (j - tl) - 1 - LineFeedsBefore(AWork, (j - tl) - 1);
    ATarget.Select(closeStart, cl);
    ATarget.DeleteSelection();
    ATarget.Select(closeStart, 0);
  }
}

void ApplyMessageMarkup(IRichTextTarget& ATarget) {
  QString work = WorkCopy(ATarget.Text());
  for (const TMarkupTag& tag : MarkupTags()) ApplyMarkupTag(ATarget, work, tag);
}

QString MarkupLineBreaks(const QString& AText) {
  QString s = AText;
  // Pairs are taken from the left, so "|||" becomes a line break followed by one "|".
  s.replace(QLatin1String("||"), QLatin1String("\r\n"));
  return s;
}

QString StripMessageMarkup(const QString& AText) {
  // Goes through the real renderer, so exactly the tags that would be rendered disappear. Line
  // breaks come back as CR LF, whatever form they had.
  TRichTextBuffer buffer(AText);
  ApplyMessageMarkup(buffer);
  return buffer.Text();
}

// ---------------------------------------------------------------- layout

void FindOwnerFormAndFrame(const TControl* AControl, QString& AFormName, QString& AFrameName) {
  AFormName.clear();
  AFrameName.clear();
  // Starts at the parent, so a frame or form passed in is not counted as its own owner. Each
  // further frame overwrites the name, which leaves the outermost.
  for (const TControl* c = AControl ? AControl->Parent() : nullptr; c; c = c->Parent()) {
    if (dynamic_cast<const TFrame*>(c)) AFrameName = c->Name();
    if (dynamic_cast<const TCustomForm*>(c)) {
      AFormName = c->Name();
      return;
    }
  }
  // No form was met: both names are returned empty, even if a frame was found.
  AFrameName.clear();
}

QString AbbreviateFormName(const QString& AOwnerText) {
  QString s = AOwnerText;
  if (s.toUpper().startsWith(QLatin1String("FRM"))) s.remove(0, 3);
  // Longer words must stand before those they contain: with "List" first, "Lista" would become
  // "La" and "PickList" "PickL". "frmDidStudentsList" ends as "DStudentsL". Saved entries are
  // found by these results, so a changed pair loses them.
  static const char* const pairs[][2] = {{"Frame", ""},   {"Did", "D"},       {"Ewd", "E"},
                                         {"Charges", "C"}, {"AddEdit", "A"},   {"Ewidencja", "E"},
                                         {"PickList", "P"}, {"Lista", "L"},    {"List", "L"}};
  for (const auto& p : pairs)
    s.replace(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), Qt::CaseInsensitive);
  // Digits and underscores are dropped, so windows that differ just in a number share their
  // entries.
  QString out;
  out.reserve(s.size());
  for (QChar ch : s)
    if (!ch.isDigit() && ch != QLatin1Char('_')) out += ch;
  return out;
}

QString LayoutEntryKey(const TComponent* AControl, const QString& AOwnerText) {
  if (!AControl) return QStringLiteral("General:");
  // The closing ":" is part of the key, which keeps "gStudents" from matching an entry of
  // "gStudents2".
  return AbbreviateFormName(AOwnerText) + QLatin1Char('.') + AControl->Name() + QLatin1Char(':');
}

namespace {

const QChar Sep = QLatin1Char('\\');

// "\" cannot stand in a value; "{" is escaped too so that the encoding can
// be told apart from the value's own text. Values written before the
// encoding existed never held "\" and read back unchanged.
QString EncodeValue(const QString& AValue) {
  QString s = AValue;
  // The brace must be escaped first, or the braces of "{5C}" would be escaped again. A backslash
  // followed by "{" becomes "{5C}{7B}".
  s.replace(QLatin1String("{"), QLatin1String("{7B}"));
  s.replace(Sep, QLatin1String("{5C}"));
  return s;
}

QString DecodeValue(const QString& AValue) {
  if (!AValue.contains(QLatin1Char('{'))) return AValue;
  QString out;
  out.reserve(AValue.size());
  // One pass from left to right, so a decoded brace is not read again: "{7B}5C}" gives the text
  // "{5C}" and not a backslash.
  for (int i = 0; i < AValue.size(); ++i) {
    if (AValue[i] == QLatin1Char('{')) {
      const QStringView rest = QStringView(AValue).mid(i);
      if (rest.startsWith(QLatin1String("{5C}"))) {
        out += Sep;
        // With the loop's own step this passes the four characters of the escape.
        i += 3;
        continue;
      }
      if (rest.startsWith(QLatin1String("{7B}"))) {
        out += QLatin1Char('{');
        i += 3;
        continue;
      }
    }
    out += AValue[i];
  }
  return out;
}

// 0-based start of the entry with exactly this key: at the start of the
// string or right after a separator; -1 when absent.
int FindKey(const QString& AKey, const QString& ALayout) {
  // An empty key would match at position 0, and a removal would then delete the first entry.
  if (AKey.isEmpty()) return -1;
  qsizetype from = 0;
  while (true) {
    const qsizetype p = ALayout.indexOf(AKey, from);
    if (p < 0) return -1;
    if (p == 0 || ALayout[p - 1] == Sep) return int(p);
    // The match lay inside another entry's key or value; the search goes on one character later.
    from = p + 1;
  }
}

}  // namespace

QString ReadLayoutKey(const QString& AKey, const QString& ALayout) {
  const int p = FindKey(AKey, ALayout);
  // A missing entry and an entry with an empty value both read as an empty string.
  if (p < 0) return QString();
  const int start = p + int(AKey.size());
  const qsizetype end = ALayout.indexOf(Sep, start);
  return DecodeValue(end < 0 ? ALayout.mid(start) : ALayout.mid(start, end - start));
}

void RemoveLayoutKey(const QString& AKey, QString& ALayout) {
  const int p = FindKey(AKey, ALayout);
  if (p < 0) return;
  // An entry is removed together with the separator after it. The last entry has none, so the
  // separator before it may remain, which WriteLayoutKey allows for.
  const qsizetype end = ALayout.indexOf(Sep, p);
  if (end >= 0)
    ALayout.remove(p, end - p + 1);
  else
    ALayout.truncate(p);
}

void WriteLayoutKey(const QString& AKey, const QString& AValue, QString& ALayout) {
  // A layout holding the word "null" counts as empty.
  if (ALayout == QLatin1String("null")) ALayout.clear();
  // A rewritten entry moves to the end: writing 3 for "A:" when A holds 1 and B holds 2 leaves B
  // first, then A with 3.
  RemoveLayoutKey(AKey, ALayout);
  if (!ALayout.isEmpty() && !ALayout.endsWith(Sep)) ALayout += Sep;
  // The encoded value holds no separator, so merging doubled separators below cannot alter it.
  ALayout += AKey + EncodeValue(AValue);
  while (ALayout.contains(QLatin1String("\\\\"))) ALayout.replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QString ReadLayoutEntry(const TComponent* AControl, const QString& AOwnerText, const QString& ALayout) {
  return ReadLayoutKey(LayoutEntryKey(AControl, AOwnerText), ALayout);
}

void WriteLayoutEntry(const TComponent* AControl, const QString& AOwnerText, const QString& AValue,
                      QString& ALayout) {
  WriteLayoutKey(LayoutEntryKey(AControl, AOwnerText), AValue, ALayout);
}

void RemoveLayoutEntry(const TComponent* AControl, const QString& AOwnerText, QString& ALayout) {
  RemoveLayoutKey(LayoutEntryKey(AControl, AOwnerText), ALayout);
}

QString ReplaceBreakMarker(const QString& AText, const QString& ANewText) {
  QString s = AText;
  s.replace(QLatin1String("{@}"), ANewText);
  return s;
}
