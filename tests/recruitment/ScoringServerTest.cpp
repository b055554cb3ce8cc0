// The scoring of candidates on both databases with the real embedded Python
// running scripts stored in G_SCRIPTS: the demo scoring script's total,
// per-result points and flags written back; further columns from
// point_details, a decimal comma, "NONE" and "[]"; a script that raises, one
// that never ends, one whose total is no number and one naming forbidden or
// unknown columns, each leaving the candidate's points as they were (or
// writing only the allowed columns); a study vector without a registration
// major; and the recount entries' answers.

#include "Components/edits/LigRadioButton.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/UiTest.h"
#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigPanel.h"
#include "foundation/table/DbTable.h"
#include "recruitment/candidate/taRegExamMarkAE.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taStudentFields.h"
#include "tests/recruitment/RecruitmentServerFixture.h"

// The embedded Python keeps its interpreter for the life of the process;
// this one definition serves the folder's whole test binary.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace {

// A script of the demo's subtype 2 around the body of execute(), which
// returns the result dictionary R (prefilled with the keys the runner reads).
QString ScriptBody(const QString& AExecute) {
  // The parts are joined as plain Python text, so AExecute has to be indented by eight spaces and
  // end with its own "return R". A test that sets only "points" keeps the prefilled "NONE" and
  // "[]" for the rest, which leave the candidate's results and further columns alone. Dropping the
  // return would make execute() give None instead of the dictionary.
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

// Rows are prepared and read back through direct SQL, and the code under test runs in between, so
// the assertions see what reached the database and not the program's own view. The helpers find a
// new row by its SPZ or name with MAX(ID), which is why a test must give each candidate a SPZ of
// its own.
class ScoringServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    // A fatal assertion inside the base SetUp() ends that function and not this one, so without
    // the check the set-up would go on without a working login.
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    // Lets the endless script be stopped after 0.4 s. The limit is a static member shared by the
    // whole process, hence the reset in TearDown().
    TRegPythonScripts::ScriptTimeLimitMs = 400;
  }
  void TearDown() override {
    // Back to 10 s, so that tests of other fixtures in the same binary do not inherit the short
    // limit.
    TRegPythonScripts::ScriptTimeLimitMs = 10000;
    RecruitmentServerTest::TearDown();
  }

  // A stored script of subtype 2; its ID.
  int AddScript(const QString& AName, const QString& ABody) {
    // The control channel takes one line: the line breaks are put in by SQL.
    QStringList lines;
    // Turns the body into one quoted SQL literal per line, with quotes doubled: "a", "b='c'"
    // become 'a' and 'b=''c'''. A final line break gives an empty last literal, so the stored text
    // keeps that break too.
    for (QString line : ABody.split(u'\n')) lines << u'\'' + line.replace(u'\'', QStringLiteral("''")) + u'\'';
    // The two databases name the function that makes a character from its code differently; 10 is
    // the line feed Python needs between its lines.
    const QString body = lines.join(Postgres() ? QStringLiteral(" || chr(10) || ") : QStringLiteral(" || ASCII_CHAR(10) || "));
    // BODY_SIZE is the length in UTF-8 bytes, so a Polish letter counts as two. The size is filled
    // in by a last arg() after the body is already in the text, so a body must not contain a
    // percent sign followed by a digit, or that would be taken for the marker instead of %3.
    DirectOk(QStringLiteral("INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES "
                            "('%1', '1', '2', '1.0', %2, %3)")
                 .arg(AName, Postgres() ? QStringLiteral("convert_to(%1, 'UTF8')").arg(body) : body)
                 .arg(ABody.toUtf8().size()));
    // With several scripts of one name the newest is taken, which is the row just inserted.
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = '%1'").arg(AName)).toInt();
  }
  // The text in which a false flag is read back. To write a flag into a statement use a literal
  // such as Lit() gives, since the two forms differ.
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // A candidate of a study vector of its own (SPZ) with a registration major
  // scored by AScriptID (none when below -1), its MAT result 80 and INF 40.
  QString AddCandidate(int ASpz, int AScriptID) {
    // The total 11, POINTS_MANUAL 2 and ENR_SCORE_MARKS 7 are values no script of these tests
    // produces. Finding 11 and 2 again after a scoring therefore proves that the candidate's row
    // was not written, and a successful scoring shows as POINTS_MANUAL 1.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, PROFILE, REC_KIND, GCSE_TYPE, ENR_SEM, ENR_SCORE_TOTAL, POINTS_MANUAL, ENR_SCORE_MARKS) "
                            "VALUES (1, 0, 1, 'Punktowy', 'Piotr', 1, 1, 0, %1, 0, 1, 1, 1, 3, 1, 20251, 11, 2, 7)")
                 .arg(ASpz));
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_STUDENTS WHERE SPZ = %1").arg(ASpz));
    // POINTS_CALC and USED are left out here, so both results start as "0/" and the false flag in
    // Calc().
    DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 1, 1, 80)").arg(id));
    DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 2, 1, 40)").arg(id));
    // -2 leaves out the major altogether, while an ID that matches no script, such as 987654,
    // gives a major whose script cannot be found. These are two different failures with messages
    // of their own. VAR_NAME becomes "K" and the SPZ, for instance K941, by which the messages
    // name the major.
    if (AScriptID >= -1)
      DirectOk(QStringLiteral("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME, SCRIPT_ID) "
                              "VALUES (1, 0, 1, 1, 0, %1, 1, 1, 'Kierunek %1', 'K%1', %2)")
                   .arg(ASpz)
                   .arg(AScriptID));
    return id;
  }
  // Gives the column as text, so callers convert numbers before comparing; "100" and "100.00"
  // would differ as strings.
  QString Col(const QString& AID, const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(QString::fromLatin1(AColumn), AID));
  }
  // "POINTS_CALC/USED" of the candidate's MAT and INF results.
  QString Calc(const QString& AID) {
    // The points go through a double and back, so the databases' different decimals do not matter,
    // and a text that is no number reads as 0. After the demo script the answer is "80/" and
    // "20/", each followed by the true flag; for untouched results on PostgreSQL it is "0/f 0/f".
    QStringList out;
    for (int exam : {1, 2}) {
      const QString where = QStringLiteral(" FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = %2").arg(AID).arg(exam);
      out << QString::number(DirectValue("SELECT POINTS_CALC" + where).toDouble()) + u'/' + DirectValue("SELECT USED" + where);
    }
    return out.join(u' ');
  }
  // A text that is no number converts to 0, so an answer of 0 means the script was not found;
  // callers that depend on it can assert that the ID is above 0.
  int DemoScript(const char* AName) {
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = '%1'").arg(QString::fromLatin1(AName))).toInt();
  }
};

