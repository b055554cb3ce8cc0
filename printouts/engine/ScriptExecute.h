#pragma once
// Running a parsed template: the limits of a run and the failure a command
// raises to fail its instruction like any other failed instruction.

#include "printouts/engine/ScriptParser.h"

// A command could not do its work; its instruction fails (the block then
// reports it with the excerpt of the template around it).
TARVO_DECLARE_EXCEPTION(EInstructionFailed, EScriptError);

// Macro calls nested deeper than this fail.
constexpr int MaxMacroDepth = 64;
// Assigned values longer than this are refused.
constexpr int MaxAssignedLength = 100000;
// A WHILE asks whether to go on after this many rounds; a loop over lists
// after LoopQuestionRounds; a silenced WHILE question is asked again, in a
// form that cannot be silenced, every WhileForcedQuestionRounds rounds.
constexpr int WhileQuestionRounds = 1000;
constexpr int LoopQuestionRounds = 10000;
constexpr int WhileForcedQuestionRounds = 100000;
// Loops of more steps (rows times body instructions) show the progress window.
constexpr int LoopProgressSteps = 700;
// The progress bar of a loop is moved at most this many times.
constexpr int ProgressUpdates = 500;
// ... and not again within this many milliseconds of its last move.
constexpr int ProgressMoveMs = 40;
// The key of the WHILE question's remembered answer.
inline const QString RepeatWhileKey = QStringLiteral("#!REPEAT_WHILE");
