// The recruitment window at a real display: "Rekrutacja" > "Lista
// rekrutacyjna" (F3) opens "Rekrutacja"
// maximized with the demo candidates; "Archiwa:" moved to "Archiwalni" with
// the keyboard darkens the grid until "Filtruj" applies it, which leaves
// the archival candidates; the navigator's delete asks, and "Tak" deletes
// the candidate with its points, read back from the database; "Zamknij"
// closes the window. The main road of a new candidate: the filters cleared,
// "Kierunek:" narrowed to Informatyka in its drop-down and applied, the
// navigator's insert opens "Rekrutacja: dodawanie kandydata" on that major,
// the first name typed into the modal form, "&Zapisz"
// read back from the database; the new candidate found by its number in
// the search bar that Ctrl+1 opens, and deleted after "Tak". "Funkcje statystyczne" runs a
// stored statistic of the recruitment over the filtered list.
#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/filters/LigListBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/statistics/taStatistics.h"
#include "recruitment/window/taEnrollment.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "recruitment/admission/taEnrCountMinTotal.h"
#include "recruitment/admission/taEnrMoveToStud.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class EnrollmentScreenTest : public ScreenTest {
protected:
  // The window from the main menu with its first page read.
  TfrmEnrollment* OpenWindow() {
    Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
    auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
    if (w && !WaitFor([&] { return Gui([&] { return w->gCandidates->CachedRowsCurrent(); }) > 0; })) return nullptr;
    return w;
  }
  // The drop-down button at the right end of an edit-like control.
  void ClickDropButton(TControl* AControl) {
    const TPoint p = Gui([&] { return TPoint{AControl->Width() - 8, AControl->Height() / 2}; });
    Settle(300);
    Click(AControl, p.X, p.Y);
  }
  // A row of an open drop-down list clicked (its check box, when it has one).
  void ClickListRow(TLigListBox* AList, int AIndex, bool ACheckBox) {
    const TRect r = Gui([&] { return ACheckBox ? AList->CheckBoxRect(AIndex) : AList->ItemRect(AIndex); });
    const TPoint p = ScreenPoint(AList, ACheckBox ? (r.Left + r.Right) / 2 : r.Left + 10, (r.Top + r.Bottom) / 2);
    MoveTo(p.X, p.Y);
    ClickAt(p.X, p.Y);
  }
  // "Wyczyść", then "Kierunek:" narrowed to Informatyka (faculty 1, major
  // 1) in its drop-down and "Filtruj": the rows a direct count finds.
  void FilterInformatics(TfrmEnrollment* w) {
    TLigGrid* g = w->gCandidates;
    Click(Gui([&] { return static_cast<TControl*>(w->btnClearAll); }));
    TLigFilter* f = w->ofMajors;
    ASSERT_TRUE(WaitFor([&] { return f->ChoosenCount() == 0; })) << "\"Wyczyść\" left a major chosen";
    const int row = Gui([&] {
      const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
      const TFilterItemList& shown = f->ShownItems();
      for (int i = 0; majors && i < int(shown.size()); ++i)
        if (const TMajorsEntry* e = majors->GetByID(shown[i].ID.trimmed().toInt())) {
          const TStudyVector& v = e->StudyVector;
          if (v.FFaculty == 1 && v.FMajor == 1 && v.FSpeciality == 0 && v.FSpecialization == 0) return i;
        }
      return -1;
    });
    ASSERT_GE(row, 0) << "Informatyka is not among the majors";
    ClickDropButton(f);
    ASSERT_TRUE(WaitFor([&] { return f->IsExpanded() && f->DropDownForm()->Showing(); }));
    Settle(200);
    ClickListRow(Gui([&] { return f->ListBox(); }), row, true);
    Settle(200);
    SaveScreen(QStringLiteral("enrollment-majors-filter"));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([&] { return !f->IsExpanded(); }));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->ChoosenCount(); }) == 1; }));
    EXPECT_TRUE(Gui([&] { return w->FilterModified(); }));
    Click(Gui([&] { return static_cast<TControl*>(w->btnApplyFilter); }));
    ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return w->FilterModified(); }); }));
    const std::string count = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103) AND FAC = 1 AND MJR = 1");
    ASSERT_NE(count, "0");
    EXPECT_TRUE(WaitFor([&] { return std::to_string(Gui([&] { return g->CachedRowsCurrent(); })) == count; }))
        << Gui([&] { return g->CachedRowsCurrent(); }) << " rows, a direct count " << count;
  }
  // The program's message box answered by its button; another box may follow.
  void Answer(const char* AButton, const char* AScreen, bool ALast = true) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    SaveScreen(QString::fromLatin1(AScreen));
    TControl* b = Gui([&] { return FindByCaption(box, QString::fromUtf8(AButton)); });
    if (b) Click(b);
    else Key(QStringLiteral("Return"));
    if (ALast) EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
    else WaitFor([&] { return Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")) != box; }); });
  }
};

