/*
 * Shows the accounting posting reports in an MDI child window and lets the user filter, search,
 * print and delete them. AfterConstruction builds the controls and the grid over C_PK_MAIN; DoShow
 * loads the rows, and moving to another row runs ShowDetails, which totals that report's rows in
 * C_PK_DET. The navigator's buttons are dispatched in LigNavButtonClick. The current row's ID ties
 * these steps together, and the count label written by ShowDetails also decides whether
 * PrintCurrent goes on. Deletion goes through DeletePKReports, which removes reports and positions
 * in one transaction.
 */
#include "charges/reports/taChargesPKList.h"

#include <QRegularExpression>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "charges/reports/taChargesGeneratePK.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/sql/DB.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Grid.h"

// One condition serves both tables: it is used as given on C_PK_MAIN and with ID renamed to PK_ID
// on C_PK_DET. For example "ID in (3,5)" becomes "PK_ID in (3,5)" for the positions. A blank
// condition is refused without a message, since it would name no reports in particular.
bool DeletePKReports(const QString& AWhere) {
  if (AWhere.trimmed().isEmpty()) return false;
  // Matches ID as a whole word in either case. The look-behind and look-ahead leave longer names
  // such as PK_ID alone, and the dot in the look-behind also leaves a qualified name such as M.ID
  // unchanged.
  static const QRegularExpression id(QStringLiteral("(?<![A-Za-z0-9_.])ID(?![A-Za-z0-9_])"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString positions = AWhere;
  positions.replace(id, QStringLiteral("PK_ID"));
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return false;
  }
  try {
    SQL::DeleteE(QStringLiteral("C_PK_MAIN"), AWhere, false, QStringLiteral("Błąd usuwania raportu PK!"));
    SQL::DeleteE(QStringLiteral("C_PK_DET"), positions, false, QStringLiteral("Błąd usuwania pozycji raportu PK!"));
    // A failed commit is thrown so that it reaches the same rollback and message as a failed
    // delete.
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Błąd potwierdzenia usunięcia!"));
  } catch (const Exception& e) {
    // Nothing deleted, and said so: the list would only be read again.
    SQL::RollBack();
    MsgError(e.Message());
    return false;
  }
  return true;
}

QStringList PKSearchValues(const QString& AText) {
  const QStringList parts = AText.split(u'/');
  // The list shows "number / year": the scheme's keys are the year, then the number.
  if (parts.size() == 2) return {parts[1].trimmed(), parts[0].trimmed()};
  // Text with no slash or with more than one is searched as a single value: "2015" gives one key,
  // and "1/2/2015" stays whole.
  return {AText.trimmed()};
}

namespace {
// The trimmed text lets the callers convert an ID with toInt; a cell that holds no number then
// fails the conversion and stops them.
QString PKCell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
}
}  // namespace

