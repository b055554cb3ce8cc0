// The charges window on both databases: the "Bilans:" conditions, both
// modes opened from the menu (grabbed to PNGs), a student's C_MAIN rows
// with what they still owe and their recomputation once a day and range,
// the payer kinds, the balance filter over chosen types, the advance-payment
// panel's sums and colours, printing refused while a filter is not
// applied, and the dispositions of liabilities one per position and
// liability.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/charges/ChargesListSteps.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/SilentReportsChooser.h"

namespace {

// A chooser that records what a printout publishes, and prints nothing.
class TRecordingChooser : public TSilentReportsChooser {
public:
  TRecordingChooser(QMap<QString, QString>& ASeen, const TfrmChargesMainList*& APrinting)
      : FSeen(ASeen), FPrinting(APrinting) {}
  int ShowModal() override {
    for (const char* name : {"LS_CURRENT_FAC", "LS_CURRENT_BRANCH", "CURRENT_FILTERS", "INCOME_FULLRNG",
                             "INCOME_RNG_FROM", "ADVP", "ID", "ALBUM", "BIRTH_DATE"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(name))
        FSeen[QString::fromLatin1(name)] = v->SL->Count() > 0 ? v->SL->Text().trimmed() : v->sValue();
    FPrinting = ChargesListBeingPrinted;
    return mrCancel;
  }

private:
  QMap<QString, QString>& FSeen;
  const TfrmChargesMainList*& FPrinting;
};

class ChargesMainListServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    InitializeChargesUnit();
  }
  void TearDown() override {
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    FinalizeChargesUnit();
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  // The window of the mode opened from its menu entry.
  TfrmChargesMainList* Open(const char* AAction, int AKind) { return OpenChargesList(Main, AAction, AKind); }
  // The students of the demo's charges only.
  void OnlyStudents(TfrmChargesMainList* AForm, const QString& AIds) {
    AForm->FApplicationFilters = QStringLiteral("S.ID in (%1)").arg(AIds);
    AForm->ApplyMainFilter();
    SettleGrid(AForm->FrameEwdStudentsList->gStudents);
  }
  void GoTo(TfrmChargesMainList* AForm, int AId) { GoToChargesStudent(AForm, AId); }
  QStringList Cells(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  int Sent(const QString& AHead) {
    int n = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.trimmed().startsWith(AHead, Qt::CaseInsensitive)) ++n;
    return n;
  }
  void Grab(TCustomForm* AForm, const char* AName) {
    const QImage shot = UiTest::Grab(AForm);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  }

  TfrmMain* Main = nullptr;
};

TEST(ChargeBalanceConditionTest, EachChoiceOfTheThreeItems) {
  struct TCase {
    bool All, Over, Under;
    const char* Condition;
  };
  const TCase cases[] = {{false, false, false, ""},
                         {true, true, true, ""},
                         {true, true, false, "(SUM_ALL<=SUM_PAYED)"},
                         {true, false, true, "(SUM_ALL>=SUM_PAYED)"},
                         {false, true, true, "(SUM_ALL<>SUM_PAYED)"},
                         {true, false, false, "(SUM_ALL=SUM_PAYED)"},
                         {false, true, false, "(AUTOSTATE=4)"},
                         {false, false, true, "(SUM_ALL>SUM_PAYED)"}};
  for (const TCase& c : cases)
    EXPECT_EQ(ChargeBalanceCondition(c.All, c.Over, c.Under), QLatin1String(c.Condition))
        << c.All << c.Over << c.Under;
}

TEST_P(ChargesMainListServerTest, TheListShowsWhatEachStudentOwesAndRecomputesOncePerDayAndRange) {
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Lista opłat");
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_TRUE(form->pCharges->Visible());
  EXPECT_FALSE(form->pAdvPDetails->Visible());
  EXPECT_FALSE(form->cbBalance->Visible());
  OnlyStudents(form, QStringLiteral("8,9,10,11"));
  EXPECT_EQ(form->FrameEwdStudentsList->gStudents->CachedRowsCurrent(), 4);

  // An overdue fee: 1800 due.
  GoTo(form, 10);
  EXPECT_EQ(form->FWho, 1);
  EXPECT_EQ(form->FWhoID, 10);
  EXPECT_TRUE(form->ogCharges->Visible());
  EXPECT_FALSE(form->labNoAccess->Visible());
  EXPECT_EQ(Cells(form->ogCharges, "DIFF"), QStringList{"1800.00"});
  Grab(form, "frmChargesMainList.png");

  // The same day with the same range: the rows are current, one read.
  ClearLog();
  form->ogCharges->Refresh();
  SettleGrid(form->ogCharges);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE C_MAIN")), 0);
  EXPECT_EQ(Cells(form->ogCharges, "DIFF"), QStringList{"1800.00"});
  // Another range: recomputed once, then current again.
  form->orfDates->SetFullRange(false);
  form->orfDates->SetDateFrom(EncodeDate(2026, 10, 1));
  form->orfDates->SetDateTo(EncodeDate(2026, 10, 31));
  ClearLog();
  form->ogCharges->Refresh();
  SettleGrid(form->ogCharges);
  EXPECT_GT(Sent(QStringLiteral("UPDATE C_MAIN")), 0);
  ClearLog();
  form->ogCharges->Refresh();
  SettleGrid(form->ogCharges);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE C_MAIN")), 0);

  // "Nadpłata" keeps the overpaid student's row only.
  form->ofBilans->SetItemChecked(1, true);
  GoTo(form, 11);
  EXPECT_EQ(form->ogCharges->CachedRowsCurrent(), 1);
  GoTo(form, 9);
  EXPECT_EQ(form->ogCharges->CachedRowsCurrent(), 0);

  // An empty list hides the grid, its navigator and the no-rights label.
  OnlyStudents(form, QStringLiteral("-5"));
  EXPECT_FALSE(form->ogCharges->Visible());
  EXPECT_FALSE(form->pChargesNav->Visible());
  EXPECT_FALSE(form->labNoAccess->Visible());

  // Printing waits for a changed filter to be applied.
  form->FrameEwdStudentsList->SetFilterModified(true);
  Msgs->Clear();
  EXPECT_FALSE(form->PrintStudents());
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"[b][red]UWAGA:[/red][/b] Nie zatwierdzono zmiany filtra!"});
}

