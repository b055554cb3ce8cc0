/*
 * Shows one student's charges, the bank money disposed to them and the money still free, and the
 * invoices and demands made from the charges. PrepareShow loads a person; a change of the current
 * charge reloads its dispositions, and the buttons between the two lower grids move money by
 * DoDispose and DoTakeBack. Those change the bank position, the payment row and the charge in one
 * transaction and check the stored amounts again, because the grids may be out of date. The
 * invoice and demand pages share their code through a document type, 1 or 2. After a committed
 * change the grids are read again.
 */
#include "charges/ledger/taChrgPaymentsDetails.h"

#include <QScopeGuard>
#include <cmath>

#include "charges/ledger/Charge.Captioned.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/Charge.History.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgDocumentData.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/tools/Tools.Debug.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Print.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/MakeAction.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString PdChangedElsewhereText = QStringLiteral(
    "Dokonano zmian dyspozycji na innym stanowisku.||Nastapi automatyczne odświeżenie rekordu studenta.");

// Gives an empty text when the grid has no rows, so the number readers below turn a missing row
// into zero instead of touching a row that is not there.
QString PdCell(TLigGrid* AGrid, const char* AName) {
  return AGrid->CachedRowsCurrent() > 0 ? AGrid->GetCurrentRowCell(QLatin1String(AName)).trimmed() : QString();
}
// An empty or unreadable cell counts as a zero amount, so a caller that must tell zero from
// missing has to parse the cell itself.
TChargeAmount PdAmount(TLigGrid* AGrid, const char* AName) {
  return TChargeAmount::Parse(PdCell(AGrid, AName)).value_or(TChargeAmount());
}
qint64 PdID(TLigGrid* AGrid, const char* AName) { return PdCell(AGrid, AName).toLongLong(); }

void PdTypeList(TLigFilter* AFilter) {
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  if (!types) return;
  TStringList ids, names, shorts;
  // The dictionary hands over ids, names and shortcuts as three texts with one entry a line. They
  // are split the same way, so that entry i of each list describes the same charge type.
  const auto lines = [](const QString& AText, TStringList& AList) {
    for (const QString& s : AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) AList.Add(s);
  };
  lines(types->PaymentIDsByWho(1), ids);
  lines(types->PaymentNamesByWho(1), names);
  lines(types->PaymentShortcutsByWho(1), shorts);
  AFilter->InitItems(ids, names, shorts, nullptr);
}

// The condition of a charge-type list filter on the column; empty when it
// restricts nothing.
QString PdTypeCondition(const TLigFilter* AFilter, const QString& AColumn) {
  // With types 3 and 7 chosen on DET.CHRG_TYPE the result is " AND DET.CHRG_TYPE IN (3,7)", or NOT
  // IN when the filter is negative. The leading AND means it can only be appended to a condition
  // that already has a term.
  if (!AFilter->Restricts()) return QString();
  QStringList ids;
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    ids << QString::number(id.trimmed().toInt());
  // A filter that restricts but yields no id adds nothing, since an empty IN () is not valid SQL.
  if (ids.isEmpty()) return QString();
  return QStringLiteral(" AND %1 %2IN (%3)").arg(AColumn, AFilter->FilterNegative() ? QStringLiteral("NOT ") : QString(),
                                                  ids.join(u','));
}

void PdMoneyColumns(TLigGrid* AGrid, std::initializer_list<const char*> AColumns) {
  for (const char* c : AColumns) AGrid->SetColumnDataType(QLatin1String(c), cdtFloat, -1, 2);
}
void PdDateColumns(TLigGrid* AGrid, std::initializer_list<const char*> AColumns) {
  for (const char* c : AColumns) AGrid->SetColumnDataTypeDateTime(QLatin1String(c), QStringLiteral("yyyy-mm-dd"));
}
void PdSchemes(TLigGrid* AGrid, const QString& AAmount, const QString& ADate, const QString& AKey) {
  // ID is the second key of both schemes, so rows with equal amounts or dates keep a fixed order.
  // The caller passes the SQL names with their table alias, because the grids that use this read
  // from joined tables.
  auto* s = AGrid->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg kwoty"), {"AMOUNT", "ID"}, {AAmount, AKey}, {"0", "0"}, {dtString, dtInteger},
               {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg daty płatności"), {"POSDATE", "ID"}, {ADate, AKey}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  AGrid->QuietChangeSortScheme(0);
}

// The value prompt of an amount from 0 to AMax (offered): the amount typed,
// or nothing when cancelled or (after the warning) out of range.
std::optional<TChargeAmount> PdAskAmount(const QString& AQuestion, TChargeAmount AMax, const QString& AOutOfRange) {
  QString text;
  if (!GetValue(text,
                AQuestion + QStringLiteral("||<B>Maksymalna wartość: ") + ChargeMoneyText(AMax) +
                    QStringLiteral(".</B>"),
                ChargeAmountText(AMax)))
    return std::nullopt;
  // Both ends of the range are accepted: with a maximum of 120, the values 0 and 120 pass and
  // 120.01 is refused. Empty text is refused on its own, whatever the parser would make of it.
  const auto amount = TChargeAmount::Parse(text.trimmed());
  if (!amount || text.trimmed().isEmpty() || *amount > AMax || *amount < TChargeAmount()) {
    MsgWarning(AOutOfRange);
    return std::nullopt;
  }
  return amount;
}

// A write of the window's: a statement routine that raises has reported
// its failure, and the transaction is rolled back on the way out.
bool PdWritten(const std::function<bool()>& AWrite) {
  try {
    return AWrite();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TfrmChrgPaymentsDetails::TfrmChrgPaymentsDetails(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChrgPaymentsDetails::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgPaymentsDetails"));
  SetCaption(QStringLiteral("Płatnosci studenta"));
  Position = poScreenCenter;
  SetClientWidth(1100);
  SetClientHeight(700);
  ActionList = Make<TActionList>(this);
  MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { ApplyFilter(); });
  MakeAction(this, ActionList, "acToggleFilters", "Ctrl+3", "", [this] { ToggleFilters(); });

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 660, 1100, 40);
  pBottom->SetAlign(alBottom);
  lPayer = PlaceControl<TLigLabel>(this, pBottom, "lPayer", 10, 10, 500, 20);
  lPayer->Font().SetStyle(fsBold);
  btnPrior = PlaceControl<TLigBitBtn>(this, pBottom, "btnPrior", 640, 4, 140, 31);
  btnPrior->SetCaption(QStringLiteral("Poprzedni student"));
  btnPrior->SetAnchors(akTop | akRight);
  btnPrior->OnClick = [this](TObject*) { MovePerson(false); };
  btnNext = PlaceControl<TLigBitBtn>(this, pBottom, "btnNext", 785, 4, 140, 31);
  btnNext->SetCaption(QStringLiteral("Następny student"));
  btnNext->SetAnchors(akTop | akRight);
  btnNext->OnClick = [this](TObject*) { MovePerson(true); };
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 990, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  pcPages = PlaceControl<TLigAdvPages>(this, this, "pcPages", 0, 0, 1100, 660);
  pcPages->SetAlign(alClient);
  const auto page = [this](const char* AName, const char* ACaption) {
    auto* p = Make<TLigAdvPage>(this);
    p->SetName(QLatin1String(AName));
    p->SetAdvPages(pcPages);
    p->SetCaption(QString::fromUtf8(ACaption));
    return p;
  };
  // The order of the pages matters: charges, invoices and demands get the indexes 0, 1 and 2, and
  // DoMakeDocument opens the page of a new document by using its type as the index.
  tsCharges = page("tsCharges", "Zobowiązania");
  tsInvoices = page("tsInvoices", "Faktury");
  tsDemands = page("tsDemands", "Wezwania do zapłaty");
  // The pages must exist before this point, as the builders place their controls on them, and the
  // settings below need the controls.
  BuildCharges();
  BuildLower();
  BuildDocuments(1);
  BuildDocuments(2);

  // This mode starts the funds list with "W" instead of "B" and makes CurrentChargeChanged block
  // editing and deleting of charges flagged as exported.
  FEMode = TSettings::BoolDef(QStringLiteral("PAYM_VQZ_MODE"), false);
  if (FEMode) ocbDegnos->SetSelectedKey(QStringLiteral("W"));
  // A missing hook or an id of zero or less ends as -1, which InterestOn takes as "no interest can
  // be counted".
  int plugin = ChargeInterestPluginHook ? ChargeInterestPluginHook() : 0;
  iPluginID = plugin > 0 ? plugin : -1;
  // A provisional condition without a payer; PrepareShow replaces it through ApplyFilter once the
  // person is known.
  ogCharges->SetSQL_Filter(QStringLiteral("T.INCOME = '%1' AND DET.ADVP = '%1'").arg(DBCharTrue()));
  btnApplyFilter->SetEnabled(false);
}

bool TfrmChrgPaymentsDetails::IsShortCut(Word AKey, TShiftState AShift) {
  // The window's own actions, Ctrl+6 and Ctrl+3, are tried first; a key they do not take goes on
  // to the form.
  if (ActionList && ActionList->IsShortCut(ShortCut(AKey, AShift))) return true;
  return TLigForm::IsShortCut(AKey, AShift);
}

void TfrmChrgPaymentsDetails::BuildCharges() {
  pFilters = PlaceControl<TLigPanel>(this, tsCharges, "pFilters", 0, 0, 1090, 34);
  pFilters->SetAlign(alTop);
  ofChrgType = PlaceControl<TLigFilter>(this, pFilters, "ofChrgType", 100, 6, 260, 22);
  ofChrgType->SetCaption(QStringLiteral("Rodzaj opłaty:"));
  ofChrgType->SetCaptionAll(QStringLiteral("Wszystkie"));
  PdTypeList(ofChrgType);
  ocbPayState = PlaceControl<TLigComboBox>(this, pFilters, "ocbPayState", 450, 6, 260, 22);
  ocbPayState->SetCaption(QStringLiteral("Stan opłat:"));
  ocbPayState->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ocbPayState->AddItem(QStringLiteral("Całkowicie zapłacone"), QStringLiteral("1"));
  ocbPayState->AddItem(QStringLiteral("Częściowo zapłacone"), QStringLiteral("2"));
  ocbPayState->AddItem(QStringLiteral("Częściowo zapłacone i niezapłacone"), QStringLiteral("3"));
  ocbPayState->AddItem(QStringLiteral("Całkowicie niezapłacone"), QStringLiteral("4"));
  ocbPayState->SetItemIndex(0);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 720, 3, 190, 28);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  // A change here only marks the filter as pending. The charges are read again when the user
  // applies it with the button or Ctrl+6.
  ofChrgType->OnChange = [this](TObject*) { FilterChanged(); };
  ofChrgType->OnCloseUp = [this](TObject*) { FilterChanged(); };
  ocbPayState->OnChange = [this](TObject*) { FilterChanged(); };

  ogCharges = PlaceControl<TLigGrid>(this, tsCharges, "ogCharges", 0, 36, 1090, 300);
  TLigGrid* g = ogCharges;
  // The first list is shown and the second stays hidden, but the hidden values drive the window:
  // INTEREST_APPLY and INTEREST decide whether interest is counted, INTEREST_CHRG_ID and
  // INTEREST_FROM_CHRG are used on deletion, FK_EXPORTED locks a charge and CORRECTED_ID blocks a
  // second correction.
  g->SetGridColumns(
      QStringLiteral("CHRG_TYPE,SEM,SEMNUMBER,DATE_TO,DATE_INTEREST,DATE_PAYMENT,AMOUNT_TOTAL,AMOUNT_PAYED,TO_PAY,PAYED,"
                     "PERIOD_FROM,PERIOD_TO,DESCR,AMOUNT_DEDUCTED"),
      QStringLiteral("ID,FK_CORR_EXP,FK_EXPORTED,AMOUNT_UNPAID,AMOUNT,INTEREST,INTEREST_CHRG_ID,INTEREST_FROM_CHRG,"
                     "INTEREST_APPLY,SEMNO,CORRECTED_ID"),
      QStringLiteral("Rodzaj zobowiązania,Semestr akademicki,Semestr studiów,Termin płatnosci,Data liczenia odsetek,"
                     "Data płatności,Kwota,Kwota zapłacona,Pozostało do zapłaty,Zapłacono całość,Za okres od,"
                     "Za okres do,Opis,Zniżka"));
  // Expressions and column names are paired by position, so a column added to one list has to go
  // to the same place in the other. TO_PAY is the ninth in both; it is computed as total less paid
  // and limits what can be disposed.
  g->DefineSQL_Fields(
      QStringLiteral("DET.CHRG_TYPE,DET.SEM,DET.SEMNUMBER,DET.DATE_TO,DET.DATE_INTEREST,DET.DATE_PAYMENT,"
                     "DET.AMOUNT_TOTAL,DET.AMOUNT_PAYED,(DET.AMOUNT_TOTAL - DET.AMOUNT_PAYED),DET.PAYED,"
                     "DET.PERIOD_FROM,DET.PERIOD_TO,DET.DESCR,DET.AMOUNT_DEDUCTED,DET.ID,DET.FK_CORR_EXP,"
                     "DET.FK_EXPORTED,DET.AMOUNT_UNPAID,DET.AMOUNT,T.INTEREST,DET.INTEREST_CHRG_ID,"
                     "DET.INTEREST_FROM_CHRG,T.INTEREST_APPLY,DET.SEMNO,DET.CORRECTED_ID"),
      QStringLiteral("CHRG_TYPE,SEM,SEMNUMBER,DATE_TO,DATE_INTEREST,DATE_PAYMENT,AMOUNT_TOTAL,AMOUNT_PAYED,TO_PAY,"
                     "PAYED,PERIOD_FROM,PERIOD_TO,DESCR,AMOUNT_DEDUCTED,ID,FK_CORR_EXP,FK_EXPORTED,AMOUNT_UNPAID,"
                     "AMOUNT,INTEREST,INTEREST_CHRG_ID,INTEREST_FROM_CHRG,INTEREST_APPLY,SEMNO,CORRECTED_ID"));
  // The aliases DET and T are used by the field list, the sort schemes, the row count and
  // ChargesFilter. The same text is handed to the charge editor in InsertCharge, so a change of
  // alias has to be made in all these places.
  g->SQL_Table = QStringLiteral("C_DETAILS DET LEFT JOIN C_CHRG_TYPE_MAIN T ON DET.CHRG_TYPE = T.CD");
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  PdMoneyColumns(g, {"AMOUNT_TOTAL", "AMOUNT_PAYED", "TO_PAY", "AMOUNT_DEDUCTED"});
  PdDateColumns(g, {"DATE_TO", "DATE_INTEREST", "DATE_PAYMENT", "PERIOD_FROM", "PERIOD_TO"});
  g->SetColumnDataTypeBool(QStringLiteral("PAYED"), bdGlyphs, etEdit, QString(), QString());
  if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary())
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("CHRG_TYPE"), types->IDs(WithZero, AllEntries),
                                      types->Names(WithZero, AllEntries, false));
  if (const auto sems = TPseudoDicLibrary::Instance().SemesterDictionary())
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("SEM"), sems->IDs(WithZero, AllEntries),
                                      sems->Names(WithZero, AllEntries, false));
  if (const auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")))
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("SEMNUMBER"), semno->GetFieldsZero(QStringLiteral("cd"), true),
                                      semno->GetFieldsZero(QStringLiteral("nme"), true));
  for (const auto& [column, width] : {std::pair{"CHRG_TYPE", 150}, {"SEM", 110}, {"DESCR", 180}, {"PAYED", 50}})
    g->SetColWidth(QLatin1String(column), width);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg typu opłaty"), {"CHRG_TYPE", "ID"}, {"DET.CHRG_TYPE", "DET.ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty płatności"), {"DATE_TO", "ID"}, {"DET.DATE_TO", "DET.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogCharges, QStringLiteral("DET.ID"));
  };
  g->OnCurrentRowChange = [this](TObject*) { CurrentChargeChanged(); };
  AddRecordInfoPopup(g);

  LigNav = PlaceControl<TLigNav>(this, tsCharges, "LigNav", 0, 340, 300, 30);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) InsertCharge();
    else if (AButton == onbEdit) EditCharge();
    else if (AButton == onbDelete) DeleteCharge();
    else if (AButton == onbFilters) ToggleFilters();
  };
  // A double click goes round the navigator's button, which is why EditCharge looks at the blocked
  // buttons itself.
  g->OnDblClick = [this](TObject*) { EditCharge(); };
  btnInvoice = PlaceControl<TLigBitBtn>(this, tsCharges, "btnInvoice", 310, 340, 100, 30);
  btnInvoice->SetCaption(QStringLiteral("Faktura..."));
  btnInvoice->OnClick = [this](TObject*) { MakeDocument(1); };
  btnDemand = PlaceControl<TLigBitBtn>(this, tsCharges, "btnDemand", 415, 340, 100, 30);
  btnDemand->SetCaption(QStringLiteral("Wezwanie..."));
  btnDemand->OnClick = [this](TObject*) { MakeDocument(2); };
  btnCorrect = PlaceControl<TLigBitBtn>(this, tsCharges, "btnCorrect", 520, 340, 100, 30);
  btnCorrect->SetCaption(QStringLiteral("Korekta..."));
  btnCorrect->OnClick = [this](TObject*) { CorrectCharge(); };
  dtInterest = PlaceControl<TLigDatePicker>(this, tsCharges, "dtInterest", 720, 342, 240, 22);
  dtInterest->SetCaption(QStringLiteral("Odsetki na dzień :"));
  dtInterest->SetCtX(120);
  // The label that ShowInterest writes to is created after this handler is set, and ShowInterest
  // returns while the label is still null.
  dtInterest->OnChange = [this](TObject*) { ShowInterest(); };
  lInterest = PlaceControl<TLigLabel>(this, tsCharges, "lInterest", 955, 346, 130, 20);
  lInterest->SetHint(QStringLiteral("Odsetki dla aktualnie podświetlonej opłaty"));
  lInterest->SetCaption(QStringLiteral("--"));
}

