// Semester codes and dates, version numbers and the small conversions of
// the shared helpers.
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "tests/platform/sql/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------------ semesters

struct TDateCase {
  TDateTime Date;
  int Code;
};

// A code is the year in which the academic year began, then 1 for winter or 2 for summer. Summer
// starts on 15 February and winter on 1 October, so 14 February 2015, even at 23:59, still belongs
// to 20141.
TEST(SemesterTest, DateToCode) {
  const TDateCase cases[] = {
      {EncodeDateTime(2015, 2, 14, 23, 59, 0, 0), 20141}, {EncodeDate(2015, 2, 15), 20142},
      {EncodeDate(2015, 9, 30), 20142},                   {EncodeDate(2015, 10, 1), 20151},
      {EncodeDate(1980, 1, 1), 19791},                    {EncodeDate(2024, 12, 31), 20241},
  };
  UiTest::MessageCapture capture;
  for (const auto& c : cases) EXPECT_EQ(TOOL_DateToSemCD(c.Date), c.Code) << DateToStr(c.Date).toStdString();
  EXPECT_TRUE(capture.Calls().empty());
  // One day before the earliest date accepted above: the result is 0 and a single box appears, the
  // first in this capture.
  EXPECT_EQ(TOOL_DateToSemCD(EncodeDate(1979, 12, 31)), 0);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(capture.Calls()[0].Text,
            "<b>UWAGA:</b> Podana data (<rb>1979-12-31</rb>) jest zbyt dawna!||[Funkcja: TOOL_DateToSemCD]");
}

// End is the first day after the semester, not its last: 20141 ends on 2015-02-15, the day 20142
// starts.
struct TCodeCase {
  QString Code, Name, YearName, Start, End;
  int Messages;  // boxes shown by the four routines together
};

TEST(SemesterTest, NamesAndDatesOfCodes) {
  // Messages adds up like this: 20143 has a valid length, so only the two date routines complain,
  // giving 2; 2014 is too short for all four, giving 4. For abcd2 the second year is 1000 + 1 =
  // 1001.
  const TCodeCase cases[] = {
      {"20141", "2014/2015 zimowy", "2014/2015", "2014-10-01", "2015-02-15", 0},
      {"20142", "2014/2015 letni", "2014/2015", "2015-02-15", "2015-10-01", 0},
      {"20143", "2014/2015 ???", "2014/2015", "???", "???", 2},
      // Names trim the code; dates refuse it.
      {" 20141 ", "2014/2015 zimowy", "2014/2015", "???", "???", 2},
      {"2014", "", "", "???", "???", 4},
      // A year that is no number counts as 1000 in names and has no dates.
      {"abcd2", "abcd/1001 letni", "abcd/1001", "???", "???", 2},
      {"19991", "1999/2000 zimowy", "1999/2000", "1999-10-01", "2000-02-15", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code.toStdString());
    // A new capture for each code keeps the message counts separate.
    UiTest::MessageCapture capture;
    EXPECT_EQ(TOOL_SemNameBySemCode(c.Code), c.Name);
    EXPECT_EQ(TOOL_YearNameBySemCode(c.Code), c.YearName);
    EXPECT_EQ(TOOL_SemStartDate(c.Code), c.Start);
    EXPECT_EQ(TOOL_SemEndDate(c.Code), c.End);
    EXPECT_EQ(int(capture.Calls().size()), c.Messages);
  }
}

