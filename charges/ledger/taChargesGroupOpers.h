#pragma once
// The group operations of the charges window: the menu of its group button
// (pmChrgOpers) with the scholarship-application submenu, and what each item
// runs over the payers selected in the window's payer list (most of them
// over students only), the refund of an overpayment and the adding of a
// payment of the advance-payment panel. The windows the items open live in
// their own files; the item of a window that is not built into the program
// stays disabled until its hook is set.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/core/DateTime.h"

class TComponent;
class TfrmChargesMainList;
class TLigGrid;
class TMenuItem;

// The windows of other folders that items open, modal:
//   ChargesMonitExportHook: the charges report window in its export mode
//     with the parameter lines of ChargesMonitExportParams.
// The messages go through the hooks of shell/tools/taTools_ListMessaging.h.
inline std::function<void(TComponent* AOwner, const QStringList& AParams)> ChargesMonitExportHook;

// The three exports through the charges report window: 0 the scholarship
// list for the bank, 1 the transfers for PKO BP, 2 the MultiCash transfers.
QStringList ChargesMonitExportParams(int AKind);
// The day arrears are printed for: the last day of the month when ADay is
// one of its last three days, else the last day of the month before.
QDate ChargesArrearsDay(QDate ADay);
// At most this many payers go into one arrears printout.
constexpr int ChargesArrearsLimit = 1450;
// The message of an operation that found no selected row.
QString ChargesNoSelectionText();

// What the application dialog chose: the scholarship types (none: every
// type), the semesters, granted (1) or not, the dates (negative: not given)
// and whether they overwrite dates already set.
struct TChargesApplicationChoice {
  QList<int> Types;
  int SemesterSrc = 0, SemesterDest = 0;
  int Choice = 0;
  TDateTime DateFrom = TDateTime(-1), DateTo = TDateTime(-1), ApplicationDate = TDateTime(-1);
  bool OvrDateFrom = false, OvrDateTo = false, OvrAppDate = false;
  // The condition on C_APPLICATION's types and the semester.
  QString Condition(int ASemester) const;
};

// The accounting (FK) export: the file's header, one value of a line as
// the file carries it, a line of the 29 values.
extern const QString ChargesFKHeader;
QString ChargesFKValue(const QString& AServerText);
QString ChargesFKLine(const QStringList& AValues);
// The next package: the larger of the greatest package of the charges and
// of the corrections, plus one; -1 when the read failed.
int ChargesFKNextPackage();
// A new package of the students of the condition (on E_STUDENTS S): the
// header, the corrections, the charges, each carried in the same
// transaction as its flags. With a file name the file is written before the
// flags are committed; one that cannot be written leaves every flag as it
// was. False (after the message) with nothing written.
bool ChargesFKNewPackage(const QString& AStudentsWhere, QStringList& ALines, int& APackage,
                         const QString& AFileName = QString());
// A package written again (no flags): its corrections and its charges with
// the amounts they were sent with. False (after the message) on a failed read.
bool ChargesFKRepeatPackage(int APackage, QStringList& ALines);
// The lines saved in the workstation's code page (windows-1250), CR LF
// ended; false after the message.
bool SaveChargesFKFile(const QString& AFileName, const QStringList& ALines);

// The ERP export of the day: "axapta1.xml" (benefits due) and "axapta2.xml"
// (fees paid) in AFolder, each only when it has rows; the files written.
// False when a read failed or a file could not be written.
bool ChargesErpExport(QDate ADay, const QString& AFolder, QStringList& AWritten);
struct TChargesErpRow {
  QString Amount, Date, Branch, ChargeType, StudyType, Faculty, Text;
};
QByteArray ChargesErpDocument(const QList<TChargesErpRow>& ARows, const QString& ATransType, const QString& ANamespace);

class TChargesGroupOperations {
public:
  explicit TChargesGroupOperations(TfrmChargesMainList* AForm) : FForm(AForm) {}

  // Fills the window's pmChrgOpers in the order of its items; the JXq and
  // Drovel items only for those schools.
  void BuildMenu();
  // Group add and group removal are offered on the student list only.
  void PayerKindChanged(int AWho);

  // The selected students' IDs (false, after the message, with none
  // selected or when the read failed).
  bool SelectedStudentIDs(const QString& AWaitText, QStringList& AIDs) const;
  // The same for the payers of the current payer list.
  bool SelectedPayerIDs(const QString& AWaitText, QStringList& AIDs) const;
  // False, after the message, when no student is selected.
  bool AnyStudentSelected() const;

  // 1, 2: the charge editor in group mode, the group removal.
  void GroupAddCharges();
  void GroupRemoveCharges();
  // 3: STIP_POINTS emptied and the points of C_STIP_POINTS set to 0.
  bool ClearStipPoints(const QString& AOperation);
  // The operation's outcome in a message box: success or a problem; AOk back.
  static bool ReportOperation(bool AOk, const QString& AOperation);
  // 4, 5: the interest plugin over the selected payers.
  void CountInterests();
  void PrintArrears();
  // 6, 7, 8, 9, 10: the benefits windows and the exports.
  void CopyBenefits();
  void PayOutBenefits();
  void ExportROR();
  void MonitExport(int AKind);
  void ExportChargesCSV();
  // 11: the students with applications on another major of the degree.
  void ApplicationFilter(int ADegree);
  // 12: the applications of the chosen semesters deleted.
  void DeleteApplications();
  bool DeleteApplicationsOf(const QStringList& AIDs, const QString& ASemesters);
  // 13, 14: the income of the year (0 current, 1 next) set to 0.
  void ClearIncome(int AYear);
  bool ClearIncomeOf(const QStringList& AIDs, int AYear);
  void ClearFamilyIncomes(int AYear);
  bool ClearFamilyIncomesOf(const QStringList& AIDs, int AYear);
  // 15: next year's family incomes become this year's, in one transaction.
  void MoveIncome();
  bool MoveIncomeOf(const QStringList& AIDs);
  // 16, 17: the granted flag and the copy of applications.
  void SetGranted();
  bool SetGrantedOf(const QStringList& AIDs, const TChargesApplicationChoice& AParams);
  void CopyApplications();
  bool CopyApplicationsOf(const QStringList& AIDs, const TChargesApplicationChoice& AParams);
  // 18: one application per student, benefit type and semester from the
  // charges due in the semester.
  void ApplicationsFromCharges();
  bool ApplicationsFromChargesOf(int ASemester);
  // 19: the refund of the current student's free statement money.
  bool ReturnOverpayment();
  // 20: the charge editor's insert, then the panel again.
  void AddPayment();
  // The FK package, the FK package again, the ERP files.
  void mniEksportFKClick();
  void mniEksportFKRepeatClick();
  void mniAxaptaExportClick();
  // 21, 22.
  void SendSms(const QString& APhoneColumn);
  void SendMails();

private:
  TMenuItem* Item(TMenuItem* AParent, const char* AName, const char* ACaption, const char* AHint,
                  std::function<void()> ARun);
  bool DateRange(TDateTime& AFrom, TDateTime& ATo) const;
  QString GroupSelect() const;
  QString GroupTable() const;

  TfrmChargesMainList* FForm;
};
