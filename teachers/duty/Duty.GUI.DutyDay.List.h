#pragma once
// "Lista terminów zajęć" (window kind 70): the class-term list frame in an
// MDI child.

#include "Components/controls/LigForm.h"

class TframeDutyDay;

constexpr int DutyDayListFormKind = 70;

class TfrmDutyDayList : public TLigForm {
public:
  explicit TfrmDutyDayList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmDutyDayList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  TframeDutyDay* frameDutyDay = nullptr;
};

// Registers the window kind and sets the frame's pick lists to the teacher,
// unit and course pick lists.
void RegisterDutyDayListWindow();
