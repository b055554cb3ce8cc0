/*
 * Runs the bank statements window and the operations started from it. The filter controls become
 * one SQL condition on the alias REP, the grid is refreshed with it, and the details panel is
 * filled from the current row. Operations take the current row, the grid's selection or its whole
 * filter, and those that change data refresh the grid when they end. Deleting a statement and
 * importing a file each run in one SQL transaction, where a thrown error rolls everything back and
 * is shown to the user. Realising statements relies on the shared Realisation object, whose report
 * lists are created before the work and freed after it.
 */
#include "charges/bank/taChargesBankReports.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "charges/bank/taChargeImportVAD.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

const QString KBrDet = QStringLiteral("C_BANKREP_DET");
const QString KBrMain = QStringLiteral("C_BANKREP_MAIN");
// ImportFKFile compares the first line of the file with this whole text, inner spaces included and
// letter case ignored. Its nine captions give the order of the fields that the import then reads
// by index, 0 for the album to 8 for the position number.
const QString KFKHeader = QStringLiteral(
    "Album ;Dok.w FK ;Data D.wFK;Dowod zrodlowy ;Data D.zr.;Kwota    ;Tresc operacji    ;Opis operacji dlugi"
    "                                         ;Nr poz.");

// Reads from the grid's current row, so the callers that act on a row first check that
// CachedRowsCurrent() is above zero.
QString BrCell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
}

// Gives false for empty or non-numeric text and for a number outside the int range; AValue is then
// 0, so the result has to be tested before the value is used. Ids read as text pass through here
// before they are put into SQL conditions.
bool BrInt(const QString& AText, int& AValue) {
  bool ok = false;
  AValue = AText.trimmed().toInt(&ok);
  return ok;
}

// Strips the separators from an account number: "12 3456-7" becomes "1234567", and a text without
// digits becomes empty.
QString Digits(const QString& AText) {
  QString out;
  for (const QChar c : AText)
    if (c.isDigit()) out += c;
  return out;
}

// A day.month.year text of the accounting program as a date; nothing for
// any other text.
bool FKDate(const QString& AText, QDate& ADate) {
  static const QRegularExpression form(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
  const auto m = form.match(AText.trimmed());
  if (!m.hasMatch()) return false;
  // The pattern captures day, month and year in that order while QDate takes them reversed. The
  // pattern checks just the shape: "31.02.2024" matches it and is refused by isValid().
  ADate = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  return ADate.isValid();
}

struct TFKLine {
  int LineNo = 0;
  QString Text, Album, Document, Source, Oper, Descr, PosNo;
  QDate FKDate, PosDate;
  TChargeAmount Amount;
};

}  // namespace

// Takes back the payments that link positions to charges: each charge loses the amount of the link
// and is marked unpaid, then the link is deleted. ATables has to give C_PAYMENTS the alias CP, as
// the selected columns use it. No transaction is opened here and each failure is thrown, so the
// caller must hold one and roll it back.
void RevertBankReportDispositions(const QString& ATables, const QString& AWhere) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01430030"), QStringLiteral("CP.ID, CP.C_CHRG_ID, CP.AMOUNT"), ATables, AWhere,
                       QStringLiteral("CP.ID"), rows))
    throw EDatabaseError(QStringLiteral("Błąd odczytu listy dyspozycji!"));
  for (const QStringList& r : rows) {
    int id = 0, charge = 0;
    if (!BrInt(r.value(0), id) || !BrInt(r.value(1), charge))
      throw EDatabaseError(QStringLiteral("Błąd odczytu listy dyspozycji!"));
    const TChargeAmount amount = TChargeAmount::ParseE(r.value(2), QStringLiteral("AMOUNT"));
    // The value is an SQL expression, not a text, so the database subtracts from the amount it
    // holds at that moment. With 300 paid and a link of 120, the charge is left with 180 paid. Two
    // links to the same charge are subtracted one after the other.
    ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_PAYED"), QStringLiteral("AMOUNT_PAYED - ") + amount.SQL4(), true);
    ChargeUpdateSQL().Put(QStringLiteral("PAYED"), false);
    ChargeUpdateSQL().PutNull(QStringLiteral("DATE_PAYMENT"));
    // A refused permission is thrown on as EDatabaseError with the same text as a failed update,
    // so the caller meets one kind of error for this step.
    try {
      ChargeUpdateSQL().UpdateE(charge, QStringLiteral("Błąd aktualizacji rekordu opłat!"));
    } catch (const EPermissionError&) {
      throw EDatabaseError(QStringLiteral("Błąd aktualizacji rekordu opłat!"));
    }
    // The link goes after its charge has been corrected, because the row holds the amount that was
    // taken back. A link left behind would be subtracted again by the next run.
    SQL::DeleteE(QStringLiteral("C_PAYMENTS"), QStringLiteral("ID = %1").arg(id), false,
                 QStringLiteral("Błąd aktualizacji powiązania opłaty i pozycji wyciągu!"));
  }
}

// ------------------------------------------------------------------ filter

QString BankReportsFilter(const QString& AAccountIDs, int ADone, const QString& ANumberFrom,
                          const QString& ANumberTo, bool AAllDates, TDateTime ADateFrom, TDateTime ADateTo) {
  QStringList parts;
  // Entries that are not numbers are dropped: "3,x,5" gives FINACC_ID in (3,5). When nothing
  // remains the condition is left out, which means every account.
  QStringList ids;
  for (const QString& id : AAccountIDs.split(u',', Qt::SkipEmptyParts)) {
    int v = 0;
    if (BrInt(id, v)) ids << QString::number(v);
  }
  if (!ids.isEmpty()) parts << QStringLiteral("(FINACC_ID in (%1))").arg(ids.join(u','));
  // State 1 asks for statements with no position still open and no unidentified payment, state 2
  // for the exact opposite, and any other value adds no condition. A statement without positions
  // and without unidentified payments therefore counts as realised.
  const QString f = DBCharFalse();
  if (ADone == 1)
    parts << QStringLiteral("((REP.ID NOT IN (SELECT DISTINCT BANKREP_ID FROM C_BANKREP_DET WHERE DONE='%1')) AND "
                            "ORPHPOS=0)")
                 .arg(f);
  else if (ADone == 2)
    parts << QStringLiteral("((REP.ID IN (SELECT DISTINCT BANKREP_ID FROM C_BANKREP_DET WHERE DONE='%1')) OR "
                            "ORPHPOS != 0)")
                 .arg(f);
  // The range applies only with both ends given. The letter added to the upper end sorts after the
  // usual characters of a number, so an upper end of "12" also takes in longer numbers that start
  // with it, such as "12/A".
  if (!ANumberFrom.isEmpty() && !ANumberTo.isEmpty())
    parts << QStringLiteral("(REP.NUMBER>=%1) and (REP.NUMBER<=%2)")
                 .arg(QuotedStr(ANumberFrom), QuotedStr(ANumberTo + QStringLiteral("ý")));
  // Both ends are inclusive, and DateOf drops the time of day from them. A zero date at either end
  // switches the condition off, as the all-dates flag does.
  if (!AAllDates && ADateFrom.Value() > 0 && ADateTo.Value() > 0)
    parts << QStringLiteral("(REP.REPDATE>='%1') and (REP.REPDATE<='%2')")
                 .arg(SQLDate(DateOf(ADateFrom)), SQLDate(DateOf(ADateTo)));
  // With no condition chosen the result is an empty text, so the grid is not narrowed at all.
  return parts.join(QStringLiteral("  and  "));
}

