/*
 * Builds the group menu of the charges window and runs its operations on the payers selected in
 * that window's grids. Operations that write directly first turn the selection into a checked list
 * of IDs, pass it to a method ending in "Of" or to their own updates, and report the result.
 * Operations with their own window, and the CSV and FK exports, get the selection as an SQL
 * condition instead. State is shared through FForm: the payer kind, the current payer, the date
 * range and the grids, which are refreshed after changes. Plugins, bank files and messages go
 * through hooks that may not be installed.
 */
#include "charges/ledger/taChargesGroupOpers.h"

#include <QScopeGuard>
#include <memory>

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupRemove.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgBenefits.h"
#include "charges/reports/taChargesExportChrg.h"
#include "charges/reports/taWizExportCharges.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "shell/tools/taTools_DidPick.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_ListMessaging.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/numbering/Tools.Common.h"

namespace {

const QString KGroupOpsPreparing = QStringLiteral("Przygotowywanie danych");
const QString KGroupOpsPreparing1 = QStringLiteral("Przygotowywanie danych.");
const QString KGroupOpsPreparing3 = QStringLiteral("Przygotowywanie danych...");
const QString KGroupOpsIrreversible = QStringLiteral("||||<RB>Operacja jest nieodwracalna!</RB>");

QString GroupOpsInIDs(const QString& AField, const QStringList& AIDs) {
  QString out;
  return TOOL_MakeInCondition(AField, AIDs, QString(), out);
}

QString GroupOpsSqlDay(QDate ADay) { return ADay.toString(QStringLiteral("yyyy-MM-dd")); }

// Each value a whole number; false when one is not.
bool GroupOpsWholeNumbers(QStringList& AValues) {
  for (QString& v : AValues) {
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    if (!ok) return false;
    v = QString::number(n);
  }
  return true;
}

// The family income columns from TAX1 on, copied between years.
const QStringList KGroupOpsIncomeAmounts = {QStringLiteral("TAX1"),     QStringLiteral("TAX1BRUTTO"), QStringLiteral("TAX1LOST"),
                                    QStringLiteral("TAX1TAX"),  QStringLiteral("TAX1SKL1"),   QStringLiteral("TAX1SKL1RAW"),
                                    QStringLiteral("TAX1SKL2"), QStringLiteral("TAX2"),       QStringLiteral("TAXFREE"),
                                    QStringLiteral("I_SUM")};

}  // namespace

// The kinds 0, 1 and 2 match the three bank export items of the menu, and MonitExport hands the
// list to the hook unchanged. An unknown kind gives an empty list.
QStringList ChargesMonitExportParams(int AKind) {
  switch (AKind) {
    case 0:
      return {QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("wintitle=Generuj listę styp. do DBF"),
              QStringLiteral("charges=multi"), QStringLiteral("chrg_select=1"), QStringLiteral("def_status=N"),
              QStringLiteral("CHRG_OTHERS=0"), QStringLiteral("PAY_METH_GR_1=3"), QStringLiteral("PAY_METH_ROR=1"),
              QStringLiteral("PAY_METH_BANK=2"), QStringLiteral("styp_socj=2;6;12;13;14"),
              QStringLiteral("potracenia=11;15"), QStringLiteral("Export_Format=1")};
    case 1:
      return {QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("wintitle=Generuj przelewy świadczeń (PKO BP)"),
              QStringLiteral("charges=multi"), QStringLiteral("chrg_select=1"), QStringLiteral("def_status=N"),
              QStringLiteral("PAY_METH_ROR=1"), QStringLiteral("Export_Format=PKOBP")};
    case 2:
      return {QStringLiteral("type=LISTA_STYPENDIALNA"), QStringLiteral("wintitle=Generuj przelewy świadczeń (MultiCash)"),
              QStringLiteral("charges=multi"), QStringLiteral("def_status=N"), QStringLiteral("PAY_METH_ROR=1"),
              QStringLiteral("Export_Format=MULTICASH")};
    default: return {};
  }
}

// In the last three days of a month the arrears are counted to the end of that month, otherwise to
// the end of the previous one. In January the limit is 31 - 2 = 29: the 29th gives 31 January, the
// 28th gives 31 December of the year before. Stepping back one day from the first handles months
// of any length and the change of year.
QDate ChargesArrearsDay(QDate ADay) {
  if (ADay.day() >= ADay.daysInMonth() - 2) return QDate(ADay.year(), ADay.month(), ADay.daysInMonth());
  return QDate(ADay.year(), ADay.month(), 1).addDays(-1);
}

QString ChargesNoSelectionText() { return QStringLiteral("Najpierw należy zaznaczyć co najmniej 1 rekord na liście."); }

// ---------------------------------------------------------------- the menu

TMenuItem* TChargesGroupOperations::Item(TMenuItem* AParent, const char* AName, const char* ACaption,
                                         const char* AHint, std::function<void()> ARun) {
  // Without a handler OnClick stays unset, which suits separators and items that only open a
  // submenu.
  auto* item = Make<TMenuItem>(FForm);
  // The name is what FindComponent looks for later, here and in PayerKindChanged, so renaming an
  // item means changing those lists too. Separators pass an empty name and stay unnamed.
  if (AName && *AName) item->SetName(QString::fromLatin1(AName));
  item->SetCaption(QString::fromUtf8(ACaption));
  if (AHint) item->Hint = QString::fromUtf8(AHint);
  if (ARun) item->OnClick = [ARun = std::move(ARun)](TObject*) { ARun(); };
  AParent->Add(item);
  return item;
}

