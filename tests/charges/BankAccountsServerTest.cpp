// Banks, firms, personal, virtual and financial accounts on both databases:
// the account number check, the bank account frame's reads and writes, the
// firms' deletion, search, pick list and finance numbers, virtual accounts
// through the server's real "31" in every mode, the financial accounts of a
// charge, and the four windows opened from the main menu.

#include <QDir>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/bank/taBanks.h"
#include "charges/bank/taFinAccounts.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/bank/taFrameVAcc.h"
#include "charges/bank/taPersonalAccounts.h"
#include "charges/ledger/taFirms.h"
#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Grid.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LayoutCheck.h"
#include "charges/bank/taStudentAccountFrames.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "Components/monit/LigAdvPages.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taStudentFields.h"
#include "foundation/table/DbRecord.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// A valid number: check digits 88 at branch 10201026 (PKO, with CRC).
const QString ValidCRC = QStringLiteral("88"), ValidBranch = QStringLiteral("10201026"),
              ValidAccount = QStringLiteral("0000071219812874");

// The 26 characters are joined so that one loop can change the check digits, the branch and the
// account alike. The first expectation shows the unchanged number is valid; without it a check
// that refused everything would pass the loop.
TEST(AccountCheckTest, EachSingleChangedDigitFails) {
  EXPECT_EQ(CheckAccountNumber(ValidCRC, ValidBranch, ValidAccount), TAccountCheck::Valid);
  const QString all = ValidCRC + ValidBranch + ValidAccount;
  for (int i = 0; i < all.size(); ++i) {
    QString changed = all;
    // Adding 3 modulo 10 yields another digit and cannot give the same one back: 8 becomes 1, 0
    // becomes 3, 7 becomes 0. The changed text therefore still has the right length and only
    // digits, so a refusal must come from the check digits.
    changed[i] = QChar(u'0' + (changed[i].unicode() - u'0' + 3) % 10);
    // The joined text is cut back into its parts by position: 2 check digits, 8 branch digits from
    // index 2, and the 16 account digits from index 10.
    EXPECT_NE(CheckAccountNumber(changed.left(2), changed.mid(2, 8), changed.mid(10)), TAccountCheck::Valid)
        << "digit " << i;
  }
  // One row for each way a number can fail. The first has 15 account digits, the second 16
  // characters with a letter among them, the third a blank in the check digits, which shows that
  // the digit test covers that part too. The last has the right lengths and only digits, so
  // nothing but its sum can refuse it.
  struct TCase {
    const char *CRC, *Branch, *Account;
    TAccountCheck Result;
  } cases[] = {{"88", "10201026", "000007121981287", TAccountCheck::WrongLength},
               {"88", "10201026", "00000712198128X4", TAccountCheck::NotDigit},
               {"8 ", "10201026", "0000071219812874", TAccountCheck::NotDigit},
               {"27", "10501445", "1000002276470461", TAccountCheck::WrongChecksum}};
  for (const TCase& c : cases)
    EXPECT_EQ(CheckAccountNumber(QLatin1String(c.CRC), QLatin1String(c.Branch), QLatin1String(c.Account)), c.Result)
        << c.Account;
}

// The fixture of the database tests below. It starts the charges unit on top of the logged-in
// session, opens windows through the main menu's actions, and has helpers that write settings,
// move in grids and fill the account frame. The main window is made on first need, so tests that
// work on a single frame or dialog do without it.
class BankAccountsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here. GoogleTest still runs TearDown afterwards; Main is then null and OwnSettings
    // false, so the window and settings branches there are skipped.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // The dictionaries and settings are reached through static calls and outlive a fixture object.
    // They are emptied before each test, so that values read during an earlier test, perhaps on
    // the other database, do not answer for this one.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::FreeTDicBanks();
    // Remembers whether the settings object was missing. TearDown frees it only in that case and
    // leaves alone one that existed before the test.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TSettings::Clear();
    InitializeChargesUnit();
    // Comes last, so that messages from the start-up do not count among those a test expects.
    Msgs->Clear();
  }
  // Undoes SetUp roughly backwards: the windows first, then the menu entries and the charges unit,
  // then the cached dictionaries and settings, and the login last, because the steps before it may
  // still use the session.
  void TearDown() override {
    if (Main) {
      // The application lets go of the main form before the form is freed; otherwise it would keep
      // a pointer to a destroyed window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    FinalizeChargesUnit();
    TTDictionary::FreeTDicBanks();
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // Replaces a setting whatever rows it had: the delete goes by name alone, so rows of other users
  // go too, and one row for user 0 takes their place. Both texts are put between SQL quotes as
  // they are, so pass them without apostrophes. A frame that reads the setting when it is made
  // must be made after this call.
  void Setting(const QString& AName, const QString& AValue) {
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                 .arg(AName, AValue));
    // Drops the cached settings, so that the next read comes from the row just written.
    TSettings::Clear();
  }
  // Opens a window the way the menu does: finds the action by name, executes it, lets the events
  // run and then looks among the open forms for one of the given kind. The result is null when the
  // action is missing or no such form is open, so callers assert it, after a cast to the type they
  // expect. A second call in the same test uses the same main window.
  TLigForm* Open(const char* AAction, int AKind) {
    if (!Main) {
      Main = Make<TfrmMain>(nullptr);
      Application->SetMainForm(Main);
      UiTest::ShowAndWait(Main);
    }
    // Refreshes the actions first, so that the Enabled() test below sees their current state.
    Main->ActionUpdate();
    TAction* action = Main->FindAction(QString::fromLatin1(AAction));
    EXPECT_NE(action, nullptr) << AAction;
    // EXPECT_NE records the failure but goes on, so the null action has to be stopped here before
    // it is used.
    if (!action) return nullptr;
    EXPECT_TRUE(action->Enabled()) << AAction;
    action->Execute();
    UiTest::ProcessEvents();
    return dynamic_cast<TLigForm*>(TOOL_FindOpenFormByKind(AKind));
  }
  // The window is drawn and checked in every run, but a picture is written only when
  // TARVO_GRAB_DIR names a directory.
  void Grab(TCustomForm* AForm, const QString& AName) {
    const QImage shot = UiTest::Grab(AForm);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName));
  }
  // Makes the first row whose cell equals the value the current one. Only rows already cached are
  // searched, hence the wait for the grid at the start; a row not yet loaded counts as not found.
  // Cells are trimmed, so AValue must come without outer blanks. The data rows follow the fixed
  // ones: with 1 fixed and 3 cached rows, r runs from 1 to 3.
  bool GoTo(TLigGrid* AGrid, const char* AColumn, const QString& AValue) {
    SettleGrid(AGrid);
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed() == AValue) {
        AGrid->GoToDataRow(r);
        // The row change is raised and the events run before returning, because callers read what
        // depends on the current row, such as the firm's account labels, straight afterwards.
        AGrid->CurrentRowChange();
        UiTest::ProcessEvents();
        return true;
      }
    return false;
  }
  // Looks the ID up by name, so that the tests do not depend on the numbers the database gave. The
  // name goes between single quotes: double quotes inside it do no harm, an apostrophe would end
  // the literal.
  QString FirmID(const char* AName) {
    return DirectValue(QStringLiteral("SELECT ID FROM C_FIRMS WHERE NAME1 = '%1'").arg(QString::fromUtf8(AName)));
  }
  // A frame of its own, its payer set.
  std::unique_ptr<TframeBankAccount> Frame(const QString& AWho, const QString& AWhoID) {
    // The frame has no owner, so the returned pointer alone frees it. DoCreate comes before the
    // payer is set. The payer is a kind and an ID; in these tests kind 1 is a student, 3 a firm
    // and 6 a candidate, and -1 stands for none.
    std::unique_ptr<TframeBankAccount> f(Make<TframeBankAccount>(nullptr));
    f->DoCreate();
    f->Who = AWho;
    f->WhoID = AWhoID;
    return f;
  }
  // Fills the frame as a user would, the account going into four fields of four characters. A
  // short number leaves the tail short or empty: 15 digits 000007121981287 give 0000, 0712, 1981
  // and 287, while 1234 fills the first field and blanks the others, so nothing remains from the
  // case before.
  void Type(TframeBankAccount* AFrame, const QString& ACRC, const QString& ABranch, const QString& AAccount) {
    AFrame->eCRC->SetText(ACRC);
    AFrame->cbBankNumber->SetText(ABranch);
    for (int i = 0; i < 4; ++i)
      (i == 0 ? AFrame->eNr1 : i == 1 ? AFrame->eNr2 : i == 2 ? AFrame->eNr3 : AFrame->eNr4)
          ->SetText(AAccount.mid(4 * i, 4));
  }

  // Null until the first Open; TearDown relies on that to know whether there is a window to free.
  TfrmMain* Main = nullptr;
  bool OwnSettings = false;
};

