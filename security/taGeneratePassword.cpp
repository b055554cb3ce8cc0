/*
 * Gives new passwords to a list of persons chosen by the caller and reports the ones that failed.
 * GeneratePasswords shows the window modally; its controls are built first, and PrepareShow fills
 * them from the recipient list once the window appears. The generate button runs
 * GroupPasswordsAdd, which settles the source of the password, then hands the recipients one by
 * one to GivePassword, where the key is stored and the optional e-mail sent. A failure is
 * collected in LastErrors and does not stop the run; the second window lists them. The recipient
 * list is borrowed, so it must outlive the window.
 */
#include "security/taGeneratePassword.h"

#include "security/taPasswordSettings.h"
#include "security/taPasswordVerifier.h"
#include "security/taUser.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigDataInfo.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

#include <cmath>

using TMsgRecipient = Messaging::TRecipient;
using Messaging::TRecipientList;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Tests every character by its Unicode class, so accented letters pass too, while spaces and
// punctuation fail. An empty text passes as well: length is not judged here.
bool LettersAndDigits(const QString& AText) {
  for (const QChar c : AText)
    if (!c.isLetterOrNumber()) return false;
  return true;
}

}  // namespace

// Both output texts are left untouched when the kind is unknown, so a caller must test the result
// before using them.
bool PasswordTableOfKind(int AKind, QString& ATable, QString& AKeyField) {
  switch (AKind) {
    case 1: ATable = QStringLiteral("E_STUDENTS"); AKeyField = QStringLiteral("ID"); return true;
    case 2: ATable = QStringLiteral("E_TEACHERS"); AKeyField = QStringLiteral("ID"); return true;
    case 3: ATable = QStringLiteral("REG_CANDIDATE"); AKeyField = QStringLiteral("REGNO"); return true;
    case 4: ATable = QStringLiteral("G_USERS"); AKeyField = QStringLiteral("CODE"); return true;
    default: return false;
  }
}

// The two numberings differ, and 2 and 4 trade places: a recipient of kind 2 (E_TEACHERS) becomes
// generic kind 4, and one of kind 4 (G_USERS) becomes 2. Passing the recipient's kind on unchanged
// would therefore address the wrong sort of user. Another kind gives -1.
int GenericUserKindOfRecipient(int AKind) {
  switch (AKind) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 6;
    case 4: return 2;
    default: return -1;
  }
}

QString PasswordMailBody(const TMsgRecipient& ARecipient, const QString& APassword, const QString& AServerTimeText,
                         const QString& ALocalIP) {
  // The texts are joined, so CR LF stands between the lines and none follows the last. The line of
  // two dashes and a space is the usual mark that starts a mail signature; its trailing space
  // belongs to it.
  QStringList lines = {
      QStringLiteral("Witaj ") + ARecipient.FForename + u' ' + ARecipient.FName + u'!',
      QString(),
      QStringLiteral("Twoje hasło w Nimba zostało zmienione."),
      QStringLiteral("Zmiany hasła dokonano ") + AServerTimeText + QStringLiteral(" z komputera o numerze IP ") +
          ALocalIP,
      QString(),
      QStringLiteral("Twój login to: ") + ARecipient.FLogin,
      QStringLiteral("Twoje nowe hasło to: ") + APassword,
      QString(),
      QString(),
      QString(),
      QStringLiteral("-- "),
      QStringLiteral("Dziekanat"),
      QStringLiteral("Wiadomość wygenerowana automatycznie - prosimy nie odpowiadać")};
  return lines.join(kCRLF);
}

// The result is copied from the form's fields and check box after the modal loop ends, while the
// unique_ptr still keeps the form alive.
TGeneratePasswordResult GeneratePasswords(TRecipientList& ARecipients, bool APersist) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmGeneratePassword> form(Make<TfrmGeneratePassword>(owner));
  // AfterConstruction sets Persist to true, so the caller's value has to be written after it has
  // run, and before the window is shown.
  form->Persist = APersist;
  form->GetList(&ARecipients);
  TGeneratePasswordResult result;
  // OK means that the run reached its end, not that everybody got a password: GroupPasswordsAdd
  // sets it even after it has listed errors. Leaving by the close button gives mrCancel, and the
  // result keeps its defaults.
  result.Done = form->ShowModal() == mrOk;
  if (result.Done) {
    result.LastEncodedPass = form->LastEncodedPass;
    result.ForcePassChange = form->cbForcePassChange->Checked();
  }
  return result;
}