void TfrmChrgPaymentsDetails::BuildLower() {
  pLower = PlaceControl<TLigPanel>(this, tsCharges, "pLower", 0, 376, 1090, 250);
  auto* left = PlaceControl<TLigLabel>(this, pLower, "lDispositions", 0, 0, 500, 18);
  left->SetCaption(QStringLiteral("Środki zadysponowane na wybrane zobowiazanie"));
  ogDispositions = PlaceControl<TLigGrid>(this, pLower, "ogDispositions", 0, 46, 520, 202);
  TLigGrid* d = ogDispositions;
  d->SetGridColumns(QStringLiteral("DEGNO,AMOUNT,POSDATE,DESCR,FROM_NAME,FK_OPER,NUMBER"), QStringLiteral("ID,DET_ID"),
                    QStringLiteral("Fakultet,Kwota,Data,Tytułem,Nazwa dłużnika,FK treść operacji,Nr wyciągu"));
  // ID is the payment row and DET_ID the bank position behind it; a take-back works on ID.
  // Expressions and names are again paired by position.
  d->DefineSQL_Fields(QStringLiteral("S.DEGNO, PAY.AMOUNT, DET.POSDATE, DET.DESCR, PAY.ID, DET.ID, DET.FROM_NAME, "
                                     "DET.FK_OPER, M.NUMBER"),
                      QStringLiteral("DEGNO,AMOUNT,POSDATE,DESCR,ID,DET_ID,FROM_NAME,FK_OPER,NUMBER"));
  // The student is joined through the bank position, so DEGNO shows the record on which the money
  // was booked. That can differ from the record the charge belongs to.
  d->SQL_Table = QStringLiteral("C_PAYMENTS PAY LEFT JOIN C_BANKREP_DET DET ON PAY.C_REPDET_ID = DET.ID LEFT JOIN "
                                "C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID LEFT JOIN E_STUDENTS S ON DET.WHO_ID = S.ID");
  d->SQL_Distinct = sdNever;
  d->DefineKeyColumns(QStringLiteral("ID"));
  // Holds until a charge becomes current; CurrentChargeChanged then puts in the real charge id.
  d->SetSQL_Filter(QStringLiteral("PAY.C_CHRG_ID = -1"));
  PdMoneyColumns(d, {"AMOUNT"});
  PdDateColumns(d, {"POSDATE"});
  PdSchemes(d, QStringLiteral("PAY.AMOUNT"), QStringLiteral("DET.POSDATE"), QStringLiteral("PAY.ID"));
  d->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogDispositions, QStringLiteral("PAY.ID"));
  };
  d->OnCurrentRowChange = [this](TObject*) { UpdateDispositionButtons(); };
  // The buttons are set after rows arrive as well as on a row change, since a fetch can change
  // whether there is any current row at all.
  d->OnAfterRequestRows = [this](TObject*) { UpdateDispositionButtons(); };
  lNoCharge = PlaceControl<TLigLabel>(this, pLower, "lNoCharge", 20, 100, 480, 20);
  lNoCharge->SetCaption(QStringLiteral("Nie wybrano żadnego zobowiązania!"));

  const auto button = [this](const char* AName, const char* ACaption, int ATop, std::function<void()> ARun) {
    auto* b = PlaceControl<TLigBitBtn>(this, pLower, AName, 525, ATop, 40, 28);
    b->SetCaption(QString::fromLatin1(ACaption));
    // The action is moved into the handler, so the button keeps its own copy after this helper has
    // returned.
    b->OnClick = [ARun = std::move(ARun)](TObject*) { ARun(); };
    return b;
  };
  btnDisposeAll = button("btnDisposeAll", "<<", 40, [this] { DisposeAll(); });
  btnDispose = button("btnDispose", "<", 75, [this] { DisposeTyped(); });
  btnTakeBack = button("btnTakeBack", ">", 130, [this] { TakeBackTyped(); });
  btnTakeBackAll = button("btnTakeBackAll", ">>", 165, [this] { TakeBackAll(); });

  lFunds = PlaceControl<TLigLabel>(this, pLower, "lFunds", 570, 0, 300, 18);
  lFunds->SetCaption(QStringLiteral("Środki pozostałe do dyspozycji"));
  ofFundsType = PlaceControl<TLigFilter>(this, pLower, "ofFundsType", 570, 20, 250, 22);
  ofFundsType->SetCaption(QStringLiteral("Opłata:"));
  ofFundsType->SetCaptionAll(QStringLiteral("Wszystkie"));
  PdTypeList(ofFundsType);
  ocbDegnos = PlaceControl<TLigComboBox>(this, pLower, "ocbDegnos", 830, 20, 250, 22);
  ocbDegnos->SetCaption(QStringLiteral("Fakultety :"));
  ocbDegnos->AddItem(QStringLiteral("Bieżacy"), QStringLiteral("B"));
  ocbDegnos->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("W"));
  ocbDegnos->AddItem(QStringLiteral("Te same PESELE"), QStringLiteral("P"));
  ocbDegnos->SetItemIndex(0);
  // Unlike the charge filters, this one takes effect on the funds grid at once, and also when the
  // list is closed. It still counts as a pending change for the apply button.
  ofFundsType->OnChange = [this](TObject*) {
    FilterChanged();
    RefreshFunds();
  };
  ofFundsType->OnCloseUp = ofFundsType->OnChange;
  ocbDegnos->OnChange = [this](TObject*) { RefreshFunds(); };

  ogFunds = PlaceControl<TLigGrid>(this, pLower, "ogFunds", 570, 46, 520, 202);
  TLigGrid* f = ogFunds;
  f->SetGridColumns(QStringLiteral("DEGNO,AMOUNT,USED,LEFT,CHARGEBACK,POSDATE,DESCR,FROM_NAME,NUMBER,FK_OPER"),
                    QStringLiteral("ID,CHRG_TYPE"),
                    QStringLiteral("Fakultet,Kwota,Kw. wykorzystana,Kw. pozostała,Kw. zwrócona,Data płatności,Tytułem,"
                                   "Nazwa dłużnika,Nr wyciągu,FK treść operacji"));
  // LEFT is what the position can still give: with 500 paid in, 100 charged back and 150 used, 250
  // is left. The same formula stands in FundsFilter and in the guarded update of DoDispose, so the
  // three have to change together.
  f->DefineSQL_Fields(QStringLiteral("S.DEGNO, DET.AMOUNT, DET.USED, (DET.AMOUNT - DET.CHARGEBACK - DET.USED), "
                                     "DET.CHARGEBACK, DET.POSDATE, DET.DESCR, DET.ID, DET.FROM_NAME, M.NUMBER, "
                                     "DET.FK_OPER, DET.CHRG_TYPE"),
                      QStringLiteral("DEGNO,AMOUNT,USED,LEFT,CHARGEBACK,POSDATE,DESCR,ID,FROM_NAME,NUMBER,FK_OPER,"
                                     "CHRG_TYPE"));
  f->SQL_Table = QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID LEFT JOIN "
                                "E_STUDENTS S ON DET.WHO_ID = S.ID");
  f->SQL_Distinct = sdNever;
  f->DefineKeyColumns(QStringLiteral("ID"));
  // Keeps the list unbound to a payer until RefreshFunds sets the real condition.
  f->SetSQL_Filter(QStringLiteral("DET.ID = -1"));
  PdMoneyColumns(f, {"AMOUNT", "USED", "LEFT", "CHARGEBACK"});
  PdDateColumns(f, {"POSDATE"});
  PdSchemes(f, QStringLiteral("DET.AMOUNT"), QStringLiteral("DET.POSDATE"), QStringLiteral("DET.ID"));
  f->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogFunds, QStringLiteral("DET.ID"));
  };
  f->OnCurrentRowChange = [this](TObject*) { UpdateDispositionButtons(); };
  f->OnAfterRequestRows = [this](TObject*) { UpdateDispositionButtons(); };
  lNoFunds = PlaceControl<TLigLabel>(this, pLower, "lNoFunds", 590, 120, 480, 20);
  lNoFunds->SetCaption(QStringLiteral("Brak środków do dyspozycji!"));
}

void TfrmChrgPaymentsDetails::ToggleFilters() {
  // The charges grid starts 36 pixels lower while the filter panel is visible, so the layout has
  // to be worked out again after the switch.
  pFilters->SetVisible(!pFilters->Visible());
  Relayout();
}

void TfrmChrgPaymentsDetails::DisableDegnos() {
  // Set for candidates by the opener. The flag makes FundsFilter stay with the person's own
  // record, and nothing resets it, so it also holds after a move to another person.
  FDegnosDisabled = true;
  ocbDegnos->SetSelectedKey(QStringLiteral("B"));
  ocbDegnos->SetEnabled(false);
}

