/*
 * Runs the student list's operations on the current student's study record. Each takes the key
 * from the grid's current row, lets a dialog fill its parameters and stops without a message
 * unless the dialog sets isOK. The server functions then do the work, and the outcome is reported
 * under the menu caption. Moving courses and changing the major share the course choice and the
 * request builder; both recount the target record's semester points with CountSemCP after the
 * courses have gone over.
 */
#include "didactics/students/taDidStudentMoves.h"

#include <algorithm>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"
#include "students/dialogs/Student.GUI.ChooseCourses.h"
#include "students/dialogs/Student.GUI.CloseMajor.h"
#include "students/dialogs/Student.GUI.MoveCourses.h"

namespace {

// Drops the menu accelerator mark, so "Zmiana &kierunku" reads "Zmiana kierunku" in the messages.
QString OperationText(const QString& ACaption) { return QString(ACaption).remove(u'&'); }

void ReportSuccess(const QString& AName, const QString& AMore = QString()) {
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AName) + AMore);
}

void ReportFailure(const QString& AName) {
  MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(AName));
}

}  // namespace

// The chosen IDs travel only in mode mcmSelected; in the other modes CoursesID stays as
// constructed and AChosen is ignored.
TMoveCoursesAPParams BuildMoveCoursesParams(const TMoveCoursesParams& AAnswer, const QList<int>& AChosen) {
  TMoveCoursesAPParams p;
  p.VertTemplateCD = AP::Session().VerTemplCD();
  p.PrevDegno = AAnswer.OldKey.Degno;
  p.Semester = AAnswer.Semester;
  p.StudentKey = AAnswer.NewKey;
  p.MoveCourseMode = AAnswer.MoveCourseMode;
  if (p.MoveCourseMode == mcmSelected) p.CoursesID = AChosen;
  return p;
}

// The course IDs of mode 2 chosen for the record AKey; false when none was.
bool ChosenCourses(const TMoveCoursesParams& AAnswer, QList<int>& AChosen) {
  if (AAnswer.MoveCourseMode != mcmSelected) return true;
  const std::unique_ptr<QList<int>> ids = TfrmChooseCourses::GetParams(AAnswer.OldKey);
  // A null list and an empty one both count as no choice, and AChosen is left untouched.
  if (!ids || ids->isEmpty()) return false;
  AChosen = *ids;
  return true;
}

void RunMoveCourses(TFrameDidStudentsList* AFrame, const QString& ACaption, bool AMove) {
  const QString name = OperationText(ACaption);
  TStudentKey key;
  StudentKeyFromGrid(AFrame->gStudents, key);
  TMoveCoursesParams answer;
  TfrmMoveCourses::GetParams(key, AMove ? mmMove : mmCopy, answer);
  if (!answer.isOK) return;
  QList<int> chosen;
  // No course chosen: nothing to carry over.
  if (!ChosenCourses(answer, chosen)) return;
  const TMoveCoursesAPParams p = BuildMoveCoursesParams(answer, chosen);
  ShowWaitWindow(AMove ? QStringLiteral("Przenoszenie kursów") : QStringLiteral("Przepisywanie kursów"));
  int count = 0;
  if (AMove) {
    if (TFunctions::MoveCourses2(p)) {
      // The move reports only success, so the count shown is the number of courses requested.
      count = int(p.CoursesID.size());
      TFunctions::CountSemCP(p.StudentKey);
    }
  } else {
    count = TFunctions::MoveCourses(p);
    TFunctions::CountSemCP(p.StudentKey);
  }
  // The wait window goes before the result message is shown.
  HideWaitWindow();
  const QString more = QStringLiteral("||Liczba przeniesionych kursów: %1.").arg(count);
  // A refused copy (-1) is a failure, not a copy of no course.
  if (AMove ? count > 0 : count >= 0) ReportSuccess(name, more);
  else ReportFailure(name);
  // Refreshed after a failure as well, unlike RunCloseMajor, which reloads the list only when the
  // record was closed.
  AFrame->gStudents->Refresh();
}

void RunCloseMajor(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const QString name = OperationText(ACaption);
  TStudentKey key;
  StudentKeyFromGrid(AFrame->gStudents, key);
  TCloseMajorParams p;
  TfrmCloseMajor::GetParams(key, p);
  if (!p.isOK) return;
  if (TFunctions::CloseMajor(p)) {
    ReportSuccess(name);
    AFrame->gStudents->Refresh();
  } else {
    ReportFailure(name);
  }
}

void RunChangeMajor(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const QString name = OperationText(ACaption);
  TStudentKey key;
  StudentKeyFromGrid(AFrame->gStudents, key);
  TChangeMajorParams change;
  TfrmChangeMajor::GetParams(key, change);
  if (!change.isOK) return;
  QList<int> chosen;
  // The courses are chosen before the first server call, so giving up here leaves the student
  // without a half-made new record.
  if (!ChosenCourses(change.ToMoveCoursesParams(), chosen)) return;
  const TMoveCoursesAPParams move = BuildMoveCoursesParams(change.ToMoveCoursesParams(), chosen);
  // A refused change has shown the server's message.
  if (!TFunctions::ChangeMajor(change)) return;
  ShowWaitWindow(QStringLiteral("Prznoszenie na inny kierunek"));
  const int count = TFunctions::MoveCourses(move);
  TFunctions::CountSemCP(change.NewKey);
  // The old record is closed only when its courses went over.
  const bool ok = count >= 0 && TFunctions::CloseMajor(change.ToCloseMajorParams());
  HideWaitWindow();
  if (ok)
    ReportSuccess(name, QStringLiteral("||Liczba przeniesionych kursów: %1.").arg(count));
  else
    ReportFailure(name);
  // Reloaded even after a failure: ChangeMajor has succeeded by now, so the data may differ from
  // what the list shows.
  AFrame->gStudents->Refresh();
}
