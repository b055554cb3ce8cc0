// The charge editor, the detailed list of a payer and the group removal on
// both databases: what a save writes (add, edit with its history, a
// correction, a zero charge, a change of type, the overpayment settled),
// what stops one, a group add with its default days, a failure midway and
// an abort, extra charges computed by a fake plugin; the detailed list's
// rows, locks, deletion, quick paid switch and invoices; the removal of
// chosen types for a selection; and the windows from "Lista opłat".

#include <QDir>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChrgBenefits.h"
#include "charges/ledger/taChargesDetailedList.h"
#include "charges/ledger/taChargesGroupRemove.h"
#include "charges/ledger/taChargesMainList.h"
#include "tests/support/LayoutCheck.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"
#include "foundation/tools/Tools.Security.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/SilentReportsChooser.h"

namespace {

// What the last printout chosen published, and of which kinds.
struct TPrinted {
  // Goes up once for each chooser shown, so a test can tell "nothing was printed" (0) from one
  // printout. Tests that run a window more than once assign `Printed = {}` in between, or the
  // counts would add up.
  int Count = 0;
  // Filled when the chooser is created, by the factory set in SetUp, and not by ShowModal as the
  // other fields are.
  QString Type, Subtype;
  // Keyed by the variable's name. A name that was not published has no entry, so `value()` gives
  // an empty list or text for it.
  QMap<QString, QStringList> Lists;
  QMap<QString, QString> Texts;
};

// Takes the place of the printout chooser. When shown, it copies the published variables it knows
// by name into the fixture's TPrinted and returns at once, so no test waits for a choice. A test
// that needs another variable has to add its name to one of the two lists below.
class TRecordingChooser : public TSilentReportsChooser {
public:
  explicit TRecordingChooser(TPrinted& APrinted) : FPrinted(APrinted) {}
  int ShowModal() override {
    ++FPrinted.Count;
    // These variables are read as lists, one line per printed row. Empty parts are dropped, so
    // "10,00\r\n20,00\r\n" gives two entries and not three; an empty value inside a list would
    // vanish as well and shift the ones after it.
    for (const char* name : {"CHRG_GR_ADD_FULLNAME", "CHRG_GR_ADD_AMOUNT_TOTAL", "CHRG_GR_REM_CHRG_IDS",
                             "CHRG_GR_REM_CHRG_DETAILS", "POSITION_DESC1", "AMOUNT_TOTAL", "CHRG_GR_ADD_DATE_TO",
                             "COPY_BENEFITS_AMOUNT_TOTAL", "COPY_BENEFITS_CHRG_TYPE", "SET_PAYED_CHRG_TYPE"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        FPrinted.Lists[QLatin1String(name)] = v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // These variables hold a single value and are kept as text. One that is not found leaves the
    // earlier entry in the map, another reason to reset TPrinted between two printouts of one
    // test.
    for (const char* name : {"CHRG_GR_REM_TOTAL", "NO_BANK_ACCOUNT_COUNT", "INV_NUM", "COPY_BENEFITS_DESCR",
                             "COPY_BENEFITS_DATE_TO", "SET_PAYED_PAYED_SHT", "SET_PAYED_DATE_PAYMENT"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        FPrinted.Texts[QLatin1String(name)] = v->sValue();
    // Ends as if the user had closed the chooser without picking a printout; the variables were
    // already copied above.
    return mrCancel;
  }

private:
  // A reference to the fixture's member, so the factory that hands it out must not outlive the
  // fixture. TearDown removes it.
  TPrinted& FPrinted;
};

// Numbers the blocks of five students. The counter lives as long as the process and is shared by
// the runs on both databases, so no two tests of one run get the same students. With twenty tests
// run twice, a full run takes 40 blocks, that is 200 students with an ID over 100; each further
// test needs ten more.
int NextStudentBlock() {
  static int block = 0;
  return block++;
}

// The fixture logs in through its base, installs the charges unit with its hooks and gives every
// test five students without charges. Tests set rows directly in the database, drive a window's
// actions without a user, then read the tables, the messages in Msgs and the last printout in
// Printed. Hooks, factory, settings and scripts are global, so whatever is set up here is undone
// in TearDown.
class ChargeEditorServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A failed ASSERT in the base's SetUp only returns from that function. Without this check the
    // rest would run with no login or server behind it.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // The dictionaries are singletons that outlive a test, and the test before may have run on the
    // other database or changed a dictionary row.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    // The settings object may exist already. It is remembered whether this fixture made it, so
    // that TearDown frees only its own.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    // The payers' names of the summaries, as the settings window keeps them.
    TASettings()->StudentIdentStr = QStringLiteral("$IMIE $NAZWISKO ($ALBUM)");
    TSettings::Clear();
    InitializeChargesUnit();
    // The factory stores the printout's kinds at creation and the chooser stores the variables
    // when shown, both in Printed. The lambda captures `this`, so it has to be replaced before the
    // fixture is destroyed.
    SetReportsChooserFactory([this](TComponent*, const QString& AType, const QString& ASubtype, bool) {
      Printed.Type = AType;
      Printed.Subtype = ASubtype;
      return std::unique_ptr<IReportsChooser>(new TRecordingChooser(Printed));
    });
    // Five students of this test alone, without charges.
    const auto rows = BodyRows(Server->Sql(
        QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID").toStdString()));
    // Block 2, for example, takes the rows 10 to 14 of the list ordered by ID. Students therefore
    // rises by ID, which the tests that script a failure at a given student depend on.
    const int block = NextStudentBlock();
    // The bound check stops short of the list's end when the database has too few students; the
    // assertion below then reports it instead of an invalid read.
    for (int i = 0; i < 5 && size_t(block * 5 + i) < rows.size(); ++i)
      Students << QString::fromStdString(rows[size_t(block * 5 + i)][0]);
    ASSERT_EQ(Students.size(), 5);
    // Charges left by an earlier run would upset the counts, since TearDown deletes none. The
    // tests use WHO = 1 for students throughout.
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(Students.join(u',')));
    DirectOk(QStringLiteral("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID IN (%1)").arg(Students.join(u',')));
    // Tests check the exact number of messages, so any from the preparation must not count.
    Msgs->Clear();
    // A dialog shown on its own (an extra charge asking for its amount) is cancelled.
    Cancel = std::make_unique<UiTest::ModalResponder>([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  }
  // Undoes SetUp and whatever the test installed. The hooks and the factory can hold references to
  // the test's locals or to the fixture, so they go before the fixture does.
  void TearDown() override {
    // The responder goes first, so that it no longer answers for forms while the windows are being
    // taken down.
    Cancel.reset();
    if (Main) {
      // The application lets go of its main form before that form is freed, so it is not left with
      // a pointer to a deleted window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    // Both plugin hooks are global, and one test's lambda captures a local list by reference. Left
    // in place, they would also change how later tests compute amounts.
    ChargePluginIDHook = nullptr;
    ChargeRunPluginHook = nullptr;
    SetReportsChooserFactory(nullptr);
    FinalizeChargesUnit();
    // A scripted failure that no request has matched yet would otherwise wait for a request of the
    // next test.
    Server->Control("script-clear");
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  // Replaces a setting by deleting every row of that name and inserting one for user 0, then
  // clears the cached settings so the new value is read. Call it before opening the window that
  // should obey it. Tests that switch a lock or a limit on end by writing No() again.
  void Setting(const QString& AName, const QString& AValue) {
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                 .arg(AName, AValue));
    TSettings::Clear();
  }
  // An editor for one payer, prepared as its show would.
  std::unique_ptr<TfrmChargeAE> Editor(const QString& AWhoID, const QString& AType, TAEWinType AMode = wtAdd,
                                       const QString& AChargeID = QString()) {
    // WHO is always "1" here, a student. For an edit AType is passed empty, as the type comes from
    // the row that is read.
    std::unique_ptr<TfrmChargeAE> e(Make<TfrmChargeAE>(nullptr, nullptr, QStringLiteral("1"), AWhoID, AType));
    // The mode and the source table are set before the row is read, and the row is read before
    // Prepare, which sets up the window from them. The editor is not shown, so its update and save
    // actions have to be called by hand.
    e->WindowType = AMode;
    e->SQL_TableSelect = QStringLiteral("E_STUDENTS S");
    if (!AChargeID.isEmpty()) e->ReadFromTable(AChargeID);
    e->Prepare();
    return e;
  }
  void Type(TLigEdit* AEdit, const QString& AText) { AEdit->SetText(AText); }
  QString Value(const QString& ASql) { return DirectValue(ASql); }
  // AWhere goes into the SQL as it is. Deleted charges are only flagged, so they are counted too
  // unless the condition names DELETED.
  int Count(const QString& AWhere, const char* ATable = "C_DETAILS") {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(ATable), AWhere)).toInt();
  }
  QString Mine(int AIndex) const { return QStringLiteral("WHO = 1 AND WHO_ID = ") + Students[AIndex]; }
  // Rests on IDs rising with each insert. Flagged rows count as well, and when a save also adds an
  // extra charge, that later row is the one returned.
  QString LastCharge(int AIndex) {
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE ") + Mine(AIndex));
  }
  // Inserts an unpaid charge due 2026-10-15, with the same amount and total and no deduction, and
  // returns its ID. AExtra and AExtraValues append further columns and values, and both must begin
  // with a comma: ", EX_PAYM_FROM_CHRG" with ", 15" links the new row to charge 15.
  QString AddRow(int AIndex, int AType, const char* AAmount, const QString& AExtra = QString(),
                 const QString& AExtraValues = QString()) {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, "
                            "AMOUNT_TOTAL, AMOUNT_PAYED, PAYED, DATE_TO, DESCR%4) VALUES (1, %1, %2, %3, 0, 0, %3, 0, "
                            "'%5', '2026-10-15', 'Wiersz testu'%6)")
                 .arg(Students[AIndex])
                 .arg(AType)
                 .arg(QLatin1String(AAmount), AExtra, No(), AExtraValues));
    // Adds the type's header with default day 10 only if the student has none, so two charges of
    // one type share one header. Firebird needs a FROM in every SELECT, hence its one-row table
    // RDB$DATABASE; PostgreSQL has no such table, and the clause is cut out for it.
    DirectOk(QStringLiteral("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, DEFAULT_DAY) SELECT 1, %1, %2, 10 FROM "
                            "RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM C_MAIN WHERE WHO = 1 AND WHO_ID = %1 AND "
                            "CHRG_TYPE = %2)")
                 .arg(Students[AIndex])
                 .arg(AType)
                 .replace(QStringLiteral(" FROM RDB$DATABASE"), Postgres() ? QString() : QStringLiteral(" FROM RDB$DATABASE")));
    return LastCharge(AIndex);
  }
  // The cleared flag as each database stores it; the base's True() gives the set one. Conditions
  // on PAYED or DELETED must use these two to run on both.
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // An INSERT's head as the driver sends it: PostgreSQL gets the table's name in lower case.
  QString InsertInto(const QString& ATable) const {
    return QStringLiteral("INSERT INTO ") + (Postgres() ? ATable.toLower() : ATable);
  }
  // Renders the window and checks that a picture came out. The file is written only when
  // TARVO_GRAB_DIR names a folder, so an ordinary run leaves nothing on disk.
  void Grab(TCustomForm* AForm, const char* AName) {
    const QImage shot = UiTest::Grab(AForm);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  }

  // Kept as text because the IDs are only ever pasted into SQL and compared with values read back
  // as text.
  QStringList Students;
  // Answers every dialog with a cancel. A test that has to work inside a modal window resets it
  // first and puts its own responder in place.
  std::unique_ptr<UiTest::ModalResponder> Cancel;
  TPrinted Printed;
  // Set only by the test that starts from the main window; TearDown frees it, so the test must
  // not.
  TfrmMain* Main = nullptr;
  bool OwnSettings = false;
};

// Follows one charge through an add, an edit and a correction. Each step reads what the one before
// wrote, so their order matters.
TEST_P(ChargeEditorServerTest, AddEditAndCorrect) {
  auto e = Editor(Students[0], QStringLiteral("10"));
  // The type passed to the constructor has to be the one selected after Prepare, or the amounts
  // below would be saved under another type.
  ASSERT_EQ(e->ocbChargeType->SelectedKey(), "10");
  // Amount 120 and a total of 100 typed give the deduction 20.
  Type(e->eAmount, QStringLiteral("120"));
  Type(e->eAmountTotal, QStringLiteral("100"));
  EXPECT_EQ(e->eAmountDeducted->Text(), "20,00");
  // A deduction below zero gives no valid total, shown as "?". Typing 20 again brings the total
  // back to 120 - 20 = 100, so the invalid state does not stick.
  Type(e->eAmountDeducted, QStringLiteral("-5"));
  EXPECT_EQ(e->eAmountTotal->Text(), "?");
  Type(e->eAmountDeducted, QStringLiteral("20"));
  EXPECT_EQ(e->eAmountTotal->Text(), "100,00");
  e->eDescr->SetText(QStringLiteral("Legitymacja duplikat"));
  // Without a shown window nothing calls the action's update, and the button's state would not
  // follow the typed values.
  e->acButtonSaveUpdate();
  ASSERT_TRUE(e->btnSave->Enabled());
  ClearLog();
  // The extra charge's dialog copies the master's choices; a box left without
  // one stays without one.
  int extras = 0;
  {
    // This responder answers in place of the fixture's for the length of the save, since the
    // checks must run while the extra charge's dialog is open. The counter proves that the dialog
    // really came; without it the checks could be skipped unseen.
    UiTest::ModalResponder check([&](TCustomForm& AForm) {
      if (auto* x = dynamic_cast<TfrmChargeAE*>(&AForm)) {
        ++extras;
        EXPECT_FALSE(x->ocbState->InErrorState());
        EXPECT_FALSE(x->cbSemNo->InErrorState());
        EXPECT_EQ(x->cbSemAk->SelectedKey(), e->cbSemAk->SelectedKey());
      }
      AForm.SetModalResult(mrCancel);
    });
    e->acButtonSaveExecute();
  }
  EXPECT_EQ(extras, 1);
  // The card fee's interest type follows it as its extra charge: that dialog
  // opens (cancelled here) and warns that its type has no plugin to count it.
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // The size is asserted before index 0 is read, so a missing warning ends the test instead of
  // reading past the list.
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].startsWith("Wybrany typ opłaty nie posiada procedury dołączanej"));
  // The extra charge was cancelled and wrote no row, so the newest row is the main charge itself.
  const QString id = LastCharge(0);
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(e->FsAddedChrgID, id);
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + id).toDouble(), 100.0);
  EXPECT_EQ(Value("SELECT AMOUNT_DEDUCTED FROM C_DETAILS WHERE ID = " + id).toDouble(), 20.0);
  // SetUp deleted the student's headers, so this one was made by the save.
  EXPECT_EQ(Count(Mine(0) + " AND CHRG_TYPE = 10", "C_MAIN"), 1);
  EXPECT_NE(Value("SELECT ACC_CUR_ID FROM C_DETAILS WHERE ID = " + id), "0");

  // An edit keeps one version of the row.
  auto ed = Editor(Students[0], QString(), wtEdit, id);
  EXPECT_EQ(ed->eAmountTotal->Text(), "100,00");
  // Only the amount changes. The deduction of 20 is read from the row and kept, so the total
  // becomes 150 - 20 = 130.
  Type(ed->eAmount, QStringLiteral("150"));
  ed->acButtonSaveExecute();
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + id).toDouble(), 130.0);
  EXPECT_EQ(Count("C_DETAILS_ID = " + id, "C_DETAILS_HISTORY"), 1);

  // A correction names the charge it corrects.
  auto c = Editor(Students[0], QStringLiteral("10"));
  // Set after Prepare and before the save. It turns a plain add into a correction, for which a
  // negative amount is accepted.
  c->CorrectedId = id;
  Type(c->eAmount, QStringLiteral("-30"));
  c->acButtonSaveExecute();
  EXPECT_EQ(Value("SELECT CORRECTED_ID FROM C_DETAILS WHERE ID = " + LastCharge(0)), id);
}