TEST_P(ChargesMainListServerTest, PayerKindsShowTheirListAndFilters) {
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  // Each payer list's navigator edits the finance data of its own kind.
  QStringList edited;
  const auto savedHook = EditChargeEntityHook;
  EditChargeEntityHook = [&edited](const QString& AWho, const QString& AWhoID, TLigGrid*) {
    edited << AWho + u'/' + AWhoID;
    return false;
  };
  const auto restoreHook = qScopeGuard([savedHook] { EditChargeEntityHook = savedHook; });
  int navigators = 0;
  struct TCase {
    int Index, Who;
    bool Dated;
  };
  for (const TCase& c : {TCase{1, 2, false}, TCase{2, 3, false}, TCase{3, 6, true}, TCase{0, 1, true}}) {
    form->cbChargesWHO->SetItemIndexCh(c.Index);
    UiTest::ProcessEvents();
    EXPECT_EQ(form->FWho, c.Who);
    EXPECT_EQ(form->orfDates->Visible(), c.Dated) << c.Who;
    EXPECT_EQ(form->ofMainChrgTypes->Visible(), c.Dated) << c.Who;
    EXPECT_EQ(form->pTeachers->Visible(), c.Who == 2);
    EXPECT_EQ(form->pFirms->Visible(), c.Who == 3);
    EXPECT_EQ(form->pSide->Visible(), c.Who != 6);
    TLigGrid* payers = form->PayerGrid();
    ASSERT_NE(payers, nullptr);
    SettleGrid(payers);
    if (c.Who == 2 || c.Who == 3) {
      EXPECT_GT(payers->CachedRowsCurrent(), 0) << c.Who;
      EXPECT_GT(form->FWhoID, 0) << c.Who;
      // The firm list sorts by finance number: the demo's charged firm is
      // the one of the lowest id.
      if (c.Who == 3) {
        const QString charged = DirectValue("SELECT MIN(ID) FROM C_FIRMS");
        for (int r = payers->FixedRows(); r < payers->FixedRows() + payers->CachedRowsCurrent(); ++r)
          if (payers->GetCell(QStringLiteral("ID"), r).trimmed() == charged) {
            payers->GoToDataRow(r);
            payers->CurrentRowChange();
            UiTest::ProcessEvents();
          }
        EXPECT_EQ(QString::number(form->FWhoID), charged);
      }
      SettleGrid(form->ogCharges);
      EXPECT_GE(form->ogCharges->CachedRowsCurrent(), 1) << c.Who;
    }
    if (auto* nav = dynamic_cast<TLigNav*>(payers->LigNavigator()); nav && form->FWhoID >= 0) {
      ++navigators;
      edited.clear();
      nav->ButtonClick(nav, onbEdit);
      EXPECT_EQ(edited, QStringList{QStringLiteral("%1/%2").arg(c.Who).arg(form->FWhoID)});
    }
  }
  EXPECT_GE(navigators, 2) << "the firms' and the students' lists at least";
}

