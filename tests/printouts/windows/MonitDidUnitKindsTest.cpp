// The unit kinds of the didactics printout window on both databases: the
// class registers of a unit list and of chosen teachers, over units,
// entries and marks written for the test.

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigRadioButton.h"
#include "printouts/windows/MonitFrames.h"
#include "printouts/windows/Printouts.ClassRegister.h"
#include "printouts/windows/Printouts.CourseLists.h"
#include "printouts/windows/Printouts.PlanOfClasses.h"
#include "Components/edits/LigEdit.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Runs print kinds through the real TfrmMonitDid window and compares what they leave in the
// VariableCUBE store, the message boxes and the SQL log with rows seeded for semester 20371. A
// case seeds rows, puts the kind's inputs into the store, calls RunKind with a TYPE tag, then
// reads the result through Lines or Text. The store is shared and outlives a run, and a run can
// overwrite inputs such as SEM, so inputs are set again before the next run. MonitDidPlanTest
// reuses these helpers with a seed of its own, while the two CourseCondition tests check plain
// text functions without a database.
class MonitDidUnitKindsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the rest has to be
    // skipped by hand. TearDown still runs afterwards, even when this returns early.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    // These library instances are shared by the whole process, so each case resets them instead of
    // starting from what an earlier case left in them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    InstallMonitDidWindow();
    Asked.clear();
    // Stands in for the semester chooser: it records the question in Asked, the label when there
    // is no caption, and replies with the current Answer. Answer is read at call time, so a case
    // may change it between runs; an empty one plays a user who chose no semester.
    SetChooseSemesterHook([this](const QString& ACaption, const QString& ALabel, const QString&, const QString&,
                                 const QString&, const QString&, bool, QString& AResult) {
      Asked << (ACaption.isEmpty() ? ALabel : ACaption);
      AResult = Answer;
    });
  }
  void TearDown() override {
    // The hook's lambda holds this fixture's address, so it must be unset before the fixture is
    // destroyed; a later call would otherwise reach a dead object.
    SetChooseSemesterHook(nullptr);
    UninstallMonitDidWindow();
    // Variables stored under a group go by group, the single inputs and results by name below. A
    // leftover would feed the next case's run, and would spoil the checks that expect a variable
    // to be absent.
    for (const char* g : {"VARGRP_DZIENN_ZAJ", "VARGRP_PLAN_OG", "VARGRP_COURSES", "VARGRP_UCZESTNICY_KURSU",
                          "VARGRP_UTS"})
      VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(g));
    for (const char* v : {"SUBTYPE", "SEM", "WHERE", "WHERE_NO_SEM", "STRATEGY", "DESTINATION", "UTSTCH", "UTSDAY",
                          "OFRBLK", "GRPSETDEF", "MJRSETDEF", "SORT", "CODE", "DEST_GROUP_ID", "DEST_GROUP_CODE",
                          "DEST_GROUP_NAME", "DEST_MAJOR_ID", "DEST_MAJOR_CODE", "DEST_MAJOR_NAME",
                          "DID_OFFER_SELECTION_WHERE", "UTS_CODE"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    // The seeded semester goes again: the binary's other cases take the
    // latest semester as one without entries.
    for (const char* s : {"DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE SEM = 20371)",
                          "DELETE FROM D_COURSES WHERE SEM = 20371", "DELETE FROM D_UTSTCH WHERE SEM = 20371",
                          "DELETE FROM D_UTSDAY WHERE SEM = 20371", "DELETE FROM D_UNITS WHERE SEM = 20371",
                          "DELETE FROM D_OFFER WHERE CODE IN ('PZO1', 'PZO2')",
                          "DELETE FROM E_TEACHERS WHERE CODE IN ('TDZ1', 'TDZ2')",
                          "DELETE FROM E_STUDENTS WHERE ALBUM IN (92001, 92002)", "DELETE FROM DIC_SEM WHERE CD = 20371"})
      Direct(QString::fromUtf8(s));
    LoggedInTest::TearDown();
  }
  // Semester 20371: unit DZ1 (teacher Zajęciowy, mgr) with two students,
  // one with a pass mark and an exam mark, one with an exam mark only;
  // unit DZ2 of the same teacher and of Alfa (dr) without entries; its
  // destination is the group set INF1.
  void SeedUnits() {
    // Clears rows an interrupted run may have left, which would clash with the inserts below. The
    // marks go first because they are found only through their entries: once D_COURSES is emptied,
    // the subselect matches nothing and the marks would stay.
    for (const char* s : {"DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE SEM = 20371)",
                          "DELETE FROM D_COURSES WHERE SEM = 20371", "DELETE FROM D_UTSTCH WHERE SEM = 20371",
                          "DELETE FROM D_UTSDAY WHERE SEM = 20371", "DELETE FROM D_UNITS WHERE SEM = 20371",
                          "DELETE FROM E_TEACHERS WHERE CODE IN ('TDZ1', 'TDZ2')",
                          "DELETE FROM E_STUDENTS WHERE ALBUM IN (92001, 92002)", "DELETE FROM DIC_SEM WHERE CD = 20371"})
      DirectOk(QString::fromUtf8(s));
    // The register's SEM column is checked against this name, '2037/2038 zimowy', and not against
    // the key 20371.
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20371, 20371, '2037/2038 zimowy', '20371')");
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, DUNV, DFAC, DINS, STATUS, REC_KIND) VALUES "
             "('TDZ1', 'Zajęciowy', 'Jan', 1, 1, 1, 0, 1, 1)");
    // DEGREE 4 against Zajęciowy's 1 settles the order of the teachers. By surname Alfa would come
    // first, so the expected "mgr Zajęciowy{@}dr hab. Alfa" shows that the degree decides; the
    // reversed run then puts Alfa in front.
    DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, DUNV, DFAC, DINS, STATUS, REC_KIND) VALUES "
             "('TDZ2', 'Alfa', 'Ewa', 4, 1, 1, 0, 1, 1)");
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR, CLOSING, KIND) VALUES "
             "('DZ1001', 20371, 'INF01', 1, 1, 1, 0, 30, 2, 1)");
    // The only seeded unit with a group set. A list holding DZ2001 therefore yields destination
    // rows, while DZ1001 alone yields the row for "no destination".
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, HR, CLOSING, KIND, GRPSET_DEST) "
             "VALUES ('DZ2001', 20371, 'INF01', 2, 1, 1, 0, 15, 1, 1, 'INF1')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN) VALUES ('DZ1001', 20371, 'TDZ1', 30, 1, "
             "'" + True() + "')");
    // TDZ1 teaches both units, so the common teacher text has to name him once and the text with
    // groups has to give him two unit codes.
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN) VALUES ('DZ2001', 20371, 'TDZ1', 15, 1, "
             "'" + True() + "')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('DZ2001', 20371, 'TDZ2', 15, 1)");
    // Two meetings for one unit: the register must join them in one line, which the case checks by
    // counting exactly one {@} in TIME_PLC.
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
    // A second entry of Beata's, marked deleted. If it were read, DZ1 would print three rows
    // instead of two.
    DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, DEL) "
             "VALUES ('DZ1001', 20371, 'INF01', 1, 1, 92002, 1, '" + True() + "')");
    const QString anna = DirectValue(QStringLiteral("SELECT ID FROM D_COURSES WHERE SEM = 20371 AND ALBUM = 92001")).trimmed();
    // The entries' IDs are not given in the inserts, so they are read back for the marks. Album
    // 92002 has two entries in this semester; LAST_EGZ = 3 picks the live one, as the deleted one
    // was inserted without that value.
    const QString beata = DirectValue(QStringLiteral("SELECT ID FROM D_COURSES WHERE SEM = 20371 AND ALBUM = 92002 AND "
                                                     "LAST_EGZ = 3")).trimmed();
    // Each text is entry, KIND, MARK, MARK_NO and PDATE. Anna's kind 1 mark 4 ends up in the ZAL
    // columns and her kind 2 mark 5 in the EGZ ones; Beata has kind 2 only, so her ZAL columns are
    // expected empty.
    const QString marks[] = {anna + ", 1, 4, 1, '2038-01-20'", anna + ", 2, 5, 2, '2038-02-03'",
                             beata + ", 2, 3, 1, '2038-02-04'"};
    for (const QString& m : marks)
      DirectOk(QStringLiteral("INSERT INTO D_CRSMRK (CRS_ID, KIND, MARK, MARK_NO, PDATE) VALUES (") + m + u')');
  }
  // Puts into the store what a run over a unit list reads. The condition must not name a semester,
  // since the same text serves as WHERE and WHERE_NO_SEM and the semester travels apart in SEM.
  // SUBTYPE 7 takes the units from this condition, where 6 takes them from chosen teachers.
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
  // Shows the window modally and tells whether it closed with mrOk; the kinds that find no data,
  // are cancelled or refuse their input give false. The parameters must be set before ShowModal.
  // The results stay in the store after the window is freed, so callers read them from there.
  static bool RunKind(const QStringList& AParams) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = AParams;
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  }
  // Painting is checked on each call, but a picture is saved only when TARVO_GRAB_DIR is set. The
  // suffix keeps the two databases from overwriting each other's picture.
  void Grab(TControl* AControl, const QString& AName) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (Postgres() ? "-pg.png" : "-fb.png")));
  }
  QStringList Asked;
  QString Answer;
};

