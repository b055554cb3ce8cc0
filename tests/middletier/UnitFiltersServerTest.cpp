// The side filters of the units procedure through TFunctions.GetUnits and
// GetUnitsStatistics against the stand-in on both databases (teachers,
// meetings, offer blocks, groups and major sets of the destination or the
// restriction, the fetch strategy), malformed filters refused, and the
// progress window of a long read.
#include "tests/support/LoggedInFixture.h"

#include "Components/monit/LibProgressBar.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/sql/QStringPrint.h"

#include <QTimer>

#include <algorithm>

namespace {

// Every row the fixture inserts carries this semester and Clean deletes by it alone, so rows of
// other semesters, such as the 20252 units of the progress test, are not touched.
constexpr int kSem = 20301;

class UnitFiltersTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // Runs before the inserts as well as in TearDown, so rows left by an interrupted run cannot
    // show up in the expected lists.
    Clean();
    // FLT01: blocks JEZ and DYP, destined for INF1 and WYDZ1, T001, Tuesdays
    // in A1; FLT02: block DYP, restricted to INF1 and WYDZ1, T002, Thursdays;
    // FLT03: nothing of these.
    DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, GRPSET_DEST, MJRSET_DEST, NSTUD) VALUES "
                            "('FLT01', %1, 'ANG01', 1, 'INF1', 'WYDZ1', 10)").arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, GRPSET_REST, MJRSET_REST, NSTUD) VALUES "
                            "('FLT02', %1, 'PRK01', 1, 'INF1', 'WYDZ1', 5)").arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, GRPSET_DEST, NSTUD) VALUES "
                            "('FLT03', %1, 'GEN01', 1, 'PUSTY', 0)").arg(kSem));
    // FLT04 is virtual; FLT01 is the main unit of FLT02 (enrolled
    // automatically through the link) and of FLT03 (enrolled automatically
    // by its own flag, not through the link).
    DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, IS_VIRTUAL) VALUES ('FLT04', %1, 'GEN01', 1, "
                            "%2)").arg(kSem).arg(Sql(true)));
    // The flags are crossed: FLT03 has its own flag set but a false one on its link, FLT02 only
    // the link's. A read that took the wrong source would give a wrong answer for both.
    DirectOk(QStringLiteral("UPDATE D_UNITS SET AUTO_ENROLL = %1 WHERE CODE = 'FLT03' AND SEM = %2").arg(Sql(true)).arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UTSSUB (MAIN_CODE, SEM, SUB_CODE, AUTO_ENROLL) VALUES ('FLT01', %1, 'FLT02', %2)")
                 .arg(kSem).arg(Sql(true)));
    DirectOk(QStringLiteral("INSERT INTO D_UTSSUB (MAIN_CODE, SEM, SUB_CODE, AUTO_ENROLL) VALUES ('FLT01', %1, 'FLT03', %2)")
                 .arg(kSem).arg(Sql(false)));
    DirectOk(QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('FLT01', %1, 'T001', 30, 1)").arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('FLT02', %1, 'T002', 15, 1)").arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES "
                            "(%1, 'FLT01', 1, 1, 2, '08:15', '09:45', 'A1', '101')").arg(kSem));
    DirectOk(QStringLiteral("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES "
                            "(%1, 'FLT02', 1, 1, 4, '10:00', '11:30', 'B2', '7')").arg(kSem));
  }
  void TearDown() override {
    Clean();
    LoggedInTest::TearDown();
  }
  void Clean() {
    // Rows that refer to a unit go before the units, an order that also holds where the database
    // enforces the references.
    for (const char* t : {"D_UTSDAY", "D_UTSTCH", "D_UTSSUB"})
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE SEM = %2").arg(QLatin1String(t)).arg(kSem));
    DirectOk(QStringLiteral("DELETE FROM D_UNITS WHERE SEM = %1").arg(kSem));
  }

  // The literal brings its own quotes where it needs them, so callers put it into a statement as
  // it is.
  QString Sql(bool AValue) const {
    if (Postgres()) return AValue ? "TRUE" : "FALSE";
    return AValue ? "'T'" : "'N'";
  }

  // An empty text leaves a filter unset, so a case names just the fields it tests, in the order
  // declared here. The pointers own nothing: their texts must outlive the case.
  struct TFilter {
    const char *Destination = "", *Teacher = "", *Day = "", *Block = "", *Groups = "", *Majors = "", *Strategy = "";
  };
  // Gives each call fresh parameters, because GetUnits can write into the ones it receives, as it
  // does with Order.
  static TUnitsParams Params(const TFilter& F) {
    TUnitsParams p;
    p.RowsLimit = 0;
    p.Semester = kSem;
    p.Where = QStringLiteral("SEM = %1").arg(kSem);
    p.Destination = F.Destination;
    p.UnitTeacher = F.Teacher;
    p.UnitDay = F.Day;
    p.OfferBlock = F.Block;
    p.Groups = F.Groups;
    p.MajorSet = F.Majors;
    p.FetchStrategy = F.Strategy;
    return p;
  }
  // Keeps the order of the list, so comparing the result checks the sequence of the units as well
  // as their choice.
  static QStringList Codes(const TUnitList& AList) {
    QStringList codes;
    for (int i = 0; i < AList.Count(); ++i) codes << AList.Item(i).Code;
    return codes;
  }
};

