#pragma once
// The value dialogs the group windows ask, kept apart from the code that
// reads the dictionaries: the dictionaries' headers and the dialogs' both
// declare a TFilterChoice of their own.

#include <QList>
#include <QPair>
#include <QString>

// "Semestr" over the semester dictionary without its zero entry, AKey
// chosen first: the semester, or false when cancelled.
bool AskDictionarySemester(const QString& AKey, int& ASem);
// "Semestr" over the given (code, name) choices, AKey chosen first.
bool AskSemesterChoice(const QList<QPair<int, QString>>& AChoices, const QString& AKey, int& ASem);
