#pragma once
// "Transfer danych kandydatów": the recruitment office's exchange of the
// selected candidates with files: DBF files by the user's field lists
// (G_USERS), a new file of the columns' types or the fixed layout
// DN_EXPORT_KAND; the Edukacja.CL file (layout REKRUT_CL) both ways and the
// Dornavika branch's student file, through the built-in mapping texts.
// The options dialog of the imports is here too.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "recruitment/exchange/taEasyExport.h"

class TDbf;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigGrid;
class TLigGroupBox;
class TLigMemo;
class TLigRadioButton;
class TPageControl;
class TTabSheet;

enum TExportType { etCandidates, etStudents };

// The G_MJR_TRANS translations of a study vector: this system's codes to
// the DBF file's and back (texts; "0" for none).
struct TDbfVector {
  QString Fac, Mjr, Spc, Branch, Ssys, Styp;
};
TDbfVector TranslateMajorToDBF(const TDbfVector& AVector);
TDbfVector TranslateMajorFromDBF(const TDbfVector& ADbfCodes);

// Each "." a decimal separator when the text looks like a number.
QString LocalizeDecimalPoint(const QString& AText);
// The items of the comma text ATarget lacks, added to it.
void AddMissingColumns(const QStringList& AList, const QString& ACommaText, QStringList& ATarget);
// The short name's first letter of a code list entry ("D" / "A" for -1).
QString DicShortLetter(const QString& ADic, const QString& AValue, const QString& AForMinusOne);

// The Edukacja.CL mapping text as the file allows: the lines whose DBF
// fields the layout REKRUT_CL lacks are left out when the file lacks them.
QStringList EduClTextForFile(const TDbf& ADbf);

struct TImportOptions {
  int Filter = 1;  // 1 all, 2 accepted, 3 not accepted
  int Preference = 0;
  QString Semester, Recruitment, Date, Branch;
};

class TfrmImportDBF_Options : public TLigForm {
public:
  explicit TfrmImportDBF_Options(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmImportDBF_Options"); }
  void AfterConstruction() override;
  void Setup(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown);
  TImportOptions Options() const;

  TLigGroupBox *gboxFilter = nullptr, *gboxPrefChoice = nullptr, *gbxOthers = nullptr;
  TLigRadioButton *rbtnAll = nullptr, *rbtnAccepted = nullptr, *rbtnNonAccepted = nullptr, *rbtnBasePref = nullptr,
                  *rbtnPref1 = nullptr, *rbtnPref2 = nullptr, *rbtnPref3 = nullptr;
  TLigComboBox *ocbSemester = nullptr, *ocbRecruitment = nullptr;
  TLigDatePicker* odpDate = nullptr;
  TLigBitBtn *btnSave = nullptr, *bbZamknij = nullptr;
};

// Shows the dialog modally; false when cancelled.
bool ShowImportDBFOptions(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown, TImportOptions& AOptions);
// The branch an Edukacja.CL import is for, from the choice dialog; empty
// when none was chosen.
QString ChooseImportBranch();

class TfrmEnrDataExchange : public TLigForm {
public:
  explicit TfrmEnrDataExchange(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrDataExchange"); }
  void AfterConstruction() override;

  TLigGrid* LigGrid = nullptr;
  // The rows' condition when no grid is given.
  QString SelectionWhere;
  TExportType ExportType() const { return FExportType; }
  void SetExportType(TExportType AType);

  // The user's lists from G_USERS; false (lists empty) after the error.
  bool ReadConfiguration();
  QStringList slExportDBF, slImportDBF, slExportCSV, slExportCSV_typ;
  bool bExportDBFSkipDuplicates = false, bImportDBFSkipDuplicates = false;

  // The DBF name of a column by the export list (ADefault for an empty
  // item); empty, after the error, when it cannot be had or the open file
  // lacks it.
  QString ExportDBFFieldName(const QString& AColumn, const QString& ADefault);
  QString ImportDBFFieldName(const QString& AColumn);
  bool CheckDBFFieldSpec(const QString& AName);

  struct TExportCounts {
    int Exported = 0, Overwritten = 0;
    bool Ok = false;
  };
  // The selected candidates into AFileName by the export list; a missing
  // file is created with the columns' types, or from DN_EXPORT_KAND.
  TExportCounts ExportDBF(const QString& AFileName, bool ATemplate);
  // Candidates (students) of a DBF file by the import list: every record
  // read and matched first, then written in one transaction.
  struct TDbfImportCounts {
    int Added = 0, Overwritten = 0;
    bool Ok = false;
  };
  TDbfImportCounts ImportDBF(const QString& AFileName, const TImportOptions& AOptions);
  // Album numbers of a DBF file into the candidates of the same number and
  // study vector; the count written.
  int ImportAlbums(const QString& AFileName);
  // The selected candidates into a ";"-separated file by the CSV list, and
  // the post-office mailing book; the count written, -1 when no file was.
  int ExportCSV(const QString& AFileName);
  int ExportMailBook(const QString& AFileName);
  // The Edukacja.CL export into a new REKRUT_CL file.
  bool ExportCL(const QString& AFileName);
  // The Edukacja.CL import with the options chosen; the branch import.
  TImportCounts ImportCL(const QString& AFileName, const TImportOptions& AOptions, bool ALogOnly);
  TImportCounts ImportDornavika(const QString& AFileName);

  void btnExportDBFClick(bool ATemplate);
  void btnImportDBFClick();
  void btnImportAlbumsClick();
  void btnExportCSVClick();
  void btnExportMailBookClick();
  void btnExportCLClick();
  void btnImportCLClick();
  void btnImportDornavikaClick();

  TPageControl* pcMain = nullptr;
  TTabSheet *tsDBF = nullptr, *tsExcel = nullptr, *tsCL = nullptr, *tsHidden = nullptr;
  TLigBitBtn *btnImportAlbums = nullptr, *btnImportDBF = nullptr, *btnExportDBF = nullptr, *LigBitBtn1 = nullptr,
             *btnExportCSV = nullptr, *btnExportMailBook = nullptr, *btnExportCL = nullptr, *btnImportCL = nullptr,
             *btnImportDornavika = nullptr, *btnSave = nullptr;
  TLigCheckBox* chbUseTAs = nullptr;
  TLigGroupBox* gbAlbums = nullptr;

protected:
  void DoShow() override;

private:
  QString SelectionCondition() const;
  // Saves the lines (asking first after an abort); the count, -1 for none.
  int SaveLines(const QString& AFileName, const QStringList& ALines, int ACount, bool AAborted);
  QString SelectionOrder() const;
  QString OpenFile(const QString& ATitle);
  // The file opened in the window's table for reading; false after the
  // codec's error.
  bool OpenForReading(const QString& AFileName);
  QString SaveFile(const QString& ATitle, const QString& AFilter, const QString& AExt = QStringLiteral("DBF"));
  std::unique_ptr<TDbf> FDbf;
  TExportType FExportType = etCandidates;
};

// The window over the recruitment grid, modal, freed on close.
void ShowEnrDataExchange(TLigGrid* AGrid);
// Wires the recruitment window's "Eksport / import".
void InstallEnrExchange();
