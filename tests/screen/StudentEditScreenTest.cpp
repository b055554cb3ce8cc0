// The student edit window at a real display: "Ewidencja" > "Lista
// studentów" (F2), the album typed in the search bar, the navigator's edit
// button opens "Edycja danych studenta" on the student; a typed surname is
// saved with "&Zapisz" and read back from the database; another change and
// "Z&amknij" ask whether to drop it, and "Tak" closes the window.
//
// Where the stand-in does not serve the critical-data procedure ("27") yet,
// the server's script answers it as the procedure does.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class StudentEditScreenTest : public ScreenTest {
protected:
  static void Answer(const QString& ACaption) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
    if (button) Click(button);
    else Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
};

TEST_F(StudentEditScreenTest, F2EditsAStudentAndSavesHisSurname) {
  Server().Control("script 27\t*\tOK{#}1{#}0{#}0{#}0{#}");
  Server().Sql("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
               "PROFILE, SEMNO, SEM, REC_KIND, STATUS, YEARNO, IDKEY, SEMBEG_STATUS, SEM_STATUS, SEMEND_STATUS, FRM_CD) "
               "VALUES (1, 100996, 1, 'EKRANOWA', 'EWA', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 1, 20251, 1, 2, 1, '1-100996-1', "
               "1, 1, 1, 'RAM02')");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QStringLiteral("100996"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == "100996"; }));

  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbEdit)); }));
  auto* w = dynamic_cast<TfrmStudentAE*>(WaitForForm(QStringLiteral("TfrmStudentAE")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->Caption(); }), "Edycja danych studenta");
  EXPECT_EQ(Gui([&] { return w->eAlbum->Text(); }), "100996");
  SaveScreen(QStringLiteral("student-edit"));

  // The surname retyped and saved: read back from the database, the window
  // stays open on the record.
  Click(Gui([&] { return static_cast<TControl*>(w->eSurname); }));
  Key(QStringLiteral("End"));
  Type(QStringLiteral("SKA"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT NAME FROM E_STUDENTS WHERE ALBUM = 100996") == "EKRANOWASKA"; }));
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return w->Modified(); }); }));
  SaveScreen(QStringLiteral("student-edit-saved"));

  // Another change and "Zamknij": the question, "Tak", the window gone and
  // the change not written.
  Click(Gui([&] { return static_cast<TControl*>(w->eSurname); }));
  Key(QStringLiteral("End"));
  Type(QStringLiteral("X"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  Answer(QStringLiteral("Tak"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStudentAE")));
  EXPECT_EQ(Value("SELECT NAME FROM E_STUDENTS WHERE ALBUM = 100996"), "EKRANOWASKA");

  // Opened again and left unchanged: Esc closes it, as it closes the
  // teacher window.
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbEdit)); }));
  w = dynamic_cast<TfrmStudentAE*>(WaitForForm(QStringLiteral("TfrmStudentAE")));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->eAlbum->Text(); }) == "100996"; }));
  Click(Gui([&] { return static_cast<TControl*>(w->eSurname); }));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStudentAE"))) << "Esc did not close the student window";

  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