TEST_P(ChargesMainListServerTest, LiabilitiesBalanceFilterAndPanel) {
  TfrmChargesMainList* form = Open("acChrgPayments", ChargesPaymentsFormKind);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Zobowiązania studentów");
  EXPECT_TRUE(form->pAdvPDetails->Visible());
  EXPECT_TRUE(form->cbBalance->Visible());
  OnlyStudents(form, QStringLiteral("12,13,14"));

  // Student 12: 800 unpaid, 100 left of the approved money, one position
  // not approved yet.
  GoTo(form, 12);
  EXPECT_EQ(form->lSaldo0->Caption(), "800,00 zł");
  EXPECT_EQ(form->lToDispose0->Caption(), "100,00 zł");
  EXPECT_EQ(form->lRazem0->Caption(), "-700,00 zł");
  EXPECT_EQ(form->lRazem0->Font().Color(), clRed);
  EXPECT_TRUE(form->mHelp->Visible());
  // Student 13: 300 unpaid, 500 to dispose.
  GoTo(form, 13);
  EXPECT_EQ(form->lRazem0->Caption(), "200,00 zł");
  EXPECT_EQ(form->lRazem0->Font().Color(), clGreen);
  EXPECT_FALSE(form->mHelp->Visible());
  // Student 14: nothing either way.
  GoTo(form, 14);
  EXPECT_EQ(form->lRazem0->Caption(), "0,00 zł");
  EXPECT_EQ(form->lRazem0->Font().Color(), clWindowText);
  Grab(form, "frmChargesPayments.png");

  // The balance over the card fee: 13, both records of album 100114
  // (115, 305) and 236 (album 100235: its liability paid, money left) above
  // 0, 12 below, 14 neither.
  form->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
  struct TCase {
    int Item;
    QStringList Ids;
    QString Shown;
  };
  for (const TCase& c : {TCase{1, {"115", "13", "236", "305"}, "13"}, TCase{3, {"12"}, "12"},
                       TCase{2, {"115", "12", "13", "236", "305"}, ""}}) {
    form->cbBalance->SetItemIndex(c.Item);
    form->ApplyMainFilter();
    SettleGrid(form->FrameEwdStudentsList->gStudents);
    QStringList ids = form->BilanceIDs();
    ids.sort();
    EXPECT_EQ(ids, c.Ids) << c.Item;
    TLigGrid* g = form->FrameEwdStudentsList->gStudents;
    EXPECT_EQ(Cells(g, "ID").join(u','), c.Shown) << c.Item;
    // Firebird reads the page student by student; the list's own table and
    // filter, which printouts and group operations read by, select the
    // same students.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(DISTINCT S.ID) FROM %1 WHERE %2").arg(g->SQL_Table, g->SQL_Filter))
                  .trimmed()
                  .toInt(),
              Cells(g, "ID").size())
        << c.Item;
  }
  // "Zerowe" is everyone outside both lists, a student with neither money
  // nor liabilities too (the list itself shows students with charges).
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS S WHERE S.ID IN (12, 13, 14) AND ") +
                        form->BalanceCondition()),
            "1");
  // Nobody above 0 among students with no statement money: an empty list.
  form->ofMainChrgTypes->DeselectKey(QStringLiteral("10"));
  form->ofMainChrgTypes->SelectKey(QStringLiteral("11"));
  form->cbBalance->SetItemIndex(1);
  form->ApplyMainFilter();
  SettleGrid(form->FrameEwdStudentsList->gStudents);
  EXPECT_EQ(form->FrameEwdStudentsList->gStudents->CachedRowsCurrent(), 0);
  EXPECT_EQ(form->BilanceIDs(), QStringList());
}

