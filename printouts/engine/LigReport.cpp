/*
 * Lays out a paged report: it converts millimetres to printer pixels, moves a cursor inside the
 * margins, records drawing into page metafiles and plays stored pages onto a printer. A document
 * goes from BeginDoc through writing and NewPage to EndDoc; opening a recorded page first closes
 * the one before, and that is when headers and footers are drawn. Margins, gutters, paper size and
 * offset feed RecalcStarts, whose print area drives the cursor, page breaks and borders. Page
 * numbers, cursor and row height are also published as VariableCUBE variables. For templates using
 * PAGE_COUNT, CountPages makes a dry run that fills the page marks from which numbers and totals
 * come.
 */
#include "printouts/engine/LigReport.h"
#include "printouts/engine/Instructions.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Messages.h"
#include "platform/core/CodePages.h"
#include "platform/core/RtlMath.h"
#include "printouts/engine/LigReportInternal.h"
#include "printouts/engine/TextFunctions.h"
#include "printouts/engine/VariableCUBE.h"

// Empty until something is assigned. Calling an empty std::function throws, so test it before use.
TSelectBlobHook REP_SQLSelectBLOB;
TSendMailHook REP_SQLSendMail;

namespace {

// Serves both as the resolution when the printer cannot report one and as the base of the ByDPI
// scale factors.
constexpr double FallbackDPI = 300.0;
constexpr double MinPaperMM = 30.0, MaxPaperMM = 5080.0;

using ligreport::ReadNumber;

// Millimetres at a resolution, saturated at the integer range.
int ToPixels(double AMM, double ADpi) { return ligreport::RoundSat(AMM / 25.4 * ADpi); }

// A header or footer text: trimmed, one pair of enclosing quotes removed.
QString RunningText(const QString& AText) {
  QString t = AText.trimmed();
  // The size test keeps a lone quote character as it is. Only the outer pair goes, so a doubly
  // quoted text keeps its inner quotes.
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) t = t.mid(1, t.size() - 2);
  return t;
}

}  // namespace

// ---------------------------------------------------------------- TPageList

TMetafile* TPageList::GetPage(int AIndex) const {
  // Indexes start at 0. The check runs on the signed value, before the cast could turn -1 into a
  // huge index.
  if (AIndex < 0 || AIndex >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FPages[size_t(AIndex)].get();
}

// The returned pointer stays valid while the vector grows, because the vector moves the owners and
// not the metafiles. It dies with the list, which ResetPageList replaces.
TMetafile* TPageList::Add(std::unique_ptr<TMetafile> APage) {
  FPages.push_back(std::move(APage));
  return FPages.back().get();
}

// ---------------------------------------------------------------- creation

TLigReport::TLigReport(TComponent* AOwner) : TCustomLigScrollBox(AOwner) {}

void TLigReport::DoCreate() {
  TCustomLigScrollBox::DoCreate();
  // While this is set, gutters and unset paper sizes come from fixed values (6 mm, 210 x 297 mm)
  // and the printer is not asked.
  FCreating = true;
  try {
    if (Printer()->Printers().isEmpty()) MsgWarning(QStringLiteral("W systemie nie zainstalowana żadnej drukarki"));
  } catch (const std::exception& E) {
    MsgWarning(QStringLiteral("(TLigReport.Create) Error during checking printer settings!||Błąd: ") +
               QString::fromUtf8(E.what()));
  }
  try {
    fForcedLineSpace = -1;
    fCursorX = fCursorY = fCursorX_mem = fCursorY_mem = 0;
    VariableCUBE().AddVariableString(QStringLiteral("CursorX"), QStringLiteral("0"));
    VariableCUBE().AddVariableString(QStringLiteral("CursorY"), QStringLiteral("0"));
    fPageNumber = 0;
    try {
      bNoPrinter = Printer()->Printers().isEmpty();
    } catch (...) {
      // A printer list that cannot be read counts as no printer, which later selects the screen
      // resolution and the fixed page geometry.
      bNoPrinter = true;
    }
    Font().SetCharset(238);
    Font().SetSize(11);
    Font().SetStyle(0);
    SetBounds(Left(), Top(), 280, 360);
    FMarginTop = FMarginBottom = FMarginLeft = FMarginRight = 6;
    FCopies = 1;
    FPrintFromPage = FPrintToPage = 0;
    ColsBGColor[0] = -1;
    std::fill(std::begin(ColsBGColor), std::end(ColsBGColor), TColor(-1));
    // Cleared before the first page is made, so that page already gets the real paper size and
    // gutters.
    FCreating = false;
    try {
      ResetPageList(false);
    } catch (const std::exception& E) {
      MsgError(QStringLiteral("reset page list"));
    }
    // Runs the default 6 mm margins through their setters, which raise them where the printer's
    // gutters are wider.
    RefreshProperties();
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.Create) General error!||Błąd: ") + QString::fromUtf8(E.what()));
  }
  // Repeated for the path where an exception skipped the earlier reset.
  FCreating = false;
}

// The canvas goes before the metafile it draws on, and fPage is cleared before the list it may
// point into. Resetting the canvas directly, not through FinishPrintPage, raises no OnFinishPage
// and draws no footer during destruction.
void TLigReport::DoDestroy() {
  ShowPrintProgress(QStringLiteral("<KONIEC>"), 0, 0, 0);
  fPCanvas.reset();
  fTempPage.reset();
  fPage = nullptr;
  fPages.reset();
  TCustomLigScrollBox::DoDestroy();
}

