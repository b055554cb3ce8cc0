#pragma once
// Colours, fonts, pens, brushes, the canvas and bitmaps, with the drawing rules
// the program was written for: no antialiasing, a filled rectangle leaves out
// its right column and bottom row, a line leaves out its end pixel, text is
// placed by its top. A canvas paints through a QPainter, records what it is
// asked to do into an operation list, or both.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/Classes.h"

class QPainter;
class QPaintDevice;

// 0x00BBGGRR; system colours carry 0xFF in the top byte and their index.
using TColor = std::int32_t;

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor SysColor(int AIndex) { return TColor(0xFF000000u | unsigned(AIndex)); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0, clLtGray = 0xC0C0C0, clDkGray = 0x808080;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                 clInactiveCaption = SysColor(3), clMenu = SysColor(4), clWindow = SysColor(5),
                 clWindowFrame = SysColor(6), clMenuText = SysColor(7), clWindowText = SysColor(8),
                 clCaptionText = SysColor(9), clActiveBorder = SysColor(10),
                 clInactiveBorder = SysColor(11), clAppWorkSpace = SysColor(12),
                 clHighlight = SysColor(13), clHighlightText = SysColor(14), clBtnFace = SysColor(15),
                 clBtnShadow = SysColor(16), clGrayText = SysColor(17), clBtnText = SysColor(18),
                 clInactiveCaptionText = SysColor(19), clBtnHighlight = SysColor(20),
                 cl3DDkShadow = SysColor(21), cl3DLight = SysColor(22), clInfoText = SysColor(23),
                 clInfoBk = SysColor(24), clHotLight = SysColor(26),
                 clGradientActiveCaption = SysColor(27), clGradientInactiveCaption = SysColor(28),
                 clMenuHighlight = SysColor(29), clMenuBar = SysColor(30);

// A system colour becomes its entry of the fixed table; clNone and clDefault
// become white and black; plain colours are returned as they are.
TColor ColorToRGB(TColor AColor);
constexpr TColor RGB(int R, int G, int B) { return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }
QColor ToQColor(TColor AColor);
TColor FromQColor(const QColor& AColor);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Fonts are sized in pixels at their resolution (96 dpi unless set):
// Height = -MulDiv(Size, PixelsPerInch, 72). A font meant for a printer page
// takes the printer's resolution, so that its pixels are the page's pixels.
class TFont {
public:
  TFont();
  TFont(const TFont& AOther);
  TFont& operator=(const TFont& AOther) { Assign(AOther); return *this; }

  void Assign(const TFont& ASource);

  const QString& Name() const { return FName; }
  void SetName(const QString& AValue);
  int Size() const;
  void SetSize(int AValue);
  int Height() const { return FHeight; }
  void SetHeight(int AValue);
  // Changing the resolution keeps the height in pixels; the size read back
  // then follows the new resolution (set the size again to keep the size).
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int AValue);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  int Charset() const { return FCharset; }
  void SetCharset(int AValue);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch AValue);
  // Escapement of the text in tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int AValue);

  bool operator==(const TFont& AOther) const;
  // Equal but for the colour: the same glyphs and metrics.
  bool SameShape(const TFont& AOther) const;

  QFont ToQFont() const;
  TNotifyEvent OnChange;

private:
  void Changed();
  QString FName = QStringLiteral("Tahoma");
  int FHeight = -11;  // 8 pt
  int FPixelsPerInch = 96;
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
  int FCharset = 1;
  TFontPitch FPitch = fpDefault;
  int FOrientation = 0;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmNot, pmXor, pmNotXor, pmMerge, pmMask, pmBlack, pmWhite };

