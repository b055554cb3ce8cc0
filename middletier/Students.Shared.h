#pragma once
// Helpers of the student records that the middle tier, the rights and the
// student windows share: the person kinds, slugs, value lists and IN
// conditions over integer lists.

#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int WhoStudent = 1;
inline constexpr int WhoUser = 2;
inline constexpr int WhoFirm = 3;
// Submissions of a portal registration (REG_SUBMISSION) of a candidate.
inline constexpr int WhoRegistration = 3;
inline constexpr int WhoTeacher = 4;
inline constexpr int WhoCandidate = 6;

// The text trimmed, lower-cased (national letters too), national letters
// replaced by plain ones, characters other than letters, digits, blanks, "-"
// and "_" dropped, "-" taken as a blank, the words joined by "-".
QString Slugify(const QString& AText);

// The items of a list separated by ADelimiter, trimmed; a double-quoted text
// or a parenthesised group stays whole even when it holds the delimiter.
QStringList SplitValueList(const QString& AText, QChar ADelimiter = QLatin1Char(','));

// AWhere with the condition that AField is one of AValues (ANot: none of
// them) appended as by AddWhereCondition; for an empty list AField must equal
// -999 (with ANot: must not, which every row passes). Lists longer than 1300 values are split into OR-ed (AND-ed for ANot)
// groups, which both databases accept.
QString SQLInCondition(const QString& AWhere, const QString& AField, const QList<int>& AValues, bool ANot = false);

// The WHO_IDs of AUTH_USER_PERMS rows of the kind AWho that hold any of the
// permissions; empty when the read fails.
QList<int> WhoIDsWithPermissions(int AWho, const QList<int>& APermissionIDs);

// The largest number of values one IN list may carry.
inline constexpr int MaxInListValues = 1300;