// A charge marked as exported keeps in FK_CORRECTION how far its total has moved since then, added
// up over several saves.
TEST_P(ChargeEditorServerTest, AnExportedChargesCorrectionsAddUp) {
  const QString id = AddRow(0, 10, "100", QStringLiteral(", FK_EXPORTED"), QStringLiteral(", '%1'").arg(True()));
  // The starting point is 100 with a deduction of 50, so the total is 50.
  DirectOk("UPDATE C_DETAILS SET AMOUNT_DEDUCTED = 50, AMOUNT_TOTAL = 50 WHERE ID = " + id);
  // A deduction of 30 gives a total of 70, which is 20 more than 50. A deduction of 10 then gives
  // 90, another 20, so the stored correction is 40. Keeping only the last step would leave 20.
  for (const auto& [deduction, correction] : {std::pair{"30", 20.0}, std::pair{"10", 40.0}}) {
    // A fresh editor for each pass, so the second one starts from the row as the first one saved
    // it.
    auto e = Editor(Students[0], QString(), wtEdit, id);
    // The same text is entered twice on purpose: the correction follows the change of the total,
    // not the number of entries.
    Type(e->eAmountDeducted, QLatin1String(deduction));
    Type(e->eAmountDeducted, QLatin1String(deduction));
    e->acButtonSaveExecute();
    EXPECT_EQ(Value("SELECT FK_CORRECTION FROM C_DETAILS WHERE ID = " + id).toDouble(), correction) << deduction;
  }
}