TEST_F(EnrollmentScreenTest, F3FiltersTheArchivalCandidatesAndDeletesOne) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista rekrutacyjna")});
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  EXPECT_EQ(Gui([&] { return w->WindowState(); }), wsMaximized);
  EXPECT_EQ(Gui([&] { return w->Caption(); }), "Rekrutacja");
  const std::string all = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103)");
  EXPECT_EQ(std::to_string(Gui([&] { return g->CachedRowsCurrent(); })), all);
  SaveScreen(QStringLiteral("enrollment"));

  // "Archiwalni": the grid darkens and "Filtruj" is enabled until applied.
  Click(Gui([&] { return static_cast<TControl*>(w->cbArchival); }));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Down"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->cbArchival->ItemIndex(); }) == 2; }));
  EXPECT_TRUE(Gui([&] { return w->FilterModified() && w->acApplyFilter->Enabled(); }));
  SaveScreen(QStringLiteral("enrollment-filter-changed"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnApplyFilter); }));
  const std::string archival = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND = 103");
  ASSERT_TRUE(WaitFor([&] { return std::to_string(Gui([&] { return g->CachedRowsCurrent(); })) == archival; }));
  EXPECT_FALSE(Gui([&] { return w->FilterModified(); }));

  // The delete of the current archival candidate: asked, "Tak", gone with
  // its points.
  const QString id = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  ASSERT_FALSE(id.isEmpty());
  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbDelete)); }));
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("enrollment-delete"));
  TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
  if (yes) Click(yes);
  else Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id.toStdString()) == "0"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ENR_POINTS WHERE ENR_CAND_ID = " + id.toStdString()), "0");

  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

// The main menu's function keys at a real display: F3 in the bare main
// window opens the recruitment list, and F2 pressed inside that child
// window still opens the student list.
TEST_F(EnrollmentScreenTest, TheMainMenusFunctionKeysWorkInTheMainWindowAndInsideAChild) {
  Key(QStringLiteral("F3"));
  auto* w = dynamic_cast<TfrmEnrollment*>(WaitForForm(QStringLiteral("TfrmEnrollment")));
  ASSERT_NE(w, nullptr) << "F3 opened no recruitment list";
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->gCandidates->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(w->gCandidates); }));
  Key(QStringLiteral("F2"));
  EXPECT_NE(dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList"))), nullptr)
      << "F2 inside the recruitment list opened no student list";
  // Both go again for the tests after this one.
  for (const char* cls : {"TfrmDidStudentsList", "TfrmEnrollment"})
    if (TCustomForm* f = Gui([&] { return ShownForm(QString::fromLatin1(cls)); })) {
      Gui([&] { f->Close(); });
      EXPECT_TRUE(WaitForNoForm(QString::fromLatin1(cls)));
    }
}

