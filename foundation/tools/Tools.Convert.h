#pragma once
// Tools.Convert: small conversions between the windows and the server, and the
// path and size routines used when files are saved, attached or exported.
//
// Paths are built with "/" (Qt takes it on every system). Names of files that
// come from the server go through SafeFileName before they reach a path.

#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/core/CodePages.h"

// What the converters and the recipient checks read of a message recipient
// (the generic user of the data model): its key and its descriptor. The data
// model fills it from its own objects.
struct TRecipient {
  int Who = 0;    // the kind: 1 student, 2 teacher, 4 dean's office employee
  int WhoID = 0;  // the person's id
  QString Name;
  QString Forename;
  QString Email;
  QString Mobile;
  QString IDFiled;  // the album number, teacher code or login
  bool Archival = false;

  // Who, "_", WhoID: the key of a recipient set.
  QString KeyText() const { return QString::number(Who) + QLatin1Char('_') + QString::number(WhoID); }
};

class TConvert {
public:
  // The recipients of the rows of a result table (columns WHO, WHO_ID, NAME,
  // FORENAME, EMAIL, MOBILE, IDFIELD) by their key. ACell gives a row's value
  // of a column. A key that comes again keeps its first row.
  static QMap<QString, TRecipient> DBTableToGenericUserDict(
      int ARowCount, const std::function<QString(int ARow, const QString& AColumn)>& ACell);
  // One recipient of the server's mail procedure: Email, ",", Who, ",", WhoID.
  static QString UserToAPMailUser(const TRecipient& AUser);
  // One recipient of the server's SMS procedure: Mobile, ",", Who, ",", WhoID.
  static QString UserToAPSMSUser(const TRecipient& AUser);

  // The value of AHex read as a hexadecimal number; EConvertError
  // "Conversion error: <position>" for a text that does not read.
  static int HexToInt(const QString& AHex);
  // One base-36 digit: 0-9 as their text (a negative value with its sign),
  // 10-35 as "A"-"Z", 36 and above as "1".
  static QString IntToAlpha(int AValue);
  // A non-negative integer text gives its value, "A"-"Z" give 10-35, anything
  // else 1.
  static int AlphaToInt(const QString& AValue);
  // The digits of ANumber; an 11-digit number beginning with "48" loses it.
  static QString PhoneNumberToMobile(const QString& ANumber);
  // The encoding's name as the server expects it: "UTF-8", "Cp1250",
  // "ISO-8859-1" (ASCII), empty for any other.
  static QString EncodingToStr(TTextEncoding AEncoding);
  // The towns of a town-size key, as the town-size dictionary lists them
  // (installed by the dictionaries at start).
  static std::function<QString(const QString& AKey)> TownSizeTowns;
  // AQuery with " and TOWN_SIZE in (<towns>)" for the chosen item of the
  // town-size combo box (index and key); the first item means no filter.
  static QString TownFilterToTownsizeFilter(int AItemIndex, const QString& AKey, const QString& AQuery);
  static QString BoolToOnOff(bool AValue) { return AValue ? QStringLiteral("ON") : QStringLiteral("OFF"); }
};

// Folder, "/", then the name; the name must be a plain file name (SafeFileName).
QString PathJoin(const QString& AFolder, const QString& AName);
// Server-side paths: Path without a trailing separator, "/", then Name.
QString URLPathJoin(const QString& APath, const QString& AName);
// "/" when APath holds one, otherwise "\".
QString PathDelimOf(const QString& APath);
// The part after the last "/", "\" or ":" (the whole text when there is none).
QString FileNameOf(const QString& APath);
// FileNameOf without its extension (from the last ".").
QString BaseNameOf(const QString& APath);
// The name of a file that comes from outside (the server, an attachment):
// its last path component under both separators. A name that is then empty,
// "." or ".." raises EArgumentException.
QString SafeFileName(const QString& AName);
// The file name of APath, shortened to "start...end.ext" when longer than AMaxLen.
QString ShortFileName(const QString& APath, int AMaxLen);
// "%f %s" with two decimals: bytes up to 1024 in B, up to 1048576 in KB, else MB.
QString SizeAsText(std::int64_t ABytes);

// What ChooseFolder needs of the later layers, installed at start: the folder
// picker (title, start folder, chosen folder; false when cancelled) and the
// user's settings (read with a default; write keeping the owner).
struct TChooseFolderHooks {
  static std::function<bool(const QString& ATitle, const QString& AStart, QString& AFolder)> BrowseForFolder;
  static std::function<QString(const QString& AName, const QString& ADefault)> SettingStr;
  static std::function<void(const QString& AName, const QString& AValue)> SetSetting;
};
// Lets the user pick a folder, starting at the one chosen last time; the
// choice is remembered in the setting LAST_FOLDER_PATH.
bool ChooseFolder(QString& AFolder);
