// The operations of the units list's menu against the stand-in on both
// databases: the copy of classes into another semester (own semester and a
// taken code skipped, no students, limits, teachers and meetings kept, no
// virtual class, the closing count) and the move with students over the
// demo's classes of each outcome of the server's move, with the questions
// of an existing target, the new-code prompt, the warnings shown again in a
// new run, the counters and the log file.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <deque>
#include <tuple>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/units/taDidCheckPlan.h"
#include "didactics/units/taPickListUnit.h"
#include "shell/tools/taTools_Didactic.h"
#include "tests/security/SearchBarCheck.h"
#include "didactics/units/taDidSemMonit.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taStatistics.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"
#include "didactics/units/taDidUnitsGrpChange.h"
#include "didactics/units/taDidUnitStudents.h"
#include "foundation/table/DbTable.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "Components/filters/LigDatePicker.h"
#include "middletier/Gateway.D.Units.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/startup/Core.Initialize.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// The conversion of log lines turns each "||" into one space, so "||||" leaves two, and drops
// "<bb>" with its closing tag. A single "|" and other tags such as "<b>" and "<gray>" pass
// unchanged. The prefix turns 20232 into "2023.L" and 20241 into "2024.Z", and a padded code such
// as " MV  1" into "MV-1".
TEST(UnitMoveLogTest, TheFileLosesDoubleBoldAndLineBreaksOnly) {
  const struct {
    const char* Line;
    const char* File;
  } cases[] = {
      {"2023.L, MV-1 -> 2024.Z, MV-1  :  Skopiowano zajęcia wraz z <b>częścią</b> studentów||||Źródłowe",
       "2023.L, MV-1 -> 2024.Z, MV-1  :  Skopiowano zajęcia wraz z <b>częścią</b> studentów  Źródłowe"},
      {"Zajęcia źródłowe (<bb>MV-3</bb> w sem. <bb>2023.L</bb>) <gray>x</gray>",
       "Zajęcia źródłowe (MV-3 w sem. 2023.L) <gray>x</gray>"},
      {"a|b", "a|b"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnitMoveLogFileLines({QString::fromUtf8(c.Line)}), QStringList{QString::fromUtf8(c.File)});
  EXPECT_EQ(UnitMoveLogPrefix(20232, " MV  1", 20241, " AB 12"), "2023.L, MV-1 -> 2024.Z, AB-12  :  ");
}

// The component of the name among those ARoot owns, at any depth.
template <class T>
T* Named(TComponent* ARoot, const char* AName) {
  // The search is depth first: each child is tested, then its own components, before the next
  // child, so a match nested under an early child wins over a later sibling.
  for (int i = 0; i < ARoot->ComponentCount(); ++i) {
    TComponent* c = ARoot->Components(i);
    // The cast is part of the test: a component with the right name but another type does not end
    // the search, which goes on inside it and then among its siblings.
    if (c->Name() == QLatin1String(AName))
      if (auto* t = dynamic_cast<T*>(c)) return t;
    if (T* t = Named<T>(c, AName)) return t;
  }
  return nullptr;
}

// Boxes are answered on two levels. Calls to MsgMonit and WarningIgn can be caught by the
// interceptor before a form exists, while forms that do open are answered by a ModalResponder
// alive in the test's block. Both write to the lists at the end of the class, in the order asked,
// and take their answers from the queues there.
class UnitOpsServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // An ASSERT in the base SetUp leaves only that function, so a failure there has to be checked
    // for here before anything else is set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Folder.isValid());
    // The copy saves through the units gateway, as the program sets it up.
    TUnitsGatewayFactory::SetUp(QStringLiteral("TUnitsGateway"));
    // The move writes its log under ProgramFolder, so the folder is pointed at the temporary
    // directory and the old value kept for TearDown. The ending slash matters because the file
    // name is appended directly to it.
    SavedProgramFolder = ProgramFolder;
    ProgramFolder = Folder.path() + u'/';
    // Returning true means the call is answered with AResult and no box opens; returning false
    // lets the call go on as usual. Confirmations and silenceable warnings are the two kinds
    // answered here.
    SetMessageInterceptor([this](const TMessageCall& ACall, int& AResult) {
      if (ACall.Function == QLatin1String("MsgMonit") && ACall.Kind == int(motConfirmation)) {
        Confirmations << ACall.Text;
        // Once the prepared answers run out the reply is Cancel, which for the move means skipping
        // the classes, so a question the test did not expect adds nothing to the target.
        if (ConfirmAnswers.empty()) {
          AResult = mrCancel;
        } else {
          AResult = ConfirmAnswers.front();
          ConfirmAnswers.pop_front();
        }
        return true;
      }
      // With RealWarnings set the warning goes on to its real box, where Respond() ticks the
      // silencing checkbox. Otherwise it is recorded as "caption|text" and answered No, so the
      // test can see the warning's key, such as MV_UN_4.
      if (ACall.Function == QLatin1String("WarningIgn") && !RealWarnings) {
        Warnings << ACall.Caption + u'|' + ACall.Text;
        AResult = mrNo;
        return true;
      }
      return false;
    });
  }
  void TearDown() override {
    // The interceptor holds a pointer to this fixture, so it is removed before anything is taken
    // down.
    SetMessageInterceptor(nullptr);
    ProgramFolder = SavedProgramFolder;
    // The form goes before the base class ends the session it works with. It is null when the test
    // never opened a list or freed it itself.
    if (Form) Form->Free();
    DidListTest::TearDown();
  }
  // Opens the list on a semester and waits for its first rows. The form is kept in Form for
  // TearDown, so a test that opens a second list must free the first and reset the pointer.
  TFrameUnitsList* Open(int ASemester) {
    Form = Make<TfrmDidUnitsList>(nullptr, false, fsNormal);
    UiTest::ShowAndWait(Form);
    TFrameUnitsList* f = Form->FrameUnitsList;
    f->ChangeActualSemeser(ASemester);
    f->ApplyFilter();
    // The rows arrive while events are processed, so the loop polls for up to 5 seconds. When the
    // time runs out the list is returned as it is, and an absent row is then reported by Select().
    QElapsedTimer t;
    t.start();
    while (f->gUnits->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
    return f;
  }
  // Selects the rows of the classes of the list's semester by code.
  void Select(TFrameUnitsList* F, int ASemester, const QStringList& ACodes) {
    TLigGrid* g = F->gUnits;
    // The old selection is dropped first, so that afterwards exactly the classes in ACodes are
    // selected.
    g->DeselectAllRows();
    for (const QString& c : ACodes) {
      // The grid finds rows by the ID of D_UNITS, so the code is first turned into an ID straight
      // from the database. Codes are given as stored, with their spaces: " MV  1", not the
      // displayed "MV-1".
      const int row = g->FindRowWithKeyValues(
          DirectValue(QString("SELECT ID FROM D_UNITS WHERE SEM = %1 AND CODE = '%2'").arg(ASemester).arg(c)));
      // Rows count from 1, so anything lower means the class is not in the list. The assertion
      // leaves Select() only; the calling test goes on with the rows selected so far.
      ASSERT_GE(row, 1) << c.toStdString();
      g->AddSelectedRows(row, row);
    }
  }
  // Answers the semester dialog with ASemester, a value prompt with the next
  // of Codes, and a silenceable warning by ticking its box.
  std::unique_ptr<UiTest::ModalResponder> Respond(const QString& ASemester) {
    // The responder works as long as the returned pointer lives, which is why the tests hold it in
    // a block around the operation. ASemester is captured by value because the lambda outlives
    // this call. Forms of other types are left alone.
    return std::make_unique<UiTest::ModalResponder>([this, ASemester](TCustomForm& AForm) {
      if (auto* sem = dynamic_cast<TfrmDidSemMonit*>(&AForm)) {
        // The semester is chosen by its key, such as "20242", and not by the text shown, so the
        // order and wording of the list do not matter.
        for (int i = 0; i < sem->cbSemester->KeyItems().Count(); ++i)
          if (sem->cbSemester->KeyItems()[i] == ASemester) sem->cbSemester->SetItemIndexCh(i);
        sem->bbOK->Click();
        return;
      }
      auto* box = dynamic_cast<TfrmMonit*>(&AForm);
      if (!box) return;
      if (box->ValuePrompt) {
        // The prompt is recorded with the value it offers before that value is overwritten, for
        // example "Podaj nowy kod zajęć w semestrze 2024.Z|MV-3".
        Prompts << box->RichEdit->Text().trimmed() + u'|' + box->eValue->Text();
        box->eValue->SetText(Codes.empty() ? QString() : Codes.front());
        if (!Codes.empty()) Codes.pop_front();
        box->bbtnYes->Click();
        return;
      }
      // The "box|" prefix tells a warning shown in its real box from one caught by the
      // interceptor, which starts with the caption instead. The text is the displayed one, so it
      // has no tags.
      Warnings << QStringLiteral("box|") + box->RichEdit->Text().trimmed();
      // The box has to be ticked before OK closes the form, otherwise the warning would not be
      // silenced for the rest of the run.
      box->chbIgnore->SetChecked(true);
      box->bbtnOK->Click();
    });
  }
  // The item of the operations menu with the caption; null when none.
  static TMenuItem* Operation(TFrameUnitsList* F, const QString& ACaption) {
    // Captions are compared whole, so a changed wording gives null, which the callers assert on.
    for (int i = 0; i < F->pmOperations->Items()->Count(); ++i)
      if (F->pmOperations->Items()->Items(i)->Caption() == ACaption) return F->pmOperations->Items()->Items(i);
    return nullptr;
  }
  int Count(const QString& ATable, const QString& AWhere) {
    // Both values go in with one arg() call, so a "%" followed by a digit inside AWhere is not
    // taken for another placeholder.
    return DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere)).toInt();
  }

  // The directory and the files written to it disappear with the fixture, so each test starts with
  // no log or export from another.
  QTemporaryDir Folder;
  QString SavedProgramFolder;
  TfrmDidUnitsList* Form = nullptr;
  QStringList Confirmations, Warnings, Prompts;
  // Answers to confirmations, used from the front; a test must list them in the order the
  // operation asks.
  std::deque<int> ConfirmAnswers;
  // Replies to the new-code prompt, used from the front; an empty queue replies with an empty
  // text.
  std::deque<QString> Codes;
  bool RealWarnings = false;
};