TEST_P(UnitFiltersTest, EachFilterSelectsItsUnits) {
  const QString majors2 = "(UNV=0 OR UNV=1) AND (FAC=0 OR FAC=1) AND (MJR=0 OR MJR=2)";
  // The cases keep c_str() pointers into this string, so it has to be a named variable that lives
  // until the loop ends.
  const std::string majors = majors2.toStdString();
  // Lists are accepted with or without brackets, and NULL finds the unit without a teacher, FLT03.
  // INF1B matches through the set INF1: by default in the destination (FLT01), with Destination 2
  // in the restriction (FLT02). In the last case the teachers and the block allow FLT01 and FLT02,
  // and the group then leaves FLT01 alone.
  struct Case {
    TFilter Filter;
    QStringList Expected;
  } cases[] = {
      {{}, {"FLT01", "FLT02", "FLT03"}},
      {{.Teacher = "('T001')"}, {"FLT01"}},
      {{.Teacher = "'T001', 'T002'"}, {"FLT01", "FLT02"}},
      {{.Teacher = "NULL"}, {"FLT03"}},
      {{.Day = "DOW IN (2)"}, {"FLT01"}},
      {{.Day = "OBJ_CD = 'B2' AND PLC_CD = '7'"}, {"FLT02"}},
      {{.Block = "('DYP')"}, {"FLT01", "FLT02"}},
      {{.Block = "'JEZ'"}, {"FLT01"}},
      {{.Groups = "'INF1B'"}, {"FLT01"}},
      {{.Destination = "2", .Groups = "'INF1B'"}, {"FLT02"}},
      {{.Groups = "'MAT1'"}, {}},
      {{.Majors = majors.c_str()}, {"FLT01"}},
      {{.Destination = "2", .Majors = majors.c_str()}, {"FLT02"}},
      {{.Teacher = "('T001','T002')", .Block = "'DYP'", .Groups = "'INF1A'", .Strategy = "135"}, {"FLT01"}},
  };
  for (const Case& c : cases) {
    TUnitsParams p = Params(c.Filter);
    // The final false keeps empty units; FLT03, stored with NSTUD 0, is expected in the lists.
    const auto units = TFunctions::GetUnits(p, QString(), false);
    EXPECT_EQ(Codes(*units), c.Expected) << c.Filter.Teacher << "|" << c.Filter.Day << "|" << c.Filter.Block << "|"
                                         << c.Filter.Groups << "|" << c.Filter.Majors << "|" << c.Filter.Destination;
  }
  // A refused filter also returns an empty list, so this check proves that the MAT1 case was empty
  // because nothing matched.
  EXPECT_TRUE(Msgs->Boxes().isEmpty());

  TUnitsParams p = Params({.Block = "'DYP'"});
  const TUnitsStatistics s = TFunctions::GetUnitsStatistics(p);
  EXPECT_EQ(s.UnitsCount, 2);
  // FLT01 has 10 students and FLT02 has 5; both are in block DYP.
  EXPECT_EQ(s.StudentCount, 15);
}

TEST_P(UnitFiltersTest, VirtualAndBaseUnits) {
  // Virtual 0 takes all units, 1 leaves the virtual ones out and 2 takes them alone. Main 0 does
  // not filter, 1 takes units that have linked sub-units and 2 the rest, so the unlinked FLT04
  // belongs to 2.
  struct Case {
    int Virtual, Main;
    QStringList Expected;
  } cases[] = {
      {1, 0, {"FLT01", "FLT02", "FLT03"}}, {0, 0, {"FLT01", "FLT02", "FLT03", "FLT04"}}, {2, 0, {"FLT04"}},
      {1, 1, {"FLT01"}},                   {0, 2, {"FLT02", "FLT03", "FLT04"}},
  };
  for (const Case& c : cases) {
    TUnitsParams p = Params({});
    p.VirtualUnits = c.Virtual;
    p.MainUnits = c.Main;
    EXPECT_EQ(Codes(*TFunctions::GetUnits(p, QString(), false)), c.Expected) << c.Virtual << " " << c.Main;
  }

  // MainUnitCode does not narrow the list: the same three units come back, and what changes is
  // where their AutoEnroll is read from.
  auto enrolled = [&](const QString& AMainCode) {
    TUnitsParams p = Params({});
    p.MainUnitCode = AMainCode;
    QStringList flags;
    const auto units = TFunctions::GetUnits(p, QString(), false);
    for (int i = 0; i < units->Count(); ++i) flags << (units->Item(i).AutoEnroll ? "T" : "N");
    return flags;
  };
  EXPECT_EQ(enrolled(QString()), (QStringList{"N", "N", "T"})) << "each unit's own flag";
  EXPECT_EQ(enrolled("FLT01"), (QStringList{"N", "T", "N"})) << "the flags of the links to FLT01";
  // The whole text, quote included, is looked up as one code. No link has it, so even FLT02 loses
  // the T it got from FLT01.
  EXPECT_EQ(enrolled("FLT01' OR 'A'='A"), (QStringList{"N", "N", "N"})) << "a code is a code";
}

