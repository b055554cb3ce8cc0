// The plan printed onto a report canvas in one of three layouts: normal
// (time running down, 7 columns a page), compact (time running across, a
// row a column of the grid) and compact for extramural studies (time
// running down, a band a meeting day). Lengths are millimetres on the page.

#include <algorithm>
#include <vector>

#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "printouts/engine/LigReport.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_PrintOptions.h"

namespace {

// Shown by CheckScale just before it throws EStopPrinting, so DoPrint ends the printout without a
// second message.
const QString kScaleError = QStringLiteral(
    "Maksymalna godzina w siatce godzinowej jest MNIEJSZA od minimalnej!||Nie można kontynuować wydruku.");

// Raised to end a printout whose scale cannot be worked out (the error is
// shown where it is raised).
struct EStopPrinting {};

// Its results are set between commas in the drawing strings, so a number written with a decimal
// comma would shift the fields after it.
QString MM(double AValue) { return SQLFloat(4, AValue); }

// Cut to n - 1 characters and "..." when longer than n.
QString Shortened(const QString& S, int N) { return S.size() > N ? S.left(N - 1) + QStringLiteral("...") : S; }

// The whole text is lowered before its first letter is raised, so "ANALIZA II" becomes "Analiza
// ii". Empty or blank text gives an empty string.
QString FirstUpper(const QString& S) {
  const QString t = S.trimmed().toLower();
  return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1);
}

// An Exception carries its message as a QString. Other standard exceptions have only bytes, which
// are read as UTF-8.
QString ErrorText(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

// Minutes since midnight; a negative result of the conversion counts as 0, so positions are never
// worked out from a negative time.
int Minutes(const QString& S) { return std::max(0, HourStr2Min(PadHour(S.trimmed()))); }

// Builds the list of column widths for a table: "28" three times gives "28,28,28". A count of 0
// gives an empty string.
QString Repeated(const char* AValue, int ACount) {
  QStringList items;
  for (int i = 0; i < ACount; ++i) items << QLatin1String(AValue);
  return items.join(u',');
}

// The values shared by the print routines of one run.
class TGPIPrint {
public:
  // The grid, its TimeGrid and the report are held by reference, so TimeGrid must not be null and
  // all three must outlive this object.
  TGPIPrint(TGPIGrid& AGrid, TLigReport& AReport, const QString& AHeader, int ALayout)
      : G(AGrid), R(AReport), Header(AHeader), Layout(ALayout), TG(*AGrid.TimeGrid) {}

  void PrintNormal();
  void PrintCompact();
  void PrintExtramural();

private:
  TGPIGrid& G;
  TLigReport& R;
  QString Header;
  // 1, 21 to 23 or 31 to 33. In the two compact families the last digit picks the data printed in
  // a term, so 23 means data code 3.
  int Layout;
  TGPITimeGrid& TG;
  // Minutes of the plan per millimetre of the page. The normal layout divides by it to place
  // terms; the other two place them by BlockPosition and need it just for the check that the hours
  // make sense.
  double Scale = 0;
  int Column = 0;
  // Top of the grid's time area or, in the compact layout, of the current row. It must be set
  // before PrintUDIs, since the terms' vertical places start from it.
  double GridTop = 0;
  // Columns of the plan on the current page, but in the compact layout the number of time blocks
  // printed across, beyond which terms are dropped.
  int PageColumns = 0;

  bool Extramural() const { return Layout >= 31 && Layout <= 33; }
  bool Compact() const { return Layout >= 21 && Layout <= 23; }
  QString ColumnName(int AColumn) const;
  void PageHead();
  void PrintExtramuralHeader(int AFirstColumn);
  // The minutes between the active day's blocks.
  int Gaps() const;
  // Where a minute lies along the active day's blocks drawn APerBlock
  // millimetres each (gaps taking no room): from the first block's start,
  // in its block (ABlock, from 0) in proportion to that block's length.
  double BlockPosition(int AMinute, double APerBlock, int& ABlock) const;
  // Scale of blocks APerBlock millimetres long, gaps taking no room.
  void BlockScale(double APerBlock);
  void CheckScale() const;
  void PrintUDIs(int AColumn, int AColumnOnPage);
  void PrintUDI(TUDI& AItem, double AX);
  void PrintUDINormal(TUDI& AItem, double AX);
  void PrintUDICompact(TUDI& AItem, double AX);
  void PrintUDIExtramural(TUDI& AItem, double AX);
  // A compact term's box: the data code (1-3), the frame's width, the
  // coordinates in full precision or with four decimals, and how long the
  // title (alone, after the code) and the second line's texts may be.
  struct TBoxTexts {
    int Data;
    double LineWidth;
    bool FullPrecision;
    int Title, TitleWithCode, Rooms, Names, Titles;
  };
  void PrintBox(TUDI& AItem, double AX, double AY, double AWidth, double AHeight, const TBoxTexts& ATexts);
  // Text written at a place, without a line break or wrapping.
  void Text(double AX, double AY, const QString& AText, bool ABold = false);
  // Depends on the font set at the moment of the call, so the font size has to be set first.
  double LineHeight() const { return R.PixelsToMM_V(R.LineSpace()); }
  // The top of the table's next row.
  double RowTop() const { return R.PixelsToMM_V(R.iRowTopY); }
  // Writes outside the table being recorded, the cursor kept for its next row.
  template <class F>
  void OutsideTable(F AWrite);
  QString PrintName(const TGPIUnit& U) const { return TeacherNamesForPrint(U.TCHRS); }
  QString ParityLine(const TUDI& AItem, int ABlanks) const;
};

}  // namespace

