// TLigReport: lines, rectangles, ellipses and triangles placed in
// millimetres, the shaded horizontal rule, and images from files, from the
// database and as a page background.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/Instructions.h"
#include "printouts/engine/LigReportInternal.h"
#include "printouts/engine/VariableCUBE.h"

using ligreport::ReadNumber;
using ligreport::RoundSat;

namespace {

// Draws shapes, horizontal rules and pictures on the page canvas, turning millimetres or image
// pixels into printer pixels and adding the FStartLeft and FStartTop offsets. The shape commands
// share DrawShape, and the rules end in DrawRuledHR, which reads iHR_X and iHR_Width. Pictures in
// the text flow end in PutImage, which draws, records or replays according to FTableMode. A
// recorded table row keeps its pictures in lMemBitmap, and the replay takes them in the same
// order. While CountingPages is set nothing is drawn, but rules and flowing pictures still move
// the cursor so that page breaks are counted.
constexpr qint64 MaxImageFileBytes = 50ll * 1024 * 1024;

// The items of a comma text as the platform's string list reads it:
// commas and blanks separate them, double quotes group them.
QStringList CommaTextItems(const QString& AText) {
  TStringList list;
  list.SetCommaText(AText);
  QStringList items;
  for (int i = 0; i < list.Count(); ++i) items << list.Get(i);
  return items;
}

// A scale that is no positive finite number draws at the image's own size.
double SaneScale(double AScale) { return std::isfinite(AScale) && AScale > 0 ? AScale : 1.0; }

bool IsRegularFile(const QString& APath) {
  // The overload with an error code reports a missing or unreachable path as false instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(APath.toStdString()), ec) && !ec;
}

// The file an image command names: as given, else its bare name in the
// program folder, then in its "Data" folder. Empty when none is a regular
// file.
QString ResolveImageFile(const QString& AFileName) {
  if (IsRegularFile(AFileName)) return AFileName;
  if (QFileInfo::exists(AFileName)) return QString();  // there, but no regular file
  // Backslashes are unified first, so "C:\img\logo.png" becomes "logo.png" on any platform. A name
  // ending in a separator leaves nothing to look for.
  QString bare = AFileName;
  bare.replace(QLatin1Char('\\'), QLatin1Char('/'));
  bare = bare.section(QLatin1Char('/'), -1);
  if (bare.isEmpty()) return QString();
  const QDir app(QCoreApplication::applicationDirPath());
  for (const QString& candidate : {app.filePath(bare), app.filePath(QStringLiteral("Data/") + bare)})
    if (IsRegularFile(candidate)) return candidate;
  return QString();
}

// Reads an image file that passed ResolveImageFile; false when it is too
// large or cannot be read.
bool LoadImageFile(const QString& APath, TBitmap& ABitmap) {
  // Tested before loading, so that an oversized file is never decoded.
  if (QFileInfo(APath).size() > MaxImageFileBytes) return false;
  try {
    ABitmap.LoadFromFile(APath);
  } catch (const std::exception&) {
    return false;
  }
  return !ABitmap.Empty();
}

}  // namespace

// ------------------------------------------------------------------ shapes

TPenStyle TLigReport::PenStyleByName(const QString& AName) {
  // Case and outer blanks do not matter, and an unknown name gives a solid pen.
  const QString t = AName.trimmed().toUpper();
  if (t == QLatin1String("DASH")) return psDash;
  if (t == QLatin1String("DASHDOT")) return psDashDot;
  if (t == QLatin1String("DASHDOTDOT")) return psDashDotDot;
  if (t == QLatin1String("CLEAR")) return psClear;
  if (t == QLatin1String("INSIDEFRAME")) return psInsideFrame;
  return psSolid;
}

