// The course offer list offscreen against the stand-in on both databases:
// the block filter ("(bez bloku)", two blocks giving two rows), archiving
// with a code change that is too long for one course, the main form of
// three courses of which one lacks it, the operations menu, the quick marks
// and the extended pane, and the course pick list's answers and its memory
// of the course chosen last.

#include <QElapsedTimer>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/LogViewer.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Drives the course offer list and its pick list against a real database, once for each of the two
// kinds. The fixture seeds four courses and their forms, Open shows the list form and waits for
// its rows, and the tests act on the frame, then compare message boxes and rows read back by
// direct SQL. TearDown deletes by code prefix, so rows a test renames must keep KRX or XKRX in
// front. A derived fixture adds entries with marks for the marks check and the closing update.
class OfferListServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    // The last code has 12 characters and exists for the archiving test, where one more letter
    // makes it 13 and the rename fails. It gets no forms.
    for (const char* c : {"KRX01", "KRX02", "KRX03", "KRXABCDEFGHI"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, SEMKIND) VALUES ('%1', 'Kurs %1', 'Kurs %1', 3)").arg(c));
    // Both courses start with form 1 as the main form (closing 2) and form 2 as a secondary one
    // (closing 1), so moving the main form to 2 has something to change.
    for (const char* c : {"KRX01", "KRX02"}) {
      // The flag literal depends on the database: a boolean on PostgreSQL, the characters 'T' and
      // 'N' on the other.
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, MAIN_FORM) VALUES ('%1', 1, 2, %2)").arg(c, Postgres() ? "true" : "'T'"));
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, MAIN_FORM) VALUES ('%1', 2, 1, %2)").arg(c, Postgres() ? "false" : "'N'"));
    }
    // KRX03 has no form 2, which makes it the course that a change of the main form to 2 must
    // skip.
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX03', 1, 2)");
  }
  void TearDown() override {
    // A test that frees the form itself must set Form back to null, or it would be freed twice
    // here.
    if (Form) Form->Free();
    if (Server) {
      // Marks are found through their entries in D_COURSES, so they go first; once the entries are
      // deleted the subselect would match nothing and the marks would stay behind.
      Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE OFR_CD LIKE 'KRX%')");
      Direct("DELETE FROM D_COURSES WHERE OFR_CD LIKE 'KRX%'");
      // The XKRX pattern catches codes that archiving gave a prefix, such as XKRX02; a suffix, as
      // in KRX01X, is covered by the first pattern.
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KRX%' OR OFR_CD LIKE 'XKRX%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRX%' OR CODE LIKE 'XKRX%'");
    }
    LoggedInTest::TearDown();
  }
  // ABase is an SQL condition in which O stands for the offer table; left empty, the list opens
  // unfiltered.
  void Open(const QString& ABase = QString()) {
    Form = Make<TfrmDidOfferList>(nullptr, false, fsNormal);
    UiTest::ShowAndWait(Form);
    if (!ABase.isEmpty()) {
      Form->FrameOfferList->SetBaseFilter(ABase);
      Form->FrameOfferList->ApplyFilter();
    }
    WaitForRows(Form->FrameOfferList->ogDidOffer);
  }
  // Returns as soon as the cache holds one row, or silently after five seconds. It does not fail
  // by itself, so the caller's expectations must catch an empty list, and a caller that needs a
  // certain number of rows must poll for it.
  static void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // The codes the grid lists, one per row.
  QStringList Listed() {
    TLigGrid* g = Form->FrameOfferList->ogDidOffer;
    QStringList codes;
    // Data rows count from 1, under the title row.
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r) codes << g->GetCell("CODE", r).trimmed();
    return codes;
  }
  TfrmDidOfferList* Form = nullptr;
};