// ----------------------------------------------------------------- delete

bool DeleteBankReport(int AID) {
  // Nothing has been changed at this point, so a failed start needs no rollback, only the message.
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return false;
  }
  try {
    SQL::DeleteE(KBrMain, QStringLiteral("ID = %1").arg(AID), false,
                 QStringLiteral("Niepowodzenie podczas usuwania wyciągu bankowego!"));
    // The dispositions are found through C_BANKREP_DET, so they have to be taken back before the
    // positions are deleted. In the other order the join would find no position of this statement,
    // and the charges would stay marked as paid by money that is gone.
    RevertBankReportDispositions(QStringLiteral("C_PAYMENTS CP LEFT JOIN C_BANKREP_DET DET ON CP.C_REPDET_ID = DET.ID"),
                       QStringLiteral("DET.BANKREP_ID = %1").arg(AID));
    SQL::DeleteE(KBrDet, QStringLiteral("BANKREP_ID=%1").arg(AID), false,
                 QStringLiteral("Niepowodzenie podczas usuwania pozycji wyciągu bankowego!"));
    SQL::DeleteE(QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("REP_ID=%1").arg(AID), false,
                 QStringLiteral("Niepowodzenie podczas usuwania płatności niezidentyfikowanych!"));
    // A refused commit is turned into an exception, so that it takes the same way through rollback
    // and message as a failed delete.
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Bład potwierdzenia operacji kasowania!"));
    return true;
  } catch (const std::exception& e) {
    SQL::RollBack();
    MsgError(QString::fromUtf8(e.what()) + QStringLiteral("||Wyciąg nie został usunięty."));
    return false;
  }
}

// ---------------------------------------------------------------- Videotel

