#pragma once
// The private server procedures, reached only through the gateways' facade.

#include "foundation/link/DbAP.h"

#include <QList>
#include <QString>
#include <QStringList>

class APFunctionsPriv {
public:
  // "14": wire fields of the course list query; ARows receives the row count.
  static void GetStudyCourses(const QStringList& AFields, int& ARows, QString& AResult);
  static void CountMissingMarks(const QString& ASemester, QString& AResult);
  static void GenerateVirtualUnits(const QString& ASemester, bool AExcludeRewritten, bool AExcludeMarked,
                                   QString& AResult);
  // "59": attachments are (display name, stored path, size) triples.
  struct TAttachment {
    QString Name, Path;
    qint64 Size = 0;
  };
  static void SendMail(const QString& AMailID, const QString& ASender, const QString& ASubject,
                       const QString& APlainBody, const QString& AHtmlBody, const QList<TAttachment>& AAttachments,
                       const QStringList& ARecipients, QString& AResult);
  static void SendSMS(const QString& AMessageID, const QString& AConfigID, const QString& AMessage,
                      const QString& ASender, const QStringList& ARecipients, QString& AResult);
  static void CheckSMSLimit(const QString& AConfigID, QString& AResult);
  static void RefreshGenerator(const QString& ATable, const QString& AField, const QString& AGenerator,
                               QString& AResult);
};
