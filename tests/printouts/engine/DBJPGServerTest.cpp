// Pictures from a database row drawn by the DBJPG statement, read through
// the SQL layer from the stand-in server, and the names and ids that never
// reach it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include "Components/controls/LigForm.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/RunTemplate.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// A JPEG of noise, large enough to be taken for a photo.
QByteArray NoiseJpeg() {
  // Noise compresses badly, which keeps the file above the 1000 bytes that StudentWithPhoto checks
  // for. The fixed seed gives the same picture on each run, and the 0xff000000 mask makes each
  // pixel opaque.
  QImage image(120, 90, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return data;
}

// Each test runs once per database dialect, with a form to hold the reports and the engine's
// picture hook joined to the SQL layer.
class DBJPGServer : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    InstallExpressionCalculator();
    Printer()->SetPrinterIndex(0);
    Form = Make<TLigForm>(nullptr);
    // The engine reads pictures through this global hook. A null answer from the SQL layer becomes
    // false and leaves AData as it was; otherwise the bytes are copied out.
    REP_SQLSelectBLOB = [](const QString& ATable, const QString& ASize, const QString& ABlob, const QString& AId,
                           const QString& AKey, QByteArray& AData) {
      const QByteArray* data = SQL::SelectBinaryBLOB(ATable, ASize, ABlob, AId, AKey);
      if (!data) return false;
      AData = *data;
      return true;
    };
  }
  void TearDown() override {
    // The hook is global, so it is emptied before the server goes; no later test can then call
    // through it.
    REP_SQLSelectBLOB = nullptr;
    Form->Free();
    SqlServerTest::TearDown();
  }
  // The pages of one template run.
  QStringList Run(const QString& AText) {
    // The report is not closed with EndDoc. The operations of its pages are copied out as text,
    // one list for all pages, before the report is freed.
    auto* report = Make<TLigReport>(Form);
    report->SetParent(Form);
    report->BeginDoc();
    TMainScript script;
    RunTemplate(*report, script, {AText, QStringLiteral("1"), nullptr});
    QStringList ops;
    for (int i = 0; i < report->PageCount(); ++i) ops += report->Pages()->GetPage(i)->Ops.ToText();
    report->Free();
    return ops;
  }
  // Counts the log entries with code 34, the request by which a picture is read. The tests call
  // ClearLog first, so the count covers just the run being checked.
  int BlobRequests() {
    int n = 0;
    for (const auto& e : Server->RequestLog()) n += e.Code == "34" ? 1 : 0;
    return n;
  }
  // A new student with a photo in JPG_BLOB; its id, 0 when it failed.
  int StudentWithPhoto(int AAlbum) {
    TUpdateInsertSQL b;
    b.Put("UNV", 1);
    // The album number differs by one between the dialects, and the tests pass bases ten apart, so
    // no two inserts use the same number: 9680000 and 9680001, then 9680010 and 9680011.
    b.Put("ALBUM", QString::number(AAlbum + (Postgres() ? 1 : 0)));
    const int student = b.InsertGetID("E_STUDENTS");
    const QByteArray jpeg = NoiseJpeg();
    EXPECT_GT(jpeg.size(), 1000);
    if (student <= 0 ||
        !SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", jpeg))
      return 0;
    return student;
  }
  TLigForm* Form = nullptr;
};

