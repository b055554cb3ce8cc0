// The charge plugins without a server: the destination lists of a
// parameter row, the prompt definitions and their description, the amount
// texts, the formula of the base-less-income scholarship, the interest
// computed day by day, and the values the configuration window writes.

#include "charges/plugins/DataModel.C.Plugin.BaseValueTreshold.h"
#include "charges/plugins/Plugin.Interest.h"
#include "charges/plugins/taPluginRunner.h"
#include "charges/plugins/taPluginsConfig.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the result of Parse without asking whether it holds an amount, so pass only texts
// that parse, written with a decimal point as in "999.99".
TChargeAmount Amt(const char* AText) { return *TChargeAmount::Parse(QString::fromLatin1(AText)); }

// The arguments run from faculty down to specialization, then semester, study system and study
// type, so Student(3, 7, 0, 0, 2, 1, 1) is faculty 3, major 7, semester 2. System comes before
// type; two swapped ints would compile unnoticed.
TStudentPluginData Student(int AFac, int AMjr, int ASpc, int ASpz, int ASemno, int ASsys, int AStyp) {
  TStudentPluginData s;
  s.StudentVector.SetFaculty(AFac);
  s.StudentVector.SetMajor(AMjr);
  s.StudentVector.SetSpeciality(ASpc);
  s.StudentVector.SetSpecialization(ASpz);
  s.StudentVector.FStudySystem = ASsys;
  s.StudentVector.FStudyType = AStyp;
  s.Semno = ASemno;
  return s;
}

// One parameter row as text, the student it is tried on and the expected answer. The table fills
// it by position, so a field added in the middle shifts the strings after it without a compile
// error.
struct TDestCase {
  const char *Name, *Facs, *Mjrs, *Spcs, *Spzs, *Semnos, *Ssyss, *Styps;
  TStudentPluginData Who;
  bool Applies;
};

TEST(ChargePluginDestinations, WhichRowsApplyToAStudent) {
  // The first three differ in the semester alone and fac4 differs from s2 in the faculty alone, so
  // a changed answer can be traced to one value.
  const TStudentPluginData s2 = Student(3, 7, 0, 0, 2, 1, 1);
  const TStudentPluginData s3 = Student(3, 7, 0, 0, 3, 1, 1);
  const TStudentPluginData s1 = Student(3, 7, 0, 0, 1, 1, 1);
  const TStudentPluginData fac4 = Student(4, 7, 0, 0, 2, 1, 1);
  // The four study lists are read by position: "5;3" with "1;7" gives the vectors 5/1 and 3/7, and
  // the second covers a student of 3/7. Semester, system and type are separate conditions that
  // must hold as well. Blanks around an item and the case of "all" make no difference.
  const TDestCase cases[] = {
      {"everything all", "all", "all", "all", "all", "all", "all", "all", s2, true},
      {"semesters 1;2 against 2", "all", "all", "all", "all", "1;2", "all", "all", s2, true},
      {"semesters 1;2 against 3", "all", "all", "all", "all", "1;2", "all", "all", s3, false},
      {"semester 12 against 1: whole items", "all", "all", "all", "all", "12", "all", "all", s1, false},
      {"a faculty list with the others all builds no vector", "5;6", "all", "all", "all", "all", "all", "all", s2,
       true},
      {"... but the semester still counts", "5;6", "all", "all", "all", "3", "all", "all", s2, false},
      {"major -1 covers every major of the faculty", "3", "-1", "-1", "-1", "all", "all", "all", s2, true},
      {"faculty 3 never covers faculty 4", "3", "-1", "-1", "-1", "all", "all", "all", fac4, false},
      {"the second vector of the list", "5;3", "1;7", "-1;-1", "-1;-1", "all", "all", "all", s2, true},
      {"another major of the faculty", "3", "8", "-1", "-1", "all", "all", "all", s2, false},
      {"study system", "all", "all", "all", "all", "all", "2;3", "all", s2, false},
      {"study type", "all", "all", "all", "all", "all", "all", " 1 ; 2", s2, true},
      {"ALL in capitals", "ALL", "All", "all", "all", "ALL", "all", "all", s2, true},
  };
  for (const TDestCase& c : cases) {
    // A new item for each row, so no list is carried over from the case before.
    TCPluginDestItem item;
    item.Facs = QString::fromLatin1(c.Facs);
    item.Mjrs = QString::fromLatin1(c.Mjrs);
    item.Spcs = QString::fromLatin1(c.Spcs);
    item.Spzs = QString::fromLatin1(c.Spzs);
    item.Semnos = QString::fromLatin1(c.Semnos);
    item.Ssyss = QString::fromLatin1(c.Ssyss);
    item.Styps = QString::fromLatin1(c.Styps);
    EXPECT_EQ(item.StudentDestMatch(c.Who), c.Applies) << c.Name;
  }
}

