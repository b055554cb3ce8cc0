// The student data frames in a host window offscreen, over the demo majors
// tree and major definitions of the stand-in server on both databases.
// The general study frame: the year follows the semester; FillDBRec keeps
// an unselected university, faculty or major and writes "0" for the levels
// below; DoShowAdd with empty texts picks the first entries and ends
// unmodified; EnableControls opens the levels in a chain; the combination
// check fails, focusing the university, for a combination missing from
// D_MJRDEF and for a semester outside a definition's range; the POL-on code
// of the chosen definition is shown.

#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/link/DbAP.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools_Address.h"
#include "shell/tools/taTools_Fillers.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/students/StudentFramesHost.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class StudentFramesTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    Refresh();
    InstallUniversalGridHooks();
    // Each database's own code lists.
    TDicLibrary::Instance().Clear();
    // The flags as the session's database writes them; no layout of an earlier test.
    SetLigCharFunctions([] { return AP::Session().CharTrue(); }, [] { return AP::Session().CharFalse(); });
    UserLayout.clear();
    Host = Make<TfrmStudentFramesHost>(nullptr);
    Host->CreateFrames();
    UiTest::ShowAndWait(Host);
    G = Host->frameGeneral;
  }
  void TearDown() override {
    delete Host;
    SetLigCharFunctions(nullptr, nullptr);
    UserLayout.clear();
    Refresh();
    LoggedInTest::TearDown();
  }
  static void Refresh() {
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    TPDictionary::Release();
  }
  // The user's pick in a combo: the item of that key, then its change.
  static void Choose(TLigComboBox* ACombo, const QString& AKey) {
    const int index = ACombo->KeyItems().IndexOf(AKey);
    ASSERT_GE(index, 0) << ACombo->Name().toStdString() << " has no key " << AKey.toStdString();
    ACombo->SetItemIndexCh(index);
  }
  // Shows a student of that study vector and semester.
  void ShowStudent(const QStringList& AVector, const QString& ASemNo) {
    const QStringList names = {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE"};
    for (int i = 0; i < names.size(); ++i) Host->Set(names[i], AVector[i]);
    Host->Set("SEMNO", ASemNo);
    Host->Paint();
  }

  TfrmStudentFramesHost* Host = nullptr;
  TframeStudentGeneral* G = nullptr;
};

TEST_P(StudentFramesTest, TheYearOfStudyFollowsTheSemester) {
  const struct {
    const char *Semester, *Year;
  } cases[] = {{"1", "1"}, {"2", "1"}, {"3", "2"}, {"4", "2"}, {"10", "5"}, {"", "0"}};
  for (const auto& c : cases) {
    G->eSemester->SetText(QString::fromLatin1(c.Semester));
    EXPECT_EQ(G->eYear->Text(), QString::fromLatin1(c.Year)) << c.Semester;
  }
  EXPECT_FALSE(G->eYear->Enabled());
  // Without YEARNO in the record the year shown comes from SEMNO.
  ShowStudent({"1", "1", "1", "0", "0", "1", "1", "1", "1"}, "5");
  EXPECT_EQ(G->eYear->Text(), "3");
}

TEST_P(StudentFramesTest, ShowingAStudentSelectsItsVectorAndHisDefinitionsCode) {
  ShowStudent({"1", "1", "1", "0", "0", "1", "1", "1", "1"}, "3");
  EXPECT_EQ(G->ocbUnv->SelectedKey(), "1");
  EXPECT_EQ(G->ocbFac->SelectedKey(), "1");
  EXPECT_EQ(G->ocbMjr->Items()[G->ocbMjr->ItemIndex()], "Informatyka");
  // Only the majors of faculty 1 of university 1 (university 2 has a faculty 1 with a major 1 too).
  EXPECT_EQ(G->ocbMjr->Items().Count(), 3);  // the zero entry, Informatyka, Matematyka stosowana
  EXPECT_EQ(G->lPolonID->Caption(), "100");
  const QStringList keys = {G->Keys().Unv,    G->Keys().Fac,  G->Keys().Mjr,  G->Keys().Spc,    G->Keys().Spz,
                            G->Keys().Branch, G->Keys().STyp, G->Keys().SSys, G->Keys().Profile};
  EXPECT_EQ(keys, QStringList({"1", "1", "1", "0", "0", "1", "1", "1", "1"}));
  EXPECT_EQ(G->eSemester->Text(), "3");
  EXPECT_EQ(G->eYear->Text(), "2");
  EXPECT_TRUE(G->CheckUNV__SSYS_Combination());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();

  // Another branch of the same major: its one definition has no POL-on code.
  Host->VectorChanges = 0;
  Choose(G->ocbBranch, "10");
  EXPECT_EQ(G->lPolonID->Caption(), "0");
  EXPECT_GT(Host->VectorChanges, 0);
}

