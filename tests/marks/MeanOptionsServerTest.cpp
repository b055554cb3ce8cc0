// The means' options window and the copying of means offscreen against the
// stand-in on both databases: the option string the window builds from its
// controls (the defaults, a general mean, the two semester ranges, the
// statuses and forms by their codes, the components' file), the templates
// saved, updated by a name in other letter case, loaded and deleted by
// their position flags and read back from D_MEANSET; the student list's
// "Obliczanie średnich" running "25" with the window's options and the mean
// read back; "Przepisywanie średnich" through the list with the rights on
// the registration positions, per student or in one statement, a NULL
// source kept, the forced semester and a refused update. Pictures.

#include <QFile>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "marks/Marks.Units.h"
#include "marks/taDidCopyMeans.h"
#include "marks/taDidCountMeanMonit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "security/taUserFuncRights.h"
#include "shell/settings/taSettings.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/marks/MarksMessages.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// Two semesters far from real data, A the winter and B the summer of one year. They are kept as
// text because they are pasted into SQL and compared with the option string; TearDown deletes them
// by these codes.
constexpr const char* kSemA = "20971";
constexpr const char* kSemB = "20972";

class MeanOptionsServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    Capture = CaptureMarksMessages(Msgs);
    DirectOk(QString("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (%1, %1, '2097/2098 zimowy', '%1')").arg(kSemA));
    DirectOk(QString("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (%1, %1, '2097/2098 letni', '%1')").arg(kSemB));
    // The new semesters must be in the tables before the refresh, or the windows' semester lists
    // would not offer them.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    // Semester B is the one the windows choose at first, which the tests of the defaults rely on.
    TASettings()->CurSem = kSemB;
    MeanDictionary();
    // MEAN_DID starts at 1.5 for the three, a value no source holds, so an untouched student reads
    // as "150". MEAN6 is 3.25 but NULL for 97202, which gives the case of a source without a
    // value.
    for (int album : {97201, 97202, 97203})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, SEMNO, "
                       "REC_KIND, MEAN_DID, MEAN6) VALUES (1, %1, 1, 'Średni%1', 'Jan', 'M', 1, 1, 0, 0, 3, 1, 1.5, %2)")
                   .arg(album)
                   .arg(album == 97202 ? "NULL" : "3.25"));
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('MO01', 'Średnie A', 'A', 1, 1, 0, 3)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('MO01', 1, 4, 30, 1)");
    Msgs->Clear();
  }
  void TearDown() override {
    // The windows go first, while the rows, the dictionaries and the settings they were opened on
    // still exist.
    if (Window) Window->Free();
    Window = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Server) {
      // The marks are found through the courses' albums, so they must be deleted before the
      // courses.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 97201 AND 97203)");
      Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 97201 AND 97203");
      Direct("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 97201 AND 97203");
      Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 97201 AND 97203");
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD = 'MO01'");
      Direct("DELETE FROM D_OFFER WHERE CODE = 'MO01'");
      // Templates are removed by the start of their name, so a template saved by a test must have
      // a name that begins with "Test".
      Direct("DELETE FROM D_MEANSET WHERE UPPER(NAME) LIKE 'TEST%'");
      Direct(QString("DELETE FROM DIC_SEM WHERE CD IN (%1, %2)").arg(kSemA, kSemB));
    }
    // The hooks are global. Clearing them keeps a test that installed the marks' windows from
    // changing the next one.
    MeanOptionsWindowHook = nullptr;
    CountMeanOptionsHook = nullptr;
    CopyMeansHook = nullptr;
    // The library is a shared instance that outlives the test, so it is read again once the two
    // semesters are deleted.
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    Capture.reset();
    DidListTest::TearDown();
  }
  // A Boolean as an SQL literal: true or false on PostgreSQL, 'T' or 'N' on the other database.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "true" : "false") : (AValue ? "'T'" : "'N'"); }
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // Creates the means' dictionary with the codes 1 to 8 when the database has none. An existing
  // one is left as it is, and TearDown does not remove it, so later tests find it.
  void MeanDictionary() {
    if (Value("SELECT COUNT(*) FROM G_DICTIONARIES WHERE NAME='DIC_MEAN'") != "0") return;
    DirectOk(QString("INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES "
                     "('DIC_MEAN', 'Średnie', 'Średnie', 'Średnie', %1, %2, 'nme')")
                 .arg(B(true), B(false)));
    for (int m = 1; m <= 8; ++m)
      DirectOk(QString("INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, SHT, ARC) SELECT ID, %1, %1, "
                       "'średnia %1', 'S%1', %2 FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN'")
                   .arg(m)
                   .arg(B(false)));
  }
  // Adds a student's semester header, where MEAN1 is the mean of that semester. AMean1 is pasted
  // as SQL, so it is a number as text or NULL.
  void Header(int AAlbum, const char* ASem, const QString& AMean1 = "NULL") {
    DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, SEMNO, MEAN1) VALUES "
                     "(1, %1, 1, %2, 1, 1, 0, 0, 1, %3)")
                 .arg(AAlbum)
                 .arg(ASem, AMean1));
  }
  // Gives a window in its start state and frees the one before it, so a pointer from an earlier
  // call must not be used afterwards.
  TfrmDidCountMeanMonit* MeanWindow() {
    if (Window) Window->Free();
    Window = Make<TfrmDidCountMeanMonit>(nullptr);
    return Window;
  }
  // Returns the position of an item by its exact text, or -1. Callers assert on it before using it
  // as an index.
  static int ItemOf(const TLigListBox* AList, const QString& AText) {
    for (int i = 0; i < AList->Count(); ++i)
      if (AList->Items().Get(i) == AText) return i;
    return -1;
  }
  // Fields count from 1, as in the tests' tables. A field past the end gives an empty text, the
  // same as an empty field.
  static QString Field(const QString& AOptions, int AField) { return AOptions.split("{#}").value(AField - 1); }
  // The student list showing the three students.
  TFrameDidStudentsList* Students() {
    // The list is kept in List for TearDown, so a test calls this once.
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    TLigGrid* g = List->FrameDidStudentsList->gStudents;
    SettleGrid(g);
    // The album range is added to the filter the list already has, so its own conditions stay in
    // force. The grid is settled before and after, as rows still loading would disturb the
    // selection and the counts.
    g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM BETWEEN 97201 AND 97203");
    SettleGrid(g);
    g->Refresh();
    SettleGrid(g);
    return List->FrameDidStudentsList;
  }
  QString Png(const QString& AName) const {
    return TestEnv::BinaryDir() + QString("/tests/marks/%1-%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  QString StudentID(int AAlbum) { return Value(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM = %1").arg(AAlbum)); }
  // The mean is read as a whole number of hundredths, so both databases give the same text: 4.75
  // reads as "475" and 1.5 as "150".
  QString MeanDid(int AAlbum) {
    return Value(QString("SELECT CAST(MEAN_DID * 100 AS INTEGER) FROM E_STUDENTS WHERE ALBUM = %1").arg(AAlbum));
  }

  std::unique_ptr<UiTest::MessageCapture> Capture;
  TfrmDidCountMeanMonit* Window = nullptr;
  TfrmDidStudentsList* List = nullptr;
};

