// The settings read from the server configuration text, the fields
// computed from others, and the user's look on the skin.
#include "shell/settings/taSettings.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/edits/LibMenu2007.h"
#include "tests/platform/sql/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// Checks how settings are filled from the server configuration text, how some values are computed
// from them, and how a user's look changes the skin. The configuration cases run through one
// parameterised test that loads a text into fresh settings and compares the fields. The look test
// works on global skin settings and menu colours, so it resets them before each case and once more
// at the end.
struct TConfigCase {
  const char* Name;
  QString Text;
  QString School, DbURL, WorkingAP;
  bool Remote;
  QStringList Update;  // version, method, location, login, password, port, file name
};

class LoadConfigTest : public ::testing::TestWithParam<TConfigCase> {};

TEST_P(LoadConfigTest, Fields) {
  const TConfigCase& c = GetParam();
  TTASettings s;
  // A value from before the load must not survive: texts without an UPDATE_TO entry expect an
  // empty version here.
  s.UpdateToVersion = "stale";
  s.LoadConfig(c.Text);
  EXPECT_EQ(s.SchoolName, c.School);
  EXPECT_EQ(s.DbURL, c.DbURL);
  EXPECT_EQ(s.WorkingAP, c.WorkingAP);
  EXPECT_EQ(s.RemoteConnection, c.Remote);
  // Compared as one list of texts, so a failure prints all seven parts together.
  const QStringList update = {s.UpdateToVersion,         QString::number(s.UpdateMethod), s.UpdateLocation,
                              s.UpdateLogin,             s.UpdatePass,                    QString::number(s.UpdatePort),
                              s.UpdateFileName};
  EXPECT_EQ(update, c.Update);
}

// What the fields hold without an UPDATE_TO entry: empty texts, and 0 for the method and the port.
const QStringList NoUpdate = {"", "0", "", "", "", "0", ""};