// ------------------------------------------------------------ window

TfrmGeneratePassword::TfrmGeneratePassword(TComponent* AOwner) : TLigForm(AOwner) {}

// Builds the controls in code and wires their handlers. Nothing here may depend on the recipients,
// because GetList is called later.
void TfrmGeneratePassword::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGeneratePassword"));
  SetCaption(QStringLiteral("Nadawanie hasła"));
  BorderStyle = bsSingle;
  Position = poMainFormCenter;
  SetBounds(0, 0, 430, 400);
  Persist = true;
  pHeader = Make<TLigPanel>(this);
  pHeader->SetName(QStringLiteral("pHeader"));
  pHeader->SetParent(this);
  pHeader->SetBounds(0, 0, 430, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Generowanie hasła"));
  const auto info = [this](const char* AName, int ATop, const QString& ADescr) {
    TLigDataInfo* d = Make<TLigDataInfo>(this);
    d->SetName(QLatin1String(AName));
    d->SetParent(this);
    d->SetBounds(12, ATop, 400, 20);
    d->SetDescription(ADescr);
    d->SetCaptionNull(QStringLiteral("- - -"));
    return d;
  };
  dsHeader = info("dsHeader", 38, QStringLiteral("Zaznaczeni :"));
  dsPesel = info("dsPesel", 60, QStringLiteral("PESEL :"));
  gbPassword = Make<TLigGroupBox>(this);
  gbPassword->SetName(QStringLiteral("gbPassword"));
  gbPassword->SetParent(this);
  gbPassword->SetBounds(8, 86, 410, 170);
  gbPassword->SetCaption(QStringLiteral("Nowe hasło"));
  const auto radio = [this](const char* AName, int ATop, const QString& AText) {
    TLigRadioButton* r = Make<TLigRadioButton>(gbPassword);
    r->SetName(QLatin1String(AName));
    r->SetParent(gbPassword);
    r->SetBounds(12, ATop, 380, 20);
    r->SetCaption(AText);
    return r;
  };
  rbManualGenerate = radio("rbManualGenerate", 20, QStringLiteral("Wpisane ręcznie"));
  rbPESELGenerate = radio("rbPESELGenerate", 42, QStringLiteral("Generowane na podstawie numeru PESEL"));
  rbRandomGenerate = radio("rbRandomGenerate", 64, QStringLiteral("Generowane losowo"));
  rbManualGenerate->OnClick = [this](TObject*) { rbChoiceClick(); };
  rbRandomGenerate->OnClick = [this](TObject*) { rbChoiceClick(); };
  // The PESEL choice has a handler of its own because it must first check that each recipient has
  // a number; the other two share rbChoiceClick.
  rbPESELGenerate->OnClick = [this](TObject*) { rbPESELGenerateClick(); };
  const auto edit = [this](const char* AName, int ATop, const QString& ALabel) {
    TLigLabel* l = Make<TLigLabel>(gbPassword);
    l->SetParent(gbPassword);
    l->SetBounds(12, ATop + 3, 80, 18);
    l->SetCaption(ALabel);
    TLigEdit* e = Make<TLigEdit>(gbPassword);
    e->SetName(QLatin1String(AName));
    e->SetParent(gbPassword);
    e->SetBounds(100, ATop, 200, 24);
    e->SetMaxLength(20);
    e->OnKeyPress = [](TObject*, QChar& AKey) {
      // Control characters below the space, such as Backspace, go through; any other key that is
      // not a letter or digit is replaced by the null character. GroupPasswordsAdd tests the whole
      // text again, so the rule does not rest on this filter alone.
      if (AKey >= u' ' && !AKey.isLetterOrNumber()) AKey = QChar();
    };
    return e;
  };
  ePass = edit("ePass", 90, QStringLiteral("Hasło :"));
  ePassConfirm = edit("ePassConfirm", 120, QStringLiteral("Powtórz :"));
  cbHidePass = Make<TLigCheckBox>(gbPassword);
  cbHidePass->SetName(QStringLiteral("cbHidePass"));
  cbHidePass->SetParent(gbPassword);
  cbHidePass->SetBounds(306, 92, 100, 20);
  cbHidePass->SetCaption(QStringLiteral("Ukrywaj hasło:"));
  cbHidePass->OnClick = [this](TObject*) { cbHidePassClick(); };
  gbOptions = Make<TLigGroupBox>(this);
  gbOptions->SetName(QStringLiteral("gbOptions"));
  gbOptions->SetParent(this);
  gbOptions->SetBounds(8, 262, 410, 70);
  gbOptions->SetCaption(QStringLiteral("Opcje dodatkowe"));
  const auto check = [this](const char* AName, int ATop, const QString& AText) {
    TLigCheckBox* c = Make<TLigCheckBox>(gbOptions);
    c->SetName(QLatin1String(AName));
    c->SetParent(gbOptions);
    c->SetBounds(12, ATop, 380, 20);
    c->SetCaption(AText);
    return c;
  };
  cbSendByEmail = check("cbSendByEmail", 20, QStringLiteral("Wyślij hasło e-mailem"));
  cbForcePassChange = check("cbForcePassChange", 42, QStringLiteral("Wymuś zmianę po pierwszym zalogowaniu"));
  cbSendByEmail->OnClick = [this](TObject*) { cbSendByEmailClick(); };
  btnPassGenerate = Make<TLigBitBtn>(this);
  btnPassGenerate->SetName(QStringLiteral("btnPassGenerate"));
  btnPassGenerate->SetParent(this);
  btnPassGenerate->SetBounds(222, 340, 93, 31);
  btnPassGenerate->SetCaption(QStringLiteral("&Generuj"));
  // Unlike the close button, this one gets no ModalResult: GroupPasswordsAdd sets it, so that a
  // refused typed password leaves the window open.
  btnPassGenerate->OnClick = [this](TObject*) { GroupPasswordsAdd(); };
  btnClose = Make<TLigBitBtn>(this);
  btnClose->SetName(QStringLiteral("btnClose"));
  btnClose->SetParent(this);
  btnClose->SetBounds(322, 340, 93, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  OnShow = [this](TObject*) { PrepareShow(); };
}

// Sets the starting state each time the window is shown. With no list or an empty one it returns
// early and leaves the controls as they were built.
void TfrmGeneratePassword::PrepareShow() {
  if (!FRecipientList || FRecipientList->Count() == 0) return;
  // A single person is shown by name and PESEL number; for a group the number is hidden and the
  // header shows how many are selected.
  if (FRecipientList->Count() == 1) {
    const TMsgRecipient& r = (*FRecipientList)[0];
    dsPesel->SetVisible(true);
    dsPesel->SetDescription(QStringLiteral("PESEL"));
    dsPesel->SetCaption(r.FNumber);
    dsHeader->SetDescription(QStringLiteral("Imię i nazwisko"));
    dsHeader->SetCaption(r.FForename + u' ' + r.FName);
  } else {
    dsPesel->SetVisible(false);
    dsHeader->SetDescription(QStringLiteral("Zaznaczeni"));
    dsHeader->SetCaption(QString::number(FRecipientList->Count()));
  }
  // Without a configured mail user nothing can be sent. No handler of this window enables the box
  // again.
  if (PasswordSettings().MailUser.trimmed().isEmpty()) cbSendByEmail->SetEnabled(false);
  rbRandomGenerate->SetChecked(true);
  // The same state rbChoiceClick gives for a choice other than manual, set here directly so that
  // it does not depend on SetChecked raising a click.
  ePass->SetEnabled(false);
  ePassConfirm->SetEnabled(false);
  cbHidePass->SetEnabled(false);
  cbHidePass->SetChecked(true);
  ePass->SetPasswordChar(u'*');
  ePassConfirm->SetPasswordChar(u'*');
}

// Random is the fallback, so it also applies when no button is checked.
TPasswordSourceKind TfrmGeneratePassword::Source() const {
  if (rbManualGenerate->Checked()) return TPasswordSourceKind::Manual;
  if (rbPESELGenerate->Checked()) return TPasswordSourceKind::Pesel;
  return TPasswordSourceKind::Random;
}

// Serves the manual and the random choice: the two edits and the masking box are usable only for a
// typed password. Coming from the PESEL choice, the forced-change box is unlocked but keeps its
// tick.
void TfrmGeneratePassword::rbChoiceClick() {
  const bool manual = rbManualGenerate->Checked();
  ePass->SetEnabled(manual);
  ePassConfirm->SetEnabled(manual);
  cbHidePass->SetEnabled(manual);
  // Only a PESEL password locks the forced change on.
  cbForcePassChange->SetEnabled(true);
}

void TfrmGeneratePassword::cbHidePassClick() {
  const QChar mask = cbHidePass->Checked() ? QChar(u'*') : QChar();
  ePass->SetPasswordChar(mask);
  ePassConfirm->SetPasswordChar(mask);
}

// The choice holds for the whole group, so one recipient without a number is enough to switch it
// off. If the second of three has none, the message names that person and the third is not looked
// at.
void TfrmGeneratePassword::rbPESELGenerateClick() {
  ePass->SetEnabled(false);
  ePassConfirm->SetEnabled(false);
  cbHidePass->SetEnabled(false);
  if (FRecipientList)
    for (int i = 0; i < FRecipientList->Count(); ++i) {
      const TMsgRecipient& r = (*FRecipientList)[i];
      if (!r.FNumber.trimmed().isEmpty()) continue;
      MsgError(QStringLiteral("Nie znalezniono numeru PESEL dla: [b]") + r.FForename + u' ' + r.FName +
               QStringLiteral("[/b].") + QStringLiteral("||") +
               QStringLiteral("Funkcja [b]%1[/b] zostanie wyłączona.").arg(rbPESELGenerate->Caption()));
      // The button is disabled as well as unchecked, so the choice cannot be made again in this
      // window. Random takes over, and the explicit call brings the other controls in line with
      // it.
      rbPESELGenerate->SetChecked(false);
      rbPESELGenerate->SetEnabled(false);
      rbRandomGenerate->SetChecked(true);
      rbChoiceClick();
      return;
    }
  // A PESEL number is known to many: such a password must be changed at once.
  cbForcePassChange->SetChecked(true);
  // Disabled, so that the tick cannot be removed while PESEL is chosen; GivePassword still reads
  // it as checked. rbChoiceClick unlocks it.
  cbForcePassChange->SetEnabled(false);
}

void TfrmGeneratePassword::cbSendByEmailClick() {
  // Unticking needs no check. This test also ends the handler at once should the SetChecked(false)
  // below raise another click.
  if (!cbSendByEmail->Checked() || !FRecipientList) return;
  for (int i = 0; i < FRecipientList->Count(); ++i) {
    const TMsgRecipient& r = (*FRecipientList)[i];
    if (!r.FEmail.trimmed().isEmpty()) continue;
    MsgError(QStringLiteral("Nie znalezniono aresu e-mail dla: [b]") + r.FForename + u' ' + r.FName +
             QStringLiteral("[/b].") + QStringLiteral("||") +
             QStringLiteral("Funkcja [b]%1[/b] zostanie wyłączona.").arg(cbSendByEmail->Caption()));
    // One missing address turns mailing off for all recipients, not just for the person named.
    cbSendByEmail->SetChecked(false);
    cbSendByEmail->SetEnabled(false);
    return;
  }
}

// Checks a typed password once, before anyone is touched, then works through the list. Each person
// is handled separately, so those done before a failure keep their new passwords.
void TfrmGeneratePassword::GroupPasswordsAdd() {
  SetModalResult(mrNone);
  LastErrors.clear();
  const TPasswordSourceKind source = Source();
  QString typed;
  if (source == TPasswordSourceKind::Manual) {
    typed = ePass->Text();
    QString confirmation = ePassConfirm->Text();
    // The policy check, which also gets the confirmation, is skipped when a character is refused;
    // the next line therefore reports that case itself.
    const bool accepted = LettersAndDigits(typed) && CheckPasswordPolicy(typed, confirmation);
    if (!LettersAndDigits(typed)) MsgError(PasswordErrorMessage(TPasswordError::peWrongDigit));
    // The confirmation is not needed any more, whereas the typed text has to last until the loop
    // is done and is wiped on each way out.
    WipeText(confirmation);
    if (!accepted) {
      WipeText(typed);
      return;
    }
  }
  const int count = FRecipientList ? FRecipientList->Count() : 0;
  QString timeText;
  // The time is needed only for the mail text, so the server is asked only when mails will go out,
  // and once for the whole run: all mails carry the same time. A negative value is replaced by the
  // local clock.
  if (Persist && cbSendByEmail->Checked() && count > 0) {
    const TDateTime t = TFunctions::GetServerTime();
    timeText = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t.Value() < 0 ? Now() : t);
  }
  WaitStart(QStringLiteral("Generowanie haseł..."));
  try {
    for (int i = 0; i < count; ++i) {
      const TMsgRecipient& r = (*FRecipientList)[i];
      // A typed password is the same for everybody, a PESEL one is the person's own number, and a
      // random one is drawn anew for each person.
      QString password = source == TPasswordSourceKind::Manual   ? typed
                         : source == TPasswordSourceKind::Pesel ? r.FNumber.trimmed()
                                                                 : RandomPassword(20);
      const TPasswordError result = GivePassword(r, password, timeText);
      WipeText(password);
      if (result != TPasswordError::peNone) LastErrors.append({r, result});
    }
  } catch (...) {
    // The wait display must be closed and the typed password wiped before the exception leaves, as
    // the lines after the loop are not reached.
    WaitEnd();
    WipeText(typed);
    throw;
  }
  WaitEnd();
  WipeText(typed);
  if (LastErrors.isEmpty()) {
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(pHeader->Caption()) +
            QStringLiteral("||") + QStringLiteral("Nadanych haseł: <BOLD> %1 </BOLD>").arg(count));
  } else {
    std::unique_ptr<TfrmGeneratePasswordErrorLog> log(Make<TfrmGeneratePasswordErrorLog>(this));
    log->passwordErrors = LastErrors;
    log->Fill();
    log->ShowModal();
  }
  // Set on both paths, so the window closes after the success message or the error list.
  SetModalResult(mrOk);
}

