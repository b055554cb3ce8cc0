// The stand-in's key change "07" and delete with dependants "08" of a
// semester's class, through the client's wrappers on both databases: the
// code moves to its teachers, meetings, links and students' entries in the
// class's semester only; a taken code is refused; the delete takes the
// teachers, meetings and links and is refused while a student is entered.

#include "foundation/link/DbAP_Functions.h"
#include "tests/support/LoggedInFixture.h"

namespace {

constexpr const char* kUnitSem = "20993";
constexpr const char* kUnitOtherSem = "20994";

class UnitKeysServerTest : public LoggedInTest {
protected:
  void TearDown() override {
    if (Server)
      for (const char* t : {"D_UNITS", "D_UTSDAY", "D_UTSTCH", "D_UTSSUB", "D_COURSES"})
        Direct(QString("DELETE FROM %1 WHERE SEM IN (%2, %3)").arg(t, kUnitSem, kUnitOtherSem));
    LoggedInTest::TearDown();
  }
  // A class with a teacher, a meeting, a linked class and a student's entry.
  void Unit(const char* ASem, const QString& ACode, bool AWithStudent) {
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM) VALUES ('%1', %2)").arg(ACode, ASem));
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD) VALUES ('%1', %2, 'T001')").arg(ACode, ASem));
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO) VALUES (%2, '%1', 1, 0, 1, "
                     "'08:00', '09:30')")
                 .arg(ACode, ASem));
    DirectOk(QString("INSERT INTO D_UTSSUB (MAIN_CODE, SEM, SUB_CODE) VALUES ('%1', %2, 'SUB  1')").arg(ACode, ASem));
    DirectOk(QString("INSERT INTO D_UTSSUB (MAIN_CODE, SEM, SUB_CODE) VALUES ('MAI  1', %2, '%1')").arg(ACode, ASem));
    if (AWithStudent)
      DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, UNV, ALBUM, DEGNO) VALUES ('%1', %2, 1, 900001, 1)")
                   .arg(ACode, ASem));
  }
  // The rows of each table that hold the code in the semester.
  QStringList Holders(const char* ASem, const QString& ACode) {
    QStringList counts;
    for (const auto& [table, column] : {std::pair{"D_UNITS", "CODE"}, std::pair{"D_UTSTCH", "UTS_CD"},
                                         std::pair{"D_UTSDAY", "UTS_CD"}, std::pair{"D_UTSSUB", "MAIN_CODE"},
                                         std::pair{"D_UTSSUB", "SUB_CODE"}, std::pair{"D_COURSES", "UTS_CD"}})
      counts << DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE SEM = %2 AND %3 = '%4'").arg(table, ASem, column, ACode));
    return counts;
  }
  static QString Key(const char* ASem, const QString& ACode) { return QString("%1{$}%2").arg(ASem, ACode); }
};

TEST_P(UnitKeysServerTest, TheKeyChangeMovesTheClassWithEverythingOfItsSemester) {
  Unit(kUnitSem, "KR   1", true);
  Unit(kUnitOtherSem, "KR   1", true);
  QString reply;
  EXPECT_EQ(SQLChangeCode("D_UNITS", Key(kUnitSem, "KR   1"), Key(kUnitSem, "KR   2"), reply), 1) << reply.toStdString();
  EXPECT_EQ(Holders(kUnitSem, "KR   2"), (QStringList{"1", "1", "1", "1", "1", "1"}));
  EXPECT_EQ(Holders(kUnitSem, "KR   1"), (QStringList{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Holders(kUnitOtherSem, "KR   1"), (QStringList{"1", "1", "1", "1", "1", "1"})) << "another semester's class";

  // A code taken in the semester is refused and nothing moves; the same
  // code of another semester is free.
  Unit(kUnitSem, "KR   3", false);
  EXPECT_EQ(SQLChangeCode("D_UNITS", Key(kUnitSem, "KR   2"), Key(kUnitSem, "KR   3"), reply), -1);
  EXPECT_TRUE(reply.contains("jest już zajęty")) << reply.toStdString();
  EXPECT_EQ(Holders(kUnitSem, "KR   2"), (QStringList{"1", "1", "1", "1", "1", "1"}));
  EXPECT_EQ(SQLChangeCode("D_UNITS", Key(kUnitOtherSem, "KR   1"), Key(kUnitOtherSem, "KR   2"), reply), 1)
      << reply.toStdString();
}

TEST_P(UnitKeysServerTest, TheDeleteTakesTeachersMeetingsAndLinksAndKeepsAClassWithStudents) {
  Unit(kUnitSem, "KR   1", false);
  Unit(kUnitOtherSem, "KR   1", false);
  QString reply;
  EXPECT_EQ(SQLDeleteCascade("D_UNITS", Key(kUnitSem, "KR   1"), reply), 1) << reply.toStdString();
  EXPECT_EQ(Holders(kUnitSem, "KR   1"), (QStringList{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Holders(kUnitOtherSem, "KR   1"), (QStringList{"1", "1", "1", "1", "1", "0"})) << "another semester's class";

  Unit(kUnitSem, "KR   2", true);
  EXPECT_EQ(SQLDeleteCascade("D_UNITS", Key(kUnitSem, "KR   2"), reply), -1);
  EXPECT_TRUE(reply.contains("Na zajęcia są zapisani studenci")) << reply.toStdString();
  EXPECT_EQ(Holders(kUnitSem, "KR   2"), (QStringList{"1", "1", "1", "1", "1", "1"}));
}

INSTANTIATE_TEST_SUITE_P(Db, UnitKeysServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
