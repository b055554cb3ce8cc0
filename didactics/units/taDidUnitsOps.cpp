/*
 * Copies or moves the classes selected in the units list to another semester, and connects the
 * operations menu to its handlers. The copy gives each unit read from the list the target semester
 * and inserts it unless its code is taken there. The move calls SQLMoveUnit and acts on the
 * outcome number, which may mean asking the user and calling again with another mode or code.
 * Counters and log lines of a move gather in one TUnitMoveRun, whose summary offers to save the
 * log at the end. Both stop without a message when no semester is chosen.
 */
#include "didactics/units/taDidUnitsOps.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "didactics/units/taDidSemMonit.h"
#include "didactics/units/taDidUnitsGrpChange.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "didactics/units/taDidUnitsList.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "shell/startup/Core.Initialize.h"

namespace unitsops {

const QString kCopyCaption = QStringLiteral("Kopiowanie zajęć do innego semestru");
const QString kMoveCaption = QStringLiteral("Przenieś zajęcia ze studentami do innego semestru");

QString SemText(int ASemester) { return SemesterCodeToText(QString::number(ASemester)); }

// The semester of a single choice; 0 when cancelled or not a number.
int AskSemester(const QString& AQuestion) {
  QString answer;
  ChooseSemester(AQuestion, QString(), QString(), QString(), QString(), QString(), false, answer);
  bool ok = false;
  const int sem = answer.trimmed().toInt(&ok);
  return ok ? sem : 0;
}

// Writes the lines, CR LF after each; a failed write asks whether to try again.
void SaveLinesRetrying(const QStringList& ALines, const QString& AFileName) {
  QByteArray bytes;
  for (const QString& l : ALines) bytes += l.toUtf8() + "\r\n";
  while (true) {
    // A new QFile with Truncate on each attempt starts the file over, so a half-written earlier
    // try leaves nothing behind. QFile buffers its writes, so a full disk may show only at flush,
    // which is why its result counts too.
    QFile f(AFileName);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush()) return;
    if (!MsgQuestion(QStringLiteral("Nie udało się zapisać pliku <b>%1</b>.||Spróbować ponownie?").arg(AFileName))) return;
  }
}

}  // namespace unitsops

using namespace unitsops;

QString UnitMoveLogPrefix(int ASemester, const QString& ACode, int ATargetSemester, const QString& ATarget) {
  return SemText(ASemester) + QStringLiteral(", ") + UnitCodeFromDB(ACode) + QStringLiteral(" -> ") +
         SemText(ATargetSemester) + QStringLiteral(", ") + UnitCodeFromDB(ATarget) + QStringLiteral("  :  ");
}

QStringList UnitMoveLogFileLines(const QStringList& ALog) {
  QStringList out;
  // Each line is taken by value because remove and replace change the string in place, and the
  // caller's log must stay as it was. Four bars in a row become two blanks.
  for (QString l : ALog)
    out << l.remove(QStringLiteral("<bb>")).remove(QStringLiteral("</bb>")).replace(QStringLiteral("||"), QStringLiteral(" "));
  return out;
}

QString UnitMoveLogFileName() { return ProgramFolder + QStringLiteral("przenoszenie_zajec.log"); }

