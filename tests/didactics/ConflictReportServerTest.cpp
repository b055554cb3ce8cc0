// The conflict report and the dialog of the kinds of conflict offscreen,
// against the stand-in's units on both databases: the block of rows of a
// unit with two room conflicts, texts without conflicts, a bad semester,
// 2,000 codes named in three lookups, display-form codes, the print's
// variables, and the answers of the kinds dialog.

#include <QDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "didactics/units/taDidCheckPlan.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// The fixture's units carry this semester and the tests build their reports for it. TearDown
// deletes D_UNITS by it, so units a test adds here, such as the 2,000 made in bulk, are cleared as
// well.
constexpr const char* kConflictSem = "20991";

// A template chooser that only looks at the store while it is "open".
class TPeekChooser : public IReportsChooser {
public:
  // The callback runs inside ShowModal, while the print still has its variables in the store. A
  // look after the report returns would come too late, since the group is removed by then.
  explicit TPeekChooser(std::function<void()> AOnShow) : FOnShow(std::move(AOnShow)) {}
  // "!" before the subkind prints without asking.
  int PrintWOQ() override { return ShowModal(); }
  // mrCancel together with the zero count and empty names below answers like a user who picks no
  // template.
  int ShowModal() override {
    FOnShow();
    return mrCancel;
  }
  int SelectedReportsCount() const override { return 0; }
  QString SelTemplID(int) const override { return {}; }
  QString SelTemplName(int) const override { return {}; }
  QString Template(int) const override { return {}; }
  bool MailFlag() const override { return false; }
  bool SaveToHTML() const override { return false; }

private:
  std::function<void()> FOnShow;
};

// Four units over two courses, with forms 1, 2 and 3 that the expected titles show as [W], [C] and
// [L].
class ConflictReportServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The short name ends in blanks on purpose: the titles expected below read "Analiza [W]", so
    // the report has to trim it.
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('KRT01', 'Analiza matematyczna', 'Analiza  ')");
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('KRT02', 'Fizyka', 'Fizyka')");
    AddUnit("KRA001", "KRT01", 1);
    AddUnit("KRA002", "KRT02", 2);
    AddUnit("KRA003", "KRT02", 3);
    // A stored code with a leading and an inner blank. Its display form is "AB-12", and the
    // display-form test needs the two to differ.
    AddUnit(" AB 12", "KRT01", 1);
  }
  void TearDown() override {
    // Units go before the courses they name in OFR_CD.
    if (Server) {
      Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kConflictSem));
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRT%'");
    }
    LoggedInTest::TearDown();
  }
  // ACode is written as given, so the caller passes the stored form of the code.
  void AddUnit(const QString& ACode, const QString& AOffer, int AForm) {
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('%1', %2, '%3', %4, 1, 1, 0)")
                 .arg(ACode, kConflictSem, AOffer)
                 .arg(AForm));
  }
};

TEST_P(ConflictReportServerTest, TwoRoomConflictsMakeABlockOfTwoRows) {
  // The fields are the checked unit, the units in its room and the units of its teacher. KRA003 is
  // given before KRA002 but comes out after it, and the checked unit stands on the first row of
  // its block alone.
  const auto rows = BuildConflictRows(kConflictSem, {"KRA001{#}KRA003,KRA002{#}{#}"});
  const std::vector<TConflictRow> expected{
      {"KRA-001 / Analiza [W]", "KRA002 / Fizyka [C]", ""},
      {"", "KRA003 / Fizyka [L]", ""},
  };
  EXPECT_EQ(rows, expected);

  // Teachers longer than rooms; a unit of another semester keeps an empty title.
  const auto mixed = BuildConflictRows(kConflictSem, {"KRA002{#}KRA001{#}KRA003,ZZZ999{#}"});
  // The longer list sets the height of the block: one room conflict and two teacher conflicts give
  // max(1, 2) = 2 rows, with an empty cell under the shorter column. ZZZ999 is not found and still
  // keeps its row.
  const std::vector<TConflictRow> expectedMixed{
      {"KRA-002 / Fizyka [C]", "KRA001 / Analiza [W]", "KRA003 / Fizyka [L]"},
      {"", "", "ZZZ999 /  []"},
  };
  EXPECT_EQ(mixed, expectedMixed);
}

