// Record editing and the in-place editors on a real offscreen window: the
// Post state table, Esc keeping stored values, the WHERE text of a row,
// Delete's checks, manual rows, the editors' commits and key filters, and
// the grid's keys (page moves, columns, keys during a read).

#include <QStringList>
#include <QTimer>
#include <memory>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/Clipbrd.h"
#include "tests/Components/grids/LigGridFixture.h"
#include "tests/support/FakeRowReader.h"

namespace {

// Tests here work in one of two ways: cells filled by hand, with no reader, or OpenReading, where
// the grid fetches its list page by page from a fake reader that records its calls.
class LigGridEditTest : public LigGridTest {
protected:
  // The base class takes the window down before the global hooks are cleared, so the next test
  // starts without them.
  void TearDown() override {
    LigGridTest::TearDown();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
  }
  // The grid over the list ID = 1..ARows, painted and read.
  void OpenReading(int ARows, int APage) {
    InstallUniversalGridHooks();
    // The fixture owns the reader because the grid goes on reading from it after this method
    // returns, and tests change its Rows or DuringRead later.
    Reader = std::make_unique<TFakeRowReader>(ARows);
    ReadFakeIds(Grid, *Reader, APage);
    // Set before the window is shown, so opening may already count. A test that checks Refreshes
    // sets it to zero first.
    Grid->OnBeforeRefresh = [this](TObject*) { ++Refreshes; };
    Show();
    // Time is manual in these tests, so the clock has to be moved on before the first rows are
    // asserted.
    Clock.Advance(1);
    ASSERT_GT(Grid->CachedRowsCurrent(), 0);
  }
  // The texts of the boxes since call AFrom.
  QString Errors(size_t AFrom = 0) const {
    QStringList out;
    for (size_t i = AFrom; i < Boxes.Calls().size(); ++i) out << Boxes.Calls()[i].Text;
    return out.join(QStringLiteral(" | "));
  }
  std::unique_ptr<TFakeRowReader> Reader;
  UiTest::ManualClock Clock;
  int Refreshes = 0;
};

// ---------------------------------------------------------------- Post

TEST_F(LigGridEditTest, PostFollowsValidationWriterAndNavigator) {
  enum TValidation { vAllows, vRefuses, vUnassigned };
  enum TWriter { wPresent, wAbsent, wThrowing };
  enum TNavigator { nNone, nDefaultPost, nNoDefaultPost };
  // Twenty rows fit in one page of 150, so the counts are exact: 20 at rest and 21 while an insert
  // is open. All 54 combinations share this window, so each pass must end browsing with 20 rows.
  OpenReading(20, 150);
  auto* nav = Make<TLigNav>(Form);
  nav->SetParent(Form);
  for (TValidation v : {vAllows, vRefuses, vUnassigned})
    for (TWriter w : {wPresent, wAbsent, wThrowing})
      for (bool insert : {true, false})
        for (TNavigator n : {nNone, nDefaultPost, nNoDefaultPost}) {
          SCOPED_TRACE(testing::Message() << "validation " << v << " writer " << w << (insert ? " insert" : " edit")
                                          << " navigator " << n);
          // Without a navigator the link is dropped from both sides, the bar's and the grid's.
          nav->SetLigGrid(n == nNone ? nullptr : Grid);
          if (n == nNone) Grid->SetLigNavigator(nullptr);
          nav->DefaultActionPost = n == nDefaultPost;
          Grid->GoToDataRow(3);
          int writes = 0;
          QString where;
          std::vector<TGridState> states;
          Grid->OnGridStateChange = [&](TObject*, TGridState s) { states.push_back(s); };
          Grid->OnDataValidation = nullptr;
          if (v != vUnassigned) Grid->OnDataValidation = [v](TObject*, bool& ok) { ok = v == vAllows; };
          Grid->OnSQLInsert = nullptr;
          Grid->OnSQLUpdate = nullptr;
          if (w != wAbsent) {
            Grid->OnSQLInsert = [&, w](TObject*, QString&) {
              // Counted before the throw, so a failing writer still shows as called once.
              ++writes;
              if (w == wThrowing) throw std::runtime_error("no such table");
            };
            Grid->OnSQLUpdate = [&, w](TObject*, const QString& AWhere) {
              ++writes;
              where = AWhere;
              if (w == wThrowing) throw std::runtime_error("no such table");
            };
          }
          if (insert) Grid->Insert();
          else Grid->Edit();
          const TGridState open = insert ? gsInserting : gsEditing;
          ASSERT_EQ(Grid->GridState(), open);
          ASSERT_EQ(Grid->CachedRowsCurrent(), insert ? 21 : 20);
          // Boxes pile up over all the passes; only those from this mark on belong to the current
          // Post.
          const size_t mark = Boxes.Calls().size();
          Refreshes = 0;
          // Opening the record has already reported a state; clearing leaves only what Post
          // reports.
          states.clear();
          Grid->Post();

          // An unassigned validation counts as a refusal, and Post also shows a message for it.
          const bool saves = v == vAllows;
          // A writer that failed, or none where the bar's window did not save
          // the record, leaves it open.
          const bool stays = !saves || w == wThrowing || (w == wAbsent && n != nNoDefaultPost);
          EXPECT_EQ(Grid->GridState(), stays ? open : gsBrowsing);
          EXPECT_EQ(Grid->Editing(), stays);
          EXPECT_EQ(writes, saves && w != wAbsent ? 1 : 0);
          // With validation passed and no writer, the bar decides. If its default Post is off, the
          // window is taken to have saved the record, so the grid closes it and reads again;
          // otherwise the record stays open with a message.
          const bool refreshes = saves && (w == wPresent || (w == wAbsent && n == nNoDefaultPost));
          EXPECT_EQ(Refreshes, refreshes ? 1 : 0);
          EXPECT_EQ(states, stays ? std::vector<TGridState>{} : std::vector<TGridState>{gsBrowsing});
          const char* event = insert ? "OnSQLInsert" : "OnSQLUpdate";
          QString message;
          if (v == vUnassigned) message = "(TLigGrid.Post [gList]) OnDataValidation event isn't assigned !";
          else if (saves && w == wThrowing)
            message = QStringLiteral("(LigGrid.Post [gList]) Błąd w zdarzeniu %1.||||Typ błędu: <i>no such table</i>")
                          .arg(event);
          else if (saves && w == wAbsent && n != nNoDefaultPost)
            message = QStringLiteral("(TLigGrid.Post [gList]) Zdarzenie %1 nie obsłużone!!").arg(event);
          EXPECT_EQ(Errors(mark), message);
          // Row 3 of the fake list has ID 3, which gives the expected key text.
          if (saves && w == wPresent && !insert) EXPECT_EQ(where, "(ID='3')");
          // An open record always aborts back to the list as it was read.
          if (Grid->GridState() != gsBrowsing) Grid->Abort();
          EXPECT_EQ(Grid->GridState(), gsBrowsing);
          EXPECT_EQ(Grid->CachedRowsCurrent(), 20);
          // The handler refers to this pass's own list of states, so it must go before that list
          // does.
          Grid->OnGridStateChange = nullptr;
        }
}

TEST_F(LigGridEditTest, PostedInsertMakesTheNewKeyCurrent) {
  OpenReading(20, 150);
  Grid->OnDataValidation = [](TObject*, bool& ok) { ok = true; };
  Grid->OnSQLInsert = [this](TObject*, QString& AKeys) {
    // Stands for the row the writer would have added: the next read finds 21 rows. Key 12 lies in
    // the middle of the list, so neither staying on the old row nor jumping to the last one would
    // pass.
    Reader->Rows = 21;
    AKeys = QStringLiteral("12");
  };
  Grid->Insert();
  Grid->Post();
  EXPECT_EQ(Grid->GridState(), gsBrowsing);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 21);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()), "12");
}

