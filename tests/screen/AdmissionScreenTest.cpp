// The move of an admitted candidate at a real display: "Rekrutacja" >
// "Lista rekrutacyjna" opens the recruitment list; Ctrl+1 finds candidate
// 933 (accepted, album 1301) by its number and Space selects the row;
// "Funkcje modułu rekrutacji" > "Operacje grupowe" > "Przepisz kand. do
// bazy studentów" opens the move dialog counting one candidate with an
// album; the semester's drop-down inside it takes the last semester with
// the mouse; "Wykonaj", "Tak" to the question and "OK" to the summary: the
// candidate is a student, read back from the database with its key, names,
// header and account. Then "Min. suma punktów" from the same menu: the
// places typed, "Oblicz" computes the threshold of the listed candidates.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/Forms.h"
#include "recruitment/admission/taEnrCountMinTotal.h"
#include "recruitment/admission/taEnrMoveToStud.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class AdmissionScreenTest : public ScreenTest {
protected:
  TfrmEnrollment* OpenWindow() {
    Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
    auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
    if (w && !WaitFor([&] { return Gui([&] { return w->gCandidates->CachedRowsCurrent(); }) > 0; })) return nullptr;
    return w;
  }
  void ClickDropButton(TControl* AControl) {
    const TPoint p = Gui([&] { return TPoint{AControl->Width() - 8, AControl->Height() / 2}; });
    Settle(300);
    Click(AControl, p.X, p.Y);
  }
  // The program's message box answered by its button; another box may follow.
  void Answer(const char* AButton, const char* AScreen, bool ALast = true) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 10000);
    ASSERT_NE(box, nullptr);
    SaveScreen(QString::fromLatin1(AScreen));
    TControl* b = Gui([&] { return FindByCaption(box, QString::fromUtf8(AButton)); });
    if (b) Click(b);
    else Key(QStringLiteral("Return"));
    if (ALast) EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
    else WaitFor([&] { return Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")) != box; }); });
  }
};

TEST_F(AdmissionScreenTest, AnAdmittedCandidateIsMovedIntoTheStudentRecords) {
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND ENR_CAND_NO = '933' AND REC_KIND = 3");
  ASSERT_FALSE(id.empty()) << "the demo's candidate 933 is missing";
  TfrmEnrollment* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;

  // The candidate by its number, selected with Space.
  Click(Gui([&] { return static_cast<TControl*>(g); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }));
  Type(QStringLiteral("933"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString() == id; }))
      << "the search did not reach candidate 933";
  Key(QStringLiteral("space"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->IsAnyRowSelected(); }); })) << "Space selected no row";

  // The move dialog from the window's menu.
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Operacje grupowe"), QStringLiteral("Przepisz kand. do bazy studentów")});
  auto* d = dynamic_cast<TfrmMoveCandToStud*>(WaitForForm(QStringLiteral("TfrmMoveCandToStud")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Gui([&] { return d->eSelected->Text(); }), "1");
  EXPECT_EQ(Gui([&] { return d->eWithAlbum->Text(); }), "1");

  // The semester's drop-down inside the modal dialog: the last one clicked.
  TLigComboBox* cb = Gui([&] { return d->ocbSem; });
  const int last = Gui([&] { return cb->Items().Count() - 1; });
  ASSERT_GE(last, 0);
  ClickDropButton(cb);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cb->DroppedDown(); }); }, 3000));
  Settle(200);
  SaveScreen(QStringLiteral("admission-move-semester"));
  const TRect r = Gui([&] { return cb->ListBox()->ItemRect(last); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return cb->DroppedDown(); }); }, 3000));
  const std::string sem = Gui([&] { return cb->SelectedKey().trimmed().toStdString(); });
  ASSERT_FALSE(sem.empty());
  EXPECT_EQ(Gui([&] { return cb->ItemIndex(); }), last);

  Click(Gui([&] { return static_cast<TControl*>(d->btnExecute); }));
  Answer("Tak", "admission-move-question", false);
  Answer("OK", "admission-move-done");
  EXPECT_EQ(Value("SELECT REC_KIND FROM E_STUDENTS WHERE ID = " + id), "1");
  EXPECT_EQ(Value("SELECT STATUS FROM E_STUDENTS WHERE ID = " + id), "1");
  EXPECT_EQ(Value("SELECT IDKEY FROM E_STUDENTS WHERE ID = " + id), "2-1301-1");
  EXPECT_EQ(Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + id), "TOMCZYK");
  EXPECT_EQ(Value("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + id), "TAMARA");
  EXPECT_EQ(Value("SELECT WHO FROM C_USERSACC WHERE WHO_ID = " + id), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 2 AND ALBUM = 1301 AND DEGNO = 1 AND SEM = " + sem), "1");
  EXPECT_FALSE(Gui([&] { return g->IsAnyRowSelected(); })) << "the selection was cleared";
  Click(Gui([&] { return static_cast<TControl*>(d->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMoveCandToStud")));

  // The threshold dialog from the same menu, over the whole list.
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Min. suma punktów")});
  auto* m = dynamic_cast<TfrmEnrMinSum*>(WaitForForm(QStringLiteral("TfrmEnrMinSum")));
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(Gui([&] { return m->btnCountMinSum->Enabled(); }));
  Click(Gui([&] { return static_cast<TControl*>(m->eVacants); }));
  Key(QStringLiteral("End BackSpace BackSpace BackSpace"));
  Type(QStringLiteral("1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->btnCountMinSum->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(m->btnCountMinSum); }));
  // One place: the highest total of the listed candidates.
  const std::string highest =
      Value("SELECT MAX(ENR_SCORE_TOTAL) FROM E_STUDENTS WHERE REC_KIND IN (3, 103)");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->eAccepted->Text(); }) != "?"; }));
  EXPECT_EQ(QString::fromStdString(highest).toDouble(), Gui([&] { return m->eThreshold->Text(); }).toDouble());
  // Ties at the highest total warn; answer it when it comes.
  if (Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")) != nullptr; })) Answer("OK", "admission-min-sum-warning");
  SaveScreen(QStringLiteral("admission-min-sum"));
  Click(Gui([&] { return static_cast<TControl*>(m->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrMinSum")));
  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

}  // namespace
