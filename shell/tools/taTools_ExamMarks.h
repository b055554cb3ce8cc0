#pragma once
// The mark filters of the multiple-choice tests' results, shared by the
// lists that filter by tests: the mark scales of the chosen tests into a
// combo, the marks of one scale into a multi-choice filter.

#include <QList>
#include <QString>
#include <QStringList>

class TLigComboBox;
class TLigFilter;

// The marks of the scale (mark ID -> name) become the filter's choices;
// none for a scale the mark registry does not know.
void FillExamMarkFilter(TLigFilter* AFilter, int AMarkScaleID);
// "Wszystkie" (key "0") on top and selected, then each known scale once.
void FillMarkScaleCombo(TLigComboBox* ACombo, const QList<int>& AMarkScaleIDs);
// The tests chosen in a pick list: the text their names and the keys their
// IDs, each joined by ","; their scales into the combo as above.
void ShowChosenTests(const QStringList& ANames, const QList<int>& ATestIDs, const QList<int>& AMarkScales,
                     QString& AText, QString& AKeys, TLigComboBox* AScaleCombo);
// No test chosen: the combo holds "Wszystkie" alone, the filter no marks.
void ClearMarkFilters(TLigComboBox* AScaleCombo, TLigFilter* AMarkFilter);
