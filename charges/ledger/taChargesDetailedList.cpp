/*
 * Shows the charges of one payer in a modal window, with a second page for the invoices made from
 * them. The installed hook builds the form, hands it the payer, the charge type and the caller's
 * grids, and then shows it; the first load happens in DoShow, so those fields must be set earlier.
 * The filter controls become a WHERE text for the charges grid, and its current row feeds the
 * detail panel and decides whether edit and delete are blocked. Changes are written to the
 * database first, after which the grids are read again. FBlock, set once during construction,
 * restricts both quick editing and the handling of paid charges.
 */
#include "charges/ledger/taChargesDetailedList.h"

#include <cmath>

#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesMainList.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Position is what links a caption to its value: CurrentChargeChanged writes by index, so 3 is
// "Kwota:" and receives AMOUNT. Inserting or moving an entry means renumbering the SetDetail
// calls. The text is decoded with fromUtf8, so the source has to stay UTF-8.
const char* const DetailCaptions[] = {"Data końcowa:", "Data realizacji:", "Data liczenia ods.:", "Kwota:",
                                      "Kwota zaległa:", "Zniżka/potrącenie:", "Suma:", "Nadpłata:", "Tytułem:",
                                      "Wyciąg bankowy:", "Za okres:", "Konto aktualne:", "Konto przyszłe:",
                                      "Nr dok. kasowego:", "Opis zniżki:", "Sposób wypłaty:"};

// Text that cannot be parsed is shown as a default-constructed amount and not as a blank. The
// decimal point is turned into a comma for display, so the result must not be parsed back or put
// into SQL.
QString DetailMoney(const QString& AText) {
  return TChargeAmount::Parse(AText).value_or(TChargeAmount()).SQL2().replace(u'.', u',') + QStringLiteral(" zł");
}
// Cuts off the time part: "2024-05-31 12:00:00" becomes "2024-05-31". Shorter or empty text comes
// back whole.
QString DetailDate(const QString& AText) { return AText.trimmed().left(10); }
// Looks up one name by numeric key; C_FINACC is keyed by ID, other tables by CD. A blank,
// non-numeric or negative key, a failed query and a missing row all give an empty string, which
// SetDetail shows as dashes. Key 0 is looked up like any other. Since the key passes through an
// int, nothing but a number reaches the condition.
QString DetailNameIn(const QString& ATable, const QString& AField, const QString& AKey) {
  bool ok = false;
  const int key = AKey.trimmed().toInt(&ok);
  if (!ok || key < 0) return QString();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02040020"), AField, ATable, QStringLiteral("%1=%2").arg(
                           ATable == QLatin1String("C_FINACC") ? QStringLiteral("ID") : QStringLiteral("CD")).arg(key),
                       QString(), rows) ||
      rows.isEmpty())
    return QString();
  return rows.front().value(0).trimmed();
}

}  // namespace

TfrmChargesDetailedList::TfrmChargesDetailedList(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// The order matters: both pages must exist before the Build methods place controls on them, and
// the button states at the end need the buttons that BuildCharges creates. The payer label is
// created here too, so the hook can fill it before the window is shown.
void TfrmChargesDetailedList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChargesDetailedList"));
  SetCaption(QStringLiteral("Szczegółowa lista opłat"));
  Position = poMainFormCenter;
  SetClientWidth(900);
  SetClientHeight(600);
  auto* head = PlaceControl<TLigLabel>(this, this, "lHead", 10, 8, 110, 20);
  head->SetCaption(QStringLiteral("Lista opłat dla:"));
  lFinObjName = PlaceControl<TLigLabel>(this, this, "lFinObjName", 120, 8, 600, 20);
  lFinObjName->Font().SetStyle(fsBold);
  pcPages = PlaceControl<TLigAdvPages>(this, this, "pcPages", 0, 32, 900, 528);
  tsCharges = Make<TLigAdvPage>(this);
  tsCharges->SetName(QStringLiteral("tsCharges"));
  tsCharges->SetAdvPages(pcPages);
  tsCharges->SetCaption(QStringLiteral("Opłaty"));
  tsInvoices = Make<TLigAdvPage>(this);
  tsInvoices->SetName(QStringLiteral("tsInvoices"));
  tsInvoices->SetAdvPages(pcPages);
  tsInvoices->SetCaption(QStringLiteral("Faktury"));
  BuildCharges();
  BuildInvoices();
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 790, 564, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  ReloadConfig();
  btnApplyFilter->SetEnabled(false);
  // Read once per window, so a change of the setting takes effect the next time the window is
  // opened.
  FBlock = TSettings::BoolDef(QStringLiteral("BLOCK_PAID_ED"), false);
  btnQuickEditPayed->SetEnabled(!FBlock);
}

