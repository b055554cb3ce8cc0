/*
 * Executes the parsed instruction tree. A block runs its instructions in order, and IF, WHILE and
 * list loops run their nested blocks through the same TScript::Execute. A failed instruction
 * returns false, on which its block normally warns and sets the root's Aborting flag, so the
 * blocks around it stop as well. Assignments write to the one variable store, and loops step
 * through its lists. Parsing must have come first, since expressions and parameter trees are built
 * there.
 */
#include "printouts/engine/ScriptExecute.h"

#include <chrono>

#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

QString Message(const std::exception& E) { return QString::fromUtf8(E.what()); }

// One pair of double quotes standing first and last removed.
QString Unquoted(const QString& S) {
  if (S.size() >= 2 && S.front() == u'"' && S.back() == u'"') return S.mid(1, S.size() - 2);
  return S;
}

const QString LongRunHint = QStringLiteral(
    "<b>Czy kontynuować powtarzanie?</b></big>||||<i>Jeśli trwa drukowanie dużej ilości danych to "
    "proszę wcisnąć TAK, w przeciwnym przypadku wybrany szablon może zawierać tzw. pętlę nieskończoną.</i>");

// Position just after the N-th "\n" counted from the end (0 when fewer).
qsizetype AfterNthBreakFromEnd(const QString& S, int N) {
  // The guard on at matters: lastIndexOf takes a start of -1 as the last character, so a break at
  // position 0 would restart the search from the end. With N = 2, "a\nb\nc" gives 3, then 1, so 2
  // is returned.
  qsizetype at = S.size();
  for (int k = 0; k < N; ++k) {
    at = at > 0 ? S.lastIndexOf(u'\n', at - 1) : -1;
    if (at < 0) return 0;
  }
  return at + 1;
}

// Position of the N-th "\n" from the start (the length when fewer).
qsizetype NthBreakFromStart(const QString& S, int N) {
  qsizetype at = -1;
  for (int k = 0; k < N; ++k) {
    at = S.indexOf(u'\n', at + 1);
    if (at < 0) return S.size();
  }
  return at;
}

}  // namespace

// ----------------------------------------------------------------- blocks

void TScript::CheckVariableStore() const {
  // The store is the program's one store and always there; a run without
  // a root has nowhere to keep its state.
  if (!MainScript) throw EUnassignedVariableCube(QStringLiteral("Brak kontenera dla zmiennych"));
}

bool TScript::Execute(bool AKeepValParams) {
  CheckVariableStore();
  TMainScript& M = *MainScript;
  // Only the root clears the flag; a nested block that did so would wipe out a stop already set
  // during the run.
  if (Level == 0 && this == &M) M.Aborting = false;
  VariableCUBE().InitializeDateTimeVariables();
  VariableCUBE().InitializeAdditionalVariables();
  try {
    for (size_t i = 0; i < Items.size(); ++i) {
      TInstruction* instruction = Items[i].get();
      CheckAbort();
      if (!instruction) continue;
      if (instruction->Execute(AKeepValParams)) continue;
      // A user-defined instruction that fails ends this block without a message, and the enclosing
      // blocks go on.
      if (instruction->Kind == cmdUserDefined) return true;
      const QString context = GetErrorContext(int(i));
      // An inner block that failed has already warned and set Aborting, so the blocks around it
      // stop without repeating the message.
      if (!context.isEmpty() && !M.Aborting) {
        const bool column = instruction->Kind == cmdPrintTD || instruction->Kind == cmdPrintMC ||
                            instruction->Kind == cmdTableNextCol;
        MsgWarning((column ? QStringLiteral("<big>Przejście do kolumny w tabeli o numerze większym niż "
                                            "zadeklarowana ilość kolumn!.</big>||||")
                           : QStringLiteral("<big>Błąd wykonania instrukcji!</big>||||")) +
                   context);
      }
      M.Aborting = true;
      return false;
    }
  } catch (const EUnassignedVariableCube&) {
    return false;
  } catch (const EScriptAbort&) {
    return false;
  } catch (const std::exception& E) {
    // Other exceptions are reported here and skip the rest of this block only: the true returned
    // lets the enclosing block continue.
    MsgError(QStringLiteral("Błąd wykonywania skryptu: ||||") + Message(E));
    return true;
  }
  return true;
}

