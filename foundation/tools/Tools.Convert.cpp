/*
 * Converts between the forms that queries, recipients, files and screens need: a town size to an
 * SQL condition, rows to a recipient dictionary, numbers to letters and back, paths to names, byte
 * counts to text. The town lookup, the folder dialog and the settings come in through
 * std::function hooks, which are tested before use, so a routine returns early or does without one
 * that is not installed. PathJoin relies on SafeFileName to reduce and check the name, while
 * BaseNameOf and ShortFileName start from FileNameOf.
 */
#include "foundation/tools/Tools.Convert.h"

#include "foundation/utils/DbConvert.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"

std::function<QString(const QString&)> TConvert::TownSizeTowns;

QString TConvert::TownFilterToTownsizeFilter(int AItemIndex, const QString& AKey, const QString& AQuery) {
  if (AItemIndex <= 0 || !TownSizeTowns) return AQuery;
  const QString towns = TownSizeTowns(AKey);
  // No towns means no condition, so the query comes back unfiltered rather than with an empty "in
  // ()" list.
  if (towns.trimmed().isEmpty()) return AQuery;
  // The text goes into the SQL as it stands, so the hook has to return a ready comma-separated
  // list.
  return AddWhereCondition(AQuery, QStringLiteral(" and TOWN_SIZE in (") + towns + QLatin1Char(')'));
}

QMap<QString, TRecipient> TConvert::DBTableToGenericUserDict(
    int ARowCount, const std::function<QString(int, const QString&)>& ACell) {
  QMap<QString, TRecipient> users;
  for (int r = 0; r < ARowCount; ++r) {
    TRecipient u;
    u.Who = StrAsIntDef(ACell(r, QStringLiteral("WHO")).trimmed(), 0);
    u.WhoID = StrAsIntDef(ACell(r, QStringLiteral("WHO_ID")).trimmed(), 0);
    u.Name = ACell(r, QStringLiteral("NAME"));
    u.Forename = ACell(r, QStringLiteral("FORENAME"));
    u.Email = ACell(r, QStringLiteral("EMAIL"));
    u.Mobile = PhoneNumberToMobile(ACell(r, QStringLiteral("MOBILE")));
    u.IDFiled = ACell(r, QStringLiteral("IDFIELD"));
    const QString key = u.KeyText();
    // The first row with a given key wins; later duplicates are dropped, even if their other
    // fields differ.
    if (!users.contains(key)) users.insert(key, u);
  }
  return users;
}

QString TConvert::UserToAPMailUser(const TRecipient& AUser) {
  return AUser.Email + QLatin1Char(',') + QString::number(AUser.Who) + QLatin1Char(',') + QString::number(AUser.WhoID);
}

QString TConvert::UserToAPSMSUser(const TRecipient& AUser) {
  return AUser.Mobile + QLatin1Char(',') + QString::number(AUser.Who) + QLatin1Char(',') + QString::number(AUser.WhoID);
}

int TConvert::HexToInt(const QString& AHex) {
  qint32 value = 0;
  // The "$" prefix makes the parser read hexadecimal, so "1F" gives 31. A nonzero code means
  // failure and ends up in the exception text.
  const int code = ValInt32(QLatin1Char('$') + AHex, value);
  if (code != 0) throw EConvertError(QStringLiteral("Conversion error: %1").arg(code));
  return value;
}

// Values 10 to 35 become "A" to "Z", smaller ones stay decimal, and anything from 36 up falls back
// to "1".
QString TConvert::IntToAlpha(int AValue) {
  if (AValue < 10) return QString::number(AValue);
  if (AValue < 36) return QString(QChar(u'A' + (AValue - 10)));
  return QStringLiteral("1");
}

// Tries a plain number first, so "12" gives 12, then one capital letter: "B" gives 'B' - 'A' + 10
// = 11. Negative numbers, lower-case letters and other texts give 1.
int TConvert::AlphaToInt(const QString& AValue) {
  qint32 n = 0;
  if (TryStrToInt(AValue, n) && n >= 0) return n;
  if (AValue.size() == 1 && AValue.at(0) >= QLatin1Char('A') && AValue.at(0) <= QLatin1Char('Z'))
    return AValue.at(0).unicode() - u'A' + 10;
  return 1;
}

QString TConvert::PhoneNumberToMobile(const QString& ANumber) {
  QString digits = DigitsOnly(ANumber.trimmed(), true);
  // The prefix is cut only from an 11-digit text: 48123456789 becomes 123456789, while a
  // nine-digit number that happens to begin with 48 stays whole.
  if (digits.size() == 11 && digits.startsWith(QLatin1String("48"))) digits.remove(0, 2);
  return digits;
}

