// The group operations of the didactic student list on both databases:
// the flags of the student records over marked rows, over all rows less
// the excluded ones and over the current row alone, with the audit
// columns; the semester headers' flags asked for a semester only at
// "Wszystkie" and stopped at the first refused update; the survey mark of
// one study record of an album; the finish dates from the diploma dates
// (a date before 1950 counts as none, a refused update is named and not
// counted); the photo status of students with a photo only; the means
// cleared by kind; the defence date written only after its postponement.

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "didactics/students/taDidGroupOps.h"
#include "didactics/students/taDidStudentsChangeData.h"
#include "didactics/students/taDidPortal.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Units.h"
#include "messaging/SMS.Send.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"
#include "didactics/units/taPickListFrame.h"
#include "didactics/offer/taDidOfferAE.h"
#include "Components/filters/LigPickFilter.h"
#include "students/dialogs/Student.GUI.ChooseCourses.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "students/dialogs/Student.GUI.CloseMajor.h"
#include "students/dialogs/Student.GUI.MoveCourses.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/windows/MonitFrames.h"
#include "printouts/windows/taReports.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/didactics/GroupOpsDialogs.h"
#include "tests/security/SearchBarCheck.h"
#include "students/operations/taEwdMonits.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/User.Accounts.GUI.h"
#include "shell/tools/taReportWindows.h"
#include "tests/support/SilentReportsChooser.h"
#include "didactics/groups/taDidGroupsList.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include <QMap>
#include <QScopeGuard>
#include <QTimer>
#include "tests/support/TestEnv.h"

#include <algorithm>
#include <functional>

namespace {

// SetUp inserts both codes into DIC_SEM and TearDown deletes them. The first one also becomes the
// current semester of the settings.
constexpr const char* kGroupOpsSem = "20971";
constexpr const char* kOtherSem = "20972";
// A WHERE fragment that keeps updates, checks and clean-up to the test's own albums. It names
// ALBUM without an alias, so the statements that join E_STUDENTS with other tables spell the range
// out with their own alias instead.
const char* const kAlbums = "ALBUM BETWEEN 97201 AND 97204";

// Seeds two semesters, four study records of three students and a header per record and semester,
// then opens the list with only these rows in view. A test marks rows with Mark, starts a menu
// entry with Run while a ModalResponder answers its windows, and reads the outcome back with
// Records, whose one string shows both the rows changed and, by their absence, the rows left
// alone.
class GroupOpsServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal assertion in the base's SetUp returns from that function only, so the flag has to be
    // tested before anything here uses the database.
    if (HasFatalFailure()) return;
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20971, 20971, '2097/2098 zimowy', '20971')");
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20972, 20972, '2097/2098 letni', '20972')");
    // Follows the inserts so that the dictionary library knows the two new semesters. TearDown
    // calls it again after deleting them, since the library is a shared instance that outlives the
    // test.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    TASettings()->CurSem = kGroupOpsSem;
    // Three students; the first has a second study record (fakultet 2).
    Student(97201, 1);
    Student(97201, 2);
    Student(97202, 1);
    Student(97203, 1);
    // Four study records times two semesters give eight headers, all with semester of study 1. The
    // headers of the second semester serve as a control: operations on the first one must leave
    // them as they are.
    for (const char* sem : {kGroupOpsSem, kOtherSem})
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) SELECT UNV, ALBUM, DEGNO, %1, 1 FROM "
                       "E_STUDENTS WHERE %2")
                   .arg(sem, kAlbums));
    // The hook is global and may be set already. It is installed only when empty, and the flag
    // lets TearDown clear just what this fixture put there.
    if (!GetPluginParamValues) {
      InstallPluginParamValues();
      FInstalledParams = true;
    }
  }
  void TearDown() override {
    // The list goes first, while the settings and the rows it shows are still there.
    if (List) List->Free();
    List = nullptr;
    if (FInstalledParams) GetPluginParamValues = nullptr;
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no server to
    // delete through.
    if (Server) {
      // Dependent rows go before their owners. The dates and the dissertations are found through
      // the students' albums, so once E_STUDENTS were emptied these subqueries would match nothing
      // and the rows would stay behind.
      Direct("DELETE FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID IN (SELECT D.ID FROM E_DISSERTATION D JOIN "
             "E_STUDENTS S ON D.STUD_ID = S.ID WHERE S.ALBUM BETWEEN 97201 AND 97204)");
      Direct("DELETE FROM E_DISSERTATION WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE ALBUM BETWEEN 97201 AND "
             "97204)");
      Direct(QString("DELETE FROM D_STDSEM WHERE %1").arg(kAlbums));
      Direct(QString("DELETE FROM D_STDGRP WHERE %1").arg(kAlbums));
      Direct(QString("DELETE FROM E_STUDENTS WHERE %1").arg(kAlbums));
      Direct("DELETE FROM DIC_SEM WHERE CD IN (20971, 20972)");
    }
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    DidListTest::TearDown();
  }
  // The album number is used twice: 97201 gives the surname 'Grupowy97201', which the message
  // tests compare. REC_KIND 1 is the starting value that archiving and closing turn into 101.
  void Student(int AAlbum, int ADegno) {
    DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, SEMNO, "
                     "REC_KIND) VALUES (1, %1, %2, 'Grupowy%1', 'Jan', 'M', 1, 1, 0, 0, 1, 1)")
                 .arg(AAlbum)
                 .arg(ADegno));
  }
  // A flag as an SQL literal: true or false on PostgreSQL, 'T' or 'N' on the other database. Text
  // built with it works in both runs of a test.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // The E_STUDENTS key of a study record. It is also the grid's row key, so the result can go
  // straight into Mark.
  QString ID(int AAlbum, int ADegno = 1) {
    return Value(QString("SELECT ID FROM E_STUDENTS WHERE UNV=1 AND ALBUM=%1 AND DEGNO=%2").arg(AAlbum).arg(ADegno));
  }
  // The albums (album/fakultet) of the student records meeting ACondition.
  QString Records(const QString& ACondition, const char* ATable = "E_STUDENTS") {
    QStringList out;
    // The parentheses around the condition matter: without them an OR inside it would escape the
    // album range. Ordering by both columns makes the joined text comparable, so the two records
    // of 97201 give "97201/1,97201/2". Another table will do as long as it has ALBUM and DEGNO, as
    // D_STDSEM has.
    for (const auto& row : BodyRows(Server->Sql(QString("SELECT ALBUM || '/' || DEGNO FROM %1 WHERE %2 AND (%3) ORDER "
                                                           "BY ALBUM, DEGNO")
                                                       .arg(ATable, kAlbums, ACondition)
                                                       .toStdString())))
      if (!row.empty()) out << QString::fromStdString(row[0]).trimmed();
    return out.join(",");
  }
  // The list showing the test's students (ordered by album), on the
  // semester filter AListSem ("0": "Wszystkie").
  TFrameDidStudentsList* Open(const QString& AListSem = "0") {
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    TFrameDidStudentsList* f = List->FrameDidStudentsList;
    if (AListSem != "0") {
      // Applying the panel's filter writes SQL_Filter anew, so it has to come before the album
      // limit is appended below. Done the other way round, the limit would be lost.
      f->ocbSem->SelectItemByKey(AListSem);
      f->acApplyFilterExecute();
    }
    TLigGrid* g = f->gStudents;
    SettleGrid(g);
    g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM BETWEEN 97201 AND 97204");
    g->Refresh();
    SettleGrid(g);
    return f;
  }
  // Marks rows by their keys, after dropping the marks of an earlier case. With AAllBut the keys
  // mean the opposite: all rows are selected and those added are the exceptions, so excluding
  // 97202 leaves 97201/1, 97201/2 and 97203/1. Without keys nothing is marked and an operation
  // falls back on the current row.
  void Mark(TFrameDidStudentsList* AFrame, const QStringList& AIDs, bool AAllBut = false) {
    TLigGrid* g = AFrame->gStudents;
    g->DeselectAllRows();
    g->AllRowsSelected = AAllBut;
    for (const QString& id : AIDs) g->SelectedRows->Add(id);
  }
  // Clicks an entry of the functions menu found by its component name. The assertions leave this
  // method only: after a missing or disabled entry the calling test goes on and fails in its own
  // checks as well.
  void Run(TFrameDidStudentsList* AFrame, const char* AItem) {
    TMenuItem* mi = AFrame->FindFunctionsItem(AItem);
    ASSERT_NE(mi, nullptr) << AItem;
    ASSERT_TRUE(mi->Enabled()) << AItem;
    mi->Click();
  }
  // The recorded message boxes of one kind. Tests clear Msgs->Calls before an operation so that
  // only its own boxes are counted.
  QStringList Kind(const char* AKind) { return Msgs->Of(AKind); }
  TfrmDidStudentsList* List = nullptr;
  bool FInstalledParams = false;
};

// The answers of the dialogs an operation shows: the two-choice prompt
// (AChoice: 0, 1, or -1 cancels), the semester dialog (ASem, empty
// cancels), and whether each was seen.
struct TAnswers {
  int Choice = 0;
  QString Sem;
  // Windows seen, not answers accepted: a prompt or semester dialog that gets cancelled is counted
  // too.
  int Choices = 0, Semesters = 0;
  QString Prompt;
  // Receives a form that is neither the prompt nor a code-list combo. While it is empty, such a
  // form fails the test and is cancelled, so the modal loop still ends.
  std::function<void(TCustomForm&)> Other;
  void operator()(TCustomForm& AForm) {
    // A TfrmMonit is taken for the two-choice prompt only while its first option is visible.
    // Otherwise it goes on to the checks below like any other form.
    if (auto* box = dynamic_cast<TfrmMonit*>(&AForm); box && box->rbOption1->Visible()) {
      ++Choices;
      Prompt = box->rbOption1->Caption() + "|" + box->rbOption2->Caption();
      if (Choice < 0) return AForm.SetModalResult(mrCancel);
      (Choice == 0 ? box->rbOption1 : box->rbOption2)->SetChecked(true);
      return AForm.SetModalResult(mrYes);
    }
    // Returns true for a cancel as well, so an empty Sem still raises the counter and ends the
    // handling here.
    if (AnswerDictCombo(AForm, Sem)) {
      ++Semesters;
      return;
    }
    if (Other) return Other(AForm);
    ADD_FAILURE() << "unexpected window " << AForm.ClassName().toStdString();
    AForm.SetModalResult(mrCancel);
  }
};

// ---------------------------------------------------------------- the student records

TEST_P(GroupOpsServerTest, TheStudentFlagsOverEachKindOfSelection) {
  TFrameDidStudentsList* f = Open();
  const QString a = ID(97201), a2 = ID(97201, 2), b = ID(97202), c = ID(97203);
  struct TCase {
    const char* Item;
    const char* Column;
    int Choice;           // the option picked; -1: the operation asks yes/no
    bool Value;           // the column's value afterwards (flags)
    int Selection;        // 0 marked a and c, 1 all but b, 2 none (the current row)
    const char* Changed;  // the records changed
  };
  // The two rows on BHP_TRAINING differ in the option: the first sets the flag for everyone but
  // 97202, the second clears it for the two marked records. The last row picks no option; it
  // answers a question and archives the current record alone.
  const TCase cases[] = {
      {"mniGraduateSurvey", "GRADUATE_SURVEY", 0, true, 0, "97201/1,97203/1"},
      {"mniGroupCanProccessPersonalData", "CAN_PROC_PERSONAL_DATA", 0, true, 1, "97201/1,97201/2,97203/1"},
      {"mniSELSAllowed", "SELS_ALLOWED", 0, true, 0, "97201/1,97203/1"},
      {"mniGroupBHPTraining", "BHP_TRAINING", 0, true, 1, "97201/1,97201/2,97203/1"},
      {"mniGroupBHPTraining", "BHP_TRAINING", 1, false, 0, "97201/1,97203/1"},
      {"mniMarkAsArchival", "REC_KIND", -1, false, 2, "97201/1"},
  };
  // The audit column holds the user's numeric code rather than his login, so the code is looked up
  // once for all cases.
  const int user = Value("SELECT CODE FROM G_USERS WHERE LOGIN = '" + QString::fromStdString(Server->Login()) + "'").toInt();
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.Item) + " " + std::to_string(k.Choice));
    // Each case starts from the opposite of the value it sets, so a record the operation missed
    // cannot pass. REC_KIND is already assigned in this statement and a column may not be set
    // twice in one UPDATE, so that case names SELS_ALLOWED in its place. CHANGE_USER goes back to
    // NULL so that the audit check sees this run only.
    DirectOk(QString("UPDATE E_STUDENTS SET %1 = %2, REC_KIND = 1, CHANGE_USER = NULL WHERE %3")
                 .arg(k.Column == QString("REC_KIND") ? "SELS_ALLOWED" : k.Column, B(!k.Value), kAlbums));
    SettleGrid(f->gStudents);
    if (k.Selection == 0) Mark(f, {a, c});
    if (k.Selection == 1) Mark(f, {b}, true);
    if (k.Selection == 2) {
      Mark(f, {});
      // The list is ordered by album, so the first row, and with it the current record, is
      // 97201/1.
      f->gStudents->First();
    }
    Msgs->Calls.clear();
    Msgs->Answers = {true};
    TAnswers answers;
    // A case with -1 shows no option prompt, so the index only has to be harmless. Its yes comes
    // from Msgs->Answers, and the check below expects no prompt at all.
    answers.Choice = std::max(0, k.Choice);
    {
      // std::ref keeps the counters in this object. A copy held by the responder would leave them
      // at 0 here.
      UiTest::ModalResponder responder(std::ref(answers));
      Run(f, k.Item);
    }
    // Archiving is recognised by kind 101, as it writes a number rather than a flag.
    const QString changed = k.Choice < 0 ? Records("REC_KIND = 101") : Records(QString("%1 = %2").arg(k.Column, B(k.Value)));
    EXPECT_EQ(changed, k.Changed);
    // The audit columns were emptied before the run, so exactly the changed records may carry
    // them: one too many or too few shows as a different string.
    EXPECT_EQ(Records("CHANGE_USER = " + QString::number(user) + " AND CHANGE_TIME IS NOT NULL"), k.Changed);
    TMenuItem* mi = f->FindFunctionsItem(k.Item);
    // The messages quote the entry's caption without the ampersand that marks its accelerator key.
    const QString name = QString(mi->Caption()).remove('&');
    EXPECT_EQ(Kind("info"), QStringList{"Operacja [b]" + name + "[/b] zakończona powodzeniem."});
    if (k.Choice < 0) {
      // The current row alone: the question counts 1.
      EXPECT_EQ(answers.Choices, 0);
      EXPECT_EQ(Kind("question"), QStringList{"Czy wykonać operację [b]" + name + "[/b]?||Zaznaczeni: [b]1[/b]."});
    } else {
      EXPECT_EQ(answers.Choices, 1);
    }
  }
  (void)a2;
  // A cancelled choice changes nothing and says nothing.
  DirectOk(QString("UPDATE E_STUDENTS SET BHP_TRAINING = %1 WHERE %2").arg(B(false), kAlbums));
  // The flag was just set to false everywhere, so a single record with true would mean that the
  // cancelled prompt still wrote something.
  Mark(f, {a});
  Msgs->Calls.clear();
  TAnswers cancel;
  cancel.Choice = -1;
  {
    UiTest::ModalResponder responder(std::ref(cancel));
    Run(f, "mniGroupBHPTraining");
  }
  EXPECT_EQ(Records("BHP_TRAINING = " + B(true)), "");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// ---------------------------------------------------------------- the semester headers

