#pragma once
// The group change of the selected classes' marks-entry dates: three rows
// (from, basic term, supplementary term), each a date, an hour and a box
// "Bez zmian" that keeps the column as it is. OK checks the hours and
// writes the changed columns in one UPDATE of D_UNITS under Where; with
// every row kept nothing is sent.
//
//   auto* d = Make<TfrmUnitsGrpChange>(owner);
//   d->Where = "(ID IN (11,12))";
//   d->ShowModal();

#include <QString>
#include <array>

#include "Components/controls/LigForm.h"

class TFrameUnitsList;
class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigEdit;
class TLigLabel;
class TLigPanel;

class TfrmUnitsGrpChange : public TLigForm {
public:
  explicit TfrmUnitsGrpChange(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmUnitsGrpChange"); }
  void AfterConstruction() override;

  struct TRow {
    TLigDatePicker* Date = nullptr;
    TLigEdit* Hour = nullptr;
    TLigCheckBox* NoChange = nullptr;
    QString Column;  // of D_UNITS
    QString Preset;  // the hour a picked date brings
  };
  // A picked date brings the row's hour, a cleared one clears it.
  void DateChanged(TRow& ARow);
  // "Bez zmian" disables the row's date and hour.
  void NoChangeClicked(TRow& ARow);
  // The checks, then the UPDATE; false (the dialog stays) when a check fails.
  bool Apply();

  QString Where;
  std::array<TRow, 3> Rows;
  TLigPanel* pHeader = nullptr;
  TLigLabel* lNoChange = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* bbCancel = nullptr;

private:
  bool FPainting = false;
};

// "Grupowa zmiana danych": the dialog over the selected classes.
void ChangeUnitsData(TFrameUnitsList* AFrame);
