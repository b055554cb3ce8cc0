// The candidate edit form at a real display: "Rekrutacja" > "Lista
// rekrutacyjna" (F3), the candidate number typed in the search bar, the
// navigator's edit button opens "Rekrutacja: edycja danych kandydata" on the
// candidate; a retyped surname and "Przyjęty" unticked are saved with
// "&Zapisz" after the question whether to change "Przyjęty" is answered
// "Tak", and read back from the database; "Zamknij" closes the form. Then
// "Oblicz" (hint "Oblicz punkty") with a retyped surname asks whether to save
// first; "Tak" saves, and the major's stored scoring script, run by the
// embedded Python, gives the total that the form and the database show.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class CandidateFormScreenTest : public ScreenTest {
protected:
  // Each test opens the recruitment window afresh, its search bar closed.
  void TearDown() override {
    if (TCustomForm* list = WaitForForm(QStringLiteral("TfrmEnrollment"), 100)) {
      Gui([&] {
        list->Close();
        return 0;
      });
      WaitForNoForm(QStringLiteral("TfrmEnrollment"));
    }
  }
  // "Lista rekrutacyjna" from the menu, the candidate number typed in the
  // search bar, and the navigator's edit button: the form on that candidate.
  TfrmEnrCandidateAE* OpenCandidate(const QString& ANumber, QString& AID) {
    Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
    auto* list = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
    if (!list) return nullptr;
    TLigGrid* g = list->gCandidates;
    if (!WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbSearch)); }));
    if (!WaitFor([&] { return Gui([&] { return list->pSearching->Visible(); }); })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(list->eNumber); }));
    Type(ANumber);
    Key(QStringLiteral("Return"));
    if (!WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ENR_CAND_NO").trimmed(); }) == ANumber; }))
      return nullptr;
    AID = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
    Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbEdit)); }));
    return dynamic_cast<TfrmEnrCandidateAE*>(WaitForForm(QStringLiteral("TfrmEnrCandidateAE")));
  }
  // The question box of the form's modal loop answered "Tak".
  void AnswerYes(const char* AScreen) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    SaveScreen(QString::fromLatin1(AScreen));
    TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
    if (yes) Click(yes);
    else Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
};

TEST_F(CandidateFormScreenTest, F3EditsACandidateAndSavesItAfterTheQuestion) {
  // Adam Adamczyk, candidate 103, accepted, on a study vector the major
  // definitions know.
  QString id;
  auto* w = OpenCandidate(QStringLiteral("103"), id);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->Caption(); }), "Rekrutacja: edycja danych kandydata");
  EXPECT_EQ(Gui([&] { return w->eCandNo->Text(); }), "103");
  EXPECT_TRUE(Gui([&] { return w->chbAccepted->Checked(); }));
  SaveScreen(QStringLiteral("candidate-edit"));

  Click(Gui([&] { return static_cast<TControl*>(w->eName); }));
  Key(QStringLiteral("End"));
  Type(QStringLiteral("OWSKI"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(w->chbAccepted); }));
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return w->chbAccepted->Checked(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  // The question inside the form's modal loop.
  AnswerYes("candidate-edit-question");
  const std::string where = " FROM E_STUDENTS WHERE ID = " + id.toStdString();
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT NAME" + where) == "ADAMCZYKOWSKI"; }));
  const std::string accepted = Value("SELECT ENR_ACCEPTED" + where);
  EXPECT_TRUE(accepted == "f" || accepted == "N" || accepted == "F") << accepted;
  EXPECT_EQ(Value("SELECT ALBUM" + where), "0");
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return w->Modified(); }); }));
  SaveScreen(QStringLiteral("candidate-edit-saved"));

  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));
}

TEST_F(CandidateFormScreenTest, ObliczSavesAfterTheQuestionAndShowsTheScriptsTotal) {
  // Adam Adamczyk, candidate 103: Informatyka (INF1, scored by
  // "punkty_kandydata"), mathematics 55.5, computing not known yet.
  QString id;
  auto* w = OpenCandidate(QStringLiteral("103"), id);
  ASSERT_NE(w, nullptr);
  const std::string where = " FROM E_STUDENTS WHERE ID = " + id.toStdString();
  EXPECT_EQ(Value("SELECT POINTS_MANUAL" + where), "0");
  const std::string name = Value("SELECT NAME" + where);
  Click(Gui([&] { return static_cast<TControl*>(w->eName); }));
  Key(QStringLiteral("End"));
  Type(QStringLiteral("SKI"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->Modified(); }); }));

  Click(Gui([&] { return static_cast<TControl*>(w->btnRecountPoints); }));
  AnswerYes("candidate-points-question");

  EXPECT_TRUE(WaitFor([&] { return Value("SELECT NAME" + where) == name + "SKI"; }));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT POINTS_MANUAL" + where) == "1"; }));
  EXPECT_EQ(std::stod(Value("SELECT ENR_SCORE_TOTAL" + where)), 55.5);
  const std::string used = Value("SELECT USED FROM ENR_POINTS WHERE CD_EXAM_NAME = 1 AND ENR_CAND_ID = " + id.toStdString());
  EXPECT_TRUE(used == "t" || used == "T") << "the result the script used is marked: " << used;
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return w->eScoreTotal->Text(); }) == "55,5"; }));
  EXPECT_EQ(Gui([&] { return w->lCalcMethod->Caption(); }), "Liczona automatycznie");
  SaveScreen(QStringLiteral("candidate-points-recounted"));

  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));
}

}  // namespace
