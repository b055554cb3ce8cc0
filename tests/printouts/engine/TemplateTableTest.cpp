// Tables written by templates: the pages they leave (golden operation
// lists), column widths, spans, row heights and the title row repeated over
// a page break.
#include <gtest/gtest.h>

#include "tests/printouts/engine/TemplateRunSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// A4 with 10 mm margins: 190 mm of printable width.
const QString Page = QStringLiteral("PAGESETTINGS(10, 10, 10, 10, 0, \"\", 210, 297);\r\n");

// Each row is run behind the same page settings, and the comparison with its golden list returns
// an empty string when nothing differs. The trace carries the golden's name, so a failure inside
// the loop tells which template broke.
TEST_F(TemplateRunTest, TablesMatchTheirGoldenPages) {
  // Published before the runs because the title-row template loops over it: its LOOPTAGS pass
  // prints one table row for each entry of this list.
  List("WIERSZ", 70, "w");
  const struct {
    const char* Golden;
    QString Text;
  } rows[] = {
      {"table-one-column", "<TABLE BORDER=1 COLUMNS=1 WIDTHS=50>PRINTTR(\"a\"); PRINTTR(\"b\");</TABLE>PRINT(\"po\");"},
      {"table-cell-lines",
       "<TABLE BORDER=1 COLUMNS=3 WIDTHS=\"30,30,30\" CELL_PADDING=1>"
       "PRINTTD(\"jedna\"); PRINTTD(\"a{@}b{@}c\"); PRINTTR(\"x{@}y\"); PRINTTD(\"2\"); TABLENEXTCOL; PRINTTR(\"3\");"
       "</TABLE>PRINT(\"po\");"},
      {"table-span", "<TABLE BORDER=1 COLUMNS=4 WIDTHS=\"20,20,20,20\">PRINTCELLSPAN(3, \"trzy kolumny\");"
                     "PRINTTR(\"4\"); PRINTMC(\"a|<B>b|c|d|>\");</TABLE>"},
      {"table-title-row",
       "<TABLE BORDER=1 COLUMNS=2 WIDTHS=\"40,60\"><TITLE_ROW>PRINTTD(\"Lp.\"); PRINTTR(\"Nazwa\");</TITLE_ROW>"
       "TABLEROWLINE(0);"
       "LOOPTAGS(WIERSZ); PRINTTD($WIERSZ); PRINTTR(\"wiersz $WIERSZ\"); LOOPTAGSEND;</TABLE>PRINT(\"koniec\");"},
      {"table-font-tags", "<TABLE BORDER=0 COLUMNS=2 WIDTHS=\"40,40\">PRINTTD(\"zwykły\"); <FONT COLOR=red SIZE=14>"
                          "<B>PRINTTR(\"czerwony\");</B><FONT COLOR=black SIZE=11>PRINTTD(\"a\"); PRINTTR(\"b\");</TABLE>"},
      {"table-aligned", "<TABLE BORDER=0 COLUMNS=3 WIDTHS=\"40,40,40\"><COLUMNS_ALIGNMENT VALUES=\"L,C,R\">"
                        "PRINTTD(\"lewo\"); PRINTTD(\"środek\"); PRINTTR(\"prawo\");</TABLE>"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Golden);
    const QStringList pages = Run(Page + r.Text);
    EXPECT_TRUE(Parsed);
    EXPECT_EQ(UiTest::CompareWithGolden(pages, RunGolden(r.Golden)), QString());
    // A template that leaves the right pages but shows a message box still fails here.
    EXPECT_EQ(Boxes(), QStringList());
  }
}

// Half of 190 mm is 95 mm; a quarter is 47.5 mm, taken as 48. The third column has no width in the
// list and gets the standard 20 mm.
TEST_F(TemplateRunTest, PercentWidthsTakeThePrintableWidth) {
  Run(Page + "<TABLE BORDER=1 COLUMNS=3 WIDTHS=\"50%,25%\">");
  EXPECT_EQ(Report->iColWidths[0], Report->MM_ToPixelsH(95));
  EXPECT_EQ(Report->iColWidths[1], Report->MM_ToPixelsH(48));
  EXPECT_EQ(Report->iColWidths[2], Report->MM_ToPixelsH(20));
  // The table's width is the sum of the three pixel widths, each converted by itself. Converting
  // 163 mm in one step could differ by a pixel of rounding.
  EXPECT_EQ(Report->iTableWidth, Report->MM_ToPixelsH(95) + Report->MM_ToPixelsH(48) + Report->MM_ToPixelsH(20));
  // Widths that are not numbers do not stop the table: the columns fall back to 20 mm and the last
  // box says so.
  Run(Page + "<TABLE COLUMNS=2 WIDTHS=\"a,b\">");
  EXPECT_EQ(Report->iColWidths[0], Report->MM_ToPixelsH(20));
  EXPECT_EQ(Boxes().back(), "Definicja szerokości kolumn w tabeli zawiera nieprawidłowe znaki - przyjęto szerokości "
                            "standardowe.");
}