// Builds the charges page from top to bottom: filters, grid, navigator, buttons and detail panel.
// The handlers capture this and reach controls through the form's fields, some of which are
// assigned later in this method, so they may not fire until it has finished.
void TfrmChargesDetailedList::BuildCharges() {
  pFilters = PlaceControl<TLigPanel>(this, tsCharges, "pFilters", 0, 0, 890, 34);
  ofPayed = PlaceControl<TLigFilter>(this, pFilters, "ofPayed", 4, 6, 260, 22);
  ofPayed->SetCaption(QStringLiteral("Zapłacone:"));
  ofPayed->SetCaptionAll(QStringLiteral("Wszystkie"));
  // ChargesFilter compares against these ids: "1" selects paid charges and "2" unpaid ones.
  // Changing them here means changing them there.
  ofPayed->InitItems(QStringLiteral("1|2"), QStringLiteral("Zapłacone|Niezapłacone"),
                     QStringLiteral("Zapłacone|Niezapłacone"), QString());
  orfDates = PlaceControl<TLigRangeFilter>(this, pFilters, "orfDates", 270, 6, 330, 22);
  orfDates->SetCaption(QStringLiteral("Zakres dat:"));
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetFullRange(true);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 610, 3, 190, 28);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  // Until the new filter is applied the grid is disabled, so nobody works on rows that no longer
  // match the filter on screen. The handler uses ogCharges, which is created further down, so the
  // filters are set up before it is attached and must not be changed between here and the grid's
  // creation.
  const auto changed = [this](TObject*) {
    FFilterModified = true;
    btnApplyFilter->SetEnabled(true);
    ogCharges->SetEnabled(false);
  };
  ofPayed->OnChange = changed;
  ofPayed->OnCloseUp = changed;
  orfDates->OnChange = changed;

  ogCharges = PlaceControl<TLigGrid>(this, tsCharges, "ogCharges", 0, 36, 560, 420);
  TLigGrid* g = ogCharges;
  const QString fields = QStringLiteral(
      "DET.ID,DET.CHRG_TYPE,DATE_TO,DATE_INTEREST,DATE_PAYMENT,DET.AMOUNT,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,"
      "DEDUCTION_REASON,PAYED,DESCR,PERIOD_FROM,PAY_METH,PERIOD_TO,BANKREP_DESCR,PLUGIN_DATA,ACC_CUR_ID,ACC_FUT_ID,"
      "INVOICE_ID,OM.SUM_PAYED,OM.SUM_ALL,DET.STATE,DET.SURCHARGE,DET.FK_EXPORTED");
  // C_MAIN has an AMOUNT of its own: the charge's columns are named by their table.
  QString shown = fields;
  // The grid's own names are the SQL names without the table prefix, in the same order: DET.AMOUNT
  // becomes AMOUNT and OM.SUM_ALL becomes SUM_ALL. A field from a table with another prefix would
  // need its own replace.
  shown.replace(QStringLiteral("DET."), QString()).replace(QStringLiteral("OM."), QString());
  const QString visible = QStringLiteral("CHRG_TYPE,DATE_TO,AMOUNT,AMOUNT_DEDUCTED,SURCHARGE,PAYED,DATE_PAYMENT,STATE");
  // Whatever is selected but not visible becomes a hidden column. A field added to the list above
  // is therefore readable through GetCurrentRowCell without further changes.
  QStringList hidden = shown.split(u',');
  for (const QString& v : visible.split(u',')) hidden.removeAll(v);
  g->SetGridColumns(visible, hidden.join(u','),
                    QStringLiteral("Typ opłaty,Termin,Kwota,Zniżka,Nadpłata,Zapł.,Data realiz.,Stan"));
  g->DefineSQL_Fields(fields, shown);
  // A header in C_MAIN is identified by type, WHO and WHO_ID together, so all three are needed to
  // keep one charge from pairing with the headers of other types or payers.
  g->SQL_Table = QStringLiteral("C_DETAILS DET left join C_MAIN OM on (OM.CHRG_TYPE=DET.CHRG_TYPE AND OM.WHO=DET.WHO "
                                "AND OM.WHO_ID=DET.WHO_ID)  left join E_STUDENTS S on (DET.WHO_ID=S.ID) ");
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"CHRG_TYPE", 120}, {"AMOUNT", 65}, {"AMOUNT_DEDUCTED", 65},
                                      {"SURCHARGE", 65}, {"DATE_TO", 70}, {"STATE", 70}, {"DATE_PAYMENT", 70},
                                      {"PAYED", 40}})
    g->SetColWidth(QLatin1String(column), width);
  for (const char* money : {"AMOUNT", "AMOUNT_DEDUCTED", "SURCHARGE"})
    g->SetColumnDataType(QLatin1String(money), cdtFloat, -1, 2);
  // The click itself stores nothing; the write happens in OnBeforeCellChange below, which can
  // refuse the change.
  g->SetColumnDataTypeBool(QStringLiteral("PAYED"), bdGlyphs, etClickChangeBool, QString(), QString());
  // Without the dictionary this mapping is skipped and the column is left without type names.
  if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary())
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("CHRG_TYPE"), types->IDs(WithZero, AllEntries),
                                      types->Names(WithZero, AllEntries, false));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Each scheme ends with ID, which gives rows with equal leading values a fixed order. The grid
  // name and the SQL name are given separately because the joined tables share column names such
  // as CHRG_TYPE and ID.
  schemes->AddScheme(QStringLiteral("Wg typu opłaty"), {"CHRG_TYPE", "ID"}, {"DET.CHRG_TYPE", "DET.ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty płatności"), {"DATE_TO", "ID"}, {"DET.DATE_TO", "DET.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // The count needs the table prefix, since E_STUDENTS in the join has an ID as well.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogCharges, QStringLiteral("DET.ID"));
  };
  g->OnCurrentRowChange = [this](TObject*) { CurrentChargeChanged(); };
  g->OnDblClick = [this](TObject*) { EditCharge(); };
  // Columns other than PAYED keep the answer the grid came with. For PAYED the change is refused
  // outside quick edit without touching the database, and in quick edit it is allowed once
  // WritePayed has committed, so the cell does not show a state that failed to save.
  g->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int, bool& AAllow) {
    if (AColName != QLatin1String("PAYED")) return;
    AAllow = FQuickEdit && WritePayed(ogCharges->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt(), ANewText);
  };
  LigNav = PlaceControl<TLigNav>(this, tsCharges, "LigNav", 0, 460, 300, 30);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) InsertCharge();
    else if (AButton == onbEdit) EditCharge();
    else if (AButton == onbDelete) DeleteCharge();
  };
  btnQuickEditPayed = PlaceControl<TLigBitBtn>(this, tsCharges, "btnQuickEditPayed", 310, 460, 120, 30);
  btnQuickEditPayed->SetCaption(QStringLiteral("Szybka edycja"));
  btnQuickEditPayed->SetHint(QStringLiteral("Szybka edycja opłat zapłaconych"));
  btnQuickEditPayed->OnClick = [this](TObject*) { SetQuickEdit(!FQuickEdit); };
  btnMakeInvoice = PlaceControl<TLigBitBtn>(this, tsCharges, "btnMakeInvoice", 440, 460, 120, 30);
  btnMakeInvoice->SetCaption(QStringLiteral("Utwórz fakturę..."));
  // Cancelling the prompt returns before a transaction is opened, so nothing is written.
  btnMakeInvoice->OnClick = [this](TObject*) {
    QString number;
    if (!GetValue(number, QStringLiteral("Podaj numer faktury"))) return;
    MakeInvoice(number);
  };
  pDetails = PlaceControl<TLigPanel>(this, tsCharges, "pDetails", 566, 36, 324, 450);
  auto* title = PlaceControl<TLigLabel>(this, pDetails, "lDetailsTitle", 4, 2, 300, 18);
  title->SetCaption(QStringLiteral("Dane szczegółowe"));
  title->Font().SetStyle(fsBold);
  int top = 22;
  // Value labels are appended in caption order, which makes an index into Details the same as an
  // index into DetailCaptions. Sixteen rows of 19 pixels starting at 22 end at 326, so the extra
  // grid begins at 350 and ends at 440 in a panel 450 high. One more caption would push it to 459,
  // past the edge.
  for (const char* caption : DetailCaptions) {
    auto* c = PlaceControl<TLigLabel>(this, pDetails, "", 4, top, 120, 18);
    c->SetCaption(QString::fromUtf8(caption));
    auto* v = PlaceControl<TLigLabel>(this, pDetails, "", 126, top, 196, 18);
    v->SetCaption(QStringLiteral("----"));
    Details << v;
    top += 19;
  }
  auto* extra = PlaceControl<TLigLabel>(this, pDetails, "lExtra", 4, top + 4, 300, 18);
  extra->SetCaption(QStringLiteral("Opłaty dołączone"));
  sgExtra = PlaceControl<TLigStringGrid>(this, pDetails, "sgExtra", 4, top + 24, 316, 90);
}

