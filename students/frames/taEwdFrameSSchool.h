#pragma once
// A student's secondary school and school-leaving certificate: the school
// named by its REGON number from the register E_SSCHOOLS (or, with REGON 0,
// described in the student row itself), the certificate ("matura"), the
// year of finishing and the grade mean, the education and the professional
// title.

#include <QString>

#include "students/frames/taEwdFrameGeneral.h"

class TAction;
class TActionList;
class TDbRecord;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPickFilter;
class TfrmSSchoolsAE;

class TframeStudentSSchool : public TStudentDataFrame {
public:
  explicit TframeStudentSSchool(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentSSchool"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  // Either may be absent: the student record and the register row of its
  // SS_REGON.
  void PaintDBRec(TDbRecord* ADBRecord, TDbRecord* ADBRecSchool);
  void FillDBRec(TDbRecord* ADBRecord);
  void EnableControls(bool AValue);
  void btnEditDicProfTitleClick();

  // The REGON filter's handling: on leaving it, after a change (from the
  // control it marks the frame modified), from the pick list.
  void opfREGONExit();
  void opfREGONModifiedChanged(bool AFromControl);
  void opfREGONHandlePickList();
  void btnAddSchoolClick();
  void acEditSchoolExecute();
  // The school type currently shown.
  int SSTypeCD() const { return FiSSTypeCD; }

  TLigGroupBox *gbMatura = nullptr, *gbEducation = nullptr, *gbSchool = nullptr;
  TLigEdit *eMaturaNr = nullptr, *eGCSERelease = nullptr, *eMean = nullptr, *oeProfTitleTxt = nullptr,
           *oeProfession = nullptr, *eSSRok = nullptr;
  TLigCheckBox* cbMaturaFC = nullptr;
  TLigDatePicker* dtpMaturaData = nullptr;
  TLigComboBox *cmbGcseType = nullptr, *ocbEducation = nullptr, *ocbProfTitle = nullptr, *ocbSType = nullptr;
  TLigBitBtn *btnEditDicProfTitle = nullptr, *btnAddSchool = nullptr, *btnEditSchool = nullptr;
  TLigPickFilter* opfREGON = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acEditSchool = nullptr;
  TLigLabel *lName = nullptr, *lStreet = nullptr, *lZip = nullptr, *lPhone = nullptr, *lTelex = nullptr,
            *lFax = nullptr, *lPlace = nullptr, *lPostBox = nullptr, *lProvince = nullptr, *lPowiat = nullptr,
            *lCommune = nullptr, *lSSType = nullptr, *lProfile = nullptr, *lCountry = nullptr;

private:
  // Shows the register row (and the student's type and profile where the
  // school has none).
  void PaintSchool(TDbRecord* ASchool, TDbRecord* ADBRecord);
  void PaintNoSchool();
  void ShowSSType(int ATypeCD);
  void UpdateEditSchool();
  // Reads the school with that REGON; false when there is none.
  bool ReadSchool(int ARegon, TDbRecord& ASchool);
  // The editor's REGON into the filter, then the change handling.
  void TakeEditorRegon(TfrmSSchoolsAE* AEditor);
  int FiSSTypeCD = 0;
  bool FHandling = false;
};

// The columns of the student row the frame shows and writes.
extern const char* const SSchoolFrameColumns;
// The text of an empty label.
extern const char* const SSchoolEmptyLabel;