// The grid sorts candidate numbers by their length first (a computed
// column): the refresh after the insert works that value out of the number.
TEST_F(EnrollmentScreenTest, ANewCandidateOfTheFilteredMajorIsSavedFoundAndDeleted) {
  TfrmEnrollment* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  FilterInformatics(w);
  if (HasFatalFailure()) return;

  // Insert: the form adds a candidate on the filtered major.
  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbInsert)); }));
  auto* form = dynamic_cast<TfrmEnrCandidateAE*>(WaitForForm(QStringLiteral("TfrmEnrCandidateAE")));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Gui([&] { return form->Caption(); }), "Rekrutacja: dodawanie kandydata");
  EXPECT_EQ(Gui([&] { return form->frameStudentGeneral->ocbFac->SelectedKey().trimmed(); }), "1");
  EXPECT_EQ(Gui([&] { return form->frameStudentGeneral->ocbMjr->SelectedKey().trimmed(); }), "1");
  const QString number = Gui([&] { return form->eCandNo->Text().trimmed(); });
  ASSERT_FALSE(number.isEmpty());
  // The candidate's rows, by the number the form proposed (other study
  // vectors may have the same number) and the surname typed below.
  const std::string where =
      " FROM E_STUDENTS WHERE ENR_CAND_NO = '" + number.toStdString() + "' AND NAME = 'ZIELIŃSKA'";
  ASSERT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'ZIELIŃSKA'"), "0");

  Click(Gui([&] { return static_cast<TControl*>(form->eName); }));
  Type(QStringLiteral("ZIELIŃSKA"));
  // The first name typed into its combo box.
  TLigComboBox* names = form->ocbFirstname;
  Click(Gui([&] { return static_cast<TControl*>(names); }));
  Type(QStringLiteral("ŁUCJA"));
  EXPECT_EQ(Gui([&] { return names->Text(); }).toUpper(), "ŁUCJA");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return form->Modified(); }); }));
  SaveScreen(QStringLiteral("enrollment-add"));

  // The filter gave no profile: the warning inside the modal form, then
  // the first profile chosen with the keyboard and saved again.
  Click(Gui([&] { return static_cast<TControl*>(form->btnSave); }));
  Answer("OK", "enrollment-add-profile");
  TLigComboBox* profile = form->frameStudentGeneral->ocbProfile;
  Click(Gui([&] { return static_cast<TControl*>(profile); }));
  Key(QStringLiteral("Down"));
  ASSERT_TRUE(WaitFor([&] { return profile->ItemIndex() >= 0; })) << "no profile chosen";
  Click(Gui([&] { return static_cast<TControl*>(form->btnSave); }));
  const bool saved = WaitFor([&] { return Value("SELECT COUNT(*)" + where) == "1"; });
  if (!saved) SaveScreen(QStringLiteral("FAILED-enrollment-add-save"));
  ASSERT_TRUE(saved) << "the new candidate was not saved";
  std::string forename = Value("SELECT FORENAME" + where);
  EXPECT_EQ(QString::fromStdString(forename).toUpper(), "ŁUCJA") << forename;
  EXPECT_EQ(Value("SELECT REC_KIND" + where), "3");
  EXPECT_EQ(Value("SELECT FAC" + where), "1");
  EXPECT_EQ(Value("SELECT MJR" + where), "1");
  const std::string id = Value("SELECT ID" + where);
  // A fresh form for the next candidate; closing it gives its number back.
  Click(Gui([&] { return static_cast<TControl*>(form->btnClose); }));
  // "Dane były zmieniane. Anulować je?": the fresh form holds nothing to keep.
  if (!WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE"), 3000)) Answer("Tak", "enrollment-add-close");
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));

  // The new candidate in the filtered list, found by its number: Ctrl+1
  // opens the search bar at the number's edit.
  Click(Gui([&] { return static_cast<TControl*>(g); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }))
      << "Ctrl+1 did not open the search by number";
  Type(number);
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }) ==
                                   QString::fromStdString(id); }))
      << "the search did not reach candidate " << number.toStdString();
  EXPECT_TRUE(Gui([&] { return w->lCandidate->Caption(); }).contains(QStringLiteral("ZIELIŃSKA")));
  SaveScreen(QStringLiteral("enrollment-add-found"));

  // Deleted after "Tak".
  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbDelete)); }));
  Answer("Tak", "enrollment-add-delete");
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id) == "0"; }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }) !=
                                   QString::fromStdString(id); }));

  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