// The same candidate is scored twice. The second run has to overwrite what the first one stored
// for INF, 20 and used, with 0 and unused, so it also shows that old marks do not linger.
TEST_P(ScoringServerTest, TheDemoScriptScoresTheCandidateAndMarksTheUsedResults) {
  const QString id = AddCandidate(901, DemoScript("punkty_kandydata"));
  // Drops the messages left by the set-up, so the check for empty boxes below concerns this
  // scoring alone.
  Msgs->Clear();
  ClearLog();
  // MAT 80 * 1.0 and INF 40 * 0.5.
  EXPECT_EQ(CountCandidatePoints(id), "100") << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 100);
  // The row was created with 2, so 1 shows that the scoring wrote this column along with the
  // total.
  EXPECT_EQ(Col(id, "POINTS_MANUAL"), "1");
  // One arg() fills both %1 markers, as both results are expected to be used: 80 * 1.0 and 40 *
  // 0.5 are stored as the calculated points.
  EXPECT_EQ(Calc(id), QStringLiteral("80/%1 20/%1").arg(True()));
  EXPECT_EQ(Col(id, "ENR_SCORE_MARKS"), "7") << "\"[]\" writes no further column";

  // A result below 0 is not handed to the script: only MAT counts, INF is
  // marked unused.
  DirectOk(QStringLiteral("UPDATE ENR_POINTS SET POINTS = -1 WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 2").arg(id));
  // This entry takes a list of IDs, and for a single candidate its answer is that candidate's
  // total.
  EXPECT_EQ(CountCandidatesPoints({id}), "80");
  // INF goes from 20 and used to 0 and unused, although the script was not told about it.
  EXPECT_EQ(Calc(id), QStringLiteral("80/%1 0/%2").arg(True(), No()));
  // Texts that are no IDs run nothing.
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints("x; DROP TABLE E_STUDENTS"), "");
  // A number with blanks around it is refused as well when it is negative, and like the text
  // before it gives an empty answer without any message.
  EXPECT_EQ(CountCandidatePoints(" -3 "), "");
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

// Covers what point_details may write: first a script with permitted columns, then one that mixes
// a permitted column with forbidden and made-up ones. In both cases the total itself must still be
// stored.
TEST_P(ScoringServerTest, PointDetailsSetAllowedColumnsWithADecimalPoint) {
  // The demo's script: total "125,0" (a decimal comma), usedMarks "NONE".
  const QString id = AddCandidate(902, DemoScript("punkty_szczegoly"));
  // Gives both results 3 and used, unlike the state in which they are created, so that results
  // left alone can be told from results reset to 0 and unused.
  DirectOk(QStringLiteral("UPDATE ENR_POINTS SET POINTS_CALC = 3, USED = %1 WHERE ENR_CAND_ID = %2").arg(Postgres() ? "TRUE" : "'T'", id));
  Msgs->Clear();
  // The script's "125,0" comes back as "125": the comma is read as a decimal point and the
  // needless zero is gone.
  EXPECT_EQ(CountCandidatePoints(id), "125") << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 125);
  // The column started as 7, so 120 can only come from point_details; together with the 5 below it
  // makes up the total of 125.
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_MARKS").toDouble(), 120);
  EXPECT_DOUBLE_EQ(Col(id, "VQZ_POINTS_PREF").toDouble(), 5);
  EXPECT_EQ(Calc(id), QStringLiteral("3/%1 3/%1").arg(True())) << "usedMarks \"NONE\" leaves the results";

  // Forbidden and unknown names are skipped and reported; the rest is written.
  const int hostile = AddScript(
      "punkty_wrogie",
      ScriptBody("        R[\"points\"] = 12\n"
                 "        R[\"point_details\"] = {\"ID\": 1, \"REC_KIND\": 1, \"X; DROP TABLE E_STUDENTS --\": 1, \"NAME\": \"O'Brien\"}\n"
                 "        return R\n"));
  // A candidate of its own keeps this part free of the values written above; its name is
  // "Punktowy" until the script replaces it.
  const QString id2 = AddCandidate(903, hostile);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id2), "12");
  // Looks the row up by its old ID, so the answer would not be id2 if the script's "ID": 1 had
  // been written.
  EXPECT_EQ(Col(id2, "ID"), id2);
  // AddCandidate() stored 3 and the script asked for 1.
  EXPECT_EQ(Col(id2, "REC_KIND"), "3");
  EXPECT_EQ(Col(id2, "NAME"), "O'Brien") << "a value's quotes are doubled";
  const QString boxes = Msgs->Boxes().join('\n');
  // Refused names appear in the message within double quotes, and the quotes are part of the
  // search text. Without them "ID" could be found inside some other word.
  for (const char* name : {"\"ID\"", "\"REC_KIND\"", "\"X; DROP TABLE E_STUDENTS --\""})
    EXPECT_TRUE(boxes.contains(QString::fromLatin1(name))) << name << "\n" << boxes.toStdString();
  // A permitted column must not be listed among the refused ones.
  EXPECT_FALSE(boxes.contains("\"NAME\""));
  // Reading from the table at all shows that the statement hidden in a column name was not run.
  EXPECT_GT(DirectValue("SELECT COUNT(*) FROM E_STUDENTS").toInt(), 0);
}

// Goes through the ways a script can fail: raising, running without end, giving a total that is no
// number, reporting errors itself and leaving out a key. The outcome has to be the same each time:
// an empty answer, a message with the reason and untouched rows.
TEST_P(ScoringServerTest, AFailingScriptLeavesThePointsAsTheyWere) {
  const struct {
    const char* Name;
    QString Body;  // empty: the demo script of that name
    // A part of the message expected besides the general sentence about the failed calculation. It
    // holds Polish letters, so it has to be read as UTF-8.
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
  // Raised before each use, so the five cases get 911 to 915, and each candidate finds its own
  // major and no other.
  int spz = 910;
  for (const auto& c : cases) {
    // An empty body means that the script comes with the demo data; the others are stored here
    // first.
    const int script = c.Body.isEmpty() ? DemoScript(c.Name) : AddScript(c.Name, c.Body);
    // Without a stored script the scoring would fail for another reason than the one the case is
    // about.
    ASSERT_GT(script, 0) << c.Name;
    const QString id = AddCandidate(++spz, script);
    Msgs->Clear();
    EXPECT_EQ(CountCandidatePoints(id), "") << c.Name;
    const QString boxes = Msgs->Boxes().join('\n');
    EXPECT_TRUE(boxes.contains("Nie powiodło się obliczenie ilości punktów.") && boxes.contains(QString::fromUtf8(c.Reason)))
        << c.Name << "\n" << boxes.toStdString();
    // 11 and 2 are the values AddCandidate() stored. The "punkty_tekst" script also hands over
    // used marks and calculated points, so the check of the results below shows that nothing of a
    // refused answer is written, not even its valid parts.
    EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 11) << c.Name;
    EXPECT_EQ(Col(id, "POINTS_MANUAL"), "2") << c.Name;
    EXPECT_EQ(Calc(id), QStringLiteral("0/%1 0/%1").arg(No())) << c.Name;
  }
  // The runner still scores the next candidate after an endless script.
  const QString after = AddCandidate(930, DemoScript("punkty_kandydata"));
  EXPECT_EQ(CountCandidatePoints(after), "100");
}

