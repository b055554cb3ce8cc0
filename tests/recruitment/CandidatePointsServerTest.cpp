// The candidate form's points on both databases with the real embedded
// Python: "Oblicz punkty" recounting through the major's stored script and
// reading the score columns back (unsaved changes asked about first), a
// raising script leaving the stored points, the result cells stored at once
// against their scale (a decimal comma read, a certificate mark's mean),
// the interview and additional points of type 5, the total typed by hand,
// the certificate mean's text, the VQZ page's facts by faculty, major and
// studies, the class type's check boxes, the documents' "Wszystkie" and
// "Żaden", and pictures of "Punkty", "VQZ" and both "Dokumenty" pages.

#include <QDir>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "platform/core/Classes.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/UiTest.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/support/GridSettle.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "printouts/engine/ONPCalculator.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "recruitment/candidate/taRegExamMarkAE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Print.h"
#include "students/frames/taEwdFramePersonal.h"

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Slashes, spaces and tabs all part the marks, and a blank piece is skipped: "4/5/ /3" gives (4 +
// 5 + 3) / 3 = 4, and "3,5\t4,5" gives 4 with decimal commas read. One bad mark spoils the whole
// text: "4/-2" has no mean, though 4 alone would have one. The test needs no database, so it
// stands outside the fixture.
TEST(CertificateMean, MarksSplitAtSlashesAndBlanks) {
  const struct {
    const char* Text;
    double Mean;  // -1: no mean
  } cases[] = {{"4/5/ /3", 4.0}, {"4 5", 4.5}, {"x", -1}, {"", -1}, {" / ", -1}, {"4/-2", -1}, {"3,5\t4,5", 4.0},
               {"5", 5.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TOOL_CountMarksMean(QString::fromLatin1(c.Text)), c.Mean) << c.Text;
}

// Each test stores a candidate with AddCandidate, opens the form on it with Open and then calls
// the form's handlers directly. Results are checked twice where it matters: in the form through W,
// and in the database through Col, Points or DirectValue. A test that needs another recruitment
// type sets RecrType before Open.
class CandidatePointsServerTest : public RecruitmentServerTest {
protected:
  // A fatal failure in the base SetUp returns from that method alone, so it is asked for here
  // before the database is touched. Type 5 is the starting value for the tests that set none.
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    TASettings()->RecrType = QStringLiteral("5");
    DirectOk("DELETE FROM G_LOCKNO");
  }
  // The form goes before the base class closes down. The modified mark is cleared first, so that a
  // test may leave unsaved edits behind. W is null when a test has not come as far as Open or has
  // freed the form itself.
  void TearDown() override {
    if (W) {
      W->SetModified(false);
      W->Free();
    }
    W = nullptr;
    RecruitmentServerTest::TearDown();
  }
  int Script(const char* AName) {
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = '%1'").arg(QLatin1String(AName))).toInt();
  }
  // A candidate of a vector of its own (SPZ) scored by the demo script: MAT
  // 80, INF 40 and a certificate mark of Polish 4; the total typed as 11.
  QString AddCandidate(int ASpz, const char* AScript = "punkty_kandydata") {
    // ASpz goes into SPZ and, behind a 7, into the candidate and folder numbers: 971 gives "7971".
    // POINTS_MANUAL 2 stands for a total typed by hand and 1 for a counted one, so a new candidate
    // starts with a typed 11.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, PROFILE, REC_KIND, GCSE_TYPE, ENR_SEM, ENR_RECR, SEMNO, ENR_SCORE_TOTAL, POINTS_MANUAL, "
                            "ENR_CAND_NO, ENR_FOLDER_NO) VALUES (1, 0, 1, 'Punktowa', 'Paula', 1, 1, 0, %1, 1, 1, 1, 1, 3, "
                            "1, 20251, 1, 1, 11, 2, '7%1', '7%1')")
                 .arg(ASpz));
    // MAX takes the newest row of this SPZ, because the numbers are not unique across the tests:
    // PagePictures counts from 981 to 984, and three other tests use the same ones.
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_STUDENTS WHERE SPZ = %1").arg(ASpz));
    // Each text holds subject, exam type and points, in the order of the columns below. The rows
    // share their candidate, so a test tells them apart by subject.
    for (const char* v : {"1, 1, 80", "2, 1, 40", "3, 11, 4"})
      DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (%1, %2)")
                   .arg(id, QLatin1String(v)));
    // The major's row carries the same faculty, major, specialisation, branch, study type and
    // system as the candidate. This is the link by which a recount gets to the script: with the
    // row deleted, the count ends with "brak kombinacji".
    DirectOk(QStringLiteral("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME, SCRIPT_ID) "
                            "VALUES (1, 1, 1, 1, 0, %1, 1, 1, 'Kierunek %1', 'K%1', %2)")
                 .arg(ASpz)
                 .arg(Script(AScript)));
    return id;
  }
  // W is overwritten without a look at its old value, so a test that opens a second form must free
  // the first one before. The type in TASettings has to be set by then, as the tests expect the
  // pages of that type right after opening.
  void Open(const QString& AID) {
    W = Make<TfrmEnrCandidateAE>(nullptr);
    W->WinType = wtEdit;
    W->WhoID = AID;
    W->ReadFromTable(QStringLiteral("ID='%1'").arg(AID));
    UiTest::ShowAndWait(W);
  }
  // Reads what is stored, not what the form shows, so a test can tell a value that was written
  // from one that was merely displayed. The column name goes into the SQL as it is.
  QString Col(const QString& AID, const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(QLatin1String(AColumn), AID)).trimmed();
  }
  // The grid row of a subject code; -1 when not listed.
  int RowOf(const char* AExamName) {
    // Data rows start after the fixed ones, so the search runs from FixedRows() over the rows now
    // cached. The number found is a grid row and fits SavePointsCell; it holds until the grid is
    // read again.
    TLigGrid* g = W->ogRecrPoints;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(QStringLiteral("CD_EXAM_NAME"), r).trimmed() == QLatin1String(AExamName)) return r;
    return -1;
  }
  // The exam type is not part of the condition, so this suits candidates with one row for the
  // subject. TheResultsBarAddsASubject has two rows for subject 3 and therefore asks with the type
  // as well.
  double Points(const QString& AID, int AExamName) {
    return DirectValue(QStringLiteral("SELECT POINTS FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = %2")
                           .arg(AID)
                           .arg(AExamName))
        .toDouble();
  }
  // The form under test, freed in TearDown. A test that frees it earlier must set it to null or
  // open another at once, or TearDown would free it a second time.
  TfrmEnrCandidateAE* W = nullptr;
};

