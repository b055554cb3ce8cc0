#pragma once
// The scholarship payout list of the charges printouts (LISTA_STYPENDIALNA):
// the benefit charges of the selected students summed per student and charge
// type, tax and deductions applied, the money split between the personal
// account, the bank and cash; then the list's printout variables, or one of
// the bank files: the JXq list as a DBF table, the PKO BP transfers as a DBF
// table, the MultiCash transfers as a ".PLI" text file.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "charges/reports/taMonitChrg.h"
#include "platform/dbf/Dbf.h"
#include "shell/tools/taTools_Charges.h"

// The four sums of one charge type of a student.
struct TScholarshipTypeSums {
  TChargeAmount Amount, Deducted, Unpaid, Total;
};

// One student of the list: his data from his first row, his bank account
// and what his rows add up to.
struct TScholarshipStudent {
  QString ID, Fac, Branch, Album, DegNo, Pesel, SSys, Mjr, FinNo, Income, MeanStip, Name, Forename, YearNo, PaStreet,
      PaPlace, PaZip, TaStreet, TaPlace, TaZip, UsePa, Sex, DormCd, DormRoom, StipPoints;
  QDate Date;
  // The sums of his C_STIP_POINTS of points types 1 to 4, four decimals.
  std::array<QString, 4> Points;
  QString BankName, BankNo, AccPrefix, AccNo;
  QHash<int, TScholarshipTypeSums> Types;  // by charge type id
  TChargeAmount Potracenia, OtherDeductions, Others, Brutto, Tax, Ror, Bank, StypSoc, Netto;
  // 0 when a charge is paid out by a method of the first group.
  bool Group = true;

  TChargeAmount T(int AType) const { return Types.value(AType).Total; }
  TChargeAmount D(int AType) const { return Types.value(AType).Deducted; }
  TChargeAmount U(int AType) const { return Types.value(AType).Unpaid; }
};

// The tax and the deductions taken from ROR first, then from BANK; NETTO the
// cash left (0 when not positive). Only the tax when the deductions
// (POTRACENIA) are more than the gross amount.
void ScholarshipDeductions(TScholarshipStudent& AStudent);

// The shortest decimal text of an amount with the workstation's decimal
// separator ("150,5", "0", "-12").
QString ScholarshipAmountText(TChargeAmount AAmount);

// An amount in grosze, the half grosz to even.
qint64 TransferGrosze(TChargeAmount AAmount);

// The amounts of the student for the file and the year sums (31 entries for
// the JXq list, 19 for VQZ and the dormitory list, none for the transfers).
QList<TChargeAmount> ScholarshipAmountRow(TExportFormat AFormat, const TScholarshipStudent& AStudent);

// What the transfer formats send: ROR less the other deductions and the
// POTRACENIA sum (MultiCash: ROR as it is when the other deductions less the
// POTRACENIA sum are more than ROR).
TChargeAmount ScholarshipTransferAmount(TExportFormat AFormat, const TScholarshipStudent& AStudent);

// The school's side of a MultiCash line.
struct TMultiCashSender {
  QString BankNo;   // the second "/"-separated part of the school's account
  QString Account;  // every digit of it
  QString Block;    // name | city ; NIP | street | zip city, each cut to 35
};
// The sender from the stored SCHOOL_BANKACC_NO and the school's settings;
// false with the warning to show when the account is missing or too short.
bool MultiCashSenderOf(const QString& AStored, const QString& AName, const QString& ACity, const QString& ANip,
                       const QString& AStreet, const QString& AZip, TMultiCashSender& ASender, QString& AWarning);
// The fifteen positions of one transfer (no line end).
QString MultiCashLine(const TScholarshipStudent& AStudent, TChargeAmount AAmount, const QDate& AToday,
                      const TMultiCashSender& ASender, const QString& ATitle);

// The output file of an export run: prepared before the rows are read, one
// record or line a settled student, finished after the run.
class TScholarshipExport {
public:
  TExportFormat Format = efUnknown;
  TMonitChrgMode Mode = mcmPrint;
  QString ListNo;       // the JXq list number
  int Year = 0, Month = 0;
  QString Title;        // the MultiCash transfers' title
  bool Latin2 = false;  // MultiCash in ISO-8859-2, else windows-1250
  QString FormatParam;  // EXPORT_FORMAT as given, for the error text
  QString Folder;       // where the save dialogs start

  // False (after its message, or silently for the formats without a file)
  // when the run cannot go on; AFirst is the student of the first row.
  bool PrepareExportFile(const TScholarshipStudent& AFirst);
  // False when a record could not be written: the run stops.
  bool WriteStudentRecord(const TScholarshipStudent& AStudent);
  // Closes the table or saves the lines, and the warnings log; false when
  // the transfers' file could not be saved.
  bool FinishExport();

  QString FileName;
  QStringList Lines;     // the MultiCash lines
  QStringList Warnings;  // the warnings log
  TDbf Dbf;
  TMultiCashSender Sender;

private:
  void FillJXqRecord(const TScholarshipStudent& AStudent);
  void FillPKOBPRecord(const TScholarshipStudent& AStudent, TChargeAmount AAmount);
  bool SaveLog();
};