// Sends one class to the server and turns the outcome into a counter and a log line. Outcome 2 can
// lead to a second call of this method with mode "1" or with a new target code; that call does the
// counting, so the outer one returns at once and the class is not counted twice.
void TUnitMoveRun::MoveUnitWithStudents(const QString& AMode, int ASemester, const QString& ACode, int ATargetSemester,
                                        const QString& ATarget, const QString& APrefix) {
  // Filled by SQLMoveUnit, with a meaning that depends on the outcome: for 0 it is the number of
  // students moved, for 1 the number left behind.
  int students = 0;
  QString reply;
  const int outcome = SQLMoveUnit(AMode, QString::number(ASemester), ACode, QString::number(ATargetSemester), ATarget,
                                  students, reply);
  switch (outcome) {
    case 0:
      ++MovedUnits;
      MovedStudents += students;
      Log << APrefix + QStringLiteral("Przeniesiono zajęcia wraz ze wszystkimi studentami (w ilości: %1).||||"
                                      "Źródłowe zajęcia zostały usunięte.")
                           .arg(students);
      break;
    case 1:
      ++CopiedUnits;
      NotMovedStudents += students;
      Log << APrefix + QStringLiteral("Skopiowano zajęcia wraz z <b>częścią</b> studentów (nie przeniesiono %1 osób)"
                                      "||||Źródłowe zajęcia nadal są w bazie.")
                           .arg(students);
      break;
    case 2: {
      // Mode "1" is already the user's consent to add to the existing class, so the question is
      // not repeated and the recursion ends here.
      if (AMode == QLatin1String("1")) break;
      const int answer = MsgConfirmation(
          QStringLiteral("Zajęcia o kodzie <bb>%1</bb> już istnieją w semestrze <bb>%2</bb>.||Dopisać studentów do "
                         "istniejących zajęć?||||<bb>[Tak]</bb> - dodaj studentów do istniejących zajęć||"
                         "<rb>[Nie]</rb> - pozwól wpisać użyt. nowy kod zajęć||<b>[Anuluj]</b> - pomiń te zajęcia")
              .arg(UnitCodeFromDB(ATarget), SemText(ATargetSemester)));
      if (answer == mrYes) {
        Log << APrefix + QStringLiteral("Zajęcia docelowe istnieją, użytkownik chce dopisać do nich studentów z "
                                        "zajęć źródłowych...");
        MoveUnitWithStudents(QStringLiteral("1"), ASemester, ACode, ATargetSemester, ATarget, APrefix);
        return;
      }
      // The typed code is tried in mode "0" again, so if the server answers 2 for it as well, the
      // question comes back for that code. A text that UnitCodeToDB turns into an empty string is
      // refused and the input opens again; leaving the input ends the loop and falls through to
      // the skipped count.
      if (answer == mrNo) {
        QString typed;
        while (GetValue(typed, QStringLiteral("Podaj nowy kod zajęć w semestrze ") + SemText(ATargetSemester),
                        UnitCodeFromDB(ACode), ecUpperCase, edtString, 100, 7)) {
          const QString stored = UnitCodeToDB(typed.trimmed(), false);
          if (stored.isEmpty()) {
            MsgWarning(QStringLiteral("Niepoprawny kod zajęć: <b>%1</b>").arg(typed.trimmed()));
            continue;
          }
          MoveUnitWithStudents(QStringLiteral("0"), ASemester, ACode, ATargetSemester, stored,
                               UnitMoveLogPrefix(ASemester, ACode, ATargetSemester, stored));
          return;
        }
      }
      ++SkippedUnits;
      Log << APrefix + QStringLiteral("Zajęcia docelowe istnieją, użytkownik nie chciał dopisać do nich studentów "
                                      "z zajęć źródłowych.");
      break;
    }
    case 3: {
      const QString line =
          QStringLiteral("Zajęcia źródłowe (<bb>%1</bb> w sem. <bb>%2</bb>) i docelowe (<bb>%3</bb> w sem. <bb>%4</bb>)"
                         " różnią się kodem kursu, jego formą lub zakończeniem kursu i dopisanie studentów nie jest "
                         "możliwe.")
              .arg(UnitCodeFromDB(ACode), SemText(ASemester), UnitCodeFromDB(ATarget), SemText(ATargetSemester));
      Log << line;
      // MoveUnitsWithStudents passes the same id to RemoveIgnoredMessage at its start, so the two
      // must stay equal for a warning hidden in one run to show again in the next.
      WarningIgn(QStringLiteral("MV_UN_3"), line);
      ++DifferingUnits;
      break;
    }
    case 4: {
      const QString line =
          QStringLiteral("W zajęciach źródłowych (<bb>%1</bb> w sem. <bb>%2</bb>) nie było żadnego studenta, lub żaden "
                         "student nie miał nagłówka semestru docelowego (<bb>%3</bb>).||||Nikt nie został przeniesiony "
                         "i nie zostały utworzone zajęcia w nowym semestrze.")
              .arg(UnitCodeFromDB(ACode), SemText(ASemester), SemText(ATargetSemester));
      Log << line;
      WarningIgn(QStringLiteral("MV_UN_4"), line);
      ++EmptyUnits;
      break;
    }
    default: break;
  }
}

