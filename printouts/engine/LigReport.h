#pragma once
// TLigReport: the paged report canvas. Lengths given to it are millimetres,
// positions inside it printer pixels; every page is recorded as an operation
// list at the printer's resolution and kept in the page list.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Components/filters/LigScrollBox.h"
#include "platform/ui/Printers.h"
#include "platform/ui/StdCtrls.h"

enum TTableMode { tmOff, tmToMemory, tmFromMemory };
enum TShowPageNumber { spnOff, spnHeader, spnFooter, spnBoth };
enum TPageBorder : unsigned { pbTop = 1, pbBottom = 2, pbLeft = 4, pbRight = 8 };
using TPageBorders = unsigned;
enum TZoomLocation { zlTopLeft, zlTopCenter, zlCenter };
enum TWriteOption : unsigned {
  woBreakLine = 1, woIgnoreWidth = 2, woDontStore = 4, woPrintOnMargins = 8, woPrintIndent = 16
};
using TWriteOptions = unsigned;
enum TTitleRowMode { trmOff, trmOn, trmDrawing };

TARVO_DECLARE_EXCEPTION(EPagePrinter, EPrinter);
TARVO_DECLARE_EXCEPTION(ECancelPrinting, EPagePrinter);

// The recorded pages; owns them.
class TPageList {
public:
  int Count() const { return int(FPages.size()); }
  TMetafile* GetPage(int AIndex) const;
  TMetafile* Add(std::unique_ptr<TMetafile> APage);

private:
  std::vector<std::unique_ptr<TMetafile>> FPages;
};

// Hooks the shell installs: one binary column of one row (table, size
// field, BLOB field, record id, key field) into AData, and one e-mail per
// person: the address, two empty texts, the subject, the controls' true
// character (the body is HTML), the HTML text, an empty text, and a text the
// sender may fill with its answer.
using TSelectBlobHook = std::function<bool(const QString& ATable, const QString& AFieldSize,
                                           const QString& AFieldBlob, const QString& ARecordID,
                                           const QString& AKeyField, QByteArray& AData)>;
using TSendMailHook = std::function<void(const QString& ATo, const QString& AArg2, const QString& AArg3,
                                         const QString& ASubject, const QString& AIsHTML, const QString& ABody,
                                         const QString& AArg7, QString& AResult)>;
extern TSelectBlobHook REP_SQLSelectBLOB;
extern TSendMailHook REP_SQLSendMail;

class TBitmap;
class TfrmPrintProgress;
class TScript;
class TMainScript;
// Frees a script of the table layout (defined where scripts are complete).
struct TScriptFree {
  void operator()(TScript* AScript) const;
};

