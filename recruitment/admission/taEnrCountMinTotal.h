#pragma once
// "Rekrutacja: Min. suma punktów": the lowest points value at which the
// listed candidates fill a number of places, the number it admits, and the
// marking of every listed candidate as accepted or not by it. The marking
// (clear, mark, the candidates' IS_ENR_ACCEPTED rewritten) runs in one
// transaction.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;

// The points fields the threshold is computed on (a field outside them is refused).
bool IsEnrPointsField(const QString& AField);

// The row of the ascending order whose value is the threshold: N − V kept
// within 0..N−1; -1 when nothing is listed.
int EnrThresholdPosition(int AListed, int AVacancies);

struct TEnrThreshold {
  int Listed = 0;
  // The value in its plain decimal form; "-1" when the row holds no number.
  QString Text;
};
// The threshold for AVacancies places: the listed candidates counted, then
// the one row at the threshold's position of AField ascending (no value
// lowest, then ID) read; false when a read failed (reported) or nothing is
// listed.
bool EnrComputeThreshold(const QString& AFilter, const QString& AField, int AVacancies, TEnrThreshold& AResult);
// The candidates under AFilter whose AField reaches AThreshold; -1 on an
// error (reported) or a threshold that is no number.
int EnrCountAdmitted(const QString& AFilter, const QString& AField, const QString& AThreshold);
// The condition of the admitted: the filter and AField >= the threshold.
QString EnrAdmittedCondition(const QString& AFilter, const QString& AField, const QString& AThreshold);
// The UPDATE rewriting IS_ENR_ACCEPTED of every row of every candidate
// (number and recruitment semester) with a row under AFilter: true when a
// current row of the candidate (or the row itself) is accepted.
QString EnrAcceptedRewriteSQL(const QString& AFilter);
// Clears the earlier acceptance (AClearEarlier), marks the admitted and
// rewrites IS_ENR_ACCEPTED, in one transaction; false (rolled back) on an
// error.
bool EnrMarkAdmitted(const QString& AFilter, const QString& AField, const QString& AThreshold, bool AClearEarlier);

class TfrmEnrMinSum : public TLigForm {
public:
  explicit TfrmEnrMinSum(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrMinSum"); }
  void AfterConstruction() override;

  TLigGrid* LigGrid = nullptr;
  QString PointsField() const;

  void eVacantsChange();
  void eThresholdChange();
  void btnCountMinSumClick();
  void btnCountAcceptedClick();
  void btnExecuteClick();

  TLigGroupBox *gbSettings = nullptr, *gbCount = nullptr, *gbAccept = nullptr;
  TLigComboBox* cbPointsField = nullptr;
  TLigLabel* lDescription = nullptr;
  TLigEdit *eVacants = nullptr, *eThreshold = nullptr, *eAccepted = nullptr;
  TLigBitBtn *btnCountMinSum = nullptr, *btnCountAccepted = nullptr, *btnExecute = nullptr, *btnClose = nullptr;
  TLigCheckBox* chbIgnorePrevAcc = nullptr;

protected:
  void DoShow() override;
};

// The dialog over the grid, shown modally and freed.
void ShowEnrMinSum(TLigGrid* AGrid);
