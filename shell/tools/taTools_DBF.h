#pragma once
// The DBF exports' file helpers: writing a built-in template (an empty
// dBase III table carried as the resource ":/dbf/<NAME>.dbf") to a file,
// opening that file for appending, writing a stored BLOB to a file and asking
// for a folder. An export writes the template, opens it and stops when
// either call gives false (both have shown their message).

#include "platform/dbf/Dbf.h"

#include <QString>

// The templates: PROTOKOL, PROTALB, REKRUT_CL, DN_EXPORT, DN_EXPORT_KAND,
// PKOBP_PRZELEW, CHRG_LISTYP. An existing file is replaced only when the user
// agrees; true when the template was written.
bool TOOL_SaveResourceToFile(const QString& AResourceName, const QString& AFileName);
// Opens AFileName in ADbf for writing; true when the table is open.
bool TOOL_PrepareDBF(TDbf* ADbf, const QString& AFileName);
// Writes the BLOB of the row whose AKeyField is AKeyValue to AFileName;
// false, silently, when the read fails, the data is shorter than 1000 bytes
// (no real photo or document is) or the file cannot be written.
bool TOOL_SaveBlobToFile(const QString& ATable, const QString& ASizeField, const QString& ABlobField,
                         const QString& AKeyField, const QString& AFileName, const QString& AKeyValue);
// The folder the user chose, empty when cancelled. AFlags are QFileDialog
// options (0: folders only).
QString TOOL_BrowseForFolder(const QString& ATitle, int AFlags = 0);

// Each Polish letter replaced by the character whose Windows-1250 byte is
// that letter's byte in the DOS Latin-2 code page (852), so that a table
// written in Windows-1250 holds code page 852 bytes for them; other
// characters unchanged.
QString PolishToCP852Chars(const QString& AText);