TEST_F(LigGridEditTest, AbortRemovesTheInsertedRowAndFiresAfterwards) {
  Fill("ID,NAME", {{"ID", {"1", "2", "3"}}, {"NAME", {"a", "b", "c"}}});
  Show();
  QStringList events;
  // RowCount includes the heading row: three records make 4 and the inserted one makes 5. The
  // abort event sees 4 again, so the row is removed before the window is told.
  Grid->OnDataInsert = [&](TObject*) { events << QStringLiteral("insert %1").arg(Grid->RowCount()); };
  Grid->OnDataAbort = [&](TObject*) { events << QStringLiteral("abort %1").arg(Grid->RowCount()); };
  Grid->Insert();
  EXPECT_EQ(Grid->CurrentRow(), 4);
  EXPECT_EQ(Grid->GetCell("NAME", 4), "");
  Grid->Abort();
  EXPECT_EQ(events, QStringList({"insert 5", "abort 4"}));
  EXPECT_EQ(Grid->CurrentRow(), 3);
  EXPECT_EQ(Grid->GridState(), gsBrowsing);
  // Abort with nothing open still tells the window.
  Grid->Abort();
  EXPECT_EQ(events.size(), 3);
}

TEST_F(LigGridEditTest, AbortStopsWhenTheWindowGoesWhileItPumps) {
  Fill("ID", {{"ID", {"1", "2"}}});
  Show();
  bool aborted = false;
  Grid->OnDataAbort = [&](TObject*) { aborted = true; };
  Grid->Insert();
  // Freed by a queued event, as a window closing itself would be.
  QTimer::singleShot(0, [this] { Grid->Free(); });
  // Abort pumps events, so the queued Free runs inside it. It has to notice that the grid is gone
  // and return without firing OnDataAbort.
  Grid->Abort();
  EXPECT_FALSE(aborted);
  // The grid no longer exists, so the fixture must not keep pointing to it.
  Grid = nullptr;
}

