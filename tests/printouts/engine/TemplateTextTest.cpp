/*
 * Checks the table in which the template language's keywords and tags are looked up, and the step
 * that turns a template's text into the form the parser walks through. The table tests pin the row
 * positions that separate statement keywords from tags and compare the lookups by text, by kind
 * and by tag name with the rows themselves. The script tests share a fixture: PrepareForParsing
 * comes first, since it fills the text with its upper-case copies and sets the cursor, which the
 * skipping calls then move. Errors and warnings are read back as recorded boxes.
 */
#include "printouts/engine/Instructions.h"
#include "printouts/engine/MainScript.h"

#include "tests/printouts/engine/EngineTestSupport.h"

#include <QRegularExpression>
#include <set>

namespace {

// The table is read by position. Two placeholder rows come first, then statement keywords up to
// the row before FirstTagRow, then tags up to LastTagRow, with two more statement keywords at the
// end. A row inserted in the middle moves these bounds, and the checks here show it.
TEST(InstructionTable, RowsKindsAndFirstRows) {
  EXPECT_EQ(InstructionTableSize, 131);
  EXPECT_STREQ(InstructionTable[0].Txt, "#unknown#");
  EXPECT_STREQ(InstructionTable[1].Txt, "#user_def#");
  EXPECT_STREQ(InstructionTable[FirstTagRow].Txt, "B");
  EXPECT_STREQ(InstructionTable[FirstTagRow - 1].Txt, "DBJPG");
  EXPECT_STREQ(InstructionTable[FirstClosingTagRow].Txt, "/LOOP_TAGS");
  EXPECT_STREQ(InstructionTable[LastTagRow].Txt, "/TITLE_ROW");
  EXPECT_STREQ(InstructionTable[129].Txt, "LOGWRITE");
  EXPECT_STREQ(InstructionTable[130].Txt, "SENDMAIL");

  // A kind can own several rows, and the text given back for it is that of its first one: the tag
  // TD also carries cmdTableNextCol, yet the kind reads TABLENEXTCOL.
  const struct {
    TInstructionKind Kind;
    const char* Text;
  } firstRows[] = {{cmdTableNextCol, "TABLENEXTCOL"}, {cmdBR, "BR"},         {cmdBoldOn, "BOLDON"},
                   {cmdTableStart, "TABLESTART"},    {cmdFont, "FONT"},       {cmdBitmap, "BITMAP"},
                   {cmdWriteLog, "LOGWRITE"},        {cmdPrintAngle, "PRINTANGLE"},
                   {cmdTableColsBG, "TABLECOLSBG"}};
  for (const auto& row : firstRows) EXPECT_EQ(GetInstructionText(row.Kind), row.Text) << row.Text;
  // A number that is no kind gives an empty text instead of reading outside the table.
  EXPECT_EQ(GetInstructionText(TInstructionKind(200)), "");
}

TEST(InstructionTable, EveryKindOnceDuplicatesAgreeKeywordsAreIdentifiers) {
  std::set<int> kinds;
  const QRegularExpression identifier(QStringLiteral("^[A-Z0-9_]{2,}$"));
  for (int row = 0; row < InstructionTableSize; ++row) {
    const TInstructionDesc& d = InstructionTable[row];
    kinds.insert(d.Kind);
    // For a keyword that stands in the table twice, the lookup may return another row than this
    // one. Both must then agree in kind and group, or the meaning of the keyword would depend on
    // the order of the rows.
    const TInstructionDesc* first = InstructionByText(QString::fromLatin1(d.Txt));
    ASSERT_NE(first, nullptr) << d.Txt;
    EXPECT_EQ(first->Kind, d.Kind) << d.Txt;
    EXPECT_EQ(first->Grp, d.Grp) << d.Txt;
    // Every row of a kind carries that kind's one group.
    EXPECT_EQ(InstructionByKind(d.Kind)->Grp, d.Grp) << d.Txt;
    // Statement keywords are identifiers of two or more characters.
    if (row >= 2 && row < FirstTagRow) EXPECT_TRUE(identifier.match(QString::fromLatin1(d.Txt)).hasMatch()) << d.Txt;
  }
  // The set drops repeats: 131 rows hold 102 kinds, so 29 rows are further spellings of a kind
  // that already has one.
  EXPECT_EQ(int(kinds.size()), InstructionKindCount);
  EXPECT_EQ(InstructionKindCount, 102);
}

// TABLE and TABLESTART lead to the same kind, but only the first is a tag name; a statement
// keyword or a placeholder gives null here although the lookup by text finds it.
TEST(InstructionTable, TagsOnlyFromTagRows) {
  const struct {
    const char* Name;
    int Kind;  // -1: no tag
  } rows[] = {{"B", cmdBoldOn},     {"/B", cmdBoldOff},       {"FONT", cmdFont}, {"TABLE", cmdTableStart},
              {"/TABLE", cmdTableEnd}, {"LOOP_TAGS", cmdLoopTags}, {"TD", cmdTableNextCol},
              {"TABLESTART", -1}, {"LOGWRITE", -1}, {"BOLDON", -1}, {"#unknown#", -1}};
  for (const auto& r : rows) {
    const TInstructionDesc* tag = TagByText(QString::fromLatin1(r.Name));
    if (r.Kind < 0) {
      EXPECT_EQ(tag, nullptr) << r.Name;
    } else {
      EXPECT_TRUE(tag && tag->Kind == r.Kind) << r.Name;
    }
  }
}

TEST(InstructionTable, TryApplyTextFunctions) {
  // Starts non-empty to show that a successful call clears the message of an earlier failure.
  QString message = "stale";
  QString blank = "   ";
  EXPECT_TRUE(TryApplyTextFunctions(blank, message));
  EXPECT_EQ(blank, "   ");
  EXPECT_EQ(message, "");
  QString call = "Nazwisko: $UPPER(kowalski)";
  EXPECT_TRUE(TryApplyTextFunctions(call, message));
  EXPECT_EQ(call, "Nazwisko: KOWALSKI");
  // Two commas make this call fail, whereas UPPER keeps the single comma of "a,b" inside its
  // argument. The failure comes back as false with a message instead of an exception.
  QString wrong = "$UPPER(a,b,c)";
  EXPECT_FALSE(TryApplyTextFunctions(wrong, message));
  EXPECT_TRUE(message.startsWith("Nieznany błąd dla tekstu: $UPPER(a,b,c)||")) << message.toStdString();
  // Longer than the fixed beginning: the cause of the failure must follow it.
  EXPECT_GT(message.size(), QString("Nieznany błąd dla tekstu: $UPPER(a,b,c)||").size());
}

class Prepared : public WithMessages {
protected:
  TMainScript Script;
};

TEST_F(Prepared, Table) {
  const struct {
    const char* Name;
    QString Text;
    QString Prepared;
    int Line;  // line and column of the cursor after preparing
    int Column;
  } rows[] = {
      {"comment between statements", "PRINT(\"a\");  {note}  BR;", "PRINT(\"a\"); BR; ", 1, 1},
      {"braces in quotes", "PRINT(\"{not a comment}\");", "PRINT(\"{not a comment}\"); ", 1, 1},
      {"blanks in quotes stay", "PRINT(\"a   b\")   ;", "PRINT(\"a   b\") ; ", 1, 1},
      {"comment over lines", "{one\ntwo\n}\nBR;\nHR;", "\rBR;\rHR; ", 2, 1},
      {"CR LF and an empty line", "BR;\r\n\r\nHR;\r\n", "BR;\r\rHR; ", 1, 1},
      {"tabs and trailing blanks", "\t BR;\t  \n  ", " BR; ", 1, 2},
      {"leading lines", "\n\n  BR;", "\r BR; ", 2, 2},
      {"END last", "BEGIN BR; END", "BEGIN BR; END ", 1, 1},
      {"empty template", "", " ", 1, 2},
      {"first brace closes", "A{x{y}B}C", "AB}C ", 1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_TRUE(Script.PrepareForParsing(r.Text));
    EXPECT_EQ(Script.ScriptTxt, r.Prepared);
    EXPECT_EQ(Script.ScriptLength, r.Prepared.size());
    // Both upper-case copies are as long as the text itself, so one cursor position is good for
    // all three. The copy without breaks has a blank where the others have a carriage return.
    EXPECT_EQ(Script.ScriptTxtUpr.size(), Script.ScriptLength);
    EXPECT_EQ(Script.ScriptTxtNoBR.size(), Script.ScriptLength);
    EXPECT_FALSE(Script.ScriptTxtNoBR.contains(u'\r'));
    EXPECT_EQ(Script.CurrLine(), r.Line);
    EXPECT_EQ(Script.CurrChar(), r.Column);
    // The cursor counts from 1. " BR; " has 5 characters and the cursor on 2, which leaves 4; the
    // empty template becomes one blank with the cursor on 2, which leaves 0.
    EXPECT_EQ(Script.RemainScriptLength(), Script.ScriptLength - Script.CharIndex + 1);
  }
  EXPECT_TRUE(Recorder->Boxes().isEmpty());
  // The empty template leaves nothing to parse.
  EXPECT_TRUE(Script.PrepareForParsing(""));
  EXPECT_EQ(Script.RemainScriptLength(), 0);
}

TEST_F(Prepared, PolishUpperCaseKeepsPositions) {
  ASSERT_TRUE(Script.PrepareForParsing("print(\"zażółć\");\nbr;"));
  EXPECT_EQ(Script.ScriptTxtUpr, "PRINT(\"ZAŻÓŁĆ\");\rBR; ");
  EXPECT_EQ(Script.ScriptTxtNoBR, "PRINT(\"ZAŻÓŁĆ\"); BR; ");
  EXPECT_EQ(Script.ScriptRemainUpr().left(5), "PRINT");
}

TEST_F(Prepared, CursorCountsLinesAndColumns) {
  ASSERT_TRUE(Script.PrepareForParsing("A;;  ;\n\n B;"));
  EXPECT_EQ(Script.ScriptTxt, "A;; ;\r B; ");
  Script.Skip(1);
  EXPECT_EQ(Script.ScriptRemain(), ";; ;\r B; ");
  EXPECT_EQ(Script.CurrChar(), 2);
  Script.SkipBlanksAndSemicolon();
  EXPECT_EQ(Script.ScriptRemain(), "B; ");
  EXPECT_EQ(Script.CurrLine(), 2);
  EXPECT_EQ(Script.CurrChar(), 2);
  Script.Skip(3);
  EXPECT_EQ(Script.RemainScriptLength(), 0);
  Script.Skip(5);  // past the end stays at the end
  EXPECT_EQ(Script.RemainScriptLength(), 0);
  EXPECT_EQ(Script.ScriptRemain(), "");
}

TEST_F(Prepared, ExcerptIsCutAtALineBreak) {
  // The excerpt quoted in messages ends before the first line break, or after 40 characters when
  // no break comes sooner.
  ASSERT_TRUE(Script.PrepareForParsing("PRINT(\"x\");\nBR;"));
  EXPECT_EQ(Script.ScriptRemainSht(), "PRINT(\"x\");");
  ASSERT_TRUE(Script.PrepareForParsing(QString(60, u'a')));
  EXPECT_EQ(Script.ScriptRemainSht(), QString(40, u'a'));
  EXPECT_EQ(Script.StartingRemainScriptSht(), QString(40, u'a'));
}

TEST_F(Prepared, UnterminatedCommentIsAnErrorAtItsLine) {
  EXPECT_FALSE(Script.PrepareForParsing("BR;\nPRINT(\"{x\");\nHR; { no end\nBR;"));
  EXPECT_EQ(Script.ErrorLine, 3);
  // Nothing after the brace is dropped.
  EXPECT_TRUE(Script.ScriptTxt.endsWith("{ no end\rBR; ")) << Script.ScriptTxt.toStdString();
  ASSERT_EQ(Recorder->Boxes().size(), 1);
  EXPECT_EQ(Recorder->Boxes().first(),
            "warning: <big>Analiza skryptu</big>||||<rb>BR;</rb>||||<bold>Komentarz rozpoczęty znakiem { nie "
            "został zakończony znakiem }!</bold>||||Błąd w linii: 3");
}

TEST_F(Prepared, WarningsOnlyWhileShown) {
  ASSERT_TRUE(Script.PrepareForParsing("BR;"));
  Script.ScriptWarning("uwaga");
  // The switch is read at the time of the call, so the second warning leaves no box while the
  // first one stays recorded.
  Script.ShowWarnings = false;
  Script.ScriptWarning("cicho");
  EXPECT_EQ(Recorder->Boxes(),
            QStringList{"info: <big>Ostrzeżenie</big>||||<rb>BR;||||</rb><b>uwaga</b>||||Dotyczy linii: 1"});
}

} // namespace
