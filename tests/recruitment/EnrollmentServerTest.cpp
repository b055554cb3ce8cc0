// The recruitment window on both databases against the demo candidates:
// the filter text of the edge cases (the base alone, "Aktualni" glued, a
// faculty-only alternative, a system of study without its major, the
// preference numbers re-read by semester, a forced build error keeping the
// base condition), every filter control once with the rows read equal to a
// direct COUNT, the deletion of a candidate with its points, survey,
// events and photo (a shared photo stays, a failed step leaves every row),
// the searches by number, surname, previous surname and album, and the
// details' town line.

#include <QFile>
#include <QProcess>
#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/UiTest.h"
#include "recruitment/window/taEnrFilters.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/tools/taReportWindows.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/recruitment/RecruitmentServerFixture.h"

namespace {

// Runs the window against a test server and checks it by a second route. Shown opens the window, a
// test sets its controls, Apply re-reads the grid, and Rows, Column and GoTo read the grid's
// cache, while Count and DirectValue ask the database directly, so the window's own filter text
// does not vouch for itself. Message boxes gather in Msgs and are answered from Msgs->Answers;
// Script plants a server error for a matching statement. Postgres() tells which of the two
// databases the run uses, for conditions whose literals differ.
class EnrollmentServerTest : public RecruitmentServerTest {
protected:
  // The window goes before the base fixture is torn down, so it closes while the fixture still
  // stands. Window is null if the test stopped before Shown.
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    RecruitmentServerTest::TearDown();
  }
  // RecrType must be set before the window is made, because the window takes its layout from it:
  // type 5, for instance, numbers by ENR_FOLDER_NO. The fixture keeps the pointer and frees it, so
  // a test must not, and a second call in one test would lose the first window.
  TfrmEnrollment* Shown(const char* AType = "1") {
    TASettings()->RecrType = QString::fromLatin1(AType);
    Window = Make<TfrmEnrollment>(nullptr);
    UiTest::ShowAndWait(Window);
    SettleGrid(Window->gCandidates);
    return Window;
  }
  // Changing a control does not re-read the grid by itself; the action does, and the wait lets the
  // read finish before Rows or Column look at it.
  void Apply() {
    Window->acApplyFilterExecute();
    SettleGrid(Window->gCandidates);
  }
  // Counts the rows in the grid's cache, not in the whole result. The two agree only while the
  // result fits the cache, as with the demo candidates; with 400 candidates this stays at 111 or
  // less.
  int Rows() const { return Window->gCandidates->CachedRowsCurrent(); }
  // Each filter control chosen alone and applied: the rows a direct COUNT
  // of its condition finds, fewer than all.
  struct TFilterCase {
    const char* Name;
    std::function<void()> Choose;
    // Plain SQL for the database in use, without the base condition, which Count adds.
    QString Where;
  };
  void ExpectCounts(const std::vector<TFilterCase>& ACases) {
    TfrmEnrollment* w = Window;
    for (const TFilterCase& c : ACases) {
      SCOPED_TRACE(c.Name);
      // Clearing first keeps the cases independent; otherwise each condition would be joined to
      // those of the cases before it.
      w->btnClearAllClick();
      c.Choose();
      Apply();
      const int expected = Count(c.Where);
      EXPECT_EQ(Rows(), expected) << w->gCandidates->SQL_Filter.toStdString();
      // A control that added nothing to the filter would show all the candidates, so a case must
      // also narrow the list.
      EXPECT_LT(Rows(), Count("1=1")) << w->gCandidates->SQL_Filter.toStdString();
      // Once applied, the filter must no longer count as changed.
      EXPECT_FALSE(w->FilterModified());
    }
    EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
  }
  // The brackets round the condition matter when it holds an OR: in "FAC = 2 OR (...)" the second
  // alternative would otherwise escape the REC_KIND limit. "1=1" counts all the candidates.
  int Count(const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103) AND (%1)").arg(AWhere)).toInt();
  }
  // Values come in the grid's current order, starting below the fixed heading rows, so equal
  // indexes of two columns mean the same row. Only cached rows are included.
  QStringList Column(const char* AColumn) {
    TLigGrid* g = Window->gCandidates;
    QStringList out;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      out << g->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  // Moves to the first cached row with the value. If there is none, it returns false and leaves
  // the current row alone, so callers that go on to delete assert the result first.
  bool GoTo(const char* AColumn, const QString& AValue) {
    TLigGrid* g = Window->gCandidates;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(QString::fromLatin1(AColumn), r).trimmed() == AValue) {
        g->GoToDataRow(r);
        return true;
      }
    return false;
  }
  // The majors-dictionary entry of a study vector.
  QString MajorID(int AFac, int AMjr, int ASpc) {
    // Each level must match exactly, so a zero names the shallower entry: MajorID(2, 0, 0) is
    // faculty 2 itself, MajorID(1, 1, 0) a major without a speciality. Only entries of university
    // 1 with no specialization are considered.
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    for (const TMajorsEntry* e : *majors)
      if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == AFac && e->StudyVector.FMajor == AMjr &&
          e->StudyVector.FSpeciality == ASpc && e->StudyVector.FSpecialization == 0)
        return QString::number(e->ID);
    return QString();
  }
  // Calls the edit's key handler directly with character 13, the Enter key, so the search runs
  // without a real keyboard event or focus.
  void Enter(TLigEdit* AEdit, const QString& AText) {
    AEdit->SetText(AText);
    QChar enter(13);
    AEdit->OnKeyPress(AEdit, enter);
    SettleGrid(Window->gCandidates);
  }

  // The boxes other than the questions asked.
  QStringList Problems() const {
    QStringList out = Msgs->Boxes();
    // The confirmation before a delete is expected, so it is no problem. The erasing works on a
    // copy; Msgs keeps its full list for tests that look for a certain box.
    out.erase(std::remove_if(out.begin(), out.end(), [](const QString& B) { return B.startsWith("question:"); }), out.end());
    return out;
  }

  // Set by Shown and freed in TearDown; the tests hold plain copies of the pointer.
  TfrmEnrollment* Window = nullptr;
};

