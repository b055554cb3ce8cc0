// The in-memory model of a configurable dictionary: type names, typed
// getters, lookups (ASCII-only letter case), the line lists and the
// snapshot that AddEntry must not leave stale.

#include <gtest/gtest.h>

#include "dictionaries/DataModel.GenericDic.h"

namespace {

// Every value is stored as text, as the typed getters expect to convert it. The code and idx are
// separate arguments, so a test can give an entry a place in the lists that differs from its code.
std::unique_ptr<TDicEntry> Entry(int ACD, int AIdx, const QString& ANme, const QString& ASht = "", bool AArc = false) {
  auto e = std::make_unique<TDicEntry>();
  e->AddField("CD", QString::number(ACD));
  e->AddField("idx", QString::number(AIdx));
  e->AddField("nme", ANme);
  e->AddField("nme_en", ANme + " en");
  e->AddField("sht", ASht);
  e->AddField("arc", AArc ? "T" : "N");
  return e;
}

// The extra column must be in the descriptor before the dictionary takes it over. The entries are
// moved in one by one, in the order given, which need not be their idx order.
std::unique_ptr<TGenericDic> Dic(std::vector<std::unique_ptr<TDicEntry>> AEntries, bool AExtra = false) {
  auto d = std::make_unique<TDicDescriptor>();
  d->Name = "DIC_T";
  if (AExtra) {
    auto c = std::make_shared<TDicColumn>("Colour");
    c->ID = 9;
    c->IDX = 6;
    c->Default = QString("biały");
    d->Defaults[c->Name()] = c;
  }
  auto dic = std::make_unique<TGenericDic>(std::move(d));
  for (auto& e : AEntries) dic->AddEntry(std::move(e));
  return dic;
}

TEST(GenericDicTest, TypeNames) {
  const struct {
    const char* Text;
    TDicFieldType Type;
  } cases[] = {{"date", dftDate},        {"DateTime", dftDateTime}, {"money", dftString}, {"", dftString},
               {"boolean", dftBoolean},  {"INTEGER", dftInteger},   {"Float", dftFloat},  {"dictionary", dftDictionary},
               {"STRING", dftString}};
  // Case is ignored, and a name that is not known, such as "money" or an empty one, falls back to
  // the string type.
  for (const auto& c : cases) EXPECT_EQ(DicTypeConverter::StringToDicType(c.Text), c.Type) << c.Text;
  EXPECT_EQ(DicTypeConverter::DicTypeToString(dftDateTime), "DATETIME");
  EXPECT_EQ(DicTypeConverter::DicTypeToString(TDicFieldType(42)), "STRING");
}

TEST(GenericDicTest, TypedGetters) {
  TDicEntry e;
  // Field names are found in any letter case (GetInt("N") finds "n" below), so "b_T" and "b_t" may
  // reach one field. Both hold a true value, so the checks stand either way.
  for (const char* v : {"T", "t", "true", "N", "f", "1", ""}) e.AddField(QString("b_") + v, QString(v));
  for (const char* v : {"T", "t", "true"}) EXPECT_TRUE(e.GetBool(QString("b_") + v)) << v;
  for (const char* v : {"N", "f", "1", ""}) EXPECT_FALSE(e.GetBool(QString("b_") + v)) << v;
  e.AddField("n", QString(" 42 "));
  e.AddField("word", QString("abc"));
  e.AddField("f", QString("2,5"));
  // Blanks around the number are ignored: " 42 " reads as 42. A word raises a conversion error
  // instead of giving 0.
  EXPECT_EQ(e.GetInt("N"), 42);
  EXPECT_THROW(e.GetInt("word"), EConvertError);
  EXPECT_THROW(e.GetString("missing"), EListError);
  // A decimal comma is accepted, so "2,5" reads as 2.5.
  EXPECT_FLOAT_EQ(e.GetSingle("f"), 2.5f);
  EXPECT_THROW(e.GetEntry("n"), EInvalidOperation);
  EXPECT_EQ(e.CD(), 0);  // no code column
  EXPECT_THROW(TGenericDic(nullptr), EArgumentException);
}

TEST(GenericDicTest, ListsAndLookups) {
  std::vector<std::unique_ptr<TDicEntry>> entries;
  // Added as 2, 1, 3 while idx asks for 1, 2, 3, so the lists below show that order follows idx
  // and not insertion.
  entries.push_back(Entry(2, 2, "Geokartografia", "AB"));
  entries.push_back(Entry(1, 1, "Kartografia", "ab"));
  entries.push_back(Entry(3, 3, "Żółw", "Z", true));
  auto dic = Dic(std::move(entries), true);

  // The zero variant begins with the blank line of the empty entry. The second argument decides
  // whether the archival code 3 is listed.
  EXPECT_EQ(dic->GetFieldsZero("nme", true), "\r\nKartografia\r\nGeokartografia\r\nŻółw\r\n");
  EXPECT_EQ(dic->GetFields("nme", false), "Kartografia\r\nGeokartografia\r\n");
  EXPECT_EQ(dic->GetFields("cd", true), "1\r\n2\r\n3\r\n");
  EXPECT_EQ(dic->GetChoices().size(), 3u);  // archival too; display falls back to the name
  EXPECT_EQ(dic->GetChoices()[2], std::make_pair(3, QString("Żółw")));

  // With true the text must begin the name, with false it may stand anywhere. "kar" is also inside
  // Geokartografia, but code 1 comes first by idx and wins. "okar" occurs only inside a name, so
  // the prefix search gives the empty entry.
  EXPECT_EQ(dic->GetByNamePart("kar", true)->CD(), 1);
  EXPECT_EQ(dic->GetByNamePart("kar", false)->CD(), 1);
  EXPECT_EQ(dic->GetByNamePart("okar", true), dic->GetEmptyEntry());
  EXPECT_EQ(dic->GetByNamePart("żół", false), dic->GetEmptyEntry());  // Polish letters keep their case
  EXPECT_EQ(dic->GetByNamePart("ółw", false)->CD(), 3);
  // Short names are matched with exact case: "ab" and "AB" are different entries, and "Ab" finds
  // neither.
  EXPECT_EQ(dic->GetByShort("ab")->CD(), 1);
  EXPECT_EQ(dic->GetByShort("AB")->CD(), 2);
  EXPECT_EQ(dic->GetByShort("Ab"), dic->GetEmptyEntry());

  // Unknown codes share one empty entry, so callers may compare pointers with it. It takes its
  // values from the column defaults, hence "biały".
  const TDicEntry* empty = dic->GetByCD(77);
  EXPECT_EQ(dic->GetByCD(78), empty);
  EXPECT_EQ(empty->GetString("colour"), "biały");
  EXPECT_EQ(empty->GetInt("cd"), 0);
  EXPECT_FALSE(empty->Archival());
  EXPECT_TRUE(dic->Descriptor().Columns().back()->Name() == "colour");  // after arc on an equal IDX

  // Only a code-0 entry: the lists hold the empty entry's line.
  std::vector<std::unique_ptr<TDicEntry>> zero;
  zero.push_back(Entry(0, 0, "zero"));
  auto z = Dic(std::move(zero));
  EXPECT_EQ(z->GetFields("nme", false), "\r\n");
  EXPECT_EQ(z->GetFieldsZero("nme", false), "zero\r\n");
}

TEST(GenericDicTest, AddEntryAfterReadingTheEntries) {
  std::vector<std::unique_ptr<TDicEntry>> entries;
  entries.push_back(Entry(1, 1, "Stary"));
  auto dic = Dic(std::move(entries));
  // These two reads come first on purpose: they make the dictionary build what it keeps between
  // calls, so a later AddEntry has something stale to leave behind.
  ASSERT_EQ(dic->Entries().size(), 1u);
  dic->GetEmptyEntry();
  // The same code again frees the old entry: the lists must not reach it.
  dic->AddEntry(Entry(1, 1, "Nowy"));
  // Code 4 has idx 0 and sorts ahead of code 1 with idx 1. The size stays at 2 because "Nowy"
  // replaced "Stary".
  dic->AddEntry(Entry(4, 0, "Czwarty"));
  EXPECT_EQ(dic->GetFields("nme", true), "Czwarty\r\nNowy\r\n");
  EXPECT_EQ(dic->Entries().size(), 2u);
  EXPECT_EQ(dic->GetByCD(9)->Name(), "");
}

}  // namespace
