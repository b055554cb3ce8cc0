// The statistics window's arguments built from a stored statistic, its
// parameters and the calling list's condition.

#include "shell/tools/taStatistics.h"

#include <gtest/gtest.h>

namespace {

// Checks BuildStatisticsArgs on rows made by hand, without a database. Row fills the title, table,
// fields, condition and parameter types of a stored statistic and leaves its other columns empty.
// One test varies the table, the conditions, the semester and the alias to check From and Where.
// The other varies the parameter's type and value to check the title and Where.
QStringList Row(const QString& ATable, const QString& AWhere, const QString& ATypes = QString()) {
  // The list gets its full length at once, because the assignments below index into it and would
  // fail on an empty list.
  QStringList c(scColumnCount);
  c[scTitle] = "Tytuł %SHOW_1%";
  c[scSqlTable] = ATable;
  c[scSqlFields] = "S.FAC, COUNT(*)";
  c[scSqlWhere] = AWhere;
  c[scParamTypes] = ATypes;
  return c;
}

// An ID without an alias gets the prefix unless it opens the condition, and that rewriting also
// uppercases the text outside literals: "(ID>0) and NAME='Kowalski id'" becomes "(S.ID>0) AND
// NAME='Kowalski id'". With S.ID already named, or ID found only inside a literal, the text stays
// as it came, lower case included.
TEST(Statistics, WhereAndFromOfTheEdgeCases) {
  const struct {
    const char* What;
    QString Table, OwnWhere, Caller, Prefix, Sem;
    QString From, Where;
  } cases[] = {
      {"no own condition: the caller's alone", "E_STUDENTS", "", "S.FAC=1", "S", "", "E_STUDENTS S", "S.FAC=1"},
      {"marker drops the selection", "E_STUDENTS", "<NO_GRID_FILTER>S.REC_KIND=1", "S.ID IN (1,2)", "S", "",
       "E_STUDENTS S", "S.REC_KIND=1"},
      {"marker in any case", "E_STUDENTS", "<no_grid_filter>S.REC_KIND=1", "S.FAC=2", "S", "", "E_STUDENTS S",
       "S.REC_KIND=1"},
      {"both joined", "E_STUDENTS", "S.REC_KIND=1", "S.FAC=2", "S", "", "E_STUDENTS S",
       "(S.REC_KIND=1) AND (S.FAC=2)"},
      {"own alone", "E_STUDENTS", "S.REC_KIND=1", "", "S", "", "E_STUDENTS S", "S.REC_KIND=1"},
      {"leading ID keeps no alias, later ones get it", "E_STUDENTS", "", "ID=1 or (ID in (2)) or fac=1 and id=3",
       "S", "", "E_STUDENTS S", "ID=1 OR (S.ID IN (2)) OR FAC=1 AND S.ID=3"},
      {"an alias already named: unchanged", "E_STUDENTS", "", "S.ID=1 or id=2", "S", "", "E_STUDENTS S",
       "S.ID=1 or id=2"},
      {"literals keep their case and text", "E_STUDENTS", "", "(ID>0) and NAME='Kowalski id'", "S", "",
       "E_STUDENTS S", "(S.ID>0) AND NAME='Kowalski id'"},
      {"an ID only in a literal changes nothing", "E_STUDENTS", "", "name='ID x'", "S", "", "E_STUDENTS S",
       "name='ID x'"},
      {"joined tables keep no alias", "E_STUDENTS S JOIN D_COURSES C ON C.ALBUM=S.ALBUM", "", "S.FAC=1", "S", "",
       "E_STUDENTS S JOIN D_COURSES C ON C.ALBUM=S.ALBUM", "S.FAC=1"},
      {"semester join", "E_STUDENTS", "", "SEM.SEMNO=2", "S", "20251",
       "E_STUDENTS S LEFT JOIN D_STDSEM SEM on (S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and S.DEGNO=SEM.DEGNO and "
       "SEM.SEM='20251')",
       "SEM.SEMNO=2"},
      {"theses alias", "E_DISSERTATION", "", "(ID=5)", "SC", "", "E_DISSERTATION SC", "(SC.ID=5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // No parameters are passed, so the title's %SHOW_1% has no value here and only From and Where
    // are compared.
    const TStatisticsArgs a = BuildStatisticsArgs(Row(c.Table, c.OwnWhere), {}, {}, c.Caller, c.Sem, c.Prefix);
    EXPECT_EQ(a.From, c.From);
    EXPECT_EQ(a.Where, c.Where);
  }
}

TEST(Statistics, ParametersFillEveryColumnAndTextOnesAreQuotedInSQL) {
  const struct {
    const char* What;
    QString Types, Shown, Result;
    QString Title, Where;
  } cases[] = {
      {"a text value", "STRING", "O'Brien", "O'Brien", "Tytuł O'Brien", "S.NAME='O''Brien'"},
      {"a memo value", "MEMO", "a'b", "a'b", "Tytuł a'b", "S.NAME='a''b'"},
      {"a number is put as given", "INTEGER", "1", "1", "Tytuł 1", "S.NAME='1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The quotes around the value belong to the stored condition; the builder only doubles those
    // inside it, so O'Brien ends as 'O''Brien' in Where but stays O'Brien in the title. The
    // lower-case marker has to be filled too.
    QStringList row = Row("E_STUDENTS", "S.NAME='%res_1%'", c.Types);
    const TStatisticsArgs a = BuildStatisticsArgs(row, {c.Shown}, {c.Result}, QString(), QString(), "S");
    EXPECT_EQ(a.Title, c.Title);
    EXPECT_EQ(a.Where, c.Where);
  }
}

}  // namespace
