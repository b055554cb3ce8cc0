#pragma once
// "Dydaktyka: Kopiowanie średnich": one computed mean (MEAN1 .. MEAN8, in
// the order of the means dictionary) copied into the students' didactic or
// scholarship mean or, with the rights, their registration positions, for
// the selected students of the caller's list (all of its filter when none
// is selected). The semester means come from the chosen semester's header.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;

class TfrmCopyMeans : public TLigForm {
public:
  explicit TfrmCopyMeans(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmCopyMeans"); }
  void AfterConstruction() override;

  // The three combos filled; the source's change handler run.
  void ReloadConfig();
  // Before showing: false (with an error box) without LigGrid; the count of
  // the selected students, the semester as CanSelectSem and ForceSem say.
  bool FormShow();
  void ocbSourceChange();
  // "Wykonaj": the checks, then the copy; true when it ran (the window
  // closes with OK).
  bool ExecuteClick();

  TLigGrid* LigGrid = nullptr;
  bool CanSelectSem = true;
  QString ForceSem;
  // The rows the last copy changed.
  int Copied = 0;

  TLigComboBox *ocbSource = nullptr, *ocbDest = nullptr, *ocbSem = nullptr;
  TLigEdit* eSelected = nullptr;
  TLigBitBtn *bbExecute = nullptr, *bbCancel = nullptr;

private:
  // One update a student from the table of the source values.
  void CopyPerStudent(const QString& ASource, const QString& ADest, const QString& AStudents, const QString& ASem);
  void CopyAtOnce(const QString& ASource, const QString& ADest, const QString& AStudents);
};

// The window over AGrid, modal; true when the copy ran.
bool ShowCopyMeans(TComponent* AOwner, TLigGrid* AGrid, bool ACanSelectSem, const QString& AForceSem);