TEST_P(GroupOpsServerTest, TheHeaderFlagsAskTheSemesterOnlyAtAllAndStopAtTheFirstRefusal) {
  const QString a = ID(97201), b = ID(97202), c = ID(97203);
  struct TCase {
    const char* What;
    const char* Item;
    const char* Column;
    int Choice;
    const char* ListSem;  // the list's semester filter
    const char* Asked;    // the semester answered in the dialog ("" cancels; nullptr: none expected)
    bool Refuse97202;     // the header update of 97202 refused
    const char* Changed;  // the headers of kGroupOpsSem changed ("album/fakultet")
    const char* Message;  // "info", "error" or "" (nothing)
  };
  // The option picked is not the value written: option 1 of the exams entry sets EXAM_EXEMPT to
  // true, and option 0 of the printouts entry sets PRINTOUT_ALLOWED to true. That is why every
  // case starts with both flags false and looks for true.
  const TCase cases[] = {
      {"Niewymagane at Wszystkie", "mniExamsExempt", "EXAM_EXEMPT", 1, "0", kGroupOpsSem, false, "97201/1,97202/1,97203/1",
       "info"},
      {"Niewymagane with the list's semester", "mniExamsExempt", "EXAM_EXEMPT", 1, kGroupOpsSem, nullptr, false,
       "97201/1,97202/1,97203/1", "info"},
      {"the semester prompt cancelled", "mniExamsExempt", "EXAM_EXEMPT", 1, "0", "", false, "", ""},
      {"stopped at the refused second", "mniExamsExempt", "EXAM_EXEMPT", 1, kGroupOpsSem, nullptr, true, "97201/1", "error"},
      {"completion cards allowed", "mniPrintoutsAllowed", "PRINTOUT_ALLOWED", 0, "0", kGroupOpsSem, false,
       "97201/1,97202/1,97203/1", "info"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    DirectOk(QString("UPDATE D_STDSEM SET EXAM_EXEMPT = %1, PRINTOUT_ALLOWED = %1 WHERE %2").arg(B(false), kAlbums));
    // The semester filter is applied only while the list opens, so each case needs a new list.
    if (List) List->Free();
    List = nullptr;
    TFrameDidStudentsList* f = Open(k.ListSem);
    Mark(f, {a, b, c});
    // A "02" request whose text matches the pattern is answered with an error. The case expects
    // "97201/1" alone: 97201 was written before the refusal, and had the run gone on after it,
    // 97203 would be listed too.
    if (k.Refuse97202) Script("02", "*UPDATE D_STDSEM*ALBUM = 97202*", "ERROR{#}B009:odmowa zapisu{#}");
    Msgs->Calls.clear();
    TAnswers answers;
    answers.Choice = k.Choice;
    answers.Sem = k.Asked ? QString(k.Asked) : QString();
    {
      UiTest::ModalResponder responder(std::ref(answers));
      Run(f, k.Item);
    }
    // The script would otherwise stay in force for the resets and updates of the next case.
    Server->Control("script-clear");
    // A null Asked means that no dialog may appear. An empty one still counts 1, because the
    // dialog was shown and then cancelled.
    EXPECT_EQ(answers.Semesters, k.Asked ? 1 : 0);
    EXPECT_EQ(Records(QString("SEM = %1 AND %2 = %3").arg(kGroupOpsSem, k.Column, B(true)), "D_STDSEM"), k.Changed);
    // The other semester's headers stay as they were.
    EXPECT_EQ(Records(QString("SEM = %1 AND %2 = %3").arg(kOtherSem, k.Column, B(true)), "D_STDSEM"), "");
    const QString kind(k.Message);
    if (kind.isEmpty()) EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    else EXPECT_EQ(Kind(k.Message).size(), 1) << Msgs->Boxes().join('\n').toStdString();
  }
}

// Answers the survey window twice over the same two marked records, first with filled and then
// with not filled. 97201/2 shares the album of a marked record and 97202 is not marked at all, so
// both would reveal an update that goes by album or by semester alone.
TEST_P(GroupOpsServerTest, TheSurveyMarksTheHeaderOfTheSelectedStudyRecordOnly) {
  TFrameDidStudentsList* f = Open();
  // The first record of album 97201 selected; its second record (the same
  // album) keeps its header.
  Mark(f, {ID(97201), ID(97203)});
  struct TCase {
    const char* Mark;  // the key answered: "1" filled, "0" not
    const char* Filled;
  };
  // The order matters: the first turn leaves SURVEY at 1, and the second has to bring the same two
  // headers down to 0.
  for (const TCase& k : {TCase{"1", "97201/1,97203/1"}, TCase{"0", ""}}) {
    SCOPED_TRACE(k.Mark);
    Msgs->Calls.clear();
    TAnswers answers;
    int windows = 0;
    // This window matches neither of the checks in TAnswers, so it arrives here. Its two value
    // frames are found by component name, the semester in the first and the mark in the second.
    answers.Other = [&](TCustomForm& AForm) {
      ++windows;
      // Casting to a reference throws std::bad_cast for any other window instead of giving null.
      auto& w = dynamic_cast<TfrmReportMonits&>(AForm);
      EXPECT_EQ(w.Caption(), "Zmiana statusu wypełnienia ankiety");
      auto* sem = dynamic_cast<TframeMonitValue*>(w.FindComponent("frameMonitValue1"));
      auto* mark = dynamic_cast<TframeMonitValue*>(w.FindComponent("frameMonitValue2"));
      ASSERT_TRUE(sem && mark);
      sem->Combo->SetSelectedKey(kGroupOpsSem);
      mark->Combo->SetSelectedKey(k.Mark);
      // One picture per database, under a name that keeps the second run from overwriting the
      // first.
      if (*k.Mark == '1')
        UiTest::GrabToPng(&w, TestEnv::BinaryDir() + QString("/tests/didactics/survey-%1.png").arg(Postgres() ? "pg" : "fb"));
      AForm.SetModalResult(mrOk);
    };
    {
      UiTest::ModalResponder responder(std::ref(answers));
      Run(f, "mnieMakrSurveyDone");
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Records(QString("SEM = %1 AND SURVEY = 1").arg(kGroupOpsSem), "D_STDSEM"), k.Filled);
    // Not filled is stored as 0, not as NULL. The headers that were never marked have no value and
    // so appear in neither of the two lists.
    EXPECT_EQ(Records(QString("SEM = %1 AND SURVEY = 0").arg(kGroupOpsSem), "D_STDSEM"), *k.Mark == '0' ? "97201/1,97203/1" : "");
    EXPECT_EQ(Records(QString("SEM = %1 AND SURVEY IS NOT NULL").arg(kOtherSem), "D_STDSEM"), "");
    EXPECT_EQ(Kind("info").size(), 1);
  }
}

// ---------------------------------------------------------------- finish dates

TEST_P(GroupOpsServerTest, TheFinishDatesFromTheDiplomaDates) {
  // 97201: no finish date; 97202: one before 1950 (none); 97203: a finish
  // date of its own; each a diploma date of type 3. 97201/2 has no diploma.
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = NULL WHERE ALBUM IN (97201, 97204)");
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = '1949-12-31' WHERE ALBUM = 97202");
  DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = '2090-01-31' WHERE ALBUM = 97203");
  for (int album : {97201, 97202, 97203}) {
    DirectOk(QString("INSERT INTO E_DISSERTATION (STUD_ID, SEM) SELECT ID, %1 FROM E_STUDENTS WHERE UNV=1 AND ALBUM=%2 "
                     "AND DEGNO=1")
                 .arg(kGroupOpsSem)
                 .arg(album));
    // The day is the album less 97190, so 97201 gets 2098-06-11, 97202 gets 2098-06-12 and 97203
    // gets 2098-06-13. A finish date thus shows which diploma it was copied from.
    DirectOk(QString("INSERT INTO E_DISSERTATION_DATE (DISSERTATION_ID, DATE_TYPE, DATE_VALUE) SELECT D.ID, 3, "
                     "'2098-06-%1' FROM E_DISSERTATION D JOIN E_STUDENTS S ON D.STUD_ID = S.ID WHERE S.ALBUM=%2")
                 .arg(album - 97190)
                 .arg(album));
  }
  TFrameDidStudentsList* f = Open();
  struct TCase {
    const char* What;
    bool Refuse97201;
    const char* Question;  // the count asked
    const char* Written;   // the finish dates afterwards, album:date
    const char* Kind;
    const char* Message;
  };
  // In the first run 97201 and 97202 lack a usable date, so the question counts 2; one is refused,
  // leaving one written and one named by album. In the second run only 97201 is still without a
  // date, so it counts 1. The date of 97203 stays 2090-01-31 throughout.
  const TCase cases[] = {
      {"one refused", true, "2", "97202:2098-06-12,97203:2090-01-31", "warning",
       "Wpisano datę zakończenia dla [b]1[/b] osób.||Nie udało się wpisać daty dla [b]1[/b] osób (albumy: 97201)."},
      {"again", false, "1", "97201:2098-06-11,97202:2098-06-12,97203:2090-01-31", "info",
       "Wpisano datę zakończenia dla [b]1[/b] osób."},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    // All four records are marked on purpose: 97201/2 has to drop out for want of a diploma and
    // 97203 because it has a finish date already.
    Mark(f, {ID(97201), ID(97202), ID(97203), ID(97201, 2)});
    // The refusal aims at a single record by its ID, so the update of 97202 in the same run still
    // goes through.
    if (k.Refuse97201) Script("02", QString("*UPDATE E_STUDENTS SET FINISH_DATE*ID=%1*").arg(ID(97201)), "ERROR{#}B009:odmowa{#}");
    Msgs->Calls.clear();
    Msgs->Answers = {true};
    Run(f, "mniCopyThesisDate");
    Server->Control("script-clear");
    ASSERT_EQ(Kind("question").size(), 1);
    EXPECT_TRUE(Kind("question")[0].endsWith(QString("Operacja obejmie: %1 osób.").arg(k.Question)))
        << Kind("question")[0].toStdString();
    QStringList dates;
    // The lower bound hides dates that count as none, so 97202 appears only once its 1949 date has
    // been replaced. Cutting the text to ten characters gives year, month and day alike on both
    // databases.
    for (const auto& row : BodyRows(Server->Sql("SELECT ALBUM || ':' || CAST(FINISH_DATE AS VARCHAR(10)) FROM "
                                                "E_STUDENTS WHERE ALBUM BETWEEN 97201 AND 97203 AND DEGNO = 1 AND "
                                                "FINISH_DATE > '1950-01-01' ORDER BY ALBUM")))
      if (!row.empty()) dates << QString::fromStdString(row[0]).trimmed();
    EXPECT_EQ(dates.join(","), k.Written);
    // (A refused update also shows the server's own message.)
    ASSERT_FALSE(Kind(k.Kind).isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Kind(k.Kind).last(), k.Message) << Msgs->Boxes().join('\n').toStdString();
  }
  // No student left without a date: the error, nothing written.
  Msgs->Calls.clear();
  Msgs->Answers = {true};
  Run(f, "mniCopyThesisDate");
  EXPECT_EQ(Kind("error"), QStringList{"Nie ma żadnych studentów dyplomowanych z pustą datą zakończenia."});
}

// ---------------------------------------------------------------- photo status, means, defence date

TEST_P(GroupOpsServerTest, ThePhotoStatusOfStudentsWithAPhotoOnly) {
  // PHOTO_ID 0 stands for no photo. 97202 is marked as well but keeps it, so its status has to
  // stay NULL.
  DirectOk("UPDATE E_STUDENTS SET PHOTO_ID = 0, PHOTO_STATUS = NULL WHERE ALBUM BETWEEN 97201 AND 97204");
  DirectOk("UPDATE E_STUDENTS SET PHOTO_ID = 99 WHERE ALBUM = 97201 AND DEGNO = 1");
  TFrameDidStudentsList* f = Open();
  Mark(f, {ID(97201), ID(97202)});
  Msgs->Calls.clear();
  QString chosen, first;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The last item is chosen rather than a fixed key, so the test does not depend on which
    // statuses the dictionary holds. The chosen key comes back for the check below.
    EXPECT_TRUE(AnswerDictCombo(AForm, "last", &first, &chosen)) << AForm.ClassName().toStdString();
  });
  Run(f, "mniPhotoStatus");
  // An empty key would leave the condition below without a right-hand side, so the test stops here
  // if the dialog never came or gave no key.
  ASSERT_FALSE(chosen.isEmpty());
  EXPECT_EQ(first, "1");
  // The last part compares two columns of the same row: the user of the photo status must be the
  // one in the audit column. A NULL on either side fails it too.
  EXPECT_EQ(Records("PHOTO_STATUS = " + chosen + " AND PHOTO_STATUS_TIME IS NOT NULL AND PHOTO_STATUS_USER_ID = CHANGE_USER"),
            "97201/1");
  EXPECT_EQ(Records("PHOTO_STATUS IS NOT NULL"), "97201/1");
  // The success message all the same.
  EXPECT_EQ(Kind("info").size(), 1);
}

