// The charges printouts' parameter window on both databases: the tag's
// parameters and what they lay out (kinds, charge-type choice and heights,
// the default status, the header, the caption), the scholarship list's
// number by month and branch, the question of a short number, and the
// students' selection condition the kinds share.

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/reports/taMonitChrg.h"
#include "charges/reports/taMonitChrgStip.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "middletier/DataModel.G.Settings.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_MonitChrg.h"
#include "recruitment/registrations/taRegList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/charges/ChargesListSteps.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/LoggedInFixture.h"

#include <QLocale>
#include <QScopeGuard>
#include <shapefil.h>

#include "platform/core/CodePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "tests/support/TestEnv.h"
#include "foundation/tools/Tools.Debug.h"
#include <QTemporaryDir>
#include <QDir>
#include <tuple>

#include "Components/edits/LigCheckBox.h"
#include "foundation/text/LibStrings.h"
#include "shell/tools/taStatistics.h"

namespace {

// Checks the charges printouts from the plain rule functions up to the files they write. The first
// tests call the parsing, numbering, deduction and MultiCash functions without a database. The
// fixture's tests then run on both databases: Show opens the parameter window with a tag's
// parameters, records its layout and lets a callback act inside it, Run adds the OK, and RunStip
// adds the scholarship list's month, number and save dialog. A kind leaves its result as lists in
// the shared variable store, which Dump turns into lines compared with literals or golden files.
// Kinds that need students read them from the charges window, so OpenOn comes first.
TEST(MonitChrgParamsTest, KindsFormatsParametersAndIdLists) {
  // The kind's name is matched as a whole string: lower case, a leading blank or an extra digit
  // gives mctUnknown, which the window later refuses with a warning.
  EXPECT_EQ(MonitChrgTypeByName(QStringLiteral("OPLATY_ZA_OKRES")), mctChargesWithinPeriod);
  EXPECT_EQ(MonitChrgTypeByName(QStringLiteral("OPLATY_ZA_OKRES_3")), mctChargesList);
  EXPECT_EQ(MonitChrgTypeByName(QStringLiteral("LISTA_WYCIAGOW")), mctBankrepList);
  EXPECT_EQ(MonitChrgTypeByName(QStringLiteral("POZYCJE_NIEZIDENTYFIKOWANE")), mctOrphanCharges);
  // Compared exactly.
  for (const char* bad : {"", "oplaty_za_okres", " SALDO", "SALDO2", "X"})
    EXPECT_EQ(MonitChrgTypeByName(QString::fromLatin1(bad)), mctUnknown) << bad;

  // Unlike the kind's name, the format is trimmed and compared without regard to case: " 2 " is
  // the VQZ list and "ds" the dormitory one. A text outside the set, the empty one included, gives
  // efUnknown.
  const std::pair<const char*, TExportFormat> formats[] = {
      {"1", efListaStypJXq},     {" 2 ", efListaStypVQZ}, {"ds", efListaDS},  {"PKOBP", efListaPrzelewPKOBP},
      {"multicash", efListaPrzelewMultiCash}, {"3", efUnknown}, {"", efUnknown}};
  for (const auto& [text, format] : formats) EXPECT_EQ(MonitChrgExportFormat(QString::fromLatin1(text)), format) << text;

  // The entries cover what a tag may hold: a name in another case, blanks round the name and the
  // equals sign, a quoted value, an empty value, and an entry without an equals sign.
  const QStringList params{QStringLiteral("type=SALDO"), QStringLiteral(" Caption = \"Lista\""),
                           QStringLiteral("SUBTITLE="), QStringLiteral("broken")};
  bool present = false;
  EXPECT_EQ(MonitChrgParam(params, QStringLiteral("TYPE")), "SALDO");
  EXPECT_EQ(MonitChrgParam(params, QStringLiteral("caption")), "Lista");
  // An empty value and a missing name both return an empty text. Only the flag tells them apart,
  // which matters for parameters where being given empty differs from being left out.
  EXPECT_EQ(MonitChrgParam(params, QStringLiteral("SUBTITLE"), &present), "");
  EXPECT_TRUE(present);
  EXPECT_EQ(MonitChrgParam(params, QStringLiteral("WINTITLE"), &present), "");
  EXPECT_FALSE(present);

  // Semicolons and commas both separate, and blanks and quotes round an id are dropped, so five
  // ids come out of one untidy text. An empty text gives an empty list, not a list with one empty
  // id.
  EXPECT_EQ(MonitChrgIDList(QStringLiteral("2; 6;12,\"13\" ;14")), (QStringList{"2", "6", "12", "13", "14"}));
  EXPECT_TRUE(MonitChrgIDList(QString()).isEmpty());
}

// The eight digits are a two-digit prefix, the last two digits of the year, the month with two
// digits and a closing 01. Faculty 2 in March 2015 gives 02, 15, 03, 01. The prefix is 14 for
// branch 2, else the forced faculty when it is above zero, else the faculty itself.
TEST(MonitChrgParamsTest, ScholarshipListNumberByBranchAndFaculty) {
  struct TCase {
    const char *branch, *fac;
    int force, year, month;
    const char* number;
  };
  // The rows are in the order of precedence: branch 2 wins even against a forced faculty of 7,
  // while a forced value of 0 or -1 leaves the faculty in place. Year 2100 shows that only the
  // last two digits count, and the blanks round branch and faculty are trimmed.
  const TCase cases[] = {
      {"2", "3", 0, 2015, 3, "14150301"},   // branch 2 goes before everything
      {"2", "3", 7, 2015, 3, "14150301"},
      {"1", "2", 0, 2015, 3, "02150301"},   // one character gets its leading 0
      {"1", "2", 5, 2015, 3, "05150301"},   // FORCE_DBF_FAC above 0 replaces the faculty
      {"1", "12", 0, 2009, 12, "12091201"},
      {" 1 ", " 4 ", -1, 2100, 1, "04000101"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ScholarshipListNumber(QString::fromLatin1(c.branch), c.force, QString::fromLatin1(c.fac), c.year,
                                    c.month),
              QString::fromLatin1(c.number))
        << c.branch << " " << c.fac << " " << c.force;
}

TEST(ScholarshipRulesTest, DeductionsComeOffThePersonalAccountFirst) {
  // Amounts are held in ten-thousandths, so 600 becomes 6000000 units. Rounding the product keeps
  // a binary fraction from losing a unit before the exact comparison.
  const auto a = [](double AValue) { return TChargeAmount::FromUnits(qint64(std::llround(AValue * 10000))); };
  struct TCase {
    double brutto, tax, potr, ror, bank;
    double rorAfter, bankAfter, netto;
  };
  // The deduction D is tax plus other deductions, taken from the personal account, then the bank
  // amount, then the cash. The cash is the gross amount less both transfers as they were before D
  // came off. In the third row D is 800: 600 empties the first account, 200 leaves 100 of the 300
  // at the bank, and the cash of 1000 - 600 - 300 stays 100.
  const TCase cases[] = {
      {1000, 100, 50, 600, 0, 450, 0, 400},     // D 150 from ROR; cash 1000 - 600 - 0
      {1000, 100, 1200, 600, 0, 500, 0, 400},   // deductions over the gross amount: the tax only
      {1000, 100, 700, 600, 300, 0, 100, 100},  // D 800: all of ROR, 200 of BANK
      {500, 50, 450, 100, 100, 0, 0, 0},        // D 500: 300 left for the cash, NETTO 0 not negative
  };
  for (const TCase& c : cases) {
    TScholarshipStudent s;
    s.Brutto = a(c.brutto);
    s.Tax = a(c.tax);
    s.Potracenia = a(c.potr);
    s.Ror = a(c.ror);
    s.Bank = a(c.bank);
    // The function changes the student in place, so the three results below are read from the
    // fields that held the input.
    ScholarshipDeductions(s);
    EXPECT_EQ(s.Ror, a(c.rorAfter)) << c.potr;
    EXPECT_EQ(s.Bank, a(c.bankAfter)) << c.potr;
    EXPECT_EQ(s.Netto, a(c.netto)) << c.potr;
  }
  // Grosze from the exact amount, the half grosz to even.
  const std::pair<qint64, qint64> grosze[] = {{1505000, 15050}, {50, 0}, {150, 2}, {250, 2}, {251, 3},
                                              {-150, -2},       {-50, 0}, {49, 0}};
  // A grosz is 100 units, so 150 units are one and a half grosze and go to 2, while 250 units are
  // two and a half and also go to 2. One unit more, 251, is past the half and gives 3. Negative
  // amounts mirror this: -150 gives -2.
  for (const auto& [units, g] : grosze) EXPECT_EQ(TransferGrosze(TChargeAmount::FromUnits(units)), g) << units;
  // The text uses the program's own decimal separator, so the expected values are built from it
  // and hold on a workstation with a comma as well as one with a point. Trailing zeros are
  // dropped, but a single unit still shows all four decimals.
  const QChar sep = FormatSettings().DecimalSeparator;
  EXPECT_EQ(ScholarshipAmountText(a(150.5)), QStringLiteral("150") + sep + u'5');
  EXPECT_EQ(ScholarshipAmountText(a(0)), "0");
  EXPECT_EQ(ScholarshipAmountText(a(-12)), "-12");
  EXPECT_EQ(ScholarshipAmountText(TChargeAmount::FromUnits(1)), QStringLiteral("0") + sep + QStringLiteral("0001"));
}

TEST(ScholarshipRulesTest, MultiCashLinesAndTheSchoolsAccount) {
  TMultiCashSender sender;
  QString warning;
  // An account of blanks counts as not defined and has a warning of its own. The next call has
  // digits, but a middle part of four instead of the eight a bank number takes, and gets the
  // warning for a wrong account.
  EXPECT_FALSE(MultiCashSenderOf(QStringLiteral("  "), {}, {}, {}, {}, {}, sender, warning));
  EXPECT_EQ(warning, "Export przelewów nie zostanie wykonany ponieważ nie zdefiniowano konta bankowego uczelni.");
  EXPECT_FALSE(MultiCashSenderOf(QStringLiteral(" 12/1020/3456789 "), {}, {}, {}, {}, {}, sender, warning));
  EXPECT_EQ(warning, "Export przelewów nie zostanie wykonany ponieważ zdefiniowano błędne konto bankowego uczelni.");
  // ASSERT is used because everything after it reads the sender that this call fills.
  ASSERT_TRUE(MultiCashSenderOf(QStringLiteral("12/10201026/00001234"),
                                QStringLiteral("Uczelnia Harleska imienia bardzo długiego patrona"),
                                QStringLiteral("Harlesk"), QStringLiteral("123-45-67-890"), QStringLiteral("ul. Długa 1"),
                                QStringLiteral("00-950"), sender, warning));
  EXPECT_EQ(sender.BankNo, "10201026");
  // The account is the three parts of the setting run together without slashes: 12, 10201026 and
  // 00001234.
  EXPECT_EQ(sender.Account, "121020102600001234");
  // The block has four parts divided by bars. The school's name is cut to 35 characters here, the
  // tax number shares the part of the town, and the town is repeated after the postal code.
  EXPECT_EQ(sender.Block, "Uczelnia Harleska imienia bardzo dł|Harlesk ; NIP:123-45-67-890|ul. Długa 1|00-950 Harlesk");

  TScholarshipStudent s;
  s.Name = QStringLiteral("Żółkiewska");
  s.Forename = QStringLiteral("Anna");
  s.PaStreet = QStringLiteral("Różana 5");
  s.PaZip = QStringLiteral("80-001");
  s.PaPlace = QStringLiteral("Gdańsk");
  s.AccPrefix = QStringLiteral("61");
  s.BankNo = QStringLiteral("10201026");
  // The dashes are there to be removed: in the line below the student's account is 61, the bank
  // number and these sixteen digits without a break.
  s.AccNo = QStringLiteral("0000-1234-5678-9012");
  const TChargeAmount amount = TChargeAmount::FromUnits(1505000);
  // The amount goes out in grosze without a separator, so 150.50 is written as 15050, and the date
  // as eight digits. Bars divide the parts inside a quoted field, while commas divide the fields
  // themselves.
  const QString line = MultiCashLine(s, amount, QDate(2015, 3, 31), sender, QStringLiteral("Stypendium za marzec"));
  EXPECT_EQ(line, "110,20150331,15050,10201026,0,\"121020102600001234\",\"61102010260000123456789012\","
                  "\"Uczelnia Harleska imienia bardzo dł|Harlesk ; NIP:123-45-67-890|ul. Długa 1|00-950 Harlesk\","
                  "\"Anna Żółkiewska||Różana 5|80-001 Gdańsk\",0,10201026,\"Stypendium za marzec|||\",\"\",\"\",\"51\"");
  // A title with three bars stays as it is; one with a bar gets two more.
  EXPECT_TRUE(MultiCashLine(s, amount, QDate(2015, 3, 31), sender, QStringLiteral("a|b|c|d"))
                  .contains(QStringLiteral(",\"a|b|c|d\",")));
  // The title is filled up to four parts, which means three bars: "a|b" has one and gets two, and
  // the plain title above had none and got three.
  EXPECT_TRUE(MultiCashLine(s, amount, QDate(2015, 3, 31), sender, QStringLiteral("a|b"))
                  .contains(QStringLiteral(",\"a|b||\",")));
}

// Fixture for the tests that need a login, a database and the windows. It holds the helpers that
// open the charges list, show the parameter window, seed the scholarship rows and read the
// variable store back. The database rows and the store outlive a single test, so TearDown and the
// tests' own scope guards take out what they put in.
class MonitChrgServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // The dictionaries are cached in singletons. They are emptied and read again so that a test
    // starts from this database's rows and not from those of the test before it, which may have
    // run on the other one.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    InitializeChargesUnit();
  }
  void TearDown() override {
    // The windows go before the units they were registered by. Main may still be null here, since
    // many tests never open the main window and SetUp can end early.
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    FinalizeChargesUnit();
    // The seeded rows are deleted while the login of the base fixture is still there, and the
    // dictionaries are read again afterwards so that the removed charge types do not stay in the
    // cache.
    if (StipSeeded) DropScholarships();
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_CHRG_LISTA_STYP"));
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }

  // What the window looked like when shown for the parameters; it is then
  // cancelled (or AInside acts on it).
  struct TShown {
    // Stays at -1 only until ShowModal returns. After that 0 means the parameters were refused, 1
    // a finished printout and 2 a cancelled window or a printout with nothing to print.
    int Result = -1;
    // Stays false for kinds that finish or refuse without opening the window; the other fields
    // then keep their defaults and say nothing about the layout.
    bool Shown = false;
    int Height = 0;
    QString Caption, Subtitle, ListNo;
    int Status = -1;
    bool Tree = false, Combo = false, Types = false, StatusPanel = false, Filter = false, OK = false;
    int Checked = 0, Nodes = 0;
  };
  // The mode and the parameters are set before ShowModal, since the window lays itself out from
  // them. The responder records the state first and only then calls AInside, so the returned
  // record describes the window as it opened, not as the callback left it. The window is freed
  // before the return; a callback must not keep a pointer to it.
  TShown Show(const QStringList& AParams, std::function<void(TfrmMonitChrg&)> AInside = nullptr,
              TMonitChrgMode AMode = mcmPrint) {
    TShown s;
    auto* w = Make<TfrmMonitChrg>(nullptr);
    w->SetMonitMode(AMode);
    w->SetMonitParams(AParams);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // Other modal windows, such as a semester dialog, are left to a responder of the test's own.
      if (&AForm != w) return;
      s.Shown = true;
      s.Height = w->ClientHeight();
      s.Caption = w->Caption();
      s.Subtitle = w->eSubTitle->Text();
      s.ListNo = w->eNrListyStyp->Text();
      s.Status = w->cbChrgStatus->ItemIndex();
      // A control counts as shown only if the panels that hold it are visible as well, since a
      // child's own flag can be true inside a hidden panel.
      s.Types = w->pMain->Visible() && w->pChargeTypes->Visible();
      s.Tree = s.Types && w->tvChargeTypes->Visible();
      s.Combo = s.Types && w->ocbChargeTypes->Visible();
      s.StatusPanel = w->pStatus->Visible();
      s.Filter = w->pFiltering->Visible();
      s.OK = w->btnOK->Enabled();
      s.Nodes = w->tvChargeTypes->Items()->Count();
      s.Checked = int(w->GetCheckedChargeTypes().size());
      if (AInside) AInside(*w);
      // A result set by the callback is kept. Otherwise the window is cancelled, which ends the
      // modal loop and makes the plain call of Show return 2.
      if (AForm.ModalResult() == mrNone) AForm.SetModalResult(mrCancel);
    });
    s.Result = w->ShowModal();
    w->Free();
    return s;
  }
  // Boxes are recorded with their kind in front, and mid(9) takes off the nine characters of
  // "warning: ". Warnings that mention G_Versions are left out, so a test can compare the whole
  // list with the texts it expects.
  QStringList Warnings() const {
    QStringList out;
    for (const QString& b : Msgs->Boxes())
      if (b.startsWith(QLatin1String("warning: ")) && !b.contains(QLatin1String("G_Versions"))) out << b.mid(9);
    return out;
  }
  TfrmChargesMainList* OpenChargesWindow() {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    TAction* action = Main->FindAction(QStringLiteral("acChrgMainList"));
    // ASSERT can be used only in a function that returns nothing, so the failure is recorded with
    // EXPECT and a null pointer is returned, which the callers assert on.
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->Execute();
    auto* form = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesListWindowKind));
    // The grid is settled before the caller touches it, because the tests read its rows and its
    // current student straight away.
    if (form) SettleGrid(form->FrameEwdStudentsList->gStudents);
    return form;
  }

  // The charges window listing only these students.
  TfrmChargesMainList* OpenOn(const QString& AIds) {
    TfrmChargesMainList* list = OpenChargesWindow();
    if (!list) return nullptr;
    // The text is put between the brackets as it stands, so a caller may pass ids or a whole
    // SELECT. The tests with hundreds of students use the latter.
    list->FApplicationFilters = QStringLiteral("S.ID in (%1)").arg(AIds);
    list->ApplyMainFilter();
    SettleGrid(list->FrameEwdStudentsList->gStudents);
    return list;
  }
  // The kind's lists and values as lines "NAME=a|b|c".
  QStringList Dump(const QStringList& ANames) {
    // The separator tells the two sorts of value apart in a golden file: a list is written with an
    // equals sign and bars, a single value with a colon. A name missing from the store becomes
    // "NAME absent" instead of a failure, so a test can also check that a kind did not set it.
    QStringList out;
    for (const QString& n : ANames) {
      const TVariable* v = VariableCUBE().FindVariable(n);
      if (!v) {
        out << n + QStringLiteral(" absent");
        continue;
      }
      if (v->Kind() == vtStringList) {
        QStringList rows;
        // Items are trimmed so that the padding of fixed-width columns on one database does not
        // show in the comparison. An empty item still leaves its bar, so the number of rows stays
        // visible.
        for (int i = 0; i < v->SL->Count(); ++i) rows << v->SL->Strings(i).trimmed();
        out << n + u'=' + rows.join(u'|');
      } else {
        out << n + QStringLiteral(": ") + v->sValue();
      }
    }
    return out;
  }
  QString Golden(const char* AName) const {
    // Each database has its own golden file, since the text of numbers and flags differs between
    // the two.
    return QStringLiteral(TARVO_CHARGES_GOLDEN_DIR "/monit-") + QLatin1String(AName) +
           (Postgres() ? QStringLiteral("-pg.txt") : QStringLiteral("-fb.txt"));
  }
  // Runs the kind: the window's OK when it shows itself (after AInside).
  int Run(const QStringList& AParams, std::function<void(TfrmMonitChrg&)> AInside = nullptr) {
    // The callback fills in the window first. The update handler is then called by hand, because
    // the OK button follows the checked types and dates only when that handler runs. A kind that
    // never opens the window skips all of this and returns its result directly.
    return Show(AParams, [&](TfrmMonitChrg& W) {
             if (AInside) AInside(W);
             W.acBtnOKUpdate();
             EXPECT_TRUE(W.btnOK->Enabled());
             W.acBtnOKExecute();
           }).Result;
  }
  // The scholarship list's rows: benefit types 33 (paid to the bank, among
  // the "others" and the social grants) and 36 (taxed 10 %), deduction 34
  // (POTRACENIA). Student 8 is the worked example (gross 1000, tax 100,
  // deductions 50, 600 to his account); student 9's deductions are over
  // his gross amount. Only student 8 has an account.
  void SeedScholarships() {
    // The third and fourth values are the benefit type, 1 for the deduction, and the tax in per
    // cent. The chained arg calls each replace the lowest number still in the text, so their order
    // must follow the numbering; the call with two arguments fills the name and the income flag
    // together.
    for (const auto& [cd, name, kind, tax] : {std::tuple{33, "Stypendium testowe B", 0, 0}, std::tuple{34, "Potrącenie testowe", 1, 0},
                                              std::tuple{36, "Stypendium testowe A", 0, 10}})
      DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, INCOME, WHO, PAY_METH, BENEFIT_TYPE, BENEFIT_TAX, "
                              "ARC) VALUES (%1, %1, '%2', %3, 1, 1, %4, %5, %6)")
                   .arg(cd)
                   .arg(QString::fromUtf8(name), Postgres() ? "FALSE" : "'N'")
                   .arg(kind)
                   .arg(tax)
                   .arg(Postgres() ? "FALSE" : "'N'"));
    // From here on TearDown removes the seeded rows, also when the test ends early.
    StipSeeded = true;
    // Each row is student, type, amount and payment method. Student 8 has 600 by method 5, the
    // personal account, and 400 by method 3, which makes the gross 1000. Student 9 has 100 by
    // method 5 and 20 by method 6, the bank, so his gross is 120 against a deduction of 500.
    for (const auto& [who, type, amount, method] :
         {std::tuple{8, 36, 600, 5}, std::tuple{8, 36, 400, 3}, std::tuple{8, 34, 50, 3}, std::tuple{9, 36, 100, 5},
          std::tuple{9, 33, 20, 6}, std::tuple{9, 34, 500, 3}})
      AddBenefit(who, type, amount, method);
    // MIN picks an existing bank without naming its code. The number is stored with slashes in the
    // form prefix, bank, account, which the lists split again.
    DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 1, 8, MIN(CD), "
                            "'61/10201026/0000123456789012' FROM DIC_BANKS"));
    // The new charge types are not in the cached dictionaries until they are read again.
    TPseudoDicLibrary::Instance().Refresh();
  }
  void AddBenefit(int AWho, int AType, int AAmount, int AMethod) {
    // Numbers that occur twice fill two columns: the amount is also the total, and the false flag
    // serves both PAYED and DELETED. Only type 34 carries a deducted amount. The date and the
    // period lie in March 2015, the month RunStip prints.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_DEDUCTED, "
                            "AMOUNT_UNPAID, AMOUNT_PAYED, PAYED, STATE, PAY_METH, DATE_TO, PERIOD_FROM, PERIOD_TO, DESCR, "
                            "DELETED) VALUES (1, %1, %2, %3, %3, %4, 0, 0, %5, 1, %6, '2015-03-31', '2015-03-01', "
                            "'2015-03-31', 'Lista stypendialna', %5)")
                 .arg(AWho)
                 .arg(AType)
                 .arg(AAmount)
                 .arg(AType == 34 ? AAmount : 0)
                 .arg(Postgres() ? "FALSE" : "'N'")
                 .arg(AMethod));
  }
  void DropScholarships() {
    // The charges go before the types they refer to. The pattern for the accounts also matches
    // those made for the large transfer test, as they start with the same prefix and bank.
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE CHRG_TYPE IN (33, 34, 36)"));
    DirectOk(QStringLiteral("DELETE FROM C_USERSACC WHERE NUMBER LIKE '61/10201026/%'"));
    DirectOk(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD IN (33, 34, 36)"));
    DirectOk(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SCHOOL_BANKACC_NO'"));
    // Settings are cached, so without this the next test would still see the school's account
    // after its row is gone.
    TSettings::Clear();
    TPseudoDicLibrary::Instance().Refresh();
    StipSeeded = false;
  }
  // Set by SeedScholarships and cleared by DropScholarships; it saves the other tests the deletes.
  bool StipSeeded = false;
  // The parameters tie the seeded types and methods to their roles: 34 is deducted, 33 counts
  // among the others and the social grants, method 5 is the personal account and 6 the bank.
  // Method 6 also makes the first payment group, which puts student 9 ahead of student 8. Only the
  // format varies between callers.
  QStringList StipParams(const char* AFormat) const {
    return {QStringLiteral("TYPE=LISTA_STYPENDIALNA"), QStringLiteral("CHARGES=multi"), QStringLiteral("CHRG_SELECT=1"),
            QStringLiteral("ALLOW_CHRG_TYPES=33;34;36"), QStringLiteral("EXPORT_FORMAT=") + QLatin1String(AFormat),
            QStringLiteral("POTRACENIA=34"), QStringLiteral("PAY_METH_ROR=5"), QStringLiteral("PAY_METH_BANK=6"),
            QStringLiteral("CHRG_OTHERS=33"), QStringLiteral("STYP_SOCJ=33"), QStringLiteral("PAY_METH_GR_1=6")};
  }
  // The list of March 2015 run from the window (in export mode the file is
  // saved as AFile).
  int RunStip(const char* AFormat, TMonitChrgMode AMode = mcmPrint, const QString& AFile = QString(),
              std::function<void(TfrmMonitChrg&)> AInside = nullptr) {
    if (!AFile.isEmpty())
      SetSaveDialogHook([AFile](QFileDialog& ADialog, TSaveDialog&) {
        // The dialog is answered without a user: the file is chosen and the dialog accepted. The
        // cast is needed because accept is protected in QFileDialog but public in QDialog.
        ADialog.selectFile(AFile);
        static_cast<QDialog&>(ADialog).accept();
      });
    // The hook is global and is taken off in every case, also when none was set, so a later save
    // dialog does not get this file's name.
    const auto unhook = qScopeGuard([] { SetSaveDialogHook({}); });
    return Show(
               StipParams(AFormat),
               [&](TfrmMonitChrg& W) {
                 // The month index counts from zero, so 2 is March. The number is typed after the
                 // change handler, which would otherwise replace it with one made from the current
                 // faculty. AInside comes last and may override any of the three before OK is
                 // pressed.
                 W.eYear->SetText(QStringLiteral("2015"));
                 W.ocbMonth->SetItemIndexCh(2);
                 W.YearMonthChange();
                 W.eNrListyStyp->SetText(QStringLiteral("14150301"));
                 if (AInside) AInside(W);
                 W.acBtnOKUpdate();
                 EXPECT_TRUE(W.btnOK->Enabled());
                 W.acBtnOKExecute();
               },
               AMode)
        .Result;
  }
  // Counts the requests logged under "02" whose body holds the text, in any case. The log grows
  // through the test, so ClearLog has to come before the step to be counted.
  int Requests(const QString& APart) {
    int n = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.contains(APart, Qt::CaseInsensitive)) ++n;
    return n;
  }

  TfrmMain* Main = nullptr;
};

TEST_P(MonitChrgServerTest, AnUnknownOrMissingKindIsRefusedWithTheTagWarning) {
  // The last set shows the two rules side by side: the parameter's name may be in lower case, its
  // value may not, so "type=saldo" is as unknown as a missing type.
  for (const QStringList& params : {QStringList{}, QStringList{QStringLiteral("TYPE=NIEZNANY")},
                                    QStringList{QStringLiteral("type=saldo")}}) {
    Msgs->Calls.clear();
    const TShown s = Show(params);
    // A refusal gives 0 and the window is never shown; a cancelled window would give 2.
    EXPECT_EQ(s.Result, 0);
    EXPECT_FALSE(s.Shown);
    EXPECT_EQ(Warnings(),
              QStringList{QStringLiteral("Nie zainicjowano poprawnie wydruku opłat (złe użycie znacznika <MONIT_CHRG>)")});
  }
  // The runner's way in gives the same.
  Msgs->Calls.clear();
  // The hook is set by the charges unit's initialisation, and printouts reach the window through
  // it. An empty hook would throw when called, hence the assertion first.
  ASSERT_TRUE(bool(MonitChrgWindowHook));
  EXPECT_EQ(MonitChrgWindowHook(nullptr, 0, {QStringLiteral("TYPE=X")}), 0);
  EXPECT_EQ(Warnings().size(), 1);
}