TEST_P(ConflictReportServerTest, TheReportWindowShowsTheRowsAndPrintsTheColumns) {
  bool published = false, chooserOpened = false;
  QString filters;
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    filters = AType + "|" + ASubtype;
    return std::make_unique<TPeekChooser>([&] {
      chooserOpened = true;
      TVariableCUBE& store = TVariableCUBE::Instance();
      published = store.FindVariable("UTS_NAME") && store.FindVariable("UTS_PLACE") && store.FindVariable("UTS_TEACHER");
    });
  });
  int rowCount = 0;
  QString header, firstCell;
  // The responder runs while the window is open, so the grid's values are copied into locals here
  // and checked after the window has closed.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmDidCheckPlanResume*>(&AForm);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Dydaktyka: sprawdzanie konfliktów w planie zajęć");
    header = f->sgConflicts->Cells(0, 0) + "|" + f->sgConflicts->Cells(1, 0) + "|" + f->sgConflicts->Cells(2, 0);
    rowCount = f->sgConflicts->RowCount();
    firstCell = f->sgConflicts->Cells(0, 1);
    UiTest::GrabToPng(f, TestEnv::BinaryDir() +
                             QString("/tests/didactics/conflict-report-%1.png").arg(Postgres() ? "pg" : "fb"));
    // The print click comes before the close because the chooser, and with it the look at the
    // store, runs from this click.
    f->bbPrint->Click();
    f->bbClose->Click();
  });
  // The second text has two empty lists and adds nothing, so RowCount is 2: the heading and one
  // row holding both conflicts of KRA001.
  EXPECT_TRUE(ShowConflictReport(kConflictSem, {"KRA001{#}KRA002{#}KRA003{#}", "KRA002{#}{#}{#}"}));
  // The factory holds references to this test's locals, so it is taken out before they go out of
  // scope.
  SetReportsChooserFactory(nullptr);
  EXPECT_EQ(header, "Zajęcia|Konflikt miejsca|Konflikt nauczyciela");
  EXPECT_EQ(rowCount, 2);
  EXPECT_EQ(firstCell, "KRA-001 / Analiza [W]") << "the checked unit in display form";
  EXPECT_TRUE(chooserOpened);
  EXPECT_TRUE(published);
  EXPECT_EQ(filters, "4|14");
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("UTS_NAME"), nullptr) << "the group is removed after the print";
}

