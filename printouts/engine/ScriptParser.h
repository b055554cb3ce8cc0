#pragma once
// The tree of a parsed template: scripts (lists of instructions) and the
// instructions themselves, statements, tags, assignments, IF and WHILE,
// each owning the scripts nested in it. The parser reads the prepared text
// of the root (TMainScript) from its shared cursor; the first error is
// reported with its statement and line and ends the parse.

#include "platform/core/SysUtils.h"
#include "printouts/engine/Expressions.h"
#include "printouts/engine/Instructions.h"
#include "printouts/engine/NodeParser.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TMainScript;
class TScript;
class TLigReport;

enum TParseMode : unsigned { pmNormal, pmThen, pmOneBlock, pmLoopTags, pmTitleRow, pmTableRow };
// A set of parse modes.
using TParseModes = unsigned;
constexpr TParseModes ParseModes(std::initializer_list<TParseMode> AModes) {
  TParseModes set = 0;
  for (TParseMode m : AModes) set |= 1u << m;
  return set;
}

enum TProcessResult { prOK, prError, prFinishScript };

TARVO_DECLARE_EXCEPTION(EScriptError, Exception);
TARVO_DECLARE_EXCEPTION(EScriptAbort, EScriptError);
TARVO_DECLARE_EXCEPTION(EUnassignedVariableCube, EScriptError);
TARVO_DECLARE_EXCEPTION(EUndefinedMacro, EScriptError);

class TInstruction : public TScriptObject {
public:
  TInstruction(TScript* AParentScript, TMainScript* AMainScript);
  ~TInstruction() override;
  TInstruction(const TInstruction&) = delete;
  TInstruction& operator=(const TInstruction&) = delete;

  // The text form of the instruction and its body, for messages.
  virtual QString DebugScript() const;
  // The evaluated parameters joined by ",".
  virtual QString ValParamsAll() const;
  virtual bool CheckParams();
  virtual QString GetValParam(int AIndex) const;
  // Adds the variables of the instruction's loop list and of its body.
  virtual void FindVariables(QStringList& ANames);
  virtual void ParseParamNodes(bool ARaw);
  virtual bool GetParams(bool AIgnoreCommas);
  virtual bool Parse();
  // Runs the instruction; false when it failed. With AKeepValParams the
  // evaluated parameters it holds are used again.
  virtual bool Execute(bool AKeepValParams);
  // Evaluates the parameter nodes into FValParams.
  virtual void TranslateParams();
  // Runs the body once per row of the listed variables.
  bool HandleLoopTags(bool AKeepValParams);

  QString GetParam(int AIndex) const { return FParams.value(AIndex); }
  int ParamCount() const { return int(FParams.size()); }
  // Binds the command registered for the kind, when there is one.
  void SetCommand();
  // Made over for another run in AParentScript: parameters, nodes and body
  // dropped; the kind and its command stay.
  void ResetForReuse(TScript* AParentScript);
  bool HasCommand() const { return bool(FCommandDelegate); }
  void RunCommand() const { FCommandDelegate(); }

  // The command of a kind: runs with the instruction, the main script's
  // report and AKeepValParams. The command registry installs the lookup.
  using TCommand = std::function<void(TInstruction& AInstruction, TLigReport* AReport, bool AKeepValParams)>;
  using TCommandLookup = std::function<TCommand(TInstructionKind AKind)>;
  static void SetCommandLookup(TCommandLookup ALookup);

  QStringList FValParams;
  QStringList FParams;
  std::vector<TNodePtr> FParamsNodes;
  bool bParamsForAssign = false;
  std::function<void()> FCommandDelegate;
  bool FParamsParsed = false;
  bool FPropagateBackslash = false;
  TScript* ParentScript;
  TMainScript* MainScript;
  TInstructionGroup Group = igNone;
  TInstructionKind Kind = cmdUnknown;
  QString KindName;
  std::unique_ptr<TScript> Script;
  bool bUserFreed = false;

protected:
  // Four blanks per level of the parent block.
  QString Indent() const;
  // The raw parameters joined by blanks, line breaks made blanks, trimmed;
  // empty also for a lone pair of double quotes.
  QString ParamsDebugText() const;
  // The body's debug text, when there is a body.
  QString BodyDebugText() const;
  // A nested script of this instruction's parent, one level deeper.
  std::unique_ptr<TScript> MakeNested(TParseMode AMode) const;
};

