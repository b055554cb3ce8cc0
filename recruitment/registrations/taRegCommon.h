#pragma once
// Small texts the registrations' windows and operations share: quoted
// literals, the NULL marker, flags and amounts as the server gives them,
// and the group operations' messages.

#include <QString>

#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"

// A text literal with its quotes doubled.
inline QString RegQuoted(const QString& AText) {
  return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\'';
}
// The trimmed text, empty for the NULL marker.
inline QString RegClean(const QString& AText) {
  const QString t = AText.trimmed();
  return t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : t;
}
// A flag in either dialect's spelling.
inline bool RegFlag(const QString& AText) {
  const QString t = AText.trimmed();
  return t == Bool2Char(true) || t.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}
// An amount or points text with either separator; 0 for none.
inline double RegAmount(const QString& AText) {
  bool ok = false;
  const double v = QString(AText.trimmed()).replace(u',', u'.').remove(u' ').toDouble(&ok);
  return ok ? v : 0;
}
inline QString RegProblem(const QString& AOperation) {
  return QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(AOperation);
}
inline QString RegSuccess(const QString& AOperation) {
  return QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation);
}