TEST_P(ChargeEditorServerTest, AZeroChargeWritesNothingAndTheTypeLeftLosesItsHeader) {
  auto z = Editor(Students[1], QStringLiteral("13"));
  Type(z->eAmount, QStringLiteral("0"));
  z->acButtonSaveExecute();
  // The field normally holds the new row's ID; here "-3" reports that a zero charge was skipped.
  EXPECT_EQ(z->FsAddedChrgID, "-3");
  EXPECT_EQ(Count(Mine(1)), 0);  // neither the charge nor its extra fee

  // AddRow also gives the student a header for type 10, the one that must be gone after the change
  // of type.
  const QString id = AddRow(1, 10, "22");
  auto e = Editor(Students[1], QString(), wtEdit, id);
  e->ocbChargeType->SelectItemByKey(QStringLiteral("13"));
  e->acButtonSaveExecute();
  EXPECT_EQ(Value("SELECT CHRG_TYPE FROM C_DETAILS WHERE ID = " + id), "13");
  // The charge was the only one of type 10, so that header goes with it, and one for type 13 is
  // made.
  EXPECT_EQ(Count(Mine(1) + " AND CHRG_TYPE = 10", "C_MAIN"), 0);
  EXPECT_EQ(Count(Mine(1) + " AND CHRG_TYPE = 13", "C_MAIN"), 1);
}

TEST_P(ChargeEditorServerTest, APayoutByTransferNeedsABankAccount) {
  // Removes any account the student may already have, or the save would find one and go through.
  DirectOk("DELETE FROM C_USERSACC WHERE WHO = 1 AND WHO_ID = " + Students[2]);
  auto e = Editor(Students[2], QStringLiteral("15"));
  ASSERT_TRUE(e->ocbPayMeth->Visible());
  // Payment method "1" comes preselected for this type. The save stops because of it, although the
  // test never touches the box.
  EXPECT_EQ(e->ocbPayMeth->SelectedKey(), "1");
  Type(e->eAmount, QStringLiteral("500"));
  e->acButtonSaveExecute();
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("nie ma określonego konta bankowego"));
  EXPECT_EQ(Count(Mine(2)), 0);
}

TEST_P(ChargeEditorServerTest, ArrearsAreSettledAgainstAnOverpaymentForTheWholeTotal) {
  // An overpayment of 10 kept on a paid row of its own.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, "
                          "SURCHARGE, PAYED, STATE, DATE_TO, DATE_PAYMENT, DESCR, CREATE_TIME) VALUES (1, %1, 10, 0, 0, "
                          "10, 10, '%2', 0, '2026-10-01', '2026-09-28', 'Nadpłata', '2026-09-28 10:00:00')")
               .arg(Students[3], True()));
  // Read before the new charge is saved; afterwards LastCharge returns the new one.
  const QString over = LastCharge(3);
  auto e = Editor(Students[3], QStringLiteral("10"));
  // The amount of 20 and arrears of 5 make a total of 25, the sum the overpayment is settled
  // against.
  Type(e->eAmount, QStringLiteral("20"));
  Type(e->eAmountUnpayed, QStringLiteral("5"));
  EXPECT_EQ(e->eAmountTotal->Text(), "25,00");
  e->acButtonSaveExecute();
  // The old row had 10 paid against a total of 0. Its total rises to 10 and its surcharge falls to
  // 0, so the payment now covers it exactly. The new charge keeps 25 - 10 = 15; settling against
  // the amount alone would leave a different rest.
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + over).toDouble(), 10.0);
  EXPECT_EQ(Value("SELECT SURCHARGE FROM C_DETAILS WHERE ID = " + over).toDouble(), 0.0);
  // The rest of the whole 25 stays to pay.
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + LastCharge(3)).toDouble(), 15.0);
}

TEST_P(ChargeEditorServerTest, AGroupAddWithDefaultDaysStopsAtAFailureAndPrintsAfterAnAbort) {
  // The first student's header has the default day 10, the others none.
  DirectOk("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, DEFAULT_DAY) VALUES (1, " + Students[0] + ", 10, 10)");
  // Opens a group editor for the five students, ready to save: with AAuto the amounts come from
  // the plugin, otherwise each student is charged 40. The payer's ID is "-1", since there is no
  // single payer.
  const auto group = [this](bool AAuto) {
    std::unique_ptr<TfrmChargeAE> e(Make<TfrmChargeAE>(nullptr, nullptr, QStringLiteral("1"), QStringLiteral("-1"),
                                                       QStringLiteral("10")));
    // The group flag and the selection must be set before Prepare, which sets up the window for
    // them.
    e->GroupAdd = true;
    e->SQL_TableSelect = QStringLiteral("E_STUDENTS S");
    e->SQL_GroupSelect = QStringLiteral("S.ID in (%1)").arg(Students.join(u','));
    e->Prepare();
    // The rows have to be in the grid before they can all be selected.
    SettleGrid(e->ogGroup);
    e->ogGroup->SelectAllRows();
    e->dtDateTo->SetDateText(QStringLiteral("2026-03-15"));
    e->cbDefaultDay->SetChecked(true);
    if (AAuto) {
      // The box is checked and its handler then called by hand, so that the window reacts as it
      // does to a click.
      e->cbAutoCalculate->SetChecked(true);
      e->cbAutoCalculate->OnClick(e->cbAutoCalculate);
    } else {
      Type(e->eAmount, QStringLiteral("40"));
    }
    e->acButtonSaveUpdate();
    return e;
  };
  // A failure scripted at the third student's charge.
  Script(QStringLiteral("02"), (InsertInto(QStringLiteral("C_DETAILS")) + QStringLiteral("*'%1'*")).arg(Students[2]),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  // The failure is already scripted when the editor is built. Its pattern names the third
  // student's quoted ID, so the inserts for the first two pass it by.
  auto e = group(false);
  EXPECT_EQ(e->eFinObjName->Text(), "5 studentów");
  ASSERT_TRUE(e->btnSave->Enabled());
  e->acButtonSaveExecute();
  EXPECT_TRUE(Msgs->Of("error").contains("Przerwanie procesu grupowego dodawania opłat z powodu błędu!"))
      << Msgs->Boxes().join('\n').toStdString();
  // Each student's charge stands on its own: the two written before the failure remain, and the
  // last two students are never reached. Copying benefits, tested further down, takes everything
  // back instead.
  EXPECT_EQ(Count(QStringLiteral("WHO = 1 AND WHO_ID IN (%1) AND DELETED = '%2'").arg(Students.join(u','), No())), 2);
  EXPECT_EQ(Printed.Count, 0);
  // The date entered was 2026-03-15. With the default day 10 from the header it becomes
  // 2026-03-10; a student with no default day gets the first of the month.
  EXPECT_TRUE(Value("SELECT DATE_TO FROM C_DETAILS WHERE " + Mine(0)).startsWith("2026-03-10"));
  EXPECT_TRUE(Value("SELECT DATE_TO FROM C_DETAILS WHERE " + Mine(1)).startsWith("2026-03-01"));

  // With the fake plugin the amounts come per student; an abort after two prints their summary.
  DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(Students.join(u',')));
  // Type 10 gets a plugin and every other type gets 0, which stands for none.
  ChargePluginIDHook = [](int AType) { return AType == 10 ? 7 : 0; };
  ChargeRunPluginHook = [](int AIteration, int, const QString&, const QString&, const QString&, const QString&,
                           TChargeAmount& AResult) {
    // Amounts are held in units of 1/10000. Iteration 0 gives 10000 * 1 * 10 = 100000 units, or
    // 10,00, and iteration 1 gives 20,00.
    AResult = TChargeAmount::FromUnits(10000 * (AIteration + 1) * 10);
    // The abort comes while the second student's amount is being computed. That charge is still
    // written, and the third student is not begun.
    if (AIteration == 1) ProgressAbort();
    return true;
  };
  Msgs->Clear();
  auto a = group(true);
  ASSERT_TRUE(a->btnSave->Enabled());
  a->acButtonSaveExecute();
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // Needs no condition on DELETED, as the rows of the first half were really deleted above.
  EXPECT_EQ(Count(QStringLiteral("WHO = 1 AND WHO_ID IN (%1)").arg(Students.join(u','))), 2);
  // One in all: the failed run printed nothing, while the aborted one prints what it managed to
  // add.
  EXPECT_EQ(Printed.Count, 1);
  EXPECT_EQ(Printed.Type, "2");
  EXPECT_EQ(Printed.Subtype, "2");
  EXPECT_EQ(Printed.Lists.value("CHRG_GR_ADD_AMOUNT_TOTAL"), (QStringList{"10,00", "20,00"}));
  EXPECT_EQ(Printed.Lists.value("CHRG_GR_ADD_FULLNAME").size(), 2);
}