void TfrmChrgPaymentsDetails::Resize() {
  TLigForm::Resize();
  Relayout();
}

void TfrmChrgPaymentsDetails::Relayout() {
  // A resize may arrive while the window is still being built; the layout then waits for a later
  // call.
  if (!pLower || !tsCharges || !lInterest) return;
  // The page's own size follows the form's only after this pass: the form's
  // client area less the page frame and tabs, and the bottom bar.
  const int width = std::max(600, ClientWidth() - 6), height = std::max(400, ClientHeight() - pBottom->Height() - 30);
  // The positions' half below, the charges with their buttons above.
  const int lower = std::max(180, height * 2 / 5);
  // With a client area of 1100 by 700 and a bottom bar of 40, width is 1094, height 630 and lower
  // 252, so the lower panel starts at 378. The buttons stand at 346 and the charges grid gets 306
  // pixels below a visible filter panel.
  pLower->SetBounds(0, height - lower, width, lower);
  const int nav = height - lower - 34;
  const int top = pFilters->Visible() ? 36 : 0;
  ogCharges->SetBounds(0, top, width, std::max(60, nav - top - 2));
  for (TControl* c : std::initializer_list<TControl*>{LigNav, btnInvoice, btnDemand, btnCorrect}) c->SetTop(nav + 2);
  // The date picker keeps to the right side, but in a narrow window it stops 10 pixels after the
  // correction button instead of covering it.
  const int interest = std::max(btnCorrect->Left() + btnCorrect->Width() + 10, width - 370);
  dtInterest->SetBounds(interest, nav + 4, 240, 22);
  lInterest->SetBounds(interest + 235, nav + 8, 130, 20);
  // The two lower grids each take half of the width less 25 pixels.
  const int half = width / 2 - 25;
  // For a width of 1094, half is 522: the left grid ends there, the four buttons start at 527 and
  // the right grid runs from 572 to the edge.
  ogDispositions->SetBounds(0, 46, half, lower - 48);
  lNoCharge->SetBounds(20, 46 + (lower - 48) / 2, half - 40, 20);
  for (TLigBitBtn* b : {btnDisposeAll, btnDispose, btnTakeBack, btnTakeBackAll}) b->SetLeft(half + 5);
  const int right = half + 50;
  lFunds->SetLeft(right);
  ogFunds->SetBounds(right, 46, width - right, lower - 48);
  ofFundsType->SetBounds(right + 50, 22, std::max(120, (width - right) / 2 - 60), 22);
  ocbDegnos->SetBounds(ofFundsType->Left() + ofFundsType->Width() + 80, 22,
                       std::max(110, width - (ofFundsType->Left() + ofFundsType->Width() + 80) - 4), 22);
  lNoFunds->SetBounds(right + 20, 46 + (lower - 48) / 2, width - right - 40, 20);
  // The document pages: the documents above, their positions below.
  if (!ogInvoices || !ogDemands) return;
  // For a height of 630 each document grid gets 280 pixels, its navigator stands at 282, the
  // positions run from 316 to 594 and their navigator stands at 596.
  const int docs = (height - 70) / 2;
  for (int type : {1, 2}) {
    Documents(type)->SetBounds(0, 0, width, docs);
    (type == 1 ? navInvoices : navDemands)->SetTop(docs + 2);
    Positions(type)->SetBounds(0, docs + 36, width, height - docs - 72);
    (type == 1 ? navInvPos : navDemPos)->SetTop(height - 34);
  }
}

// ------------------------------------------------------------- payer

QString TfrmChrgPaymentsDetails::PersonCell(const QString& AName) {
  // With the opener's grid the data comes from its current row, so that row must be the person in
  // WhoId; MovePerson keeps the two together.
  if (LigGrid) return LigGrid->GetCurrentRowCell(AName).trimmed();
  static const QStringList fields{QStringLiteral("FORENAME"), QStringLiteral("NAME"), QStringLiteral("ALBUM"),
                                  QStringLiteral("DEGNO"), QStringLiteral("UNV"), QStringLiteral("PESEL")};
  // Without a grid the person is read once for each WhoId. The id is noted before the query, so a
  // failed read gives empty texts and is not repeated at each call until WhoId changes.
  if (FPersonRowOf != WhoId) {
    FPersonRowOf = WhoId;
    FPersonRow.clear();
    TRows rows;
    if (TOOL_SelectRows(QStringLiteral("ID02400001"), fields.join(u','), QStringLiteral("E_STUDENTS"),
                        QStringLiteral("ID = %1").arg(WhoId.trimmed().toLongLong()), QString(), rows) &&
        !rows.isEmpty())
      FPersonRow = rows.front();
  }
  // A name that is not in the list has index -1, for which value() returns an empty text.
  return FPersonRow.value(fields.indexOf(AName)).trimmed();
}

QString TfrmChrgPaymentsDetails::PayerLabel() {
  return PersonCell(QStringLiteral("FORENAME")) + u' ' + PersonCell(QStringLiteral("NAME")) + QStringLiteral(" (") +
         PersonCell(QStringLiteral("ALBUM")) + QStringLiteral(" / ") + PersonCell(QStringLiteral("DEGNO")) + u')';
}

void TfrmChrgPaymentsDetails::DoShow() {
  TLigForm::DoShow();
  PrepareShow();
}

void TfrmChrgPaymentsDetails::PrepareShow() {
  // Runs when the window is shown and again for each person reached by MovePerson, so whatever
  // depends on the payer has to be reset here. The size is set before Relayout, which works from
  // the client area, and ApplyFilter covers the charges, the dispositions and the funds but not
  // the documents.
  lPayer->SetCaption(PayerLabel());
  SetWidth(int(std::lround(Screen->Width() * 0.92)));
  SetHeight(int(std::lround(Screen->Height() * 0.80)));
  pcPages->SetActivePageIndex(0);
  // The time of day is cut off, because interest is counted for whole days.
  dtInterest->SetDate(TDateTime(std::trunc(Now().Value())));
  Relayout();
  ApplyFilter();
  RefreshDocuments();
}

// ------------------------------------------------------------- filters

QString TfrmChrgPaymentsDetails::ChargesFilter() const {
  // The payer, the type and the deletion conditions apply in each state; the cases below only
  // narrow the result further. Deleted charges stay in the table and are kept out here.
  QString f = QStringLiteral("DET.WHO_ID = %1 AND T.INCOME = '%2' AND DET.ADVP = '%2' AND DET.DELETED = '%3'")
                  .arg(WhoId.trimmed().toLongLong())
                  .arg(DBCharTrue(), DBCharFalse());
  // The flags are the dialect's characters.
  switch (ocbPayState->SelectedKey().toInt()) {
    case 1: f += QStringLiteral(" AND DET.PAYED = '%1'").arg(DBCharTrue()); break;
    case 2: f += QStringLiteral(" AND (DET.PAYED = '%1' AND DET.AMOUNT_PAYED > 0)").arg(DBCharFalse()); break;
    case 3: f += QStringLiteral(" AND DET.PAYED = '%1'").arg(DBCharFalse()); break;
    case 4: f += QStringLiteral(" AND (DET.PAYED = '%1' AND DET.AMOUNT_PAYED = 0)").arg(DBCharFalse()); break;
    default: break;
  }
  return f + PdTypeCondition(ofChrgType, QStringLiteral("DET.CHRG_TYPE"));
}

QString TfrmChrgPaymentsDetails::FundsFilter() {
  const QString pesel = PersonCell(QStringLiteral("PESEL"));
  // An empty or zero PESEL would bring together unrelated people who have none, so the choice
  // falls back to the current record. The combo box is changed too and shows the choice really
  // used.
  if (ocbDegnos->SelectedKey() == QLatin1String("P") && (pesel.isEmpty() || pesel == QLatin1String("0")))
    ocbDegnos->SetSelectedKey(QStringLiteral("B"));
  // Applies to each variant below: only positions with money left over, whose statement passes the
  // M.ADVP condition, can be offered for disposal.
  const QString rest = QStringLiteral(" AND M.ADVP = '%1' AND ((DET.AMOUNT - DET.CHARGEBACK - DET.USED) > 0) AND "
                                      "DONE = '%1' AND DET.AMOUNT > 0")
                           .arg(DBCharTrue());
  const QString choice = ocbDegnos->SelectedKey();
  QString f;
  if (ocbDegnos->Enabled() && !FDegnosDisabled && (choice == QLatin1String("W") || choice == QLatin1String("P"))) {
    // "W" gathers the student records with the same university and album, "P" those with the same
    // PESEL. Two records found with the ids 11 and 15 give DET.WHO_ID IN (11,15).
    const QString where =
        choice == QLatin1String("W")
            ? QStringLiteral("UNV = %1 AND ALBUM = %2")
                  .arg(PersonCell(QStringLiteral("UNV")).toLongLong())
                  .arg(PersonCell(QStringLiteral("ALBUM")).toLongLong())
            : QStringLiteral("PESEL = ") + QuotedStr(pesel);
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID02400002"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), where,
                         QString(), rows) ||
        rows.isEmpty()) {
      // If the records cannot be read or none is found, the list is emptied rather than widened to
      // other people's money.
      f = QStringLiteral("DET.ID = -1");
    } else {
      QStringList ids;
      for (const QStringList& r : rows) ids << QString::number(r.value(0).trimmed().toLongLong());
      f = QStringLiteral("DET.WHO = 1 AND DET.WHO_ID IN (%1)").arg(ids.join(u',')) + rest;
    }
  } else {
    f = QStringLiteral("DET.WHO = 1 AND DET.WHO_ID = %1").arg(WhoId.trimmed().toLongLong()) + rest;
  }
  return f + PdTypeCondition(ofFundsType, QStringLiteral("DET.CHRG_TYPE"));
}

void TfrmChrgPaymentsDetails::FilterChanged() {
  // Each control keeps its own Modified flag and ApplyFilter clears them. Until then the charges
  // grid is darkened to show that its rows do not match the chosen filter.
  FFilterModified = ofChrgType->Modified() || ocbPayState->Modified() || ofFundsType->Modified();
  btnApplyFilter->SetEnabled(FFilterModified);
  ogCharges->SetDarkenGrid(FFilterModified);
}

void TfrmChrgPaymentsDetails::RefreshFunds() {
  ogFunds->SetSQL_Filter(FundsFilter());
  // The filter is rebuilt at each refresh, since it depends on the person, the record choice and
  // the charge type.
  ogFunds->Refresh();
  UpdateDispositionButtons();
}

void TfrmChrgPaymentsDetails::RefreshAll() {
  ogCharges->Refresh();
  // Called directly instead of relying on a row change, so the dispositions, the interest and the
  // buttons are renewed even if the same charge stays current.
  CurrentChargeChanged();
  RefreshFunds();
}

void TfrmChrgPaymentsDetails::ApplyFilter() {
  ogCharges->SetSQL_Filter(ChargesFilter());
  RefreshAll();
  // Cleared after the refresh, so the state now counts as applied and the next FilterChanged
  // compares against it.
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{ofChrgType, ocbPayState, ofFundsType}) e->SetModified(false);
  FFilterModified = false;
  btnApplyFilter->SetEnabled(false);
  ogCharges->SetDarkenGrid(false);
  if (ogCharges->CanFocus()) ogCharges->SetFocus();
}

// -------------------------------------------------------- current charge

void TfrmChrgPaymentsDetails::CurrentChargeChanged() {
  const bool any = ogCharges->CachedRowsCurrent() > 0;
  ogDispositions->SetVisible(any);
  ogDispositions->SetEnabled(any);
  lNoCharge->SetVisible(!any);
  // Without a charge the dispositions grid is hidden and keeps its old filter. Code that uses its
  // rows therefore has to check for a current charge too, as UpdateDispositionButtons does.
  if (any) {
    ogDispositions->SetSQL_Filter(QStringLiteral("PAY.C_CHRG_ID = %1").arg(PdID(ogCharges, "ID")));
    ogDispositions->Refresh();
  }
  // Only the edit and delete bits are changed here; other buttons blocked on the navigator stay
  // blocked. EditCharge and DoDeleteCharge read these same bits, so this is the one place that
  // decides whether a charge is locked.
  TLigButtonSet blocked = LigNav->BlockedButtons();
  const bool locked = !any || (FEMode && Char2Bool(PdCell(ogCharges, "FK_EXPORTED")));
  for (TLigNavBtn b : {onbEdit, onbDelete}) {
    if (locked) blocked |= NavBit(b);
    else blocked &= ~NavBit(b);
  }
  LigNav->SetBlockedButtons(blocked);
  ShowInterest();
  // An empty CORRECTED_ID reads as zero and leaves the correction available; a charge whose
  // CORRECTED_ID is filled cannot be corrected from here.
  btnCorrect->SetEnabled(any && PdCell(ogCharges, "CORRECTED_ID").toLongLong() == 0);
  UpdateDispositionButtons();
}

void TfrmChrgPaymentsDetails::UpdateDispositionButtons() {
  // Disposing needs an unpaid charge and a position with money left. Taking back needs just a
  // disposition, so it also works on a paid charge. The button handlers test Enabled before they
  // act, which makes these lines their precondition.
  const bool any = ogCharges->CachedRowsCurrent() > 0;
  const bool paid = any && Char2Bool(PdCell(ogCharges, "PAYED"));
  const bool funds = ogFunds->CachedRowsCurrent() > 0;
  const bool disposition = any && ogDispositions->CachedRowsCurrent() > 0;
  btnDisposeAll->SetEnabled(any && !paid && funds);
  btnDispose->SetEnabled(any && !paid && funds);
  btnTakeBack->SetEnabled(disposition);
  btnTakeBackAll->SetEnabled(disposition);
  lNoFunds->SetVisible(!funds);
}

