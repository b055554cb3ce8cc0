// The visible and interactive side of the grid engine: painting the grid,
// its header, its day tabs, the drawn items and the selected free blocks;
// hit tests; selection; layers; the pointer state machine.
#include <algorithm>
#include <cstdlib>

#include "Components/colour/LibColors.h"
#include "Components/edits/LigEdit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrollBox.h"
#include "timetable/planner/taGPI_Grid.h"

namespace {

// Takes the text straight from the platform's own Exception when the object is one; any other
// std::exception has its what() decoded as UTF-8.
QString ErrorText(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

// Turns "HH:MM" into minutes since midnight, so "08:30" gives 8 * 60 + 30 = 510. The text is
// trimmed and passed through PadHour first; if the result is not five characters with a colon in
// the middle, or either half is not a number, the answer is -1.
int Minutes(const QString& S) {
  const QString s = PadHour(S.trimmed());
  if (s.size() != 5 || s[2] != u':') return -1;
  bool a = false, b = false;
  const int h = s.left(2).toInt(&a), m = s.mid(3, 2).toInt(&b);
  return a && b ? h * 60 + m : -1;
}

// These are the states with the mouse button held on an item. The hover states (opResizeTopUDI,
// opMoveUDI and the like) are left out on purpose, since SetOperation uses this test to notice the
// moment a drag begins or ends.
bool IsUDIDrag(TMouseOperation A) { return A == opDragTopUDI || A == opDragBottomUDI || A == opDragUDI; }
// In these states the next click names the target of an operation that is already under way, so
// hovering must not change the state and selecting must not clear what was selected before.
bool IsAwaited(TMouseOperation A) {
  return A == opSelectPlaceMoveUts || A == opSelectPlaceCopyUts || A == opSelectPlaceFreePlaces;
}

void Line(TCanvas& C, int X1, int Y1, int X2, int Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

}  // namespace

QString TGPIGrid::ParityShort(int AParity) {
  // The flag is set before the dictionary is fetched, so a missing dictionary is not asked for
  // again and the names simply stay empty.
  if (!FParityShortsRead) {
    FParityShortsRead = true;
    if (const auto d = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_UTSPERIOD")))
      for (int p : {1, 2, 3, 5}) FParityShorts[p] = d->GetByID(p)->Short.trimmed();
  }
  // A period outside 1, 2, 3 and 5, or a dictionary that could not be read, gives an empty string.
  const auto it = FParityShorts.find(AParity);
  return it == FParityShorts.end() ? QString() : it->second;
}

// ----------------------------------------------------------------- painting

TCanvas* TGPIGrid::LiveCanvas() {
  if (!PaintBox) return nullptr;
  TCanvas& c = PaintBox->Canvas();
  // A canvas that is recording counts as live too, so drawing goes straight to it instead of
  // waiting for a paint event.
  return c.HasPainter() || c.Recording() ? &c : nullptr;
}

// Requests a repaint. With a live canvas just the given column and cells are drawn; without one
// the arguments are dropped and the whole box is invalidated. Callers may therefore ask for a
// small part but must not count on the rest staying untouched.
void TGPIGrid::Draw(int AColumn, int ARow1, int ARow2) {
  if (BlockDraw || !PaintBox || !TimeGrid || TimeGrid->DontDraw) return;
  if (TCanvas* c = LiveCanvas())
    DrawOn(*c, AColumn, ARow1, ARow2);
  else
    PaintBox->Invalidate();
}

// AColumn counts from 1 and -1 means all columns with a fresh background; ARow1 and ARow2 are cell
// indexes from 0, and a negative one means the full height. The work goes in passes: clear the
// Drawn flags, paint the hidden items, paint the visible ones over them, then put the selected
// free blocks on top.
void TGPIGrid::DrawOn(TCanvas& C, int AColumn, int ARow1, int ARow2) {
  if (BlockDraw || !PaintBox || !TimeGrid) return;
  if (ScrollBox) {
    // The header and the hour axis follow the scroll box by moving against it: a vertical position
    // of 120 puts the hour image at -120. They are moved just when the value differs.
    const int top = -ScrollBox->VertScrollBar().Position(), left = -ScrollBox->HorzScrollBar().Position();
    if (ImageHours && ImageHours->Top() != top) ImageHours->SetTop(top);
    if (ImageHead && ImageHead->Left() != left) ImageHead->SetLeft(left);
  }
  // The background is wiped for a full redraw alone; a redraw of one column paints its items over
  // what is already there.
  if (AColumn == -1) DrawMainGrid(C, -1, -1, -1);
  C.Font().SetSize(8);
  C.Font().SetStyle(0);
  C.Font().SetColor(clBlack);
  C.Brush().SetColor(clYellow);
  C.Pen().SetColor(clBlack);
  const bool rows = ARow1 >= 0 && ARow2 >= 0;
  const int c1 = AColumn == -1 ? 1 : AColumn, c2 = AColumn == -1 ? int(FBlocks.size()) : AColumn;
  // Clamps the wanted cells to the column. A column without cells gives to = -1, so the loops
  // below do not run for it.
  auto range = [&](int col, int& from, int& to) {
    const int n = int(FBlocks[size_t(col - 1)].size());
    from = rows ? std::max(0, ARow1) : 0;
    to = rows ? std::min(n - 1, ARow2) : n - 1;
  };
  for (int col = c1; col <= c2 && col <= int(FBlocks.size()); ++col) {
    int from = 0, to = 0;
    range(col, from, to);
    // The flags of the previous paint have to go first, because both passes below skip items by
    // them. An item that spans several cells is reset several times, which does no harm.
    for (int cell = from; cell <= to; ++cell)
      for (TUDI* u : FBlocks[size_t(col - 1)][size_t(cell)].Items) u->Drawn = false;
  }
  // First the hidden items (greyed), then the visible ones over them.
  for (int col = c1; col <= c2 && col <= int(FBlocks.size()); ++col) {
    int from = 0, to = 0;
    range(col, from, to);
    auto& cells = FBlocks[size_t(col - 1)];
    for (int cell = from; cell <= to; ++cell) {
      TListOfBLEM& l = cells[size_t(cell)];
      if (l.IsEmpty()) continue;
      // Something in this cell has already been painted in this pass, so the loop jumps to that
      // item's last cell. With an item on cells 6 to 14 the index becomes 14 and the loop goes on
      // at 15; std::max keeps it from moving backwards.
      const int drawn = l.DrawnUDI();
      if (drawn >= 0) {
        cell = std::max(cell, l.Items[size_t(drawn)]->UD->Y_BlockEnd);
        continue;
      }
      // The front item alone decides here: if it is hidden it is painted greyed, otherwise the
      // cell is left to the next pass.
      TUDI* first = l.Items.front();
      if (first->Multiple() == udmMultiHidden) {
        first->Draw(true, C);
        cell = std::max(cell, first->UD->Y_BlockEnd);
      }
    }
  }
  for (int col = c1; col <= c2 && col <= int(FBlocks.size()); ++col) {
    int from = 0, to = 0;
    range(col, from, to);
    auto& cells = FBlocks[size_t(col - 1)];
    for (int cell = from; cell <= to; ++cell) {
      TUDI* v = cells[size_t(cell)].VisibleUDI();
      // An item covers several cells but must be painted once; the Drawn flag and the jump to its
      // last cell both see to that.
      if (v && v->Multiple() != udmMultiHidden && !v->Drawn) {
        v->Draw(true, C);
        cell = std::max(cell, v->UD->Y_BlockEnd);
      }
    }
  }
  // The free blocks are painted whatever column or range was asked for, because the passes above
  // may have painted over them.
  for (const auto& b : ListOfSelectBlock) b->Draw(true, C);
}

// Draws the empty grid. With AColumn -1 the whole box is filled first; with a column number
// nothing is filled by the general part, and AY1 to AY2 limit the horizontal lines, which is how
// TTimeRect::Draw restores the strip it has just erased. AY1 = -1 lifts that limit.
void TGPIGrid::DrawMainGrid(TCanvas& C, int AColumn, int AY1, int AY2) {
  if (!PaintBox) return;
  TGPITimeGrid& tg = *TimeGrid;
  const int w = PaintBox->Width(), h = PaintBox->Height();
  const TColor back = BackColor();
  if (AColumn == -1) FillRectColor(C, back, Rect(0, 0, w, h));
  C.Pen().SetColor(ColorInactTab1);
  const int x1 = AColumn == -1 ? 0 : GPIColumnWidth * (AColumn - 1);
  const int x2 = AColumn == -1 ? GPIColumnWidth * FColumns : GPIColumnWidth * AColumn;
  auto inRange = [&](int y) { return AY1 == -1 || (y >= AY1 && y <= AY2); };
  if (FLayout != gplDOW_UDATE) {
    // The lines of the active day's blocks, as the hour axis draws them.
    const QStringList& from = tg.ActiveFrom();
    const QStringList& to = tg.ActiveTo();
    for (int i = 0; i < from.size(); ++i) {
      const int y = tg.BlockBottomY(i);
      if (inRange(y)) Line(C, x1, y, x2, y);
      // A second line marks the start of the next block, but just when there is a break. Blocks
      // ending 09:30 and starting 09:45 get two lines GPIGapHeight apart; if the next one also
      // starts at 09:30, the single line serves both.
      if (i + 1 < from.size() && from[i + 1] != to.value(i) && inRange(y + GPIGapHeight))
        Line(C, x1, y + GPIGapHeight, x2, y + GPIGapHeight);
    }
  }
  for (int c = 1; c <= FColumns; ++c) {
    if (AColumn != -1 && c != AColumn) continue;
    Line(C, GPIColumnWidth * c - 1, 0, GPIColumnWidth * c - 1, h);
  }
  // In the week view the columns are days and may have different blocks, so the lines are worked
  // out column by column instead of being drawn across the full width.
  if (FLayout == gplDOW_UDATE) {
    for (int c = 1; c <= FColumns && c <= int(ColumnDays.size()); ++c) {
      if (AColumn != -1 && c != AColumn) continue;
      const QStringList& from = tg.FromAt(ColumnDays[size_t(c - 1)]);
      const QStringList& to = tg.ToAt(ColumnDays[size_t(c - 1)]);
      // first() and last() below need a list with at least one entry.
      if (from.isEmpty()) continue;
      const int cx1 = GPIColumnWidth * (c - 1), cx2 = GPIColumnWidth * c - 1;
      const int top = tg.HourStr2Y(from.first(), false), bottom = tg.HourStr2Y(to.last(), true);
      // The time before the day's first block and after its last one is filled darker and crossed
      // out with two diagonals.
      const TColor dark = AdjustColorRGB(back, -20, -20, -20);
      for (const TRect& r : {Rect(cx1, 0, cx2, top), Rect(cx1, bottom, cx2, h)}) {
        // A day whose first block starts at the very top, or whose last one reaches the bottom,
        // leaves an area without height, which is skipped.
        if (r.Bottom <= r.Top) continue;
        FillRectColor(C, dark, r);
        C.Pen().SetColor(clBlack);
        Line(C, r.Left, r.Top, r.Right, r.Bottom);
        Line(C, r.Left, r.Bottom, r.Right, r.Top);
      }
      // The diagonals have left the pen black.
      C.Pen().SetColor(ColorInactTab1);
      for (int i = 0; i < from.size(); ++i) {
        const int ys = tg.HourStr2Y(from[i], false), ye = tg.HourStr2Y(to.value(i), true);
        if (inRange(ys)) Line(C, cx1, ys, cx2, ys);
        if (inRange(ye)) Line(C, cx1, ye, cx2, ye);
      }
    }
  }
}

// Paints into the bitmap held by ImageHead, not onto the screen, so the result lasts until the
// next call and this must be called again when the columns or their names change. An exception is
// reported to the user and does not leave the method.
void TGPIGrid::DrawTitleRow() {
  if (!ImageHead || (TimeGrid && TimeGrid->DontDraw)) return;
  TBitmap& b = ImageHead->Picture();
  if (b.Empty()) return;
  try {
    TCanvas& c = b.Canvas();
    const TRect all = Rect(0, 0, b.Width(), b.Height());
    DrawGradientFromEdges(c, all, FTitleColEdge, FTitleColCenter, 0);
    c.Brush().SetColor(clBlack);
    c.FrameRect(all);
    c.Pen().SetColor(clBlack);
    for (int col = 1; col <= FColumns; ++col) Line(c, GPIColumnWidth * col - 1, 0, GPIColumnWidth * col - 1, b.Height());
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clBlack);
    for (int col = 1; col <= FColumns; ++col) {
      // The text area is the last 120 pixels of the column. Clipping it at the column's right edge
      // keeps a long name out of the neighbouring column.
      const int x = GPIColumnWidth * col - 120;
      c.SaveClip();
      c.IntersectClipRect(Rect(x - 3, 0, x + 120, b.Height()));
      const QString name = SLColNames->value(col - 1);
      if (FLayout == gplTeachers) {
        c.Font().SetSize(8);
        c.Font().SetStyle(0);
        const QString degree = SLDegrees.value(col - 1);
        QString label = SLColNamesExt.value(col - 1);
        // The degree has a line of its own above the name, so it is cut from the front of the
        // label: with degree "dr" the label "dr N." is printed as "N.".
        if (!degree.isEmpty() && label.startsWith(degree)) label.remove(0, degree.size());
        c.TextOut(x, 4, degree);
        c.TextOut(x, 21, label.trimmed());
      } else {
        c.Font().SetSize(9);
        c.Font().SetStyle(fsBold);
        c.TextOut(x, 5, FLayout == gplGroups ? name + QStringLiteral(": ") + SLColNamesExt.value(col - 1) : name);
      }
      c.RestoreClip();
    }
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TGPIGrid.DrawTitleRow) Błąd: ") + ErrorText(e));
  }
  ImageHead->Invalidate();
}

// Paints one item: gradient, frame, texts, icons and, for a stack, the layer buttons. AShow false
// hands over to TTimeRect::Draw, which erases the area and restores what lies beneath. Nothing is
// painted, and Drawn stays as it was, while BlockDraw is set or UD is invalid.
void TUDI::Draw(bool AShow, TCanvas& C) {
  if (!UD || !GPIGrid || GPIGrid->BlockDraw || UD->Invalid) return;
  if (!AShow) {
    TTimeRect::Draw(false, C);
    return;
  }
  TGPIUnit* u = UD->GPIUnit;
  const bool hidden = FMultiple == udmMultiHidden;
  // Items start one pixel below their block line, so an item at the top of the grid has Y1 = 1; it
  // is stretched to 0 to leave no gap. MultiBtnOver makes the same correction, and the two must
  // stay alike.
  const int y1 = Y1 == 1 ? 0 : Y1;
  // A selected item gives up a pixel at both sides so that its double red frame is not covered by
  // the fill.
  const TRect r = FSelected ? Rect(X1 + 1, y1, X2 - 1, Y2) : Rect(X1, y1, X2, Y2);
  const TRect frame = FSelected ? Rect(X1, y1 - 1, X2 - 1, Y2 + 1) : Rect(X1, y1 - 1, X2, Y2 + 1);
  if (hidden)
    DrawGradientFromEdges(C, r, TColor(u->Color - RGB(20, 20, 20)), RGB(230, 230, 230), 0);
  else
    DrawGradientFromEdges(C, r, u->Color, clWhite, 0);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FSelected ? clRed : clBlack);
  C.FrameRect(frame);
  if (FSelected) C.FrameRect(Rect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1));
  // Texts and icons are cut at the item's edge, which matters for short items where the lower text
  // lines do not fit.
  C.SaveClip();
  C.IntersectClipRect(r);
  C.Font().SetColor(hidden ? RGB(130, 130, 130) : clBlack);
  C.Brush().SetStyle(bsClear);
  C.Font().SetStyle(fsBold);
  C.TextOut(X1 + 3, y1 + 1, u->FORM_CODE);
  C.Font().SetStyle(0);
  // While its hours are being edited the item shows its code and the time fields in place of the
  // other details. Leaving that mode drops the edit controls at the next paint.
  if (FDragMode) {
    TTimeRect::Draw(true, C);
  } else {
    FreeTimeEdits();
    C.TextOut(X1 + 3, y1 + 13, u->OFR_FULL);
    const bool arrows = MultiCount > 1 && !hidden;
    // The right corner holds up to two icons 14 pixels wide. When SEX is 1 there is no second icon
    // and the first sits at X2 - 14; otherwise it moves to X2 - 28. With layer buttons in the
    // corner both icons go 13 pixels lower.
    const int ix = u->SEX == 1 ? X2 - 14 : X2 - 28, iy = arrows ? y1 + 15 : y1 + 2;
    TBitmap* icon = nullptr;
    // A unit with KIND 2 shows that icon even when it is locked as well.
    if (u->KIND == 2)
      icon = hidden ? GPIGrid->ImgAdmGray : GPIGrid->ImgAdm;
    else if (u->LOCK)
      icon = hidden ? GPIGrid->ImgLockGray : GPIGrid->ImgLock;
    if (icon) C.Draw(ix, iy, *icon);
    TBitmap* sex = nullptr;
    if (u->SEX == 2) sex = hidden ? GPIGrid->ImgSexManGray : GPIGrid->ImgSexMan;
    if (u->SEX == 3) sex = hidden ? GPIGrid->ImgSexWomanGray : GPIGrid->ImgSexWoman;
    if (u->SEX == 4) sex = hidden ? GPIGrid->ImgSexPairGray : GPIGrid->ImgSexPair;
    if (sex) C.Draw(ix + 14, iy, *sex);
    C.TextOut(X1 + 3, y1 + 26, u->OFR_TITLE);
    C.TextOut(X1 + 3, y1 + 39, u->TEACHERS);
    QString students = QString::number(u->NSTUD) + u'/' + QString::number(u->NMAX);
    // Period 1 is printed without a mark; other periods put their short name before the student
    // numbers.
    if (UD->PARITY != 1) students = GPIGrid->ParityShort(UD->PARITY) + QStringLiteral("  ") + students;
    C.TextOut(X1 + 3, y1 + 52, students);
    C.TextOut(X2 - 4 - C.TextWidth(UD->PLACE), y1 + 52, UD->PLACE);
  }
  // The clip has to end here, since the layer buttons start at y1 - 1, one pixel above the clipped
  // area.
  C.RestoreClip();
  // The button rectangles are repeated in MultiBtnOver: X2 - 55 to X2 - 39 for the previous layer
  // and X2 - 17 to X2 for the next. Change both places together or clicks will miss the drawn
  // buttons.
  if (MultiCount > 1 && !hidden) {
    DrawArrowBox(C, Rect(X2 - 55, y1 - 1, X2 - 39, y1 + 13), 4, clBlack, RGB(200, 200, 200), clWhite, clBlack, clBlack);
    DrawArrowBox(C, Rect(X2 - 17, y1 - 1, X2, y1 + 13), 3, clBlack, RGB(200, 200, 200), clWhite, clBlack, clBlack);
    const TRect box = Rect(X2 - 39, y1 - 1, X2 - 17, y1 + 13);
    FillRectColor(C, clWhite, box);
    C.Brush().SetColor(clBlack);
    C.FrameRect(box);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clBlack);
    // Layer counts from 0, so the first of three layers reads "1/3".
    const QString text = QString::number(Layer + 1) + u'/' + QString::number(MultiCount);
    C.TextOut(box.Left + (box.Width() - C.TextWidth(text)) / 2, y1, text);
  }
  // DrawOn relies on this flag to avoid painting the same item again from its other cells.
  Drawn = true;
}

