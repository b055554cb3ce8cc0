/*
 * Moves JPEG photos between disk files, database photo rows and image controls, and copies them
 * between student records. Bytes from either source pass through TOOL_DecodePhoto, which enforces
 * the memory limit, before anything is scaled or drawn. Loading from the database only shows a
 * photo. Loading from a file also applies the photo settings and stores the bytes.
 * TStoredPhotoImage keeps a decoded photo waiting until it is painted or its picture is asked for.
 * Copies for other records insert a new photo row first and then point the record at it.
 */
#include "shell/tools/taTools_Photo.h"

#include "Components/colour/LibResample.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"

#include <QFile>

namespace {

constexpr int kMinPhotoBytes = 1000;
constexpr int kMinDrawnSide = 20;

const QString kBadJpeg = QStringLiteral("Nieprawidłowy format pliku JPG.||||");

// The picture scaled into a new 24-bit bitmap of that size.
TBitmap Scaled(const QImage& AImage, int AWidth, int AHeight) {
  // Both bitmaps are 24-bit before StretchBitmap sees them, whatever format the decoder gave. When
  // the size already fits, the converted source is returned without resampling.
  TBitmap src;
  src.SetImage(AImage.convertToFormat(QImage::Format_RGB32));
  src.SetPixelFormat(pf24bit);
  TBitmap dst(AWidth, AHeight);
  dst.SetPixelFormat(pf24bit);
  if (AWidth == src.Width() && AHeight == src.Height()) return src;
  StretchBitmap(src, dst, Lanczos3Filter, 3.0f);
  return dst;
}

// An empty result is turned into an exception, so the caller cannot store a photo of no bytes by
// mistake.
QByteArray EncodeJpeg(const QImage& AImage, int AQuality) {
  QString error;
  const QByteArray data = EncodeImage(AImage.convertToFormat(QImage::Format_RGB32), "jpeg", AQuality, error);
  if (data.isEmpty()) throw Exception(QStringLiteral("Cannot encode the photo: %1").arg(error));
  return data;
}

// Two decimals for messages: 150000 bytes become 146.48.
QString Kilobytes(int ABytes) { return FormatFloat(QStringLiteral("0.00"), double(ABytes) / 1024.0); }

// The photo's data of the row with that key (copied out of the link's buffer).
bool ReadPhoto(const QString& APhotoID, QByteArray& AData) {
  const QByteArray* data = SQL::SelectBinaryBLOB(QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                                                 QStringLiteral("PHOTO_BLOB"), APhotoID, QStringLiteral("ID"));
  // No data means false with AData left untouched. On success the caller owns its bytes and can go
  // on to InsertPhoto with them, even several times.
  if (!data) return false;
  AData = *data;
  return true;
}

// Returns the key of the new row; the callers take a key below 1 as a failed insert.
int InsertPhoto(const QByteArray& AData) {
  return SQL::InsertBinaryBLOB(QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                               QStringLiteral("ID"), AData);
}

// Points the student record at the new photo; the photo row goes again when
// the record could not be changed.
bool LinkPhoto(const QString& ARecordID, int APhotoID) {
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("PHOTO_ID"), APhotoID);
  // Exactly one changed row counts as success. With any other count the photo row inserted just
  // before would have no record pointing to it, so it is deleted.
  if (u.UpdateCount(QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(QuotedStr(ARecordID))) == 1) return true;
  SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID=%1").arg(APhotoID), true);
  return false;
}

}  // namespace