// AParams holds ACoords coordinates, then optionally the outline width, the outline colour and a
// third item: the pen style for a line, the fill colour for the other shapes. For example,
// "10,10,60,10,0.5,,DASH" is a line with a dashed pen. Too few coordinates give a warning and no
// drawing.
void TLigReport::DrawShape(const char* AWhat, const QString& AParams, int ACoords) {
  // Set before the counting check, so that the counting run also sees the page as used.
  fEmptyPage = false;
  if (CountingPages) return;
  const QString what = QLatin1String(AWhat);
  const bool line = what == QLatin1String("DrawLine");
  QStringList items;
  if (line) {
    QString t = AParams;
    // A line is split at commas and line breaks only, so blanks stay inside an item; the other
    // shapes also split at blanks.
    t.replace(QLatin1Char(','), QLatin1Char('\n'));
    items = t.split(QLatin1Char('\n'));
  } else {
    items = CommaTextItems(AParams);
  }
  if (items.size() < ACoords) {
    static const struct {
      const char* Op;
      const char* Text;
    } missing[] = {
        {"DrawLine", "(TLigReport.DrawLine) Brak 4 współrzędnych do narysowania lini!"},
        {"DrawRectangle", "(TLigReport.DrawRectangle) Brak 4 współrzędnych do narysowania prostokąta!"},
        {"DrawEllipse", "(TLigReport.DrawEllipse) Brak 4 współrzędnych do narysowania elipsy!"},
        {"DrawTriangle", "(TLigReport.DrawTriangle) Brak 6 współrzędnych do narysowania trójkąta!"},
    };
    for (const auto& m : missing)
      if (what == QLatin1String(m.Op)) MsgWarning(QString::fromUtf8(m.Text));
    return;
  }
  TCanvas& c = PCanvas();
  if (!line) c.Brush().SetStyle(bsSolid);
  double width = 1.5;
  // A missing or unreadable width falls back to 1.5.
  if (items.size() > ACoords && !ReadNumber(items[ACoords], width)) width = 1.5;
  c.Pen().SetWidth(RoundSat(width * 3.125 * PrinterYDPI_ByDPI()));
  c.Pen().SetColor(items.size() > ACoords + 1 ? ColorByName(items[ACoords + 1], clBlack) : clBlack);
  // Only a line changes the pen style, so only its branch puts the old one back.
  const TPenStyle keepStyle = c.Pen().Style();
  if (line) {
    c.Pen().SetStyle(items.size() > ACoords + 2 ? PenStyleByName(items[ACoords + 2]) : psSolid);
  } else if (items.size() > ACoords + 2) {
    c.Brush().SetColor(ColorByName(items[ACoords + 2], clBlack));
    c.Brush().SetStyle(bsSolid);
  } else {
    // Without a fill colour the shape is an outline, and what lies beneath stays visible.
    c.Brush().SetStyle(bsClear);
  }
  std::vector<TPoint> pts;
  // Takes the coordinates in pairs: 4 make two points, 6 make three.
  for (int k = 0; k + 1 < ACoords; k += 2) {
    double mm[2] = {0, 0};
    for (int j = 0; j < 2; ++j) {
      // Each coordinate is evaluated first and then read as millimetres; a result that is no
      // number counts as 0.
      const QString value = EvaluateMM(items[k + j].trimmed()).trimmed();
      if (!ReadNumber(value, mm[j])) mm[j] = 0;
    }
    pts.push_back({MM_ToPixelsH(mm[0]) + FStartLeft, MM_ToPixelsV(mm[1]) + FStartTop});
  }
  if (line) {
    c.MoveTo(pts[0].X, pts[0].Y);
    c.LineTo(pts[1].X, pts[1].Y);
    c.Pen().SetStyle(keepStyle);
  } else if (what == QLatin1String("DrawTriangle")) {
    c.Polygon(pts);
  } else if (what == QLatin1String("DrawEllipse")) {
    // The two points are opposite corners of the box around the ellipse.
    c.Ellipse(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
  } else {
    c.Rectangle(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
  }
}

void TLigReport::DrawLine(const QString& AParams) { DrawShape("DrawLine", AParams, 4); }
void TLigReport::DrawRectangle(const QString& AParams) { DrawShape("DrawRectangle", AParams, 4); }
void TLigReport::DrawEllipse(const QString& AParams) { DrawShape("DrawEllipse", AParams, 4); }
void TLigReport::DrawTriangle(const QString& AParams) { DrawShape("DrawTriangle", AParams, 6); }

// ------------------------------------------------------------------- rules

void TLigReport::DrawRuledHR(int ACursorY) {
  TCanvas& c = PCanvas();
  const int keep = c.Pen().Width();
  // The line thickness and also the distance between the three strokes, so they touch and form one
  // shaded band.
  const int p = RoundSat(PrinterYDPI_ByDPI());
  c.Pen().SetWidth(p);
  // Half a line below the cursor; DrawHeaderHR and DrawFooterHR allow for this shift in the
  // position they pass.
  const int y = ACursorY + fLineSpace / 2 + FStartTop;
  const int x1 = iHR_X + FStartLeft, x2 = iHR_X + iHR_Width + FStartLeft;
  const TColor colours[] = {RGB(140, 140, 140), clBlack, RGB(190, 190, 190)};
  for (int k = 0; k < 3; ++k) {
    c.Pen().SetColor(colours[k]);
    c.MoveTo(x1, y + k * p);
    c.LineTo(x2, y + k * p);
  }
  c.Pen().SetWidth(keep);
}

void TLigReport::DrawHR() {
  // As in DrawShape, marks the page as used even when only counting.
  fEmptyPage = false;
  if (CountingPages) return;
  DrawRuledHR(fCursorY);
}

void TLigReport::AddHR() {
  DrawHR();
  // Runs in the counting run too, since DrawHR returning early does not skip it.
  NewLine(false);
}

void TLigReport::HorRuleFromParams(const QStringList& AParams) {
  // Finds the first NAME=value item with the given name, ignoring case. An item without "=" or
  // without a name is passed over.
  auto value = [&](const char* AName, QString& AValue) {
    for (const QString& p : AParams) {
      const qsizetype eq = p.indexOf(QLatin1Char('='));
      if (eq > 0 && p.left(eq).trimmed().compare(QLatin1String(AName), Qt::CaseInsensitive) == 0) {
        AValue = p.mid(eq + 1);
        return true;
      }
    }
    return false;
  };
  int width = FPrintWidth, x = 0;
  QString v;
  if (value("WIDTH", v)) {
    double number = 0;
    if (v.contains(QLatin1Char('%'))) {
      v.remove(QLatin1Char('%'));
      ReadNumber(v, number);
      // Percentages are capped at 100: "50%" of a print width of 4000 gives 2000, and the rule is
      // centred at x 1000.
      width = RoundSat(std::trunc(FPrintWidth * std::min(number, 100.0) / 100));
    } else {
      ReadNumber(v, number);
      width = MM_ToPixelsH(number);
    }
    x = (FPrintWidth - width) / 2;
  }
  // Handled after WIDTH, so an explicit X replaces the centred position.
  if (value("X", v)) {
    double number = 0;
    ReadNumber(v, number);
    x = MM_ToPixelsH(number);
  }
  // Stored in the members because DrawRuledHR reads them; a later DrawHR uses the same values
  // until they are set again.
  iHR_X = x;
  iHR_Width = width;
  AddHR();
}

void TLigReport::cmd_HorRule(const QString& AParams) {
  // When the recorder takes the command, nothing is drawn now.
  if (RecordInstruction(cmdHR, {AParams})) return;
  QString t = AParams;
  // Repeated until no blank touches an equals sign, since blanks separate the items next: "WIDTH
  // = 50% X=10" becomes "WIDTH=50%" and "X=10".
  while (t.contains(QStringLiteral(" =")) || t.contains(QStringLiteral("= ")))
    t.replace(QStringLiteral(" ="), QStringLiteral("=")).replace(QStringLiteral("= "), QStringLiteral("="));
  t.replace(QLatin1Char(' '), QLatin1Char('\n'));
  HorRuleFromParams(t.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

// Both arguments are passed on as whole items such as "X=10" and "WIDTH=50%"; a bare number
// matches no name and has no effect.
void TLigReport::HR(const QString& AX, const QString& AWidth) {
  QStringList params;
  if (!AX.isEmpty()) params << AX;
  if (!AWidth.isEmpty()) params << AWidth;
  HorRuleFromParams(params);
  AddHTML(QStringLiteral("<HR>\r\n"));
}

void TLigReport::DrawHeaderHR() {
  // The rule position is shared with the text's own rules, so it is saved here and put back after
  // drawing.
  const int keepX = iHR_X, keepW = iHR_Width;
  iHR_X = 0;
  iHR_Width = FPrintWidth;
  // The first term cancels the half line DrawRuledHR adds, leaving the rule a seventh of a line
  // above the print area: with fLineSpace 70, -45 + 35 is -10.
  DrawRuledHR(-(fLineSpace / 2) - fLineSpace / 7);
  iHR_X = keepX;
  iHR_Width = keepW;
}

void TLigReport::DrawFooterHR() {
  const int keepX = iHR_X, keepW = iHR_Width;
  iHR_X = 0;
  iHR_Width = FPrintWidth;
  // With the half line added back, the rule starts exactly at the lower edge of the print area.
  DrawRuledHR(FPrintHeight - fLineSpace / 2);
  iHR_X = keepX;
  iHR_Width = keepW;
}

// ------------------------------------------------------------------ images

int TLigReport::ImagePixelWidth(const TBitmap& ABitmap) const {
  return RoundSat(ABitmap.Width() * 3.125 * PrinterXDPI_ByDPI());
}

int TLigReport::ImagePixelHeight(const TBitmap& ABitmap) const {
  return RoundSat(ABitmap.Height() * 3.125 * PrinterYDPI_ByDPI());
}

void TLigReport::PutImage(const TBitmap& ABitmap, double AScale) {
  if (ABitmap.Empty()) return;
  const double scale = SaneScale(AScale);
  try {
    // Image pixels count as 300 to the inch: 600 pixels at scale 1 on a 600 dpi printer become
    // 1200 wide.
    int w = RoundSat(scale * ABitmap.Width() * PrinterXDPI() / 300.0);
    const double hd = scale * ABitmap.Height() * PrinterYDPI() / 300.0;
    int h;
    if (w > FPrintWidth && w > 0) {
      // Keeps the proportions when the width is cut: 6000 x 3000 in a print width of 4500 becomes
      // 4500 x 2250.
      h = RoundSat(double(RoundSat(hd)) * FPrintWidth / w);
      w = FPrintWidth;
    } else {
      h = RoundSat(hd);
    }
    int drawn = h;
    // The height limit comes second and can only shrink the width further, so the picture still
    // fits both ways.
    if (h > FPrintHeight && h > 0) {
      drawn = FPrintHeight;
      w = RoundSat(double(w) * FPrintHeight / h);
    }
    if (FTableMode == tmToMemory) {
      // A cell being recorded: kept for the replay and measured.
      lMemBitmap.push_back(std::make_shared<TBitmap>(ABitmap));
      IncreaseCellHeight(drawn);
      return;
    }
    if (FTableMode == tmFromMemory) {
      const int col = std::clamp(iCol, 0, MaxColumns - 1);
      // Moves the cursor so that the picture ends one cell padding before the column's right edge.
      if (ColsAlignment[col] == taRightJustify) fCursorX = iColLeftX + iColWidths[col] - w - iCellPadding;
      if (!CountingPages) PCanvas().StretchDraw(Bounds(fCursorX + FStartLeft, fCursorY + FStartTop, w, drawn), ABitmap);
      // Moves the cursor directly, with no page break test for a picture inside a replayed row.
      fCursorY += drawn;
      return;
    }
    // The sum is made in 64 bits, so a huge height cannot overflow. A picture that would just
    // reach the lower edge also moves to a new page.
    if (qint64(fCursorY) + drawn >= FPrintHeight) NewPage();
    if (!CountingPages) {
      PCanvas().StretchDraw(Bounds(fCursorX + FStartLeft, fCursorY + FStartTop, w, drawn), ABitmap);
      fEmptyPage = false;
    }
    // Outside the counting check, so both runs advance alike and break pages at the same places.
    SetCursorY(fCursorY + drawn);
  } catch (const std::exception&) {
    // A picture that cannot be placed is left out.
  }
}

void TLigReport::PlaceBitmapFile(const QString& AFileName, double AScale, bool ABackground, bool ACenter,
                                 bool AStretch) {
  const QString path = ResolveImageFile(AFileName);
  if (path.isEmpty()) {
    // Only a missing background is reported; a missing picture in the text is left out silently.
    if (ABackground) MsgError(QStringLiteral("Plik ") + AFileName + QStringLiteral(" nie istnieje!"));
    return;
  }
  TBitmap bmp;
  if (!LoadImageFile(path, bmp)) return;
  if (ABackground)
    PutBGImage(bmp, ACenter, AStretch);
  else
    PutImage(bmp, AScale);
}

void TLigReport::LoadPutImage(const QString& AFileName, double AScale) {
  // Has to come first: a replay must neither record the command again nor reload the file.
  if (ReplayedPicture(AScale)) return;
  // The result is not used, because the picture must also be loaded now to measure the cell.
  // Seventeen digits keep the scale exact when it is read back.
  RecordInstruction(cmdBitmap, {AFileName, QString::number(AScale, 'g', 17)});
  if (TitleRowPicture(AScale)) return;
  // KeepPictureSlot compares this size with the later one to see whether a picture was stored.
  const size_t taken = lMemBitmap.size();
  if (!AFileName.isEmpty()) PlaceBitmapFile(AFileName, AScale, false, false, false);
  KeepPictureSlot(taken);
}

// The pictures of a recorded row are loaded once. While the row is recorded
// every picture takes one slot, empty when it could not be loaded, so the
// replay draws each in its own place; the title row drawn again on a new
// page takes its pictures from its first drawing.
bool TLigReport::ReplayedPicture(double AScale) {
  if (FTableMode != tmFromMemory) return false;
  if (iBitmapCount < lMemBitmap.size()) {
    // The index moves on for an empty slot too, which keeps the following pictures in their
    // places.
    const std::shared_ptr<TBitmap> kept = lMemBitmap[iBitmapCount++];
    if (kept) PutImage(*kept, AScale);
  }
  // True even when no slot is left, so the caller never goes on to load during a replay.
  return true;
}

bool TLigReport::TitleRowPicture(double AScale) {
  if (FTableMode != tmToMemory || TitleRowMode != trmDrawing) return false;
  const std::shared_ptr<TBitmap> kept =
      FTitleBitmapIndex < FTitleBitmaps.size() ? FTitleBitmaps[FTitleBitmapIndex++] : nullptr;
  const size_t taken = lMemBitmap.size();
  if (kept) PutImage(*kept, AScale);
  // Nothing was stored for this picture, so an empty slot takes its place.
  if (lMemBitmap.size() == taken) lMemBitmap.push_back(nullptr);
  return true;
}

// Adds an empty slot if PutImage stored nothing since ASlots was taken, so the list has a last
// entry in any case. In the first drawing of the title row that entry is also kept for later
// pages.
void TLigReport::KeepPictureSlot(size_t ASlots) {
  if (FTableMode != tmToMemory) return;
  if (lMemBitmap.size() == ASlots) lMemBitmap.push_back(nullptr);
  if (TitleRowMode == trmOn) FTitleBitmaps.push_back(lMemBitmap.back());
}

void TLigReport::LoadFromDBPutImage(const QString& ATable, const QString& ABlobSizeField, const QString& ABlobField,
                                    const QString& ARecordID, double AScale, const QString& AKeyField) {
  if (!REP_SQLSelectBLOB) {
    MsgWarning(QStringLiteral("Zmienna REP_SQLSelectBLOB nie została zainicjowana!||<i>TLigReport.LoadFromDBPutImage</i>"));
    return;
  }
  if (ReplayedPicture(AScale)) return;
  RecordInstruction(cmdDBJPG, {ATable, ABlobSizeField, ABlobField, ARecordID, QString::number(AScale, 'g', 17), AKeyField});
  if (TitleRowPicture(AScale)) return;
  const size_t taken = lMemBitmap.size();
  // Fills the slot on every return below, including a failed query, too little data or a broken
  // image; a missing slot would shift the later pictures of the row.
  struct TSlot {
    TLigReport* R;
    size_t Taken;
    ~TSlot() { R->KeepPictureSlot(Taken); }
  } slot{this, taken};
  QByteArray data;
  if (!REP_SQLSelectBLOB(ATable.trimmed(), ABlobSizeField, ABlobField, ARecordID, AKeyField, data)) return;
  // Fewer than 1000 bytes counts as no picture and gives no message.
  if (data.size() < 1000) return;
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromData(data);
  } catch (const std::exception& E) {
    MsgWarning(QStringLiteral("Nieprawidłowy format pliku JPG.||||") + QString::fromUtf8(E.what()));
    return;
  }
  TBitmap bmp;
  jpeg.AssignTo(bmp);
  bmp.SetPixelFormat(pf24bit);
  PutImage(bmp, AScale);
}

void TLigReport::LoadPutBGImage(const QString& AFileName, bool ACenter, bool AStretch) {
  // Returns before the file is looked up, so a missing background is not reported during the
  // counting run.
  if (CountingPages) return;
  PlaceBitmapFile(AFileName, 1, true, ACenter, AStretch);
}

// Stretched, the image fills the print area whatever its proportions; otherwise it is sized at 300
// pixels to the inch and shrunk to fit. The cursor does not move, so later text is drawn over the
// image.
void TLigReport::PutBGImage(const TBitmap& ABitmap, bool ACenter, bool AStretch) {
  if (ABitmap.Empty() || CountingPages) return;
  TRect r;
  if (AStretch) {
    r = Bounds(FStartLeft, FStartTop, FPrintWidth, FPrintHeight);
  } else {
    double w = std::round(ABitmap.Width() * double(PrinterXDPI()) / 300.0);
    double h = ABitmap.Height() * double(PrinterYDPI()) / 300.0;
    // Width first, then height, both kept as fractions until the end: 6000 x 9000 in an area of
    // 4500 x 6000 becomes 4500 x 6750, then 4000 x 6000.
    if (w > FPrintWidth && w > 0) {
      h = h * FPrintWidth / w;
      w = FPrintWidth;
    }
    if (h > FPrintHeight && h > 0) {
      w = w * FPrintHeight / h;
      h = FPrintHeight;
    }
    const int iw = RoundSat(w), ih = RoundSat(h);
    if (ACenter)
      r = Bounds(FStartLeft + (FPrintWidth - iw) / 2, FStartTop + (FPrintHeight - ih) / 2, iw, ih);
    else
      r = Bounds(fCursorX + FStartLeft, fCursorY + FStartTop, iw, ih);
  }
  PCanvas().StretchDraw(r, ABitmap);
  fEmptyPage = false;
}