// Makes the key, writes it, sends the mail and only then commits. The mail comes after the update,
// so nobody is told of a password whose row could not be written, and before the commit, so a
// failed mail can still undo the write.
TPasswordError TfrmGeneratePassword::GivePassword(const TMsgRecipient& ARecipient, const QString& APassword,
                                                  const QString& ATimeText) {
  QString table, keyField;
  if (!PasswordTableOfKind(ARecipient.FType, table, keyField)) return TPasswordError::peSaveError;
  const QString where = keyField + u'=' + QString::number(ARecipient.FUserID);
  const QString key = MakePasswordKey(APassword);
  // With Persist off this key is all the run yields: no transaction is opened and no mail sent.
  // Each person overwrites it, so after a group the caller sees one key, not a list. The failure
  // paths below clear it, since a key that was not stored must not be handed back.
  LastEncodedPass = key;
  if (!Persist) return TPasswordError::peNone;
  // The key and the e-mail stand or fall together; the client never reads
  // the old key back.
  if (!SQL::BeginTransaction()) {
    LastEncodedPass.clear();
    return TPasswordError::peSaveError;
  }
  TUpdateInsertSQL statement;
  statement.Init();
  statement.Put(QStringLiteral("PASSKEY"), key);
  statement.Put(QStringLiteral("FORCE_PASS_CHANGE"), cbForcePassChange->Checked());
  // Only G_USERS (4) and E_TEACHERS (2) get the modification time; for the other two kinds the
  // statement leaves that field out.
  if (ARecipient.FType == 4 || ARecipient.FType == 2) statement.Put(QStringLiteral("PASS_LAST_MODIF"), QStringLiteral("NOW"));
  // Exactly one row must change. Zero means the person was not found, and more than one that the
  // condition was not unique; either way the write is undone.
  if (statement.UpdateCount(table, where) != 1) {
    if (SQL::TransactionActive()) SQL::RollBack();
    LastEncodedPass.clear();
    return TPasswordError::peSaveError;
  }
  if (cbSendByEmail->Checked() && !SendPasswordMail(ARecipient, APassword, ATimeText)) {
    SQL::RollBack();
    LastEncodedPass.clear();
    // A code of its own lets the error list tell a failed mail from a failed save.
    return TPasswordError::peNoInfo;
  }
  if (!SQL::Commit()) {
    if (SQL::TransactionActive()) SQL::RollBack();
    LastEncodedPass.clear();
    return TPasswordError::peSaveError;
  }
  return TPasswordError::peNone;
}