// ---------------------------------------------------------------- options

TEST_P(MeanOptionsServerTest, TheWindowsControlsGiveTheOptionString) {
  const QString t = AP::Session().CharTrue(), f = AP::Session().CharFalse();
  TfrmDidCountMeanMonit* w = MeanWindow();
  // The defaults in full, 18 fields: mean 1 in the third, no scale in the fourth, the current
  // semester in the fifth, the didactic range with nothing chosen in the sixth. Later cases name
  // just the fields they change.
  EXPECT_EQ(w->OptionString(), QString("{#}N{#}1{#}0{#}%1{#}%2{$}{#}{#}{#}N{#}N{#}T{#}{#}1{#}1{#}1{#}N{#}N{#}N").arg(kSemB, t));
  EXPECT_TRUE(w->ocbSem->Enabled());
  EXPECT_TRUE(w->bbOK->Enabled());
  EXPECT_FALSE(w->lbCourseForms->Enabled());
  EXPECT_TRUE(w->olbSemCDs->Enabled());
  EXPECT_FALSE(w->olbSemNos->Enabled());
  // Positions are looked up by name, since they depend on what else the dictionaries hold.
  const int semA = ItemOf(w->olbSemCDs, "2097/2098 zimowy"), semB = ItemOf(w->olbSemCDs, "2097/2098 letni");
  ASSERT_GE(semA, 0);
  ASSERT_GE(semB, 0);
  const int lecture = ItemOf(w->lbCourseForms, "Wykład");
  ASSERT_GE(lecture, 0);
  const QString lectureCD = Value("SELECT CD FROM DIC_CRSFRM WHERE NME = 'Wykład'");
  // The lowest code other than 0 is expected to be the first item of the status list, which the
  // case below checks by position 0.
  const QString studying = Value("SELECT MIN(CD) FROM DIC_SEMSTATUS WHERE CD <> 0");
  const QString scale = Value("SELECT MIN(CD) FROM DIC_SCALES WHERE CD <> 0");
  ASSERT_FALSE(studying.isEmpty());
  ASSERT_FALSE(scale.isEmpty());

  struct TCase {
    const char* What;
    std::function<void(TfrmDidCountMeanMonit*)> Change;
    // Expected values by field number; fields not named here are not compared.
    std::map<int, QString> Fields;
    // Needs stating just for the general mean, which belongs to no semester and switches the
    // semester box off.
    bool SemEnabled = true;
  };
  const TCase cases[] = {
      {"a general mean disables the semester and sends 0",
       [](TfrmDidCountMeanMonit* W) { W->ocbMeanNo->SelectItemByKey("6"); },
       {{3, "6"}, {5, "0"}},
       false},
      {"the semesters of study 1 and 3",
       [](TfrmDidCountMeanMonit* W) {
         // Positions count from 0 and semesters of study from 1, so items 0 and 2 are sent as
         // (1,3).
         W->orbSemNo->SetChecked(true);
         W->olbSemNos->SetItemChecked(0, true);
         W->olbSemNos->SetItemChecked(2, true);
       },
       {{6, f + "{$}(1,3)"}}},
      {"two didactic semesters by their codes",
       [&](TfrmDidCountMeanMonit* W) {
         // Semester B is checked first on purpose: the codes must follow the order of the list,
         // not the order of checking.
         W->olbSemCDs->SetItemChecked(semB, true);
         W->olbSemCDs->SetItemChecked(semA, true);
       },
       {{6, t + "{$}(" + (semA < semB ? QString("%1,%2").arg(kSemA, kSemB) : QString("%1,%2").arg(kSemB, kSemA)) + ")"}}},
      {"a semester status by its code",
       [](TfrmDidCountMeanMonit* W) { W->olbSemStatus->SetItemChecked(0, true); },
       {{7, "(" + studying + ")"}, {8, ""}}},
      {"a form checked while the selection is on",
       [&](TfrmDidCountMeanMonit* W) {
         // The form reaches the option string while this box is on. The next case checks the same
         // form with the box off and expects an empty field.
         W->cbEnableCourseFormSelect->SetChecked(true);
         W->lbCourseForms->SetItemChecked(lecture, true);
       },
       {{12, "(" + lectureCD + ")"}}},
      {"a form checked while the selection is off",
       [&](TfrmDidCountMeanMonit* W) { W->lbCourseForms->SetItemChecked(lecture, true); },
       {{12, ""}}},
      {"a scale, exams only, the last mark, weighted",
       [&](TfrmDidCountMeanMonit* W) {
         W->ocbScaleId->SelectItemByKey(scale);
         W->ocbMarkKind->SelectItemByKey("2");
         W->ocbMarkNo->SelectItemByKey("3");
         W->orbCPWeight->SetChecked(true);
       },
       {{4, scale}, {13, "2"}, {14, "3"}, {15, "2"}}},
      {"the boxes",
       [](TfrmDidCountMeanMonit* W) {
         for (TLigCheckBox* b : {W->ocbUseFrame, W->ocbRewriteCrs, W->ocbRepeatCrs, W->chbSkipWhenNoMark, W->cbOneMarkMean})
           b->SetChecked(true);
         // This box is on at the start, as the T in field 11 of the defaults shows, so the case
         // has to switch it off to see a change.
         W->cbSkipOverFrame->SetChecked(false);
       },
       {{2, "T"}, {9, "T"}, {10, "T"}, {11, "N"}, {16, "T"}, {17, "T"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new window for each case, so that no choice carries over into the next.
    TfrmDidCountMeanMonit* x = MeanWindow();
    c.Change(x);
    x->UpdateControls();
    const QString options = x->OptionString();
    // The count is checked first because Field gives an empty text for a missing field, and a
    // string cut short would then pass the cases that expect one.
    ASSERT_EQ(options.split("{#}").size(), 18) << options.toStdString();
    for (const auto& [n, v] : c.Fields) EXPECT_EQ(Field(options, n), v) << "field " << n;
    EXPECT_EQ(x->ocbSem->Enabled(), c.SemEnabled);
    EXPECT_TRUE(x->bbOK->Enabled());
  }
  // A semester mean without a semester: no OK.
  w = MeanWindow();
  w->ocbSem->SetItemIndex(-1);
  w->UpdateControls();
  EXPECT_FALSE(w->bbOK->Enabled());
  // The handler is called directly, past the disabled button, to show that it checks the semester
  // itself and does not close the window.
  w->OKClick();
  EXPECT_EQ(w->ModalResult(), mrNone);
}

TEST_P(MeanOptionsServerTest, TheComponentsFileComesFromTheSaveDialog) {
  TempDir dir;
  const QString file = dir.File("skladowe.txt");
  struct TCase {
    const char* What;
    bool Checked;
    QString Chosen;
    // Existing puts a file under the chosen name beforehand; Replace is the answer to the question
    // whether to overwrite it.
    bool Existing, Replace;
    QString Field1, Field18;
    int Dialogs;
  };
  const TCase cases[] = {
      {"not asked", false, file, false, false, "", "N", 0},
      {"a name chosen", true, file, false, false, file, "T", 1},
      {"no name: the option goes", true, "", false, false, "", "N", 1},
      {"an existing file replaced", true, file, true, true, file, "T", 1},
      {"an existing file kept: asked again, then no name", true, file, true, false, "", "N", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The file left by the case before would bring up the question again, so it is removed and
    // made anew just where the case wants it.
    QFile::remove(file);
    if (c.Existing) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int calls = 0;
    QString filter, ext;
    // The first dialog returns the case's name and later ones return none. With a kept file the
    // path is: name given, "No" to the question, second dialog without a name, option switched
    // off, two dialogs in all.
    UiTest::SaveDialogResponder responder([&](const TSaveDialog& D) {
      filter = D.Filter;
      ext = D.DefaultExt;
      return ++calls == 1 ? c.Chosen : QString();
    });
    Msgs->Clear();
    Msgs->Answers = {c.Replace};
    TfrmDidCountMeanMonit* w = MeanWindow();
    w->cbSaveMeanElements->SetChecked(c.Checked);
    w->OKClick();
    // The window closes with OK in every case; giving no file name drops the components' file, not
    // the calculation.
    EXPECT_EQ(w->ModalResult(), mrOk);
    EXPECT_EQ(calls, c.Dialogs);
    EXPECT_EQ(Msgs->Of("question").size(), c.Existing ? 1 : 0);
    const QString options = w->OptionString();
    // The option string may carry the platform's own separators, so the path is brought to forward
    // slashes before the comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(Field(options, 1)), c.Field1);
    EXPECT_EQ(Field(options, 18), c.Field18);
    EXPECT_EQ(w->cbSaveMeanElements->Checked(), c.Field18 == "T");
    if (c.Dialogs > 0) {
      EXPECT_EQ(ext, "txt");
      EXPECT_EQ(filter, "Dokument tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*");
    }
  }
}

TEST_P(MeanOptionsServerTest, TemplatesAreSavedLoadedAndDeletedByName) {
  // The tail shared by the queries below. Reading a single column through it makes sense just
  // while one template of the test exists; later steps use it for counting.
  const QString row = "FROM D_MEANSET WHERE UPPER(NAME) LIKE 'TEST%'";
  TfrmDidCountMeanMonit* w = MeanWindow();
  const int semA = ItemOf(w->olbSemCDs, "2097/2098 zimowy");
  const int lecture = ItemOf(w->lbCourseForms, "Wykład");
  ASSERT_GE(semA, 0);
  ASSERT_GE(lecture, 0);
  // An empty name, and a name not listed for loading or deleting.
  Msgs->Clear();
  // Three refusals in a row: saving without a name, then loading and deleting under a name that is
  // not listed. Each leaves one warning, compared below in this order.
  EXPECT_FALSE(w->SaveTemplate());
  w->cbMeanTemplateName->SetText("Test nieznany");
  EXPECT_FALSE(w->LoadTemplate());
  EXPECT_FALSE(w->DeleteTemplate());
  EXPECT_EQ(Msgs->Of("warning"), (QStringList{"Błąd zapisu. Podaj nazwę szablonu.",
                                              "Przed wczytaniem wpisz lub wybierz nazwę szablonu z listy !",
                                              "Przed usunięciem wpisz lub wybierz nazwę szablonu z listy !"}));
  EXPECT_EQ(Value("SELECT COUNT(*) " + row), "0");

  // Semesters of study 2 and 4, an exam mean of the first mark, weighted,
  // forms chosen; the components saved.
  w->cbMeanTemplateName->SetText("Test Szablon");
  w->orbSemNo->SetChecked(true);
  w->olbSemNos->SetItemChecked(1, true);
  w->olbSemNos->SetItemChecked(3, true);
  w->olbSemEndStatus->SetItemChecked(1, true);
  w->cbEnableCourseFormSelect->SetChecked(true);
  w->lbCourseForms->SetItemChecked(lecture, true);
  w->ocbMeanNo->SelectItemByKey("2");
  w->ocbSem->SelectItemByKey(kSemA);
  w->ocbMarkKind->SelectItemByKey("2");
  w->ocbMarkNo->SelectItemByKey("2");
  w->orbCPWeight->SetChecked(true);
  w->ocbUseFrame->SetChecked(true);
  w->cbSaveMeanElements->SetChecked(true);
  w->UpdateControls();
  // Taken before the save, because a successful save reloads the window and puts the controls back
  // to their start items. The load further down is compared with this text.
  const QString chosen = w->OptionString();
  ASSERT_TRUE(w->SaveTemplate());
  ASSERT_EQ(Value("SELECT COUNT(*) " + row), "1");
  // The form flags are one T or N for each item of the list, in its order. The text is built from
  // the window's list, since the number of forms depends on the dictionary.
  const QString forms = [&] {
    QStringList f;
    for (int i = 0; i < w->lbCourseForms->Count(); ++i) f << (i == lecture ? "T" : "N");
    return f.join(",");
  }();
  EXPECT_EQ(Value("SELECT NAME " + row), "Test Szablon");
  // Ten flags by position: items 1 and 3 were checked, so the second and the fourth are T.
  EXPECT_EQ(Value("SELECT SEM_NO_RANGE " + row), "N,T,N,T,N,N,N,N,N,N");
  EXPECT_EQ(Value("SELECT COALESCE(SEM_DID_RANGE, '-') " + row), "-") << "the range not chosen is not kept";
  EXPECT_EQ(Value("SELECT CRS_FORMS " + row), forms);
  EXPECT_EQ(Value("SELECT MEAN_NO " + row), "2");
  EXPECT_EQ(Value("SELECT SEM_CD " + row), kSemA);
  EXPECT_EQ(Value("SELECT MARK_KIND " + row) + Value("SELECT MARK_NO " + row), "22");
  // Four flags read together: the frame and the saved components were switched on, the courses
  // over the frame are on by default, and the repeated courses stay off.
  EXPECT_EQ(Value("SELECT USE_FRAME " + row) + Value("SELECT SAVE_MEAN_ELEMENTS " + row) +
                Value("SELECT OVERFRAME_COURSES " + row) + Value("SELECT REPEATED_COURSES " + row),
            "TTTN");
  // The weighting is stored as the database's own Boolean, unlike the T and N texts above, hence
  // True() from the base fixture.
  EXPECT_EQ(Value("SELECT WEIGHTED_MARKS " + row), True());
  EXPECT_TRUE(Value("SELECT SEM_END_STATUS_CDS " + row).startsWith("N,T"));
  // The reload gave the start items back and listed the template.
  EXPECT_EQ(w->ocbMeanNo->ItemIndex(), 0);
  EXPECT_EQ(w->ocbMarkKind->ItemIndex(), 0);
  // The list of names carries the row's ID as the key of the new template.
  EXPECT_GE(w->cbMeanTemplateName->KeyItems().IndexOf(Value("SELECT ID " + row)), 0);

  // A fresh window loads it by the name in other letter case.
  w = MeanWindow();
  // The selection is switched off first, so it is the load that must switch it on again.
  w->cbEnableCourseFormSelect->SetChecked(false);
  w->cbMeanTemplateName->SetText("test szablon");
  ASSERT_TRUE(w->LoadTemplate());
  // The box takes over the stored spelling in place of the one typed.
  EXPECT_EQ(w->cbMeanTemplateName->Text(), "Test Szablon");
  EXPECT_TRUE(w->orbSemNo->Checked());
  EXPECT_TRUE(w->lbCourseForms->Enabled());
  // One comparison covers the whole window: whatever the template failed to store or restore would
  // change the option string.
  EXPECT_EQ(w->OptionString(), chosen);

  // Saved again under that name with didactic semesters: the one row is
  // updated, and loading chooses them.
  w->cbMeanTemplateName->SetText("TEST SZABLON");
  // The other range is chosen now, so the update must empty the number range and the forms kept by
  // the first save, not just write the new values beside them.
  w->orbSemDid->SetChecked(true);
  w->olbSemCDs->SetItemChecked(semA, true);
  w->cbEnableCourseFormSelect->SetChecked(false);
  w->UpdateControls();
  ASSERT_TRUE(w->SaveTemplate());
  EXPECT_EQ(Value("SELECT COUNT(*) " + row), "1");
  EXPECT_EQ(Value("SELECT COALESCE(SEM_NO_RANGE, '-') " + row), "-");
  EXPECT_EQ(Value("SELECT COALESCE(CRS_FORMS, '-') " + row), "-");
  w = MeanWindow();
  // Switched on beforehand, so that the change made by the load can be seen.
  w->cbEnableCourseFormSelect->SetChecked(true);
  w->cbMeanTemplateName->SetText("Test Szablon");
  ASSERT_TRUE(w->LoadTemplate());
  EXPECT_TRUE(w->orbSemDid->Checked());
  EXPECT_TRUE(w->olbSemCDs->IsItemChecked(semA));
  EXPECT_FALSE(w->cbEnableCourseFormSelect->Checked()) << "an empty form list switches the selection off";
  EXPECT_EQ(Field(w->OptionString(), 6), AP::Session().CharTrue() + "{$}(" + kSemA + ")");

  // An older row holding both ranges loads the number range; flags other
  // than T and N and items past the text are left alone.
  DirectOk(QString("INSERT INTO D_MEANSET (NAME, MEAN_NO, SEM_CD, SEM_DID_RANGE, SEM_NO_RANGE, SEM_STATUS_CDS, MARK_KIND, "
                   "MARK_NO, SCALE_ID, WEIGHTED_MARKS) VALUES ('Test oba', 1, %1, 'T', 'N,x,T', 'T', 1, 1, 0, %2)")
               .arg(kSemA, B(false)));
  w = MeanWindow();
  // Items 1 and 5 are checked before the load. The stored "N,x,T" clears item 0, leaves item 1 for
  // its x, checks item 2 and ends before item 5, which gives semesters 2, 3 and 6.
  w->olbSemNos->SetItemChecked(1, true);
  w->olbSemNos->SetItemChecked(5, true);
  w->cbMeanTemplateName->SetText("Test oba");
  ASSERT_TRUE(w->LoadTemplate());
  EXPECT_TRUE(w->orbSemNo->Checked());
  EXPECT_EQ(Field(w->OptionString(), 6), AP::Session().CharFalse() + "{$}(2,3,6)");

  // A hostile name is only a name.
  const QString hostile = "Test'); DELETE FROM D_MEANSET; --";
  // The quote and the semicolon must be stored as part of the text. The count of 3 stands for
  // "Test Szablon", "Test oba" and this row; the query below doubles the quote to write the same
  // name as a literal.
  w->cbMeanTemplateName->SetText(hostile);
  ASSERT_TRUE(w->SaveTemplate());
  EXPECT_EQ(Value("SELECT COUNT(*) " + row), "3");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_MEANSET WHERE NAME = 'Test''); DELETE FROM D_MEANSET; --'"), "1");

  // A refused save keeps the window as it is; a delete removes the row.
  Script("02", "*'Test odrzucony'*", "ERROR{#}B009:Odmowa{#}", true);
  Msgs->Clear();
  w->cbMeanTemplateName->SetText("Test odrzucony");
  // A value other than the start item, since a reload would put the list back to its first
  // position and so show itself.
  w->ocbMarkKind->SelectItemByKey("3");
  EXPECT_FALSE(w->SaveTemplate());
  EXPECT_TRUE(Msgs->Of("error").contains("Nie powiodła się zmiana zawartości rekordu !"));
  EXPECT_EQ(w->ocbMarkKind->SelectedKey(), "3") << "no reload after a failure";
  EXPECT_EQ(Value("SELECT COUNT(*) " + row), "3");
  // Deleting finds the template in other letter case too, as loading does.
  w->cbMeanTemplateName->SetText("test OBA");
  ASSERT_TRUE(w->DeleteTemplate());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_MEANSET WHERE NAME = 'Test oba'"), "0");
  // The name must leave the window's list as well as the table.
  EXPECT_EQ(w->cbMeanTemplateName->Items().IndexOf("Test oba"), -1);
  UiTest::GrabToPng(w, Png("mean-options"));
}

// The list's item opens the window and sends its options for each
// student; the mean is in the semester's header.
TEST_P(MeanOptionsServerTest, TheListsMeansItemSendsTheWindowsOptions) {
  // The list reaches the marks' windows through hooks, which are installed before the list is
  // opened.
  InstallMarksUnitHooks();
  // The code of the mark 5 is read from the dictionary. It is the one mark of each student below,
  // so the mean must come out as 5.
  const QString pass = Value("SELECT MIN(CD) FROM DIC_MARK WHERE SHT='5'");
  // The headers must exist beforehand, as the mean is read back from their MEAN1. The third
  // student gets none and is not selected.
  for (int album : {97201, 97202}) Header(album, kSemB);
  for (int album : {97201, 97202}) {
    DirectOk(QString("INSERT INTO D_COURSES (SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, HR, CP) VALUES "
                     "(%1, %2, 'MO01', 1, 1, %3, 1, 30, 4)")
                 .arg(kSemB, B(false))
                 .arg(album));
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, DEL) SELECT MAX(ID), 1, %1, %2 FROM D_COURSES WHERE "
                     "ALBUM=%3")
                 .arg(pass, B(false))
                 .arg(album));
  }
  TFrameDidStudentsList* f = Students();
  TMenuItem* means = f->FindFunctionsItem("mniObliczanieSrednich");
  ASSERT_NE(means, nullptr);
  ASSERT_TRUE(means->Enabled());
  TLigGrid* g = f->gStudents;
  // The selection holds the students' IDs, not their albums.
  g->SelectedRows->Add(StudentID(97201));
  g->SelectedRows->Add(StudentID(97202));
  QString sent;
  bool cancel = false;
  // One responder serves both halves of the test; the cancel flag, captured by reference, turns
  // the second opening into a cancelled one.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmDidCountMeanMonit*>(&AForm);
    if (!w) return;
    if (cancel) {
      w->bbCancel->Click();
      return;
    }
    w->ocbRepeatCrs->SetChecked(true);
    w->ocbSem->SelectItemByKey(kSemB);
    w->UpdateControls();
    // Read just before OK, so it is the window's final choice that is compared with what was sent.
    sent = w->OptionString();
    w->bbOK->Click();
  });
  ClearLog();
  means->Click();
  EXPECT_EQ(responder.Calls(), 1);
  const auto calls = Log("25");
  // One call for each selected student, in the order of selection.
  ASSERT_EQ(calls.size(), 2);
  // The first field, the components' file name, is not sent. The call puts the session's code and
  // the student's key in front of the remaining fields.
  const QString rest = sent.section("{#}", 1);
  EXPECT_EQ(calls[0].Body, QString("%1{#}1{#}97201{#}1{#}").arg(AP::Session().VerTemplCD()) + rest);
  EXPECT_TRUE(calls[1].Body.startsWith(QString("%1{#}1{#}97202{#}1{#}N{#}1{#}0{#}%2{#}").arg(AP::Session().VerTemplCD()).arg(kSemB)))
      << calls[1].Body.toStdString();
  // With the first field cut off the numbers move by one: field 9 here is field 10 of the window's
  // string.
  EXPECT_EQ(Field(rest, 9), "T") << "the repeated courses, as the window had them";
  for (int album : {97201, 97202})
    EXPECT_EQ(Value(QString("SELECT CAST(MEAN1 AS INTEGER) FROM D_STDSEM WHERE ALBUM=%1 AND SEM=%2").arg(album).arg(kSemB)), "5");
  // Cancelled: nothing sent.
  cancel = true;
  // Without this the two calls of the first half would still be in the log.
  ClearLog();
  means->Click();
  EXPECT_EQ(responder.Calls(), 2);
  EXPECT_TRUE(Log("25").isEmpty());
}