// Shows or erases the time part shared by free blocks and items. Showing writes the hours and
// places the edit fields over them if they exist. Erasing fills the rectangle, hides the fields,
// then restores the grid lines and the neighbouring items that the fill has damaged.
void TTimeRect::Draw(bool AShow, TCanvas& C) {
  if (!GPIGrid) return;
  // Inside an item the first 12 pixels are taken by the unit's code, so the hours start below it.
  const int b = OwnerUDI ? 12 : 0;
  const int h = Y2 - Y1;
  if (AShow) {
    // The edit fields are controls beside the paint box, not pixels in it, so its own offset has
    // to be added to the grid coordinates.
    const int px = GPIGrid->PaintBox ? GPIGrid->PaintBox->Left() : 0;
    const int py = GPIGrid->PaintBox ? GPIGrid->PaintBox->Top() : 0;
    auto place = [&](TLigEdit* e, int x, int y, int eh) {
      if (!e) return;
      e->SetBounds(px + x, py + y, 44, eh);
      e->SetVisible(true);
    };
    const int oldSize = C.Font().Size();
    C.Font().SetSize(10);
    C.Brush().SetStyle(bsClear);
    if (eTmFrom) eTmFrom->SetText(TMFROM);
    if (eTmTo) eTmTo->SetText(TMTO);
    // The layout follows the height left for the hours. A free block needs 51 pixels for two
    // lines, 27 for one line and 16 for one line with low fields; an item needs 12 more, that is
    // 63, 39 and 28. Below that the fields are hidden and no hours are written.
    if (h >= b + 51) {
      C.TextOut(X1 + 5, Y1 + b + 8, QStringLiteral("Od: ") + TMFROM);
      C.TextOut(X1 + 5, Y1 + b + 30, QStringLiteral("Do: ") + TMTO);
      place(eTmFrom, X1 + 29, Y1 + b + 5, 20);
      place(eTmTo, X1 + 29, Y1 + b + 27, 20);
    } else if (h >= b + 27) {
      C.TextOut(X1 + 25, Y1 + b + 8, TMFROM + QStringLiteral(" - ") + TMTO);
      place(eTmFrom, X1 + 5, Y1 + b + 5, 20);
      place(eTmTo, X1 + 60, Y1 + b + 5, 20);
    } else if (h >= b + 16) {
      C.TextOut(X1 + 25, Y1 + b + 3, TMFROM + QStringLiteral(" - ") + TMTO);
      place(eTmFrom, X1 + 5, Y1 + b + 1, 15);
      place(eTmTo, X1 + 60, Y1 + b + 1, 15);
    } else {
      if (eTmFrom) eTmFrom->SetVisible(false);
      if (eTmTo) eTmTo->SetVisible(false);
    }
    // The caller goes on writing with this canvas, so the font size is put back.
    C.Font().SetSize(oldSize);
    return;
  }
  const TColor back = GPIGrid->BackColor();
  // An item's frame reaches one pixel above and below its rectangle, so a larger area is wiped
  // than for a free block.
  if (OwnerUDI)
    FillRectColor(C, back, Rect(X1, Y1 - 1, X2, Y2 + 2));
  else
    FillRectColor(C, back, Rect(X1, Y1 + 1, X2, Y2));
  if (eTmFrom) eTmFrom->SetVisible(false);
  if (eTmTo) eTmTo->SetVisible(false);
  GPIGrid->DrawMainGrid(C, Column, Y1 - 3, Y2);
  if (Column < 1 || Column > int(GPIGrid->FBlocks.size())) return;
  for (const auto& item : GPIGrid->ListOfUDI.Items) {
    TUDI* u = item.get();
    // The owner must be left out, or the item being erased would be painted straight back.
    if (u == OwnerUDI || u->Column != Column || u->Multiple() == udmMultiHidden) continue;
    // An item is repainted if its span meets the erased one, with two pixels to spare because
    // frames stick out beyond the rectangle.
    if (u->Y2 >= Y1 - 2 && u->Y1 <= Y2 + 2) u->Draw(true, C);
  }
}

