#pragma once
// E-mail helpers: the workstation's mail program on a "mailto:" link, the
// check of an address's form, and mass mail to the people of a table in
// batches of the setting MailMaxBCC, either through the mail program or
// through the program's own mail composition window.

#include <QString>
#include <functional>
#include <memory>

class TWinControl;
class TDbTable;
struct TMailParams;

// "mailto:" + the trimmed address + "?subject=" + subject + "&body=" + body,
// opened through the desktop after a second's wait; nothing for an empty
// address. Subject (a blank when empty) and body are percent-encoded as
// UTF-8, each "||" of the body standing for a line break ("%0A%0D").
void TOOL_OpenMailClient(TWinControl* AWindow, const QString& AAddress, const QString& ASubject,
                         const QString& ABody);
// The link TOOL_OpenMailClient opens; empty for an empty address.
QString TOOL_MailToURL(const QString& AAddress, const QString& ASubject, const QString& ABody);

// True when the form is acceptable (also for an empty address); otherwise
// a warning and false.
bool TOOL_CheckEmailAddress(const QString& AAddress);

// The mail manager's correction of a student's address: written into the
// column AAddressField of the E_STUDENTS row AID; a field that is no plain
// column name is refused with an error and nothing is written.
bool TOOL_WriteStudentAddress(int AID, const QString& AAddress, const QString& AAddressField);

// The batch size: MailMaxBCC as a number, 50 when it is 0 or no number.
int TOOL_MailBatchSize();

// The mail composition window (shown modally, it hands the mail to the
// server); the messaging windows install it. Without it a batch meant for
// the window goes to the mail program.
using TMailWindowHook = std::function<void(TWinControl* AWindow, TMailParams& AParams)>;
void SetMailWindowHook(TMailWindowHook AHook);

// Mails every person of the table (ID, WHO, NAME, FORENAME, ALBUM, EMAIL,
// EMAIL1) at EMAIL and/or EMAIL1 as the flags say, in batches; the people
// without any address are listed in a warning first. Takes the table over.
void TOOL_SendMassMail(TWinControl* AWindow, std::unique_ptr<TDbTable> ATable, bool AUseEmail, bool AUseWindow,
                       bool AUseEmail1);
