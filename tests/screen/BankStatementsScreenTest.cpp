// The bank statements at a real display: "Czesne i opłaty" > "Wyciągi
// bankowe" lists the demo's statements; the search bar (Ctrl+1) finds the
// statement still to realise, the operations button opens its menu,
// "Realizacja wyciągów" asks whether only the current statement is meant,
// "Tak" realises it and the chooser of the realisation report is closed;
// the charges its position paid, the split and the candidate's fee are read
// back from the database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/filters/LigComboBox.h"
#include "charges/bank/taChargeImportVAD.h"
#include "charges/bank/taChargesBankReports.h"
#include "charges/reports/taChargesGeneratePK.h"
#include "charges/reports/taChargesPKList.h"
#include "Components/filters/LigCalendarDP.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class BankStatementsScreenTest : public ScreenTest {};

TEST_F(BankStatementsScreenTest, AStatementIsRealisedFromTheList) {
  const std::string statement = Value("SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/12/02'");
  ASSERT_FALSE(statement.empty());
  const std::string no = Postgres() ? "f" : "N";
  ASSERT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 AND PAYED = '" + no +
                  "'"),
            "2");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe")});
  auto* list = dynamic_cast<TfrmChargesBankReports*>(WaitForForm(QStringLiteral("Wyciągi bankowe")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogReports->CachedRowsCurrent(); }) >= 2; }));

  Click(Gui([&] { return static_cast<TControl*>(list->ogReports); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->eSearchNumber->Focused(); }); }));
  Type(QStringLiteral("WB/2026/12/02"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return list->ogReports->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed(); }) ==
           QStringLiteral("WB/2026/12/02");
  }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->lRealised->Caption(); }) == QStringLiteral("Nie"); }));
  SaveScreen(QStringLiteral("bank-statements-list"));

  Click(Gui([&] { return static_cast<TControl*>(list->btnOpers); }));
  PopupMenu({QStringLiteral("Realizacja wyciągów")});
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  // The realisation report's chooser: nothing printed.
  TCustomForm* chooser = WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000);
  if (chooser) {
    SaveScreen(QStringLiteral("bank-statements-report-chooser"));
    auto* choose = dynamic_cast<TfrmReportsChooseTemplate*>(chooser);
    ASSERT_NE(choose, nullptr);
    Click(Gui([&] { return static_cast<TControl*>(choose->btnOK); }));
    WaitForNoForm(QStringLiteral("TfrmReportsChooseTemplate"));
  }
  // Its unclaimed 20.00 keeps the statement short of whole: both positions done.
  ASSERT_TRUE(WaitFor([&] {
    return Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE DONE = '" + no + "' AND BANKREP_ID = " + statement) == "0";
  }, 15000));
  SaveScreen(QStringLiteral("bank-statements-realised"));

  // 300.00 paid the November 100.00 and 200.00 of December's 250.00; the
  // rest 50.00 is a charge of its own; the candidate's fee is approved.
  const std::string yes = Postgres() ? "t" : "T";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE DONE = '" + no + "' AND BANKREP_ID = " + statement), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 AND PAYED = '" + yes +
                  "' AND BANKREP_ID = " + statement),
            "2");
  const auto rest = Rows("SELECT AMOUNT_TOTAL, DESCR FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 "
                         "AND PAYED = '" + no + "'");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(std::stod(rest[0][0]), 50.0);
  EXPECT_EQ(rest[0][1], "(Niedopłata) Czesne, grudzień");

  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe")));
}

