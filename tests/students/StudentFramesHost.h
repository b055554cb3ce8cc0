#pragma once
// A host window of the student data frames for the tests, built as the
// student edit window and the candidate form use them: each frame's
// DoCreate once, the host's change handler on OnModified, the general
// frame's record for ReloadConfig, the lists, then DoShowAdd for a new row
// or PaintDBRec for a read one, EnableControls, the checks (the study
// combination, the PESEL) before FillDBRec.

#include <QString>
#include <QStringList>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFrameVector.h"
#include "students/frames/taEwdFramePrevStudy.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevUnvs.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "students/frames/taEwdFrameWKU.h"
#include "students/lists/taEwdSSchools.h"

class TfrmStudentFramesHost : public TLigForm {
public:
  using TLigForm::TLigForm;
  QString ClassName() const override { return QStringLiteral("TfrmStudentFramesHost"); }

  void AfterConstruction() override {
    TLigForm::AfterConstruction();
    SetBounds(0, 0, 2640, 1180);
    frameGeneral = Make<TframeStudentGeneral>(this);
    frameGeneral->SetName(QStringLiteral("frameGeneral"));
    frameGeneral->SetParent(this);
    frameGeneral->SetBounds(0, 0, 580, 150);
    framePrevStudy = Place<TframePrevStudy>("framePrevStudy", 0, 150, 820, 300);
    framePrevStudySecondDegree = Place<TframePrevStudySecondDegree>("framePrevStudySecondDegree", 0, 450, 820, 80);
    frameCurrentStudy = Place<TframeCurrentStudy>("frameCurrentStudy", 600, 0, 200, 24);
    framePrevUnvs = Place<TFramePrevUnvs>("framePrevUnvs", 830, 0, 820, 330);
    frameVector = Make<TframeStudentVector>(this);
    frameVector->SetName(QStringLiteral("frameVector"));
    frameVector->SetParent(this);
    frameVector->SetBounds(0, 540, 580, 150);
    framePersonal = Place<TframeStudentPersonal>("framePersonal", 1660, 0, 980, 470);
    frameSSchool = Place<TframeStudentSSchool>("frameSSchool", 1660, 480, 900, 330);
    frameWKU = Place<TframeStudentWKU>("frameWKU", 830, 700, 700, 170);
  }

