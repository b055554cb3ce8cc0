/*
 * A multi-line text editor drawn by hand inside a scroll box: it keeps the text as logical lines
 * in a string list and paints it as shown rows, which differ from the lines when word wrap is on.
 * A change in the list runs LinesChanged, then PrepareShowLines rebuilds the rows, sizes the
 * scroll ranges through Resize and puts the caret back by line and position. Caret and selection
 * are kept in row and column, so code that edits the list converts them to line and position
 * first. Edits raise FBlockPreparing around their list calls and rebuild once at the end.
 * FNestedChange, FInPrepare, FInResize and FCaretGuard stop these steps from calling each other in
 * circles.
 */
#include "Components/grids/LigMemo.h"

#include <algorithm>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/edits/LigMenuItem.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timers.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Sets a flag for the life of a block, however the block is left.
struct TFlagGuard {
  // Keeps the earlier value instead of assuming false, so an inner guard on a flag that is already
  // raised leaves it raised for the outer block.
  explicit TFlagGuard(bool& AFlag) : Flag(AFlag), Old(AFlag) { Flag = true; }
  ~TFlagGuard() { Flag = Old; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;
  bool& Flag;
  bool Old;
};

// The text without trailing CR and LF characters.
QString StripLineBreaks(const QString& S) {
  // Blank lines at the end go too: "a\r\n\r\n" comes back as "a". Breaks inside the text stay.
  qsizetype n = S.size();
  while (n > 0 && (S[n - 1] == u'\r' || S[n - 1] == u'\n')) --n;
  return S.left(n);
}
}  // namespace

TLigMemo::TLigMemo(TComponent* AOwner) : TCustomLigScrollBox(AOwner), FLines(std::make_unique<TStringList>()) {}

TLigMemo::~TLigMemo() = default;

void TLigMemo::DoCreate() {
  TCustomLigScrollBox::DoCreate();
  // From here on a list change reaches LinesChanged. The lambda holds a bare this, so DoDestroy
  // has to unhook it.
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
  FVisibleLines = 10;
  FFirstVisible = 0;
  FBevelKind = bkDefault;
  FBevelSize = 2;
  FWordWrap = false;
  FLineSpacing = 16;
  FCarretCol = FCarretRow = 0;
  FTextX = 2;
  FSelLength = FSelRow = FSelCol = 0;
  FMaxLength = 0;
  FReadOnly = false;
  WantReturns = true;
  FRequired = false;
  FRequiredDrawing = true;
  FRequiredColor = 0x0000FF;
  ValidationDefMsg = true;
  FModified = false;
  FFirstLetterBig = false;
  SetBorderStyle(bsNone);
  SmoothScrollHor = true;
  SmoothScrollVer = false;
  LongStepHor = LongStepVer = 4;
  SetColor(clWindow);
  FPopup = Make<TPopupMenu2007>(this);
  // Run is a plain function pointer, which works because the lambdas below capture nothing. A null
  // Run gives an item without a click handler, as for the heading and the separator.
  struct TEntry {
    const char16_t* Caption;
    void (*Run)(TLigMemo*);
  };
  // The copy entry takes the whole text when nothing is selected, while Ctrl+C goes through
  // CopyToClipboard and then copies nothing. The delete entry without a selection removes the
  // character at the caret.
  const TEntry entries[] = {
      {u"CUT,Edycja", nullptr},
      {u"Wytnij (Ctrl+X)", [](TLigMemo* m) { m->CutToClipboard(); }},
      {u"Kopiuj (Ctrl+C)",
       [](TLigMemo* m) { Clipboard()->SetAsText(m->SelLength() != 0 ? m->SelectedText() : m->Text()); }},
      {u"Wklej (Ctrl+V)", [](TLigMemo* m) { m->PasteFromClipboard(); }},
      {u"Usuń (DEL)", [](TLigMemo* m) { m->DeleteSelOrChar(false); }},
      {u"-", nullptr},
      {u"Zaznacz wszystko (Ctrl+A)", [](TLigMemo* m) { m->SelectAll(); }},
  };
  for (const TEntry& entry : entries) {
    auto* item = Make<TLigMenuItem>(FPopup);
    item->SetCaption(QString::fromUtf16(entry.Caption));
    if (entry.Run) {
      // The handler belongs to the menu item, so it holds the memo weakly and does nothing once
      // the memo is gone.
      TWeakRef<TLigMemo> self(this);
      auto run = entry.Run;
      item->OnClick = [self, run](TObject*) {
        if (TLigMemo* m = self.Get()) run(m);
      };
    }
    FPopup->Items()->Add(item);
  }
  SetBounds(Left(), Top(), 220, 130);
  SetAll(CtWidth(), CtHeight(), Width() + 25, 10);
}

void TLigMemo::DoDestroy() {
  // The timer and the list hook both call back into this object, so they are cut before the base
  // class starts taking it apart.
  FreeBlinkTimer();
  FLines->OnChange = nullptr;
  TCustomLigScrollBox::DoDestroy();
}

void TLigMemo::FreeBlinkTimer() {
  if (!FBlinkTimer) return;
  // The member is cleared before Free, so a call that comes back here during the release finds
  // null and returns.
  TTimer* t = FBlinkTimer;
  FBlinkTimer = nullptr;
  t->Free();
}

// ------------------------------------------------------------ text model

QString TLigMemo::Text() const { return StripLineBreaks(FLines->Text()); }

void TLigMemo::SetText(const QString& AValue) {
  // No explicit rebuild is needed: the list reports the change and LinesChanged applies the length
  // limit, sets FModified and rebuilds the rows.
  FLines->SetText(FFirstLetterBig ? FirstUpper(AValue) : AValue);
}