// Clears one mean, the other and then both for the first record of 97201. The window is answered
// twice each time: once with nothing ticked, which must bring a warning and the window again, and
// once with the case's boxes.
TEST_P(GroupOpsServerTest, TheMeansClearedByKind) {
  TFrameDidStudentsList* f = Open();
  struct TCase {
    bool Did, Stip;
    const char* Left;  // MEAN_DID/MEAN_STIP of 97201/1 afterwards
  };
  for (const TCase& k : {TCase{false, true, "4.5/0"}, TCase{true, false, "0/3.5"}, TCase{true, true, "0/0"}}) {
    SCOPED_TRACE(std::to_string(k.Did) + std::to_string(k.Stip));
    // Sets both means on all records before each case. The second record of 97201 is never marked,
    // so at the end it has to hold 4.5 and 3.5 still.
    DirectOk("UPDATE E_STUDENTS SET MEAN_DID = 4.5, MEAN_STIP = 3.5 WHERE ALBUM BETWEEN 97201 AND 97204");
    Mark(f, {ID(97201)});
    Msgs->Calls.clear();
    int windows = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& w = dynamic_cast<TfrmReportMonits&>(AForm);
      EXPECT_EQ(w.Caption(), "Wybierz średnie do usunięcia");
      auto* did = dynamic_cast<TframeMonitValue*>(w.FindComponent("frameMonitValue1"));
      auto* stip = dynamic_cast<TframeMonitValue*>(w.FindComponent("frameMonitValue2"));
      ASSERT_TRUE(did && stip);
      // The first time neither: the warning, and the window again.
      const bool first = windows++ == 0;
      // The counter has already been raised for this window, so the fourth one is cancelled.
      // Without this a window that kept coming back would hang the test.
      if (windows > 3) return AForm.SetModalResult(mrCancel);
      did->chbBool->SetChecked(!first && k.Did);
      stip->chbBool->SetChecked(!first && k.Stip);
      AForm.SetModalResult(mrOk);
    });
    Run(f, "mniCleanMean");
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(Kind("warning"), QStringList{"Proszę wybrać conajmniej jeden rodzaj średniej do usunięcia."});
    // Text that is no number converts to 0, so a cleared mean reads as 0 whether the column holds
    // zero or nothing.
    const auto number = [&](const char* AColumn, int ADegno) {
      return Value(QString("SELECT %1 FROM E_STUDENTS WHERE ALBUM=97201 AND DEGNO=%2").arg(AColumn).arg(ADegno))
          .toDouble();
    };
    EXPECT_EQ(QString("%1/%2").arg(number("MEAN_DID", 1)).arg(number("MEAN_STIP", 1)), k.Left);
    EXPECT_EQ(QString("%1/%2").arg(number("MEAN_DID", 2)).arg(number("MEAN_STIP", 2)), "4.5/3.5");
    EXPECT_EQ(Kind("info").size(), 1);
  }
}

// Runs the operation once with the postponement update refused and once allowed. The date may be
// stored only in the second run, which shows that it depends on the success of the first update.
TEST_P(GroupOpsServerTest, TheDefenceDateOnlyAfterThePostponement) {
  TFrameDidStudentsList* f = Open();
  struct TCase {
    bool Refused;
    const char* Date;  // DEFENCE_DATE of 97201/1 afterwards
    const char* Kind;
  };
  for (const TCase& k : {TCase{true, "", "error"}, TCase{false, "2099-03-04", "info"}}) {
    SCOPED_TRACE(k.Refused);
    DirectOk(QString("UPDATE E_STUDENTS SET DEFENCE_DATE = NULL, DEFENCE_POSTPONED = %1 WHERE %2").arg(B(false), kAlbums));
    Mark(f, {ID(97201)});
    // The pattern matches only a statement that names the postponement column. A date left empty
    // in this case therefore means that the operation stopped there and did not go on to the date.
    if (k.Refused) Script("02", "*DEFENCE_POSTPONED*", "ERROR{#}B009:odmowa{#}");
    Msgs->Calls.clear();
    QString header, ok;
    bool checked = false;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      EXPECT_TRUE(AnswerDefenceDialog(AForm, TDateTime::FromQDate(QDate(2099, 3, 4)), header, ok, checked));
    });
    Run(f, "mniSetDataAndPostponeDefence");
    Server->Control("script-clear");
    EXPECT_EQ(header, "Czy zmodyfikować datę obrony?");
    EXPECT_EQ(ok, "Tak");
    // AnswerDefenceDialog reads the box without setting it, so it must come ticked from the
    // operation.
    EXPECT_TRUE(checked);
    // COALESCE turns a missing date into an empty text, which is what the refused case compares
    // with.
    EXPECT_EQ(Value("SELECT COALESCE(CAST(DEFENCE_DATE AS VARCHAR(10)), '') FROM E_STUDENTS WHERE ALBUM=97201 AND DEGNO=1"), k.Date);
    EXPECT_EQ(Records("DEFENCE_POSTPONED = " + B(true)), k.Refused ? "" : "97201/1");
    EXPECT_EQ(Kind(k.Kind).size(), 1) << Msgs->Boxes().join('\n').toStdString();
  }
}

// ---------------------------------------------------------------- groups

TEST_P(GroupOpsServerTest, TheGroupsEntryHoldsTogetherInOneTransaction) {
  TFrameDidStudentsList* f = Open();
  struct TCase {
    const char* What;
    const char* Sem;  // answered in the semester dialog
    bool Refuse;      // the last membership (97203 in INF1B) refused
    const char* Members;
    const char* Kind;
  };
  // Two students and two groups make four memberships. The refusal hits the last, 97203 in INF1B,
  // so the inserts before it have to disappear again for the list to be empty. In the second case
  // -1 is stored as the semester itself, as in "97201/1/-1/INF1A".
  const TCase cases[] = {
      {"a refusal at the end", kGroupOpsSem, true, "", "error"},
      {"not tied to a semester", "-1", false, "97201/1/-1/INF1A,97201/1/-1/INF1B,97203/1/-1/INF1A,97203/1/-1/INF1B",
       "info"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    Direct(QString("DELETE FROM D_STDGRP WHERE %1").arg(kAlbums));
    Mark(f, {ID(97201), ID(97203)});
    // Emptied so that the transaction codes read below belong to this run alone.
    ClearLog();
    // (The PostgreSQL dialect writes the insert's names in lower case.)
    if (k.Refuse)
      Script("02", Postgres() ? "*INSERT INTO d_stdgrp*97203*INF1B*" : "*INSERT INTO D_STDGRP*97203*INF1B*",
             "ERROR{#}B009:odmowa{#}");
    Msgs->Calls.clear();
    QString first;
    int picks = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // Two windows come up in the run: the pick list of groups is handled here, and anything else
      // has to be the semester combo answered after this block.
      if (auto* pick = dynamic_cast<TfrmPickListGroup*>(&AForm)) {
        ++picks;
        TLigGrid* g = pick->FrameGroupsList->ogDidGroups;
        // The rows have to be loaded before they can be searched, or the codes would not be found.
        SettleGrid(g);
        for (const char* code : {"INF1A", "INF1B"}) {
          const int r = g->FindRowWithKeyValues(code);
          ASSERT_GT(r, 0) << code;
          // Adds the key as the grid's own cell gives it rather than the literal, so that it
          // matches the row's key exactly.
          g->SelectedRows->Add(g->GetCell("CODE", r));
        }
        pick->btnChoose->Click();
        return;
      }
      EXPECT_TRUE(AnswerDictCombo(AForm, k.Sem, &first)) << AForm.ClassName().toStdString();
    });
    Run(f, "mniWpisywanieDoGrup");
    Server->Control("script-clear");
    EXPECT_EQ(picks, 1);
    // The key offered before any answer is the current semester from the settings, even though the
    // list itself stands at "Wszystkie".
    EXPECT_EQ(first, kGroupOpsSem);
    QStringList members;
    for (const auto& row : BodyRows(Server->Sql(QString("SELECT ALBUM || '/' || DEGNO || '/' || SEM || '/' || "
                                                        "TRIM(GRP_CD) FROM D_STDGRP WHERE %1 ORDER BY ALBUM, GRP_CD")
                                                    .arg(kAlbums)
                                                    .toStdString())))
      if (!row.empty()) members << QString::fromStdString(row[0]).trimmed();
    EXPECT_EQ(members.join(","), k.Members);
    // The run is one transaction, rolled back after the refusal.
    QStringList ends;
    // Of the logged requests only those that open and end a transaction are kept: 03 opens it, 04
    // commits and 05 rolls back. A single pair proves that all the inserts shared one transaction.
    for (const auto& l : Log())
      if (l.Code == "03" || l.Code == "04" || l.Code == "05") ends << l.Code;
    EXPECT_EQ(ends.join(","), k.Refuse ? "03,05" : "03,04");
    EXPECT_FALSE(Kind(k.Kind).isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  }
}

// ---------------------------------------------------------------- diploma operations

TEST_P(GroupOpsServerTest, TheDiplomaListPassesOverAStudentWithAnOperationOfTheChosenSemester) {
  // 97201 has an operation of the other semester only; 97203 one of the
  // semester chosen.
  DirectOk(QString("INSERT INTO E_DISSERTATION (STUD_ID, SEM, DISSERTATION_TYPE) VALUES (%1, %2, 1)").arg(ID(97201), kOtherSem));
  DirectOk(QString("INSERT INTO E_DISSERTATION (STUD_ID, SEM, DISSERTATION_TYPE) VALUES (%1, %2, 1)").arg(ID(97203), kGroupOpsSem));
  TDissertationGatewayFactory::SetUp("TDissertationGateway");
  // The list stands on the other semester while the dialog picks kGroupOpsSem. An operation that
  // went by the list's semester would pass over 97201 and give 97203 a second entry, so the counts
  // below tell the two apart.
  TFrameDidStudentsList* f = Open(kOtherSem);
  Mark(f, {ID(97201), ID(97203)});
  Msgs->Calls.clear();
  // A default answer serves however many questions the operation asks. It is put back right after
  // the run so that a later unexpected question is not answered with yes.
  Msgs->DefaultAnswer = true;
  int dialogs = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The semester, then the type.
    EXPECT_TRUE(AnswerDictCombo(AForm, dialogs++ == 0 ? QString(kGroupOpsSem) : QString("1")))
        << AForm.ClassName().toStdString();
  });
  Run(f, "mniAddDissertation");
  Msgs->DefaultAnswer = false;
  EXPECT_GE(dialogs, 1);
  ASSERT_FALSE(Kind("question").isEmpty());
  EXPECT_EQ(Kind("question")[0], "Czy przenieść zaznaczonych studentów na listę dyplomowań?");
  const auto count = [&](int AAlbum, const char* ASem) {
    return Value(QString("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1 AND SEM = %2").arg(ID(AAlbum), ASem));
  };
  // 97201 gains an entry next to the one it had in the other semester. 97203 had one in the chosen
  // semester and must still count 1, not 2.
  EXPECT_EQ(count(97201, kGroupOpsSem), "1");
  EXPECT_EQ(count(97203, kGroupOpsSem), "1");
  EXPECT_EQ(count(97201, kOtherSem), "1");
  // The operation ends saying how many students it moved.
  EXPECT_EQ(Kind("info"), QStringList({"Przeniesiono na listę dyplomowań studentów: 1 z 2.||Pozostali mają już "
                                       "dyplomowanie w wybranym semestrze."}));
  // Again: both have one in the semester already.
  Mark(f, {ID(97201), ID(97203)});
  Msgs->Calls.clear();
  Msgs->DefaultAnswer = true;
  // The responder is still alive and tells the semester dialog from the type dialog by this
  // counter, so it has to start at 0 again.
  dialogs = 0;
  Run(f, "mniAddDissertation");
  Msgs->DefaultAnswer = false;
  EXPECT_EQ(count(97201, kGroupOpsSem), "1");
  EXPECT_EQ(Kind("info"), QStringList({"Przeniesiono na listę dyplomowań studentów: 0 z 2.||Pozostali mają już "
                                       "dyplomowanie w wybranym semestrze."}));
}

// ---------------------------------------------------------------- registry operations