QStringList VideotelLines(const QString& ASelection, const QString& ASchoolBankName, const QString& ASchoolAccount) {
  TRows rows;
  // Joins are inner, so a position gives a line only when its payer is a student (WHO=1) who has a
  // row in C_USERSACC. An empty selection means all statements; a given one has to name its
  // columns with the alias REP, because the other joined tables have an ID too.
  const QString where =
      QStringLiteral("(%1) and (REP.ID=DET.BANKREP_ID) and (DET.WHO=1) and (DET.WHO_ID=S.ID) and "
                     "(DET.WHO_ID=UA.WHO_ID) and (UA.WHO=1)")
          .arg(ASelection.trimmed().isEmpty() ? QStringLiteral("1=1") : ASelection);
  if (!TOOL_SelectRows(QStringLiteral("ID01430020"),
                       QStringLiteral("DET.ID, S.NAME, S.FORENAME, S.ALBUM, S.PA_PLACE, S.PA_STREET, S.PA_ZIP, "
                                      "UA.BANK_ID, UA.NUMBER, DET.AMOUNT, DET.CHRG_TYPE"),
                       QStringLiteral("C_BANKREP_MAIN REP, C_BANKREP_DET DET, E_STUDENTS S, C_USERSACC UA"), where,
                       QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, DET.ID"), rows))
    return {};
  // The results of these two reads are not tested: when one fails, the list stays empty and the
  // names looked up in it come out as empty fields, while the lines are still made.
  TRows banks, types;
  TOOL_SelectRows(QStringLiteral("ID01430021"), QStringLiteral("CD, NME"), QStringLiteral("DIC_BANKS"), QString(),
                  QStringLiteral("CD"), banks);
  TOOL_SelectRows(QStringLiteral("ID01430022"), QStringLiteral("CD, NME"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                  QString(), QStringLiteral("CD"), types);
  // Codes are compared as trimmed text, so padding in either table does not matter. An unknown
  // code gives an empty name.
  const auto nameOf = [](const TRows& ARows, const QString& ACode) {
    for (const QStringList& r : ARows)
      if (r.value(0).trimmed() == ACode.trimmed()) return r.value(1).trimmed();
    return QString();
  };
  QStringList lines;
  for (const QStringList& r : rows) {
    const QString name = r.value(1).trimmed(), forename = r.value(2).trimmed(), album = r.value(3).trimmed();
    const QString place = r.value(4).trimmed(), street = r.value(5).trimmed(), zip = r.value(6).trimmed();
    const QString who = name + u' ' + forename + QStringLiteral("???") + street + u' ' + place + u' ' + zip;
    QString shortWho = name + u' ' + forename + u' ' + street + u' ' + place;
    // The zip is added only while the short text is under 28 characters, and the result is cut to
    // 35 below. A text of 27 characters with a space and a six-character zip comes to 34 and fits
    // whole; a longer text does without the zip.
    if (shortWho.size() < 28) shortWho += u' ' + zip;
    // The order of the fields is the format of the line, so a field without a value keeps its
    // place as an empty text instead of being left out.
    const QStringList fields = {nameOf(banks, r.value(7)), who, Digits(r.value(8)), album, r.value(9).trimmed(),
                                ASchoolBankName, QString(), Digits(ASchoolAccount), nameOf(types, r.value(10)),
                                QStringLiteral("pln"), shortWho.left(35), who, QStringLiteral("N"),
                                QStringLiteral("Tarvo")};
    // Each field is put in quotes, empty ones too, and the fields are separated by one space.
    QStringList quoted;
    for (const QString& f : fields) quoted << u'"' + f + u'"';
    lines << quoted.join(u' ');
  }
  return lines;
}

bool ExportVideotel(const QString& AFileName, const QString& ASelection) {
  // The fallback "---" for the account holds no digits, so VideotelLines writes an empty account
  // field for it. The same fallback for the bank name, set below, is written as it stands.
  const QString account = TSettings::StrDef(QStringLiteral("SCHOOL_BANKACC_NO"), QStringLiteral("---"));
  const QString bankCD = TSettings::StrDef(QStringLiteral("SCHOOL_BANKACC_BID"), QStringLiteral("0"));
  QString bank;
  TRows rows;
  int cd = 0;
  if (BrInt(bankCD, cd) &&
      TOOL_SelectRows(QStringLiteral("ID01430023"), QStringLiteral("NME"), QStringLiteral("DIC_BANKS"),
                      QStringLiteral("CD=%1").arg(cd), QString(), rows) &&
      !rows.isEmpty())
    bank = rows.front().value(0).trimmed();
  if (bank.isEmpty()) bank = QStringLiteral("---");
  const QStringList lines = VideotelLines(ASelection, bank, account);
  // Tested before the file is opened: opening truncates it, so an export with nothing to write
  // leaves an existing file as it was. A failed read of the positions also gives no lines and ends
  // here.
  if (lines.isEmpty()) {
    MsgWarning(QStringLiteral("Nie ma żadnych przelewów do eksportu."));
    return false;
  }
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(EncodeCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TCodePage::Windows1250)) < 0) {
    MsgError(QStringLiteral("Nie udało się zapisać pliku %1").arg(AFileName));
    return false;
  }
  return true;
}

// -------------------------------------------------------------- FK import

int ImportFKFile(const QString& AFileName, const QString& AAccountID, const QString& ALogFile) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Nie można otworzyć pliku %1").arg(AFileName));
    return -1;
  }
  // Split at the line feed alone, with a carriage return removed afterwards, so files with either
  // kind of line end are read. Trailing empty lines and a closing end-of-file character (0x1A) are
  // dropped, as they would otherwise fail the check for the number of fields.
  QStringList lines = DecodeCodePage(file.readAll(), TCodePage::Windows1250).split(QStringLiteral("\n"));
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last() == QString(QChar(0x1A)))) lines.removeLast();
  if (lines.isEmpty() || lines.first().compare(KFKHeader, Qt::CaseInsensitive) != 0) {
    MsgError(QStringLiteral("Nieprawidłowy format pliku!"));
    return -1;
  }
  int account = 0;
  // The account is needed for the statement's header and comes in as text; an empty text, when
  // there is no account to choose, stops the import here.
  if (!BrInt(AAccountID, account)) {
    MsgError(QStringLiteral("Nie wybrano konta księgowego wyciągu!"));
    return -1;
  }
  // 1. Every line checked before anything is written.
  QList<TFKLine> parsed;
  for (int i = 1; i < lines.size(); ++i) {
    const QString bad = QStringLiteral("Nieprawidłowy wiersz %1 pliku: %2||Nic nie zostało zaimportowane.");
    QStringList f = lines[i].split(u';');
    for (QString& x : f) x = x.trimmed();
    // Nine fields are the minimum; further ones are accepted and ignored.
    if (f.size() < 9) {
      MsgError(bad.arg(i + 1).arg(QStringLiteral("za mało pól")));
      return -1;
    }
    TFKLine l;
    l.LineNo = i + 1;
    l.Text = lines[i];
    // Leading zeros are removed so that the album agrees with the number read from E_STUDENTS:
    // "001234" becomes "1234". An album of zeros alone ends up empty and is treated as no album.
    QString album = f[0];
    while (album.startsWith(u'0')) album.remove(0, 1);
    l.Album = album;
    // The limits keep the numbers in range: nine digits fit an int, and fifteen digits times 100
    // stay below the limit of a 64-bit integer. Amounts may be negative but carry no decimal
    // separator, so "120,00" is refused.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$")), integer(QStringLiteral("^-?\\d{1,15}$"));
    // An album that is no number names no student: its line is logged.
    if (!digits.match(album).hasMatch()) l.Album.clear();
    if (!FKDate(f[2], l.FKDate) || !FKDate(f[4], l.PosDate)) {
      MsgError(bad.arg(i + 1).arg(QStringLiteral("data")));
      return -1;
    }
    if (!integer.match(f[5]).hasMatch()) {
      MsgError(bad.arg(i + 1).arg(QStringLiteral("kwota \"%1\"").arg(f[5])));
      return -1;
    }
    // The number is read and written back as text further down, so "007" is stored as 7 and can go
    // into the SQL unquoted.
    int posNo = 0;
    if (!BrInt(f[8], posNo)) {
      MsgError(bad.arg(i + 1).arg(QStringLiteral("numer pozycji")));
      return -1;
    }
    l.Amount = TChargeAmount::FromUnits(f[5].toLongLong() * 100);
    // Longer texts are cut without notice, to 20 characters, or 150 for the long description. The
    // full line stays in Text.
    l.Document = f[1].left(20);
    l.Source = f[3].left(20);
    l.Oper = f[6].left(20);
    l.Descr = f[7].left(150);
    l.PosNo = QString::number(posNo);
    parsed << l;
  }
  // 2. The students of the albums.
  QMap<QString, QString> students;
  // Asks for the albums in groups of at most 1000 lines, which keeps the IN list bounded: 2500
  // lines make three queries. A group in which no line has an album is skipped, since an empty IN
  // list is not valid SQL.
  for (int from = 0; from < parsed.size(); from += 1000) {
    QStringList albums;
    for (int k = from; k < std::min<int>(from + 1000, parsed.size()); ++k)
      if (!parsed[k].Album.isEmpty()) albums << parsed[k].Album;
    if (albums.isEmpty()) continue;
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID01430024"), QStringLiteral("ID, ALBUM"), QStringLiteral("E_STUDENTS"),
                         QStringLiteral("ALBUM in (%1) and REC_KIND IN (1,3,101,103)").arg(albums.join(u',')),
                         QStringLiteral("ID"), rows)) {
      MsgError(QStringLiteral("Problem z odczytem bazy studentów.||Przerwano import!"));
      return -1;
    }
    // Rows come in the order of ID and the first one for an album is kept, so when several records
    // share an album the one with the lowest id receives the payments.
    for (const QStringList& r : rows)
      if (!students.contains(r.value(1).trimmed())) students[r.value(1).trimmed()] = r.value(0).trimmed();
  }
  // 3. Header, positions and totals together.
  ProgressStart(QStringLiteral("Import danych..."), false, parsed.size());
  // Closes the progress window on every way out of the function, the early returns included.
  const auto done = qScopeGuard([] { ProgressFinish(); });
  QStringList failed;
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return -1;
  }
  int id = -1;
  try {
    // The statement is named after the file without its last extension, cut to 20 characters:
    // "bank.0324.csv" gives "bank.0324". Its date is the day of the import, while each position
    // keeps the dates of its own line. The returned id ties the positions to this header.
    id = InsertImportedStatementHeader(QFileInfo(AFileName).completeBaseName().left(20),
                                       Date().ToQDate().toString(QStringLiteral("yyyy-MM-dd")), QString::number(account));
    for (const TFKLine& l : parsed) {
      ProgressStep();
      const QString student = l.Album.isEmpty() ? QString() : students.value(l.Album);
      // A line without a known student does not stop the import. It is set aside for the log, and
      // the other lines still go in; if all lines are set aside, the statement is saved without
      // positions.
      if (student.isEmpty()) {
        failed << l.Text;
        continue;
      }
      TRows type;
      // The type is copied from the student's unpaid charge of exactly the same amount, the one
      // with the earliest DATE_TO and then the lowest ID. When there is none, or the query fails,
      // type 20 stays. The charge itself is not changed here, so two equal lines of one student
      // get the same type.
      QString chargeType = QStringLiteral("20");
      if (TOOL_SelectRows(QStringLiteral("ID01430025"), QStringLiteral("CHRG_TYPE"), QStringLiteral("C_DETAILS"),
                          QStringLiteral("WHO = 1 AND WHO_ID = %1 AND AMOUNT = %2 AND PAYED = '%3'")
                              .arg(student, l.Amount.SQL4(), DBCharFalse()),
                          QStringLiteral("DATE_TO, ID"), type) &&
          !type.isEmpty() && !type.front().value(0).trimmed().isEmpty())
        chargeType = type.front().value(0).trimmed();
      TUpdateInsertSQL p;
      p.Put(QStringLiteral("BANKREP_ID"), id);
      p.Put(QStringLiteral("WHO"), 1);
      p.Put(QStringLiteral("WHO_ID"), student, true);
      p.Put(QStringLiteral("PREF_ID"), 0);
      p.Put(QStringLiteral("DOCUMENT"), l.Document);
      p.PutDate(QStringLiteral("FK_DATE"), TDateTime::FromQDate(l.FKDate));
      p.Put(QStringLiteral("FK_SOURCE"), l.Source);
      p.PutDate(QStringLiteral("POSDATE"), TDateTime::FromQDate(l.PosDate));
      p.Put(QStringLiteral("AMOUNT"), l.Amount.SQL4(), true);
      p.Put(QStringLiteral("USED"), 0);
      p.Put(QStringLiteral("CHARGEBACK"), 0);
      p.Put(QStringLiteral("CHRG_TYPE"), chargeType, true);
      p.Put(QStringLiteral("FK_OPER"), l.Oper);
      p.Put(QStringLiteral("DESCR"), l.Descr);
      p.Put(QStringLiteral("POSNO"), l.PosNo, true);
      // Each position starts as open, with nothing of it used, so the new statement shows as not
      // realised until its positions are approved.
      p.Put(QStringLiteral("DONE"), false);
      p.InsertE(KBrDet, tfWithFooter, true, QStringLiteral("Błąd zapisu pozycji wyciągu z wiersza %1!").arg(l.LineNo));
    }
    // The header is inserted before its positions are known, so its totals are counted now, still
    // inside the transaction. A failure here takes back the whole import.
    if (!RecalcBankReportTotals(QString::number(id)))
      throw EDatabaseError(QStringLiteral("Błąd aktualizacji głownego rekordu wyciągu!"));
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Błąd potwierdzenia importu!"));
  } catch (const std::exception& e) {
    SQL::RollBack();
    MsgError(QString::fromUtf8(e.what()) + QStringLiteral("||Nic nie zostało zaimportowane."));
    return -1;
  }
  // Reached after the commit: the statement is saved, and trouble with the log no longer changes
  // the result.
  if (!failed.isEmpty()) {
    MsgWarning(QStringLiteral("Podczas importu wystąpiły błędy - błędne wiersze zostały zapisane do pliku "
                              "<bb>import_FK.log</bb>"));
    // The log begins with the header line of the imported file and repeats the set-aside lines
    // unchanged in the same code page. Once the albums are corrected, it can be imported like any
    // other file.
    const auto save = [&] {
      QFile log(ALogFile);
      return log.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             log.write(EncodeCodePage((QStringList{lines.first()} + failed).join(QStringLiteral("\r\n")) +
                                          QStringLiteral("\r\n"),
                                      TCodePage::Windows1250)) >= 0;
    };
    const QString problem = QStringLiteral("Problem zapisu pliku <b>import_FK.log</b>. Sprawdź czy plik nie jest "
                                           "otwarty w innej aplikacji lub zabezpieczony przed zapisem.");
    if (!save()) {
      // One further attempt is made, if the user agrees, so that a file held open elsewhere can be
      // closed first. A second failure only gives the warning.
      if (MsgQuestion(problem + QStringLiteral("||||Spróbować ponownie?")) && !save()) MsgWarning(problem);
    }
  }
  // The id of the new statement, returned also when some lines went to the log; -1 is kept for
  // imports that saved nothing.
  return id;
}

