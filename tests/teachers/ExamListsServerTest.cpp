// The test term list and its pick list on both databases over the demo
// terms: each value of the two flag filters, the start filter, the pick
// list's test definitions and its remembered choice, the print table of the
// current row, and the list opened from the main window's menu.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.EL.ExamTerm.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/exams/taExamCard.h"
#include "teachers/exams/taExamTerms.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// The test parameter picks the database. Windows a test makes go into the pointers at the end of
// the class, so TearDown frees them even when a failed ASSERT leaves the test early.
class ExamListsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here before anything is built on the login.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TExamGatewayFactory::SetUp("TExamGateway");
    // The dictionaries are singletons that outlive a test, so they are emptied and refreshed here;
    // otherwise rows cached in an earlier test could serve the next one.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    // The remembered choice is static and shared by all pick lists. It is cleared before and after
    // each test, so that no test starts with another's term preselected.
    TfrmExamTermsPicklist::LastKeys().clear();
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Terms) Terms->Free();
    Terms = nullptr;
    if (Cards) Cards->Free();
    Cards = nullptr;
    if (Main) {
      // Application must let go of the main form before it is freed, or it would keep a pointer to
      // a destroyed window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    // Runs after every test, though only the menu test registers windows.
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    TfrmExamTermsPicklist::LastKeys().clear();
    LoggedInTest::TearDown();
  }
  // The SQL literal of a flag: B(false) gives FALSE on PostgreSQL and 'N', quotes included, on the
  // other database.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "TRUE" : "FALSE") : (AValue ? "'T'" : "'N'"); }
  // The expected number is read by direct SQL, independently of the grid's own query. AWhere is
  // glued on after the DEL condition, so it must be empty or start with " AND ".
  int Count(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM EL_EXAM_TERMS ET WHERE ET.DEL = " + B(false) + AWhere).toInt();
  }
  // Call it once per test: the form is kept in Terms for TearDown, and a second call would
  // overwrite the pointer. The returned frame belongs to that form. The grid is settled before
  // returning, so its rows can be counted at once.
  TFrameExamTerms* ShownTerms() {
    Terms = Make<TfrmExamTermsList>(nullptr);
    UiTest::ShowAndWait(Terms);
    SettleGrid(Terms->FrameExamTerms->gExamTerms);
    return Terms->FrameExamTerms;
  }
  // Settling after the filter matters: a count taken earlier could still be that of the previous
  // rows.
  static void Apply(TFrameExamTerms* F) {
    F->ApplyFilter();
    SettleGrid(F->gExamTerms);
  }

  TframeExamCard* ShownCards() {
    Cards = Make<TfrmExamCardList>(nullptr);
    UiTest::ShowAndWait(Cards);
    SettleGrid(Cards->frameExamCard->gExamCard);
    return Cards->frameExamCard;
  }
  static void Apply(TframeExamCard* F) {
    F->ApplyFilter();
    SettleGrid(F->gExamCard);
  }
  // Both times must be set, as in the list itself. The left join keeps cards without a definition
  // and lets AWhere use ED as well as EC.
  int CountCards(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM EL_EXAM_CARD EC LEFT JOIN EL_EXAM_DEF ED ON (EC.EXAM_DEF_ID=ED.ID) "
                       "WHERE EC.START_TIME IS NOT NULL AND EC.END_TIME IS NOT NULL" + AWhere)
        .toInt();
  }
  // Data rows count from 1, so -1 can't be mistaken for a row and callers assert a result above 0.
  // The name is trimmed because it may be stored with trailing blanks; the score is compared as
  // the text shown, with a decimal comma, such as "50,25".
  static int RowOfScore(TLigGrid* AGrid, const QString& ATest, const QString& AScore) {
    for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell("EXAM_NAME", r).trimmed() == ATest && AGrid->GetCell("SCORE", r) == AScore) return r;
    return -1;
  }

  TfrmExamTermsList* Terms = nullptr;
  TfrmExamCardList* Cards = nullptr;
  TfrmMain* Main = nullptr;
};

}  // namespace

