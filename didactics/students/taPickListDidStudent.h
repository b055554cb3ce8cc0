#pragma once
// "Lista wyboru studenta (Dydaktyka)": the didactic student list frame with
// its filters and search, without its operation buttons, and "&Wybierz" /
// "&Anuluj". The caller creates it, shows it, reads the choice and frees it;
// it reopens on the student chosen last.

#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "middletier/DataModel.E.Student.h"

class TFrameDidStudentsList;
class TLigBitBtn;
class TLigPanel;

class TfrmPickListDidStudent : public TLigForm {
public:
  explicit TfrmPickListDidStudent(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListDidStudent"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  // Resets the choice, takes the mode and shows the window modally.
  int ShowModal(bool AMultiChoice);
  void btnChooseClick();
  void btnCancelClick();

  // The chosen students: none when nothing was chosen; built once per
  // window and kept.
  const std::vector<TStudentBasicData>* SelectedStudents();
  // "Wiele wartości" for all rows or six marked or more, else "F. Surname"
  // of each chosen student joined by ", ".
  void GetNames(QString& AText);
  // The chosen students' IDs joined by ",".
  void GetIDs(QString& AText);
  // Each chosen student's university, album and degree number, each
  // followed by "{#}", the students joined by ",".
  void GetStudentKeys(QString& AText);

  bool Choosen = false;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode = QStringLiteral("-1");
  bool FMultiChoice = false;
  TFrameDidStudentsList* FrameDidStudentsList = nullptr;
  TLigPanel* pPickListButtons = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

  // The album of the current row and its key values at the last choice;
  // they live while the program runs.
  static inline QString LastPickedAlbum, LastPickedKeys;

protected:
  void DoShow() override;

private:
  void ClearChoice();
  void AfterFirstRequest();
  bool FFirstRequest = true;
  std::unique_ptr<std::vector<TStudentBasicData>> FSelectedStudents;
};
