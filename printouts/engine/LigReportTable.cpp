// Tables on the report canvas, laid out row by row in two passes: while a
// row is written nothing is drawn, its operations are recorded into the row
// script and its cells measured; when the row ends its frame is drawn and
// the recorded operations are replayed at their final places.

#include "printouts/engine/LigReport.h"

#include <algorithm>
#include <cmath>

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "printouts/engine/LigReportInternal.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ScriptExecute.h"
#include "printouts/engine/VariableCUBE.h"

using ligreport::ReadNumber;
using ligreport::RoundSat;

// FRowScript and the local script that FlushRow swaps it with both end through this deleter, so
// resetting either one frees its whole TScript.
void TScriptFree::operator()(TScript* AScript) const { delete AScript; }

namespace {

// A row's worth of instructions, and more, kept for the next rows.
constexpr size_t MostSpareInstructions = 256;

const QString ColumnOverflow =
    QStringLiteral("Przejście do kolumny w tabeli o numerze większym niż zadeklarowana ilość kolumn!.");

// The default comes back whenever ReadNumber fails, whatever it may have left in v, so callers
// never see a half-read value.
double NumberOr(const QString& AText, double ADefault) {
  double v = ADefault;
  return ReadNumber(AText, v) ? v : ADefault;
}

// Only a whole number counts: an empty text or "2.5" gives the default, so TableNextCol with an
// empty count moves one column.
int IntegerOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// The value of NAME in a list of NAME=VALUE texts, letter case ignored.
QString ParamValue(const QStringList& AParams, const char* AName) {
  // The first matching entry wins. A text without '=' or starting with it is passed over, and any
  // further '=' stays in the value.
  const QString name = QString::fromLatin1(AName);
  for (const QString& p : AParams) {
    const qsizetype eq = p.indexOf(u'=');
    if (eq > 0 && p.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return p.mid(eq + 1).trimmed();
  }
  return QString();
}

// FlushRow uses this to decide whether a row holds anything. A kind listed here does not keep a
// row alive by itself, so a kind that puts something on the page must not be added.
bool IsFormatKind(TInstructionKind AKind) {
  switch (AKind) {
    case cmdSetFontSize: case cmdSetFontName: case cmdSetFontColor: case cmdBoldOn: case cmdBoldOff:
    case cmdItalicOn: case cmdItalicOff: case cmdUnderlineOn: case cmdUnderlineOff: case cmdStrikeOutOn:
    case cmdStrikeOutOff: case cmdAlignment: case cmdLineSpacing:
      return true;
    default:
      return false;
  }
}

// An empty text passes. SetColWidths relies on that to fall back to standard widths without a
// warning, while the grid setters test for emptiness themselves.
bool OnlyChars(const QString& AText, QStringView AAllowed) {
  return std::all_of(AText.begin(), AText.end(), [&](QChar c) { return AAllowed.contains(c); });
}

}  // namespace

// The running script is the root when there is one. Otherwise a main script owned by the report is
// created once and reused, with its Aborting flag cleared on each request.
TMainScript& TLigReport::ScriptRoot() {
  if (Script) return *Script;
  if (!FOwnScript) FOwnScript.reset(new TMainScript);
  auto& own = static_cast<TMainScript&>(*FOwnScript);
  own.Report = this;
  own.Aborting = false;
  return own;
}

int TLigReport::LineWidthPixels(double AWidth) const { return RoundSat(AWidth * 3.125 * PrinterYDPI_ByDPI()); }

// This depends on iCellPadding, so it has to be asked again after the padding changes, as
// HandleNewTableTag does once it has added the border.
int TLigReport::MinCellHeight() const { return MM_ToPixelsH(0.5) + 2 * iCellPadding; }

// Sets the canvas font and the report's own copies of its name, size, colour and styles together.
// Were only one side restored, later style changes would start from a font that is not the one in
// use.
void TLigReport::RestoreTextFont(const TTextFont& AFont) {
  ApplyTextFont(AFont);
  PCanvas().Font().SetStyle(AFont.Style);
  PCanvas().Font().SetColor(AFont.Color);
  sFontName = AFont.Name;
  iFontSize = AFont.Size;
  FontColor = AFont.Color;
  bBold = AFont.Style & fsBold;
  bItalic = AFont.Style & fsItalic;
  bUnderline = AFont.Style & fsUnderline;
  bStrikeout = AFont.Style & fsStrikeOut;
}

// Recording has a cursor of its own, so measuring a row does not disturb the drawing position.
// Callers that want the drawing cursor must leave tmToMemory first, as FlushRow does.
void TLigReport::SetActivePos(int X, int Y) {
  (FTableMode == tmToMemory ? fCursorX_mem : fCursorX) = X;
  (FTableMode == tmToMemory ? fCursorY_mem : fCursorY) = Y;
}

// ------------------------------------------------------------- recording

bool TLigReport::RecordInstruction(int AKind, const QStringList& AParams) {
  // During the replay the mode is tmFromMemory, so the same methods run again without recording
  // themselves a second time.
  if (FTableMode != tmToMemory || !FRowScript) return false;
  const auto kind = TInstructionKind(AKind);
  const bool frame = kind == cmdTableStart || kind == cmdTableEnd || kind == cmdTableTitleRowStart ||
                     kind == cmdTableTitleRowEnd;
  // The row end stays out of the row script because FlushRow is itself the row end; replaying it
  // there would flush again. The instructions come from the spares that FlushRow hands back.
  if (!frame && kind != cmdTableNextRow)
    FRowScript->CreateAndStore(kind, AParams, &FRowScript->MainScript->SpareInstructions)->bUserFreed = true;
  // While the title row is being defined its instructions go into both scripts: the row script
  // draws it now, the title script repeats it on later pages. In trmDrawing nothing is added, so a
  // repeat does not lengthen the title script.
  if (!frame && TitleRowMode == trmOn && FTitleScript) FTitleScript->CreateAndStore(kind, AParams)->bUserFreed = true;
  return true;
}

// Works out how many lines the text will take in the current column and grows the cell by that
// many. It draws nothing; the height it leads to decides page breaks and the row frame.
void TLigReport::MeasureCellText(const QString& AText, TWriteOptions AOptions) {
  QString text = AText;
  text.replace(QStringLiteral("{@}"), QStringLiteral("\n"));
  text.remove(u'\r');
  const int col = std::clamp(iCol, 0, MaxColumns - 1);
  // Padding is taken off both sides, and at least one pixel is kept so that a column narrowed to 0
  // by a span still gives a usable width.
  const int width = std::max(1, iColWidths[col] - 2 * iCellPadding);
  int lines = 0;
  auto count = [&](const QString& APart) {
    // Format tags take no room on paper, so they are stripped before the width is measured.
    QString rest = HasFormatTags(APart) ? SplitFormattedText(APart).join(QString()) : APart;
    if (!WordWrap || (AOptions & woIgnoreWidth) || TextWidth(rest) <= width) {
      ++lines;
      return;
    }
    for (int guard = 0; !rest.isEmpty() && guard < 10000; ++guard) {
      const qsizetype before = rest.size();
      SplitLine(rest, width);
      // SplitLine may take nothing off when even one character is wider than the cell. Dropping a
      // character then guarantees progress, and the guard bounds the loop in any case.
      if (rest.size() == before) rest.remove(0, 1);
      rest = TrimLeft(rest);
      ++lines;
    }
  };
  // Most cells hold one line: no list of parts for them.
  if (text.contains(u'\n'))
    for (const QString& part : text.split(u'\n')) count(part);
  else
    count(text);
  lines = std::max(lines, 1);
  // The last write ended without a line break, so this text continues a line already counted.
  // Writing "A" without a break and then "B" with one counts 1 and then 0 lines, which leaves the
  // cell one line high.
  if (FCellLineCounted) --lines;
  // Lines are added one at a time so that the page limit is checked after each of them.
  for (int i = 0; i < lines; ++i) IncreaseCellHeight(fLineSpace);
  FCellLineCounted = !(AOptions & woBreakLine);
  fCursorX_mem = (AOptions & woBreakLine) ? iColLeftX : fCursorX_mem + TextWidth(text);
}

// ---------------------------------------------------------------- opening

void TLigReport::HandleNewTableTag(const QStringList& ATagParams, const QString& ABorder, const QString& AColumns,
                                   const QString& ACellPad, const QString& AOffsetX, const QString& AWidths) {
  // An explicit argument wins over the NAME=VALUE list, which lets the tag form and BeginTable
  // share this method.
  const auto value = [&](const QString& AExplicit, const char* AName) {
    return AExplicit.isEmpty() ? ParamValue(ATagParams, AName) : AExplicit;
  };
  fEmptyPage = false;
  bDrawColGrid = true;
  TitleRowMode = trmOff;
  TitleRowDefined = false;
  FTitleRowHeight = 0;
  FTitleBitmaps.clear();
  rTabBorder = float(NumberOr(value(ABorder, "BORDER"), 0));
  iColumns = IntegerOr(value(AColumns, "COLUMNS"), -1);
  // A missing or unreadable count arrives as -1, is reported and becomes 1. The clamp also keeps
  // later indexing by iColumns inside the column arrays.
  if (iColumns < 1 || iColumns > MaxColumns) {
    MsgWarning(QStringLiteral("<b>UWAGA: </b>Zła ilość kolumn w tabeli."));
    iColumns = std::clamp(iColumns, 1, MaxColumns);
  }
  FTableOpen = true;
  // The column count must be settled before this call, since SetColWidths fills the columns that
  // have no width given up to iColumns.
  SetColWidths(value(AWidths, "WIDTHS"));
  const double pad = NumberOr(value(ACellPad, "CELL_PADDING"), 0);
  iCellPadding = MM_ToPixelsH(pad);
  iCellPaddingHTML = RoundSat(pad * 10);
  iTableOffsetX = MM_ToPixelsH(NumberOr(value(AOffsetX, "OFFSET_X"), 0));
  if (!RepeatTitleRow) RepeatTitleRow = [this] { RepeatTableTitleRow(); };
  StartTableLayout();
  SetTableMode(tmToMemory);
  // From here on the padding includes the border line, so cell text keeps clear of the frame. The
  // HTML padding was taken before this and leaves the border out. The minimum height has to follow
  // the new padding.
  iCellPadding += LineWidthPixels(rTabBorder);
  iCellHeight = MinCellHeight();
  for (int i = 0; i < MaxColumns; ++i) {
    ColsAlignment[i] = taLeftJustify;
    ColsBGColor[i] = TColor(-1);
    rRowGrid[i] = rTabBorder;
    FPrevCurrentColumnWidths[i] = iColWidths[i];
  }
  std::fill(std::begin(rColsGrid), std::end(rColsGrid), rTabBorder);
  TMainScript& root = ScriptRoot();
  FRowScript.reset(new TScript(&root, &root, 1));
  FTitleScript.reset(new TScript(&root, &root, 1));
  // The replay of the first row has to start from the font in force before anything was recorded,
  // so it is noted here.
  FRowStartFont = CurrentTextFont();
  FCellLineCounted = false;
  UpdateRemainWidth();
  if (HTMLWritable()) {
    AddHTML(QStringLiteral("<TABLE cellpadding=%1 cellspacing=0  border=%2>\r\n")
                .arg(iCellPaddingHTML)
                .arg(RoundSat(rTabBorder)));
    // These flags mean that no <TR> and no <TD> is open; the first cell written or left opens
    // them.
    HTML_NoRow = HTML_NoCol = true;
  }
}

// Blanks inside a parameter are removed so that the split at blanks yields whole NAME=VALUE items:
// "BORDER = 1  WIDTHS=20, 30" becomes "BORDER=1" and "WIDTHS=20,30".
void TLigReport::HandleNewTableTag_STR(const QString& AText) {
  QString s = AText;
  while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
  s.replace(QStringLiteral(" ="), QStringLiteral("="));
  s.replace(QStringLiteral("= "), QStringLiteral("="));
  s.replace(QStringLiteral(", "), QStringLiteral(","));
  HandleNewTableTag(s.split(u' ', Qt::SkipEmptyParts));
}

void TLigReport::BeginTable(const QString& AColumns, const QString& ABorder, const QString& ACellPad,
                            const QString& AOffsetX, const QString& AWidths) {
  // Zero or less means no forced row height; a value left from an earlier table would fix the
  // height of this one's rows too.
  fForcedLineSpace = -1;
  // The single blank passed for missing widths is stripped by SetColWidths, which leaves an empty
  // list and so 20 mm for each column.
  HandleNewTableTag({}, ABorder.isEmpty() ? QStringLiteral("0") : ABorder, AColumns,
                    ACellPad.isEmpty() ? QStringLiteral("0") : ACellPad, AOffsetX.isEmpty() ? QStringLiteral("0") : AOffsetX,
                    AWidths.isEmpty() ? QStringLiteral(" ") : AWidths);
}

void TLigReport::SetColWidths(const QString& AText) {
  RecordInstruction(cmdTableColWidths, {AText});
  iTableWidth = 0;
  QString s = AText;
  s.remove(u' ');
  s.remove(u'"');
  const int columns = std::clamp(iColumns, 1, MaxColumns);
  int next = 0;
  // One foreign character rejects the whole list, and every column then gets the standard width.
  if (OnlyChars(s, u"0123456789.,%")) {
    const QStringList items = s.isEmpty() ? QStringList() : s.split(u',');
    for (const QString& raw : items) {
      if (next >= MaxColumns) break;
      QString item = raw;
      double mm = 20;
      // A percentage is taken of the printable width and turned into millimetres first. With 190
      // mm printable, "50%,30" gives 95 mm and 30 mm, and a third declared column gets 20 mm.
      if (item.contains(u'%')) {
        item.remove(u'%');
        // Halves go to the even neighbour, as the system's rounding does.
        mm = double(RoundSat(NumberOr(item, 100) * PrintableWidth() / 100.0));
      } else {
        mm = NumberOr(item, 20);
      }
      iColWidths[next] = MM_ToPixelsH(mm);
      iTableWidth += iColWidths[next];
      ++next;
    }
  } else {
    MsgWarning(QStringLiteral("Definicja szerokości kolumn w tabeli zawiera nieprawidłowe znaki - przyjęto "
                              "szerokości standardowe."));
  }
  // Declared columns without a width of their own count towards the table width; the unused ones
  // filled in by the next loop do not.
  for (int i = next; i < columns; ++i) {
    iColWidths[i] = MM_ToPixelsH(20);
    iTableWidth += iColWidths[i];
  }
  for (int i = std::max(next, columns); i < MaxColumns; ++i) iColWidths[i] = MM_ToPixelsH(20);
  // This copy is what TableNextRow goes back to, so a width set here lasts for the table while the
  // changes of a span or a cell width last for one row.
  for (int i = 0; i < MaxColumns; ++i) FPrevCurrentColumnWidths[i] = iColWidths[i];
  UpdateRemainWidth();
}

void TLigReport::StartTableLayout() {
  const TTableMode mode = FTableMode;
  FTableMode = tmOff;
  // The row top is taken before the cursor moves down to the text, since frames and later cells
  // are placed from it.
  iRowTopY = fCursorY;
  fCursorX = iTableOffsetX + iCellPadding;
  iTableY = fCursorY;
  const int lineHeight = std::abs(PCanvas().Font().Height());
  // The text is centred in its line: with a line space of 50 and a font height of 40 it starts 5
  // pixels below the padding. Font heights can be negative, hence the abs.
  fCursorY += iCellPadding + RoundSat((fLineSpace - lineHeight) / 2.0);
  iColLeftX = fCursorX;
  iCellHeight = MinCellHeight();
  FiRowMaxHeight = 0;
  iCol = 0;
  iRow = 0;
  FTableMode = mode;
  fCursorX_mem = fCursorX;
  fCursorY_mem = fCursorY;
  UpdateRemainWidth();
}

// Returns the cursor of the current mode to the text start of the first column. A line space of 60
// and a font height of 40 put it (66 - 40) / 2 = 13 pixels below the padding.
void TLigReport::MoveToRowTextOrigin() {
  const int lineHeight = std::abs(PCanvas().Font().Height());
  SetActivePos(iTableOffsetX + iCellPadding,
               RoundSat((fLineSpace * 1.1 - lineHeight) / 2.0) + iRowTopY + iCellPadding);
}

// ------------------------------------------------------------------ cells

bool TLigReport::TableNextCol(const QString& ACount, bool AShowError) {
  if (FTableMode == tmOff) return false;
  const int n = IntegerOr(ACount, 1);
  const bool recording = FTableMode == tmToMemory;
  if (recording) {
    RecordInstruction(cmdTableNextCol, {ACount});
    // The cell being left may be the tallest so far; its height must be kept before the loop
    // resets iCellHeight for the next cell.
    FiRowMaxHeight = std::max(FiRowMaxHeight, iCellHeight);
  }
  bool result = true;
  const int firstCol = iCol;
  int steps = 0;
  for (int k = 0; k < n; ++k) {
    ++steps;
    MoveToRowTextOrigin();
    int x = recording ? fCursorX_mem : fCursorX;
    // The cursor was just put back to the first column, so the widths up to and including the
    // current one lead to the next cell. With widths 100 and 200 and iCol at 1, x ends 300 pixels
    // from the row's start.
    for (int i = 0; i <= std::min(iCol, MaxColumns - 1); ++i) x += iColWidths[i];
    (recording ? fCursorX_mem : fCursorX) = x;
    iColLeftX = x;
    if (recording) {
      iCellHeight = MinCellHeight();
      FCellLineCounted = false;
    }
    // In the last column iCol stays where it is and the result is false. Only recording raises the
    // error; a replay just stops moving.
    if (iCol >= iColumns - 1) {
      result = false;
      if (recording && AShowError) throw EInstructionFailed(ColumnOverflow);
      break;
    }
    ++iCol;
  }
  // Outside recording the memory cursor is kept equal to the drawing cursor, so both agree when
  // the mode changes.
  if (!recording) {
    fCursorX_mem = fCursorX;
    fCursorY_mem = fCursorY;
  }
  UpdateRemainWidth();
  if (HTMLWritable()) {
    if (HTML_NoRow) {
      AddHTML(QStringLiteral("  <TR>\r\n"));
      HTML_NoRow = false;
    }
    // Each step closes the cell it leaves, empty when nothing was written.
    for (int k = 0; k < steps; ++k) {
      if (HTML_NoCol) AddHTML(HTMLCellOpening(firstCol + k, 0) + QStringLiteral(" &nbsp; "));
      AddHTML(QStringLiteral(" </TD>\r\n"));
      HTML_NoCol = true;
    }
  }
  return result;
}

void TLigReport::IncreaseCellHeight(int AHeight) {
  if (FTableMode != tmToMemory) return;
  try {
    // Each line costs one pixel more than its height.
    iCellHeight += AHeight + 1;
    // A cell as tall as the page would not fit on the next one either, so what has been recorded
    // of the row is flushed here instead of being moved.
    if (iCellHeight >= FPrintHeight) {
      FlushRow();
      return;
    }
    // The row goes whole to the next page; the title row drawn there may
    // not break the page again.
    if (iRowTopY + iCellHeight >= FPrintHeight && TitleRowMode != trmDrawing) {
      // The top of the row about to move is the bottom edge of the table on this page. It gets a
      // border line unless the previous row's own lines already look like the border.
      if (!RowLinesAreBorder()) DrawRowTopLine(rTabBorder);
      const int size = iFontSize;
      NewPage();
      if (size > 0) SetFontSize(size);
      // The row top is read again from the cursor after the page change, so that the pending row
      // is placed on the new page, below a title row repeated there.
      iRowTopY = fCursorY;
    }
  } catch (const EInstructionFailed&) {
    // A failed instruction must reach the running script, so it passes through; other exceptions
    // are reported and end here.
    throw;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.IncreaseCellHeight) Błąd: ") + QString::fromUtf8(E.what()));
  }
}

