// The student data exports at a real display. "Ewidencja" > "Konfiguracja
// eksportu do Excela": a click on a cell marks the column, "&Zamknij" stores
// the choice and it reads back from G_SETTINGS. "Ewidencja" > "Lista
// studentów" (F2) with the export students selected, "Funkcje" > "Eksport /
// import" > "Eksport danych studentów": the boxes ticked with the mouse, "Eksport
// do pliku CSV" asks for the file in the save dialog, the file holds a line
// per student and the count is reported. "Ewidencja" > "Eksport danych dla
// Działu Nauczania": faculty 1, December 2025, the folder chosen with "...",
// "Eksportuj" writes the month's two operations and reports them. From the
// same list's export, the tab "Eksport do legitymacji el.": the ID-card file
// and the photo folder typed into their dialogs, a line per student and the
// photos long enough to be ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "students/exchange/taEwdConfig.h"
#include "students/exchange/taEwdDataExchange.h"
#include "students/exchange/taEwdExportData.h"
#include "students/exchange/taEwdExportFields.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class EwdExportsScreenTest : public ScreenTest {
protected:
  QString Read(const std::string& ASql) const { return QString::fromStdString(Value(ASql)).trimmed(); }
  // Types the name into the save dialog that is open and accepts it.
  // (Waits for that dialog to go: another may follow it at once.)
  static void ChooseFile(const QString& AFileName) { ASSERT_TRUE(Desktop::ChooseFile(AFileName)); }

  // The export's closing message box, saved as AScreen and closed with Enter.
  static void ConfirmReport(const QString& AScreen) {
    ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 10000), nullptr);
    // The export's progress window is gone before its message shows.
    EXPECT_EQ(ShownForm(QStringLiteral("TfrmProgresBar")), nullptr);
    SaveScreen(AScreen);
    Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
  static void ClickCell(TLigStringGrid* AGrid, int ACol, int ARow) {
    const TRect r = Gui([&] { return AGrid->CellRect(ACol, ARow); });
    Click(AGrid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // "Ewidencja" > "Lista studentów" with the students of AAlbums selected,
  // "Funkcje" > "Eksport / import" > "Eksport danych studentów": the export
  // window, AFrame the list's frame.
  TfrmEwdDataExchange* OpenDataExport(const QStringList& AAlbums, TFrameDidStudentsList*& AFrame) {
    QStringList ids;
    for (const QString& album : AAlbums)
      ids << Read("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = " + album.toStdString());
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
    auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
    if (!list) return nullptr;
    AFrame = list->FrameDidStudentsList;
    TLigGrid* g = AFrame->gStudents;
    if (!WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; })) return nullptr;
    Gui([&] {
      for (const QString& id : ids) g->SelectedRows->Add(id);
      g->Invalidate();
    });
    Click(Gui([&] { return static_cast<TControl*>(AFrame->btnStudentFunctions); }));
    PopupMenu({QStringLiteral("Eksport / import"), QStringLiteral("Eksport danych studentów")});
    return dynamic_cast<TfrmEwdDataExchange*>(WaitForForm(QStringLiteral("TfrmEwdDataExchange")));
  }
};

