/*
 * Works on SQL fragments and connection paths as plain text, by scanning characters and matching
 * whole names rather than parsing statements. It also fills in ACC_ROLE of a statement according
 * to a mode read through a replaceable function. The functions are independent of one another,
 * except that SetAccRoleByVAccMode reads its mode from VAccModeSource.
 */
#include "foundation/utils/taMessageStatus.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"

#include <QRegularExpression>

namespace {

// The dot and the quote count as part of a name, so a table written with a schema prefix does not
// match its bare name.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.' || c == u'"'; }

// The word that starts at AFrom (blanks skipped), ending at a blank, a comma,
// a parenthesis or the end; AFrom moves past it.
QString NextWord(const QString& S, qsizetype& AFrom) {
  while (AFrom < S.size() && S.at(AFrom).isSpace()) ++AFrom;
  const qsizetype start = AFrom;
  while (AFrom < S.size() && !S.at(AFrom).isSpace() && S.at(AFrom) != u',' && S.at(AFrom) != u'(' &&
         S.at(AFrom) != u')')
    ++AFrom;
  return S.mid(start, AFrom - start);
}

// Such a word right after a table name means that the table has no alias, as in "E_STUDENTS LEFT
// JOIN".
bool IsJoinKeyword(const QString& AWord) {
  static const QStringList keywords{"LEFT", "RIGHT", "INNER", "OUTER", "FULL",  "CROSS",  "NATURAL", "JOIN",
                                    "ON",   "WHERE", "ORDER", "GROUP", "UNION", "HAVING", "USING",   "LATERAL"};
  return keywords.contains(AWord, Qt::CaseInsensitive);
}

}  // namespace

// In "E_STUDENTS_ARC A, E_STUDENTS S" the search for E_STUDENTS rejects the first hit, because "_"
// follows it, and returns "S" from the second. The first whole-name hit settles the result, even
// when it has no alias.
QString AliasInTableList(const QString& ATables, const QString& ATable, bool AWithDot) {
  const QString tables = Trim(UpperCasePL(ATables));
  QString table = Trim(ATable);
  while (table.endsWith(u'.')) table.chop(1);
  // An empty name would be found at position 0 and lead to a false match.
  if (table.isEmpty()) return QString();
  for (qsizetype at = tables.indexOf(table); at >= 0; at = tables.indexOf(table, at + 1)) {
    const qsizetype end = at + table.size();
    // Whole names only: E_STUDENTS is not found inside E_STUDENTS_ARC.
    if ((at > 0 && IsNameChar(tables.at(at - 1))) || (end < tables.size() && IsNameChar(tables.at(end)))) continue;
    qsizetype pos = end;
    if (pos < tables.size() && !tables.at(pos).isSpace()) return QString();  // a comma or a parenthesis
    QString alias = NextWord(tables, pos);
    if (alias == QLatin1String("AS")) alias = NextWord(tables, pos);
    if (alias.isEmpty() || IsJoinKeyword(alias)) return QString();
    return AWithDot ? alias + QLatin1Char('.') : alias;
  }
  return QString();
}

std::function<QString()>& VAccModeSource() {
  // One object shared by all callers, who install a source by assigning to the returned reference.
  // Being local, it is constructed on first use, even during static initialisation.
  static std::function<QString()> source;
  return source;
}

void SetAccRoleByVAccMode(TUpdateInsertSQL& AStatement) {
  // Calling an empty std::function throws, hence the test before the call.
  const QString mode = VAccModeSource() ? VAccModeSource()() : QStringLiteral("xr");
  const QString accType = AStatement.GetFieldValue(QStringLiteral("ACCTYPE"));
  const QString fac = AStatement.GetFieldValue(QStringLiteral("FAC"));
  if (mode == QLatin1String("xr") && accType == QLatin1String("00"))
    AStatement.Put(QStringLiteral("ACC_ROLE"), 99);
  else if (mode == QLatin1String("vx") && (fac == QLatin1String("01") || fac == QLatin1String("02")))
    AStatement.Put(QStringLiteral("ACC_ROLE"), fac);
}

// The alias and field are escaped, so the dot matches only a dot. With alias S and field FAC,
// "s.fac = 1 and XS.FAC = 2" becomes "FAC = 1 and XS.FAC = 2", in the spelling of AField.
QString RemoveAliasPrefix(const QString& AText, const QString& AField, const QString& AAlias) {
  if (AAlias.isEmpty() || AField.isEmpty()) return AText;
  // Whole names only, so that alias X leaves XX.NAME and X.NAME2 alone.
  const QRegularExpression prefixed(
      QStringLiteral("(?<![\\w$\".])") + QRegularExpression::escape(AAlias + QLatin1Char('.') + AField) +
          QStringLiteral("(?![\\w$])"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  QString text = AText;
  return text.replace(prefixed, AField);
}

QString DbNameFromURL(const QString& AURL) {
  if (AURL.isEmpty()) return QString();
  const QChar sep = AURL.contains(QLatin1String("postgresql")) ? QChar(u'/') : QChar(u'\\');
  // A path without the separator comes back whole, and one that ends with it gives an empty name.
  return AURL.split(sep).last();
}
