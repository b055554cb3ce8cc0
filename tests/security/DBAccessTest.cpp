// The data-rights conditions built from rights rows, and the texts of the
// refusal window: both need no server.
#include <gtest/gtest.h>

#include "security/taDBAccess.h"

namespace {

// Checks the SQL conditions, column lookups and window texts that the rights code produces from
// values built in memory. Row() first sets each known field to -1, which limits nothing, then
// empties CHRG_TYPES, sets the kind and applies the given values last, so that they win and a case
// lists only what it limits. The tests then walk tables of input and expected text.
TDBAccessRow Row(const QString& AKind, std::initializer_list<std::pair<const char*, const char*>> AValues) {
  TDBAccessRow r;
  for (const QString& f : TDBAccessCUBE::FieldNames()) r.SetValue(f, QStringLiteral("-1"));
  r.CHRG_TYPES.clear();
  r.KIND = AKind;
  for (const auto& [field, value] : AValues) r.SetValue(QLatin1String(field), QString::fromUtf8(value));
  return r;
}

TEST(DBAccessConditions, RowsGiveTheirConditions) {
  struct TCase {
    const char* Name;
    TDBAccessRow Row;
    const char* Condition;
  };
  // Kind 0 is the negation of the whole path, so = becomes <> and "and" becomes "or": with 1, 2, 3
  // withheld, faculty 2 of university 5 still passes because 5<>1. Likewise the range 2 to 5 turns
  // into below 2 or above 5. The %0:s stays unfilled in the result. A charge list that cannot be
  // read as codes must not reach the SQL; it gives the -99 condition instead.
  const TCase cases[] = {
      // A code is unique only under its parent: faculty 2 of university 1 is
      // not faculty 2 of another university.
      {"plain names its whole path, the most specific code first", Row("2", {{"UNV", "1"}, {"FAC", "2"}, {"MJR", "3"}}),
       "(%0:sMJR=3) and (%0:sFAC=2) and (%0:sUNV=1)"},
      {"inverted names every code", Row("0", {{"UNV", "1"}, {"FAC", "2"}, {"MJR", "3"}}),
       "(%0:sMJR<>3) or (%0:sFAC<>2) or (%0:sUNV<>1)"},
      {"a didactic code wins over the record tree", Row("4", {{"DINS", "7"}, {"MJR", "3"}}), "(%0:sDINS=7)"},
      {"a specialization with its speciality", Row("1", {{"SPZ", "5"}, {"SPC", "4"}}), "(%0:sSPZ=5) and (%0:sSPC=4)"},
      {"semester range, 10 leaves it open", Row("1", {{"SEMNO_LO", "2"}, {"SEMNO_HI", "10"}}), "(%0:sSEMNO>=2)"},
      {"semester 11 is a bound", Row("1", {{"SEMNO_HI", "11"}}), "(%0:sSEMNO<=11)"},
      {"inverted semester range", Row("0", {{"SEMNO_LO", "2"}, {"SEMNO_HI", "5"}}),
       "(%0:sSEMNO<2) or (%0:sSEMNO>5)"},
      {"charge types", Row("4", {{"CHRG_TYPES", "3.5"}}), "(%0:sCHRG_TYPE in (3,5))"},
      {"charge types inverted", Row("0", {{"CHRG_TYPES", "3.5"}}), "(%0:sCHRG_TYPE not IN (3,5))"},
      {"no charge type", Row("4", {{"CHRG_TYPES", "NONE"}}), "(%0:sCHRG_TYPE=-99)"},
      {"no limit of charge types", Row("4", {{"CHRG_TYPES", "-1"}}), ""},
      {"a charge list that is no list of codes", Row("4", {{"CHRG_TYPES", "3) or (1=1"}}), "(%0:sCHRG_TYPE=-99)"},
      {"not set", Row("1", {{"UNV", "-2"}}), "(%0:sUNV<=0)"},
      {"branch, type and system always", Row("1", {{"MJR", "3"}, {"BRANCH", "1"}, {"STYP", "2"}, {"SSYS", "3"}}),
       "(%0:sMJR=3) and (%0:sBRANCH=1) and (%0:sSTYP=2) and (%0:sSSYS=3)"},
      {"kind 6 has no condition", Row("6", {{"UNV", "1"}}), ""},
      {"kind 9 reads as a plain row", Row("9", {{"FAC", "2"}}), "(%0:sFAC=2)"},
      {"zero and -1 limit nothing", Row("1", {{"UNV", "0"}, {"FAC", "-1"}}), ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TDBAccessCUBE::BuildCondition(c.Row), QString::fromUtf8(c.Condition)) << c.Name;
}

TEST(DBAccessConditions, ExtraColumnsFollowTheRows) {
  // Nothing is loaded, so the cube has no rows, yet WHERE_LIMIT and TABLE_NAME already exist.
  TDBAccessCUBE cube;
  ASSERT_NE(cube.ColumnEx("WHERE_LIMIT"), nullptr);
  ASSERT_NE(cube.ColumnEx("TABLE_NAME"), nullptr);
  // Column names are matched by exact case here, and an unknown name gives a null pointer.
  EXPECT_EQ(cube.ColumnEx("where_limit"), nullptr);
  cube.AddColumnEx("EXTRA");
  // A column added later takes its length from the rows, here 0.
  EXPECT_EQ(cube.ColumnEx("EXTRA")->size(), 0);
}

TEST(DBAccessRefusalTexts, OperationsAndFields) {
  struct TCase {
    TRecordOperationType Operation;
    const char* Headline;
  };
  // rotDefault gets the general wording, which names no particular operation.
  const TCase operations[] = {
      {TRecordOperationType::rotEdit, "Brak uprawnień do edycji danych"},
      {TRecordOperationType::rotDelete, "Brak uprawnień do usuwania danych"},
      {TRecordOperationType::rotInsert, "Brak uprawnień do dodawania rekordów"},
      {TRecordOperationType::rotView, "Brak uprawnień do podglądu danych"},
      {TRecordOperationType::rotDefault, "Brak uprawnień do wykonania operacji"},
  };
  for (const TCase& c : operations) EXPECT_EQ(DBAccessOperationText(c.Operation), QString::fromUtf8(c.Headline));
  // Field names are accepted in either case and shown in capitals, as "fac" gives FAC. A name
  // without a description, such as OTHER, comes back alone, without brackets.
  const std::pair<const char*, const char*> fields[] = {
      {"UNV", "UNV (kod uczelni)"},           {"fac", "FAC (kod wydziału)"},
      {"MJR", "MJR (kod kierunku)"},          {"SPC", "SPC (kod specjalności)"},
      {"SPZ", "SPZ (kod specjalizacji)"},     {"BRANCH", "BRANCH (kod filii)"},
      {"SSYS", "SSYS (kod systemu st.)"},     {"STYP", "STYP (kod rodzaju dypl.)"},
      {"DUNV", "DUNV (kod uczelni)"},         {"DFAC", "DFAC (kod wydziału)"},
      {"DINS", "DINS (kod instytutu)"},       {"SEMNO_LO", "SEMNO_LO (semestr min.)"},
      {"SEMNO_HI", "SEMNO_HI (semestr max)"}, {"CHRG_TYPES", "CHRG_TYPES (kody typów opłat)"},
      {"SEMACC", "SEMACC (kod dostępu do semestrów)"}, {"OTHER", "OTHER"},
  };
  for (const auto& [field, shown] : fields) EXPECT_EQ(DBAccessFieldText(field), QString::fromUtf8(shown)) << field;
}

}  // namespace
