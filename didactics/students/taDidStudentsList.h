#pragma once
// "Lista studentów" of the didactics domain (window kind 1): an MDI child
// holding the didactic student list frame. Coming back to it after another
// student list moved the last album re-positions the grid on that album.

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TFrameDidStudentsList;
class TLigBitBtn;

constexpr int DidStudentsListFormKind = 1;

class TfrmDidStudentsList : public TLigForm {
public:
  TfrmDidStudentsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmDidStudentsList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;
  void Activate() override;
  // Puts the grid on the last album of the student lists when it shows
  // another one.
  void FormActivate();

  TFrameDidStudentsList* FrameDidStudentsList = nullptr;
  TLigBitBtn* btnReportMonitClose = nullptr;
  TActionList* MainActionList = nullptr;
  TAction* acClose = nullptr;
  bool AsReportFilter = false;

protected:
  void DoShow() override;

private:
  // "; Bieżący semestr: " and the current semester's name, once.
  void AddSemesterToCaption();
};

void RegisterDidStudentsListWindow();
