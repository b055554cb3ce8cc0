/*
 * Plugs the marks windows into the didactic windows through global hooks, which
 * InstallMarksUnitHooks fills. Behind each quick marks hook stands a function that reads the
 * frame's current row or filters, settles the semester where one is needed, and builds a text key
 * joined by "{#}". OpenQuickMarks takes that key with a mode, and three of the functions also pass
 * a callback that sets fields of the editor window. A function that lacks a row, a semester or an
 * answer from the options dialog returns without opening the editor.
 */
#include "marks/Marks.Units.h"

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/controls/LigPanel.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidRegList.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taDidUnitsList.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "marks/taDidGetOfferQMEOptions.h"
#include "marks/taDidCopyMeans.h"
#include "marks/taDidCountMeanMonit.h"
#include "marks/taDidQuickMarksEdit.h"
#include "marks/taGenRegTimeAndPlc.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"

namespace {

// The header rows count as no row, and so does a row whose ID cell is blank, as in an empty grid's
// placeholder line.
bool HasRow(TLigGrid* AGrid) {
  return AGrid && AGrid->CachedRowsCurrent() > 0 && AGrid->CurrentRow() >= AGrid->FixedRows() &&
         !AGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed().isEmpty();
}

QString CurrentSemester() { return TASettings() ? TASettings()->CurSem.trimmed() : QString(); }

void CoursesQuickMarks(TFrameCoursesList* AFrame) {
  TDbRecord* student = AFrame->DBStudent();
  if (!student) return;
  // The semester: the current row's, else the list's, else the current one.
  QString sem = HasRow(AFrame->gCourses) ? AFrame->gCourses->GetCurrentRowCell(QStringLiteral("SEM")).trimmed() : QString();
  // A key of "0" counts as no semester, just like an empty one: a row with "0" and a combo set to
  // "15" give "15", and a combo on "0" passes the choice on to CurrentSemester.
  if (sem.isEmpty() || sem == QLatin1String("0")) sem = AFrame->ocbSem ? AFrame->ocbSem->Key().trimmed() : QString();
  if (sem.isEmpty() || sem == QLatin1String("0")) sem = CurrentSemester();
  OpenQuickMarks(AFrame, AFrame->StudentKey() + sem, qmemStudent, [AFrame, student](TfrmDidQuickMarksEdit* W) {
    W->StudentSEX = student->GetValue(QStringLiteral("SEX")).trimmed();
    W->ParentGrid = AFrame->gCourses;
  });
}

void UnitQuickMarks(TFrameUnitsList* AFrame) {
  TLigGrid* g = AFrame->gUnits;
  if (!HasRow(g)) return;
  const auto cell = [g](const char* AName) { return g->GetCurrentRowCell(QString::fromLatin1(AName)); };
  // The closing form is read afresh from the table, not from the grid. A failed query or a unit
  // that is no longer there ends the action silently.
  if (!QUICK_Select(QStringLiteral("CLOSING"), QStringLiteral("D_UNITS"),
                    QStringLiteral("SEM=%1 and CODE=%2").arg(DidQuoted(cell("SEM").trimmed()), DidQuoted(cell("CODE")))) ||
      QUICK_RowCount == 0)
    return;
  if (QUICK_AsInteger(1, 0) == 9) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Wybrane zajęcia mają wpisaną formę zakończenia||<rb>Bez klasyfikacji</rb> - "
                              "nie można wpisywać ocen tym zajęciom."));
    return;
  }
  // The order of these six fields is the key's layout for qmemUnit, so it can't be changed on this
  // side alone.
  QStringList key;
  for (const char* f : {"CODE", "SEM", "OFR_CD", "FRM_CD", "OFR_NAME", "OFR_TITLE"}) key << cell(f);
  // Taken by value before the call, so the callback doesn't depend on the grid's current row.
  const QString teachers = cell("TCH_NAMES").trimmed();
  OpenQuickMarks(AFrame, key.join(QStringLiteral("{#}")), qmemUnit,
                 [teachers](TfrmDidQuickMarksEdit* W) { W->UtsTechers = teachers; });
}

