/*
 * Reads integers, decimals and one-letter flags directly from text views, sparing a string for the
 * common forms. A reader sets its output only when it returns true, and TSimpleCells sends
 * whatever the number readers refuse through the general conversions. SetRow picks the row that
 * later reads use, and the table is held by reference, so it must outlive the reader.
 */
#include "middletier/MiddleTier.ReplyText.h"

#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"

#include <charconv>

bool ReadPlainInt(QStringView AText, int& AValue) {
  const bool negative = !AText.isEmpty() && AText[0] == u'-';
  const QStringView digits = negative ? AText.mid(1) : AText;
  // Nine digits reach at most 999999999, which fits an int, so the loop below cannot overflow;
  // longer texts are refused.
  if (digits.isEmpty() || digits.size() > 9) return false;
  int v = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c.unicode() - u'0');
  }
  AValue = negative ? -v : v;
  return true;
}

bool ReadPlainFloat(QStringView AText, double& AValue) {
  constexpr qsizetype kMax = 30;
  const qsizetype n = AText.size();
  if (n == 0 || n > kMax) return false;
  // The text as the general reader hands it to from_chars: the separator
  // as a point.
  char text[kMax];
  bool digits = false, point = false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = AText[i].unicode();
    if (c >= u'0' && c <= u'9') {
      text[i] = char(c);
      digits = true;
    } else if ((c == u'.' || c == u',') && !point) {
      text[i] = '.';
      point = true;
    } else if (c == u'-' && i == 0) {
      text[i] = '-';
    } else {
      return false;
    }
  }
  if (!digits) return false;
  double v = 0;
  const auto r = std::from_chars(text, text + n, v, std::chars_format::general);
  // The whole text must be consumed and the value must fit a double.
  if (r.ptr != text + n || r.ec != std::errc()) return false;
  AValue = v;
  return true;
}

bool ReadPlainFlag(QStringView AText, bool& AValue) {
  // Any accepted character other than "t" or "T" reads as false.
  if (AText.size() != 1 || AText[0].isSpace() || AText[0] == u'"') return false;
  AValue = AText[0] == u't' || AText[0] == u'T';
  return true;
}

int TSimpleCells::Column(const QString& AName) const { return FTable.FieldIndexOf(AName); }

QStringView TSimpleCells::View(int AColumn) const { return FTable.GetCellView_SL(FRow, AColumn); }

QString TSimpleCells::Value(int AColumn) const {
  const QStringView v = View(AColumn);
  return v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : v.toString();
}

int TSimpleCells::Int(int AColumn) const {
  int v = 0;
  // The word NULL is no plain number, so it takes the second way, where Value makes it empty.
  return ReadPlainInt(View(AColumn), v) ? v : StrAsIntDef(Trim(Value(AColumn)), 0);
}

double TSimpleCells::Float(int AColumn) const {
  double v = 0;
  return ReadPlainFloat(View(AColumn), v) ? v : StrAsFloatDef(Value(AColumn).trimmed(), 0);
}