// ------------------------------------------------------------------- units

int TLigReport::PrinterXDPI() const {
  // The resolution is cached after the first question, even in const methods. BeginDoc sets it
  // back to -1 so that a newly chosen printer is asked again.
  if (FXDPI > 0) return FXDPI;
  if (bNoPrinter) return FXDPI = Screen ? Screen->PixelsPerInch() : 96;
  try {
    return FXDPI = Printer()->Resolution();
  } catch (const EPrinter&) {
    return FXDPI = int(FallbackDPI);
  }
}

// Both axes share one resolution, so horizontal and vertical conversions give equal results.
int TLigReport::PrinterYDPI() const { return PrinterXDPI(); }

// Scale against 300 dpi: a 600 dpi printer gives 2.0, so a pen 2 units wide becomes 4 pixels.
double TLigReport::PrinterXDPI_ByDPI() const { return PrinterXDPI() / FallbackDPI; }
double TLigReport::PrinterYDPI_ByDPI() const { return PrinterYDPI() / FallbackDPI; }

// For example, 10 mm at 300 dpi is 10 / 25.4 * 300 = 118.11, so 118 pixels.
int TLigReport::MM_ToPixelsH(double AMM) const { return ToPixels(AMM, PrinterXDPI()); }
int TLigReport::MM_ToPixelsV(double AMM) const { return ToPixels(AMM, PrinterYDPI()); }
double TLigReport::PixelsToMM_H(int APixels) const { return APixels / double(PrinterXDPI()) * 25.4; }
double TLigReport::PixelsToMM_V(int APixels) const { return APixels / double(PrinterYDPI()) * 25.4; }

// ---------------------------------------------------------------- geometry

double TLigReport::PhysicalPageWidth() const {
  // A paper size set by the template wins over the printer's; 0 means none was set.
  if (FPhysicalPageWidth > 0) return FPhysicalPageWidth;
  if (FCreating || bNoPrinter) return 210;
  try {
    return Printer()->PhysicalWidth() / double(Printer()->Resolution()) * 25.4;
  } catch (const EPrinter&) {
    return 210;
  }
}

double TLigReport::PhysicalPageHeight() const {
  if (FPhysicalPageHeight > 0) return FPhysicalPageHeight;
  if (FCreating || bNoPrinter) return 297;
  try {
    return Printer()->PhysicalHeight() / double(Printer()->Resolution()) * 25.4;
  } catch (const EPrinter&) {
    return 297;
  }
}

double TLigReport::GutterTop() const {
  // The gutter is the strip the printer cannot reach. GutterBottom and GutterRight reuse the top
  // and left values, so the strip is taken as symmetrical.
  if (FCreating || bNoPrinter) return 6;
  try {
    return Printer()->PhysicalOffsetY() / double(Printer()->Resolution()) * 25.4;
  } catch (const EPrinter&) {
    return 6;
  }
}

double TLigReport::GutterLeft() const {
  if (FCreating || bNoPrinter) return 6;
  try {
    return Printer()->PhysicalOffsetX() / double(Printer()->Resolution()) * 25.4;
  } catch (const EPrinter&) {
    return 6;
  }
}

double TLigReport::AvailablePageWidth() const { return PhysicalPageWidth() - GutterLeft() - GutterRight(); }
double TLigReport::AvailablePageHeight() const { return PhysicalPageHeight() - GutterTop() - GutterBottom(); }

// The binding allowance sits on the left of odd pages and on the right of even ones. Page 0,
// before a document starts, counts as even. The result changes with fPageNumber, so RecalcStarts
// must run after each page change.
double TLigReport::MarginLeft() const { return fPageNumber % 2 == 1 ? FMarginLeft + FMarginBinding : FMarginLeft; }
double TLigReport::MarginRight() const { return fPageNumber % 2 == 0 ? FMarginRight + FMarginBinding : FMarginRight; }

void TLigReport::CheckNotPrinting(const char* AWhat) const {
  if (fPrinting) throw EPagePrinter(QStringLiteral("Unable to change %1 while printing").arg(QLatin1String(AWhat)));
}

double TLigReport::MarginClamped(double AValue, double ALow, double AHigh) const {
  // NaN falls to the low bound. When the range is inverted the low bound wins, for example low 6
  // and high 4 give 6, whereas std::clamp would be undefined there.
  if (std::isnan(AValue)) return ALow;
  return std::max(ALow, std::min(AValue, AHigh));
}

void TLigReport::SetMargin(double& AField, double AValue, const char* AWhat, double ALow, double AHigh) {
  // An unchanged value returns before the printing check, so setting the same margin again during
  // a document does not raise. RefreshProperties has to work around this shortcut.
  if (AValue == AField) return;
  CheckNotPrinting(AWhat);
  AField = MarginClamped(AValue, ALow, AHigh);
  RecalcStarts();
  Invalidate();
}

void TLigReport::SetMarginTop(double AValue) {
  SetMargin(FMarginTop, AValue, "top margin", GutterTop(), PhysicalPageHeight() - GutterBottom());
}

void TLigReport::SetMarginBottom(double AValue) {
  SetMargin(FMarginBottom, AValue, "bottom margin", GutterBottom(), PhysicalPageHeight() - GutterTop());
}

void TLigReport::SetMarginLeft(double AValue) {
  SetMargin(FMarginLeft, AValue, "left margin", GutterLeft(), PhysicalPageWidth() - GutterRight());
}