void TLigReport::TableNextRow() {
  if (FTableMode == tmOff) return;
  // The HTML row is closed first because it fills up the cells from iCol onwards, and FlushRow
  // sets iCol back to 0.
  HTMLRowEnd();
  if (FTableMode == tmToMemory && TitleRowMode == trmOn && FTitleScript)
    FTitleScript->CreateAndStore(cmdTableNextRow, {})->bUserFreed = true;
  FlushRow();
  // Widths changed by WriteCellSpan or HandleTableCellWidth hold for one row. They are undone only
  // after the flush, which still needs them for the frame and the replay.
  std::copy(std::begin(FPrevCurrentColumnWidths), std::end(FPrevCurrentColumnWidths), std::begin(iColWidths));
  UpdateRemainWidth();
}

// Ends the measured row: settles its height, draws the frame, replays the instructions over it and
// moves both cursors to the top of the next row.
void TLigReport::FlushRow() {
  if (fForcedLineSpace > 0) FiRowMaxHeight = MM_ToPixelsV(fForcedLineSpace);
  const bool recording = FTableMode == tmToMemory;
  // A row with nothing written (at most font changes) is skipped whole.
  const bool empty = !FRowScript || std::none_of(FRowScript->Items.begin(), FRowScript->Items.end(),
                                                 [](const auto& I) { return I && !IsFormatKind(I->Kind); });
  if (recording && iCol == 0 && empty) return;
  // The last cell was not left through TableNextCol, so its height has not been compared yet.
  FiRowMaxHeight = std::max(FiRowMaxHeight, iCellHeight);
  // The frame comes before the contents because its background fill would otherwise cover them.
  if (recording) DrawRowFrame();
  // With the mode off, MoveToRowTextOrigin moves the drawing cursor rather than the recording one;
  // the replay starts from there.
  FTableMode = tmOff;
  MoveToRowTextOrigin();
  FTableMode = recording ? tmToMemory : FTableMode;
  iColLeftX = fCursorX;
  iCol = 0;
  ++iRow;
  if (recording && FRowScript) {
    // Recording has already run through the row's font changes. The replay goes through them
    // again, so it needs the font the row began with, and the font the row ended with is put back
    // afterwards.
    const TTextFont end = CurrentTextFont();
    RestoreTextFont(FRowStartFont);
    FTableMode = tmFromMemory;
    UpdateRemainWidth();
    // The replayed instructions are the recorded ones: the script is moved
    // aside so that nothing records into it while it runs.
    std::unique_ptr<TScript, TScriptFree> row(new TScript(FRowScript->MainScript, FRowScript->MainScript, 1));
    row.swap(FRowScript);
    try {
      row->Execute(true);
    } catch (...) {
      // The mode returns to recording even when an instruction fails; left in tmFromMemory, later
      // writes would no longer be recorded.
      FTableMode = tmToMemory;
      throw;
    }
    // The next rows record into this row's instructions.
    row->GiveSpares(row->MainScript->SpareInstructions, MostSpareInstructions);
    FTableMode = tmToMemory;
    RestoreTextFont(end);
    // The height is known only now; RepeatTableTitleRow uses it to tell whether the title row fits
    // on a page.
    if (TitleRowMode == trmOn || TitleRowMode == trmDrawing) FTitleRowHeight = FiRowMaxHeight;
  }
  iCol = 0;
  const int x = iTableOffsetX + iCellPadding;
  // A forced height sets the distance to the next row exactly, even when the cells measured more.
  const int y = iRowTopY + (fForcedLineSpace > 0 ? MM_ToPixelsV(fForcedLineSpace) : FiRowMaxHeight);
  fCursorX = fCursorX_mem = x;
  fCursorY = fCursorY_mem = y;
  VariableCUBE().AddVariableString(QStringLiteral("CursorX"), QString::number(RoundSat(PixelsToMM_H(x))));
  VariableCUBE().AddVariableString(QStringLiteral("CursorY"), QString::number(RoundSat(PixelsToMM_V(y))));
  iColLeftX = x;
  iRowTopY = y;
  iCellHeight = MinCellHeight();
  FiRowMaxHeight = 0;
  FCellLineCounted = false;
  FRowStartFont = CurrentTextFont();
  lMemBitmap.clear();
  iBitmapCount = 0;
  UpdateRemainWidth();
}

