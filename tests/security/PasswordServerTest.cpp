// The password change, the due rules and the bulk password generation
// against the real stand-in server on both databases.
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/tools/Tools.Security.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/ui/UiTest.h"
#include "security/taGeneratePassword.h"
#include "security/taPasswordChange.h"
#include "security/taPasswordVerifier.h"
#include "security/taUser.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigStringGrid.h"

#include <QRegularExpression>

namespace {

// Tests password changes from both sides: through the client's forms and by looking at the
// database and logging in anew. SetPassword and Column reach the database directly, past the
// client's own session, while LogsIn tries a password over a separate link. The forms read their
// rules from PasswordSettingsSource, which hands out the fixture's Settings, so a test changes a
// rule by changing that field before it prepares a form.
class PasswordTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // Each call returns a copy of Settings as it stands at that moment, so later changes are seen.
    PasswordSettingsSource() = [this] { return Settings; };
  }
  void TearDown() override {
    // The source holds the fixture's address and must not outlive it.
    PasswordSettingsSource() = nullptr;
    WipeUserPassword();
    LoggedInTest::TearDown();
  }
  // Stores only the key made from a random password and returns the plain text, which the tests
  // need for logging in. Both values go into one arg call, so a percent sign in the key could not
  // be taken for a placeholder.
  QString SetPassword(const QString& ALogin) {
    const QString password = RandomPassword(16);
    DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), ALogin));
    return password;
  }
  QString Column(const QString& ALogin, const QString& AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM G_USERS WHERE LOGIN = '%2'").arg(AColumn, ALogin));
  }
  // A failed connection gives false just like a refused login, so the tests pair a login that must
  // fail with one that must succeed.
  bool LogsIn(const QString& ALogin, const QString& APassword) {
    TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
    return link.Connect() && link.LoginAs(ALogin.toStdString(), APassword.toStdString());
  }
  TPasswordSettings Settings;
};

