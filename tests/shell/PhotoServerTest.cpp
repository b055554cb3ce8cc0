// The photo helpers against the stand-in server on both databases: the
// checks of a loaded photo, resizing, the stored-size rules, copies between
// records of one student, and hostile JPEG headers.

#include "shell/tools/taTools_Photo.h"

#include "foundation/sql/DbSQL.h"
#include "platform/ui/ExtCtrls.h"
#include "shell/settings/taSettings.h"
#include "tests/support/LoggedInFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Encodes in memory through a buffer over the returned array. The same picture at another quality
// gives different bytes, which the update test relies on.
QByteArray Jpeg(const QImage& AImage, int AQuality = 90) {
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "jpeg");
  writer.setQuality(AQuality);
  writer.write(AImage);
  return data;
}

// Noise, so that the JPEG is well above 1000 bytes.
QImage Noise(int AWidth, int AHeight, bool AGrey) {
  // The 8-bit grey format makes the encoded file a grey JPEG, which the colour rule has to
  // recognise.
  QImage image(AWidth, AHeight, AGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  // The fixed seed gives the same pixels at each call with the same size, so two JPEGs of one size
  // differ just by quality.
  QRandomGenerator rng(11);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      const quint32 v = rng.generate();
      // Grey keeps the low byte of the random number; colour keeps the low 24 bits and sets the
      // alpha byte to opaque.
      if (AGrey) image.scanLine(y)[x] = uchar(v);
      else image.setPixel(x, y, 0xFF000000u | (v & 0xFFFFFFu));
    }
  return image;
}

// The JPEG with the frame header claiming AWidth x AHeight pixels.
QByteArray ForgedSize(QByteArray AData, int AWidth, int AHeight) {
  // The search starts behind the two-byte start marker and looks for FF C0 or FF C2, the baseline
  // and progressive frame headers. The bound keeps i + 8 inside the data.
  for (qsizetype i = 2; i + 9 < AData.size(); ++i)
    if (uchar(AData[i]) == 0xFF && (uchar(AData[i + 1]) == 0xC0 || uchar(AData[i + 1]) == 0xC2)) {
      // Behind the marker come two length bytes and one precision byte, then height and width,
      // high byte first. A height of 60000 is written as EA 60. The pixel data stays as it was, so
      // the file remains small.
      AData[i + 5] = char(AHeight >> 8);
      AData[i + 6] = char(AHeight & 0xFF);
      AData[i + 7] = char(AWidth >> 8);
      AData[i + 8] = char(AWidth & 0xFF);
      return AData;
    }
  ADD_FAILURE() << "no frame header";
  return AData;
}

// Photos stored in E_PHOTO are not removed after a test, so the tests compare PhotoCount with an
// earlier value and never with a fixed number.
class PhotoServerTest : public LoggedInTest {
protected:
  // The settings object must exist before its fields are set. The defaults are the loosest case:
  // grey allowed, any size accepted and resized, up to 150000 bytes.
  void SetUp() override {
    LoggedInTest::SetUp();
    CreateTASettings();
    TASettings()->PhotoColor = false;
    TASettings()->PhotoMode = 0;
    TASettings()->PhotoMaxSize = 150000;
  }
  void TearDown() override {
    // Clears the students of the copy test here, so that they go even when an assertion ends that
    // test early.
    DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM IN (940001, 940002)");
    FreeTASettings();
    LoggedInTest::TearDown();
  }
  // A second call with the same name overwrites the file. The QFile closes on return, so the bytes
  // are on disk before a photo helper opens the path.
  QString File(const QString& AName, const QByteArray& AData) {
    const QString path = Dir.filePath(AName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AData);
    return path;
  }
  // Copies the bytes out of the returned pointer; a null pointer gives an empty array, which then
  // fails a comparison with a real photo.
  QByteArray Stored(const QString& AID) {
    const QByteArray* data = SQL::SelectBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", AID, "ID");
    return data ? *data : QByteArray();
  }
  int PhotoCount() { return DirectValue("SELECT COUNT(*) FROM E_PHOTO").toInt(); }
  // The new ID is read back by university, album and degree number, so each call needs a
  // combination not used before. A photo of "0" means none.
  QString Student(int AUnv, const QString& AAlbum, int ADegNo, int ARecKind, const QString& APhoto) {
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, REC_KIND, PHOTO_ID, NAME) VALUES "
                            "(%1, '%2', %3, %4, %5, 'Fotografowany')")
                 .arg(AUnv)
                 .arg(AAlbum)
                 .arg(ADegNo)
                 .arg(ARecKind)
                 .arg(APhoto));
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV=%1 AND ALBUM='%2' AND DEGNO=%3")
                           .arg(AUnv)
                           .arg(AAlbum)
                           .arg(ADegNo));
  }

  QTemporaryDir Dir;
};