// AColumn counts from 1. A number outside the list gives an empty name, not an error.
QString TGPIPrint::ColumnName(int AColumn) const {
  const QStringList& names = G.FLayout == gplTeachers ? G.SLColNamesExt : *G.SLColNames;
  return names.value(AColumn - 1);
}

// Leaves the cursor behind the text and the bold state as set here. Callers rely on this: they
// print a bold unit code, turn bold off and go on with WriteLine on the same line.
void TGPIPrint::Text(double AX, double AY, const QString& AText, bool ABold) {
  R.SetBold(ABold);
  R.SetCursorX(R.MM_ToPixelsH(AX));
  R.SetCursorY(R.MM_ToPixelsV(AY));
  R.WriteLine(AText, woIgnoreWidth);
}

template <class F>
void TGPIPrint::OutsideTable(F AWrite) {
  // The mode and cursor are read before the mode is switched off. Without putting the cursor back,
  // the next row of the table would start where the last free text ended.
  const TTableMode mode = R.TableMode();
  const int x = R.CursorX(), y = R.CursorY();
  R.SetTableMode(tmOff);
  AWrite();
  R.SetCursorX(x);
  R.SetCursorY(y);
  R.SetTableMode(mode);
}

void TGPIPrint::PageHead() {
  R.SetFontSize(10);
  R.SetBold(false);
  R.SetCursorX(R.MM_ToPixelsH(Extramural() ? 15 : 8));
  R.SetCursorY(0);
  R.WriteLine(Header, woBreakLine);
  R.SetFontSize(9);
  Text(190, 1, QStringLiteral("SEMESTR: ") + G.SemesterName());
  R.SetFontSize(4);
  Text(255, 0, PlanPrintTime());
  R.SetFontSize(9);
  R.SetCursorX(0);
  R.SetCursorY(R.MM_ToPixelsV(5.5));
}

// Blocks 8:00-9:30 and 9:45-11:15 give 15. Blocks that touch or overlap add nothing, so an overlap
// does not reduce the sum.
int TGPIPrint::Gaps() const {
  const QStringList& from = TG.ActiveFrom();
  const QStringList& to = TG.ActiveTo();
  int sum = 0;
  for (int i = 0; i + 1 < from.size(); ++i) {
    const int end = Minutes(to.value(i)), next = Minutes(from[i + 1]);
    if (next > end) sum += next - end;
  }
  return sum;
}

