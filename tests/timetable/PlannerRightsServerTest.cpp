// The planner's rooms scheme under the data rights, on both databases: an
// account that may view only the first university's rooms gets the scheme
// without the other university's room, with the warnings that name it and the
// hidden count (the room reads as missing to him); the administrator sees
// the whole scheme.

#include <gtest/gtest.h>

#include <QStringList>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/timetable/GridHost.h"

namespace {

class PlannerRightsServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
  }
};

TEST_P(PlannerRightsServerTest, ARoomTheUserMayNotViewIsHiddenWithTheWarning) {
  {
    TGridHost h(true);
    TGPIGrid& g = *h.Engine;
    Msgs->Clear();
    const QString scheme = SchemeIdByName(g, QStringLiteral("Sale z niedostępną"));
    ASSERT_FALSE(scheme.isEmpty());
    g.SchemeComboChange(scheme, false);
    EXPECT_EQ(g.SLPlaces, QStringList({"C/101", "U2/201", "C/102"}));
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
  }
  LoginAs(QStringLiteral("R_SEM_CURRENT"));
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Msgs->Clear();
  g.SchemeComboChange(SchemeIdByName(g, QStringLiteral("Sale z niedostępną")), false);
  EXPECT_EQ(g.SLPlaces, QStringList({"C/101", "C/102"}));
  EXPECT_EQ(g.Columns(), 2);
  // The scheme's count of the room goes through the same read rights, so to
  // him the room is not there at all; the second warning counts it hidden.
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: <b>Uwaga:</b> Sala <bb>\"201\"</bb> w budynku <bb>\"U2\"</bb> nie "
                                        "istnieje w bazie danych!",
                                        "warning: <big><b>UWAGA: </b>1 sal zostało ukrytych z powodu "
                                        "niewystarczających uprawnień lub podania nieistniejących sal.</big>"}));
}

INSTANTIATE_TEST_SUITE_P(Db, PlannerRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