TEST_P(UnitOpsServerTest, TheCopyCarriesDefinitionsWithoutStudents) {
  // A virtual class and a code the target semester holds already.
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, IS_VIRTUAL) VALUES "
                   "('VIR  1', 20251, 'INF01', 1, 1, 1, 0, %1)").arg(Postgres() ? "true" : "'T'"));
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('INF102', 20242, 'MAT01', 2, 1, 1, 0)");
  // The counters are set to nonzero values, so the zeros expected in the copy prove a reset, while
  // NMIN, NMAX and MAXASS get values of their own to show that the limits are carried over.
  DirectOk("UPDATE D_UNITS SET NSTUD = 12, NASS = 3, NMIN = 4, NMAX = 30, MAXASS = 7 WHERE SEM = 20251 AND CODE = 'INF103'");
  TFrameUnitsList* f = Open(20251);
  ClearLog();
  TMenuItem* copy = nullptr;
  for (int i = 0; i < f->pmOperations->Items()->Count(); ++i)
    if (f->pmOperations->Items()->Items(i)->Caption() == "Kopiowanie zajęć do innego semestru") copy = f->pmOperations->Items()->Items(i);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Enabled());
  // One class for each case: INF101 and INF103 are free in the target, INF102 is taken there, and
  // VIR  1 is virtual.
  Select(f, 20251, {"INF101", "INF102", "INF103", "VIR  1"});
  {
    auto r = Respond("20242");
    copy->Click();
  }
  ASSERT_EQ(Msgs->Of("info").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  // The four selected classes give 2 copied and 1 skipped. The virtual class appears in none of
  // the three counts, so they add up to 3.
  EXPECT_EQ(Msgs->Of("info")[0],
            "<b>Zakończono kopiowanie zajęć do semestru 2024.L.</b>||Skopiowano zajęć: <b>2</b>||Pominięto zajęć (ten "
            "sam semestr lub kod zajęty w semestrze docelowym): <b>1</b>||Nie udało się zapisać zajęć: <b>0</b>");
  EXPECT_EQ(Count("D_UNITS", "SEM = 20242 AND CODE = 'VIR  1'"), 0) << "virtual classes are not copied";
  // The row inserted above has the course MAT01, so finding MAT01 proves that the copy did not
  // overwrite the class already there.
  EXPECT_EQ(DirectValue("SELECT OFR_CD FROM D_UNITS WHERE SEM = 20242 AND CODE = 'INF102'").trimmed(), "MAT01")
      << "a taken code stays as it was, whatever its course";
  const QString copied = "SELECT NSTUD, NASS, NMIN, NMAX, MAXASS, OFR_CD, FRM_CD FROM D_UNITS WHERE SEM = 20242 AND CODE = 'INF103'";
  const auto row = BodyRows(Server->Sql(copied.toStdString()));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "0");
  EXPECT_EQ(row[0][1], "0");
  EXPECT_EQ(row[0][2], "4");
  EXPECT_EQ(row[0][3], "30");
  EXPECT_EQ(row[0][4], "7");
  // The teachers with their flags and hours, each meeting with IDX 1; no entry.
  const QString teachers = "SELECT TCH_CD, MAIN, HR, CX FROM D_UTSTCH WHERE SEM = %1 AND UTS_CD = 'INF103' ORDER BY TCH_CD";
  // The replies for both semesters are compared whole. The fixed order makes equal rows give equal
  // replies, and the semester itself is not selected because it must differ.
  EXPECT_EQ(Direct(teachers.arg(20242)), Direct(teachers.arg(20251)));
  // IDX is left out of the comparison because the copy sets it to 1 whatever the source held; it
  // is checked separately below. COALESCE makes a missing remark and an empty one compare as
  // equal.
  const QString days = "SELECT DOW, PARITY, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD, COALESCE(REM, '') FROM D_UTSDAY WHERE SEM = %1 AND "
                       "UTS_CD = 'INF103' ORDER BY DOW, TMFROM";
  EXPECT_EQ(Direct(days.arg(20242)), Direct(days.arg(20251)));
  EXPECT_EQ(Count("D_UTSDAY", "SEM = 20242 AND UTS_CD = 'INF103'"), 3);
  EXPECT_EQ(Count("D_UTSDAY", "SEM = 20242 AND UTS_CD = 'INF103' AND IDX <> 1"), 0);
  EXPECT_EQ(Count("D_COURSES", "SEM = 20242 AND UTS_CD = 'INF103'"), 0);
  // Into the own semester: everything skipped; a cancelled choice: nothing.
  Msgs->Clear();
  {
    auto r = Respond("20251");
    CopyUnitsToSemester(f);
  }
  // INF101, INF102 and INF103 are each skipped because source and target are the same semester,
  // which gives 3. The virtual class is again left out of the count.
  EXPECT_TRUE(Msgs->Of("info").value(0).contains("Skopiowano zajęć: <b>0</b>||Pominięto zajęć (ten sam semestr lub kod "
                                                 "zajęty w semestrze docelowym): <b>3</b>"))
      << Msgs->Of("info").value(0).toStdString();
  Msgs->Clear();
  {
    // This responder cancels whichever form opens, so the operation ends at the semester dialog
    // and must leave no closing message.
    UiTest::ModalResponder cancel([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
    CopyUnitsToSemester(f);
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // The copied teachers and meetings are removed before their classes. The whole of semester 20242
  // is cleared, not just the copied codes, and the virtual class is removed by its code because it
  // sits in 20251.
  DirectOk("DELETE FROM D_UTSTCH WHERE SEM = 20242");
  DirectOk("DELETE FROM D_UTSDAY WHERE SEM = 20242");
  DirectOk("DELETE FROM D_UNITS WHERE SEM = 20242 OR CODE = 'VIR  1'");
}

TEST_P(UnitOpsServerTest, TheMoveActsOnEachOutcome) {
  // Counts the marks of student 100280 in MV-0, with the semester left open as %1. The same query
  // shows the mark in the source before the run and in the target after it.
  const QString mark = "SELECT COUNT(*) FROM D_CRSMRK M JOIN D_COURSES C ON C.ID = M.CRS_ID WHERE C.SEM = %1 AND "
                       "C.UTS_CD = ' MV  0' AND C.ALBUM = 100280";
  ASSERT_EQ(DirectValue(mark.arg(20232)), "1");
  TFrameUnitsList* f = Open(20232);
  // The five classes cover the outcomes: MV-0 moves whole, MV-1 in part, MV-2 joins an existing
  // class, MV-3 meets a target with another course, and MV-4 has no student to move.
  Select(f, 20232, {" MV  0", " MV  1", " MV  2", " MV  3", " MV  4"});
  // MV-2 and MV-3 meet existing targets: both answered Yes. The warning of
  // MV-4 is shown in its box and silenced.
  ConfirmAnswers = {mrYes, mrYes};
  // The first run uses the real warning boxes, so that their checkbox is really ticked. The second
  // run needs this to show that the silencing does not last.
  RealWarnings = true;
  Msgs->Answers = {true};  // the log is saved
  {
    auto r = Respond("20241");
    MoveUnitsWithStudents(f);
  }
  // Exactly two classes have a target already, MV-2 and MV-3, so both prepared answers are used up
  // and no third question came.
  ASSERT_EQ(Confirmations.size(), 2);
  EXPECT_EQ(Confirmations[0],
            "Zajęcia o kodzie <bb>MV-2</bb> już istnieją w semestrze <bb>2024.Z</bb>.||Dopisać studentów do istniejących "
            "zajęć?||||<bb>[Tak]</bb> - dodaj studentów do istniejących zajęć||<rb>[Nie]</rb> - pozwól wpisać użyt. "
            "nowy kod zajęć||<b>[Anuluj]</b> - pomiń te zajęcia");
  // One warning for MV-3, whose course differs from the target's, and one for MV-4. Answering Yes
  // to the question about MV-3 does not get it past the course check.
  ASSERT_EQ(Warnings.size(), 2) << Warnings.join('\n').toStdString();
  EXPECT_TRUE(Warnings[0].startsWith("box|Zajęcia źródłowe (MV-3 w sem. 2023.L) i docelowe (MV-3 w sem. 2024.Z) "
                                     "różnią się kodem kursu")) << Warnings[0].toStdString();
  EXPECT_TRUE(Warnings[1].startsWith("box|W zajęciach źródłowych (MV-4 w sem. 2023.L) nie było")) << Warnings[1].toStdString();
  const QStringList questions = Msgs->Of("question");
  ASSERT_EQ(questions.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  // Fully moved are MV-0 with 2 students and MV-2 with 1, which gives 2 classes and 3 students.
  // MV-1 is the one copied class, with 1 student left behind.
  EXPECT_TRUE(questions[0].contains("Ilość w pełni przeniesionych zajęć: <b>2</b> <gray>(przeniesiono <b>3</b> studentów)"
                                    "</gray>||Ilość skopiowanych zajęć: <b>1</b> <gray>(nie przeniesiono <b>1</b> "
                                    "studentów)</gray>||Ilość pominiętych zajęć: <b>0</b>"))
      << questions[0].toStdString();
  // The remaining two counters hold MV-3 and MV-4, so the five counters add up to the five
  // selected classes: 2 + 1 + 0 + 1 + 1.
  EXPECT_TRUE(questions[0].contains("zakończeniem: <b>1</b>||Ilość zajęć która nie zawierała studentów lub nikt nie miał "
                                    "docelelowego||nagłówka sem.: <b>1</b>"));
  // The log file: one line per outcome and question, without "<bb>" or "||".
  QFile log(Folder.path() + "/przenoszenie_zajec.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The file ends its lines with CR LF. Skipping empty parts drops the piece after the last line
  // end, so the number of parts is the number of lines.
  const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // MV-0, MV-1 and MV-4 give one line each; MV-2 and MV-3 give two, one for the answered question
  // and one for the outcome. That makes 3 + 4 = 7, in the order of the classes.
  ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0], "2023.L, MV-0 -> 2024.Z, MV-0  :  Przeniesiono zajęcia wraz ze wszystkimi studentami (w ilości: 2)."
                      "  Źródłowe zajęcia zostały usunięte.");
  // The "<b>" tags remain in the file, since the conversion of log lines drops just the "<bb>"
  // ones.
  EXPECT_TRUE(lines[1].contains("Skopiowano zajęcia wraz z <b>częścią</b> studentów (nie przeniesiono 1 osób)"));
  EXPECT_TRUE(lines[2].endsWith("użytkownik chce dopisać do nich studentów z zajęć źródłowych..."));
  EXPECT_TRUE(lines[3].startsWith("2023.L, MV-2 -> 2024.Z, MV-2  :  Przeniesiono"));
  EXPECT_TRUE(lines[5].startsWith("Zajęcia źródłowe (MV-3 w sem. 2023.L)"));
  for (const QString& l : lines) {
    EXPECT_FALSE(l.contains("<bb>") || l.contains("||")) << l.toStdString();
  }
  // The database: MV-0 moved whole with its teacher, meeting and mark; MV-1
  // split; MV-2 added to the existing class; MV-3 and MV-4 untouched.
  EXPECT_EQ(Count("D_UNITS", "SEM = 20232 AND CODE = ' MV  0'"), 0);
  EXPECT_EQ(Count("D_UTSTCH", "SEM = 20232 AND UTS_CD = ' MV  0'"), 0);
  // The counter NSTUD has to follow the entries: 2 in the new class here, and 1 left in the source
  // of the split class MV-1 below.
  EXPECT_EQ(DirectValue("SELECT NSTUD FROM D_UNITS WHERE SEM = 20241 AND CODE = ' MV  0'"), "2");
  EXPECT_EQ(DirectValue("SELECT TCH_CD FROM D_UTSTCH WHERE SEM = 20241 AND UTS_CD = ' MV  0'").trimmed(), "T001");
  EXPECT_EQ(Count("D_UTSDAY", "SEM = 20241 AND UTS_CD = ' MV  0'"), 1);
  // The mark refers to its entry by CRS_ID, and the query joins on that, so a count of 1 shows
  // that the mark is still attached to the entry now in the target semester.
  EXPECT_EQ(DirectValue(mark.arg(20241)), "1") << "the mark goes with its entry";
  // The split class keeps student 100283 in the source while 100282 goes to the target, so neither
  // is lost or entered twice.
  EXPECT_EQ(Count("D_COURSES", "SEM = 20232 AND UTS_CD = ' MV  1' AND ALBUM = 100283"), 1);
  EXPECT_EQ(Count("D_COURSES", "SEM = 20241 AND UTS_CD = ' MV  1' AND ALBUM = 100282"), 1);
  EXPECT_EQ(DirectValue("SELECT NSTUD FROM D_UNITS WHERE SEM = 20232 AND CODE = ' MV  1'"), "1");
  EXPECT_EQ(Count("D_UNITS", "SEM = 20232 AND CODE = ' MV  2'"), 0);
  EXPECT_EQ(Count("D_COURSES", "SEM = 20241 AND UTS_CD = ' MV  2' AND ALBUM = 100280"), 1);
  EXPECT_EQ(Count("D_COURSES", "SEM = 20232 AND UTS_CD = ' MV  3'"), 1);
  EXPECT_EQ(Count("D_UNITS", "SEM = 20232 AND CODE = ' MV  4'"), 1);
  EXPECT_EQ(Count("D_UNITS", "SEM = 20241 AND CODE = ' MV  4'"), 0);

  // A second run: MV-1 meets its copy (Cancel), MV-3 its target again (No,
  // then a taken code asks again, No, then a free code), and the warning of
  // MV-4, silenced in the first run, shows again.
  Confirmations.clear();
  // Clearing the recorded warnings and messages lets the checks below count from zero. Prompts
  // needs no clearing, as the first run asked for no new code.
  Warnings.clear();
  Msgs->Clear();
  // The interceptor answers the warnings now, so a warning that is still silenced would leave no
  // record at all.
  RealWarnings = false;
  // Used in this order: Cancel for MV-1, then No for MV-3, and No once more when the typed code
  // MV-2 turns out to be taken as well.
  ConfirmAnswers = {mrCancel, mrNo, mrNo};
  // MV-2 exists in the target from the first run, so it leads to another question; MV-7 is free
  // and ends the loop.
  Codes = {"MV-2", "MV-7"};
  Msgs->Answers = {false};
  // MV-0 and MV-2 are gone from the source since the first run, so just the three remaining
  // classes can be selected.
  Select(f, 20232, {" MV  1", " MV  3", " MV  4"});
  {
    auto r = Respond("20241");
    MoveUnitsWithStudents(f);
  }
  EXPECT_EQ(Confirmations.size(), 3);
  ASSERT_EQ(Prompts.size(), 2);
  // The prompt offers the class's present code, in the displayed form and not with the stored
  // spaces.
  EXPECT_EQ(Prompts[0], "Podaj nowy kod zajęć w semestrze 2024.Z|MV-3");
  // The only warning is that of MV-4. MV-3 no longer meets the class with the other course once it
  // goes under a new code, so its warning does not return.
  ASSERT_EQ(Warnings.size(), 1);
  EXPECT_TRUE(Warnings[0].startsWith("MV_UN_4|W zajęciach źródłowych (<bb>MV-4</bb>")) << Warnings[0].toStdString();
  const QString summary = Msgs->Of("question").value(0);
  // The moved class is MV-3, now MV-7, with its one student 100281; the skipped one is MV-1,
  // cancelled at its question.
  EXPECT_TRUE(summary.contains("Ilość w pełni przeniesionych zajęć: <b>1</b> <gray>(przeniesiono <b>1</b> studentów)"))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains("Ilość pominiętych zajęć: <b>1</b>"));
  EXPECT_EQ(Count("D_COURSES", "SEM = 20241 AND UTS_CD = ' MV  7' AND ALBUM = 100281"), 1);
  EXPECT_EQ(Count("D_UNITS", "SEM = 20232 AND CODE = ' MV  3'"), 0);
  EXPECT_EQ(Count("D_COURSES", "SEM = 20232 AND UTS_CD = ' MV  1'"), 1) << "skipped";

  // Nothing selected that the server knows: the information, no question.
  Msgs->Clear();
  // All classes of the source semester are deleted behind the list's back. The grid still shows
  // its old rows, but the server finds none of them.
  DirectOk("DELETE FROM D_UNITS WHERE SEM = 20232");
  f->gUnits->DeselectAllRows();
  {
    auto r = Respond("20241");
    MoveUnitsWithStudents(f);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Nie było żadnych zajęć do przeniesienia."});
}

// Answers a two-option choice box with the option (0 or 1).
void ChooseOption(TCustomForm& AForm, int AOption) {
  // Forms of other types are left alone, so the same responder can stay alive while the operation
  // opens something else.
  auto* box = dynamic_cast<TfrmMonit*>(&AForm);
  if (!box) return;
  (AOption == 0 ? box->rbOption1 : box->rbOption2)->SetChecked(true);
  box->bbtnYes->Click();
}

TEST_P(UnitOpsServerTest, LinkedClassesAndTeachersOfTheSelectedClasses) {
  // INF103's three students into its linked class INF102 and out again;
  // the server's refusal for INF101 is named.
  TFrameUnitsList* f = Open(20251);
  Select(f, 20251, {"INF101", "INF103"});
  // Every request 11 whose text contains INF101 is refused until the script is cleared. INF103
  // does not match the pattern and is carried out for real.
  Script("11", "*INF101*", "ERROR{#}B009:Odmowa{#}");
  // A null DEL counts as not deleted. The placeholder %1 occurs twice and is filled with the
  // database's own literal for false, so the same condition works on both.
  const QString linked = "SEM = 20251 AND UTS_CD = 'INF102' AND ALBUM IN (100270, 100273, 100276) AND COALESCE(DEL, %1) = %1";
  const QString no = Postgres() ? "false" : "'N'";
  // The order matters: option 0 enrols the three students and option 1 takes out what the first
  // pass entered.
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    Msgs->Clear();
    {
      UiTest::ModalResponder r([option](TCustomForm& AForm) { ChooseOption(AForm, option); });
      EnrollLinkedUnits(f);
    }
    // All three students must have live entries after option 0, and none after option 1. Entries
    // merely flagged as deleted are not counted.
    EXPECT_EQ(Count("D_COURSES", linked.arg(no)), option == 0 ? 3 : 0);
    // The link shows the server's refusal; the operation names the class.
    EXPECT_EQ(Msgs->Of("warning").value(1), "Serwer odmówił wykonania operacji dla zajęć: <b>INF-101</b>");
  }
  // Without this the refusal for INF101 would still be in force for the later steps of the test.
  Server->Control("script-clear");

  // One teacher out of every selected class, then all of them; a class not
  // selected keeps its teachers.
  DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('INF102', 20251, 'T003', 10, 0)");
  DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('INF101', 20251, 'T003', 10, 0)");
  // Counted after T003 has been added to INF101, so the number includes a teacher who would vanish
  // if the removal reached classes that are not selected.
  const int before101 = Count("D_UTSTCH", "SEM = 20251 AND UTS_CD = 'INF101'");
  Select(f, 20251, {"INF102", "INF103"});
  // Stands in for the teacher pick list. The code is given padded with blanks to eight characters,
  // and the removal must still match T003.
  UnitsListPicks().Teacher = [](QStringList& ACodes) {
    ACodes = {"T003    "};
    return true;
  };
  Msgs->Clear();
  {
    UiTest::ModalResponder r([](TCustomForm& AForm) { ChooseOption(AForm, 1); });
    RemoveUnitTeachers(f);
  }
  // The hook is shared beyond this test, so it is reset as soon as the run that needs it is over.
  UnitsListPicks().Teacher = nullptr;
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Operacja [b]Grupowe usuwanie prowadzących z zajęć[/b] zakończona powodzeniem."});
  EXPECT_EQ(Count("D_UTSTCH", "SEM = 20251 AND UTS_CD IN ('INF102', 'INF103') AND TCH_CD = 'T003'"), 0);
  EXPECT_GE(Count("D_UTSTCH", "SEM = 20251 AND UTS_CD = 'INF102'"), 1) << "the other teacher stays";
  {
    // Option 0 removes all teachers and needs no choice of one, so it runs with the pick hook
    // already reset.
    UiTest::ModalResponder r([](TCustomForm& AForm) { ChooseOption(AForm, 0); });
    RemoveUnitTeachers(f);
  }
  EXPECT_EQ(Count("D_UTSTCH", "SEM = 20251 AND UTS_CD IN ('INF102', 'INF103')"), 0);
  EXPECT_EQ(Count("D_UTSTCH", "SEM = 20251 AND UTS_CD = 'INF101'"), before101);
}

// The group change of the marks-entry dates over INF101 and INF103: a row
// ticked "Bez zmian" keeps its column, a picked date brings the row's hour
// ("23:59" stored with its last second), a cleared date writes NULL, every
// row kept sends nothing, a bad hour keeps the dialog open and writes
// nothing; INF102, not selected, keeps its dates.
TEST_P(UnitOpsServerTest, TheGroupChangeWritesTheRowsNotKept) {
  // All classes of the semester get the same three dates, INF102 included, so a change in a class
  // that is not selected would show.
  const QString reset = "UPDATE D_UNITS SET MARKS_FROM = TIMESTAMP '2025-01-10 08:00:00', MARKS_TO = TIMESTAMP "
                        "'2025-01-20 12:00:00', MARKS_END = TIMESTAMP '2025-01-30 12:00:00' WHERE SEM = 20251";
  TFrameUnitsList* f = Open(20251);
  TMenuItem* item = Operation(f, "Grupowa zmiana danych");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled());
  using TAct = std::function<void(TfrmUnitsGrpChange&)>;
  // Ticks "Bez zmian" in a row and runs its click handling. The row's date and hour must then be
  // disabled, as a kept row takes no input.
  const auto keep = [](TfrmUnitsGrpChange::TRow& ARow) {
    ARow.NoChange->SetChecked(true);
    ARow.NoChange->Click();
    EXPECT_FALSE(ARow.Date->Enabled());
    EXPECT_FALSE(ARow.Hour->Enabled());
  };
  const struct {
    const char* Name;
    TAct Act;
    // Whether an UPDATE is expected in the server's log; a run that changes nothing must not send
    // one.
    bool Sent;
    // MARKS_FROM, MARKS_TO, MARKS_END of the selected classes afterwards
    // (empty: NULL).
    QStringList Selected;
  } cases[] = {
      {"every row kept",
       [&](TfrmUnitsGrpChange& D) {
         for (auto& row : D.Rows) keep(row);
         D.bbOK->Click();
       },
       false, {"2025-01-10 08:00:00", "2025-01-20 12:00:00", "2025-01-30 12:00:00"}},
      {"a bad hour, then cancelled",
       [&](TfrmUnitsGrpChange& D) {
         // Picking a date fills in the row's hour by itself: "0:00" in the first row, the start of
         // the period, and "23:59" in the second, its end.
         D.Rows[0].Date->SetIBDate("2025-02-01");
         EXPECT_EQ(D.Rows[0].Hour->Text(), "0:00");
         // The text has no colon, so it is refused with a warning and ModalResult stays at mrNone,
         // which keeps the dialog open. The dialog must then be cancelled here, or the modal call
         // would not return.
         D.Rows[0].Hour->SetText("2500");
         D.bbOK->Click();
         EXPECT_EQ(D.ModalResult(), mrNone) << "the dialog stays open";
         EXPECT_EQ(Msgs->Of("warning"), QStringList{"Brak dwukropka w godzinie"});
         D.bbCancel->Click();
       },
       false, {"2025-01-10 08:00:00", "2025-01-20 12:00:00", "2025-01-30 12:00:00"}},
      {"a date picked, one cleared, one kept",
       [&](TfrmUnitsGrpChange& D) {
         keep(D.Rows[0]);
         D.Rows[1].Date->SetIBDate("2025-02-15");
         EXPECT_EQ(D.Rows[1].Hour->Text(), "23:59");
         // Clearing the date empties the hour too, and the column is then written as NULL.
         D.Rows[2].Date->Clear();
         EXPECT_EQ(D.Rows[2].Hour->Text(), "");
         // Keeps a picture of the filled dialog, with a file name for each database so that the
         // two runs do not overwrite each other.
         UiTest::GrabToPng(&D, TestEnv::BinaryDir() +
                                   QString("/tests/didactics/units-grp-change-%1.png").arg(Postgres() ? "pg" : "fb"));
         D.bbOK->Click();
       },
       true, {"2025-01-10 08:00:00", "2025-02-15 23:59:59", ""}},
      {"an hour typed",
       [&](TfrmUnitsGrpChange& D) {
         D.Rows[0].Date->SetIBDate("2025-03-01");
         D.Rows[0].Hour->SetText("7:30");
         keep(D.Rows[1]);
         keep(D.Rows[2]);
         D.bbOK->Click();
       },
       true, {"2025-03-01 07:30:00", "2025-01-20 12:00:00", "2025-01-30 12:00:00"}},
  };
  // Reads the three dates of a class as text. The parts are extracted one by one and put together
  // here, so the result does not depend on how a database prints a timestamp.
  const auto dates = [this](const char* ACode) {
    QStringList out;
    for (const char* column : {"MARKS_FROM", "MARKS_TO", "MARKS_END"}) {
      const QString sql = QString("SELECT EXTRACT(YEAR FROM %1), EXTRACT(MONTH FROM %1), EXTRACT(DAY FROM %1), EXTRACT(HOUR "
                                  "FROM %1), EXTRACT(MINUTE FROM %1), CAST(EXTRACT(SECOND FROM %1) AS INTEGER) FROM "
                                  "D_UNITS WHERE SEM = 20251 AND CODE = '%2'").arg(column, ACode);
      const auto rows = BodyRows(Server->Sql(sql.toStdString()));
      // The parts are read as decimal numbers and cut to integers, because a database may return
      // them with a fraction. An empty reply counts as 0.
      const auto n = [&](int i) { return rows.empty() ? 0.0 : QString::fromStdString(rows[0][size_t(i)]).toDouble(); };
      // The parts of a NULL date come back empty and read as 0. A date that is set has a nonzero
      // year, so the year alone tells the two apart.
      if (n(0) == 0) {  // NULL
        out << QString();
        continue;
      }
      out << QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", int(n(0)), int(n(1)), int(n(2)), int(n(3)), int(n(4)), int(n(5)));
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The dates are put back and the classes selected afresh, so the cases do not depend on each
    // other's order.
    DirectOk(reset);
    Select(f, 20251, {"INF101", "INF103"});
    Msgs->Clear();
    ClearLog();
    // Counts the openings of the dialog. Without it, a dialog that never opened would skip the
    // checks in Act unnoticed.
    int shown = 0;
    {
      UiTest::ModalResponder r([&](TCustomForm& AForm) {
        auto* d = dynamic_cast<TfrmUnitsGrpChange*>(&AForm);
        if (!d) return;
        ++shown;
        EXPECT_EQ(d->Caption(), "Dydaktyka: grupowa zmiana danych zajęć");
        c.Act(*d);
      });
      item->Click();
    }
    EXPECT_EQ(shown, 1);
    bool sent = false;
    // The log is searched for the word in either case and not for a whole statement, so it shows
    // just whether something was written.
    for (const auto& l : Log())
      if (l.Body.contains("UPDATE", Qt::CaseInsensitive)) sent = true;
    EXPECT_EQ(sent, c.Sent);
    // Both selected classes must end with the same dates, while INF102 below still has those of
    // the reset.
    EXPECT_EQ(dates("INF101"), c.Selected);
    EXPECT_EQ(dates("INF103"), c.Selected);
    EXPECT_EQ(dates("INF102"), QStringList({"2025-01-10 08:00:00", "2025-01-20 12:00:00", "2025-01-30 12:00:00"}));
  }
}

// The virtual classes of a semester of its own (2030.Z): its manual
// entries go by course and form into virtual classes, a code the semester
// holds already skipped; a repeated course and an entry with a live mark
// wait for the runs without the flags, a deleted mark counts as none; a
// deleted entry and a plan entry stay as they are. A second run finds the
// classes it made; a refusal is the error; a cancelled dialog sends nothing.
TEST_P(UnitOpsServerTest, VirtualClassesGatherTheManualEntries) {
  // The two databases store flags differently: a boolean in one, the letters T and N in the other.
  const QString yes = Postgres() ? "true" : "'T'", no = Postgres() ? "false" : "'N'";
  DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (20301, 20301, '2030/2031 zimowy', 'winter', "
           "'2030.Z', " + no + ")");
  // This code is taken but the class is not virtual, so the generated codes have to begin at WIR
  // 2. Its course, GEN01, is used by no entry, so a change to it would be seen at the end.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('WIR  1', 20301, 'GEN01', 1, 1, 1, 0)");
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('INF101', 20301, 'INF01', 1, 1, 1, 0)");
  const struct {
    const char* Name;
    // An entry counts as manual both when this is NULL and when it is all blanks, as in entry "b";
    // the generation must gather both kinds.
    const char* Unit;  // NULL for none
    const char* Course;
    int Form, Album;
    const char* Repeated;
    bool Deleted;
  } entries[] = {
      {"a", nullptr, "INF01", 1, 100270, nullptr, false},   {"b", "      ", "INF01", 1, 100273, nullptr, false},
      {"repeat", nullptr, "MAT01", 2, 100270, "FIZ01", false}, {"marked", nullptr, "FIZ01", 1, 100276, nullptr, false},
      {"unmarked", nullptr, "FIZ01", 1, 100273, nullptr, false}, {"deleted", nullptr, "ANG01", 2, 100276, nullptr, true},
      {"plan", "INF101", "INF01", 1, 100276, nullptr, false},
  };
  QMap<QString, QString> ids;
  // The entry's name is stored in REM, which gives each inserted row something to be found by when
  // its ID is read back.
  for (const auto& e : entries) {
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, HR, CP, CLOSING, "
                     "REPOFR_CD, REM) VALUES (%1, 20301, %2, '%3', %4, 1, %5, 1, 1, 30, 2.5, 1, %6, '%7')")
                 .arg(e.Unit ? QString("'%1'").arg(e.Unit) : "NULL", e.Deleted ? yes : no, e.Course)
                 .arg(e.Form)
                 .arg(e.Album)
                 .arg(e.Repeated ? QString("'%1'").arg(e.Repeated) : "NULL", e.Name));
    // The IDs are read back now because the entries are later followed by ID while their class
    // codes change.
    ids[e.Name] = DirectValue(QString("SELECT ID FROM D_COURSES WHERE SEM = 20301 AND REM = '%1'").arg(e.Name));
  }
  // The two entries differ in the DEL flag of their mark: "marked" has a live one and must wait,
  // while "unmarked" has a deleted one and must be gathered.
  for (const auto& [entry, del] : {std::pair{"marked", no}, std::pair{"unmarked", yes}})
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) VALUES (%1, 1, 5, %2)").arg(ids[entry], del));
  // The semester was written straight to the database, so the program's dictionaries are read
  // again before the dialog below selects it by its key.
  TPseudoDicLibrary::Instance().Refresh();
  // The list stands on another semester on purpose: the semester that is generated for comes from
  // the dialog.
  TFrameUnitsList* f = Open(20251);
  TMenuItem* item = Operation(f, "Generowanie zajęć wirtualnych");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled());
  // Each entry's class code afterwards (trimmed; empty for none).
  const auto unitOf = [&](const char* AEntry) {
    return DirectValue(QString("SELECT COALESCE(UTS_CD, '') FROM D_COURSES WHERE ID = %1").arg(ids[AEntry])).trimmed();
  };
  // The runs build on one another. The first makes FIZ01 into WIR  2 and INF01 into WIR  3 for 3
  // entries; "again" must find nothing new. The last adds WIR  4 for the repeated MAT01 and puts
  // "marked" into the existing WIR  2, which gives 1 class and 2 entries.
  const struct {
    const char* Name;
    bool Answer, ExclRewritten, ExclMarks;
    const char* Scripted;  // the server's reply, when scripted
    QStringList Boxes;
    QMap<QString, QString> Units;  // entry -> class code afterwards
  } runs[] = {
      {"both skipped", true, true, true, nullptr,
       {"info: Wygenerowano wirtualne zajęcia (2 dodanych zajęć, 3 zaktualizowanych wpisów studenta)"},
       {{"a", "WIR  3"}, {"b", "WIR  3"}, {"repeat", ""}, {"marked", ""}, {"unmarked", "WIR  2"}, {"deleted", ""}, {"plan", "INF101"}}},
      {"again", true, true, true, nullptr, {"info: Wygenerowano wirtualne zajęcia (0 dodanych zajęć, 0 zaktualizowanych wpisów studenta)"},
       {{"repeat", ""}, {"marked", ""}}},
      {"cancelled", false, false, false, nullptr, {}, {{"repeat", ""}, {"marked", ""}}},
      {"refused", true, false, false, "ERROR{#}B009:Odmowa{#}", {"warning: B009:Odmowa||", "error: Błąd podczas generowania zajęć wirtualnych"},
       {{"repeat", ""}, {"marked", ""}}},
      {"none skipped", true, false, false, nullptr,
       {"info: Wygenerowano wirtualne zajęcia (1 dodanych zajęć, 2 zaktualizowanych wpisów studenta)"},
       {{"a", "WIR  3"}, {"repeat", "WIR  4"}, {"marked", "WIR  2"}, {"unmarked", "WIR  2"}, {"deleted", ""}, {"plan", "INF101"}}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.Name);
    // Removes the refusal of an earlier run, which would otherwise hit the following ones too.
    Server->Control("script-clear");
    if (r.Scripted) Script("52", "*", r.Scripted);
    Msgs->Clear();
    ClearLog();
    int shown = 0;
    {
      UiTest::ModalResponder responder([&](TCustomForm& F) {
        // The dialog is known by its class name, and its controls are found by theirs with
        // Named().
        if (F.ClassName() != "TfrmDialogMultiType") return;
        ++shown;
        auto* header = Named<TLigLabel>(&F, "headerCaption");
        auto* sem = Named<TLigComboBox>(&F, "SEM");
        auto* rewr = Named<TLigCheckBox>(&F, "EXCL_REWR");
        auto* marks = Named<TLigCheckBox>(&F, "EXCL_MARKS");
        auto* ok = Named<TLigBitBtn>(&F, "bbOK");
        auto* cancel = Named<TLigBitBtn>(&F, "bbCancel");
        // A missing control ends the lambda here, before it is used. The dialog is then left
        // without an answer from this responder.
        ASSERT_TRUE(header && sem && rewr && marks && ok && cancel);
        EXPECT_EQ(header->Caption(), "Określ parametry generowania zajęć wirtualnych?");
        EXPECT_TRUE(rewr->Checked() && marks->Checked()) << "both ticked at first";
        EXPECT_EQ(ok->Caption(), "Generuj");
        sem->SetSelectedKey("20301");
        rewr->SetChecked(r.ExclRewritten);
        marks->SetChecked(r.ExclMarks);
        (r.Answer ? ok : cancel)->Click();
      });
      item->Click();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Msgs->Boxes(), r.Boxes);
    // Request 52 is the generation itself: one is expected after OK, and none after Cancel.
    const auto sent = Log("52");
    if (r.Answer) {
      ASSERT_EQ(sent.size(), 1);
      // The flags in the request are written differently for each database, as "t" and "f" or as
      // "T" and "N", and follow the semester in the order of the two checkboxes.
      const QString t = Postgres() ? "t" : "T", n = Postgres() ? "f" : "N";
      EXPECT_EQ(sent[0].Body, QString("20301{#}%1{#}%2").arg(r.ExclRewritten ? t : n, r.ExclMarks ? t : n));
    } else {
      EXPECT_TRUE(sent.isEmpty());
    }
    // Units lists just the entries that matter to the run; those it leaves out are not checked.
    for (auto it = r.Units.begin(); it != r.Units.end(); ++it) EXPECT_EQ(unitOf(it.key().toLatin1()), it.value()) << it.key().toStdString();
  }
  Server->Control("script-clear");
  // The classes made: virtual, of their entries' course and form, counted.
  const QString made = "SELECT CODE, TRIM(OFR_CD), FRM_CD, NSTUD, DUNV, DFAC, CLOSING FROM D_UNITS WHERE SEM = 20301 AND "
                       "IS_VIRTUAL = %1 ORDER BY CODE";
  const auto rows = BodyRows(Server->Sql(made.arg(yes).toStdString()));
  ASSERT_EQ(rows.size(), 3u);
  // The sixth value down each row after code, course and form starts with NSTUD: WIR  2 holds
  // "unmarked" and "marked", WIR  3 holds "a" and "b", and WIR  4 holds "repeat" alone, so the
  // counts are 2, 2 and 1.
  const std::vector<std::vector<std::string>> want = {{"WIR  2", "FIZ01", "1", "2", "1", "1", "1"},
                                                      {"WIR  3", "INF01", "1", "2", "1", "1", "1"},
                                                      {"WIR  4", "MAT01", "2", "1", "1", "1", "1"}};
  // The first seven cells are compared, one for each selected column.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(std::vector<std::string>(rows[i].begin(), rows[i].begin() + 7), want[i]);
  EXPECT_EQ(DirectValue("SELECT TRIM(OFR_CD) FROM D_UNITS WHERE SEM = 20301 AND CODE = 'WIR  1'"), "GEN01");

  // The marks are found through their entries, so they must be deleted before them; classes and
  // the semester follow. The dictionaries are then read again, so that the semester does not
  // linger in them.
  DirectOk("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE SEM = 20301)");
  DirectOk("DELETE FROM D_COURSES WHERE SEM = 20301");
  DirectOk("DELETE FROM D_UNITS WHERE SEM = 20301");
  DirectOk("DELETE FROM DIC_SEM WHERE CD = 20301");
  TPseudoDicLibrary::Instance().Refresh();
}

