/*
 * Checks the selected students' course entries of one semester against their study frames and
 * saves the findings as a CSV file. The semester and the file name are asked first, then the
 * students are read and sent to the server one at a time. Findings and refusals gather as rows in
 * a report held in memory, which is written once at the end, so an aborted run leaves no file.
 */
#include "didactics/students/taDidFrameCheck.h"

#include <QStringList>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/units/taDidSemMonit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taTools_Grid.h"

void AddFrameCheckRow(TTableCSV& ATable, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                      const QString& AForename, const QString& AName, const QString& ASem, const QString& AStatus,
                      const QString& AItem) {
  // "AB1: Algebra" gives the code AB1 and the title Algebra; without a colon the whole item is the
  // code and the title is empty. The values must follow the order in which RunFrameCoursesCheck
  // adds the columns.
  const QStringList parts = AItem.split(u':');
  ATable.Append({AUnv, AAlbum, ADegno, AForename, AName, ASem, AStatus, parts.value(0).trimmed(), parts.value(1).trimmed()});
}

void RunFrameCoursesCheck(TLigGrid* AStudents) {
  QString sem;
  ChooseSemester(QStringLiteral("Wybierz semestr, dla którego sprawdzać zgodność podświetlonemu studentowi"), QString(),
                 QString(), QString(), QString(), QString(), false, sem);
  sem = sem.trimmed();
  if (sem.isEmpty()) return;
  TSaveDialog save(nullptr);
  save.Filter = QStringLiteral("Plik CSV|*.csv");
  save.DefaultExt = QStringLiteral("csv");
  // Asked before any work, so cancelling here costs no server calls.
  if (!save.Execute()) return;
  std::unique_ptr<TDbTable> students =
      SelectionTable(AStudents, QStringLiteral("S.ID"), QStringLiteral("S.UNV, S.ALBUM, S.DEGNO, S.NAME, S.FORENAME"),
                     QStringLiteral("Pobieranie danych studentów"), QString(), drmNormal, QString());
  if (!students) return;
  TTableCSV report(QStringLiteral("FRAME_CHECK"));
  for (const char* column : {"Uczelnia", "Album", "Fakultet", "Imię", "Nazwisko", "Semestr", "Status", "Kod kursu",
                             "Tytuł kursu"}) {
    const QString name = QString::fromUtf8(column);
    // The four columns that hold numbers get "0" as the second argument, the text columns an empty
    // string.
    const bool zero = name == QLatin1String("Uczelnia") || name == QLatin1String("Album") ||
                      name == QLatin1String("Fakultet") || name == QLatin1String("Semestr");
    report.AddColumn(name, zero ? QStringLiteral("0") : QString());
  }
  ProgressStart(QStringLiteral("Sprawdzanie zgodności wpisów z ramówką programową"), true, students->Count());
  int errors = 0;
  for (int r = 0; r < students->Count(); ++r) {
    if (ProgressAborted()) {
      ProgressFinish();
      return;
    }
    const auto cell = [&](const char* AField) { return students->GetField(r, QLatin1String(AField)).trimmed(); };
    const QString unv = cell("UNV"), album = cell("ALBUM"), degno = cell("DEGNO");
    const auto add = [&](const QString& AStatus, const QString& AItem) {
      AddFrameCheckRow(report, unv, album, degno, cell("FORENAME"), cell("NAME"), sem, AStatus, AItem);
    };
    QString reply;
    SQLCheckFrameCourses(sem, unv, album, degno, reply);
    if (IsResultOK(reply, false)) {
      QString above, missing;
      // The cuts consume the reply in order: first the entries above the programme, then the
      // missing ones. Empty parts are skipped, so a student with nothing to report adds no row.
      CutFirstFieldOnly(reply, above);
      CutFirstFieldOnly(reply, missing);
      for (const auto& [list, status] : {std::pair{above, QStringLiteral("Wpis ponadprogramowy")},
                                         std::pair{missing, QStringLiteral("Brak wpisu")}})
        for (const QString& line : list.trimmed().split(QStringLiteral("{$}"), Qt::SkipEmptyParts)) add(status, line);
      ProgressStep();
    } else {
      QString message;
      // A refusal does not stop the run: the server's message takes the place of the item in a row
      // of its own, and the student is counted as an error.
      CutFirstFieldOnly(reply, message);
      add(QStringLiteral("Błąd"), message);
      ++errors;
    }
  }
  ProgressFinish();
  if (!report.SaveToFile(save.FileName)) return;
  const int read = students->Count();
  // With 20 students read and 3 refused, the warning names 17 checked and 3 errors.
  if (errors == 0)
    MsgInfo(QStringLiteral("Zakończono sprawdzanie zgodności wpisów z ramówką dla %1 studentów").arg(read));
  else
    MsgWarning(QStringLiteral("Zakończono sprawdzanie zgodności wpisów z ramówką dla %1 studentów.||Wystąpiły błędy: %2")
                   .arg(read - errors)
                   .arg(errors));
}
