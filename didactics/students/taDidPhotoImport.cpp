/*
 * Imports a folder of student photos into the database and sends the selected students to the
 * server for the card export. For each file the import cuts a key from the name, looks up the
 * students with that PESEL or album number and stores the photo for every match. Files that match
 * nobody or fail add a line to the log, which is also written beside the photos. The menu handler
 * asks its questions first and keeps a wait window open around the import. The card export is a
 * separate path that collects IDs and sends them in one call.
 */
#include "didactics/students/taDidPhotoImport.h"

#include <QDir>
#include <QFile>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_DBF.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Photo.h"

namespace {

const QString Students = QStringLiteral("E_STUDENTS");

// Refuses an empty text, so the empty key of a name like "photo_.jpg" never reaches the ALBUM
// lookup.
bool AllDigits(const QString& AText) {
  if (AText.isEmpty()) return false;
  for (const QChar c : AText)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Stores the photo for one student; false when it failed (nothing left behind).
bool StorePhoto(const QString& AFile, const QString& AStudent, const QString& APhotoId) {
  QString photo = APhotoId.trimmed();
  // A PHOTO_ID that is empty, not a number or below 1 means the student has no photo row yet. The
  // id is then cleared and a new row is asked for; otherwise the existing row's id is passed on.
  const bool insert = StrToIntDef(photo, 0) < 1;
  if (insert) photo.clear();
  const TTASettings* settings = TASettings();
  // photo goes both ways: after an insert it holds the id of the new row, which the update below
  // writes to the student. Without settings the size limits are 0 and the quality 90.
  if (!TOOL_LoadCheckedPhoto(nullptr, AFile, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                             QStringLiteral("PHOTO_BLOB"), photo, settings ? settings->PhotoWidth : 0,
                             settings ? settings->PhotoHeight : 0, settings ? settings->PhotoQuality : 90, insert))
    return false;
  if (UPDATE_1Int(Students, QStringLiteral("PHOTO_ID"), StrToIntDef(photo, 0),
                  QStringLiteral("ID = %1").arg(StrToIntDef(AStudent, 0)), true))
    return true;
  // The student could not be linked, so a row added by this call would belong to nobody. A photo
  // row that was there before is kept.
  if (insert) SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID = %1").arg(StrToIntDef(photo, 0)), true);
  return false;
}

}  // namespace

// Works on the upper-cased name, so ".jpg" and ".JPG" are cut alike. "ab_cd_12345.jpg" gives
// "12345" with APesel false; without an underscore the key starts at the first character. Only the
// length decides whether it is a PESEL.
QString PhotoKeyFromFileName(const QString& AFileName, bool& APesel) {
  const QString name = AFileName.toUpper();
  const qsizetype underscore = name.lastIndexOf(u'_');
  const qsizetype from = underscore < 0 ? 0 : underscore + 1;
  const qsizetype ext = name.indexOf(QStringLiteral(".JPG"), from);
  const QString key = name.mid(from, ext < 0 ? -1 : ext - from);
  APesel = key.size() == 11;
  return key;
}

QStringList ImportPhotosFromFolder(const QString& AFolder, bool ADelete) {
  QStringList log;
  QDir dir(AFolder);
  const QStringList files =
      dir.entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    bool pesel = false;
    const QString key = PhotoKeyFromFileName(file, pesel);
    // An album number is a whole number: any other key names nobody.
    std::unique_ptr<TDbTable> found;
    if (pesel || AllDigits(key))
      found = SELECTToTable(QStringLiteral("ID01530023"), Students, QStringLiteral("ID|PHOTO_ID"),
                            QStringLiteral("%1 = %2").arg(pesel ? QStringLiteral("PESEL") : QStringLiteral("ALBUM"),
                                                          QuotedStr(key)),
                            QStringLiteral("ID"));
    if (!found || found->Count() == 0) {
      log << QStringLiteral("Nie znaleziono żadnego pasującego rekordu dla pliku '%1'. Szukany PESEL: %2.").arg(file, key);
      continue;
    }
    bool failed = false;
    const QString path = dir.filePath(file);
    // StorePhoto stands before "|| failed" so that it runs for every matching student even after
    // one has failed, while the failure is still remembered.
    for (found->First(); !found->Eof(); found->NextRow())
      failed = !StorePhoto(path, found->GetFieldCurRecNoNull(1).trimmed(), found->GetFieldCurRecNoNull(2)) || failed;
    if (failed)
      log << QStringLiteral("Wystąpiły błędy przy imporcie zdjęcia z pliku '%1'.").arg(file);
    else if (ADelete)
      QFile::remove(path);
  }
  if (!log.isEmpty()) {
    // Replaces the report of an earlier run. If it cannot be written the user is told, but the log
    // is still returned.
    QFile report(dir.filePath(QStringLiteral("raport.txt")));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        report.write(EncodeText(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TTextEncoding::Windows1250)) < 0)
      MsgError(QStringLiteral("Nie można zapisać raportu %1.").arg(report.fileName()));
  }
  return log;
}

void mniImportPicsClick() {
  const QString folder = TOOL_BrowseForFolder(QStringLiteral("Wskaż katalog ze zdjęciami"));
  if (folder.isEmpty()) return;
  const bool remove = MsgQuestion(QStringLiteral("Kasować zdjęcia poprawnie zaimportowane?"));
  ShowWaitWindow(QStringLiteral("Trwa import plików JPG..."));
  QStringList log;
  // The wait window has to close before the exception travels on, or it would stay on the screen.
  try {
    log = ImportPhotosFromFolder(folder, remove);
  } catch (...) {
    HideWaitWindow();
    throw;
  }
  HideWaitWindow();
}

// Reads the IDs of the grid's selection under a progress window, then sends them. Column 1 is the
// S.ID key that SelectionTable was asked for. An exception while reading closes the progress
// window, shows the error and sends nothing.
void ExportStudentsForIdCards(TLigGrid* AGrid) {
  std::unique_ptr<TDbTable> rows = SelectionTable(AGrid, QStringLiteral("S.ID"), QString(),
                                                  QStringLiteral("Odczyt danych..."), QString(), drmNormal, QString());
  if (!rows) return;
  QStringList ids;
  ProgressStart(QStringLiteral("Eksport danych..."), true, double(rows->Count()));
  bool aborted = false;
  try {
    for (rows->First(); !rows->Eof(); rows->NextRow()) {
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ids << rows->GetFieldCurRecNoNull(1).trimmed();
      ProgressStep();
    }
  } catch (const Exception& e) {
    ProgressFinish();
    MsgError(QStringLiteral("Błąd podczas kompletowania danych!||||Typ błędu: ") + e.Message());
    return;
  }
  ProgressFinish();
  if (aborted)
    MsgError(QStringLiteral("Przerwano po odczytaniu %1 studentów.").arg(ids.size()));
  else
    MsgInfo(QStringLiteral("Pobrano dane %1 studentów.").arg(ids.size()));
  if (ids.isEmpty()) return;
  QString reply;
  ShowWaitWindow(QStringLiteral("Proszę czekać..."));
  SQLExportStudents(ids, reply);
  HideWaitWindow();
  if (AP::IsResultOK(reply)) MsgInfo(QStringLiteral("Operacja zakończona sukcesem!"));
}
