#pragma once
// The course kinds of the didactics printout window: the listed courses of
// the offer with their forms summed up (a page of options), the students
// enrolled in the listed courses in a chosen semester, and the students of
// given classes.

#include <QString>

class TfrmMonitDid;

void PrepareListaKursowPage(TfrmMonitDid& AWindow);
bool PrepareListaKursow(TfrmMonitDid& AWindow);
bool PrepareUczestnicyKursu(TfrmMonitDid& AWindow);
bool PrepareUczestnicyZajec(TfrmMonitDid& AWindow);

// Every word CODE of an SQL condition (any letter case) as AColumn; a
// longer name holding it and the text of literals and quoted names stay.
QString ReplaceCodeWord(const QString& ACondition, const QString& AColumn);

void InstallCourseListKinds();
