// The teacher list's communication panel against the stand-in server on
// both databases: SMS to the chosen teachers' private phones, the mail
// manager over their addresses and the address generation, each window
// opened from the list's own operations.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "Components/grids/UniversalReader.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Teachers.h"
#include "messaging/SMS.Config.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taTools_DidPick.h"
#include "security/User.Accounts.GUI.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "foundation/tools/Tools.Debug.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "Components/edits/LigBitBtn.h"
#include "teachers/register/taDidTeachersChangeData.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/SilentReportsChooser.h"

namespace {

using namespace Messaging;

class TeacherCommServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    InstallTeacherMessaging();
    TSMSConfig::ClearCache();
    DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812");
    DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, PHONE_PRIV, EMAIL, REC_KIND) VALUES "
             "(88811, 'KOM1', 'Żak', 'Ewa', '600111222', 'ewa.zak@uczelnia.example', 1)");
    DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88812, 'KOM2', 'Bez', 'Ala', 1)");
  }
  void TearDown() override {
    if (List) List->Free();
    RemoveTeacherMessaging();
    CleanDependants();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812");
    TSMSConfig::ClearCache();
    LoggedInTest::TearDown();
  }
  TFrameTeachersList* Shown() {
    List = Make<TfrmEwdTeachersList>(nullptr);
    UiTest::ShowAndWait(List);
    TFrameTeachersList* f = List->FrameTeachersList;
    SettleGrid(f->gTeachers);
    f->gTeachers->SelectedRows->Add("KOM1");
    f->gTeachers->SelectedRows->Add("KOM2");
    return f;
  }
  // What a teacher's delete takes or keeps (the student 88811's row stays).
  void CleanDependants() {
    for (const char* sql :
         {"DELETE FROM D_UTSTCH WHERE TCH_CD IN ('KOM1', 'KOM2')", "DELETE FROM D_TCHSEM WHERE CODE IN ('KOM1', 'KOM2')",
          "DELETE FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD IN ('KOM1', 'KOM2')",
          "DELETE FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID IN (88811, 88812)",
          "DELETE FROM E_TEACHER_CONSULTATION WHERE TEACHER_ID IN (88811, 88812)",
          "DELETE FROM AUTH_USER_PERMS WHERE WHO_ID IN (88811, 88812)",
          "DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO_ID IN (88811, 88812)",
          "DELETE FROM E_DISSERTATION_TCH WHERE TEACHER_ID IN (88811, 88812)"})
      DirectOk(sql);
  }
  void Current(TFrameTeachersList* AFrame, const QString& ACode) {
    TLigGrid* g = AFrame->gTeachers;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("CODE", r).trimmed() == ACode) {
        g->SetCurrentRowOnGrid(r);
        return;
      }
    ADD_FAILURE() << "no row " << ACode.toStdString();
  }
  int Count(const QString& ASql) { return DirectValue(ASql).toInt(); }
  bool Said(const QString& AText) const {
    for (const auto& c : Msgs->Calls)
      if (c.Text.contains(AText)) return true;
    return false;
  }
  TfrmEwdTeachersList* List = nullptr;
};