void TLigReport::TableEnd() {
  // A row left open is closed, so that the copy stays well formed.
  if (FTableMode != tmOff && !HTML_NoRow) HTMLRowEnd();
  if (HTMLWritable()) {
    AddHTML(QStringLiteral("</TABLE>\r\n"));
    HTML_NoRow = HTML_NoCol = true;
  }
  if (FTableMode != tmOff) {
    // A last row without an explicit row end is still pending in the row script and would be lost
    // without this flush.
    if (FTableMode == tmToMemory) FlushRow();
    // The flush has moved iRowTopY to the bottom of the last row, so this top line closes the
    // table there.
    if (!RowLinesAreBorder()) DrawRowTopLine(rTabBorder);
    iRow = 0;
    FTableMode = tmOff;
    fCursorX = iTableOffsetX;
    FTableOpen = false;
    UpdateRemainWidth();
  }
}

// ------------------------------------------------------------- HTML copy

QString TLigReport::HTMLCellOpening(int ACol, int ASpan) const {
  QString align = QStringLiteral("left");
  int width = 70;
  QString background;
  if (ACol >= 0 && ACol < MaxColumns && FPrintWidth > 0) {
    align = ColsAlignment[ACol] == taRightJustify ? QStringLiteral("right")
            : ColsAlignment[ACol] == taCenter     ? QStringLiteral("center")
                                                  : QStringLiteral("left");
    // Columns are scaled so that the full print width comes to 950: a column of 300 pixels on a
    // print width of 1900 gets 150.
    width = RoundSat(iColWidths[ACol] * 950.0 / FPrintWidth);
    const TColor c = ColsBGColor[ACol];
    // -1 stands for no background. TColor keeps red in its lowest byte, so the bytes are written
    // lowest first: 0x0000FF comes out as FF0000.
    if (c != TColor(-1) && c >= 0)
      background = QStringLiteral(" bgcolor=\"#") +
                   QStringLiteral("%1%2%3")
                       .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                       .toUpper() +
                   QLatin1Char('"');
  }
  QString span;
  if (ASpan > 0) span = QStringLiteral(" colspan=%1").arg(ASpan);
  return QStringLiteral("  <TD ") + span + QStringLiteral(" align=") + align + QStringLiteral(" width=") +
         QString::number(width) + background + QStringLiteral("> ");
}