  // The protocol's creation and lists, over a student record of the
  // frames' columns.
  void CreateFrames(bool AExcept0_V3 = false, bool AExcept0_V5 = true) {
    Record = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), Fields, wtEdit, true, QString());
    frameGeneral->DoCreate(AExcept0_V3, AExcept0_V5);
    frameGeneral->OnModified = [this](TObject* ASender) { Changes << ASender; };
    frameGeneral->OnVectorChanged = [this](TObject*) { ++VectorChanges; };
    frameGeneral->DBRecForReloadCfg = Record.get();
    framePrevStudy->DoCreate();
    framePrevStudySecondDegree->DoCreate();
    framePrevUnvs->DoCreate();
    framePersonal->DoCreate();
    framePersonal->FDBRec = Record.get();
    frameSSchool->DoCreate();
    frameWKU->DoCreate();
    for (TStudentDataFrame* f : DataFrames()) f->OnModified = [this](TObject* ASender) { Changes << ASender; };
    ReloadConfig();
    // The selector of a parameter window reads its lists itself.
    frameVector->DoCreate();
  }
  void ReloadConfig() override {
    TLigForm::ReloadConfig();
    if (frameGeneral) frameGeneral->ReloadConfig();
    if (framePrevStudy) framePrevStudy->ReloadConfig();
    if (framePrevStudySecondDegree) framePrevStudySecondDegree->ReloadConfig();
    if (framePrevUnvs) framePrevUnvs->ReloadConfig();
    if (framePersonal) framePersonal->ReloadConfig();
    if (frameSSchool) frameSSchool->ReloadConfig();
    if (frameWKU) frameWKU->ReloadConfig();
  }
  // The personal frame's own handlers mark it modified; the general frame
  // reports its cleared flag last.
  void ShowAdd() {
    framePersonal->DoShowAdd();
    frameGeneral->DoShowAdd(QString(), QString(), QString(), QString(), QString());
    framePrevUnvs->SetStudentID(QString());
  }
  void Paint() {
    frameGeneral->PaintDBRec(Record.get());
    framePrevStudy->PaintDBRec(Record.get());
    framePrevStudySecondDegree->PaintDBRec(Record.get());
    frameCurrentStudy->PaintDBRec(Record.get());
    framePrevUnvs->SetStudentID(Record->GetValue(QStringLiteral("ID")));
    framePersonal->PaintDBRec(QString());
    // The school row of the student's REGON, when there is one.
    TDbRecord school(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SSchoolColumns), wtEdit, true, QString());
    const int regon = Record->GetValue(QStringLiteral("SS_REGON")).trimmed().toInt();
    const bool registered = regon > 0 && school.ReadFromTable(QStringLiteral("ID=%1").arg(regon), QString());
    frameSSchool->PaintDBRec(Record.get(), registered ? &school : nullptr);
    frameWKU->PaintDBRec(Record.get(), nullptr, false);
  }
  void Enable(bool AValue) {
    frameGeneral->EnableControls(AValue, AValue);
    framePrevStudy->EnableControls(AValue);
    frameCurrentStudy->EnableControls(AValue);
    frameSSchool->EnableControls(AValue);
    frameWKU->EnableControls(AValue);
  }
  // The checks, then the copy into the record; false when a check failed.
  bool Fill() {
    if (!frameGeneral->CheckUNV__SSYS_Combination() || !framePersonal->CheckPESEL()) return false;
    frameGeneral->FillDBRec(Record.get());
    framePersonal->FillDBRec();
    frameSSchool->FillDBRec(Record.get());
    frameWKU->FillDBRec(Record.get());
    framePrevStudy->FillDBRec(Record.get());
    framePrevStudySecondDegree->FillDBRec(Record.get());
    frameCurrentStudy->FillDBRec(Record.get());
    return true;
  }
  // One frame's copy into the record, without the checks.
  void Fill(TStudentDataFrame* AFrame) {
    if (AFrame == framePrevStudy) framePrevStudy->FillDBRec(Record.get());
    if (AFrame == framePrevStudySecondDegree) framePrevStudySecondDegree->FillDBRec(Record.get());
    if (AFrame == frameCurrentStudy) frameCurrentStudy->FillDBRec(Record.get());
    if (AFrame == frameGeneral) frameGeneral->FillDBRec(Record.get());
    if (AFrame == framePersonal) framePersonal->FillDBRec();
    if (AFrame == frameSSchool) frameSSchool->FillDBRec(Record.get());
    if (AFrame == frameWKU) frameWKU->FillDBRec(Record.get());
  }
  void Set(const QString& AName, const QString& AValue) { Record->UpdateValue(AName, AValue); }
  QString Get(const QString& AName) const { return Record->GetValue(AName); }

  QList<TStudentDataFrame*> DataFrames() const {
    return {frameGeneral,  framePrevStudy, framePrevStudySecondDegree, frameCurrentStudy,
            framePersonal, frameSSchool,   frameWKU};
  }
  template <class T>
  T* Place(const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
    T* f = Make<T>(this);
    f->SetName(QString::fromLatin1(AName));
    f->SetParent(this);
    f->SetBounds(ALeft, ATop, AWidth, AHeight);
    return f;
  }

  QString Fields = QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO,") +
                   QString::fromLatin1(PrevStudyColumns) + u',' + QString::fromLatin1(PersonalFrameColumns) + u',' +
                   QString::fromLatin1(SSchoolFrameColumns) + u',' + QString::fromLatin1(WkuFrameColumns);
  std::unique_ptr<TDbRecord> Record;
  QList<TObject*> Changes;
  int VectorChanges = 0;
  TframeStudentGeneral* frameGeneral = nullptr;
  TframeStudentVector* frameVector = nullptr;
  TframePrevStudy* framePrevStudy = nullptr;
  TframePrevStudySecondDegree* framePrevStudySecondDegree = nullptr;
  TframeCurrentStudy* frameCurrentStudy = nullptr;
  TFramePrevUnvs* framePrevUnvs = nullptr;
  TframeStudentPersonal* framePersonal = nullptr;
  TframeStudentSSchool* frameSSchool = nullptr;
  TframeStudentWKU* frameWKU = nullptr;
};