TEST_P(TeacherCommServerTest, TheDeleteTakesWhatGoesWithTheTeacherAndAThesisKeepsHim) {
  for (const char* sql :
       {"INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD) VALUES ('KOMU', 20251, 'KOM1')",
        "INSERT INTO D_TCHSEM (CODE, SEM, OP_DATE) VALUES ('KOM1', 20251, '2025-10-01')",
        "INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, SEM) VALUES ('KOM1', 1, 20251)",
        "INSERT INTO E_TCH_CONSULT_SETUP (TEACHER_ID, SEM, LIMIT_MIN) VALUES (88811, 20251, 45)",
        "INSERT INTO E_TEACHER_CONSULTATION (TEACHER_ID, SEM, DOW) VALUES (88811, 20251, 1)",
        "INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (1, 2, 88811)",
        "INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (1, 1, 88811)",
        "INSERT INTO G_USERS_ASSIGNED_FUNCTION (ID, WHO, WHO_ID, FUNCTION_ID) VALUES (88811, 2, 88811, 1)",
        "INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_ID) VALUES (1, 88812)"})
    DirectOk(sql);
  TFrameTeachersList* f = Shown();
  f->gTeachers->SelectedRows->Clear();
  // "No" deletes nothing.
  Current(f, "KOM1");
  Msgs->Answers = {false};
  f->RunOperation("DeleteCurrentTeacher");
  EXPECT_TRUE(Said("Czy na pewno usunąć wybranego prowadzącego?"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'KOM1'"), 1);
  Msgs->Answers = {true};
  f->RunOperation("DeleteCurrentTeacher");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'KOM1'"), 0);
  for (const char* sql : {"SELECT COUNT(*) FROM D_UTSTCH WHERE TCH_CD = 'KOM1'",
                          "SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'KOM1'",
                          "SELECT COUNT(*) FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD = 'KOM1'",
                          "SELECT COUNT(*) FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID = 88811",
                          "SELECT COUNT(*) FROM E_TEACHER_CONSULTATION WHERE TEACHER_ID = 88811",
                          "SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = 2 AND WHO_ID = 88811",
                          "SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 2 AND WHO_ID = 88811"})
    EXPECT_EQ(Count(sql), 0) << sql;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = 1 AND WHO_ID = 88811"), 1) << "a student's stays";
  SettleGrid(f->gTeachers);
  // A teacher a thesis names stays, with the reason.
  Current(f, "KOM2");
  Msgs->Calls.clear();
  Msgs->Answers = {true};
  f->RunOperation("DeleteCurrentTeacher");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'KOM2'"), 1);
  EXPECT_TRUE(Said("Usuwanie prowadzącego nie powiodło się!"));
  EXPECT_TRUE(Said("dyplomowań"));
}

TEST_P(TeacherCommServerTest, ThePortalAccountsOfTheChosenAreLockedAndUnlocked) {
  TFrameTeachersList* f = Shown();
  for (const bool lock : {true, false}) {
    Msgs->Calls.clear();
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& box = dynamic_cast<TfrmMonit&>(F);
      EXPECT_TRUE(box.rbOption1->Checked()) << "unlocking first";
      EXPECT_EQ(box.rbOption2->Caption(), "Zablokuj konto");
      if (lock) box.rbOption2->SetChecked(true);
      F.SetModalResult(mrYes);
    });
    f->RunOperation("mniDeactivateActivateClick");
    const QString flag = lock ? (Postgres() ? "f" : "N") : True();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812 AND "
                                   "ACCOUNT_ACTIVE = '%1'")
                        .arg(flag)),
              2)
        << lock;
    EXPECT_TRUE(Said("Operacja [b]Grupowe blokowanie/odblokowywanie kont[/b] zakończona powodzeniem.")) << lock;
  }
}