// The balance over chosen types is summed by the server inside the list's
// own read: applying it sends one SELECT, not the students' sums first.
TEST_P(ChargesMainListServerTest, TheBalanceFilterIsOneRead) {
  TfrmChargesMainList* form = Open("acChrgPayments", ChargesPaymentsFormKind);
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, QStringLiteral("12,13,14"));
  form->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
  form->cbBalance->SetItemIndex(1);
  ClearLog();
  form->ApplyMainFilter();
  SettleGrid(form->FrameEwdStudentsList->gStudents);
  EXPECT_EQ(Cells(form->FrameEwdStudentsList->gStudents, "ID"), QStringList{"13"});
  QStringList sums;
  int lists = 0;
  for (const auto& e : Log(QStringLiteral("02"))) {
    const QString body = e.Body.toUpper();
    if (body.contains(QLatin1String("S.ALBUM"))) ++lists;
    if (body.contains(QLatin1String("GROUP BY WHO_ID"))) sums << e.Body;
  }
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(sums, QStringList());
  // On Firebird that read walks the students, while the list's table stays
  // its join of the charges for everything else reading by it.
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  EXPECT_TRUE(g->SQL_Table.startsWith(QLatin1String("C_DETAILS DET"), Qt::CaseInsensitive)) << g->SQL_Table.toStdString();
  if (!Postgres()) {
    int walked = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.toUpper().contains(QLatin1String("FROM E_STUDENTS S WHERE"))) ++walked;
    EXPECT_EQ(walked, 1);
  }
  // The students themselves are read only when asked for.
  EXPECT_EQ(form->BilanceIDs(), (QStringList{"13", "115", "236", "305"}));
}

// Moving to a student whose C_MAIN rows are current reads those rows and
// nothing more for the charges: the rows tell that they are current, and
// the view right is judged on the student's row in the list. Stale rows are
// recomputed and read once more.
TEST_P(ChargesMainListServerTest, AMoveToCurrentRowsIsOneReadOfThem) {
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, QStringLiteral("8,9,10,11"));
  GoTo(form, 10);
  GoTo(form, 11);
  const auto reads = [this](const char* AText) {
    int n = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.contains(QLatin1String(AText), Qt::CaseInsensitive)) ++n;
    return n;
  };
  ClearLog();
  GoTo(form, 10);
  EXPECT_EQ(reads("FROM C_MAIN"), 1);
  EXPECT_EQ(reads("FROM E_STUDENTS WHERE"), 0);
  // The student frame's account details come with the rows it read.
  EXPECT_EQ(reads("C_USERSACC"), 0);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE C_MAIN")), 0);
  EXPECT_EQ(Cells(form->ogCharges, "DIFF"), QStringList{"1800.00"});

  // Another range makes the rows stale: recomputed, then read again.
  form->orfDates->SetFullRange(false);
  form->orfDates->SetDateFrom(EncodeDate(2026, 9, 1));
  form->orfDates->SetDateTo(EncodeDate(2026, 9, 30));
  ClearLog();
  GoTo(form, 11);
  EXPECT_GT(Sent(QStringLiteral("UPDATE C_MAIN")), 0);
  EXPECT_EQ(reads("SUM_PAYED, SUM_ALL"), 2);
  GoTo(form, 10);
  ClearLog();
  GoTo(form, 11);
  EXPECT_EQ(Sent(QStringLiteral("UPDATE C_MAIN")), 0);
  EXPECT_EQ(reads("FROM C_MAIN"), 1);
}