// The block text becomes a condition on the membership column, and the list has one row per
// matching membership. A course without a block therefore shows only under IS NULL, and a course
// in both named blocks shows twice.
TEST_P(OfferListServerTest, TheBlockFilterListsMembershipsOrNone) {
  Open();
  TFrameOfferList* f = Form->FrameOfferList;
  EXPECT_EQ(Form->Caption(), "Dydaktyka - lista kursów");
  // The suffix keeps the pictures of the two database runs from overwriting each other.
  UiTest::GrabToPng(Form, TestEnv::BinaryDir() + QString("/tests/didactics/offer-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  f->SetBlockFilter("(bez bloku)");
  EXPECT_EQ(f->PrepareFilter(), "(BLK_CD IS NULL)") << "the field is upper case: (BEZ BLOKU)";
  f->ApplyFilter();
  WaitForRows(f->ogDidOffer);
  EXPECT_TRUE(Listed().contains("MAT01"));
  EXPECT_FALSE(Listed().contains("ANG01")) << "ANG01 is in two blocks";
  // The list is split at the comma, the blank is dropped and each code is quoted.
  f->SetBlockFilter("JEZ, DYP");
  EXPECT_EQ(f->PrepareFilter(), "(BLK_CD IN ('JEZ','DYP'))");
  f->ApplyFilter();
  // WaitForRows would be content with one row. ANG01 twice and PRK01 once make at least three, so
  // the loop polls for that many.
  QElapsedTimer t;
  t.start();
  while (Listed().size() < 3 && t.elapsed() < 5000) UiTest::ProcessEvents();
  EXPECT_EQ(Listed().count("ANG01"), 2) << Listed().join(',').toStdString();
  EXPECT_EQ(Listed().count("PRK01"), 1);
  // An empty text puts the word for "all" in the field and leaves no condition.
  f->SetBlockFilter("");
  EXPECT_EQ(f->eBlock->Text(), "WSZYSTKIE");
  EXPECT_EQ(f->PrepareFilter(), "");
}

TEST_P(OfferListServerTest, ArchivingCountsATooLongCodeAmongTheFailures) {
  Open("O.CODE IN ('KRX01', 'KRXABCDEFGHI')");
  // KRX01 becomes KRX01X and counts; the 12-character code cannot take the suffix, so the result
  // is 1 of 2. The last argument chooses between suffix (false) and prefix (true).
  EXPECT_EQ(Form->FrameOfferList->Archive({"KRX01", "KRXABCDEFGHI"}, "X", false), 1);
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'KRX01X'"), "9");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01X'"), "2") << "the forms follow the code";
  // The course was seeded with SEMKIND 3, so 9 under the old code shows that the archive mark is
  // kept although the rename failed.
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'KRXABCDEFGHI'"), "9") << "marked, not renamed";
  // Fatal on purpose, because the next check indexes the first warning.
  ASSERT_EQ(Msgs->Of("warning").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("Zarchiwizowano [b]1[/b] z [b]2[/b]")) << Msgs->Of("warning")[0].toStdString();
  Direct("DELETE FROM D_OFRFRM WHERE OFR_CD = 'KRX01X'");
  Direct("DELETE FROM D_OFFER WHERE CODE = 'KRX01X'");
  // A prefix, without errors.
  Msgs->Clear();
  EXPECT_EQ(Form->FrameOfferList->Archive({"KRX02"}, "X", true), 1);
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'XKRX02'"), "9");
  // With no failures the summary comes as an info box instead of a warning. value(0) yields an
  // empty string when there is no box, so the check fails without reading out of range.
  EXPECT_EQ(Msgs->Of("info").value(0), "Poprawnie zarchiwizowano wybrane kursy: [b]1[/b] ");
}

TEST_P(OfferListServerTest, TheMainFormSkipsTheCourseThatLacksIt) {
  Open("O.CODE IN ('KRX01', 'KRX02', 'KRX03')");
  // No row is selected beforehand, yet both courses that have form 2 change, so the call works on
  // the listed courses.
  Form->FrameOfferList->SetMainForm(2);
  // Placed after the call because the trace text is built at this point and must already hold the
  // boxes.
  SCOPED_TRACE(Msgs->Boxes().join('\n').toStdString());
  EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Nie wszystkie z wybranych kursów posiadają wybraną formę."));
  EXPECT_EQ(Msgs->Of("info").value(0), "Zmieniono fomrę główną 2 kursom.");
  const QString yes = Postgres() ? "true" : "'T'";
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD IN ('KRX01','KRX02') AND MAIN_FORM = %1 AND CODE = 2").arg(yes)), "2");
  // Counts the flagged forms of any code. Together with the count above, 2 proves that form 1 lost
  // its flag; had it kept it, this would be 4.
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD IN ('KRX01','KRX02') AND MAIN_FORM = %1").arg(yes)), "2");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX03' AND CHANGE_USER IS NULL"), "1") << "untouched";
}

