#pragma once
// Templates run on the report canvas through RunTemplate: the fixture keeps
// the canvas of the last run, counts the user-defined instructions that
// reach its handler and records every message box.

#include "Components/monit/LibProgressBar.h"
#include "foundation/text/LibStrings.h"
#include "tests/printouts/engine/EngineTestSupport.h"
#include "Components/monit/Monit.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/RunTemplate.h"
#include "printouts/engine/ScriptExecute.h"
#include "tests/printouts/engine/ReportFixture.h"

#include <functional>

class TemplateRunTest : public LigReportTest {
protected:
  void SetUp() override {
    LigReportTest::SetUp();
    InstallExpressionCalculator();
    Capture.Responder = [this](const TMessageCall& C) { return Answer ? Answer(C) : int(mrNo); };
  }
  void TearDown() override {
    if (Report) Report->Free();
    for (const QString& name : Published) VariableCUBE().RemoveVariable(UpperCasePL(name));
    LigReportTest::TearDown();
  }

  // A list variable of the rows, removed after the test.
  void List(const QString& AName, int ARows, const QString& APrefix = QString()) {
    TStringList rows;
    for (int i = 1; i <= ARows; ++i) rows.Add(APrefix + QString::number(i));
    VariableCUBE().AddVariableDBList(AName, rows, QString(), false);
    Published << AName;
  }

  // Runs the template on a fresh canvas (Arial 11) and gives its pages.
  QStringList Run(const QString& AText) {
    if (Report) Report->Free();
    Report = NewReport();
    Report->BeginDoc();
    Report->SetFontName(QStringLiteral("Arial"));
    Report->SetFontSize(11);
    Parsed = RunTemplate(*Report, Script, {AText, QStringLiteral("7"), Handler()});
    return PagesText(*Report);
  }

  // The handler of user-defined instructions: counts them, hands them to
  // OnUserDefined, and answers true unless that says otherwise.
  TMainScript::TExecuteEvent Handler() {
    if (NoHandler) return nullptr;
    return [this](TInstruction& I, bool& AOk) {
      ++UserDefinedCalls;
      AOk = OnUserDefined ? OnUserDefined(I) : true;
    };
  }

  // The texts of the message boxes shown, in order.
  QStringList Boxes() const {
    QStringList texts;
    for (const TMessageCall& c : Capture.Calls()) texts << c.Text;
    return texts;
  }
  int Questions() const {
    int n = 0;
    for (const TMessageCall& c : Capture.Calls()) n += c.Function.contains(QStringLiteral("Question")) ? 1 : 0;
    return n;
  }
  static QString RunGolden(const char* AName) {
    return QStringLiteral(TARVO_GOLDEN_DIR "/run/") + QString::fromLatin1(AName) + QStringLiteral(".txt");
  }

  UiTest::MessageCapture Capture;
  std::function<int(const TMessageCall&)> Answer;
  std::function<bool(TInstruction&)> OnUserDefined;
  bool NoHandler = false;
  int UserDefinedCalls = 0;
  bool Parsed = false;
  TMainScript Script;
  TLigReport* Report = nullptr;
  QStringList Published;
};