TEST_P(PhotoServerTest, LoadedPhotosAreCheckedResizedAndStored) {
  // Message is compared for refused photos and StoredSize for stored ones; the other field of a
  // row is left empty.
  struct TCase {
    const char* What;
    QImage Image;
    bool NeedColour, ExactSize;
    int MaxSize;
    bool Stored;
    QString Message;
    QSize StoredSize;
  };
  // To fill 150 x 200 the height decides: 240 becomes 200 and 320 * 200 / 240 is 266.67, stored as
  // 266. The width may exceed 150, since the proportions are kept.
  const QImage colour = Noise(320, 240, false), grey = Noise(320, 240, true);
  const TCase cases[] = {
      {"resized 320 x 240 for 150 x 200", colour, false, false, 150000, true, "", {266, 200}},
      {"grey accepted without the colour rule", grey, false, false, 150000, true, "", {266, 200}},
      {"grey refused with the colour rule", grey, true, false, 150000, false,
       "warning: Zdjęcie powinno być kolorowe.", {}},
      {"colour passes the colour rule", colour, true, false, 150000, true, "", {266, 200}},
      {"another size refused in exact mode", colour, false, true, 150000, false,
       "warning: Zdjęcie powinno mieć rozmiar 150 x 200.", {}},
      {"too large after resizing", colour, false, false, 1500, false,
       "warning: Rozmiar pliku JPG przekracza 1500 B (1,46 KB)!", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    TASettings()->PhotoColor = c.NeedColour;
    TASettings()->PhotoMode = c.ExactSize ? 1 : 0;
    TASettings()->PhotoMaxSize = c.MaxSize;
    const int before = PhotoCount();
    const QString file = File("photo.jpg", Jpeg(c.Image));
    // A key of "0" asks for a new row; on success the helper puts the row's ID into it.
    QString key = "0";
    std::unique_ptr<TImage> image(Make<TImage>(nullptr));
    EXPECT_EQ(TOOL_LoadCheckedPhoto(image.get(), file, "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", key, 150, 200, 85, true),
              c.Stored);
    if (!c.Stored) {
      EXPECT_EQ(Msgs->Boxes(), QStringList{c.Message});
      // A refusal must come before anything is written, so the number of rows stays the same.
      EXPECT_EQ(PhotoCount(), before);
      continue;
    }
    EXPECT_EQ(Msgs->Boxes(), QStringList());
    ASSERT_GT(key.toInt(), 0);
    const QByteArray stored = Stored(key);
    // The size column has to match the bytes really stored, that is the resized photo and not the
    // file.
    EXPECT_EQ(DirectValue("SELECT PHOTO_SIZE FROM E_PHOTO WHERE ID=" + key).toInt(), stored.size());
    QImage back;
    ASSERT_TRUE(back.loadFromData(stored, "jpeg"));
    EXPECT_EQ(back.size(), c.StoredSize);
    EXPECT_EQ(image->Picture().Width(), c.StoredSize.width());
    EXPECT_TRUE(image->Stretch);
  }
}

TEST_P(PhotoServerTest, AnUnchangedPhotoIsStoredAsItsFileAndUpdatesTheRow) {
  // Already 150 x 200, so no resizing is needed and the file's bytes are stored untouched.
  // Encoding it again would break the exact comparison below.
  const QByteArray jpeg = Jpeg(Noise(150, 200, false));
  QString key = "0";
  ASSERT_TRUE(TOOL_LoadCheckedPhoto(nullptr, File("a.jpg", jpeg), "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", key, 150,
                                    200, 85, true));
  EXPECT_EQ(Stored(key), jpeg);
  // The same pixels at quality 70 give other bytes, so the comparison at the end can tell the new
  // photo from the old.
  const QByteArray second = Jpeg(Noise(150, 200, false), 70);
  const QString same = key;
  ASSERT_TRUE(TOOL_LoadCheckedPhoto(nullptr, File("b.jpg", second), "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", key, 150,
                                    200, 85, false));
  // The key from the first call is passed in again and stays the same: the row is overwritten, not
  // added.
  EXPECT_EQ(key, same);
  EXPECT_EQ(Stored(key), second);
}

TEST_P(PhotoServerTest, StoredPhotosShowOnlyFrom1000Bytes) {
  const QByteArray jpeg = Jpeg(Noise(320, 240, false));
  // Long enough to pass the 1000-byte rule, so it reaches the decoder and fails there.
  QByteArray junk(1200, 'x');
  struct TCase {
    const char* What;
    QByteArray Data;
    QString SizeField;  // written over PHOTO_SIZE when not empty
    bool Shown;
    QSize Size;
    bool Warned;
  };
  // Both the size field and the real length must reach 1000. The third row has a whole photo
  // behind a field of 999, the fourth 999 bytes behind a field of 5000, and neither is shown. The
  // width is rounded here, 266.67 to 267, while storing cuts it to 266.
  const TCase cases[] = {
      {"a photo for 150 x 200", jpeg, "", true, {267, 200}, false},
      {"999 bytes", jpeg.left(999), "", false, {}, false},
      {"a size field of 999", jpeg, "999", false, {}, false},
      {"999 bytes behind a larger size field", jpeg.left(999), "5000", false, {}, false},
      {"no JPEG", junk, "", false, {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    // The insert fills PHOTO_SIZE from the data itself, so a field that disagrees has to be
    // written afterwards.
    const int id = SQL::InsertBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", "ID", c.Data);
    ASSERT_GT(id, 0);
    if (!c.SizeField.isEmpty())
      DirectOk("UPDATE E_PHOTO SET PHOTO_SIZE=" + c.SizeField + " WHERE ID=" + QString::number(id));
    std::unique_ptr<TImage> image(Make<TImage>(nullptr));
    EXPECT_EQ(TOOL_LoadPhotoFromDB(image.get(), "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", QString::number(id), 150, 200),
              c.Shown);
    if (c.Shown) {
      EXPECT_EQ(image->Picture().Width(), c.Size.width());
      EXPECT_EQ(image->Picture().Height(), c.Size.height());
      EXPECT_FALSE(image->Stretch);
    } else {
      EXPECT_TRUE(image->Picture().Empty());
    }
    const QStringList boxes = Msgs->Boxes();
    EXPECT_EQ(!boxes.isEmpty(), c.Warned);
    // Photos that are too short are passed over silently; the warning is for data that is long
    // enough but cannot be decoded.
    if (c.Warned) EXPECT_TRUE(boxes.first().startsWith("warning: Nieprawidłowy format pliku JPG.||||"));
  }
}

TEST_P(PhotoServerTest, ForgedHugeHeadersAreRefusedBeforeDecoding) {
  const QByteArray small = Jpeg(Noise(64, 64, false));
  // At four bytes a pixel, 60000 x 60000 would take 14.4 GB and 30000 x 20000 would take 2.4 GB,
  // though the file itself is a tiny 64 x 64 picture.
  for (const QSize size : {QSize(60000, 60000), QSize(30000, 20000)}) {
    SCOPED_TRACE(size.width());
    const QByteArray forged = ForgedSize(small, size.width(), size.height());
    QImage image;
    QString error;
    EXPECT_FALSE(TOOL_DecodePhoto(forged, "forged.jpg", image, error));
    // The limit in the text shows that the claimed size caused the refusal, not some other
    // decoding error.
    EXPECT_TRUE(error.contains(QString::number(PhotoDecodeLimitMB) + " MB")) << error.toStdString();
    Msgs->Clear();
    const int before = PhotoCount();
    QString key = "0";
    EXPECT_FALSE(TOOL_LoadCheckedPhoto(nullptr, File("forged.jpg", forged), "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB",
                                       key, 0, 0, 85, true));
    ASSERT_EQ(Msgs->Boxes().size(), 1);
    EXPECT_TRUE(Msgs->Boxes().first().startsWith("warning: Nieprawidłowy format pliku JPG.||||"));
    EXPECT_EQ(PhotoCount(), before);
    // Stored in the database, it is refused the same way.
    Msgs->Clear();
    // The plain insert does not look at the picture, so the forged file gets into the table past
    // the check on loading.
    const int id = SQL::InsertBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", "ID", forged);
    std::unique_ptr<TImage> shown(Make<TImage>(nullptr));
    EXPECT_FALSE(TOOL_LoadPhotoFromDB(shown.get(), "E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", QString::number(id), 0, 0));
    EXPECT_EQ(Msgs->Boxes().size(), 1);
  }
  // A photo within the limit still decodes.
  QImage image;
  QString error;
  // The same bytes before the header was changed, so the size claim alone made the difference
  // above.
  EXPECT_TRUE(TOOL_DecodePhoto(small, "small.jpg", image, error)) << error.toStdString();
  EXPECT_EQ(image.size(), QSize(64, 64));
}

TEST_P(PhotoServerTest, CopiesStayWithinOneStudentOfOneUniversity) {
  const QByteArray jpeg = Jpeg(Noise(150, 200, false));
  const int photo = SQL::InsertBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", "ID", jpeg);
  ASSERT_GT(photo, 0);
  // The source of the copies. The records below each differ from it in one respect: degree number
  // alone, record kind 101, university or album.
  Student(1, "940001", 1, 1, QString::number(photo));
  const QString second = Student(1, "940001", 2, 1, "0");
  const QString archived = Student(1, "940001", 3, 101, "0");
  const QString otherUniversity = Student(2, "940001", 1, 1, "0");
  const QString none = Student(1, "940002", 1, 1, "0");

  EXPECT_TRUE(TOOL_CopyPhotoToAlbumRecords(1, "940001"));
  const QString copied = DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID=" + second);
  EXPECT_GT(copied.toInt(), 0);
  // The second record gets a photo row of its own with equal bytes, not a reference to the first,
  // so a later change to one leaves the other alone.
  EXPECT_NE(copied.toInt(), photo);
  EXPECT_EQ(Stored(copied), jpeg);
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID=" + archived), "0");
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID=" + otherUniversity), "0");
  // An album without a photo, and the album "0", change nothing.
  const int photos = PhotoCount();
  EXPECT_TRUE(TOOL_CopyPhotoToAlbumRecords(1, "940002"));
  EXPECT_TRUE(TOOL_CopyPhotoToAlbumRecords(1, "0"));
  EXPECT_EQ(PhotoCount(), photos);
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID=" + none), "0");

  // The candidate transfer: a copy of its own.
  EXPECT_TRUE(TOOL_CopyPhotoToRecord(photo, otherUniversity.toInt()));
  const QString own = DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID=" + otherUniversity);
  EXPECT_GT(own.toInt(), 0);
  EXPECT_NE(own.toInt(), photo);
  EXPECT_EQ(Stored(own), jpeg);
  // Photo 0 means there is nothing to copy, and that counts as success.
  EXPECT_TRUE(TOOL_CopyPhotoToRecord(0, otherUniversity.toInt()));
  // A record that is not there: the copy goes again and the answer is false.
  const int count = PhotoCount();
  // The ID belongs to no student, so the photo cannot be attached to a record.
  EXPECT_FALSE(TOOL_CopyPhotoToRecord(photo, 987654321));
  EXPECT_EQ(PhotoCount(), count);
}

INSTANTIATE_TEST_SUITE_P(Db, PhotoServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
