// The class-term list and the modification card on both databases, over the
// demo meetings of INF101 in October 2025: the filter's refusals and its
// limit, the four modes, the card's proposals, saves read back from the
// database, and the list opened from the main window's menu.
#include "tests/support/LoggedInFixture.h"

#include <QDir>

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "middletier/DataModel.G.Settings.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/duty/Duty.GUI.DutyDay.Frame.h"
#include "teachers/duty/Duty.GUI.DutyDay.List.h"
#include "teachers/duty/Duty.GUI.DutyDiff.AE.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// Drives the real list and card forms through their own controls and checks the result in the grid
// or straight in the database. A test gets the list from ShownList, sets filters with October,
// reads rows after Apply, and opens the card with WithCard. The picking dialogs are replaced by
// functions that answer at once, and TearDown frees the forms and undoes the registrations.
class DutyDayServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so without this check the code
    // below would run on a fixture that is half set up.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TUnitDayGatewayFactory::SetUp("TUnitDayGateway");
    TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    // The dictionaries outlive a single test, so they are emptied here; otherwise names read in
    // the run on the other database could be shown.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TDicManager::GetInstance().Invalidate("DIC_DUTYDIFFABSENCE_TYPE");
    TCalendar::Load(20251);
    Clean();
    // Resetting first drops pickers left by another test. The two set below stand in for the
    // selection dialogs, which would otherwise wait for a user.
    DutyDayPicks() = {};
    DutyDayPicks().Teachers = [](QString& AText, QString& AKeys) {
      AText = AKeys = "T001,T002";
      return true;
    };
    DutyDayPicks().Units = [](QString& AText, QString& AKeys) {
      AText = AKeys = "INF101";
      return true;
    };
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    // TearDown also runs after a failed SetUp and in tests that open only one of the forms, hence
    // the null checks.
    if (List) List->Free();
    List = nullptr;
    if (Main) {
      // The application lets go of the main form before it is freed, so it does not keep a pointer
      // to a deleted window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    DutyDayPicks() = {};
    Clean();
    LoggedInTest::TearDown();
  }
  // The rows the tests add: T002's term of 20 October and its substitute.
  void Clean() {
    // Matches by term and teacher, not by ID, so it also removes rows the card has only marked as
    // deleted. The demo modifications of other days stay, as the expected lists count on them.
    Direct("DELETE FROM D_DUTY_DIFF WHERE SEM = 20251 AND DIFF_FROM = '2025-10-20 08:15:00' AND CODE IN ('T002', 'T004')");
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'UNIT_DAY_LIMIT'");
  }
  // A truth value as an SQL literal for the database of this run.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "TRUE" : "FALSE") : (AValue ? "'T'" : "'N'"); }

  TframeDutyDay* ShownList() {
    // Kept in the List member so that TearDown frees the form even when a test stops early.
    List = Make<TfrmDutyDayList>(nullptr);
    UiTest::ShowAndWait(List);
    return List->frameDutyDay;
  }
  // October 2025, faculty 1, the teachers and the unit picked.
  static void October(TframeDutyDay* F, bool AOwner = true, bool APicks = true) {
    // The dates are set whatever the flags say. AOwner false leaves out the faculty, and APicks
    // false leaves out the teachers and the unit, whose Pick() is answered by the functions from
    // SetUp.
    F->rfDate->SetDateFrom(EncodeDate(2025, 10, 1));
    F->rfDate->SetDateTo(EncodeDate(2025, 10, 31));
    F->rfDate->SetFullRange(false);
    if (AOwner) F->lfFaculty->ChooseOne("1");
    if (APicks) {
      F->pfTeachers->Pick();
      F->pfUnits->Pick();
    }
  }
  static void Apply(TframeDutyDay* F) {
    // The grid must settle before its rows are read, so tests go through here and do not call
    // PrepareFilter alone.
    F->PrepareFilter();
    SettleGrid(F->gDutyDays);
  }
  // "dd teacher reason" of every row.
  static QStringList Rows(TframeDutyDay* F) {
    QStringList out;
    TLigGrid* g = F->gDutyDays;
    // Data rows count from 1. The last two characters of UDATE are the day, so the term of T001 on
    // 6 October with reason 1 reads "06 T001 1".
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
      out << g->GetCell("UDATE", r).right(2) + ' ' + g->GetCell("TCH_CD", r).trimmed() + ' ' + g->GetCell("DIFF_REASON", r);
    return out;
  }
  // Returns a grid row counted from 1, or -1 when there is none. Rows() counts from 0, so its
  // index is one less; for a missing row value() then gives an empty string and the comparison
  // fails without a crash.
  static int RowOf(TframeDutyDay* F, const QString& ADay, const QString& ATeacher) {
    TLigGrid* g = F->gDutyDays;
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
      if (g->GetCell("UDATE", r).endsWith(ADay) && g->GetCell("TCH_CD", r).trimmed() == ATeacher) return r;
    return -1;
  }
  static void Toggle(TLigCheckBox* ABox) {
    // The handler is called by hand after the change, as a user's click would run it; the card's
    // link between the two boxes and its proposed hours depend on it.
    ABox->Invert();
    ABox->OnClick(ABox);
  }
  // Opens the card of the row of ADay and ATeacher and runs AWork in it.
  void WithCard(TframeDutyDay* F, const QString& ADay, const QString& ATeacher,
                const std::function<void(TfrmDutyDiffAE&)>& AWork) {
    // A missing row ends only this helper, not the test that called it, so later checks may fail
    // as a consequence.
    const int row = RowOf(F, ADay, ATeacher);
    ASSERT_GT(row, 0) << ADay.toStdString() << ' ' << ATeacher.toStdString();
    F->gDutyDays->GoToDataRow(row);
    // The responder has to exist before the card opens, because OpenCurrentTerm does not return
    // until the modal form closes. It works on the card only, and cancels it when AWork left it
    // open, so the modal loop always ends for the card.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* card = dynamic_cast<TfrmDutyDiffAE*>(&AForm);
      if (!card) return;
      AWork(*card);
      if (card->ModalResult() == mrNone) card->SetModalResult(mrCancel);
    });
    F->OpenCurrentTerm();
    EXPECT_EQ(responder.Calls(), 1);
    SettleGrid(F->gDutyDays);
  }

  TfrmDutyDayList* List = nullptr;
  TfrmMain* Main = nullptr;
};

}  // namespace