// Three counts in a row on one form: refused because of unsaved changes, done by the script, and
// broken off by a raising script. Each starts from the state the one before it left.
TEST_P(CandidatePointsServerTest, RecountFromTheFormReadsTheScriptsTotalBack) {
  const QString id = AddCandidate(971);
  Open(id);
  ASSERT_TRUE(W->tsEnrPoints->TabVisible());
  EXPECT_EQ(W->lCalcMethod->Caption(), "Wpisana ręcznie");
  // Unsaved changes: the answer no leaves everything as it was.
  W->eName->SetText(QStringLiteral("PUNKTOWA-NOWAK"));
  ASSERT_TRUE(W->Modified());
  // The answer must be queued before the click, because the question is asked and answered while
  // the handler runs.
  Msgs->Answers.push_back(false);
  Msgs->Clear();
  W->btnCountTotalVQZClick();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Do obliczenia punktów potrzebne jest uprzednie zapisanie danych."));
  EXPECT_EQ(Col(id, "ENR_SCORE_TOTAL"), "11");
  EXPECT_EQ(Col(id, "NAME"), "Punktowa");
  // Drops the mark without saving, so the next click has nothing to ask. The stored name is still
  // "Punktowa".
  W->SetModified(false);

  Msgs->Clear();
  W->btnCountTotalVQZClick();
  // 80 + 20 + 0.4 make the 100.4 expected below; the form shows it with a decimal comma, the
  // database value is compared as a number.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // MAT 80 * 1.0, INF 40 * 0.5 and the certificate mark 4 * 0.1.
  EXPECT_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 100.4);
  EXPECT_EQ(Col(id, "POINTS_MANUAL"), "1");
  EXPECT_EQ(W->eScoreTotal->Text(), "100,4");
  EXPECT_EQ(W->dsEnrScoreTotal->Caption(), "100,4");
  EXPECT_EQ(W->lCalcMethod->Caption(), "Liczona automatycznie");
  EXPECT_EQ(W->EnrRecord()->GetValue("POINTS_MANUAL").trimmed(), "1");
  EXPECT_FALSE(W->Modified()) << "the score columns read back are no change of the form";
  EXPECT_TRUE(W->FbBlockCounting);

  // A raising script: the error, and the points stay as stored.
  DirectOk(QStringLiteral("UPDATE REG_MAJORS SET SCRIPT_ID = %1 WHERE SPZ = 971").arg(Script("punkty_blad")));
  // 55 is written behind the form's back, so that the stored total and the shown 100,4 differ. If
  // the failed count wrote anything the 55 would change, and if the form read the columns back the
  // 100,4 would.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_SCORE_TOTAL = 55 WHERE ID = %1").arg(id));
  Msgs->Clear();
  W->btnCountTotalVQZClick();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("brak wyniku z przedmiotu obowiazkowego")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Col(id, "ENR_SCORE_TOTAL"), "55");
  EXPECT_EQ(W->dsEnrScoreTotal->Caption(), "100,4") << "a failed scoring keeps the total shown";
  EXPECT_EQ(W->eScoreTotal->Text(), "100,4");
}

TEST_P(CandidatePointsServerTest, ResultCellsAreStoredAgainstTheirScale) {
  const QString id = AddCandidate(972);
  Open(id);
  // The page is brought up and its events are processed before the rows are looked for, as RowOf
  // sees cached rows only.
  W->PageControl->SetActivePage(W->tsEnrPoints);
  UiTest::ProcessEvents();
  const int mat = RowOf("1"), pol = RowOf("3");
  ASSERT_GE(mat, 0);
  ASSERT_GE(pol, 0);
  Msgs->Clear();
  // Kind 1 (1 to 6) of the certificate mark: 7 refused, 6 stored; kind 2 of
  // MAT takes a decimal comma.
  const struct {
    int Row;
    const char* Text;
    bool Allowed;
    int Exam;
    // The value in the database after the attempt. The cases build on each other, so a refused one
    // expects what was there before: "x" leaves the 4, and "101" leaves the 72.5 of the case above
    // it.
    double Stored;
  } cases[] = {{pol, "7", false, 3, 4}, {pol, "x", false, 3, 4}, {pol, "6", true, 3, 6}, {mat, "72,5", true, 1, 72.5},
               {mat, "101", false, 1, 72.5}};
  for (const auto& c : cases) {
    // An accepted certificate mark leads to the question about the mean, so an answer must be
    // waiting. A refused mark does not get that far, and an answer queued for it would be left
    // over for a later question.
    if (c.Allowed && c.Exam == 3) Msgs->Answers.push_back(false);  // no mean
    EXPECT_EQ(W->SavePointsCell(QString::fromLatin1(c.Text), c.Row, QStringLiteral("POINTS")), c.Allowed) << c.Text;
    EXPECT_DOUBLE_EQ(Points(id, c.Exam), c.Stored) << c.Text;
  }
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nieprawidłowa wartość dla skali")) << Msgs->Boxes().join('\n').toStdString();
  // Only the editable columns are written.
  EXPECT_FALSE(W->SavePointsCell(QStringLiteral("1"), mat, QStringLiteral("ENR_CAND_ID")));

  // A certificate mark changed: its mean on yes (the only mark of kind 11).
  Msgs->Answers.push_back(true);
  // With one certificate mark the mean is the mark itself, 5. It appears in three forms: a number
  // in the database, "5,000" in the school frame's field and a plain "5" in the form's record.
  EXPECT_TRUE(W->SavePointsCell(QStringLiteral("5"), pol, QStringLiteral("POINTS")));
  EXPECT_DOUBLE_EQ(Col(id, "SS_MEAN").toDouble(), 5);
  EXPECT_EQ(W->frameStudentSSchool->eMean->Text(), "5,000");
  EXPECT_EQ(W->EnrRecord()->GetValue("SS_MEAN"), "5");
}