// With blocks 8:00-9:30 and 9:45-11:15 at 28 mm, the minute 630 (10:30) lies in block 1, 45 of its
// 90 minutes in, which gives 28 * 1.5 = 42 mm.
double TGPIPrint::BlockPosition(int AMinute, double APerBlock, int& ABlock) const {
  const QStringList& from = TG.ActiveFrom();
  const QStringList& to = TG.ActiveTo();
  // The last block starting at or before the minute wins, which expects the starts in ascending
  // order. A minute before the first start stays with block 0 and gives a negative position.
  ABlock = 0;
  for (int i = 1; i < from.size(); ++i)
    if (Minutes(from[i]) <= AMinute) ABlock = i;
  if (from.isEmpty()) return 0;
  const int begin = Minutes(from[ABlock]), length = Minutes(to.value(ABlock)) - begin;
  // A block without length would divide by zero; its terms are put at its start.
  const double inside = length > 0 ? double(AMinute - begin) / double(length) : 0;
  return APerBlock * (ABlock + inside);
}

// Zero and negative scales end the printout here, before a position is divided by them. The
// exception is caught in DoPrint, which closes an open table and finishes the document.
void TGPIPrint::CheckScale() const {
  if (Scale > 0) return;
  MsgError(kScaleError);
  throw EStopPrinting();
}

void TGPIPrint::BlockScale(double APerBlock) {
  const double length = APerBlock * double(TG.ActiveFrom().size());
  // Two blocks from 8:00 to 11:15 with a 15 minute break, at 28 mm each, give (195 - 15) / 56,
  // about 3.2 minutes a millimetre. With no blocks the scale is 0 and CheckScale stops the
  // printout.
  Scale = length > 0 ? double(TG.FMaxHour - TG.FMinHour) / length - double(Gaps()) / length : 0;
  CheckScale();
}

// ------------------------------------------------------------------- normal

void TGPIPrint::PrintNormal() {
  const int columns = G.Columns();
  // Rounded up: 15 columns make 3 pages, the last with 15 - 14 = 1 column. No columns make no
  // page.
  const int pages = (columns + 6) / 7;
  const QStringList& from = TG.ActiveFrom();
  const QStringList& to = TG.ActiveTo();
  for (int page = 0; page < pages; ++page) {
    PageHead();
    PageColumns = page == pages - 1 ? columns - 7 * (pages - 1) : 7;
    const bool single = PageColumns == 1;
    // A page with a single column is declared as a table of two, the second a sliver 0.04 wide.
    // The widths must match the column count given first.
    R.BeginTable(QString::number(single ? 2 : PageColumns), QStringLiteral("2.0"), QStringLiteral("0.1"),
                 QStringLiteral("8"), single ? QStringLiteral("38.5,0.04") : Repeated("38.5", PageColumns));
    R.SetFontSize(10);
    R.SetBold(true);
    R.SetRowLineWidth(QStringLiteral("1.5"));
    const double titleTop = RowTop();
    for (int k = 1; k <= PageColumns; ++k) {
      R.WriteLine(ColumnName(page * 7 + k), woBreakLine);
      if (k < PageColumns) R.TableNextCol(QStringLiteral("1"), false);
    }
    R.TableNextRow();
    // The height of the title row is measured after it is closed, because it comes out of the
    // space left for the hours below.
    const double titleHeight = RowTop() - titleTop;
    R.SetBold(false);
    R.HandleTableRowHeight(QStringLiteral("2"));
    R.TableNextRow();
    // Up to six blocks take 28 mm each, so 5 blocks use 140 mm; from seven on they share 188 mm,
    // since 7 * 28 = 196 would exceed it.
    const double usable = from.size() >= 7 ? 188 : 28.0 * double(from.size());
    // Worked out anew for each page, as the title row may differ in height from page to page.
    Scale = double(TG.FMaxHour - TG.FMinHour) / (usable - titleHeight);
    CheckScale();
    R.SetFontSize(8);
    GridTop = RowTop();
    for (int i = 0; i < from.size(); ++i) {
      // A block's row is as high as its time: 90 minutes at 3 minutes a millimetre make 30 mm.
      // Breaks get rows of their own below, so the rows follow the same scale as PrintUDINormal.
      R.HandleTableRowHeight(MM(double(Minutes(to.value(i)) - Minutes(from[i])) / Scale));
      R.TableNextRow();
      const int gap = i + 1 < from.size() ? Minutes(from[i + 1]) - Minutes(to.value(i)) : 0;
      if (gap > 0) {
        R.HandleTableRowHeight(MM(double(gap) / Scale));
        R.TableNextRow();
      }
    }
    R.TableEnd();
    // The hours go in the left margin after the table is closed, so they do not count as cells. h
    // walks down by blocks and breaks, with each start at a block's top and each end near its
    // bottom.
    double h = GridTop - R.PixelsToMM_V(2);
    for (int i = 0; i < from.size(); ++i) {
      Text(0, h + 0.3, from[i]);
      h += double(Minutes(to.value(i)) - Minutes(from[i])) / Scale + 0.25;
      Text(0, h - 1.5, to.value(i));
      if (i + 1 < from.size()) h += std::max(0, Minutes(from[i + 1]) - Minutes(to.value(i))) / Scale;
    }
    // The terms are drawn after the grid so that their filled shapes lie over its lines. The first
    // number picks the plan's column, the second the place on this page.
    for (int k = 1; k <= PageColumns; ++k) PrintUDIs(page * 7 + k, k);
    if (page + 1 < pages) R.NewPage();
  }
}

