#pragma once
// The students' bank accounts exported for Videotel: one line of sixteen
// quoted fields per account, written in Windows-1250 with CR LF.

#include <QString>
#include <QStringList>
#include <functional>

// The fields of the read, in order.
QString VideotelFields();
// The lines of the rows (fields as VideotelFields names them); ABankName
// gives a bank's name by its code; AAborted, asked before each row, stops
// the export with the lines made so far.
QStringList VideotelLines(const QList<QStringList>& ARows, const std::function<QString(const QString&)>& ABankName,
                          const std::function<bool()>& AAborted = {});
// The action "Eksport studentów do Videotela": asks, reads, asks for the
// file and writes it.
void ExportStudentsToVideotel();
