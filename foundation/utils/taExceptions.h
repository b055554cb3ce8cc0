#pragma once
// The dictionary read failure, the stored and displayed forms of class-unit
// and semester codes, and the Polish captions of columns and tables.

#include "platform/core/SysUtils.h"

// A dictionary could not be read.
TARVO_DECLARE_EXCEPTION(EReadDicFailure, Exception);

// S trimmed is "3" or "4".
bool IsCode3Or4(const QString& S);
// The stored six-character form of a displayed class-unit code ("ABC-123"
// gives "ABC123", "AB-12" gives " AB 12"), or empty when S breaks the rules.
// Lenient (codes typed into a search) only refuses a "-" after position 4,
// more than one "-" or more than seven characters.
QString UnitCodeToDB(const QString& S, bool Lenient);
// The displayed form of a stored class-unit code ("XXX-YYY" trimmed halves).
QString UnitCodeFromDB(const QString& S);
// "20231" gives "2023.Z", "20232" gives "2023.L"; other texts unchanged.
QString SemesterCodeToText(const QString& S);
// "20231" gives "2023/2024 zimowy", "20232" gives "2023/2024 letni".
QString SemesterCodeToName(const QString& S);

// The Polish caption of a column, for messages about its value.
QString FieldCaption(const QString& AName);
// The Polish caption of a table ("." removed from the name first).
QString TableCaption(const QString& AName);
