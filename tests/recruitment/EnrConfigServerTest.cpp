// The recruitment configuration on both databases: a user with nothing
// stored sees the defaults; the lists, flags, interview hour and shortcuts
// go to the user's own row and come back (a DBF field with a blank survives
// the comma text); a refused save keeps the window open with what was
// typed; the field-list files round trip and a bad CSV list changes
// nothing; the CSV grid's clicks; the shortcut buttons; the translations of
// the major codes; and the user's row guarded by the stand-in from a raw
// TLS link.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QTemporaryDir>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/config/taEnrConfigMjrTrans.h"
#include "recruitment/config/taEnrExchangeFields.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

const QString Columns = QStringLiteral("EXPORT_DBF_DUPL, IMPORT_DBF_DUPL, IMPORT_DBF, EXPORT_DBF, EXPORT_CSV, BUTTON_HOURS");

// Each test starts from a user's row whose settings are all NULL. It drives the real window
// through Shown and then reads the row with Stored, past the window, so a save and a reload are
// checked apart from each other.
class EnrConfigServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // The suite shares one user's row, so what one test saved would otherwise be read as stored
    // settings by the next.
    DirectOk("UPDATE G_USERS SET EXPORT_DBF_DUPL = NULL, IMPORT_DBF_DUPL = NULL, IMPORT_DBF = NULL, EXPORT_DBF = NULL, "
             "EXPORT_CSV = NULL, INTERVIEW_HOUR = NULL, BUTTON_HOURS = NULL WHERE CODE = " + Session->FUserCode);
    // Codes from 90 up belong to the tests; lower ones stay, since the translation test expects
    // the row with code 20. Deleting here too covers a run that ended before its TearDown.
    DirectOk("DELETE FROM G_MJR_TRANS WHERE DBF_MJR >= 90");
  }
  void TearDown() override {
    DirectOk("DELETE FROM G_MJR_TRANS WHERE DBF_MJR >= 90");
    RecruitmentServerTest::TearDown();
  }
  QString Png(const QString& AName) const {
    // The suffix keeps the picture of one database from overwriting that of the other.
    return QDir::currentPath() + QStringLiteral("/%1_%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  // The window shown modally, AInside run in its loop, closed after it.
  void Shown(const std::function<void(TfrmEnrConfig&)>& AInside) {
    int shown = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // Other modal forms reach this responder as well, such as the translation dialog opened from
      // inside AInside; the cast leaves them to their own responder.
      auto* f = dynamic_cast<TfrmEnrConfig*>(&AForm);
      if (!f) return;
      ++shown;
      AInside(*f);
      // A successful save has already set the result, so only a window still open is closed. A
      // failed ASSERT inside AInside returns from that lambda alone, so the close still happens
      // and the test goes on after Shown.
      if (f->ModalResult() == mrNone) f->btnClose->Click();
    });
    ShowEnrConfig();
    // Without this count a window that never opened would pass, as none of the checks in AInside
    // would have run.
    EXPECT_EQ(shown, 1);
  }
  QString Stored(const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM G_USERS WHERE CODE = %2").arg(QLatin1String(AColumn), Session->FUserCode));
  }
};