QString TConvert::EncodingToStr(TTextEncoding AEncoding) {
  switch (AEncoding) {
    case TTextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TTextEncoding::Ansi:
    case TTextEncoding::Windows1250: return QStringLiteral("Cp1250");
    // ISO-8859-1 agrees with ASCII in its first 128 codes, so ASCII text reads the same under that
    // name.
    case TTextEncoding::Ascii: return QStringLiteral("ISO-8859-1");
    default: return QString();
  }
}

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

QString WithoutTrailingSeparators(const QString& APath) {
  QString p = APath;
  while (p.size() > 1 && IsSeparator(p.back())) p.chop(1);
  return p;
}

}  // namespace

// Keeps what follows the last slash, backslash or colon, then raises EArgumentException if that is
// blank, "." or "..", or holds a null character. "a/b.txt" gives "b.txt", while "a/.." raises.
QString SafeFileName(const QString& AName) {
  qsizetype cut = -1;
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (IsSeparator(AName.at(i)) || AName.at(i) == QLatin1Char(':')) cut = i;
  const QString name = AName.mid(cut + 1);
  if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QChar(0)))
    throw EArgumentException(QStringLiteral("Niedozwolona nazwa pliku: \"%1\".").arg(AName));
  return name;
}

QString PathJoin(const QString& AFolder, const QString& AName) {
  const QString folder = WithoutTrailingSeparators(AFolder);
  const QString name = SafeFileName(AName);
  // The root kept its slash, and a second one would give "//name".
  if (folder == QLatin1String("/")) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString URLPathJoin(const QString& APath, const QString& AName) {
  QString path = APath;
  while (!path.isEmpty() && IsSeparator(path.back())) path.chop(1);
  return path + QLatin1Char('/') + AName;
}

QString PathDelimOf(const QString& APath) {
  // One forward slash anywhere decides for "/"; a path with no separator at all gives the
  // backslash.
  return APath.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
}

QString FileNameOf(const QString& APath) {
  qsizetype cut = -1;
  for (qsizetype i = 0; i < APath.size(); ++i)
    if (IsSeparator(APath.at(i)) || APath.at(i) == QLatin1Char(':')) cut = i;
  return APath.mid(cut + 1);
}

QString BaseNameOf(const QString& APath) {
  const QString name = FileNameOf(APath);
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and a name that starts with its only
  // dot gives an empty text.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString ShortFileName(const QString& APath, int AMaxLen) {
  const QString name = FileNameOf(APath);
  if (name.size() <= AMaxLen) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  const QString base = dot < 0 ? name : name.left(dot);
  const qsizetype keep = std::max<qsizetype>(0, (AMaxLen - ext.size() - 3) / 2);
  return base.left(keep) + QStringLiteral("...") + base.right(keep + 1) + ext;
}

std::function<bool(const QString&, const QString&, QString&)> TChooseFolderHooks::BrowseForFolder;
std::function<QString(const QString&, const QString&)> TChooseFolderHooks::SettingStr;
std::function<void(const QString&, const QString&)> TChooseFolderHooks::SetSetting;

bool ChooseFolder(QString& AFolder) {
  // Cleared before anything can fail, so after a false result the caller finds an empty text and
  // not its earlier folder.
  AFolder.clear();
  if (!TChooseFolderHooks::BrowseForFolder) return false;
  const QString setting = QStringLiteral("LAST_FOLDER_PATH");
  const QString start =
      TChooseFolderHooks::SettingStr ? TChooseFolderHooks::SettingStr(setting, QString()) : QString();
  QString folder;
  if (!TChooseFolderHooks::BrowseForFolder(QStringLiteral("Wybierz folder docelowy..."), start, folder) ||
      folder.isEmpty())
    return false;
  AFolder = folder;
  // Stored only after a real choice, so cancelling keeps the remembered folder as the next
  // starting point.
  if (TChooseFolderHooks::SetSetting) TChooseFolderHooks::SetSetting(setting, folder);
  return true;
}

QString SizeAsText(std::int64_t ABytes) {
  double value = static_cast<double>(ABytes);
  QString unit = QStringLiteral("B");
  // Both limits are exclusive: exactly 1024 bytes is still shown in B, and exactly 1048576 as 1024
  // KB. MB is the largest unit.
  if (ABytes > 1048576) {
    value /= 1048576.0;
    unit = QStringLiteral("MB");
  } else if (ABytes > 1024) {
    value /= 1024.0;
    unit = QStringLiteral("KB");
  }
  return FloatToStrF(value, TFloatFormat::ffFixed, 15, 2) + QLatin1Char(' ') + unit;
}
