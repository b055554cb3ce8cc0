// The legacy code list on in-memory records: the line lists and their code-0
// rule, lookups by code and by part, the missing-code error, the reply rows
// it is built from, its publication, and the sectioned text file.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "dictionaries/DataModel.Publication.h"
#include "dictionaries/DataModel.TADictionary.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// One row of test data. The texts are UTF-8 literals, which Fill turns into QString.
struct TRec {
  int IDX;
  int Code;
  const char* Short;
  const char* Name;
  bool Archival;
};

// Adds finished records in the order given, without going through reply rows or a file. The
// dictionary takes ownership of each one.
void Fill(TTADictionary& ADic, std::initializer_list<TRec> ARecords) {
  for (const TRec& r : ARecords) {
    auto rec = std::make_unique<TTADicRecord>();
    rec->IDX = r.IDX;
    rec->Code = r.Code;
    rec->Short = QString::fromUtf8(r.Short);
    rec->Name = QString::fromUtf8(r.Name);
    rec->Archival = r.Archival;
    ADic.Add(std::move(rec));
  }
}

QByteArray FileBytes(const QString& AFile) {
  QFile f(AFile);
  // A file that cannot be opened gives a marker text, so a failed comparison tells it from an
  // empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void WriteBytes(const QString& AFile, const QByteArray& ABytes) {
  QFile f(AFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

// Message calls go to a recorder that the tests can read and clear, and dictionaries built in a
// test publish into Store instead of a shared place.
class TADictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Msgs = std::make_shared<TMessageRecorder>();
    SetMessages(Msgs);
  }
  void TearDown() override { SetMessages(nullptr); }

  QStringList Errors() const {
    QStringList out;
    for (const auto& c : Msgs->Calls)
      if (c.Kind == "error") out << c.Text;
    return out;
  }

  DriverScope Driver{false};
  std::shared_ptr<TMessageRecorder> Msgs;
  TVariableCUBE Store;
  // Must stay below Store: members are destroyed in reverse order, so the scope ends while the
  // store it points to still exists.
  TDictionaryStoreScope StoreScope{&Store};
};

