/*
 * Lets the user edit a bank statement in two windows, one for the header with its lists and one
 * for a single position. OpenBankReportEditor sets the regime with PrepareGrid, loads the header
 * with ReadFromTable and shows the window; ApplyFilter then makes the grid read through
 * ReadPositions, and PositionChanged follows the current row. The position window writes the row
 * and recomputes the stored totals. In both windows FFilling keeps the code's own changes to
 * controls from counting as the user's, and FModified enables saving. An empty FsBankReportID
 * means that the statement has not been stored yet.
 */
#include "charges/bank/taChargesBankReportAE.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/monit/Monit.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/taChargesBankReports.h"
#include "dictionaries/DataModel.DicManager.h"
#include "didactics/offer/taDidOfferAE.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MakeAction.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "students/editwindow/taEwdAddPractices.h"

#include <QScopeGuard>
#include <algorithm>
#include <memory>

namespace {

// Separates the fields of a grid record. SortLines and SearchPayer split records on it, so
// ReadPositions replaces it inside values.
const QString KSep = QStringLiteral("{#}");
const QString KPayerHint = QStringLiteral("Wpisz nr albumu studenta lub użyj przycisku -->");
// The position columns of every read, after the key and the payer's own.
const QString KPositionColumns = QStringLiteral(
    "D.BANKREP_ID, D.POSNO, D.POSDATE, D.DOCNO, D.WHO, D.WHO_ID, D.CHRG_TYPE, D.AMOUNT, D.DOCUMENT, D.DONE, D.FROM_ACC, "
    "D.FROM_NAME, D.TO_ACC, D.TO_NAME, D.DESCR, D.FK_DATE, D.FK_SOURCE, D.FK_OPER");
// Must equal the number of columns listed above, since ReadPositions copies that many cells by
// position and takes the dormitory from the cell after them. The order matters too: cell 11,
// FROM_NAME, is read by its index.
constexpr int KPositionColumnCount = 18;
// The order in which ReadPositions joins its fields: the key, the payer text, the 18 position
// columns and the dormitory, 21 in all. A change here needs the same change there.
const QString KGridFields = QStringLiteral(
    "ID,WHO_INFO,BANKREP_ID,POSNO,POSDATE,DOCNO,WHO,WHO_ID,CHRG_TYPE,AMOUNT,DOCUMENT,DONE,FROM_ACC,FROM_NAME,TO_ACC,"
    "TO_NAME,DESCR,FK_DATE,FK_SOURCE,FK_OPER,DORM_CD");

// Spaces around the number are allowed. Empty text, other characters and values beyond the int
// range, such as "3000000000", fail, and AValue is then 0, not its earlier value. Zero and
// negative numbers pass, so a caller that needs a positive ID must test for it.
bool WholeID(const QString& AText, int& AValue) {
  bool ok = false;
  AValue = AText.trimmed().toInt(&ok);
  return ok;
}

// An empty grid gives empty text, which WholeID refuses, so callers need no row check of their
// own.
QString CurrentCell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->CachedRowsCurrent() > 0 ? AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed() : QString();
}

// A missing, NULL or unreadable amount counts as zero, which suits a SUM over no rows. Plain
// spaces are removed first, so "1 250" is parsed as "1250".
TChargeAmount AmountOr0(const QString& AText) {
  QString t = AText.trimmed();
  t.remove(u' ');
  if (t.isEmpty() || IsNULLStr(t)) return {};
  return TChargeAmount::Parse(t).value_or(TChargeAmount());
}

bool OnlyDigits(const QString& AText) {
  // The range test admits '0' to '9' alone, whereas QChar::isDigit would also accept digits of
  // other scripts. Empty text is refused.
  return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The payer prefixes of a chosen payer in the position editor.
bool ShowsChosenPayer(const QString& AText) {
  // These prefixes are the ones ReadFromTable and the callers of SetPayer put before a name. A new
  // prefix must be added here too, or typing a digit would not replace the payer's text.
  for (const char* p : {"Firma:", "Student:", "Pracownik:", "Podanie rekrutacyjne:"})
    if (AText.contains(QString::fromUtf8(p))) return true;
  return false;
}

// Appends to both lists in step, so an index means the same type in each. A failed read leaves
// them as they came.
void ChargeTypes(QStringList& AIDs, QStringList& ANames) {
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID00810016"), QStringLiteral("CD, NME"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                      QString(), QStringLiteral("CD"), rows))
    for (const QStringList& r : rows) {
      AIDs << r.value(0).trimmed();
      ANames << r.value(1).trimmed();
    }
}

// A date value of zero or less counts as not set and gives empty text.
QString DateText(TDateTime AValue) {
  return AValue.Value() > 0 ? AValue.ToQDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// ------------------------------------------------------------------ rules

QString BankRepPayerSortKey(const QString& AText) {
  // One character replaces one, so the key of a name's beginning is the beginning of the name's
  // key; SearchPayer needs that for its prefix search. Lower-case Latin letters become capitals.
  // Lower-case Polish letters take the capital after their base letter, except ł, ź and ż, which
  // become '[', the character after 'Z'. So "gęś" gives "GFT". Other characters stay as they are.
  QString key;
  key.reserve(AText.size());
  for (const QChar c : AText) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') key += QChar(u - 32);
    else if (u == u'ą') key += u'B';
    else if (u == u'ć') key += u'D';
    else if (u == u'ę') key += u'F';
    else if (u == u'ń') key += u'O';
    else if (u == u'ó') key += u'P';
    else if (u == u'ś') key += u'T';
    else if (u == u'ł' || u == u'ź' || u == u'ż') key += u'[';
    else key += c;
  }
  return key;
}

QString BankRepTotalsText(TChargeAmount ATotal, int APositions, int AOrphans) {
  // With 12 positions and 3 unidentified payments the text ends in "/ 12 (+3)".
  return QStringLiteral("%1 / %2 (+%3)").arg(ChargeAmountCurrencyText(ATotal)).arg(APositions).arg(AOrphans);
}

// Decides whether a position may be saved again. In the advance regime a payment that refers to
// the position blocks it at once. Then, in both regimes, a realised position is blocked if charges
// were paid from it or a chargeback names it on either side.
bool BankReportPositionEditable(int APositionID, bool AAdvancePayments) {
  const QString id = QString::number(APositionID);
  if (AAdvancePayments &&
      SQL::Count(QStringLiteral("ID"), QStringLiteral("C_PAYMENTS"), QStringLiteral("C_REPDET_ID = '%1'").arg(id)) > 0) {
    MsgWarning(QStringLiteral("Ta pozycja wyciągu została wykorzystana do realizacji zobowiązania studenta!||Prosze "
                              "najpierw zlikwidować dyspozycję zobowiązania w liście opłat."));
    return false;
  }
  // A saved position is realised again: one that paid charges, or that a
  // chargeback links, would pay (or return) its money twice.
  TRows done;
  if (!TOOL_SelectRows(QStringLiteral("ID00810017"), QStringLiteral("DONE"), QStringLiteral("C_BANKREP_DET"),
                       QStringLiteral("ID=%1").arg(id), QString(), done))
    return false;
  // A position that is not realised needs neither of the counts below. A failed read of DONE, just
  // above, refuses the edit instead.
  if (done.isEmpty() || !Char2Bool(done.front().value(0).trimmed())) return true;
  const int paid = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_DETAILS"),
                              QStringLiteral("BANKREP_POS_ID = %1").arg(id));
  const int linked = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_CHARGEBACK"),
                                QStringLiteral("BANKREP_DET_ID = %1 OR BANKREP_DET_ID_FROM = %1").arg(id));
  if (paid != 0 || linked != 0) {
    MsgWarning(QStringLiteral("Ta pozycja wyciągu została już zrealizowana (opłacono nią opłaty lub jest powiązana ze "
                              "zwrotem).||Zapisanie zmian zrealizowałoby ją ponownie: pozycji nie można edytować."));
    return false;
  }
  return true;
}

// Undoing the dispositions, deleting the row and recomputing the totals share one transaction, so
// an exception in one step takes back the others.
bool DeleteBankReportPosition(int AStatementID, int APositionID) {
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return false;
  }
  try {
    // Payments made from the position are found through C_REPDET_ID and are undone first, while
    // the position they point to is still there.
    RevertBankReportDispositions(QStringLiteral("C_PAYMENTS CP"), QStringLiteral("CP.C_REPDET_ID = %1").arg(APositionID));
    SQL::DeleteE(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID = %1").arg(APositionID), false,
                 QStringLiteral("Niepowodzenie podczas usuwania pozycji wyciągu!"));
    if (!RecalcBankReportTotals(QString::number(AStatementID)))
      throw EDatabaseError(
          QStringLiteral("Błąd aktualizacji głownego rekordu wyciągu!||Żadne pozycje nie zostały usunięte."));
    if (!SQL::Commit())
      throw EDatabaseError(
          QStringLiteral("Bład potwierdzenia operacji kasowania!||Pozycje wyciągu nie zostały usunięte."));
    return true;
  } catch (const std::exception& e) {
    SQL::RollBack();
    MsgError(QString::fromUtf8(e.what()));
    return false;
  }
}

// --------------------------------------------------------- statement editor

TfrmChargesBankRepAE::TfrmChargesBankRepAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChargesBankRepAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChargesBankRepAE"));
  SetCaption(QStringLiteral("Dodawanie / edycja wyciągu bankowego"));
  Position = poMainFormCenter;
  Build();
  // Fills the account combo and the dormitory filter now. The grid part of ReloadConfig waits for
  // PrepareGrid, because the columns depend on the regime.
  ReloadConfig();
}

