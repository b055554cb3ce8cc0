#pragma once
// "Wybór promotora": a dissertation teacher of a kind chosen through the
// teacher pick list, and whether it overwrites the one the dissertations
// hold. GetParams builds the window, shows it modally, reads it and returns
// a new object that the caller owns, whether the user confirmed or
// cancelled.

#include <memory>

#include "Components/grids/DialogMultiType.h"

class TDissertationTeacher;
class TLigCheckBox;
class TLigComboBox;
class TLigPickFilter;
class TTeacher;

// A new dissertation teacher with no teacher chosen; and the choice set
// into one (the teacher taken over, its kind). Apart: the dissertations'
// header and the dialogs' cannot meet in one unit.
std::shared_ptr<TDissertationTeacher> NewDissertationTeacher();
void SetDissertationTeacher(TDissertationTeacher& ATeacher, std::unique_ptr<TTeacher> AChosen, int AType);
// What the answer holds, for the units that cannot see the dissertations'
// header: the chosen teacher (null when none) and its kind.
const TTeacher* ChosenTeacherOf(const TDissertationTeacher& ATeacher);
int TeacherTypeOf(const TDissertationTeacher& ATeacher);

class TChooseTeacherParams : public TBaseDialogParams {
public:
  TChooseTeacherParams() : Teacher(NewDissertationTeacher()) {}
  std::shared_ptr<TDissertationTeacher> Teacher;
  bool Overwrite = false;
};

class TfrmDialogChooseTeacher : public TfrmDialogMultiType {
public:
  explicit TfrmDialogChooseTeacher(TComponent* AOwner) : TfrmDialogMultiType(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDialogChooseTeacher"); }
  void AfterConstruction() override;
  // The pick list, single choice: the first chosen teacher becomes the
  // choice; a cancel leaves text, keys and choice as they were.
  void PickTeacher(QString& AText, QString& AKeys);
  void ClearChoice();

  TLigComboBox* cbType = nullptr;
  TLigPickFilter* lfTeacher = nullptr;
  TLigCheckBox* cbOverwrite = nullptr;
  std::unique_ptr<TTeacher> FTeacher;
};

class TDialogChooseTeacher {
public:
  static std::unique_ptr<TChooseTeacherParams> GetParams();
};