// Checks the two steps beneath the match on their own: turning the four lists into vectors, and
// comparing one vector with the student's, level by level.
TEST(ChargePluginDestinations, VectorsAndLevels) {
  TCPluginDestItem item;
  item.Facs = QStringLiteral("3;x");
  item.Mjrs = QStringLiteral("7;2");
  item.Spcs = QStringLiteral("-1;4");
  item.Spzs = QStringLiteral("-1;5");
  // Position i of the four lists makes vector i: here 3/7/-1/-1 and 0/2/4/5. The lists are equally
  // long.
  const auto v = item.DestVectors();
  // An assertion that stops the test, because the lines below index both vectors.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].FFaculty, 3);
  EXPECT_EQ(v[0].FSpeciality, -1);
  EXPECT_EQ(v[1].FFaculty, 0) << "a non-number is 0";
  EXPECT_EQ(v[1].FSpecialization, 5);

  TStudyVector src, dest;
  // Starts src from SetAny; the loop then overwrites just the four study levels, so the other
  // fields keep what SetAny gave them.
  src.SetAny();
  dest.FFaculty = 3, dest.FMajor = 7, dest.FSpeciality = 4, dest.FSpecialization = 5;
  // The comparison goes from faculty down, and a -1 covers whatever lies below it: -1/9/9/9 covers
  // 3/7/4/5 although the nines differ. A difference above the -1 still decides: 3/7/2/-1 fails
  // because speciality 2 is not 4.
  struct {
    int Fac, Mjr, Spc, Spz;
    bool Covers;
  } levels[] = {{-1, 9, 9, 9, true}, {3, -1, 9, 9, true}, {3, 7, -1, 9, true}, {3, 7, 4, -1, true},
                {3, 7, 4, 5, true},  {3, 7, 4, 6, false}, {3, 7, 2, -1, false}, {2, -1, -1, -1, false}};
  for (const auto& l : levels) {
    src.FFaculty = l.Fac, src.FMajor = l.Mjr, src.FSpeciality = l.Spc, src.FSpecialization = l.Spz;
    EXPECT_EQ(TCPluginDestItem::MajorMatch(src, dest), l.Covers) << l.Fac << "/" << l.Mjr << "/" << l.Spc << "/" << l.Spz;
  }
}

// A prompt item is a caption followed by a type word, in either case of letters. The type is a
// number that callers compare, and the caption is what remains without the type word.
TEST(ChargePluginDefinitions, PromptItemsTheirTypesAndTheirCheck) {
  // "DATE" alone has no caption before the type word, so it gets type 0 and its whole text as
  // caption. DATE and DATE_FROM share type 1.
  struct {
    const char* Item;
    int Type;
    const char* Caption;
  } items[] = {{"Od dnia: DATE_FROM", 1, "Od dnia:"}, {"Opis STRING", 8, "Opis"},       {"Ile miesięcy INTEGER", 5, "Ile miesięcy"},
               {"Kwota FLOAT", 7, "Kwota"},        {"Czy tak? bool", 9, "Czy tak?"}, {"DATE", 0, "DATE"},
               {"Na dzień: DATE", 1, "Na dzień:"}};
  for (const auto& i : items) {
    // Read as UTF-8 and not Latin-1 as in the tables above, because the captions hold Polish
    // letters.
    const QString item = QString::fromUtf8(i.Item);
    EXPECT_EQ(PluginParamType(item), i.Type) << i.Item;
    EXPECT_EQ(PluginParamCaption(item), QString::fromUtf8(i.Caption)) << i.Item;
  }
  // The caption has 50 characters once the type word is off, and is cut to 40.
  EXPECT_EQ(PluginParamCaption(QString(50, u'x') + QStringLiteral(" DATE")).size(), 40);

  // Items may be separated by a bar, a semicolon or a line break, and blanks around them are
  // allowed. One bad item spoils the whole text: the empty one between two bars, or a type word
  // without a caption. An empty text is not valid either.
  struct {
    const char* Values;
    bool Valid;
  } defs[] = {{"Od: DATE|Do: DATE", true},   {"Od: DATE;Ile INTEGER\nKwota FLOAT", true},
              {"Od: DATE||Do: DATE", false}, {"", false},
              {"DATE|Do: DATE", false},      {"Tak? BOOL| Tekst STRING ", true}};
  for (const auto& d : defs) EXPECT_EQ(ValidPluginParamDefs(QString::fromUtf8(d.Values)), d.Valid) << d.Values;
}