TEST_F(TADictionaryTest, LineListsAndTheirCodeZeroRow) {
  const struct {
    const char* Case;
    std::initializer_list<TRec> Records;
    // A blank row of code 0 is put in front unless the first record is itself a code 0 with a
    // name. Records 4 and 5 alone give 0, 4, 5, and a code 0 further down does not prevent the
    // extra row.
    const char* CDs;
    const char* Names;
    // Lacks only the added blank row: a named record of code 0 stays in, whether it comes first or
    // later.
    const char* Except0CDs;
    const char* CDsNoArc;
    // The archival records are missing, but the row of code 0 in front is kept, so the list still
    // pairs with CDsNoArc. A line break inside a name becomes one space, since line breaks part
    // the entries.
    const char* NamesNoArc;
    // One line per stored record and no added row, so this list does not pair with CDs when a
    // blank row was put in front.
    const char* IDXs;
  } cases[] = {
      {"own code 0 first",
       {{0, 0, "", "brak", false}, {1, 4, "A", "Alfa", false}, {2, 5, "B", "Beta\r\nGamma", true}},
       "0\r\n4\r\n5\r\n", "brak\r\nAlfa\r\nBeta Gamma\r\n", "0\r\n4\r\n5\r\n", "0\r\n4\r\n", "brak\r\nAlfa\r\n",
       "0\r\n1\r\n2\r\n"},
      {"no code 0",
       {{1, 4, "A", "Alfa", true}, {2, 5, "B", "Beta\nGamma", false}},
       "0\r\n4\r\n5\r\n", "\r\nAlfa\r\nBeta Gamma\r\n", "4\r\n5\r\n", "0\r\n5\r\n", "\r\nBeta Gamma\r\n",
       "1\r\n2\r\n"},
      {"code 0 with a blank name is left out",
       {{0, 0, "-", "  ", false}, {1, 4, "A", "Alfa", false}},
       "0\r\n4\r\n", "\r\nAlfa\r\n", "4\r\n", "0\r\n4\r\n", "\r\nAlfa\r\n", "0\r\n1\r\n"},
      {"code 0 not first", {{1, 4, "A", "Alfa", false}, {2, 0, "", "zero", false}},
       "0\r\n4\r\n0\r\n", "\r\nAlfa\r\nzero\r\n", "4\r\n0\r\n", "0\r\n4\r\n0\r\n", "\r\nAlfa\r\nzero\r\n",
       "1\r\n2\r\n"},
      {"empty", {}, "0\r\n", "\r\n", "", "0\r\n", "\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TTADictionary d("T");
    Fill(d, c.Records);
    EXPECT_EQ(d.CDs(), c.CDs);
    EXPECT_EQ(d.Names(), c.Names);
    EXPECT_EQ(d.Except0CDs(), c.Except0CDs);
    EXPECT_EQ(d.CDs_NoARC(), c.CDsNoArc);
    EXPECT_EQ(d.Names_NoARC(), c.NamesNoArc);
    EXPECT_EQ(d.IDXs(), c.IDXs);
    // The shortcuts and names pair line by line with the codes.
    EXPECT_EQ(d.Shortcuts().count("\r\n"), d.CDs().count("\r\n"));
    EXPECT_EQ(d.Except0ARCs().count("\r\n"), d.Except0CDs().count("\r\n"));
  }
}

TEST_F(TADictionaryTest, LookupsByPositionCodeAndPart) {
  TTADictionary d("DIC_T");
  Fill(d, {{1, 3, "mgr", "magister", false}, {2, 7, "Dr", "doktor nauk", true}});
  // Positions count from 0 in the order of adding and have nothing to do with IDX, which is 2 for
  // this record.
  EXPECT_EQ(d.RecordAt(1)->Name, "doktor nauk");
  // Outside the range, above or below, the answer is a shared null record with code -1 and not a
  // null pointer.
  EXPECT_EQ(d.RecordAt(2), TTADictionary::NullRecord());
  EXPECT_EQ(d.RecordAt(-1)->Code, -1);
  EXPECT_EQ(d.FindByCode(3)->Code_(), 3);
  // An unknown code also yields a record that can be read, with an error word as its name.
  EXPECT_EQ(d.RecordByCode(4)->Name, "Błąd");

  const struct {
    const char* Part;
    bool OnlyBeg, IgnoreCase, ByShort;
    // "0" means nothing was found. "oktor" sits inside "doktor nauk", so it gives 7 only when the
    // part may stand anywhere, and "DOK" gives 7 only when case is ignored.
    const char* Code;
  } parts[] = {
      {"oktor", true, false, false, "0"}, {"oktor", false, false, false, "7"}, {"DOK", true, true, false, "7"},
      {"DOK", true, false, false, "0"},   {"dr", false, true, true, "7"},      {"dr", false, false, true, "0"},
      {"m", true, false, true, "3"},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.Part);
    EXPECT_EQ(p.ByShort ? d.GetCDByShortPart(p.Part, p.OnlyBeg, p.IgnoreCase)
                        : d.GetCDByNamePart(p.Part, p.OnlyBeg, p.IgnoreCase),
              p.Code);
  }
  EXPECT_EQ(d.FieldByCode(7, TTADicField::IDX), "2");
  // The code itself is not handed out through this lookup: the answer is blank although code 7
  // exists.
  EXPECT_EQ(d.FieldByCode(7, TTADicField::Code), "");
  EXPECT_EQ(d.FieldByCode(7, TTADicField::Short), "Dr");
  EXPECT_EQ(d.FieldByCode(7, TTADicField::Archival), "T");
}

