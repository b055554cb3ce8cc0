/*
 * Requests the register exports from the server and turns each reply into saved files, messages
 * and, if the user agrees, a student list limited to the report. A run collects the user's choices
 * and the target folder first, sends the request under a wait window and gives the reply to
 * HandlePolonExportReply. That handler takes the reply apart, fetches the files and may pass the
 * report to LoadPolonReport. Loading a report and clearing it share the frame's FErrorMap, the
 * grid's report mode and the visibility of the clear button, so these three have to change
 * together.
 */
#include "didactics/students/taDidPolonExport.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/Logger.Logger.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taTools_DBF.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "students/exchange/Polon.ReportImporter.h"

namespace {

const QString ExportWait = QStringLiteral("Eksport danych do POLON");
const QString FolderTitle = QStringLiteral("Wybierz folder docelowy...");

void LogError(const QString& AText) { GetLogger(QStringLiteral("error")).Error(AText, QStringLiteral("TFrameDidStudentsList")); }

// Returns false in every case, so a caller can log, tell the user and leave in a single return
// statement.
bool PackageError(const QString& AText) {
  LogError(AText);
  MsgError(QStringLiteral("Wystapiły błędy przy tworzeniu paczki||Raport zapisany do pliku [b]log\\error.log[/b]"));
  return false;
}

// The folder chooser of the exports starts in the folder chosen last.
void InstallFolderHooks() {
  // Each hook is filled only while it is empty, so one installed elsewhere stays in force and a
  // second export changes nothing.
  if (!TChooseFolderHooks::BrowseForFolder)
    TChooseFolderHooks::BrowseForFolder = [](const QString& ATitle, const QString& AStart, QString& AFolder) {
      AFolder = SelectDirectory(ATitle, 0, AStart);
      return !AFolder.isEmpty();
    };
  if (!TChooseFolderHooks::SettingStr)
    TChooseFolderHooks::SettingStr = [](const QString& AName, const QString& ADefault) {
      return TSettings::StrDef(AName, ADefault);
    };
  if (!TChooseFolderHooks::SetSetting)
    TChooseFolderHooks::SetSetting = [](const QString& AName, const QString& AValue) {
      TSettings::SetValue(AName, AValue);
    };
}

// A file the server keeps, saved into AFolder; false with AError.
bool FetchFile(const QString& ASource, const QString& AFolder, QString& APath, QString& AError) {
  bool ok = false;
  APath = TFunctions::SaveFileFromServer(ASource, AFolder, &ok);
  if (!ok) AError = QStringLiteral("nie pobrano pliku %1").arg(ASource);
  return ok;
}

// A blank field and one that IsNULL recognises both mean that the server named no file.
bool NoSource(const QString& ASource) { return ASource.trimmed().isEmpty() || IsNULL(ASource.trimmed()); }

// The link shows no error reply while it lives: the export's handler does.
class TQuietLink {
public:
  // Remembers the shared flag and puts it back in the destructor, so an exception during the send
  // cannot leave error messages switched off. Copying is forbidden because a second destructor
  // would write the flag again.
  TQuietLink() : FReport(AP::ReportErrors) { AP::ReportErrors = false; }
  ~TQuietLink() { AP::ReportErrors = FReport; }
  TQuietLink(const TQuietLink&) = delete;
  TQuietLink& operator=(const TQuietLink&) = delete;

private:
  bool FReport;
};

}  // namespace

// quiet is a local, so the flag is restored only after the reply has been received.
QString SendPolonExport(const TPolonExportParams& AParams) {
  TQuietLink quiet;
  return TFunctions::PolonExportStudent(AParams);
}

QString SendPolonRecruitExport(int ASemester) {
  TQuietLink quiet;
  QString reply;
  SQLPolonRecruitExport(QString::number(ASemester), PolonExportVersion(), reply);
  return reply;
}

QString PolonExportVersion() { return TSettings::StrDef(QStringLiteral("POLON_EXPORT_VERSION"), QStringLiteral("1")).trimmed(); }