TEST_P(OfferListServerTest, TheOperationsMenuQuickMarksAndTheExtendedPane) {
  // Only KRX02 gets texts, and before the list is read; KRX01 stays empty, which the check after
  // the row change relies on.
  DirectOk("UPDATE D_OFFER SET REM = 'Uwaga X', DESCR = 'Opis X', APX = 'Lit X' WHERE CODE = 'KRX02'");
  Open("O.CODE LIKE 'KRX%'");
  TFrameOfferList* f = Form->FrameOfferList;
  QStringList items;
  // The captions are compared as a whole list, so a new, missing or reordered item fails the test.
  for (int i = 0; i < f->pmOperations->Items()->Count(); ++i) items << f->pmOperations->Items()->Items(i)->Caption();
  EXPECT_EQ(items, QStringList({"Znajdz kursy bez wpisanych ocen", "Aktualizuj formę zakończenia",
                                "Aktualizacja aktywnosci kursów wg listy zajęć", "Ustaw formę wiodącą",
                                "Oznacz jako nieoferowane"}));
  EXPECT_FALSE(f->btnQuickMarks->Enabled()) << "no quick marks window installed";
  // The extended pane shows the current course's remarks, description and
  // bibliography, and follows the current row.
  TLigGrid* g = f->ogDidOffer;
  g->SelectCell(1, g->FindRowWithKeyValues("KRX02"));
  EXPECT_FALSE(f->pExtDetails->Visible());
  f->ToggleExtDetails();
  EXPECT_TRUE(f->pExtDetails->Visible());
  EXPECT_EQ(QStringList({f->mExtRem->Text(), f->mExtDescr->Text(), f->mExtApx->Text()}),
            QStringList({"Uwaga X", "Opis X", "Lit X"}));
  UiTest::GrabToPng(Form, TestEnv::BinaryDir() +
                              QString("/tests/didactics/offer-list-extended-%1.png").arg(Postgres() ? "pg" : "fb"));
  // KRX01 has no remarks, so an empty field shows that the pane replaced the previous course's
  // text and did not just keep it.
  g->SelectCell(1, g->FindRowWithKeyValues("KRX01"));
  UiTest::ProcessEvents();
  EXPECT_EQ(f->mExtRem->Text(), "");
  // Open overwrites Form, so the first window has to be freed before the second is made.
  Form->Free();
  Form = nullptr;
  // Installed, the quick marks get the current course's code and short title.
  QString code, title;
  OfferQuickMarksHook = [&](const QString& ACode, const QString& ATitle) {
    code = ACode;
    title = ATitle;
  };
  Open("O.CODE LIKE 'KRX%'");
  g = Form->FrameOfferList->ogDidOffer;
  g->SelectCell(1, g->FindRowWithKeyValues("KRX02"));
  EXPECT_TRUE(Form->FrameOfferList->btnQuickMarks->Enabled());
  Form->FrameOfferList->btnQuickMarks->Click();
  // The hook refers to local variables of this test and must be unset before they go out of scope.
  OfferQuickMarksHook = nullptr;
  EXPECT_EQ(code, "KRX02");
  EXPECT_EQ(title, "Kurs KRX02");
}