// ------------------------------------------------------------- interest

std::optional<TChargeAmount> TfrmChrgPaymentsDetails::CurrentInterest() {
  // Collects the figures of the current row and the chosen day for InterestOn, which also serves
  // charges that are not in the grid.
  if (ogCharges->CachedRowsCurrent() <= 0) return std::nullopt;
  return InterestOn(PdID(ogCharges, "ID"), PdAmount(ogCharges, "AMOUNT_TOTAL"), PdCell(ogCharges, "DATE_INTEREST"),
                    Char2Bool(PdCell(ogCharges, "INTEREST_APPLY")), Char2Bool(PdCell(ogCharges, "PAYED")),
                    Char2Bool(PdCell(ogCharges, "INTEREST")), dtInterest->Date());
}

std::optional<TChargeAmount> TfrmChrgPaymentsDetails::InterestOn(qint64 AChargeID, TChargeAmount AAmountTotal,
                                                                 const QString& ADateInterest, bool AInterestApply,
                                                                 bool APaid, bool AInterestType, TDateTime ADay) {
  // There is no interest without a plugin, for a type that does not apply it, for a paid charge or
  // for a type flagged INTEREST. Callers must tell "nothing" from zero: ShowInterest shows "--"
  // for it, while DoMakeDocument counts it as zero.
  if (iPluginID < 0 || !ChargeInterestOnDayHook || !AInterestApply || APaid || AInterestType) return std::nullopt;
  // The plugin takes its fields as text separated by "{#}" and finds them by position, so empty
  // fields still need their separators.
  const QString fixed = AAmountTotal.SQL4() + QStringLiteral("{#}0{#}") + QString::number(AChargeID) +
                        QStringLiteral("{#}-1{#}{#}");
  const QString from = ADateInterest.trimmed().left(10);
  // A charge without an interest date sends an empty first field; the separator stays, so the
  // asked day remains the second one.
  const QString params = (IsEmptyOrNULL(from) ? QString() : from) + QStringLiteral("{#}") +
                         FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADay);
  const auto out = ChargeInterestOnDayHook(iPluginID, fixed, params);
  if (!out) return std::nullopt;
  const auto amount = TChargeAmount::Parse(*out);
  // An answer that is no number or is below zero is treated as no interest, so it cannot lower the
  // amount of a demand.
  if (!amount || *amount < TChargeAmount()) return std::nullopt;
  return amount;
}

void TfrmChrgPaymentsDetails::ShowInterest() {
  // The date picker's handler is set before the label exists, so a call during building ends here.
  if (!lInterest || !ogCharges) return;
  const auto interest = CurrentInterest();
  lInterest->SetCaption(interest ? QStringLiteral(" = ") + ChargeMoneyText(*interest) : QStringLiteral("--"));
}

// ------------------------------------------------------------ dispositions

void TfrmChrgPaymentsDetails::ChangedElsewhere() {
  // The callers end their transaction first. The message waits for the user, and the refresh has
  // to read the newly stored values.
  MsgWarning(PdChangedElsewhereText);
  RefreshAll();
}

TChargeAmount TfrmChrgPaymentsDetails::MaxToDispose() const {
  // With 300 still to pay and 250 left on the position, 250 can be disposed. Both figures come
  // from the grids and are only an offer; DoDispose checks the stored ones.
  return std::min(PdAmount(ogCharges, "TO_PAY"), PdAmount(ogFunds, "LEFT"));
}

bool TfrmChrgPaymentsDetails::Dispose(TChargeAmount AAmount) {
  return PdWritten([&] { return DoDispose(AAmount); });
}

bool TfrmChrgPaymentsDetails::DoDispose(TChargeAmount AAmount) {
  // Moves the amount from the current position to the current charge in four steps: take it from
  // the position, add it to their payment row, settle the payment date and raise the charge's paid
  // amount. Each step may refuse, and then none of them stays.
  if (ogFunds->CachedRowsCurrent() <= 0 || ogCharges->CachedRowsCurrent() <= 0) return false;
  const qint64 position = PdID(ogFunds, "ID"), charge = PdID(ogCharges, "ID");
  if (!SQL::BeginTransaction()) return false;
  // Undoes the work on each early return and when a statement raises. A branch that ends the
  // transaction itself dismisses the guard, so that no second rollback follows.
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02400005"), QStringLiteral("AMOUNT_TOTAL, AMOUNT_PAYED"),
                       QStringLiteral("C_DETAILS"), QStringLiteral("ID = %1").arg(charge), QString(), rows) ||
      rows.isEmpty())
    return false;
  // What the charge still owes is taken from the database inside the transaction, not from the
  // grid. The final update compares with this same value.
  const TChargeAmount rest = TChargeAmount::Parse(rows.front().value(0)).value_or(TChargeAmount()) -
                             TChargeAmount::Parse(rows.front().value(1)).value_or(TChargeAmount());
  if (rest < AAmount) {
    // Nothing has been written yet, so a commit simply closes the transaction before the message
    // is shown.
    rollback.dismiss();
    SQL::Commit();
    ChangedElsewhere();
    return false;
  }
  const bool paidInFull = rest == AAmount;
  // The position's money first: the update holds while the money it takes
  // is still there, so two workstations cannot dispose the same money.
  TUpdateInsertSQL used;
  // The database adds to its own stored value, so a sum read earlier by this window cannot
  // overwrite a change made in between.
  used.Put(QStringLiteral("USED"), QStringLiteral("USED + ") + AAmount.SQL4(), true);
  const int changed = used.UpdateCount(
      QStringLiteral("C_BANKREP_DET"),
      QStringLiteral("ID = %1 AND (AMOUNT - CHARGEBACK - USED) >= %2").arg(position).arg(AAmount.SQL4()), tfWithFooter);
  // A negative count is a failed statement. Zero means the condition did not hold: the position no
  // longer has enough money, so the user is told and the grids are read again.
  if (changed < 0) return false;
  if (changed == 0) {
    SQL::RollBack();
    rollback.dismiss();
    ChangedElsewhere();
    return false;
  }
  TRows pair;
  if (!TOOL_SelectRows(QStringLiteral("ID02400006"), QStringLiteral("ID"), QStringLiteral("C_PAYMENTS"),
                       QStringLiteral("C_REPDET_ID = %1 AND C_CHRG_ID = %2").arg(position).arg(charge), QString(),
                       pair))
    return false;
  TUpdateInsertSQL payment;
  // A position and a charge share one payment row. Disposing 100 and later 50 from the same
  // position gives a single row of 150 instead of two.
  if (pair.isEmpty()) {
    payment.Put(QStringLiteral("AMOUNT"), AAmount.SQL4(), true);
    payment.Put(QStringLiteral("C_REPDET_ID"), position);
    payment.Put(QStringLiteral("C_CHRG_ID"), charge);
    if (!payment.Insert(QStringLiteral("C_PAYMENTS"), tfWithFooter)) return false;
  } else {
    payment.Put(QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT + ") + AAmount.SQL4(), true);
    // Exactly one row has to change; if the row found above has gone meanwhile, the whole
    // disposition is undone.
    if (payment.UpdateCount(QStringLiteral("C_PAYMENTS"),
                            QStringLiteral("ID = %1").arg(pair.front().value(0).trimmed().toLongLong()),
                            tfWithFooter) != 1)
      return false;
  }
  QString paidOn;
  // A charge paid in full gets the latest POSDATE among the positions that paid it. The payment
  // row written above belongs to the same transaction and is included. If no date is found, the
  // user is warned and the disposition goes on with an empty date.
  if (paidInFull) {
    TRows dates;
    if (!TOOL_SelectRows(QStringLiteral("ID02400009"), QStringLiteral("DET.POSDATE"),
                         QStringLiteral("C_PAYMENTS P LEFT JOIN C_BANKREP_DET DET ON P.C_REPDET_ID = DET.ID"),
                         QStringLiteral("C_CHRG_ID = %1").arg(charge), QStringLiteral("POSDATE DESC"), dates) ||
        dates.isEmpty() || IsEmptyOrNULL(dates.front().value(0).trimmed()))
      MsgWarning(QStringLiteral("Wystapił problem przy ustalaniu daty płatności!||Pole to nie zostanie wypełnione."));
    else
      paidOn = dates.front().value(0).trimmed().left(10);
  }
  // The charge's side holds only while the charge still owes what was read
  // above: a disposition of another workstation since then writes nothing
  // here, and the whole disposition goes back.
  if (!TChargeHistory::GetInstance().SaveByID(int(charge))) return false;
  TUpdateInsertSQL paid;
  // A partial payment leaves PAYED false and the date empty. With 300 owed, disposing 250 is
  // partial, and a later 50 makes rest equal to the amount and sets both.
  paid.Put(QStringLiteral("AMOUNT_PAYED"), QStringLiteral("AMOUNT_PAYED + ") + AAmount.SQL4(), true);
  paid.Put(QStringLiteral("PAYED"), paidInFull);
  if (paidOn.isEmpty()) paid.PutNull(QStringLiteral("DATE_PAYMENT"));
  else paid.PutDate_Str(QStringLiteral("DATE_PAYMENT"), paidOn);
  // COALESCE counts a missing paid amount as zero, just as the computation of rest does; without
  // it the comparison with NULL would match no row.
  const int charged = paid.UpdateCount(
      QStringLiteral("C_DETAILS"),
      QStringLiteral("ID = %1 AND (AMOUNT_TOTAL - COALESCE(AMOUNT_PAYED, 0)) = %2").arg(charge).arg(rest.SQL4()),
      tfWithFooter);
  if (charged < 0) return false;
  // The money has already been taken from the position at this point, so the rollback has to come
  // before the message and the refresh.
  if (charged == 0) {
    SQL::RollBack();
    rollback.dismiss();
    ChangedElsewhere();
    return false;
  }
  if (!SQL::Commit()) return false;
  // The guard is dismissed only after a successful commit, and the grids are read after that, when
  // the new amounts are stored.
  rollback.dismiss();
  RefreshAll();
  return true;
}

void TfrmChrgPaymentsDetails::DisposeAll() {
  // The key of the whole row of checks is the button's state: it is off when there is no charge,
  // the charge is paid or no money is left.
  if (!btnDisposeAll->Enabled()) return;
  Dispose(MaxToDispose());
}

void TfrmChrgPaymentsDetails::DisposeTyped() {
  if (!btnDispose->Enabled() || ogFunds->CachedRowsCurrent() <= 0) return;
  if (const auto amount = PdAskAmount(QStringLiteral("Podaj kwotę jaką chcesz zadysponować."), MaxToDispose(),
                                      QStringLiteral("Nieprawidłowa wartość kwoty do dyspozycji!")))
    Dispose(*amount);
}

bool TfrmChrgPaymentsDetails::TakeBack(TChargeAmount AAmount) {
  return PdWritten([&] { return DoTakeBack(AAmount); });
}