// ------------------------------------------------------------ assignment

int AssignOrphanPayments(const QStringList& AStatementIDs) {
  QStringList ids;
  for (const QString& s : AStatementIDs) {
    int v = 0;
    if (BrInt(s, v)) ids << QString::number(v);
  }
  // Without ids the condition would read "in ()", which is not valid SQL, so the function ends
  // with zero moved payments.
  if (ids.isEmpty()) return 0;
  const int moved = TOOL_MoveOrphanCharges(QStringLiteral("a.REP_ID in (%1)").arg(ids.join(u',')));
  // A moved payment stays on its statement as a position: both counts change.
  for (const QString& id : ids) RecalcBankReportTotals(id);
  return moved;
}

// ------------------------------------------------------------------ window

namespace {

// The left join keeps statements that belong to no PK report. The filter, the sort schemes and the
// selection all name columns by the aliases REP and PK, so these have to stay as they are.
const QString KReportsTable = QStringLiteral("C_BANKREP_MAIN REP left join C_PK_MAIN PK on (PK.ID=REP.PK_ID)");

// The grid's selection as a condition on REP.
QString ReportsSelection(TLigGrid* AGrid) {
  QString s = AGrid->SQL_SelectionWhere();
  if (!s.contains(QStringLiteral("REP.ID"), Qt::CaseInsensitive)) {
    // Both joined tables have an ID, so a bare one would be ambiguous. The pattern matches it only
    // as a separate word with no table before it: "ID in (3,5)" becomes "REP.ID in (3,5)", while
    // PK.ID, REP_ID and IDF_SUM are left alone. A condition that already names REP.ID is not
    // touched.
    static const QRegularExpression bare(QStringLiteral("(?<![A-Za-z_.])ID(?![A-Za-z_])"));
    s.replace(bare, QStringLiteral("REP.ID"));
  }
  return s;
}

// Ids in the order of statement date, so that older statements are processed first. A failed read
// gives an empty list, the same as a condition no statement meets.
QStringList ReportIDs(const QString& AWhere) {
  TRows rows;
  QStringList ids;
  if (TOOL_SelectRows(QStringLiteral("ID01430006"), QStringLiteral("REP.ID"), KReportsTable, AWhere,
                      QStringLiteral("REP.REPDATE, REP.ID"), rows))
    for (const QStringList& r : rows) ids << r.value(0).trimmed();
  return ids;
}

}  // namespace