TEST_F(TemplateRunTest, ARowIsAsHighAsItsHighestCell) {
  // Returns the cursor's height after a one-row table. Page, widths and the line printed after the
  // table are the same in each run, so two results can differ only by the height of the row.
  const auto rowHeight = [&](const QString& ACells) {
    Run(Page + "<TABLE BORDER=0 COLUMNS=3 WIDTHS=\"30,30,30\">" + ACells + "</TABLE>$Y = $CursorY; PRINT($Y);");
    return Report->CursorY();
  };
  const int one = rowHeight("PRINTTD(\"a\"); PRINTTD(\"b\"); PRINTTR(\"c\");");
  const int three = rowHeight("PRINTTD(\"a\"); PRINTTD(\"a{@}b{@}c\"); PRINTTR(\"x{@}y\");");
  // The same cells as above, but with the three-line cell first instead of second; "{@}" breaks a
  // line inside a cell. Equal heights show that the place of the highest cell in the row does not
  // matter.
  const int threeFirst = rowHeight("PRINTTD(\"a{@}b{@}c\"); PRINTTD(\"a\"); PRINTTR(\"x{@}y\");");
  EXPECT_GT(three, one);
  EXPECT_EQ(three, threeFirst);
}

// A column count below 1 becomes 1 and one above 50 becomes 50, both with the warning: 0 gives 1,
// 60 and 5000 give 50. Spans, moves and per-column settings that reach past the last column leave
// the count as it was, so a span of 99 in a two-column table still ends with two columns.
TEST_F(TemplateRunTest, ColumnCountsAndMovesStayInsideTheTable) {
  const QString wrong = "<b>UWAGA: </b>Zła ilość kolumn w tabeli.";
  const struct {
    QString Text;
    QString Box;
    int Columns;  // the table's columns afterwards; 0: not looked at
  } rows[] = {
      {"<TABLE COLUMNS=0>PRINTTR(\"a\");</TABLE>", wrong, 1},
      {"<TABLE COLUMNS=5000 WIDTHS=\"1,2,3\">PRINTTR(\"a\");</TABLE>", wrong, 50},
      // Spans over more columns than the table may have.
      {"<TABLE COLUMNS=0>PRINTCELLSPAN(5, \"x\"); PRINTTR(\"a\");</TABLE>", wrong, 1},
      {"<TABLE COLUMNS=60>PRINTCELLSPAN(60, \"x\"); PRINTCELLSPAN(3, \"y\"); PRINTTR(\"z\");</TABLE>", wrong, 50},
      {"<TABLE COLUMNS=50>PRINTCELLSPAN(50, \"x\"); PRINTTR(\"z\");</TABLE>", "", 50},
      {"<TABLE COLUMNS=2>PRINTTD(\"a\"); PRINTTD(\"b\"); PRINTTD(\"c\");</TABLE>", "", 2},
      {"<TABLE COLUMNS=2>PRINTMC(\"a|b||c\");</TABLE>",
       "<big>Przejście do kolumny w tabeli o numerze większym niż zadeklarowana ilość kolumn!.</big>||||", 2},
      {"<TABLE COLUMNS=2>TABLECELLWIDTH(30); PRINTCELLSPAN(99, \"x\"); TABLECOLSBG(\"red,green,blue,,,,,,\");"
       "TABLECOLSALIGN(\"R,R,R,R\"); TABLEVERTLINES(\"1,2,3,4,5,6\"); PRINTTR(\"y\");</TABLE>",
       "", 2},
      {"<TITLE_ROW>", "Znacznik <TITLE_ROW> musi występować w tabeli!", 0},
      {"<TABLE COLUMNS=1></TITLE_ROW>", "Nie znaleziono znacznika otwierającego dla </TITLE_ROW> !", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Text.toStdString());
    // Made anew for each row, so that the first captured call belongs to this row's template and
    // not to an earlier one.
    UiTest::MessageCapture capture;
    Run(Page + r.Text);
    if (r.Box.isEmpty()) {
      // The streamed text is evaluated only when the check fails, that is when there is a first
      // call to read.
      EXPECT_TRUE(capture.Calls().empty()) << capture.Calls().front().Text;
    } else {
      // An assertion, because reading the first call of an empty list below would be undefined. It
      // ends the whole test, so later rows are not run after it.
      ASSERT_FALSE(capture.Calls().empty());
      EXPECT_TRUE(capture.Calls().front().Text.startsWith(r.Box)) << capture.Calls().front().Text;
    }
    if (r.Columns) EXPECT_EQ(Report->iColumns, r.Columns);
  }
}

// A picture that cannot be loaded while its row is recorded keeps its place:
// the next picture of the row is drawn in its own cell, once.
TEST_F(TemplateRunTest, AFailedPictureKeepsItsPlaceInTheRow) {
  TempDir dir;
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString file = dir.File(QStringLiteral("obraz.bmp"));
  ASSERT_TRUE(image.save(file));
  // "brak.bmp" is not created in the fresh directory, so the first cell's picture fails to load
  // while the second cell's file exists.
  const QStringList pages = Run(Page + "<TABLE BORDER=0 COLUMNS=2 WIDTHS=\"40,60\">BITMAP(\"" + dir.File("brak.bmp") +
                                "\", 1); TABLENEXTCOL; BITMAP(\"" + file + "\", 1); TABLENEXTROW;</TABLE>");
  // Keeps the entries that draw a picture. Exactly one must remain: the failed picture draws
  // nothing and the good one is not drawn twice.
  const QStringList draws = pages.filter(QStringLiteral("StretchDraw"));
  ASSERT_EQ(draws.size(), 1) << pages.join(u'\n').toStdString();
  // Its left edge lies in the second column: past 10 mm of margin and the
  // 40 mm of the first column.
  const int left = draws[0].section(u' ', 1, 1).split(u',').value(0).toInt();
  // A picture wrongly put in the first cell would start near the 10 mm margin, far below this
  // bound. A position that cannot be read gives 0 and fails as well.
  EXPECT_GE(left, Report->MM_ToPixelsH(40)) << draws[0].toStdString();
}

}  // namespace
