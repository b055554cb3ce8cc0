// The plan printed onto the report canvas against the stand-in server on
// both databases (the semester and parity dictionaries, the server time):
// the normal layout's pages of 7 columns with split parities and a hidden
// term, the compact layout's nine blocks, the scale error, the extramural
// bands over the demo's twelve meeting dates with the day restored, each
// against its golden operation list; and the print action of the planner
// window from the main menu: the options asked each time with the header
// proposal, Cancel printing nothing, the preview of every layout as PNGs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/LigForm.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Printers.h"
#include "platform/ui/UiTest.h"
#include "printouts/windows/taReports.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"
#include "tests/timetable/PrintPages.h"
#include "timetable/Timetable.Units.h"
#include "timetable/planner/taGPI.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_PrintOptions.h"
#include "timetable/planner/taGPI_UnitInfo.h"

namespace {

// One term for Engine below. Place is the object and the room joined by a slash, as in "C/101",
// and the times are written as hours and minutes.
struct TTerm {
  const char *Code, *Place;
  int Parity;
  const char *From, *To;
};

// Prints on a canvas that sits on a plain form. Most tests build a small engine with Engine, call
// DoPrint and search the text of the pages; the extramural ones use a TGridHost over the database
// instead.
class PrintServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    // The form is both owner and parent of the canvas, so freeing the form in TearDown frees the
    // canvas with it.
    Report = NewPrintCanvas(Form, Form);
  }
  void TearDown() override {
    // TearDown runs even when SetUp gave up early, and then there is no form yet.
    if (Form) Form->Free();
    LoggedInTest::TearDown();
  }

  // An engine without tables of its own: a week grid of the blocks on
  // Monday, the rooms C/101.. as columns, the terms given.
  static std::unique_ptr<TGPIGrid> Engine(const std::vector<std::pair<const char*, const char*>>& ABlocks, int ARooms,
                                          const std::vector<TTerm>& ATerms) {
    // The order of the steps counts: the grid's records before Select, the rooms before
    // PrepareAxisX, and the units before PrepareUnits, as each call works on what has been filled
    // in so far.
    auto g = std::make_unique<TGPIGrid>(nullptr, nullptr, nullptr, nullptr, false);
    g->F15Sem = "20251";
    g->TimeGrid->FDBTabTG->AddRec("1,Siatka,0", QString(), true);
    int id = 1;
    for (const auto& b : ABlocks)
      g->TimeGrid->FDBTabTGDef->AddRec(QString("%1,1,1,%2,%3,").arg(id++).arg(b.first, b.second), QString(), true);
    g->TimeGrid->Select("1");
    // Numbered from 101, so 15 rooms end at C/115 and 30 at C/130.
    for (int i = 1; i <= ARooms; ++i) g->SLPlaces << QString("C/%1").arg(100 + i);
    g->PrepareAxisX();
    // Every term becomes a unit of its own with a single day. The teacher, the title and the
    // numbers are the same for all of them, so a test can count a shared text to learn how many
    // terms were printed.
    for (const TTerm& t : ATerms) {
      auto u = std::make_unique<TGPIUnit>(g.get());
      u->CODE = u->FORM_CODE = t.Code;
      u->OFR_CD = "INF101";
      u->FRM_CD = 1;
      u->SHT_TITLE = "ALGORYTMY I STRUKTURY DANYCH";
      u->TCHRS = "dr hab. inż. Jan Kowalski";
      u->NSTUD = 12;
      u->NMAX = 30;
      u->DFAC = 1;
      TGPIUnitDay* d = u->AddDay();
      // Split at the slash: "C/101" gives the object C and the place 101.
      const QString place = t.Place;
      d->OBJ_CD = place.section('/', 0, 0);
      d->PLC_CD = place.section('/', 1, 1);
      d->PARITY = t.Parity;
      d->DOW = "1";
      d->TMFROM = t.From;
      d->TMTO = t.To;
      // The engine takes the unit over here, so u is empty afterwards.
      g->GPIUnits.push_back(std::move(u));
    }
    g->PrepareUnits();
    return g;
  }
  // Unequal on purpose of the column tests: five blocks of 90 minutes and one of 15, with gaps of
  // 15 minutes after 11:00, 13:00 and 14:45.
  static std::vector<std::pair<const char*, const char*>> SixBlocks() {
    return {{"08:00", "09:30"}, {"09:30", "11:00"}, {"11:15", "12:45"},
            {"12:45", "13:00"}, {"13:15", "14:45"}, {"15:00", "16:30"}};
  }

  QStringList PagesText() const { return PrintedPages(*Report); }
  // The x of the first text written as that, -1 when none.
  static int TextX(const QStringList& ALines, const QString& AText) {
    // A line begins "TextOut x,y", so what follows the eight characters of "TextOut " up to the
    // comma is x. The closing quote makes the match exact, trailing blanks included.
    for (const QString& l : ALines)
      if (l.startsWith("TextOut ") && l.endsWith("text=\"" + AText + "\"")) return l.mid(8).section(',', 0, 0).toInt();
    return -1;
  }
  // Counts lines, not occurrences, and matches parts of a line; callers put text="..." around a
  // text when it has to match as a whole.
  static int Count(const QStringList& ALines, const QString& AText) {
    int n = 0;
    for (const QString& l : ALines) n += l.contains(AText) ? 1 : 0;
    return n;
  }
  // The pages against the golden file of that name (rewritten with
  // TARVO_UPDATE_GOLDEN=1); both databases print alike.
  void ExpectGolden(const char* AName) {
    const QString file = QStringLiteral(TARVO_GOLDEN_DIR "/") + AName + ".txt";
    const QStringList got = PagesText();
    // In this mode the file is written from the present output and nothing is compared.
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write((got.join('\n') + '\n').toUtf8());
      return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    // The file ends with a line break, so the empty piece after it is skipped; otherwise it would
    // count as one line too many.
    const QStringList want = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Equal sizes are required first, which keeps want[i] in range in the loop; the loop then
    // stops at the first line that differs.
    ASSERT_EQ(got.size(), want.size()) << AName;
    for (qsizetype i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << AName << " line " << i + 1;
  }

  // Null until SetUp gets that far, which TearDown relies on.
  TLigForm* Form = nullptr;
  TLigReport* Report = nullptr;
};