void StudentsQuickMarks(TFrameDidStudentsList* AFrame) {
  TLigGrid* g = AFrame->gStudents;
  const auto cell = [g](const char* AName) { return g->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed(); };
  // A blank UNV stands for no current student here, in place of the HasRow test.
  if (cell("UNV").isEmpty()) return;
  if (SQL::Count(QStringLiteral("*"), QStringLiteral("D_STDSEM"),
                 QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3")
                     .arg(DidQuoted(cell("UNV")), DidQuoted(cell("ALBUM")), DidQuoted(cell("DEGNO")))) == 0) {
    MsgInfo(QStringLiteral("Student nie posiada żadnych nagłówków semestru."));
    return;
  }
  QString sem;
  // The header grid counts only while its panel is visible; otherwise the semester would come from
  // a row the user can't see.
  if (AFrame->pDetails && AFrame->pDetails->Visible() && HasRow(AFrame->ogSemHeaders))
    sem = AFrame->ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEM")).trimmed();
  if (sem.isEmpty()) {
    sem = AFrame->ocbSem ? AFrame->ocbSem->Key().trimmed() : QString();
    if (sem.isEmpty() || sem == QLatin1String("0")) {
      MsgWarning(QStringLiteral("Proszę najpierw wybrać semestr dla którego oceny mają być edytowane."));
      return;
    }
  }
  // Four parts in a fixed order, the semester last: UNV{#}ALBUM{#}DEGNO{#}SEM.
  const QString key = cell("UNV") + QStringLiteral("{#}") + cell("ALBUM") + QStringLiteral("{#}") + cell("DEGNO") +
                      QStringLiteral("{#}") + sem;
  const QString sex = cell("SEX");
  OpenQuickMarks(AFrame, key, qmemStudent, [g, sex](TfrmDidQuickMarksEdit* W) {
    W->StudentSEX = sex;
    W->LigGrid = g;
  });
}

// The course's entries narrowed in the options dialog first.
void OfferQuickMarks(const QString& ACode, const QString& AShortTitle) {
  const QString options = GetOfferQMEOptions(MainWindow(), ACode, AShortTitle);
  // The text "NULL" is the dialog's answer for no choice, so it must not get into the key.
  if (options.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return;
  OpenQuickMarks(MainWindow(), ACode.trimmed() + QStringLiteral("{#}") + options, qmemOffer);
}

}  // namespace

void InstallMarksUnitHooks() {
  // The test keeps a second call from registering the kind twice. The maker returns nullptr, so
  // this registration serves to recognise an open editor by its type, not to create one.
  if (!FormKindRegistered(QuickMarksFormKind))
    RegisterFormKind(
        QuickMarksFormKind, [](TComponent*, int) -> TLigForm* { return nullptr; },
        [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDidQuickMarksEdit*>(AForm) != nullptr; });
  CoursesQuickMarksHook = CoursesQuickMarks;
  UnitQuickMarksHook = UnitQuickMarks;
  DidStudentsQuickMarksHook = StudentsQuickMarks;
  OfferQuickMarksHook = OfferQuickMarks;
  // The registration generator's parameters for the student list.
  RegTimeAndPlcWindowHook = ShowGenRegTimeAndPlc;
  // The hook's signature has an owner that GetRegTimeAndPlcParams doesn't take, so the lambda
  // drops it.
  GenRegTimeAndPlcHook = [](TComponent*, QString& AFlag, QString& AParams) { return GetRegTimeAndPlcParams(AFlag, AParams); };
  // The means' options and their copying for the student list.
  MeanOptionsWindowHook = ShowMeanOptions;
  CountMeanOptionsHook = [](TComponent*) { return GetMeanOptions(); };
  CopyMeansHook = ShowCopyMeans;
}