TEST_P(ExamListsServerTest, TermFlagsAndStartFilter) {
  TFrameExamTerms* f = ShownTerms();
  EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), Count("")) << "deleted terms are not listed";
  struct TCase {
    const char* What;
    TLigComboBox* Combo;
    int Index;
    QString Where;
  } cases[] = {
      {"required: Tak", f->cbRequired, 1, " AND ET.LIMIT_ACCESS = " + B(true)},
      {"required: Nie", f->cbRequired, 2, " AND ET.LIMIT_ACCESS = " + B(false)},
      {"archival: Tak", f->cbArchive, 1, " AND ET.ARC = " + B(true)},
      {"archival: Nie", f->cbArchive, 2, " AND ET.ARC = " + B(false)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from empty filters; otherwise the flag set by the case before would still
    // narrow the list.
    f->ClearFilters();
    c.Combo->SetItemIndex(c.Index);
    Apply(f);
    const int expected = Count(c.Where);
    // The two bounds make the case meaningful: with no matching term, or with all of them
    // matching, a filter that did nothing or hid everything could still pass.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, Count(""));
    EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), expected) << f->gExamTerms->SQL_Filter.toStdString();
  }
  f->ClearFilters();
  f->dtStart->SetPickedDateTime("2025-11-01 08:00");
  Apply(f);
  // The bound is inclusive: a term starting at exactly 08:00:00 is counted.
  EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), Count(" AND ET.START_TIME >= '2025-11-01 08:00:00'"));
  EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), 2) << "the terms of 1 November and 10 January";
  // Checks only that the cell holds at least 16 characters, the length of a date with hours and
  // minutes such as "2025-11-01 08:00".
  EXPECT_EQ(f->gExamTerms->GetCell("START_TIME", 1).left(16).size(), 16);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(ExamListsServerTest, PrintTableOfTheCurrentRow) {
  TFrameExamTerms* f = ShownTerms();
  ASSERT_GT(f->gExamTerms->CachedRowsCurrent(), 1);
  // The second row is used so that a printout which simply took the first row of the list would
  // not pass unnoticed.
  f->gExamTerms->GoToDataRow(2);
  TRequestParams params;
  params.Filter = f->gExamTerms->SQL_SelectionWhere();
  params.SetOrder(f->gExamTerms->SQL_Order());
  // The limit is far above one, so the single row expected below must come from the selection
  // condition and not from the limit.
  params.RowsLimit = 500;
  params.TraversDown = true;
  const auto table = TExamGatewayFactory::GetGateway()->GetExamTermsPrintoutContext(params);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->Count(), 1) << "no selection: the current row";
  QStringList values;
  // The printout's column names are not assumed: every value of its row is collected and the
  // term's name is looked for among them. Table rows count from 0, the grid's data rows from 1.
  for (int c = 0; c < table->FieldCount(); ++c) values << table->GetField(0, table->GetFieldName(c)).trimmed();
  EXPECT_TRUE(values.contains(f->gExamTerms->GetCell("NAME", 2).trimmed())) << values.join('|').toStdString();
}

TEST_P(ExamListsServerTest, PickListGivesDefinitionsAndRemembersTheChoice) {
  const QString bhp = DirectValue("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString scale = DirectValue("SELECT EXAM_MARK_ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString term = DirectValue("SELECT ID FROM EL_EXAM_TERMS WHERE EXAM_DEF_ID = " + bhp);
  // The first pass selects the term by hand. The second opens a new window and selects nothing, so
  // its choice can only come from the remembered key.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* pick = Make<TfrmExamTermsPicklist>(nullptr);
    // ShowModal blocks until the window closes, so the responder has to be in place beforehand; it
    // does its work inside the modal loop.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != pick) return;
      TLigGrid* g = pick->FrameExamTerms->gExamTerms;
      SettleGrid(g);
      const int row = g->FindRowWithKeyValues(term);
      ASSERT_GT(row, 0);
      if (pass == 0) {
        // AddSelectedRows takes a range of grid rows, not data rows, hence the conversion; equal
        // ends select a single row.
        g->AddSelectedRows(g->GridRowOfDataRow(row), g->GridRowOfDataRow(row));
      } else {
        EXPECT_TRUE(g->IsAnyRowSelected()) << "the last choice preselected";
        EXPECT_TRUE(g->RowIsSelected(g->GridRowOfDataRow(row)));
      }
      pick->btnChoose->Click();
    });
    pick->ShowModal(true);
    ASSERT_TRUE(pick->Choosen);
    // A reference into the pick list, so all checks on it must come before the window is freed.
    const TExamTermList& chosen = pick->SelectedTerms();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(QString::number(chosen[0]->ID), bhp) << "the test definition, not the term";
    // The stored name ends with a blank, as the queries above show; the object gives it without
    // one.
    EXPECT_EQ(chosen[0]->ExamDef->Name, "Szkolenie BHP");
    EXPECT_EQ(QString::number(chosen[0]->ExamDef->ExamMarkDic), scale);
    EXPECT_EQ(&pick->SelectedTerms(), &chosen) << "built once";
    pick->Free();
  }
  // The key remembered is the term's, although the list handed out its definition. Being static,
  // it can be read after both windows are gone.
  EXPECT_EQ(TfrmExamTermsPicklist::LastKeys(), term);
}