TEST_P(ChargeEditorServerTest, ExtraChargesByTheirPlugin) {
  // With this flag on the type, its extra charge is computed by the plugin and added without a
  // dialog.
  DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET AUTORUN_PLUGIN = '%1' WHERE CD = 14").arg(True()));
  ChargePluginIDHook = [](int AType) { return AType == 14 ? 9 : 0; };
  QStringList fixed;
  ChargeRunPluginHook = [&fixed](int, int, const QString&, const QString&, const QString&, const QString& AFixed,
                                 TChargeAmount& AResult) {
    // The fixed parameters are kept so the test can check what the plugin was given. They are
    // joined by "{#}": the student, the ID of the main charge, then an amount.
    fixed << AFixed;
    const QStringList parts = AFixed.split(QStringLiteral("{#}"));
    // Takes a tenth of the third part: 1200 is 12000000 units, so the result is 1200000 units, or
    // 120. A part that is missing or does not parse counts as zero.
    AResult = TChargeAmount::FromUnits(TChargeAmount::Parse(parts.value(2)).value_or(TChargeAmount()).Units() / 10);
    return true;
  };
  auto e = Editor(Students[4], QStringLiteral("13"));
  Type(e->eAmount, QStringLiteral("1200"));
  e->acButtonSaveExecute();
  // Looked up by type, because the fee is inserted after the tuition and LastCharge would return
  // the fee.
  const QString tuition = Value("SELECT ID FROM C_DETAILS WHERE CHRG_TYPE = 13 AND " + Mine(4));
  ASSERT_FALSE(tuition.isEmpty());
  // The handling fee was added unshown: a tenth of the tuition.
  EXPECT_EQ(Value("SELECT AMOUNT FROM C_DETAILS WHERE CHRG_TYPE = 14 AND EX_PAYM_FROM_CHRG = " + tuition).toDouble(),
            120.0);
  ASSERT_FALSE(fixed.isEmpty());
  EXPECT_TRUE(fixed[0].startsWith(Students[4] + "{#}" + tuition + "{#}")) << fixed[0].toStdString();

  // An edited total recomputes the fee.
  auto ed = Editor(Students[4], QString(), wtEdit, tuition);
  // The editor has found the fee linked to this tuition; that list is what lets the save recompute
  // it. A tenth of the new 1000 is 100.
  ASSERT_EQ(ed->slExtraChrgIDs.size(), 1);
  Type(ed->eAmount, QStringLiteral("1000"));
  ed->acButtonSaveExecute();
  EXPECT_TRUE(ed->FExtraChargeChanged);
  EXPECT_EQ(Value("SELECT AMOUNT FROM C_DETAILS WHERE CHRG_TYPE = 14 AND EX_PAYM_FROM_CHRG = " + tuition).toDouble(),
            100.0);
}

// The fake plugin always answers 500. What differs is how much of the cap of 1000 the student's
// other charges have already used.
TEST_P(ChargeEditorServerTest, TheScholarshipCapAndTheMultiplierOfAPluginsAmount) {
  Setting("LIMIT_STIP", True());
  Setting("LIMIT_CHRG", "15");
  Setting("MAX_STIP_VAL", "1000");
  ChargePluginIDHook = [](int AType) { return AType == 15 ? 5 : 0; };
  ChargeRunPluginHook = [](int, int, const QString&, const QString&, const QString&, const QString&,
                           TChargeAmount& AResult) {
    AResult = TChargeAmount::FromUnits(500 * 10000);
    return true;
  };
  // With 800 already charged only 1000 - 800 = 200 of the plugin's 500 is left. With 1200 the cap
  // is already passed, and the result stops at 0,00 instead of going negative.
  for (const auto& [charged, result] : {std::pair{"800", "200,00"}, std::pair{"1200", "0,00"}}) {
    // Each pass starts without charges, or the 800 of the first would be added to the 1200 of the
    // second.
    DirectOk("DELETE FROM C_DETAILS WHERE " + Mine(0));
    AddRow(0, 15, charged, QStringLiteral(", PERIOD_FROM, PERIOD_TO"), QStringLiteral(", '2026-11-01', '2026-11-30'"));
    auto e = Editor(Students[0], QStringLiteral("15"));
    // Puts the new charge in the same month as the existing row, so that row counts towards the
    // cap.
    e->dtRangeTo->SetDateText(QStringLiteral("2026-11-30"));
    ASSERT_TRUE(e->btnCountAmount->Enabled());
    e->btnCountAmountClick(true);
    EXPECT_EQ(e->eAmount->Text(), QLatin1String(result)) << charged;
  }
  // The row of 1200 is still there, so the cap would give 0,00 again. With the limit off, the
  // plugin's 500 times 1,5 gives 750,00.
  Setting("LIMIT_STIP", No());
  auto m = Editor(Students[0], QStringLiteral("15"));
  m->eMulti->SetText(QStringLiteral("1,5"));
  m->btnCountAmountClick(true);
  EXPECT_EQ(m->eAmount->Text(), "750,00");
  EXPECT_EQ(m->eAmountTotal->Text(), "750,00");
}

// ------------------------------------------------------------ detailed list

std::unique_ptr<TfrmChargesDetailedList> DetailedList(const QString& AWhoID, const QString& AType) {
  std::unique_ptr<TfrmChargesDetailedList> w(Make<TfrmChargesDetailedList>(nullptr));
  // The payer and type are set before the window is shown, so that its first load is already
  // narrowed to them.
  w->sWhoID = AWhoID;
  // An empty type lists the payer's charges of every type, as the invoice test uses it.
  w->sChargeType = AType;
  UiTest::ShowAndWait(w.get());
  SettleGrid(w->ogCharges);
  return w;
}

TEST_P(ChargeEditorServerTest, TheDetailedListsRowsAndLocks) {
  // Written before the window opens, so the window starts with paid charges locked.
  Setting("BLOCK_PAID_ED", True());
  // Five rows that differ in one flag each: none, paid, exported, ADVP and deleted. The last two
  // must not be listed at all.
  const QString open = AddRow(0, 10, "22");
  const QString paid = AddRow(0, 10, "23");
  const QString exported = AddRow(0, 10, "24");
  const QString liability = AddRow(0, 10, "25");
  const QString deleted = AddRow(0, 10, "26");
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1' WHERE ID = %2").arg(True(), paid));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET FK_EXPORTED = '%1' WHERE ID = %2").arg(True(), exported));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET ADVP = '%1' WHERE ID = %2").arg(True(), liability));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET DELETED = '%1' WHERE ID = %2").arg(True(), deleted));
  auto w = DetailedList(Students[0], QStringLiteral("10"));
  // The quick paid switch is off as a whole while paid charges are locked.
  EXPECT_FALSE(w->btnQuickEditPayed->Enabled());
  QStringList ids;
  for (int r = w->ogCharges->FixedRows(); r < w->ogCharges->FixedRows() + w->ogCharges->CachedRowsCurrent(); ++r)
    ids << w->ogCharges->GetCell("ID", r).trimmed();
  EXPECT_EQ(ids, (QStringList{open, paid, exported}));
  // Moves to the charge and tells whether both deletion and editing are blocked for it. AID must
  // be a listed row; otherwise the buttons still belong to the row visited before. It takes `w` by
  // reference, so it works on whichever window `w` holds at the time.
  const auto locked = [&](const QString& AID) {
    for (int r = w->ogCharges->FixedRows(); r < w->ogCharges->FixedRows() + w->ogCharges->CachedRowsCurrent(); ++r)
      if (w->ogCharges->GetCell("ID", r).trimmed() == AID) {
        // CurrentChargeChanged is called by hand so the buttons are worked out for this row before
        // they are read.
        w->ogCharges->GoToDataRow(r);
        w->CurrentChargeChanged();
      }
    return bool(w->LigNav->BlockedButtons() & NavBit(onbDelete)) && bool(w->LigNav->BlockedButtons() & NavBit(onbEdit));
  };
  EXPECT_FALSE(locked(open));
  EXPECT_TRUE(locked(paid));
  EXPECT_TRUE(locked(exported));
  w->Close();
  // The exported charge must stay locked without this setting too; only the paid one is freed.
  Setting("BLOCK_PAID_ED", No());
  auto w2 = DetailedList(Students[0], QStringLiteral("10"));
  EXPECT_TRUE(w2->btnQuickEditPayed->Enabled());
  // Replaces and destroys the first window. From here `locked` asks the second one.
  w = std::move(w2);
  EXPECT_FALSE(locked(paid));
  EXPECT_TRUE(locked(exported));
}

// The detailed list with a date range on both databases: the range's end is
// the whole of its last day, on a DATE column of Firebird as well.
TEST_P(ChargeEditorServerTest, TheDetailedListOpensWithADateRange) {
  // The three rows are then dated on the range's first day, on its last day and on the day after
  // it. The first two must be listed and the third must not.
  const QString first = AddRow(4, 10, "22"), last = AddRow(4, 10, "23"), after = AddRow(4, 10, "24");
  DirectOk("UPDATE C_DETAILS SET DATE_TO = '2027-01-01' WHERE ID = " + first);
  DirectOk("UPDATE C_DETAILS SET DATE_TO = '2027-03-31' WHERE ID = " + last);
  DirectOk("UPDATE C_DETAILS SET DATE_TO = '2027-04-01' WHERE ID = " + after);
  std::unique_ptr<TfrmChargesDetailedList> w(Make<TfrmChargesDetailedList>(nullptr));
  w->sWho = QStringLiteral("1");
  w->sWhoID = Students[4];
  w->sChargeType = QStringLiteral("10");
  UiTest::ShowAndWait(w.get());
  SettleGrid(w->ogCharges);
  // The range as the user sets it and applies it.
  w->orfDates->SetFullRange(false);
  // Both bounds are included, so charges due on 1 January and on 31 March belong to the range.
  w->orfDates->SetDateFrom(EncodeDate(2027, 1, 1));
  w->orfDates->SetDateTo(EncodeDate(2027, 3, 31));
  Msgs->Clear();
  w->ApplyFilter();
  SettleGrid(w->ogCharges);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  QStringList ids;
  for (int r = w->ogCharges->FixedRows(); r < w->ogCharges->FixedRows() + w->ogCharges->CachedRowsCurrent(); ++r)
    ids << w->ogCharges->GetCell("ID", r).trimmed();
  // Both lists are sorted as text, so the comparison does not depend on the order of the grid.
  ids.sort();
  QStringList want{first, last};
  want.sort();
  EXPECT_EQ(ids, want) << w->ogCharges->SQL_Filter.toStdString();
}

