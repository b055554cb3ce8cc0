// A group operation of the didactic student list at a real display: the
// list from the main menu with one demo student marked, "Funkcje" >
// "Studenci" > "Operacje grupowe" > "Zwolnienie z testów wyboru"; the
// second option clicked in the choice box, the semester picked from the
// drop-down list of the semester dialog, OK; the student's header of that
// semester is read back exempt, and no other header changed. The group
// change of student data from the same menu: "Archiwum :" picked from its
// drop-down list, "Zapisz", the summary, the record read back archival.
// The filter "Test:" of the "Dodatkowe" page: its "..." button opens the
// test-term pick list, the BHP training's term chosen there lands in the
// filter with its mark scale, and "Zastosuj" leaves that test's students.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "didactics/students/taDidStudentsChangeData.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ExamTermPick.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class GroupOpsScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  QString False() const { return Postgres() ? "false" : "'N'"; }
  QString True() const { return Postgres() ? "true" : "'T'"; }
  // The student list from the main menu; null when it did not show its rows.
  TFrameDidStudentsList* Open() {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
    auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
    if (!list) return nullptr;
    TFrameDidStudentsList* frame = list->FrameDidStudentsList;
    TLigGrid* g = frame->gStudents;
    if (!WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; })) return nullptr;
    return frame;
  }
  // The same with the student AID marked.
  TFrameDidStudentsList* OpenWithMarked(const QString& AID) {
    TFrameDidStudentsList* frame = Open();
    if (!frame) return nullptr;
    TLigGrid* g = frame->gStudents;
    Gui([&] {
      g->SelectedRows->Add(AID);
      g->Invalidate();
    });
    return frame;
  }
};

TEST_F(GroupOpsScreenTest, TheListExemptsAStudentFromChoiceTestsInASemester) {
  const QString key = "UNV = 1 AND ALBUM = 100401 AND DEGNO = 1";
  const QString id = Read("SELECT ID FROM E_STUDENTS WHERE " + key);
  ASSERT_FALSE(id.isEmpty());
  // A header of the student in every semester, none exempt.
  Read("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) SELECT 1, 100401, 1, CD, 1 FROM DIC_SEM WHERE CD > 0 AND "
       "CD NOT IN (SELECT SEM FROM D_STDSEM WHERE " + key + ")");
  Read("UPDATE D_STDSEM SET EXAM_EXEMPT = " + False() + " WHERE EXAM_EXEMPT IS NULL OR EXAM_EXEMPT = " + True());
  TFrameDidStudentsList* frame = OpenWithMarked(id);
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Operacje grupowe"), QStringLiteral("Zwolnienie z testów wyboru")});
  // The choice box: the second option, then its confirming button.
  auto* box = dynamic_cast<TfrmMonit*>(WaitForForm(QStringLiteral("TfrmMonit")));
  ASSERT_NE(box, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(box->rbOption2); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return box->rbOption2->Checked(); }); }));
  SaveScreen(QStringLiteral("exempt-choice"));
  Click(Gui([&] { return static_cast<TControl*>(box->bbtnYes); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  // The semester dialog: its combo's drop-down list, one item down.
  TCustomForm* dialog = WaitForForm(QStringLiteral("TfrmDialogDictCombo"));
  ASSERT_NE(dialog, nullptr);
  auto* combo = dynamic_cast<TLigComboBox*>(Gui([&] { return FindControl(dialog, QStringLiteral("cbDict")); }));
  ASSERT_NE(combo, nullptr);
  const int before = Gui([&] { return combo->ItemIndex(); });
  Click(Gui([&] { return static_cast<TControl*>(combo); }));
  Settle(300);
  SaveScreen(QStringLiteral("exempt-semester-dropdown"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return combo->ItemIndex(); }) != before; })) << "no other semester chosen";
  const QString chosen = Gui([&] { return combo->SelectedKey().trimmed(); });
  auto* ok = dynamic_cast<TLigBitBtn*>(Gui([&] { return FindControl(dialog, QStringLiteral("bbOK")); }));
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDialogDictCombo")));
  // The closing message.
  EXPECT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  const QString header = "FROM D_STDSEM WHERE " + key + " AND SEM = " + chosen;
  const bool exempt = WaitFor([&] { return Read("SELECT COUNT(*) " + header + " AND EXAM_EXEMPT = " + True()) == "1"; });
  if (!exempt) SaveScreen(QStringLiteral("FAILED-exempt"));
  ASSERT_TRUE(exempt) << "no exemption in semester " << chosen.toStdString();
  EXPECT_EQ(Read("SELECT COUNT(*) FROM D_STDSEM WHERE EXAM_EXEMPT = " + True()), "1");
}