TEST_P(PasswordTest, ChangedPasswordLogsInAndTheOldOneIsRefused) {
  const QString old = SetPassword("DZIEKANAT");
  // The two databases write a true flag differently. It has to be set before DoLogin, which loads
  // it into the current user.
  DirectOk("UPDATE G_USERS SET FORCE_PASS_CHANGE = " + QString(Postgres() ? "true" : "'T'") + " WHERE LOGIN = 'DZIEKANAT'");
  ASSERT_TRUE(CurrentUser().DoLogin("DZIEKANAT", old)) << Msgs->Boxes().join("\n").toStdString();
  // An administrator could pass for other reasons; this user must manage the change with ordinary
  // rights.
  ASSERT_FALSE(CurrentUser().IsAdmin());
  ASSERT_TRUE(CurrentUser().ForcePassChange);
  const QString fresh = RandomPassword(12);

  std::unique_ptr<TfrmPasswordChange> form(Make<TfrmPasswordChange>(nullptr));
  // Forced is set before Prepare, which chooses the caption and the visible fields by it.
  form->Forced = true;
  form->Prepare(Now());
  EXPECT_EQ(form->Caption(), "Wymagana zmiana hasła");
  form->ePass->SetText(fresh);
  // The refused attempt leaves the form usable, so the same form then accepts the matching
  // confirmation.
  form->ePass2->SetText(fresh + "x");
  EXPECT_FALSE(form->btnOKClick()) << "a confirmation that differs";
  form->ePass2->SetText(fresh);
  ASSERT_TRUE(form->btnOKClick()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(form->ModalResult(), mrOk);

  // The change has to reach the current user, the remembered password and the database row alike.
  // If the remembered password stayed old, the workstation lock would go on asking for it.
  EXPECT_FALSE(CurrentUser().ForcePassChange);
  EXPECT_TRUE(MatchesUserPassword(fresh));
  EXPECT_FALSE(MatchesUserPassword(old));
  EXPECT_FALSE(Char2Bool(Column("DZIEKANAT", "FORCE_PASS_CHANGE")));
  EXPECT_FALSE(Column("DZIEKANAT", "CHANGE_USER").isEmpty()) << "the audit columns are set";
  EXPECT_TRUE(LogsIn("DZIEKANAT", fresh));
  EXPECT_FALSE(LogsIn("DZIEKANAT", old));
}

TEST_P(PasswordTest, SamePasswordIsRefusedOnlyWhenTheSettingAsksForIt) {
  const QString old = SetPassword("DZIEKANAT");
  ASSERT_TRUE(CurrentUser().DoLogin("DZIEKANAT", old));
  // The refused pass comes first and changes nothing. The accepted one sets the same password
  // again, so the old one must still log in after the loop.
  for (const bool nonSimilar : {true, false}) {
    Settings.PassNonSimilar = nonSimilar;
    std::unique_ptr<TfrmPasswordChange> form(Make<TfrmPasswordChange>(nullptr));
    form->Prepare(Now());
    EXPECT_EQ(form->pReqNonSimilar->Visible(), nonSimilar);
    // Without this the second pass would find the refusal message of the first.
    Msgs->Clear();
    form->ePassOld->SetText(old);
    form->ePass->SetText(old);
    form->ePass2->SetText(old);
    EXPECT_EQ(form->btnOKClick(), !nonSimilar) << nonSimilar;
    EXPECT_EQ(Msgs->Boxes().join("\n").contains("Nowe hasło musi różnić się od poprzedniego!"), nonSimilar);
  }
  EXPECT_TRUE(LogsIn("DZIEKANAT", old));
}

// A change the user makes himself from the menu asks his current password,
// checked as the workstation lock checks it: a wrong one changes nothing.
TEST_P(PasswordTest, AVoluntaryChangeAsksTheCurrentPassword) {
  const QString old = SetPassword("DZIEKANAT");
  ASSERT_TRUE(CurrentUser().DoLogin("DZIEKANAT", old));
  // The stored key is kept for comparison: after each wrong attempt the column must still hold
  // exactly this value.
  const QString key = Column("DZIEKANAT", "PASSKEY"), fresh = RandomPassword(12);
  std::unique_ptr<TfrmPasswordChange> form(Make<TfrmPasswordChange>(nullptr));
  form->Prepare(Now());
  EXPECT_TRUE(form->ePassOld->Visible());
  // The wrong entries are an empty one, the right password with one character more, and the new
  // password itself. The fields are filled again on each pass.
  for (const QString& wrong : {QString(), old + "x", fresh}) {
    Msgs->Clear();
    form->ePassOld->SetText(wrong);
    form->ePass->SetText(fresh);
    form->ePass2->SetText(fresh);
    EXPECT_FALSE(form->btnOKClick()) << wrong.toStdString();
    EXPECT_TRUE(Msgs->Boxes().join("\n").contains("Obecne hasło jest nieprawidłowe!"));
    EXPECT_EQ(Column("DZIEKANAT", "PASSKEY"), key);
  }
  // The refused attempts must leave the remembered password alone too, as the next attempt is
  // checked against it.
  EXPECT_TRUE(MatchesUserPassword(old));
  form->ePassOld->SetText(old);
  form->ePass->SetText(fresh);
  form->ePass2->SetText(fresh);
  ASSERT_TRUE(form->btnOKClick()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_TRUE(LogsIn("DZIEKANAT", fresh));
  EXPECT_FALSE(LogsIn("DZIEKANAT", old));
  // The change forced at start follows the login and asks no current password.
  std::unique_ptr<TfrmPasswordChange> forced(Make<TfrmPasswordChange>(nullptr));
  forced->Forced = true;
  forced->Prepare(Now());
  EXPECT_FALSE(forced->ePassOld->Visible());
}

TEST_P(PasswordTest, ANonAdministratorCannotSetAnotherUsersKey) {
  const QString old = SetPassword("DZIEKANAT");
  const QString adminKey = Column("ADMIN2", "PASSKEY");
  ASSERT_TRUE(CurrentUser().DoLogin("DZIEKANAT", old));
  const QString code = Column("ADMIN2", "CODE");
  // The update is sent without any form, so no check in a window can stop it. The refusal has to
  // show both in the reply and in the unchanged column.
  QString reply = SQLUpdateAudit("G_USERS", "PASSKEY='" + MakePasswordKey("przejete") + "'", "CODE='" + code + "'");
  EXPECT_FALSE(IsResultOK(reply, false));
  EXPECT_EQ(Column("ADMIN2", "PASSKEY"), adminKey);
}

// Days and Months are text, as in the settings, so a case can leave them empty or give something
// that is not a number. AtStart is false when the window is opened from the menu.
struct TDueCase {
  const char* Name;
  const char* Days;
  const char* Months;
  const char* LastChange;
  bool Strict, Forced, AtStart;
  TPasswordDue Expected;
};

TEST_P(PasswordTest, DueRulesOnTheServersTime) {
  // The scripted answer fixes the server's time at 15 March, 10:00:00, and the limits below are
  // counted to that second.
  Script("42", "*", "OK{#}2026-03-15 10:00:00{#}");
  // A password is overdue only once its period has fully passed. With one month and five days, a
  // change on 10 February at 09:59:59 runs out on 15 March at 09:59:59, one second before the
  // server's time. Forced wins over the other rules, even with strict rules off or from the menu.
  // From the menu an unforced change is Voluntary, however old the password is.
  const TDueCase cases[] = {
      {"no period: exactly one month", "", "", "2026-02-15 10:00:00", true, false, true, TPasswordDue::None},
      {"no period: a second more", "", "", "2026-02-15 09:59:59", true, false, true, TPasswordDue::Overdue},
      {"zeros mean one month", "0", "0", "2026-02-15 09:59:59", true, false, true, TPasswordDue::Overdue},
      {"not numbers mean one month", "x", "-", "2026-02-15 10:00:00", true, false, true, TPasswordDue::None},
      {"ten days: exactly", "10", "0", "2026-03-05 10:00:00", true, false, true, TPasswordDue::None},
      {"ten days: a second more", "10", "", "2026-03-05 09:59:59", true, false, true, TPasswordDue::Overdue},
      {"a month and five days", "5", "1", "2026-02-10 09:59:59", true, false, true, TPasswordDue::Overdue},
      {"strict rules off", "", "", "2020-01-01 00:00:00", false, false, true, TPasswordDue::None},
      {"forced without strict rules", "", "", "2026-03-15 09:00:00", false, true, true, TPasswordDue::Forced},
      {"forced from the menu", "", "", "2026-03-15 09:00:00", false, true, false, TPasswordDue::Forced},
      {"from the menu", "", "", "2020-01-01 00:00:00", true, false, false, TPasswordDue::Voluntary},
  };
  for (const TDueCase& c : cases) {
    // The rule gets the user and the settings as arguments, so local objects do and the logged-in
    // user stays untouched.
    TUser user;
    user.ForcePassChange = c.Forced;
    ASSERT_TRUE(TryStrToDateTime(c.LastChange, user.PassLastMdf)) << c.Name;
    TPasswordSettings s;
    s.StrictPasswords = c.Strict;
    s.PassPrdDays = c.Days;
    s.PassPrdMon = c.Months;
    // The time comes through the function passed in, so the workstation's clock has no part in the
    // result.
    EXPECT_EQ(PasswordChangeDue(c.AtStart, user, s, &TFunctions::GetServerTime), c.Expected) << c.Name;
  }
}

TEST_P(PasswordTest, VoluntaryWindowTellsHowOldThePasswordIs) {
  TUser& user = CurrentUser();
  user.ForcePassChange = false;
  // One moment serves both the change dates and Prepare, so a run across midnight cannot shift the
  // count of days.
  const TDateTime now = Now();
  const struct {
    TDateTime LastChange;
    // No day and one day have words of their own; an older change is told by its date and the
    // number of days.
    QString Text;
  } cases[] = {{now, "Ostatnia zmiana hasła: DZISIAJ"},
               {IncDay(now, -1), "Ostatnia zmiana hasła: WCZORAJ"},
               {IncDay(now, -5), "Ostatnia zmiana hasła: " + DateToStr(IncDay(now, -5)) + " (5 dni temu)"}};
  for (const auto& c : cases) {
    user.PassLastMdf = c.LastChange;
    std::unique_ptr<TfrmPasswordChange> form(Make<TfrmPasswordChange>(nullptr));
    form->Prepare(now);
    EXPECT_EQ(form->Caption(), "Zmiana hasła");
    EXPECT_EQ(form->labPassed->Caption(), c.Text);
    EXPECT_FALSE(form->labPeriodName->Visible());
  }
}

// ------------------------------------------------------------ bulk run

class BulkPasswordTest : public PasswordTest {
protected:
  // Adds three users with known passwords and a matching recipient for each. Old[i] and List[i]
  // belong to the login HASLO followed by i + 1, so index 1 is HASLO2, the one with the address
  // whose e-mail is made to fail.
  void SetUp() override {
    PasswordTest::SetUp();
    Settings.MailUser = "poczta";
    Settings.MailFrom = "dziekanat@uczelnia.example";
    Settings.SchoolName = " Uczelnia Demo ";
    for (int i = 1; i <= 3; ++i) {
      const QString login = QStringLiteral("HASLO%1").arg(i);
      const QString mail = i == 2 ? QStringLiteral("blad@uczelnia.example") : QStringLiteral("haslo%1@uczelnia.example").arg(i);
      // A user left by an earlier test is deleted first, so the row starts without a change date
      // and with the key set here.
      Direct("DELETE FROM G_USERS WHERE LOGIN = '" + login + "'");
      Old << RandomPassword(14);
      DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD, EMAIL, PASSKEY) "
                              "SELECT '%1', 'Imię%2', 'Nazwisko%2', 0, 1, HOR_TEMPL_CD, '%3', '%4' FROM G_USERS WHERE LOGIN = 'DZIEKANAT'")
                   .arg(login, QString::number(i), mail, MakePasswordKey(Old.last())));
      Messaging::TRecipient r;
      r.FType = 4;
      // The insert gives no CODE, so the value the database holds is read back for the recipient.
      r.FUserID = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = '" + login + "'").toInt();
      // The PESEL option needs a number for every recipient; the user's code as text fills the
      // field.
      r.FNumber = QString::number(r.FUserID);
      r.FName = QStringLiteral("Nazwisko%1").arg(i);
      r.FForename = QStringLiteral("Imię%1").arg(i);
      r.FEmail = mail;
      r.FLogin = login;
      List.Add(r);
    }
    // The queue is emptied so that MailedPasswords finds only this test's e-mails. Recipients
    // refer to an e-mail by MAIL_ID and therefore go first.
    Direct("DELETE FROM AP_MAIL_RCPT");
    Direct("DELETE FROM AP_MAIL_QUEUE");
  }
  // The new password of each recipient address, from the queued e-mails.
  QMap<QString, QString> MailedPasswords() {
    QMap<QString, QString> out;
    const auto rows = BodyRows(Server->Sql("SELECT r.RECIPIENT, q.BODY_TEXT FROM AP_MAIL_QUEUE q JOIN AP_MAIL_RCPT r ON r.MAIL_ID = q.ID"));
    // The capture ends at the first character that is neither a letter nor a digit, so punctuation
    // after the password is left out.
    static const QRegularExpression re(QStringLiteral("Twoje nowe hasło to: ([A-Za-z0-9]+)"));
    for (const auto& row : rows) {
      const auto m = re.match(QString::fromStdString(row.at(1)));
      // Only the part of RECIPIENT before the first comma becomes the key. An e-mail without the
      // phrase is passed over, and a second one to the same address would replace the first.
      if (m.hasMatch()) out[QString::fromStdString(row.at(0)).section(',', 0, 0)] = m.captured(1);
    }
    return out;
  }
  QStringList Old;
  Messaging::TRecipientList List;
};

