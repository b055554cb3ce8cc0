// The scoring of candidates on both databases with the real embedded Python
// running scripts stored in G_SCRIPTS: the demo scoring script's total,
// per-result points and flags written back; further columns from
// point_details, a decimal comma, "NONE" and "[]"; a script that raises, one
// that never ends, one whose total is no number and one naming forbidden or
// unknown columns, each leaving the candidate's points as they were (or
// writing only the allowed columns); a study vector without a registration
// major; and the recount entries' answers.

#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taStudentFields.h"
#include "tests/recruitment/RecruitmentServerFixture.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace {

// A script of the demo's subtype 2 around the body of execute(), which
// returns the result dictionary R (prefilled with the keys the runner reads).
QString ScriptBody(const QString& AExecute) {
  return QStringLiteral(
             "import rekrutacja_wspolna\n"
             "class EnrollmentUtils:\n"
             "    def __init__(self, exams, majors):\n"
             "        self.exams = exams\n"
             "    def setInput(self, data):\n"
             "        self.data = data\n"
             "    def execute(self):\n"
             "        R = {\"points\": 0, \"selectedMarksIDs\": \"NONE\", \"errors\": [], \"usedMarks\": \"NONE\",\n"
             "             \"pointsCalc\": \"NONE\", \"point_details\": \"[]\"}\n") +
         AExecute;
}

class ScoringServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    TRegPythonScripts::ScriptTimeLimitMs = 400;
  }
  void TearDown() override {
    TRegPythonScripts::ScriptTimeLimitMs = 10000;
    RecruitmentServerTest::TearDown();
  }

  // A stored script of subtype 2; its ID.
  int AddScript(const QString& AName, const QString& ABody) {
    // The control channel takes one line: the line breaks are put in by SQL.
    QStringList lines;
    for (QString line : ABody.split(u'\n')) lines << u'\'' + line.replace(u'\'', QStringLiteral("''")) + u'\'';
    const QString body = lines.join(Postgres() ? QStringLiteral(" || chr(10) || ") : QStringLiteral(" || ASCII_CHAR(10) || "));
    DirectOk(QStringLiteral("INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES "
                            "('%1', '1', '2', '1.0', %2, %3)")
                 .arg(AName, Postgres() ? QStringLiteral("convert_to(%1, 'UTF8')").arg(body) : body)
                 .arg(ABody.toUtf8().size()));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = '%1'").arg(AName)).toInt();
  }
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // A candidate of a study vector of its own (SPZ) with a registration major
  // scored by AScriptID (none when below -1), its MAT result 80 and INF 40.
  QString AddCandidate(int ASpz, int AScriptID) {
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, PROFILE, REC_KIND, GCSE_TYPE, ENR_SEM, ENR_SCORE_TOTAL, POINTS_MANUAL, ENR_SCORE_MARKS) "
                            "VALUES (1, 0, 1, 'Punktowy', 'Piotr', 1, 1, 0, %1, 0, 1, 1, 1, 3, 1, 20251, 11, 2, 7)")
                 .arg(ASpz));
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_STUDENTS WHERE SPZ = %1").arg(ASpz));
    DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 1, 1, 80)").arg(id));
    DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 2, 1, 40)").arg(id));
    if (AScriptID >= -1)
      DirectOk(QStringLiteral("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME, SCRIPT_ID) "
                              "VALUES (1, 0, 1, 1, 0, %1, 1, 1, 'Kierunek %1', 'K%1', %2)")
                   .arg(ASpz)
                   .arg(AScriptID));
    return id;
  }
  QString Col(const QString& AID, const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(QString::fromLatin1(AColumn), AID));
  }
  // "POINTS_CALC/USED" of the candidate's MAT and INF results.
  QString Calc(const QString& AID) {
    QStringList out;
    for (int exam : {1, 2}) {
      const QString where = QStringLiteral(" FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = %2").arg(AID).arg(exam);
      out << QString::number(DirectValue("SELECT POINTS_CALC" + where).toDouble()) + u'/' + DirectValue("SELECT USED" + where);
    }
    return out.join(u' ');
  }
  int DemoScript(const char* AName) {
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = '%1'").arg(QString::fromLatin1(AName))).toInt();
  }
};

