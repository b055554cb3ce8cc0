#pragma once
// Conversions between the client's values and the texts that travel to the
// application server: numbers with "." as decimal separator, dates
// "yyyy-mm-dd", the NULL marker, quoted IN lists, field lists with aliases,
// WHERE joining, base-36 numbers, sex letters and the inflation of
// compressed replies.

#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"

#include <QString>

// ------------------------------------------------------------------ numbers

// S read as a number (either "." or "," as separator) and written again in
// the program's format; ADefault written the same way when S is no number.
QString DBFloatStr(const QString& S, double ADefault);
// S read as a number with either separator, or ADefault.
double DBStrToFloatDef(const QString& S, double ADefault);

// S as an SQL number: "0" when S is blank, otherwise S must be a decimal
// number (sign, digits, one "." or ",", optional exponent; blanks around) and
// is given with "." as separator. Any other text raises EConvertError, so
// that it never reaches a statement.
QString SQLFloatStr(const QString& S);
// AValue with exactly ADecimals digits after ".", fixed notation, no
// grouping. A value that is not finite raises EConvertError.
QString SQLFloat(int ADecimals, double AValue);
// DBFloatStr's value as an amount with and without the currency.
QString DBAmountAsCurrencyStr(const QString& S, double ADefault);
QString DBAmountAsStr(const QString& S, double ADefault);
// S with every "," replaced by ".".
QString CommaToDot(const QString& S);
// The decimal text of the integer in S (trimmed), else that of ADefault,
// else "0".
QString IntStrDef(const QString& S, const QString& ADefault);

// -------------------------------------------------------------------- dates

// Sets the process-wide date formats every date text relies on: short date
// "yyyy-MM-dd", long date "d MMMM yyyy", separators "-" and ":". Done when
// the program starts (also when this unit is first linked in).
void InitDbConvertFormats();

// "yyyy-mm-dd hh:nn:ss.z" (z: milliseconds without leading zeros).
QString SQLDateTime(TDateTime AValue);
// "yyyy-mm-dd".
QString SQLDate(TDateTime AValue);
// SQLDate of AValue, or ADefault when AValue is 0.
QString SQLDateOr(const QString& ADefault, TDateTime AValue);
// Both trimmed; "23:59" becomes "23:59:59"; "NULL" for the NULL marker as
// date; date + " " + time for a date; empty for an empty date. A date that
// is neither a readable date nor NOW/TODAY/YESTERDAY/TOMORROW, or a time
// that is not a readable time, raises EConvertError: the text goes into a
// statement literal.
QString SQLDateTimeStr(const QString& ADate, const QString& ATime);
// The date of S as "yyyy-mm-dd", or empty: NOW (quotes around allowed) is
// the server's current time; "null", an empty text and a text that is no
// date give an empty result. Never raises.
QString DBDateStr(const QString& S);
TDateTime DBStrToDateDef(const QString& S, TDateTime ADefault);
TDateTime DBStrToDateTimeDef(const QString& S, TDateTime ADefault);

// --------------------------------------------------- lists, fields, WHERE

// AList, a comma list of values, as "('v1','v2',...)" with blanks removed and
// inner apostrophes doubled; ACount receives the number of values. Empty and
// 0 for a blank list.
QString SQLQuotedInList(const QString& AList, int& ACount);
QString SQLQuotedInList(const QString& AList);

// "(" + the items AFrom..ATo (0-based; positions outside the list skipped)
// joined by "," + ")". The items go in as they are: callers pass ids.
QString StringsToInList(const TStrings& AStrings, int AFrom, int ATo);

// S padded with blanks on the right and cut to exactly N characters.
QString PadRightTo(const QString& S, int N);
// Each item of the comma list AFields trimmed and, when it holds no ".",
// prefixed by AAlias + "."; joined by ",".
QString PrefixFields(const QString& AAlias, const QString& AFields);
// Each item trimmed and cut after its first "."; joined by ",".
QString StripFieldPrefixes(const QString& AFields);
// AWhere joined with ACondition (a connective at the join is kept from the
// condition; AWhere is put in parentheses unless it already is).
QString AddWhereCondition(const QString& AWhere, const QString& ACondition);

bool IsNULLStr(const QString& S);
bool IsNULLOrEmpty(const QString& S);
// A key text that names something: neither empty, "NULL" nor "0".
bool KeyIsSet(const QString& AKey);
// AText when it holds more than blanks, else ADefault.
QString TextOrDefault(const QString& AText, const QString& ADefault);

// --------------------------------------------------------- base conversions

// AValue in ABase (2..36, digits "0-9a-z"), padded with "0" to AMinLength;
// empty for a bad base or a negative value.
QString IntToBase(qint64 AValue, int ABase, int AMinLength);
// S read in ABase; -1 when a character is not a digit (capitals included) or
// the value leaves the 64-bit range; 0 for an empty S.
qint64 BaseToInt(const QString& S, int ABase);
// Every UTF-16 unit of S as two base-36 digits. A character of code 1296 or
// more has no two-digit form: it raises EConvertError rather than giving a
// text that UCP cannot read back.
QString EncodeBase36Pairs(const QString& S);
// The reverse of EncodeBase36Pairs. An odd length, or a pair that is no
// base-36 number, is shown as an error box and gives an empty text.
QString UCP(const QString& S);

// -------------------------------------------------------------- sex letters

// A type of this unit's own, apart from the student model's sex.
namespace DbConvert {
enum class TSex { Unknown = 0, Male = 1, Female = 2 };
}
// "M" Male, "K" Female (exact), anything else Unknown.
DbConvert::TSex SexFromChar(const QString& S);
QString SexToChar(DbConvert::TSex ASex);

// ------------------------------------------------------- compressed replies

// The largest text ZDecompressStr inflates to by default.
constexpr qsizetype MaxInflatedSize = 64 * 1024 * 1024;

// The first two bytes of S in the wire code page are the zlib header 78 9C.
bool IsZlibData(const QString& S);
// S as wire bytes, inflated, and read back in the wire code page. A stream
// that is no valid zlib data, or inflates beyond AMaxSize bytes, raises.
QString ZDecompressStr(const QString& S, qsizetype AMaxSize = MaxInflatedSize);
// The same on the bytes themselves.
QByteArray ZDecompressBytes(const QByteArray& AData, qsizetype AMaxSize = MaxInflatedSize);