// The view right judged on the list's row gives what the cube's own read of
// the student gives: a template row without rights on the charges of one
// student's unit shows "Brak uprawnień" there and the charges elsewhere.
TEST_P(ChargesMainListServerTest, TheViewRightOnTheListsRowAsOnTheRecord) {
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, QStringLiteral("8,9,10,11"));
  QString field, value;
  for (const char* f : {"FAC", "MJR", "STYP", "SSYS", "BRANCH"}) {
    const QString a = DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = 10").arg(QLatin1String(f))).trimmed();
    const QString b = DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = 11").arg(QLatin1String(f))).trimmed();
    if (!a.isEmpty() && a != b) {
      field = QLatin1String(f);
      value = a;
      break;
    }
  }
  ASSERT_FALSE(field.isEmpty()) << "students 10 and 11 share their vector";
  const QString tab = DirectValue(QStringLiteral("SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'C_DETAILS'")).trimmed();
  ASSERT_FALSE(tab.isEmpty());
  TDBAccessCUBE& cube = DBAccessCUBE();
  const QList<TDBAccessRow> held = cube.Rows();
  TDBAccessRow refuse;
  for (const QString& f : TDBAccessCUBE::FieldNames()) refuse.SetValue(f, QStringLiteral("-1"));
  refuse.CHRG_TYPES.clear();
  refuse.VerAccTmpl_CD = held.isEmpty() ? QString() : held.first().VerAccTmpl_CD;
  refuse.TAB_CD = tab;
  refuse.KIND = QStringLiteral("0");
  // The unit's path down to the field that tells the two apart.
  for (const char* f : {"UNV", "FAC"})
    refuse.SetValue(QLatin1String(f),
                    DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = 10").arg(QLatin1String(f))).trimmed());
  refuse.SetValue(field, value);
  cube.SetRows(QList<TDBAccessRow>{refuse} + held);
  const auto probe = [&cube](int AId) {
    return cube.OperationGranted_ExV(TRecordOperationType::rotView, QStringLiteral("C_DETAILS"),
                                     QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(AId), false,
                                     QStringLiteral("CHRG_TYPE,SEMACC"), QStringLiteral("0,0"));
  };
  struct TCase {
    int Id;
    bool Granted;
  };
  for (const TCase& c : {TCase{10, false}, TCase{11, true}}) {
    GoTo(form, c.Id);
    EXPECT_EQ(probe(c.Id), c.Granted) << c.Id;
    EXPECT_EQ(form->ogCharges->Visible(), c.Granted) << c.Id;
    EXPECT_EQ(form->labNoAccess->Visible(), !c.Granted) << c.Id;
  }
  cube.SetRows(held);
  GoTo(form, 10);
  EXPECT_TRUE(form->ogCharges->Visible());
}

