/*
 * Checks how text with "$" references is parsed into a tree of nodes and turned back into text,
 * against a small variable store built anew for each test. Parse makes the tree, Representation
 * shows its shape, and Translate reads the store at the time of the call, so one tree can give
 * different results later. The cases settle where a reference ends, how calls nest and split their
 * arguments, and when text that resembles a reference stays literal.
 */
#include "printouts/engine/NodeParser.h"

#include "printouts/engine/TextFunctions.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

// A text, a list with its cursor on row 2, a dictionary, a variable holding
// the name of another one.
class NodeStore : public ::testing::Test {
protected:
  // Declared before the parser, which keeps its address: members are built in this order and
  // destroyed in reverse.
  TVariableCUBE Store;
  TNodeParser Parser{&Store};

  void SetUp() override {
    Store.AddVariableString("X", "iks");
    Store.AddVariableString("KWOTA", "12,50");
    Store.AddVariableString("PTR", "X");
    Store.AddVariableDBList("L", QStringLiteral("r0\nr1\nr2\nr3"));
    // Row 2 is what a plain $L reads, "r2".
    Store.FindVariable("L")->SetCursor(2);
    // Three parallel lists with the keys in the last one, so the key 5 held by K selects "pięć".
    Store.AddVariableDictionary("D", "jeden|dwa|pięć", "j|d|p", "1|2|5");
    Store.AddVariableString("K", "5");
  }
};

