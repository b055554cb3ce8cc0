// The statement editors at a real display: "Czesne i opłaty" > "Wyciągi
// bankowe", the navigator's insert opens "Dodanie wyciągu bankowego"; a
// number typed and "Zapisz" make it the edit window of the new statement;
// its positions' insert opens the position editor over it, where an album
// no student has brings the warning box inside that dialog, the student's
// album and an amount typed and "Dodaj" save the position; the statement,
// its position and its totals are read back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "charges/bank/taChargesBankReports.h"
#include "charges/bank/taChrgOrphanChargeResolve.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Drives the statement list and the windows opened from it with real clicks and typed keys, then
// checks the outcome with SQL. Each test works on a statement number of its own and first deletes
// a header left under it, so a later lookup by NUMBER finds the row of this run. Control goes from
// the list to the statement editor and on to a position or resolving dialog; those windows are
// closed innermost first, and the database is read once the editor is gone. The form pointers stay
// in use between steps, and WaitFor repeats a check until the window has caught up with the input.
class BankRepEditorScreenTest : public ScreenTest {};

TEST_F(BankRepEditorScreenTest, AStatementIsTypedInWithItsPosition) {
  const std::string number = "EKRAN/2026/12";
  Server().Sql("DELETE FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'");
  // Student 21 must exist and have an album; the same ID is expected as WHO_ID in the saved
  // position.
  const QString album = QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 21"));
  // Lies above the highest album in the table: if that is 5000, 6000 is typed and no student
  // matches.
  const QString unknown = QString::fromStdString(Value("SELECT MAX(ALBUM) + 1000 FROM E_STUDENTS"));
  ASSERT_FALSE(album.isEmpty());
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe")});
  auto* list = dynamic_cast<TfrmChargesBankReports*>(WaitForForm(QStringLiteral("Wyciągi bankowe")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogReports->CachedRowsCurrent(); }) >= 1; }));

  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbInsert)); }));
  auto* editor = dynamic_cast<TfrmChargesBankRepAE*>(WaitForForm(QStringLiteral("Dodanie wyciągu bankowego")));
  ASSERT_NE(editor, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(editor->eNumber); }));
  Type(QString::fromStdString(number));
  // Save is not clicked until typing the number has enabled it.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSave->Enabled(); }); }));
  SaveScreen(QStringLiteral("bank-statement-editor-add"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // The same form object turns from adding to editing, so the editor pointer stays valid. The new
  // caption shows that the insert is done, which the ID query below depends on.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->Caption(); }) == QStringLiteral("Edycja wyciągu bankowego"); }));
  const std::string statement = Value("SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'");
  ASSERT_FALSE(statement.empty());

  Click(Gui([&] { return static_cast<TControl*>(editor->navPositions->Button(onbInsert)); }));
  auto* position = dynamic_cast<TfrmChargesBankRepPosAE*>(WaitForForm(QStringLiteral("Dodawanie pozycji wyciągu bankowego")));
  ASSERT_NE(position, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(position->eFinObject); }));
  Type(unknown);
  // Leaving the payer looks the album up: no such student.
  Click(Gui([&] { return static_cast<TControl*>(position->eDocNo); }));
  // Taken while the warning is still up; the box has to be answered before the payer field can be
  // clicked again.
  SaveScreen(QStringLiteral("bank-statement-position-unknown-album"));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  Click(Gui([&] { return static_cast<TControl*>(position->eFinObject); }));
  // End, then shift+Home, selects the whole entry and BackSpace clears it. Without this the album
  // would be added to the unknown number still in the field.
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(album);
  Click(Gui([&] { return static_cast<TControl*>(position->eAmount); }));
  // Moving to the amount makes the dialog look the payer up again. The typed album gives way to a
  // text starting with "Student: " once the student is found, so the amount is entered only for a
  // known payer.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return position->eFinObject->Text(); }).startsWith("Student: "); }));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("150,25"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return position->btnSave->Enabled(); }); }));
  SaveScreen(QStringLiteral("bank-statement-position"));
  Click(Gui([&] { return static_cast<TControl*>(position->btnSave); }));
  // Added: the form is ready for the next position.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return position->ePosNo->Text(); }) == QStringLiteral("2"); }));
  Click(Gui([&] { return static_cast<TControl*>(position->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("Dodawanie pozycji wyciągu bankowego")));
  // The editor beneath has to show the new position by itself; nothing here asks it to reload.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->ogPositions->CachedRowsCurrent(); }) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->eTotal->Text(); }) == QStringLiteral("150,25 zł / 1 (+0)"); }));
  SaveScreen(QStringLiteral("bank-statement-editor"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("Edycja wyciągu bankowego")));

  // A true flag reads back as "t" from PostgreSQL and as "T" from the other database.
  const std::string yes = Postgres() ? "t" : "T";
  const auto head = Rows("SELECT ADVP, NPOS, TOTAL FROM C_BANKREP_MAIN WHERE ID = " + statement);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0][0], yes);
  EXPECT_EQ(head[0][1], "1");
  // Compared as a number, so "150.25" and "150.2500" both pass. The value is exact in binary,
  // which makes plain equality reliable.
  EXPECT_EQ(std::stod(head[0][2]), 150.25);
  const auto rows = Rows("SELECT WHO, WHO_ID, CHRG_TYPE, AMOUNT, POSNO FROM C_BANKREP_DET WHERE BANKREP_ID = " + statement);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "21");
  EXPECT_EQ(rows[0][2], "0");
  EXPECT_EQ(std::stod(rows[0][3]), 150.25);
  EXPECT_EQ(rows[0][4], "1");

  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe")));
}