TEST_P(MonitChrgServerTest, TheParametersLayOutTheWindow) {
  // The number of types is read from the database, so the expected tree follows the demo data. At
  // least two are needed for "all checked" to differ from the single choice.
  const int types = DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_CHRG_TYPE_MAIN WHERE WHO = 1")).toInt();
  ASSERT_GT(types, 1);
  struct TCase {
    const char* name;
    QStringList params;
    int height;
    bool tree, combo, filter, status, ok;
    // The index of the default status: W is 0, Z is 1, N is 2 and NZ is 3. A missing or empty
    // parameter also gives 0.
    int status0;
    const char* subtitle;
    // A value of -1 stands for every type in the tree, which can't be written here because the
    // number is known only at run time.
    int checked;
    const char* caption;
  };
  const QString w = QStringLiteral("Raport z modułu czesnego i opłat");
  // Base 100, tree 165, combo 35; each shown row 26, title and header 52.
  const TCase cases[] = {
      {"multi", {"TYPE=OPLATY_ZA_OKRES", "CHARGES=multi"}, 100 + 165 + 26 + 26 + 52 + 26, true, false, true, true,
       false, 0, "", 0, nullptr},
      {"multi, all checked", {"TYPE=OPLATY_ZA_OKRES_2", "CHARGES=MULTI", "CHRG_SELECT=1", "DEF_STATUS=N"},
       100 + 165 + 26 + 26 + 52 + 26, true, false, true, true, true, 2, "Opłaty niezapłacone", -1, nullptr},
      {"kind 3 without filter and status", {"TYPE=OPLATY_ZA_OKRES_3", "CHARGES=multi", "CHRG_SELECT=1"},
       100 + 165 + 52 + 26, true, false, false, false, true, 0, "", -1, nullptr},
      {"single", {"TYPE=OPLATY_ZA_OKRES", "CHARGES=single", "DEF_STATUS=Z", "WINTITLE=Opłaty za okres"},
       100 + 35 + 26 + 26 + 52 + 26, false, true, true, true, true, 1, "Opłaty zapłacone", 1, "Opłaty za okres"},
      {"none", {"TYPE=OPLATY_ZA_OKRES_2", "DEF_STATUS=nz  ", "WINTITLE= "}, 100 + 26 + 26 + 52 + 26, false, false,
       true, true, true, 3, "Opłaty niezapłacone zaległe", 0, nullptr},
      {"empty status is W", {"TYPE=OPLATY_ZA_OKRES", "DEF_STATUS="}, 100 + 26 + 26 + 52 + 26, false, false, true,
       true, true, 0, "", 0, nullptr},
      {"subtitle kept", {"TYPE=OPLATY_ZA_OKRES", "DEF_STATUS=Z", "SUBTITLE=Mój nagłówek"}, 100 + 26 + 26 + 52 + 26,
       false, false, true, true, true, 1, "Mój nagłówek", 0, nullptr},
      {"synthetic", {"TYPE=SYNTETYCZNY"}, 410, false, false, false, false, true, 0, "", 0, nullptr},
  };
  // Every set runs through the same checks. The last two entries of interest are the untidy ones:
  // "nz  " is accepted as NZ although in lower case with blanks, and a window title of one blank
  // falls back to the standard caption. With a tree and nothing checked, OK is off; without a tree
  // there is nothing to check and it is on.
  for (const TCase& c : cases) {
    QStringList params;
    for (const QString& p : c.params) params << p;
    Msgs->Calls.clear();
    const TShown s = Show(params);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(s.Shown);
    EXPECT_EQ(s.Result, 2);
    EXPECT_EQ(s.Height, c.height);
    EXPECT_EQ(s.Tree, c.tree);
    EXPECT_EQ(s.Combo, c.combo);
    // The synthetic kind uses panels of its own, so the filter, the status and the header of the
    // other kinds are not compared for it.
    if (QLatin1String(c.name) != QLatin1String("synthetic")) {
      EXPECT_EQ(s.Filter, c.filter);
      EXPECT_EQ(s.StatusPanel, c.status);
      EXPECT_EQ(s.Status, c.status0);
      EXPECT_EQ(s.Subtitle, QString::fromUtf8(c.subtitle));
    }
    EXPECT_EQ(s.OK, c.ok);
    if (c.tree) EXPECT_EQ(s.Nodes, types);
    if (c.checked >= 0) EXPECT_EQ(s.Checked, c.checked);
    // With all types asked for, a tree has each one checked, while the drop-down can hold only
    // one.
    if (c.checked < 0) EXPECT_EQ(s.Checked, c.combo ? 1 : types);
    EXPECT_EQ(s.Caption, c.caption ? QString::fromUtf8(c.caption) : w);
    EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join(u'\n').toStdString();
  }
}

TEST_P(MonitChrgServerTest, AWrongDefaultStatusWarnsAndStartsWithAll) {
  // The wrong value does not stop the window: it warns with the allowed values and opens with all
  // charges, index 0.
  const TShown s = Show({QStringLiteral("TYPE=OPLATY_ZA_OKRES"), QStringLiteral("DEF_STATUS=X")});
  EXPECT_EQ(s.Status, 0);
  EXPECT_EQ(Warnings(),
            QStringList{QStringLiteral("Znacznik MONIT_CHRG zawiera parametr DEF_STATUS z błędną wartością: X.||"
                                       "Dozwolonymi wartościami są:||   W - wszystkie opłaty,||   Z - zapłacone,||  "
                                       " N - niezapłacone opłaty,||   NZ - niezapłacone zaległe (upłynął termin).")});
}

TEST_P(MonitChrgServerTest, TheHeaderFollowsTheStatusUnlessGivenAndTheTreeGatesOK) {
  Show({QStringLiteral("TYPE=OPLATY_ZA_OKRES"), QStringLiteral("CHARGES=multi")}, [](TfrmMonitChrg& W) {
    EXPECT_FALSE(W.btnOK->Enabled());
    // Choosing a status rewrites the header, and a status without a header of its own clears it,
    // as index 5 shows. This holds only while the tag gives no header.
    W.cbChrgStatus->SetItemIndexCh(3);
    EXPECT_EQ(W.eSubTitle->Text(), "Opłaty niezapłacone zaległe");
    W.cbChrgStatus->SetItemIndexCh(5);
    EXPECT_EQ(W.eSubTitle->Text(), "");
    // Checking one node is enough to turn OK on. The code comes from a list that runs parallel to
    // the tree's nodes, so the node at index 1 must give the code at index 1.
    W.ToggleNode(W.tvChargeTypes, W.tvChargeTypes->Items()->Item(1));
    EXPECT_TRUE(W.btnOK->Enabled());
    EXPECT_EQ(W.GetCheckedChargeTypes(), QList<int>{W.FslChrgTypeCDsInTree[1].toInt()});
    W.CheckAll(W.tvChargeTypes, false);
    EXPECT_FALSE(W.btnOK->Enabled());
  });
  // A header given in the tag belongs to the printout's author and stays when the status changes.
  Show({QStringLiteral("TYPE=OPLATY_ZA_OKRES"), QStringLiteral("SUBTITLE=Stały")}, [](TfrmMonitChrg& W) {
    W.cbChrgStatus->SetItemIndexCh(1);
    EXPECT_EQ(W.eSubTitle->Text(), "Stały");
  });
}

TEST_P(MonitChrgServerTest, TheScholarshipListNumberFollowsTheMonthBranchAndSetting) {
  TVariableCUBE& store = VariableCUBE();
  const QString group = QStringLiteral("VARGRP_CHRG_LISTA_STYP");
  const QStringList params{QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("charges=multi"),
                           QStringLiteral("Export_Format=1")};
  // Opens the window, sets the year and month and reads the number the change handlers produced,
  // without pressing OK. A fresh window for each call is what makes a changed faculty, branch or
  // setting take effect.
  const auto numberOf = [&](int AYear, int AMonth) {
    QString number;
    Show(params, [&](TfrmMonitChrg& W) {
      EXPECT_TRUE(W.pListNo->Visible());
      EXPECT_FALSE(W.pStatus->Visible());
      W.eYear->SetText(QString::number(AYear));
      W.ocbMonth->SetItemIndexCh(AMonth - 1);
      number = W.eNrListyStyp->Text();
    });
    return number;
  };
  // The faculty and branch come from the variable store. Adding a variable again under the same
  // name replaces its value, which is how the next step moves from branch 2 to branch 1.
  store.AddVariableString(QStringLiteral("LS_CURRENT_FAC"), QStringLiteral("3"), group);
  store.AddVariableString(QStringLiteral("LS_CURRENT_BRANCH"), QStringLiteral("2"), group);
  EXPECT_EQ(numberOf(2015, 3), "14150301");
  store.AddVariableString(QStringLiteral("LS_CURRENT_BRANCH"), QStringLiteral("1"), group);
  store.AddVariableString(QStringLiteral("LS_CURRENT_FAC"), QStringLiteral("2"), group);
  EXPECT_EQ(numberOf(2015, 3), "02150301");
  // The demo rows may hold the setting already: it is replaced, then put back.
  DirectOk(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'FORCE_DBF_FAC'"));
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'FORCE_DBF_FAC', '9')"));
  // The settings are cached, so each change made directly in the table needs a Clear before the
  // window can see it.
  TSettings::Clear();
  // The forced faculty 9 replaces faculty 2 and gets its leading zero: 09, then 16, 11 and 01.
  // With the setting at 0 the faculty returns and the number begins with 02.
  EXPECT_EQ(numberOf(2016, 11), "09161101");
  DirectOk(QStringLiteral("UPDATE G_SETTINGS SET SETT_VALUE = '0' WHERE SETT_NAME = 'FORCE_DBF_FAC'"));
  TSettings::Clear();
  EXPECT_EQ(numberOf(2016, 11), "02161101");

  // The arrows step the year; the period choice takes the "from" date's month.
  Show(params, [&](TfrmMonitChrg& W) {
    W.eYear->SetText(QStringLiteral("2015"));
    W.ocbMonth->SetItemIndexCh(2);
    W.btnYearNext->Click();
    EXPECT_EQ(W.eNrListyStyp->Text(), "02160301");
    // Setting the button from code is followed by its click handler, called by hand, which
    // switches the year off and the dates on. From then on the number follows the "from" date:
    // October 2014 gives 1410 in the middle.
    W.rbtnLS_Period->SetChecked(true);
    W.rbtnLS_PeriodClick();
    EXPECT_FALSE(W.eYear->Enabled());
    EXPECT_TRUE(W.dpLS_DateFrom->Enabled());
    W.dpLS_DateFrom->SetDate(EncodeDate(2014, 10, 5));
    W.LSDateFromChange();
    EXPECT_EQ(W.eNrListyStyp->Text(), "02141001");
  });
}