// Builds a master and detail pair: moving to another invoice refilters the positions grid below
// it. As on the charges page, the invoice handler uses a grid created later in the method, so the
// first refresh has to wait for DoShow.
void TfrmChargesDetailedList::BuildInvoices() {
  ogInvoices = PlaceControl<TLigGrid>(this, tsInvoices, "ogInvoices", 0, 0, 890, 220);
  ogInvoices->SetGridColumns(QStringLiteral("INV_NUM,INV_DATE,PURCHASER"),
                             QStringLiteral("PURCHASER1,PURCHASER2,PURCHASER3,ID"),
                             QStringLiteral("Numer faktury,Data faktury,Nabywca"));
  ogInvoices->DefineSQL_Fields(QStringLiteral("INV_NUM, INV_DATE, PURCHASER1, PURCHASER2, PURCHASER3, ID"),
                               QStringLiteral("INV_NUM,INV_DATE,PURCHASER1,PURCHASER2,PURCHASER3,ID"));
  ogInvoices->SQL_Table = QStringLiteral("C_DOCUMENTS");
  ogInvoices->DefineKeyColumns(QStringLiteral("ID"));
  ogInvoices->SetColWidth(QStringLiteral("PURCHASER"), 500);
  // PURCHASER is a display column missing from the SQL field list; it is put together here after
  // each fetch. Blank parts are skipped so that no stray commas appear: "A", "" and "C" give "A,
  // C". Data rows begin after the fixed ones, hence the offset on both loop bounds.
  ogInvoices->OnAfterRequestRows = [this](TObject*) {
    for (int r = ogInvoices->FixedRows(); r < ogInvoices->FixedRows() + ogInvoices->CachedRowsCurrent(); ++r) {
      ogInvoices->SetCell(QStringLiteral("INV_DATE"), r, DetailDate(ogInvoices->GetCell(QStringLiteral("INV_DATE"), r)));
      QStringList p;
      for (const char* f : {"PURCHASER1", "PURCHASER2", "PURCHASER3"})
        if (const QString t = ogInvoices->GetCell(QLatin1String(f), r).trimmed(); !t.isEmpty()) p << t;
      ogInvoices->SetCell(QStringLiteral("PURCHASER"), r, p.join(QStringLiteral(", ")));
    }
  };
  auto* s = ogInvoices->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg numeru faktury"), {"INV_NUM", "ID"}, {"INV_NUM", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg daty faktury"), {"INV_DATE", "ID"}, {"INV_DATE", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  // Sorting goes by the first stored part, because the combined PURCHASER column does not exist in
  // the database.
  s->AddScheme(QStringLiteral("Wg nabywcy"), {"PURCHASER1", "ID"}, {"PURCHASER1", "ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  ogInvoices->QuietChangeSortScheme(0);
  ogInvoices->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogInvoices, QStringLiteral("ID"));
  };
  ogInvoices->OnCurrentRowChange = [this](TObject*) {
    // With no invoice in the grid the id falls back to 0. MakeInvoice stores positions under ids
    // above zero, so this empties the lower grid and does not leave the previous invoice's
    // positions standing.
    const QString id = ogInvoices->CachedRowsCurrent() > 0 ? ogInvoices->GetCurrentRowCell(QStringLiteral("ID")).trimmed()
                                                           : QStringLiteral("0");
    ogInvPos->SetSQL_Filter(QStringLiteral("INV_ID='%1'").arg(id.toLongLong()));
    ogInvPos->Refresh();
  };
  navInvoices = PlaceControl<TLigNav>(this, tsInvoices, "navInvoices", 0, 224, 300, 30);
  ogInvoices->SetLigNavigator(navInvoices);
  navInvoices->SetLigGrid(ogInvoices);
  navInvoices->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) PrintInvoice();
  };
  ogInvPos = PlaceControl<TLigGrid>(this, tsInvoices, "ogInvPos", 0, 260, 890, 230);
  ogInvPos->SetGridColumns(QStringLiteral("POSITION_DESC,AMOUNT,PKWIU,VAT_RATE"),
                           QStringLiteral("POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"),
                           QStringLiteral("Opis pozycji,Kwota,PKWiU,Stawka VAT"));
  ogInvPos->DefineSQL_Fields(
      QStringLiteral("AMOUNT, PKWIU, VAT_RATE, POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, ID, PAYMENT_ID"),
      QStringLiteral("AMOUNT,PKWIU,VAT_RATE,POSITION_DESC1,POSITION_DESC2,POSITION_DESC3,ID,PAYMENT_ID"));
  ogInvPos->SQL_Table = QStringLiteral("C_DOCUMENTS_DET");
  ogInvPos->DefineKeyColumns(QStringLiteral("ID"));
  ogInvPos->SetColWidth(QStringLiteral("POSITION_DESC"), 500);
  ogInvPos->SetColumnDataType(QStringLiteral("AMOUNT"), cdtFloat, -1, 2);
  // Same empty selection as the fallback above, in force until a current invoice is known.
  ogInvPos->SetSQL_Filter(QStringLiteral("INV_ID='0'"));
  // Fills the display column POSITION_DESC in the same way as PURCHASER, but joined by spaces,
  // since the parts read as one description.
  ogInvPos->OnAfterRequestRows = [this](TObject*) {
    for (int r = ogInvPos->FixedRows(); r < ogInvPos->FixedRows() + ogInvPos->CachedRowsCurrent(); ++r) {
      QStringList p;
      for (const char* f : {"POSITION_DESC1", "POSITION_DESC2", "POSITION_DESC3"})
        if (const QString t = ogInvPos->GetCell(QLatin1String(f), r).trimmed(); !t.isEmpty()) p << t;
      ogInvPos->SetCell(QStringLiteral("POSITION_DESC"), r, p.join(QStringLiteral(" ")));
    }
  };
  auto* ps = ogInvPos->SortSchemeList();
  ps->Clear();
  ps->AddScheme(QStringLiteral("Wg opisu"), {"POSITION_DESC1", "ID"}, {"POSITION_DESC1", "ID"}, {" ", "0"},
                {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  ps->AddScheme(QStringLiteral("Wg kwoty"), {"AMOUNT", "ID"}, {"AMOUNT", "ID"}, {"0", "0"}, {dtString, dtInteger},
                {sdAsc, sdAsc}, true);
  ps->AddScheme(QStringLiteral("Wg numeru PKWiU"), {"PKWIU", "ID"}, {"PKWIU", "ID"}, {" ", "0"}, {dtString, dtInteger},
                {sdAsc, sdAsc}, true);
  ogInvPos->QuietChangeSortScheme(0);
  ogInvPos->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogInvPos, QStringLiteral("ID"));
  };
}

