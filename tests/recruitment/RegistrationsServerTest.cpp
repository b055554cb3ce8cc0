// The online registrations on both databases: the list's filters over a
// table of controls (both ways of counting a preference with nothing to
// pay) read equal to a direct COUNT, the school-variant pages, the
// preference-count filter with no match, the delete of a preference (the
// candidate's last one, answered No and Yes; one of three renumbering the
// others; a refused delete keeping every row), and the record form:
// the moved lock, the verification questions, a taken folder number, the
// self-confirmation, a refused update sending no payment signal, "Nowy" in
// numeric order, stepping and the Lindaku school.

#include <QScopeGuard>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Units.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegList.h"
#include "recruitment/registrations/taRegOpers.h"
#include "recruitment/registrations/taRegistrations.h"
#include "recruitment/window/taEnrollment.h"
#include "recruitment/registrations/taRegImports.h"
#include "Components/monit/Monit.h"
#include "Components/edits/LigRadioButton.h"
#include "foundation/table/DbTable.h"
#include "shell/tools/taStudentFields.h"
#include "recruitment/statistics/taStatistics.h"
#include "security/Messaging.Recipients.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Grid.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "students/frames/taEwdPicture.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// Runs the registrations list, its record form, the group operations and the imports against two
// databases, with the test parameter choosing one per run. Tests write rows through the direct
// connection, act through the window or the functions under test, and read the result back
// directly, so a wrong screen and a wrong table show up separately. Test candidates have numbers
// beginning with 88, and cleaning relies on that prefix. The window pointer is shared state: a
// test that opens another list must free the first. Later fixtures in the file extend this one,
// freeing their own objects before its teardown.
class RegistrationsServerTest : public RecruitmentServerTest {
protected:
  // A fatal failure inside the base setup merely returns from that function, so it has to be
  // tested here, or the statements below would run without a usable connection. Cleaning comes
  // before the test as well as after it, because an interrupted run leaves its rows behind. The
  // two major IDs are read by variant name, since the demo data assigns them, and are kept as text
  // to be pasted into SQL.
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    Clean();
    Inf = DirectValue("SELECT ID FROM REG_MAJORS WHERE VAR_NAME = 'INF1'");
    Mat = DirectValue("SELECT ID FROM REG_MAJORS WHERE VAR_NAME = 'MAT2'");
  }
  // The window goes before the rows it displays. The school name is a global setting that outlives
  // the test, so it is emptied here for tests that set it; the base teardown comes last, the
  // reverse of SetUp.
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    Clean();
    TASettings()->SchoolName.clear();
    RecruitmentServerTest::TearDown();
  }
  // Removes what the helpers create. Candidate builds the PESEL as "0" plus the registration
  // number, so 880002 gives 0880002 and the students moved from such candidates match '088%'. A
  // test that uses another PESEL or fills other tables must clean those itself, as the KREM and
  // statistics tests do with scope guards.
  void Clean() {
    // The rows that refer to a candidate by CAND_REGNO are removed before the candidate, so no
    // step leaves them pointing at nobody.
    for (const char* t : {"REG_PREFERENCE", "REG_POINTS", "REG_SURVEY"})
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE CAND_REGNO LIKE '88%'").arg(QLatin1String(t)));
    DirectOk("DELETE FROM REG_CANDIDATE WHERE REGNO LIKE '88%'");
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'ZERO_AS_UNPAID'");
    DirectOk("DELETE FROM G_SIGNALS WHERE SIGNAL_CD = 1");
    DirectOk("DELETE FROM E_STUDENTS WHERE PESEL LIKE '088%'");
  }
  // Gives a boolean as an SQL literal, with its quotes where it needs them, so callers paste it in
  // bare. This is the form for writing; reading a flag back gives plain text instead, "t" or "f"
  // on PostgreSQL and "T" or "N" on the other database, which is what True() and the F() helpers
  // are compared with.
  QString B(bool AValue) const {
    return Postgres() ? (AValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : (AValue ? QStringLiteral("'T'") : QStringLiteral("'N'"));
  }
  // The registration number is used twice, as REGNO and inside the PESEL. ENR_SEM, GCSE_TYPE and
  // the phone numbers are not set here, so a test that depends on them updates the row afterwards.
  // The name passes through QLatin1String, so Polish letters outside Latin-1 cannot be given this
  // way.
  void Candidate(const QString& ARegNo, const char* AName, const char* ASex = "K", bool AArc = false) {
    DirectOk(QStringLiteral("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME, SEX, EMAIL, UNV, FAC, MJR, ARC, PESEL) VALUES "
                            "('%1', '%2', 'Ewa', '%3', 'e@x.example', 1, 1, 1, %4, '0%1')")
                 .arg(ARegNo, QLatin1String(AName), QLatin1String(ASex), B(AArc)));
  }
  // The defaults describe an untouched preference: 85 due, nothing paid, no flag set, semester
  // 20251, recruitment 1. A test changes just the fields it is about, and one object is often
  // reused for several inserts, so a changed field stays changed for the next one.
  struct TPref {
    QString Major;
    int Seq = 1;
    double ToPay = 85, Paid = 0;
    bool Verified = false, Deleted = false, Moved = false, Form = false, SelfConfirm = false;
    // Folder and ExamTime are SQL fragments, not values: NULL, or text that brings its own quotes,
    // such as '17'. A bare word here would be read as a column name.
    QString Folder = QStringLiteral("NULL");
    QString ExamTime = QStringLiteral("NULL");
    int Sem = 20251, Recr = 1;
  };
  // Inserts the preference and returns its ID as text. The ID is found as the highest one of this
  // candidate, which holds while IDs grow with each insert and nobody else adds rows for that
  // number.
  QString Pref(const QString& ARegNo, const TPref& P) {
    // Chained arg calls fill the lowest placeholder still left, so the order of the calls must
    // follow the column list: number and major take 1 and 2, the four numbers 3 to 6, the seven
    // text pieces 7 to 13 and the recruitment 14. Moving a column means moving its argument too.
    DirectOk(QStringLiteral("INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID, ENR_SEM, SEQ, TO_PAY, PAID, VERIFIED, DELETED, "
                            "MOVED_TO_ENR, FORM_RECEIVED, SELF_CONFIRM_PAY, ENR_FOLDER_NO, EXAM_TIME, ENR_RECR, CREATE_TIME) VALUES "
                            "('%1', %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, '2025-07-01 10:00:00')")
                 .arg(ARegNo, P.Major)
                 .arg(P.Sem)
                 .arg(P.Seq)
                 .arg(P.ToPay)
                 .arg(P.Paid)
                 .arg(B(P.Verified), B(P.Deleted), B(P.Moved), B(P.Form), B(P.SelfConfirm), P.Folder, P.ExamTime)
                 .arg(P.Recr));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM REG_PREFERENCE WHERE CAND_REGNO = '%1'").arg(ARegNo));
  }
  // The row is deleted first, so repeated calls leave at most one. With the setting on, a
  // preference with nothing to pay counts as unpaid: of 880001's three, the one at 0 of 85 and the
  // one at 0 of 0 are then unpaid, while the one at 40 of 85 is paid in part.
  void ZeroAsUnpaid(bool AValue) {
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'ZERO_AS_UNPAID'");
    if (AValue) DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'ZERO_AS_UNPAID', '1')");
  }
  // Opens the list and applies the empty filter, so the rows are loaded when it returns. It
  // overwrites the Window pointer without freeing the old window; a test that opens the list twice
  // frees and clears it first, or the teardown would reach just the last one.
  TfrmRegList* Shown() {
    Window = Make<TfrmRegList>(nullptr);
    UiTest::ShowAndWait(Window);
    Apply();
    return Window;
  }
  // Waits for the grid after the filter action, because the rows are counted straight afterwards
  // and a count taken while loading would be too low.
  void Apply() {
    Window->acApplyFilterExecute();
    SettleGrid(Window->gRegList);
  }
  // Counts the rows the grid holds in memory, not the rows in the database. Comparing it with a
  // direct COUNT makes sense as long as the whole result fits in the grid's cache.
  int Rows() const { return Window->gRegList->CachedRowsCurrent(); }
  // Uses the list's own table expression and base condition, so the part under independent check
  // is AWhere alone. The brackets around it matter: the condition for unpaid with nothing to pay
  // contains an OR, which without them would escape the base condition and count rows the list
  // never shows.
  int Count(const QString& AWhere, bool AZero) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND (%3)")
                           .arg(RegListTable(AZero), TfrmRegList::BaseCondition, AWhere))
        .toInt();
  }
  // Starts at FixedRows to pass over the headings and stops at the cached rows. The values are
  // trimmed, because a fixed-width database column comes back padded with spaces.
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  // Makes the row with this preference ID the current one, which is what the window's own commands
  // act on. False means the row is not among the cached ones; callers assert on it so that a
  // command does not hit some other row.
  bool GoTo(const QString& AID) {
    TLigGrid* g = Window->gRegList;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(QStringLiteral("ID"), r).trimmed() == AID) {
        g->GoToDataRow(r);
        return true;
      }
    return false;
  }
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // Three candidates: 880001 with three preferences (one with nothing to
  // pay), 880002 verified and paid, 880003 a man with an exam time.
  void Standard() {
    // Each filter control has to find something here, so the rows differ on purpose: two women and
    // a man, one preference verified with documents and paid, one moved with an exam time, one
    // deleted. Tests refer to the rows by insertion order, so a new row belongs at the end and the
    // expected lists need updating with it.
    Candidate("880001", "Rejestrowa");
    Candidate("880002", "Rejestrowa");
    Candidate("880003", "Rejestrowy", "M");
    TPref p;
    p.Major = Inf;
    Pref("880001", p);
    // The same object is reused, so the third preference keeps this major. 880001 ends with 0 of
    // 85, 0 of 0 and 40 of 85, which are the unpaid, nothing to pay and partly paid cases.
    p.Seq = 2, p.ToPay = 0, p.Paid = 0, p.Major = Mat;
    Pref("880001", p);
    p.Seq = 3, p.ToPay = 85, p.Paid = 40, p.Deleted = true;
    Pref("880001", p);
    TPref q;
    // This one lies in another semester and another recruitment than the rest, which gives those
    // two filters a row to find. The group marking test relies on it too, as this semester is not
    // the candidate's registration semester.
    q.Major = Inf, q.Paid = 85, q.Verified = true, q.Form = true, q.Sem = 20261, q.Recr = 2;
    Pref("880002", q);
    TPref r;
    r.Major = Mat, r.Moved = true, r.ExamTime = "'2025-07-20 10:00:00'";
    Pref("880003", r);
  }
  QString Inf, Mat;
  TfrmRegList* Window = nullptr;
};

