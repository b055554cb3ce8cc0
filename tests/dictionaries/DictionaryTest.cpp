// The typed dictionary on in-memory lists: the line lists and choices under
// every filter, lookups, changes, the placeholder, the dump file, and the
// operations of the concrete dictionaries that need no server.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// A null AShort means "use the first letter of the name", while an empty but non-null string stays
// empty. The English name is left null, which makes NamesEN fall back to Name. IDX simply repeats
// the code. The caller owns the entry until it is moved into a dictionary by Add.
template <typename E = TBaseDictionaryEntry>
std::unique_ptr<E> Entry(int AID, const QString& AName, bool AArchival = false, const QString& AShort = QString()) {
  auto e = std::make_unique<E>();
  e->ID = AID;
  e->IDX = AID;
  e->Name = AName;
  e->NameEN = QString();
  e->Short = AShort.isNull() ? AName.left(1) : AShort;
  e->Archival = AArchival;
  return e;
}

// Flattens choices into one string, such as "5=Bee; 7=Cee", so that a table of cases can compare
// keys, texts and order at once. The overload for filter choices adds the shortcut after a slash,
// as in "7=Cee/C".
QString Text(const std::vector<TChoice>& AChoices) {
  QStringList out;
  for (const auto& [key, value] : AChoices) out << QString::number(key) + "=" + value;
  return out.join("; ");
}

QString Text(const std::vector<TFilterChoice>& AChoices) {
  QStringList out;
  for (const auto& c : AChoices) out << QString::number(c.id) + "=" + c.name + "/" + c.shortcut;
  return out.join("; ");
}

// Needs no server: messages go to a recorder, so a test can count the boxes an operation raised.
// The recorder and the gateway factory are global, which is why TearDown resets both even though
// few tests touch the factory.
class DictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Msgs = std::make_shared<TMessageRecorder>();
    SetMessages(Msgs);
  }
  void TearDown() override {
    SetMessages(nullptr);
    TDictionaryGatewayFactory::TearDown();
  }

  // A (0, empty name), B (5, "Bee", archival), C (7, "Cee").
  std::shared_ptr<TCustomDictionary> ABC() {
    // The three entries cover the cases the filters tell apart: the zero entry, an archival one
    // and a current one. The zero entry gets an empty shortcut too, since its name has no first
    // letter.
    auto d = std::make_shared<TCustomDictionary>("ABC");
    d->Add(Entry(0, ""));
    d->Add(Entry(5, "Bee", true, "B"));
    d->Add(Entry(7, "Cee", false, "C"));
    return d;
  }

  // As a member, it is in place before SetUp runs and lasts until after TearDown.
  DriverScope Driver{true};
  std::shared_ptr<TMessageRecorder> Msgs;
};