// Five runs over the same rows: the whole list, the reversed order with units, one unit without a
// destination, no unit at all, and an unknown subtype. Each run reads the store anew, so the
// inputs are set before it.
TEST_P(MonitDidUnitKindsTest, TheClassRegisterOfTheUnitList) {
  SeedUnits();
  UnitList(QStringLiteral("CODE LIKE 'DZ%'"));
  ClearLog();
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ"), QStringLiteral("TEACHER_FORMAT=$DEGREE_SHORT $NAME")}))
      << Msgs->Boxes().join(u'\n').toStdString();

  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Each case is a column and its printed rows, so the same position in all columns is the same
  // row: Anna, Beata, then DZ2 without entries. The leading blanks, as in " 4", are part of the
  // expected text. The stored code DZ1001 is expected as DZ1-001.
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
  // No seeded unit has a major set, so this list holds just the row -2 with empty texts, which
  // stands for no destination. The group list begins with -1 here, because DZ2001 has a set.
  EXPECT_EQ(Lines("DEST_MAJOR_ID"), QStringList{"-2"});
  EXPECT_EQ(Lines("DEST_MAJOR_CODE"), QStringList{""});

  // Reversed degree order, with the teachers' units.
  // (The register's own SEM replaced the list's: the list sets it again.)
  UnitList(QStringLiteral("CODE LIKE 'DZ%'"));
  ClearLog();
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ"), QStringLiteral("TEACHER_FORMAT=$NAME"),
                       QStringLiteral("REVERSE_DEGREE_AND_ENG=") + True(),
                       QStringLiteral("SHOW_TEACHER_GROUPS=") + True()}))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Text("TEACHERS"), QStringLiteral("Alfa{@}Zajęciowy"));
  // Zajęciowy teaches both units and gets both codes, joined by a comma; Alfa teaches DZ2 only.
  // The order is the same as in TEACHERS, as both texts follow the reversed degrees.
  EXPECT_EQ(Text("TEACHERS_WITH_GROUPS"), QStringLiteral("Alfa - DZ2-001{@}Zajęciowy - DZ1-001, DZ2-001"));
  // Both teacher texts of one print share one read of the degrees' and the
  // engagements' order.
  const QRegularExpression orderRead(QStringLiteral("CD\\s*,\\s*IDX\\s+FROM\\s+DIC_(DEGREE|TCHENG)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  // orderReads collects the statements that count; all collects each logged statement touching a
  // dictionary and only serves the failure message.
  QStringList orderReads, all;
  for (const auto& l : Log()) {
    if (l.Body.contains(orderRead)) orderReads << l.Body;
    if (l.Body.contains(QLatin1String("DIC_"), Qt::CaseInsensitive)) all << l.Body;
  }
  // Two is one read of DIC_DEGREE and one of DIC_TCHENG. If TEACHERS and TEACHERS_WITH_GROUPS each
  // read the order for themselves, there would be four.
  EXPECT_EQ(orderReads.size(), 2) << all.join(u'\n').toStdString();

  // Only the unit without a destination: the marker row.
  UnitList(QStringLiteral("CODE = 'DZ1001'"));
  // TEACHER_FORMAT is left out on purpose, so this run also shows the default teacher format
  // checked below.
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
  EXPECT_EQ(Lines("DEST_GROUP_ID"), QStringList{"-2"});
  EXPECT_EQ(Lines("DEST_GROUP_NAME"), QStringList{""});
  // The default format: code, short degree, surname, forename.
  EXPECT_EQ(Lines("TEACHER").value(0), QStringLiteral("TDZ1 mgr Zajęciowy Jan"));

  // No unit: the no-data message, nothing printed; a subtype of neither
  // list: nothing.
  UnitList(QStringLiteral("CODE = 'NIEMA'"));
  // The boxes pile up over the runs of a case; without clearing them the exact comparison below
  // would also see those of earlier runs.
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
  VariableCUBE().AddVariableString(QStringLiteral("SUBTYPE"), QStringLiteral("8"));
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
}

TEST_P(MonitDidUnitKindsTest, TheClassRegisterOfTheChosenTeachers) {
  SeedUnits();
  // With subtype 6 the teachers come from the CODE list and the semester from the chooser hook, so
  // neither WHERE nor SEM is set here.
  VariableCUBE().AddVariableString(QStringLiteral("SUBTYPE"), QStringLiteral("6"));
  // The second code holds a quote and belongs to no seeded teacher. It has to reach the database
  // as data: put bare into the statement, the quote would end the literal early and break the
  // read.
  VariableCUBE().AddVariableDBList(QStringLiteral("CODE"), QStringLiteral("TDZ2\r\nT'X"));
  Answer = QStringLiteral("20371");
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Asked, QStringList{"Wybierz semestr, dla którego chcesz wydrukować dzienniczki zajęć:"});
  // Only the unit of the teacher, which has no entries.
  EXPECT_EQ(Lines("UTS_CD"), QStringList{"DZ2-001"});
  // One row with an empty album: the unit is printed although it has no entries. DZ1 is absent
  // because TDZ2 does not teach it.
  EXPECT_EQ(Lines("ALBUM"), QStringList{""});
  // The register of the teachers has no marks' dates.
  EXPECT_EQ(Text("PDATE"), QStringLiteral("<none>"));
  // No semester chosen: nothing.
  Answer.clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=DZIENNICZEK_ZAJ")}));
}