TEST_P(BankAccountsServerTest, TheFrameChecksTheNumberByItsBank) {
  auto f = Frame(QStringLiteral("3"), FirmID("Hurtownia Papieru"));
  struct TCase {
    const char *Name, *CRC, *Branch, *Account;
    bool Valid;
    const char* Warning;
  } cases[] = {
      {"valid at a bank with CRC", "88", "10201026", "0000071219812874", true, ""},
      {"a changed digit", "88", "10201026", "0000071219812875", false, "inną sumę kontrolną"},
      {"fifteen digits", "88", "10201026", "000007121981287", false, "powinien mieć 16 znaków"},
      {"a non-digit, no message", "88", "10201026", "00000712198128a4", false, ""},
      {"one check digit skips the test", "8", "10201026", "1234", true, ""},
      {"a bank without CRC takes anything", "11", "87210001", "9999", true, ""},
      {"an unknown branch: no bank, no test", "11", "99999999", "9999", true, ""},
  };
  // One frame serves all the cases in turn, so each also shows that the previous bank and number
  // have no lasting effect. Result and message are checked apart, because the non-digit case is
  // refused without a warning.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    Type(f.get(), QLatin1String(c.CRC), QLatin1String(c.Branch), QLatin1String(c.Account));
    EXPECT_EQ(f->ValidateAccount(), c.Valid);
    const QStringList warnings = Msgs->Of(QStringLiteral("warning"));
    // Tests the first character of the text: an empty string in the table means that no warning
    // may appear.
    if (*c.Warning) {
      ASSERT_EQ(warnings.size(), 1);
      EXPECT_TRUE(warnings[0].contains(QString::fromUtf8(c.Warning))) << warnings[0].toStdString();
    } else {
      EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
  }
  // The unknown branch is named; a known one shows its bank.
  Type(f.get(), "11", "99999999", "9999");
  EXPECT_EQ(f->eBankName->Text(), "(nieznany numer oddziału)");
  // The button for adding a bank is enabled while the branch is unknown and goes off as soon as a
  // known branch is typed.
  EXPECT_TRUE(f->btnAddBank->Enabled());
  Type(f.get(), "88", "10201026", ValidAccount);
  EXPECT_EQ(f->eBankName->Text(), "PKO Bank Polski");
  EXPECT_FALSE(f->btnAddBank->Enabled());
  EXPECT_TRUE(f->GetFilled());
  // The parts are joined with slashes. The same form is stored in C_USERSACC.NUMBER and taken back
  // by SetAccount, so a change of the separator touches all three.
  EXPECT_EQ(f->GetAccount(), "88/10201026/0000071219812874");

  // A stored number of 15 digits warns and fills what there is.
  Msgs->Clear();
  f->SetAccount(QStringLiteral("1"), QStringLiteral("88/10201026/000007121981287"));
  ASSERT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("warning"))[0].contains(QStringLiteral("inną długość niż 16 cyfr")));
  // The groups are filled from the left, so the missing digit shows in the last one, which gets 3
  // characters instead of 4.
  EXPECT_EQ(f->eNr4->Text(), "287");
  EXPECT_FALSE(f->GetFilled());
}

TEST_P(BankAccountsServerTest, TheFrameInsertsUpdatesAndClearsThePayersRow) {
  const QString firm = FirmID("Zakład Energetyczny");
  // The condition that picks this firm's row. It is reused in all the counts and reads below, so
  // that rows of other payers do not disturb them.
  const QString mine = QStringLiteral("WHO = 3 AND WHO_ID = ") + firm;
  auto f = Frame(QStringLiteral("3"), firm);
  // The firm starts without a row: reading returns false, and the field for another owner is
  // closed.
  EXPECT_FALSE(f->ReadFromTable());
  EXPECT_FALSE(f->oeOwnerData1->Enabled());
  // A blank first group writes nothing and succeeds.
  Type(f.get(), "", "", "");
  EXPECT_TRUE(f->SaveToTable());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_USERSACC WHERE " + mine), "0");
  // An unknown branch refuses the save.
  Msgs->Clear();
  Type(f.get(), "11", "99999999", "1111222233334444");
  EXPECT_FALSE(f->SaveToTable());
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{"Na liście banków nie ma oddziału o wpisanym numerze!"});
  // A wrong check sum refuses it too.
  Type(f.get(), "89", "10201026", ValidAccount);
  EXPECT_FALSE(f->SaveToTable());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_USERSACC WHERE " + mine), "0");
  // Insert, then update of the same row.
  Type(f.get(), ValidCRC, ValidBranch, ValidAccount);
  ASSERT_TRUE(f->SaveToTable());
  EXPECT_EQ(DirectValue("SELECT NUMBER FROM C_USERSACC WHERE " + mine), "88/10201026/0000071219812874");
  EXPECT_EQ(DirectValue("SELECT BANK_ID FROM C_USERSACC WHERE " + mine), "1");
  // The row's ID is kept to tell an update from a delete followed by an insert; both would leave a
  // count of 1, but the second would give a new ID.
  const QString row = DirectValue("SELECT ID FROM C_USERSACC WHERE " + mine);
  // A second frame reads the row back, so the values checked come from the table and not from what
  // was typed into the first.
  auto g = Frame(QStringLiteral("3"), firm);
  ASSERT_TRUE(g->ReadFromTable());
  EXPECT_EQ(g->eNr4->Text(), "2874");
  EXPECT_TRUE(g->cbOtherOwner->Enabled());
  g->cbOtherOwner->SetChecked(true);
  // The apostrophe shows that the frame quotes the owner's name when it builds its SQL: a bare one
  // would end the text early. The value read back has a single apostrophe again.
  g->oeOwnerData1->SetText(QStringLiteral("Jan O'Brien"));
  // This bank is one without CRC, as the case table of the previous test has it, so check digits
  // 11 are accepted and the row moves to another bank.
  Type(g.get(), "11", "87210001", "0000000000000042");
  ASSERT_TRUE(g->SaveToTable());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_USERSACC WHERE " + mine), "1");
  EXPECT_EQ(DirectValue("SELECT ID FROM C_USERSACC WHERE " + mine), row);
  EXPECT_EQ(DirectValue("SELECT ACCOWNER1 FROM C_USERSACC WHERE " + mine), "Jan O'Brien");
  EXPECT_EQ(DirectValue("SELECT NUMBER FROM C_USERSACC WHERE " + mine), "11/87210001/0000000000000042");
  // Clearing asks first; No keeps the row, Yes deletes it.
  Msgs->Answers = {false};
  g->btnClearClick();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_USERSACC WHERE " + mine), "1");
  // Removes the first question from the log, so that value(0) below is the one asked by the second
  // click.
  Msgs->Clear();
  Msgs->Answers = {true};
  g->btnClearClick();
  EXPECT_TRUE(Msgs->Of(QStringLiteral("question")).value(0).startsWith("Na pewno skasować"));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_USERSACC WHERE " + mine), "0");
  EXPECT_TRUE(g->eNr1->Text().isEmpty());
  // A frame without its payer refuses both.
  auto none = Frame(QStringLiteral("-1"), QStringLiteral("-1"));
  Msgs->Clear();
  // Neither call gets as far as reading or writing a row: each returns false and leaves one error,
  // hence the 2 counted after both.
  EXPECT_FALSE(none->ReadFromTable());
  EXPECT_FALSE(none->SaveToTable());
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")).size(), 2);
}

