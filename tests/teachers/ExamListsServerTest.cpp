// The test term list and its pick list on both databases over the demo
// terms: each value of the two flag filters, the start filter, the pick
// list's test definitions and its remembered choice, the print table of the
// current row, and the list opened from the main window's menu.
#include "tests/support/LoggedInFixture.h"

#include <QDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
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
#include "teachers/exams/taExamTerms.h"
#include "tests/security/SearchBarCheck.h"

namespace {

class ExamListsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TExamGatewayFactory::SetUp("TExamGateway");
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TfrmExamTermsPicklist::LastKeys().clear();
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Terms) Terms->Free();
    Terms = nullptr;
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    TfrmExamTermsPicklist::LastKeys().clear();
    LoggedInTest::TearDown();
  }
  QString B(bool AValue) const { return Postgres() ? (AValue ? "TRUE" : "FALSE") : (AValue ? "'T'" : "'N'"); }
  int Count(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM EL_EXAM_TERMS ET WHERE ET.DEL = " + B(false) + AWhere).toInt();
  }
  TFrameExamTerms* ShownTerms() {
    Terms = Make<TfrmExamTermsList>(nullptr);
    UiTest::ShowAndWait(Terms);
    SettleGrid(Terms->FrameExamTerms->gExamTerms);
    return Terms->FrameExamTerms;
  }
  static void Apply(TFrameExamTerms* F) {
    F->ApplyFilter();
    SettleGrid(F->gExamTerms);
  }

  TfrmExamTermsList* Terms = nullptr;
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
    f->ClearFilters();
    c.Combo->SetItemIndex(c.Index);
    Apply(f);
    const int expected = Count(c.Where);
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, Count(""));
    EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), expected) << f->gExamTerms->SQL_Filter.toStdString();
  }
  f->ClearFilters();
  f->dtStart->SetPickedDateTime("2025-11-01 08:00");
  Apply(f);
  EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), Count(" AND ET.START_TIME >= '2025-11-01 08:00:00'"));
  EXPECT_EQ(f->gExamTerms->CachedRowsCurrent(), 2) << "the terms of 1 November and 10 January";
  EXPECT_EQ(f->gExamTerms->GetCell("START_TIME", 1).left(16).size(), 16);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(ExamListsServerTest, PrintTableOfTheCurrentRow) {
  TFrameExamTerms* f = ShownTerms();
  ASSERT_GT(f->gExamTerms->CachedRowsCurrent(), 1);
  f->gExamTerms->GoToDataRow(2);
  TRequestParams params;
  params.Filter = f->gExamTerms->SQL_SelectionWhere();
  params.SetOrder(f->gExamTerms->SQL_Order());
  params.RowsLimit = 500;
  params.TraversDown = true;
  const auto table = TExamGatewayFactory::GetGateway()->GetExamTermsPrintoutContext(params);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->Count(), 1) << "no selection: the current row";
  QStringList values;
  for (int c = 0; c < table->FieldCount(); ++c) values << table->GetField(0, table->GetFieldName(c)).trimmed();
  EXPECT_TRUE(values.contains(f->gExamTerms->GetCell("NAME", 2).trimmed())) << values.join('|').toStdString();
}

TEST_P(ExamListsServerTest, PickListGivesDefinitionsAndRemembersTheChoice) {
  const QString bhp = DirectValue("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString scale = DirectValue("SELECT EXAM_MARK_ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString term = DirectValue("SELECT ID FROM EL_EXAM_TERMS WHERE EXAM_DEF_ID = " + bhp);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* pick = Make<TfrmExamTermsPicklist>(nullptr);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != pick) return;
      TLigGrid* g = pick->FrameExamTerms->gExamTerms;
      SettleGrid(g);
      const int row = g->FindRowWithKeyValues(term);
      ASSERT_GT(row, 0);
      if (pass == 0) {
        g->AddSelectedRows(g->GridRowOfDataRow(row), g->GridRowOfDataRow(row));
      } else {
        EXPECT_TRUE(g->IsAnyRowSelected()) << "the last choice preselected";
        EXPECT_TRUE(g->RowIsSelected(g->GridRowOfDataRow(row)));
      }
      pick->btnChoose->Click();
    });
    pick->ShowModal(true);
    ASSERT_TRUE(pick->Choosen);
    const TExamTermList& chosen = pick->SelectedTerms();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(QString::number(chosen[0]->ID), bhp) << "the test definition, not the term";
    EXPECT_EQ(chosen[0]->ExamDef->Name, "Szkolenie BHP");
    EXPECT_EQ(QString::number(chosen[0]->ExamDef->ExamMarkDic), scale);
    EXPECT_EQ(&pick->SelectedTerms(), &chosen) << "built once";
    pick->Free();
  }
  EXPECT_EQ(TfrmExamTermsPicklist::LastKeys(), term);
}

TEST_P(ExamListsServerTest, TermListFromTheMainMenu) {
  RegisterExamTermsListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TMenuItem* item = Main->FindItem("mniExamTerms");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->Enabled());
  item->Click();
  auto* form = dynamic_cast<TfrmExamTermsList*>(TOOL_FindOpenFormByKind(ExamTermsListFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Testy wyboru: lista terminów");
  SettleGrid(form->FrameExamTerms->gExamTerms);
  EXPECT_EQ(form->FrameExamTerms->gExamTerms->CachedRowsCurrent(), Count(""));
  UiTest::KeyClick(form, Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(form->FrameExamTerms->pSearching->Visible());
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmExamTermsList.png"));
}

INSTANTIATE_TEST_SUITE_P(Db, ExamListsServerTest, ::testing::Bool(), LoggedInTest::Name);