// Compared character for character with the start of the built filter, so the spacing and the
// small "in" count.
const QString Base = QStringLiteral("(REC_KIND in (3,103))");

// The steps share one window, so each puts its controls back before the next; a leftover choice
// would show up in the next expected text. PrepareFilter only returns the text, and the grid is
// read anew by Apply.
TEST_P(EnrollmentServerTest, TheFilterTextOfTheEdgeCases) {
  TfrmEnrollment* w = Shown();
  // Nothing chosen: the base condition alone, and every candidate.
  EXPECT_EQ(w->PrepareFilter(), Base);
  // Opening the window has already applied the filter, without a call of Apply.
  EXPECT_EQ(w->gCandidates->SQL_Filter, Base);
  EXPECT_EQ(Rows(), Count("1=1"));

  // "Aktualni" glued to the base; with "Przyjęci " both keys as they stand.
  w->cbArchival->SetItemIndex(1);
  EXPECT_EQ(w->PrepareFilter(), Base + "and REC_KIND<100");
  w->ocbAcceptStatus->SetItemIndex(1);
  EXPECT_EQ(w->PrepareFilter(), Base + "and REC_KIND<100 AND ENR_ACCEPTED='T'");
  Apply();
  // The window's text says 'T' on both databases, while the direct count bypasses the program and
  // needs the database's own literal, TRUE on Postgres.
  EXPECT_EQ(Rows(), Count(QStringLiteral("REC_KIND < 100 AND ENR_ACCEPTED = %1").arg(Postgres() ? "TRUE" : "'T'")));
  w->cbArchival->SetItemIndex(0);
  w->ocbAcceptStatus->SetItemIndex(0);

  // A faculty entry gives its faculty alone; with a major of another
  // faculty the two alternatives.
  w->ofMajors->SelectKey(MajorID(2, 0, 0));
  EXPECT_EQ(w->PrepareFilter(), Base + " and ((FAC=2))");
  w->ofMajors->SelectKey(MajorID(1, 1, 1));
  // SelectKey adds to the choice, so faculty 2 from the step above is still chosen. The text does
  // not follow the order of choosing: faculty 1's major was chosen second and stands first.
  EXPECT_EQ(w->PrepareFilter(), Base + " and ((FAC=1 AND MJR=1 AND SPC=1) OR (FAC=2))");
  Apply();
  EXPECT_EQ(Rows(), Count("FAC = 2 OR (FAC = 1 AND MJR = 1 AND SPC = 1)"));
  w->ofMajors->ResetAll(true);

  // A system of the second preference without its major adds nothing;
  // with the major the system goes inside its bracket.
  w->ofSSYSPref2->SelectKey("2");
  EXPECT_EQ(w->PrepareFilter(), Base);
  w->ofMajorsPref2->SelectKey(MajorID(1, 1, 0));
  EXPECT_EQ(w->PrepareFilter(), Base + " and ((((JXQ_PREF_FAC_2=1 AND JXQ_PREF_MJR_2=1)) and JXQ_PREF_SSYS_2 in (2)))");
  Apply();
  EXPECT_EQ(Rows(), Count("JXQ_PREF_FAC_2 = 1 AND JXQ_PREF_MJR_2 = 1 AND JXQ_PREF_SSYS_2 = 2"));
  w->ofMajorsPref2->ResetAll(true);
  w->ofSSYSPref2->ResetAll(true);

  // The preference numbers follow the chosen semesters; a chosen number
  // that no longer occurs drops out.
  DirectOk("UPDATE E_STUDENTS SET SEQ = 4 WHERE REC_KIND = 3 AND ENR_SEM = 20252 AND SEQ = 1 AND ENR_CAND_NO = '10'");
  w->ofSemester->SelectKey("20252");
  // Called for its side effect: building the filter refills lfSeq from the chosen semesters, and
  // only then is there a 4 in the list to select.
  w->PrepareFilter();
  EXPECT_EQ(w->lfSeq->Items().Count(), DirectValue("SELECT COUNT(DISTINCT SEQ) FROM E_STUDENTS WHERE REC_KIND = 3 AND ENR_SEM = 20252").toInt());
  w->lfSeq->SelectKey("4");
  w->ofSemester->ResetAll(true);
  w->ofSemester->SelectKey("20251");
  // Semester 20252 had number 4 from the update above. With 20251 chosen instead, this build
  // re-reads the list, finds no 4, and so leaves the SEQ condition out.
  const QString f = w->PrepareFilter();
  EXPECT_FALSE(f.contains("SEQ in")) << f.toStdString();
  EXPECT_EQ(f, Base + " and ENR_SEM in (20251)");

  // The practical exam: the bare comparison when nothing else is there.
  EXPECT_EQ(EnrPracticalExam(1, QString()), "VQZ_POINTS_EXAM1>=12");
  // The limit is 12 points: choice 1 asks for at least 12, choice 2 for fewer. With a filter
  // already there, the comparison is bracketed and joined by "and".
  EXPECT_EQ(EnrPracticalExam(2, Base), Base + " and (VQZ_POINTS_EXAM1<12)");
  EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, AFailedBuildKeepsTheBaseCondition) {
  TfrmEnrollment* w = Shown();
  // The pattern matches the statement that re-reads the preference numbers for the chosen
  // semesters, so the failure comes in the middle of building the filter.
  Script("02", "*REC_KIND=3 AND ENR_SEM IN*", "ERROR{#}B021:brak tabeli{|}", true);
  w->ofSemester->SelectKey("20252");
  // The semester was chosen properly, yet its condition is missing too: a failed build gives up
  // the whole text rather than returning the part built so far.
  EXPECT_EQ(w->PrepareFilter(), Base);
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("(PrepareFilter) Błąd podczas przygotowywania filtru dla siatki !"))
      << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, EveryFilterControlReadsWhatADirectCountFinds) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  const QString n = Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'");
  // A candidate of a district's village, disabled, who brought photographs;
  // another of a city.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PA_POWIAT = 2, TOWN_SIZE = 2, DISABILITY = %1, TD_PHOTOS = %1 "
                          "WHERE ENR_CAND_NO = '10'")
               .arg(t));
  // With candidate 10 at size 2 and candidate 17 at size 3, both town cases, the village (2) and
  // the city (1, 3), have a row to find.
  DirectOk("UPDATE E_STUDENTS SET TOWN_SIZE = 3 WHERE ENR_CAND_NO = '17'");
  // Opened after the updates, so the first read already sees the changed candidates.
  TfrmEnrollment* w = Shown();
  const std::vector<TFilterCase> cases = {
      {"Nabór", [w] { w->ofRecruitment->SelectKey("2"); }, "ENR_RECR = 2"},
      {"Uczelnia", [w] { w->ofUnv->SelectKey("2"); }, "UNV = 2"},
      {"Dyplom", [w] { w->ofSTYP->SelectKey("2"); }, "STYP = 2"},
      {"System", [w] { w->ofSSYS->SelectKey("2"); }, "SSYS = 2"},
      {"Filia", [w] { w->ofBranch->SelectKey("2"); }, "BRANCH = 2"},
      {"Daty rek.",
       [w] {
         // The expected BETWEEN takes in both end dates, so the range control must include them as
         // well. The full range has to be off for the two dates to limit anything.
         w->orfDates->SetDateFrom(EncodeDate(2025, 7, 5));
         w->orfDates->SetDateTo(EncodeDate(2025, 7, 12));
         w->orfDates->SetFullRange(false);
       },
       "ENR_DATE BETWEEN '2025-07-05' AND '2025-07-12'"},
      {"Semestr", [w] { w->ofSemester->SelectKey("20252"); }, "ENR_SEM = 20252"},
      {"Rok", [w] { w->ofYearNo->SelectKey("2"); }, "YEARNO = 2"},
      {"Oznaczeni", [w] { w->cbMarked->SetItemIndex(1); }, "MARKED = " + t},
      {"Przyjęci", [w] { w->ocbAcceptStatus->SetItemIndex(3); }, "IS_ENR_ACCEPTED = " + n},
      {"Archiwa", [w] { w->cbArchival->SetItemIndex(2); }, "REC_KIND >= 100"},
      {"Wolni sł.", [w] { w->ocbAuditing->SetItemIndex(1); }, "AUDITING_STUDENT = " + t},
      {"Profil", [w] { w->ofProfile->SelectKey("2"); }, "PROFILE = 2"},
      {"Płeć", [w] { w->ocbSex->SetItemIndex(2); }, "SEX = 'K'"},
      {"Wojew.", [w] { w->ofProvince->SelectKey("6"); }, "PA_PROVINCE = '6'"},
      {"Powiat", [w] { w->ofPowiat->SelectKey("2"); }, "PA_POWIAT = 2"},
      {"Miasto: wieś", [w] { w->ocbTown->SetItemIndex(2); }, "TOWN_SIZE IN (2)"},
      {"Miasto: miasto", [w] { w->ocbTown->SetItemIndex(1); }, "TOWN_SIZE IN (1, 3)"},
      {"Niepełnosp.", [w] { w->cbDisability->SetItemIndex(1); }, "DISABILITY = " + t},
      {"Zdjęcia", [w] { w->ocbPictures->SetItemIndex(1); }, "TD_PHOTOS = " + t},
      {"Zdjęcie", [w] { w->ocbPhoto->SetItemIndex(1); }, "PHOTO_ID > 0"},
      {"Matura", [w] { w->fiGcseType->SelectKey("2"); }, "GCSE_TYPE = 2"},
      {"Punkty", [w] { w->ocbPointsCalc->SetItemIndex(2); }, "POINTS_MANUAL = 2"},
      {"Wpisowe", [w] { w->ocbFee->SetItemIndex(2); }, "TD_PMENT_RECEIPT = " + n},
      {"Umowa", [w] { w->ocbContract->SetItemIndex(1); }, "TD_CONTRACT = " + t},
      {"Rezygn.", [w] { w->ocbResignStatus->SetItemIndex(1); }, "ENR_RESIGN = " + t},
      {"Św.mat.", [w] { w->ocbGCSE->SetItemIndex(1); }, "TD_GCSE = " + t},
      {"Bad.lek.", [w] { w->ocbExamination->SetItemIndex(1); }, "TD_EXAMINATION = " + t},
      {"Prz.z Pref",
       [w] { w->ocbAcceptedThroughPreference->SetItemIndex(1); },
       "ENR_ACCEPTED = " + t +
           " AND ((FAC = JXQ_PREF_FAC_1 AND MJR = JXQ_PREF_MJR_1 AND SSYS = JXQ_PREF_SSYS_1 AND STYP = JXQ_PREF_STYP_1 AND "
           "BRANCH = JXQ_PREF_BRANCH_1) OR (FAC = JXQ_PREF_FAC_2 AND MJR = JXQ_PREF_MJR_2 AND SSYS = JXQ_PREF_SSYS_2 AND "
           "STYP = JXQ_PREF_STYP_2 AND BRANCH = JXQ_PREF_BRANCH_2) OR (FAC = JXQ_PREF_FAC_3 AND MJR = JXQ_PREF_MJR_3 AND "
           "SSYS = JXQ_PREF_SSYS_3 AND STYP = JXQ_PREF_STYP_3 AND BRANCH = JXQ_PREF_BRANCH_3))"},
      {"Kier. (P.1)", [w, this] { w->ofMajorsPref1->SelectKey(MajorID(2, 1, 0)); },
       "JXQ_PREF_FAC_1 = 2 AND JXQ_PREF_MJR_1 = 1"},
      {"Status zdj.", [w] { w->lfPhotoStatus->SelectKey("1"); }, "PHOTO_STATUS = 1"},
      {"Język 1", [w] { w->ofLanguage->SelectKey("2"); }, "ENR_LANG_1 = 2"},
      {"Poz. jęz.1", [w] { w->ofLangLevel->SelectKey("1"); }, "ENR_LANG_1_LEV = 1"},
      {"Dodatki",
       [w] {
         // Two controls make one condition: the first picks the field, here item 0 for OL_BIOLOGY,
         // the second the wanted value, here yes.
         w->cmbExtras->SetItemIndex(0);
         w->cmbExtrasFilter->SetItemIndex(1);
       },
       "OL_BIOLOGY = " + t},
      {"Nr. pref.",
       [w] {
         // The list of preference numbers is filled while a filter is built, so one build has to
         // run before number 2 can be selected.
         w->PrepareFilter();
         w->lfSeq->SelectKey("2");
       },
       "SEQ = 2"},
  };
  ExpectCounts(cases);
}

