// The frames the student edit window embeds, on both databases: the portal
// permissions and the personal-data disclosures of the record's student
// (read when their tab shows, again after a read while shown, both tabs
// hidden in add mode); the test cards, personal account and virtual account
// through the seams their subsystems install (what the window passes and
// when, a virtual account's own change enabling the save and written after
// it, each destroyed with the window; without a seam its place hidden); the
// previous universities' navigator read-only without the edit right.

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/table/DbRecord.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "security/DataShare.GUI.Frame.h"
#include "security/Nimba.Permissions.Frame.h"
#include "shell/tools/taStudentFields.h"
#include "students/editwindow/taEwdStudentFrames.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/frames/taEwdFramePrevUnvs.h"
#include "students/operations/taEwdStudentTabs.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// What the window asked of the seams' frames, in order.
struct TSeamLog {
  QStringList Calls;
  TWinControl *ExamParent = nullptr, *PersonalParent = nullptr, *VAccParent = nullptr;
  std::function<void()> PersonalModified;
  bool VAccModified = false;
};

class FakeExamCard : public IStudentExamCardFrame {
public:
  explicit FakeExamCard(TSeamLog& ALog) : Log(ALog) {}
  void ReloadConfig() override { Log.Calls << "exam:config"; }
  void SetBaseFilter(const QString& AFilter) override { Log.Calls << "exam:filter " + AFilter; }
  void RefreshGrid() override { Log.Calls << "exam:refresh"; }
  void DoDestroy() override { Log.Calls << "exam:destroy"; }
  TSeamLog& Log;
};

class FakePersonalAcc : public IStudentPersonalAccFrame {
public:
  explicit FakePersonalAcc(TSeamLog& ALog) : Log(ALog) {}
  void PaintDBRec(const TDbRecord* ARecord, int AWho) override {
    Log.Calls << QStringLiteral("personal:paint %1 %2").arg(ARecord->GetValue(QStringLiteral("ID")).trimmed()).arg(AWho);
  }
  void DoDestroy() override { Log.Calls << "personal:destroy"; }
  TSeamLog& Log;
};

class FakeVAcc : public IStudentVAccFrame {
public:
  explicit FakeVAcc(TSeamLog& ALog) : Log(ALog) {}
  void SetWhoID(const QString& AWhoID) override { Log.Calls << "vacc:who " + AWhoID; }
  void ReadFromTable() override { Log.Calls << "vacc:read"; }
  bool Modified() const override { return Log.VAccModified; }
  void DoUpdate() override {
    Log.Calls << "vacc:update";
    Log.VAccModified = false;
  }
  void DoDestroy() override { Log.Calls << "vacc:destroy"; }
  TSeamLog& Log;
};

void InstallSeams(TSeamLog& ALog) {
  StudentExamCardFrameHook = [&ALog](TComponent*, TWinControl* AParent) {
    ALog.ExamParent = AParent;
    return std::make_unique<FakeExamCard>(ALog);
  };
  StudentPersonalAccFrameHook = [&ALog](TComponent*, TWinControl* AParent, std::function<void()> AOnModified) {
    ALog.PersonalParent = AParent;
    ALog.PersonalModified = std::move(AOnModified);
    return std::make_unique<FakePersonalAcc>(ALog);
  };
  StudentVAccFrameHook = [&ALog](TComponent*, TWinControl* AParent) {
    ALog.VAccParent = AParent;
    return std::make_unique<FakeVAcc>(ALog);
  };
}

void RemoveSeams() {
  StudentExamCardFrameHook = nullptr;
  StudentPersonalAccFrameHook = nullptr;
  StudentVAccFrameHook = nullptr;
}

class StudentEmbeddedFramesServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    TfrmStudentAE::LastPageIndex = 0;
    TfrmStudentAE::LastFocusedControl.clear();
    Ids = {DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 2").trimmed(),
           DirectValue("SELECT MAX(ID) FROM E_STUDENTS").trimmed()};
    ASSERT_NE(Ids[0], Ids[1]);
  }
  void TearDown() override {
    if (W) W->Free();
    W = nullptr;
    RemoveSeams();
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM = '77091'");
    Direct(QStringLiteral("DELETE FROM AUTH_USER_PERMS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(Ids.join(',')));
    Direct(QStringLiteral("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'Osadzona ramka'"));
    RegisterServerTest::TearDown();
  }
  TfrmStudentAE* Make(TAEWinType AType) {
    if (W) W->Free();
    W = ::Make<TfrmStudentAE>(nullptr);
    W->WinType = AType;
    return W;
  }
  TfrmStudentAE* Open(const QString& AID) {
    Make(wtEdit);
    W->ReadFromTable(QStringLiteral("ID=%1").arg(AID));
    UiTest::ShowAndWait(W);
    return W;
  }
  void AddPermissions(const QString& AID, const QString& ACodes) {
    DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) SELECT ID, 1, %1 FROM AUTH_PERM "
                            "WHERE CODE IN (%2)")
                 .arg(AID, ACodes));
  }
  void AddDisclosure(const QString& AID) {
    DirectOk(QStringLiteral("INSERT INTO G_DATA_SHARE_REQUEST (STUDENT_ID, DIC_DATA_RECIPIENT_CD, DIC_SHARE_DECISION_CD, "
                            "SHARE_DATE, SHARE_INFO, DELETED) VALUES (%1, 1, 1, '2026-03-02', 'Osadzona ramka', %2)")
                 .arg(AID, Postgres() ? "FALSE" : "'N'"));
  }
  int Rows(TLigGrid* AGrid) {
    SettleGrid(AGrid);
    return AGrid->CachedRowsCurrent();
  }

  // A student whose record saves as it is read.
  QString SavableStudent() {
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
             "PROFILE, SEMNO, SEM, REC_KIND, STATUS, YEARNO, IDKEY, SEMBEG_STATUS, SEM_STATUS, SEMEND_STATUS, FRM_CD) "
             "VALUES (1, '77091', 1, 'OSADZONA', 'EWA', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 1, 20251, 1, 2, 1, '1-77091-1', 1, "
             "1, 1, 'RAM02')");
    return DirectValue("SELECT ID FROM E_STUDENTS WHERE ALBUM = '77091'").trimmed();
  }

  QStringList Ids;
  // Outlives the window, whose frames write into it until it is freed.
  TSeamLog log;
  TfrmStudentAE* W = nullptr;
};

TEST_P(StudentEmbeddedFramesServerTest, PermissionsAndDisclosuresFollowTheRecord) {
  AddPermissions(Ids[0], "'MARKS_VIEW', 'APP_ADD'");
  AddPermissions(Ids[1], "'MARKS_VIEW'");
  AddDisclosure(Ids[0]);
  AddDisclosure(Ids[0]);
  AddDisclosure(Ids[1]);
  Open(Ids[0]);
  TEwdStudentFrames* f = W->Frames();
  ASSERT_NE(f->frameNimbaPerms, nullptr);
  EXPECT_EQ(f->frameNimbaPerms->Parent(), W->tsPermissions);
  EXPECT_EQ(f->frameNimbaPerms->Who(), 1);
  EXPECT_TRUE(W->tsPermissions->TabVisible());
  EXPECT_TRUE(W->tsDataShare->TabVisible());
  // Another tab shown: neither list has read for the student yet.
  EXPECT_EQ(f->frameNimbaPerms->WhoID(), -1);
  EXPECT_EQ(f->frameDataShare, nullptr);

  W->pcZakladki->SetActivePage(W->tsPermissions);
  EXPECT_EQ(f->frameNimbaPerms->WhoID(), Ids[0].toInt());
  EXPECT_EQ(Rows(f->frameNimbaPerms->ogPermissions), 2);
  W->pcZakladki->SetActivePage(W->tsDataShare);
  ASSERT_NE(f->frameDataShare, nullptr);
  EXPECT_EQ(f->frameDataShare->Parent(), W->tsDataShare);
  EXPECT_EQ(f->frameDataShare->FrameMode(), fmSingle);
  EXPECT_EQ(Rows(f->frameDataShare->gDataShare), 2);
  const TStudentBasicData s = f->DataShareStudent();
  EXPECT_EQ(s.ID, Ids[0].toInt());
  EXPECT_EQ(QString::number(s.Album), W->StudRec()->GetValue("ALBUM").trimmed());
  EXPECT_EQ(QString::number(s.Degno), W->StudRec()->GetValue("DEGNO").trimmed());
  EXPECT_EQ(s.Name, W->StudRec()->GetValue("NAME").trimmed());

  // A read while a list shows: that list reads the new student at once, the
  // other one when its tab shows.
  W->ReadFromTable(QStringLiteral("ID=%1").arg(Ids[1]));
  W->PaintFromRecord();
  EXPECT_EQ(Rows(f->frameDataShare->gDataShare), 1);
  EXPECT_EQ(f->frameNimbaPerms->WhoID(), Ids[0].toInt());
  W->pcZakladki->SetActivePage(W->tsPermissions);
  EXPECT_EQ(f->frameNimbaPerms->WhoID(), Ids[1].toInt());
  EXPECT_EQ(Rows(f->frameNimbaPerms->ogPermissions), 1);

  // A new student has neither tab.
  W->Free();
  W = nullptr;
  Make(wtAdd);
  W->ReadFromTable(QString());
  UiTest::ShowAndWait(W);
  EXPECT_FALSE(W->tsPermissions->TabVisible());
  EXPECT_FALSE(W->tsDataShare->TabVisible());
}