QString TUnitMoveRun::SummaryText() const {
  // Each arg call fills the lowest number still open, so the counters must follow the order %1 to
  // %7: with 3 moved classes and 40 students, %1 becomes 3 and %2 becomes 40. The text ends as a
  // question because the caller shows it through MsgQuestion and saves the log on yes.
  return QStringLiteral(
             "<b>Zakończono operację przenoszenia zajęć.</b>||||Ilość w pełni przeniesionych zajęć: <b>%1</b> "
             "<gray>(przeniesiono <b>%2</b> studentów)</gray>||Ilość skopiowanych zajęć: <b>%3</b> <gray>(nie "
             "przeniesiono <b>%4</b> studentów)</gray>||Ilość pominiętych zajęć: <b>%5</b>|| <gray>(zajęcia istniały i "
             "użytkownik nie chciał dopisać do nich studentów)</gray>||Ilość zajęć różniących się kodem kursu, jego "
             "formą lub zakończeniem: <b>%6</b>||Ilość zajęć która nie zawierała studentów lub nikt nie miał "
             "docelelowego||nagłówka sem.: <b>%7</b>||||Chcesz zapisać dokładne informacje z przebiegu operacji do "
             "pliku tekstowego <b>przenoszenie_zajec.log</b>?")
      .arg(MovedUnits)
      .arg(MovedStudents)
      .arg(CopiedUnits)
      .arg(NotMovedStudents)
      .arg(SkippedUnits)
      .arg(DifferingUnits)
      .arg(EmptyUnits);
}

void CopyUnitsToSemester(TFrameUnitsList* AFrame) {
  const int target = AskSemester(QStringLiteral("Wybierz semestr, do którego przepisać plan"));
  if (target == 0) return;
  const std::unique_ptr<TUnitList> units = AFrame->ReadSelectedUnits();
  if (!units) return;
  int copied = 0, skipped = 0, failed = 0;
  ProgressStart(QStringLiteral("Kopiowanie zajęć"), true, double(units->Count()));
  for (int i = 0; i < units->Count(); ++i) {
    if (ProgressAborted()) break;
    // The list is this run's own: its units are retargeted in place.
    TUnit& unit = const_cast<TUnit&>(units->Item(i));
    const QString code = unit.Code;
    // The semester test comes first and saves the query for a unit that is already there. The
    // count is taken just before each insert, so of two selected units with the same code from
    // different semesters, the second finds the code taken once the first is stored.
    if (unit.Semester == target ||
        SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UNITS"),
                   QStringLiteral("SEM=%1 AND CODE=%2").arg(target).arg(QuotedStr(code))) != 0) {
      ++skipped;
      ProgressStep();
      continue;
    }
    unit.Semester = target;
    if (unit.Insert())
      ++copied;
    else
      ++failed;
    ProgressStep();
  }
  ProgressFinish();
  MsgInfo(QStringLiteral("<b>Zakończono kopiowanie zajęć do semestru %1.</b>||Skopiowano zajęć: <b>%2</b>||"
                         "Pominięto zajęć (ten sam semestr lub kod zajęty w semestrze docelowym): <b>%3</b>||"
                         "Nie udało się zapisać zajęć: <b>%4</b>")
              .arg(SemText(target))
              .arg(copied)
              .arg(skipped)
              .arg(failed));
}

