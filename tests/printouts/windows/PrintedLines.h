#pragma once
#include <QStringList>
class TfrmReports;
// The texts written on every page, one entry per printed line.
QStringList PrintedLines(TfrmReports* AWindow);
// The lines of a list variable of the store; none when it is missing.
QStringList StoreLines(const char* AName);
