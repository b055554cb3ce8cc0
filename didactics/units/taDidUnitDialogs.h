#pragma once
// The run-time dialogs of the class editor's students page and its batch
// creation. They stand in a unit of their own: the run-time dialogs'
// header and the dictionaries' headers cannot meet in one source.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TFormatData;

// AQuestion (the unit editor's "Czy na pewno wypisać zaznaczonych studentów
// z zajęć?" unless given) with "Sprawdzaj czy istnieją oceny"; false on
// "Nie".
bool AskUnregisterStudents(bool& ACheckMarks, const QString& AQuestion = QString());
// The heading with the combo "Kurs ponadprogramowy" over the choices; the
// chosen key, false when cancelled.
bool AskOverFrame(const QString& AHeading, const std::vector<std::pair<int, QString>>& AChoices, int& AKey);
// "Dodaj podobne zajęcia": the semester, the number of classes and the
// code pattern; false when cancelled.
bool AskManySimilar(int& ASemester, int& ACount, std::unique_ptr<TFormatData>& APattern);
// "Określ parametry generowania zajęć wirtualnych?" ("Generuj", "Anuluj"):
// the source semester among AChoices (ASemester chosen at opening), "Pomijaj
// zajęcia przepisane" and "Pomijaj zajęcia z ocenami" (both ticked); false
// when cancelled.
bool AskVirtualUnitsParams(const std::vector<std::pair<int, QString>>& AChoices, int& ASemester, bool& AExclRewritten,
                           bool& AExclWithMarks);
// The semester of the marks import: the semester dictionary's dialog,
// without the zero entry; -1 when cancelled.
int AskMarksImportSemester();