// ------------------------------------------------------------------ compact

void TGPIPrint::PrintCompact() {
  PageHead();
  const QStringList& from = TG.ActiveFrom();
  const QStringList& to = TG.ActiveTo();
  // At most nine blocks fit beside the column of names, ten columns of 28 mm in all.
  // PrintUDICompact leaves out terms of later blocks.
  const int blocks = std::min(int(from.size()), 9);
  R.BeginTable(QString::number(blocks + 1), QStringLiteral("1.1"), QStringLiteral("0.1"), QStringLiteral("0"),
               Repeated("28", blocks + 1));
  // Called for its check: no term of this layout is placed by Scale, but wrong hours still have to
  // end the printout.
  BlockScale(28);
  R.HandleTitleRowTag();
  R.SetBold(true);
  R.SetFontSize(10);
  R.SetRowLineWidth(QStringLiteral("1.5"));
  // Indexed by the grid's layout value, so the order must follow places, days, groups, teachers; a
  // further layout needs a label here.
  static const char* const labels[] = {"Miejsce zaj.", "Dzień", "Grupa", "Prowadzący"};
  R.WriteLine(QString::fromUtf8(labels[G.FLayout]), woBreakLine);
  for (int i = 0; i < blocks; ++i) {
    R.TableNextCol(QStringLiteral("1"), false);
    R.WriteLine(from[i] + QStringLiteral("  -  ") + to.value(i), woBreakLine);
  }
  R.TableNextRow();
  R.HandleTitleRowEndTag();
  R.SetBold(false);
  R.HandleTableRowHeight(QStringLiteral("1.5"));
  R.TableNextRow();
  PageColumns = blocks;
  for (int col = 1; col <= G.Columns(); ++col) {
    R.SetFontSize(8);
    // The page is changed before GridTop is read; the other way round, the row's terms would be
    // drawn at the old page's height.
    if (RowTop() > 187) R.NewPage();
    GridTop = RowTop();
    R.WriteLine(ColumnName(col), woBreakLine);
    R.HandleTableRowHeight(QStringLiteral("8"));
    R.TableNextRow();
    // The row is closed first and its terms are drawn over it. OutsideTable then puts the cursor
    // back where the next row begins. The second number has no effect here, as compact boxes are
    // placed by time alone.
    OutsideTable([&] { PrintUDIs(col, col); });
  }
  R.TableEnd();
}

// --------------------------------------------------------------- extramural

void TGPIPrint::PrintExtramuralHeader(int AFirstColumn) {
  PageHead();
  const bool single = PageColumns == 1;
  R.BeginTable(QString::number(single ? 2 : PageColumns), QStringLiteral("0.5"), QStringLiteral("0.1"),
               QStringLiteral("15"), single ? QStringLiteral("37.5,0.01") : Repeated("37.5", PageColumns));
  R.HandleTitleRowTag();
  R.SetBold(true);
  R.SetFontSize(10);
  for (int k = 0; k < PageColumns; ++k) {
    R.WriteLine(ColumnName(AFirstColumn + k), woBreakLine);
    if (k + 1 < PageColumns) R.TableNextCol(QStringLiteral("1"), false);
  }
  R.TableNextRow();
  R.HandleTitleRowEndTag();
  R.SetBold(false);
  R.HandleTableRowHeight(QStringLiteral("2"));
  R.TableNextRow();
}

