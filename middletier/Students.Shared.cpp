/*
 * Builds slugs, splits delimited lists and composes IN conditions for SQL. WhoIDsWithPermissions
 * shows the conditions at work: SQLInCondition extends a WHO filter with the permission list, and
 * the resulting rows are reduced to distinct ids.
 */
#include "middletier/Students.Shared.h"

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"

QString Slugify(const QString& AText) {
  // Lower-casing and replacing national letters come first, because the filter below keeps only
  // plain a to z.
  const QString plain = RemoveDiacritics(LowerCasePL(AText.trimmed()));
  QString kept;
  for (QChar c : plain) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_') kept += c;
    else if (c == u' ' || c == u'-') kept += u' ';
  }
  // Skipping empty parts merges runs of blanks and dashes: "Ala - Nowa!" becomes "ala-nowa".
  return kept.split(u' ', Qt::SkipEmptyParts).join(u'-');
}

QStringList SplitValueList(const QString& AText, QChar ADelimiter) {
  QStringList out;
  QString item;
  bool quoted = false;
  int depth = 0;
  for (QChar c : AText) {
    if (c == u'"') quoted = !quoted;
    else if (!quoted && c == u'(') ++depth;
    else if (!quoted && c == u')' && depth > 0) --depth;
    // Quotes and parentheses remain in the item: a, f(b,c) splits into "a" and "f(b,c)".
    if (c == ADelimiter && !quoted && depth == 0) {
      out << item.trimmed();
      item.clear();
      continue;
    }
    item += c;
  }
  // An empty last item counts only after a delimiter: "a," gives two items, a blank text none.
  if (!item.trimmed().isEmpty() || !out.isEmpty()) out << item.trimmed();
  return out;
}

QString SQLInCondition(const QString& AWhere, const QString& AField, const QList<int>& AValues, bool ANot) {
  // No value: no row; negated, every row.
  if (AValues.isEmpty())
    return AddWhereCondition(AWhere, QStringLiteral("and %1%2 = -999").arg(ANot ? QStringLiteral("not ") : QString(), AField));
  QStringList groups;
  // 3000 values make groups of 1300, 1300 and 400.
  for (qsizetype at = 0; at < AValues.size(); at += MaxInListValues) {
    QStringList ids;
    for (int v : AValues.mid(at, MaxInListValues)) ids << QString::number(v);
    groups << QStringLiteral("%1 %2in (%3)").arg(AField, ANot ? QStringLiteral("not ") : QString(), ids.join(u','));
  }
  // The parentheses keep the OR-ed groups together when the condition is and-ed to AWhere.
  const QString condition =
      groups.size() == 1 ? groups[0]
                         : u'(' + groups.join(ANot ? QStringLiteral(" and ") : QStringLiteral(" or ")) + u')';
  return AddWhereCondition(AWhere, QStringLiteral("and ") + condition);
}

QList<int> WhoIDsWithPermissions(int AWho, const QList<int>& APermissionIDs) {
  QList<int> out;
  const QString where = SQLInCondition(QStringLiteral("WHO = %1").arg(AWho), QStringLiteral("PERMISSION_ID"), APermissionIDs);
  auto table = SELECTToTable(QStringLiteral("ID00260003"), QStringLiteral("AUTH_USER_PERMS"),
                             QStringLiteral("WHO_ID|"), where, QString(), tmFullTable, 2, QString(), QString(), false,
                             drmDistinct);
  // A failed read looks the same to the caller as no matching rows.
  if (!table) return out;
  for (TDbRecord* r : *table) {
    const int id = r->GetAsInteger(QStringLiteral("WHO_ID"));
    if (!out.contains(id)) out << id;
  }
  return out;
}