// The copy is written, and its row and cell state follows, only outside the
// counting pass, the replay of a recorded row and the repeated title row.
bool TLigReport::HTMLWritable() const {
  return GenerateHTML && !CountingPages && FTableMode != tmFromMemory && !FHTMLSuspended;
}

// Several writes into one cell can call this: only the first opens the tags, as the flags stay
// false until the cell or the row is closed.
void TLigReport::HTMLOpenCell() {
  if (!HTMLWritable() || FTableMode == tmOff) return;
  if (HTML_NoRow) {
    AddHTML(QStringLiteral("  <TR>\r\n"));
    HTML_NoRow = false;
  }
  if (HTML_NoCol) {
    AddHTML(HTMLCellOpening(iCol, 0));
    HTML_NoCol = false;
  }
}

void TLigReport::HTMLRowEnd() {
  if (!HTMLWritable()) return;
  // The columns not reached get empty cells; so does the current one when
  // nothing was written into it.
  const int first = HTML_NoCol ? iCol : iCol + 1;
  if (!HTML_NoCol) AddHTML(QStringLiteral(" </TD> "));
  if (!HTML_NoRow) {
    for (int i = first; i < std::clamp(iColumns, 1, MaxColumns); ++i)
      AddHTML(HTMLCellOpening(i, 0) + QStringLiteral(" &nbsp; </TD> \r\n"));
    AddHTML(QStringLiteral(" </TR> "));
  }
  HTML_NoRow = HTML_NoCol = true;
}