// 15 rooms at 7 columns a page make three pages of 7, 7 and 1. C/101 holds a pair of parities,
// C/102 two terms that cover each other, and C/115 is the lone column of the last page.
TEST_P(PrintServerTest, TheNormalLayoutPrintsSevenColumnsAPageWithSplitParitiesAndNoHiddenTerm) {
  auto g = Engine(SixBlocks(), 15,
                  {{"PAR2", "C/101", 2, "08:00", "09:30"},
                   {"PAR3", "C/101", 3, "08:00", "09:30"},
                   {"SEEN", "C/102", 1, "09:30", "11:00"},
                   {"HIDE", "C/102", 1, "09:30", "11:00"},
                   {"LAST", "C/115", 1, "13:15", "14:45"}});
  ASSERT_EQ(g->Columns(), 15);
  g->DoPrint(Report, "Specjalność: informatyka", 1);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_EQ(PrintedPageCount(*Report), 3);
  const QStringList ops = PagesText();
  // The head: the view's prefix, the semester's name, the server's time.
  EXPECT_EQ(Count(ops, "text=\"Plan zajęć dla sal               Specjalność: informatyka\""), 3);
  EXPECT_EQ(Count(ops, "text=\"<time>\""), 3);
  EXPECT_EQ(Count(ops, "text=\"SEMESTR: 2025/2026 zimowy\""), 3);
  // Parity 2 and 3 of one cell are its two triangles; the hidden term of
  // parity 1 under SEEN is not printed.
  EXPECT_EQ(Count(ops, "Polygon"), 2);
  EXPECT_EQ(Count(ops, "text=\"PAR2   \""), 1);
  EXPECT_EQ(Count(ops, "text=\"PAR3\""), 1);
  EXPECT_EQ(Count(ops, "text=\"SEEN\""), 1);
  EXPECT_EQ(Count(ops, "HIDE"), 0);
  // Five terms were given with this teacher and one is hidden, which leaves four.
  EXPECT_EQ(Count(ops, "text=\"Jan Kowalski\""), 4);
  // 7, 7 and 1 column names; the last page's table is 38.5 and 0.04 wide.
  EXPECT_EQ(Count(ops, "text=\"C/107\""), 1);
  EXPECT_EQ(Count(ops, "text=\"C/115\""), 1);
  ExpectGolden("print-normal");
  // The last page is everything from its "page 3" line on; indexOf gives -1 when there is no such
  // line, hence the check before mid.
  const int page3 = int(ops.indexOf("page 3"));
  ASSERT_GT(page3, 0);
  EXPECT_EQ(Count(ops.mid(page3), "text=\"LAST\""), 1);
  EXPECT_EQ(Count(ops.mid(page3), "text=\"C/115\""), 1);
}