// The mail menu over INF101, INF102 and INF103: a student of two classes
// and a teacher of two are offered once,
// and the corrected addresses go to E_STUDENTS and E_TEACHERS. Without the
// mail manager the items stay disabled.
TEST_P(UnitOpsServerTest, TheMailGoesToEachStudentAndTeacherOnce) {
  const QString no = Postgres() ? "false" : "'N'";
  {
    TFrameUnitsList* f = Open(20251);
    for (const char* caption : {"Wyślij e-maila do studentów z zaznaczonych zajęć", "Wyślij e-maila do prowadzących z zaznaczonych zajęć"})
      for (int i = 0; i < f->pmMail->Items()->Count(); ++i)
        if (f->pmMail->Items()->Items(i)->Caption() == caption) EXPECT_FALSE(f->pmMail->Items()->Items(i)->Enabled()) << caption;
    // The first list was opened without the hook. It is freed before the second Open(), and the
    // pointer is reset so that TearDown cannot free it twice.
    Form->Free();
    Form = nullptr;
  }
  // Student 100270 belongs to INF103 already, so this entry puts the student into two of the
  // selected classes and would yield a duplicate if the list were not made unique.
  DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC) VALUES ('INF101', 20251, " + no +
           ", 'INF01', 1, 1, 100270, 1, 1)");
  // T003 teaches both classes (marked by its 11 hours, to be taken away).
  for (const char* unit : {"INF101", "INF103"})
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('%1', 20251, 'T003', 11, 0)").arg(unit));
  struct TCall {
    IMessageHandling* Handler = nullptr;
    QStringList Ids;
    QString Names, Address, Key;
  };
  std::vector<TCall> calls;
  // The hook takes the place of the mail manager, and its presence is what enables the menu items
  // in the list opened afterwards.
  UnitMailManagerHook = [&](IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames, const QString& AAddress,
                            int ASource, const QString& AKey) {
    TCall c{AHandler, {}, ANames, AAddress, AKey};
    // The rows are passed by reference for the call, so their IDs, the first column, are copied
    // out here for the later checks.
    for (int i = 0; i < ARows.Count(); ++i) c.Ids << ARows.GetCellView_SL(i, 0).trimmed().toString();
    EXPECT_EQ(ASource, 0);
    calls.push_back(c);
  };
  TFrameUnitsList* f = Open(20251);
  QMap<QString, TMenuItem*> items;
  for (int i = 0; i < f->pmMail->Items()->Count(); ++i) items[f->pmMail->Items()->Items(i)->Caption()] = f->pmMail->Items()->Items(i);
  TMenuItem* students = items.value("Wyślij e-maila do studentów z zaznaczonych zajęć");
  TMenuItem* teachers = items.value("Wyślij e-maila do prowadzących z zaznaczonych zajęć");
  ASSERT_TRUE(students && teachers);
  EXPECT_TRUE(students->Enabled() && teachers->Enabled());
  // Sorted as text, like the lists it is compared with, so the order in which the rows arrive does
  // not matter.
  const auto ids = [&](const QString& ASql) {
    QStringList out;
    for (const auto& r : BodyRows(Server->Sql(ASql.toStdString()))) out << QString::fromStdString(r.at(0));
    out.sort();
    return out;
  };
  Select(f, 20251, {"INF101", "INF102", "INF103"});
  students->Click();
  teachers->Click();
  // The hook refers to the local list of calls, so it must not stay set after the test. The
  // handlers received through it are still used below while the form is open.
  UnitMailManagerHook = nullptr;
  ASSERT_EQ(calls.size(), 2u);
  QStringList got = calls[0].Ids;
  got.sort();
  EXPECT_EQ(got, ids(QString("SELECT DISTINCT S.ID FROM D_COURSES C JOIN E_STUDENTS S ON S.UNV = C.UNV AND S.ALBUM = "
                             "C.ALBUM AND S.DEGNO = C.DEGNO WHERE C.SEM = 20251 AND C.UTS_CD IN ('INF101', 'INF102', "
                             "'INF103') AND C.DEL = %1").arg(no)));
  // removeDuplicates() returns how many items it removed, so 0 means that no student was offered
  // twice. Comparing with the DISTINCT query above already fixes the exact set.
  EXPECT_EQ(calls[0].Ids.removeDuplicates(), 0) << "each student once";
  EXPECT_TRUE(calls[0].Ids.contains(DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100270 AND DEGNO = 1")));
  EXPECT_EQ(calls[0].Names, "NAME, FORENAME, ALBUM");
  got = calls[1].Ids;
  got.sort();
  EXPECT_EQ(got, ids("SELECT DISTINCT T.ID FROM D_UTSTCH UT JOIN E_TEACHERS T ON T.CODE = UT.TCH_CD WHERE UT.SEM = 20251 "
                     "AND UT.UTS_CD IN ('INF101', 'INF102', 'INF103')"));
  EXPECT_EQ(calls[1].Ids.removeDuplicates(), 0) << "T003 of both classes once";
  EXPECT_TRUE(calls[1].Ids.contains(DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T003'")));
  EXPECT_EQ(calls[1].Names, "NAME, FORENAME, CODE");
  for (const auto& c : calls) {
    EXPECT_EQ(c.Address, "EMAIL");
    EXPECT_EQ(c.Key, "ID");
  }
  // The corrected addresses, each to its own table.
  const QString student = calls[0].Ids.value(0), teacher = calls[1].Ids.value(0);
  // The address contains an apostrophe, so the change succeeds only if the text reaches the
  // database properly quoted.
  ASSERT_TRUE(calls[0].Handler->AddressModification(student.toInt(), "o'neil@example.com", "EMAIL"));
  ASSERT_TRUE(calls[1].Handler->AddressModification(teacher.toInt(), "prowadzacy@example.com", "EMAIL"));
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_STUDENTS WHERE ID = " + student), "o'neil@example.com");
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_TEACHERS WHERE ID = " + teacher), "prowadzacy@example.com");
  // The extra rows are told from the class's own by student 100270 and by the 11 hours.
  DirectOk("DELETE FROM D_COURSES WHERE SEM = 20251 AND UTS_CD = 'INF101' AND ALBUM = 100270");
  DirectOk("DELETE FROM D_UTSTCH WHERE SEM = 20251 AND TCH_CD = 'T003' AND HR = 11");
}

TEST_P(UnitOpsServerTest, ConflictsAndMissingMarksOfTheSelectedClasses) {
  // A class in INF103's laboratory at its Tuesday hour.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('CF   1', 20251, 'INF01', 1, 1, 1, 0)");
  DirectOk("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES ('CF   1', 20251, 1, 1, 2, '08:30', '09:30', 'B2', 'L1')");
  TFrameUnitsList* f = Open(20251);
  // The dialog asking for the kinds of conflict is accepted with its presets.
  const auto kinds = [](TCustomForm& AForm) {
    if (auto* k = dynamic_cast<TfrmDidCheckPlanMonit*>(&AForm)) k->bbOK->Click();
  };
  // The last two cases differ only in the answer to the question. With INF101 refused, stopping
  // leaves CF  1 unchecked and gives no report, while going on finds its conflict and gives one.
  struct {
    const char* Name;
    QStringList Codes;
    const char* Failing;  // a class whose "26" the server refuses
    bool Stop;            // the answer to the question after it
    int Reports;
    QStringList Boxes;
  } cases[] = {
      {"a conflict", {"CF   1"}, nullptr, false, 1, {}},
      {"none", {"INF101"}, nullptr, false, 0, {"info: Nie znaleziono żadnych konfliktów wśród zaznaczonych zajęć."}},
      {"a failure, stopped", {"INF101", "CF   1"}, "INF101", true, 0,
       {"question: Błąd podczas sprawdzania konfliktów dla zajęć <b>INF101</b>!||Przerwać operację?"}},
      {"a failure, gone on", {"INF101", "CF   1"}, "INF101", false, 1,
       {"question: Błąd podczas sprawdzania konfliktów dla zajęć <b>INF101</b>!||Przerwać operację?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Server->Control("script-clear");
    if (c.Failing) Script("26", QString("*%1*").arg(c.Failing), "ERROR{#}B009:Błąd{#}");
    Select(f, 20251, c.Codes);
    Msgs->Clear();
    // The answer to the question whether to break off. In the cases without a failure it is not
    // asked for.
    Msgs->Answers = {c.Stop};
    int reports = 0;
    {
      UiTest::ModalResponder r([&](TCustomForm& AForm) {
        kinds(AForm);
        if (auto* report = dynamic_cast<TfrmDidCheckPlanResume*>(&AForm)) {
          ++reports;
          EXPECT_FALSE(report->FRows.empty());
          // The report is a modal form as well, so it has to be closed for the operation to
          // return.
          AForm.SetModalResult(mrCancel);
        }
      });
      SearchUnitConflicts(f);
    }
    EXPECT_EQ(reports, c.Reports);
    QStringList boxes = Msgs->Boxes();
    // The refusal is announced by the link before the operation asks its own question. Removing
    // that notice leaves just the operation's boxes to compare; where nothing was refused, nothing
    // is removed.
    boxes.removeAll("warning: B009:Błąd||");  // the link's own notice of the refusal
    EXPECT_EQ(boxes, c.Boxes);
  }
  Server->Control("script-clear");

  // The classes without marks: the parameters asked, the report in text or
  // CSV in the viewer under the operation's name.
  QString asked, header, text;
  // Starts at a value that neither format uses, so a viewer that was never called is noticed.
  int kind = -1;
  ShowLogViewerHook = [&](const QString& AHeader, const QString& AText, int AKind) {
    header = AHeader;
    text = AText;
    kind = AKind;
  };
  for (const char* format : {"0", "1"}) {
    SCOPED_TRACE(format);
    // Replaces the parameter form: AShown gets the texts, AResults the values, both joined by
    // "||". The third value is the format, where 0 gives text and 1 gives CSV.
    GetPluginParamValues = [&](const QString& ADescriptions, const QString& ANames, const QString&, const QString&,
                               const QString&, const QString&, const QString&, const QString&, QString& AShown,
                               QString& AResults) {
      asked = ADescriptions + u'|' + ANames;
      AShown = "Nie||Nie||Tekst";
      AResults = QString("0||0||") + format;
      return true;
    };
    Select(f, 20251, {"INF103"});
    // The text of the first format is cleared, so it cannot satisfy the check of the second.
    text.clear();
    FindUnitsWithoutMarks(f);
    EXPECT_TRUE(asked.startsWith("Parametry szukania wpisów z brakami na semestr ")) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith("|Pokaż informacje szczegółowe||Pokaż tylko błędy||Format raportu"));
    EXPECT_EQ(header, "Raport z funkcji Znajdź zajęcia bez ocen");
    EXPECT_EQ(kind, QString(format).toInt());
    EXPECT_FALSE(text.trimmed().isEmpty());
    if (QString(format) == "1") EXPECT_TRUE(text.contains(';')) << text.left(200).toStdString();
  }
  // Both hooks refer to local variables of this test and have to be reset before it ends.
  GetPluginParamValues = nullptr;
  ShowLogViewerHook = nullptr;
  DirectOk("DELETE FROM D_UTSDAY WHERE UTS_CD = 'CF   1'");
  DirectOk("DELETE FROM D_UNITS WHERE CODE = 'CF   1'");
}

TEST_P(UnitOpsServerTest, TheStudentsOfSelectedClassesGoIntoTheChosenOnes) {
  // The limit of 100 is far above the number of students, so a full class is not a reason for
  // refusal here.
  DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, NMAX) VALUES ('EN   1', 20251, 'MAT01', 1, 1, 1, 0, 100)");
  TFrameUnitsList* f = Open(20251);
  Select(f, 20251, {"INF103"});
  const QString no = Postgres() ? "false" : "'N'";
  // Counts the students with a live entry, each once; this is the number of requests expected from
  // the full run.
  const int students = DirectValue(QString("SELECT COUNT(DISTINCT ALBUM) FROM D_COURSES WHERE SEM = 20251 AND "
                                           "UTS_CD = 'INF103' AND COALESCE(DEL, %1) = %1").arg(no)).toInt();
  // With a single student, a run that stops at the first refusal could not be told from one that
  // goes on.
  ASSERT_GE(students, 2);
  int errors = 0;
  int answer = 3;
  // Replaces the dialog shown for a refused entry. The answer is captured by reference, so
  // changing the variable changes the reply: 3 skips the student and goes on, 4 ends the run.
  SetDidRecErrorHook([&](TComponent*, bool, const QString&, const QStringList&, bool, bool, QString&, QString&) {
    ++errors;
    return answer;
  });
  const auto respond = [&](const QString& ATarget) {
    return std::make_unique<UiTest::ModalResponder>([this, ATarget](TCustomForm& AForm) {
      // The pick list is a modal form with a units list of its own. Its rows must have arrived
      // before the target can be found by ID, hence the wait for the grid.
      if (auto* pick = dynamic_cast<TfrmPickListUnit*>(&AForm)) {
        TLigGrid* g = pick->FrameUnitsList->gUnits;
        SettleGrid(g);
        const int row = g->FindRowWithKeyValues(DirectValue("SELECT ID FROM D_UNITS WHERE SEM = 20251 AND CODE = '" + ATarget + "'"));
        g->AddSelectedRows(row, row);
        pick->Choose();
      } else if (auto* options = dynamic_cast<TfrmDidGetRecOptions*>(&AForm)) {
        // The enrolment options are accepted with their presets.
        options->bbZapisz->Click();
      }
    });
  };
  // A target that is a source too: nothing is sent.
  ClearLog();
  {
    auto r = respond("INF103");
    EnrollStudentsOfSelectedUnits(f);
  }
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"W dwóch zbiorach zaznaczonych zajęć występuje duplikat!||Semestr: "
                                             "<bb>20251</bb>, kod zajęć: <bb>INF103</bb>||Operacja zostaje przerwana"});
  EXPECT_TRUE(Log("17").isEmpty());
  // Every refusal answered 4: the run stops at the first, no closing message.
  Script("17", "*", "ERROR{#}Z000:{$}Z008:0{#}");
  answer = 4;
  Msgs->Clear();
  Msgs->Answers = {true};
  {
    auto r = respond("EN   1");
    EnrollStudentsOfSelectedUnits(f);
  }
  // One request and one error, although at least two students were waiting, show that answer 4
  // ends the whole run.
  EXPECT_EQ(Log("17").size(), 1);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Msgs->Of("info").isEmpty());
  Server->Control("script-clear");
  // The real run: one request per student, the refusals skipped (3).
  answer = 3;
  errors = 0;
  ClearLog();
  Msgs->Clear();
  Msgs->Answers = {true};
  {
    auto r = respond("EN   1");
    EnrollStudentsOfSelectedUnits(f);
  }
  EXPECT_EQ(Msgs->Of("question"), QStringList{QString("Kontynuować zapis <bb>%1</bb> studentów(-ta) na <bb>1</bb> zajęć(-cie)?").arg(students)});
  EXPECT_EQ(Log("17").size(), students);
  // Each student either has an entry in the target or was refused and counted by the hook, so the
  // two must add up to the number of students.
  EXPECT_EQ(Count("D_COURSES", "SEM = 20251 AND UTS_CD = 'EN   1'") + errors, students);
  // The sum above would also hold if all were refused, so at least one real entry is demanded.
  EXPECT_GE(Count("D_COURSES", "SEM = 20251 AND UTS_CD = 'EN   1'"), 1);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Wpis studentów z zaznaczonych zajęć został zakończony sukcesem."});
  SetDidRecErrorHook(nullptr);
  DirectOk("DELETE FROM D_COURSES WHERE UTS_CD = 'EN   1'");
  DirectOk("DELETE FROM D_UNITS WHERE CODE = 'EN   1'");
}