TfrmChargesBankReports::TfrmChargesBankReports(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmChargesBankReports::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChargesBankReports"));
  SetCaption(QStringLiteral("Wyciągi bankowe"));
  SetBounds(0, 0, 1000, 640);
  // The window frees itself when closed, so no pointer to it may be used after that.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };

  pFilter = PlaceControl<TLigPanel>(this, this, "pFilter", 0, 0, 1000, 34);
  pFilter->SetAlign(alTop);
  ofFinAccounts = PlaceControl<TLigFilter>(this, pFilter, "ofFinAccounts", 4, 6, 260, 22);
  ofFinAccounts->SetCaption(QStringLiteral("Konto ks./bank:"));
  ocbDone = PlaceControl<TLigComboBox>(this, pFilter, "ocbDone", 270, 6, 150, 22);
  ocbDone->SetCaption(QStringLiteral("Zrealizowane:"));
  ocbDone->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ocbDone->AddItem(QStringLiteral("Tak"), QStringLiteral("1"));
  ocbDone->AddItem(QStringLiteral("Nie"), QStringLiteral("2"));
  ocbDone->SetItemIndex(0);
  orfNumbers = PlaceControl<TLigRangeFilter>(this, pFilter, "orfNumbers", 426, 6, 200, 22);
  orfNumbers->SetCaption(QStringLiteral("Numery:"));
  orfNumbers->SetFilterRangeType(frString);
  orfNumbers->SetCaptionAll(QStringLiteral("Wszystkie numery"));
  orfNumbers->SetFullRange(true);
  orfDates = PlaceControl<TLigRangeFilter>(this, pFilter, "orfDates", 632, 6, 220, 22);
  orfDates->SetCaption(QStringLiteral("Daty:"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie daty"));
  orfDates->SetFullRange(true);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilter, "btnApplyFilter", 858, 4, 130, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QStringLiteral("Zastosowanie aktualnego filtra"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 34, 1000, 30);
  pSearch->SetAlign(alTop);
  pSearch->SetVisible(false);
  eSearchNumber = PlaceControl<TLigEdit>(this, pSearch, "eSearchNumber", 4, 4, 220, 22);
  eSearchNumber->SetCaption(QStringLiteral("Numer wyciągu :"));
  eSearchNumber->SetMaxLength(12);
  // Enter has to reach the key handler, where it starts the search; as a Tab it would only move
  // the focus away. Escape hides the search panel.
  eSearchNumber->EnterAsTab = false;
  eSearchNumber->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(27)) pSearch->SetVisible(false);
    else if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, eSearchNumber, ogReports, false, false);
  };

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 600, 1000, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 520, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh) |
                            NavBit(onbPrint) | NavBit(onbSearch) | NavBit(onbFilters) | NavBit(onbDetails) |
                            NavBit(onbCount));
  btnOpers = PlaceControl<TLigBitBtn>(this, pBottom, "btnOpers", 530, 4, 34, 31);
  btnOpers->SetCaption(QStringLiteral("..."));
  btnOpers->SetHint(QStringLiteral("Grupowe dodawanie opłat"));
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 890, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 490, 1000, 110);
  pDetails->SetAlign(alBottom);
  gbDetails = PlaceControl<TLigGroupBox>(this, pDetails, "gbDetails", 0, 0, 1000, 110);
  gbDetails->SetAlign(alClient);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  // Each row holds the name of the value label, its caption, the member to fill and the top
  // offset. The captions get an empty name because nothing refers to them later; the value labels
  // are kept in the members that ShowDetails writes to.
  const std::tuple<const char*, const char*, TLigLabel**, int> details[] = {
      {"lAccount", "Konto księgowe:", &lAccount, 18}, {"lBank", "Bank:", &lBank, 36},
      {"lPositions", "Ilość pozycji:", &lPositions, 54}, {"lEditable", "Możliwość edycji:", &lEditable, 72},
      {"lRealised", "Całkowicie zreal.:", &lRealised, 90}};
  for (const auto& [name, text, field, top] : details) {
    auto* caption = PlaceControl<TLigLabel>(this, gbDetails, "", 10, top, 120, 16);
    caption->SetCaption(QString::fromUtf8(text));
    *field = PlaceControl<TLigLabel>(this, gbDetails, name, 140, top, 500, 16);
  }

  ogReports = PlaceControl<TLigGrid>(this, this, "ogReports", 0, 64, 1000, 426);
  ogReports->SetAlign(alClient);
  ogReports->SetCachedRows(110);
  TLigGrid* g = ogReports;
  g->SetGridColumns(QStringLiteral("NUMBER,REPDATE,FINACC_ID,TOTAL,NPOS,IDF_SUM,IDF_NUM,ORPH_SUM,ORPHPOS,REPNO,LOCK,"
                                   "PK_NUMBER"),
                    QStringLiteral("ID,PK_ID,PK_YEAR,PK_DATE_FROM,PK_DATE_TO,PK_CLOSED,ADVP"),
                    QStringLiteral("Numer wyciągu,Data wyciągu,Konto księgowe/bank,Kwota ogółem,Iość poz.,Kwota poz. "
                                   "zident.,Ilośc poz. zident.,Kwota poz. niezident.,Poz. niezident.,Numer "
                                   "raportu,Edycja,Nr raportu PK"));
  // The two lists pair by position: each SQL expression takes the name at the same place in the
  // second list, so both have to be changed together. The grid's NPOS is the sum of identified and
  // unidentified positions, and IDF_NUM is the stored REP.NPOS. With 8 identified and 2
  // unidentified, NPOS shows 10 and IDF_NUM shows 8.
  g->DefineSQL_Fields(
      QStringLiteral("REP.ID, REP.NUMBER, REP.FINACC_ID, REP.REPNO, REP.REPDATE, (REP.NPOS + REP.ORPHPOS) as NTOT, "
                     "REP.ORPHPOS, REP.TOTAL, REP.LOCK, REP.PK_ID, PK.NUMBER as PK_NUMBER, PK.PK_YEAR as PK_YEAR, "
                     "PK.DATE_FROM as PK_DATE_FROM, PK.DATE_TO as PK_DATE_TO, PK.CLOSED as PK_CLOSED, "
                     "REP.ADVP, (select sum(AMOUNT) from C_ORPHAN_CHARGES oc where OC.REP_ID = rep.ID) as orph_sum, "
                     "(select sum(AMOUNT) from C_BANKREP_DET brd where BRD.BANKREP_ID = rep.ID) as idf_sum, "
                     "REP.NPOS"),
      QStringLiteral("ID,NUMBER,FINACC_ID,REPNO,REPDATE,NPOS,ORPHPOS,TOTAL,LOCK,PK_ID,PK_NUMBER,PK_YEAR,PK_DATE_FROM,"
                     "PK_DATE_TO,PK_CLOSED,ADVP,ORPH_SUM,IDF_SUM,IDF_NUM"));
  g->SQL_Table = KReportsTable;
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const auto& [column, width] : {std::pair{"NUMBER", 140}, std::pair{"REPDATE", 90}, std::pair{"FINACC_ID", 150},
                                      std::pair{"TOTAL", 70}, std::pair{"NPOS", 60}, std::pair{"REPNO", 110},
                                      std::pair{"LOCK", 53}})
    g->SetColWidth(QLatin1String(column), width);
  // Money columns are shown with two decimal places.
  for (const char* money : {"TOTAL", "IDF_SUM", "ORPH_SUM"}) g->SetColumnDataType(QLatin1String(money), cdtFloat, -1, 2);
  g->SetColumnDataTypeDateTime(QStringLiteral("REPDATE"), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataTypeBool(QStringLiteral("LOCK"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  g->SetColReadOnly(QStringLiteral("LOCK"), true);
  g->SetGlyphYes(NamedGlyph(QStringLiteral("GLYPH_OK"), 16));
  // Locked statements (in a posting report) in grey italics; they stay
  // editable and erasable.
  TFont locked = g->Font();
  locked.SetColor(0x808080);
  locked.SetStyle(fsItalic);
  g->SetDisabledRowsFont(locked);
  g->SetDisabledRowsColName(QStringLiteral("LOCK"));
  g->SetDisabledRowsColValue(DBCharTrue());
  g->DisabledRowEditable = true;
  g->DisabledRowErasable = true;
  g->SetDisabledRowsEnabled(true);
  // Each scheme ends with the statement's ID, so that statements with the same number or date
  // still have one fixed order. Each list has one entry per column, and a column added to one has
  // to be added to all of them.
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"NUMBER", "ID"}, {"REP.NUMBER", "REP.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty wyciągu (od najstarszego do najmłodszego)"), {"REPDATE", "NUMBER", "ID"},
                     {"REP.REPDATE", "REP.NUMBER", "REP.ID"}, {"1899-12-30", " ", "0"}, {dtString, dtString, dtInteger},
                     {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg daty wyciągu (od najmłodszego do najstarszego)"), {"REPDATE", "NUMBER", "ID"},
                     {"REP.REPDATE", "REP.NUMBER", "REP.ID"}, {"1899-12-30", " ", "0"}, {dtString, dtString, dtInteger},
                     {sdDesc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  // Counts by REP.ID for the same reason as above: the joined PK table has its own ID.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogReports, QStringLiteral("REP.ID"));
  };

  pmOpers = Make<TPopupMenu>(this);
  // Creates one menu entry, stores it in the given member and appends it to pmOpers, so the order
  // of the calls below is the order in the menu. The popup menu has to exist before the first
  // call.
  const auto item = [this](TMenuItem*& AItem, const char* AName, const char* ACaption, std::function<void()> ARun) {
    AItem = Make<TMenuItem>(this);
    AItem->SetName(QLatin1String(AName));
    AItem->SetCaption(QString::fromUtf8(ACaption));
    AItem->OnClick = [ARun](TObject*) { ARun(); };
    pmOpers->Items()->Add(AItem);
  };
  item(miRealise, "miRealise", "Realizacja wyciągów", [this] { RealiseStatements(); });
  item(miOrphans, "miOrphans", "Przypisanie pozycji niezidentyfikowanych", [this] { AssignOrphans(); });
  item(miVideotel, "miVideotel", "Eksport do Videotela", [this] { ExportToVideotel(); });
  item(miImportVAD, "miImportVAD", "Import z VAD", [this] {
    ImportVADStatement(this);
    ogReports->Refresh();
  });
  item(miImportFK, "miImportFK", "Import z programu FK", [this] { ImportFromFK(); });
  miVideotel->Hint = QStringLiteral("Eksport zaznaczonych wyciągów do pliku w formacie Videotela");
  btnOpers->OnClick = [this](TObject*) {
    // The menu opens above the button, which stands at the bottom of the window. It is raised by
    // 17 pixels per entry: five entries put its top 85 pixels above the button's.
    const TPoint at = btnOpers->Parent()->ClientToScreen(TPoint{btnOpers->Left(), btnOpers->Top()});
    pmOpers->Popup(at.X, at.Y - 17 * pmOpers->Items()->Count());
  };

  ActionList = Make<TActionList>(this);
  MakeAction(this, ActionList, "acClose", "Ctrl+F4", "", [this] { Close(); });
  MakeAction(this, ActionList, "acSearch1", "Ctrl+1", "", [this] { LigNavButtonClick(onbSearch); });
  MakeAction(this, ActionList, "acSearch2", "Ctrl+2", "", [this] { LigNavButtonClick(onbSearch); });
  MakeAction(this, ActionList, "acToggleFilter", "Ctrl+3", "", [this] { pFilter->SetVisible(!pFilter->Visible()); });
  MakeAction(this, ActionList, "acToggleDetails", "Ctrl+4", "", [this] { pDetails->SetVisible(!pDetails->Visible()); });
  MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { ApplyFilter(); });
  Realisation.VQZMode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QString()) == QLatin1String("vq");
  // Comes last because it fills both the account filter and the account column of the grid, which
  // have to exist by then. The data is not read until DoShow.
  ReloadConfig();
}