bool TfrmChrgPaymentsDetails::DoTakeBack(TChargeAmount AAmount) {
  // The reverse of DoDispose: lowers the payment row, gives the amount back to the position and
  // takes it off the charge, in one transaction.
  if (ogDispositions->CachedRowsCurrent() <= 0) return false;
  const qint64 disposition = PdID(ogDispositions, "ID");
  if (!SQL::BeginTransaction()) return false;
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02400010"), QStringLiteral("AMOUNT, C_REPDET_ID, C_CHRG_ID"),
                       QStringLiteral("C_PAYMENTS"), QStringLiteral("ID = %1").arg(disposition), QString(), rows))
    return false;
  // A row that has gone and an amount that cannot be read both give no value, and the next test
  // handles them like a change made elsewhere.
  const auto stored = rows.isEmpty() ? std::nullopt : TChargeAmount::Parse(rows.front().value(0));
  if (!stored || *stored < AAmount) {
    rollback.dismiss();
    SQL::Commit();
    ChangedElsewhere();
    return false;
  }
  // The position and the charge are taken from the stored payment row and not from the other
  // grids, so the money returns to where it came from whatever rows are current there.
  const qint64 position = rows.front().value(1).trimmed().toLongLong();
  const int charge = rows.front().value(2).trimmed().toInt();
  // The disposition first, while it still holds the amount: a take-back on
  // another workstation meanwhile leaves this one nothing to change.
  TUpdateInsertSQL payment;
  payment.Put(QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT - ") + AAmount.SQL4(), true);
  const int changed = payment.UpdateCount(
      QStringLiteral("C_PAYMENTS"), QStringLiteral("ID = %1 AND AMOUNT >= %2").arg(disposition).arg(AAmount.SQL4()),
      tfWithFooter);
  if (changed < 0) return false;
  // Another take-back has lowered the row since it was read above; nothing has been changed here,
  // and the transaction is closed before the message.
  if (changed == 0) {
    SQL::RollBack();
    rollback.dismiss();
    ChangedElsewhere();
    return false;
  }
  // Taking back 100 of 100 leaves an empty row, which is removed; taking back 40 leaves a row of
  // 60. The AMOUNT = 0 condition keeps a row that has grown since it was read.
  if (*stored == AAmount &&
      !SQL::Delete(QStringLiteral("C_PAYMENTS"), QStringLiteral("ID = %1 AND AMOUNT = 0").arg(disposition)))
    return false;
  TUpdateInsertSQL used;
  used.Put(QStringLiteral("USED"), QStringLiteral("USED - ") + AAmount.SQL4(), true);
  if (used.UpdateCount(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID = %1").arg(position), tfWithFooter) < 0)
    return false;
  // The values gather in the object returned by ChargeUpdateSQL until Update writes them for one
  // charge, so no other charge update may come between these lines.
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_PAYED"), QStringLiteral("AMOUNT_PAYED - ") + AAmount.SQL4(), true);
  // After a take-back the charge no longer counts as paid in full, so the flag and the payment
  // date are cleared together.
  ChargeUpdateSQL().Put(QStringLiteral("PAYED"), false);
  ChargeUpdateSQL().PutNull(QStringLiteral("DATE_PAYMENT"));
  if (!ChargeUpdateSQL().Update(charge) || !SQL::Commit()) return false;
  rollback.dismiss();
  RefreshAll();
  return true;
}

void TfrmChrgPaymentsDetails::TakeBackAll() {
  if (!btnTakeBackAll->Enabled()) return;
  if (!MsgQuestion(QStringLiteral("Czy cofnąc dyspozycję wpłaty?"))) return;
  // The amount comes from the grid; DoTakeBack refuses it if the stored row now holds less.
  TakeBack(PdAmount(ogDispositions, "AMOUNT"));
}

void TfrmChrgPaymentsDetails::TakeBackTyped() {
  if (!btnTakeBack->Enabled()) return;
  if (const auto amount = PdAskAmount(QStringLiteral("Podaj kwotę jakiej dyspozycję chcesz cofnąć."),
                                      PdAmount(ogDispositions, "AMOUNT"),
                                      QStringLiteral("Nieprawidłowa wartośc kwoty do oferacji cofnięcia dyspozycji!")))
    TakeBack(*amount);
}

// ------------------------------------------------------------- charges

void TfrmChrgPaymentsDetails::InsertCharge(const QString& ACorrectedId) {
  // Also used for corrections, where ACorrectedId carries the id of the corrected charge.
  std::unique_ptr<TfrmChargeAE> editor(
      Make<TfrmChargeAE>(this, nullptr, QStringLiteral("1"), QString::number(WhoId.trimmed().toLongLong()),
                         QStringLiteral("3")));
  editor->WindowType = wtAdd;
  editor->LigGrid = ogCharges;
  editor->AdvPayments = true;
  editor->eFinObjName->SetText(lPayer->Caption());
  editor->SQL_TableSelect = ogCharges->SQL_Table;
  editor->CorrectedId = ACorrectedId;
  // Comes after the fields are set and before the window is shown, so the editor loads its
  // configuration with the payer and the mode already in place.
  editor->ReloadConfig();
  if (editor->ShowModal() == mrOk) RefreshAll();
}

void TfrmChrgPaymentsDetails::EditCharge() {
  // Reached by the navigator and by a double click, so a locked charge has to be refused here as
  // well.
  if (ogCharges->CachedRowsCurrent() <= 0 || (LigNav->BlockedButtons() & NavBit(onbEdit))) return;
  if (TOOL_EditCharge(PdCell(ogCharges, "ID"), true, ogCharges, lPayer->Caption())) RefreshAll();
}

bool TfrmChrgPaymentsDetails::DeleteCharge() {
  try {
    // The work runs in a separate method so that its guard has rolled back before the catch shows
    // the error.
    return DoDeleteCharge();
  } catch (const Exception&) {
    MsgError(QStringLiteral("Błąd usuwania opłaty!"));
    return false;
  }
}

bool TfrmChrgPaymentsDetails::DoDeleteCharge() {
  if (ogCharges->CachedRowsCurrent() <= 0 || (LigNav->BlockedButtons() & NavBit(onbDelete))) return false;
  const qint64 id = PdID(ogCharges, "ID");
  // Counted in the database, because the dispositions grid may be out of date. A negative count
  // means the query failed: the deletion is then refused without the warning about dispositions.
  const int dispositions = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_PAYMENTS"),
                                      QStringLiteral("C_CHRG_ID = %1").arg(id));
  if (dispositions != 0) {
    if (dispositions > 0)
      MsgWarning(QStringLiteral("Nie można usunąć opłaty do której są przypisane <B>dyspozycje</B>!||<i>Przed "
                                "usunieciem zobowiązania anuluj jego dyspozycje.</i>"));
    return false;
  }
  // INTEREST_CHRG_ID points to the interest charge made from this one. That charge has to be
  // deleted first, or its link back would point to a deleted charge.
  if (PdCell(ogCharges, "INTEREST_CHRG_ID").toLongLong() > 0) {
    MsgWarning(QStringLiteral("Nie można usunąć opłaty do której są przypisane <B>odsetki</B>!||<i>Przed usunieciem "
                              "zobowiązania usuń powiązane odsetki.</i>"));
    return false;
  }
  if (!MsgQuestion(QStringLiteral("Czy na pewno skasowac zobowiązanie?||Operacja jest nieodwracalna!"))) return false;
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!"));
    return false;
  }
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  // The opposite link: when the deleted charge is itself the interest of another, the main
  // charge's pointer is cleared in the same transaction, so the main charge can be deleted later.
  if (const int source = PdCell(ogCharges, "INTEREST_FROM_CHRG").toInt(); source > 0) {
    ChargeUpdateSQL().PutNull(QStringLiteral("INTEREST_CHRG_ID"));
    if (!ChargeUpdateSQL().Update(source)) {
      MsgError(QStringLiteral("Błąd aktualizacji rekordu opłaty głównej!"));
      return false;
    }
  }
  // The row stays in the table and is only flagged; ChargesFilter then hides it. It is put after
  // the main charge's update has run, so the flag goes to this charge alone.
  ChargeUpdateSQL().Put(QStringLiteral("DELETED"), true);
  if (!ChargeUpdateSQL().Update(int(id))) {
    MsgError(QStringLiteral("Błąd usuwania opłaty!"));
    return false;
  }
  if (!SQL::Commit()) {
    MsgError(QStringLiteral("Błąd potwierdzani transakcji!"));
    return false;
  }
  rollback.dismiss();
  RefreshAll();
  return true;
}

void TfrmChrgPaymentsDetails::CorrectCharge() {
  if (ogCharges->CachedRowsCurrent() <= 0 || !btnCorrect->Enabled()) return;
  if (!MsgQuestion(QStringLiteral("Dodać korektę dla aktualnie podświetlonej opłaty?"))) return;
  // The correction is an ordinary new charge that carries the id of the current one.
  InsertCharge(QString::number(PdID(ogCharges, "ID")));
}

void TfrmChrgPaymentsDetails::MovePerson(bool ANext) {
  if (!LigGrid || LigGrid->CachedRowsCurrent() <= 0) return;
  const QString before = LigGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  if (ANext) LigGrid->Next();
  else LigGrid->Prior();
  const QString id = LigGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // At either end of the opener's grid the row does not change, so the same id means there is no
  // further person and the window stays as it is.
  if (id.isEmpty() || id == before) return;
  WhoId = id;
  // WhoId is set first, as the filters built in there read it.
  PrepareShow();
}

// ------------------------------------------------------------ documents

