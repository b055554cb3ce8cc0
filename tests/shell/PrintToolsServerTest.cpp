// Printing against the stand-in server on both databases: a grid's rows
// published into the variable store, the demo student list printed through
// the default chooser to a PDF, and the printout log rows its templates
// write.

#include "Components/controls/LigForm.h"
#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_Print.h"
#include "tests/shell/StudentGrid.h"
#include "tests/support/LoggedInFixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Prints from a student grid and from query rows in a logged-in session and checks three results:
// the lists in the global variable store, the text of the PDF, and the rows of G_PRINTOUT_LOG.
// SetUp installs the calculator and the log, points the default window at a PDF in a temporary
// folder and narrows the grid to three albums. A test then publishes rows, prints through the
// chooser and compares the outcome with values read directly from the database. The variable store
// and the log hook are global, so TearDown clears the group and the hook.
class PrintToolsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallExpressionCalculator();
    InstallPrintoutLog();
    ASSERT_TRUE(Dir.isValid());
    TDefaultReportsWindow::PdfFileName() = Dir.filePath("lista.pdf");
    Grid = MakeStudentGrid(Form, {"ID", "ALBUM", "NAME", "BIRTH_DATE"});
    // Three known albums give every published list a fixed length and order, and leave 100003
    // outside as proof that the filter reaches the printout.
    Grid->SetSQL_Filter("S.ALBUM IN ('100000','100001','100002')");
  }
  void TearDown() override {
    PrintoutLogHook = nullptr;
    VariableCUBE().RemoveVariablesInGroup("VARGRP_EWD_STUDENTS");
    // Form is still null when the base SetUp failed and this one returned early. It is freed
    // before the base TearDown, while the session is still there.
    if (Form) Form->Free();
    LoggedInTest::TearDown();
  }
  QStringList Rows(const char* AName) {
    QStringList rows;
    const TVariable* v = VariableCUBE().FindVariable(AName);
    if (!v) return {"<none>"};
    for (int i = 0; i < v->SL->Count(); ++i) rows << (*v->SL)[i];
    return rows;
  }
  // Needs the pdftotext program on the path; the "-" argument sends the text to standard output.
  // If it can't start or runs over 30 seconds, the returned sentence fails the text checks and
  // shows up in their messages.
  QString PdfText() {
    QProcess text;
    text.start("pdftotext", {TDefaultReportsWindow::PdfFileName(), "-"});
    if (!text.waitForFinished(30000)) return "pdftotext did not finish";
    return QString::fromUtf8(text.readAllStandardOutput());
  }
  // The log may already hold rows, so tests compare the count before and after a print and don't
  // expect a fixed number.
  QString LogCount() { return DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG"); }

  QTemporaryDir Dir;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
};

TEST_P(PrintToolsServerTest, GridRowsUnderTheFilterBecomeListsWithoutZeroTimes) {
  // Sorting by album makes the positions below predictable: row 1 is album 100001 and row 2 is
  // album 100002.
  ASSERT_TRUE(TOOL_AddGridDataToVariables(Grid, "P_", "S.ALBUM,S.ID", QString(), "VARGRP_EWD_STUDENTS"))
      << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Rows("P_ALBUM"), QStringList({"100000", "100001", "100002"}));
  const QString birth = DirectValue("SELECT BIRTH_DATE FROM E_STUDENTS WHERE ALBUM='100001'");
  ASSERT_FALSE(birth.isEmpty());
  // The first ten characters are the date alone: a value such as "2001-02-03 00:00:00" has to be
  // published as "2001-02-03".
  EXPECT_EQ(Rows("P_BIRTH_DATE")[1], birth.left(10));
  EXPECT_EQ(Rows("P_NAME")[2], DirectValue("SELECT NAME FROM E_STUDENTS WHERE ALBUM='100002'"));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(PrintToolsServerTest, GridNamingOfFieldsThatShareAName) {
  // Joining the table to itself on ID makes S, G and X the same student in each row, so the three
  // NAME columns must hold equal texts and only their variable names can differ.
  Grid->SQL_Table = "E_STUDENTS S JOIN E_STUDENTS G ON G.ID=S.ID JOIN E_STUDENTS X ON X.ID=S.ID";
  Grid->SetGridColumns("ID,NAME,GNAME,XNAME,ALBUM", QString(), QString());
  Grid->DefineSQL_Fields("S.ID,S.NAME,G.NAME,X.NAME,S.ALBUM", "ID,NAME,GNAME,XNAME,ALBUM");
  // The first NAME keeps the plain P_NAME, while the later ones take their table alias, as in
  // P_G_NAME. The rename replaces the whole name of S.ALBUM: NR_ALBUMU gets no "P_" prefix, and
  // P_ALBUM isn't created as well.
  ASSERT_TRUE(TOOL_AddGridDataToVariables(Grid, "P_", "S.ALBUM,S.ID", "S.ALBUM=NR_ALBUMU", "VARGRP_EWD_STUDENTS"));
  const QString name0 = DirectValue("SELECT NAME FROM E_STUDENTS WHERE ALBUM='100000'");
  for (const char* n : {"P_NAME", "P_G_NAME", "P_X_NAME"}) EXPECT_EQ(Rows(n)[0], name0) << n;
  EXPECT_EQ(Rows("NR_ALBUMU")[0], "100000");
  EXPECT_EQ(Rows("P_ALBUM"), QStringList({"<none>"}));
}

