// The CSV export's configuration window on both databases: opened from the
// main menu it shows the demo's stored choice (grabbed to a PNG), real
// clicks change the cells they should, "&Zamknij" stores the grid through
// the settings and the text reads back from G_SETTINGS; without a stored
// choice the defaults show with the warning and are what gets stored; a
// field-list file saved and loaded gives the same grid, row 93 reads
// full-name mode after any load, and a missing file leaves the grid.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigStringGrid.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/exchange/taEwdConfig.h"
#include "students/exchange/taEwdExportFields.h"
#include "tests/students/ExportFiles.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class EwdConfigServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    FStored = DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'EWD_EXCEL_EXP_FLDS'");
    ASSERT_FALSE(FStored.isEmpty());
  }
  void TearDown() override {
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    // The demo's choice back for the other tests.
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'EWD_EXCEL_EXP_FLDS'");
    DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'EWD_EXCEL_EXP_FLDS', '" + FStored +
             "')");
    TSettings::Clear();
    LoggedInTest::TearDown();
  }
  QString StoredNow() {
    return DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'EWD_EXCEL_EXP_FLDS'");
  }
  static QStringList Column(TLigStringGrid* AGrid, int ACol) {
    QStringList out;
    for (int r = 0; r < AGrid->RowCount(); ++r) out << AGrid->Cells(ACol, r);
    return out;
  }
  static void ClickCell(TLigStringGrid* AGrid, int ACol, int ARow) {
    const TRect r = AGrid->CellRect(ACol, ARow);
    UiTest::MouseClick(AGrid, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    UiTest::ProcessEvents();
  }
  // Runs the menu's action; AInside runs while the window is shown modally.
  void OpenFromMenu(const std::function<void(TfrmEwdConfig&)>& AInside) {
    RegisterEwdConfigWindow();
    RunFromMainMenu<TfrmEwdConfig>(Main, "acEwdExportConfig", AInside, [this] { Msgs->Clear(); });
  }
  TfrmMain* Main = nullptr;
  QString FStored;
};

TEST_P(EwdConfigServerTest, FromTheMenuClicksChangeTheCellsAndZamknijStoresTheGrid) {
  OpenFromMenu([&](TfrmEwdConfig& F) {
    TLigStringGrid* g = F.sgExportCSV;
    EXPECT_EQ(F.Caption(), "Ewidencja: Konfiguracja");
    ASSERT_EQ(g->RowCount(), 105);
    EXPECT_EQ(QStringList({g->Cells(0, 0), g->Cells(1, 0), g->Cells(2, 0), g->Cells(3, 0)}),
              QStringList({"Opis", "Pole", "Eksport", "Słownik"}));
    const struct {
      int Row;
      const char *Description, *Field, *Export, *Dictionary;
    } rows[] = {{1, "Rodzaj rekordu", "REC_KIND", "0", "0"},   {2, "Albumu", "ALBUM", "1", "0"},
                {6, "Wydział", "FAC", "1", "1"},               {7, "Kierunek", "MJR", "1", "2"},
                {52, "SŚ.: nazwa", "SS_NAME", "1", "0"},       {61, "Status", "STATUS", "1", "3"},
                {91, "Gmina", "COMMUNE", "0", "0"},            {93, "Miasto", "TOWN_SIZE", "0", "1"},
                {98, "Promotor (E_STUDENTS)", "PROMOTOR", "0", "0"},
                {99, "Stopień promotora (E_DISSERTATION)", "DEGREE", "1", "0"},
                {101, "Nazwisko promotora (E_DISSERTATION)", "NAME", "1", "0"}};
    for (const auto& r : rows) {
      EXPECT_EQ(g->Cells(0, r.Row), QString::fromUtf8(r.Description)) << r.Row;
      EXPECT_EQ(g->Cells(1, r.Row), QString::fromUtf8(r.Field)) << r.Row;
      EXPECT_EQ(g->Cells(2, r.Row), QString::fromUtf8(r.Export)) << r.Row;
      EXPECT_EQ(g->Cells(3, r.Row), QString::fromUtf8(r.Dictionary)) << r.Row;
    }
    EXPECT_EQ(g->ColWidths(0), 250);
    EXPECT_EQ(g->ColWidths(3), 80);
    const QString png = QDir::currentPath() + QStringLiteral("/ewd_config_%1.png").arg(Postgres() ? "pg" : "fb");
    UiTest::GrabToPng(&F, png);
    EXPECT_GT(QFileInfo(png).size(), 0);

    ClickCell(g, TfrmEwdConfig::colExport, 1);      // 0 -> 1
    ClickCell(g, TfrmEwdConfig::colExport, 2);      // 1 -> 0
    ClickCell(g, TfrmEwdConfig::colDictionary, 6);  // 1 -> 2
    ClickCell(g, TfrmEwdConfig::colDictionary, 7);  // 2 -> 3
    ClickCell(g, TfrmEwdConfig::colDictionary, 7);  // 3 -> 1
    ClickCell(g, TfrmEwdConfig::colDictionary, 2);  // no dictionary: stays 0
    ClickCell(g, TfrmEwdConfig::colExport, 0);      // the header: nothing
    EXPECT_EQ(g->Cells(2, 1), "1");
    EXPECT_EQ(g->Cells(2, 2), "0");
    EXPECT_EQ(g->Cells(3, 6), "2");
    EXPECT_EQ(g->Cells(3, 7), "1");
    EXPECT_EQ(g->Cells(3, 2), "0");
    EXPECT_EQ(g->Cells(2, 0), "Eksport");
    UiTest::MouseClick(F.btnSave, TPoint{10, 10});
    UiTest::ProcessEvents();
    EXPECT_EQ(F.ModalResult(), mrOk);
  });
  const QStringList items = EwdExportItems(StoredNow());
  ASSERT_EQ(items.size(), 105);
  EXPECT_EQ(items[0], "Eksport;Słownik");
  EXPECT_EQ(items[1], "1;0");
  EXPECT_EQ(items[2], "0;0");
  EXPECT_EQ(items[6], "1;2");
  EXPECT_EQ(items[7], "1;1");
  EXPECT_EQ(items[61], "1;3");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(EwdConfigServerTest, WithoutAStoredChoiceTheDefaultsShowAndAreStored) {
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'EWD_EXCEL_EXP_FLDS'");
  TSettings::Clear();
  OpenFromMenu([&](TfrmEwdConfig& F) {
    TLigStringGrid* g = F.sgExportCSV;
    for (int r = 1; r < 105; ++r) {
      EXPECT_EQ(g->Cells(2, r), "1") << r;
      EXPECT_EQ(g->Cells(3, r), EwdConfigHasDictionary(r) ? "1" : "0") << r;
    }
    F.btnSaveClick();
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Brak zapisanej konfiguracji eksportu danych.||Konfiguracja zostanie "
                                        "zainicjowana ustawieniami domyślnymi."}));
  const QStringList items = EwdExportItems(StoredNow());
  ASSERT_EQ(items.size(), 105);
  EXPECT_EQ(items[4], "1;1");
  EXPECT_EQ(items[5], "1;1");
  EXPECT_EQ(items[12], "1;0");
  EXPECT_EQ(items[93], "1;1");
}

