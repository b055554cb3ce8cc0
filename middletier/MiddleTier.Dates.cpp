/*
 * Converts between database date texts and date-time values with millisecond precision. Reading
 * tries a fixed-position parser first and falls back to a regular expression for shorter forms,
 * which also decides when a text is refused. Writing rounds to whole milliseconds before
 * formatting. In a value the whole part counts days and the fraction is the time of day.
 */
#include "middletier/MiddleTier.Dates.h"

#include "platform/core/SysUtils.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The digits of text[AFrom, AFrom + ACount) as a number; -1 if any is not a digit.
int Digits(const QString& AText, int AFrom, int ACount) {
  int v = 0;
  for (int i = AFrom; i < AFrom + ACount; ++i) {
    const char16_t c = AText[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// The milliseconds of a fraction's digits, as the pattern's reading rounds them.
qint64 FractionMs(const QString& AFraction) {
  // The digits are read as a decimal fraction, so 5 means 500 ms and not 5. Rounding can reach a
  // full second: 9996 gives 1000 ms, which the addition to the time carries over.
  return AFraction.isEmpty() ? 0 : qRound64(QStringLiteral("0.%1").arg(AFraction).toDouble() * 1000);
}

// The database's own form "yyyy-mm-dd hh:nn:ss" with an optional fraction,
// read without the pattern (a list reads thousands); false for any other
// text, which the pattern then reads (or refuses).
bool ReadPlainDateTime(const QString& AText, TDateTime& AResult) {
  const qsizetype n = AText.size();
  if (n < 19 || AText[4] != u'-' || AText[7] != u'-' || (AText[10] != u' ' && AText[10] != u'T') ||
      AText[13] != u':' || AText[16] != u':')
    return false;
  // Length 20 would be a separator with no digit after it, so a fraction needs at least 21
  // characters.
  if (n > 19 && (n == 20 || (AText[19] != u'.' && AText[19] != u','))) return false;
  const int year = Digits(AText, 0, 4), month = Digits(AText, 5, 2), day = Digits(AText, 8, 2);
  const int hour = Digits(AText, 11, 2), minute = Digits(AText, 14, 2), second = Digits(AText, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return false;
  for (qsizetype i = 20; i < n; ++i)
    if (AText[i] < u'0' || AText[i] > u'9') return false;
  TDateTime date;
  if (hour > 23 || minute > 59 || second > 59 || !TryEncodeDate(year, month, day, date)) return false;
  // For 12:30:15.5 the seconds are 43200 + 1800 + 15 = 45015, which makes 45015000 + 500 =
  // 45015500 ms.
  const qint64 ms = qint64(hour * 3600 + minute * 60 + second) * 1000 + (n > 20 ? FractionMs(AText.mid(20)) : 0);
  AResult = TDateTime(date.Value() + double(ms) / double(MSecsPerDay));
  return true;
}

}  // namespace

TDateTime StrictDateTime(const QString& AText) {
  const QString text = AText.trimmed();
  if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return TDateTime(0);
  TDateTime plain;
  if (ReadPlainDateTime(text, plain)) return plain;
  // The time, the seconds and the fraction are each optional, and month, day and hour may have one
  // digit. The pattern is static, so it is built once and reused by later calls.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  const auto fail = [&] { return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text)); };
  TDateTime date;
  if (!m.hasMatch() || !TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
    throw fail();
  // Groups that did not take part in the match are empty and convert to 0, so a bare date reads as
  // midnight and 7:05 as 7:05:00.
  const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  if (hour > 23 || minute > 59 || second > 59) throw fail();
  const qint64 ms = qint64(hour * 3600 + minute * 60 + second) * 1000 + FractionMs(m.captured(7));
  return TDateTime(date.Value() + double(ms) / double(MSecsPerDay));
}

TDateTime RoundToMilliseconds(TDateTime AValue) {
  // Rounding down keeps the time part from being negative: -1.25 splits into day -2 and 0.75 of a
  // day. If the time rounds up to a full day, the sum moves on to the next midnight.
  const double day = std::floor(AValue.Value());
  const double ms = std::round((AValue.Value() - day) * double(MSecsPerDay));
  return TDateTime(day + ms / double(MSecsPerDay));
}

QString ExactTimeLiteral(TDateTime AValue) {
  return QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), RoundToMilliseconds(AValue)));
}