TEST_P(BankAccountsServerTest, FirmsAreDeletedSearchedPickedAndNumbered) {
  auto* form = dynamic_cast<TfrmFirms*>(Open("acChrgFirms", FirmsFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Firmy");
  TFrameFirmsList* frame = form->FrameFirmsList;
  TLigGrid* g = frame->ogFirms;
  SettleGrid(g);
  Grab(form, QStringLiteral("frmFirms.png"));

  // The statement position comes before the charge, the charge before the question.
  struct TCase {
    const char* Firm;
    const char* Refusal;
  } cases[] = {{"Drukarnia \"Pod Ołówkiem\"", "Ta firma ma dowiązania w tabeli wyciągów bankowych dlatego nie można jej usunąć."},
               {"Zakład Energetyczny", "Ta firma ma dowiązania w tabeli opłat dlatego nie można jej usunąć."}};
  // This firm now has a charge besides its bank statement position. Only a firm with both links
  // can show which check comes first: the refusal expected for it still names the statements.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT) VALUES (3, %1, 21, 10)")
               .arg(FirmID("Drukarnia \"Pod Ołówkiem\"")));
  for (const TCase& c : cases) {
    ASSERT_TRUE(GoTo(g, "ID", FirmID(c.Firm))) << c.Firm;
    Msgs->Clear();
    EXPECT_FALSE(frame->DeleteCurrentFirm());
    // Boxes() is compared whole, so the refusal must be the only box: a deletion question shown
    // before or after it would fail here.
    EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("warning: ") + QString::fromUtf8(c.Refusal)});
  }
  ASSERT_TRUE(GoTo(g, "ID", FirmID("Hurtownia Papieru")));
  // The bank account shows in the details; a firm without one shows "---".
  EXPECT_EQ(frame->lAccount->Caption(), "12 87210001 0000000000001234");
  EXPECT_EQ(frame->lBank->Caption(), "Bank Spółdzielczy | Łódź");
  Msgs->Clear();
  Msgs->Answers = {true};
  // The answer Yes is prepared beforehand, and the firm goes although it has a bank account: an
  // account, unlike a statement position or a charge, does not hold a firm back.
  EXPECT_TRUE(frame->DeleteCurrentFirm());
  EXPECT_EQ(Msgs->Of(QStringLiteral("question")), QStringList{"Skasować firmę z bazy danych ?||(Operacja jest nieodwracalna)"});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_FIRMS WHERE NAME1 = 'Hurtownia Papieru'"), "0");
  ASSERT_TRUE(GoTo(g, "ID", FirmID("Biuro Projektowe Cyrkiel")));
  EXPECT_EQ(frame->lAccount->Caption(), "---");
  EXPECT_EQ(frame->lBank->Caption(), "---");

  // The address search with a quote finds the address that holds it.
  frame->eAdressSearch->SetText(QStringLiteral("o'connora"));
  frame->ApplyAddressSearch();
  SettleGrid(g);
  // The text was typed in small letters. FirmAddressCondition compares in capitals and doubles the
  // apostrophe, so case does not matter and the quote stays part of the text searched for.
  ASSERT_EQ(g->CachedRowsCurrent(), 1);
  EXPECT_EQ(g->GetCurrentRowCell(QStringLiteral("NAME1")).trimmed(), "Drukarnia \"Pod Ołówkiem\"");
  EXPECT_TRUE(frame->btnClearAddress->Visible());
  frame->btnClearAddress->Click();
  SettleGrid(g);
  EXPECT_GT(g->CachedRowsCurrent(), 1);

  // A finance number held by a student, a teacher or a firm is refused with its own text.
  const struct {
    const char* FinNo;
    const char* Warning;
  } held[] = {{"77", "Numer finansowy już jest zajęty przez:"},
              {"501", "Numer finansowy już jest zajęty przez pracownika:"},
              {"601", "Numer finansowy już jest zajęty przez firmę:"}};
  for (const auto& h : held) {
    // A new editor for each number, loaded with the same firm, so a refused number does not stay
    // in the form for the next case.
    std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(nullptr, wtEdit));
    editor->ReadFromTable(FirmID("Biuro Projektowe Cyrkiel"));
    editor->eFinNo->SetText(QLatin1String(h.FinNo));
    Msgs->Clear();
    EXPECT_FALSE(editor->Save()) << h.FinNo;
    ASSERT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1) << h.FinNo;
    EXPECT_TRUE(Msgs->Of(QStringLiteral("warning"))[0].startsWith(QString::fromUtf8(h.Warning)))
        << Msgs->Of(QStringLiteral("warning"))[0].toStdString();
  }
  // A number of thirteen digits is kept whole.
  std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(nullptr, wtEdit));
  editor->ReadFromTable(FirmID("Biuro Projektowe Cyrkiel"));
  editor->eFinNo->SetText(QStringLiteral("1234567890123"));
  // 1234567890123 is far above 2147483647, the largest 32-bit signed integer, so a passage through
  // a plain int anywhere on the way to the table would show in the value read back.
  ASSERT_TRUE(editor->Save());
  EXPECT_EQ(DirectValue("SELECT FINNO FROM C_FIRMS WHERE NAME1 = 'Biuro Projektowe Cyrkiel'"), "1234567890123");
  // The account frame, 530 pixels wide in the editor, shows its captions
  // and fields whole.
  std::unique_ptr<TfrmFirmsAE> owned(Make<TfrmFirmsAE>(nullptr, wtEdit));
  owned->ReadFromTable(FirmID("Hurtownia Papieru"));
  UiTest::ShowAndWait(owned.get());
  // The clipped texts are joined and compared with an empty string instead of being counted, so a
  // failure prints the very captions that do not fit.
  EXPECT_EQ(LayoutCheck::ClippedTexts(owned->frameBankAccount).join(u'\n').toStdString(), "");
  Grab(owned.get(), QStringLiteral("frmFirmsAE-account.png"));
  form->Close();
  UiTest::ProcessEvents();
}