void TfrmChrgPaymentsDetails::BuildDocuments(int ADocType) {
  // Called once for each document type. The type number is also the stored DOC_TYPE and the page
  // index, so the values 1 and 2 cannot be changed on their own.
  const bool invoice = ADocType == 1;
  TLigAdvPage* page = invoice ? tsInvoices : tsDemands;
  const char* suffix = invoice ? "Invoices" : "Demands";
  auto* docs = PlaceControl<TLigGrid>(this, page, QStringLiteral("og%1").arg(QLatin1String(suffix)).toLatin1().constData(),
                                      0, 0, 690, 250);
  // PURCHASER is a display column without an SQL field; it is put together after each fetch from
  // the three hidden parts.
  docs->SetGridColumns(QStringLiteral("INV_NUM,INV_DATE,PURCHASER"),
                       QStringLiteral("PURCHASER1,PURCHASER2,PURCHASER3,ID"),
                       invoice ? QStringLiteral("Numer faktury,Data faktury,Nabywca")
                               : QStringLiteral("Numer wezwania,Data wezwania,Nabywca"));
  docs->DefineSQL_Fields(QStringLiteral("INV_NUM, INV_DATE, PURCHASER1, PURCHASER2, PURCHASER3, ID"),
                         QStringLiteral("INV_NUM,INV_DATE,PURCHASER1,PURCHASER2,PURCHASER3,ID"));
  docs->SQL_Table = QStringLiteral("C_DOCUMENTS");
  docs->DefineKeyColumns(QStringLiteral("ID"));
  docs->SetSQL_Filter(QStringLiteral("WHOID = 0 AND DOC_TYPE = %1").arg(ADocType));
  docs->SetColWidth(QStringLiteral("PURCHASER"), 400);
  PdDateColumns(docs, {"INV_DATE"});
  docs->OnAfterRequestRows = [docs](TObject*) {
    // Fixed rows come before the data rows, so the data starts at FixedRows(). Empty parts are
    // left out: a name and a town without a street give "name, town" with no stray comma.
    for (int r = docs->FixedRows(); r < docs->FixedRows() + docs->CachedRowsCurrent(); ++r) {
      QStringList p;
      for (const char* f : {"PURCHASER1", "PURCHASER2", "PURCHASER3"})
        if (const QString t = docs->GetCell(QLatin1String(f), r).trimmed(); !t.isEmpty()) p << t;
      docs->SetCell(QStringLiteral("PURCHASER"), r, p.join(QStringLiteral(", ")));
    }
  };
  const QString word = invoice ? QStringLiteral("faktury") : QStringLiteral("wezwania");
  auto* s = docs->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg numeru ") + word, {"INV_NUM", "ID"}, {"INV_NUM", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg daty ") + word, {"INV_DATE", "ID"}, {"INV_DATE", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg nabywcy"), {"PURCHASER1", "ID"}, {"PURCHASER1", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  docs->QuietChangeSortScheme(0);
  docs->OnDataCountRecords = [docs](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(docs, QStringLiteral("ID")); };
  docs->OnCurrentRowChange = [this, ADocType](TObject*) { DocumentChanged(ADocType); };
  auto* nav = PlaceControl<TLigNav>(this, page, QStringLiteral("nav%1").arg(QLatin1String(suffix)).toLatin1().constData(),
                                    0, 254, 300, 30);
  docs->SetLigNavigator(nav);
  nav->SetLigGrid(docs);
  // The navigator's built-in actions are switched off, as these buttons open the side panels or
  // run the window's own deletion through OnButtonClick.
  nav->DefaultActionInsert = false;
  nav->DefaultActionEdit = false;
  nav->DefaultActionDelete = false;
  nav->OnButtonClick = [this, ADocType](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) ADocType == 1 ? PrintInvoice() : PrintDemand();
    else if (AButton == onbDelete) DeleteDocument(ADocType);
    else if (AButton == onbInsert || AButton == onbEdit) StartDocument(ADocType, AButton == onbInsert);
  };

  auto* pos = PlaceControl<TLigGrid>(this, page, QStringLiteral("og%1Pos").arg(QLatin1String(suffix)).toLatin1().constData(),
                                     0, 290, 690, 300);
  // Invoice positions carry a PKWiU number and a VAT rate, demand positions interest and a due
  // date. Both kinds are stored in C_DOCUMENTS_DET and differ here only in the columns read.
  if (invoice) {
    pos->SetGridColumns(QStringLiteral("POSITION_DESC,AMOUNT,PKWIU,VAT_RATE"),
                        QStringLiteral("POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"),
                        QStringLiteral("Opis pozycji,Kwota,PKWiU,Stawka VAT"));
    pos->DefineSQL_Fields(
        QStringLiteral("AMOUNT, PKWIU, VAT_RATE, POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, ID, PAYMENT_ID"),
        QStringLiteral("AMOUNT,PKWIU,VAT_RATE,POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"));
    if (const auto vat = TPseudoDicLibrary::Instance().VATDictionary())
      pos->SetColumnDataTypeKeysAndValues(QStringLiteral("VAT_RATE"), vat->IDs(WithZero, AllEntries),
                                          vat->Names(WithZero, AllEntries, false));
  } else {
    pos->SetGridColumns(QStringLiteral("POSITION_DESC,AMOUNT,INTEREST,DATE_TO"),
                        QStringLiteral("POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"),
                        QStringLiteral("Opis pozycji,Kwota,Odsetki,Termin płatności"));
    pos->DefineSQL_Fields(
        QStringLiteral("AMOUNT, INTEREST, DATE_TO, POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, ID, PAYMENT_ID"),
        QStringLiteral("AMOUNT,INTEREST,DATE_TO,POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"));
    PdMoneyColumns(pos, {"INTEREST"});
    PdDateColumns(pos, {"DATE_TO"});
  }
  pos->SQL_Table = QStringLiteral("C_DOCUMENTS_DET");
  pos->DefineKeyColumns(QStringLiteral("ID"));
  pos->SetColWidth(QStringLiteral("POSITION_DESC"), 360);
  PdMoneyColumns(pos, {"AMOUNT"});
  // No document is chosen yet; DocumentChanged sets the real id.
  pos->SetSQL_Filter(QStringLiteral("INV_ID='0'"));
  pos->OnAfterRequestRows = [pos](TObject*) {
    // As with the purchaser, the three stored lines are joined for display, here with spaces and
    // again without the empty ones.
    for (int r = pos->FixedRows(); r < pos->FixedRows() + pos->CachedRowsCurrent(); ++r) {
      QStringList p;
      for (const char* f : {"POSITION_DESC1", "POSITION_DESC2", "POSITION_DESC3"})
        if (const QString t = pos->GetCell(QLatin1String(f), r).trimmed(); !t.isEmpty()) p << t;
      pos->SetCell(QStringLiteral("POSITION_DESC"), r, p.join(QStringLiteral(" ")));
    }
  };
  auto* ps = pos->SortSchemeList();
  ps->Clear();
  ps->AddScheme(QStringLiteral("Wg opisu"), {"POSITION_DESC1", "ID"}, {"POSITION_DESC1", "ID"}, {" ", "0"},
                {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  ps->AddScheme(QStringLiteral("Wg kwoty"), {"AMOUNT", "ID"}, {"AMOUNT", "ID"}, {"0", "0"}, {dtString, dtInteger},
                {sdAsc, sdAsc}, true);
  if (invoice)
    ps->AddScheme(QStringLiteral("Wg numeru PKWiU"), {"PKWIU", "ID"}, {"PKWIU", "ID"}, {" ", "0"},
                  {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  pos->QuietChangeSortScheme(0);
  pos->OnDataCountRecords = [pos](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(pos, QStringLiteral("ID")); };
  auto* posNav = PlaceControl<TLigNav>(
      this, page, QStringLiteral("nav%1Pos").arg(QLatin1String(suffix)).toLatin1().constData(), 0, 594, 300, 30);
  pos->SetLigNavigator(posNav);
  posNav->SetLigGrid(pos);
  posNav->DefaultActionInsert = false;
  posNav->DefaultActionEdit = false;
  posNav->DefaultActionDelete = false;
  posNav->OnButtonClick = [this, ADocType](TObject*, TLigNavBtn AButton) {
    if (AButton == onbDelete) DeletePosition(ADocType);
    else if (AButton == onbInsert || AButton == onbEdit) StartPosition(ADocType, AButton == onbInsert);
  };
  pos->OnCurrentRowChange = [this, ADocType](TObject*) {
    // While a position is being typed the panel must not follow the grid, or moving to another row
    // would overwrite the entered text.
    if (Panels(ADocType).PosState == 0) ShowPositionPanel(ADocType);
  };
  // Documents are made from the charges or typed in by hand in the panels.
  const TLigButtonSet moves = NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                              NavBit(onbInsert) | NavBit(onbEdit) | NavBit(onbDelete) | NavBit(onbRefresh);
  nav->SetVisibleButtons(moves | NavBit(onbPrint));
  posNav->SetVisibleButtons(moves);
  (invoice ? ogInvoices : ogDemands) = docs;
  (invoice ? ogInvPos : ogDemPos) = pos;
  (invoice ? navInvoices : navDemands) = nav;
  (invoice ? navInvPos : navDemPos) = posNav;
  // Comes last, so grid events raised earlier find the panels still missing; the panel methods
  // check for that.
  BuildDocumentPanels(ADocType);
}

void TfrmChrgPaymentsDetails::BuildDocumentPanels(int ADocType) {
  const bool invoice = ADocType == 1;
  TLigAdvPage* page = invoice ? tsInvoices : tsDemands;
  TDocPanels& p = Panels(ADocType);
  const QString suffix = invoice ? QStringLiteral("Inv") : QStringLiteral("Dem");
  // The suffix keeps the control names of the two pages apart, for instance eNumberInv and
  // eNumberDem on the same form.
  const auto name = [&](const char* AName) { return (QLatin1String(AName) + suffix).toLatin1(); };
  const auto edit = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ATop, int AMax) {
    auto* e = PlaceCaptioned<TLigEdit>(this, AParent, name(AName).constData(), QString::fromUtf8(ACaption), 8, ATop, 380, 110);
    // Zero means no limit. The other limits match the lengths to which PostDocument and
    // PostPosition cut the text, so both places have to change together.
    if (AMax > 0) e->SetMaxLength(AMax);
    return e;
  };
  const auto date = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ATop) {
    return PlaceCaptioned<TLigDatePicker>(this, AParent, name(AName).constData(), QString::fromUtf8(ACaption), 8, ATop, 250,
                                          110);
  };
  const auto buttons = [&](TWinControl* AParent, TLigBitBtn*& APost, TLigBitBtn*& AAbort, int ATop, bool ADoc) {
    APost = PlaceControl<TLigBitBtn>(this, AParent, name(ADoc ? "btnDocPost" : "btnPosPost").constData(), 178, ATop, 100, 28);
    APost->SetCaption(QStringLiteral("Zapisz"));
    AAbort = PlaceControl<TLigBitBtn>(this, AParent, name(ADoc ? "btnDocAbort" : "btnPosAbort").constData(), 288, ATop, 100, 28);
    AAbort->SetCaption(QStringLiteral("Anuluj"));
  };
  p.Doc = PlaceControl<TLigPanel>(this, page, name("pDoc").constData(), 694, 0, 396, 250);
  p.Number = edit(p.Doc, "eNumber", invoice ? "Numer faktury :" : "Numer wezwania :", 8, 30);
  p.Date = date(p.Doc, "dtDate", invoice ? "Data faktury :" : "Data wezwania :", 34);
  auto* buyer = PlaceControl<TLigLabel>(this, p.Doc, name("lBuyer").constData(), 8, 62, 200, 18);
  buyer->SetCaption(QStringLiteral("Nabywca"));
  buyer->Font().SetStyle(fsBold);
  p.Purchaser[0] = edit(p.Doc, "ePurchaser1", "Nazwa :", 82, 200);
  p.Purchaser[1] = edit(p.Doc, "ePurchaser2", "Ulica :", 108, 70);
  p.Purchaser[2] = edit(p.Doc, "ePurchaser3", "Miejscowość :", 134, 40);
  buttons(p.Doc, p.DocPost, p.DocAbort, 170, true);
  p.DocPost->OnClick = [this, ADocType](TObject*) { PostDocument(ADocType); };
  p.DocAbort->OnClick = [this, ADocType](TObject*) { CancelDocument(ADocType); };

  p.Pos = PlaceControl<TLigPanel>(this, page, name("pPos").constData(), 694, 290, 396, 300);
  auto* desc = PlaceControl<TLigLabel>(this, p.Pos, name("lDesc").constData(), 8, 8, 200, 18);
  desc->SetCaption(QStringLiteral("Opis pozycji"));
  desc->Font().SetStyle(fsBold);
  p.Desc[0] = edit(p.Pos, "eDesc1", "Linia 1 :", 28, 120);
  p.Desc[1] = edit(p.Pos, "eDesc2", "Linia 2 :", 54, 70);
  p.Desc[2] = edit(p.Pos, "eDesc3", "Linia 3 :", 80, 40);
  p.Amount = edit(p.Pos, "eAmount", "Kwota :", 110, 0);
  // Just one pair of fields is built for each type and the other pointers stay null, which is why
  // the position methods test them before use.
  if (invoice) {
    p.PKWiU = edit(p.Pos, "ePKWiU", "Nr PKWiU :", 136, 20);
    p.VAT = PlaceCaptioned<TLigComboBox>(this, p.Pos, name("cbVAT").constData(), QStringLiteral("Stawka VAT :"), 8, 162,
                                         380, 110);
    if (const auto vat = TPseudoDicLibrary::Instance().VATDictionary()) {
      // The panel offers the rates under Actual, while the grid translates its codes with
      // AllEntries, so a stored rate that is no longer offered still shows its name there.
      const QStringList ids = vat->IDs(WithZero, Actual).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      const QStringList names = vat->Names(WithZero, Actual, false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      for (int i = 0; i < ids.size(); ++i) p.VAT->AddItem(names.value(i), ids[i]);
    }
  } else {
    p.Interest = edit(p.Pos, "eInterest", "Odsetki :", 136, 0);
    p.DateTo = date(p.Pos, "dtDateTo", "Term. płat. :", 162);
  }
  buttons(p.Pos, p.PosPost, p.PosAbort, 198, false);
  p.PosPost->OnClick = [this, ADocType](TObject*) { PostPosition(ADocType); };
  p.PosAbort->OnClick = [this, ADocType](TObject*) { CancelPosition(ADocType); };
  // The panels only display the current row until StartDocument or StartPosition enables them.
  p.Doc->SetEnabled(false);
  p.Pos->SetEnabled(false);
}

void TfrmChrgPaymentsDetails::ShowDocumentPanel(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  // Grid events can come before the panels are built.
  if (!p.Doc) return;
  TLigGrid* docs = Documents(ADocType);
  const bool any = docs->CachedRowsCurrent() > 0;
  p.Number->SetText(any ? PdCell(docs, "INV_NUM") : QString());
  // Without a document, or with a date that cannot be read, the picker shows today.
  p.Date->SetDate(any ? DBStrToDateDef(PdCell(docs, "INV_DATE"), Date()) : Date());
  for (int i = 0; i < 3; ++i)
    p.Purchaser[i]->SetText(any ? docs->GetCurrentRowCell(QStringLiteral("PURCHASER%1").arg(i + 1)).trimmed() : QString());
}

void TfrmChrgPaymentsDetails::ShowPositionPanel(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  if (!p.Doc) return;
  TLigGrid* pos = Positions(ADocType);
  const bool any = pos->CachedRowsCurrent() > 0;
  for (int i = 0; i < 3; ++i)
    p.Desc[i]->SetText(any ? pos->GetCurrentRowCell(QStringLiteral("POSITION_DESC%1").arg(i + 1)).trimmed() : QString());
  // Without a row or a readable amount the field stays empty instead of showing a zero that was
  // never stored.
  const auto money = [&](const char* AColumn) {
    const auto a = TChargeAmount::Parse(PdCell(pos, AColumn));
    return any && a ? ChargeAmountText(*a) : QString();
  };
  p.Amount->SetText(money("AMOUNT"));
  if (p.PKWiU) p.PKWiU->SetText(any ? PdCell(pos, "PKWIU") : QString());
  if (p.VAT) {
    p.VAT->SelectItemByKey(any ? PdCell(pos, "VAT_RATE") : QStringLiteral("0"));
    // A key the combo box does not offer selects nothing, so the first item is taken and a rate is
    // always chosen when the list has items.
    if (p.VAT->ItemIndex() < 0 && p.VAT->Items().Count() > 0) p.VAT->SetItemIndex(0);
  }
  if (p.Interest) p.Interest->SetText(money("INTEREST"));
  if (p.DateTo) p.DateTo->SetDate(any ? DBStrToDateDef(PdCell(pos, "DATE_TO"), Date()) : Date());
}

void TfrmChrgPaymentsDetails::StartDocument(int ADocType, bool AInsert) {
  TDocPanels& p = Panels(ADocType);
  if (!AInsert && Documents(ADocType)->CachedRowsCurrent() <= 0) return;
  // 1 means a new document, 2 a change of the current one. Set before the panel is filled; while
  // it is not zero, DocumentChanged leaves the panel alone.
  p.DocState = AInsert ? 1 : 2;
  ShowDocumentPanel(ADocType);
  // The panel has just been filled from the current row, so a new document starts by clearing it.
  if (AInsert) {
    p.Number->SetText(QString());
    p.Date->SetDate(Date());
    for (TLigEdit* e : p.Purchaser) e->SetText(QString());
  }
  p.Doc->SetEnabled(true);
  if (p.Number->CanFocus()) SetActiveControl(p.Number);
}

bool TfrmChrgPaymentsDetails::PostDocument(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  if (p.DocState == 0) return false;
  const QString number = p.Number->Text().trimmed();
  if (number.isEmpty()) {
    MsgWarning(ADocType == 1 ? QStringLiteral("Podaj numer faktury.") : QStringLiteral("Podaj numer wezwania."));
    if (p.Number->CanFocus()) SetActiveControl(p.Number);
    return false;
  }
  TUpdateInsertSQL d;
  // The same lengths as in the panel are applied again here, since this is the last place before
  // the text reaches the table.
  d.Put(QStringLiteral("INV_NUM"), number.left(30));
  d.Put(QStringLiteral("INV_DATE"), SQLDate(p.Date->Date()));
  const int limits[3] = {200, 70, 40};
  for (int i = 0; i < 3; ++i)
    d.Put(QStringLiteral("PURCHASER%1").arg(i + 1), p.Purchaser[i]->Text().trimmed().left(limits[i]));
  bool written = false;
  TLigGrid* docs = Documents(ADocType);
  if (p.DocState == 1) {
    d.Put(QStringLiteral("DOC_TYPE"), ADocType);
    d.Put(QStringLiteral("WHOID"), WhoId.trimmed().toLongLong());
    // The new id does two things: a value above zero proves the insert, and as LocateKey it lets
    // the refresh come to rest on the new document.
    const int id = d.InsertReturningField(QStringLiteral("C_DOCUMENTS"), QStringLiteral("ID"), tfNoFooter);
    written = id > 0;
    if (written) docs->LocateKey = QString::number(id);
  } else {
    written = d.Update(QStringLiteral("C_DOCUMENTS"), QStringLiteral("ID = %1").arg(PdID(docs, "ID")), tfNoFooter);
  }
  // On a failed write the panel stays open with the typed values, so the user can try again.
  if (!written) return false;
  // Reset before DocumentChanged, which reloads the panel only when no document is being edited.
  p.DocState = 0;
  p.Doc->SetEnabled(false);
  docs->Refresh();
  DocumentChanged(ADocType);
  return true;
}

void TfrmChrgPaymentsDetails::CancelDocument(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  p.DocState = 0;
  p.Doc->SetEnabled(false);
  // Puts the stored values of the current document back over the text that was typed.
  ShowDocumentPanel(ADocType);
}

void TfrmChrgPaymentsDetails::StartPosition(int ADocType, bool AInsert) {
  TDocPanels& p = Panels(ADocType);
  // A position is stored with the id of its document, so there has to be a current document even
  // for a new position.
  if (Documents(ADocType)->CachedRowsCurrent() <= 0) return;
  if (!AInsert && Positions(ADocType)->CachedRowsCurrent() <= 0) return;
  p.PosState = AInsert ? 1 : 2;
  ShowPositionPanel(ADocType);
  // Fields are cleared for a new position; the first VAT item and today's date serve as starting
  // values where those fields exist.
  if (AInsert) {
    for (TLigEdit* e : p.Desc) e->SetText(QString());
    p.Amount->SetText(QString());
    if (p.PKWiU) p.PKWiU->SetText(QString());
    if (p.VAT && p.VAT->Items().Count() > 0) p.VAT->SetItemIndex(0);
    if (p.Interest) p.Interest->SetText(QString());
    if (p.DateTo) p.DateTo->SetDate(Date());
  }
  p.Pos->SetEnabled(true);
  if (p.Desc[0]->CanFocus()) SetActiveControl(p.Desc[0]);
}

bool TfrmChrgPaymentsDetails::PostPosition(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  if (p.PosState == 0) return false;
  const auto amount = [this](TLigEdit* AEdit, std::optional<TChargeAmount>& AValue) {
    const QString t = AEdit->Text().trimmed();
    // An empty field counts as zero. A comma is accepted as the decimal sign, so "12,50" is read
    // as 12.50.
    AValue = t.isEmpty() ? std::optional<TChargeAmount>(TChargeAmount()) : TChargeAmount::Parse(CommaToDot(t));
    if (AValue) return true;
    MsgWarning(QStringLiteral("Nieprawidłowa kwota w polu \"") + AEdit->Caption() + QStringLiteral("\"."));
    if (AEdit->CanFocus()) SetActiveControl(AEdit);
    return false;
  };
  std::optional<TChargeAmount> value, interest;
  // Both amounts are checked before anything is written. An invoice has no interest field, so its
  // second value stays empty and is not used below.
  if (!amount(p.Amount, value) || (p.Interest && !amount(p.Interest, interest))) return false;
  TUpdateInsertSQL d;
  const int limits[3] = {120, 70, 40};
  for (int i = 0; i < 3; ++i)
    d.Put(QStringLiteral("POSITION_DESC%1").arg(i + 1), p.Desc[i]->Text().trimmed().left(limits[i]));
  d.Put(QStringLiteral("AMOUNT"), value->SQL4(), true);
  if (ADocType == 1) {
    d.Put(QStringLiteral("PKWIU"), p.PKWiU->Text().trimmed().left(20));
    d.Put(QStringLiteral("VAT_RATE"), p.VAT->SelectedKey().trimmed().toInt());
  } else {
    // A demand writes an empty PKWiU and a zero VAT rate, the same values DoMakeDocument gives to
    // the demands it makes from charges.
    d.Put(QStringLiteral("INTEREST"), interest->SQL4(), true);
    d.Put(QStringLiteral("PKWIU"), QString());
    d.Put(QStringLiteral("VAT_RATE"), 0);
    d.PutDate(QStringLiteral("DATE_TO"), p.DateTo->Date());
  }
  TLigGrid* pos = Positions(ADocType);
  bool written = false;
  if (p.PosState == 1) {
    d.Put(QStringLiteral("INV_ID"), PdID(Documents(ADocType), "ID"));
    // Zero marks a position typed by hand; one made from a charge holds that charge's id. In the
    // print queries a hand-typed position therefore finds no charge to join.
    d.Put(QStringLiteral("PAYMENT_ID"), 0);
    written = d.Insert(QStringLiteral("C_DOCUMENTS_DET"), tfNoFooter);
  } else {
    written = d.Update(QStringLiteral("C_DOCUMENTS_DET"), QStringLiteral("ID = %1").arg(PdID(pos, "ID")), tfNoFooter);
  }
  if (!written) return false;
  p.PosState = 0;
  p.Pos->SetEnabled(false);
  pos->Refresh();
  return true;
}

void TfrmChrgPaymentsDetails::CancelPosition(int ADocType) {
  TDocPanels& p = Panels(ADocType);
  // DocumentChanged calls this for each document row change, possibly before the panels exist.
  if (!p.Doc) return;
  p.PosState = 0;
  p.Pos->SetEnabled(false);
  ShowPositionPanel(ADocType);
}

void TfrmChrgPaymentsDetails::RefreshDocuments() {
  // Both pages are loaded for the payer at once, so changing the page needs no query of its own.
  for (int type : {1, 2}) {
    Documents(type)->SetSQL_Filter(
        QStringLiteral("WHOID = %1 AND DOC_TYPE = %2").arg(WhoId.trimmed().toLongLong()).arg(type));
    Documents(type)->Refresh();
    DocumentChanged(type);
  }
}

void TfrmChrgPaymentsDetails::DocumentChanged(int ADocType) {
  TLigGrid* docs = Documents(ADocType);
  const bool any = docs->CachedRowsCurrent() > 0;
  (ADocType == 1 ? navInvPos : navDemPos)->SetEnabled(any);
  // A document being typed is kept while the grid moves; otherwise the panel follows the current
  // row.
  if (Panels(ADocType).DocState == 0) ShowDocumentPanel(ADocType);
  // A position under edit belongs to the document left behind, so its entry is dropped before the
  // positions of the new one are loaded.
  CancelPosition(ADocType);
  // Without a document the filter asks for document 0, which leaves the positions grid empty.
  Positions(ADocType)->SetSQL_Filter(QStringLiteral("INV_ID='%1'").arg(any ? PdID(docs, "ID") : 0));
  Positions(ADocType)->Refresh();
}

QString TfrmChrgPaymentsDetails::MakeDocument(int ADocType) {
  QString id;
  // The id is assigned only when DoMakeDocument returns; if a statement raises, it stays empty and
  // the caller learns that no document was made.
  PdWritten([&] {
    id = DoMakeDocument(ADocType);
    return !id.isEmpty();
  });
  return id;
}

QString TfrmChrgPaymentsDetails::DoMakeDocument(int ADocType) {
  if (!ogCharges->IsAnyRowSelected()) return QString();
  QStringList selected;
  // Each selected row comes as a line with fields separated by ";", of which the first is used as
  // the charge id. Lines without a positive number there are dropped.
  TOOL_GetGridSelectedValues(selected, ogCharges, QString(), u';', drmNormal, true);
  QStringList ids;
  for (const QString& line : selected)
    if (const qint64 id = line.section(u';', 0, 0).trimmed().toLongLong(); id > 0) ids << QString::number(id);
  if (ids.isEmpty()) return QString();
  TRows charges;
  // The charges are read afresh instead of taken from the grid, so the document uses the stored
  // amounts. The code below finds the values by index, 0 for the id up to 10 for INTEREST_APPLY,
  // so the order of this list must not change.
  if (!TOOL_SelectRows(QStringLiteral("ID02400020"),
                       QStringLiteral("DET.ID, DET.PAYED, DET.DATE_INTEREST, T.INTEREST, DET.DATE_TO, T.NME, DET.DESCR, "
                                      "DET.SEMNO, DET.AMOUNT_TOTAL, DET.AMOUNT_PAYED, T.INTEREST_APPLY"),
                       QStringLiteral("C_DETAILS DET LEFT JOIN C_CHRG_TYPE_MAIN T ON DET.CHRG_TYPE = T.CD"),
                       QStringLiteral("DET.ID IN (%1)").arg(ids.join(u',')), QStringLiteral("DET.ID"), charges) ||
      charges.isEmpty())
    return QString();
  const bool demand = ADocType == 2;
  // One fully paid charge in the selection stops the whole demand, before the user is asked for
  // any data.
  if (demand)
    for (const QStringList& c : charges)
      if (Char2Bool(c.value(1).trimmed())) {
        MsgError(QStringLiteral("Zobowiązanie może zostać utworzone wyłącznie dla [B]nieuregulowanych[/B] płatności."));
        return QString();
      }
  TStudentContactData contact;
  if (auto gateway = TStudentGatewayFactory::GetGateway())
    contact = gateway->GetStudentContactData(WhoId.trimmed().toInt());
  if (contact.IsEmpty()) {
    MsgError(QStringLiteral("Błąd przy pobieraniu danych dla dokumentu!||Operacja została anulowana."));
    return QString();
  }
  const auto address = [](const TStudentContact& A) { return TChrgDocumentAddress{A.Street, A.ZIP, A.Place}; };
  // The order is that of the user's choice: 1 permanent, 2 temporary, 3 mailing address.
  const std::array<TChrgDocumentAddress, 3> addresses{address(contact.Permanent), address(contact.Temporary),
                                                      address(contact.Mailing)};
  QString docNumber;
  int chosen = 1;
  if (!AskChrgDocumentData(addresses, docNumber, chosen)) return QString();
  // The choice counts from 1 and the array from 0. Clamping keeps a value outside 1 to 3 from
  // reading past the array.
  const TChrgDocumentAddress& to = addresses[size_t(std::clamp(chosen, 1, 3) - 1)];
  const QString buyer = contact.StudentInfo.Forename.trimmed() + u' ' + contact.StudentInfo.Name.trimmed();

  // The interest of each charge as of today, before the transaction.
  QList<TChargeAmount> interests;
  for (const QStringList& c : charges)
    interests << (demand ? InterestOn(c.value(0).trimmed().toLongLong(),
                                      TChargeAmount::Parse(c.value(8)).value_or(TChargeAmount()), c.value(2),
                                      Char2Bool(c.value(10).trimmed()), Char2Bool(c.value(1).trimmed()),
                                      Char2Bool(c.value(3).trimmed()), TDateTime(std::trunc(Now().Value())))
                               .value_or(TChargeAmount())
                         : TChargeAmount());
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd transakcji SQL.||Operacja nie zostanie wykonana."));
    return QString();
  }
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  TUpdateInsertSQL doc;
  doc.Put(QStringLiteral("DOC_TYPE"), ADocType);
  doc.Put(QStringLiteral("WHOID"), WhoId.trimmed().toLongLong());
  doc.Put(QStringLiteral("INV_NUM"), docNumber.left(30));
  doc.Put(QStringLiteral("INV_DATE"), SQLDate(Date()));
  doc.Put(QStringLiteral("PURCHASER1"), buyer.left(200));
  doc.Put(QStringLiteral("PURCHASER2"), to.Street.trimmed().left(70));
  doc.Put(QStringLiteral("PURCHASER3"), (to.ZIP.trimmed() + u' ' + to.Place.trimmed()).left(40));
  // The positions need this id, so the document row comes first. Without it the guard takes the
  // transaction back.
  const int document = doc.InsertReturningField(QStringLiteral("C_DOCUMENTS"), QStringLiteral("ID"), tfNoFooter);
  if (document <= 0) return QString();
  for (int i = 0; i < charges.size(); ++i) {
    const QStringList& c = charges[i];
    const TChargeAmount total = TChargeAmount::Parse(c.value(8)).value_or(TChargeAmount());
    const TChargeAmount paid = TChargeAmount::Parse(c.value(9)).value_or(TChargeAmount());
    TUpdateInsertSQL pos;
    pos.Put(QStringLiteral("INV_ID"), document);
    pos.Put(QStringLiteral("PAYMENT_ID"), c.value(0).trimmed().toLongLong());
    pos.Put(QStringLiteral("POSITION_DESC1"), c.value(5).trimmed().left(120));
    pos.Put(QStringLiteral("POSITION_DESC2"), c.value(6).trimmed().left(70));
    pos.Put(QStringLiteral("POSITION_DESC3"), (QStringLiteral("za: ") + buyer).left(36));
    pos.PutDate_Str(QStringLiteral("DATE_TO"), c.value(4).trimmed().left(10));
    // A charge without a study semester leaves the column out of the insert instead of storing a
    // zero.
    if (const QString semno = c.value(7).trimmed(); !IsEmptyOrNULL(semno))
      pos.Put(QStringLiteral("SEMNO"), semno.toInt());
    // A demand asks for what is still owed and an invoice states the full charge. For a charge of
    // 500 with 200 paid, the demand's position is 300 and the invoice's 500.
    pos.Put(QStringLiteral("AMOUNT"), (demand ? total - paid : total).SQL4(), true);
    if (demand) {
      pos.Put(QStringLiteral("INTEREST"), interests[i].SQL4(), true);
      pos.Put(QStringLiteral("PKWIU"), QString());
      pos.Put(QStringLiteral("VAT_RATE"), 0);
    } else {
      // Invoices made from charges get these two fixed values; they can be changed afterwards in
      // the position panel.
      pos.Put(QStringLiteral("PKWIU"), QStringLiteral("PKWiU-80.42"));
      pos.Put(QStringLiteral("VAT_RATE"), 4);
    }
    // One failed position takes back the document and the positions already added, so no partial
    // document is left.
    if (!pos.Insert(QStringLiteral("C_DOCUMENTS_DET"), tfNoFooter)) return QString();
  }
  if (!SQL::Commit()) {
    MsgError(QStringLiteral("Błąd potwierdzenia transakcji SQL.||Operacja tworzenia nie została wykonana."));
    return QString();
  }
  rollback.dismiss();
  // The document type doubles as the page index, so the page of the new document opens.
  pcPages->SetActivePageIndex(ADocType);
  TLigGrid* docs = Documents(ADocType);
  docs->Refresh();
  // Selects the new document after the refresh; if the refresh did not bring it into the grid, the
  // current row is left where it is.
  if (const int row = docs->FindRowWithKeyValues(QString::number(document)); row >= 0) docs->GoToDataRow(row);
  DocumentChanged(ADocType);
  return QString::number(document);
}

bool TfrmChrgPaymentsDetails::DeleteDocument(int ADocType) {
  TLigGrid* docs = Documents(ADocType);
  if (docs->CachedRowsCurrent() <= 0) return false;
  const qint64 id = PdID(docs, "ID");
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć dokument ") + PdCell(docs, "INV_NUM") +
                   QStringLiteral(" z jego pozycjami?")))
    return false;
  return PdWritten([&] {
    if (!SQL::BeginTransaction()) {
      MsgError(QStringLiteral("Błąd transakcji SQL.||Operacja nie zostanie wykonana."));
      return false;
    }
    auto rollback = qScopeGuard([] { SQL::RollBack(); });
    // The document and its positions go in one transaction, so positions cannot be left without
    // their document when the second statement fails.
    if (!SQL::Delete(QStringLiteral("C_DOCUMENTS"), QStringLiteral("ID = %1").arg(id))) {
      MsgError(QStringLiteral("Błąd przy usuwaniu głównego rekordu dokumentu!||Operacja została anulowana."));
      return false;
    }
    if (!SQL::Delete(QStringLiteral("C_DOCUMENTS_DET"), QStringLiteral("INV_ID = %1").arg(id))) {
      MsgError(QStringLiteral("Błąd przy usuwaniu pozycji dokumentu!||Operacja została anulowana."));
      return false;
    }
    if (!SQL::Commit()) {
      MsgError(QStringLiteral("Błąd potwierdzenia transakcji SQL.||Operacja usuwania nie została wykonana."));
      return false;
    }
    rollback.dismiss();
    docs->Refresh();
    DocumentChanged(ADocType);
    return true;
  });
}

