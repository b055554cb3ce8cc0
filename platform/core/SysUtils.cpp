/*
 * Converts numbers to text and back, and trims, compares and quotes strings. Decimal output runs
 * through TDecimal: ToDecimal takes the digits of a double, RoundDigits shortens them in decimal,
 * and the layout functions add the separators and signs of a TFormatSettings. FloatToStrF,
 * FormatFloat and Format all build on these helpers. Reading rests on ValIntT and TryStrToFloat,
 * around which the raising and defaulting variants are thin wrappers. The collated comparisons
 * share one weight table built on first use.
 */
#include "platform/core/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

Exception::Exception(const QString& AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8()) {}

// FUtf8 holds the same text in UTF-8, so both members must change together.
void Exception::SetMessage(const QString& AMessage) {
  FMessage = AMessage;
  FUtf8 = AMessage.toUtf8();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

// ---------------------------------------------------------------- settings

TFormatSettings PolishFormatSettings() {
  TFormatSettings f;
  f.ShortMonthNames = {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"};
  f.LongMonthNames = {"styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
                      "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  // Both day lists start with Sunday, so index 0 is niedziela.
  f.ShortDayNames = {"niedz.", "pon.", "wt.", "śr.", "czw.", "pt.", "sob."};
  f.LongDayNames = {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"};
  return f;
}

// Hands out the one shared object, so an assignment through the reference is seen by later
// callers; PolishFormatSettings gives a fresh copy instead.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings = PolishFormatSettings();
  return settings;
}

// ----------------------------------------------------------- integer texts

namespace {

// The length comes from the two pointers because std::to_chars writes no terminating zero.
QString Latin1(const char* AFirst, const char* ALast) { return QString::fromLatin1(AFirst, ALast - AFirst); }

QString ConvertError(const QString& AWhat, const QString& S) {
  // Both arguments go in with one arg call, so a "%2" inside S stays as it is and is not replaced.
  return QStringLiteral("'%1' is not a valid %2").arg(S, AWhat);
}

// Returns 0 on success, otherwise the 1-based position of the character that stopped the reading:
// "12a" gives 3. AValue is written on success only. Leading blanks are skipped, but a trailing
// blank is an error like any other character.
template <typename T>
int ValIntT(const QString& S, T& AValue) {
  using U = std::make_unsigned_t<T>;
  const qsizetype n = S.size();
  qsizetype i = 0;
  while (i < n && S[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (S[i] == u'-' || S[i] == u'+')) {
    negative = S[i] == u'-';
    ++i;
  }
  int base = 10;
  // The hexadecimal mark comes after the sign, so "-$10" reads as -16.
  if (i < n && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // No digits at all: the position just past the end is reported, 1 for an empty text and 2 for
  // "-".
  if (i >= n) return int(n + 1);
  // The negative side reaches one further, so that "-2147483648" fits 32 bits. Hexadecimal digits
  // obey the same limit.
  const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
  U acc = 0;
  for (; i < n; ++i) {
    const char16_t c = S[i].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return int(i + 1);
    // Tested before multiplying, so acc cannot wrap. In 32 bits, with 214748364 read and 8 next,
    // (2147483647 - 8) / 10 is 214748363, which is less, and the text is refused at position 10.
    if (acc > (limit - U(digit)) / U(base)) return int(i + 1);
    acc = acc * U(base) + U(digit);
  }
  // Negated while still unsigned, because the lowest value has no positive counterpart in T.
  AValue = negative ? T(U(0) - acc) : T(acc);
  return 0;
}

}  // namespace

QString IntToStr(qint64 AValue) {
  // Room for a sign and the 19 digits of the longest 64-bit value.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return Latin1(buf, r.ptr);
}

QString IntToHex(quint64 AValue, int ADigits) {
  char buf[20];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, 16);
  QString s = Latin1(buf, r.ptr).toUpper();
  // ADigits is a minimum; a longer number is not cut.
  if (s.size() < ADigits) s.prepend(QString(ADigits - s.size(), u'0'));
  return s;
}

QString ZeroPad(qint64 AValue, int ADigits) {
  // The sign is set aside and does not count towards ADigits: -5 with 2 digits gives "-05".
  QString s = IntToStr(AValue < 0 ? -AValue : AValue);
  if (s.size() < ADigits) s.prepend(QString(ADigits - s.size(), u'0'));
  return AValue < 0 ? u'-' + s : s;
}

int ValInt32(const QString& S, qint32& AValue) { return ValIntT<qint32>(S, AValue); }
int ValInt64(const QString& S, qint64& AValue) { return ValIntT<qint64>(S, AValue); }

bool TryStrToInt(const QString& S, qint32& AValue) { return ValInt32(S, AValue) == 0; }
bool TryStrToInt64(const QString& S, qint64& AValue) { return ValInt64(S, AValue) == 0; }

qint32 StrToInt(const QString& S) {
  qint32 v = 0;
  if (!TryStrToInt(S, v)) throw EConvertError(ConvertError(QStringLiteral("integer value"), S));
  return v;
}

qint64 StrToInt64(const QString& S) {
  qint64 v = 0;
  if (!TryStrToInt64(S, v)) throw EConvertError(ConvertError(QStringLiteral("integer value"), S));
  return v;
}

qint32 StrToIntDef(const QString& S, qint32 ADefault) {
  qint32 v = 0;
  return TryStrToInt(S, v) ? v : ADefault;
}

qint64 StrToInt64Def(const QString& S, qint64 ADefault) {
  qint64 v = 0;
  return TryStrToInt64(S, v) ? v : ADefault;
}

// ----------------------------------------------------------- decimal texts

namespace {

// A number as decimal digits: value = 0.Digits × 10^Exponent; no digits is zero.
struct TDecimal {
  bool Negative = false;
  // The characters '0' to '9', most significant first. Trailing zeros are stripped, so an empty
  // string is the one test for zero used below.
  std::string Digits;
  // Place of the decimal point relative to the first digit: 123.45 is "12345" with 3, and 0.05 is
  // "5" with -1.
  int Exponent = 0;
};

void StripTrailingZeros(TDecimal& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) D.Exponent = 0;
}

// The 17 significant digits that identify a double.
TDecimal ToDecimal(double AValue) {
  TDecimal d;
  // NaN and infinities come back as zero too, so a caller that must show them tests std::isfinite
  // itself.
  if (AValue == 0 || !std::isfinite(AValue)) return d;
  d.Negative = AValue < 0;
  char buf[64];
  // One digit before the point and 16 after it make the 17.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(AValue), std::chars_format::scientific, 16);
  const std::string_view text(buf, r.ptr - buf);
  const size_t e = text.find('e');
  d.Digits.push_back(text[0]);
  // Starts at 2 to step over the point in text such as "1.2345000000000000e+02".
  for (size_t i = 2; i < e; ++i) d.Digits.push_back(text[i]);
  int exp = 0;
  const char* p = text.data() + e + 1;
  const bool negExp = *p == '-';
  // The sign is skipped by hand because std::from_chars does not accept a plus.
  if (*p == '-' || *p == '+') ++p;
  std::from_chars(p, text.data() + text.size(), exp);
  // Scientific notation has one digit before the point and TDecimal has none, hence the 1: e+02
  // becomes Exponent 3.
  d.Exponent = (negExp ? -exp : exp) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps the first AKeep digits, the next one rounding half away from zero.
void RoundDigits(TDecimal& D, int AKeep) {
  if (int(D.Digits.size()) <= AKeep) return;
  // The last kept place lies more than one place above the first digit, so the value rounds to
  // zero: 0.004 to one decimal has Exponent -2 and AKeep -1. With AKeep 0 the first digit still
  // decides, so 0.6 to no decimals becomes 1.
  if (AKeep < 0) {
    D.Digits.clear();
    D.Exponent = 0;
    return;
  }
  const bool up = D.Digits[size_t(AKeep)] >= '5';
  D.Digits.resize(size_t(AKeep));
  if (up) {
    // Carries through nines: "9996" kept to 3 digits turns into "000", gets a leading 1 and a
    // higher exponent, and is then stripped to "1".
    int i = AKeep - 1;
    while (i >= 0 && D.Digits[size_t(i)] == '9') D.Digits[size_t(i--)] = '0';
    if (i < 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Exponent;
    } else {
      ++D.Digits[size_t(i)];
    }
  }
  StripTrailingZeros(D);
}

// Places outside the stored digits read as '0'. This supplies the zeros of 1200, stored as "12",
// and those after the point in 0.05.
char DigitAt(const TDecimal& D, int AIndex) {
  return AIndex >= 0 && AIndex < int(D.Digits.size()) ? D.Digits[size_t(AIndex)] : '0';
}

// The integer digits ("" for a value below 1).
QString IntegerDigits(const TDecimal& D) {
  QString s;
  for (int i = 0; i < D.Exponent; ++i) s.append(QChar(DigitAt(D, i)));
  return s;
}

QString FractionDigits(const TDecimal& D, int ACount) {
  QString s;
  // The first decimal sits at index Exponent, which is negative for small values: 0.05 has -1, so
  // two places read '0' and then '5'.
  for (int k = 0; k < ACount; ++k) s.append(QChar(DigitAt(D, D.Exponent + k)));
  return s;
}

QString Grouped(const QString& ADigits, QChar ASeparator) {
  QString s;
  const qsizetype n = ADigits.size();
  for (qsizetype i = 0; i < n; ++i) {
    s.append(ADigits[i]);
    // Counted from the right, so 1234567 gets separators after the 1 and after the 4.
    const qsizetype left = n - 1 - i;
    if (left > 0 && left % 3 == 0) s.append(ASeparator);
  }
  return s;
}

QString ExponentText(int AExponent, bool APlus, int AMinDigits) {
  QString s = ZeroPad(std::abs(AExponent), AMinDigits);
  if (AExponent < 0) return u'-' + s;
  return APlus ? u'+' + s : s;
}

QString NonFinite(double AValue) {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed notation of an already decimal value, rounded to ADecimals.
QString FixedText(TDecimal D, int ADecimals, bool AGroup, const TFormatSettings& AFormat) {
  // Keeps the integer digits plus ADecimals. IntegerDigits must run after this, since a carry can
  // lengthen the number: 9.996 to two decimals has 10 as its integer part.
  RoundDigits(D, D.Exponent + ADecimals);
  QString ints = IntegerDigits(D);
  if (ints.isEmpty()) ints = QStringLiteral("0");
  QString s = AGroup ? Grouped(ints, AFormat.ThousandSeparator) : ints;
  if (ADecimals > 0) s += AFormat.DecimalSeparator + FractionDigits(D, ADecimals);
  // Tested after rounding, so -0.001 to two decimals shows no minus.
  if (D.Negative && !D.Digits.empty()) s.prepend(u'-');
  return s;
}

QString ExponentForm(TDecimal D, int APrecision, int AExpDigits, const TFormatSettings& AFormat) {
  RoundDigits(D, APrecision);
  QString s(QChar(DigitAt(D, 0)));
  if (APrecision > 1) {
    s += AFormat.DecimalSeparator;
    for (int i = 1; i < APrecision; ++i) s.append(QChar(DigitAt(D, i)));
  }
  // One digit stands before the separator, so the shown exponent is one less than the stored one;
  // zero gets exponent 0.
  s += u'E' + ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, true, AExpDigits);
  if (D.Negative && !D.Digits.empty()) s.prepend(u'-');
  return s;
}

QString GeneralForm(double AValue, int APrecision, int AExpDigits, const TFormatSettings& AFormat) {
  TDecimal d = ToDecimal(AValue);
  RoundDigits(d, APrecision);
  if (d.Digits.empty()) return QStringLiteral("0");
  QString s;
  // Fixed notation holds while the integer digits fit the precision and at most four zeros follow
  // the point. With precision 15, 0.00001 (Exponent -4) stays fixed, 0.000001 becomes 1E-6 and
  // 1e15 becomes 1E15.
  if (d.Exponent > APrecision || d.Exponent < -4) {
    s = QChar(d.Digits[0]);
    if (d.Digits.size() > 1) s += AFormat.DecimalSeparator + QString::fromLatin1(d.Digits.substr(1));
    s += u'E' + ExponentText(d.Exponent - 1, false, AExpDigits);
  } else {
    s = IntegerDigits(d);
    if (s.isEmpty()) s = QStringLiteral("0");
    // Just the digits that exist are shown after the separator; whole numbers give zero or less
    // and get no separator.
    const int fraction = int(d.Digits.size()) - d.Exponent;
    if (fraction > 0) s += AFormat.DecimalSeparator + FractionDigits(d, fraction);
  }
  if (d.Negative) s.prepend(u'-');
  return s;
}

QString CurrencyForm(TDecimal d, int ADecimals, const TFormatSettings& AFormat) {
  const bool negative = d.Negative;
  // The magnitude is formatted alone, because the pattern decides where the sign goes.
  d.Negative = false;
  const QString n = FixedText(d, ADecimals, true, AFormat);
  // Rounded a second time to learn whether the shown amount is zero; such an amount takes the
  // positive pattern even when the value was negative.
  TDecimal rounded = d;
  RoundDigits(rounded, rounded.Exponent + ADecimals);
  const QString& c = AFormat.CurrencyString;
  if (!negative || rounded.Digits.empty()) {
    switch (AFormat.CurrencyFormat) {
      case 0: return c + n;
      case 1: return n + c;
      case 2: return c + u' ' + n;
      default: return n + u' ' + c;
    }
  }
  switch (AFormat.NegCurrFormat) {
    case 0: return u'(' + c + n + u')';
    case 1: return u'-' + c + n;
    case 2: return c + u'-' + n;
    case 3: return c + n + u'-';
    case 4: return u'(' + n + c + u')';
    case 5: return u'-' + n + c;
    case 6: return n + u'-' + c;
    case 7: return n + c + u'-';
    case 9: return u'-' + c + u' ' + n;
    case 10: return n + u' ' + c + u'-';
    case 11: return c + u' ' + n + u'-';
    case 12: return c + QStringLiteral(" -") + n;
    case 13: return n + QStringLiteral("- ") + c;
    case 14: return u'(' + c + u' ' + n + u')';
    case 15: return u'(' + n + u' ' + c + u')';
    // Pattern 8, and any number outside 0..15, ends here.
    default: return u'-' + n + u' ' + c;
  }
}

}  // namespace

QString FloatToStr(double AValue, const TFormatSettings& AFormat) {
  if (!std::isfinite(AValue)) return NonFinite(AValue);
  // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3 with the set separator, though its
  // 17 digits end in 4.
  return GeneralForm(AValue, 15, 0, AFormat);
}

QString FloatToStrF(double AValue, TFloatFormat AFormatKind, int APrecision, int ADigits,
                    const TFormatSettings& AFormat) {
  if (!std::isfinite(AValue)) return NonFinite(AValue);
  // ToDecimal delivers no more than 17 digits.
  APrecision = std::clamp(APrecision, 1, 17);
  const TDecimal d = ToDecimal(AValue);
  switch (AFormatKind) {
    case TFloatFormat::ffGeneral: return GeneralForm(AValue, APrecision, std::clamp(ADigits, 0, 4), AFormat);
    case TFloatFormat::ffExponent: return ExponentForm(d, APrecision, std::clamp(ADigits, 0, 4), AFormat);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      // More integer digits than the precision can show: 123456 with precision 4 becomes 1.235E+5,
      // written with the set separator.
      if (d.Exponent > APrecision) return ExponentForm(d, APrecision, 0, AFormat);
      TDecimal p = d;
      // The precision is applied before the decimals, so the value may be rounded twice: 2.3449
      // with precision 4 and two decimals goes to 2.345 and then to 2.35.
      RoundDigits(p, APrecision);
      const int decimals = std::clamp(ADigits, 0, 18);
      if (AFormatKind == TFloatFormat::ffCurrency) return CurrencyForm(p, decimals, AFormat);
      return FixedText(p, decimals, AFormatKind == TFloatFormat::ffNumber, AFormat);
    }
  }
  return FloatToStr(AValue, AFormat);
}

QString CurrToStr(double AValue, const TFormatSettings& AFormat) {
  return FixedText(ToDecimal(AValue), AFormat.CurrencyDecimals, false, AFormat);
}

// ------------------------------------------------------------- FormatFloat

namespace {

// The sections of a picture, cut at ";" outside quotes.
QStringList PictureSections(const QString& APicture) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : APicture) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections << current;
      current.clear();
      continue;
    }
    // Quotes stay in the section, since AnalysePicture and FillPicture must recognise the quoted
    // text themselves.
    current += c;
  }
  // Added even when empty, so the list has at least one section and index 0 is valid.
  sections << current;
  return sections;
}