void TGPIPrint::PrintExtramural() {
  // Printing makes one day after another the active one, so the user's day is kept here and put
  // back on success and on failure.
  const QString before = TG.ActiveDay();
  const QStringList days = TG.slDays;
  const int columns = G.Columns();
  const int groups = (columns + 6) / 7;
  // newPageDue stays set over days without terms until a day that has some, so a page is not begun
  // for nothing.
  bool tableOpen = false, newPageDue = false, firstPage = true;
  // Reads a day's terms without wait windows, warnings or painting.
  const auto activate = [&](const QString& ADay) {
    // The flag is cleared on both ways out; left set after an exception, it would keep the grid
    // from drawing.
    TG.DontDraw = true;
    try {
      TG.SetActiveDay(ADay);
    } catch (...) {
      TG.DontDraw = false;
      throw;
    }
    TG.DontDraw = false;
  };
  try {
    for (int group = 0; group < groups; ++group) {
      const int first = group * 7 + 1;
      PageColumns = group == groups - 1 ? columns - 7 * (groups - 1) : 7;
      // The columns of another group go under their own names.
      if (group > 0) newPageDue = true;
      for (int d = 0; d < days.size(); ++d) {
        activate(days[d]);
        // Looks just at the columns of this group, so a day may have a band on one group's pages
        // and none on another's.
        const bool hasTerms = std::any_of(G.ListOfUDI.Items.begin(), G.ListOfUDI.Items.end(), [&](const auto& U) {
          return U->UD && U->Column >= first && U->Column < first + PageColumns;
        });
        // The very first day opens a page even without terms, so the table exists before rows are
        // added. Later headers wait for a day that has something to print.
        if ((group == 0 && d == 0) || (newPageDue && hasTerms)) {
          if (tableOpen) R.TableEnd();
          if (!firstPage) R.NewPage();
          firstPage = false;
          PrintExtramuralHeader(first);
          tableOpen = true;
          newPageDue = false;
        }
        // Days without terms in these columns take no room.
        if (!hasTerms) continue;
        const QStringList& from = TG.ActiveFrom();
        const QStringList& to = TG.ActiveTo();
        const int blocks = int(from.size());
        BlockScale(7);
        // The band's top is noted and its rows are recorded before anything is drawn, so the free
        // drawing below covers rows the table already has.
        GridTop = RowTop();
        for (int i = 0; i < blocks; ++i) {
          R.HandleTableRowHeight(QStringLiteral("7"));
          R.TableNextRow();
        }
        OutsideTable([&] {
          R.DrawRectangle(QStringLiteral("0,%1,14,%2,0.5,Black,#F6F6F6").arg(MM(GridTop), MM(GridTop + 7.0 * blocks)));
          R.SetFontSize(11);
          R.SetBold(false);
          R.SetCursorX(R.MM_ToPixelsH(0.5));
          // The day's name is turned by 90 degrees and starts 9 mm below the band's middle: for 3
          // blocks, 10.5 + 9 = 19.5 mm under its top.
          R.SetCursorY(R.MM_ToPixelsV(GridTop + 3.5 * blocks + 9));
          R.WriteAngle(TG.ActiveDay(), 90);
          R.SetFontSize(7);
          for (int i = 0; i < blocks; ++i) {
            const double top = GridTop + 7.0 * i;
            Text(7.3, top, from[i]);
            Text(7.3, top + 3.5, to.value(i));
            R.DrawLine(QStringLiteral("7,%1,14,%1,0.5").arg(MM(top + 7)));
          }
          R.SetFontSize(8);
          for (int k = 0; k < PageColumns; ++k) PrintUDIs(first + k, k + 1);
        });
        if (d + 1 < days.size()) {
          // The next day's block count is read without activating that day, as this day's lists
          // are still in use. From 160 mm, 4 blocks end at 188 and still fit, while 5 end at 195
          // and ask for a new page.
          const int next = int(TG.FromAt(TG.DayPos(days[d + 1])).size());
          if (RowTop() + 7.0 * next > 188) newPageDue = true;
        }
      }
    }
  } catch (...) {
    // The table is closed and the day restored before the exception goes on to DoPrint, which then
    // finds no table left to close.
    if (tableOpen) R.TableEnd();
    activate(before);
    throw;
  }
  if (tableOpen) R.TableEnd();
  // Called directly and not through activate, so DontDraw is off when the user's day returns.
  TG.SetActiveDay(before);
}