// ---------------------------------------------------------------- copying

TEST_P(MeanOptionsServerTest, TheCopyDestinationsFollowTheRights) {
  TFrameDidStudentsList* f = Students();
  struct TCase {
    const char* What;
    // An entry listed here takes a right away; the case with no entries offers all four
    // destinations.
    QStringList Withheld;
    QStringList Keys;
  };
  const TCase cases[] = {
      {"all rights", {}, {"MEAN_DID", "MEAN_STIP", "UNV_REGPOS", "FAC_REGPOS"}},
      {"neither position", {"pUnvReg", "pFacReg"}, {"MEAN_DID", "MEAN_STIP"}},
      {"the faculty's only", {"pUnvReg"}, {"MEAN_DID", "MEAN_STIP", "FAC_REGPOS"}},
  };
  // The rights are a global pointer. It is set to a local object in each round and put back before
  // that object goes out of scope, so the checks in the loop must be EXPECT: an ASSERT would leave
  // the pointer behind.
  TUserFuncRights* const before = UserFuncRights;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TUserFuncRights rights;
    for (const QString& w : c.Withheld) rights.Add(std::make_unique<TUserFuncRight>("frmStudentAE", w, 0, 1));
    UserFuncRights = &rights;
    auto* w = Make<TfrmCopyMeans>(nullptr);
    QStringList keys;
    for (int i = 0; i < w->ocbDest->KeyItems().Count(); ++i) keys << w->ocbDest->KeyItems().Get(i).trimmed();
    EXPECT_EQ(keys, c.Keys);
    // The sources: the means' dictionary; the first is chosen.
    EXPECT_EQ(w->ocbSource->Items().Count(), Value("SELECT COUNT(*) FROM G_DIC_VALUES V JOIN G_DICTIONARIES D ON "
                                                   "D.ID = V.GDICTIONARIES_ID WHERE D.NAME = 'DIC_MEAN' AND V.CD <> 0")
                                                 .toInt());
    // The windows start with a usable choice: the first mean and the current semester from the
    // settings.
    EXPECT_EQ(w->ocbSource->ItemIndex(), 0);
    EXPECT_EQ(w->ocbSem->SelectedKey(), kSemB);
    w->Free();
    UserFuncRights = before;
  }
  // Without the list no window.
  Msgs->Clear();
  // The missing grid is reported before any window opens, so no responder is needed here.
  EXPECT_FALSE(ShowCopyMeans(nullptr, nullptr, true, QString()));
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Nie zainicjowano zmiennej LigGrid!!!!"});
  (void)f;
}

