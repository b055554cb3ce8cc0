// The student records and the supplement items without a server: the key's
// text form, the emptiness of the basic data, the null items, the practice
// lengths and marks, and the one-pass filling of the formats.
#include <gtest/gtest.h>

#include "middletier/DataModel.E.Student.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/sql/QStringPrint.h"

namespace {

// The languages that the items store texts for. TLanguage::Multi is left out, since asking an item
// for it is an error, as the last test shows.
constexpr TLanguage kLanguages[] = {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French};

// Each number is followed by the separator, the last one too, and Parse has to accept exactly this
// form.
TEST(StudentKey, TextFormRoundTrips) {
  const TStudentKey key = TStudentKey::Create(5, 1234, 2);
  EXPECT_EQ(key.ToString(), "5{#}1234{#}2{#}");
  TStudentKey back;
  back.Parse(key.ToString());
  EXPECT_TRUE(back.Equals(key));

  TStudentKey untouched = key;
  // An empty text does not clear the key; a caller who wants an empty key needs a new one.
  untouched.Parse(QString());
  EXPECT_TRUE(untouched.Equals(key));
  EXPECT_TRUE(TStudentKey().IsEmpty());
  EXPECT_FALSE(key.IsEmpty());
}

// A record with only the two dates and the training flag set still counts as empty, so IsEmpty
// cannot be used to find out whether those were filled. A name prefix or a faculty in the study
// vector is enough to make it non-empty.
TEST(StudentBasicData, EmptinessIgnoresTheUncomparedFields) {
  TStudentBasicData d;
  EXPECT_TRUE(d.IsEmpty());
  d.FinishDate = EncodeDate(2025, 6, 30);
  d.RegistrationDate = EncodeDate(2021, 10, 1);
  d.BHPTraining = true;
  EXPECT_TRUE(d.IsEmpty());
  d.NamePrefix = "de";
  EXPECT_FALSE(d.IsEmpty());
  d.Init();
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(d.BHPTraining) << "Init leaves the training flag";
  d.StudentVector.SetFaculty(2);
  EXPECT_FALSE(d.IsEmpty());
}

TEST(StudentBasicData, KeyAndText) {
  TStudentBasicData d;
  d.Album = 1234;
  d.Degno = 2;
  d.StudentVector.SetUniversity(5);
  d.Forename = "aNNA";
  d.Name = "KOWALSKA";
  EXPECT_TRUE(d.GetKey().Equals(TStudentKey::Create(5, 1234, 2)));
  // Each name is brought to a capital followed by small letters, whatever the stored case: "aNNA"
  // prints as "Anna".
  EXPECT_EQ(d.ToString(), "Anna Kowalska (1234)");
}

// Formats are set for all the items, so the dashes show that null items disregard them.
TEST(SuplementItems, NullItemsPrintDashes) {
  TSuplementFormats f;
  f.PrevUnvFormat = "UNV_NAME (LANG)";
  f.PrevUnvLangFormat = "UNV_NAME LANG";
  f.PrizeFormat = "DATE DESCRIPTION";
  f.AcademicCircleFormat = "NAME";
  f.StudentEventFormat = "DATE DESCRIPTION";
  f.PracticeFormat = "KIND";
  for (bool previous : {true, false}) {
    TNullOtherSchool s(previous);
    EXPECT_EQ(s.Previous, previous);
    EXPECT_EQ(s.SemFrom, -1);
    for (TLanguage l : kLanguages) {
      EXPECT_EQ(s.GetFormattedOtherSchool(l, f), "- - -");
      EXPECT_EQ(s.GetFormattedOtherSchoolLang(l, f), "- - -");
    }
  }
  for (TLanguage l : kLanguages) {
    EXPECT_EQ(TNullPrize().GetFormattedPrize(l, f), "- - -");
    EXPECT_EQ(TNullAcademicCircle().GetFormattedAcademicCircle(l, f), "- - -");
  }
  EXPECT_EQ(TNullStudentEvent().GetFormattedStdentEvent(f), "- - -");
  EXPECT_EQ(TNullStudentEvent().Kind, -1);
  // The exception among the null items: a practice prints an empty text, although its company name
  // holds the dashes.
  EXPECT_EQ(TNullPractice().GetFormattedPractice(f), "");
  EXPECT_EQ(TNullPractice().Company.Name, "- - -");
}

// Replacing KIND before KIND_ENG would turn "KIND/KIND_ENG" into "praktyka/praktyka_ENG", and
// repeated passes would also rewrite words that came in with a value.
TEST(SuplementItems, PlaceholdersAreFilledInOnePassLongestFirst) {
  struct Case {
    const char* Format;
    // A vector keeps the order in which the pairs are listed, so the shorter word can be put first
    // on purpose.
    std::vector<std::pair<QString, QString>> Values;
    const char* Expected;
  } cases[] = {
      // A value holding a placeholder's word stays as it is.
      {"DATE: DESCRIPTION", {{"DATE", "2023-05-10"}, {"DESCRIPTION", "Nagroda DATE i LANG"}},
       "2023-05-10: Nagroda DATE i LANG"},
      // The longer placeholder wins wherever it is listed.
      {"KIND/KIND_ENG", {{"KIND", "praktyka"}, {"KIND_ENG", "practice"}}, "praktyka/practice"},
      {"DESCRIPTION, EXT_DESCRIPTION", {{"DESCRIPTION", "a"}, {"EXT_DESCRIPTION", "b"}}, "a, b"},
      // Case-sensitive; every occurrence.
      {"date DATE DATE", {{"DATE", "x"}}, "date x x"},
      {"", {{"DATE", "x"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.Format, c.Values), c.Expected) << c.Format;
}

// Days are whole days between the dates in either order, and weeks are those days divided by 7 and
// rounded down. In the last case 3 days and 18 hours count as 3 days and 0 weeks.
TEST(SuplementItems, PracticeLengths) {
  struct Case {
    TDateTime From, To;
    int Days, Weeks;
  } cases[] = {
      {EncodeDate(2020, 7, 1), EncodeDate(2020, 7, 31), 30, 4},
      {EncodeDate(2021, 2, 1), EncodeDate(2021, 2, 11), 10, 1},
      {EncodeDate(2021, 9, 1), EncodeDate(2021, 9, 22), 21, 3},
      {EncodeDate(2021, 9, 22), EncodeDate(2021, 9, 1), 21, 3},
      {EncodeDateTime(2021, 9, 1, 0, 0, 0, 0), EncodeDateTime(2021, 9, 4, 18, 0, 0, 0), 3, 0},
  };
  for (const Case& c : cases) {
    TPractice p;
    p.DateFrom = c.From;
    p.DateTo = c.To;
    EXPECT_EQ(p.LengthInDays(), c.Days);
    EXPECT_EQ(p.LengthInWeeks(), c.Weeks);
  }
}

// A pass, "zal" in any case, prints PassedFormat in brackets; if that is empty it falls back to
// the description and the mark, as other marks do. Both "0" and an empty mark print nothing, not
// even brackets.
TEST(SuplementItems, PracticeMarks) {
  TPractice p;
  p.MarkDescriptionInLangs = {{TLanguage::Polish, "ocena"}, {TLanguage::English, "mark"},
                              {TLanguage::German, "note"},  {TLanguage::French, "note"}};
  struct Case {
    const char* Mark;
    const char* Passed;
    TLanguage Lang;
    const char* Expected;
  } cases[] = {
      {"zal", "zaliczono", TLanguage::Polish, "(zaliczono)"},
      {"ZAL", "passed", TLanguage::English, "(passed)"},
      {"zal", "", TLanguage::Polish, "(ocena: zal)"},
      {"5", "zaliczono", TLanguage::English, "(mark: 5)"},
      {"0", "zaliczono", TLanguage::Polish, ""},
      {"", "zaliczono", TLanguage::Polish, ""},
  };
  for (const Case& c : cases) {
    TSuplementFormats f;
    f.PassedFormat = c.Passed;
    p.Mark = c.Mark;
    EXPECT_EQ(p.GetFormattedMark(c.Lang, f), c.Expected) << c.Mark << " " << c.Passed;
  }
}

// One long format holds the placeholders with "|" between them, so a wrong value can be located by
// its position.
TEST(SuplementItems, PracticeFormatNamesEveryField) {
  TPractice p;
  p.KindInLangs = {{TLanguage::Polish, "Praktyka"}, {TLanguage::English, "Practice"},
                   {TLanguage::German, "Praktikum"}, {TLanguage::French, "Stage"}};
  p.MarkDescriptionInLangs = {{TLanguage::Polish, "ocena"}, {TLanguage::English, "mark"},
                              {TLanguage::German, "Note"},  {TLanguage::French, "note"}};
  // Only the two languages that the format asks for are stored; the German and French comments are
  // never looked up.
  p.CommentsInLangs[TLanguage::Polish] = "uwagi";
  p.CommentsInLangs[TLanguage::English] = "remarks";
  p.DateFrom = EncodeDate(2020, 7, 1);
  p.DateTo = EncodeDate(2020, 7, 31);
  // The name and the address contain placeholder words on purpose and must come out unchanged.
  p.Company = {"Firma KIND", "ul. DATE_TO 1"};
  p.Semno = 4;
  // Printed by ZALICZONO, while HoursRealized is printed by ZREALIZOWANO; the different values
  // would show a swap.
  p.HoursRated = 120;
  p.HoursRealized = 160;
  p.Mark = "5";
  p.Target = "Cel";
  TSuplementFormats f;
  f.PracticeFormat =
      "KIND|KIND_ENG|KIND_GER|KIND_FRA|DATE_FROM|DATE_TO|LENGTH_DAYS|LENGTH_WEEKS|COMPANY|ADDRESS|COMMENTS|"
      "COMMENTS_ENG|SEMNO|ZALICZONO|ZREALIZOWANO|MARK|MARK_ENG|MARK_GER|MARK_FRA|TARGET";
  EXPECT_EQ(p.GetFormattedPractice(f),
            "Praktyka|Practice|Praktikum|Stage|2020-07-01|2020-07-31|30|4|Firma KIND|ul. DATE_TO 1|uwagi|remarks|4|"
            "120|160|(ocena: 5)|(mark: 5)|(Note: 5)|(note: 5)|Cel");
}

// A language without a stored text raises an exception instead of printing an empty text, so the
// gap does not go unnoticed in a supplement.
TEST(SuplementItems, UnstoredLanguageIsAnError) {
  TPrize prize;
  TSuplementFormats f;
  EXPECT_THROW(prize.GetFormattedPrize(TLanguage::Multi, f), Exception);
  TPractice p;
  // The comments of a new practice have no German entry, so even an ordinary language fails until
  // its text is stored.
  EXPECT_THROW(LangText(p.CommentsInLangs, TLanguage::German), Exception);
  // The zero date means no date and prints as nothing.
  EXPECT_EQ(SuplementDate(TDateTime(0)), "");
}

}  // namespace