TEST_P(StudentFramesTest, FillDBRecKeepsUnselectedUpperLevelsAndZeroesTheLowerOnes) {
  Host->Set("UNV", "2");
  Host->Set("FAC", "7");
  Host->Set("MJR", "9");
  for (const char* n : {"SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE"}) Host->Set(n, "5");
  for (TLigComboBox* c : {G->ocbUnv, G->ocbFac, G->ocbMjr, G->ocbSpc, G->ocbSpz, G->ocbBranch, G->ocbSTyp,
                          G->ocbSSys, G->ocbProfile})
    c->SetItemIndex(-1);
  // A list with its empty zero entry always has that entry chosen: an empty list has nothing.
  G->ocbMjr->Clear();
  G->eSemester->SetText("4");
  G->FillDBRec(Host->Record.get());
  EXPECT_EQ(Host->Get("UNV"), "2");
  EXPECT_EQ(Host->Get("FAC"), "7");
  EXPECT_EQ(Host->Get("MJR"), "9");
  for (const char* n : {"SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE"}) EXPECT_EQ(Host->Get(n), "0") << n;
  EXPECT_EQ(Host->Get("SEMNO"), "4");

  // A chosen university with no faculty chosen: the university is written, the faculty kept.
  G->ocbUnv->SelectItemByKey("1");
  G->FillDBRec(Host->Record.get());
  EXPECT_EQ(Host->Get("UNV"), "1");
  EXPECT_EQ(Host->Get("FAC"), "7");
}

TEST_P(StudentFramesTest, DoShowAddWithEmptyTextsTakesTheFirstEntriesAndEndsUnmodified) {
  Host->Changes.clear();
  Host->ShowAdd();
  EXPECT_EQ(G->ocbUnv->SelectedKey(), "1");
  EXPECT_EQ(G->ocbFac->SelectedKey(), "1");
  EXPECT_EQ(G->ocbMjr->ItemIndex(), 0);
  for (TLigComboBox* c : {G->ocbBranch, G->ocbSTyp, G->ocbSSys, G->ocbProfile})
    EXPECT_EQ(c->SelectedKey(), "0") << c->Name().toStdString();
  EXPECT_EQ(G->eSemester->Text(), "1");
  EXPECT_EQ(G->eYear->Text(), "1");
  EXPECT_FALSE(G->Modified());
  // The last call to the host reports the cleared flag.
  ASSERT_FALSE(Host->Changes.isEmpty());
  EXPECT_EQ(Host->Changes.last(), G);

  // A default major entry: the student gets its vector.
  const QString entry = DirectValue("SELECT ID FROM D_MAJORS WHERE UNV = 1 AND FAC = 2 AND MJR = 1 AND SPC = 0");
  ASSERT_FALSE(entry.isEmpty());
  G->DoShowAdd(entry, "", "", "", "");
  EXPECT_EQ(G->ocbUnv->SelectedKey(), "1");
  EXPECT_EQ(G->ocbFac->SelectedKey(), "2");
  EXPECT_EQ(G->ocbMjr->Items()[G->ocbMjr->ItemIndex()], "Fizyka techniczna");
  EXPECT_FALSE(G->Modified());
}

TEST_P(StudentFramesTest, EnableControlsOpensTheLevelsInAChain) {
  ShowStudent({"0", "0", "0", "0", "0", "0", "0", "0", "0"}, "1");
  G->EnableControls(true, true);
  EXPECT_TRUE(G->ocbUnv->Enabled());
  EXPECT_FALSE(G->ocbFac->Enabled());
  ShowStudent({"1", "1", "0", "0", "0", "0", "0", "0", "0"}, "1");
  G->EnableControls(true, true);
  EXPECT_TRUE(G->ocbFac->Enabled());
  EXPECT_TRUE(G->ocbMjr->Enabled());
  EXPECT_FALSE(G->ocbSpc->Enabled());
  EXPECT_FALSE(G->ocbSpz->Enabled());
  EXPECT_TRUE(G->eSemester->Enabled());
  G->EnableControls(false, false);
  for (TLigCustomFocusable* c : std::initializer_list<TLigCustomFocusable*>{
           G->ocbUnv, G->ocbFac, G->ocbBranch, G->ocbSTyp, G->ocbSSys, G->ocbProfile, G->eSemester, G->eYear})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
}

