#pragma once
// The register's own list window: its list frame in an MDI child, with the
// comparative edit of two selected students. No menu entry opens it (F2 is
// the didactic student list); the tests and a benchmark host the frame in it.

#include <functional>

#include "Components/controls/LigForm.h"

class TDbTable;
class TFrameEwdStudentsList;
class TLigBitBtn;

constexpr int EwdStudentsListFormKind = 1;

// The comparative edit of two students (window kind 5): the table holds
// their rows (S.ID, S.ALBUM, S.UNV, S.DEGNO, S.GCSE_TYPE) in the grid's
// order; the merge window installs it.
inline std::function<void(TComponent* AOwner, TDbTable& AStudents)> OpenMergeStudentsHook;

class TfrmEwdStudentsList : public TLigForm {
public:
  explicit TfrmEwdStudentsList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmEwdStudentsList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;
  // "Porównawcza edycja 2 osób": exactly two selected students, else the
  // message.
  void btnCompareClick();

  TFrameEwdStudentsList* FrameEwdStudentsList = nullptr;
  TLigBitBtn* btnCompare = nullptr;

protected:
  void DoShow() override;
};

void RegisterEwdStudentsListWindow();
