// The registration for a semester at a real display: the didactic student
// list from the main menu with one demo student selected, "Funkcje" >
// "Studenci" > "Wpis na semestr " opens the options; the semester is chosen
// in its combo's drop-down list inside the modal dialog, the overwrite box
// clicked and OK pressed; the student's header of that semester is read
// back from the database with its begin status and registration date.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidSemBatch.h"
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

}  // namespace