// The transfer title names the month by its Polish name, whatever the
// workstation's language; the scholarship layout shows its texts whole.
TEST_P(MonitChrgServerTest, TheTransferTitleNamesTheMonthInPolishAndTheLayoutFits) {
  const char* const names[] = {"styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
                               "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  // A default-constructed QLocale is a copy of the current default, so this remembers the setting
  // the guard puts back.
  const QLocale kept;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const auto back = qScopeGuard([&] { QLocale::setDefault(kept); });
  for (const char* format : {"MULTICASH", "1"}) {
    SCOPED_TRACE(format);
    // Only the transfer format has a title to check; the other one is here for the layout and
    // leaves the callback after the check for clipped texts.
    const bool transfer = QLatin1String(format) == QLatin1String("MULTICASH");
    Show(StipParams(format), [&](TfrmMonitChrg& W) {
      EXPECT_EQ(W.pTransferTitle->Visible(), transfer);
      EXPECT_EQ(LayoutCheck::ClippedTexts(&W).join(u'\n').toStdString(), "");
      if (!transfer) return;
      W.eYear->SetText(QStringLiteral("2026"));
      for (int m = 1; m <= 12; ++m) {
        // The title follows from the choice of month alone; no handler is called by hand. All
        // twelve names are tried, since a name taken from the English locale would differ in each.
        W.ocbMonth->SetItemIndexCh(m - 1);
        EXPECT_EQ(W.eTransferTitle->Text(), QStringLiteral("Przelew za ") + QString::fromUtf8(names[m - 1]) +
                                                 QStringLiteral(" 2026"));
      }
    }, transfer ? mcmOther : mcmPrint);
  }
}

TEST_P(MonitChrgServerTest, AShortListNumberAsksAndNoKeepsTheWindowOpen) {
  // The answers are queued for the questions to come; false is "no" to the question about the
  // length.
  Msgs->Answers = {false};
  bool stillOpen = false;
  Show({QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("Export_Format=1")}, [&](TfrmMonitChrg& W) {
    // Seven digits, one short of the usual eight. OK is executed directly, so the question is
    // reached without the update handler.
    W.eNrListyStyp->SetText(QStringLiteral("1415030"));
    W.acBtnOKExecute();
    // The state is read inside the callback, because Show cancels the window as soon as the
    // callback returns and mrNone would be gone.
    stillOpen = W.ModalResult() == mrNone;
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_TRUE(Msgs->Boxes().last().endsWith(
      QStringLiteral("Czy nr listy stypendialnej jest prawidłowy (Z reguły ma długość 8 cyfr)?")))
      << Msgs->Boxes().last().toStdString();
}

TEST_P(MonitChrgServerTest, TheRememberedDatesOutliveTheWindow) {
  const TDateTime to = EncodeDate(2014, 6, 30);
  // This window is cancelled, not confirmed, and the date is kept all the same. The second window
  // is a new object, so the value can only come from the store of remembered dates.
  Show({QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("Export_Format=1")},
       [&](TfrmMonitChrg& W) { W.dpLS_DateTo->SetDate(to); });
  TDateTime seen;
  Show({QStringLiteral("type=LISTA_STYPENDIALNA")}, [&](TfrmMonitChrg& W) { seen = W.dpLS_DateTo->Date(); });
  EXPECT_EQ(seen.Value(), to.Value());
}

TEST_P(MonitChrgServerTest, TheSelectionConditionOfTheStudents) {
  // The flags differ between the databases, so the expected conditions are built from the values
  // the program itself uses.
  const QString f = DBCharFalse(), t = DBCharTrue();
  const QString del = QStringLiteral("DET.DELETED = '%1'").arg(f);
  const QString any = QStringLiteral("(DET.DELETED is NULL or DET.DELETED = '%1' or DET.DELETED = '%2')").arg(f, t);
  struct TCase {
    const char* name;
    QString selection;
    // The three flags are keeping the deleted condition as it stands, writing for an outer join,
    // and keeping the filter by charge type. They are passed to the function in this order.
    bool keepDeleted, outer, keepTypes;
    QString where;
  };
  // The condition goes after one of the caller's: it begins with "and".
  const TCase cases[] = {
      {"empty", QString(), true, false, false, QStringLiteral("and ") + del},
      {"empty, outer join", QString(), true, true, false,
       QStringLiteral("and (DET.DELETED IS NULL or DET.DELETED = '%1')").arg(f)},
      {"ids become the charges' payer", QStringLiteral("(S.ID in (5,7))"), true, false, false,
       QStringLiteral("and (DET.WHO_ID in (5,7))  and ") + del},
      {"outer join keeps S.ID", QStringLiteral("(S.ID in (5,7))"), true, true, false,
       QStringLiteral("and (S.ID in (5,7))  and (DET.DELETED IS NULL or DET.DELETED = '%1')").arg(f)},
      {"type filter cut", QStringLiteral("(REC_KIND in (1, 101) and DET.CHRG_TYPE in (3,4) and S.FAC = 2)"), true,
       false, false, QStringLiteral("and (REC_KIND in (1, 101) and S.FAC = 2)  and ") + del},
      {"type filter kept", QStringLiteral("(S.FAC = 2 and DET.CHRG_TYPE in (3,4))"), true, false, true,
       QStringLiteral("and (S.FAC = 2 and DET.CHRG_TYPE in (3,4))  and ") + del},
      {"type filter without alias, any case", QStringLiteral("(S.FAC = 2 AND chrg_type IN (3))"), true, false, false,
       QStringLiteral("and (S.FAC = 2)  and ") + del},
      {"deleted neutralised", QStringLiteral("(S.FAC = 2 and DELETED = '%1')").arg(f), false, false, false,
       QStringLiteral("and (S.FAC = 2 and %1)  and %1").arg(any)},
  };
  // Inner joins look for the student in the charge's payer column, so S.ID becomes DET.WHO_ID. An
  // outer join keeps S.ID and also accepts a null DELETED, because a student without charges has
  // nulls in all the charge columns and would drop out otherwise. Cutting the type filter takes
  // its "and" with it, whether it stands in the middle or at the end.
  for (const TCase& c : cases)
    EXPECT_EQ(SelectionWhereText(c.selection, c.keepDeleted, c.outer, c.keepTypes), c.where) << c.name;
}

TEST_P(MonitChrgServerTest, TheChargesWindowsStudentsGiveTheConditionAndTeachersAreRefused) {
  TfrmChargesMainList* list = OpenChargesWindow();
  ASSERT_NE(list, nullptr);
  auto* w = Make<TfrmMonitChrg>(nullptr);
  w->FfrmChargesMainList = list;
  // The kind and the charges window are set directly, so the condition can be built without
  // opening the parameter window.
  w->FMonitType = mctChargesWithinPeriod;
  QString where, types, order;
  EXPECT_TRUE(w->BuildSelectionWhere(w->tvChargeTypes, true, false, false, where, types, order));
  EXPECT_TRUE(where.endsWith(QStringLiteral("DET.DELETED = '%1'").arg(DBCharFalse()))) << where.toStdString();
  // For an inner join the students' ids must have been moved to the charge's payer column; a
  // leftover S.ID would show that the rewriting was missed.
  EXPECT_FALSE(where.contains(QLatin1String("S.ID"))) << where.toStdString();
  EXPECT_EQ(order, list->FrameEwdStudentsList->gStudents->SQL_Order());
  EXPECT_TRUE(Warnings().isEmpty());
  // The box only shows the payer kind; the second call makes the list switch to it. The refusal
  // comes with a result of false, and the condition must not be used then.
  list->cbChargesWHO->SetItemIndex(1);
  list->SetPayerKind(1);
  EXPECT_FALSE(w->BuildSelectionWhere(w->tvChargeTypes, true, false, false, where, types, order));
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Wydruk jest przeznaczony dla opłat studenckich podczas gdy "
                                                   "aktualnie wybrano opłaty prowadzących lub firm.")});
  w->Free();
}

