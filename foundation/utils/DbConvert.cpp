/*
 * Carries values both ways between the program's own formats and the server's texts. Functions
 * that read server text go through the process-wide FormatSettings and fall back on a default or
 * an empty result. Those that build number and date texts for SQL work with private copies
 * (DotSettings, SqlDateSettings), and SQLFloatStr, SQLFloat and SQLDateTimeStr raise EConvertError
 * on input they cannot accept. The shared state is FormatSettings, whose date part is set by
 * InitDbConvertFormats during static initialisation. The rest works on its arguments alone, apart
 * from DBDateStr, which may ask the server for its time, and UCP, which may show an error box.
 */
#include "foundation/utils/DbConvert.h"

#include "foundation/link/DbAP.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Messages.h"

#include <QRegularExpression>
#include <zlib.h>

#include <cmath>
#include <limits>

namespace {

// The position of a character is its digit value, so IntToBase and BaseToInt must share this one
// table. Only small letters are listed, which is why BaseToInt refuses capitals.
const QString kDigits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");

// S with its decimal separators, either "." or ",", made the program's one.
QString WithLocaleSeparator(const QString& S) {
  // Read at each call, so a later change of the process-wide separator takes effect at once.
  // Grouping is not recognised: with "," as separator, "1.234,5" turns into "1,234,5".
  const QChar sep = FormatSettings().DecimalSeparator;
  QString t = S;
  if (sep == u',') {
    t.replace(u'.', u',');
  } else if (sep == u'.') {
    t.replace(u',', u'.');
  } else {
    t.replace(u'.', sep);
    t.replace(u',', sep);
  }
  return t;
}

// The program's settings with "." as decimal separator: the SQL form.
TFormatSettings DotSettings() {
  // Works on a copy, so the separator used for display stays as it was.
  TFormatSettings dot = FormatSettings();
  dot.DecimalSeparator = u'.';
  return dot;
}

QStringList TrimmedItems(const QString& AFields) {
  QStringList items = AFields.split(u',');
  for (QString& item : items) item = Trim(item);
  return items;
}

// AWord is passed with its trailing blank ("OR ", "AND "); without the blank, a condition starting
// with a name such as ORDER_ID would lose its first letters.
bool StartsWithWord(const QString& S, QLatin1String AWord) { return S.startsWith(AWord, Qt::CaseInsensitive); }

}  // namespace

// ------------------------------------------------------------------ numbers

double DBStrToFloatDef(const QString& S, double ADefault) {
  return StrToFloatDef(WithLocaleSeparator(S), ADefault);
}

QString DBFloatStr(const QString& S, double ADefault) { return FloatToStr(DBStrToFloatDef(S, ADefault)); }

QString DBAmountAsCurrencyStr(const QString& S, double ADefault) {
  return AmountAsCurrencyStr(DBStrToFloatDef(S, ADefault));
}

QString DBAmountAsStr(const QString& S, double ADefault) { return AmountAsStr(DBStrToFloatDef(S, ADefault)); }

QString SQLFloatStr(const QString& S) {
  const QString t = Trim(S);
  if (t.isEmpty()) return QStringLiteral("0");
  // Only one separator is allowed, so "1.234,5" is refused instead of being guessed at. The
  // pattern has no place for quotes, blanks or names, which keeps the result a bare number when it
  // is put into a statement.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
  const QString dotted = CommaToDot(t);
  double value = 0;
  // The pattern limits the form but not the size: an exponent as in "1e999" passes it, and the
  // range is left to the conversion and the finite test.
  if (!number.match(t).hasMatch() || !TryStrToFloat(dotted, value, DotSettings()) || !std::isfinite(value))
    throw EConvertError(QStringLiteral("'%1' nie jest poprawną liczbą").arg(S));
  // The text is returned as typed, not rewritten from the parsed value, so no digits are lost to
  // rounding: " 1,50 " gives "1.50".
  return dotted;
}

QString SQLFloat(int ADecimals, double AValue) {
  if (!std::isfinite(AValue)) throw EConvertError(QStringLiteral("Wartość liczbowa spoza zakresu"));
  // A negative ADecimals counts as 0.
  return FloatToStrF(AValue, TFloatFormat::ffFixed, 18, std::max(0, ADecimals), DotSettings());
}

QString CommaToDot(const QString& S) {
  QString t = S;
  return t.replace(u',', u'.');
}

