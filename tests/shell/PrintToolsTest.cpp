// Template choice and printing over a chooser that offers fixed templates
// (the report windows' own chooser is not part of this library) and the
// real report window, and the publishers of a result table and a record.

#include "Components/monit/Monit.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_Print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Follows a print run call by call by putting a chooser with fixed templates and a watched report
// window behind the two factories. SetUp installs the factories; whatever they make holds a
// reference to the fixture's one TSeen and writes its calls, flags and lifetime there. A full run
// asks the chooser, prepares each template with a page break between them, finishes the reports
// and, depending on the mode, previews them. The tests compare that trace and then check that the
// chooser and the run's variables are gone.
struct TTemplate {
  QString ID, Name, Text;
};

// What the fakes saw, shared by the test and the objects the factories make.
struct TSeen {
  QStringList Calls;  // "PrintWOQ", "ShowModal", "Prepare <name>", "NewPage", "Finish", "Preview", ...
  bool EnableMail = false;
  QString Subtypes;
  bool CSVMode = false, HTML = false, Mail = false;
  int CancelAt = 0;  // 1-based template run that the user cancels in
  bool ChooserAlive = false;
  QString RunMadeVariable;  // created by the window during each run
};

// Gives the same prepared Answer from both ways of asking. The constructor and destructor switch
// ChooserAlive, which lets a test see exactly when the printing code lets go of the chooser.
class TFakeChooser : public IReportsChooser {
public:
  TFakeChooser(TSeen& ASeen, std::vector<TTemplate> ATemplates, int AAnswer, bool AMail)
      : Seen(ASeen), Templates(std::move(ATemplates)), Answer(AAnswer), Mail(AMail) {
    Seen.ChooserAlive = true;
  }
  ~TFakeChooser() override { Seen.ChooserAlive = false; }
  int PrintWOQ() override {
    Seen.Calls << "PrintWOQ";
    // Printing without a question takes just the first template. The min matters for an empty
    // offer: resize(1) alone would add a blank template.
    if (Answer == mrOk) Templates.resize(std::min<size_t>(1, Templates.size()));
    return Answer;
  }
  int ShowModal() override {
    Seen.Calls << "ShowModal";
    return Answer;
  }
  int SelectedReportsCount() const override { return int(Templates.size()); }
  QString SelTemplID(int I) const override { return Templates[size_t(I)].ID; }
  QString SelTemplName(int I) const override { return Templates[size_t(I)].Name; }
  QString Template(int I) const override { return Templates[size_t(I)].Text; }
  bool MailFlag() const override { return Mail; }
  // Fixed to false, so an HTML copy seen in a test can only come from the mail flag.
  bool SaveToHTML() const override { return false; }
  TSeen& Seen;
  std::vector<TTemplate> Templates;
  int Answer;
  bool Mail;
};

// The real report window, watched.
class TWatchedWindow : public TDefaultReportsWindow {
public:
  explicit TWatchedWindow(TSeen& ASeen) : Seen(ASeen) {}
  // TEMPL_ID has to be in the store before this call, as its value is read without a null check.
  // The report flags are noted before the base class runs, so they show what the caller had set up
  // for this template.
  void PrepareReport(const QString& ATemplate, const QString& AName) override {
    ++Runs;
    Seen.Calls << "Prepare " + AName + " " + VariableCUBE().FindVariable("TEMPL_ID")->sValue();
    Seen.CSVMode = ppReport().CSV_ExportMode;
    Seen.HTML = ppReport().GenerateHTML;
    Seen.Mail = ppReport().EnableSendMail;
    TDefaultReportsWindow::PrepareReport(ATemplate, AName);
    // Acts as a variable that the window itself creates during a run. The number makes each one
    // distinct (RUN_MADE_1, RUN_MADE_2), so the cleanup can be checked for every run.
    Seen.RunMadeVariable = "RUN_MADE_" + QString::number(Runs);
    VariableCUBE().AddVariableString(Seen.RunMadeVariable, "x");
    // Cancels only after the template has been processed. Runs is already 1 in the first run, so
    // the default CancelAt of 0 never matches.
    if (Runs == Seen.CancelAt) FCanceled = true;
  }
  // Like FinishReports, this only leaves a note and doesn't call the base class; PrepareReport and
  // ShowModal do pass on to it.
  void NewPage() override { Seen.Calls << "NewPage"; }
  void FinishReports(bool) override { Seen.Calls << "Finish"; }
  int ShowModal() override {
    Seen.Calls << QStringLiteral("Preview %1 pages").arg(PageCount());
    return TDefaultReportsWindow::ShowModal();
  }
  TSeen& Seen;
  int Runs = 0;
};

class PrintToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExpressionCalculator();
    ASSERT_TRUE(Dir.isValid());
    TDefaultReportsWindow::PdfFileName() = Dir.filePath("out.pdf");
    // The factory reads Offered, Answer and MailFlag when a chooser is made, so a test can still
    // change them after SetUp.
    SetReportsChooserFactory([this](TComponent*, const QString&, const QString& ASubtypes, bool AMail) {
      Seen.EnableMail = AMail;
      Seen.Subtypes = ASubtypes;
      return std::make_unique<TFakeChooser>(Seen, Offered, Answer, MailFlag);
    });
    SetReportsWindowFactory([this](IReportsChooser&) { return std::make_unique<TWatchedWindow>(Seen); });
    Capture.Responder = [](const TMessageCall&) { return int(mrOk); };
  }
  void TearDown() override {
    // Both factories capture this fixture, and left installed they would point to a destroyed
    // object in the next test.
    SetReportsChooserFactory(nullptr);
    SetReportsWindowFactory(nullptr);
    VariableCUBE().RemoveVariablesInGroup("VARGRP_TEST");
  }
  // Leaves out the calls from functions with "Wait" in their name, so that only the other messages
  // count.
  QStringList Boxes() const {
    QStringList texts;
    for (const TMessageCall& c : Capture.Calls())
      if (!c.Function.contains("Wait")) texts << c.Text;
    return texts;
  }
  // Template A also assigns $MADE, which gives the cancel test a variable created by template text
  // to look for.
  static std::vector<TTemplate> Three() {
    return {{"11", "A", "$MADE = 1; PRINT(\"jeden\");"},
            {"12", "B", "PRINT(\"dwa\");"},
            {"13", "C", "PRINT(\"trzy\");"}};
  }

  QTemporaryDir Dir;
  TSeen Seen;
  std::vector<TTemplate> Offered = Three();
  int Answer = mrOk;
  bool MailFlag = false;
  UiTest::MessageCapture Capture;
};

TEST_F(PrintToolsTest, PrintModesSetTheOutputsAndThePreview) {
  const struct {
    int Mode;
    bool EnableMail, CSV, Preview;
  } cases[] = {{0, false, false, true}, {1, true, true, false}, {2, true, false, true}};
  // Mode 0 only previews, mode 1 allows mail and writes CSV without a preview, and mode 2 allows
  // mail and previews.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Assigning into the same object clears the trace of the previous mode while references to
    // Seen stay valid.
    Seen = TSeen();
    TOOL_ChooseTemplAndPrint(nullptr, "5", "7,100", c.Mode);
    EXPECT_EQ(Seen.EnableMail, c.EnableMail);
    EXPECT_EQ(Seen.Subtypes, "7,100");
    EXPECT_EQ(Seen.CSVMode, c.CSV);
    // Page breaks stand between templates only: three templates give two NewPage calls, with none
    // after the last.
    QStringList expected{"ShowModal", "Prepare A 11", "NewPage", "Prepare B 12", "NewPage", "Prepare C 13", "Finish"};
    if (c.Preview) expected << "Preview 3 pages";
    EXPECT_EQ(Seen.Calls, expected);
    EXPECT_FALSE(Seen.ChooserAlive);
  }
  EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(PrintToolsTest, MailFlagSwitchesOnTheHTMLCopyAndTheMailing) {
  MailFlag = true;
  Offered.resize(1);
  TOOL_ChooseTemplAndPrint(nullptr, "5", "-1", 2);
  EXPECT_TRUE(Seen.HTML);
  EXPECT_TRUE(Seen.Mail);
}

TEST_F(PrintToolsTest, ABangPrintsTheFirstTemplateWithoutAsking) {
  TOOL_ChooseTemplAndPrint(nullptr, "5", "!147", 0);
  // The bang is an instruction to the caller and is stripped before the subtypes reach the
  // chooser.
  EXPECT_EQ(Seen.Subtypes, "147");
  EXPECT_EQ(Seen.Calls, QStringList({"PrintWOQ", "Prepare A 11", "Finish", "Preview 1 pages"}));

  // The chooser reports that nothing fits; nothing runs.
  Seen = TSeen();
  Answer = mrCancel;
  TOOL_ChooseTemplAndPrint(nullptr, "5", "!147", 0);
  EXPECT_EQ(Seen.Calls, QStringList({"PrintWOQ"}));
  EXPECT_FALSE(Seen.ChooserAlive);
}

