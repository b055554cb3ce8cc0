#pragma once
// The shared helpers of the shell: the command line, semester codes and
// dates, version numbers, small text, number and time conversions, scales,
// the candidate-number column, the close-while-editing question and the
// program's restart and exit.

#include "foundation/text/LibStringList.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// ------------------------------------------------------------ command line

// The name/value pairs of the arguments (without the program name): an odd
// count reads nothing; each argument that begins with "-" names the next one
// as its value, stepping by one, so a value beginning with "-" is a name too;
// an empty value removes the name. Names keep their "-"; lookups ignore case;
// the list's delimiter is a blank.
std::unique_ptr<TStringListEx> TOOL_ReadCommandLine(const QStringList& AArguments);

// ------------------------------------------------------------ semesters
// A semester code is YYYYK: the year the academic year begins, K 1 winter
// (from YYYY-10-01), 2 summer (from YYYY+1-02-15).

// The display name of a semester from the semester dictionary; false when
// the dictionary has no entry for the code. The program installs the
// semester dictionary's names (InstallSemesterNames) before logging in.
using TSemesterNameHook = std::function<bool(int ACode, QString& AName)>;
void SetSemesterNameHook(TSemesterNameHook AHook);
void InstallSemesterNames();

QString TOOL_SemNameBySemCode(const QString& ASemCD);   // "2014/2015 zimowy", or empty
QString TOOL_YearNameBySemCode(const QString& ASemCD);  // "2014/2015", or empty
QString TOOL_GetSemesterName(int ASemCD);               // the dictionary's name, or "???"
QString TOOL_GetSemesterNameStr(const QString& ASemCD);
int TOOL_DateToSemCD(TDateTime ADate);                  // 0 for a date before 1980
QString TOOL_SemStartDate(const QString& ASemCD);       // "yyyy-mm-dd", or "???"
QString TOOL_SemEndDate(const QString& ASemCD);         // the next semester's first day, or "???"

// After a removal, resignation (any code) or leave (code "10") was recorded:
// offers to unregister the student from the classes of the semester
// concerned (command "28" for each course entry).
void TOOL_UnregisterAfterLeave(const QString& AStudentID, const QString& AActionCD, const QString& ADate1,
                               const QString& ADate2);

// ------------------------------------------------------------ versions

// The program's version ("major.minor") and release (the third number). The
// program file carries no version resource here: the build's version is the
// program's, and any other file has none (both empty).
void TOOL_ReadProgramVersion(const QString& AFileName = QString());
QString TOOL_GetVersionText(QString& AText);  // version + "." + release
// -1 + the sum of the first ADepth parts, each times 1000 to the power of the
// parts after it within the depth; -1 for a depth below 1. Raises Exception
// "Zły format wersji: %s." unless the text has three parts below 1000.
qint64 TOOL_VersionToNumber(const QString& AVersion, int ADepth);
int TOOL_CompareVersions(const QString& AVersionA, const QString& AVersionB, int ADepth);

// ------------------------------------------------------------ texts and numbers

// The text before the first separator; AText keeps what follows it.
QString TOOL_NextToken(QString& AText, const QString& ASeparator, QString& AToken);
// "K2015/0099" -> "K2015/0100", "ABC" -> "ABC1".
QString TOOL_IncrementTrailingNumber(const QString& AText, QString& AResult);
// The mean of the "/"-separated numbers (blank items skipped); -1 when any
// item is not a number of 0 or more, or there is none.
double TOOL_MeanOfSlashList(const QString& AText);
// The date text as "yyyy-mm-dd"; "NOW" is the server's time; empty or "null"
// gives an empty text.
QString TOOL_FormatSQLDate(const QString& ADate);

// Who made a record, from its CREATE_USER / CHANGE_USER code: a user (label
// the login, the name, the office "code - name"), a teacher (a negative
// code: "Prowadzący: " + the teacher's code) or, when AAcceptZero, the
// student's own entry ("0"). False for a blank, NULL or unknown code.
bool TOOL_DescribeEntryAuthor(const QString& ACode, QString& ALabel, QString& AName, bool AAcceptZero,
                              QString& AOffice);

TDateTime TOOL_SecondsToTime(int ASeconds);
int TOOL_TimeToSeconds(TDateTime ATime);

