// The major and course dialogs built directly, on both databases: each case
// answers the dialog, presses "OK" and, when the dialog stays open, records
// why and cancels; the parameters come back as the controls held them.

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/UiTest.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/dialogs/Student.GUI.ChooseCourses.h"
#include "students/dialogs/Student.GUI.CloseMajor.h"
#include "students/dialogs/Student.GUI.MoveCourses.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// Drives four modal dialogs through their static GetParams calls, which return once the window has
// closed. A test therefore sets up a responder first, and the responder's lambda runs inside
// GetParams while the dialog is shown. What the lambda sees goes into the test's local variables
// by reference, and the checks follow after the call. The expected numbers rest on the demo's
// records for albums 100006 and 100401, so a change to those records changes the results here.
class MajorDialogsServerTest : public RegisterServerTest {
protected:
  // The new study vector: the first major of faculty 1 of university 1.
  static void ChooseVector(TfrmChangeMajor& ADialog) {
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    // A failed assertion returns from this helper only; the caller still runs its answer and "OK",
    // in a test already marked as failed.
    ASSERT_TRUE(majors);
    for (const TMajorsEntry* e : *majors)
      if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == 1 && e->StudyVector.FMajor == 1 &&
          e->StudyVector.FSpeciality == 0) {
        // The match is made on the vector's codes, but the frame is given the entry's ID.
        // Returning at once keeps the first match and skips the failure below.
        ADialog.frameGeneral->DoShowAdd(QString::number(e->ID), "1", "1", "1", "1");
        return;
      }
    ADD_FAILURE() << "no major 1 of faculty 1";
  }
  // Runs AAnswer on the dialog, then "OK"; a dialog still open then is
  // cancelled, with the warnings it gave kept.
  template <class TDialog>
  UiTest::ModalResponder Respond(std::function<void(TDialog&)> AAnswer, QStringList& AStayed) {
    // AAnswer is copied, but AStayed is held by reference, so the caller's list must be declared
    // before the responder and outlive it.
    return UiTest::ModalResponder([AAnswer, &AStayed, this](TCustomForm& AForm) {
      auto* dialog = dynamic_cast<TDialog*>(&AForm);
      if (!dialog) return;
      Msgs->Clear();
      // The branch is resolved at compile time because ChooseVector accepts only TfrmChangeMajor.
      // It runs before the answer, so a case starts from a filled-in vector.
      if constexpr (std::is_same_v<TDialog, TfrmChangeMajor>) ChooseVector(*dialog);
      AAnswer(*dialog);
      dialog->btnOK->Click();
      // A result of mrNone after "OK" means the dialog refused. AStayed is written only here, so
      // an empty list stands for a dialog that closed on "OK".
      if (dialog->ModalResult() == mrNone) {
        AStayed = Msgs->Of("warning");
        dialog->btnCancel->Click();
      }
    });
  }
};