// The noun follows the Polish plural, so the counts 1, 2 and 5 each need their own form: parametr,
// parametry, parametrów.
TEST(ChargePluginDefinitions, TheDescriptionOfAPrompt) {
  // Definitions of blanks alone count as none. The prompt "x" is then left out of the text.
  EXPECT_EQ(PluginParamsDescription(QStringLiteral("  "), QStringLiteral("x")),
            QStringLiteral("Ta funkcja nie pobiera dodatkowych parametrów."));
  EXPECT_EQ(PluginParamsDescription(QStringLiteral("Od dnia: DATE|Do dnia: date"), QString()),
            QStringLiteral("Funkcja pobiera 2 parametry:\nOd dnia:\nDo dnia:"));
  // A prompt that is not empty comes first, parted from the parameters by an empty line.
  EXPECT_EQ(PluginParamsDescription(QStringLiteral("Rok INTEGER"), QStringLiteral("Podaj rok")),
            QStringLiteral("Polecenie: Podaj rok\n\nFunkcja pobiera 1 parametr:\nRok"));
  // Only the start is compared, since this case is about the third plural form and not about the
  // captions.
  EXPECT_TRUE(PluginParamsDescription(QStringLiteral("a STRING|b STRING|c STRING|d STRING|e STRING"), QString())
                  .startsWith(QStringLiteral("Funkcja pobiera 5 parametrów:")));
}

TEST(ChargePluginAmounts, TextsAndTheFormulaOfBaseLessIncome) {
  // Two decimals after a comma, with halves going to the even cent: 0.125 lies between 0.12 and
  // 0.13 and gives 0,12, while 0.135 gives 0,14. The sign does not change this: -2.005 gives
  // -2,00.
  struct {
    const char *Amount, *Text;
  } texts[] = {{"300", "300,00"}, {"0.125", "0,12"}, {"0.135", "0,14"}, {"-2.005", "-2,00"}, {"0", "0,00"}};
  for (const auto& t : texts) EXPECT_EQ(PluginAmountText(Amt(t.Amount)), QString::fromLatin1(t.Text)) << t.Amount;
  // Unlike the amount text, the number text shows no padding zeros: 7,5 and 8, not 7,50 and 8,00.
  EXPECT_EQ(PluginNumberText(Amt("7.5")), QStringLiteral("7,5"));
  EXPECT_EQ(PluginNumberText(Amt("8")), QStringLiteral("8"));

  // With 1000 and 300 as the first two arguments, an income below 300 counts as 300, so 200 and
  // 300 both give 700. The difference is rounded up to a full ten: 1000 - 512 = 488 gives 490, and
  // 1000 - 999.99 = 0.01 gives 10. From 1000 upwards the result is 0 and does not turn negative.
  struct {
    const char *Income, *Result;
  } yv[] = {{"200", "700"}, {"512", "490"}, {"1000", "0"}, {"1200", "0"}, {"300", "700"}, {"999.99", "10"}};
  for (const auto& c : yv)
    EXPECT_EQ(TSocialScholarshipYVPlugin::Formula(Amt("1000"), Amt("300"), Amt(c.Income)), Amt(c.Result)) << c.Income;
}