void TfrmChargesDetailedList::ReloadConfig() { TLigForm::ReloadConfig(); }

// Builds the WHERE text for the charges grid. Optional conditions each start with " and " and the
// first one loses it again, so the parts can be combined in any number. With no filters, WHO 1,
// WHO_ID 25 and type 3, the text begins "(DET.CHRG_TYPE=3) and (OM.WHO=1) and (DET.WHO=1)" and
// ends with the ADVP and DELETED conditions. The ids pass through number conversions, so text that
// is not numeric turns into 0.
QString TfrmChargesDetailedList::ChargesFilter() const {
  QString f;
  if (!orfDates->FullRange()) {
    // Both days are included in full. The lower bound is midnight; the upper is the next midnight
    // less one second (1/86400 of a day), so choosing 31 May as the end gives 31 May 23:59:59 and
    // charges with a time on that day still match.
    const TDateTime from(std::trunc(orfDates->DateFrom().Value())),
        to(std::trunc(orfDates->DateTo().Value()) + 1 - 1.0 / 86400);
    IDatabase& d = TDatabase::Driver();
    f += QStringLiteral(" and (DET.DATE_TO>=%1)  and (DET.DATE_TO<=%2)").arg(d.TimestampLiteral(from), d.TimestampLiteral(to));
  }
  // One chosen state adds a condition; any id text other than exactly "1" or "2" adds none and
  // leaves both states in the list.
  if (ofPayed->Restricts()) {
    const QString ids = ofPayed->IDsForSelectedItems();
    if (ids == QLatin1String("1")) f += QStringLiteral(" and (PAYED='%1')").arg(Bool2Char(true));
    else if (ids == QLatin1String("2")) f += QStringLiteral(" and (PAYED='%1')").arg(Bool2Char(false));
  }
  // Five is the length of " and " with both its spaces.
  if (f.startsWith(QLatin1String(" and "))) f.remove(0, 5);
  const int who = sWho.toInt();
  const qint64 whoID = sWhoID.toLongLong();
  // Testing OM as well as DET cancels the effect of the left join: a charge without a C_MAIN
  // header has a null OM.WHO and drops out of the list.
  QString payer = QStringLiteral("(OM.WHO=%1) and (DET.WHO=%1) and (OM.WHO_ID=%2) and (DET.WHO_ID=%2)").arg(who).arg(whoID);
  // A blank type leaves this condition out, and the list then covers every charge type of the
  // payer.
  if (!sChargeType.trimmed().isEmpty())
    payer = QStringLiteral("(DET.CHRG_TYPE=%1) and ").arg(sChargeType.trimmed().toInt()) + payer;
  f = f.isEmpty() ? payer : f + QStringLiteral(" and ") + payer;
  // One flag value serves both columns, so rows with either flag set are left out. DeleteCharge
  // counts remaining charges by the same two conditions; keep them in step.
  return f + QStringLiteral(" AND ADVP = '%1' AND DELETED = '%1'").arg(Bool2Char(false));
}