void TLigReport::SetMarginRight(double AValue) {
  SetMargin(FMarginRight, AValue, "right margin", GutterRight(), PhysicalPageWidth() - GutterLeft());
}

void TLigReport::SetMarginBinding(double AValue) {
  CheckNotPrinting("margins");
  // Unlike the four page margins this is not clamped, so a negative binding is kept; only NaN and
  // infinities become 0.
  FMarginBinding = std::isfinite(AValue) ? AValue : 0;
  RecalcStarts();
  Invalidate();
}

void TLigReport::SetOffsetLeft(int APixels) {
  // The cursor counts from FStartLeft, which includes the offset, so it moves the opposite way to
  // stay at the same place on paper. Offset 0 to 30 takes a cursor at 50 to 20, and one at 10
  // stops at 0. When the offset shrinks, a cursor at 0 stays at the left edge.
  const int diff = APixels - fOffsetLeft;
  if (diff > 0)
    fCursorX = std::max(0, fCursorX - diff);
  else if (diff < 0 && fCursorX != 0)
    fCursorX -= diff;
  fOffsetLeft = APixels;
  RecalcStarts();
}

void TLigReport::RecalcStarts() {
  // Positions count from the printer's printable origin, so the gutter is taken off the margin:
  // margin 10 and gutter 6 leave 4 mm, or 47 pixels at 300 dpi.
  FStartLeft = MM_ToPixelsH(MarginLeft() - GutterLeft()) + fOffsetLeft;
  FStartRight = MM_ToPixelsH(MarginRight() - GutterRight());
  FStartTop = MM_ToPixelsV(MarginTop() - GutterTop());
  FStartBottom = MM_ToPixelsV(MarginBottom() - GutterBottom());
  // Subtracted in 64 bits because the saturated conversions can lie near the integer limits. A
  // result outside int becomes 0, while a small negative one, from margins wider than the page, is
  // kept.
  const qint64 w = qint64(MM_ToPixelsH(AvailablePageWidth())) - FStartLeft - FStartRight;
  const qint64 h = qint64(MM_ToPixelsV(AvailablePageHeight())) - FStartTop - FStartBottom;
  FPrintWidth = w < INT_MIN || w > INT_MAX ? 0 : int(w);
  FPrintHeight = h < INT_MIN || h > INT_MAX ? 0 : int(h);
  UpdateRemainWidth();
}

// Only the far gutter is taken off, so with 210 mm paper and 6 mm gutters the recorded page is 204
// mm wide, against 198 mm for AvailablePageWidth.
int TLigReport::PageWidthPixels() const { return MM_ToPixelsH(PhysicalPageWidth() - GutterRight()); }
int TLigReport::PageHeightPixels() const { return MM_ToPixelsV(PhysicalPageHeight() - GutterBottom()); }

void TLigReport::SetPhysicalPageWidth(double AMM) {
  // NaN needs its own test, since its comparisons are false and std::clamp would let it through.
  // Zero and negative values return to the printer's paper.
  FPhysicalPageWidth = AMM <= 0 || std::isnan(AMM) ? 0 : std::clamp(AMM, MinPaperMM, MaxPaperMM);
  RecalcStarts();
}

void TLigReport::SetPhysicalPageHeight(double AMM) {
  FPhysicalPageHeight = AMM <= 0 || std::isnan(AMM) ? 0 : std::clamp(AMM, MinPaperMM, MaxPaperMM);
  RecalcStarts();
}

// ------------------------------------------------------------------ cursor

void TLigReport::PublishCursor(const QString& AName, double AMM) {
  // Variables carry whole millimetres, so 12.7 is published as 13. Precise layout must read the
  // cursor itself.
  VariableCUBE().AddVariableString(AName, QString::number(Round(AMM)));
}

void TLigReport::SetCursorX(int AValue) {
  (FTableMode == tmToMemory ? fCursorX_mem : fCursorX) = AValue;
  // Must follow the assignment, as the remaining width is computed from the cursor.
  UpdateRemainWidth();
  PublishCursor(QStringLiteral("CursorX"), PixelsToMM_H(AValue));
}

void TLigReport::SetCursorY(int AValue) {
  (FTableMode == tmToMemory ? fCursorY_mem : fCursorY) = AValue;
  PublishCursor(QStringLiteral("CursorY"), PixelsToMM_V(AValue));
}

void TLigReport::MoveCursorX(double AMM) {
  // Sets the live and the recording cursor together, unlike SetCursorX, so the new position holds
  // in whichever table mode is active.
  fCursorX = fCursorX_mem = MM_ToPixelsH(AMM);
  UpdateRemainWidth();
  PublishCursor(QStringLiteral("CursorX"), AMM);
}

void TLigReport::MoveCursorY(double AMM) {
  fCursorY = fCursorY_mem = MM_ToPixelsV(AMM);
  PublishCursor(QStringLiteral("CursorY"), AMM);
}

void TLigReport::SetTableMode(TTableMode AValue) {
  // Recording starts from the live position. SetCursorX and SetCursorY touch only the recording
  // pair in tmToMemory, so leaving that mode brings back the live cursor.
  fCursorX_mem = fCursorX;
  fCursorY_mem = fCursorY;
  FTableMode = AValue;
  UpdateRemainWidth();
}