// The VQZ page of type 2: each control once against a direct COUNT.
TEST_P(EnrollmentServerTest, EveryVQZFilterControlReadsWhatADirectCountFinds) {
  const QString t = Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET VQZ_OBLIGATION = %1, VQZ_ACCEPTED_BY_DOC = %1, VQZ_APPEAL = %1, "
                          "VQZ_EXCUSED = %1, VQZ_MARKS_CERTIF = %1, VQZ_EXTENDED_GCSE = %1, VQZ_SPORT_CLASS1 = %1, "
                          "EFFECTS_CONFIRMED = %1, VQZ_SPORT_CLASS = 2, VQZ_POINTS_EXAM1 = 12 WHERE ENR_CAND_NO = '10'")
               .arg(t));
  // The two candidates stand on either side of the practical exam's limit: 12 falls under ">= 12"
  // and 11.5 under "< 12".
  DirectOk("UPDATE E_STUDENTS SET VQZ_POINTS_EXAM1 = 11.5 WHERE ENR_CAND_NO = '17'");
  TfrmEnrollment* w = Shown("2");
  const std::vector<TFilterCase> cases = {
      {"Zobow.", [w] { w->ocbVQZ_Obligation->SetItemIndex(1); }, "VQZ_OBLIGATION = " + t},
      {"Roz.mat.", [w] { w->ocbVQZ_ExtendedGCSE->SetItemIndex(1); }, "VQZ_EXTENDED_GCSE = " + t},
      {"Zdolny", [w] { w->ocbVQZ_AcceptedByDoc->SetItemIndex(1); }, "VQZ_ACCEPTED_BY_DOC = " + t},
      {"Odwołan.", [w] { w->ocbVQZ_Appeal->SetItemIndex(1); }, "VQZ_APPEAL = " + t},
      {"Egz.spr. zaliczony", [w] { w->ocbVQZ_ExamPract->SetItemIndex(1); }, "VQZ_POINTS_EXAM1 >= 12"},
      {"Egz.spr. niezaliczony", [w] { w->ocbVQZ_ExamPract->SetItemIndex(2); }, "VQZ_POINTS_EXAM1 < 12"},
      {"Zwolnien.", [w] { w->ocbVQZ_Excused->SetItemIndex(1); }, "VQZ_EXCUSED = " + t},
      {"Zaś.oceny", [w] { w->ocbVQZ_MarksCerif->SetItemIndex(1); }, "VQZ_MARKS_CERTIF = " + t},
      {"Grupa", [w] { w->ofVQZ_SportClassGroup->SelectKey("2"); }, "VQZ_SPORT_CLASS = 2"},
      {"Klasa sp.", [w] { w->ocbVQZ_SportClass->SetItemIndex(1); }, "VQZ_SPORT_CLASS1 = " + t},
      {"Język", [w] { w->ofVQZ_Lang->SelectKey("2"); }, "ENR_LANG_1 = 2"},
      {"Pot. efekt.", [w] { w->ocbVQZ_EffectsConfirmed->SetItemIndex(1); }, "EFFECTS_CONFIRMED = " + t},
  };
  // The demo rows changed above give each condition some rows.
  for (const TFilterCase& c : cases) EXPECT_GT(Count(c.Where), 0) << c.Name;
  // ExpectCounts alone would accept zero rows on both sides, which is why the conditions are first
  // checked to find something.
  ExpectCounts(cases);
}

