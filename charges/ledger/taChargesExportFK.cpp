// The exports of the group menu to outside accounting: the FK file of the
// selected students' fee charges in numbered packages (each charge and each
// later correction of its amount sent once, the flags written in the same
// transaction as the reading), a package written again, and the ERP files
// of one day's sums.

#include "charges/ledger/taChargesGroupOpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "charges/ledger/taChargesMainList.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "students/lists/taFrameEwdStudentsList.h"

// The 29 names stand in the order of the values: the eight of KFKFieldsBefore, the amount, the
// nineteen of KFKFieldsAfter and the package number. A column added on one side needs its
// counterpart on the other, or the headings shift against the data.
const QString ChargesFKHeader = QStringLiteral(
    "Album;Wydzial;Kierunek;System studiow;Typ studiow;Rok;Semestr;Typ oplaty;Kwota;Nazwisko;Imie;PESEL;"
    "AS:Miejscowosc;AS:Kod;AS:Ulica;Uzyc AS?;AT:Miejscowosc;AT:Kod;AT:Ulica;Status;Rok immatrykulacji;ID;"
    "Data końcowa;Data ods.;Od;Do;Opis;Fakultet;Paczka");

namespace {

// The conditions put on this source use its aliases, so a student condition passed in from a grid
// has to name the students' table S.
const QString KFKSource =
    QStringLiteral("E_STUDENTS S LEFT JOIN C_DETAILS DET ON (DET.WHO_ID = S.ID) LEFT JOIN C_CHRG_TYPE_MAIN CHRG ON "
                   "(DET.CHRG_TYPE = CHRG.CD)");
// The columns of a line before and after its amount (the amount is the
// eighth field read, the package is added).
const QString KFKFieldsBefore = QStringLiteral("S.ALBUM,S.FAC,S.MJR,S.SSYS,S.STYP,S.YEARNO,S.SEMNO,DET.CHRG_TYPE");
// DET.ID must stay the thirteenth name here: with eight fields and the amount before this list it
// lands at index 8 + 1 + 12 = 21, where FKNewPart reads the ID of the charge to flag.
const QString KFKFieldsAfter =
    QStringLiteral("S.NAME,S.FORENAME,S.PESEL,S.PA_PLACE,S.PA_ZIP,S.PA_STREET,S.USE_PA,S.TA_PLACE,S.TA_ZIP,S.TA_STREET,"
                   "S.STATUS,S.IMMATR_YEAR,DET.ID,DET.DATE_TO,DET.DATE_INTEREST,DET.PERIOD_FROM,DET.PERIOD_TO,DET.DESCR,"
                   "S.DEGNO");
const QString KFKFailed = QStringLiteral("Błąd przy pobieraniu listy opłat.||Operacja została przerwana!");
constexpr int KFKFlagGroup = 300;

// The data-rights filter off for the scope.
class TFKRightsOff {
public:
  // The previous state is kept and put back instead of simply switching the filter on again, so a
  // scope opened while the filter was already off leaves it off.
  TFKRightsOff() : FPrevious(BypassDataRights()) { SetBypassDataRights(true); }
  ~TFKRightsOff() { SetBypassDataRights(FPrevious); }

private:
  bool FPrevious;
};

// The fields read for a line with the amount column between them.
QString FKFields(const QString& AAmount) { return KFKFieldsBefore + u',' + AAmount + u',' + KFKFieldsAfter; }

// The line of a row read with FKFields (the charge ID the 22nd value).
QString FKLineOfRow(const QStringList& ARow, const QString& AAmount, int APackage) {
  QStringList values = ARow;
  // Index 8 is the amount, right after the eight fields of KFKFieldsBefore. A null string means
  // "keep the amount as read"; the test is isNull, so an empty but non-null string would blank the
  // field.
  if (!AAmount.isNull()) values[8] = AAmount;
  values << QString::number(APackage);
  return ChargesFKLine(values);
}

// The charges' condition of a package's lines: the students' own fee charges.
QString FKFeeCharges() {
  // Used for new packages. A repeated package goes by its stored number instead, so a later change
  // of a charge type's INCOME does not alter what is repeated.
  return QStringLiteral("DET.WHO = 1 AND DET.CHRG_TYPE IS NOT NULL AND CHRG.INCOME = '%1' AND DET.CHRG_TYPE <> 20 AND "
                        "DET.DELETED = '%2'")
      .arg(DBCharTrue(), DBCharFalse());
}

// Sets the flags of the charges in groups of 300 IDs.
bool FKFlag(const QStringList& AIDs, const QString& ASet) {
  // Splitting keeps the IN list short: 650 IDs give three updates of 300, 300 and 50. An empty
  // list runs no update and counts as success. A failure can leave earlier groups flagged, so the
  // caller has to hold a transaction and roll it back.
  for (qsizetype i = 0; i < AIDs.size(); i += KFKFlagGroup) {
    const QStringList group = AIDs.mid(i, KFKFlagGroup);
    if (!UPDATE(QStringLiteral("C_DETAILS"), ASet, QStringLiteral("ID IN (%1)").arg(group.join(u','))))
      return false;
  }
  return true;
}

// One part of a new package: the lines and the flags of the rows read.
bool FKNewPart(const QString& AErrorID, const QString& AWhere, const QString& AAmount, const QString& ASet,
               int APackage, QStringList& ALines) {
  // AAmount chooses what the line carries, the full amount or the correction, and ASet holds %1
  // for the true flag and %2 for the package number. Lines are appended before the flags are
  // written, so after a false result the caller must discard ALines.
  const auto rows = TOOL_SelectRows(AErrorID, FKFields(AAmount), KFKSource, AWhere, QStringLiteral("DET.DATE_TO,DET.ID"));
  if (!rows) return false;
  QStringList ids;
  for (const QStringList& row : *rows) {
    ALines << FKLineOfRow(row, QString(), APackage);
    bool ok = false;
    const qint64 id = row.value(21).trimmed().toLongLong(&ok);
    // A line whose charge cannot be identified could not be flagged and would be sent again in the
    // next package, so the whole part fails.
    if (!ok) return false;
    ids << QString::number(id);
  }
  return FKFlag(ids, ASet.arg(DBCharTrue()).arg(APackage));
}

// Empty when the setting is missing, which ChargesErpExport takes as a reason to write nothing. A
// setting that already contains a scheme is used as it stands; otherwise one is put in front.
QString ErpNamespace() {
  const QString host = TSettings::GetStr(QStringLiteral("ERP_XMLNS_HOST")).trimmed();
  if (host.isEmpty()) return QString();
  return (host.contains(QLatin1String("://")) ? host : QStringLiteral("http://") + host) +
         QStringLiteral("/xmlns/schema/YVBdocExchange");
}

// The day's rows of one ERP file; nullopt when the read failed.
std::optional<QList<TChargesErpRow>> ErpRows(const QString& AErrorID, const QString& ADateColumn, bool AFees,
                                             QDate ADay) {
  const QString day = ADay.toString(QStringLiteral("yyyy-MM-dd"));
  QString where = QStringLiteral("det.WHO = 1 AND ct.INCOME = '%1' AND det.%2 = '%3' AND det.DELETED = '%4'")
                      .arg(AFees ? DBCharTrue() : DBCharFalse(), ADateColumn, day, DBCharFalse());
  // Fees count by their payment day, so an unpaid one with a date in that column has to be kept
  // out. The other file goes by DATE_TO and takes charges whether paid or not.
  if (AFees) where += QStringLiteral(" AND det.PAYED = '%1'").arg(DBCharTrue());
  // The same list serves as the selected columns, the GROUP BY and the sort order. The sum is read
  // first, so the names here start at index 1 of a row: type 1, date 2, branch 3, study system 4,
  // faculty 5, type name 6, branch name 7.
  const QString groups = QStringLiteral("det.CHRG_TYPE,det.%1,det.BRANCH,det.SSYS,det.FAC,ct.NME,br.NME").arg(ADateColumn);
  const auto rows = TOOL_SelectRows(
      AErrorID, QStringLiteral("SUM(det.AMOUNT_TOTAL),") + groups,
      QStringLiteral("C_DETAILS det left join C_CHRG_TYPE_MAIN ct on det.CHRG_TYPE = ct.CD left join DIC_BRANCH br on "
                     "br.CD = det.BRANCH"),
      where + QStringLiteral(" GROUP BY ") + groups, groups);
  if (!rows) return std::nullopt;
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  QList<TChargesErpRow> out;
  for (const QStringList& r : *rows) {
    TChargesErpRow e;
    e.Amount = r.value(0).trimmed();
    e.ChargeType = r.value(1).trimmed();
    e.Date = r.value(2).trimmed().left(10);
    e.Branch = r.value(3).trimmed();
    e.StudyType = r.value(4).trimmed();
    e.Faculty = r.value(5).trimmed();
    // Without the dictionary or a matching entry the middle part of the text stays empty and both
    // separators remain; the row itself is still exported.
    const TMajorsEntry* fac = majors ? majors->GetFacultyOfLevel(e.Faculty.toInt()) : nullptr;
    e.Text = r.value(6).trimmed() + QStringLiteral(" - ") + (fac ? fac->Name.trimmed() : QString()) +
             QStringLiteral(" - ") + r.value(7).trimmed();
    out << e;
  }
  return out;
}

// The whole content or nothing (the file as it was); no message.
bool WriteWholeFile(const QString& AFileName, const QByteArray& AContent) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed open
  // or a short write leaves an existing file untouched.
  QSaveFile f(AFileName);
  return f.open(QIODevice::WriteOnly) && f.write(AContent) == AContent.size() && f.commit();
}