TEST_P(GroupOpsServerTest, TheRegistryOperationsOfTheCurrentStudentFittedToTheStudyType) {
  DirectOk("UPDATE E_STUDENTS SET STYP = 4 WHERE ALBUM = 97201 AND DEGNO = 1");
  DirectOk("UPDATE E_STUDENTS SET STYP = 3 WHERE ALBUM = 97202");
  TFrameDidStudentsList* f = Open();
  TMenuItem* menu = f->mniFunctionEwdActions;
  ASSERT_NE(menu, nullptr);
  // The demo's operations hidden, in code order.
  const auto hidden = [&] {
    // Separator lines carry no operation and are left out. The tags are sorted as numbers, so the
    // text does not depend on their places in the menu.
    QList<int> out;
    for (int i = 0; i < menu->Count(); ++i)
      if (!menu->Items(i)->IsLine() && !menu->Items(i)->Visible()) out << menu->Items(i)->Tag;
    std::sort(out.begin(), out.end());
    QStringList text;
    for (int t : out) text << QString::number(t);
    return text.join(",");
  };
  struct TCase {
    const char* School;
    int Row;  // 0: 97201/1 (type 4), 2: 97202 (type 3)
    const char* Hidden;
    bool Defence;
  };
  // Hiding depends on both the school and the current student's study type. The last case returns
  // to the school that hides nothing right after one with hidden entries, so the fitting has to
  // show entries again and not merely hide them.
  const TCase cases[] = {
      {"Uczelnia Testowa", 0, "", false},
      {"Akademia VQZ HARLESK", 0, "24,25,26", true},
      {"Akademia VQZ HARLESK", 2, "23,24", true},
      {"Uczelnia Testowa", 2, "", false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.School) + " " + std::to_string(k.Row));
    TASettings()->SchoolName = k.School;
    f->gStudents->First();
    // In album order row 0 is 97201/1, row 1 is 97201/2 and row 2 is 97202/1, so two steps from
    // the first row reach the student of type 3.
    for (int i = 0; i < k.Row; ++i) f->gStudents->Next();
    FitRegistryOperations(f);
    EXPECT_EQ(hidden(), k.Hidden);
    EXPECT_EQ(f->FindFunctionsItem("mniSetDataAndPostponeDefence")->Visible(), k.Defence);
  }
  // The item of operation 2 opens the window for the current student.
  TASettings()->SchoolName = "Uczelnia Testowa";
  f->gStudents->First();
  TMenuItem* item = nullptr;
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Tag == 2) item = menu->Items(i);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled());
  QString opened;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& w = dynamic_cast<TfrmEwidencjaMonits&>(AForm);
    // Puts the whole hand-over into one text: the operation code, then university, album and study
    // record, then 1 if StudentID is that of the current row. Operation 2 on 97201/1 gives
    // "2:1/97201/1:1".
    opened = QString("%1:%2/%3/%4:%5").arg(w.ActionCD).arg(w.Unv, w.Album, w.DegNo).arg(w.StudentID == ID(97201));
    AForm.SetModalResult(mrCancel);
  });
  item->Click();
  EXPECT_EQ(opened, "2:1/97201/1:1");
}

// "Ramówka:" of the filter panel: the frames chosen in the pick list
// become the filter's codes; a cancelled pick keeps the text.
TEST_P(GroupOpsServerTest, TheFrameFilterTakesTheCodesChosenInThePickList) {
  TFrameDidStudentsList* f = Open();
  ASSERT_TRUE(bool(f->opfFrame->OnHandlePickList));
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    bool multi = false;
    // The handler takes the text and the keys by reference. Both start with a marker, so a
    // cancelled pick must give the marker back and a confirmed one must replace it in both.
    QString text = "PRZED", keys = "PRZED";
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto& p = dynamic_cast<TfrmPickListFrame&>(AForm);
        TLigGrid* g = p.FrameFrmHeadsList->ogDidFrmHeads;
        SettleGrid(g);
        multi = p.FMultiChoice;
        for (int r = 0; r < g->CachedRowsCurrent(); ++r) {
          const QString code = g->GetCell("CODE", r);
          // The code is trimmed for the comparison but added just as the cell gives it, since that
          // is the form the selection works with.
          if (code.trimmed() == "RAM01" || code.trimmed() == "RAM02") g->SelectedRows->Add(code);
        }
        if (cancel) p.btnCancelClick();
        else p.btnChooseClick();
      });
      f->opfFrame->OnHandlePickList(f->opfFrame, text, keys);
    }
    EXPECT_TRUE(multi);
    EXPECT_EQ(text, cancel ? "PRZED" : "RAM01,RAM02");
    EXPECT_EQ(keys, cancel ? "PRZED" : "RAM01,RAM02");
  }
}

// "Sprawdzanie wypełnienia testów": a test required of 1/1/1 (system 1,
// type 1, semester of study 1) in the semester, taken by 97201/1 only; the
// others are shown on the list, and its next refresh brings the panel's
// filter back.
TEST_P(GroupOpsServerTest, TheStudentsWithoutRequiredTestsShownUntilTheNextRefresh) {
  TExamGatewayFactory::SetUp("TExamGateway");
  // Gives every header the faculty, major, system, type and semester of study that the required
  // test is set for below, and takes away any exemption.
  DirectOk(QString("UPDATE D_STDSEM SET FAC = 1, MJR = 1, SSYS = 1, STYP = 1, SEMNO = 1, EXAM_EXEMPT = %1 WHERE %2")
               .arg(B(false), kAlbums));
  DirectOk("INSERT INTO EL_EXAM_DEF (NAME) VALUES ('Test grupowy 2097')");
  const QString test = Value("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Test grupowy 2097'");
  // Runs even when an assertion leaves the test early. Cards and terms refer to the test
  // definition, so they are deleted before it.
  auto cleanup = qScopeGuard([this, test] {
    Direct(QString("DELETE FROM EL_EXAM_CARD WHERE EXAM_DEF_ID = %1").arg(test));
    Direct(QString("DELETE FROM EL_EXAM_TERMS WHERE EXAM_DEF_ID = %1").arg(test));
    Direct(QString("DELETE FROM EL_EXAM_DEF WHERE ID = %1").arg(test));
  });
  DirectOk(QString("INSERT INTO EL_EXAM_TERMS (EXAM_DEF_ID, UNV, FAC, MJR, SSYS, STYP, SEMNO, SEM, LIMIT_ACCESS, DEL, "
                   "ARC) VALUES (%1, 1, 1, 1, 1, 1, 1, %2, %3, %4, %4)")
               .arg(test, kGroupOpsSem, B(true), B(false)));
  // Of the four seeded records only 97201/1 gets a card. That leaves 97201/2, 97202/1 and 97203/1,
  // hence the 3 in the question; the 97201 shown afterwards is the student's second record.
  DirectOk(QString("INSERT INTO EL_EXAM_CARD (EXAM_DEF_ID, WHO_ID, SEM) VALUES (%1, %2, %3)").arg(test, ID(97201), kGroupOpsSem));
  TFrameDidStudentsList* f = Open();
  TLigGrid* g = f->gStudents;
  // The grid's data begins after its fixed rows, so the loop is offset by FixedRows. SettleGrid
  // comes first, because the operation may have set off a new load.
  const auto albums = [g] {
    SettleGrid(g);
    QStringList out;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      out << g->GetCell("ALBUM", r).trimmed();
    return out;
  };
  // The contents before any operation. The cancelled, the empty and the declined case all have to
  // leave the list exactly like this.
  const QStringList before = albums();
  struct TCase {
    const char* What;
    QStringList Keys;  // the dialog's answers; none cancels
    bool Show;         // the answer to the question
    QStringList Info, Question;
    QStringList Listed;
  } cases[] = {
      {"cancelled", {}, false, {}, {}, before},
      {"nothing required", {"1", "1", "1", kOtherSem, "1", "1", "1"}, false, {"Brak studentów bez wymaganych testów!"},
       {}, before},
      {"not shown", {"1", "1", "1", kGroupOpsSem, "1", "1", "1"}, false, {},
       {"Istnieją studenci bez wymaganych testów (3)||Wyświetlić studentów na liście?"}, before},
      {"shown", {"1", "1", "1", kGroupOpsSem, "1", "1", "1"}, true, {},
       {"Istnieją studenci bez wymaganych testów (3)||Wyświetlić studentów na liście?"}, {"97201", "97202", "97203"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    Msgs->Calls.clear();
    // Only the last case says yes to the question, so it alone may change what the list shows.
    Msgs->Answers = {k.Show};
    int dialogs = 0;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        ++dialogs;
        EXPECT_TRUE(AnswerExamVectorDialog(AForm, k.Keys)) << AForm.ClassName().toStdString();
      });
      Run(f, "mniMissingExams");
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Kind("info"), k.Info);
    EXPECT_EQ(Kind("question"), k.Question);
    EXPECT_EQ(albums(), k.Listed);
  }
  // Any refresh is the panel's filter again, and only once.
  ASSERT_TRUE(bool(g->OnBeforeRefresh));
  // The operation leaves a handler behind that acts once: this refresh runs it, brings the panel's
  // filter back and empties the slot, which the next line checks.
  g->Refresh();
  EXPECT_FALSE(bool(g->OnBeforeRefresh));
  const QStringList again = albums();
  // More rows than the three the operation had put on the list, and among them the student who
  // took the test.
  EXPECT_GT(again.size(), 3);
  EXPECT_TRUE(again.contains("97201")) << again.join(',').toStdString();
}

// "Promotor:": the teachers chosen in the pick list (names shown, IDs the
// keys) narrow the list to the students whose theses they supervise.
TEST_P(GroupOpsServerTest, ThePromoterFilterTakesTheTeachersChosenInThePickList) {
  DirectOk(QString("INSERT INTO E_DISSERTATION (STUD_ID, SEM, DISSERTATION_TYPE) VALUES (%1, %2, 1)").arg(ID(97201), kGroupOpsSem));
  DirectOk(QString("INSERT INTO E_DISSERTATION (STUD_ID, SEM, DISSERTATION_TYPE) VALUES (%1, %2, 1)").arg(ID(97202), kGroupOpsSem));
  const auto supervise = [&](int AAlbum, int ATeacher) {
    // Links the teacher to each dissertation of the student, which here is the single one inserted
    // above. The teacher's ID is what the filter is expected to match.
    DirectOk(QString("INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_ID, TEACHER_TYPE) SELECT ID, %1, 1 FROM "
                     "E_DISSERTATION WHERE STUD_ID = %2")
                 .arg(ATeacher)
                 .arg(ID(AAlbum)));
  };
  // 97291 is among the teachers picked later and 97293 is not, so the filter has to keep 97201 and
  // drop 97202.
  supervise(97201, 97291);
  supervise(97202, 97293);
  // The hook is global and refers to locals of this test, so it has to be emptied before they go.
  // The teacher links are deleted here too, ahead of the dissertations that TearDown removes.
  auto cleanup = qScopeGuard([this] {
    Direct("DELETE FROM E_DISSERTATION_TCH WHERE TEACHER_ID IN (97291, 97293)");
    PickTeachersByIdHook = nullptr;
  });
  TFrameDidStudentsList* f = Open();
  ASSERT_TRUE(bool(f->opfPromoter->OnHandlePickList));
  bool chosen = false;
  int picks = 0;
  PickTeachersByIdHook = [&](TComponent*, QString& ANames, QString& AKeys) {
    ++picks;
    // One hook plays both parts: false stands for a cancelled pick and leaves the names and keys
    // alone.
    if (!chosen) return false;
    ANames = "J. Kowalski, A. Nowak";
    AKeys = "97291,97292";
    return true;
  };
  // Cancelled: the filter stays at "all".
  f->opfPromoter->Pick();
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(f->opfPromoter->IsAllSelected());
  chosen = true;
  f->opfPromoter->Pick();
  // The filter shows the names in capitals, while the IDs it searches by come through as given.
  EXPECT_EQ(f->opfPromoter->Text(), "J. KOWALSKI, A. NOWAK");
  EXPECT_EQ(f->opfPromoter->KeyValues(), "97291,97292");
  f->acApplyFilterExecute();
  TLigGrid* g = f->gStudents;
  SettleGrid(g);
  QStringList albums;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    albums << g->GetCell("ALBUM", r).trimmed() + "/" + g->GetCell("DEGNO", r).trimmed();
  // Applying the panel's filter drops the album limit that Open appended, so this is the result
  // over the whole list. 97292 supervises nobody here and must do no harm as the second
  // alternative.
  EXPECT_EQ(albums, QStringList{"97201/1"});
}