// A block that has no column yet (Column below 1) is not painted. The border is two nested frames,
// blue when shown and in the background colour when erased.
void TGPISelectBlock::Draw(bool AShow, TCanvas& C) {
  if (Column < 1 || !GPIGrid) return;
  if (AShow) {
    DrawGradientVertical(C, Rect(X1, Y1 + 1, X2 - 3, Y2 - 2), GPIGrid->Color1SelBlock, GPIGrid->Color2SelBlock);
    TTimeRect::Draw(true, C);
  } else {
    TTimeRect::Draw(false, C);
  }
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(AShow ? clBlue : GPIGrid->BackColor());
  C.FrameRect(Rect(X1, Y1 + 1, X2 - 1, Y2));
  C.FrameRect(Rect(X1 + 1, Y1 + 2, X2 - 2, Y2 - 1));
}

// ----------------------------------------------------------------- day tabs

void TGPIGrid::PaintTabs(TCanvas& C) {
  // The week view shows the days as columns, so it has no tabs.
  if (FLayout == gplDOW_UDATE || !PaintBoxTabs || !TimeGrid) return;
  TGPITimeGrid& tg = *TimeGrid;
  const int w = PaintBoxTabs->Width();
  // With scrolling on, 40 pixels at the right are kept for the arrow; without it the tabs may run
  // to 4 pixels from the edge.
  const int limit = w - 40 + (tg.FCanScrollDays ? 0 : 36);
  // A scroll step counts as two tabs, in line with the 80 pixels by which TabsMouseUp shifts the
  // rectangles.
  for (int i = 2 * ScrollDayPos; i < int(TabRects.size()); ++i) {
    const TRect& r = TabRects[size_t(i)];
    if (r.Right > limit) break;
    const bool exists = i < int(tg.ExistingDays.size()) && tg.ExistingDays[size_t(i)];
    // ActiveDayIndx counts from 1, the tab index from 0.
    const bool active = tg.ActiveDayIndx == i + 1;
    if (active)
      DrawGradientVertical(C, r, ColorActTab1, ColorActTab2);
    else if (exists)
      DrawGradientVertical(C, r, ColorInactTab1, ColorInactTab2);
    else
      DrawGradientVertical(C, r, ColorDisTab1, ColorDisTab2);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(i < int(TabMouseOver.size()) && TabMouseOver[size_t(i)] ? clYellow : clBlack);
    C.FrameRect(r);
    C.Brush().SetStyle(bsClear);
    C.Font().SetSize(9);
    C.Font().SetStyle(0);
    const QString name = SLDayNames.value(i);
    const int x = r.Left + (r.Width() - C.TextWidth(name)) / 2, y = r.Top + (r.Height() - C.TextHeight(name)) / 2;
    // A day that can be chosen gets its name twice, first in grey one pixel up and left, which
    // makes the text look raised.
    if (exists && !active) {
      C.Font().SetColor(ColorInactTab1);
      C.TextOut(x - 1, y - 1, name);
    }
    C.Font().SetColor(exists ? clBlack : ColorInactTab1);
    C.TextOut(x, y, name);
  }
  if (tg.FCanScrollDays) {
    DrawArrowBox(C, tg.FScrollDayRect1, 4, ScrollDayOver1 ? clYellow : clBlack, ColorInactTab1, ColorInactTab2, clBlack,
                 clBlack);
    DrawArrowBox(C, Rect(w - 36, tg.FScrollDayRect2.Top, w - 3, tg.FScrollDayRect2.Bottom), 3,
                 ScrollDayOver2 ? clYellow : clBlack, ColorInactTab1, ColorInactTab2, clBlack, clBlack);
  }
}

