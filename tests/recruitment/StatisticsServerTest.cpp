// The statistics window: the simple lists (three names and two values
// padded with "?" after the warning), the printed sums per column (30, an
// empty sum for a column with a non-number, one for a column without a
// title), an empty title opening nothing; on both databases a stored
// statistic of the recruitment window run through the shell's runner with
// the grid's selection, its dictionary column shown by names, the menu
// hint of a "%SHOW_1%" title, the fixed statistic by year of birth, and a
// print to the virtual PDF printer.

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "recruitment/statistics/taStatistics.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include <QDir>

namespace {

TEST(StatisticsLists, NamesAndValuesAndTheirSums) {
  QStringList names, values;
  bool unequal = false;
  taStatistics::SplitSimpleLists("a|b\nc", "10|20", names, values, unequal);
  EXPECT_TRUE(unequal);
  EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(values, (QStringList{"10", "20", "?"}));
  const struct {
    std::vector<QStringList> Rows;
    int Columns;
    QStringList Sums;
  } cases[] = {
      {{{"a", "10"}, {"b", "20"}}, 2, {"", "30"}},
      {{{"a", "10"}, {"b", "20"}, {"c", "x"}}, 2, {"", ""}},
      {{{"a", "10"}, {"b", "20"}, {"c", "?"}}, 2, {"", ""}},
      // A column beyond the titles still gets its sum.
      {{{"1", "10", "5"}, {"2", "20", "6"}}, 3, {"3", "30", "11"}},
      {{}, 2, {"0", "0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(taStatistics::ColumnSums(c.Rows, c.Columns), c.Sums);
}

class StatisticsServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    InstallStatisticsHook();
    Pdf = QDir::temp().filePath(QStringLiteral("tarvo-stat-%1.pdf").arg(Postgres() ? "pg" : "fb"));
    TDefaultReportsWindow::PdfFileName() = Pdf;
    QFile::remove(Pdf);
  }
  void TearDown() override {
    RemoveStatisticsHook();
    if (Window) Window->Free();
    Window = nullptr;
    RecruitmentServerTest::TearDown();
  }
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  QString Pdf;
  TfrmEnrollment* Window = nullptr;
};

TEST_P(StatisticsServerTest, SimpleModePadsAndPrints) {
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmStatistics&>(AForm);
    ++shown;
    EXPECT_EQ(f.labStatName->Caption(), "Wyniki egzaminów");
    EXPECT_EQ(Column(f.ogStat, "NAME"), (QStringList{"matematyka", "fizyka", "chemia"}));
    EXPECT_EQ(Column(f.ogStat, "COUNT"), (QStringList{"10", "20", "?"}));
    f.Print();
    f.Close();
  });
  taStatistics::ShowSimpleStatistics(QString(), "a", "1");
  EXPECT_EQ(shown, 0);
  taStatistics::ShowStatisticsList("Wyniki egzaminów", "matematyka|fizyka|chemia", "10|20");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Statystyka błędnie przygotowana")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_GT(QFileInfo(Pdf).size(), 0);
}

TEST_P(StatisticsServerTest, AStoredStatisticRunsFromTheWindowWithTheSelection) {
  DirectOk("INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES) VALUES ('ENR    ', "
           "'Zz parametr', 'Kandydaci typu %show_1%', 'E_STUDENTS', 'COUNT(*)', 'ILE', 'Liczba')");
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  TLigGrid* g = Window->gCandidates;
  SettleGrid(g);
  TPopupMenu* m = Window->pmStats;
  // The four built-in items, then the stored ones by name.
  ASSERT_EQ(m->Items()->Count(), 7);
  EXPECT_TRUE(Window->btnStats->Enabled());
  EXPECT_EQ(m->Items()->Items(0)->Caption(), "Aktualni kandydaci - statystyka j.polskiego");
  EXPECT_EQ(m->Items()->Items(4)->Caption(), "Kandydaci wg płci");
  EXPECT_EQ(m->Items()->Items(6)->Hint, "Kandydaci typu <wybrany typ>");
  // Two rows of the first semester chosen.
  const QStringList ids = Column(g, "ID");
  ASSERT_GE(ids.size(), 2);
  g->SelectedRows->Add(ids[0]);
  g->SelectedRows->Add(ids[1]);
  g->DoSelectedRowsChanged();
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmStatistics&>(AForm);
    ++shown;
    SettleGrid(f.ogStat);
    EXPECT_EQ(f.labStatName->Caption(), "Liczba kandydatów wg semestru rekrutacji");
    EXPECT_TRUE(f.Where.contains(ids[0])) << f.Where.toStdString();
    const QStringList counts = Column(f.ogStat, "ILE");
    int total = 0;
    for (const QString& c : counts) total += c.toInt();
    EXPECT_EQ(total, 2);
    // The semester column shows the dictionary's names.
    TLigGrid* s = f.ogStat;
    for (int r = s->FixedRows(); r < s->FixedRows() + s->CachedRowsCurrent(); ++r)
      EXPECT_TRUE(s->GetCellDisplayText("ENR_SEM", r).contains(QStringLiteral("/")))
          << s->GetCellDisplayText("ENR_SEM", r).toStdString();
    f.Print();
    f.Close();
  });
  m->Items()->Items(5)->Click();
  EXPECT_EQ(shown, 1);
  EXPECT_GT(QFileInfo(Pdf).size(), 0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The stored statistics go after the caller's own items, which stay; the
// button follows whether the menu has items; a blank module changes nothing.
TEST_P(StatisticsServerTest, TheStatisticsMenuKeepsItsOwnItems) {
  TPopupMenu* menu = Make<TPopupMenu>(nullptr);
  TLigBitBtn* button = Make<TLigBitBtn>(nullptr);
  auto free = qScopeGuard([&] {
    menu->Free();
    button->Free();
  });
  FillStatisticsMenu(menu, button, QStringLiteral("NIEMA"));
  EXPECT_FALSE(button->Enabled());
  auto* own = Make<TMenuItem>(menu);
  own->SetCaption(QStringLiteral("Własna"));
  menu->Items()->Add(own);
  FillStatisticsMenu(menu, button, QStringLiteral("NIEMA"));
  EXPECT_TRUE(button->Enabled());
  FillStatisticsMenu(menu, button, QStringLiteral("CHRG"));
  ASSERT_EQ(menu->Items()->Count(), 2);
  EXPECT_EQ(menu->Items()->Items(0), own);
  EXPECT_EQ(menu->Items()->Items(1)->Caption(), "Wnioski wg semestru");
  EXPECT_EQ(menu->Items()->Items(1)->Hint, "Liczba wniosków o stypendium wg semestru");
  EXPECT_GT(menu->Items()->Items(1)->Tag, 0);
  button->SetEnabled(false);
  FillStatisticsMenu(menu, button, QStringLiteral("   "));
  EXPECT_EQ(menu->Items()->Count(), 2);
  EXPECT_FALSE(button->Enabled());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(StatisticsServerTest, TheCandidatesByYearOfBirth) {
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmStatistics&>(AForm);
    ++shown;
    SettleGrid(f.ogStat);
    int total = 0;
    for (const QString& c : Column(f.ogStat, "COUNT")) total += c.toInt();
    EXPECT_EQ(total, DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND = 3").toInt());
    EXPECT_EQ(f.ogStat->GetColTitle("YEAR"), "Rok urodz.");
    f.Close();
  });
  ShowCandidatesByBirthYear();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, StatisticsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