// Separates two gaps in the configuration: a study vector without a major, and a major whose
// script does not exist.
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
  // K941 is the VAR_NAME that AddCandidate() made from the SPZ, so the message has to name the
  // right major.
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("nie przypisano żadnego skryptu dla kierunku: [b]K941[/b]"))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_DOUBLE_EQ(Col(noScript, "ENR_SCORE_TOTAL").toDouble(), 11);
}

// The script marks both results as used but returns calculated points for one of them. The scoring
// has to go through with a note instead of failing.
TEST_P(ScoringServerTest, UnevenCalculatedPointsCountAsZeroAndAreNoted) {
  // The script takes the IDs of the used results from its own input, the E_ID of each entry in
  // OCENY, as the test cannot know them when it writes the body.
  const int script = AddScript("punkty_krotkie", ScriptBody("        R[\"points\"] = 50\n"
                                                            "        R[\"usedMarks\"] = [m[\"E_ID\"] for m in self.data[\"OCENY\"].values()]\n"
                                                            "        R[\"pointsCalc\"] = [50]\n        return R\n"));
  const QString id = AddCandidate(950, script);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id), "50");
  // The lists are matched by position: the first result gets 50, the second has no partner and
  // gets 0, but it still counts as used.
  EXPECT_EQ(Calc(id), QStringLiteral("50/%1 0/%1").arg(True()));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("brakujące liczone jako 0")) << Msgs->Boxes().join('\n').toStdString();
}

// The results are written before the candidate's row, so a refusal of the latter comes when the
// results have already been changed. Both writes have to stand or fall together.
TEST_P(ScoringServerTest, AFailedWriteRollsBackTheCandidatesResults) {
  const QString id = AddCandidate(960, DemoScript("punkty_kandydata"));
  // The candidate row's update is refused after the results were updated.
  Script("02", "UPDATE E_STUDENTS*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  EXPECT_EQ(CountCandidatePoints(id), "");
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("punkty kandydata nie zostały zmienione")) << Msgs->Boxes().join('\n').toStdString();
  // Had the results been kept, this would read 80 and 20 with both marked as used.
  EXPECT_EQ(Calc(id), QStringLiteral("0/%1 0/%1").arg(No())) << "the results' updates were rolled back";
  EXPECT_DOUBLE_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 11);
}

// Bool() runs the tests of this suite with both values of the parameter. The instantiation goes by
// suite name, so a fixture derived from this one inherits the helpers but needs an instantiation
// for its own tests.
INSTANTIATE_TEST_SUITE_P(Db, ScoringServerTest, ::testing::Bool(), LoggedInTest::Name);

