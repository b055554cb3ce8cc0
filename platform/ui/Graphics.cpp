#include "platform/ui/Graphics.h"
#include "platform/ui/TextMeasure.h"

#include <QBuffer>
#include <iterator>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Fixed values of the system colours (the desktop defaults the program was
// designed against), indexed like the original's system colour numbers.
constexpr TColor SystemColors[] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240)};

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// The text cell of a font as the program expects it: its top is the top of
// the tallest accented capital, so nothing is drawn above the y given.
struct TCellMetrics {
  int Ascent;
  int Height;
};

TCellMetrics CellMetrics(const QFont& AFont) {
  static QHash<QString, TCellMetrics> cache;
  const QString key = AFont.key();
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  const QFontMetrics fm(AFont);
  const int accents = -fm.boundingRect(QStringLiteral("\u00C9\u00D3\u017B\u0104\u0106\u015A\u0179")).top();
  const int ascent = std::max(fm.ascent(), accents);
  const TCellMetrics m{ascent, ascent + fm.descent()};
  cache.insert(key, m);
  return m;
}

}  // namespace

TColor ColorToRGB(TColor AColor) {
  if (AColor == clNone) return clWhite;
  if (AColor == clDefault) return clBlack;
  if ((unsigned(AColor) & 0xFF000000u) == 0xFF000000u) {
    const unsigned idx = unsigned(AColor) & 0xFFu;
    if (idx < std::size(SystemColors)) return SystemColors[idx];
    return clBlack;
  }
  return AColor & 0x00FFFFFF;
}

QColor ToQColor(TColor AColor) {
  const TColor c = ColorToRGB(AColor);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor& AColor) { return RGB(AColor.red(), AColor.green(), AColor.blue()); }

// ---------------------------------------------------------------- TFont

TFont::TFont() = default;
TFont::TFont(const TFont& AOther)
    : FName(AOther.FName), FHeight(AOther.FHeight), FPixelsPerInch(AOther.FPixelsPerInch),
      FStyle(AOther.FStyle), FColor(AOther.FColor), FCharset(AOther.FCharset), FPitch(AOther.FPitch),
      FOrientation(AOther.FOrientation) {}

void TFont::Assign(const TFont& A) {
  if (&A == this) return;
  FName = A.FName;
  FHeight = A.FHeight;
  FPixelsPerInch = A.FPixelsPerInch;
  FStyle = A.FStyle;
  FColor = A.FColor;
  FCharset = A.FCharset;
  FPitch = A.FPitch;
  FOrientation = A.FOrientation;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange(nullptr);
}

void TFont::SetName(const QString& AValue) {
  if (AValue.isEmpty() || AValue == FName) return;
  FName = AValue;
  Changed();
}

int TFont::Size() const {
  return FHeight < 0 ? -MulDiv(FHeight, 72, FPixelsPerInch) : MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int AValue) { SetHeight(-MulDiv(AValue, FPixelsPerInch, 72)); }

void TFont::SetPixelsPerInch(int AValue) {
  if (AValue <= 0 || AValue == FPixelsPerInch) return;
  FPixelsPerInch = AValue;
  Changed();
}

void TFont::SetHeight(int AValue) {
  if (AValue == FHeight) return;
  FHeight = AValue;
  Changed();
}

void TFont::SetStyle(TFontStyles AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  Changed();
}

void TFont::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  Changed();
}

void TFont::SetCharset(int AValue) {
  if (AValue == FCharset) return;
  FCharset = AValue;
  Changed();
}

void TFont::SetPitch(TFontPitch AValue) {
  if (AValue == FPitch) return;
  FPitch = AValue;
  Changed();
}

void TFont::SetOrientation(int AValue) {
  if (AValue == FOrientation) return;
  FOrientation = AValue;
  Changed();
}

bool TFont::operator==(const TFont& A) const { return FColor == A.FColor && SameShape(A); }

bool TFont::SameShape(const TFont& A) const {
  // The numbers first; a name copied from the other font shares its
  // characters and needs no comparing.
  return FHeight == A.FHeight && FPixelsPerInch == A.FPixelsPerInch && FStyle == A.FStyle && FCharset == A.FCharset &&
         FPitch == A.FPitch && FOrientation == A.FOrientation &&
         ((FName.constData() == A.FName.constData() && FName.size() == A.FName.size()) || FName == A.FName);
}

QFont TFont::ToQFont() const {
  QFont f(FName);
  // A negative height is the character height; a positive one the cell
  // height, of which the character takes about four fifths.
  int px = FHeight < 0 ? -FHeight : (FHeight * 4 + 2) / 5;
  f.setPixelSize(std::max(px, 1));
  f.setBold(FStyle & fsBold);
  f.setItalic(FStyle & fsItalic);
  f.setUnderline(FStyle & fsUnderline);
  f.setStrikeOut(FStyle & fsStrikeOut);
  if (FPitch == fpFixed) f.setFixedPitch(true);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  f.setKerning(false);
  return f;
}

// ---------------------------------------------------------------- recording

std::vector<TCanvasOp> TCanvasRecording::OfKind(TCanvasOp::TKind AKind, const QString& AControl) const {
  std::vector<TCanvasOp> out;
  for (const auto& op : Ops)
    if (op.Kind == AKind && (AControl.isEmpty() || op.Control == AControl)) out.push_back(op);
  return out;
}

QString CanvasOpKindName(TCanvasOp::TKind AKind) {
  static const char* const names[] = {"FillRect", "FrameRect", "Rectangle", "RoundRect", "Ellipse",
                                      "MoveTo", "LineTo", "Polyline", "Polygon", "Arc",
                                      "Pixel", "TextOut", "TextRect", "DrawText", "Draw",
                                      "StretchDraw", "CopyRect", "FocusRect", "ClipRect"};
  const int i = int(AKind);
  return i >= 0 && i < int(std::size(names)) ? QString::fromLatin1(names[i]) : QStringLiteral("?");
}

QStringList TCanvasRecording::ToText() const {
  auto hex = [](TColor C) { return QStringLiteral("%1").arg(quint32(C), 6, 16, QLatin1Char('0')); };
  QStringList lines;
  for (const auto& op : Ops) {
    QString line = CanvasOpKindName(op.Kind) +
                   QStringLiteral(" %1,%2,%3,%4").arg(op.R.Left).arg(op.R.Top).arg(op.R.Right).arg(op.R.Bottom);
    if (!op.Points.empty()) {
      QStringList pts;
      for (const auto& p : op.Points) pts << QStringLiteral("%1,%2").arg(p.X).arg(p.Y);
      line += QStringLiteral(" pts=") + pts.join(QLatin1Char(' '));
    }
    if (op.Flags) line += QStringLiteral(" flags=%1").arg(op.Flags, 0, 16);
    line += QStringLiteral(" pen=%1/%2/%3 brush=%4/%5")
                .arg(hex(op.PenColor))
                .arg(op.PenWidth)
                .arg(int(op.PenStyle))
                .arg(hex(op.BrushColor))
                .arg(int(op.BrushStyle));
    if (op.Kind == TCanvasOp::TextOut || op.Kind == TCanvasOp::TextRect || op.Kind == TCanvasOp::DrawText) {
      line += QStringLiteral(" font=%1/%2/%3/%4/%5")
                  .arg(op.FontName)
                  .arg(op.FontHeight)
                  .arg(op.FontStyle)
                  .arg(hex(op.FontColor))
                  .arg(op.FontOrientation);
      QString text = op.Text;
      text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
      line += QStringLiteral(" text=\"") + text + QLatin1Char('"');
    }
    if (op.Image) line += QStringLiteral(" image=%1x%2").arg(op.Image->width()).arg(op.Image->height());
    if (op.Origin.X || op.Origin.Y) line += QStringLiteral(" origin=%1,%2").arg(op.Origin.X).arg(op.Origin.Y);
    lines << line;
  }
  return lines;
}

