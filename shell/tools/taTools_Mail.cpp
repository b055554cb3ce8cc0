/*
 * Builds mailto links, checks the form of addresses and sends one mail to many people in batches.
 * Mass mail collects recipients from a table into a single TMailParams and passes it on whenever a
 * batch is full, then once more for the rest. Each batch goes to the installed composition window
 * or, if none is wanted or installed, to the desktop's mail program. The window hook is the one
 * piece of shared state, and it has to be set before the mass mail that should use it.
 */
#include "shell/tools/taTools_Mail.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.Generic.User.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Timers.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

TMailWindowHook& MailWindowHook() {
  // Created on the first call, so the hook can be installed during program start whatever the
  // order in which static objects are built.
  static TMailWindowHook hook;
  return hook;
}

// Percent-encoded text is plain ASCII, so reading it as Latin-1 loses nothing, Polish letters
// included.
QString Encoded(const QString& AText) { return QString::fromLatin1(QUrl::toPercentEncoding(AText)); }

// The default mail of a person: the school's information, signed by the user.
QString DefaultMailSubject() {
  return (TASettings() ? TASettings()->SchoolName : QString()) + QStringLiteral(": Informacja");
}
QString DefaultMailBody() {
  return QStringLiteral("Dzień dobry||||||-- |pozdrawiam|") + CurrentUser().FirstName + u' ' + CurrentUser().SurName;
}

bool NoAddress(const QString& AValue) { return AValue.trimmed().isEmpty() || IsNULL(AValue.trimmed()); }

void SendBatch(TWinControl* AWindow, TMailParams& AParams, bool AUseWindow, int ABatchSize) {
  // The last call of a mass mail may find the list just emptied; without this test it would open a
  // mail with no recipients.
  if (AParams.Recipients.empty()) return;
  if (AUseWindow && MailWindowHook())
    MailWindowHook()(AWindow, AParams);
  else
    TOOL_OpenMailClient(AWindow, AParams.GetRecipientsEmails(QStringLiteral(","), ABatchSize), AParams.Subject,
                        AParams.BodyTxt);
  // Only the recipients go; sender, subject and body serve the next batch. Without this the next
  // batch would mail the same people again.
  AParams.ClearRecipients();
}

}  // namespace

QString TOOL_MailToURL(const QString& AAddress, const QString& ASubject, const QString& ABody) {
  const QString address = AAddress.trimmed();
  if (address.isEmpty()) return QString();
  QStringList lines;
  // Split before encoding, because encoding turns "|" into "%7C" and the separator would no longer
  // be found. "a||b" becomes "a%0A%0Db".
  for (const QString& line : ABody.split(QStringLiteral("||"))) lines << Encoded(line);
  return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
         Encoded(ASubject.isEmpty() ? QStringLiteral(" ") : ASubject) + QStringLiteral("&body=") +
         lines.join(QStringLiteral("%0A%0D"));
}

void TOOL_OpenMailClient(TWinControl*, const QString& AAddress, const QString& ASubject, const QString& ABody) {
  const QString url = TOOL_MailToURL(AAddress, ASubject, ABody);
  if (url.isEmpty()) return;
  // The wait comes before each opening, so three batches in a row hold the caller for about three
  // seconds.
  Sleep(1000);
  OpenDocument(url);
}

bool TOOL_CheckEmailAddress(const QString& AAddress) {
  if (AAddress.isEmpty()) return true;
  const qsizetype at = AAddress.indexOf(u'@');
  bool ok = AAddress.size() > 5 && at >= 0;
  if (ok) {
    const QString domain = AAddress.mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');  // 0-based: "position 2 or later" is 1 or more
    ok = domain.size() >= 4 && dot >= 1 && domain.size() - dot - 1 >= 2;
  }
  if (!ok) MsgWarning(QStringLiteral("[big]Nieprawidłowa postać adresu e-mail![/big]"));
  return ok;
}

