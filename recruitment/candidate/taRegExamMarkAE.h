#pragma once
// "Dodanie przedmiotu": adds an exam subject, at the lowest value of its
// points scale, to the results of one recruitment candidate (ENR_POINTS),
// of one registered candidate (REG_POINTS) or of every registered candidate
// of a set of selected preferences. A candidate who has the subject and
// kind already is left as he is.

#include <QMap>
#include <QString>

#include "Components/controls/LigForm.h"

class TDbTable;
class TLigBitBtn;
class TLigComboBox;
class TLigPanel;

enum TExamPointsMode { epmEnr, epmReg, epmRegMulti };

class TfrmRegMarkAE : public TLigForm {
public:
  explicit TfrmRegMarkAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmRegMarkAE"); }
  void AfterConstruction() override;

  // Fills the subjects and the kinds of the first one; call after the fields
  // below are set.
  void LoadExams();
  void ReloadTypes();
  // True when the candidate has a row of the chosen subject and kind in
  // ATable (REG_POINTS by registration number, ENR_POINTS by candidate ID).
  bool Exist(const QString& ATable, const QString& ACandIdent) const;
  // The starting value of the chosen kind: the lower bound of its scale,
  // -1 for an unknown scale, 0 for a kind without one.
  double StartingPoints() const;
  void btnOKClick();

  QString FGCSEType;
  TDbTable* CandTab = nullptr;  // the selected preferences in multi mode; the caller's
  QMap<QString, int> PointTypes;
  QString CandIdent;
  TExamPointsMode ExamPointsMode = epmEnr;

  TLigPanel* pHeader = nullptr;
  TLigComboBox *cmbExamName = nullptr, *cmbExamType = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
  // The rows the last save inserted.
  int Added = 0;

private:
  // Adds the result for one identifier; true when a row was inserted.
  bool AddPoints(const QString& AIdent);
};

void ShowRegMarkAE(const QString& ACandIdent, const QString& AGcseType, TExamPointsMode AMode);
// Multi mode over the selected preferences (their CAND_REGNO and GCSE_TYPE);
// nothing for no table or an empty one.
void ShowRegMarkAEGroup(TDbTable* ATable, TExamPointsMode AMode);
