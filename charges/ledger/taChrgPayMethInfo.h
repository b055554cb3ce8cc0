#pragma once
// "Podsumowanie świadczeń z różnymi sposobami wypłaty": for one payer, the
// number and the total of the charges of each payout method due in a date
// range, with a total row.

#include <QList>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

class TLigLabel;
class TLigRangeFilter;
class TLigStringGrid;

// The key of the total row.
inline const QString PayMethTotalCD = QStringLiteral("9981");

class TfrmChrgPayMethInfo : public TLigForm {
public:
  explicit TfrmChrgPayMethInfo(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgPayMethInfo"); }
  void AfterConstruction() override;

  // One row per payout method (PAY_METH, PAYM_COUNT, PAYM_TOTAL, CD,
  // MARKED), then the total row; the grid shows them.
  void FillSummary();

  int Who = -1, WhoID = -1;
  struct TRow {
    QString PayMeth, Count, Total, CD;
    bool Marked = false;
  };
  QList<TRow> Rows;

  TLigLabel* lPayer = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigStringGrid* sgSummary = nullptr;

protected:
  void DoShow() override;
};

void InstallChrgPayMethInfo();
void UninstallChrgPayMethInfo();