TEST_F(TADictionaryTest, MissingCodeReportedOnlyWhileTheFlagIsOn) {
  TTADictionary d("DIC_T");
  Fill(d, {{1, 3, "mgr", "magister", false}});
  EXPECT_EQ(d.FieldByCode(7, TTADicField::Name), "");
  EXPECT_EQ(Errors(), QStringList{"Nie znaleziono rekordu w słowniku <BB>DIC_T</BB> o kodzie CD równym 7 !"});
  // Cleared so that the last check of the test covers only the lookups that follow.
  Msgs->Calls.clear();
  {
    TMissingCodesSilence silence;
    EXPECT_FALSE(ReportMissingCodes());
    // While the silence lasts, a missing code is answered with its own number as text, and no
    // error is recorded.
    EXPECT_EQ(d.FieldByCode(7, TTADicField::Name), "7");
    {
      // The end of the inner scope must put back the state it found, which is off, and not switch
      // reporting on.
      TMissingCodesSilence nested;
    }
    EXPECT_FALSE(ReportMissingCodes());
  }
  EXPECT_TRUE(ReportMissingCodes());
  // Codes 0 and -3 are missing as well, but they give a blank without an error even with reporting
  // on.
  EXPECT_EQ(d.FieldByCode(0, TTADicField::Name), "");
  EXPECT_EQ(d.FieldByCode(-3, TTADicField::Name), "");
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TADictionaryTest, BuildFromReplyRowsAndPublish) {
  TPseudoDictionary d("dic_built");
  // Fields end with {#} and rows with {|}. The middle row has a single field, so it is reported
  // and skipped while the rows around it are kept, giving a count of 2. Blanks around the shortcut
  // are trimmed, and the bar in "Al|fa" comes out as a space.
  d.Build("1{#}4{#} A {#}Al|fa{#}N{#}{|}x{#}{|}2{#}5{#}B{#}Beta{#}T{#}{|}NONEXT{#}");
  EXPECT_TRUE(d.IsLoaded());
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d.RecordAt(0)->Short, "A");
  EXPECT_EQ(d.RecordAt(1)->Archival, true);
  EXPECT_EQ(Errors(), QStringList{"(TTADictionary.DecodeRecord) Błąd podczas dekodowania rekordu z tabeli-słownika !"});

  TVariable* v = Store.FindVariable("DIC_BUILT");
  ASSERT_NE(v, nullptr);
  // The published lists begin with the row of code 0, so position 1 is the first record in all
  // three.
  EXPECT_EQ(v->SL->ToQStringList(), (QStringList{"", "Al fa", "Beta"}));
  EXPECT_EQ(v->SL_CD->ToQStringList(), (QStringList{"0", "4", "5"}));
  EXPECT_EQ(v->SL_SHT->ToQStringList(), (QStringList{"", "A", "B"}));

  TTADictionary plain("dic_plain");
  plain.Build(QString());
  // An empty reply does not count as loaded.
  EXPECT_FALSE(plain.IsLoaded());
  {
    // Covers the fixture's scope for this block, so Build has no store to publish into. The check
    // after the block therefore asks Store directly.
    TDictionaryStoreScope none(nullptr);
    TTADictionary quiet("dic_quiet");
    quiet.Build("1{#}4{#}A{#}Alfa{#}N{#}{|}");
  }
  EXPECT_EQ(Store.FindVariable("DIC_QUIET"), nullptr);
}

TEST_F(TADictionaryTest, PublicationHelperRefusesUnequalListsAndKeepsEmptyTails) {
  EXPECT_FALSE(PublishDictionary("UNEQUAL", {"a", "b"}, {"1"}, {"a", "b"}));
  EXPECT_EQ(Store.FindVariable("UNEQUAL"), nullptr);
  // The last empty line counts as an entry: the names are a, b and a blank, which matches the
  // three codes. If such tails were dropped, the lists would differ in length and be refused.
  EXPECT_TRUE(PublishDictionaryLines("TAILS", "a\r\nb\r\n\r\n", "1\r\n2\r\n3\r\n", "x\r\n\r\n\r\n"));
  TVariable* v = Store.FindVariable("TAILS");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SL->ToQStringList(), (QStringList{"", "a", "b", ""}));
  EXPECT_EQ(v->SL_SHT->ToQStringList(), (QStringList{"", "x", "", ""}));
  // A line end closes a line and does not open another, so "a" with a line end is one entry, an
  // empty text none, and a lone line end one blank entry.
  EXPECT_EQ(DictionaryLines("a\r\n"), QStringList{"a"});
  EXPECT_EQ(DictionaryLines(""), QStringList{});
  EXPECT_EQ(DictionaryLines("\r\n"), QStringList{""});
}

// --------------------------------------------------------------- the file