// What the charges printouts get of the student list: its filters and sort
// order as a query description, against the golden lines (the same on both
// databases).
TEST_P(ChargesMainListServerTest, CurrentFiltersAndOrderAsAQueryDescription) {
  TfrmChargesMainList* form = Open("acChrgPayments", ChargesPaymentsFormKind);
  ASSERT_NE(form, nullptr);
  TFrameEwdStudentsList* f = form->FrameEwdStudentsList;
  QStringList lines;
  const auto describe = [&](const char* AName) {
    lines << QString::fromLatin1(AName) + u' ' + QString::fromStdString(form->GetCurrentFilters().BuildJSON().dump()) +
                 u' ' + QString::fromStdString(form->GetCurrentOrder().BuildJSON().dump());
  };
  OnlyStudents(form, QStringLiteral("12,13,14"));
  GoTo(form, 13);
  describe("opened");

  // Every control set: the card fee unpaid with a zero balance (everyone
  // outside 12 and 13), a scholarship application of October, the
  // additional ranges and combos, the frame's sex, records and majors.
  form->ofMainChrgTypes->SelectKey(QStringLiteral("10"));
  form->ocbFilterPayed->SetItemIndex(2);
  form->cbBalance->SetItemIndex(2);
  form->cbAppStip->SetItemIndex(1);
  form->rfAppDate->SetFullRange(false);
  form->rfAppDate->SetDateFrom(EncodeDate(2025, 10, 1));
  form->rfAppDate->SetDateTo(EncodeDate(2025, 10, 31));
  form->orfStipMean->SetFullRange(false);
  form->orfStipMean->SetNumberFrom(3.5);
  form->orfStipMean->SetNumberTo(5);
  form->ocbIncome->SetItemIndex(1);
  form->ocbDorm->SetItemIndex(1);
  form->ocbDisabilityDegree->SelectItemByKey(QStringLiteral("2"));
  f->ocbSex->SelectItemByKey(QStringLiteral("K"));
  f->cbArchival->SetItemIndex(1);
  f->ofMajors->SetItemChecked(1, true);
  Msgs->Clear();
  form->ApplyMainFilter();
  SettleGrid(f->gStudents);
  EXPECT_EQ(Msgs->Of("error"), QStringList());
  const auto scheme = [f](const char* AName) {
    for (int i = 0; i < f->gStudents->SortSchemeList()->Count(); ++i)
      if (f->gStudents->SortSchemeList()->Items(i)->Name() == QString::fromUtf8(AName)) f->gStudents->QuietChangeSortScheme(i);
  };
  scheme("Średnia stypendialna malejąco, nazwisko, imię");
  describe("all-set");
  // The scheme that leaves out its column sorted descending with NULLs last.
  scheme("Punkty styp. malejąco, nazwisko, imię");

  // Positive balances without chosen types; with types and nobody above 0.
  form->ofMainChrgTypes->DeselectKey(QStringLiteral("10"));
  form->ocbFilterPayed->SetItemIndex(0);
  form->cbAppStip->SetItemIndex(0);
  form->orfStipMean->SetFullRange(true);
  for (TLigComboBox* c : {form->ocbIncome, form->ocbDorm, form->ocbDisabilityDegree, f->ocbSex, f->cbArchival})
    c->SetItemIndex(0);
  f->ofMajors->SetItemChecked(1, false);
  form->cbBalance->SetItemIndex(1);
  form->ApplyMainFilter();
  describe("positive-no-types");
  form->ofMainChrgTypes->SelectKey(QStringLiteral("11"));
  form->ApplyMainFilter();
  describe("positive-nobody");

  const QString golden = QStringLiteral(TARVO_CHARGES_GOLDEN_DIR "/current-filters.txt");
  QFile g(golden);
  const QString want = g.open(QIODevice::ReadOnly) ? QString::fromUtf8(g.readAll()) : QString();
  const QString got = lines.join(u'\n') + u'\n';
  EXPECT_EQ(got.toStdString(), want.toStdString()) << golden.toStdString();
  if (got != want) {
    QFile actual(QDir::temp().filePath(QFileInfo(golden).fileName()));
    if (actual.open(QIODevice::WriteOnly)) actual.write(got.toUtf8());
  }
}