// An unidentified payment explained at a real display: the statement
// editor's unidentified payments, their edit button opens "Wyjaśnianie
// niezidentyfikowanej wpłaty"; on "Uznanie wpłaty" the preference button
// asks for the number in a box inside the dialog; "Pozycja wyjaśniona" and
// OK make the payment a position of the candidate, read back.
TEST_F(BankRepEditorScreenTest, AnUnidentifiedPaymentIsAssignedToACandidate) {
  const std::string number = "EKRAN/NIEZ/1";
  Server().Sql("DELETE FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'");
  const std::string yes = Postgres() ? "t" : "T";
  // The header's counts agree with the single payment inserted next: no positions, one
  // unidentified payment, 30 in total.
  Server().Sql("INSERT INTO C_BANKREP_MAIN (NUMBER, REPDATE, NPOS, ORPHPOS, TOTAL, ADVP, LOCK, PK_ID) VALUES ('" +
               number + "', '2026-12-15', 0, 1, 30, '" + yes + "', '" + (Postgres() ? "f" : "N") + "', 0)");
  const std::string statement = Value("SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'");
  ASSERT_FALSE(statement.empty());
  // REP_ID ties the payment to the statement, so the header must be inserted and its ID read
  // first. FROMID and DOCNO are looked for again later, in the dialog and in the finished
  // position.
  Server().Sql("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, REPDATE, DOCNO, POSDATE, AMOUNT, FROMID, FROMNAME, "
               "DESCRIPTION, OWNER) VALUES (" + statement + ", 1, '2026-12-15', 'D-N1', '2026-12-14', 30, "
               "'011300000099', 'Kandydat Nowy', 'Opłata rekrutacyjna', 0)");
  // Any existing preference will do; the lowest ID is taken, and the test stops here if there is
  // none.
  const std::string pref = Value("SELECT MIN(ID) FROM REG_PREFERENCE");
  ASSERT_FALSE(pref.empty());

  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe")});
  auto* list = dynamic_cast<TfrmChargesBankReports*>(WaitForForm(QStringLiteral("Wyciągi bankowe")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogReports->CachedRowsCurrent(); }) >= 1; }));
  Click(Gui([&] { return static_cast<TControl*>(list->ogReports); }));
  Key(QStringLiteral("ctrl+1"));
  // Typing goes to whichever control has the focus, so the number must wait until the search field
  // has it.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->eSearchNumber->Focused(); }); }));
  Type(QString::fromStdString(number));
  Key(QStringLiteral("Return"));
  // The edit button works on the current row, so the search has to land on this statement before
  // it is clicked.
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return list->ogReports->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed(); }) ==
           QString::fromStdString(number);
  }));
  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmChargesBankRepAE*>(WaitForForm(QStringLiteral("Edycja wyciągu bankowego")));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->ogOrphans->CachedRowsCurrent(); }) == 1; }));
  Click(Gui([&] { return static_cast<TControl*>(editor->ogOrphans); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->navOrphans->Button(onbEdit)); }));
  auto* dlg = dynamic_cast<TfrmChrgOrphanChargeResolve*>(WaitForForm(QStringLiteral("TfrmChrgOrphanChargeResolve")));
  ASSERT_NE(dlg, nullptr);
  // Matches the inserted FROMID, which shows that the dialog opened on the payment prepared above.
  EXPECT_EQ(Gui([&] { return dlg->lFromID->Caption(); }), QStringLiteral("011300000099"));
  SaveScreen(QStringLiteral("orphan-resolve-details"));

  // The page is switched in code, not by a click on its tab. The lambda returns 0 only to give Gui
  // a value.
  Gui([&] {
    dlg->pcPages->SetActivePage(dlg->tsResolve);
    return 0;
  });
  Click(Gui([&] { return static_cast<TControl*>(dlg->btnEnterPreference); }));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit")), nullptr);
  Type(QString::fromStdString(pref));
  SaveScreen(QStringLiteral("orphan-resolve-preference"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  // The entered number is replaced by a text starting with "Podanie: " once the preference is
  // found; only then is the payment marked as resolved.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dlg->oePerson->Text(); }).startsWith("Podanie: "); }));
  Click(Gui([&] { return static_cast<TControl*>(dlg->chbResolved); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dlg->chbResolved->Checked(); }); }));
  SaveScreen(QStringLiteral("orphan-resolve"));
  Click(Gui([&] { return static_cast<TControl*>(dlg->btnOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmChrgOrphanChargeResolve")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->ogPositions->CachedRowsCurrent(); }) == 1; }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("Edycja wyciągu bankowego")));

  const auto rows = Rows("SELECT WHO, WHO_ID, PREF_ID, POSNO, DOCNO FROM C_BANKREP_DET WHERE BANKREP_ID = " + statement);
  ASSERT_EQ(rows.size(), 1u);
  // The preference is stored as both payer and preference: for ID 7 the row reads 4, 7, 7, 1,
  // D-N1. The document number comes from the unidentified payment.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"4", pref, pref, "1", "D-N1"}));
  // The payment is moved, not copied: its old row is gone and NPOS has risen from 0 to 1.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_ORPHAN_CHARGES WHERE REP_ID = " + statement), "0");
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + statement), "1");
  // Positions are removed before the header their BANKREP_ID points to.
  Server().Sql("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = " + statement);
  Server().Sql("DELETE FROM C_BANKREP_MAIN WHERE ID = " + statement);
  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe")));
}

}  // namespace