bool TfrmGeneratePassword::SendPasswordMail(const TMsgRecipient& ARecipient, const QString& APassword,
                                            const QString& ATimeText) {
  const TPasswordSettings settings = PasswordSettings();
  TMailParams mail;
  mail.Subject = settings.SchoolName.trimmed() + QStringLiteral(": Zmiana hasła");
  mail.Sender = CurrentUser().GetUser();
  // The lines below write to the sender's descriptor, so there must be an object: without a loaded
  // user, one is made from the logged-in user's key.
  if (!mail.Sender) mail.Sender = std::make_unique<TGenericUser>(CurrentUser().GetUserKey());
  // The mail goes out under the configured address, not the logged-in user's own.
  mail.Sender->Descriptor.Email = settings.MailFrom;
  auto recipient = std::make_unique<TGenericUser>(GenericUserKindOfRecipient(ARecipient.FType), ARecipient.FUserID);
  recipient->Descriptor.Email = ARecipient.FEmail;
  recipient->Descriptor.Name = ARecipient.FName;
  recipient->Descriptor.Forename = ARecipient.FForename;
  mail.Recipients.push_back(std::move(recipient));
  mail.BodyTxt = PasswordMailBody(ARecipient, APassword, ATimeText, CurrentUser().LocalIP);
  const bool sent = TFunctions::SendMail(mail);
  // The body holds the password in plain text, so it is wiped whether or not the sending
  // succeeded.
  WipeText(mail.BodyTxt);
  return sent;
}