TEST_P(CandidatePointsServerTest, InterviewAndAdditionalPointsMakeTheTotal) {
  const QString id = AddCandidate(973);
  // AddCandidate marks the total as typed, and then additional points would leave it alone. With 1
  // it counts as automatic, which is what lets the points below change it.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET POINTS_MANUAL = 1 WHERE ID = %1").arg(id));
  Open(id);
  W->btnCountTotalVQZClick();
  ASSERT_EQ(W->eScoreTotal->Text(), "100,4");
  Msgs->Clear();
  // Setting the text already runs the check: 250 lies above the range, so the user is told and the
  // field falls back to the upper limit, 100. The total is then made from the corrected value, not
  // from 250.
  W->eScoreAdd->SetText(QStringLiteral("250"));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("od 0 do 100")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(W->eScoreAdd->Text(), "100");
  // 0 + 100 / 100 + 100.4; the write of the total counts as typed.
  EXPECT_EQ(W->eScoreTotal->Text(), "101,4");
  // The count had left 1 here. Writing the new total turns it to 2, and from then on the total is
  // treated as typed, which is why the interview points below have no effect.
  EXPECT_EQ(W->EnrRecord()->GetValue("POINTS_MANUAL"), "2");
  EXPECT_EQ(W->lCalcMethod->Caption(), "Wpisana ręcznie");
  EXPECT_TRUE(W->Modified());
  // Once typed, interview points no longer change the total.
  W->eScoreIView->SetText(QStringLiteral("20"));
  EXPECT_EQ(W->eScoreTotal->Text(), "101,4");
}

// A total typed by hand: "Punkty dodatkowe" changed is a change of the
// candidate ("Zapisz" lights up) though the total stays. "Oblicz" for a study
// without a scoring script tells the user so and keeps the points shown and
// stored.
TEST_P(CandidatePointsServerTest, TypedPointsLightSaveAndAFailedCountKeepsTheTotal) {
  // The counterpart of the test above: POINTS_MANUAL stays at the 2 of AddCandidate, so the total
  // must keep its 11 whatever is typed beside it.
  const QString id = AddCandidate(979);
  Open(id);
  ASSERT_EQ(W->EnrRecord()->GetValue("POINTS_MANUAL"), "2");
  ASSERT_FALSE(W->Modified());
  W->eScoreAdd->SetText(QStringLiteral("7"));
  EXPECT_TRUE(W->Modified());
  EXPECT_TRUE(W->aSave->Enabled());
  EXPECT_EQ(W->eScoreTotal->Text(), "11");
  // Without this the click below would stop at the question about unsaved changes and not reach
  // the scoring at all.
  W->SetModified(false);

  DirectOk(QStringLiteral("DELETE FROM REG_MAJORS WHERE SPZ = 979"));
  Msgs->Clear();
  W->btnCountTotalVQZClick();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("brak kombinacji")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(W->eScoreTotal->Text(), "11") << "the shown total is not replaced by a failed count";
  EXPECT_EQ(Col(id, "ENR_SCORE_TOTAL").toDouble(), 11.0);
  EXPECT_EQ(Col(id, "POINTS_MANUAL"), "2");
}

// The combo shows one item of that text (the VQZ tests read the texts).
void Named(TLigComboBox* ACombo, const char* AText) {
  // Only the texts are replaced and the keys stay as they were, so this suits code that goes by
  // the text shown. The texts hold Polish letters, hence UTF-8 and not Latin-1.
  TStringList items;
  items.Add(QString::fromUtf8(AText));
  ACombo->SetItems(items);
  ACombo->SetItemIndex(0);
}