// A firm, a bank and a financial account inserted from their lists become
// the list's current row under the program's own refresh after an insert,
// whatever column the list is sorted by, without an error box.
TEST_P(BankAccountsServerTest, AnInsertedRowBecomesTheListsCurrentRow) {
  // The refresh after an insert goes through a global hook. The test installs the program's own
  // one and keeps the previous value to put back, since the hook would otherwise stay changed for
  // the tests that follow.
  const TRefreshAfterInsertHook kept = TOOL_RefreshAfterInsertByID;
  InstallRefreshAfterInsert();
  // The rows added are gone again for the tests that count the lists.
  const auto restore = qScopeGuard([this, &kept] {
    // The guard runs on every way out, including the return a failed ASSERT makes in the middle of
    // the test.
    TOOL_RefreshAfterInsertByID = kept;
    DirectOk(QStringLiteral("DELETE FROM C_FIRMS WHERE NAME1 LIKE 'Nowa firma %'"));
    DirectOk(QStringLiteral("DELETE FROM DIC_BANKS WHERE NUMBER = '10901014'"));
    DirectOk(QStringLiteral("DELETE FROM C_FINACC WHERE NAME = 'Konto nowe'"));
    // The bank was deleted behind the dictionary's back, so the cached list is dropped to be read
    // afresh.
    TTDictionary::FreeTDicBanks();
  });

  auto* firms = dynamic_cast<TfrmFirms*>(Open("acChrgFirms", FirmsFormKind));
  ASSERT_NE(firms, nullptr);
  TLigGrid* g = firms->FrameFirmsList->ogFirms;
  // Two rounds, one for each of the sort schemes 0 and 1. Names and finance numbers differ (Nowa
  // firma 0 with 880, Nowa firma 1 with 881), because a finance number already held by a firm
  // would refuse the second save.
  for (int scheme = 0; scheme < 2; ++scheme) {
    g->QuietChangeSortScheme(scheme);
    g->Refresh();
    SettleGrid(g);
    std::unique_ptr<TfrmFirmsAE> editor(Make<TfrmFirmsAE>(nullptr, wtAdd));
    // Tells the editor which list to refresh after the save; the current row checked below is that
    // grid's.
    editor->ListGrid = g;
    const QString name = QStringLiteral("Nowa firma %1").arg(scheme);
    editor->eName1->SetText(name);
    editor->eFinNo->SetText(QString::number(880 + scheme));
    Msgs->Clear();
    ASSERT_TRUE(editor->Save()) << scheme;
    SettleGrid(g);
    EXPECT_EQ(Msgs->Boxes(), QStringList()) << scheme;
    EXPECT_EQ(g->GetCurrentRowCell(QStringLiteral("NAME1")).trimmed(), name) << scheme;
  }
  firms->Close();
  UiTest::ProcessEvents();

  auto* banks = dynamic_cast<TfrmBanks*>(Open("acChrgBanks", BanksFormKind));
  ASSERT_NE(banks, nullptr);
  SettleGrid(banks->ogList);
  {
    std::unique_ptr<TfrmBanksAE> editor(Make<TfrmBanksAE>(banks));
    // An empty ID prepares the editor for a new record, and the grid is the list that the save
    // refreshes. An existing record is opened by passing its ID instead.
    editor->Prepare(QString(), banks->ogList);
    editor->FillBankNo(QStringLiteral("10901014"));
    editor->eName->SetText(QStringLiteral("Bank Nowy"));
    Msgs->Clear();
    ASSERT_TRUE(editor->Save());
    SettleGrid(banks->ogList);
    EXPECT_EQ(Msgs->Boxes(), QStringList());
    EXPECT_EQ(banks->ogList->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed(), "10901014");
  }
  banks->Close();
  UiTest::ProcessEvents();

  auto* accounts = dynamic_cast<TfrmFinAccounts*>(Open("acChrgFinancialAccounts", FinAccountsFormKind));
  ASSERT_NE(accounts, nullptr);
  SettleGrid(accounts->ogList);
  {
    std::unique_ptr<TfrmFinAccountsAE> editor(Make<TfrmFinAccountsAE>(accounts));
    editor->Prepare(QString(), accounts->ogList);
    editor->eNumber->SetText(QStringLiteral("77 1090 1014 0000 0000 0000 0001"));
    editor->eName->SetText(QStringLiteral("Konto nowe"));
    editor->cbBank->SetItemIndex(0);
    Msgs->Clear();
    ASSERT_TRUE(editor->Save());
    SettleGrid(accounts->ogList);
    EXPECT_EQ(Msgs->Boxes(), QStringList());
    EXPECT_EQ(accounts->ogList->GetCurrentRowCell(QStringLiteral("NAME")).trimmed(), "Konto nowe");
  }
  accounts->Close();
  UiTest::ProcessEvents();
}

// The student window holds the charges side's personal and virtual account
// once the unit has started: the student's own account number with "Zmień",
// the virtual account of the type shown; another student read shows his.
TEST_P(BankAccountsServerTest, TheStudentWindowShowsThePersonalAndVirtualAccounts) {
  TOOL_LoadStudentFieldLists();
  TDissertationGatewayFactory::SetUp("TDissertationGateway");
  // Gives rows without a record kind the kind 1 before the window reads them.
  DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
  // One student with an account of his own and one without are picked from the data, because the
  // two cases differ in what the button offers: to change or to add.
  const QString with = DirectValue("SELECT MIN(A.WHO_ID) FROM C_USERSACC A JOIN E_STUDENTS S ON S.ID = A.WHO_ID "
                                   "WHERE A.WHO = 1").trimmed();
  const QString without = DirectValue("SELECT MIN(S.ID) FROM E_STUDENTS S WHERE S.ID > 2 AND NOT EXISTS (SELECT 1 "
                                      "FROM C_USERSACC A WHERE A.WHO = 1 AND A.WHO_ID = S.ID)").trimmed();
  ASSERT_FALSE(with.isEmpty());
  ASSERT_FALSE(without.isEmpty());
  TfrmStudentAE* w = Make<TfrmStudentAE>(nullptr);
  // The window is held by a plain pointer and the asserts below return early, so the guard sees to
  // it that it is freed.
  const auto freed = qScopeGuard([w] { w->Free(); });
  w->WinType = wtEdit;
  TEwdStudentFrames* f = w->Frames();
  // The window knows its frames by a general type. The cast succeeds only if the charges unit's
  // own frames are in place, so a null here means they were not put in.
  auto* personal = dynamic_cast<TStudentPersonalAcc*>(f->frmPersonalAcc.get());
  auto* vacc = dynamic_cast<TStudentVAcc*>(f->FrameVAcc1.get());
  ASSERT_NE(personal, nullptr);
  ASSERT_NE(vacc, nullptr);
  EXPECT_EQ(personal->Frame->Parent(), static_cast<TWinControl*>(f->gbPersonalAcc));
  EXPECT_EQ(vacc->Frame->Parent(), static_cast<TWinControl*>(f->gbVAcc));
  struct TCase {
    QString Id;
    const char* Button;
  };
  for (const TCase& c : {TCase{with, "Zmień"}, TCase{without, "Dodaj"}}) {
    // ReadFromTable takes a condition, not a bare ID. The same window is used for both students,
    // so whatever the first leaves behind would show up in the second round.
    w->ReadFromTable(QStringLiteral("ID=%1").arg(c.Id));
    w->PaintFromRecord();
    UiTest::ShowAndWait(w);
    QString number, bank, accID;
    TOOL_GetBankAccount(QStringLiteral("1"), c.Id, number, bank, accID);
    // The stored number has slashes while the frame shows plain digits:
    // 88/10201026/0000071219812874 is shown as 88102010260000071219812874. Note that remove()
    // changes number itself.
    EXPECT_EQ(personal->Frame->oePersonalAcc->Text(), number.remove(u'/')) << c.Id.toStdString();
    EXPECT_EQ(personal->Frame->btnPersonalAccModify->Caption(), QString::fromUtf8(c.Button)) << c.Id.toStdString();
    EXPECT_EQ(personal->Frame->User.UserKey.WhoID, c.Id.toInt());
    EXPECT_EQ(personal->Frame->User.Descriptor.IDFiled, w->StudRec()->GetValue(QStringLiteral("ALBUM")).trimmed());
    EXPECT_EQ(vacc->Frame->WhoID, c.Id);
    bool active = false;
    QString virtualNumber;
    // The lookup needs a charge type. With none chosen virtualNumber stays empty and the
    // comparison below is left out, as it is for a student who has no virtual account.
    if (vacc->Frame->ocbChargeType->ItemIndex() >= 0)
      TOOL_GetVirtualAccount(vacc->Frame->TypeKey(), c.Id, active, virtualNumber);
    if (!virtualNumber.isEmpty()) EXPECT_EQ(vacc->Frame->oeVAccDefault->Text(), virtualNumber) << c.Id.toStdString();
    // Reading and painting must not count as an edit, or the window would take an untouched
    // student for a changed one.
    EXPECT_FALSE(vacc->Modified());
  }
  Grab(w, QStringLiteral("frmStudentAE-accounts.png"));
}