void TLigReport::UpdateRemainWidth() {
  if (FTableMode == tmOff) {
    fRemainWidth = fRemainWidth2 = FPrintWidth - CursorX();
  } else {
    // iCol may stand outside the column array, so it is clamped to 0..49 before indexing.
    const int col = std::clamp(iCol, 0, MaxColumns - 1);
    // Distance from the cursor to the column's right edge, less one padding. With width 400, left
    // edge 100, cursor 110 and padding 10 this is 380, and fRemainWidth2 is 370.
    fRemainWidth = iColWidths[col] + iColLeftX - CursorX() - iCellPadding;
    fRemainWidth2 = fRemainWidth - iCellPadding;
  }
}

void TLigReport::SetiRowMaxHeight(int AValue) {
  FiRowMaxHeight = AValue;
  // Published with two decimals and a decimal comma: 100 pixels at 300 dpi appear as 8,47.
  VariableCUBE().AddVariableString(QStringLiteral("CurrentRowHeight"),
                                   QString::number(RoundTo(PixelsToMM_V(AValue), -2), 'f', 2)
                                       .replace(QLatin1Char('.'), QLatin1Char(',')));
}

void TLigReport::SetdForcedLineSpace(double AValue) {
  fForcedLineSpace = AValue;
  // A zero also adds one cell padding to the row height at once, and does so again on every call
  // with zero.
  if (AValue == 0) SetiRowMaxHeight(FiRowMaxHeight + iCellPadding);
}

// -------------------------------------------------------------- properties

void TLigReport::SetLineSpacing(double AValue) {
  // Capped at 3 with no lower limit; BeginDoc falls back to 1 if the resulting line height is not
  // positive.
  FLineSpacing = std::isfinite(AValue) ? std::min(AValue, 3.0) : 1.0;
  RecalcLineSpace();
}

void TLigReport::SetPrintFromPage(int AValue) {
  FPrintFromPage = AValue;
  // The two setters keep from <= to by dragging the other end along: setting from to 5 while to is
  // 3 makes both 5.
  if (AValue > FPrintToPage) FPrintToPage = AValue;
}

void TLigReport::SetPrintToPage(int AValue) {
  FPrintToPage = AValue;
  if (AValue < FPrintFromPage) FPrintFromPage = AValue;
}

TPrinterOrientation TLigReport::Orientation() const {
  if (bNoPrinter) return poPortrait;
  return Printer()->Orientation;
}

void TLigReport::SetOrientation(TPrinterOrientation AValue) {
  CheckNotPrinting("orientation");
  if (!bNoPrinter) Printer()->Orientation = AValue;
  RecalcStarts();
  Invalidate();
}

QString TLigReport::Title() const {
  if (bNoPrinter) return QStringLiteral("<Bez nazwy>");
  return Printer()->Title;
}

void TLigReport::SetTitle(const QString& AValue) {
  if (!bNoPrinter) Printer()->Title = AValue;
}

void TLigReport::RecalcLineSpace() {
  // Font heights can be negative, hence abs. One sixth is added in integer division: height 50
  // gives 50 + 8 = 58, and spacing 1.5 makes it 87. Without a canvas 14 is used.
  const int h = fPCanvas ? std::abs(fPCanvas->Font().Height()) : 14;
  fLineSpace = int(Round(FLineSpacing * (h + h / 6)));
}

void TLigReport::ApplyPrinterDPI() {
  TFont& f = fPCanvas ? fPCanvas->Font() : FPageFont;
  // The size in points stays; its pixels become the printer's.
  const int size = f.Size();
  f.SetPixelsPerInch(PrinterYDPI());
  f.SetSize(size);
}

void TLigReport::RefreshProperties() {
  // Skipped while printing, because the margin setters would raise EPagePrinter.
  if (!fPrinting) {
    const double top = FMarginTop, bottom = FMarginBottom, left = FMarginLeft, right = FMarginRight;
    // The value -1 differs from the saved margins, so SetMargin does not take its equal-value
    // shortcut and clamps each one against the current paper and gutters.
    FMarginTop = FMarginBottom = FMarginLeft = FMarginRight = -1;
    SetMarginTop(top);
    SetMarginBottom(bottom);
    SetMarginLeft(left);
    SetMarginRight(right);
    SetMarginBinding(FMarginBinding);
  }
  ApplyPrinterDPI();
  RecalcLineSpace();
}

TCanvas& TLigReport::PCanvas() {
  if (!fPCanvas) CreateTempPage();
  return *fPCanvas;
}

// ------------------------------------------------------------ page storage

void TLigReport::ResetPageList(bool AStoreFirst) {
  try {
    // With no canvas left, the FinishPrintPage call inside CreateTempPage returns at once, so the
    // discarded page gets no finish event, header or footer.
    fPCanvas.reset();
    fTempPage.reset();
    // fPage may point into the list about to be replaced, so it is cleared first.
    fPage = nullptr;
    fPages = std::make_unique<TPageList>();
    fPageWidths.clear();
    fPageHeights.clear();
    fPageNumber = 0;
    if (AStoreFirst)
      AddNewPage();
    else
      CreateTempPage();
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.ResetPageList) General error!||Błąd: ") + QString::fromUtf8(E.what()));
  }
}

TLigReport::TTextFont TLigReport::CurrentTextFont() const {
  // A snapshot of the template's font state. Header and Footer keep one, so their texts are drawn
  // in the font that was current when they were set.
  TTextFont f;
  f.Name = sFontName;
  f.Size = iFontSize;
  f.Color = FontColor;
  f.Style = (bBold ? TFontStyles(fsBold) : 0) | (bItalic ? TFontStyles(fsItalic) : 0) |
            (bUnderline ? TFontStyles(fsUnderline) : 0) |
            (bStrikeout ? TFontStyles(fsStrikeOut) : 0);
  return f;
}

