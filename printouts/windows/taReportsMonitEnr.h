#pragma once
// The recruitment printout parameter window of a template's MONIT_ENR tag:
// the tag's TYPE names a kind that reads more data for the candidates the
// recruitment windows put into the store (virtual accounts, exam points,
// survey answers, declared majors) and puts it there as lists. Only the
// kind of one charge type's virtual accounts shows the window.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigComboBox;
class TLigLabel;
class TLigPanel;

enum TMonitEnrType {
  metUnknown, metVAccounts, metUniversalVAcc, metSingleVAcc, metExamPoints, metExamPoints2, metVQZPoints,
  metRegSurvey, metRegSurveySum, metRegMajorsDeclaration
};
enum TMonitEnrMode { memPrint, memOther };

// A declared major and its place among the candidate's preferences.
struct TMajorWithSeq {
  int majorID = 0;
  int MajorSeq = 0;
};

// The kind of a TYPE value, ignoring case; metUnknown for any other.
TMonitEnrType MonitEnrTypeByName(const QString& AType);
// An ORDER BY list made only of (qualified) identifiers, each with ASC or
// DESC at most: ASort itself; anything else gives ADefault.
QString SafeOrderBy(const QString& ASort, const QString& ADefault);
// The majors and places of two comma lists paired, sorted by place.
QList<TMajorWithSeq> PairMajorsWithSeq(const QString& AMajors, const QString& ASeqs);

class TfrmMonitEnr : public TLigForm {
public:
  explicit TfrmMonitEnr(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmMonitEnr"); }

  // The parameters, then the kind: mrOk when its data were put into the store.
  int ShowModal() override;

  TMonitEnrMode FMonitMode = memPrint;
  QStringList FMonitParams;
  TMonitEnrType FMonitType = metUnknown;
  QString FSort;
  QString FSeparator = QStringLiteral("{@}");

  TLigPanel *pVAccounts = nullptr, *pButtons = nullptr;
  TLigLabel* lVAccounts = nullptr;
  TLigComboBox* ocbChargeTypes = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
  // "OK" of the charge-type page.
  void acBtnOKExecute();

  bool PrepareVAccounts(const QString& ACode);
  bool PrepareUniversalVAcc();
  bool PrepareSingleVAcc();
  bool PrepareExamPoints();
  bool PrepareExamPoints2();
  bool PrepareRegSurvey();
  bool PrepareRegSurveySum();
  bool PrepareRegMajorsDeclaration();

private:
  void ReadParams();
  // ID and GCSE_TYPE of the store, of one length; false (after the message
  // for a length mismatch) otherwise.
  bool ExamInputs(QStringList& AIDs, QStringList& AGcse) const;
};

// The window behind the report window's MONIT_ENR tag.
void InstallMonitEnrWindow();
void UninstallMonitEnrWindow();