QString TLigMemo::IBText() const {
  // Apostrophes are doubled, "it's" to "it''s", the form a quoted SQL literal expects.
  return TrimRightLineBreaks(FLines->Text(), true).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Each "{@}" in the value stands for a line break and becomes CRLF before the text is set.
void TLigMemo::SetIBText(const QString& AValue) { SetText(ReplaceAll(QStringLiteral("{@}"), CRLF, AValue, true)); }

void TLigMemo::SetLines(TStrings* AValue) {
  if (!AValue || FNestedChange) return;
  if (FFirstLetterBig && AValue->Count() > 0 && AValue->Get(0).size() == 1) AValue->Put(0, FirstUpper(AValue->Get(0)));
  {
    // With the flag raised LinesChanged returns at once, so lines assigned here do not set
    // FModified, unlike SetText. The length limit and the rebuild therefore have to be done by
    // hand.
    const TFlagGuard nested(FNestedChange);
    FLines->Assign(*AValue);
    if (FMaxLength > 0) FLines->SetText(FLines->Text().left(FMaxLength));
  }
  PrepareShowLines(0, 0);
}

void TLigMemo::LinesChanged() {
  if (FNestedChange) return;
  {
    // Put and SetText below change the list again; without the flag each would re-enter this
    // method.
    const TFlagGuard nested(FNestedChange);
    FModified = true;
    if (FFirstLetterBig && FLines->Count() > 0) FLines->Put(0, FirstUpper(FLines->Get(0)));
    if (FMaxLength > 0) {
      const QString t = TrimRightLineBreaks(FLines->Text(), true);
      if (t.size() > FMaxLength) FLines->SetText(t.left(FMaxLength));
    }
  }
  // When the change comes from InsertText or DeleteSelOrChar, FBlockPreparing is up and this call
  // returns at once; those methods rebuild themselves when their edit is complete.
  PrepareShowLines(0, 0);
}

void TLigMemo::AddLine(const QString& AStr) {
  FLines->Add(AStr);
  // Add has already rebuilt the rows through LinesChanged, so the last index is that of the new
  // text, and moving the caret there scrolls it into view.
  SetCarretRow(int(FShowLines.size()) - 1);
}

int TLigMemo::TotalLength() const {
  // Line breaks are not counted, the same measure as OffsetOf, so the total equals the offset of
  // the end of the last row.
  int n = 0;
  for (const QString& r : FShowLines) n += int(r.size());
  return n;
}

int TLigMemo::OffsetOf(int ARow, int ACol) const {
  // Offsets run over the rows without their breaks. With rows "abc" and "de", row 1 column 1 is 3
  // + 1 = 4. The end of a row and the start of the next share one offset: both are 3 here.
  int n = 0;
  for (int i = 0; i < ARow && i < FShowLines.size(); ++i) n += int(FShowLines[i].size());
  return n + std::min(ACol, RowLength(ARow));
}

TPoint TLigMemo::OffsetToRowCol(int AOffset) const {
  int s = 0;
  for (int i = 0; i < FShowLines.size(); ++i) {
    const int len = int(FShowLines[i].size());
    // The first row that fits wins, so a shared offset resolves to the end of the upper row: 3 in
    // "abc", "de" gives row 0, column 3. An offset outside the text gives row 0, column 0.
    if (AOffset >= s && AOffset <= s + len) return TPoint{AOffset - s, i};
    s += len;
  }
  return TPoint{0, 0};
}

int TLigMemo::LineOfRow(int ARow) const {
  // A row below zero gives -1, which callers must check or clamp; a row past the end gives the
  // last line, or 0 when there are no rows.
  if (ARow < 0 || ARow >= int(FRowLine.size())) return ARow < 0 ? -1 : (FRowLine.empty() ? 0 : FRowLine.back());
  return FRowLine[ARow];
}

int TLigMemo::PosInLine(int ARow, int ACol) const {
  if (ARow < 0 || ARow >= int(FRowStart.size())) return ACol;
  // If "hello world" is shown as "hello " and "world", the second row starts at 6, so its column 2
  // is position 8 in the line.
  return FRowStart[ARow] + ACol;
}

int TLigMemo::LineNo() const { return LineOfRow(FCarretRow); }
int TLigMemo::LinePos() const { return PosInLine(FCarretRow, FCarretCol); }

void TLigMemo::PrepareShowLines(int DPos, int DLine) {
  if (FBlockPreparing) return;
  // The caret's logical place, read against the rows as they were.
  const int line = LineNo(), pos = LinePos();
  // The three lists run in parallel: for each row its text, the index of its logical line and the
  // position in that line where it starts. They must be filled together.
  FShowLines.clear();
  FRowLine.clear();
  FRowStart.clear();
  const int n = FLines->Count();
  if (FWordWrap) {
    TCanvas& c = Canvas();
    c.SetFont(Font());
    const int width = WidthReal() - 2 * FBevelSize - 6;
    for (int i = 0; i < n; ++i) {
      QString rest = FLines->Get(i);
      int start = 0;
      // The test is at the bottom so that an empty line still yields one empty row and the caret
      // can stand on it.
      do {
        QString row;
        const QString before = rest;
        SplitLine(c, row, rest, false, width);
        // Every row takes at least one character, so the loop always ends.
        if (rest.size() >= before.size() && !before.isEmpty()) {
          row = before.left(1);
          rest = before.mid(1);
        } else if (row.size() + rest.size() != before.size()) {
          // The splitter may drop characters at the break, such as a space. The row is cut again
          // from the original so that the rows of a line add up to the line: 11 characters with 5
          // left over make a row of 6. FRowStart and the position arithmetic depend on this.
          row = before.left(before.size() - rest.size());
        }
        FShowLines << row;
        FRowLine.push_back(i);
        FRowStart.push_back(start);
        start += int(row.size());
      } while (!rest.isEmpty());
    }
  } else {
    for (int i = 0; i < n; ++i) {
      FShowLines << FLines->Get(i);
      FRowLine.push_back(i);
      FRowStart.push_back(0);
    }
  }
  // Resize needs the new row count for the vertical range, so it runs after the rebuild.
  // FInPrepare keeps it from calling back here; when Resize is the caller, it comes here after
  // lowering FInResize and is run a second time with the fresh rows.
  if (!FResizing && !FInResize && !Loading()) {
    {
      const TFlagGuard preparing(FBlockPreparing);
      const TFlagGuard inPrepare(FInPrepare);
      Resize();
    }
    Invalidate();
  }
  RestoreCarret(line + DLine, pos + DPos, false);
}

void TLigMemo::RestoreCarret(int ALine, int APos, bool ARaw) {
  // With no rows there is no place to go, so the caret is reset to the origin. While loading it is
  // left as it is.
  if (Loading() || FLines->Count() == 0 || FShowLines.isEmpty()) {
    if (!Loading() && FShowLines.isEmpty()) {
      FCarretRow = FCarretCol = 0;
    }
    return;
  }
  try {
    // From the first row of the line, the loop below uses up the position row by row. With rows
    // "hello " and "world", position 8 passes the first row (8 - 6 = 2) and ends at row 1, column
    // 2. Position 6 lands at the start of the second row, not at the end of the first.
    ALine = std::clamp(ALine, 0, FLines->Count() - 1);
    int row = 0;
    while (row < int(FRowLine.size()) && FRowLine[row] < ALine) ++row;
    int pos = std::max(0, APos);
    while (pos > 0) {
      const bool further = row + 1 < int(FRowLine.size()) && FRowLine[row + 1] == ALine;
      if (!further) break;
      if (RowLength(row) > pos) break;
      pos -= RowLength(row);
      ++row;
    }
    // The raw form writes the fields without scrolling or repainting. The other form must set the
    // row first, because SetCarretCol clamps to the length of the current row.
    if (ARaw) {
      FCarretRow = row;
      FCarretCol = std::min(pos, RowLength(row));
    } else {
      SetCarretRow(row);
      SetCarretCol(pos);
    }
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("[RestoreCarret] Error: ") + QString::fromUtf8(e.what()));
  }
}

