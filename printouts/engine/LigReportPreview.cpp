// The preview: the current page played into a buffer and drawn, scaled by
// the zoom, into a page rectangle over a coloured background; the whole
// image is kept in a bitmap that the control paints at its scroll position.

#include <algorithm>
#include <cmath>

#include "platform/core/RtlMath.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/LigReportInternal.h"

using ligreport::RoundSat;

namespace {
// Turns the current page into a bitmap and paints that bitmap at the scroll position. Resize sets
// the scroll ranges from the zoomed page size, then PositionPreview scrolls and calls
// RenderPreview, which redraws DisplayCanvas. DoPaint merely copies DisplayCanvas, so a change of
// page, zoom or colours has to pass through RenderPreview before a repaint can show it. Page sizes
// start as printer pixels and become screen pixels through PrinterToScreen and the zoom. While
// FCreating is set, nothing is rendered.
int ScreenPPI() { return Screen ? Screen->PixelsPerInch() : 96; }
}  // namespace

// Printer pixels per screen pixel: 600 dpi against a 96 ppi screen gives 6.25. The fallback is 1,
// since callers divide by the result.
double TLigReport::PrinterToScreen(bool AHorizontal) const {
  if (bNoPrinter) return 1;
  try {
    const int screen = ScreenPPI();
    return screen > 0 ? double(AHorizontal ? PrinterXDPI() : PrinterYDPI()) / screen : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

int TLigReport::MMToScreenPixels(double AMM, bool AHorizontal, bool AZoomed) const {
  (void)AHorizontal;  // the screen resolves both directions alike
  // Rounds to whole pixels before the zoom is applied: 210 mm at 96 ppi is 794, and at 50% that
  // becomes 397.
  const int px = RoundSat(AMM / 25.4 * ScreenPPI());
  return AZoomed ? RoundSat(px * fZoomPercent / 100.0) : px;
}

int TLigReport::PreviewPageSize(bool AWidth) const {
  double pixels = 0;
  const QStringList& stored = AWidth ? fPageWidths : fPageHeights;
  // An index past the stored list yields an empty string, which converts to 0 and so falls through
  // to the printer's sheet or to 210 x 297 mm.
  const double mm = fPageNumber >= 1 ? stored.value(fPageNumber - 1).toDouble() : 0;
  if (mm > 0) {
    pixels = AWidth ? MM_ToPixelsH(mm) : MM_ToPixelsV(mm);
  } else if (bNoPrinter) {
    pixels = MMToScreenPixels(AWidth ? 210 : 297, AWidth, false);
  } else {
    try {
      pixels = AWidth ? Printer()->PhysicalWidth() : Printer()->PhysicalHeight();
    } catch (const std::exception&) {
      pixels = MMToScreenPixels(AWidth ? 210 : 297, AWidth, false);
    }
  }
  // Without a printer the divisor is 1, so sizes already in screen pixels pass unchanged. With
  // one, 4960 printer pixels at ratio 6.25 and 50% give 397.
  return RoundSat(pixels * fZoomPercent / PrinterToScreen(AWidth) / 100.0);
}

const TBitmap& TLigReport::DisplayBitmap() const {
  // Returned by reference until the first render, so it has to outlive the call.
  static const TBitmap empty;
  return DisplayCanvas ? *DisplayCanvas : empty;
}

void TLigReport::RenderPreview() {
  if (FCreating) return;
  if (!DisplayCanvas) DisplayCanvas = std::make_unique<TBitmap>();
  const int W = PreviewPageSize(true), H = PreviewPageSize(false);
  TBitmap& d = *DisplayCanvas;
  d.SetPixelFormat(pf32bit);
  // At least as large as the control, so that the background also covers the area beside a small
  // page.
  d.SetSize(std::max(Width(), W + 20), std::max(Height(), H + 20));
  TCanvas& c = d.Canvas();
  // Centred, but never closer to the left edge than ShadowOffset: a width of 1000 and a page of
  // 600 give 200, while a page wider than the control would give a negative left.
  const TRect page = Rect(std::max(ShadowOffset, (WidthReal() - W) / 2), ShadowOffset, 0, 0);
  const TRect pr = Rect(page.Left, page.Top, page.Left + W, page.Top + H);
  // Background around the page.
  c.Brush().SetStyle(bsSolid);
  if (GradientBackground) {
    // The divisor is one less than the height, so the first row is exactly Color1 and the last
    // exactly Color2; the minimum of 1 avoids dividing by zero.
    const int dh = std::max(d.Height() - 1, 1);
    const int r1 = Color1 & 0xFF, g1 = (Color1 >> 8) & 0xFF, b1 = (Color1 >> 16) & 0xFF;
    const int r2 = Color2 & 0xFF, g2 = (Color2 >> 8) & 0xFF, b2 = (Color2 >> 16) & 0xFF;
    for (int y = 0; y < d.Height(); ++y) {
      // Linear blend by row: with dh 100, red going from 0 to 200 is 50 at row 25.
      const TColor row = RGB((r1 * (dh - y) + r2 * y) / dh, (g1 * (dh - y) + g2 * y) / dh, (b1 * (dh - y) + b2 * y) / dh);
      c.Brush().SetColor(row);
      // Rows beside the page get two strips only, because the page itself is filled white
      // afterwards.
      if (y >= pr.Top && y < pr.Bottom) {
        c.FillRect(Rect(0, y, pr.Left, y + 1));
        c.FillRect(Rect(pr.Right, y, d.Width(), y + 1));
      } else {
        c.FillRect(Rect(0, y, d.Width(), y + 1));
      }
    }
  } else {
    c.Brush().SetColor(Color1);
    c.FillRect(Rect(0, 0, d.Width(), pr.Top));
    c.FillRect(Rect(0, pr.Bottom, d.Width(), d.Height()));
    c.FillRect(Rect(0, pr.Top, pr.Left, pr.Bottom));
    c.FillRect(Rect(pr.Right, pr.Top, d.Width(), pr.Bottom));
  }
  // The page, white and framed (the frame one pixel lower at the bottom).
  c.Brush().SetColor(clWhite);
  c.FillRect(pr);
  c.Brush().SetColor(clBlack);
  c.FrameRect(Rect(pr.Left, pr.Top, pr.Right, pr.Bottom + 1));
  // Page number 0 fails this test and leaves an empty white sheet.
  if (fPageNumber >= 1 && fPageNumber <= PageCount()) {
    const TMetafile* meta = fPages->GetPage(fPageNumber - 1);
    // The buffer holds half the printable page in printer pixels.
    if (!CnvBuffer) CnvBuffer = std::make_unique<TBitmap>();
    TBitmap& b = *CnvBuffer;
    b.SetPixelFormat(pf32bit);
    b.SetSize(std::max(meta->Width / 2, 1), std::max(meta->Height / 2, 1));
    b.Canvas().Brush().SetStyle(bsSolid);
    b.Canvas().Brush().SetColor(clWhite);
    // The buffer is reused between renders, so the previous page has to be wiped before the next
    // is played over it.
    b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
    meta->PlayOn(b.Canvas(), Rect(0, 0, b.Width(), b.Height()));
    // The extra pixel on each side keeps the picture off the black frame.
    const TRect into = Rect(pr.Left + RoundSat(MMToScreenPixels(GutterLeft(), true, true)) + 1,
                            pr.Top + RoundSat(MMToScreenPixels(GutterTop(), false, true)) + 1,
                            pr.Right - 1, pr.Bottom - 1);
    // The printable area keeps the paper's proportions less the gutters.
    const int iw = std::min(into.Width(), RoundSat(meta->Width * fZoomPercent / PrinterToScreen(true) / 100.0));
    const int ih = std::min(into.Height(), RoundSat(meta->Height * fZoomPercent / PrinterToScreen(false) / 100.0));
    // At small zooms the gutters and frame pixels can use up the whole page, leaving nothing to
    // stretch into.
    if (iw > 0 && ih > 0) c.StretchDraw(Rect(into.Left, into.Top, into.Left + iw, into.Top + ih), b);
  }
  if (ShowMargins) {
    // Drawn after the page content, so the margin frame lies over it; it exists in the preview
    // bitmap only.
    const TRect m = Rect(pr.Left + MMToScreenPixels(MarginLeft(), true, true),
                         pr.Top + MMToScreenPixels(MarginTop(), false, true),
                         pr.Right - MMToScreenPixels(MarginRight(), true, true),
                         pr.Bottom - MMToScreenPixels(MarginBottom(), false, true));
    c.Brush().SetColor(RGB(192, 192, 192));
    c.FrameRect(m);
  }
}

void TLigReport::DoPaint() {
  if (!DisplayCanvas || DisplayCanvas->Width() < 10) return;
  TCustomLigScrollBox::DoPaint();
  // Scrolling right or down moves the image the opposite way, hence the negative offsets.
  Canvas().Draw(-PosHor(), -PosVer(), *DisplayCanvas);
}

void TLigReport::Invalidate() {
  if (FCreating) return;
  if (fFirstPaint) {
    // Cleared before the calls below, so a nested Invalidate would render instead of positioning
    // again.
    fFirstPaint = false;
    PositionPreview();
    SetColor(clBtnFace);
  } else {
    // The pages may have changed since the image was made.
    RenderPreview();
  }
  // An open update holds back only the repaint; the bitmap has been rebuilt by now in either case.
  if (fUpdateRefCount <= 0) TCustomLigScrollBox::Invalidate();
}

// Only the outermost call of nested updates refreshes: a count of 2 drops to 1 and nothing
// happens. The count stops at 0, where a surplus call still refreshes.
void TLigReport::EndUpdate() {
  if (fUpdateRefCount > 0) --fUpdateRefCount;
  if (fUpdateRefCount == 0) Invalidate();
}

void TLigReport::PositionPreview() {
  if (FCreating) return;
  switch (ZoomLocation) {
    case zlTopLeft:
      SetPosHor(0);
      SetPosVer(0);
      break;
    case zlTopCenter:
      SetPosVer(0);
      // Half of the range that does not fit: a range of 1000 with 600 visible scrolls to 200.
      SetPosHor((RangeX() - CountHor()) / 2);
      break;
    case zlCenter:
      SetPosHor((RangeX() - CountHor()) / 2);
      SetPosVer((RangeY() - CountVer()) / 2);
      break;
  }
  RenderPreview();
}

void TLigReport::Resize() {
  if (FCreating) {
    TCustomLigScrollBox::Resize();
    return;
  }
  if (FResizing) return;
  FResizing = true;
  // Resets the flag on every way out, exceptions included; otherwise later resizes would be
  // ignored.
  struct TEnd {
    bool& F;
    ~TEnd() { F = false; }
  } end{FResizing};
  const int W = PreviewPageSize(true), H = PreviewPageSize(false);
  // Has to come before PositionPreview, which reads these ranges and visible counts to centre the
  // page.
  SetAll(W + 2 * ShadowOffset + 2, H + 2 * ShadowOffset + 2, CtWidth() - 2 * iBorder(), CtHeight() - 2 * iBorder());
  PositionPreview();
  TCustomLigScrollBox::Resize();
}

void TLigReport::DoPosHorChanged() {
  TCustomLigScrollBox::DoPosHorChanged();
  // Calls the base version on purpose: the class's own Invalidate would render the whole page
  // again at each scroll step.
  TCustomLigScrollBox::Invalidate();
}

void TLigReport::DoPosVerChanged() {
  TCustomLigScrollBox::DoPosVerChanged();
  TCustomLigScrollBox::Invalidate();
}

void TLigReport::SetPageNumber(int AValue) {
  if (AValue >= 1 && AValue <= PageCount()) {
    fPageNumber = AValue;
    PositionPreview();
    TCustomLigScrollBox::Invalidate();
    return;
  }
  // While loading, or with no pages, an out-of-range number is ignored and the old one stays;
  // otherwise the number becomes 0 and the caller gets an exception.
  if (Loading() || PageCount() == 0) return;
  fPageNumber = 0;
  throw EPagePrinter(QStringLiteral("PageNumber must be between 1 and %1").arg(PageCount()));
}

void TLigReport::SetZoomPercent(int AValue) {
  fZoomPercent = std::clamp(AValue, 1, 1000);
  // Recomputes the scroll ranges for the new zoom, and through PositionPreview also renders the
  // bitmap.
  Resize();
  TCustomLigScrollBox::Invalidate();
}

void TLigReport::ZoomToWidth() {
  try {
    // The zoom below inverts the formula of PreviewPageSize. With a width of 827, ShadowOffset 10,
    // ratio 6.25 and a 5000 pixel page, (82700 - 2000 - 700) * 6.25 / 5000 gives 100. A printer
    // error leaves the zoom as it was.
    const int page = bNoPrinter ? MMToScreenPixels(210, true, false) : Printer()->PhysicalWidth();
    if (page > 0)
      SetZoomPercent(int((WidthReal() * 100.0 - ShadowOffset * 200.0 - 700) * PrinterToScreen(true) / page));
  } catch (const std::exception&) {
  }
}

void TLigReport::ZoomToHeight() {
  try {
    const int page = bNoPrinter ? MMToScreenPixels(297, false, false) : Printer()->PhysicalHeight();
    if (page > 0) SetZoomPercent(int((HeightReal() * 100.0 - ShadowOffset * 200.0) * PrinterToScreen(false) / page));
  } catch (const std::exception&) {
  }
}

void TLigReport::ZoomToFit() {
  // Compares proportions, which the zoom hardly affects: a page at 0.71 in a client area at 2.0 is
  // limited by height, so ZoomToHeight is used.
  const double page = double(PreviewPageSize(true)) / std::max(PreviewPageSize(false), 1);
  const double client = double(ClientWidth()) / std::max(ClientHeight(), 1);
  if (page > client)
    ZoomToWidth();
  else
    ZoomToHeight();
}
