// The teacher entry wizard at a real display: the didactic student list
// from the main menu with one demo student marked, "Funkcje" > "Studenci" >
// "Wpis prowadzącego kurs"; in the wizard "&Dalej", the teacher pick list
// opened over it with "...", a teacher found by code and taken, "&Zapisz"
// and its message; the student's two manual entries are read back with the
// teacher and his degree, his plan entry of the same course untouched.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "didactics/courses/taDidChangeTch.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class TeacherWizardScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  QString False() const { return Postgres() ? "false" : "'N'"; }
  // The data row (1-based) of the grid whose column holds the text; 0 when none.
  int RowOf(TLigGrid* AGrid, const QString& AColumn, const QString& AText) {
    return Gui([&] {
      for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r)
        if (AGrid->GetCell(AColumn, AGrid->FixedRows() + r - 1).trimmed() == AText) return r;
      return 0;
    });
  }
};

TEST_F(TeacherWizardScreenTest, TheListWritesAPickedTeacherIntoTheManualEntries) {
  const QString key = "UNV = 1 AND ALBUM = 100401 AND DEGNO = 1";
  const QString id = Read("SELECT ID FROM E_STUDENTS WHERE " + key);
  ASSERT_FALSE(id.isEmpty());
  // Two manual entries of KSW01 form 1 in 20251, one without a teacher and
  // one with a blank one, and a plan entry of the same course.
  for (const QString& unit : {QString("NULL"), QString("''"), QString("'KSW  1'")})
    Read("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
         "SSYS, SEMNO, HR, CP, REM, TCH_CD, TDEG) VALUES (" + unit + ", 20251, " + False() +
         ", 'KSW01', 1, 1, 100401, 1, 1, 1, 0, 0, 1, 1, 1, 3, 15, 2, '0', " +
         (unit.contains("KSW") ? QString("'T001'") : QString("NULL")) + ", 0)");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Gui([&] {
    g->SelectedRows->Add(id);
    g->Invalidate();
  });
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Wpis prowadzącego kurs")});
  auto* w = dynamic_cast<TfrmDidChangeTch*>(WaitForForm(QStringLiteral("TfrmDidChangeTch")));
  ASSERT_NE(w, nullptr);

  // Step 1: the semester of the new entries.
  ASSERT_TRUE(WaitFor([&] { return RowOf(w->ogSem, "SEM", "20251") > 0; }, 5000));
  const int semRow = RowOf(w->ogSem, "SEM", "20251");
  Gui([&] { w->ogSem->GoToDataRow(semRow); });
  SaveScreen(QStringLiteral("teacher-wizard-step1"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnNext); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Step(); }) == 2; }));
  ASSERT_TRUE(WaitFor([&] { return RowOf(w->ogOffer, "OFR_CD", "KSW01") > 0; }, 5000));
  const int courseRow = RowOf(w->ogOffer, "OFR_CD", "KSW01");
  Gui([&] { w->ogOffer->GoToDataRow(courseRow); });
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return w->lCount->Caption(); }) == QStringLiteral("2 kursy"); }))
      << Gui([&] { return w->lCount->Caption(); }).toStdString();

  // The teacher pick list over the wizard: T004 found by code, taken.
  Click(Gui([&] { return static_cast<TControl*>(w->btnTeacher); }));
  auto* pick = dynamic_cast<TfrmPickListTeacher*>(WaitForForm(QStringLiteral("TfrmPickListTeacher")));
  ASSERT_NE(pick, nullptr);
  TFrameTeachersList* tframe = Gui([&] { return pick->FrameTeachersList; });
  TLigGrid* tgrid = Gui([&] { return tframe->gTeachers; });
  ASSERT_TRUE(WaitFor([&] { return tgrid->CachedRowsCurrent() > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(tgrid); }), 40, 40);
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return tframe->pSearching->Visible(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(tframe->edtCode); }));
  Type(QStringLiteral("T004"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return tgrid->KeyValuesOfRow(tgrid->CurrentRow()).trimmed() == QStringLiteral("T004"); }, 5000));
  SaveScreen(QStringLiteral("teacher-wizard-pick"));
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmPickListTeacher")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->eTchCd->Text(); }) == QStringLiteral("T004"); }, 3000));
  EXPECT_TRUE(Gui([&] { return w->lTeacher->Caption(); }).contains(QStringLiteral("Lewandowska")))
      << Gui([&] { return w->lTeacher->Caption(); }).toStdString();
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->btnSave->Enabled(); }); }));
  SaveScreen(QStringLiteral("teacher-wizard-step2"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  const QString entries = "FROM D_COURSES WHERE " + key + " AND OFR_CD = 'KSW01' AND SEM = 20251";
  const bool written = WaitFor([&] {
    return Read("SELECT COUNT(*) " + entries + " AND TCH_CD = 'T004' AND TDEG = 5 AND (UTS_CD IS NULL OR UTS_CD = '')") ==
           "2";
  });
  if (!written) SaveScreen(QStringLiteral("FAILED-teacher-wizard"));
  ASSERT_TRUE(written);
  EXPECT_EQ(Read("SELECT TCH_CD " + entries + " AND UTS_CD = 'KSW  1'"), "T001");
  // The wizard stays open until closed.
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidChangeTch")));
}

}  // namespace
