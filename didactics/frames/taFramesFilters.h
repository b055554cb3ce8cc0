#pragma once
// The filters the study-plan frame lists and the course-registration rules
// share: "Wszystkie" (key 0) before a code list or the majors tree, and the
// conditions of a chosen entry, where 0 in a level of a row holds for every
// value of that level.

#include <QString>

class TLigComboBox;

// Empties the combo and adds "Wszystkie" with the key "0".
void FillAllCombo(TLigComboBox* ACombo);
// "Wszystkie" and the code list's names (its zero entry left out).
void FillAllDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName);
// "Wszystkie" and the majors tree's entries without the zero entry, their
// shortcuts indented by two blanks a level, keyed by the entries' IDs.
void FillMajorsTreeCombo(TLigComboBox* ACombo);
// The chosen entry of the majors tree as a condition on the row's UNV to
// SPZ (AAlias before each): with AZeroMatches "(UNV=0 or UNV=u) and (FAC=0
// or FAC=f)..." for each level above 0, else "(UNV=u) and (FAC=f)...".
// Empty for "Wszystkie".
QString MajorsTreeCondition(const TLigComboBox* ACombo, const QString& AAlias, bool AZeroMatches);
// "C=0 or C=k" for a chosen key k of the combo; empty for "Wszystkie".
QString ZeroOrKeyCondition(const TLigComboBox* ACombo, const QString& AColumn);

// The majors tree's universities after an empty item of key "0", keyed by
// their university codes, none chosen.
void FillUniversityCombo(TLigComboBox* ACombo);
// An empty item of key "0", then the code list's names (its zero entry
// left out), none chosen.
void FillZeroDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName);
