/*
 * Shows a square grid of travel times between buildings and lets the user change one time per
 * double click. Loading fills SLCol with building codes in the order of the grid's rows and
 * columns, then places each stored time by looking up its two codes there; the editor goes the
 * other way, from cell to codes. That shared order ties a cell to its database row, so grid and
 * list must change together. The database is written first, so a new time appears in the grid only
 * once it is committed.
 */
#include "timetable/calendar/taDidMoveTime.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/SysUtils.h"

TfrmDidMoveTime::TfrmDidMoveTime(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmDidMoveTime::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidMoveTime"));
  SetCaption(QStringLiteral("Czesy przejść pomiędzy budynkami"));
  SetBounds(0, 0, 720, 420);
  auto* bottom = PlaceControl<TLigPanel>(this, this, "pnlBottom", 0, 380, 720, 40);
  bottom->SetAlign(alBottom);
  labFoot = PlaceControl<TLigLabel>(this, bottom, "labFoot", 8, 12, 520, 18);
  labFoot->SetCaption(QStringLiteral("Czasy przejść są uwzględniane w funkcji znajdującej konflikty w planie zajęć"));
  btnClose = PlaceControl<TLigBitBtn>(this, bottom, "btnClose", 610, 6, 100, 28);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->Cancel = true;
  btnClose->SetAnchors(akRight | akTop);
  btnClose->OnClick = [this](TObject*) { Close(); };
  pnlInfo = PlaceControl<TLigPanel>(this, this, "pnlInfo", 0, 0, 720, 380);
  pnlInfo->SetAlign(alClient);
  labInfo = PlaceControl<TLigLabel>(this, pnlInfo, "labInfo", 20, 20, 400, 18);
  sgTimeGrid = PlaceControl<TLigStringGrid>(this, pnlInfo, "sgTimeGrid", 0, 0, 720, 380);
  sgTimeGrid->SetAlign(alClient);
  sgTimeGrid->SetColCount(2);
  sgTimeGrid->SetRowCount(2);
  sgTimeGrid->SetFixedCols(1);
  sgTimeGrid->SetFixedRows(1);
  sgTimeGrid->SetDefaultColWidth(130);
  sgTimeGrid->FixedFont().SetStyle(fsBold);
  sgTimeGrid->OnDblClick = [this](TObject*) { sgTimeGridDblClick(); };
  // Loading can start from here or from the end of AfterConstruction, whichever finds the form
  // showing first; FLoaded keeps it to one run.
  OnShow = [this](TObject*) {
    if (!FLoaded) FormShow();
  };
  OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  // A child of the main window is shown as it is made: it reads now.
  if (Showing() && !FLoaded) FormShow();
}

void TfrmDidMoveTime::FormShow() {
  // Set before the reads, so a failed load is not tried again when the form is shown once more.
  FLoaded = true;
  SLCol.clear();
  auto buildings = SELECTToTable(QStringLiteral("ID00960001"), QStringLiteral("D_OBJECTS"), QStringLiteral("ID,CODE,NAME"),
                                 QStringLiteral("ARC=") + QuotedStr(DBCharFalse()), QStringLiteral("CODE,NAME"),
                                 tmFullTable);
  if (!buildings) {
    MsgError(QStringLiteral("Błąd odczytu listy budynków!"));
    return;
  }
  // The grid fills the panel and would cover labInfo, so it is hidden to let the message be seen.
  // SLCol stays empty here, and EditCell then refuses every cell.
  if (buildings->Count() == 0) {
    sgTimeGrid->SetVisible(false);
    labInfo->SetCaption(QStringLiteral("Nie zdefiniowano żadnych budynków!"));
    return;
  }
  const int n = buildings->Count();
  sgTimeGrid->SetColCount(n + 1);
  sgTimeGrid->SetRowCount(n + 1);
  sgTimeGrid->ClearCells();
  sgTimeGrid->SetCells(0, 0, QStringLiteral("OD / DO"));
  int i = 0;
  for (TDbRecord* r : *buildings) {
    // Counting starts at 1 because row and column 0 hold the names; building i has its code in
    // SLCol[i - 1].
    ++i;
    SLCol << r->GetValue(QStringLiteral("CODE")).trimmed();
    const QString name = r->GetValue(QStringLiteral("NAME")).trimmed();
    sgTimeGrid->SetCells(0, i, name);
    sgTimeGrid->SetCells(i, 0, name);
  }
  auto times = SELECTToTable(QStringLiteral("ID00960002"), QStringLiteral("D_DISTANCE"),
                             QStringLiteral("ID,O_FROM,O_TO,MOVE_TIME"), QString(), QStringLiteral("ID"), tmFullTable);
  if (!times) {
    MsgError(QStringLiteral("Błąd odczytu tablicy czasów przejść."));
    return;
  }
  for (TDbRecord* r : *times) {
    // Rows are origins and columns are destinations. With from = 0 and to = 2 the time lands in
    // column 3, row 1. A code absent from the list, such as that of an archived building, gives -1
    // and the row is skipped.
    const int from = SLCol.indexOf(r->GetValue(QStringLiteral("O_FROM")).trimmed());
    const int to = SLCol.indexOf(r->GetValue(QStringLiteral("O_TO")).trimmed());
    if (from < 0 || to < 0) continue;
    sgTimeGrid->SetCells(to + 1, from + 1, r->GetValue(QStringLiteral("MOVE_TIME")).trimmed());
  }
  sgTimeGrid->Invalidate();
}