// The candidate form holds the same two frames for payer kind 6: the
// candidate's own account under his candidate number, the virtual account
// uncovered once he is accepted; a virtual account made with "Nowe" is
// written by the form's save.
TEST_P(BankAccountsServerTest, TheCandidateFormShowsTheAccountsAndSavesTheVirtualOne) {
  TOOL_LoadStudentFieldLists();
  // The settings for virtual accounts are written before the form is made, so that its frame finds
  // them when it starts.
  Setting(QStringLiteral("BANKNO"), QStringLiteral("10201026"));
  Setting(QStringLiteral("SCHOOLNO"), QStringLiteral("1234"));
  Setting(QStringLiteral("VACC_MODE"), QStringLiteral("xr"));
  TASettings()->RecrType = QStringLiteral("1");
  TASettings()->CurEnrSem = QStringLiteral("20252");
  const QString id =
      DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND ENR_CAND_NO = '933' AND REC_KIND = 3").trimmed();
  ASSERT_FALSE(id.isEmpty());
  // Onto a study vector the major definitions know, which the save checks.
  DirectOk("UPDATE E_STUDENTS SET UNV = 1, FAC = 1, MJR = 1, SPC = 0, SPZ = 0, BRANCH = 1, STYP = 1, SSYS = 1, "
           "PROFILE = 1, ENR_RECR = 1 WHERE ID = " + id);
  // Starts the candidate without a virtual account, so that the frame shows none and the single
  // row counted at the end can only come from the save.
  Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER = " + id);
  TfrmEnrCandidateAE* w = Make<TfrmEnrCandidateAE>(nullptr);
  const auto freed = qScopeGuard([w] {
    // A failed assert may leave the form with unsaved changes, so its modified mark is cleared
    // before it is freed.
    w->SetModified(false);
    w->Free();
  });
  w->WinType = wtEdit;
  w->WhoID = id;
  w->ReadFromTable(QStringLiteral("ID='%1'").arg(id));
  UiTest::ShowAndWait(w);
  auto* personal = dynamic_cast<TStudentPersonalAcc*>(w->frmPersonalAcc.get());
  auto* vacc = dynamic_cast<TStudentVAcc*>(w->FrameVAcc1.get());
  ASSERT_NE(personal, nullptr);
  ASSERT_NE(vacc, nullptr);
  EXPECT_EQ(personal->Frame->Parent(), static_cast<TWinControl*>(w->gbAccounts));
  EXPECT_EQ(vacc->Frame->Parent(), static_cast<TWinControl*>(w->gbVAcc));
  EXPECT_FALSE(w->pPersonalAccShell->Visible());
  EXPECT_FALSE(w->btnPersonalAccModify->Visible()) << "the frame has its own button";
  EXPECT_FALSE(w->pVAccShell->Visible()) << "the candidate is accepted";
  QString number, bank, accID;
  TOOL_GetBankAccount(QStringLiteral("6"), id, number, bank, accID);
  // Makes sure that there is an account to compare; otherwise two empty texts would pass for a
  // match.
  ASSERT_FALSE(number.isEmpty());
  EXPECT_EQ(personal->Frame->oePersonalAcc->Text(), number.remove(u'/'));
  EXPECT_EQ(personal->Frame->btnPersonalAccModify->Caption(), "Zmień");
  EXPECT_EQ(personal->Frame->User.UserKey.Who, 6);
  EXPECT_EQ(personal->Frame->User.UserKey.WhoID, id.toInt());
  EXPECT_EQ(personal->Frame->User.Descriptor.IDFiled, "933");
  EXPECT_EQ(vacc->Frame->WhoID, id);
  EXPECT_EQ(vacc->Frame->oeVAccDefault->Text(), "(nie przydzielono)");
  // "Nowe" alone is a change the form saves.
  vacc->Frame->btnVAccDefaultCreateClick();
  // The click merely marks the creation as pending; the row is written by the form's save, after
  // which the frame counts as unmodified again.
  EXPECT_TRUE(vacc->Modified());
  Msgs->Clear();
  ASSERT_TRUE(w->aSaveExecute()) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + id), "1");
  EXPECT_FALSE(vacc->Modified());
  w->PageControl->SetActivePage(w->tsSuplement);
  Grab(w, QStringLiteral("frmEnrCandidateAE-accounts.png"));
}

TEST_P(BankAccountsServerTest, ThePickListStartsAtTheFirmLastChosen) {
  // The remembered name is shared by all pick lists and is returned by reference, so it is emptied
  // first; a name left by an earlier choice would decide where round 0 starts.
  RememberedPickedFirmName().clear();
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<TfrmPickListFirm> pick(Make<TfrmPickListFirm>(nullptr));
    TLigGrid* g = pick->FrameFirmsList->ogFirms;
    UiTest::ShowAndWait(pick.get());
    SettleGrid(g);
    if (round == 0) {
      ASSERT_TRUE(GoTo(g, "NAME1", QStringLiteral("Stocznia Północ")));
      pick->Choose();
      EXPECT_TRUE(pick->Choosen);
      EXPECT_EQ(pick->SimpleCode, FirmID("Stocznia Północ"));
      // Stored by the test itself through that reference. The list of round 1 is a new object, so
      // the name is the only thing that can carry the choice over.
      RememberedPickedFirmName() = g->GetCurrentRowCell(QStringLiteral("NAME1")).trimmed();
    } else {
      UiTest::ProcessEvents();
      SettleGrid(g);
      EXPECT_EQ(g->GetCurrentRowCell(QStringLiteral("NAME1")).trimmed(), "Stocznia Północ");
    }
    pick->Close();
  }
}

