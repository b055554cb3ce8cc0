// Templates run through their commands onto the canvas: the pages they leave
// (golden operation lists), the command defaults, tags, loops, WHILE,
// macros and the failure rules of a run.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/printouts/engine/TemplateRunSupport.h"

namespace {

// A probe: each time the run reaches this tag the fixture's handler raises UserDefinedCalls, so
// the count shows which parts of a template ran and how often.
const QString UserTag = QStringLiteral("<MONIT_VALUE name=x>");

TEST_F(TemplateRunTest, TemplatesMatchTheirGoldenPages) {
  // The lists outlive a single Run and are removed in TearDown, so one set serves all the rows.
  List("L1", 3, "a");
  List("L2", 3, "b");
  const struct {
    const char* Golden;
    QString Text;
  } rows[] = {
      {"print-size", "SETFONTSIZE(10); PRINT(\"duży\", 14); PRINT(\"zwykły\"); PRINT(\"bez liczby\", \"x\");"},
      {"print-bold", "PRINTBOLD(\"a\"); PRINT(\"b\"); BOLDON; PRINTBOLD(\"c\"); PRINT(\"d\"); BOLDOFF; PRINT(\"e\");"},
      {"header-per-page",
       "$N = \"pierwsza\"; HEADER(\"$N\", \"\", \"prawa\"); PRINT(\"a\"); NEWPAGE; $N = \"druga\"; PRINT(\"b\");"},
      {"tags", "<font size=14 Name=\"Courier New\"><B>PRINT(\"x\");</b><PRINT text=\"y z\"><br><FONT color=red>"
               "<print TEXT=czerwony>"},
      {"loops", "LOOPTAGS(\"L1,L2\"); PRINTNB($L1); PRINT($L2); LOOPTAGSEND;\r\n"
                "<LOOP_TAGS iterate=\"L2\" sort=\"L2\" sort_types=\"STR\">PRINT(\"tag $L2\");</LOOP_TAGS>"},
      {"macros", "NEWMACRO(m); BEGIN PRINT(\"w makrze\"); END;\r\nPRINT(\"przed\"); RUNMACRO(m); RUNMACRO(M);"},
      {"if-while", "$I = 0; WHILE $I < 3 DO BEGIN $I = $I + 1; IF $I = 2 THEN PRINT(\"dwa\") ELSE PRINT($I); END;"},
      {"page-count-footer", "FOOTER(\"\", \"Strona $PAGE_NO z $PAGE_COUNT\", \"\"); PRINT(\"a\"); NEWPAGE; PRINT(\"b\");"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Golden);
    const QStringList pages = Run(r.Text);
    EXPECT_TRUE(Parsed);
    EXPECT_EQ(UiTest::CompareWithGolden(pages, RunGolden(r.Golden)), QString());
    // The boxes add up over the rows, so one shown by an earlier row fails the later rows as well.
    EXPECT_EQ(Boxes(), QStringList());
  }
}

// Each Run starts again from Arial 11 without bold. A size that is not a number is ignored by
// PRINT, and PRINTBOLD puts back the state it found: bold stays off in the first run and on in the
// second.
TEST_F(TemplateRunTest, CommandsTakeTheirDefaults) {
  Run("PRINT(\"a\", 14); SETFONTSIZE(9); PRINT(\"b\", \"x\"); PRINTBOLD(\"c\");");
  EXPECT_EQ(Report->iFontSize, 9);
  EXPECT_FALSE(Report->bBold);
  Run("BOLDON; PRINTBOLD(\"c\"); <FONT SIZE=13>");
  EXPECT_TRUE(Report->bBold);
  EXPECT_EQ(Report->iFontSize, 13);
  EXPECT_EQ(Report->sFontName, QStringLiteral("Arial"));
  EXPECT_EQ(Report->FontColor, clBlack);
  Run("BEGINLAYOUTMDF; SETFONTSIZE(); MARGINTOP(); MARGINLEFT(\"x\"); FINISHLAYOUTMDF;");
  // The default of an empty SETFONTSIZE is 12, not the 11 that Run had set. An empty or unreadable
  // margin becomes 15.
  EXPECT_EQ(Report->iFontSize, 12);
  EXPECT_DOUBLE_EQ(Report->MarginTop(), 15);
  EXPECT_DOUBLE_EQ(Report->MarginLeft(), 15);
  Run("BEGINLAYOUTMDF; MARGINTOP(30); FINISHLAYOUTMDF; PAGESETTINGS();");
  // PAGESETTINGS without values overrides the 30 set just before it.
  EXPECT_DOUBLE_EQ(Report->MarginTop(), 15);
  EXPECT_DOUBLE_EQ(Report->MarginBottom(), 15);
  EXPECT_DOUBLE_EQ(Report->MarginRight(), 15);
  EXPECT_DOUBLE_EQ(Report->MarginBinding(), 0);
  EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(TemplateRunTest, LogWriteCallsTheHookOnlyWhenInstalled) {
  QStringList calls;
  PrintoutLogHook = [&](const QString& APerson, const QString& ADescription) { calls << APerson + "|" + ADescription; };
  Run("$P = 12; LOGWRITE($P, \"zaświadczenie\");");
  // The hook is global and refers to the local list, so it must be gone before the test returns.
  // The next run shows that LOGWRITE without a hook is passed over and the template goes on.
  PrintoutLogHook = nullptr;
  EXPECT_EQ(calls, QStringList{"12|zaświadczenie"});
  Run("LOGWRITE(1, \"x\"); PRINT(\"po\");");
  EXPECT_EQ(calls.size(), 1);
  EXPECT_TRUE(PagesText(*Report).join("\n").contains("po"));
  EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(TemplateRunTest, EveryKindButTheControlOnesHasOneCommand) {
  const TReportCommandRegistry& registry = TReportCommandRegistry::GetInstance();
  // The kinds that have no command in the registry. A new kind needs either a registered command
  // or a place in this list.
  const QList<TInstructionKind> none{cmdIf, cmdWhile, cmdAssign, cmdLoopTagsEnd};
  for (int k = 0; k < InstructionKindCount; ++k) {
    const auto kind = TInstructionKind(k);
    SCOPED_TRACE(GetInstructionText(kind));
    EXPECT_EQ(registry.GetCommand(kind) != nullptr, !none.contains(kind));
  }
  // cmdPrint already has its command, so a second registration must throw.
  EXPECT_THROW(const_cast<TReportCommandRegistry&>(registry).RegisterCommand(cmdPrint, nullptr), std::logic_error);
}

// The file statements reach the canvas's file outputs: one CSV, one XML and
// one text file from one template, each named through the save dialog.
TEST_F(TemplateRunTest, FileStatementsWriteTheirFiles) {
  QTemporaryDir dir;
  // Taken one by one as the dialogs open, so the order must follow the template: CSV, XML, then
  // text.
  QStringList answers{dir.filePath("lista.csv"), dir.filePath("lista.xml"), dir.filePath("opis.txt")};
  UiTest::SaveDialogResponder responder{[&](const TSaveDialog&) { return answers.isEmpty() ? QString() : answers.takeFirst(); }};
  UiTest::MessageCapture capture;
  Run("CSVGETFILENAME; CSVPUTDATA(\"Nowak\"); CSVPUTDATA(\"Jan Maria\"); CSVNEXTLINE; CSVSAVEFILE;"
      "XMLGETFILENAME; XMLBEGIN(\"lista\"); XMLPUT(\"imie\", \"Jan\"); XMLEND(\"lista\"); XMLSAVEFILE;"
      "CREATEFILE(\"txt\"); WRITETOFILE(\"wiersz\"); CLOSEFILE;");
  EXPECT_EQ(responder.Calls(), 3);
  auto read = [](const QString& APath) {
    QFile f(APath);
    // A file that was not written reads as "(none)", which makes the checks below fail with a
    // readable text.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  const QByteArray csv = read(dir.filePath("lista.csv"));
  // Only the field with a blank is quoted.
  EXPECT_TRUE(csv.startsWith("Nowak;\"Jan Maria\"")) << csv.toStdString();
  EXPECT_TRUE(csv.endsWith("\r\n")) << csv.toStdString();
  const QByteArray xml = read(dir.filePath("lista.xml"));
  EXPECT_TRUE(xml.contains("<lista>") && xml.contains("<imie>Jan</imie>") && xml.contains("</lista>")) << xml.toStdString();
  EXPECT_TRUE(read(dir.filePath("opis.txt")).startsWith("wiersz")) << read(dir.filePath("opis.txt")).toStdString();
}

// ------------------------------------------------------------------ tags

TEST_F(TemplateRunTest, TagParametersReachTheCommandsEvaluated) {
  VariableCUBE().AddVariableString("SZER", "30");
  // TearDown removes just the names listed here, and a variable added directly does not list
  // itself.
  Published << "SZER";
  ASSERT_TRUE(Script.PrepareForParsing("<TABLE BORDER=1 COLUMNS=\"3\" WIDTHS=\"20,$SZER\" name=\"a b\">"));
  ASSERT_TRUE(Script.Parse());
  auto& tag = *Script.Items.at(0);
  // Parsing leaves the parameters as written; this call replaces $SZER by 30, even inside quotes,
  // and drops the quotes. The script is not executed, so no report is needed.
  tag.TranslateParams();
  EXPECT_EQ(tag.ValParamsAll(), "BORDER=1 COLUMNS=3 WIDTHS=20,30 name=a b");
}

TEST_F(TemplateRunTest, UserDefinedTagsGoToTheHandler) {
  QStringList seen;
  OnUserDefined = [&](TInstruction& I) {
    seen << I.KindName + ":" + I.FValParams.join(";");
    // False for MONIT_LIST ends the block that holds it, so "nie" is not printed, but the template
    // goes on after the IF. The closing tag also reaches the handler, with a slash before its name
    // and no values.
    return I.KindName != "MONIT_LIST";
  };
  Run("<VARIABLES name=\"a b\" x=1>PRINT(\"1\");\r\nIF 1 = 1 THEN BEGIN <MONIT_LIST a=1> PRINT(\"nie\"); END;\r\n"
      "PRINT(\"2\");</VARIABLES>");
  EXPECT_EQ(seen, (QStringList{"VARIABLES:name=a b;x=1", "MONIT_LIST:a=1", "/VARIABLES:"}));
  const QString pages = PagesText(*Report).join("\n");
  EXPECT_TRUE(pages.contains("\"1\"") && pages.contains("\"2\"")) << pages;
  EXPECT_FALSE(pages.contains("nie"));
  // Without a handler the tag ends its block, quietly.
  NoHandler = true;
  Run("PRINT(\"1\"); <VARIABLES a=1> PRINT(\"2\");");
  // One text only: the PRINT after the unhandled tag did not run.
  EXPECT_EQ(PagesText(*Report).filter("TextOut").size(), 1);
  EXPECT_EQ(Boxes(), QStringList());
}

// L1 and l1 count as the same list. The refusal comes from the parser, so nothing of the template
// runs.
TEST_F(TemplateRunTest, ALoopTagNamingOneListTwiceIsRefused) {
  List("L1", 2);
  Run("<LOOP_TAGS iterate=\"L1, l1\">PRINT($L1);</LOOP_TAGS>");
  EXPECT_FALSE(Parsed);
  ASSERT_FALSE(Boxes().isEmpty());
  EXPECT_TRUE(Boxes()[0].contains("wielokrotne wystąpienia zmiennych")) << Boxes()[0];
  EXPECT_EQ(Report->PageCount(), 1);
}

// ----------------------------------------------------------------- loops

TEST_F(TemplateRunTest, LoopsRunToTheShortestListAndWarnOfMissingData) {
  List("L3", 3);
  List("L5", 5);
  List("E", 0);
  List("F", 0);
  // The shortest list sets the rounds: L5 with L3 gives 3. When all lists of LOOPTAGS are empty
  // the loop is skipped silently, when only some are, a warning names the empty one. The tag form
  // is stricter: an empty list there fails the run, so the instruction after it is not reached.
  const struct {
    QString Text;
    int Rounds;
    bool After;  // the instruction after the loop ran
    QString Box;
  } rows[] = {
      {"LOOPTAGS(E); " + UserTag + " LOOPTAGSEND; " + UserTag, 0, true, ""},
      {"LOOPTAGS(\"E,F\"); " + UserTag + " LOOPTAGSEND; " + UserTag, 0, true, ""},
      {"LOOPTAGS(\"E, L3\"); " + UserTag + " LOOPTAGSEND; " + UserTag, 0, true,
       "<b>Ostrzeżenie:</b> Pętla LOOPTAGS nie zostanie wykonana z powodu braku danych w zmiennej: <bb>E</bb>"},
      {"LOOPTAGS(\"L5,L3\"); " + UserTag + " LOOPTAGSEND; " + UserTag, 3, true, ""},
      {"<LOOP_TAGS iterate=\"L3,L5\">" + UserTag + "</LOOP_TAGS>" + UserTag, 3, true, ""},
      {"<LOOP_TAGS iterate=\"E\">" + UserTag + "</LOOP_TAGS>" + UserTag, 0, false,
       "<big>Błąd wykonania instrukcji!</big>||||(...)<RB>< LOOP_TAGS \"E\" >\r\n    < MONIT_VALUE name=x >\r\n</RB>"
       "< MONIT_VALUE name=x >\r\n(...)"},
      {"LOOPTAGS(NIEMA); " + UserTag + " LOOPTAGSEND; " + UserTag, 0, true, "Niezdefiniowana zmienna: \"NIEMA\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Text.toStdString());
    // A capture for each row, so that the boxes compared are those of this row alone.
    UiTest::MessageCapture capture;
    UserDefinedCalls = 0;
    Run(r.Text);
    // For L5 with L3 that makes 3 + 1 = 4 calls.
    EXPECT_EQ(UserDefinedCalls, r.Rounds + (r.After ? 1 : 0));
    QStringList boxes;
    for (const TMessageCall& c : capture.Calls()) boxes << c.Text;
    EXPECT_EQ(boxes, r.Box.isEmpty() ? QStringList() : QStringList{r.Box});
  }
}

// The question comes when 10,001 rounds have run, one past the limit. Answering No ends the loop
// but not the template, so "po" is still printed, and the remaining 1,999 rows are left out.
TEST_F(TemplateRunTest, ALongLoopAsksOnceAfterTenThousandRounds) {
  List("DUZO", 12000);
  int asked = 0, roundsWhenAsked = 0;
  Answer = [&](const TMessageCall& C) {
    ++asked;
    roundsWhenAsked = UserDefinedCalls;
    EXPECT_TRUE(C.Text.contains("Szablon wykonał 10000 powtórzeń pętli LOOPTAGS")) << C.Text;
    return int(mrNo);
  };
  Run("LOOPTAGS(DUZO); " + UserTag + " LOOPTAGSEND; PRINT(\"po\");");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(roundsWhenAsked, 10001);
  EXPECT_EQ(UserDefinedCalls, 10001);
  EXPECT_TRUE(PagesText(*Report).join("\n").contains("po"));
}

// As with the long list loop, the question comes one round past the limit, here at 1,001, and No
// ends just the loop.
TEST_F(TemplateRunTest, WhileAsksAfterAThousandRounds) {
  Answer = [&](const TMessageCall& C) {
    EXPECT_TRUE(C.Text.contains("Szablon wykonał 1000 powtórzeń poniższego bloku")) << C.Text;
    EXPECT_TRUE(C.Text.contains("Powtarzany blok instrukcji:||<b>WHILE</b> (1 = 1)")) << C.Text;
    return int(mrNo);
  };
  Run("WHILE 1 = 1 DO BEGIN " + UserTag + " END; PRINT(\"po\");");
  EXPECT_EQ(UserDefinedCalls, 1001);
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(PagesText(*Report).join("\n").contains("po"));
}

TEST_F(TemplateRunTest, ASilencedWhileQuestionComesBackAfterAHundredThousandRounds) {
  {
    // The user ticks "the same answer" and says Yes once.
    UiTest::MessageCapture none;
    // With the interceptor off, QuestionIgn opens its real window, so the responder can tick the
    // box in it.
    SetMessageInterceptor(nullptr);
    UiTest::ModalResponder responder([](TCustomForm& F) {
      dynamic_cast<TfrmMonit&>(F).chbIgnore->SetChecked(true);
      F.SetModalResult(mrYes);
    });
    // The same key that the WHILE question uses, so the Yes stored here answers for it.
    ASSERT_TRUE(QuestionIgn(RepeatWhileKey, QStringLiteral("?")));
  }
  Answer = [&](const TMessageCall&) { return int(mrNo); };
  Run("WHILE 1 = 1 DO BEGIN " + UserTag + " END;");
  // The remembered Yes carries the loop over the limit of 1,000; at 100,000 rounds the question is
  // asked in spite of it, and the No ends the loop.
  EXPECT_EQ(UserDefinedCalls, 100000);
  EXPECT_EQ(Questions(), 1);
  // A loop over lists drops the remembered answer when it ends.
  List("L1", 1);
  Run("LOOPTAGS(L1); LOOPTAGSEND;");
  // The remembered answer is kept under the key with this suffix.
  EXPECT_FALSE(IgnoredMessages().contains(RepeatWhileKey + "#T#"));
}

TEST_F(TemplateRunTest, TheProgressWindowShowsForMoreThanSevenHundredSteps) {
  List("P700", 700);
  List("P701", 701);
  bool shown = false;
  OnUserDefined = [&](TInstruction&) {
    // Looked up during the run, as the window is gone once the run ends; once seen, it stays
    // noted.
    shown = shown || ProgressWindow() != nullptr;
    return true;
  };
  Run("LOOPTAGS(P700); " + UserTag + " LOOPTAGSEND;");
  EXPECT_FALSE(shown);
  Run("LOOPTAGS(P701); " + UserTag + " LOOPTAGSEND;");
  EXPECT_TRUE(shown);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

// The script is parsed once and executed twice, which Run cannot do, so the report and the hooks
// are set by hand. The report goes into the fixture's member so that TearDown frees it.
TEST_F(TemplateRunTest, AFailureWarnsOnceAndTheNextRunStartsClean) {
  List("X", 0);
  ASSERT_TRUE(Script.PrepareForParsing(UserTag + "<LOOP_TAGS iterate=\"X\">" + UserTag + "</LOOP_TAGS>" + UserTag +
                                       "IF 1 = 1 THEN BEGIN " + UserTag + " END;"));
  Report = NewReport();
  Report->BeginDoc();
  Script.Report = Report;
  Script.OnParseInstruction = [](TInstruction& I, bool& ARecognized) { ARecognized = TTagParser::CheckTag(I); };
  Script.OnExecute = Handler();
  ASSERT_TRUE(Script.Parse());
  EXPECT_FALSE(Script.Execute(false));
  // Only the tag before the loop ran: the empty list failed the run, and the IF block was not
  // reached.
  EXPECT_EQ(UserDefinedCalls, 1);
  EXPECT_EQ(Boxes().size(), 1);
  List("X", 2);
  EXPECT_TRUE(Script.Execute(false));
  // The second run makes five calls: one before the loop, two rounds, one after it and one in the
  // IF block. The box count stays at one, so this run added none.
  EXPECT_EQ(UserDefinedCalls, 1 + 5);
  EXPECT_EQ(Boxes().size(), 1);
}

TEST_F(TemplateRunTest, KeptParametersReplayTheirOldValues) {
  VariableCUBE().AddVariableString("V", "stare");
  Published << "V";
  ASSERT_TRUE(Script.PrepareForParsing("PRINT($V);"));
  // The result is dropped. The registry has to exist before Parse, because an instruction takes
  // its command while it is parsed.
  TReportCommandRegistry::GetInstance();
  Report = NewReport();
  Report->BeginDoc();
  Script.Report = Report;
  ASSERT_TRUE(Script.Parse());
  ASSERT_TRUE(Script.Execute(false));
  VariableCUBE().AddVariableString("V", "nowe");
  // With true the parameters keep the values of the previous run, so the new value of V shows up
  // only in the third run, which evaluates them again.
  ASSERT_TRUE(Script.Execute(true));
  ASSERT_TRUE(Script.Execute(false));
  Report->EndDoc(false);
  const QStringList texts = PagesText(*Report).filter("TextOut");
  // The three runs draw on the same canvas, one text each.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[0].endsWith("text=\"stare\""));
  EXPECT_TRUE(texts[1].endsWith("text=\"stare\""));
  EXPECT_TRUE(texts[2].endsWith("text=\"nowe\""));
}

TEST_F(TemplateRunTest, CancellingStopsTheLoopAfterTheRound) {
  List("L9", 9);
  OnUserDefined = [&](TInstruction& I) {
    // The count is raised before this is called, so the flag is set in the third round, ahead of
    // its PRINT.
    if (UserDefinedCalls == 3) I.MainScript->ExecutionAborted = true;
    return true;
  };
  Run("LOOPTAGS(L9); " + UserTag + " PRINT($L9); LOOPTAGSEND; PRINT(\"po\");");
  EXPECT_EQ(UserDefinedCalls, 3);
  const QStringList texts = PagesText(*Report).filter("TextOut");
  // The rest of the round is skipped too.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[1].endsWith("text=\"2\""));
}

// The tag stands before the inner RUNMACRO, so the 64 calls are the 64 levels entered. Reaching
// the limit fails the whole run: the tag after the macro is not counted, and a single box is shown
// for all the levels.
TEST_F(TemplateRunTest, ASelfCallingMacroStopsAtItsDepthLimit) {
  Run("NEWMACRO(m); BEGIN " + UserTag + " RUNMACRO(m); END;\r\nRUNMACRO(m); " + UserTag);
  EXPECT_EQ(UserDefinedCalls, 64);
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_TRUE(Boxes()[0].startsWith("<big>Błąd wykonania instrukcji!</big>||||")) << Boxes()[0];
  EXPECT_TRUE(Boxes()[0].contains("<RB>    RUNMACRO(m)")) << Boxes()[0];
}

// Unlike the depth limit, a missing macro does not fail the run, so the tag after it is reached.
// The box gives the name in upper case.
TEST_F(TemplateRunTest, AnUnknownMacroWarnsAndTheRunGoesOn) {
  Run("RUNMACRO(brak); " + UserTag);
  EXPECT_EQ(UserDefinedCalls, 1);
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_TRUE(Boxes()[0].contains("Nie znaleziono definicji makra o nazwie: BRAK.")) << Boxes()[0];
}

// The text doubles each round: 65,536 characters after the 16th are accepted, but the 17th would
// make 131,072, over the limit of 100,000. That fails the run, so the tag at the end is not
// reached.
TEST_F(TemplateRunTest, AnOverlongAssignmentFailsTheRun) {
  Run("$A = \"x\"; $I = 0; WHILE $I < 17 DO BEGIN $A = $A + $A; $I = $I + 1; END; " + UserTag);
  EXPECT_EQ(UserDefinedCalls, 0);
  ASSERT_GE(Boxes().size(), 1);
  EXPECT_TRUE(Boxes()[0].startsWith("Próba przypisania do zmiennej tekstu dłuższego niż 100000 znaków!||Tekst: xxx"));
}

// --------------------------------------------------------------- the run

TEST_F(TemplateRunTest, ARunLeavesNoVariableBehind) {
  // Makes sure that the later null means removed, not left over from elsewhere.
  ASSERT_EQ(VariableCUBE().FindVariable("NOWA_ZMIENNA"), nullptr);
  QString seenID;
  OnUserDefined = [&](TInstruction&) {
    seenID = VariableCUBE().Translate("TEMPL_ID");
    return true;
  };
  Run("$NOWA_ZMIENNA = 1; $T[1] = 2; " + UserTag);
  // The second value Run gives to RunTemplate; the template can read it as TEMPL_ID, but only
  // while it runs.
  EXPECT_EQ(seenID, "7");
  EXPECT_EQ(VariableCUBE().FindVariable("NOWA_ZMIENNA"), nullptr);
  EXPECT_EQ(VariableCUBE().FindVariable("T"), nullptr);
  EXPECT_EQ(VariableCUBE().FindVariable("TEMPL_ID"), nullptr);
}

// Blanks and line breaks alone count as an empty template.
TEST_F(TemplateRunTest, AnEmptyTemplateIsReported) {
  Run(" \r\n ");
  EXPECT_FALSE(Parsed);
  EXPECT_EQ(Boxes(), QStringList{"(TfrmReports.PrepareReport) Problem z szablonem !"});
}

}  // namespace