// ------------------------------------------------------------ error window

TfrmGeneratePasswordErrorLog::TfrmGeneratePasswordErrorLog(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmGeneratePasswordErrorLog::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGeneratePasswordErrorLog"));
  SetCaption(QStringLiteral("Lista błędów funkcji nadawania haseł"));
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 600, 400);
  gbMain = Make<TLigGroupBox>(this);
  gbMain->SetName(QStringLiteral("gbMain"));
  gbMain->SetParent(this);
  gbMain->SetBounds(8, 8, 584, 60);
  labHeadline = Make<TLigLabel>(gbMain);
  labHeadline->SetName(QStringLiteral("labHeadline"));
  labHeadline->SetParent(gbMain);
  labHeadline->SetBounds(12, 12, 560, 18);
  labHeadline->SetCaption(QStringLiteral("Podczas operacji nadawania haseł wystąpiły błędy!"));
  errorCount = Make<TLigLabel>(gbMain);
  errorCount->SetName(QStringLiteral("errorCount"));
  errorCount->SetParent(gbMain);
  errorCount->SetBounds(12, 34, 560, 18);
  errorsLog = Make<TLigStringGrid>(this);
  errorsLog->SetName(QStringLiteral("errorsLog"));
  errorsLog->SetParent(this);
  errorsLog->SetBounds(8, 76, 584, 270);
  errorsLog->SetColCount(3);
  // There is no heading row: error i stands in row i, starting from 0.
  errorsLog->SetFixedRows(0);
  btnClose = Make<TLigBitBtn>(this);
  btnClose->SetName(QStringLiteral("btnClose"));
  btnClose->SetParent(this);
  btnClose->SetBounds(499, 354, 93, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  OnResize = [this](TObject*) { ArrangeColumns(); };
  ArrangeColumns();
}

