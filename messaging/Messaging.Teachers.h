#pragma once
// The teacher list's communication: e-mail through the mail manager, SMS to
// the private or duty phone, and the generation of e-mail addresses, over
// the teachers chosen in the list's grid.

class TFrameTeachersList;

namespace Messaging {

// Puts the operations behind the teacher list's operation seam; the
// operations it does not know go on to the handler installed before.
void InstallTeacherMessaging();
void RemoveTeacherMessaging();

void TeachersMail(TFrameTeachersList* AFrame);
void TeachersSMS(TFrameTeachersList* AFrame, const char* APhoneColumn);
void TeachersGenerateEmails(TFrameTeachersList* AFrame);

}  // namespace Messaging