bool TOOL_DecodePhoto(const QByteArray& AData, const QString& AName, QImage& AImage, QString& AError) {
  QSize size;
  bool tooLarge = false;
  QString error;
  AImage = DecodeImageLimited(AData, "jpeg", PhotoDecodeLimitMB, size, tooLarge, error);
  // The size limit is tested before the null image so that the message can give the dimensions. A
  // header of 8000 x 6000 asks for 192 million bytes at 4 a pixel and is refused here.
  if (tooLarge) {
    AError = QStringLiteral("%1: zdjęcie %2 x %3 przekracza limit %4 MB pamięci.")
                 .arg(AName)
                 .arg(size.width())
                 .arg(size.height())
                 .arg(PhotoDecodeLimitMB);
    return false;
  }
  if (AImage.isNull()) {
    AError = QStringLiteral("%1: %2").arg(AName, error);
    return false;
  }
  return true;
}

void TOOL_PhotoDisplaySize(int AWidth, int AHeight, int AWantedWidth, int AWantedHeight, int& ATargetWidth,
                           int& ATargetHeight) {
  ATargetWidth = AWidth;
  ATargetHeight = AHeight;
  // AWantedWidth is only tested for being above 0; the height and the photo's own proportions give
  // the size. The width test also keeps the division below from meeting a zero.
  if (AWantedWidth <= 0 || AWantedHeight <= 0 || AWidth <= 0) return;
  const double r = double(AHeight) / AWidth;
  // For a 300 x 400 photo wanted at 100 x 133, r is 1.333: the width is 133 / 1.333 = 99.75,
  // rounded to 100, and the height is the mean of 133 and 133.33, rounded to 133.
  ATargetWidth = int(Round(AWantedHeight / r));
  ATargetHeight = int(Round((AWantedHeight + r * ATargetWidth) / 2));
}

void TOOL_PhotoResizeSize(int AWidth, int AHeight, int AWantedWidth, int AWantedHeight, int& ANewWidth,
                          int& ANewHeight) {
  const double r = AWidth > 0 ? double(AHeight) / AWidth : 1.0;
  // The wanted height leads here too, and the width comes out one less than the proportional one.
  // A 600 x 800 photo wanted at 300 x 400 gives 300 - 1 = 299, then (398.67 + 400) / 2, rounded to
  // 399.
  ANewWidth = int(Round(AWantedHeight / r)) - 1;
  ANewHeight = int(Round((r * ANewWidth + AWantedHeight) / 2));
  (void)AWantedWidth;
}

bool TOOL_LoadPhotoFromDB(TImage* AImage, const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                          const QString& AKeyValue, int AWantedWidth, int AWantedHeight, const QString& AKeyField) {
  // The size column is read first, so a row without a usable photo is dismissed before its blob is
  // fetched. An empty or non-numeric size counts as 0.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02150090"), AFieldSize, ATable,
                       QStringLiteral("%1=%2").arg(AKeyField, QuotedStr(AKeyValue)), QString(), rows, true) ||
      rows.isEmpty() || StrToIntDef(rows.first().value(0), 0) < kMinPhotoBytes)
    return false;
  const QByteArray* stored = SQL::SelectBinaryBLOB(ATable, AFieldSize, AFieldBlob, AKeyValue, AKeyField);
  // The size column is only a number beside the data, so the length of the bytes really read is
  // checked as well.
  if (!stored || stored->size() < kMinPhotoBytes) return false;
  QImage image;
  QString error;
  if (!TOOL_DecodePhoto(*stored, ATable, image, error)) {
    MsgWarning(kBadJpeg + error);
    return false;
  }
  int w = 0, h = 0;
  TOOL_PhotoDisplaySize(image.width(), image.height(), AWantedWidth, AWantedHeight, w, h);
  // Without an image control the call only answers whether the photo could be shown: both sides
  // must reach kMinDrawnSide.
  if (!AImage) return image.width() >= kMinDrawnSide && image.height() >= kMinDrawnSide;
  AImage->Stretch = false;
  if (image.width() < kMinDrawnSide || image.height() < kMinDrawnSide || w < 2 || h < 2) return false;
  // This class takes the decoded photo and its target size and leaves the costly scaling for
  // later. The checks above must come first, since true is returned here before any scaling is
  // done.
  if (auto* photo = dynamic_cast<TStoredPhotoImage*>(AImage)) {
    photo->SetPhotoLater(image, w, h);
    photo->Invalidate();
    return true;
  }
  try {
    AImage->Picture().Assign(Scaled(image, w, h));
  } catch (const Exception& e) {
    MsgWarning(kBadJpeg + e.Message());
    return false;
  }
  AImage->Picture().SetPixelFormat(pf24bit);
  AImage->Invalidate();
  return true;
}

