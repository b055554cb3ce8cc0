#pragma once
#include <QString>
#include <QStringList>
class TfrmReports;
// The texts written on every page, one entry per printed line.
QStringList PrintedLines(TfrmReports* AWindow);
// The lines of a list variable of the store; none when it is missing.
QStringList StoreLines(const char* AName);
// A template's content run through a report window as the printing road
// runs it (TEMPL_ID "0"); the printed lines, none when it was cancelled.
QStringList PrintedTemplate(const QString& AContent, const QString& ACode);
