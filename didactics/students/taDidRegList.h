#pragma once
// The registration list of the didactic student list: the reset of the
// registration data, the building of the list and the generation of the
// registration terms and places. Each sends one request over all the
// listed students (the list's condition), and the server changes every
// student it matches within the user's rights.

#include <QString>
#include <functional>

#include "Components/controls/LigForm.h"

class TFrameDidStudentsList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigGroupBox;
class TLigLabel;
class TLigRadioButton;

class TfrmDidResetRegDataMonit : public TLigForm {
public:
  explicit TfrmDidResetRegDataMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidResetRegDataMonit"); }
  void AfterConstruction() override;
  // OK only with a box checked.
  void UpdateControls();
  // "3" both, "1" the position only, "2" the place and term only.
  QString Scope() const;

  TLigLabel* lHeader = nullptr;
  TLigGroupBox *gbKind = nullptr, *gbScope = nullptr;
  TLigRadioButton *rbFac = nullptr, *rbUnv = nullptr;
  TLigCheckBox *chbRstPos = nullptr, *chbRstPlaceAndTime = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnClose = nullptr;
};

// 0 cancelled, 1 university-wide, 2 faculty registrations; the scope.
int AskResetRegDataOptions(TComponent* AOwner, QString& AScope);

class TfrmDidBuildRegListMonit : public TLigForm {
public:
  explicit TfrmDidBuildRegListMonit(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidBuildRegListMonit"); }
  void AfterConstruction() override;
  // The mean's combos only for the mean criterion.
  void UpdateControls();
  int Criterion() const;

  TLigLabel* lHeader = nullptr;
  TLigGroupBox *gbKind = nullptr, *gbCriterion = nullptr;
  TLigRadioButton *rbFac = nullptr, *rbUnv = nullptr;
  TLigRadioButton *orbRandom = nullptr, *orbAlfaAsc = nullptr, *orbAlfaDesc = nullptr, *orbMean = nullptr,
                  *orbScoreTotal = nullptr;
  TLigLabel *lMean = nullptr, *lSemCode = nullptr;
  TLigComboBox *ocbMean = nullptr, *ocbSemCode = nullptr;
  TLigBitBtn *bbOK = nullptr, *btnClose = nullptr;
};

// The criterion 0..4 (5 when cancelled); the kind 1 university-wide or 2
// faculty; for the mean criterion the mean's and the semester's codes.
int AskBuildRegListOptions(TComponent* AOwner, int& AKind, QString& AMean, QString& ASem);

// The term-and-place dialog of the marks' subsystem: true with the
// university-wide flag (the dialect's character) and the three generator
// values joined by "{$}". While none is installed, the generation of terms
// is disabled in the list's menu.
inline std::function<bool(TComponent* AOwner, QString& AUnvFlag, QString& AParams)> GenRegTimeAndPlcHook;

// The list's condition of the three operations: 0 the reset, 1 the list,
// 2 the terms.
QString RegistrationListCondition(TFrameDidStudentsList* AFrame, int AVariant);

void RunResetRegData(TFrameDidStudentsList* AFrame);
void RunBuildRegList(TFrameDidStudentsList* AFrame);
void RunGenRegTerms(TFrameDidStudentsList* AFrame);