// Twelve blocks of an hour from 07:00: the ninth is 15:00 to 16:00 and the tenth, from 16:00, is
// already left out. The terms stand in blocks 1, 5 and 12.
TEST_P(PrintServerTest, TheCompactLayoutPrintsTheFirstNineOfTwelveBlocks) {
  std::vector<std::pair<const char*, const char*>> blocks;
  static const char* const times[] = {"07:00", "08:00", "09:00", "10:00", "11:00", "12:00", "13:00",
                                      "14:00", "15:00", "16:00", "17:00", "18:00", "19:00"};
  // Twelve blocks need thirteen times, as the end of one is the start of the next.
  for (int i = 0; i < 12; ++i) blocks.push_back({times[i], times[i + 1]});
  auto g = Engine(blocks, 3,
                  {{"RANO", "C/101", 1, "07:00", "08:00"},
                   {"POLU", "C/102", 1, "11:00", "12:00"},
                   {"WIECZ", "C/103", 1, "18:00", "19:00"}});
  // The same engine and canvas print three times, and each text is still found once, so every
  // DoPrint has to start a new document and not add to the last.
  for (const int code : {21, 22, 23}) {
    SCOPED_TRACE(code);
    g->DoPrint(Report, "Specjalność: ?", code);
    const QStringList ops = PagesText();
    EXPECT_EQ(Count(ops, "text=\"15:00  -  16:00\""), 1);
    EXPECT_EQ(Count(ops, "text=\"16:00  -  17:00\""), 0);
    EXPECT_EQ(Count(ops, "text=\"Miejsce zaj.\""), 1);
    if (code == 21) {
      EXPECT_EQ(Count(ops, "text=\"RANO   \""), 1);
      // The term after the ninth block has no column.
      EXPECT_EQ(Count(ops, "WIECZ"), 0);
      ExpectGolden("print-compact");
    }
    // Two terms are printed, so the shortened title is found twice; here 18 characters are kept
    // before the dots, and with code 23 just the first word.
    if (code == 22) {
      EXPECT_EQ(Count(ops, "text=\"Algorytmy i strukt...\""), 2);
    }
    if (code == 23) {
      EXPECT_EQ(Count(ops, "text=\"Algorytmy...\""), 2);
    }
  }
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The prefix of the head depends on the view and, for gplDOW_UDATE, on the kind of grid too: the
// same layout is the weekly plan for tgtWeek and the meetings' plan for tgtConvent.
TEST_P(PrintServerTest, TheHeadNamesTheViewAndTheTeachersViewPrintsTheirLabels) {
  const struct {
    TGPILayout View;
    TGPITimeGridType Kind;
    const char *Prefix, *Column;
  } views[] = {{gplPlaces, tgtWeek, "Plan zajęć dla sal", "C/101"},
               {gplDOW_UDATE, tgtWeek, "Tygodniowy plan zajęć", "poniedziałek"},
               {gplDOW_UDATE, tgtConvent, "Plan zajęć zjazdów", "poniedziałek"},
               {gplGroups, tgtWeek, "Plan zajęć dla grup", "INF1A"},
               {gplTeachers, tgtWeek, "Plan zajęć dla prowadzących", "dr Jan Kowalski [JK]"}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.Prefix);
    auto g = Engine(SixBlocks(), 1, {});
    // The field is set directly, so the columns made for the rooms are still in place until
    // PrepareAxisX is called again below.
    g->FLayout = v.View;
    g->TimeGrid->Kind = v.Kind;
    // The lists are filled for every view, and the layout decides which one gives the columns. The
    // teachers' column shows the long label from SLColNamesExt and not the code JK.
    g->SLGroups = {"INF1A"};
    g->SLTeachers = {"JK"};
    g->SLColNamesExt = {"dr Jan Kowalski [JK]"};
    g->PrepareAxisX();
    ASSERT_EQ(g->Columns(), 1);
    g->DoPrint(Report, "H", 1);
    const QStringList ops = PagesText();
    EXPECT_EQ(Count(ops, QString("text=\"%1               H\"").arg(v.Prefix)), 1);
    EXPECT_EQ(Count(ops, QString("text=\"%1\"").arg(v.Column)), 1);
  }
}

