#pragma once
// Bulk password generation "Nadawanie hasła": new passwords for students,
// teachers, candidates and system users, typed, from the PESEL number or
// random; the stored salted key of each person, an optional forced change at
// the next login and an optional e-mail with the new password. Per person
// the key write and the e-mail run in one transaction: when the e-mail
// cannot be sent the write is rolled back and the person keeps what he had.
// Failures are listed person by person in "Lista błędów funkcji nadawania
// haseł".

#include "Components/controls/LigForm.h"
#include "foundation/tools/Tools.Security.h"
#include "security/Messaging.Recipients.h"

#include <QList>

class TLigBitBtn;
class TLigCheckBox;
class TLigDataInfo;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigRadioButton;
class TLigStringGrid;

// ------------------------------------------------------------ entry point

struct TGeneratePasswordResult {
  bool Done = false;         // the run went through ("&Generuj", modal result OK)
  QString LastEncodedPass;   // the key of the last person; empty: no new key
  bool ForcePassChange = false;
};

// Shows the window for the recipients modally (owned by the main window).
// APersist false: the keys are only made, nothing is written or sent.
TGeneratePasswordResult GeneratePasswords(Messaging::TRecipientList& ARecipients, bool APersist = true);

// ------------------------------------------------------------ the run

enum class TPasswordSourceKind { Manual, Pesel, Random };

struct TPasswordErrorLog {
  Messaging::TRecipient ErrorRecipient;
  TPasswordError Error = TPasswordError::peNone;
};

// Table and key field of a person's kind: 1 E_STUDENTS.ID, 2 E_TEACHERS.ID,
// 3 REG_CANDIDATE.REGNO, 4 G_USERS.CODE; false for another kind.
bool PasswordTableOfKind(int AKind, QString& ATable, QString& AKeyField);
// The kind of a generic user (TUserKey) for a recipient's kind.
int GenericUserKindOfRecipient(int AKind);

// The plain-text body of the password e-mail, lines ended by CR LF.
QString PasswordMailBody(const Messaging::TRecipient& ARecipient, const QString& APassword,
                         const QString& AServerTimeText, const QString& ALocalIP);

class TfrmGeneratePassword : public TLigForm {
public:
  explicit TfrmGeneratePassword(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGeneratePassword"); }
  void AfterConstruction() override;

  void GetList(Messaging::TRecipientList* ARecipientList) { FRecipientList = ARecipientList; }
  // "&Generuj": gives the passwords; the window's modal result becomes OK.
  void GroupPasswordsAdd();

  QString LastEncodedPass;
  bool Persist = true;
  // What the last run collected (the error window's list).
  QList<TPasswordErrorLog> LastErrors;

  // Handlers (public so that the owner's code and tests can drive them).
  void PrepareShow();
  void rbChoiceClick();
  void rbPESELGenerateClick();
  void cbHidePassClick();
  void cbSendByEmailClick();

  TLigPanel* pHeader = nullptr;
  TLigDataInfo *dsHeader = nullptr, *dsPesel = nullptr;
  TLigGroupBox *gbPassword = nullptr, *gbOptions = nullptr;
  TLigRadioButton *rbManualGenerate = nullptr, *rbPESELGenerate = nullptr, *rbRandomGenerate = nullptr;
  TLigEdit *ePass = nullptr, *ePassConfirm = nullptr;
  TLigCheckBox *cbHidePass = nullptr, *cbSendByEmail = nullptr, *cbForcePassChange = nullptr;
  TLigBitBtn *btnPassGenerate = nullptr, *btnClose = nullptr;

private:
  TPasswordSourceKind Source() const;
  // Gives one person the password; the result of the person.
  TPasswordError GivePassword(const Messaging::TRecipient& ARecipient, const QString& APassword,
                              const QString& ATimeText);
  bool SendPasswordMail(const Messaging::TRecipient& ARecipient, const QString& APassword,
                        const QString& ATimeText);
  Messaging::TRecipientList* FRecipientList = nullptr;
};

class TfrmGeneratePasswordErrorLog : public TLigForm {
public:
  explicit TfrmGeneratePasswordErrorLog(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGeneratePasswordErrorLog"); }
  void AfterConstruction() override;
  // Fills the grid from passwordErrors.
  void Fill();

  QList<TPasswordErrorLog> passwordErrors;
  TLigGroupBox* gbMain = nullptr;
  TLigLabel *labHeadline = nullptr, *errorCount = nullptr;
  TLigStringGrid* errorsLog = nullptr;
  TLigBitBtn* btnClose = nullptr;

private:
  void ArrangeColumns();
};