class TLigReport : public TCustomLigScrollBox {
public:
  explicit TLigReport(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigReport"); }

  static constexpr int MaxColumns = 50;

  // ------------------------------------------------------------ units
  int MM_ToPixelsH(double AMM) const;
  int MM_ToPixelsV(double AMM) const;
  double PixelsToMM_H(int APixels) const;
  double PixelsToMM_V(int APixels) const;
  int PrinterXDPI() const;
  int PrinterYDPI() const;
  double PrinterXDPI_ByDPI() const;
  double PrinterYDPI_ByDPI() const;
  bool NoPrinter() const { return bNoPrinter; }

  // ---------------------------------------------------------- geometry
  double PhysicalPageWidth() const;
  double PhysicalPageHeight() const;
  double GutterTop() const;
  double GutterBottom() const { return GutterTop(); }
  double GutterLeft() const;
  double GutterRight() const { return GutterLeft(); }
  double AvailablePageWidth() const;
  double AvailablePageHeight() const;
  double PrintableWidth() const { return PhysicalPageWidth() - MarginLeft() - MarginRight(); }
  double PrintableHeight() const { return PhysicalPageHeight() - MarginTop() - MarginBottom(); }

  double MarginTop() const { return FMarginTop; }
  double MarginBottom() const { return FMarginBottom; }
  double MarginLeft() const;
  double MarginRight() const;
  double MarginBinding() const { return FMarginBinding; }
  void SetMarginTop(double AValue);
  void SetMarginBottom(double AValue);
  void SetMarginLeft(double AValue);
  void SetMarginRight(double AValue);
  void SetMarginBinding(double AValue);
  double OffsetLeft() const { return PixelsToMM_H(fOffsetLeft); }
  void SetOffsetLeft(int APixels);

  int pcStartingLeft() const { return FStartLeft; }
  int pcStartingRight() const { return FStartRight; }
  int pcStartingTop() const { return FStartTop; }
  int pcStartingBottom() const { return FStartBottom; }
  int pcPixelPrintWidth() const { return FPrintWidth; }
  int pcPixelPrintHeight() const { return FPrintHeight; }
  int LineSpace() const { return fLineSpace; }
  int PageWidthPixels() const;
  int PageHeightPixels() const;

  // Paper set by the template (clamped to 30..5080 mm); 0 uses the printer's.
  void SetPhysicalPageWidth(double AMM);
  void SetPhysicalPageHeight(double AMM);

  // ------------------------------------------------------------ cursor
  int CursorX() const { return FTableMode == tmToMemory ? fCursorX_mem : fCursorX; }
  int CursorY() const { return FTableMode == tmToMemory ? fCursorY_mem : fCursorY; }
  void SetCursorX(int AValue);
  void SetCursorY(int AValue);
  void MoveCursorX(double AMM);
  void MoveCursorY(double AMM);
  double CursorX_mm() const { return PixelsToMM_H(CursorX()); }
  double CursorY_mm() const { return PixelsToMM_V(CursorY()); }
  QString sCursorX_mm() const { return QString::number(CursorX_mm(), 'f'); }
  QString sCursorY_mm() const { return QString::number(CursorY_mm(), 'f'); }
  TTableMode TableMode() const { return FTableMode; }
  void SetTableMode(TTableMode AValue);
  void UpdateRemainWidth();
  int RemainWidth() const { return fRemainWidth; }
  int RemainWidth2() const { return fRemainWidth2; }
  int iRowMaxHeight() const { return FiRowMaxHeight; }
  void SetiRowMaxHeight(int AValue);
  double dForcedLineSpace() const { return fForcedLineSpace; }
  void SetdForcedLineSpace(double AValue);

  // -------------------------------------------------------- properties
  double LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(double AValue);
  int Copies() const { return FCopies; }
  void SetCopies(int AValue) { FCopies = AValue < 1 ? 1 : AValue; }
  int PrintFromPage() const { return FPrintFromPage; }
  int PrintToPage() const { return FPrintToPage; }
  void SetPrintFromPage(int AValue);
  void SetPrintToPage(int AValue);
  TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation AValue);
  QString Title() const;
  void SetTitle(const QString& AValue);
  bool Printing() const { return fPrinting; }
  bool EmptyPage() const { return fEmptyPage; }
  void SetEmptyPage(bool AValue) { fEmptyPage = AValue; }
  int PageCount() const { return fPages ? fPages->Count() : 0; }
  TPageList* Pages() const { return fPages.get(); }
  int PageNumber() const { return fPageNumber; }
  // The canvas of the current page (a temporary page is made when none is).
  TCanvas& PCanvas();
  void RefreshProperties();
  void ApplyPrinterDPI();
  void RecalcLineSpace();

  TPageBorders PageBorders = 0;
  double PageBorderOffset = 0;
  bool Collate = true, ShowProgress = true, ShowCancel = true, AbortOnCancel = false, WordWrap = true;
  int TabSize = 8, DefaultColWidth = 0;
  TAlignment Alignment = taLeftJustify;
  TShowPageNumber ShowPageNumber = spnOff;
  bool HeaderSwitching = false, FooterSwitching = false;

  // Table state, column arrays as the table layout keeps them.
  int iColWidths[MaxColumns] = {};
  int iColWidthsTitle[MaxColumns] = {};
  float rColsGrid[MaxColumns + 1] = {};
  float rRowGrid[MaxColumns] = {};
  TAlignment ColsAlignment[MaxColumns] = {};
  TColor ColsBGColor[MaxColumns] = {};
  int iColumns = 0, iCol = 0, iRow = 0, iColLeftX = 0, iCellPadding = 0, iRowTopY = 0;
  bool bForceUpperRowLine = false;