// Rows are tried in list order. The first is for faculty 5 and must be passed over for a student
// of faculty 3; the second sets no list and is expected to cover the student.
TEST(ChargePluginAmounts, TheFirstRowThatCoversTheStudent) {
  std::vector<TValueTresholdItem> rows(2);
  rows[0].ID = 1, rows[0].Facs = QStringLiteral("5"), rows[0].Mjrs = rows[0].Spcs = rows[0].Spzs = QStringLiteral("-1");
  rows[0].Amount = Amt("900");
  rows[1].ID = 2, rows[1].Amount = Amt("500");
  const auto* row = TBaseValueTresholdPlugin::FirstMatch(rows, Student(3, 7, 0, 0, 2, 1, 1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ID, 2);
  // With just the row of faculty 5 left nothing covers the student, and the answer is a null
  // pointer that callers have to test for.
  EXPECT_EQ(TBaseValueTresholdPlugin::FirstMatch({rows[0]}, Student(3, 7, 0, 0, 2, 1, 1)), nullptr);
}

// Takes yyyy-mm-dd. Text that does not fit gives an invalid QDate, and the interest code gives an
// undated payment a meaning of its own, so a typing error here changes the case instead of
// failing.
QDate Day(const char* AText) { return QDate::fromString(QString::fromLatin1(AText), Qt::ISODate); }

// The principal is not a field: the loop uses 1000 for all cases, and the worked sums in the table
// rest on that.
struct TInterestCase {
  const char* Name;
  // Each rate holds its first day, the rate and a minimum. A positive rate is a percentage a year
  // over 365 days; a negative one is a fixed sum a day, so -5 over 100 days gives 500. Interest
  // below the minimum becomes 0: 28 days at 13 % are 9.97, under 10. Exactly 10 is kept.
  std::vector<TInterestRate> Rates;
  std::vector<TInterestPayment> Payments;
  const char *Start, *End, *Amount;
  // Days that earned interest, not the plain distance between the dates: with the first rate from
  // 1 March, the span from 1 January to 11 March counts 10.
  int Days;
};

TEST(ChargeInterest, DayByDay) {
  // Valid from 2014, before the start of all the cases, so a case using it alone has a rate from
  // its first day on.
  const TInterestRate r13{Day("2014-01-01"), Amt("13"), Amt("0")};
  const TInterestCase cases[] = {
      {"100 days at 13 %", {r13}, {}, "2015-01-01", "2015-04-11", "35.62", 100},
      {"59 days at 13 %, 41 at 8 %", {r13, {Day("2015-03-01"), Amt("8"), Amt("0")}}, {}, "2015-01-01", "2015-04-11",
       "30.00", 100},  // 1000 × (0.13 × 59 + 0.08 × 41) / 365 = 29.9999...
      {"the rate rows in any order", {{Day("2015-03-01"), Amt("8"), Amt("0")}, r13}, {}, "2015-01-01", "2015-04-11",
       "30.00", 100},
      {"400 paid on 2015-02-01: 31 days on 1000, 69 on 600", {r13}, {{Day("2015-02-01"), Amt("400")}}, "2015-01-01",
       "2015-04-11", "25.79", 100},  // (31 × 1000 + 69 × 600) × 0.13 / 365 = 25.786
      {"5 a day", {{Day("2014-01-01"), Amt("-5"), Amt("0")}}, {}, "2015-01-01", "2015-04-11", "500.00", 100},
      {"5 a day with a payment keeps the fixed amount", {{Day("2014-01-01"), Amt("-5"), Amt("0")}},
       {{Day("2015-02-01"), Amt("400")}}, "2015-01-01", "2015-04-11", "500.00", 100},
      {"below the minimum", {{Day("2014-01-01"), Amt("13"), Amt("10")}}, {}, "2015-01-01", "2015-01-29", "0", 28},
      {"at the minimum", {{Day("2014-01-01"), Amt("-0.5"), Amt("10")}}, {}, "2015-01-01", "2015-01-21", "10.00", 20},
      {"end equal to start", {r13}, {}, "2015-01-01", "2015-01-01", "0", 0},
      {"end before start", {r13}, {}, "2015-02-01", "2015-01-01", "0", 0},
      {"days before the first rate row earn nothing", {{Day("2015-03-01"), Amt("-1"), Amt("0")}}, {}, "2015-01-01",
       "2015-03-11", "10.00", 10},
      {"a payment and a rate row of one day: the rate first", {r13, {Day("2015-02-01"), Amt("-1"), Amt("0")}},
       {{Day("2015-02-01"), Amt("400")}}, "2015-01-01", "2015-02-11", "21.04", 41},  // 31 × 1000 × 0.13/365 + 10
      {"a payment without a date lowers from the next dated payment on", {r13},
       {{QDate(), Amt("100")}, {Day("2015-02-01"), Amt("400")}}, "2015-01-01", "2015-04-11", "23.33", 100},
      // (31 × 1000 + 69 × 500) × 0.13 / 365 = 23.3288
      {"halves to the even cent", {{Day("2014-01-01"), Amt("-0.0025"), Amt("0")}}, {}, "2015-01-01", "2015-01-03", "0",
       2},  // 0.005 goes to 0.00
      {"and up from an odd cent", {{Day("2014-01-01"), Amt("-0.0075"), Amt("0")}}, {}, "2015-01-01", "2015-01-03",
       "0.02", 2},  // 0.015 goes to 0.02
  };
  for (const TInterestCase& c : cases) {
    // The timeline merges rates, principal and payments and knows nothing of the period asked for.
    // The period comes in with the next call.
    const auto timeline = BuildInterestTimeline(c.Rates, Amt("1000"), c.Payments);
    // The start day counts and the end day does not: 1 January to 11 April is 31 + 28 + 31 + 10 =
    // 100 days, and equal dates give 0.
    const TInterestResult r = ComputeInterest(timeline, Day(c.Start), Day(c.End));
    EXPECT_EQ(r.Amount, Amt(c.Amount)) << c.Name << ": " << r.Amount.SQL4().toStdString();
    EXPECT_EQ(r.Days, c.Days) << c.Name;
  }
  // Without a rate there is nothing to compute from, so the timeline is empty, and an empty
  // timeline yields a zero amount rather than an error.
  EXPECT_TRUE(BuildInterestTimeline({}, Amt("1000"), {}).empty());
  EXPECT_EQ(ComputeInterest({}, Day("2015-01-01"), Day("2015-02-01")).Amount, TChargeAmount());
}

TEST(ChargeInterest, LargePrincipalsStayExact) {
  // The period is exactly 3650 days, so the expected sum has no fraction. Rounding must wait for
  // the end: one day is 2 465 750.9589, and cents rounded daily would add up to 8 999 991 004,
  // four too many.
  const auto timeline = BuildInterestTimeline({{Day("2000-01-01"), Amt("99.9999"), Amt("0")}}, Amt("900000000"), {});
  // 900 000 000 × 0.999999 × 3650 / 365 = 8 999 991 000
  EXPECT_EQ(ComputeInterest(timeline, Day("2001-01-01"), Day("2010-12-30")).Amount, Amt("8999991000"));
}

// Each system has a quota of 10 % of its own total. Up to that the answer is All; above it the
// limit is the quota plus what the other system leaves unused, rounded down to whole persons.
TEST(ChargePluginQuota, TheShareOfTheBestMeans) {
  struct {
    // G1 of T1 belongs to system 1 and G2 of T2 to system 2, whichever system is asked about.
    // System only selects whose limit is wanted.
    int System, G1, T1, G2, T2;
    bool All;
    int Limit;
  } cases[] = {
      {1, 4, 50, 0, 0, true, 0},     // 8 %, the other system empty
      {1, 12, 60, 3, 50, false, 8},  // 20 % and 6 %: a spare of 4, floor(60 × 14 / 100)
      {2, 12, 60, 3, 50, true, 0},
      {1, 5, 50, 5, 50, true, 0},    // exactly 10 %
      {1, 12, 60, 0, 0, false, 6},   // an empty system is at its quota: no spare
      {2, 1, 10, 10, 40, false, 4},  // 25 %, system 1 at 10 %: no spare either
      {1, 20, 50, 1, 30, false, 8},  // spare 10 − 3.33: floor(50 × 16.67 / 100) = 8
  };
  for (const auto& c : cases) {
    const TQuota q = QuotaLimit(c.System, c.G1, c.T1, c.G2, c.T2);
    EXPECT_EQ(q.All, c.All) << c.G1 << "/" << c.T1 << " " << c.G2 << "/" << c.T2;
    // The limit is compared only when All is false; the 0 in the other rows is a filler.
    if (!c.All) EXPECT_EQ(q.Limit, c.Limit) << c.G1 << "/" << c.T1 << " " << c.G2 << "/" << c.T2;
  }
}

// A parameter row's values as the configuration window writes them.
TEST(ChargePluginConfig, TheColumnsAndTheirValues) {
  // Names are split at bars and semicolons alike, and names and types are turned to capitals. The
  // name list decides the number of fields; the shorter title and type lists leave the later
  // fields without a value of their own.
  const std::vector<TPluginField> fields =
      PluginFields(QStringLiteral("stopien|KWOTA;DATA;OPIS"), QStringLiteral("Stopień;Kwota"), QStringLiteral("a;b;c;d"),
                   QStringLiteral("DIC;FLOAT+;date"), QStringLiteral("DIC_DISABILITY_DEGREE"));
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].Name, "STOPIEN");
  EXPECT_EQ(fields[2].DataType, "DATE");
  EXPECT_EQ(fields[2].Title, "DATA") << "no title: the column's name";
  EXPECT_TRUE(fields[0].DicName.isEmpty()) << "one dictionary for four columns is not read";
  EXPECT_TRUE(PluginFields(QString(), QString(), QString(), QString(), QString()).empty());
  // Two dictionaries for two columns are read, each by its position.
  EXPECT_EQ(PluginFields(QStringLiteral("A;B"), {}, {}, QStringLiteral("DIC;DIC"), QStringLiteral("D1;D2"))[1].DicName,
            "D2");

  // The name and title are the same in all cases, so only the type decides how a value is written.
  const auto field = [](const char* AType) {
    TPluginField f;
    f.Name = QStringLiteral("X");
    f.Title = QStringLiteral("X");
    f.DataType = QLatin1String(AType);
    return f;
  };
  // A null Sql means the text must be refused. Numbers get four decimals and a point, an empty
  // FLOAT is 0, an empty DATE is NULL without quotes. Both date orders lead to the ISO form, and
  // 30 February is refused. FLOAT+ takes no negative value, DIC a bare number only, and a field
  // without a type is quoted with its apostrophes doubled.
  const struct {
    const char *Type, *Text, *Sql;
  } cases[] = {
      {"FLOAT", "12,5", "12.5000"},      {"FLOAT", "", "0"},           {"FLOAT", "-3.25", "-3.2500"},
      {"FLOAT+", "1000", "1000.0000"},   {"FLOAT+", "-1", nullptr},    {"FLOAT", "1; DROP", nullptr},
      {"DATE", "2025-10-01", "'2025-10-01'"}, {"DATE", "01.10.2025", "'2025-10-01'"}, {"DATE", "", "NULL"},
      {"DATE", "2025-02-30", nullptr},   {"DIC", "3", "3"},            {"DIC", "3 OR 1=1", nullptr},
      {"", "O'Brien", "'O''Brien'"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a message left by an earlier case cannot satisfy the check for
    // a refused value.
    QString error;
    const auto sql = PluginFieldSQL(field(c.Type), QString::fromUtf8(c.Text), error);
    if (c.Sql) {
      // Must stop the test here, since the next line dereferences the value.
      ASSERT_TRUE(sql.has_value()) << c.Type << " " << c.Text;
      EXPECT_EQ(*sql, QString::fromUtf8(c.Sql)) << c.Type << " " << c.Text;
    } else {
      EXPECT_FALSE(sql.has_value()) << c.Type << " " << c.Text;
      EXPECT_FALSE(error.isEmpty());
    }
  }
  // The way back from the database to the window: padding zeros and the time of day are dropped.
  EXPECT_EQ(PluginFieldShown(field("FLOAT"), QStringLiteral("450.0000")), "450");
  EXPECT_EQ(PluginFieldShown(field("DATE"), QStringLiteral("2025-10-01 00:00:00")), "2025-10-01");
  EXPECT_FALSE(PluginIdentifier(QStringLiteral("C_PLUG; DROP")));
  EXPECT_TRUE(PluginIdentifier(QStringLiteral("C_PLUG_CZESNE")));

  // No major ticked: "all" in the four lists; the ticked ones in order.
  TPluginDestinations none = PluginDestinations({}, {}, {}, {}, QString());
  // An empty last argument becomes "A" and not "all", unlike the seven lists.
  EXPECT_EQ(QStringList({none.Facs, none.Mjrs, none.Spcs, none.Spzs, none.Semnos, none.Styps, none.Ssyss, none.Commuting}),
            QStringList({"all", "all", "all", "all", "all", "all", "all", "A"}));
  // a is 1/2 and b has only its faculty, 3. The levels not set are written as 0, which keeps the
  // four lists equally long, so that position i still describes vector i.
  TStudyVector a, b;
  a.SetFaculty(1);
  a.SetMajor(2);
  b.SetFaculty(3);
  // After the semesters come the study types and then the systems, the reverse of the order in the
  // parameter row cases above: {"1"} lands in Styps, and the empty list leaves Ssyss at "all".
  const TPluginDestinations two = PluginDestinations({a, b}, {"1", "2"}, {"1"}, {}, QStringLiteral("T"));
  EXPECT_EQ(QStringList({two.Facs, two.Mjrs, two.Spcs, two.Spzs, two.Semnos, two.Styps, two.Ssyss, two.Commuting}),
            QStringList({"1;3", "2;0", "0;0", "0;0", "1;2", "1", "all", "T"}));
}