TEST_F(EwdExportsScreenTest, TheConfigurationStoresAClickedColumn) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Konfiguracja eksportu do Excela")});
  auto* w = dynamic_cast<TfrmEwdConfig*>(WaitForForm(QStringLiteral("TfrmEwdConfig")));
  ASSERT_NE(w, nullptr);
  TLigStringGrid* g = w->sgExportCSV;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->RowCount(); }) == 105; }));
  ASSERT_EQ(Gui([&] { return g->Cells(TfrmEwdConfig::colExport, 1); }), "0");
  ClickCell(g, TfrmEwdConfig::colExport, 1);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->Cells(TfrmEwdConfig::colExport, 1); }) == "1"; }));
  ClickCell(g, TfrmEwdConfig::colDictionary, 6);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->Cells(TfrmEwdConfig::colDictionary, 6); }) == "2"; }));
  SaveScreen(QStringLiteral("ewd-config"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdConfig")));
  const QStringList items = EwdExportItems(Read("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'EWD_EXCEL_EXP_FLDS'"));
  ASSERT_EQ(items.size(), 105);
  EXPECT_EQ(items[1], "1;0");
  EXPECT_EQ(items[6], "1;2");
}

TEST_F(EwdExportsScreenTest, TheStudentListExportsTheSelectedStudentsToCSV) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFrameDidStudentsList* frame = nullptr;
  TfrmEwdDataExchange* w = OpenDataExport({"69001", "69002", "69003"}, frame);
  ASSERT_NE(w, nullptr);
  for (TLigCheckBox* c : Gui([&] { return QList<TLigCheckBox*>{w->cbDiploma, w->cbRemoval, w->cbPractice}; })) {
    Click(c, 8, 10);
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return c->Checked(); }); }));
  }
  SaveScreen(QStringLiteral("ewd-data-exchange"));
  const QString file = dir.filePath("studenci.csv");
  Click(Gui([&] { return static_cast<TControl*>(w->btnExportCSV); }));
  ChooseFile(file);
  ConfirmReport(QStringLiteral("ewd-data-exchange-done"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The header, three students (one value holding a line break, quoted).
  EXPECT_EQ(bytes.count("\r\n"), 4) << bytes.toStdString();
  for (const char* album : {"69001;", "69002;", "69003;"}) EXPECT_TRUE(bytes.contains(album)) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains(";D/69001;"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdDataExchange")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

TEST_F(EwdExportsScreenTest, TheStudentListExportsTheIDCardFileWithThePhotos) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("zdjecia"));
  TFrameDidStudentsList* frame = nullptr;
  TfrmEwdDataExchange* w = OpenDataExport({"69002", "69001", "69003"}, frame);
  ASSERT_NE(w, nullptr);
  const TRect tab = Gui([&] { return w->pcPages->TabRect(w->tsLegit->PageIndex()); });
  Click(Gui([&] { return static_cast<TControl*>(w->pcPages); }), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pcPages->ActivePage() == w->tsLegit; }); }));
  SaveScreen(QStringLiteral("ewd-legit-export"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnExportLeg); }));
  const QString file = dir.filePath("legitymacje.txt");
  ChooseFile(file);
  // The photo folder: its path typed into the folder dialog.
  ChooseFile(dir.filePath("zdjecia"));
  ConfirmReport(QStringLiteral("ewd-legit-export-done"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Three students by ascending album, the last line ended too.
  ASSERT_EQ(lines.size(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(lines[i].startsWith("6900" + QByteArray::number(i + 1) + ";")) << lines[i].toStdString();
  EXPECT_EQ(QDir(dir.filePath("zdjecia")).entryList(QDir::Files),
            QStringList({"90030200000.jpg", "90030212345.jpg"}));
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdDataExchange")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

TEST_F(EwdExportsScreenTest, TheTeachingOfficesMonthIsExportedToANewDbf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Eksport danych dla Działu Nauczania")});
  auto* w = dynamic_cast<TfrmEwdExportData*>(WaitForForm(QStringLiteral("TfrmEwdExportData")));
  ASSERT_NE(w, nullptr);
  Gui([&] {
    for (const TMajorsEntry* e : *TPseudoDicLibrary::Instance().MajorsDictionary())
      if (e->StudyVector.FLevel == 1 && e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == 1)
        w->ocbFaculty->SelectItemByKey(QString::number(e->ID));
    w->ocbYear->SelectItemByKey(QStringLiteral("2025"));
    w->ocbMonth->SelectItemByKey(QStringLiteral("12"));
  });
  Click(Gui([&] { return static_cast<TControl*>(w->osbChangeFilename); }));
  ChooseFile(dir.filePath("W01M2512.dbf"));
  ASSERT_TRUE(WaitFor([&] { return QDir::fromNativeSeparators(Gui([&] { return w->eFileName->Text(); })) == dir.filePath("W01M2512.dbf"); }));
  SaveScreen(QStringLiteral("ewd-export-data"));
  Click(Gui([&] { return static_cast<TControl*>(w->bbOK); }));
  ConfirmReport(QStringLiteral("ewd-export-data-done"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdExportData")));
  QFile f(dir.filePath("W01M2512.dbf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The template's header and two records of 346 bytes, then the end mark.
  EXPECT_EQ(bytes.size(), 1313 + 2 * 346 + 1);
  EXPECT_EQ(bytes.at(29), char(0x64));
}

}  // namespace
