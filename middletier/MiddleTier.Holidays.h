#pragma once
// Public holidays on which no classes take place: plain functions, no state.
// Fixed holidays by day and month (some only from the year they were
// established), and the movable ones counted from Easter Sunday.

#include "platform/core/DateTime.h"

#include <QString>

// Easter Sunday of the year (Western computus).
TDateTime GetEasterDate(int AYear);
// Easter Sunday + 60 days, a Thursday.
TDateTime GetCorpusChristiDate(int AYear);

// True when the date (its time part ignored) is a holiday; AName is its name,
// empty otherwise.
bool GetHolidayName(TDateTime ADate, QString& AName);

// As GetHolidayName with the movable dates given: Easter Sunday and Corpus
// Christi of the two years a semester spans, so that a semester's calendar
// counts them once.
bool GetHolidayNameFromDates(TDateTime ADate, TDateTime AEaster1, TDateTime AEaster2, TDateTime ACorpus1,
                             TDateTime ACorpus2, QString& AName);
