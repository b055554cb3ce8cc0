// The register of personal-data disclosures and the recipients' dictionary
// at a real display, by mouse and keyboard, on both databases: an entry
// edited through a trip into the dictionary keeps its recipient, decision
// and date (read back with SQL after "Zapisz"); the dictionary window opens
// on the entry's recipient and keeps its row after a save; the register's
// count, print, "+" and Insert do what the register's navigator is for.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/windows/DicEditor.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "Components/grids/LigTree.h"
#include "security/DataShare.GUI.AE.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/tools/taReportWindows.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

const QString RegisterItem = QStringLiteral("Rejestr udostępniania danych osobowych");

class DictionaryPickScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    Gui([] { PickDataShareStudentHook = nullptr; });
    CloseRegister();
    Rows("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'EKRAN%'");
  }

  // The register window opened from the main menu, its rows read.
  TfrmDataShare* OpenRegister() {
    Menu({QStringLiteral("Ewidencja"), RegisterItem});
    auto* form = dynamic_cast<TfrmDataShare*>(WaitForForm(QStringLiteral("TfrmDataShare")));
    if (!form) return nullptr;
    Register = form;
    TLigGrid* grid = Gui([&] { return form->frameDataShare->gDataShare; });
    WaitFor([&] { return grid->CachedRowsCurrent() > 0; });
    Settle(300);
    return form;
  }
  void CloseRegister() {
    if (!Register) return;
    TfrmDataShare* form = Register;
    Register = nullptr;
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmDataShare"));
  }
  // Clicks the data row of a grid whose key is AKey.
  static bool ClickRow(TLigGrid* AGrid, const QString& AKey) {
    const TPoint p = Gui([&] {
      const int row = AGrid->FindRowWithKeyValues(AKey);
      if (row < 0) return TPoint{-1, -1};
      const int gridRow = AGrid->GridRowOfDataRow(row);
      const TRect r = AGrid->CellRect(AGrid->mInd(), gridRow);
      return TPoint{r.Left + 12, (r.Top + r.Bottom) / 2};
    });
    if (p.X < 0) return false;
    Click(AGrid, p.X, p.Y);
    return WaitFor([&] { return AGrid->KeyValuesOfRow(AGrid->CurrentRow()).trimmed() == AKey; }, 3000);
  }
  // Answers the dictionary-change warning with its OK, then waits for the editor.
  static TfrmDicEditor* PassTheWarningToTheEditor() {
    if (TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000)) {
      TControl* ok = Gui([&] { return FindByCaption(box, QStringLiteral("OK")); });
      if (ok) Click(ok);
      else Key(QStringLiteral("Return"));
      WaitForNoForm(QStringLiteral("TfrmMonit"));
    }
    return dynamic_cast<TfrmDicEditor*>(WaitForForm(QStringLiteral("TfrmDicEditor")));
  }
  // The dialog's recipient, decision and date (on the GUI thread: inside
  // WaitFor's condition).
  static QStringList EntryNow(TfrmDataShareAE* AForm) {
    return {AForm->cbDataRecipient->Text(), AForm->cbShareDecision->Text(), AForm->dpShareDate->Text()};
  }
  static QStringList Entry(TfrmDataShareAE* AForm) {
    return Gui([&] { return EntryNow(AForm); });
  }
  // The stored recipient, decision and date of the entry: "2 / 2 / 2026-04-15".
  std::string Stored(const std::string& AID) {
    const auto rows = Rows("SELECT DIC_DATA_RECIPIENT_CD, DIC_SHARE_DECISION_CD, SHARE_DATE FROM G_DATA_SHARE_REQUEST "
                           "WHERE ID = " + AID);
    if (rows.empty() || rows[0].size() < 3) return "<no row>";
    return rows[0][0] + " / " + rows[0][1] + " / " + rows[0][2].substr(0, 10);
  }
  // The edit dialog of the entry AID, from its row and the pencil.
  TfrmDataShareAE* EditEntry(TfrmDataShare* AForm, const std::string& AID) {
    TframeDataShare* frame = Gui([&] { return AForm->frameDataShare; });
    if (!ClickRow(Gui([&] { return frame->gDataShare; }), QString::fromStdString(AID))) return nullptr;
    Click(Gui([&] { return frame->navDataShare->Button(onbEdit); }));
    return dynamic_cast<TfrmDataShareAE*>(WaitForForm(QStringLiteral("TfrmDataShareAE")));
  }

  TfrmDataShare* Register = nullptr;
};

