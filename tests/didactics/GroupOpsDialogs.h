#pragma once
// Answers to the run-time dialogs of the student list's group operations,
// in a unit of their own: their headers cannot meet the dictionaries' ones
// that the list's tests include.

#include <QString>
#include <QStringList>

#include "platform/core/DateTime.h"

class TCustomForm;

// The code-list combo dialog: false when AForm is none. Its preselected key
// into AFirstKey; chooses AKey (the last item when AKey is "last"), or
// cancels when AKey is empty; the chosen key into AChosen.
bool AnswerDictCombo(TCustomForm& AForm, const QString& AKey, QString* AFirstKey = nullptr,
                     QString* AChosen = nullptr);
// The defence date dialog: its header, its OK caption and the state of its
// postponement box; sets the date and answers OK. False when AForm is none.
bool AnswerDefenceDialog(TCustomForm& AForm, TDateTime ADate, QString& AHeader, QString& AOK, bool& AChecked);
// The exam destination dialog: the keys of university, faculty, major,
// semester, semester number, study system and study type chosen and OK;
// no keys cancel. False when AForm is none.
bool AnswerExamVectorDialog(TCustomForm& AForm, const QStringList& AKeys);