TEST_P(ScoringServerTest, TheDemoScriptScoresTheCandidateAndMarksTheUsedResults) {
  const QString id = AddCandidate(901, DemoScript("punkty_kandydata"));
  Msgs->Clear();
  ClearLog();
  // MAT 80 * 1.0 and INF 40 * 0.5.
  EXPECT_EQ(CountCandidatePoints(id), "100") << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 100);
  EXPECT_EQ(Col(id, "POINTS_MANUAL"), "1");
  EXPECT_EQ(Calc(id), QStringLiteral("80/%1 20/%1").arg(True()));
  EXPECT_EQ(Col(id, "ENR_SCORE_MARKS"), "7") << "\"[]\" writes no further column";

  // A result below 0 is not handed to the script: only MAT counts, INF is
  // marked unused.
  DirectOk(QStringLiteral("UPDATE ENR_POINTS SET POINTS = -1 WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 2").arg(id));
  EXPECT_EQ(CountCandidatesPoints({id}), "80");
  EXPECT_EQ(Calc(id), QStringLiteral("80/%1 0/%2").arg(True(), No()));
  // Texts that are no IDs run nothing.
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints("x; DROP TABLE E_STUDENTS"), "");
  EXPECT_EQ(CountCandidatePoints(" -3 "), "");
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

TEST_P(ScoringServerTest, PointDetailsSetAllowedColumnsWithADecimalPoint) {
  // The demo's script: total "125,0" (a decimal comma), usedMarks "NONE".
  const QString id = AddCandidate(902, DemoScript("punkty_szczegoly"));
  DirectOk(QStringLiteral("UPDATE ENR_POINTS SET POINTS_CALC = 3, USED = %1 WHERE ENR_CAND_ID = %2").arg(Postgres() ? "TRUE" : "'T'", id));
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id), "125") << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 125);
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_MARKS").toDouble(), 120);
  EXPECT_DOUBLE_EQ(Col(id, "VQZ_POINTS_PREF").toDouble(), 5);
  EXPECT_EQ(Calc(id), QStringLiteral("3/%1 3/%1").arg(True())) << "usedMarks \"NONE\" leaves the results";

  // Forbidden and unknown names are skipped and reported; the rest is written.
  const int hostile = AddScript(
      "punkty_wrogie",
      ScriptBody("        R[\"points\"] = 12\n"
                 "        R[\"point_details\"] = {\"ID\": 1, \"REC_KIND\": 1, \"X; DROP TABLE E_STUDENTS --\": 1, \"NAME\": \"O'Brien\"}\n"
                 "        return R\n"));
  const QString id2 = AddCandidate(903, hostile);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id2), "12");
  EXPECT_EQ(Col(id2, "ID"), id2);
  EXPECT_EQ(Col(id2, "REC_KIND"), "3");
  EXPECT_EQ(Col(id2, "NAME"), "O'Brien") << "a value's quotes are doubled";
  const QString boxes = Msgs->Boxes().join('\n');
  for (const char* name : {"\"ID\"", "\"REC_KIND\"", "\"X; DROP TABLE E_STUDENTS --\""})
    EXPECT_TRUE(boxes.contains(QString::fromLatin1(name))) << name << "\n" << boxes.toStdString();
  EXPECT_FALSE(boxes.contains("\"NAME\""));
  EXPECT_GT(DirectValue("SELECT COUNT(*) FROM E_STUDENTS").toInt(), 0);
}

