/*
 * Four runs that enter courses for the students selected in the list, differing in where the
 * courses come from. A run first gathers its sources, the students and the enrolment options, and
 * a cancelled dialog or a failed read of the students ends it before anything is sent. It then
 * takes student after student through TOOL_RunCourseEnrollment, whose answer steers the two nested
 * loops. The progress window opened before the loops has to be closed by hand. Nothing is rolled
 * back here: entries made before a stop remain.
 */
#include "didactics/students/taDidRegStudents.h"

#include <QStringList>
#include <exception>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/units/taPickListUnit.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Unv, Album and Degno together name the student to the enrolment and server calls; ID is the
// row's key, used by the practices' query. The values are kept as trimmed text and turned into
// numbers where the SQL is built.
struct TRegStudent {
  QString Unv, Album, Degno, ID;
};

// The selected students of the list, in its order; empty after a failed
// read (the reader has reported it).
bool ReadRegStudents(TLigGrid* AGrid, QList<TRegStudent>& AStudents) {
  std::unique_ptr<TDbTable> t = SelectionTable(AGrid, QStringLiteral("S.ID"), QStringLiteral("S.ID,S.UNV,S.ALBUM,S.DEGNO"),
                                               QStringLiteral("Przygotowywanie danych."), QString(), drmNormal, QString());
  // False stands for a failed read alone: a table without rows gives true and an empty list, and
  // the callers' loops then do nothing.
  if (!t) return false;
  for (int r = 0; r < t->Count(); ++r)
    AStudents << TRegStudent{t->GetField(r, QStringLiteral("UNV")).trimmed(), t->GetField(r, QStringLiteral("ALBUM")).trimmed(),
                             t->GetField(r, QStringLiteral("DEGNO")).trimmed(), t->GetField(r, QStringLiteral("ID")).trimmed()};
  return true;
}

QString RegTemplate() { return QString::number(AP::Session().VerTemplCD()); }

}  // namespace