void TLigMemo::MoveCaretBack(int N) {
  for (int i = 0; i < N; ++i) {
    if (FCarretCol > 0) {
      SetCarretCol(FCarretCol - 1);
    } else {
      SetCarretRow(std::max(0, FCarretRow - 1));
      SetCarretCol(RowLength(FCarretRow));
    }
  }
}

// --------------------------------------------------------- caret and view

void TLigMemo::SetCarretCol(int AValue) {
  // The rows may not exist yet while loading, so the value is stored without clamping.
  if (Loading()) {
    FCarretCol = AValue;
    return;
  }
  const int old = FCarretCol;
  FCarretCol = std::clamp(AValue, 0, RowLength(FCarretRow));
  FCarretVisible = true;
  // The view scrolls sideways when the column has changed and the caret falls outside the text
  // area. The position asked for is the width of the text before the caret, which brings the caret
  // to the left edge.
  if (FCarretCol != old && !FCaretGuard) {
    FCaretGuard = true;
    const int x = CarretX();
    if (x < FBevelSize + 1 || x > WidthReal() - 5) {
      const int w = GetTextWidth(Font(), FShowLines.value(FCarretRow).left(FCarretCol));
      SetPosHor(std::max(0, w));
    }
    FCaretGuard = false;
  }
  Invalidate();
}

void TLigMemo::SetCarretRow(int AValue) {
  if (AValue == FCarretRow) return;
  if (Loading()) {
    FCarretRow = AValue;
    return;
  }
  const int old = FCarretRow;
  // Scrolls just far enough to show the row: with 5 visible rows from row 0, going to row 7 makes
  // row 3 the first. An empty memo gives row 0.
  FCarretRow = std::max(0, std::min(AValue, int(FShowLines.size()) - 1));
  if (FCarretRow < FFirstVisible) FFirstVisible = FCarretRow;
  else if (FCarretRow >= FFirstVisible + FVisibleLines) FFirstVisible = std::max(0, FCarretRow - FVisibleLines + 1);
  // The new row may be shorter, so the column is clamped again.
  SetCarretCol(FCarretCol);
  if (FCarretRow != old) {
    // SetPosVer can lead to DoPosVerChanged, which would make the caret row the first visible one
    // and undo the scrolling worked out above. The guard blocks that, and its old value is put
    // back because this may run inside a guarded call.
    const bool guard = FCaretGuard;
    FCaretGuard = true;
    SetPosVer(FCarretRow);
    FCaretGuard = guard;
  }
  Invalidate();
}

int TLigMemo::CarretX() {
  // A position left of the view, so a caret without a row is not seen.
  if (FCarretRow < 0) return -5;
  Canvas().SetFont(Font());
  return CtLeft() + FBevelSize + FTextX - PosHor() - 1 +
         Canvas().TextWidth(FShowLines.value(FCarretRow).left(FCarretCol));
}

int TLigMemo::CarretY() const { return CtTop() + FBevelSize + (FCarretRow - FFirstVisible) * FLineSpacing; }

void TLigMemo::DoPosVerChanged() {
  // Raised by SetCarretRow, which has already chosen the first visible row.
  if (FCaretGuard) return;
  TCustomLigScrollBox::DoPosVerChanged();
  // The vertical scroll position counts rows, not pixels. A caret above the new first row is
  // pulled down to it; a caret below the view stays where it is.
  FFirstVisible = std::max(0, std::min(PosVer(), int(FShowLines.size()) - 1));
  FCarretRow = std::max(FFirstVisible, std::min(FCarretRow, int(FShowLines.size()) - 1));
  Invalidate();
}

void TLigMemo::DoPosHorChanged() {
  TCustomLigScrollBox::DoPosHorChanged();
  Invalidate();
}

