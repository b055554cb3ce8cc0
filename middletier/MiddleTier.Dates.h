#pragma once
// Date-time texts of the database as the middle tier reads and writes them.

#include "platform/core/DateTime.h"

#include <QString>

// A date or date-time text of the database: "yyyy-mm-dd" with an optional
// time whose seconds may carry a fraction of any length (rounded to the
// millisecond). NULL or empty reads as 0; any other text raises EConvertError.
TDateTime StrictDateTime(const QString& AText);

// The value rounded to whole milliseconds.
TDateTime RoundToMilliseconds(TDateTime AValue);
// The literal 'yyyy-mm-dd hh:nn:ss.zzz' (quotes included) of the value
// rounded to whole milliseconds: a time stored with it compares equal to
// the same literal later.
QString ExactTimeLiteral(TDateTime AValue);