// ---------------------------------------------------------------- export and import of marks

class UnitMarksServerTest : public UnitOpsServerTest {
protected:
  void SetUp() override {
    UnitOpsServerTest::SetUp();
    // The rows below need a working session, so a fatal failure in the base SetUp ends this one
    // too.
    if (HasFatalFailure()) return;
    // A class of three students of winter 2023/24, the first with Polish
    // letters in his name and a credit mark, the second with two marks.
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('EX   1', 20231, 'INF01', 2, 1, 1, 0)");
    DirectOk("UPDATE E_STUDENTS SET NAME = 'Żółć', FORENAME = 'Łucja' WHERE UNV = 1 AND ALBUM = 100290 AND DEGNO = 1");
    DirectOk("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, REM) SELECT 'EX   1', "
             "20231, " + QString(Postgres() ? "false" : "'N'") + ", 'INF01', 2, UNV, ALBUM, DEGNO, FAC, MJR, '0' FROM "
             "E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM IN (100290, 100291, 100292)");
    // This entry's remark has no match in the dictionary, so an export that joined the two
    // strictly would lose the row.
    DirectOk("UPDATE D_COURSES SET REM = '77' WHERE SEM = 20231 AND ALBUM = 100292");  // no DIC_REM row
    // Adds further mark numbers: 2 and 3 for credits, 12 for exams. A file with several marks in
    // one field needs a number for each of them.
    for (const char* row : {"2, 2, 'Zaliczenie 2', 'Z2', 1", "3, 3, 'Zaliczenie 3', 'Z3', 1", "12, 12, 'Egzamin 3', 'E3', 2"})
      DirectOk(QString("INSERT INTO DIC_MRKNO (CD, IDX, NME, SHT, MARK_TYPE) VALUES (%1)").arg(row));
    Id0 = Entry(100290);
    Id1 = Entry(100291);
    // The first student gets credit mark 4, the second credit mark 3 and exam mark 5. Numbers
    // below 10 are credits and get KIND 1; those from 10 up are exams and get KIND 2.
    for (const auto& [id, no, mark] : {std::tuple{Id0, 1, "4"}, {Id1, 1, "3"}, {Id1, 10, "5"}}) {
      // The mark is named by its short text and turned into the dictionary's code by the SELECT,
      // so the test does not depend on those codes.
      DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT %1, %2, CD, %3 FROM DIC_MARK WHERE SHT = '%4'")
                   .arg(id).arg(no).arg(no < 10 ? 1 : 2).arg(mark));
      DirectOk(QString("UPDATE D_COURSES SET MARKS = %1 WHERE ID = %2").arg(Postgres() ? "true" : "'T'", id));
    }
  }
  void TearDown() override {
    // Server is null when the base SetUp did not get that far, and there is then nothing to clean
    // up.
    if (Server) {
      // The marks are found through the entries of the class, so they go before the entries, and
      // these before the class.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE UTS_CD = 'EX   1')");
      Direct("DELETE FROM D_COURSES WHERE UTS_CD = 'EX   1'");
      Direct("DELETE FROM D_UNITS WHERE CODE = 'EX   1'");
      Direct("DELETE FROM DIC_MRKNO WHERE CD IN (2, 3, 12)");
    }
    UnitOpsServerTest::TearDown();
  }
  QString Entry(int AAlbum) {
    return DirectValue(QString("SELECT ID FROM D_COURSES WHERE UTS_CD = 'EX   1' AND ALBUM = %1").arg(AAlbum));
  }
  // The entry's live marks as "number=short name", by number.
  QStringList Marks(const QString& AId) {
    QStringList out;
    // Deleted marks are left out, and a null DEL counts as not deleted. A result such as "10=5" is
    // the number and the short name of the mark.
    const QString sql = QString("SELECT M.MARK_NO, D.SHT FROM D_CRSMRK M JOIN DIC_MARK D ON D.CD = M.MARK WHERE "
                                "M.CRS_ID = %1 AND COALESCE(M.DEL, %2) = %2 ORDER BY M.MARK_NO")
                            .arg(AId, Postgres() ? "false" : "'N'");
    for (const auto& r : BodyRows(Server->Sql(sql.toStdString())))
      out << QString::fromStdString(r.at(0)) + u'=' + QString::fromStdString(r.at(1));
    return out;
  }
  // Exports the selected classes to a file in the temporary folder. The path is returned even when
  // the export refuses to write, so the caller can check that no file exists.
  QString Export(TFrameUnitsList* F, bool ACsv, const QString& AName) {
    const QString path = Folder.path() + u'/' + AName;
    UiTest::SaveDialogResponder save([&](const TSaveDialog& D) {
      EXPECT_EQ(D.Title, "Podaj nazwę pliku ");
      EXPECT_EQ(D.DefaultExt, "TXT");
      return path;
    });
    // The export asks about the format: yes separates the fields with semicolons, no with tabs.
    Msgs->Answers = {ACsv};
    ExportUnitStudents(F);
    return path;
  }
  static QStringList Lines(const QString& APath) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // Empty parts are kept, so a file that ends with a line break gives one empty element at the
    // end. A file that cannot be opened gives an empty list.
    return DecodeCodePage(bytes, TCodePage::Windows1250).split("\r\n");
  }
  void WriteFile(const QString& APath, const QStringList& ALines) { ASSERT_TRUE(WriteWindows1250Lines(ALines, APath)); }
  void Import(const QString& APath, int ASemester = 20231) {
    // The import asks for the semester through a callback instead of a dialog; here it gets a
    // fixed one.
    ImportMarksFromFile(APath, [ASemester] { return ASemester; });
  }
  QString Id0, Id1;
};