void TCanvasRecording::PlayInto(TCanvas& C) const {
  PlayRange(Ops.data(), Ops.data() + Ops.size(), C);
}

void TCanvasRecording::PlayRange(const TCanvasOp* AFirst, const TCanvasOp* ALast, TCanvas& C) {
  for (const TCanvasOp* it = AFirst; it != ALast; ++it) {
    const TCanvasOp& op = *it;
    C.Pen().SetColor(op.PenColor);
    C.Pen().SetWidth(op.PenWidth);
    C.Pen().SetStyle(op.PenStyle);
    C.Brush().SetColor(op.BrushColor);
    C.Brush().SetStyle(op.BrushStyle);
    C.Font().SetName(op.FontName);
    C.Font().SetHeight(op.FontHeight);
    C.Font().SetColor(op.FontColor);
    C.Font().SetStyle(op.FontStyle);
    C.Font().SetOrientation(op.FontOrientation);
    const TRect& r = op.R;
    switch (op.Kind) {
      case TCanvasOp::FillRect: C.FillRect(r); break;
      case TCanvasOp::FrameRect: C.FrameRect(r); break;
      case TCanvasOp::Rectangle: C.Rectangle(r); break;
      case TCanvasOp::RoundRect:
        C.RoundRect(r.Left, r.Top, r.Right, r.Bottom, op.Points.at(0).X, op.Points.at(0).Y);
        break;
      case TCanvasOp::Ellipse: C.Ellipse(r); break;
      case TCanvasOp::MoveTo: C.MoveTo(r.Left, r.Top); break;
      case TCanvasOp::LineTo: C.MoveTo(r.Left, r.Top); C.LineTo(r.Right, r.Bottom); break;
      case TCanvasOp::Polyline: C.Polyline(op.Points); break;
      case TCanvasOp::Polygon: C.Polygon(op.Points); break;
      case TCanvasOp::Arc:
        C.Arc(r.Left, r.Top, r.Right, r.Bottom, op.Points.at(0).X, op.Points.at(0).Y, op.Points.at(1).X,
              op.Points.at(1).Y);
        break;
      case TCanvasOp::Pixel: C.SetPixel(r.Left, r.Top, op.PenColor); break;
      case TCanvasOp::TextOut: C.TextOut(r.Left, r.Top, op.Text); break;
      case TCanvasOp::TextRect:
        C.TextRect(r, op.Points.at(0).X, op.Points.at(0).Y, op.Text);
        break;
      case TCanvasOp::DrawText: {
        TRect rr = r;
        C.DrawText(op.Text, rr, op.Flags);
        break;
      }
      case TCanvasOp::Draw:
      case TCanvasOp::StretchDraw: {
        if (!op.Image) break;
        if (op.Kind == TCanvasOp::Draw && op.Image->hasAlphaChannel()) {
          C.DrawAlphaImage(r.Left, r.Top, *op.Image);
          break;
        }
        TBitmap b;
        b.SetImage(*op.Image);
        b.Transparent = op.Flags != 0;
        if (op.Kind == TCanvasOp::Draw)
          C.Draw(r.Left, r.Top, b);
        else
          C.StretchDraw(r, b);
        break;
      }
      case TCanvasOp::CopyRect: break;  // the source canvas is not kept
      case TCanvasOp::FocusRect: C.DrawFocusRect(r); break;
      case TCanvasOp::ClipRect: C.SetClipRect(r); break;
    }
  }
}

// ---------------------------------------------------------------- TRegion

bool TRegion::Contains(int X, int Y) const {
  return std::any_of(FRects.begin(), FRects.end(), [&](const TRect& R) { return R.Contains({X, Y}); });
}

// ---------------------------------------------------------------- TCanvas