TEST_P(MeanOptionsServerTest, MeansAreCopiedPerStudentOrAtOnce) {
  InstallMarksUnitHooks();
  // 97201 has 4.75 in semester A, 97202 no value there, 97203 no header.
  Header(97201, kSemA, "4.75");
  Header(97202, kSemA);
  Header(97203, kSemB, "2.5");
  TFrameDidStudentsList* f = Students();
  TLigGrid* g = f->gStudents;
  TMenuItem* copy = f->FindFunctionsItem("mniPrzepisywanieSrednich");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->Enabled());
  struct TCase {
    const char* What;
    // Positions count from 0: 0 is the mean kept in the semester headers, 5 the general mean read
    // from MEAN6 of the student.
    int Source;  // position
    QString Dest, Sem;
    QStringList Selected;  // albums; none: the whole list
    // Cases that write to a registration position expect 150 here, which shows that MEAN_DID was
    // not touched.
    QMap<int, QString> After;  // MEAN_DID * 100 by album
    QString Info;
    // The number of updates sent. A semester mean takes one for each student with a value, so
    // 97201 alone gives 1 and a semester without a header gives 0. A general mean takes one for
    // the whole list, though it changes two students.
    int Statements;
  };
  const TCase cases[] = {
      {"a semester mean per student", 0, "MEAN_DID", kSemA, {}, {{97201, "475"}, {97202, "150"}, {97203, "150"}},
       "Wykonano przepisanie średniej dla 1 rekordów.", 1},
      {"the other semester, one student selected", 0, "MEAN_DID", kSemB, {"97201"},
       {{97201, "150"}, {97202, "150"}, {97203, "150"}}, "Wykonano przepisanie średniej dla 0 rekordów.", 0},
      {"a general mean at once, a NULL source kept", 5, "MEAN_DID", kSemA, {},
       {{97201, "325"}, {97202, "150"}, {97203, "325"}}, "Wykonano przepisanie średniej dla 2 rekordów.", 1},
      {"a general mean into the registration position of one", 5, "UNV_REGPOS", kSemA, {"97203"},
       {{97201, "150"}, {97202, "150"}, {97203, "150"}}, "Wykonano przepisanie średniej dla 1 rekordów.", 1},
      {"a semester mean into the registration position", 0, "FAC_REGPOS", kSemA, {"97201"},
       {{97201, "150"}, {97202, "150"}, {97203, "150"}}, "Wykonano przepisanie średniej dla 1 rekordów.", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case starts from the same values, as the copies of the case before stay in the table.
    DirectOk("UPDATE E_STUDENTS SET MEAN_DID = 1.5, UNV_REGPOS = 0, FAC_REGPOS = 0 WHERE ALBUM BETWEEN 97201 AND 97203");
    // The grid keeps its selection between cases, and a leftover row would narrow a case meant for
    // the whole list.
    g->DeselectAllRows();
    for (const QString& a : c.Selected) g->SelectedRows->Add(StudentID(a.toInt()));
    QString selected;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmCopyMeans*>(&AForm);
      if (!w) return;
      selected = w->eSelected->Text();
      w->ocbSource->SetItemIndex(c.Source);
      // Called by hand, so that the semester box follows the source before it is checked: open for
      // position 0, closed for position 5.
      w->ocbSourceChange();
      EXPECT_EQ(w->ocbSem->Enabled(), c.Source < 5);
      w->ocbDest->SelectItemByKey(c.Dest);
      w->ocbSem->SelectItemByKey(c.Sem);
      w->bbExecute->Click();
    });
    Msgs->Clear();
    ClearLog();
    copy->Click();
    EXPECT_EQ(responder.Calls(), 1);
    // With nothing selected the window announces the whole list, three students.
    EXPECT_EQ(selected, c.Selected.isEmpty() ? "3" : QString::number(c.Selected.size()));
    for (auto it = c.After.begin(); it != c.After.end(); ++it) EXPECT_EQ(MeanDid(it.key()), it.value()) << it.key();
    // A position takes the mean's whole part (rounded by the database).
    if (c.Dest == "UNV_REGPOS") EXPECT_EQ(Value("SELECT UNV_REGPOS FROM E_STUDENTS WHERE ALBUM = 97203"), "3");
    // 4.75 is rounded to 5, while 3.25 in the other position becomes 3.
    if (c.Dest == "FAC_REGPOS") EXPECT_EQ(Value("SELECT FAC_REGPOS FROM E_STUDENTS WHERE ALBUM = 97201"), "5");
    EXPECT_EQ(Msgs->Of("info"), QStringList{c.Info});
    int updates = 0;
    // Other statements may travel under the same command, so the updates are told apart by their
    // text.
    for (const auto& l : Log("02"))
      if (l.Body.contains("UPDATE E_STUDENTS S SET ")) ++updates;
    EXPECT_EQ(updates, c.Statements);
  }
  UiTest::GrabToPng(List, Png("copy-means-list"));
}