TEST_P(DutyDayServerTest, FilterRefusalsAndLimit) {
  TframeDutyDay* f = ShownList();
  const QString cut = "Przekroczono limit odpowiedzi (5). Lista wyników została skrócona, proszę zmienić zakres filtrowania.";
  // The faculty's October terms, without and with a limit of 5: the list
  // stops after the meeting pattern that passed the limit.
  f->ClearFilters();
  // Without picks the list covers all teachers and units of faculty 1. More than 12 terms are
  // needed so that a list cut at 5 is clearly shorter than the whole.
  October(f, true, false);
  Apply(f);
  EXPECT_EQ(f->ErrorText(), "");
  const int whole = f->TermCount();
  ASSERT_GT(whole, 12);
  struct TCase {
    const char* What;
    std::function<void(TframeDutyDay*)> Set;
    const char* Limit;
    QString Error;
    int Rows;  // -1: fewer than the whole list, more than the limit
  } cases[] = {
      {"no dates: the semesters of every date",
       [](TframeDutyDay* F) { F->lfFaculty->ChooseOne("1"); }, nullptr,
       "Zbyt szeroki zakres filtrowania. Proszę ograniczyć wybór do dwóch semestrów.", 0},
      {"no owner", [](TframeDutyDay* F) { October(F, false); }, nullptr,
       "Zbyt szeroki zakres filtrowania. Proszę zawęzić filtr właściciel zajęć.", 0},
      {"the teachers and the unit picked", [](TframeDutyDay* F) { October(F); }, nullptr, "", 8},
      {"a limit of 5 cuts the list", [](TframeDutyDay* F) { October(F, true, false); }, "5", cut, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Removes the limit row of the case before. The settings are cleared only after the insert, so
    // that the next read takes the limit from the database and not from memory.
    Clean();
    if (c.Limit)
      DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'UNIT_DAY_LIMIT', '%1')")
                   .arg(c.Limit));
    TSettings::Clear();
    f->ClearFilters();
    c.Set(f);
    Apply(f);
    // Applying the filter resets the flag even when the filter was refused.
    EXPECT_FALSE(f->FilterModified());
    EXPECT_EQ(f->ErrorText(), c.Error);
    if (c.Rows >= 0) {
      EXPECT_EQ(f->gDutyDays->CachedRowsCurrent(), c.Rows) << Rows(f).join(", ").toStdString();
    } else {
      // The count may pass 5, because a meeting pattern that has been started is listed to its
      // end.
      EXPECT_GT(f->TermCount(), 5);
      EXPECT_LT(f->TermCount(), whole);
    }
    EXPECT_EQ(f->gDutyDays->CachedRowsCurrent(), f->TermCount());
  }
  // The last case picked neither teachers nor units, and the filter holds empty lists for them.
  EXPECT_TRUE(f->Filter().teacherCodes.isEmpty());
  // The limit of 5 still applies here, so only the filter's values are checked and not the rows.
  // The picked text "T001,T002" must arrive as two codes, and the October dates as semester 20251.
  f->ClearFilters();
  October(f);
  Apply(f);
  EXPECT_EQ(f->Filter().teacherCodes, (QStringList{"T001", "T002"}));
  EXPECT_EQ(f->Filter().unitCodes, QStringList{"INF101"});
  EXPECT_EQ(f->Filter().didFaculty, QList<int>{1});
  EXPECT_EQ(f->Filter().semesters, QList<int>{20251});
}