bool TLigMemo::DoMouseWheelDown(TShiftState, TPoint) {
  // The wheel moves the view alone: neither the caret nor PosVer changes.
  if (int(FShowLines.size()) - VerVisibleItems >= FFirstVisible) ++FFirstVisible;
  Invalidate();
  return true;
}

bool TLigMemo::DoMouseWheelUp(TShiftState, TPoint) {
  if (FFirstVisible > 0) --FFirstVisible;
  Invalidate();
  return true;
}

void TLigMemo::SetCarretVisible(bool AValue) {
  if (!Focused() || AValue == FCarretVisible) return;
  FCarretVisible = AValue;
  Invalidate();
}

void TLigMemo::BlinkCaret() {
  // Caret moves set FCarretVisible directly, so the caret shows at once after a key or click
  // instead of waiting for the next tick.
  if (Focused()) SetCarretVisible(!FCarretVisible);
}

// ------------------------------------------------------------- selection

void TLigMemo::SetSelLength(int AValue) {
  // The length is signed and measured from the anchor to the caret, so a negative one means the
  // caret stands before the anchor. The anchor is worked out backwards: rows "abc" and "de", caret
  // at offset 4 and length 3 put it at offset 1, row 0 column 1. While FMouseDragging is set the
  // stored anchor is kept.
  FSelLength = AValue;
  if (!FMouseDragging) {
    const TPoint p = OffsetToRowCol(std::max(0, CaretOffset() - AValue));
    FSelRow = p.Y;
    FSelCol = p.X;
  }
  Invalidate();
}

void TLigMemo::SelectAll() {
  if (FShowLines.isEmpty()) return;
  // The caret goes to the end first, because SetSelLength counts back from it; the full length
  // then puts the anchor at offset 0.
  SetCarretRow(int(FShowLines.size()) - 1);
  SetCarretCol(RowLength(FCarretRow));
  SetSelLength(TotalLength());
}

QString TLigMemo::SelectedText() const {
  if (FSelLength == 0 || FSelRow < 0 || FCarretRow < 0 || FShowLines.isEmpty()) return QString();
  const int last = int(FShowLines.size()) - 1;
  // Both rows are held to the last one, since the selection may have been set when there were more
  // rows.
  const int r1 = std::min(std::min(FSelRow, FCarretRow), last), r2 = std::min(std::max(FSelRow, FCarretRow), last);
  if (r1 == r2) {
    // A negative length means the caret is the left end: caret at column 2 with length -3 reads
    // columns 2 to 4.
    const int from = FSelLength < 0 ? FCarretCol : FSelCol;
    return FShowLines[r1].mid(from, std::abs(FSelLength));
  }
  const bool caretFirst = FCarretRow < FSelRow;
  const int c1 = caretFirst ? FCarretCol : FSelCol, c2 = caretFirst ? FSelCol : FCarretCol;
  QString s = FShowLines[r1].mid(c1);
  for (int r = r1 + 1; r < r2; ++r) s += CRLF + FShowLines[r];
  s += CRLF + FShowLines[r2].left(c2);
  return s;
}

int TLigMemo::SelectionLength() const {
  // The signed distance from anchor to caret, without breaks, to match OffsetOf. Rows "abc" and
  // "de" with the anchor at row 0 column 1 and the caret at row 1 column 1 give 2 + 1 = 3; with
  // the ends swapped, -3.
  if (FCarretRow == FSelRow) return FCarretCol - FSelCol;
  const bool caretFirst = FCarretRow < FSelRow;
  const int r1 = caretFirst ? FCarretRow : FSelRow, r2 = caretFirst ? FSelRow : FCarretRow;
  const int c1 = caretFirst ? FCarretCol : FSelCol, c2 = caretFirst ? FSelCol : FCarretCol;
  int n = RowLength(r1) - c1;
  for (int r = r1 + 1; r < r2; ++r) n += RowLength(r);
  n += std::min(c2, RowLength(r2));
  return caretFirst ? -n : n;
}

// ----------------------------------------------------------------- edits

void TLigMemo::InsertText(const QString& S) {
  if (FReadOnly) return;
  if (FSelLength != 0) DeleteSelOrChar(false);
  const int n = CountStr(S, QStringLiteral("\r"));
  // Where the caret goes: after the inserted text.
  const qsizetype lastBreak = std::max(S.lastIndexOf(u'\n'), S.lastIndexOf(u'\r'));
  if (FLines->Count() > 0) {
    // Read after the selection has been deleted, since that moves the caret and may remove lines.
    const int line = std::clamp(LineNo(), 0, FLines->Count() - 1), pos = LinePos();
    {
      const TFlagGuard preparing(FBlockPreparing);
      QString l = FLines->Get(line);
      l.insert(std::min<qsizetype>(pos, l.size()), S);
      FLines->Put(line, l);
      // Put leaves inserted breaks inside one list item. Setting the whole text again splits it
      // into proper lines.
      FLines->SetText(FLines->Text());
    }
    // A lone CRLF leaves the caret alone, because KeyDown moves it afterwards. Text without a
    // break moves it by its length. Otherwise it goes behind the last piece: "ab\r\ncd" at
    // position 3 gives 6 - 3 - 1 = 2, less 3 is -1, so the caret ends at position 2, one line
    // down.
    if (S == CRLF) PrepareShowLines(0, 0);
    else if (n == 0 || lastBreak < 0) PrepareShowLines(int(S.size()), 0);
    else PrepareShowLines(int(S.size() - lastBreak - 1) - pos, n);
  } else {
    {
      const TFlagGuard preparing(FBlockPreparing);
      FLines->SetText(FMaxLength != 0 ? S.left(FMaxLength) : S);
    }
    if (S == CRLF + CRLF) PrepareShowLines(0, 0);
    else if (n == 0 || lastBreak < 0) PrepareShowLines(int(S.size()), 0);
    else PrepareShowLines(int(S.size() - lastBreak - 1), n);
  }
  Change();
}