TEST(SemesterTest, MessagesNameTheRoutine) {
  UiTest::MessageCapture capture;
  // The name routines reject only a wrong length, so they need a short code here; the date
  // routines get one of the right length with an unknown last digit.
  TOOL_SemNameBySemCode("123");
  TOOL_YearNameBySemCode("123");
  TOOL_SemStartDate("20143");
  TOOL_SemEndDate("20143");
  ASSERT_EQ(capture.Calls().size(), 4u);
  EXPECT_EQ(capture.Calls()[0].Text, "(TOOL_SemNameBySemCode) Długość kodu semestru musi mieć 5 znaków a podano: 123");
  EXPECT_EQ(capture.Calls()[1].Text, "(TOOL_YearNameBySemCode) Długość kodu semestru musi mieć 5 znaków a podano: 123");
  EXPECT_EQ(capture.Calls()[2].Text, "Podano zły kod semestru: 20143||[Funkcja TOOL_SemStartDate]");
  EXPECT_EQ(capture.Calls()[3].Text, "Podano zły kod semestru: 20143||[Funkcja TOOL_SemEndDate]");
}

TEST(SemesterTest, DictionaryNames) {
  EXPECT_EQ(TOOL_GetSemesterName(20141), "???") << "no dictionary installed";
  SetSemesterNameHook([](int ACode, QString& AName) {
    if (ACode != 20141) return false;
    AName = "Zima 2014";
    return true;
  });
  EXPECT_EQ(TOOL_GetSemesterName(20141), "Zima 2014");
  EXPECT_EQ(TOOL_GetSemesterNameStr("20141"), "Zima 2014");
  EXPECT_EQ(TOOL_GetSemesterName(20142), "???");
  EXPECT_EQ(TOOL_GetSemesterNameStr("x"), "???");
  // The hook stays in force after the test, and the first check above expects none, so it has to
  // be removed.
  SetSemesterNameHook(nullptr);
}

// ------------------------------------------------------------ versions

TEST(VersionNumberTest, NumbersAndComparisons) {
  // Each part takes three decimal digits and 1 is subtracted at the end: two parts give 4 * 1000 +
  // 29 - 1 = 4028, three give 4029000 - 1 = 4028999, and none leaves -1.
  EXPECT_EQ(TOOL_VersionToNumber("4.29.0", 2), 4028);
  EXPECT_EQ(TOOL_VersionToNumber("4.29.0", 3), 4028999);
  EXPECT_EQ(TOOL_VersionToNumber("4.29.0", 1), 3);
  EXPECT_EQ(TOOL_VersionToNumber("4.29.0", 0), -1);
  EXPECT_EQ(TOOL_VersionToNumber("4.x.0", 2), 3999) << "a part that is no number counts 0";
  // Comparing two parts ignores the third, so 4.29.0 equals 4.29.7. 5.0 gives 4999 and 4.999 gives
  // 4998, so the major number still wins.
  struct {
    const char *A, *B;
    int Result;
  } compare[] = {{"4.29.0", "4.30.0", -1}, {"4.29.0", "4.29.7", 0}, {"4.29.0", "4.28.9", 1}, {"5.0.0", "4.999.0", 1}};
  for (const auto& c : compare) EXPECT_EQ(TOOL_CompareVersions(c.A, c.B, 2), c.Result) << c.A << " " << c.B;
}

TEST(VersionNumberTest, BadFormatsRaise) {
  // A part of 1000 does not fit its three digits: 4.1000 would come to 5000, the same as 5.0.
  for (const char* bad : {"4.29", "4.29.0.1", "", "4.1000.0"}) {
    try {
      TOOL_VersionToNumber(bad, 2);
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const Exception& E) {
      // Caught by hand instead of with EXPECT_THROW, because the message has to quote the rejected
      // text.
      EXPECT_EQ(E.Message(), QString("Zły format wersji: %1.").arg(bad));
    }
  }
}

TEST(VersionNumberTest, ProgramVersionIsTheBuildVersion) {
  QString text;
  // The macro takes text by reference, so the comparison sees it after the call has filled it.
  EXPECT_EQ(TOOL_GetVersionText(text), text);
  // Only the form is checked, three parts that convert, so a new version number does not break the
  // test.
  EXPECT_EQ(text.split('.').size(), 3) << text.toStdString();
  EXPECT_NO_THROW(TOOL_VersionToNumber(text, 3));
}

// ------------------------------------------------------------ texts and numbers