TEST_P(MeanOptionsServerTest, ACopyOverASemesterFilterTakesTheListsSemester) {
  InstallMarksUnitHooks();
  Header(97201, kSemA, "4.5");
  Header(97202, kSemA, "3.5");
  Header(97203, kSemA, "2.5");
  // The same general mean for the three, in place of the values from SetUp. Each copied student
  // then reads as "475", and the semester means above cannot be mistaken for it.
  DirectOk("UPDATE E_STUDENTS SET MEAN_DID = 1.5, MEAN6 = 4.75 WHERE ALBUM BETWEEN 97201 AND 97203");
  TFrameDidStudentsList* f = Students();
  // The list in one semester: its filter names the semester headers.
  f->ocbSem->SelectItemByKey(kSemA);
  // The semester filter is applied first and the albums are added to the result. SEM.SEMNO = 1
  // matches what Header writes, while the students' own SEMNO is 3.
  f->acApplyFilterExecute();
  TLigGrid* g = f->gStudents;
  g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM BETWEEN 97201 AND 97203 and SEM.SEMNO = 1");
  g->Refresh();
  SettleGrid(g);
  // The refusal below is meant for one of three students, so the test stops here if the filter
  // shows another number.
  ASSERT_EQ(g->CachedRowsCurrent(), 3);
  QString shown;
  bool enabled = true;
  int picture = 0;
  // Refuses the one update that names the ID of 97202. A single statement for the whole list would
  // not match it and would change all three, so the count of 1 below also proves that the copy
  // went student by student.
  Script("02", "*MEAN_DID*S.ID='" + StudentID(97202) + "'*", "ERROR{#}B009:Odmowa zapisu{#}", true);
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmCopyMeans*>(&AForm);
    if (!w) return;
    // The window must take the semester of the list's filter, A, although the settings say B, and
    // must not let it be changed.
    shown = w->ocbSem->SelectedKey().trimmed();
    enabled = w->ocbSem->Enabled();
    if (picture++ == 0) UiTest::GrabToPng(w, Png("copy-means"));
    // A general mean: per student all the same, as the list is by semester.
    w->ocbSource->SetItemIndex(5);
    w->ocbSourceChange();
    w->ocbDest->SelectItemByKey("MEAN_DID");
    w->bbExecute->Click();
  });
  Msgs->Clear();
  ClearLog();
  f->FindFunctionsItem("mniPrzepisywanieSrednich")->Click();
  EXPECT_EQ(shown, kSemA);
  EXPECT_FALSE(enabled);
  // The second student's update refused: the copy stops there and counts
  // the first.
  const QStringList infos = Msgs->Of("info");
  // One closing message even after the refusal, with the number of students copied before it.
  ASSERT_EQ(infos.size(), 1);
  EXPECT_EQ(infos[0], "Wykonano przepisanie średniej dla 1 rekordów.");
  int changed = 0;
  // The changed rows are counted and no album is named, so the check holds from whichever end the
  // list begins.
  for (int album : {97201, 97202, 97203}) changed += MeanDid(album) == "475" ? 1 : 0;
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(std::any_of(Msgs->Calls.begin(), Msgs->Calls.end(), [](const auto& C) { return C.Text.contains("Odmowa zapisu"); }))
      << "the refusal is shown";

  // The checks keep the window open.
  auto* w = Make<TfrmCopyMeans>(nullptr);
  // The window is used here without its modal loop, so the grid is handed over and FormShow is
  // called by the test itself.
  w->LigGrid = g;
  ASSERT_TRUE(w->FormShow());
  struct TCheck {
    const char* What;
    std::function<void()> Change;
    const char* Warning;
  };
  const TCheck checks[] = {
      {"no semester", [&] { w->ocbSem->SetItemIndex(-1); }, "Proszę określić semestr z jakiego ma zostać pobrana średnia."},
      {"no source", [&] { w->ocbSource->SetItemIndex(-1); }, "Należy wybrać średnią źródłową."},
      {"no destination", [&] { w->ocbDest->SetItemIndex(-1); }, "Należy wybrać średnią docelową."},
  };
  for (const TCheck& c : checks) {
    SCOPED_TRACE(c.What);
    // Brings the choices back first, so each check meets one missing choice and not those cleared
    // by the checks before it.
    w->ReloadConfig();
    c.Change();
    Msgs->Clear();
    ClearLog();
    EXPECT_FALSE(w->ExecuteClick());
    EXPECT_EQ(Msgs->Of("warning"), QStringList{c.Warning});
    EXPECT_EQ(w->ModalResult(), mrNone);
    // The refusal must come before anything is sent to the server.
    EXPECT_TRUE(Log("02").isEmpty());
  }
  w->Free();
}

// Both databases again. The rows, the Boolean literals and the names of the pictures follow the
// parameter through Postgres().
INSTANTIATE_TEST_SUITE_P(Db, MeanOptionsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