void TChargesGroupOperations::BuildMenu() {
  TMenuItem* root = FForm->pmChrgOpers->Items();
  const auto line = [this](TMenuItem* AParent) { Item(AParent, "", "-", nullptr, {}); };
  Item(root, "acGroupAddChrg", "Grupowe &dodanie opłaty", "Grupowe dodanie opłaty", [this] { GroupAddCharges(); });
  Item(root, "acGroupRemvChrg", "Grupowe &usuwanie opłat", "Grupowe usunięcie opłaty", [this] { GroupRemoveCharges(); });
  Item(root, "acGroupClearStipPoints", "Grupowe &usuwanie punktów stypendialnych",
       "Grupowe usuwanie punktów stypendialnych",
       [this] { ClearStipPoints(QStringLiteral("Grupowe usuwanie punktów stypendialnych")); });
  Item(root, "acCountInterests", "Naliczanie &odsetek / kar umownych", "Naliczenie odsetek od opłaconych opłat",
       [this] { CountInterests(); });
  Item(root, "acPrintArrear", "Wydrukuj zaległości",
       "Oblicza i drukuje zaległości od opłat niezapłaconych oraz zapłaconych", [this] { PrintArrears(); });
  Item(root, "acCopyBenefits", "&Kopiowanie świadczeń", "Kopiowanie świadczeń", [this] { CopyBenefits(); });
  Item(root, "acPayOutBenefits", "Oznacz opłaty jako zapłacone", "Dla wybranych osób oznacza świadczenia jako wypłacone",
       [this] { PayOutBenefits(); });
  Item(root, "acExport_ROR", "Eksport wypłat na ROR", "Eksport wypłat na ROR", [this] { ExportROR(); });
  line(root);
  // If the settings object does not exist yet, the school counts as not matching and the item
  // stays hidden.
  const bool jxq = TASettings() && TASettings()->SchoolName.toUpper().contains(QStringLiteral("POLITECHNIKA HARL"));
  TMenuItem* bank = Item(root, "acExportListaStypJXq", "JXq - export do pliku listy stypendialnej do banku",
                         "Generuj plik DBF z listą stypendialną dla JXq", [this] { MonitExport(0); });
  bank->SetVisible(jxq);
  Item(root, "acExportPrzelewyStypPKOBP", "JXq - export do pliku listy przelewow ROR",
       "Generuj plik DBF z przelewami świadczeń dla PKO BP", [this] { MonitExport(1); });
  Item(root, "acExportPrzelewyStypMultiCash", "VQZ - export do pliku listy przelewow ROR (MultiCash)",
       "VQZ - export do pliku listy przelewow ROR (MultiCash)", [this] { MonitExport(2); });
  // The hook is tested once, while the menu is being built. One installed afterwards does not
  // enable the items, so it has to be in place before BuildMenu runs.
  for (const char* name : {"acExportListaStypJXq", "acExportPrzelewyStypPKOBP", "acExportPrzelewyStypMultiCash"})
    if (auto* item = dynamic_cast<TMenuItem*>(FForm->FindComponent(QString::fromLatin1(name))))
      item->SetEnabled(bool(ChargesMonitExportHook));
  Item(root, "mniEksportFK", "VQZ - Eksport do programu FK", nullptr, [this] { mniEksportFKClick(); });
  Item(root, "mniEksportFKRepeat", "VQZ - Ponowny eksport paczki danych", nullptr, [this] { mniEksportFKRepeatClick(); });
  Item(root, "mniChargesExport", "Eksport danych o opłatach do pliku CSV...", nullptr, [this] { ExportChargesCSV(); });
  Item(root, "mniAxaptaExport", "Eksport do Axapta", nullptr, [this] { mniAxaptaExportClick(); });
  line(root);
  // The item is created without an action and serves as the parent of the scholarship entries; the
  // two income items below work the same way one level deeper.
  TMenuItem* apps = Item(root, "mniStudentsIncomes", "Wnioski stypendialne", nullptr, {});
  Item(apps, "mniAppFilterDegree1", "Lista studentów z wnioskami po I kier. studiujcy na innym kier. I stopnia", nullptr,
       [this] { ApplicationFilter(1); });
  Item(apps, "mniAppFilterDegree2", "Lista studentów z wnioskami po II kier. studiujcy na innym kier. II stopnia",
       nullptr, [this] { ApplicationFilter(2); });
  line(apps);
  Item(apps, "mniDeleteApplications", "Wyczyść pole 'Złożono wniosek'", nullptr, [this] { DeleteApplications(); });
  TMenuItem* income = Item(apps, "mniClearIncome", "Wyczyść dochód", nullptr, {});
  Item(income, "mniClearIncomeCurrent", "Z roku bieżącego", nullptr, [this] { ClearIncome(0); });
  Item(income, "mniClearIncomeNext", "Z roku przyszłego", nullptr, [this] { ClearIncome(1); });
  TMenuItem* family = Item(apps, "mniClearFamilyIncomes", "Wyczyść dochody członków rodziny", nullptr, {});
  Item(family, "mniClearFamilyIncomesCurrent", "Z roku bieżącego", nullptr, [this] { ClearFamilyIncomes(0); });
  Item(family, "mniClearFamilyIncomesNext", "Z roku przyszłego", nullptr, [this] { ClearFamilyIncomes(1); });
  Item(apps, "mniMoveIncome", "Przepisz dochód z roku przyszłego na obecny", nullptr, [this] { MoveIncome(); });
  line(apps);
  Item(apps, "mniSetGranted", "Zmień pole 'Przyznano stypendium'", nullptr, [this] { SetGranted(); });
  Item(apps, "mniCopyApplications", "Kopiuj wnioski do innego semestru", nullptr, [this] { CopyApplications(); });
  Item(apps, "mniApplicationsFromCharges", "Utwórz wnioski na podstawie istniejących opłat", nullptr,
       [this] { ApplicationsFromCharges(); })
      ->SetVisible(SchoolIsVariant8());
}

