#pragma once
// Starting programs and opening documents.
//
// StartProgram runs a program file with an argument vector (no shell reads
// the arguments) and does not wait for it. OpenDocument hands a file or URL
// to the desktop's opener ("xdg-open"); tests replace the opener with
// SetOpenerHook and see what would have been opened.

#include <QString>
#include <QStringList>
#include <functional>

bool StartProgram(const QString& AProgram, const QStringList& AArguments,
                  const QString& AWorkingFolder = QString());

using TOpenerHook = std::function<bool(const QString& ADocument)>;
// Null puts the desktop's opener back.
void SetOpenerHook(TOpenerHook AHook);
// False when the document is empty or the opener could not start.
bool OpenDocument(const QString& ADocument);