TEST_P(StudentEmbeddedFramesServerTest, SeamedFramesGetTheRecordAndTheSave) {
  Ids[1] = SavableStudent();
  InstallSeams(log);
  Make(wtEdit);
  TEwdStudentFrames* f = W->Frames();
  EXPECT_EQ(log.ExamParent, f->tsExams);
  EXPECT_EQ(f->tsExams->Caption(), "Testy");
  EXPECT_EQ(f->tsExams->AdvPages(), W->StudentTabs()->pcStudyCourse);
  EXPECT_TRUE(f->tsExams->TabVisible());
  EXPECT_EQ(log.PersonalParent, f->gbPersonalAcc);
  EXPECT_EQ(log.VAccParent, f->gbVAcc);
  EXPECT_EQ(f->gbPersonalAcc->Parent(), W->tsReszta);
  EXPECT_EQ(f->gbVAcc->Parent(), W->tsReszta);
  EXPECT_TRUE(log.Calls.isEmpty()) << log.Calls.join('\n').toStdString();

  W->ReadFromTable(QStringLiteral("ID=%1").arg(Ids[0]));
  UiTest::ShowAndWait(W);
  // The payer before the read; the test cards filtered but not read while
  // "Testy" is not shown; the personal account of the record.
  EXPECT_EQ(log.Calls, QStringList({"vacc:who " + Ids[0], "vacc:read", QStringLiteral("exam:filter EC.WHO_ID='%1'").arg(Ids[0]),
                                    "personal:paint " + Ids[0] + " 1"}));
  EXPECT_TRUE(f->gbPersonalAcc->Visible());
  EXPECT_TRUE(f->gbVAcc->Visible());

  log.Calls.clear();
  W->pcZakladki->SetActivePage(W->tsStudyCourse);
  W->StudentTabs()->pcStudyCourse->SetActivePage(f->tsExams);
  EXPECT_EQ(log.Calls, QStringList({"exam:config", "exam:refresh"}));
  // A read while "Testy" shows reads the cards of the new student.
  log.Calls.clear();
  W->ReadFromTable(QStringLiteral("ID=%1").arg(Ids[1]));
  W->PaintFromRecord();
  EXPECT_EQ(log.Calls, QStringList({"vacc:who " + Ids[1], "vacc:read", QStringLiteral("exam:filter EC.WHO_ID='%1'").arg(Ids[1]),
                                    "exam:config", "exam:refresh", "personal:paint " + Ids[1] + " 1"}));

  // The personal account's change is the window's; the virtual account's
  // own flag enables the save and is written after the student's update.
  EXPECT_FALSE(W->Modified());
  ASSERT_TRUE(log.PersonalModified);
  log.PersonalModified();
  EXPECT_TRUE(W->Modified());
  W->ReadFromTable(QStringLiteral("ID=%1").arg(Ids[1]));
  W->PaintFromRecord();
  ASSERT_FALSE(W->Modified());
  W->aSaveUpdate();
  EXPECT_FALSE(W->aSave->Enabled());
  log.VAccModified = true;
  W->aSaveUpdate();
  EXPECT_TRUE(W->aSave->Enabled());
  Msgs->Answers = {false};
  EXPECT_FALSE(W->CanLeaveRecord(false)) << "asks before dropping the account's change";
  log.Calls.clear();
  ASSERT_TRUE(W->aSaveExecute()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(log.Calls.count("vacc:update"), 1) << log.Calls.join('\n').toStdString();
  W->aSaveUpdate();
  EXPECT_FALSE(W->aSave->Enabled());

  log.Calls.clear();
  W->Free();
  W = nullptr;
  QStringList destroyed = log.Calls.filter(":destroy");
  destroyed.sort();
  EXPECT_EQ(destroyed, QStringList({"exam:destroy", "personal:destroy", "vacc:destroy"}));

  // Without the seams their places stay hidden.
  RemoveSeams();
  Open(Ids[0]);
  EXPECT_FALSE(W->Frames()->tsExams->TabVisible());
  EXPECT_FALSE(W->Frames()->gbPersonalAcc->Visible());
  EXPECT_FALSE(W->Frames()->gbVAcc->Visible());
  EXPECT_FALSE(W->Frames()->VAccModified());
}

TEST_P(StudentEmbeddedFramesServerTest, AnAddModeReadGivesTheVirtualAccountNoPayer) {
  InstallSeams(log);
  Make(wtAdd);
  W->ReadFromTable(QString());
  EXPECT_EQ(log.Calls.filter("vacc:"), QStringList({"vacc:read"}));
}

INSTANTIATE_TEST_SUITE_P(Db, StudentEmbeddedFramesServerTest, ::testing::Bool(), LoggedInTest::Name);

// The previous universities' navigator follows the user's right to edit
// the student.
class StudentEmbeddedFramesRightsTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TOOL_LoadStudentFieldLists();
  }
  void TearDown() override {
    if (W) W->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    DataRightsLoginTest::TearDown();
  }
  TfrmStudentAE* W = nullptr;
};

