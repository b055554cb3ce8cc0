#pragma once
// LibStrings: the class-less text routines of the program.
//
// All texts are QString (UTF-16). Positions are 1-based, as everywhere in the
// program. Case-insensitive comparisons use the comparison of the user's
// language (AnsiSameText, AnsiUpperCase); trimming is the runtime's Trim. The Polish letter case of this unit (UpperCasePL and friends)
// never changes a text's length.
//
// Number texts never depend on the process locale: they follow the program's
// own format settings (decimal comma, "zł", 2 currency decimals).

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class TStrings;

using TArrayOfString = QStringList;

// ---------------------------------------------------------------------------
// Error box
// ---------------------------------------------------------------------------
// A few routines report a bad argument to the user in an error box and go on
// (FormatStrArray, StrAsSurname, a TStringListEx freed while referenced): an
// error through the message seam (platform/core/Messages.h).
void ShowErrorBox(const QString& AText);

// ---------------------------------------------------------------------------
// Substrings and choices
// ---------------------------------------------------------------------------
QString StrLeft(const QString& S, int N);
QString StrRight(const QString& S, int N);
QString MidStrOrAll(const QString& S, int Index, int Count);
QString DropRight(const QString& S, int N);
QString Abbreviate(const QString& S, int N);
QString ShortenWith(const QString& S, int N, const QString& Suffix = QString());
QString IfThenStr(bool Flag, const QString& A, const QString& B = QString());
QString TrimOrDefault(const QString& S, const QString& Default);
QString TrimInto(const QString& S, QString& Target);

// ---------------------------------------------------------------------------
// Searching, counting, comparing
// ---------------------------------------------------------------------------
int PosStore(const QString& Sub, const QString& S, int& P);
int LengthStore(const QString& S, int& L);
int PosFrom(const QString& S, const QString& Sub, int Index);
int PosNth(const QString& S, const QString& Sub, int N);
int PosNthBack(const QString& S, const QString& Sub, int N);
int CountStr(const QString& S, const QString& Sub);
int CountStrOutsideQuotes(const QString& S, const QString& Sub);
bool ContainsTextNoCase(const QString& S, const QString& Sub);
bool ContainsTextCase(const QString& S, const QString& Sub);
bool StartsTextNoCase(const QString& Prefix, const QString& S);
bool EqualNoCase(const QString& A, const QString& B);
bool AllCharsIn(const QString& S, const QString& Chars);
bool IsIdentText(const QString& S);
bool ListsIntersect(const QString& A, const QString& B, const QString& Sep);

// ---------------------------------------------------------------------------
// Replacing and removing
// ---------------------------------------------------------------------------
QString ReplaceAll(const QString& Old, const QString& New, const QString& S, bool IgnoreCase = true);
QString ReplaceExact(const QString& S, const QString& Old, const QString& New);
QString ReplaceChar(QChar OldCh, QChar NewCh, const QString& S);
QString ReplaceIfEqual(const QString& S, const QString& Value, const QString& Replacement);
void AssignIfEqual(QString& S, const QString& Value, const QString& Replacement);
QString RemoveChar(const QString& S, QChar Ch);
QString RemoveChars(const QString& S, const QString& Chars);
QString RemoveLineBreaks(const QString& S);
QString RemoveCRLF(const QString& S);
QString RemoveControlChars(const QString& S, bool Remove = true);
QString KeepLowerAlnumDash(const QString& S);
QString RemoveTextNoCase(const QString& S, const QString& Sub, bool Trim = false);
QString RemoveLeadingText(const QString& S, const QString& Prefix, int Times = 0);
QString RemoveTrailingText(const QString& S, const QString& Suffix, int Times = 0);
QString PadLeftText(const QString& S, const QString& Pad, int Width);
QString PrependTimes(const QString& S, const QString& Pad, int Count);
QString EnsureSuffix(const QString& S, const QString& Suffix);
QString RemoveZeroTime(const QString& S);

// The text of a zero time of day that RemoveZeroTime cuts out of date-time
// texts. Made from the long time format at start; the login window replaces it
// with the text the SQL dialect driver gives.
extern QString ZeroTimeText;
// A long time format with every hour, minute and second letter turned into "0",
// followed by ".0" ("hh:nn:ss" gives "00:00:00.0").
QString MakeZeroTimeText(const QString& ALongTimeFormat);

// ---------------------------------------------------------------------------
// Trimming at a character
// ---------------------------------------------------------------------------
QString TrimLeftChar(const QString& S, QChar Ch, bool TrimBlanks = true);
QString TrimRightChar(const QString& S, QChar Ch, bool TrimBlanks = true);
QString StripEnclosingChar(const QString& S, QChar Ch, bool TrimBlanks = true);
QString RemoveTrailingChar(const QString& S, QChar Ch, bool All = false);
QString TrimLeftLineBreaks(const QString& S);
QString TrimRightLineBreaks(const QString& S, bool TrimBlanks = true);
QString DeleteToChar(const QString& S, QChar Ch, bool TrimBlanks = true);
QString DeleteFromChar(const QString& S, QChar Ch, bool TrimBlanks = true);
QString DeleteFromLastChar(const QString& S, QChar Ch);
QString CutToChar(QString& S, QChar Ch);
QString CutToken(QString& S, const QString& Sep);
QString DeleteTrim(QString& S, int Index, int Count, bool TrimFirst = true);

