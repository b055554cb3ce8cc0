/*
 * Checks the helpers that turn stored codes, column and table names and pieces of SQL text into
 * other text, plus the rule that fills ACC_ROLE before a row is written. The tests mainly walk a
 * local table of inputs and expected results and print the input on a mismatch, so a new case is
 * usually one more row. The helpers called here work on their arguments alone, except
 * SetAccRoleByVAccMode, which also reads a process-wide mode source that its test sets and clears.
 */
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/taExceptions.h"
#include "foundation/utils/taMessageStatus.h"

#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

namespace {

// The stored form is six characters: each part is right-aligned in a field of three and the dash
// is dropped, so "AB-12" becomes " AB" + " 12". Blanks in the input are removed first.
TEST(UnitCodes, ToAndFromTheStoredForm) {
  struct Row {
    QString Code;
    // Strict is the result with the flag false, where both parts must be present; Lenient is the
    // result with true, which also accepts a lone or missing part and fills its field with blanks.
    // A second dash, or a code like "ABC-1234", gives an empty string either way.
    QString Strict, Lenient;
  };
  const Row rows[] = {
      {"ABC-123", "ABC123", "ABC123"},
      {"AB-12", " AB 12", " AB 12"},
      {" A B - 1 2 ", " AB 12", " AB 12"},
      {"ABC", "", "ABC"},
      {"AB", "", "    AB"},
      {"ABCD", "", "   ABC"},
      {"AB-12-3", "", ""},
      {"ABCD-12", "", ""},
      {"A-1234", "  A123", "  A123"},  // the second part is cut to three characters
      {"-123", "", "   123"},
      {"ABC-", "", "ABC   "},
      {"ABC-1234", "", ""},
      {"", "", "      "},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(UnitCodeToDB(r.Code, false), r.Strict) << r.Code.toStdString();
    EXPECT_EQ(UnitCodeToDB(r.Code, true), r.Lenient) << r.Code.toStdString();
  }
  // Reading back trims each field and puts the dash in again. An all-blank value gives an empty
  // string, not a lone dash.
  EXPECT_EQ(UnitCodeFromDB(" AB 12"), "AB-12");
  EXPECT_EQ(UnitCodeFromDB("ABC123"), "ABC-123");
  EXPECT_EQ(UnitCodeFromDB("   "), "");
  EXPECT_EQ(UnitCodeFromDB(""), "");
  // A round trip through the padded form: "XY-7" is stored as " XY  7" and comes back unchanged.
  EXPECT_EQ(UnitCodeFromDB(UnitCodeToDB("XY-7", false)), "XY-7");
  EXPECT_TRUE(IsCode3Or4(" 3 "));
  EXPECT_TRUE(IsCode3Or4("4"));
  EXPECT_FALSE(IsCode3Or4("34"));
  EXPECT_FALSE(IsCode3Or4(""));
}

TEST(SemesterCodes, TextsAndNames) {
  struct Row {
    QString Code, Text, Name;
  };
  // Only a five-character code is split into year and semester: a final 1 gives Z or zimowy, a
  // final 2 gives L or letni. With another last digit the text stays as it was, while the name
  // keeps just the years. The name needs a numeric year, since it adds one to get 2023/2024;
  // "abcd1" therefore changes in the text but not in the name.
  const Row rows[] = {
      {"20231", "2023.Z", "2023/2024 zimowy"}, {"20232", "2023.L", "2023/2024 letni"},
      {"20242", "2024.L", "2024/2025 letni"},  {"20233", "20233", "2023/2024"},
      {"2023", "2023", "2023"},                {"202312", "202312", "202312"},
      {"", "", ""},                            {"abcd1", "abcd.Z", "abcd1"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SemesterCodeToText(r.Code), r.Text) << r.Code.toStdString();
    EXPECT_EQ(SemesterCodeToName(r.Code), r.Name) << r.Code.toStdString();
  }
}

TEST(Captions, FieldsAndTables) {
  struct Row {
    QString Name, Caption;
  };
  // The leading blanks in some captions are part of the expected value. Names are trimmed before
  // the lookup, and an unknown name comes back trimmed as its own caption.
  const Row fields[] = {{"album", "Album"},         {"UNV", " Uczelnia"},     {" FAC ", "Wydział"},
                        {"BRANCH", " FAC"},         {"YEARNO", " SEMNO"},     {"PESEL", " Pesel"},
                        {"PA_ZIP", "Kod poczt.(adr.st.)"}, {"TA_PHONE_NO", "Telefon (adr.tymcz.)"},
                        {" UNKNOWN_COL ", "UNKNOWN_COL"}, {"", ""}};
  for (const Row& r : fields) EXPECT_EQ(FieldCaption(r.Name), r.Caption) << r.Name.toStdString();
  // Table lookup ignores letter case and dots, so a prefix such as "E_STUDENTS." can be passed as
  // it is. The fallback loses its dots too: "X.Y" gives "XY".
  const Row tables[] = {{"E_STUDENTS", "Studenci/kandydaci"}, {"e_students", "Studenci/kandydaci"},
                        {"E_STUDENTS.", "Studenci/kandydaci"}, {"D_UNITS", "Zajęcia (units)"},
                        {"E_STUDY_COURSE", "Tok studiów"},      {"X.Y", "XY"}};
  for (const Row& r : tables) EXPECT_EQ(TableCaption(r.Name), r.Caption) << r.Name.toStdString();
}

TEST(DataLayerHelpers, AliasInTableList) {
  const QString from = "E_STUDENTS S LEFT JOIN D_COURSES C ON C.ID = S.ID";
  struct Row {
    QString Tables, Table;
    bool WithDot;
    QString Alias;
  };
  // The table must match as a whole word, so E_STUDENTS_ARC and X_E_STUDENTS do not count. A
  // keyword after the table, such as LEFT, is not taken for an alias, and AS is skipped. The alias
  // comes back in capitals even from a lower-case list, and the dot is added only when an alias
  // was found.
  const Row rows[] = {
      {from, "E_STUDENTS", true, "S."},
      {from, "E_STUDENTS.", true, "S."},
      {from, "E_STUDENTS", false, "S"},
      {from, "D_COURSES", false, "C"},
      {"e_students s left join d_courses c on c.id = s.id", "D_COURSES", true, "C."},
      {"E_STUDENTS", "E_STUDENTS", true, ""},
      {"E_STUDENTS S", "E_STUDENTS", true, "S."},
      {"E_STUDENTS AS S, D_UNITS U", "E_STUDENTS", false, "S"},
      {"E_STUDENTS, D_UNITS U", "E_STUDENTS", false, ""},
      {"E_STUDENTS LEFT JOIN D_UNITS U ON 1=1", "E_STUDENTS", false, ""},
      {from, "D_UNITS", true, ""},              // not in the list
      {"E_STUDENTS_ARC A, E_STUDENTS S", "E_STUDENTS", false, "S"},
      {"X_E_STUDENTS A", "E_STUDENTS", false, ""},
      {from, "", true, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(AliasInTableList(r.Tables, r.Table, r.WithDot), r.Alias)
        << r.Tables.toStdString() << " / " << r.Table.toStdString();
}

TEST(DataLayerHelpers, RemoveAliasPrefixAndDbName) {
  struct Row {
    QString Text, Field, Alias, Result;
  };
  // The prefix goes only where alias and field both stand as whole names, in either letter case.
  // XX.NAME, X.NAME2 and Y.X.NAME stay because a longer name surrounds the match, and an empty
  // field leaves the text alone.
  const Row rows[] = {
      {"DET.DELETED = 'N'", "DELETED", "DET", "DELETED = 'N'"},
      {"X.NAME IS NULL", "NAME", "X", "NAME IS NULL"},
      {"x.name = 1 or X.NAME = 2", "NAME", "X", "NAME = 1 or NAME = 2"},
      {"XX.NAME = 1 and X.NAME2 = 2 and Y.X.NAME = 3", "NAME", "X", "XX.NAME = 1 and X.NAME2 = 2 and Y.X.NAME = 3"},
      {"(X.NAME)", "NAME", "X", "(NAME)"},
      {"X.NAME", "", "X", "X.NAME"},
  };
  for (const Row& r : rows) EXPECT_EQ(RemoveAliasPrefix(r.Text, r.Field, r.Alias), r.Result) << r.Text.toStdString();

  EXPECT_EQ(DbNameFromURL("C:\\DATA\\BASE.FDB"), "BASE.FDB");
  EXPECT_EQ(DbNameFromURL("localhost:C:\\DATA\\BASE.FDB"), "BASE.FDB");
  EXPECT_EQ(DbNameFromURL("postgresql://host:5432/base"), "base");
  // The scheme is compared with its letter case, so this address is not split at the slash and
  // comes back whole.
  EXPECT_EQ(DbNameFromURL("POSTGRESQL://host/base"), "POSTGRESQL://host/base");
  EXPECT_EQ(DbNameFromURL(""), "");
}

TEST(DataLayerHelpers, ReadDicFailureIsAnException) {
  try {
    throw EReadDicFailure("słownik");
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), "EReadDicFailure");
    EXPECT_EQ(e.Message(), QStringLiteral("słownik"));
  }
}

}  // namespace