// A window's event that frees the window ends the operation there.
TEST_F(LigGridEditTest, EventsFreeingTheWindowEndTheOperation) {
  // Arm puts the closing call into one event of the grid, and Run starts the operation that fires
  // that event.
  struct Case {
    const char* What;
    std::function<void(std::function<void()> AClose)> Arm;
    std::function<void()> Run;
  } cases[] = {
      {"delete", [&](auto AClose) { Grid->OnSQLDelete = [AClose](TObject*, const QString&) { AClose(); }; },
       [&] { Grid->Delete(); }},
      {"update", [&](auto AClose) { Grid->OnSQLUpdate = [AClose](TObject*, const QString&) { AClose(); }; },
       [&] { Grid->Edit(); Grid->Post(); }},
      {"validation", [&](auto AClose) { Grid->OnDataValidation = [AClose](TObject*, bool&) { AClose(); }; },
       [&] { Grid->Edit(); Grid->Post(); }},
      {"abort", [&](auto AClose) { Grid->OnDataAbort = [AClose](TObject*) { AClose(); }; },
       [&] { Grid->Edit(); Grid->Abort(); }},
      {"cell action", [&](auto AClose) { Grid->OnDblClick = [AClose](TObject*) { AClose(); }; },
       [&] { Grid->FocusGrid(); UiTest::KeyPress(Form, Qt::Key_Return); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The previous pass freed the window, so every pass after the first builds a new one.
    if (!Form) {
      Form = Make<TLigForm>(nullptr);
      Form->SetBounds(0, 0, 600, 420);
      Grid = PlaceControl<TLigGrid>(Form, QStringLiteral("gList"), 10, 10, 420, 300);
    }
    Fill("ID", {{"ID", {"1", "2"}}});
    Grid->DefineKeyColumns("ID");
    Grid->DefineSQL_Fields("ID", "ID");
    Grid->ConfirmDelete = false;
    // Post reaches the writer only when validation allows it. This is set before Arm, so the
    // validation case can put its own handler in its place.
    Grid->OnDataValidation = [](TObject*, bool& ok) { ok = true; };
    Show();
    TLigForm* form = Form;
    c.Arm([this, form] {
      form->Free();
      Form = nullptr;
      Grid = nullptr;
    });
    c.Run();
    // Shows that the event really ran; returning from Run without a crash is the other half of the
    // check.
    EXPECT_EQ(Form, nullptr);
  }
}

// ---------------------------------------------------------------- Esc keeps stored values

TEST_F(LigGridEditTest, EscRestoresTheStoredValueAndPostSendsIt) {
  // Each tested column shows something other than it stores: F is cut to two decimals, DIC shows
  // Dwa for key 2, TR shows Alfa for A. Writing the shown text back would lose the stored value.
  Fill("ID,F,M,D,DIC,TR", {{"ID", {"1"}},
                           {"F", {"1.2345"}},
                           {"M", {"1234.5"}},
                           {"D", {"2024-03-05 00:00:00"}},
                           {"DIC", {"2"}},
                           {"TR", {"A"}}});
  Grid->DefineKeyColumns("ID");
  Grid->DefineSQL_Fields("ID, F, M, D, DIC, TR", "ID,F,M,D,DIC,TR");
  Grid->SetColumnDataType("F", cdtFloat, -1, 2);
  Grid->SetColumnDataType("M", cdtMoney, -1, 2);
  Grid->SetColumnDataTypeDateTime("D", "dd.MM.yyyy");
  Grid->SetColumnDataTypeDictionary("DIC", "1\r\n2", "Jeden\r\nDwa", "", dcdShowPickListItems);
  Grid->SetColTranslateStrings("TR", ctsBeforeDict);
  Grid->AddTranslatedString("TR", "A", "Alfa");
  // Typed over in the text editor.
  for (const char* name : {"D", "DIC", "TR"}) Grid->GetColDesc(name)->EditorType = etEdit;
  Grid->SetInplaceEditing(true);
  Show();
  for (const char* name : {"F", "M", "D", "DIC", "TR"}) {
    SCOPED_TRACE(name);
    const QString raw = Grid->GetCell(name, 1);
    // If both forms were equal, the checks below could not tell a restored value from a shown one
    // written back.
    ASSERT_NE(Grid->GetCellDisplayText(name, 1), raw) << "the column shows another form";
    Grid->SelectCell(Grid->OrderOnGridByColName(name), 1);
    Grid->Edit();
    ASSERT_TRUE(Grid->EditorVisible());
    ASSERT_TRUE(Grid->CellEdit()->Focused());
    Type("9");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Grid->EditorVisible());
    EXPECT_EQ(Grid->GridState(), gsBrowsing);
    EXPECT_EQ(Grid->GetCell(name, 1), raw);
    // The record is posted as it is stored.
    QString sent;
    // With in-place editing off, this Edit opens the record without an editor, so Post sends what
    // Esc left in the cell.
    Grid->SetInplaceEditing(false);
    Grid->OnDataValidation = [](TObject*, bool& ok) { ok = true; };
    Grid->OnSQLUpdate = [&](TObject*, const QString&) { sent = Grid->GetCurrentRowCell(name); };
    Grid->Edit();
    Grid->Post();
    EXPECT_EQ(sent, raw);
    // Turned on again for the next column, which starts by opening its editor.
    Grid->SetInplaceEditing(true);
  }
  EXPECT_TRUE(Boxes.Calls().empty()) << Errors().toStdString();
}

// ---------------------------------------------------------------- WHERE of a row

TEST_F(LigGridEditTest, WhereForRowQuotesKeysAndCutsAliases) {
  Fill("ID,SEM,NAME", {{"ID", {"5", "6"}}, {"SEM", {"20141", "20142"}}, {"NAME", {"O'Neil", "x"}}});
  Grid->DefineSQL_Fields("S.ID, S.SEM, S.NAME", "ID,SEM,NAME");
  Grid->DefineKeyColumns("ID,SEM");
  // The last argument cuts table aliases: true turns S.ID into ID, false keeps S.ID as the next
  // line expects.
  EXPECT_EQ(Grid->SQLWhereForRow(1, ctKeyColumns, true), "(ID='5') and (SEM='20141')");
  EXPECT_EQ(Grid->SQLWhereForRow(2, ctKeyColumns, false), "(S.ID='6') and (S.SEM='20142')");
  Grid->DefineKeyColumns("NAME");
  // The apostrophe inside the key is doubled, so the value stays one SQL literal.
  EXPECT_EQ(Grid->SQLWhereForRow(1, ctKeyColumns, true), "(NAME='O''Neil')");
  // A row above the data means the current one.
  Grid->GoToDataRow(2);
  EXPECT_EQ(Grid->SQLWhereForRow(0, ctKeyColumns, true), "(NAME='x')");
  EXPECT_TRUE(Boxes.Calls().empty());
  // There are only two rows, so no key values can be read for row 3. The result is empty and a box
  // explains it; a caller has to take an empty text as a failure, not as a condition that matches
  // everything.
  EXPECT_EQ(Grid->SQLWhereForRow(3, ctKeyColumns, true), "");
  EXPECT_TRUE(HasBox("(TLigGrid.SQLWhereForRow [gList]) Error on getting values of key columns !"));
  Grid->DefineKeyColumns("");
  EXPECT_EQ(Grid->SQLWhereForRow(1, ctKeyColumns, true), "");
  EXPECT_TRUE(HasBox("(TLigGrid.SQLWhereForRow [gList]) Key columns not defined !!!"));
}

TEST_F(LigGridEditTest, AddedPopupItemGetsTheRowAndTheFilters) {
  Fill("ID,NAME", {{"ID", {"5", "6"}}, {"NAME", {"a", "b"}}});
  Grid->DefineSQL_Fields("S.ID, S.NAME", "ID,NAME");
  Grid->DefineKeyColumns("ID");
  Grid->SQL_Table = "E_STUDENTS S";
  QStringList got;
  Grid->AddPopupOption("Pokaż", [&](TLigGrid* g, const QString& ATable, const QString& AWhere) {
    EXPECT_EQ(g, Grid);
    got << ATable + " WHERE " + AWhere;
  });
  auto* items = Grid->PopupIndicator()->Items();
  ASSERT_EQ(items->Items(items->Count() - 1)->Caption(), "Pokaż");
  Grid->GoToDataRow(2);
  // The index counts the added options from zero, not the positions in the popup menu, where the
  // new item comes last.
  Grid->HandleAdditionalPopupOption(0);
  // The filter holds an OR, so it must arrive in its own brackets, joined by AND to the row's key
  // and to the base filter.
  Grid->SQL_Filter = "S.A=1 OR S.B=2";
  Grid->SQL_BaseFilter = "S.UNV=1";
  Grid->HandleAdditionalPopupOption(0);
  EXPECT_EQ(got, QStringList({"E_STUDENTS S WHERE (S.ID='6')",
                              "E_STUDENTS S WHERE (S.ID='6') and (S.A=1 OR S.B=2) and (S.UNV=1)"}));
  // An exception from an option's handler ends in a box and does not reach the caller.
  Grid->AddPopupOption("Błąd", [](TLigGrid*, const QString&, const QString&) { throw std::runtime_error("x"); });
  Grid->HandleAdditionalPopupOption(1);
  EXPECT_TRUE(HasBox("(TLigGrid.HandleAdditionalPopupOption [gList]) Błąd obsługi opcji dodatkowej"));
}

// ---------------------------------------------------------------- Delete

TEST_F(LigGridEditTest, DeleteChecksStateKeysWriterAndTheAnswer) {
  Fill("ID,NAME", {{"ID", {"1", "2", "3"}}, {"NAME", {"a", "b", "c"}}});
  Grid->DefineSQL_Fields("ID, NAME", "ID,NAME");
  Show();
  QStringList sent;
  // The obstacles are removed one at a time, so each call meets the next check: missing keys,
  // missing writer, a record still open, and last the user's answer.
  Grid->GoToDataRow(2);
  Grid->Delete();
  EXPECT_TRUE(HasBox("(TLigGrid.Delete [gList]) Key columns not defined !!!"));
  Grid->DefineKeyColumns("ID");
  Grid->Delete();
  EXPECT_TRUE(HasBox("(TLigGrid.Delete [gList]) OnSQLDelete event isn't assigned!"));
  Grid->OnSQLDelete = [&](TObject*, const QString& AWhere) { sent << AWhere; };
  Grid->OnDataValidation = [](TObject*, bool& ok) { ok = true; };
  Grid->Edit();
  Grid->Delete();
  EXPECT_TRUE(HasBox("(TLigGrid.Delete [gList]) You should invoke Delete method only in gsBrowsing state!"));
  Grid->Abort();
  int asked = 0;
  Boxes.Responder = [&](const TMessageCall& c) {
    ++asked;
    EXPECT_EQ(c.Text, GridDeleteConfirmText);
    return int(mrNo);
  };
  Grid->Delete();
  EXPECT_EQ(asked, 1);
  // Answering No means the writer is not called at all.
  EXPECT_TRUE(sent.empty());
  Boxes.Responder = [](const TMessageCall&) { return int(mrYes); };
  Grid->Delete();
  EXPECT_EQ(sent, QStringList({"ID='2'"}));
  Grid->ConfirmDelete = false;
  // Once rows are selected the WHERE lists their keys, 1 and 3. A single current row gives a plain
  // comparison instead, as above.
  Grid->AddSelectedRows(1, 1);
  Grid->AddSelectedRows(3, 3);
  Grid->Delete();
  EXPECT_EQ(sent.value(1), "    (ID in ('1','3'))");
}

// ---------------------------------------------------------------- manual rows

TEST_F(LigGridEditTest, ManualRowsMoveValuesUpAndRefuseSpacerRows) {
  Fill("ID,NAME", {{"ID", {"1", "2", "3"}}, {"NAME", {"a", "b", "c"}}});
  Grid->GoToDataRow(3);
  // The rows below move up, so IDs 1, 2, 3 become 2, 3. The current row goes from 3 to 2 and stays
  // on the same record.
  Grid->DeleteRow(1);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 2);
  EXPECT_EQ(Grid->GetCell("ID", 1), "2");
  EXPECT_EQ(Grid->GetCell("NAME", 2), "c");
  EXPECT_EQ(Grid->CurrentRow(), 2);
  // A negative row means the current one, here the record with ID 3.
  Grid->DeleteRow(-1);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 1);
  EXPECT_EQ(Grid->GetCell("ID", 1), "2");
  Grid->AddRows(2);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 3);
  Grid->SetSpacerRowsGenCol("NAME");
  Grid->SetSpacerRowsEnabled(true);
  // Taken after spacer rows are switched on, as they may change the count themselves.
  const int rows = Grid->RowCount();
  Grid->AddRow();
  Grid->DeleteRow(1);
  bool inserted = false;
  Grid->OnDataInsert = [&](TObject*) { inserted = true; };
  // In this mode Insert still tells the window through OnDataInsert, but adds no row and opens no
  // record.
  Grid->Insert();
  EXPECT_EQ(Grid->RowCount(), rows);
  EXPECT_TRUE(inserted);
  EXPECT_EQ(Grid->GridState(), gsBrowsing);
  EXPECT_FALSE(Grid->Editing());
  EXPECT_TRUE(HasBox("(TLigGrid.AddRow [gList]) W trybie nie można dodawać/usuwać ręcznie wierszy."));
  EXPECT_TRUE(HasBox("(TLigGrid.DeleteRow [gList]) W trybie nie można dodawać/usuwać ręcznie wierszy."));
}