namespace {

// The painter whose device's depth was asked last, and the answer (held
// from a canvas's taking a painter to its letting it go).
struct {
  const QPainter* Painter = nullptr;
  const QPaintDevice* Device = nullptr;
  bool Deep = false;
} GDeviceDepth;

void ForgetDeviceDepth() { GDeviceDepth = {}; }

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() { UnbindPainter(); }

void TCanvas::BindPainter(QPainter* APainter, TPoint AOrigin, const TRect& AClip) {
  UnbindPainter();
  ForgetDeviceDepth();
  FPainter = APainter;
  FOrigin = AOrigin;
  if (!FPainter) return;
  FPainter->save();
  FPainter->translate(AOrigin.X, AOrigin.Y);
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->setRenderHint(QPainter::TextAntialiasing, false);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  FClipSet = !AClip.IsEmpty();
  FClip = AClip;
  if (FClipSet) FPainter->setClipRect(ToQRect(AClip), Qt::IntersectClip);
}

void TCanvas::UnbindPainter() {
  // Clip states still saved go with the painter, before its own state.
  for (auto i = FSavedClips.rbegin(); i != FSavedClips.rend(); ++i)
    if (FPainter && i->Painter == FPainter) FPainter->restore();
  FSavedClips.clear();
  if (FPainter && !FLazy) FPainter->restore();
  if (FPainter) ForgetDeviceDepth();
  FPainter = nullptr;
  FClipSet = false;
  FClip = {};
  FOrigin = {};
}

QPainter* TCanvas::Painter() const {
  if (!FPainter && FLazy) {
    ForgetDeviceDepth();
    FPainter = FLazy();
    if (FPainter) {
      FPainter->setRenderHint(QPainter::Antialiasing, false);
      FPainter->setRenderHint(QPainter::TextAntialiasing, false);
    }
  }
  return FPainter;
}

void TCanvas::SetRecording(TCanvasRecording* ARecording, const QString& AControlName) {
  FRecording = ARecording;
  FRecordName = AControlName;
}

void TCanvas::Record(TCanvasOp::TKind AKind, const TRect& R, const QString& AText, unsigned AFlags,
                     std::vector<TPoint> APoints, std::shared_ptr<QImage> AImage) {
  if (!FRecording) return;
  TCanvasOp op;
  op.Kind = AKind;
  op.R = R;
  op.Text = AText;
  op.Flags = AFlags;
  op.Points = std::move(APoints);
  op.PenColor = FPen.Color();
  op.PenWidth = FPen.Width();
  op.PenStyle = FPen.Style();
  op.BrushColor = FBrush.Color();
  op.BrushStyle = FBrush.Style();
  op.FontName = FFont.Name();
  op.FontHeight = FFont.Height();
  op.FontColor = FFont.Color();
  op.FontStyle = FFont.Style();
  op.FontOrientation = FFont.Orientation();
  op.Origin = FOrigin;
  op.Control = FRecordName;
  op.Image = std::move(AImage);
  FRecording->Ops.push_back(std::move(op));
}

QPainter* TCanvas::Begin() const {
  QPainter* p = Painter();
  if (!p) return nullptr;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return p;
}

void TCanvas::ApplyPen(QPainter& P) const {
  if (FPen.Style() == psClear) {
    P.setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(FPen.Color()));
  pen.setWidth(FPen.Width() <= 1 ? 0 : FPen.Width());
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (FPen.Style()) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  P.setPen(pen);
  switch (FPen.Mode()) {
    case pmXor: P.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case pmNot: P.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case pmNotXor: P.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    case pmMerge: P.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case pmMask: P.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    default: P.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
  }
}

void TCanvas::ApplyBrush(QPainter& P) const {
  if (FBrush.Style() == bsClear) {
    P.setBrush(Qt::NoBrush);
    return;
  }
  Qt::BrushStyle s = Qt::SolidPattern;
  switch (FBrush.Style()) {
    case bsHorizontal: s = Qt::HorPattern; break;
    case bsVertical: s = Qt::VerPattern; break;
    case bsFDiagonal: s = Qt::FDiagPattern; break;
    case bsBDiagonal: s = Qt::BDiagPattern; break;
    case bsCross: s = Qt::CrossPattern; break;
    case bsDiagCross: s = Qt::DiagCrossPattern; break;
    default: break;
  }
  P.setBrush(QBrush(ToQColor(FBrush.Color()), s));
}

// Pixels of a line as the original draws them: Bresenham from A, the end
// pixel left out unless asked for.
void TCanvas::PlotLine(QPainter& P, TPoint A, TPoint B, bool AIncludeEnd) {
  std::vector<QPoint> pts;
  int x = A.X, y = A.Y;
  const int dx = std::abs(B.X - A.X), dy = -std::abs(B.Y - A.Y);
  const int sx = A.X < B.X ? 1 : -1, sy = A.Y < B.Y ? 1 : -1;
  int err = dx + dy;
  pts.reserve(size_t(std::max(dx, -dy)) + 1);
  while (true) {
    const bool atEnd = x == B.X && y == B.Y;
    if (atEnd) {
      if (AIncludeEnd) pts.emplace_back(x, y);
      break;
    }
    pts.emplace_back(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  if (!pts.empty()) P.drawPoints(pts.data(), int(pts.size()));
}

namespace {

// A one-pixel line along a row or a column is the rectangle of its pixels;
// false for any other line.
bool FillStraightLine(QPainter& P, TPoint A, TPoint B, bool AIncludeEnd, const QColor& AColor) {
  if (A.Y == B.Y && A.X != B.X) {
    const int x1 = std::min(A.X, B.X), x2 = std::max(A.X, B.X);
    const int left = A.X < B.X || AIncludeEnd ? x1 : x1 + 1;
    const int right = A.X < B.X && !AIncludeEnd ? x2 - 1 : x2;
    P.fillRect(QRect(left, A.Y, right - left + 1, 1), AColor);
    return true;
  }
  if (A.X == B.X && A.Y != B.Y) {
    const int y1 = std::min(A.Y, B.Y), y2 = std::max(A.Y, B.Y);
    const int top = A.Y < B.Y || AIncludeEnd ? y1 : y1 + 1;
    const int bottom = A.Y < B.Y && !AIncludeEnd ? y2 - 1 : y2;
    P.fillRect(QRect(A.X, top, 1, bottom - top + 1), AColor);
    return true;
  }
  return false;
}

}  // namespace

// A one-pixel solid opaque line along a row or a column is the rectangle of
// its pixels; anything else goes pixel by pixel.
void TCanvas::PlotStraightOrLine(QPainter& P, TPoint A, TPoint B, bool AIncludeEnd) {
  if (P.compositionMode() != QPainter::CompositionMode_SourceOver || P.pen().color().alpha() != 255 ||
      !FillStraightLine(P, A, B, AIncludeEnd, P.pen().color()))
    PlotLine(P, A, B, AIncludeEnd);
}

void TCanvas::FillRect(const TRect& R) {
  Record(TCanvasOp::FillRect, R);
  QPainter* p = Begin();
  if (!p || R.IsEmpty() || FBrush.Style() == bsClear) return;
  // A solid brush fills with its colour alone, without setting the painter's
  // brush up (every drawing that uses it sets it).
  if (FBrush.Style() == bsSolid) {
    p->fillRect(ToQRect(R), ToQColor(FBrush.Color()));
    return;
  }
  ApplyBrush(*p);
  p->fillRect(ToQRect(R), p->brush());
}

void TCanvas::FrameRect(const TRect& R) {
  Record(TCanvasOp::FrameRect, R);
  QPainter* p = Begin();
  if (!p || R.IsEmpty()) return;
  const QColor c = ToQColor(FBrush.Color());
  p->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
  p->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
  p->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
  p->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Record(TCanvasOp::Rectangle, Rect(X1, Y1, X2, Y2));
  QPainter* p = Begin();
  if (!p) return;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  const bool noPen = FPen.Style() == psClear;
  // Without a pen the filled area is one pixel smaller each way.
  const int fx2 = noPen ? X2 - 1 : X2, fy2 = noPen ? Y2 - 1 : Y2;
  if (FBrush.Style() != bsClear && fx2 > X1 && fy2 > Y1) {
    ApplyBrush(*p);
    p->fillRect(QRect(X1, Y1, fx2 - X1, fy2 - Y1), p->brush());
  }
  if (noPen || X2 <= X1 || Y2 <= Y1) return;
  ApplyPen(*p);
  if (FPen.Width() <= 1 && FPen.Style() == psSolid) {
    PlotStraightOrLine(*p, {X1, Y1}, {X2 - 1, Y1}, true);
    PlotStraightOrLine(*p, {X2 - 1, Y1}, {X2 - 1, Y2 - 1}, true);
    PlotStraightOrLine(*p, {X2 - 1, Y2 - 1}, {X1, Y2 - 1}, true);
    PlotStraightOrLine(*p, {X1, Y2 - 1}, {X1, Y1}, true);
  } else {
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  }
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Record(TCanvasOp::RoundRect, Rect(X1, Y1, X2, Y2), QString(), 0, {{X3, Y3}});
  QPainter* p = Begin();
  if (!p || X2 - X1 < 2 || Y2 - Y1 < 2) return;
  ApplyBrush(*p);
  ApplyPen(*p);
  p->drawRoundedRect(QRectF(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Record(TCanvasOp::Ellipse, Rect(X1, Y1, X2, Y2));
  QPainter* p = Begin();
  if (!p || X2 - X1 < 1 || Y2 - Y1 < 1) return;
  ApplyBrush(*p);
  ApplyPen(*p);
  p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::MoveTo(int X, int Y) {
  Record(TCanvasOp::MoveTo, Rect(X, Y, X, Y));
  FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
  Record(TCanvasOp::LineTo, Rect(FPenPos.X, FPenPos.Y, X, Y));
  QPainter* p = Begin();
  const TPoint from = FPenPos;
  FPenPos = {X, Y};
  if (!p || FPen.Style() == psClear) return;
  // A thin solid line along a row or a column in copy mode is filled straight
  // away, without setting the painter's pen up (every drawing that uses it
  // sets it).
  if (FPen.Width() <= 1 && FPen.Style() == psSolid && FPen.Mode() == pmCopy &&
      FillStraightLine(*p, from, {X, Y}, false, ToQColor(FPen.Color())))
    return;
  ApplyPen(*p);
  if (FPen.Width() <= 1 && FPen.Style() == psSolid) {
    PlotStraightOrLine(*p, from, {X, Y}, false);
  } else {
    p->drawLine(from.X, from.Y, X, Y);
  }
}

void TCanvas::Polyline(const std::vector<TPoint>& APoints) {
  Record(TCanvasOp::Polyline, {}, QString(), 0, APoints);
  QPainter* p = Begin();
  if (!p || APoints.size() < 2 || FPen.Style() == psClear) return;
  ApplyPen(*p);
  for (size_t i = 1; i < APoints.size(); ++i) {
    if (FPen.Width() <= 1 && FPen.Style() == psSolid)
      PlotStraightOrLine(*p, APoints[i - 1], APoints[i], false);
    else
      p->drawLine(APoints[i - 1].X, APoints[i - 1].Y, APoints[i].X, APoints[i].Y);
  }
}

void TCanvas::Polygon(const std::vector<TPoint>& APoints) {
  Record(TCanvasOp::Polygon, {}, QString(), 0, APoints);
  QPainter* p = Begin();
  if (!p || APoints.size() < 2) return;
  QPolygon poly;
  for (auto& pt : APoints) poly << QPoint(pt.X, pt.Y);
  if (FBrush.Style() != bsClear) {
    ApplyBrush(*p);
    p->setPen(Qt::NoPen);
    p->drawPolygon(poly, Qt::OddEvenFill);
  }
  if (FPen.Style() == psClear) return;
  ApplyPen(*p);
  for (size_t i = 0; i < APoints.size(); ++i) {
    const TPoint a = APoints[i], b = APoints[(i + 1) % APoints.size()];
    if (FPen.Width() <= 1 && FPen.Style() == psSolid)
      PlotStraightOrLine(*p, a, b, true);
    else
      p->drawLine(a.X, a.Y, b.X, b.Y);
  }
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Record(TCanvasOp::Arc, Rect(X1, Y1, X2, Y2), QString(), 0, {{X3, Y3}, {X4, Y4}});
  QPainter* p = Begin();
  if (!p || FPen.Style() == psClear || X2 - X1 < 1 || Y2 - Y1 < 1) return;
  ApplyPen(*p);
  p->setBrush(Qt::NoBrush);
  const double cx = (X1 + X2) / 2.0, cy = (Y1 + Y2) / 2.0;
  const double a1 = std::atan2(cy - Y3, X3 - cx) * 180.0 / M_PI;
  const double a2 = std::atan2(cy - Y4, X4 - cx) * 180.0 / M_PI;
  double span = a2 - a1;
  while (span <= 0) span += 360.0;
  p->drawArc(QRectF(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Record(TCanvasOp::FocusRect, R);
  QPainter* p = Begin();
  if (!p || R.IsEmpty()) return;
  // Every other pixel of the border, inverted.
  std::vector<QPoint> pts;
  for (int x = R.Left; x < R.Right; ++x) {
    if (((x - R.Left) & 1) == 0) pts.emplace_back(x, R.Top);
    if (R.Height() > 1 && ((x - R.Left + R.Height() - 1) & 1) == 0) pts.emplace_back(x, R.Bottom - 1);
  }
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    if (((y - R.Top) & 1) == 0) pts.emplace_back(R.Left, y);
    if (R.Width() > 1 && ((y - R.Top + R.Width() - 1) & 1) == 0) pts.emplace_back(R.Right - 1, y);
  }
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setPen(QPen(Qt::white, 0));
  p->drawPoints(pts.data(), int(pts.size()));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int X, int Y) const {
  if (!FImage) return -1;
  const int x = X + FOrigin.X, y = Y + FOrigin.Y;
  if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height()) return -1;
  return FromQColor(QColor(FImage->pixel(x, y)));
}

void TCanvas::SetPixel(int X, int Y, TColor AColor) {
  if (FRecording) {
    const TColor keep = FPen.Color();
    FPen.SetColor(AColor);
    Record(TCanvasOp::Pixel, Rect(X, Y, X + 1, Y + 1));
    FPen.SetColor(keep);
  }
  QPainter* p = Begin();
  if (!p) return;
  p->fillRect(QRect(X, Y, 1, 1), ToQColor(AColor));
}

namespace {

// The painter's pen for a text in AColor, QPen(AColor): made again only when
// the colour changes, so that a painter that has it already keeps it as it
// is (QPainter::setPen compares a shared pen at once).
void SetTextPen(QPainter& P, const QColor& AColor) {
  thread_local QPen pen(Qt::black);
  if (pen.color() != AColor) pen = QPen(AColor);
  P.setPen(pen);
}

}  // namespace

void TCanvas::TextOut(int X, int Y, const QString& AText) { TextOut(X, Y, AText, TextWidth(AText)); }

void TCanvas::TextOut(int X, int Y, const QString& AText, int AWidth) {
  Record(TCanvasOp::TextOut, Rect(X, Y, X, Y), AText);
  const int w = AWidth;
  QPainter* p = Begin();
  FPenPos = {X + w, Y};
  if (!p) return;
  Metrics();
  const TCellMetrics cm{FCellAscent, FCellHeight};
  p->save();
  p->translate(X, Y);
  if (FFont.Orientation() != 0) p->rotate(-FFont.Orientation() / 10.0);
  if (FBrush.Style() != bsClear) p->fillRect(QRect(0, 0, w, cm.Height), ToQColor(FBrush.Color()));
  SetTextPen(*p, ToQColor(FFont.Color()));
  DrawTextLine(*p, 0, cm.Ascent, AText);
  p->restore();
}

namespace {

// Combining marks sit where the font puts them, which may be below the
// cell (an ogonek under a letter of Liberation Sans reaches past its
// descent).
bool HasCombiningMarks(const QString& AText) {
  for (const QChar ch : AText) {
    const char16_t u = ch.unicode();
    if ((u >= 0x0300 && u < 0x0370) || (u >= 0x1AB0 && u < 0x1B00) || (u >= 0x1DC0 && u < 0x1E00) ||
        (u >= 0x20D0 && u < 0x2100) || (u >= 0xFE20 && u < 0xFE30))
      return true;
  }
  return false;
}

}  // namespace

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& AText) {
  // The point's list is made only for a recording.
  if (FRecording) Record(TCanvasOp::TextRect, R, AText, 0, {{X, Y}});
  QPainter* p = Begin();
  if (!p) return;
  Metrics();
  const TCellMetrics cm{FCellAscent, FCellHeight};
  // A text well inside its rectangle needs no clip, and so no saved and
  // restored painter state (every drawing sets the pen and font it uses).
  if (FFont.Orientation() == 0 && X >= R.Left && Y >= R.Top && X + TextWidth(AText) + 2 <= R.Right &&
      Y + cm.Height <= R.Bottom && !HasCombiningMarks(AText)) {
    if (FBrush.Style() != bsClear) p->fillRect(ToQRect(R), ToQColor(FBrush.Color()));
    SetTextPen(*p, ToQColor(FFont.Color()));
    DrawTextLine(*p, X, Y + cm.Ascent, AText);
    return;
  }
  p->save();
  p->setClipRect(ToQRect(R), Qt::IntersectClip);
  if (FBrush.Style() != bsClear) p->fillRect(ToQRect(R), ToQColor(FBrush.Color()));
  SetTextPen(*p, ToQColor(FFont.Color()));
  DrawTextLine(*p, X, Y + cm.Ascent, AText);
  p->restore();
}

namespace {

// Removes the accelerator signs: "&&" gives "&", a single "&" goes.
QString StripPrefix(const QString& S) {
  QString out;
  out.reserve(S.size());
  for (int i = 0; i < S.size(); ++i) {
    if (S[i] == QLatin1Char('&') && i + 1 < S.size()) {
      ++i;
      out += S[i];
    } else if (S[i] != QLatin1Char('&') || i + 1 == S.size()) {
      out += S[i];
    }
  }
  return out;
}

QStringList WrapLines(const QString& AText, const QFontMetrics& fm, int AWidth, bool AWrap) {
  QString t = AText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList paragraphs = t.split(QLatin1Char('\n'));
  if (!AWrap) return paragraphs;
  QStringList out;
  for (const QString& para : paragraphs) {
    const QStringList words = para.split(QLatin1Char(' '));
    QString line;
    for (const QString& w : words) {
      const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > AWidth) {
        out << line;
        line = w;
      } else {
        line = candidate;
      }
    }
    out << line;
  }
  return out;
}

}  // namespace

int TCanvas::DrawText(const QString& AText, TRect& R, unsigned AFlags) {
  if (!(AFlags & DT_CALCRECT)) Record(TCanvasOp::DrawText, R, AText, AFlags);
  // The font's metrics as the canvas keeps them for its font's shape.
  const QFontMetrics& fm = Metrics();
  const QFont f = FQFont;
  const QString text = (AFlags & DT_NOPREFIX) ? AText : StripPrefix(AText);
  const bool single = AFlags & DT_SINGLELINE;
  QStringList lines;
  if (single) {
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << s;
  } else {
    lines = WrapLines(text, fm, R.Width(), AFlags & DT_WORDBREAK);
  }
  const int lineH = FCellHeight, ascent = FCellAscent;
  const int totalH = lineH * int(lines.size());
  if (AFlags & DT_CALCRECT) {
    int w = 0;
    for (const QString& l : lines) w = std::max(w, TextWidth(l));
    if (!(AFlags & DT_WORDBREAK) || w > R.Width()) R.Right = R.Left + w;
    R.Bottom = R.Top + totalH;
    return totalH;
  }
  QPainter* p = Begin();
  if (!p) return totalH;
  p->save();
  if (!(AFlags & DT_NOCLIP)) p->setClipRect(ToQRect(R), Qt::IntersectClip);
  p->setFont(f);
  SetTextPen(*p, ToQColor(FFont.Color()));
  int y = R.Top;
  if (single) {
    if (AFlags & DT_VCENTER)
      y = R.Top + (R.Height() - lineH) / 2;
    else if (AFlags & DT_BOTTOM)
      y = R.Bottom - lineH;
  }
  for (QString line : lines) {
    // A line narrower than the rectangle by a pixel (its kept width is
    // rounded) comes back from elidedText as it is.
    if ((AFlags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
        (TextWidth(line) + 1 > R.Width() || line.contains(QChar(0x9C))))
      line = fm.elidedText(line, Qt::ElideRight, R.Width());
    // The lines' widths and glyphs are kept as the canvas's other texts are:
    // a label painted again shapes nothing.
    const int w = TextWidth(line);
    int x = R.Left;
    if (AFlags & DT_CENTER)
      x = R.Left + (R.Width() - w) / 2;
    else if (AFlags & DT_RIGHT)
      x = R.Right - w;
    if (FBrush.Style() != bsClear) p->fillRect(QRect(x, y, w, lineH), ToQColor(FBrush.Color()));
    DrawTextLine(*p, x, y + ascent, line);
    y += lineH;
  }
  p->restore();
  return totalH;
}

namespace {

// What a font's metrics take to make, kept per font shape for every canvas:
// the Qt font, its metrics, its text cell and its key. A canvas switching
// between a few fonts (a grid's titles and cells, a button's caption) makes
// none of it again. Bounded: a full store starts over.
struct TFontShapeMetrics {
  TFont Font;
  QFont QtFont;
  QFontMetrics Metrics;
  TCellMetrics Cell;
  QString Key;
  // No line drawn with the text (underline, strike-out, overline).
  bool Plain;
};

const TFontShapeMetrics& ShapeMetrics(const TFont& AFont) {
  // Never freed: Qt's fonts are gone before the statics at exit.
  static auto* const kept = new std::vector<std::unique_ptr<TFontShapeMetrics>>;
  for (const auto& k : *kept)
    if (k->Font.SameShape(AFont)) return *k;
  if (kept->size() >= 64) kept->clear();
  const QFont f = AFont.ToQFont();
  kept->push_back(std::make_unique<TFontShapeMetrics>(TFontShapeMetrics{
      AFont, f, QFontMetrics(f), CellMetrics(f), f.key(), !f.underline() && !f.strikeOut() && !f.overline()}));
  return *kept->back();
}

// Counts the starts over of the kept texts' store: a canvas's map of its
// font is gone when the store's generation is not the one it was found in.
unsigned KeptTextsGeneration = 1;
// Counts the changes of any font's map of kept texts that can move its
// entries (an entry added, a map started over).
unsigned long long KeptTextsChanges = 0;
// The pixels of the kept texts' images, of all fonts.
qsizetype KeptImagePixels = 0;

}  // namespace

std::unordered_map<QString, TCanvas::TFontTexts>& TCanvas::KeptFontTexts() {
  // Never freed: the kept glyph runs must not outlive Qt's fonts at exit.
  static auto* const kept = new std::unordered_map<QString, TFontTexts>;
  return *kept;
}

const QFontMetrics& TCanvas::Metrics() const {
  if (!FMetrics || !FMetricsFont.SameShape(FFont) || FWidthsGeneration != KeptTextsGeneration) {
    const TFontShapeMetrics& m = ShapeMetrics(FFont);
    FQFont = m.QtFont;
    FMetrics = std::make_unique<QFontMetrics>(m.Metrics);
    FCellAscent = m.Cell.Ascent;
    FCellHeight = m.Cell.Height;
    FPlainFont = m.Plain;
    FMetricsFont = FFont;
    auto& kept = KeptFontTexts();
    if (kept.size() >= 64 && !kept.count(m.Key)) {
      kept.clear();
      KeptImagePixels = 0;
      ++KeptTextsGeneration;
      ++KeptTextsChanges;
    }
    FWidths = &kept[m.Key];
    FWidthsGeneration = KeptTextsGeneration;
  }
  return *FMetrics;
}

namespace {

TCanvas& MeasuringCanvas(const TFont& AFont) {
  // Never freed: what it keeps must not outlive Qt's fonts at exit.
  static TCanvas* const measuring = new TCanvas;
  measuring->Font().Assign(AFont);
  return *measuring;
}

}  // namespace

int MeasureTextWidth(const TFont& AFont, const QString& AText) { return MeasuringCanvas(AFont).TextWidth(AText); }

int MeasureTextHeight(const TFont& AFont) { return MeasuringCanvas(AFont).TextHeight(QString()); }

const QFont& TCanvas::CurrentQFont() const {
  Metrics();
  return FQFont;
}

namespace {

constexpr qsizetype LongestKept = 200;     // characters of a text kept
constexpr qsizetype MostKept = 4096;       // texts kept a font
constexpr qsizetype MostGlyphsKept = 32768;  // glyphs kept a font

// Texts whose shaped glyphs can be kept and drawn again: no control
// characters, only scripts written left to right without reordering or
// joining (Latin, Greek, Cyrillic).
bool KeepsGlyphs(const QString& AText) {
  if (AText.isEmpty() || AText.size() > LongestKept) return false;
  for (const QChar ch : AText) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u >= 0x0590) return false;
  }
  return true;
}

}  // namespace

// Draws kept glyphs (of the texts that keep them): a plain raster painter,
// no decorations, left to right.
bool TCanvas::DrawsKeptGlyphs(QPainter& P) const {
  Metrics();
  return FPlainFont && P.paintEngine() && P.paintEngine()->type() == QPaintEngine::Raster &&
         P.transform().type() <= QTransform::TxTranslate && P.layoutDirection() != Qt::RightToLeft;
}

void TCanvas::ShapeKept(TKeptText& AKept, const QString& AText, bool AMeasure) const {
  QTextLayout layout(AText, CurrentQFont());
  // The glyphs the line was laid out with are kept for glyphRuns: without
  // the cache endLayout drops them and glyphRuns shapes the text again.
  layout.setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  // The line's advance is the one QFontMetrics::horizontalAdvance sums from
  // the same shaping.
  if (AMeasure) AKept.Width = qRound(line.horizontalAdvance());
  // From the layout's top left to the start of the baseline.
  const QPointF shift(-line.x(), -line.y() - line.ascent());
  AKept.Runs = layout.glyphRuns();
  for (QGlyphRun& run : AKept.Runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& q : positions) q += shift;
    run.setPositions(positions);
    FWidths->Glyphs += positions.size();
  }
  AKept.Shaped = true;
}

TCanvas::TKeptText& TCanvas::KeptText(const QString& AText, TShapeKept AShapeKept) const {
  const QFontMetrics& fm = Metrics();
  // Whether the glyphs are to be shaped: the painter is looked at once, and
  // only where it matters.
  int shapes = AShapeKept == TShapeKept::Yes ? 1 : AShapeKept == TShapeKept::No ? 0 : -1;
  const auto shape = [&] {
    if (shapes < 0) shapes = FPainter && DrawsKeptGlyphs(*FPainter) ? 1 : 0;
    return shapes == 1;
  };
  if (FWidths->Glyphs >= MostGlyphsKept && shape()) {
    FWidths->Texts.clear();
    FWidths->Glyphs = 0;
    KeptImagePixels -= FWidths->ImagePixels;
    FWidths->ImagePixels = 0;
    ++KeptTextsChanges;
  }
  // The entry found last, for the same string (the one text, not an equal
  // one): a cell's text is measured, fitted and drawn in turn, each time
  // the same string. Held while no map has moved its entries; a string
  // that does not own its characters is looked up every time.
  static struct {
    const TFontTexts* In = nullptr;
    QString Text;
    TKeptText* Kept = nullptr;
    unsigned long long Changes = 0;
  } last;
  const auto found = [&](TKeptText& AKept) -> TKeptText& {
    if (AText.data_ptr().isMutable()) {
      last.In = FWidths;
      last.Text = AText;
      last.Kept = &AKept;
      last.Changes = KeptTextsChanges;
    }
    return AKept;
  };
  if (last.Kept && last.Changes == KeptTextsChanges && last.In == FWidths && last.Text.constData() == AText.constData() &&
      last.Text.size() == AText.size()) {
    if (last.Kept->Keeps && !last.Kept->Shaped && shape()) ShapeKept(*last.Kept, AText, false);
    return *last.Kept;
  }
  if (const auto it = FWidths->Texts.find(AText); it != FWidths->Texts.end()) {
    if (it->Keeps && !it->Shaped && shape()) ShapeKept(*it, AText, false);
    return found(*it);
  }
  if (FWidths->Texts.size() >= MostKept) {
    FWidths->Texts.clear();
    FWidths->Glyphs = 0;
    KeptImagePixels -= FWidths->ImagePixels;
    FWidths->ImagePixels = 0;
  }
  TKeptText kept;
  kept.Keeps = KeepsGlyphs(AText);
  // A text to be drawn is shaped once, for its width and its glyphs.
  if (kept.Keeps && shape())
    ShapeKept(kept, AText, true);
  else
    kept.Width = fm.horizontalAdvance(AText);
  ++KeptTextsChanges;
  return found(*FWidths->Texts.insert(AText, std::move(kept)));
}

int TCanvas::TextWidth(const QString& AText) const {
  if (AText.size() > LongestKept) return Metrics().horizontalAdvance(AText);
  // Measured while painting on a raster device: the text is most likely
  // drawn next, so its glyphs are kept with its width.
  return KeptText(AText, TShapeKept::WherePainted).Width;
}

int TCanvas::MeasuredWidth(const QString& AText) const {
  if (AText.size() > LongestKept) return Metrics().horizontalAdvance(AText);
  return KeptText(AText, TShapeKept::No).Width;
}

void TCanvas::DrawTextLine(QPainter& P, int X, int ABaseline, const QString& AText) const {
  // Kept glyphs are drawn through the raster engine's glyph cache at the
  // positions drawText gives them; anything else (printers, scaled or
  // rotated painters, decorated fonts, other scripts) is drawn as text.
  TKeptText* kept = AText.size() <= LongestKept && DrawsKeptGlyphs(P) ? &KeptText(AText, TShapeKept::Yes) : nullptr;
  if (!kept || !kept->Keeps) {
    P.setFont(CurrentQFont());
    P.drawText(X, ABaseline, AText);
    return;
  }
  if (DrawKeptImage(P, X, ABaseline, *kept)) return;
  const QPointF origin(X, ABaseline);
  for (const QGlyphRun& run : kept->Runs) P.drawGlyphRun(origin, run);
}

namespace {

constexpr qsizetype MostImagePixelsKept = 1024 * 1024;  // the texts' images, of all fonts
constexpr int ImageMargin = 4;

// Whether the painter draws a solid pen's glyphs as whole pixels of the
// pen's colour at whole device pixels, unscaled: a kept image of them then
// gives the same pixels, drawn over what is there.
bool DrawsGlyphsAsImage(QPainter& P) {
  // The device's depth (a widget's is its screen's, looked up at every
  // asking) is asked once for the painter a canvas has: it is forgotten
  // whenever a canvas takes a painter or lets it go.
  const auto deep = [&P] {
    const QPaintDevice* device = P.device();
    if (GDeviceDepth.Painter != &P || GDeviceDepth.Device != device) {
      GDeviceDepth.Painter = &P;
      GDeviceDepth.Device = device;
      GDeviceDepth.Deep = device && device->depth() >= 24;
    }
    return GDeviceDepth.Deep;
  };
  const QPen& pen = P.pen();
  if (P.compositionMode() != QPainter::CompositionMode_SourceOver || P.opacity() != 1.0 ||
      P.testRenderHint(QPainter::TextAntialiasing) || pen.style() != Qt::SolidLine || pen.color().alpha() != 255 ||
      pen.brush().style() != Qt::SolidPattern)
    return false;
  const QTransform t = P.deviceTransform();
  return t.type() <= QTransform::TxTranslate && t.dx() == qFloor(t.dx()) && t.dy() == qFloor(t.dy()) && deep();
}

}  // namespace

bool TCanvas::DrawKeptImage(QPainter& P, int X, int ABaseline, TKeptText& AKept) const {
  if (AKept.NoImage || AKept.Runs.isEmpty()) return false;
  if (AKept.Drawn < 2) ++AKept.Drawn;
  if (AKept.Drawn < 2 || !DrawsGlyphsAsImage(P)) return false;
  const QRgb color = P.pen().color().rgba();
  if (AKept.Image.isNull() || AKept.ImageColor != color) {
    // The glyphs' bounds, with a margin that stays clear where they are
    // all inside it.
    QRectF bounds;
    for (const QGlyphRun& run : AKept.Runs) {
      const QRawFont font = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        bounds |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    const QRect area = bounds.toAlignedRect().adjusted(-ImageMargin, -ImageMargin, ImageMargin, ImageMargin);
    const qsizetype pixels = qsizetype(area.width()) * area.height();
    if (area.isEmpty() || area.width() > 4000 || area.height() > 400 ||
        (AKept.Image.isNull() && KeptImagePixels + pixels > MostImagePixelsKept)) {
      AKept.NoImage = area.isEmpty() || area.width() > 4000 || area.height() > 400;
      return false;
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter ip(&image);
      ip.setRenderHint(QPainter::Antialiasing, false);
      ip.setRenderHint(QPainter::TextAntialiasing, false);
      ip.setPen(P.pen());
      const QPointF origin(-area.left(), -area.top());
      for (const QGlyphRun& run : AKept.Runs) ip.drawGlyphRun(origin, run);
    }
    // Only pixels wholly of the pen or wholly clear, none in the margin's
    // outer half: else the glyphs are drawn as they are.
    const int w = image.width(), h = image.height(), edge = ImageMargin / 2;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h && !AKept.NoImage; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      const bool outerLine = y < edge || y >= h - edge;
      for (int x = 0; x < w; ++x) {
        const QRgb px = line[x];
        if (px == 0) continue;
        if (px != color || outerLine || x < edge || x >= w - edge) {
          AKept.NoImage = true;
          break;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
    if (!AKept.Image.isNull()) {
      FWidths->ImagePixels -= qsizetype(AKept.Image.width()) * AKept.Image.height();
      KeptImagePixels -= qsizetype(AKept.Image.width()) * AKept.Image.height();
    }
    AKept.Image = QImage();
    if (AKept.NoImage) return false;
    // Only the pixels drawn are kept (blanks draw none: an empty image).
    AKept.Image = right < 0 ? QImage(1, 1, QImage::Format_ARGB32_Premultiplied)
                            : image.copy(QRect(left, top, right - left + 1, bottom - top + 1));
    AKept.ImageBlank = right < 0;
    FWidths->ImagePixels += qsizetype(AKept.Image.width()) * AKept.Image.height();
    KeptImagePixels += qsizetype(AKept.Image.width()) * AKept.Image.height();
    AKept.ImageColor = color;
    AKept.ImageAt = area.topLeft() + QPoint(right < 0 ? 0 : left, right < 0 ? 0 : top);
  }
  if (!AKept.ImageBlank) P.drawImage(QPoint(X + AKept.ImageAt.x(), ABaseline + AKept.ImageAt.y()), AKept.Image);
  return true;
}

int TCanvas::TextFitLength(const QString& AText, int AMaxWidth, long long* AWidthsTaken) const {
  constexpr size_t MostFitsKept = 4;
  const bool keep = AText.size() <= LongestKept;
  if (keep)
    for (const auto& [width, length] : KeptText(AText, TShapeKept::No).Fits)
      if (width == AMaxWidth) {
        if (AWidthsTaken) ++*AWidthsTaken;
        return length;
      }
  const QFontMetrics& fm = Metrics();
  // A first guess from the characters' own advances, then the exact widths
  // of the beginnings around it (shaping can make a beginning narrower or
  // wider than the sum of its characters).
  int len = 0, sum = 0;
  while (len < AText.size()) {
    const int w = fm.horizontalAdvance(AText[len]);
    if (sum + w > AMaxWidth) break;
    sum += w;
    ++len;
  }
  long long taken = 0;
  auto fits = [&](int ALength) {
    ++taken;
    return MeasuredWidth(AText.left(ALength)) <= AMaxWidth;
  };
  while (len > 0 && !fits(len)) --len;
  while (len < AText.size() && fits(len + 1)) ++len;
  if (AWidthsTaken) *AWidthsTaken += taken + 1;  // the characters' advances count as one
  if (keep) {
    // Looked up again: measuring the beginnings may have started the map over.
    std::vector<std::pair<int, int>>& fits = KeptText(AText, TShapeKept::No).Fits;
    if (fits.size() >= MostFitsKept) fits.erase(fits.begin());
    fits.emplace_back(AMaxWidth, len);
  }
  return len;
}

int TCanvas::TextHeight(const QString& AText) const {
  Q_UNUSED(AText);
  Metrics();
  return FCellHeight;
}

TPoint TCanvas::TextExtent(const QString& AText) const { return {TextWidth(AText), TextHeight(AText)}; }

void TCanvas::DrawImage(const TRect& R, const QImage& AImage, bool ATransparent, TColor ATransparentColor) {
  QPainter* p = Begin();
  if (!p || AImage.isNull() || R.IsEmpty()) return;
  if (ATransparent) {
    QImage img = AImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(ATransparentColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    p->drawImage(ToQRect(R), img);
  } else {
    p->drawImage(ToQRect(R), AImage);
  }
}

void TCanvas::Draw(int X, int Y, const TBitmap& ABitmap) {
  if (ABitmap.Empty()) return;
  const QImage& img = ABitmap.Image();
  if (FRecording)
    Record(TCanvasOp::Draw, Bounds(X, Y, img.width(), img.height()), QString(), ABitmap.Transparent ? 1 : 0, {},
           std::make_shared<QImage>(img));
  // The transparent colour (a pixel read) is looked for only where it is used.
  DrawImage(Bounds(X, Y, img.width(), img.height()), img, ABitmap.Transparent,
            ABitmap.Transparent ? ABitmap.TransparentColor() : clNone);
}

void TCanvas::DrawAlphaImage(int X, int Y, const QImage& AImage) {
  if (AImage.isNull()) return;
  const TRect r = Bounds(X, Y, AImage.width(), AImage.height());
  if (FRecording) Record(TCanvasOp::Draw, r, QString(), 0, {}, std::make_shared<QImage>(AImage));
  QPainter* p = Begin();
  if (p) p->drawImage(X, Y, AImage);
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap& ABitmap) {
  if (ABitmap.Empty()) return;
  const QImage& img = ABitmap.Image();
  if (FRecording)
    Record(TCanvasOp::StretchDraw, R, QString(), ABitmap.Transparent ? 1 : 0, {}, std::make_shared<QImage>(img));
  DrawImage(R, img, ABitmap.Transparent, ABitmap.Transparent ? ABitmap.TransparentColor() : clNone);
}

void TCanvas::CopyRect(const TRect& ADest, TCanvas& ASource, const TRect& ASourceRect) {
  Record(TCanvasOp::CopyRect, ADest);
  QPainter* p = Begin();
  // Only a bitmap's canvas can be read back.
  if (!p || !ASource.FImage) return;
  const QImage part = ASource.FImage->copy(ToQRect(OffsetRect(ASourceRect, ASource.FOrigin.X, ASource.FOrigin.Y)));
  p->drawImage(ToQRect(ADest), part);
}

TRect TCanvas::ClipRect() const {
  if (FClipSet) return FClip;
  QPainter* p = Painter();
  if (p && p->hasClipping()) {
    const QRect r = p->clipBoundingRect().toAlignedRect();
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  }
  if (FImage) return Rect(0, 0, FImage->width(), FImage->height());
  if (p && p->device()) return Rect(0, 0, p->device()->width(), p->device()->height());
  return {};
}

void TCanvas::SetClipRect(const TRect& R) {
  Record(TCanvasOp::ClipRect, R);
  QPainter* p = Painter();
  if (!p) return;
  p->setClipRect(ToQRect(R), Qt::ReplaceClip);
  FClip = R;
  FClipSet = true;
}

void TCanvas::IntersectClipRect(const TRect& R) {
  TRect r = FClipSet ? IntersectRect(FClip, R) : R;
  QPainter* p = Painter();
  if (!p) return;
  p->setClipRect(ToQRect(R), Qt::IntersectClip);
  FClip = r;
  FClipSet = true;
}

void TCanvas::IntersectClipRegion(const TRegion& ARegion) {
  QPainter* p = Painter();
  if (!p) return;
  QRegion region;
  TRect bounds;
  for (const TRect& r : ARegion.Rects()) {
    region += ToQRect(r);
    bounds = bounds.IsEmpty() ? r
                              : Rect(std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top),
                                     std::max(bounds.Right, r.Right), std::max(bounds.Bottom, r.Bottom));
  }
  p->setClipRegion(region, Qt::IntersectClip);
  FClip = FClipSet ? IntersectRect(FClip, bounds) : bounds;
  FClipSet = true;
}

void TCanvas::SaveClip() {
  QPainter* p = Painter();
  if (p) p->save();
  FSavedClips.push_back({FClip, FClipSet, p});
}

void TCanvas::RestoreClip() {
  if (FSavedClips.empty()) return;
  const TSavedClip saved = FSavedClips.back();
  FSavedClips.pop_back();
  if (saved.Painter && saved.Painter == FPainter) FPainter->restore();
  FClip = saved.Clip;
  FClipSet = saved.ClipSet;
}

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::TBitmap(const TBitmap& AOther) { Assign(AOther); }

TBitmap& TBitmap::operator=(const TBitmap& AOther) {
  Assign(AOther);
  return *this;
}

TBitmap::~TBitmap() {
  if (FCanvas) FCanvas->UnbindPainter();
  EndDrawing();
}

void TBitmap::EndDrawing() const {
  if (FCanvas) FCanvas->UnbindPainter();
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height() && !FImage.isNull()) return;
  EndDrawing();
  QImage img(AWidth, AHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!FImage.isNull() && AWidth > 0 && AHeight > 0) {
    QPainter p(&img);
    p.drawImage(0, 0, FImage);
  }
  FImage = img;
  if (OnChange) OnChange(nullptr);
}

TColor TBitmap::TransparentColor() const {
  if (TransparentMode == tmFixed && FTransparentColor != clNone) return FTransparentColor;
  if (Empty()) return clNone;
  return Pixel(0, Height() - 1);
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetImage(&FImage);
    FCanvas->SetLazyPainter([this]() -> QPainter* {
      if (FImage.isNull() || FImage.width() == 0 || FImage.height() == 0) return nullptr;
      if (!FPainter) FPainter = std::make_unique<QPainter>(&FImage);
      return FPainter.get();
    });
  }
  return *FCanvas;
}

TColor TBitmap::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return -1;
  return FromQColor(QColor(FImage.pixel(X, Y)));
}

void TBitmap::SetPixel(int X, int Y, TColor AColor) {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return;
  EndDrawing();
  FImage.setPixel(X, Y, ToQColor(AColor).rgb());
}

const std::uint32_t* TBitmap::ScanLine(int Y) const {
  EndDrawing();
  if (Y < 0 || Y >= Height()) return nullptr;
  return reinterpret_cast<const std::uint32_t*>(FImage.constScanLine(Y));
}

std::uint32_t* TBitmap::ScanLine(int Y) {
  EndDrawing();
  if (Y < 0 || Y >= Height()) return nullptr;
  return reinterpret_cast<std::uint32_t*>(FImage.scanLine(Y));
}

void TBitmap::AssignPixels(const TBitmap& ASource, const TRect& R) {
  ASource.EndDrawing();
  SetImage(ASource.FImage.copy(ToQRect(R)));
}

void TBitmap::Assign(const TBitmap& ASource) {
  if (&ASource == this) return;
  EndDrawing();
  ASource.EndDrawing();
  FImage = ASource.FImage.copy();
  FPixelFormat = ASource.FPixelFormat;
  Transparent = ASource.Transparent;
  TransparentMode = ASource.TransparentMode;
  FTransparentColor = ASource.FTransparentColor;
  if (OnChange) OnChange(nullptr);
}

const QImage& TBitmap::Image() const {
  EndDrawing();
  return FImage;
}

void TBitmap::SetImage(const QImage& AImage) {
  EndDrawing();
  FImage = AImage.convertToFormat(QImage::Format_RGB32);
  if (OnChange) OnChange(nullptr);
}

void TBitmap::LoadFromFile(const QString& AFileName) {
  QImageReader reader(AFileName);
  QImage img = reader.read();
  if (img.isNull())
    throw Exception(QStringLiteral("Cannot read the image \"%1\": %2").arg(AFileName, reader.errorString()));
  SetImage(img);
}

void TBitmap::LoadFromData(const QByteArray& AData) {
  QImage img;
  if (!img.loadFromData(AData)) throw Exception(QStringLiteral("Bitmap image is not valid"));
  SetImage(img);
}

void TBitmap::SaveToFile(const QString& AFileName) const {
  QImageWriter writer(AFileName, "bmp");
  if (!writer.write(Image()))
    throw Exception(QStringLiteral("Cannot write the image \"%1\": %2").arg(AFileName, writer.errorString()));
}

// ---------------------------------------------------------------- photos

namespace {

QImage ReadImage(const QString& AFileName, const char* AFormat) {
  QImageReader reader(AFileName, AFormat);
  reader.setDecideFormatFromContent(true);
  QImage img = reader.read();
  if (img.isNull())
    throw Exception(QStringLiteral("Cannot read the image \"%1\": %2").arg(AFileName, reader.errorString()));
  return img;
}

QImage ReadImageData(const QByteArray& AData, const char* AFormat) {
  QImage img;
  if (!img.loadFromData(AData, AFormat)) throw Exception(QStringLiteral("The %1 data is not valid").arg(QString::fromLatin1(AFormat)));
  return img;
}

void WriteImage(const QImage& AImage, QIODevice* ADevice, const QString& AName, const char* AFormat, int AQuality) {
  QImageWriter writer(ADevice, AFormat);
  if (AQuality >= 0) writer.setQuality(AQuality);
  if (!writer.write(AImage))
    throw Exception(QStringLiteral("Cannot write the image \"%1\": %2").arg(AName, writer.errorString()));
}

}  // namespace

void TPhotoImage::LoadFromFile(const QString& AFileName) { FBitmap.SetImage(ReadImage(AFileName, FFormat)); }
QImage DecodeImageLimited(const QByteArray& AData, const char* AFormat, int ALimitMB, QSize& ASize, bool& ATooLarge,
                          QString& AError) {
  ATooLarge = false;
  AError.clear();
  QBuffer buf;
  buf.setData(AData);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, AFormat);
  reader.setAllocationLimit(ALimitMB);
  ASize = reader.size();
  if (ASize.isValid() && qint64(ASize.width()) * ASize.height() * 4 > qint64(ALimitMB) * 1024 * 1024) {
    ATooLarge = true;
    return QImage();
  }
  QImage image = reader.read();
  if (image.isNull()) AError = reader.errorString();
  return image;
}

QByteArray EncodeImage(const QImage& AImage, const char* AFormat, int AQuality, QString& AError) {
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, AFormat);
  if (AQuality >= 0) writer.setQuality(AQuality);
  if (!writer.write(AImage)) {
    AError = writer.errorString();
    return QByteArray();
  }
  AError.clear();
  return data;
}

void TPhotoImage::LoadFromData(const QByteArray& AData) { FBitmap.SetImage(ReadImageData(AData, FFormat)); }

void TPhotoImage::SaveToFile(const QString& AFileName) const {
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Cannot write the image \"%1\": %2").arg(AFileName, f.errorString()));
  WriteImage(FBitmap.Image(), &f, AFileName, FFormat, FQuality);
}

QByteArray TPhotoImage::SaveToData() const {
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  WriteImage(FBitmap.Image(), &buf, QStringLiteral("(memory)"), FFormat, FQuality);
  return data;
}