// ---------------------------------------------------------------------------
// Items of delimited texts (numbered from 1)
// ---------------------------------------------------------------------------
QString GetToken(const QString& S, const QString& Sep, int N);
QString TokenFromRight(const QString& S, const QString& Sep, int N);
int TokenAsInt(const QString& S, int N, int Default = 0);
QString GetTokenOutsideQuotes(const QString& S, QChar Sep, int N);
// Calls AItem(start, length), 0-based, for every item of S cut at ASep where it
// stands outside single and double quotes (each kind toggled by its own
// character while the other is not open) and, with AParentheses, outside
// parentheses (where quotes are plain text). The rest after the last separator
// is passed too, even when empty. AItem returns false to stop.
void ScanItemsOutsideQuotes(QStringView S, QChar ASep, bool AParentheses,
                            const std::function<bool(qsizetype, qsizetype)>& AItem);
QString ReplaceToken(const QString& S, const QString& NewItem, const QString& Sep, int N);
QString AppendDelimited(const QString& A, const QString& B, const QString& Delim);
void DistinctItems(QString& S, bool TrimItems = true, bool KeepAggregates = true,
                   const QString& Sep = QStringLiteral(","));
// Text: the comma text of every item found at least twice (letter case
// ignored), once each, sorted; true when there is one.
bool FindDuplicates(const TStrings& List, QString& Text);
void SplitOutsideQuotes(const QString& S, QChar Sep, TStrings& List, int MinIndex = 0);
void SplitByText(const QString& S, const QString& Sep, TStrings& List);
TArrayOfString SplitToArray(const QString& Sep, const QString& S, int MaxCount = 0);
QString JoinStrings(const QStringList& Items, const QString& Sep);

// ---------------------------------------------------------------------------
// Formatting and files
// ---------------------------------------------------------------------------
QString FormatStrArray(const QString& Format, const TArrayOfString& Args);
QString Copy_1(const QString& S, int Index, const QString& finishChars);
// Writes S as the lines of a string list (CR LF, the ANSI code page, no byte
// order mark); Sep, when given, marks the line breaks; Wrap without Sep breaks
// lines longer than 80 characters at a blank. A file that cannot be written
// raises EFCreateError.
void SaveTextToFile(const QString& S, const QString& FileName, bool Wrap = false,
                    const QString& Sep = QString());

// ---------------------------------------------------------------------------
// Integer texts
// ---------------------------------------------------------------------------
QString IntAsStr(int V);
QString IntAsStr(qint64 V);
// Reads blanks, an optional sign and decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X". Anything else (trailing blanks too), or a value
// outside the 32-bit range, gives Default.
int StrAsIntDef(const QString& S, int Default = 0);
qint64 StrAsInt64Def(const QString& S, qint64 Default = 0);
// The same reading; a bad text raises EConvertError.
int StrAsInt(const QString& S);

// ---------------------------------------------------------------------------
// Decimal texts
// ---------------------------------------------------------------------------
enum class TRoundPolicy { rpDefault, rpDown, rpCut };
using enum TRoundPolicy;

double StrAsFloatDef(const QString& S, double Default = 0);
double StrAsFloat(const QString& S);
double StrAsFloatDefDot(const QString& S, double Default = 0);
QString FixDecimalSeparator(const QString& S);
QString NumberCharsOnly(const QString& S, bool NoMinus = false);
QString DigitsOnly(const QString& S, bool NoMinus = false);
QString FloatAsStr(double Value, int Decimals = -1);
QString FloatAsStrDot(double Value, int Decimals = -1);
QString FormatDecimalStr(const QString& S, int N, TRoundPolicy Policy = rpDefault);
QString RoundDecimalStr(double Value, int Precision, int Decimals);
QString FloatAsStrCut(double Value, int N, TRoundPolicy Policy = rpDefault);

// ---------------------------------------------------------------------------
// Amounts, words and numerals
// ---------------------------------------------------------------------------
QString AmountAsStr(double Value);
QString AmountAsCurrencyStr(double Value);
// The amount rounded to the sub-unit first, the sign written once:
// -50.5 gives "minus pięćdziesiąt zł 50/100 gr". Raises EConvertError for
// amounts that are not finite or too large to count in sub-units.
QString AmountInWords(double Value, const QString& CurrencyWord, const QString& SubUnitWord);
QString NumberInWords(qint64 Value);
QString PluralPL(qint64 Count, const QString& One, const QString& Few, const QString& Many = QString());
QString IntAsRoman(int V);

// ---------------------------------------------------------------------------
// Polish letters, diacritics and encodings
// ---------------------------------------------------------------------------
QChar UpperCaseCharPL(QChar Ch);
QChar LowerCaseCharPL(QChar Ch);
QString UpperCasePL(const QString& S);
QString LowerCasePL(const QString& S);
QString FirstUpper(const QString& S);
QString PolishSortKey(const QString& S);
// Sub and S are 8-bit texts in the ANSI code page.
int PosNoCasePL(const QByteArray& Sub, const QByteArray& S);
QChar BaseLetter(QChar Ch);
QString RemoveDiacritics(const QString& S);
// Turns S itself into its base letters and gives the result.
QString RemoveDiacriticsInPlace(QString& S);
QString ASCIICharText(QChar Ch);
QString ToASCIIText(const QString& S);
QString ToISO88592(const QString& S);
// The Polish letters as numeric character references; no other character is
// touched (for texts already in markup form).
QString HtmlEncodePL(const QString& S);
// For data put inside HTML or XML: "&", "<", ">", the double and the single
// quote escaped, then the Polish letters as HtmlEncodePL writes them.
QString HtmlEscapePL(const QString& S);
// The 8-bit text of S in a Windows code page (1250, 852 or 28592 for
// ISO-8859-2); characters the code page lacks become "?". Raises
// EConvertError for a code page the program does not carry.
QByteArray ToCodePage(const QString& S, int CodePage);
QString StrAsSurname(const QString& S, bool RomanWords = false);