TEST_P(StudentFramesTest, TheCombinationCheckFailsWithTheUniversityFocused) {
  const struct {
    const char* Name;
    QStringList Vector;
    const char* Semester;
  } cases[] = {
      {"a combination missing from D_MJRDEF", {"1", "1", "1", "0", "0", "3", "1", "1", "1"}, "1"},
      {"a semester outside the definition's range", {"1", "1", "1", "0", "0", "1", "1", "1", "1"}, "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowStudent(c.Vector, QString::fromLatin1(c.Semester));
    G->eSemester->SetFocus();
    Msgs->Clear();
    EXPECT_FALSE(Host->Fill());
    EXPECT_EQ(Msgs->Of("warning").size() + Msgs->Of("error").size(), 1) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_TRUE(G->ocbUnv->Focused());
  }
}

TEST_P(StudentFramesTest, TheVectorSelectorHandsOverIndependentDestinations) {
  TframeStudentVector* V = Host->frameVector;
  EXPECT_EQ(V->ocbUnv->SelectedKey(), "1");
  // Nothing checked: every semester number and semester.
  auto all = V->GetDestination();
  EXPECT_TRUE(all->semnos().isEmpty());
  EXPECT_TRUE(all->semesters().isEmpty());

  ASSERT_GE(V->ocbSemno->Items().Count(), 3);
  V->ocbSemno->SetItemChecked(0, true);
  V->ocbSemno->SetItemChecked(2, true);
  const QList<int> numbers = {V->ocbSemno->GetItemIntID(0), V->ocbSemno->GetItemIntID(2)};
  Choose(V->ocbFac, "1");
  // Applied mathematics: its definition of study type 1 is for study system 2.
  Choose(V->ocbMJR, "2");
  Choose(V->ocbSTYP, "1");
  Choose(V->ocbSSYS, "2");
  auto first = V->GetDestination();
  auto second = V->GetDestination();
  EXPECT_NE(first.get(), second.get());
  first.reset();
  EXPECT_EQ(second->semnos(), numbers);
  EXPECT_TRUE(second->semesters().isEmpty());
  EXPECT_EQ(second->vector.FUniversity, 1);
  EXPECT_EQ(second->vector.FFaculty, 1);
  EXPECT_EQ(second->vector.FMajor, 2);
  // Study system and study type apart, as chosen.
  EXPECT_EQ(second->vector.FStudySystem, 2);
  EXPECT_EQ(second->vector.FStudyType, 1);
  EXPECT_TRUE(all->semnos().isEmpty());
}

TEST_P(StudentFramesTest, PreviousStudyRoundTripsAndUntickingEmptiesOnlyTheAlbum) {
  TframePrevStudy* P = Host->framePrevStudy;
  const QString yes = P->cbPopSt->GetCharTrue();
  Host->Set("PREV_STUDY", yes);
  Host->Set("PREV_ALBUM", "AB123");
  Host->Set("PREV_STUDY_START_YEAR", "2015");
  Host->Set("PREV_STUDY_MEAN", "4.25");
  Host->Set("PREV_STUDY_MARK", "null");
  Host->Set("PREV_STUDY_UNV_NAME", "Akademia im. O'Neilla");
  Host->Set("PREV_STUDY_PROVINCE", "6");
  Host->Set("PREV_STUDY_PLACE", "KRAKÓW");
  Host->Set("PREV_STUDY2", yes);
  Host->Set("PREV_STUDY2_UNV_NAME", "Politechnika");
  Host->Set("CURRENT_STUDY", yes);
  Host->Changes.clear();
  Host->Paint();
  EXPECT_FALSE(P->Modified());
  EXPECT_FALSE(Host->Changes.contains(P));
  EXPECT_EQ(P->ePopAlbum->Text(), "AB123");
  EXPECT_EQ(P->eMark->Text(), "");
  EXPECT_EQ(P->cmbProv->SelectedKey(), "6");
  EXPECT_TRUE(P->eDiplomaNr->Enabled());
  EXPECT_TRUE(Host->framePrevStudySecondDegree->eUnvName->Enabled());
  EXPECT_TRUE(Host->frameCurrentStudy->cbCurrentStudy->Checked());

  // The user unticks the previous study.
  P->cbPopSt->SetChecked(false);
  P->cbPopStClick(P->cbPopSt);
  EXPECT_TRUE(P->Modified());
  EXPECT_EQ(P->ePopAlbum->Text(), "");
  for (TLigCustomFocusable* c : std::initializer_list<TLigCustomFocusable*>{
           P->ePopAlbum, P->eStartYear, P->eEndYear, P->eSems, P->eMean, P->eDiplomaNr, P->eUnvName, P->cmbCity})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  for (TStudentDataFrame* f : Host->DataFrames())
    if (f != G) Host->Fill(f);
  EXPECT_EQ(Host->Get("PREV_STUDY"), P->cbPopSt->GetCharFalse());
  EXPECT_EQ(Host->Get("PREV_ALBUM"), "");
  // The other columns are written as shown, the typed apostrophe once.
  EXPECT_EQ(Host->Get("PREV_STUDY_START_YEAR"), "2015");
  EXPECT_EQ(Host->Get("PREV_STUDY_MEAN"), "4.25");
  EXPECT_EQ(Host->Get("PREV_STUDY_UNV_NAME"), "Akademia im. O'Neilla");
  EXPECT_EQ(Host->Get("PREV_STUDY_PROVINCE"), "6");
  EXPECT_EQ(Host->Get("PREV_STUDY_PLACE"), "KRAKÓW");
  EXPECT_EQ(Host->Get("PREV_STUDY2"), yes);
  EXPECT_EQ(Host->Get("PREV_STUDY2_UNV_NAME"), "Politechnika");
  EXPECT_EQ(Host->Get("CURRENT_STUDY"), yes);
  Host->Enable(false);
  EXPECT_FALSE(Host->frameCurrentStudy->cbCurrentStudy->Enabled());
}

TEST_P(StudentFramesTest, OtherUniversitiesAreCoveredWithoutAStudent) {
  TFramePrevUnvs* U = Host->framePrevUnvs;
  Host->ShowAdd();
  SettleGrid(U->ogMain);
  EXPECT_TRUE(U->pCover->Visible());
  EXPECT_EQ(U->ogMain->SQL_Filter, "KIND=3 and STUD_ID=-1");
  EXPECT_EQ(U->ogMain->CachedRowsCurrent(), 0);
  for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort})
    EXPECT_FALSE(U->LigNav->EnabledButtons() & NavBit(b)) << int(b);

  // A student's own rows, in the order of their first semester.
  const QString student = DirectValue("SELECT MIN(STUD_ID) FROM E_STUDENT_INFO WHERE KIND = 3");
  ASSERT_FALSE(student.isEmpty());
  const int rows = DirectValue("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE KIND = 3 AND STUD_ID = " + student).toInt();
  U->SetStudentID(" " + student + " ");
  SettleGrid(U->ogMain);
  EXPECT_FALSE(U->pCover->Visible());
  EXPECT_EQ(U->ogMain->CachedRowsCurrent(), rows);
  EXPECT_TRUE(U->LigNav->EnabledButtons() & NavBit(onbInsert));
  // A text that is no number keeps the frame covered.
  U->SetStudentID("7 or 1=1");
  SettleGrid(U->ogMain);
  EXPECT_TRUE(U->pCover->Visible());
  EXPECT_EQ(U->ogMain->CachedRowsCurrent(), 0);
}

