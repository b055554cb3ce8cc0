#pragma once
// The student list's portal and messages: internal messages to the
// selected students, their portal passwords, blocking and unblocking their
// portal accounts, their portal permissions, and the seams of the mail
// manager and the SMS window, which messaging installs.

#include <QString>
#include <functional>
#include <memory>

class TComponent;
class TDbTable;
class TFrameDidStudentsList;
namespace Messaging {
class TRecipientList;
}

// The SMS window over the recipients' table (EMAIL, MOBILE, IDFIELD, NAME,
// FORENAME, WHO and WHO_ID), shown modally. Unset until messaging installs
// it; the SMS button stays disabled then.
inline std::function<void(TComponent* AOwner, TDbTable& ARecipients)> DidStudentsSmsHook;

// What the e-mail address generator did: its modal result (-2 when it did
// nothing), the addresses generated (below 0: none tried), the failures and
// the server's source of its error report (empty when none).
struct TGenerateEmailsResult {
  int ModalResult = 0;
  int Generated = -1;
  int Failed = 0;
  QString RaportPath;
};
// "Grupowe wpisywanie adresów e-mail" over the rows of ASelTable under
// ASelWhere, written into AUpdateTable by AUpdateKey, shown modally. Unset
// until messaging installs it; the menu item stays disabled then.
inline std::function<void(TComponent* AOwner, const QString& ASelWhere, const QString& ASelTable,
                          const QString& AUpdateTable, const QString& AUpdateKey, TGenerateEmailsResult& AResult)>
    DidStudentsGenerateEmailsHook;

// The recipients of the selection's rows (ID, ALBUM, NAME, FORENAME, SEX;
// with APasswords also EMAIL, PESEL and DEGNO, one a row): for a message a
// row without surname and forename, or one already listed, is left out.
std::unique_ptr<Messaging::TRecipientList> DidStudentRecipients(TDbTable& ARows, bool APasswords);

// "Generowanie adresów e-mail": the generator over the selection, then its
// outcome; with failures its error report can be loaded into the list.
void RunGenerateEmails(TFrameDidStudentsList* AFrame);
// "Wyślij wiadomość do zaznaczonych": at most 300 recipients.
void RunInternalMessage(TFrameDidStudentsList* AFrame);
// "Grupowe nadawanie haseł".
void RunRenewPasswords(TFrameDidStudentsList* AFrame);
// "Grupowe blokowanie/odblokowanie kont".
void RunAccountsActive(TFrameDidStudentsList* AFrame, const QString& ACaption);
// "Nadawanie/usuwanie uprawnień": the list's filter applied again after.
void RunUserPermissions(TFrameDidStudentsList* AFrame);
// The mail manager over the selected students (the frame as the message
// handler); nothing while messaging has not installed it.
void RunMailManager(TFrameDidStudentsList* AFrame);
// The SMS window with the phone column AColumn (MOBILE_PHONE_NO or
// CA_PHONE_NO).
void RunSendSms(TFrameDidStudentsList* AFrame, const QString& AColumn);