void TfrmChargesBankRepAE::Build() {
  SetClientWidth(1000);
  SetClientHeight(640);
  // Shared change handler. Code that fills controls sets FFilling first, so that loading a record
  // does not enable saving.
  const auto changed = [this](TObject*) {
    if (FFilling) return;
    FModified = true;
    UpdateSave();
  };
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 1000, 120);
  pHeader->SetAlign(alTop);
  const auto edit = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    AEdit = PlaceControl<TLigEdit>(this, pHeader, AName, ALeft, ATop, AWidth, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(130);
    AEdit->OnChange = changed;
  };
  edit(eNumber, "eNumber", "Numer wyciągu :", 24, 8, 400);
  eNumber->SetMaxLength(20);
  edit(eReportNr, "eReportNr", "Numer raportu :", 444, 8, 400);
  eReportNr->SetMaxLength(40);
  cbFinAccount = PlaceControl<TLigComboBox>(this, pHeader, "cbFinAccount", 24, 36, 400, 22);
  cbFinAccount->SetCaption(QStringLiteral("Konto księgowe :"));
  cbFinAccount->SetCtX(130);
  cbFinAccount->OnChange = [this](TObject*) {
    if (!FFilling) AccountChanged();
  };
  edit(eBank, "eBank", "Bank :", 444, 36, 400);
  eBank->SetReadOnly(true);
  // AccountChanged writes this field, so it must not report a change of its own. eTotal loses its
  // handler too, since RecountTotals rewrites it while the user just moves or filters.
  eBank->OnChange = nullptr;
  dtpReportDate = PlaceControl<TLigDatePicker>(this, pHeader, "dtpReportDate", 24, 64, 260, 22);
  dtpReportDate->SetCaption(QStringLiteral("Data raportu :"));
  dtpReportDate->SetCtX(130);
  dtpReportDate->OnChange = changed;
  edit(eTotal, "eTotal", "Suma kwot pozycji :", 444, 64, 400);
  eTotal->SetReadOnly(true);
  eTotal->OnChange = nullptr;
  eTotal->SetText(BankRepTotalsText(TChargeAmount(), 0, 0));

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 600, 1000, 40);
  pBottom->SetAlign(alBottom);
  btnSave = PlaceControl<TLigBitBtn>(this, pBottom, "btnSave", 780, 4, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetAnchors(akTop | akRight);
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 890, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  pPositions = PlaceControl<TLigPanel>(this, this, "pPositions", 0, 120, 1000, 480);
  pPositions->SetAlign(alClient);
  pInfo = PlaceControl<TLigPanel>(this, pPositions, "pInfo", 0, 0, 1000, 26);
  pInfo->SetAlign(alTop);
  pInfo->SetColor(RGB(255, 255, 200));
  lInfo = PlaceControl<TLigLabel>(this, pInfo, "lInfo", 8, 5, 800, 18);
  btnHideInfo = PlaceControl<TLigBitBtn>(this, pInfo, "btnHideInfo", 870, 1, 120, 24);
  btnHideInfo->SetCaption(QStringLiteral("Ukryj tę pomoc"));
  btnHideInfo->SetAnchors(akTop | akRight);
  btnHideInfo->OnClick = [this](TObject*) { pInfo->SetVisible(false); };
  pFilter = PlaceControl<TLigPanel>(this, pPositions, "pFilter", 0, 26, 1000, 34);
  pFilter->SetAlign(alTop);
  ofChrgType = PlaceControl<TLigFilter>(this, pFilter, "ofChrgType", 8, 6, 330, 22);
  ofChrgType->SetCaption(QStringLiteral("Typ opłaty:"));
  ofChrgType->SetCaptionAll(QStringLiteral("Wszystkie"));
  ofDorm = PlaceControl<TLigFilter>(this, pFilter, "ofDorm", 350, 6, 260, 22);
  ofDorm->SetCaption(QStringLiteral("DS:"));
  ofDorm->SetCaptionAll(QStringLiteral("Wszystkie"));
  for (TLigFilter* f : {ofChrgType, ofDorm})
    f->OnChange = [this](TObject*) {
      // Choosing a filter merely marks it as changed. The positions are read again when
      // ApplyFilter runs, from the button or from Ctrl+6.
      FFilterModified = true;
      btnApplyFilter->SetEnabled(true);
    };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilter, "btnApplyFilter", 630, 4, 180, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->SetEnabled(false);
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  pSearch = PlaceControl<TLigPanel>(this, pPositions, "pSearch", 0, 60, 1000, 30);
  pSearch->SetAlign(alTop);
  pSearch->SetVisible(false);
  eSearchName = PlaceControl<TLigEdit>(this, pSearch, "eSearchName", 8, 4, 300, 22);
  eSearchName->SetCaption(QStringLiteral("Nazwisko :"));
  eSearchName->SetCtX(80);
  eSearchName->SetMaxLength(15);
  // Enter searches; Escape hides the panel and gives the focus back to the grid. Zeroing the key
  // marks it as handled, so it goes no further.
  eSearchName->OnKeyDown = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey == VK_RETURN) {
      SearchPayer();
      AKey = 0;
    } else if (AKey == VK_ESCAPE) {
      pSearch->SetVisible(false);
      if (ogPositions->CanFocus()) ogPositions->SetFocus();
      AKey = 0;
    }
  };
  // Navigators sit unaligned in panels of their own.
  auto* pNavPositions = PlaceControl<TLigPanel>(this, pPositions, "pNavPositions", 0, 90, 1000, 32);
  pNavPositions->SetAlign(alTop);
  navPositions = PlaceControl<TLigNav>(this, pNavPositions, "navPositions", 0, 0, 520, 32);
  pLower = PlaceControl<TLigPanel>(this, pPositions, "pLower", 0, 330, 1000, 150);
  pLower->SetAlign(alBottom);
  pOrphans = PlaceControl<TLigPanel>(this, pLower, "pOrphans", 0, 0, 600, 150);
  pOrphans->SetAlign(alClient);
  auto* lOrphans = PlaceControl<TLigLabel>(this, pOrphans, "lOrphans", 0, 0, 600, 18);
  lOrphans->SetAlign(alTop);
  lOrphans->SetCaption(QStringLiteral("Opłaty niezidentyfikowane"));
  lOrphans->Font().SetStyle(fsBold);
  auto* pNavOrphans = PlaceControl<TLigPanel>(this, pOrphans, "pNavOrphans", 0, 18, 600, 32);
  pNavOrphans->SetAlign(alTop);
  navOrphans = PlaceControl<TLigNav>(this, pNavOrphans, "navOrphans", 0, 0, 400, 32);
  ogOrphans = PlaceControl<TLigGrid>(this, pOrphans, "ogOrphans", 0, 48, 600, 102);
  ogOrphans->SetAlign(alClient);
  pChargebacks = PlaceControl<TLigPanel>(this, pLower, "pChargebacks", 600, 0, 400, 150);
  pChargebacks->SetAlign(alRight);
  auto* lChargebacks = PlaceControl<TLigLabel>(this, pChargebacks, "lChargebacks", 0, 0, 400, 18);
  lChargebacks->SetAlign(alTop);
  lChargebacks->SetCaption(QStringLiteral("Zwroty"));
  lChargebacks->Font().SetStyle(fsBold);
  ogChargebacks = PlaceControl<TLigGrid>(this, pChargebacks, "ogChargebacks", 0, 18, 400, 132);
  ogChargebacks->SetAlign(alClient);
  ogPositions = PlaceControl<TLigGrid>(this, pPositions, "ogPositions", 0, 120, 1000, 210);
  ogPositions->SetAlign(alClient);

  // The positions: read by the window itself, the whole statement at once.
  TLigGrid* g = ogPositions;
  g->SQL_Table = QStringLiteral("C_BANKREP_DET D");
  g->SetCachedRows(0);
  // The grid gets its rows from ReadPositions instead of a query of its own, since the payer's
  // name comes from a different table for different kinds of payer. OnDataCountRecords likewise
  // returns the count of that read.
  g->FUNCT_ReadCachedRows = [this](TLigGrid*, int& AReturned, bool& AEnd, int, TQueryOptions, const QString& AStart) {
    ReadPositions(AReturned, AEnd, AStart);
  };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = FRowCount; };
  g->OnCurrentRowChange = [this](TObject*) { PositionChanged(); };
  g->OnDblClick = [this](TObject*) { EditPosition(); };
  AddRecordInfoPopup(g);
  g->SetLigNavigator(navPositions);
  navPositions->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbSearch,
                       onbFilters, onbCount})
    shown |= NavBit(b);
  navPositions->SetVisibleButtons(shown);
  navPositions->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { NavButtonClick(AButton); };

  TLigGrid* o = ogOrphans;
  TSortSchemeList* schemes = nullptr;
  o->SetGridColumns(QStringLiteral("POSNO,REPDATE,DOCNO,POSDATE,AMOUNT,FROMACC,FROMNAME,FROMID,TONAME,DESCRIPTION"),
                    QStringLiteral("ID,REP_ID,COMMENT,OWNER,ACCTYPE"),
                    QStringLiteral("Nr poz.,Data wyciągu,Numer dokumentu,Data operacji,Kwota,Z rachunku,Dłużnik,Kod "
                                   "dłużnika,Adresat,Tytułem"));
  const QString orphanFields = QStringLiteral(
      "ID,REP_ID,POSNO,REPDATE,DOCNO,POSDATE,AMOUNT,FROMACC,FROMNAME,FROMID,TONAME,DESCRIPTION,COMMENT,OWNER,ACCTYPE");
  o->DefineSQL_Fields(orphanFields, orphanFields);
  o->SQL_Table = QStringLiteral("C_ORPHAN_CHARGES ORPH");
  // The -1 stands for no statement until ReadFromTable puts the real ID in. RecountTotals and
  // DeleteCurrentOrphan reuse this filter text, so it has to carry the statement condition.
  o->SQL_Filter = QStringLiteral("(ID > -1) AND (REP_ID=-1)");
  o->DefineKeyColumns(QStringLiteral("ID"));
  o->SetColumnDataType(QStringLiteral("AMOUNT"), cdtFloat, -1, 2);
  o->SetColumnDataTypeDateTime(QStringLiteral("REPDATE"), QStringLiteral("yyyy-mm-dd"));
  o->SetColumnDataTypeDateTime(QStringLiteral("POSDATE"), QStringLiteral("yyyy-mm-dd"));
  schemes = o->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg pozycji"), {"POSNO", "ID"}, {"POSNO", "ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty wyciągu"), {"REPDATE", "ID"}, {"REPDATE", "ID"}, {"1899-12-30", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  o->QuietChangeSortScheme(0);
  o->SetLigNavigator(navOrphans);
  navOrphans->SetLigGrid(o);
  shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbDelete, onbEdit, onbRefresh, onbCount})
    shown |= NavBit(b);
  navOrphans->SetVisibleButtons(shown);
  navOrphans->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbDelete) DeleteCurrentOrphan();
    int id = 0;
    // Editing an unidentified payment is left to a hook, so the button does nothing while none is
    // installed. Both grids are refreshed after it has run.
    if (AButton == onbEdit && ResolveOrphanChargeHook && WholeID(CurrentCell(ogOrphans, "ID"), id)) {
      ResolveOrphanChargeHook(id);
      ogOrphans->Refresh();
      ogPositions->Refresh();
    }
  };

  TLigGrid* c = ogChargebacks;
  c->SetGridColumns(QStringLiteral("NUMBER,POSNO,AMOUNT,DESCR"), QStringLiteral("ID"),
                    QStringLiteral("Numer,Pozycja,Kwota,Opis"));
  // The join follows bankrep_det_id_from, so a row shows the statement number, position number and
  // text of the position the chargeback comes from. The filter uses the other link,
  // bankrep_det_id, which PositionChanged sets to the current position.
  c->DefineSQL_Fields(QStringLiteral("CHB.ID, BRM.NUMBER, BRD.POSNO, CHB.AMOUNT, BRD.DESCR"),
                      QStringLiteral("ID,NUMBER,POSNO,AMOUNT,DESCR"));
  c->SQL_Table = QStringLiteral(
      "C_CHARGEBACK CHB LEFT JOIN C_BANKREP_DET BRD on (CHB.bankrep_det_id_from = BRD.id) LEFT JOIN C_BANKREP_MAIN BRM "
      "on (BRD.BANKREP_ID=BRM.ID)");
  c->SQL_Filter = QStringLiteral("CHB.bankrep_det_id=-1");
  c->DefineKeyColumns(QStringLiteral("ID"));
  c->SetColumnDataType(QStringLiteral("AMOUNT"), cdtFloat, -1, 2);
  schemes = c->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg zwrotu"), {"ID"}, {"CHB.ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  c->QuietChangeSortScheme(0);

  ActionList = Make<TActionList>(this);
  // The shortcut respects the button's state, because Save itself does not look at FModified.
  MakeAction(this, ActionList, "acSave", "Ctrl+Enter", "", [this] {
    if (btnSave->Enabled()) Save();
  });
  MakeAction(this, ActionList, "acSearch", "Ctrl+1", "", [this] { NavButtonClick(onbSearch); });
  MakeAction(this, ActionList, "acToggleFilter", "Ctrl+3", "", [this] { NavButtonClick(onbFilters); });
  MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosuj aktualny filtr", [this] { ApplyFilter(); });
}