TEST_F(GroupOpsScreenTest, TheGroupChangeArchivesAStudent) {
  const QString key = "UNV = 1 AND ALBUM = 100401 AND DEGNO = 1";
  const QString id = Read("SELECT ID FROM E_STUDENTS WHERE " + key);
  ASSERT_FALSE(id.isEmpty());
  Read("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE " + key);
  const int archival = Read("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND = 101").toInt();
  TFrameDidStudentsList* frame = OpenWithMarked(id);
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Operacje grupowe"), QStringLiteral("Zmiana danych studentów")});
  auto* w = dynamic_cast<TfrmDidStudentsChangeData*>(WaitForForm(QStringLiteral("TfrmDidStudentsChangeData")));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Gui([&] { return w->eSelectedStudents->Text(); }), QStringLiteral("1 studenta"));
  EXPECT_FALSE(Gui([&] { return w->btnSave->Enabled(); }));
  // "Archiwum :" from its drop-down list: two items down to "Archiwalny".
  Click(Gui([&] { return static_cast<TControl*>(w->ocbRecKind); }));
  Settle(300);
  SaveScreen(QStringLiteral("change-data-dropdown"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ocbRecKind->SelectedKey(); }) == QStringLiteral("101"); }))
      << Gui([&] { return w->ocbRecKind->Text(); }).toStdString();
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->btnSave->Enabled(); }); }));
  SaveScreen(QStringLiteral("change-data-archival"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  // The summary, then the window closes.
  EXPECT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsChangeData")));
  const bool archived = WaitFor([&] { return Read("SELECT REC_KIND FROM E_STUDENTS WHERE " + key) == "101"; });
  if (!archived) SaveScreen(QStringLiteral("FAILED-change-data"));
  ASSERT_TRUE(archived);
  // The one student only.
  EXPECT_EQ(Read("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND = 101").toInt(), archival + 1);
}

TEST_F(GroupOpsScreenTest, TheTestFilterTakesATestChosenInThePickList) {
  const QString bhp = Read("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  ASSERT_FALSE(bhp.isEmpty());
  TFrameDidStudentsList* frame = Open();
  ASSERT_NE(frame, nullptr);
  TLigGrid* g = frame->gStudents;
  const int before = Gui([&] { return g->CachedRowsCurrent(); });
  Gui([&] { frame->apFilters->SetActivePage(frame->apPaid); });
  TLigPickFilter* test = Gui([&] { return frame->pfExam; });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return test->Showing(); }); }));
  const QString term = Read("SELECT MIN(ID) FROM EL_EXAM_TERMS WHERE EXAM_DEF_ID = " + bhp);
  ASSERT_TRUE(ChooseExamTerm(test, term, QStringLiteral("student-list-test-pick-list")));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return test->Text(); }) == QStringLiteral("Szkolenie BHP"); }, 3000))
      << Gui([&] { return test->Text(); }).toStdString();
  EXPECT_EQ(Gui([&] { return test->KeyValues(); }), bhp);
  // "Wszystkie" and the test's scale.
  EXPECT_EQ(Gui([&] { return frame->cbMarkDic->Items().Count(); }), 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->acApplyFilter->Enabled(); }); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  // The students of the test's cards the list shows.
  const QString holders = "SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND NOT IN (3, 103) AND UNV = 1 AND ID IN "
                          "(SELECT WHO_ID FROM EL_EXAM_CARD WHERE EXAM_DEF_ID = " + bhp + ")";
  const int expected = Read(holders).toInt();
  ASSERT_GT(expected, 0);
  ASSERT_LT(expected, before);
  const bool filtered = WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) == expected; });
  SaveScreen(filtered ? QStringLiteral("student-list-by-test") : QStringLiteral("FAILED-student-list-by-test"));
  ASSERT_TRUE(filtered) << Gui([&] { return g->CachedRowsCurrent(); });
  const QString ids = Gui([&] {
    QStringList out;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) out << g->GetCell("ALBUM", r).trimmed();
    return out.join(u',');
  });
  EXPECT_EQ(Read("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND ALBUM IN (" + ids + ") AND ID IN (SELECT WHO_ID FROM "
                 "EL_EXAM_CARD WHERE EXAM_DEF_ID = " + bhp + ")").toInt(),
            expected);
}

}  // namespace
