#pragma once
// Conversions between the client's values and the texts that travel to the
// application server: numbers with "." as decimal separator, dates
// "yyyy-mm-dd", the NULL marker, quoted IN lists, field lists with aliases,
// WHERE joining, base-36 numbers, sex letters and the inflation of
// compressed replies.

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
// S with every "," replaced by ".".
QString CommaToDot(const QString& S);
// The decimal text of the integer in S (trimmed), else that of ADefault,
// else "0".
QString IntStrDef(const QString& S, const QString& ADefault);

// --------------------------------------------------- lists, fields, WHERE

// AList, a comma list of values, as "('v1','v2',...)" with blanks removed and
// inner apostrophes doubled; ACount receives the number of values. Empty and
// 0 for a blank list.
QString SQLQuotedInList(const QString& AList, int& ACount);
QString SQLQuotedInList(const QString& AList);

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

// --------------------------------------------------------- base conversions

// AValue in ABase (2..36, digits "0-9a-z"), padded with "0" to AMinLength;
// empty for a bad base or a negative value.
QString IntToBase(qint64 AValue, int ABase, int AMinLength);
// S read in ABase; -1 when a character is not a digit (capitals included) or
// the value leaves the 64-bit range; 0 for an empty S.
qint64 BaseToInt(const QString& S, int ABase);
// Every UTF-16 unit of S as two base-36 digits.
QString EncodeBase36Pairs(const QString& S);
// The reverse of EncodeBase36Pairs. An odd length, or a pair that is no
// base-36 number, is shown as an error box and gives an empty text.
QString UCP(const QString& S);

// -------------------------------------------------------------- sex letters

enum class TSex { Unknown = 0, Male = 1, Female = 2 };
TSex SexFromChar(const QString& S);
QString SexToChar(TSex ASex);

// ------------------------------------------------------- compressed replies

// The largest text ZDecompressStr inflates to by default.
constexpr qsizetype MaxInflatedSize = 64 * 1024 * 1024;

// The first two bytes of S in the wire code page are the zlib header 78 9C.
bool IsZlibData(const QString& S);
// S as wire bytes, inflated, and read back in the wire code page. A stream
// that is no valid zlib data, or inflates beyond AMaxSize bytes, raises.
QString ZDecompressStr(const QString& S, qsizetype AMaxSize = MaxInflatedSize);