void TChargesGroupOperations::PayerKindChanged(int AWho) {
  for (const char* name : {"acGroupAddChrg", "acGroupRemvChrg"})
    if (auto* item = dynamic_cast<TMenuItem*>(FForm->FindComponent(QString::fromLatin1(name))))
      item->SetEnabled(AWho == 1);
}

// ---------------------------------------------------------------- the selection

bool TChargesGroupOperations::AnyStudentSelected() const {
  // Shows the warning itself, so callers simply return on false. The students' grid counts only
  // while the payer kind is 1; a selection left in it while another kind is shown is ignored.
  TLigGrid* g = FForm->FrameEwdStudentsList->gStudents;
  if (FForm->FWho == 1 && g->IsAnyRowSelected()) return true;
  MsgWarning(ChargesNoSelectionText());
  return false;
}

// Gives a non-empty list of whole-number IDs or false. An empty result is reported to the user,
// but a failed read or an ID that is not a number returns false without a message here. AIDs is
// cleared first, so nothing from an earlier call remains.
bool TChargesGroupOperations::SelectedStudentIDs(const QString& AWaitText, QStringList& AIDs) const {
  AIDs.clear();
  if (!AnyStudentSelected()) return false;
  // The key column is the first field of the table, which is why the loop reads field 1.
  std::unique_ptr<TDbTable> t = SelectionTable(FForm->FrameEwdStudentsList->gStudents, QStringLiteral("S.ID"), QString(),
                                               AWaitText, QString(), drmNormal, QString());
  if (!t) return false;
  t->First();
  for (int r = 0; r < t->Count(); ++r) {
    AIDs << t->GetFieldCurRecNoNull(1).trimmed();
    t->NextRow();
  }
  if (!GroupOpsWholeNumbers(AIDs)) return false;
  // The numbers are normalised before this step, so two spellings of one ID can be recognised as
  // the same payer.
  AIDs = UniquePayerIDs(AIDs);
  if (AIDs.isEmpty()) {
    MsgWarning(ChargesNoSelectionText());
    return false;
  }
  return true;
}

// Students go through SelectedStudentIDs; the other kinds use the grid of the current payer kind.
bool TChargesGroupOperations::SelectedPayerIDs(const QString& AWaitText, QStringList& AIDs) const {
  if (FForm->FWho == 1) return SelectedStudentIDs(AWaitText, AIDs);
  AIDs.clear();
  TLigGrid* g = FForm->PayerGrid();
  if (!g || !g->IsAnyRowSelected()) {
    MsgWarning(ChargesNoSelectionText());
    return false;
  }
  // The ID column is taken from the grid by name because the table and its alias differ between
  // payer grids, while for students "S.ID" is fixed.
  std::unique_ptr<TDbTable> t =
      SelectionTable(g, g->GetSQL_FieldByColName(QStringLiteral("ID")), QString(), AWaitText, QString(), drmNormal, QString());
  if (!t) return false;
  t->First();
  for (int r = 0; r < t->Count(); ++r) {
    AIDs << t->GetFieldCurRecNoNull(1).trimmed();
    t->NextRow();
  }
  if (!GroupOpsWholeNumbers(AIDs)) return false;
  AIDs = UniquePayerIDs(AIDs);
  return !AIDs.isEmpty();
}

bool TChargesGroupOperations::DateRange(TDateTime& AFrom, TDateTime& ATo) const { return FForm->DateRange(AFrom, ATo); }

QString TChargesGroupOperations::GroupSelect() const {
  // Returns a condition instead of IDs, so a large selection need not be read. It uses the aliases
  // of GroupTable, so the two have to be passed on together. Without a grid it is empty and
  // restricts nothing.
  TLigGrid* g = FForm->PayerGrid();
  return g ? g->SQL_SelectionWhere() : QString();
}

QString TChargesGroupOperations::GroupTable() const {
  TLigGrid* g = FForm->PayerGrid();
  return g ? g->SQL_Table : QStringLiteral("E_STUDENTS S");
}

// ---------------------------------------------------------------- 1 .. 10

void TChargesGroupOperations::GroupAddCharges() {
  // Adding works for payer kinds 1 and 6, so the selection is tested on the current payer grid and
  // not with AnyStudentSelected, which accepts kind 1 alone.
  if (FForm->FWho != 1 && FForm->FWho != 6) return;
  TLigGrid* payers = FForm->PayerGrid();
  if (!payers || !payers->IsAnyRowSelected()) {
    MsgWarning(ChargesNoSelectionText());
    return;
  }
  TLigGrid* charges = FForm->ogCharges;
  // The type of the current charge is offered as the starting type; with no charges in the grid
  // the type is passed empty.
  std::unique_ptr<TfrmChargeAE> editor(Make<TfrmChargeAE>(
      FForm, nullptr, QString::number(FForm->FWho), QStringLiteral("-1"),
      charges->CachedRowsCurrent() > 0 ? charges->GetCurrentRowCell(QStringLiteral("CHRG_TYPE")).trimmed() : QString()));
  editor->WindowType = wtAdd;
  editor->GroupAdd = true;
  editor->sWho = QString::number(FForm->FWho);
  // AdvPayments has to be set before ReloadConfig, so that the reload already sees the
  // advance-payment mode.
  editor->AdvPayments = FForm->FAdvPaymentMode;
  if (FForm->FAdvPaymentMode) editor->ReloadConfig();
  // The editor gets the selection as a condition and a table, which have to be set before
  // ShowModal.
  editor->SQL_GroupSelect = GroupSelect();
  editor->SQL_TableSelect = GroupTable();
  editor->ShowModal();
  charges->Refresh();
}