TEST_P(ChargeEditorServerTest, DeletingTheLastChargeOfTheTypeRemovesItsHeader) {
  const QString id = AddRow(1, 13, "1200");
  // A fee of another type that hangs on the tuition through EX_PAYM_FROM_CHRG. It is inserted
  // directly, so its header has to be added separately below.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, "
                          "DATE_TO, EX_PAYM_FROM_CHRG) VALUES (1, %1, 14, 15, 15, 0, '2026-10-15', %2)")
               .arg(Students[1], id));
  DirectOk("INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE) VALUES (1, " + Students[1] + ", 14)");
  auto w = DetailedList(Students[1], QStringLiteral("13"));
  // Only the tuition is listed, as the window is limited to type 13. The fee is reached through
  // the extra charges of the current row.
  ASSERT_EQ(w->ogCharges->CachedRowsCurrent(), 1);
  w->CurrentChargeChanged();
  EXPECT_EQ(w->slExtraChrgIDs.size(), 1);
  // Answers yes to the question asked before the deletion.
  Msgs->Answers = {true};
  w->DeleteCharge();
  // Both the tuition and its fee are flagged and stay in the table. With no live charge left in
  // either type, both headers are really deleted.
  EXPECT_EQ(Count(Mine(1) + QStringLiteral(" AND DELETED = '%1'").arg(True())), 2);
  EXPECT_EQ(Count(Mine(1), "C_MAIN"), 0);
  EXPECT_GE(Count("C_DETAILS_ID = " + id, "C_DETAILS_HISTORY"), 1);
}

TEST_P(ChargeEditorServerTest, TheQuickPaidSwitchWritesTheFlagHistoryAndHeader) {
  const QString id = AddRow(2, 10, "22");
  // Due this month: the header sums the rows of its range, the current month.
  DirectOk("UPDATE C_DETAILS SET DATE_TO = CURRENT_DATE WHERE ID = " + id);
  auto w = DetailedList(Students[2], QStringLiteral("10"));
  // Quick editing is switched on before a paid state is written through it.
  w->SetQuickEdit(true);
  // The key "1" stands for paid. Besides the flag, the write fills in the payment date, keeps the
  // old version in the history and refreshes the header.
  ASSERT_TRUE(w->WritePayed(id.toInt(), QStringLiteral("1")));
  EXPECT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + id), True());
  EXPECT_FALSE(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + id).isEmpty());
  EXPECT_EQ(Count("C_DETAILS_ID = " + id, "C_DETAILS_HISTORY"), 1);
  EXPECT_EQ(Value("SELECT AUTODATE FROM C_MAIN WHERE CHRG_TYPE = 10 AND " + Mine(2)).left(10),
            QDate::currentDate().toString("yyyy-MM-dd"));
  EXPECT_EQ(Value("SELECT SUM_PAYED FROM C_MAIN WHERE CHRG_TYPE = 10 AND " + Mine(2)).toDouble(), 22.0);
}

TEST_P(ChargeEditorServerTest, AnInvoiceOfThreeChargesInOneTransaction) {
  const QString a = AddRow(3, 10, "22"), b = AddRow(3, 13, "1200"), c = AddRow(3, 14, "15.5");
  auto w = DetailedList(Students[3], QString());
  ASSERT_EQ(w->ogCharges->CachedRowsCurrent(), 3);
  w->ogCharges->SelectAllRows();
  // A failure at the second position leaves no invoice.
  Script(QStringLiteral("02"), (InsertInto(QStringLiteral("C_DOCUMENTS_DET")) + QStringLiteral("*'%1'*")).arg(b),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  // The same failure again for an ID sent without quotes. Together the two patterns catch the
  // second position whichever way the value is written in the statement.
  Script(QStringLiteral("02"), (InsertInto(QStringLiteral("C_DOCUMENTS_DET")) + QStringLiteral("*%1,*")).arg(b),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  // An empty result means that no invoice was made. The first position had already gone in, so
  // finding no document below shows that everything was taken back together.
  EXPECT_TRUE(w->MakeInvoice(QStringLiteral("FV/9/2026")).isEmpty());
  EXPECT_EQ(Count("INV_NUM = 'FV/9/2026'", "C_DOCUMENTS"), 0);
  // At least one of the two patterns has not fired yet and would stop the next attempt.
  Server->Control("script-clear");
  const QString invoice = w->MakeInvoice(QStringLiteral("FV/10/2026"));
  ASSERT_FALSE(invoice.isEmpty());
  const auto rows = BodyRows(Server->Sql(
      QStringLiteral("SELECT PAYMENT_ID, POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, AMOUNT, PKWIU, VAT_RATE FROM "
                     "C_DOCUMENTS_DET WHERE INV_ID = %1 ORDER BY PAYMENT_ID")
          .arg(invoice)
          .toStdString()));
  const QString buyer = Value("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + Students[3]).trimmed() + " " +
                        Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + Students[3]).trimmed();
  // One line per position, in the order of the charges' IDs, which is a, b, c. The buyer's name is
  // cut to 36 characters, as it is on the invoice.
  const QStringList golden = {a + "|Opłata za legitymację|Wiersz testu|za: " + buyer.left(36) + "|22|PKWiU-80.42|4",
                              b + "|Czesne|Wiersz testu|za: " + buyer.left(36) + "|1200|PKWiU-80.42|4",
                              c + "|Opłata manipulacyjna|Wiersz testu|za: " + buyer.left(36) + "|15.5|PKWiU-80.42|4"};
  QStringList got;
  for (const auto& r : rows) {
    QStringList f;
    for (const auto& v : r) f << QString::fromStdString(v).trimmed();
    // The databases may write the same amount with different trailing zeros; going through a
    // number makes "15.50" and "15.5" equal.
    f[4] = QString::number(f[4].toDouble());
    got << f.join('|');
  }
  EXPECT_EQ(got, golden);
  EXPECT_EQ(Value("SELECT INV_DATE FROM C_DOCUMENTS WHERE ID = " + invoice).left(10),
            QDate::currentDate().toString("yyyy-MM-dd"));
  // After an invoice is made the window moves to its second page, the one with the invoices.
  EXPECT_EQ(w->pcPages->ActivePageIndex(), 1);
  // Printed with the kinds "2" and "10".
  SettleGrid(w->ogInvoices);
  w->PrintInvoice();
  EXPECT_EQ(Printed.Subtype, "10");
  EXPECT_EQ(Printed.Lists.value("POSITION_DESC1").size(), 3);
}

// ------------------------------------------------------------ group removal

std::unique_ptr<TfrmChrgGroupRemove> GroupRemove(const QStringList& AStudents) {
  // Shown with the chosen students loaded and all selected, but with no type ticked yet. The table
  // and selection are set before it is shown.
  std::unique_ptr<TfrmChrgGroupRemove> w(Make<TfrmChrgGroupRemove>(nullptr));
  w->SQL_Table = QStringLiteral("E_STUDENTS S");
  w->SQL_GroupSelect = QStringLiteral("S.ID in (%1)").arg(AStudents.join(u','));
  UiTest::ShowAndWait(w.get());
  SettleGrid(w->ogGroup);
  w->ogGroup->SelectAllRows();
  return w;
}
void Tick(TfrmChrgGroupRemove* AWindow, const QString& AType) {
  // The list of type codes and the tree's items run in parallel, so the index found in one is used
  // in the other.
  const int i = AWindow->FslChrgTypeCDsInTree.indexOf(AType);
  // An ASSERT in a helper ends only the helper; the calling test goes on with the type unticked.
  ASSERT_GE(i, 0) << AType.toStdString();
  AWindow->ToggleNode(AWindow->tvChargeTypes->Items()->Item(i));
}

// Runs the same removal twice, with paid charges locked and then unlocked. A row with even the
// smallest payment stays in both passes, while the row flagged as paid goes only in the second.
TEST_P(ChargeEditorServerTest, GroupRemovalKeepsPaymentsAndPaidRowsUnderTheBlock) {
  const QString kept = AddRow(0, 10, "22");
  // The row is not flagged as paid; an amount of 0.01 alone must keep it.
  DirectOk("UPDATE C_DETAILS SET AMOUNT_PAYED = 0.01 WHERE ID = " + kept);
  const QString paid = AddRow(0, 10, "23");
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1' WHERE ID = %2").arg(True(), paid));
  // Three decimals on purpose: the printout must show 10.13, rounded to two places.
  const QString plain = AddRow(1, 10, "10.125");
  const QString deletedFlag = QStringLiteral(" AND DELETED = '%1'").arg(True());
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block);
    Setting("BLOCK_PAID_ED", block ? True() : No());
    // The printout is counted anew in each pass, so the expected count is 1 both times.
    Printed = {};
    auto w = GroupRemove({Students[0], Students[1]});
    Tick(w.get(), "10");
    EXPECT_EQ(LayoutCheck::ClippedTexts(w.get()).join(u'\n').toStdString(), "");
    EXPECT_TRUE(w->btnRun->Enabled());
    Msgs->Answers = {true};
    w->acButtonRunExecute();
    EXPECT_EQ(Count("ID = " + kept + deletedFlag), 0);
    // With the block on the paid row stays, with the block off it is flagged as deleted.
    EXPECT_EQ(Count("ID = " + paid + deletedFlag), block ? 0 : 1);
    EXPECT_EQ(Count("ID = " + plain + deletedFlag), 1);
    ASSERT_EQ(Printed.Count, 1);
    EXPECT_EQ(Printed.Subtype, "1");
    // Only what went; the row with a payment is not listed.
    if (block) {
      EXPECT_EQ(Printed.Lists.value("CHRG_GR_REM_CHRG_DETAILS"), (QStringList{"10.13 zł"}));
      EXPECT_EQ(Printed.Texts.value("CHRG_GR_REM_TOTAL"), "10.13");
    } else {
      // The paid row goes now, and the other student's row put back goes again.
      EXPECT_EQ(Printed.Lists.value("CHRG_GR_REM_CHRG_DETAILS"), (QStringList{"23.00 zł", "10.13 zł"}));
    }
    EXPECT_EQ(w->RemovedTypes, (QStringList{"Opłata za legitymację"}));
    // Puts the second student's row back so that the next pass has it to remove again.
    DirectOk(QStringLiteral("UPDATE C_DETAILS SET DELETED = '%1' WHERE ID = %2").arg(No(), plain));
  }
  // The header of a student whose rows all went is deleted, the other's stays.
  EXPECT_EQ(Count(Mine(0) + " AND CHRG_TYPE = 10", "C_MAIN"), 1);
}

