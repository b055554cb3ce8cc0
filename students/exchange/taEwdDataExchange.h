#pragma once
// "Eksport danych studentów": the students selected in a student list's grid
// written for other systems. "Eksport do Excel'a" writes a ";"-separated CSV
// file with the columns of the CSV configuration (EWD_EXCEL_EXP_FLDS) and
// three optional blocks (diploma, removal, last practice); "Eksport do
// legitymacji el." writes the card-personalisation file and the photos.
// Both read exactly the grid's selected rows: its table expression (the
// student table under the alias S) and its selection condition.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigGrid;
class TLigLabel;
class TPageControl;
class TTabSheet;

// The selection condition with every bare REC_KIND (not after "." or a name
// character, outside quoted literals) qualified as S.REC_KIND; the joined
// teacher table has a REC_KIND of its own.
QString QualifyRecKind(const QString& AWhere);
// A value of a ";"-separated line: one holding ";", a double quote or a line
// break in double quotes with its inner quotes doubled, any other unchanged.
QString CsvField(const QString& AValue);

class TfrmEwdDataExchange : public TLigForm {
public:
  explicit TfrmEwdDataExchange(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdDataExchange"); }
  void AfterConstruction() override;

  // The opener's student grid (not owned).
  void SetGrid(TLigGrid* AGrid) { FGrid = AGrid; }
  TLigGrid* Grid() const { return FGrid; }

  void FormShow();
  void btnExportCSVClick();
  // The CSV export into AFileName (the dialog's choice).
  void ExportCSV(const QString& AFileName);
  // A coded value as the stored mode of its catalogue row asks.
  QString DecodeValue(int ARow, const QString& AValue) const;
  void btnExportLegClick();
  // The ID-card export into AFileName, the photos into APhotoFolder (ending
  // in "/"; empty: no photos).
  void ExportLegit(const QString& AFileName, const QString& APhotoFolder);

  QStringList slExportCSV, slExportCSV_typ;

  TLigLabel* lblHeader = nullptr;
  TPageControl* pcPages = nullptr;
  TTabSheet *tsExcel = nullptr, *tsLegit = nullptr;
  TLigCheckBox *cbDiploma = nullptr, *cbRemoval = nullptr, *cbPractice = nullptr;
  TLigBitBtn *btnExportCSV = nullptr, *btnExportLeg = nullptr, *btnClose = nullptr;

private:
  void BuildLegitPage();
  TLigGrid* FGrid = nullptr;
};

// Opens the window modally over AGrid (the student lists' menu item).
void ShowStudentDataExport(TComponent* AOwner, TLigGrid* AGrid);
// Installs it behind the register list's "Eksport danych studentów".
void InstallStudentDataExportHook();
void RemoveStudentDataExportHook();