// ---------------------------------------------------------------- editors

TEST_F(LigGridEditTest, TextEditorCommitsThroughTheCellEvents) {
  Fill("ID,NAME", {{"ID", {"1", "2"}}, {"NAME", {"a", "b"}}});
  Grid->SetInplaceEditing(true);
  Show();
  QStringList events;
  bool allow = false;
  // The before event can veto the change through its last argument; allow switches the answer
  // during the test.
  Grid->OnBeforeCellChange = [&](TObject*, const QString& t, const QString& c, int r, bool& ok) {
    events << QStringLiteral("before %1 %2 %3").arg(t, c).arg(r);
    ok = allow;
  };
  Grid->OnAfterCellChange = [&](TObject*, const QString& t, const QString& c, int r) {
    events << QStringLiteral("after %1 %2 %3").arg(t, c).arg(r);
  };
  Grid->FocusGrid();
  Grid->SelectCell(Grid->OrderOnGridByColName("NAME"), 2);
  Key(Qt::Key_F2);
  ASSERT_TRUE(Grid->EditorVisible());
  EXPECT_EQ(Grid->CellEdit()->Text(), "b");
  Type("xy");  // the whole text was selected
  Key(Qt::Key_Return);
  EXPECT_FALSE(Grid->EditorVisible());
  // The veto closed the editor and dropped the typed text, so the old value is still there.
  EXPECT_EQ(Grid->GetCell("NAME", 2), "b");
  allow = true;
  Key(Qt::Key_F2);
  Type("z");
  Key(Qt::Key_Return);
  EXPECT_EQ(Grid->GetCell("NAME", 2), "z");
  // Unchanged text commits nothing.
  Key(Qt::Key_F2);
  Key(Qt::Key_Return);
  // The refused change has a before entry and no after entry, and the unchanged text left neither.
  EXPECT_EQ(events, QStringList({"before xy NAME 2", "before z NAME 2", "after z NAME 2"}));
  EXPECT_TRUE(Grid->Focused());
  // A failing window's event is reported; the value stays written.
  Grid->OnAfterCellChange = [](TObject*, const QString&, const QString&, int) { throw std::runtime_error("x"); };
  Key(Qt::Key_F2);
  Type("w");
  Key(Qt::Key_Return);
  EXPECT_EQ(Grid->GetCell("NAME", 2), "w");
  EXPECT_TRUE(HasBox("OnBeforeCellChange event raised an exception!"));
}