QString IntStrDef(const QString& S, const QString& ADefault) {
  qint64 value = 0;
  // Both candidates write into the same variable, and the second is tried only when the first
  // fails. The result is written anew from the number, so " 007 " gives "7".
  if (TryStrToInt64(Trim(S), value) || TryStrToInt64(Trim(ADefault), value)) return IntToStr(value);
  return QStringLiteral("0");
}

// -------------------------------------------------------------------- dates

namespace {

// The SQL forms are fixed whatever the process-wide settings say.
const TFormatSettings& SqlDateSettings() {
  // Built once, at the first call, and kept from then on; later changes to FormatSettings do not
  // reach it.
  static const TFormatSettings settings = [] {
    TFormatSettings s = PolishFormatSettings();
    s.DateSeparator = u'-';
    s.TimeSeparator = u':';
    s.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    return s;
  }();
  return settings;
}

// The comma operator runs the call and yields true; the constant exists only so that the formats
// are set during static initialisation of this unit.
const bool kFormatsSet = (InitDbConvertFormats(), true);

}  // namespace

// Sets only these four fields; the decimal separator is left alone, and calling it again sets the
// same values. DBDateStr and DBStrToDateDef parse with these settings, so changing them changes
// which date texts are understood.
void InitDbConvertFormats() {
  TFormatSettings& s = FormatSettings();
  s.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
  s.LongDateFormat = QStringLiteral("d MMMM yyyy");
  s.DateSeparator = u'-';
  s.TimeSeparator = u':';
}

QString SQLDateTime(TDateTime AValue) {
  // Minutes are "nn" because "mm" stands for the month in this format language.
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), AValue, SqlDateSettings());
}

QString SQLDate(TDateTime AValue) {
  // "yyyy-mm-dd" written directly (the general formatter parses its format
  // for every value); years outside four digits go the general way.
  int y = 0, m = 0, d = 0;
  // Each digit is then cut out by division: for 2024, 2024 / 1000 = 2, 2024 / 100 % 10 = 0, 2024 /
  // 10 % 10 = 2 and 2024 % 10 = 4. The array has exactly four places for the year, hence the range
  // test before it.
  DecodeDate(AValue, y, m, d);
  if (y < 0 || y > 9999) return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue, SqlDateSettings());
  const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                             char16_t(u'0' + y % 10),   u'-',
                             char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),
                             u'-',                      char16_t(u'0' + d / 10),
                             char16_t(u'0' + d % 10)};
  // The length must be passed, since the array has no terminating zero.
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString SQLDateOr(const QString& ADefault, TDateTime AValue) { return AValue.IsNull() ? ADefault : SQLDate(AValue); }

QString SQLDateTimeStr(const QString& ADate, const QString& ATime) {
  const QString date = Trim(ADate);
  QString time = Trim(ATime);
  if (time == QLatin1String("23:59")) time = QStringLiteral("23:59:59");
  // The NULL marker and an empty date return before the time is looked at, so an unreadable time
  // raises only when there is a date to go with it.
  if (IsNULLStr(date)) return QStringLiteral("NULL");
  if (date.isEmpty()) return QString();
  TDateTime probe;
  static const QStringList words{"NOW", "TODAY", "YESTERDAY", "TOMORROW"};
  // A date may be in the process-wide format or in the fixed SQL one. The probe only tests it: the
  // trimmed text itself is returned, not a rewritten date.
  if (!words.contains(date, Qt::CaseInsensitive) && !TryStrToDate(date, probe) &&
      !TryStrToDate(date, probe, SqlDateSettings()))
    throw EConvertError(QStringLiteral("'%1' nie jest poprawną datą").arg(ADate));
  if (!time.isEmpty() && !TryStrToTime(time, probe) && !TryStrToTime(time, probe, SqlDateSettings()))
    throw EConvertError(QStringLiteral("'%1' nie jest poprawnym czasem").arg(ATime));
  return date + QLatin1Char(' ') + time;
}