// Keeps the hover flags of the tabs and the two arrows up to date. The strip is repainted just
// when a flag has changed, so moving about inside one tab costs nothing. TabMouseOver must have an
// entry for each tab rectangle, as it is indexed without a check.
void TGPIGrid::TabsMouseMove(TShiftState, int X, int Y) {
  TGPITimeGrid& tg = *TimeGrid;
  bool changed = false, any = false;
  for (int i = 0; i < int(TabRects.size()); ++i) {
    const TRect& r = TabRects[size_t(i)];
    // A tab reacts if its day exists and it lies wholly between the arrows; one scrolled beneath
    // an arrow must not light up.
    const bool over = i < int(tg.ExistingDays.size()) && tg.ExistingDays[size_t(i)] && PointInRect(X, Y, r) &&
                      r.Left > 29 && r.Right <= tg.FScrollDaysX2;
    if (TabMouseOver[size_t(i)] != over) {
      TabMouseOver[size_t(i)] = over;
      changed = true;
    }
    if (over) {
      TabMouseOverIdx = i;
      any = true;
    }
  }
  if (!any) TabMouseOverIdx = -1;
  const bool o1 = tg.FCanScrollDays && PointInRect(X, Y, tg.FScrollDayRect1);
  const bool o2 = tg.FCanScrollDays && PointInRect(X, Y, tg.FScrollDayRect2);
  if (o1 != ScrollDayOver1 || o2 != ScrollDayOver2) changed = true;
  ScrollDayOver1 = o1;
  ScrollDayOver2 = o2;
  // The timer takes over from here, because the pointer can leave the strip without a further move
  // event reaching it.
  if (any || o1 || o2) FTimer->SetEnabled(true);
  if (changed && PaintBoxTabs) PaintBoxTabs->Invalidate();
}

// Compares the real cursor position with the flags set by TabsMouseMove. It can clear a highlight
// but not set one, and it switches itself off once nothing is under the pointer.
void TGPIGrid::TabHoverTimer() {
  if (!PaintBoxTabs) {
    FTimer->SetEnabled(false);
    return;
  }
  const TPoint p = PaintBoxTabs->ScreenToClient(MouseCursorPos());
  bool still = false;
  for (int i = 0; i < int(TabRects.size()); ++i)
    if (TabMouseOver[size_t(i)]) {
      if (PointInRect(p.X, p.Y, TabRects[size_t(i)]))
        still = true;
      else
        TabMouseOver[size_t(i)] = false;
    }
  if (ScrollDayOver1 && !PointInRect(p.X, p.Y, TimeGrid->FScrollDayRect1)) ScrollDayOver1 = false;
  if (ScrollDayOver2 && !PointInRect(p.X, p.Y, TimeGrid->FScrollDayRect2)) ScrollDayOver2 = false;
  if (!still && !ScrollDayOver1 && !ScrollDayOver2) {
    TabMouseOverIdx = -1;
    FTimer->SetEnabled(false);
  }
  PaintBoxTabs->Invalidate();
}

void TGPIGrid::TabsMouseUp(TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  TGPITimeGrid& tg = *TimeGrid;
  const int w = PaintBoxTabs ? PaintBoxTabs->Width() : 0;
  // Scrolling moves the tab rectangles themselves, so painting and hit tests keep using the same
  // data. ScrollDayPos and the 80-pixel shift must change together, because PaintTabs picks its
  // first tab from ScrollDayPos.
  if (tg.FCanScrollDays && PointInRect(X, Y, tg.FScrollDayRect1)) {
    if (ScrollDayPos > 0) {
      --ScrollDayPos;
      for (TRect& r : TabRects) r = Rect(r.Left + 80, r.Top, r.Right + 80, r.Bottom);
    }
  } else if (tg.FCanScrollDays && PointInRect(X, Y, tg.FScrollDayRect2)) {
    // Scrolling stops once the last tab ends at or before w - 40, the same limit that PaintTabs
    // uses when the arrows are shown.
    if (!TabRects.empty() && TabRects.back().Right > w - 40) {
      ++ScrollDayPos;
      for (TRect& r : TabRects) r = Rect(r.Left - 80, r.Top, r.Right - 80, r.Bottom);
    }
  } else {
    for (int i = 0; i < int(TabRects.size()); ++i) {
      const TRect& r = TabRects[size_t(i)];
      if (i < int(tg.ExistingDays.size()) && tg.ExistingDays[size_t(i)] && PointInRect(X, Y, r) && r.Left > 29 &&
          r.Right <= tg.FScrollDaysX2) {
        tg.SetActiveDay(tg.slDays[i]);
        break;
      }
    }
  }
  if (PaintBoxTabs) PaintBoxTabs->Invalidate();
}