  // ------------------------------------------------------------- tables
  // The root the canvas runs; recorded table rows belong to it. Without one
  // the canvas keeps a root of its own.
  TMainScript* Script = nullptr;
  TMainScript& ScriptRoot();
  void HandleNewTableTag(const QStringList& ATagParams, const QString& ABorder = QString(),
                         const QString& AColumns = QString(), const QString& ACellPad = QString(),
                         const QString& AOffsetX = QString(), const QString& AWidths = QString());
  void HandleNewTableTag_STR(const QString& AText);
  void BeginTable(const QString& AColumns, const QString& ABorder, const QString& ACellPad, const QString& AOffsetX,
                  const QString& AWidths);
  bool TableNextCol(const QString& ACount, bool AShowError);
  void TableNextRow();
  void TableEnd();
  bool WriteNextCol(const QString& AText, bool AShowError);
  void WriteNextRow(const QString& AText);
  void WriteCellSpan(const QString& ACells, const QString& ATxt);
  bool WriteMultiCol(const QString& AText, bool AShowError);
  void HandleTitleRowTag();
  void HandleTitleRowEndTag();
  void SetColWidths(const QString& AText);
  void SetColsGrid(const QString& AText);
  void SetRowGrid(const QString& AText);
  void SetRowLineWidth(const QString& AText);
  void SetColsBGs(const QString& AText);
  void SetRowBG(const QString& AText);
  void SetColsAlignment(const QString& AText);
  void TableBorderWidth(const QString& AText);
  void HandleForceUpRowLine();
  void HandleTableRowHeight(const QString& AText);
  void HandleTableCellWidth(const QString& AText);
  void SetColGrid(bool AValue) { bDrawColGrid = AValue; }
  // The instructions recorded for the row being written, and for the title row.
  TScript* RowScript() const { return FRowScript.get(); }
  TScript* TitleScript() const { return FTitleScript.get(); }

  int FPrevCurrentColumnWidths[MaxColumns] = {};
  int iTableY = 0, iCellHeight = 0, iTableOffsetX = 0, iTableWidth = 0, iCellPaddingHTML = 0;
  float rTabBorder = 0;
  bool bDrawColGrid = true;
  TTitleRowMode TitleRowMode = trmOff;
  bool TitleRowDefined = false;

  // Current font state.
  bool bBold = false, bItalic = false, bUnderline = false, bStrikeout = false;
  int iFontSize = 0;
  TColor FontColor = clBlack;
  QString sFontName;

  // --------------------------------------------------- document, pages
  void BeginDoc();
  void EndDoc(bool ALastOne);
  void Clear();
  void ResetPageList(bool AStoreFirst);
  void CreateTempPage();
  void AddNewPage();
  void FinishPrintPage();
  void StartPageLayout();
  int NewPage();
  int NewSheet();
  void NewLine(bool AGenHTML);
  bool TestForNewPage(int ALines);

  void Header(const QString& ALeft, const QString& ACenter, const QString& ARight);
  void Footer(const QString& ALeft, const QString& ACenter, const QString& ARight);
  void HeaderHR() { FHeaderHR = true; }
  void FooterHR() { FFooterHR = true; }
  void ResetHeaderAndFooter();
  void DrawHeaderAndFooter();

  void ResetPageCount();
  void PublishPageNumbers();
  // The counting pass: ARun runs the whole template once while nothing is
  // output; skipped when the template does not use PAGE_COUNT.
  void CountPages(const QString& ATemplateText, const std::function<void()>& ARun);
  bool CountingPages = false;
  bool AfterCountPages = false;
  int TotalPages() const { return FTotalPages; }
  QString& PageCountResetStr() { return fPageCountResetStr; }

  void SetPaperWidth(const QString& AText);
  void SetPaperHeight(const QString& AText);
  void SetOrientationSTR(const QString& AText);
  void SetLineSpacing_STR(const QString& AText);
  void PageSettings(double AMarginLeft, double AMarginRight, double AMarginTop, double AMarginBottom,
                    double AMarginBinding, const QString& AOrientation, double APageWidthMM,
                    double APageHeightMM);

  void VSkip(const QString& AText);
  // The table's title row drawn again at the top of a new page while a row
  // is being recorded (installed by the table layout).
  std::function<void()> RepeatTitleRow;

  // ------------------------------------------------------- text output
  void WriteLine(const QString& ALine, TWriteOptions AOptions = 0, int ADotsLen = 0, int AMoveX = 0,
                 int AIndentLen = 0);
  void WriteLineWithFormat(const QStringList& AParts, TWriteOptions AOptions = 0, int ADotsLen = 0,
                           int AMoveX = 0);
  void WriteLineAligned(TAlignment AAlignment, const QString& ALine);
  void WriteDots(const QString& ATxt, const QString& ALength, bool ADontBreak, bool ABold, bool AItal);
  void WriteAngle(const QString& ALine, int AAngleDeg);
  void TextOutAngle(int X, int Y, int ADegrees, const QString& AText);
  void WriteUpScr(const QString& ALine);
  void SplitLineAndPrint(const QString& AText, int AWidth, TWriteOptions AOptions, int ADotsLen, int AIndent);
  // Cuts the next line (at most AWidth wide) off the front of ARest.
  QString SplitLine(QString& ARest, int AWidth);
  QString GetClippedLine(const QString& AText, int AWidth);
  int GetIndentWidth(const QString& AText, int ADefault);
  void TextOutJustify(TCanvas& ACanvas, int X, int Y, int AWidth, const QString& AText);
  static bool HasFormatTags(const QString& AText);
  static QStringList SplitFormattedText(const QString& AText);
  // The width of a text on the page font; cached per font state.
  int TextWidth(const QString& AText);