// The mail manager's address correction: written into the candidate's row
// alone, an apostrophe kept as text; a field that is no plain column name is
// refused and nothing is written.
TEST_P(EnrollmentServerTest, TheMailManagersAddressCorrectionWritesOneColumn) {
  TfrmEnrollment* w = Shown();
  // The call goes through the interface, the way the mail manager reaches the window.
  IMessageHandling* handler = w;
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE REC_KIND = 3").trimmed();
  const QString email = QStringLiteral("o'brien@kandydat.example");
  ASSERT_TRUE(handler->AddressModification(id.toInt(), email, QStringLiteral("EMAIL")));
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_STUDENTS WHERE ID = " + id).trimmed(), email);
  // In an SQL literal two apostrophes stand for one, so this finds the address stored with a
  // single apostrophe, and in one row only.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE EMAIL = 'o''brien@kandydat.example'"), "1");
  // The first refused field below would, if pasted into the statement, set NAME as well. The
  // number of different names, taken before and after, shows whether that happened.
  const QString names = DirectValue("SELECT COUNT(DISTINCT NAME) FROM E_STUDENTS");
  for (const char* field : {"EMAIL='x@y', NAME", "EMAIL; DROP TABLE E_PHOTO", ""}) {
    // Cleared for each field, so that the message found belongs to this call and not to the one
    // before.
    Msgs->Clear();
    EXPECT_FALSE(handler->AddressModification(id.toInt(), QStringLiteral("x@y"), QString::fromLatin1(field))) << field;
    EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Niepoprawna nazwa pola adresu")) << field;
  }
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_STUDENTS WHERE ID = " + id).trimmed(), email);
  EXPECT_EQ(DirectValue("SELECT COUNT(DISTINCT NAME) FROM E_STUDENTS"), names);
}