void TChargesGroupOperations::GroupRemoveCharges() {
  if (!AnyStudentSelected()) return;
  std::unique_ptr<TfrmChrgGroupRemove> w(Make<TfrmChrgGroupRemove>(FForm));
  w->sWho = QStringLiteral("1");
  w->SQL_GroupSelect = GroupSelect();
  w->SQL_Table = GroupTable();
  TDateTime from, to;
  // Without a date range in the main window the removal window starts with its full range; from
  // and to are used only when DateRange has filled them.
  const bool dated = DateRange(from, to);
  w->orfDates->SetFullRange(!dated);
  if (dated) {
    w->orfDates->SetDateFrom(from);
    w->orfDates->SetDateTo(to);
  }
  w->ShowModal();
  FForm->ogCharges->Refresh();
}

bool TChargesGroupOperations::ClearStipPoints(const QString& AOperation) {
  QStringList ids;
  if (!SelectedStudentIDs(KGroupOpsPreparing1, ids)) return false;
  // Runs on every way out from here on, failures included. It is declared before the transaction,
  // so the transaction object is destroyed first and the grid is refreshed after it.
  const auto refresh = qScopeGuard([this] { FForm->FrameEwdStudentsList->gStudents->Refresh(); });
  // Both tables or neither.
  TChargeTransaction transaction;
  // The student's own points become NULL, while the rows of C_STIP_POINTS stay and have their
  // points set to 0.
  if (!transaction.Begin() ||
      !UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("STIP_POINTS = NULL"), GroupOpsInIDs(QStringLiteral("ID"), ids), true))
    return ReportOperation(false, AOperation);
  if (!UPDATE(QStringLiteral("C_STIP_POINTS"), QStringLiteral("POINTS = 0"), GroupOpsInIDs(QStringLiteral("STUD_ID"), ids))) {
    transaction.RollBack();
    MsgError(QStringLiteral("Nie powiodła się zmiana zawartości rekordu !"));
    return false;
  }
  return ReportOperation(transaction.Commit(), AOperation);
}

// Hands the result back unchanged, so a caller can report and return in one statement.
bool TChargesGroupOperations::ReportOperation(bool AOk, const QString& AOperation) {
  if (AOk)
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  else
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(AOperation));
  return AOk;
}

// Runs the interest plugin for the selected payers over the last month, then updates the interest
// charges of the payer currently shown. The second step does not depend on the first: it runs even
// when no plugin is installed.
void TChargesGroupOperations::CountInterests() {
  QStringList ids;
  if (!SelectedPayerIDs(KGroupOpsPreparing, ids)) return;
  const int plugin = ChargeInterestPluginHook ? ChargeInterestPluginHook() : 0;
  if (plugin > 0 && ChargeRunPluginHook) {
    const QDate today = QDate::currentDate();
    // The period is two dates joined by "{#}", from the same day a month ago until today.
    const QString period = DateToStr(TDateTime::FromQDate(today.addMonths(-1))) + QStringLiteral("{#}") + DateToStr(TDateTime::FromQDate(today));
    TChargeAmount result;
    // The payer kind and the comma-separated IDs fill the last two places of the parameter text.
    ChargeRunPluginHook(0, plugin, InterestChargeTypeCD(), QString(), period,
                        QStringLiteral("all{#}1{#}-1{#}-1{#}%1{#}%2").arg(FForm->FWho).arg(ids.join(u',')), result);
  }
  // The interest charges of the current payer show at once, whatever ran.
  if (FForm->FWhoID >= 0) {
    // Without a date range, years 1900 to 2100 stand in for "no limit", because the call needs
    // both dates. Note the order of its arguments: the end date comes before the start date.
    TDateTime from(0), to(0);
    if (!DateRange(from, to)) {
      from = EncodeDate(1900, 1, 1);
      to = EncodeDate(2100, 12, 31);
    }
    TOOL_UpdateChargeAutoState(QString::number(FForm->FWho), QString::number(FForm->FWhoID), InterestChargeTypeCD(), to,
                               from);
  }
  FForm->ogCharges->Refresh();
}

void TChargesGroupOperations::PrintArrears() {
  TLigGrid* payers = FForm->PayerGrid();
  // The limit is tested twice. This test uses the grid's own count and avoids reading a selection
  // that is far too large; the one below uses the IDs that were really read and decides.
  if (payers && payers->IsAnyRowSelected() && payers->GetSelectedRecordsCount(true) > ChargesArrearsLimit) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć maksymalnie %1 osób do wydruku").arg(ChargesArrearsLimit));
    return;
  }
  QStringList ids;
  if (!SelectedPayerIDs(KGroupOpsPreparing, ids)) return;
  if (ids.size() > ChargesArrearsLimit) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć maksymalnie %1 osób do wydruku").arg(ChargesArrearsLimit));
    return;
  }
  const int plugin = ChargeInterestPluginHook ? ChargeInterestPluginHook() : 0;
  if (plugin <= 0 || !ChargeRunPluginHook) return;
  // The same day is both start and end of the period, so the printout shows the state on one day:
  // run on 12 March, it is the last day of February.
  const QString day = DateToStr(TDateTime::FromQDate(ChargesArrearsDay(QDate::currentDate())));
  TChargeAmount result;
  ChargeRunPluginHook(0, plugin, InterestChargeTypeCD(), QString(), day + QStringLiteral("{#}") + day,
                      QStringLiteral("all{#}2{#}%1{#}%2").arg(FForm->FWho).arg(ids.join(u',')), result);
}