TEST_P(DutyDayServerTest, Modes) {
  TframeDutyDay* f = ShownList();
  EXPECT_EQ(f->cbMode->Text(), "Terminy ze zmianami");
  // The row of reason 0 is no absence; the deleted one is not listed.
  const QStringList expected[] = {
      {"06 T001 1", "06 T002 0", "13 T001 0", "13 T002 2", "20 T001 0", "20 T002 0", "27 T001 0", "27 T002 0"},
      {"06 T001 1", "13 T002 2"},
      {"13 T002 2"},
      {"06 T001 1"},
  };
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    f->ClearFilters();
    October(f);
    f->cbMode->SetItemIndex(mode);
    Apply(f);
    EXPECT_EQ(f->ErrorText(), "");
    EXPECT_EQ(Rows(f), expected[mode]);
  }
  // The grid still holds the single row of mode 3. The cell keeps the key, and the dictionary
  // supplies the name only for display.
  EXPECT_EQ(f->gDutyDays->GetCell("DIFF_REASON", 1), "1");
  EXPECT_EQ(f->gDutyDays->GetCellDisplayText("DIFF_REASON", 1), "Choroba") << "the reason by its name";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DutyDayServerTest, CardProposalsAndSaves) {
  TframeDutyDay* f = ShownList();
  October(f);
  Apply(f);
  int refreshes = 0;
  // Counts the refreshes of the list, which should follow a saved card and not a cancelled one.
  f->gDutyDays->OnBeforeRefresh = [&](TObject*) { ++refreshes; };

  // A 90-minute term without a modification: "Zastępstwo" ticks "Absencja",
  // both with 2 hours; cancelled, nothing refreshes.
  WithCard(f, "20", "T002", [](TfrmDutyDiffAE& C) {
    EXPECT_EQ(C.lCourse->Caption(), "INF01 - Programowanie");
    EXPECT_FALSE(C.chbAbsence->Checked());
    EXPECT_FALSE(C.acSave->Enabled());
    Toggle(C.chbSubstitution);
    EXPECT_TRUE(C.chbAbsence->Checked());
    EXPECT_EQ(C.eAbsenceHours->Text(), "2,00");
    EXPECT_EQ(C.eSubstituteHours->Text(), "2,00");
    EXPECT_TRUE(C.acSave->Enabled());
    Toggle(C.chbAbsence);
    EXPECT_FALSE(C.chbSubstitution->Checked()) << "unticking the absence unticks the substitution";
    C.Reset();
    EXPECT_FALSE(C.Modified());
  });
  EXPECT_EQ(refreshes, 0) << "cancelled without changes";

  // An absence with a substitution saved, read back.
  DutyDayPicks().Substitute = [](QString& ACode) {
    ACode = "T004";
    return true;
  };
  WithCard(f, "20", "T002", [](TfrmDutyDiffAE& C) {
    Toggle(C.chbAbsence);
    C.cbReason->SelectItemByKey(3);
    Toggle(C.chbSubstitution);
    C.PickSubstitute();
    // The card takes a decimal comma, and the database must return the value as 1.5.
    C.eSubstituteHours->SetText("1,5");
    EXPECT_NE(C.pfSubstitute->Text(), "");
    C.acSave->Execute();
    EXPECT_EQ(C.ModalResult(), mrOk);
  });
  EXPECT_EQ(refreshes, 1);
  // Only the start is compared, because the number of decimals in the cast text may differ between
  // the databases.
  const QString absence = DirectValue("SELECT CAST(DIFF_REASON AS VARCHAR(5)) || '/' || CAST(HR AS VARCHAR(20)) FROM "
                                      "D_DUTY_DIFF WHERE CODE = 'T002' AND DIFF_FROM = '2025-10-20 08:15:00'");
  EXPECT_TRUE(absence.startsWith("3/2")) << absence.toStdString();
  // The substitution is a row of its own under T004 with reason -1. The absence of T002 points to
  // it by ID in SUBSTITUTION, which is how the card finds both again.
  const QString sub = DirectValue("SELECT ID FROM D_DUTY_DIFF WHERE CODE = 'T004' AND DIFF_REASON = -1 AND "
                                  "DIFF_FROM = '2025-10-20 08:15:00'");
  ASSERT_FALSE(sub.isEmpty());
  EXPECT_EQ(DirectValue("SELECT SUBSTITUTION FROM D_DUTY_DIFF WHERE CODE = 'T002' AND DIFF_FROM = '2025-10-20 08:15:00'"),
            sub);
  EXPECT_TRUE(DirectValue("SELECT HR FROM D_DUTY_DIFF WHERE ID = " + sub).startsWith("1.5"));
  EXPECT_EQ(Rows(f).value(RowOf(f, "20", "T002") - 1), "20 T002 3");

  // Stored: the card shows both; unticking the absence removes both.
  WithCard(f, "20", "T002", [](TfrmDutyDiffAE& C) {
    EXPECT_TRUE(C.chbAbsence->Checked());
    EXPECT_TRUE(C.chbSubstitution->Checked());
    EXPECT_EQ(C.eAbsenceHours->Text(), "2,00");
    EXPECT_EQ(C.eSubstituteHours->Text(), "1,50");
    EXPECT_EQ(C.cbReason->SelectedKey(), "3");
    Toggle(C.chbAbsence);
    C.acSave->Execute();
  });
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_DUTY_DIFF WHERE DIFF_FROM = '2025-10-20 08:15:00' AND CODE IN ('T002', "
                        "'T004') AND DELETED = " + B(true)),
            "2");
  EXPECT_EQ(Rows(f).value(RowOf(f, "20", "T002") - 1), "20 T002 0");

  // A required field missing keeps the card open.
  WithCard(f, "20", "T002", [this](TfrmDutyDiffAE& C) {
    Toggle(C.chbAbsence);
    C.eAbsenceHours->SetText("abc");
    EXPECT_FALSE(C.Save());
    EXPECT_EQ(C.ModalResult(), mrNone);
    EXPECT_FALSE(Msgs->Boxes().isEmpty());
  });
}

