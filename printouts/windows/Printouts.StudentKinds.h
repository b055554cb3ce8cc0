#pragma once
// Direct kinds of the didactics printout window that print per student of
// the student list (PRN_STUDENTS_TABLE, _WHERE, _ORDER): the latest work
// practice, the practices of a period, the point debt, the register of ID
// cards and the programme shortfalls the server computes.

#include <QString>
#include <QStringList>

class TfrmMonitDid;

// Helpers of the per-student kinds over the list's query in the store.
// A store variable's text, trimmed; empty when it is missing.
QString PrintStoreText(const char* AName);
// The order closed by S.ID when it lacks it.
QString OrderWithStudentKey(const QString& AOrder);
// The table with its first "E_STUDENTS S" (ignoring case) replaced.
QString ReplaceStudentTable(const QString& ATable, const QString& AReplacement);
// One list variable, one line per entry.
void StorePrintList(const QString& AName, const QStringList& ALines, const QString& AGroup);

bool PrepareOstatniaPraktyka(TfrmMonitDid& AWindow);
bool PreparePraktykiWOkresie(TfrmMonitDid& AWindow);
bool PrepareDlugPunktowy(TfrmMonitDid& AWindow);
bool PrepareRejestrDokumentow(TfrmMonitDid& AWindow);
bool PrepareListaBrakow(TfrmMonitDid& AWindow);

// Registers the five kinds in the window's kind table.
void InstallStudentPrintoutKinds();