// In the compact layout the rooms are rows. Thirty of them do not fit one page, and the one term
// is in the last room, so it has to come out on page 2 beside its row.
TEST_P(PrintServerTest, CompactRowsGoOnToANewPageUnderTheTitleRow) {
  auto g = Engine(SixBlocks(), 30, {{"OSTA", "C/130", 1, "08:00", "09:30"}});
  g->DoPrint(Report, "Specjalność: ?", 21);
  ASSERT_EQ(PrintedPageCount(*Report), 2);
  const QStringList ops = PagesText();
  const int second = int(ops.indexOf("page 2"));
  // Cut at the "page 2" line, so the repeated title row can be checked on each page by itself.
  const QStringList first = ops.mid(0, second), last = ops.mid(second);
  EXPECT_EQ(Count(first, "text=\"Miejsce zaj.\""), 1);
  EXPECT_EQ(Count(last, "text=\"Miejsce zaj.\""), 1);
  EXPECT_EQ(Count(last, "text=\"08:00  -  09:30\""), 1);
  EXPECT_EQ(Count(first, "text=\"C/101\""), 1);
  EXPECT_EQ(Count(last, "text=\"C/130\""), 1);
  EXPECT_EQ(Count(last, "text=\"OSTA   \""), 1);
  // The row and its term stand on the same height.
  int rowY = -1, termY = -1;
  // The second word of a line is "x,y", and its part after the comma is the height. Both texts
  // were found on this page just above, so both values get set.
  for (const QString& l : last) {
    if (l.endsWith("text=\"C/130\"")) rowY = l.section(' ', 1, 1).section(',', 1, 1).toInt();
    if (l.endsWith("text=\"OSTA   \"")) termY = l.section(' ', 1, 1).section(',', 1, 1).toInt();
  }
  EXPECT_NEAR(termY, rowY, 15);
}

TEST_P(PrintServerTest, CompactTermsStandUnderTheirBlocksOfUnequalLengths) {
  // The 15-minute block and the two gaps would shift a term of 13:15 by
  // 12 mm to the left of its block's column under a single scale.
  auto g = Engine(SixBlocks(), 2, {{"POPO", "C/101", 1, "13:15", "14:45"}, {"RANO", "C/102", 1, "08:00", "09:30"}});
  g->DoPrint(Report, "Specjalność: ?", 21);
  const QStringList ops = PagesText();
  const int late = TextX(ops, "13:15  -  14:45"), early = TextX(ops, "08:00  -  09:30");
  // TextX gives -1 for a missing text, and two missing texts would look perfectly aligned, so the
  // block headings must be found first.
  ASSERT_GT(late, 0);
  ASSERT_GT(early, 0);
  // The term of 13:15 is the telling one, as it has the short block and the gaps before it; the
  // 08:00 term starts at the edge in any case.
  EXPECT_NEAR(TextX(ops, "POPO   "), late, 10);
  EXPECT_NEAR(TextX(ops, "RANO   "), early, 10);
}

// A single block from 08:00 to 08:00 leaves no length to scale by. The message speaks of a smaller
// hour, but an equal one brings it up as well, in the normal and in the compact layout.
TEST_P(PrintServerTest, AGridEndingAtItsStartStopsWithTheScaleError) {
  for (const int code : {1, 21}) {
    SCOPED_TRACE(code);
    // Drops the message of the previous code, so that the list compared below holds this round's
    // alone.
    Msgs->Clear();
    auto g = Engine({{"08:00", "08:00"}}, 2, {});
    g->DoPrint(Report, "Specjalność: ?", code);
    EXPECT_EQ(Msgs->Of("error"),
              QStringList({"Maksymalna godzina w siatce godzinowej jest MNIEJSZA od minimalnej!||Nie można "
                           "kontynuować wydruku."}));
    // The page made so far stays with its head.
    EXPECT_EQ(PrintedPageCount(*Report), 1);
    // The error path also has to close the document and the table, as the next round prints on the
    // same canvas.
    EXPECT_TRUE(CanvasIdle(*Report));
  }
}

