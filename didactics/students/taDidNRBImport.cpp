/*
 * Imports bank account numbers for students from a comma-separated file. The work has two stages:
 * ReadNRBFile checks the whole file without touching the database, then ImportNRBLines writes the
 * lines in one transaction. One bad line therefore stops the import before the first write, while
 * a student whose account record does not fit is just logged and passed over. mniNRBImportClick
 * runs the stages and shows messages and log.
 */
#include "didactics/students/taDidNRBImport.h"

#include <QFile>

#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kNumberLength = 26;

QString LineError(int ARow, const QString& AWhat) {
  return QStringLiteral("Błąd w linii nr %1 pliku NRB: %2.||Plik nie został zaimportowany.").arg(ARow).arg(AWhat);
}

}  // namespace

// Lines are gathered in a local list and handed over only when the whole file is good; after an
// error ALines is empty and AError names the line.
bool ReadNRBFile(const QString& AFileName, std::vector<TNRBLine>& ALines, QString& AError) {
  ALines.clear();
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("Nie można otworzyć pliku %1.").arg(AFileName);
    return false;
  }
  const QStringList lines = DecodeText(f.readAll(), TTextEncoding::Windows1250).split(u'\n');
  std::vector<TNRBLine> out;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    // Files with Windows line ends keep a carriage return after the split at the line feed.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    // Counted from 1 and with blank lines included, so the number in a message matches the line
    // seen in an editor.
    const int row = i + 1;
    QStringList fields = line.split(u',');
    if (fields.size() < 3) {
      AError = LineError(row, QStringLiteral("brak trzech pól oddzielonych przecinkami"));
      return false;
    }
    TNRBLine l;
    l.Row = row;
    bool ok = false;
    const QString owner = fields.takeFirst().trimmed();
    l.Owner = owner.toInt(&ok);
    if (!ok || l.Owner <= 0) {
      AError = LineError(row, QStringLiteral("\"%1\" nie jest numerem studenta").arg(owner.left(40)));
      return false;
    }
    // The description may hold commas of its own: the number is the last field.
    l.Number = fields.takeLast().trimmed();
    // The commas lost in the split are put back: "7,Kowalski, Jan,number" leaves "Kowalski" and "
    // Jan", joined again as "Kowalski, Jan".
    l.Description = fields.join(u',').trimmed();
    // Exactly 26 characters, each from 0 to 9. ImportNRBLines cuts the number at fixed places and
    // relies on this.
    bool digits = l.Number.size() == kNumberLength;
    for (const QChar c : l.Number) digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
      AError = LineError(row, QStringLiteral("numer konta \"%1\" nie ma 26 cyfr").arg(l.Number.left(40)));
      return false;
    }
    out.push_back(l);
  }
  ALines = std::move(out);
  return true;
}

// All or nothing for database errors: a failed update or commit rolls back the earlier lines too.
// Skipped students are no error and the result stays true.
bool ImportNRBLines(const std::vector<TNRBLine>& ALines, QStringList& ALog) {
  ALog.clear();
  if (!SQL::BeginTransaction()) return false;
  for (const TNRBLine& l : ALines) {
    const QString owner = QString::number(l.Owner);
    // A record with status 2 already carries an account, so the number is not replaced.
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("C_VIRTUAL_ACC"),
                   QStringLiteral("OWNER = %1 AND ACC_STATUS = 2").arg(l.Owner)) > 0) {
      ALog << QStringLiteral("Student o ID = %1 %2 ma już przydzielone konto!").arg(owner, l.Description);
      continue;
    }
    // The number is written into an existing record with status 0; no record is created here.
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("C_VIRTUAL_ACC"),
                   QStringLiteral("OWNER = %1 AND ACC_STATUS = 0").arg(l.Owner)) <= 0) {
      ALog << QStringLiteral("Dla studenta o ID = %1 %2 nie znaleziono rekordu zgłoszenia do banku!")
                  .arg(owner, l.Description);
      continue;
    }
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("ACC_STATUS"), 2);
    // The pieces follow one another without gaps: 2 + 8 + 4 + 2 + 2 + 8 = 26 digits, starting at
    // 0, 2, 10, 14, 16 and 18.
    u.Put(QStringLiteral("CK"), l.Number.mid(0, 2));
    u.Put(QStringLiteral("BANKNO"), l.Number.mid(2, 8));
    u.Put(QStringLiteral("SCHOOLNO"), l.Number.mid(10, 4));
    u.Put(QStringLiteral("FAC"), l.Number.mid(14, 2));
    u.Put(QStringLiteral("ACCTYPE"), l.Number.mid(16, 2));
    u.Put(QStringLiteral("STUDCODE"), l.Number.mid(18, 8));
    if (!u.Update(QStringLiteral("C_VIRTUAL_ACC"), QStringLiteral("OWNER = %1 AND ACC_STATUS = 0").arg(l.Owner))) {
      SQL::RollBack();
      MsgError(QStringLiteral("Zapis numeru konta z linii nr %1 nie powiódł się: plik nie został zaimportowany.")
                   .arg(l.Row));
      return false;
    }
  }
  if (!SQL::Commit()) {
    SQL::RollBack();
    MsgError(QStringLiteral("Zapis numerów kont nie powiódł się: plik nie został zaimportowany."));
    return false;
  }
  return true;
}

void mniNRBImportClick(TComponent*) {
  QString fileName;
  if (!SelectOpenFile(QStringLiteral("Pliki NRB (*.NRB)|*.NRB"), QString(), fileName,
                      QStringLiteral("Wskaż plik importu NRB")))
    return;
  std::vector<TNRBLine> lines;
  QString error;
  if (!ReadNRBFile(fileName, lines, error)) {
    MsgWarning(error);
    return;
  }
  ProgressStart(QStringLiteral("Wczytywanie danych z pliku NRB..."), false, double(lines.size()));
  QStringList log;
  const bool done = ImportNRBLines(lines, log);
  for (const QString& l : log) ProgressLog(l);
  for (size_t i = 0; i < lines.size(); ++i) ProgressStep();
  // The log of skipped students is shown only after a completed import; after a failure the lines
  // it speaks of were rolled back.
  if (done && !log.isEmpty()) ProgressShowLog();
  ProgressFinish();
}