// ------------------------------------------------------------ course lists

TEST(CourseCondition, CodeBecomesTheQualifiedColumnAsAWholeWordOutsideLiterals) {
  // The word is found in any case, so "code" and "Code" both become O.CODE. OFR_CODE and CODE_X
  // only contain it as part of a longer name, and B.CODE is already qualified. In 'it''s CODE' the
  // doubled quote does not end the literal, so the CODE after it stays as it is.
  struct TCase {
    const char *In, *Out;
  } cases[] = {
      {"CODE in ('A','B')", "O.CODE in ('A','B')"},
      {"code LIKE 'INF%' and Code<>'X'", "O.CODE LIKE 'INF%' and O.CODE<>'X'"},
      // Longer names, qualified names and literals keep their text.
      {"OFR_CODE = 'CODE' and CODE_X = 1 and B.CODE = 2", "OFR_CODE = 'CODE' and CODE_X = 1 and B.CODE = 2"},
      {"CODE = 'it''s CODE'", "O.CODE = 'it''s CODE'"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReplaceCodeWord(QString::fromUtf8(c.In), QStringLiteral("O.CODE")), QString::fromUtf8(c.Out)) << c.In;
}

TEST(CourseCondition, OnlyAListOfQuotedLiteralsTakesApart) {
  // Blanks around a literal are allowed, a doubled quote stands for one, and '' is a valid empty
  // code, so " 'A' , 'B''s','' " gives three entries. A missing or trailing comma, an unclosed
  // quote, text outside the quotes and an empty input each give nullopt, which is not the same as
  // a list holding one empty code.
  struct TCase {
    const char* In;
    std::optional<QStringList> Out;
  } cases[] = {
      {"'DZ1001'", QStringList{"DZ1001"}},
      {" 'A' , 'B''s','' ", QStringList{"A", "B's", ""}},
      {"'X') or 1=1 --", std::nullopt},
      {"'X' or 1=1", std::nullopt},
      {"X", std::nullopt},
      {"'X", std::nullopt},
      {"'X',", std::nullopt},
      {"'X' 'Y'", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(QuotedLiterals(QString::fromUtf8(c.In)), c.Out) << c.In;
}

TEST_P(MonitDidUnitKindsTest, TheCourseListSumsTheFormsAndAddsTheFirstFrameRow) {
  for (const char* s : {"DELETE FROM D_FRAMES WHERE OFR_CD IN ('KL01', 'KL02')",
                        "DELETE FROM D_OFRFRM WHERE OFR_CD IN ('KL01', 'KL02')",
                        "DELETE FROM D_OFFER WHERE CODE IN ('KL01', 'KL02')"})
    DirectOk(QString::fromUtf8(s));
  // The description begins with a line break and blanks.
  const QString crlf = Postgres() ? QStringLiteral("chr(13) || chr(10)") : QStringLiteral("ASCII_CHAR(13) || ASCII_CHAR(10)");
  // The contents start with a break and blanks and have a break inside. The expected
  // "Treść{@}dalej" shows that the leading ones are dropped and the inner one becomes the {@}
  // separator. The remark carries angle brackets, which must come through unchanged.
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, ENG_NAME, DUNV, DFAC, DINS, REM, DESCR) VALUES ('KL01', "
           "'Kurs listy', 'Kurs', 'List course', 1, 1, 0, 'Uwaga <ważna>', " + crlf + " || '  Treść' || " + crlf + " || 'dalej')");
  DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS) VALUES ('KL02', 'Drugi kurs', 'Drugi', 1, 1, 0)");
  // KL01 has two forms and KL02 one, so both joining and a single item are covered. Form 1 with 30
  // hours and 3 points gives "W:30h:3pk", form 2 with 15 and 2.5 gives "C:15h:2.5pk" with the
  // local decimal separator, and CLOSING 2 and 1 print as E and Z.
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, CP, HR, MIN_GROUP) VALUES ('KL01', 1, 2, 3, 30, 10)");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, CP, HR, MIN_GROUP) VALUES ('KL01', 2, 1, 2.5, 15, 20)");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, CP, HR, MIN_GROUP) VALUES ('KL02', 3, 1, 1, 10, 5)");
  // The two frame rows differ in faculty and last semester, so the printed values tell which was
  // taken: 3 and 6 for the newer R1, 2 and 5 for the older R0. KL02 has no frame row and must give
  // empty values, not drop out of the list.
  DirectOk("INSERT INTO D_FRAMES (OFR_CD, FRM_CD, FAC, MJR, SEMNO_LAST, CREATE_TIME) VALUES ('KL01', 'R1', 3, 4, 6, "
           "'2030-01-01 10:00:00')");
  DirectOk("INSERT INTO D_FRAMES (OFR_CD, FRM_CD, FAC, MJR, SEMNO_LAST, CREATE_TIME) VALUES ('KL01', 'R0', 2, 2, 5, "
           "'2020-01-01 10:00:00')");
  VariableCUBE().AddVariableString(QStringLiteral("DID_OFFER_SELECTION_WHERE"), QStringLiteral("CODE LIKE 'KL0%'"));
  // Params is the tag; Remarks, Short and Contents say which options the responder ticks; the
  // lists are the rows expected for KL01 and KL02. "?" is expected where a text was not asked for,
  // "" where it was asked for but the course has none, and an empty list where no frame column is
  // stored at all.
  struct TCase {
    QStringList Params;
    bool Remarks, Short;
    QStringList Fac, SemnoLast, Rem, Descr;
    bool Contents = false;
  } cases[] = {
      // "t" adds the frame, the latest first by default.
      {{"TYPE=LISTA_KURSOW", "ADD_FRAME=t"}, true, false, {"3", ""}, {"6", ""}, {"Uwaga <ważna>", ""}, {"?", "?"}},
      // An order of the tag's own.
      {{"TYPE=LISTA_KURSOW", "ADD_FRAME=T", "FRAMES_SORT=CREATE_TIME"}, false, true, {"2", ""}, {"5", ""}, {"?", "?"}, {"Treść{@}dalej", ""}, true},
      // "Tak" is no "T"; a sort that is no list of columns falls back.
      {{"TYPE=LISTA_KURSOW", "ADD_FRAME=Tak", "FRAMES_SORT=1; DROP TABLE D_FRAMES"}, false, false, {}, {}, {"?", "?"}, {"?", "?"}},
  };
  for (const TCase& c : cases) {
    QStringList flags;
    // Plays the user while ShowModal is running, so it has to exist before RunKind is called.
    // Forms other than the printout window are left alone.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
      if (!w) return;
      ASSERT_NE(w->FindComponent(QStringLiteral("opListaKursow")), nullptr);
      if (c.Remarks) dynamic_cast<TLigCheckBox*>(w->FindComponent(QStringLiteral("chbCoursesREM")))->SetChecked(true);
      if (c.Contents) dynamic_cast<TLigCheckBox*>(w->FindComponent(QStringLiteral("chbCoursesDESCR")))->SetChecked(true);
      if (c.Short) dynamic_cast<TLigRadioButton*>(w->FindComponent(QStringLiteral("rbShortname")))->SetChecked(true);
      Grab(w, QStringLiteral("monitdid-course-list"));
      // The window's own OK action is called instead of setting a modal result, so that the
      // options just ticked go through the window's code.
      w->aOKExecute();
    });
    ASSERT_TRUE(RunKind(c.Params)) << Msgs->Boxes().join(u'\n').toStdString();
    const QString tag = c.Params.join(u' ');
    EXPECT_EQ(Lines("OFR_CD"), (QStringList{"KL01", "KL02"})) << tag.toStdString();
    // Two forms: "pk,  " between them, the last one plain; the other sums
    // keep their trailing blanks.
    EXPECT_EQ(Lines("ALL_CP_HR"), (QStringList{QStringLiteral("W:30h:3pk,  C:15h:2") + FormatSettings().DecimalSeparator + QStringLiteral("5pk"), "L:10h:1pk"}));
    EXPECT_EQ(Lines("ALL_HR"), (QStringList{"W:30  C:15  ", "L:10  "}));
    EXPECT_EQ(Lines("ALL_FRMCLS"), (QStringList{"W:E  C:Z  ", "L:Z  "}));
    EXPECT_EQ(Lines("ALL_MG"), (QStringList{"W:10  C:20", "L:5"}));
    EXPECT_EQ(Lines("FAC"), c.Fac) << tag.toStdString();
    EXPECT_EQ(Lines("SEMNO_LAST"), c.SemnoLast) << tag.toStdString();
    EXPECT_EQ(Lines("REM"), c.Rem) << tag.toStdString();
    EXPECT_EQ(Lines("DESCR"), c.Descr) << tag.toStdString();
    EXPECT_EQ(Text("CRS_REM"), c.Remarks ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(Text("CRS_DESCR"), c.Contents ? QStringLiteral("1") : QStringLiteral("0"));
    // The name kind is "0" for the short name and "1" otherwise, so it runs against the sense of
    // the Short flag.
    EXPECT_EQ(Text("CRS_NAMEKIND"), c.Short ? QStringLiteral("0") : QStringLiteral("1"));
  }
  // The third case's sort text carried a DROP TABLE. Both seeded rows still being there shows that
  // it was not executed.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_FRAMES WHERE OFR_CD = 'KL01'")).trimmed(), QStringLiteral("2"));
  // No course: the information, nothing stored.
  VariableCUBE().AddVariableString(QStringLiteral("DID_OFFER_SELECTION_WHERE"), QStringLiteral("CODE = 'BRAK'"));
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* w = dynamic_cast<TfrmMonitDid*>(&AForm)) {
      w->aOKExecute();
      // When OK finds no course, the modal result stays mrNone and the window would remain open.
      // Closing it with mrCancel lets ShowModal return, and RunKind then gives false.
      if (w->ModalResult() == mrNone) w->SetModalResult(mrCancel);
    }
  });
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=LISTA_KURSOW")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
}

