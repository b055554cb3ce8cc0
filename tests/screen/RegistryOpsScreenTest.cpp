// A registry operation at a real display: "Ewidencja" > "Lista studentów"
// (F2), the demo's fully filled student found by its album, the
// navigator's edit button, the tab "Tok studiów" with the student's
// operations, "Zmiana nazwiska" chosen under "Operacje ewd. :" and
// "Wykonaj": the modal operation window built from its definition takes the
// new surname, "Zapisz" writes the operation and the student's surname,
// both read back from the database, and the list shows the new row. Then
// the sub-tab "Praktyki" of the same student: a practice clicked in the
// list, the navigator's edit, a new mark chosen in the open list of
// "Ocena :", the navigator's post, the mark read back from the database.
// And the sub-tab "Dyplomowania" of the demo's student with a diploma
// process: its general rows, a type chosen in the open list of
// "Dyplomowania :" and "Wykonaj", the student's processes read back as
// they were (nothing finished without the teachers' window).
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/Forms.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "students/operations/taEwdMonits.h"
#include "students/operations/taEwdPractices.h"
#include "students/operations/taEwdStudentTabs.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "shell/settings/taSettings.h"
#include "Components/grids/LigStringGrid.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class RegistryOpsScreenTest : public ScreenTest {
protected:
  // F2's list, the demo student found by his album, the navigator's edit and
  // the tab "Tok studiów" clicked: the student window.
  TfrmStudentAE* OpenStudyCourse(const QString& AAlbum = QStringLiteral("100501")) {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
    auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
    if (!list) return nullptr;
    Frame = list->FrameDidStudentsList;
    TLigGrid* g = Frame->gStudents;
    if (!WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(Frame->LigNav->Button(onbSearch)); }));
    if (!WaitFor([&] { return Gui([&] { return Frame->pSearching->Visible(); }); })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(Frame->eAlbum); }));
    Type(AAlbum);
    Key(QStringLiteral("Return"));
    if (!WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == AAlbum; })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(Frame->LigNav->Button(onbEdit)); }));
    auto* w = dynamic_cast<TfrmStudentAE*>(WaitForForm(QStringLiteral("TfrmStudentAE")));
    if (!w) return nullptr;
    // The tab "Tok studiów" by its tab.
    const TRect tab = Gui([&] { return w->pcZakladki->GetTabRect(w->tsStudyCourse->PageIndex()); });
    Click(Gui([&] { return static_cast<TControl*>(w->pcZakladki); }), (tab.Left + tab.Right) / 2,
          (tab.Top + tab.Bottom) / 2);
    if (!WaitFor([&] { return Gui([&] { return w->pcZakladki->ActivePage() == w->tsStudyCourse; }); })) return nullptr;
    return w;
  }
  void Close(TfrmStudentAE* w) {
    Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStudentAE")));
    Click(Gui([&] { return static_cast<TControl*>(Frame->btnClose); }));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
  }
  TFrameDidStudentsList* Frame = nullptr;
};

TEST_F(RegistryOpsScreenTest, F2StudentOperationsTabRecordsASurnameChange) {
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1");
  ASSERT_FALSE(id.empty());
  const std::string before = Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id);
  TfrmStudentAE* w = OpenStudyCourse();
  ASSERT_NE(w, nullptr);
  TEwdStudentTabs* t = Gui([&] { return w->StudentTabs(); });
  TLigGrid* ops = t->ogStudyCourse;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return ops->CachedRowsCurrent(); }) >= 4; }));
  SaveScreen(QStringLiteral("registry-operations-tab"));

  // "Zmiana nazwiska" (code 30) chosen with the keyboard in the open list.
  Click(Gui([&] { return static_cast<TControl*>(t->ocbOperacje); }));
  for (int i = 0; i < 40 && Gui([&] { return t->ocbOperacje->SelectedKey(); }) != "30"; ++i) Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_EQ(Gui([&] { return t->ocbOperacje->SelectedKey(); }), "30");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return t->btnExecuteEwdAction->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(t->btnExecuteEwdAction); }));
  auto* m = dynamic_cast<TfrmEwidencjaMonits*>(WaitForForm(QStringLiteral("TfrmEwidencjaMonits")));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Gui([&] { return m->Caption(); }), "Ewidencja: Zmiana nazwiska");
  EXPECT_EQ(Gui([&] { return m->labPrzyczyna->Caption(); }), "Nowe nazwisko");
  Click(Gui([&] { return static_cast<TControl*>(m->mPRZYCZYNA_TXT); }));
  Type(QStringLiteral("Kowalewska"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->mPRZYCZYNA_TXT->Text(); }) == "Kowalewska"; }));
  SaveScreen(QStringLiteral("registry-operation-window"));
  Click(Gui([&] { return static_cast<TControl*>(m->btnZapisz); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwidencjaMonits")));

  // Read back: the operation row and the student's surname.
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + id) == "KOWALEWSKA"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id),
            std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(Value("SELECT REASON_TXT FROM E_STUDY_COURSE WHERE STUDENT_ID = " + id + " AND ACTION_CD = 30"),
            "Kowalewska");
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return ops->CachedRowsCurrent(); }) == std::stoi(before) + 1; }));
  SaveScreen(QStringLiteral("registry-operations-tab-saved"));

  Close(w);
}