TEST_F(LigGridEditTest, EditorStaysOverItsCellWhenTheGridScrolls) {
  Fill("A,B,C,D,E", {{"A", {"1"}}, {"B", {"2"}}, {"C", {"3"}}, {"D", {"4"}}, {"E", {"5"}}});
  Grid->SetInplaceEditing(true);
  Show();
  Grid->SelectCell(Grid->OrderOnGridByColName("C"), 1);
  Grid->ShowCellEditor();
  ASSERT_TRUE(Grid->EditorVisible());
  // Measured before scrolling and relative to the grid, while the editor's panel sits on the form;
  // hence the grid's Left is added in each check.
  const TRect cell = Grid->CellRect(Grid->OrderOnGridByColName("C"), 1);
  EXPECT_EQ(Grid->EditorPanel()->Left(), Grid->Left() + cell.Left);
  EXPECT_EQ(Grid->EditorPanel()->Width(), cell.Right - cell.Left + 2);
  EXPECT_EQ(Grid->CellEdit()->Width(), Grid->EditorPanel()->Width());
  // Scrolling 30 pixels to the right must carry the panel 30 pixels to the left with its cell.
  Grid->SetPosHor(Grid->PosHorGrid() + 30);
  EXPECT_EQ(Grid->EditorPanel()->Left(), Grid->Left() + cell.Left - 30);
  // Grid->Left() is read again below, so the panel has to follow the 5 pixels and keep the
  // scrolled offset too.
  Grid->SetBounds(Grid->Left() + 5, Grid->Top(), Grid->Width(), Grid->Height());
  EXPECT_EQ(Grid->EditorPanel()->Left(), Grid->Left() + cell.Left - 30);
}

