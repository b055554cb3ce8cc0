#pragma once
// Photos of students, candidates and teachers: JPEG bytes in a photo table
// (for students E_PHOTO: ID, PHOTO_BLOB, PHOTO_SIZE; a record points to its
// photo through PHOTO_ID). A stored photo shorter than 1000 bytes counts as
// none. Pictures are 24-bit bitmaps scaled with the Lanczos-3 filter.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include <QString>

// The decoder's ceiling: a JPEG whose header promises more than this many
// megabytes of pixels (4 bytes each) is refused before it is decoded.
constexpr int PhotoDecodeLimitMB = 128;

// Decodes JPEG bytes (AName only for the message); false with AError set
// when the data is no JPEG or its pixels would pass PhotoDecodeLimitMB.
bool TOOL_DecodePhoto(const QByteArray& AData, const QString& AName, QImage& AImage, QString& AError);

// The size a stored photo is shown at for the wanted size (both above 0),
// else the photo's own size.
void TOOL_PhotoDisplaySize(int AWidth, int AHeight, int AWantedWidth, int AWantedHeight, int& ATargetWidth,
                           int& ATargetHeight);
// The size a loaded photo is resized to for the wanted size.
void TOOL_PhotoResizeSize(int AWidth, int AHeight, int AWantedWidth, int AWantedHeight, int& ANewWidth,
                          int& ANewHeight);

// An image showing a stored photo that is scaled to the size shown only when
// it is first needed: painted, or its picture asked for through this class.
// A photo on a page that is not shown is read, decoded and checked at once
// (TOOL_LoadPhotoFromDB answers as for a plain image) but never scaled.
class TStoredPhotoImage : public TImage {
public:
  using TImage::TImage;
  // The picture, the waiting photo scaled into it first.
  TBitmap& Picture();
  void Paint() override;
  // AImage (decoded and checked) to be shown at AWidth x AHeight.
  void SetPhotoLater(const QImage& AImage, int AWidth, int AHeight);

private:
  void ScaleWaitingPhoto();
  QImage FWaiting;
  int FWaitingWidth = 0, FWaitingHeight = 0;
};

// Shows the photo of the row AKeyField = AKeyValue scaled into AImage (into
// a TStoredPhotoImage when first needed); true when a photo was shown.
bool TOOL_LoadPhotoFromDB(TImage* AImage, const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                          const QString& AKeyValue, int AWantedWidth, int AWantedHeight,
                          const QString& AKeyField = QStringLiteral("ID"));

// Loads a JPEG file, checks it against the photo settings (colour, exact
// size, largest file size), resizes it when allowed and stores it: AInsert
// adds a row and puts its key into AKeyValue, otherwise the row with that
// key is updated. AImage (may be null) shows what was loaded. True when the
// photo was stored.
bool TOOL_LoadCheckedPhoto(TImage* AImage, const QString& AFileName, const QString& ATable, const QString& AFieldSize,
                           const QString& AFieldBlob, QString& AKeyValue, int AWantedWidth, int AWantedHeight,
                           int AQuality, bool AInsert, const QString& AKeyField = QStringLiteral("ID"));

// After a record of a student was added: the photo of the student's other
// record (same university and album) is copied to each current record of
// them without a photo. True unless a copy failed.
bool TOOL_CopyPhotoToAlbumRecords(int AUnv, const QString& AAlbum);

// A copy of photo APhotoID becomes the photo of E_STUDENTS row ARecordID;
// true unless the copy failed (a photo ID of 0 or less: nothing to do).
bool TOOL_CopyPhotoToRecord(int APhotoID, int ARecordID);