TEST_P(TeacherCommServerTest, ThePrintPublishesTheChosenTeachersAndDropsTheirGroup) {
  DirectOk("UPDATE E_TEACHERS SET DUTY = 12.5, DUNV = 1 WHERE ID = 88811");
  TFrameTeachersList* f = Shown();
  QStringList kinds;
  QMap<QString, QString> seen;
  const auto look = [&seen] {
    for (const char* name : {"PRN_TEACHERS_TABLE", "PRN_TEACHERS_WHERE", "SUBTYPE", "CODE", "NAME", "DUTY", "EMAIL"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(name)) {
        QStringList rows;
        for (int i = 0; v->SL && i < v->SL->Count(); ++i) rows << (*v->SL)[i].trimmed();
        seen[name] = rows.isEmpty() ? v->sValue() : rows.join("|");
      }
  };
  class TWindow : public TDefaultReportsWindow {
  public:
    void PrepareReport(const QString&, const QString&) override {}
    int ShowModal() override { return mrOk; }
  };
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool AMail) {
    kinds << AType + u'/' + ASubtype + (AMail ? " mail" : "");
    return std::make_unique<TLookingReportsChooser>(look);
  });
  SetReportsWindowFactory([&](IReportsChooser&) { return std::make_unique<TWindow>(); });
  auto reset = qScopeGuard([] {
    SetReportsChooserFactory(nullptr);
    SetReportsWindowFactory(nullptr);
  });
  f->RunOperation("PrintTeachers");
  EXPECT_EQ(kinds, QStringList{"4/6, 100"});
  EXPECT_EQ(seen.value("PRN_TEACHERS_TABLE"), "E_TEACHERS T");
  EXPECT_EQ(seen.value("PRN_TEACHERS_WHERE"), f->gTeachers->SQL_SelectionWhere());
  EXPECT_EQ(seen.value("SUBTYPE"), "6");
  EXPECT_EQ(seen.value("CODE"), "KOM1|KOM2");
  EXPECT_EQ(seen.value("DUTY"), "12,5|---");
  EXPECT_EQ(seen.value("EMAIL"), "ewa.zak@uczelnia.example|---");
  for (const char* name : {"PRN_TEACHERS_TABLE", "SUBTYPE", "CODE", "DUTY"})
    EXPECT_EQ(TVariableCUBE::Instance().FindVariable(name), nullptr) << name;
  EXPECT_FALSE(QFile::exists("Teachers.csv")) << "written only while debugging";
  // The mail manager's messages: the mail templates; while debugging the
  // group is written out in the working folder.
  QTemporaryDir folder;
  const QString was = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  TDebug::Instance().Debug = true;
  auto back = qScopeGuard([&] {
    TDebug::Instance().Debug = false;
    QDir::setCurrent(was);
  });
  kinds.clear();
  PrintTeachers(f, 1);
  EXPECT_EQ(kinds, QStringList{"4/21 mail"});
  QFile dump(folder.filePath("Teachers.csv"));
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(dump.readAll());
  EXPECT_TRUE(text.contains("ewa.zak@uczelnia.example")) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains("Żak")) << "UTF-8";
  EXPECT_TRUE(text.contains("PRN_TEACHERS_TABLE"));
  // A dump that cannot be written is an error box; the group goes all the same.
  dump.close();
  ASSERT_TRUE(QFile::remove(dump.fileName()));
  ASSERT_TRUE(QDir(folder.path()).mkdir("Teachers.csv"));
  Msgs->Calls.clear();
  PrintTeachers(f, 1);
  EXPECT_EQ(Msgs->Of("error").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  for (const char* name : {"PRN_TEACHERS_TABLE", "SUBTYPE", "CODE"})
    EXPECT_EQ(TVariableCUBE::Instance().FindVariable(name), nullptr) << name;
}

TEST_P(TeacherCommServerTest, TheCommunicationPanelOpensSmsMailAndGeneration) {
  TFrameTeachersList* f = Shown();
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* sms = dynamic_cast<TfrmSMSSend*>(&AForm)) {
      for (const auto& [key, user] : sms->Recipients())
        seen << key + " " + user->Descriptor.Name + " " + user->Descriptor.Mobile;
      seen << "valid " + QString::number(sms->ValidRecipients());
    } else if (auto* mail = dynamic_cast<TfrmMailManager*>(&AForm)) {
      for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
        const int r = mail->gRecivers->FixedRows() + i;
        seen << mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
      }
    } else if (auto* gen = dynamic_cast<TfrmGenerateEmails*>(&AForm)) {
      seen << "generate " + gen->GetSelectSQL().section(" FROM ", 1).section(" WHERE ", 0, 0);
    }
    AForm.SetModalResult(mrCancel);
  });
  f->RunOperation("btnSMSPrivateClick");
  EXPECT_EQ(seen, (QStringList{"4_88811 Żak 600111222", "4_88812 Bez ", "valid 1"}));
  seen.clear();
  f->RunOperation("btnEmailsClick");
  seen.sort();
  // The default name columns: surname, forename and code.
  EXPECT_EQ(seen, (QStringList{"Bez Ala Kom2 3", "Żak Ewa Kom1 1"}));
  seen.clear();
  f->RunOperation("mniEmailAddressGenerateClick");
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0].startsWith("generate E_TEACHERS")) << seen[0].toStdString();
}

