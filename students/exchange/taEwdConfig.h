#pragma once
// "Ewidencja: Konfiguracja": the administrator's choice of the student CSV
// export's columns (one grid row per catalogue row: export flag and
// dictionary mode), kept in EWD_EXCEL_EXP_FLDS and in field-list files
// (".LS", one line in the workstation's code page).

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigLabel;
class TLigStringGrid;
class TPageControl;
class TTabSheet;

class TfrmEwdConfig : public TLigForm {
public:
  // The grid's columns.
  enum { colDescription = 0, colField = 1, colExport = 2, colDictionary = 3 };

  explicit TfrmEwdConfig(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdConfig"); }
  void AfterConstruction() override;

  void FormShow();
  void sgExportCSVMouseUp(int X, int Y);
  void sgExportCSVDrawCell(int ACol, int ARow, const TRect& ARect);
  void btnSaveExportedFieldsCSVClick();
  void btnLoadExportedFieldsCSVClick();
  void btnToggleExportedFieldsCSVClick();
  void btnSaveClick();

  // The cell a click on it changes (rows 1 and below).
  void ClickCell(int ACol, int ARow);
  // Applies a stored text to the grid; false after the format error.
  bool LoadStoredText(const QString& AText);
  // The stored text of the grid; false after the error (AText then empty).
  bool BuildStoredText(QString& AText) const;
  // Writes / reads a field-list file; false after its error.
  bool SaveFieldsFile(const QString& AFileName) const;
  bool LoadFieldsFile(const QString& AFileName);

  TLigLabel *lblHeader = nullptr, *lblChoose = nullptr;
  TPageControl* pcPages = nullptr;
  TTabSheet* tsExcel = nullptr;
  TLigStringGrid* sgExportCSV = nullptr;
  TLigBitBtn *btnSaveExportedFieldsCSV = nullptr, *btnLoadExportedFieldsCSV = nullptr,
             *btnToggleExportedFieldsCSV = nullptr, *btnSave = nullptr;
};

void RegisterEwdConfigWindow();