void MoveUnitsWithStudents(TFrameUnitsList* AFrame) {
  RemoveIgnoredMessage(QStringLiteral("MV_UN_3"));
  RemoveIgnoredMessage(QStringLiteral("MV_UN_4"));
  const int target = AskSemester(
      QStringLiteral("Wybierz semestr, do którego chcesz przenieść zaznaczone zajęcia wraz ze studentami i ocenami."));
  if (target == 0) return;
  ShowWaitWindow(QStringLiteral("Przygotowanie danych..."));
  const std::unique_ptr<TUnitCodeDataList> selected = AFrame->ExtractSelectedUnitCodesData();
  HideWaitWindow();
  std::vector<TUnitCodeData> rows;
  for (int i = 0; selected && i < selected->GetCount(); ++i) rows.push_back(selected->GetItem(i));
  // Sorting by semester and then by code fixes the order of the questions and log lines, whatever
  // the order of the selection: 20251 B, 20252 A, 20251 A are handled as 20251 A, 20251 B, 20252
  // A.
  std::sort(rows.begin(), rows.end(), [](const TUnitCodeData& A, const TUnitCodeData& B) {
    return A.Semester != B.Semester ? A.Semester < B.Semester : A.UnitCode < B.UnitCode;
  });
  TUnitMoveRun run;
  for (const TUnitCodeData& r : rows)
    run.MoveUnitWithStudents(QStringLiteral("0"), r.Semester, r.UnitCode, target, r.UnitCode,
                             UnitMoveLogPrefix(r.Semester, r.UnitCode, target, r.UnitCode));
  if (run.Log.isEmpty()) {
    MsgInfo(QStringLiteral("Nie było żadnych zajęć do przeniesienia."));
    return;
  }
  if (MsgQuestion(run.SummaryText())) SaveLinesRetrying(UnitMoveLogFileLines(run.Log), UnitMoveLogFileName());
  // Only outcomes 0 and 1 raise these two counters, so after a run that moved and copied nothing
  // the list is not refreshed; the selection is cleared either way.
  if (run.MovedUnits + run.CopiedUnits > 0) AFrame->gUnits->Refresh();
  AFrame->gUnits->DeselectAllRows();
}

void InstallUnitActions(TFrameUnitsList* AFrame, TPopupMenu* AMenu, const std::vector<TUnitAction>& AActions,
                        bool AEnabled) {
  TMenuItem* items = AMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    for (const TUnitAction& a : AActions) {
      // The caption must match exactly. Only the menu's own items are compared, not those of
      // submenus, and an item that matches no action keeps its state. If two actions had one
      // caption, the later would win.
      if (item->Caption() != a.Caption) continue;
      // The function pointer is copied because the handler outlives AActions, which
      // InstallUnitsListOperations passes as a temporary list. AFrame is held as a bare pointer,
      // so it must live as long as the menu can be clicked.
      const auto run = a.Run;
      item->SetEnabled(AEnabled);
      item->OnClick = [AFrame, run](TObject*) { run(AFrame); };
    }
  }
}

void InstallUnitsListOperations(TFrameUnitsList* AFrame) {
  // An entry whose caption no menu item bears is passed over without a message, so a new operation
  // needs both the item and an entry here with the same text, letter for letter.
  InstallUnitActions(AFrame, AFrame->pmOperations,
                     {{kCopyCaption, &CopyUnitsToSemester},
                      {kMoveCaption, &MoveUnitsWithStudents},
                      {QStringLiteral("Zajęcia powiązane - wpis / wypis studentów"), &EnrollLinkedUnits},
                      {QStringLiteral("Grupowe usuwanie prowadzących z zajęć"), &RemoveUnitTeachers},
                      {QStringLiteral("Wyszukiwanie konfliktów w planie zajęć"), &SearchUnitConflicts},
                      {QStringLiteral("Znajdź zajęcia bez ocen"), &FindUnitsWithoutMarks},
                      {QStringLiteral("Eksport studentów dla zajęć"), &ExportUnitStudents},
                      {QStringLiteral("Import ocen z pliku CSV"), &ImportUnitMarks},
                      {QStringLiteral("Eksport do czytnika"), &ExportToMarkReader},
                      {QStringLiteral("Wpisywanie studentów z zaznaczonych zajęć"), &EnrollStudentsOfSelectedUnits},
                      {QStringLiteral("Grupowa zmiana danych"), &ChangeUnitsData},
                      {QStringLiteral("Generowanie zajęć wirtualnych"), &GenerateVirtualUnits}},
                     true);
}