void TLigMemo::DeleteSelOrChar(bool ABackward) {
  if (FReadOnly) return;
  if (FSelLength != 0) {
    // Both ends are turned into line and position, so the deletion works on the logical lines
    // however they are wrapped, and then sorted, since the caret may be at either end.
    int la = LineOfRow(FSelRow), pa = PosInLine(FSelRow, FSelCol);
    int lc = LineOfRow(FCarretRow), pc = PosInLine(FCarretRow, FCarretCol);
    const bool caretAfter = lc > la || (lc == la && pc > pa);
    const int ls = caretAfter ? la : lc, ps = caretAfter ? pa : pc;
    const int le = caretAfter ? lc : la, pe = caretAfter ? pc : pa;
    // A selection that no longer fits the list is dropped and nothing is deleted.
    if (ls < 0 || le >= FLines->Count()) {
      SetSelLength(0);
      return;
    }
    {
      const TFlagGuard preparing(FBlockPreparing);
      if (ls == le) {
        QString l = FLines->Get(ls);
        l.remove(ps, pe - ps);
        FLines->Put(ls, l);
      } else {
        QString start = FLines->Get(ls).left(ps);
        QString end = FLines->Get(le).mid(pe);
        FLines->Put(ls, start);
        FLines->Put(le, end);
        for (int i = le - 1; i > ls; --i) FLines->Delete(i);
        // The end part now sits at ls + 1. It has to be tested before ls, whose removal would
        // shift it up.
        if (end.isEmpty()) FLines->Delete(ls + 1);
        if (start.isEmpty()) FLines->Delete(ls);
      }
    }
    FModified = true;
    PrepareShowLines(0, 0);
    RestoreCarret(std::min(ls, FLines->Count() - 1), ps, true);
    FSelLength = 0;
    SetSelLength(0);
    Change();
    return;
  }
  const int line = LineNo(), pos = LinePos();
  // Also covers an empty memo, where the line is 0 and the count is 0.
  if (line < 0 || line >= FLines->Count()) return;
  // Nothing lies before the start of the text, and the join below would ask for line -1.
  if (ABackward && line == 0 && pos == 0) return;
  int targetLine = line, targetPos = pos;
  bool joinedBack = false, plainBack = false;
  {
    const TFlagGuard preparing(FBlockPreparing);
    QString l = FLines->Get(line);
    if (ABackward && pos == 0) {
      const QString prev = FLines->Get(line - 1);
      // Backspace at the start of a line joins it to the previous one, with the caret at the seam:
      // "ab" and "cd" become "abcd", position 2.
      FLines->Put(line - 1, prev + l);
      FLines->Delete(line);
      targetLine = line - 1;
      targetPos = int(prev.size());
      joinedBack = true;
    } else if (!ABackward && pos >= l.size() && line + 1 < FLines->Count()) {
      // Delete at the end of a line pulls the next one up; the caret keeps its place.
      FLines->Put(line, l + FLines->Get(line + 1));
      FLines->Delete(line + 1);
    } else if (ABackward) {
      l.remove(pos - 1, 1);
      FLines->Put(line, l);
      plainBack = true;
    } else if (pos < l.size()) {
      l.remove(pos, 1);
      FLines->Put(line, l);
    }
  }
  FModified = true;
  PrepareShowLines(0, 0);
  RestoreCarret(targetLine, targetPos, true);
  if (plainBack && !joinedBack) MoveCaretBack(1);
  if (LineNo() < FFirstVisible) FFirstVisible = LineNo();
  Change();
}

void TLigMemo::Change() {
  // BlockOnChange holds back the event and this setting of FModified, but LinesChanged sets the
  // flag on its own.
  if (BlockOnChange) return;
  FModified = true;
  if (OnChange) OnChange(this);
}

// ------------------------------------------------------------- clipboard

void TLigMemo::CopyToClipboard() {
  const QString s = SelectedText();
  if (!s.isEmpty()) Clipboard()->SetAsText(s);
}

void TLigMemo::CutToClipboard() {
  if (FSelLength == 0 || SelectedText().isEmpty()) return;
  // In a read-only memo the text is still copied, but DeleteSelOrChar refuses to remove it.
  Clipboard()->SetAsText(SelectedText());
  DeleteSelOrChar(false);
}

void TLigMemo::PasteFromClipboard() {
  if (!Focused() || FReadOnly || !Enabled() || !Clipboard()->HasFormat(CF_TEXT)) return;
  QString clip = Clipboard()->AsText();
  // Tabs are widened before the length is measured, so each counts as four characters against the
  // limit.
  clip.replace(QLatin1Char('\t'), QStringLiteral("    "));
  const int len = int(Text().size());
  // With a limit of 10 and 7 characters present, a clip of 5 is cut to 3 and a message is shown.
  // In a memo that is already full nothing is cut, and the test at the end refuses the clip
  // without a message.
  if (FMaxLength > 0 && len < FMaxLength && len + clip.size() > FMaxLength) {
    clip = clip.left(FMaxLength - len);
    MsgWarning(QStringLiteral("<big>Tekst w schowku jest zbyt długi - wklejono tylko fragment.</big>||||Maks. długość "
                              "pola wynosi: <bb>%1</bb>.")
                   .arg(FMaxLength));
  }
  if (FMaxLength == 0 || len + clip.size() <= FMaxLength) InsertText(clip);
}

// ---------------------------------------------------------------- keys

void TLigMemo::KeyPress(QChar& Key) {
  // Codes below 32 are control characters such as Enter and Backspace, which KeyDown handles;
  // inserting them here would act on the key twice.
  if (Key.unicode() >= 32 && (FMaxLength == 0 || Text().size() < FMaxLength)) InsertText(QString(Key));
  TCustomLigScrollBox::KeyPress(Key);
}