  void SetFontSize(int ASize);
  void SetFontName(const QString& AName);
  void SetFontColor(TColor AColor);
  void SetFontColorSTR(const QString& AName);
  void SetBold(bool AValue);
  void SetItalic(bool AValue);
  void SetUnderline(bool AValue);
  void SetStrikeout(bool AValue);
  void SetTextAlignmentSTR(const QString& AValue);
  static TColor ColorByName(const QString& AName, TColor ADefault);
  static TColor HexToColor(const QString& AHex);

  // A millimetre expression of a template, evaluated over the variables.
  QString EvaluateMM(const QString& AText);
  void cmd_SetCursorX(const QString& AText, int AKind);
  void cmd_SetCursorY(const QString& AText, int AKind);
  void cmd_SetOffset(const QString& AText);

  // ------------------------------------------------ shapes, rules, images
  static TPenStyle PenStyleByName(const QString& AName);
  void DrawLine(const QString& AParams);
  void DrawRectangle(const QString& AParams);
  void DrawEllipse(const QString& AParams);
  void DrawTriangle(const QString& AParams);
  void DrawHR();
  void AddHR();
  void HR(const QString& AX, const QString& AWidth);
  void cmd_HorRule(const QString& AParams);
  void HorRuleFromParams(const QStringList& AParams);
  int iHR_X = 0, iHR_Width = 0;
  void PutImage(const TBitmap& ABitmap, double AScale);
  void LoadPutImage(const QString& AFileName, double AScale);
  void LoadFromDBPutImage(const QString& ATable, const QString& ABlobSizeField, const QString& ABlobField,
                          const QString& ARecordID, double AScale, const QString& AKeyField);
  void LoadPutBGImage(const QString& AFileName, bool ACenter, bool AStretch);
  void PutBGImage(const TBitmap& ABitmap, bool ACenter, bool AStretch);
  int ImagePixelWidth(const TBitmap& ABitmap) const;
  int ImagePixelHeight(const TBitmap& ABitmap) const;

  // ----------------------------------------------------------- HTML copy
  bool GenerateHTML = false;
  QString HTML;
  bool HTML_NoRow = true, HTML_NoCol = true;
  int FFontSizeHTML = 0;
  bool EnableSendMail = false;
  void AddHTML(const QString& AText);
  // The copy wrapped in its page frame, as saved or mailed.
  QString FramedHTML() const;
  void SendMail(const QString& AAddress, const QString& ASubject);

  // ------------------------------------- file outputs (LigReportFiles.cpp)
  // CSV, XML and text files share one buffer of lines and one file name;
  // without a chosen name every file operation does nothing.
  void CSV_GetFileName();
  void XML_GetFileName();
  void CreateFile(const QString& AFileExtension);
  void CSV_PutData(const QString& S);
  void CSV_NextLine();
  void CSV_SaveFile();
  void FileEncoding(const QString& AEncodingName);
  void WriteToFile(const QString& AText);
  void CloseFile();
  void XML_Encoding(const QString& AEncodingName);
  void XML_Begin(const QString& ASectionName);
  void XML_End(const QString& ASectionName);
  void XML_Put(const QString& AParams);
  void XML_FileSplitting(const QString& ASizeKB, const QString& ASection, const QString& AFinalSection);
  void XML_SaveFile(bool AShowMesg);
  QString FCSV_FileName0, FCSV_FileName, FCSV_Line;
  std::unique_ptr<QStringList> FCSV_Buffer;
  int FXML_Indent = 0;
  int FXML_Encoding = 1;  // 0 utf-8 (references), 1 windows-1250, 2 iso-8859-2
  int FXMLFileSplitSize = 1000;
  QString FXMLFileSplitSect, FXMLFileSplitFinalSect;
  bool CSV_ExportMode = false;
  // ----------------------------------------------------- end file outputs

  // Plays the stored pages onto the printer as one job.
  void PrintPagesTo(TPrinter& APrinter);