void TChargesGroupOperations::CopyBenefits() {
  if (!AnyStudentSelected()) return;
  TDateTime from, to;
  // The range is passed together with the negated flag, which tells the window to take the full
  // range when the main window has none.
  const bool dated = DateRange(from, to);
  if (ShowChrgCopyBenefits(FForm, QStringLiteral("1"), GroupTable(), GroupSelect(), !dated, from, to) == mrOk)
    FForm->ogCharges->Refresh();
}

void TChargesGroupOperations::PayOutBenefits() {
  if (!AnyStudentSelected()) return;
  TDateTime from, to;
  const bool dated = DateRange(from, to);
  if (ShowChrgPayoutBenefits(FForm, QStringLiteral("1"), GroupTable(), GroupSelect(), !dated, from, to) == mrOk) {
    // Marking charges as paid also changes what is shown for the current payer, so that part is
    // reloaded before the charges grid.
    FForm->CurrentPayerChanged();
    FForm->ogCharges->Refresh();
  }
}

void TChargesGroupOperations::ExportROR() {
  if (!AnyStudentSelected()) return;
  TDateTime from, to;
  const bool dated = DateRange(from, to);
  ShowExportChrg(FForm, QStringLiteral("1"), GroupTable(), GroupSelect(), !dated, from, to);
}

void TChargesGroupOperations::MonitExport(int AKind) {
  // No selection is needed here: the operation passes on only the faculty and branch of the
  // current student and leaves the rest to the hook.
  if (!ChargesMonitExportHook) return;
  // The current student's faculty and branch, as the charges printouts have them.
  TVariableCUBE& store = VariableCUBE();
  const QString group = QStringLiteral("VARGRP_CHRG_LISTA_STYP");
  // The variables are needed only while the hook runs. The guard removes the whole group on
  // leaving, so they do not stay in the shared store for a later printout.
  const auto cleanUp = qScopeGuard([&store, &group] { store.RemoveVariablesInGroup(group); });
  TLigGrid* g = FForm->FrameEwdStudentsList->gStudents;
  // Without a current student both variables fall back to "1", so they exist whenever the hook
  // reads them.
  const bool any = FForm->FWho == 1 && g->CachedRowsCurrent() > 0;
  store.AddVariableString(QStringLiteral("LS_CURRENT_FAC"),
                          any ? g->GetCurrentRowCell(QStringLiteral("FAC")).trimmed() : QStringLiteral("1"), group);
  store.AddVariableString(QStringLiteral("LS_CURRENT_BRANCH"),
                          any ? g->GetCurrentRowCell(QStringLiteral("BRANCH")).trimmed() : QStringLiteral("1"), group);
  ChargesMonitExportHook(nullptr, ChargesMonitExportParams(AKind));
}

void TChargesGroupOperations::ExportChargesCSV() {
  if (!AnyStudentSelected()) return;
  ShowWizExportCharges(FForm, GroupSelect());
}

// ---------------------------------------------------------------- applications

void TChargesGroupOperations::ApplicationFilter(int ADegree) {
  const QList<int> albums = AlbumsWithApplicationsAfterDegree(ADegree);
  QStringList values;
  for (int a : albums) values << QString::number(a);
  QString in;
  TOOL_MakeInCondition(QStringLiteral("S.ALBUM"), values, QString(), in);
  // With no matching album the condition would be empty, and an empty filter would show every
  // student; "(1=0)" shows none.
  FForm->FApplicationFilters = in.isEmpty() ? QStringLiteral("(1=0)") : in;
  FForm->ApplyMainFilter();
}

void TChargesGroupOperations::DeleteApplications() {
  if (!AnyStudentSelected()) return;
  if (!MsgQuestion(QStringLiteral("Czy wyczyścić pola 'Złożono wniosek' dla wszystkich stypendiów?") + KGroupOpsIrreversible))
    return;
  // The count, "{#}" and the codes chosen; empty when cancelled.
  QString chosen;
  TOOL_ChooseSemester(QStringLiteral("Semestr"), QString(), QString(), true, QString(), chosen);
  // For the answer "2{#}5,6" the separator is at position 1 and the codes start at 1 + 3 = 4,
  // giving "5,6". An answer without the separator counts as cancelled.
  const int cut = chosen.indexOf(QLatin1String("{#}"));
  const QString codes = cut < 0 ? QString() : chosen.mid(cut + 3).trimmed();
  if (codes.isEmpty()) return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupOpsPreparing1, ids)) return;
  ReportOperation(DeleteApplicationsOf(ids, codes), QStringLiteral("Wyczyść pole 'Złożono wniosek'"));
}

bool TChargesGroupOperations::DeleteApplicationsOf(const QStringList& AIDs, const QString& ASemesters) {
  // Empty parts are dropped, so "5,,6" gives the semesters 5 and 6. If none is left, or one is not
  // a number, nothing is deleted; otherwise the condition would lose its limit to the chosen
  // semesters.
  QStringList sems = ASemesters.split(u',', Qt::SkipEmptyParts);
  if (AIDs.isEmpty() || sems.isEmpty() || !GroupOpsWholeNumbers(sems)) return false;
  return SQL::Delete(QStringLiteral("C_APPLICATION"), GroupOpsInIDs(QStringLiteral("WHO_ID"), AIDs) +
                                                          QStringLiteral(" AND SEM IN (%1)").arg(sems.join(u',')));
}