bool TfrmChrgPaymentsDetails::DeletePosition(int ADocType) {
  TLigGrid* pos = Positions(ADocType);
  if (pos->CachedRowsCurrent() <= 0) return false;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć pozycję dokumentu?"))) return false;
  // A single statement, so it opens no transaction of its own; on failure the grid is left as it
  // was.
  if (!SQL::Delete(QStringLiteral("C_DOCUMENTS_DET"), QStringLiteral("ID = %1").arg(PdID(pos, "ID")))) {
    MsgError(ADocType == 1 ? QStringLiteral("Błąd przy usuwaniu pozycji faktury!||Operacja nie została wykonana.")
                           : QStringLiteral("Błąd przy usuwaniu pozycji wezwania!||Operacja nie została wykonana."));
    return false;
  }
  pos->Refresh();
  return true;
}

void TfrmChrgPaymentsDetails::PrintInvoice() {
  if (ogInvoices->CachedRowsCurrent() <= 0) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  const QString group = QStringLiteral("INVOICE"), demand = QStringLiteral("DEMAND");
  // The store is shared by the program, so the variables are removed on each way out, also after
  // an error. DEMAND is cleared as well, because the last three lists below go into that group.
  auto remove = qScopeGuard([&] {
    store.RemoveVariablesInGroup(group);
    store.RemoveVariablesInGroup(demand);
  });
  TStringList payer;
  payer.Add(QString::number(WhoId.trimmed().toLongLong()));
  store.AddVariableDBList(QStringLiteral("ID"), payer, group, false);
  for (const char* f : {"INV_NUM", "PURCHASER1", "PURCHASER2", "PURCHASER3"})
    store.AddVariableString(QLatin1String(f), PdCell(ogInvoices, f), group);
  store.AddVariableString(QStringLiteral("INV_DATE"), PdCell(ogInvoices, "INV_DATE").left(10), group);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02400021"),
                       QStringLiteral("d.POSITION_DESC1, d.POSITION_DESC2, d.POSITION_DESC3, d.PKWIU, d.VAT_RATE, "
                                      "d.AMOUNT, d.DATE_TO, c.SEM, c.SEMNUMBER, c.CHRG_TYPE"),
                       QStringLiteral("C_DOCUMENTS_DET d LEFT JOIN C_DETAILS c on d.PAYMENT_ID = c.ID"),
                       QStringLiteral("d.INV_ID = %1").arg(PdID(ogInvoices, "ID")), QStringLiteral("d.VAT_RATE"), rows,
                       true) ||
      rows.isEmpty()) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych o pozycji faktury!"));
    return;
  }
  // Names for the query's columns in the same order, some under another name: AMOUNT becomes
  // AMOUNT_TOTAL and SEM becomes SEMAC.
  const char* const names[] = {"POSITION_DESC1", "POSITION_DESC2", "POSITION_DESC3", "PKWIU", "VAT_RATE",
                               "AMOUNT_TOTAL", "DATE_TO", "SEMAC", "SEMNUMBER", "CHRG_TYPE"};
  QString latest;
  // Each column becomes one list with an entry for each position. An empty value is added too, so
  // that entry i of each list belongs to the same position.
  for (int c = 0; c < 10; ++c) {
    TStringList l;
    for (const QStringList& r : rows) {
      QString v = r.value(c).trimmed();
      if (c == 6) {
        v = IsEmptyOrNULL(v) ? QString() : v.left(10);
        // Dates written year first sort as text in the order of time, so a plain comparison finds
        // the latest due date. An empty date is never greater.
        if (v > latest) latest = v;
      }
      l.Add(v);
    }
    store.AddVariableDBList(QLatin1String(names[c]), l, c < 7 ? group : demand, false);
  }
  store.AddVariableString(QStringLiteral("MAX_DATE_TO"), latest, group);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("10"), 0);
}