// "Test:": the tests chosen in the term pick list (names shown, IDs the
// keys) narrow the list to their cards' students; "Typ oceny :" offers the
// tests' mark scales and "Ocena:" the marks of the scale chosen there, each
// mark by its score range; the clear button takes all three back.
TEST_P(GroupOpsServerTest, TheTestFilterTakesTheTestsChosenInThePickListAndTheirMarks) {
  TExamGatewayFactory::SetUp("TExamGateway");
  // The spaces inside some of the quoted names belong to the stored values and are needed to find
  // the rows. The texts shown in the combos are compared trimmed.
  const QString bhp = Value("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString computing = Value("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Podstawy informatyki'");
  const int basic = Value("SELECT ID FROM EL_EXAM_MARK WHERE NAME = 'Skala podstawowa'").toInt();
  const int other = Value("SELECT ID FROM EL_EXAM_MARK WHERE NAME = ' Skala zachodząca '").toInt();
  // Adds one finished card. The pass flag follows from the score, so of the three made below 80
  // and 90 pass and 30 fails.
  const auto card = [&](int AAlbum, const QString& ATest, int AScore) {
    DirectOk(QString("INSERT INTO EL_EXAM_CARD (EXAM_DEF_ID, WHO_ID, SEM, START_TIME, END_TIME, SCORE, PASS_EXAM) "
                     "VALUES (%1, %2, %3, '2097-11-03 10:00:00', '2097-11-03 10:20:00', %4, %5)")
                 .arg(ATest, ID(AAlbum), kGroupOpsSem)
                 .arg(AScore)
                 .arg(B(AScore > 50)));
  };
  const QString students = QString("%1,%2,%3").arg(ID(97201), ID(97202), ID(97203));
  // The cards are removed through the student IDs collected above. The hook refers to locals of
  // this test and must not outlive them.
  auto cleanup = qScopeGuard([this, students] {
    Direct(QString("DELETE FROM EL_EXAM_CARD WHERE WHO_ID IN (%1)").arg(students));
    PickExamTestsHook = nullptr;
  });
  card(97201, bhp, 80);
  card(97202, bhp, 30);
  card(97203, computing, 90);
  TFrameDidStudentsList* f = Open();
  TLigGrid* g = f->gStudents;
  // Applies the panel's filter as a user would. That loses the album limit from Open, so rows of
  // other students are skipped here, and sorting makes the outcome independent of the list's own
  // order.
  const auto listed = [&] {
    f->acApplyFilterExecute();
    SettleGrid(g);
    QStringList albums;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("ALBUM", r).trimmed().toInt() >= 97201 && g->GetCell("ALBUM", r).trimmed().toInt() <= 97204)
        albums << g->GetCell("ALBUM", r).trimmed() + "/" + g->GetCell("DEGNO", r).trimmed();
    albums.sort();
    return albums;
  };
  const QStringList everyone = listed();
  ASSERT_GT(everyone.size(), 3);
  ASSERT_TRUE(bool(f->pfExam->OnHandlePickList));
  EXPECT_TRUE(f->pfExam->ReadOnly());
  bool chosen = false;
  int picks = 0;
  // Tests and scales run in parallel: the first test has the basic scale, the second the other
  // one. Choosing a scale later therefore also decides which test's cards remain.
  PickExamTestsHook = [&](TComponent* AOwner, QStringList& ANames, QList<int>& ATests, QList<int>& AScales) {
    ++picks;
    EXPECT_EQ(AOwner, f);
    if (!chosen) return false;
    ANames = QStringList{"Szkolenie BHP", "Podstawy informatyki"};
    ATests = QList<int>{bhp.toInt(), computing.toInt()};
    AScales = QList<int>{basic, other};
    return true;
  };
  const auto scales = [&] {
    QStringList items;
    for (int i = 0; i < f->cbMarkDic->Items().Count(); ++i) items << f->cbMarkDic->Items()[i].trimmed();
    return items;
  };
  const auto marks = [&] {
    QStringList items;
    for (int i = 0; i < f->cbExamMark->Items().Count(); ++i) items << f->cbExamMark->Items()[i].trimmed();
    return items;
  };
  // Cancelled: "all", no keys, no scales, every student.
  f->pfExam->Pick();
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(f->pfExam->IsAllSelected());
  EXPECT_EQ(f->pfExam->KeyValues(), "");
  EXPECT_EQ(scales(), QStringList{"Wszystkie"});
  EXPECT_EQ(marks(), QStringList());
  EXPECT_EQ(listed(), everyone);

  chosen = true;
  f->pfExam->Pick();
  EXPECT_EQ(f->pfExam->Text(), "Szkolenie BHP,Podstawy informatyki");
  EXPECT_EQ(f->pfExam->KeyValues(), bhp + "," + computing);
  // Picking tests offers their scales but chooses none: the combo stays at "Wszystkie", no marks
  // are listed yet, and all three students with cards are shown.
  EXPECT_EQ(scales(), (QStringList{"Wszystkie", "Skala podstawowa", "Skala zachodząca"}));
  EXPECT_EQ(f->cbMarkDic->SelectedKey(), "0");
  EXPECT_EQ(marks(), QStringList());
  EXPECT_TRUE(f->FilterModified());
  EXPECT_EQ(listed(), (QStringList{"97201/1", "97202/1", "97203/1"}));

  // The basic scale: its marks offered; the BHP test's cards alone.
  f->cbMarkDic->SelectItemByKey(QString::number(basic));
  // Called by hand in place of the event a user's choice would raise. The handler is what fills
  // the list of marks for the new scale.
  f->cbMarkDic->OnChange(f->cbMarkDic);
  EXPECT_EQ(marks(), (QStringList{"2", "3", "5"}));
  EXPECT_EQ(listed(), (QStringList{"97201/1", "97202/1"}));
  // Mark "5" (70.5 to 100), then "2" (0 to 50).
  for (const auto& [mark, expected] : {std::pair{"5", QStringList{"97201/1"}}, std::pair{"2", QStringList{"97202/1"}}}) {
    SCOPED_TRACE(mark);
    // Sets or removes the tick of every mark, so the choice of the previous turn does not stay
    // beside the new one.
    for (int i = 0; i < f->cbExamMark->Items().Count(); ++i)
      f->cbExamMark->SetItemChecked(i, f->cbExamMark->Items()[i].trimmed() == QLatin1String(mark));
    // The 80 points of 97201 fall in the range of mark 5 and the 30 points of 97202 in that of
    // mark 2.
    EXPECT_EQ(listed(), expected);
  }
  // The other scale's marks in place of the basic one's.
  f->cbMarkDic->SelectItemByKey(QString::number(other));
  f->cbMarkDic->OnChange(f->cbMarkDic);
  EXPECT_EQ(marks(), (QStringList{"A", "B"}));
  // The ticks of the basic scale went with its marks, so no mark narrows the list now; only the
  // test with this scale does.
  EXPECT_EQ(listed(), QStringList{"97203/1"});

  // The clear button: "all" again, the scales and marks gone.
  f->pfExam->Reset();
  EXPECT_TRUE(f->pfExam->IsAllSelected());
  EXPECT_EQ(f->pfExam->KeyValues(), "");
  EXPECT_EQ(scales(), QStringList{"Wszystkie"});
  EXPECT_EQ(marks(), QStringList());
  EXPECT_EQ(listed(), everyone);
}

// ---------------------------------------------------------------- portal and messages

TEST_P(GroupOpsServerTest, ThePortalAccountsBlockedAndUnblocked) {
  TFrameDidStudentsList* f = Open();
  const QString a = ID(97201), b = ID(97202);
  DirectOk(QString("UPDATE E_STUDENTS SET ACCOUNT_ACTIVE = %1 WHERE %2").arg(B(true), kAlbums));
  // The turns build on each other. Blocking starts from accounts that are all active, the
  // cancelled turn must keep what blocking left, and before unblocking all accounts are made
  // inactive so that the two marked ones stand out.
  for (const int choice : {1, -1, 0}) {
    SCOPED_TRACE(choice);
    if (choice == 0) DirectOk(QString("UPDATE E_STUDENTS SET ACCOUNT_ACTIVE = %1 WHERE %2").arg(B(false), kAlbums));
    Mark(f, {a, b});
    Msgs->Calls.clear();
    TAnswers answers;
    answers.Choice = choice;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) { answers(AForm); });
      Run(f, "mniDeactivateActivate");
    }
    EXPECT_EQ(answers.Choices, 1);
    EXPECT_EQ(answers.Prompt, "Odblokuj konto|Zablokuj konto");
    // Blocked (1), left as they were (cancelled), unblocked (0): only the
    // marked ones.
    EXPECT_EQ(Records(QString("ACCOUNT_ACTIVE = %1").arg(B(choice == 0))), "97201/1,97202/1");
    EXPECT_EQ(Records(QString("ACCOUNT_ACTIVE = %1").arg(B(choice != 0))), "97201/2,97203/1");
    EXPECT_EQ(Kind("info"), choice < 0 ? QStringList{}
                                       : QStringList{"Operacja [b]Grupowe blokowanie/odblokowanie kont[/b] zakończona "
                                                     "powodzeniem."});
  }
}

// The recipients of an internal message and of the portal passwords: a
// nameless row left out of the message, the album or the PESEL as the
// number, the login of a second study record "album:2"; above 300 a warning
// and nothing sent.
TEST_P(GroupOpsServerTest, TheMessageAndPasswordRecipientsOfTheSelection) {
  DirectOk("UPDATE E_STUDENTS SET NAME = NULL, FORENAME = NULL WHERE ALBUM = 97203");
  // The number is built from the study record: the first gets 97201000001 and the second
  // 97202000001. The album in it is fixed, so the nameless student has the same number as the
  // first.
  DirectOk(QString("UPDATE E_STUDENTS SET SEX = 'K', PESEL = '9720' || CAST(DEGNO AS VARCHAR(2)) || '000001', "
                   "EMAIL = 'a@b.pl' WHERE %1")
               .arg(kAlbums));
  QStringList sent;
  int messages = 0, passwords = 0;
  // Flattens each recipient to name, forename, number, login, title and type. An empty field shows
  // as two adjoining spaces: "Grupowy97201 Jan 97201  2 1" has no login. Only the last list handed
  // over is kept.
  const auto describe = [&sent](const Messaging::TRecipientList& AList) {
    sent.clear();
    for (int i = 0; i < AList.Count(); ++i) {
      const Messaging::TRecipient& r = AList[i];
      sent << QString("%1 %2 %3 %4 %5 %6").arg(r.FName, r.FForename, r.FNumber, r.FLogin).arg(r.FTitle).arg(r.FType);
    }
  };
  SendToListHook = [&](Messaging::TRecipientList& AList) {
    ++messages;
    describe(AList);
  };
  GroupPasswordsHook = [&](Messaging::TRecipientList& AList) {
    ++passwords;
    describe(AList);
  };
  // Both hooks are global and refer to locals declared above. The guard is destroyed before those
  // locals, so no hook is left pointing at them.
  auto unhook = qScopeGuard([] {
    SendToListHook = nullptr;
    GroupPasswordsHook = nullptr;
  });
  TFrameDidStudentsList* f = Open();
  Mark(f, {ID(97201), ID(97201, 2), ID(97203)});
  ASSERT_TRUE(f->btnInternalMessages->Enabled());
  f->btnInternalMessages->Click();
  EXPECT_EQ(messages, 1);
  // Each study record is a recipient of its own; the nameless one is not.
  EXPECT_EQ(sent, (QStringList{"Grupowy97201 Jan 97201  2 1", "Grupowy97201 Jan 97201  2 1"}));
  Run(f, "mniRenewPass");
  EXPECT_EQ(passwords, 1);
  // A password goes to every row, the nameless one too.
  EXPECT_EQ(sent, (QStringList{"Grupowy97201 Jan 97201000001 97201 2 1", "Grupowy97201 Jan 97202000001 97201:2 2 1",
                               "  97201000001 97203 2 1"}));

  // 301 students: the warning, no message.
  for (int album = 97300; album <= 97600; ++album) Student(album, 1);
  // These albums lie outside the fixture's range, so its own clean-up would leave them in the
  // table.
  auto drop = qScopeGuard([this] { Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 97300 AND 97600"); });
  TLigGrid* g = f->gStudents;
  // Assigned outright instead of appended, so that the new album range takes the place of the one
  // from Open. The two together would match no row.
  g->SetSQL_Filter("S.ALBUM BETWEEN 97300 AND 97600");
  g->Refresh();
  SettleGrid(g);
  g->SelectAllRows();
  Msgs->Calls.clear();
  f->btnInternalMessages->Click();
  // Still 1 from the first message: the hook was not called again, so nothing went out above the
  // limit.
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(Kind("warning"), QStringList{"Przkroczono maksymalną liczbę użytkowników: [b]300[/b].||Aby wysłać "
                                         "wiadomość do większej grupy utwórz ogłoszenie."});
  // 300 of them pass.
  g->SelectedRows->Add(ID(97600));
  // After SelectAllRows an added key is an exception, so the selection is now 301 less 1. With
  // exactly 300 recipients the message has to go out.
  f->btnInternalMessages->Click();
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(sent.size(), 300);
}

// "Generowanie adresów e-mail" through messaging's generator: what the
// generator is given, and its outcome (nothing done, all generated,
// failures with a report the server does not have).
TEST_P(GroupOpsServerTest, TheEmailGeneratorsOutcome) {
  TFrameDidStudentsList* f = Open();
  EXPECT_FALSE(f->FindFunctionsItem("mniGenerateEmails")->Enabled()) << "no generator installed";
  // The first list was opened without a generator and shows its entry disabled. The hook is
  // installed before the second list is opened, which then offers the entry.
  List->Free();
  List = nullptr;
  TGenerateEmailsResult answer;
  QStringList given;
  // Notes the four texts it is handed and gives back the current case's result. The answer is held
  // by reference, so the loop below changes it without installing the hook again.
  DidStudentsGenerateEmailsHook = [&](TComponent*, const QString& AWhere, const QString& ATable,
                                      const QString& AUpdateTable, const QString& AKey, TGenerateEmailsResult& AResult) {
    given = {AWhere, ATable, AUpdateTable, AKey};
    AResult = answer;
  };
  auto unhook = qScopeGuard([] { DidStudentsGenerateEmailsHook = nullptr; });
  f = Open();
  Mark(f, {ID(97201)});
  // The values of a result, judged by the boxes they lead to: how the run ended, the number
  // generated, the number of failures and the report. With 3 generated and 2 failed only the
  // failures are told, and -1 generated is passed over in silence.
  const struct {
    const char* What;
    TGenerateEmailsResult Answer;
    QStringList Boxes;
  } cases[] = {
      {"nothing done", {-2, 0, 0, ""}, {}},
      {"none tried", {mrOk, -1, 0, ""}, {}},
      {"all generated", {mrOk, 3, 0, ""},
       {"info: Operacja [b]generowanie adresów e-mail[/b] zakończona powodzeniem.||Ilość wygenerowanych adresów "
        "e-mail: [b] 3[/b]"}},
      {"failures, no report", {mrOk, 3, 2, ""}, {"error: Wystąpiły błędy: [b]2[/b]."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    answer = c.Answer;
    Msgs->Calls.clear();
    Run(f, "mniGenerateEmails");
    // The generator must receive the current selection and the grid's own table, so that it works
    // on the marked rows only, besides the table to update and its key.
    EXPECT_EQ(given, (QStringList{f->gStudents->SQL_SelectionWhere(), f->gStudents->SQL_Table, "E_STUDENTS", "ID"}));
    EXPECT_EQ(Msgs->Boxes(), c.Boxes);
  }
}

// The communication panel with the messaging unit installed: the mail
// manager over the marked students (the list's printouts as its template),
// the SMS window over the chosen phone column and the address generator
// over the selection, each opened from the list's own buttons.
TEST_P(GroupOpsServerTest, TheCommunicationPanelOpensTheMessagingWindows) {
  // Only 97201 gets an address and a phone number. 97202 goes without, which gives the two
  // different validity values in the mail window and one valid recipient out of two in the SMS
  // window.
  DirectOk(QString("UPDATE E_STUDENTS SET EMAIL = 'jan.g@uczelnia.example', MOBILE_PHONE_NO = '600200300' WHERE "
                   "ALBUM = 97201 AND DEGNO = 1"));
  InitializeMessagingUnit();
  // The unit must not stay installed after this test, whichever way it ends:
  // TheEmailGeneratorsOutcome starts by expecting that there is no generator.
  const auto finalize = qScopeGuard([] { FinalizeMessagingUnit(); });
  TFrameDidStudentsList* f = Open();
  Mark(f, {ID(97201), ID(97202)});
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* sms = dynamic_cast<Messaging::TfrmSMSSend*>(&AForm)) {
      // Only the part of the recipient's key before the first underscore is noted. The mobile
      // number is empty for a student who has none, which leaves a space at the end of the text.
      for (const auto& [key, user] : sms->Recipients()) seen << key.section('_', 0, 0) + " " + user->Descriptor.Name + " " + user->Descriptor.Mobile;
      seen << "valid " + QString::number(sms->ValidRecipients());
    } else if (auto* mail = dynamic_cast<Messaging::TfrmMailManager*>(&AForm)) {
      for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
        const int r = mail->gRecivers->FixedRows() + i;
        seen << mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
      }
      seen << QString("template %1").arg(mail->btnTemplate->Enabled());
    } else if (auto* gen = dynamic_cast<Messaging::TfrmGenerateEmails*>(&AForm)) {
      seen << "generate " + gen->SQL_SelTable.section(' ', 0, 0) + " " + gen->UpdateTable;
    } else {
      // An unexpected window leaves its class name in the list and so fails the comparison that
      // follows.
      seen << AForm.ClassName();
    }
    AForm.SetModalResult(mrCancel);
  });
  ASSERT_TRUE(f->btnEmails->Enabled() && f->btnSMS->Enabled());
  f->btnEmails->Click();
  // Sorted before each comparison, so the test does not rely on the order in which a window holds
  // its recipients.
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"Grupowy97201 Jan 97201 1", "Grupowy97202 Jan 97202 3", "template 1"}));
  seen.clear();
  TMenuItem* mobile = dynamic_cast<TMenuItem*>(f->popMobileChoose->FindComponent("mniMobile"));
  ASSERT_NE(mobile, nullptr);
  mobile->Click();
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"1 Grupowy97201 600200300", "1 Grupowy97202 ", "valid 1"}));
  seen.clear();
  Msgs->Calls.clear();
  Run(f, "mniGenerateEmails");
  EXPECT_EQ(seen, QStringList{"generate " + f->gStudents->SQL_Table.section(' ', 0, 0) + " E_STUDENTS"});
  EXPECT_EQ(Msgs->Boxes(), QStringList{}) << "a cancelled generator says nothing";
}