// Builds the SELECT from the grid's own table and selection. The columns and joins refer to the
// student table as S, so the grid's SQL_Table must define that alias.
bool PolonStudentsQuery(TLigGrid* AGrid, QString& AQuery, QString& AError) {
  const QString start =
      TSettings::StrDef(QStringLiteral("POLON_STUDY_START_DATE"), QStringLiteral("START_DATE_STUDY")).trimmed();
  // The setting names a column of the student record, and only that.
  static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  // The setting is pasted into the SELECT after "S.", so only an identifier of 1 to 63 characters
  // passes. With START_DATE_STUDY the last column becomes "S.START_DATE_STUDY as START_DATE". On a
  // mismatch AQuery is left untouched.
  if (!column.match(start).hasMatch()) {
    AError = QStringLiteral("Ustawienie POLON_STUDY_START_DATE (\"%1\") nie jest nazwą kolumny.").arg(start.left(80));
    return false;
  }
  const QString fields =
      QStringLiteral(
          "S.ID as ID, S.FORENAME as FORENAME, S.FORENAME2 as FORENAME2, S.NAME as NAME, TRIM(S.PESEL) AS PESEL, "
          "S.FINISH_DATE as FINISH_DATE, S.DEGNO as DEGNO, S.MJR as MJR, S.FAC as FAC, S.STYP as STYP, S.ALBUM as ALBUM, "
          "S.CITIZENSHIPS as CITIZENSHIPS, S.ID_CARD_TYPE as ID_CARD_TYPE, S.ID_CARD_NO as ID_CARD_NO, "
          "S.ID_CARD_COUNTRY as ID_CARD_COUNTRY, S.MJR_NUMBER as MJR_NUMBER, S.STUDY_FREE as STUDY_FREE, "
          "S.ECTS_EXTRA as ECTS_EXTRA, S.MJR_FEE as MJR_FEE, S.SPC as SPC, S.SPZ as SPZ, S.SSYS as SSYS, S.UNV as UNV, "
          "S.FRM_CD as FRM_CD, S.CP_LIMIT as CP_LIMIT, S.PROFILE as PROFILE, S.ECTS_EXTRA_USED as ECTS_EXTRA_USED, "
          "S.POLON_NOTE as POLON_NOTE, S.SEX as SEX, S.BIRTH_DATE as BIRTH_DATE, S.STATUS as STATUS, "
          "S.BIRTH_COUNTRY as BIRTH_COUNTRY, DT.TOWN as CITY, D.DIPLOMA_NO as DIPLOMA_NUMBER, D.DEGREE_ID as DEGREE") +
      QStringLiteral(", S.%1 as START_DATE").arg(start.toUpper());
  QString tables = QStringLiteral("%1 LEFT JOIN %2 DT on (S.TOWN_SIZE=DT.CD)").arg(AGrid->SQL_Table, QStringLiteral("DIC_TOWNSIZE"));
  // The DEL and RECENT tests belong to the ON clause: a student with no fitting dissertation row
  // still comes out, with an empty diploma number and degree. As WHERE conditions they could drop
  // such students.
  tables = QStringLiteral("%1 LEFT JOIN %2 D on (S.ID=D.STUD_ID AND (D.DEL='%3' OR D.DEL is NULL) AND (D.RECENT='%4' OR "
                          "D.RECENT is NULL))")
               .arg(tables, QStringLiteral("E_DISSERTATION"), DBCharFalse(), DBCharTrue());
  // All four texts go in through one arg call, which fills the markers in a single pass. A "%2"
  // inside the selection, say in a LIKE pattern, stays as it is; chained calls would replace it.
  AQuery = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
               .arg(fields, tables, AGrid->SQL_SelectionWhere(), QStringLiteral("S.ALBUM, S.DEGNO"));
  return true;
}

void RunPolonExport(TFrameDidStudentsList* AFrame, TStudentType AType) {
  TPolonExportOptions options;
  if (!AskPolonExportOptions(options)) return;
  TPolonExportParams params;
  params.SemList = options.SemList;
  params.Version = PolonExportVersion();
  params.Validate = options.Validate;
  params.PrepareZIP = options.PrepareZIP;
  params.Correction = options.Correction;
  params.Phd = AType == stPhdStudent;
  // The hooks have to be in place before ChooseFolder, which relies on them for the dialog and the
  // remembered folder.
  InstallFolderHooks();
  QString folder;
  if (!ChooseFolder(folder)) return;
  QString error;
  // A bad setting is reported here, before the wait window opens and anything is sent.
  if (!PolonStudentsQuery(AFrame->gStudents, params.SQLQuery, error)) {
    MsgError(error);
    return;
  }
  QString reply;
  ShowWaitWindow(ExportWait);
  // Closes the wait window on the error path too, then lets the exception go on to the caller.
  try {
    reply = SendPolonExport(params);
  } catch (...) {
    HideWaitWindow();
    throw;
  }
  HideWaitWindow();
  HandlePolonExportReply(AFrame, reply, folder);
}

// No student query is built here: the request carries just the semester and the format version.
// The reply has the same form as that of the students' export and goes through the same handler.
void RunPolonRecruitExport(TFrameDidStudentsList* AFrame) {
  int sem = 0;
  if (!AskPolonRecruitSemester(sem)) return;
  const QString folder = TOOL_BrowseForFolder(FolderTitle);
  if (folder.isEmpty()) return;
  QString reply;
  ShowWaitWindow(ExportWait);
  reply = SendPolonRecruitExport(sem);
  HideWaitWindow();
  HandlePolonExportReply(AFrame, reply, folder);
}