TEST_P(CandidatePointsServerTest, TheVQZPageFollowsFacultyMajorAndStudies) {
  TASettings()->RecrType = QStringLiteral("2");
  const QString id = AddCandidate(975);
  Open(id);
  ASSERT_TRUE(W->tsVQZ->TabVisible());
  TframeStudentGeneral* g = W->frameStudentGeneral;
  // Ticks every box before each case, so that a box found clear afterwards was cleared by
  // VQZ_EnableComponents and not left clear by the case before.
  const auto checkAll = [this] {
    for (TLigCheckBox* c : {W->chbInternatGCSE, W->chbVeryGoodGCSE, W->chbTwoLanguageSS, W->chbSportClass1, W->chbVQZ_DeclAZS,
                            W->chbChampionClass, W->chbSportClass2, W->chbSportKlasyf3Year})
      c->SetChecked(true);
  };
  const struct {
    const char *Fac, *Mjr, *Styp, *Ssys;
    // What each row expects: the panel of class boxes, the second sport class box, first-cycle
    // studies and the second points field. Regular follows the study type, not the system: the
    // last row is "zaoczne" and still regular, the fourth is not because of its "uzupełniające
    // magisterskie".
    bool Classes, Sport, Regular, Points2;
  } cases[] = {
      {"Wydział Wychowania Fizycznego", "Wychowanie fizyczne", "stacjonarne I stopnia", "dzienne", true, false, true, false},
      {"Wydział Wychowania Fizycznego", "Turystyka i rekreacja", "stacjonarne I stopnia", "dzienne", false, false, true, false},
      {"Wydział Wychowania Fizycznego", "Sport", "stacjonarne I stopnia", "dzienne", true, true, true, false},
      {"Wydział Wychowania Fizycznego", "Sport", "uzupełniające magisterskie", "zaoczne", true, true, false, false},
      // "fizjo" in any case: never a tourism or sport major.
      {"Wydział FIZJOterapii", "Sport", "stacjonarne I stopnia", "zaoczne", true, false, true, true},
  };
  for (const auto& c : cases) {
    Named(g->ocbFac, c.Fac);
    Named(g->ocbMjr, c.Mjr);
    Named(g->ocbSTyp, c.Styp);
    Named(g->ocbSSys, c.Ssys);
    checkAll();
    // Runs after the combos and the ticks are set, because it works from both: the texts decide
    // what is shown and enabled, and ticks that do not fit are taken away.
    W->VQZ_EnableComponents();
    const std::string at = std::string(c.Mjr) + " / " + c.Styp;
    EXPECT_EQ(W->pVQZ_Klasy->Visible(), c.Classes) << at;
    EXPECT_EQ(W->chbSportClass2->Visible(), c.Sport) << at;
    EXPECT_EQ(W->btnGCSE_Points->Enabled(), c.Regular) << at;
    EXPECT_EQ(W->eVQZ_Points2->Visible(), c.Points2) << at;
    // A class box keeps its tick where the panel is shown and the studies are first-cycle: rows
    // one, three and five. In row four the panel is there, but the ticks go.
    EXPECT_EQ(W->chbSportClass1->Checked(), c.Classes && c.Regular) << at;
    EXPECT_EQ(W->chbChampionClass->Checked(), c.Classes && c.Regular) << at;
    EXPECT_EQ(W->chbSportClass2->Checked(), c.Sport && c.Regular) << at;
    EXPECT_EQ(W->chbVeryGoodGCSE->Checked(), c.Regular && !c.Sport) << at;
    // Takes both conditions together, which leaves the last row alone: row four is "zaoczne" but
    // not first-cycle, and the first three are "dzienne".
    EXPECT_EQ(W->chbVQZ_StudFizjo->Enabled(), c.Regular && QString::fromUtf8(c.Ssys).contains("zaoczne")) << at;
  }
  // "zdolny" enables "zwolnienie całkowite".
  W->chbAcceptedByDoctor->SetChecked(true);
  // The handler is called by hand after the box is set; the order matters, since the result
  // follows the box's new state.
  W->chbAcceptedByDoctorClick();
  EXPECT_TRUE(W->chbExcusedTotally->Enabled());
  W->chbAcceptedByDoctor->SetChecked(false);
  W->chbAcceptedByDoctorClick();
  EXPECT_FALSE(W->chbExcusedTotally->Enabled());
}

TEST_P(CandidatePointsServerTest, TheClassTypeChecksItsBoxes) {
  TASettings()->RecrType = QStringLiteral("2");
  Open(AddCandidate(976));
  TLigComboBox* t = W->ocbVQZ_ClassType;
  ASSERT_GE(t->KeyItems().Count(), 1);
  // The order makes each type replace a different one, so the box of the type before must be
  // cleared as well as the new one ticked. 0 comes last and has to clear them all.
  for (const int k : {2, 1, 3, 0}) {
    TStringList keys, names;
    keys.Add(QString::number(k));
    names.Add(QStringLiteral("klasa %1").arg(k));
    t->SetItems(names);
    t->SetKeyItems(keys);
    t->SetItemIndex(0);
    W->ocbVQZ_ClassTypeChange();
    EXPECT_EQ(W->chbSportClass->Checked(), k != 0) << k;
    // Keys and box names run crosswise: key 2 belongs to chbSportClass1 and key 1 to
    // chbSportClass2. Key 3 is the champion class, and chbSportClass goes with any key but 0.
    EXPECT_EQ(W->chbSportClass1->Checked(), k == 2) << k;
    EXPECT_EQ(W->chbSportClass2->Checked(), k == 1) << k;
    EXPECT_EQ(W->chbChampionClass->Checked(), k == 3) << k;
  }
  EXPECT_TRUE(W->Modified());
  // "klasa sportowa I" with no class type fails the check, and the save with it.
  W->chbSportClass1->SetChecked(true);
  Msgs->Clear();
  EXPECT_FALSE(W->ocbVQZ_ClassTypeValidate());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nie zaznaczono, że kandydat ma klasę sportową")) << Msgs->Boxes().join('\n').toStdString();
  W->PageControl->SetActivePage(W->tsVQZ);
  UiTest::ProcessEvents();
  Msgs->Clear();
  EXPECT_FALSE(W->aSaveExecute());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nie zaznaczono, że kandydat ma klasę sportową")) << Msgs->Boxes().join('\n').toStdString();
  TStringList keys, names;
  keys.Add("2");
  names.Add("klasa 2");
  t->SetItems(names);
  t->SetKeyItems(keys);
  t->SetItemIndex(0);
  // Key 2 is the type that goes with chbSportClass1, so box and type agree and the same check
  // passes.
  EXPECT_TRUE(W->ocbVQZ_ClassTypeValidate());
  W->chbSportClass1->SetChecked(false);
  t->SetItemIndex(-1);
  EXPECT_TRUE(W->ocbVQZ_ClassTypeValidate()) << "no box, no type";
}