// The student list's printouts: the current student's unit, the filters'
// text, the income range and the mode, the chosen students' rows (not for
// the quick printouts), the charges templates of each kind; the window
// published while the chooser runs, every group gone afterwards.
TEST_P(ChargesMainListServerTest, PrintoutsPublishTheListAndItsFilters) {
  DirectOk("UPDATE E_STUDENTS SET INCOME = 500 WHERE ID IN (10, 11)");
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, QStringLiteral("8,9,10,11"));
  GoTo(form, 10);
  QMap<QString, QString> seen;
  const TfrmChargesMainList* printing = nullptr;
  QStringList kinds;
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    kinds << AType + u'/' + ASubtype;
    return std::make_unique<TRecordingChooser>(seen, printing);
  });
  const auto reset = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  g->SelectedRows->Clear();
  g->SelectedRows->Add(QStringLiteral("10"));
  g->SelectedRows->Add(QStringLiteral("11"));
  g->DoSelectedRowsChanged();
  form->orfIncomeRange->SetFullRange(false);
  form->orfIncomeRange->SetNumberFrom(100);
  form->orfIncomeRange->SetNumberTo(2000);
  form->ApplyMainFilter();
  SettleGrid(g);
  // The income range keeps the two students with an income.
  EXPECT_EQ(Cells(g, "ID"), (QStringList{"10", "11"}));
  ASSERT_TRUE(form->PrintStudents());
  EXPECT_EQ(kinds, QStringList{"2/0"});
  EXPECT_EQ(printing, form);
  EXPECT_EQ(ChargesListBeingPrinted, nullptr);
  EXPECT_EQ(seen.value("LS_CURRENT_FAC"), DirectValue("SELECT FAC FROM E_STUDENTS WHERE ID = 10").trimmed());
  EXPECT_EQ(seen.value("ADVP"), DBCharFalse());
  EXPECT_EQ(seen.value("INCOME_FULLRNG"), "N");
  EXPECT_EQ(seen.value("INCOME_RNG_FROM"), "100.000000");
  EXPECT_TRUE(seen.value("CURRENT_FILTERS").startsWith("Opłaty : Studentów, Typy opłat: Wszystkie opłaty"))
      << seen.value("CURRENT_FILTERS").toStdString();
  EXPECT_EQ(seen.value("ID").split("\r\n"), (QStringList{"10", "11"}));
  EXPECT_FALSE(seen.value("BIRTH_DATE").contains("00:00:00")) << seen.value("BIRTH_DATE").toStdString();
  for (const char* name : {"LS_CURRENT_FAC", "CURRENT_FILTERS", "ALBUM"})
    EXPECT_EQ(TVariableCUBE::Instance().FindVariable(name), nullptr) << name;

  seen.clear();
  kinds.clear();
  EXPECT_TRUE(form->PrintFastPrintouts());
  EXPECT_EQ(kinds, QStringList{"2/69"});
  EXPECT_FALSE(seen.contains("ALBUM"));
  EXPECT_TRUE(seen.contains("CURRENT_FILTERS"));
  kinds.clear();
  static_cast<IMessageHandling*>(form)->MessagesGenerator();
  EXPECT_EQ(kinds, QStringList{"2/20"});
  EXPECT_EQ(seen.value("ID").split("\r\n"), (QStringList{"10", "11"}));

  // The mail manager's address correction lands in the student's row.
  const QString email = QStringLiteral("o'neil@student.example");
  ASSERT_TRUE(static_cast<IMessageHandling*>(form)->AddressModification(11, email, QStringLiteral("EMAIL")));
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_STUDENTS WHERE ID = 11").trimmed(), email);
  EXPECT_FALSE(static_cast<IMessageHandling*>(form)->AddressModification(11, email, QStringLiteral("EMAIL=1, NAME")));
}

// The statistics of the charges: refused while the main filter narrows
// the charges, else run over the list's selection with the alias S; the
// list follows the album made current in another student list.
TEST_P(ChargesMainListServerTest, StatisticsAndTheSharedAlbum) {
  TStatisticsArgs shown;
  ShowStatistics = [&shown](const TStatisticsArgs& A) { shown = A; };
  const auto reset = qScopeGuard([] { ShowStatistics = nullptr; });
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  QStringList items;
  for (int i = 0; i < form->pmStats->Items()->Count(); ++i) items << form->pmStats->Items()->Items(i)->Caption();
  EXPECT_EQ(items.value(0), "Statystyki GUS");
  ASSERT_GE(items.size(), 2);
  EXPECT_TRUE(items.contains("Wnioski wg semestru")) << items.join(',').toStdString();
  EXPECT_TRUE(form->btnStats->Enabled());
  TMenuItem* stat = form->pmStats->Items()->Items(int(items.indexOf("Wnioski wg semestru")));
  OnlyStudents(form, QStringLiteral("8,9,10,11"));
  GoTo(form, 9);

  form->orfDates->SetFullRange(false);
  Msgs->Clear();
  stat->Click();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Statystyki nie mogą być liczone przy włączonym filtrze <b>Zakres dat</b> lub "
                                             "<b>Typy opłat</b>!"});
  EXPECT_TRUE(shown.Title.isEmpty());
  form->orfDates->SetFullRange(true);
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  g->SelectedRows->Clear();
  g->SelectedRows->Add(QStringLiteral("9"));
  g->DoSelectedRowsChanged();
  Msgs->Clear();
  stat->Click();
  EXPECT_EQ(shown.Title, "Liczba wniosków o stypendium wg semestru");
  EXPECT_TRUE(shown.Where.contains("9")) << shown.Where.toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());

  // Another list made student 11 current: activating the window finds him.
  GoTo(form, 8);
  CurrentStudentAlbum = DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID = 11").trimmed();
  form->Activate();
  SettleGrid(g);
  EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), "11");
  EXPECT_EQ(form->FWhoID, 11);
}

