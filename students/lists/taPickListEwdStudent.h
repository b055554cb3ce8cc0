#pragma once
// The student pick list of the register: the register's list frame with
// its filters, search and details, and "&Wybierz" / "&Anuluj". It opens at
// the student picked last, with the rows selected then selected again.

#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"

class TFrameEwdStudentsList;
class TGenericUser;
class TLigBitBtn;
class TLigPanel;

class TfrmPickListEwdStudent : public TLigForm {
public:
  explicit TfrmPickListEwdStudent(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListEwdStudent"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void BeforeDestruction() override;
  int ShowModal(bool AMultiChoice);
  void btnChooseClick();
  void btnCancelClick();

  bool Choosen = false;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode = QStringLiteral("-1");
  bool FMultiChoice = false;
  TFrameEwdStudentsList* FrameEwdStudentsList = nullptr;
  TLigPanel* pPickButtons = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

protected:
  void DoShow() override;

private:
  void ClearChoice();
  void AfterFirstRequest();
  bool FFirstRequest = true;
};

// The album of the current row and the keys of the selected rows when the
// last pick list closed; they live until the program ends.
QString& LastPickedAlbum();
QString& LastPickedKeys();

// Several students picked, as persons of kind 1 (the user chooser's
// students); false when nothing was chosen.
bool PickStudentsAsUsers(TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers);
// The user chooser's student hook (apart: its header names the dialogs'
// TFilterChoice, which the frame's dictionaries name too), and a call
// through it.
void InstallChooseStudentsHook();
void RemoveChooseStudentsHook();
bool ChooseStudentsThroughHook(TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers);

// Sets the program's student pickers to this window: the shared helpers'
// single choice, the data-share register's and the user chooser's.
void InstallStudentPickHooks();
void RemoveStudentPickHooks();
