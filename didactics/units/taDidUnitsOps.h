#pragma once
// The operations of the units list's menu that carry the selected classes
// into another semester: the copy of their definitions (the class, its
// teachers and meetings, no students) and the move with students, entries
// and marks through the server, with its counters and its log.

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TFrameUnitsList;
class TMenuItem;
class TPopupMenu;
class TUnitList;

// Gives the built operations of the frame's operations menu their actions
// and enables them; the others stay disabled.
void InstallUnitsListOperations(TFrameUnitsList* AFrame);
// The items of AMenu with an action's caption run it on the frame, enabled
// or not by AEnabled.
struct TUnitAction {
  QString Caption;
  void (*Run)(TFrameUnitsList*);
};
void InstallUnitActions(TFrameUnitsList* AFrame, TPopupMenu* AMenu, const std::vector<TUnitAction>& AActions,
                        bool AEnabled);

// "Kopiowanie zajęć do innego semestru".
void CopyUnitsToSemester(TFrameUnitsList* AFrame);
// "Przenieś zajęcia ze studentami do innego semestru".
void MoveUnitsWithStudents(TFrameUnitsList* AFrame);

// "Zajęcia powiązane - wpis / wypis studentów": command "11" for each
// selected class; the classes the server refused are named at the end.
void EnrollLinkedUnits(TFrameUnitsList* AFrame);
// "Generowanie zajęć wirtualnych": the semester's manual entries into
// virtual classes through the server, with the two skip flags asked.
void GenerateVirtualUnits(TFrameUnitsList* AFrame);
// "Grupowe usuwanie prowadzących z zajęć": all teachers, or the one picked,
// from the selected classes the user may delete by his data rights; the
// others are named.
void RemoveUnitTeachers(TFrameUnitsList* AFrame);
// "Wpisywanie studentów z zaznaczonych zajęć": the distinct students of
// the selected classes (in the list's semester) into the classes chosen in
// the unit pick list through the registration runner.
void EnrollStudentsOfSelectedUnits(TFrameUnitsList* AFrame);
// "Wyszukiwanie konfliktów w planie zajęć".
void SearchUnitConflicts(TFrameUnitsList* AFrame);
// The search's run over the classes under its progress: "26" for each, the
// conflict texts of those the server answered into AFound; a failure asks
// whether to stop. False when stopped or aborted.
bool SearchConflictsOfUnits(const TUnitList& AUnits, bool ARooms, bool ATeachers, QStringList& AFound);
// "Znajdź zajęcia bez ocen".
void FindUnitsWithoutMarks(TFrameUnitsList* AFrame);

// The mail menu's items act while the messaging's mail manager is
// installed: the students ("Wyślij e-maila do studentów z zaznaczonych
// zajęć") or the teachers of the selected classes, each once.
void InstallUnitsListMail(TFrameUnitsList* AFrame);
void MailUnitStudents(TFrameUnitsList* AFrame);
void MailUnitTeachers(TFrameUnitsList* AFrame);

// "Eksport studentów dla zajęć": the selected classes' entries into a CSV
// or tab-separated file (Windows-1250, CR LF).
void ExportUnitStudents(TFrameUnitsList* AFrame);
// The export's lines: the titles, an empty line, one line per entry of the
// classes under AUnitsCondition (on C), each field followed by the
// separator. AOk false when the entries could not be read (no lines then).
QStringList UnitStudentsExportLines(const QString& AUnitsCondition, QChar ASeparator, bool& AOk);
bool WriteWindows1250Lines(const QStringList& ALines, const QString& AFileName);
// "Import ocen z pliku CSV": the file, then the semester.
void ImportUnitMarks(TFrameUnitsList* AFrame);
// The import of the file's marks into the entries of the semester that
// AChooseSemester gives (-1: cancelled). A file without the columns it
// needs is refused before anything is asked or sent.
void ImportMarksFromFile(const QString& AFileName, const std::function<int()>& AChooseSemester);
// A marks cell upper-cased, "," as ".", without double quotes.
QString NormalizeMarksText(const QString& AText);
// Up to three marks of the cell (blank-separated short names, AMarkKeys
// giving their keys) written as mark numbers ABase + 1 .. ABase + 3; a
// refused one raises, naming the entry, the number and the cell.
void ImportEntryMarks(const QString& ACourseID, const QString& AMarks, int ABase, const QMap<QString, QString>& AMarkKeys);

// "Eksport do czytnika": the save dialog, then ExportUnitsToReader.
void ExportToMarkReader(TFrameUnitsList* AFrame);
// The mark reader's PROTALB and PROTOKOL tables written from the built-in
// templates and filled with the entries of semester ASemester of the
// classes that AReadUnits gives (null: the read failed), with the data
// rights off; true when both were filled (an abort writes the headers read
// so far). Each failure is reported.
bool ExportUnitsToReader(const std::function<std::unique_ptr<TUnitList>()>& AReadUnits, int ASemester,
                         const QString& AAlbFile, const QString& AProtFile);

// The counters and the log of one run of the move.
struct TUnitMoveRun {
  int MovedUnits = 0, MovedStudents = 0, CopiedUnits = 0, NotMovedStudents = 0, SkippedUnits = 0,
      DifferingUnits = 0, EmptyUnits = 0;
  QStringList Log;
  // One class in mode "0" (move) or "1" (add the students to the existing
  // target): the server's outcome acted on, the user asked when the target
  // exists. ACode and ATarget in the stored form.
  void MoveUnitWithStudents(const QString& AMode, int ASemester, const QString& ACode, int ATargetSemester,
                            const QString& ATarget, const QString& APrefix);
  // The closing question's text with the counters.
  QString SummaryText() const;
};

// The log prefix of one class: "2025.Z, ABC-1 -> 2026.L, ABC-1  :  ".
QString UnitMoveLogPrefix(int ASemester, const QString& ACode, int ATargetSemester, const QString& ATarget);
// The lines as the log file holds them: without "<bb>" and "</bb>", each
// "||" a blank.
QStringList UnitMoveLogFileLines(const QStringList& ALog);
// The name of the move's log in the program folder.
QString UnitMoveLogFileName();