class TPen {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { if (FColor != AValue) { FColor = AValue; Changed(); } }
  int Width() const { return FWidth; }
  void SetWidth(int AValue) { if (AValue < 0) AValue = 0; if (FWidth != AValue) { FWidth = AValue; Changed(); } }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle AValue) { if (FStyle != AValue) { FStyle = AValue; Changed(); } }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode AValue) { if (FMode != AValue) { FMode = AValue; Changed(); } }
  void Assign(const TPen& A) { FColor = A.FColor; FWidth = A.FWidth; FStyle = A.FStyle; FMode = A.FMode; Changed(); }
  TNotifyEvent OnChange;

private:
  void Changed() { if (OnChange) OnChange(nullptr); }
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
public:
  TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid again, as the original does.
  void SetColor(TColor AValue) {
    if (FColor == AValue && FStyle != bsClear) return;
    FColor = AValue;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
  }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle AValue) { if (FStyle != AValue) { FStyle = AValue; Changed(); } }
  void Assign(const TBrush& A) { FColor = A.FColor; FStyle = A.FStyle; Changed(); }
  TNotifyEvent OnChange;

private:
  void Changed() { if (OnChange) OnChange(nullptr); }
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Flags of DrawText, as the original's.
enum TDrawTextFlag : unsigned {
  DT_LEFT = 0x0, DT_TOP = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000, DT_PATH_ELLIPSIS = 0x4000,
};

class TBitmap;
class TCanvas;

// A set of whole pixels made of rectangles (the rounded face of a highlight);
// a canvas can narrow its clip to one.
class TRegion {
public:
  TRegion& operator+=(const TRect& R) {
    if (!R.IsEmpty()) FRects.push_back(R);
    return *this;
  }
  bool Empty() const { return FRects.empty(); }
  bool Contains(int X, int Y) const;
  const std::vector<TRect>& Rects() const { return FRects; }

private:
  std::vector<TRect> FRects;
};

// One recorded canvas operation. Coordinates are those the caller passed
// (the control's own); Origin is where the control's (0, 0) lay on the device.
struct TCanvasOp {
  enum TKind {
    FillRect, FrameRect, Rectangle, RoundRect, Ellipse, MoveTo, LineTo, Polyline, Polygon, Arc,
    Pixel, TextOut, TextRect, DrawText, Draw, StretchDraw, CopyRect, FocusRect, ClipRect
  };
  TKind Kind;
  TRect R;                   // rectangle, or (x1, y1, x2, y2) of a line
  std::vector<TPoint> Points;
  QString Text;
  unsigned Flags = 0;        // DrawText flags, or the transparent flag of Draw
  TColor PenColor = 0;
  int PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TColor BrushColor = 0;
  TBrushStyle BrushStyle = bsSolid;
  QString FontName;
  int FontHeight = 0;
  TColor FontColor = 0;
  TFontStyles FontStyle = 0;
  int FontOrientation = 0;
  TPoint Origin;
  QString Control;           // name of the control being painted, when known
  std::shared_ptr<QImage> Image;  // for Draw and StretchDraw
};

// An operation list: what a recording canvas collected. It can be replayed
// into another canvas (previews and printers play pages this way).
class TCanvasRecording {
public:
  std::vector<TCanvasOp> Ops;
  void Clear() { Ops.clear(); }
  void PlayInto(TCanvas& ACanvas) const;
  // Plays the operations [AFirst, ALast) of any list into a canvas.
  static void PlayRange(const TCanvasOp* AFirst, const TCanvasOp* ALast, TCanvas& ACanvas);
  // The operations of one kind, optionally only those of a named control.
  std::vector<TCanvasOp> OfKind(TCanvasOp::TKind AKind, const QString& AControl = QString()) const;
  // One line per operation: its kind, geometry, text and the pen, brush and
  // font it was drawn with (images by size). Stable, for comparing pages.
  QStringList ToText() const;
};

// The name of a kind as ToText writes it.
QString CanvasOpKindName(TCanvasOp::TKind AKind);