// The classes are chosen before the students are read, so a cancelled pick saves that read. The
// semester comes from the class itself, which is why none is taken from the options here, unlike
// in the other three runs.
void RegisterStudentsByUnits(TComponent* AOwner, TLigGrid* AStudents) {
  std::unique_ptr<TUnitCodeDataList> units;
  {
    // The block ends the dialog's life before the enrolment begins; the unit data survives it
    // because units is declared outside and owns it.
    TFreeOnExit<TfrmPickListUnit> pick(Make<TfrmPickListUnit>(AOwner));
    if (pick.Form->ShowModal(true) != mrOk || !pick.Form->Choosen) return;
    WaitStart(QStringLiteral("Przygotowywanie danych."));
    units = pick.Form->GetSelectedUnitData();
    WaitEnd();
  }
  if (!units || units->GetCount() == 0) {
    MsgWarning(QStringLiteral("Nie odczytano żadnych zajęć.||Koniec operacji."));
    return;
  }
  QList<TRegStudent> students;
  if (!ReadRegStudents(AStudents, students)) return;
  QString ignore = GetEnrollOptions(AOwner, QStringLiteral("1"), false);
  if (ignore == QLatin1String("NULL")) return;
  const QString templ = RegTemplate();
  const bool manyEntries = units->GetCount() > 1, manyStudents = students.size() > 1;
  // One step a pair: 3 classes and 20 students make a total of 60.
  ProgressStart(QStringLiteral("Zapisywanie studentów"), true, double(units->GetCount()) * students.size());
  try {
    bool end = false;
    for (const TRegStudent& s : students) {
      for (int u = 0; u < units->GetCount() && !end; ++u) {
        const TUnitCodeData& unit = units->GetItem(u);
        // False goes with a class's code; the other runs pass true with a course's code. The two
        // many-flags tell the call whether the run holds more than one class and more than one
        // student.
        const int answer = TOOL_RunCourseEnrollment(AOwner, false, templ, ignore, manyEntries, manyStudents,
                                                    {s.Unv, s.Album, s.Degno, QString::number(unit.Semester), unit.UnitCode, QString()});
        if (answer == 3) break;
        if (answer == 4) end = true;
        if (end) break;
        ProgressStep();
        if (ProgressAborted()) end = true;
      }
      if (end) break;
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nieznany błąd podczas zapisywania studentów!"));
  }
  ProgressFinish();
}

void RegisterStudentsByOffer(TComponent* AOwner, TLigGrid* AStudents) {
  QStringList courses;
  {
    TFreeOnExit<TfrmPickListOffer> pick(Make<TfrmPickListOffer>(AOwner));
    if (pick.Form->ShowModal(true) != mrOk || !pick.Form->Choosen) return;
    // Nothing marked: the row chosen; else the marked rows by name and code.
    if (!pick.Form->OfferID.isEmpty() && pick.Form->OfferID != QLatin1String("-1"))
      courses << pick.Form->OfferID;
    else
      courses = pick.Form->GetCodes();
  }
  if (courses.isEmpty()) return;
  QList<TRegStudent> students;
  if (!ReadRegStudents(AStudents, students)) return;
  QString ignore = GetEnrollOptions(AOwner, QStringLiteral("2"), false), sem;
  // With the "2" variant the reply starts with the semester and the rest holds the options. The
  // cut comes before the cancel test here, so both parts are compared with NULL.
  CutFirstFieldOnly(ignore, sem);
  if (ignore == QLatin1String("NULL") || sem == QLatin1String("NULL")) return;
  const QString templ = RegTemplate();
  const bool manyEntries = courses.size() > 1, manyStudents = students.size() > 1;
  ProgressStart(QStringLiteral("Zapisywanie studentów"), true, double(courses.size()) * students.size());
  try {
    bool end = false;
    for (const TRegStudent& s : students) {
      for (const QString& code : courses) {
        const int answer = TOOL_RunCourseEnrollment(AOwner, true, templ, ignore, manyEntries, manyStudents,
                                                    {s.Unv, s.Album, s.Degno, sem, code.trimmed(), QString()});
        ProgressStep();
        if (answer == 4 || ProgressAborted()) end = true;
        if (end || answer == 3) break;
      }
      if (end) break;
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nieznany błąd podczas zapisywania studentów!"));
  }
  ProgressFinish();
}

void RegisterStudentsByFrames(TComponent* AOwner, TLigGrid* AStudents) {
  QList<TRegStudent> students;
  if (!ReadRegStudents(AStudents, students)) return;
  QString ignore = GetEnrollOptions(AOwner, QStringLiteral("2"), true), sem;
  if (ignore == QLatin1String("NULL")) return;
  CutFirstFieldOnly(ignore, sem);
  bool whole = false;
  // Text that is no number reads as 0 and is refused like 0 or a negative, without a message; 5
  // passes.
  if (sem.trimmed().toInt(&whole) <= 0 || !whole) return;
  sem = sem.trimmed();
  const QString templ = RegTemplate();
  const bool manyStudents = students.size() > 1;
  ProgressStart(QStringLiteral("Zapisywanie studentów"), true, students.size());
  try {
    for (const TRegStudent& s : students) {
      QString reply;
      SQLRegisterByFrames(sem, s.Unv, s.Album, s.Degno, reply);
      // One refused student ends the whole run. The window is closed first because this return
      // passes by the closing at the end.
      if (!IsResultOK(reply, true)) {
        ProgressFinish();
        MsgError(QStringLiteral(
            "Błąd podczas pobierania kursów dla zaznaczonych studentów na podstawie ramówek programowych!"));
        return;
      }
      QStringList codes;
      // Blank pieces are dropped: "A{#}{#}B{#}" gives A and B. An empty list leaves the student
      // without an entry and the run goes on.
      for (const QString& code : reply.split(QStringLiteral("{#}")))
        if (!code.trimmed().isEmpty()) codes << code.trimmed();
      bool end = false;
      for (const QString& code : codes) {
        const int answer = TOOL_RunCourseEnrollment(AOwner, true, templ, ignore, codes.size() > 1, manyStudents,
                                                    {s.Unv, s.Album, s.Degno, sem, code, QString()});
        if (answer == 3) break;
        if (answer == 4) {
          end = true;
          break;
        }
      }
      if (end) break;
      ProgressStep();
      if (ProgressAborted()) break;
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nieznany błąd podczas tworzenia wpisów studentów!"));
  }
  ProgressFinish();
}

void RegisterStudentsByPracticeOffer(TComponent* AOwner, TLigGrid* AStudents) {
  QList<TRegStudent> students;
  if (!ReadRegStudents(AStudents, students)) return;
  QString ignore = GetEnrollOptions(AOwner, QStringLiteral("2"), true), sem;
  // Cancelled: nothing sent, nothing said.
  if (ignore == QLatin1String("NULL")) return;
  CutFirstFieldOnly(ignore, sem);
  sem = sem.trimmed();
  if (ignore == QLatin1String("NULL") || sem.isEmpty() || sem == QLatin1String("NULL")) return;
  const QString templ = RegTemplate();
  const bool manyStudents = students.size() > 1;
  // Counted in students, since the number of practices is known only once a student's own are
  // read.
  ProgressStart(QStringLiteral("Zapisywanie studentów..."), true, students.size());
  try {
    bool end = false;
    for (const TRegStudent& s : students) {
      TRows practices;
      // The left join keeps practices of an unknown kind, and the test on PRACT_OFFER drops them
      // again. The ID is turned into a number before it enters the SQL, so text that is none
      // becomes 0.
      TOOL_SelectRows(QStringLiteral("ID01530024"), QStringLiteral("EP.ID, EP.MARK, DP.PRACT_OFFER, EP.DATE_TO"),
                      QStringLiteral("E_PRACTICES EP LEFT JOIN DIC_PRACTKIND DP ON EP.KIND = DP.CD"),
                      QStringLiteral("EP.STUD_ID = %1 AND DP.PRACT_OFFER IS NOT NULL AND EP.COPIED_TO_CRS = '%2'")
                          .arg(s.ID.toLongLong())
                          .arg(Bool2Char(false)),
                      QStringLiteral("EP.ID"), practices);
      const bool manyEntries = practices.size() > 1;
      for (const QStringList& p : practices) {
        const QString id = p.value(0).trimmed(), mark = p.value(1).trimmed(), course = p.value(2).trimmed();
        const QString dateTo = p.value(3).trimmed();
        // A kind whose course is blank names none.
        if (course.isEmpty()) continue;
        const int answer = TOOL_RunCourseEnrollment(AOwner, true, templ, ignore, manyEntries, manyStudents,
                                                    {s.Unv, s.Album, s.Degno, sem, course, QString()});
        // Only answer 5 leads to the mark and to the copied flag. After another answer the
        // practice stays uncopied, and the query finds it again in a later run.
        if (answer == 5) {
          // An empty or zero mark reads as 0, and the entry is left without one.
          if (mark.toInt() != 0) {
            TRows entry;
            // The enrolment call returns no ID of the entry, so it is looked up by the student's
            // key, the semester and the course; of several matches the first by FRM_CD and ID gets
            // the mark.
            TOOL_SelectRows(QStringLiteral("ID01530025"), QStringLiteral("ID"), QStringLiteral("D_COURSES"),
                            QStringLiteral("ALBUM = %1 AND DEGNO = %2 AND UNV = %3 AND SEM = %4 AND OFR_CD = %5")
                                .arg(s.Album.toLongLong())
                                .arg(s.Degno.toLongLong())
                                .arg(s.Unv.toLongLong())
                                .arg(sem.toLongLong())
                                .arg(QuotedStr(course)),
                            QStringLiteral("FRM_CD, ID"), entry);
            if (!entry.isEmpty()) {
              const QString none = QStringLiteral("-1");
              QString reply;
              SQLSetCrsMark(templ.toInt(), entry.first().value(0).trimmed(), QStringLiteral("1"), mark, dateTo, none,
                            none, none, none, none, none, none, reply);
            }
          }
          TUpdateInsertSQL copied;
          copied.Put(QStringLiteral("COPIED_TO_CRS"), true);
          copied.Update(QStringLiteral("E_PRACTICES"), QStringLiteral("ID = %1").arg(id.toLongLong()), tfWithFooter);
        }
        if (answer == 3) break;
        if (answer == 4) {
          end = true;
          break;
        }
      }
      ProgressStep();
      if (end || ProgressAborted()) break;
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nieznany błąd podczas zapisywania studentów!"));
  }
  ProgressFinish();
}
