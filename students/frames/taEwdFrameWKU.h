#pragma once
// A student's military service: the military book, the special number, the
// issuing and the assigned draft office (picked from the register E_WKU),
// the relation to the service, the rank, the category and the mobilisation
// assignment.

#include <QString>

#include "students/frames/taEwdFrameGeneral.h"

class TDbRecord;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigPickFilter;

class TframeStudentWKU : public TStudentDataFrame {
public:
  explicit TframeStudentWKU(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentWKU"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  // The student record, or an office row (E_WKU) alone for the assigned
  // (isSta) or the issuing office.
  void PaintDBRec(TDbRecord* ADBRecord, TDbRecord* ADBWkuRec, bool isSta);
  void FillDBRec(TDbRecord* ADBRecord);
  void EnableControls(bool AValue);

  // The office filter's handling, as on leaving it (AFromControl false) or
  // after a change by the user.
  void OfficeChanged(bool isSta, bool AFromControl);
  void OfficeExit(bool isSta);
  void OfficePick(bool isSta);

  TLigEdit *eKWNumer = nullptr, *eKWNrSpWoj = nullptr, *eKWWKU = nullptr, *eKWWKUSta = nullptr;
  TLigPickFilter *opfIdWku = nullptr, *opfIdWkuSta = nullptr;
  TLigDatePicker* dtpKWData = nullptr;
  TLigCheckBox* cbKWPrzydzMob = nullptr;
  TLigComboBox *ocbKWStosunek = nullptr, *ocbKWStopien = nullptr, *ocbKWKategoria = nullptr;

private:
  TLigPickFilter* Filter(bool isSta) const { return isSta ? opfIdWkuSta : opfIdWku; }
  bool FHandling = false;
};

// The columns of the student row the frame shows and writes (the two free
// office texts are only shown).
extern const char* const WkuFrameColumns;