  // ---------------------------------------- preview (LigReportPreview.cpp)
  // The page shown; a value outside 1..PageCount raises EPagePrinter.
  void SetPageNumber(int AValue);
  int ZoomPercent() const { return fZoomPercent; }
  void SetZoomPercent(int AValue);
  TZoomLocation ZoomLocation = zlTopCenter;
  void ZoomToFit();
  void ZoomToWidth();
  void ZoomToHeight();
  // The current page's size in the preview, in screen pixels at the zoom.
  int PreviewPageSize(bool AWidth) const;
  int MMToScreenPixels(double AMM, bool AHorizontal, bool AZoomed) const;
  void RenderPreview();
  void PositionPreview();
  void Invalidate() override;
  void Resize() override;
  void BeginUpdate() { ++fUpdateRefCount; }
  void EndUpdate();
  int ShadowOffset = 5;
  bool ShowMargins = true, GradientBackground = true;
  TColor Color1 = TColor(11266520), Color2 = TColor(6536872);
  const TBitmap& DisplayBitmap() const;
  // ----------------------------------------------------------- end preview

  // ------------------------------------------ printing (LigReportPrint.cpp)
  // Prints the range of stored pages in the copies asked on the current
  // printer; false when the job was cancelled. Raises ECancelPrinting
  // without a printer.
  bool Print();
  void PrintOnePage(int APage, int AFirst, int ALast, bool AIsLast);
  void ShowPrintProgress(const QString& AStatus, int APage, int AFirst, int ALast);
  void CancelPrinting() { fCancelPrinting = true; }
  bool PrintCancelled() const { return fCancelPrinting; }
  // True while a job sends pages (messages are pumped between them).
  bool JobRunning() const { return FJobRunning; }
  TfrmPrintProgress* PrintProgressWindow() const { return frmPrintProgress; }
  QString ProgressMessage;
  // ------------------------------------------------------ end printing

  TNotifyEvent OnNewPage, OnFinishPage;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoPosHorChanged() override;
  void DoPosVerChanged() override;

private:
  struct TTextFont {
    QString Name;
    int Size = 0;
    TColor Color = clBlack;
    TFontStyles Style = 0;
  };
  void CheckNotPrinting(const char* AWhat) const;
  void RecalcStarts();
  void PublishCursor(const QString& AName, double AMM);
  void WriteRunning(const QString AText[3], bool AHeader);
  double MarginClamped(double AValue, double ALow, double AHigh) const;
  void SetMargin(double& AField, double AValue, const char* AWhat, double ALow, double AHigh);
  TTextFont CurrentTextFont() const;
  void ApplyTextFont(const TTextFont& AFont);
  template <class F>
  void WithOrientationFrame(F AChange);
  double EvaluatedMM(const QString& AText);
  void WritePlain(const QString& AText, TWriteOptions AOptions, int AWidth, int ADotsLen);
  void WriteDotRun(int X, int Y, int AWidth);
  void AfterWrite(TWriteOptions AOptions, int AWidth, int ADotsLen);
  void SetStyle(bool& AField, bool AValue, TFontStyle AStyle, const char* AOn, const char* AOff);
  void DrawRuledHR(int ACursorY);
  void DrawHeaderHR();
  void DrawFooterHR();
  void DrawShape(const char* AWhat, const QString& AParams, int ACoords);
  void PlaceBitmapFile(const QString& AFileName, double AScale, bool ABackground, bool ACenter, bool AStretch);
  void EndDocOutputs(bool ALastOne);
  // Table layout steps.
  bool RecordInstruction(int AKind, const QStringList& AParams);
  void MeasureCellText(const QString& AText, TWriteOptions AOptions);
  void StartTableLayout();
  void MoveToRowTextOrigin();
  int MinCellHeight() const;
  void IncreaseCellHeight(int AHeight);
  void FlushRow();
  void DrawRowFrame();
  void DrawRowTopLine(double AWidth);
  bool RowLinesAreBorder() const;
  void RepeatTableTitleRow();
  void DrawTitleRow();
  void SaveRowState();
  void RestoreRowState();
  int LineWidthPixels(double AWidth) const;
  void SetActivePos(int X, int Y);
  // The HTML copy of a table: a cell's opening tag, the row and cell opened
  // before text, the row closed.
  bool HTMLWritable() const;
  QString HTMLCellOpening(int ACol, int ASpan) const;
  void HTMLOpenCell();
  void HTMLRowEnd();
  // The font and the style flags as they were.
  void RestoreTextFont(const TTextFont& AFont);
  struct TRowState {
    int Col = 0, RowHeight = 0, CellHeight = 0, ColLeftX = 0;
    int Widths[MaxColumns] = {};
    TAlignment Align[MaxColumns] = {};
    TColor BG[MaxColumns] = {};
    float RowGrid[MaxColumns] = {};
    float ColsGrid[MaxColumns + 1] = {};
    TTextFont Font;
  };
  TRowState FSavedRow;
  TTextFont FRowStartFont;
  bool FCellLineCounted = false;
  int FTitleRowHeight = 0;
  bool FTableOpen = false;
  // The pictures of the row being recorded, drawn again in order when it
  // is replayed (a database picture is read once).
  std::vector<std::shared_ptr<TBitmap>> lMemBitmap;
  size_t iBitmapCount = 0;
  // Pictures of recorded rows (LigReportShapes.cpp): true when the picture
  // was taken from the kept ones instead of being loaded.
  bool ReplayedPicture(double AScale);
  bool TitleRowPicture(double AScale);
  // Gives the picture just recorded its slot (empty when none was kept).
  void KeepPictureSlot(size_t ASlots);
  std::vector<std::shared_ptr<TBitmap>> FTitleBitmaps;
  size_t FTitleBitmapIndex = 0;
  std::unique_ptr<TScript, TScriptFree> FRowScript, FTitleScript;
  std::unique_ptr<TScript, TScriptFree> FOwnScript;

