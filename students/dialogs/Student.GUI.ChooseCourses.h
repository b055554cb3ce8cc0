#pragma once
// "Przepisywanie dorobku" / "Proszę wybrać kursy do przepisania": the
// courses of a faculty record, read through the middle tier's course
// procedure, from which the user chooses those to carry over.

#include <QList>
#include <memory>

#include "middletier/MiddleTier.Functions.Params.h"
#include "students/dialogs/Student.GUI.Dialog.h"

class TLigGrid;
class TLigNav;

class TfrmChooseCourses : public TfrmStudentParamsDialog {
public:
  TfrmChooseCourses(TComponent* AOwner, const TStudentKey& AKey);
  QString ClassName() const override { return QStringLiteral("TfrmChooseCourses"); }
  void AfterConstruction() override;

  // The IDs of the chosen courses, a new list of the caller's; empty when
  // the choice was cancelled.
  static std::unique_ptr<QList<int>> GetParams(const TStudentKey& AKey);
  // The selection as it stands: with all rows selected every course not
  // deselected, else the selected in the order of selection.
  QList<int> ChosenIDs() const;
  // The grid's reader: all the courses at once, the end of the list.
  void ReadCourses(TLigGrid* AGrid, int& AReturned, bool& AEndOfList, const QString& AStartCondition);

  TLigGrid* gCourses = nullptr;
  TLigNav* LigNav = nullptr;

private:
  TStudentKey FKey;
};
