#pragma once
// The student window's personal account and virtual account: the charges
// side's frames behind the window's seams, installed at the unit's start.

#include "students/editwindow/taEwdStudentFrames.h"

class TFrameVAcc;
class TfrmPersonalAcc;

class TStudentPersonalAcc : public IStudentPersonalAccFrame {
public:
  TStudentPersonalAcc(TComponent* AOwner, TWinControl* AParent, std::function<void()> AOnModified);
  void PaintDBRec(const TDbRecord* ARecord, int AWho) override;
  void DoDestroy() override;
  // The frame, owned by the window.
  TfrmPersonalAcc* Frame = nullptr;
};

class TStudentVAcc : public IStudentVAccFrame {
public:
  TStudentVAcc(TComponent* AOwner, TWinControl* AParent);
  void SetWhoID(const QString& AWhoID) override;
  void ReadFromTable() override;
  bool Modified() const override;
  void DoUpdate() override;
  void DoDestroy() override;
  TFrameVAcc* Frame = nullptr;
};

void InstallStudentAccountFrames();
void UninstallStudentAccountFrames();