// ------------------------------------------------------------ row frames

bool TLigReport::RowLinesAreBorder() const {
  // A column's line counts as border when it differs by at most a tenth of the border width: for a
  // border of 1, 1.05 passes and 1.2 does not. With a border of 0 only 0 passes.
  const int columns = std::clamp(iColumns, 1, MaxColumns);
  for (int i = 0; i < columns; ++i)
    if (std::abs(rRowGrid[i] - rTabBorder) > std::abs(rTabBorder) * 0.1f) return false;
  return true;
}

void TLigReport::DrawRowFrame() {
  if (CountingPages) return;
  try {
    TCanvas& c = PCanvas();
    const int keep = c.Pen().Width();
    c.Pen().SetColor(clBlack);
    const int x0 = FStartLeft + iTableOffsetX;
    const int top = FStartTop + iRowTopY;
    const int bottom = top + FiRowMaxHeight;
    const int d = LineWidthPixels(rTabBorder);
    // The background is shifted down by about half the border line so that it starts under the top
    // line. At a ratio of 1 with a 4 pixel line, the shift is 3.
    const int s = RoundSat(PrinterYDPI_ByDPI() + d / 2.0);
    // The right limit leaves half a percent of play over the summed widths: a table of 2000 pixels
    // may reach 2010 before its fills and lines are cut.
    const int xe = x0 + RoundSat(iTableWidth * 1.005);
    const int columns = std::clamp(iColumns, 1, MaxColumns);
    int x = x0;
    // The loop runs one step past the last column to draw the right edge, so rColsGrid needs one
    // entry more than there are columns.
    for (int i = 0; i <= columns; ++i) {
      const int w = i < columns ? iColWidths[i] : 0;
      if (i < columns && ColsBGColor[i] != TColor(-1)) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(ColsBGColor[i]);
        c.FillRect(TRect{x, top + s, std::min(x + w, xe), bottom + s});
      }
      // With the column grid off, only the two outer edges are drawn.
      if (rColsGrid[i] != 0 && (bDrawColGrid || i == 0 || i == columns)) {
        c.Pen().SetWidth(LineWidthPixels(rColsGrid[i]));
        c.MoveTo(x, top);
        c.LineTo(x, fForcedLineSpace > 0 ? top + MM_ToPixelsV(fForcedLineSpace) : bottom);
      }
      x += w;
      if (x > xe) break;
    }
    c.Brush().SetStyle(bsClear);
    // Later rows need no top line because the bottom line of the row above serves. The forcing
    // flag is cleared as it is used.
    if ((iRow == 0 || bForceUpperRowLine) && rTabBorder > 0) {
      bForceUpperRowLine = false;
      DrawRowTopLine(rTabBorder);
    }
    x = x0;
    // Bottom lines are drawn in a second pass, after all the backgrounds, which reach slightly
    // below the row and would cover them.
    for (int i = 0; i < columns; ++i) {
      const int lw = LineWidthPixels(rRowGrid[i]);
      if (lw > 0) {
        c.Pen().SetWidth(lw);
        c.MoveTo(x, bottom);
        c.LineTo(std::min(x + iColWidths[i], xe), bottom);
      }
      x += iColWidths[i];
      if (x > xe) break;
    }
    c.Pen().SetWidth(keep);
  } catch (const std::exception&) {
    // A frame that cannot be drawn is left out; the contents still are.
  }
}