TEST_P(StudentFramesTest, AnotherUniversityIsWrittenAtOnceWithItsMarkers) {
  TFramePrevUnvs* U = Host->framePrevUnvs;
  const QString student = DirectValue("SELECT MAX(ID) FROM E_STUDENTS");
  ASSERT_FALSE(student.isEmpty());
  DirectOk("DELETE FROM E_STUDENT_INFO WHERE KIND = 3 AND STUD_ID = " + student);
  U->SetStudentID(student);
  SettleGrid(U->ogMain);
  const auto insert = [&](const QString& AName, const QString& ALanguage, int AFrom, int ATo) {
    U->ogMain->Insert();
    U->eName[0]->SetText(AName);
    U->eLanguage[0]->SetText(ALanguage);
    U->eName[1]->SetText("English " + AName);
    U->eSemFrom->SetText(QString::number(AFrom));
    U->eSemTo->SetText(QString::number(ATo));
    U->ogMain->Post();
    SettleGrid(U->ogMain);
  };
  insert("Szkoła im. D'Artagnana", "", 3, 4);
  insert("Akademia", "polski", 1, 2);
  const QString where = " FROM E_STUDENT_INFO WHERE KIND = 3 AND STUD_ID = " + student;
  EXPECT_EQ(DirectValue("SELECT COUNT(*)" + where).toInt(), 2);
  // One apostrophe; empty language and status leave their markers.
  EXPECT_EQ(DirectValue("SELECT DESCR1" + where + " AND AMOUNT1 = 3"), "Szkoła im. D'Artagnana{@}{@}");
  EXPECT_EQ(DirectValue("SELECT DESCR2" + where + " AND AMOUNT1 = 3"),
            "English Szkoła im. D'Artagnana{@}{@}{@}" + U->cbPrintFirst->GetCharFalse());
  EXPECT_EQ(DirectValue("SELECT DESCR3" + where + " AND AMOUNT1 = 3"), "{@}{@}");
  EXPECT_FALSE(DirectValue("SELECT CREATE_USER" + where + " AND AMOUNT1 = 3").isEmpty());
  // Chronologically: the second one first.
  ASSERT_EQ(U->ogMain->CachedRowsCurrent(), 2);
  EXPECT_EQ(U->ogMain->GetCell("ONLY_NAME", U->ogMain->FixedRows()), "Akademia");

  // Editing the current row and deleting it.
  U->ogMain->GoToDataRow(U->ogMain->FixedRows());
  U->ogMain->Edit();
  U->mStatus[0]->SetText("uczelnia publiczna");
  U->ogMain->Post();
  SettleGrid(U->ogMain);
  EXPECT_EQ(DirectValue("SELECT DESCR1" + where + " AND AMOUNT1 = 1"), "Akademia{@}polski{@}uczelnia publiczna");
  Msgs->Answers = {true};
  U->ogMain->GoToDataRow(U->ogMain->FixedRows());
  U->DeleteCurrentRow();
  EXPECT_EQ(DirectValue("SELECT COUNT(*)" + where).toInt(), 1);
  DirectOk("DELETE FROM E_STUDENT_INFO WHERE KIND = 3 AND STUD_ID = " + student);
}