TEST_P(DutyDayServerTest, CardOfA45MinuteTermAndOfNone) {
  // A term built in memory, so the card is tested without the list. From 8:00 to 8:45 is one unit
  // of 45 minutes, which gives 1,00 hour.
  TUnitDay day;
  day.Semester = 20251;
  day.UnitCode = "INF102";
  day.Date = EncodeDate(2025, 10, 8);
  day.TimeFrom = EncodeTime(8, 0, 0, 0);
  day.TimeTo = EncodeTime(8, 45, 0, 0);
  auto t = std::make_shared<TTeacher>();
  t->Code = "T001";
  day.Teacher = t;
  // The cast gives both items the type TUnitDay*, without which the list has no common type. With
  // no term the card still opens, but its absence group and saving are disabled.
  for (TUnitDay* term : {&day, static_cast<TUnitDay*>(nullptr)}) {
    auto* card = Make<TfrmDutyDiffAE>(nullptr);
    card->SetUnitDay(term);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* c = dynamic_cast<TfrmDutyDiffAE*>(&AForm);
      if (!c) return;
      if (term) {
        Toggle(c->chbAbsence);
        EXPECT_EQ(c->eAbsenceHours->Text(), "1,00");
      } else {
        EXPECT_FALSE(c->acSave->Enabled());
        EXPECT_FALSE(c->gbAbsence->Enabled());
      }
      c->SetModalResult(mrCancel);
    });
    card->ShowModal();
    card->Free();
  }
}

