// The student-code parts of the virtual-account modes, the account types
// and the contract numbers.

#include "shell/tools/taTools_Bank.h"
#include "tests/foundation/link/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// The major is weighed before the specialities: 38 with 41 gives 20 under major 4 but 31 under
// major 1. Under major 1 a matching pair wins over its parts, and otherwise either value alone is
// enough: 22/0 and 0/42 both give 42. A pair that matches nothing gives 00.
TEST(ChargesBankTest, StudyTypeCodesOfModeDq) {
  const struct {
    int Mjr, Spc, Spz;
    const char* Code;
  } cases[] = {{4, 38, 41, "20"}, {12, 0, 0, "20"}, {7, 0, 0, "10"},  {15, 39, 0, "10"}, {1, 38, 41, "31"},
               {1, 39, 41, "32"}, {1, 0, 41, "41"}, {1, 3, 0, "41"},   {1, 22, 0, "42"},  {1, 0, 42, "42"},
               {1, 19, 0, "43"},  {1, 0, 43, "43"}, {1, 21, 0, "44"},  {1, 0, 44, "44"},  {1, 5, 5, "00"}};
  for (const auto& c : cases) {
    QString code;
    TOOL_VAccStudyTypeCode(c.Mjr, c.Spc, c.Spz, code);
    EXPECT_EQ(code, QLatin1String(c.Code)) << c.Mjr << "/" << c.Spc << "/" << c.Spz;
  }
}

// TOOL_VAccMapKind rewrites both arguments in place, so each loop makes new variables for every
// pair and holds the other argument at 1. Values outside the mapping, such as faculty 6 or system
// -1, come back as 0.
TEST(ChargesBankTest, FacultyAndSystemOfModeZuh) {
  const int fac[][2] = {{1, 5}, {2, 1}, {3, 3}, {4, 4}, {5, 2}, {6, 0}, {0, 0}};
  const int sys[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& f : fac) {
    int a = f[0], s = 1;
    TOOL_VAccMapKind(a, s);
    EXPECT_EQ(a, f[1]) << f[0];
  }
  for (const auto& y : sys) {
    int a = 1, s = y[0];
    TOOL_VAccMapKind(a, s);
    EXPECT_EQ(s, y[1]) << y[0];
  }
}

// For majors 51 and 52 the branch and the system choose the code, and 52 with system 3 ends as 30.
// The last row gives three characters, so callers can't count on a code of two.
TEST(ChargesBankTest, StudyFormCodesOfModeOq) {
  const struct {
    int Mjr, Fac, Branch, Sys;
    const char* Code;
  } cases[] = {{51, 3, 1, 2, "31"}, {51, 3, 1, 3, "32"}, {52, 3, 1, 2, "33"}, {51, 3, 2, 3, "34"},
               {51, 3, 3, 2, "35"}, {51, 3, 3, 3, "36"}, {52, 3, 1, 3, "30"}, {71, 3, 1, 2, "11"},
               {72, 4, 9, 9, "21"}, {10, 12, 1, 2, "120"}};
  for (const auto& c : cases) {
    QString code;
    TOOL_VAccStudyFormCode(c.Mjr, c.Fac, c.Branch, code, c.Sys);
    EXPECT_EQ(code, QLatin1String(c.Code)) << c.Mjr << "/" << c.Branch << "/" << c.Sys;
  }
}

// The digit 4 needs both degree 2 and a start from 1 January 2013 on. A start one day earlier,
// degree 1 or a zero date each give 3.
TEST(ChargesBankTest, DegreeDigitOfModeYv) {
  const TDateTime y2012 = TDateTime::FromQDate(QDate(2012, 12, 31)), y2013 = TDateTime::FromQDate(QDate(2013, 1, 1));
  const struct {
    int Fac, Degree;
    TDateTime Start;
    const char* Code;
  } cases[] = {{3, 2, y2013, "490010112345"}, {3, 2, y2012, "390010112345"}, {3, 1, y2013, "390010112345"},
               {3, 2, TDateTime(0), "390010112345"}};
  for (const auto& c : cases) {
    QString code;
    TOOL_VAccDegreeDigit(c.Fac, c.Degree, QStringLiteral("90010112345"), code, c.Start);
    EXPECT_EQ(code, QLatin1String(c.Code));
  }
}

TEST(ChargesBankTest, AccountTypesAndGroupAdding) {
  const struct {
    const char *Type, *Mode, *Code;
  } cases[] = {{"**", "xr", "0"}, {"**", "vq", "0"}, {"00", "xr", "99"}, {"00", "vq", "00"}, {"07", "xr", "07"}};
  for (const auto& c : cases) {
    QString code;
    TOOL_VAccAccType(QLatin1String(c.Type), QLatin1String(c.Mode), code);
    EXPECT_EQ(code, QLatin1String(c.Code)) << c.Type << " " << c.Mode;
  }
  // The recorder gathers every message, so the check that xr raised none has to come before the vq
  // call, which adds the warning.
  auto msgs = std::make_shared<TMessageRecorder>();
  SetMessages(msgs);
  EXPECT_TRUE(TOOL_CanGroupAddVAcc(QStringLiteral("xr")));
  EXPECT_TRUE(msgs->Boxes().isEmpty());
  EXPECT_FALSE(TOOL_CanGroupAddVAcc(QStringLiteral("vq")));
  EXPECT_EQ(msgs->Of(QStringLiteral("warning")),
            QStringList({"VAD pracuje w trybie, w którym grupowe dodawanie kont jest niemożliwe!"}));
  SetMessages(nullptr);
}

TEST(ChargesBankTest, ContractNumbers) {
  // The number is a head, the 11 digits passed in and the current year. A head can have two
  // characters instead of three, as for 1/12, so the whole has 17 or 18.
  const QString year = QString::number(QDate::currentDate().year());
  const struct {
    int Sys, Mjr;
    const char* Head;
  } cases[] = {{2, 8, "351"}, {1, 1, "111"}, {3, 18, "225"}, {4, 16, "013"}, {1, 12, "10"}, {0, 99, "00"}};
  for (const auto& c : cases) {
    QString number;
    TOOL_MakeContractNo(c.Sys, c.Mjr, QStringLiteral("90010112345"), number);
    EXPECT_EQ(number, QLatin1String(c.Head) + QStringLiteral("90010112345") + year) << c.Sys << "/" << c.Mjr;
  }
}

}  // namespace
