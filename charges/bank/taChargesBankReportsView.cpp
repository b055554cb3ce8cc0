/*
 * Fills four linked lists: bank statements, the student positions of the current statement, the
 * charges that position paid, and the charges of the same student and type. A row change among the
 * statements runs StatementChanged, which refilters the positions and goes on to PositionChanged,
 * which refilters both charge lists; the grids' current rows are the state they share.
 * AfterConstruction starts the lower lists on key 0 and DoShow loads the chain from the top.
 * ReloadConfig supplies the names shown for account and charge type codes.
 */
#include "charges/bank/taChargesBankReportsView.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Tests for a cached current row first, so an empty grid gives an empty text and no cell is read.
QString ViewCell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->CachedRowsCurrent() > 0 ? AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed() : QString();
}

// The key of a grid's current row as a number text; empty when it is none.
QString ViewKey(TLigGrid* AGrid, const char* AColumn) {
  // These keys are pasted into SQL filters, so only text that parses as a whole number gets
  // through: "42" gives "42", while an empty cell or "4a" gives an empty text, which the filters
  // replace with 0.
  bool ok = false;
  const qint64 v = ViewCell(AGrid, AColumn).toLongLong(&ok);
  return ok ? QString::number(v) : QString();
}

// Common setup of the two charge lists. It leaves SQL_Filter to the caller, which has to set one
// for each grid, since nothing here limits the rows of C_DETAILS.
void ChargesGrid(TLigGrid* AGrid) {
  AGrid->SetGridColumns(QStringLiteral("AMOUNT_TOTAL,DATE_TO,PAYED"), QStringLiteral("ID"),
                        QStringLiteral("Kwota,Data płat.,Zapłacone"));
  AGrid->DefineSQL_Fields(QStringLiteral("ID, AMOUNT_TOTAL, DATE_TO, PAYED"),
                          QStringLiteral("ID,AMOUNT_TOTAL,DATE_TO,PAYED"));
  AGrid->SQL_Table = QStringLiteral("C_DETAILS");
  AGrid->DefineKeyColumns(QStringLiteral("ID"));
  AGrid->SetColWidth(QStringLiteral("AMOUNT_TOTAL"), 75);
  AGrid->SetColWidth(QStringLiteral("DATE_TO"), 90);
  AGrid->SetColWidth(QStringLiteral("PAYED"), 50);
  AGrid->SetColumnDataType(QStringLiteral("AMOUNT_TOTAL"), cdtFloat, -1, 2);
  AGrid->SetColumnDataTypeDateTime(QStringLiteral("DATE_TO"), QStringLiteral("yyyy-mm-dd"));
  AGrid->SetColumnDataTypeBool(QStringLiteral("PAYED"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  AGrid->SetColReadOnly(QStringLiteral("PAYED"), true);
  AGrid->SetGlyphYes(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
  auto* schemes = AGrid->SortSchemeList();
  schemes->Clear();
  // ID as the last key gives charges with the same DATE_TO a fixed order, the lower ID first.
  schemes->AddScheme(QStringLiteral("Wg daty opłaty"), {"DATE_TO", "ID"}, {"DATE_TO", "ID"}, {"1899-12-30", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  AGrid->QuietChangeSortScheme(0);
  AGrid->OnDataCountRecords = [AGrid](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(AGrid, QStringLiteral("ID")); };
}

}  // namespace

TfrmBankRepView::TfrmBankRepView(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// Works in order: controls, then columns, filters and handlers, then ReloadConfig. The row-change
// handlers use the other grids and the lCharges4Stud label, so these have to exist before a
// handler is attached.
void TfrmBankRepView::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmBankRepView"));
  SetCaption(QStringLiteral("Wyciągi bankowe + opłaty studentów"));
  SetBounds(0, 0, 1000, 680);
  // Closing frees the form instead of hiding it, so a pointer to it must not be used after Close.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 640, 1000, 40);
  pBottom->SetAlign(alBottom);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 890, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acClose", "Ctrl+F4", "", [this] { Close(); });

  // Left: statements over positions; right: the two charge lists.
  auto* pRight = PlaceControl<TLigPanel>(this, this, "pRight", 600, 0, 400, 640);
  pRight->SetAlign(alRight);
  const auto heading = [this](TWinControl* AParent, TLigLabel*& ALabel, const char* AName, const QString& AText) {
    ALabel = PlaceControl<TLigLabel>(this, AParent, AName, 0, 0, 400, 18);
    ALabel->SetAlign(alTop);
    ALabel->SetCaption(AText);
  };
  auto* pTopLeft = PlaceControl<TLigPanel>(this, this, "pTopLeft", 0, 0, 600, 300);
  pTopLeft->SetAlign(alTop);
  heading(pTopLeft, lReports, "lReports",
          QStringLiteral("Lista pokazuje TYLKO wyciągi bankowe z co najmniej 1 zrealizowaną kwotą na wyciągu :"));
  ogReports = PlaceControl<TLigGrid>(this, pTopLeft, "ogReports", 0, 18, 600, 282);
  ogReports->SetAlign(alClient);
  auto* pLeft = PlaceControl<TLigPanel>(this, this, "pLeft", 0, 300, 600, 340);
  pLeft->SetAlign(alClient);
  heading(pLeft, lPositions, "lPositions", QStringLiteral("Lista pokazuje WSZYSTKIE kwoty na powyższym wyciągu :"));
  ogPositions = PlaceControl<TLigGrid>(this, pLeft, "ogPositions", 0, 18, 600, 322);
  ogPositions->SetAlign(alClient);
  auto* pCharges = PlaceControl<TLigPanel>(this, pRight, "pCharges", 0, 0, 400, 300);
  pCharges->SetAlign(alTop);
  heading(pCharges, lCharges, "lCharges", QStringLiteral("Opłaty zrealizowane pozycją wyciągu :"));
  ogCharges = PlaceControl<TLigGrid>(this, pCharges, "ogCharges", 0, 18, 400, 282);
  ogCharges->SetAlign(alClient);
  auto* pOther = PlaceControl<TLigPanel>(this, pRight, "pOther", 0, 300, 400, 340);
  pOther->SetAlign(alClient);
  heading(pOther, lCharges4Stud, "lCharges4Stud", QStringLiteral("Pozostałe opłaty tej osoby typu %1 :").arg(QString()));
  ogCharges4Stud = PlaceControl<TLigGrid>(this, pOther, "ogCharges4Stud", 0, 18, 400, 322);
  ogCharges4Stud->SetAlign(alClient);

  TLigGrid* g = ogReports;
  g->SetGridColumns(QStringLiteral("NUMBER,REPDATE,FINACC_ID,TOTAL,NPOS,REPNO"), QStringLiteral("ID,LOCK,PK_ID"),
                    QStringLiteral("Numer wyciągu,Data wyciągu,Konto księgowe/bank,Kwota,Iość poz.,Numer raportu"));
  g->DefineSQL_Fields(QStringLiteral("M.ID, M.NUMBER, M.FINACC_ID, M.REPNO, M.REPDATE, M.NPOS, M.TOTAL, M.LOCK, M.PK_ID"),
                      QStringLiteral("ID,NUMBER,FINACC_ID,REPNO,REPDATE,NPOS,TOTAL,LOCK,PK_ID"));
  g->SQL_Table = QStringLiteral("C_BANKREP_DET D, C_BANKREP_MAIN M");
  // The join gives one row for each realised student position (WHO=1), so a statement without any
  // is left out.
  g->SQL_Filter = QStringLiteral("(M.ID=D.BANKREP_ID) and (D.WHO=1) and (D.DONE='%1')").arg(DBCharTrue());
  // A statement with three realised positions comes out of the join three times; DISTINCT folds
  // these into one row, which works because the select takes columns of M only.
  g->SQL_Distinct = sdAlways;
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"NUMBER", 140}, std::pair{"REPDATE", 90}, std::pair{"FINACC_ID", 150},
                                      std::pair{"TOTAL", 70}, std::pair{"NPOS", 60}, std::pair{"REPNO", 110}})
    g->SetColWidth(QLatin1String(column), width);
  g->SetColumnDataType(QStringLiteral("TOTAL"), cdtFloat, -1, 2);
  g->SetColumnDataTypeDateTime(QStringLiteral("REPDATE"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"NUMBER", "ID"}, {"M.NUMBER", "M.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty wyciągu"), {"REPDATE", "NUMBER", "ID"}, {"M.REPDATE", "M.NUMBER", "M.ID"},
                     {"1899-12-30", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Has to count as the list does: a plain count of M.ID would give 3 for the statement with three
  // realised positions that is listed once.
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("DISTINCT M.ID")); };
  g->OnCurrentRowChange = [this](TObject*) { StatementChanged(); };

  TLigGrid* p = ogPositions;
  p->SetGridColumns(QStringLiteral("POSNO,POSDATE,NAME,FORENAME,ALBUM,DEGNO,CHRG_TYPE,AMOUNT,DONE"),
                    QStringLiteral("BANKREP_ID,DOCNO,DOCUMENT,ID,SID"),
                    QStringLiteral("Nr poz.,Data,Nazwisko,Imię,Album,Fakultet,Typ opłaty,Kwota,Zrealiz."));
  // Both tables have an ID: D.ID stays ID, the position's key, and S.ID becomes SID, from which
  // PositionChanged finds the student's charges. The two lists are matched by place, so a column
  // added to one needs its name at the same place in the other.
  p->DefineSQL_Fields(QStringLiteral("D.ID, D.DONE, D.BANKREP_ID, D.POSNO, D.POSDATE, D.DOCNO, S.ID, S.NAME, S.FORENAME, "
                                     "S.ALBUM, S.DEGNO, D.CHRG_TYPE, D.AMOUNT, D.DOCUMENT"),
                      QStringLiteral("ID,DONE,BANKREP_ID,POSNO,POSDATE,DOCNO,SID,NAME,FORENAME,ALBUM,DEGNO,CHRG_TYPE,"
                                     "AMOUNT,DOCUMENT"));
  p->SQL_Table = QStringLiteral("C_BANKREP_DET D, E_STUDENTS S");
  // Key 0 stands for no statement until StatementChanged sets a real one. The join to E_STUDENTS
  // sits in this filter, so a replacement has to repeat D.WHO_ID=S.ID, or each position would be
  // paired with every student.
  p->SQL_Filter = QStringLiteral("(D.BANKREP_ID=0) and (D.WHO=1) and (D.WHO_ID=S.ID)");
  p->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"POSNO", 45}, std::pair{"POSDATE", 90}, std::pair{"CHRG_TYPE", 100},
                                      std::pair{"AMOUNT", 65}, std::pair{"DONE", 50}})
    p->SetColWidth(QLatin1String(column), width);
  p->SetColumnDataType(QStringLiteral("AMOUNT"), cdtFloat, -1, 2);
  p->SetColumnDataTypeDateTime(QStringLiteral("POSDATE"), QStringLiteral("yyyy-mm-dd"));
  p->SetColumnDataTypeBool(QStringLiteral("DONE"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  p->SetColReadOnly(QStringLiteral("DONE"), true);
  p->SetGlyphYes(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
  schemes = p->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru pozycji"), {"POSNO", "ID"}, {"D.POSNO", "D.ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  p->QuietChangeSortScheme(0);
  p->OnDataCountRecords = [p](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(p, QStringLiteral("D.ID")); };
  p->OnCurrentRowChange = [this](TObject*) { PositionChanged(); };

  ChargesGrid(ogCharges);
  ogCharges->SQL_Filter = QStringLiteral("(BANKREP_POS_ID=0)");
  ChargesGrid(ogCharges4Stud);
  ogCharges4Stud->SQL_Filter = QStringLiteral("WHO=1 and WHO_ID=0 and CHRG_TYPE=0");
  // The grid pointer is captured by value, so each list opens its own current charge after the
  // loop variable is gone.
  for (TLigGrid* c : {ogCharges, ogCharges4Stud}) c->OnDblClick = [this, c](TObject*) { EditCharge(c); };
  // Comes last because it sets value texts on columns of ogReports and ogPositions that are
  // defined above.
  ReloadConfig();
}

// Loads the data on showing, not on construction. StatementChanged is called outright, so the
// lower lists are brought up to date even if Refresh reports no row change, for example when there
// are no statements.
void TfrmBankRepView::DoShow() {
  TLigForm::DoShow();
  if (!ogReports) return;
  ogReports->Refresh();
  StatementChanged();
}

// Rebuilds the code-to-name texts of two columns, accounts in ogReports and charge types in
// ogPositions. When a select fails its lists stay empty and the column is given empty texts.
void TfrmBankRepView::ReloadConfig() {
  TRows accounts, types;
  QStringList ids, names, typeIDs, typeNames;
  if (TOOL_SelectRows(QStringLiteral("ID01440001"), QStringLiteral("F.ID, F.NAME, B.NME"),
                      QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"), QString(),
                      QStringLiteral("F.ID"), accounts))
    for (const QStringList& r : accounts) {
      ids << r.value(0).trimmed();
      // The left join keeps an account that has no matching bank; its text then ends in "()".
      names << r.value(1).trimmed() + QStringLiteral(" (") + r.value(2).trimmed() + u')';
    }
  // Keys and names are paired by their place in the two texts, so both lists have to grow by one
  // entry per row.
  ogReports->SetColumnDataTypeKeysAndValues(QStringLiteral("FINACC_ID"), ids.join(QStringLiteral("\r\n")),
                                            names.join(QStringLiteral("\r\n")));
  if (TOOL_SelectRows(QStringLiteral("ID01440002"), QStringLiteral("CD, NME"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                      QString(), QStringLiteral("CD"), types))
    for (const QStringList& r : types) {
      typeIDs << r.value(0).trimmed();
      typeNames << r.value(1).trimmed();
    }
  ogPositions->SetColumnDataTypeKeysAndValues(QStringLiteral("CHRG_TYPE"), typeIDs.join(QStringLiteral("\r\n")),
                                              typeNames.join(QStringLiteral("\r\n")));
}

// Replaces the positions filter, refreshes, then calls PositionChanged. The refresh must come
// before that call, because PositionChanged reads the current row of ogPositions, which would
// otherwise still belong to the former statement.
void TfrmBankRepView::StatementChanged() {
  const QString id = ViewKey(ogReports, "ID");
  // An empty id would leave "D.BANKREP_ID=" with nothing to compare and break the SQL; 0 keeps it
  // valid.
  ogPositions->SetSQL_Filter(QStringLiteral("(D.BANKREP_ID=%1) and (D.WHO=1) and (D.WHO_ID=S.ID)")
                                 .arg(id.isEmpty() ? QStringLiteral("0") : id));
  ogPositions->Refresh();
  PositionChanged();
}

// Derives both charge filters and the heading from the current statement and position. One change
// of statement may run it twice, from the grid's handler and from StatementChanged; it only reads
// and refilters, so the second run gives the same result.
void TfrmBankRepView::PositionChanged() {
  const QString statement = ViewKey(ogReports, "ID"), position = ViewKey(ogPositions, "ID");
  // Without both rows the values stay blank and the filters fall back to 0, so the lists do not
  // keep the charges of an earlier position.
  const bool chosen = !statement.isEmpty() && !position.isEmpty();
  const QString student = chosen ? ViewKey(ogPositions, "SID") : QString();
  const QString type = chosen ? ViewKey(ogPositions, "CHRG_TYPE") : QString();
  ogCharges->SetSQL_Filter(QStringLiteral("(BANKREP_POS_ID=%1)").arg(chosen ? position : QStringLiteral("0")));
  ogCharges->Refresh();
  QString typeName;
  TRows rows;
  // The lookup is skipped when there is no type, since its condition would end at "CD=". If it
  // fails or finds nothing, the heading simply carries no type name.
  if (!type.isEmpty() && TOOL_SelectRows(QStringLiteral("ID01440003"), QStringLiteral("NME"),
                                         QStringLiteral("C_CHRG_TYPE_MAIN"), QStringLiteral("CD=%1").arg(type),
                                         QString(), rows) &&
      !rows.isEmpty())
    typeName = UpperCasePL(rows.front().value(0).trimmed());
  lCharges4Stud->SetCaption(QStringLiteral("Pozostałe opłaty tej osoby typu %1 :").arg(typeName));
  // Student 7 with charge type 3 gives "WHO=1 and WHO_ID=7 and CHRG_TYPE=3".
  ogCharges4Stud->SetSQL_Filter(QStringLiteral("WHO=1 and WHO_ID=%1 and CHRG_TYPE=%2")
                                    .arg(student.isEmpty() ? QStringLiteral("0") : student,
                                         type.isEmpty() ? QStringLiteral("0") : type));
  ogCharges4Stud->Refresh();
}

// Serves both charge lists. A position row is required besides the charge, since the editor's
// caption is built from the name, forename and album of that position.
void TfrmBankRepView::EditCharge(TLigGrid* AGrid) {
  if (AGrid->CachedRowsCurrent() <= 0 || ogPositions->CachedRowsCurrent() <= 0) return;
  const QString caption = ViewCell(ogPositions, "NAME") + u' ' + ViewCell(ogPositions, "FORENAME") + u' ' +
                          ViewCell(ogPositions, "ALBUM");
  TOOL_EditCharge(ViewKey(AGrid, "ID"), false, AGrid, caption);
}

// Ties the window kind to a factory, so the form is created when the factory runs and not here;
// the factory ignores its integer argument.
void RegisterBankRepViewWindow() {
  RegisterFormKind(BankRepViewFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmBankRepView>(AOwner, fsMDIChild); });
}