// The drawing surface. Bound to a QPainter it paints; with a recording set it
// records; with neither, drawing does nothing and measuring still works.
class TCanvas {
public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  void SetFont(const TFont& A) { FFont.Assign(A); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& APoints);
  void Polygon(const std::vector<TPoint>& APoints);
  // Counter-clockwise arc of the ellipse bounded by (X1, Y1, X2, Y2), from the
  // ray towards (X3, Y3) to the ray towards (X4, Y4).
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void DrawFocusRect(const TRect& R);

  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor AColor);

  void TextOut(int X, int Y, const QString& AText);
  // ---- for printouts: TextOut of a text the caller has just measured in
  // the current font (AWidth is its TextWidth), so it is not measured again.
  void TextOut(int X, int Y, const QString& AText, int AWidth);
  // ---- end of the printouts' part
  void TextRect(const TRect& R, int X, int Y, const QString& AText);
  // Formats text in a rectangle; with DT_CALCRECT only measures and widens or
  // heightens R. Returns the height of the text.
  int DrawText(const QString& AText, TRect& R, unsigned AFlags);
  int TextWidth(const QString& AText) const;
  // The length of the longest beginning of AText at most AMaxWidth wide;
  // AWidthsTaken, when given, grows by the texts it measured.
  int TextFitLength(const QString& AText, int AMaxWidth, long long* AWidthsTaken = nullptr) const;
  int TextHeight(const QString& AText) const;
  TPoint TextExtent(const QString& AText) const;

  void Draw(int X, int Y, const TBitmap& ABitmap);
  // An image with alpha (image lists): its transparent pixels are left out.
  void DrawAlphaImage(int X, int Y, const QImage& AImage);
  void StretchDraw(const TRect& R, const TBitmap& ABitmap);
  void CopyRect(const TRect& ADest, TCanvas& ASource, const TRect& ASourceRect);

  // Clipping, in the canvas's coordinates; ClipRect is the visible part.
  TRect ClipRect() const;
  void SetClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  // Leaves only the pixels of the region drawable. A recording keeps no
  // trace of it; it holds until the RestoreClip matching a SaveClip.
  void IntersectClipRegion(const TRegion& ARegion);
  void SaveClip();
  void RestoreClip();

  // Binding (used by the windows and bitmaps that own canvases).
  void BindPainter(QPainter* APainter, TPoint AOrigin = {}, const TRect& AClip = {});
  void UnbindPainter();
  QPainter* Painter() const;
  bool HasPainter() const { return Painter() != nullptr; }
  void SetRecording(TCanvasRecording* ARecording, const QString& AControlName = QString());
  TCanvasRecording* Recording() const { return FRecording; }
  // A canvas whose painter starts only when the first drawing needs it
  // (bitmaps): the callback returns the painter.
  void SetLazyPainter(std::function<QPainter*()> AProvider) { FLazy = std::move(AProvider); }
  // Reads pixels when the device is an image (bitmaps).
  void SetImage(QImage* AImage) { FImage = AImage; }

  // ---- for the printer's page player (Printers.cpp): the font TextOut
  // paints with and the ascent of its text cell, for the current font.
  const QFont& PaintFont() const { return CurrentQFont(); }
  int CellAscent() const {
    Metrics();
    return FCellAscent;
  }
  // ---- end of the page player's part
  // A text's width as TextWidth gives it, without keeping the text (pages
  // that are only counted draw nothing).
  int MeasureTextWidth(const QString& AText) const { return Metrics().horizontalAdvance(AText); }

