#pragma once
// The root of a parsed template: the prepared template text in its three
// copies (as written, upper case, upper case without line breaks), the
// cursor the parser moves over them with its line and column, and the
// reports of script errors and warnings; the list of its instructions,
// the handlers the printing windows install and the macros it defines.

#include "printouts/engine/ScriptParser.h"
#include "printouts/engine/StringHash.h"

#include <QString>

class TMainScript : public TScript {
public:
  TMainScript();
  ~TMainScript() override;

  // Asked for a statement or tag that no keyword names; sets ARecognized
  // when it took the instruction.
  using TParseEvent = std::function<void(TInstruction& AInstruction, bool& ARecognized)>;
  using TExecuteEvent = std::function<void(TInstruction& AInstruction, bool& AOk)>;
  using TRecognizeEvent = std::function<void(bool& AKnown)>;
  // Instructions of replayed table rows, made over for the next rows.
  TSpareInstructions SpareInstructions;
  TRecognizeEvent OnRecognizeInstrType;
  TParseEvent OnParseInstruction;
  TExecuteEvent OnExecute;
  // The canvas the instructions draw on; null when only analysed.
  TLigReport* Report = nullptr;
  bool Aborting = true;
  // The NEWMACRO instructions of the root's own list by upper-case name.
  TTextMap<TInstruction*> MacroCache;

  // Raises EUndefinedMacro when no macro has the name.
  TInstruction* GetMacro(const QString& AName) const;
  // Rebuilds MacroCache; a name defined twice is a script error: false.
  bool UpdateMacros();

  // Normalises line breaks and tabs, removes comments in braces (outside
  // double quotes), collapses blanks outside quotes and appends one blank;
  // the cursor then stands on the first character that is not blank.
  // A "{" that no "}" closes is kept with the rest of the text and reported
  // as a script error at its line: false then.
  bool PrepareForParsing(const QString& AText);

  // Cursor moves; each counts lines (CR) and columns.
  void SkipBlanks();
  void SkipBlanksAndSemicolon();
  void Skip(int ACount);
  // Moves over ACount characters counting lines, blanks not skipped.
  void Advance(int ACount);

  QString ScriptRemain() const { return ScriptTxt.mid(CharIndex - 1); }
  QString ScriptRemainUpr() const { return ScriptTxtUpr.mid(CharIndex - 1); }
  QString ScriptRemainNoBR() const { return ScriptTxtNoBR.mid(CharIndex - 1); }
  // The next 40 characters as written, trimmed and cut before a line break.
  QString ScriptRemainSht() const;
  int RemainScriptLength() const { return FRemainScriptLength; }
  int CurrLine() const { return FCurrLine; }
  int CurrChar() const { return FCurrChar; }
  const QString& StartingRemainScriptSht() const { return FStartingRemainScriptSht; }
  void SetStartingRemainScriptSht(const QString& AExcerpt) { FStartingRemainScriptSht = AExcerpt; }

  // A warning box naming the excerpt, the message and the cursor's line.
  void ScriptError(const QString& AMessage);
  // An information box, only while ShowWarnings is on.
  void ScriptWarning(const QString& AMessage);

  QString ScriptTxt;
  QString ScriptTxtUpr;
  QString ScriptTxtNoBR;
  int ScriptLength = 0;
  // 1-based; the same position in all three copies.
  int CharIndex = 1;
  int ErrorLine = 0;
  int ErrorChar = 0;
  bool ShowWarnings = true;
  bool ExecutionAborted = false;

  static constexpr int ExcerptLength = 40;

protected:
  // Frees the instructions of an earlier parse.
  void ClearInstructions();

  int FRemainScriptLength = 0;
  int FCurrLine = 1;
  int FCurrChar = 1;
  QString FStartingRemainScriptSht;

private:
  // One character forward, counting its line or column.
  void StepOver();
  void SkipWhile(bool ASemicolons);
};