TEST_P(ChargeEditorServerTest, GroupRemovalTakesTheExtraFeesAndUnlinksInterest) {
  const QString tuition = AddRow(2, 13, "1200");
  // The fee is tied to the tuition, and only the tuition's type will be ticked. It must go all the
  // same.
  AddRow(2, 14, "15", QStringLiteral(", EX_PAYM_FROM_CHRG"), QStringLiteral(", %1").arg(tuition));
  const QString base = AddRow(3, 10, "22");
  AddRow(3, 11, "0.45", QStringLiteral(", INTEREST_FROM_CHRG"), QStringLiteral(", %1").arg(base));
  // Base charge and interest point at each other. LastCharge is the interest row here, as it was
  // added last.
  DirectOk("UPDATE C_DETAILS SET INTEREST_CHRG_ID = " + LastCharge(3) + " WHERE ID = " + base);
  auto w = GroupRemove({Students[2], Students[3]});
  Tick(w.get(), "13");
  Tick(w.get(), "11");
  Msgs->Answers = {true};
  w->acButtonRunExecute();
  EXPECT_EQ(Count(Mine(2) + QStringLiteral(" AND DELETED = '%1'").arg(No())), 0);
  EXPECT_EQ(Count(Mine(2), "C_MAIN"), 0);
  // When the interest goes, the charge it was counted from loses its link and is itself kept.
  EXPECT_EQ(Count("ID = " + base + " AND INTEREST_CHRG_ID IS NULL"), 1);
  EXPECT_EQ(Count("ID = " + base + QStringLiteral(" AND DELETED = '%1'").arg(No())), 1);
  // 1200 of tuition, 15 of the fee and 0.45 of interest: the fee that was never ticked is part of
  // the printed total.
  EXPECT_EQ(Printed.Texts.value("CHRG_GR_REM_TOTAL"), "1215.45");
}

// ------------------------------------------------------------ benefits

// Opens the group window as the charges window's group menu does, for the
// chosen students over all dates, and runs AWork in it while it is shown.
template <typename W>
void RunBenefits(int (*AOpen)(TComponent*, const QString&, const QString&, const QString&, bool, TDateTime, TDateTime),
                 const QStringList& AStudents, const std::function<void(W*)>& AWork) {
  // Proves that the expected window really opened; without it AWork and all its checks could be
  // skipped unnoticed. The caller must reset the fixture's Cancel first, as that one would cancel
  // the window.
  bool seen = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    UiTest::ProcessEvents();
    auto* w = dynamic_cast<W*>(&AForm);
    // Any other dialog that turns up is cancelled, so the run does not hang on it.
    if (!w) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    seen = true;
    SettleGrid(w->ogGroup);
    w->ogGroup->SelectAllRows();
    // The handler is called by hand after the selection, so that the window takes the chosen
    // students over before AWork looks at it.
    if (w->ogGroup->OnSelectedRowsChanged) w->ogGroup->OnSelectedRowsChanged(w->ogGroup);
    AWork(w);
    // A run that succeeds closes the window with mrOk, which is left as it is. After one that
    // failed or did nothing the window is still open and has to be cancelled, or the modal call
    // would not return.
    if (w->ModalResult() == mrNone) w->SetModalResult(mrCancel);
  });
  AOpen(nullptr, QStringLiteral("1"), QStringLiteral("E_STUDENTS S"),
        QStringLiteral("S.ID in (%1)").arg(AStudents.join(u',')), true, TDateTime(), TDateTime());
  // AOpen returns only after the window has closed, so everything AWork did is finished by now.
  EXPECT_TRUE(seen);
}
template <typename W>
void TickType(W* AWindow, const QString& AType) {
  // Works as Tick does, for either of the two benefits windows, whose type codes and tree items
  // share their indexes.
  const int i = AWindow->slChrgTypeCDs.indexOf(AType);
  ASSERT_GE(i, 0) << AType.toStdString();
  AWindow->ToggleNode(AWindow->tvChargeTypes->Items()->Item(i));
}

TEST_P(ChargeEditorServerTest, CopyingBenefitsTakesTheExtrasLevelByLevelWithoutArrears) {
  // The main charge of 600 includes arrears of 100. Two extras hang on it as a chain: 15 on the
  // main charge and 5 on the 15.
  const QString main = AddRow(0, 15, "600");
  DirectOk("UPDATE C_DETAILS SET AMOUNT_UNPAID = 100, SEM = 5 WHERE ID = " + main);
  const QString extra = AddRow(0, 14, "15", QStringLiteral(", EX_PAYM_FROM_CHRG"), ", " + main);
  AddRow(0, 14, "5", QStringLiteral(", EX_PAYM_FROM_CHRG"), ", " + extra);
  // Another type and a deleted row of the type are not copied.
  AddRow(0, 10, "22");
  const QString gone = AddRow(1, 15, "300");
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET DELETED = '%1' WHERE ID = %2").arg(True(), gone));
  Cancel.reset();
  RunBenefits<TfrmChrgCopyBenefits>(ShowChrgCopyBenefits, {Students[0], Students[1]}, [&](TfrmChrgCopyBenefits* w) {
    EXPECT_EQ(w->eFinObjName->Text(), "2 studentów");
    // With students selected but no type ticked there is nothing to run.
    EXPECT_FALSE(w->btnRun->Enabled());
    TickType(w, "15");
    EXPECT_TRUE(w->btnRun->Enabled());
    // The day entered is the 25th. As the default day is switched on, the copy gets the student's
    // 10th instead, while the printout still carries the entered date.
    w->dtDateTo->SetDate(EncodeDate(2026, 11, 25));
    w->dtPeriodFrom->SetDate(EncodeDate(2026, 11, 1));
    w->dtPeriodTo->SetDate(EncodeDate(2026, 11, 30));
    w->cbDefaultDay->SetChecked(true);
    w->eDescr->SetText("Stypendium za listopad");
    Grab(w, "frmChrgCopyBenefits.png");
    EXPECT_EQ(LayoutCheck::ClippedTexts(w).join(u'\n').toStdString(), "");
    Msgs->Answers = {true};
    w->acButtonRunExecute();
    EXPECT_EQ(w->ModalResult(), mrOk);
  });
  // The new description is unique to the copies, so it tells them from their source rows.
  const QString copies = " AND DESCR = 'Stypendium za listopad'";
  ASSERT_EQ(Count(Mine(0) + copies), 3) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Count(Mine(1) + copies), 0);
  const QString newMain = Value("SELECT ID FROM C_DETAILS WHERE CHRG_TYPE = 15 AND " + Mine(0) + copies);
  // The arrears are not carried over: 600 - 100 = 500.
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + newMain).toDouble(), 500.0);
  EXPECT_EQ(Value("SELECT AMOUNT_UNPAID FROM C_DETAILS WHERE ID = " + newMain).toDouble(), 0.0);
  // The payer's default day 10 and no semester chosen.
  EXPECT_EQ(Value("SELECT DATE_TO FROM C_DETAILS WHERE ID = " + newMain).left(10), "2026-11-10");
  EXPECT_EQ(Count("ID = " + newMain + " AND SEM IS NULL AND SEMNUMBER IS NULL"), 1);
  const QString newExtra =
      Value("SELECT ID FROM C_DETAILS WHERE AMOUNT = 15 AND EX_PAYM_FROM_CHRG = " + newMain + " AND " + Mine(0));
  ASSERT_FALSE(newExtra.isEmpty());
  // The second extra hangs on the copied first extra and not on the old one, so the whole chain
  // was linked anew.
  EXPECT_EQ(Count("AMOUNT = 5 AND EX_PAYM_FROM_CHRG = " + newExtra + copies), 1);
  // The source rows stay as they were.
  EXPECT_EQ(Value("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + main).toDouble(), 600.0);
  ASSERT_EQ(Printed.Count, 1);
  EXPECT_EQ(Printed.Subtype, "5");
  // Listed level by level: the main charge, its extra, then the extra of that extra.
  EXPECT_EQ(Printed.Lists.value("COPY_BENEFITS_CHRG_TYPE"), (QStringList{"15", "14", "14"}));
  EXPECT_EQ(Printed.Texts.value("COPY_BENEFITS_DESCR"), "Stypendium za listopad");
  EXPECT_EQ(Printed.Texts.value("COPY_BENEFITS_DATE_TO"), "2026-11-25");
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("COPY_BENEFITS_AMOUNT"), nullptr);
  // A student whose charge of the type is deleted: nothing copied, nothing printed.
  Printed = {};
  RunBenefits<TfrmChrgCopyBenefits>(ShowChrgCopyBenefits, {Students[1]}, [&](TfrmChrgCopyBenefits* w) {
    TickType(w, "15");
    w->dtPeriodTo->SetDate(EncodeDate(2026, 12, 31));
    Msgs->Answers = {true};
    w->acButtonRunExecute();
  });
  EXPECT_TRUE(Msgs->Of("info").contains("Żadna opłata nie została skopiowana."));
  EXPECT_EQ(Printed.Count, 0);
}