// Each listed entry ends with a line break, so a zero entry without a name gives "\r\n" while an
// empty list gives "". The "_" mark is put on archival names when the last argument asks for it.
// The Archival filter value filters nothing out: Cee is listed along with Bee.
TEST_F(DictionaryTest, ListsAndChoicesUnderEveryFilter) {
  auto d = ABC();
  auto p = TCustomDictionary::Placeholder();
  TCustomDictionary none("NONE");
  // The results are computed while this array is built, before the loop starts; the loop just
  // compares them. In the choices an unnamed zero entry reads "Wszystkie". Excluded codes are
  // matched as text after trimming blanks and quotes: "5, 7" removes both, "05" does not remove 5.
  // The placeholder ignores the filters and shows its null entry even with WithoutZero.
  const struct {
    const char* Case;
    QString Result, Expected;
  } cases[] = {
      {"names with zero, all, marked", d->Names(WithZero, AllEntries, true), "\r\n_Bee\r\nCee\r\n"},
      {"names without zero, actual, marked", d->Names(WithoutZero, Actual, true), "Cee\r\n"},
      {"names without zero, all, marked", d->Names(WithoutZero, AllEntries, true), "_Bee\r\nCee\r\n"},
      {"names, the unused archival value", d->Names(WithoutZero, Archival, false), "Bee\r\nCee\r\n"},
      {"codes are never marked", d->IDs(WithZero, AllEntries), "0\r\n5\r\n7\r\n"},
      {"shortcuts with zero, actual", d->Shortcuts(WithZero, Actual, true), "\r\nC\r\n"},
      {"archival flags", d->Archivals(WithoutZero, AllEntries), "t\r\nf\r\n"},
      {"English names fall back to the name", d->NamesEN(WithoutZero, AllEntries), "Bee\r\nCee\r\n"},
      {"choices with zero", Text(d->Choices(WithZero, AllEntries, "")), "0=Wszystkie; 5=Bee; 7=Cee"},
      {"choices without 5", Text(d->Choices(WithZero, AllEntries, "5")), "0=Wszystkie; 7=Cee"},
      {"choices without 5 and 7", Text(d->Choices(WithZero, AllEntries, "5, 7")), "0=Wszystkie"},
      {"choices: 05 is no code", Text(d->Choices(WithoutZero, AllEntries, "05")), "5=Bee; 7=Cee"},
      {"choices: a quoted item", Text(d->Choices(WithoutZero, Actual, "\"7\"")), ""},
      {"filter choices", Text(d->FilterChoices("")), "7=Cee/C"},
      {"filter choices without 7", Text(d->FilterChoices("3,7")), ""},
      {"placeholder names", p->Names(WithZero, AllEntries, true), "---\r\n"},
      {"placeholder codes", p->IDs(WithoutZero, Actual), "-1\r\n"},
      {"placeholder shortcuts", p->Shortcuts(WithZero, Actual, false), "\r\n"},
      {"placeholder choices", Text(p->Choices(WithZero, AllEntries, "")), "-1=---"},
      {"placeholder filter choices", Text(p->FilterChoices("")), "-1=---/"},
      {"no entries: names", none.Names(WithZero, AllEntries, true), ""},
      {"no entries: choices", Text(none.Choices(WithZero, AllEntries, "")), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(c.Result, c.Expected);
  }

  // A zero entry that is archival still comes first, unmarked; one with a name keeps it.
  TCustomDictionary z("Z");
  z.Add(Entry(0, "Zero", true));
  z.Add(Entry(3, "Trzy", true));
  z.Add(Entry(4, "Cztery"));
  // Marking is on and the filter is Actual, yet the archival zero entry appears as plain "Zero":
  // neither rule applies to it. The archival "Trzy" is dropped as usual.
  EXPECT_EQ(z.Names(WithZero, Actual, true), "Zero\r\nCztery\r\n");
  EXPECT_EQ(Text(z.Choices(WithZero, AllEntries, "3")), "0=Zero; 4=Cztery");
}

// The placeholder is one shared object per dictionary class, returned whenever there is nothing to
// show. Because many callers hold the same object, Add and Delete throw on it instead of changing
// it.
TEST_F(DictionaryTest, PlaceholderAndEmptiness) {
  auto p = TCustomDictionary::Placeholder();
  EXPECT_EQ(p, TCustomDictionary::Placeholder());
  EXPECT_EQ(p->DicName, "NULL");
  EXPECT_TRUE(p->IsEmpty());
  EXPECT_EQ(p->Count(), 1);
  // The null entry can be fetched by its code -1, but ContainsKey denies it. Code that must know
  // whether a real entry exists should ask ContainsKey or IsEmpty, not Count, which is 1 here.
  EXPECT_EQ(p->GetByID(-1), TCustomDictionary::NullEntry());
  EXPECT_FALSE(p->ContainsKey(-1));
  EXPECT_THROW(p->Add(Entry(1, "X")), EInvalidOperation);
  EXPECT_THROW(p->Delete(0), EInvalidOperation);
  EXPECT_EQ(p->Count(), 1);

  // A copy of the null values is no placeholder; nor is a list without entries.
  TCustomDictionary lookalike("NULL");
  // A default entry carries the same values as the null entry, and the name matches too, so this
  // shows that IsEmpty goes by neither the name nor the values.
  lookalike.Add(std::make_unique<TBaseDictionaryEntry>());
  EXPECT_FALSE(lookalike.IsEmpty());
  EXPECT_FALSE(TCustomDictionary("X").IsEmpty());
  EXPECT_FALSE(ABC()->IsEmpty());
  // Each class has its own placeholder with its own null entry.
  EXPECT_EQ(TSemesterDictionary::Placeholder()->GetByID(3)->SemBegin, -1.0);
  EXPECT_TRUE(TMarkDictionary::Placeholder()->IsEmpty());
}

// Lookups by code and by shortcut go through an index in which a later entry replaces an earlier
// one. Searches by part walk the list and give the first match: "ee" finds "Bee", although "Cee"
// and "Bee again" contain it as well. With true as second argument the part must stand at the
// start.
TEST_F(DictionaryTest, Lookups) {
  auto d = ABC();
  d->Add(Entry(9, "ŻÓŁW", false, "ABC"));
  d->Add(Entry(-4, "Minus", false, "M"));
  d->Add(Entry(5, "Bee again", false, "B"));
  // Found points into d, so d must not change until the loop has compared the names.
  const struct {
    const char* Case;
    const TBaseDictionaryEntry* Found;
    QString Name;
  } cases[] = {
      {"a later entry of the same code", d->GetByID(5), "Bee again"},
      {"a later entry of the same shortcut", d->GetByShort("B"), "Bee again"},
      {"the shortcut's letter case counts", d->GetByShort("abc"), "---"},
      {"an empty shortcut: the last entry without one", d->GetByShort(""), ""},
      {"a shortcut part ignores letter case", d->ByShortPart("abc", true), "ŻÓŁW"},
      {"Polish letters in a name part", d->ByNamePart("żółw", true), "ŻÓŁW"},
      {"a part inside a name", d->ByNamePart("ee", false), "Bee"},
      {"not at the start", d->ByNamePart("ee", true), "---"},
      {"an empty part", d->ByNamePart("", false), "---"},
      {"a missing code", d->GetByID(42), "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(c.Found->Name, c.Name);
  }
  EXPECT_TRUE(d->ContainsKey(0));
  // The entry with code -4 is in the list and GetByID finds it, yet ContainsKey says no. The two
  // are not interchangeable for negative codes.
  EXPECT_FALSE(d->ContainsKey(-4));
  EXPECT_EQ(d->GetByID(-4)->Name, "Minus");
  // Both entries of code 5 stay in the list; just the lookup prefers the later one. The order is
  // the order of adding, not of codes.
  EXPECT_EQ(d->IDs(WithoutZero, AllEntries), "5\r\n7\r\n9\r\n-4\r\n5\r\n");
  EXPECT_EQ(d->EntryName(7), "Cee");
  EXPECT_EQ(d->EntryShort(8), "");
}

TEST_F(DictionaryTest, ChangesNormaliseAndHandBack) {
  auto d = ABC();
  // Delete past the end changes nothing; a good position hands the entry back.
  try {
    // Count() is the first position past the end. The checks after the block confirm that the
    // refused call left both the list and the code index as they were.
    d->Delete(d->Count());
    ADD_FAILURE() << "no error";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Argument out of range");
  }
  EXPECT_THROW(d->GetEntry(-1), EArgumentOutOfRangeException);
  EXPECT_EQ(d->Count(), 3);
  EXPECT_EQ(d->GetByID(5)->Name, "Bee");
  // Delete takes a position and passes ownership to the caller, so the entry outlives its removal.
  // The entries behind it move up by one, which is why "Cee" is at position 1 afterwards.
  std::unique_ptr<TBaseDictionaryEntry> b = d->Delete(1);
  EXPECT_EQ(b->Name, "Bee");
  EXPECT_EQ(d->GetByID(5), TCustomDictionary::NullEntry());  // the index was rebuilt
  EXPECT_EQ(d->GetEntry(1)->Name, "Cee");

  // Add cleans Name and Short, because the lists hold one entry per line and a break inside a name
  // would shift the rest. A "\r\n" pair turns into one blank, each lone "\r" or "\n" into its own,
  // and the ends are trimmed: " a\r\nb " becomes "a b", while "a\r\rb" keeps two blanks.
  auto e = Entry(8, " a\r\nb ", false, "\tx\ny\r");
  e->NameEN = "one\r\ntwo";
  d->Add(std::move(e));
  d->Add(Entry(9, "a\r\rb"));
  EXPECT_EQ(d->GetByID(8)->Name, "a b");
  EXPECT_EQ(d->GetByID(8)->Short, "x y");
  EXPECT_EQ(d->GetByID(9)->Name, "a  b");
  // The English name keeps its break; its list still pairs with the codes.
  EXPECT_EQ(d->GetByID(8)->NameEN, "one\r\ntwo");
  // NamesEN flattens the breaks while building its list, so line n still belongs to line n of IDs.
  // Entry 9 has no English name and falls back to "a  b".
  EXPECT_EQ(DictionaryText::Lines(d->NamesEN(WithoutZero, AllEntries)).size(),
            DictionaryText::Lines(d->IDs(WithoutZero, AllEntries)).size());
  EXPECT_EQ(d->NamesEN(WithoutZero, AllEntries), "Cee\r\none two\r\na  b\r\n");

  QStringList walked;
  for (const TBaseDictionaryEntry* x : *d) walked << x->Name;
  EXPECT_EQ(walked, QStringList({"", "Cee", "a b", "a  b"}));
  // The enumerator starts before the first entry, so MoveNext has to be called once before
  // anything is current; four entries give four successful moves.
  auto en = d->GetEnumerator();
  int n = 0;
  while (en->MoveNext()) ++n;
  EXPECT_EQ(n, 4);
}

// The dump starts with the dictionary's name and a blank line, followed by one line per entry.
// Text is written in the single-byte Windows code page, so Ż is the one byte AF, and the golden
// files of the server test must be in that encoding too.
TEST_F(DictionaryTest, DumpFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("dump.txt");
  TCustomDictionary empty("X");
  empty.SaveToFile(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Dictionary: X\r\n\r\n"));
  // An open QFile cannot be opened again, and the same object reads the rewritten file below.
  f.close();

  TCustomDictionary d("Zwierzęta");
  d.Add(Entry(1, "Żółw", true, "Ż"));
  d.SaveToFile(path);  // replaces the file
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Dictionary: Zwierz\xEA" "ta\r\n\r\n"
                                    "ID: 1, IDX: 1, Short: \xAF, Name: \xAF\xF3\xB3w, NameEN: , Arc: True\r\n"));
  // Missing folders are not created; the failure surfaces as an exception instead of a silently
  // missing dump.
  EXPECT_THROW(d.SaveToFile(dir.filePath("no/such/folder/dump.txt")), EFCreateError);
}

// Pins the default values of each entry type through their serialized form, so that a changed
// default or a reordered field shows up as a changed line.
TEST_F(DictionaryTest, NullEntriesSerialize) {
  const struct {
    const char* Class;
    QString Text;
  } cases[] = {
      {"base", TCustomDictionary::NullEntry()->Serialize()},
      {"charge type", TChargeTypeDictionary::NullEntry()->Serialize()},
      {"charge plugin", TChargePluginDictionary::NullEntry()->Serialize()},
      {"VAT", TVATDictionary::NullEntry()->Serialize()},
      {"study system", TStudySystemDictionary::NullEntry()->Serialize()},
      {"study type", TStudyTypeDictionary::NullEntry()->Serialize()},
      {"dissertation type", TDissTypeDictionary::NullEntry()->Serialize()},
      {"financial account", TFinancialAccountDictionary::NullEntry()->Serialize()},
      {"data-rights table", TDBAccessTableDictionary::NullEntry()->Serialize()},
      {"majors", TMajorsDictionary::NullEntry()->Serialize()},
      {"did units", TDidUnitsDictionary::NullEntry()->Serialize()},
      {"practice kind", TPracticeKindDictionary::NullEntry()->Serialize()},
      {"application type", TApplicationTypeDictionary::NullEntry()->Serialize()},
      {"application status", TApplicationStatusDictionary::NullEntry()->Serialize()},
      {"semester", TSemesterDictionary::NullEntry()->Serialize()},
      {"mark kind", TMarknoDictionary::NullEntry()->Serialize()},
      {"mark", TMarkDictionary::NullEntry()->Serialize()},
      {"SELS", TSELSDictionary::NullEntry()->Serialize()},
      {"action definition", TActionsDefDictionary::NullEntry()->Serialize()},
      {"user function", TUserFunctionsDictionary::NullEntry()->Serialize()},
      {"photo status", TPhotoStatusDictionary::NullEntry()->Serialize()},
      {"country", TCountryDictionary::NullEntry()->Serialize()},
      {"town size", TTownsizeDictionary::NullEntry()->Serialize()},
      {"printout subtype", TPrintoutSubtypeDictionary::NullEntry()->Serialize()},
      {"permission", TPermissionDictionary::NullEntry()->Serialize()},
      {"registration group", TRegConfGroupDictionary::NullEntry()->Serialize()},
  };
  QStringList lines;
  for (const auto& c : cases) lines << QString::fromLatin1(c.Class) + ": " + c.Text;
  QFile golden(QStringLiteral(TARVO_GOLDEN_DIR) + "/null-entries.txt");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The golden file is UTF-8 with one line per class, compared by position: its lines must stand
  // in the order of the cases above. Empty lines are skipped, so a trailing line break does no
  // harm.
  const QStringList expected = QString::fromUtf8(golden.readAll()).split('\n', Qt::SkipEmptyParts);
  // Must stop the test on a mismatch, since the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(lines.size(), expected.size());
  for (qsizetype i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);

  TSemesterEntry sem;
  sem.Enroll = true;
  sem.UseMarkDate = true;
  sem.SemBegin = 45200.5;
  // Two flags of one entry are written differently: UseMarkDate as "True", Enroll as "1". Numbers
  // use a decimal comma, so 45200.5 becomes "45200,5", and the benefit type below is written as
  // its number.
  EXPECT_TRUE(sem.Serialize().endsWith(", UseMarkDate: True, Enroll: 1")) << sem.Serialize().toStdString();
  EXPECT_TRUE(sem.Serialize().contains("SemBegin: 45200,5, ")) << sem.Serialize().toStdString();
  TChargeTypeEntry charge;
  charge.BenefitType = cbtDeduction;
  charge.BenefitTax = 0.1;
  EXPECT_TRUE(charge.Serialize().contains(", BenefitType: 1, BenefitTax: 0,1, ")) << charge.Serialize().toStdString();
  EXPECT_EQ(TMarkDictionary::NullEntry()->MarkName.at(TLanguage::German), "");
}

// The units form a chain of university, faculty and institute, with 0 for a level that is not
// used. The plain level checks take the number of the parent, with 0 accepting whichever parent;
// the Proper ones take the unit's own number. So fac, with 2 and 3, passes FacultyLevel(2) and
// FacultyProperLevel(3).
TEST_F(DictionaryTest, DidUnitLevels) {
  TDidUnitsEntry fac;
  fac.DidUnitVector.SetAny();
  fac.DidUnitVector.SetUniversity(2);
  fac.DidUnitVector.SetFaculty(3);
  fac.DidUnitVector.SetInstitute(0);
  TDidUnitsEntry ins = fac;
  ins.DidUnitVector.SetInstitute(4);
  TDidUnitsEntry unv;
  unv.DidUnitVector.SetAny();
  unv.DidUnitVector.SetUniversity(2);
  unv.DidUnitVector.SetFaculty(0);
  EXPECT_TRUE(fac.FacultyLevel(0));
  EXPECT_TRUE(fac.FacultyLevel(2));
  EXPECT_FALSE(fac.FacultyLevel(1));
  EXPECT_TRUE(fac.FacultyProperLevel(3));
  EXPECT_FALSE(fac.InstituteLevel(0));
  EXPECT_TRUE(ins.InstituteLevel(3));
  EXPECT_FALSE(ins.InstituteLevel(5));
  EXPECT_TRUE(ins.InstituteProperLevel(4));
  // A unit belongs to its deepest level: with institute 4 set, ins no longer counts as a faculty,
  // even for parent 0, and its ProperID is 4.
  EXPECT_FALSE(ins.FacultyLevel(0));
  EXPECT_TRUE(unv.UniversityLevel());
  EXPECT_TRUE(unv.UniversityProperLevel(2));
  EXPECT_EQ(ins.ProperID(), 4);
}

// Semester lookups must work by date and code although the list is in load order. The entries are
// therefore added out of order, and the order is checked again at the end to show that the lookups
// did not sort the list itself.
TEST_F(DictionaryTest, Semesters) {
  auto sem = [](int AID, TDateTime ABegin, TDateTime AEnd) {
    auto e = std::make_unique<TSemesterEntry>();
    e->ID = AID;
    e->Name = QString::number(AID);
    e->SemBegin = ABegin;
    e->SemEnd = AEnd;
    return e;
  };
  // Loaded out of code order: the summer semester first, a gap after the winter one.
  TSemesterDictionary d("DIC_SEM");
  d.Add(sem(20242, EncodeDate(2025, 2, 20), EncodeDate(2025, 9, 30)));
  d.Add(sem(20241, EncodeDate(2024, 10, 1), EncodeDate(2025, 2, 14)));
  d.Add(sem(20231, EncodeDate(2023, 10, 1), EncodeDate(2024, 2, 19)));
  const QString order = d.IDs(WithoutZero, AllEntries);
  auto codes = [](const std::vector<int>& AList) {
    QStringList out;
    for (int c : AList) out << QString::number(c);
    return out.join(",");
  };
  // A date between two semesters goes to the earlier one: 17 February 2025 lies after 20241 ends
  // on the 14th and before 20242 starts on the 20th, so it gives 20241. There is no such fallback
  // after the last end. Stepping from a code that is not loaded gives the null entry, not the
  // nearest semester.
  const struct {
    const char* Case;
    int Result, Expected;
  } cases[] = {
      {"14 February is winter", d.GetEntryByDate(EncodeDate(2025, 2, 14))->ID, 20241},
      {"a date in the gap gives the semester before", d.GetEntryByDate(EncodeDate(2025, 2, 17))->ID, 20241},
      {"past the last semester", d.GetEntryByDate(EncodeDate(2025, 10, 1))->ID, -1},
      {"before the first semester", d.GetEntryByDate(EncodeDate(2020, 1, 1))->ID, -1},
      {"next of the last", d.GetNextEntryByID(20242)->ID, -1},
      {"next", d.GetNextEntryByID(20231)->ID, 20241},
      {"previous", d.GetPrevEntryByID(20242)->ID, 20241},
      {"previous of the first", d.GetPrevEntryByID(20231)->ID, -1},
      {"next of a missing code", d.GetNextEntryByID(19991)->ID, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(c.Result, c.Expected);
  }
  // A semester is listed when it overlaps the range, even partly, and the codes come out
  // ascending. November 2024 to March 2025 cuts into both 20241 and 20242. A range whose end lies
  // before its start gives an empty list.
  EXPECT_EQ(codes(d.IDListByRange(EncodeDate(2024, 11, 1), EncodeDate(2025, 3, 1))), "20241,20242");
  EXPECT_EQ(codes(d.IDListByRange(EncodeDate(2020, 1, 1), EncodeDate(2024, 11, 1))), "20231,20241");
  EXPECT_EQ(codes(d.IDListByRange(EncodeDate(2024, 1, 1), EncodeDate(2030, 1, 1))), "20231,20241,20242");
  EXPECT_EQ(codes(d.IDListByRange(EncodeDate(2025, 3, 1), EncodeDate(2024, 11, 1))), "");
  EXPECT_EQ(d.IDs(WithoutZero, AllEntries), order);  // the list keeps its load order
  EXPECT_EQ(TSemesterDictionary::SemBegin(*d.GetByID(20241)), "2024-10-01");
  TSemesterEntry timed;
  timed.SemBegin = EncodeDateTime(2024, 10, 1, 8, 30, 0, 0);
  // The time is added to the text just when the value has one; a plain date stays "2024-10-01".
  EXPECT_EQ(TSemesterDictionary::SemBegin(timed), "2024-10-01 08:30:00");
}

// Shortcuts written with a comma or a point must both be found, whichever separator the global
// settings hold at the time. 4.7 is included because it has no exact float value: widened to
// double, 4.7f is about 4.6999998, so comparing it with a parsed double would miss.
TEST_F(DictionaryTest, MarksByNumber) {
  TMarkDictionary d("DIC_MARK");
  d.Add(Entry<TMarkEntry>(1, "db plus", false, "4,5"));
  d.Add(Entry<TMarkEntry>(2, "dst plus", false, "3.5"));
  d.Add(Entry<TMarkEntry>(3, "db", false, "4.7"));
  for (QChar separator : {QChar(u','), QChar(u'.')}) {
    FormatSettings().DecimalSeparator = separator;
    EXPECT_EQ(d.GetByFloatShort(4.5f)->ID, 1);
    EXPECT_EQ(d.GetByFloatShort(3.5f)->ID, 2);
    EXPECT_EQ(d.GetByFloatShort(4.7f)->ID, 3);
    EXPECT_EQ(d.GetByFloatShort(2.0f)->ID, -1);
  }
  // The format settings are global, so the comma is put back for the tests that follow.
  FormatSettings().DecimalSeparator = u',';
}

TEST_F(DictionaryTest, ChargeTypesTownsPermissionsSubtypes) {
  TChargeTypeDictionary charges("C");
  // AMaster links an extra charge to its main one. AIncome tells payments (true) from scholarships
  // (false), and AWho is the kind the list methods filter by.
  auto charge = [&](int AID, int AWho, bool AIncome, int AMaster) {
    auto e = Entry<TChargeTypeEntry>(AID, "N" + QString::number(AID), false, "S" + QString::number(AID));
    e->Who = AWho;
    e->Income = AIncome;
    e->MasterChargeType = AMaster;
    charges.Add(std::move(e));
  };
  charge(1, 1, true, 0);
  charge(2, 1, false, 1);
  charge(3, 2, true, 1);
  charge(4, 1, true, 4);
  QStringList extra{"old"};
  // Collects the charges whose master is 1, that is 2 and 3. The last argument says whether the
  // target list is emptied first; with false, "old" stays in front.
  charges.GetExtraCharges(1, &extra, false);
  EXPECT_EQ(extra, QStringList({"old", "2", "3"}));
  // Charge 1 has master 0, yet asking for 0 finds nothing: 0 stands for "no master" and is not a
  // code to match. The list is still emptied.
  charges.GetExtraCharges(0, &extra, true);
  EXPECT_TRUE(extra.isEmpty());
  // A null target list must be tolerated; reaching the next line is the whole check.
  charges.GetExtraCharges(4, nullptr, true);
  const struct {
    const char* Case;
    QString Result, Expected;
  } cases[] = {
      {"payments of kind 1", charges.PaymentIDsByWho(1), "1\r\n4\r\n"},
      {"payment names", charges.PaymentNamesByWho(1), "N1\r\nN4\r\n"},
      {"scholarships of kind 1", charges.ScholarshipShortcutsByWho(1), "S2\r\n"},
      {"all of kind 2", charges.IDsByWho(2), "3\r\n"},
      {"a kind without charges", charges.PaymentIDsByWho(7), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(c.Result, c.Expected);
  }

  TTownsizeDictionary towns("T");
  for (int id : {1, 2, 3}) {
    auto e = Entry<TTownSizeEntry>(id, "t");
    e->Town = id != 2;
    towns.Add(std::move(e));
  }
  EXPECT_EQ(towns.GetTownList(true), "1,3");
  EXPECT_EQ(towns.GetTownList(false), "2");

  TPermissionDictionary perms("P");
  // The letter case varies on purpose. "Oceny" and "OCENY" count as one module, shown with the
  // code and spelling of the entry that came first, so the choices are 1 and 3. User types are
  // matched without regard to case as well.
  const char* rows[][3] = {{"Oceny", "STUDENT", "a"}, {"OCENY", "teacher", "b"}, {"Wnioski", "student", "c"}};
  int id = 1;
  for (auto& r : rows) {
    auto e = Entry<TPermissionEntry>(id++, r[2]);
    e->ModuleName = r[0];
    e->UserType = r[1];
    perms.Add(std::move(e));
  }
  EXPECT_EQ(Text(perms.GetModuleChoices()), "1=Oceny; 3=Wnioski");
  EXPECT_EQ(Text(perms.GetChoicesByUserType("Student")), "1=a; 3=c");
  EXPECT_EQ(Text(perms.GetFilterChoicesByUserType("TEACHER")), "2=b/b");

  TPrintoutSubtypeDictionary subtypes("S");
  // Each row holds type, subtype and an archival flag. Subtype numbers repeat between types, so an
  // entry is identified by the pair: (2, 1) is entry 3, while (2, 2) does not exist and gives the
  // null entry. The choices carry the entry's ID as key, not its subtype.
  const int sub[][3] = {{1, 1, 0}, {1, 2, 1}, {2, 1, 0}};
  id = 1;
  for (auto& s : sub) {
    auto e = Entry<TPrintoutSubtypeEntry>(id, "s" + QString::number(id), s[2] != 0);
    e->TypeCD = s[0];
    e->SubtypeCD = s[1];
    subtypes.Add(std::move(e));
    ++id;
  }
  EXPECT_EQ(Text(subtypes.GetChoicesByType(1, AllEntries)), "1=s1; 2=s2");
  EXPECT_EQ(Text(subtypes.GetChoicesByType(1, Actual)), "1=s1");
  EXPECT_EQ(subtypes.GetEntryByTypeAndSubtype(2, 1)->ID, 3);
  EXPECT_EQ(subtypes.GetEntryByTypeAndSubtype(2, 2)->ID, -1);

  TDBAccessTableDictionary tables("G");
  tables.Add(Entry<TDBAccessTableEntry>(1, "E_STUDENTS"));
  EXPECT_EQ(tables.GetByTableName("E_STUDENTS")->ID, 1);
  // Table names are matched with their letter case. This miss also comes before the second Add, so
  // the later hit proves that adding an entry refreshes an index already in use.
  EXPECT_EQ(tables.GetByTableName("e_students")->ID, -1);
  tables.Add(Entry<TDBAccessTableEntry>(2, "e_students"));  // drops the name index
  EXPECT_EQ(tables.GetByTableName("e_students")->ID, 2);

  TStudyTypeDictionary types("S");
  auto t = Entry<TStudyTypeEntry>(1, "I");
  t->Degree = 1;
  types.Add(std::move(t));
  EXPECT_EQ(types.Degrees(WithoutZero, AllEntries), "1\r\n");
}

TEST_F(DictionaryTest, TableCodesTranslatedThroughALoadedDictionary) {
  auto d = ABC();
  TDbTable t("T", "ID,KIND", "ID", QString(), QString());
  t.SetTableMode(tmSimple);
  bool noNext = false;
  // In the reply "{#}" ends a field and "{|}" a row, with NONEXT after the last row. The codes
  // cover a current entry (7), a missing one (9) and an archival one (5).
  t.AddRowsFromReply(u"1{#}7{#}{|}2{#}9{#}{|}3{#}5{#}{|}NONEXT", 0, noNext);
  t.FinishRead();
  // Each row gives one line, so the result stays aligned with the table. A missing code yields the
  // null entry's "---", or an empty line when shortcuts are asked for, and the archival "Bee" is
  // not marked.
  EXPECT_EQ(t.TranslColLikeDic("KIND", *d, false), "Cee\r\n---\r\nBee\r\n");
  EXPECT_EQ(t.TranslColLikeDic("KIND", *d, true), "C\r\n\r\nB\r\n");
}

TEST_F(DictionaryTest, GatewayFactoryAndRefusedTableNames) {
  // Empty, whatever a logged-in test before it set up.
  TDictionaryGatewayFactory::TearDown();
  // An unknown class name is not an error in itself: the factory just stays without a gateway, and
  // the message comes when a dictionary is loaded.
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway2");
  EXPECT_EQ(TDictionaryGatewayFactory::GetGateway(), nullptr);
  // Without a gateway a load says so and gives the placeholder.
  EXPECT_EQ(TVATDictionary::GetDictionary("C_VAT"), TVATDictionary::Placeholder());
  EXPECT_EQ(Msgs->Boxes().size(), 1);

  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  auto gateway = TDictionaryGatewayFactory::GetGateway();
  ASSERT_NE(gateway, nullptr);
  // Setting up the same class again keeps the existing gateway, so references taken earlier stay
  // current.
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  EXPECT_EQ(TDictionaryGatewayFactory::GetGateway(), gateway);

  // A table name must be a plain identifier: blanks, a semicolon, quotes, a leading digit or an
  // empty name are refused. The refusal looks like a failed read, with the placeholder,
  // LastReadFailed and one box; the recorder is cleared each round so that the count is per name.
  for (const char* name : {"DIC_X WHERE 1=1", "DIC;DROP", "", "1DIC", "DIC_\"X\""}) {
    SCOPED_TRACE(name);
    Msgs->Clear();
    EXPECT_EQ(gateway->GetDictionary(name, "", "", ""), TCustomDictionary::Placeholder());
    EXPECT_TRUE(gateway->LastReadFailed());
    ASSERT_EQ(Msgs->Boxes().size(), 1);
    EXPECT_TRUE(Msgs->Boxes()[0].startsWith("error: (TDictionaryGateway.GetDictionary) Niepoprawna nazwa tabeli"));
  }
  // Photo statuses need no server.
  auto photos = gateway->GetPhotoStatusDictionary("PHOTOS", "x", "y", "z");
  EXPECT_EQ(photos->DicName, "PHOTOS");
  EXPECT_EQ(photos->Names(WithoutZero, AllEntries, false), "Nierozpatrzone\r\nZatwierdzone\r\nOdrzucone\r\n");
  EXPECT_EQ(photos->Shortcuts(WithoutZero, AllEntries, false), "N\r\nZ\r\nO\r\n");
  EXPECT_FALSE(gateway->LastReadFailed());
  // The cast checks the dictionary's actual class. An object with the right entry type that is not
  // a TVATDictionary is refused with an exception, not returned as null.
  EXPECT_THROW(CastDictionary<TVATDictionary>(std::make_shared<TBaseDictionary<TVATEntry>>("X")),
               EInvalidCast);
}

}  // namespace
