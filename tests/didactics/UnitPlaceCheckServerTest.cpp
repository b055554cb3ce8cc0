// The place check of a class's meeting on both databases, case by case: an
// empty text passes untouched; an empty or unknown building, an empty or
// unknown room give their warning and empty the field; a building's room
// passes; a user whose data rights do not reach the room is refused it.

#include <QScopeGuard>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigEdit.h"
#include "didactics/units/taUnitPlaceCheck.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class UnitPlaceCheckServerTest : public LoggedInTest {};

TEST_P(UnitPlaceCheckServerTest, TypedPlaces) {
  auto* form = Make<TLigForm>(nullptr);
  auto free = qScopeGuard([form] { form->Free(); });
  TLigEdit* edit = PlaceControl<TLigEdit>(form, form, "eMiejsce", 0, 0, 120, 22);
  struct TCase {
    const char* Text;
    bool Passes;
    const char* Warning;
  };
  const TCase cases[] = {
      {"", true, nullptr},
      {"A1/101", true, nullptr},
      {" B2 / L1 ", true, nullptr},
      {"/101", false, "<b>UWAGA:</b> Pusty kod budynku.||Wpisz miejsce zajęć w formacie: MIEJSCE/SALA"},
      {"Z9/101", false, "<b>UWAGA:</b> Brak budynku o podanym kodzie: <b>Z9</b>."},
      {"A1", false, "<b>UWAGA:</b> Pusty kod sali.||Wpisz miejsce zajęć w formacie: MIEJSCE/SALA"},
      {"A1/", false, "<b>UWAGA:</b> Pusty kod sali.||Wpisz miejsce zajęć w formacie: MIEJSCE/SALA"},
      {"A1/L1", false, "<b>UWAGA:</b> Brak sali: <b>L1</b> w budynku: <b>A1</b>"},
      {"A1/1' or '1'='1", false, "<b>UWAGA:</b> Brak sali: <b>1' or '1'='1</b> w budynku: <b>A1</b>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Msgs->Clear();
    edit->SetText(QString::fromUtf8(c.Text));
    EXPECT_EQ(CheckPlaceEntry(edit), c.Passes);
    EXPECT_EQ(Msgs->Of("warning"), c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList{});
    EXPECT_EQ(edit->Text(), c.Passes ? QString::fromUtf8(c.Text) : QString()) << "a failed place is emptied";
  }
  EXPECT_TRUE(CheckPlaceEdit(edit)) << "the planner's name: the field is empty now";
}

INSTANTIATE_TEST_SUITE_P(Db, UnitPlaceCheckServerTest, ::testing::Bool(), LoggedInTest::Name);

// A faculty's reader, whose template names no room: the building and the
// room are found, the room is refused.
class UnitPlaceNoRightServerTest : public DataRightsLoginTest {};

TEST_P(UnitPlaceNoRightServerTest, ARoomOutsideTheRights) {
  LoginAs("R_FAC1_READ");
  auto* form = Make<TLigForm>(nullptr);
  auto free = qScopeGuard([form] { form->Free(); });
  TLigEdit* edit = PlaceControl<TLigEdit>(form, form, "eMiejsce", 0, 0, 120, 22);
  edit->SetText("A1/101");
  EXPECT_FALSE(CheckPlaceEntry(edit));
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"<b>UWAGA:</b> Brak uprawnień do podanej sali!"}) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(edit->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Db, UnitPlaceNoRightServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