// Code that reads the picture through this class gets the scaled photo even if the control was
// never painted.
TBitmap& TStoredPhotoImage::Picture() {
  ScaleWaitingPhoto();
  return TImage::Picture();
}

void TStoredPhotoImage::Paint() {
  ScaleWaitingPhoto();
  TImage::Paint();
}

// A second call before the first paint replaces the waiting photo, which is then never scaled.
// Nothing is repainted from here, so the caller has to call Invalidate.
void TStoredPhotoImage::SetPhotoLater(const QImage& AImage, int AWidth, int AHeight) {
  FWaiting = AImage;
  FWaitingWidth = AWidth;
  FWaitingHeight = AHeight;
}

void TStoredPhotoImage::ScaleWaitingPhoto() {
  if (FWaiting.isNull()) return;
  // The waiting photo is taken out before the work starts. A nested call then returns at once, and
  // a photo that fails to scale is not tried again at every paint.
  const QImage image = std::move(FWaiting);
  FWaiting = QImage();
  // The image was asked to repaint when the photo came; the picture filled
  // now (perhaps while painting) asks for nothing more.
  TBitmap& picture = TImage::Picture();
  // The handler is set aside while the picture is filled and put back below, also after a caught
  // Exception. The member is set to nullptr explicitly because a moved-from function object has no
  // guaranteed state.
  const auto changed = std::move(picture.OnChange);
  picture.OnChange = nullptr;
  try {
    // The loader's checks (both sides of at least kMinDrawnSide, a target
    // of at least 2 x 2) leave the scaling nothing to refuse.
    picture.Assign(Scaled(image, FWaitingWidth, FWaitingHeight));
    picture.SetPixelFormat(pf24bit);
  } catch (const Exception&) {
  }
  picture.OnChange = changed;
}