// The kinds that let deleted charges pass rewrite the selection's own
// deleted condition only: the balance filter's subqueries and the charges
// of other tables keep theirs.
TEST_P(MonitChrgServerTest, TheBalanceFilterSurvivesTheKindsThatLetDeletedChargesPass) {
  const QString f = DBCharFalse();
  // The alias CD marks a condition of another table. It must come through unchanged, alone and
  // next to one that is rewritten.
  const QString kept = QStringLiteral("CD.DELETED = '%1'").arg(f);
  // The condition's parts left as they stand, on their own.
  for (const QString& c : {QStringLiteral("S.ID IN (SELECT CD.WHO_ID FROM C_DETAILS CD WHERE CD.DELETED = '%1')").arg(f),
                           QStringLiteral("((SELECT COUNT(*) FROM C_DETAILS X WHERE DELETED = '%1') + (1)) = 0").arg(f),
                           QStringLiteral("S.NAME = 'DELETED = ''%1'''").arg(f), kept})
    EXPECT_EQ(NeutraliseDeletedCondition(c), c) << c.toStdString();
  // Only the bare DELETED at the outer level is replaced, by a condition that lets null, false and
  // true pass. The prefixed one after it keeps its meaning, though the same word occurs in it.
  EXPECT_EQ(NeutraliseDeletedCondition(QStringLiteral("DELETED = '%1' and %2").arg(f, kept)),
            QStringLiteral("(DET.DELETED is NULL or DET.DELETED = '%1' or DET.DELETED = '%2') and %3")
                .arg(f, DBCharTrue(), kept));

  TfrmChargesMainList* list = OpenChargesList(Main, "acChrgPayments", ChargesPaymentsFormKind);
  ASSERT_NE(list, nullptr);
  list->FApplicationFilters = QStringLiteral("S.ID in (12, 13, 14)");
  // The balance filter works on a chosen charge type, so one is selected before the balance is.
  list->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
  // "Dodatnie": student 13; "Zerowe": nobody of the three with charges of the type.
  for (const int balance : {1, 2}) {
    SCOPED_TRACE(balance);
    list->cbBalance->SetItemIndex(balance);
    list->ApplyMainFilter();
    TLigGrid* g = list->FrameEwdStudentsList->gStudents;
    SettleGrid(g);
    // What the grid shows is the measure for the printouts below: the same filter must give the
    // same students. Fixed rows are headings and are skipped.
    QStringList shown;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      shown << g->GetCell(QStringLiteral("ID"), r).trimmed();
    EXPECT_EQ(shown, balance == 1 ? QStringList{"13"} : QStringList{});
    for (const TMonitChrgType kind : {mctStudenciKonta, mctStudenciDochod}) {
      Msgs->Calls.clear();
      auto* w = Make<TfrmMonitChrg>(nullptr);
      // The window is freed at the end of each turn, also when the assertion below leaves the
      // test.
      const auto free = qScopeGuard([w] { w->Free(); });
      w->FfrmChargesMainList = list;
      w->FMonitType = kind;
      QString where, types, order;
      // Both kinds let deleted charges pass and keep the type filter; only the incomes kind is
      // written for an outer join.
      ASSERT_TRUE(w->BuildSelectionWhere(w->tvChargeTypes, false, kind == mctStudenciDochod, true, where, types, order));
      // Firebird joins the balances of "Dodatnie" to the list's table: its
      // where has no balance condition then.
      if (Postgres() || balance == 2) EXPECT_TRUE(where.contains(kept)) << where.toStdString();
      // These fragments would appear if the replacement were made behind another table's alias,
      // giving a condition the server cannot read.
      EXPECT_FALSE(where.contains(QLatin1String("CD.(")) || where.contains(QLatin1String("CD.DET."))) << where.toStdString();
      const bool found = w->InitStudentList();
      for (const QString& b : Msgs->Boxes()) EXPECT_FALSE(b.startsWith(QLatin1String("error"))) << b.toStdString();
      // The incomes list takes first-year students and those with incomes only.
      if (kind == mctStudenciDochod) continue;
      // The printout must find students exactly when the grid shows some. With balance 2 the grid
      // is empty, so a false result is the right one there.
      EXPECT_EQ(found, !shown.isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
      if (found) EXPECT_EQ(Dump({"ID"}).value(0).section(u'=', 1).split(u'|', Qt::SkipEmptyParts), shown);
    }
  }
}

TEST_P(MonitChrgServerTest, SyntheticSumsByTheChosenSplitsAndWithoutAny) {
  ASSERT_NE(OpenOn(QStringLiteral("8,9,10,11,12,13")), nullptr);
  // The synthetic kind has its own pair of date boxes, apart from those of the other period kinds.
  const auto period = [](TfrmMonitChrg& W) {
    W.dpSyntFrom->SetDate(EncodeDate(2026, 7, 1));
    W.dpSyntTo->SetDate(EncodeDate(2027, 3, 31));
  };
  const QStringList names{"PAYED", "CHRG_TYPE", "COUNT", "SUM_AMOUNT", "SUM_UNPAID", "SUM_DEDUCTED", "SUM_TOTAL",
                          "SUM_SURCHARGE", "SYNTETYCZNY_TYTUL", "SYNTETYCZNY_DATA_OD", "SYNTETYCZNY_DATA_DO",
                          "SYNT_COLS", "SYNT_WIDTHS", "SYNT_ALIGN", "SPLIT_PAYED", "SPLIT_CHRGTYPE", "SPLIT_FAC"};
  ASSERT_EQ(Run({QStringLiteral("TYPE=SYNTETYCZNY")}, period), 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump(names), Golden("synthetic")), QString());

  // No split: the count and the five sums alone.
  ASSERT_EQ(Run({QStringLiteral("TYPE=SYNTETYCZNY")},
                [&](TfrmMonitChrg& W) {
                  period(W);
                  W.cbSplitChrgType->SetChecked(false);
                  W.cbSplitPayed->SetChecked(false);
                }),
            1)
      << Msgs->Boxes().join(u'\n').toStdString();
  // Without a split the printout has six columns: the count and five sums, 12 and then five times
  // 19 wide. The count is compared with one read directly from the table under the same students,
  // dates and deleted flag. The split's variables must be absent, not left over from the run
  // before.
  EXPECT_EQ(Dump({"SYNT_COLS", "SYNT_WIDTHS", "SYNT_ALIGN", "COUNT", "PAYED", "SPLIT_PAYED"}),
            (QStringList{"SYNT_COLS: 6", "SYNT_WIDTHS: 12,19,19,19,19,19", "SYNT_ALIGN: C,R,R,R,R,R",
                         "COUNT=" + DirectValue(QStringLiteral(
                                        "SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (8,9,10,11,12,13) "
                                        "AND DELETED = '%1' AND DATE_TO BETWEEN '2026-07-01' AND '2027-03-31'")
                                        .arg(Postgres() ? "f" : "N")),
                         "PAYED absent", "SPLIT_PAYED absent"}));

  // "Wydziały" and "Kierunki" go in pairs.
  Show({QStringLiteral("TYPE=SYNTETYCZNY")}, [](TfrmMonitChrg& W) {
    // Changing the box from code and running its click are separate steps, so the helper does
    // both, as a user's click would. Checking one of the two boxes clears the other.
    const auto click = [](TLigCheckBox* ABox) {
      ABox->SetChecked(!ABox->Checked());
      ABox->Click();
    };
    click(W.cbSplitFac);
    EXPECT_TRUE(W.cbSplitFac->Checked());
    EXPECT_FALSE(W.cbSplitMjr->Checked());
    click(W.cbSplitMjr);
    EXPECT_TRUE(W.cbSplitMjr->Checked());
    EXPECT_FALSE(W.cbSplitFac->Checked());
  });

  Msgs->Calls.clear();
  // A period without charges ends with 2 and a warning, so no empty page is printed.
  EXPECT_EQ(Run({QStringLiteral("TYPE=SYNTETYCZNY")},
                [](TfrmMonitChrg& W) {
                  W.dpSyntFrom->SetDate(EncodeDate(1990, 1, 1));
                  W.dpSyntTo->SetDate(EncodeDate(1990, 1, 2));
                }),
            2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania.")});
}

TEST_P(MonitChrgServerTest, RemindersListOnlyGroupsStillOwed) {
  ASSERT_NE(OpenOn(QStringLiteral("8,9,10,11")), nullptr);
  const QStringList names{"ALBUM", "ID", "CHRG_TYPE", "NAME", "ZALEGA", "ZALEGA_MINUS"};
  ASSERT_EQ(Run({QStringLiteral("TYPE=PONAGLENIA")},
                [](TfrmMonitChrg& W) {
                  // Reminders have a tree of their own for the types, and OK stays off until
                  // something in it is checked. Run calls the update handler after this callback,
                  // which turns it on.
                  EXPECT_FALSE(W.btnOK->Enabled());
                  W.CheckAll(W.tvPonagChrTyp, true);
                }),
            1)
      << Msgs->Boxes().join(u'\n').toStdString();
  // The lines follow the order of the names, so entry 1 is the list of ids, and the checks below
  // look there.
  const QStringList dump = Dump(names);
  EXPECT_EQ(UiTest::CompareWithGolden(dump, Golden("reminders")), QString());
  // The paid and overpaid students owe nothing.
  EXPECT_FALSE(dump[1].contains(QLatin1String("9"))) << dump[1].toStdString();
  EXPECT_FALSE(dump[1].contains(QLatin1String("11"))) << dump[1].toStdString();
}

TEST_P(MonitChrgServerTest, TheSaldoOfEachStudentAgainstTheStatementMoney) {
  ASSERT_NE(OpenOn(QStringLiteral("12,13")), nullptr);
  // Show would cancel the window if it opened, and the result would be 2. A result of 1 therefore
  // also tells that this kind prints without asking for anything.
  ASSERT_EQ(Show({QStringLiteral("TYPE=SALDO")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump({"ID", "ALBUM", "NAME", "TO_DISP", "SALDO", "RAZEM", "WYCIAGI", "KWOTY"}),
                                      Golden("saldo")),
            QString());
  // No student has a negative id, so the list is empty and the kind must end with its warning.
  ASSERT_NE(OpenOn(QStringLiteral("-5")), nullptr);
  Msgs->Calls.clear();
  EXPECT_EQ(Show({QStringLiteral("TYPE=SALDO")}).Result, 2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Nie znaleziono żadnych studentów z wpłatami.")});
}

TEST_P(MonitChrgServerTest, TheBalanceOfChargesAndPaymentsInGroupsOfAHundred) {
  // The function below captures these by reference, so later steps change its answers without
  // setting it again.
  QString from = QStringLiteral("2026-07-01"), to = QStringLiteral("2027-03-31");
  bool cancel = false;
  GetPluginParamValues = [&](const QString& ACaption, const QString& ANames, const QString& ATypes, const QString&,
                             const QString&, const QString&, const QString&, const QString&, QString& AShown,
                             QString& AResults) {
    // The caption, the names and the types are checked because this kind asks through the general
    // parameter dialog and not through its own window. The two dates come back in one text joined
    // by "||".
    EXPECT_EQ(ACaption, "Parametry wydruku");
    EXPECT_EQ(ANames, "Data początkowa||Data końcowa");
    EXPECT_EQ(ATypes, "DATE||DATE");
    AResults = from + QStringLiteral("||") + to;
    AShown = AResults;
    return !cancel;
  };
  const auto restore = qScopeGuard([] { GetPluginParamValues = nullptr; });
  ASSERT_NE(OpenOn(QStringLiteral("12,13")), nullptr);
  ASSERT_EQ(Show({QStringLiteral("TYPE=BILANS"), QStringLiteral("billtype=W")}).Result, 1)
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump({"ID", "NAME", "WNMA", "AMOUNT", "PDATE", "DESCR", "PAID", "REPNUM",
                                            "CHRG_TYPE", "IDATE", "CHARGEBACK_CHRG", "PER_DATE_FROM", "PER_DATE_TO"}),
                                      Golden("balance")),
            QString());

  // Text that is no date never reaches the statement.
  from = QStringLiteral("2026-07-01' OR 1=1 --");
  ASSERT_EQ(Show({QStringLiteral("TYPE=BILANS")}).Result, 1);
  // Only the date at the start of the text is used, and the variable for the printout shows it in
  // its plain form.
  EXPECT_EQ(Dump({"PER_DATE_FROM"}), QStringList{"PER_DATE_FROM: 2026-07-01"});
  cancel = true;
  EXPECT_EQ(Show({QStringLiteral("TYPE=BILANS")}).Result, 2);
  cancel = false;

  // 250 students: three groups of ids.
  const auto removeStudents = qScopeGuard([this] { DirectOk(QStringLiteral("DELETE FROM E_STUDENTS WHERE ID BETWEEN 900001 AND 900250")); });
  // Firebird has no generate_series, so the numbers 1 to 250 come from a recursive query there.
  // The guard above is set before the insert and deletes the rows by their range of ids.
  DirectOk(Postgres() ? QStringLiteral("INSERT INTO E_STUDENTS (ID, UNV, ALBUM, NAME, FORENAME, REC_KIND) SELECT 900000 + I, "
                                       "1, 900000 + I, 'Bilans', 'Student', 1 FROM generate_series(1, 250) AS N(I)")
                      : QStringLiteral("INSERT INTO E_STUDENTS (ID, UNV, ALBUM, NAME, FORENAME, REC_KIND) WITH RECURSIVE "
                                       "N(I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 250) "
                                       "SELECT 900000 + I, 1, 900000 + I, 'Bilans', 'Student', 1 FROM N"));
  ASSERT_NE(OpenOn(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ID BETWEEN 900001 AND 900250")), nullptr);
  // The log is cleared after the list has been opened, so only the printout's own requests are
  // counted. Ids go to the server a hundred at a time: 250 students make groups of 100, 100 and
  // 50, hence three.
  ClearLog();
  ASSERT_EQ(Show({QStringLiteral("TYPE=BILANS")}).Result, 1);
  EXPECT_EQ(Requests(QStringLiteral("union all")), 3);
}

TEST_P(MonitChrgServerTest, TheChargesAsTheyStoodAndTheChargesListFillTheirLists) {
  TfrmChargesMainList* list = OpenOn(QStringLiteral("8,9,10,11,12,13"));
  ASSERT_NE(list, nullptr);
  // The window's current student: its query description names him.
  const QString student = list->FrameEwdStudentsList->gStudents->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // A type of the window's tree.
  const QString type = QStringLiteral("10");
  const QString f = Postgres() ? QStringLiteral("f") : QStringLiteral("N");
  // The history goes first, because its rows are found through the charges that the second
  // statement deletes.
  const auto remove = qScopeGuard([&] {
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID IN (SELECT ID FROM C_DETAILS WHERE "
                            "DESCR LIKE 'Okres 2030%')"));
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE DESCR LIKE 'Okres 2030%'"));
  });
  // Changed after January; and an advance payment's charge of January.
  for (const auto& [descr, amount, advp, changed] :
       {std::tuple<const char*, const char*, QString, const char*>{"Okres 2030 po zmianie", "80", f, "2030-02-10 08:00:00"},
        {"Okres 2030 zaliczka", "30", True(), "2030-01-02 08:00:00"}})
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, DATE_TO, "
                            "DESCR, ADVP, DELETED, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME) VALUES (1, %1, %2, "
                            "%3, %3, 0, '2030-01-20', '%4', '%5', '%6', 1, '2030-01-02 08:00:00', 1, '%7')")
                 .arg(student, type, QLatin1String(amount), QString::fromUtf8(descr), advp, f, QLatin1String(changed)));
  // The history row is the charge as it was created: 50 instead of 80, with the creation time as
  // its time of change. A report for the end of January must take this row, since the change to 80
  // came on 10 February.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS_HISTORY (C_DETAILS_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, "
                          "AMOUNT_PAYED, DATE_TO, DESCR, ADVP, DELETED, CREATE_USER, CREATE_TIME, CHANGE_USER, "
                          "CHANGE_TIME) SELECT ID, WHO, WHO_ID, CHRG_TYPE, 50, 50, 0, DATE_TO, 'Okres 2030 przed zmianą', "
                          "ADVP, DELETED, 1, CREATE_TIME, 1, CREATE_TIME FROM C_DETAILS WHERE DESCR = 'Okres 2030 po "
                          "zmianie'"));
  const auto january = [](TfrmMonitChrg& W) {
    W.dpFrom->SetDate(EncodeDate(2030, 1, 1));
    W.dpTo->SetDate(EncodeDate(2030, 1, 31));
  };
  const QStringList period{QStringLiteral("TYPE=OPLATY_ZA_OKRES_2"), QStringLiteral("CHARGES=multi"),
                           QStringLiteral("CHRG_SELECT=1"), QStringLiteral("CHRG_TYPE=") + type};
  // The charge appears with its old description and amount. The advance payment's charge of the
  // same month is not in this kind's list, and a charge without a statement shows dashes for its
  // number.
  ASSERT_EQ(Run(period, january), 1);
  EXPECT_EQ(Dump({"DESCR", "AMOUNT_TOTAL", "BANKREP_NO", "SURCHARGE", "INTEREST_FT", "OPLATY_ZA_OKRES_DATA_DO"}),
            (QStringList{"DESCR=Okres 2030 przed zmianą", "AMOUNT_TOTAL=50" + QString(FormatSettings().DecimalSeparator) +
                                                             "0000",
                         "BANKREP_NO=---", "SURCHARGE=0", "INTEREST_FT=", "OPLATY_ZA_OKRES_DATA_DO: 2030-01-31"}));
  // The list of the advance payment's charges as they stood at the end of January.
  const QStringList charges{QStringLiteral("TYPE=OPLATY_ZA_OKRES_3"), QStringLiteral("CHARGES=multi"),
                            QStringLiteral("CHRG_SELECT=1"), QStringLiteral("history_enabled=") + True()};
  // This run names no charge type of its own, so the tree is checked as a whole.
  const auto januaryAllTypes = [&](TfrmMonitChrg& W) {
    january(W);
    W.CheckAll(W.tvChargeTypes, true);
  };
  ASSERT_EQ(Run(charges, januaryAllTypes), 1) << Msgs->Of(QStringLiteral("warning")).join(u'|').toStdString();
  // Here the selection is the other way round: only the advance payment's charge is listed, 30 for
  // one student.
  EXPECT_EQ(Dump({"STUD_ID", "AMOUNT", "TO_PAY", "TOTAL_AMOUNT", "TOTAL_STUDENTS"}),
            (QStringList{"STUD_ID=" + student, "AMOUNT=30.0000", "TO_PAY=30.0000", "TOTAL_AMOUNT=30.0000",
                         "TOTAL_STUDENTS=1"}));
  // Nothing in 2031: the warning, and no printout.
  Msgs->Calls.clear();
  const auto next = [](TfrmMonitChrg& W) {
    W.dpFrom->SetDate(EncodeDate(2031, 1, 1));
    W.dpTo->SetDate(EncodeDate(2031, 1, 31));
  };
  EXPECT_NE(Run(period, next), 1);
  EXPECT_NE(Run(charges, next), 1);
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")),
            (QStringList{"Nie znaleziono żadnych opłat do wydrukowania.", "Nie znaleziono żadnych opłat do wydrukowania."}));
}

TEST_P(MonitChrgServerTest, TheDebugButtonPreparesTheChargesListOfTheWindowThatMadeIt) {
  // The switch has to be on before the charges window is made, as the debug button is expected to
  // be visible in it.
  TDebug::Instance().Debug = true;
  const auto normal = qScopeGuard([] { TDebug::Instance().Debug = false; });
  // The debug dumps go into the working folder.
  QTemporaryDir dir;
  const QString kept = QDir::currentPath();
  ASSERT_TRUE(dir.isValid() && QDir::setCurrent(dir.path()));
  // Guards run in reverse order, so the working folder is put back before the temporary folder is
  // removed.
  const auto back = qScopeGuard([&] { QDir::setCurrent(kept); });
  TfrmChargesMainList* list = OpenOn(QStringLiteral("8,9,10,11,12,13"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->btnDebug->Visible());
  // The debug button opens no window to ask for a period and takes the remembered dates. They are
  // set to a month without charges.
  RememberedDates().From = EncodeDate(2030, 3, 1);
  RememberedDates().To = EncodeDate(2030, 3, 31);
  RememberedDates().Set = true;
  ClearLog();
  Msgs->Calls.clear();
  list->btnDebug->Click();
  // The charges and incomes read are those of the window's students, of the remembered period.
  int reads = 0;
  // A request counts when it names both the payers and the last day of the period, which shows
  // that the remembered dates reached the statement. The warning that follows is expected, as the
  // month is empty.
  for (const auto& e : Log(QStringLiteral("02")))
    if (e.Body.contains(QLatin1String("c_details.who_id in(")) && e.Body.contains(QLatin1String("'2030-03-31'"))) ++reads;
  EXPECT_GE(reads, 1);
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{"Nie znaleziono żadnych opłat do wydrukowania."});
}