// passwordErrors must be set before the call; later changes to it show only after another call.
void TfrmGeneratePasswordErrorLog::Fill() {
  errorCount->SetCaption(QStringLiteral("Nienadanych haseł: ") + QString::number(passwordErrors.size()));
  // The grid keeps at least one row, so an empty list shows one blank row under a count of 0.
  errorsLog->SetRowCount(std::max<int>(1, int(passwordErrors.size())));
  for (int i = 0; i < passwordErrors.size(); ++i) {
    const TPasswordErrorLog& e = passwordErrors[i];
    errorsLog->SetCells(0, i, e.ErrorRecipient.FNumber);
    errorsLog->SetCells(1, i, e.ErrorRecipient.FName + u' ' + e.ErrorRecipient.FForename);
    errorsLog->SetCells(2, i, PasswordErrorMessage(e.Error));
  }
}

// Splits the width 2:3:4 between number, name and message. For a width of 584, a third rounds to
// 195, less 11 is 184, and a third of that rounds to 61; the columns become 122, 183 and 244,
// together 549, which leaves 35 free.
void TfrmGeneratePasswordErrorLog::ArrangeColumns() {
  const int w = gbMain->Width();
  const int a = int(std::lround((std::lround(w / 3.0) - 11) / 3.0));
  errorsLog->SetColWidths(0, 2 * a);
  errorsLog->SetColWidths(1, 3 * a);
  errorsLog->SetColWidths(2, 4 * a);
}
