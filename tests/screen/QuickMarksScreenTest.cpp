// The quick marks editor at a real display: "Ewidencja" > "Lista
// studentów", Ewa Malinowska of the demo, "Zalicz." opens her course
// entries, "Szybka edycja ocen" the editor on the semester of the current
// entry (20242, her pass and exam marks of MAT01). "Wypisz z zajęć" opens
// its dialog, which is answered "Nie"; a double click opens the pass
// column's cell editor, and a mark typed into it
// ("4,5", the dictionary's "4.5") is saved through the server and read
// back; "Z&amknij" closes the window.
// The course's road: "Dydaktyka" > "Lista Kursów", MAT01, "Szybka edycja
// ocen z kursu" opens the options dialog, whose "Semestr :" is dropped down
// with the mouse and 20242 taken with the keys; OK opens the editor on the
// course's entries of that semester, where a typed mark is saved and read
// back.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/filters/LigComboBox.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "marks/taDidGetOfferQMEOptions.h"
#include "marks/taDidQuickMarksEdit.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

const char* const kMark = "SELECT MARK FROM D_CRSMRK WHERE MARK_NO = 1 AND CRS_ID = (SELECT ID FROM D_COURSES WHERE "
                          "ALBUM = 100411 AND SEM = 20242 AND OFR_CD = 'MAT01')";

class QuickMarksScreenTest : public ScreenTest {
protected:
  // Types a mark into the first row's pass cell (its editor opened by a
  // double click) and saves it.
  void TypeAndSave(TfrmDidQuickMarksEdit* w, const QString& AMark) {
    const TRect cell = Gui([&] {
      return w->ogMarks->CellRect(w->ogMarks->OrderOnGridByColName(QStringLiteral("ZAL_1")), w->ogMarks->FixedRows());
    });
    const TPoint at = Gui([&] { return ScreenPoint(w->ogMarks, cell.Left + 10, cell.Top + 6); });
    Click(w->ogMarks, cell.Left + 10, cell.Top + 6);
    DoubleClickAt(at.X, at.Y);
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogMarks->EditorVisible(); }); }));
    Key(QStringLiteral("End"));
    for (int i = 0; i < 3; ++i) Key(QStringLiteral("BackSpace"));
    Type(AMark);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));
    Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  }
  void TearDown() override {
    Value("UPDATE D_CRSMRK SET MARK = 4 WHERE MARK_NO = 1 AND CRS_ID = (SELECT ID FROM D_COURSES WHERE ALBUM = 100411 "
          "AND SEM = 20242 AND OFR_CD = 'MAT01')");
  }
};

TEST_F(QuickMarksScreenTest, AMarkIsTypedSavedAndReadBack) {
  ASSERT_EQ(Value(kMark), "4");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  Gui([&] {
    frame->gStudents->SetSQL_Filter(QStringLiteral("(S.ALBUM=100411)"));
    frame->gStudents->Refresh();
  });
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return frame->gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(); }) == "100411";
  }));
  Gui([&] { frame->gStudentsCurrentRowChange(frame->gStudents); });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->bCourses->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->bCourses); }));
  auto* entries = dynamic_cast<TfrmDidCoursesList*>(WaitForForm(QStringLiteral("TfrmDidCoursesList")));
  ASSERT_NE(entries, nullptr);
  TLigGrid* g = entries->FrameCoursesList->gCourses;
  const QString id = QString::fromStdString(
      Value("SELECT ID FROM D_COURSES WHERE ALBUM = 100411 AND SEM = 20242 AND OFR_CD = 'MAT01'"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });
  Click(Gui([&] { return static_cast<TControl*>(entries->FrameCoursesList->obbQuickMarks); }));
  auto* w = dynamic_cast<TfrmDidQuickMarksEdit*>(WaitForForm(QStringLiteral("TfrmDidQuickMarksEdit")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->FSem; }), "20242");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogMarks->GetCell(QStringLiteral("ZAL_1"), 1); }) == "4"; }));
  SaveScreen(QStringLiteral("quick-marks"));

  // The unregistering dialog, answered "Nie": nothing leaves.
  Click(Gui([&] { return static_cast<TControl*>(w->btnUnReg); }));
  TCustomForm* dialog = WaitForForm(QStringLiteral("TfrmDialogMultiType"));
  ASSERT_NE(dialog, nullptr);
  SaveScreen(QStringLiteral("quick-marks-unregister"));
  Click(Gui([&] { return FindByCaption(dialog, QStringLiteral("Nie")); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDialogMultiType")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_COURSES WHERE DEL = " + std::string(Postgres() ? "false" : "'N'") +
                  " AND ALBUM = 100411 AND SEM = 20242 AND OFR_CD = 'MAT01'"),
            "1");

  // A typed mark: the cell's editor, "4,5", Enter, then "Zapisz".
  const TRect cell = Gui([&] {
    return w->ogMarks->CellRect(w->ogMarks->OrderOnGridByColName(QStringLiteral("ZAL_1")), w->ogMarks->FixedRows());
  });
  const TPoint at = Gui([&] { return ScreenPoint(w->ogMarks, cell.Left + 10, cell.Top + 6); });
  Click(w->ogMarks, cell.Left + 10, cell.Top + 6);
  DoubleClickAt(at.X, at.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogMarks->EditorVisible(); }); }));
  Key(QStringLiteral("End"));
  for (int i = 0; i < 3; ++i) Key(QStringLiteral("BackSpace"));
  Type(QStringLiteral("4,5"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));
  EXPECT_EQ(Gui([&] { return w->ogMarks->GetCell(QStringLiteral("ZAL_1"), 1); }), "4.5");
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(WaitFor([&] { return Value(kMark) == "5"; }));
  EXPECT_FALSE(Gui([&] { return w->Modified(); }));
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidQuickMarksEdit")));
}

