/*
 * Calls numbered server procedures through APArgs::Send, which takes the command number, the
 * packed arguments and the caller's AResult. Argument order is part of each call, because no names
 * are sent along. The methods keep no state between calls and return nothing, so the caller has to
 * look into AResult to learn the outcome.
 */
#include "foundation/link/DbAP_Functions_Private.h"

#include "foundation/link/DbAP_Args.h"

using namespace APArgs;

// Works on a copy of the list, so the caller's fields keep their blanks. The size test lets a list
// shorter than ten entries pass without an index out of range.
void APFunctionsPriv::GetStudyCourses(const QStringList& AFields, int& ARows, QString& AResult) {
  QStringList fields = AFields;
  // The three conditions travel trimmed.
  for (int i : {7, 8, 9})
    if (i < fields.size()) fields[i] = fields[i].trimmed();
  Send("14", Fields(fields), AResult);
  // Counts row tokens in the reply text without looking at its status, so a reply that holds no
  // such token gives 0.
  ARows = int(AResult.count(APTokens::Row));
}

void APFunctionsPriv::CountMissingMarks(const QString& ASemester, QString& AResult) {
  Send("47", {W(ASemester)}, AResult);
}

void APFunctionsPriv::GenerateVirtualUnits(const QString& ASemester, bool AExcludeRewritten, bool AExcludeMarked,
                                           QString& AResult) {
  Send("52", {W(ASemester), W(AExcludeRewritten), W(AExcludeMarked)}, AResult);
}

void APFunctionsPriv::SendMail(const QString& AMailID, const QString& ASender, const QString& ASubject,
                               const QString& APlainBody, const QString& AHtmlBody,
                               const QList<TAttachment>& AAttachments, const QStringList& ARecipients,
                               QString& AResult) {
  QStringList attachments;
  // Items runs twice: here it gets an explicit comma for the parts of one attachment, below it
  // joins the finished attachments with its default separator. An empty list simply leaves nothing
  // to join.
  for (const TAttachment& a : AAttachments)
    attachments << Items("59", {a.Name, a.Path, QString::number(a.Size)}, QStringLiteral(","));
  Send("59",
       {W(AMailID), W(ASender), W(ASubject), W(APlainBody), W(AHtmlBody), L(Items("59", attachments)),
        L(Items("59", ARecipients))},
       AResult);
}

void APFunctionsPriv::SendSMS(const QString& AMessageID, const QString& AConfigID, const QString& AMessage,
                              const QString& ASender, const QStringList& ARecipients, QString& AResult) {
  Send("60", {W(AMessageID), W(AConfigID), W(AMessage), W(ASender), L(Items("60", ARecipients))}, AResult);
}

void APFunctionsPriv::CheckSMSLimit(const QString& AConfigID, QString& AResult) {
  Send("62", {W(AConfigID)}, AResult);
}

void APFunctionsPriv::RefreshGenerator(const QString& ATable, const QString& AField, const QString& AGenerator,
                                       QString& AResult) {
  Send("63", {W(ATable), W(AField), W(AGenerator), W("0")}, AResult);
}