void TLigReport::ApplyTextFont(const TTextFont& AFont) {
  TFont& f = PCanvas().Font();
  if (!AFont.Name.isEmpty()) f.SetName(AFont.Name);
  // Must precede SetSize, so that points are turned into pixels at the printer's resolution.
  f.SetPixelsPerInch(PrinterYDPI());
  // Size 0 means the template has set no size; then style and colour are left alone too, and only
  // a given name is applied.
  if (AFont.Size > 0) {
    f.SetSize(std::clamp(AFont.Size, 1, 1000));
    f.SetStyle(AFont.Style);
    f.SetColor(AFont.Color);
  }
}

void TLigReport::CreateTempPage() {
  try {
    // Closes the previous page while its metafile still exists. This also clears fPage for a
    // temporary page, so the room reserved below is measured on stored pages.
    FinishPrintPage();
    // Pages of one printout hold about as many operations each: the new one
    // starts with room for the last one's, not growing step by step.
    if (fPage) FPageOpsReserved = fPage->Ops.Ops.size();
    fUsingTempPage = true;
    fTempPage = std::make_unique<TMetafile>();
    fTempPage->Ops.Ops.reserve(FPageOpsReserved);
    fTempPage->Width = PageWidthPixels();
    fTempPage->Height = PageHeightPixels();
    fPage = fTempPage.get();
    fPCanvas = std::make_unique<TMetafileCanvas>(*fPage);
    fPCanvas->Brush().SetStyle(bsClear);
    TFont font = Font();
    font.SetCharset(238);
    fPCanvas->Font().Assign(font);
    // ApplyTextFont reaches the canvas through PCanvas, which would call this method again if the
    // canvas did not exist yet.
    ApplyTextFont(CurrentTextFont());
    fEmptyPage = true;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.CreateTempPage) General error!||") + QString::fromUtf8(E.what()));
  }
}

void TLigReport::AddNewPage() {
  CreateTempPage();
  // CreateTempPage reports its errors itself and does not rethrow, so a missing page is the sign
  // that it failed.
  if (!fTempPage) return;
  fUsingTempPage = false;
  // Only ownership moves to the list; the metafile keeps its address, so the canvas goes on
  // drawing on it.
  fPage = fPages->Add(std::move(fTempPage));
  // Runs after the previous page was closed, so that page's header and footer still saw its own
  // PAGE_NO.
  PublishPageNumbers();
  fPageWidths << QString::number(FPhysicalPageWidth);
  fPageHeights << QString::number(FPhysicalPageHeight);
}

void TLigReport::FinishPrintPage() {
  // Makes a second call harmless: EndDoc closes the page and then calls CreateTempPage, which
  // comes here again.
  if (!fPCanvas) return;
  if (OnFinishPage) {
    try {
      OnFinishPage(this);
    } catch (...) {
    }
  }
  // Drawn when the page closes, not when it opens, so texts set anywhere on the page still take
  // effect on it.
  DrawHeaderAndFooter();
  if (!CountingPages) {
    if (FHeaderHR) DrawHeaderHR();
    if (FFooterHR) DrawFooterHR();
  }
  fPCanvas.reset();
  // A temporary page is thrown away here, while a stored one stays in the list with its recorded
  // operations.
  if (fUsingTempPage) {
    fTempPage.reset();
    fPage = nullptr;
  }
}

void TLigReport::StartPageLayout() {
  fCursorX = 0;
  const bool header = FHeaderHR || !FHeader[0].trimmed().isEmpty() || !FHeader[2].trimmed().isEmpty();
  // Leaves 3 mm, or 35 pixels at 300 dpi, below a header rule or a left or right header text.
  fCursorY = header ? MM_ToPixelsV(3) : 0;
  fCursorX_mem = fCursorY_mem = 0;
  // Needed on every page, since the binding margin changes sides.
  RecalcStarts();
  VariableCUBE().AddVariableString(QStringLiteral("CursorX"), QStringLiteral("0"));
  VariableCUBE().AddVariableString(QStringLiteral("CursorY"), QStringLiteral("0"));
  // The counting pass needs the cursor and print area to find page breaks, but raises no event and
  // draws no borders.
  if (CountingPages) return;
  if (OnNewPage) OnNewPage(this);
  if (!PageBorders) return;
  TCanvas& c = PCanvas();
  const int left = FStartLeft, top = FStartTop;
  c.Pen().SetWidth(int(Round(PrinterYDPI_ByDPI() * 2)));
  // Borders lie outside the print area by PageBorderOffset, and each line is extended by the same
  // amount so that neighbouring sides meet at the corners.
  const int b = MM_ToPixelsV(PageBorderOffset);
  if (PageBorders & pbTop) {
    c.MoveTo(left - b, top - b);
    c.LineTo(left + FPrintWidth + b, top - b);
  }
  if (PageBorders & pbBottom) {
    c.MoveTo(left - b, top + FPrintHeight + b);
    c.LineTo(left + FPrintWidth + b, top + FPrintHeight + b);
  }
  c.Pen().SetWidth(int(Round(PrinterXDPI_ByDPI() * 2)));
  const int d = MM_ToPixelsH(PageBorderOffset);
  if (PageBorders & pbLeft) {
    c.MoveTo(left - d, top - d);
    c.LineTo(left - d, top + FPrintHeight + d);
  }
  if (PageBorders & pbRight) {
    c.MoveTo(left + FPrintWidth + d, top - d);
    c.LineTo(left + FPrintWidth + d, top + FPrintHeight + d);
  }
  // With a border drawn the page no longer counts as empty, so NewLine stops swallowing line
  // breaks at its top.
  fEmptyPage = false;
}