TEST_F(LigGridEditTest, KeyFiltersOfTheTextEditor) {
  Fill("DIG,B,AC,INT", {{"DIG", {"1"}}, {"B", {"N"}}, {"AC", {"a"}}, {"INT", {"5"}}});
  Grid->SetColumnDataType("DIG", cdtDigit);
  Grid->SetColumnDataTypeBool("B", bdStrings, etEdit, "Tak", "Nie");
  Grid->SetColumnDataTypeAllowedChars("AC", "abc", 10);
  Grid->SetColumnDataType("INT", cdtInteger);
  Grid->SetInplaceEditing(true);
  Show();
  // The digit column drops letters and the minus, while the integer column keeps a leading minus,
  // so -1a2 becomes -12. In the bool column one key picks the whole text: 1 gives Tak, n gives
  // Nie, and x does nothing.
  struct Case {
    const char* Col;
    QString Typed;
    QString Shown;
  } cases[] = {
      {"DIG", "1a2-", "12"},
      {"B", "x1", "Tak"},
      {"B", "n", "Nie"},
      {"AC", "abxc", "abc"},
      {"INT", "-1a2", "-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Col);
    Grid->FocusGrid();
    Grid->SelectCell(Grid->OrderOnGridByColName(c.Col), 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorVisible());
    // Emptied first, so the result holds only what passed the filter.
    Grid->CellEdit()->SetText(QString());
    Type(c.Typed);
    EXPECT_EQ(Grid->CellEdit()->Text(), c.Shown);
    // Backspace and the arrows still work.
    Key(Qt::Key_Left);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Grid->CellEdit()->Text().size(), c.Shown.size() - 1);
    // Leaves without committing, so the second case on column B starts from the stored N again.
    Key(Qt::Key_Escape);
  }
}