private:
  friend class TCanvasRecording;
  void Record(TCanvasOp::TKind AKind, const TRect& R, const QString& AText = QString(), unsigned AFlags = 0,
              std::vector<TPoint> APoints = {}, std::shared_ptr<QImage> AImage = {});
  QPainter* Begin() const;  // painter with pen, brush and font applied, or null
  void ApplyPen(QPainter& P) const;
  void ApplyBrush(QPainter& P) const;
  void PlotLine(QPainter& P, TPoint A, TPoint B, bool AIncludeEnd);
  void PlotStraightOrLine(QPainter& P, TPoint A, TPoint B, bool AIncludeEnd);
  void DrawImage(const TRect& R, const QImage& AImage, bool ATransparent, TColor ATransparentColor);

  // Metrics of the current font, made again only when the font changes.
  const QFontMetrics& Metrics() const;
  const QFont& CurrentQFont() const;

  TFont FFont;
  mutable std::unique_ptr<QFontMetrics> FMetrics;
  mutable TFont FMetricsFont;
  mutable QFont FQFont;
  mutable int FCellAscent = 0, FCellHeight = 0;
  mutable bool FPlainFont = true;
  // What is kept of a text in one font: its width, once it has been drawn
  // its glyphs as shaped, placed from the start of its baseline, and the
  // lengths of it that fit the widths it was cut to.
  struct TKeptText {
    int Width = 0;
    // Whether the text's glyphs can be kept and drawn again (KeepsGlyphs).
    bool Keeps = false;
    bool Shaped = false;
    QList<QGlyphRun> Runs;
    // The fitting lengths found for the last widths asked (width, length).
    std::vector<std::pair<int, int>> Fits;
    // A text drawn again: its pixels in one colour, opaque or clear, placed
    // from the start of its baseline (made at its second drawing).
    int Drawn = 0;
    bool NoImage = false;  // its glyphs drew pixels that are neither
    bool ImageBlank = false;  // its glyphs drew no pixel
    QRgb ImageColor = 0;
    QPoint ImageAt;
    QImage Image;
  };
  struct TFontTexts {
    QHash<QString, TKeptText> Texts;
    qsizetype Glyphs = 0;  // in the texts' runs
    qsizetype ImagePixels = 0;  // in the texts' images
  };
  // The texts measured and drawn, per font (QFont::key()), kept for every
  // canvas, so texts drawn again (a repaint, repeated values, a window
  // opened again) are shaped once; FWidths is the map of the metrics' font,
  // valid while the store's generation is FWidthsGeneration. Bounded: a full
  // map (texts or glyphs) or too many fonts start over.
  static std::unordered_map<QString, TFontTexts>& KeptFontTexts();
  mutable TFontTexts* FWidths = nullptr;
  mutable unsigned FWidthsGeneration = 0;
  // The kept entry of a text; with its glyphs shaped (a new entry then
  // takes its width from the same shaping) when AShape is Yes, or when it is
  // WherePainted and the canvas's painter draws kept glyphs (asked only where
  // the answer changes what is kept: a text measured before is not).
  enum class TShapeKept { No, Yes, WherePainted };
  TKeptText& KeptText(const QString& AText, TShapeKept AShape) const;
  void ShapeKept(TKeptText& AKept, const QString& AText, bool AMeasure) const;
  // Whether P draws the texts that keep their glyphs from kept glyphs.
  bool DrawsKeptGlyphs(QPainter& P) const;
  // TextWidth without keeping glyphs (beginnings measured to cut a text).
  int MeasuredWidth(const QString& AText) const;
  // Draws one line of text with its baseline starting at (X, ABaseline):
  // glyphs shaped once and kept where the painter is a plain raster one,
  // otherwise QPainter::drawText.
  void DrawTextLine(QPainter& P, int X, int ABaseline, const QString& AText) const;
  // Draws a kept text drawn before from its image, made now if need be;
  // false where its glyphs are to be drawn.
  bool DrawKeptImage(QPainter& P, int X, int ABaseline, TKeptText& AKept) const;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
  mutable QPainter* FPainter = nullptr;
  std::function<QPainter*()> FLazy;
  QImage* FImage = nullptr;
  TPoint FOrigin;
  TRect FClip;       // device clip in canvas coordinates; empty = whole device
  bool FClipSet = false;
  TCanvasRecording* FRecording = nullptr;
  QString FRecordName;
  struct TSavedClip {
    TRect Clip;
    bool ClipSet;
    QPainter* Painter;  // the painter whose state was saved, if any
  };
  std::vector<TSavedClip> FSavedClips;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// A bitmap over a QImage (RGB, no alpha). Its canvas draws into the image.
