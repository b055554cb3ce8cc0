// The old thesis list on both databases: "Stara lista dyplomowań" opens it
// maximized (grabbed to a PNG) with the procedures of the five codes only,
// after their empty teacher, topic and notes columns got one blank (other
// operations untouched); the diploma number sorts by its digits before "/"
// with "DYP/12" and a blank among the rows and no error; the teacher
// filters take codes separated by "," or ";" (a code with an apostrophe
// too), the exam-date range picks its days; the details name the doctoral
// exam; the print with no row says so; a read-only user's list writes no
// row of another faculty.

#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Menus.h"
#include "students/numbering/taEwdThesisList.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// Runs the thesis list on top of the register's server fixture. A test opens the form through
// ShownList or the main menu, waits until the grid has settled, and compares its rows with a
// direct query or a fixed list.
class ThesisListServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so without this check the
    // window and the dictionary would be set up over a fixture that did not come up.
    if (HasFatalFailure()) return;
    RegisterThesisListWindow();
    TPDictionary::GetPDicActionsDef()->Load();
  }
  TfrmThesisList* ShownList() {
    auto* form = Make<TfrmThesisList>(nullptr);
    Forms << form;
    UiTest::ShowAndWait(form);
    // The grid has to finish reading before a test looks at it, or the test could count too few
    // rows.
    SettleGrid(form->gThesis);
    return form;
  }
  // Reads the cached rows in the order the grid shows them, starting below the fixed rows: with
  // one fixed row and three cached ones, rows 1 to 3. Trimming makes a column that was filled with
  // one blank read as an empty text.
  static QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList values;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      values << AGrid->GetCell(AColumn, r).trimmed();
    return values;
  }
  void Filtered(TfrmThesisList* AForm) {
    AForm->ApplyFilter();
    SettleGrid(AForm->gThesis);
  }
};

TEST_P(ThesisListServerTest, TheMenuOpensTheProceduresAfterFillingTheirBlanks) {
  // The control row: an operation of code 2, outside the five codes, whose notes stay NULL.
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, ACTION_CD, START_DATE) SELECT ID, 2, '2025-01-01' FROM E_STUDENTS "
           "WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1");
  // Without a NULL in at least one procedure, the zero counts after opening would hold whether or
  // not the list had filled anything.
  ASSERT_GT(DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (23, 24, 26) AND TRANSF_FAC IS NULL").toInt(), 0);
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  const char* const othersBlank = "SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD = 2 AND NOTES_TXT IS NULL";
  const QString others = DirectValue(othersBlank);
  // The count has to start above zero, or its staying the same would say nothing.
  ASSERT_NE(others, "0");
  TMenuItem* item = Main->FindItem("mniOldDissertations");
  ASSERT_NE(item, nullptr);
  item->Click();
  auto* form = dynamic_cast<TfrmThesisList*>(TOOL_FindOpenFormByKind(ThesisListFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(form->Caption(), "Ewidencja: Lista prac dyplomowych");
  SettleGrid(form->gThesis);
  for (const char* column : {"TRANSF_SSYS", "TRANSF_STYP", "TRANSF_FAC", "STUDY_PLACE", "NOTES_TXT"}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (1, 25, 26, 23, 24) "
                                         "AND %1 IS NULL").arg(column)),
              "0");
  }
  EXPECT_EQ(DirectValue(othersBlank), others) << "other operations stay";
  const QString procedures = DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD IN (1, 25, 26, 23, 24)");
  // One grid row for each procedure: an operation code missing from the list's query, or one too
  // many, changes this count.
  EXPECT_EQ(QString::number(form->gThesis->CachedRowsCurrent()), procedures);
  Grab(form, QStringLiteral("frmThesisList.png"));
  DirectOk("DELETE FROM E_STUDY_COURSE WHERE ACTION_CD = 2");
}

TEST_P(ThesisListServerTest, TheDiplomaNumberSortsByItsDigits) {
  TfrmThesisList* form = ShownList();
  TLigGrid* g = form->gThesis;
  Msgs->Clear();
  // Scheme 8 sorts the diploma number upwards, scheme 9 downwards. The messages are cleared before
  // each test of the error list, so an error found here comes from the sort.
  g->SetCurrentSortSchemeIndex(8);
  SettleGrid(g);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  QStringList numbers = Column(g, "REASON_TXT");
  // Values without digits before the slash are the ones a conversion to a number could fail on, so
  // the error check means something when they are among the sorted rows.
  ASSERT_TRUE(numbers.contains("DYP/12"));
  ASSERT_TRUE(numbers.contains(""));
  // As text "123/2009" would come before "7"; by the digits before the slash, 7 is less than 123.
  EXPECT_LT(numbers.indexOf("7"), numbers.indexOf("123/2009"));
  EXPECT_LT(numbers.indexOf("12/007"), numbers.indexOf("123/2009")) << "12 before 123";
  g->SetCurrentSortSchemeIndex(9);
  SettleGrid(g);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  numbers = Column(g, "REASON_TXT");
  // In the reverse order 7 follows 123. indexOf gives -1 for a value it does not find, so a
  // missing "7" fails here too.
  EXPECT_GT(numbers.indexOf("7"), numbers.indexOf("123/2009"));
}