// Kind 1: 1..6, 2: 0..100, 3: 2..6, 4: 0..300, 12: 2..5; false for any other.
bool TOOL_GetScaleRange(int AScale, double& ALow, double& AHigh);
bool TOOL_CheckScaleValue(int AScale, double AValue);
// The mean of the marks of a text split at every "/" and every run of blanks
// or control characters (blank pieces skipped); -1 when a piece is no number
// or is negative, or no piece is left.
double TOOL_CountMarksMean(const QString& AText);

// "ENR_FOLDER_NO" for recruitment types 4 to 9, else "ENR_CAND_NO".
QString TOOL_GetCandNoFieldName(QString& AName);
// The successor of a number text: the digits of the trimmed text, in order,
// are the number part of d digits and the text without its last d
// characters the prefix; the result is the prefix and the number plus one,
// padded with zeros to d digits. A text without digits gets "1" appended;
// an empty text stays empty.
QString TOOL_NextNumber(const QString& AText);
// Whether a candidate number text stands below another in numeric order
// (the shorter first, then by text: "99" below "100").
bool TOOL_NumberBelow(const QString& A, const QString& B);
// IS_ENR_ACCEPTED of every row (REC_KIND 3 or 103) of the record's candidate
// (its candidate number column and ENR_SEM): true when the record's
// ENR_ACCEPTED is, or when another current row of the candidate is accepted.
// False when the candidate's rows could not be written.
class TDbRecord;
bool TOOL_UpdateEnrAccepted(const TDbRecord* ARecord);

// 1 when REG_PREFERENCE holds a row of the registration number, not deleted,
// in the registration semester (setting "REGSEM"), with AFlagColumn true;
// else 0. A count that fails gives 1.
int TOOL_CountCandidatePreferences(const QString& AFlagColumn, const QString& ARegNo);

// ------------------------------------------------------------ windows

class TControl;
class TWinControl;
// Shows a database text in a label or memo: "{@}" and line breaks become two
// blanks, the NULL marker goes; a blank or NULL text shows "- - -" when asked.
void TOOL_ShowTextInControl(TControl* AControl, const QString& AText, bool AShowDashes);
// Widens the visible captioned controls and sub-panels of a filter panel
// wider than 599 pixels (right edge) into its free width, row by row and
// column by column; AOuterBounds measures the controls whole, otherwise by
// their content rectangle.
void TOOL_ArrangeFilterPanel(TWinControl* APanel, bool AOuterBounds);
// Lays the panel's visible captioned controls and sub-panels out in rows
// from ALeft, in the order of their positions: as many to a row as the
// widest (90 to 232 pixels) fits in the width left; each slot the widest
// wide with AEqualWidths, else each control its own width. The panel gets
// the rows' height plus 6 (at least 30); one row is centred, more start 2
// pixels down. The new height; 0 when there is nothing to lay out.
int TOOL_ArrangeFilterRows(TWinControl* APanel, int ALeft, bool AEqualWidths);
// Lays the panel's controls out in cells from ALeftMargin and sets its
// height (at least 30), which it returns.
int TOOL_LayoutFilterPanel(TWinControl* APanel, int ALeftMargin, bool AEqualWidths);
// The settings of the panels' visible combos and list filters, in the
// panels' order and each panel's control order, joined by ", ": a combo as
// its caption and the chosen item ("Błąd klucza N" for an index that names
// no item), a list filter as its caption and the chosen items (its "all"
// caption when none is chosen) — the filters' text printouts show.
QString TOOL_DescribeFilters(const QList<TWinControl*>& APanels);

// What the close question needs of a window's navigator.
class INavigatorEdit {
public:
  virtual ~INavigatorEdit() = default;
  // The grid is inserting or editing a row.
  virtual bool Editing() const = 0;
  // Presses the navigator's save button.
  virtual void Save() = 0;
};
// True when the window may close.
bool TOOL_ConfirmSaveOnClose(INavigatorEdit& ANavigator, bool AModified);
void TOOL_WarnDictionaryEdit();

// Both show AInfo (when given) with their closing line and end the program
// through the program's end request: the restart starts the program file
// again with the same arguments but "-upcnt". They raise EAbort to unwind.
[[noreturn]] void TOOL_RestartProgram(const QString& AInfo = QString());
[[noreturn]] void TOOL_ExitProgram(const QString& AInfo = QString());
