#pragma once
// The printed table of a statistic: the title line, the title row on every
// page, the rows and the sum row. Until the report windows give their
// preview, the pages go straight to the virtual PDF printer (the file the
// shell's default report window writes).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "shell/tools/taReportWindows.h"

// The number of pages printed.
int PrintStatisticTable(const QString& ATitle, const QStringList& ATitles,
                                                    const QStringList& AWidths, const std::vector<QStringList>& ARows,
                                                    const QStringList& ASums);