// Builds the excerpt for the warning from up to five instructions before and six after, then cuts
// it by lines, since one instruction with a body prints several. For index 7 of 10 it gathers 2 to
// 6 and 8 to 9. An index out of range gives an empty string, and the caller then shows no warning.
QString TScript::GetErrorContext(int AIndex) const {
  const int count = int(Items.size());
  if (AIndex < 0 || AIndex >= count) return QString();
  const auto text = [&](int i) { return Items[size_t(i)] ? Items[size_t(i)]->DebugScript() : QString(); };
  QString before, after;
  for (int i = std::max(0, AIndex - 5); i < AIndex; ++i) before += text(i);
  for (int i = AIndex + 1; i <= std::min(count - 1, AIndex + 6); ++i) after += text(i);
  before = QStringLiteral("(...)") + before.mid(AfterNthBreakFromEnd(before, 5));
  after = after.left(NthBreakFromStart(after, 5));
  return before + QStringLiteral("<RB>") + text(AIndex) + QStringLiteral("</RB>") + after + QStringLiteral("(...)");
}

// ------------------------------------------------------------ statements

void TInstruction::TranslateParams() {
  FValParams.clear();
  for (const TNodePtr& node : FParamsNodes) FValParams << Unquoted(node->Translate().trimmed());
}

bool TInstruction::Execute(bool AKeepValParams) {
  TLigReport* report = MainScript->Report;
  if (!report) return false;
  if (!AKeepValParams) TranslateParams();
  try {
    // An instruction with a bound command returns here, and its nested Script, if it has one, is
    // left to that command. Only the registry path below goes on to run the Script itself.
    if (HasCommand()) {
      RunCommand();
      return true;
    }
    ExecuteRegisteredCommand(*this, *report, AKeepValParams);
  } catch (const EInstructionFailed&) {
    return false;
  }
  return Script ? Script->Execute(AKeepValParams) : true;
}

// Strips the quotes that the tag scan kept around a value. NAME="Arial CE" first loses its closing
// quote, then the one just after the equals sign, and ends as NAME=Arial CE.
void TInstructionTAG::TranslateParams() {
  TInstruction::TranslateParams();
  for (QString& value : FValParams) {
    value = TrimRight(value);
    if (value.endsWith(u'"')) value.chop(1);
    const qsizetype eq = value.indexOf(u'=');
    if (eq >= 0 && eq < value.size() - 1 && value[eq + 1] == u'"') value.remove(eq + 1, 1);
  }
}

bool TInstructionTAG::Execute(bool AKeepValParams) {
  if (!AKeepValParams) TranslateParams();
  try {
    switch (Kind) {
      case cmdUnknown:
        MainScript->ScriptError(QStringLiteral("Próba wykonania nieznanego znacznika: ") + KindName);
        return false;
      case cmdUserDefined: {
        if (!MainScript->OnExecute) return false;
        // Stays false unless the handler sets it, so a handler that does nothing counts as a
        // failure.
        bool ok = false;
        MainScript->OnExecute(*this, ok);
        return ok;
      }
      case cmdLoopTags:
        return HandleLoopTags(false);
      default:
        if (MainScript->Report) ExecuteRegisteredCommand(*this, *MainScript->Report, AKeepValParams);
        return true;
    }
  } catch (const EInstructionFailed&) {
    return false;
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("Błąd wykonywania znacznika < %1 >: ").arg(KindName) + Message(E));
    return false;
  }
}

// Value and index are calculated on each run, the index only after the value has passed the length
// limit. A refused value leaves the variable as it was and fails the instruction.
bool TInstructionASSIGN::Execute(bool) {
  if (!MathExpr) return false;
  const QString value = MathExpr->CalcResult();
  if (value.size() > MaxAssignedLength) {
    MsgWarning(QStringLiteral("Próba przypisania do zmiennej tekstu dłuższego niż %1 znaków!||Tekst: ")
                   .arg(MaxAssignedLength) +
               value);
    return false;
  }
  if (ArrIndxExpr)
    VariableCUBE().AddArrayVar(VarName, value, ArrIndxExpr->CalcResult());
  else
    VariableCUBE().AddVariableString(VarName, value);
  return true;
}

bool TInstructionIF::Execute(bool AKeepValParams) {
  if (!ExprLogic) return false;
  // Only the text "1" counts as true. A missing branch is no failure.
  if (ExprLogic->CalcResult() == u"1") return ScriptTHEN ? ScriptTHEN->Execute(AKeepValParams) : true;
  return ScriptELSE ? ScriptELSE->Execute(AKeepValParams) : true;
}

bool TInstructionWHILE::Execute(bool AKeepValParams) {
  if (!ExprLogic) return false;
  int rounds = 0;
  qint64 total = 0;
  bool result = true;
  const auto question = [this] {
    return QStringLiteral("<big>Szablon wykonał %1 powtórzeń poniższego bloku instrukcji.||").arg(WhileQuestionRounds) +
           LongRunHint + QStringLiteral("||||Powtarzany blok instrukcji:||") + DebugScript();
  };
  for (;;) {
    if (ExprLogic->CalcResult() != u"1" || MainScript->ExecutionAborted) return result;
    result = Script ? Script->Execute(AKeepValParams) : true;
    ++total;
    // The first question comes after round 1001, the next after 2002, because rounds starts again
    // from 0. A No leaves the loop with the result of the last round.
    if (++rounds > WhileQuestionRounds) {
      if (!QuestionIgn(RepeatWhileKey, question())) return result;
      rounds = 0;
    }
    // A remembered Yes does not hold for ever.
    if (total % WhileForcedQuestionRounds == 0 && IgnoredMessages().contains(RepeatWhileKey + QStringLiteral("#T#")) &&
        !MsgQuestion(question()))
      return result;
  }
}