// The move of portal registrations into recruitment candidates.
class MoveServerTest : public ScoringServerTest {
protected:
  void SetUp() override {
    ScoringServerTest::SetUp();
    if (HasFatalFailure()) return;
    // Removes the three settings, so each test starts without them and switches on what it needs.
    // Values stored by an earlier test cannot change which preferences move or what is copied.
    Setting("REG_VALIDATE_VERIFIED", "");
    Setting("REG_COPY_ACC", "");
    Setting("REG_COPY_PAYMENTS", "");
    // Must be read before the first AddRegistration(), which stores an answer to this question.
    Question = DirectValue("SELECT ID FROM ENR_QUESTION WHERE CODE = 'Q_HOBBY'");
  }
  QString Bool(bool A) const { return A ? True() : No(); }
  // The literal for writing a flag into a statement; True() and No() are the texts in which the
  // databases give flags back.
  QString Lit(bool A) const { return Postgres() ? (A ? "TRUE" : "FALSE") : (A ? "'T'" : "'N'"); }
  // A G_SETTINGS value of everyone; an empty value removes it.
  void Setting(const char* AName, const QString& AValue) {
    // The settings are read once and kept: the next read takes this one.
    DirectOk(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(QLatin1String(AName)));
    // The old row is already deleted, so a value set twice leaves one row and not two.
    if (!AValue.isEmpty())
      DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                   .arg(QLatin1String(AName), AValue));
    // Without this the value read earlier in the process would stay in force and the new one would
    // have no effect.
    TSettings::Clear();
  }
  // A registration: MAT 80 and INF 40, an answer of no preference.
  void AddRegistration(const QString& ARegNo, const QString& AAccount = QString(), int APhoto = 0) {
    // The blanks around the name and before " pl" are deliberate: the moved row must hold
    // "Przenoszona" and still be recognised as a Polish citizen's. The names, PESEL and birth date
    // are the same for all registrations, so the registration number is what tells them apart.
    DirectOk(QStringLiteral("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME, SEX, EMAIL, GCSE_TYPE, PESEL, CITIZENSHIPS, "
                            "NATIONALITY, PREV_STUDY_MULTI, PERSONAL_ACCOUNT, PHOTO_ID, BIRTH_DATE) VALUES ('%1', "
                            "'  Przenoszona ', 'Ola', 'K', 'ola@kandydat.example', 1, '02210112345', ' pl', 'Polska', 1, "
                            "'%2', %3, '2002-01-01')")
                 .arg(ARegNo, AAccount)
                 .arg(APhoto));
    // MAT is stored as obligatory and INF is not. With the demo script they give 80 + 20 = 100.
    for (const auto& [exam, points] : {std::pair{1, 80}, std::pair{2, 40}})
      DirectOk(QStringLiteral("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS, OBLIGATORY) "
                              "VALUES ('%1', %2, 1, %3, %4)")
                   .arg(ARegNo)
                   .arg(exam)
                   .arg(points)
                   .arg(Lit(exam == 1)));
    // Preference 0 ties the answer to the registration as a whole, so it has to reach the
    // candidate row of each preference moved.
    Answer(ARegNo, 0, "ogolna");
  }
  void Answer(const QString& ARegNo, int APref, const char* AText) {
    // APref is 0 or the ID of a REG_PREFERENCE row. In the second case the answer belongs to that
    // preference's candidate row and must not show up in another.
    DirectOk(QStringLiteral("INSERT INTO REG_SURVEY (CAND_REGNO, QUESTION_ID, ANSWER, ANSWER_STR, PREF_ID) VALUES "
                            "('%1', %2, NULL, '%3', %4)")
                 .arg(ARegNo, Question, QLatin1String(AText))
                 .arg(APref));
  }
  // A preference of a major of its own (SPZ) scored by AScriptID; its ID.
  QString AddPreference(const QString& ARegNo, int ASpz, int AScriptID, bool AVerified = true, bool ADeleted = false,
                        int ASeq = 0) {
    // ASpz goes into both SPC and SPZ, so the SPC columns of a moved row can be compared with the
    // same number that finds the row. It also makes up the name, "K1101", for the messages.
    DirectOk(QStringLiteral("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME, SCRIPT_ID, "
                            "PROFILE) VALUES (1, 0, 1, 1, %1, %1, 1, 1, 'Kierunek %1', 'K%1', %2, 1)")
                 .arg(ASpz)
                 .arg(AScriptID));
    // The newest major of this SPZ, so two preferences in one test must not share a SPZ, or Row()
    // and Rows() could no longer tell their candidates apart.
    const QString major = DirectValue(QStringLiteral("SELECT MAX(ID) FROM REG_MAJORS WHERE SPZ = %1").arg(ASpz));
    // The folder number is "T" and the SPZ, for example T1101, which lets a test see whether a
    // moved row took it or the registration number.
    DirectOk(QStringLiteral("INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID, ENR_SEM, VERIFIED, DELETED, SEQ, ENR_RECR, "
                            "ENR_FOLDER_NO) VALUES ('%1', %2, 20251, %3, %4, %5, 0, 'T%6')")
                 .arg(ARegNo, major, Lit(AVerified), Lit(ADeleted))
                 .arg(ASeq)
                 .arg(ASpz));
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM REG_PREFERENCE WHERE MJR_ID = %1").arg(major));
    // The text names the SPZ, so an answer that went to the wrong row can be recognised.
    Answer(ARegNo, id.toInt(), QStringLiteral("pref-%1").arg(ASpz).toLatin1().constData());
    return id;
  }
  // Moves with the results question answered (0 deletes the results first).
  bool Move(const QStringList& AIDs, int AChoice = 0, TRegPythonScripts* AMover = nullptr) {
    // The move asks its question in a modal form, which would wait without an answer. The
    // responder therefore has to exist before MoveCandidates() is called and stay alive until it
    // returns. Forms other than TfrmMonit are left alone.
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      if (auto* box = dynamic_cast<TfrmMonit*>(&AForm)) {
        // The second option keeps existing results and updates them. With 0 the preselected option
        // stays, and a negative AChoice cancels instead.
        if (AChoice == 1) box->rbOption2->SetChecked(true);
        AForm.SetModalResult(AChoice < 0 ? mrCancel : mrYes);
      }
    });
    // Serves calls that need just the return value; a test that wants to read MovedCount
    // afterwards passes its own mover.
    TRegPythonScripts own;
    TRegPythonScripts& mover = AMover ? *AMover : own;
    return mover.MoveCandidates(AIDs);
  }
  // The candidate row of a preference's major.
  QString Row(int ASpz, const char* AColumn = "ID") {
    // Empty when no such row exists, which the tests use to see whether a preference was moved at
    // all.
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE REC_KIND = 3 AND SPZ = %2")
                           .arg(QLatin1String(AColumn))
                           .arg(ASpz));
  }
  // Counts without looking at REC_KIND, unlike Row(), so a stray row of another kind would be
  // noticed as well.
  int Rows(int ASpz) { return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE SPZ = %1").arg(ASpz)).toInt(); }
  QString Moved(const QString& APref) {
    return DirectValue(QStringLiteral("SELECT MOVED_TO_ENR FROM REG_PREFERENCE WHERE ID = %1").arg(APref));
  }
  QString Survey(const QString& AStud) {
    QStringList out;
    // The answer is the raw text of all rows found, so tests look for parts of it and do not
    // compare it as a whole.
    const QString rows = Direct(QStringLiteral("SELECT ANSWER_STR FROM ENR_SURVEY WHERE STUD_ID = %1 ORDER BY ANSWER_STR").arg(AStud));
    return rows;
  }
  int Count(const QString& ASql) { return DirectValue(ASql).toInt(); }
  QString Boxes() const { return Msgs->Boxes().join('\n'); }
  // The ID of the survey question as text, ready to be put into a statement; set in SetUp().
  QString Question;
};