TEST_P(MonitDidUnitKindsTest, TheParticipantsOfCoursesAndOfClasses) {
  SeedUnits();
  // Beata's entry created later than Anna's.
  DirectOk("UPDATE D_COURSES SET CREATE_TIME = '2038-01-10 12:00:00' WHERE SEM = 20371 AND ALBUM = 92001");
  // The date used in the second case, 2038-02-01, lies between the two creation times of 10
  // January and 10 March, so it keeps Anna and drops Beata.
  DirectOk("UPDATE D_COURSES SET CREATE_TIME = '2038-03-10 12:00:00' WHERE SEM = 20371 AND ALBUM = 92002");
  VariableCUBE().AddVariableString(QStringLiteral("DID_OFFER_SELECTION_WHERE"), QStringLiteral("CODE = 'INF01'"));
  QString date;
  bool cancel = false;
  // Answers the parameters dialog: the first value frame gets the semester, the second the date.
  // Both date and cancel are captured by reference, so the cases below steer the dialog by
  // changing them.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* m = dynamic_cast<TfrmReportMonits*>(&AForm);
    if (!m) return;
    EXPECT_EQ(m->Caption(), QStringLiteral("Podaj parametry wydruku"));
    const QString values[] = {QStringLiteral("20371"), date};
    for (int i = 0; i < 2; ++i)
      if (auto* f = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue%1").arg(i + 1))))
        f->SetInitValue(values[i]);
    AForm.SetModalResult(cancel ? mrCancel : mrOk);
  });
  struct TCase {
    const char* Date;
    QStringList Forenames;
    const char* Request;
  } cases[] = {{"", {"Anna", "Beata"}, "ID00260015"}, {"2038-02-01", {"Anna"}, "ID00260016"}};
  for (const TCase& c : cases) {
    date = QString::fromLatin1(c.Date);
    // The log is emptied for each date, or a statement of the previous round could satisfy the
    // search below.
    ClearLog();
    ASSERT_TRUE(RunKind({QStringLiteral("TYPE=UCZESTNICY_KURSU")})) << Msgs->Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Text("SEM"), QStringLiteral("20371"));
    EXPECT_EQ(Lines("FORENAME"), c.Forenames) << c.Date;
    EXPECT_EQ(Lines("ALBUM").value(0), QStringLiteral("92001"));
    bool named = false;
    // One logged statement is enough, and either the request's name or the course condition in its
    // text counts.
    for (const auto& l : Log())
      if (l.Body.contains(QLatin1String(c.Request)) || l.Body.contains(QLatin1String("c.ofr_cd = 'INF01'"))) named = true;
    EXPECT_TRUE(named) << c.Date;
  }
  // Cancelled: nothing.
  cancel = true;
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=UCZESTNICY_KURSU")}));
  cancel = false;
  // The students of the given classes.
  VariableCUBE().AddVariableString(QStringLiteral("SEM"), QStringLiteral("20371"));
  // The variable holds the codes already quoted, in the form of a list for SQL, and not as bare
  // codes.
  VariableCUBE().AddVariableString(QStringLiteral("UTS_CODE"), QStringLiteral("'DZ1001'"));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=UCZESTNICY_ZAJEC")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Anna", "Beata"}));
  // The students' own rows hold YEARNO 2 and 1, yet this column is expected empty for both.
  EXPECT_EQ(Lines("YEARNO"), (QStringList{"", ""}));
  // A class without entries.
  VariableCUBE().AddVariableString(QStringLiteral("UTS_CODE"), QStringLiteral("'DZ2001'"));
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=UCZESTNICY_ZAJEC")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Nie znaleziono żadnych danych do wydruku!"});
  // Two classes, a quote doubled inside a code: read as literals.
  VariableCUBE().AddVariableString(QStringLiteral("UTS_CODE"), QStringLiteral(" 'DZ1001' , 'DZ''9' "));
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=UCZESTNICY_ZAJEC")})) << Msgs->Boxes().join(u'\n').toStdString();
  // DZ'9 matches no unit, so the list is that of DZ1001 alone; what counts is that the doubled
  // quote inside a code does not get the list refused.
  EXPECT_EQ(Lines("FORENAME"), (QStringList{"Anna", "Beata"}));
  // A list that is not only quoted codes: refused before any read.
  for (const char* hostile : {"'DZ2001') or 1=1 --", "'DZ2001' or C.SEM<>0", "DZ1001"}) {
    VariableCUBE().AddVariableString(QStringLiteral("UTS_CODE"), QString::fromLatin1(hostile));
    // The earlier runs stored this variable and logged their reads. Both are cleared for each
    // text, so that a FORENAME or a D_COURSES read found afterwards could only come from the
    // refused run.
    VariableCUBE().RemoveVariable(QStringLiteral("FORENAME"));
    Msgs->Clear();
    ClearLog();
    EXPECT_FALSE(RunKind({QStringLiteral("TYPE=UCZESTNICY_ZAJEC")})) << hostile;
    EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("error: Niepoprawna lista kodów zajęć: ") +
                                         QString::fromLatin1(hostile)});
    for (const auto& l : Log()) EXPECT_FALSE(l.Body.contains(QLatin1String("D_COURSES"), Qt::CaseInsensitive)) << hostile;
    EXPECT_EQ(Text("FORENAME"), QStringLiteral("<none>")) << hostile;
  }
}

