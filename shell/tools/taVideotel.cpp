/*
 * Exports students' bank accounts to a text file. The action confirms, reads all rows at once,
 * asks for the file name, and only then has the rows turned into lines and written in one piece.
 * The conversion gets the bank lookup and the abort check as functions, so it needs neither the
 * dictionary nor the progress window itself.
 */
#include "shell/tools/taVideotel.h"

#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taSelectRows.h"

#include <QFile>

namespace {

QString Quoted(const QString& AText) { return u'"' + AText + u'"'; }

}  // namespace

// VideotelLines reads these by position: 1 is the bank, 3 and 4 the names, 9 the account number. A
// field added anywhere but at the end shifts those indices.
QString VideotelFields() {
  return QStringLiteral(
      "S.ID, UA.BANK_ID, S.UNV, S.NAME, S.FORENAME, S.ALBUM, S.PA_PLACE, S.PA_STREET, S.PA_ZIP, UA.NUMBER");
}

QStringList VideotelLines(const QList<QStringList>& ARows, const std::function<QString(const QString&)>& ABankName,
                          const std::function<bool()>& AAborted) {
  QStringList lines;
  for (const QStringList& r : ARows) {
    // Asked exactly once per row, before any work on it, which lets the caller count progress in
    // the same function. An empty function means no abort.
    if (AAborted && AAborted()) break;
    // The order here is that of the output, not of the read: street (7) comes before place (6) and
    // postcode (8). A field missing from a short row becomes an empty string.
    const QStringList fields = {ABankName(r.value(1)).trimmed(),
                                QStringLiteral("Rachunek ROR"),
                                DigitsOnly(r.value(9).trimmed(), true),
                                r.value(5),
                                QStringLiteral("zł"),
                                QStringLiteral("RB"),
                                r.value(3) + u' ' + r.value(4),
                                r.value(7),
                                r.value(6),
                                r.value(8),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("ROR"),
                                QStringLiteral("N"),
                                QStringLiteral("Tarvo")};
    QStringList quoted;
    for (const QString& f : fields) quoted << Quoted(f);
    lines << quoted.join(u' ');
  }
  return lines;
}

void ExportStudentsToVideotel() {
  if (!MsgQuestion(QStringLiteral("Operacja może być czasochłonna (wczytywanie danych wszystkich studentów z "
                                  "wpisanym kontem bankowym).||Kontynuować?")))
    return;
  TRows rows;
  WaitStart(QStringLiteral("Wczytywanie studentów i kont bankowych..."));
  // The join gives one row per account, so a student with two accounts appears twice and one
  // without any not at all.
  const bool read = TOOL_SelectRows(QStringLiteral("ID00081060"), VideotelFields(),
                                    QStringLiteral("E_STUDENTS S, C_USERSACC UA"),
                                    QStringLiteral(" S.REC_KIND not in (3, 103) and (S.ID=UA.WHO_ID)"),
                                    QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID"), rows);
  // Ends the wait before the result is looked at, so that it is closed on failure too.
  WaitEnd();
  if (!read) return;
  if (rows.isEmpty()) {
    MsgWarning(QStringLiteral("Brak studentów z kontami bankowymi - eksport anulowany."));
    return;
  }
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Podaj nazwę pliku");
  dialog.DefaultExt = QStringLiteral("TXT");
  dialog.Filter = QStringLiteral("Pliki tekstowe (*.txt)|*.TXT|Wszystkie pliki (*.*)|*.*");
  if (!dialog.Execute()) return;
  TTDic_Banks* banks = TTDictionary::GetTDicBanks();
  // Without the bank dictionary the names stay empty and the export goes on.
  const auto bankName = [banks](const QString& ACode) {
    return banks ? banks->ColValueByColValue(QStringLiteral("CD"), ACode, QStringLiteral("NME")) : QString();
  };
  ProgressStart(QStringLiteral("Eksport studentów..."), true, rows.size());
  const QStringList lines = VideotelLines(rows, bankName, [] {
    if (ProgressAborted()) return true;
    ProgressStep();
    return false;
  });
  // Collected in full first, so that one comparison of sizes detects an incomplete write.
  QByteArray bytes;
  for (const QString& line : lines) bytes += ToAnsi(line) + "\r\n";
  QFile f(dialog.FileName);
  // An aborted export is written as well, with the lines made so far; the closing message then
  // marks it as interrupted.
  const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  f.close();
  ProgressFinish();
  if (!written) {
    MsgError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(dialog.FileName, f.errorString()));
    return;
  }
  MsgInfo(QStringLiteral("Eksport studentów zakończono%1.||Liczba wyeksportowanych kont: %2 z %3||Plik: %4")
              .arg(lines.size() < rows.size() ? QStringLiteral(" (przerwany)") : QString())
              .arg(lines.size())
              .arg(rows.size())
              .arg(dialog.FileName));
}