// One registration goes through four stages that build on each other: the first move creates two
// rows, the second deletes and rewrites the results, the third updates them in place and the
// fourth is cancelled. Changes made between the stages are there to show what a move overwrites
// and what it keeps.
TEST_P(MoveServerTest, TwoPreferencesGiveTwoScoredRowsAndASecondMoveRefreshesThem) {
  // SetUp() removed both settings, and the checks of the virtual account and the payment below
  // depend on them.
  Setting("REG_COPY_ACC", True());
  Setting("REG_COPY_PAYMENTS", True());
  // The photo needs to be stored first, as the registration refers to it by ID.
  const int regPhoto = SQL::InsertBinaryBLOB("E_PHOTO", "PHOTO_SIZE", "PHOTO_BLOB", "ID", QByteArray("zdjecie"));
  ASSERT_GT(regPhoto, 0);
  AddRegistration("M1001", "", regPhoto);
  const int comma = AddScript("punkty_przecinek", ScriptBody("        R[\"points\"] = \"55,5\"\n        return R\n"));
  const QString p1 = AddPreference("M1001", 1101, DemoScript("punkty_kandydata"));
  const QString p2 = AddPreference("M1001", 1102, comma);
  DirectOk(QStringLiteral("UPDATE REG_PREFERENCE SET ACCNO = '01009876543210', CK = '12', BANKNO = '10201026' WHERE ID = %1").arg(p1));
  // The payment is booked on the preference: WHO 4 with the preference's ID. The move is expected
  // to hand it over to the new candidate row.
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (PREF_ID, WHO, WHO_ID, AMOUNT) VALUES (%1, 4, %1, 85)").arg(p1));
  Msgs->Clear();
  TRegPythonScripts mover;
  // The IDs come in reverse order and with two that are not valid. These are passed over without
  // stopping the move, so the count is 2.
  EXPECT_TRUE(Move({p2, p1, "x; DROP TABLE E_STUDENTS", "-4"}, 0, &mover));
  EXPECT_EQ(mover.MovedCount, 2) << Boxes().toStdString();
  EXPECT_TRUE(Boxes().contains("Przeniesiono pomyślnie <bb>2</bb> kandydatów.")) << Boxes().toStdString();
  // Kept for the later stages, where the same IDs prove that the rows were refreshed and not
  // replaced.
  const QString r1 = Row(1101), r2 = Row(1102);
  ASSERT_FALSE(r1.isEmpty());
  ASSERT_FALSE(r2.isEmpty());
  for (int spz : {1101, 1102}) {
    EXPECT_EQ(Row(spz, "NAME"), "Przenoszona") << spz;
    EXPECT_EQ(Row(spz, "PESEL"), "02210112345") << spz;
    // Here the folder number is the registration number, and the preference's own T1101 or T1102
    // becomes the candidate number. With recruitment type 2 both are filled differently.
    EXPECT_EQ(Row(spz, "ENR_FOLDER_NO"), "M1001") << spz;
    EXPECT_EQ(Row(spz, "ENR_CAND_NO").trimmed(), QStringLiteral("T%1").arg(spz)) << spz;
    EXPECT_EQ(Row(spz, "PA_CITIZEN_PL"), True()) << spz;
    EXPECT_EQ(Row(spz, "NATIONALITY_PL"), True()) << spz;
    EXPECT_EQ(Row(spz, "MJR_NUMBER"), "2") << spz;
    EXPECT_EQ(Row(spz, "POINTS_MANUAL"), "1") << spz;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1").arg(Row(spz))), 2) << spz;
  }
  // 80 * 1.0 + 40 * 0.5, computed from the results just copied.
  EXPECT_DOUBLE_EQ(Row(1101, "ENR_SCORE_TOTAL").toDouble(), 100);
  EXPECT_DOUBLE_EQ(Row(1102, "ENR_SCORE_TOTAL").toDouble(), 55.5) << "a decimal comma";
  EXPECT_EQ(Calc(r1), QStringLiteral("80/%1 20/%1").arg(True()));
  EXPECT_EQ(Moved(p1), True());
  EXPECT_EQ(Moved(p2), True());
  // The answer of no preference goes to both rows, each preference's to its own.
  EXPECT_TRUE(Survey(r1).contains("ogolna") && Survey(r1).contains("pref-1101") && !Survey(r1).contains("pref-1102"))
      << Survey(r1).toStdString();
  EXPECT_TRUE(Survey(r2).contains("ogolna") && Survey(r2).contains("pref-1102")) << Survey(r2).toStdString();
  // The account and payments of the new row; the photo copied.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = %1").arg(r1)), 1);
  // Characters 5 to 12 of the preference's ACCNO 01009876543210.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT STUDCODE FROM C_VIRTUAL_ACC WHERE OWNER = %1").arg(r1)), "98765432");
  // WHO_ID held the preference's ID before the move.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT WHO_ID FROM C_BANKREP_DET WHERE PREF_ID = %1").arg(p1)), r1);
  const int photo1 = Row(1101, "PHOTO_ID").toInt();
  EXPECT_GT(photo1, regPhoto) << "a copy of its own";

  // The second move refreshes: the results deleted and written anew.
  DirectOk("UPDATE REG_POINTS SET POINTS = 90 WHERE CAND_REGNO = 'M1001' AND CD_EXAM_NAME = 1");
  // Puts the payment back on the preference, so that a second reassignment would be visible.
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET WHO = 4, WHO_ID = %1 WHERE PREF_ID = %1").arg(p1));
  // A result the registration does not have. With the answer 0 it must be gone after the move,
  // which the count of 2 below checks.
  DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 3, 11, 5)").arg(r1));
  // A change made by hand to the candidate's name; the move has to replace it with the
  // registration's data.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET NAME = 'Zmieniona' WHERE ID = %1").arg(r1));
  Msgs->Clear();
  EXPECT_TRUE(Move({p1, p2}, 0));
  EXPECT_EQ(Rows(1101), 1);
  EXPECT_EQ(Rows(1102), 1);
  // The same ID as after the first move: the existing row was found by its study vector and
  // updated.
  EXPECT_EQ(Row(1101), r1);
  EXPECT_EQ(Row(1101, "NAME"), "Przenoszona");
  // 90 + 40 * 0.5 = 110, so the total comes from the changed result.
  EXPECT_DOUBLE_EQ(Row(1101, "ENR_SCORE_TOTAL").toDouble(), 110);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1").arg(r1)), 2) << "deleted first";
  // The general answer and the one for preference 1101.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_SURVEY WHERE STUD_ID = %1").arg(r1)), 2)
      << "the answers updated, none added: " << Survey(r1).toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = %1").arg(r1)), 1) << "no second account";
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT WHO FROM C_BANKREP_DET WHERE PREF_ID = %1").arg(p1)), "4") << "no reassignment";
  EXPECT_EQ(Row(1101, "PHOTO_ID").toInt(), photo1) << "a row with a photo keeps it";

  // With the second answer existing results are updated, new ones added.
  DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, 3, 11, 5)").arg(r1));
  // The candidate's own result for subject 3 is of type 11 and this one is of type 1. They are
  // different results, and neither may replace the other.
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES ('M1001', 3, 1, 50)");
  DirectOk("UPDATE REG_POINTS SET POINTS = 70 WHERE CAND_REGNO = 'M1001' AND CD_EXAM_NAME = 1");
  EXPECT_TRUE(Move({p1}, 1));
  // MAT and INF updated, the type 11 result kept and the type 1 result added make four. With the
  // first answer there would be three.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1").arg(r1)), 4);
  EXPECT_DOUBLE_EQ(DirectValue(QStringLiteral("SELECT POINTS FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 1").arg(r1)).toDouble(), 70);
  // MAT gives 70 and INF 40 * 0.5 = 20; the remaining 10 comes from subject 3.
  EXPECT_DOUBLE_EQ(Row(1101, "ENR_SCORE_TOTAL").toDouble(), 70 + 20 + 10);

  // Cancelling the question moves nothing.
  Msgs->Clear();
  // Cancelling is the case in which the move returns false. A move that finds nothing to do warns
  // and still returns true, as WhichPreferencesMove shows.
  EXPECT_FALSE(Move({p1}, -1));
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

