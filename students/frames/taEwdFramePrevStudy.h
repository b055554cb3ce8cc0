#pragma once
// What a student studied before or studies elsewhere: the earlier
// first-degree study with its diploma, the earlier second-degree study, the
// flag of a study elsewhere now (student data frames over columns of the
// student row) and the other universities attended, in four languages, for
// the diploma supplement (rows of E_STUDENT_INFO with KIND 3, written at
// once by the frame's own grid).

#include <QString>

#include "students/frames/taEwdFrameGeneral.h"

class TDbRecord;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;

class TframePrevStudy : public TStudentDataFrame {
public:
  explicit TframePrevStudy(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframePrevStudy"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}
  void ReloadConfig() override;
  void PaintDBRec(TDbRecord* ADBRecord);
  void FillDBRec(TDbRecord* ADBRecord);
  void EnableControls(bool) {}
  void cbPopStClick(TObject* ASender);

  TLigGroupBox *gbPrevStudy = nullptr, *gbDiploma = nullptr, *gbPrevUnv = nullptr;
  TLigCheckBox* cbPopSt = nullptr;
  TLigEdit *ePopAlbum = nullptr, *eStartYear = nullptr, *eEndYear = nullptr, *eSems = nullptr, *eMean = nullptr;
  TLigEdit *eDiplomaNr = nullptr, *eDiplomaRelease = nullptr, *eDiplomaPlace = nullptr, *eMark = nullptr;
  TLigDatePicker* dpDiplomaDate = nullptr;
  TLigEdit *eUnvName = nullptr, *eMjrName = nullptr, *eSpcName = nullptr, *eStreet = nullptr, *eZip = nullptr;
  TLigLabel* lSpcName = nullptr;
  TLigComboBox *cmbProv = nullptr, *cmbCity = nullptr;
};

class TframePrevStudySecondDegree : public TStudentDataFrame {
public:
  explicit TframePrevStudySecondDegree(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframePrevStudySecondDegree"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}
  void ReloadConfig() override;
  void PaintDBRec(TDbRecord* ADBRecord);
  void FillDBRec(TDbRecord* ADBRecord);
  void cbPrevStudySecondDegreeClick(TObject* ASender);

  TLigCheckBox* cbPrevStudySecondDegree = nullptr;
  TLigEdit *eEndYear = nullptr, *eUnvName = nullptr, *eMjrName = nullptr;
  TLigComboBox* cmbCity = nullptr;
};

class TframeCurrentStudy : public TStudentDataFrame {
public:
  explicit TframeCurrentStudy(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeCurrentStudy"); }
  void AfterConstruction() override;

  void PaintDBRec(TDbRecord* ADBRecord);
  void FillDBRec(TDbRecord* ADBRecord);
  void EnableControls(bool AValue);

  TLigCheckBox* cbCurrentStudy = nullptr;
};

// The columns of the student row the three frames show and write.
extern const char* const PrevStudyColumns;
