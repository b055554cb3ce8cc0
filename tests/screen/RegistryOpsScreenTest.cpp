// A registry operation at a real display: "Ewidencja" > "Lista studentów"
// (F2), the demo's fully filled student found by its album, the
// navigator's edit button, the tab "Tok studiów" with the student's
// operations, "Zmiana nazwiska" chosen under "Operacje ewd. :" and
// "Wykonaj": the modal operation window built from its definition takes the
// new surname, "Zapisz" writes the operation and the student's surname,
// both read back from the database, and the list shows the new row.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/Forms.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "students/operations/taEwdMonits.h"
#include "students/operations/taEwdStudentTabs.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class RegistryOpsScreenTest : public ScreenTest {};

TEST_F(RegistryOpsScreenTest, F2StudentOperationsTabRecordsASurnameChange) {
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1");
  ASSERT_FALSE(id.empty());
  const std::string before = Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id);
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QStringLiteral("100501"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == "100501"; }));

  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbEdit)); }));
  auto* w = dynamic_cast<TfrmStudentAE*>(WaitForForm(QStringLiteral("TfrmStudentAE")));
  ASSERT_NE(w, nullptr);
  // The tab "Tok studiów" by its tab.
  const TRect tab = Gui([&] { return w->pcZakladki->GetTabRect(w->tsStudyCourse->PageIndex()); });
  Click(Gui([&] { return static_cast<TControl*>(w->pcZakladki); }), (tab.Left + tab.Right) / 2,
        (tab.Top + tab.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pcZakladki->ActivePage() == w->tsStudyCourse; }); }));
  TEwdStudentTabs* t = Gui([&] { return w->StudentTabs(); });
  TLigGrid* ops = t->ogStudyCourse;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return ops->CachedRowsCurrent(); }) >= 4; }));
  SaveScreen(QStringLiteral("registry-operations-tab"));

  // "Zmiana nazwiska" (code 30) chosen with the keyboard in the open list.
  Click(Gui([&] { return static_cast<TControl*>(t->ocbOperacje); }));
  for (int i = 0; i < 40 && Gui([&] { return t->ocbOperacje->SelectedKey(); }) != "30"; ++i) Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_EQ(Gui([&] { return t->ocbOperacje->SelectedKey(); }), "30");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return t->btnExecuteEwdAction->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(t->btnExecuteEwdAction); }));
  auto* m = dynamic_cast<TfrmEwidencjaMonits*>(WaitForForm(QStringLiteral("TfrmEwidencjaMonits")));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Gui([&] { return m->Caption(); }), "Ewidencja: Zmiana nazwiska");
  EXPECT_EQ(Gui([&] { return m->labPrzyczyna->Caption(); }), "Nowe nazwisko");
  Click(Gui([&] { return static_cast<TControl*>(m->mPRZYCZYNA_TXT); }));
  Type(QStringLiteral("Kowalewska"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->mPRZYCZYNA_TXT->Text(); }) == "Kowalewska"; }));
  SaveScreen(QStringLiteral("registry-operation-window"));
  Click(Gui([&] { return static_cast<TControl*>(m->btnZapisz); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwidencjaMonits")));

  // Read back: the operation row and the student's surname.
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + id) == "KOWALEWSKA"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id),
            std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(Value("SELECT REASON_TXT FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id + " AND ACTION_CD = 30"),
            "Kowalewska");
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return ops->CachedRowsCurrent(); }) == std::stoi(before) + 1; }));
  SaveScreen(QStringLiteral("registry-operations-tab-saved"));

  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStudentAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
