#pragma once
// The main menu's teacher list (F4, window kind 3): the register's list
// frame in an MDI child.

#include "Components/controls/LigForm.h"

class TFrameTeachersList;

constexpr int EwdTeachersListFormKind = 3;

class TfrmEwdTeachersList : public TLigForm {
public:
  explicit TfrmEwdTeachersList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmEwdTeachersList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  TFrameTeachersList* FrameTeachersList = nullptr;

protected:
  void DoShow() override;
};

void RegisterEwdTeachersListWindow();