// The rows of the repeated courses' table against a student of faculty 3,
// major 7, speciality 2, specialization 0, semester 2, system 1, type 1.
TEST(ChargePluginRepeatedCourses, WhichRowCoversTheStudent) {
  // Here 0 stands for any value of a level, where the plugin destinations use -1. Lists are again
  // paired by position: "4;3" with "0;7" gives 4/any and 3/7. "12" does not contain semester 2,
  // because whole items are compared.
  const struct {
    const char *Facs, *Mjrs, *Spcs, *Spzs, *Semnos, *Ssyss, *Styps;
    bool Covers;
  } cases[] = {
      {"all", "all", "all", "all", "all", "all", "all", true},
      {"all", "all", "all", "all", "1;3", "all", "all", false},
      {"all", "all", "all", "all", "12", "all", "all", false},
      {"all", "all", "all", "all", "2", "1", "1", true},
      {"3", "0", "0", "0", "all", "all", "all", true},       // 0: any major of faculty 3
      {"4", "0", "0", "0", "all", "all", "all", false},
      {"4;3", "0;7", "0;0", "0;0", "all", "all", "all", true},
      {"3", "8", "0", "0", "all", "all", "all", false},
      {"3", "7", "2", "5", "all", "all", "all", false},
      {"3", "7", "2", "0", "all", "all", "all", true},
      {"3", "all", "all", "all", "all", "all", "all", true},  // the levels below "all"
  };
  for (const auto& c : cases) {
    const TRepeatedCoursesRow row{QLatin1String(c.Facs),   QLatin1String(c.Mjrs),  QLatin1String(c.Spcs),
                                  QLatin1String(c.Spzs),   QLatin1String(c.Semnos), QLatin1String(c.Ssyss),
                                  QLatin1String(c.Styps)};
    // The numbers are faculty, major, speciality, specialization, semester, system and type, in
    // the order of the row's lists.
    EXPECT_EQ(RepeatedCoursesRowMatch(row, 3, 7, 2, 0, 2, 1, 1), c.Covers)
        << c.Facs << " " << c.Mjrs << " " << c.Spcs << " " << c.Spzs << " " << c.Semnos;
  }
  // A non-number throws here, whereas DestVectors reads it as 0.
  const TRepeatedCoursesRow bad{"3", "x", "0", "0", "all", "all", "all"};
  EXPECT_THROW(RepeatedCoursesRowMatch(bad, 3, 7, 2, 0, 2, 1, 1), std::exception);
}

}  // namespace