void TfrmChargesBankReports::DoShow() {
  TLigForm::DoShow();
  // The first read of the statements: the filter starts with all states, numbers and dates, so the
  // window opens with the full list.
  if (ogReports) ApplyFilter();
}

bool TfrmChargesBankReports::IsShortCut(Word AKey, TShiftState AShift) { return TLigForm::IsShortCut(AKey, AShift); }

void TfrmChargesBankReports::ReloadConfig() {
  TRows rows;
  // Three parallel lists with one entry per account in the order of F.ID. The filter shows the
  // account name with its bank in brackets, and the same names replace the account id in the grid
  // column. If the read fails, both get empty lists.
  QStringList ids, names, shorts;
  if (TOOL_SelectRows(QStringLiteral("ID01430027"), QStringLiteral("F.ID, F.NAME, B.NME, B.SHT"),
                      QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"), QString(),
                      QStringLiteral("F.ID"), rows))
    for (const QStringList& r : rows) {
      ids << r.value(0).trimmed();
      names << r.value(1).trimmed() + QStringLiteral(" (") + r.value(2).trimmed() + u')';
      shorts << r.value(3).trimmed();
    }
  ofFinAccounts->InitItems(ids.join(u'|'), names.join(u'|'), shorts.join(u'|'), QString());
  ogReports->SetColumnDataTypeKeysAndValues(QStringLiteral("FINACC_ID"), ids.join(QStringLiteral("\r\n")),
                                            names.join(QStringLiteral("\r\n")));
}

QString TfrmChargesBankReports::AccountIDs() const {
  // An empty text stands for every account, which is how BankReportsFilter reads it.
  return ofFinAccounts->All() ? QString() : ofFinAccounts->IDsForSelectedItems();
}

void TfrmChargesBankReports::ApplyFilter() {
  // The dates carry their own flag for the full range, while the numbers do not: for them an empty
  // end is what switches the condition off.
  ogReports->SetSQL_Filter(BankReportsFilter(AccountIDs(), ocbDone->SelectedKey().toInt(), orfNumbers->StringFrom(),
                                             orfNumbers->StringTo(), orfDates->FullRange(), orfDates->DateFrom(),
                                             orfDates->DateTo()));
  ogReports->Refresh();
  // The current row may be another one after the refresh, or none, so the panel is filled again
  // explicitly.
  ShowDetails();
}

void TfrmChargesBankReports::ShowDetails() {
  // Cleared before anything is read, so that an empty grid, or an account that cannot be found,
  // never leaves the data of the previous statement on the panel.
  for (TLigLabel* l : {lAccount, lBank, lPositions, lEditable, lRealised}) l->SetCaption(QString());
  if (ogReports->CachedRowsCurrent() <= 0) return;
  int id = 0, account = 0;
  if (!BrInt(BrCell(ogReports, "ID"), id)) return;
  TRows rows;
  if (BrInt(BrCell(ogReports, "FINACC_ID"), account) &&
      TOOL_SelectRows(QStringLiteral("ID01430028"), QStringLiteral("F.NAME, B.NME, B.NUMBER"),
                      QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"),
                      QStringLiteral("F.ID=%1").arg(account), QString(), rows) &&
      !rows.isEmpty()) {
    lAccount->SetCaption(rows.front().value(0).trimmed());
    QString bank = rows.front().value(1).trimmed();
    if (!rows.front().value(2).trimmed().isEmpty()) bank += QStringLiteral(" (") + rows.front().value(2).trimmed() + u')';
    lBank->SetCaption(bank.trimmed());
  }
  // This is the grid's NPOS, which includes the unidentified payments.
  lPositions->SetCaption(BrCell(ogReports, "NPOS"));
  lEditable->SetCaption(Char2Bool(BrCell(ogReports, "LOCK")) ? QStringLiteral("Nie") : QStringLiteral("Tak"));
  // The same test as state 2 of the realisation filter, asked for one statement, so the panel and
  // the filter agree. Any open position or unidentified payment makes the count 1 and the answer
  // "Nie". The two conditions have to be changed together.
  const int open = SQL::Count(QStringLiteral("REP.ID"), QStringLiteral("C_BANKREP_MAIN REP"),
                              QStringLiteral("(REP.ID=%1) and ((REP.ID IN (SELECT BANKREP_ID FROM C_BANKREP_DET WHERE "
                                             "DONE='%2')) OR REP.ORPHPOS != 0)")
                                  .arg(id)
                                  .arg(DBCharFalse()));
  lRealised->SetCaption(open == 0 ? QStringLiteral("Tak") : QStringLiteral("Nie"));
}