class TInstructionTAG : public TInstruction {
public:
  using TInstruction::TInstruction;
  QString DebugScript() const override;
  QString ValParamsAll() const override;
  bool GetParams(bool AIgnoreCommas) override;
  bool Parse() override;
  bool Execute(bool AKeepValParams) override;
  void TranslateParams() override;
  // Puts the named parameters of the known tags in their fixed order.
  void ReformatTagParams();

private:
  bool EndParameter(QString& AText);
};

class TInstructionASSIGN : public TInstruction {
public:
  TInstructionASSIGN(TScript* AParentScript, TMainScript* AMainScript);
  QString DebugScript() const override;
  bool Parse() override;
  bool Execute(bool AKeepValParams) override;

  std::unique_ptr<TExpresionMath> MathExpr;
  std::unique_ptr<TExpresionMath> ArrIndxExpr;
  QString ArrayIndx;
  QString VarName;
  int VarIndex = -1;

  // Index texts of this length or longer are refused.
  static constexpr int MaxIndexLength = 101;
};

class TInstructionIF : public TInstruction {
public:
  using TInstruction::TInstruction;
  QString DebugScript() const override;
  void FindVariables(QStringList& ANames) override;
  bool Parse() override;
  bool Execute(bool AKeepValParams) override;

  std::unique_ptr<TExpresionLogical> ExprLogic;
  std::unique_ptr<TScript> ScriptTHEN;
  std::unique_ptr<TScript> ScriptELSE;
};

// The body is the instruction's Script.
class TInstructionWHILE : public TInstruction {
public:
  using TInstruction::TInstruction;
  QString DebugScript() const override;
  bool Parse() override;
  bool Execute(bool AKeepValParams) override;

  std::unique_ptr<TExpresionLogical> ExprLogic;
};

class TScript : public TScriptObject {
public:
  // A nested script; the root passes itself as main script and no parent.
  TScript(TMainScript* AMainScript, TScript* AParent, int ALevel);
  ~TScript() override;
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  virtual bool Parse();
  virtual void FindVariables(QStringList& ANames);
  virtual void FreeAndClear();
  // Frees the instructions marked bUserFreed, leaving empty slots.
  virtual void FreeUserFreed();

  QString DebugScript() const;
  // True when this script or one of its parents has one of the modes.
  bool FindParseMode(TParseModes AModes) const;
  // Appends an instruction of the kind with the values as raw and as
  // evaluated parameters.
  // With spares, the last of them is made over instead of a new one.
  using TSpareInstructions = std::vector<std::unique_ptr<TInstruction>>;
  TInstruction* CreateAndStore(TInstructionKind AKind, const QStringList& AValues,
                               TSpareInstructions* ASpares = nullptr);
  // Empties the script, its plain instructions (the kind CreateAndStore
  // makes) moved to ASpares, up to AMost there, so that the next ones
  // stored come in this script's order.
  void GiveSpares(TSpareInstructions& ASpares, size_t AMost);
  TInstruction* CreateAndStore2(TInstructionKind AKind, const QString& AValues);
  // Raises EScriptAbort when the run is being aborted.
  void CheckAbort() const;
  // Runs the instructions in order; false when one failed (it has been
  // reported then, and the rest of the run winds down).
  bool Execute(bool AKeepValParams);
  // The excerpt of the block around one of its instructions, for messages.
  QString GetErrorContext(int AIndex) const;
  // Raises EUnassignedVariableCube when there is no variable store.
  void CheckVariableStore() const;

  std::vector<std::unique_ptr<TInstruction>> Items;
  TScript* Parent;
  int Level;
  bool IsBlock = false;
  TParseMode ParseMode = pmNormal;
  TMainScript* MainScript;
  bool KeepValParams = false;

  // Scripts, blocks and macros nested deeper than this are refused.
  static constexpr int MaxNesting = 200;

private:
  enum TStatementClass { scError, scEmpty, scCommand, scTag, scAssign, scIf, scWhile, scBegin, scEnd };
  TStatementClass ClassifyStatement();
  TProcessResult Process(std::unique_ptr<TInstruction>& AInstruction);
};

class TParserHelper {
public:
  // The identifier at the start of an upper-case text: "A".."Z" or "_",
  // then also "0".."9"; with AAllowSlash a leading "/" belongs to it.
  static QString GetIdent(QStringView AText, bool AAllowSlash);
};

// The header tags that the printing windows handle themselves
// ("VARIABLES", "MONIT_LIST", ...): recognised as user-defined instructions.
class TTagParser {
public:
  static bool CheckTag(TInstruction& AInstruction);
  static const QStringList& HeaderTagNames();
};