// The registration's columns that go over under their own names, those the
// portal table had no room for among them, each read back from the candidate.
TEST_P(MoveServerTest, EveryMappedColumnOfTheRegistrationReachesTheCandidate) {
  AddRegistration("M1009");
  // Each name is used twice, for writing to REG_CANDIDATE and for reading from E_STUDENTS, so the
  // table suits columns that are called the same in both. To cover another such column, add a line
  // here.
  const struct {
    const char* Column;
    const char* Value;  // as the databases give it back
  } columns[] = {
      {"SS_SWIAD_NR", "SW/2020/123"},        {"SS_NAME", "LO nr 1"},
      {"SS_ENDYEAR", "2020"},                {"CURRENT_STUDY_UNV_NAME", "Politechnika Wrocławska"},
      {"CURRENT_STUDY_MJR_NAME", "Fizyka"},  {"CURRENT_STUDY_ECTS", "90"},
      {"CURRENT_STUDY_SEMS", "3"},           {"PREV_STUDY_DEGREE", "2"},
      {"PREV_STUDY_ECTS", "180"},            {"PREV_STUDY_UNV_NAME", "Uniwersytet Opolski"},
      {"PREV_STUDY2_MJR_NAME", "Chemia"},    {"PA_STREET", "ul. O'Briena 5"},
      {"TA_PLACE", "Wrocław"},               {"MOTHER_FNAME", "Anna"},
  };
  QStringList set;
  // Builds a single UPDATE from the table. Quotes are doubled for SQL, so "ul. O'Briena 5" is
  // stored with one quote and has to arrive at the candidate the same way.
  for (const auto& c : columns)
    set << QStringLiteral("%1 = '%2'").arg(QLatin1String(c.Column), QString::fromUtf8(c.Value).replace(u'\'', QStringLiteral("''")));
  // CURRENT_STUDY is a flag, which is written and read in different forms depending on the
  // database, so it is kept out of the text table.
  DirectOk(QStringLiteral("UPDATE REG_CANDIDATE SET %1, CURRENT_STUDY = %2 WHERE REGNO = 'M1009'").arg(set.join(", "), Lit(true)));
  const QString pref = AddPreference("M1009", 1109, DemoScript("punkty_kandydata"));
  ASSERT_TRUE(Move({pref})) << Boxes().toStdString();
  ASSERT_FALSE(Row(1109).isEmpty()) << Boxes().toStdString();
  // Trimmed, because a column of fixed width may come back padded with blanks.
  for (const auto& c : columns) EXPECT_EQ(Row(1109, c.Column).trimmed(), QString::fromUtf8(c.Value)) << c.Column;
  EXPECT_EQ(Row(1109, "CURRENT_STUDY"), True());
}

// Puts one preference of each kind into the same move, so that the ones refused are seen not to
// hold up the one that qualifies. Then it relaxes the check of verification and finally asks for
// moves with nothing left to do.
TEST_P(MoveServerTest, WhichPreferencesMove) {
  AddRegistration("M1201");
  const QString verified = AddPreference("M1201", 1201, DemoScript("punkty_kandydata"));
  const QString unverified = AddPreference("M1201", 1202, DemoScript("punkty_kandydata"), false);
  const QString deleted = AddPreference("M1201", 1203, DemoScript("punkty_kandydata"), true, true);
  const QString noScript = AddPreference("M1201", 1204, 987654);
  TRegPythonScripts mover;
  Msgs->Clear();
  EXPECT_TRUE(Move({verified, unverified, deleted, noScript}, 0, &mover));
  // Of the four, one is verified, not deleted and has a script.
  EXPECT_EQ(mover.MovedCount, 1) << Boxes().toStdString();
  EXPECT_EQ(Rows(1201), 1);
  EXPECT_EQ(Rows(1202), 0) << "not verified";
  EXPECT_EQ(Rows(1203), 0) << "deleted";
  EXPECT_EQ(Rows(1204), 0) << "no script";
  // The missing script must be reported once, not repeated for each step that notices it.
  EXPECT_EQ(Boxes().count("nie przypisano żadnego skryptu dla kierunku: [b]K1204[/b]"), 1) << Boxes().toStdString();
  // A preference that was not moved keeps its flag, so it can be taken by a later move.
  EXPECT_EQ(Moved(noScript), No());

  // Without the check of verification the unverified one moves too; the
  // deleted one never does.
  Setting("REG_VALIDATE_VERIFIED", No());
  EXPECT_TRUE(Move({unverified, deleted}, 0, &mover));
  EXPECT_EQ(Rows(1202), 1);
  EXPECT_EQ(Rows(1203), 0);
  // Even when asked for by its ID with the check switched off, the deleted preference is not
  // marked as moved.
  EXPECT_EQ(Moved(deleted), No());

  // Nothing to move: the warning, and no table at all for no IDs.
  Msgs->Clear();
  // The ID is valid but the preference is deleted, so the list comes out empty after reading. That
  // has its own warning, different from the one for a list without a single usable ID.
  EXPECT_TRUE(Move({deleted}, 0));
  EXPECT_TRUE(Boxes().contains("Nie udało się wczytać żadnej preferencji do przeniesienia.")) << Boxes().toStdString();
  Msgs->Clear();
  EXPECT_TRUE(Move({"x"}, 0));
  EXPECT_TRUE(Boxes().contains("Nie wybrano żadnego kandydata do przeniesienia!")) << Boxes().toStdString();
}

// Three registrations in one move, each with its own peculiarity: a script that gives "NONE", an
// account at an unknown bank and a script that never ends. The third alone may fail.
TEST_P(MoveServerTest, ScriptResultsAndAccounts) {
  const int none = AddScript("punkty_none", ScriptBody("        R[\"points\"] = \"NONE\"\n        return R\n"));
  // A known bank: the account in its parts; an unknown one warns and moves.
  AddRegistration("M1301", "12102010260000123456789012");
  // "NONE" as the total is accepted and stored as 0, whereas another text, such as "duzo" in the
  // test of failing scripts, counts as a failure.
  const QString known = AddPreference("M1301", 1301, none);
  AddRegistration("M1302", "12999999990000123456789012");
  const QString unknown = AddPreference("M1302", 1302, DemoScript("punkty_kandydata"));
  AddRegistration("M1303");
  const QString endless = AddPreference("M1303", 1303, DemoScript("punkty_petla"));
  Msgs->Clear();
  EXPECT_TRUE(Move({known, unknown, endless}, 0));
  EXPECT_EQ(Row(1301, "ENR_SCORE_TOTAL").toDouble(), 0) << "\"NONE\" stores 0";
  // 1 shows that this counts as a finished scoring and not as a skipped one.
  EXPECT_EQ(Row(1301, "POINTS_MANUAL"), "1");
  EXPECT_EQ(Calc(Row(1301)), QStringLiteral("0/%1 0/%1").arg(No())) << "usedMarks \"NONE\" leaves the results";
  // The 26 digits are split into 2, 8 and 16: the check digits 12, the bank 10201026 and the
  // account 0000123456789012. The middle part is what the bank is looked up by.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT NUMBER FROM C_USERSACC WHERE WHO = 6 AND WHO_ID = %1").arg(Row(1301))),
            "12/10201026/0000123456789012");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT BANK_ID FROM C_USERSACC WHERE WHO = 6 AND WHO_ID = %1").arg(Row(1301))), "1");
  EXPECT_EQ(Rows(1302), 1);
  // The bank part 99999999 is not known, so no account is stored, but the candidate is moved
  // nevertheless.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_USERSACC WHERE WHO = 6 AND WHO_ID = %1").arg(Row(1302))), 0);
  EXPECT_TRUE(Boxes().contains("Błędne konto kandydata (nieznany bank).")) << Boxes().toStdString();
  // The endless script is stopped: that candidate alone is not moved.
  EXPECT_EQ(Rows(1303), 0);
  EXPECT_TRUE(Boxes().contains("<big>Kandydat o numerze: <bb>M1303</bb> nie przeszedł weryfikacji.</big>"))
      << Boxes().toStdString();
  EXPECT_TRUE(Boxes().contains("Przeniesiono pomyślnie <bb>2</bb> kandydatów."));
  // A second move keeps one account row.
  EXPECT_TRUE(Move({known}, 1));
  // The account is still there from the first move and must be recognised, or each repeated move
  // would add another copy.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_USERSACC WHERE WHO = 6 AND WHO_ID = %1").arg(Row(1301))), 1);
}