void TfrmChrgPaymentsDetails::PrintDemand() {
  if (ogDemands->CachedRowsCurrent() <= 0) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  const QString group = QStringLiteral("DEMAND");
  // Runs after the printing below has returned, so the variables are there for as long as the
  // template may need them.
  auto remove = qScopeGuard([&] { store.RemoveVariablesInGroup(group); });
  const QString who = QString::number(WhoId.trimmed().toLongLong());
  TStringList payer;
  payer.Add(who);
  store.AddVariableDBList(QStringLiteral("ID"), payer, group, false);
  for (const char* f : {"INV_NUM", "PURCHASER1", "PURCHASER2", "PURCHASER3"})
    store.AddVariableString(QLatin1String(f), PdCell(ogDemands, f), group);
  store.AddVariableString(QStringLiteral("INV_DATE"), PdCell(ogDemands, "INV_DATE").left(10), group);
  bool active = false;
  QString account;
  TOOL_GetVirtualAccount(QStringLiteral("**"), who, active, account);
  store.AddVariableString(QStringLiteral("VIRT_ACCOUNT"), account, group);
  // The names follow the query's columns one for one, and the code below relies on fixed places: 3
  // for the amount, 4 for the interest, 6 for the study semester and 19 for the album.
  static const QStringList columns{
      "POSITION_DESC1", "POSITION_DESC2", "POSITION_DESC3", "AMOUNT_TOTAL", "INTEREST", "DATE_TO", "SEMNO", "SEMAC",
      "SEMNUMBER", "CHRG_TYPE", "NAME", "FORENAME", "MJR", "FAC", "SEX", "BIRTH_DATE", "SSYS", "STYP", "YEARNO",
      "ALBUM", "PA_PLACE", "PA_STREET", "PESEL", "PA_PROVINCE", "ID_CARD_NO", "ID_CARD_ISSUED", "PA_ZIP", "SEM",
      "STD_SEMNO"};
  TRows rows;
  if (!TOOL_SelectRows(
          QStringLiteral("ID02400022"),
          QStringLiteral("d.POSITION_DESC1, d.POSITION_DESC2, d.POSITION_DESC3, d.AMOUNT as AMOUNT_TOTAL, d.INTEREST, "
                         "d.DATE_TO, d.SEMNO,c.SEM as SEMAC, c.SEMNUMBER, c.CHRG_TYPE, e.NAME, e.FORENAME, e.MJR, "
                         "e.FAC, e.SEX, e.BIRTH_DATE, e.SSYS, e.STYP,e.YEARNO, e.ALBUM, e.PA_PLACE, e.PA_STREET, "
                         "e.PESEL, e.PA_PROVINCE, e.ID_CARD_NO, e.ID_CARD_ISSUED,e.PA_ZIP, 1 as SEM, e.SEMNO as "
                         "STD_SEMNO"),
          QStringLiteral("C_DOCUMENTS_DET d LEFT JOIN C_DETAILS c on (d.PAYMENT_ID = c.ID) LEFT JOIN C_DOCUMENTS cd on "
                         "(cd.ID=d.INV_ID) LEFT JOIN E_STUDENTS e on (cd.WHOID=e.id)"),
          QStringLiteral("d.INV_ID = %1").arg(PdID(ogDemands, "ID")), QStringLiteral("d.ID"), rows)) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych o pozycji wezwania!"));
    return;
  }
  TChargeAmount amounts, interests;
  // The query returns a constant 1 in SEM; the column only reserves the place that the loop fills
  // with the semester found for each position.
  const int semColumn = int(columns.indexOf(QStringLiteral("SEM")));
  for (QStringList& r : rows) {
    amounts += TChargeAmount::Parse(r.value(3)).value_or(TChargeAmount());
    interests += TChargeAmount::Parse(r.value(4)).value_or(TChargeAmount());
    // The academic semester of the study semester the charge was for.
    TRows sem;
    const qint64 album = r.value(19).trimmed().toLongLong();
    const QString semno = r.value(6).trimmed();
    // Stays "0" when the position has no study semester or the student's semester table has no
    // matching row.
    QString code = QStringLiteral("0");
    if (!IsEmptyOrNULL(semno) &&
        TOOL_SelectRows(QStringLiteral("ID02400023"), QStringLiteral("SEM"), QStringLiteral("D_STDSEM"),
                        QStringLiteral("ALBUM = %1 AND SEMNO = %2").arg(album).arg(semno.toInt()), QString(), sem) &&
        !sem.isEmpty())
      code = sem.front().value(0).trimmed();
    r[semColumn] = code;
  }
  for (int c = 0; c < columns.size(); ++c) {
    TStringList l;
    for (const QStringList& r : rows) {
      const QString v = r.value(c).trimmed();
      l.Add(columns[c] == QLatin1String("DATE_TO") && !IsEmptyOrNULL(v) ? v.left(10) : v);
    }
    store.AddVariableDBList(columns[c], l, group, false);
  }
  const auto shortest = [](TChargeAmount A) {
    // "12.5000" becomes "12.5", and "300.0000" first "300." and then "300". This relies on SQL4
    // writing decimals: a text "300" without a point would lose its own zeros.
    QString t = A.SQL4();
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
  };
  store.AddVariableString(QStringLiteral("TOTAL_AMOUNT"), shortest(amounts), group);
  store.AddVariableString(QStringLiteral("TOTAL_INTEREST"), shortest(interests), group);
  // In the debug mode the positions' variables go to a file as well: their
  // names, then a row a line, each value followed by ";".
  if (TDebug::Instance().Debug) {
    QStringList lines{columns.join(u';') + u';'};
    for (const QStringList& r : rows) {
      QString line;
      for (int c = 0; c < columns.size(); ++c) {
        const QString v = r.value(c).trimmed();
        line += (columns[c] == QLatin1String("DATE_TO") && !IsEmptyOrNULL(v) ? v.left(10) : v) + u';';
      }
      lines << line;
    }
    // A file that cannot be written only gives a message, and the demand is still printed.
    try {
      TDebug::Instance().SaveToFile(lines, QStringLiteral("demands_context.csv"));
    } catch (const Exception& e) {
      MsgError(e.Message());
    }
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("11"), 0);
}

// ------------------------------------------------------------ installing

void InstallChrgPaymentsDetails() {
  // APayers may be null: the window then reads the person from the database by id and MovePerson
  // does nothing. DisableDegnos has to come before ShowModal, because showing the window already
  // builds the funds filter.
  ChargePaymentsDetailsHook = [](TComponent* AOwner, TLigGrid* APayers, int AWhoID, bool ACandidate) {
    std::unique_ptr<TfrmChrgPaymentsDetails> w(Make<TfrmChrgPaymentsDetails>(AOwner));
    w->LigGrid = APayers;
    w->WhoId = QString::number(AWhoID);
    if (ACandidate) w->DisableDegnos();
    w->ShowModal();
  };
}

void UninstallChrgPaymentsDetails() { ChargePaymentsDetailsHook = nullptr; }