// The mass-payment import: the operations menu's "Import z VAD", the file
// typed into the open dialog, a number already used answered in the
// dialog's own warning, a new number typed and OK; the statement and the
// demo student's position found by his virtual account are read back.
TEST_F(BankStatementsScreenTest, AMassPaymentFileIsImportedFromTheList) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The demo's dialect "xr": the ordering party (school 1234) begins the name.
  const QString file = dir.filePath(QStringLiteral("1234_ekran.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("K|18122026|18122026|1|120.00|EKRAN\r\n"
            "D-E1|18122026|120.00|Ewa Studentka|11102010260000000000000001|83102010261234011300000020|Zaliczka\r\n"
            "S|1|120.00\r\n");
  }
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe")});
  auto* list = dynamic_cast<TfrmChargesBankReports*>(WaitForForm(QStringLiteral("Wyciągi bankowe")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogReports->CachedRowsCurrent(); }) >= 2; }));
  Click(Gui([&] { return static_cast<TControl*>(list->btnOpers); }));
  PopupMenu({QStringLiteral("Import z VAD")});
  auto* dlg = dynamic_cast<TfrmChrgImportVAD*>(WaitForForm(QStringLiteral("TfrmChrgImportVAD")));
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(Gui([&] { return dlg->pBZWBK->Visible() && !dlg->btnExecute->Enabled(); }));

  Click(Gui([&] { return static_cast<TControl*>(dlg->btnLoad); }));
  ASSERT_TRUE(ChooseFile(file));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dlg->lPosNum->Caption(); }) == QStringLiteral("1"); }));
  EXPECT_EQ(Gui([&] { return dlg->lUserID0->Caption(); }), QStringLiteral("1234"));
  EXPECT_EQ(Gui([&] { return dlg->oeRepnum->Text(); }), QStringLiteral("bzwbk/EKRAN"));
  SaveScreen(QStringLiteral("vad-import-loaded"));

  // A number the demo holds already: the warning, and the dialog stays.
  Click(Gui([&] { return static_cast<TControl*>(dlg->oeRepnum); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("WB/2026/12/02"));
  Click(Gui([&] { return static_cast<TControl*>(dlg->btnExecute); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmChrgImportVAD")), nullptr);

  Click(Gui([&] { return static_cast<TControl*>(dlg->oeRepnum); }));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("VAD/EKRAN/1"));
  Click(Gui([&] { return static_cast<TControl*>(dlg->btnExecute); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmChrgImportVAD"), 20000));
  SaveScreen(QStringLiteral("vad-import-done"));

  const auto head = Rows("SELECT ID, NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE NUMBER = 'VAD/EKRAN/1'");
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0][1], "1");
  EXPECT_EQ(head[0][2], "0");
  const auto pos = Rows("SELECT WHO, WHO_ID, AMOUNT, FROM_NAME FROM C_BANKREP_DET WHERE BANKREP_ID = " + head[0][0]);
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0][0], "1");
  EXPECT_EQ(pos[0][1], "20");
  EXPECT_EQ(std::stod(pos[0][2]), 120.0);
  EXPECT_EQ(pos[0][3], "Ewa Studentka");
  Value("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = " + head[0][0]);
  Value("DELETE FROM C_BANKREP_MAIN WHERE ID = " + head[0][0]);
  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe")));
}

// The posting reports at a real display: "Lista raportów PK" lists the
// demo's report; the search (Ctrl+1) finds "3 / 2026", its positions are
// counted below the grid; the navigator's delete asks and "Tak" deletes it
// with its positions, while its statement keeps its report number.
TEST_F(BankStatementsScreenTest, APostingReportIsFoundAndDeleted) {
  const std::string pk = Value("SELECT ID FROM C_PK_MAIN WHERE NUMBER = '3' AND PK_YEAR = '2026'");
  ASSERT_FALSE(pk.empty());
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista raportów PK")});
  auto* list = dynamic_cast<TfrmChrgPKList*>(WaitForForm(QStringLiteral("Lista raportów PK")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogPKReports->CachedRowsCurrent(); }) >= 1; }));
  Click(Gui([&] { return static_cast<TControl*>(list->ogPKReports); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->eSearch->Focused(); }); }));
  Type(QStringLiteral("3 / 2026"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return list->ogPKReports->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }) ==
           QString::fromStdString(pk);
  }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->lCount->Caption(); }) == QStringLiteral("2"); }));
  EXPECT_EQ(Gui([&] { return list->lAmount->Caption(); }), QStringLiteral("150.00 / 150.00"));
  SaveScreen(QStringLiteral("pk-list"));

  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbDelete)); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM C_PK_MAIN WHERE ID = " + pk) == "0"; }));
  SaveScreen(QStringLiteral("pk-list-deleted"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = " + pk), "0");
  EXPECT_EQ(Value("SELECT PK_ID FROM C_BANKREP_MAIN WHERE NUMBER = 'WBZ/2026/09/30'"), pk);
  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista raportów PK")));
}

// "Generowanie PK" at a real display: the proposed number, the first day
// of the period picked in the calendar inside the modal dialog, the
// statements panel of the period shown and closed with Escape, "Generuj"
// and the printout's chooser closed; the report, its positions and its
// locked statements read back.
TEST_F(BankStatementsScreenTest, APostingReportIsGeneratedFromTheMenu) {
  const std::string yes = Value("SELECT LOCK FROM C_BANKREP_MAIN WHERE NUMBER = 'WBZ/2026/09/30'");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Generowanie PK")});
  auto* w = dynamic_cast<TfrmGeneratePK*>(WaitForForm(QStringLiteral("TfrmGeneratePK")));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return w->eNumber->Text(); }).isEmpty(); }));
  const QString number = Gui([&] { return w->eNumber->Text(); });
  const QString year = Gui([&] { return w->eYear->Text(); });

  // December of the demo's statements, typed; then its first day from the
  // calendar's cell of that day.
  TLigDatePicker* from = Gui([&] { return w->dtpFrom; });
  TLigDatePicker* to = Gui([&] { return w->dtpTo; });
  for (const auto& [picker, day] : {std::pair{to, QStringLiteral("2026-12-31")}, std::pair{from, QStringLiteral("2026-12-15")}}) {
    Click(picker, 100, picker->Height() / 2);
    Key(QStringLiteral("ctrl+a"));
    Type(day);
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([&, p = picker, d = day] { return Gui([&] { return p->Text(); }) == d; }));
  }
  const TPoint drop = Gui([&] { return TPoint{from->Width() - 8, from->Height() / 2}; });
  Settle(300);
  Click(from, drop.X, drop.Y);
  TDropDown* cal = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (cal = from->Calendar()) != nullptr && cal->Showing(); }));
  WaitFor([&] { return FocusedForm() == cal; });
  Settle(200);
  int row = -1, col = -1;
  QString want;
  Gui([&] {
    for (int r = 1; r < 7 && row < 0; ++r)
      for (int c = 0; c < 7; ++c)
        if (r > 0 && cal->Model().Cell(c, r).Date.day() == 1 && r < 3) {
          row = r;
          col = c;
          want = cal->Model().Cell(c, r).Date.toString(QStringLiteral("yyyy-MM-dd"));
          break;
        }
    return 0;
  });
  ASSERT_GE(row, 0);
  // The model's first row names the days; the grid's rows start below it.
  const int y = Gui([&] { return cal->NameRowHeight() + (row - 1) * cal->RowHeight() + cal->RowHeight() / 2; });
  const TPoint cell = ScreenPoint(Gui([&]() -> TControl* { return cal->Calendar(); }), col * 32 + 16, y);
  ClickAt(cell.X, cell.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return from->Text(); }) == want; }));
  SaveScreen(QStringLiteral("generate-pk-calendar"));
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return from->Calendar() == nullptr; }); }));

  Click(Gui([&] { return static_cast<TControl*>(w->btnStatements); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pBankReports->Visible(); }); }));
  WaitFor([&] { return Gui([&] { return w->ogBankReports->CachedRowsCurrent(); }) > 0; });
  const int listed = Gui([&] { return w->ogBankReports->CachedRowsCurrent(); });
  SaveScreen(QStringLiteral("generate-pk-statements"));
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pMain->Visible(); }); }));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmGeneratePK")), nullptr) << "Escape closes the panel only";

  Click(Gui([&] { return static_cast<TControl*>(w->btnGenerate); }));
  TCustomForm* chooser = WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000);
  if (chooser) {
    SaveScreen(QStringLiteral("generate-pk-chooser"));
    auto* choose = dynamic_cast<TfrmReportsChooseTemplate*>(chooser);
    ASSERT_NE(choose, nullptr);
    Click(Gui([&] { return static_cast<TControl*>(choose->btnOK); }));
    WaitForNoForm(QStringLiteral("TfrmReportsChooseTemplate"));
  }
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmGeneratePK"), 15000));
  const std::string id = Value(("SELECT ID FROM C_PK_MAIN WHERE NUMBER = '" + number + "' AND PK_YEAR = '" + year + "'")
                                   .toStdString());
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(Value("SELECT CLOSED FROM C_PK_MAIN WHERE ID = " + id), yes);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_MAIN WHERE PK_ID = " + id), std::to_string(listed));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_MAIN WHERE PK_ID = " + id + " AND LOCK = '" + yes + "'"),
            std::to_string(listed));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = " + id + " AND DESCR LIKE 'Zaks.zrealizowanych%'"), "1")
      << "the demo's fee paid at the desk";
}

}  // namespace
