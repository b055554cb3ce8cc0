// The unit kinds of the didactics printout window on both databases: the
// class registers of a unit list and of chosen teachers, over units,
// entries and marks written for the test.

#include <QDir>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ClassRegister.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class MonitDidUnitKindsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    InstallMonitDidWindow();
    Asked.clear();
    SetChooseSemesterHook([this](const QString& ACaption, const QString& ALabel, const QString&, const QString&,
                                 const QString&, const QString&, bool, QString& AResult) {
      Asked << (ACaption.isEmpty() ? ALabel : ACaption);
      AResult = Answer;
    });
  }
  void TearDown() override {
    SetChooseSemesterHook(nullptr);
    UninstallMonitDidWindow();
    for (const char* g : {"VARGRP_DZIENN_ZAJ", "VARGRP_PLAN_OG", "VARGRP_COURSES", "VARGRP_UCZESTNICY_KURSU",
                          "VARGRP_UTS"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    for (const char* v : {"SUBTYPE", "SEM", "WHERE", "WHERE_NO_SEM", "STRATEGY", "DESTINATION", "UTSTCH", "UTSDAY",
                          "OFRBLK", "GRPSETDEF", "MJRSETDEF", "SORT", "CODE", "DEST_GROUP_ID", "DEST_GROUP_CODE",
                          "DEST_GROUP_NAME", "DEST_MAJOR_ID", "DEST_MAJOR_CODE", "DEST_MAJOR_NAME",
                          "DID_OFFER_SELECTION_WHERE", "UTS_CODE"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    LoggedInTest::TearDown();
  }
  // Semester 20371: unit DZ1 (teacher Zajęciowy, mgr) with two students,
  // one with a pass mark and an exam mark, one with an exam mark only;
  // unit DZ2 of the same teacher and of Alfa (dr) without entries; its
  // destination is the group set INF1.
  void SeedUnits() {
    for (const char* s : {"DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE SEM = 20371)",
                          "DELETE FROM D_COURSES WHERE SEM = 20371", "DELETE FROM D_UTSTCH WHERE SEM = 20371",
                          "DELETE FROM D_UTSDAY WHERE SEM = 20371", "DELETE FROM D_UNITS WHERE SEM = 20371",
                          "DELETE FROM E_TEACHERS WHERE CODE IN ('TDZ1', 'TDZ2')",
                          "DELETE FROM E_STUDENTS WHERE ALBUM IN (92001, 92002)", "DELETE FROM DIC_SEM WHERE CD = 20371"})
      DirectOk(QString::fromUtf8(s));
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20371, 20371, 'Semestr zimowy 2037/38', '2037Z')");
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, DUNV, DFAC, DINS, STATUS, REC_KIND) VALUES "
             "('TDZ1', 'Zajęciowy', 'Jan', 1, 1, 1, 0, 1, 1)");
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, DUNV, DFAC, DINS, STATUS, REC_KIND) VALUES "
             "('TDZ2', 'Alfa', 'Ewa', 4, 1, 1, 0, 1, 1)");
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR, CLOSING, KIND) VALUES "
             "('DZ1001', 20371, 'INF01', 1, 1, 1, 0, 30, 2, 1)");
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR, CLOSING, KIND, GRPSET_DEST) "
             "VALUES ('DZ2001', 20371, 'INF01', 2, 1, 1, 0, 15, 1, 1, 'INF1')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN) VALUES ('DZ1001', 20371, 'TDZ1', 30, 1, "
             "'" + True() + "')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN) VALUES ('DZ2001', 20371, 'TDZ1', 15, 1, "
             "'" + True() + "')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('DZ2001', 20371, 'TDZ2', 15, 1)");
    DirectOk("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO) VALUES (20371, 'DZ1001', 1, 1, 1, "
             "'08:00', '09:30')");
    DirectOk("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO) VALUES (20371, 'DZ1001', 2, 2, 3, "
             "'10:00', '11:30')");
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SEMNO, YEARNO) VALUES "
             "(1, 92001, 1, 'Dziennikowa', 'Anna', 1, 1, 3, 2)");
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SEMNO, YEARNO) VALUES "
             "(1, 92002, 1, 'Dziennikowa', 'Beata', 1, 1, 1, 1)");
    DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, CP, HR, TCH_CD, LAST_ZAL, "
             "LAST_EGZ) VALUES ('DZ1001', 20371, 'INF01', 1, 1, 92001, 1, 5, 30, 'TDZ1', 4, 5)");
    DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, CP, HR, TCH_CD, LAST_EGZ) "
             "VALUES ('DZ1001', 20371, 'INF01', 1, 1, 92002, 1, 5, 30, 'TDZ1', 3)");
    DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, DEL) "
             "VALUES ('DZ1001', 20371, 'INF01', 1, 1, 92002, 1, '" + True() + "')");
    const QString anna = DirectValue(QStringLiteral("SELECT ID FROM D_COURSES WHERE SEM = 20371 AND ALBUM = 92001")).trimmed();
    const QString beata = DirectValue(QStringLiteral("SELECT ID FROM D_COURSES WHERE SEM = 20371 AND ALBUM = 92002 AND "
                                                     "LAST_EGZ = 3")).trimmed();
    const QString marks[] = {anna + ", 1, 4, 1, '2038-01-20'", anna + ", 2, 5, 2, '2038-02-03'",
                             beata + ", 2, 3, 1, '2038-02-04'"};
    for (const QString& m : marks)
      DirectOk(QStringLiteral("INSERT INTO D_CRSMRK (CRS_ID, KIND, MARK, MARK_NO, PDATE) VALUES (") + m + u')');
  }
  static void UnitList(const QString& AWhere) {
    TVariableCUBE& s = VariableCUBE();
    const std::pair<const char*, QString> vars[] = {
        {"SUBTYPE", QStringLiteral("7")}, {"SEM", QStringLiteral("20371")}, {"WHERE", AWhere},
        {"WHERE_NO_SEM", AWhere},        {"STRATEGY", QStringLiteral("1")}, {"DESTINATION", QStringLiteral("1")},
        {"SORT", QStringLiteral("CODE")}};
    for (const auto& [name, value] : vars) s.AddVariableString(QString::fromLatin1(name), value);
  }
  static QStringList Lines(const char* AName) { return StoreLines(AName); }
  static QString Text(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v ? v->sValue() : QStringLiteral("<none>");
  }
  static bool RunKind(const QStringList& AParams) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = AParams;
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  }
  QStringList Asked;
  QString Answer;
};