TEST_P(DBJPGServer, AStudentsPhotoIsDrawnAfterOneRequest) {
  const int student = StudentWithPhoto(9680000);
  ASSERT_GT(student, 0);
  // Inserting the student and storing the photo have already talked to the server; their entries
  // are removed before counting.
  ClearLog();
  const QStringList ops =
      Run(QStringLiteral("$S = %1; DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB\", $S, 1, \"ID\");").arg(student));
  EXPECT_EQ(BlobRequests(), 1);
  EXPECT_EQ(ops.filter(QStringLiteral("StretchDraw")).size(), 1) << ops.join('\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

// A photo in a title row is read once and drawn again with the title row at
// the top of every page the table runs onto.
TEST_P(DBJPGServer, APhotoInATitleRowIsReadOnce) {
  const int student = StudentWithPhoto(9680010);
  ASSERT_GT(student, 0);
  ClearLog();
  // Built by hand instead of through Run, because the checks below need the operations of each
  // page separately.
  auto* report = Make<TLigReport>(Form);
  report->SetParent(Form);
  report->BeginDoc();
  TMainScript script;
  // The 400 rows push the table over more than two pages. The scale of 0.2 keeps the title row
  // low.
  RunTemplate(*report, script,
              {QStringLiteral("<TABLE BORDER=1 COLUMNS=2 WIDTHS=\"40,60\"><TITLE_ROW>"
                              "DBJPG(E_STUDENTS, JPG_SIZE, JPG_BLOB, %1, 0.2, ID); TABLENEXTCOL; PRINTTR(\"Tytuł\");"
                              "</TITLE_ROW>$I = 0; WHILE $I < 400 DO BEGIN PRINTTD($I); PRINTTR(\"x\"); $I = $I + 1; END;"
                              "</TABLE>")
                   .arg(student),
               QStringLiteral("1"), nullptr});
  const int pages = report->PageCount();
  EXPECT_GT(pages, 2);
  for (int i = 0; i < pages; ++i) {
    const QStringList ops = report->Pages()->GetPage(i)->Ops.ToText();
    EXPECT_EQ(ops.filter(QStringLiteral("StretchDraw")).size(), 1) << "page " << i + 1;
    EXPECT_EQ(ops.filter(QStringLiteral("Tytuł")).size(), 1) << "page " << i + 1;
  }
  report->Free();
  // A single request for the whole document, although the picture was drawn once on each page.
  EXPECT_EQ(BlobRequests(), 1);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(DBJPGServer, APhotoInARightAlignedCellIsReadOnceAndEndsAtTheCellsRightEdge) {
  const int student = StudentWithPhoto(9680020);
  ASSERT_GT(student, 0);
  ClearLog();
  // The alignment values go column by column, so the text cell is left-aligned and the picture in
  // the second column is right-aligned.
  const QStringList ops = Run(QStringLiteral("<TABLE COLUMNS=2 WIDTHS=\"40,60\"><COLUMNS_ALIGNMENT VALUES=\"L,R\">"
                                             "PRINTTD(\"zdjęcie\"); DBJPG(E_STUDENTS, JPG_SIZE, JPG_BLOB, %1, 1, ID);"
                                             "TABLENEXTROW;</TABLE>")
                                  .arg(student));
  EXPECT_EQ(BlobRequests(), 1);
  const QStringList draws = ops.filter(QStringLiteral("StretchDraw"));
  ASSERT_EQ(draws.size(), 1) << ops.join('\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Its right edge is the table's: 40 + 60 mm at 300 dpi.
  const QStringList box = draws[0].section(u' ', 1, 1).split(u',');
  // The second word of the operation's text is the target box as left, top, right, bottom.
  ASSERT_EQ(box.size(), 4);
  // 100 mm / 25.4 * 300 = 1181.1, which rounds to 1181.
  EXPECT_EQ(box[2].toInt(), 1181) << draws[0].toStdString();
  // The picture is 120 pixels wide and at scale 1 takes as many printer pixels, so its left edge
  // is at 1061.
  EXPECT_EQ(box[2].toInt() - box[0].toInt(), 120);
}

// Each row spoils one argument: the table, the size field, the blob field, the id or the key
// field; the last row leaves the key out. The statement has to stop with the same warning in each
// case, before a picture request is sent.
TEST_P(DBJPGServer, HostileNamesAndIdsNeverReachTheServer) {
  const QString rows[] = {
      "DBJPG(\"E_STUDENTS WHERE 1=1 --\", \"JPG_SIZE\", \"JPG_BLOB\", 1, 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE, PESEL\", \"JPG_BLOB\", 1, 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB;\", 1, 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB\", \"1 OR 1=1\", 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB\", \"1'\", 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB\", 1, 1, \"ID=ID\");",
      "DBJPG(\"1TABLE\", \"JPG_SIZE\", \"JPG_BLOB\", 1, 1, \"ID\");",
      "DBJPG(\"E_STUDENTS\", \"JPG_SIZE\", \"JPG_BLOB\", 1, 1);",
  };
  for (const QString& text : rows) {
    SCOPED_TRACE(text.toStdString());
    // The messages and the log both pile up over the rows, so they are emptied to tie each result
    // to its own statement.
    Msgs->Calls.clear();
    ClearLog();
    Run(text);
    EXPECT_EQ(BlobRequests(), 0);
    EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nieprawidłowy format pliku JPG."});
  }
}

// The Boolean parameter chooses the dialect, and DialectName turns it into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Both, DBJPGServer, ::testing::Bool(), DialectName);

}  // namespace