// Draws along iRowTopY, so it also closes the row above. A negative width takes each column's own
// line width from rRowGrid instead.
void TLigReport::DrawRowTopLine(double AWidth) {
  if (CountingPages) return;
  TCanvas& c = PCanvas();
  const int keep = c.Pen().Width();
  c.Pen().SetColor(clBlack);
  const int y = FStartTop + iRowTopY;
  const int x0 = FStartLeft + iTableOffsetX;
  const int columns = std::clamp(iColumns, 1, MaxColumns);
  int x = x0;
  for (int i = 0; i < columns && x <= x0 + iTableWidth; ++i) {
    const int w = LineWidthPixels(AWidth >= 0 ? AWidth : rRowGrid[i]);
    if (w > 0) {
      c.Pen().SetWidth(w);
      c.MoveTo(x, y);
      c.LineTo(x + iColWidths[i], y);
    }
    x += iColWidths[i];
  }
  c.Pen().SetWidth(keep);
}

// ------------------------------------------------------------- title row

void TLigReport::HandleTitleRowTag() {
  if (FTableMode == tmOff) {
    MsgWarning(QStringLiteral("Znacznik <TITLE_ROW> musi występować w tabeli!"));
    return;
  }
  TitleRowMode = trmOn;
  // A second title row in the same table replaces the first rather than adding to it.
  if (FTitleScript) FTitleScript->FreeAndClear();
  FTitleBitmaps.clear();
}

void TLigReport::HandleTitleRowEndTag() {
  if (FTableMode == tmOff) {
    MsgWarning(QStringLiteral("Znacznik </TITLE_ROW> musi występować w tabeli !"));
    return;
  }
  if (TitleRowMode == trmOff) {
    MsgWarning(QStringLiteral("Nie znaleziono znacznika otwierającego dla </TITLE_ROW> !"));
    return;
  }
  TitleRowMode = trmOff;
  TitleRowDefined = true;
  // The title row keeps the widths it was defined with, since later rows may set others before it
  // is repeated.
  std::copy(std::begin(iColWidths), std::end(iColWidths), std::begin(iColWidthsTitle));
}

// Holds the half-measured row while the title row is drawn on a new page, including the table look
// that the title script's own instructions may change. There is a single slot, so saves must not
// nest.
void TLigReport::SaveRowState() {
  FSavedRow.Col = iCol;
  FSavedRow.RowHeight = FiRowMaxHeight;
  FSavedRow.CellHeight = iCellHeight;
  FSavedRow.ColLeftX = iColLeftX;
  std::copy(std::begin(iColWidths), std::end(iColWidths), std::begin(FSavedRow.Widths));
  std::copy(std::begin(ColsAlignment), std::end(ColsAlignment), std::begin(FSavedRow.Align));
  std::copy(std::begin(ColsBGColor), std::end(ColsBGColor), std::begin(FSavedRow.BG));
  std::copy(std::begin(rRowGrid), std::end(rRowGrid), std::begin(FSavedRow.RowGrid));
  std::copy(std::begin(rColsGrid), std::end(rColsGrid), std::begin(FSavedRow.ColsGrid));
  FSavedRow.Font = FRowStartFont;
}

void TLigReport::RestoreRowState() {
  iCol = FSavedRow.Col;
  FiRowMaxHeight = FSavedRow.RowHeight;
  iCellHeight = FSavedRow.CellHeight;
  iColLeftX = FSavedRow.ColLeftX;
  std::copy(std::begin(FSavedRow.Widths), std::end(FSavedRow.Widths), std::begin(iColWidths));
  std::copy(std::begin(FSavedRow.Align), std::end(FSavedRow.Align), std::begin(ColsAlignment));
  std::copy(std::begin(FSavedRow.BG), std::end(FSavedRow.BG), std::begin(ColsBGColor));
  std::copy(std::begin(FSavedRow.RowGrid), std::end(FSavedRow.RowGrid), std::begin(rRowGrid));
  std::copy(std::begin(FSavedRow.ColsGrid), std::end(FSavedRow.ColsGrid), std::begin(rColsGrid));
  FRowStartFont = FSavedRow.Font;
  UpdateRemainWidth();
}