TEST_P(MajorDialogsServerTest, ChangeOfMajor) {
  // Album 100006 has faculty record 1 only.
  const TStudentKey key = TStudentKey::Create(1, 100006, 1);
  // Stayed holds the expected warnings and also decides isOK: a case with none must be accepted.
  // Degno is the expected new faculty number, and Finish tells whether a finish date must come
  // back.
  const struct {
    const char* Case;
    std::function<void(TfrmChangeMajor&)> Answer;
    QStringList Stayed;
    int Degno;
    bool Finish;
  } cases[] = {
      {"as proposed", [](TfrmChangeMajor&) {}, {}, 2, true},
      {"the old faculty kept open",
       [](TfrmChangeMajor& D) {
         // Whatever the click does to the box, the last SetChecked leaves it cleared, which is why
         // this case expects an empty finish date.
         D.chbClose->SetChecked(false);
         EXPECT_TRUE(D.dpFinishDate->Enabled());
         D.chbClose->Click();
         D.chbClose->SetChecked(false);
       },
       {}, 2, false},
      {"the new frame's courses without a frame",
       [](TfrmChangeMajor& D) { D.ocbMoveCourses->SelectItemByKey("1"); },
       {"Wybrany tryb przepisywania kursów wymaga podania ramówki"}, 2, true},
      {"a faculty number the student has",
       [](TfrmChangeMajor& D) { D.eDegno->SetText("1"); },
       {"Student posiada już wskazany numer fakultetu"}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QStringList stayed;
    auto responder = Respond<TfrmChangeMajor>(c.Answer, stayed);
    TChangeMajorParams params;
    TfrmChangeMajor::GetParams(key, params);
    EXPECT_EQ(stayed, c.Stayed);
    EXPECT_EQ(params.isOK, c.Stayed.isEmpty());
    EXPECT_TRUE(params.OldKey.Equals(key));
    // Checked for refused cases too: in the last one isOK is false, yet the typed number 1 must
    // still come back.
    EXPECT_EQ(params.NewKey.Degno, c.Degno);
    EXPECT_EQ(params.NewKey.Album, 100006);
    EXPECT_EQ(params.FinishDate.isEmpty(), !c.Finish) << params.FinishDate.toStdString();
    EXPECT_TRUE(params.StartDate.contains(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} 00:00:00\\.0$")))
        << params.StartDate.toStdString();
    // "> bez zmian <" everywhere it is offered.
    EXPECT_EQ(params.Status, -1);
    EXPECT_EQ(params.SemBegStstus, -1);
    EXPECT_EQ(QStringList({params.StudyFree, params.ITS, params.IPS, params.MajorFee}), QStringList({"", "", "", ""}));
  }
  // The frame's pick gives "Ramówka:" its code, trimmed.
  PickStudyPlanFrameHook = [](TComponent*, QString& ACode) {
    // The two trailing spaces are deliberate: FrameCD is expected below without them.
    ACode = "RAM-INF1  ";
    return true;
  };
  // The hook outlives this test's scope, so the guard clears it on every way out and later tests
  // don't meet it.
  auto unhook = qScopeGuard([] { PickStudyPlanFrameHook = nullptr; });
  QStringList stayed;
  auto responder = Respond<TfrmChangeMajor>(
      [](TfrmChangeMajor& D) {
        QString text, keys;
        D.opfFrame->OnHandlePickList(D.opfFrame, text, keys);
        D.opfFrame->SetText(text);
        // The same choice was refused in the table above for want of a frame; with one set it must
        // pass and give mcmNewFrameOnly.
        D.ocbMoveCourses->SelectItemByKey("1");
      },
      stayed);
  TChangeMajorParams params;
  TfrmChangeMajor::GetParams(key, params);
  EXPECT_TRUE(stayed.isEmpty()) << stayed.join('\n').toStdString();
  EXPECT_EQ(params.FrameCD, "RAM-INF1");
  EXPECT_EQ(params.MoveCourseMode, mcmNewFrameOnly);
}

TEST_P(MajorDialogsServerTest, ClosingAMajor) {
  const TStudentKey key = TStudentKey::Create(1, 100006, 1);
  QStringList stayed;
  TCloseMajorParams params;
  {
    // The inner block ends this responder before the cancelling one is made, so that only one
    // answers each dialog.
    auto responder = Respond<TfrmCloseMajor>([](TfrmCloseMajor&) {}, stayed);
    TfrmCloseMajor::GetParams(key, params);
  }
  EXPECT_TRUE(params.isOK);
  EXPECT_TRUE(params.OldKey.Equals(key));
  EXPECT_TRUE(params.FinishDate.endsWith(" 00:00:00.0")) << params.FinishDate.toStdString();
  UiTest::ModalResponder cancel([](TCustomForm& AForm) {
    if (auto* d = dynamic_cast<TfrmCloseMajor*>(&AForm)) d->btnCancel->Click();
  });
  // params still holds isOK as true from the first call, so the check below also proves that
  // cancelling resets it.
  TfrmCloseMajor::GetParams(key, params);
  EXPECT_FALSE(params.isOK);
}

TEST_P(MajorDialogsServerTest, MovingCoursesOfAStudentWithOneFacultyRecord) {
  const TStudentKey key = TStudentKey::Create(1, 100006, 1);
  // The same pair of faculty numbers, 1 and 1, is refused for a copy but accepted for a move.
  const struct {
    const char* Case;
    TMoveMode Mode;
    QStringList Stayed;
    TMoveCourseMode CourseMode;
  } cases[] = {
      {"copy", mmCopy, {"Wybrano ten sam fakultet"}, mcmAll},
      {"move", mmMove, {}, mcmSelected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QStringList stayed, degnos;
    bool sourceEnabled = true;
    auto responder = Respond<TfrmMoveCourses>(
        [&](TfrmMoveCourses& D) {
          for (TLigComboBox* combo : {D.ocbSrcDegno, D.ocbDstDegno}) degnos << combo->SelectedKey();
          sourceEnabled = D.ocbSrcDegno->Enabled();
        },
        stayed);
    TMoveCoursesParams params;
    TfrmMoveCourses::GetParams(key, c.Mode, params);
    // Source first, then destination; a second showing of the dialog would add two more entries
    // and fail here.
    EXPECT_EQ(degnos, QStringList({"1", "1"}));
    EXPECT_EQ(sourceEnabled, c.Mode == mmCopy);
    EXPECT_EQ(stayed, c.Stayed);
    EXPECT_EQ(params.isOK, c.Stayed.isEmpty());
    EXPECT_EQ(params.OldKey.Degno, 1);
    EXPECT_EQ(params.NewKey.Degno, 1);
    // The destination's newest semester.
    EXPECT_EQ(params.Semester, 20242);
    EXPECT_EQ(params.MoveCourseMode, c.CourseMode);
  }
}

TEST_P(MajorDialogsServerTest, ChoosingCourses) {
  // The demo's pair: album 100401 has three courses.
  const TStudentKey key = TStudentKey::Create(1, 100401, 1);
  const QString mat = DirectValue("SELECT ID FROM D_COURSES WHERE ALBUM = 100401 AND OFR_CD = 'MAT01'");
  const struct {
    const char* Case;
    std::function<void(TLigGrid*)> Choose;
    bool Ok;
    // The cancelled case selects a row but expects 0, so a selection must not survive "Cancel".
    int Count;
  } cases[] = {
      {"none", [](TLigGrid*) {}, true, 0},
      {"one", [&](TLigGrid* G) { G->SelectedRows->Add(mat); }, true, 1},
      {"all", [](TLigGrid* G) { G->SelectAllRows(); }, true, 3},
      {"cancelled", [&](TLigGrid* G) { G->SelectedRows->Add(mat); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Starts at -1 so that a dialog that never appeared fails the check for 3 rows.
    int rows = -1;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmChooseCourses*>(&AForm);
      if (!d) return;
      SettleGrid(d->gCourses);
      rows = d->gCourses->CachedRowsCurrent();
      c.Choose(d->gCourses);
      (c.Ok ? d->btnOK : d->btnCancel)->Click();
    });
    Msgs->Clear();
    const std::unique_ptr<QList<int>> chosen = TfrmChooseCourses::GetParams(key);
    ASSERT_NE(chosen, nullptr);
    // The deletion flag that greys the deleted courses is a column of the
    // grid, not an unknown name.
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(chosen->size(), c.Count);
    // Only a single choice is compared by ID: an empty list has no first element.
    if (c.Count == 1) EXPECT_EQ(chosen->first(), mat.toInt());
  }
}

// Bool() runs each TEST_P of this suite twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Db, MajorDialogsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
