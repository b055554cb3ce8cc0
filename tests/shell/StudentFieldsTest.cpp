// The student table's column lists read from the catalogue of each
// database, the kind tests and the defaults of a student record.
#include "foundation/table/DbRecord.h"
#include "shell/tools/taStudentFields.h"
#include "tests/foundation/sql/SqlServerFixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

// Loads the student column lists from the connected database and checks them, the field kind tests
// and the record defaults that depend on them. The lists are globals: SetUp fills them after the
// connection is up and TearDown empties them, so each test starts from its own dialect's
// catalogue. The suite runs once per dialect, and SeenLists carries the lists from one run to the
// other for comparison.
class StudentFieldsTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
  }
  void TearDown() override {
    for (QString* list : Lists()) list->clear();
    SqlServerTest::TearDown();
  }
  // The order matters to ListsFromTheCatalogue, which copies the lists in this order and compares
  // the copies of the two dialects by position.
  static std::vector<QString*> Lists() {
    return {&StudentAllFields, &StudentBoolFields, &StudentObligatoryNumericFields, &StudentOptionalNumericFields,
            &StudentDateTimeFields};
  }
  // Skipping empty parts makes an empty list give no items, where a plain split would give one
  // empty name.
  static QStringList Items(const QString& AList) { return AList.split(',', Qt::SkipEmptyParts); }
};

// The lists of the first dialect that ran, for the second to compare with.
std::map<bool, std::vector<QString>> SeenLists;

TEST_P(StudentFieldsTest, ListsFromTheCatalogue) {
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  std::vector<QString> lists;
  for (const QString* list : Lists()) {
    const QStringList items = Items(*list);
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(items, sorted) << list->toStdString();
    EXPECT_EQ(*list, list->toUpper());
    EXPECT_FALSE(items.contains("JPG_BLOB"));
    // Items splits at commas without trimming, so a blank after a comma would become part of the
    // next name.
    EXPECT_FALSE(list->contains(' '));
    lists.push_back(*list);
  }
  const QStringList all = Items(StudentAllFields);
  // The stand-in refuses any read of the password key.
  EXPECT_FALSE(all.contains("PASSKEY"));
  // Columns of every kind, each in its own list only.
  const struct {
    const char* Column;
    // A null list means that the column is in StudentAllFields but in none of the kind lists.
    const QString* List;
  } kinds[] = {{"ITS", &StudentBoolFields},
               {"STUDY_FREE", &StudentBoolFields},
               {"UNV", &StudentObligatoryNumericFields},
               {"DEGNO", &StudentObligatoryNumericFields},
               {"ID", &StudentObligatoryNumericFields},
               {"FAC", &StudentOptionalNumericFields},
               {"FEE", &StudentOptionalNumericFields},
               {"JPG_SIZE", &StudentOptionalNumericFields},
               {"BIRTH_DATE", &StudentDateTimeFields},
               {"CHANGE_TIME", &StudentDateTimeFields},
               {"ALBUM", &StudentObligatoryNumericFields},
               {"REMARKS", nullptr}};
  // Each column is looked up in all four kind lists, so one listed twice fails as well as one
  // missing. For REMARKS the pointer comparison is false each time, so no kind list may hold it.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Column);
    EXPECT_TRUE(all.contains(k.Column));
    for (const QString* list : Lists())
      if (list != &StudentAllFields) EXPECT_EQ(Items(*list).contains(k.Column), list == k.List);
  }
  // A list that was read holds only columns of the table.
  for (const QString* list : Lists())
    for (const QString& item : Items(*list)) EXPECT_TRUE(all.contains(item)) << item.toStdString();
  // The first dialect to run only stores its lists; the second finds them and compares. When a
  // filter runs a single dialect, nothing is compared.
  SeenLists[Postgres()] = lists;
  if (SeenLists.count(!Postgres())) EXPECT_EQ(SeenLists[!Postgres()], lists) << "both databases give the same lists";
}

// Case, outer blanks and one prefix before a dot are ignored, so " E_STUDENTS.KZS " is found. Two
// prefixes, part of a name such as DEG, or two names joined by a comma match nothing.
TEST_P(StudentFieldsTest, KindTests) {
  const struct {
    const char* Name;
    bool Bool, DateTime, Numeric;
  } cases[] = {
      {"ITS", true, false, false},          {"s.its", true, false, false},
      {" E_STUDENTS.KZS ", true, false, false}, {"BIRTH_DATE", false, true, false},
      {"S.START_DATE", false, true, false}, {"S.ALBUM", false, false, true},
      {"S.DEGNO", false, false, true},      {"fee", false, false, true},
      {"A.B.DEGNO", false, false, false},   {"DEG", false, false, false},
      {"DEGNO,FEE", false, false, false},   {"", false, false, false},
      {"JPG_BLOB", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TOOL_IsEwdBoolField(c.Name), c.Bool);
    EXPECT_EQ(TOOL_IsEwdDateTimeField(c.Name), c.DateTime);
    EXPECT_EQ(TOOL_IsEwdNumericField(c.Name), c.Numeric);
  }
}

