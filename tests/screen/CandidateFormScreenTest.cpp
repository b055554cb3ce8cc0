// The candidate edit form at a real display: "Rekrutacja" > "Lista
// rekrutacyjna" (F3), the candidate number typed in the search bar, the
// navigator's edit button opens "Rekrutacja: edycja danych kandydata" on the
// candidate; a retyped surname and "Przyjęty" unticked are saved with
// "&Zapisz" after the question whether to change "Przyjęty" is answered
// "Tak", and read back from the database; "Zamknij" closes the form.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class CandidateFormScreenTest : public ScreenTest {};

TEST_F(CandidateFormScreenTest, F3EditsACandidateAndSavesItAfterTheQuestion) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  auto* list = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(list, nullptr);
  TLigGrid* g = list->gCandidates;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  // Adam Adamczyk, candidate 103, accepted, on a study vector the major
  // definitions know.
  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(list->eNumber); }));
  Type(QStringLiteral("103"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ENR_CAND_NO").trimmed(); }) == "103"; }));
  const QString id = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });

  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbEdit)); }));
  auto* w = dynamic_cast<TfrmEnrCandidateAE*>(WaitForForm(QStringLiteral("TfrmEnrCandidateAE")));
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
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("candidate-edit-question"));
  TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
  if (yes) Click(yes);
  else Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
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

}  // namespace