TEST_P(StudentEmbeddedFramesRightsTest, PreviousUniversitiesAreReadOnlyWithoutTheEditRight) {
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE FAC = 1").trimmed();
  ASSERT_FALSE(id.isEmpty());
  struct {
    const char* Login;
    bool ReadOnly;
  } const cases[] = {{nullptr, false}, {"R_FAC1_READ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Login ? c.Login : "admin");
    if (c.Login) LoginAs(QString::fromLatin1(c.Login));
    if (HasFatalFailure()) return;
    if (W) W->Free();
    W = Make<TfrmStudentAE>(nullptr);
    W->WinType = wtEdit;
    W->ReadFromTable(QStringLiteral("ID=%1").arg(id));
    UiTest::ShowAndWait(W);
    EXPECT_EQ(W->EditAccessRight(), !c.ReadOnly);
    EXPECT_EQ(W->FramePrevUnvs->LigNav->ReadOnlyButtons(), c.ReadOnly);
    // Every page's lists: no navigator of the window offers a change
    // without the right, each one does with it.
    const struct {
      const char* Page;
      TLigNav* Nav;
    } lists[] = {
        {"Tok studiów: operacje", W->StudentTabs()->LigNavStudyCourse},
        {"Tok studiów: praktyki", W->StudentTabs()->Practices->Nav},
        {"Pozostałe: nagrody", W->StudentTabs()->InfoLists[0]->Nav},
        {"Pozostałe: koła", W->StudentTabs()->InfoLists[1]->Nav},
        {"Pozostałe: wydarzenia", W->StudentTabs()->InfoLists[2]->Nav},
        {"Pozostałe: badania", W->StudentTabs()->InfoLists[3]->Nav},
        {"Grupy", W->StudentTabs()->onGroups},
        {"Edukacja: poprzednie uczelnie", W->FramePrevUnvs->LigNav},
    };
    for (const auto& l : lists) {
      SCOPED_TRACE(l.Page);
      ASSERT_NE(l.Nav, nullptr);
      EXPECT_EQ(l.Nav->ReadOnlyButtons(), c.ReadOnly);
      for (TLigNavBtn b : {onbInsert, onbEdit, onbDelete})
        if (c.ReadOnly) EXPECT_FALSE(l.Nav->Button(b)->Enabled()) << int(b);
    }
    for (TLigNav* nav : OwnedNavigators(W)) EXPECT_EQ(nav->ReadOnlyButtons(), c.ReadOnly) << nav->Name().toStdString();
    // The panels that write at once: a new operation, an application's
    // outcome, adding to groups.
    for (TControl* p : std::initializer_list<TControl*>{W->StudentTabs()->pOperBottom, W->StudentTabs()->pRozpatrz,
                                                         W->StudentTabs()->gbAddToGroups})
      EXPECT_EQ(p->Enabled(), !c.ReadOnly) << p->Name().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Db, StudentEmbeddedFramesRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