void TLigMemo::KeyDown(Word& Key, TShiftState Shift) {
  const int oldOffset = CaretOffset();
  const int v = VerVisibleItems;
  const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt), shift = Shift.Contains(ssShift);
  switch (Key) {
    case VK_BACK: DeleteSelOrChar(true); break;
    case VK_RETURN:
      if (ctrl) {
        const bool old = EnterAsTab;
        // Ctrl+Enter is left to the base class, with EnterAsTab switched on for this one call.
        EnterAsTab = true;
        TCustomLigScrollBox::KeyDown(Key, Shift);
        EnterAsTab = old;
        return;
      }
      if (WantReturns) {
        // InsertText leaves the caret in place for exactly these two strings, and the lines below
        // step it to the start of the next row. The early return skips the selection update and
        // the base handler.
        InsertText(FLines->Count() == 0 ? CRLF + CRLF : CRLF);
        SetCarretRow(FCarretRow + 1);
        SetCarretCol(0);
        return;
      }
      break;
    // A page is one row less than the view, so a row of context remains: with 8 visible rows, row
    // 20 goes to 13.
    case VK_PRIOR: SetCarretRow(std::max(0, FCarretRow - v + 1)); break;
    case VK_NEXT: SetCarretRow(FCarretRow + v - 1); break;
    case VK_END:
      // Ctrl+End: the end of the text, after its last character.
      if (ctrl) SetCarretRow(std::max(0, int(FShowLines.size()) - 1));
      SetCarretCol(RowLength(FCarretRow));
      break;
    case VK_HOME:
      if (ctrl) SetCarretRow(0);
      SetCarretCol(0);
      break;
    // Left and Right are clamped to the row and do not cross into its neighbours.
    case VK_LEFT: SetCarretCol(FCarretCol - 1); break;
    case VK_RIGHT: SetCarretCol(FCarretCol + 1); break;
    case VK_UP: SetCarretRow(std::max(0, FCarretRow - 1)); break;
    case VK_DOWN: SetCarretRow(FCarretRow + 1); break;
    case VK_INSERT:
      if (ctrl && !alt) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      break;
    case VK_DELETE: DeleteSelOrChar(false); break;
    case 'A':
      if (ctrl && !alt && !FShowLines.isEmpty()) {
        SelectAll();
        return;
      }
      break;
    case 'C':
      if (ctrl && !alt) CopyToClipboard();
      break;
    case 'V':
      if (ctrl && !alt) PasteFromClipboard();
      break;
    case 'X':
      if (ctrl && !alt) CutToClipboard();
      break;
    default: break;
  }
  const int newOffset = CaretOffset();
  // With Shift the selection grows by the distance moved: from offset 4 to 6 gives length 2, then
  // back to 3 gives 2 - 3 = -1. Shift+Insert is a paste and so does not extend. A key that leaves
  // the offset unchanged, such as Shift itself, keeps the selection.
  if (newOffset != oldOffset) {
    if (shift && Key != VK_INSERT) SetSelLength(FSelLength + newOffset - oldOffset);
    else SetSelLength(0);
  }
  FCarretVisible = true;
  Invalidate();
  TCustomLigScrollBox::KeyDown(Key, Shift);
}

// ----------------------------------------------------------------- mouse

int TLigMemo::RowAtY(int Y) const {
  // With a spacing of 16, a bevel of 2 and row 3 on top, Y = 40 gives 38 / 16 = 2, so row 5. A
  // click below the text picks the last row.
  const int row = (Y - FBevelSize) / std::max(1, FLineSpacing) + FFirstVisible;
  return std::clamp(row, 0, std::max(0, int(FShowLines.size()) - 1));
}

int TLigMemo::ColAtX(int ARow, int X) {
  const QString row = FShowLines.value(ARow);
  Canvas().SetFont(Font());
  int prev = 0;
  for (int i = 1; i <= row.size(); ++i) {
    const int w = Canvas().TextWidth(row.left(i)) + FTextX;
    // The boundary is the middle of a character. For one reaching from 22 to 30 it is 26: with no
    // scrolling, X = 26 still falls before the character and X = 27 after it.
    if (X + PosHor() - 1 < w - (w - prev) / 2) return i - 1;
    prev = w;
  }
  return int(row.size());
}

void TLigMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseDown(Button, Shift, X, Y);
  const int x = X - CtLeft(), y = Y - CtTop();
  if (LastButton() >= 0 || ThumbDragged() || x >= WidthReal() || y >= HeightReal()) return;
  if (Button == mbRight) {
    const TPoint p = ClientToScreen(TPoint{X, Y});
    FPopup->Popup(p.X, p.Y);
    return;
  }
  if (Button != mbLeft || FShowLines.isEmpty()) return;
  const int row = RowAtY(y), col = ColAtX(row, x);
  // The caret is already there; during a drag this ends the moves that stay within one character
  // cell.
  if (row == FCarretRow && col == FCarretCol) return;
  const bool extend = FMouseDragging || Shift.Contains(ssShift);
  if (!extend) {
    FSelRow = row;
    FSelCol = col;
  }
  FCarretVisible = true;
  // The caret must be placed before the length is set, because SelectionLength and SetSelLength
  // both read its position.
  SetCarretRow(row);
  SetCarretCol(col);
  if (extend && !FEntering) {
    const bool dragging = FMouseDragging;
    FMouseDragging = true;  // the anchor stays
    SetSelLength(SelectionLength());
    FMouseDragging = dragging;
  } else {
    SetSelLength(0);
  }
}

void TLigMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomLigScrollBox::MouseMove(Shift, X, Y);
  if (!MouseBtnLeft() || ThumbDragged()) return;
  const bool old = FMouseDragging;
  // A drag is replayed as a press with this flag up, which makes MouseDown extend the selection
  // from the stored anchor.
  FMouseDragging = true;
  MouseDown(mbLeft, Shift, X, Y);
  FMouseDragging = old;
}