// What a section asks for, counted in full before filling starts: the first placeholder can be
// written only when the number of integer places is known.
struct TPicture {
  int IntPlaces = 0;      // "0" and "#" before the decimal point
  int MinIntDigits = 0;   // places from the first "0" to the decimal point
  int FracPlaces = 0;     // places after the point
  int MinFracDigits = 0;  // up to the last "0" after the point
  bool Grouping = false;
  bool Scientific = false;
  bool ExpPlus = false;
  // Zeros after the exponent mark, the least number of exponent digits.
  int ExpDigits = 0;
};

TPicture AnalysePicture(const QString& ASection) {
  TPicture p;
  bool afterPoint = false;
  int firstZero = -1;
  QChar quote;
  for (qsizetype i = 0; i < ASection.size(); ++i) {
    const QChar c = ASection[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (p.Scientific) {
      // Past the exponent mark only quotes matter here; its zeros were counted when the mark was
      // found.
      continue;
    } else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++p.FracPlaces;
        if (c == u'0') p.MinFracDigits = p.FracPlaces;
      } else {
        // Remembers how many places precede the first "0". In "#,##0.00" that is 3 of 4 places, so
        // one integer digit is required; in "0##" all three are.
        if (c == u'0' && firstZero < 0) firstZero = p.IntPlaces;
        ++p.IntPlaces;
      }
    } else if (c == u'.') {
      afterPoint = true;
    } else if (c == u',') {
      if (!afterPoint) p.Grouping = true;
    } else if ((c == u'E' || c == u'e') && i + 1 < ASection.size() &&
               (ASection[i + 1] == u'+' || ASection[i + 1] == u'-')) {
      p.Scientific = true;
      p.ExpPlus = ASection[i + 1] == u'+';
      for (qsizetype k = i + 2; k < ASection.size() && ASection[k] == u'0'; ++k) ++p.ExpDigits;
    }
  }
  p.MinIntDigits = firstZero < 0 ? 0 : p.IntPlaces - firstZero;
  return p;
}