// The navigator's print and the mail manager's messages: the demo's
// candidate list template ("5"/"1") with the chosen candidates, in the first
// scheme's order of the candidate numbers by length, to the virtual PDF
// printer.
TEST_P(EnrollmentServerTest, TheCandidateListPrintsTheChosenCandidates) {
  // The function hands out a reference, so this sets where the print goes. The name differs by
  // database, which keeps the two runs from overwriting each other's file.
  TDefaultReportsWindow::PdfFileName() = QDir::temp().filePath(QStringLiteral("tarvo-enr-%1.pdf").arg(Postgres() ? "pg" : "fb"));
  // A file left from an earlier run could otherwise be read as this run's print.
  QFile::remove(TDefaultReportsWindow::PdfFileName());
  // Without a chooser window the first template of the kind by name is
  // printed: the demo's other one (the candidates' accounts) is put aside.
  DirectOk("UPDATE G_TEMPLATES SET TYPE_CD = 99 WHERE CODE = 'ENR_VACC'");
  TfrmEnrollment* w = Shown();
  TLigGrid* g = w->gCandidates;
  // Two candidates of different names chosen, a third name left out.
  const QStringList ids = Column("ID"), all = Column("NAME");
  QStringList names;
  for (int i = 0; i < all.size() && names.size() < 3; ++i)
    if (!names.contains(all[i])) {
      // The size after this line decides: the first and second names select their rows, the third
      // only ends the loop, so it is known but not chosen. Rows repeating a collected name are
      // skipped.
      names << all[i];
      if (names.size() < 3) g->SelectedRows->Add(ids[i]);
    }
  ASSERT_EQ(names.size(), 3);
  // The keys were added straight to the list, so the grid has to be told that its selection
  // changed.
  g->DoSelectedRowsChanged();
  static_cast<IMessageHandling*>(w)->MessagesGenerator();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {TDefaultReportsWindow::PdfFileName(), QStringLiteral("-")});
  // Also false when pdftotext cannot be started, so the test needs that program on the machine.
  ASSERT_TRUE(text.waitForFinished(30000));
  // pdftotext may split a word where the glyphs are kerned.
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
  // The spaces were taken out of the printed text, hence the title written as one word.
  EXPECT_TRUE(printed.contains(QStringLiteral("Listakandydatów"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(names[0])) << printed.toStdString();
  EXPECT_TRUE(printed.contains(names[1])) << printed.toStdString();
  EXPECT_FALSE(printed.contains(names[2])) << printed.toStdString();
  EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, DeletingACandidateTakesItsRowsAndKeepsASharedPhoto) {
  TfrmEnrollment* w = Shown();
  // Unlike Count, this takes any table and does not add the REC_KIND limit.
  const auto count = [this](const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere)).toInt();
  };
  // A candidate with a photo of its own, points, survey answers and events.
  const QString id = DirectValue("SELECT ID FROM E_STUDENTS WHERE ENR_CAND_NO = '103' AND REC_KIND IN (3, 103)");
  const QString photo = DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID = " + id);
  ASSERT_NE(photo.toInt(), 0);
  // Gives the candidate an event, so that the zero counted after the delete means something. The
  // two asserts below do the same for points and survey answers.
  DirectOk("INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1) VALUES (" + id + ", 1, 'Zdarzenie')");
  ASSERT_GT(count("ENR_POINTS", "ENR_CAND_ID = " + id), 0);
  ASSERT_GT(count("ENR_SURVEY", "STUD_ID = " + id), 0);

  // A failed step: every row stays.
  Script("02", "*ENR_SURVEY*", "ERROR{#}B021:blokada{|}", true);
  ASSERT_TRUE(GoTo("ID", id));
  Msgs->Answers = {true};
  // The question is answered yes, but the survey step fails. The points, the photo and the
  // candidate must all still be there, so the steps stand or fall together.
  w->DeleteCurrentCandidate();
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Błąd podczas usuwania ankiety kandydata!")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(count("E_STUDENTS", "ID = " + id), 1);
  EXPECT_GT(count("ENR_POINTS", "ENR_CAND_ID = " + id), 0);
  EXPECT_EQ(count("E_PHOTO", "ID = " + photo), 1);
  // The error box was expected; left in the list it would fail the check of Problems at the end.
  Msgs->Clear();

  // "No" deletes nothing.
  Msgs->Answers = {false};
  // No new GoTo is needed: the failed delete kept the row, and it is still the current one.
  w->DeleteCurrentCandidate();
  EXPECT_EQ(count("E_STUDENTS", "ID = " + id), 1);

  // The same survey step must pass this time, so the scripted error has to be used up by the first
  // attempt.
  Msgs->Answers = {true};
  w->DeleteCurrentCandidate();
  // The grid is read again after the delete; Column below would otherwise look at rows still being
  // loaded.
  SettleGrid(w->gCandidates);
  EXPECT_EQ(count("E_STUDENTS", "ID = " + id), 0);
  EXPECT_EQ(count("ENR_POINTS", "ENR_CAND_ID = " + id), 0);
  EXPECT_EQ(count("ENR_SURVEY", "STUD_ID = " + id), 0);
  EXPECT_EQ(count("E_STUDENT_INFO", "STUD_ID = " + id), 0);
  EXPECT_EQ(count("E_PHOTO", "ID = " + photo), 0);
  EXPECT_FALSE(Column("ID").contains(id));
  // Other rows' events stay.
  EXPECT_GT(count("E_STUDENT_INFO", "1=1"), 0);

  // One row of a candidate whose rows share a photo: the photo stays.
  const QString shared = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ENR_CAND_NO = '17' AND REC_KIND IN (3, 103)");
  const QString sharedPhoto = DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID = " + shared);
  // The case needs at least one other row with this photo, or the photo staying would prove
  // nothing.
  ASSERT_GT(count("E_STUDENTS", "PHOTO_ID = " + sharedPhoto), 1);
  ASSERT_TRUE(GoTo("ID", shared));
  Msgs->Answers = {true};
  w->DeleteCurrentCandidate();
  EXPECT_EQ(count("E_STUDENTS", "ID = " + shared), 0);
  EXPECT_EQ(count("E_PHOTO", "ID = " + sharedPhoto), 1);
  EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, TheSearchesPositionTheGridAndTheDetailsFollow) {
  TfrmEnrollment* w = Shown();
  TLigGrid* g = w->gCandidates;
  // Ctrl+1 by the candidate number: "17" comes after "9" and before "103".
  w->acSearchExecute(1);
  EXPECT_TRUE(w->pSearching->Visible());
  Enter(w->eNumber, "17");
  // Searching by a column also makes its sort scheme current: the number uses the first scheme,
  // the previous surname below the third.
  EXPECT_EQ(g->CurrentSortScheme()->Name(), w->Layout().Schemes[0].Name);
  EXPECT_EQ(g->GetCurrentRowCell("ENR_CAND_NO").trimmed(), "17");
  const QStringList numbers = Column("ENR_CAND_NO");
  // Shorter numbers come first and equal lengths compare as text: 9, 17, 103. Plain text order
  // would give 103, 17, 9. Pairs with an empty number are passed over.
  for (int i = 1; i < numbers.size(); ++i)
    if (!numbers[i - 1].isEmpty() && !numbers[i].isEmpty())
      EXPECT_TRUE(numbers[i - 1].size() < numbers[i].size() ||
                  (numbers[i - 1].size() == numbers[i].size() && numbers[i - 1] <= numbers[i]))
          << numbers[i - 1].toStdString() << " " << numbers[i].toStdString();
  // The details show the current row.
  EXPECT_EQ(w->lCandidate->Caption(), "[17] " + g->GetCurrentRowCell("NAME").trimmed() + " " +
                                          g->GetCurrentRowCell("FORENAME").trimmed());
  // Ctrl+2 by surname, and by the previous surname.
  w->acSearchExecute(2);
  // Typed in capitals and found as "Mazur", so the search ignores case.
  Enter(w->eName, "MAZUR");
  EXPECT_EQ(g->GetCurrentRowCell("NAME").trimmed(), "Mazur");
  EXPECT_EQ(w->lCandidate->Caption().contains("Mazur"), true);
  // The same edit now searches PREV_NAME instead of NAME.
  w->chbPrevName->SetChecked(true);
  Enter(w->eName, "NOWAK");
  EXPECT_EQ(g->CurrentSortScheme()->Name(), w->Layout().Schemes[2].Name);
  EXPECT_EQ(g->GetCurrentRowCell("PREV_NAME").trimmed(), "Nowak");
  // Ctrl+3 by the album.
  w->acSearchExecute(3);
  Enter(w->eAlbum, "500008");
  EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "500008");
  // The given-number search belongs to type 6 alone, so its edit stays hidden for type 1.
  EXPECT_FALSE(w->eGivenNum->Visible());
  EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, TypeFiveSearchesTheFolderNumber) {
  TfrmEnrollment* w = Shown("5");
  TLigGrid* g = w->gCandidates;
  EXPECT_EQ(w->Layout().NumberColumn, "ENR_FOLDER_NO");
  w->acSearchExecute(1);
  Enter(w->eNumber, "21");
  EXPECT_EQ(g->GetCurrentRowCell("ENR_FOLDER_NO").trimmed(), "21");
  // The details put the layout's number column in the brackets, here the folder number where type
  // 1 shows the candidate number.
  EXPECT_TRUE(w->lCandidate->Caption().startsWith("[21] "));
}