bool TOOL_LoadCheckedPhoto(TImage* AImage, const QString& AFileName, const QString& ATable, const QString& AFieldSize,
                           const QString& AFieldBlob, QString& AKeyValue, int AWantedWidth, int AWantedHeight,
                           int AQuality, bool AInsert, const QString& AKeyField) {
  TTASettings* settings = TASettings();
  const bool needColour = settings && settings->PhotoColor;
  const bool exactSize = settings && settings->PhotoMode != 0;
  // Without settings there is no colour or exact-size rule, and the limit is 150000 bytes.
  const int maxSize = settings ? settings->PhotoMaxSize : 150000;

  QByteArray encoded;
  try {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1: %2").arg(AFileName, file.errorString()));
    encoded = file.readAll();
    QImage image;
    QString error;
    if (!TOOL_DecodePhoto(encoded, AFileName, image, error)) throw Exception(error);
    // The test looks at the pixel format, not at the pixels: a grey picture saved with colour
    // channels passes.
    if (needColour && image.pixelFormat().colorModel() == QPixelFormat::Grayscale) {
      MsgWarning(QStringLiteral("Zdjęcie powinno być kolorowe."));
      return false;
    }
    // A photo that already has the wanted size, or a call without one, keeps the file's own bytes.
    // Otherwise the photo is refused in exact mode, or scaled and encoded anew; AQuality matters
    // only in that last case.
    if (AWantedWidth > 0 && AWantedHeight > 0 && (image.width() != AWantedWidth || image.height() != AWantedHeight)) {
      if (exactSize) {
        MsgWarning(QStringLiteral("Zdjęcie powinno mieć rozmiar %1 x %2.").arg(AWantedWidth).arg(AWantedHeight));
        return false;
      }
      int w = 0, h = 0;
      TOOL_PhotoResizeSize(image.width(), image.height(), AWantedWidth, AWantedHeight, w, h);
      if (w < 2 || h < 2) throw Exception(QStringLiteral("Destination bitmap too small"));
      image = Scaled(image, w, h).Image();
      encoded = EncodeJpeg(image, AQuality);
    }
    if (AImage) {
      // The picture is shown before the byte limits and the database write, so a false result can
      // come with the new photo already on the screen.
      AImage->Stretch = true;
      if (image.width() >= kMinDrawnSide && image.height() >= kMinDrawnSide) {
        TBitmap shown;
        shown.SetImage(image.convertToFormat(QImage::Format_RGB32));
        shown.SetPixelFormat(pf24bit);
        AImage->Picture().Assign(shown);
        AImage->Invalidate();
      }
    }
  } catch (const Exception& e) {
    MsgWarning(kBadJpeg + e.Message());
    return false;
  }

  // The limit applies to the bytes to be stored, after any resizing: a large file may pass once it
  // has been scaled down. Exactly maxSize bytes are still accepted.
  if (encoded.size() > maxSize) {
    MsgWarning(QStringLiteral("Rozmiar pliku JPG przekracza %1 B (%2 KB)!").arg(maxSize).arg(Kilobytes(maxSize)));
    return false;
  }
  // Anything shorter would count as no photo when read back, so it is not stored.
  if (encoded.size() < kMinPhotoBytes) return false;
  if (AInsert) {
    const int key = SQL::InsertBinaryBLOB(ATable, AFieldSize, AFieldBlob, AKeyField, encoded);
    if (key < 1) return false;
    // The caller's key changes only after a successful insert; for an update it must already name
    // the row.
    AKeyValue = QString::number(key);
    return true;
  }
  return SQL::UpdateBinaryBLOB(ATable, AFieldSize, AFieldBlob, AKeyValue, AKeyField, encoded);
}

bool TOOL_CopyPhotoToAlbumRecords(int AUnv, const QString& AAlbum) {
  // Album "0" never leads to a search for other records.
  if (AAlbum.trimmed() == QLatin1String("0")) return true;
  const QString student =
      QStringLiteral("UNV=%1 AND ALBUM=%2").arg(AUnv).arg(QuotedStr(AAlbum));
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02150093"), QStringLiteral("PHOTO_ID"), QStringLiteral("E_STUDENTS"),
                       student + QStringLiteral(" AND PHOTO_ID>0"), QStringLiteral("ID"), rows, true))
    return false;
  if (rows.isEmpty()) return true;
  QByteArray photo;
  // The first record with a photo serves as the source, and its bytes are read once for all
  // copies.
  if (!ReadPhoto(rows.first().value(0), photo)) return false;
  if (!TOOL_SelectRows(QStringLiteral("ID02150094"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                       student + QStringLiteral(" AND COALESCE(PHOTO_ID, 0)=0 AND REC_KIND=1"),
                       QStringLiteral("ID"), rows, true))
    return false;
  // Each record gets a photo row of its own. If record 11 has a photo and 12 and 13 have none, two
  // rows are inserted and linked one by one.
  for (const QStringList& row : rows) {
    const int key = InsertPhoto(photo);
    if (key < 1) continue;
    if (!LinkPhoto(row.value(0), key)) return false;
  }
  return true;
}

bool TOOL_CopyPhotoToRecord(int APhotoID, int ARecordID) {
  if (APhotoID <= 0) return true;
  QByteArray photo;
  if (!ReadPhoto(QString::number(APhotoID), photo)) return false;
  const int key = InsertPhoto(photo);
  // The insert comes before the link because the record needs the new key.
  if (key <= 0) return false;
  return LinkPhoto(QString::number(ARecordID), key);
}
