#pragma once
// The realisation of ordinary statements: each unrealised position is paid
// into its payer's unpaid charges of the position's type, oldest due date
// first (equal dates by ID); a charge paid in part is split into its paid
// part and a new unpaid rest, and money left over becomes an overpayment
// row. One position is one transaction: the mark, the payments, the split,
// the overpayment and the payer's summary rows are stored together or not
// at all. Every event is one line of the realisation report.

#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Charges.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One line of the realisation report (the statement's data repeated on each).
struct TRealisationLine {
  QString RepNumber, RepBank, RepRepNo, RepRepDate, RepPosCount, RepTotal;
  QString PK_No, PK_Year, PK_From, PK_To, PK_PrintDate, PK_Closed;
  QString PosNo, PosDate, PosWho, PosChrgType, PosAmount, PosDoc, PosDocNo;
  QString ChAmount, ChTotal, ChDeducted, ChDateTo, ChDateInterest, ChStatus, ChSurcharge;
};

// The charge a position pays next.
struct TChargeToSettle {
  int ID = -1;  // -1: none
  TChargeAmount Amount, Total, Deducted;
  QString DateTo, DateInterest;
};

class TBankReportRealisation {
public:
  // The statement whose positions are realised next: number, bank texts,
  // report number and date, counts, posting report; false, after the
  // message, when it cannot be read (realisation goes on all the same).
  bool ReadBankReportInfo(const QString& AStatementID);
  // The posting report's number, year, period, date and lock ("-" each
  // when the statement is in none).
  bool ReadPKReportInfo(const QString& APKID);
  // The unrealised positions of the statement by date (ordinary statements
  // without a charge type 0 in the dictionary: only those with a type).
  QStringList ListPositionsToRealise(const QString& AStatementID, bool AAdvancePayments);

  // The positions in order; false when a position failed (it is rolled
  // back and the run stops there; a rerun takes the unrealised rest).
  bool RealisePositions(const QStringList& APositionIDs);
  bool RealisePosition(const QString& APositionID);
  // The payer's oldest unpaid ordinary charge of the type meeting the sign
  // condition; false (after the message) when the read failed.
  bool FindChargeToSettle(int AWho, int AWhoID, int AChargeType, const QString& ASignCondition,
                          TChargeToSettle& ACharge);

  // A run begins and ends with the report lists; the names a run keeps go
  // with them.
  void CreateReportLists() {
    FLines.clear();
    FNames.clear();
  }
  void FreeReportLists() {
    FLines.clear();
    FNames.clear();
  }
  const QList<TRealisationLine>& Lines() const { return FLines; }
  // The report as the printout's list variables, REALIZ_REP_NUMBER ...
  QMap<QString, QStringList> ReportLists() const;

  // VACC_MODE "vq": overpayments are of charge type 20.
  bool VQZMode = false;

  QString FRepNumber, FRepBank, FRepBankShort, FRepRepNo, FRepPosCount, FRepTotal;
  TDateTime FRepRepDate;
  QString FRepPK_NO = QStringLiteral("-"), FRepPK_Year = QStringLiteral("-"), FRepPK_From = QStringLiteral("-"),
          FRepPK_To = QStringLiteral("-"), FRepPK_PrintDate = QStringLiteral("-"), FRepPK_Closed = QStringLiteral("-");

private:
  struct TPosition;
  void AddToReportLists(const TPosition& APos, int AStatus, const QString& AChAmount, const QString& AChTotal,
                        const QString& AChDeducted, const QString& ADateTo, const QString& ADateInterest,
                        const QString& ASurcharge);
  void DeleteFromReportLists(qsizetype AFrom);
  // The report's name of a payer or charge type, read once a run.
  const QString& PayerName(int AWho, int AWhoID);
  const QString& ChargeTypeName(int AType);
  QList<TRealisationLine> FLines;
  QHash<QString, QString> FNames;
};
