// The printout log browser on both databases, offscreen, opened from the
// main window's menu: the outer joins keep a deleted student's row, a filter
// takes effect on its button only (the grid darkened meanwhile), deleting
// asks, the searches; the window with its filter and search panels grabbed
// to pictures (TARVO_GRAB_DIR).

#include <QDir>
#include <QElapsedTimer>

#include "Components/edits/LigEdit.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/windows/taPrintoutLog.h"
#include "shell/main/taMain.h"
#include "tests/support/GridSettle.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Drives the printout log window from the real main window's menu and compares the rows its grid
// lists with counts read directly from the database. SetUp registers the grid hooks and the window
// before a test calls Open, which builds Main, clicks the menu entry and returns the form once its
// grid has settled. Listed then reads the cached rows, so the checks follow one pattern: change
// the window, let the grid settle, compare. TearDown frees Main before the base fixture is taken
// down.
class PrintoutLogServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // set-up would go on over a half-built fixture.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    RegisterPrintoutLogWindow();
  }
  void TearDown() override {
    if (Main) {
      // Cleared first, so that Application no longer refers to the form when it is freed.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    LoggedInTest::TearDown();
  }
  void Grab(TCustomForm& AForm, const QString& ASuffix) {
    const QImage shot = UiTest::Grab(&AForm);
    EXPECT_FALSE(shot.isNull());
    // The picture is taken and checked in every run, but saved only when the variable is set. The
    // ending differs by database, so one run does not overwrite the other's file.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir))
                    .filePath(AForm.ClassName() + ASuffix + (Postgres() ? QStringLiteral("-pg.png") : QStringLiteral("-fb.png"))));
  }
  void WaitRows(TLigGrid* AGrid) { SettleGrid(AGrid); }
  // The listed rows' descriptions, in order.
  QStringList Listed(TLigGrid* AGrid) {
    // Settling here lets a test change the filter and call Listed at once, without reading
    // half-loaded rows.
    WaitRows(AGrid);
    QStringList out;
    // Data rows start after the fixed ones: with one fixed row and three cached rows, r runs from
    // 1 to 3. Entry i of the result is therefore grid row FixedRows() + i, which the tests use to
    // get from a description to its row.
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QStringLiteral("DESCRIPTION"), r).trimmed();
    return out;
  }
  TfrmPrintoutLog* Open() {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    // Messages raised while the main window started are dropped, so that later comparisons of the
    // whole Boxes() list see only those of the log window.
    Msgs->Clear();
    TMenuItem* item = Main->FindItem(QStringLiteral("acRejestrWydrukow"));
    // ASSERT macros need a function returning void, so a missing menu entry is passed on as
    // nullptr and the tests assert on the result.
    if (!item) return nullptr;
    EXPECT_EQ(item->Caption(), QStringLiteral("Rejestr &wydruków"));
    item->Click();
    UiTest::ProcessEvents();
    auto* form = dynamic_cast<TfrmPrintoutLog*>(TOOL_FindOpenFormByKind(PrintoutLogFormKind));
    if (form) WaitRows(form->gLog);
    return form;
  }
  TfrmMain* Main = nullptr;
};