void TLigReport::RepeatTableTitleRow() {
  // Not while the title row itself is drawn, and not when it would not fit
  // an empty page: the page break must not come back here.
  if (FTableMode != tmToMemory || !TitleRowDefined || TitleRowMode != trmOff) return;
  // With the cursor at 100, a title height of 150 and a page height of 240, the sum of 250 passes
  // the limit and the title is left out.
  if (fCursorY + FTitleRowHeight >= FPrintHeight) return;
  SaveRowState();
  FiRowMaxHeight = 0;
  iCellHeight = MinCellHeight();
  iCol = 0;
  std::copy(std::begin(iColWidthsTitle), std::end(iColWidthsTitle), std::begin(iColWidths));
  iRowTopY = fCursorY;
  DrawTitleRow();
  // The pending row goes on below the title row. RestoreRowState leaves iRowTopY alone, so this
  // position survives it.
  iRowTopY = fCursorY;
  RestoreRowState();
}

void TLigReport::DrawTitleRow() {
  if (!TitleRowDefined || TitleRowMode != trmOff || !FTitleScript || !FRowScript) return;
  fCursorX = iTableOffsetX + iCellPadding;
  VariableCUBE().AddVariableString(QStringLiteral("CursorX"), QString::number(RoundSat(PixelsToMM_H(fCursorX))));
  VariableCUBE().AddVariableString(QStringLiteral("CursorY"), QString::number(RoundSat(PixelsToMM_V(fCursorY))));
  std::vector<std::unique_ptr<TInstruction>> aside;
  // The interrupted row's instructions are set aside so that the title row's flush does not draw
  // them; they go back once the title is done.
  aside.swap(FRowScript->Items);
  const TTextFont font = CurrentTextFont();
  FRowStartFont = font;
  FCellLineCounted = false;
  FTableMode = tmToMemory;
  // This state keeps IncreaseCellHeight from breaking the page, keeps RecordInstruction from
  // adding to the title script, and makes RepeatTableTitleRow return at once.
  TitleRowMode = trmDrawing;
  FTitleBitmapIndex = 0;
  // Its writes record into the emptied row script; its recorded row end
  // flushes them as one row.
  FTitleScript->Execute(true);
  FTableMode = tmToMemory;
  TitleRowMode = trmOff;
  FRowScript->FreeAndClear();
  FRowScript->Items.swap(aside);
  RestoreTextFont(font);
  FCellLineCounted = false;
}

// ------------------------------------------------------------ cell writes

bool TLigReport::WriteNextCol(const QString& AText, bool AShowError) {
  // False comes back when the text went into the last column and there was no further one to move
  // to.
  WriteLine(AText, woBreakLine);
  return TableNextCol(QStringLiteral("1"), AShowError);
}

void TLigReport::WriteNextRow(const QString& AText) {
  WriteLine(AText, woBreakLine);
  TableNextRow();
}

void TLigReport::WriteCellSpan(const QString& ACells, const QString& ATxt) {
  const int n = IntegerOr(ACells, 1);
  if (n <= 1 || FTableMode == tmOff) {
    WriteLine(ATxt, 0);
    return;
  }
  // The cell is opened here with its colspan before the text is written; HTMLOpenCell then finds
  // it open and adds no second one.
  if (HTMLWritable() && HTML_NoCol) {
    if (HTML_NoRow || iCol == 0) {
      if (HTML_NoRow) AddHTML(QStringLiteral("  <TR>\r\n"));
      HTML_NoRow = false;
    }
    AddHTML(HTMLCellOpening(iCol, n));
    HTML_NoCol = false;
  }
  const int col = std::clamp(iCol, 0, MaxColumns - 1);
  int sum = 0;
  for (int i = col; i < std::min({col + n, iColumns, int(MaxColumns)}); ++i) sum += iColWidths[i];
  // The first column takes the whole width of the span before the text is written, so that
  // wrapping uses it. For widths 100, 200 and 300 and a span of 2 from column 0, they become 300,
  // 0 and 300.
  iColWidths[col] = sum;
  UpdateRemainWidth();
  WriteLine(ATxt, woBreakLine);
  const bool suspended = FHTMLSuspended;
  // The colspan already stands for the columns passed over, so the moves below must not write
  // cells of their own.
  FHTMLSuspended = true;
  // Stopping at the last declared column keeps a span that is too long from raising the overflow
  // error.
  for (int moves = 1; moves < n && iCol < iColumns - 1; ++moves) {
    TableNextCol(QStringLiteral("1"), true);
    // The width is already counted in the first column; setting it to 0 here keeps the columns
    // after the span at their usual places.
    iColWidths[std::clamp(iCol, 0, MaxColumns - 1)] = 0;
  }
  FHTMLSuspended = suspended;
  UpdateRemainWidth();
}

// Items are separated by '|', and an item of ">" ends the row. In "A|B|>" A is written and the
// column advances, then B is written and the row ends without a further column move.
bool TLigReport::WriteMultiCol(const QString& AText, bool AShowError) {
  const QStringList items = AText.split(u'|');
  bool result = true;
  static const char* const Tags[] = {"B", "I", "U"};
  const auto setStyle = [this](int AIndex, bool AOn) {
    if (AIndex == 0) SetBold(AOn);
    if (AIndex == 1) SetItalic(AOn);
    if (AIndex == 2) SetUnderline(AOn);
  };
  for (qsizetype k = 0; k < items.size(); ++k) {
    QString item = items[k];
    const bool rowEnds = k + 1 < items.size() && items[k + 1] == u">";
    // When an item stood before it, the row has already been ended; while recording, FlushRow then
    // finds an empty row and skips it. A leading ">" ends the row written by earlier calls.
    if (item == u">") {
      TableNextRow();
      continue;
    }
    if (item.isEmpty()) {
      if (rowEnds)
        TableNextRow();
      else
        TableNextCol(QStringLiteral("1"), true);
      continue;
    }
    // A tag at the start of an item acts before the text, one at the end only after it is written:
    // "<B>Sum</B>" turns bold on, writes Sum and then turns bold off.
    int after = -1;
    bool afterOn = false;
    for (int t = 0; t < 3; ++t) {
      const QString open = QStringLiteral("<%1>").arg(QLatin1String(Tags[t]));
      const QString close = QStringLiteral("</%1>").arg(QLatin1String(Tags[t]));
      if (item.startsWith(open, Qt::CaseInsensitive)) {
        setStyle(t, true);
        item.remove(0, open.size());
      } else if (item.startsWith(close, Qt::CaseInsensitive)) {
        setStyle(t, false);
        item.remove(0, close.size());
      }
      if (item.endsWith(open, Qt::CaseInsensitive)) {
        after = t;
        afterOn = true;
        item.chop(open.size());
      } else if (item.endsWith(close, Qt::CaseInsensitive)) {
        after = t;
        afterOn = false;
        item.chop(close.size());
      }
    }
    if (rowEnds) {
      WriteLine(item, woBreakLine);
      TableNextRow();
    } else {
      result = WriteNextCol(item, AShowError);
    }
    if (after >= 0) setStyle(after, afterOn);
  }
  return result;
}

