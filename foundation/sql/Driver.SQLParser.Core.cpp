#include "foundation/sql/Driver.SQLParser.Core.h"

#include <QRegularExpression>

#include "platform/sql/SelectSplitter.h"

QString TLegacyDriver::UpperCopy(const QString& S) {
  QString u = S;
  for (QChar& c : u) c = c.toUpper();
  return u;
}

void TLegacyDriver::DropFieldCount(QString& S, TSqlDialect ADialect) {
  const int at = S.indexOf(QLatin1String("{#}"));
  if (at >= 0) S.truncate(at);
  S = S.trimmed();
  TSelectSplitter::CheckSingleSelect(S, ADialect);
}

void TLegacyDriver::CutFirstWord(QString& S) {
  const int blank = S.indexOf(u' ');
  S = blank < 0 ? QString() : S.mid(blank);
}

QString TLegacyDriver::CutClause(QString& S, const QString& K) {
  const QString key = u' ' + K.toUpper() + u' ';
  const int at = UpperCopy(S).indexOf(key);
  if (at < 0) return QString();
  const QString clause = S.mid(at + key.size());
  S.truncate(at);
  return clause;
}

QString TLegacyDriver::CutFrom(QString& S) {
  QString copy = UpperCopy(S);
  static const QRegularExpression extract(QStringLiteral("EXTRACT\\s*\\([^)]*\\)"));
  for (auto it = extract.globalMatch(copy); it.hasNext();) {
    const auto m = it.next();
    copy.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
  }
  const QString key = QStringLiteral(" FROM ");
  const int at = copy.indexOf(key);
  if (at < 0) return QString();
  const QString clause = S.mid(at + key.size());
  S.truncate(at);
  return clause;
}

int TLegacyDriver::CutNumber(QString& S, const QString& K) {
  bool ok = false;
  const int n = CutClause(S, K).trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString TLegacyDriver::CutFieldList(QString& S, const QString& ASkipWord, bool ANoCase) {
  const QString where = ANoCase ? UpperCopy(S) : S;
  int at = where.indexOf(u' ' + ASkipWord + u' ');
  int keyLen = ASkipWord.size() + 2;
  if (at < 0) {
    at = where.indexOf(QLatin1String(" FIRST "));
    keyLen = 7;
  }
  int start = 0;
  if (at >= 0) {
    // Past the number behind the keyword and the blank after it.
    int numberAt = at + keyLen;
    while (numberAt < S.size() && S[numberAt] == u' ') ++numberAt;
    const int blank = S.indexOf(u' ', numberAt);
    start = blank < 0 ? S.size() : blank + 1;
  }
  const QString fields = S.mid(start);
  S.truncate(start);
  return fields;
}