// ------------------------------------------------------------------ pointer

int TGPIGrid::YToMinutes(int AColumn, int Y, bool AWarn) {
  // Interpolates along the column's own time scale, inside blocks and in the breaks between them.
  // Say the day starts at 08:00 and its block 08:00-09:30 covers Y 0 to 90: Y 45 gives 525
  // minutes, or 08:45. If the next block starts at 09:45 on Y 96, then Y 92 is 2/6 of the break:
  // 90 + 5 minutes, or 09:35.
  TGPITimeGrid& tg = *TimeGrid;
  const int index = ColumnListIndex(AColumn);
  const QStringList& from = tg.FromAt(index);
  const QStringList& to = tg.ToAt(index);
  int prevBottom = 0, prevEnd = 0;
  for (int i = 0; i < from.size(); ++i) {
    const int f = tg.HourStr2Y(from[i], false), g = tg.HourStr2Y(to.value(i), true);
    const int s = Minutes(from[i]) - tg.FMinHour, e = Minutes(to.value(i)) - tg.FMinHour;
    // The stretch before a block runs from the previous block's end, or from FMinHour for the
    // first one. Requiring f > prevBottom also rules out a division by zero when blocks touch.
    if (Y >= prevBottom && Y < f && f > prevBottom)
      return int(Round(prevEnd + double(s - prevEnd) * (Y - prevBottom) / double(f - prevBottom))) + tg.FMinHour;
    if (Y >= f && Y <= g) {
      if (g == f) return s + tg.FMinHour;
      return int(Round(s + double(e - s) * (Y - f) / double(g - f))) + tg.FMinHour;
    }
    prevBottom = g;
    prevEnd = e;
  }
  // Points beyond the blocks: the top edge gives the start of the day and the bottom edge its end.
  // Elsewhere the answer is -1 without AWarn, and a warning with 0 when AWarn is set.
  if (Y <= 0) return tg.FMinHour;
  if (PaintBox && Y >= PaintBox->Height() - 1) return tg.FMaxHour;
  if (!AWarn) return -1;
  MsgWarning(QStringLiteral("Nie udało się umiejscowić na skali współrzędnej (Col,Y) = (%1,%2)").arg(AColumn).arg(Y));
  return 0;
}

// Returns the item under a point and, separately, the time block there. The two are independent: a
// null result with AColumn set means a free block, which GridClick uses to create a selection,
// while AColumn = -1 means the point lies in a break or outside the grid.
TUDI* TGPIGrid::HitTest(int X, int Y, QString& AFrom, QString& ATo, int& AColumn, int& ATop, int& ABottom) {
  AFrom.clear();
  ATo.clear();
  AColumn = ATop = ABottom = -1;
  if (!PaintBox || X < 0 || Y < 0 || X >= PaintBox->Width() || Y >= PaintBox->Height() ||
      X >= GPIColumnWidth * FColumns)
    return nullptr;
  try {
    TGPITimeGrid& tg = *TimeGrid;
    const int c0 = X / GPIColumnWidth;
    const int index = ColumnListIndex(c0 + 1);
    const QStringList& from = tg.FromAt(index);
    const QStringList& to = tg.ToAt(index);
    for (int i = 0; i < from.size(); ++i) {
      const int f = tg.HourStr2Y(from[i], false), g = tg.HourStr2Y(to.value(i), true);
      if (Y >= f && Y <= g) {
        AFrom = from[i];
        ATo = to.value(i);
        AColumn = c0 + 1;
        ATop = f;
        ABottom = g;
        break;
      }
    }
    // The warning is switched off in the call because this method gives its own, with both
    // coordinates.
    const int m = YToMinutes(c0 + 1, Y, false);
    if (m < 0) {
      MsgWarning(QStringLiteral("Nie udało się umiejscowić na skali współrzędnej (X,Y) = (%1,%2)").arg(X).arg(Y));
      return nullptr;
    }
    // Cells are 10 minutes long and start at FMinHour: with a day from 08:00, the time 08:47 is 47
    // minutes in and falls in cell 4.
    const int cell = (m - tg.FMinHour) / 10;
    if (c0 >= int(FBlocks.size())) return nullptr;
    const auto& cells = FBlocks[size_t(c0)];
    if (cell < 0 || cell >= int(cells.size())) return nullptr;
    const TListOfBLEM& l = cells[size_t(cell)];
    // The item of the visible layer comes first; if the cell has none, the one found by DrawnUDI
    // is taken, which lets a greyed item be clicked.
    if (TUDI* v = l.VisibleUDI()) return v;
    const int drawn = l.DrawnUDI();
    return drawn >= 0 ? l.Items[size_t(drawn)] : nullptr;
  } catch (const std::exception& e) {
    MsgWarning(QStringLiteral("Błąd podczas umiejscawiania na skali współrzędnej (X,Y) = (%1,%2)||||Komunikat: <i>")
                   .arg(X)
                   .arg(Y) +
               ErrorText(e) + QStringLiteral("</i>"));
    return nullptr;
  }
}

// Changes the selection of an item and, unless Alt is held, of the other items whose unit has the
// same code. SelectedUDIs is changed on the way, so do not call this while looping over that list.
void TUDI::SetSelected(bool AValue) {
  if (AValue == FSelected || !GPIGrid) return;
  FSelected = AValue;
  auto& s = GPIGrid->SelectedUDIs;
  if (AValue)
    s.push_back(this);
  else
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  if (!GPIGrid->FShift.Contains(ssAlt) && !GPIGrid->FAltRuleRunning && UD && UD->GPIUnit) {
    // The flag stops the items reached below from spreading the selection again and from
    // redrawing. The outermost call clears it and then redraws once for the whole group.
    GPIGrid->FAltRuleRunning = true;
    const QString code = UD->GPIUnit->CODE.trimmed();
    for (const auto& item : GPIGrid->ListOfUDI.Items) {
      TUDI* o = item.get();
      if (o == this || !o->UD || o->UD->Invalid || !o->UD->GPIUnit) continue;
      if (o->UD->GPIUnit->CODE.trimmed().compare(code, Qt::CaseInsensitive) == 0) o->SetSelected(AValue);
    }
    GPIGrid->FAltRuleRunning = false;
  }
  if (GPIGrid->PaintBox) {
    GPIGrid->PaintBox->Canvas().Font().SetSize(8);
    GPIGrid->PaintBox->Canvas().Font().SetColor(clBlack);
  }
  // A change of selection, in either direction, ends hour editing and removes the edit fields.
  SetDragMode(false);
  // With a group this runs once per changed item, the one that was clicked coming last.
  if (GPIGrid->FOnSelectionChange) GPIGrid->FOnSelectionChange(this);
  if (!GPIGrid->FAltRuleRunning) GPIGrid->Draw(-1, -1, -1);
}

void TUDI::SetDragMode(bool AValue) {
  FDragMode = AValue;
  if (AValue) {
    // The fields must exist before the redraw, because it is TTimeRect::Draw that positions and
    // shows them. Switching off does not redraw; SetSelected does that itself.
    CreateTimeEdits();
    if (GPIGrid) GPIGrid->Draw(-1, -1, -1);
  } else {
    FreeTimeEdits();
  }
}