// --------------------------------------------------------- document cycle

void TLigReport::BeginDoc() {
  FXDPI = FYDPI = -1;
  ShowPageNumber = spnOff;
  // Must come before fPrinting is set, as margins can be clamped again only outside a document.
  RefreshProperties();
  fPrinting = true;
  ResetPageList(true);
  ApplyPrinterDPI();
  // ResetPageList has set the number to 0. It must be 1 before StartPageLayout, which picks the
  // binding side from it.
  fPageNumber = 1;
  VariableCUBE().AddVariableString(QStringLiteral("PAGE_NO"), QStringLiteral("1"));
  StartPageLayout();
  RecalcLineSpace();
  if (fLineSpace <= 0) SetLineSpacing(1);
  VariableCUBE().SetDocumentStart(TDateTime::FromQDateTime(QDateTime::currentDateTime()));
}

void TLigReport::EndDoc(bool ALastOne) {
  try {
    FinishPrintPage();
    fPrinting = false;
    // Gives later drawing a scratch page, so it cannot land on the last stored page.
    CreateTempPage();
    // Paper set by a template lasts for one document; the next one starts with the printer's size.
    FPhysicalPageWidth = FPhysicalPageHeight = 0;
    RecalcStarts();
    Invalidate();
    EndDocOutputs(ALastOne);
    FMailPersons = FMailNoAddress = 0;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TLigReport.EndDoc) Błąd #3: ") + QString::fromUtf8(E.what()));
  }
}

void TLigReport::Clear() {
  if (fPrinting) throw EPagePrinter(QStringLiteral("Can't clear contents while printing"));
  ResetPageList(false);
  Invalidate();
}

int TLigReport::NewPage() {
  ++fPageNumber;
  if (CountingPages) {
    // One mark per counted page. ResetPageCount turns a page's dot into x, and PublishPageNumbers
    // reads the string.
    fPageCountResetStr += QLatin1Char('.');
    fEmptyPage = true;
    VariableCUBE().AddVariableString(QStringLiteral("PAGE_NO"), QString::number(fPageNumber));
  } else {
    AddNewPage();
  }
  StartPageLayout();
  bForceUpperRowLine = true;
  iRowTopY = fCursorY;
  if (!FHeader[0].trimmed().isEmpty() || !FHeader[2].trimmed().isEmpty()) {
    // OnNewPage may have moved the cursor, so it is put back below the header, and the 0 published
    // by StartPageLayout is replaced.
    fCursorY = fCursorY_mem = MM_ToPixelsV(3);
    VariableCUBE().AddVariableString(QStringLiteral("CursorY"), QStringLiteral("3"));
  }
  if (FTableMode == tmToMemory && RepeatTitleRow) {
    const bool suspended = FHTMLSuspended;
    // Raised only around the repeated title row, and returned to its former value even when the
    // repeat throws.
    FHTMLSuspended = true;
    try {
      RepeatTitleRow();
    } catch (...) {
      FHTMLSuspended = suspended;
      throw;
    }
    FHTMLSuspended = suspended;
  }
  AddHTML(QStringLiteral("<BR><BR><BR>\r\n"));
  return fPageNumber;
}

int TLigReport::NewSheet() {
  NewPage();
  // Moves on to the next odd page, the front of a sheet: from page 1 through 2 to 3, from page 2
  // straight to 3.
  if (fPageNumber % 2 == 0) NewPage();
  fEmptyPage = false;
  return fPageNumber;
}

void TLigReport::NewLine(bool AGenHTML) {
  if (AGenHTML) AddHTML(QStringLiteral("<BR>\r\n"));
  // Line breaks at the top of a still empty page from the second on are dropped outside tables,
  // though the HTML copy has already received its break.
  if (fPageNumber >= 2 && fEmptyPage && FTableMode == tmOff) return;
  if (FTableMode == tmToMemory) {
    RecordInstruction(cmdBR, {});
    // The flag says the current line's height is already in the cell, so a break after such text
    // does not add it twice.
    if (!FCellLineCounted) IncreaseCellHeight(fLineSpace);
    FCellLineCounted = false;
    fCursorX_mem = iColLeftX;
    return;
  }
  fCursorX = FTableMode == tmFromMemory ? iColLeftX : 0;
  UpdateRemainWidth();
  fCursorY += fLineSpace;
  // Breaks early enough to fit one more line: with height 1000 and line space 50, reaching 950
  // starts a new page. A row being replayed is not broken here.
  if (fCursorY + fLineSpace >= FPrintHeight && FTableMode != tmFromMemory) NewPage();
}

void TLigReport::VSkip(const QString& AText) {
  double size = 5;
  ReadNumber(AText, size);
  // The gap is a line break made in a font of the requested size. If the template set no size, the
  // canvas font supplies the one to restore.
  const int previous = iFontSize > 0 ? iFontSize : PCanvas().Font().Size();
  SetFontSize(ligreport::RoundSat(size));
  NewLine(true);
  SetFontSize(previous);
}