// Bool() runs each case of this fixture twice, with false and with true, for the two databases.
// The case defined below this line is included too, as googletest pairs cases with instantiations
// when it registers the tests and not by their order in the source.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidUnitKindsTest, ::testing::Bool(), LoggedInTest::Name);

// The demo templates of the participant lists printed through the report
// window.
TEST_P(MonitDidUnitKindsTest, TheDemoParticipantTemplatesPrint) {
  InstallReportsWindow();
  // The factory is global. The guard unsets it also when a fatal assertion leaves the case early,
  // so later cases do not get this window.
  const auto restore = qScopeGuard([] { SetReportsWindowFactory(nullptr); });
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* m = dynamic_cast<TfrmReportMonits*>(&AForm))
      if (auto* f = dynamic_cast<TframeMonitValue*>(m->FindComponent(QStringLiteral("frameMonitValue1")))) {
        ASSERT_NE(f->Combo, nullptr);
        // The semester is picked by key, as the combo shows texts; reading the value back confirms
        // that the key exists in the list.
        f->Combo->SelectItemByKey(QStringLiteral("20242"));
        EXPECT_EQ(f->GetValue().trimmed(), QStringLiteral("20242"));
      }
    AForm.SetModalResult(mrOk);
  });
  // Reads a template's text from the database, prints it and returns the printed lines. The first
  // line is the heading, which is why the callers compare the students from mid(1) on.
  const auto print = [&](const char* ACode) {
    const QString content =
        DirectValue(QStringLiteral("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = '%1'").arg(QString::fromLatin1(ACode)));
    const QStringList lines = PrintedTemplate(content, QString::fromLatin1(ACode));
    return lines;
  };
  const QStringList expected = {"100901 Średniowa Alicja", "100902 Średniowa Barbara"};
  const QStringList course = print("DID_UKU");
  // value(0) gives an empty text when nothing was printed, so the check fails with the messages
  // shown instead of reading past the end.
  EXPECT_EQ(course.value(0), QStringLiteral("Uczestnicy kursu, semestr 20242")) << course.join(u'\n').toStdString() << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(course.mid(1), expected);
  EXPECT_EQ(print("DID_UZA").mid(1), expected);
}