// Under type 2 each moved row carries the registration's first three preferences in their order,
// whichever preference the row itself stands for.
TEST_P(MoveServerTest, TypeTwoFillsThePreferenceVectorsInTheirOrder) {
  TASettings()->RecrType = QStringLiteral("2");
  AddRegistration("M1401");
  const int script = DemoScript("punkty_kandydata");
  // SEQ 0 sorts as 1, before the later 1 by ID.
  const QString a = AddPreference("M1401", 1403, script, true, false, 3);
  const QString b = AddPreference("M1401", 1401, script, true, false, 0);
  const QString c = AddPreference("M1401", 1402, script, true, false, 1);
  const QString d = AddPreference("M1401", 1404, script, true, false, 4);
  EXPECT_TRUE(Move({a, b, c, d}, 0));
  // Put back before the checks: the settings object outlives the move, and an ASSERT that fails
  // below leaves the test at once.
  TASettings()->RecrType = QStringLiteral("1");
  for (int spz : {1401, 1402, 1403, 1404}) {
    ASSERT_EQ(Rows(spz), 1) << spz << Boxes().toStdString();
    // Row 1404 is the fourth preference and has no place in the three columns, yet it holds the
    // other three like the rest.
    EXPECT_EQ(Row(spz, "JXQ_PREF_SPC_1"), "1401") << spz;
    EXPECT_EQ(Row(spz, "JXQ_PREF_SPC_2"), "1402") << spz;
    EXPECT_EQ(Row(spz, "JXQ_PREF_SPC_3"), "1403") << spz;
    // The registration number is now the candidate number, while the folder number is the
    // preference's ID: the other way round from type 1, where the folder carries the registration
    // number.
    EXPECT_EQ(Row(spz, "ENR_CAND_NO"), "M1401") << spz;
  }
  EXPECT_EQ(Row(1401, "ENR_FOLDER_NO"), b) << "type 2 numbers folders by preference";
}

// The preference refused is the middle one, so the test sees both that the one already moved stays
// and that the one still to come is processed normally.
TEST_P(MoveServerTest, ARefusedWriteLeavesThatPreferenceAloneUnmoved) {
  AddRegistration("M1501");
  const int script = DemoScript("punkty_kandydata");
  const QString p1 = AddPreference("M1501", 1501, script);
  const QString p2 = AddPreference("M1501", 1502, script);
  const QString p3 = AddPreference("M1501", 1503, script);
  // The second preference's own answer is refused.
  // (The PostgreSQL link sends its statements in small letters.)
  Script("02", Postgres() ? "INSERT INTO enr_survey*'pref-1502'*" : "INSERT INTO ENR_SURVEY*'pref-1502'*",
         "ERROR{#}B021:odmowa{#}", true);
  TRegPythonScripts mover;
  Msgs->Clear();
  EXPECT_TRUE(Move({p1, p2, p3}, 0, &mover));
  EXPECT_EQ(mover.MovedCount, 2) << Boxes().toStdString();
  EXPECT_EQ(Moved(p1), True());
  // The flag has to be rolled back or left unset together with the row, otherwise the preference
  // would count as moved without a candidate.
  EXPECT_EQ(Moved(p2), No());
  EXPECT_EQ(Moved(p3), True());
  EXPECT_EQ(Rows(1501), 1);
  EXPECT_EQ(Rows(1502), 0) << "the candidate row rolled back";
  EXPECT_EQ(Rows(1503), 1);
  EXPECT_EQ(Row(1503, "NAME"), "Przenoszona") << "the later preference keeps the candidate's data";
  // No results may be left pointing to a candidate row that was rolled back.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ENR_POINTS P WHERE NOT EXISTS (SELECT 1 FROM E_STUDENTS S WHERE S.ID = P.ENR_CAND_ID)"), 0);
  // Moved again, it is taken.
  EXPECT_TRUE(Move({p2}, 0));
  // The failed attempt left nothing behind that would block or double the row.
  EXPECT_EQ(Rows(1502), 1);
  EXPECT_EQ(Moved(p2), True());
}

INSTANTIATE_TEST_SUITE_P(Db, MoveServerTest, ::testing::Bool(), LoggedInTest::Name);