TEST_P(DutyDayServerTest, OpenedFromTheMainMenu) {
  // The registration adds the entry that the main window offers as an action, so it comes before
  // the window is made.
  RegisterDutyDayListWindow();
  DutyDayPicks().Teachers = [](QString& AText, QString& AKeys) {
    AText = AKeys = "T001,T002";
    return true;
  };
  DutyDayPicks().Units = [](QString& AText, QString& AKeys) {
    AText = AKeys = "INF101";
    return true;
  };
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acDutyDayList");
  ASSERT_NE(action, nullptr);
  action->Execute();
  // The menu action creates the form itself, so it is looked up by its kind. It is not stored in
  // List, and TearDown does not free it through that member.
  auto* form = dynamic_cast<TfrmDutyDayList*>(TOOL_FindOpenFormByKind(DutyDayListFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Lista terminów zajęć");
  TframeDutyDay* f = form->frameDutyDay;
  October(f);
  f->SetFilterModified(true);  // as the filters' own change events do
  // Ctrl+6 applies the filter as Apply does in the other tests, and the same picks give the same 8
  // terms.
  UiTest::KeyClick(form, Qt::Key_6, Qt::ControlModifier);
  SettleGrid(f->gDutyDays);
  EXPECT_EQ(f->gDutyDays->CachedRowsCurrent(), 8);
  // Ctrl+3 hides the filter panel, and the second press brings it back before the picture is
  // taken.
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  EXPECT_FALSE(f->pFilters->Visible());
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  // The pictures are taken in every run, but saved only when the variable names a folder.
  const QByteArray dir = qgetenv("TARVO_GRAB_DIR");
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  if (!dir.isEmpty()) shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmDutyDayList.png"));
  // OpenCurrentTerm works on the current row, so one has to be chosen first.
  f->gDutyDays->GoToDataRow(1);
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (!dynamic_cast<TfrmDutyDiffAE*>(&AForm)) return;
    const QImage card = UiTest::Grab(&AForm);
    EXPECT_FALSE(card.isNull());
    if (!dir.isEmpty()) card.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmDutyDiffAE.png"));
    AForm.SetModalResult(mrCancel);
  });
  f->OpenCurrentTerm();
  EXPECT_EQ(responder.Calls(), 1);
}

// Runs the tests once for each database, with the name of the case built by the shared fixture.
INSTANTIATE_TEST_SUITE_P(Db, DutyDayServerTest, ::testing::Bool(), LoggedInTest::Name);
