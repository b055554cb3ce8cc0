#pragma once
// "Rekrutacja: Konfiguracja": each user's recruitment settings kept in the
// user's own G_USERS row: the DBF field lists of the candidate export and
// import, the CSV export list, the duplicate flags, the default interview
// date and hour and the interview hour shortcuts; and the page of the major
// code translations (G_MJR_TRANS). A save the server refuses keeps the
// window open with everything as typed.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigSpeedButton;
class TLigStringGrid;
class TLigTimePicker;
class TPageControl;
class TTabSheet;

// Comma text as the users' lists are stored: an entry with a blank, a
// control character, a comma or a double quote in double quotes, its double
// quotes doubled; reading splits at commas and at blanks outside quotes and
// keeps empty entries.
QString EnrCommaText(const QStringList& AEntries);
QStringList EnrSplitCommaText(const QString& AText);

// The shortcut times: "HH:MM" of each, ascending, joined by ",".
QString EnrButtonHoursText(const QList<int>& AMinutes);
// The times of a stored text in its order; "NULL" or pieces that are no
// time give nothing.
QList<int> EnrReadButtonHours(const QString& AText);

class TfrmEnrConfig : public TLigForm {
public:
  explicit TfrmEnrConfig(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrConfig"); }
  void AfterConstruction() override;

  // Showing: the grids' defaults, then the user's row.
  void FormShow();
  // The one UPDATE of the user's row; false (reported, the window stays)
  // when the server refused it.
  bool SaveConfig();
  void btnSaveClick();
  // The assignments the save writes, from what the window shows now.
  QString ConfigSetText() const;
  // "Zapisz" is enabled while the window shows something else than it read.
  void ConfigChanged();

  void ResetDbfFields(TLigStringGrid* AGrid);
  bool SaveDbfFieldsToFile(TLigStringGrid* AGrid, const QString& AFileName);
  bool LoadDbfFieldsFromFile(TLigStringGrid* AGrid, const QString& AFileName);
  void EditImportField();
  // The CSV grid: a click on a data row's export or dictionary cell.
  void ExportCsvClick(int ACol, int ARow);
  void ToggleExportedFields();
  QStringList CsvEntries() const;
  // Applies entries "flag;mode" by position; false on a wrong format.
  bool ApplyCsvEntries(const QStringList& AEntries);
  bool SaveCsvToFile(const QString& AFileName);
  bool LoadCsvFromFile(const QString& AFileName);

  // The interview hour shortcuts.
  void AddClick();
  void SubClick();
  void ButtonAdd();
  QString ButtonHours() const { return EnrButtonHoursText(FHourTime); }
  void ReadButtonHours(const QString& AText);
  const QList<int>& HourTime() const { return FHourTime; }
  const std::vector<TLigSpeedButton*>& HourButtons() const { return FHourBtns; }

  TPageControl* pcMain = nullptr;
  TTabSheet *tsExportCSV = nullptr, *tabRozmowa = nullptr, *tsMjrTrans = nullptr, *tsImportDBF = nullptr,
            *tsExportDBF = nullptr;
  TLigStringGrid *sgExportCSV = nullptr, *sgImportDBF = nullptr, *sgExportDBF = nullptr;
  TLigCheckBox *chbExportDuplicates = nullptr, *chbImportDuplicates = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr, *btnResetFieldsDBF = nullptr, *btnResetFieldsDBFImp = nullptr,
             *btnSaveFieldsDBF = nullptr, *btnSaveFieldsImp = nullptr, *btnLoadFieldsDBF = nullptr,
             *btnLoadFieldsDBFImp = nullptr, *btnDBFImportEdit = nullptr, *btnHelp = nullptr, *btnHelp2 = nullptr,
             *btnToggleExportedFieldsCSV = nullptr, *btnSaveExportedFieldsCSV = nullptr,
             *btnLoadExportedFieldsCSV = nullptr, *Add = nullptr, *Sub = nullptr;
  TLigDatePicker* def_date = nullptr;
  TLigTimePicker *def_time = nullptr, *AddTime = nullptr;
  TLigPanel* LigPanel8 = nullptr;
  TLigGrid* ogMjrTrans = nullptr;
  TLigNav* navMjrTrans = nullptr;

protected:
  void DoShow() override;

private:
  void BuildGrids();
  void BuildInterview();
  void BuildMjrTrans();
  void RelabelButtons();
  void FitShortcutPanel();

  QList<int> FHourTime;
  std::vector<TLigSpeedButton*> FHourBtns;
  QString FShownConfig;
};

// The window from the main menu: shown modally and freed.
void ShowEnrConfig();
// Registers the window behind the main menu's "&Konfiguracja" of recruitment.
void InstallEnrConfig();