// Tells which layer button lies under a point, using the rectangles painted by TUDI::Draw. Items
// that are not on top, or not stacked, have no buttons.
TMultiButton TUDI::MultiBtnOver(int AX, int AY) const {
  if (FMultiple != udmMultiOnTop || MultiCount <= 1 || !UD) return mbNone;
  const int y1 = UD->Y1 == 1 ? 0 : UD->Y1;
  if (PointInRect(AX, AY, Rect(X2 - 55, y1 - 1, X2 - 39, y1 + 13))) return mbPrev;
  if (PointInRect(AX, AY, Rect(X2 - 17, y1 - 1, X2, y1 + 13))) return mbNext;
  return mbNone;
}

// Shows another layer of a stack. The item is looked up in its column, OverlapRun gives the range
// of cells that belong together, and the new layer is set in the whole range so that the stack
// does not end up mixed. mbNone keeps the item's own layer, which is how a click brings a hidden
// item to the front.
void TGPIGrid::CycleLayer(TUDI* AUDI, TMultiButton AButton) {
  if (!AUDI) return;
  AUDI->SetSelected(false);
  const int col = AUDI->Column;
  if (col < 1 || col > int(FBlocks.size())) return;
  auto& cells = FBlocks[size_t(col - 1)];
  int cell = -1;
  for (int i = 0; i < int(cells.size()) && cell < 0; ++i)
    if (std::find(cells[size_t(i)].Items.begin(), cells[size_t(i)].Items.end(), AUDI) != cells[size_t(i)].Items.end())
      cell = i;
  if (cell < 0) return;
  int first = 0, last = 0;
  OverlapRun(col, cell, first, last);
  int layer = AUDI->Layer;
  if (AButton == mbNext) ++layer;
  if (AButton == mbPrev) --layer;
  // Layers wrap round: with three of them, next from layer 2 gives 0 and previous from layer 0
  // gives 2.
  if (layer >= AUDI->MultiCount) layer = 0;
  if (layer < 0) layer = AUDI->MultiCount - 1;
  for (int c = first; c <= last; ++c) ShowLayer(layer, cells[size_t(c)]);
  Draw(col, first, last);
}

// Derives the horizontal position and the place, group, teacher and day of a block from its
// Column, so it has to be called again after Column changes. Old values are cleared first, or a
// block dragged to another column could keep them.
void TGPIGrid::SetBlockContext(TGPISelectBlock* B) {
  if (!B) return;
  TGPITimeGrid& tg = *TimeGrid;
  B->X1 = GPIColumnWidth * (B->Column - 1);
  B->X2 = GPIColumnWidth * B->Column;
  B->Place.clear();
  B->Group.clear();
  B->TeacherCD.clear();
  const int i = B->Column - 1;
  if (FLayout == gplDOW_UDATE) {
    // ColumnDays holds positions from 1, hence the - 1 for slDays; 0 stands for a column without a
    // day.
    const int pos = i >= 0 && i < int(ColumnDays.size()) ? ColumnDays[size_t(i)] : 0;
    const QString day = pos > 0 ? tg.slDays.value(pos - 1) : QString();
    // A weekly grid fills Day and leaves UDate empty; a grid of dates sets Day to "0" and puts the
    // date in UDate.
    B->Day = tg.Kind == tgtWeek ? day : QStringLiteral("0");
    B->UDate = tg.Kind == tgtWeek ? QString() : day;
    return;
  }
  if (FLayout == gplPlaces) B->Place = SLPlaces.value(i);
  if (FLayout == gplGroups) B->Group = SLGroups.value(i);
  if (FLayout == gplTeachers) B->TeacherCD = SLTeachers.value(i);
  B->Day = tg.Kind == tgtWeek ? tg.FActiveDay : QStringLiteral("0");
  B->UDate = tg.Kind == tgtWeek ? QString() : tg.FActiveDay;
}

void TGPIGrid::RemoveSelectBlock(TGPISelectBlock* ABlock) {
  auto it = std::find_if(ListOfSelectBlock.begin(), ListOfSelectBlock.end(),
                         [&](const auto& b) { return b.get() == ABlock; });
  if (it == ListOfSelectBlock.end()) return;
  // The list owns the blocks, so erasing destroys this one. FOperationBlock must let go of it
  // first, and callers must not use their pointer afterwards.
  if (FOperationBlock == ABlock) FOperationBlock = nullptr;
  ListOfSelectBlock.erase(it);
  Draw(-1, -1, -1);
}

// The match is exact on column and both hours, so a block whose hours have been dragged away from
// the time grid is not found by a click on the original block.
bool TGPIGrid::RemoveSelectBlockAt(int AColumn, const QString& AFrom, const QString& ATo) {
  for (const auto& b : ListOfSelectBlock)
    if (b->Column == AColumn && b->TMFROM == AFrom && b->TMTO == ATo) {
      RemoveSelectBlock(b.get());
      // Leaving at once is required: the removal has just changed the list this loop runs over.
      return true;
    }
  return false;
}

// Hands the clicked item or free block to the operation that was waiting for it. The state goes
// back to opSelect before the hook runs, so the hook works with a grid in its normal state; op
// keeps the old value to choose the hook. Without a hook the wait just ends.
void TGPIGrid::ServeAwaitedTarget(TTimeRect& ATarget) {
  const TMouseOperation op = FOperation;
  if (!IsAwaited(op)) return;
  SetOperation(opSelect);
  if (op == opSelectPlaceMoveUts && TGPIGridHooks::MoveTerm) TGPIGridHooks::MoveTerm(*this, ATarget);
  if (op == opSelectPlaceCopyUts && TGPIGridHooks::CopyTerm) TGPIGridHooks::CopyTerm(*this, ATarget);
  if (op == opSelectPlaceFreePlaces && TGPIGridHooks::ShowFreePlaces) TGPIGridHooks::ShowFreePlaces(*this, ATarget);
}

bool TGPIGrid::IsDragState() const {
  return FOperation == opDragTopBlock || FOperation == opDragBottomBlock || FOperation == opDragBlock ||
         IsUDIDrag(FOperation);
}

void TGPIGrid::GridClick() {
  // A click that arrives during a drag is left to GridMouseUp, which decides whether the pointer
  // really moved.
  if (BlockDraw || IsDragState()) return;
  QString from, to;
  int col = -1, top = -1, bottom = -1;
  // The click brings no coordinates, so the last ones stored by the mouse handlers are used.
  TUDI* u = HitTest(FMouseX, FMouseY, from, to, col, top, bottom);
  const bool awaited = IsAwaited(FOperation);
  const bool shift = FShift.Contains(ssShift);
  if (u) {
    const TMultiButton b = u->MultiBtnOver(FMouseX, FMouseY);
    if (b != mbNone) {
      CycleLayer(u, b);
      return;
    }
    // The first click on a greyed item brings it to the front; selecting it takes another click.
    if (u->Multiple() == udmMultiHidden) {
      CycleLayer(u, mbNone);
      return;
    }
    if (!u->Selected()) {
      // While a target is awaited the earlier selection has to survive, since the clicked item is
      // added as the target and does not replace it.
      if (!shift && !awaited) DeselectAllUnits();
      u->SetSelected(true);
      if (awaited) ServeAwaitedTarget(*u);
    } else {
      u->SetSelected(false);
    }
    return;
  }
  if (col < 1) return;
  // A click on a block that is already selected removes it and creates nothing new.
  if (RemoveSelectBlockAt(col, from, to)) return;
  if (!shift && !awaited) DeselectAllBlocks();
  auto block = std::make_unique<TGPISelectBlock>(this);
  block->Column = col;
  block->Y1 = top;
  block->Y2 = bottom;
  block->TMFROM = from;
  block->TMTO = to;
  SetBlockContext(block.get());
  // The raw pointer stays valid after the move, because the list takes over the same object. The
  // block has to be in the list before it is served, as the hook receives a reference to it.
  TGPISelectBlock* b = block.get();
  ListOfSelectBlock.push_back(std::move(block));
  Draw(-1, -1, -1);
  if (awaited) ServeAwaitedTarget(*b);
}