TEST_F(LigGridEditTest, ClickToggleAndListEditorsCommitValues) {
  Fill("B,P,K,LB", {{"B", {"N"}}, {"P", {"dwa"}}, {"K", {"20"}}, {"LB", {"T"}}});
  Grid->SetColumnDataTypeBool("B", bdGlyphs, etClickChangeBool, "", "");
  TStringList picks;
  picks.SetText("jeden\r\ndwa\r\ntrzy");
  Grid->SetColumnDataTypePickList("P", picks);
  Grid->SetColumnDataTypeKeysAndValues("K", "10\r\n20", "Dziesięć\r\nDwadzieścia");
  Grid->SetColumnDataTypeBool("LB", bdStrings, etPickList, "Tak", "Nie");
  Grid->GetColDesc("LB")->PickList->SetText("Tak\r\nNie");
  Grid->GetColDesc("K")->EditorType = etPickList;
  Grid->GetColDesc("K")->PickList->SetText("Dziesięć\r\nDwadzieścia");
  Grid->SetInplaceEditing(true);
  Show();
  auto open = [&](const char* ACol) {
    Grid->SelectCell(Grid->OrderOnGridByColName(ACol), 1);
    Grid->ShowCellEditor(Grid->OrderOnGridByColName(ACol), 1);
  };
  // This column has no editor to show: opening it flips the stored value at once, from N to T and
  // then back.
  open("B");
  EXPECT_FALSE(Grid->EditorVisible());
  EXPECT_EQ(Grid->GetCell("B", 1), "T");
  open("B");
  EXPECT_EQ(Grid->GetCell("B", 1), "N");
  // Before is the list position the stored value must open at, Choose the one picked. For K, key
  // 20 opens at 1, and picking 0 stores the key 10, not the caption Dziesięć.
  struct Case {
    const char* Col;
    int Before, Choose;
    QString Stored;
  } cases[] = {{"P", 1, 2, "trzy"}, {"K", 1, 0, "10"}, {"LB", 0, 1, "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Col);
    open(c.Col);
    ASSERT_TRUE(Grid->CellCombo()->Visible());
    EXPECT_EQ(Grid->CellCombo()->ItemIndex(), c.Before);
    Grid->CellCombo()->SetItemIndex(c.Choose);
    // Hiding with false commits the choice, as the next check shows.
    Grid->HideCellEditor(false);
    EXPECT_EQ(Grid->GetCell(c.Col, 1), c.Stored);
    EXPECT_FALSE(Grid->CellCombo()->Visible());
  }
}

// ---------------------------------------------------------------- the grid's keys

TEST_F(LigGridEditTest, PageDownOnAFullCacheReadsTheNextPageAndKeepsTheTargetInView) {
  OpenReading(1000, 150);
  Grid->FocusGrid();
  Grid->GoLastColumn();  // no read: the last column
  const int page = Grid->VisibleRowCount();
  // The jump starts at row 148 of 150 cached, so a page longer than 3 rows is sure to end beyond
  // the cache.
  ASSERT_GT(page, 3);
  Grid->GoToDataRow(148);
  const int reads = int(Reader->Calls.size());
  Key(Qt::Key_PageDown);
  // One page move costs exactly one read.
  EXPECT_EQ(int(Reader->Calls.size()), reads + 1);
  const int id = Grid->GetCell("ID", Grid->CurrentRow()).toInt();
  EXPECT_EQ(id, 148 + page);
  // The target must also lie among the visible rows, not just be current.
  const int gridRow = Grid->CurrentRowOnGrid();
  EXPECT_GE(gridRow, Grid->TopGridRow());
  EXPECT_LT(gridRow, Grid->TopGridRow() + page);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()).toInt(), 148);
  Key(Qt::Key_Home);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()).toInt(), 1);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Up);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()).toInt(), 2);
}