TEST_F(RegistryOpsScreenTest, F2StudentPracticeTakesAMarkFromItsList) {
  const std::string id = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1");
  const std::string practice = Value("SELECT ID FROM E_PRACTICES WHERE STUD_ID = " + id + " AND CONTRACT_NO = 'UP/12/2025'");
  ASSERT_FALSE(practice.empty());
  const std::string mark = Value("SELECT MARK FROM E_PRACTICES WHERE ID = " + practice);
  TfrmStudentAE* w = OpenStudyCourse();
  ASSERT_NE(w, nullptr);
  TEwdStudentTabs* t = Gui([&] { return w->StudentTabs(); });
  TEwdPractices* p = Gui([&] { return t->Practices.get(); });
  const TRect tab = Gui([&] { return t->pcStudyCourse->GetTabRect(p->Page->PageIndex()); });
  Click(Gui([&] { return static_cast<TControl*>(t->pcStudyCourse); }), (tab.Left + tab.Right) / 2,
        (tab.Top + tab.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return t->pcStudyCourse->ActivePage() == p->Page; }); }));
  TLigGrid* g = p->ogPractices;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) >= 2; }));
  // The practice's row clicked in its first column.
  const TPoint cell = Gui([&] {
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(QStringLiteral("CONTRACT_NO"), r).trimmed() == u"UP/12/2025") {
        const TRect c = g->CellRect(g->mInd(), g->GridRowOfDataRow(r));
        return TPoint{c.Left + 10, (c.Top + c.Bottom) / 2};
      }
    return TPoint{-1, -1};
  });
  ASSERT_GE(cell.X, 0);
  Click(g, cell.X, cell.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return p->eContractNo->Text(); }) == "UP/12/2025"; }));
  Click(Gui([&] { return static_cast<TControl*>(p->Nav->Button(onbEdit)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return p->EditMode() == wtEdit && p->gbDetails->Enabled(); }); }));
  // "Ocena :": the next mark in its open list.
  Click(Gui([&] { return static_cast<TControl*>(p->ocbPractMark); }));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  const QString chosen = Gui([&] { return p->ocbPractMark->SelectedKey().trimmed(); });
  ASSERT_FALSE(chosen.isEmpty());
  ASSERT_NE(chosen.toStdString(), mark);
  SaveScreen(QStringLiteral("registry-practice-edited"));
  Click(Gui([&] { return static_cast<TControl*>(p->Nav->Button(onbPost)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return p->EditMode(); }) == wtNone; }));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT MARK FROM E_PRACTICES WHERE ID = " + practice) == chosen.toStdString(); }))
      << Value("SELECT MARK FROM E_PRACTICES WHERE ID = " + practice);
  EXPECT_EQ(Value("SELECT CONTRACT_NO FROM E_PRACTICES WHERE ID = " + practice), "UP/12/2025");
  Close(w);
}

TEST_F(RegistryOpsScreenTest, F2StudentDiplomasStartANewProcessOfTheChosenType) {
  // The demo's student with a diploma process, a current record as the list lists them.
  Server().Sql("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE ID = 1 AND REC_KIND IS NULL");
  const std::string album = Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 1");
  ASSERT_FALSE(album.empty());
  const std::string before = Value("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = 1");
  TfrmStudentAE* w = OpenStudyCourse(QString::fromStdString(album));
  ASSERT_NE(w, nullptr);
  TEwdStudentTabs* t = Gui([&] { return w->StudentTabs(); });
  TEwdStudentDiplomas* d = Gui([&] { return w->Diplomas(); });
  const TRect tab = Gui([&] { return t->pcStudyCourse->GetTabRect(d->tsDissertations->PageIndex()); });
  Click(Gui([&] { return static_cast<TControl*>(t->pcStudyCourse); }), (tab.Left + tab.Right) / 2,
        (tab.Top + tab.Bottom) / 2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return t->pcStudyCourse->ActivePage() == d->tsDissertations; }); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return d->ogDissertations->CachedRowsCurrent(); }) >= 1; }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return d->sgGeneral->Cells(1, 0); }) == "Praca licencjacka"; }));
  SaveScreen(QStringLiteral("student-diplomas-tab"));

  // The first offered type chosen in the open list of the combo.
  Click(Gui([&] { return static_cast<TControl*>(d->ocbDissertations); }));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_NE(Gui([&] { return d->ocbDissertations->SelectedKey(); }), "0");
  ASSERT_TRUE(Gui([&] { return d->btnDissertationExecute->Enabled(); }));
  // The new process opens in the teachers' dissertation window; closed
  // without a save it is left unfinished: it is stored and deleted again. An
  // existing one of the current semester asks first whether to edit it.
  const std::string sem = Gui([&] { return TASettings() ? TASettings()->CurSem.trimmed().toStdString() : std::string("0"); });
  const std::string type = Gui([&] { return d->ocbDissertations->SelectedKey().toStdString(); });
  const bool existing = Value("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = 1 AND SEM = " +
                              (sem.empty() ? std::string("0") : sem) + " AND DISSERTATION_TYPE = " + type) != "0";
  Click(Gui([&] { return static_cast<TControl*>(d->btnDissertationExecute); }));
  if (existing) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
    ASSERT_NE(yes, nullptr);
    Click(yes);
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
  auto* details = dynamic_cast<TfrmDissertationAE*>(WaitForForm(QStringLiteral("TfrmDissertationAE"), 15000));
  ASSERT_NE(details, nullptr);
  SaveScreen(QStringLiteral("student-diplomas-details"));
  Click(Gui([&] { return static_cast<TControl*>(details->btnClose); }));
  // A question whether to store the changes, if any: not stored.
  if (TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 2000)) {
    if (TControl* no = Gui([&] { return FindByCaption(box, QStringLiteral("Nie")); })) Click(no);
  }
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDissertationAE")));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = 1") == before; }));
  SaveScreen(QStringLiteral("student-diplomas-executed"));
  Close(w);
}

}  // namespace