void TfrmChargesBankReports::LigNavButtonClick(TLigNavBtn AButton) {
  switch (AButton) {
    case onbEdit:
      if (ogReports->CachedRowsCurrent() > 0) {
        // The statement's own ADVP flag goes along, because the editor works in a different way
        // for advance-payment statements. The grid is refreshed after the editor returns, whether
        // or not something was saved.
        TOOL_EditBankReport(BrCell(ogReports, "ID"), ogReports, Char2Bool(BrCell(ogReports, "ADVP")));
        ogReports->Refresh();
        ShowDetails();
      }
      break;
    case onbInsert:
      // A statement typed in is an advance-payment one.
      OpenBankReportEditor(QString(), true, ogReports);
      ogReports->Refresh();
      ShowDetails();
      break;
    case onbDelete: DeleteCurrent(); break;
    case onbPrint: PrintBankReport(); break;
    case onbSearch:
      pSearch->SetVisible(!pSearch->Visible());
      if (pSearch->Visible() && eSearchNumber->CanFocus()) eSearchNumber->SetFocus();
      break;
    case onbFilters: pFilter->SetVisible(!pFilter->Visible()); break;
    case onbDetails: pDetails->SetVisible(!pDetails->Visible()); break;
    case onbCount: ogReports->CountRecords(true); break;
    // Buttons without a case of their own, such as those that move between rows, need nothing from
    // the window here.
    default: break;
  }
}

void TfrmChargesBankReports::DeleteCurrent() {
  int id = 0;
  if (ogReports->CachedRowsCurrent() <= 0 || !BrInt(BrCell(ogReports, "ID"), id)) return;
  // The message text is read as markup, so a number containing "<" or "&" has to be escaped to be
  // shown as typed.
  if (!MsgQuestion(QStringLiteral("Czy usunąć wyciąg bankowy <b>%1</b> wraz z pozycjami?")
                       .arg(BrCell(ogReports, "NUMBER").toHtmlEscaped())))
    return;
  // The result is not needed: on failure the user has already been told and the statement is
  // unchanged, and the refresh then shows it again.
  DeleteBankReport(id);
  ogReports->Refresh();
  ShowDetails();
}

void TfrmChargesBankReports::RealiseStatements() {
  if (ogReports->CachedRowsCurrent() <= 0) return;
  const int answer = MsgConfirmation(
      QStringLiteral("<big>Zrealizować <b>tylko</b> podświetlony wyciąg?</big>||||<bb>TAK:</bb> realizacja "
                     "podświetlonego wyciągu||<bb>NIE:</bb> realizacja <b>wszystkich</b> niezrealizowanych wyciągów."));
  // Yes takes the current statement alone. No takes the statements that meet the grid's filter,
  // not the selected rows, so the filter set in the window limits the work. Any other answer does
  // nothing.
  if (answer == mrYes) RealiseStatementList({BrCell(ogReports, "ID")});
  else if (answer == mrNo) RealiseStatementList(ReportIDs(ogReports->SQL_Filter));
}

// The approved positions of an advance-payments statement whose money went
// to no liability (none owes exactly that amount, or automatic disposition
// is off): the user is told, since nothing of theirs is paid yet.
void TfrmChargesBankReports::TellUndisposedPositions(const QStringList& APositionIDs) {
  QStringList ids;
  for (const QString& p : APositionIDs) {
    int id = 0;
    if (BrInt(p, id)) ids << QString::number(id);
  }
  if (ids.isEmpty()) return;
  TRows rows;
  // Meant to run after the approval: DONE is then set for the positions that were really approved,
  // and USED = 0 picks those whose money went nowhere. Positions left open by the approval are not
  // listed. If the query fails, no warning is given.
  if (!TOOL_SelectRows(QStringLiteral("ID01430035"), QStringLiteral("POSNO, AMOUNT"), KBrDet,
                       QStringLiteral("ID in (%1) and DONE = '%2' and USED = 0 and CHARGEBACK = 0 and AMOUNT > 0 and "
                                      "WHO <> 4")
                           .arg(ids.join(u','), DBCharTrue()),
                       QStringLiteral("POSNO"), rows) ||
      rows.isEmpty())
    return;
  QStringList lines;
  for (const QStringList& r : rows)
    lines << QStringLiteral("nr %1: %2").arg(r.value(0).trimmed(),
                                             ChargeAmountCurrencyText(TChargeAmount::Parse(r.value(1)).value_or(TChargeAmount())));
  MsgWarning(QStringLiteral("Zatwierdzone pozycje wyciągu nie opłaciły żadnego zobowiązania (brak niezapłaconego "
                            "zobowiązania o tej samej kwocie albo wyłączona automatyczna dyspozycja):||%1||Ich kwoty "
                            "można przypisać opłatom w szczegółach płatności osoby.")
                 .arg(lines.join(QStringLiteral("|"))));
}

void TfrmChargesBankReports::RealiseStatementList(const QStringList& AIDs) {
  // The lists are created once for the whole run, so the printout covers all of its statements
  // together, and they are freed below on both the normal and the failed way out.
  Realisation.CreateReportLists();
  bool last = true;
  try {
    for (const QString& id : AIDs) {
      // Loads the data of the statement before its positions are listed; this is repeated for each
      // one, since Realisation is shared by the whole run.
      Realisation.ReadBankReportInfo(id);
      TRows advp;
      // Read for each statement, because one run may mix both kinds. Advance-payment statements
      // are approved by TOOL_ApproveBankReports and their unused positions reported; the others go
      // through Realisation. When the flag cannot be read, the statement is handled as an ordinary
      // one.
      const bool advance = TOOL_SelectRows(QStringLiteral("ID01430029"), QStringLiteral("ADVP"), KBrMain,
                                           QStringLiteral("ID=%1").arg(id.toInt()), QString(), advp) &&
                           !advp.isEmpty() && Char2Bool(advp.front().value(0).trimmed());
      const QStringList positions = Realisation.ListPositionsToRealise(id, advance);
      if (advance) {
        QList<int> ids;
        for (const QString& p : positions) ids << p.toInt();
        last = TOOL_ApproveBankReports(ids);
        TellUndisposedPositions(positions);
      } else {
        last = Realisation.RealisePositions(positions);
      }
    }
    // The printout is offered when there are lines to show and the statement processed last has
    // succeeded.
    if (last && !Realisation.Lines().isEmpty()) {
      const auto lists = Realisation.ReportLists();
      TVariableCUBE& store = TVariableCUBE::Instance();
      const QString group = QStringLiteral("REALIZ_REP");
      for (auto it = lists.begin(); it != lists.end(); ++it)
        store.AddVariableDBList(it.key(), it.value().join(QStringLiteral("\r\n")), group);
      // The lists are handed to the print template as variables of one group. The guard removes
      // the group once the print call returns or throws, so a later printout does not find old
      // lists.
      const auto drop = qScopeGuard([&] { store.RemoveVariablesInGroup(group); });
      TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("4"), 0);
    }
  } catch (const std::exception&) {
    // An exception ends the loop, so the statements after the failing one are not processed. The
    // grid is still refreshed to show what was done before it.
    MsgError(QStringLiteral("Błąd ogólny podczas realizacji wyciągów bankowych !"));
  }
  Realisation.FreeReportLists();
  ogReports->Refresh();
  ShowDetails();
}