// "Dodanie przedmiotu" in its three modes.
class RegExamMarkServerTest : public MoveServerTest {
protected:
  void SetUp() override {
    MoveServerTest::SetUp();
    if (HasFatalFailure()) return;
    // The rows may still be there from an earlier test, and inserting them again would duplicate
    // the subject. Testing for the subject stands for the whole set, as all of it is inserted
    // together.
    if (DirectValue("SELECT COUNT(*) FROM ENR_EXAM_NAME WHERE CD = 90").toInt() == 0) {
      // The name begins with "AAA" so that the subject sorts first in the form's list, which Add()
      // relies on.
      DirectOk("INSERT INTO ENR_EXAM_NAME (CD, IDX, NME, SHT) VALUES (90, 90, 'AAA Przedmiot testowy', 'TST')");
      // Kinds of scale 2, 1 and an unknown one, and one the recruitment has no entry for.
      for (const auto& [type, scale, name] : {std::tuple{21, 2, "A procenty"}, std::tuple{22, 1, "B oceny"},
                                              std::tuple{23, 99, "C nieznana"}, std::tuple{24, 2, "D bez wpisu"}}) {
        // The type goes into CD_EXAM_TYPE and the VAR_NAME, for example TST21, and the scale into
        // POINTS_TYPE, from which the form derives the starting value.
        DirectOk(QStringLiteral("INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, "
                                "CD_GCSE_TYPE, POINTS_TYPE) VALUES ('TST%1', 'AAA Przedmiot testowy', '%2', 90, %1, 1, %3)")
                     .arg(type)
                     .arg(QLatin1String(name))
                     .arg(scale));
        // Type 24 can be picked in the form but has no ENR_EXAM row, which is the case the form
        // has to refuse.
        if (type != 24)
          DirectOk(QStringLiteral("INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (90, %1)").arg(type));
      }
    }
  }
  QString Points(const char* ATable, const char* AColumn, const QString& AIdent, int AType) {
    // AIdent is quoted for both tables: for REG_POINTS it is a registration number, for ENR_POINTS
    // the candidate's ID, which the database converts.
    return DirectValue(QStringLiteral("SELECT POINTS FROM %1 WHERE CD_EXAM_NAME = 90 AND CD_EXAM_TYPE = %2 AND %3 = '%4'")
                      .arg(QLatin1String(ATable))
                      .arg(AType)
                      .arg(QLatin1String(AColumn), AIdent));
  }
  // Opens the form through its entry, picks the kind and saves.
  void Add(const std::function<void()>& AShow, int AType, bool* AClosed = nullptr) {
    // The responder has to be in place before AShow() opens the form, because the call returns
    // only after the form is closed. It fills in the form and presses OK as a user would.
    UiTest::ModalResponder respond([&](TCustomForm& AForm) {
      auto* f = dynamic_cast<TfrmRegMarkAE*>(&AForm);
      if (!f) return;
      EXPECT_EQ(f->cmbExamName->SelectedKey(), "90") << "the first subject by name";
      f->cmbExamType->SetSelectedKey(QString::number(AType));
      f->btnOKClick();
      // mrNone after OK means that the form refused to save and stays open.
      if (AClosed) *AClosed = f->ModalResult() != mrNone;
      // Closes a form that refused, since its modal loop would otherwise never end.
      if (f->ModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
    AShow();
  }
};

// Adds each kind twice through the real form. The first attempt has to store one row with the
// value for its scale, the second must leave that row alone and keep the form open.
TEST_P(RegExamMarkServerTest, TheStartingValueFollowsTheScaleAndNoRowIsAddedTwice) {
  // No major is needed, as nothing is scored here. The candidate's existing results are for
  // subjects 1 and 2 and do not get in the way of subject 90.
  const QString id = AddCandidate(1601, -2);
  const struct {
    int Type;
    const char* Expected;
  } cases[] = {{21, "0"}, {22, "1"}, {23, "-1"}};
  for (const auto& c : cases) {
    bool closed = false;
    Add([&] { ShowRegMarkAE(id, "1", epmEnr); }, c.Type, &closed);
    EXPECT_TRUE(closed) << c.Type;
    // Scale 2 starts at 0, scale 1 at 1 and the unknown scale 99 at -1. Both sides are compared as
    // numbers, so decimals in the stored text do not matter.
    EXPECT_EQ(Points("ENR_POINTS", "ENR_CAND_ID", id, c.Type).trimmed().toDouble(), QString(c.Expected).toDouble()) << c.Type;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_TYPE = %2").arg(id).arg(c.Type)), 1);
    // Again: the candidate has it; no second row, the form stays open.
    Add([&] { ShowRegMarkAE(id, "1", epmEnr); }, c.Type, &closed);
    EXPECT_FALSE(closed) << c.Type;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_TYPE = %2").arg(id).arg(c.Type)), 1);
  }
  // A pair the recruitment has no entry for is refused.
  Msgs->Clear();
  Add([&] { ShowRegMarkAE(id, "1", epmEnr); }, 24);
  EXPECT_TRUE(Boxes().contains("Nie znaleziono w konfiguracji rekrutacji (admin) wpisu dla tego przedmiotu.")) << Boxes().toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_TYPE = 24").arg(id)), 0);
  // A kind without a scale entry starts at 0.
  std::unique_ptr<TfrmRegMarkAE> form(Make<TfrmRegMarkAE>(nullptr));
  // The form is filled without being shown, so that the test can change its table of scales
  // between two calls.
  form->FGCSEType = "1";
  form->LoadExams();
  form->cmbExamType->SetSelectedKey("22");
  EXPECT_EQ(form->StartingPoints(), 1);
  // A missing entry is not the same as an unknown scale: the former gives 0, the latter -1 as for
  // type 23 above.
  form->PointTypes.remove("22");
  EXPECT_EQ(form->StartingPoints(), 0);
}

// In the registration modes the result belongs to the registration number and not to the
// preference, so a candidate with several preferences in the group must get one row.
TEST_P(RegExamMarkServerTest, RegistrationsGetOneRowPerRegistrationNumber) {
  AddRegistration("M1701");
  AddRegistration("M1702");
  // The majors need no script of their own, as no candidate is moved or scored; -1 fills the
  // column.
  const QString a = AddPreference("M1701", 1701, -1), b = AddPreference("M1701", 1702, -1), c = AddPreference("M1702", 1703, -1);
  // One registration.
  Msgs->Clear();
  Add([&] { ShowRegMarkAE("M1701", "1", epmReg); }, 22);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Boxes().toStdString();
  EXPECT_EQ(Points("REG_POINTS", "CAND_REGNO", "M1701", 22).trimmed().toDouble(), 1);
  // A result added by hand in a registration is flagged as manual. In REG_POINTS this column is a
  // flag, unlike the number of the same name in E_STUDENTS.
  EXPECT_EQ(DirectValue("SELECT POINTS_MANUAL FROM REG_POINTS WHERE CAND_REGNO = 'M1701' AND CD_EXAM_TYPE = 22"), True());
  // Three preferences of two candidates: one row each.
  TDbTable prefs(QStringLiteral("REG_PREFERENCE P LEFT JOIN REG_CANDIDATE C ON (P.CAND_REGNO = C.REGNO)"),
                 QStringLiteral("P.ID, P.CAND_REGNO, C.GCSE_TYPE"), QStringLiteral("P.ID"),
                 QStringLiteral("P.ID IN (%1, %2, %3)").arg(a, b, c), QStringLiteral("P.ID"));
  // The group entry works on a table that has been read, and the form takes its registrations from
  // these rows.
  ASSERT_TRUE(prefs.ReadFromTable_Limit(0, QString(), QString(), drmNormal, false));
  ASSERT_EQ(prefs.Count(), 3);
  bool closed = false;
  Add([&] { ShowRegMarkAEGroup(&prefs, epmRegMulti); }, 21, &closed);
  EXPECT_TRUE(closed);
  // Preferences a and b share M1701 and c belongs to M1702, so three rows in the table give two
  // results.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM REG_POINTS WHERE CD_EXAM_NAME = 90 AND CD_EXAM_TYPE = 21 AND CAND_REGNO LIKE 'M170%'"), 2);
  // The group's header; no table does nothing.
  UiTest::ModalResponder look([&](TCustomForm& AForm) {
    if (auto* f = dynamic_cast<TfrmRegMarkAE*>(&AForm)) {
      EXPECT_EQ(f->pHeader->Caption(), "Grupowe dodanie przedmiotu");
    }
    AForm.SetModalResult(mrCancel);
  });
  ShowRegMarkAEGroup(&prefs, epmRegMulti);
  // Proves that the form was really opened and its header checked; a form that did not appear
  // would otherwise pass unnoticed.
  EXPECT_EQ(look.Calls(), 1);
  ShowRegMarkAEGroup(nullptr, epmRegMulti);
  // Still 1: without a table no form is opened.
  EXPECT_EQ(look.Calls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, RegExamMarkServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
