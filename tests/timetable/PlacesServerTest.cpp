// The teaching places against the stand-in server on both databases: the
// list window with its kind and archive filters, the pick list over the
// rooms free in a term (weekly, even-week and odd-week meetings, a meeting
// that only touches the term) with its term label and the place it returns
// to when reopened, the editor adding a room with its initial values and
// changing a used room's code (the terms move with it; a taken code is
// refused and the typed code goes back), and the delete that keeps a room
// still in use.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/UiTest.h"
#include "security/taDBAccess.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"
#include "timetable/places/taDidPlacesAE.h"
#include "didactics/units/taDidUnitPages.h"
#include "timetable/places/taDidPlacesList.h"

namespace {

// Clean deletes all units and terms of this semester, so it has to be one that no other data on
// the server uses.
constexpr const char* kSem = "20961";

// Fixture with one building, EXP, and four rooms alike but for their meetings: P1, P2 and P4 have
// one each, P3 has none. The expected lists below all follow from these rows, so a change to a
// meeting in SetUp changes them too.
class PlacesServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal failure in the base SetUp ends only that function; without this check the inserts
    // would run with the preparation incomplete.
    if (HasFatalFailure()) return;
    // The hook is global and stays set after the test body, so the lambda captures nothing and
    // TearDown clears it.
    OperationGrantedHook = [](const QString& ATable, const QString& AWhere, bool AShow) {
      return DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, ATable, AWhere, AShow);
    };
    // Rows left by an interrupted run would get in the way of the inserts, so the cleaning is done
    // before the test as well as after it.
    Clean();
    DirectOk("INSERT INTO D_OBJECTS (CODE, NAME, CITY, ADDRESS) VALUES ('EXP', 'Budynek próbny', 'Kraków', 'ul. Próbna 1')");
    // arg replaces both places of %1, so P1 also gets the name "Sala P1". KIND 3 is what the kind
    // filter and the details label are tested with.
    for (const char* r : {"P1", "P2", "P3", "P4"})
      DirectOk(QString("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('EXP', "
                       "'%1', 'Sala %1', 1, 0, 0, 3, 24)")
                   .arg(r));
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, KIND, SEX, NSTUD, NMIN, NMAX, "
                     "HR) VALUES ('EDP001', %1, 'INF01', 1, 1, 1, 0, 1, 1, 10, 5, 30, 30)")
                 .arg(kSem));
    // Wednesday: P1 every week 10:00-11:30, P2 in even weeks, P4 until 10:00.
    Meeting(1, "10:00", "11:30", "P1");
    Meeting(2, "10:15", "11:00", "P2");
    // Ends at the minute the tested term begins: a comparison that counted equal times as an
    // overlap would wrongly drop P4 from the free rooms.
    Meeting(1, "08:30", "10:00", "P4");
  }
  // GoogleTest calls TearDown even when SetUp failed, hence the test of Server before any delete
  // is sent.
  void TearDown() override {
    if (Server) Clean();
    OperationGrantedHook = nullptr;
    DidListTest::TearDown();
  }
  // Terms go before the units and rooms they name, and rooms before their building. Deleting by
  // building and semester also catches rooms a test added or renamed, such as N1 and P7.
  void Clean() {
    Direct(QString("DELETE FROM D_UTSDAY WHERE SEM=%1").arg(kSem));
    Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kSem));
    Direct("DELETE FROM D_PLACES WHERE OBJ_CD = 'EXP'");
    Direct("DELETE FROM D_OBJECTS WHERE CODE = 'EXP'");
  }
  // Adds a Wednesday term of EDP001 in building EXP. AParity is 1 for weekly, 2 for even and 3 for
  // odd weeks. The static counter runs on from test to test, so IDX does not start at 1 each time,
  // but it never repeats within a run.
  void Meeting(int AParity, const char* AFrom, const char* ATo, const char* ARoom) {
    static int idx = 0;
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES (%1, "
                     "'EDP001', %2, %3, 3, '%4', '%5', 'EXP', '%6')")
                 .arg(kSem)
                 .arg(++idx)
                 .arg(AParity)
                 .arg(AFrom, ATo, ARoom));
  }
  // Pumps events until the grid holds at least one row, for at most 5 seconds. A timeout is not
  // reported here; it shows up in the checks that follow.
  static void WaitRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // The rooms of EXP the frame's filter lets through.
  QString Listed(TFramePlacesList* AFrame) {
    // The frame's filter is written for the table alias P, so the query has to use the same alias.
    // Running it directly tests the condition itself, whatever part of the list the grid has
    // loaded.
    const QString f = AFrame->ogDidPlaces->SQL_Filter;
    return Rows("SELECT P.CODE FROM D_PLACES P WHERE P.OBJ_CD = 'EXP'" + (f.isEmpty() ? QString() : " AND " + f) +
                " ORDER BY P.CODE");
  }
  // The rows of a direct query, fields joined by tabs, rows by new lines.
  QString Rows(const QString& ASql) {
    // For example, "OK{#}P3{#}{|}P4{#}{|}NONEXT" loses its first five characters, splits into
    // three rows, drops the empty last fields and the end marker, and gives "P3\nP4".
    QString r = Direct(ASql);
    if (r.startsWith("OK{#}")) r = r.mid(5);
    QStringList rows = r.split("{|}");
    QStringList out;
    for (const QString& row : rows) {
      // Empty fields are cut from the end only, so one in the middle keeps its tab. A field of
      // blanks is not empty yet at this point and stays as an empty column after the trimming.
      QStringList fields = row.split("{#}");
      while (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
      if (fields.isEmpty() || fields == QStringList{"NONEXT"} || fields == QStringList{"NEXT"}) continue;
      for (QString& f : fields) f = f.trimmed();
      out << fields.join('\t');
    }
    return out.join('\n');
  }
  // The database is part of the name, so the second run does not overwrite the first one's
  // picture.
  QString Png(const char* AName) {
    return TestEnv::BinaryDir() + QString("/tests/timetable/%1-%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
};

TEST_P(PlacesServerTest, TheListWindowShowsAndFiltersThePlaces) {
  auto* form = Make<TfrmDidPlacesList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFramePlacesList* f = form->FramePlacesList;
  WaitRows(f->ogDidPlaces);
  EXPECT_EQ(form->Caption(), "Dydaktyka - lista miejsc zajęć");
  EXPECT_GE(f->ogDidPlaces->FindRowWithKeyValues("A1,101"), 0) << "the demo's rooms";
  EXPECT_FALSE(f->pGPI->Visible()) << "no planner panel outside the planner";
  // The building search goes to the room; the details show its building's address.
  f->SearchPlace("EXP/P3");
  ASSERT_EQ(f->ogDidPlaces->GetCell("CODE", f->ogDidPlaces->CurrentRow()).trimmed(), "P3");
  f->ShowDetails();
  EXPECT_EQ(f->lDetailsPlace->Caption(), "EXP/P3");
  // The label belongs to KIND 3 from SetUp; the address below is the building's CITY and ADDRESS
  // joined by a space.
  EXPECT_EQ(f->lDetailsKind->Caption(), "Laboratorium");
  EXPECT_EQ(f->lDetailsAddress->Caption(), "Kraków ul. Próbna 1");
  UiTest::GrabToPng(form, Png("places-list"));

  // A1Archival tells whether the demo's room A1/001 passes the filter, EXP whether any room of the
  // test's building does.
  struct Case {
    const char* What;
    const char* Kinds;
    int Arc;  // item of "Archiwum:"
    bool A1Archival, EXP;
  };
  // The two rooms differ in both respects: A1/001 is archival and no laboratory, the EXP rooms are
  // laboratories and not archival. Each filter therefore lets exactly one side through.
  const Case cases[] = {
      {"all", "", 0, true, true},
      {"laboratories", "3", 0, false, true},
      {"archival only", "", 1, true, false},
      {"not archival", "", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Both filters are set on every pass, so nothing is carried over from the case before.
    f->ofKind->ChooseKeys(c.Kinds);
    f->ofArc->SetItemIndex(c.Arc);
    f->ApplyFilter();
    EXPECT_FALSE(f->FFilterModified);
    SCOPED_TRACE(f->ogDidPlaces->SQL_Filter.toStdString());
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_PLACES P WHERE P.OBJ_CD = 'A1' AND P.CODE = '001'" +
                          (f->ogDidPlaces->SQL_Filter.isEmpty() ? QString() : " AND " + f->ogDidPlaces->SQL_Filter)),
              c.A1Archival ? "1" : "0");
    EXPECT_EQ(Listed(f).isEmpty(), !c.EXP);
  }
  form->Free();
}

TEST_P(PlacesServerTest, ThePickListShowsTheRoomsFreeInATermAndReturnsToTheLastChoice) {
  struct Case {
    const char* What;
    const char* Parity;
    const char* Label;
    const char* Free;
  };
  // P1 meets at the very term in all weeks and is never free. P2 (10:15-11:00, even weeks) clashes
  // with a weekly or an even-week term but not with an odd-week one. P3 has no meetings, and P4
  // ends at 10:00.
  const Case cases[] = {
      {"every week: the even-week meeting counts too", "1", "Środa 10:00 - 11:30", "P3\nP4"},
      {"even weeks", "2", "Środa 10:00 - 11:30 (Tygodnie parzyste)", "P3\nP4"},
      {"odd weeks: the even-week meeting does not count", "3", "Środa 10:00 - 11:30 (Tygodnie nieparzyste)",
       "P2\nP3\nP4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* pick = Make<TfrmPickListPlace>(nullptr);
    TFramePlacesList* f = pick->FramePlacesList;
    f->SEM = kSem;
    f->PARITY = c.Parity;
    f->DOW = "3";
    f->TMFROM = "10:00";
    f->TMTO = "11:30";
    f->SetPanelGPI(true);
    f->chbFreePlaces->SetChecked(true);
    QString caption, label, listed;
    // ShowModal blocks, so the responder must exist beforehand. It works the window from inside
    // the modal loop and copies out what the checks after the loop need.
    UiTest::ModalResponder responder([&](TCustomForm&) {
      WaitRows(f->ogDidPlaces);
      caption = pick->Caption();
      label = f->lTerm->Caption();
      listed = Listed(f);
      // P3 is free in all three cases, so the same room can be chosen each time.
      f->SearchPlace("EXP/P3");
      if (QString(c.Parity) == "2") UiTest::GrabToPng(pick, Png("places-free"));
      pick->btnChoose->Click();
    });
    pick->ShowModal(false);
    EXPECT_EQ(caption, "Lista wyboru miejsca zajęć");
    EXPECT_EQ(label, c.Label);
    EXPECT_EQ(listed, c.Free);
    EXPECT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->PlaceID, "EXP/P3");
    pick->Free();
  }
  // The remembered key joins building and room with a comma, while PlaceID uses a slash.
  EXPECT_EQ(TfrmPickListPlace::LastKey, "EXP,P3");
  EXPECT_TRUE(TFramePlacesList::FreePlacesRemembered) << "the check box outlives the frame";

  // Reopened (the check box off now): the place chosen last is current;
  // a cancel returns "-1".
  auto* pick = Make<TfrmPickListPlace>(nullptr);
  // This frame is given no term, so the remembered choice of free rooms is switched off before the
  // list opens.
  pick->FramePlacesList->chbFreePlaces->SetChecked(false);
  QString current;
  UiTest::ModalResponder responder([&](TCustomForm&) {
    TLigGrid* g = pick->FramePlacesList->ogDidPlaces;
    WaitRows(g);
    UiTest::ProcessEvents();
    // Without a current row the text stays empty and the comparison below fails, instead of a cell
    // being read at a negative row.
    current = g->CurrentRow() < 0 ? QString() : g->GetCell("OBJ_CD", g->CurrentRow()).trimmed() + "/" +
                                                    g->GetCell("CODE", g->CurrentRow()).trimmed();
    pick->btnCancel->Click();
  });
  pick->ShowModal(true);
  EXPECT_EQ(current, "EXP/P3");
  EXPECT_EQ(pick->Caption(), "Lista wyboru miejsc zajęć");
  EXPECT_FALSE(pick->Choosen);
  EXPECT_EQ(pick->PlaceID, "-1");
  pick->Free();
  // The flag is static and would otherwise reach the tests that run later in the same process.
  TFramePlacesList::FreePlacesRemembered = false;
}

// The class editor's place pick: with a weekday the list plans for the
// meeting (its panel set to the term), without one it is a plain list; a
// cancel keeps the place typed.
TEST_P(PlacesServerTest, TheClassEditorsPlacePickPlansForTheMeetingAndGivesTheRoom) {
  InstallPlacePicks();
  // The guard takes the hooks away even when an ASSERT leaves the test early.
  auto unhook = qScopeGuard([] { RemovePlacePicks(); });
  ASSERT_TRUE(UnitPlacePickHook());
  struct Case {
    const char* What;
    const char* Dow;
    bool Choose, Planning;
    const char* Label;
  };
  const Case cases[] = {
      {"a weekday: planned for the term", "3", true, true, "Środa 10:00 - 11:30 (Tygodnie nieparzyste)"},
      {"no weekday or date: a plain list", "", true, false, nullptr},
      {"cancelled", "3", false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Only the weekday differs between the cases. The parity is odd weeks, in which P2 is free, so
    // EXP/P2 can be chosen from the planned list as well as from the plain one.
    const TPlacePickTerm term{kSem, "3", c.Dow, QString(), "10:00", "11:30"};
    // Starts as the opposite of the expected value, so the check fails if the responder never ran.
    bool planning = !c.Planning;
    QString label;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // The hook creates the window itself, so the test gets at it through the responder's
      // argument.
      auto* pick = dynamic_cast<TfrmPickListPlace*>(&AForm);
      ASSERT_NE(pick, nullptr);
      TFramePlacesList* f = pick->FramePlacesList;
      WaitRows(f->ogDidPlaces);
      planning = f->PanelGPI();
      label = f->lTerm->Caption();
      if (!c.Choose) {
        pick->btnCancel->Click();
        return;
      }
      f->SearchPlace("EXP/P2");
      pick->btnChoose->Click();
    });
    // The key goes in and out: a choice replaces it, and a cancel must leave this text as it was.
    QString key = QStringLiteral("typed");
    EXPECT_EQ(UnitPlacePickHook()(term, key), c.Choose);
    EXPECT_EQ(key, c.Choose ? "EXP/P2" : "typed");
    EXPECT_EQ(planning, c.Planning);
    if (c.Label) EXPECT_EQ(label, c.Label);
  }
  TFramePlacesList::FreePlacesRemembered = false;
}