TEST_P(UnitFiltersTest, MalformedFiltersAreRefused) {
  // Each case spoils one field and leaves the others unset, so the refusal can come from that
  // field alone.
  const TFilter cases[] = {
      {.Teacher = "('T001') OR 1=1"},
      {.Teacher = "'T001"},
      {.Block = "DYP"},
      {.Groups = "'INF1A'; DELETE FROM D_UNITS"},
      {.Strategy = "17"},
      {.Destination = "3"},
  };
  for (const TFilter& f : cases) {
    // Drops the boxes of the previous case, which would otherwise satisfy the check for a shown
    // refusal.
    Msgs->Clear();
    TUnitsParams p = Params(f);
    const auto units = TFunctions::GetUnits(p, QString(), false);
    EXPECT_EQ(units->Count(), 0) << f.Teacher << f.Block << f.Groups << f.Strategy << f.Destination;
    EXPECT_FALSE(Msgs->Boxes().isEmpty()) << "the refusal is shown";
  }
  // The values just outside the range 0 to 2 that MainUnits accepts.
  for (int bad : {3, -1}) {
    Msgs->Clear();
    TUnitsParams p = Params({});
    p.MainUnits = bad;
    EXPECT_EQ(TFunctions::GetUnits(p, QString(), false)->Count(), 0) << bad;
    EXPECT_FALSE(Msgs->Boxes().isEmpty());
  }
  // FLT01 to FLT04 are all still there, so the DELETE in the group filter was not run.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_UNITS WHERE SEM = %1").arg(kSem)), "4");
}

// The progress window counts the units, steps once a unit while the pages
// arrive and is gone when the reading ends, also when it fails.
TEST_P(UnitFiltersTest, ProgressWindowFollowsTheRead) {
  UiTest::ManualClock clock;
  // Looks at the window whenever the read lets events through.
  struct {
    bool Seen = false;
    QString Caption;
    double Steps = 0, Position = 0;
  } during;
  // With interval 0 the timer fires each time events are processed, which lets it look at the
  // window while GetUnits has not yet returned.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (TfrmProgresBar* w = ProgressWindow()) {
      during.Seen = true;
      during.Caption = w->ProgressCaption();
      during.Steps = w->Max() / w->Step();
      // Dividing by the step turns the bar's position into units; the maximum is kept because the
      // window is gone by the time the checks run.
      during.Position = std::max(during.Position, w->Position() / w->Step());
    }
  });
  watch.start();
  TUnitsParams p;
  p.RowsLimit = 0;
  p.Semester = 20252;
  p.Where = "SEM = 20252";
  const auto units = TFunctions::GetUnits(p, "Odczyt zajęć", false);
  // Stopped before the second read, so the values in during describe the successful one alone.
  watch.stop();
  EXPECT_EQ(units->Count(), 600);
  ASSERT_TRUE(during.Seen) << "the window was open while the units were read";
  EXPECT_EQ(during.Caption, "Odczyt zajęć");
  EXPECT_NEAR(during.Steps, 600, 1e-6) << "one step a unit of the count";
  // A page holds 250 units, so a larger position can only have been seen while a later page was
  // being handled.
  EXPECT_GT(during.Position, 250) << "steps went on past the first page";
  EXPECT_LE(during.Position, 600 + 1e-6);
  EXPECT_EQ(ProgressWindow(), nullptr);

  Script("15", "*", "ERROR{#}B009:odmowa{#}");
  Msgs->Clear();
  TUnitsParams failing = p;
  // The copy carries whatever the first read wrote into p, so the limit is set again.
  failing.RowsLimit = 0;
  const auto none = TFunctions::GetUnits(failing, "Odczyt zajęć", false);
  EXPECT_EQ(none->Count(), 0);
  EXPECT_EQ(ProgressWindow(), nullptr) << "closed after a failed reply";
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  Server->Control("script-clear");
}

INSTANTIATE_TEST_SUITE_P(Db, UnitFiltersTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