TEST_P(MonitChrgServerTest, ChargesWithinThePeriodByStatusWithTheirStatements) {
  // Student 9's paid fee came with a statement.
  const QString charge = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 9 AND DESCR = 'Legitymacja, semestr zimowy'"));
  const QString statement =
      DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/10/05'"));
  // A charge is linked to a statement so that the statement columns have something to show; the
  // guard undoes the link.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = %1 WHERE ID = %2").arg(statement, charge));
  const auto restore = qScopeGuard(
      [&] { DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = NULL WHERE ID = %1").arg(charge)); });
  ASSERT_NE(OpenOn(QStringLiteral("8,9,10,11,12,13")), nullptr);
  const QStringList names{"DET_ID", "ID", "PAYED", "AMOUNT", "AMOUNT_PAYED", "DATE_TO", "BANKREP_NO", "BANKREP_DATE",
                          "BANKREP_TOTAL", "INTEREST", "INTEREST_FT", "TO_DISP", "OPLATY_ZA_OKRES_NAGLOWEK2"};
  QStringList lines;
  // Each run adds a heading with status, filter and result to the common lines, and its lists only
  // when it printed. The golden file therefore records also which combinations found nothing.
  const auto run = [&](const QStringList& AParams, int AStatus, int AFilter) {
    const int result = Run(AParams, [&](TfrmMonitChrg& W) {
      W.dpFrom->SetDate(EncodeDate(2026, 7, 1));
      W.dpTo->SetDate(EncodeDate(2027, 3, 31));
      W.cbChrgStatus->SetItemIndexCh(AStatus);
      W.ocbFiltering->SetItemIndex(AFilter);
    });
    lines << QStringLiteral("status %1 filter %2: %3").arg(AStatus).arg(AFilter).arg(result);
    if (result == 1) lines << Dump(names);
    return result;
  };
  const QStringList params{QStringLiteral("TYPE=OPLATY_ZA_OKRES"), QStringLiteral("CHARGES=multi"),
                           QStringLiteral("CHRG_SELECT=1"), QStringLiteral("STUD_TODISP=") + True(),
                           QStringLiteral("INTERESTS_FT=") + True()};
  for (int status = 0; status <= 6; ++status) run(params, status, 0);
  ASSERT_EQ(run(params, 0, 0), 1);
  // The lists stay parallel to the charges.
  const int rows = int(VariableCUBE().FindVariable(QStringLiteral("DET_ID"))->SL->Count());
  for (const char* n : {"BANKREP_NO", "BANKREP_DATE", "INTEREST", "INTEREST_FT", "TO_DISP"})
    EXPECT_EQ(VariableCUBE().FindVariable(QString::fromLatin1(n))->SL->Count(), rows) << n;
  // "Zaległości na dzień" ignores the date filter's column.
  run(params, 5, 3);
  // The lists of the last run are compared with those under the heading of the same status with
  // filter 0. They must be equal, as the date filter plays no part in this status.
  EXPECT_EQ(lines.mid(lines.size() - int(names.size())), lines.mid(lines.indexOf(QStringLiteral("status 5 filter 0: 1")) + 1,
                                                               int(names.size())));
  // The liabilities, paid by the dispositions of their statement's money.
  VariableCUBE().AddVariableString(QStringLiteral("ADVP"), True(), QStringLiteral("VARGRP_STUDENTS"));
  run(params, 6, 2);
  run(params, 0, 1);
  VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_STUDENTS"));
  EXPECT_EQ(UiTest::CompareWithGolden(lines, Golden("period")), QString());
  // Charges paid through a statement whose account names no bank: one
  // message for the report, blank statement values on each row.
  const QString bankless = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/11/01'"));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = %1 WHERE WHO = 1 AND WHO_ID IN (10, 11) AND CHRG_TYPE = 10")
               .arg(bankless));
  const auto unlink = qScopeGuard([&] {
    DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = NULL WHERE BANKREP_ID = %1").arg(bankless));
  });
  Msgs->Calls.clear();
  ASSERT_EQ(run(params, 0, 0), 1);
  int told = 0;
  // Adds one for each box that names the function, since a true comparison counts as 1. Several
  // charges share the statement, yet the message must come once for the report and not once for
  // each row.
  for (const QString& box : Msgs->Boxes()) told += box.contains(QLatin1String("(TOOL_GetReportDetails)"));
  EXPECT_EQ(told, 1) << Msgs->Boxes().join(u'|').toStdString();
  const TStringList* numbers = VariableCUBE().FindVariable(QStringLiteral("BANKREP_NO"))->SL.get();
  const TStringList* charges = VariableCUBE().FindVariable(QStringLiteral("DET_ID"))->SL.get();
  const QString linked = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_DETAILS WHERE BANKREP_ID = %1").arg(bankless));
  ASSERT_EQ(numbers->Count(), charges->Count());
  int rowsOfIt = 0;
  // The row of one linked charge is looked up by its id. It must occur exactly once and not carry
  // the statement's number, because its details could not be read.
  for (int i = 0; i < charges->Count(); ++i)
    if (charges->Strings(i).trimmed() == linked) {
      ++rowsOfIt;
      EXPECT_NE(numbers->Strings(i).trimmed(), QStringLiteral("WB/2026/11/01"));
    }
  EXPECT_EQ(rowsOfIt, 1);
  // A hostile sort parameter orders nothing.
  Msgs->Calls.clear();
  EXPECT_EQ(Run({QStringLiteral("TYPE=OPLATY_ZA_OKRES"), QStringLiteral("sort=S.NAME; DELETE FROM C_DETAILS")}), 2);
  EXPECT_EQ(Warnings().size(), 1);
}

TEST_P(MonitChrgServerTest, ApplicationsOfTheChosenSemesterPerBenefitType) {
  // The variables of this kind have the charge type's code in their names, so the type is read
  // first and built into the expected names below.
  const QString type = DirectValue(QStringLiteral("SELECT MIN(CD) FROM C_CHRG_TYPE_MAIN WHERE INCOME = '%1' AND WHO = 1")
                                       .arg(Postgres() ? "f" : "N"));
  ASSERT_FALSE(type.isEmpty());
  // The demo's own application of the semester makes way for this one.
  DirectOk(QStringLiteral("DELETE FROM C_APPLICATION WHERE WHO_ID = 12 AND SEM = 20251"));
  DirectOk(QStringLiteral("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM, POSITIVE, APP_DATE, AMOUNT_GRANTED, "
                          "PERIOD_FROM, PERIOD_TO) VALUES (1, 12, %1, 20251, %2, '2025-10-03', 450, '2025-10-01', "
                          "'2026-02-28')")
               .arg(type, Postgres() ? "TRUE" : "'T'"));
  const auto remove = qScopeGuard([this] { DirectOk(QStringLiteral("DELETE FROM C_APPLICATION WHERE WHO_ID = 12 AND SEM = 20251")); });
  ASSERT_NE(OpenOn(QStringLiteral("12,13")), nullptr);
  int asked = 0;
  // The semester is asked for in a dictionary dialog that opens during ShowModal. This needs a
  // responder of its own, as the one in Show answers the parameter window only.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (AForm.ClassName() != QLatin1String("TfrmDialogDictCombo")) return;
    ++asked;
    auto* combo = UiTest::Find<TLigComboBox>(&AForm, QStringLiteral("cbDict"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItemByKey(20251);
    AForm.SetModalResult(mrOk);
  });
  auto* w = Make<TfrmMonitChrg>(nullptr);
  w->SetMonitParams({QStringLiteral("TYPE=WNIOSKI")});
  ASSERT_EQ(w->ShowModal(), 1) << Msgs->Boxes().join(u'\n').toStdString();
  w->Free();
  // The semester is asked for once, not once for each student or benefit type.
  EXPECT_EQ(asked, 1);
  // Student 12 has the application and student 13 has none: his flag is false, his dates are empty
  // and his total is 0. He keeps his place in each list, so the rows stay in step.
  EXPECT_EQ(Dump({"ID", "ALBUM", "APP_" + type, "APPDATE_" + type, "CHRG_" + type + "_TOT", "PERIOD_FROM_" + type,
                  "PERIOD_TO_" + type, "AMOUNT_" + type}),
            (QStringList{"ID=12|13", "ALBUM=100011|100012", "APP_" + type + "=" + True() + "|" + (Postgres() ? "f" : "N"),
                         "APPDATE_" + type + "=2025-10-03|", "CHRG_" + type + "_TOT=450.0000|0",
                         "PERIOD_FROM_" + type + "=2025-10-01|", "PERIOD_TO_" + type + "=2026-02-28|",
                         "AMOUNT_" + type + "=" + AmountAsStr(0) + "|" + AmountAsStr(0)}));
}

TEST_P(MonitChrgServerTest, StudentsWithAndWithoutAccountsOfTheirOwn) {
  // Student 8's account, and a firm's account under student 9's id.
  DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (1, 8, NULL, '11/2222/3333')"));
  // Ids are unique only within a kind of payer. This account has the same number 9 but belongs to
  // kind 3, so student 9 must still count as having none.
  DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (3, 9, NULL, '99/9999')"));
  const auto remove = qScopeGuard([this] {
    DirectOk(QStringLiteral("DELETE FROM C_USERSACC WHERE NUMBER IN ('11/2222/3333', '99/9999')"));
  });
  DirectOk(QStringLiteral("UPDATE C_USERSACC SET BANK_ID = (SELECT MIN(CD) FROM DIC_BANKS) WHERE NUMBER = '11/2222/3333'"));
  ASSERT_NE(OpenOn(QStringLiteral("8,9")), nullptr);
  ASSERT_EQ(Show({QStringLiteral("TYPE=STUDENCI_KONTA")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  // The number is printed with blanks where it is stored with slashes, and dashes stand for a
  // student without an account.
  EXPECT_EQ(Dump({"ID", "ALBUM", "NUMBER"}), (QStringList{"ID=8|9", "ALBUM=100007|100008", "NUMBER=11 2222 3333|---"}));
  ASSERT_EQ(Show({QStringLiteral("TYPE=STUDENCI_BEZ_KONTA")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Dump({"ID", "ALBUM"}), (QStringList{"ID=9", "ALBUM=100008"}));
  // Narrowed to the one student with an account, the list of those without is empty and ends with
  // its warning.
  ASSERT_NE(OpenOn(QStringLiteral("8")), nullptr);
  Msgs->Calls.clear();
  EXPECT_EQ(Show({QStringLiteral("TYPE=STUDENCI_BEZ_KONTA")}).Result, 2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Nie znaleziono żadnych studentów bez kont bankowych do eksportu.")});
}

TEST_P(MonitChrgServerTest, TheInvoiceRegisterSumsEachInvoicesPositions) {
  // An invoice without positions is added to see how the register sums it; the golden file holds
  // the outcome.
  DirectOk(QStringLiteral("INSERT INTO C_DOCUMENTS (DOC_TYPE, WHOID, INV_NUM, INV_DATE, PURCHASER1) VALUES (1, 8, "
                          "'FV/99/2026', '2026-10-20', 'Bez pozycji')"));
  const auto remove = qScopeGuard([this] { DirectOk(QStringLiteral("DELETE FROM C_DOCUMENTS WHERE INV_NUM = 'FV/99/2026'")); });
  const auto run = [&](int AFromYear) {
    // The invoice register shares the synthetic kind's date boxes and title but hides the splits.
    // The period runs from July of the given year to March of the next.
    return Run({QStringLiteral("TYPE=LISTA_FAKTUR")}, [&](TfrmMonitChrg& W) {
      EXPECT_EQ(W.eSyntTitle->Text(), "Rejestr faktur");
      EXPECT_FALSE(W.pSplits->Visible());
      W.dpSyntFrom->SetDate(EncodeDate(AFromYear, 7, 1));
      W.dpSyntTo->SetDate(EncodeDate(AFromYear + 1, 3, 31));
    });
  };
  ASSERT_EQ(run(2026), 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump({"INV_NUM", "INV_DATE", "PURCHASER1", "AMOUNT", "INV_DATE_FROM", "INV_DATE_TO",
                                            "INV_TITLE"}),
                                      Golden("invoices")),
            QString());
  Msgs->Calls.clear();
  EXPECT_EQ(run(1990), 2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Brak faktur w podanym przedziale.")});
}

TEST_P(MonitChrgServerTest, TheStatementsPrintoutsReadTheStoresStatementOrRefuseWithoutIt) {
  TVariableCUBE& store = VariableCUBE();
  const QString group = QStringLiteral("VARGRP_TEST_BANKREP");
  // The store is shared by the whole run. Besides the test's own group, the two groups the kinds
  // write to are removed as well.
  const auto drop = qScopeGuard([&] {
    for (const QString& g : {group, QStringLiteral("VARGRP_BANKREP"), QStringLiteral("AM_REPORT1")})
      store.RemoveVariablesInGroup(g);
  });
  struct TCase {
    const char* type;
    const char* missing;
  };
  // These kinds read what the statements' window leaves in the store. Each names the first
  // variable it misses and ends with 2, before anything is read from the server.
  for (const TCase& c : {TCase{"VAD_REPORT1", "RID"}, TCase{"POZYCJE_NIEZIDENTYFIKOWANE", "RID"},
                         TCase{"LISTA_WYCIAGOW", "SQLTABLE"}}) {
    Msgs->Calls.clear();
    EXPECT_EQ(Show({QStringLiteral("TYPE=") + QLatin1String(c.type)}).Result, 2) << c.type;
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Brak zmiennej %1 w kontenerze zmiennych: wydruk nie może zostać "
                                                     "przygotowany.")
                                          .arg(QLatin1String(c.missing))})
        << c.type;
  }
  const QString rid = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/12/02'"));
  // With the statement's id in the store the same kind prints. The variables are put in step by
  // step, so each kind is tried with just what it needs.
  store.AddVariableString(QStringLiteral("RID"), rid, group);
  ASSERT_EQ(Show({QStringLiteral("TYPE=POZYCJE_NIEZIDENTYFIKOWANE")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Dump({"POSNO", "DOCNO", "AMOUNT", "FROMID"}),
            (QStringList{"POSNO=3", "DOCNO=D-6122", "AMOUNT=20,0000",
                         "FROMID=" + DirectValue(QStringLiteral("SELECT FROMID FROM C_ORPHAN_CHARGES WHERE DOCNO = 'D-6122'")).trimmed()}));
  ASSERT_EQ(Show({QStringLiteral("TYPE=VAD_REPORT1")}).Result, 1);
  EXPECT_EQ(Dump({"ORPH_AMOUNT"}), QStringList{"ORPH_AMOUNT=20,0000"});
  // The statement's sums by faculty and group: all twenty rows, also empty
  // ones; a tuition payment of a student of faculty 1 in the first.
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, WHO, WHO_ID, CHRG_TYPE, AMOUNT, "
                          "CHARGEBACK, USED, DONE) SELECT %1, 90, '2026-12-02', 1, MIN(ID), 3, 123.45, 0, 0, %2 FROM "
                          "E_STUDENTS WHERE FAC = 1")
               .arg(rid, Postgres() ? "FALSE" : "'N'"));
  // The position stays through the next block as well, which looks up its student by position
  // number 90.
  const auto removePosition = qScopeGuard([&] {
    DirectOk(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = %1 AND POSNO = 90").arg(rid));
  });
  ASSERT_EQ(Show({QStringLiteral("TYPE=VAD_REPORT2")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump({"SUM", "FAC", "ACCS"}), Golden("statement-sums")), QString());
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("ACCS"))->SL->Count(), 20);
  // The statement's positions with the accounts they were paid to: the
  // student's virtual tuition account, the candidate's of his preference
  // (his registration number a text where the students' albums are numbers).
  {
    const QString student =
        DirectValue(QStringLiteral("SELECT WHO_ID FROM C_BANKREP_DET WHERE BANKREP_ID = %1 AND POSNO = 90").arg(rid)).trimmed();
    const QString pref = DirectValue(QStringLiteral("SELECT MIN(ID) FROM REG_PREFERENCE")).trimmed();
    const QString regno =
        DirectValue(QStringLiteral("SELECT CAND_REGNO FROM REG_PREFERENCE WHERE ID = %1").arg(pref)).trimmed();
    DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE, CK, BANKNO, SCHOOLNO) VALUES "
                            "(%1, '01', '10', '00000042', '12', '10203040', '1234')")
                 .arg(student));
    DirectOk(QStringLiteral("UPDATE REG_PREFERENCE SET CK = '34', BANKNO = '50607080', SCHOOLNO = '5678', ACCNO = "
                            "'9901' WHERE ID = %1").arg(pref));
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, WHO, WHO_ID, CHRG_TYPE, AMOUNT, "
                            "CHARGEBACK, USED, DONE) VALUES (%1, 91, '2026-12-02', 4, %2, 0, 85, 0, 0, %3)")
                 .arg(rid, pref, Postgres() ? "FALSE" : "'N'"));
    const auto removeAccounts = qScopeGuard([&] {
      DirectOk(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = %1 AND POSNO = 91").arg(rid));
      DirectOk(QStringLiteral("DELETE FROM C_VIRTUAL_ACC WHERE STUDCODE = '00000042'"));
      DirectOk(QStringLiteral("UPDATE REG_PREFERENCE SET CK = NULL, BANKNO = NULL, SCHOOLNO = NULL, ACCNO = NULL WHERE "
                              "ID = %1").arg(pref));
    });
    // The third report picks its statements by a condition from the store and not by the id alone.
    store.AddVariableString(QStringLiteral("SQLWHERE"), QStringLiteral("REP.ID = ") + rid, group);
    ASSERT_EQ(Show({QStringLiteral("TYPE=VAD_REPORT3")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
    const TVariable* accounts = VariableCUBE().FindVariable(QStringLiteral("ACCOUNT"));
    const TVariable* albums = VariableCUBE().FindVariable(QStringLiteral("ALBUM"));
    const TVariable* amounts = VariableCUBE().FindVariable(QStringLiteral("AMOUNT"));
    ASSERT_TRUE(accounts && albums && amounts);
    QStringList rows;
    // The three lists are joined row by row, so the checks below also prove that album, amount and
    // account belong to the same position.
    for (int i = 0; i < accounts->SL->Count(); ++i)
      rows << QString(albums->SL->Strings(i)) + u' ' + QString(amounts->SL->Strings(i)) + u' ' +
                  QString(accounts->SL->Strings(i));
    const QString album =
        DirectValue(QStringLiteral("SELECT ALBUM FROM E_STUDENTS WHERE ID = %1").arg(student)).trimmed();
    // The student's account is built from its columns: 12, then the bank 10203040, then the school
    // 1234, faculty 01, account type 10 and code 00000042 without a break.
    EXPECT_TRUE(rows.contains(album + QStringLiteral(" 123,4500 12 10203040 1234011000000042"))) << rows.join(u'|').toStdString();
    // The candidate's account has fewer parts: 34, the bank, then school 5678 and account 9901
    // together. His registration number stands in the album's place.
    EXPECT_TRUE(rows.contains(regno + QStringLiteral(" 85,0000 34 50607080 56789901"))) << rows.join(u'|').toStdString();
  }
  // A statement without unidentified positions.
  store.AddVariableString(QStringLiteral("RID"), QStringLiteral("-7"), group);
  Msgs->Calls.clear();
  EXPECT_EQ(Show({QStringLiteral("TYPE=POZYCJE_NIEZIDENTYFIKOWANE")}).Result, 2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Brak pozycji niezidentyfikowanych.")});

  // The list of statements is described by four variables that together make one query: table,
  // fields, condition and order.
  store.AddVariableString(QStringLiteral("SQLTABLE"), QStringLiteral("C_BANKREP_MAIN REP"), group);
  store.AddVariableString(QStringLiteral("SQLFIELDS"), QStringLiteral("REP.NUMBER, REP.REPDATE, REP.TOTAL"), group);
  store.AddVariableString(QStringLiteral("SQLWHERE"), QStringLiteral("REP.NUMBER LIKE 'WB/2026/1%'"), group);
  store.AddVariableString(QStringLiteral("SQLORDER"), QStringLiteral("REP.ID"), group);
  ASSERT_EQ(Show({QStringLiteral("TYPE=LISTA_WYCIAGOW")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(UiTest::CompareWithGolden(Dump({"NUMBER", "REPDATE", "TOTAL"}), Golden("statements")), QString());
  // A description the server refuses prints nothing.
  store.AddVariableString(QStringLiteral("SQLWHERE"), QStringLiteral("NO_SUCH_COLUMN = 1"), group);
  // The result is 2, the same as for a cancelled window, so the caller prints no page from the
  // lists of the run before.
  EXPECT_EQ(Show({QStringLiteral("TYPE=LISTA_WYCIAGOW")}).Result, 2);
}

TEST_P(MonitChrgServerTest, TheRegistrationsBalanceNeedsTheirListOpen) {
  GetPluginParamValues = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, const QString&, QString& AShown, QString& AResults) {
    // Both dates come back empty, which leaves the period open.
    AResults = AShown = QStringLiteral("||");
    return true;
  };
  const auto unhook = qScopeGuard([] { GetPluginParamValues = nullptr; });
  // The kind takes its registrations from an open registration list. None is open yet, so it
  // refuses, although the parameters were answered.
  EXPECT_EQ(Show({QStringLiteral("TYPE=BILANS_REJ")}).Result, 2);
  EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Wydruk bilansu rekrutacyjnego działa tylko przy włączonym oknie "
                                                   "listy rekrutacji WWW.")});
  // A payment of the first preference on an advance-payment statement.
  const QString pref = DirectValue(QStringLiteral("SELECT MIN(ID) FROM REG_PREFERENCE"));
  const QString statement = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/11/01'"));
  // The payer kind 4 goes with the id of a preference, not of a student, and ties the payment to
  // the registration.
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, WHO, WHO_ID, CHRG_TYPE, AMOUNT, "
                          "CHARGEBACK, USED, DONE, DESCR) VALUES (%1, 91, '2026-11-20', 4, %2, 0, 85, 0, 85, %3, 'Wpłata "
                          "rekrutacyjna')")
               .arg(statement, pref, Postgres() ? "TRUE" : "'T'"));
  const auto remove = qScopeGuard([&] {
    DirectOk(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = %1 AND POSNO = 91").arg(statement));
  });
  // The window is only opened, filtered and settled. It is not passed to the kind, which finds the
  // open list by itself.
  auto* regs = Make<TfrmRegList>(nullptr);
  const auto close = qScopeGuard([&] { regs->Free(); });
  UiTest::ShowAndWait(regs);
  regs->acApplyFilterExecute();
  SettleGrid(regs->gRegList);
  Msgs->Calls.clear();
  ASSERT_EQ(Show({QStringLiteral("TYPE=BILANS_REJ")}).Result, 1) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList dump = Dump({"ID", "REGNO", "WNMA", "AMOUNT", "DESCR", "PAID", "REPNUM", "CHRG_TYPE", "IDATE",
                                 "CHARGEBACK_CHRG", "PER_DATE_FROM"});
  EXPECT_EQ(UiTest::CompareWithGolden(dump, Golden("registrations-balance")), QString());
  // Entry 4 is the list of descriptions, in the order of the names above.
  EXPECT_TRUE(dump[4].contains(QStringLiteral("Wpłata rekrutacyjna"))) << dump[4].toStdString();
}

TEST_P(MonitChrgServerTest, TheScholarshipListSumsTaxesAndDeductsPerStudent) {
  SeedScholarships();
  ASSERT_NE(OpenOn(QStringLiteral("8,9")), nullptr);
  ASSERT_EQ(RunStip("1"), 1) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList dump = Dump({"LS_ID", "LS_PMGRUPA", "AM_OTHERS", "AM_BRUTTO", "AM_TAX", "AM_ROR", "AM_BANK",
                                 "AM_STYP_SOC", "AM_NETTO", "LS_BANK_NO", "LS_ACC_PREF", "LS_ACC_NO", "CHRG_36_TOT",
                                 "CHRG_34_DED", "CHRG_33_AM", "ROMAN_YEAR", "LS_YEAR", "LS_PERIOD_NAME", "LS_MONTH"});
  // Student 9 pays through the first group's method: he comes first.
  const QString bankNo = DirectValue(QStringLiteral("SELECT NUMBER FROM DIC_BANKS WHERE CD = (SELECT MIN(CD) FROM DIC_BANKS)")).trimmed();
  // Student 9 has 120 gross, of which only the 100 of type 36 is taxed, so 10. His deductions of
  // 500 are more than the gross, so the tax alone comes off his 100 and leaves 90. Student 8 pays
  // 100 tax and 50 deductions out of his 600, which leaves 450, and has 400 in cash. The account
  // columns are empty because this format does not read accounts.
  EXPECT_EQ(dump, (QStringList{"LS_ID=9|8", "LS_PMGRUPA=0|1", "AM_OTHERS=20|0", "AM_BRUTTO=120|1000", "AM_TAX=10|100",
                               "AM_ROR=90|450", "AM_BANK=20|0", "AM_STYP_SOC=20|0", "AM_NETTO=0|400",
                               "LS_BANK_NO=|", "LS_ACC_PREF=|", "LS_ACC_NO=|", "CHRG_36_TOT=100|1000",
                               "CHRG_34_DED=500|50", "CHRG_33_AM=20|0", "ROMAN_YEAR=I|II|III|IV|V",
                               "LS_YEAR: 2015", "LS_PERIOD_NAME: za miesiąc marzec", "LS_MONTH: marzec"}));
  // The year sums: the gross amount (entry 11) of all listed students.
  EXPECT_EQ(Dump({"ALLSUM_13"}), QStringList{"ALLSUM_13: 1120"});

  // The transfer lists leave out the student without an account and name him
  // in the warnings log (in the current folder in print mode).
  TempDir dir;
  const QString kept = QDir::currentPath();
  // In print mode the log goes to the current folder, so the test works in a temporary one. The
  // guard returns before that folder is deleted.
  QDir::setCurrent(dir.Path());
  const auto back = qScopeGuard([&] { QDir::setCurrent(kept); });
  Msgs->Calls.clear();
  ASSERT_EQ(RunStip("MULTICASH"), 1) << Msgs->Boxes().join(u'\n').toStdString();
  // Only student 8 is left, and the further lists for the transfer form agree with him: one
  // position of 450 for his bank, and the account written with blanks between its three parts.
  EXPECT_EQ(Dump({"LS_ID", "AM_ROR", "LS_BANK_NO", "LS_ACC_PREF", "LS_ACC_NO", "LS2_BANKNO", "LS2_POS", "LS2_SUM",
                  "LS3_ACCOUNT", "LS3_AMOUNT"}),
            (QStringList{"LS_ID=8", "AM_ROR=450", "LS_BANK_NO=" + bankNo, "LS_ACC_PREF=61",
                         "LS_ACC_NO=0000123456789012", "LS2_BANKNO=" + bankNo, "LS2_POS=1", "LS2_SUM=450",
                         "LS3_ACCOUNT=61 " + bankNo + " 0000123456789012", "LS3_AMOUNT=450"}));
  const QStringList logs = QDir(dir.Path()).entryList({QStringLiteral("Przelewy_*.LOG")});
  ASSERT_EQ(logs.size(), 1);
  QFile log(dir.File(logs[0]));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().startsWith("Brak konta bankowego dla studenta: Nr alb. 100008, "));
  EXPECT_EQ(Warnings().size(), 1);
  // The other variants: the VQZ list reads the accounts and keeps everyone,
  // the dormitory list puts the dormitory code where the others go, PKO BP
  // lists the students with an account.
  struct TVariant {
    const char* format;
    QStringList dump;
  };
  // An empty item still counts as a row: "|" is two students without a value, nothing at all is
  // one. So the bank number of the VQZ list is empty for student 9 and filled for student 8.
  const TVariant variants[] = {
      {"2", {"LS_ID=9|8", "AM_OTHERS=|", "AM_NETTO=0|400", "LS_BANK_NO=|" + bankNo}},
      {"DS", {"LS_ID=9|8", "AM_OTHERS=|", "AM_NETTO=0|400", "LS_BANK_NO=|"}},
      {"PKOBP", {"LS_ID=8", "AM_OTHERS=", "AM_NETTO=400", "LS_BANK_NO=" + bankNo}},
  };
  for (const TVariant& v : variants) {
    Msgs->Calls.clear();
    ASSERT_EQ(RunStip(v.format), 1) << v.format << Msgs->Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Dump({"LS_ID", "AM_OTHERS", "AM_NETTO", "LS_BANK_NO"}), v.dump) << v.format;
  }

  // A year outside 1900..2050 is refused before anything is read.
  Msgs->Calls.clear();
  // The number is given eight digits as well, so that the question about its length does not come
  // before the check of the year.
  EXPECT_EQ(RunStip("1", mcmPrint, QString(), [](TfrmMonitChrg& W) {
              W.eYear->SetText(QStringLiteral("1899"));
              W.eNrListyStyp->SetText(QStringLiteral("14990301"));
            }), 2);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"error: Podano zły rok!"});
  // No charges in the month.
  Msgs->Calls.clear();
  // Index 4 is May, a month without seeded charges.
  EXPECT_EQ(RunStip("1", mcmPrint, QString(), [](TfrmMonitChrg& W) {
              W.ocbMonth->SetItemIndexCh(4);
              W.eNrListyStyp->SetText(QStringLiteral("14150501"));
            }), 2);
  EXPECT_EQ(Warnings(), QStringList{"Nie znaleziono żadnych opłat do wydrukowania."});
}

