#pragma once
// The options of the students-and-entries import: the semester of the
// entries and headers, whether missing semester headers are generated and
// headers modified, whether a differing major vector is overwritten from the
// file, and whether only students missing from the database are added.

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigLabel;
struct TStudentCSVImportOptions;

class TfrmMonitImportStud : public TLigForm {
public:
  explicit TfrmMonitImportStud(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmMonitImportStud"); }
  void AfterConstruction() override;
  void GetOptions(TStudentCSVImportOptions& AOptions) const;

  TLigLabel* lHeader = nullptr;
  TLigLabel* lInfo = nullptr;
  TLigLabel* lSem = nullptr;
  TLigComboBox* ocbSem = nullptr;
  TLigCheckBox* chbMakeMissingSemHead = nullptr;
  TLigCheckBox* chbModifySemHead = nullptr;
  TLigCheckBox* chbOverwriteMJR = nullptr;
  TLigCheckBox* cbAddNewOnly = nullptr;
  TLigBitBtn* btnHintOverwriteMJR = nullptr;
  TLigBitBtn* btnOK = nullptr;
  TLigBitBtn* btnCancel = nullptr;
};
