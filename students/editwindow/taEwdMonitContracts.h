#pragma once
// Numbering and dating the contracts of the selected students: the number
// built from the student's data or sequential within the year, and the
// date of signing, each optionally over what is filled already.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;

// "Grupowe numerowanie umów" (header "Generowanie numerów i dat umów").
// The opener sets SQL_Table (its grid's table expression) and SQL_Where
// (its grid's selection WHERE) and shows it modally.
class TfrmMonitContracts : public TLigForm {
public:
  explicit TfrmMonitContracts(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmMonitContracts"); }
  void AfterConstruction() override;

  // The boxes' contents and "&Generuj" as the check boxes and the format say.
  void UpdateControls();
  // The run over the students; the window closes after the last one, an
  // ended run leaves it open.
  void btnGenerateClick();

  QString SQL_Table, SQL_Where;

  TLigPanel* pHeader = nullptr;
  TLigLabel *lSelected = nullptr, *lSelectedCount = nullptr;
  TLigGroupBox *gbNumbers = nullptr, *gbDates = nullptr;
  TLigCheckBox *chbNumbers = nullptr, *chbDates = nullptr, *chbOverwriteNumbers = nullptr, *chbOverwriteDates = nullptr;
  TLigRadioButton *rbtnFormatZUH = nullptr, *rbtnFormatHQ = nullptr;
  TLigEdit* eStartNo = nullptr;
  TLigDatePicker* dtpDate = nullptr;
  TLigBitBtn *btnGenerate = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;
};

// The window over the grid's selected students (all under its filter when
// none is selected).
void ShowMonitContracts(TLigGrid* AGrid);