// The administrator's default range of due dates (the demo's academic
// year): the window opens with it, so the list shows the students with
// ordinary charges due in it.
TEST_P(ChargesMainListServerTest, TheDefaultRangeOfDueDatesNarrowsTheOpeningList) {
  CreateTASettings();
  const auto free = qScopeGuard([] { FreeTASettings(); });
  ASSERT_TRUE(TASettings()->Load());
  EXPECT_EQ(TASettings()->ChrgDefDateFrom, EncodeDate(2026, 7, 1));
  EXPECT_EQ(TASettings()->ChrgDefDateTo, EncodeDate(2027, 3, 31));
  TfrmChargesMainList* form = Open("acChrgMainList", ChargesMainListFormKind);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->orfDates->FullRange());
  EXPECT_EQ(form->orfDates->DateFrom(), EncodeDate(2026, 7, 1));
  EXPECT_EQ(form->orfDates->DateTo(), EncodeDate(2027, 3, 31));
  OnlyStudents(form, QStringLiteral("8,9,10,11,12,13,14"));
  QStringList ids = Cells(form->FrameEwdStudentsList->gStudents, "ID");
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"10", "11", "8", "9"}));
  form->Close();
  UiTest::ProcessEvents();
}

// The demo's dispositions against what they paid, one row per position and
// liability, and the tables of applications, incomes and points.
TEST_P(ChargesMainListServerTest, LiabilitiesKeepOneDispositionPerPositionAndTheirTablesAreThere) {
  // Each disposition's amount is what its liability has paid and what its
  // position has used.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_PAYMENTS P JOIN C_DETAILS D ON D.ID = P.C_CHRG_ID JOIN C_BANKREP_DET B "
                        "ON B.ID = P.C_REPDET_ID WHERE P.AMOUNT = D.AMOUNT_PAYED AND P.AMOUNT = B.USED"),
            "3");
  const QString pair = DirectValue("SELECT MIN(C_REPDET_ID) FROM C_PAYMENTS") + u',' +
                       DirectValue("SELECT MIN(C_CHRG_ID) FROM C_PAYMENTS WHERE C_REPDET_ID = (SELECT MIN(C_REPDET_ID) FROM C_PAYMENTS)");
  EXPECT_FALSE(Direct(QStringLiteral("INSERT INTO C_PAYMENTS (C_REPDET_ID, C_CHRG_ID, AMOUNT) VALUES (%1, 5)").arg(pair))
                   .startsWith(QLatin1String("OK")));
  DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_REPDET_ID, C_CHRG_ID, AMOUNT) VALUES (%1, 5)")
               .arg(DirectValue("SELECT MAX(ID) FROM C_BANKREP_DET") + QStringLiteral(", 999999")));
  DirectOk("INSERT INTO C_STIP_POINTS (STUD_ID, POINTS_TYPE, POINTS) VALUES (12, 2, 1.5)");
  EXPECT_EQ(DirectValue("SELECT POINTS FROM C_STIP_POINTS WHERE STUD_ID = 12 AND POINTS_TYPE = 2").toDouble(), 1.5);
  DirectOk("UPDATE C_APPLICATION SET AMOUNT_GRANTED = 450.5 WHERE ID = (SELECT MIN(ID) FROM C_APPLICATION)");
  DirectOk("UPDATE C_INCOMES SET TAX1LOST = 0 WHERE ID = (SELECT MIN(ID) FROM C_INCOMES)");
}

INSTANTIATE_TEST_SUITE_P(Db, ChargesMainListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
