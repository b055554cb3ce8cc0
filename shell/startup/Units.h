#pragma once
// The unit initializations: one ordered list (each unit after the units it
// uses), run once at start; the finalizations run in reverse order. No
// global constructor does work; a subsystem adds its row to the list in
// Units.cpp.

void InitializeUnits();
// Finalizes the units initialized so far, last first; safe to call twice.
void FinalizeUnits();
// The connected database's flag characters for the controls (a unit of
// the list above): the controls read and write PostgreSQL's "t" and "f",
// Firebird's "T" and "N"; before a database is chosen, "T" and "N".
void InstallDialectFlagCharacters();

#include <functional>

// The student register's row (the register is built after the shell): what
// it installs at start and removes at exit. The program sets both before
// the units run.
inline std::function<void()> StudentsUnitInitialize;
inline std::function<void()> StudentsUnitFinalize;
// The didactics' row (built after the register), set by the program alike.
inline std::function<void()> DidacticsUnitInitialize;
inline std::function<void()> DidacticsUnitFinalize;
// Recruitment's row (built after the didactics), set by the program alike.
inline std::function<void()> RecruitmentUnitInitialize;
inline std::function<void()> RecruitmentUnitFinalize;
// The fees side's row (built after recruitment), set by the program alike.
inline std::function<void()> ChargesUnitInitialize;
inline std::function<void()> ChargesUnitFinalize;
// The report windows' row (built after the fees side), set by the program alike.
inline std::function<void()> PrintoutsUnitInitialize;
inline std::function<void()> PrintoutsUnitFinalize;
// The teachers' row (built after the fees side), set by the program alike.
inline std::function<void()> TeachersUnitInitialize;
inline std::function<void()> TeachersUnitFinalize;
// The timetable planner's row (built after the report windows), set by the program alike.
inline std::function<void()> TimetableUnitInitialize;
inline std::function<void()> TimetableUnitFinalize;
// Messaging's row (built after the teachers), set by the program alike.
inline std::function<void()> MessagingUnitInitialize;
inline std::function<void()> MessagingUnitFinalize;