TEST_P(BankAccountsServerTest, VirtualAccountsOfEveryModeThroughTheServer) {
  Setting(QStringLiteral("BANKNO"), QStringLiteral("10201026"));
  Setting(QStringLiteral("SCHOOLNO"), QStringLiteral("1234"));
  Setting(QStringLiteral("SCHOOLNO_ALT"), QStringLiteral("1235"));
  // A regular row is needed: an album number above 0, and below also a full PESEL of 11 digits for
  // the mode that builds its code from it.
  const QString student = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ALBUM > 0 AND SSYS = 1");
  DirectOk("UPDATE E_STUDENTS SET PESEL = '04250812345', START_DATE = NULL WHERE ID = " + student);
  const QString album = DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + student);
  const QString fac = DirectValue("SELECT FAC FROM E_STUDENTS WHERE ID = " + student);
  // Each row gives a mode, what is typed into the two edits, and either the fields sent or the
  // refusal expected. For a student with ID 7, "hq" pads the ID to 000000000007 and sends it under
  // the name vq; for faculty 1, "yv" puts the faculty before the PESEL, 104250812345. Both make
  // the same 12 characters that "vq" demands of a typed code.
  struct TCase {
    const char *Mode, *AccID, *Code;
    QString Sent;  // the request's fields after the bank and school numbers; empty: refused
    const char* Refusal;
  } cases[] = {
      {"xr", "", "", QStringLiteral("01{#}%1{#}xr{#}01").arg(student), ""},
      {"tz", "", "", QStringLiteral("00{#}%1{#}tz{#}00").arg(student), ""},
      {"hq", "", "", QStringLiteral("%1{#}%2{#}vq{#}00").arg(student.rightJustified(12, u'0'), student), ""},
      {"vq", "000000004321", "", QStringLiteral("000000004321{#}%1{#}vq{#}0").arg(student), ""},
      {"vq", "00000000432", "", QString(), "Niepoprawny kod rachunku - powinien mieć 12 cyfr!"},
      {"oq", "", "11", QStringLiteral("01{#}%1{#}11{#}01").arg(student), ""},
      {"oq", "", "1", QString(), "Niepoprawny kod wydziału - powinien mieć 2 cyfry!"},
      {"oq", "", "ab", QString(), "Niepoprawny kod wydziału!"},
      {"yv", "", "", QStringLiteral("%1{#}%2{#}vq{#}0").arg(fac + "04250812345", student), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mode) + " " + c.AccID + c.Code);
    // Set before the frame is made, so that each round's frame works in its own mode. The rows of
    // the round before are deleted too, or its account would be shown in place of the missing one.
    Setting(QStringLiteral("VACC_MODE"), QLatin1String(c.Mode));
    Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER = " + student);
    std::unique_ptr<TFrameVAcc> f(Make<TFrameVAcc>(nullptr));
    f->DoCreate();
    f->WhoID = student;
    f->ReadFromTable();
    EXPECT_EQ(f->oeVAccDefault->Text(), "(nie przydzielono)");
    if (*c.AccID) f->oeAccID->SetText(QLatin1String(c.AccID));
    if (*c.Code) f->oeCode->SetText(QLatin1String(c.Code));
    f->btnVAccDefaultCreateClick();
    // Emptied after the frame has read its data and just before the save, so that the requests
    // found are those of DoUpdate alone.
    ClearLog();
    Msgs->Clear();
    const bool done = f->DoUpdate();
    const auto sent = Log(QStringLiteral("31"));
    // A code typed wrongly is refused before anything goes to the server. The creation stays
    // pending, so the user can correct the code and save again.
    if (c.Sent.isEmpty()) {
      EXPECT_FALSE(done);
      EXPECT_TRUE(sent.isEmpty());
      EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{QString::fromUtf8(c.Refusal)});
      EXPECT_EQ(f->Pending(), 1) << "the creation stays pending";
      continue;
    }
    ASSERT_TRUE(done) << Msgs->Boxes().join('\n').toStdString();
    ASSERT_EQ(sent.size(), 1);
    const QString school = QStringLiteral("1234");
    // The full request for mode xr and a student with ID 7 is 10201026{#}1234{#}01{#}7{#}xr{#}01.
    // In all the modes tried here the school number is SCHOOLNO; the alternative one set above
    // does not appear.
    EXPECT_EQ(sent[0].Body, QStringLiteral("10201026{#}") + school + QStringLiteral("{#}") + c.Sent);
    // The number shown passes the account check.
    const QStringList parts = f->oeVAccDefault->Text().split(u' ');
    // Asserted, not just expected: the parts are indexed up to 2 on the next line.
    ASSERT_EQ(parts.size(), 3) << f->oeVAccDefault->Text().toStdString();
    EXPECT_EQ(CheckAccountNumber(parts[0], parts[1], parts[2]), TAccountCheck::Valid) << f->oeVAccDefault->Text().toStdString();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + student), "1");
    // With the account in place there is nothing more to create, so the button goes off.
    EXPECT_FALSE(f->btnVAccDefaultCreate->Enabled());
  }

  // Thirteen characters (more than the edit takes) are refused as well.
  const TVAccArguments thirteen = MakeVAccArguments(QStringLiteral("vq"), QStringLiteral("**"), nullptr,
                                                    QStringLiteral("0000000043210"), QString(), student);
  EXPECT_FALSE(thirteen.Ok);
  // KeepPending is the counterpart of Pending() staying 1 in the loop above: the fault lies in a
  // typed code that can be corrected.
  EXPECT_TRUE(thirteen.KeepPending);

  // Refusals that drop the creation: "zuh" with album 0, "yv" with a PESEL of 10.
  const QString candidate = DirectValue("SELECT MAX(ID) FROM E_STUDENTS");
  // One row serves both refusals: album 0 for the first mode, a PESEL one digit short for the
  // second.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 0, PESEL = '0425081234' WHERE ID = " + candidate);
  for (const auto& [mode, refusal] : {std::pair{"zuh", "Konto można nadać wyłącznie kandydatom z nadanym numerem albumu!"},
                                      std::pair{"yv", "Konto można nadać wyłącznie kandydatom z prawidłowym numerem PESEL!"}}) {
    Setting(QStringLiteral("VACC_MODE"), QLatin1String(mode));
    std::unique_ptr<TFrameVAcc> f(Make<TFrameVAcc>(nullptr));
    f->DoCreate();
    f->WhoID = candidate;
    f->ReadFromTable();
    f->btnVAccDefaultCreateClick();
    ClearLog();
    Msgs->Clear();
    EXPECT_FALSE(f->DoUpdate()) << mode;
    EXPECT_TRUE(Log(QStringLiteral("31")).isEmpty());
    EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{QString::fromUtf8(refusal)});
    // Here the person's own data is at fault and not a typed code, so saving again would not help;
    // the creation is dropped and does not hold up later saves.
    EXPECT_EQ(f->Pending(), 0) << mode;
  }

  // "Nowe" then "Usuń" leaves nothing pending: saving sends nothing.
  Setting(QStringLiteral("VACC_MODE"), QStringLiteral("xr"));
  std::unique_ptr<TFrameVAcc> f(Make<TFrameVAcc>(nullptr));
  f->DoCreate();
  f->WhoID = candidate;
  f->ReadFromTable();
  f->btnVAccDefaultCreateClick();
  f->btnVAccDefaultDeleteClick();
  EXPECT_EQ(f->oeVAccDefault->Text(), "Konto zostanie usunięte przy zapisie");
  EXPECT_EQ(f->Pending(), 0);
  ClearLog();
  // With nothing pending DoUpdate succeeds without a request, so a form that saves its frames in
  // turn is not stopped by an idle one.
  EXPECT_TRUE(f->DoUpdate());
  EXPECT_TRUE(Log(QStringLiteral("31")).isEmpty());
  // A payer without an id offers only "Nowe".
  f->WhoID = QStringLiteral("-1");
  // Changing WhoID alone does not repaint the frame; ShowAccount brings the text and the buttons
  // in line with the new payer.
  f->ShowAccount();
  EXPECT_EQ(f->oeVAccDefault->Text(), "(nie przydzielono)");
  EXPECT_TRUE(f->btnVAccDefaultCreate->Enabled());
  EXPECT_FALSE(f->btnVAccDefaultDelete->Enabled());
}

