#pragma once
// The printed table of a statistic: the title line, the title row on every
// page, the rows and the sum row, in a report window of the shell's
// factory (the canvas's own header stays out of the statistics window).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "shell/tools/taReportWindows.h"

// The report, ended; the caller shows its preview.
std::unique_ptr<IReportsWindow> PrintStatisticTable(const QString& ATitle, const QStringList& ATitles,
                                                    const QStringList& AWidths, const std::vector<QStringList>& ARows,
                                                    const QStringList& ASums);