TEST_F(TADictionaryTest, FileLinesInWindows1250) {
  QTemporaryDir dir;
  const QString file = dir.filePath("dics.txt");
  TTADictionary d("DIC_A");
  Fill(d, {{5, 12, "abc", "abcde", false},
           {-1, 7, "x,y", "Zażółć \"gęślą\"", true},
           {1000, 0, "", "dwie\r\n[linie]", false}});
  d.SaveToFile(file);
  // Numbers are padded to at least three digits after the sign, so -1 becomes -001 while 1000
  // stays as it is. Texts are right-aligned, quotes inside them are doubled, and a line break
  // turns into a space. Polish letters take one byte each, and a blank line closes the section.
  const QByteArray want = QByteArray("[DIC_A]\r\n"
                                     "005,012,\"       abc\",\"                           abcde\",N\r\n"
                                     "-001,007,\"       x,y\",\"                Za\xbf\xf3\xb3\xe6 \"\"g\xea\x9cl\xb9\"\"\",T\r\n"
                                     "1000,000,\"          \",\"                    dwie [linie]\",N\r\n"
                                     "\r\n");
  EXPECT_EQ(FileBytes(file), want);

  // The lower-case name must still find the section [DIC_A], since case is ignored.
  TTADictionary back("dic_a");
  back.LoadFromFile(file);
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.RecordAt(i)->IDX, d.RecordAt(i)->IDX);
    EXPECT_EQ(back.RecordAt(i)->Code, d.RecordAt(i)->Code);
    EXPECT_EQ(back.RecordAt(i)->Short, d.RecordAt(i)->Short);
    EXPECT_EQ(back.RecordAt(i)->Archival, d.RecordAt(i)->Archival);
  }
  EXPECT_EQ(back.RecordAt(1)->Name, "Zażółć \"gęślą\"");
  // The line break was written as a space and cannot be recovered, which is why names are compared
  // here and not in the loop.
  EXPECT_EQ(back.RecordAt(2)->Name, "dwie [linie]");
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

TEST_F(TADictionaryTest, FileSectionsAreReplacedNotRepeated) {
  QTemporaryDir dir;
  const QString file = dir.filePath("dics.txt");
  // A section that belongs to neither dictionary; it must survive every save below unchanged.
  WriteBytes(file, "[OTHER]\r\n001,001,\"o\",\"inny\",N\r\n\r\n");
  TTADictionary a("DIC_A"), b("DIC_B");
  Fill(a, {{1, 1, "a", "pierwszy", false}});
  Fill(b, {{2, 2, "b", "drugi", false}});
  a.SaveToFile(file);
  b.SaveToFile(file);
  // Saving again removes the old section and writes the new one at the end, so the order becomes
  // OTHER, DIC_B, DIC_A.
  a.SaveToFile(file);
  const QString text = QString::fromLatin1(FileBytes(file));
  EXPECT_EQ(text.count("[DIC_A]"), 1);
  EXPECT_EQ(text.count("[DIC_B]"), 1);
  EXPECT_TRUE(text.startsWith("[OTHER]\r\n001,001,\"o\",\"inny\",N\r\n\r\n[DIC_B]"));

  TTADictionary empty("dic_b");
  // Saving a dictionary without records takes its section out of the file and leaves the others.
  empty.SaveToFile(file);
  const QString after = QString::fromLatin1(FileBytes(file));
  EXPECT_FALSE(after.contains("[DIC_B]"));
  EXPECT_TRUE(after.contains("[DIC_A]"));
  EXPECT_TRUE(after.contains("[OTHER]"));

  TTADictionary other("OTHER");
  other.LoadFromFile(file);
  ASSERT_EQ(other.Count(), 1);
  EXPECT_EQ(other.RecordAt(0)->Name, "inny");
  TTADictionary gone("DIC_B");
  // A record held beforehand shows that loading clears the dictionary even when the section is not
  // there, and does so without an error.
  Fill(gone, {{9, 9, "z", "z", false}});
  gone.LoadFromFile(file);
  EXPECT_EQ(gone.Count(), 0);
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TADictionaryTest, FileReadingFaults) {
  QTemporaryDir dir;
  TTADictionary d("DIC_A");
  Fill(d, {{1, 1, "a", "a", false}});
  d.LoadFromFile(dir.filePath("none.txt"));
  // A missing file empties the dictionary as well, but unlike a missing section it is reported.
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(Errors(), QStringList{"Brak pliku " + dir.filePath("none.txt")});

  // Short lines are skipped, blank lines too; the section ends at the next "[".
  const QStringList lines{"[dic_a]", "001,002,\"x\",\"y\"", "", "003,004,\"s\",\"n\",T", "[NEXT]",
                          "005,006,\"s\",\"n\",N"};
  // The first row has four fields instead of five and is skipped, and the row under [NEXT] is out
  // of reach, so only code 4 is left.
  d.LoadFromSL(&lines);
  ASSERT_EQ(d.Count(), 1);
  EXPECT_EQ(d.RecordAt(0)->Code, 4);
  EXPECT_TRUE(d.RecordAt(0)->Archival);
  // A null list changes nothing: the record loaded before is still there.
  d.LoadFromSL(nullptr);
  EXPECT_EQ(d.Count(), 1);
}

}  // namespace