TEST_P(EnrollmentServerTest, ManyCandidatesAreReadAPageAtATime) {
  // Taken before the rows are added, so the clean-up can tell them by their higher ID and leave
  // the demo candidates.
  const QString added = DirectValue("SELECT MAX(ID) FROM E_STUDENTS");
  ASSERT_EQ(Server->Control("candidates 400"), "400");
  // The other tests of the binary read the demo candidates alone.
  const auto removeAdded = qScopeGuard([this, added] { DirectOk("DELETE FROM E_STUDENTS WHERE ID > " + added); });
  TfrmEnrollment* w = Shown();
  TLigGrid* g = w->gCandidates;
  EXPECT_LE(Rows(), 111);
  int counted = 0;
  // The handler counts the whole result in the database and returns it through its second
  // argument, independently of how many rows are cached.
  g->OnDataCountRecords(g, counted);
  EXPECT_EQ(counted, 400);
  // A number near the end, past the cached page: three digits after two.
  w->acSearchExecute(1);
  // The row is not in the cached page, so the search has to load the part of the list that holds
  // it.
  Enter(w->eNumber, "391");
  EXPECT_EQ(g->GetCurrentRowCell("ENR_CAND_NO").trimmed(), "391");
  EXPECT_TRUE(Problems().isEmpty()) << Problems().join('\n').toStdString();
}