// The generation run from the list: a teacher without a usable name fails,
// the report is fetched and, asked, restricts the list to him.
TEST_P(TeacherCommServerTest, AGenerationWithFailuresLoadsItsReport) {
  DirectOk("DELETE FROM E_TEACHERS WHERE ID = 88813");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88813, 'KOM3', '???', '', 1)");
  const auto cleanup = qScopeGuard([this] { DirectOk("DELETE FROM E_TEACHERS WHERE ID = 88813"); });
  TFrameTeachersList* f = Shown();
  f->gTeachers->SelectedRows->Add("KOM3");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* gen = dynamic_cast<TfrmGenerateEmails*>(&AForm)) gen->Generate();
    else AForm.SetModalResult(mrCancel);
  });
  Msgs->Answers = {true};
  f->RunOperation("mniEmailAddressGenerateClick");
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Wystąpiły błędy: [b]1[/b]. Załadowac raport błędów?"});
  EXPECT_EQ(Msgs->Of("error"), QStringList{});
  ASSERT_NE(f->ErrorMap(), nullptr);
  EXPECT_EQ(DirectValue("SELECT EMAIL FROM E_TEACHERS WHERE ID = 88812"), "a.bez@uczelnia.edu.pl");
}

TEST_P(TeacherCommServerTest, ClearingTheLoadTakesTheChosenOrTheCurrentTeacherOnly) {
  DirectOk("UPDATE E_TEACHERS SET DUTY = 12.5, OVERDUTY = 2 WHERE ID BETWEEN 88811 AND 88812");
  TFrameTeachersList* f = Shown();
  const QString cleared = "SELECT COUNT(*) FROM E_TEACHERS WHERE ID BETWEEN 88811 AND 88812 AND DUTY = 0 AND OVERDUTY = 0";
  Msgs->Answers = {false};
  f->RunOperation("mniClearDutyClick");
  EXPECT_TRUE(Said("Czy zerować pensum i nadgodziny?"));
  EXPECT_EQ(Count(cleared), 0);
  // Nothing marked: the current row only.
  f->gTeachers->SelectedRows->Clear();
  Current(f, "KOM2");
  Msgs->Answers = {true};
  f->RunOperation("mniClearDutyClick");
  EXPECT_EQ(Count(cleared), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TEACHERS WHERE ID = 88811 AND DUTY = 12.5"), 1);
  EXPECT_TRUE(Said("Operacja zakończona."));
  SettleGrid(f->gTeachers);
  f->gTeachers->SelectedRows->Add("KOM1");
  f->gTeachers->SelectedRows->Add("KOM2");
  Msgs->Answers = {true};
  f->RunOperation("mniClearDutyClick");
  EXPECT_EQ(Count(cleared), 2);
}

TEST_P(TeacherCommServerTest, AnInternalMessageGoesToTheChosenTeachers) {
  QStringList seen;
  const auto saved = SendToListHook;
  SendToListHook = [&](Messaging::TRecipientList& AList) {
    for (int i = 0; i < AList.Count(); ++i)
      seen << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(AList[i].FType)
                  .arg(AList[i].FUserID)
                  .arg(AList[i].FName, AList[i].FForename, AList[i].FNumber);
  };
  auto restore = qScopeGuard([&] { SendToListHook = saved; });
  TFrameTeachersList* f = Shown();
  f->RunOperation("acInternalMessage");
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"2 88811 Żak Ewa KOM1", "2 88812 Bez Ala KOM2"}));
}