// Bars and blanks differ by field: the school's bar becomes a blank, "2.1 beta" keeps its blank,
// and the update parts end up with bars, so "ta jne" is stored as "ta|jne". The address loses what
// follows "?", and an empty one counts as remote. Missing update parts are empty, a method such as
// "x" gives 0, and an eighth part does not reach these fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadConfigTest,
    ::testing::Values(
        TConfigCase{"SchoolWithBarAndLocalUrl", "OK{#}SCHOOL:Akademia|Testowa{#}DBURL:localhost:3050/base?x=1{#}",
                    "Akademia Testowa", "localhost:3050/base", "", false, NoUpdate},
        TConfigCase{"LoopbackAddressIsNotRemote", "OK{#}DBURL:127.0.0.1/tarvo{#}WORKING_AP_VERSION:2.1 beta{#}", "",
                    "127.0.0.1/tarvo", "2.1 beta", false, NoUpdate},
        TConfigCase{"OtherHostIsRemote", "OK{#}DBURL:db.uczelnia.example:5432/tarvo{#}", "",
                    "db.uczelnia.example:5432/tarvo", "", true, NoUpdate},
        TConfigCase{"NoUrlIsRemote", "OK{#}", "", "", "", true, NoUpdate},
        TConfigCase{"FirstNameWinsIgnoringCase", "OK{#}school:Pierwsza{#}SCHOOL:Druga{#}", "Pierwsza", "", "", true,
                    NoUpdate},
        TConfigCase{"SevenUpdateParts",
                    "OK{#}UPDATE_TO:4.30.0{@}2{@}ftp.example{@}jan{@}ta jne{@}21{@}tarvo 4.zip{#}", "", "", "", true,
                    {"4.30.0", "2", "ftp.example", "jan", "ta|jne", "21", "tarvo|4.zip"}},
        TConfigCase{"EightUpdatePartsExtraIgnored",
                    "OK{#}UPDATE_TO:4.30.0{@}1{@}loc{@}l{@}p{@}8021{@}f.zip{@}extra{#}", "", "", "", true,
                    {"4.30.0", "1", "loc", "l", "p", "8021", "f.zip"}},
        TConfigCase{"FewUpdatePartsAndNoNumbers", "OK{#}UPDATE_TO:4.30.0{@}x{@}loc{#}", "", "", "", true,
                    {"4.30.0", "0", "loc", "", "", "0", ""}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(SettingsFieldsTest, DbNameRecrTypeAndPasswordLength) {
  TTASettings s;
  const std::pair<QString, QString> names[] = {{"127.0.0.1/tarvo", "127.0.0.1/tarvo"},
                                               {"jdbc:postgresql://db/tarvo", "tarvo"},
                                               {"srv:C:\\bazy\\TARVO.FDB", "TARVO.FDB"},
                                               {"", ""}};
  for (const auto& [url, name] : names) {
    s.DbURL = url;
    EXPECT_EQ(s.DbName(), name) << url.toStdString();
  }
  // Text that is not a number, the empty one included, gives -1.
  const std::pair<QString, int> types[] = {{"11", 11}, {"", -1}, {"x", -1}, {"4", 4}};
  for (const auto& [text, value] : types) {
    s.RecrType = text;
    EXPECT_EQ(s.iRecrType(), value) << text.toStdString();
  }
  // "T" asks for at least 8 characters and "N" for 3.
  s.PassUseStrong = "T";
  EXPECT_EQ(s.MinPasswordLength(), 8);
  s.PassUseStrong = "N";
  EXPECT_EQ(s.MinPasswordLength(), 3);
  EXPECT_EQ(s.TimeStamp, "0");
  EXPECT_EQ(s.TimeToRestart, "");
}

}  // namespace

// The user's look on the program's skin: the modern skin unless the old one
// is asked for (only the modern one leaves a disabled required field without
// its red frame), its colours from the main colour, no gradients when asked,
// the menus' colours after it.

namespace {

TEST(UserLookTest, GoesOntoTheSkin) {
  // Type and Bevel go together: the modern skin has the modern bevel, the old one the soft bevel.
  struct TCase {
    const char* Name;
    TUserLook Look;
    TSkinType Type;
    TLigBevelKind Bevel;
  };
  TUserLook old, flat;
  old.OldSkin = true;
  flat.NoGradients = true;
  const TCase cases[] = {
      {"the defaults", TUserLook(), skinModern, bkModern},
      {"the old skin", old, skinXP, bkSoft},
      {"no gradients", flat, skinModern, bkModern},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The settings are global, so without these resets a case would start from the colours and
    // skin type the previous one left.
    ResetSkinSettings();
    ResetMenu2007Colors();
    TLigAdvSkin skin(nullptr);
    ApplyUserLookToSkin(skin, c.Look);
    const TSkinSettings& s = SkinSettings();
    EXPECT_EQ(s.SkinType, c.Type);
    EXPECT_EQ(s.BevelKind, c.Bevel);
    EXPECT_EQ(skin.MainColor(), TColor(c.Look.SkinMainColor));
    // The page and gradient colours are compared for the modern skin only; the main colour and the
    // menu colours are checked in all cases.
    if (c.Type == skinModern) {
      EXPECT_EQ(s.ColorPageB, TColor(c.Look.SkinMainColor));
      // A gradient runs between two colours, so none means both are equal. The comparison works
      // both ways: with gradients allowed, the two colours must differ.
      EXPECT_EQ(s.ColorBg2 == s.ColorBg1, c.Look.NoGradients);
      EXPECT_EQ(s.ColorPageA == s.ColorPageB, c.Look.NoGradients);
    }
    EXPECT_EQ(Menu2007Colors().ImageStart, TColor(c.Look.SkinMainColor));
    // The side band follows the edit colour the skin has just set, shifted by -12, so it is
    // computed from the current settings and not given as a fixed colour.
    EXPECT_EQ(Menu2007Colors().SideBand, AdjustColor(s.EditColor, -12));
  }
  // Leaves the defaults behind for tests that run later in the same process.
  ResetSkinSettings();
  ResetMenu2007Colors();
}

}  // namespace
