// The means at a real display, from the didactic student list of the main
// menu narrowed to the demo student 100411. "Funkcje" > "Studenci" >
// "Obliczanie średnich" opens the options: the semester is picked in its
// combo's drop-down list inside the modal window, the options are saved as
// a template under a typed name (read back from D_MEANSET), the reload
// gives the current semester back and "Wczytaj" brings the template's
// semester again; OK computes the mean, read back from the semester's
// header. "Funkcje" > "Funkcje narzędziowe" > "Przepisywanie średnich":
// the destination from its drop-down list, the semester from its own,
// "Wykonaj" and the closing information; the didactic mean read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "marks/taDidCopyMeans.h"
#include "marks/taDidCountMeanMonit.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class MeanOptionsScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  // The list of the main menu showing only the student.
  TFrameDidStudentsList* OpenList() {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
    auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
    if (!list) return nullptr;
    TFrameDidStudentsList* frame = list->FrameDidStudentsList;
    TLigGrid* g = frame->gStudents;
    if (!WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; })) return nullptr;
    Gui([&] {
      g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM = 100411");
      g->Refresh();
    });
    if (!WaitFor([&] {
          return Gui([&] { return g->CachedRowsCurrent() == 1 && g->GetCurrentRowCell("ALBUM").trimmed() == "100411"; });
        }))
      return nullptr;
    return frame;
  }
  // The combo's item of AKey by its drop-down list and the arrow keys.
  bool PickByKeys(TLigComboBox* ACombo, const QString& AKey, const QString& AScreen) {
    const auto step = [&](int ASteps) {
      const int before = Gui([&] { return ACombo->ItemIndex(); });
      Click(Gui([&] { return static_cast<TControl*>(ACombo); }));
      Settle(300);
      SaveScreen(AScreen);
      for (int i = 0; i < std::abs(ASteps); ++i) Key(ASteps > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
      Key(QStringLiteral("Return"));
      return WaitFor([&] { return Gui([&] { return ACombo->ItemIndex(); }) != before; });
    };
    const int target = Gui([&] { return ACombo->KeyItems().IndexOf(AKey); });
    if (target < 0) return false;
    const int now = Gui([&] { return ACombo->ItemIndex(); });
    if (now == target) return true;
    // From no item the first Down takes the first one.
    if (now < 0 && !step(1)) return false;
    const int steps = target - Gui([&] { return ACombo->ItemIndex(); });
    return (steps == 0 || step(steps)) && Gui([&] { return ACombo->SelectedKey().trimmed(); }) == AKey;
  }
};

TEST_F(MeanOptionsScreenTest, TheOptionsAreKeptAsATemplateAndTheMeanComputed) {
  Read("DELETE FROM D_MEANSET WHERE NAME = 'Ekran srednich'");
  Read("UPDATE D_STDSEM SET MEAN1 = NULL WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1");
  TFrameDidStudentsList* frame = OpenList();
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Obliczanie średnich")});
  auto* w = dynamic_cast<TfrmDidCountMeanMonit*>(WaitForForm(QStringLiteral("TfrmDidCountMeanMonit")));
  ASSERT_NE(w, nullptr);
  const QString current = Gui([&] { return w->ocbSem->SelectedKey().trimmed(); });
  ASSERT_NE(current, "20242");
  ASSERT_TRUE(PickByKeys(w->ocbSem, QStringLiteral("20242"), QStringLiteral("mean-options-semester-dropdown")));

  // Kept as a template under a typed name.
  Click(Gui([&] { return static_cast<TControl*>(w->cbMeanTemplateName); }));
  Type(QStringLiteral("Ekran srednich"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->cbMeanTemplateName->Text(); }) == "Ekran srednich"; }));
  SaveScreen(QStringLiteral("mean-options"));
  Click(Gui([&] { return static_cast<TControl*>(w->bbSaveMeanTemplate); }));
  const QString row = "FROM D_MEANSET WHERE NAME = 'Ekran srednich'";
  ASSERT_TRUE(WaitFor([&] { return Read("SELECT COUNT(*) " + row) == "1"; }));
  EXPECT_EQ(Read("SELECT SEM_CD " + row), "20242");
  EXPECT_EQ(Read("SELECT OVERFRAME_COURSES " + row), "T");
  // The reload gave the current semester back; the template brings its own.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ocbSem->SelectedKey().trimmed(); }) == current; }));
  Gui([&] { w->cbMeanTemplateName->SetText(QStringLiteral("ekran srednich")); });
  Click(Gui([&] { return static_cast<TControl*>(w->bbLoadMeanTemplate); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ocbSem->SelectedKey().trimmed(); }) == "20242"; }));
  EXPECT_EQ(Gui([&] { return w->cbMeanTemplateName->Text(); }), "Ekran srednich");

  Click(Gui([&] { return static_cast<TControl*>(w->bbOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidCountMeanMonit")));
  const bool computed = WaitFor([&] {
    return !Read("SELECT CAST(MEAN1 * 100 AS INTEGER) FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1 AND "
                 "SEM = 20242")
                .isEmpty();
  });
  if (!computed) SaveScreen(QStringLiteral("FAILED-mean-options"));
  EXPECT_TRUE(computed) << "no mean in the header of 20242";
  EXPECT_EQ(Read("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1 AND SEM = 20251 AND "
                 "MEAN1 IS NOT NULL"),
            "0");
  Read("DELETE FROM D_MEANSET WHERE NAME = 'Ekran srednich'");
}

TEST_F(MeanOptionsScreenTest, AMeanIsCopiedIntoTheDidacticMean) {
  Read("UPDATE D_STDSEM SET MEAN1 = 4.25 WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1 AND SEM = 20242");
  Read("UPDATE D_STDSEM SET MEAN1 = 3.5 WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1 AND SEM = 20251");
  Read("UPDATE E_STUDENTS SET MEAN_DID = NULL WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1");
  TFrameDidStudentsList* frame = OpenList();
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Funkcje narzędziowe"), QStringLiteral("Przepisywanie średnich")});
  auto* w = dynamic_cast<TfrmCopyMeans*>(WaitForForm(QStringLiteral("TfrmCopyMeans")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->eSelected->Text(); }), "1");
  ASSERT_TRUE(PickByKeys(w->ocbDest, QStringLiteral("MEAN_DID"), QStringLiteral("copy-means-dest-dropdown")));
  ASSERT_TRUE(PickByKeys(w->ocbSem, QStringLiteral("20242"), QStringLiteral("copy-means-semester-dropdown")));
  SaveScreen(QStringLiteral("copy-means"));
  Click(Gui([&] { return static_cast<TControl*>(w->bbExecute); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmCopyMeans")));
  EXPECT_EQ(Read("SELECT CAST(MEAN_DID * 100 AS INTEGER) FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1"),
            "425");
}

}  // namespace