TEST_P(MonitChrgServerTest, TheScholarshipFilesReadBack) {
  SeedScholarships();
  // A surname longer than its field is cut to it.
  const QString name9 = DirectValue(QStringLiteral("SELECT NAME FROM E_STUDENTS WHERE ID = 9"));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET NAME = 'Świętochowska-Żółtowska' WHERE ID = 9"));
  const auto restoreName = qScopeGuard([&] {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET NAME = '%1' WHERE ID = 9").arg(name9.trimmed()));
  });
  ASSERT_NE(OpenOn(QStringLiteral("8,9")), nullptr);
  TempDir dir;
  const QChar sep = FormatSettings().DecimalSeparator;
  // Opens a file and checks its shape: fields, record length, code page and number of records. It
  // returns a value, so it uses EXPECT and hands back null on failure. The caller asserts on that
  // and closes the handle.
  const auto read = [](const QString& AFile, int AFields, int ARecordLength, int ARecords) {
    DBFHandle h = DBFOpen(AFile.toLocal8Bit().constData(), "rb");
    EXPECT_NE(h, nullptr) << AFile.toStdString();
    if (!h) return h;
    EXPECT_EQ(DBFGetFieldCount(h), AFields);
    EXPECT_EQ(h->nRecordLength, ARecordLength);
    EXPECT_EQ(QByteArray(DBFGetCodePage(h)), "LDID/100");
    EXPECT_EQ(DBFGetRecordCount(h), ARecords);
    return h;
  };
  const auto field = [](DBFHandle h, int ARecord, const char* AName) {
    // The library returns a pointer into its own buffer, which the next read overwrites, so the
    // value is copied at once.
    return QByteArray(DBFReadStringAttribute(h, ARecord, DBFGetFieldIndex(h, AName))).trimmed();
  };

  // The JXq list: one record a student, texts in code page 852.
  const QString jxq = dir.File("14150301.DBF");
  ASSERT_EQ(RunStip("1", mcmOther, jxq, [](TfrmMonitChrg& W) { W.eNrListyStyp->SetText(QStringLiteral("14150301")); }), 1)
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().contains("info: Zakończono eksport listy stypendialnej JXq do pliku DBF."));
  {
    DBFHandle h = read(jxq, 43, 515, 2);
    ASSERT_NE(h, nullptr);
    // A DBF header is 32 bytes, 32 more for each field and one closing byte: 32 + 43 * 32 + 1 =
    // 1409. The file with 18 fields below gives 609 in the same way.
    EXPECT_EQ(h->nHeaderLength, 1409);
    const auto close = qScopeGuard([h] { DBFClose(h); });
    // Rows by name: student 8 is the one with the gross 1000.
    const int r8 = field(h, 0, "BRUTTO") == "1000" ? 0 : 1;
    const QByteArray s = QString(sep).toLatin1();
    const std::pair<const char*, QByteArray> cells[] = {
        {"NR_LISTY", "14150301"}, {"ROK", "2015"},  {"MIESIAC", "3"},    {"NR_ALB", "100007"}, {"BRUTTO", "1000"},
        {"KWOTA14", "100"},       {"ROR", "450"},   {"BANK", "0"},       {"NETTO", "400"},     {"KWOTA18", "1000"},
        {"KWOTA27", "50"},        {"KWOTA28", "50"}, {"KWOTA26", "0"},   {"KWOTA2", "0"}};
    for (const auto& [f, v] : cells) EXPECT_EQ(field(h, r8, f), v) << f;
    // The surname is cut to 20 characters before it is encoded, so the field holds whole letters
    // in code page 852.
    EXPECT_EQ(field(h, 1 - r8, "NAZWISKO"), EncodeCodePage(QStringLiteral("Świętochowska-Żółtow"), TCodePage::Cp852));
    EXPECT_EQ(field(h, 1 - r8, "KWOTA2"), "20");
    EXPECT_EQ(field(h, 1 - r8, "ROR"), "90");
    Q_UNUSED(s);
  }

  // PKO BP: only the student with an account; the other in the log.
  const QString pko = dir.File("W14F1503.DBF");
  Msgs->Calls.clear();
  ASSERT_EQ(RunStip("PKOBP", mcmOther, pko), 1) << Msgs->Boxes().join(u'\n').toStdString();
  {
    DBFHandle h = read(pko, 18, 220, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nHeaderLength, 609);
    const auto close = qScopeGuard([h] { DBFClose(h); });
    // The prefix and the account are separate fields here, and the amount has two decimals with a
    // point. The date is the day of the export, not the last day of the month.
    const std::pair<const char*, QByteArray> cells[] = {
        {"ROK", "2015"}, {"MIESIAC", "3"}, {"NR_ALB", "100007"}, {"PREFIX", "61"}, {"KONTO", "0000123456789012"},
        {"KWOTA", "400.00"}, {"DATA", QDate::currentDate().toString("yyyyMMdd").toLatin1()}};
    for (const auto& [f, v] : cells) EXPECT_EQ(field(h, 0, f), v) << f;
  }
  // In export mode the log lies next to the file and has its name with another ending.
  EXPECT_TRUE(QFile::exists(dir.File("W14F1503.LOG")));
  EXPECT_TRUE(Msgs->Boxes().contains("warning: Były ostrzeżenia w czasie eksportu przelewów.||Zostały one zapisane do "
                                     "pliku " + dir.File("W14F1503.LOG")))
      << Msgs->Boxes().join(u'\n').toStdString();

  // MultiCash needs the school's account.
  const QString pli = dir.File("2015-03.PLI");
  Msgs->Calls.clear();
  // Without the school's account the export stops with 2. The setting is then added, and the cache
  // cleared, so that the same call can succeed.
  EXPECT_EQ(RunStip("MULTICASH", mcmOther, pli), 2);
  EXPECT_EQ(Warnings(), QStringList{"Export przelewów nie zostanie wykonany ponieważ nie zdefiniowano konta bankowego uczelni."});
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'SCHOOL_BANKACC_NO', "
                          "'12/10201026/00001234')"));
  TSettings::Clear();
  Msgs->Calls.clear();
  ASSERT_EQ(RunStip("MULTICASH", mcmOther, pli, [](TfrmMonitChrg& W) {
              W.eTransferTitle->SetText(QStringLiteral("Stypendium źródłowe"));
              W.cbCharset->SetItemIndex(1);
            }), 1)
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().contains("info: Zakończono eksport przelewów dla studentów do pliku " + pli));
  QFile f(pli);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The amount of 400.00 is written as 40000 grosze, followed by the school's bank and its
  // account.
  EXPECT_TRUE(bytes.startsWith("110," + QDate::currentDate().toString("yyyyMMdd").toLatin1() + ",40000,10201026,0,"
                               "\"121020102600001234\",\"61"))
      << bytes.toStdString();
  EXPECT_TRUE(bytes.endsWith(",\"\",\"\",\"51\"\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 1);
  // The expected bytes are the letters in ISO 8859-2, chosen by the second entry of the character
  // set box. The literal is broken in two because a "d" straight after the escape would be read as
  // another hexadecimal digit.
  EXPECT_TRUE(bytes.contains("\"Stypendium \xBCr\xF3" "d\xB3owe|||\"")) << bytes.toStdString();

  // Nobody with an account: no file.
  QFile::remove(pli);
  ASSERT_NE(OpenOn(QStringLiteral("9")), nullptr);
  Msgs->Calls.clear();
  // Having nobody to pay is not a failure: the result is 1, with a message and no file.
  EXPECT_EQ(RunStip("MULTICASH", mcmOther, pli), 1);
  EXPECT_TRUE(Msgs->Boxes().contains("info: Nie było żadnych przelewów, plik nie został stworzony."));
  EXPECT_FALSE(QFile::exists(pli));

  // A file that cannot be written is a failure, with no completion message.
  ASSERT_NE(OpenOn(QStringLiteral("8")), nullptr);
  Msgs->Calls.clear();
  // The folder does not exist, so the file cannot be opened. The result must be 2, with one error
  // that names the path.
  const QString blocked = dir.File("no-such-folder/2015-03.PLI");
  EXPECT_EQ(RunStip("MULTICASH", mcmOther, blocked), 2);
  EXPECT_TRUE(Msgs->Boxes().filter(QStringLiteral("Zakończono")).isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Msgs->Boxes().filter(QStringLiteral("Błąd zapisu pliku: ") + blocked).size(), 1)
      << Msgs->Boxes().join(u'\n').toStdString();
}

TEST_P(MonitChrgServerTest, EveryStudentWithAnAccountIsInTheTransferFile) {
  SeedScholarships();
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'SCHOOL_BANKACC_NO', "
                          "'12/10201026/00001234')"));
  TSettings::Clear();
  // Set before the inserts, and run when the test body ends, ahead of TearDown. Accounts and
  // charges go before the students they belong to.
  const auto removeStudents = qScopeGuard([this] {
    DirectOk(QStringLiteral("DELETE FROM C_USERSACC WHERE WHO_ID BETWEEN 910001 AND 911600"));
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO_ID BETWEEN 910001 AND 911600"));
    DirectOk(QStringLiteral("DELETE FROM E_STUDENTS WHERE ID BETWEEN 910001 AND 911600"));
  });
  // 1,600 numbers (Firebird's recursion stops at 1,024: 40 × 40).
  const QString numbers = Postgres() ? QStringLiteral("generate_series(1, 1600) AS N(I)") : QStringLiteral("N A, N B");
  const QString with = Postgres() ? QString()
                                  : QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT "
                                                   "I + 1 FROM N WHERE I < 40) ");
  // Two copies of the numbers 1 to 40 are combined: (A - 1) * 40 + B runs from 1 for the pair 1, 1
  // to 1600 for 40, 40, each value once.
  const QString i = Postgres() ? QStringLiteral("I") : QStringLiteral("((A.I - 1) * 40 + B.I)");
  // All the pieces are put in by one call, so a per cent sign or number inside a piece is not
  // taken for a placeholder. On PostgreSQL the first piece is empty.
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (ID, UNV, ALBUM, NAME, FORENAME, REC_KIND) %1SELECT 910000 + %3, 1, "
                          "910000 + %3, 'Stypendysta', 'Student', 1 FROM %2")
               .arg(with, numbers, i));
  DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) %1SELECT 1, 910000 + %3, 1, "
                          "'61/10201026/0000' || CAST(910000 + %3 AS VARCHAR(10)) FROM %2")
               .arg(with, numbers, i));
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_DEDUCTED, "
                          "AMOUNT_UNPAID, AMOUNT_PAYED, PAYED, STATE, PAY_METH, DATE_TO, PERIOD_FROM, PERIOD_TO, DESCR, "
                          "DELETED) %1SELECT 1, 910000 + %4, 36, 150.5, 150.5, 0, 0, 0, %3, 1, 5, '2015-03-31', "
                          "'2015-03-01', '2015-03-31', 'Lista stypendialna', %3 FROM %2")
               .arg(with, numbers, Postgres() ? "FALSE" : "'N'", i));
  ASSERT_NE(OpenOn(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ID BETWEEN 910001 AND 911600")), nullptr);
  TempDir dir;
  const QString pli = dir.File("2015-03.PLI");
  ClearLog();
  ASSERT_EQ(RunStip("MULTICASH", mcmOther, pli), 1) << Msgs->Boxes().join(u'\n').toStdString();
  QFile f(pli);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Splitting 1600 lines that each end with a line feed leaves one empty piece at the end, hence
  // 1601.
  EXPECT_EQ(lines.size(), 1601);  // the last line's end
  // 150.50 less the 10 % tax.
  EXPECT_TRUE(lines[0].startsWith("110," + QDate::currentDate().toString("yyyyMMdd").toLatin1() + ",13545,"))
      << lines[0].toStdString();
  // No box may mention 1500, so the export ran through all 1600 students without stopping at such
  // a limit.
  EXPECT_TRUE(Msgs->Boxes().filter(QStringLiteral("1500")).isEmpty());
  // The accounts in two lists of ids.
  EXPECT_EQ(Requests(QStringLiteral("C_USERSACC UA")), 2);
}

TEST_P(MonitChrgServerTest, TheChargesWindowsTransferExportWritesTheMultiCashFile) {
  SeedScholarships();
  // A further 200 by method 1 raises the student's gross from 1000 to 1200. The export started
  // from the menu takes its parameters from the charges window and not from StipParams.
  AddBenefit(8, 36, 200, 1);
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'SCHOOL_BANKACC_NO', "
                          "'12/10201026/00001234')"));
  TSettings::Clear();
  TfrmChargesMainList* list = OpenOn(QStringLiteral("8,9"));
  ASSERT_NE(list, nullptr);
  for (const char* name : {"acExportListaStypJXq", "acExportPrzelewyStypPKOBP", "acExportPrzelewyStypMultiCash"}) {
    auto* item = dynamic_cast<TMenuItem*>(list->FindComponent(QString::fromLatin1(name)));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->Enabled()) << name;
  }
  TempDir dir;
  const QString pli = dir.File("2015-03.PLI");
  QString proposed;
  // The proposed name is noted before another is chosen, so the test can check the name made from
  // the year and month and still write into its temporary folder.
  SetSaveDialogHook([&](QFileDialog& ADialog, TSaveDialog& ASource) {
    proposed = ASource.FileName;
    ADialog.selectFile(pli);
    static_cast<QDialog&>(ADialog).accept();
  });
  const auto unhook = qScopeGuard([] { SetSaveDialogHook({}); });
  int shown = 0;
  // The menu item opens the window itself, so Show cannot be used. The responder does the same
  // steps: year, month, change handler, types, OK.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitChrg*>(&AForm);
    if (!w) return;
    ++shown;
    EXPECT_EQ(w->Caption(), "Generuj przelewy świadczeń (MultiCash)");
    EXPECT_EQ(w->MonitMode(), mcmOther);
    EXPECT_TRUE(w->pTransferTitle->Visible());
    w->eYear->SetText(QStringLiteral("2015"));
    w->ocbMonth->SetItemIndexCh(2);
    w->YearMonthChange();
    w->CheckAll(w->tvChargeTypes, true);
    ASSERT_TRUE(w->btnOK->Enabled());
    w->acBtnOKExecute();
    // The window must close with mrOk inside the callback; if it stayed open, the modal loop would
    // go on waiting.
    EXPECT_EQ(w->ModalResult(), mrOk) << Msgs->Boxes().join(u'\n').toStdString();
  });
  Msgs->Calls.clear();
  auto* item = dynamic_cast<TMenuItem*>(list->FindComponent(QStringLiteral("acExportPrzelewyStypMultiCash")));
  ASSERT_NE(item, nullptr);
  item->Click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("2015-03.PLI"))) << proposed.toStdString();
  QFile f(pli);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << Msgs->Boxes().join(u'\n').toStdString();
  const QByteArray bytes = f.readAll();
  // Student 8: 200 to his account less the 10 % tax of his 1,200 and the 50 deducted.
  EXPECT_TRUE(bytes.startsWith("110," + QDate::currentDate().toString("yyyyMMdd").toLatin1() + ",3000,10201026,0,"))
      << bytes.toStdString();
  // One line for two students: student 9 has no account and is left out of the file.
  EXPECT_EQ(bytes.count("\r\n"), 1);
  EXPECT_TRUE(Msgs->Boxes().contains("info: Zakończono eksport przelewów dla studentów do pliku " + pli))
      << Msgs->Boxes().join(u'\n').toStdString();
}

// Bool gives false and true, so each test of the fixture runs twice, once on each database, and
// Name makes the two runs' names.
INSTANTIATE_TEST_SUITE_P(Db, MonitChrgServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