TEST_P(EnrConfigServerTest, AUserWithNothingStoredSeesTheDefaults) {
  // The interview date defaults to the server's day, not the workstation's; only the day is
  // compared below because time passes before the window reads it.
  const TDateTime server = TFunctions::GetServerTime();
  Shown([&](TfrmEnrConfig& f) {
    EXPECT_EQ(f.Caption(), "Rekrutacja: Konfiguracja");
    const auto& fields = EnrExchangeFields();
    // Fatal, because the loop below indexes the fields by row. Row 0 is the heading, so 156 fields
    // make 157 rows and row r shows field r - 1.
    ASSERT_EQ(fields.size(), 156u);
    for (TLigStringGrid* g : {f.sgExportDBF, f.sgImportDBF}) {
      EXPECT_EQ(g->RowCount(), 157);
      EXPECT_EQ(g->Cells(2, 0), "Pole DBF");
      EXPECT_EQ(g->Cells(2, 1), "NR_ALB");
      EXPECT_EQ(g->Cells(2, 2), "");
      EXPECT_EQ(g->Cells(1, 15), "S.NAME");
      EXPECT_EQ(g->Cells(0, 156), "Typ rekordu");
    }
    for (int r = 1; r <= 156; ++r) {
      // Column 2 is the export flag, on for every field by default. Column 3 is the dictionary
      // choice: 0 for a field without a dictionary, 1 for one that has it.
      EXPECT_EQ(f.sgExportCSV->Cells(2, r), "1") << r;
      EXPECT_EQ(f.sgExportCSV->Cells(3, r), *fields[std::size_t(r - 1)].Dictionary ? "1" : "0") << r;
    }
    EXPECT_FALSE(f.chbExportDuplicates->Checked());
    EXPECT_TRUE(f.HourButtons().empty());
    EXPECT_FALSE(f.Sub->Enabled());
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", f.def_date->Date()), FormatDateTime("yyyy-mm-dd", server));
    UiTest::GrabToPng(&f, Png("enr_config_csv"));
    f.pcMain->SetActivePage(f.tsExportDBF);
    UiTest::GrabToPng(&f, Png("enr_config_dbf"));
  });
  EXPECT_GT(QFileInfo(Png("enr_config_csv")).size(), 0);
  // NULL columns must be taken as nothing stored, not as a list in a wrong format, which would
  // raise a message.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// A check box toggled from the keyboard, as the user does.
void Space(TLigCheckBox* ABox) {
  // Each call flips the box, so two calls restore it; the Change and Undo pair in the test below
  // relies on that.
  QChar key = u' ';
  ABox->KeyPress(key);
}

// "Zapisz" is greyed while the window shows what it read, whatever the change
// that makes it differ, and greyed again once the change is undone.
TEST_P(EnrConfigServerTest, SaveIsEnabledOnlyWhileSomethingDiffersFromWhatWasRead) {
  // One stored shortcut and one NULL flag: neither the reading of the hours nor a NULL shown as an
  // unchecked box may count as a change.
  DirectOk(QStringLiteral("UPDATE G_USERS SET BUTTON_HOURS = '08:00', IMPORT_DBF_DUPL = NULL WHERE CODE = %1").arg(Session->FUserCode));
  Shown([&](TfrmEnrConfig& f) {
    EXPECT_FALSE(f.btnSave->Enabled()) << "nothing changed yet";
    // Kept so that Undo can put back exactly the time that was read.
    const QString time = f.def_time->IBTime();
    const struct {
      const char* Name;
      std::function<void()> Change, Undo;
    } cases[] = {
        {"a CSV export cell", [&] { f.ExportCsvClick(2, 4); }, [&] { f.ExportCsvClick(2, 4); }},
        {"all CSV fields toggled", [&] { f.ToggleExportedFields(); }, [&] { f.ToggleExportedFields(); }},
        {"a check box (Space)", [&] { Space(f.chbImportDuplicates); }, [&] { Space(f.chbImportDuplicates); }},
        {"the interview time", [&] { f.def_time->SetIBTime(time == "06:45" ? "07:45" : "06:45"); },
         [&] { f.def_time->SetIBTime(time); }},
    };
    // The cases run on one window, each starting from the state the previous Undo left.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      c.Change();
      EXPECT_TRUE(f.btnSave->Enabled());
      c.Undo();
      EXPECT_FALSE(f.btnSave->Enabled()) << "the change undone";
    }
    // This change has no undo, so it comes after the table.
    f.AddTime->SetIBTime("10:15");
    f.AddClick();
    EXPECT_TRUE(f.btnSave->Enabled()) << "a shortcut added";
  });
}