  std::unique_ptr<TPageList> fPages;
  std::unique_ptr<TMetafile> fTempPage;  // the current page while temporary
  TMetafile* fPage = nullptr;
  // Operations of the last page begun: a new page reserves room for as many.
  size_t FPageOpsReserved = 0;
  std::unique_ptr<TMetafileCanvas> fPCanvas;
  TFont FPageFont;
  bool fUsingTempPage = true;
  bool fPrinting = false;
  bool fEmptyPage = true;
  bool bNoPrinter = false;
  bool FCreating = true;
  int fPageNumber = 0;
  int FTotalPages = 0;
  QString fPageCountResetStr;
  QStringList fPageWidths, fPageHeights;

  mutable int FXDPI = -1, FYDPI = -1;
  double FMarginTop = 6, FMarginBottom = 6, FMarginLeft = 6, FMarginRight = 6, FMarginBinding = 0;
  double FPhysicalPageWidth = 0, FPhysicalPageHeight = 0;
  int fOffsetLeft = 0;
  int FStartLeft = 0, FStartRight = 0, FStartTop = 0, FStartBottom = 0, FPrintWidth = 0, FPrintHeight = 0;
  int fCursorX = 0, fCursorY = 0, fCursorX_mem = 0, fCursorY_mem = 0;
  int fRemainWidth = 0, fRemainWidth2 = 0;
  int FiRowMaxHeight = 0;
  double fForcedLineSpace = -1;
  TTableMode FTableMode = tmOff;
  double FLineSpacing = 1.0;
  int fLineSpace = 0;
  int FCopies = 1, FPrintFromPage = 0, FPrintToPage = 0;
  QString FHeader[3], FFooter[3];
  TTextFont FHeaderFont, FFooterFont;
  bool FHeaderHR = false, FFooterHR = false;
  bool FHTMLSuspended = false;
  int FMailPersons = 0, FMailNoAddress = 0;
  bool fCancelPrinting = false, FJobRunning = false, FBreakDue = false;
  TfrmPrintProgress* frmPrintProgress = nullptr;
  int fZoomPercent = 30, fUpdateRefCount = 0;
  bool fFirstPaint = true, FResizing = false;
  std::unique_ptr<TBitmap> DisplayCanvas, CnvBuffer;
  double PrinterToScreen(bool AHorizontal) const;
  // Text widths per font state (name, pixel height, styles).
  QString FWidthName;
  int FWidthHeight = 0;
  TFontStyles FWidthStyle = 0;
  QHash<QString, int>* FWidths = nullptr;
  // The last texts measured in that font state and their widths.
  struct TRecentWidth {
    QString Text;
    int Width = 0;
  };
  static constexpr int RecentWidths = 8;
  TRecentWidth FRecentWidths[RecentWidths];
  int FRecentNext = 0;
  // Widths kept over all fonts; a thousand-page list has about 50,000
  // different texts.
  static constexpr qsizetype MostWidthsKept = 1 << 16;
  qsizetype FWidthsKept = 0;
  QHash<QString, QHash<QString, int>> FWidthCache;
};