TEST_P(ThesisListServerTest, TheTeacherAndDateFiltersRestrict) {
  TfrmThesisList* form = ShownList();
  TLigGrid* g = form->gThesis;
  // The last two cases name the same teachers in another order and with another separator, and
  // expect the same result.
  const struct {
    const char* Codes;
    QStringList Promoters;
  } cases[] = {
      {"T001", {"dr Kowalski Jan (T001)"}},
      {"T001; T002", {"dr Kowalski Jan (T001)", "dr hab. Nowak Anna (T002)"}},
      {"T002,T001", {"dr Kowalski Jan (T001)", "dr hab. Nowak Anna (T002)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Codes);
    form->opfPromoter->SetText(c.Codes);
    Filtered(form);
    QStringList promoters = Column(g, "TRANSF_SSYS");
    // Reduced to the distinct names in sorted order, so that neither the number nor the order of
    // the rows matters. "dr Kowalski" precedes "dr hab." because a capital K sorts before a small
    // h.
    promoters.removeDuplicates();
    promoters.sort();
    EXPECT_EQ(promoters, c.Promoters);
  }
  // A code with an apostrophe goes in quoted.
  DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, DUNV, DFAC, DINS, STATUS, REC_KIND) VALUES ('T''03', "
           "'O''Brien', 'Sean', 3, 1, 1, 0, 1, 0)");
  // The list holds a teacher as text with the code in brackets, so the new code must stand in the
  // reviewer column of a procedure before the filter can find it.
  DirectOk("UPDATE E_STUDY_COURSE SET TRANSF_STYP = 'dr O''Brien Sean (T''03)' WHERE ACTION_CD = 24");
  // The supervisor filter is emptied so that the reviewer filter is tested alone.
  form->opfPromoter->Reset();
  form->opfReviewer->SetText("T'03");
  Msgs->Clear();
  Filtered(form);
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column(g, "ACTION_CD"), QStringList({"24"}));
  form->opfReviewer->Reset();
  DirectOk("DELETE FROM E_TEACHERS WHERE CODE = 'T''03'");

  // The exam dates of one day.
  form->orfDates->SetFullRange(false);
  form->orfDates->SetDateFrom(TDateTime::FromQDate(QDate(2025, 6, 21)));
  // The end day is given without a time and the filter extends it to 23:59:59, so an exam on the
  // afternoon of 22 June still falls in the range.
  form->orfDates->SetDateTo(TDateTime::FromQDate(QDate(2025, 6, 22)));
  Filtered(form);
  QStringList codes = Column(g, "ACTION_CD");
  codes.sort();
  EXPECT_EQ(codes, QStringList({"23", "24"})) << g->SQL_Filter.toStdString();
  EXPECT_TRUE(g->SQL_Filter.contains("'2025-06-22 23:59:59")) << g->SQL_Filter.toStdString();

  // The details of the doctoral exam.
  RegisterServerTest::Select(g, DirectValue("SELECT ID FROM E_STUDY_COURSE WHERE ACTION_CD = 24").toInt());
  // Called directly to fill the details from the row just selected.
  form->RowChange();
  EXPECT_EQ(form->lAction->Caption(), "Egzamin doktorancki");
}

TEST_P(ThesisListServerTest, ThePrintOfNoRowSaysSo) {
  TfrmThesisList* form = ShownList();
  form->orfDates->SetFullRange(false);
  form->orfDates->SetDateFrom(TDateTime::FromQDate(QDate(1990, 1, 1)));
  form->orfDates->SetDateTo(TDateTime::FromQDate(QDate(1990, 1, 2)));
  Filtered(form);
  // The range must really be empty, or Print would have rows to print and the warning would not be
  // due.
  ASSERT_EQ(form->gThesis->CachedRowsCurrent(), 0);
  Msgs->Clear();
  form->Print();
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Brak danych do wydruku!"}));
}

// Bool runs each test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, ThesisListServerTest, ::testing::Bool(), LoggedInTest::Name);

class ThesisListRightsTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    // The hooks are global pointers and would otherwise stay set for the tests that run after this
    // one.
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    DataRightsLoginTest::TearDown();
  }
};

TEST_P(ThesisListRightsTest, AReadOnlyUsersListWritesNoRowOfAnotherFaculty) {
  // MIN without grouping gives one row however many students faculty 2 has. The notes and the
  // study place are not named in the insert, so they stay NULL.
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, FAC, MJR, ACTION_CD, START_DATE) SELECT MIN(ID), 1, "
           "MIN(ALBUM), 1, 2, 1, 24, '2025-06-30' FROM E_STUDENTS WHERE FAC = 2");
  // The newest row has the highest ID, which picks out the one just inserted.
  const QString id = DirectValue("SELECT MAX(ID) FROM E_STUDY_COURSE WHERE ACTION_CD = 24 AND FAC = 2");
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  auto* form = Make<TfrmThesisList>(nullptr);
  UiTest::ShowAndWait(form);
  SettleGrid(form->gThesis);
  // The fill that runs on opening must pass this row by for a reader of faculty 1: the count is 1
  // as long as both columns are still NULL.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ID = %1 AND NOTES_TXT IS NULL AND "
                                       "STUDY_PLACE IS NULL").arg(id)),
            "1");
  form->Free();
  DirectOk(QStringLiteral("DELETE FROM E_STUDY_COURSE WHERE ID = %1").arg(id));
}

INSTANTIATE_TEST_SUITE_P(Db, ThesisListRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