TEST_P(ChargeEditorServerTest, CopyingBenefitsKeepsTheSourceSemesterAndStopsWholeAtAFailure) {
  for (int i = 0; i < 5; ++i) AddRow(i, 15, "100");
  // The semester 0 stands for none, so the copy must come out with NULL; the 7 of the first
  // student must be taken over as it is.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET SEM = 0 WHERE CHRG_TYPE = 15 AND ") + Mine(1));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET SEM = 7 WHERE CHRG_TYPE = 15 AND ") + Mine(0));
  Cancel.reset();
  // Copies type 15 for the given students. It is used once with a scripted failure and once
  // without, so both runs enter the same values.
  const auto copy = [&](const QStringList& AStudents) {
    RunBenefits<TfrmChrgCopyBenefits>(ShowChrgCopyBenefits, AStudents, [&](TfrmChrgCopyBenefits* w) {
      TickType(w, "15");
      w->dtDateTo->SetDate(EncodeDate(2026, 11, 25));
      w->dtPeriodTo->SetDate(EncodeDate(2026, 11, 30));
      w->cbSem->SetItemIndexCh(0);  // the empty first item: the source's semester
      w->eDescr->SetText("Kopia");
      Msgs->Answers = {true};
      w->acButtonRunExecute();
    });
  };
  // A failure scripted at the fourth copy: nothing is left.
  Script(QStringLiteral("02"), (InsertInto(QStringLiteral("C_DETAILS")) + QStringLiteral("*'%1'*")).arg(Students[3]),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  copy(Students);
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("(_DoCopy) Błąd w trakcie kopiowania opłat."))
      << Msgs->Boxes().join('\n').toStdString();
  // Three copies had been made before the fourth failed, and none may remain. All copies belong to
  // one transaction, unlike the charges of a group add.
  EXPECT_EQ(Count(QStringLiteral("WHO = 1 AND WHO_ID IN (%1) AND DESCR = 'Kopia'").arg(Students.join(u','))), 0);
  EXPECT_EQ(Printed.Count, 0);
  Msgs->Clear();
  copy({Students[0], Students[1]});
  EXPECT_EQ(Count(Mine(0) + " AND DESCR = 'Kopia' AND SEM = 7"), 1);
  EXPECT_EQ(Count(Mine(1) + " AND DESCR = 'Kopia' AND SEM IS NULL"), 1);
}

TEST_P(ChargeEditorServerTest, MarkingPayoutSkipsChargesInTheStateAndRollsBackAFailure) {
  const QString a = AddRow(0, 10, "22");
  const QString paid = AddRow(1, 10, "30");
  // Has a payment date of its own, so a needless second marking would show as a changed date.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1', DATE_PAYMENT = '2026-01-05' WHERE ID = %2").arg(True(), paid));
  // An extra charge already paid is marked with its main charge all the same.
  const QString extra = AddRow(0, 14, "5", QStringLiteral(", EX_PAYM_FROM_CHRG"), ", " + a);
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1' WHERE ID = %2").arg(True(), extra));
  Cancel.reset();
  // Opens the payout window for type 10 and marks the charges as paid on 2026-11-12, or as unpaid.
  // In the second case the date boxes must be switched off.
  const auto mark = [&](const QStringList& AStudents, bool APaid) {
    RunBenefits<TfrmChrgPayoutBenefits>(ShowChrgPayoutBenefits, AStudents, [&](TfrmChrgPayoutBenefits* w) {
      TickType(w, "10");
      EXPECT_TRUE(w->cbSetDate->Enabled());
      if (!APaid) {
        w->rbUnpaid->SetChecked(true);
        // Called by hand so the boxes follow the choice before they are checked.
        w->UpdateChoice();
        EXPECT_FALSE(w->cbSetDate->Enabled());
        EXPECT_FALSE(w->dtPayment->Enabled());
      } else {
        w->dtPayment->SetDate(EncodeDate(2026, 11, 12));
        Grab(w, "frmChrgPayoutBenefits.png");
        EXPECT_EQ(LayoutCheck::ClippedTexts(w).join(u'\n').toStdString(), "");
      }
      Msgs->Answers = {true};
      w->acButtonRunExecute();
    });
  };
  mark({Students[0], Students[1]}, true);
  EXPECT_EQ(Count("ID = " + a + QStringLiteral(" AND PAYED = '%1'").arg(True())), 1)
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + a).left(10), "2026-11-12");
  // Already paid, so it was skipped and its old date stands.
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + paid).left(10), "2026-01-05");
  ASSERT_EQ(Printed.Count, 1);
  EXPECT_EQ(Printed.Subtype, "6");
  // Only what was marked is printed: the first student's charge and its extra. The charge paid
  // before is missing from the list.
  EXPECT_EQ(Printed.Lists.value("SET_PAYED_CHRG_TYPE"), (QStringList{"10", "14"}));
  EXPECT_EQ(Printed.Texts.value("SET_PAYED_PAYED_SHT"), "T");
  // Unpaid: both rows of the type, the payout date left.
  Printed = {};
  mark({Students[0], Students[1]}, false);
  // Both main charges and the extra are unpaid again, which gives the failure below two charges to
  // mark.
  EXPECT_EQ(Count(QStringLiteral("ID IN (%1, %2, %3) AND PAYED = '%4'").arg(a, paid, extra, No())), 3);
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + a).left(10), "2026-11-12");
  EXPECT_EQ(Printed.Texts.value("SET_PAYED_PAYED_SHT"), "N");
  // A failure at the second charge: the first one's marking goes back too.
  Printed = {};
  Msgs->Clear();
  // Matches the marking of the second student's charge only, so the first one is already written
  // when the failure comes.
  Script(QStringLiteral("02"), QStringLiteral("UPDATE C_DETAILS SET PAYED*ID=") + paid + QStringLiteral("*"),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  mark({Students[0], Students[1]}, true);
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("Oznaczenie 1 opłat zostało wycofane"))
      << Msgs->Boxes().join('\n').toStdString();
  // All three are still unpaid: the first charge and its extra went back along with the failed
  // one.
  EXPECT_EQ(Count(QStringLiteral("ID IN (%1, %2, %3) AND PAYED = '%4'").arg(a, paid, extra, No())), 3);
  EXPECT_EQ(Printed.Count, 0);
  // The date range takes the whole of its last day and nothing after it.
  const QString later = AddRow(0, 10, "7");
  // Due one day after the other charge, whose date from AddRow is 2026-10-15.
  DirectOk("UPDATE C_DETAILS SET DATE_TO = '2026-10-16' WHERE ID = " + later);
  RunBenefits<TfrmChrgPayoutBenefits>(ShowChrgPayoutBenefits, {Students[0]}, [&](TfrmChrgPayoutBenefits* w) {
    TickType(w, "10");
    w->orfDates->SetFullRange(false);
    w->orfDates->SetDateFrom(EncodeDate(2026, 10, 15));
    // The same day at both ends: the range is the whole of 15 October, so it holds charge `a` but
    // not the one due on the 16th.
    w->orfDates->SetDateTo(EncodeDate(2026, 10, 15));
    Msgs->Answers = {true};
    w->acButtonRunExecute();
  });
  EXPECT_EQ(Count("ID = " + a + QStringLiteral(" AND PAYED = '%1'").arg(True())), 1);
  EXPECT_EQ(Count("ID = " + later + QStringLiteral(" AND PAYED = '%1'").arg(No())), 1);
}

