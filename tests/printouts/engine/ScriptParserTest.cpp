/*
 * Feeds template text to a TMainScript through PrepareForParsing and then Parse, and checks the
 * instruction tree, the message boxes and the error line that result. Broad cases are compared
 * with golden text files, narrow ones by looking into Script.Items. The boxes gather in the
 * Recorder of the base fixture, so a test that parses several texts clears it before each one
 * whose boxes it examines.
 */
#include "printouts/engine/MainScript.h"

#include "tests/printouts/engine/EngineTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

// Googletest builds a new fixture for each test, but the rows of one table share its Script, so
// they also check that a parse is not disturbed by the one before it.
class Templates : public WithMessages {
protected:
  TMainScript Script;

  // Either step can refuse the text and both give the same false; the box and ErrorLine tell the
  // cause.
  bool PrepareAndParse(const QString& AText) {
    if (!Script.PrepareForParsing(AText)) return false;
    return Script.Parse();
  }

  // The outcome, the boxes and the tree of a template as one text.
  QString Outcome(const QString& AText) {
    Recorder->Calls.clear();
    const bool ok = PrepareAndParse(AText);
    QString r = ok ? QStringLiteral("parsed\n") : QStringLiteral("failed at line %1\n").arg(Script.ErrorLine);
    for (const QString& box : Recorder->Boxes()) r += box + u'\n';
    r += QStringLiteral("----\n");
    // The tree is added after a failure too, so the golden file also fixes how much of it was
    // built. DebugScript ends its lines with CR LF, while the golden text uses LF alone.
    return r + QString(Script.DebugScript()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
};

QString GoldenPath(const QString& AName) {
  return QStringLiteral(TARVO_SOURCE_DIR "/tests/printouts/engine/golden/") + AName + QStringLiteral(".txt");
}

// Compares with the golden file; TARVO_REWRITE_GOLDEN=1 writes it instead.
void ExpectGolden(const QString& AName, const QString& AText) {
  QFile file(GoldenPath(AName));
  // Only the presence of the variable counts, so setting it to 0 rewrites as well. A rewriting run
  // compares nothing.
  if (qEnvironmentVariableIsSet("TARVO_REWRITE_GOLDEN")) {
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Opened without the Text flag, here and for reading, so line ends pass through unchanged on
    // every platform.
    file.write(AText.toUtf8());
    return;
  }
  // A failed ASSERT leaves just this function; the calling loop still goes on to its next row.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no golden file " << file.fileName().toStdString();
  EXPECT_EQ(AText, QString::fromUtf8(file.readAll())) << AName;
}

TEST_F(Templates, TreesAndErrorsMatchTheirGoldenFiles) {
  // Name is also the file name of the golden text, so renaming a row means renaming its file. The
  // index rows build indexes of 101 and 100 digits by repeating one character.
  const struct {
    const char* Name;
    QString Text;
  } rows[] = {
      {"if_over_line_break", "IF\r\n$A = 1 THEN PRINT(\"jeden\");\r\nBR;"},
      {"then_ends_at_else", "IF $A = 1 THEN PRINT(\"a\")\r\nELSE PRINT(\"b\");\r\nHR;"},
      {"begin_blocks", "BEGIN\r\nIF $A > 1 OR $B = \"x\" THEN BEGIN BR; HR; END ELSE BR;\r\nEND;"},
      {"second_begin", "BEGIN\r\nBR;\r\nBEGIN\r\nHR;\r\nEND;\r\nEND;"},
      {"stray_end", "BR;\r\nEND;"},
      {"open_begin", "BEGIN BR;"},
      {"missing_semicolon", "PRINT(\"a\")\r\nBR;"},
      {"semicolon_in_parentheses", "PRINT(\"a\";\"b\", $X);"},
      {"assignment_with_commas", "$A := 1, 2, \"x, y\";\r\n$B[$I + 1] = $A + 1;\r\n$C = \"a\\\"b\";"},
      {"index_101", "BR;\r\n$A[" + QString(101, u'1') + "] = 1;"},
      {"index_100", "$A[" + QString(100, u'1') + "] = 1;"},
      {"loop_without_end", "LOOPTAGS($L1, $L2);\r\nPRINT($L1);\r\nBR;"},
      {"loop_tags", "<LOOP_TAGS sort=\"L1\" iterate=\"L1, L2\">PRINT($L1);</LOOP_TAGS>BR;"},
      {"loop_twice_one_list", "<LOOP_TAGS iterate=\"L1,l1\"></LOOP_TAGS>"},
      {"stray_looptagsend", "BR;\r\nLOOPTAGSEND;"},
      {"font_tag_any_order", "<font size=12 Name=\"Arial CE\"><B>PRINT(\"x\");</b>"},
      {"quoted_blank", "PRINT(\" \");\r\nPRINT(\"\");"},
      {"equals_in_quotes", "<PRINT text=\"a=b\">"},
      {"two_equals", "<PRINT text=a=b>"},
      {"parameter_without_equals", "<FONT Arial>"},
      {"missing_gt", "BR;\r\n<FONT NAME=Arial SIZE=10"},
      {"while_block", "WHILE $I < 10 DO BEGIN $I = $I + 1; BR; END;"},
      {"if_without_then", "IF $A = 1 PRINT(\"a\");"},
      {"blank_outside_quotes", "PRINT (\"a\") HR;"},
      {"text_after_parentheses", "PRINT(\"a\")x;"},
      {"dollar_without_assignment", "$A + 1;"},
      {"short_command", "X;"},
      {"unknown_command", "NIEMA(1);"},
      {"header_tag_without_handler", "<VARIABLES name=a>"},
      {"unterminated_comment", "BR;\r\n{ komentarz\r\nHR;"},
      {"macro_defined_twice", "NEWMACRO(m); BR;\r\nNEWMACRO(m); HR;"},
      {"macros", "NEWMACRO(\"m\"); BEGIN BR; HR; END;\r\nRUNMACRO(\"m\");"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    ExpectGolden(QString::fromLatin1(r.Name), Outcome(r.Text));
  }
}

TEST_F(Templates, ErrorsNameTheirLineAndExcerpt) {
  const struct {
    QString Text;
    int Line;
    QString Excerpt;
    QString Message;
  } rows[] = {
      {"BR;\r\nBR;\r\nPRINT(\"a\")\r\nBR;", 3, "PRINT(\"a\")",
       "Instrukcja <bb>PRINT</bb> wydaje się nie być zakończona średnikiem"},
      {"BR;\r\n\r\nLOOPTAGSEND;", 3, "LOOPTAGSEND;", "Polecenie LoopTagsEnd lub znacznik </LOOP_TAGS>"},
      {"{a\r\nb}\r\nBR;\r\n{", 3, "BR;", "Komentarz rozpoczęty znakiem { nie został zakończony znakiem }!"},
      {"IF 1 THEN\r\nBEGIN\r\nBR;", 3, "BR;", "Nie zakończono wszystkich bloków BEGIN...END"},
      {"NEWMACRO(a); BR;\r\nNEWMACRO(A); HR;", 2, "HR;", "Makro o nazwie A zostało już zdefiniowane!"},
  };
  for (const auto& r : rows) {
    Recorder->Calls.clear();
    EXPECT_FALSE(PrepareAndParse(r.Text)) << r.Text;
    ASSERT_FALSE(Recorder->Calls.empty()) << r.Text;
    // The first box is the one that matters, so a box left by an earlier row would be checked
    // instead if the recorder were not cleared.
    const QString box = Recorder->Calls.front().Text;
    EXPECT_TRUE(box.contains("<rb>" + r.Excerpt + "</rb>")) << box;
    // The closing tag is left out on purpose of the match, so Message may hold just the beginning
    // of the text.
    EXPECT_TRUE(box.contains("<bold>" + r.Message)) << box;
    EXPECT_TRUE(box.endsWith(QStringLiteral("Błąd w linii: %1").arg(r.Line))) << box;
    EXPECT_EQ(Script.ErrorLine, r.Line) << r.Text;
  }
}

// With ShowWarnings off, the blank after the parenthesis raises no box, and the semicolon behind
// it does not become an empty third instruction.
TEST_F(Templates, WarningsOffEndTheStatementAtTheBlank) {
  Script.ShowWarnings = false;
  EXPECT_TRUE(PrepareAndParse("PRINT(\"a\") ;HR;"));
  EXPECT_TRUE(Recorder->Calls.empty());
  ASSERT_EQ(Script.Items.size(), 2u);
  // FParams holds parameters as written, quotes included; they are evaluated later, when the
  // script runs.
  EXPECT_EQ(Script.Items[0]->FParams, QStringList{"\"a\""});
  EXPECT_EQ(Script.Items[1]->KindName, "HR");
}

// IF, WHILE and NEWMACRO take the following statement as their body, so the single BR closes every
// level and Close stays empty. BEGIN and the loop need one end for each level.
TEST_F(Templates, NestingDeeperThanTheLimitIsRefused) {
  const struct {
    const char* Name;
    QString Open;
    QString Close;
  } rows[] = {
      {"BEGIN", "BEGIN ", "END; "},
      {"IF", "IF 1 THEN ", ""},
      {"WHILE", "WHILE 1 DO ", ""},
      {"loop", "LOOPTAGS($L); ", "LOOPTAGSEND; "},
      {"macro", "NEWMACRO(m); ", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    // One depth just inside the limit and one far beyond it. The second must stay at or above
    // MaxNesting, or the refusal is no longer tested.
    for (const int depth : {TScript::MaxNesting - 1, 10000}) {
      Recorder->Calls.clear();
      const QString text = r.Open.repeated(depth) + "BR;" + r.Close.repeated(depth);
      const bool ok = PrepareAndParse(text);
      if (depth < TScript::MaxNesting) {
        EXPECT_TRUE(ok) << Recorder->Boxes().join("\n").toStdString();
      } else {
        EXPECT_FALSE(ok);
        ASSERT_FALSE(Recorder->Calls.empty());
        EXPECT_TRUE(Recorder->Calls.front().Text.contains("<bold>Zbyt głębokie zagnieżdżenie instrukcji!</bold>"));
      }
    }
  }
}

// Names are looked up in upper case and with their quotes, so "M" in quotes and a bare M are
// different macros. A macro defined inside another instruction is not found from the main script.
TEST_F(Templates, MacrosAreFoundByTheirWrittenName) {
  ASSERT_TRUE(PrepareAndParse("NEWMACRO(\"m\"); BR;\r\nNEWMACRO(n); BEGIN IF 1 THEN NEWMACRO(inner); HR; END;"));
  EXPECT_EQ(Script.GetMacro("\"M\""), Script.Items[0].get());
  EXPECT_EQ(Script.GetMacro("N"), Script.Items[1].get());
  EXPECT_THROW(Script.GetMacro("M"), EUndefinedMacro);
  EXPECT_THROW(Script.GetMacro("INNER"), EUndefinedMacro);
  // A new parse forgets the earlier tree.
  ASSERT_TRUE(PrepareAndParse("BR;"));
  EXPECT_THROW(Script.GetMacro("N"), EUndefinedMacro);
}

TEST_F(Templates, FindVariables) {
  const QString text =
      "<VARIABLES name=\"$ROK\">\r\nPRINT($Imie);\r\n$suma = $suma + 1;\r\n<LOOP_TAGS iterate=\"L1, l2\">"
      "PRINT($imie);</LOOP_TAGS>";
  // Without a handler the header tag is unknown.
  EXPECT_FALSE(PrepareAndParse(text));
  EXPECT_TRUE(Recorder->Boxes().join("\n").contains("<bold>Nieznane polecenie!</bold>"));

  Recorder->Calls.clear();
  // The hook is asked during parsing, so it must be set before Parse; it turns the header tag into
  // a cmdUserDefined instruction.
  Script.OnParseInstruction = [](TInstruction& AInstruction, bool& ARecognized) {
    ARecognized = TTagParser::CheckTag(AInstruction);
  };
  ASSERT_TRUE(PrepareAndParse(text)) << Recorder->Boxes().join("\n").toStdString();
  ASSERT_EQ(Script.Items.size(), 4u);
  EXPECT_EQ(Script.Items[0]->Kind, cmdUserDefined);
  EXPECT_EQ(Script.Items[0]->KindName, "VARIABLES");
  EXPECT_EQ(Script.Items[0]->FParams, QStringList{"name=\"$ROK\""});
  QStringList names{"SUMA"};
  Script.FindVariables(names);
  // Names come out in upper case and once each: SUMA was already in the list, and $Imie and $imie
  // give one IMIE. The lists of the loop tag precede the other names found.
  EXPECT_EQ(names, (QStringList{"SUMA", "L1", "L2", "ROK", "IMIE"}));
  EXPECT_TRUE(Recorder->Calls.empty());
}

// The hook also recognizes a header name written as a statement with parentheses, not just as a
// tag.
TEST_F(Templates, HeaderNamesAsStatements) {
  Script.OnParseInstruction = [](TInstruction& AInstruction, bool& ARecognized) {
    ARecognized = TTagParser::CheckTag(AInstruction);
  };
  ASSERT_TRUE(PrepareAndParse("MONIT_VALUE(\"a\");BR;")) << Recorder->Boxes().join("\n").toStdString();
  ASSERT_EQ(Script.Items.size(), 2u);
  EXPECT_EQ(Script.Items[0]->KindName, "MONIT_VALUE");
  EXPECT_EQ(Script.Items[1]->KindName, "BR");
}

// For FONT, HR and BITMAP each parameter has its own slot whatever the order written: a missing
// one leaves an empty text, as colour does in the second row, and an unknown one such as other=1
// is dropped. TABLE keeps its name=value pairs instead. In the last row a doubled backslash
// becomes a single one.
TEST_F(Templates, TagParametersInTheirFixedOrder) {
  const struct {
    QString Text;
    QStringList Params;
  } rows[] = {
      {"<FONT color=red name=\"Arial CE\" SIZE=12>", {"\"Arial CE\"", "12", "red"}},
      {"<font Size=12, name=x>", {"x", "12", ""}},
      {"<HR x=5 other=1>", {"", "5"}},
      {"<TABLE a=1 b=\"2 3\">", {"a=1", "b=\"2 3\""}},
      {"<BITMAP\r\nFILE=\"c:\\\\a.bmp\"\r\nSCALE=2>", {"\"c:\\a.bmp\"", "2"}},
  };
  for (const auto& r : rows) {
    Recorder->Calls.clear();
    ASSERT_TRUE(PrepareAndParse(r.Text)) << r.Text << Recorder->Boxes().join("\n");
    ASSERT_EQ(Script.Items.size(), 1u);
    EXPECT_EQ(Script.Items[0]->FParams, r.Params) << r.Text;
  }
}

// FindParseMode searches from a script outwards: the THEN branch, two levels below the main
// script, sees its own pmThen and the pmLoopTags of the loop around it, while the main script does
// not see the modes of its children.
TEST_F(Templates, ParseModesOfNestedScripts) {
  ASSERT_TRUE(PrepareAndParse("LOOPTAGS($L); IF 1 THEN BR; LOOPTAGSEND;"));
  TScript& loop = *Script.Items[0]->Script;
  auto& branch = *static_cast<TInstructionIF&>(*loop.Items[0]).ScriptTHEN;
  EXPECT_EQ(branch.Level, 2);
  EXPECT_TRUE(branch.FindParseMode(ParseModes({pmLoopTags})));
  EXPECT_TRUE(branch.FindParseMode(ParseModes({pmThen})));
  EXPECT_FALSE(branch.FindParseMode(ParseModes({pmOneBlock, pmTableRow})));
  EXPECT_FALSE(Script.FindParseMode(ParseModes({pmLoopTags})));
}

TEST_F(Templates, CreateAndStoreKeepsItsValues) {
  TInstruction* row = Script.CreateAndStore2(cmdTableNextCol, "a,b");
  EXPECT_EQ(row->KindName, "TABLENEXTCOL");
  EXPECT_EQ(row->FParams, (QStringList{"a", "b"}));
  EXPECT_EQ(row->ValParamsAll(), "a,b");
  row->bUserFreed = true;
  Script.CreateAndStore(cmdBR, {});
  // Freeing empties the slot but keeps it, so later instructions hold their index and code walking
  // Items must expect null, as DebugScript does here.
  Script.FreeUserFreed();
  ASSERT_EQ(Script.Items.size(), 2u);
  EXPECT_EQ(Script.Items[0], nullptr);
  EXPECT_EQ(Script.DebugScript(), "BR\r\n");
}

TEST_F(Templates, CommandsBindToTheReportAtRunTime) {
  // A marker address, not to be dereferenced: it differs from null and from the real report, so a
  // command that never ran is noticed.
  TLigReport* seen = reinterpret_cast<TLigReport*>(1);
  TInstruction::SetCommandLookup([&seen](TInstructionKind AKind) -> TInstruction::TCommand {
    if (AKind != cmdBR) return nullptr;
    return [&seen](TInstruction&, TLigReport* AReport, bool) { seen = AReport; };
  });
  ASSERT_TRUE(PrepareAndParse("BR;HR;"));
  // The lookup is shared by all instructions and refers to a local of this test, so it is removed
  // before the test ends. BR keeps its command, which shows that it was taken during the parse.
  TInstruction::SetCommandLookup(nullptr);
  ASSERT_TRUE(Script.Items[0]->HasCommand());
  EXPECT_FALSE(Script.Items[1]->HasCommand());
  // Only the address is compared, so no real report is needed. Report is set after the parse and
  // still reaches the command.
  TLigReport* report = reinterpret_cast<TLigReport*>(&Script);
  Script.Report = report;
  Script.Items[0]->RunCommand();
  EXPECT_EQ(seen, report);
}

}  // namespace
