// The student list's virtual accounts on both databases: the payer
// identification file (its lines and bytes against a golden, the proposed
// name, the withdrawals deleted only once written and only those written),
// deleting the selection's accounts, and creating them through the charges'
// group window opened from the list's menu.

#include <QDate>
#include <QFile>
#include <QFileDialog>

#include "Components/grids/LigGrid.h"
#include "charges/bank/taFrameVAcc.h"
#include "charges/bank/taPersonalAccounts.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taDidVirtualAccounts.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Classes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// Works on four seeded students, albums 96301 to 96304, whose IDs SetUp collects so that Ids[0] is
// 96301 and Ids[3] is 96304. A test adds account rows with Account, runs the payer file code or a
// menu item of the list, then reads back what is left with Statuses. The album range is what ties
// the parts together: seeding, the grid's filter and Cleanup all use it, so a student outside it
// would be neither shown nor removed. Settings go straight into the table through Setting.
class VirtualAccountsServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // inserts would still run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Rows left by a run that ended before its TearDown would otherwise make the lookup by ALBUM
    // ambiguous.
    Cleanup();
    // The stray spaces around NAME and FORENAME are deliberate input: the payer line is expected
    // without them, as ŁUCJA ŻÓŁW 96301 (96301).
    for (int album : {96301, 96302, 96303, 96304})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND, FAC, SSYS) VALUES "
                       "(1, %1, 1, 'ŻÓŁW %1 ', ' ŁUCJA', 'K', 1, 1, 1)")
                   .arg(album));
    for (int album : {96301, 96302, 96303, 96304}) Ids << Id(album);
    // The two numbers form the beginning of the proposed file name, 10201026 followed by 1234.
    Setting("BANKNO", "10201026");
    Setting("SCHOOLNO", "1234");
  }
  void TearDown() override {
    // The hook's lambda refers to locals of the test body, which are gone by now.
    SetSaveDialogHook(nullptr);
    if (List) List->Free();
    List = nullptr;
    // Without Server the statements are skipped, but the hook and the window above are released
    // all the same.
    if (Server) {
      Cleanup();
      // The group window test leaves another mode in the settings, so the mode is set again for
      // whatever runs next.
      Setting("VACC_MODE", "xr");
    }
    DidListTest::TearDown();
  }
  // Accounts go first because they are found through their owners; with the students deleted
  // first, the subselect would match nothing and the accounts would stay.
  void Cleanup() {
    Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE ALBUM BETWEEN 96301 AND 96304)");
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 96301 AND 96304");
  }
  // Deleting before inserting leaves exactly one row for the name, whether or not it was there and
  // whichever user it belonged to. The cached settings are cleared last, so that the next read
  // sees the new value.
  void Setting(const QString& AName, const QString& AValue) {
    Direct(QString("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QString("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')").arg(AName, AValue));
    TSettings::Clear();
  }
  QString Id(int AAlbum) { return DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM=%1").arg(AAlbum)); }
  // Returns the owner's highest account ID as that of the new row, which holds as long as IDs are
  // given out in rising order. In these tests 0 is pending, 1 is marked for withdrawal, and 2 is a
  // status the payer file leaves out.
  QString Account(const QString& AOwner, int AStatus) {
    DirectOk(QString("INSERT INTO C_VIRTUAL_ACC (OWNER, ACC_STATUS) VALUES (%1, %2)").arg(AOwner).arg(AStatus));
    return DirectValue(QString("SELECT MAX(ID) FROM C_VIRTUAL_ACC WHERE OWNER=%1").arg(AOwner));
  }
  // The statuses of the owner's accounts, ordered ("" when none).
  QString Statuses(const QString& AOwner) {
    QStringList out;
    // Ordering in the query makes the result independent of insertion: accounts added as 2 and
    // then 0 read "0,2". Rows without fields are passed over, since front() needs at least one.
    for (const auto& row :
         BodyRows(Direct("SELECT ACC_STATUS FROM C_VIRTUAL_ACC WHERE OWNER=" + AOwner + " ORDER BY ACC_STATUS")
                      .toStdString()))
      if (!row.empty()) out << QString::fromStdString(row.front()).trimmed();
    return out.join(',');
  }
  // A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
  // with the expected bytes.
  QByteArray Read(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  TFrameDidStudentsList* OpenList() {
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    TFrameDidStudentsList* f = List->FrameDidStudentsList;
    TLigGrid* g = f->gStudents;
    // The first load has to finish before the filter is changed and the grid refreshed.
    SettleGrid(g);
    // The condition is appended to the list's own filter, so the list's restrictions still apply,
    // and it begins with "and" for that reason.
    g->SetSQL_Filter(g->SQL_Filter + " and S.ALBUM BETWEEN 96301 AND 96304");
    g->Refresh();
    SettleGrid(g);
    return f;
  }
  // Sets the selection directly by student ID instead of clicking rows. The all-rows flag is
  // cleared as well as the rows, and an empty list therefore means that nothing is marked.
  void Mark(TFrameDidStudentsList* AFrame, const QStringList& AIDs) {
    TLigGrid* g = AFrame->gStudents;
    g->DeselectAllRows();
    g->AllRowsSelected = false;
    for (const QString& id : AIDs) g->SelectedRows->Add(id);
  }

  QStringList Ids;
  // Owned by the test. Whoever frees it early must set it back to nullptr, or TearDown frees it a
  // second time.
  TfrmDidStudentsList* List = nullptr;
  TempDir Dir;
};

TEST_P(VirtualAccountsServerTest, PayerLinesAgainstTheGolden) {
  const std::vector<TPayerAccount> accounts = {
      {"1", "1201", 0, " Łucja ", "Żółkiewska-Gęślą ", "96301"},
      {"2", "123456789012345", 1, "Jan", "Kowalski", "96302"},
      {"3", "7", 0, "", "", ""},  // an owner without a student record
      {"4", "9", 1, "Ś" + QString(150, u'a'), QString(160, u'B'), "96303"},
  };
  // The owner is cut to 14 characters: 123456789012345 loses its final 5.
  EXPECT_EQ(PayerIdLine(accounts[1]), "12345678901234,1,\"Jan Kowalski (96302)\"");
  // The quoted text is limited to 300 characters. Here it would be 151 + 1 + 160 + 8 = 320 with
  // the album in brackets, so the line ends up 6 + 300 long.
  EXPECT_EQ(PayerIdLine(accounts[3]).size(), QString("9,1,\"\"").size() + 300);
  QFile golden(TestEnv::SourceDir() + "/tests/didactics/import/platnicy.idf");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // Comparing bytes also covers the encoding and the line ends, which the string checks above
  // cannot show.
  EXPECT_EQ(PayerIdFileBytes(accounts), golden.readAll());
  EXPECT_EQ(PayerIdFileBytes({}), QByteArray());
}

TEST_P(VirtualAccountsServerTest, TheFileDeletesOnlyTheWithdrawalsItWrote) {
  const QString pending = Account(Ids[0], 0), withdrawn = Account(Ids[1], 1);
  Account(Ids[2], 2);
  const QString later = Account(Ids[3], 0);
  std::vector<TPayerAccount> accounts;
  ASSERT_TRUE(ReadPayerAccounts(accounts));
  std::vector<TPayerAccount> ours;
  // The read returns accounts of all owners in the database, so only the seeded ones are kept, in
  // the order they came. Status 2 is not among them, which leaves three of four.
  for (const TPayerAccount& a : accounts)
    if (Ids.contains(a.Owner)) ours.push_back(a);
  ASSERT_EQ(ours.size(), 3u);
  // The line begins with the owner's ID, not the account's.
  EXPECT_EQ(PayerIdLine(ours[0]), Ids[0] + ",0,\"ŁUCJA ŻÓŁW 96301 (96301)\"");
  EXPECT_EQ(ours[1].Id, withdrawn);
  EXPECT_EQ(PayerIdLine(ours[1]), Ids[1] + ",1,\"ŁUCJA ŻÓŁW 96302 (96302)\"");
  EXPECT_EQ(ours[2].Id, later);

  // An account marked for withdrawal after the read is not in the file and
  // stays; one the file holds that turned back to pending stays too.
  DirectOk("UPDATE C_VIRTUAL_ACC SET ACC_STATUS = 1 WHERE ID = " + later);
  // This one shares its owner with the pending account, so deleting by owner and status instead of
  // by account ID would wrongly take it.
  const QString kept = Account(Ids[0], 1);
  const QString path = Dir.File("banku.idf");
  ASSERT_TRUE(WritePayerIdFile(path, accounts)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Read(path), PayerIdFileBytes(accounts));
  EXPECT_EQ(Statuses(Ids[0]), "0,1");
  EXPECT_EQ(Statuses(Ids[1]), "");
  EXPECT_EQ(Statuses(Ids[2]), "2");
  EXPECT_EQ(Statuses(Ids[3]), "1");
  // Checked by ID as well, because equal statuses alone would not prove that the same two rows
  // survived.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE ID IN (" + pending + "," + kept + ")"), "2");

  // A file that cannot be written deletes nothing.
  std::vector<TPayerAccount> again;
  // This read picks up kept and later as withdrawals, so a wrong delete would have something to
  // remove.
  ASSERT_TRUE(ReadPayerAccounts(again));
  Msgs->Clear();
  // The directory brak is never created, which makes opening the file fail.
  const QString nowhere = Dir.File("brak/banku.idf");
  EXPECT_FALSE(WritePayerIdFile(nowhere, again));
  EXPECT_EQ(Msgs->Of("error"),
            QStringList{"Nie można zapisać pliku " + nowhere + ".||Konta do wycofania nie zostały usunięte."});
  EXPECT_EQ(Statuses(Ids[0]), "0,1");
  EXPECT_EQ(Statuses(Ids[3]), "1");
}

TEST_P(VirtualAccountsServerTest, TheSaveDialogsProposalCancelAndSave) {
  Account(Ids[0], 0);
  Account(Ids[1], 1);
  const QString path = Dir.File("wybrany.idf");
  QStringList proposed;
  bool accept = false;
  SetSaveDialogHook([&](QFileDialog& ADialog, TSaveDialog& ASource) {
    proposed << ASource.DefaultExt + "|" + ASource.Filter + "|" + ASource.FileName;
    // Returning without accepting leaves the dialog cancelled. The flag is captured by reference,
    // so one hook serves both outcomes.
    if (!accept) return;
    ADialog.selectFile(path);
    // QFileDialog declares accept as protected; the call through QDialog is allowed and still
    // reaches the override.
    static_cast<QDialog&>(ADialog).accept();
  });
  // Cancelled: nothing written, the withdrawal kept.
  mniSynchronizeVAccClick(nullptr);
  const QString today = QDate::currentDate().toString("yyMMdd");
  ASSERT_EQ(proposed.size(), 1);
  // Bank number, school number and date run together: on 30 June 2026 the name would be
  // 102010261234260630.idf.
  EXPECT_EQ(proposed[0], "idf|Plik identyfikatorów płatników (*.idf)|*.idf|102010261234" + today + ".idf");
  EXPECT_EQ(Msgs->Of("wait").value(0), "Przygotowywanie danych.");
  EXPECT_EQ(Msgs->Of("hide").size(), Msgs->Of("wait").size());
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(Statuses(Ids[1]), "1");
  // Saved: the file holds both lines and the withdrawal is gone.
  accept = true;
  mniSynchronizeVAccClick(nullptr);
  const QByteArray bytes = Read(path);
  // Only the two lines are looked for, since the file may also hold accounts of other owners.
  EXPECT_TRUE(bytes.contains((Ids[0] + ",0,").toLatin1())) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains((Ids[1] + ",1,").toLatin1())) << bytes.toStdString();
  EXPECT_EQ(Statuses(Ids[0]), "0");
  EXPECT_EQ(Statuses(Ids[1]), "");
  // Over an existing file it asks; no keeps the file as it was.
  Account(Ids[2], 1);
  Msgs->Clear();
  Msgs->Answers = {false};
  mniSynchronizeVAccClick(nullptr);
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Plik wybrany.idf już istnieje.||Czy zastąpić go?"});
  EXPECT_EQ(Read(path), bytes);
  EXPECT_EQ(Statuses(Ids[2]), "1");
}

TEST_P(VirtualAccountsServerTest, DeletingTheSelectionsAccounts) {
  // Two statuses for each owner show that deletion is not limited to one kind of account.
  for (int i = 0; i < 3; ++i) {
    Account(Ids[i], 0);
    Account(Ids[i], 2);
  }
  TFrameDidStudentsList* f = OpenList();
  TMenuItem* mi = f->FindFunctionsItem("mniRemoveVirtAccounts");
  ASSERT_NE(mi, nullptr);
  ASSERT_TRUE(mi->Enabled());
  // The cases run in order on the same rows without reseeding, so the one that really deletes must
  // stay last.
  struct TCase {
    const char* What;
    QStringList Marked;
    bool Answer;
    QStringList Boxes;
    QString Left;  // the statuses of the three owners
  };
  const QString question =
      "question: Czy usunąć <B>wszystkie</B> konta wirtualne zaznaczonych studentów?||<RB>Operacja jest "
      "nieodwracalna!</RB>";
  const TCase cases[] = {
      {"nothing marked", {}, true, {"warning: Proszę zaznaczyć studentów do usunięcia kont wirtualnych."},
       "0,2|0,2|0,2"},
      {"the question answered no", {Ids[0], Ids[1]}, false, {question}, "0,2|0,2|0,2"},
      {"two students", {Ids[0], Ids[1]}, true, {question, "info: Usuwanie kont zakończone!"}, "||0,2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    // The case with nothing marked also answers yes, so its refusal can come only from the empty
    // selection.
    Msgs->Answers = {c.Answer};
    Mark(f, c.Marked);
    mi->Click();
    EXPECT_EQ(Msgs->Boxes(), c.Boxes);
    EXPECT_EQ(Statuses(Ids[0]) + "|" + Statuses(Ids[1]) + "|" + Statuses(Ids[2]), c.Left);
  }
}

TEST_P(VirtualAccountsServerTest, CreatingThroughTheChargesGroupWindow) {
  // Without the charges' window the item is disabled.
  GroupVAccCreateHook = nullptr;
  TFrameDidStudentsList* f = OpenList();
  EXPECT_FALSE(f->FindFunctionsItem("mniAddVirtAccounts")->Enabled());
  List->Free();
  List = nullptr;

  RegisterPersonalAccountsWindows();
  f = OpenList();
  TMenuItem* mi = f->FindFunctionsItem("mniAddVirtAccounts");
  ASSERT_TRUE(mi->Enabled());
  // A mode without group creation refuses before any window.
  Setting("VACC_MODE", "vq");
  // Counts over both responders: 0 after the refused mode, 1 after the real window.
  int windows = 0;
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      ++windows;
      AForm.SetModalResult(mrCancel);
    });
    Msgs->Clear();
    mi->Click();
  }
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"VAD pracuje w trybie, w którym grupowe dodawanie kont jest niemożliwe!"});

  // The window works on every marked student, accepted candidate or not.
  Setting("VACC_MODE", "zuh");
  Mark(f, {Ids[0], Ids[2]});
  QString count;
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      ++windows;
      // A fatal assertion inside the lambda returns only from the lambda, so the windows are still
      // unregistered below.
      auto* w = dynamic_cast<TfrmGroupVAccCreate*>(&AForm);
      ASSERT_NE(w, nullptr);
      // The caption is copied while the window exists and compared after it has closed.
      count = w->lCount->Caption();
      Msgs->Answers = {true};
      w->btnExecute->Click();
    });
    Msgs->Clear();
    mi->Click();
  }
  UnregisterPersonalAccountsWindows();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(count, "2");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + Ids[0]), "1")
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + Ids[2]), "1");
  // The two unmarked students must get no account.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER IN (" + Ids[1] + "," + Ids[3] + ")"), "0");
}

}  // namespace

// Each test above runs twice, with false and with true as its parameter, and LoggedInTest::Name
// supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Db, VirtualAccountsServerTest, ::testing::Bool(), LoggedInTest::Name);