// Year 0 is the current year and any other value the next one, for the question, the column and
// the report alike. The grid is refreshed after a failure too.
void TChargesGroupOperations::ClearIncome(int AYear) {
  if (!AnyStudentSelected()) return;
  if (!MsgQuestion((AYear == 0 ? QStringLiteral("Czy wyczyścić dochód z bieżącego roku?")
                               : QStringLiteral("Czy wyczyścić dochód z przyszłego roku?")) +
                   KGroupOpsIrreversible))
    return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupOpsPreparing3, ids)) return;
  ReportOperation(ClearIncomeOf(ids, AYear),
                  AYear == 0 ? QStringLiteral("Wyczyść dochód z roku bieżącego") : QStringLiteral("Wyczyść dochód z roku przyszłego"));
  FForm->FrameEwdStudentsList->gStudents->Refresh();
}

bool TChargesGroupOperations::ClearIncomeOf(const QStringList& AIDs, int AYear) {
  // The two years are two columns of the student's row, unlike the family incomes, where the year
  // is a value in I_YEAR.
  const QString column = AYear == 0 ? QStringLiteral("INCOME") : QStringLiteral("INCOME2");
  if (AIDs.isEmpty()) return false;
  return UPDATE(QStringLiteral("E_STUDENTS"), column + QStringLiteral(" = 0"), GroupOpsInIDs(QStringLiteral("ID"), AIDs), true);
}

void TChargesGroupOperations::ClearFamilyIncomes(int AYear) {
  if (!AnyStudentSelected()) return;
  if (!MsgQuestion((AYear == 0 ? QStringLiteral("Czy wyczyścić dochody członków rodziny z bieżacego roku?")
                               : QStringLiteral("Czy wyczyścić dochody członków rodziny z przyszłego roku?")) +
                   KGroupOpsIrreversible))
    return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupOpsPreparing3, ids)) return;
  ReportOperation(ClearFamilyIncomesOf(ids, AYear), AYear == 0
                                                        ? QStringLiteral("Wyczyść dochody członków rodziny z roku bieżącego")
                                                        : QStringLiteral("Wyczyść dochody członków rodziny z roku przyszłego"));
}

// The family members stay listed; their amounts become 0 and the period 12. AYear is compared with
// I_YEAR directly, so it has to be 0 for the current year or 1 for the next. Callers pass a
// non-empty list of IDs.
bool TChargesGroupOperations::ClearFamilyIncomesOf(const QStringList& AIDs, int AYear) {
  QStringList set;
  for (const QString& c : KGroupOpsIncomeAmounts) set << c + QStringLiteral(" = 0");
  set << QStringLiteral("PERIOD = 12");
  return UPDATE(QStringLiteral("C_INCOMES"), set.join(u','),
                QStringLiteral("(") + GroupOpsInIDs(QStringLiteral("STUD_ID"), AIDs) + QStringLiteral(") AND I_YEAR = %1").arg(AYear));
}

void TChargesGroupOperations::MoveIncome() {
  if (!AnyStudentSelected()) return;
  if (!MsgQuestion(QStringLiteral("Czy przepisać dochód z roku przyszłego na obecny??||||<B>Operacja nadpisze dochód z "
                                  "roku bieżacego!</B>") +
                   KGroupOpsIrreversible))
    return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupOpsPreparing3, ids)) return;
  ReportOperation(MoveIncomeOf(ids), QStringLiteral("Przepisz dochód z roku przyszłego na obecny"));
  FForm->FrameEwdStudentsList->gStudents->Refresh();
}

// Replaces the family incomes of year 0 with copies of those of year 1 and sets each student's
// INCOME from INCOME2. The rows of year 1 and INCOME2 are kept. Everything runs in one
// transaction, because the old rows are deleted before the new ones exist.
bool TChargesGroupOperations::MoveIncomeOf(const QStringList& AIDs) {
  if (AIDs.isEmpty()) return false;
  const QString students = GroupOpsInIDs(QStringLiteral("STUD_ID"), AIDs);
  TChargeTransaction transaction;
  if (!transaction.Begin()) return false;
  // The deletion has to come before the inserts: the copies get the same year and would otherwise
  // be deleted with the old rows.
  if (!SQL::Delete(QStringLiteral("C_INCOMES"), QStringLiteral("(") + students + QStringLiteral(") AND I_YEAR = 0"))) return false;
  // One string gives both the SELECT list and, split at the commas, the names for the insert, so
  // the value at index i always belongs to the name at index i. I_YEAR is left out because it is
  // the one value that changes.
  const QString fields = QStringLiteral("STUD_ID,I_NAME,I_KINSHIP,") + KGroupOpsIncomeAmounts.join(u',') + QStringLiteral(",PERIOD");
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00310101"), fields, QStringLiteral("C_INCOMES"),
                                    QStringLiteral("(") + students + QStringLiteral(") AND I_YEAR = 1"), QStringLiteral("ID"));
  if (!rows) return false;
  const QStringList names = fields.split(u',');
  {
    ProgressStart(QStringLiteral("Kopiowanie dochodów..."), false, double(rows->size()));
    // The guard closes the progress window at the end of this block, before the wait window opens,
    // and also when an insert fails.
    const auto done = qScopeGuard([] { ProgressFinish(); });
    for (const QStringList& row : *rows) {
      TUpdateInsertSQL& uis = SharedUIS();
      uis.Init();
      for (int i = 0; i < names.size(); ++i) {
        const QString value = row.value(i).trimmed();
        // The first three fields are the student and the member's name and kinship. An empty name
        // or kinship becomes NULL, while the student's ID is put as it is. From index 3 on come
        // numbers, and an empty one is stored as 0.
        if (i < 3)
          value.isEmpty() && i > 0 ? uis.PutNull(names[i]) : uis.Put(names[i], value);
        else
          uis.Put(names[i], value.isEmpty() ? QStringLiteral("0") : value, true);
      }
      uis.Put(QStringLiteral("I_YEAR"), 0);
      if (!uis.Insert(QStringLiteral("C_INCOMES"), tfWithFooter)) return false;
      ProgressStep();
    }
  }
  ShowWaitWindow(QStringLiteral("Prosze czekać..."));
  const bool moved = UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("INCOME = INCOME2"), GroupOpsInIDs(QStringLiteral("ID"), AIDs), true);
  HideWaitWindow();
  // The commit is reached only if the students' update succeeded; the wait window is already
  // hidden in both cases.
  return moved && transaction.Commit();
}

