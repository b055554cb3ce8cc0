/*
 * Sums the charges of one payer by payout method over a range of due dates and shows the result in
 * a string grid. The opener's hook sets the payer and the range and shows the window modally;
 * DoShow and a change of the range both run FillSummary, which rebuilds Rows from the database and
 * copies them into the grid. The draw handler looks into Rows again to mark the total, so grid row
 * r + 1 has to show Rows[r]. A failed read leaves out the total row, so that a partial list does
 * not pass for a complete one.
 */
#include "charges/ledger/taChrgPayMethInfo.h"

#include <cmath>

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesMainList.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/ui/Graphics.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"

TfrmChrgPayMethInfo::TfrmChrgPayMethInfo(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChrgPayMethInfo::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgPayMethInfo"));
  SetCaption(QStringLiteral("Podsumowanie świadczeń z różnymi sposobami wypłaty"));
  Position = poMainFormCenter;
  SetClientWidth(560);
  SetClientHeight(360);
  lPayer = PlaceControl<TLigLabel>(this, this, "lPayer", 10, 8, 540, 20);
  lPayer->Font().SetStyle(fsBold);
  orfDates = PlaceControl<TLigRangeFilter>(this, this, "orfDates", 10, 32, 400, 22);
  orfDates->SetCaption(QStringLiteral("Zakres dat:"));
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetFullRange(true);
  // The range is the opener's, never a stored one.
  orfDates->SaveFilter = false;
  // Assigned after the initial full range is set, so building the window does not start a query
  // before the payer is known.
  orfDates->OnChange = [this](TObject*) { FillSummary(); };
  sgSummary = PlaceControl<TLigStringGrid>(this, this, "sgSummary", 10, 62, 540, 250);
  sgSummary->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
    TCanvas& c = sgSummary->Canvas();
    // Grid row 0 holds the titles, hence the shift by one. The bounds check covers a repaint that
    // comes while Rows is empty or being rebuilt.
    const int row = ARow - 1;
    const bool marked = row >= 0 && row < Rows.size() && Rows[row].Marked;
    // The total row in the marked-row colour of the grids.
    TMarkedRowColor colors;
    c.Brush().SetColor(ARow == 0 ? clBtnFace
                       : marked  ? colors.GetCustomColor(QStringLiteral("MARKED"), DBCharTrue())
                                 : sgSummary->Color());
    c.FillRect(R);
    c.Font().Assign(sgSummary->Font());
    if (marked) c.Font().SetStyle(fsBold);
    c.TextOut(R.Left + 3, R.Top + 2, sgSummary->Cells(ACol, ARow));
  };
  auto* close = PlaceControl<TLigBitBtn>(this, this, "btnClose", 450, 320, 100, 31);
  close->SetCaption(QStringLiteral("Zamknij"));
  close->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void TfrmChrgPayMethInfo::DoShow() {
  TLigForm::DoShow();
  FillSummary();
}

