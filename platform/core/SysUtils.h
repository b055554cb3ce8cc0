#pragma once
// The runtime basics of the program: exceptions, the format settings, the
// number texts, the printf-like Format and the text comparisons.
//
// Every number text here is made and read by our own code from the explicit
// TFormatSettings; nothing depends on the process locale (the C locale, which
// Qt sets from the environment, is never consulted).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <initializer_list>
#include <variant>

class Exception : public std::exception {
public:
  explicit Exception(const QString& AMessage = QString());
  ~Exception() override = default;

  const QString& Message() const noexcept { return FMessage; }
  void SetMessage(const QString& AMessage);

  // The class name as the program shows it in logs ("Exception", "EAbort", ...).
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Declares a descendant with a constructor taking the message and its class name.
#define TARVO_DECLARE_EXCEPTION(Name, Base)                                  \
  class Name : public Base {                                                 \
  public:                                                                    \
    using Base::Base;                                                        \
    QString ClassName() const override { return QStringLiteral(#Name); }     \
  }

TARVO_DECLARE_EXCEPTION(EAbort, Exception);
// A text that does not read as a number or date, a bad Format pattern.
TARVO_DECLARE_EXCEPTION(EConvertError, Exception);
TARVO_DECLARE_EXCEPTION(EArgumentException, Exception);
TARVO_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
TARVO_DECLARE_EXCEPTION(ENotSupportedException, Exception);
TARVO_DECLARE_EXCEPTION(EInvalidOperation, Exception);
// Arithmetic faults: division by zero, overflow, invalid operation.
TARVO_DECLARE_EXCEPTION(EMathError, Exception);
TARVO_DECLARE_EXCEPTION(EZeroDivide, EMathError);
TARVO_DECLARE_EXCEPTION(EOverflow, EMathError);
TARVO_DECLARE_EXCEPTION(EInvalidOp, EMathError);
// File and stream failures.
TARVO_DECLARE_EXCEPTION(EInOutError, Exception);
TARVO_DECLARE_EXCEPTION(EStreamError, Exception);
TARVO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
TARVO_DECLARE_EXCEPTION(EFCreateError, EStreamError);
// Index and duplicate errors of the lists.
TARVO_DECLARE_EXCEPTION(EListError, Exception);
TARVO_DECLARE_EXCEPTION(EStringListError, EListError);

// Raises the silent abort.
[[noreturn]] void Abort();

// ---------------------------------------------------------------- settings

// The regional settings every number and date text is made with. A plain
// value; PolishFormatSettings() gives the fixed settings of the program and
// FormatSettings() the process-wide object that the program sets at start.
struct TFormatSettings {
  QChar DecimalSeparator = u',';
  // The Polish regional settings group digits with a non-breaking space.
  QChar ThousandSeparator = QChar(0x00A0);
  QString CurrencyString = QStringLiteral("zł");
  int CurrencyDecimals = 2;
  // 0 "zł1", 1 "1zł", 2 "zł 1", 3 "1 zł".
  int CurrencyFormat = 3;
  // 0 "(zł1)" 1 "-zł1" 2 "zł-1" 3 "zł1-" 4 "(1zł)" 5 "-1zł" 6 "1-zł" 7 "1zł-"
  // 8 "-1 zł" 9 "-zł 1" 10 "1 zł-" 11 "zł 1-" 12 "zł -1" 13 "1- zł" 14 "(zł 1)" 15 "(1 zł)".
  int NegCurrFormat = 8;
  QChar ListSeparator = u';';

  QChar DateSeparator = u'-';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
  QString LongDateFormat = QStringLiteral("d MMMM yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  // Two-digit years are placed in the century window ending this many years
  // after the current year.
  int TwoDigitYearCenturyWindow = 50;

  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  // Sunday first, as DayOfWeek counts.
  std::array<QString, 7> ShortDayNames;
  std::array<QString, 7> LongDayNames;
};

// The fixed Polish settings of the program.
TFormatSettings PolishFormatSettings();

// The process-wide settings (initially the Polish ones). Not thread-safe to
// change; the program sets them once at start.
TFormatSettings& FormatSettings();

// ----------------------------------------------------------- integer texts

QString IntToStr(qint64 AValue);
// Upper-case hexadecimal digits, at least ADigits of them.
QString IntToHex(quint64 AValue, int ADigits = 1);

// Reads an integer: blanks before it, an optional sign, then decimal digits,
// or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may follow
// (trailing blanks included). Returns 0 on success, otherwise the 1-based
// position of the first character that does not fit: the digit at which the
// value leaves the type's range, or the length + 1 when the text ends before
// any digit.
int ValInt32(const QString& S, qint32& AValue);
int ValInt64(const QString& S, qint64& AValue);

bool TryStrToInt(const QString& S, qint32& AValue);
bool TryStrToInt64(const QString& S, qint64& AValue);
qint32 StrToInt(const QString& S);  // EConvertError on a bad text
qint64 StrToInt64(const QString& S);
qint32 StrToIntDef(const QString& S, qint32 ADefault);
qint64 StrToInt64Def(const QString& S, qint64 ADefault);

// ----------------------------------------------------------- decimal texts

// The shortest text with at most 15 significant digits: fixed notation when
// the value is at least 1E-5 in magnitude and has at most 15 integer digits,
// otherwise the exponent form ("1E20", "2,5E-7").
QString FloatToStr(double AValue, const TFormatSettings& AFormat = FormatSettings());

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// ffGeneral: as FloatToStr with APrecision significant digits (ADigits = the
// minimal exponent digits); ffExponent: "d.dddE+dd" with APrecision digits and
// at least ADigits exponent digits; ffFixed: ADigits decimals; ffNumber: as
// ffFixed with thousands separators; ffCurrency: the currency format with
// ADigits decimals. Fixed forms fall back to ffExponent beyond APrecision
// integer digits. Halves round away from zero on the decimal digits.
QString FloatToStrF(double AValue, TFloatFormat AFormatKind, int APrecision, int ADigits,
                    const TFormatSettings& AFormat = FormatSettings());

// Picture formatting: "0" digit or zero, "#" optional digit, "." decimal
// point, "," thousands grouping anywhere in the integer part, "E+00"/"E-00"
// exponent, quoted literals, up to three ";" sections (positive, negative,
// zero). "0.00" and "#,##0.00" are the common pictures.
QString FormatFloat(const QString& APicture, double AValue, const TFormatSettings& AFormat = FormatSettings());

// An amount with the currency decimals, no currency symbol, no grouping.
QString CurrToStr(double AValue, const TFormatSettings& AFormat = FormatSettings());

// Reads a decimal number: blanks around it, an optional sign, digits with at
// most one decimal separator (the settings' one) and an optional exponent.
// No thousands separators, no infinities or NaN.
bool TryStrToFloat(const QString& S, double& AValue, const TFormatSettings& AFormat = FormatSettings());
double StrToFloat(const QString& S, const TFormatSettings& AFormat = FormatSettings());  // EConvertError
double StrToFloatDef(const QString& S, double ADefault, const TFormatSettings& AFormat = FormatSettings());

// ------------------------------------------------------------------ Format

// One argument of Format: an integer, a floating-point number, a text or a
// character.
class TVarRec {
public:
  TVarRec(int AValue) : FValue(qint64(AValue)) {}
  TVarRec(unsigned AValue) : FValue(qint64(AValue)) {}
  TVarRec(long AValue) : FValue(qint64(AValue)) {}
  TVarRec(long long AValue) : FValue(qint64(AValue)) {}
  TVarRec(unsigned long AValue) : FValue(qint64(AValue)) {}
  TVarRec(unsigned long long AValue) : FValue(qint64(AValue)) {}
  TVarRec(double AValue) : FValue(AValue) {}
  TVarRec(const QString& AValue) : FValue(AValue) {}
  TVarRec(const char* AValue) : FValue(QString::fromUtf8(AValue)) {}
  TVarRec(const char16_t* AValue) : FValue(QString::fromUtf16(AValue)) {}
  TVarRec(QChar AValue) : FValue(QString(AValue)) {}
  TVarRec(char16_t AValue) : FValue(QString(QChar(AValue))) {}
  TVarRec(bool AValue) = delete;  // no implicit bool: say what text you want

  bool IsInteger() const { return std::holds_alternative<qint64>(FValue); }
  bool IsFloat() const { return std::holds_alternative<double>(FValue); }
  bool IsString() const { return std::holds_alternative<QString>(FValue); }
  qint64 AsInteger() const { return std::get<qint64>(FValue); }
  double AsFloat() const { return std::get<double>(FValue); }
  const QString& AsString() const { return std::get<QString>(FValue); }

private:
  std::variant<qint64, double, QString> FValue;
};

// The runtime's Format: "%" [index ":"] ["-"] [width] ["." precision] type,
// with width and precision also as "*" (taken from the arguments); "%%" is a
// percent sign. Types: d (integer; precision = minimum digits), u, x (upper-
// case hexadecimal), e (exponent, precision 15 by default), f (fixed, 2),
// g (general, 15), n (fixed with thousands separators, 2), m (currency, the
// currency decimals), s (text or character; precision = maximum length).
// A bad pattern, a missing argument or a mismatched type raises EConvertError.
QString Format(const QString& APattern, std::initializer_list<TVarRec> AArgs,
               const TFormatSettings& AFormat = FormatSettings());

// ------------------------------------------------------------- texts

// Trimming: removes every character whose code is at most that of the blank.
QString Trim(const QString& S);
QString TrimLeft(const QString& S);
QString TrimRight(const QString& S);

// ASCII-only case mapping and comparison (accented letters stand as they are).
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);
int CompareStr(const QString& A, const QString& B);  // ordinal, case significant
int CompareText(const QString& A, const QString& B);  // ordinal after ASCII upper-casing
bool SameText(const QString& A, const QString& B);

// Letter case of every letter, one character for one (never changes lengths).
QString AnsiUpperCase(const QString& S);
QString AnsiLowerCase(const QString& S);

// The comparison of the user's (Polish) language: digits before letters,
// letters alphabetically with the Polish letters after their base letter
// (a ą b c ć ... z ź ż), other accents next to their base letter; punctuation
// and blanks before digits. AnsiCompareText ignores letter case;
// AnsiCompareStr puts a small letter before its capital when all else ties.
// Results are <0, 0, >0.
int AnsiCompareText(const QString& A, const QString& B);
int AnsiCompareStr(const QString& A, const QString& B);
bool AnsiSameText(const QString& A, const QString& B);
bool AnsiSameStr(const QString& A, const QString& B);

// S in AQuote with every AQuote inside doubled.
QString AnsiQuotedStr(const QString& S, QChar AQuote);
QString QuotedStr(const QString& S);  // apostrophes
// When S starts with AQuote: the text up to the closing AQuote with doubled
// quotes undone; APos (0-based) moves past the closing quote (or to the end
// when it is missing). Otherwise the empty text and APos unchanged.
QString AnsiExtractQuotedStr(const QString& S, qsizetype& APos, QChar AQuote);
// S without its enclosing AQuote and with doubled quotes undone, or S itself
// when it does not start with AQuote.
QString AnsiDequotedStr(const QString& S, QChar AQuote);

// The decimal text of AValue with zeros in front up to ADigits digits.
QString ZeroPad(qint64 AValue, int ADigits);