TEST_P(CandidatePointsServerTest, DocumentButtonsCheckTheirBoxes) {
  TASettings()->RecrType = QStringLiteral("1");
  Open(AddCandidate(977));
  ASSERT_TRUE(W->tsPapers->TabVisible());
  // Cleared so that the checks of Modified() below speak of the two buttons alone, not of what
  // opening the form did.
  W->SetModified(false);
  W->btnSelectAllClick();
  EXPECT_TRUE(W->chbGCSE->Checked());
  EXPECT_TRUE(W->chbKW->Checked());
  EXPECT_FALSE(W->chbDoubleDocs->Checked()) << "\"Wszystkie\" leaves \"Podwójne dokumenty\"";
  // The two buttons take turns in one place: after "Wszystkie" only "Żaden" is offered, and the
  // other way round.
  EXPECT_FALSE(W->btnSelectAll->Visible());
  EXPECT_TRUE(W->btnSelectNone->Visible());
  EXPECT_FALSE(W->Modified());
  W->chbDoubleDocs->SetChecked(true);
  W->btnSelectNoneClick();
  EXPECT_FALSE(W->chbGCSE->Checked());
  EXPECT_FALSE(W->chbDoubleDocs->Checked()) << "\"Żaden\" clears it";
  EXPECT_TRUE(W->btnSelectAll->Visible());
  EXPECT_FALSE(W->Modified());

  // A group of the second page marks the form changed, the KVD group not.
  W->SetGroupChecked(W->gbKVDDocs, true, false);
  EXPECT_TRUE(W->ocbKVDDyplomZaw->Checked());
  EXPECT_TRUE(W->btnKVDNone->Visible());
  EXPECT_FALSE(W->Modified());
  W->SetGroupChecked(W->gbTDDocs, true, true);
  EXPECT_TRUE(W->cbTDFolder->Checked());
  EXPECT_FALSE(W->btnTDAll->Visible());
  EXPECT_TRUE(W->Modified());
}

TEST_P(CandidatePointsServerTest, PagePictures) {
  const struct {
    int Type;
    // A pointer to the member, not to a page, because every round opens a new form and the page
    // has to be taken from that one.
    TLigAdvPage* TfrmEnrCandidateAE::*Page;
    const char* Name;
  } cases[] = {{5, &TfrmEnrCandidateAE::tsEnrPoints, "points"},
               {2, &TfrmEnrCandidateAE::tsVQZ, "vqz"},
               {1, &TfrmEnrCandidateAE::tsPapers, "papers"},
               {5, &TfrmEnrCandidateAE::tsDocs, "docs"}};
  int spz = 980;
  for (const auto& c : cases) {
    TASettings()->RecrType = QString::number(c.Type);
    const QString id = AddCandidate(++spz);
    Open(id);
    W->btnCountTotalVQZClick();
    TLigAdvPage* page = W->*c.Page;
    ASSERT_TRUE(page->TabVisible()) << c.Name;
    W->PageControl->SetActivePage(page);
    UiTest::ProcessEvents();
    // The results grid is allowed to settle before the picture is taken, so that it shows its
    // rows.
    if (page == W->tsEnrPoints) SettleGrid(W->ogRecrPoints);
    const QImage shot = UiTest::Grab(W);
    EXPECT_FALSE(shot.isNull()) << c.Name;
    if (page == W->tsEnrPoints) EXPECT_GE(W->ogRecrPoints->CachedRowsCurrent(), 3);
    // Without the variable the picture is only checked for being there and nothing is written. The
    // database is part of the file name, so the two runs do not overwrite each other's pictures.
    const QByteArray dir = qgetenv("TARVO_GRAB_DIR");
    if (!dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir))
                    .filePath(QStringLiteral("frmEnrCandidateAE_%1_%2.png").arg(QLatin1String(c.Name), Postgres() ? "pg" : "fb")));
    // The form is freed within the loop, as the next Open would overwrite W and lose it. Null is
    // set for TearDown after the last round.
    W->SetModified(false);
    W->Free();
    W = nullptr;
  }
}


TEST_P(CandidatePointsServerTest, QuickEditOpensTheCurrentResult) {
  Open(AddCandidate(1003));
  W->PageControl->SetActivePage(W->tsEnrPoints);
  TLigGrid* g = W->ogRecrPoints;
  SettleGrid(g);
  ASSERT_GT(g->CachedRowsCurrent(), 0);
  // The button works as a switch. Pressed once, it makes three columns editable in place and opens
  // the editor on the points of the current row; pressed again, it takes the quick edit away from
  // the same three.
  W->btnQuickEditPointsClick();
  EXPECT_TRUE(W->btnQuickEditPoints->Down());
  for (const char* c : {"POINTS", "USED", "OBLIGATORY"}) EXPECT_TRUE(g->GetColDesc(c)->QuickEdit) << c;
  EXPECT_FALSE(g->GetColDesc("VAR_NAME")->QuickEdit);
  EXPECT_TRUE(g->EditorVisible());
  EXPECT_EQ(g->EditorCol(), g->OrderOnGridByColName("POINTS"));
  g->HideCellEditor(false);
  W->btnQuickEditPointsClick();
  EXPECT_FALSE(W->btnQuickEditPoints->Down());
  for (const char* c : {"POINTS", "USED", "OBLIGATORY"}) EXPECT_FALSE(g->GetColDesc(c)->QuickEdit) << c;
}