// Sends the filter to the grid and ends the state started by the filters' change handler. This is
// where the grid is enabled again. The detail panel is refilled explicitly, so it fits the new
// rows whether or not the refresh raises a row change.
void TfrmChargesDetailedList::ApplyFilter() {
  ogCharges->SetSQL_Filter(ChargesFilter());
  ogCharges->Refresh();
  ogCharges->SetEnabled(true);
  FFilterModified = false;
  btnApplyFilter->SetEnabled(false);
  CurrentChargeChanged();
}

// Runs the first load, using the fields the hook filled in. A missing charge type is reported but
// does not stop the load.
void TfrmChargesDetailedList::DoShow() {
  TLigForm::DoShow();
  if (sChargeType.trimmed().isEmpty())
    MsgError(QStringLiteral("Próba wywołania okna z danymi szczegółowymi opłaty bez podania typu opłaty (sChargeType "
                            "= \"\") !"));
  ApplyFilter();
  // The condition names the payer and no charge type, so invoices for charges of other types are
  // listed too.
  ogInvoices->SetSQL_Filter(QStringLiteral("WHOID = %1").arg(sWhoID.toLongLong()));
  ogInvoices->Refresh();
  pcPages->SetActivePageIndex(0);
}

// An index past the last label is ignored, and empty text becomes dashes so that a missing value
// is visible as such. A negative index is not caught.
void TfrmChargesDetailedList::SetDetail(int AIndex, const QString& AText) {
  if (AIndex < Details.size()) Details[AIndex]->SetCaption(AText.isEmpty() ? QStringLiteral("----") : AText);
}

// Brings the detail panel, the attached charges and the navigator into line with the current row.
// Everything is cleared first, so an empty grid or a field left unset below cannot keep showing
// the previous charge.
void TfrmChargesDetailedList::CurrentChargeChanged() {
  const bool any = ogCharges->CachedRowsCurrent() > 0;
  const auto cell = [this](const char* AName) { return ogCharges->GetCurrentRowCell(QLatin1String(AName)).trimmed(); };
  for (int i = 0; i < Details.size(); ++i) SetDetail(i, QString());
  slExtraChrgIDs.clear();
  slExtraChrgTypeCDs.clear();
  slExtraChrgAmounts.clear();
  if (any) {
    const bool paid = Char2Bool(cell("PAYED"));
    SetDetail(0, DetailDate(cell("DATE_TO")));
    // The date counts only while the charge is paid. WritePayed stamps DATE_PAYMENT on every
    // change of the flag, including when it is cleared, so an unpaid charge can still carry one.
    SetDetail(1, paid ? DetailDate(cell("DATE_PAYMENT")) : QString());
    SetDetail(2, DetailDate(cell("DATE_INTEREST")));
    SetDetail(3, DetailMoney(cell("AMOUNT")));
    SetDetail(4, DetailMoney(cell("AMOUNT_UNPAID")));
    SetDetail(5, DetailMoney(cell("AMOUNT_DEDUCTED")));
    SetDetail(6, DetailMoney(cell("AMOUNT_TOTAL")));
    SetDetail(7, DetailMoney(cell("SURCHARGE")));
    SetDetail(8, cell("DESCR"));
    SetDetail(9, cell("BANKREP_DESCR"));
    // One known bound is enough to show the period; the missing side is simply left empty, as in "
    // do 2024-06-30".
    if (!cell("PERIOD_FROM").isEmpty() || !cell("PERIOD_TO").isEmpty())
      SetDetail(10, DetailDate(cell("PERIOD_FROM")) + QStringLiteral(" do ") + DetailDate(cell("PERIOD_TO")));
    SetDetail(11, DetailNameIn(QStringLiteral("C_FINACC"), QStringLiteral("NAME"), cell("ACC_CUR_ID")));
    SetDetail(12, DetailNameIn(QStringLiteral("C_FINACC"), QStringLiteral("NAME"), cell("ACC_FUT_ID")));
    // The cell can hold the word NULL as text, which should look like a missing number to the
    // user.
    SetDetail(13, cell("INVOICE_ID") == QLatin1String("NULL") ? QString() : cell("INVOICE_ID"));
    SetDetail(15, DetailNameIn(QStringLiteral("DIC_PAYMETH"), QStringLiteral("NME"), cell("PAY_METH")));
    TOOL_GetExtraCharges(cell("ID"), slExtraChrgIDs, slExtraChrgTypeCDs, true, slExtraChrgAmounts);
  }
  TOOL_ShowChargeAmountsGrid(sgExtra, slExtraChrgTypeCDs, slExtraChrgAmounts);
  // An exported charge is locked regardless of the setting, while a paid one is locked only when
  // FBlock is on. Testing "any" first avoids reading cells when there is no row.
  const bool locked = any && ((FBlock && Char2Bool(cell("PAYED"))) || Char2Bool(cell("FK_EXPORTED")));
  // Starts from the navigator's present set and alters just the edit and delete bits, so blocks
  // placed on other buttons survive.
  TLigButtonSet blocked = LigNav->BlockedButtons();
  for (TLigNavBtn b : {onbEdit, onbDelete}) {
    if (locked || !any) blocked |= NavBit(b);
    else blocked &= ~NavBit(b);
  }
  LigNav->SetBlockedButtons(blocked);
}