// ------------------------------------------------------------ plan of classes

class MonitDidPlanTest : public MonitDidUnitKindsTest {
protected:
  // Semester 20371: PZ1 and PZ2 of course PZO1 in form 1 (PZ2 of kind 2 and
  // locked), PZ3 of course PZO2 in form 2 whose remark holds markup; two
  // entries of the first course (faculties 1 and 2), one of the second.
  void SeedPlan() {
    for (const char* s : {"DELETE FROM D_COURSES WHERE SEM = 20371", "DELETE FROM D_UTSDAY WHERE SEM = 20371",
                          "DELETE FROM D_UTSTCH WHERE SEM = 20371", "DELETE FROM D_UNITS WHERE SEM = 20371",
                          "DELETE FROM D_OFFER WHERE CODE IN ('PZO1', 'PZO2')"})
      DirectOk(QString::fromUtf8(s));
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, REM) VALUES ('PZO1', 'Planowanie & co', 'Plan', 'Bez uwag')");
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, REM) VALUES ('PZO2', 'Drugi plan', 'Drugi', 'a < b & \"c\"')");
    // The values are CODE, OFR_CD, FRM_CD, HR, KIND, NMAX and NSTUD; the loop below adds those
    // common to the three units.
    const char* units[] = {"('PZ1001', 'PZO1', 1, 30, 1, 10, 2)", "('PZ2001', 'PZO1', 1, 30, 2, 10, 1)",
                           "('PZ3001', 'PZO2', 2, 15, 1, 20, 0)"};
    // The common values are added by replacing the closing bracket: "(..., 20, 0)" becomes "(...,
    // 20, 0, 20371, 1, 1, 0, 0)". Each closing bracket is replaced, so a tuple must hold just one.
    for (const char* u : units)
      DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, OFR_CD, FRM_CD, HR, KIND, NMAX, NSTUD, SEM, DUNV, DFAC, "
                              "DINS, SEX) VALUES ") +
               QString::fromLatin1(u).replace(QStringLiteral(")"), QStringLiteral(", 20371, 1, 1, 0, 0)")));
    DirectOk("UPDATE D_UNITS SET LOCK = '" + True() + "' WHERE CODE = 'PZ2001'");
    DirectOk("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, REM) VALUES (20371, 'PZ1001', 1, 1, "
             "1, '08:00', '09:30', 'sala <A>')");
    DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN) VALUES ('PZ1001', 20371, 'T001', 30, 1, '" + True() + "')");
    // The last value is the faculty. PZO1 gets one entry in faculty 1 and one in 2, PZO2 one in
    // faculty 1, which gives the sums 2 and 1 and the total 3 that the plan is checked for.
    const char* entries[] = {"('PZ1001', 'PZO1', 1, 92001, 1)", "('PZ2001', 'PZO1', 1, 92002, 2)",
                             "('PZ3001', 'PZO2', 2, 92003, 1)"};
    for (const char* e : entries)
      DirectOk(QStringLiteral("INSERT INTO D_COURSES (UTS_CD, OFR_CD, FRM_CD, ALBUM, FAC, SEM, UNV, DEGNO) VALUES ") +
               QString::fromLatin1(e).replace(QStringLiteral(")"), QStringLiteral(", 20371, 1, 1)")));
    PlanVariables();
  }
  // What the unit list puts into the store before it prints (a printed
  // plan's own SEM replaces its).
  static void PlanVariables() {
    TVariableCUBE& v = VariableCUBE();
    // SORT is descending on purpose: the page's own order is ascending by code, so the order of
    // the printed rows shows which of the two was used.
    const std::pair<const char*, const char*> vars[] = {{"SEM", "20371"},        {"WHERE_NO_SEM", "CODE LIKE 'PZ%'"},
                                                        {"STRATEGY", "1"},      {"DESTINATION", "1"},
                                                        {"SORT", "CODE DESC"}};
    for (const auto& [name, value] : vars) v.AddVariableString(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  // The plan through its page, the boxes set as given.
  bool RunPlan(const std::map<QString, bool>& ABoxes, const QString& APath, const QString& AHeight = QStringLiteral("10p")) {
    PlanVariables();
    // Sets the page as a user would and then runs the window's OK. A box name that the page does
    // not have is passed over without a failure.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
      if (!w) return;
      EXPECT_NE(w->FindComponent(QStringLiteral("opOgPlanZaj")), nullptr);
      for (const auto& [name, on] : ABoxes)
        if (auto* b = dynamic_cast<TLigCheckBox*>(w->FindComponent(name))) {
          b->SetChecked(on);
          // The click handler is called by hand after the state is set, so that whatever the page
          // does on a click sees the new state.
          if (b->OnClick) b->OnClick(b);
        }
      auto* path = dynamic_cast<TLigEdit*>(w->FindComponent(QStringLiteral("ePath")));
      EXPECT_TRUE(path && path->Text().endsWith(QLatin1String("plan_zaj.html")));
      // The page proposes a path ending in plan_zaj.html; it is replaced even when no export is
      // asked, so that a file could only appear in the caller's temporary directory.
      if (path) path->SetText(APath);
      dynamic_cast<TLigEdit*>(w->FindComponent(QStringLiteral("eExpSepar")))->SetText(AHeight);
      Grab(w, QStringLiteral("monitdid-plan"));
      w->aOKExecute();
    });
    return RunKind({QStringLiteral("TYPE=OG_PLAN_ZAJ")});
  }
};