TEST_P(PlacesServerTest, TheEditorAddsARoomAndMovesAUsedRoomsTermsWithItsCode) {
  auto* form = Make<TfrmDidPlacesList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFramePlacesList* f = form->FramePlacesList;
  WaitRows(f->ogDidPlaces);

  // Adding: the initial values, then the window closes after the insert.
  QString caption, seats, unv, kind;
  bool keyButton = true;
  UiTest::ModalResponder adding([&](TCustomForm& AForm) {
    auto* e = dynamic_cast<TfrmDidPlacesAE*>(&AForm);
    if (!e) return;
    caption = e->Caption();
    seats = e->eNMax->Text();
    unv = e->ocbDUnv->SelectedKey();
    kind = e->ocbKind->SelectedKey();
    keyButton = e->btnUnlock->Visible();
    e->ocbObject->SetSelectedKey("EXP");
    e->eCode->ChangeText("N1");
    e->eName->ChangeText("Nowa sala");
    e->btnSave->Click();
    // A save that did not close the window would leave the modal loop running for good, so the
    // failure is recorded and the window closed by hand.
    if (e->ModalResult() == mrNone) {
      ADD_FAILURE() << "the insert did not close the window: " << Msgs->Boxes().join('\n').toStdString();
      e->SetModalResult(mrCancel);
    }
  });
  f->OpenEditor(true);
  EXPECT_EQ(caption, "Dydaktyka: dodawanie miejsca zajęć");
  EXPECT_EQ(seats, "50");
  EXPECT_EQ(unv, "1");
  EXPECT_EQ(kind, "1");
  EXPECT_FALSE(keyButton);
  // Seats, kind and university were not typed, so this shows that the initial values are really
  // written.
  EXPECT_EQ(Rows("SELECT NAME, NMAX, KIND, DUNV FROM D_PLACES WHERE OBJ_CD = 'EXP' AND CODE = 'N1'"),
            "Nowa sala\t50\t1\t1");

  // Editing P1, which has a term: a taken code is refused and goes back;
  // a free one moves the term with the room.
  const QString id = DirectValue("SELECT ID FROM D_PLACES WHERE OBJ_CD = 'EXP' AND CODE = 'P1'");
  struct Step {
    const char* Typed;
    const char* Shown;  // the code after the save
  };
  // The refused code comes first: it must leave the room as P1, from which the second step starts.
  const Step steps[] = {{"P2", "P1"}, {"P7", "P7"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Typed);
    bool lockedAtOpen = false;
    QString shown, editCaption;
    Msgs->Answers = {true, true};
    UiTest::ModalResponder editing([&](TCustomForm& AForm) {
      auto* e = dynamic_cast<TfrmDidPlacesAE*>(&AForm);
      if (!e) return;
      editCaption = e->Caption();
      lockedAtOpen = !e->eCode->Enabled() && !e->ocbObject->Enabled();
      e->btnUnlock->Click();
      EXPECT_TRUE(e->eCode->Enabled());
      EXPECT_FALSE(e->ocbObject->Enabled()) << "the building stays locked";
      e->eCode->ChangeText(s.Typed);
      e->eRem->ChangeText("po zmianie");
      e->btnSave->Click();
      // Read straight after the save, while the window is open: a refused P2 must already have
      // turned back into P1.
      shown = e->eCode->Text();
      if (QString(s.Typed) == "P7") EXPECT_FALSE(e->Modified()) << Msgs->Boxes().join('\n').toStdString();
      if (QString(s.Typed) == "P7") UiTest::GrabToPng(e, Png("place-editor"));
      // A refused save keeps the changes: they are dropped on the way out.
      e->SetModified(false);
      e->SetModalResult(mrCancel);
    });
    TFormBaseAE::ShowEdit<TfrmDidPlacesAE>(f->ogDidPlaces, id, nullptr);
    EXPECT_EQ(editCaption, "Dydaktyka: edycja miejsca zajęć");
    EXPECT_TRUE(lockedAtOpen);
    EXPECT_EQ(shown, s.Shown);
    EXPECT_TRUE(Msgs->Of("question").contains(
        "[big]Zostało zmienione pole kluczowe.[/big]||Operacja zmiany tego pola może potrwać kilka minut.||||Czy chcesz "
        "kontynuować?"));
    // Otherwise the first step's question could satisfy the second step's check.
    Msgs->Clear();
  }
  // The start time alone picks out the term moved with P1, as the other two begin at 10:15 and
  // 08:30.
  EXPECT_EQ(DirectValue(QString("SELECT PLC_CD FROM D_UTSDAY WHERE SEM=%1 AND TMFROM='10:00'").arg(kSem)).trimmed(), "P7");
  EXPECT_EQ(Rows("SELECT CODE, REM FROM D_PLACES WHERE ID = " + id), "P7\tpo zmianie");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_PLACES WHERE OBJ_CD = 'EXP' AND CODE = 'P2'"), "1");

  // Deleting: a room with terms stays, a free one goes.
  struct Del {
    const char* Room;
    const char* Left;
  };
  // P7 now holds the term that came with it from P1; P3 never had one.
  for (const Del& d : {Del{"P7", "1"}, Del{"P3", "0"}}) {
    SCOPED_TRACE(d.Room);
    // The list is read again so that it holds the room under its new code P7.
    f->ApplyFilter();
    WaitRows(f->ogDidPlaces);
    f->SearchPlace(QString("EXP/") + d.Room);
    // The delete works on the current row, so the test stops here rather than remove another room.
    ASSERT_EQ(f->ogDidPlaces->GetCell("CODE", f->ogDidPlaces->CurrentRow()).trimmed(), d.Room);
    Msgs->Clear();
    Msgs->Answers = {true};
    f->DeleteCurrentPlace();
    EXPECT_EQ(Msgs->Of("question").value(0), "Czy na pewno usunąć wybrane miejsce zajęć?");
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_PLACES WHERE OBJ_CD = 'EXP' AND CODE = '%1'").arg(d.Room)),
              d.Left);
    if (QString(d.Left) == "1") {
      EXPECT_TRUE(Msgs->Boxes().join('\n').contains("W sali odbywają się zajęcia - nie można jej usunąć."))
          << Msgs->Boxes().join('\n').toStdString();
      EXPECT_TRUE(Msgs->Of("error").contains("Usuwanie miejsca zajęć nie powiodło się!"));
    }
  }
  form->Free();
}

}  // namespace

// The Boolean parameter selects the database, so each test runs once on either.
INSTANTIATE_TEST_SUITE_P(Db, PlacesServerTest, ::testing::Bool(), LoggedInTest::Name);
