#include "middletier/MiddleTier.Dates.h"

#include "platform/core/SysUtils.h"

#include <QRegularExpression>
#include <cmath>

TDateTime StrictDateTime(const QString& AText) {
  const QString text = AText.trimmed();
  if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return TDateTime(0);
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  const auto fail = [&] { return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text)); };
  TDateTime date;
  if (!m.hasMatch() || !TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
    throw fail();
  const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  if (hour > 23 || minute > 59 || second > 59) throw fail();
  const QString fraction = m.captured(7);
  const qint64 ms = qint64(hour * 3600 + minute * 60 + second) * 1000 +
                    (fraction.isEmpty() ? 0 : qRound64(QStringLiteral("0.%1").arg(fraction).toDouble() * 1000));
  return TDateTime(date.Value() + double(ms) / double(MSecsPerDay));
}

TDateTime RoundToMilliseconds(TDateTime AValue) {
  const double day = std::floor(AValue.Value());
  const double ms = std::round((AValue.Value() - day) * double(MSecsPerDay));
  return TDateTime(day + ms / double(MSecsPerDay));
}

QString ExactTimeLiteral(TDateTime AValue) {
  return QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), RoundToMilliseconds(AValue)));
}