// ------------------------------------------------------------- table look

void TLigReport::SetColsGrid(const QString& AText) {
  // Recorded before the early return, so the row script is the same when pages are only being
  // counted; the line widths themselves matter only for drawing.
  RecordInstruction(cmdTableVertLines, {AText});
  if (CountingPages) return;
  std::fill(std::begin(rColsGrid), std::end(rColsGrid), rTabBorder);
  if (!OnlyChars(AText, u"0123456789,.") || AText.isEmpty()) return;
  const QStringList items = AText.split(u',');
  // The bound is inclusive because there is one more vertical line than columns: 3 columns take up
  // to 4 widths. Lines without a width keep the border's.
  for (qsizetype i = 0; i < items.size() && i <= std::min(iColumns, int(MaxColumns)); ++i)
    rColsGrid[i] = float(NumberOr(items[i], rTabBorder));
}

void TLigReport::SetRowGrid(const QString& AText) {
  RecordInstruction(cmdTableHorLines, {AText});
  if (CountingPages) return;
  // Columns not listed, and all of them when the list is empty or has a foreign character, get the
  // border width rather than their former one.
  std::fill(std::begin(rRowGrid), std::end(rRowGrid), rTabBorder);
  QString s = AText;
  s.remove(u' ');
  if (!OnlyChars(s, u"0123456789,.") || s.isEmpty()) return;
  const QStringList items = s.split(u',');
  for (qsizetype i = 0; i < items.size() && i < MaxColumns; ++i) rRowGrid[i] = float(NumberOr(items[i], rTabBorder));
}

void TLigReport::SetRowLineWidth(const QString& AText) {
  RecordInstruction(cmdTableRowLine, {AText});
  if (CountingPages) return;
  std::fill(std::begin(rRowGrid), std::end(rRowGrid), float(NumberOr(AText, rTabBorder)));
}

void TLigReport::SetColsBGs(const QString& AText) {
  RecordInstruction(cmdTableColsBG, {AText});
  if (CountingPages) return;
  QString s = AText.trimmed();
  s.remove(u' ');
  const QStringList items = s.split(u',');
  // Columns beyond the list keep the colour they had; "0" and an unknown name both give white.
  for (qsizetype i = 0; i < items.size() && i < MaxColumns; ++i)
    ColsBGColor[i] = items[i] == u"0" ? clWhite : ColorByName(items[i], clWhite);
}

void TLigReport::SetRowBG(const QString& AText) {
  RecordInstruction(cmdTableRowBG, {AText});
  if (CountingPages) return;
  const TColor colour = AText.trimmed() == u"0" ? clWhite : ColorByName(AText.trimmed(), clWhite);
  std::fill(std::begin(ColsBGColor), std::end(ColsBGColor), colour);
}

void TLigReport::SetColsAlignment(const QString& AText) {
  RecordInstruction(cmdTableColsAlign, {AText});
  // Everything starts out left-aligned, so a short list leaves the remaining columns left, and a
  // list with a character other than C, L, R or a comma leaves them all so.
  std::fill(std::begin(ColsAlignment), std::end(ColsAlignment), taLeftJustify);
  const QString s = UpperCasePL(AText);
  if (!OnlyChars(s, u",CLR")) return;
  const QStringList items = s.split(u',');
  for (qsizetype i = 0; i < items.size() && i < MaxColumns; ++i)
    ColsAlignment[i] = items[i] == u"R" ? taRightJustify : items[i] == u"C" ? taCenter : taLeftJustify;
}

void TLigReport::TableBorderWidth(const QString& AText) {
  RecordInstruction(cmdTableBorderWidth, {AText});
  if (CountingPages) return;
  // Only the border width changes here. The padding and the row and column line widths keep the
  // values they were given, so RowLinesAreBorder may start to answer false.
  rTabBorder = float(NumberOr(AText, 0));
}

void TLigReport::HandleForceUpRowLine() {
  RecordInstruction(cmdTableForceUpRowLine, {});
  if (CountingPages) return;
  bForceUpperRowLine = true;
}

void TLigReport::HandleTableRowHeight(const QString& AText) {
  RecordInstruction(cmdTableRowHeight, {AText});
  // A minimum in millimetres for the current cell: it can raise the height but not lower it, and
  // through the tallest cell it raises the whole row.
  if (FTableMode == tmToMemory) iCellHeight = std::max(iCellHeight, MM_ToPixelsV(NumberOr(AText, 2)));
}

void TLigReport::HandleTableCellWidth(const QString& AText) {
  RecordInstruction(cmdTableCellWidth, {AText});
  // Holds until TableNextRow brings the table's widths back; the table width used to limit the
  // frame is left as it was.
  iColWidths[std::clamp(iCol, 0, MaxColumns - 1)] = MM_ToPixelsH(NumberOr(AText, 2));
  UpdateRemainWidth();
}