// The permissions' dialog cancelled writes nothing; the list's filter is
// applied again after it.
TEST_P(GroupOpsServerTest, ThePermissionsApplyTheListsFilterAgain) {
  TFrameDidStudentsList* f = Open();
  Mark(f, {ID(97201)});
  QStringList windows;
  {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      windows << AForm.ClassName();
      AForm.SetModalResult(mrCancel);
    });
    Run(f, "mniUserPerm");
  }
  EXPECT_EQ(windows, QStringList{"TfrmDialogMultiType"});
  // Open had appended the album limit to this text. Its absence shows that the panel's filter was
  // applied anew, although the dialog was cancelled.
  EXPECT_FALSE(f->gStudents->SQL_Filter.contains("97201")) << f->gStudents->SQL_Filter.toStdString();
}

// The two printouts: the kinds of templates chosen, the list's variables
// the templates read, and the variable groups gone afterwards.
TEST_P(GroupOpsServerTest, ThePrintoutsPublishTheListAndDropTheirVariables) {
  TFrameDidStudentsList* f = Open(kGroupOpsSem);
  Mark(f, {ID(97201), ID(97202)});
  QStringList kinds;
  QMap<QString, QString> seen;
  // Called while a printout is being prepared, the time when the variables exist. They are dropped
  // once it ends, so their values are copied here; a variable not found is simply not noted.
  const auto look = [&seen] {
    for (const char* name : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER", "PRN_STUDENTS_SEM",
                             "PRN_STUDENTS_PREFIX"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(name)) seen[name] = v->sValue();
  };
  // A window that runs no template.
  class TWindow : public TDefaultReportsWindow {
  public:
    explicit TWindow(std::function<void()> ALook) : Look(std::move(ALook)) {}
    void PrepareReport(const QString&, const QString&) override { Look(); }
    // Reports success without showing anything, so the printout runs through to its clean-up.
    int ShowModal() override { return mrOk; }
    std::function<void()> Look;
  };
  // Notes the kind asked for as type and subtype, for example "1/1", and adds " mail" when the
  // e-mail button is offered. The chooser it returns runs the same look at the variables.
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool AMail) {
    kinds << AType + u'/' + ASubtype + (AMail ? " mail" : "");
    return std::make_unique<TLookingReportsChooser>(look);
  });
  SetReportsWindowFactory([&](IReportsChooser&) { return std::make_unique<TWindow>(look); });
  // Both factories are global and use locals of this test, so they are reset before those go out
  // of scope.
  auto reset = qScopeGuard([] {
    SetReportsChooserFactory(nullptr);
    SetReportsWindowFactory(nullptr);
  });
  ASSERT_TRUE(f->btnPrintEwd->Enabled());
  f->btnPrintEwd->Click();
  EXPECT_EQ(kinds, QStringList{"1/1"});
  EXPECT_EQ(seen.value("PRN_STUDENTS_WHERE"), f->gStudents->SQL_SelectionWhere());
  EXPECT_EQ(seen.value("PRN_STUDENTS_TABLE"), f->gStudents->SQL_Table);
  EXPECT_EQ(seen.value("PRN_STUDENTS_SEM"), kGroupOpsSem);
  EXPECT_EQ(seen.value("PRN_STUDENTS_PREFIX"), "SEM.");
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("PRN_STUDENTS_WHERE"), nullptr);
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("PRN_STUDENTS_TABLE"), nullptr);
  // The message kind offers the e-mail button.
  kinds.clear();
  f->MessagesGenerator();
  EXPECT_EQ(kinds, QStringList{"1/20 mail"});
  kinds.clear();
  // Emptied so that the values checked for the second printout cannot be left over from the first.
  seen.clear();
  ASSERT_TRUE(f->btnPrintDid->Enabled());
  f->btnPrintDid->Click();
  EXPECT_EQ(kinds, QStringList{"4/1"});
  EXPECT_EQ(seen.value("PRN_STUDENTS_WHERE"), f->gStudents->SQL_SelectionWhere());
  EXPECT_EQ(seen.value("PRN_STUDENTS_ORDER"), f->gStudents->SQL_Order());
  // None of the five outlives the printout: a later one in a group would
  // find them there and keep them past its own clean-up.
  for (const char* name : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER", "PRN_STUDENTS_SEM",
                           "PRN_STUDENTS_PREFIX"})
    EXPECT_EQ(TVariableCUBE::Instance().FindVariable(name), nullptr) << name;
}

// ---------------------------------------------------------------- the group change of student data

TEST_P(GroupOpsServerTest, TheGroupChangeOfStudentData) {
  TFrameDidStudentsList* f = Open();
  const QString a = ID(97201), b = ID(97202);
  // The "27" bodies' fields: 11 the frame, 21 the semester number, 24 the
  // increment, 26 the level, 27 the semester, 30 the header's REGDATE, 31
  // its ENDDATE.
  struct TCase {
    const char* What;
    std::function<void(TfrmDidStudentsChangeData&)> Set;
    std::vector<std::pair<int, QString>> Sent;  // fields of every "27"
    const char* Refused;                         // a pattern of "27" bodies refused, or ""
    std::vector<bool> Answers;                   // the "Czy przerwać" answers
    int Sends;                                   // the "27" requests sent
    QString Condition;                           // checked afterwards ("%S": the status chosen)
    const char* Table;
    const char* Expect;                          // the records where Column holds
    const char* Summary;                         // the summary's counts: students/headers/added/errors
  };
  // Sets the text and then calls the handler, so that the window learns of the change as it would
  // from typing.
  const auto change = [](TLigEdit* AEdit, const QString& AText) {
    AEdit->SetText(AText);
    if (AEdit->OnChange) AEdit->OnChange(AEdit);
  };
  // As a click or the space bar does.
  const auto tick = [](TLigCheckBox* ABox) {
    // The state is flipped before Click so that the click's handler finds the new one.
    ABox->SetChecked(!ABox->Checked());
    ABox->Click();
  };
  const auto date = [](TLigDatePicker* ADate, const QString& AText) {
    ADate->SetIBDate(AText);
    if (ADate->OnChange) ADate->OnChange(ADate);
  };
  // The key behind the chosen status is known only once the window is open. The first case stores
  // it here, and the check puts it in place of %S.
  QString semStatus;
  const std::vector<TCase> cases = {
      {"the header only: level 2, a date toggled, an empty one cleared",
       [&](TfrmDidStudentsChangeData& W) {
         // The two boxes decide the level sent in field 26: the student alone gives 1, the
         // semester header alone gives 2 and both together give 3. The window opens with the
         // student ticked, so these two clicks lead to level 2.
         tick(W.chbChangeSemHeader);
         tick(W.chbChangeStudent);
         EXPECT_FALSE(W.gbStudent->Enabled());
         EXPECT_TRUE(W.gbSemHeader->Enabled());
         W.ocbSemStatus->SetItemIndexCh(2);
         semStatus = W.ocbSemStatus->SelectedKey();
         tick(W.cbSemRegDateToggle);
         date(W.dpSemRegdate, "2097-10-01");
         tick(W.cbSemEndDateToggle);
         // Unticking the last box ticks the student's one again.
         tick(W.chbChangeSemHeader);
         EXPECT_TRUE(W.chbChangeStudent->Checked());
         // Giving up the header part also resets its date toggles, which is why both dates are
         // entered a second time below. The status chosen earlier is not set again and still has
         // to reach the server.
         EXPECT_FALSE(W.cbSemRegDateToggle->Checked());
         tick(W.chbChangeSemHeader);
         tick(W.chbChangeStudent);
         tick(W.cbSemRegDateToggle);
         date(W.dpSemRegdate, "2097-10-01");
         // Ticked with no date entered, the field goes out as "-" and clears the stored value:
         // ENDDATE changes from 2090-01-01 to NULL.
         tick(W.cbSemEndDateToggle);
       },
       {{26, "2"}, {27, kGroupOpsSem}, {30, "2097-10-01"}, {31, "-"}, {11, ""}},
       "",
       {},
       2,
       "REGDATE = '2097-10-01' AND ENDDATE IS NULL AND SEM = 20971 AND SEM_STATUS = %S",
       "D_STDSEM",
       "97201/1,97202/1",
       "0/2/0/0"},
      {"a frame of \"-\" removes it",
       [&](TfrmDidStudentsChangeData& W) {
         change(W.opfFrameCD, "-");
         // Only the students left selected in the window's list change.
         EXPECT_EQ(W.eSelectedStudents->Text(), "2 studentów");
         W.ogGroup->DeselectAllRows();
         W.ogGroup->SelectedRows->Add(a);
         // The selection was edited in code, so the handler that recounts the students is called
         // by hand. One student remains, and therefore one request is expected instead of two.
         if (W.ogGroup->OnSelectedRowsChanged) W.ogGroup->OnSelectedRowsChanged(W.ogGroup);
         EXPECT_EQ(W.eSelectedStudents->Text(), "1 studenta");
       },
       {{26, "1"}, {11, "-"}, {21, "-1"}},
       "",
       {},
       1,
       "FRM_CD IS NULL",
       "E_STUDENTS",
       "97201/1",
       "1/0/0/0"},
      {"a raised semester: -1 and the flag; refused, asked, the registration date still written",
       [&](TfrmDidStudentsChangeData& W) {
         // A number typed first must give way to the raise: the box empties and disables the
         // field, so the request carries -1 as the number together with the flag in field 24.
         change(W.oeSemNo, "4");
         tick(W.ocbIncSemNo);
         EXPECT_FALSE(W.oeSemNo->Enabled());
         EXPECT_EQ(W.oeSemNo->Text(), "");
         // This date is written apart from the "27" request, so it is saved although both requests
         // are refused, and the year of immatriculation follows from it. The summary thus counts
         // both students twice: as modified and as ignored for errors.
         date(W.dpStartDate, "2091-10-01");
       },
       {{21, "-1"}, {24, Bool2Char(true)}, {26, "1"}},
       "*",
       {false, false},
       2,
       "IMMATR_YEAR = 2091 AND START_DATE = '2091-10-01' AND CHANGE_USER IS NULL",
       "E_STUDENTS",
       "97201/1,97202/1",
       "2/0/0/2"},
      // Four columns of one record count one record; the student excluded
      // from the window's list keeps his.
      {"the direct columns",
       [&](TfrmDidStudentsChangeData& W) {
         date(W.dpStudyDateStart, "2092-02-03");
         date(W.dpFinishDate, "2096-06-30");
         W.ocbChangePass->SetItemIndexCh(1);
         // The password is taken from the PESEL, which is set to a fixed value for 97201 before
         // each case. The condition compares it with the encoded form of that value.
         W.ocbPeselAsPass->SetItemIndexCh(1);
         W.ogGroup->SelectAllRows();
         // With all rows selected an added key is an exception, so 97202 drops out. The second
         // half of the condition would list that student if any of the direct columns had been
         // written for him, and the expected "97201/1" would no longer hold.
         W.ogGroup->SelectedRows->Add(b);
         if (W.ogGroup->OnSelectedRowsChanged) W.ogGroup->OnSelectedRowsChanged(W.ogGroup);
         EXPECT_EQ(W.eSelectedStudents->Text(), "1 studenta");
       },
       {{26, "1"}},
       "",
       {},
       1,
       QString("(START_DATE_STUDY = '2092-02-03' AND FINISH_DATE = '2096-06-30' AND CHANGE_PASS = %1 AND PASS = "
               "'%2') OR (ALBUM = 97202 AND (START_DATE_STUDY IS NOT NULL OR FINISH_DATE IS NOT NULL OR PASS IS NOT "
               "NULL))")
           .arg(B(true), EncodeBase36Pairs("97010100001")),
       "E_STUDENTS",
       "97201/1",
       "1/0/0/0"},
      {"stopped after the first refusal", [&](TfrmDidStudentsChangeData& W) { W.ocbRecKind->SetItemIndexCh(2); },
       {}, "*97201*", {true}, 1, "REC_KIND = 101", "E_STUDENTS", "", "0/0/0/1"},
      // The raise in both places, and the header 97202 lacks made first.
      {"a raised semester and a generated header",
       [&](TfrmDidStudentsChangeData& W) {
         // Removed while the window is already open, so that the operation has to make the header
         // itself. The header of 97201 goes from semester 1 to 2, and the new one of 97202 must
         // end at 2 as well: two headers modified, one of them added.
         DirectOk(QString("DELETE FROM D_STDSEM WHERE ALBUM = 97202 AND SEM = %1").arg(kGroupOpsSem));
         tick(W.chbChangeSemHeader);
         tick(W.ocbIncSemNo);
         tick(W.ocbGenSemHdr);
         tick(W.toggleEndSession);
         date(W.dpSessionEnd, "2098-02-15");
       },
       {{21, "-1"}, {24, Bool2Char(true)}, {25, Bool2Char(true)}, {26, "3"}, {29, "2098-02-15"}},
       "",
       {},
       2,
       "SEM = 20971 AND SEMNO = 2 AND SESSION_ENDDATE = '2098-02-15'",
       "D_STDSEM",
       "97201/1,97202/1",
       "2/2/1/0"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    // The cases share the same rows, so the columns they write are put back each time. A value
    // left by one case could otherwise satisfy the check of the next.
    DirectOk(QString("UPDATE E_STUDENTS SET FRM_CD = 'RAMA1', REC_KIND = 1, IMMATR_YEAR = NULL, START_DATE = NULL, "
                     "START_DATE_STUDY = NULL, FINISH_DATE = NULL, PASS = NULL, CHANGE_PASS = %1, CHANGE_USER = "
                     "NULL, PESEL = CAST(ALBUM AS VARCHAR(6)) || '00001' WHERE %2")
                 .arg(B(false), kAlbums));
    // Replaces the number just built for 97201; the case that uses it as the password expects this
    // very value.
    DirectOk(QString("UPDATE E_STUDENTS SET PESEL = '97010100001' WHERE ALBUM = 97201"));
    // Both dates start filled, so an end date cleared to NULL can be told from one that was never
    // touched.
    DirectOk(QString("UPDATE D_STDSEM SET REGDATE = '2090-01-01', ENDDATE = '2090-01-01', SEM_STATUS = 0 WHERE %1")
                 .arg(kAlbums));
    SettleGrid(f->gStudents);
    Mark(f, {a, b});
    // Only the "27" requests are refused. The window's direct updates still go through, which the
    // case with the registration date relies on.
    if (*k.Refused) Script("27", k.Refused, "ERROR{#}B009:odmowa zmiany{#}");
    Msgs->Calls.clear();
    Msgs->Answers.assign(k.Answers.begin(), k.Answers.end());
    ClearLog();
    int windows = 0;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto* w = dynamic_cast<TfrmDidStudentsChangeData*>(&AForm);
        ASSERT_NE(w, nullptr) << AForm.ClassName().toStdString();
        ++windows;
        EXPECT_EQ(w->ocbSem->SelectedKey(), kGroupOpsSem);
        // Saving is possible only after something was changed, so each case has to enable the
        // button through its own Set.
        EXPECT_FALSE(w->btnSave->Enabled());
        k.Set(*w);
        EXPECT_TRUE(w->btnSave->Enabled());
        if (windows == 1 && QString(k.What).startsWith("the header"))
          UiTest::GrabToPng(w, TestEnv::BinaryDir() +
                                   QString("/tests/didactics/students-change-data-%1.png").arg(Postgres() ? "pg" : "fb"));
        w->btnSave->Click();
        // Save closes the window by itself, even when requests were refused or the run was stopped
        // after the first one.
        EXPECT_EQ(AForm.ModalResult(), mrOk);
      });
      Run(f, "mniGrupowaZmiana");
    }
    Server->Control("script-clear");
    EXPECT_EQ(windows, 1);
    const auto sent = Log("27");
    // One request goes out per selected student. Going on after refusals gives 2, and stopping at
    // the first gives 1.
    ASSERT_EQ(sent.size(), k.Sends);
    for (const auto& r : sent) {
      // Field numbers count from 0, with the text before the first separator as field 0. Asking
      // past the end gives an empty text rather than failing.
      const QStringList fields = r.Body.split("{#}");
      for (const auto& [index, value] : k.Sent) EXPECT_EQ(fields.value(index), value) << index;
    }
    EXPECT_EQ(Records(QString(k.Condition).replace("%S", semStatus), k.Table), k.Expect);
    if (*k.Summary) {
      const QStringList n = QString(k.Summary).split('/');
      ASSERT_EQ(Kind("info").size(), 1) << Msgs->Boxes().join('\n').toStdString();
      EXPECT_EQ(Kind("info")[0],
                QString("Zakończono operację grupowej zmiany danych studentów.||   - zmodyfikowanych rekordów "
                        "studentów: %1||   - zmodyfikowanych nagłówków semestrów: %2||   - dodanych nagłówków "
                        "semestrów: %3||   - zmodyfikowanych rekordów w tabeli kursów: 0||   - zignorowanych za "
                        "względu na błędy: %4")
                    .arg(n[0], n[1], n[2], n[3]));
    }
    // Each refusal shows one error and takes one answer, whichever it is, so both kinds of answer
    // are counted: two for a run that went on and one for a run that was stopped.
    EXPECT_EQ(Kind("error").size(), std::count(k.Answers.begin(), k.Answers.end(), true) +
                                        std::count(k.Answers.begin(), k.Answers.end(), false));
    if (!k.Answers.empty()) {
      // The first refusal belongs to 97201/1 in both cases that have one, since that student is
      // handled first.
      EXPECT_TRUE(Kind("error")[0].endsWith("||Album: 97201, fakultet: 1")) << Kind("error")[0].toStdString();
      EXPECT_EQ(Kind("question").size(), k.Answers.size());
    }
  }
}

