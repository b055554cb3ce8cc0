#pragma once
// "Eksport świadczeń wypłacanych na ROR": the benefits of the ticked types
// of the students chosen in the charges window, their deductions netted,
// one transfer line per payee (per charge in "Buchalter") in the import
// format of a home-banking or accounting program, shown with their total
// and then saved. Changes no data.

#include <QDate>
#include <QString>
#include <QStringList>

#include "charges/ledger/taChrgBenefits.h"
#include "shell/tools/taTools_Charges.h"

class TLigComboBox;
class TLigMemo;

// The formats in the order of the format list.
enum TTransferFormat { tfVideotel, tfNetBank, tfMinibank24, tfBuchalter };

// One payee's line: the student's and the account's data, the amount and
// the description gathered, the group's ordinal.
struct TTransferPayee {
  QString BankName, Name, Forename, Pesel, Fac, Mjr, Ssys, YearNo, FatherName, PaPlace, PaStreet, PaZip, Account,
      AccOwner1, Album, Descr, ChargeTypeName;
  bool UseOwnerData = false;
  TChargeAmount Sum;
  int Ordinal = 0;
};
// The school's data and the dates of the lines.
struct TTransferSender {
  QString SchoolName, Account, BankName, SortCode, Version;
  QDate Month, Today;
};

// The school's account as the lines give it: "/" removed and, unless the
// alternative view is set, in groups (2, then six of 4, each after a blank);
// its sort code the 8 characters from position 3.
void TransferSchoolAccount(const QString& AStored, bool AAltView, QString& AAccount, QString& ASortCode);
// The line of the payee in the format (trimmed, its leading separator off).
QString TransferLine(TTransferFormat AFormat, const TTransferPayee& APayee, const TTransferSender& ASender);
// The Minibank24 control sum of the fields (text fields as written between
// the bars, numbers as their decimal text rounded half to even).
struct TTransferField {
  QString Text;
  bool Number = false;
};
qint64 Minibank24ControlSum(const QList<TTransferField>& AFields);

class TfrmExportChrg : public TfrmChrgBenefitsGroup {
public:
  explicit TfrmExportChrg(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmExportChrg"); }
  void AfterConstruction() override;
  void acButtonRunExecute() override;
  // Saves the preview's lines; false when not saved.
  bool SaveAs(const QString& AFileName);
  void SaveClick();

  TTransferFormat Format() const;
  // The preview of the last run is whole (a failure or an abort keeps what
  // was built, but it cannot be saved).
  bool FPreviewComplete = false;
  TChargeAmount FTotal;

  TLigComboBox *ocbField = nullptr, *cbExpFormat = nullptr, *cbCharset = nullptr;
  TLigCheckBox *ocbPotrDS = nullptr, *cbUnpaidOnly = nullptr;
  TLigPanel* pPreview = nullptr;
  TLigMemo* mPreview = nullptr;
  TLigLabel* lAmount = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnHide = nullptr;

protected:
  QString TypesCaption() const override { return QStringLiteral("Wybór typów opłat do eksportu wypłat na ROR"); }
  QString ListCaption() const override { return QStringLiteral("Studentów do eksportu świadczeń przelewanych na ROR"); }
  QString CountCaption() const override { return QStringLiteral("Eksport dla :"); }
  void FillTree() override;
  void BuildOptions() override;
};

int ShowExportChrg(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                   bool ADatesFull, TDateTime AFrom, TDateTime ATo);