bool WriteErpFile(const QString& AFileName, const QByteArray& AContent) {
  if (!WriteWholeFile(AFileName, AContent)) {
    MsgError(QStringLiteral("Nie można zapisać pliku <b>%1</b>.").arg(AFileName));
    return false;
  }
  return true;
}

QByteArray FKFileBytes(const QStringList& ALines) {
  // Lines end with CR LF, the last one too, and the text is encoded as Windows-1250 because names
  // and headings contain Polish letters.
  return EncodeCodePage(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TCodePage::Windows1250);
}

// The save dialog of the FK file; empty when cancelled or an existing file
// is not to be replaced.
QString AskFKFileName() {
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Zapisz plik eksportu do programu FK jako...");
  dialog.DefaultExt = QStringLiteral("csv");
  dialog.Filter = QStringLiteral("Pliki CSV|*.csv|Wszystkie pliki|*.*");
  if (!dialog.Execute() || dialog.FileName.isEmpty()) return QString();
  if (QFileInfo::exists(dialog.FileName) &&
      !MsgQuestion(QStringLiteral("Plik <b>%1</b> już istnieje.||Czy go zastąpić?").arg(dialog.FileName)))
    return QString();
  return dialog.FileName;
}

}  // namespace

QString ChargesFKValue(const QString& AServerText) {
  QString v = AServerText;
  // The size test keeps a lone quotation mark from being taken for both the opening and the
  // closing one. Only one outer pair is removed.
  if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
  if (IsNULL(v)) return QString();
  return v;
}