// The section filled with the magnitude of D (already rounded).
QString FillPicture(const QString& ASection, const TPicture& P, TDecimal D, const TFormatSettings& AFormat) {
  int exponent = 0;
  if (P.Scientific) {
    // The point is moved so that the integer places are filled and the exponent takes up the
    // difference. For 12345 in "0.00E+00" the digits are "123", Exponent goes from 5 to 1 and the
    // shown exponent is 4.
    const int intDigits = std::max(P.IntPlaces, 1);
    if (!D.Digits.empty()) {
      exponent = D.Exponent - intDigits;
      D.Exponent = intDigits;
    }
  }
  QString ints = IntegerDigits(D);
  if (ints.size() < P.MinIntDigits) ints.prepend(QString(P.MinIntDigits - ints.size(), u'0'));
  const int fracTotal = int(D.Digits.size()) - D.Exponent;
  // Shows the digits that exist, but no fewer than the "0" places and no more than all places: 1.5
  // in "0.00##" shows two decimals.
  int fracShown = std::clamp(fracTotal, P.MinFracDigits, P.FracPlaces);
  const QString frac = FractionDigits(D, fracShown);

  QString out;
  const int len = int(ints.size());
  int place = 0, fracPlace = 0;
  bool afterPoint = false, expDone = false;
  QChar quote;
  auto emitDigit = [&](int AIndex) {
    out += ints[AIndex];
    const int left = len - 1 - AIndex;
    if (P.Grouping && left > 0 && left % 3 == 0) out += AFormat.ThousandSeparator;
  };
  for (qsizetype i = 0; i < ASection.size(); ++i) {
    const QChar c = ASection[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else out += c;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (expDone && (c == u'0')) {
      // These zeros only gave the width of the exponent, which ExponentText has already written.
      continue;
    } else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        if (fracPlace < fracShown) out += frac[fracPlace];
        ++fracPlace;
      } else {
        // Digits beyond the picture's places go out with the first placeholder, so nothing is
        // lost: 1234 in "0" writes 123 here and 4 below.
        if (place == 0)
          for (int k = 0; k < len - P.IntPlaces; ++k) emitDigit(k);
        // Negative while the number has fewer digits than places; those places write nothing, so 5
        // in "##0" gives "5".
        const int index = len - P.IntPlaces + place;
        if (index >= 0) emitDigit(index);
        ++place;
      }
    } else if (c == u'.') {
      // Left out when no decimals follow: 5 in "0.##" gives "5".
      if (!afterPoint && fracShown > 0) out += AFormat.DecimalSeparator;
      afterPoint = true;
    } else if (c == u',') {
      continue;
    } else if (P.Scientific && !expDone && (c == u'E' || c == u'e') && i + 1 < ASection.size() &&
               (ASection[i + 1] == u'+' || ASection[i + 1] == u'-')) {
      out += c;
      out += ExponentText(exponent, P.ExpPlus, P.ExpDigits);
      expDone = true;
      // Steps over the sign in the picture, as ExponentText wrote the sign that applies.
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString FormatFloat(const QString& APicture, double AValue, const TFormatSettings& AFormat) {
  if (!std::isfinite(AValue)) return NonFinite(AValue);
  if (APicture.isEmpty()) return FloatToStr(AValue, AFormat);
  const QStringList sections = PictureSections(APicture);

  // Analyses a section into P and returns the magnitude of AValue rounded to the digits that
  // section can show. Each section may round differently, so this runs anew for the zero section.
  auto rounded = [&](const QString& ASection, TPicture& P) {
    P = AnalysePicture(ASection);
    TDecimal d = ToDecimal(AValue);
    d.Negative = false;
    if (P.Scientific) RoundDigits(d, std::max(P.IntPlaces, 1) + P.FracPlaces);
    else RoundDigits(d, d.Exponent + P.FracPlaces);
    return d;
  };

  TPicture p;
  int section = 0;
  // An empty second section counts as absent; the first is then used and gets a minus below.
  if (AValue < 0 && sections.size() >= 2 && !sections[1].isEmpty()) section = 1;
  TDecimal d = rounded(sections[section], p);
  // Decided after rounding, so 0.001 in "0.00;;none" gives "none".
  if (d.Digits.empty() && sections.size() >= 3 && !sections[2].isEmpty()) {
    TPicture zp;
    TDecimal zd = rounded(sections[2], zp);
    return FillPicture(sections[2], zp, zd, AFormat);
  }
  QString s = FillPicture(sections[section], p, d, AFormat);
  // The second section has to bring its own sign. A value that rounded to zero gets no minus.
  if (section == 0 && AValue < 0 && !d.Digits.empty()) s.prepend(u'-');
  return s;
}

// ------------------------------------------------------- reading decimals

bool TryStrToFloat(const QString& S, double& AValue, const TFormatSettings& AFormat) {
  const qsizetype n = S.size();
  qsizetype i = 0;
  while (i < n && S[i] == u' ') ++i;
  std::string text;
  if (i < n && (S[i] == u'-' || S[i] == u'+')) text.push_back(S[i++] == u'-' ? '-' : '+');
  // std::from_chars does not accept a leading plus, so it is dropped.
  if (!text.empty() && text[0] == '+') text.clear();
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const QChar c = S[i];
    if (c >= u'0' && c <= u'9') {
      text.push_back(char(c.unicode()));
      digits = true;
    } else if (c == AFormat.DecimalSeparator && !point) {
      text.push_back('.');
      point = true;
    } else {
      // Anything else ends the number, a thousand separator included, and the check for the end of
      // the text then refuses it.
      break;
    }
  }
  // One digit on either side of the separator is enough; a lone separator is refused.
  if (!digits) return false;
  // std::from_chars reports both too large and too small as out of range. The exponent's sign
  // tells them apart: "1e-400" reads as zero and "1e400" is refused.
  bool negativeExponent = false;
  if (i < n && (S[i] == u'e' || S[i] == u'E')) {
    text.push_back('e');
    ++i;
    if (i < n && (S[i] == u'-' || S[i] == u'+')) {
      negativeExponent = S[i] == u'-';
      if (negativeExponent) text.push_back('-');
      ++i;
    }
    bool expDigits = false;
    for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i) {
      text.push_back(char(S[i].unicode()));
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  while (i < n && S[i] == u' ') ++i;
  if (i != n) return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ptr != text.data() + text.size()) {
    if (r.ec == std::errc::result_out_of_range && negativeExponent) {
      AValue = text[0] == '-' ? -0.0 : 0.0;  // too small: zero
      return true;
    }
    return false;
  }
  if (r.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return false;
    v = text[0] == '-' ? -0.0 : 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  // AValue is left as it was whenever the result is false.
  AValue = v;
  return true;
}

double StrToFloat(const QString& S, const TFormatSettings& AFormat) {
  double v = 0;
  if (!TryStrToFloat(S, v, AFormat)) throw EConvertError(ConvertError(QStringLiteral("floating point value"), S));
  return v;
}

double StrToFloatDef(const QString& S, double ADefault, const TFormatSettings& AFormat) {
  double v = 0;
  return TryStrToFloat(S, v, AFormat) ? v : ADefault;
}

// ------------------------------------------------------------------ Format

QString Format(const QString& APattern, std::initializer_list<TVarRec> AArgs, const TFormatSettings& AFormat) {
  // Copied into a vector because an initializer list cannot be indexed.
  const std::vector<TVarRec> args(AArgs);
  auto invalid = [&]() {
    return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(APattern));
  };
  size_t next = 0;
  // Gives the argument at next and advances; width and precision stars draw from the same sequence
  // as the values.
  auto take = [&]() -> const TVarRec& {
    if (next >= args.size()) throw EConvertError(QStringLiteral("No argument for format '%1'").arg(APattern));
    return args[next++];
  };
  auto readNumber = [&](qsizetype& i, int& AValue) {
    bool any = false;
    // Set even when no digit follows, so "%.f" means precision 0 and not the default.
    AValue = 0;
    while (i < APattern.size() && APattern[i] >= u'0' && APattern[i] <= u'9') {
      // Capped, so that a long run of digits cannot overflow the int.
      AValue = std::min(AValue * 10 + (APattern[i].unicode() - u'0'), 100000);
      ++i;
      any = true;
    }
    return any;
  };
  auto starValue = [&]() {
    const TVarRec& a = take();
    if (!a.IsInteger()) throw invalid();
    return int(std::clamp<qint64>(a.AsInteger(), -100000, 100000));
  };

  QString out;
  const qsizetype n = APattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = APattern[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (++i >= n) throw invalid();
    if (APattern[i] == u'%') {
      out += u'%';
      continue;
    }
    // [index ":"]
    {
      // Reads ahead with j, because the digits may be a width. Without a ":" after them i has not
      // moved and they are read again below.
      qsizetype j = i;
      int index = 0;
      if (readNumber(j, index) && j < n && APattern[j] == u':') {
        // Later specifiers go on from here: "%1:s %s" takes arguments 1 and 2, counted from 0.
        next = size_t(index);
        i = j + 1;
      } else if (j < n && APattern[i] == u'*' && i + 1 < n && APattern[i + 1] == u':') {
        next = size_t(std::max(starValue(), 0));
        i += 2;
      }
    }
    bool left = false;
    if (i < n && APattern[i] == u'-') {
      left = true;
      ++i;
    }
    int width = 0;
    if (i < n && APattern[i] == u'*') {
      width = starValue();
      ++i;
    } else {
      readNumber(i, width);
    }
    // Only a star can give a negative width; it means left alignment.
    if (width < 0) {
      left = true;
      width = -width;
    }
    // Stays -1 when no precision is given, and each type below then puts in its own default.
    int precision = -1;
    if (i < n && APattern[i] == u'.') {
      ++i;
      if (i < n && APattern[i] == u'*') {
        precision = starValue();
        ++i;
      } else {
        readNumber(i, precision);
      }
    }
    if (i >= n) throw invalid();
    const char16_t type = QChar(APattern[i]).toLower().unicode();
    // Taken after the stars, so "%*.*f" expects the width, the precision and then the value.
    const TVarRec& a = take();
    // Floating point types accept integers as well. It may be called repeatedly, as the argument
    // has already been taken.
    auto number = [&]() -> double {
      if (a.IsFloat()) return a.AsFloat();
      if (a.IsInteger()) return double(a.AsInteger());
      throw invalid();
    };
    QString piece;
    switch (type) {
      case u'd':
      case u'u': {
        if (!a.IsInteger()) throw invalid();
        qint64 v = a.AsInteger();
        bool negative = false;
        quint64 magnitude;
        // Negative values that fit 32 bits show their 32-bit pattern: -1 gives 4294967295. Lower
        // ones show all 64 bits.
        if (type == u'u') magnitude = v < 0 && v >= INT32_MIN ? quint64(quint32(qint32(v))) : quint64(v);
        else {
          negative = v < 0;
          // Unsigned negation also covers the lowest 64-bit value.
          magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
        }
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
        piece = Latin1(buf, r.ptr);
        // Precision is the least number of digits, not counting the sign: "%.3d" of -5 gives
        // "-005".
        if (precision > piece.size()) piece.prepend(QString(precision - piece.size(), u'0'));
        if (negative) piece.prepend(u'-');
        break;
      }
      case u'x': {
        if (!a.IsInteger()) throw invalid();
        const qint64 v = a.AsInteger();
        const quint64 bits = v < 0 && v >= INT32_MIN ? quint64(quint32(qint32(v))) : quint64(v);
        piece = IntToHex(bits, std::max(precision, 1));
        break;
      }
      case u'e':
        piece = FloatToStrF(number(), TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3, AFormat);
        break;
      case u'f':
        piece = FixedText(ToDecimal(number()), precision < 0 ? 2 : std::min(precision, 18), false, AFormat);
        // ToDecimal turned a non-finite value into zero, so the text is replaced here.
        if (!std::isfinite(number())) piece = NonFinite(number());
        break;
      case u'n':
        piece = FixedText(ToDecimal(number()), precision < 0 ? 2 : std::min(precision, 18), true, AFormat);
        if (!std::isfinite(number())) piece = NonFinite(number());
        break;
      case u'g':
        piece = FloatToStrF(number(), TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 0, AFormat);
        break;
      case u'm':
        piece = std::isfinite(number())
                    ? CurrencyForm(ToDecimal(number()), precision < 0 ? AFormat.CurrencyDecimals : std::min(precision, 18), AFormat)
                    : NonFinite(number());
        break;
      case u's':
        if (!a.IsString()) throw invalid();
        piece = a.AsString();
        // For strings the precision is a maximum length.
        if (precision >= 0 && precision < piece.size()) piece.truncate(precision);
        break;
      default:
        throw invalid();
    }
    // Width only pads; a longer piece is kept whole.
    if (piece.size() < width) {
      const QString pad(width - piece.size(), u' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

// ------------------------------------------------------------- texts

QString Trim(const QString& S) {
  // Control characters count as blanks along with the space; a no-break space stays.
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= u' ') ++b;
  while (e > b && S[e - 1].unicode() <= u' ') --e;
  return b == 0 && e == S.size() ? S : S.mid(b, e - b);
}

QString TrimLeft(const QString& S) {
  qsizetype b = 0;
  while (b < S.size() && S[b].unicode() <= u' ') ++b;
  return b == 0 ? S : S.mid(b);
}

QString TrimRight(const QString& S) {
  qsizetype e = S.size();
  while (e > 0 && S[e - 1].unicode() <= u' ') --e;
  return e == S.size() ? S : S.left(e);
}

// Changes a to z only, so Polish letters stay as they are; AnsiUpperCase converts those.
QString UpperCase(const QString& S) {
  QString r = S;
  for (QChar& c : r)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return r;
}

QString LowerCase(const QString& S) {
  QString r = S;
  for (QChar& c : r)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return r;
}

int CompareStr(const QString& A, const QString& B) { return QString::compare(A, B, Qt::CaseSensitive); }

// Folds to upper case, so "_" sorts after the letters. If one text begins with the other, the
// shorter comes first.
int CompareText(const QString& A, const QString& B) {
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t a = A[i].unicode(), b = B[i].unicode();
    if (a >= u'a' && a <= u'z') a -= 32;
    if (b >= u'a' && b <= u'z') b -= 32;
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(const QString& A, const QString& B) { return A.size() == B.size() && CompareText(A, B) == 0; }

// Works character by character, so the length never changes and "ß" stays "ß".
QString AnsiUpperCase(const QString& S) {
  QString r = S;
  for (QChar& c : r) c = c.toUpper();
  return r;
}

QString AnsiLowerCase(const QString& S) {
  QString r = S;
  for (QChar& c : r) c = c.toLower();
  return r;
}

namespace {

// Collation weights of one character: the primary weight orders blanks and
// punctuation, then digits, then letters (Polish letters right after their
// base letter); the secondary weight is the upper-cased character.
struct TCollation {
  quint32 Primary[0x250];
  char16_t Folded[0x250];
  TCollation() {
    for (char16_t c = 0; c < 0x250; ++c) {
      Folded[c] = QChar(c).toUpper().unicode();
      Primary[c] = Weigh(c);
    }
  }
  // Place among the four weights reserved for a base letter. Takes the upper-cased character;
  // letters with other accents share 0 with the plain letter.
  static int PolishRank(char16_t AUpper) {
    switch (AUpper) {
      case 0x0104: case 0x0106: case 0x0118: case 0x0141: case 0x0143:
      case 0x00D3: case 0x015A: case 0x0179: return 1;  // Ą Ć Ę Ł Ń Ó Ś Ź
      case 0x017B: return 2;  // Ż after Ź
      default: return 0;
    }
  }
  // Weights fall into bands: other characters by code, digits from 0x10000, Latin letters from
  // 0x20000, remaining letters from 0x30000. "ą" gets 0x20001, between "a" at 0x20000 and "b" at
  // 0x20004.
  static quint32 Weigh(char16_t c) {
    if (c >= u'0' && c <= u'9') return 0x10000 + (c - u'0');
    const QChar q(c);
    if (!q.isLetter()) return c;
    const char16_t upper = q.toUpper().unicode();
    // Letters such as Ł and Ø have no Unicode decomposition and need their base named; accented
    // ones like É yield it through their decomposition.
    char16_t base = 0;
    if (upper >= u'A' && upper <= u'Z') base = upper;
    else if (upper == 0x0141) base = u'L';
    else if (upper == 0x0110 || upper == 0x00D0) base = u'D';
    else if (upper == 0x00D8) base = u'O';
    else if (upper == 0x00C6) base = u'A';
    else if (c == 0x00DF) base = u'S';
    else {
      const QString dec = QChar(upper).decomposition();
      if (!dec.isEmpty() && dec[0] >= u'A' && dec[0] <= u'Z') base = dec[0].unicode();
    }
    if (base == 0) return 0x30000 + upper;
    return 0x20000 + quint32(base - u'A') * 4 + quint32(PolishRank(upper));
  }
};

const TCollation& Collation() {
  static const TCollation table;
  return table;
}

quint32 PrimaryWeight(char16_t c) {
  if (c < 0x250) return Collation().Primary[c];
  const QChar q(c);
  // Beyond the table the same bands hold, but no base letter is looked for, so such letters sort
  // after the Latin ones.
  if (q.isLetter()) return 0x30000 + q.toUpper().unicode();
  return c;
}

char16_t FoldedChar(char16_t c) { return c < 0x250 ? Collation().Folded[c] : QChar(c).toUpper().unicode(); }

// Compares in passes, each over the whole text: primary weights, then length, then upper-cased
// characters, then case if asked. An accent or a capital therefore decides only when everything
// before is equal: "résumé" comes before "resumes" because it is shorter.
int CompareCollated(const QString& A, const QString& B, bool ACaseSensitive) {
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    const quint32 a = PrimaryWeight(A[i].unicode()), b = PrimaryWeight(B[i].unicode());
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t a = FoldedChar(A[i].unicode()), b = FoldedChar(B[i].unicode());
    if (a != b) return a < b ? -1 : 1;
  }
  if (!ACaseSensitive) return 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar a = A[i], b = B[i];
    // Lower case comes before upper case; any other difference goes by character code.
    if (a != b) return a.isLower() && !b.isLower() ? -1 : (b.isLower() && !a.isLower() ? 1 : (a < b ? -1 : 1));
  }
  return 0;
}

}  // namespace

int AnsiCompareText(const QString& A, const QString& B) { return CompareCollated(A, B, false); }
int AnsiCompareStr(const QString& A, const QString& B) { return CompareCollated(A, B, true); }
bool AnsiSameText(const QString& A, const QString& B) { return A.size() == B.size() && AnsiCompareText(A, B) == 0; }
// Plain equality agrees with AnsiCompareStr, whose last pass finds any remaining difference.
bool AnsiSameStr(const QString& A, const QString& B) { return A == B; }

QString AnsiQuotedStr(const QString& S, QChar AQuote) {
  QString r;
  r.reserve(S.size() + 2);
  r += AQuote;
  for (QChar c : S) {
    r += c;
    // Quotes inside are doubled, which AnsiExtractQuotedStr undoes.
    if (c == AQuote) r += c;
  }
  r += AQuote;
  return r;
}

QString QuotedStr(const QString& S) { return AnsiQuotedStr(S, u'\''); }

// Reads a quoted text starting at APos and leaves APos just past the closing quote. Without an
// opening quote there it returns a null string and does not move APos.
QString AnsiExtractQuotedStr(const QString& S, qsizetype& APos, QChar AQuote) {
  if (APos >= S.size() || S[APos] != AQuote) return QString();
  QString r;
  qsizetype i = APos + 1;
  while (i < S.size()) {
    if (S[i] == AQuote) {
      if (i + 1 < S.size() && S[i + 1] == AQuote) {
        r += AQuote;
        i += 2;
        continue;
      }
      ++i;
      APos = i;
      return r;
    }
    r += S[i++];
  }
  // No closing quote: the rest of the text is taken and APos is at its end.
  APos = S.size();
  return r;
}

QString AnsiDequotedStr(const QString& S, QChar AQuote) {
  qsizetype pos = 0;
  if (S.isEmpty() || S[0] != AQuote) return S;
  // Text after the closing quote is dropped, as pos is not looked at again.
  return AnsiExtractQuotedStr(S, pos, AQuote);
}
