/*
 * Moves the selection of a student grid to and from a text file, or builds it from a range of
 * album numbers. Both ways share the grid's pair of AllRowsSelected and SelectedRows: the flag
 * decides whether the listed IDs are the chosen rows or the excepted ones, so the two must change
 * together. The menu handlers ask for the input and hand it to the functions that do the work,
 * which report their own errors.
 */
#include "didactics/students/taDidSelections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taStatistics.h"

bool ReadSelectionFile(const QString& AFileName, QStringList& AIDs, QString& AError) {
  // Emptied at once and filled after the last line has passed, so a refused file gives no partial
  // list.
  AIDs.clear();
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("Nie można otworzyć pliku %1.").arg(AFileName);
    return false;
  }
  const QStringList lines = DecodeText(f.readAll(), TTextEncoding::Windows1250).split(u'\n');
  QStringList ids;
  for (int i = 0; i < lines.size(); ++i) {
    // The trim also takes the CR left by the split at LF.
    const QString line = lines.at(i).trimmed();
    if (line.isEmpty()) continue;
    bool ok = false;
    const qint64 id = line.toLongLong(&ok);
    // toLongLong accepts a leading plus, so "+12" needs its own test; -12 is caught by the sign
    // and 12a by ok.
    if (!ok || id < 0 || line.startsWith(u'+')) {
      AError = QStringLiteral("Plik <b>%1</b> nie jest plikiem zaznaczeń: wiersz nr %2 (\"%3\") nie jest numerem "
                              "studenta.||Zaznaczenie nie zostało zmienione.")
                   .arg(QFileInfo(AFileName).fileName())
                   .arg(i + 1)
                   .arg(line.left(40));
      return false;
    }
    // Written anew from the number, so 007 goes into the list as 7.
    ids << QString::number(id);
  }
  AIDs = ids;
  return true;
}

bool LoadSelectionFile(TLigGrid* AGrid, const QString& AFileName) {
  const QString ext = AFileName.right(4).toUpper();
  if (ext != QLatin1String(".TSL") && ext != QLatin1String(".TXL")) {
    MsgWarning(QStringLiteral("Nierozpoznany typ pliku!"));
    return false;
  }
  QStringList ids;
  QString error;
  if (!ReadSelectionFile(AFileName, ids, error)) {
    MsgWarning(error);
    return false;
  }
  // Reached after a complete read. The extension alone carries the flag, as the text holds nothing
  // but IDs.
  AGrid->AllRowsSelected = ext == QLatin1String(".TXL");
  AGrid->SelectedRows->Clear();
  for (const QString& id : ids) AGrid->SelectedRows->Add(id);
  AGrid->Refresh();
  return true;
}

bool SaveSelectionFile(const TLigGrid* AGrid, const QString& AFileName) {
  QString text;
  for (int i = 0; i < AGrid->SelectedRows->Count(); ++i) text += AGrid->SelectedRows->Get(i) + QStringLiteral("\r\n");
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(EncodeText(text, TTextEncoding::Windows1250)) < 0) {
    MsgError(QStringLiteral("Nie udało się zapisać pliku %1.").arg(AFileName));
    return false;
  }
  return true;
}

bool SelectAlbumRange(TLigGrid* AGrid, int AFrom, int ATo) {
  // Equal ends are refused too: 100 to 100 gives the warning, 100 to 101 takes both albums.
  if (AFrom >= ATo) {
    MsgWarning(QStringLiteral("Numer kończący zakres musi być większy niż początkowy!"));
    return false;
  }
  // The range names chosen rows, so an all-rows selection has to end first, or the IDs found would
  // be left out instead.
  AGrid->AllRowsSelected = false;
  AGrid->SelectedRows->Clear();
  QString where = QStringLiteral("(ALBUM >= %1 AND ALBUM <= %2)").arg(AFrom).arg(ATo);
  if (!AGrid->SQL_Filter.trimmed().isEmpty()) where += QStringLiteral(" AND ") + AGrid->SQL_Filter;
  if (std::unique_ptr<TDbTable> rows =
          SELECTToTable(QStringLiteral("ID01530015"), QStringLiteral("E_STUDENTS S"), QStringLiteral("ID"), where,
                        QString()))
    for (int r = 0; r < rows->Count(); ++r) AGrid->SelectedRows->Add(rows->GetField(r, QStringLiteral("ID")).trimmed());
  AGrid->Refresh();
  return true;
}

void mniSelectRangeClick(TLigGrid* AGrid) {
  if (!GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Podaj zakres albumów"), QStringLiteral("Od||Do"),
                            QStringLiteral("CARDINAL||CARDINAL"), QStringLiteral("||"), QStringLiteral("||"),
                            QStringLiteral("||"), QStringLiteral("||"), QStringLiteral("||"), shown, results))
    return;
  const QStringList v = results.split(QStringLiteral("||"));
  // value() gives an empty text for a missing part, so an incomplete reply ends here without a
  // message.
  const QString from = v.value(0).trimmed(), to = v.value(1).trimmed();
  if (from.isEmpty() || to.isEmpty()) return;
  SelectAlbumRange(AGrid, from.toInt(), to.toInt());
}

void mniLoadSelectionClick(TComponent*, TLigGrid* AGrid) {
  QString fileName;
  if (!SelectOpenFile(QStringLiteral("Plik zaznaczeń i odznaczeń Tarvo|*.tsl;*.txl"), QString(), fileName)) return;
  LoadSelectionFile(AGrid, fileName);
}

void mniSaveSelectionClick(TComponent*, TLigGrid* AGrid) {
  TSaveDialog d(nullptr);
  // The extension follows the flag because LoadSelectionFile restores it from there.
  d.DefaultExt = AGrid->AllRowsSelected ? QStringLiteral("txl") : QStringLiteral("tsl");
  d.Filter = AGrid->AllRowsSelected ? QStringLiteral("Plik odznaczeń Tarvo|*.txl") : QStringLiteral("Plik zaznaczeń Tarvo|*.tsl");
  d.FileName = QStringLiteral("zaznaczenie_tarvo");
  if (!d.Execute()) return;
  if (!QFileInfo(d.FileName).absoluteDir().exists()) {
    MsgWarning(QStringLiteral("Folder %1 nie istnieje.").arg(QFileInfo(d.FileName).absolutePath()));
    return;
  }
  if (QFileInfo::exists(d.FileName) &&
      !MsgQuestion(QStringLiteral("Plik %1 już istnieje.||Czy zastąpić go?").arg(QFileInfo(d.FileName).fileName())))
    return;
  SaveSelectionFile(AGrid, d.FileName);
}