// "Funkcje statystyczne" of the filtered list: "Kandydaci wg płci" from
// its menu opens the statistics window over the listed candidates.
// "Przenieś konto z podania": the number of the demo registration with an
// account typed into the prompt inside the window; the current candidate's
// new account read back. The built-in statistic of the statistics menu
// over the whole list: the simple window with the three counts.
TEST_F(EnrollmentScreenTest, AnAccountIsCopiedFromARegistrationAndABuiltInStatisticCounts) {
  TfrmEnrollment* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const QString owner = Gui([&] { return w->gCandidates->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  ASSERT_FALSE(owner.isEmpty());
  const std::string pref = Value("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = '261003'");
  ASSERT_FALSE(pref.empty());
  const std::string accounts = "SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE STUDCODE = 'A0261003' AND OWNER = " + owner.toStdString();
  ASSERT_EQ(Value(accounts), "0");
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Przenieś konto z podania")});
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  ASSERT_NE(box, nullptr);
  Settle(300);
  Type(QString::fromStdString(pref));
  SaveScreen(QStringLiteral("enrollment-account-from-registration"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_TRUE(WaitFor([&] { return Value(accounts) == "1"; })) << Value(accounts);
  Value("DELETE FROM C_VIRTUAL_ACC WHERE STUDCODE = 'A0261003'");

  Click(Gui([&] { return static_cast<TControl*>(w->btnStats); }));
  PopupMenu({QStringLiteral("Aktualni kandydaci - statystyka j.polskiego")});
  auto* s = dynamic_cast<TfrmStatistics*>(WaitForForm(QStringLiteral("TfrmStatistics")));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Gui([&] { return s->labStatName->Caption(); }), "Aktualni kandydaci - statystyka języka polskiego");
  const QStringList counts = Gui([&] { return s->Values.split(u'\n'); });
  ASSERT_EQ(counts.size(), 3);
  EXPECT_GT(counts[0].toInt(), 0);
  EXPECT_LE(counts[1].toInt() + counts[2].toInt(), counts[0].toInt());
  SaveScreen(QStringLiteral("enrollment-builtin-statistic"));
  Click(Gui([&] { return static_cast<TControl*>(s->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStatistics")));
  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

TEST_F(EnrollmentScreenTest, AStoredStatisticRunsOverTheFilteredList) {
  TfrmEnrollment* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  FilterInformatics(w);
  if (HasFatalFailure()) return;
  const int listed = Gui([&] { return w->gCandidates->CachedRowsCurrent(); });

  Click(Gui([&] { return static_cast<TControl*>(w->btnStats); }));
  PopupMenu({QStringLiteral("Kandydaci wg płci")});
  auto* s = dynamic_cast<TfrmStatistics*>(WaitForForm(QStringLiteral("TfrmStatistics")));
  ASSERT_NE(s, nullptr);
  TLigGrid* sg = s->ogStat;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sg->CachedRowsCurrent(); }) > 0; }));
  EXPECT_EQ(Gui([&] { return s->labStatName->Caption(); }), "Liczba kandydatów wg płci");
  const int total = Gui([&] {
    int sum = 0;
    for (int r = sg->FixedRows(); r < sg->FixedRows() + sg->CachedRowsCurrent(); ++r)
      sum += sg->GetCell(QStringLiteral("ILE"), r).trimmed().toInt();
    return sum;
  });
  EXPECT_EQ(total, listed);
  const std::string women =
      Value("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103) AND FAC = 1 AND MJR = 1 AND SEX = 'K'");
  const QString shownWomen = Gui([&] {
    for (int r = sg->FixedRows(); r < sg->FixedRows() + sg->CachedRowsCurrent(); ++r)
      if (sg->GetCell(QStringLiteral("SEX"), r).trimmed() == "K") return sg->GetCell(QStringLiteral("ILE"), r).trimmed();
    return QStringLiteral("0");
  });
  EXPECT_EQ(shownWomen.toStdString(), women);
  SaveScreen(QStringLiteral("enrollment-statistics"));
  Click(Gui([&] { return static_cast<TControl*>(s->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmStatistics")));

  Click(Gui([&] { return static_cast<TControl*>(w->btnReportMonitClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrollment")));
}

// The whole road of a candidate at the display, last in this file since the
// threshold rewrites the acceptance of the list: a new candidate of
// Informatyka through the form; his exam results (as the points page or the
// results import bring them); "Oblicz" in his form scores him with the
// demo's script; "Min. suma punktów" for one place and "Wykonaj" admits
// exactly the listed candidates at or above the threshold; "Uzupełnianie
// numerów albumu" gives him an album, "Przepisz kand. do bazy studentów"
// makes him a student, and the student list of F2 finds him by his album.
TEST_F(EnrollmentScreenTest, ANewCandidateIsScoredAdmittedMovedAndFoundInTheStudentList) {
  TfrmEnrollment* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  TLigGrid* g = w->gCandidates;
  FilterInformatics(w);
  if (HasFatalFailure()) return;

  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbInsert)); }));
  auto* form = dynamic_cast<TfrmEnrCandidateAE*>(WaitForForm(QStringLiteral("TfrmEnrCandidateAE")));
  ASSERT_NE(form, nullptr);
  const QString number = Gui([&] { return form->eCandNo->Text().trimmed(); });
  ASSERT_FALSE(number.isEmpty());
  Click(Gui([&] { return static_cast<TControl*>(form->eName); }));
  Type(QStringLiteral("DROGOWSKI"));
  Click(Gui([&] { return static_cast<TControl*>(form->ocbFirstname); }));
  Type(QStringLiteral("PIOTR"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return form->Modified(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(form->btnSave); }));
  Answer("OK", "road-add-profile");
  TLigComboBox* profile = form->frameStudentGeneral->ocbProfile;
  Click(Gui([&] { return static_cast<TControl*>(profile); }));
  Key(QStringLiteral("Down"));
  ASSERT_TRUE(WaitFor([&] { return profile->ItemIndex() >= 0; }));
  Click(Gui([&] { return static_cast<TControl*>(form->btnSave); }));
  const std::string where = " FROM E_STUDENTS WHERE NAME = 'DROGOWSKI' AND REC_KIND = 3";
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*)" + where) == "1"; })) << "the new candidate was not saved";
  const std::string id = Value("SELECT ID" + where);
  Click(Gui([&] { return static_cast<TControl*>(form->btnClose); }));
  if (!WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE"), 3000)) Answer("Tak", "road-add-close");
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));

  // His results of the school-leaving exam: mathematics and computing 100
  // each, which no demo candidate reaches; the study's scoring script.
  Server().Sql("UPDATE E_STUDENTS SET GCSE_TYPE = 1 WHERE ID = " + id);
  for (const char* v : {"1, 1, 100", "2, 1, 100"})
    Server().Sql("INSERT INTO ENR_POINTS (ENR_CAND_ID, CD_EXAM_NAME, CD_EXAM_TYPE, POINTS) VALUES (" + id + ", " + v + ")");
  const std::string vector = "FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0 AND STYP = (SELECT STYP" + where +
                             ") AND SSYS = (SELECT SSYS" + where + ")";
  if (Value("SELECT COUNT(*) FROM REG_MAJORS WHERE " + vector) == "0")
    Server().Sql("INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME, SCRIPT_ID) SELECT UNV, "
                 "BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, 'Informatyka', 'INF9', (SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = "
                 "'punkty_kandydata')" + where);

  // Found by his number and opened; "Oblicz" runs the script.
  Click(Gui([&] { return static_cast<TControl*>(g); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }));
  Type(number);
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString() == id; }));
  Click(Gui([&] { return static_cast<TControl*>(w->LigNav->Button(onbEdit)); }));
  form = dynamic_cast<TfrmEnrCandidateAE*>(WaitForForm(QStringLiteral("TfrmEnrCandidateAE")));
  ASSERT_NE(form, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(form->btnRecountPoints); }));
  // MAT 100 * 1.0 and INF 100 * 0.5.
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT POINTS_MANUAL" + where) == "1"; }));
  ASSERT_EQ(std::stod(Value("SELECT ENR_SCORE_TOTAL" + where)), 150.0);
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return form->eScoreTotal->Text(); }) == "150"; }));
  SaveScreen(QStringLiteral("road-scored"));
  Click(Gui([&] { return static_cast<TControl*>(form->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrCandidateAE")));

  // The threshold for one place over the listed candidates, and "Wykonaj".
  const std::string filter = Gui([&] { return g->SQL_Filter.toStdString(); });
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Min. suma punktów")});
  auto* m = dynamic_cast<TfrmEnrMinSum*>(WaitForForm(QStringLiteral("TfrmEnrMinSum")));
  ASSERT_NE(m, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(m->eVacants); }));
  Key(QStringLiteral("End BackSpace BackSpace BackSpace"));
  Type(QStringLiteral("1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->btnCountMinSum->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(m->btnCountMinSum); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return m->eAccepted->Text(); }) == "1"; }));
  EXPECT_EQ(Gui([&] { return m->eThreshold->Text(); }), "150");
  Click(Gui([&] { return static_cast<TControl*>(m->btnExecute); }));
  Answer("Tak", "road-admit-question");
  const std::string yes = Postgres() ? "TRUE" : "'T'";
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT ENR_ACCEPTED" + where) == (Postgres() ? "t" : "T"); }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE (" + filter + ") AND ENR_ACCEPTED = " + yes), "1")
      << "exactly the candidates at or above the threshold";
  EXPECT_EQ(Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")) != nullptr; }), false) << "no message after the marking";
  SaveScreen(QStringLiteral("road-admitted"));
  Click(Gui([&] { return static_cast<TControl*>(m->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrMinSum")));

  // His album, then the move; the current row selected with Space.
  // He is found by his number again (Ctrl+1) and selected with Space.
  const auto selectHim = [&] {
    Click(Gui([&] { return static_cast<TControl*>(g); }));
    Key(QStringLiteral("ctrl+1"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->pSearching->Visible() && w->eNumber->Focused(); }); }));
    // The number left there by the last search, erased.
    Key(QStringLiteral("End") + QStringLiteral(" BackSpace").repeated(Gui([&] { return int(w->eNumber->Text().size()); })));
    Type(number);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(
        WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString() == id; }));
    if (!Gui([&] { return g->IsAnyRowSelected(); })) Key(QStringLiteral("space"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->IsAnyRowSelected(); }); })) << "Space selected no row";
  };
  selectHim();
  if (HasFatalFailure()) return;
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Operacje grupowe"), QStringLiteral("Uzupełnianie numerów albumu")});
  for (int i = 0; i < 4 && WaitForForm(QStringLiteral("TfrmMonit"), 3000); ++i) {
    TCustomForm* box = Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")); });
    SaveScreen(QStringLiteral("road-album-%1").arg(i));
    TControl* b = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
    if (!b) b = Gui([&] { return FindByCaption(box, QStringLiteral("OK")); });
    if (b) Click(b);
    else Key(QStringLiteral("Return"));
    WaitFor([&] { return Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")) != box; }); });
  }
  ASSERT_TRUE(WaitFor([&] { return Value("SELECT ALBUM" + where) != "0"; })) << "no album given";
  const std::string album = Value("SELECT ALBUM" + where);
  if (!Gui([&] { return g->IsAnyRowSelected() && g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toStdString() == id; })) {
    selectHim();
    if (HasFatalFailure()) return;
  }
  Click(Gui([&] { return static_cast<TControl*>(w->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Operacje grupowe"), QStringLiteral("Przepisz kand. do bazy studentów")});
  auto* d = dynamic_cast<TfrmMoveCandToStud*>(WaitForForm(QStringLiteral("TfrmMoveCandToStud")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Gui([&] { return d->eWithAlbum->Text(); }), "1");
  Click(Gui([&] { return static_cast<TControl*>(d->btnExecute); }));
  Answer("Tak", "road-move-question", false);
  Answer("OK", "road-move-done");
  const std::string student = " FROM E_STUDENTS WHERE ID = " + id;
  EXPECT_EQ(Value("SELECT REC_KIND" + student), "1");
  EXPECT_EQ(Value("SELECT ALBUM" + student), album);
  Click(Gui([&] { return static_cast<TControl*>(d->btnClose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMoveCandToStud")));

  // F2: the student list finds him by his album.
  Gui([&] {
    g->SetFocus();
    return 0;
  });
  Key(QStringLiteral("F2"));
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* sg = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return sg->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QString::fromStdString(album));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return sg->GetCurrentRowCell("ALBUM").trimmed(); }).toStdString() == album &&
                                   Gui([&] { return sg->GetCurrentRowCell("NAME").trimmed(); }).toUpper() == "DROGOWSKI"; }))
      << "F2 did not find the new student " << album;
  SaveScreen(QStringLiteral("road-student-found"));
  for (const char* cls : {"TfrmDidStudentsList", "TfrmEnrollment"})
    if (TCustomForm* f = Gui([&] { return ShownForm(QString::fromLatin1(cls)); })) {
      Gui([&] { f->Close(); });
      EXPECT_TRUE(WaitForNoForm(QString::fromLatin1(cls)));
    }
}

}  // namespace