// Stops a group change of three students from within its progress window. Save must then return
// false and leave the dialog open without a summary, while the students already changed stay
// changed.
TEST_P(GroupOpsServerTest, TheGroupChangeAbortedKeepsTheWindowWithoutASummary) {
  TFrameDidStudentsList* f = Open();
  Mark(f, {ID(97201), ID(97202), ID(97203)});
  DirectOk(QString("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE %1").arg(kAlbums));
  Msgs->Calls.clear();
  ClearLog();
  bool stayed = false;
  {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& w = dynamic_cast<TfrmDidStudentsChangeData&>(AForm);
      w.ocbRecKind->SetItemIndexCh(2);
      QTimer watch;
      // A Qt timer with interval 0 fires each time the event loop has handled its pending events.
      // It therefore gets its turn inside Save, as soon as events are processed while the progress
      // window is up, and asks for the abort once.
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [] {
        if (ProgressWindow() && !ProgressAborted()) ProgressAbort();
      });
      watch.start();
      // Called directly rather than through the button, because the returned value is part of the
      // check.
      EXPECT_FALSE(w.Save());
      watch.stop();
      // mrNone means that nothing has closed the window, so the test has to close it on the next
      // line for Run to return.
      stayed = AForm.ModalResult() == mrNone;
      AForm.SetModalResult(mrCancel);
    });
    Run(f, "mniGrupowaZmiana");
  }
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(Kind("info").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // What was changed before the abort stays changed.
  const int sent = Log("27").size();
  // The moment of the abort is not fixed, so one or two of the three requests may have gone out.
  // Whatever the number, the database must hold that many archived records.
  EXPECT_GE(sent, 1);
  EXPECT_LT(sent, 3);
  EXPECT_EQ(Records("REC_KIND = 101").split(',', Qt::SkipEmptyParts).size(), sent);
}

// A window opened without the list's table says so and is never shown.
TEST_P(GroupOpsServerTest, TheGroupChangeWithoutATableDoesNotOpen) {
  auto* w = Make<TfrmDidStudentsChangeData>(nullptr);
  Msgs->Calls.clear();
  // No modal loop runs, so no responder is needed here: the call returns at once with its own code
  // after the error message.
  EXPECT_EQ(w->ShowModal(nullptr, false), 3);
  EXPECT_EQ(Kind("error"),
            QStringList{"Błąd krytyczny! Nie ustawiono pola publicznego SQL_Table dla frmDidStudentsChangeData!!!"});
  // Created without an owner, so the test has to free it itself.
  w->Free();
}

// ---------------------------------------------------------------- the study records' courses

// 97201/1 has K1 (with a mark), K2 and K3 in the semester; 97201/2 has K2.
class StudentMovesTest : public GroupOpsServerTest {
protected:
  void SetUp() override {
    GroupOpsServerTest::SetUp();
    if (HasFatalFailure()) return;
    Entries();
  }
  void TearDown() override {
    if (Server) {
      // The marks are found through their courses, so they go first. Both have to be gone before
      // the base deletes the student records.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM = 97201)");
      Direct("DELETE FROM D_COURSES WHERE ALBUM = 97201");
    }
    GroupOpsServerTest::TearDown();
  }
  void Entries() {
    // Restores the starting state, both in SetUp and before each copy or move. Deleting by album
    // also takes away what an earlier case has put on the other study records.
    Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM = 97201)");
    Direct("DELETE FROM D_COURSES WHERE ALBUM = 97201");
    for (const auto& [degno, code] : {std::pair{1, "K1"}, {1, "K2"}, {1, "K3"}, {2, "K2"}})
      DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, UNV, ALBUM, DEGNO, FAC, MJR, HR) VALUES ('U-%1', "
                       "%2, '%1', 1, 97201, %3, 1, 1, 30)")
                   .arg(code, kGroupOpsSem)
                   .arg(degno));
    // Only K1 of the first record has a mark. Wherever "K1:1" appears later, the mark has
    // travelled along with its course.
    DirectOk("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT ID, 1, 5, 1 FROM D_COURSES WHERE ALBUM = "
             "97201 AND DEGNO = 1 AND OFR_CD = 'K1'");
  }
  QString Entry(const char* ACode, int ADegno = 1) {
    return Value(QString("SELECT ID FROM D_COURSES WHERE ALBUM = 97201 AND DEGNO = %1 AND OFR_CD = '%2'")
                     .arg(ADegno)
                     .arg(ACode));
  }
  // The entries of a record, "code:marks" by code.
  QString Held(int ADegno) {
    QStringList out;
    // Counts only marks of value 5, the one given in Entries. The first record starts as
    // "K1:1,K2:0,K3:0" and the second as "K2:0".
    for (const auto& row : BodyRows(Server->Sql(QString("SELECT C.OFR_CD, (SELECT COUNT(*) FROM D_CRSMRK M WHERE "
                                                           "M.CRS_ID = C.ID AND M.MARK = 5) FROM D_COURSES C WHERE "
                                                           "C.ALBUM = 97201 AND C.DEGNO = %1 ORDER BY C.OFR_CD")
                                                       .arg(ADegno)
                                                       .toStdString())))
      if (row.size() > 1) out << QString::fromStdString(row[0]).trimmed() + ":" + QString::fromStdString(row[1]).trimmed();
    return out.join(",");
  }
};