// ------------------------------------------------------------------ loops

bool TInstruction::HandleLoopTags(bool AKeepValParams) {
  // Runs the nested block once per row of the lists named in parameter 0, whose cursors are moved
  // together. Parameters 1 and 2 sort the lists first, before the cursors are reset.
  TVariableCUBE& store = VariableCUBE();
  TMainScript& M = *MainScript;
  bool progress = false;
  // Each exit calls this, so the progress window closes and a remembered answer to the WHILE
  // question does not carry over into later loops.
  const auto finish = [&] {
    if (progress) ProgressFinish();
    RemoveIgnoredMessage(RepeatWhileKey);
  };
  try {
    const QString list = GetValParam(0);
    if (!GetValParam(1).isEmpty()) store.MultiSort(list, GetValParam(1), GetValParam(2));
    TStringList names;
    QStringList written;
    // A name given twice is kept once, whatever its case: "A, b, B" gives A and b, so no list is
    // handed over twice.
    for (const QString& item : list.split(u',')) {
      const QString name = item.trimmed();
      if (name.isEmpty() || written.contains(name, Qt::CaseInsensitive)) continue;
      written << name;
      names.Add(name);
    }
    QString answer;
    if (!store.IterateDBListsFromSL(names, iaResetCursor, answer)) {
      finish();
      return false;
    }
    bool number = false;
    // The reset answers with a row count as text. It only feeds the progress figures, so 100
    // stands in when it is no number.
    const qint64 rows = [&] {
      const qint64 n = answer.trimmed().toLongLong(&number);
      return number ? n : 100;
    }();
    QString empty;
    // When the lists named as empty are the whole loop list, nothing is warned here; the warning
    // is for a loop where only some lists lack data.
    if (!store.IterateDBListsFromSL(names, iaCheckEOL, empty)) {
      if (empty.compare(written.join(QStringLiteral(", ")), Qt::CaseInsensitive) != 0)
        MsgWarning(QStringLiteral("<b>Ostrzeżenie:</b> Pętla ") + KindName +
                   QStringLiteral(" nie zostanie wykonana z powodu braku danych w zmiennej: <bb>%1</bb>").arg(empty));
      finish();
      return false;
    }
    // Only the direct instructions of the body count: 100 rows with 8 of them make 800 steps, over
    // the limit of 700, and the window opens.
    const qint64 steps = rows * qint64(Script ? Script->Items.size() : 0);
    if (steps > LoopProgressSteps) {
      ProgressStart(QStringLiteral("Drukowanie..."), false, double(rows));
      progress = true;
    }
    int rounds = 0;
    bool result = true;
    QString ignored;
    const qint64 progressEvery = std::max<qint64>(1, rows / ProgressUpdates);
    qint64 pending = 0;
    std::chrono::steady_clock::time_point lastMove;
    while (store.IterateDBListsFromSL(names, iaCheckEOL, ignored) && !M.ExecutionAborted) {
      result = Script ? Script->Execute(AKeepValParams) : true;
      if (M.ExecutionAborted) break;
      // Advanced only after the body, which needs the cursors on the current row.
      store.IterateDBListsFromSL(names, iaAdvanceCursor, ignored);
      if (++rounds > LoopQuestionRounds) {
        rounds = 0;
        if (!MsgQuestion(QStringLiteral("<big>Szablon wykonał %1 powtórzeń pętli ").arg(LoopQuestionRounds) + KindName +
                         QStringLiteral(".||") + LongRunHint))
          break;
      }
      // The bar moves in at most ProgressUpdates steps, and not again within
      // ProgressMoveMs: each move repaints the window.
      if (progress && ++pending >= progressEvery) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastMove >= std::chrono::milliseconds(ProgressMoveMs)) {
          if (TfrmProgresBar* bar = ProgressWindow()) bar->SetPosition(bar->Position() + (pending - 1) * bar->Step());
          ProgressStep();
          pending = 0;
          lastMove = now;
        }
      }
    }
    finish();
    return result;
  } catch (const std::exception&) {
    finish();
    MsgError(QStringLiteral("Nieznany błąd podczas wykonywania pętli ") + KindName + QStringLiteral("!"));
    return false;
  }
}