TEST_P(EnrollmentServerTest, InsertAndEditHandTheCandidateFormItsDefaults) {
  TfrmEnrollment* w = Shown();
  // One call of the hook, kept by value, because the arguments arrive as references and are looked
  // at only after all three clicks.
  struct TCall {
    TAEWinType Type;
    QString Ident, WhoID, Condition;
    TEnrCandidateDefaults Defaults;
  };
  std::vector<TCall> calls;
  EnrCandidateEditHook = [&calls](TComponent*, TAEWinType AType, TLigGrid*, const QString& AIdent, const QString& AWho,
                                  const QString& ACondition, const TEnrCandidateDefaults& ADefaults) {
    calls.push_back({AType, AIdent, AWho, ACondition, ADefaults});
  };
  // The hook is global and refers to the local vector, so it must be taken off however the test
  // ends, a failed assert included; a later call would otherwise write to a vector that is gone.
  const auto reset = qScopeGuard([] { EnrCandidateEditHook = nullptr; });
  // Two semesters: no default semester; one branch: that branch.
  w->ofSemester->SelectKey("20251");
  w->ofSemester->SelectKey("20252");
  w->ofBranch->SelectKey("2");
  w->LigNavButtonClick(w, onbInsert);
  // With one semester left chosen, the second insert must offer it as the default, where two gave
  // an empty one.
  w->ofSemester->ResetAll(true);
  w->ofSemester->SelectKey("20252");
  w->LigNavButtonClick(w, onbInsert);
  w->LigNavButtonClick(w, onbEdit);
  // An assert, because the lines below index the three calls.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Type, wtAdd);
  EXPECT_EQ(calls[0].Defaults.EnrSem, "");
  EXPECT_EQ(calls[0].Defaults.EnrBranch, "2");
  EXPECT_EQ(calls[0].Condition, "");
  EXPECT_EQ(calls[1].Defaults.EnrSem, "20252");
  const QString id = w->gCandidates->GetCurrentRowCell("ID").trimmed();
  EXPECT_EQ(calls[2].Type, wtEdit);
  EXPECT_EQ(calls[2].WhoID, id);
  // Editing names the current row by its ID in the condition; inserting has no row and passes an
  // empty one.
  EXPECT_EQ(calls[2].Condition, "ID='" + id + "'");
  EXPECT_EQ(calls[2].Ident, w->GetCandidateIdentStr());
  EXPECT_TRUE(calls[2].Ident.startsWith('['));
}