// Uses the database's meeting grid, whose columns are rooms and whose days are dates. Printing has
// to go through the dates one by one, so the active day and the DontDraw flag are checked to be
// back as they were.
TEST_P(PrintServerTest, TheExtramuralLayoutPrintsABandAMeetingDayAndRestoresTheDay) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = "20291";
  g.SchemeComboChange(SchemeIdByName(g, "Zjazdy w budynku C"), false);
  ASSERT_EQ(g.TimeGrid->Kind, tgtConvent);
  ASSERT_EQ(g.TimeGrid->slDays.size(), 12);
  g.TimeGrid->SetActiveDay("2026-10-17");
  ASSERT_FALSE(g.ListOfUDI.Items.empty());
  // Choosing the scheme and the day may have left messages; cleared here, the checks below speak
  // of the printing alone.
  Msgs->Clear();
  g.DoPrint(Report, "Zaoczne", 31);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(g.TimeGrid->ActiveDay(), "2026-10-17");
  EXPECT_FALSE(g.TimeGrid->DontDraw);
  ASSERT_GE(PrintedPageCount(*Report), 1);
  const QStringList ops = PagesText();
  // The one meeting day with terms has its band and its date written
  // upright; the other eleven print nothing.
  QStringList banded;
  // Gathers the dates that were written anywhere on the pages, in the order of slDays.
  for (const QString& d : g.TimeGrid->slDays)
    if (Count(ops, "text=\"" + d + "\"") > 0) banded << d;
  EXPECT_EQ(banded, QStringList({"2026-10-17"}));
  EXPECT_EQ(Count(ops, "text=\"ZJ0-001   \""), 1);
  EXPECT_EQ(Count(ops, "Rectangle"), 2);
  // One head for each page, however many pages there are.
  EXPECT_EQ(Count(ops, "text=\"Plan zajęć dla sal               Zaoczne\""), PrintedPageCount(*Report));
  ExpectGolden("print-extramural");
}

TEST_P(PrintServerTest, TheExtramuralLayoutPutsEachGroupOfSevenColumnsOnItsOwnPages) {
  // Run before the test as well as after it, since rows left by a broken run would be found twice
  // by name.
  const auto clean = [&] {
    Direct("DELETE FROM D_UTSDAY WHERE UTS_CD='ZJ0001' AND IDX IN (8, 9)");
    Direct("DELETE FROM G_TIMEGRID_SCHEMES WHERE NAME='Zjazdy - druk'");
  };
  clean();
  // The guard also runs when an ASSERT leaves the test early. It is declared before the host, so
  // the host is gone by the time the rows are deleted.
  const auto done = qScopeGuard(clean);
  // Nine rooms, two more than a page takes. The grid's ID is looked up by name because the
  // database assigns it.
  DirectOk("INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) SELECT 'Zjazdy - druk', 'P', ID, "
           "'C/101;C/102;C/103;C/104;C/105;C/106;C/107;C/108;C/109' FROM G_TIMEGRID WHERE NAME = 'Zjazdy zaoczne'");
  // Adds a term in C/109, the ninth column, on 2026-11-14 and one in C/101 on 2026-10-03. With the
  // unit's own term on 2026-10-17, the first seven columns have two days and the last two have
  // one.
  for (const char* row : {"8, 5, 0, '08:00', '09:30', '2026-11-14', NULL, 'C', '109'",
                          "9, 5, 0, '11:30', '13:00', '2026-10-03', NULL, 'C', '101'"})
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, REM, OBJ_CD, PLC_CD) "
                     "VALUES (20291, 'ZJ0001', %1)")
                 .arg(row));
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = "20291";
  g.SchemeComboChange(SchemeIdByName(g, "Zjazdy - druk"), false);
  ASSERT_EQ(g.Columns(), 9);
  g.TimeGrid->SetActiveDay("2026-10-17");
  g.DoPrint(Report, "Zaoczne", 33);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(g.TimeGrid->ActiveDay(), "2026-10-17");
  // Columns 1-7 with the two days that have terms there; then 8-9 on a new
  // page with the one day of theirs.
  ASSERT_EQ(PrintedPageCount(*Report), 2);
  const QStringList ops = PagesText();
  const int second = int(ops.indexOf("page 2"));
  const QStringList first = ops.mid(0, second), last = ops.mid(second);
  // A count of 1 also shows that a room or a date is not written a second time on its page.
  for (const char* text : {"C/101", "C/107", "2026-10-03", "2026-10-17"}) EXPECT_EQ(Count(first, text), 1) << text;
  for (const char* text : {"C/108", "2026-11-14"}) EXPECT_EQ(Count(first, text), 0) << text;
  for (const char* text : {"C/108", "C/109", "2026-11-14"}) EXPECT_EQ(Count(last, text), 1) << text;
  for (const char* text : {"C/107", "2026-10-17"}) EXPECT_EQ(Count(last, text), 0) << text;
  // The unit's own term and the two added ones, over both pages.
  EXPECT_EQ(Count(ops, "text=\"ZJ0-001  \""), 3);
}