TEST_P(BankAccountsServerTest, AGroupInModeZuhSkipsRowsWithoutAnAlbum) {
  Setting(QStringLiteral("BANKNO"), QStringLiteral("10201026"));
  Setting(QStringLiteral("SCHOOLNO"), QStringLiteral("1234"));
  const QString ids = QStringLiteral("8,9,10");
  // The middle one of the three rows gets no album, so the test also shows that the run goes on to
  // row 10 after skipping 9.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 0 WHERE ID = 9");
  DirectOk("DELETE FROM C_VIRTUAL_ACC WHERE OWNER IN (" + ids + ")");
  std::unique_ptr<TLigForm> host(Make<TLigForm>(nullptr, fsNormal));
  host->SetBounds(0, 0, 400, 300);
  // The host owns the grid, hence the plain pointer; the host must outlive every use of it.
  auto* g = Make<TLigGrid>(host.get());
  g->SetParent(host.get());
  g->SetAlign(alClient);
  g->SetGridColumns(QStringLiteral("ID"), QString(), QStringLiteral("ID"));
  g->DefineSQL_Fields(QStringLiteral("S.ID"), QStringLiteral("ID"));
  // The alias S is used by the field list and by the filter below, so it has to stay the same in
  // all three.
  g->SQL_Table = QStringLiteral("E_STUDENTS S");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // A grid of this test's own, read in no particular order: it needs no
  // sort scheme.
  g->SortSchemeRequired = false;
  g->SetSQL_Filter(QStringLiteral("S.ID in (") + ids + u')');
  UiTest::ShowAndWait(host.get());
  g->Refresh();
  SettleGrid(g);
  // Waits until the three rows are in, since the selection that follows decides which students the
  // dialog handles.
  ASSERT_EQ(g->CachedRowsCurrent(), 3);
  // Selecting is switched on before the rows are selected; the grid was made without it.
  g->SetSelectingAllowed(true);
  g->SelectAllRows();
  // Declared after the host, so it is destroyed first and does not outlive the grid it points to.
  std::unique_ptr<TfrmGroupVAccCreate> dialog(Make<TfrmGroupVAccCreate>(nullptr, QStringLiteral("zuh")));
  dialog->LigGrid = g;
  dialog->AllowAll = true;
  UiTest::ShowAndWait(dialog.get());
  Msgs->Answers = {true};
  ClearLog();
  // The click returns the number of accounts made: 3 rows selected, 1 skipped, so 2. The requests
  // in the log and the rows in the table must agree with it. The answer prepared above is for the
  // question asked before the run.
  EXPECT_EQ(dialog->btnExecuteClick(), 2) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Log(QStringLiteral("31")).size(), 2);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = 9"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER IN (8,10)"), "2");
  dialog->Close();
}

TEST_P(BankAccountsServerTest, TheChargesFinancialAccounts) {
  const QString fac1 = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE FAC = 1");
  const QString fac2 = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE FAC = 2");
  const QString general = DirectValue("SELECT ID FROM C_FINACC WHERE NAME = 'Ogólne'");
  const QString tuition = DirectValue("SELECT ID FROM C_FINACC WHERE NAME = 'Czesne'");
  const QString firms = DirectValue("SELECT ID FROM C_FINACC WHERE NAME = 'Opłaty firm'");
  // Adds a row for faculty 1 to charge type 21, with other accounts than those a firm should get.
  // A firm has no faculty, so the case below can show that this row does not take the place of the
  // firms' account.
  DirectOk("INSERT INTO C_CHRG_TYPE_DET (CHRG_TYPE, UNV, FAC, STYP, SSYS, ACC_CUR_ID, ACC_FUT_ID) VALUES (21, 0, 1, 0, 0, " +
           general + ", " + general + ")");
  struct TCase {
    const char* Name;
    QString Who, WhoID, Type;
    bool Found;
    QString Current, Future;
  } cases[] = {
      {"the faculty's row beats FAC 0", "1", fac1, "10", true, tuition, general},
      {"FAC 0 for another faculty", "1", fac2, "10", true, general, general},
      {"a firm takes the first row", "3", "1", "21", true, firms, firms},
      {"no row for a firm", "3", "1", "99", false, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    // Both results start as "x", so the case without a row also proves that they are emptied and
    // not merely left alone.
    QString future = QStringLiteral("x"), current = QStringLiteral("x");
    // The function returns the future account before the current one, while the table lists them
    // the other way round; swapping the two strings would compile without a warning.
    EXPECT_EQ(GetChargeFinAccounts(c.Who, c.WhoID, c.Type, future, current), c.Found);
    EXPECT_EQ(current, c.Current);
    EXPECT_EQ(future, c.Future);
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  }
  // No row for a student: the error that can be silenced, once per account.
  Msgs->Clear();
  QString future, current;
  EXPECT_FALSE(GetChargeFinAccounts("1", fac1, "99", future, current));
  const QStringList ignorable = Msgs->Of(QStringLiteral("errorign"));
  // Asserted because both entries are indexed below; the current account is reported first, the
  // future one second.
  ASSERT_EQ(ignorable.size(), 2);
  EXPECT_TRUE(ignorable[0].startsWith("Nie udało się dobrać bieżącego konta księgowego dla studenta:"));
  EXPECT_TRUE(ignorable[1].startsWith("Nie udało się dobrać przyszłego konta księgowego"));
  // A "NULL" type warns; so does an empty one.
  for (const char* type : {"NULL", ""}) {
    Msgs->Clear();
    EXPECT_FALSE(GetChargeFinAccounts("3", "1", QLatin1String(type), future, current));
    EXPECT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1) << type;
  }
}

