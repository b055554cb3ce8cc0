#pragma once
// The course kinds of the didactics printout window: the listed courses of
// the offer with their forms summed up (a page of options), the students
// enrolled in the listed courses in a chosen semester, and the students of
// given classes.

#include <QString>
#include <QStringList>
#include <optional>

class TfrmMonitDid;

void PrepareListaKursowPage(TfrmMonitDid& AWindow);
bool PrepareListaKursow(TfrmMonitDid& AWindow);
bool PrepareUczestnicyKursu(TfrmMonitDid& AWindow);
bool PrepareUczestnicyZajec(TfrmMonitDid& AWindow);

// Every word CODE of an SQL condition (any letter case) as AColumn; a
// longer name holding it and the text of literals and quoted names stay.
QString ReplaceCodeWord(const QString& ACondition, const QString& AColumn);

// The items of a comma list of quoted literals ('A', 'B''s'); none when the
// text holds anything else.
std::optional<QStringList> QuotedLiterals(const QString& AList);

void InstallCourseListKinds();
