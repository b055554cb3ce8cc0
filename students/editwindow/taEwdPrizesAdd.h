#pragma once
// Adding one prize to every selected student of a list: the date received
// and the prize's description in four languages.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigDatePicker;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigPanel;

// "Grupowe dodawanie nagród": "&Zapisz" closes with OK without checks.
class TfrmAddPrize : public TLigForm {
public:
  explicit TfrmAddPrize(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAddPrize"); }
  void AfterConstruction() override;

  TLigPanel* pHeader = nullptr;
  TLigDatePicker* dtpDate = nullptr;
  TLigMemo *mDescr = nullptr, *mDescrEng = nullptr, *mDescrGer = nullptr, *mDescrFra = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;
};

// Shows the window (the date starts at the server's date) and, on OK,
// inserts one prize row (E_STUDENT_INFO, kind 1, with the insert audit
// columns; the date only when given) per selected row of the grid in ID
// order. False when an insert failed: the run stops there and the rows
// written before it stay.
bool AddPrizeToSelectedStudents(TLigGrid* AGrid);