TEST_F(PrintToolsTest, CancelInTheSecondOfThreeStopsWithoutPreviewAndFreesTheRunsVariables) {
  Seen.CancelAt = 2;
  VariableCUBE().AddVariableString("KEPT", "caller's", "VARGRP_TEST");
  TOOL_ChooseTemplAndPrint(nullptr, "5", "-1", 0);
  // Template B runs to its end and its page break still follows, since the cancel takes effect
  // only before the next template. C, Finish and the preview are missing.
  EXPECT_EQ(Seen.Calls, QStringList({"ShowModal", "Prepare A 11", "NewPage", "Prepare B 12", "NewPage"}));
  EXPECT_EQ(VariableCUBE().FindVariable("MADE"), nullptr);
  EXPECT_EQ(VariableCUBE().FindVariable("RUN_MADE_1"), nullptr);
  EXPECT_EQ(VariableCUBE().FindVariable("RUN_MADE_2"), nullptr);
  EXPECT_EQ(VariableCUBE().FindVariable("TEMPL_ID"), nullptr);
  // KEPT was created before the run began, so the cleanup of the run's own variables must leave it
  // alone.
  ASSERT_NE(VariableCUBE().FindVariable("KEPT"), nullptr);
  EXPECT_FALSE(VariableCUBE().Recording());
  EXPECT_FALSE(Seen.ChooserAlive);
}

TEST_F(PrintToolsTest, TheDefaultWindowPrintsEveryTemplateIntoOnePdf) {
  SetReportsWindowFactory(nullptr);
  TOOL_ChooseTemplAndPrint(nullptr, "5", "-1", 0);
  QFile pdf(TDefaultReportsWindow::PdfFileName());
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(PrintToolsTest, TwoStepChoiceListsTheVariablesThenPrints) {
  Offered = {{"21", "A", "PRINT($P_NAME); PRINT($P_ALBUM);"}, {"22", "B", "PRINT($Q_DATE);"}};
  QStringList names;
  // The first step asks the user and collects the variables named in all chosen templates, but
  // prints nothing. The choice keeps the chooser alive for the second step.
  TTemplateChoice choice = TOOL_ChooseTemplate(nullptr, "5", "-1", 0, &names);
  ASSERT_TRUE(choice);
  for (const char* n : {"P_NAME", "P_ALBUM", "Q_DATE"}) EXPECT_TRUE(names.contains(n, Qt::CaseInsensitive)) << n;
  EXPECT_EQ(Seen.Calls, QStringList({"ShowModal"}));
  TOOL_PrintTemplate(choice);
  // Printing uses the choice up: it is empty afterwards and its chooser has been released, so it
  // can't be printed twice.
  EXPECT_FALSE(choice);
  EXPECT_FALSE(Seen.ChooserAlive);
  EXPECT_EQ(Seen.Calls, QStringList({"ShowModal", "Prepare A 21", "NewPage", "Prepare B 22", "Finish",
                                     "Preview 2 pages"}));
}

TEST_F(PrintToolsTest, TwoStepChoiceWithoutANamesListOrAnswerGivesNothing) {
  EXPECT_FALSE(TOOL_ChooseTemplate(nullptr, "5", "-1", 0, nullptr));
  // Without a list for the names the call gives up before it asks, so not even ShowModal is noted.
  EXPECT_TRUE(Seen.Calls.isEmpty());
  Answer = mrCancel;
  QStringList names;
  EXPECT_FALSE(TOOL_ChooseTemplate(nullptr, "5", "-1", 0, &names));
  EXPECT_FALSE(Seen.ChooserAlive);
}

TEST_F(PrintToolsTest, AChoiceDroppedBeforePrintingFreesTheChooser) {
  QStringList names;
  {
    TTemplateChoice choice = TOOL_ChooseTemplate(nullptr, "5", "-1", 0, &names);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(Seen.ChooserAlive);
  }
  EXPECT_FALSE(Seen.ChooserAlive);
  EXPECT_EQ(Seen.Calls, QStringList({"ShowModal"}));
  // A moved choice is freed once, by its new holder.
  TTemplateChoice moved;
  {
    TTemplateChoice choice = TOOL_ChooseTemplate(nullptr, "5", "-1", 0, &names);
    // Ownership passes to the outer variable, so the end of this block must not free the chooser.
    moved = std::move(choice);
  }
  EXPECT_TRUE(Seen.ChooserAlive);
  moved.Reset();
  EXPECT_FALSE(Seen.ChooserAlive);
}

}  // namespace
