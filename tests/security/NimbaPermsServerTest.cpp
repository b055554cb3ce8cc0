// One person's portal permissions in the frame of the edit windows, a real
// offscreen frame against the stand-in server on both databases: nothing
// before a person is named, the person's permissions, the module filter
// (module names are matched whatever their letter case, as the dictionary
// groups them), and the tool button's revoke through the real dialog.
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"
#include "security/Nimba.Permissions.Frame.h"
#include "tests/support/GridSettle.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Checks the permissions frame by filling the database directly and reading back what its grid
// shows. SetUp gives one student two permissions, the test drives a single frame through a table
// of persons and modules, and Shown turns the grid into a sorted list for comparison. The last
// part goes on to revoke one permission through the dialog. TearDown deletes the student's rows,
// so the next test starts without them.
class NimbaPermsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    Student = DirectValue("SELECT MAX(ID) FROM E_STUDENTS").toInt();
    // A result that is not a number becomes 0 through toInt and stops SetUp here, before any
    // permission is inserted.
    ASSERT_GT(Student, 2);
    // The permission ID is looked up by its code, so a code that AUTH_PERM lacks inserts no row.
    for (const char* code : {"MARKS_VIEW", "APP_ADD"})
      DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) SELECT ID, 1, %1 FROM AUTH_PERM "
                              "WHERE CODE = '%2'")
                   .arg(Student)
                   .arg(QString::fromLatin1(code)));
  }
  void TearDown() override {
    Direct(QStringLiteral("DELETE FROM AUTH_USER_PERMS WHERE WHO = 1 AND WHO_ID = %1").arg(Student));
    LoggedInTest::TearDown();
  }
  // The permission names the grid shows, sorted.
  static QStringList Shown(TLigGrid* AGrid) {
    // GetCell counts the fixed rows too, so cached row i is grid row FixedRows() + i. Sorting
    // afterwards makes the result independent of the grid's order.
    SettleGrid(AGrid);
    QStringList out;
    for (int i = 0; i < AGrid->CachedRowsCurrent(); ++i)
      out << AGrid->GetCell(QStringLiteral("PERM_NAME"), AGrid->FixedRows() + i);
    out.sort();
    return out;
  }
  int Student = 0;
};

TEST_P(NimbaPermsTest, ShowsThePersonsPermissionsByModule) {
  TLigForm* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 420, 320);
  auto* frame = Make<TframeNimbaPerms>(form);
  frame->SetParent(form);
  frame->SetAlign(alClient);
  UiTest::ShowAndWait(form);

  // Expected has to be written in sorted order, as Shown returns it. The last case names another
  // person, whose permission SetUp does not insert, so it must already be in the database.
  struct Case {
    const char* Name;
    int Who, WhoID;  // WhoID 0: no Refresh
    const char* Module;
    QStringList Expected;
  } cases[] = {
      {"before a person is named", 1, 0, "", {}},
      {"the student's permissions", 1, Student, "", {"Przeglądanie ocen", "Składanie wniosków"}},
      {"one module", 1, Student, "WNIOSKI", {"Składanie wniosków"}},
      {"a module spelt otherwise in AUTH_PERM", 2, 1, "OCENY", {"Wpisywanie ocen"}},
  };
  // The same frame serves each case in turn, so ClearFilter at the end keeps one case's module out
  // of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    frame->DoCreate(c.Who);
    if (c.WhoID) frame->Refresh(c.WhoID);
    const QString module = QString::fromLatin1(c.Module);
    if (!module.isEmpty()) {
      frame->fPerm->ChooseOne(module);
      frame->ApplyFilter();
    }
    // Both ways lead here with no pending change: a module was chosen and applied, or none was
    // chosen.
    EXPECT_FALSE(frame->FilterModified());
    EXPECT_EQ(Shown(frame->ogPermissions), c.Expected) << frame->ogPermissions->SQL_Filter.toStdString();
    frame->ClearFilter();
  }
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frameNimbaPerms.png")));

  // The tool button: revoke "Składanie wniosków" from the student.
  frame->DoCreate(1);
  frame->Refresh(Student);
  QStringList offered;
  // The responder has to exist before the click below, because the click opens a modal dialog that
  // only the responder answers.
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmDialogMultiType*>(&AForm);
    if (!f) return;
    auto* filter = UiTest::Find<TLigFilter>(f, "pMain.PERM");
    ASSERT_NE(filter, nullptr);
    for (int i = 0; i < filter->Items().Count(); ++i) {
      offered << filter->Items().Strings(i);
      // Each item is set explicitly, so exactly the one permission is checked whatever the dialog
      // had checked before.
      filter->SetItemChecked(i, filter->Items().Strings(i) == QStringLiteral("Składanie wniosków"));
    }
    UiTest::Find<TLigRadioButton>(f, "pMain.DEL")->SetChecked(true);
    f->bbOK->Click();
  });
  frame->permissionsNav->Button(onbTool)->Click();
  EXPECT_EQ(offered, (QStringList{"Przeglądanie ocen", "Składanie wniosków"}));
  // No Refresh is called here after the dialog, so the frame itself has to reload the grid.
  EXPECT_EQ(Shown(frame->ogPermissions), QStringList{"Przeglądanie ocen"});
  EXPECT_TRUE(Msgs->Boxes().join(u'\n').contains(QStringLiteral("Usuniętych poprawnie uprawnień: 1")))
      << Msgs->Boxes().join(u'\n').toStdString();
  form->Free();
}

// Bool() runs the test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, NimbaPermsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