TEST_F(QuickMarksScreenTest, ACoursesMarksThroughItsOptions) {
  ASSERT_EQ(Value(kMark), "4");
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Kursów")});
  auto* list = dynamic_cast<TfrmDidOfferList*>(WaitForForm(QStringLiteral("TfrmDidOfferList")));
  ASSERT_NE(list, nullptr);
  TLigGrid* g = list->FrameOfferList->ogDidOffer;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(QStringLiteral("MAT01")); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(QStringLiteral("MAT01"))); });
  Click(Gui([&] { return static_cast<TControl*>(list->FrameOfferList->btnQuickMarks); }));
  auto* options = dynamic_cast<TfrmDidGetOfferQMEMOptions*>(WaitForForm(QStringLiteral("TfrmDidGetOfferQMEMOptions")));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Gui([&] { return options->olOffer->Caption(); }).left(8), "MAT01 / ");

  // "Semestr :" dropped down with the mouse, 20242 reached with the arrows.
  TLigComboBox* sem = options->ocbSem;
  const int steps = Gui([&] { return sem->KeyItems().IndexOf(QStringLiteral("20242")) - sem->ItemIndex(); });
  Settle(300);
  const TPoint drop = Gui([&] { return TPoint{sem->Width() - 8, sem->Height() / 2}; });
  Click(sem, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return sem->DroppedDown() && FocusedForm() == sem->ComboForm(); }));
  Settle(200);
  SaveScreen(QStringLiteral("quick-marks-course-options-semester"));
  for (int i = 0; i < std::abs(steps); ++i) Key(steps > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sem->SelectedKey(); }) == "20242"; }));
  // "Prowadzący" to T001 the same way: an entry without a teacher, when the
  // semester has one, comes first.
  TLigComboBox* tch = options->ocbTchCD;
  const int tsteps = Gui([&] {
    const auto& keys = tch->KeyItems();
    for (int i = 0; i < keys.Count(); ++i)
      if (keys[i].trimmed() == QStringLiteral("T001")) return i - tch->ItemIndex();
    return 0;
  });
  if (tsteps != 0) {
    Settle(300);
    const TPoint tdrop = Gui([&] { return TPoint{tch->Width() - 8, tch->Height() / 2}; });
    Click(tch, tdrop.X, tdrop.Y);
    ASSERT_TRUE(WaitFor([&] { return tch->DroppedDown() && FocusedForm() == tch->ComboForm(); }));
    Settle(200);
    for (int i = 0; i < std::abs(tsteps); ++i) Key(tsteps > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
    Key(QStringLiteral("Return"));
  }
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return tch->SelectedKey().trimmed(); }) == "T001"; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return options->Count; }) > 0; }));
  SaveScreen(QStringLiteral("quick-marks-course-options"));
  Click(Gui([&] { return static_cast<TControl*>(options->bbOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidGetOfferQMEMOptions")));

  auto* w = dynamic_cast<TfrmDidQuickMarksEdit*>(WaitForForm(QStringLiteral("TfrmDidQuickMarksEdit")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->FMode; }), qmemOffer);
  EXPECT_EQ(Gui([&] { return w->FKey; }).left(12), "MAT01{#}2024");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogMarks->GetCell(QStringLiteral("ZAL_1"), 1); }) == "4"; }));
  EXPECT_EQ(Gui([&] { return w->ogMarks->GetCell(QStringLiteral("ALBUM"), 1); }).trimmed(), "100411");
  SaveScreen(QStringLiteral("quick-marks-course"));
  TypeAndSave(w, QStringLiteral("4,5"));
  EXPECT_TRUE(WaitFor([&] { return Value(kMark) == "5"; }));
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidQuickMarksEdit")));
}

}  // namespace