// One row per field: its value before and after, and whether it ends up
// marked modified. "{F}" is the dialect's false character.
struct DefaultCase {
  const char* Field;
  const char* Before;
  const char* After;
};

// An empty value or NULL in any case counts as unset for numbers, flags and the name fields, which
// become 0, the false character and one blank. Two blanks in FORENAME2 stay, but in BIRTH_DATE
// they become "null". A date already NULL keeps its spelling, DEGNO starts at 1, and PESEL keeps
// its NULL.
const DefaultCase FilledCases[] = {
    {"UNV", "", "0"},           {"FAC", "NULL", "0"},     {"FEE", "null", "0"},     {"MJR", "7", "7"},
    {"NAME", "", " "},          {"FORENAME", "Null", " "}, {"FORENAME2", "  ", "  "}, {"ENR_CAND_NO", "", " "},
    {"ITS", "", "{F}"},         {"KZS", "NULL", "{F}"},   {"IPS", "{T}", "{T}"},    {"BIRTH_DATE", "  ", "null"},
    {"START_DATE", "NULL", "NULL"}, {"START_DATE_STUDY", "2024-01-02", "2024-01-02"}, {"DEGNO", "NULL", "1"},
    {"SEX", "K", "K"},          {"FRM_CD", "nUlL", "0"},  {"TD_DOUBLEDOCS", "", "{F}"}, {"ALBUM", "", "0"},
    {"PESEL", "NULL", "NULL"},
};

QString Dialectal(const char* AText, bool APostgres) {
  return QString(AText).replace("{F}", APostgres ? "f" : "N").replace("{T}", APostgres ? "t" : "T");
}

TEST_P(StudentFieldsTest, Defaults) {
  QStringList fields;
  for (const auto& c : FilledCases) fields << c.Field;
  TDbRecord rec("E_STUDENTS", fields.join(','), wtAdd, false, QString());
  // The starting values must not mark their fields modified, or the GetModified check below would
  // fail for untouched ones such as MJR.
  for (const auto& c : FilledCases) rec.FieldByName(c.Field)->SetEachValue(Dialectal(c.Before, Postgres()));
  TOOL_FillEwdRecordDefaults(&rec);
  for (const auto& c : FilledCases) {
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(rec.FieldByName(c.Field)->Value(), Dialectal(c.After, Postgres()));
    // The raw texts can be compared because both sides use the same placeholders: {T} against {T}
    // means unmodified, an empty text against {F} means modified.
    EXPECT_EQ(rec.GetModified(c.Field), QString(c.Before) != c.After);
  }
  // A record without SEX keeps without one; a table alias finds the field.
  TDbRecord small("E_STUDENTS", "S.DEGNO,S.NAME", wtAdd, false, QString());
  TOOL_FillEwdRecordDefaults(&small);
  EXPECT_EQ(small.Count(), 2);
  EXPECT_EQ(small.FieldByName("SEX"), nullptr);
  EXPECT_EQ(small.GetValue("DEGNO"), "1");
  EXPECT_EQ(small.GetValue("NAME"), " ");
  // Nothing is checked after this call: the test passes if a null record is simply accepted.
  TOOL_FillEwdRecordDefaults(nullptr);
}

// Before the lists are read only the named fields take their defaults.
TEST_P(StudentFieldsTest, DefaultsBeforeTheListsAreRead) {
  // SetUp has already loaded the lists, so they are emptied again to reach the state before
  // loading.
  for (QString* list : Lists()) list->clear();
  EXPECT_FALSE(TOOL_IsEwdBoolField("ITS"));
  EXPECT_FALSE(TOOL_IsEwdDateTimeField("BIRTH_DATE"));
  EXPECT_FALSE(TOOL_IsEwdNumericField("DEGNO"));
  TDbRecord rec("E_STUDENTS", "UNV,ITS,BIRTH_DATE,NAME,DEGNO,SEX,FRM_CD,TD_DOUBLEDOCS", wtAdd, false, QString());
  TOOL_FillEwdRecordDefaults(&rec);
  const QString f = Postgres() ? "f" : "N";
  // GetValue ends each value with {#}. UNV, ITS, BIRTH_DATE and FRM_CD stay empty, while NAME gets
  // a blank, DEGNO 1, SEX M and TD_DOUBLEDOCS the false character without help from the lists.
  EXPECT_EQ(rec.GetValue("UNV,ITS,BIRTH_DATE,NAME,DEGNO,SEX,FRM_CD,TD_DOUBLEDOCS"),
            "{#}{#}{#} {#}1{#}M{#}{#}" + f + "{#}");
}

// Bool supplies false and true, so both dialects run in one process, which the comparison through
// SeenLists needs.
INSTANTIATE_TEST_SUITE_P(Dialects, StudentFieldsTest, ::testing::Bool(), DialectName);

}  // namespace
