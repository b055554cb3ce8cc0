#pragma once
// The SELECTs ("02") a window sent, taken from the stand-in server's request
// log, and sent again bare through SendSELECT in the same order: the time the
// window's own requests cost without the window around them. A logged
// statement is split back into its field list, tables-and-rest and row
// limit; the dialect's row-limit clause (Firebird FIRST/SKIP at the head,
// PostgreSQL LIMIT/OFFSET at the tail) is left to SendSELECT to write again.
// A statement that is no SELECT (a window's clean-up DELETE) is sent again
// as it was, by the same "02" request.

#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL_Private.h"
#include "tests/support/ServerFixture.h"

struct TBareSelect {
  int RowLimit = 0, Skip = 0;
  bool Distinct = false;
  QString Fields, Tables;
  // The logged body of a statement that is no SELECT; empty for a SELECT.
  QString Raw;
};

// The statement's top-level " FROM " (outside brackets and literals); -1 when none.
inline qsizetype TopLevelFrom(const QString& ASql) {
  int depth = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < ASql.size(); ++i) {
    const QChar c = ASql[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (depth == 0 && ASql.mid(i, 6).compare(QLatin1String(" FROM "), Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

// The logged SELECTs of the log (its "02" entries), split; false when one
// does not read back.
inline bool BareSelects(const std::vector<TServerFixture::TLogEntry>& ALog, bool APostgres,
                        std::vector<TBareSelect>& AOut) {
  static const QRegularExpression fbHead(QStringLiteral("^SELECT(?: FIRST (\\d+))?(?: SKIP (\\d+))?( DISTINCT)? "),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression pgHead(QStringLiteral("^SELECT( DISTINCT)? "),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression pgTail(QStringLiteral("(?: LIMIT (\\d+))?(?: OFFSET (\\d+))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
  AOut.clear();
  for (const auto& e : ALog) {
    if (e.Code != "02") continue;
    QString sql = QString::fromStdString(e.Body);
    if (const qsizetype mark = sql.lastIndexOf(QLatin1String("{#}")); mark >= 0) sql.truncate(mark);
    TBareSelect s;
    s.RowLimit = QString::fromStdString(e.RowLimit).toInt();
    if (!sql.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive)) {
      s.Raw = QString::fromStdString(e.Body);
      AOut.push_back(s);
      continue;
    }
    if (APostgres) {
      const auto head = pgHead.match(sql);
      if (!head.hasMatch()) return false;
      s.Distinct = head.capturedLength(1) > 0;
      sql.remove(0, head.capturedLength(0));
      const auto tail = pgTail.match(sql);
      if (tail.hasMatch() && tail.capturedLength(0) > 0) {
        s.Skip = tail.captured(2).toInt();
        sql.truncate(tail.capturedStart(0));
      }
    } else {
      const auto head = fbHead.match(sql);
      if (!head.hasMatch()) return false;
      s.Skip = head.captured(2).toInt();
      s.Distinct = head.capturedLength(3) > 0;
      sql.remove(0, head.capturedLength(0));
    }
    const qsizetype from = TopLevelFrom(sql);
    if (from < 0) return false;
    s.Fields = sql.left(from);
    s.Tables = sql.mid(from + 6);
    AOut.push_back(s);
  }
  return true;
}

// Sends them; the rows that came back.
inline long long SendBare(const std::vector<TBareSelect>& ASelects) {
  long long rows = 0;
  for (const TBareSelect& s : ASelects) {
    int n = 0;
    if (!s.Raw.isEmpty()) {
      SendStatement(QStringLiteral("ID-BENCH"), QStringLiteral("02"), AP::MakeRequestStream(s.Raw),
                    s.RowLimit ? QString::number(s.RowLimit) : QString());
      continue;
    }
    SendSELECT(QStringLiteral("ID-BENCH"), n, s.RowLimit, s.Distinct ? TQueryOptions(qoDistinct) : TQueryOptions(),
               s.Fields, s.Tables, QString(), QString(), QString(), QString(), s.Skip);
    rows += n;
  }
  return rows;
}
