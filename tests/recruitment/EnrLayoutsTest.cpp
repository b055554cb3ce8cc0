// The candidate lists' layouts by recruitment type: each type's dump of
// columns, titles, hidden columns, fields, kinds and sort schemes for the
// window and the frame against its golden file (TARVO_UPDATE_GOLDEN=1
// writes them anew), and the layout applied to a grid: the first scheme
// current, text numbers ordered by length then text, the given-number
// search only for type 6.

#include <gtest/gtest.h>

#include <QFile>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/ui/Forms.h"
#include "recruitment/window/taEnrLayouts.h"

namespace {

QString GoldenName(int AType, TEnrListKind AKind) {
  return QStringLiteral(TARVO_GOLDEN_DIR "/%1-type%2.txt")
      .arg(AKind == TEnrListKind::Frame ? "frame" : "window")
      .arg(AType < 0 ? QStringLiteral("none") : QString::number(AType));
}

class EnrLayoutsTest : public ::testing::TestWithParam<int> {};

TEST_P(EnrLayoutsTest, TheDumpsMatchTheirGoldenFiles) {
  for (TEnrListKind kind : {TEnrListKind::Window, TEnrListKind::Frame}) {
    const QString dump = DumpEnrLayout(EnrLayout(GetParam(), kind));
    QFile golden(GoldenName(GetParam(), kind));
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
      golden.write(dump.toUtf8());
      continue;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << golden.fileName().toStdString();
  }
}

TEST_P(EnrLayoutsTest, TheGridTakesTheLayoutWithTheFirstSchemeCurrent) {
  const int type = GetParam();
  for (TEnrListKind kind : {TEnrListKind::Window, TEnrListKind::Frame}) {
    const TEnrLayout l = EnrLayout(type, kind);
    TForm* host = Make<TForm>(nullptr);
    TLigGrid* g = Make<TLigGrid>(host);
    g->SetParent(host);
    ApplyEnrLayout(g, l);
    ApplyEnrLayoutAfterConfig(g, l);
    EXPECT_EQ(g->SortSchemeList()->Count(), int(l.Schemes.size()));
    EXPECT_EQ(l.GivenNumberSearch, type == 6);
    if (type >= 1 && type <= 10) {
      ASSERT_NE(g->CurrentSortScheme(), nullptr);
      EXPECT_EQ(g->CurrentSortScheme()->Name(), l.Schemes.front().Name);
      // The number column sorts by its length, then its text.
      const QString prefix = kind == TEnrListKind::Frame ? QStringLiteral("S.") : QString();
      EXPECT_TRUE(g->CurrentSortScheme()->SortSQL().startsWith(
          QStringLiteral("CHAR_LENGTH(%1%2),%1%2,").arg(prefix, l.NumberColumn)))
          << g->CurrentSortScheme()->SortSQL().toStdString();
      EXPECT_FALSE(g->CurrentSortScheme()->SortSQL().contains(QLatin1String("CAST")));
      EXPECT_EQ(g->GetColTitle(QStringLiteral("NAME")), QStringLiteral("Nazwisko"));
      EXPECT_EQ(EnrSearchValues(l, 0, QStringLiteral("K-12")), (QStringList{"4", "K-12"}));
      EXPECT_EQ(EnrSearchValues(l, 1, QStringLiteral("kowal")), (QStringList{"kowal"}));
    } else {
      EXPECT_TRUE(l.Columns.isEmpty());
    }
    host->Free();
  }
}

INSTANTIATE_TEST_SUITE_P(Types, EnrLayoutsTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                           return AInfo.param < 0 ? std::string("None") : "Type" + std::to_string(AInfo.param);
                         });

// What the types share and where the two consumers part.
TEST(EnrLayouts, TheConsumersKeepTheirDifferences) {
  const TEnrLayout w3 = EnrLayout(3, TEnrListKind::Window), f3 = EnrLayout(3, TEnrListKind::Frame);
  EXPECT_EQ(w3.Titles[w3.Columns.indexOf("VQZ_POINTS_EXAM1")], QStringLiteral("Egz.prakt."));
  EXPECT_EQ(f3.Titles[f3.Columns.indexOf("VQZ_POINTS_EXAM1")], QStringLiteral("Egz.mat."));
  EXPECT_EQ(f3.Table, QStringLiteral("E_STUDENTS S LEFT JOIN C_APPLICATION A ON A.WHO_ID = S.ID"));
  EXPECT_TRUE(f3.SqlFields().first().startsWith(QLatin1String("S.")));
  EXPECT_FALSE(w3.SqlFields().first().startsWith(QLatin1String("S.")));
  // Type 2: ten schemes and fourteen of its own.
  EXPECT_EQ(EnrLayout(2, TEnrListKind::Window).Schemes.size(), 24u);
  EXPECT_EQ(EnrLayout(2, TEnrListKind::Frame).Schemes.size(), 24u);
  EXPECT_EQ(EnrLayout(4, TEnrListKind::Window).NumberColumn, QStringLiteral("ENR_FOLDER_NO"));
  EXPECT_EQ(EnrLayout(10, TEnrListKind::Window).NumberColumn, QStringLiteral("ENR_CAND_NO"));
  // The hidden columns: 79 shared, the whole list for types 5 to 9.
  EXPECT_EQ(EnrLayout(5, TEnrListKind::Window).Hidden.size(), 79);
  EXPECT_EQ(EnrLayout(4, TEnrListKind::Window).Hidden.size(), 80);
  // "Dodatki:": fifteen, type 4 six with the declaration last.
  EXPECT_EQ(EnrExtrasItems(1).size(), 15u);
  const auto four = EnrExtrasItems(4);
  ASSERT_EQ(four.size(), 6u);
  EXPECT_EQ(four.back().first, QStringLiteral("Deklaracja podjęcia studiów"));
  EXPECT_EQ(four.back().second, QStringLiteral("OL_AGRAR"));
}

}  // namespace