TEST_P(CandidatePointsServerTest, TypeSixFollowsTheExamKindAndClearsTheTypedResults) {
  TASettings()->RecrType = QStringLiteral("6");
  const QString id = AddCandidate(1004);
  // A fourth result, without points: subject 2 now has one row of type 1 with 40 and one of type
  // 11 still empty. The empty one must outlive the clearing at the end.
  DirectOk(QStringLiteral("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (%1, 2, 11)").arg(id));
  Open(id);
  ASSERT_TRUE(W->tsEnrPoints->TabVisible());
  EXPECT_TRUE(W->btnClearFilled->Enabled()) << "type 6 clears the typed results";
  // The kind of school-leaving exam: the new exam (3 or 4) hides the typed
  // points, the old one shows the certificate's field.
  const struct {
    bool GcseType;
    int Mjr;
    // With the old exam the field stays and the major decides its caption: major 5 keeps "Punkty
    // dodatkowe :", major 1 turns it into "Świadectwo :". With the new exam it is hidden.
    bool AddShown;
    const char* AddCaption;
  } cases[] = {{true, 1, false, "Punkty dodatkowe :"}, {false, 5, true, "Punkty dodatkowe :"}, {false, 1, true, "Świadectwo :"}};
  for (const auto& c : cases) {
    // Texts and caption are put back in each round, because SwitchGCSE empties the one and renames
    // the other. Otherwise a round could pass on what the round before had left.
    W->eScoreIView->SetText("3");
    W->eScoreAdd->SetText("4");
    W->eScoreAdd->SetCaption("Punkty dodatkowe :");
    W->SwitchGCSE(c.GcseType, c.Mjr);
    EXPECT_TRUE(W->tsEnrPoints->TabVisible());
    EXPECT_EQ(W->eScoreAdd->Visible(), c.AddShown) << c.Mjr;
    EXPECT_EQ(W->eScoreAdd->Caption(), QString::fromUtf8(c.AddCaption)) << c.Mjr;
    if (c.GcseType) {
      EXPECT_FALSE(W->eScoreIView->Visible());
      EXPECT_TRUE(W->eScoreIView->Text().isEmpty());
      EXPECT_TRUE(W->eScoreAdd->Text().isEmpty());
      EXPECT_FALSE(W->btnCountCertMean->Visible());
      EXPECT_FALSE(W->btnCountCertMean->Enabled());
    }
  }
  // "Skasuj punkty": "Nie" keeps the results, "Tak" deletes those with points.
  const auto count = [&] {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = %1").arg(id)).toInt();
  };
  Msgs->Answers.push_back(false);
  W->btnClearFilledClick();
  EXPECT_EQ(count(), 4);
  Msgs->Answers.push_back(true);
  // Of the four rows the three with points go (80, 40 and 4), which leaves the empty one of
  // subject 2.
  W->btnClearFilledClick();
  EXPECT_EQ(count(), 1) << "the result not yet known stays";
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CD_EXAM_NAME FROM ENR_POINTS WHERE ENR_CAND_ID = %1").arg(id)).trimmed(), "2");
}

TEST_P(CandidatePointsServerTest, TheResultsBarAddsASubject) {
  const QString id = AddCandidate(981);
  Open(id);
  W->PageControl->SetActivePage(W->tsEnrPoints);
  UiTest::ProcessEvents();
  const int rows = W->ogRecrPoints->CachedRowsCurrent();
  EXPECT_EQ(rows, 3);
  // Must exist before the insert is clicked, because that call does not return until the dialog is
  // closed. A modal form of another class is left alone, and Calls() then shows that one dialog
  // came up.
  UiTest::ModalResponder add([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmRegMarkAE*>(&AForm);
    if (!f) return;
    f->cmbExamName->SetSelectedKey("3");
    // The exam types are loaded for the chosen subject, so the subject comes first, then the
    // reload, then the type.
    f->ReloadTypes();
    f->cmbExamType->SetSelectedKey("1");
    f->btnOKClick();
  });
  W->LigNavButtonClick(onbInsert);
  UiTest::ProcessEvents();
  EXPECT_EQ(add.Calls(), 1);
  // The type is part of the condition because subject 3 already has its certificate mark of type
  // 11. A missing row would read as 0 too, so it is the grid's row count below that proves the
  // insert.
  EXPECT_DOUBLE_EQ(DirectValue(QStringLiteral("SELECT POINTS FROM ENR_POINTS WHERE ENR_CAND_ID = %1 AND CD_EXAM_NAME = 3 "
                                              "AND CD_EXAM_TYPE = 1").arg(id)).toDouble(), 0) << "kind 2 starts at 0";
  EXPECT_EQ(W->ogRecrPoints->CachedRowsCurrent(), rows + 1) << "the grid read again";
}

TEST_P(CandidatePointsServerTest, DocumentsCountContractAndExamKind) {
  const QString id = AddCandidate(982);
  const QString other = AddCandidate(983);
  // Both candidates get the same interview time, so a count for that hour must give 2 and not just
  // the one who is open. The flag is a real boolean on PostgreSQL and the letter T on the other
  // database.
  for (const QString& c : {id, other})
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET TD_INTERVIEW = %1, ENR_IVIEW_TIME = '2026-06-01 10:00:00', PESEL = "
                            "'02210112345' WHERE ID = %2")
                 .arg(Postgres() ? "TRUE" : "'T'", c));
  Open(id);
  W->odtfInterviewTime->SetPickedDate("2026-06-01");
  W->odtfInterviewTime->SetPickedTime("10:00:00");
  Msgs->Clear();
  W->btnCountCandidatesClick();
  EXPECT_EQ(W->LastInterviewCount, 2);
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Liczba zapisanych kandydatów: <B>2</B>")) << Msgs->Boxes().join('\n').toStdString();
  W->odtfInterviewTime->SetPickedTime("11:00:00");
  W->btnCountCandidatesClick();
  EXPECT_EQ(W->LastInterviewCount, 0);

  // The contract number of the study system, major and PESEL.
  QString expected;
  // The expected number comes from the same function the form uses, so this checks that the form
  // hands over the right system, major and PESEL. The look for the PESEL afterwards rules out two
  // empty texts being equal.
  TOOL_MakeContractNo(1, 1, W->frameStudentPersonal->ePESEL->Text().trimmed(), expected);
  W->btnCntrNoGenClick();
  EXPECT_EQ(W->eCntrNumber->Text(), expected);
  EXPECT_TRUE(W->eCntrNumber->Text().contains("02210112345"));
  // "Drukuj..." waits for the changes to be saved.
  W->SetModified(true);
  EXPECT_FALSE(W->btnCntrPrint->Enabled());
  W->SetModified(false);
  EXPECT_TRUE(W->btnCntrPrint->Enabled());

  // Another kind of school-leaving exam shows its own results: none here.
  W->PageControl->SetActivePage(W->tsEnrPoints);
  UiTest::ProcessEvents();
  EXPECT_GE(RowOf("1"), 0);
  // The candidate's own exam type is 1 and the row was listed under it just before. Choosing the
  // old exam changes the grid's filter to type 2, under which he has no results.
  W->frameStudentSSchool->cmbGcseType->SetItemIndexCh(W->frameStudentSSchool->cmbGcseType->Items().IndexOf("stara matura"));
  EXPECT_TRUE(W->ogRecrPoints->SQL_Filter.contains("CD_GCSE_TYPE=2")) << W->ogRecrPoints->SQL_Filter.toStdString();
  EXPECT_EQ(RowOf("1"), -1);
}