void TfrmChargesBankRepAE::ReloadConfig() {
  TLigForm::ReloadConfig();
  // Until Build has made the controls there is nothing to fill, so an early call ends here.
  if (!cbFinAccount) return;
  // Clearing and refilling the combo would otherwise count as a change of account. The chosen key
  // is kept aside and selected again afterwards.
  FFilling = true;
  const auto done = qScopeGuard([this] { FFilling = false; });
  const QString chosen = cbFinAccount->SelectedKey();
  cbFinAccount->Clear();
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID00810010"), QStringLiteral("ID, NAME"), QStringLiteral("C_FINACC"), QString(),
                      QStringLiteral("NAME, ID"), rows))
    for (const QStringList& r : rows) cbFinAccount->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
  if (!chosen.isEmpty()) cbFinAccount->SelectItemByKey(chosen);
  TOOL_FillFilterFromGenericDic(ofDorm, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DORMITORY")),
                                QStringLiteral("Brak DS"), false, false);
  QStringList ids, names;
  ChargeTypes(ids, names);
  // The positions' columns come with the regime.
  if (!FGridPrepared) return;
  // Keys and names are two parallel lists joined line by line, so the n-th code belongs to the
  // n-th name.
  ogPositions->SetColumnDataTypeKeysAndValues(QStringLiteral("CHRG_TYPE"), ids.join(QStringLiteral("\r\n")),
                                              names.join(QStringLiteral("\r\n")));
  if (const auto dorm = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DORMITORY")))
    ogPositions->SetColumnDataTypeKeysAndValues(QStringLiteral("DORM_CD"), dorm->GetFieldsZero(QStringLiteral("cd"), true),
                                                dorm->GetFieldsZero(QStringLiteral("sht"), true));
  // The advance regime shows no charge type column, and the filter panel goes as well, together
  // with its navigator button.
  if (AdvPayment) {
    pFilter->SetVisible(false);
    navPositions->SetVisibleButtons(navPositions->VisibleButtons() & ~NavBit(onbFilters));
  } else {
    ofChrgType->InitItems(ids.join(u'|'), names.join(u'|'), names.join(u'|'), QString());
  }
}