// Ctrl+End reaches the last row (its page read) in the last column, as End
// reaches the last row; Ctrl+Home the first row's first column.
TEST_F(LigGridEditTest, CtrlEndReachesTheLastRowsLastColumn) {
  Fill("A,B,C", {{"A", {"1", "2", "3"}}, {"B", {"x", "y", "z"}}, {"C", {"p", "q", "r"}}});
  Show();
  Grid->FocusGrid();
  Grid->SelectCell(Grid->OrderOnGridByColName("A"), 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Grid->CurrentRow(), 3);
  EXPECT_EQ(Grid->CurrentCol(), Grid->OrderOnGridByColName("C"));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Grid->CurrentCol(), Grid->OrderOnGridByColName("A"));
  Grid->SelectCell(Grid->OrderOnGridByColName("A"), 1);
  Key(Qt::Key_End);
  EXPECT_EQ(Grid->CurrentRow(), 3);
}

TEST_F(LigGridEditTest, CtrlEndReadsTheLastPage) {
  // Only the first 150 of the 1000 rows are read at the start, so the last one has to be fetched.
  OpenReading(1000, 150);
  Grid->FocusGrid();
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()).toInt(), 1000);
}

TEST_F(LigGridEditTest, LeftAndRightSkipHiddenColumnsAndStopAtTheEnds) {
  Fill("A,B,C,D", {{"A", {"1"}}, {"B", {"2"}}, {"C", {"3"}}, {"D", {"4"}}});
  Show();
  // C lies between B and D, so a single step in either direction must pass over it.
  Grid->SetColVisible("C", false);
  Grid->FocusGrid();
  Grid->SelectCell(Grid->OrderOnGridByColName("A"), 1);
  const int b = Grid->OrderOnGridByColName("B"), d = Grid->OrderOnGridByColName("D");
  Key(Qt::Key_Right);
  EXPECT_EQ(Grid->CurrentCol(), b);
  Key(Qt::Key_Right);
  EXPECT_EQ(Grid->CurrentCol(), d);
  // Noted at the last column: one more Right must neither move the cursor nor scroll the view.
  const int posHor = Grid->PosHorGrid();
  Key(Qt::Key_Right);
  EXPECT_EQ(Grid->CurrentCol(), d);
  EXPECT_EQ(Grid->PosHorGrid(), posHor);
  Key(Qt::Key_Left);
  EXPECT_EQ(Grid->CurrentCol(), b);
}

TEST_F(LigGridEditTest, KeysDuringAReadAreDropped) {
  OpenReading(1000, 150);
  Grid->FocusGrid();
  // Row 150 is the last one cached, so the Down below cannot be served without a read.
  Grid->GoToDataRow(150);
  // Starts at a value the check refuses, so the test also fails if the read never calls back.
  int movesDuringRead = -1;
  Reader->DuringRead = [&] {
    const int row = Grid->CurrentRow();
    // These keys arrive while the Down is still waiting for its rows. If they were obeyed, Home
    // would leave the cursor on row 1 and the difference would be -149.
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    movesDuringRead = Grid->CurrentRow() - row;
  };
  const int reads = int(Reader->Calls.size());
  Key(Qt::Key_Down);
  EXPECT_EQ(movesDuringRead, 0);
  EXPECT_EQ(int(Reader->Calls.size()), reads + 1);
  // The Down that started the read still takes effect: only the keys pressed meanwhile are lost.
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()).toInt(), 151);
}

TEST_F(LigGridEditTest, EnterSpaceInsertDeleteAndCopyKeys) {
  Fill("ID,NAME", {{"ID", {"1", "2"}}, {"NAME", {"a", "b"}}});
  Grid->DefineKeyColumns("ID");
  auto* nav = Make<TLigNav>(Form);
  nav->SetParent(Form);
  nav->SetLigGrid(Grid);
  QStringList pressed;
  // Keys that go through the bar are recorded here by button name, so the order of presses can be
  // compared at the end.
  nav->OnButtonClick = [&](TObject*, TLigNavBtn b) { pressed << NavButtonName(b); };
  int dbl = 0;
  Grid->OnDblClick = [&](TObject*) { ++dbl; };
  Show();
  Grid->FocusGrid();
  Grid->SelectCell(Grid->OrderOnGridByColName("NAME"), 2);
  Key(Qt::Key_Space);
  EXPECT_TRUE(Grid->RowIsSelected(2));
  Key(Qt::Key_C, Qt::ControlModifier);
  // Ctrl+C copies the current cell alone, though Space has just selected the whole row.
  EXPECT_EQ(Clipboard()->AsText(), "b");
  Key(Qt::Key_Insert);
  Key(Qt::Key_Delete);
  // Enter presses the bar's edit button while it is enabled, else double-clicks.
  Key(Qt::Key_Return);
  // With the edit button blocked, the second Enter has no button to press and becomes the double
  // click counted below.
  nav->SetBlockVisButtons(NavBit(onbEdit));
  Key(Qt::Key_Return);
  EXPECT_EQ(pressed, QStringList({"onbInsert", "onbDelete", "onbEdit"}));
  EXPECT_EQ(dbl, 1);
}

}  // namespace