// The first day of the grid is sound and the second has no length, so the error comes up after
// printing has moved away from the active day. The day must be restored on this way out too.
TEST_P(PrintServerTest, TheExtramuralScaleErrorEndsThePrintoutAndRestoresTheDay) {
  const auto clean = [&] {
    // The grid goes last, because its blocks are found through its name.
    Direct("DELETE FROM G_TIMEGRID_SCHEMES WHERE NAME='Zjazdy - zero'");
    Direct("DELETE FROM G_TIMEGRID_DEF WHERE TMGRID_ID IN (SELECT ID FROM G_TIMEGRID WHERE NAME='Zjazdy - zero')");
    Direct("DELETE FROM G_TIMEGRID WHERE NAME='Zjazdy - zero'");
  };
  clean();
  const auto done = qScopeGuard(clean);
  DirectOk("INSERT INTO G_TIMEGRID (NAME, KIND) VALUES ('Zjazdy - zero', 1)");
  // The day of ZJ0001's meeting ends where it begins.
  for (const char* row : {"'08:00', '09:30', '2026-10-03'", "'09:45', '09:45', '2026-10-17'"})
    DirectOk(QString("INSERT INTO G_TIMEGRID_DEF (TMGRID_ID, DOW, TMFROM, TMTO, UDATE) SELECT ID, '0', %1 FROM "
                     "G_TIMEGRID WHERE NAME = 'Zjazdy - zero'")
                 .arg(row));
  DirectOk("INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) SELECT 'Zjazdy - zero', 'P', ID, "
           "'C/101;C/102;C/103' FROM G_TIMEGRID WHERE NAME = 'Zjazdy - zero'");
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = "20291";
  g.SchemeComboChange(SchemeIdByName(g, "Zjazdy - zero"), false);
  // Differs from the day that brings the error, which gives the check after the printing its
  // meaning.
  ASSERT_EQ(g.TimeGrid->ActiveDay(), "2026-10-03");
  Msgs->Clear();
  g.DoPrint(Report, "Zaoczne", 31);
  EXPECT_EQ(Msgs->Of("error"), QStringList({"Maksymalna godzina w siatce godzinowej jest MNIEJSZA od minimalnej!||Nie "
                                            "można kontynuować wydruku."}));
  EXPECT_EQ(g.TimeGrid->ActiveDay(), "2026-10-03");
  EXPECT_FALSE(g.TimeGrid->DontDraw);
  EXPECT_EQ(PrintedPageCount(*Report), 1);
  EXPECT_TRUE(CanvasIdle(*Report));
}

// Prepares what the real planner window needs beyond the login: the dictionaries, the settings
// with the current semester, and the virtual printer. There is no canvas here, as the report
// window brings its own.
class PrintWindowServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    CreateTASettings();
    // Set after CreateTASettings, which makes the object, and before a test opens the planner.
    TASettings()->CurSem = "20291";
    Printer()->SetPrinterIndex(0);
  }
};