TfrmChrgPKList::TfrmChrgPKList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmChrgPKList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgPKList"));
  SetCaption(QStringLiteral("Lista raportów PK"));
  SetBounds(0, 0, 640, 480);
  // The window is created anew through its registered form kind, so closing it frees it instead of
  // hiding it.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };

  pFilter = PlaceControl<TLigPanel>(this, this, "pFilter", 0, 0, 640, 34);
  pFilter->SetAlign(alTop);
  orfDates = PlaceControl<TLigRangeFilter>(this, pFilter, "orfDates", 120, 6, 250, 22);
  orfDates->SetCaption(QStringLiteral("Daty generowania:"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetCaptionAll(QStringLiteral("Wszystko"));
  orfDates->SetFullRange(true);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilter, "btnApplyFilter", 380, 4, 160, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 34, 640, 30);
  pSearch->SetAlign(alTop);
  pSearch->SetVisible(false);
  eSearch = PlaceControl<TLigEdit>(this, pSearch, "eSearch", 110, 4, 160, 22);
  eSearch->SetCaption(QStringLiteral("Numer raportu :"));
  eSearch->SetMaxLength(12);
  // Enter has to arrive in OnKeyPress as character 13 to start the search, so it must not move the
  // focus like Tab.
  eSearch->EnterAsTab = false;
  eSearch->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(27)) pSearch->SetVisible(false);
    else if (AKey == QChar(13)) Search();
  };

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 440, 640, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 400, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbDelete) | NavBit(onbRefresh) | NavBit(onbPrint) | NavBit(onbSearch) |
                            NavBit(onbFilters));
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 530, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetHint(QStringLiteral("Zamknij listę"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 396, 640, 44);
  pDetails->SetAlign(alBottom);
  const auto pair = [this](TLigLabel*& AValue, const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigLabel>(this, pDetails, "", 10, ATop, 100, 16);
    c->SetCaption(QString::fromUtf8(ACaption));
    AValue = PlaceControl<TLigLabel>(this, pDetails, AName, 115, ATop, 400, 16);
  };
  pair(lCount, "lCount", "Ilość pozycji:", 4);
  pair(lAmount, "lAmount", "Kwota:", 22);

  ogPKReports = PlaceControl<TLigGrid>(this, this, "ogPKReports", 0, 64, 640, 332);
  ogPKReports->SetAlign(alClient);
  ogPKReports->SetCachedRows(110);
  TLigGrid* g = ogPKReports;
  // The visible number column is merged from NUMBER and PK_YEAR. ID, NUMBER and PK_YEAR are still
  // needed as columns of their own, because ShowDetails, PrintCurrent and DeleteCurrent read them
  // by name through PKCell.
  g->SetGridColumns(QStringLiteral("MERG_NO_YEAR,DATE_FROM,DATE_TO,PRINT_DATE,CLOSED"),
                    QStringLiteral("ID,NUMBER,PK_YEAR"),
                    QStringLiteral("Numer,Data OD,Data DO,Data gen.,Zamknięty"));
  g->DefineSQL_Fields(QStringLiteral("ID, NUMBER, PK_YEAR, DATE_FROM, DATE_TO, PRINT_DATE, CLOSED"),
                      QStringLiteral("ID,NUMBER,PK_YEAR,DATE_FROM,DATE_TO,PRINT_DATE,CLOSED"));
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_NO_YEAR"), QStringLiteral("NUMBER,PK_YEAR"), QStringLiteral("| / |"),
                             cmmNormal);
  g->SQL_Table = QStringLiteral("C_PK_MAIN");
  // The same base condition starts the text in ApplyFilter, which appends the date limits to it;
  // keep the two alike.
  g->SetSQL_Filter(QStringLiteral("(ID > -1)"));
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const char* day : {"DATE_FROM", "DATE_TO", "PRINT_DATE"})
    g->SetColumnDataTypeDateTime(QLatin1String(day), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataTypeBool(QStringLiteral("CLOSED"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  g->SetColReadOnly(QStringLiteral("CLOSED"), true);
  g->SetGlyphYes(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
  // A row counts as disabled when its CLOSED equals DBCharTrue(), the same value that the column
  // above shows as its yes glyph.
  g->SetDisabledRowsColName(QStringLiteral("CLOSED"));
  g->SetDisabledRowsColValue(DBCharTrue());
  g->DisabledRowErasable = true;
  g->SetDisabledRowsEnabled(true);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The leading keys, year then number, must stay in the order PKSearchValues returns them. ID
  // comes last so that reports with equal year and number still have a definite order.
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"PK_YEAR", "NUMBER", "ID"}, {"PK_YEAR", "NUMBER", "ID"},
                     {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty"), {"PRINT_DATE", "ID"}, {"PRINT_DATE", "ID"}, {"1899-12-30", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogPKReports, QStringLiteral("ID"));
  };

  ActionList = Make<TActionList>(this);
  MakeAction(this, ActionList, "acClose", "Ctrl+F4", "", [this] { Close(); });
  MakeAction(this, ActionList, "acSearch", "Ctrl+1", "", [this] { LigNavButtonClick(onbSearch); });
  MakeAction(this, ActionList, "acToggleFilter", "Ctrl+3", "", [this] { pFilter->SetVisible(!pFilter->Visible()); });
  MakeAction(this, ActionList, "acToggleDetails", "Ctrl+4", "", [this] { pDetails->SetVisible(!pDetails->Visible()); });
  MakeAction(this, ActionList, "acApplyFilter", "Ctrl+G", "Zastosuj aktualny filtr", [this] { ApplyFilter(); });
}

void TfrmChrgPKList::DoShow() {
  TLigForm::DoShow();
  if (ogPKReports) {
    // The rows are first read here and not during construction. ShowDetails follows so that the
    // labels match the row the refresh leaves current.
    ogPKReports->Refresh();
    ShowDetails();
  }
}

void TfrmChrgPKList::ApplyFilter() {
  QString filter = QStringLiteral("(ID > -1)");
  // A full range adds no date condition. Otherwise both days are included whole: 2015-03-01 to
  // 2015-03-31 gives PRINT_DATE from '2015-03-01 00:00:00' to '2015-03-31 23:59:59', so a report
  // generated in the afternoon of the last day is still listed.
  if (!orfDates->FullRange())
    filter += QStringLiteral(" and (PRINT_DATE>='%1') and (PRINT_DATE<='%2')")
                  .arg(orfDates->DateFrom().ToQDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
                       orfDates->DateTo().ToQDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
  ogPKReports->SetSQL_Filter(filter);
  ogPKReports->Refresh();
  ShowDetails();
  if (ogPKReports->CanFocus()) ogPKReports->SetFocus();
}

void TfrmChrgPKList::ShowDetails() {
  // The zeros are written before anything can fail, so an empty grid, an unreadable ID or a failed
  // query leaves "0" and not the previous report's figures. PrintCurrent relies on exactly this
  // "0" text.
  lCount->SetCaption(QStringLiteral("0"));
  lAmount->SetCaption(QStringLiteral("0 / 0"));
  bool ok = false;
  const int id = PKCell(ogPKReports, "ID").toInt(&ok);
  if (ogPKReports->CachedRowsCurrent() <= 0 || !ok) return;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02240001"),
                       QStringLiteral("COUNT(*), SUM(Coalesce(AMOUNT_OWE, 0)), SUM(Coalesce(AMOUNT_HAVE, 0))"),
                       QStringLiteral("C_PK_DET"), QStringLiteral("PK_ID=%1").arg(id), QString(), rows) ||
      rows.isEmpty())
    return;
  // A sum that does not parse as an amount is shown as "0".
  const auto sum = [](const QString& A) {
    const auto a = TChargeAmount::Parse(A);
    return a ? a->SQL2() : QStringLiteral("0");
  };
  lCount->SetCaption(rows.front().value(0).trimmed());
  lAmount->SetCaption(sum(rows.front().value(1)) + QStringLiteral(" / ") + sum(rows.front().value(2)));
}

void TfrmChrgPKList::Search() {
  if (eSearch->Text().trimmed().isEmpty()) return;
  // The 13 is the code of Enter, passed as if the key had just been pressed in the search field.
  TOOL_GridSearchOnEnterMulti(13, 0, eSearch, ogPKReports, PKSearchValues(eSearch->Text()));
}

void TfrmChrgPKList::LigNavButtonClick(TLigNavBtn AButton) {
  switch (AButton) {
    case onbDelete: DeleteCurrent(); break;
    case onbPrint: PrintCurrent(); break;
    case onbSearch:
      // The search button toggles the panel; the focus moves to the field only when the panel has
      // just been opened.
      pSearch->SetVisible(!pSearch->Visible());
      if (pSearch->Visible() && eSearch->CanFocus()) eSearch->SetFocus();
      break;
    case onbFilters: pDetails->SetVisible(!pDetails->Visible()); break;
    case onbRefresh:
      ogPKReports->Refresh();
      ShowDetails();
      break;
    default: break;
  }
}

void TfrmChrgPKList::PrintCurrent() {
  bool ok = false;
  const int id = PKCell(ogPKReports, "ID").toInt(&ok);
  if (ogPKReports->CachedRowsCurrent() <= 0 || !ok) return;
  // The label holds the count that ShowDetails read for the current row, so an empty report is
  // refused here without another query. Changing how lCount is formatted would break this
  // comparison.
  if (lCount->Caption() == QLatin1String("0")) {
    MsgWarning(QStringLiteral("Ten raport PK nie zawiera żadnej pozycji.||Pustego raportu nie można drukować."));
    return;
  }
  PrintPK(id, this);
}

void TfrmChrgPKList::DeleteCurrent() {
  if (ogPKReports->CachedRowsCurrent() <= 0) return;
  // The number and year are escaped because the message is written with markup, and a character
  // such as "<" in them would be read as a tag.
  if (!MsgQuestion(QStringLiteral("Czy usunąć raport PK <b>%1 / %2</b> wraz z pozycjami?")
                       .arg(PKCell(ogPKReports, "NUMBER").toHtmlEscaped(), PKCell(ogPKReports, "PK_YEAR").toHtmlEscaped())))
    return;
  DeletePKReports(ogPKReports->SQL_SelectionWhere());
  // The list is read again whether or not the deletion succeeded, since DeletePKReports has
  // already reported a failure.
  ogPKReports->Refresh();
  ShowDetails();
}

void RegisterPKListWindow() {
  // The window kind's integer argument is ignored: this list needs no parameter to open.
  RegisterFormKind(PKListFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmChrgPKList>(AOwner, fsMDIChild);
  });
}
