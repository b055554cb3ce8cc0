#pragma once
// The register of bank statements (window kind 36, "Wyciągi bankowe"): the
// statements with their totals, filters and search, the realisation of
// ordinary statements and the approval of advance-payment ones with the
// printed realisation report, the deletion of a statement with its
// dispositions taken back, the statement printout, the assignment of
// unclaimed payments, the transfer text for Videotel and the import of a
// statement from the accounting program's CSV file.

#include <QString>
#include <QStringList>
#include <memory>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"
#include "charges/bank/BankReport.Realisation.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigRangeFilter;
class TMenuItem;
class TPopupMenu;

constexpr int BankReportsFormKind = 36;

// The filter of the statements list: the chosen financial accounts (ids
// joined by ","), realised "Tak" (1) / "Nie" (2) / all (0), the statement
// number range (both ends given, quotes doubled), the date range (whole
// days in the system's date format: REPDATE is a date); parts joined by
// "  and  ".
QString BankReportsFilter(const QString& AAccountIDs, int ADone, const QString& ANumberFrom,
                          const QString& ANumberTo, bool AAllDates, TDateTime ADateFrom, TDateTime ADateTo);

// The liabilities of the dispositions AWhere selects (over ATables, the
// dispositions as CP) get their money back and the dispositions go; raises
// EDatabaseError with the step's text. Joins the caller's transaction.
void RevertBankReportDispositions(const QString& ATables, const QString& AWhere);

// Deletes the statement with its positions and unclaimed payments; the
// liabilities its positions were disposed to get the money back. One
// transaction: false (after the message) leaves everything as it was.
bool DeleteBankReport(int AID);

// The Videotel transfer lines of the student positions of the statements
// of ASelection (a condition on REP); one line per position with a personal
// account of the student. ASchoolBank, ASchoolAccount as the settings give.
QStringList VideotelLines(const QString& ASelection, const QString& ASchoolBankName, const QString& ASchoolAccount);
// Writes the lines (Windows-1250, CR LF); false (after the message) when
// there is nothing to export or the file cannot be written.
bool ExportVideotel(const QString& AFileName, const QString& ASelection);

// The accounting program's statement file read as a new advance-payment
// statement of the account (its name from the file's). The whole file is
// checked first: a bad line (header, album, date, amount) writes nothing
// and is named; lines of unknown albums go to ALogFile. Header, positions
// and totals are written in one transaction. The new statement's ID, or -1.
int ImportFKFile(const QString& AFileName, const QString& AAccountID, const QString& ALogFile);

// Assigns the unclaimed payments of the statements to the owners of the
// virtual accounts they name and recounts those statements; the number
// assigned.
int AssignOrphanPayments(const QStringList& AStatementIDs);

class TfrmChargesBankReports : public TLigForm {
public:
  explicit TfrmChargesBankReports(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmChargesBankReports"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void DoShow() override;

  void ReloadConfig();
  void ApplyFilter();
  void ShowDetails();
  void LigNavButtonClick(TLigNavBtn AButton);
  // Yes: the current statement, No: every statement of the filter.
  void RealiseStatements();
  void RealiseStatementList(const QStringList& AIDs);
  void TellUndisposedPositions(const QStringList& APositionIDs);
  void DeleteCurrent();
  void PrintBankReport();
  void ExportToVideotel();
  void ImportFromFK();
  void AssignOrphans();

  TLigGrid* ogReports = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilter = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr;
  TLigFilter* ofFinAccounts = nullptr;
  TLigComboBox* ocbDone = nullptr;
  TLigRangeFilter *orfNumbers = nullptr, *orfDates = nullptr;
  TLigEdit* eSearchNumber = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnOpers = nullptr, *btnClose = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigLabel *lAccount = nullptr, *lBank = nullptr, *lPositions = nullptr, *lEditable = nullptr, *lRealised = nullptr;
  TPopupMenu* pmOpers = nullptr;
  TMenuItem *miRealise = nullptr, *miOrphans = nullptr, *miVideotel = nullptr, *miImportVAD = nullptr,
            *miImportFK = nullptr;
  TActionList* ActionList = nullptr;
  TBankReportRealisation Realisation;

private:
  QString AccountIDs() const;
};

void RegisterBankReportsWindow();
