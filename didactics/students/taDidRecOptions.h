#pragma once
// The options of a registration run: which refusals of the server's
// registration ("17") to ignore beforehand, and in the course mode the
// semester. The run's ignore list starts as the options text.
//
//   const QString options = GetEnrollOptions(this, "1", false);
//   if (options == "NULL") return;  // cancelled: nothing is sent

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigLabel;

class TfrmDidGetRecOptions : public TLigForm {
public:
  explicit TfrmDidGetRecOptions(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidGetRecOptions"); }
  void AfterConstruction() override;
  // Mode "1" (units) or another (courses of the offer), and whether the
  // frame check (Z004) is offered: shows the boxes of the mode, each visible
  // one in the place of the one above it.
  void Setup(const QString& AMode, bool AHideFrameCheck);
  // The checked boxes' codes with their colons, Z001..Z009, joined by "{$}";
  // in the course mode the chosen semester, "{#}" and that list.
  QString Result() const;

  TLigLabel* lInfo = nullptr;
  TLigCheckBox* ocbErr[9] = {};
  TLigLabel* olSem = nullptr;
  TLigComboBox* ocbSem = nullptr;
  TLigBitBtn* bbZapisz = nullptr;
  TLigBitBtn* bbZamknij = nullptr;

private:
  bool FUnitMode = true;
};

// Every semester but the zero entry, the current one of the settings chosen.
void FillSemesterCombo(TLigComboBox* ACombo);

// The options text, or "NULL" when cancelled.
QString GetEnrollOptions(TComponent* AOwner, const QString& AMode, bool AHideFrameCheck);
