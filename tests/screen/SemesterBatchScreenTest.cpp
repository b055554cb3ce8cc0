// The registration for a semester at a real display: the didactic student
// list from the main menu with one demo student selected, "Funkcje" >
// "Studenci" > "Wpis na semestr " opens the options; the semester is chosen
// in its combo's drop-down list inside the modal dialog, the overwrite box
// clicked and OK pressed; the student's header of that semester is read
// back from the database with its begin status and registration date. The
// programme shortfalls of the demo student with a frame: "Funkcje" >
// "Studenci" > "Generowanie braków programowych", the semester from the
// drop-down list of the semester dialog, the window with the three lists
// closed by its OK.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidCheckStdPrgResume.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/units/taDidSemMonit.h"
#include "platform/ui/ComCtrls.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class SemesterBatchScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
};

TEST_F(SemesterBatchScreenTest, TheListRegistersAStudentForASemester) {
  const QString id = Read("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
  ASSERT_FALSE(id.isEmpty());
  Read("UPDATE D_STDSEM SET SEMBEG_STATUS = NULL, REGDATE = NULL WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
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
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Wpis na semestr ")});
  auto* dialog = dynamic_cast<TfrmDidStdSemBegMonit*>(WaitForForm(QStringLiteral("TfrmDidStdSemBegMonit")));
  ASSERT_NE(dialog, nullptr);
  // The semester from the combo's drop-down list: one item down.
  TLigComboBox* sem = dialog->ocbSem;
  const int before = Gui([&] { return sem->ItemIndex(); });
  Click(Gui([&] { return static_cast<TControl*>(sem); }));
  Settle(300);
  SaveScreen(QStringLiteral("semester-entry-dropdown"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sem->ItemIndex(); }) != before; })) << "no other semester chosen";
  const QString chosen = Gui([&] { return sem->SelectedKey().trimmed(); });
  Click(Gui([&] { return static_cast<TControl*>(dialog->ocbOverwriteSemBegStatus); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dialog->ocbOverwriteSemBegStatus->Checked(); }); }));
  SaveScreen(QStringLiteral("semester-entry-options"));
  Click(Gui([&] { return static_cast<TControl*>(dialog->bbOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStdSemBegMonit")));
  const QString header = "FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1 AND SEM = " + chosen;
  const bool registered = WaitFor([&] { return Read("SELECT SEMBEG_STATUS " + header) == "1"; });
  if (!registered) SaveScreen(QStringLiteral("FAILED-semester-entry"));
  ASSERT_TRUE(registered) << "no begin status in semester " << chosen.toStdString();
  EXPECT_EQ(Read("SELECT COUNT(*) " + header + " AND REGDATE = CURRENT_DATE"), "1");
  // No other student was registered.
  EXPECT_EQ(Read("SELECT COUNT(*) FROM D_STDSEM WHERE SEM = " + chosen +
                 " AND REGDATE = CURRENT_DATE AND NOT (UNV = 1 AND ALBUM = 100401 AND DEGNO = 1)"),
            "0");
}

TEST_F(SemesterBatchScreenTest, TheShortfallsOfTheCurrentStudent) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  // The list narrowed to the student, who becomes the current row.
  Gui([&] {
    g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM = 100471");
    g->Refresh();
  });
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return g->CachedRowsCurrent() == 1 && g->GetCurrentRowCell("ALBUM").trimmed() == "100471"; });
  }));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Generowanie braków programowych")});
  auto* dialog = dynamic_cast<TfrmDidSemMonit*>(WaitForForm(QStringLiteral("TfrmDidSemMonit")));
  ASSERT_NE(dialog, nullptr);
  // The student's fourth semester from the drop-down list: a first item
  // taken, then the keys from there to the semester.
  TLigComboBox* sem = dialog->cbSemester;
  const auto pick = [&](int ASteps) {
    const int before = Gui([&] { return sem->ItemIndex(); });
    Click(Gui([&] { return static_cast<TControl*>(sem); }));
    Settle(300);
    SaveScreen(QStringLiteral("shortfalls-semester-dropdown"));
    for (int i = 0; i < std::abs(ASteps); ++i) Key(ASteps > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
    Key(QStringLiteral("Return"));
    return WaitFor([&] { return Gui([&] { return sem->ItemIndex(); }) != before; });
  };
  ASSERT_TRUE(pick(1));
  const int target = Gui([&] { return sem->KeyItems().IndexOf(QStringLiteral("20251")); });
  ASSERT_GE(target, 0);
  if (const int steps = target - Gui([&] { return sem->ItemIndex(); }); steps != 0) ASSERT_TRUE(pick(steps));
  ASSERT_EQ(Gui([&] { return sem->SelectedKey().trimmed(); }), "20251");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dialog->bbOK->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(dialog->bbOK); }));
  auto* w = dynamic_cast<TfrmDidCheckStdPrgResume*>(WaitForForm(QStringLiteral("TfrmDidCheckStdPrgResume")));
  if (!w) SaveScreen(QStringLiteral("FAILED-shortfalls"));
  ASSERT_NE(w, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("shortfalls-window"));
  EXPECT_EQ(Gui([&] { return w->reForms->Lines().value(0); }), "MAT01: Analiza matematyczna");
  EXPECT_EQ(Gui([&] { return w->reCredit->Lines(); }), QStringList({"MAT01: Analiza matematyczna"}));
  EXPECT_EQ(Gui([&] { return w->reDemands->Lines().value(0); }), "ANG01: Język angielski");
  Click(Gui([&] { return static_cast<TControl*>(w->bbOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidCheckStdPrgResume")));
}

}  // namespace