bool TLigReport::TestForNewPage(int ALines) {
  // Multiplied in 64 bits so a large line count cannot overflow. An exact fit also breaks: 3 lines
  // of 50 from 850 reach 1000 on a 1000 pixel page.
  if (qint64(ALines) * fLineSpace + fCursorY >= FPrintHeight) {
    NewPage();
    return true;
  }
  return false;
}

// -------------------------------------------------------- header, footer

void TLigReport::Header(const QString& ALeft, const QString& ACenter, const QString& ARight) {
  // Three blank texts leave the earlier header in place, whereas Footer accepts blanks and so
  // clears the footer.
  if (ALeft.trimmed().isEmpty() && ACenter.trimmed().isEmpty() && ARight.trimmed().isEmpty()) return;
  FHeader[0] = RunningText(ALeft);
  FHeader[1] = RunningText(ACenter);
  FHeader[2] = RunningText(ARight);
  FHeaderFont = CurrentTextFont();
}

void TLigReport::Footer(const QString& ALeft, const QString& ACenter, const QString& ARight) {
  FFooter[0] = RunningText(ALeft);
  FFooter[1] = RunningText(ACenter);
  FFooter[2] = RunningText(ARight);
  FFooterFont = CurrentTextFont();
}

void TLigReport::ResetHeaderAndFooter() {
  FHeader[0].clear();
  FHeader[2].clear();
  FFooter[0].clear();
  FFooter[2].clear();
  FHeaderHR = FFooterHR = false;
}

void TLigReport::DrawHeaderAndFooter() {
  if (CountingPages || !fPCanvas) return;
  const TFont saved = fPCanvas->Font();
  const TTableMode mode = FTableMode;
  // Assigned directly, because SetTableMode would overwrite the recording cursor of a row in
  // progress.
  FTableMode = tmOff;
  auto any = [](const QString* T) { return !T[0].isEmpty() || !T[1].isEmpty() || !T[2].isEmpty(); };
  if (any(FHeader)) {
    ApplyTextFont(FHeaderFont);
    WriteRunning(FHeader, true);
  }
  if (any(FFooter)) {
    ApplyTextFont(FFooterFont);
    WriteRunning(FFooter, false);
  }
  fPCanvas->Font().Assign(saved);
  FTableMode = mode;
}

void TLigReport::WriteRunning(const QString AText[3], bool AHeader) {
  TCanvas& c = *fPCanvas;
  QStringList lists[3];
  for (int k = 0; k < 3; ++k) {
    QString t = AText[k];
    // Variables are resolved as the page closes, so each page shows its own values. A text
    // function that fails leaves the text to be printed anyway.
    VariableCUBE().TranslateAll(t);
    QString error;
    try {
      TTextFunctionApplicator::Instance().Apply(t, error);
    } catch (const std::exception&) {
    }
    t.replace(QStringLiteral("{@}"), QStringLiteral("\n"));
    lists[k] = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
  }
  if ((AHeader ? HeaderSwitching : FooterSwitching) && fPageNumber % 2 == 1) std::swap(lists[0], lists[2]);
  c.Brush().SetColor(clWhite);
  const int lineHeight = c.TextHeight(QStringLiteral("Aj_"));
  for (int k = 0; k < 3; ++k) {
    for (qsizetype i = 0; i < lists[k].size(); ++i) {
      const QString& line = lists[k][i];
      QString measured = line;
      // A PAGE_COUNT still unresolved is measured as three blanks, so the long placeholder does
      // not push centred and right texts aside. The line itself is drawn unchanged.
      measured.replace(QStringLiteral("PAGE_COUNT"), QStringLiteral("   "));
      const int w = c.TextWidth(measured);
      // With start 100, print width 1000 and text width 200, the left text begins at 100, the
      // centre one at 500 and the right one at 900.
      const int x = k == 0 ? FStartLeft : k == 2 ? FStartLeft + FPrintWidth - w : (FPrintWidth - w) / 2 + FStartLeft;
      // Each header list ends just above the printable area, so lists of
      // different lengths share their last baseline.
      const int y = AHeader ? FStartTop - int(lists[k].size() - i) * lineHeight
                            : FStartTop + FPrintHeight + int(i) * int(Round(lineHeight * 1.1));
      c.TextOut(x, y, line);
    }
  }
}

// --------------------------------------------------------- page numbering

void TLigReport::PublishPageNumbers() {
  // In the marks, x ends a numbering section. With "..x..", page 2 is number 2 of 3 and page 4 is
  // number 1 of 2. With no marks, number and count are both the page itself.
  const int p = std::max(fPageNumber, 1);
  const QString& m = fPageCountResetStr;
  int no = p, count = p;
  if (!m.isEmpty()) {
    if (m.size() < p) {
      no = 1;
    } else {
      no = 1;
      // Walks back to the mark that ended the previous section, counting this section's pages up
      // to the current one.
      for (int i = p - 1; i >= 1 && m[i - 1] != QLatin1Char('x'); --i) ++no;
      // Starts from the section's earlier pages; the loop then adds the current page and the
      // following ones up to and including the next x.
      count = no - 1;
      for (int i = p; i <= m.size(); ++i) {
        ++count;
        if (m[i - 1] == QLatin1Char('x')) break;
      }
    }
  }
  VariableCUBE().AddVariableString(QStringLiteral("PAGE_NO"), QString::number(no));
  VariableCUBE().AddVariableString(QStringLiteral("PAGE_COUNT"), QString::number(count));
}