TEST_P(UnitMarksServerTest, TheExportWritesEveryEntryInWindows1250) {
  TFrameUnitsList* f = Open(20231);
  Select(f, 20231, {"EX   1"});
  const QString csv = Export(f, true, "studenci.csv");
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Koniec eksportu."});
  QFile raw(csv);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // The file is checked as raw bytes first, because decoding it would hide a wrong code page.
  const QByteArray bytes = raw.readAll();
  EXPECT_TRUE(bytes.startsWith("Kod zaj\xea\xe6;Kod kursu;Album;Fakultet;Nazwisko;Imi\xea;Rok;Wydzia\xb3;Kierunek;System;"
                               "Typ;Zaliczenie;Egzamin;Uwagi\r\n\r\n"))
      << bytes.left(120).toStdString();
  EXPECT_TRUE(bytes.contains(";\xaf\xf3\xb3\xe6;\xa3ucja;")) << "the Polish letters in Windows-1250";
  EXPECT_TRUE(bytes.endsWith(";\r\n"));
  const QStringList lines = Lines(csv);
  // The sixth element is the empty part after the last line break.
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();  // titles, empty, three entries, the end
  EXPECT_EQ(lines[1], "");
  // The entries by album (the order of names is the database's collation).
  QMap<QString, QStringList> byAlbum;
  // The lines are keyed by their third field, the album.
  for (int i = 2; i < 5; ++i) byAlbum.insert(lines[i].split(';').value(2), lines[i].split(';'));
  QStringList fields = byAlbum.value("100290");
  // There are 14 titles, but each entry line ends with a separator, so splitting it gives 15
  // fields, the last one empty.
  ASSERT_EQ(fields.size(), 15);
  EXPECT_EQ(fields[0], "EX   1");
  EXPECT_EQ(fields[1], "INF01C");
  EXPECT_EQ(fields[4], "Żółć");
  // Field 11 is the credit and field 12 the exam, counted from 0; the import test changes the same
  // two.
  EXPECT_EQ(fields[11], "4");
  EXPECT_EQ(fields[14], "");
  fields = byAlbum.value("100291");
  EXPECT_EQ(fields[11], "3");
  EXPECT_EQ(fields[12], "5");
  EXPECT_EQ(byAlbum.value("100292").size(), 15) << "an entry without a remark row is exported too";
  // The tab form; the select-all refused.
  const QString tab = Export(f, false, "studenci.txt");
  EXPECT_EQ(Lines(tab).value(2).split('\t').size(), 15);
  Msgs->Clear();
  f->gUnits->SelectAllRows();
  // With all rows selected the export must refuse with a single warning and write no file.
  EXPECT_FALSE(QFile::exists(Export(f, true, "wszystkie.csv")));
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
}

