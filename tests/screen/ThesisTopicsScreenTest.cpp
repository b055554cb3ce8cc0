// The thesis topics at a real display: Ctrl+L opens "Lista tematów prac"
// with the demo's topics; the navigator's "+" opens the details for a new
// topic, typed and posted with the tick, read back whole from the
// database as a free topic of the current semester; Enter on it edits it,
// the changed title posted and read back whole again; "Zamknij" closes.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "teachers/dissertations/taThesis.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Takes one topic through insert and edit with real clicks and keys, and judges each post both by
// the grid returning to gsBrowsing and by the row read straight from the database. The steps form
// a chain: the edit works on whatever row is current, so the inserted topic has to become current
// first. The title prefix "Temat z ekranu" ties the parts together, since the typed title starts
// with it, the queries find the row by it and the cleanup deletes by it.
class ThesisTopicsScreenTest : public ScreenTest {};

TEST_F(ThesisTopicsScreenTest, ATopicIsAddedAndChangedFromCtrlL) {
  const std::string table = "E_DISSERTATION_THESIS";
  // Runs on every way out, including a failed ASSERT, which returns from the body. The trailing %
  // matches the title both before and after the edit.
  auto cleanup = qScopeGuard([&] { Rows("DELETE FROM " + table + " WHERE TITLE LIKE 'Temat z ekranu%'"); });
  const std::string count = Value("SELECT COUNT(*) FROM " + table);
  Key(QStringLiteral("ctrl+l"));
  auto* list = dynamic_cast<TfrmDissertationThesisList*>(WaitForForm(QStringLiteral("TfrmDissertationThesisList")));
  ASSERT_NE(list, nullptr);
  TframeThesis* f = Gui([&] { return list->frameThesis; });
  TLigGrid* g = Gui([&] { return f->gThesis; });
  ASSERT_TRUE(WaitFor([&] { return std::to_string(g->CachedRowsCurrent()) == count; }));
  EXPECT_EQ(Gui([&] { return list->Caption(); }), "Lista tematów prac");
  EXPECT_FALSE(Gui([&] { return f->eTitle->Enabled(); })) << "browsing: the details are read-only";
  SaveScreen(QStringLiteral("thesis-topics"));

  // A row with a supervisor current first: the new topic must not take him.
  Gui([&] {
    // Grid rows start after the fixed ones: with 1 fixed and 3 cached rows, r runs from 1 to 3.
    // DataRowOfGridRow converts r to the numbering GoToDataRow takes.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (!g->GetCell(QStringLiteral("CODE"), r).trimmed().isEmpty()) {
        g->GoToDataRow(g->DataRowOfGridRow(r));
        break;
      }
  });
  // The details must show the supervisor before "+" is clicked, or the later check for TEACHER_ID
  // 0 would prove nothing.
  ASSERT_TRUE(WaitFor([&] { return !f->pfDetailsTeacher->KeyValues().trimmed().isEmpty(); }));

  // "+": a new topic in the details.
  Click(Gui([&] { return static_cast<TControl*>(f->LigNav->Button(onbInsert)); }));
  ASSERT_TRUE(WaitFor([&] { return g->GridState() == gsInserting && f->eTitle->Enabled(); }))
      << "the insert button did nothing";
  // The preset semester is kept to compare with the stored SEM; the check below stops two blanks
  // from counting as a match.
  const QString sem = Gui([&] { return f->cbSem->SelectedKey().trimmed(); });
  EXPECT_FALSE(sem.isEmpty());
  Click(Gui([&] { return static_cast<TControl*>(f->eTitle); }));
  // The apostrophe shows that a quote in the title survives the way into SQL.
  Type(QStringLiteral("Temat z ekranu O'Brien"));
  Click(Gui([&] { return static_cast<TControl*>(f->eForeignTitle); }));
  Type(QStringLiteral("Screen topic"));
  SaveScreen(QStringLiteral("thesis-topic-new"));
  Click(Gui([&] { return static_cast<TControl*>(f->LigNav->Button(onbPost)); }));
  ASSERT_TRUE(WaitFor([&] { return g->GridState() == gsBrowsing; })) << "not posted";
  // Columns 5 and 6 give 1 when the creation stamp is filled; column 7 is the other way round, 1
  // while CHANGE_USER is still null.
  const std::string fields =
      "SEM, TITLE, FOREIGN_TITLE, TEACHER_ID, STUDENT_ID, CASE WHEN CREATE_USER IS NULL THEN 0 ELSE 1 END, "
      "CASE WHEN CREATE_TIME IS NULL THEN 0 ELSE 1 END, CASE WHEN CHANGE_USER IS NULL THEN 1 ELSE 0 END";
  auto row = Rows("SELECT " + fields + " FROM " + table + " WHERE TITLE LIKE 'Temat z ekranu%'");
  ASSERT_EQ(row.size(), 1u);
  const auto truth = [](const std::string& AValue) { return AValue == "1"; };
  EXPECT_EQ(row[0][0], sem.toStdString());
  EXPECT_EQ(row[0][1], "Temat z ekranu O'Brien");
  EXPECT_EQ(row[0][2], "Screen topic");
  EXPECT_EQ(row[0][3], "0");
  EXPECT_EQ(row[0][4], "-1");
  EXPECT_TRUE(truth(row[0][5]) && truth(row[0][6])) << row[0][5] << " " << row[0][6];
  EXPECT_EQ(Value("SELECT COUNT(*) FROM " + table), std::to_string(std::stoi(count) + 1));
  // Enter acts on the current row, so going on too early would edit another topic.
  ASSERT_TRUE(WaitFor([&] { return g->GetCurrentRowCell(QStringLiteral("TITLE")).trimmed() == "Temat z ekranu O'Brien"; }))
      << "the new topic is not the current row";

  // Enter on the new row edits it.
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return g->GridState() == gsEditing && f->eTitle->Enabled(); })) << "Enter did nothing";
  Click(Gui([&] { return static_cast<TControl*>(f->eTitle); }));
  // Moves the caret behind the existing text, so the suffix is appended wherever the click landed.
  Key(QStringLiteral("End"));
  Type(QStringLiteral(" zmieniony"));
  Click(Gui([&] { return static_cast<TControl*>(f->LigNav->Button(onbPost)); }));
  ASSERT_TRUE(WaitFor([&] { return g->GridState() == gsBrowsing; })) << "the edit was not posted";
  row = Rows("SELECT " + fields + " FROM " + table + " WHERE TITLE LIKE 'Temat z ekranu%'");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], sem.toStdString());
  EXPECT_EQ(row[0][1], "Temat z ekranu O'Brien zmieniony");
  EXPECT_EQ(row[0][2], "Screen topic");
  EXPECT_EQ(row[0][3], "0");
  EXPECT_EQ(row[0][4], "-1");
  EXPECT_FALSE(truth(row[0][7])) << "the change is not stamped";
  SaveScreen(QStringLiteral("thesis-topic-changed"));

  Click(Gui([&] { return static_cast<TControl*>(f->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDissertationThesisList")));
}

}  // namespace