QString ChargesFKLine(const QStringList& AValues) {
  QStringList values;
  for (const QString& v : AValues) values << ChargesFKValue(v);
  // The midnight time is cut from the joined line, so "2020-10-01 00:00:00.0" becomes
  // "2020-10-01". A time other than midnight stays.
  return values.join(u';').remove(QStringLiteral(" 00:00:00.0"));
}

// Charges and corrections share one numbering: with 7 as the highest charge package and 9 as the
// highest correction package the next is 10. With nothing exported the empty maxima read as 0 and
// the result is 1. A failed read gives -1. The rights filter is off because packages holding
// charges hidden from this user must count too.
int ChargesFKNextPackage() {
  TFKRightsOff rightsOff;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00670014"), QStringLiteral("MAX(FK_DATASET),MAX(FK_CORR_DATS)"),
                                    QStringLiteral("C_DETAILS"), QString());
  if (!rows) return -1;
  int top = 0;
  if (!rows->empty())
    for (const QString& v : rows->front()) top = std::max(top, v.trimmed().toInt());
  return top + 1;
}

// On success ALines holds the heading and the lines, and APackage the number; on failure they are
// the heading alone and -1. A run that finds nothing succeeds with a heading-only file, and as no
// charge stores its number, the next run can get the same one.
bool ChargesFKNewPackage(const QString& AStudentsWhere, QStringList& ALines, int& APackage, const QString& AFileName) {
  ALines = QStringList{ChargesFKHeader};
  APackage = -1;
  TChargeTransaction transaction;
  if (!transaction.Begin()) {
    MsgError(KFKFailed);
    return false;
  }
  const int package = ChargesFKNextPackage();
  // An empty condition stands for all students, so a caller that means "the selected ones" has to
  // check the selection first, as mniEksportFKClick does.
  const QString students = AStudentsWhere.trimmed().isEmpty() ? QStringLiteral("1=1") : AStudentsWhere;
  // The brackets keep an OR inside the student condition from bypassing the fee conditions that
  // follow.
  const QString base = QStringLiteral("(") + students + QStringLiteral(") AND ") + FKFeeCharges();
  // Corrections go first because they are looked for among charges already marked as exported.
  // After the second part has set FK_EXPORTED, a charge just sent in full could match as well and
  // appear twice in one package. The && chain stops at the first failure.
  const bool ok =
      package > 0 &&
      FKNewPart(QStringLiteral("ID00670015"),
                base + QStringLiteral(" AND DET.FK_EXPORTED = '%1' AND DET.FK_CORRECTION <> 0 AND DET.FK_CORR_EXP = '%2'")
                           .arg(DBCharTrue(), DBCharFalse()),
                QStringLiteral("DET.FK_CORRECTION"), QStringLiteral("FK_CORR_EXP = '%1', FK_CORR_DATS = %2"), package,
                ALines) &&
      FKNewPart(QStringLiteral("ID00670017"), base + QStringLiteral(" AND DET.FK_EXPORTED = '%1'").arg(DBCharFalse()),
                QStringLiteral("DET.AMOUNT_TOTAL"), QStringLiteral("FK_EXPORTED = '%1', FK_DATASET = %2"), package,
                ALines);
  if (!ok) {
    transaction.RollBack();
    ALines = QStringList{ChargesFKHeader};
    MsgError(KFKFailed);
    return false;
  }
  // The file before the flags: a package that cannot be saved stays unexported.
  if (!AFileName.isEmpty() && !WriteWholeFile(AFileName, FKFileBytes(ALines))) {
    transaction.RollBack();
    ALines = QStringList{ChargesFKHeader};
    MsgError(QStringLiteral("Nie można zapisać pliku <b>%1</b>.||Opłaty nie zostały oznaczone jako wyeksportowane.").arg(AFileName));
    return false;
  }
  if (!transaction.Commit()) {
    // The file was saved before the commit, so it has to go when the commit fails; otherwise it
    // would describe a package that the database does not know.
    if (!AFileName.isEmpty()) QFile::remove(AFileName);
    ALines = QStringList{ChargesFKHeader};
    MsgError(KFKFailed);
    return false;
  }
  APackage = package;
  return true;
}