// Checks the unfiltered list first, then one template choice before and after the button, then
// four filter combinations. The order matters, because the last combination is empty and must
// bring the full list back.
TEST_P(PrintoutLogServerTest, TheLogListsEveryRowAndFiltersOnlyOnTheButton) {
  TfrmPrintoutLog* f = Open();
  ASSERT_NE(f, nullptr);
  TLigGrid* g = f->gLog;
  const int all = DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG").toInt();
  ASSERT_GE(all, 3);
  QStringList listed = Listed(g);
  EXPECT_EQ(listed.size(), all);
  // The row of a student since deleted: no name, album or faculty.
  const int gone = int(listed.indexOf(QStringLiteral("Zaświadczenie osoby usuniętej")));
  ASSERT_GE(gone, 0) << listed.join(u'|').toStdString();
  const int row = g->FixedRows() + gone;
  EXPECT_EQ(g->GetCell(QStringLiteral("S_NAME"), row).trimmed(), QString());
  EXPECT_EQ(g->GetCell(QStringLiteral("S_ALBUM"), row).trimmed(), QString());
  EXPECT_EQ(g->GetCell(QStringLiteral("D_NME"), row).trimmed(), QString());
  EXPECT_EQ(g->GetCell(QStringLiteral("TEMPL_NAME"), row).trimmed(), QStringLiteral("Zestawienie udostępnień z parametrami"));
  EXPECT_FALSE(f->FFilterModified);
  EXPECT_FALSE(f->btnApplyFilter->Enabled());
  // The faculty row of the student's own university names his faculty once.
  const int pz = int(listed.indexOf(QStringLiteral("Protokół zaliczeń")));
  ASSERT_GE(pz, 0);
  EXPECT_FALSE(g->GetCell(QStringLiteral("D_NME"), g->FixedRows() + pz).trimmed().isEmpty());
  EXPECT_EQ(listed.count(QStringLiteral("Protokół zaliczeń")), 1);

  // A template chosen: nothing changes until the button, the grid darkened.
  const QString pzTemplate = DirectValue("SELECT ID FROM G_TEMPLATES WHERE CODE = 'DID_PZ'");
  f->cbPrint->ChooseKeys(pzTemplate);
  f->cbPrint->UpdateModified();  // as its drop-down does when it closes
  EXPECT_TRUE(f->FFilterModified);
  EXPECT_TRUE(f->btnApplyFilter->Enabled());
  EXPECT_TRUE(g->DarkenGrid());
  // Listed settles the grid first, so a request sent by the choice alone would show here as a
  // shorter list.
  EXPECT_EQ(Listed(g).size(), all);
  Grab(*f, QStringLiteral("-filter"));
  f->btnApplyFilter->Click();
  EXPECT_FALSE(f->FFilterModified);
  EXPECT_FALSE(g->DarkenGrid());
  EXPECT_FALSE(f->btnApplyFilter->Enabled());
  EXPECT_EQ(Listed(g), QStringList{QStringLiteral("Protokół zaliczeń")});

  // Faculty, user and a time range as the filter's conditions, each checked
  // against the same join read directly.
  struct Case {
    const char* What;
    QString Print, Fac, User;
    bool Range;
  };
  // Taken from the table, so that the case names an existing user on either database.
  const QString admin = DirectValue("SELECT MIN(CODE) FROM G_USERS");
  const Case cases[] = {
      {"faculty 2", "", "2", "", false},
      {"first user", "", "", admin, false},
      {"March only", "", "", "", true},
      {"nothing", "", "", "", false},
  };
  // Each case sets all four conditions anew, so nothing carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    f->cbPrint->ChooseKeys(c.Print);
    f->cbFac->ChooseKeys(c.Fac);
    f->cbUser->ChooseKeys(c.User);
    f->orfPrintDate->SetFullRange(!c.Range);
    if (c.Range) {
      f->orfPrintDate->SetDateFrom(TDateTime::FromQDate(QDate(2026, 3, 1)));
      f->orfPrintDate->SetDateTo(TDateTime::FromQDate(QDate(2026, 3, 31)));
    }
    QString filter;
    ASSERT_TRUE(f->PrepareFilter(filter));
    f->ApplyFilter();
    // The window's own filter text is put behind a join written out here, so its aliases (L, S,
    // TEMPL, U, D) must match those PrepareFilter uses. WHERE 1=1 allows the filter to be empty or
    // to begin with AND. The zero conditions on D_MAJORS matter to the count, since a log row
    // joined to several majors would be counted several times.
    const QString count = DirectValue(
        "SELECT COUNT(L.ID) FROM G_PRINTOUT_LOG L LEFT JOIN E_STUDENTS S ON L.STUD_ID = S.ID LEFT JOIN G_TEMPLATES "
        "TEMPL ON TEMPL.ID = L.TEMPLATE_ID LEFT JOIN G_USERS U ON L.PUSER = U.CODE LEFT JOIN D_MAJORS D ON S.FAC = "
        "D.FAC AND D.UNV = S.UNV AND D.MJR = 0 AND D.SPC = 0 AND D.SPZ = 0 WHERE 1=1" + filter);
    EXPECT_EQ(QString::number(Listed(g).size()), count) << filter.toStdString();
    if (c.Range) EXPECT_FALSE(Listed(g).contains(QStringLiteral("Zaświadczenie osoby usuniętej")));
  }
  EXPECT_EQ(Listed(g).size(), all);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Events are processed after Release so that a deferred destruction is over before TearDown
  // frees Main.
  f->Release();
  UiTest::ProcessEvents();
}

