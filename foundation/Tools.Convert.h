#pragma once
// Tools.Convert: small conversions between the windows and the server, and the
// path and size routines used when files are saved, attached or exported.
//
// Paths are built with "/" (Qt takes it on every system). Names of files that
// come from the server go through SafeFileName before they reach a path.

#include <QString>
#include <cstdint>

#include "platform/core/CodePages.h"

class TConvert {
public:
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