TEST_P(OfferListServerTest, ThePickListAnswersAndRemembers) {
  // LastKey is static and outlives the windows, so a choice made by an earlier test would carry
  // over.
  TfrmPickListOffer::LastKey.clear();
  // Cancelled: nothing chosen.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    // The responder has to exist before ShowModal, which returns only when the window is closed
    // from inside its loop.
    UiTest::ModalResponder responder([&](TCustomForm&) { pick->btnCancel->Click(); });
    pick->ShowModal(false);
    EXPECT_FALSE(pick->Choosen);
    EXPECT_EQ(pick->OfferID, "-1");
    pick->Free();
  }
  // Chosen by double click in single choice.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    pick->FrameOfferList->SetBaseFilter("O.CODE LIKE 'KRX%'");
    pick->FrameOfferList->ApplyFilter();
    UiTest::ModalResponder responder([&](TCustomForm&) {
      TLigGrid* g = pick->FrameOfferList->ogDidOffer;
      WaitForRows(g);
      g->SelectCell(1, g->FindRowWithKeyValues("KRX02"));
      // In single choice the double click handler itself closes the window with a choice, so no
      // button is pressed here.
      g->OnDblClick(g);
    });
    pick->ShowModal(false);
    EXPECT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->OfferID.trimmed(), "KRX02");
    // The compared text stops before the closing quote, so a code padded with blanks passes too.
    EXPECT_TRUE(pick->SQLOfferID.startsWith("(CODE='KRX02")) << pick->SQLOfferID.toStdString();
    pick->Free();
  }
  EXPECT_EQ(TfrmPickListOffer::LastKey, "KRX02");
  // Reopened on the course chosen last; a double click in multiple choice
  // chooses nothing.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    QString current;
    UiTest::ModalResponder responder([&](TCustomForm&) {
      TLigGrid* g = pick->FrameOfferList->ogDidOffer;
      WaitForRows(g);
      // Rows can be there before the grid has moved to the remembered course, so the current row
      // is polled for up to three seconds.
      QElapsedTimer t;
      t.start();
      while (g->GetCurrentRowCell("CODE").trimmed() != "KRX02" && t.elapsed() < 3000) UiTest::ProcessEvents();
      current = g->GetCurrentRowCell("CODE").trimmed();
      g->OnDblClick(g);
      // The window must still be open after the double click; only the cancel that follows ends
      // the modal loop.
      EXPECT_EQ(pick->ModalResult(), mrNone);
      pick->btnCancel->Click();
    });
    pick->ShowModal(true);
    EXPECT_EQ(current, "KRX02");
    EXPECT_FALSE(pick->Choosen);
    pick->Free();
  }
}

// Entries of semester 20262: KRX01 form 1 (exam) with an exam mark, one
// without marks; KRX02 form 1 (pass) with an exam mark.
class OfferMarksServerTest : public OfferListServerTest {
protected:
  void SetUp() override {
    // The base goes first, since the entries below belong to the courses it inserts.
    OfferListServerTest::SetUp();
    const QString no = Postgres() ? "false" : "'N'";
    // Each entry stands for one outcome: 900001 has an exam closing (2) and an exam mark, so it is
    // in order; 900002 has no marks; 900003 has an exam mark under closing 1, a mismatch.
    const struct {
      const char* Course;
      int Album, Closing;
      bool Exam;
    } entries[] = {{"KRX01", 900001, 2, true}, {"KRX01", 900002, 2, false}, {"KRX02", 900003, 1, true}};
    for (const auto& e : entries) {
      // University 1 and degree number 1 are fixed, so the reports name a student as 1/900001/1:
      // university, album, degree number.
      DirectOk(QString("INSERT INTO D_COURSES (SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, CLOSING) VALUES (20262, %1, "
                       "'%2', 1, 1, %3, 1, %4)")
                   .arg(no, e.Course)
                   .arg(e.Album)
                   .arg(e.Closing));
      // The entry's ID is assigned on insert, so the mark looks it up by album and course.
      if (e.Exam)
        DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT ID, 10, 5, 2 FROM D_COURSES WHERE "
                         "ALBUM = %1 AND OFR_CD = '%2'")
                     .arg(e.Album)
                     .arg(e.Course));
    }
    // Takes the place of the log window and keeps what it would show. It captures the fixture, so
    // TearDown must unset it.
    ShowLogViewerHook = [this](const QString& AHeader, const QString& AText, int AKind) {
      Header = AHeader;
      Report = AText;
      Kind = AKind;
    };
  }
  void TearDown() override {
    ShowLogViewerHook = nullptr;
    // Removes the membership the marks check test adds, while the base has not yet deleted the
    // courses.
    if (Server) Direct("DELETE FROM D_OFRBLK WHERE OFR_CD LIKE 'KRX%'");
    OfferListServerTest::TearDown();
  }
  QString Header, Report;
  int Kind = -1;
};