// A financial account's editor keeps each text as long as its column: an
// account saved unchanged keeps its whole 28-character number, a long
// description is kept whole.
TEST_P(BankAccountsServerTest, AFinancialAccountKeepsItsWholeNumberAndDescription) {
  // PL and 26 digits make 28 characters, longer than a bare account number, so an edit limited to
  // the 26 digits would cut it at the first save.
  const QString id = DirectValue("SELECT ID FROM C_FINACC WHERE NUMBER = 'PL26105014451000002276470462'").trimmed();
  ASSERT_FALSE(id.isEmpty());
  // The order matters: the row read back is a list in this order, and index 4 used below is DESCR.
  const QString columns = QStringLiteral("NUMBER, NAME, BANK_ID, TO_PK, DESCR, WHO");
  const auto whole = [&] {
    QStringList row;
    for (const QString& c : columns.split(QStringLiteral(", ")))
      row << DirectValue(QStringLiteral("SELECT %1 FROM C_FINACC WHERE ID = %2").arg(c, id));
    return row;
  };
  const QStringList before = whole();
  const auto restore = qScopeGuard([&] {
    // Only the description is put back, as it is the one column the test changes.
    Direct(QStringLiteral("UPDATE C_FINACC SET DESCR = '%1' WHERE ID = %2").arg(before[4], id));
  });
  {
    std::unique_ptr<TfrmFinAccountsAE> editor(Make<TfrmFinAccountsAE>(nullptr));
    editor->Prepare(id, nullptr);
    EXPECT_EQ(editor->eNumber->Text(), "PL26105014451000002276470462");
    ASSERT_TRUE(editor->Save());
  }
  EXPECT_EQ(whole(), before);
  const QString longText = QStringLiteral("Rozliczenia z pracownikami etatowymi i zleceniobiorcami uczelni");
  {
    std::unique_ptr<TfrmFinAccountsAE> editor(Make<TfrmFinAccountsAE>(nullptr));
    editor->Prepare(id, nullptr);
    editor->eDescr->SetText(longText);
    // The text is checked in the edit before the save, so a failure tells whether the edit or the
    // write to the table cut it.
    EXPECT_EQ(editor->eDescr->Text(), longText);
    ASSERT_TRUE(editor->Save());
  }
  // The expected row differs from the first one in the description alone, so a save that disturbed
  // another column would fail here.
  QStringList after = before;
  after[4] = longText;
  EXPECT_EQ(whole(), after);
}

// No choice and all four types mean the same, no restriction, so both give an empty condition.
// Repeated types are named once: "2, 2" gives WHO in (2). Text that is not a plain list of numbers
// gives no condition at all, not a part of one.
TEST(FinAccountTypesTest, TheFilterRestrictsWhoToTheChosenTypes) {
  EXPECT_EQ(FinAccountTypesCondition(""), "");
  EXPECT_EQ(FinAccountTypesCondition("0,1,2,3"), "");
  EXPECT_EQ(FinAccountTypesCondition("1,3"), "WHO in (1,3)");
  EXPECT_EQ(FinAccountTypesCondition("2, 2"), "WHO in (2)");
  EXPECT_EQ(FinAccountTypesCondition("1) or (1=1"), "");
  // The address is put into capitals to match UPPER() in the query, and its apostrophe is doubled
  // so that it stays inside the SQL text.
  EXPECT_EQ(FirmAddressCondition("o'connor"), "POSITION('O''CONNOR' IN UPPER(F.ADDRES)) > 0");
}

TEST_P(BankAccountsServerTest, TheFourWindowsFromTheirMenuEntries) {
  auto* banks = dynamic_cast<TfrmBanks*>(Open("acChrgBanks", BanksFormKind));
  ASSERT_NE(banks, nullptr);
  EXPECT_EQ(banks->Caption(), "Banki");
  SettleGrid(banks->ogList);
  EXPECT_EQ(banks->ogList->CachedRowsCurrent(), 3);
  Grab(banks, QStringLiteral("frmBanks.png"));
  // A bank added through the editor is read again by the dictionary.
  {
    std::unique_ptr<TfrmBanksAE> editor(Make<TfrmBanksAE>(banks));
    editor->Prepare(QString(), banks->ogList);
    EXPECT_EQ(editor->Caption(), "Dodanie nowego banku");
    editor->FillBankNo(QStringLiteral("1240"));
    editor->eName->SetText(QStringLiteral("Bank Pekao"));
    // Four digits are not yet a whole branch number, so saving stays closed although the name is
    // filled in; with the eight digits of 12401037 it opens.
    EXPECT_FALSE(editor->btnSave->Enabled());
    editor->FillBankNo(QStringLiteral("12401037"));
    editor->chbCRC->SetChecked(true);
    EXPECT_TRUE(editor->btnSave->Enabled());
    ASSERT_TRUE(editor->Save());
    // The new bank is looked up by its code and by its number, which shows that the dictionary
    // took it in after the save without being cleared by the test.
    EXPECT_EQ(TTDictionary::GetTDicBanks()->GetNameByCD(editor->SavedCD()), "Bank Pekao");
    EXPECT_TRUE(TTDictionary::GetTDicBanks()->GetCRCByCD(editor->SavedCD()));
    EXPECT_EQ(TTDictionary::GetTDicBanks()->GetCDByNumber("12401037"), editor->SavedCD());
  }
  banks->Close();
  UiTest::ProcessEvents();

  auto* accounts = dynamic_cast<TfrmFinAccounts*>(Open("acChrgFinancialAccounts", FinAccountsFormKind));
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(accounts->Caption(), "Konta księgowe");
  SettleGrid(accounts->ogList);
  const int all = accounts->ogList->CachedRowsCurrent();
  EXPECT_EQ(all, DirectValue("SELECT COUNT(*) FROM C_FINACC").toInt());
  Grab(accounts, QStringLiteral("frmFinAccounts.png"));
  // The position in the list of types is the WHO code itself, so item 3 must leave the accounts
  // with WHO = 3.
  accounts->ofTypes->SetItemChecked(3, true);
  accounts->ApplyFilter();
  SettleGrid(accounts->ogList);
  EXPECT_EQ(accounts->ogList->CachedRowsCurrent(), DirectValue("SELECT COUNT(*) FROM C_FINACC WHERE WHO = 3").toInt());
  accounts->Close();
  UiTest::ProcessEvents();

  auto* personal = dynamic_cast<TfrmPersonalAccounts*>(Open("acChrgUserAccounts", PersonalAccountsFormKind));
  ASSERT_NE(personal, nullptr);
  EXPECT_EQ(personal->Caption(), "Konta bankowe osób i firm");
  for (int kind = 0; kind < 3; ++kind) {
    personal->cbKind->SetItemIndexCh(kind);
    UiTest::ProcessEvents();
    // The combo counts from 0 and the payer kinds from 1, so the choices 0, 1 and 2 stand for WHO
    // 1, 2 and 3.
    EXPECT_EQ(personal->FWho, kind + 1);
    // CurrentGrid() is asked for again after each change, since it goes by the kind chosen.
    SettleGrid(personal->CurrentGrid());
    EXPECT_GT(personal->CurrentGrid()->CachedRowsCurrent(), 0) << kind;
    Grab(personal, QStringLiteral("frmPersonalAccounts-%1.png").arg(kind + 1));
  }
  personal->Close();
  UiTest::ProcessEvents();

  auto* firms = dynamic_cast<TfrmFirms*>(Open("acChrgFirms", FirmsFormKind));
  ASSERT_NE(firms, nullptr);
  firms->Close();
  UiTest::ProcessEvents();
}

// Bool() runs every TEST_P above twice, once for each database, with LoggedInTest::Name giving the
// runs their names. The plain TESTs need no database and run once.
INSTANTIATE_TEST_SUITE_P(Db, BankAccountsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
