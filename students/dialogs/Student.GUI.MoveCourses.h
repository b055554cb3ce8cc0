#pragma once
// "Przepisywanie dorobku": the source and destination faculty records of a
// student's courses, the destination's semester and the course mode. A copy
// needs two records; a move may stay within one and takes chosen courses.

#include "middletier/MiddleTier.Functions.Params.h"
#include "students/dialogs/Student.GUI.Dialog.h"

class TLigComboBox;
class TLigGroupBox;

enum TMoveMode { mmCopy, mmMove };

class TfrmMoveCourses : public TfrmStudentParamsDialog {
public:
  TfrmMoveCourses(TComponent* AOwner, const TStudentKey& AKey, TMoveMode AMode);
  QString ClassName() const override { return QStringLiteral("TfrmMoveCourses"); }
  void AfterConstruction() override;

  static void GetParams(const TStudentKey& AKey, TMoveMode AMode, TMoveCoursesParams& AParams);
  void FillParams(TMoveCoursesParams& AParams) const;
  // The destination's semesters, newest first, the first chosen.
  void ocbDstDegnoChange();

  TLigGroupBox *gbSource = nullptr, *gbDestination = nullptr;
  TLigComboBox *ocbSrcDegno = nullptr, *ocbDstDegno = nullptr, *ocbSemester = nullptr, *ocbMoveCourses = nullptr;

protected:
  bool CheckOK() override;

private:
  TStudentKey FKey;
  TMoveMode FMode;
};