TEST_P(UnitMarksServerTest, TheImportReadsTheExportBack) {
  TFrameUnitsList* f = Open(20231);
  Select(f, 20231, {"EX   1"});
  const QString csv = Export(f, true, "oceny.csv");
  QStringList lines = Lines(csv);
  ASSERT_GE(lines.size(), 5);
  // Żółć: a decimal comma and a second credit mark, four exam marks; the
  // second student one more credit mark and one unknown; the third nothing.
  const auto set = [&lines](int ALine, const QString& ACredit, const QString& AExam) {
    // The line is split, changed in its credit and exam fields and joined again, so the other
    // fields stay exactly as exported.
    QStringList f = lines[ALine].split(';');
    f[11] = ACredit;
    f[12] = AExam;
    lines[ALine] = f.join(';');
  };
  // The lines come in the database's order of names, so the two students are looked up by album.
  // The value -1 lets the assertions below notice one that is missing.
  int zolc = -1, second = -1;
  for (int i = 2; i < lines.size(); ++i) {
    if (lines[i].split(';').value(2) == "100290") zolc = i;
    if (lines[i].split(';').value(2) == "100291") second = i;
  }
  ASSERT_GE(zolc, 2);
  ASSERT_GE(second, 2);
  set(zolc, "3,5 4", "\"5 4 3 2\"");
  set(second, "X 4", "");
  WriteFile(csv, lines);
  ClearLog();
  Msgs->Clear();
  Import(csv);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Import ocen zakończony pomyślnie."});
  // "3,5 4" replaces the 4 under number 1 with 3.5 and adds 4 under number 2. The four exam marks
  // fill 10, 11 and 12, and the fourth is not stored.
  EXPECT_EQ(Marks(Id0), (QStringList{"1=3.5", "2=4", "10=5", "11=4", "12=3"}));
  // The unknown "X" leaves the mark under number 1 as it was, while the 4 after it still goes to
  // number 2. The empty exam field does not delete the 5 under number 10.
  EXPECT_EQ(Marks(Id1), (QStringList{"1=3", "2=4", "10=5"}));
  // Each entry read once: the entry with two marks got its one new mark once.
  int toId1 = 0;
  // The second field of request 29, number 1 counted from 0, is the entry's ID; the comparison
  // adds 1 for each request sent to this entry.
  for (const TLogged& l : Log("29")) toId1 += l.Body.section("{#}", 1, 1) == Id1;
  EXPECT_EQ(toId1, 1);

  // Titles spelled another way, a student on the second line; a refused
  // mark logged and asked about, the answer stopping the import.
  WriteFile(csv, {"KOD ZAJĘĆ;album;Fakultet;ZALICZENIE;egzamin", "EX   1;100292;1;5;", "EX   1;100291;1;;4"});
  // Only the request for student 100291 is refused; that of 100292, one line earlier, goes
  // through.
  Script("29", QString("*{#}%1{#}*").arg(Entry(100291)), "ERROR{#}B009:Odmowa{#}");
  Msgs->Clear();
  // Answers No to going on after the error, so the import ends there but still shows its closing
  // message.
  Msgs->Answers = {false};
  Import(csv);
  Server->Control("script-clear");
  // The mark sent before the refusal stays stored: stopping the import does not take it back.
  EXPECT_EQ(Marks(Entry(100292)), QStringList{"1=5"});
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Wystąpiły błędy zapisu ocen. Czy chcesz kontynuować import?"});
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Import ocen zakończony. Podczas importu wystąpiły błędy.||Szczegóły błędów w "
                                          "plku [b]log/error.log[/b]"});
}