// Each case opens a fresh list, sets controls, applies them and compares the number of rows with a
// COUNT built from a condition written by hand. A control wired to the wrong column therefore
// shows up as a difference in numbers, and the failure message prints the filter the list built.
TEST_P(RegistrationsServerTest, EachFilterControlReadsWhatADirectCountFinds) {
  Standard();
  // Zero says whether a preference with nothing to pay counts as unpaid, Choose sets the controls
  // as a user would, and Where is the condition the list should be equivalent to, in the aliases
  // of the list's table expression.
  struct TCase {
    const char* Name;
    bool Zero;
    std::function<void(TfrmRegList&)> Choose;
    QString Where;
  };
  // The flag conditions are written with 'T' and 'N' for both databases. PostgreSQL converts such
  // a literal to a boolean when it is compared with one, reading T as true and N as false, so one
  // text serves both runs.
  const std::vector<TCase> cases{
      {"nothing chosen", false, [](TfrmRegList&) {}, "1=1"},
      {"nothing chosen, zero unpaid", true, [](TfrmRegList&) {}, "1=1"},
      {"paid in full", false, [](TfrmRegList& w) { w.cbState->SetItemIndex(1); }, "PAID >= TO_PAY"},
      {"paid in full, zero unpaid", true, [](TfrmRegList& w) { w.cbState->SetItemIndex(1); }, "PAID >= TO_PAY AND PAID > 0"},
      {"paid in part", false, [](TfrmRegList& w) { w.cbState->SetItemIndex(2); }, "PAID < TO_PAY AND PAID > 0"},
      {"unpaid", false, [](TfrmRegList& w) { w.cbState->SetItemIndex(3); }, "PAID < TO_PAY AND PAID = 0"},
      {"unpaid, zero unpaid", true, [](TfrmRegList& w) { w.cbState->SetItemIndex(3); },
       "PAID < TO_PAY AND PAID = 0 OR (PAID = 0 AND TO_PAY = 0)"},
      {"one paid", false, [](TfrmRegList& w) { w.cbState->SetItemIndex(4); }, "PC.MJR_PAID_COUNT > 0"},
      {"one paid, zero unpaid", true, [](TfrmRegList& w) { w.cbState->SetItemIndex(4); }, "PC.MJR_PAID_COUNT > 0"},
      {"documents", false, [](TfrmRegList& w) { w.cbFormReceived->SetItemIndex(1); }, "FORM_RECEIVED = 'T'"},
      {"verified", false, [](TfrmRegList& w) { w.cbVerified->SetItemIndex(1); }, "VERIFIED = 'T'"},
      {"not verified", false, [](TfrmRegList& w) { w.cbVerified->SetItemIndex(2); }, "VERIFIED = 'N'"},
      {"men", false, [](TfrmRegList& w) { w.cmbSex->SetItemIndex(2); }, "SEX = 'M'"},
      {"exam time", false, [](TfrmRegList& w) { w.cmbExamTime->SetItemIndex(1); }, "PREF.EXAM_TIME is not null"},
      {"moved", false, [](TfrmRegList& w) { w.cbMovedToEnr->SetItemIndex(1); }, "MOVED_TO_ENR = 'T'"},
      {"deleted", false, [](TfrmRegList& w) { w.cbDeleted->SetItemIndex(1); }, "PREF.DELETED = 'T'"},
      {"current", false, [](TfrmRegList& w) { w.cbArc->SetItemIndex(1); }, "CAND.ARC = 'N'"},
      {"semester", false, [](TfrmRegList& w) { w.cbSemester->SetSelectedKey("20261"); }, "PREF.ENR_SEM = 20261"},
      {"recruitment", false, [](TfrmRegList& w) { w.cbRecr->SetSelectedKey("2"); }, "PREF.ENR_RECR = 2"},
      {"major", false, [this](TfrmRegList& w) { w.fMajor->SelectKey(Mat); }, "PREF.MJR_ID = " + Mat},
      {"major and unpaid", false,
       [this](TfrmRegList& w) {
         // Two controls at once show that their conditions are joined with AND. With this data the
         // row of 880003 at 0 of 85 fits, while 880001's two on the same major, 0 of 0 and 40 of
         // 85, do not.
         w.fMajor->SelectKey(Mat);
         w.cbState->SetItemIndex(3);
       },
       "PREF.MJR_ID = " + Mat + " AND (PAID < TO_PAY AND PAID = 0)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The setting is written before the window is built, since the case is about a list that opens
    // with it already in force. The previous case's window is freed first, as Shown would lose the
    // pointer.
    ZeroAsUnpaid(c.Zero);
    if (Window) Window->Free();
    Window = nullptr;
    TfrmRegList* w = Shown();
    c.Choose(*w);
    // Shown has already applied an empty filter, so the choice needs this second application
    // before the rows are counted.
    Apply();
    EXPECT_EQ(Rows(), Count(c.Where, c.Zero)) << w->gRegList->SQL_Filter.toStdString();
    // Without this, a control that filters everything away would agree with a condition that
    // matches nothing. Each case must therefore have at least one row in the data.
    EXPECT_GT(Rows(), 0);
    EXPECT_EQ(w->gRegList->SQL_Table.contains("ZERO_AS_UNPAID"), c.Zero);
    EXPECT_FALSE(w->FilterModified());
  }
  // The two ways of counting tell the preference with nothing to pay apart.
  EXPECT_EQ(Count("PREF.CAND_REGNO = '880001' AND (PAID < TO_PAY AND PAID = 0 OR (PAID = 0 AND TO_PAY = 0))", true), 1 + 1);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The school name decides which extra filter page the list shows, with none for an empty name. The
// second half uses two of those pages: the count of preferences for one school and a survey answer
// for another.
TEST_P(RegistrationsServerTest, TheSchoolVariantsPageAndThePreferenceCount) {
  Standard();
  struct TCase {
    const char* School;
    const char* Page;
  } cases[] = {{"", nullptr},
               {"Akademia VQZ HARLESK", "apSpecialized_VQZ"},
               {"PWSZ Ostrela", "apSpecialized_Ostrela"},
               {"PWSZ Tavik", "apSpecialized_Tavik"},
               {"Uniwersytet Przyrodniczy", "apSpecialized_KJ"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.School);
    // Set before the window is created, so each pass gets a list built for that school; the same
    // order is kept at the two later switches.
    TASettings()->SchoolName = QString::fromUtf8(c.School);
    if (Window) Window->Free();
    Window = nullptr;
    TfrmRegList* w = Shown();
    EXPECT_EQ(w->SpecializedPage() ? w->SpecializedPage()->Name() : QString(), c.Page ? QString::fromLatin1(c.Page) : QString());
    EXPECT_EQ(Rows(), Count("1=1", false));
  }
  // Tavik: candidates with exactly two not deleted preferences; then with
  // five, which nobody has: nothing listed.
  TASettings()->SchoolName = QStringLiteral("PWSZ Tavik");
  Window->Free();
  Window = nullptr;
  TfrmRegList* w = Shown();
  w->cbPrefCount->SetItemIndex(1);
  w->ePrefCount->SetText("2");
  Apply();
  // The list has one row per preference, so a candidate repeats; duplicates are removed after the
  // demo's other candidates are filtered out by number. 880001 has three preferences, one of them
  // deleted, which makes two and fits; 880002 and 880003 have one each.
  QStringList twice = Column(w->gRegList, "CAND_REGNO").filter("88");
  twice.removeDuplicates();
  EXPECT_EQ(twice, QStringList{"880001"});
  w->ePrefCount->SetText("5");
  Apply();
  EXPECT_EQ(Rows(), 0);
  // When nobody has the requested count, the filter text carries -999 and the list is empty. An
  // empty set of candidates must not turn into a missing condition, which would list everybody.
  EXPECT_TRUE(w->gRegList->SQL_Filter.contains("-999"));
  // Ostrela's pedagogics answer joins the survey.
  TASettings()->SchoolName = QStringLiteral("PWSZ Ostrela");
  w->Free();
  Window = nullptr;
  // The answer belongs to 880003 alone, who has a single preference, so the joined survey should
  // give exactly one row and not multiply it. The cleaning removes the answer by the candidate's
  // number.
  DirectOk("INSERT INTO REG_SURVEY (CAND_REGNO, QUESTION_ID, ANSWER) VALUES ('880003', 9, '1')");
  w = Shown();
  w->cbFinishedPedagogics->SetItemIndex(1);
  Apply();
  EXPECT_EQ(Column(w->gRegList, "CAND_REGNO"), QStringList{"880003"});
}

// Follows the filter through its states: applied, changed but pending, applied again, then
// cleared. Pending is visible in FilterModified and in the apply action being enabled.
TEST_P(RegistrationsServerTest, ChangingAFilterDarkensUntilAppliedAndClearingDoesNotApply) {
  Standard();
  TfrmRegList* w = Shown();
  EXPECT_FALSE(w->acApplyFilter->Enabled());
  w->cbVerified->SetItemIndexCh(1);
  EXPECT_TRUE(w->FilterModified());
  EXPECT_TRUE(w->acApplyFilter->Enabled());
  Apply();
  EXPECT_FALSE(w->FilterModified());
  const int verified = Rows();
  w->btnClearAllClick();
  EXPECT_EQ(w->cbVerified->ItemIndex(), 0);
  // Clearing resets the control to its first item, yet the rows stay those of the last applied
  // filter until the user applies again. A change that reloads the list on clearing breaks this
  // check.
  EXPECT_EQ(Rows(), verified);
}

TEST_P(RegistrationsServerTest, TheStatisticsMenuHoldsTheRegistrationsStatistics) {
  // The statistic is stored before the list opens, because its menu is examined as it stands after
  // opening. The guard is needed since the fixture's cleaning does not touch this table; it
  // removes the module's rows as a whole.
  DirectOk("INSERT INTO G_STATS (MODULE, NAME, TITLE) VALUES ('ENR_WWW', 'Rejestracje wg kierunku', 'Rejestracje')");
  const auto cleanup = qScopeGuard([this] { DirectOk("DELETE FROM G_STATS WHERE MODULE = 'ENR_WWW'"); });
  TfrmRegList* w = Shown();
  QStringList captions;
  // One flag is folded over the whole menu, so a single item without a handler makes the test
  // fail, whichever statistic it belongs to.
  bool wired = true;
  for (int i = 0; i < w->pmStats->Items()->Count(); ++i) {
    captions << w->pmStats->Items()->Items(i)->Caption();
    wired = wired && bool(w->pmStats->Items()->Items(i)->OnClick);
  }
  EXPECT_TRUE(captions.contains("Rejestracje wg kierunku")) << captions.join('|').toStdString();
  EXPECT_TRUE(wired);
  EXPECT_TRUE(w->btnStats->Enabled());
}

// Installing the registrations must extend the recruitment window without displacing a hook
// somebody set earlier. A marker hook is set first, and the window opened afterwards must still
// trigger it.
TEST_P(RegistrationsServerTest, TheRecruitmentWindowGetsTheCemImportAndTheKremComparison) {
  const auto keep = EnrOperationsHook;
  // The hooks are global and would reach into later tests, so they are put back however this one
  // ends. Guards run in reverse order, which means the enrollment window is freed while the hooks
  // are still in place.
  const auto restore = qScopeGuard([keep] {
    EnrOperationsHook = keep;
    RegListEditHook = nullptr;
    RegListOperationsHook = nullptr;
  });
  bool earlier = false;
  EnrOperationsHook = [&earlier](TfrmEnrollment*) { earlier = true; };
  InstallRegistrations();
  auto* w = Make<TfrmEnrollment>(nullptr);
  const auto freed = qScopeGuard([w] { w->Free(); });
  EXPECT_TRUE(earlier);
  for (const char* name : {"mniCEMImport", "mniCheckKREM"}) {
    auto* mi = dynamic_cast<TMenuItem*>(w->FindComponent(QString::fromLatin1(name)));
    // The assertion has to stop the test here, because the next lines use the pointer; a renamed
    // menu item fails with its name and does not crash the run.
    ASSERT_NE(mi, nullptr) << name;
    EXPECT_TRUE(mi->Enabled()) << name;
    EXPECT_TRUE(bool(mi->OnClick)) << name;
  }
  // The list's own items are wired by the same installation.
  TfrmRegList* list = Shown();
  for (const char* name : {"mniMoveToTarvoCand", "mniGrupoweZweryfik", "mniCEMImport", "mniKREM_Import", "mniCheckPointsKREM"}) {
    auto* mi = dynamic_cast<TMenuItem*>(list->FindComponent(QString::fromLatin1(name)));
    ASSERT_NE(mi, nullptr) << name;
    EXPECT_TRUE(mi->Enabled()) << name;
  }
}

TEST_P(RegistrationsServerTest, ADeletedPreferenceIsARedDisabledRow) {
  // The kind is chosen from the column and its text: 1 for a set deleted flag, 2 for a count of
  // majors above one, 0 for no colour. A count of 1 and a text that is no number both give 0.
  EXPECT_EQ(TRegListCustomRowColor::ColorKind("DELETED", Bool2Char(true)), 1);
  EXPECT_EQ(TRegListCustomRowColor::ColorKind("DELETED", Bool2Char(false)), 0);
  EXPECT_EQ(TRegListCustomRowColor::ColorKind("MJR_COUNT", "2"), 2);
  EXPECT_EQ(TRegListCustomRowColor::ColorKind("MJR_COUNT", "1"), 0);
  EXPECT_EQ(TRegListCustomRowColor::ColorKind("MJR_COUNT", "x"), 0);
  TRegListCustomRowColor colors;
  // The colour keeps blue in its highest byte, so this is red 255 with green and blue at 215, a
  // light red.
  EXPECT_EQ(colors.GetCustomColor("DELETED", Bool2Char(true)), TColor(0xD7D7FF));
  EXPECT_FALSE(colors.GetCustomColorColumns().contains("MJR_COUNT"));
  // The same object answers differently once the school changes, so the set of coloured columns is
  // worked out at each call and must not be stored when the object is made.
  TASettings()->SchoolName = QStringLiteral("PWSZ OSTRELA");
  EXPECT_TRUE(colors.GetCustomColorColumns().contains("MJR_COUNT"));
}

TEST_P(RegistrationsServerTest, DeletingPreferences) {
  // Gives each preference as ID|SEQ in the order of IDs, so one comparison shows both which rows
  // are left and how they are numbered.
  const auto prefs = [this](const char* ARegNo) {
    QStringList out;
    for (const QString& r : DirectRows(QStringLiteral("SELECT ID, SEQ FROM REG_PREFERENCE WHERE CAND_REGNO = '%1' ORDER BY ID")
                                           .arg(QLatin1String(ARegNo))))
      out << r;
    return out;
  };
  // The last preference, No: everything stays; Yes: the registration goes.
  Candidate("880011", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  const QString only = Pref("880011", p);
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, POINTS) VALUES ('880011', 50)");
  // The callback is the question asked when the last preference is about to go, handed in as a
  // function so the delete can be tested without a window. Its No must leave the preference, the
  // points and the candidate as they were.
  EXPECT_EQ(RegDeletePreference(only.toInt(), "880011", [] { return false; }), TRegDeleteResult::Kept);
  EXPECT_EQ(prefs("880011").size(), 1);
  // A refused delete of the candidate's points keeps every row.
  Script("02", "DELETE FROM REG_POINTS*", "ERROR{#}B021:odmowa{#}", true);
  // The scripted refusal answers one matching command, and the identical call further down goes
  // through. Deleting the last preference touches several tables, and a refusal at the points must
  // undo or prevent the rest, so both the preference and the candidate are counted afterwards.
  EXPECT_EQ(RegDeletePreference(only.toInt(), "880011", [] { return true; }), TRegDeleteResult::Failed);
  EXPECT_EQ(prefs("880011").size(), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_CANDIDATE WHERE REGNO = '880011'"), "1");
  EXPECT_TRUE(Msgs->Of("error").join('|').contains("Usuwanie preferencji"));
  EXPECT_EQ(RegDeletePreference(only.toInt(), "880011", [] { return true; }), TRegDeleteResult::CandidateDeleted);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_CANDIDATE WHERE REGNO = '880011'"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_POINTS WHERE CAND_REGNO = '880011'"), "0");
  EXPECT_TRUE(prefs("880011").isEmpty());

  // One of three: the others 1 and 2 in their old order; the question of
  // the last preference is not asked.
  Candidate("880012", "Rejestrowa");
  TPref a;
  a.Major = Inf, a.Seq = 1;
  const QString first = Pref("880012", a);
  a.Seq = 2;
  const QString second = Pref("880012", a);
  a.Seq = 3;
  const QString third = Pref("880012", a);
  bool asked = false;
  // The callback records that it ran and answers Yes in one expression. With two other preferences
  // left the candidate is not at stake, so the question must not come up.
  EXPECT_EQ(RegDeletePreference(first.toInt(), "880012", [&] { return asked = true; }), TRegDeleteResult::Deleted);
  EXPECT_FALSE(asked);
  // The first of three is gone, so the second moves from 2 to 1 and the third from 3 to 2. Their
  // IDs are unchanged: rows are renumbered, not written anew.
  EXPECT_EQ(prefs("880012"), (QStringList{second + "|1", third + "|2"}));
  // A refused delete: rolled back, reported, nothing renumbered.
  Script("02", "DELETE FROM REG_PREFERENCE*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_EQ(RegDeletePreference(second.toInt(), "880012", [] { return true; }), TRegDeleteResult::Failed);
  EXPECT_EQ(prefs("880012"), (QStringList{second + "|1", third + "|2"}));
}

// The same delete through the window, where the question is a message box and the list has to
// reload. The row must be missing both from the grid and from the table, as a grid that just hides
// it would pass the first check alone.
TEST_P(RegistrationsServerTest, TheWindowsDeleteAsksAndRefreshes) {
  Standard();
  TfrmRegList* w = Shown();
  const QString id = Value("SELECT MIN(ID) FROM REG_PREFERENCE WHERE CAND_REGNO = '880001'");
  ASSERT_TRUE(GoTo(id));
  UiTest::MessageCapture capture;
  capture.Answer = mrYes;
  w->DeleteCurrentPreference();
  SettleGrid(w->gRegList);
  EXPECT_FALSE(Column(w->gRegList, "ID").contains(id));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM REG_PREFERENCE WHERE ID = %1").arg(id)), "0");
}

// ---------------------------------------------------------------- record form

class RegFormServerTest : public RegistrationsServerTest {
protected:
  // The form goes first, because in the stepping test it points at the grid of the list window
  // that the base teardown frees.
  void TearDown() override {
    if (Form) Form->Free();
    Form = nullptr;
    RegistrationsServerTest::TearDown();
  }
  // Frees the form opened before, so a pointer kept from an earlier call is dead and tests assign
  // the result again each time. The form is opened without a list behind it; a test about stepping
  // sets that up itself.
  TfrmRegFormE* Open(const QString& AID) {
    if (Form) Form->Free();
    Form = Make<TfrmRegFormE>(nullptr);
    Form->ReadFromTable(AID);
    return Form;
  }
  // Hides the base fixture's helper of the same name that reads a grid column. Here it is one
  // column of a preference in the database, which shows what a save really wrote.
  QString Column(const QString& AID, const char* AColumn) {
    return Value(QStringLiteral("SELECT %1 FROM REG_PREFERENCE WHERE ID = %2").arg(QLatin1String(AColumn), AID));
  }
  TfrmRegFormE* Form = nullptr;
};

// The personal-data grid by the portal's form configuration: groups in
// their order, hidden fields and the photo left out, values turned into
// words and dictionary names; a configured name that is no plain column or
// names a secret is never read.
TEST_P(RegFormServerTest, ThePersonalDataFollowTheFormsConfiguration) {
  Candidate("880022", "Rejestrowa");
  DirectOk("UPDATE REG_CANDIDATE SET GCSE_TYPE = 1, PA_STREET = 'ul. Polna 3', PREV_NAME = 'Ukryta', PASSKEY = 'tajny-klucz' "
           "WHERE REGNO = '880022'");
  // The extra configuration rows are shared by all candidates and not covered by the fixture's
  // cleaning, so the guard is set before the first insert and removes them by their high index.
  const auto cleanUp = qScopeGuard([&] { Direct("DELETE FROM REG_CONF_DATA WHERE IDX >= 90"); });
  DirectOk("INSERT INTO REG_CONF_DATA (FIELD_NAME, DISPLAY_NAME, VISIBLE, GROUP_ID, IDX) VALUES ('NAME FROM G_USERS --', "
           "'Wrogie', " + B(true) + ", 2, 90)");
  DirectOk("INSERT INTO REG_CONF_DATA (FIELD_NAME, DISPLAY_NAME, VISIBLE, GROUP_ID, IDX) VALUES ('PASSKEY', 'Hasło', " + B(true) +
           ", 2, 91)");
  DirectOk("INSERT INTO REG_CONF_DATA (FIELD_NAME, DISPLAY_NAME, DICT_NAME, VISIBLE, GROUP_ID, IDX) VALUES ('FAC', 'Wydział', "
           "'NO_SUCH_DIC.CD', " + B(true) + ", 2, 92)");
  TPref p;
  p.Major = Inf;
  TfrmRegFormE* f = Open(Pref("880022", p));
  QStringList rows;
  // Flattens the rows to text for one comparison: "#" marks a group heading, "*" a required field,
  // two spaces an optional one. Order, labels, values and the required marks are thus checked
  // together.
  for (const TRegPersonalRow& r : f->PersonalRows)
    rows << (r.Group ? "# " + r.Value : (r.Required ? "* " : "  ") + r.Label + " = " + r.Value);
  const QString gcse = Value("SELECT NME FROM ENR_GCSE_TYPE WHERE CD = 1");
  // Of the three rows added above, two must be absent. The third stays visible with an error text
  // as its value, since its dictionary does not exist: a faulty dictionary spoils one field and
  // not the whole grid.
  EXPECT_EQ(rows, QStringList({"# Dane osobowe", "* Nazwisko = Rejestrowa", "* Imię = Ewa", "* Płeć = Kobieta", "* PESEL = 0880022",
                               "  Miejsce urodzenia = ", "* Adres e-mail = e@x.example", "  Telefon komórkowy = ", "* Ulica i numer = ul. Polna 3",
                               "* Kod pocztowy = ", "* Miejscowość = ", "  Kraj = ", "# Wykształcenie", "* Rodzaj matury = " + gcse,
                               "  Wydział = Błąd pobierania wartości."}));
  EXPECT_FALSE(gcse.isEmpty());
  // The grid shows what was read; the secret never reached it.
  EXPECT_EQ(f->sgPersonalData->RowCount(), rows.size());
  // The grid has no heading row of its own, so row 0 is the first group, and row 3 is the sex
  // after surname and forename. The stored K is shown as a word.
  EXPECT_EQ(f->sgPersonalData->Cells(1, 3), "Kobieta");
  EXPECT_FALSE(f->sgPersonalData->CellStr().contains("tajny")) << f->sgPersonalData->CellStr().toStdString();
  UiTest::ShowAndWait(f);
  // A group heading is grey, a field's label light grey, its value white.
  const QImage shot = UiTest::Grab(f->sgPersonalData);
  ASSERT_FALSE(shot.isNull());
  // The points are picked by the layout: 8 pixels down is inside the first row, a group heading,
  // and 18 more reach the row below it, first at its label and then at its value. The mask drops
  // the alpha byte. Other row heights or column widths mean other coordinates.
  EXPECT_EQ(shot.pixelColor(200, 8).rgb() & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shot.pixelColor(300, 18 + 8).rgb() & 0xFFFFFF, 0xEAEAEAu);
  EXPECT_EQ(shot.pixelColor(560, 18 + 8).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

// The results navigator: delete asks and takes the current exam's results
// only, insert opens the exam result form; each keeps POINTS_SUBMITTED
// true while any result is left. The quick edit opens the points' editor.
TEST_P(RegFormServerTest, TheResultsNavigatorDeletesInsertsAndMarksThePointsSubmitted) {
  Candidate("880023", "Rejestrowa");
  DirectOk("UPDATE REG_CANDIDATE SET GCSE_TYPE = 1 WHERE REGNO = '880023'");
  // The demo's entrance exam: mathematics (1) and Polish (3) of kind 60.
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES ('880023', 1, 60, 40)");
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES ('880023', 3, 60, 30)");
  TPref p;
  p.Major = Inf;
  TfrmRegFormE* f = Open(Pref("880023", p));
  UiTest::ShowAndWait(f);
  f->pcMain->SetActivePage(f->tsPoints);
  SettleGrid(f->gMarks);
  ASSERT_EQ(f->gMarks->CachedRowsCurrent(), 2);
  // The order of the rows in the grid is not assumed. The test notes which exam is current and
  // later expects the other one to be left.
  const QString first = f->gMarks->GetCurrentRowCell("CD_EXAM_NAME").trimmed();
  const QString points = "SELECT CD_EXAM_NAME FROM REG_POINTS WHERE CAND_REGNO = '880023' ORDER BY CD_EXAM_NAME";
  // No: nothing deleted.
  Msgs->Clear();
  // The answers are a queue used up by the questions, so they are set again before each action
  // that asks.
  Msgs->Answers = {false};
  f->MarksNavClick(onbDelete);
  EXPECT_EQ(DirectRows(points), QStringList({"1", "3"}));
  EXPECT_EQ(Msgs->Of("question").value(0), "[b][red]UWAGA:[/red][/b] Operacja jest nieodwracalna!||Czy na pewno chcesz usunąć "
                                            "[b]punkty[/b] z bazy danych?");
  Msgs->Answers = {true};
  f->MarksNavClick(onbDelete);
  EXPECT_EQ(DirectRows(points), QStringList{first == "1" ? "3" : "1"});
  // One of the two results is left, so the candidate still counts as having submitted points. The
  // flag turns false further down, when the last result goes.
  EXPECT_EQ(Value("SELECT POINTS_SUBMITTED FROM REG_CANDIDATE WHERE REGNO = '880023'"), True());
  SettleGrid(f->gMarks);
  EXPECT_EQ(f->gMarks->CachedRowsCurrent(), 1);
  // The quick edit: down, the points' editor open; up again, closed.
  f->QuickEditPointsClick();
  EXPECT_TRUE(f->btnQuickEditPoints->Down());
  EXPECT_TRUE(f->gMarks->EditorVisible());
  // The cell editor is closed by hand before the second click, so that click finds the button down
  // and merely releases it.
  f->gMarks->HideCellEditor();
  f->QuickEditPointsClick();
  EXPECT_FALSE(f->btnQuickEditPoints->Down());
  // Insert: the exam result form of the candidate, modal.
  int opened = 0;
  {
    // The responder answers the modal form, which would otherwise block the test. It counts forms
    // of the expected class and cancels, so no result is added and one row is still there for the
    // last delete. Its block ends it before the next step.
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (AForm.ClassName() == QLatin1String("TfrmRegMarkAE")) ++opened;
      AForm.SetModalResult(mrCancel);
    });
    f->MarksNavClick(onbInsert);
  }
  EXPECT_EQ(opened, 1);
  Msgs->Answers = {true};
  f->MarksNavClick(onbDelete);
  EXPECT_TRUE(DirectRows(points).isEmpty());
  EXPECT_EQ(Value("SELECT POINTS_SUBMITTED FROM REG_CANDIDATE WHERE REGNO = '880023'"), Postgres() ? "f" : "N");
}

// The photo: none shown as such; a JPG stored with status 2 (a refused
// link takes the new row away); loaded again it replaces the same row; the
// viewer's status written; a refused delete of the row gives the candidate
// his photo back.
TEST_P(RegFormServerTest, ThePhotoIsLoadedRatedAndDeleted) {
  Candidate("880024", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  TfrmRegFormE* f = Open(Pref("880024", p));
  EXPECT_EQ(f->lPhoto->Caption(), "Brak zdjęcia");
  EXPECT_FALSE(f->btnShowPhoto->Visible());
  QTemporaryDir dir;
  QImage image(120, 150, QImage::Format_RGB32);
  // The fixed seed gives the same noise on each run. Noise hardly compresses, so the file has a
  // realistic size in spite of the small picture.
  QRandomGenerator rng(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFFu));
  const QString file = dir.filePath("photo.jpg");
  ASSERT_TRUE(QImageWriter(file, "jpeg").write(image));
  // Counts the whole photo table, demo rows included, which is why the checks compare with the
  // number taken before and not with 0 or 1.
  const auto photos = [&] { return DirectValue("SELECT COUNT(*) FROM E_PHOTO").toInt(); };
  const int before = photos();
  const int maxSize = TASettings()->PhotoMaxSize;
  const auto restore = qScopeGuard([maxSize] { TASettings()->PhotoMaxSize = maxSize; });
  // The size limit is a global setting, so the test sets a known one and the guard above returns
  // the earlier value.
  TASettings()->PhotoMaxSize = 150000;
  const QString candidate = "SELECT PHOTO_ID, PHOTO_STATUS FROM REG_CANDIDATE WHERE REGNO = '880024'";
  // Storing a photo takes two writes, the picture's row and then the link in the candidate.
  // Refusing the second must remove the first again, or a picture belonging to nobody would stay,
  // and the count would be one higher than before.
  Script("02", "UPDATE REG_CANDIDATE SET PHOTO_ID*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  EXPECT_FALSE(f->LoadPicture(file));
  EXPECT_EQ(photos(), before);
  EXPECT_TRUE(Msgs->Of("error").contains("Błąd podczas zapisu [b]zdjęcia[/b] do bazy danych.")) << Msgs->Boxes().join('\n').toStdString();
  Msgs->Clear();
  ASSERT_TRUE(f->LoadPicture(file)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(photos(), before + 1);
  const QString photo = f->FPhotoID;
  // The candidate now points at the new row, and a freshly loaded photo has status 2.
  EXPECT_EQ(DirectRows(candidate), QStringList{photo + "|2"});
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Poprawnie zapisano [b]zdjęcie[/b] do bazy danych."});
  EXPECT_TRUE(f->btnShowPhoto->Visible());
  EXPECT_TRUE(f->imgPhoto->Visible());
  ASSERT_TRUE(f->LoadPicture(file));
  EXPECT_EQ(photos(), before + 1) << "the row is replaced";
  // Read again: the photo and its status shape are shown.
  const QString id = f->FormID;
  // The ID was copied out before this call, as opening frees the form it came from. Reading into a
  // new form proves that the photo comes from the database and not from what the old form
  // remembered.
  f = Open(id);
  EXPECT_EQ(f->FPhotoID, photo);
  EXPECT_TRUE(f->shpPhotoStatus->Visible());
  // The viewer: its status chosen there is written.
  {
    // The viewer opens as a modal form, so the status is chosen inside the responder. Its change
    // handler is called explicitly after the selection, standing in for the user's choice, and the
    // form then closes with OK.
    UiTest::ModalResponder r([](TCustomForm& AForm) {
      if (auto* v = dynamic_cast<TfrmPicture*>(&AForm)) {
        v->cbPhotoStatus->SelectItemByKey("3");
        v->cbPhotoStatus->OnChange(v->cbPhotoStatus);
      }
      AForm.SetModalResult(mrOk);
    });
    f->btnShowPhotoClick();
  }
  EXPECT_EQ(DirectRows(candidate), QStringList{photo + "|3"});
  // A refused delete of the photo row: the candidate keeps it.
  Script("02", "DELETE FROM E_PHOTO*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Answers = {true};
  // The refused delete must leave both the link and status 3, as they were before the attempt. The
  // second attempt is not refused and ends with 0|0, no photo and no status, and the table back at
  // its first count.
  EXPECT_FALSE(f->btnClearPhotoClick());
  EXPECT_EQ(DirectRows(candidate), QStringList{photo + "|3"});
  Msgs->Answers = {true};
  EXPECT_TRUE(f->btnClearPhotoClick());
  EXPECT_EQ(DirectRows(candidate), QStringList{"0|0"});
  EXPECT_EQ(photos(), before);
  EXPECT_EQ(f->lPhoto->Caption(), "Brak zdjęcia");
}

// The survey: the general answers and the preference's, shown by their
// kind; each kind's editor writes its column (a quote in a text kept as
// typed, a comma number with "."); a dictionary answer of a question naming
// an exam gives the value's points as that exam's result; a value that
// does not fit the kind is refused.
TEST_P(RegFormServerTest, SurveyAnswersAreShownAndWrittenByTheirKind) {
  Candidate("880025", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  const QString pref = Pref("880025", p);
  // The questions are shared dictionary rows outside the fixture's cleaning. The guard exists
  // before they are inserted and removes them by code together with this candidate's answers and
  // points.
  const auto cleanUp = qScopeGuard([&] {
    Direct("DELETE FROM REG_SURVEY WHERE CAND_REGNO = '880025'");
    Direct("DELETE FROM ENR_QUESTION WHERE CODE LIKE 'T_REG_%'");
    Direct("DELETE FROM REG_POINTS WHERE CAND_REGNO = '880025'");
  });
  // Dic decides the kind of the answer: -5 yes or no, -4 a decimal number, -3 a date, -2 a whole
  // number, -1 a text, and a positive value names a dictionary. Exam links the question to an exam
  // whose result the answer sets, with 0 for none.
  struct TQ {
    const char* Code;
    const char* Text;
    int Dic, Exam;
  };
  // Each answer row gets the same values in its columns: code 2, a text, 2007, 4.5 and 1. What is
  // shown therefore reveals which column was read for the kind. The date column is left empty, so
  // the date question shows nothing.
  for (const TQ& q : {TQ{"T_REG_B", "Czy akademik", -5, 0}, TQ{"T_REG_F", "Średnia", -4, 0}, TQ{"T_REG_D", "Data matury", -3, 0},
                      TQ{"T_REG_I", "Rok", -2, 0}, TQ{"T_REG_S", "Hobby", -1, 0}, TQ{"T_REG_V", "Ocena z języka", 7, 1}}) {
    DirectOk(QStringLiteral("INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, CD_EXAM_NAME, CD_EXAM_TYPE) VALUES ('%1', '%2', "
                            "'%2', %3, %4, %5)")
                 .arg(QLatin1String(q.Code), QString::fromUtf8(q.Text))
                 .arg(q.Dic)
                 .arg(q.Exam)
                 .arg(q.Exam ? 60 : 0));
    const QString qid = Value(QStringLiteral("SELECT ID FROM ENR_QUESTION WHERE CODE = '%1'").arg(QLatin1String(q.Code)));
    // The dictionary question belongs to the preference, the others are general.
    DirectOk(QStringLiteral("INSERT INTO REG_SURVEY (CAND_REGNO, QUESTION_ID, PREF_ID, ANSWER, ANSWER_STR, ANSWER_INT, ANSWER_FLOAT, "
                            "ANSWER_BOOL) VALUES ('880025', %1, %2, '2', 'stare', 2007, 4.5, 1)")
                 .arg(qid, q.Dic == 7 ? pref : QStringLiteral("0")));
  }
  TfrmRegFormE* f = Open(pref);
  QStringList general;
  for (const TRegSurveyAnswer& a : f->SurveyGeneral) general << a.Question + "=" + RegSurveyShownAnswer(a);
  // The expected order is by the question's text, not by insertion. The page steps below depend on
  // it, as they reach "Hobby" by its place in the grid.
  EXPECT_EQ(general, QStringList({"Czy akademik=Tak", "Data matury=", "Hobby=stare", "Rok=2007", "Średnia=4.50"}));
  ASSERT_EQ(f->SurveyPreference.size(), 1);
  EXPECT_EQ(RegSurveyShownAnswer(f->SurveyPreference[0]), "dobra");
  EXPECT_EQ(f->gSurveyPreference->Cells(1, 1), "dobra");
  // The choices of the dictionary question with their points.
  QStringList choices;
  for (const TRegSurveyChoice& c : RegSurveyChoices(f->SurveyPreference[0])) choices << c.Code + ":" + c.Name;
  EXPECT_EQ(choices, QStringList({"1:bardzo dobra (+10 pkt)", "2:dobra (+7.5 pkt)"}));
  // Finds a general answer by its question and otherwise falls back to the first answer of the
  // preference. The dictionary question is found through that fallback, so a mistyped question in
  // a test would quietly get it too.
  const auto answer = [&](const char* AQuestion) {
    for (const TRegSurveyAnswer& a : f->SurveyGeneral)
      if (a.Question == QString::fromUtf8(AQuestion)) return a;
    return f->SurveyPreference.value(0);
  };
  const QString row = "SELECT ANSWER, ANSWER_STR, ANSWER_INT, ANSWER_FLOAT, ANSWER_BOOL, ANSWER_TS FROM REG_SURVEY WHERE ID = ";
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Hobby"), "O'Brien i szachy"));
  EXPECT_EQ(Value("SELECT ANSWER_STR FROM REG_SURVEY WHERE ID = " + answer("Hobby").ID), "O'Brien i szachy");
  // A decimal comma is accepted and stored as a number: "4,25" reads back as 4.25.
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Średnia"), "4,25"));
  EXPECT_DOUBLE_EQ(Value("SELECT ANSWER_FLOAT FROM REG_SURVEY WHERE ID = " + answer("Średnia").ID).toDouble(), 4.25);
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Rok"), "2008"));
  EXPECT_EQ(Value("SELECT ANSWER_INT FROM REG_SURVEY WHERE ID = " + answer("Rok").ID), "2008");
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Data matury"), "2025-05-06"));
  EXPECT_EQ(Value("SELECT ANSWER_TS FROM REG_SURVEY WHERE ID = " + answer("Data matury").ID).left(10), "2025-05-06");
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Czy akademik"), Bool2Char(false)));
  EXPECT_EQ(Value("SELECT ANSWER_BOOL FROM REG_SURVEY WHERE ID = " + answer("Czy akademik").ID), "0");
  // Refused: nothing written.
  Msgs->Clear();
  // Neither text is a plain number of its kind, so each gives a warning and returns false. The
  // value checked afterwards is still the 2008 written above, which shows that the refusal came
  // before any write.
  EXPECT_FALSE(RegSaveSurveyAnswer("880025", answer("Rok"), "dwa tysiące"));
  EXPECT_FALSE(RegSaveSurveyAnswer("880025", answer("Średnia"), "1) OR (1=1"));
  EXPECT_EQ(Msgs->Of("warning").size(), 2);
  EXPECT_EQ(Value("SELECT ANSWER_INT FROM REG_SURVEY WHERE ID = " + answer("Rok").ID), "2008");
  // The dictionary answer: the code, and its points as the exam's result,
  // inserted, then updated.
  const QString points = "SELECT POINTS, POINTS_MANUAL FROM REG_POINTS WHERE CAND_REGNO = '880025' AND CD_EXAM_NAME = 1 AND CD_EXAM_TYPE = 60";
  // The code itself is stored as the answer, and its points become the result of exam 1 of kind
  // 60: code 1 gives 10. Choosing code 2 next gives 7.5, and the row count of one shows that the
  // result was updated and not added a second time.
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Ocena z języka"), "1"));
  EXPECT_EQ(Value("SELECT ANSWER FROM REG_SURVEY WHERE ID = " + answer("Ocena z języka").ID), "1");
  ASSERT_EQ(DirectRows(points).size(), 1);
  EXPECT_DOUBLE_EQ(DirectRows(points)[0].section('|', 0, 0).toDouble(), 10);
  EXPECT_TRUE(RegSaveSurveyAnswer("880025", answer("Ocena z języka"), "2"));
  ASSERT_EQ(DirectRows(points).size(), 1);
  EXPECT_DOUBLE_EQ(DirectRows(points)[0].section('|', 0, 0).toDouble(), 7.5);
  EXPECT_EQ(DirectRows(points)[0].section('|', 1, 1), True());
  // Through the page: the text answer's editor, "Zapisz wartość".
  f->pcMain->SetActivePage(f->tsSurvey);
  f->pcSurvey->SetActivePage(f->tsSurveyGeneral);
  // The answers above were saved past the form, so it has to read them again; otherwise its editor
  // would open with the old text.
  f->ReadSurvey();
  // Row 0 holds the headings, so row 3 is the third question in alphabetical order, "Hobby".
  f->gSurvey->SetRow(3);
  f->ShowSurveyAnswer();
  ASSERT_TRUE(f->eSurvAnswer->Visible());
  EXPECT_EQ(f->eSurvAnswer->Text(), "O'Brien i szachy");
  f->eSurvAnswer->SetText("tenis");
  EXPECT_TRUE(f->btnSaveAnswerClick());
  EXPECT_EQ(Value("SELECT ANSWER_STR FROM REG_SURVEY WHERE ID = " + answer("Hobby").ID), "tenis");
  EXPECT_EQ(f->gSurvey->Cells(1, 3), "tenis");
  (void)row;
}

// Two preferences of one candidate differ in the moved flag alone, so the difference in what can
// be edited comes from that flag. The first half also checks that reading does not by itself mark
// the form as modified.
TEST_P(RegFormServerTest, ReadingShowsThePreferenceAndAMovedOneIsLocked) {
  Candidate("880021", "Rejestrowa");
  TPref p;
  p.Major = Inf, p.Paid = 40, p.Folder = "'17'", p.Seq = 2, p.ExamTime = "'2025-07-20 10:30:00'";
  const QString open = Pref("880021", p);
  p.Moved = true;
  const QString moved = Pref("880021", p);
  TfrmRegFormE* f = Open(open);
  EXPECT_EQ(f->WhoID, "880021");
  EXPECT_DOUBLE_EQ(f->eToPay->Value(), 85);
  EXPECT_DOUBLE_EQ(f->ePaid->Value(), 40);
  EXPECT_EQ(f->eFolderNo->Text(), "17");
  EXPECT_EQ(f->eSeq->Text(), "2");
  EXPECT_EQ(f->odtfExamTime->Text(), "2025-07-20 10:30");
  EXPECT_EQ(f->eMajor->Text(), "INF-I");
  EXPECT_TRUE(f->lCandidate->Caption().startsWith("Ewa Rejestrowa [880021] (semestr "));
  // Keeps the amount as it was read, separately from the edit field, so a save can tell whether
  // the payment changed.
  EXPECT_DOUBLE_EQ(f->CurrentPaid, 40);
  EXPECT_FALSE(f->Modified());
  for (TControl* c : std::initializer_list<TControl*>{f->chbFormReceived, f->chbVerified, f->eToPay, f->ePaid, f->btnAll,
                                                      f->eFolderNo, f->btnNewFolder})
    EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
  f = Open(moved);
  for (TControl* c : std::initializer_list<TControl*>{f->chbFormReceived, f->chbVerified, f->eToPay, f->ePaid, f->btnAll,
                                                      f->eFolderNo, f->btnNewFolder})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  // Unmarking the move opens them again once the question is answered Yes.
  UiTest::MessageCapture capture;
  capture.Answer = mrYes;
  // The box is changed and its click handler called separately, the way a user's click does both.
  // The handler asks, and with Yes the fields open without a save, which leaves the form modified.
  f->chbMovedToEnr->SetChecked(false);
  f->chbMovedToEnrClick();
  EXPECT_TRUE(f->eFolderNo->Enabled());
  EXPECT_TRUE(f->Modified());
}

// The preference has neither documents nor payment, so ticking the box raises two questions in
// turn, documents first. Questions is the number expected: a No at the first ends the matter, so
// the second is not asked.
TEST_P(RegFormServerTest, VerifyingWithoutDocumentsAndPaymentAsksTwice) {
  Candidate("880022", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  const QString id = Pref("880022", p);
  struct TCase {
    const char* Name;
    std::deque<bool> Answers;
    bool Ticked;
    int Questions;
  } cases[] = {
      {"No at the documents", {false}, false, 1},
      {"No at the payment", {true, false}, false, 2},
      {"Yes to both", {true, true}, true, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The form is opened anew for each case, so a tick left by the case before cannot answer for
    // this one.
    TfrmRegFormE* f = Open(id);
    Msgs->Clear();
    Msgs->Answers = c.Answers;
    f->chbVerified->SetChecked(true);
    f->chbVerifiedClick();
    EXPECT_EQ(f->chbVerified->Checked(), c.Ticked);
    EXPECT_EQ(int(Msgs->Of("question").size()), c.Questions);
    // A tick that was taken back is no change, so the form counts as modified just when the box
    // stays ticked.
    EXPECT_EQ(f->Modified(), c.Ticked);
  }
  // With documents and the full amount nothing is asked.
  TfrmRegFormE* f = Open(id);
  // The documents and the amount are entered in the form without saving. That no question follows
  // shows that the check looks at the fields on screen, not at the stored row.
  f->chbFormReceived->SetChecked(true);
  f->ePaid->SetValue(85);
  Msgs->Clear();
  f->chbVerified->SetChecked(true);
  f->chbVerifiedClick();
  EXPECT_TRUE(f->chbVerified->Checked());
  EXPECT_TRUE(Msgs->Of("question").isEmpty());
}

// A save writes the preference, then the candidate's flags, then sends the payment signal. The
// cases vary the amount around the 85 due, because reaching it also clears the candidate's own
// confirmation of payment.
TEST_P(RegFormServerTest, SavingWritesThePreferenceThenTheCandidate) {
  Candidate("880023", "Rejestrowa");
  Candidate("880024", "Rejestrowa");
  TPref p;
  p.Major = Inf, p.SelfConfirm = true, p.Paid = 10;
  const QString id = Pref("880023", p);
  TPref other;
  other.Major = Inf, other.Folder = "'31'";
  Pref("880024", other);
  struct TCase {
    const char* Name;
    const char* Paid;
    bool SelfConfirm;  // after the save
  } cases[] = {{"below the amount due", "50", true}, {"equal to it", "85", false}, {"above it", "90", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Puts the row back before each case. The confirmation must be set again because a full
    // payment clears it, and the stored 10 makes each of the new amounts a real change that calls
    // for a signal.
    DirectOk(QStringLiteral("UPDATE REG_PREFERENCE SET SELF_CONFIRM_PAY = %1, PAID = 10 WHERE ID = %2").arg(B(true), id));
    TfrmRegFormE* f = Open(id);
    f->ePaid->SetValue(QString::fromLatin1(c.Paid).toDouble());
    f->chbBlockMarks->SetChecked(true);
    f->SetModified(true);
    // The log is emptied right before the save, so the single entry found afterwards can come from
    // nothing else.
    ClearLog();
    ASSERT_TRUE(f->Save());
    EXPECT_EQ(Column(id, "PAID").toDouble(), QString::fromLatin1(c.Paid).toDouble());
    EXPECT_EQ(Column(id, "SELF_CONFIRM_PAY"), c.SelfConfirm ? True() : (Postgres() ? "f" : "N"));
    EXPECT_EQ(Value("SELECT BLOCK_MARKS FROM REG_CANDIDATE WHERE REGNO = '880023'"), True());
    EXPECT_FALSE(f->Modified());
    // The payment changed: the signal names the preference and the candidate.
    EXPECT_EQ(Log("41").size(), 1);
  }
  // Saving again without a change of the amount sends no signal; the
  // blank folder number stays blank, not "0", under recruitment type 6 too.
  for (const char* type : {"1", "6"}) {
    TASettings()->RecrType = QString::fromLatin1(type);
    TfrmRegFormE* f = Open(id);
    EXPECT_EQ(f->eFolderNo->Text(), "");
    f->SetModified(true);
    ClearLog();
    ASSERT_TRUE(f->Save());
    EXPECT_TRUE(Log("41").isEmpty());
    EXPECT_TRUE(DirectValue(QStringLiteral("SELECT COUNT(*) FROM REG_PREFERENCE WHERE ID = %1 AND ENR_FOLDER_NO IS NULL").arg(id)) ==
                "1")
        << Column(id, "ENR_FOLDER_NO").toStdString();
  }
  TASettings()->RecrType = QStringLiteral("1");
}

// Two refusals at different points: the form's own check of the folder number before writing, and
// the server refusing the first update. In both cases nothing of the save may remain, and the form
// stays modified so the user can try again.
TEST_P(RegFormServerTest, ARefusedWriteSavesNothingFurther) {
  Candidate("880025", "Rejestrowa");
  Candidate("880026", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  const QString id = Pref("880025", p);
  TPref other;
  other.Major = Inf, other.Folder = "'31'";
  Pref("880026", other);
  // Recruitment type 6: a folder number another current candidate holds.
  TASettings()->RecrType = "6";
  TfrmRegFormE* f = Open(id);
  f->eFolderNo->SetText("31");
  f->eSeq->SetText("4");
  f->chbBlockMarks->SetChecked(true);
  f->SetModified(true);
  // The sequence number and the block on marks were changed along with the folder number. Neither
  // may be stored, so the duplicate has to be found before the first write.
  EXPECT_FALSE(f->Save());
  EXPECT_TRUE(Msgs->Of("warning").join('|').contains("Wpisany numer teczki już istnieje"));
  EXPECT_EQ(Column(id, "SEQ"), "1");
  EXPECT_EQ(Value("SELECT BLOCK_MARKS FROM REG_CANDIDATE WHERE REGNO = '880025'"), Postgres() ? "f" : "N");
  EXPECT_TRUE(f->Modified());
  // An archived candidate's number is free.
  DirectOk(QStringLiteral("UPDATE REG_CANDIDATE SET ARC = %1 WHERE REGNO = '880026'").arg(B(true)));
  // A number counts as taken when another candidate who is not archived holds it. The same number
  // is therefore free while 880026 is archived, taken once he is current again, and not taken when
  // he asks about it himself.
  EXPECT_FALSE(RegFolderNumberTaken("880025", "31"));
  DirectOk(QStringLiteral("UPDATE REG_CANDIDATE SET ARC = %1 WHERE REGNO = '880026'").arg(B(false)));
  EXPECT_TRUE(RegFolderNumberTaken("880025", "31"));
  EXPECT_FALSE(RegFolderNumberTaken("880026", "31"));

  // The preference's update refused: no candidate flags, no signal, still
  // modified.
  TASettings()->RecrType = "1";
  f = Open(id);
  f->ePaid->SetValue(85);
  f->chbBlockMarks->SetChecked(true);
  f->SetModified(true);
  ClearLog();
  // With recruitment type 1 the form reaches the update, which the script refuses. The candidate's
  // flags and the signal come after it and depend on its success, so both must be missing.
  Script("02", "UPDATE REG_PREFERENCE*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(f->Save());
  EXPECT_TRUE(Log("41").isEmpty());
  EXPECT_EQ(Column(id, "PAID").toDouble(), 0);
  EXPECT_EQ(Value("SELECT BLOCK_MARKS FROM REG_CANDIDATE WHERE REGNO = '880025'"), Postgres() ? "f" : "N");
  EXPECT_TRUE(f->Modified());
}

TEST_P(RegFormServerTest, NewFolderNumberCountsNumerically) {
  Candidate("880027", "Rejestrowa");
  Candidate("880028", "Rejestrowa", "K", true);
  TPref p;
  p.Major = Inf;
  // As text "9" would sort above "10" and the next number would repeat 10. As numbers the highest
  // is 10, and "abc" has to be passed over without breaking the conversion.
  for (const char* folder : {"'9'", "'10'", "'abc'"}) {
    p.Folder = QString::fromLatin1(folder);
    Pref("880027", p);
  }
  // An archived candidate's higher number does not count.
  p.Folder = "'500'";
  Pref("880028", p);
  // The demo may have current candidates with folder 12 or 13, so the highest of those is read
  // first. If 13 is present the expected next number is 14; if neither is, the query gives 0 and
  // the answer is 11.
  const int demoHigh = Value("SELECT MAX(CAST(RP.ENR_FOLDER_NO AS INTEGER)) FROM REG_PREFERENCE RP LEFT JOIN REG_CANDIDATE RC ON "
                             "RP.CAND_REGNO = RC.REGNO WHERE RC.ARC = " + B(false) + " AND RP.ENR_FOLDER_NO IN ('12', '13')")
                           .toInt();
  EXPECT_EQ(RegNextFolderNumber(), std::max(10, demoHigh) + 1);
  const QString id = Value("SELECT MIN(ID) FROM REG_PREFERENCE WHERE CAND_REGNO = '880027'");
  TfrmRegFormE* f = Open(id);
  f->btnNewFolderClick();
  EXPECT_EQ(f->eFolderNo->Text(), QString::number(std::max(10, demoHigh) + 1));
  EXPECT_TRUE(f->Modified());
  // Fills the paid amount with the whole sum due, 85 here.
  f->btnAllClick();
  EXPECT_DOUBLE_EQ(f->ePaid->Value(), 85);
}

// Stepping reads the neighbouring row's ID from the list's grid and moves the grid along with the
// form. The test checks both ends of the list and the question a modified form asks before it lets
// go of its record.
TEST_P(RegFormServerTest, SteppingFollowsTheListAndStopsAtItsEnd) {
  Standard();
  TfrmRegList* w = Shown();
  w->cbVerified->SetItemIndex(0);
  w->cmbSex->SetItemIndex(0);
  Apply();
  TLigGrid* g = w->gRegList;
  ASSERT_GE(Rows(), 2);
  g->GoToDataRow(g->FixedRows());
  // Built by hand and not through Open, because the grid has to be attached before the form is
  // used for stepping.
  Form = Make<TfrmRegFormE>(nullptr);
  Form->LigGrid = g;
  Form->ReadFromTable(g->GetCell("ID", g->FixedRows()));
  EXPECT_FALSE(Form->Step(-1));
  ASSERT_TRUE(Form->Step(1));
  EXPECT_EQ(Form->FormID, g->GetCell("ID", g->FixedRows() + 1).trimmed());
  // The list follows the form, so on closing the user finds the record he last saw as the current
  // row.
  EXPECT_EQ(g->CurrentRow(), g->FixedRows() + 1);
  // The last row is the first data row plus the number of rows less one. The form is read again
  // from there, since moving the grid alone does not change what it shows.
  g->GoToDataRow(g->FixedRows() + Rows() - 1);
  Form->ReadFromTable(g->GetCell("ID", g->CurrentRow()));
  Msgs->Clear();
  EXPECT_FALSE(Form->Step(1));
  // The whole list is in memory: nothing lies beyond, so nothing is said.
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  // A modified form asks first; No stays.
  Form->SetModified(true);
  Msgs->Answers = {false};
  EXPECT_FALSE(Form->Step(-1));
  EXPECT_EQ(Msgs->Of("question").size(), 1);
}

TEST_P(RegFormServerTest, TheLindakuSchoolHidesPaymentsAndExamsAndSavesNoExamTime) {
  Candidate("880029", "Rejestrowa");
  TPref p;
  p.Major = Inf, p.ExamTime = "'2025-07-20 10:30:00'";
  const QString id = Pref("880029", p);
  // The school is set before the form is opened, because its tabs and the exam time are arranged
  // while opening and reading.
  TASettings()->SchoolName = QStringLiteral("GPWSZ w Lindaku");
  TfrmRegFormE* f = Open(id);
  EXPECT_FALSE(f->tsPayments->TabVisible());
  EXPECT_FALSE(f->tsExamDeclr->TabVisible());
  EXPECT_TRUE(f->odtfExamTime->Text().isEmpty());
  f->SetModified(true);
  // The stored exam time was not shown, and saving replaces it with an empty one. The check
  // accepts an empty text or the word NULL, as either may stand for a null in the direct reading.
  ASSERT_TRUE(f->Save());
  EXPECT_TRUE(Column(id, "EXAM_TIME").isEmpty() || Column(id, "EXAM_TIME").compare("NULL", Qt::CaseInsensitive) == 0) << Column(id, "EXAM_TIME").toStdString();
}


// The cases share one exam row and build on each other, so their order counts: a refusal leaves no
// row, 6 creates it, 5.5 and -1 update it, and the unknown scale leaves -1 in place. HasRow tells
// the function whether to insert or update and must match that state.
TEST_P(RegFormServerTest, AResultOutsideItsScaleIsRefusedAndTheCertificateMeanIsRecounted) {
  Candidate("880031", "Rejestrowa");
  struct TCase {
    const char* Name;
    const char* Text;
    int Scale;
    bool HasRow;
    bool Accepted;
    const char* Stored;  // POINTS|POINTS_MANUAL of the row after
  };
  const QString t = True(), f = Postgres() ? "f" : "N";
  const TCase cases[] = {
      {"7 on the scale 1 to 6", "7", 1, false, false, ""},
      {"6 on it: a new row entered by hand", "6", 1, false, true, "6|T"},
      {"a comma", "5,5", 1, true, true, "5.5|T"},
      {"no number: -1, not by hand", "abc", 1, true, true, "-1|N"},
      {"an unknown scale", "5", 99, true, false, "-1|N"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    EXPECT_EQ(RegSaveResultCell("880031", "POINTS", c.Text, 901, 11, c.Scale, c.HasRow), c.Accepted);
    if (!c.Accepted) EXPECT_FALSE(Msgs->Of("warning").isEmpty());
    QString stored = DirectRows("SELECT POINTS, POINTS_MANUAL FROM REG_POINTS WHERE CAND_REGNO = '880031' AND CD_EXAM_NAME = 901").join(',');
    // The databases differ in how many decimals and which flag letters they return. Both are
    // brought to one form, so 5.5000 with the flag t reads 5.5|T on either.
    stored.replace(".0000", "").replace(".5000", ".5").replace("|" + t, "|T").replace("|" + f, "|N");
    EXPECT_EQ(stored, QString::fromLatin1(c.Stored));
  }
  // The mean of the certificate's marks, 3 decimals.
  DirectOk("UPDATE REG_POINTS SET POINTS = 5 WHERE CAND_REGNO = '880031' AND CD_EXAM_NAME = 901");
  ASSERT_TRUE(RegSaveResultCell("880031", "POINTS", "4", 902, 11, 1, false));
  ASSERT_TRUE(RegSaveResultCell("880031", "POINTS", "4", 903, 11, 1, false));
  // The marks are 5, 4 and 4, together 13; divided by three and rounded to 3 decimals that is
  // 4.333. The function returns the mean and also stores it with the candidate, and it gives 0 for
  // a number without results.
  EXPECT_DOUBLE_EQ(RegRecountMean("880031"), 4.333);
  EXPECT_EQ(Value("SELECT SS_MEAN FROM REG_CANDIDATE WHERE REGNO = '880031'").toDouble(), 4.333);
  EXPECT_DOUBLE_EQ(RegRecountMean("880099"), 0);
  DirectOk("DELETE FROM REG_POINTS WHERE CAND_REGNO = '880031'");
}

// ---------------------------------------------------------------- operations

class RegOpersServerTest : public RegistrationsServerTest {
protected:
  // Joins one flag of the test preferences in the order of their IDs. After Standard that is five
  // values: three of 880001, then 880002, then 880003.
  QString Flags(const char* AColumn) {
    return DirectRows(QStringLiteral("SELECT %1 FROM REG_PREFERENCE WHERE CAND_REGNO LIKE '88%' ORDER BY ID").arg(QLatin1String(AColumn)))
        .join(u',');
  }
  QString F() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // The list with the preferences of the given registration numbers selected.
  TfrmRegList* WithSelected(const QStringList& ARegNos) {
    // The selection is kept by preference ID, so naming 880001 selects three rows. That is what
    // lets the tests see whether an operation that works per person merges them.
    TfrmRegList* w = Shown();
    TLigGrid* g = w->gRegList;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (ARegNos.contains(g->GetCell("CAND_REGNO", r).trimmed())) g->SelectedRows->Add(g->GetCell("ID", r).trimmed());
    return w;
  }
  // Answers the choice box with the option (0 or 1).
  std::unique_ptr<UiTest::ModalResponder> Choose(int AOption) {
    // The responder works for as long as the returned object lives, so the caller must keep it in
    // a variable. It sets the option when the form is the choice box, and closes any modal form
    // with Yes.
    return std::make_unique<UiTest::ModalResponder>([AOption](TCustomForm& AForm) {
      if (auto* box = dynamic_cast<TfrmMonit*>(&AForm)) {
        (AOption == 0 ? box->rbOption1 : box->rbOption2)->SetChecked(true);
        if (AOption == 1) box->rbOption1->SetChecked(false);
      }
      AForm.SetModalResult(mrYes);
    });
  }
};

TEST_P(RegOpersServerTest, VerificationMarkingAsksAboutTheCountsThenSetsTheCandidatesFlag) {
  Standard();
  TfrmRegList* w = WithSelected({"880001", "880002"});
  // 880001's preferences lack documents, two of them payment (the third
  // has nothing to pay); 880002 is paid and has its documents.
  struct TCase {
    const char* Name;
    bool Continue;
    int Option;
    QString Verified;  // VERIFIED of the candidates' preferences by ID
    QString Candidates;
  };
  const QString t = True(), f = F();
  // Each string lists the three preferences of 880001, that of 880002 and that of 880003. The
  // cases run on the same rows: at first just 880002 is verified, the first option sets the four
  // selected ones, the second clears them, and 880003 is not selected and stays as it was.
  const std::vector<TCase> cases{
      {"No at the counts: nothing", false, 0, f + "," + f + "," + f + "," + t + "," + f, f + "," + f},
      {"Yes, the first option", true, 0, t + "," + t + "," + t + "," + t + "," + f, f + "," + t},
      {"Yes, the second option", true, 1, f + "," + f + "," + f + "," + f + "," + f, f + "," + f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    // One answer is queued, for the question that reports the missing payments and documents. The
    // choice between marking and unmarking is a form of its own, answered by the responder.
    Msgs->Answers = {c.Continue};
    auto choice = Choose(c.Option);
    RegGroupMarkClick(w->gRegList, "mniGrupoweZweryfik", "Zweryfikowani/Niezweryfikowani");
    const QStringList questions = Msgs->Of("question");
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.first().contains("[b]Brak całkowitej opłaty:[/b] 2 ||[b]Brak dokumentów:[/b] 3."))
        << questions.first().toStdString();
    EXPECT_EQ(Flags("VERIFIED"), c.Verified);
    // The candidates' flag counts the registration semester's preferences
    // only: 880002's is of another one.
    EXPECT_EQ(DirectRows("SELECT IS_VERIFIED FROM REG_CANDIDATE WHERE REGNO IN ('880001', '880002') ORDER BY REGNO").join(u','),
              c.Continue && c.Option == 0 ? t + "," + f : f + "," + f);
    if (c.Continue) EXPECT_TRUE(Msgs->Of("info").join('|').contains("Operacja [b]Zweryfikowani/Niezweryfikowani[/b] zakończona"));
  }
}

// Marking writes the preferences first and the candidates' summary flag second. Each write is
// refused in turn, and either refusal has to return false and name the operation in the error.
TEST_P(RegOpersServerTest, MarkingFailuresAreReportedAndTheFirstWriteRollsBack) {
  Standard();
  const TRegMarkKind* kind = RegMarkKind("mniGrupoweDokumenty");
  ASSERT_NE(kind, nullptr);
  const QStringList ids = DirectRows("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = '880001' ORDER BY ID");
  const QString before = Flags("FORM_RECEIVED");
  Script("02", "UPDATE REG_PREFERENCE*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(RegGroupMark(*kind, ids, {"880001"}, true, "Dokumenty"));
  EXPECT_EQ(Flags("FORM_RECEIVED"), before);
  EXPECT_TRUE(Msgs->Of("error").join('|').contains("Wystąpił problem podczas wykonywania operacji [b]Dokumenty[/b]"));
  // The candidates' flags refused: no longer silent.
  Msgs->Clear();
  Script("02", "UPDATE REG_CANDIDATE*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(RegGroupMark(*kind, ids, {"880001"}, true, "Dokumenty"));
  EXPECT_TRUE(Msgs->Of("error").join('|').contains("[b]Dokumenty[/b]"));
  EXPECT_EQ(Value("SELECT IS_FORM_RECEIVED FROM REG_CANDIDATE WHERE REGNO = '880001'"), F());
  // The candidate's own flags by registration number.
  const TRegMarkKind* block = RegMarkKind("mniBlockMarks");
  ASSERT_NE(block, nullptr);
  // This kind sets a flag on the candidate, so the first list holds registration numbers in place
  // of preference IDs and the second is empty. A repeated number does no harm, and 880002, not
  // listed, keeps his flag unset.
  EXPECT_TRUE(RegGroupMark(*block, {"880001", "880003", "880003"}, {}, true, "Blokada"));
  EXPECT_EQ(DirectRows("SELECT BLOCK_MARKS FROM REG_CANDIDATE WHERE REGNO LIKE '88%' ORDER BY REGNO").join(u','),
            True() + "," + F() + "," + True());
}

// The third argument chooses the scope: false sets the time on each preference of the given
// candidates, true on the given preferences alone. The second call overwrites one of the three, so
// exactly one then has the new time.
TEST_P(RegOpersServerTest, ExamDatesPerVariantAndTheRecruitmentInGroups) {
  Standard();
  const QString first = Value("SELECT MIN(ID) FROM REG_PREFERENCE WHERE CAND_REGNO = '880001'");
  // Per candidate: every preference of 880001.
  ASSERT_TRUE(RegSetExamTimes({first}, {"880001"}, false, "2025-09-01 08:30"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_PREFERENCE WHERE CAND_REGNO = '880001' AND EXAM_TIME = '2025-09-01 08:30:00'"), "3");
  // Per preference (school variant 2): that one only.
  ASSERT_TRUE(RegSetExamTimes({first}, {"880001"}, true, "2025-09-02 09:00"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_PREFERENCE WHERE CAND_REGNO = '880001' AND EXAM_TIME = '2025-09-02 09:00:00'"), "1");
  // A date that does not exist and an ID that is no number are refused; they must not reach the
  // SQL text.
  EXPECT_FALSE(RegSetExamTimes({first}, {}, true, "2025-13-45 99:00"));
  EXPECT_FALSE(RegSetExamTimes({"x"}, {}, true, "2025-09-02 09:00"));

  // 2,000 preferences change their recruitment: the IN list goes in groups.
  Candidate("880090", "Rejestrowa");
  QStringList values;
  for (int i = 0; i < 2000; ++i) values << QStringLiteral("('880090', %1, 20251, 1, 0)").arg(Inf);
  // On PostgreSQL the rows go in as four inserts of 500 rows each; the other database gets them
  // one by one below.
  for (int i = 0; i < values.size(); i += 500) {
    if (Postgres())
      DirectOk("INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID, ENR_SEM, ENR_RECR, SEQ) VALUES " + values.mid(i, 500).join(','));
  }
  if (!Postgres())
    for (int i = 0; i < 2000; ++i)
      DirectOk(QStringLiteral("INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID, ENR_SEM, ENR_RECR, SEQ) VALUES ('880090', %1, 20251, 1, 0)")
                   .arg(Inf));
  const QStringList ids = DirectRows("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = '880090'");
  ASSERT_EQ(ids.size(), 2000);
  // Emptied after the preparation, so the updates counted below belong to the change of
  // recruitment. At least two are expected for 2000 IDs, while the size of a group is left open.
  ClearLog();
  ASSERT_TRUE(RegChangeRecruitment(ids, 2));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_PREFERENCE WHERE CAND_REGNO = '880090' AND ENR_RECR = 2"), "2000");
  int updates = 0;
  for (const auto& e : Log())
    if (e.Body.contains("UPDATE REG_PREFERENCE")) ++updates;
  EXPECT_GE(updates, 2);
}

TEST_P(RegOpersServerTest, PhotoStatusOnlyWithAPhotoAndCemNumbersInNameOrder) {
  Standard();
  DirectOk("UPDATE REG_CANDIDATE SET PHOTO_ID = 5 WHERE REGNO = '880002'");
  // Both candidates are given, but just 880002 has a photo. The other one's status stays 0, as a
  // status without a picture would have nothing to describe.
  ASSERT_TRUE(RegSetPhotoStatus({"880001", "880002"}, 3));
  EXPECT_EQ(DirectRows("SELECT PHOTO_STATUS FROM REG_CANDIDATE WHERE REGNO IN ('880001', '880002') ORDER BY REGNO").join(','), "0,3");
  EXPECT_FALSE(Value("SELECT PHOTO_STATUS_TIME FROM REG_CANDIDATE WHERE REGNO = '880002'").isEmpty());
  // CEM numbers from 100: 880003 "Rejestrowy" sorts after the two
  // "Rejestrowa"; one already numbered keeps its number unless overwritten.
  DirectOk("UPDATE REG_CANDIDATE SET ENR_CEMNO = 7 WHERE REGNO = '880002'");
  // Returns how many numbers were given. 880002 keeps 7 and uses up none of the new ones, so the
  // other two get 100 and 101 without a gap; with overwriting he comes second and gets 101.
  EXPECT_EQ(RegGiveCemNumbers({"880001", "880002", "880003"}, 100, false), 2);
  EXPECT_EQ(DirectRows("SELECT ENR_CEMNO FROM REG_CANDIDATE WHERE REGNO LIKE '88%' ORDER BY REGNO").join(','), "100,7,101");
  EXPECT_EQ(RegGiveCemNumbers({"880001", "880002", "880003"}, 100, true), 3);
  EXPECT_EQ(DirectRows("SELECT ENR_CEMNO FROM REG_CANDIDATE WHERE REGNO LIKE '88%' ORDER BY REGNO").join(','), "100,101,102");
}

TEST_P(RegOpersServerTest, RecipientsGoToTheHooksAndAPortalMessageIsLimited) {
  Standard();
  TfrmRegList* w = WithSelected({"880001", "880002", "880003"});
  std::vector<QStringList> handed;
  // The hook stands in for the message window and records each recipient as number, name, type and
  // title. The title follows the candidate's sex: 2 for the two women, 1 for the man.
  RegPortalMessageHook = [&](const Messaging::TRecipientList& AList) {
    QStringList l;
    for (int i = 0; i < AList.Count(); ++i)
      l << AList[i].FNumber + ":" + AList[i].FName + ":" + QString::number(AList[i].FType) + ":" + QString::number(AList[i].FTitle);
    handed.push_back(l);
  };
  const auto reset = qScopeGuard([] { RegPortalMessageHook = nullptr; });
  RegPortalMessageClick(w->gRegList);
  ASSERT_EQ(handed.size(), 1u);
  // One recipient per candidate, though 880001 has three preferences.
  EXPECT_EQ(handed[0], (QStringList{"880001:Rejestrowa:3:2", "880002:Rejestrowa:3:2", "880003:Rejestrowy:3:1"}));
  // More than 300 rows: the warning, nothing handed.
  Candidate("880091", "Rejestrowa");
  TPref p;
  p.Major = Inf;
  // The 301 rows belong to a single candidate, so the limit is shown to apply to the selected rows
  // and not to the people left after merging.
  for (int i = 0; i < 301; ++i) Pref("880091", p);
  w->Free();
  Window = nullptr;
  w = WithSelected({"880091"});
  w->gRegList->SelectAllRows();
  Msgs->Clear();
  handed.clear();
  RegPortalMessageClick(w->gRegList);
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(Msgs->Of("warning").join('|').contains("Przkroczono maksymalną liczbę użytkowników: [b]300[/b]."));
  // The mail manager gets the list itself and one row per candidate.
  int mailRows = -1;
  RegMailManagerHook = [&](IMessageHandling* AHandler, TDbTable& ATable, const QString&, const QString& AAddress, const QString&) {
    EXPECT_EQ(AHandler, static_cast<IMessageHandling*>(w));
    EXPECT_EQ(AAddress, "EMAIL");
    mailRows = 0;
    for (ATable.First(); !ATable.Eof(); ATable.NextRow()) ++mailRows;
  };
  const auto resetMail = qScopeGuard([] { RegMailManagerHook = nullptr; });
  w->gRegList->DeselectAllRows();
  // Three preferences of one candidate are selected, and the table handed over must have one row,
  // or he would get the same letter three times.
  for (const QString& id : DirectRows("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = '880091'").mid(0, 3)) w->gRegList->SelectedRows->Add(id);
  RegEMailClick(w);
  EXPECT_EQ(mailRows, 1);
  // The address written back by the handler: a plain column only.
  EXPECT_TRUE(w->AddressModification(880091, "nowy@x.example", "EMAIL"));
  EXPECT_EQ(Value("SELECT EMAIL FROM REG_CANDIDATE WHERE REGNO = '880091'"), "nowy@x.example");
  // The column name becomes part of an update, so a text that is more than a name is refused,
  // while the plain column above is written.
  EXPECT_FALSE(w->AddressModification(880091, "x", "EMAIL = 'a', NAME"));
}

// With messaging installed the list's buttons open its windows: the SMS
// window over the candidates' mobile phones (once a candidate), the mail
// manager over their addresses with the list's own letters, the compose
// window over the portal recipients.
TEST_P(RegOpersServerTest, MessagingOpensItsWindowsForTheSelectedCandidates) {
  Standard();
  DirectOk("UPDATE REG_CANDIDATE SET MOBILE_PHONE_NO = '600200300', TA_PHONE_NO = '500200300' WHERE REGNO = '880001'");
  DirectOk("UPDATE REG_CANDIDATE SET EMAIL = NULL WHERE REGNO = '880003'");
  // The SMS configuration is cached for the whole process. It is dropped before and after, so this
  // test does not work with another one's settings and leaves none of its own.
  Messaging::TSMSConfig::ClearCache();
  InitializeMessagingUnit();
  const auto finalize = qScopeGuard([] {
    FinalizeMessagingUnit();
    Messaging::TSMSConfig::ClearCache();
  });
  TfrmRegList* w = WithSelected({"880001", "880003"});
  // Must come after messaging is installed, as the three buttons are enabled according to what is
  // available; without it they stay off, which the password test checks.
  AttachRegOperations(w);
  const int selected = w->gRegList->SelectedRows->Count();
  ASSERT_TRUE(w->btnSMS->Enabled() && w->btnEmails->Enabled() && w->btnInternalMessages->Enabled());
  QStringList seen;
  // One responder serves all three windows: it recognises each by its class, notes what it was
  // filled with and cancels it, so nothing is sent. Its count of calls runs on through the test,
  // hence 1, 2 and 3 below.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* sms = dynamic_cast<Messaging::TfrmSMSSend*>(&AForm)) {
      for (const auto& [key, user] : sms->Recipients())
        seen << "sms " + key + " " + user->Descriptor.Name + " " + user->Descriptor.Mobile + " " + user->Descriptor.IDFiled;
      seen << "sms valid " + QString::number(sms->ValidRecipients());
    } else if (auto* mail = dynamic_cast<Messaging::TfrmMailManager*>(&AForm)) {
      for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
        const int r = mail->gRecivers->FixedRows() + i;
        seen << "mail " + mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
      }
      seen << QString("mail template %1").arg(mail->btnTemplate->Enabled());
    } else {
      seen << QString("compose %1").arg(dynamic_cast<Messaging::TfrmInternalMessagesMessage*>(&AForm) != nullptr);
    }
    AForm.SetModalResult(mrCancel);
  });
  w->btnSMS->Click();
  ASSERT_EQ(responder.Calls(), 1);
  // Sorted so that the comparison does not depend on the order in which the window keeps its
  // recipients.
  seen.sort();
  // 880001 has three preferences selected; its mobile phone, not the
  // correspondence one; 880003 has no phone.
  EXPECT_EQ(seen, (QStringList{"sms 6_880001 Rejestrowa 600200300 880001", "sms 6_880003 Rejestrowy  880003", "sms valid 1"}));
  seen.clear();
  w->btnEmails->Click();
  ASSERT_EQ(responder.Calls(), 2);
  seen.sort();
  // The last figure is the validity of the address: 1 for 880001, and 3 for 880003, whose address
  // was set to null above. He stays in the list, marked, and is not dropped silently.
  EXPECT_EQ(seen, (QStringList{"mail Rejestrowa Ewa 880001 1", "mail Rejestrowy Ewa 880003 3", "mail template 1"}));
  seen.clear();
  w->btnInternalMessages->Click();
  EXPECT_EQ(responder.Calls(), 3);
  EXPECT_EQ(seen, (QStringList{"compose 1"}));
  EXPECT_EQ(w->gRegList->SelectedRows->Count(), selected) << "the selection is left as it was";
}

// The portal passwords: the selection's candidates once each, the address
// as the login; one registered candidate found by a typed address (quotes
// doubled), none or two warned. The password window itself is security's.
TEST_P(RegOpersServerTest, PasswordRecipientsOfTheSelectionAndOfATypedAddress) {
  Standard();
  // Gives each candidate an address of his own, which is also the login, and a semester, because
  // the search by address considers candidates of the current enrollment semester.
  DirectOk("UPDATE REG_CANDIDATE SET EMAIL = 'ewa' || REGNO || '@x.example', ENR_SEM = 20251 WHERE REGNO LIKE '88%'");
  TfrmRegList* w = WithSelected({"880001", "880003"});
  std::unique_ptr<TDbTable> t = RegSelection(w->gRegList, "PREF.ID", "CAND.REGNO, CAND.NAME, CAND.FORENAME, CAND.PESEL, CAND.EMAIL", "PREF.ID");
  ASSERT_TRUE(t);
  std::unique_ptr<Messaging::TRecipientList> list = RegPasswordRecipients(*t);
  QStringList got;
  for (int i = 0; i < list->Count(); ++i) {
    const Messaging::TRecipient& r = (*list)[i];
    got << QString::number(r.FUserID) + "|" + r.FLogin + "|" + r.FEmail + "|" + r.FNumber + "|" + r.FName + "|" +
               QString::number(r.FType);
  }
  // The parts are user ID, login, address, number, name and type. The number here is the PESEL
  // with its leading zero, unlike the portal message, where it is the registration number. The
  // three selected rows of 880001 give one recipient.
  EXPECT_EQ(got, QStringList({"880001|ewa880001@x.example|ewa880001@x.example|0880001|Rejestrowa|3",
                              "880003|ewa880003@x.example|ewa880003@x.example|0880003|Rejestrowy|3"}));
  const QString sem = TASettings()->CurEnrSem;
  const auto restore = qScopeGuard([sem] { TASettings()->CurEnrSem = sem; });
  TASettings()->CurEnrSem = "20251";
  // Spaces around a typed address are ignored.
  std::unique_ptr<Messaging::TRecipientList> one = RegPasswordRecipientOfEmail(" ewa880002@x.example ");
  ASSERT_TRUE(one);
  ASSERT_EQ(one->Count(), 1);
  EXPECT_EQ((*one)[0].FUserID, 880002);
  EXPECT_EQ((*one)[0].FLogin, "ewa880002@x.example");
  // Another semester, an unknown, a hostile and a shared address: warned.
  DirectOk("UPDATE REG_CANDIDATE SET EMAIL = 'para@x.example' WHERE REGNO IN ('880001', '880003')");
  // Nobody, a text with quotes in it, and an address shared by two candidates all end the same
  // way: no recipient and one warning. A shared address must not pick one of the two, as the
  // password would go to the wrong account.
  for (const char* address : {"nikt@x.example", "x' OR '1'='1", "para@x.example"}) {
    Msgs->Clear();
    EXPECT_FALSE(RegPasswordRecipientOfEmail(QString::fromUtf8(address))) << address;
    EXPECT_EQ(Msgs->Of("warning"), QStringList{"Nie znaleziono kandydata. o podanym adresie e-mail!"}) << address;
  }
  // The address exists once, but its candidate belongs to 20251, so with another current semester
  // he is not found.
  TASettings()->CurEnrSem = "20261";
  EXPECT_FALSE(RegPasswordRecipientOfEmail("ewa880002@x.example"));
  // The items are wired.
  AttachRegOperations(w);
  for (const char* name : {"mniRenewPass", "mniRenewPassFromEmail", "mniExpPESEL_KREM", "mniStatPrefCount"}) {
    auto* mi = dynamic_cast<TMenuItem*>(w->FindComponent(name));
    ASSERT_NE(mi, nullptr) << name;
    EXPECT_TRUE(mi->Enabled()) << name;
  }
  // Without messaging's windows the message buttons stay off.
  for (TLigBitBtn* b : {w->btnEmails, w->btnInternalMessages, w->btnSMS}) EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
}

// "Eksport numerów PESEL": one line a selected preference with a PESEL.
TEST_P(RegOpersServerTest, ThePeselExportWritesOneLineASelectedPreference) {
  Standard();
  Candidate("880004", "Bezpeselowa");
  DirectOk("UPDATE REG_CANDIDATE SET PESEL = '' WHERE REGNO = '880004'");
  TPref p;
  p.Major = Inf;
  Pref("880004", p);
  TfrmRegList* w = WithSelected({"880001", "880003", "880004"});
  // The name carries the process ID and the database, so runs side by side do not write to the
  // same file.
  const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-pesel-%1-%2.txt").arg(QCoreApplication::applicationPid()).arg(Postgres()));
  const auto remove = qScopeGuard([file] { QFile::remove(file); });
  ASSERT_TRUE(RegExportPesels(w->gRegList, file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // 880001's three preferences (the deleted one shown too) give three lines.
  EXPECT_EQ(QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts),
            QStringList({"0880001", "0880001", "0880001", "0880003"}));
  Msgs->Clear();
  // The path leads through the exported file as if it were a directory, so it cannot be opened.
  // The export has to return false and report it.
  EXPECT_FALSE(RegExportPesels(w->gRegList, QDir(file).filePath("no/such/dir/x.txt")));
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
}

// The built-in statistic: the candidates of the selection (or of the
// filter), each counted with his preferences that are not deleted.
TEST_P(RegOpersServerTest, TheBuiltInStatisticCountsPeopleByTheirPreferences) {
  // The statistic is first checked as numbers and then through the menu, where the window gets the
  // same result as text.
  Standard();
  TfrmRegList* w = WithSelected({"880001", "880003"});
  TLigGrid* g = w->gRegList;
  // 880001: two not deleted; 880003: one.
  EXPECT_EQ(RegPrefCountStatistic(g->SQL_Table, TOOL_GridSelectionWhere(g)), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  // Each pair is a number of preferences and the people who have that many. Over the whole filter
  // 880002 and 880003 have one each and 880001 has two, as his deleted one does not count. The
  // selection above leaves out 880002, so there the first group is one person.
  EXPECT_EQ(RegPrefCountStatistic(g->SQL_Table, "CAND.REGNO LIKE '88%'"), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
  QStringList shown;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // A cast to a reference throws when another kind of form opens, so a wrong window cannot pass
    // unnoticed.
    auto& f = dynamic_cast<TfrmStatistics&>(AForm);
    shown << f.labStatName->Caption() + " / " + f.Names + " / " + f.Values + " / " + f.SimpleNameTitle + " / " + f.SimpleCountTitle;
    f.Close();
  });
  AttachRegOperations(w);
  auto* mi = dynamic_cast<TMenuItem*>(w->FindComponent("mniStatPrefCount"));
  ASSERT_NE(mi, nullptr);
  mi->OnClick(mi);
  EXPECT_EQ(shown, QStringList{"Ilości kandydatów składających podania na 1 i więcej kierunków / 1|2 / 1|1 / Ilość kierunków na "
                               "które składała podanie jedna osoba / Ilość osób"});
  EXPECT_EQ(w->pmStats->Items()->Items(0), mi) << "before the stored statistics";
}

TEST_P(RegOpersServerTest, TheMoveTakesTheSelectedVerifiedPreferences) {
  // The move copies candidates into the students' table, and the field lists loaded here have to
  // exist before it starts.
  TOOL_LoadStudentFieldLists();
  Standard();
  TfrmRegList* w = WithSelected({"880002"});
  const QString id = Value("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = '880002'");
  UiTest::ModalResponder answer([](TCustomForm& AForm) { AForm.SetModalResult(mrYes); });
  RegMoveClick(w->gRegList);
  EXPECT_EQ(Value(QStringLiteral("SELECT MOVED_TO_ENR FROM REG_PREFERENCE WHERE ID = %1").arg(id)), True()) << Msgs->Boxes().join("\n").toStdString();
  // The moved rows are taken out of the selection, so a second click does not move them again.
  EXPECT_FALSE(w->gRegList->IsAnyRowSelected());
  // The others were not selected: not moved.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM REG_PREFERENCE WHERE CAND_REGNO = '880001' AND MOVED_TO_ENR = " + B(true)), "0");
  DirectOk("DELETE FROM E_STUDENTS WHERE PESEL = '0880002'");
}

// ---------------------------------------------------------------- imports

class RegImportsServerTest : public RegistrationsServerTest {
protected:
  // Adds two exams of a kind made for the tests, 901 and 902, on top of the base setup. They are
  // removed first in case an earlier run stopped halfway, as the inserts would otherwise meet rows
  // already there.
  void SetUp() override {
    RegistrationsServerTest::SetUp();
    if (HasFatalFailure()) return;
    CleanExams();
    DirectOk("INSERT INTO ENR_EXAM_TYPE (CD, IDX, NME, SHT) VALUES (50, 50, 'Egzamin CEM', 'EGZ')");
    DirectOk("INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE) VALUES "
             "('T901', 'Test CEM', 'Egzamin', 901, 50, 1)");
    // An exam can answer to several KREM codes, separated by commas; the import tests reach this
    // one as MATR and the other as POLR.
    DirectOk("INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, KREM_CODES) VALUES (901, 50, 1, 'MATR,MAT_P')");
    DirectOk("INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, KREM_CODES) VALUES (902, 50, 1, 'POLR')");
  }
  // The exams go before the base teardown, and with them the recruitment's points for them. The
  // registrations' points are left to the base cleaning, which finds them by the candidate's
  // number.
  void TearDown() override {
    CleanExams();
    RegistrationsServerTest::TearDown();
  }
  void CleanExams() {
    DirectOk("DELETE FROM ENR_POINTS WHERE CD_EXAM_NAME IN (901, 902)");
    DirectOk("DELETE FROM ENR_EXAM WHERE CD_EXAM_NAME IN (901, 902)");
    DirectOk("DELETE FROM V_EXAMS WHERE CD_EXAM_NAME = 901");
    DirectOk("DELETE FROM ENR_EXAM_TYPE WHERE CD = 50");
  }
  // Also sets the certificate type to 1, the type the test exams are defined for.
  void Cem(const char* ARegNo, const char* ANumber) {
    DirectOk(QStringLiteral("UPDATE REG_CANDIDATE SET ENR_CEMNO = %1, GCSE_TYPE = 1 WHERE REGNO = '%2'")
                 .arg(QLatin1String(ANumber), QLatin1String(ARegNo)));
  }
  QString F() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // Gives each result as candidate|exam|columns in a fixed order, so that one text shows the
  // complete state, including rows that should not exist.
  QString RegPoints(const char* AColumns = "POINTS") {
    return DirectRows(QStringLiteral("SELECT CAND_REGNO, CD_EXAM_NAME, %1 FROM REG_POINTS WHERE CAND_REGNO LIKE '88%' ORDER BY "
                                     "CAND_REGNO, CD_EXAM_NAME")
                          .arg(QLatin1String(AColumns)))
        .join(u',');
  }
};

// The header decides the separator and where the number and the points stand. With tabs the number
// comes first and the points third; with semicolons the number is second, so in "7;12;55,5" the 7
// is a position, 12 the number and 55.5 the points.
TEST_P(RegImportsServerTest, CemHeadersAndLines) {
  struct TCase {
    const char* Line;
    bool Tab;
    bool Ok;
    int Number;
    double Points;
  } cases[] = {
      {"1\t0\t12", true, true, 1, 12},    {"7;12;55,5", false, true, 12, 55.5}, {"7;12;55.5", false, true, 12, 55.5},
      {"7;0;10", false, false, 0, 10},    {"7;-3;10", false, false, -3, 10},    {"7;5;-1", false, false, 5, -1},
      {"7;x;10", false, false, -1, 10},   {"7;5;abc", false, false, 5, -1},     {"7;5", false, false, 5, -1},
  };
  TCemFormat tab, semi, none;
  ASSERT_TRUE(CemFormat("nr\tnazwisko\tpunkty", tab));
  ASSERT_TRUE(CemFormat("LP;NR;PKT", semi));
  EXPECT_FALSE(CemFormat("ID;NR", none));
  EXPECT_EQ(tab.Separator, u'\t');
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TCemLine line;
    QString reason;
    EXPECT_EQ(ParseCemLine(QString::fromLatin1(c.Line), c.Tab ? tab : semi, line, reason), c.Ok) << reason.toStdString();
    // Number and points are compared just for accepted lines, since a refused line is not used
    // further.
    if (c.Ok) {
      EXPECT_EQ(line.Number, c.Number);
      EXPECT_DOUBLE_EQ(line.Points, c.Points);
    }
  }
  TCemLine empty;
  QString reason;
  // A blank line is accepted and marked as empty, so a file may contain one without being refused.
  EXPECT_TRUE(ParseCemLine("   ", semi, empty, reason));
  EXPECT_TRUE(empty.Empty);
}

TEST_P(RegImportsServerTest, CemFileIsWrittenWholeOrNotAtAll) {
  Standard();
  Cem("880001", "9100");
  Cem("880002", "9101");
  Cem("880003", "9102");
  const int type = CemExamTypeCD();
  ASSERT_EQ(type, 50);
  struct TCase {
    const char* Name;
    QStringList Lines;
    bool Done;
    const char* Error;  // the failure's start
    QString After;      // REG_POINTS of the three, POINTS
  };
  // The cases run in order on the same rows, and the fifth one leaves the points the sixth runs
  // into. Positions in the messages count the lines after the header, blank ones included, so
  // number 555 is reported at position 3.
  const std::vector<TCase> cases{
      {"unknown header", {"ID;X;Y", "1;9100;10"}, false, "Nieznany format pliku!", ""},
      {"a zero number stops it before anything", {"LP;NR;PKT", "1;9100;10", "2;0;10"}, false,
       "Błąd przy pozycji 2. Nieprawidłowy numer CEM.", ""},
      {"negative points", {"LP;NR;PKT", "1;9100;10", "2;9101;-4"}, false, "Błąd przy pozycji 2. Nieprawidłowa ilość punktów.", ""},
      {"a number nobody has, after an empty line", {"LP;NR;PKT", "1;9100;10", "", "3;555;10"}, false,
       "Błąd przy pozycji 3. Nie znaleziono kandydata z numerem CEM: 555.", ""},
      {"written", {"nr\tnazwisko\tpunkty", "9100\tNowak\t12,5", "9101\tX\t40"}, true, "", "880001|901|12.5,880002|901|40"},
      {"already written: rolled back whole", {"LP;NR;PKT", "1;9102;7", "2;9101;41"}, false,
       "Błąd przy pozycji 2. Kandydat z numerem CEM 9101 ma już wpisane punkty.", "880001|901|12.5,880002|901|40"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCemImportResult r = ImportCemLines(c.Lines, imRegList, 901, type);
    EXPECT_EQ(r.Done, c.Done);
    if (*c.Error) EXPECT_TRUE(r.Error.startsWith(QString::fromUtf8(c.Error))) << r.Error.toStdString();
    else EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    // The report the user keeps has to contain the reason for the failure, not just the returned
    // error.
    if (!c.Done) EXPECT_TRUE(r.Report.contains(r.Error));
    QString got = RegPoints();
    got.replace(".0000", "").replace(".5000", ".5");
    EXPECT_EQ(got, c.After);
  }
  // A placeholder -1 is filled; 0 is a result and stops the file.
  DirectOk("UPDATE REG_POINTS SET POINTS = -1 WHERE CAND_REGNO = '880001' AND CD_EXAM_NAME = 901");
  DirectOk("UPDATE REG_POINTS SET POINTS = 0 WHERE CAND_REGNO = '880002' AND CD_EXAM_NAME = 901");
  // A stored -1 stands for no result yet, so the file may fill it with 33. A stored 0 is a real
  // result and stops the file like any other number.
  TCemImportResult r = ImportCemLines({"LP;NR;PKT", "1;9100;33"}, imRegList, 901, type);
  EXPECT_TRUE(r.Done) << r.Error.toStdString();
  EXPECT_EQ(Value("SELECT POINTS FROM REG_POINTS WHERE CAND_REGNO = '880001' AND CD_EXAM_NAME = 901").toDouble(), 33);
  r = ImportCemLines({"LP;NR;PKT", "1;9101;33"}, imRegList, 901, type);
  EXPECT_FALSE(r.Done);
  EXPECT_TRUE(r.Error.contains("ma już wpisane punkty"));
  // Two people with one number: the first line naming it stops the file.
  Cem("880003", "9100");
  // The number is not unique any more, so there is no telling whose result it is, and the file
  // stops at its first line.
  r = ImportCemLines({"LP;NR;PKT", "1;9100;5"}, imRegList, 901, type);
  EXPECT_EQ(r.Error, "Błąd przy pozycji 1. Znaleziono więcej niż jednego kandydata z numerem CEM: 9100.");
  // The recruitment's candidates.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, REC_KIND, PESEL, ENR_SEM, ENR_CEMNO) VALUES "
           "(1, 0, 1, 'Cemowa', 'Ola', 'K', 1, 1, 3, '0880099', 20251, 7001)");
  // The same lines with the other target look for the number among the recruitment's candidates
  // and write to their points table. The PESEL fits the fixture's cleaning pattern.
  r = ImportCemLines({"LP;NR;PKT", "1;7001;61"}, imEnrollment, 901, type);
  EXPECT_TRUE(r.Done) << r.Error.toStdString();
  EXPECT_EQ(Value("SELECT P.POINTS FROM ENR_POINTS P JOIN E_STUDENTS S ON S.ID = P.ENR_CAND_ID WHERE S.PESEL = '0880099'").toDouble(),
            61);
}

// A line is a PESEL followed by pairs of code and points. A pair without a code, without points or
// with points that are no number is counted as skipped, and the pairs after it are still read.
TEST_P(RegImportsServerTest, KremLinesCodesAndTheFilesEncoding) {
  struct TCase {
    const char* Line;
    QString Pesel;
    QStringList Pairs;  // code=points
    int Skipped;
  } cases[] = {
      {"06211012345;", "06211012345", {}, 0},
      {" 06211012345 ; MATR ; 55 ; POLR;12,5;", "06211012345", {"MATR=55", "POLR=12.5"}, 0},
      {"1;MATR;abc;POLR;7", "1", {"POLR=7"}, 1},
      {"1;MATR", "1", {}, 1},
      {"1;;5", "1", {}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const TKremLine line = ParseKremLine(QString::fromLatin1(c.Line));
    EXPECT_EQ(line.Pesel, c.Pesel);
    QStringList pairs;
    for (const auto& [code, points] : line.Pairs) pairs << code + "=" + QString::number(points);
    EXPECT_EQ(pairs, c.Pairs);
    EXPECT_EQ(line.Skipped, c.Skipped);
  }
  // Percent signs around a code are dropped. With the year ignored a trailing 025 goes too, while
  // 000 is not taken for a year and stays.
  EXPECT_EQ(KremCode("%MATR%", false), "MATR");
  EXPECT_EQ(KremCode("MATR025", true), "MATR");
  EXPECT_EQ(KremCode("MATR025", false), "MATR025");
  EXPECT_EQ(KremCode("MATR000", true), "MATR000");
  // Without a mark at the start the bytes are read in a single-byte code page, one letter each.
  // With the UTF-8 mark EF BB BF the rest is read as UTF-8 and the mark itself is not part of the
  // text.
  EXPECT_EQ(DecodeKremFile(QByteArray("\xB9\xE6\xEA")), QString::fromUtf8("ąćę"));
  EXPECT_EQ(DecodeKremFile(QByteArray("\xEF\xBB\xBF\xC4\x85")), QString::fromUtf8("ą"));
}

TEST_P(RegImportsServerTest, KremResultsGoToEachRegistrationAndCandidate) {
  // Two current registrations and a candidate of one PESEL; an archived
  // registration of the same PESEL is left alone.
  for (const char* r : {"880041", "880042", "880043"}) {
    Candidate(r, "Kremowa", "K", QByteArray(r) == "880043");
    DirectOk(QStringLiteral("UPDATE REG_CANDIDATE SET PESEL = '06219999999', GCSE_TYPE = 1 WHERE REGNO = '%1'").arg(QLatin1String(r)));
  }
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, REC_KIND, PESEL, ENR_SEM, GCSE_TYPE) VALUES "
           "(1, 0, 1, 'Kremowa', 'Ola', 'K', 1, 1, 3, '06219999999', 20251, 1)");
  // This PESEL lies outside the pattern the fixture cleans, so the test removes its own student.
  const auto cleanup = qScopeGuard([this] { DirectOk("DELETE FROM E_STUDENTS WHERE PESEL = '06219999999'"); });
  TKremOptions options;  // the auxiliary fields, overwriting
  // "M_TR" would match "MATR" if the code's "_" were a wildcard; the quote
  // in the PESEL goes in as a literal.
  const TKremImportResult r = ImportKremLines({"06219999999;MATR;55;M_TR;9;POLR;abc", "0621'9999999;MATR;1", "", "99999999999;MATR;3"},
                                              options);
  // One line reaches three people: the two current registrations and the recruitment's candidate.
  // The skipped pair is the one with "abc". A PESEL nobody has and the one with a quote add
  // nothing, yet do not count as failed lines.
  EXPECT_EQ(r.Added, 3);
  EXPECT_EQ(r.Skipped, 1);
  EXPECT_EQ(r.FailedLines, 0);
  // For the registrations the value goes into POINTS_KREM alone and POINTS stays 0, while the
  // candidate's new row in the next check has it in both.
  EXPECT_EQ(RegPoints("POINTS, POINTS_KREM"), "880041|901|0|55,880042|901|0|55");
  EXPECT_EQ(DirectRows("SELECT P.POINTS, P.POINTS_KREM FROM ENR_POINTS P JOIN E_STUDENTS S ON S.ID = P.ENR_CAND_ID WHERE S.PESEL = "
                       "'06219999999'")
                .join(','),
            "55|55");
  // Both values set and nothing to overwrite: unchanged.
  DirectOk("UPDATE REG_POINTS SET POINTS = 40 WHERE CAND_REGNO = '880041'");
  TKremOptions keep;
  keep.OverwriteKrem = false, keep.OverwriteMain = false;
  EXPECT_EQ(ImportKremLines({"06219999999;MATR;60"}, keep).Added, 0 + 0 + 0);
  EXPECT_EQ(RegPoints("POINTS, POINTS_KREM"), "880041|901|40|55,880042|901|0|55");
  // The main fields only, without overwriting: a row whose POINTS is 0 gets
  // the value, one with a value keeps it.
  TKremOptions main;
  // Now just the main field may change, and only where it is still empty. 880041 has 40 and keeps
  // it, 880042 has 0 and gets 61, and the KREM value stays 55 for both.
  main.MainFields = true, main.OverwriteMain = false, main.KremFields = false;
  ImportKremLines({"06219999999;MATR;61"}, main);
  EXPECT_EQ(RegPoints("POINTS, POINTS_KREM"), "880041|901|40|55,880042|901|61|55");
  // With the year ignored the code finds the exam.
  TKremOptions year;
  year.IgnoreYear = true;
  // POLR025 is no code of any test exam, but without the year it is POLR, which leads to exam 902.
  EXPECT_GT(ImportKremLines({"06219999999;POLR025;12,5"}, year).Added, 0);
  EXPECT_EQ(Value("SELECT POINTS_KREM FROM REG_POINTS WHERE CAND_REGNO = '880041' AND CD_EXAM_NAME = 902").toDouble(), 12.5);
}

TEST_P(RegImportsServerTest, TheComparisonShowsDifferingRowsAndMarksAPersonAgreedAfterTheLastCorrection) {
  // A missing POINTS is replaced by -5, so a result known to KREM alone also counts as differing;
  // a plain comparison with null would leave it out. Rows without a positive KREM value are not
  // compared.
  const QString differ = "(Coalesce(POINTS, -5) <> POINTS_KREM) AND POINTS_KREM is not null AND POINTS_KREM > 0 ";
  struct TCase {
    bool ShowAll, NonZero, All;
    QString Filter;
  } cases[] = {
      {false, false, false, "(CAND.REGNO IN ('1'))  and " + differ},
      {true, false, false, "CAND.REGNO IN ('1')"},
      {false, true, false, "(CAND.REGNO IN ('1'))  and (POINTS > 0 or POINTS_KREM > 0)"},
      {false, false, true, differ.trimmed() + " "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Filter.toStdString());
    // Both sides are reduced to single spaces, so the test is about the conditions and not the
    // spacing between their parts.
    EXPECT_EQ(KremCheckFilter("CAND.REGNO IN ('1')", c.ShowAll, c.NonZero, c.All).simplified(), c.Filter.simplified());
  }
  // Two differing rows of one registration: the person agrees only after
  // both are corrected.
  Candidate("880051", "Porownana");
  DirectOk("UPDATE REG_CANDIDATE SET GCSE_TYPE = 1 WHERE REGNO = '880051'");
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS, POINTS_KREM) VALUES ('880051', 901, 50, 40, 45)");
  DirectOk("INSERT INTO REG_POINTS (CAND_REGNO, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS, POINTS_KREM) VALUES ('880051', 902, 50, 10, 12)");
  const QStringList ids = DirectRows("SELECT ID FROM REG_POINTS WHERE CAND_REGNO = '880051' ORDER BY CD_EXAM_NAME");
  ASSERT_EQ(ids.size(), 2);
  const QString count = "SELECT COUNT(*) FROM REG_CANDIDATE CAND LEFT JOIN REG_POINTS P ON (CAND.REGNO = P.CAND_REGNO) WHERE ";
  EXPECT_EQ(Value(count + KremCheckFilter("CAND.REGNO IN ('880051')", false, false, false)), "2");
  // Correcting 40 to 45 settles the first row, but the second still has 10 against 12, so the
  // person is not agreed yet. "abc" is refused, and "12,0" equals 12 and settles the last
  // difference, which sets POINTS_OK.
  EXPECT_TRUE(KremSavePoints(cpmReg, ids[0].toInt(), "880051", "45", ""));
  EXPECT_EQ(Value("SELECT POINTS_OK FROM REG_CANDIDATE WHERE REGNO = '880051'"), F());
  EXPECT_FALSE(KremSavePoints(cpmReg, ids[1].toInt(), "880051", "abc", ""));
  EXPECT_TRUE(KremSavePoints(cpmReg, ids[1].toInt(), "880051", "12,0", ""));
  EXPECT_EQ(Value("SELECT POINTS_OK FROM REG_CANDIDATE WHERE REGNO = '880051'"), True());
  EXPECT_EQ(Value(count + KremCheckFilter("CAND.REGNO IN ('880051')", false, false, false)), "0");
  // Showing everything still finds both rows after they agree, so a corrected person disappears
  // from the list of differences and not from the comparison.
  EXPECT_EQ(Value(count + KremCheckFilter("CAND.REGNO IN ('880051')", true, false, false)), "2");
}

// Each fixture class needs its own line, since parameterized tests are registered per class; a new
// fixture without one would not run on any database. The tests of the base class are not repeated
// for the classes derived from it.
INSTANTIATE_TEST_SUITE_P(Db, RegistrationsServerTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, RegFormServerTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, RegOpersServerTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, RegImportsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