void TfrmDidMoveTime::sgTimeGridDblClick() { EditCell(sgTimeGrid->Col(), sgTimeGrid->Row()); }

bool TfrmDidMoveTime::EditCell(int ACol, int ARow) {
  // Besides the headings this refuses the diagonal, where origin and destination are the same
  // building, and cells past the loaded codes, which would index outside SLCol.
  if (ACol < 1 || ARow < 1 || ACol == ARow || ACol > SLCol.size() || ARow > SLCol.size()) return false;
  const QString current = sgTimeGrid->Cells(ACol, ARow);
  QString value;
  if (!GetValue(value,
                QStringLiteral("Podaj czas przejścia z budynku ") + sgTimeGrid->Cells(0, ARow) + QStringLiteral(" do ") +
                    sgTimeGrid->Cells(ACol, 0) + QStringLiteral(" [min]"),
                current, ecNormal, edtCardinal, 100, 2))
    return false;
  value = value.trimmed();
  // A cleared answer counts as zero minutes. In a cell with no time yet the 0 is still stored,
  // since "0" differs from the empty text compared below.
  if (value.isEmpty()) value = QStringLiteral("0");
  bool ok = false;
  const int minutes = value.toInt(&ok);
  if (!ok || minutes < 0 || minutes > 99) return false;
  if (QString::number(minutes) == current) return false;
  const QString from = SLCol[ARow - 1], to = SLCol[ACol - 1];
  // A change is a delete followed by an insert, so both belong to one transaction: if the insert
  // fails, the rollback keeps the old time.
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd podczas zakładania transakcji!"));
    return false;
  }
  if (!SQL::Delete(QStringLiteral("D_DISTANCE"),
                   QStringLiteral("O_FROM = ") + QuotedStr(from) + QStringLiteral(" AND O_TO = ") + QuotedStr(to), true)) {
    SQL::RollBack();
    MsgError(QStringLiteral("Błąd podczas usuwania bieżacych rekordów z tabeli czasów przejść!"));
    return false;
  }
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("O_FROM"), from);
  row.Put(QStringLiteral("O_TO"), to);
  row.Put(QStringLiteral("MOVE_TIME"), minutes);
  if (!row.Insert(QStringLiteral("D_DISTANCE"), tfNoFooter, false)) {
    SQL::RollBack();
    MsgError(QStringLiteral("Błąd podczas dodawania rekordów do tabeli czasów przejść!"));
    return false;
  }
  if (!SQL::Commit()) {
    if (SQL::TransactionActive()) SQL::RollBack();
    MsgError(QStringLiteral("Błąd podczas potwierdzania transakcji!"));
    return false;
  }
  sgTimeGrid->SetCells(ACol, ARow, QString::number(minutes));
  sgTimeGrid->Invalidate();
  return true;
}
