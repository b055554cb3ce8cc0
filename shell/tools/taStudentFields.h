#pragma once
// The column lists of the student table E_STUDENTS, read from the database
// catalogue once the user has logged in, the kind tests over them and the
// defaults a student or candidate record gets before it is written.

#include <QString>

class TDbRecord;

// Comma lists of upper-case column names of E_STUDENTS, sorted by name;
// empty until TOOL_LoadStudentFieldLists has read them.
inline QString StudentAllFields;                // every column but JPG_BLOB
inline QString StudentBoolFields;               // one-character flags
inline QString StudentObligatoryNumericFields;  // numbers, NOT NULL
inline QString StudentOptionalNumericFields;    // numbers, NULL allowed
inline QString StudentDateTimeFields;           // dates and date-times

// Fills the five lists through the dialect driver's catalogue queries; a
// list whose read fails stays empty.
void TOOL_LoadStudentFieldLists();

// Whether a column (any letter case, with or without a table alias such as
// "S.BIRTH_DATE") is of that kind; the numeric test takes both number lists.
bool TOOL_IsEwdBoolField(const QString& AField);
bool TOOL_IsEwdDateTimeField(const QString& AField);
bool TOOL_IsEwdNumericField(const QString& AField);

// Puts the defaults into the empty fields of a record over E_STUDENTS:
// degree 1, zero numbers, a blank in the name fields, false flags, "null"
// dates, sex "M", form code 0 for "NULL", no double documents. "Empty" is
// "" or "NULL" in any case; for dates it is a blank text. Only fields the
// record has are touched; a changed field is marked modified.
void TOOL_FillEwdRecordDefaults(TDbRecord* ARecord);