TEST_P(MonitDidPlanTest, ThePlanPrintsTheClassesWithTheirCoursesAndParticipation) {
  SeedPlan();
  ClearLog();
  QTemporaryDir dir;
  ASSERT_TRUE(RunPlan({{"ocbStudents", true}}, dir.filePath(QStringLiteral("none.html"))))
      << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // The page's own order; no export asked, none written.
  EXPECT_EQ(Lines("CODE"), (QStringList{"PZ1001", "PZ2001", "PZ3001"}));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.html"))));
  // No text asked: one empty row a unit, the read of the short buffer.
  EXPECT_EQ(Lines("REM"), (QStringList{"", "", ""}));
  EXPECT_EQ(Lines("OFR_NAME"), (QStringList{"Planowanie & co", "Planowanie & co", "Drugi plan"}));
  bool buffer = false;
  // The read is recognised by its row limit, written FIRST 76 on Firebird and LIMIT 76 on
  // PostgreSQL.
  for (const auto& l : Log())
    if (l.Body.contains(QLatin1String("D_OFFER"), Qt::CaseInsensitive) && (l.Body.contains(QLatin1String("FIRST 76"), Qt::CaseInsensitive) || l.Body.contains(QLatin1String("LIMIT 76"), Qt::CaseInsensitive)))
      buffer = true;
  EXPECT_TRUE(buffer);
  EXPECT_EQ(Text("CRS_STD"), QStringLiteral("1"));
  EXPECT_EQ(Text("CRS_REM"), QStringLiteral("0"));
  // The faculties' columns end with the sum; the course of two units counts
  // once in the totals.
  EXPECT_TRUE(Text("STD_FACS").endsWith(QLatin1String("SUMA"))) << Text("STD_FACS").toStdString();
  // Participation is counted by course, not by unit: PZ1001 and PZ2001 both show the 2 of PZO1,
  // and PZ3001 shows 1. The total is therefore 2 + 1 = 3, and not the 5 that adding up the rows
  // would give.
  const QStringList use = Lines("STD_USE");
  ASSERT_EQ(use.size(), 3);
  EXPECT_TRUE(use[0].endsWith(QLatin1String("2"))) << use[0].toStdString();
  EXPECT_EQ(use[0], use[1]);
  EXPECT_TRUE(use[2].endsWith(QLatin1String("1"))) << use[2].toStdString();
  EXPECT_TRUE(Text("STD_TOTAL_USE").endsWith(QLatin1String("3"))) << Text("STD_TOTAL_USE").toStdString();
  EXPECT_TRUE(Lines("STUDENTS_USE_HTML").value(0).startsWith(QLatin1String("<td>"))) ;

  // From the list: its own order, no options.
  PlanVariables();
  // This kind runs without a responder: the rows follow the list's CODE DESC, and the
  // participation columns hold a blank since no option asked for them.
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OG_PLAN_ZAJ_PR")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("CODE"), (QStringList{"PZ3001", "PZ2001", "PZ1001"}));
  EXPECT_EQ(Lines("STD_USE"), (QStringList{" ", " ", " "}));
  EXPECT_EQ(Text("CRS_STD"), QStringLiteral("0"));

  // A list order that is more than columns: the units' own order, the
  // text goes nowhere.
  PlanVariables();
  // The whole order is dropped, not just its second part: the rows come out ascending although the
  // text begins with CODE DESC. The division by zero would raise an error if it were ever
  // evaluated.
  VariableCUBE().AddVariableString(QStringLiteral("SORT"), QStringLiteral("CODE DESC, (SELECT 1/0 FROM D_UNITS)"));
  ClearLog();
  ASSERT_TRUE(RunKind({QStringLiteral("TYPE=OG_PLAN_ZAJ_PR")})) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Lines("CODE"), (QStringList{"PZ1001", "PZ2001", "PZ3001"}));
  for (const auto& l : Log()) EXPECT_FALSE(l.Body.contains(QLatin1String("1/0"))) << l.Body.toStdString();

  // No unit: the no-data message, no plan.
  PlanVariables();
  VariableCUBE().AddVariableString(QStringLiteral("WHERE_NO_SEM"), QStringLiteral("CODE = 'NIEMA'"));
  VariableCUBE().RemoveVariable(QStringLiteral("CODE"));
  Msgs->Clear();
  EXPECT_FALSE(RunKind({QStringLiteral("TYPE=OG_PLAN_ZAJ_PR")}));
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku."});
  EXPECT_EQ(Text("CODE"), QStringLiteral("<none>"));
}