TEST_P(PrintToolsServerTest, AGridWithoutRowsPublishesNothing) {
  Grid->SetSQL_Filter("S.ALBUM=-1");
  EXPECT_FALSE(TOOL_AddGridDataToVariables(Grid, "P_", QString(), QString(), "VARGRP_EWD_STUDENTS"));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Brak danych do wydruku"}));
  EXPECT_EQ(Rows("P_ALBUM"), QStringList({"<none>"}));
}

TEST_P(PrintToolsServerTest, TheDemoStudentListPrintsToPdfAndLogsIt) {
  // The columns under their own names, as the student lists publish them.
  ASSERT_TRUE(TOOL_AddGridDataToVariables(Grid, QString(), "S.ALBUM,S.ID", QString(), "VARGRP_EWD_STUDENTS"));
  const QString before = LogCount();
  TOOL_ChooseTemplAndPrint(nullptr, "1", "1", 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  const QString text = PdfText();
  EXPECT_TRUE(text.contains("Lista studentów")) << text.toStdString();
  for (const char* album : {"100000", "100001", "100002"}) {
    const QString name = DirectValue(QStringLiteral("SELECT NAME FROM E_STUDENTS WHERE ALBUM='%1'").arg(album));
    // pdftotext may split a word where the glyphs are kerned.
    EXPECT_TRUE(QString(text).remove(' ').contains(QString(album) + name)) << album << text.toStdString();
  }
  EXPECT_FALSE(text.contains("100003"));
  EXPECT_EQ(LogCount().toInt(), before.toInt() + 1);
  const QString templ = DirectValue("SELECT ID FROM G_TEMPLATES WHERE CODE='LS'");
  const QString row = Direct("SELECT TEMPLATE_ID, PUSER, DESCRIPTION, STUD_ID FROM G_PRINTOUT_LOG "
                             "WHERE ID=(SELECT MAX(ID) FROM G_PRINTOUT_LOG)");
  // Fields in the reply are separated by {#}, so one pattern checks template, user, description
  // and a student ID of 0, in the order of the SELECT.
  EXPECT_TRUE(row.contains(templ + "{#}" + Session->FUserCode + "{#}Wydruk listy studentów{#}0{#}")) << row.toStdString();
  // The run's own variables are gone; the caller's stay.
  EXPECT_EQ(VariableCUBE().FindVariable("TEMPL_ID"), nullptr);
  EXPECT_NE(VariableCUBE().FindVariable("ALBUM"), nullptr);
}

// The print of a list window's chosen rows (the register of disclosures
// and the user accounts print through it): the rows' columns are the lists
// of the group while the register's demo template (kind 1, subkind 32)
// prints them, and the group is gone afterwards, also when no template
// matches.
TEST_P(PrintToolsServerTest, ChosenRowsPrintAsListsOfTheirGroupAndTheGroupGoes) {
  TDbTable rows(QStringLiteral("G_DATA_SHARE_REQUEST G LEFT JOIN E_STUDENTS S ON (G.STUDENT_ID=S.ID)"),
                QStringLiteral("G.ID, S.ALBUM, S.NAME, S.FORENAME, G.SHARE_DATE, G.SHARE_INFO"), QStringLiteral("G.ID"),
                QStringLiteral("G.SHARE_INFO = 'Przebieg studiów'"), QStringLiteral("G.ID"));
  ASSERT_TRUE(rows.ReadFromTable_Limit(0, QString(), QString(), drmNormal, false));
  const QString album = DirectValue("SELECT S.ALBUM FROM G_DATA_SHARE_REQUEST G JOIN E_STUDENTS S ON "
                                    "(G.STUDENT_ID=S.ID) WHERE G.SHARE_INFO = 'Przebieg studiów'");
  ASSERT_FALSE(album.isEmpty());
  struct TCase {
    const char* Name;
    QStringList Kinds;
    bool Printed;
  } cases[] = {{"the register's template", {"1", "32"}, true}, {"no template of the kinds", {"1", "999"}, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both cases share one PDF path. Without the removal, the file of the first case would still
    // be there in the second and look like a printout.
    QFile::remove(TDefaultReportsWindow::PdfFileName());
    Msgs->Clear();
    TOOL_PrintChosenRows(nullptr, "VARGRP_DATA_SHARE", rows, c.Kinds);
    EXPECT_EQ(QFile::exists(TDefaultReportsWindow::PdfFileName()), c.Printed);
    if (c.Printed) {
      const QString text = PdfText();
      EXPECT_TRUE(text.contains("Rejestr udostępniania danych osobowych")) << text.toStdString();
      EXPECT_TRUE(text.contains(album + " ")) << text.toStdString();
      EXPECT_TRUE(text.contains("2026-04-15")) << text.toStdString();
      EXPECT_EQ(Msgs->Boxes(), QStringList());
    } else {
      EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Brak odpowiedniego szablonu wydruku!"}));
    }
    // Checked after both cases, because the group has to be emptied whether or not a template was
    // found.
    for (const char* name : {"ALBUM", "SHARE_DATE", "SHARE_INFO"}) EXPECT_EQ(Rows(name), QStringList({"<none>"})) << name;
  }
}

TEST_P(PrintToolsServerTest, ABangPrintsTheFirstMatchOrWarns) {
  const QString before = LogCount();
  TOOL_ChooseTemplAndPrint(nullptr, "1", "!147", 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_TRUE(PdfText().contains("Zaświadczenie o studiach"));
  EXPECT_EQ(LogCount().toInt(), before.toInt() + 1);

  // Removes the certificate printed above, so that the existence check below speaks only for the
  // second call.
  QFile::remove(TDefaultReportsWindow::PdfFileName());
  TOOL_ChooseTemplAndPrint(nullptr, "1", "!999", 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Brak odpowiedniego szablonu wydruku!"}));
  EXPECT_FALSE(QFile::exists(TDefaultReportsWindow::PdfFileName()));
  // Still one more than at the start: the call without a matching template adds no log row.
  EXPECT_EQ(LogCount().toInt(), before.toInt() + 1);
}

TEST_P(PrintToolsServerTest, TheLogKeepsTheFirst500CharactersOfTheDescription) {
  // TOOL_WritePrintoutLog gets only the student and the description; the template ID 3 expected in
  // the row comes from this variable. Its group is the one TearDown removes.
  VariableCUBE().AddVariableString("TEMPL_ID", "3", "VARGRP_EWD_STUDENTS");
  // The text has 499 + 3 + 98 = 600 characters, and "ą" is the 500th. It takes two bytes in UTF-8,
  // so a limit counted in bytes would cut through it, while a limit in characters keeps it whole
  // and drops "bc" and the rest.
  const QString description = QString(499, u'a') + "ąbc" + QString(98, u'z');
  TOOL_WritePrintoutLog("12", description);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  const QString row = Direct("SELECT STUD_ID, TEMPLATE_ID, DESCRIPTION FROM G_PRINTOUT_LOG "
                             "WHERE ID=(SELECT MAX(ID) FROM G_PRINTOUT_LOG)");
  EXPECT_TRUE(row.contains("12{#}3{#}" + QString(499, u'a') + "ą{#}")) << row.toStdString();
}

// The Boolean parameter picks the database, so each test above runs once on either one.
INSTANTIATE_TEST_SUITE_P(Db, PrintToolsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