TEST_P(CandidatePointsServerTest, EventsAreWrittenAtOnceWithoutADateAsNull) {
  const QString id = AddCandidate(1001);
  const QString other = AddCandidate(1002);
  // Two rows that must stay out of the list, each for one reason: this one has the right kind but
  // another candidate, the next has the right candidate but another kind. Both are counted again
  // at the end to show that the delete spared them.
  DirectOk(QStringLiteral("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, SUBKIND) VALUES (%1, 4, 'Cudze', 1)").arg(other));
  DirectOk(QStringLiteral("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1) VALUES (%1, 1, 'Nagroda')").arg(id));
  Open(id);
  W->PageControl->SetActivePage(W->tsDocs);
  UiTest::ProcessEvents();
  ASSERT_TRUE(W->gbEwdEvents->Visible());
  EXPECT_EQ(W->ogEwdEvents->CachedRowsCurrent(), 0) << "another candidate's event and a prize are not listed";
  EXPECT_FALSE(W->mEwdEvent->Enabled());
  // The text is put in place of a column, so an expression such as COUNT(*) works as well. It
  // expects one event for the candidate, which holds because the cases edit a single row.
  const auto event = [&](const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENT_INFO WHERE STUD_ID = %2 AND KIND = 4")
                           .arg(QLatin1String(AColumn), id)).trimmed();
  };
  // Each post writes at once: the candidate itself stays unchanged.
  const struct {
    const char* Text;
    const char* Date;   // picked; empty: none
    const char* Kind;
    // One row goes through all cases: the first inserts it, the others edit it. The date runs from
    // none to 2026-05-04 and back to none, so the last case shows that a stored date is really
    // turned back to NULL. The quotes in the first text must come through the SQL unharmed.
    const char* Stored; // DATE1 as read back; empty: NULL
  } cases[] = {{"Laureat 'Olimpiady' fizycznej", "", "1", ""},
               {"Laureat olimpiady", "2026-05-04", "2", "2026-05-04"},
               {"Bez daty znowu", "", "0", ""}};
  bool first = true;
  for (const auto& c : cases) {
    W->SetModified(false);
    W->NavEwdEventsButtonClick(first ? onbInsert : onbEdit);
    first = false;
    // Stops here if the panel did not go into insert or edit, as there would be nothing to post.
    ASSERT_NE(W->EwdEventMode(), wtNone) << c.Text;
    EXPECT_TRUE(W->mEwdEvent->Enabled());
    W->mEwdEvent->SetText(QString::fromUtf8(c.Text));
    W->dpEwdEventDate->SetIBDate(QString::fromLatin1(c.Date));
    W->ocbEwdEventKind->SelectItemByKey(QString::fromLatin1(c.Kind));
    EXPECT_TRUE(W->PostEwdEvent()) << c.Text;
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1 AND KIND = 4").arg(id)), "1");
    EXPECT_EQ(event("DESCR1"), QString::fromUtf8(c.Text));
    if (*c.Stored) EXPECT_EQ(event("DATE1").left(10), QString::fromLatin1(c.Stored)) << c.Text;
    // Counted with IS NULL, because an empty text read back would not tell a missing date from an
    // empty one.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1 AND KIND = 4 AND DATE1 IS NULL")
                              .arg(id)),
              *c.Stored ? "0" : "1");
    EXPECT_EQ(event("SUBKIND"), QString::fromLatin1(c.Kind));
    EXPECT_EQ(W->ogEwdEvents->CachedRowsCurrent(), 1);
    EXPECT_EQ(W->mEwdEvent->Text(), QString::fromUtf8(c.Text)) << "the panel shows the row read back";
    EXPECT_FALSE(W->mEwdEvent->Enabled());
    EXPECT_FALSE(W->Modified());
  }
  // Abort leaves the row as it was.
  W->NavEwdEventsButtonClick(onbEdit);
  W->mEwdEvent->SetText("porzucone");
  W->NavEwdEventsButtonClick(onbAbort);
  EXPECT_EQ(event("DESCR1"), "Bez daty znowu");
  // Delete asks first: "Nie" keeps the row, "Tak" deletes it alone.
  Msgs->Answers.push_back(false);
  W->NavEwdEventsButtonClick(onbDelete);
  EXPECT_EQ(W->ogEwdEvents->CachedRowsCurrent(), 1);
  Msgs->Answers.push_back(true);
  W->NavEwdEventsButtonClick(onbDelete);
  EXPECT_EQ(W->ogEwdEvents->CachedRowsCurrent(), 0);
  EXPECT_EQ(event("COUNT(*)"), "0");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1").arg(other)), "1");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1 AND KIND = 1").arg(id)), "1");

  // The demo candidate 103 shows his two events, chronologically.
  W->SetModified(false);
  // W points to a freed form until Open on the next line gives it a new one, so nothing may use it
  // in between.
  W->Free();
  Open(DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE REC_KIND = 3 AND ENR_CAND_NO = '103'"));
  W->PageControl->SetActivePage(W->tsDocs);
  UiTest::ProcessEvents();
  TLigGrid* g = W->ogEwdEvents;
  // The loop below reads exactly two rows, so it must not start with fewer.
  ASSERT_EQ(g->CachedRowsCurrent(), 2);
  QStringList texts;
  for (int r = g->FixedRows(); r < g->FixedRows() + 2; ++r) texts << g->GetCell("DESCR1", r).trimmed();
  EXPECT_TRUE(texts.contains("Laureat olimpiady matematycznej")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("Odwołanie od decyzji komisji")) << texts.join('|').toStdString();
}