TEST_P(BulkPasswordTest, AFailedEMailKeepsTheOldPasswordAndTheOthersGetNewOnes) {
  // Only requests with code 59 that contain this address get the scripted error; the e-mails of
  // the other two recipients are queued by the server.
  Script("59", "*blad@uczelnia.example*", "ERROR{#}B059:serwer poczty odmówił{#}");
  QStringList errorRows;
  bool forceBox = false;
  // One responder answers both windows: the generator with its options, and the log that lists the
  // failures.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* f = dynamic_cast<TfrmGeneratePassword*>(&AForm)) {
      EXPECT_TRUE(f->rbRandomGenerate->Checked());
      EXPECT_TRUE(f->cbSendByEmail->Enabled());
      f->cbSendByEmail->SetChecked(true);
      // SetChecked is followed by the handler called by hand, so that the handler's effect on the
      // other options is certain to have happened.
      f->cbSendByEmailClick();
      f->rbPESELGenerate->SetChecked(true);
      f->rbPESELGenerateClick();
      // Choosing PESEL must tick the forced change and lock the box. The result is kept and
      // checked after the dialog; then the random choice is restored for the actual run.
      forceBox = f->cbForcePassChange->Checked() && !f->cbForcePassChange->Enabled();
      f->rbRandomGenerate->SetChecked(true);
      f->rbChoiceClick();
      f->cbForcePassChange->SetChecked(true);
      f->GroupPasswordsAdd();
    } else if (auto* log = dynamic_cast<TfrmGeneratePasswordErrorLog*>(&AForm)) {
      for (int r = 0; r < log->errorsLog->RowCount(); ++r)
        errorRows << log->errorsLog->Cells(0, r) + "|" + log->errorsLog->Cells(1, r) + "|" + log->errorsLog->Cells(2, r);
      // The log has no other user here to close it, so the callback ends its modal loop.
      log->SetModalResult(mrCancel);
    }
  });
  const TGeneratePasswordResult result = GeneratePasswords(List);
  EXPECT_TRUE(forceBox) << "a PESEL password forces a change";
  ASSERT_TRUE(result.Done);
  EXPECT_TRUE(result.ForcePassChange);
  EXPECT_FALSE(result.LastEncodedPass.isEmpty());
  EXPECT_EQ(errorRows, QStringList{List[1].FNumber + "|Nazwisko2 Imię2|Błąd wysyłania powiadomienia o haśle"});

  // The login itself stamps a missing change date: look before logging in.
  const auto dated = [this](const QString& ALogin) {
    return DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN = '" + ALogin + "' AND PASS_LAST_MODIF IS NOT NULL") == "1";
  };
  // The change date is written only together with a new password, so the user whose e-mail failed
  // must have none.
  EXPECT_FALSE(dated("HASLO2"));
  for (int i : {0, 2}) EXPECT_TRUE(dated(List[i].FLogin)) << "system users get the change date";
  const auto mailed = MailedPasswords();
  ASSERT_EQ(mailed.size(), 2) << "the failed e-mail is not queued";
  for (int i : {0, 2}) {
    const QString login = List[i].FLogin;
    const QString fresh = mailed.value(List[i].FEmail);
    // The length also shows that the whole password was captured: a character outside letters and
    // digits would have cut it short.
    EXPECT_EQ(fresh.size(), 20);
    EXPECT_TRUE(LogsIn(login, fresh)) << login.toStdString();
    EXPECT_FALSE(LogsIn(login, Old[i])) << login.toStdString();
    EXPECT_TRUE(Char2Bool(Column(login, "FORCE_PASS_CHANGE")));
  }
  // The new key may be stored only when its e-mail went out; otherwise the person would have a
  // password nobody told them.
  EXPECT_TRUE(LogsIn("HASLO2", Old[1])) << "the person without the e-mail keeps the old password";
  EXPECT_FALSE(Char2Bool(Column("HASLO2", "FORCE_PASS_CHANGE")));

  // Only the e-mails carry the new passwords; nothing else the client sent.
  for (const auto& e : Log()) {
    // The e-mail requests are skipped because they must contain the password. The body of each
    // other logged request is searched for both new ones.
    if (e.Code == "59") continue;
    for (const QString& p : mailed) EXPECT_FALSE(e.Body.contains(p)) << e.Code.toStdString();
  }
}