// ---------------------------------------------------------------- layout

void TLigMemo::Resize() {
  if (Creating() || FInResize) return;
  {
    const TFlagGuard inResize(FInResize);
    if (!Loading()) TLigControl::UpdateCtRect();
    // Without wrapping the widest line sets the horizontal range. Wrapped rows are already cut to
    // the width, so a range of 1 is enough.
    int widest = 0;
    if (!FWordWrap)
      for (int i = 0; i < FLines->Count(); ++i) widest = std::max(widest, GetTextWidth(Font(), FLines->Get(i)));
    const int rows = int(FShowLines.size());
    SetAll(FWordWrap ? 1 : widest + 2 * FBevelSize + 4, rows * FLineSpacing, CtWidth() - 2 * FBevelSize,
           std::max(1, rows));
    VerVisibleItems = (HeightReal() - 3) / std::max(1, FLineSpacing);
    FVisibleLines = (HeightReal() - 2 * FBevelSize - 2) / std::max(1, FLineSpacing);
    TCustomLigScrollBox::Resize();
  }
  // A new size may change the wrapping, so the rows are rebuilt, except when PrepareShowLines is
  // itself the caller.
  if (!FInPrepare) PrepareShowLines(0, 0);
}

void TLigMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (Creating()) {
    TCustomLigScrollBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // Both tests must be made before the base call changes the width and height. A content area that
  // touched the right edge is moved to touch it again: 200 wide in a control grown to 300 starts
  // at 100.
  const bool touchedRight = CtX() + CtWidth() >= Width();
  if (CtY() == 0 && CtHeight() >= Height()) FCtHeight = AHeight;
  TCustomLigScrollBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (CtY() + CtHeight() > Height()) FCtHeight = Height() - CtY();
  if (touchedRight) {
    FCtX = std::max(0, Width() - CtWidth());
    UpdateCtRect();
  }
}

void TLigMemo::UpdateCtRect() {
  TLigControl::UpdateCtRect();
  UpdateSliders();
  Invalidate();
}

void TLigMemo::FontChanged() {
  TCustomLigScrollBox::FontChanged();
  const int h = std::abs(Font().Height());
  // One and a quarter of the font height: 13 gives 13 + 3 = 16. Font heights can be negative,
  // hence the absolute value.
  SetLineSpacing(h + h / 4);
  PrepareShowLines(0, 0);
}

void TLigMemo::DoFirstPaint() {
  TCustomLigScrollBox::DoFirstPaint();
  Resize();
  const int h = std::abs(Font().Height());
  // Raises a spacing that is too tight for the font; a wider one is kept.
  if (FLineSpacing < h + h / 4) SetLineSpacing(h + h / 4);
}

// ------------------------------------------------------------- properties

void TLigMemo::SetLineSpacing(int AValue) {
  const int h = std::abs(Font().Height());
  const int most = int(std::nearbyint(h * 2.5));
  // At most two and a half font heights and at least 2. The lower limit is applied last and wins,
  // so a font height of 0 still gives 2.
  FLineSpacing = std::max(2, std::min(AValue, most));
  Invalidate();
}

void TLigMemo::SetMaxLength(int AValue) {
  FMaxLength = AValue;
  // Zero means no limit. Cutting the text goes through the list, so the rows are rebuilt by
  // LinesChanged.
  if (!Loading() && AValue > 0) {
    const QString t = FLines->Text();
    if (t.size() > AValue) FLines->SetText(t.left(AValue));
  }
}

void TLigMemo::SetFirstLetterBig(bool AValue) {
  FFirstLetterBig = AValue;
  if (AValue) SetText(FirstUpper(Text()));
}

void TLigMemo::SetWordWrap(bool AValue) {
  FWordWrap = AValue;
  PrepareShowLines(0, 0);
}

void TLigMemo::SetBevelKind(TLigBevelKind AValue) {
  FBevelKind = AValue;
  FBevelSize = AValue == bkNone ? 0 : 2;
  Invalidate();
}

void TLigMemo::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  Invalidate();
}

void TLigMemo::SetRequired(bool AValue) {
  if (FRequired == AValue) return;
  FRequired = AValue;
  Invalidate();
}

void TLigMemo::SetRequiredDrawing(bool AValue) {
  FRequiredDrawing = AValue;
  Invalidate();
}

void TLigMemo::SetRequiredColor(TColor AValue) {
  FRequiredColor = AValue;
  Invalidate();
}

// ----------------------------------------------------------------- focus

void TLigMemo::DoEnter() {
  TCustomLigScrollBox::DoEnter();
  // The timer exists while the memo has focus; DoExit frees it, and DoDestroy does so if the memo
  // goes while focused.
  if (!FBlinkTimer) {
    FBlinkTimer = Make<TTimer>(this);
    FBlinkTimer->SetInterval(550);
    FBlinkTimer->OnTimer = [this](TObject*) { BlinkCaret(); };
  }
  FBlinkTimer->SetEnabled(true);
}

void TLigMemo::DoExit() {
  FreeBlinkTimer();
  SetSelLength(0);
  TCustomLigScrollBox::DoExit();
}

// ------------------------------------------------------------- validation