// ------------------------------------------------------------------- terms

void TGPIPrint::PrintUDIs(int AColumn, int AColumnOnPage) {
  Column = AColumn;
  try {
    if (AColumn < 1 || AColumn > int(G.FBlocks.size())) return;
    const double width = Layout == 1 ? 38.5 : Compact() ? 28 : 37.5;
    // The third column on a page starts at 2 * 38.5 + 8.75 = 85.75 mm in the normal layout and at
    // 2 * 37.5 + 15 = 90 mm in the extramural one, right of the hours.
    const double x = double(AColumnOnPage - 1) * width + (Extramural() ? 15 : 8.75);
    auto& cells = G.FBlocks[size_t(AColumn - 1)];
    // A term can be listed in several cells. The marks left by earlier drawing are cleared for the
    // whole column first, then Drawn keeps a term from being printed twice.
    for (auto& cell : cells)
      for (TUDI* u : cell.Items) u->Drawn = false;
    // Terms of parity 2 and 3 can share one slot, so they are printed even when another term is
    // the visible one.
    const auto split = [](const TUDI* U) { return U->UD->PARITY == 2 || U->UD->PARITY == 3; };
    for (int cell = 0; cell < int(cells.size()); ++cell) {
      TListOfBLEM& l = cells[size_t(cell)];
      TUDI* visible = l.VisibleUDI();
      if (!visible) continue;
      for (TUDI* u : l.Items)
        if (u != visible && !u->Drawn && split(u)) {
          PrintUDI(*u, x);
          u->Drawn = true;
        }
      if (!visible->Drawn && (visible->Multiple() != udmMultiHidden || split(visible))) {
        PrintUDI(*visible, x);
        visible->Drawn = true;
        // Goes on after the last cell of the printed term. The maximum keeps the loop from
        // stepping back and running without end.
        cell = std::max(cell, visible->UD->Y_BlockEnd);
      }
    }
  } catch (const EStopPrinting&) {
    throw;
  } catch (const std::exception& e) {
    // The error costs the rest of this column; the caller goes on with the next one.
    MsgError(QStringLiteral("Błąd krytyczny [PrintUDIs]||") + ErrorText(e));
  }
}

void TGPIPrint::PrintUDI(TUDI& AItem, double AX) {
  if (Layout == 1)
    PrintUDINormal(AItem, AX);
  else if (Compact())
    PrintUDICompact(AItem, AX);
  else if (Extramural())
    PrintUDIExtramural(AItem, AX);
}

// With 12 of 30 places taken, the parity's short name is followed by "12/30", then ABlanks spaces
// and the room.
QString TGPIPrint::ParityLine(const TUDI& AItem, int ABlanks) const {
  const TGPIUnit& u = *AItem.UD->GPIUnit;
  return G.ParityShort(AItem.UD->PARITY) + QStringLiteral("  ") + QString::number(u.NSTUD) + u'/' +
         QString::number(u.NMAX) + QString(ABlanks, u' ') + AItem.UD->PLACE;
}