// Reads by the stored package number and writes no flags, so it can be run any number of times.
// Charges deleted since the first export are left out. Corrections come before charges, as in the
// new package.
bool ChargesFKRepeatPackage(int APackage, QStringList& ALines) {
  ALines = QStringList{ChargesFKHeader};
  const QString kept = QStringLiteral("DET.WHO = 1 AND DET.DELETED = '%1'").arg(DBCharFalse());
  const auto corrections =
      TOOL_SelectRows(QStringLiteral("ID00670019"), FKFields(QStringLiteral("DET.FK_CORRECTION")), KFKSource,
                      kept + QStringLiteral(" AND DET.FK_CORR_DATS = %1").arg(APackage), QStringLiteral("DET.DATE_TO,DET.ID"));
  const auto charges =
      corrections ? TOOL_SelectRows(QStringLiteral("ID00670020"), FKFields(QStringLiteral("DET.AMOUNT_TOTAL")) +
                                                                      QStringLiteral(",DET.FK_CORRECTION"),
                                    KFKSource, kept + QStringLiteral(" AND DET.FK_DATASET = %1").arg(APackage),
                                    QStringLiteral("DET.DATE_TO,DET.ID"))
                  : std::nullopt;
  if (!corrections || !charges) {
    MsgError(KFKFailed);
    return false;
  }
  for (const QStringList& row : *corrections) ALines << FKLineOfRow(row, QString(), APackage);
  // FK_CORRECTION was read as an extra last column and must be taken off before the line is built,
  // or the line would have one value too many.
  for (QStringList row : *charges) {
    // The amount the package carried: without the correction sent later.
    const TChargeAmount correction = TChargeAmount::Parse(row.takeLast()).value_or(TChargeAmount());
    // For a charge with AMOUNT_TOTAL 120 and a correction of 20 the line carries 120 - 20 = 100.
    // With no correction the string stays null and FKLineOfRow keeps the amount as read.
    QString amount;
    if (!correction.IsZero())
      amount = (TChargeAmount::Parse(row.value(8)).value_or(TChargeAmount()) - correction).SQL2();
    ALines << FKLineOfRow(row, amount, APackage);
  }
  return true;
}

bool SaveChargesFKFile(const QString& AFileName, const QStringList& ALines) {
  return WriteErpFile(AFileName, FKFileBytes(ALines));
}