// Names are matched in upper case and end at the first character that cannot belong to one, such
// as "ą". With three "$" the value is itself a name: PTR holds "X", and X holds "iks".
TEST_F(NodeStore, RepresentationAndTranslation) {
  // In the nested COPY the inner call gives "ABC,DEF", and three characters from the second are
  // "BC,". The comma made by the inner call is therefore data and does not split the outer
  // arguments.
  const struct {
    QString Text;
    QString Representation;
    QString Translation;
  } rows[] = {
      {"", "<EMPTY NODE>", ""},
      {"zwykły tekst", "<STRING NODE : zwykły tekst>", "zwykły tekst"},
      {"Kwota: $KWOTA zł", "<NODE CONTAINER: <STRING NODE : Kwota: > <VARIABLE NODE : KWOTA> <STRING NODE :  zł> >",
       "Kwota: 12,50 zł"},
      {"$x", "<VARIABLE NODE : X>", "iks"},
      {"$$X", "<VARIABLE NODE : X>", "iks"},
      {"$$$ptr", "<NESTED_VARIABLE NODE : PTR>", "iks"},
      {"a$", "<STRING NODE : a$>", "a$"},
      {"$ a", "<STRING NODE : $ a>", "$ a"},
      {"koniec $$", "<STRING NODE : koniec $$>", "koniec $$"},
      {"koniec $-", "<STRING NODE : koniec $->", "koniec $-"},
      {"$Xą", "<NODE CONTAINER: <VARIABLE NODE : X> <STRING NODE : ą> >", "iksą"},
      {"$D[$K]", "<VARIABLE NODE : D[$K]>", "pięć"},
      {"$D[$L[NUM]]!", "<NODE CONTAINER: <VARIABLE NODE : D[$L[NUM]]> <STRING NODE : !> >", "!"},
      {"$D[2", "<VARIABLE NODE : D[2>", "$D[2"},
      {"$NIEMA", "<VARIABLE NODE : NIEMA>", "$NIEMA"},
      {"$UPPER(a,b)", "<TEXT FUNCTION NODE : UPPER>", "A,B"},
      {"$COPY($UPPER(abc,def),2,3)", "<TEXT FUNCTION NODE : COPY>", "BC,"},
      {"$UPPER($x) i $LOWER(AB)", "<NODE CONTAINER: <TEXT FUNCTION NODE : UPPER> <STRING NODE :  i > <TEXT FUNCTION NODE : LOWER> >",
       "IKS i ab"},
      {"$UPPER(\"(\")", "<TEXT FUNCTION NODE : UPPER>", "\"(\""},
      {"$UPPER(a\\)b)", "<TEXT FUNCTION NODE : UPPER>", "A\\)B"},
      {"$UPPER(otwarte", "<TEXT FUNCTION NODE : UPPER>", "OTWARTE"},
      // No such function: the reference, then literal text.
      {"$X(1)", "<NODE CONTAINER: <VARIABLE NODE : X> <STRING NODE : (1)> >", "iks(1)"},
      {"$NOFUNC(1)", "<NODE CONTAINER: <VARIABLE NODE : NOFUNC> <STRING NODE : (1)> >", "$NOFUNC(1)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Text.toStdString());
    TNodePtr node = Parser.Parse(r.Text);
    EXPECT_EQ(node->Representation(), r.Representation);
    EXPECT_EQ(node->Translate(), r.Translation);
  }
}

TEST_F(NodeStore, RawNamesTheVariable) {
  TNodePtr node = Parser.Parse("$x");
  // Set after parsing, so the flag is consulted when the node is translated.
  node->Raw = true;
  EXPECT_EQ(node->Translate(), "X");
  // A nested reference always reads.
  TNodePtr nested = Parser.Parse("$$$PTR");
  nested->Raw = true;
  EXPECT_EQ(nested->Translate(), "iks");
}

TEST_F(NodeStore, TranslatesAnewEveryTime) {
  TNodePtr node = Parser.Parse("[$L]");
  EXPECT_EQ(node->Translate(), "[r2]");
  Store.FindVariable("L")->SetCursor(3);
  EXPECT_EQ(node->Translate(), "[r3]");
}

TEST_F(NodeStore, ArgumentsSplitByTheFunctionsFlags) {
  // Makes the comma the decimal separator while the test runs, so "1,5" is one and a half and
  // rounds to 2.
  SeparatorScope comma(u',');
  const struct {
    QString Text;
    QString Translation;
  } rows[] = {
      {"$ROUND(1,5)", "2"},         // ignores commas: one argument
      {"$ASFLOAT(1,5;2)", "1.50"},  // ";" cuts when there is one
      {"$ASFLOAT(7,3)", "7.000"},   // otherwise ","
  };
  for (const auto& r : rows) EXPECT_EQ(Parser.Parse(r.Text)->Translate(), r.Translation) << r.Text.toStdString();
  // COPY with two arguments raises an exception instead of returning the call as text.
  EXPECT_THROW(Parser.Parse("$COPY(a,b)")->Translate(), EValidationException);
}

TEST_F(NodeStore, StringNodesKnowNumbers) {
  // A number with either decimal separator is not a string, and neither is an empty node.
  EXPECT_FALSE(TStringNode("12,5").IsString());
  EXPECT_FALSE(TStringNode("12.5").IsString());
  EXPECT_TRUE(TStringNode("12a").IsString());
  EXPECT_FALSE(TEmptyNode().IsString());
}

TEST_F(NodeStore, OneEntity) {
  // Returns just the first reference and drops the text around it; without a reference the result
  // is an empty node.
  EXPECT_EQ(Parser.ParseOneEntity("tekst $X i $K")->Representation(), "<VARIABLE NODE : X>");
  EXPECT_EQ(Parser.ParseOneEntity("bez odwołań")->Representation(), "<EMPTY NODE>");
}

TEST_F(NodeStore, DeepCallsStayLiteral) {
  QString text = "x";
  // A hundred nested calls go past the depth the parser follows. The outer ones are carried out
  // and vanish, the inner ones remain as text, so the result still begins with "$UPPER(". The
  // outer calls may have raised the "x", hence the two spellings accepted.
  for (int i = 0; i < 100; ++i) text = "$UPPER(" + text + ")";
  TNodePtr node = Parser.Parse(text);
  const QString value = node->Translate();
  EXPECT_TRUE(value.contains("$UPPER(X)") || value.contains("$UPPER(x)")) << value.toStdString();
  EXPECT_TRUE(value.startsWith("$UPPER(")) << value.toStdString();
}

} // namespace