// ------------------------------------------------------------ windows

TEST_P(ChargeEditorServerTest, TheEditorAndTheDetailedListFromTheChargesWindow) {
  // The charges window lists the students of the first university.
  DirectOk("UPDATE E_STUDENTS SET UNV = 1, REC_KIND = 1 WHERE ID = " + Students[0]);
  // Two charges of one type: the charges window shows them as a single summary row, the detailed
  // list as two.
  const QString id = AddRow(0, 10, "22");
  AddRow(0, 10, "30");
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  // Updates the main window's actions before one of them is looked up and run.
  Main->ActionUpdate();
  TAction* action = Main->FindAction(QStringLiteral("acChrgMainList"));
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* list = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesMainListFormKind));
  ASSERT_NE(list, nullptr);
  SettleGrid(list->FrameEwdStudentsList->gStudents);
  // Narrows the window to the one student, so that the first data row is certainly his.
  list->FApplicationFilters = QStringLiteral("S.ID in (%1)").arg(Students[0]);
  list->ApplyMainFilter();
  SettleGrid(list->FrameEwdStudentsList->gStudents);
  list->FrameEwdStudentsList->gStudents->GoToDataRow(list->FrameEwdStudentsList->gStudents->FixedRows());
  // Called by hand so the charges of the chosen student are loaded before the grid below is
  // checked.
  list->FrameEwdStudentsList->gStudents->CurrentRowChange();
  UiTest::ProcessEvents();
  SettleGrid(list->ogCharges);
  ASSERT_EQ(list->ogCharges->CachedRowsCurrent(), 1);
  int shots = 0;
  // The dialogs have to be looked at here, so the responder that cancels everything must be gone
  // before the new one is set.
  Cancel.reset();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    UiTest::ProcessEvents();
    if (auto* ae = dynamic_cast<TfrmChargeAE*>(&AForm)) {
      Grab(ae, ae->WindowType == wtEdit ? "frmChargeAE-edit.png" : "frmChargeAE-add.png");
      ++shots;
      ae->SetModalResult(mrCancel);
    } else if (auto* d = dynamic_cast<TfrmChargesDetailedList*>(&AForm)) {
      SettleGrid(d->ogCharges);
      EXPECT_EQ(d->ogCharges->CachedRowsCurrent(), 2);
      Grab(d, "frmChargesDetailedList-charges.png");
      d->pcPages->SetActivePageIndex(1);
      SettleGrid(d->ogInvoices);
      Grab(d, "frmChargesDetailedList-invoices.png");
      d->pcPages->SetActivePageIndex(0);
      ++shots;
      // Opens the editor from inside the detailed list, while that list's own call is still being
      // answered. The responder is entered a second time and takes its first branch; the list is
      // cancelled only after the editor has closed.
      d->EditCharge();
      d->SetModalResult(mrCancel);
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  list->AddCharge();
  list->OpenDetails();
  // The editor for the add, the detailed list and the editor for the edit opened from it.
  EXPECT_EQ(shots, 3);
  std::unique_ptr<TfrmChargeAE> group(
      Make<TfrmChargeAE>(nullptr, nullptr, QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("10")));
  group->GroupAdd = true;
  group->SQL_TableSelect = QStringLiteral("E_STUDENTS S");
  group->SQL_GroupSelect = QStringLiteral("S.ID in (%1)").arg(Students.join(u','));
  // Shown without a modal loop, so it can be captured here without the responder.
  UiTest::ShowAndWait(group.get());
  SettleGrid(group->ogGroup);
  Grab(group.get(), "frmChargeAE-group.png");
  (void)id;
}

// A bursar whose data rights let him read and edit charges but add none:
// the editor refuses the new charge before anything is written, while an
// edit of a charge he may change still goes through.
TEST_P(ChargeEditorServerTest, AMissingInsertRightWritesNothing) {
  // The name differs by database, so the two runs do not touch each other's account.
  const QString login = QStringLiteral("R_CHRG_NO_INS_%1").arg(Postgres() ? 'P' : 'F');
  const QString sht = login + QStringLiteral("_T");
  // The rights are found through the template's name, so they must be deleted before the template.
  // The account that uses the template goes first.
  const auto cleanUp = [&] {
    Direct(QStringLiteral("DELETE FROM G_USERS WHERE LOGIN = '%1'").arg(login));
    Direct(QStringLiteral("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD IN (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = "
                          "'%1' AND KIND = 0)")
               .arg(sht));
    Direct(QStringLiteral("DELETE FROM DIC_ACCTEMPL WHERE SHT = '%1' AND KIND = 0").arg(sht));
  };
  // Clears what an interrupted earlier run may have left, as the inserts below expect the names to
  // be free.
  cleanUp();
  DirectOk(QStringLiteral("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) SELECT MAX(IDX) + 1, 'Opłaty bez "
                          "dodawania', '%1', 0 FROM DIC_ACCTEMPL")
               .arg(sht));
  // Every table in full (the charges' history too), but charges and their
  // summaries only to read and edit (kind 2), in every semester.
  DirectOk(QStringLiteral("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, SEMACC, CHRG_TYPES) SELECT a.CD, "
                          "t.CD, 4, 6, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND "
                          "t.TABNAME NOT IN ('C_DETAILS', 'C_MAIN')")
               .arg(sht));
  DirectOk(QStringLiteral("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, SEMACC, CHRG_TYPES) SELECT a.CD, "
                          "t.CD, 2, 6, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND "
                          "t.TABNAME IN ('C_DETAILS', 'C_MAIN')")
               .arg(sht));
  // Joins the new template with the existing one named 'DZIEKANAT' of kind 1. If either is missing
  // the SELECT gives no row, no account is made and the login below fails.
  DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT "
                          "'%1', 'Opłaty', 'Bez dodawania', 0, a.CD, f.CD FROM DIC_ACCTEMPL a, DIC_ACCTEMPL f WHERE "
                          "a.SHT = '%2' AND a.KIND = 0 AND f.SHT = 'DZIEKANAT' AND f.KIND = 1")
               .arg(login, sht));
  // Added before the restricted login, as the charge this account may read and edit later on.
  const QString existing = AddRow(4, 10, "80");

  const QString t = True();
  DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                          [t] { return t; }};
  InstallDataRightsFilter();
  // A new random password for each run; only the key made from it is stored in the account.
  const QString password = RandomPassword(16);
  DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), login));
  Msgs->Clear();
  const bool in = CurrentUser().DoLogin(login, password);
  // Set before the first assertion after the login, so that the rights, their settings and the
  // account are removed even when an assertion ends the test early.
  const auto restore = qScopeGuard([&] {
    RemoveDataRights();
    DataRightsSettings() = {};
    cleanUp();
  });
  ASSERT_TRUE(in) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_TRUE(DBAccessCUBE().Loaded());
  Msgs->Clear();

  auto e = Editor(Students[4], QStringLiteral("10"));
  Type(e->eAmount, QStringLiteral("55"));
  e->eDescr->SetText(QStringLiteral("Bez prawa dodawania"));
  // From here the log holds only what the save sends, which the loop below goes through.
  ClearLog();
  e->acButtonSaveExecute();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains(QStringLiteral("Brak uprawnień do dodawania rekordów")))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_NE(e->ModalResult(), mrOk);
  EXPECT_EQ(Count(Mine(4)), 1);
  EXPECT_EQ(Value("SELECT MAX(ID) FROM C_DETAILS WHERE " + Mine(4)), existing);
  EXPECT_EQ(Count(QStringLiteral("C_DETAILS_ID = ") + existing, "C_DETAILS_HISTORY"), 0);
  // An empty table alone would not show whether the database or the program refused. No INSERT may
  // have been sent at all, in whatever letter case.
  for (const auto& request : Log())
    EXPECT_FALSE(request.Body.contains(QStringLiteral("INSERT INTO"), Qt::CaseInsensitive)) << request.Body.toStdString();

  // The same account edits the charge it may change.
  Msgs->Clear();
  // Proves that the refusal concerned adding only: the same account saves an edit, with the
  // charges' history open to it in full.
  auto ed = Editor(Students[4], QString(), wtEdit, existing);
  Type(ed->eAmount, QStringLiteral("90"));
  ed->acButtonSaveExecute();
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value("SELECT AMOUNT FROM C_DETAILS WHERE ID = " + existing).toDouble(), 90.0);
}

// Every test above runs once for each value of the parameter, and so on both databases; the name
// function labels the two runs.
INSTANTIATE_TEST_SUITE_P(Db, ChargeEditorServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
