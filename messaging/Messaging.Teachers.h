#pragma once
// The teacher list's communication: e-mail through the mail manager, SMS to
// the private or duty phone, and the generation of e-mail addresses, over
// the teachers chosen in the list's grid; and its delete, print and the
// locking of the chosen teachers' portal accounts.

class TFrameTeachersList;
class TLigGrid;

namespace Messaging {

// Puts the operations behind the teacher list's operation seam; the
// operations it does not know go on to the handler installed before.
void InstallTeacherMessaging();
void RemoveTeacherMessaging();

void TeachersMail(TFrameTeachersList* AFrame);
void TeachersSMS(TFrameTeachersList* AFrame, const char* APhoneColumn);
void TeachersGenerateEmails(TFrameTeachersList* AFrame);
// The current teacher deleted with what goes with him ("08"), after the
// data rights and the question.
void DeleteCurrentTeacher(TFrameTeachersList* AFrame);
// The chosen teachers' portal accounts unlocked or locked.
void TeachersAccountsActive(TFrameTeachersList* AFrame);
// The chosen teachers printed (0) or as mail messages (1) through the
// templates, their rows in the variable group VARGRP_DIDTEACHERS.
void PrintTeachers(TFrameTeachersList* AFrame, int AMode);
// An internal message to the chosen teachers (at most 300).
void TeachersInternalMessage(TFrameTeachersList* AFrame);
// The chosen teachers' load and overtime set to 0, after the question.
void TeachersClearDuty(TFrameTeachersList* AFrame);
// "Synchronizacja danych": the connection to Simple ERP is tried in vain.
void TeachersSimpleERP();
// The group change of the chosen teachers' data; the list read again after
// a change.
void TeachersGroupChange(TFrameTeachersList* AFrame);
// New portal passwords for the chosen teachers (login "t" and the code).
void TeachersRenewPasswords(TFrameTeachersList* AFrame);
// The chosen teachers' portal permissions; the list's filter applied again.
void TeachersPermissions(TFrameTeachersList* AFrame);
// The chosen teachers' load and overtime recounted over the chosen
// semesters from their class assignments and registry events.
void TeachersRecountDuty(TFrameTeachersList* AFrame);
// The chosen teachers' load and overtime from the duty calculator over at
// most two chosen semesters, written in one transaction.
void TeachersDutyCalculate(TLigGrid* ATeachers);
// The chosen teachers' consultation requirements of a semester, inserted or
// updated in one transaction.
void TeachersConsultationLimits(TLigGrid* ATeachers);

}  // namespace Messaging