void TfrmChrgPayMethInfo::FillSummary() {
  Rows.clear();
  orfDates->SetModified(false);
  TRows methods;
  const bool read = TOOL_SelectRows(QStringLiteral("ID01980000"), QStringLiteral("CD, NME"), QStringLiteral("DIC_PAYMETH"),
                                    QStringLiteral("CD <> 0"), QStringLiteral("CD"), methods);
  // A full range becomes two very wide bounds, so one condition serves both cases. A charge
  // without DATE_TO meets neither bound and is not counted.
  const TDateTime from = orfDates->FullRange() ? TDateTime(2) : TDateTime(std::trunc(orfDates->DateFrom().Value()));
  const TDateTime to = orfDates->FullRange() ? EncodeDate(2999, 12, 31) : TDateTime(std::trunc(orfDates->DateTo().Value()));
  qint64 count = 0;
  TChargeAmount total;
  // Turns false when the methods or one of the sums cannot be read; the total row is added just
  // when it is still true.
  bool whole = read;
  for (const QStringList& m : methods) {
    const QString name = m.value(1).trimmed();
    if (name.isEmpty()) continue;
    const int id = m.value(0).trimmed().toInt();
    TRows sums;
    // Deleted charges are no benefits paid out. DATE_TO is a date: the
    // bounds are days (Firebird refuses a time in a date's literal).
    if (!TOOL_SelectRows(QStringLiteral("ID01980001"), QStringLiteral("count(*), sum(AMOUNT_TOTAL)"),
                         QStringLiteral("C_DETAILS"),
                         QStringLiteral("WHO=%1 and WHO_ID=%2 and PAY_METH=%3 and DATE_TO>='%4' and DATE_TO<='%5' and "
                                        "DELETED='%6'")
                             .arg(Who)
                             .arg(WhoID)
                             .arg(id)
                             .arg(SQLDate(from), SQLDate(to), DBCharFalse()),
                         QString(), sums)) {
      whole = false;
      break;
    }
    if (sums.isEmpty()) break;
    const QString sum = sums.front().value(1).trimmed();
    // SQL gives NULL for a sum over no rows, so a method without charges ends as a zero amount and
    // is still listed.
    const TChargeAmount amount = TChargeAmount::Parse(IsEmptyOrNULL(sum) ? QString() : sum).value_or(TChargeAmount());
    const qint64 n = sums.front().value(0).trimmed().toLongLong();
    count += n;
    total += amount;
    Rows << TRow{name, QString::number(n), ChargeMoneyText(amount), QString::number(id), false};
  }
  if (whole)
    Rows << TRow{QString(31, u' ') + QStringLiteral("SUMA:"), QString::number(count), ChargeMoneyText(total),
                 PayMethTotalCD, true};
  sgSummary->SetColCount(3);
  sgSummary->SetFixedCols(0);
  sgSummary->SetRowCount(int(Rows.size()) + 1);
  // Rows is empty when a read failed before the first sum; the title row is then the single row
  // and is left unfixed.
  sgSummary->SetFixedRows(Rows.isEmpty() ? 0 : 1);
  sgSummary->ClearCells();
  sgSummary->SetColWidths(0, 300);
  sgSummary->SetColWidths(1, 80);
  sgSummary->SetColWidths(2, 140);
  const QStringList titles{QStringLiteral("Sposób wypłaty"), QStringLiteral("Liczba"), QStringLiteral("Kwota")};
  for (int c = 0; c < 3; ++c) sgSummary->SetCells(c, 0, titles[c]);
  for (int r = 0; r < Rows.size(); ++r) {
    sgSummary->SetCells(0, r + 1, Rows[r].PayMeth);
    sgSummary->SetCells(1, r + 1, Rows[r].Count);
    sgSummary->SetCells(2, r + 1, Rows[r].Total);
  }
  // The cells' colours come from Rows, so the grid is repainted after both have been replaced.
  sgSummary->Invalidate();
}

void InstallChrgPayMethInfo() {
  ChargePayMethInfoHook = [](TComponent* AOwner, int AWho, int AWhoID, const QString& APayerName, bool ADatesFull,
                             TDateTime AFrom, TDateTime ATo) {
    // The window is destroyed when ShowModal returns. The payer is set before the range, so a fill
    // started by the filter's OnChange would already read the right charges.
    std::unique_ptr<TfrmChrgPayMethInfo> w(Make<TfrmChrgPayMethInfo>(AOwner));
    w->Who = AWho;
    w->WhoID = AWhoID;
    w->lPayer->SetCaption(APayerName);
    w->orfDates->SetFullRange(ADatesFull);
    if (!ADatesFull) {
      w->orfDates->SetDateFrom(AFrom);
      w->orfDates->SetDateTo(ATo);
    }
    w->ShowModal();
  };
}

void UninstallChrgPayMethInfo() { ChargePayMethInfoHook = nullptr; }