TEST_P(MonitDidUnitKindsTest, TheClassRegisterOfTheUnitList) {
  SeedUnits();
  UnitList(QStringLiteral("CODE LIKE 'DZ%'"));
  ClearLog();
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ"), QStringLiteral("TEACHER_FORMAT=$DEGREE_SHORT $NAME")}))
      << Msgs->Boxes().join(u'\n').toStdString();

  EXPECT_EQ(Msgs->Boxes(), QStringList());
  struct TCase {
    const char* Name;
    QStringList Values;
  } cases[] = {
      // Two entries of DZ1 by name, the deleted one left out; the class
      // without entries as one row with empty student columns.
      {"UTS_CD", {"DZ1-001", "DZ1-001", "DZ2-001"}},
      {"NAME_FORENAME", {"Dziennikowa Anna", "Dziennikowa Beata", ""}},
      {"ALBUM", {"92001", "92002", ""}},
      {"SEM", {"2037/2038 zimowy", "2037/2038 zimowy", "2037/2038 zimowy"}},
      // The pass and exam marks apart; an exam mark only leaves the pass
      // columns empty and gives one date.
      {"ZAL_ID", {" 4", "", ""}},
      {"ZAL_MARKNO", {" 1", "", ""}},
      {"EGZ_ID", {" 5", " 3", ""}},
      {"PDATE", {" 2038-01-20 2038-02-03", "2038-02-04", ""}},
      {"EGZ_PDATE", {"2038-02-03", "2038-02-04", ""}},
      {"CLOSING", {"2", "2", "1"}},
      {"TEACHER", {"mgr Zajęciowy", "mgr Zajęciowy", "mgr Zajęciowy{@}dr hab. Alfa"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Lines(c.Name), c.Values) << c.Name;
  // The meetings of a class in one line.
  EXPECT_EQ(Lines("TIME_PLC").value(0).count(QStringLiteral("{@}")), 1) << Lines("TIME_PLC").value(0).toStdString();
  // One teacher of two units once, by the order of the degrees.
  EXPECT_EQ(Text("TEACHERS"), QStringLiteral("mgr Zajęciowy{@}dr hab. Alfa"));
  // The destination group set with its groups; no major set.
  EXPECT_EQ(Lines("DEST_GROUP_ID").value(0), QStringLiteral("-1"));
  EXPECT_EQ(Lines("DEST_GROUP_CODE").value(0), QStringLiteral("INF1"));
  EXPECT_EQ(Lines("DEST_MAJOR_ID"), QStringList{"-2"});
  EXPECT_EQ(Lines("DEST_MAJOR_CODE"), QStringList{""});

  // Reversed degree order, with the teachers' units.
  // (The register's own SEM replaced the list's: the list sets it again.)
  UnitList(QStringLiteral("CODE LIKE 'DZ%'"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ"), QStringLiteral("TEACHER_FORMAT=$NAME"),
                       QStringLiteral("REVERSE_DEGREE_AND_ENG=") + True(),
                       QStringLiteral("SHOW_TEACHER_GROUPS=") + True()}))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Text("TEACHERS"), QStringLiteral("Alfa{@}Zajęciowy"));
  EXPECT_EQ(Text("TEACHERS_WITH_GROUPS"), QStringLiteral("Alfa - DZ2-001{@}Zajęciowy - DZ1-001, DZ2-001"));

  // Only the unit without a destination: the marker row.
  UnitList(QStringLiteral("CODE = 'DZ1001'"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
  EXPECT_EQ(Lines("DEST_GROUP_ID"), QStringList{"-2"});
  EXPECT_EQ(Lines("DEST_GROUP_NAME"), QStringList{""});
  // The default format: code, short degree, surname, forename.
  EXPECT_EQ(Lines("TEACHER").value(0), QStringLiteral("TDZ1 mgr Zajęciowy Jan"));

  // No unit, or a subtype of neither list: nothing printed.
  UnitList(QStringLiteral("CODE = 'NIEMA'"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
  VariableCUBE().AddVariableString(QStringLiteral("SUBTYPE"), QStringLiteral("8"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
}

TEST_P(MonitDidUnitKindsTest, TheClassRegisterOfTheChosenTeachers) {
  SeedUnits();
  VariableCUBE().AddVariableString(QStringLiteral("SUBTYPE"), QStringLiteral("6"));
  VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), QStringLiteral("TDZ2\r\nT'X"));
  Answer = QStringLiteral("20371");
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Asked, QStringList{"Wybierz semestr, dla którego chcesz wydrukować dzienniczki zajęć:"});
  // Only the unit of the teacher, which has no entries.
  EXPECT_EQ(Lines("UTS_CD"), QStringList{"DZ2-001"});
  EXPECT_EQ(Lines("ALBUM"), QStringList{""});
  // The register of the teachers has no marks' dates.
  EXPECT_EQ(Text("PDATE"), QStringLiteral("<none>"));
  // No semester chosen: nothing.
  Answer.clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
}

INSTANTIATE_TEST_SUITE_P(Db, MonitDidUnitKindsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