// Runs the copy and the move from record 1 to record 2 of the same album, each also with its
// request refused. Besides the two course lists it checks the closing message, the recount that
// follows and the fields of the copy request.
TEST_P(StudentMovesTest, TheCoursesCopiedAndMovedBetweenStudyRecords) {
  TFrameDidStudentsList* f = Open();
  struct TCase {
    const char* What;
    const char* Item;
    int Mode;                // the copy's course mode; -1 for a move
    QStringList Chosen;      // the courses chosen (mode 2)
    const char* Refused;     // the code whose request is refused, or ""
    const char* Kind;        // the closing message
    const char* Count;       // the number it names ("" none)
    const char* First;       // the records' entries afterwards
    const char* Second;
  };
  // A copy leaves the first record as it was, while a move takes the courses away: moving K1 and
  // K3 leaves "K2:0" there. K2 is on both records from the start, so copying all three courses
  // counts 2 and leaves the second record with one K2.
  const std::vector<TCase> cases = {
      {"copy all: the target's own course stays single, the mark goes along", "mniMoveCourses", 0, {}, "", "info",
       "2", "K1:1,K2:0,K3:0", "K1:1,K2:0,K3:0"},
      {"copy chosen", "mniMoveCourses", 2, {"K1"}, "", "info", "1", "K1:1,K2:0,K3:0", "K1:1,K2:0"},
      {"copy nothing: a success of 0", "mniMoveCourses", 3, {}, "", "info", "0", "K1:1,K2:0,K3:0", "K2:0"},
      {"copy refused: a failure", "mniMoveCourses", 0, {}, "53", "error", "", "K1:1,K2:0,K3:0", "K2:0"},
      {"move chosen", "mniMoveCourses2", -1, {"K1", "K3"}, "", "info", "2", "K2:0", "K1:1,K2:0,K3:0"},
      {"move refused: a failure", "mniMoveCourses2", -1, {"K3"}, "64", "error", "", "K1:1,K2:0,K3:0", "K2:0"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    Entries();
    QStringList chosen;
    // The IDs can be read only after Entries, which deletes and inserts the courses and so gives
    // them new ones.
    for (const QString& code : k.Chosen) chosen << Entry(code.toLatin1().constData());
    Mark(f, {});
    f->gStudents->First();
    // The code names the request to refuse, 53 for the copy and 64 for the move, whatever its
    // body.
    if (*k.Refused) Script(k.Refused, "*", "ERROR{#}B009:odmowa{#}");
    Msgs->Calls.clear();
    ClearLog();
    int dialogs = 0, choices = 0;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        if (auto* d = dynamic_cast<TfrmMoveCourses*>(&AForm)) {
          ++dialogs;
          EXPECT_EQ(d->ocbSrcDegno->SelectedKey(), "1");
          d->ocbDstDegno->SetItemIndexCh(1);
          EXPECT_EQ(d->ocbDstDegno->SelectedKey(), "2");
          // Only the copy window offers a choice of mode; for a move the courses always come from
          // the pick window.
          if (k.Mode >= 0) d->ocbMoveCourses->SelectItemByKey(k.Mode);
          d->btnOK->Click();
          return;
        }
        if (auto* d = dynamic_cast<TfrmChooseCourses*>(&AForm)) {
          ++choices;
          SettleGrid(d->gCourses);
          for (const QString& id : chosen) d->gCourses->SelectedRows->Add(id);
          d->btnOK->Click();
          return;
        }
        ADD_FAILURE() << AForm.ClassName().toStdString();
        AForm.SetModalResult(mrCancel);
      });
      Run(f, k.Item);
    }
    Server->Control("script-clear");
    EXPECT_EQ(dialogs, 1);
    // The course window belongs to the cases that name courses. Copying all or none must not open
    // it.
    EXPECT_EQ(choices, k.Chosen.isEmpty() ? 0 : 1);
    EXPECT_EQ(Held(1), k.First);
    EXPECT_EQ(Held(2), k.Second);
    ASSERT_EQ(Kind(k.Kind).size(), 1) << Msgs->Boxes().join('\n').toStdString();
    const QString name = QString(f->FindFunctionsItem(k.Item)->Caption()).remove('&');
    if (*k.Count)
      EXPECT_EQ(Kind("info")[0], QString("Operacja [b]%1[/b] zakończona powodzeniem.||Liczba przeniesionych kursów: %2.")
                                     .arg(name, k.Count));
    else
      EXPECT_EQ(Kind("error").last(), QString("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(name));
    // The target's points are recounted after every copy and after a move
    // that went through.
    const bool recount = k.Mode >= 0 || !*k.Refused;
    // A refused copy is still followed by the recount, a refused move is not: mode 0 with code 53
    // expects one "19" request, and mode -1 with code 64 expects none.
    ASSERT_EQ(Log("19").size(), recount ? 1 : 0);
    if (recount) EXPECT_TRUE(Log("19")[0].Body.endsWith("{#}1{#}97201{#}2")) << Log("19")[0].Body.toStdString();
    // The fields in order are the template, the semester, the university, the album, the source
    // record, the target record and the mode. The semester sent is 20972, although the current one
    // in the settings is 20971.
    if (k.Mode >= 0 && !*k.Refused)
      EXPECT_TRUE(Log("53")[0].Body.startsWith(QString("%1{#}%2{#}1{#}97201{#}1{#}2{#}%3{#}")
                                                   .arg(AP::Session().VerTemplCD())
                                                   .arg(kOtherSem)
                                                   .arg(k.Mode)))
          << Log("53")[0].Body.toStdString();
  }
}

// Closes the current study record with a finishing date, first refused and then accepted. A
// refusal has to leave both the date and the record kind alone, and exactly one box tells the
// outcome.
TEST_P(StudentMovesTest, TheMajorClosedWithItsFinishingDate) {
  TFrameDidStudentsList* f = Open();
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = NULL, REC_KIND = 1 WHERE ALBUM = 97201");
    Mark(f, {});
    f->gStudents->First();
    // The refusal applies to request 58, whatever its body.
    if (refused) Script("58", "*", "ERROR{#}B009:odmowa{#}");
    Msgs->Calls.clear();
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto& d = dynamic_cast<TfrmCloseMajor&>(AForm);
        d.dpFinishDate->SetIBDate("2098-06-30");
        d.btnOK->Click();
      });
      Run(f, "mniCloseMajor");
    }
    Server->Control("script-clear");
    EXPECT_EQ(Records("FINISH_DATE = '2098-06-30' AND REC_KIND = 101"), refused ? "" : "97201/1");
    EXPECT_EQ(Kind(refused ? "error" : "info").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  }
}

// "Zmiana kierunku": a new record 97201/3 of the first major of faculty 1,
// the old record's courses copied with their marks, the old one closed; a
// refused change copies and closes nothing.
TEST_P(StudentMovesTest, TheMajorChangedIntoANewStudyRecord) {
  TFrameDidStudentsList* f = Open();
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  ASSERT_TRUE(majors);
  QString major;
  // Keeps the first entry of faculty 1 that names a major without a speciality; once the text is
  // filled, later matches are passed over. The dictionary decides the ID, so the test does not fix
  // one.
  for (const TMajorsEntry* e : *majors)
    if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == 1 && e->StudyVector.FMajor > 0 &&
        e->StudyVector.FSpeciality == 0 && major.isEmpty())
      major = QString::number(e->ID);
  ASSERT_FALSE(major.isEmpty());
  // The refused turn comes first and must leave nothing behind. Had it created record 3, the
  // second turn would no longer be offered that number.
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    DirectOk("UPDATE E_STUDENTS SET FINISH_DATE = NULL, REC_KIND = 1 WHERE ALBUM = 97201");
    Mark(f, {});
    f->gStudents->First();
    if (refused) Script("54", "*", "ERROR{#}B009:odmowa zmiany kierunku{#}");
    Msgs->Calls.clear();
    ClearLog();
    int dialogs = 0;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto& d = dynamic_cast<TfrmChangeMajor&>(AForm);
        ++dialogs;
        d.frameGeneral->DoShowAdd(major, "1", "1", "1", "1");
        // 97201 has study records 1 and 2, so the next free number is offered.
        EXPECT_EQ(d.eDegno->Text(), "3");
        d.ocbMoveCourses->SelectItemByKey(int(mcmAll));
        d.ocbSemester->SelectItemByKey(kGroupOpsSem);
        d.chbClose->SetChecked(true);
        d.dpFinishDate->SetIBDate("2098-02-28");
        d.btnOK->Click();
        // After OK a result of mrNone means that the window kept itself open. The boxes are
        // reported and the window cancelled, so the test fails with a reason instead of hanging.
        if (d.ModalResult() == mrNone) {
          ADD_FAILURE() << Msgs->Boxes().join('\n').toStdString();
          d.btnCancel->Click();
        }
      });
      Run(f, "mniChangeMajor");
    }
    Server->Control("script-clear");
    EXPECT_EQ(dialogs, 1);
    if (refused) {
      EXPECT_TRUE(Kind("info").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
      // The copy (53) and the closing (58) depend on the change itself (54). Once that is refused,
      // neither may even be sent.
      EXPECT_TRUE(Log("53").isEmpty());
      EXPECT_TRUE(Log("58").isEmpty());
      EXPECT_EQ(Records("DEGNO = 3"), "");
      EXPECT_EQ(Records("REC_KIND = 101"), "");
      continue;
    }
    EXPECT_EQ(Records("DEGNO = 3 AND REC_KIND = 1 AND FINISH_DATE IS NULL AND SEM = 20971"), "97201/3");
    EXPECT_EQ(Records("DEGNO = 1 AND REC_KIND = 101 AND FINISH_DATE = '2098-02-28'"), "97201/1");
    EXPECT_EQ(Records("DEGNO = 3 AND SEM = 20971", "D_STDSEM"), "97201/3");
    EXPECT_EQ(Held(3), "K1:1,K2:0,K3:0");
    // The courses are copied, not moved, so the old record keeps its own with the mark.
    EXPECT_EQ(Held(1), "K1:1,K2:0,K3:0");
    const QString name = QString(f->FindFunctionsItem("mniChangeMajor")->Caption()).remove('&');
    EXPECT_EQ(Kind("info"),
              QStringList{QString("Operacja [b]%1[/b] zakończona powodzeniem.||Liczba przeniesionych kursów: 3.").arg(name)});
    // One recount only, and for the new record 3 rather than for the one left behind.
    ASSERT_EQ(Log("19").size(), 1);
    EXPECT_TRUE(Log("19")[0].Body.endsWith("{#}1{#}97201{#}3")) << Log("19")[0].Body.toStdString();
  }
  Direct("DELETE FROM D_STDSEM WHERE ALBUM = 97201 AND DEGNO = 3");
  Direct("DELETE FROM E_STUDENTS WHERE ALBUM = 97201 AND DEGNO = 3");
}

// From a raw TLS link: another user's template, a hostile or foreign
// course list and a bad date are refused, and nothing changes.
TEST_P(StudentMovesTest, TheRawLinkIsRefusedAnotherTemplateAndForeignCourses) {
  // The other template is just the session's own number plus one, so nothing but that field
  // separates the two kinds of request.
  const std::string own = std::to_string(AP::Session().VerTemplCD()), other = std::to_string(AP::Session().VerTemplCD() + 1);
  const std::string k1 = Entry("K1").toStdString();
  DirectOk("INSERT INTO D_COURSES (SEM, OFR_CD, UNV, ALBUM, DEGNO) VALUES (20971, 'OBCY', 1, 97202, 1)");
  // A valid course ID that belongs to another student. It is well formed, so only a check of
  // ownership can turn it down.
  const std::string stranger = Value("SELECT ID FROM D_COURSES WHERE ALBUM = 97202 AND OFR_CD = 'OBCY'").toStdString();
  // A connection that sends requests directly, without the program's windows. What is tested is
  // therefore the server's own checks, not those of the dialogs.
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  // "54" after its template: 97201/1 to 97201/4, no frame, the rest kept.
  const std::string change = "{#}1{#}97201{#}1{#}4{#}{#}-1{#}{#}{#}0{#}-1{#}{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}-1{#}{#}{#}20971{#}-1{#}";
  struct TCase {
    const char* What;
    const char* Code;
    std::string Body;
    const char* Reply;  // a part of the error reply
  };
  // Each body is built from the own or the other template with one part altered, and the expected
  // piece of the reply tells which check stopped it. List, date, frame and number fields that
  // carry SQL text have to be turned down as malformed values.
  const std::vector<TCase> cases = {
      {"copy, another template", "53", other + "{#}20972{#}1{#}97201{#}1{#}2{#}0{#}{#}", "Szablon uprawnień"},
      {"move, another template", "64", other + "{#}1{#}97201{#}2{#}" + k1 + "{#}20972{#}", "Szablon uprawnień"},
      {"close, another template", "58", other + "{#}1{#}97201{#}1{#}2098-06-30{#}", "Szablon uprawnień"},
      {"copy, a hostile list", "53", own + "{#}20972{#}1{#}97201{#}1{#}2{#}2{#}" + k1 + ") OR (1=1{#}",
       "Błędna lista kursów"},
      {"move, a hostile list", "64", own + "{#}1{#}97201{#}2{#}0) OR (1=1{#}20972{#}", "Błędna lista kursów"},
      {"move, another student's course", "64", own + "{#}1{#}97201{#}2{#}" + k1 + "," + stranger + "{#}20972{#}",
       "Kursy spoza"},
      {"copy, another student's course", "53", own + "{#}20972{#}1{#}97201{#}1{#}2{#}2{#}" + stranger + "{#}",
       "Kursy spoza"},
      {"copy, one record to itself", "53", own + "{#}20972{#}1{#}97201{#}1{#}1{#}0{#}{#}", "tym samym fakultetem"},
      {"move, no header of the semester", "64", own + "{#}1{#}97201{#}2{#}" + k1 + "{#}20001{#}", "nagłówka semestru"},
      {"close, a hostile date", "58", own + "{#}1{#}97201{#}1{#}2098-06-30' OR '1'='1{#}", "Błędna data"},
      {"close, too few fields", "58", own + "{#}1{#}97201{#}", "Błędna liczba pól"},
      {"change, another template", "54", other + change, "Szablon uprawnień"},
      {"change, a record the student has", "54", own + QString::fromStdString(change).replace("{#}4{#}", "{#}2{#}").toStdString(),
       "posiada już"},
      {"change, a hostile frame", "54", own + QString::fromStdString(change).replace("{#}4{#}{#}", "{#}4{#}X') OR ('1'='1{#}").toStdString(),
       "Błędny kod ramówki"},
      {"change, a hostile number", "54", own + QString::fromStdString(change).replace("{#}1{#}97201", "{#}1 OR 1=1{#}97201").toStdString(),
       "Błędny klucz"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    const std::string text = link.Request(k.Code, k.Body).Text();
    // Searching backwards from position 0 can match only at the very start, so the result 0 means
    // that the reply begins with the error mark.
    EXPECT_EQ(text.rfind("ERROR{#}", 0), 0u) << text;
    EXPECT_NE(text.find(k.Reply), std::string::npos) << text;
  }
  // None of the refused requests may have left a trace: both course lists are as Entries made
  // them, the other student keeps his course, and no record was closed or added.
  EXPECT_EQ(Held(1), "K1:1,K2:0,K3:0");
  EXPECT_EQ(Held(2), "K2:0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_COURSES WHERE OFR_CD = 'OBCY' AND ALBUM = 97202"), "1");
  EXPECT_EQ(Records("REC_KIND = 101 OR FINISH_DATE IS NOT NULL OR DEGNO = 4"), "");
  // The fixture removes the courses of 97201 only, so this one of 97202 has to be deleted here.
  Direct("DELETE FROM D_COURSES WHERE OFR_CD = 'OBCY'");
  // The own template goes through.
  const std::string text = link.Request("64", own + "{#}1{#}97201{#}2{#}" + k1 + "{#}20972{#}").Text();
  // The same layout as the refused moves, with nothing altered. Its success shows that those were
  // stopped by their wrong part and not by the form of the request.
  EXPECT_EQ(text.rfind("OK{#}", 0), 0u) << text;
  EXPECT_EQ(Held(2), "K1:1,K2:0");
}

// Bool yields false and true, so each test runs once per database. The derived fixture needs an
// instantiation of its own and runs only the tests declared for it, not those of its base.
INSTANTIATE_TEST_SUITE_P(Db, StudentMovesTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace

// Stands outside the unnamed namespace but in the same source file, where the fixture is still
// visible by its plain name.
INSTANTIATE_TEST_SUITE_P(Db, GroupOpsServerTest, ::testing::Bool(), LoggedInTest::Name);