void TGPIGrid::GridDblClick() {
  if (BlockDraw) return;
  QString from, to;
  int col = -1, top = -1, bottom = -1;
  TUDI* u = HitTest(FMouseX, FMouseY, from, to, col, top, bottom);
  if (!u) return;
  const TMultiButton b = u->MultiBtnOver(FMouseX, FMouseY);
  if (b != mbNone) {
    CycleLayer(u, b);
    return;
  }
  if (u->Multiple() == udmMultiHidden) {
    CycleLayer(u, mbNone);
    return;
  }
  // The editor opens for an item in the visible layer; a double click on a button or a greyed item
  // has already been used up as a layer change above.
  if (TGPIGridHooks::OpenUnitEditor && u->UD && u->UD->GPIUnit) TGPIGridHooks::OpenUnitEditor(*this, *u->UD->GPIUnit);
}

// Changes the pointer state, and all changes should go through here: entering an item drag saves
// the old times and column, leaving it commits the result, and the cursor follows the state.
// FOperationUDI must be set before a drag begins and still be set when it ends, or neither step
// happens.
void TGPIGrid::SetOperation(TMouseOperation AValue) {
  // The term as stored when a drag starts: the drag rewrites the drawn
  // item's and the term's times.
  if (!IsUDIDrag(FOperation) && IsUDIDrag(AValue) && FOperationUDI) {
    FDragFrom = FOperationUDI->TMFROM;
    FDragTo = FOperationUDI->TMTO;
    FDragColumn = FOperationUDI->Column;
  }
  // The commit runs before FOperation changes, so the hook still finds the grid in its drag state.
  if (IsUDIDrag(FOperation) && !IsUDIDrag(AValue) && FOperationUDI && TGPIGridHooks::CommitTermDrag)
    TGPIGridHooks::CommitTermDrag(*this, *FOperationUDI);
  FOperation = AValue;
  switch (AValue) {
    // opSelect drops the block but not FOperationUDI; GridMouseUp clears that one itself where
    // needed.
    case opSelect: FOperationBlock = nullptr; FCursor = crDefault; break;
    case opSelectPlaceMoveUts:
    case opSelectPlaceCopyUts:
    case opSelectPlaceFreePlaces:
    case opMoveBlock:
    case opDragBlock:
    case opMoveUDI:
    case opDragUDI: FCursor = crDrag; break;
    default: FCursor = crSizeNS; break;
  }
  if (PaintBox) PaintBox->SetCursor(FCursor);
}

// Turns the hover state found by GridMouseMove into the matching drag state. A press in opSelect
// or while a target is awaited just records the position.
void TGPIGrid::GridMouseDown(TMouseButton, TShiftState Shift, int X, int Y) {
  FShift = Shift;
  FMouseBtnX = FMouseX = X;
  FMouseBtnY = FMouseY = Y;
  if (BlockDraw) return;
  switch (FOperation) {
    case opResizeTopBlock:
      if (FOperationBlock) SetOperation(opDragTopBlock);
      break;
    case opResizeBottomBlock:
      if (FOperationBlock) SetOperation(opDragBottomBlock);
      break;
    case opMoveBlock:
      if (FOperationBlock) {
        // The grip point is remembered so that the block does not jump when the drag starts.
        // DragTo subtracts the vertical part; the column comes from the pointer itself.
        FOperationBlockDX = X - FOperationBlock->X1;
        FOperationBlockDY = Y - FOperationBlock->Y1;
        SetOperation(opDragBlock);
      }
      break;
    case opResizeTopUDI:
      if (FOperationUDI) SetOperation(opDragTopUDI);
      break;
    case opResizeBottomUDI:
      if (FOperationUDI) SetOperation(opDragBottomUDI);
      break;
    case opMoveUDI:
      if (FOperationUDI) {
        FOperationBlockDX = X - FOperationUDI->X1;
        FOperationBlockDY = Y - (FOperationUDI->UD ? FOperationUDI->UD->Y1 : FOperationUDI->Y1);
        SetOperation(opDragUDI);
      }
      break;
    default: break;
  }
}

void TGPIGrid::GridMouseUp(TMouseButton, TShiftState Shift, int X, int Y) {
  FShift = Shift;
  if (BlockDraw) return;
  // Up to 3 pixels in total still count as a click: 2 across and 1 down is a click, 2 and 2 is a
  // drag.
  const bool still = std::abs(X - FMouseBtnX) + std::abs(Y - FMouseBtnY) <= 3;
  switch (FOperation) {
    // Going back to the hover state lets the next press start another drag without a mouse move
    // between. For items this step also commits the new hours, through SetOperation.
    case opDragTopBlock: SetOperation(opResizeTopBlock); break;
    case opDragBottomBlock: SetOperation(opResizeBottomBlock); break;
    case opDragBlock:
      if (still) {
        // The state is still opDragBlock here, and RemoveSelectBlock clears FOperationBlock before
        // SetOperation resets the rest.
        RemoveSelectBlock(FOperationBlock);
        SetOperation(opSelect);
      } else {
        SetOperation(opMoveBlock);
      }
      break;
    case opDragTopUDI: SetOperation(opResizeTopUDI); break;
    case opDragBottomUDI: SetOperation(opResizeBottomUDI); break;
    case opDragUDI:
      if (still) {
        // SetOperation needs FOperationUDI for its commit, so the member is cleared after that
        // call and the local copy is used for the deselection.
        TUDI* u = FOperationUDI;
        SetOperation(opSelect);
        FOperationUDI = nullptr;
        if (u) u->SetSelected(false);
      } else {
        SetOperation(opMoveUDI);
      }
      break;
    default: break;
  }
}

void TGPIGrid::GridMouseMove(TShiftState Shift, int X, int Y) {
  FShift = Shift;
  if (BlockDraw) return;
  // A repeated event at the same point is ignored, except in opSelect, where a block or item may
  // have appeared under a resting pointer.
  if (X == FMouseX && Y == FMouseY && FOperation != opSelect) return;
  FMouseX = X;
  FMouseY = Y;
  if (IsDragState()) {
    DragTo(X, Y);
    return;
  }
  if (IsAwaited(FOperation)) return;
  // Free blocks are tested before items and win where the two overlap. With Y1 = 100 and Y2 = 190,
  // Y 96 to 104 grips the top edge, 186 to 194 the bottom edge and 105 to 185 moves the block. On
  // a very low block the top edge wins.
  for (const auto& b : ListOfSelectBlock) {
    if (X < b->X1 || X >= b->X2) continue;
    TMouseOperation op = opSelect;
    if (std::abs(Y - b->Y1) <= 4)
      op = opResizeTopBlock;
    else if (std::abs(Y - b->Y2) <= 4)
      op = opResizeBottomBlock;
    else if (Y > b->Y1 + 4 && Y < b->Y2 - 4)
      op = opMoveBlock;
    if (op != opSelect) {
      FOperationBlock = b.get();
      SetOperation(op);
      return;
    }
  }
  // The pointer has left the blocks, so a hover state that belongs to a block must end before the
  // items are looked at.
  if (FOperation == opResizeTopBlock || FOperation == opResizeBottomBlock || FOperation == opMoveBlock)
    SetOperation(opSelect);
  for (TUDI* u : SelectedUDIs) {
    // Items react to the pointer just while they are in drag mode; others are selected by clicks
    // alone.
    if (!u->DragMode() || !u->UD || X < u->X1 || X >= u->X2) continue;
    const int y1 = u->UD->Y1, y2 = u->UD->Y2;
    TMouseOperation op = opSelect;
    if (std::abs(Y - y1) <= 4)
      op = opResizeTopUDI;
    else if (std::abs(Y - y2) <= 4)
      op = opResizeBottomUDI;
    else if (Y > y1 + 4 && Y < y2 - 4)
      op = opMoveUDI;
    if (op != opSelect) {
      FOperationUDI = u;
      SetOperation(op);
      return;
    }
  }
  if (FOperation == opResizeTopUDI || FOperation == opResizeBottomUDI || FOperation == opMoveUDI)
    SetOperation(opSelect);
}