// For WHO "1" with a payers grid at hand, the insert right is checked against a key made from that
// grid's current row and the charge type. An empty key or a refusal ends the method before the
// editor is created. In other cases no right is checked at this point.
void TfrmChargesDetailedList::InsertCharge() {
  if (sWho.trimmed() == QLatin1String("1") && SubjectsLigGrid) {
    const QString vector = ChargeInsertRightsKey(SubjectsLigGrid->GetCurrentRowCell(QStringLiteral("UNV")).trimmed(),
                                                 SubjectsLigGrid->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(),
                                                 SubjectsLigGrid->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed(),
                                                 sChargeType);
    if (vector.isEmpty() ||
        !DBAccessCUBE().OperationGranted(TRecordOperationType::rotInsert, QStringLiteral("C_DETAILS"), vector, true))
      return;
  }
  // The editor lives until the end of this method and is configured before ShowModal. No pointer
  // to it may be kept beyond that.
  std::unique_ptr<TfrmChargeAE> editor(Make<TfrmChargeAE>(this, nullptr, sWho, sWhoID, sChargeType));
  editor->WindowType = wtAdd;
  editor->AdvPayments = false;
  editor->LigGrid = ogCharges;
  editor->SQL_TableSelect = ogCharges->SQL_Table;
  editor->eFinObjName->SetText(lFinObjName->Caption());
  // The caller's grid is optional and is reloaded only after a confirmed insert; this window's own
  // grid is reloaded either way.
  if (editor->ShowModal() == mrOk && LigGrid) LigGrid->Refresh();
  ogCharges->Refresh();
}

// A double click arrives here without passing through the navigator, so the blocked bit has to be
// tested again. Otherwise a locked charge could be opened that way.
void TfrmChargesDetailedList::EditCharge() {
  if (ogCharges->CachedRowsCurrent() <= 0) return;
  if (LigNav->BlockedButtons() & NavBit(onbEdit)) return;
  if (TOOL_EditCharge(ogCharges->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), false, ogCharges,
                      lFinObjName->Caption()) &&
      LigGrid)
    LigGrid->Refresh();
}

// Deletes the current charge with the charges attached to it, then removes headers left without
// charges. The steps depend on each other: the attached types are collected before the delete,
// because afterwards their rows can no longer be counted on to be found.
void TfrmChargesDetailedList::DeleteCharge() {
  if (ogCharges->CachedRowsCurrent() <= 0 || (LigNav->BlockedButtons() & NavBit(onbDelete))) return;
  if (!MsgQuestion(QStringLiteral("Na pewno skasować wybraną opłatę?||||<RB>Operacja jest nieodwracalna.</RB>"))) return;
  const qint64 id = ogCharges->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toLongLong();
  QStringList ids, types, amounts;
  TOOL_GetExtraCharges(QString::number(id), ids, types, true, amounts);
  // Covers the charge and the rows pointing to it; for 57 it reads "ID='57' or
  // EX_PAYM_FROM_CHRG='57'". The rights check and the delete share this one text, so what was
  // checked is what gets deleted.
  const QString key = QStringLiteral("ID='%1' or EX_PAYM_FROM_CHRG='%1'").arg(id);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("C_DETAILS"), key, true)) return;
  if (!TOOL_DeleteCharges(key)) return;
  // Removes the payer's C_MAIN row for a type once no listed charge of that type remains. It
  // returns false only when the count failed; a failed header delete is reported to the user and
  // still counts as done.
  const auto dropHeader = [this](const QString& AType) {
    const QString where = QStringLiteral("(WHO='%1') and (WHO_ID='%2') and (CHRG_TYPE='%3')")
                              .arg(sWho.toInt())
                              .arg(sWhoID.toLongLong())
                              .arg(AType.toInt());
    const int left = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_DETAILS"),
                                QStringLiteral("ADVP='%1' and DELETED='%1' and ").arg(Bool2Char(false)) + where);
    // A negative count signals an error and must not be taken for "none left", or a header still
    // in use could be removed.
    if (left < 0) return false;
    if (left == 0 && !SQL::Delete_Ign(QStringLiteral("C_MAIN"), where))
      MsgError(QStringLiteral("Nie powiodło się usunięcie rekordu z tabeli C_MAIN!"));
    return true;
  };
  // If the first count fails, the attached types are not touched at all.
  if (dropHeader(sChargeType)) {
    QStringList seen;
    for (const QString& t : types) {
      const QString type = t.trimmed();
      // Several attached charges can share a type; types 3, 5, 3 are handled as 3 and 5.
      if (seen.contains(type)) continue;
      seen << type;
      TOOL_RefreshChargeAutoState(sWho, sWhoID, type);
      dropHeader(type);
    }
  }
  if (LigGrid) LigGrid->Refresh();
  ogCharges->Refresh();
  CurrentChargeChanged();
}