// ---------------------------------------------------------------- the advance-payment panel

bool TChargesGroupOperations::ReturnOverpayment() {
  // Turns unused advance payments of the current student into one refund charge. The bank
  // positions, the new charge and its header are changed in one transaction, so a payment is not
  // marked as returned without the charge that returns it. The operation needs a configured charge
  // type and a balance of exactly zero.
  if (FForm->FWho != 1 || FForm->FWhoID < 0) return false;
  const int type = TSettings::IntDef(QStringLiteral("CHARGEBACK_CHRG"), 0);
  if (type <= 0) {
    MsgError(QStringLiteral("Nieprawidłowa konfiguracja funkcji zwrotu nadpłaty!"));
    return false;
  }
  const QString descr = TSettings::GetStr(QStringLiteral("CHARGEBACK_DESCR"));
  const QString who = QString::number(FForm->FWho), whoID = QString::number(FForm->FWhoID);
  TChargeTransaction transaction;
  if (!transaction.Begin()) {
    MsgError(QStringLiteral("Błąd zakładania transakcji!"));
    return false;
  }
  TCalcBalanceParams balance;
  balance.who = FForm->FWho;
  balance.whoIDList = whoID;
  if (!TOOL_CalcBalance(balance).IsZero()) {
    transaction.RollBack();
    MsgError(QStringLiteral("Student ma niezerowe saldo!||Nie można przeprowadzić operacji zwrotu nadpłaty"));
    return false;
  }
  // Selects advance payments that still have a free part. COALESCE is needed because a sum with a
  // NULL in CHARGEBACK or USED would be NULL and the position would be dropped from the result.
  const auto positions = TOOL_SelectRows(
      QStringLiteral("ID00310105"), QStringLiteral("DET.ID,DET.AMOUNT,DET.USED,DET.CHARGEBACK"),
      QStringLiteral("C_BANKREP_DET DET JOIN C_BANKREP_MAIN M ON M.ID = DET.BANKREP_ID"),
      QStringLiteral("DET.WHO = %1 AND DET.WHO_ID = %2 AND M.ADVP = '%3' AND DET.DONE = '%3' AND "
                     "DET.AMOUNT - COALESCE(DET.CHARGEBACK, 0) - COALESCE(DET.USED, 0) > 0")
          .arg(who, whoID, DBCharTrue()),
      QStringLiteral("DET.ID"));
  if (!positions) {
    transaction.RollBack();
    MsgError(QStringLiteral("Błąd sprawdzania środków do dyspozycji studenta!"));
    return false;
  }
  if (positions->empty()) {
    transaction.RollBack();
    MsgError(QStringLiteral("Student nie ma wolnych środków do dyspozycji!||Nie można przeprowadzić operacji zwrotu "
                            "nadpłaty."));
    return false;
  }
  TChargeAmount refund;
  for (const QStringList& p : *positions) {
    const TChargeAmount amount = TChargeAmount::Parse(p.value(1)).value_or(TChargeAmount()),
                        used = TChargeAmount::Parse(p.value(2)).value_or(TChargeAmount()),
                        back = TChargeAmount::Parse(p.value(3)).value_or(TChargeAmount());
    // For a payment of 500 with 300 used and 50 already returned the free part is 500 - 300 - 50 =
    // 150.
    const TChargeAmount free = amount - used - back;
    if (!MsgQuestion(QStringLiteral("Wygenerować operację zwrotu nadpłaty <B>") + ChargeMoneyText(free) +
                     QStringLiteral("</B>?||Kwota znajdzie się z powrotem na <I>Liście opłat</I>.")))
      continue;
    // The column holds the total returned so far, so amount - used is written and not the free
    // part alone: in the example 500 - 300 = 200, the earlier 50 plus the 150 now. After that the
    // position has nothing free and is not offered again.
    if (!UPDATE(QStringLiteral("C_BANKREP_DET"), QStringLiteral("CHARGEBACK = ") + (amount - used).SQL4(),
                QStringLiteral("ID = %1").arg(p.value(0).trimmed().toLongLong()), true)) {
      transaction.RollBack();
      MsgError(QStringLiteral("Błąd aktualizacji wyciągów bankowych studenta!"));
      return false;
    }
    refund = refund + free;
  }
  const auto student = TOOL_SelectRows(QStringLiteral("ID00310106"),
                                       QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,YEARNO,SEMNO"),
                                       QStringLiteral("E_STUDENTS"), QStringLiteral("ID = ") + whoID);
  // The refund carries the student's study data; without it nothing is added.
  if (!student || student->empty()) {
    transaction.RollBack();
    MsgError(QStringLiteral("Błąd pobierania danych studenta!||Nie można przeprowadzić operacji zwrotu nadpłaty."));
    return false;
  }
  const QString today = GroupOpsSqlDay(QDate::currentDate());
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("ADVP"), false);
  uis.Put(QStringLiteral("FK_EXPORTED"), false);
  uis.Put(QStringLiteral("WHO"), FForm->FWho);
  uis.Put(QStringLiteral("WHO_ID"), FForm->FWhoID);
  uis.Put(QStringLiteral("CHRG_TYPE"), type);
  {
    const QStringList& s = student->front();
    int i = 0;
    // The names have to stand in the order of the SELECT above, because the values are taken by
    // position. A value that is empty or not a number is skipped and the column is left out of the
    // insert.
    for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "YEARNO", "SEMNO"}) {
      const QString v = s.value(i++).trimmed();
      bool ok = false;
      const int n = v.toInt(&ok);
      if (ok) uis.Put(QString::fromLatin1(c), n);
    }
  }
  for (const char* zero : {"DEDUCTION_REASON", "STATE", "INVOICE_ID", "BANKREP_ID", "BANKREP_POS_ID", "ACC_CUR_ID",
                           "ACC_FUT_ID"})
    uis.Put(QString::fromLatin1(zero), 0);
  uis.Put(QStringLiteral("PAY_METH"), QStringLiteral("1"));
  uis.Put(QStringLiteral("PAYED"), false);
  // With no deduction and no surcharge the amount and the total are equal, so both get the refund.
  uis.Put(QStringLiteral("AMOUNT"), refund.SQL4(), true);
  uis.Put(QStringLiteral("AMOUNT_TOTAL"), refund.SQL4(), true);
  for (const char* zero : {"AMOUNT_DEDUCTED", "AMOUNT_UNPAID", "SURCHARGE"}) uis.Put(QString::fromLatin1(zero), QStringLiteral("0"), true);
  uis.Put(QStringLiteral("DESCR"), descr);
  // The refund has no period or due date of its own, so all five dates are set to today.
  for (const char* day : {"DATE_TO", "DATE_INTEREST", "DATE_PAYMENT", "PERIOD_FROM", "PERIOD_TO"})
    uis.Put(QString::fromLatin1(day), today);
  if (!uis.Insert(QStringLiteral("C_DETAILS"), tfWithFooter, false)) {
    transaction.RollBack();
    MsgError(QStringLiteral("Błąd dodawania zwrotu do listy opłat!"));
    return false;
  }
  // The header of this charge type is brought up to date after the insert, so that it includes the
  // refund, and before the commit, so that a failure undoes both. The end date comes before the
  // start date in both calls.
  TDateTime to, from;
  TOOL_GetChargeAutoFilterDates(who, whoID, QString::number(type), to, from);
  if (!TOOL_RefreshChargeAutoState(who, whoID, QString::number(type), to, from)) {
    transaction.RollBack();
    MsgError(QStringLiteral("Błąd aktualizacji nagłówków opłat!"));
    return false;
  }
  if (!transaction.Commit()) {
    MsgError(QStringLiteral("Błąd potwierdzania transakcji!"));
    return false;
  }
  FForm->RecalcAdvPanel();
  // The refund is zero when every question was declined. The charge has been added with that
  // amount, and this message tells the user so.
  if (refund.IsZero())
    MsgInfo(QStringLiteral("Nie wybrano żadnej kwoty do zwrotu.||W <I>Liście opłat</I> dodano wypłatę na kwotę <B>") +
            ChargeMoneyText(refund) + QStringLiteral("</B>."));
  else
    MsgInfo(QStringLiteral("W <I>Liście opłat</I> dodano wypłatę na kwotę <B>") + ChargeMoneyText(refund) +
            QStringLiteral("</B>."));
  return true;
}