TEST(SmallHelpersTest, IncrementTrailingNumber) {
  // Leading zeros keep their width (0099 to 0100), a full number grows (A9 to A10), and text
  // without digits gets a 1. The 21-digit tail is too long for a 64-bit integer.
  const std::pair<QString, QString> cases[] = {
      {"K2015/0099", "K2015/0100"}, {"ABC", "ABC1"}, {"A9", "A10"}, {" 7 ", "8"}, {"099", "100"}, {"", "1"},
      {"X123456789012345678901", "X123456789012345678902"}};
  for (const auto& [in, out] : cases) {
    QString result;
    EXPECT_EQ(TOOL_IncrementTrailingNumber(in, result), out) << in.toStdString();
    EXPECT_EQ(result, out);
  }
}

TEST(SmallHelpersTest, MeanOfSlashList) {
  // Blank entries are skipped and not counted: 4/5/ /3 is 12 / 3 = 4. Point and comma both work as
  // decimal sign. -1 stands for no valid mean, so a negative entry is refused, while 0/0 is a real
  // 0.
  const std::pair<QString, double> cases[] = {{"4/5/ /3", 4}, {"4/x/3", -1}, {"", -1},     {" / ", -1},
                                              {"4/-1", -1},   {"2.5/3,5", 3}, {"100", 100}, {"0/0", 0}};
  for (const auto& [in, mean] : cases) EXPECT_DOUBLE_EQ(TOOL_MeanOfSlashList(in), mean) << in.toStdString();
}

TEST(SmallHelpersTest, NextToken) {
  struct {
    // The token is trimmed but the rest is not, and just one separator is removed: a;;b leaves ;b,
    // whose next token would be empty.
    QString Text, Separator, Token, Rest;
  } cases[] = {{"  a ; b", ";", "a", " b"}, {"abc", ";", "abc", ""}, {"a;;b", ";", "a", ";b"}, {"", ";", "", ""},
               {"x--y--z", "--", "x", "y--z"}};
  for (const auto& c : cases) {
    // The call cuts the token off its argument, so it works on a copy and the case stays intact.
    QString text = c.Text, token;
    EXPECT_EQ(TOOL_NextToken(text, c.Separator, token), c.Token) << c.Text.toStdString();
    EXPECT_EQ(token, c.Token);
    EXPECT_EQ(text, c.Rest) << c.Text.toStdString();
  }
}

TEST(SmallHelpersTest, SecondsAndTimes) {
  // 18:12:16 is 64800 + 720 + 16 = 65536 seconds, and 23:59:59 is the last second of a day.
  const std::pair<TDateTime, int> cases[] = {{EncodeTime(23, 59, 59, 0), 86399},
                                             {EncodeTime(18, 12, 16, 0), 65536},  // past 16 bits
                                             {EncodeTime(0, 0, 0, 0), 0},
                                             {EncodeTime(8, 0, 1, 0), 28801}};
  for (const auto& [time, seconds] : cases) {
    EXPECT_EQ(TOOL_TimeToSeconds(time), seconds);
    // A TDateTime holds time as a fraction of a day, which is seldom exact in binary, so the way
    // back must not lose a second.
    EXPECT_EQ(TOOL_TimeToSeconds(TOOL_SecondsToTime(seconds)), seconds);
  }
}