TEST(EnrTownLine, TheCountryIsAddedOnlyForeign) {
  // "POLAND-X" shows that a value merely beginning like a Polish one still counts as foreign and
  // is added in brackets.
  const struct {
    const char* Country;
    const char* Line;
  } cases[] = {{"PL", "50-100 Wrocław"}, {"Polska", "50-100 Wrocław (Polska)"}, {"pol", "50-100 Wrocław"},
               {"PLN", "50-100 Wrocław"}, {"NULL", "50-100 Wrocław"}, {"", "50-100 Wrocław"},
               {"DE", "50-100 Wrocław (DE)"}, {"POLAND-X", "50-100 Wrocław (POLAND-X)"}};
  // The postcode is passed with a leading blank and the town with a trailing one; the expected
  // line has a single space, so both must be trimmed.
  for (const auto& c : cases)
    EXPECT_EQ(EnrTownLine(" 50-100", "Wrocław ", QString::fromUtf8(c.Country)), QString::fromUtf8(c.Line)) << c.Country;
}

// Each test runs twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, EnrollmentServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

#include "tests/security/DataRightsLoginFixture.h"

namespace {

// A user whose data rights only read faculty 1: the delete is refused with
// the rights' message, and the candidate keeps every row.
class EnrollmentRightsServerTest : public DataRightsLoginTest {
protected:
  // The settings are freed after the window that used them, and only if this test made them;
  // settings that were already there are left alone.
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    if (OwnSettings) FreeTASettings();
    DataRightsLoginTest::TearDown();
  }
  TfrmEnrollment* Window = nullptr;
  bool OwnSettings = false;
};

TEST_P(EnrollmentRightsServerTest, ARefusedDeleteShowsTheRefusalAndKeepsTheCandidate) {
  LoginAs("R_FAC1_READ");
  // A fatal failure inside a helper ends only the helper, so without this check the test would go
  // on with no login.
  if (HasFatalFailure()) return;
  InstallUniversalGridHooks();
  // Both dictionary libraries are shared by the whole program, so they are emptied or re-read here
  // and do not keep entries loaded under another login.
  TDicLibrary::Instance().Clear();
  TPseudoDicLibrary::Instance().Refresh();
  // Must be noted before the settings are created, since afterwards they exist in either case.
  OwnSettings = !TASettings();
  if (OwnSettings) CreateTASettings();
  TASettings()->RecrType = QStringLiteral("1");
  // The candidate is of faculty 1, which this user may read, so the row appears in the grid and
  // only the delete can be refused.
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE REC_KIND = 3 AND FAC = 1 AND ENR_FOLDER_NO IS NOT NULL");
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  TLigGrid* g = Window->gCandidates;
  SettleGrid(g);
  bool found = false;
  for (int r = g->FixedRows(); !found && r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    if (g->GetCell("ID", r).trimmed() == id) {
      g->GoToDataRow(r);
      found = true;
    }
  ASSERT_TRUE(found) << id.toStdString();
  // Only boxes raised by the delete itself are to be judged below.
  Msgs->Clear();
  // The confirmation is answered yes, so the candidate staying is due to the rights and not to a
  // "No".
  Msgs->Answers = {true};
  Window->DeleteCurrentCandidate();
  QStringList shown = Msgs->Boxes();
  shown.erase(std::remove_if(shown.begin(), shown.end(), [](const QString& B) { return B.startsWith("question:"); }),
              shown.end());
  // Checks that something other than the question was shown; the wording is not compared.
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id), "1");
  EXPECT_GT(DirectValue("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = " + id).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, EnrollmentRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