TEST_P(ExamListsServerTest, TermAndCardListsFromTheMainMenu) {
  RegisterExamTermsListWindow();
  RegisterExamCardListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TMenuItem* item = Main->FindItem("mniExamTerms");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->Enabled());
  item->Click();
  // The click returns nothing, so the window is looked up by its kind. The cast gives null for no
  // window and for one of another type, and the assert below catches both.
  auto* form = dynamic_cast<TfrmExamTermsList*>(TOOL_FindOpenFormByKind(ExamTermsListFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Testy wyboru: lista terminów");
  SettleGrid(form->FrameExamTerms->gExamTerms);
  EXPECT_EQ(form->FrameExamTerms->gExamTerms->CachedRowsCurrent(), Count(""));
  UiTest::KeyClick(form, Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(form->FrameExamTerms->pSearching->Visible());
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  // The picture is written to disk only when the variable names a directory; the test needs no
  // more than a non-empty grab.
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmExamTermsList.png"));

  TMenuItem* cards = Main->FindItem("mniExamCards");
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(cards->Enabled());
  cards->Click();
  auto* list = dynamic_cast<TfrmExamCardList*>(TOOL_FindOpenFormByKind(ExamCardListFormKind));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Caption(), "Lista wyników testów wyboru");
  SettleGrid(list->frameExamCard->gExamCard);
  EXPECT_EQ(list->frameExamCard->gExamCard->CachedRowsCurrent(), CountCards(""));
  const QImage cardShot = UiTest::Grab(list);
  EXPECT_FALSE(cardShot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    cardShot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmExamCardList.png"));
}

TEST_P(ExamListsServerTest, CardsListedWithMarksAndFiltered) {
  TframeExamCard* f = ShownCards();
  TLigGrid* g = f->gExamCard;
  // Without an unfinished card in the data, the next check could not show that such cards are left
  // out.
  ASSERT_GT(DirectValue("SELECT COUNT(*) FROM EL_EXAM_CARD WHERE END_TIME IS NULL").toInt(), 0);
  EXPECT_EQ(g->CachedRowsCurrent(), CountCards("")) << "a card without an end time is not listed";
  const int boundary = RowOfScore(g, "Podstawy informatyki", "55");
  ASSERT_GT(boundary, 0);
  EXPECT_EQ(g->GetCell("MARK", boundary), "A") << "55 lies in A (0-60) and B (50-100): the first of the scale";
  const int outside = RowOfScore(g, "Szkolenie BHP", "50,25");
  ASSERT_GT(outside, 0);
  EXPECT_EQ(g->GetCell("MARK", outside), "") << "between 50 and 50.5: no mark";
  EXPECT_EQ(g->GetCell("TIME_SPEND", RowOfScore(g, "Podstawy informatyki", "55")), "00:40:05");

  for (const auto& [index, value] : {std::pair{1, true}, std::pair{2, false}}) {
    SCOPED_TRACE(index);
    f->ClearFilters();
    f->cbPassed->SetItemIndex(index);
    Apply(f);
    const int expected = CountCards(" AND EC.PASS_EXAM = " + B(value));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(g->CachedRowsCurrent(), expected);
  }

  // The test from the term pick list; its scale offered once; two marks.
  const QString basic = DirectValue("SELECT ID FROM EL_EXAM_MARK WHERE NAME = 'Skala podstawowa'");
  const QString bhpTerm = DirectValue("SELECT T.ID FROM EL_EXAM_TERMS T JOIN EL_EXAM_DEF D ON D.ID = T.EXAM_DEF_ID "
                                      "WHERE D.NAME = 'Szkolenie BHP '");
  // Drops the pass filter left by the loop, which would otherwise narrow the counts below.
  f->ClearFilters();
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // This window is created inside Pick, so it is recognised by type and not by address.
    auto* pick = dynamic_cast<TfrmExamTermsPicklist*>(&AForm);
    if (!pick) return;
    TLigGrid* pg = pick->FrameExamTerms->gExamTerms;
    SettleGrid(pg);
    const int row = pg->FindRowWithKeyValues(bhpTerm);
    ASSERT_GT(row, 0);
    pg->AddSelectedRows(pg->GridRowOfDataRow(row), pg->GridRowOfDataRow(row));
    pick->btnChoose->Click();
  });
  f->pfTest->Pick();
  EXPECT_EQ(f->pfTest->Text(), "Szkolenie BHP");
  ASSERT_EQ(f->cbMarkScale->Items().Count(), 2) << "Wszystkie and the test's scale";
  f->cbMarkScale->SetItemIndex(1);
  // The index was set from code, so the change handler is called by hand, before marks of that
  // scale are selected.
  f->MarkScaleChanged();
  const QString mark2 = DirectValue("SELECT ID FROM EL_EXAM_MARK_VALUE WHERE NAME = '2' AND EXAM_MARK_ID = " + basic);
  const QString mark5 = DirectValue("SELECT ID FROM EL_EXAM_MARK_VALUE WHERE NAME = '5' AND EXAM_MARK_ID = " + basic);
  f->lfMark->SelectKey(mark2);
  f->lfMark->SelectKey(mark5);
  Apply(f);
  // Two marks are joined by OR, with both ends of each range included: 50 counts as mark 2 and
  // 70.5 as mark 5, while 50.25 belongs to neither.
  const int expected = CountCards(" AND ED.NAME = 'Szkolenie BHP ' AND ((EC.SCORE >= 0 AND EC.SCORE <= 50) OR "
                                  "(EC.SCORE >= 70.5 AND EC.SCORE <= 100))");
  EXPECT_GT(expected, 1);
  EXPECT_LT(expected, CountCards(" AND ED.NAME = 'Szkolenie BHP '"));
  EXPECT_EQ(g->CachedRowsCurrent(), expected) << g->SQL_Filter.toStdString();
  // Clearing also forgets the chosen test, and with it the scale it offered: the combo drops from
  // two items to one.
  f->ClearFilters();
  EXPECT_EQ(f->cbMarkScale->Items().Count(), 1);
  EXPECT_TRUE(f->ChosenTests.isEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(ExamListsServerTest, MarkScaleComboAndEmbeddedForm) {
  const int basic = DirectValue("SELECT ID FROM EL_EXAM_MARK WHERE NAME = 'Skala podstawowa'").toInt();
  TframeExamCard* f = ShownCards();
  FillMarkScaleCombo(f->cbMarkScale, {basic, basic, 999999});
  EXPECT_EQ(f->cbMarkScale->Items().Count(), 2) << "two tests of one scale offer it once; an unknown scale none";
  EXPECT_EQ(f->cbMarkScale->ItemIndex(), 0);
  EXPECT_EQ(f->cbMarkScale->SelectedKey(), "0");
  FillExamMarkFilter(f->lfMark, basic);
  EXPECT_EQ(f->lfMark->Items().Count(), 3);
  // An unknown scale must also empty the list filled just before, not leave its three marks
  // standing.
  FillExamMarkFilter(f->lfMark, 999999);
  EXPECT_EQ(f->lfMark->Items().Count(), 0);

  auto* host = Make<TLigForm>(nullptr);
  // The host is not among the fixture's pointers, so the guard frees it, also when an assertion
  // ends the test early.
  auto free = qScopeGuard([host] { host->Free(); });
  auto* embedded = Make<TframeExamCard>(host);
  embedded->SetParent(host);
  embedded->SetAlign(alClient);
  embedded->DoCreateEmbedded();
  const QString student = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '100011'");
  // Set before the refresh below, so that the rows read are limited to this student.
  embedded->gExamCard->SQL_BaseFilter = "E.ID = " + student;
  embedded->ReloadConfig();
  UiTest::ShowAndWait(host);
  embedded->gExamCard->Refresh();
  SettleGrid(embedded->gExamCard);
  QStringList shown;
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{embedded->lfSem, embedded->lfUnv, embedded->lfFac,
                                                       embedded->lfMjr, embedded->lfSpc, embedded->lfSpz,
                                                       embedded->lfSemno, embedded->lfSsys, embedded->lfStyp,
                                                       embedded->cbPassed, embedded->pfTest, embedded->cbMarkScale,
                                                       embedded->lfMark})
    if (e->Visible()) shown << e->Caption();
  // The whole list is compared, so any other filter left visible in the embedded frame fails the
  // test too.
  EXPECT_EQ(shown, QStringList{"Semestr:"});
  EXPECT_FALSE(embedded->btnClose->Visible());
  EXPECT_EQ(embedded->gExamCard->CachedRowsCurrent(),
            CountCards(" AND EC.WHO_ID = " + student)) << "the host's student only";
}

INSTANTIATE_TEST_SUITE_P(Db, ExamListsServerTest, ::testing::Bool(), LoggedInTest::Name);