TEST(SmallHelpersTest, ScaleRanges) {
  // Limits are inclusive, as 0 and 100 pass for kind 2. Kind 4 accepts even 300, and an unknown
  // kind such as 7 is refused with its own message.
  struct {
    int Kind;
    double Value;
    bool Ok;
    QString Message;
  } cases[] = {{2, 100, true, ""},
               {2, 100.5, false, "Nieprawidłowa wartość dla skali 0,00-100,00"},
               {2, 0, true, ""},
               {1, 0.5, false, "Nieprawidłowa wartość dla skali 1,00-6,00"},
               {12, 5, true, ""},
               {4, 300, true, ""},
               {3, 1.99, false, "Nieprawidłowa wartość dla skali 2,00-6,00"},
               {7, 3, false, "Nieprawidłowa skala"}};
  for (const auto& c : cases) {
    UiTest::MessageCapture capture;
    EXPECT_EQ(TOOL_CheckScaleValue(c.Kind, c.Value), c.Ok) << c.Kind << " " << c.Value;
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(capture.Calls().empty());
    } else {
      ASSERT_EQ(capture.Calls().size(), 1u);
      EXPECT_EQ(capture.Calls()[0].Text, c.Message);
      EXPECT_EQ(capture.Calls()[0].Function, "MsgWarning");
    }
  }
}

TEST(SmallHelpersTest, CandidateNumberColumnFollowsTheRecruitmentType) {
  // RecrType lives in the shared settings object, which must exist before the loop sets it and is
  // freed at the end.
  CreateTASettings();
  // Just 4 and 9 choose the folder number; an empty or non-numeric type falls back to ENR_CAND_NO
  // without failing.
  const std::pair<QString, QString> cases[] = {{"4", "ENR_FOLDER_NO"}, {"9", "ENR_FOLDER_NO"}, {"3", "ENR_CAND_NO"},
                                               {"10", "ENR_CAND_NO"},  {"", "ENR_CAND_NO"},     {"x", "ENR_CAND_NO"}};
  for (const auto& [type, column] : cases) {
    TASettings()->RecrType = type;
    QString name;
    EXPECT_EQ(TOOL_GetCandNoFieldName(name), column) << type.toStdString();
    EXPECT_EQ(name, column);
  }
  FreeTASettings();
}

// ------------------------------------------------------------ windows

class TFakeNavigator : public INavigatorEdit {
public:
  // Set by the test to choose what Editing reports; Saves then shows whether a save was really
  // requested.
  bool FEditing = false;
  int Saves = 0;
  bool Editing() const override { return FEditing; }
  void Save() override { ++Saves; }
};

TEST(CloseQuestionTest, AsksOnlyWhileEditingAModifiedWindow) {
  // A question appears only when both flags are true. Yes saves once and closes, No closes without
  // saving, Cancel keeps the window open and saves nothing.
  struct {
    bool Modified, Editing;
    int Answer;  // mrNone: no question expected
    bool MayClose;
    int Saves;
  } cases[] = {{false, true, mrNone, true, 0},  {true, false, mrNone, true, 0}, {true, true, mrYes, true, 1},
               {true, true, mrNo, true, 0},     {true, true, mrCancel, false, 0}};
  for (const auto& c : cases) {
    UiTest::MessageCapture capture;
    // Must be set before the call, which takes it as the user's reply; mrNone marks the cases
    // where no box may appear.
    capture.Answer = c.Answer;
    TFakeNavigator nav;
    nav.FEditing = c.Editing;
    EXPECT_EQ(TOOL_ConfirmSaveOnClose(nav, c.Modified), c.MayClose);
    EXPECT_EQ(nav.Saves, c.Saves);
    if (c.Answer == mrNone) {
      EXPECT_TRUE(capture.Calls().empty());
    } else {
      ASSERT_EQ(capture.Calls().size(), 1u);
      EXPECT_EQ(capture.Calls()[0].Text,
                "<big><b>Trwa edycja danych.</b>||||Zapisać zmiany w bieżącym rekordzie?</big>");
    }
  }
}

}  // namespace

namespace {

TEST(SmallHelpersTest, SqlDates) {
  // The time of day is dropped, and the word null, in either case and with spaces around it,
  // counts as no date.
  const std::pair<QString, QString> cases[] = {
      {"2024-05-06", "2024-05-06"}, {"2024-05-06 13:45:00", "2024-05-06"}, {"", ""}, {"null", ""}, {" NULL ", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TOOL_FormatSQLDate(in), out) << in.toStdString();
}

}  // namespace