TEST_P(ConflictReportServerTest, NothingToShowOrABadSemesterShowsNoWindow) {
  // Cancels a window that should not have opened, so that the mistake shows in the count of calls
  // at the end.
  UiTest::ModalResponder responder([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  // Lists that are empty, blank or cut short give false without a message. A bad semester gives
  // false with one error, although its text does name a conflict.
  const struct {
    const char* What;
    QString Sem;
    QStringList Items;
    int Errors;
  } cases[] = {
      {"empty lists", kConflictSem, {"KRA001{#}{#}{#}", "KRA002{#}  {#} {#}"}, 0},
      {"short texts", kConflictSem, {"KRA001{#}", ""}, 0},
      {"no texts", kConflictSem, {}, 0},
      {"semester 19500", "19500", {"KRA001{#}KRA002{#}{#}"}, 1},
      {"semester not a number", "2025x", {"KRA001{#}KRA002{#}{#}"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Calls.clear();
    EXPECT_FALSE(ShowConflictReport(c.Sem, c.Items));
    // An assertion, because the text check below reads element 0 of this list.
    ASSERT_EQ(Msgs->Of("error").size(), c.Errors);
    if (c.Errors) {
      EXPECT_EQ(Msgs->Of("error")[0], "(CheckPlanResume) Błędna wartość w ASemCode!!!");
    }
  }
  EXPECT_EQ(responder.Calls(), 0);
}

TEST_P(ConflictReportServerTest, DisplayFormCodesAreLookedUpInStoredForm) {
  // The lookup needs the stored " AB 12", while the column shows the code as the text gave it. The
  // course name in the title proves that the unit was found.
  const auto rows = BuildConflictRows(kConflictSem, {"KRA001{#}AB-12{#}{#}"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Place, "AB-12 / Analiza [W]");
}

TEST_P(ConflictReportServerTest, TwoThousandCodesAreAllNamedInThreeLookups) {
  // Units K0 .. K1999 of one course, made in one statement.
  const QString one = Postgres() ? "" : " FROM RDB$DATABASE";
  // Firebird wants a FROM in each SELECT, hence its one-row system table. The result is a table of
  // the ten digits 0 to 9.
  QString digits = "SELECT 0 AS I" + one;
  for (int d = 1; d <= 9; ++d) digits += QString(" UNION ALL SELECT %1%2").arg(d).arg(one);
  // Four copies of the digit table are crossed, one for each decimal place. With A.I below 2 that
  // makes 2 * 10 * 10 * 10 = 2000 codes.
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) "
                   "SELECT 'K' || CAST(A.I * 1000 + B.I * 100 + C.I * 10 + D.I AS VARCHAR(6)), %1, 'KRT02', 2, 1, 1, 0 "
                   "FROM (%2) A, (%2) B, (%2) C, (%2) D WHERE A.I < 2")
               .arg(kConflictSem, digits));
  // A room conflict of one unit with each of them: the lookups go out at 901
  // codes, 901 more, and the last 200.
  QStringList texts;
  for (int i = 0; i < 2000; ++i) texts << QString("KRA001{#}K%1{#}{#}").arg(i);
  int lookups = 0;
  // The third argument takes the place of the usual lookup. This one counts the call and passes it
  // on to ReadConflictUnits, so the titles still come from the database.
  const auto rows = BuildConflictRows(kConflictSem, texts, [&](const QString& ASem, const QStringList& ACodes) {
    ++lookups;
    return ReadConflictUnits(ASem, ACodes);
  });
  EXPECT_EQ(lookups, 3);
  ASSERT_EQ(rows.size(), 2000u);
  int titled = 0;
  // The comparison adds 0 or 1, so a total of 2000 shows that no code was left without a title
  // where one lookup ends and the next begins.
  for (const auto& r : rows) titled += r.Place.endsWith(" / Fizyka [C]");
  EXPECT_EQ(titled, 2000);
}

TEST_P(ConflictReportServerTest, TheKindsDialogAnswersWhatIsChecked) {
  // The cancelled case leaves both boxes checked, which shows that cancelling outweighs what is
  // checked.
  const struct {
    const char* What;
    bool Rooms, Teachers, Cancel;
    int Result;
  } cases[] = {
      {"both", true, true, false, ckBoth},
      {"rooms", true, false, false, ckRooms},
      {"teachers", false, true, false, ckTeachers},
      {"cancelled", true, true, true, ckCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Both flags start at the value that fails the checks below, so a dialog that never opened
    // cannot pass.
    bool bothAtOpen = false, okWithNone = true;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& f = dynamic_cast<TfrmDidCheckPlanMonit&>(AForm);
      bothAtOpen = f.chbPlaces->Checked() && f.chbTeachers->Checked();
      f.chbPlaces->SetChecked(false);
      f.chbTeachers->SetChecked(false);
      // UpdateOK is called by hand after the boxes change, so the button's state does not hang on
      // SetChecked reporting the change.
      f.UpdateOK();
      okWithNone = f.bbOK->Enabled();
      f.chbPlaces->SetChecked(c.Rooms);
      f.chbTeachers->SetChecked(c.Teachers);
      f.UpdateOK();
      (c.Cancel ? f.bbCancel : f.bbOK)->Click();
    });
    EXPECT_EQ(ChooseConflictKinds(), c.Result);
    EXPECT_TRUE(bothAtOpen);
    EXPECT_FALSE(okWithNone);
  }
}

}  // namespace

// Makes a failed comparison of rows readable. It stands outside the unnamed namespace because
// GoogleTest finds PrintTo through the namespace of its argument's type.
void PrintTo(const TConflictRow& ARow, std::ostream* AOut) {
  *AOut << "{" << ARow.Unit.toStdString() << " | " << ARow.Place.toStdString() << " | " << ARow.Teacher.toStdString()
        << "}";
}

namespace {

// Bool() runs the suite twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, ConflictReportServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