// FBlock wins over the request, so quick edit cannot be turned on while paid charges are blocked.
// Leaving the mode reloads the grid from the database.
void TfrmChargesDetailedList::SetQuickEdit(bool AOn) {
  FQuickEdit = AOn && !FBlock;
  if (!FQuickEdit) {
    ogCharges->Refresh();
  }
}

// Saves a PAYED change made in the grid and tells the cell handler whether to accept it. "1", "Y"
// in either case and the database's own true character mean paid; any other non-blank text means
// unpaid, and blank text is passed on as an empty value.
bool TfrmChargesDetailedList::WritePayed(int AChargeID, const QString& AText) {
  const QString t = AText.trimmed();
  QString value;
  if (!t.isEmpty())
    value = (t == QLatin1String("1") || t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || t == Bool2Char(true))
                ? Bool2Char(true)
                : Bool2Char(false);
  // The flag with its history and the payer's header of the type, together.
  if (!SQL::BeginTransaction()) return false;
  // Payer and type are read from the charge itself and not from the form, because the list can
  // cover several types and the header to refresh is that of this row.
  TRows row;
  if (!TOOL_SelectRows(QStringLiteral("ID02040010"), QStringLiteral("WHO,WHO_ID,CHRG_TYPE"), QStringLiteral("C_DETAILS"),
                       QStringLiteral("ID=%1").arg(AChargeID), QString(), row) ||
      row.isEmpty()) {
    SQL::RollBack();
    return false;
  }
  // The values put here are collected and sent by the Update call below, so nothing else may use
  // ChargeUpdateSQL in between. The payment date is written whichever way the flag changes.
  ChargeUpdateSQL().Put(QStringLiteral("PAYED"), value);
  ChargeUpdateSQL().Put(QStringLiteral("DATE_PAYMENT"), QStringLiteral("NOW"));
  // The order is fixed: the header is refreshed after the flag is written and before the commit.
  // The first step to fail skips the rest, and the rollback undoes both changes.
  if (!ChargeUpdateSQL().Update(AChargeID) ||
      !TOOL_RefreshChargeAutoState(row.front().value(0).trimmed(), row.front().value(1).trimmed(),
                                   row.front().value(2).trimmed()) ||
      !SQL::Commit()) {
    SQL::RollBack();
    return false;
  }
  return true;
}

// Creates an invoice header and one position for each selected charge in a single transaction, so
// a failure at any position leaves no partial invoice. Returns the new id as text, or an empty
// string on failure.
QString TfrmChargesDetailedList::MakeInvoice(const QString& ANumber) {
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd transakcji SQL.||Operacja nie zostanie wykonana."));
    return QString();
  }
  // Rolls back before showing the message, so the transaction is not held open while the user
  // reads it. An empty text means this method adds no message of its own.
  const auto fail = [](const QString& AText) {
    SQL::RollBack();
    if (!AText.isEmpty()) MsgError(AText);
    return QString();
  };
  const qint64 who = sWhoID.toLongLong();
  TRows payer;
  if (!TOOL_SelectRows(QStringLiteral("ID02040012"), QStringLiteral("NAME,FORENAME,PA_STREET,PA_ZIP,PA_PLACE"),
                       QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(who), QString(), payer) ||
      payer.isEmpty())
    return fail(QStringLiteral("Błąd przy pobieraniu danych dla faktury!||Operacja została anulowana."));
  // This is a reference into payer, so payer must not be changed while p is in use.
  const QStringList& p = payer.front();
  const QString buyer = p.value(1).trimmed() + u' ' + p.value(0).trimmed();
  TUpdateInsertSQL doc;
  doc.Put(QStringLiteral("WHOID"), who);
  // Texts are cut to fixed lengths before storing; a number of 35 characters keeps its first 30.
  doc.Put(QStringLiteral("INV_NUM"), ANumber.left(30));
  doc.Put(QStringLiteral("INV_DATE"), SQLDate(Date()));
  doc.Put(QStringLiteral("PURCHASER1"), buyer.left(200));
  doc.Put(QStringLiteral("PURCHASER2"), p.value(2).trimmed().left(70));
  doc.Put(QStringLiteral("PURCHASER3"), (p.value(3).trimmed() + u' ' + p.value(4).trimmed()).left(40));
  // The new id is needed at once, because each position stores it as INV_ID.
  const int invoice = doc.InsertReturningField(QStringLiteral("C_DOCUMENTS"), QStringLiteral("ID"), tfNoFooter);
  if (invoice <= 0) return fail(QString());
  QStringList rows;
  TOOL_GetGridSelectedValues(rows, ogCharges, QString(), u';', drmNormal, true);
  for (const QString& line : rows) {
    // Each selected row arrives as one text separated by semicolons, with the charge id in front.
    const qint64 charge = line.section(u';', 0, 0).trimmed().toLongLong();
    TRows c;
    // The left join keeps a charge whose type has no name; its first description is then empty.
    // Note the order: the type name is the second field here but goes into POSITION_DESC1, and the
    // charge's own description into POSITION_DESC2.
    if (!TOOL_SelectRows(QStringLiteral("ID02040013"), QStringLiteral("CD.DESCR,CT.NME,CD.AMOUNT_TOTAL"),
                         QStringLiteral("C_DETAILS CD LEFT JOIN C_CHRG_TYPE_MAIN CT ON CD.CHRG_TYPE = CT.CD"),
                         QStringLiteral("CD.ID = %1").arg(charge), QString(), c) ||
        c.isEmpty())
      return fail(QStringLiteral("Błąd przy pobieraniu danych dla pozycji faktury!||Operacja została anulowana."));
    TUpdateInsertSQL pos;
    pos.Put(QStringLiteral("INV_ID"), invoice);
    pos.Put(QStringLiteral("PAYMENT_ID"), charge);
    pos.Put(QStringLiteral("POSITION_DESC1"), c.front().value(1).trimmed().left(120));
    pos.Put(QStringLiteral("POSITION_DESC2"), c.front().value(0).trimmed().left(40));
    // The prefix takes 4 characters, so 36 of the buyer's name bring the total to 40 at most.
    pos.Put(QStringLiteral("POSITION_DESC3"), QStringLiteral("za: ") + buyer.left(36));
    pos.Put(QStringLiteral("AMOUNT"), TChargeAmount::Parse(c.front().value(2)).value_or(TChargeAmount()).SQL4(), true);
    pos.Put(QStringLiteral("PKWIU"), QStringLiteral("PKWiU-80.42"));
    pos.Put(QStringLiteral("VAT_RATE"), 4);
    if (!pos.Insert(QStringLiteral("C_DOCUMENTS_DET"), tfNoFooter)) return fail(QString());
  }
  if (!SQL::Commit())
    return fail(QStringLiteral("Błąd potwierdzenia transakcji SQL.||Operacja tworzenia nie została wykonana."));
  // From here on the invoice is committed, and what follows only brings it into view. The search
  // covers just the rows the grid has cached; if the new one is not among them, the cursor is not
  // moved and the id is still returned.
  pcPages->SetActivePageIndex(1);
  ogInvoices->Refresh();
  for (int r = ogInvoices->FixedRows(); r < ogInvoices->FixedRows() + ogInvoices->CachedRowsCurrent(); ++r)
    if (ogInvoices->GetCell(QStringLiteral("ID"), r).trimmed() == QString::number(invoice)) {
      ogInvoices->GoToDataRow(r);
      break;
    }
  return QString::number(invoice);
}