QString DBDateStr(const QString& S) {
  try {
    QString text = S;
    if (TrimLeftChar(S, u'\'').compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0) {
      const TDateTime now = AP::Session().GetServerTime();
      // The server could not tell its time: no date rather than a wrong one.
      if (now.Value() <= 0) return QString();
      // Written and read back below with the same process-wide settings, so NOW follows the same
      // path as an ordinary date text.
      text = DateTimeToStr(now);
    }
    if (Trim(text).isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return QString();
    // 0 stands for "no date" here, both as the default for unreadable text and as a value that was
    // read, so either gives an empty result.
    const TDateTime value = StrToDateTimeDef(text, 0);
    return value.IsNull() ? QString() : SQLDate(value);
  } catch (const EAbort&) {
    throw;  // the program is ending: not a failure of this conversion
  } catch (...) {
    return QString();
  }
}

// Passing through DBDateStr drops any time of day and lets NOW work. The "yyyy-mm-dd" it returns
// is then parsed with the process-wide settings, so it depends on InitDbConvertFormats.
TDateTime DBStrToDateDef(const QString& S, TDateTime ADefault) { return StrToDateDef(DBDateStr(S), ADefault); }

// Keeps the time of day and parses S directly, without the NOW and "null" handling of DBDateStr.
TDateTime DBStrToDateTimeDef(const QString& S, TDateTime ADefault) { return StrToDateTimeDef(S, ADefault); }

// --------------------------------------------------- lists, fields, WHERE

QString SQLQuotedInList(const QString& AList, int& ACount) {
  ACount = 0;
  if (Trim(AList).isEmpty()) return QString();
  QString list = AList;
  while (list.startsWith(u',')) list.remove(0, 1);
  while (list.endsWith(u',')) list.chop(1);
  // Counted before the commas are rewritten: n commas separate n + 1 values, so "1, 2" gives
  // ACount 2 and "('1','2')".
  ACount = static_cast<int>(list.count(u',')) + 1;
  list.remove(u' ');
  // Apostrophes must be doubled before the next step, which inserts apostrophes of its own; in the
  // other order those would be doubled too and break the list.
  list.replace(QStringLiteral("'"), QStringLiteral("''"));
  list.replace(QStringLiteral(","), QStringLiteral("','"));
  return QStringLiteral("('") + list + QStringLiteral("')");
}

QString SQLQuotedInList(const QString& AList) {
  int count = 0;
  return SQLQuotedInList(AList, count);
}

QString StringsToInList(const TStrings& AStrings, int AFrom, int ATo) {
  QStringList items;
  // Both ends are clamped to the list, so AFrom = -1 or an ATo past the end is harmless; a range
  // that selects nothing gives "()".
  for (int i = std::max(AFrom, 0); i <= ATo && i < AStrings.Count(); ++i) items << AStrings[i];
  return QLatin1Char('(') + items.join(u',') + QLatin1Char(')');
}

QString PadRightTo(const QString& S, int N) {
  if (N <= 0) return QString();
  // The last argument makes it cut as well as pad: for N = 4, "ab" gets two blanks and "abcdef"
  // becomes "abcd".
  return S.leftJustified(N, u' ', true);
}

// With alias "a", "id, t.name" becomes "a.id,t.name": an item that already has a qualifier keeps
// it.
QString PrefixFields(const QString& AAlias, const QString& AFields) {
  QStringList items = TrimmedItems(AFields);
  for (QString& item : items)
    if (!item.contains(u'.')) item = AAlias + QLatin1Char('.') + item;
  return items.join(u',');
}

// Only the first qualifier goes: "a.id, s.t.name" becomes "id,t.name".
QString StripFieldPrefixes(const QString& AFields) {
  QStringList items = TrimmedItems(AFields);
  for (QString& item : items) {
    const qsizetype dot = item.indexOf(u'.');
    if (dot >= 0) item = item.mid(dot + 1);
  }
  return items.join(u',');
}

// ACondition must bring its own connective, because none is added between the two parts: "a=1 OR"
// with "AND b=2" gives "(a=1) AND b=2". The parentheses keep an OR inside AWhere from regrouping
// with the new condition.
QString AddWhereCondition(const QString& AWhere, const QString& ACondition) {
  const QString cond = Trim(ACondition);
  // A connective with nothing after it adds no condition, so AWhere comes back untouched.
  if (cond.isEmpty() || SameText(cond, QStringLiteral("OR")) || SameText(cond, QStringLiteral("AND")))
    return AWhere;
  if (Trim(AWhere).isEmpty()) {
    QString result = TrimLeft(ACondition);
    // Without a left side a leading connective would be a syntax error; the loop also removes
    // several in a row, as in "AND OR x=1".
    for (;;) {
      if (StartsWithWord(result, QLatin1String("OR ")))
        result.remove(0, 3);
      else if (StartsWithWord(result, QLatin1String("AND ")))
        result.remove(0, 4);
      else
        break;
    }
    return result;
  }
  QString where = TrimRight(AWhere);
  // Trailing connectives go because the one in ACondition decides the join. Trimming after each
  // removal lets the next one be found at the end again.
  for (;;) {
    if (where.endsWith(QLatin1String(" OR"), Qt::CaseInsensitive))
      where.chop(3);
    else if (where.endsWith(QLatin1String(" AND"), Qt::CaseInsensitive))
      where.chop(4);
    else
      break;
    where = TrimRight(where);
  }
  where = Trim(where);
  const bool enclosed = where.startsWith(u'(') && where.endsWith(u')');
  if (enclosed || StartsWithWord(where, QLatin1String("OR ")) || StartsWithWord(where, QLatin1String("AND ")))
    where += QLatin1Char(' ');
  else
    where = QLatin1Char('(') + where + QStringLiteral(") ");
  return where + ACondition;
}

// The length test comes first, so S[0] is not read from an empty text. Nothing is trimmed here:
// callers that allow blanks, such as KeyIsSet, trim beforehand.
bool IsNULLStr(const QString& S) {
  // The server's own "null" compared whole first; other cases only when the
  // first letter may be its.
  return S.size() == 4 && (S[0] == u'N' || S[0] == u'n') &&
         (QStringView(S) == u"null" || S.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0);
}

bool IsNULLOrEmpty(const QString& S) { return S.isEmpty() || IsNULLStr(S); }

bool KeyIsSet(const QString& AKey) {
  const QString k = AKey.trimmed();
  return !k.isEmpty() && k != QLatin1String("0") && !IsNULLStr(k);
}

QString TextOrDefault(const QString& AText, const QString& ADefault) {
  // Blanks matter only for the test; a text that is used keeps its own leading and trailing
  // blanks.
  return AText.trimmed().isEmpty() ? ADefault : AText;
}

// --------------------------------------------------------- base conversions

QString IntToBase(qint64 AValue, int ABase, int AMinLength) {
  if (ABase < 2 || ABase > 36 || AValue < 0) return QString();
  QString digits;
  // Digits come out lowest first, so each is put in front. Zero never enters the loop and its text
  // is made of padding alone: 0 with AMinLength 2 gives "00".
  for (qint64 v = AValue; v > 0; v /= ABase) digits.prepend(kDigits.at(static_cast<int>(v % ABase)));
  if (digits.size() < AMinLength) digits = QString(AMinLength - digits.size(), u'0') + digits;
  return digits;
}

// Works from the last character with a growing weight: "1t" in base 36 is 29 * 1 + 1 * 36 = 65.
qint64 BaseToInt(const QString& S, int ABase) {
  qint64 value = 0;
  qint64 weight = 1;
  bool weightOverflow = false;
  for (qsizetype i = S.size() - 1; i >= 0; --i) {
    const qsizetype digit = kDigits.indexOf(S.at(i));
    if (digit < 0) return -1;
    if (digit > 0) {
      qint64 term = 0;
      // An overflowed weight matters only when a digit other than 0 needs it, so a long run of
      // leading zeros is still read correctly.
      if (weightOverflow || __builtin_mul_overflow(digit, weight, &term) ||
          __builtin_add_overflow(value, term, &value))
        return -1;
    }
    if (i > 0 && __builtin_mul_overflow(weight, static_cast<qint64>(ABase), &weight)) weightOverflow = true;
  }
  return value;
}

QString EncodeBase36Pairs(const QString& S) {
  QString result;
  result.reserve(S.size() * 2);
  for (QChar c : S) {
    // Two digits reach at most "zz" = 35 * 36 + 35 = 1295, one below this limit.
    if (c.unicode() >= 36 * 36)
      throw EConvertError(QStringLiteral("Znak \"%1\" nie może być zapisany w haśle")
                              .arg(c.isSurrogate() ? QStringLiteral("?") : QString(c)));
    // The minimum length of 2 keeps each pair equally wide, which UCP needs to cut the text: "A"
    // (65) gives "1t", and a tab (9) gives "09".
    result += IntToBase(c.unicode(), 36, 2);
  }
  return result;
}

QString UCP(const QString& S) {
  auto fail = [](const QString& text) {
    MsgError(text);
    return QString();
  };
  if (S.size() % 2 != 0) return fail(QStringLiteral("(UCP) APass powinno mieć parzystą ilość znaków!"));
  QString result;
  result.reserve(S.size() / 2);
  for (qsizetype i = 0; i < S.size(); i += 2) {
    const qint64 code = BaseToInt(S.mid(i, 2), 36);
    // One bad pair discards what was decoded so far, so the caller gets the whole text or an empty
    // one.
    if (code < 0) return fail(QStringLiteral("(UCP) APass zawiera niedozwolone znaki!"));
    result += QChar(static_cast<char16_t>(code));
  }
  return result;
}

// -------------------------------------------------------------- sex letters

DbConvert::TSex SexFromChar(const QString& S) {
  if (S == QLatin1String("M")) return DbConvert::TSex::Male;
  if (S == QLatin1String("K")) return DbConvert::TSex::Female;
  return DbConvert::TSex::Unknown;
}

// Unknown is written as "?", which SexFromChar reads back as Unknown.
QString SexToChar(DbConvert::TSex ASex) {
  switch (ASex) {
    case DbConvert::TSex::Male:
      return QStringLiteral("M");
    case DbConvert::TSex::Female:
      return QStringLiteral("K");
    default:
      return QStringLiteral("?");
  }
}

// ------------------------------------------------------- compressed replies

bool IsZlibData(const QString& S) {
  if (S.size() < 2) return false;
  return CodePageByte(AnsiCodePage, S.at(0).unicode()) == 0x78 &&
         CodePageByte(AnsiCodePage, S.at(1).unicode()) == 0x9C;
}

// The text holds one character per compressed byte; ToAnsi restores those bytes, and the inflated
// bytes are decoded the same way.
QString ZDecompressStr(const QString& S, qsizetype AMaxSize) { return FromAnsi(ZDecompressBytes(ToAnsi(S), AMaxSize)); }

QByteArray ZDecompressBytes(const QByteArray& AData, qsizetype AMaxSize) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw Exception(QStringLiteral("zlib: inflateInit failed"));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.constData()));
  zs.avail_in = static_cast<uInt>(AData.size());
  // Inflated straight into the result, which grows geometrically (text
  // replies inflate to about four to eight times their size).
  QByteArray out;
  // Starts at four times the input, at least 16384 bytes and at most the larger of AMaxSize and
  // 16384: 1000 bytes in start with 16384, 10000 with 40000.
  qsizetype capacity = qBound<qsizetype>(16384, AData.size() * 4, qMax<qsizetype>(AMaxSize, 16384));
  out.resize(capacity);
  qsizetype produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (produced == capacity) {
      if (capacity > AMaxSize) {
        inflateEnd(&zs);
        throw Exception(QStringLiteral("zlib: rozpakowane dane przekraczają %1 bajtów").arg(AMaxSize));
      }
      // Growth stops one byte above the limit. That spare byte tells a stream that ends exactly at
      // AMaxSize from one that goes on: only the latter writes into it and raises below.
      capacity = qMin<qsizetype>(capacity * 2, AMaxSize + 1);
      out.resize(capacity);
    }
    // avail_out is a 32-bit count, so one round offers at most 1 GiB.
    const qsizetype room = qMin<qsizetype>(capacity - produced, 1 << 30);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    // Cut-off input ends up here as well: once inflate can make no more progress it returns
    // Z_BUF_ERROR, which keeps the loop from running forever.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      const QString reason = zs.msg ? QString::fromLatin1(zs.msg)
                                    : (rc == Z_BUF_ERROR ? QStringLiteral("unexpected end of data")
                                                         : QStringLiteral("error %1").arg(rc));
      inflateEnd(&zs);
      throw Exception(QStringLiteral("zlib: %1").arg(reason));
    }
    produced += room - static_cast<qsizetype>(zs.avail_out);
    if (produced > AMaxSize) {
      inflateEnd(&zs);
      throw Exception(QStringLiteral("zlib: rozpakowane dane przekraczają %1 bajtów").arg(AMaxSize));
    }
  }
  inflateEnd(&zs);
  // Drops the unused tail of the buffer, which would otherwise be returned as data.
  out.truncate(produced);
  return out;
}