bool TLigMemo::Validate() {
  // A hidden or disabled field passes, since the user could not correct it.
  if (!Visible() || !Enabled()) return true;
  // Text made of white space alone counts as empty.
  if (FRequired && Text().trimmed().isEmpty()) {
    MsgWarning(QString(MsgFieldEmpty).replace(QStringLiteral("%s"), FieldName));
    SetFocus();
    return false;
  }
  if (OnValidate) {
    bool correct = true;
    QString error;
    try {
      OnValidate(this, correct, error);
    } catch (...) {
      MsgError(QStringLiteral("Obsługa zdarzenia OnValidate dla komponentu <b>") + Name() +
               QStringLiteral("</b> spowodowała wyjątek!"));
      // A handler that throws is reported, but the field then counts as valid and does not hold
      // the user.
      return true;
    }
    if (!correct) {
      if (ValidationDefMsg) {
        if (!error.trimmed().isEmpty()) error = QStringLiteral("||") + error;
        QString text = MsgFieldInvalid;
        const qsizetype first = text.indexOf(QStringLiteral("%s"));
        text.replace(first, 2, FieldName);
        // The search resumes behind the inserted field name, so a "%s" within the name is not
        // taken for the second placeholder, which receives the text.
        const qsizetype second = text.indexOf(QStringLiteral("%s"), first + FieldName.size());
        if (second >= 0) text.replace(second, 2, Text().trimmed());
        MsgWarning(text + error);
      }
      SetFocus();
      return false;
    }
  }
  return true;
}

// -------------------------------------------------------------- painting

void TLigMemo::DoPaint() {
  TCustomLigScrollBox::DoPaint();
  if (Loading() || !FbCreated || IsFormCreating()) return;
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(GetScrollBoxColor(this, FBevelKind));
  // The height taken by the shown rows. DrawLines paints their background, so the fill covers just
  // the space below them: 3 rows of 16 leave it to start 48 below the bevel.
  const int h = std::min(int(FShowLines.size()) - FFirstVisible, VerVisibleItems) * FLineSpacing;
  if (h <= CtHeight() - FBevelSize) {
    const int right = VerSliderShown() ? CtRight() - 16 : CtRight() - FBevelSize + 1;
    const int bottom = HorSliderShown() ? CtBottom() - 16 : CtBottom() - FBevelSize + 1;
    c.FillRect(Rect(CtLeft() + FBevelSize, CtTop() + FBevelSize + std::max(0, h), right, bottom));
  }
  DrawLines();
  if (Focused() && FCarretVisible) DrawCaret(0x0000FF);
}

void TLigMemo::DrawCaret(TColor AColor) {
  DrawCaretBeam(Canvas(), CarretX(), CarretY(), AColor, GetLineHeight() - 2);
}

void TLigMemo::DrawLines() {
  TCanvas& c = Canvas();
  c.SetFont(Font());
  const TColor back = GetScrollBoxColor(this, FBevelKind);
  const int textX = CtLeft() + FBevelSize + FTextX - PosHor();
  // The selection ends in reading order, whichever of them the caret is; r1 = -1 means there is
  // none.
  int r1 = -1, r2 = -1, c1 = 0, c2 = 0;
  if (FSelLength != 0) {
    const bool caretFirst = FCarretRow < FSelRow || (FCarretRow == FSelRow && FCarretCol < FSelCol);
    r1 = caretFirst ? FCarretRow : FSelRow;
    r2 = caretFirst ? FSelRow : FCarretRow;
    c1 = caretFirst ? FCarretCol : FSelCol;
    c2 = caretFirst ? FSelCol : FCarretCol;
  }
  const TColor selBack = Focused() ? TColor(clHighlight) : TColor(clBtnShadow);
  // Runs one row past the count of full rows, so that a partly visible row is drawn as well; its
  // rectangle is cut at the bottom of the view.
  for (int i = FFirstVisible; i < FShowLines.size() && i <= FFirstVisible + FVisibleLines; ++i) {
    const int y = CtTop() + FBevelSize + (i - FFirstVisible) * FLineSpacing;
    TRect rr = Rect(CtLeft() + FBevelSize, y, CtLeft() + WidthReal(), std::min(y + FLineSpacing, CtTop() + HeightReal()));
    const QString& row = FShowLines[i];
    auto part = [&](int AFrom, int ATo, bool ASelected) {
      const int x = textX + (AFrom > 0 ? c.TextWidth(row.left(AFrom)) : 0);
      // A part that reaches the end of the row also fills the space up to the right edge. When a
      // selection ends exactly there within one row, the empty third part repaints that space in
      // the normal colour.
      const int xe = ATo >= row.size() ? rr.Right : textX + c.TextWidth(row.left(ATo));
      c.Brush().SetColor(ASelected ? selBack : back);
      c.Font().SetColor(ASelected ? TColor(clHighlightText) : Font().Color());
      TRect pr = rr;
      pr.Left = std::max(rr.Left, x);
      pr.Right = std::min(rr.Right, xe);
      if (pr.Right > pr.Left) c.TextRect(pr, x, y, row.mid(AFrom, std::max(0, ATo - AFrom)));
    };
    if (r1 < 0 || i < r1 || i > r2) part(0, int(row.size()), false);
    else if (i > r1 && i < r2) part(0, int(row.size()), true);
    else if (r1 == r2) {
      part(0, c1, false);
      part(c1, c2, true);
      part(c2, int(row.size()), false);
    } else if (i == r1) {
      part(0, c1, false);
      part(c1, int(row.size()), true);
    } else {
      part(0, c2, true);
      part(c2, int(row.size()), false);
    }
  }
  c.Font().SetColor(Font().Color());
}

void TLigMemo::DoAfterPaint() {
  if (Loading() || !FbCreated) return;
  TCanvas& c = Canvas();
  const TLigBevelKind kind = FBevelKind;
  // The modern bevel takes its edge colours from the background at two corners; the other kinds
  // use white.
  const TColor light = kind == bkModern ? GetBackgroundColorAt(this, CtLeft(), CtBottom()) : TColor(clWhite);
  const TColor dark = kind == bkModern ? GetBackgroundColorAt(this, CtRight(), CtTop()) : TColor(clWhite);
  if (kind != bkNone)
    DrawBevel(c, CtLeft(), CtTop(), CtRight(), CtBottom(), FRequiredColor, FRequired && FRequiredDrawing, light, dark,
              ColorEn(), Enabled(), kind);
  TCustomLigScrollBox::DoAfterPaint();
}