void TLigReport::ResetPageCount() {
  // Marks the current page as the last of its section, so numbering restarts on the page after it.
  // Without a mark for this page, only PAGE_NO is set to 1.
  if (fPageNumber >= 1 && fPageCountResetStr.size() >= fPageNumber)
    fPageCountResetStr[fPageNumber - 1] = QLatin1Char('x');
  else
    VariableCUBE().AddVariableString(QStringLiteral("PAGE_NO"), QStringLiteral("1"));
}

void TLigReport::CountPages(const QString& ATemplateText, const std::function<void()>& ARun) {
  AfterCountPages = false;
  QString flat = ATemplateText;
  // Line breaks are removed first, so a PAGE_COUNT split across two template lines is still found.
  flat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  if (!flat.contains(QStringLiteral("PAGE_COUNT"))) {
    FTotalPages = 0;
    return;
  }
  // The destructor ends the counting state on every way out, also when ARun throws.
  struct TEnd {
    TLigReport* R;
    ~TEnd() {
      R->CountingPages = false;
      R->FLineSpacing = 1.0;
      R->RecalcLineSpace();
      R->FTableMode = tmOff;
    }
  } end{this};
  CountingPages = true;
  // The first page has its mark from the start, as NewPage adds marks only for later ones.
  fPageCountResetStr = QStringLiteral(".");
  fPageNumber = 1;
  SetLineSpacing(1.0);
  if (ARun) ARun();
  StartPageLayout();
  FTotalPages = fPageNumber;
  // Back to page 1, so the first page's number and total are published before the real run.
  fPageNumber = 1;
  PublishPageNumbers();
  AfterCountPages = true;
}

// ----------------------------------------------------- settings from text

template <class F>
void TLigReport::WithOrientationFrame(F AChange) {
  // The finish event is silenced while the document is closed only to change a setting, and is put
  // back on success and on failure.
  TNotifyEvent keep = std::move(OnFinishPage);
  OnFinishPage = nullptr;
  const bool open = fPrinting;
  try {
    // The change must come after EndDoc, which lifts the printing lock and clears the paper size.
    // BeginDoc then starts a fresh page list, so pages recorded earlier are dropped.
    if (open) EndDoc(false);
    AChange();
    if (open) BeginDoc();
  } catch (...) {
    OnFinishPage = std::move(keep);
    throw;
  }
  OnFinishPage = std::move(keep);
}

void TLigReport::SetOrientationSTR(const QString& AText) {
  WithOrientationFrame([&] {
    const QString t = AText.trimmed().toUpper();
    // Case and outer blanks are ignored; any other text, even an empty one, gives portrait.
    const bool landscape = t == QLatin1String("LANDSCAPE") || t == QLatin1String("HORIZONTAL") ||
                           t == QLatin1String("POZIOMO") || t == QLatin1String("POZIOM");
    SetOrientation(landscape ? poLandscape : poPortrait);
  });
}

void TLigReport::SetPaperWidth(const QString& AText) {
  WithOrientationFrame([&] {
    double v = 210;
    ReadNumber(AText, v);
    SetPhysicalPageWidth(v);
  });
}

void TLigReport::SetPaperHeight(const QString& AText) {
  WithOrientationFrame([&] {
    double v = 284;
    ReadNumber(AText, v);
    SetPhysicalPageHeight(v);
  });
}

void TLigReport::SetLineSpacing_STR(const QString& AText) {
  double v = 1;
  ReadNumber(AText, v);
  SetLineSpacing(v);
}

void TLigReport::PageSettings(double AMarginLeft, double AMarginRight, double AMarginTop, double AMarginBottom,
                              double AMarginBinding, const QString& AOrientation, double APageWidthMM,
                              double APageHeightMM) {
  TNotifyEvent keep = std::move(OnFinishPage);
  OnFinishPage = nullptr;
  // Closes the document first, otherwise the margin setters would raise. BeginDoc below clamps the
  // margins again, this time to the paper size set here.
  EndDoc(false);
  SetMarginLeft(AMarginLeft);
  SetMarginRight(AMarginRight);
  SetMarginTop(AMarginTop);
  SetMarginBottom(AMarginBottom);
  SetMarginBinding(AMarginBinding);
  SetOrientationSTR(AOrientation);
  // Sizes of 30 mm or less are ignored, leaving the printer's paper, as EndDoc has just cleared
  // any earlier size.
  if (APageWidthMM > 30) SetPhysicalPageWidth(APageWidthMM);
  if (APageHeightMM > 30) SetPhysicalPageHeight(APageHeightMM);
  Clear();
  BeginDoc();
  OnFinishPage = std::move(keep);
}

// ---------------------------------------------------------------- printing

void TLigReport::PrintPagesTo(TPrinter& APrinter) {
  // Returns before BeginDoc, so an empty report starts no print job.
  if (PageCount() == 0) return;
  APrinter.BeginDoc();
  try {
    for (int i = 0; i < PageCount(); ++i) {
      // Called only between pages, so three pages need two calls and no blank sheet follows.
      if (i > 0) APrinter.NewPage();
      const TMetafile* page = fPages->GetPage(i);
      TCanvas& c = APrinter.Canvas();
      // The page's origin is the printer's printable origin; one page pixel
      // is one printer pixel.
      page->PlayOn(c, Rect(0, 0, page->Width, page->Height));
    }
  } catch (...) {
    // Cancels the half-sent job before passing the error on; EndDoc is reached only when all pages
    // were played.
    APrinter.Abort();
    throw;
  }
  APrinter.EndDoc();
}