TEST_P(OfferMarksServerTest, TheMarksCheckReportsTheEntriesOfTheList) {
  Open("O.CODE IN ('KRX01', 'KRX02')");
  TFrameOfferList* f = Form->FrameOfferList;
  f->ogDidOffer->SelectAllRows();
  // One row per report mode, with texts the report must and must not contain. Album 900001 is in
  // order, so it is absent when only errors are asked for and appears as OK in the CSV, which
  // lists everything.
  const struct {
    const char* What;
    bool Detailed, OnlyErrors, Csv;
    QStringList Has, HasNot;
  } cases[] = {
      {"detailed errors", true, true, false,
       {"Kurs KRX01, forma 1, student 1/900002/1: brak ocen",
        "Kurs KRX02, forma 1, student 1/900003/1: ocena z egzaminu przy formie zakończenia bez egzaminu"},
       {"900001"}},
      {"per course form", false, false, false,
       {"Kurs KRX01, forma 1: wpisów 2, bez ocen 1, niezgodnych z formą zakończenia 0",
        "Kurs KRX02, forma 1: wpisów 1, bez ocen 0, niezgodnych z formą zakończenia 1"},
       {}},
      {"CSV", true, false, true, {"KURS;FORMA;STUDENT;ZAJECIA;WYNIK", "KRX01;1;1/900001/1;;OK"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Without this, the text of the previous case could satisfy the checks.
    Report.clear();
    EXPECT_TRUE(f->CheckMarks(20262, c.Detailed, c.OnlyErrors, c.Csv));
    EXPECT_EQ(Header, "Raport z funkcji Znajdz kursy bez wpisanych ocen");
    EXPECT_EQ(Kind, c.Csv ? 1 : 0);
    for (const QString& h : c.Has) EXPECT_TRUE(Report.contains(h)) << h.toStdString() << "\n" << Report.toStdString();
    for (const QString& h : c.HasNot) EXPECT_FALSE(Report.contains(h)) << h.toStdString();
  }
  // Nothing in another semester.
  Report.clear();
  // Finding nothing still counts as success: the result is true, no report is shown and an info
  // box says so.
  EXPECT_TRUE(f->CheckMarks(20261, true, true, false));
  EXPECT_TRUE(Report.isEmpty());
  EXPECT_TRUE(Msgs->Of("info").contains("Nie znaleziono błędnych wpisów."));
  // A block filter is refused before anything is sent.
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX01', 'JEZ')");
  f->SetBlockFilter("JEZ");
  f->ApplyFilter();
  WaitForRows(f->ogDidOffer);
  f->ogDidOffer->SelectAllRows();
  // Cleared right before the call, so the empty log below speaks of this call and not of the
  // reading done by the filter.
  ClearLog();
  EXPECT_FALSE(f->CheckMarks(20262, true, true, false));
  EXPECT_TRUE(Log("43").isEmpty());
  EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Funkcja wyszukiwania kursów bez ocen nie obsługuje filtra"));
}

TEST_P(OfferMarksServerTest, TheClosingUpdateGoesOnOrStopsAtARefusal) {
  Open("O.CODE IN ('KRX01', 'KRX02')");
  TFrameOfferList* f = Form->FrameOfferList;
  // "Zaliczenie" for both: KRX01's exam mark refuses; No stops before KRX02.
  Msgs->Answers = {false};
  // The new closing 1 has no exam, which clashes with the exam mark of 900001. The answer No makes
  // the call return false before KRX02 is tried.
  EXPECT_FALSE(f->UpdateClosing({"KRX01", "KRX02"}, {20262}, {1}, 1, true, false));
  EXPECT_TRUE(Msgs->Of("question").value(0).startsWith("Wystąpił błąd podczas aktualizacji form zakończenia (kurs: KRX01"))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Report.contains("900001"));
  EXPECT_EQ(DirectValue("SELECT CLOSING FROM D_OFRFRM WHERE OFR_CD = 'KRX02' AND CODE = 1"), "2") << "not reached";
  // Yes goes on: KRX02 takes "Zaliczenie na ocenę"? Its exam mark refuses too;
  // "Egzamin" fits KRX02 and the entries and the form follow.
  Msgs->Clear();
  Msgs->Answers = {true};
  EXPECT_TRUE(f->UpdateClosing({"KRX01", "KRX02"}, {20262}, {1}, 2, true, false));
  // Entry 900003 was seeded with closing 1, so a count of 1 shows that the update moved it to 2.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE OFR_CD = 'KRX02' AND CLOSING = 2"), "1");
  EXPECT_EQ(DirectValue("SELECT CLOSING FROM D_OFRFRM WHERE OFR_CD = 'KRX02' AND CODE = 1"), "2");
  EXPECT_TRUE(Msgs->Of("info").contains("Zakończono aktualizację form zakończenia"));
}

// Bool runs each test for both databases. Only tests declared on this fixture run here; those of
// the base fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(Db, OfferMarksServerTest, ::testing::Bool(), LoggedInTest::Name);

INSTANTIATE_TEST_SUITE_P(Db, OfferListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