TEST_P(ScoringServerTest, AFailingScriptLeavesThePointsAsTheyWere) {
  const struct {
    const char* Name;
    QString Body;  // empty: the demo script of that name
    const char* Reason;
  } cases[] = {
      {"punkty_blad", {}, "brak wyniku z przedmiotu obowiazkowego"},
      {"punkty_petla", {}, "przerwany"},
      {"punkty_tekst", ScriptBody("        R[\"points\"] = \"duzo\"\n        R[\"usedMarks\"] = [\"1\"]\n"
                                  "        R[\"pointsCalc\"] = [9]\n        return R\n"),
       "nie jest liczbą: duzo"},
      {"punkty_zgloszone", ScriptBody("        R[\"errors\"] = [\"brak matury\"]\n        return R\n"), "brak matury"},
      {"punkty_bez_klucza", QStringLiteral("class EnrollmentUtils:\n    def __init__(self, e, m): pass\n"
                                           "    def setInput(self, d): pass\n    def execute(self): return {}\n"),
       "points"},
  };
  int spz = 910;
  for (const auto& c : cases) {
    const int script = c.Body.isEmpty() ? DemoScript(c.Name) : AddScript(c.Name, c.Body);
    ASSERT_GT(script, 0) << c.Name;
    const QString id = AddCandidate(++spz, script);
    Msgs->Clear();
    EXPECT_EQ(CountCandidatePoints(id), "") << c.Name;
    const QString boxes = Msgs->Boxes().join('\n');
    EXPECT_TRUE(boxes.contains("Nie powiodło się obliczenie ilości punktów.") && boxes.contains(QString::fromUtf8(c.Reason)))
        << c.Name << "\n" << boxes.toStdString();
    EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 11) << c.Name;
    EXPECT_EQ(Col(id, "POINTS_MANUAL"), "2") << c.Name;
    EXPECT_EQ(Calc(id), QStringLiteral("0/%1 0/%1").arg(No())) << c.Name;
  }
  // The runner still scores the next candidate after an endless script.
  const QString after = AddCandidate(930, DemoScript("punkty_kandydata"));
  EXPECT_EQ(CountCandidatePoints(after), "100");
}

TEST_P(ScoringServerTest, MissingMajorsOrScriptsWarnAndWriteNothing) {
  const QString noMajor = AddCandidate(940, -2);
  const QString noScript = AddCandidate(941, 987654);
  const QString scored = AddCandidate(942, DemoScript("punkty_kandydata"));
  Msgs->Clear();
  // A candidate without a registration major makes the recount's answer empty.
  EXPECT_EQ(CountCandidatesPoints({scored, noMajor}), "");
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("w tabeli REG_MAJORS brak kombinacji")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(scored, "ENR_SCORE_TOTAL").toDouble(), 100) << "the others are still scored";
  EXPECT_DOUBLE_EQ(Col(noMajor, "ENR_SCORE_TOTAL").toDouble(), 11);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(noScript), "");
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("nie przypisano żadnego skryptu dla kierunku: [b]K941[/b]"))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(noScript, "ENR_SCORE_TOTAL").toDouble(), 11);
}

TEST_P(ScoringServerTest, UnevenCalculatedPointsCountAsZeroAndAreNoted) {
  const int script = AddScript("punkty_krotkie", ScriptBody("        R[\"points\"] = 50\n"
                                                            "        R[\"usedMarks\"] = [m[\"E_ID\"] for m in self.data[\"OCENY\"].values()]\n"
                                                            "        R[\"pointsCalc\"] = [50]\n        return R\n"));
  const QString id = AddCandidate(950, script);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id), "50");
  EXPECT_EQ(Calc(id), QStringLiteral("50/%1 0/%1").arg(True()));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("brakujące liczone jako 0")) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(ScoringServerTest, AFailedWriteRollsBackTheCandidatesResults) {
  const QString id = AddCandidate(960, DemoScript("punkty_kandydata"));
  // The candidate row's update is refused after the results were updated.
  Script("02", "UPDATE E_STUDENTS*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id), "");
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("punkty kandydata nie zostały zmienione")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Calc(id), QStringLiteral("0/%1 0/%1").arg(No())) << "the results' updates were rolled back";
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 11);
}

INSTANTIATE_TEST_SUITE_P(Db, ScoringServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