TEST_P(TeacherCommServerTest, AnInternalMessageTakesAtMost300Teachers) {
  auto drop = qScopeGuard([&] { DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88900 AND 89198"); });
  for (int i = 0; i < 299; ++i)
    DirectOk(QStringLiteral("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (%1, 'KM%2', 'Nowak', "
                            "'Jan', 1)")
                 .arg(88900 + i)
                 .arg(i, 3, 10, QLatin1Char('0')));
  int opened = -1;
  const auto saved = SendToListHook;
  SendToListHook = [&](Messaging::TRecipientList& AList) { opened = AList.Count(); };
  auto restore = qScopeGuard([&] { SendToListHook = saved; });
  TFrameTeachersList* f = Shown();
  f->gTeachers->SelectedRows->Delete(f->gTeachers->SelectedRows->IndexOf("KOM2"));
  for (int i = 0; i < 299; ++i) f->gTeachers->SelectedRows->Add(QStringLiteral("KM%1").arg(i, 3, 10, QLatin1Char('0')));
  f->RunOperation("acInternalMessage");
  EXPECT_EQ(opened, 300);
  EXPECT_TRUE(Msgs->Of("warning").isEmpty());
  opened = -1;
  f->gTeachers->SelectedRows->Add("KOM2");
  f->RunOperation("acInternalMessage");
  EXPECT_EQ(opened, -1) << "no window";
  EXPECT_EQ(Msgs->Of("warning"),
            QStringList{"Przkroczono maksymalną liczbę użytkowników: [b]300[/b].||Aby wysłać wiadomość do większej "
                        "grupy utwórz ogłoszenie."});
}

TEST_P(TeacherCommServerTest, TheSimpleErpSynchronisationWaitsAndFails) {
  TFrameTeachersList* f = Shown();
  for (int run = 0; run < 5; ++run) {
    UiTest::ManualClock clock;
    Msgs->Calls.clear();
    const auto before = clock.Now();
    f->RunOperation("mniSimpleERPClick");
    const auto waited = clock.Now() - before;
    EXPECT_GE(waited, 3000u);
    EXPECT_LE(waited, 8999u);
    QStringList calls;
    for (const auto& c : Msgs->Calls) calls << c.Kind + ":" + c.Text;
    EXPECT_EQ(calls, (QStringList{"wait:Nawiązywanie połączenia z Simple ERP...", "error:Brak połączenia z Simple ERP",
                                  "hide:"}));
  }
}

TEST_P(TeacherCommServerTest, TheGroupChangePasswordsAndPermissionsOpenOverTheChosen) {
  TFrameTeachersList* f = Shown();
  QStringList seen;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    seen << AForm.ClassName();
    if (auto* d = dynamic_cast<TfrmDidTeachersChangeData*>(&AForm)) {
      seen << d->SQL_Table << d->eSelectedTeachers->Text();
      EXPECT_EQ(d->SQL_GroupSelect, f->gTeachers->SQL_SelectionWhere());
    }
    AForm.SetModalResult(mrCancel);
  });
  f->RunOperation("mniGrupowaZmianaClick");
  EXPECT_EQ(seen, (QStringList{"TfrmDidTeachersChangeData", "E_TEACHERS T", "2 prowadzących"}));
  seen.clear();
  f->RunOperation("mniRenewPassClick");
  EXPECT_EQ(seen.value(0), "TfrmGeneratePassword");
  seen.clear();
  f->RunOperation("mniUserPermClick");
  EXPECT_EQ(seen.size(), 1) << seen.join(",").toStdString();
}