// Must run before ReadFromTable and ShowModal: until then the positions grid has no columns and
// AdvPayment has not been set. In the advance regime CHRG_TYPE moves to the second column list,
// which has no captions.
void TfrmChargesBankRepAE::PrepareGrid(bool RAdvp) {
  AdvPayment = RAdvp;
  FGridPrepared = true;
  TLigGrid* g = ogPositions;
  if (RAdvp)
    g->SetGridColumns(QStringLiteral("POSNO,POSDATE,WHO_INFO,AMOUNT,DONE,FROM_ACC,FROM_NAME,TO_ACC,TO_NAME,DESCR,DOCNO,"
                                     "DOCUMENT,FK_DATE,FK_SOURCE,FK_OPER,DORM_CD"),
                      QStringLiteral("BANKREP_ID,WHO,WHO_ID,ID,CHRG_TYPE"),
                      QStringLiteral("Nr poz.,Data,Osoba / Firma,Kwota,Zatw.,Rachunek dłużnika,Nazwa dłużnika,Rachunek "
                                     "Adresata,Nazwa adresata,Tytułem (opis),Nr dokumentu,Opis dokumentu,FK Data "
                                     "dokumentu,FK Dowód źródłowy,FK Treść operacji,DS"));
  else
    g->SetGridColumns(QStringLiteral("POSNO,POSDATE,WHO_INFO,CHRG_TYPE,AMOUNT,DONE,FROM_ACC,FROM_NAME,TO_ACC,TO_NAME,"
                                     "DESCR,DOCNO,DOCUMENT,FK_DATE,FK_SOURCE,FK_OPER,DORM_CD"),
                      QStringLiteral("BANKREP_ID,WHO,WHO_ID,ID"),
                      QStringLiteral("Nr poz.,Data,Osoba / Firma,Typ płatności,Kwota,Zrealiz.,Rachunek dłużnika,Nazwa "
                                     "dłużnika,Rachunek Adresata,Nazwa adresata,Tytułem (opis),Nr dokumentu,Opis "
                                     "dokumentu,FK Data dokumentu,FK Dowód źródłowy,FK Treść operacji,DS"));
  // The columns first: the fields and sort schemes name them.
  g->DefineSQL_Fields(KGridFields, KGridFields);
  g->DefineKeyColumns(QStringLiteral("ID"));
  auto* schemes = g->SortSchemeList();
  // Other methods depend on these schemes: SearchPayer switches to index 1, and SortLines
  // recognises the sort by payer by its name, so a renamed or moved scheme must be changed there
  // too. The first scheme orders by D.ID, not by POSNO.
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru pozycji"), {"ID"}, {"D.ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwiska/nazwy"), {"WHO_INFO", "ID"}, {"WHO_INFO", "D.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  for (const auto& [column, width] : {std::pair{"POSNO", 65}, std::pair{"POSDATE", 85}, std::pair{"WHO_INFO", 210},
                                      std::pair{"CHRG_TYPE", 100}, std::pair{"AMOUNT", 72}, std::pair{"DONE", 50}})
    g->SetColWidth(QLatin1String(column), width);
  g->SetColumnDataType(QStringLiteral("AMOUNT"), cdtFloat, -1, 2);
  g->SetColumnDataTypeDateTime(QStringLiteral("POSDATE"), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataTypeDateTime(QStringLiteral("FK_DATE"), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataTypeBool(QStringLiteral("DONE"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  g->SetColReadOnly(QStringLiteral("DONE"), true);
  g->SetGlyphYes(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
  // Called again now that FGridPrepared is set, so that the names of charge types and dormitories
  // reach the new columns.
  ReloadConfig();
}

// Builds the condition shared by the grid, the reads in ReadPositions and the totals. For
// statement 57 with types 3 and 11 chosen it gives (D.BANKREP_ID='57') and (D.CHRG_TYPE in
// (3,11)). Without a readable statement ID it uses -1. The columns carry the alias D, so a query
// using it must name C_BANKREP_DET D.
QString TfrmChargesBankRepAE::PositionsFilter() const {
  int id = 0;
  QString filter =
      QStringLiteral("(D.BANKREP_ID='%1')").arg(WholeID(FsBankReportID, id) ? QString::number(id) : QStringLiteral("-1"));
  if (!AdvPayment && ofChrgType->Restricts()) {
    QStringList types;
    // Codes that are not whole numbers are left out. If none remains, the type condition is
    // dropped, because an empty "in ()" is not valid SQL.
    for (const QString& t : ofChrgType->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
      if (int v = 0; WholeID(t, v)) types << QString::number(v);
    if (!types.isEmpty()) filter += QStringLiteral(" and ") + QStringLiteral("(D.CHRG_TYPE in (%1))").arg(types.join(u','));
  }
  return filter;
}

QString TfrmChargesBankRepAE::StatementText() const {
  return eNumber->Text().trimmed() + QStringLiteral(" z dnia ") + DateText(dtpReportDate->Date()) +
         QStringLiteral(" (Bank: ") + eBank->Text().trimmed() + u')';
}

// Loads the header and points the unidentified payments at this statement. Save calls it as well,
// so that the window afterwards shows what was really stored.
void TfrmChargesBankRepAE::ReadFromTable(const QString& AsID) {
  FsBankReportID = AsID.trimmed();
  FFilling = true;
  const auto done = qScopeGuard([this] { FFilling = false; });
  try {
    int id = 0;
    if (!WholeID(FsBankReportID, id)) throw EConvertError(QStringLiteral("ID = ") + FsBankReportID);
    // The ID is put into SQL texts elsewhere, so it is rewritten in plain form: " 057 " becomes
    // "57".
    FsBankReportID = QString::number(id);
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00810011"),
                         QStringLiteral("NUMBER, FINACC_ID, REPNO, REPDATE, TOTAL, NPOS, ORPHPOS, ADVP"),
                         QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("(ID='%1')").arg(id), QString(), rows) ||
        rows.isEmpty())
      throw EDatabaseError(QStringLiteral("C_BANKREP_MAIN ID = ") + FsBankReportID);
    const QStringList& r = rows.front();
    eNumber->SetText(r.value(0).trimmed());
    cbFinAccount->SelectItemByKey(r.value(1).trimmed());
    eReportNr->SetText(r.value(2).trimmed());
    // Ten characters are enough for the date, so a time after it does no harm. A date that cannot
    // be read is replaced by today's.
    const QDate date = QDate::fromString(r.value(3).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    dtpReportDate->SetDate(date.isValid() ? TDateTime::FromQDate(date) : Date());
    eTotal->SetText(BankRepTotalsText(AmountOr0(r.value(4)), r.value(5).trimmed().toInt(), r.value(6).trimmed().toInt()));
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych !"));
  }
  FFilling = false;
  // AccountChanged fills in the bank but also sets FModified, which is why the flag is cleared
  // after it and not before.
  AccountChanged();
  ogOrphans->SetSQL_Filter(QStringLiteral("(ID > -1) AND (REP_ID=") + (FsBankReportID.isEmpty() ? QStringLiteral("-1")
                                                                                                 : FsBankReportID) +
                           u')');
  FModified = false;
  UpdateSave();
}

// Shows the bank of the chosen account. The field is emptied when no account is chosen or nothing
// can be read, so the name of an earlier bank does not stay on display.
void TfrmChargesBankRepAE::AccountChanged() {
  FModified = true;
  const QString key = cbFinAccount->SelectedKey().trimmed();
  int id = 0;
  QString bank;
  TRows rows;
  if (key != QLatin1String("NULL") && WholeID(key, id) &&
      TOOL_SelectRows(QStringLiteral("ID00810012"), QStringLiteral("B.NME"),
                      QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"),
                      QStringLiteral("F.ID=%1").arg(id), QString(), rows) &&
      !rows.isEmpty())
    bank = rows.front().value(0).trimmed();
  eBank->SetText(bank);
  UpdateSave();
}

void TfrmChargesBankRepAE::DoShow() {
  TLigForm::DoShow();
  // The lower pages stay hidden until PositionChanged finds rows for them.
  pOrphans->SetVisible(false);
  pChargebacks->SetVisible(false);
  pLower->SetVisible(false);
  if (FsBankReportID.isEmpty()) {
    WindowType = wtAdd;
    // A new statement has no ID that positions could refer to, so just the header and the buttons
    // show until the first save.
    pPositions->SetVisible(false);
    SetClientHeight(pHeader->Height() + pBottom->Height() + 34);
    SetCaption(QStringLiteral("Dodanie wyciągu bankowego"));
    FFilling = true;
    // Proposes the account of the caller's current row, and the first account in the list if that
    // selects none.
    if (LigGrid && LigGrid->CachedRowsCurrent() > 0)
      cbFinAccount->SelectItemByKey(LigGrid->GetCurrentRowCell(QStringLiteral("FINACC_ID")).trimmed());
    if (cbFinAccount->ItemIndex() < 0 && cbFinAccount->Items().Count() > 0) cbFinAccount->SetItemIndex(0);
    dtpReportDate->SetDate(Date());
    eTotal->SetText(QStringLiteral("%1 / 0").arg(ChargeAmountCurrencyText(TChargeAmount())));
    FFilling = false;
    AccountChanged();
  } else {
    // WindowType must be wtEdit before ApplyFilter below, because PositionChanged stops early in
    // other modes and the lower pages would stay hidden.
    WindowType = wtEdit;
    pPositions->SetVisible(true);
    // Takes the screen height less 60 and less the window frame, but at least 400: a screen of
    // 1080 with a frame of 40 gives 980.
    SetClientHeight(std::max(400, Screen->Height() - 60 - (Height() - ClientHeight())));
    SetCaption(QStringLiteral("Edycja wyciągu bankowego"));
    lInfo->SetCaption(AdvPayment
                          ? QStringLiteral("Pozycje z tego wyciągu będą widoczne w oknie 'Zobowiązania studentów'.")
                          : QStringLiteral("Pozycje z tego wyciągu będą widoczne w oknie 'Lista opłat'."));
    ogOrphans->Refresh();
    ApplyFilter();
  }
  // In add mode AccountChanged has just marked the window as changed, so the flag is cleared last;
  // proposed values alone do not enable saving.
  FModified = false;
  UpdateSave();
}

void TfrmChargesBankRepAE::UpdateSave() {
  // The button may not exist yet when this is called. Once it does, saving needs a change, a
  // number, an account and a date.
  if (!btnSave) return;
  btnSave->SetEnabled(FModified && !eNumber->Text().trimmed().isEmpty() && cbFinAccount->ItemIndex() >= 0 &&
                      dtpReportDate->Date().Value() > 0);
}

bool TfrmChargesBankRepAE::Save() {
  // Repeats the conditions of UpdateSave apart from FModified, so a direct call cannot store a
  // header without a number, account or date.
  if (eNumber->Text().trimmed().isEmpty() || cbFinAccount->ItemIndex() < 0 || dtpReportDate->Date().Value() <= 0)
    return false;
  int account = 0;
  if (!WholeID(cbFinAccount->SelectedKey(), account)) return false;
  const QString number = eNumber->Text().trimmed().left(20);
  const TDateTime date = DateOf(dtpReportDate->Date());
  const bool adding = FsBankReportID.isEmpty();
  // The stored number is read first to see whether the user changed it. Charges paid from realised
  // positions carry a description with the statement number in C_DETAILS, and the user is asked
  // whether those texts should follow. Advance statements skip the question.
  if (!adding) {
    TRows stored;
    if (!TOOL_SelectRows(QStringLiteral("ID00810013"), QStringLiteral("NUMBER"), QStringLiteral("C_BANKREP_MAIN"),
                         QStringLiteral("(ID='%1')").arg(FsBankReportID), QString(), stored) ||
        stored.isEmpty()) {
      MsgError(QStringLiteral("Błąd podczas pobierania danych !"));
      return false;
    }
    if (stored.front().value(0).trimmed() != number && !AdvPayment &&
        MsgQuestion(QStringLiteral("Zmieniono numer wyciągu.||Czy chcesz zaktualizować numer wyciągu w opisie dla "
                                   "zrealizowanych pozycji?"))) {
      TRows bank, positions;
      TOOL_SelectRows(QStringLiteral("ID00810018"), QStringLiteral("B.SHT"),
                      QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"),
                      QStringLiteral("F.ID=%1").arg(account), QString(), bank);
      // The short name belongs to the account now chosen in the window, not to the stored one, so
      // the new descriptions agree with the header saved below.
      const QString shortName = bank.isEmpty() ? QString() : bank.front().value(0).trimmed();
      if (TOOL_SelectRows(QStringLiteral("ID00810003"), QStringLiteral("ID, POSNO, AMOUNT"),
                          QStringLiteral("C_BANKREP_DET"),
                          QStringLiteral("(BANKREP_ID=%1) and (DONE='%2')").arg(FsBankReportID, DBCharTrue()),
                          QStringLiteral("ID"), positions))
        for (const QStringList& p : positions) {
          int pos = 0;
          if (!WholeID(p.value(0), pos)) continue;
          TUpdateInsertSQL uis;
          uis.Put(QStringLiteral("BANKREP_DESCR"),
                  BankReportDescription(shortName, number, p.value(1).trimmed(), date, p.value(2).trimmed()));
          // Zero updated rows is accepted; a negative count is taken as an error, which is
          // reported and ends the loop.
          if (uis.UpdateCount(QStringLiteral("C_DETAILS"), QStringLiteral("BANKREP_POS_ID='%1'").arg(pos)) < 0) {
            MsgError(QStringLiteral("Błąd aktualizacji opisu opłat zrealizowanych pozycją %1!").arg(p.value(1).trimmed()));
            break;
          }
        }
    }
  }
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("NUMBER"), number);
  uis.Put(QStringLiteral("FINACC_ID"), account);
  uis.Put(QStringLiteral("REPNO"), eReportNr->Text().trimmed().left(40));
  uis.PutDate(QStringLiteral("REPDATE"), date);
  if (adding) {
    // A new header starts with zero totals, and RecalcBankReportTotals brings them up to date as
    // positions are saved. The regime is written on insertion alone: an update leaves ADVP as it
    // was.
    uis.Put(QStringLiteral("TOTAL"), 0);
    uis.Put(QStringLiteral("PK_ID"), 0);
    uis.Put(QStringLiteral("NPOS"), 0);
    uis.Put(QStringLiteral("ORPHPOS"), 0);
    uis.Put(QStringLiteral("ADVP"), AdvPayment);
    uis.Put(QStringLiteral("LOCK"), false);
    const int id = uis.InsertReturningField(QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("ID"), tfWithFooter);
    if (id <= 0) return false;
    // From here on the window has a stored statement, so the next Save updates it instead of
    // inserting a second one.
    FsBankReportID = QString::number(id);
  } else if (!uis.Update(QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("ID=%1").arg(FsBankReportID), tfWithFooter)) {
    return false;
  }
  if (LigGrid) LigGrid->Refresh();
  if (adding) {
    // The window does not close after the first save. It takes on the same edit layout that DoShow
    // gives a stored statement, so that positions can be added at once.
    WindowType = wtEdit;
    SetTop(30);
    pPositions->SetVisible(true);
    SetClientHeight(std::max(400, Screen->Height() - 65 - (Height() - ClientHeight())));
    SetCaption(QStringLiteral("Edycja wyciągu bankowego"));
    lInfo->SetCaption(AdvPayment
                          ? QStringLiteral("Pozycje z tego wyciągu będą widoczne w oknie 'Zobowiązania studentów'.")
                          : QStringLiteral("Pozycje z tego wyciągu będą widoczne w oknie 'Lista opłat'."));
  }
  // Sets the filter of the unidentified payments, so it must come before their refresh and before
  // ApplyFilter, whose totals use that filter.
  ReadFromTable(FsBankReportID);
  if (adding) {
    ogOrphans->Refresh();
    ApplyFilter();
  }
  FModified = false;
  UpdateSave();
  return true;
}

void TfrmChargesBankRepAE::ApplyFilter() {
  FFilterModified = false;
  btnApplyFilter->SetEnabled(false);
  // The filter is set before the refresh and the totals, because RecountTotals takes its condition
  // from the grid.
  ogPositions->SetSQL_Filter(PositionsFilter());
  ogPositions->Refresh();
  RecountTotals();
  PositionChanged();
}

void TfrmChargesBankRepAE::ReadPositions(int& AReturned, bool& AEndOfList, const QString& AStartCondition) {
  AReturned = 0;
  AEndOfList = true;
  // An empty result is set first, so that an early return leaves the grid with no rows rather than
  // with old ones.
  ogPositions->FReadData_RESULT = QStringLiteral("NONEXT{#}");
  // A start condition asks for rows after those already read. The first read returns the whole
  // statement, so there are none.
  if (!AStartCondition.trimmed().isEmpty()) return;
  SLRecords.clear();
  FRowCount = 0;
  const QString f = PositionsFilter();
  QString dorm;
  // The dormitory is a column of the student's record, so this condition goes into the student
  // read alone and positions of other payers stay in the list. Code 0 also matches a null
  // dormitory: codes 0 and 4 give ((S.DORM_CD in (0,4)) or (S.DORM_CD is null)).
  if (ofDorm->Restricts()) {
    QStringList codes;
    bool none = false;
    for (const QString& c : ofDorm->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
      if (int v = 0; WholeID(c, v)) {
        codes << QString::number(v);
        none = none || v == 0;
      }
    if (!codes.isEmpty())
      dorm = QStringLiteral(" and ((S.DORM_CD in (%1))%2)")
                 .arg(codes.join(u','), none ? QStringLiteral(" or (S.DORM_CD is null)") : QString());
  }
  struct TRead {
    // Describes one read for one payer kind. Payer lists the columns that come between D.ID and
    // the position columns, and Text builds the displayed name from them.
    const char* Who;
    QString Payer, Table, Extra;
    std::function<QString(const QStringList&)> Text;
  };
  const auto trimmed = [](const QStringList& ARow, int AIndex) { return ARow.value(AIndex).trimmed(); };
  // Cell 0 is D.ID, so the payer's own columns start at 1. The left joins keep a position whose
  // payer record is missing; its name parts are then blank. A position whose WHO is not 1 to 5 is
  // not read.
  const QList<TRead> reads = {
      {"1", QStringLiteral("S.NAME, S.FORENAME, S.ALBUM"),
       QStringLiteral("C_BANKREP_DET D left join E_STUDENTS S on (S.ID = D.WHO_ID and ") + f + QStringLiteral(") "), dorm,
       [&](const QStringList& r) {
         return trimmed(r, 1) + u' ' + trimmed(r, 2) + QStringLiteral(" (") + trimmed(r, 3) + u')';
       }},
      {"3", QStringLiteral("F.NAME1"),
       QStringLiteral("C_BANKREP_DET D left join C_FIRMS F on (F.ID = D.WHO_ID and ") + f + u')', QString(),
       [&](const QStringList& r) { return trimmed(r, 1); }},
      {"2", QStringLiteral("T.NAME, T.FORENAME, T.CODE"),
       QStringLiteral("C_BANKREP_DET D left join E_TEACHERS T on (T.ID = D.WHO_ID and ") + f + u')', QString(),
       [&](const QStringList& r) {
         return trimmed(r, 1) + u' ' + trimmed(r, 2) + QStringLiteral(" (") + trimmed(r, 3) + u')';
       }},
      {"4", QStringLiteral("CAND.NAME, CAND.FORENAME, CAND.REGNO, PREF.ID"),
       QStringLiteral("C_BANKREP_DET D left join REG_PREFERENCE PREF on (PREF.ID = D.WHO_ID and ") + f +
           QStringLiteral(") LEFT JOIN REG_CANDIDATE CAND ON PREF.CAND_REGNO = CAND.REGNO"),
       QString(),
       [&](const QStringList& r) {
         return trimmed(r, 1) + u' ' + trimmed(r, 2) + QStringLiteral(" (") + trimmed(r, 3) + QStringLiteral(" / ") +
                trimmed(r, 4) + u')';
       }},
      {"5", QString(), QStringLiteral("C_BANKREP_DET D"), QString(), [](const QStringList&) { return QString(); }},
  };
  QStringList lines;
  for (const TRead& read : reads) {
    // The commas tell how many payer columns there are: "S.NAME, S.FORENAME, S.ALBUM" has two,
    // which gives 3. An expression with a comma of its own in Payer would therefore shift the
    // cells after it.
    const int payerColumns = read.Payer.isEmpty() ? 0 : int(read.Payer.count(u',')) + 1;
    QString fields = QStringLiteral("D.ID");
    if (payerColumns) fields += QStringLiteral(", ") + read.Payer;
    fields += QStringLiteral(", ") + KPositionColumns;
    if (QLatin1String(read.Who) == QLatin1String("1")) fields += QStringLiteral(", S.DORM_CD");
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00810019"), fields, read.Table,
                         QStringLiteral("(D.WHO='%1') and ").arg(QLatin1String(read.Who)) + f + read.Extra,
                         QStringLiteral("D.ID"), rows)) {
      // One failed read empties the whole list, so that a statement is not shown with some kinds
      // of payer missing.
      FRowCount = 0;
      SLRecords.clear();
      return;
    }
    for (const QStringList& r : rows) {
      // For a student base is 4: D.ID and three payer cells come first, so POSNO is cell 5 and the
      // dormitory cell 22. Kind 5 has no payer cells, and its base is 1.
      const int base = 1 + payerColumns;
      QString payer = read.Text(r);
      // Kind 5 has no payer record to join, so the sender's name, FROM_NAME, stands in for the
      // payer.
      if (QLatin1String(read.Who) == QLatin1String("5")) payer = r.value(base + 11).trimmed();
      QStringList fieldsOut{r.value(0).trimmed(), payer};
      for (int i = 0; i < KPositionColumnCount; ++i) fieldsOut << r.value(base + i).trimmed();
      fieldsOut << (QLatin1String(read.Who) == QLatin1String("1") ? r.value(base + KPositionColumnCount).trimmed()
                                                                   : QString());
      for (QString& v : fieldsOut) {
        // A separator inside a value would split the record into wrong fields, so it becomes a
        // space. NULL markers become empty text.
        v.replace(KSep, QStringLiteral(" "));
        v.replace(QStringLiteral("{|}"), QStringLiteral(" "));
        if (IsNULLStr(v)) v.clear();
      }
      lines << fieldsOut.join(KSep);
    }
  }
  SLRecords = lines;
  // The five reads come one after another, so the order over the whole list is made here and not
  // by the database. The sort must precede the joining below: the grid then has its rows in the
  // order of SLRecords, and SearchPayer can turn an index into a row.
  SortLines();
  QString out;
  for (const QString& l : SLRecords) out += l + KSep + QStringLiteral("{|}");
  ogPositions->FReadData_RESULT = out + QStringLiteral("NONEXT{#}");
  FRowCount = int(SLRecords.size());
  AReturned = FRowCount;
  ogPositions->SetLastRecordCount(FRowCount);
}

void TfrmChargesBankRepAE::SortLines() {
  // Sorts by payer when the scheme has that name and by ID otherwise. Equal payer keys fall back
  // on the ID, so the order does not change from one read to the next. Both comparisons follow the
  // direction of the scheme's first column.
  TSortScheme* scheme = ogPositions->CurrentSortScheme();
  const bool byName = scheme && scheme->Name() == QLatin1String("Wg nazwiska/nazwy");
  const bool descending = scheme && scheme->Count() > 0 && scheme->GetColumnInfo(0)->SortDir == sdDesc;
  const auto id = [](const QString& ALine) { return ALine.section(KSep, 0, 0).toLongLong(); };
  std::stable_sort(SLRecords.begin(), SLRecords.end(), [&](const QString& A, const QString& B) {
    if (byName) {
      const int c = BankRepPayerSortKey(A.section(KSep, 1, 1)).compare(BankRepPayerSortKey(B.section(KSep, 1, 1)));
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return descending ? id(A) > id(B) : id(A) < id(B);
  });
}

void TfrmChargesBankRepAE::RecountTotals() {
  // The totals are counted in the database with the filter texts of the two grids, so they follow
  // the charge type filter. The totals stored in the header are not touched. If a read fails, the
  // text on display stays.
  const QString f = ogPositions->SQL_Filter;
  if (f.trimmed().isEmpty()) return;
  TRows positions, orphans;
  if (!TOOL_SelectRows(QStringLiteral("ID00810014"), QStringLiteral("SUM(AMOUNT), COUNT(*)"),
                       QStringLiteral("C_BANKREP_DET D"), f, QString(), positions) ||
      !TOOL_SelectRows(QStringLiteral("ID00810015"), QStringLiteral("sum(amount), count(*)"),
                       QStringLiteral("C_ORPHAN_CHARGES"), ogOrphans->SQL_Filter, QString(), orphans))
    return;
  const QStringList p = positions.value(0), o = orphans.value(0);
  // The two sums are added while the counts stay apart: two positions worth 100 and one
  // unidentified payment of 50 give a total of 150 and "/ 2 (+1)". A sum over no rows is null and
  // counts as zero.
  eTotal->SetText(BankRepTotalsText(AmountOr0(p.value(0)) + AmountOr0(o.value(0)), p.value(1).trimmed().toInt(),
                                    o.value(1).trimmed().toInt()));
}

void TfrmChargesBankRepAE::PositionChanged() {
  int id = -1;
  // WholeID leaves 0 on failure, so -1 is put back as the value for no position.
  if (!WholeID(CurrentCell(ogPositions, "ID"), id)) id = -1;
  ogChargebacks->SetSQL_Filter(QStringLiteral("CHB.bankrep_det_id=%1").arg(id));
  ogChargebacks->Refresh();
  if (WindowType != wtEdit) return;
  // The pages show when they have rows (counted: the grids read theirs
  // when painted).
  pChargebacks->SetVisible(id > 0 && SQL::Count(QStringLiteral("CHB.ID"), QStringLiteral("C_CHARGEBACK CHB"),
                                                ogChargebacks->SQL_Filter) > 0);
  pOrphans->SetVisible(SQL::Count(QStringLiteral("ORPH.ID"), QStringLiteral("C_ORPHAN_CHARGES ORPH"),
                                  ogOrphans->SQL_Filter) > 0);
  pLower->SetVisible(pChargebacks->Visible() || pOrphans->Visible());
  // Beside the unidentified payments the chargebacks keep to the right; alone they take the whole
  // panel.
  if (pOrphans->Visible() && pChargebacks->Visible()) pChargebacks->SetAlign(alRight);
  else if (pChargebacks->Visible()) pChargebacks->SetAlign(alClient);
}

void TfrmChargesBankRepAE::NavButtonClick(TLigNavBtn AButton) {
  switch (AButton) {
    case onbInsert: AddPosition(); break;
    case onbEdit: EditPosition(); break;
    case onbDelete: DeleteCurrentPosition(); break;
    case onbRefresh:
      ogOrphans->Refresh();
      RecountTotals();
      PositionChanged();
      break;
    case onbSearch:
      pSearch->SetVisible(!pSearch->Visible());
      if (pSearch->Visible() && eSearchName->CanFocus()) eSearchName->SetFocus();
      break;
    case onbFilters:
      // ReloadConfig removes the button in the advance regime, but Ctrl+3 still leads here, so the
      // regime is tested again.
      if (!AdvPayment) pFilter->SetVisible(!pFilter->Visible());
      break;
    default: break;
  }
}

void TfrmChargesBankRepAE::AddPosition() {
  if (FsBankReportID.isEmpty()) return;
  std::unique_ptr<TfrmChargesBankRepPosAE> editor(Make<TfrmChargesBankRepPosAE>(this));
  // DoShow and ClearForNew of the editor read these fields, so they must be set before ShowModal.
  editor->WindowType = wtAdd;
  editor->LigGrid = ogPositions;
  editor->StatementText = StatementText();
  editor->sBankReportID = FsBankReportID;
  editor->FAdvPayments = AdvPayment;
  editor->FirstDate = dtpReportDate->Date();
  if (ogPositions->CachedRowsCurrent() > 0) editor->FirstChrgType = CurrentCell(ogPositions, "CHRG_TYPE");
  editor->ShowModal();
  // In add mode the editor stays open after a save, so the count of saved rows, not the modal
  // result, tells whether the caller's list has to be refreshed.
  if (editor->FSavedCount > 0 && LigGrid) LigGrid->Refresh();
  RecountTotals();
}

void TfrmChargesBankRepAE::EditPosition() {
  int id = 0;
  if (!WholeID(CurrentCell(ogPositions, "ID"), id)) return;
  // Asked before the window opens, so that the user does not type changes that would be refused.
  // Save of the position editor asks again.
  if (!BankReportPositionEditable(id, AdvPayment)) return;
  std::unique_ptr<TfrmChargesBankRepPosAE> editor(Make<TfrmChargesBankRepPosAE>(this));
  editor->WindowType = wtEdit;
  editor->LigGrid = ogPositions;
  editor->StatementText = StatementText();
  editor->sBankReportID = FsBankReportID;
  editor->FAdvPayments = AdvPayment;
  editor->FirstDate = dtpReportDate->Date();
  // DoShow loads nothing in edit mode, so the position is read here before the window is shown.
  editor->ReadFromTable(QString::number(id));
  if (editor->ShowModal() == mrOk && LigGrid) LigGrid->Refresh();
  RecountTotals();
}

void TfrmChargesBankRepAE::DeleteCurrentPosition() {
  int id = 0, statement = 0;
  if (!WholeID(CurrentCell(ogPositions, "ID"), id) || !WholeID(FsBankReportID, statement)) return;
  // The position number goes into a message with HTML tags and is escaped for that reason.
  if (!MsgQuestion(QStringLiteral("Czy usunąć pozycję nr <b>%1</b> wyciągu?").arg(CurrentCell(ogPositions, "POSNO").toHtmlEscaped())))
    return;
  DeleteBankReportPosition(statement, id);
  ogPositions->Refresh();
  RecountTotals();
  PositionChanged();
  if (LigGrid) LigGrid->Refresh();
}

void TfrmChargesBankRepAE::DeleteCurrentOrphan() {
  int id = 0;
  if (!WholeID(CurrentCell(ogOrphans, "ID"), id)) return;
  if (!MsgQuestion(QStringLiteral("Czy usunąć wybraną płatność niezidentyfikowaną?"))) return;
  // The grid's own filter is added to the ID, so the row is deleted only while it still belongs to
  // this statement.
  if (!SQL::Delete(QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("(ID = %1) AND (%2)").arg(id).arg(ogOrphans->SQL_Filter),
                   true)) {
    MsgError(QStringLiteral("Niepowodzenie podczas usuwania wybranego rekordu !"));
    return;
  }
  // The stored header also counts unidentified payments, so it is recomputed before the caller's
  // list is refreshed below.
  RecalcBankReportTotals(FsBankReportID);
  ogOrphans->Refresh();
  ogPositions->Refresh();
  RecountTotals();
  PositionChanged();
  if (LigGrid) LigGrid->Refresh();
}

void TfrmChargesBankRepAE::SearchPayer() {
  // The typed text goes through the same key as the names, so the case of Latin letters does not
  // matter: "kow" becomes "KOW" and finds "Kowalska", whose key is "KOWALSKA".
  const QString wanted = BankRepPayerSortKey(eSearchName->Text().trimmed());
  if (wanted.isEmpty()) return;
  // Payer order puts names with the same beginning next to each other, so the grid switches to
  // scheme 1 before the search if it has another one.
  if (ogPositions->CurrentSortSchemeIndex() != 1) {
    ogPositions->QuietChangeSortScheme(1);
    ogPositions->Refresh();
  }
  for (int i = 0; i < SLRecords.size(); ++i)
    if (BankRepPayerSortKey(SLRecords[i].section(KSep, 1, 1)).startsWith(wanted)) {
      // SLRecords is indexed from 0, while the row passed to the grid is one higher. The loop ends
      // at the first match.
      ogPositions->GoToDataRow(i + 1);
      PositionChanged();
      break;
    }
  eSearchName->SetText(QString());
  pSearch->SetVisible(false);
  if (ogPositions->CanFocus()) ogPositions->SetFocus();
}

// ---------------------------------------------------------- position editor

TfrmChargesBankRepPosAE::TfrmChargesBankRepPosAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChargesBankRepPosAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChargesBankRepPosAE"));
  SetCaption(QStringLiteral("Dodawanie / edycja pozycji wyciągu bankowego"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(640);
  SetClientHeight(400);
  const auto changed = [this](TObject*) {
    if (FFilling) return;
    FModified = true;
    UpdateSave();
  };
  // Running vertical position: a field is placed at top, which then moves down by 28. The pick
  // buttons use top - 30 because they belong to the row just placed: eFinObject sits at 122, top
  // is then 150 and the buttons come at 120.
  int top = 10;
  const auto edit = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int AWidth, int AMax) {
    AEdit = PlaceControl<TLigEdit>(this, this, AName, 10, top, AWidth, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(130);
    if (AMax > 0) AEdit->SetMaxLength(AMax);
    AEdit->OnChange = changed;
    top += 28;
  };
  edit(eStatement, "eStatement", "Wyciąg bankowy :", 620, 0);
  eStatement->SetReadOnly(true);
  eStatement->OnChange = nullptr;
  edit(ePosNo, "ePosNo", "Numer pozycji :", 240, 9);
  ePosNo->SetDataType(edtInteger);
  dtpPosDate = PlaceControl<TLigDatePicker>(this, this, "dtpPosDate", 10, top, 260, 22);
  dtpPosDate->SetCaption(QStringLiteral("Data pozycji :"));
  dtpPosDate->SetCtX(130);
  dtpPosDate->OnChange = changed;
  top += 28;
  edit(eDocNo, "eDocNo", "Nr dokumentu :", 620, 40);
  edit(eFinObject, "eFinObject", "Osoba / firma :", 420, 100);
  // The payer field needs its own handler, because a typed payer must also be looked up:
  // FFinObjectModified makes OnExit and Save call ResolveAlbum.
  eFinObject->OnChange = [this](TObject*) {
    if (FFilling) return;
    FModified = true;
    FFinObjectModified = true;
    UpdateSave();
  };
  // The field accepts an album number; other payers come from the buttons. While the hint or a
  // chosen payer is shown, a digit clears the text and starts a new number, and another character
  // brings the hint back. Control characters such as Backspace pass through. Emptying AKey drops
  // the character.
  eFinObject->OnKeyPress = [this](TObject*, QChar& AKey) {
    const bool digit = AKey >= u'0' && AKey <= u'9';
    if (AKey < u' ') return;
    if (FHintShown || ShowsChosenPayer(eFinObject->Text())) {
      sWho = QStringLiteral("1");
      // The ID goes as soon as the user types over the payer, so that the old payer cannot be
      // saved under the new number.
      sWhoID.clear();
      if (digit) {
        FFilling = true;
        FHintShown = false;
        eFinObject->Font().SetStyle(TFontStyles());
        eFinObject->Font().SetColor(clWindowText);
        eFinObject->SetText(QString());
        FFilling = false;
      } else {
        ShowPayerHint();
        AKey = QChar();
      }
      return;
    }
    if (!digit) AKey = QChar();
    else sWho = QStringLiteral("1");
  };
  eFinObject->OnExit = [this](TObject*) {
    if (FFinObjectModified && sWho == QLatin1String("1") && !FHintShown) ResolveAlbum();
  };
  const auto button = [&](TLigBitBtn*& AButton, const char* AName, const char* AHint, int ALeft,
                          std::function<void()> ARun) {
    AButton = PlaceControl<TLigBitBtn>(this, this, AName, ALeft, top - 30, 46, 26);
    AButton->SetHint(QString::fromUtf8(AHint));
    AButton->SetCaption(QString::fromUtf8(AHint).left(1));
    AButton->OnClick = [ARun](TObject*) { ARun(); };
  };
  button(btnStudent, "btnStudent", "Wybierz studenta z listy", 436, [this] { PickStudent(); });
  btnStudent->SetCaption(QStringLiteral("S"));
  button(btnTeacher, "btnTeacher", "Wybierz pracownika z listy", 486, [this] { PickTeacher(); });
  btnTeacher->SetCaption(QStringLiteral("P"));
  button(btnFirm, "btnFirm", "Wybierz firmę z listy", 536, [this] { PickFirm(); });
  btnFirm->SetCaption(QStringLiteral("F"));
  button(btnPreference, "btnPreference", "Wpisz numer preferencji kandydata", 586, [this] { TypePreference(); });
  btnPreference->SetCaption(QStringLiteral("K"));
  ocbChargeType = PlaceControl<TLigComboBox>(this, this, "ocbChargeType", 10, top, 620, 22);
  ocbChargeType->SetCaption(QStringLiteral("Rodzaj opłaty :"));
  ocbChargeType->SetCtX(130);
  ocbChargeType->OnChange = changed;
  top += 28;
  edit(eAmount, "eAmount", "Kwota :", 260, 18);
  eAmount->OnKeyPress = [this](TObject*, QChar& AKey) { KeyFilterDecimal(eAmount, AKey, true); };
  edit(eDocument, "eDocument", "Opis dokum. :", 620, 20);
  edit(eFromAcc, "eFromAcc", "Z rachunku :", 620, 40);
  edit(eFromName, "eFromName", "Nazwa dłużnika :", 620, 150);
  edit(eToName, "eToName", "Adresat :", 620, 150);
  edit(eDescr, "eDescr", "Tytuł (opis) :", 620, 150);
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 420, top + 8, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Dodaj"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 530, top + 8, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // The height follows from the rows placed above: top ends at 346, so the client area gets 396.
  SetClientHeight(top + 50);
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acSave", "Ctrl+Enter", "", [this] {
    if (btnSave->Enabled()) Save();
  });
  QStringList ids, names;
  ChargeTypes(ids, names);
  for (int i = 0; i < ids.size(); ++i) ocbChargeType->AddItem(names[i], ids[i]);
}

void TfrmChargesBankRepPosAE::DoShow() {
  TLigForm::DoShow();
  eStatement->SetText(StatementText);
  ocbChargeType->SetVisible(!FAdvPayments || TOOL_VAccMode() == QLatin1String("xr"));
  if (WindowType == wtAdd) {
    SetCaption(QStringLiteral("Dodawanie pozycji wyciągu bankowego"));
    btnSave->SetCaption(QStringLiteral("&Dodaj"));
    // In edit mode ReadFromTable has filled the fields before the window is shown, so they are
    // cleared for a new position only.
    ClearForNew();
  } else {
    SetCaption(QStringLiteral("Edycja pozycji wyciągu bankowego"));
    btnSave->SetCaption(QStringLiteral("&Zapisz"));
  }
  UpdateSave();
}

void TfrmChargesBankRepPosAE::ShowPayerHint() {
  // FFilling keeps the hint from counting as typed text, and FHintShown tells UpdateSave, Save and
  // OnExit that the field holds no payer.
  FFilling = true;
  FHintShown = true;
  eFinObject->Font().SetStyle(fsItalic);
  eFinObject->Font().SetColor(clGrayText);
  eFinObject->SetText(KPayerHint);
  FFilling = false;
  UpdateSave();
}

// The pick buttons and ResolveAlbum set the payer through this method, so the kind, the ID and the
// text change together. FFinObjectModified is cleared because the text is now a name and must not
// be looked up as an album. FModified is set directly, since FFilling has silenced OnChange.
void TfrmChargesBankRepPosAE::SetPayer(const QString& AWho, const QString& AWhoID, const QString& AText) {
  FFilling = true;
  sWho = AWho;
  sWhoID = AWhoID;
  FHintShown = false;
  FFinObjectModified = false;
  eFinObject->Font().SetStyle(TFontStyles());
  eFinObject->Font().SetColor(clWindowText);
  eFinObject->SetText(AText);
  FFilling = false;
  FModified = true;
  UpdateSave();
}

// Runs when the window opens for a new position and again after one has been added. The date
// returns to the statement's date, or today if that is not set, and the charge type to the last
// one saved or, at first, that of the list's current row.
void TfrmChargesBankRepPosAE::ClearForNew() {
  FFilling = true;
  FsBRPositionID.clear();
  sWho = QStringLiteral("1");
  sWhoID.clear();
  dtpPosDate->SetDate(FirstDate.Value() > 0 ? FirstDate : Date());
  if (!FirstChrgType.isEmpty()) ocbChargeType->SelectItemByKey(FirstChrgType);
  eAmount->SetText(QStringLiteral("0"));
  for (TLigEdit* e : {eDocNo, eDocument, eFromAcc, eFromName, eToName, eDescr}) e->SetText(QString());
  TRows rows;
  int next = 1;
  if (TOOL_SelectRows(QStringLiteral("ID01840001"), QStringLiteral("MAX(POSNO)"), QStringLiteral("C_BANKREP_DET"),
                      QStringLiteral("BANKREP_ID=%1").arg(sBankReportID.toInt()), QString(), rows) &&
      !rows.isEmpty())
    next = rows.front().value(0).trimmed().toInt() + 1;
  ePosNo->SetText(QString::number(next));
  FFilling = false;
  ShowPayerHint();
  // The change flags are cleared after the fields and the hint are in place, so an untouched form
  // cannot be saved.
  FModified = false;
  FFinObjectModified = false;
  UpdateSave();
}

void TfrmChargesBankRepPosAE::ReadFromTable(const QString& AsID) {
  FFilling = true;
  const auto done = qScopeGuard([this] { FFilling = false; });
  try {
    int id = 0;
    if (!WholeID(AsID, id)) throw EConvertError(QStringLiteral("ID = ") + AsID);
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID01840003"),
                         QStringLiteral("POSNO, POSDATE, DOCNO, WHO, WHO_ID, AMOUNT, DOCUMENT, CHRG_TYPE, FROM_ACC, "
                                        "FROM_NAME, TO_NAME, DESCR"),
                         QStringLiteral("C_BANKREP_DET"), QStringLiteral("(ID='%1')").arg(id), QString(), rows) ||
        rows.isEmpty())
      throw EDatabaseError(QStringLiteral("C_BANKREP_DET ID = ") + AsID);
    const QStringList& r = rows.front();
    FsBRPositionID = QString::number(id);
    ePosNo->SetText(r.value(0).trimmed());
    const QDate date = QDate::fromString(r.value(1).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    dtpPosDate->SetDate(date.isValid() ? TDateTime::FromQDate(date) : Date());
    eDocNo->SetText(r.value(2).trimmed());
    sWho = r.value(3).trimmed();
    sWhoID = r.value(4).trimmed();
    QString name;
    // Kind 5 has no payer record, so the name shown is FROM_NAME, cell 9 of this query. For the
    // other kinds the name is looked up by kind and ID.
    if (sWho == QLatin1String("5")) name = r.value(9).trimmed();
    else if (!sWhoID.isEmpty()) TOOL_GetFinObjectFullName(sWho, sWhoID, QStringLiteral("$DEGREE $NAME $FORENAME"), name);
    // ShowsChosenPayer recognises these prefixes, which is how typing over a loaded payer starts a
    // new album number. Kind 5 gets no prefix.
    const QString prefix = sWho == QLatin1String("1")   ? QStringLiteral("Student: ")
                           : sWho == QLatin1String("2") ? QStringLiteral("Pracownik: ")
                           : sWho == QLatin1String("3") ? QStringLiteral("Firma: ")
                           : sWho == QLatin1String("4") ? QStringLiteral("Podanie rekrutacyjne: ")
                                                        : QString();
    FHintShown = false;
    eFinObject->SetText(prefix + name.trimmed());
    // The amount appears with two decimals and a comma, so 1250.00 is shown as "1250,00".
    // UpdateSave and Save parse this same text back.
    eAmount->SetText(AmountOr0(r.value(5)).SQL2().replace(u'.', u','));
    eDocument->SetText(r.value(6).trimmed());
    ocbChargeType->SelectItemByKey(r.value(7).trimmed());
    eFromAcc->SetText(r.value(8).trimmed());
    eFromName->SetText(r.value(9).trimmed());
    eToName->SetText(r.value(10).trimmed());
    eDescr->SetText(r.value(11).trimmed());
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych !"));
  }
  FModified = false;
  // The loaded text is a name, not an album number, so leaving the field unchanged must not start
  // a look-up.
  FFinObjectModified = false;
}

bool TfrmChargesBankRepPosAE::ResolveAlbum() {
  const QString album = eFinObject->Text().trimmed();
  // The field can also be filled by pasting, past the key filter, so the digits are checked again.
  // Leading zeros disappear in the conversion below: "00123" is searched as 123.
  if (!OnlyDigits(album) || album.size() > 9) {
    MsgWarning(QStringLiteral("Uwaga: Nieznany numer albumu !"));
    return false;
  }
  try {
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID01840002"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                         QStringLiteral("ALBUM=") + QString::number(album.toLongLong()), QStringLiteral("ID"), rows))
      throw EDatabaseError(QStringLiteral("E_STUDENTS"));
    if (rows.isEmpty()) {
      // An unknown album leaves the text for correction but no ID, so Save looks it up again and
      // refuses while it stays unknown.
      sWhoID.clear();
      MsgWarning(QStringLiteral("Uwaga: Nieznany numer albumu !"));
      return false;
    }
    // If several students share the number, the one with the lowest ID is taken, by the order of
    // the query.
    const QString id = rows.front().value(0).trimmed();
    QString name;
    TOOL_GetFinObjectFullName(QStringLiteral("1"), id, QString(), name);
    SetPayer(QStringLiteral("1"), id, QStringLiteral("Student: ") + name.trimmed());
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas konwersji numeru albumu na dane osobowe studenta !"));
    return false;
  }
}

void TfrmChargesBankRepPosAE::PickStudent() {
  TStudentBasicData student;
  // A cancelled choice or a negative ID leaves the payer as it was. The other pick methods also
  // return before SetPayer when nothing usable was chosen.
  if (!TOOL_PickEwdStudentBasicData(this, student) || student.ID < 0) return;
  QString name;
  TOOL_GetFinObjectFullName(QStringLiteral("1"), QString::number(student.ID), QString(), name);
  SetPayer(QStringLiteral("1"), QString::number(student.ID), QStringLiteral("Student: ") + name.trimmed());
}

void TfrmChargesBankRepPosAE::PickTeacher() {
  QString code;
  if (!PickTeacherHook || !PickTeacherHook(code) || code.trimmed().isEmpty()) return;
  // Positions name a teacher by row id, as the statement's reads join it.
  QString id, name, forename, degree;
  TOOL_GetTeacherIDByCode(code.trimmed(), id);
  if (id.trimmed().isEmpty() || !TOOL_GetTeacherNameByCode(code.trimmed(), name, forename, degree)) return;
  SetPayer(QStringLiteral("2"), id.trimmed(),
           QStringLiteral("Pracownik: ") + name.trimmed() + u' ' + forename.trimmed() + QStringLiteral(" (") +
               code.trimmed() + u')');
}

void TfrmChargesBankRepPosAE::PickFirm() {
  TPickedFirm firm;
  // The list of firms comes through a hook, so the button does nothing while none is installed.
  if (!PickFirmHook || !PickFirmHook(this, firm) || firm.ID.trimmed().isEmpty()) return;
  SetPayer(QStringLiteral("3"), firm.ID.trimmed(), QStringLiteral("Firma: ") + firm.Name.trimmed());
}

void TfrmChargesBankRepPosAE::TypePreference() {
  QString number;
  if (!GetValue(number, QStringLiteral("Podaj numer preferencji"), QString(), ecNormal, edtInteger)) return;
  int id = 0;
  if (!WholeID(number, id) || id <= 0) return;
  QString name;
  TOOL_GetFinObjectFullName(QStringLiteral("4"), QString::number(id), QStringLiteral("$DEGREE $NAME $FORENAME"), name);
  // An empty name is taken to mean that no such preference exists, and the payer does not change.
  if (name.trimmed().isEmpty()) return;
  SetPayer(QStringLiteral("4"), QString::number(id), QStringLiteral("Podanie rekrutacyjne: ") + name.trimmed());
}

void TfrmChargesBankRepPosAE::UpdateSave() {
  if (!btnSave) return;
  // The hint does not count as a payer. A charge type is required in the ordinary regime alone,
  // and the amount must parse and not be zero. Spaces are removed before parsing, so "1 250,50" is
  // read as "1250,50".
  const bool payer = !FHintShown && !eFinObject->Text().trimmed().isEmpty();
  const bool type = FAdvPayments || ocbChargeType->ItemIndex() >= 0;
  const auto amount = TChargeAmount::Parse(eAmount->Text().trimmed().remove(u' '));
  btnSave->SetEnabled(FModified && payer && type && amount && !amount->IsZero());
}

bool TfrmChargesBankRepPosAE::Save() {
  // Ctrl+Enter saves without leaving the payer field, so a typed album may not have been looked up
  // yet. Resolving it here keeps a position from being stored with an empty or earlier payer ID.
  if (sWho == QLatin1String("1") && (FFinObjectModified || sWhoID.isEmpty()) && !FHintShown && !ResolveAlbum())
    return false;
  const auto amount = TChargeAmount::Parse(eAmount->Text().trimmed().remove(u' '));
  if (!amount || amount->IsZero()) {
    MsgWarning(QStringLiteral("Nieprawidłowa kwota pozycji: <b>%1</b>").arg(eAmount->Text().toHtmlEscaped()));
    return false;
  }
  int who = 0, whoID = 0, statement = 0, posno = 0;
  if (!WholeID(sWho, who) || !WholeID(sWhoID, whoID) || !WholeID(sBankReportID, statement)) return false;
  if (!WholeID(ePosNo->Text(), posno)) {
    MsgWarning(QStringLiteral("Nieprawidłowy numer pozycji."));
    return false;
  }
  int positionID = 0;
  // FsBRPositionID is empty for a new position, which WholeID refuses; this separates an insert
  // from an update.
  const bool editing = WholeID(FsBRPositionID, positionID);
  // The position may have been realised since the window opened, so the question is put again just
  // before writing.
  if (editing && !BankReportPositionEditable(positionID, FAdvPayments)) return false;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  const auto restore = qScopeGuard([cursor] { Screen->SetCursor(cursor); });
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("BANKREP_ID"), statement);
  uis.Put(QStringLiteral("POSNO"), posno);
  uis.PutDate(QStringLiteral("POSDATE"), DateOf(dtpPosDate->Date()));
  uis.Put(QStringLiteral("DOCNO"), eDocNo->Text().trimmed().left(40));
  uis.Put(QStringLiteral("WHO"), who);
  uis.Put(QStringLiteral("WHO_ID"), whoID);
  // For a registration preference PREF_ID repeats the payer's ID; for other kinds it is 0. The
  // file import stores the same pair.
  uis.Put(QStringLiteral("PREF_ID"), who == 4 ? whoID : 0);
  uis.Put(QStringLiteral("AMOUNT"), amount->SQL4(), true);
  // Saving puts the position back to unused and, with DONE below, to unrealised, in an edit too.
  // That is why a position that has already paid something must be stopped by the check above.
  uis.Put(QStringLiteral("USED"), 0);
  uis.Put(QStringLiteral("CHARGEBACK"), 0);
  uis.Put(QStringLiteral("DOCUMENT"), eDocument->Text().trimmed().left(20));
  int type = 0;
  // The ordinary regime needs a chosen type with a numeric code; the advance regime stores 0
  // without looking at the combo.
  if (!FAdvPayments && !WholeID(ocbChargeType->SelectedKey(), type)) return false;
  uis.Put(QStringLiteral("CHRG_TYPE"), FAdvPayments ? 0 : type);
  uis.Put(QStringLiteral("DONE"), false);
  uis.Put(QStringLiteral("FROM_ACC"), eFromAcc->Text().trimmed().left(40));
  uis.Put(QStringLiteral("FROM_NAME"), eFromName->Text().trimmed().left(150));
  uis.Put(QStringLiteral("TO_NAME"), eToName->Text().trimmed().left(150));
  uis.Put(QStringLiteral("DESCR"), eDescr->Text().trimmed().left(150));
  // Kept for ClearForNew, so that a series of positions starts with the type last used.
  if (!FAdvPayments) FirstChrgType = QString::number(type);
  if (editing) {
    if (!uis.Update(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID=%1").arg(positionID), tfWithFooter)) return false;
  } else {
    const int id = uis.InsertReturningField(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID"), tfWithFooter);
    if (id <= 0) return false;
  }
  ++FSavedCount;
  // The totals come from stored rows, so they are recomputed after the insert or update and before
  // the window closes or is cleared.
  RecalcBankReportTotals(sBankReportID);
  if (LigGrid) LigGrid->Refresh();
  // An edit ends the window, while adding clears the form for the next position.
  if (editing) SetModalResult(mrOk);
  else ClearForNew();
  return true;
}

// ------------------------------------------------------------------ hooks

void OpenBankReportEditor(const QString& AKey, bool AAdvancePayments, TLigGrid* ACaller) {
  std::unique_ptr<TfrmChargesBankRepAE> editor(Make<TfrmChargesBankRepAE>(nullptr));
  editor->LigGrid = ACaller;
  editor->WindowType = AKey.trimmed().isEmpty() ? wtAdd : wtEdit;
  // Comes first because the load and the display that follow use the regime and the grid's
  // columns. An empty key skips the load, FsBankReportID stays empty, and DoShow then opens the
  // window for a new statement.
  editor->PrepareGrid(AAdvancePayments);
  if (!AKey.trimmed().isEmpty()) editor->ReadFromTable(AKey);
  editor->ShowModal();
}

void InstallBankReportEditors() {
  EditBankReportHook = [](const QString& AKey, bool AAdvancePayments) {
    // No calling grid is passed here, so saving refreshes no list, and a new statement has no
    // current row to take its account from. The editor tests the grid for null wherever it uses
    // it.
    OpenBankReportEditor(AKey, AAdvancePayments, nullptr);
  };
}

void UninstallBankReportEditors() { EditBankReportHook = nullptr; }