TEST_P(UnitMarksServerTest, ABrokenOrEmptyFileChangesNothing) {
  const QString path = Folder.path() + "/zly.csv";
  // Each case stops at a different stage: missing columns, titles without any entry, and entries
  // whose class is not in the chosen semester. The last uses the semester 20242 for a class that
  // exists in 20231.
  const struct {
    const char* Name;
    QStringList Lines;
    int Semester;
    const char* Box;
  } cases[] = {
      {"no marks columns", {"Kod zajęć;Album;Fakultet", "", "EX   1;100290;1"}, 20231,
       "error: Plik importu <b>zly.csv</b> nie ma kolumn: <b>ZALICZENIE, EGZAMIN</b>.||Import nie został wykonany."},
      {"titles only", {"Kod zajęć;Album;Fakultet;Zaliczenie;Egzamin", ""}, 20231, "info: Pusty plik importu."},
      {"no entries in the semester", {"Kod zajęć;Album;Fakultet;Zaliczenie;Egzamin", "", "EX   1;100290;1;5;5"}, 20242,
       "info: Brak zajęć z pliku importu w wybranym semestrze"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(path, c.Lines);
    ClearLog();
    Msgs->Clear();
    Import(path, c.Semester);
    EXPECT_EQ(Msgs->Boxes(), QStringList{QString::fromUtf8(c.Box)});
    // Request 29 saves a mark, so its absence from the log shows that nothing was sent, not just
    // that a message appeared.
    EXPECT_TRUE(Log("29").isEmpty());
  }
  Msgs->Clear();
  // A file that does not exist must end in one error box, whatever the semester.
  ImportMarksFromFile(Folder.path() + "/brak.csv", [] { return 20231; });
  EXPECT_EQ(Msgs->Of("error").size(), 1);
  // After all the failed imports the first student still has just the mark given in SetUp.
  EXPECT_EQ(Marks(Id0), QStringList{"1=4"});
}

// Each test runs twice, once for each value of the parameter that selects the database. The tests
// of the base fixture are not repeated here, since they belong to its own suite, which is set up
// below.
INSTANTIATE_TEST_SUITE_P(Db, UnitMarksServerTest, ::testing::Bool(), LoggedInTest::Name);

INSTANTIATE_TEST_SUITE_P(Db, UnitOpsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