TEST_P(TeacherCommServerTest, TheRecountTakesTheAssignmentsEventsAndTheNormOfTheSemesters) {
  for (const char* sql :
       {"UPDATE E_TEACHERS SET ENG = 2, DUTY_CX = 1, DUTY_COR = 10, DUTY_LOW = 0, DUTY = 7, OVERDUTY = 7 WHERE ID = 88811",
        "UPDATE E_TEACHERS SET ENG = 2, DUTY_CX = 0, DUTY = 7, OVERDUTY = 7 WHERE ID = 88812",
        "INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMU', 20251, 'KOM1', 30, 1)",
        "INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMV', 20251, 'KOM1', 20, 2)",
        "INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMW', 20252, 'KOM1', 100, 1)",
        "INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS) VALUES ('KOM1', 1, 1, 20251, 5)",
        "INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS) VALUES ('KOM1', 1, 2, 20251, 3)",
        "INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS) VALUES ('KOM1', 1, 3, 20251, 50)",
        "INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS) VALUES ('KOM1', 1, 2, 20252, 4)"})
    DirectOk(sql);
  QString semesters;
  SetChooseSemesterHook([&](const QString& ACaption, const QString&, const QString&, const QString&, const QString&,
                            const QString&, bool AMulti, QString& AResult) {
    EXPECT_EQ(ACaption, "Wybierz semestr, dla którego wyliczyć obciążenia i nadgodziny");
    EXPECT_TRUE(AMulti);
    AResult = semesters;
  });
  auto restore = qScopeGuard([] { SetChooseSemesterHook(nullptr); });
  TFrameTeachersList* f = Shown();
  const auto duty = [&](int AID) {
    return DirectValue(QStringLiteral("SELECT CAST(DUTY AS INTEGER) FROM E_TEACHERS WHERE ID = %1").arg(AID)) + "/" +
           DirectValue(QStringLiteral("SELECT CAST(OVERDUTY AS INTEGER) FROM E_TEACHERS WHERE ID = %1").arg(AID));
  };
  // Cancelled: nothing.
  semesters.clear();
  f->RunOperation("mniCountDutyAndOverdutyClick");
  EXPECT_EQ(duty(88811), "7/7");
  const struct {
    const char* Semesters;
    bool ZeroNegative;
    const char *First, *Second;
  } cases[] = {
      // 30 x 1 + 20 x 1.5, less 5 and plus 3 hours of events (not those of kind 3); the
      // overtime 58 - 0.5 x (240 x 1 - 10 - 0) is negative.
      {"1{#}20251", true, "58/0", "0/0"},
      {"1{#}20251", false, "58/-57", "0/0"},
      // Two semesters: 100 hours and 4 of events more, the norm term twice.
      {"2{#}20251,20252", false, "162/-68", "0/0"},
  };
  for (const auto& c : cases) {
    semesters = c.Semesters;
    Msgs->Answers = {c.ZeroNegative};
    f->RunOperation("mniCountDutyAndOverdutyClick");
    EXPECT_EQ(duty(88811), c.First) << c.Semesters << c.ZeroNegative;
    EXPECT_EQ(duty(88812), c.Second) << c.Semesters << c.ZeroNegative;
    SettleGrid(f->gTeachers);
  }
  // A semester code that is no number reaches no statement.
  semesters = "1{#}20251) OR (1=1";
  ClearLog();
  f->RunOperation("mniCountDutyAndOverdutyClick");
  EXPECT_TRUE(Log("02").isEmpty());
}

TEST_P(TeacherCommServerTest, TheConsultationRequirementsAreInsertedOrUpdated) {
  DirectOk("INSERT INTO E_TCH_CONSULT_SETUP (TEACHER_ID, SEM, LIMIT_MIN) VALUES (88811, 20251, 10)");
  const QString current = DirectValue("SELECT CURSEM FROM G_CONFIG ORDER BY ID").trimmed();
  TFrameTeachersList* f = Shown();
  QString preselected, limit;
  bool ok = true;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    EXPECT_EQ(F.ClassName(), "TfrmDialogMultiType");
    // The fields by their names, wherever they are owned.
    std::function<TComponent*(TComponent*, const QString&)> find = [&](TComponent* AOwner, const QString& AName) {
      for (int i = 0; i < AOwner->ComponentCount(); ++i) {
        TComponent* c = AOwner->Components(i);
        if (c->Name() == AName) return c;
        if (TComponent* inner = find(c, AName)) return inner;
      }
      return static_cast<TComponent*>(nullptr);
    };
    auto* sem = dynamic_cast<TLigComboBox*>(find(&F, "SEM"));
    auto* minutes = dynamic_cast<TLigEdit*>(find(&F, "LIMIT_MIN"));
    ASSERT_NE(sem, nullptr);
    ASSERT_NE(minutes, nullptr);
    preselected = sem->SelectedKey().trimmed();
    limit = minutes->Text();
    sem->SelectItemByKey(20251);
    minutes->SetText("30");
    F.SetModalResult(ok ? mrOk : mrCancel);
  });
  ok = false;
  f->RunOperation("mniChangeLimitsClick");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID IN (88811, 88812)"), 1) << "cancelled";
  ok = true;
  f->RunOperation("mniChangeLimitsClick");
  EXPECT_EQ(preselected, current);
  EXPECT_EQ(limit, "45");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID IN (88811, 88812) AND SEM = 20251 AND "
                  "LIMIT_MIN = 30 AND LIMIT_DATE IS NOT NULL"),
            2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM E_TCH_CONSULT_SETUP WHERE TEACHER_ID = 88811"), 1) << "updated, not added";
}