int TOOL_MailBatchSize() {
  bool ok = false;
  const int n = TASettings() ? TASettings()->MailMaxBCC.trimmed().toInt(&ok) : 0;
  // ok stays false without settings, so "abc", "0", "-5" and missing settings all give 50, while
  // "20" gives 20.
  return ok && n > 0 ? n : 50;
}

void SetMailWindowHook(TMailWindowHook AHook) { MailWindowHook() = std::move(AHook); }

void TOOL_SendMassMail(TWinControl* AWindow, std::unique_ptr<TDbTable> ATable, bool AUseEmail, bool AUseWindow,
                       bool AUseEmail1) {
  if (!ATable) return;
  const int batch = TOOL_MailBatchSize();
  TMailParams mail;
  mail.Sender = CurrentUser().GetUser();
  // Makes sure there is a sender object before the settings' address is written into its
  // descriptor.
  if (!mail.Sender) mail.Sender = std::make_unique<TGenericUser>(CurrentUser().GetUserKey());
  if (TASettings()) mail.Sender->Descriptor.Email = TASettings()->MailFrom;
  mail.Subject = DefaultMailSubject();
  mail.BodyTxt = DefaultMailBody();
  QString without;
  ATable->First();
  // The cursor moves in the loop header, so the continue below still steps to the next row.
  for (int row = 0; row < ATable->Count(); ++row, ATable->NextRow()) {
    const QString email = ATable->GetFieldCurRecN(QStringLiteral("EMAIL")).trimmed();
    const QString email1 = ATable->GetFieldCurRecN(QStringLiteral("EMAIL1")).trimmed();
    // Whoever has either address is left out of the warning, whichever flags are set.
    if (NoAddress(email) && NoAddress(email1)) {
      without += ATable->GetFieldCurRecN(QStringLiteral("FORENAME")) + u' ' +
                 ATable->GetFieldCurRecN(QStringLiteral("NAME")) + QStringLiteral(" (") +
                 ATable->GetFieldCurRecN(QStringLiteral("ALBUM")) + QStringLiteral(")||");
      continue;
    }
    const int who = ATable->GetAsIntegerDef(QStringLiteral("WHO"), -1);
    const int id = ATable->GetAsIntegerDef(QStringLiteral("ID"), -1);
    const auto add = [&](const QString& AAddress) {
      auto recipient = std::make_unique<TGenericUser>(who, id);
      recipient->Descriptor.Name = ATable->GetFieldCurRecN(QStringLiteral("NAME"));
      recipient->Descriptor.Forename = ATable->GetFieldCurRecN(QStringLiteral("FORENAME"));
      recipient->Descriptor.IDFiled = ATable->GetFieldCurRecN(QStringLiteral("ALBUM"));
      recipient->Descriptor.Email = AAddress;
      mail.Recipients.push_back(std::move(recipient));
      // Counts addresses, not people: a person mailed at both takes two places. With a batch of 50
      // and 120 addresses, two batches go out here and the last 20 after the loop.
      if (int(mail.Recipients.size()) >= batch) SendBatch(AWindow, mail, AUseWindow, batch);
    };
    if (AUseEmail && !NoAddress(email)) add(email);
    if (AUseEmail1 && !NoAddress(email1)) add(email1);
  }
  // Shown before the last, partly filled batch; full batches have already gone out in the loop.
  if (!without.isEmpty()) MsgWarning(QStringLiteral("Poniższe osoby nie mają wpisanego e-maila:||||") + without);
  SendBatch(AWindow, mail, AUseWindow, batch);
}

bool TOOL_WriteStudentAddress(int AID, const QString& AAddress, const QString& AAddressField) {
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // A column name cannot be quoted like a value, so only letters, digits and "_" pass, with no
  // digit first: "EMAIL1" is accepted, "1EMAIL" and "EMAIL=1" are refused.
  if (!plainName.match(AAddressField.trimmed()).hasMatch()) {
    MsgError(QStringLiteral("Niepoprawna nazwa pola adresu: ") + AAddressField);
    return false;
  }
  return UPDATE_1(QStringLiteral("E_STUDENTS"), AAddressField.trimmed(), AAddress, QStringLiteral("ID=%1").arg(AID));
}