TEST_P(MonitDidPlanTest, TheHtmlExportWritesTheGoldenFile) {
  SeedPlan();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.html"));
  ASSERT_TRUE(RunPlan({{"ocbOfrRem", true}, {"chbPlanExport", true}}, path)) << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // The store keeps the remark as it was entered, with its <, & and quotes.
  EXPECT_EQ(Lines("REM"), (QStringList{"Bez uwag", "Bez uwag", "a < b & \"c\""}));
  // The expected file is kept in the source tree and compared byte by byte, so the encoding and
  // the line ends count as well as the text.
  QFile written(path), golden(TestEnv::SourceDir() + QStringLiteral("/tests/printouts/windows/golden/plan-zaj.html"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_EQ(bytes, golden.readAll()) << bytes.toStdString();
  // Windows-1250 with CR LF: "ę" is one byte.
  EXPECT_TRUE(bytes.contains("Lista zaj\xea\xe6</title>"));
  EXPECT_TRUE(bytes.startsWith("<html>") && bytes.endsWith("</table></body></html>\r\n"));
  // An empty separator height stays empty.
  ASSERT_TRUE(RunPlan({{"chbPlanExport", true}}, path, QString()));
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  // The third argument of RunPlan is the separator's height; an empty one must give height="" and
  // not fall back to the "10p" used in the first export.
  EXPECT_TRUE(again.readAll().contains("<tr><td colspan=\"7\" height=\"\"></td></tr>"));
  // A path that cannot be written: the error, the printout goes on.
  Msgs->Clear();
  // The directory "brak" does not exist inside the temporary one, so the file cannot be opened.
  // RunPlan still gives true: a failed export is reported but does not stop the printout.
  EXPECT_TRUE(RunPlan({{"chbPlanExport", true}}, dir.filePath(QStringLiteral("brak/plan.html"))));
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  // Only the beginning is compared, as the text after "||" is not fixed by this case.
  EXPECT_TRUE(Msgs->Boxes()[0].startsWith(QStringLiteral("error: Błąd przy zapisie eksportowanych danych do pliku.||")))
      << Msgs->Boxes()[0].toStdString();
  EXPECT_EQ(Lines("CODE").size(), 3);
}

// Runs only the cases written for MonitDidPlanTest; those of the base fixture belong to their own
// suite and are not repeated here.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidPlanTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