// Publishes the current invoice as variables in the shared store, then lets the user choose a
// template to print. The variables go under one group so they can be removed together.
void TfrmChargesDetailedList::PrintInvoice() {
  if (ogInvoices->CachedRowsCurrent() <= 0) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  const QString group = QStringLiteral("INVOICE");
  // Clears the group on every way out, including the early return after a failed query, so no
  // values linger for a later print. It is declared ahead of the first AddVariable call for that
  // reason.
  struct TRemove {
    TVariableCUBE& S;
    QString G;
    ~TRemove() { S.RemoveVariablesInGroup(G); }
  } remove{store, group};
  const qint64 id = ogInvoices->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toLongLong();
  TStringList payer;
  // The ID variable carries the payer's id; the invoice's own id serves just to select the
  // positions.
  payer.Add(sWhoID);
  store.AddVariableDBList(QStringLiteral("ID"), payer, group, false);
  for (const char* f : {"INV_NUM", "PURCHASER1", "PURCHASER2", "PURCHASER3"})
    store.AddVariableString(QLatin1String(f), ogInvoices->GetCurrentRowCell(QLatin1String(f)).trimmed(), group);
  store.AddVariableString(QStringLiteral("INV_DATE"), DetailDate(ogInvoices->GetCurrentRowCell(QStringLiteral("INV_DATE"))),
                          group);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02040016"),
                       QStringLiteral("POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, PKWIU, VAT_RATE, AMOUNT"),
                       QStringLiteral("C_DOCUMENTS_DET"), QStringLiteral("INV_ID = %1").arg(id),
                       QStringLiteral("VAT_RATE"), rows)) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych o pozycji faktury!"));
    return;
  }
  // These names run parallel to the selected columns, so the two lists must change together. The
  // last differs on purpose of the mapping: the AMOUNT column is published as AMOUNT_TOTAL.
  const char* const names[] = {"POSITION_DESC1", "POSITION_DESC2", "POSITION_DESC3", "PKWIU", "VAT_RATE", "AMOUNT_TOTAL"};
  // Turns rows into one list per column, where entry n of each list belongs to position n. A
  // missing value is added as an empty string, which keeps the lists the same length.
  for (int c = 0; c < 6; ++c) {
    TStringList l;
    for (const QStringList& r : rows) l.Add(r.value(c).trimmed());
    store.AddVariableDBList(QLatin1String(names[c]), l, group, false);
  }
  // Has to run before the method ends, while the group's variables are still in the store.
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("10"), 0);
}

// Sets the hook through which other code opens this window. The form is created per call and
// destroyed after ShowModal returns. Both grids are borrowed, not owned, and must outlive the
// call.
void InstallChargesDetailedList() {
  ChargesDetailedListHook = [](TComponent* AOwner, TLigGrid* ACharges, TLigGrid* APayers, int AWho, int AWhoID,
                               const QString& APayerName, const QString& AChargeType, bool ADatesFull, TDateTime AFrom,
                               TDateTime ATo) {
    std::unique_ptr<TfrmChargesDetailedList> w(Make<TfrmChargesDetailedList>(AOwner));
    w->sWho = QString::number(AWho);
    w->sWhoID = QString::number(AWhoID);
    w->sChargeType = AChargeType;
    w->LigGrid = ACharges;
    w->SubjectsLigGrid = APayers;
    w->lFinObjName->SetCaption(APayerName);
    // Should these setters raise the filter's change handler and disable the grid, ApplyFilter
    // puts that right when the window is shown.
    w->orfDates->SetFullRange(ADatesFull);
    if (!ADatesFull) {
      w->orfDates->SetDateFrom(AFrom);
      w->orfDates->SetDateTo(ATo);
    }
    w->ShowModal();
  };
}

// Afterwards the hook is empty, so callers have to test it before calling.
void UninstallChargesDetailedList() { ChargesDetailedListHook = nullptr; }
