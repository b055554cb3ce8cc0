#pragma once
// "Ewidencja: eksport danych o przebiegu studiów": the registry operations
// (E_STUDY_COURSE) of one faculty created or changed in one calendar month,
// written to a new dBase III file of the DN_EXPORT layout for the teaching
// office. An existing file is never overwritten or appended to.

#include <QString>

#include "Components/controls/LigForm.h"

class TDbTable;
class TDbf;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigLabel;

class TfrmEwdExportData : public TLigForm {
public:
  explicit TfrmEwdExportData(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdExportData"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  // Builds the file name from the chosen faculty, year and month.
  void ocbChange();
  // False (after the warning) for a year that is no four-digit number.
  bool ocbYearExit();
  void osbChangeFilenameClick();
  void bbOKClick();

  // The month's condition for the faculty of that code (the operations'
  // FAC holds the faculty's code, not its entry's ID).
  static QString MonthCondition(int AYear, int AMonth, int AFacultyCode);
  // Fills the appended record from row ARow of the operations read.
  static void FillRecord(TDbf& ADbf, const TDbTable& AOperations, int ARow);

  TLigLabel* lblHeader = nullptr;
  TLigComboBox *ocbFaculty = nullptr, *ocbYear = nullptr, *ocbMonth = nullptr;
  TLigEdit* eFileName = nullptr;
  TLigBitBtn *osbChangeFilename = nullptr, *bbOK = nullptr, *bbZamknij = nullptr;

private:
  // The faculty code of the selected entry; -1 without one.
  int SelectedFacultyCode() const;
};

void RegisterEwdExportDataWindow();