class TBitmap {
public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  TBitmap(const TBitmap& AOther);
  TBitmap& operator=(const TBitmap& AOther);
  ~TBitmap();

  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  void SetWidth(int AValue) { SetSize(AValue, Height()); }
  void SetHeight(int AValue) { SetSize(Width(), AValue); }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int AWidth, int AHeight);
  bool Empty() const { return FImage.isNull() || Width() == 0 || Height() == 0; }

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat AValue) { FPixelFormat = AValue; }

  bool Transparent = false;
  TTransparentMode TransparentMode = tmAuto;
  // With tmAuto the bottom-left pixel; otherwise the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor AValue) { FTransparentColor = AValue; TransparentMode = tmFixed; }

  TCanvas& Canvas();
  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor AColor);
  // Row Y, left to right, as 32-bit words 0xFFRRGGBB (in memory blue, green,
  // red, 0xFF: the 32-bit scan line); null outside the bitmap. Ends any
  // drawing in progress. Written pixels keep 0xFF in the top byte.
  const std::uint32_t* ScanLine(int Y) const;
  std::uint32_t* ScanLine(int Y);

  void Assign(const TBitmap& ASource);
  // Takes the pixels of rectangle R of ASource as its image (pixels outside
  // ASource black), keeping its own settings.
  void AssignPixels(const TBitmap& ASource, const TRect& R);
  // Image access; ends any drawing in progress first.
  const QImage& Image() const;
  void SetImage(const QImage& AImage);

  // BMP files (any format QImage reads, in fact); errors raise Exception.
  void LoadFromFile(const QString& AFileName);
  void SaveToFile(const QString& AFileName) const;
  void LoadFromData(const QByteArray& AData);

  TNotifyEvent OnChange;

private:
  void EndDrawing() const;
  QImage FImage;
  TPixelFormat FPixelFormat = pf24bit;
  TColor FTransparentColor = clNone;
  mutable std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TCanvas> FCanvas;
};

// Photo formats. Both load into and save from a bitmap; failures raise
// Exception with the file name.
class TPhotoImage {
public:
  void LoadFromFile(const QString& AFileName);
  void SaveToFile(const QString& AFileName) const;
  void LoadFromData(const QByteArray& AData);
  QByteArray SaveToData() const;
  void Assign(const TBitmap& ABitmap) { FBitmap.Assign(ABitmap); }
  void AssignTo(TBitmap& ABitmap) const { ABitmap.Assign(FBitmap); }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }
  bool Empty() const { return FBitmap.Empty(); }
  TBitmap& Bitmap() { return FBitmap; }

protected:
  TPhotoImage(const char* AFormat, int AQuality) : FFormat(AFormat), FQuality(AQuality) {}
  const char* FFormat;
  int FQuality;  // -1: the format has none

private:
  TBitmap FBitmap;
};

// Image data decoded without letting it take more than ALimitMB: the size
// its header gives (ASize; invalid when unreadable) is checked first, as
// 4 bytes a pixel. A null image on failure, with ATooLarge set when the
// header was over the limit, else AError saying why.
QImage DecodeImageLimited(const QByteArray& AData, const char* AFormat, int ALimitMB, QSize& ASize, bool& ATooLarge,
                          QString& AError);
// The image in that format (a quality of 1 to 100, -1 the format's own); empty
// with AError on failure.
QByteArray EncodeImage(const QImage& AImage, const char* AFormat, int AQuality, QString& AError);

class TJPEGImage : public TPhotoImage {
public:
  TJPEGImage() : TPhotoImage("jpeg", 90) {}
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int AValue) { FQuality = AValue < 1 ? 1 : AValue > 100 ? 100 : AValue; }
};

class TPngImage : public TPhotoImage {
public:
  TPngImage() : TPhotoImage("png", -1) {}
};
