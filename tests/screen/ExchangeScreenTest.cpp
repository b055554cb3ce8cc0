// The candidate data exchange at a real display: "Rekrutacja" > "Lista
// rekrutacyjna", Ctrl+1 finds candidate 103 and Space selects it;
// "Funkcje modułu rekrutacji" > "Eksport / import" opens the exchange
// window; its three pages are shown; "Eksport do DBF" asks for the file,
// which is typed into the dialog, and the summary is closed: shapelib reads
// the candidate back from the file. Then "Import z DBF" takes a file of a
// new candidate, the options dialog inside the window takes "Tylko
// przyjęci" and OK; the candidate is read back from the database.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "platform/dbf/Dbf.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "recruitment/exchange/taEnrDataExchange.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ExchangeScreenTest : public ScreenTest {
protected:
  // Types a file name into the file dialog that opens.
  void AnswerFileDialog(const QString& AFile) {
    QPointer<QFileDialog> dialog;
    ASSERT_TRUE(WaitFor([&] {
      return Gui([&] {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr;
      });
    }));
    Settle(300);
    Key(QStringLiteral("ctrl+a"));
    Type(AFile);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dialog.isNull() || !dialog->isVisible(); }); }));
  }
  void CloseSummary(const QString& AShot) {
    ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 20000), nullptr);
    SaveScreen(AShot);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
};

TEST_F(ExchangeScreenTest, ExportReadsBackAndAnImportArrivesInTheDatabase) {
  Value("DELETE FROM E_STUDENTS WHERE ENR_CAND_NO = '88555'");
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ENR_CAND_NO = '103' AND REC_KIND = 3");
  ASSERT_FALSE(id.empty()) << "the demo's candidate 103 is missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(g); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }));
  Type(QStringLiteral("103"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString() == id; }));
  Key(QStringLiteral("space"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->IsAnyRowSelected(); }); }));

  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Eksport / import")});
  auto* x = dynamic_cast<TfrmEnrDataExchange*>(WaitForForm(QStringLiteral("TfrmEnrDataExchange")));
  ASSERT_NE(x, nullptr);
  // The three pages, each shown.
  for (auto [page, shot] : {std::pair{x->tsExcel, "exchange-excel"}, std::pair{x->tsCL, "exchange-computerland"},
                            std::pair{x->tsDBF, "exchange-dbf"}}) {
    const TRect tab = Gui([&] { return x->pcMain->TabRect(page->PageIndex()); });
    Click(Gui([&] { return static_cast<TControl*>(x->pcMain); }), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return x->pcMain->ActivePage() == page; }); }));
    Settle(200);
    SaveScreen(QString::fromLatin1(shot));
  }

  // The export into a new file.
  const QString file = dir.filePath(QStringLiteral("kandydaci.dbf"));
  Click(Gui([&] { return static_cast<TControl*>(x->btnExportDBF); }));
  AnswerFileDialog(file);
  CloseSummary(QStringLiteral("exchange-export-summary"));
  DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 1);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, DBFGetFieldIndex(h, "NR_KAND")), 103);
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "NAZWISKO"))).trimmed(), "Adamczyk");
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, DBFGetFieldIndex(h, "NR_KIER")), 10);  // the demo's translation
  DBFClose(h);

  // An import of that file's copy: number 88555, no album, accepted.
  const QString in = dir.filePath(QStringLiteral("nowi.dbf"));
  ASSERT_TRUE(QFile::copy(file, in));
  {
    TDbf d;
    d.SetTableName(in);
    d.SetReadOnly(false);
    d.Open();
    d.Edit(0);
    d.SetField(QStringLiteral("NR_KAND"), 88555);
    d.SetField(QStringLiteral("NAZWISKO"), QStringLiteral("Ekranowy"));
    d.SetField(QStringLiteral("PESEL"), QStringLiteral("00010188555"));
    d.SetField(QStringLiteral("NR_ALB"), 0);  // no album yet
    d.Post();
    d.Close();
  }
  Click(Gui([&] { return static_cast<TControl*>(x->btnImportDBF); }));
  AnswerFileDialog(in);
  auto* o = dynamic_cast<TfrmImportDBF_Options*>(WaitForForm(QStringLiteral("TfrmImportDBF_Options")));
  ASSERT_NE(o, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(o->rbtnAccepted); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return o->rbtnAccepted->Checked(); }); }));
  SaveScreen(QStringLiteral("exchange-import-options"));
  Click(Gui([&] { return static_cast<TControl*>(o->btnSave); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmImportDBF_Options")));
  CloseSummary(QStringLiteral("exchange-import-summary"));
  const std::string where = " FROM E_STUDENTS WHERE ENR_CAND_NO = '88555'";
  EXPECT_EQ(Value("SELECT COUNT(*)" + where), "1");
  EXPECT_EQ(Value("SELECT NAME" + where), "EKRANOWY");
  EXPECT_EQ(Value("SELECT FAC" + where), "1");
  EXPECT_EQ(Value("SELECT MJR" + where), "1");  // DBF major 10 back through the translation
  EXPECT_EQ(Value("SELECT REC_KIND" + where), "3");

  Click(Gui([&] { return static_cast<TControl*>(x->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrDataExchange")));
  Value("DELETE FROM E_STUDENTS WHERE ENR_CAND_NO = '88555'");
  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

}  // namespace