// The advance-payment panel is recalculated after the charge dialog, because a new charge can
// change the sums it shows.
void TChargesGroupOperations::AddPayment() {
  FForm->AddCharge();
  FForm->RecalcAdvPanel();
}

// ---------------------------------------------------------------- messages

void TChargesGroupOperations::SendSms(const QString& APhoneColumn) {
  // The hook is tested first, so without it the user does not get a warning about the selection
  // for something that cannot run.
  if (!ChargesSmsHook || !AnyStudentSelected()) return;
  // Only the two phone columns of the menu.
  if (APhoneColumn != u"MOBILE_PHONE_NO" && APhoneColumn != u"CA_PHONE_NO") return;
  // The chosen phone column is renamed to MOBILE, so the receiver finds the number under one name
  // whichever menu entry was used. The constant 1 as WHO marks the rows as students.
  std::unique_ptr<TDbTable> rows = SelectionTable(
      FForm->FrameEwdStudentsList->gStudents, QStringLiteral("S.ID as WHO_ID"),
      QStringLiteral("S.EMAIL as EMAIL, S.%1 as MOBILE, S.ALBUM as IDFIELD,S.NAME as NAME, S.FORENAME as FORENAME , 1 as WHO")
          .arg(APhoneColumn),
      KGroupOpsPreparing1, QStringLiteral("S.ID"), drmNormal, QString());
  if (rows) ChargesSmsHook(FForm, *rows);
}

void TChargesGroupOperations::SendMails() {
  if (!ChargesMailManagerHook || !AnyStudentSelected()) return;
  // Both e-mail columns are read, but EMAIL is the one named to the mail manager as the address.
  // The name, forename and album are passed as the describing columns.
  std::unique_ptr<TDbTable> rows =
      SelectionTable(FForm->FrameEwdStudentsList->gStudents, QStringLiteral("S.ID"),
                     QStringLiteral("1 as WHO, S.EMAIL,S.EMAIL1,S.ALBUM,S.NAME,S.FORENAME"), KGroupOpsPreparing,
                     QStringLiteral("S.ID"), drmNormal, QString());
  if (rows)
    ChargesMailManagerHook(FForm, *rows, QStringLiteral("NAME, FORENAME, ALBUM"), QStringLiteral("EMAIL"),
                           QStringLiteral("ID"));
}