void TGPIPrint::PrintUDINormal(TUDI& AItem, double AX) {
  const TGPIUnitDay& d = *AItem.UD;
  const TGPIUnit& u = *d.GPIUnit;
  const int start = Minutes(d.TMFROM);
  // At 3 minutes a millimetre and a grid from 8:00, a term at 10:00 starts 120 / 3 = 40 mm below
  // GridTop.
  const double y = GridTop + double(start - TG.FMinHour) / Scale;
  const double h = double(Minutes(d.TMTO) - start) / Scale;
  const QString title = u.OFR_TITLE.trimmed();
  if (d.PARITY == 2) {
    // The corners are top left, bottom left and top right. Parity 3 takes the opposite half, so
    // both fit in one slot; the texts here get less room towards the bottom.
    R.DrawTriangle(QStringLiteral("%1,%2,%1,%3,%4,%2,1,Black,#FAFAFA").arg(MM(AX), MM(y), MM(y + h), MM(AX + 37)));
    R.SetFontSize(7);
    const double ls = LineHeight();
    Text(AX + 0.4, y, u.FORM_CODE + QStringLiteral("   "), true);
    R.SetBold(false);
    R.WriteLine(u.OFR_FULL, woIgnoreWidth);
    const QString lines[] = {title.left(23), Shortened(PrintName(u), 19), d.PLACE,
                             G.ParityShort(d.PARITY) + QStringLiteral("  ") + QString::number(u.NSTUD) + u'/' +
                                 QString::number(u.NMAX)};
    for (int i = 0; i < 4; ++i) Text(AX + 0.4, y + ls * (i + 1), lines[i]);
  } else if (d.PARITY == 3) {
    R.DrawTriangle(
        QStringLiteral("%1,%2,%3,%2,%3,%4,1,Black,#FAFAFA").arg(MM(AX), MM(y + h), MM(AX + 37), MM(y)));
    R.SetFontSize(12);
    // One line of the larger font is skipped, as the lower right triangle has no room for text at
    // its top. Each later line starts further left, following the slanted edge.
    const double skip = LineHeight();
    R.SetFontSize(7);
    const double ls = LineHeight();
    Text(AX + 27.2, y + skip, u.FORM_CODE, true);
    Text(AX + 22.2, y + skip + ls, u.OFR_FULL);
    Text(AX + 16.6, y + skip + 2 * ls, title.left(16));
    Text(AX + 11.6, y + skip + 3 * ls, Shortened(PrintName(u), 23));
    Text(AX + 7.6, y + skip + 4 * ls, ParityLine(AItem, 8));
  } else {
    R.SetFontSize(8);
    R.SetCursorX(0);
    R.SetCursorY(R.MM_ToPixelsV(y));
    // A term filling its slot is drawn as a table of one row, which gives it a frame and a
    // background. The forced line space serves that row alone and is reset before the table ends.
    R.BeginTable(QStringLiteral("2"), QStringLiteral("0.4"), QStringLiteral("0.25"), MM(AX), QStringLiteral("37,0"));
    R.SetRowBG(QStringLiteral("#FAFAFA"));
    R.HandleTableRowHeight(MM(h));
    R.SetdForcedLineSpace(h);
    R.TableNextRow();
    R.SetdForcedLineSpace(-1);
    R.TableEnd();
    const double ls = LineHeight();
    // Parity 1 is printed without its short name; other values here get it through ParityLine.
    const QString last = d.PARITY == 1 ? QString::number(u.NSTUD) + u'/' + QString::number(u.NMAX) +
                                             QString(12, u' ') + d.PLACE
                                       : ParityLine(AItem, 9);
    const QString lines[] = {u.OFR_FULL, title, Shortened(PrintName(u), 24), last};
    Text(AX + 0.25, y + 0.25, u.FORM_CODE, true);
    for (int i = 0; i < 4; ++i) Text(AX + 0.25, y + 0.25 + ls * (i + 1), lines[i]);
  }
  R.SetBold(false);
}

void TGPIPrint::PrintUDICompact(TUDI& AItem, double) {
  int block = 0;
  // The first 28 mm belong to the column of names. The box is one block long whatever the term's
  // own length.
  const double x = 28 + BlockPosition(Minutes(AItem.UD->TMFROM), 28, block);
  // Terms after the last printed block have no column.
  if (block >= PageColumns) return;
  PrintBox(AItem, x, GridTop, 28, 8, {Layout - 20, 0.5, false, 19, 10, 15, 9, 9});
}

void TGPIPrint::PrintUDIExtramural(TUDI& AItem, double AX) {
  int block = 0;
  // Time runs down here, so the start gives y and the column gives x. Layout 32 passes data code 2
  // to PrintBox.
  const double y = GridTop + BlockPosition(Minutes(AItem.UD->TMFROM), 7, block);
  PrintBox(AItem, AX, y, 37.5, 7, {Layout - 30, 1.5, true, 25, 16, 21, 16, 15});
}