// Expects the fields "OK, package, report", "WARNING, message, package, report" or "ERROR,
// message". Each CutFirstField takes one field off the front of rest, so the cuts must keep this
// order.
bool HandlePolonExportReply(TFrameDidStudentsList* AFrame, const QString& AReply, const QString& AFolder) {
  if (AFolder.trimmed().isEmpty())
    return PackageError(QStringLiteral("Błędna ścieżka do pliku: %1, przerwano eksport do POLON").arg(AFolder));
  QString rest = AReply, status, message, package, report;
  AP::CutFirstField(rest, status);
  status = status.trimmed().toUpper();
  if (status != QLatin1String("OK") && status != QLatin1String("WARNING") && status != QLatin1String("ERROR"))
    return PackageError(QStringLiteral("Błędna odpowiedź serwera: %1").arg(AReply.left(400)));
  // An OK reply has no message field; cutting one here would swallow the package name.
  if (status != QLatin1String("OK")) AP::CutFirstField(rest, message);
  if (status == QLatin1String("ERROR")) {
    LogError(message);
    return PackageError(QStringLiteral("Wystapiły błędy przy tworzeniu paczki, przerwano eksport do POLON"));
  }
  if (status == QLatin1String("WARNING")) LogError(message);
  AP::CutFirstField(rest, package);
  AP::CutFirstField(rest, report);
  // A field that comes back as the bare separator token counts as empty, so that NoSource catches
  // it below.
  for (QString* f : {&package, &report})
    if (*f == APTokens::Field) f->clear();
  const auto saveError = [](const QString& AText) {
    LogError(AText);
    MsgError(QStringLiteral("Wystapiły błędy przy zapisie paczki lub raportu: %1").arg(AText));
    return false;
  };
  // Both remaining statuses need a report, but only OK needs a package. With WARNING the package
  // field is read and then neither required nor fetched.
  if (NoSource(report) || (status == QLatin1String("OK") && NoSource(package)))
    return saveError(
        QStringLiteral("Błędna odpowiedź serwera, źródło paczki: %1, żródło raportu: %2").arg(package, report));
  QString packagePath, reportPath, error;
  // The package is fetched first, so if the report then fails the package is already in the folder
  // although the result is false.
  if (status == QLatin1String("OK") && !FetchFile(package.trimmed(), AFolder, packagePath, error)) return saveError(error);
  if (!FetchFile(report.trimmed(), AFolder, reportPath, error)) return saveError(error);
  if (status == QLatin1String("OK"))
    MsgInfo(QStringLiteral("Eksport do POLON zakończony||Paczka danych umieszczona w pliku [b]%1[/b]")
                .arg(QDir::toNativeSeparators(packagePath)));
  TTableCSV table(QStringLiteral("POLON"));
  // The order of the tests matters: without a frame the file is not even read, and the question
  // comes last, only for a report that loaded and has entries. Declining still returns true, since
  // the files are saved.
  if (AFrame && table.LoadFromFile(reportPath, true) && !TReportImporter::CheckIsEmpty(table) &&
      MsgQuestion(QStringLiteral("Wystąpiły błędy eksportu. Załadowac raport?")))
    LoadPolonReport(AFrame, reportPath);
  return true;
}

// Also loads the error report of the e-mail generation, not only the register's. Errors stop here:
// EAbort ends quietly and any other Exception is shown, so callers learn nothing of a failure.
void LoadPolonReport(TFrameDidStudentsList* AFrame, const QString& AFileName) {
  try {
    // The old messages and filters go first, so the report limits the whole list and not what an
    // earlier filter left of it.
    AFrame->FErrorMap.reset();
    AFrame->btnClearAllClick();
    AFrame->acApplyFilterExecute();
    AFrame->btnClearPolonRaport->SetVisible(true);
    std::unique_ptr<TErrorMap> map = TReportImporter::Import(AFrame->gStudents, QStringLiteral("S.ID"),
                                                             QStringLiteral("E_STUDENTS"), AFileName);
    // The frame gets the new map only after Import has returned; if Import throws, FErrorMap stays
    // empty from the reset above.
    AFrame->FErrorMap = std::move(map);
    MsgInfo(QStringLiteral("Zakres danych został ograniczony do informacji wczytanych z pliku.||Aby powrócić do trybu "
                           "normalnego użyj zielonego przycisku."));
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    MsgError(e.Message());
  }
  // A report that did not load leaves the plain list.
  if (!TReportImporter::InReportMode(AFrame->gStudents)) AFrame->btnClearPolonRaport->SetVisible(false);
}

void mniImportPolonRaportClick(TFrameDidStudentsList* AFrame) {
  QString fileName;
  if (!SelectOpenFile(QStringLiteral("Pliki CSV|*.csv"), QString(), fileName)) return;
  LoadPolonReport(AFrame, fileName);
}

// Undoes LoadPolonReport. Revert comes first, so that the standard layout and the filter are
// applied to the plain grid and no longer to the report's students.
void TFrameDidStudentsList::btnClearPolonRaportClick() {
  TReportImporter::Revert(gStudents);
  FErrorMap.reset();
  LoadStdLayout();
  acApplyFilterExecute();
  btnClearPolonRaport->SetVisible(false);
}