TEST_P(TeacherCommServerTest, TheDutyCalculatorRunWritesTheLoadOfTheChosenSemesters) {
  // The calculator reads through the gateways the login sets up (the
  // fixture's set-up leaves out these areas).
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  TTeacherGatewayFactory::SetUp("TTeacherGateway");
  TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
  QStringList sems;
  for (const auto& row : BodyRows(Direct("SELECT CD FROM DIC_SEM WHERE CD <> 0 ORDER BY CD").toStdString()))
    sems << QString::fromStdString(row.at(0)).trimmed();
  ASSERT_GE(sems.size(), 2);
  for (const QString& sql :
       {QStringLiteral("UPDATE E_TEACHERS SET ENG = 2, DUTY_CX = 1, DUTY_COR = 10, DUTY_LOW = 0, DUTY = 7, OVERDUTY = 7 "
                       "WHERE ID = 88811"),
        QStringLiteral("UPDATE E_TEACHERS SET ENG = 2, DUTY_CX = 0, DUTY = 7, OVERDUTY = 7 WHERE ID = 88812"),
        QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMU', %1, 'KOM1', 30, 1)").arg(sems[0]),
        QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMV', %1, 'KOM1', 20, 2)").arg(sems[0]),
        QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMW', %1, 'KOM1', 100, 1)").arg(sems[1]),
        QStringLiteral("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('KOMU', %1, 'KOM2', 10, 1)").arg(sems[1])})
    DirectOk(sql);
  TFrameTeachersList* f = Shown();
  QStringList chosen;
  bool ok = true;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    EXPECT_EQ(F.ClassName(), "TfrmDialogDictFilter");
    auto* filter = dynamic_cast<TLigFilter*>(F.FindComponent("lfDict"));
    auto* button = dynamic_cast<TLigBitBtn*>(F.FindComponent("bbOK"));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(button, nullptr);
    for (const QString& code : chosen) {
      const int i = filter->ShownItems().IndexOfID(code);
      ASSERT_GE(i, 0) << code.toStdString();
      filter->SetItemChecked(i, true);
    }
    if (ok)
      button->Click();
    else
      F.SetModalResult(mrCancel);
  });
  const auto duty = [&](int AID) {
    return DirectValue(QStringLiteral("SELECT CAST(DUTY AS INTEGER) FROM E_TEACHERS WHERE ID = %1").arg(AID)) + "/" +
           DirectValue(QStringLiteral("SELECT CAST(OVERDUTY AS INTEGER) FROM E_TEACHERS WHERE ID = %1").arg(AID));
  };
  ok = false;
  chosen = {sems[0]};
  f->RunOperation("mniDutyCalculateClick");
  EXPECT_EQ(duty(88811), "7/7") << "cancelled";
  ok = true;
  const struct {
    QStringList Semesters;
    const char *First, *Second;
  } cases[] = {
      // 30 x 1 + 20 x 1.5 against half of 240 x 1 - 10; the other teacher has no hours there and stays.
      {{sems[0]}, "60/-55", "7/7"},
      // Two semesters: 100 hours more, the whole norm; no overtime without an employment factor.
      {{sems[0], sems[1]}, "160/-70", "10/0"},
  };
  for (const auto& c : cases) {
    chosen = c.Semesters;
    f->RunOperation("mniDutyCalculateClick");
    EXPECT_EQ(duty(88811), c.First) << c.Semesters.join(',').toStdString();
    EXPECT_EQ(duty(88812), c.Second) << c.Semesters.join(',').toStdString();
    SettleGrid(f->gTeachers);
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("wait").contains("Pobieranie danych..."));
}

INSTANTIATE_TEST_SUITE_P(Db, TeacherCommServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