void TGPIPrint::PrintBox(TUDI& AItem, double AX, double AY, double AWidth, double AHeight, const TBoxTexts& T) {
  const TGPIUnitDay& d = *AItem.UD;
  const TGPIUnit& u = *d.GPIUnit;
  const auto mm = [&](double V) { return T.FullPrecision ? QString::number(V, 'f', 6) : MM(V); };
  R.DrawRectangle(QStringLiteral("%1,%2,%3,%4,%5,Black,#F6F6F6")
                      .arg(mm(AX), mm(AY), mm(AX + AWidth), mm(AY + AHeight), QString::number(T.LineWidth)));
  R.SetFontSize(8);
  const QString title = FirstUpper(u.SHT_TITLE);
  if (T.Data == 1) {
    Text(AX + 0.5, AY + 0.3, u.FORM_CODE + QStringLiteral("   "), true);
    R.SetBold(false);
    R.WriteLine(u.OFR_FULL, woIgnoreWidth);
  } else if (T.Data == 2) {
    Text(AX + 0.5, AY + 0.3, Shortened(title, T.Title));
  } else {
    Text(AX + 0.5, AY + 0.3, u.FORM_CODE + QStringLiteral("  "), true);
    R.SetBold(false);
    R.WriteLine(Shortened(title, T.TitleWithCode), woIgnoreWidth);
  }
  // Measured while the 8 point font is still set; after the change to 7 the second line would move
  // up into the first.
  const double second = AY + 0.3 + LineHeight();
  R.SetFontSize(7);
  QString line;
  // The second line leaves out what the column already says: a room's plan omits the room, a
  // teacher's plan shows the course title in place of the teacher.
  switch (G.FLayout) {
    case gplPlaces: line = Shortened(PrintName(u), T.Rooms); break;
    case gplDOW_UDATE:
    case gplGroups: line = Shortened(PrintName(u), T.Names) + QStringLiteral("   ") + d.PLACE; break;
    case gplTeachers: line = Shortened(u.OFR_TITLE.trimmed(), T.Titles) + QStringLiteral("   ") + d.PLACE; break;
  }
  Text(AX + 0.5, second, line);
}

// ---------------------------------------------------------------- DoPrint

void TGPIGrid::DoPrint(TLigReport* AReport, const QString& AHeader, int ALayout) {
  // Without a report nothing is opened, so no wait window is left behind.
  if (!AReport) return;
  TLigReport& r = *AReport;
  r.SetMarginTop(7);
  r.SetMarginBottom(7);
  r.SetMarginLeft(9);
  r.SetMarginRight(10);
  r.SetOrientation(poLandscape);
  r.BeginDoc();
  ShowWaitWindow(QStringLiteral("Wydruk planu..."));
  try {
    r.SetFontName(QStringLiteral("Arial"));
    r.SetFontName(QStringLiteral("Arial CE"));
    QString prefix;
    switch (FLayout) {
      case gplPlaces: prefix = QStringLiteral("Plan zajęć dla sal"); break;
      case gplDOW_UDATE:
        prefix = TimeGrid->Kind == tgtWeek ? QStringLiteral("Tygodniowy plan zajęć") : QStringLiteral("Plan zajęć zjazdów");
        break;
      case gplGroups: prefix = QStringLiteral("Plan zajęć dla grup"); break;
      case gplTeachers: prefix = QStringLiteral("Plan zajęć dla prowadzących"); break;
    }
    TGPIPrint print(*this, r, prefix + QString(15, u' ') + AHeader, ALayout);
    // A layout code outside the three ranges prints no plan, yet the document is still begun and
    // ended.
    if (ALayout == 1)
      print.PrintNormal();
    else if (ALayout >= 21 && ALayout <= 23)
      print.PrintCompact();
    else if (ALayout >= 31 && ALayout <= 33)
      print.PrintExtramural();
  } catch (const EStopPrinting&) {
    // The error was shown; the pages made so far stay.
    if (r.TableMode() != tmOff) r.TableEnd();
  } catch (const std::exception& e) {
    // The table is closed before the message and before EndDoc, so the pages made so far still
    // form a finished document.
    if (r.TableMode() != tmOff) r.TableEnd();
    MsgError(QStringLiteral("(TGPIGrid.DoPrint) Błąd wydruku planu:||") + ErrorText(e));
  }
  HideWaitWindow();
  r.EndDoc(true);
}