// Rounds down to a step of five minutes: 08:47 is 527 minutes and becomes 525, or 08:45.
int TGPIGrid::SnapMinutes(int AColumn, int Y) {
  const int m = YToMinutes(AColumn, Y);
  return m < 0 ? -1 : m - m % 5;
}

// Applies a pointer position to the block or item being dragged. If the snapped hour and the
// column are the same as before it returns early, so a redraw happens once per five-minute step
// and not with each pixel.
void TGPIGrid::DragTo(int X, int Y) {
  TGPITimeGrid& tg = *TimeGrid;
  // Dragging past either side stays in the outermost column. The inner std::max keeps the limits
  // valid for std::clamp when there are no columns.
  const int newCol = std::clamp(X / GPIColumnWidth + 1, 1, std::max(1, FColumns));
  auto setEdits = [](TTimeRect& R) {
    if (R.eTmFrom) R.eTmFrom->SetText(R.TMFROM);
    if (R.eTmTo) R.eTmTo->SetText(R.TMTO);
  };
  if (FOperationBlock && (FOperation == opDragTopBlock || FOperation == opDragBottomBlock || FOperation == opDragBlock)) {
    TGPISelectBlock& b = *FOperationBlock;
    if (FOperation == opDragBlock) {
      const int m = SnapMinutes(newCol, Y - FOperationBlockDY);
      if (m < 0) return;
      const QString start = MinutesToHourStr(m);
      if (start == b.TMFROM && newCol == b.Column) return;
      // CountEnding has to come before the assignment: it receives the new start while TMFROM
      // still holds the old one.
      b.CountEnding(start);
      b.TMFROM = start;
      b.Column = newCol;
      // Needs the new Column, from which it sets the block's edges and its place, group, teacher
      // or day.
      SetBlockContext(&b);
      b.Y1 = tg.HourStr2Y(b.TMFROM, false);
      b.Y2 = tg.HourStr2Y(b.TMTO, true);
    } else {
      const int m = SnapMinutes(b.Column, Y);
      if (m < 0) return;
      const QString t = MinutesToHourStr(m);
      if (FOperation == opDragTopBlock) {
        if (t == b.TMFROM) return;
        b.TMFROM = t;
        b.Y1 = tg.HourStr2Y(t, false);
      } else {
        if (t == b.TMTO) return;
        b.TMTO = t;
        b.Y2 = tg.HourStr2Y(t, true);
      }
    }
    setEdits(b);
    Draw(-1, -1, -1);
    return;
  }
  if (!FOperationUDI || !IsUDIDrag(FOperation)) return;
  TUDI& u = *FOperationUDI;
  if (FOperation == opDragUDI) {
    const int m = SnapMinutes(newCol, Y - FOperationBlockDY);
    if (m < 0) return;
    const QString start = MinutesToHourStr(m);
    if (start == u.TMFROM && newCol == u.Column) return;
    u.CountEnding(start);
    u.TMFROM = start;
    u.Column = newCol;
    u.X1 = GPIColumnWidth * (newCol - 1);
    u.X2 = GPIColumnWidth * newCol;
    // Items sit one pixel below the block line, unlike free blocks; the same + 1 appears in
    // TimeEditChange.
    u.Y1 = tg.HourStr2Y(u.TMFROM, false) + 1;
    u.Y2 = tg.HourStr2Y(u.TMTO, true);
  } else {
    const int m = SnapMinutes(u.Column, Y);
    if (m < 0) return;
    const QString t = MinutesToHourStr(m);
    if (FOperation == opDragTopUDI) {
      if (t == u.TMFROM) return;
      u.TMFROM = t;
      u.Y1 = tg.HourStr2Y(t, false) + 1;
    } else {
      // An end dragged to or above the start stays where it was.
      if (t == u.TMTO || m < tg.FMinHour || m <= Minutes(u.TMFROM)) return;
      u.TMTO = t;
      u.Y2 = tg.HourStr2Y(t, true);
    }
  }
  // Passes the new hours on from the drawn item. The values from before the drag remain in
  // FDragFrom, FDragTo and FDragColumn.
  u.SyncToUD();
  setEdits(u);
  Draw(-1, -1, -1);
}

// ------------------------------------------------------------- hour edits

void TTimeRect::CreateTimeEdits() {
  // The two fields are created and freed together, so testing one is enough and a second call does
  // nothing.
  if (eTmFrom || !GPIGrid) return;
  TWinControl* parent = GPIGrid->ScrollBox ? static_cast<TWinControl*>(GPIGrid->ScrollBox)
                                           : (GPIGrid->PaintBox ? GPIGrid->PaintBox->Parent() : nullptr);
  if (!parent) return;
  for (TLigEdit** e : {&eTmFrom, &eTmTo}) {
    *e = Make<TLigEdit>(parent);
    TLigEdit* edit = *e;
    edit->SetDataType(edtHour);
    edit->AutoSelect = false;
    edit->Font().SetSize(8);
    // A field stays invisible until TTimeRect::Draw has worked out where it belongs.
    edit->SetVisible(false);
    edit->SetParent(parent);
    // The handlers capture this rectangle, so the fields must not outlive it; FreeTimeEdits
    // detaches and deletes them.
    edit->OnChange = [this, edit](TObject*) { TimeEditChange(edit); };
    edit->OnEnter = [this](TObject*) {
      // The remove action is off while an hour is being typed, so it cannot take away the selected
      // unit in the middle of the edit.
      if (GPIGrid->ActionRemove) GPIGrid->ActionRemove->SetEnabled(false);
    };
    edit->OnExit = [this](TObject*) {
      if (GPIGrid->ActionRemove && GPIGrid->FOperation == opSelect) GPIGrid->ActionRemove->SetEnabled(true);
    };
  }
}

void TTimeRect::FreeTimeEdits() {
  for (TLigEdit** e : {&eTmFrom, &eTmTo}) {
    if (!*e) continue;
    TLigEdit* edit = *e;
    *e = nullptr;
    // The member is emptied and the handlers are detached before the delete, so that an event
    // raised while the field is being destroyed cannot call back into this rectangle.
    edit->OnChange = nullptr;
    edit->OnEnter = nullptr;
    edit->OnExit = nullptr;
    delete edit;
  }
}

// Applies a typed hour at once to the rectangle and redraws. Unlike a drag, it does not snap to
// five minutes.
void TTimeRect::TimeEditChange(TLigEdit* AEdit) {
  if (!AEdit || !GPIGrid) return;
  const QString text = AEdit->Text();
  // Unfinished input such as "08:3" is ignored until it has five characters with the colon in
  // place, so the old hour stays in force while the user types.
  if (text.size() != 5 || text[2] != u':') return;
  TGPITimeGrid& tg = *GPIGrid->TimeGrid;
  if (AEdit == eTmFrom) {
    TMFROM = PadHour(text);
    Y1 = tg.HourStr2Y(TMFROM, false) + (OwnerUDI ? 1 : 0);
  } else if (AEdit == eTmTo) {
    TMTO = PadHour(text);
    Y2 = tg.HourStr2Y(TMTO, true);
  }
  if (OwnerUDI) SyncToUD();
  GPIGrid->Draw(-1, -1, -1);
}