// "…" beside "Odbiorca :", OK on the warning, another entry picked in the
// dictionary window, OK, "Zapisz": the row keeps Sąd / Odmówiono /
// 2026-04-15.
TEST_F(DictionaryPickScreenTest, DictionaryRoundTripKeepsRecipientDecisionAndDate) {
  const std::string id = Value("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'Przebieg studiów'");
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(Stored(id), "2 / 2 / 2026-04-15");
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  TfrmDataShareAE* dialog = EditEntry(form, id);
  ASSERT_NE(dialog, nullptr);
  const QStringList before = Entry(dialog);
  EXPECT_EQ(before.join(" / ").toStdString(), "Sąd / Odmówiono / 2026-04-15");

  Click(Gui([&] { return dialog->btnEditDic; }));
  TfrmDicEditor* editor = PassTheWarningToTheEditor();
  ASSERT_NE(editor, nullptr);
  TLigGrid* grid = Gui([&] { return editor->ogMain; });
  // The window opens on the entry's recipient, not on the "---" row.
  EXPECT_TRUE(WaitFor([&] { return grid->GetCurrentRowCellAsInt(QStringLiteral("cd")) == 2; }, 3000))
      << "current: " << Gui([&] { return grid->GetCurrentRowCell(QStringLiteral("nme")); }).toStdString();
  SaveScreen(QStringLiteral("dictionary-on-current-value"));
  ASSERT_TRUE(ClickRow(grid, QStringLiteral("1")));
  Click(Gui([&] { return editor->btnOK; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDicEditor")));

  EXPECT_TRUE(WaitFor([&] { return EntryNow(dialog) == before; }, 3000)) << Entry(dialog).join(" / ").toStdString();
  SaveScreen(QStringLiteral("dialog-after-dictionary"));
  Click(Gui([&] { return dialog->btnSave; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShareAE")));
  EXPECT_EQ(Stored(id), "2 / 2 / 2026-04-15");
}

// In the dictionary window an entry is edited and saved: the cursor stays
// on it, and the register's dialog still shows its own recipient.
TEST_F(DictionaryPickScreenTest, DictionaryWindowKeepsItsRowAfterASave) {
  const std::string dic = "(SELECT ID FROM G_DICTIONARIES WHERE NAME = 'DIC_DATA_RECIPIENT')";
  const std::string name = Value("SELECT NME FROM G_DIC_VALUES WHERE CD = 3 AND GDICTIONARIES_ID = " + dic);
  ASSERT_EQ(name, "Komornik");
  auto restore = qScopeGuard(
      [&] { Rows("UPDATE G_DIC_VALUES SET NME = 'Komornik' WHERE CD = 3 AND GDICTIONARIES_ID = " + dic); });
  const std::string id = Value("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'Przebieg studiów'");
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  TfrmDataShareAE* dialog = EditEntry(form, id);
  ASSERT_NE(dialog, nullptr);
  Click(Gui([&] { return dialog->btnEditDic; }));
  TfrmDicEditor* editor = PassTheWarningToTheEditor();
  ASSERT_NE(editor, nullptr);
  TLigGrid* grid = Gui([&] { return editor->ogMain; });
  ASSERT_TRUE(ClickRow(grid, QStringLiteral("3")));
  Click(Gui([&] { return editor->LigNav->Button(onbEdit); }));
  auto* record = dynamic_cast<TfrmDicForm*>(WaitForForm(QStringLiteral("TfrmDicForm")));
  ASSERT_NE(record, nullptr);
  TControl* nme = Gui([&] { return record->Field(QStringLiteral("nme")); });
  ASSERT_NE(nme, nullptr);
  Click(nme);
  Key(QStringLiteral("End"));
  Type(QStringLiteral(" sadowy"));
  Click(Gui([&] { return record->btnOK; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDicForm")));
  EXPECT_EQ(Value("SELECT NME FROM G_DIC_VALUES WHERE CD = 3 AND GDICTIONARIES_ID = " + dic), "Komornik sadowy");
  EXPECT_TRUE(WaitFor([&] { return grid->GetCurrentRowCellAsInt(QStringLiteral("cd")) == 3; }, 3000))
      << "current: " << Gui([&] { return grid->GetCurrentRowCell(QStringLiteral("nme")); }).toStdString();
  SaveScreen(QStringLiteral("dictionary-after-save"));
  Click(Gui([&] { return editor->btnOK; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDicEditor")));
  EXPECT_TRUE(WaitFor([&] { return EntryNow(dialog).value(0) == QStringLiteral("Sąd"); }, 3000));
  Click(Gui([&] { return dialog->btnCancel; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShareAE")));
}

// Marks the chooser's entry of that name with a click in its mark column.
void MarkTemplate(TfrmReportsChooseTemplate* AChooser, const QString& AName) {
  const int row = Gui([&] {
    for (int r = 0; r < AChooser->ReportList->RowCount(); ++r)
      if (!AChooser->ReportList->IsHeader(r) && AChooser->ReportList->Cells(2, r).trimmed() == AName) return r;
    return -1;
  });
  ASSERT_GE(row, 0) << AName.toStdString();
  // A long list of templates of the kind may put the entry below the
  // visible rows: scrolled to the top first.
  Gui([&] {
    TLigTree* list = AChooser->ReportList;
    const TRect c = list->CellRect(0, row);
    if (row < list->TopRow() || c.Bottom <= c.Top || c.Bottom >= list->ClientHeight()) list->SetTopRow(row);
  });
  const TRect cell = Gui([&] { return AChooser->ReportList->CellRect(0, row); });
  Click(AChooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return AChooser->MarkedIDs().size() == 1; }); }, 5000));
}

// Count: the panel shows the register's number of entries. Print: the
// current entry through the register's template to the printout file. "+"
// and Insert: without a student pick list in the program "+" is off and
// neither opens anything; with one, both open the dialog for the student
// picked, and "Zapisz" adds the entry.
TEST_F(DictionaryPickScreenTest, RegisterCountsPrintsAndAddsWithPlusAndInsert) {
  const std::string all = Value("SELECT COUNT(*) FROM G_DATA_SHARE_REQUEST");
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  TframeDataShare* frame = Gui([&] { return form->frameDataShare; });
  TLigNav* nav = Gui([&] { return frame->navDataShare; });
  TLigGrid* grid = Gui([&] { return frame->gDataShare; });

  Click(Gui([&] { return nav->Button(onbCount); }));
  EXPECT_TRUE(WaitFor([&] { return nav->LastRowCount() == std::stoi(all); }, 5000));
  EXPECT_TRUE(Gui([&] { return nav->InfoText(); }).contains(QStringLiteral(" / %1").arg(QString::fromStdString(all))))
      << Gui([&] { return nav->InfoText(); }).toStdString();

  const QString pdf = PictureFolder() + QStringLiteral("/rejestr.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  const std::string id = Value("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'Przebieg studiów'");
  ASSERT_TRUE(ClickRow(grid, QString::fromStdString(id)));
  Click(Gui([&] { return nav->Button(onbPrint); }));
  // The chooser offers the register's template, already marked.
  ASSERT_TRUE(WaitFor(
      [] { return Gui([] { return ShownForm(QStringLiteral("TfrmReportsChooseTemplate")); }) != nullptr; }, 15000))
      << "no chooser";
  auto* chooser =
      dynamic_cast<TfrmReportsChooseTemplate*>(Gui([] { return ShownForm(QStringLiteral("TfrmReportsChooseTemplate")); }));
  ASSERT_NE(chooser, nullptr);
  MarkTemplate(chooser, QStringLiteral("Rejestr udostępniania danych osobowych"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->btnPrint->Enabled(); }); }, 5000));
  Click(Gui([&] { return chooser->btnPrint; }));
  // The preview: its pages go to the file through the virtual PDF printer.
  ASSERT_TRUE(WaitFor([] { return Gui([] { return ShownForm(QStringLiteral("TfrmReports")); }) != nullptr; }, 15000))
      << "no preview";
  auto* preview = dynamic_cast<TfrmReports*>(Gui([] { return ShownForm(QStringLiteral("TfrmReports")); }));
  ASSERT_NE(preview, nullptr);
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return preview->btnClose; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Rejestr udostępniania danych osobowych"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Przebieg studiów"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Adres zamieszkania"))) << printed.toStdString();

  // The program has no student pick list yet.
  EXPECT_FALSE(Gui([&] { return nav->Button(onbInsert)->Enabled(); }));
  Click(Gui([&] { return nav->Button(onbInsert); }));
  ClickRow(grid, QString::fromStdString(id));
  Key(QStringLiteral("Insert"));
  Settle(1000);
  EXPECT_EQ(Gui([] { return ShownForm(QStringLiteral("TfrmDataShareAE")); }), nullptr);
  CloseRegister();

  // A pick list that gives one student, as the student register's will.
  const std::string student = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 10");
  const std::string surname = Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + student);
  int picks = 0;
  Gui([&] {
    PickDataShareStudentHook = [&picks, student, surname](TComponent*, TStudentBasicData& AStudent) {
      ++picks;
      AStudent.ID = std::stoi(student);
      AStudent.Name = QString::fromStdString(surname);
      return true;
    };
  });
  form = OpenRegister();
  ASSERT_NE(form, nullptr);
  frame = Gui([&] { return form->frameDataShare; });
  nav = Gui([&] { return frame->navDataShare; });
  grid = Gui([&] { return frame->gDataShare; });
  ASSERT_TRUE(Gui([&] { return nav->Button(onbInsert)->Enabled(); }));
  struct TCase {
    const char* Name;
    bool Key;
  } cases[] = {{"+", false}, {"Insert", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = picks;
    if (c.Key) {
      ClickRow(grid, QString::fromStdString(id));
      Key(QStringLiteral("Insert"));
    } else {
      Click(Gui([&] { return nav->Button(onbInsert); }));
    }
    auto* dialog = dynamic_cast<TfrmDataShareAE*>(WaitForForm(QStringLiteral("TfrmDataShareAE")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(picks, before + 1);
    EXPECT_TRUE(Gui([&] { return dialog->eStudent->Text(); }).contains(QString::fromStdString(surname)));
    Click(Gui([&] { return dialog->mShareInfo; }));
    Type(QStringLiteral("EKRAN %1").arg(QString::fromUtf8(c.Name)));
    Click(Gui([&] { return dialog->btnSave; }));
    ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShareAE")));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM G_DATA_SHARE_REQUEST WHERE STUDENT_ID = " + student +
                    " AND SHARE_INFO = 'EKRAN " + c.Name + "'"),
              "1");
  }
  EXPECT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() == std::stoi(all) + 2; }, 5000));
}

// The print of the register through the chooser: the header template
// marked and printed, its parameter window answered (a value typed, an
// entry taken from a list's drop-down), the preview printed to PDF with
// the answers, and the printout log's row read back.
TEST_F(DictionaryPickScreenTest, RegisterPrintAsksTheHeaderAndPreviews) {
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  TLigNav* nav = Gui([&] { return form->frameDataShare->navDataShare; });
  const std::string before = Value("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE DESCRIPTION = 'Zestawienie udostępnień 2025'");
  Click(Gui([&] { return nav->Button(onbPrint); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate")));
  ASSERT_NE(chooser, nullptr);
  Settle(300);
  // Siblings and the archived template are not offered.
  const QStringList names = Gui([&] {
    QStringList out;
    for (int i = 0; i < chooser->ReportList->Items().Count(); ++i) out << chooser->ReportList->Items()[i];
    return out;
  });
  EXPECT_FALSE(names.join(u' ').contains(QLatin1String("Excel CSV")));
  EXPECT_FALSE(names.contains(QStringLiteral("Zestawienie udostępnień (archiwalne)")));
  MarkTemplate(chooser, QStringLiteral("Zestawienie udostępnień z parametrami"));
  SaveScreen(QStringLiteral("reports-chooser"));
  Click(Gui([&] { return chooser->btnPrint; }));

  auto* monits = dynamic_cast<TfrmReportMonits*>(WaitForForm(QStringLiteral("TfrmReportMonits")));
  ASSERT_NE(monits, nullptr);
  Settle(300);
  EXPECT_EQ(Gui([&] { return monits->Pages.size(); }), 3u);
  auto* year = dynamic_cast<TframeMonitValue*>(Gui([&] { return monits->FindComponent(QStringLiteral("frameMonitValue0")); }));
  auto* variant = dynamic_cast<TframeMonitValue*>(Gui([&] { return monits->FindComponent(QStringLiteral("frameMonitValue2")); }));
  ASSERT_TRUE(year && variant);
  EXPECT_EQ(Gui([&] { return year->eInteger->Text(); }), QStringLiteral("2026"));
  Click(Gui([&] { return year->eInteger; }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("2025"));
  ASSERT_TRUE(WaitFor([&] { return year->eInteger->Text() == QStringLiteral("2025"); }, 3000))
      << Gui([&] { return year->eInteger->Text(); }).toStdString();
  // The list's drop-down, its second entry.
  Click(Gui([&] { return variant->Combo; }));
  ASSERT_TRUE(WaitFor([&] { return variant->Combo->DroppedDown(); }, 3000));
  SaveScreen(QStringLiteral("reports-parameters"));
  Key(QStringLiteral("Down Return"));
  ASSERT_TRUE(WaitFor([&] { return variant->Combo->Text() == QStringLiteral("skrócony"); }, 3000))
      << Gui([&] { return variant->Combo->Text(); }).toStdString();
  Click(Gui([&] { return monits->btnOK; }));

  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 15000));
  ASSERT_NE(preview, nullptr);
  Settle(500);
  SaveScreen(QStringLiteral("reports-preview"));
  EXPECT_TRUE(Gui([&] { return preview->btnExportCSV->Visible() && preview->btnExportXML->Visible(); }));
  const QString pdf = PictureFolder() + QStringLiteral("/zestawienie.pdf");
  QFile::remove(pdf);
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return preview->btnClose; }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Zestawienie udostępnień 2025 (skrócony)"))) << printed.toStdString();
  EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE DESCRIPTION = 'Zestawienie udostępnień 2025'")),
            std::stoi(before) + 1);
}

}  // namespace