TEST_P(EnrConfigServerTest, TheSettingsGoToTheUsersRowAndComeBack) {
  Shown([&](TfrmEnrConfig& f) {
    // The blank forces quotes in the comma text; without them the name would come back as two
    // entries and shift all later rows.
    f.sgImportDBF->SetCells(2, 15, "NAZ WISKO");
    // The double quote has to be doubled in the comma text and the apostrophe has to survive the
    // SQL literal.
    f.sgExportDBF->SetCells(2, 1, "NR\"AL'B");
    // An emptied name must come back empty, not as the default one; row 5, left alone, shows the
    // default after the reload.
    f.sgExportDBF->SetCells(2, 3, "");
    f.chbImportDuplicates->SetChecked(true);
    // The CSV grid's clicks: export off, a dictionary row to its short
    // name, a row without dictionary stays so.
    f.ExportCsvClick(2, 4);
    f.ExportCsvClick(3, 5);
    f.ExportCsvClick(3, 1);
    f.ExportCsvClick(0, 7);
    EXPECT_EQ(f.sgExportCSV->Cells(2, 4), "0");
    EXPECT_EQ(f.sgExportCSV->Cells(3, 5), "2");
    EXPECT_EQ(f.sgExportCSV->Cells(3, 1), "0");
    f.def_date->SetDate(TDateTime::FromQDate(QDate(2026, 6, 30)));
    f.def_time->SetIBTime("09:30");
    // The shortcut 10:15 between 08:00 and 12:15.
    f.ReadButtonHours("8:00,12:15");
    f.AddTime->SetIBTime("10:15");
    f.AddClick();
    ASSERT_EQ(f.HourButtons().size(), 3u);
    // The new shortcut is placed by time, not at the end, and 8:00 is written back as 08:00. The
    // third button has index 2, so its left edge is 8 + 2 * 35 = 78.
    EXPECT_EQ(f.HourButtons()[1]->Caption(), "10:15");
    EXPECT_EQ(f.HourButtons()[2]->Left(), 8 + 2 * 35);
    EXPECT_EQ(f.LigPanel8->Height(), 2 * 21 + 16);
    EXPECT_EQ(f.ButtonHours(), "08:00,10:15,12:15");
    f.pcMain->SetActivePage(f.tabRozmowa);
    UiTest::GrabToPng(&f, Png("enr_config_interview"));
    f.btnSaveClick();
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  EXPECT_EQ(Stored("BUTTON_HOURS"), "08:00,10:15,12:15");
  EXPECT_EQ(Stored("IMPORT_DBF_DUPL"), True());
  // Only "not true" is asked, so either a false or a NULL will do for the unchecked box.
  EXPECT_NE(Stored("EXPORT_DBF_DUPL"), True());
  EXPECT_TRUE(Stored("IMPORT_DBF").contains("\"NAZ WISKO\"")) << Stored("IMPORT_DBF").toStdString();
  EXPECT_TRUE(Stored("INTERVIEW_HOUR").startsWith("2026-06-30 09:30")) << Stored("INTERVIEW_HOUR").toStdString();
  // After the heading each entry is export;dictionary for one row: rows 1 and 2 give 1;0, row 3
  // gives 1;1, row 4 with its export clicked off 0;1, and row 5 with the short name 1;2.
  EXPECT_TRUE(Stored("EXPORT_CSV").startsWith("Eksport;Słownik,1;0,1;0,1;1,0;1,1;2,")) << Stored("EXPORT_CSV").toStdString();
  // A new window, so these values can only come from the stored row.
  Shown([&](TfrmEnrConfig& f) {
    EXPECT_EQ(f.sgImportDBF->Cells(2, 15), "NAZ WISKO");
    EXPECT_EQ(f.sgExportDBF->Cells(2, 1), "NR\"AL'B");
    EXPECT_EQ(f.sgExportDBF->Cells(2, 3), "");
    EXPECT_EQ(f.sgExportDBF->Cells(2, 5), "NR_WYDZ");
    EXPECT_EQ(f.sgExportCSV->Cells(2, 4), "0");
    EXPECT_EQ(f.sgExportCSV->Cells(3, 5), "2");
    EXPECT_TRUE(f.chbImportDuplicates->Checked());
    EXPECT_FALSE(f.chbExportDuplicates->Checked());
    EXPECT_EQ(f.def_time->IBTime(), "09:30");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", f.def_date->Date()), "2026-06-30");
    EXPECT_EQ(f.ButtonHours(), "08:00,10:15,12:15");
    // Removing the pressed shortcut, asked first.
    f.HourButtons()[0]->SetDown(true);
    Msgs->Answers = {true};
    f.SubClick();
    EXPECT_EQ(f.ButtonHours(), "10:15,12:15");
    EXPECT_EQ(f.HourButtons()[0]->Caption(), "10:15");
    EXPECT_EQ(Msgs->Of("question"), QStringList({"Czy na pewno chcesz usunąć ten skrót czasowy?"}));
    // Nothing pressed: nothing asked.
    f.SubClick();
    EXPECT_EQ(Msgs->Of("question").size(), 1);
  });
}

TEST_P(EnrConfigServerTest, ARefusedSaveKeepsTheWindowAndTheLists) {
  Shown([&](TfrmEnrConfig& f) {
    f.sgExportDBF->SetCells(2, 1, "ALBUM_X");
    // The scripted refusal serves one request only, so the second save below reaches the database.
    Script("02", "*UPDATE G_USERS*", "ERROR{#}B009:Odmowa zapisu{#}", true);
    f.btnSaveClick();
    // A result other than mrNone would close the window and lose the typed lists.
    EXPECT_EQ(f.ModalResult(), mrNone) << "the window closed after a refused save";
    EXPECT_EQ(f.sgExportDBF->Cells(2, 1), "ALBUM_X");
    EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Błąd podczas zapisu konfiguracji eksportu i importu!"))
        << Msgs->Boxes().join('\n').toStdString();
    // The second try goes through.
    f.btnSaveClick();
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  EXPECT_TRUE(Stored("EXPORT_DBF").startsWith("\"Pole DBF\",ALBUM_X,")) << Stored("EXPORT_DBF").toStdString();
}

TEST_P(EnrConfigServerTest, FieldListFilesRoundTripAndABadListChangesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dbf = dir.filePath("pola.LS"), csv = dir.filePath("csv.LS"), bad = dir.filePath("zly.LS");
  Shown([&](TfrmEnrConfig& f) {
    f.sgImportDBF->SetCells(2, 2, "FAKULTET");
    ASSERT_TRUE(f.SaveDbfFieldsToFile(f.sgImportDBF, dbf));
    f.ResetDbfFields(f.sgImportDBF);
    EXPECT_EQ(f.sgImportDBF->Cells(2, 2), "");
    // Loaded into the other grid on purpose: the file carries the names alone and is not tied to
    // the grid it was saved from.
    ASSERT_TRUE(f.LoadDbfFieldsFromFile(f.sgExportDBF, dbf));
    EXPECT_EQ(f.sgExportDBF->Cells(2, 2), "FAKULTET");
    EXPECT_EQ(f.sgExportDBF->Cells(2, 1), "NR_ALB");
    // Toggle-all: the first field off, then all on.
    f.ToggleExportedFields();
    EXPECT_EQ(f.sgExportCSV->Cells(2, 100), "0");
    f.ExportCsvClick(3, 3);
    ASSERT_TRUE(f.SaveCsvToFile(csv));
    f.ToggleExportedFields();
    EXPECT_EQ(f.sgExportCSV->Cells(2, 100), "1");
    ASSERT_TRUE(f.LoadCsvFromFile(csv));
    EXPECT_EQ(f.sgExportCSV->Cells(2, 100), "0");
    EXPECT_EQ(f.sgExportCSV->Cells(3, 3), "2");
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first data line is well formed and would set row 1 from 0 to 1; the second is not. Row 1
    // still at 0 shows that the whole list is checked before the grid is touched.
    out.write("Eksport;Słownik\n1;1\nx;7\n");
    // Closing flushes the buffered text; the load opens the file on its own.
    out.close();
    EXPECT_FALSE(f.LoadCsvFromFile(bad));
    EXPECT_EQ(f.sgExportCSV->Cells(2, 1), "0") << "a bad list changed the grid";
    EXPECT_FALSE(f.LoadCsvFromFile(dir.filePath("brak.LS")));
    EXPECT_FALSE(f.LoadDbfFieldsFromFile(f.sgExportDBF, dir.filePath("brak.LS")));
  });
  const QStringList errors = Msgs->Of("error");
  // One message per failed load, in call order: the bad list, the missing CSV file, the missing
  // DBF file. Fatal because the entries are indexed next.
  ASSERT_EQ(errors.size(), 3) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(errors[0], "Błąd podczas odczytu pliku.||Prawdopodobnie błędny format danych.");
  EXPECT_TRUE(errors[1].startsWith("Błąd odczytu pliku ") && errors[1].endsWith("brak.LS"));
}

TEST_P(EnrConfigServerTest, StoredListsReadAsCommaText) {
  // A blank outside quotes separates like a comma, two commas in a row give an empty entry, and a
  // doubled quote inside quotes is one quote.
  EXPECT_EQ(EnrSplitCommaText("a,\"b c\",,\"d\"\"e\" f"), QStringList({"a", "b c", "", "d\"e", "f"}));
  EXPECT_EQ(EnrCommaText({"a", "b c", "", "d\"e"}), "a,\"b c\",,\"d\"\"e\"");
  EXPECT_EQ(EnrReadButtonHours("NULL"), QList<int>());
  // Hours are held as minutes since midnight: 9 * 60 = 540 and 11 * 60 + 30 = 690.
  EXPECT_EQ(EnrReadButtonHours(" 9:00,11:30 "), QList<int>({540, 690}));
  // A list stored in a wrong shape: the format message, the defaults stay.
  DirectOk("UPDATE G_USERS SET EXPORT_CSV = 'Eksport;Słownik,7;7' WHERE CODE = " + Session->FUserCode);
  Shown([&](TfrmEnrConfig& f) { EXPECT_EQ(f.sgExportCSV->Cells(2, 1), "1"); });
  EXPECT_EQ(Msgs->Of("error"), QStringList({"Błąd podczas odczytu pliku.||Prawdopodobnie błędny format danych."}));
}

// ------------------------------------------------------------ translations

TEST_P(EnrConfigServerTest, TranslationsStoreZerosAndNoSpecialityAndListInTheSchemeOrder) {
  Shown([&](TfrmEnrConfig& f) {
    f.pcMain->SetActivePage(f.tsMjrTrans);
    TLigGrid* g = f.ogMjrTrans;
    g->Refresh();
    SettleGrid(g);
    // The count comes from the grid's cached rows, so it is taken only after the refresh has
    // settled.
    const int before = g->CachedRowsCurrent();
    int shown = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmEnrConfigMjrTrans*>(&AForm);
      if (!d) return;
      ++shown;
      // The first dialog is the insert, the second the edit of the same row; the counter tells
      // them apart.
      if (shown == 1) {
        EXPECT_EQ(d->Caption(), "Translacja kierunku : dodawanie rekordu");
        // The major code is required.
        EXPECT_FALSE(d->btnSaveClick());
        d->eDBF_Mjr->SetText("95");
        d->ocbFAC->SelectItemByKey("2");
        // This fills and enables the majors of the chosen faculty, so the major can be picked only
        // afterwards. The repeated call below must keep the picked major, as the stored MJR of 1
        // shows.
        d->ocbFACChange();
        EXPECT_TRUE(d->ocbMJR->Enabled());
        d->ocbMJR->SelectItemByKey("1");
        d->ocbFACChange();
        d->ocbSSYS->SelectItemByKey("1");
        UiTest::GrabToPng(d, Png("enr_config_mjr_trans"));
        EXPECT_TRUE(d->btnSaveClick());
      } else {
        EXPECT_EQ(d->Caption(), "Translacja kierunku : edycja rekordu");
        EXPECT_EQ(d->eDBF_Mjr->Text(), "95");
        EXPECT_EQ(d->eDBF_Fac->Text(), "0");
        EXPECT_EQ(d->ocbFAC->SelectedKey(), "2");
        EXPECT_EQ(d->ocbMJR->SelectedKey(), "1");
        EXPECT_LT(d->ocbSPC->ItemIndex(), 0) << d->ocbSPC->SelectedKey().toStdString() << " of " << d->ocbSPC->Items().Count();
        // From here the log holds only what the edit's save sends, which is searched after the
        // dialog closes.
        ClearLog();
        EXPECT_TRUE(d->btnSaveClick());
      }
    });
    f.navMjrTrans->OnButtonClick(f.navMjrTrans, onbInsert);
    // The DBF codes left empty are stored as 0, while the unselected speciality and study type are
    // stored as NULL, which the next check counts.
    EXPECT_EQ(Direct("SELECT DBF_FAC, DBF_SSYS, DBF_STYP, FAC, MJR, SSYS FROM G_MJR_TRANS WHERE DBF_MJR = 95"),
              "OK{#}0{#}0{#}0{#}2{#}1{#}1{#}{|}NONEXT{#}");
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MJR_TRANS WHERE DBF_MJR = 95 AND SPC IS NULL AND STYP IS NULL"), "1");
    SettleGrid(g);
    ASSERT_EQ(g->CachedRowsCurrent(), before + 1);
    // Scheme order: DBF faculty first, 0 before the others; 0 shows empty.
    EXPECT_EQ(g->GetCell("DBF_MJR", g->FixedRows()).trimmed(), "20");
    int row = -1;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("DBF_MJR", r).trimmed() == "95") row = r;
    ASSERT_GE(row, g->FixedRows());
    // FixedRows is the first data row, so the new row has to be first or second.
    EXPECT_LT(row, g->FixedRows() + 2) << "the rows of DBF faculty 0 come first";
    // The edit button works on the current row, so the row is selected by its ID first.
    g->SelectRowWithKeyValues(DirectValue("SELECT ID FROM G_MJR_TRANS WHERE DBF_MJR = 95"));
    ASSERT_EQ(g->GetCurrentRowCell("DBF_MJR").trimmed(), "95");
    f.navMjrTrans->OnButtonClick(f.navMjrTrans, onbEdit);
    EXPECT_EQ(shown, 2);
    // Saving without changes writes no field it read unchanged; only the
    // study vector the data rights judge a write by goes with every write.
    bool update = false, rewritten = false;
    for (const auto& l : Log())
      if (l.Body.contains("UPDATE") && l.Body.contains("G_MJR_TRANS")) {
        update = l.Body.contains("STYP") && l.Body.contains("BRANCH");
        rewritten = rewritten || l.Body.contains("DBF_FAC") || l.Body.contains("DBF_MJR");
      }
    EXPECT_TRUE(update);
    EXPECT_FALSE(rewritten);
  });
  EXPECT_GT(QFileInfo(Png("enr_config_mjr_trans")).size(), 0);
}

// ------------------------------------------------------------------ server

// The user's own row only: another user's settings are refused, from a raw
// TLS link logged in as a user who is no administrator.
TEST_P(EnrConfigServerTest, OnlyTheUsersOwnRowTakesTheSettingsFromARawLink) {
  DirectOk("DELETE FROM G_USERS WHERE LOGIN = 'R_KONFIG'");
  // The copied PASSKEY lets the new login use the fixture's password, and USRTYPE 0 makes it an
  // ordinary user.
  DirectOk("INSERT INTO G_USERS (LOGIN, PASSKEY, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT 'R_KONFIG', "
           "PASSKEY, 'Rek', 'Konfig', 0, VER_TEMPL_CD, HOR_TEMPL_CD FROM G_USERS WHERE LOGIN = 'ADMIN'");
  const std::string own = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'R_KONFIG'").toStdString();
  TServerFixture& s = *Server;
  TRawLink link(s.Host(), s.Port(), s.CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs("R_KONFIG", s.Password()));
  const auto q = [&](const std::string& ASql) { return link.Request("02", ASql, "ID02300002").Text(); };
  EXPECT_EQ(q("UPDATE G_USERS SET EXPORT_DBF = 'a,b', BUTTON_HOURS = '08:00' WHERE CODE = " + own).substr(0, 2), "OK");
  EXPECT_EQ(DirectValue(QString::fromStdString("SELECT EXPORT_DBF FROM G_USERS WHERE CODE = " + own)), "a,b");
  // In turn: another user's row, the own row with a column that is no setting beside an allowed
  // one, and no WHERE at all. The last literal is wrapped because a braced list in a range for
  // needs one common type.
  for (const std::string& refused :
       {"UPDATE G_USERS SET EXPORT_DBF = 'x' WHERE CODE = " + Session->FUserCode.toStdString(),
        "UPDATE G_USERS SET EXPORT_DBF = 'x', USRTYPE = 1 WHERE CODE = " + own,
        std::string("UPDATE G_USERS SET EXPORT_DBF = 'x'")})
    EXPECT_EQ(q(refused).substr(0, 5), "ERROR") << refused;
  // Still NULL from SetUp, so neither the update aimed at this row nor the one without WHERE got
  // through. Lower case evens out how the null is spelled.
  EXPECT_EQ(Stored("EXPORT_DBF").toLower(), "null");
  EXPECT_EQ(DirectValue(QString::fromStdString("SELECT USRTYPE FROM G_USERS WHERE CODE = " + own)), "0");
  DirectOk("DELETE FROM G_USERS WHERE LOGIN = 'R_KONFIG'");
}

// Bool runs every test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, EnrConfigServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