// Uses one row of its own, inserted directly, for the refused and the confirmed deletion, so the
// other rows stay as they were for the searches that follow.
TEST_P(PrintoutLogServerTest, DeletingAsksAndTheSearchesPositionTheList) {
  TfrmPrintoutLog* f = Open();
  ASSERT_NE(f, nullptr);
  TLigGrid* g = f->gLog;
  // Without a student, template or user the row can be listed only through outer joins. It is
  // written past the window, hence the Refresh after it.
  DirectOk("INSERT INTO G_PRINTOUT_LOG (STUD_ID, TEMPLATE_ID, DESCRIPTION, DATETIME, PUSER) VALUES (NULL, NULL, "
           "'Do usunięcia', '2026-04-01 09:00:00', NULL)");
  g->Refresh();
  QStringList listed = Listed(g);
  const int at = int(listed.indexOf(QStringLiteral("Do usunięcia")));
  ASSERT_GE(at, 0);
  g->SetCurrentRowOnGrid(g->FixedRows() + at);
  const int before = DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG").toInt();

  // No: nothing deleted, the list read again.
  Msgs->Answers = {false};
  f->navLog->Button(onbDelete)->Click();
  EXPECT_EQ(Msgs->Of("question"),
            QStringList{QStringLiteral("Skasować rekord z bazy danych ?||(Operacja jest nieodwracalna)")});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG").toInt(), before);
  listed = Listed(g);
  // The list has been read again, so the row is looked up anew instead of reusing the earlier
  // position.
  g->SetCurrentRowOnGrid(g->FixedRows() + int(listed.indexOf(QStringLiteral("Do usunięcia"))));
  Msgs->Clear();
  Msgs->Answers = {true};
  f->navLog->Button(onbDelete)->Click();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG WHERE DESCRIPTION = 'Do usunięcia'"), "0");
  // before was counted with the inserted row in place, so one row less means that only this row
  // went.
  EXPECT_EQ(Listed(g).size(), before - 1);
  Msgs->Clear();

  // The search panel: an empty album does nothing, a surname positions.
  f->navLog->Button(onbSearch)->Click();
  EXPECT_TRUE(f->pSearching->Visible());
  Grab(*f, QStringLiteral("-search"));
  g->SetCurrentRowOnGrid(g->FixedRows());
  // The row is noted so that Enter on the empty album field can be shown to leave the position
  // alone.
  const int current = g->CurrentRow();
  QChar enter(13);
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  EXPECT_TRUE(f->pSearching->Visible());
  EXPECT_EQ(g->CurrentRow(), current);
  f->eName->SetText(QStringLiteral("dwukier"));
  f->eName->OnKeyPress(f->eName, enter);
  WaitRows(g);
  // The typed text is a lower-case beginning of the surname, so the match must ignore case and
  // accept a part of the name.
  EXPECT_EQ(g->GetCurrentRowCell(QStringLiteral("S_NAME")).trimmed(), QStringLiteral("Dwukierunkowa"));
  f->eAlbum->SetText(QStringLiteral("100481"));
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  WaitRows(g);
  EXPECT_FALSE(f->pSearching->Visible());
  EXPECT_EQ(f->eAlbum->Text(), QString());
  EXPECT_EQ(g->SortSchemeList()->Count() > 1 ? g->GetCurrentRowCell(QStringLiteral("S_ALBUM")).trimmed() : QString(),
            QStringLiteral("100481"));
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  f->Release();
  UiTest::ProcessEvents();
}

TEST_P(PrintoutLogServerTest, ARowWithoutAnIdCannotBeDeleted) {
  TfrmPrintoutLog* f = Open();
  ASSERT_NE(f, nullptr);
  TLigGrid* g = f->gLog;
  ASSERT_GT(Listed(g).size(), 0);
  // The key of the current row as a row of ID 0 would show it.
  g->SetCell(QStringLiteral("ID"), g->CurrentRow(), QStringLiteral("0"));
  const int before = DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG").toInt();
  f->DeleteCurrent();
  // The whole list is compared: the warning is the only message, so no question was asked before
  // refusing.
  EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("warning: Nie można skasować rekordu o zerownym ID.")});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_PRINTOUT_LOG").toInt(), before);
  f->Release();
  UiTest::ProcessEvents();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, PrintoutLogServerTest, ::testing::Bool(), LoggedInTest::Name);

