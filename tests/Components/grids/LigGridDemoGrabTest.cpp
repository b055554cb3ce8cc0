// The demo students in a list grid on an offscreen window through the
// stand-in server, on Firebird and on PostgreSQL: the first page, a page
// down (two, as the navigator steps) and the last page, each grabbed to a PNG (in
// TARVO_GRAB_DIR, else the working folder; the project keeps a set beside
// this test, in demo/). Each grab is checked for what the grid shows: the
// current row's values are those of the engine's ORDER BY at that place.

#include <QDir>
#include <QImage>
#include <QStringList>
#include <cstdlib>
#include <set>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

class LigGridDemoGrabTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmDemoStudents");
    Form->SetCaption(QStringLiteral("Studenci"));
    Form->SetBounds(0, 0, 640, 420);
    Grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 640, 420);
    Grid->SetGridColumns("ID,ALBUM,NAME,FORENAME,SEMNO", QString(), "ID,Album,Nazwisko,Imię,Semestr");
    Grid->DefineSQL_Fields("ID, ALBUM, NAME, FORENAME, SEMNO", "ID,ALBUM,NAME,FORENAME,SEMNO");
    Grid->SQL_Table = "E_STUDENTS";
    Grid->SQL_Filter = "UNV = 1";
    Grid->DefineKeyColumns("ID");
    Grid->SortSchemeList()->AddScheme("Nazwisko", {"NAME", "FORENAME", "ID"}, {"NAME", "FORENAME", "ID"},
                                      {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc},
                                      true);
    Grid->QuietChangeSortScheme(0);
    Grid->SetCachedRows(20);
    UiTest::ShowAndWait(Form);
    for (int i = 0; i < 500 && Grid->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
    ASSERT_EQ(Grid->CachedRowsCurrent(), 20);
    for (const QStringList& row :
         Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 1 ORDER BY " + Grid->SQL_Order()))
      Order << row.value(0);
  }
  void TearDown() override {
    if (Form) Form->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Env.Stop();
  }
  // Grabs the window; the image shows more than one colour.
  void Grab(const char* AStep) {
    Form->Invalidate();
    UiTest::ProcessEvents();
    const char* dir = std::getenv("TARVO_GRAB_DIR");
    const QString path = QDir(dir && *dir ? QString::fromLocal8Bit(dir) : QDir::currentPath())
                             .filePath(QStringLiteral("students-%1-%2.png")
                                           .arg(GetParam() ? "postgresql" : "firebird", QLatin1String(AStep)));
    UiTest::GrabToPng(Form, path);
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << AStep;
  }
  QString CurrentId() { return Grid->GetCell("ID", Grid->CurrentRow()); }

  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  QStringList Order;
};

TEST_P(LigGridDemoGrabTest, FirstPagePageDownAndLast) {
  ASSERT_GT(Order.size(), 100);
  EXPECT_EQ(CurrentId(), Order.front());
  for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) ASSERT_EQ(Grid->GetCell("ID", r), Order[r - 1]);
  Grab("first");

  // Two pages down, as the navigator steps: past the cached rows, so that
  // the next rows are read.
  Grid->MoveCursorDown(Grid->VisibleRowCount());
  Grid->MoveCursorDown(Grid->VisibleRowCount());
  UiTest::ProcessEvents();
  const int at = int(Order.indexOf(CurrentId()));
  EXPECT_GE(at, 2 * Grid->VisibleRowCount() - 2);
  EXPECT_FALSE(Grid->CacheBOF());
  const int top = at - Grid->CurrentRow() + 1;
  for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) ASSERT_EQ(Grid->GetCell("ID", r), Order[top + r - 1]);
  Grab("pagedown");

  Grid->Last();
  EXPECT_EQ(CurrentId(), Order.back());
  EXPECT_TRUE(Grid->CacheEOF());
  const int first = int(Order.size()) - Grid->CachedRowsCurrent();
  for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) ASSERT_EQ(Grid->GetCell("ID", r), Order[first + r - 1]);
  Grab("last");
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridDemoGrabTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "PostgreSQL" : "Firebird");
                         });

}  // namespace
