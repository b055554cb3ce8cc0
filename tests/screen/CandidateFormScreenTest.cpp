// The candidate edit form at a real display: "Rekrutacja" > "Lista
// rekrutacyjna" (F3), the candidate number typed in the search bar, the
// navigator's edit button opens "Rekrutacja: edycja danych kandydata" on the
// candidate; a retyped surname and "Przyjęty" unticked are saved with
// "&Zapisz" after the question whether to change "Przyjęty" is answered
// "Tak", and read back from the database; "Zamknij" closes the form. Then
// "Oblicz" (hint "Oblicz punkty") with a retyped surname asks whether to save
// first; "Tak" saves, and the major's stored scoring script, run by the
// embedded Python, gives the total that the form and the database show.
// Under recruitment type 5 the tab "Dokumenty" lists the candidate's events:
// one added there without a date is written at once, and deleted again after
// the question.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/settings/taSettings.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class CandidateFormScreenTest : public ScreenTest {
protected:
  // Each test opens the recruitment window afresh, its search bar closed.
  void TearDown() override {
    if (!FRecrType.isNull()) Gui([&] {
        TASettings()->RecrType = FRecrType;
        return 0;
      });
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
  // ARecrType, when given, is the recruitment type the form opens in.
  TfrmEnrCandidateAE* OpenCandidate(const QString& ANumber, QString& AID, const QString& ARecrType = QString()) {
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
    if (!ARecrType.isEmpty()) FRecrType = Gui([&] {
        const QString was = TASettings()->RecrType;
        TASettings()->RecrType = ARecrType;
        return was;
      });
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
  // A tab of the form's page control clicked.
  void ClickTab(TfrmEnrCandidateAE* W, TLigAdvPage* APage) {
    const TRect tab = Gui([&] {
      for (int i = 0; i < W->PageControl->PageCount(); ++i)
        if (W->PageControl->GetPage(i) == APage) return W->PageControl->GetTabRect(i);
      return TRect();
    });
    Click(Gui([&] { return static_cast<TControl*>(W->PageControl); }), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  }
  QString FRecrType;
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

TEST_F(CandidateFormScreenTest, AnEventIsAddedOnTheDocumentsPageAndDeletedAfterTheQuestion) {
  QString id;
  auto* w = OpenCandidate(QStringLiteral("103"), id, QStringLiteral("5"));
  ASSERT_NE(w, nullptr);
  const std::string events = "SELECT COUNT(*) FROM E_STUDENT_INFO WHERE KIND = 4 AND STUD_ID = " + id.toStdString();
  const std::string ours = events + " AND DESCR1 = 'Zdarzenie z ekranu' AND DATE1 IS NULL";
  ASSERT_EQ(Value(events), "2") << "the demo's events";
  ClickTab(w, w->tsDocs);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->PageControl->ActivePage() == w->tsDocs; }); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogEwdEvents->CachedRowsCurrent(); }) == 2; }));
  SaveScreen(QStringLiteral("candidate-events"));

  Click(Gui([&] { return static_cast<TControl*>(w->NavEwdEvents->Button(onbInsert)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->mEwdEvent->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(w->mEwdEvent); }));
  Type(QStringLiteral("Zdarzenie z ekranu"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->mEwdEvent->Text(); }) == "Zdarzenie z ekranu"; }));
  Click(Gui([&] { return static_cast<TControl*>(w->NavEwdEvents->Button(onbPost)); }));
  EXPECT_TRUE(WaitFor([&] { return Value(ours) == "1"; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ogEwdEvents->CachedRowsCurrent(); }) == 3; }));
  EXPECT_FALSE(Gui([&] { return w->Modified(); })) << "the event is written by itself";
  SaveScreen(QStringLiteral("candidate-event-added"));

  // The new row clicked, its delete asked about inside the form's modal loop.
  const TRect cell = Gui([&] {
    TLigGrid* g = w->ogEwdEvents;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(QStringLiteral("DESCR1"), r).trimmed() == QLatin1String("Zdarzenie z ekranu"))
        return g->CellRect(g->OrderOnGridByColName(QStringLiteral("DESCR1")), r);
    return TRect();
  });
  Click(Gui([&] { return static_cast<TControl*>(w->ogEwdEvents); }), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->mEwdEvent->Text(); }) == "Zdarzenie z ekranu"; }));
  Click(Gui([&] { return static_cast<TControl*>(w->NavEwdEvents->Button(onbDelete)); }));
  AnswerYes("candidate-event-delete-question");
  EXPECT_TRUE(WaitFor([&] { return Value(ours) == "0"; }));
  EXPECT_EQ(Value(events), "2");

  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));
}

}  // namespace