namespace {

TEST(DataLayerHelpers, AccRoleByVirtualAccountMode) {
  struct Row {
    QString Mode;  // empty: no settings installed
    QString AccType, Fac, AccRole;
    QString Expected;  // ACC_ROLE afterwards; empty: not put
  };
  // Account type 00 is the one that changes the role. Mode xr, or no settings, puts 99 over a role
  // already given; mode vx copies FAC when it is 01 or 02 and otherwise leaves the role. Another
  // mode, type or a missing type changes nothing.
  const Row rows[] = {
      {"", "00", "05", "", "99"},     {"xr", "00", "05", "3", "99"}, {"xr", "01", "05", "3", "3"},
      {"xr", "", "", "", ""},         {"vx", "00", "01", "", "01"},  {"vx", "00", "02", "7", "02"},
      {"vx", "00", "03", "7", "7"},   {"other", "00", "01", "", ""},
  };
  for (const Row& r : rows) {
    if (r.Mode.isEmpty())
      VAccModeSource() = nullptr;
    else
      VAccModeSource() = [&] { return r.Mode; };
    TUpdateInsertSQL st;
    // Empty cells are not put at all, so the function sees a missing field and not an empty one.
    if (!r.AccType.isEmpty()) st.Put("ACCTYPE", r.AccType);
    if (!r.Fac.isEmpty()) st.Put("FAC", r.Fac);
    if (!r.AccRole.isEmpty()) st.Put("ACC_ROLE", r.AccRole);
    SetAccRoleByVAccMode(st);
    EXPECT_EQ(st.GetFieldValue("ACC_ROLE"), r.Expected) << r.Mode.toStdString() << "/" << r.AccType.toStdString();
    // An unset field also reads as empty text, so the check above cannot tell "not put" from "put
    // as empty"; this one can.
    EXPECT_EQ(st.IsFieldSet("ACC_ROLE"), !r.Expected.isEmpty());
  }
  // The source outlives the test, and the last one installed refers to a row that is about to go
  // away, so it must be cleared here.
  VAccModeSource() = nullptr;
}

}  // namespace