TEST_P(StudentFramesTest, APostalCodeFillsTheTownAndAsksBeforeReplacingTyping) {
  auto* zip = Make<TLigEdit>(Host);
  zip->SetParent(Host);
  auto* city = Make<TLigComboBox>(Host);
  city->SetParent(Host);
  city->SetStyle(csDropDown);
  city->SetMaxLength(5);
  auto* post = Make<TLigComboBox>(Host);
  post->SetParent(Host);
  post->SetStyle(csDropDown);
  auto* province = Make<TLigComboBox>(Host);
  province->SetParent(Host);
  TOOL_FillComboFromDictionary(province, "DIC_PROVINCE", false, false, false, QString(), QString(), -1);
  auto* district = Make<TLigComboBox>(Host);
  district->SetParent(Host);
  TOOL_FillComboFromDictionary(district, "DIC_POWIAT", false, false, false, QString(), QString(), -1);

  // 00-950 is the code 950; an empty town is filled without a question, cut to the combo's length.
  zip->SetText("00-950");
  Msgs->Clear();
  EXPECT_TRUE(TOOL_FillAddressFromZipCode(zip, city, province, district, post));
  EXPECT_EQ(city->Text(), "WARSZ");
  EXPECT_EQ(post->Text(), "WARSZ");
  EXPECT_EQ(province->SelectedKey(), "7");
  EXPECT_TRUE(Msgs->Of("question").isEmpty());

  // Inside Kraków's range, another town typed: No keeps it, then the province is offered alone.
  city->SetMaxLength(30);
  city->SetText("WIELICZKA");
  zip->SetText("30-045");
  Msgs->Clear();
  Msgs->Answers = {false, true, false};
  EXPECT_TRUE(TOOL_FillAddressFromZipCode(zip, city, province, district, post));
  EXPECT_EQ(city->Text(), "WIELICZKA");
  EXPECT_EQ(province->SelectedKey(), "6");
  EXPECT_EQ(Msgs->Of("question").size(), 3);
  // The stored town loses its quotes.
  Msgs->Answers = {true};
  TOOL_FillAddressFromZipCode(zip, city, province, district, post);
  EXPECT_EQ(city->Text(), "KRAKÓW");
  EXPECT_EQ(district->SelectedKey(), "2");
  // Not five digits, or a code nobody has: nothing.
  for (const char* code : {"30-04", "12-3456", "99-999", "ab-cde"}) {
    zip->SetText(code);
    EXPECT_FALSE(TOOL_FillAddressFromZipCode(zip, city, province, district, post)) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Db, StudentFramesTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