void TfrmChargesBankReports::PrintBankReport() {
  int id = 0;
  if (ogReports->CachedRowsCurrent() <= 0 || !BrInt(BrCell(ogReports, "ID"), id)) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  TRows head, sums;
  // The header is read from the database instead of the grid, and without it there is nothing to
  // print. The sums below are optional: if they cannot be read, the printout shows 0 positions.
  if (!TOOL_SelectRows(QStringLiteral("ID01430031"), QStringLiteral("REPDATE, TOTAL, NUMBER"), KBrMain,
                       QStringLiteral("ID = %1").arg(id), QString(), head) ||
      head.isEmpty())
    return;
  TOOL_SelectRows(QStringLiteral("ID01430032"), QStringLiteral("SUM(AMOUNT), COUNT(ID)"), KBrDet,
                  QStringLiteral("BANKREP_ID = %1").arg(id), QString(), sums);
  const QString group = QStringLiteral("AM_REPORT");
  // SQL2 gives a decimal point, which is replaced by the separator of the user's settings.
  const auto local = [](QString AText) { return AText.replace(u'.', FormatSettings().DecimalSeparator); };
  const TChargeAmount total = TChargeAmount::Parse(head.front().value(1)).value_or(TChargeAmount());
  const TChargeAmount accepted =
      sums.isEmpty() ? TChargeAmount() : TChargeAmount::Parse(sums.front().value(0)).value_or(TChargeAmount());
  store.AddVariableString(QStringLiteral("REPDATE"), head.front().value(0).left(10), group);
  store.AddVariableString(QStringLiteral("TOTAL"), local(total.SQL2()), group);
  store.AddVariableString(QStringLiteral("NUMBER"), head.front().value(2).trimmed(), group);
  store.AddVariableString(QStringLiteral("POSCOUNT"), sums.isEmpty() ? QStringLiteral("0") : sums.front().value(1).trimmed(),
                          group);
  store.AddVariableString(QStringLiteral("TOTAL_ACCEPTED"), local(accepted.SQL2()), group);
  // The part of the statement's total not covered by its positions: a total of 500.00 with
  // positions of 380.00 gives 120.00. An amount that cannot be read counts as zero.
  store.AddVariableString(QStringLiteral("TOTAL_DIFF"), local((total - accepted).SQL2()), group);
  store.AddVariableString(QStringLiteral("RID"), QString::number(id), group);
  const QString vars = QStringLiteral("VARGRP_BANKREP");
  // The second group carries the query of the grid itself, its condition, tables, order and
  // fields, so that a template can list the statements as the window shows them.
  store.AddVariableString(QStringLiteral("SQLWHERE"), ogReports->SQL_SelectionWhere(), vars);
  store.AddVariableString(QStringLiteral("SQLTABLE"), ogReports->SQL_Table, vars);
  store.AddVariableString(QStringLiteral("SQLORDER"), ogReports->SQL_Order(), vars);
  store.AddVariableString(QStringLiteral("SQLFIELDS"), ogReports->SQL_Fields(), vars);
  store.AddVariableString(QStringLiteral("BANKREP_FROM"), DateToStr(orfDates->DateFrom()), vars);
  store.AddVariableString(QStringLiteral("BANKREP_TO"), DateToStr(orfDates->DateTo()), vars);
  store.AddVariableString(QStringLiteral("BANKREP_ALL_DATES"), orfDates->FullRange() ? DBCharTrue() : DBCharFalse(),
                          vars);
  // Declared before the print call so that it runs after it. It also removes the groups AM_REPORT1
  // to AM_REPORT3, which this method does not fill itself.
  const auto drop = qScopeGuard([&] {
    for (const char* g : {"AM_REPORT", "AM_REPORT1", "AM_REPORT2", "AM_REPORT3", "VARGRP_BANKREP"})
      store.RemoveVariablesInGroup(QLatin1String(g));
  });
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("9"), 0);
}

void TfrmChargesBankReports::ExportToVideotel() {
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Podaj nazwę pliku");
  dialog.DefaultExt = QStringLiteral("TXT");
  dialog.Filter = QStringLiteral("Pliki tekstowe (*.txt)|*.TXT|Wszystkie pliki (*.*)|*.*");
  if (!dialog.Execute()) return;
  // The selection is passed with its ID qualified, because the export query joins several tables
  // that have an ID. Messages on failure or an empty export come from ExportVideotel.
  ExportVideotel(dialog.FileName, ReportsSelection(ogReports));
}

void TfrmChargesBankReports::ImportFromFK() {
  QString name;
  if (!SelectOpenFile(QStringLiteral("Pliki CSV|*.csv|Wszystkie pliki|*.*"), QString(), name,
                      QStringLiteral("Wskaż plik z programu FK do importu")))
    return;
  // The statement is booked on the first account of the filter's list, whichever accounts are
  // ticked. With no accounts in the list the text is empty, and ImportFKFile refuses it with a
  // message.
  const QString account = ofFinAccounts->Items().Count() > 0 ? QString::number(ofFinAccounts->GetItemIntID(0)) : QString();
  // The log goes to the current directory of the program, which is not necessarily where the
  // imported file lies, and replaces the log of an earlier import.
  ImportFKFile(name, account, QDir::current().filePath(QStringLiteral("import_FK.log")));
  ogReports->Refresh();
}

void TfrmChargesBankReports::AssignOrphans() {
  // Works on the selected statements. The message is shown also when nothing was moved, with a
  // count of 0.
  const int moved = AssignOrphanPayments(ReportIDs(ReportsSelection(ogReports)));
  MsgInfo(QStringLiteral("Przypisano %1 niezidentyfikowanych płatności.").arg(moved));
  ogReports->Refresh();
  ShowDetails();
}

void RegisterBankReportsWindow() {
  // The factory creates the window as an MDI child that belongs to the given owner; the integer
  // argument is not used for this kind of window.
  RegisterFormKind(BankReportsFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmChargesBankReports>(AOwner, fsMDIChild);
  });
}