// One Trans element is written per row; the transaction type is the same for the whole file. The
// stream writer escapes special characters in the names.
QByteArray ChargesErpDocument(const QList<TChargesErpRow>& ARows, const QString& ATransType, const QString& ANamespace) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("CsfYvb"));
  w.writeAttribute(QStringLiteral("docnumber"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("docversion"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("xmlns"), ANamespace);
  for (const TChargesErpRow& r : ARows) {
    w.writeStartElement(QStringLiteral("Trans"));
    w.writeAttribute(QStringLiteral("Amount"), r.Amount);
    w.writeAttribute(QStringLiteral("Date"), r.Date);
    w.writeAttribute(QStringLiteral("NRDepartment"), r.Branch);
    w.writeAttribute(QStringLiteral("PaymentType"), r.ChargeType);
    w.writeAttribute(QStringLiteral("StudyType"), r.StudyType);
    w.writeAttribute(QStringLiteral("TheisUnit"), r.Faculty);
    w.writeAttribute(QStringLiteral("TransType"), ATransType);
    w.writeCharacters(r.Text);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// The two files are independent: a failure of the first does not stop the second, so the result
// can be false while AWritten still names a file. A day without rows writes no file and is not an
// error.
bool ChargesErpExport(QDate ADay, const QString& AFolder, QStringList& AWritten) {
  AWritten.clear();
  const QString ns = ErpNamespace();
  if (ns.isEmpty()) {
    MsgError(QStringLiteral("Nie ustawiono adresu odbiorcy plików eksportu (ustawienie <b>ERP_XMLNS_HOST</b>)."));
    return false;
  }
  bool ok = true;
  const struct {
    const char* ErrorID;
    const char* DateColumn;
    bool Fees;
    const char* File;
    const char* TransType;
  } files[] = {{"ID00670021", "DATE_TO", false, "axapta1.xml", "S"}, {"ID00670022", "DATE_PAYMENT", true, "axapta2.xml", "I"}};
  for (const auto& f : files) {
    const auto rows = ErpRows(QString::fromLatin1(f.ErrorID), QString::fromLatin1(f.DateColumn), f.Fees, ADay);
    if (!rows) {
      ok = false;
      continue;
    }
    if (rows->isEmpty()) continue;
    const QString name = QDir(AFolder).filePath(QString::fromLatin1(f.File));
    if (!WriteErpFile(name, ChargesErpDocument(*rows, QString::fromLatin1(f.TransType), ns))) {
      ok = false;
      continue;
    }
    AWritten << name;
  }
  return ok;
}

// ---------------------------------------------------------------- the menu items

void TChargesGroupOperations::mniEksportFKClick() {
  if (!AnyStudentSelected()) return;
  // The file name is asked before the package is made, so cancelling the dialog flags no charge.
  const QString file = AskFKFileName();
  if (file.isEmpty()) return;
  QStringList lines;
  int package = -1;
  if (!ChargesFKNewPackage(GroupSelect(), lines, package, file)) return;
  MsgInfo(QStringLiteral("Wyeksportowano paczkę nr <b>%1</b> do pliku <b>%2</b>.").arg(package).arg(file));
}

void TChargesGroupOperations::mniEksportFKRepeatClick() {
  if (!GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Podaj numer paczki do powtórzenia"), QStringLiteral("Numer paczki"),
                            QStringLiteral("INTEGER"), QString(), QString(), QString(), QString(), QString(), shown,
                            results))
    return;
  bool ok = false;
  const int package = results.split(QStringLiteral("||")).value(0).trimmed().toInt(&ok);
  if (!ok || package <= 0) return;
  const QString file = AskFKFileName();
  if (file.isEmpty()) return;
  QStringList lines;
  if (ChargesFKRepeatPackage(package, lines)) SaveChargesFKFile(file, lines);
}

void TChargesGroupOperations::mniAxaptaExportClick() {
  if (!GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Parametry eksportu"), QStringLiteral("Data początkowa"),
                            QStringLiteral("DATE"), DateToStr(Date()), QString(), QString(), QString(), QString(), shown,
                            results))
    return;
  const QString text = results.split(QStringLiteral("||")).value(0).trimmed();
  TDateTime value;
  // The value may arrive as yyyy-mm-dd, with or without a time after it, or in the local date
  // format, which is tried second.
  QDate parsed = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!parsed.isValid() && TryStrToDate(text, value)) parsed = value.ToQDate();
  if (!parsed.isValid() || parsed.year() < 1900) {
    MsgError(QStringLiteral("Nieprawidłowa data eksportu."));
    return;
  }
  QStringList written;
  const bool ok = ChargesErpExport(parsed, QDir::currentPath(), written);
  // The message that there is no data appears only if nothing was written and nothing failed;
  // after a failure with no file written no message is given here.
  if (!written.isEmpty())
    MsgInfo(QStringLiteral("Zapisano pliki eksportu:||") + written.join(QStringLiteral("||")));
  else if (ok)
    MsgInfo(QStringLiteral("Brak danych do eksportu za dzień %1.").arg(DateToStr(TDateTime::FromQDate(parsed))));
}