TEST_P(BulkPasswordTest, TheKeyIsOnlyMadeWhenNotPersisted) {
  const QString before = Column("HASLO1", "PASSKEY");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The dialog's options are left as they come up, so this run uses the defaults.
    if (auto* f = dynamic_cast<TfrmGeneratePassword*>(&AForm)) f->GroupPasswordsAdd();
  });
  Messaging::TRecipientList one;
  one.Add(List[0]);
  // With false the key comes back in LastEncodedPass and the caller has to store it. The unchanged
  // column below shows that nothing was written.
  const TGeneratePasswordResult result = GeneratePasswords(one, false);
  ASSERT_TRUE(result.Done);
  EXPECT_EQ(result.LastEncodedPass.size(), 49);
  EXPECT_EQ(Column("HASLO1", "PASSKEY"), before);
  EXPECT_TRUE(Msgs->Boxes().join("\n").contains("Nadanych haseł: <BOLD> 1 </BOLD>"));
}

TEST_P(BulkPasswordTest, MissingNumbersAndAddressesSwitchTheirOptionsOff) {
  // The number is missing for the second person and the address for the third, so each message
  // must name a different one.
  List[1].FNumber.clear();
  List[2].FEmail.clear();
  // The form is driven without being shown modally, so no responder is needed. GetList gets the
  // changed list before PrepareShow.
  std::unique_ptr<TfrmGeneratePassword> f(Make<TfrmGeneratePassword>(nullptr));
  f->GetList(&List);
  f->PrepareShow();
  f->rbPESELGenerate->SetChecked(true);
  // One missing number is enough to refuse PESEL for the whole list: the option is disabled, the
  // choice falls back to random, and the forced change can be set freely again.
  f->rbPESELGenerateClick();
  EXPECT_FALSE(f->rbPESELGenerate->Enabled());
  EXPECT_TRUE(f->rbRandomGenerate->Checked());
  EXPECT_TRUE(f->cbForcePassChange->Enabled());
  f->cbSendByEmail->SetChecked(true);
  // The e-mail option behaves the same way: one missing address unticks and disables it.
  f->cbSendByEmailClick();
  EXPECT_FALSE(f->cbSendByEmail->Checked());
  EXPECT_FALSE(f->cbSendByEmail->Enabled());
  const QString boxes = Msgs->Boxes().join("\n");
  EXPECT_TRUE(boxes.contains("Nie znalezniono numeru PESEL dla: [b]Imię2 Nazwisko2[/b]."));
  EXPECT_TRUE(boxes.contains("Nie znalezniono aresu e-mail dla: [b]Imię3 Nazwisko3[/b]."));
}

// BulkPasswordTest inherits the fixture but not its tests, so each suite needs its own
// instantiation to run on both databases.
INSTANTIATE_TEST_SUITE_P(Db, PasswordTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, BulkPasswordTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