TEST_P(CandidatePointsServerTest, TheDocumentGroupFollowsTheTypeAndTheDegree) {
  const struct {
    int Type;
    int STyp;          // DIC_STYP: 1 first-cycle, 2 second-cycle
    bool Up;           // type 5's group in place of the standard one
    bool Diploma;
    bool Events;
  } cases[] = {{5, 1, true, false, true}, {5, 2, true, true, true}, {4, 2, false, false, true}, {6, 1, false, false, false}};
  int spz = 1010;
  for (const auto& c : cases) {
    TASettings()->RecrType = QString::number(c.Type);
    const QString id = AddCandidate(++spz);
    // Has to come before Open, because the form chooses its document group from the study type it
    // reads.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET STYP = %1 WHERE ID = %2").arg(c.STyp).arg(id));
    Open(id);
    const std::string name = "type " + std::to_string(c.Type) + ", study type " + std::to_string(c.STyp);
    ASSERT_TRUE(W->tsDocs->TabVisible()) << name;
    EXPECT_EQ(W->gbTDUPDocs->Visible(), c.Up) << name;
    EXPECT_EQ(W->gbTDDocs->Visible(), !c.Up) << name;
    EXPECT_EQ(W->gbEwdEvents->Visible(), c.Events) << name;
    // The diploma transcript belongs to type 5's group, so it is looked at only where that group
    // is shown; its second-cycle row expects it, its first-cycle row does not.
    if (c.Up) EXPECT_EQ(W->cbTDDiplomaTranscript->Visible(), c.Diploma) << name;
    if (c.Type == 6) EXPECT_FALSE(W->cbTDEnvelope->Visible());
    // "Wszystkie" of the group shown checks its boxes and marks the form changed.
    W->SetModified(false);
    TLigGroupBox* group = c.Up ? W->gbTDUPDocs : W->gbTDDocs;
    W->SetGroupChecked(group, true, true);
    EXPECT_TRUE((c.Up ? W->cbTDGCSE : W->cbTDCertificate)->Checked()) << name;
    EXPECT_FALSE((c.Up ? W->cbTDCertificate : W->cbTDGCSE)->Checked()) << "the other group's boxes stay: " << name;
    EXPECT_TRUE((c.Up ? W->btnTDUPNone : W->btnTDNone)->Visible());
    EXPECT_FALSE((c.Up ? W->btnTDUPAll : W->btnTDAll)->Visible());
    EXPECT_TRUE(W->Modified());
    W->SetGroupChecked(group, false, true);
    EXPECT_FALSE((c.Up ? W->cbTDGCSE : W->cbTDCertificate)->Checked()) << name;
    // The group's button leads to the certificate's details.
    W->PageControl->SetActivePage(W->tsDocs);
    // The button is looked up by its name, which differs by group; a renamed button gives null and
    // the test stops before the click.
    auto* details = W->FindComponent(c.Up ? "osbCertDetailsTDUPDocs" : "osbCertDetailsTDDocs");
    ASSERT_NE(details, nullptr);
    dynamic_cast<TLigBitBtn*>(details)->Click();
    EXPECT_EQ(W->PageControl->ActivePage(), W->tsSSchool) << name;
    W->SetModified(false);
    W->Free();
    W = nullptr;
  }
}

TEST_P(CandidatePointsServerTest, ReturnDocumentsPrintTheCandidatesVariables) {
  // The calculator, the log and the PDF's file name are set before the click, because the whole
  // printout is made within it.
  InstallExpressionCalculator();
  InstallPrintoutLog();
  // The directory is deleted with this object at the end of the test, so the PDF must be read
  // before that.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TDefaultReportsWindow::PdfFileName() = dir.filePath("zwrot.pdf");
  const QString id = AddCandidate(984);
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_IVIEW_TIME = '2026-06-01 10:30:00', PESEL = '02210112345', "
                          "ENR_SCORE_TOTAL = 101.5 WHERE ID = %1")
               .arg(id));
  DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE) VALUES (%1, '12', "
                          "'10201026', '0001', '01', '00', '98400000')").arg(id));
  Open(id);
  W->btnPrintDocumentsClick();
  // The hook is global and would go on into the tests that follow, so it is taken away as soon as
  // the printout is done.
  PrintoutLogHook = nullptr;
  QProcess text;
  // Needs the pdftotext program on the machine; "-" sends the text to standard output. It gets up
  // to 30 seconds.
  text.start("pdftotext", {TDefaultReportsWindow::PdfFileName(), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  QStringList lines;
  for (QString line : QString::fromUtf8(text.readAllStandardOutput()).split('\n')) {
    // Blank lines and outer spaces are dropped, so the comparison is about the words and their
    // order, not the layout.
    line = line.trimmed();
    if (line.isEmpty()) continue;
    lines << line;
  }
  QFile golden(QStringLiteral(TARVO_GOLDEN_DIR "/return-documents.txt"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  // Only the ends of the golden file are trimmed, not its lines, so it must hold no blank lines
  // inside and no spaces around a line; either would make the lists differ.
  const QStringList expected = QString::fromUtf8(golden.readAll()).trimmed().split('\n');
  EXPECT_EQ(lines, expected) << lines.join('\n').toStdString();
  EXPECT_FALSE(VariableCUBE().FindVariable("ENR_IVIEW_LDATE")) << "the variables go after the printout";
  EXPECT_FALSE(W->Visible()) << "an unchanged edit form closes itself after the printout";
}

// Bool() runs every TEST_P here twice, once for each database; Postgres() tells a test which one
// it is on.
INSTANTIATE_TEST_SUITE_P(Db, CandidatePointsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
