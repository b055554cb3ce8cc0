// The preview of a two-page document grabbed at three zooms and compared
// with golden images; page navigation.
#include <QDir>
#include <QImage>

#include "tests/printouts/engine/ReportFixture.h"

namespace {

// Empty when the image equals the golden one. TARVO_REWRITE_GOLDEN=1 writes
// the golden image anew.
QString CompareImage(const QImage& AImage, const char* AName) {
  const QString golden = QStringLiteral(TARVO_GOLDEN_DIR "/preview/") + QString::fromLatin1(AName) + QStringLiteral(".png");
  // Returns before any comparison, so a rewriting run passes whatever the image looks like.
  if (qEnvironmentVariableIntValue("TARVO_REWRITE_GOLDEN") == 1) {
    QDir().mkpath(QFileInfo(golden).path());
    AImage.save(golden);
    return QString();
  }
  // A null image means that the file is absent or cannot be read.
  const QImage want(golden);
  if (want.isNull()) return golden + QStringLiteral(" is missing");
  // QImage equality takes the pixel format into account, and a loaded PNG may have another one
  // than the grab.
  const QImage got = AImage.convertToFormat(want.format());
  if (got == want) return QString();
  // Keeps the differing image in the temporary directory to be viewed beside the golden one.
  AImage.save(QDir::tempPath() + QStringLiteral("/") + QString::fromLatin1(AName) + QStringLiteral("-got.png"));
  return QStringLiteral("%1 differs (got %2x%3, want %4x%5)")
      .arg(golden)
      .arg(got.width())
      .arg(got.height())
      .arg(want.width())
      .arg(want.height());
}

class PreviewTest : public LigReportTest {
protected:
  void SetUp() override {
    LigReportTest::SetUp();
    Report = NewReport();
    // Sets the size of the grabbed images, so changing it invalidates the golden files.
    Report->SetBounds(0, 0, 600, 440);
    Form->Show();
    Report->BeginDoc();
    Report->SetFontName(QStringLiteral("Arial"));
    Report->SetFontSize(40);
    Report->SetBold(true);
    for (int i = 1; i <= 2; ++i) {
      Report->WriteLine(QStringLiteral("Strona %1").arg(i), woBreakLine);
      Report->HR(QString(), QString());
      // No break after the last page, which keeps the document at two pages.
      if (i < 2) Report->NewPage();
    }
    Report->EndDoc(false);
  }
  TLigReport* Report = nullptr;
};

TEST_F(PreviewTest, GrabsAtThreeZooms) {
  Report->SetPageNumber(1);
  Report->SetZoomPercent(30);
  EXPECT_EQ(CompareImage(UiTest::Grab(Report), "zoom30"), QString());
  Report->SetPageNumber(2);
  Report->SetZoomPercent(100);
  EXPECT_EQ(CompareImage(UiTest::Grab(Report), "zoom100"), QString());
  Report->ZoomToFit();
  // The whole page fits the control.
  EXPECT_LE(Report->PreviewPageSize(false) + 2 * Report->ShadowOffset, Report->Height());
  EXPECT_EQ(CompareImage(UiTest::Grab(Report), "fit"), QString());
}

TEST_F(PreviewTest, PageNumberOutsideTheDocument) {
  UiTest::MessageCapture capture;
  // A new document replaces the two pages from SetUp: the count becomes 3, not 5.
  Report->BeginDoc();
  for (int i = 0; i < 2; ++i) Report->NewPage();
  Report->EndDoc(false);
  ASSERT_EQ(Report->PageCount(), 3);
  // Both neighbours of the valid range 1-3, and a negative number.
  for (const int page : {0, 4, -1}) {
    try {
      Report->SetPageNumber(page);
      ADD_FAILURE() << page;
    } catch (const EPagePrinter& E) {
      EXPECT_EQ(QString::fromUtf8(E.what()), QStringLiteral("PageNumber must be between 1 and 3"));
    }
    // A rejected number leaves the property at 0.
    EXPECT_EQ(Report->PageNumber(), 0);
  }
  Report->SetPageNumber(3);
  EXPECT_EQ(Report->PageNumber(), 3);
}

}  // namespace