// Goes the user's way: main menu, planner window, print action, options, preview. One Execute can
// open two modal windows in turn, so the responders tell them apart by type.
TEST_P(PrintWindowServerTest, FromTheMainMenuTheOptionsThenThePreviewOfEachLayout) {
  // Comes before the main window is made, so that the window can find the planner's action.
  InitializeTimetableUnit();
  TfrmMain* main = Make<TfrmMain>(nullptr);
  // Takes things down in reverse: the application lets go of the main form, the form is freed, and
  // after that the entries and the unit behind it are removed. It runs on a failed ASSERT too.
  const auto done = qScopeGuard([&] {
    Application->SetMainForm(nullptr);
    main->Free();
    UnregisterMainWindowEntries();
    FinalizeTimetableUnit();
  });
  Application->SetMainForm(main);
  UiTest::ShowAndWait(main);
  main->ActionUpdate();
  TAction* open = main->FindAction("acDid_GPI");
  ASSERT_NE(open, nullptr);
  open->Execute();
  UiTest::ProcessEvents();
  auto* w = dynamic_cast<TfrmGPI*>(TOOL_FindOpenFormByKind(GPIFormKind));
  ASSERT_NE(w, nullptr) << Msgs->Boxes().join('\n').toStdString();
  w->cbPlaces->SetItemIndex(w->cbPlaces->Items().IndexOf("Budynek C"));
  // The change handler is called explicitly, as choosing an index from code need not raise it.
  w->cbPlacesChange(true);
  UiTest::ProcessEvents();
  ASSERT_FALSE(w->GPIGrid->ListOfUDI.Items.empty());
  // The popup shows a unit; it goes for the printing and comes back.
  w->UnitInfo->Tag = 1;
  w->UnitInfo->Show();
  ASSERT_TRUE(w->UnitInfo->Visible());
  const QString dir = TestEnv::BinaryDir() + "/tests/timetable";
  QDir().mkpath(dir);
  // Goes into the names of the pictures, so the run on one database does not overwrite those of
  // the other.
  const QString db = Postgres() ? "pg" : "fb";

  // Set to portrait so that the switch to landscape for the preview, and the way back, can be
  // noticed.
  Printer()->Orientation = poPortrait;
  // Cancel: no report window.
  int reports = 0;
  {
    UiTest::ModalResponder r([&](TCustomForm& F) {
      if (auto* o = dynamic_cast<TfrmGPI_PrintOptions*>(&F)) {
        EXPECT_EQ(o->eHeader->Text(), "Specjalność: ?");
        EXPECT_FALSE(w->UnitInfo->Visible());
        UiTest::GrabToPng(o, dir + "/planner-print-options-" + db + ".png");
        // Typed before Cancel, to show in the next dialog that the header is proposed anew and not
        // remembered.
        o->eHeader->SetText("Zmieniony");
        F.SetModalResult(mrCancel);
      } else {
        // Any other modal window counts as a report and is closed, so a wrong one fails the check
        // below and does not block the test.
        ++reports;
        F.SetModalResult(mrCancel);
      }
    });
    w->acPrint->Execute();
  }
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(w->UnitInfo->Visible());

  // The numbers of the radio buttons, counted from 1: the last row is layout 3 with data 2.
  const struct {
    int Layout, Data;
    const char* Name;
  } layouts[] = {{1, 1, "normal"}, {2, 1, "compact"}, {3, 2, "extramural"}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.Name);
    int pages = 0;
    // Set from inside the responder; together with pages it proves that both windows did open.
    bool options = false;
    UiTest::ModalResponder r([&](TCustomForm& F) {
      if (auto* o = dynamic_cast<TfrmGPI_PrintOptions*>(&F)) {
        options = true;
        // The proposal every time, whatever was typed before.
        EXPECT_EQ(o->eHeader->Text(), "Specjalność: ?");
        TLigRadioButton* layout[] = {o->rbtnLayout1, o->rbtnLayout2, o->rbtnLayout3};
        TLigRadioButton* data[] = {o->rbtnData1, o->rbtnData2, o->rbtnData3};
        layout[l.Layout - 1]->SetChecked(true);
        layout[l.Layout - 1]->OnClick(layout[l.Layout - 1]);
        data[l.Data - 1]->SetChecked(true);
        F.SetModalResult(mrOk);
      } else if (auto* rw = dynamic_cast<TfrmReports*>(&F)) {
        pages = PrintedPageCount(*rw->ppReport);
        // Checked while the preview is open, as the orientation is put back once it closes.
        EXPECT_EQ(Printer()->Orientation, poLandscape);
        EXPECT_EQ(ShownPageNumber(*rw->ppReport), 1);
        UiTest::GrabToPng(rw, dir + QString("/planner-print-%1-%2.png").arg(l.Name, db));
        F.SetModalResult(mrCancel);
      }
    });
    w->acPrint->Execute();
    EXPECT_TRUE(options);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_TRUE(w->UnitInfo->Visible());
    // The printouts that follow find the printer as it was.
    EXPECT_EQ(Printer()->Orientation, poPortrait);
  }
  // The extramural layout ran last and goes through the days, yet the planner still shows Monday.
  EXPECT_EQ(w->GPIGrid->TimeGrid->ActiveDay(), "1");
}

}  // namespace

// Each fixture class needs an instantiation of its own; both run their tests once for either
// database.
INSTANTIATE_TEST_SUITE_P(Db, PrintServerTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, PrintWindowServerTest, ::testing::Bool(), LoggedInTest::Name);