TEST_P(EwdConfigServerTest, AFieldListFileSavedAndLoadedGivesTheSameGrid) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  OpenFromMenu([&](TfrmEwdConfig& F) {
    TLigStringGrid* g = F.sgExportCSV;
    F.ClickCell(TfrmEwdConfig::colDictionary, 7);
    F.ClickCell(TfrmEwdConfig::colExport, 104);
    const QStringList exported = Column(g, 2), modes = Column(g, 3);
    const QString file = dir.filePath("pola.LS");
    ASSERT_TRUE(F.SaveFieldsFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One line in the workstation's code page: "ł" is 0xB3 in Windows-1250.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Eksport;S\xB3ownik,0;0,1;0,")));
    EXPECT_FALSE(bytes.contains('\n'));
    QString built;
    ASSERT_TRUE(F.BuildStoredText(built));
    EXPECT_EQ(FromAnsi(bytes), built);

    // Toggle all with row 1 cleared marks every row, then clears them all.
    F.btnToggleExportedFieldsCSVClick();
    EXPECT_EQ(Column(g, 2).mid(1), QStringList(104, "1"));
    F.btnToggleExportedFieldsCSVClick();
    EXPECT_EQ(Column(g, 2).mid(1), QStringList(104, "0"));
    ASSERT_TRUE(F.LoadFieldsFile(file));
    EXPECT_EQ(Column(g, 2), exported);
    EXPECT_EQ(Column(g, 3), modes);

    // Row 93 reads full-name mode after a load whatever the item says;
    // items without ";" leave their rows.
    ASSERT_TRUE(F.LoadStoredText("Eksport;Słownik,x,1;3" + QString(",0;0").repeated(90) + ",1;3,1;2"));
    EXPECT_EQ(g->Cells(2, 1), exported[1]);
    EXPECT_EQ(g->Cells(3, 2), "3");
    EXPECT_EQ(g->Cells(3, 93), "1");
    EXPECT_EQ(g->Cells(3, 94), "2");

    // A missing file: the error, and the grid stays.
    const QStringList before = Column(g, 3);
    Msgs->Clear();
    EXPECT_FALSE(F.LoadFieldsFile(dir.filePath("brak.LS")));
    EXPECT_EQ(Msgs->Boxes(), QStringList({"error: Błąd odczytu pliku " + dir.filePath("brak.LS")}));
    EXPECT_EQ(Column(g, 3), before);
  });
  // Closed by its frame: nothing stored.
  EXPECT_EQ(StoredNow(), FStored);
}

INSTANTIATE_TEST_SUITE_P(Db, EwdConfigServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
