#pragma once
#include <QStringList>
class TfrmReports;
// The texts written on every page, one entry per printed line.
QStringList PrintedLines(TfrmReports* AWindow);
