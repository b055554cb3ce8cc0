/*
 * Turns the stored field list and the raw texts of the student query into what an ID-card export
 * line needs. LegitItems yields the FIELD;CONSTANT pairs; the alias and column checks prepare the
 * FIELD side for a query, and AlbumKeywordValue fills in a constant's keyword. The address, date
 * and photo name functions work on the values of one student. The one thing carried from student
 * to student is the caller's list of foreigners' birth dates.
 */
#include "students/exchange/taEwdLegitExport.h"

#include <QDate>
#include <QRegularExpression>

#include "platform/core/DateTime.h"
#include "students/exchange/taEwdExportFields.h"

const QString EwdLegitExpFldsSetting = QStringLiteral("EWD_LEGIT_EXP_FLDS");

namespace {

bool IsIntegerText(const QString& AText) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  return integer.match(AText.trimmed()).hasMatch();
}

bool IsNullText(const QString& AText) { return AText.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }

}  // namespace

QList<TLegitItem> LegitItems(const QString& AText) {
  QList<TLegitItem> items;
  for (const QString& item : EwdExportItems(AText)) {
    TLegitItem i;
    if (SplitEwdExportItem(item, i.Field, i.Constant)) items << i;
  }
  return items;
}

bool HasValue(const QString& AField) { return !AField.trimmed().isEmpty(); }

// An integer is a constant column and a text with "." is already qualified, so a prefix would
// spoil either.
bool NeedAlias(const QString& AField) { return HasValue(AField) && !IsIntegerText(AField) && !AField.contains(u'.'); }

void AddTableAliasToFields(QStringList& AFields, const QString& AAlias) {
  for (QString& f : AFields)
    if (NeedAlias(f)) f = AAlias + u'.' + f;
}

bool IsLegitColumnText(const QString& AField) {
  static const QRegularExpression column(QStringLiteral("^(?:[Ss]\\.)?[A-Za-z_][A-Za-z0-9_]*$|^[0-9]+$"));
  return column.match(AField.trimmed()).hasMatch();
}

// "Polna 12/3" gives street Polna, house 12, flat 3; "Polna 12 M 3" gives the same, as " M " and "
// M." are both three characters wide. Without a blank, the whole text before the separator becomes
// the house.
TPermanentAddress SplitPermanentAddress(const QString& APaStreet) {
  const QString s = APaStreet.trimmed();
  qsizetype at = s.lastIndexOf(u'/'), width = 1;
  if (at < 0) at = s.lastIndexOf(u'\\');
  if (at < 0) {
    width = 3;
    at = s.lastIndexOf(QLatin1String(" M "));
    if (at < 0) at = s.lastIndexOf(QLatin1String(" M."));
  }
  TPermanentAddress a;
  const QString streetHouse = at < 0 ? s : s.left(at).trimmed();
  if (at >= 0) a.Flat = s.mid(at + width).trimmed();
  const qsizetype blank = streetHouse.lastIndexOf(u' ');
  a.Street = blank < 0 ? QString() : streetHouse.left(blank).trimmed();
  a.House = blank < 0 ? streetHouse : streetHouse.mid(blank + 1).trimmed();
  return a;
}

// Album 12345 gives 0800012345 for ^ZUHBIB and 050012345 for ^VQZBIB2. AValue stays untouched when
// the result is false.
bool AlbumKeywordValue(const QString& AKeyword, int AAlbum, QString& AValue) {
  const QString album = QString::number(AAlbum);
  if (AKeyword == u"^ZUHBIB") AValue = QStringLiteral("08") + album.rightJustified(8, u'0');
  else if (AKeyword == u"^VQZBIB") AValue = QStringLiteral("05") + album.rightJustified(8, u'0');
  else if (AKeyword == u"^VQZBIB2") AValue = QStringLiteral("05") + album.rightJustified(7, u'0');
  else return false;
  return true;
}

QString FormatLegitDate(const QString& AText, const QString& AFormat) {
  const QString t = AText.trimmed();
  if (t.isEmpty() || IsNullText(t)) return QString();
  const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? FormatDateTime(AFormat, TDateTime::FromQDate(d)) : QString();
}

// The first foreigner with a given birth date is named like a citizen, a later one by album and
// date. Without a PESEL, a birth date of 2001-05-09 gives 01050900000; a second such foreigner
// with album 1234 gives _1234010509. The result thus depends on the order of the calls, and each
// run needs a list that starts empty.
QString GetPhotoFilename(const TLegitStudent& AExportData, QStringList& ADuplicateForeignStudent) {
  bool duplicate = false;
  if (!AExportData.PolishCitizen) {
    if (ADuplicateForeignStudent.contains(AExportData.BirthDate)) duplicate = true;
    else ADuplicateForeignStudent << AExportData.BirthDate;
  }
  const QString pesel = AExportData.Pesel.trimmed();
  if (duplicate) return u'_' + AExportData.Album.trimmed() + FormatLegitDate(AExportData.BirthDate, QStringLiteral("yymmdd"));
  if (!pesel.isEmpty() && pesel != u"NULL" && pesel != u"0") return pesel;
  return FormatLegitDate(AExportData.BirthDate, QStringLiteral("yymmdd")) + QStringLiteral("00000");
}

bool IsSafePhotoName(const QString& AName) {
  static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+$"));
  return safe.match(AName).hasMatch();
}
