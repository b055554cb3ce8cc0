/*
 * Maps each kind of script instruction to a command object that carries it out on a report. The
 * first use of the registry builds it, lets the Register functions fill it group by group, and
 * gives TInstruction a lookup into it; ExecuteRegisteredCommand is the direct way in. Most
 * commands are one call on TLigReport generated by a macro, with the parameters evaluated, joined
 * or raw as that call wants them. Print commands go through a fixed sequence of PrePrint, Print
 * and PostPrint, which lets some of them change the font size for a single write. One object
 * serves all instructions of its kind, so lasting state belongs in the report or the script, not
 * in the command.
 */
#include "printouts/engine/ReportCommands.h"

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "printouts/engine/LigReport.h"
#include "printouts/engine/LigReportInternal.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ScriptExecute.h"

#include <QRegularExpression>
#include <stdexcept>

// While this is unset, the log command does nothing.
TPrintoutLogHook PrintoutLogHook;

namespace {

// Parameter access of the command tables: evaluated, all joined, raw.
inline QString P(const TInstruction& I, int AIndex) { return I.GetValParam(AIndex); }
inline QString All(const TInstruction& I) { return I.ValParamsAll(); }
inline QString Raw(const TInstruction& I, int AIndex) { return I.GetParam(AIndex); }
inline int Int(const QString& S, int ADefault) { return StrAsIntDef(S, ADefault); }
inline double Num(const QString& S, double ADefault) { return StrAsFloatDefDot(S, ADefault); }

// A positive iFontSize wins; otherwise the size is taken from the font of the report's canvas.
int CurrentFontSize(TLigReport& R) { return R.iFontSize > 0 ? R.iFontSize : R.PCanvas().Font().Size(); }

// Print commands whose second raw parameter is the font size of the write.
class TSizedPrintCommand : public TAbstractPrintCommand {
public:
  // The base call must come first, as it saves the size in force before this method changes it.
  // With size 10 and a second parameter of 14, FFontSize holds 10, the text is written at 14 and
  // PostPrint goes back to 10. In the opposite order 14 would be saved and the old size lost.
  // Without a second parameter the size is not touched here.
  void PrePrint(TInstruction& I, TLigReport& R, bool AKeep) override {
    TAbstractPrintCommand::PrePrint(I, R, AKeep);
    if (I.ParamCount() > 1) R.SetFontSize(Int(Raw(I, 1), FFontSize));
  }
  // Sets the saved size back whether or not PrePrint changed it.
  void PostPrint(TInstruction&, TLigReport& R, bool) override { R.SetFontSize(FFontSize); }
};

// A write in bold that leaves the bold state as it found it.
void WriteBold(TLigReport& R, const QString& AText, TWriteOptions AOptions) {
  const bool bold = R.bBold;
  R.SetBold(true);
  R.WriteLine(AText, AOptions);
  R.SetBold(bold);
}

// Names that go into a database request as they stand.
bool IsSqlName(const QString& AName) {
  // Accepts a letter or underscore followed by letters, digits or underscores, ASCII only.
  // "scan_2" passes; "2scan", "a.b", a name with a space and an empty one do not. The pattern is
  // static, so it is built once.
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return name.match(AName).hasMatch();
}

bool IsRecordId(const QString& AId) {
  // An optional sign and 1 to 18 digits, which keeps the number within 64 bits. Spaces around it
  // are ignored: " -42 " passes, "12a" and an empty text do not.
  static const QRegularExpression id(QStringLiteral("^[+-]?[0-9]{1,18}$"));
  return id.match(AId.trimmed()).hasMatch();
}

// Macro calls nested in one another at the same time.
int GMacroDepth = 0;

}  // namespace

// A command class whose Execute is the given body (I: the instruction, R:
// the report).
#define TARVO_COMMAND(Name, Base, Body)                                       \
  class Name : public Base {                                                  \
  public:                                                                     \
    void Execute(TInstruction& I, TLigReport& R, bool) override { Body; }     \
  };
// Differs from TARVO_COMMAND in overriding Print instead of Execute, so the steps of
// TAbstractPrintCommand still run around the body. In both macros a body may hold commas only
// inside parentheses: braces do not protect them from the preprocessor, which would take the rest
// for another macro argument. Code that declares several variables in one statement needs a class
// written out by hand.
#define TARVO_PRINT_COMMAND(Name, Base, Body)                                 \
  class Name : public Base {                                                  \
  public:                                                                     \
    void Print(TInstruction& I, TLigReport& R, bool) override { Body; }       \
  };

// ----------------------------------------------------------------- base

void TAbstractPrintCommand::Execute(TInstruction& I, TLigReport& R, bool AKeep) {
  // The order is fixed: PrePrint saves and adjusts the state, Print writes, PostPrint puts the
  // state back. Derived commands replace the single steps and leave this method alone.
  PrePrint(I, R, AKeep);
  Print(I, R, AKeep);
  PostPrint(I, R, AKeep);
}

// Only remembers the size. Restoring it is left to derived classes such as TSizedPrintCommand,
// since the PostPrint below is empty.
void TAbstractPrintCommand::PrePrint(TInstruction&, TLigReport& R, bool) { FFontSize = CurrentFontSize(R); }

void TAbstractPrintCommand::PostPrint(TInstruction&, TLigReport&, bool) {}

// ------------------------------------------------------------- registry

TReportCommandRegistry& TReportCommandRegistry::GetInstance() {
  // The lambda runs once, on the first call, so the registry is filled before anyone can look
  // something up in it. The Register functions get the instance as an argument and must not call
  // GetInstance themselves, because that would enter this initialisation again while it is still
  // running.
  static TReportCommandRegistry* registry = [] {
    static TReportCommandRegistry instance;
    RegisterMainCommands(instance);
    RegisterPrintCommands(instance);
    RegisterTableCommands(instance);
    RegisterFormatCommands(instance);
    RegisterCSVCommands(instance);
    RegisterXMLCommands(instance);
    RegisterLoggingCommands(instance);
    RegisterRestCommands(instance);
    RegisterPageCommands(instance);
    // From here on an instruction can reach its command without going through
    // ExecuteRegisteredCommand. The lambda needs no capture because instance is static. A kind
    // with no command yields an empty result.
    TInstruction::SetCommandLookup([](TInstructionKind AKind) -> TInstruction::TCommand {
      TReportCommand* command = instance.GetCommand(AKind);
      if (!command) return nullptr;
      // Keeps a plain pointer to the command. It stays valid because the registry owns its
      // commands, lasts as long as the program and has no code here that removes one. Without a
      // report the call does nothing.
      return [command](TInstruction& I, TLigReport* R, bool AKeep) {
        if (R) command->Execute(I, *R, AKeep);
      };
    });
    return &instance;
  }();
  return *registry;
}

// Takes ownership of the command. A second command for the same kind is a programming error and
// throws, so every kind belongs in exactly one Register function.
void TReportCommandRegistry::RegisterCommand(TInstructionKind AKind, std::unique_ptr<TReportCommand> ACommand) {
  // Tested beforehand because emplace does not replace an existing entry: it would drop the new
  // command without a word.
  if (FInstructions.count(AKind))
    throw std::logic_error("TReportCommandRegistry: a command of this kind is registered already");
  FInstructions.emplace(AKind, std::move(ACommand));
}

// The registry keeps ownership, so callers must not delete the result. It is null for a kind that
// was not registered.
TReportCommand* TReportCommandRegistry::GetCommand(TInstructionKind AKind) const {
  const auto it = FInstructions.find(AKind);
  return it == FInstructions.end() ? nullptr : it->second.get();
}

// False means that the kind has no command and nothing was done. True says only that the command
// ran to its end; a failed instruction shows itself as an exception that passes through here.
bool ExecuteRegisteredCommand(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams) {
  TReportCommand* command = TReportCommandRegistry::GetInstance().GetCommand(AInstruction.Kind);
  if (!command) return false;
  command->Execute(AInstruction, AReport, AKeepValParams);
  return true;
}

template <class T>
static void Add(TReportCommandRegistry& ARegistry, TInstructionKind AKind) {
  // Creates the one object that will serve every instruction of this kind, so T needs a default
  // constructor.
  ARegistry.RegisterCommand(AKind, std::make_unique<T>());
}

// ----------------------------------------------------------------- main

TARVO_COMMAND(TUnknownMainCommand, TAbstractMainCommand,
              I.MainScript->ScriptError(QStringLiteral("Próba wykonania nieznanego polecenia: ") + I.KindName))
TARVO_COMMAND(TUserDefinedMainCommand, TAbstractMainCommand, {
  (void)R;
  if (!I.MainScript->OnExecute) return;
  bool ok = true;
  I.MainScript->OnExecute(I, ok);
})
TARVO_COMMAND(TNewMacroMainCommand, TAbstractMainCommand, (void)I; (void)R)
TARVO_COMMAND(TLoopTagsMainCommand, TAbstractMainCommand, (void)R; I.HandleLoopTags(false))

class TRunMacroMainCommand : public TAbstractMainCommand {
public:
  void Execute(TInstruction& I, TLigReport&, bool AKeep) override {
    // The name comes from the unevaluated parameters, trimmed and in upper case, so " stopka "
    // asks for "STOPKA". If there are several parameters, they are joined with line breaks into a
    // single name.
    const QString name = UpperCasePL(Trim(I.FParams.join(u'\n')));
    TInstruction* macro = nullptr;
    try {
      macro = I.MainScript->GetMacro(name);
    } catch (const EUndefinedMacro&) {
      // An unknown macro only warns: the method returns normally and the script goes on with its
      // next instruction.
      I.MainScript->ScriptWarning(
          QStringLiteral("Nie znaleziono definicji makra o nazwie: ") + name +
          QStringLiteral(".||Proszę sprawdzić czy makro jest zdefiniowane wcześniej przy pomocy polecenia "
                         "<b>NewMacro</b> oraz czy jest zdefiniowane w głównym bloku programu - tzn. poza "
                         "wszelkimi pętlami, poza instrukcjami IF, WHILE itp..."));
      return;
    }
    // A macro without a body is skipped silently, before the depth is counted.
    if (!macro || !macro->Script) return;
    // A macro calling itself ends here, as a failed instruction.
    if (GMacroDepth >= MaxMacroDepth) throw EInstructionFailed(QStringLiteral("RUNMACRO"));
    // Raised only after the limit was checked, so a refused call leaves the counter as it was. The
    // guard below lowers it on every way out, exceptions included; otherwise each failed macro
    // would use up one level for good.
    ++GMacroDepth;
    struct TLeave {
      ~TLeave() { --GMacroDepth; }
    } leave;
    // A failed body is passed on as a failed RUNMACRO only while the main script is aborting. In
    // other cases the failure ends here and the calling script continues.
    if (!macro->Script->Execute(AKeep) && I.MainScript->Aborting)
      throw EInstructionFailed(QStringLiteral("RUNMACRO"));
  }
};

void RegisterMainCommands(TReportCommandRegistry& A) {
  Add<TUnknownMainCommand>(A, cmdUnknown);
  // Hands the instruction to the script's OnExecute handler and does nothing when none is set.
  Add<TUserDefinedMainCommand>(A, cmdUserDefined);
  // Reaching a macro definition has no effect of its own, hence the empty body; the macro's script
  // runs when cmdRunMacro asks for it.
  Add<TNewMacroMainCommand>(A, cmdNewMacro);
  Add<TRunMacroMainCommand>(A, cmdRunMacro);
  Add<TLoopTagsMainCommand>(A, cmdLoopTags);
}

// ---------------------------------------------------------------- print

TARVO_PRINT_COMMAND(TPrintCommand, TSizedPrintCommand, R.WriteLine(P(I, 0), woBreakLine))
TARVO_PRINT_COMMAND(TPrintBoldCommand, TSizedPrintCommand, WriteBold(R, P(I, 0), woBreakLine))
TARVO_PRINT_COMMAND(TPrintNBCommand, TSizedPrintCommand, R.WriteLine(P(I, 0), 0))
TARVO_PRINT_COMMAND(TPrintBoldNBCommand, TSizedPrintCommand, WriteBold(R, P(I, 0), 0))
TARVO_PRINT_COMMAND(TPrintIGCommand, TSizedPrintCommand, R.WriteLine(P(I, 0), woBreakLine | woIgnoreWidth))
TARVO_PRINT_COMMAND(TPrintUpScrCommand, TAbstractPrintCommand, R.WriteUpScr(P(I, 0)))
TARVO_PRINT_COMMAND(TPrintDotsCommand, TAbstractPrintCommand, R.WriteDots(P(I, 0), P(I, 1), false, false, false))
TARVO_PRINT_COMMAND(TPrintBoldDotsCommand, TAbstractPrintCommand, R.WriteDots(P(I, 0), P(I, 1), false, true, false))
TARVO_PRINT_COMMAND(TPrintItalDotsCommand, TAbstractPrintCommand, R.WriteDots(P(I, 0), P(I, 1), false, false, true))
TARVO_PRINT_COMMAND(TPrintAngleCommand, TAbstractPrintCommand,
                    R.WriteAngle(P(I, 0), ligreport::RoundSat(Num(P(I, 1), 0))))

void RegisterPrintCommands(TReportCommandRegistry& A) {
  // The five commands up to cmdPrintIG are sized: an optional second raw parameter gives the font
  // size for that write alone. The NB pair writes without woBreakLine, and cmdPrintIG adds
  // woIgnoreWidth to it.
  Add<TPrintCommand>(A, cmdPrint);
  Add<TPrintBoldCommand>(A, cmdPrintBold);
  Add<TPrintNBCommand>(A, cmdPrintNB);
  Add<TPrintBoldNBCommand>(A, cmdPrintBoldNB);
  Add<TPrintIGCommand>(A, cmdPrintIG);
  // The printing table commands are registered from here and not from RegisterTableCommands.
  // Adding them there as well would throw for a repeated kind.
  RegisterTablePrintCommands(A);
  // These derive straight from TAbstractPrintCommand, so a second parameter is never read as a
  // font size. For the dots commands it is the second text, and for cmdPrintAngle a number that
  // falls back to 0.
  Add<TPrintUpScrCommand>(A, cmdPrintUpScr);
  Add<TPrintDotsCommand>(A, cmdPrintDots);
  Add<TPrintBoldDotsCommand>(A, cmdPrintBoldDots);
  Add<TPrintItalDotsCommand>(A, cmdPrintItalDots);
  Add<TPrintAngleCommand>(A, cmdPrintAngle);
}

// --------------------------------------------------------------- format

TARVO_COMMAND(TLineSpacingFormatCommand, TAbstractFormatCommand, R.SetLineSpacing_STR(P(I, 0)))
TARVO_COMMAND(TAlignmentFormatCommand, TAbstractFormatCommand, R.SetTextAlignmentSTR(P(I, 0)))
TARVO_COMMAND(TSetFontSizeFormatCommand, TAbstractFormatCommand,
              R.SetFontSize(ligreport::RoundSat(Num(P(I, 0), 12))))
TARVO_COMMAND(TSetFontNameFormatCommand, TAbstractFormatCommand, R.SetFontName(P(I, 0)))
TARVO_COMMAND(TSetFontColorFormatCommand, TAbstractFormatCommand, R.SetFontColorSTR(P(I, 0)))
TARVO_COMMAND(TBoldOnFormatCommand, TAbstractFormatCommand, (void)I; R.SetBold(true))
TARVO_COMMAND(TBoldOffFormatCommand, TAbstractFormatCommand, (void)I; R.SetBold(false))
TARVO_COMMAND(TItalicOnFormatCommand, TAbstractFormatCommand, (void)I; R.SetItalic(true))
TARVO_COMMAND(TItalicOffFormatCommand, TAbstractFormatCommand, (void)I; R.SetItalic(false))
TARVO_COMMAND(TUnderlineOnFormatCommand, TAbstractFormatCommand, (void)I; R.SetUnderline(true))
TARVO_COMMAND(TUnderlineOffFormatCommand, TAbstractFormatCommand, (void)I; R.SetUnderline(false))
TARVO_COMMAND(TStrikeOutOnFormatCommand, TAbstractFormatCommand, (void)I; R.SetStrikeout(true))
TARVO_COMMAND(TStrikeOutOffFormatCommand, TAbstractFormatCommand, (void)I; R.SetStrikeout(false))
TARVO_COMMAND(TFontFormatCommand, TAbstractFormatCommand, {
  if (!P(I, 0).isEmpty()) R.SetFontName(P(I, 0));
  if (!P(I, 1).isEmpty()) R.SetFontSize(Int(P(I, 1), CurrentFontSize(R)));
  if (!P(I, 2).isEmpty()) R.SetFontColor(TLigReport::ColorByName(P(I, 2), clBlack));
})

void RegisterFormatCommands(TReportCommandRegistry& A) {
  // What these commands set stays in the report for the instructions that follow; unlike the sized
  // print commands, they restore nothing afterwards.
  Add<TLineSpacingFormatCommand>(A, cmdLineSpacing);
  Add<TAlignmentFormatCommand>(A, cmdAlignment);
  // Uses 12 as the fallback size, whereas cmdFont falls back to the size in force.
  Add<TSetFontSizeFormatCommand>(A, cmdSetFontSize);
  Add<TSetFontNameFormatCommand>(A, cmdSetFontName);
  Add<TSetFontColorFormatCommand>(A, cmdSetFontColor);
  Add<TBoldOnFormatCommand>(A, cmdBoldOn);
  Add<TBoldOffFormatCommand>(A, cmdBoldOff);
  Add<TItalicOnFormatCommand>(A, cmdItalicOn);
  Add<TItalicOffFormatCommand>(A, cmdItalicOff);
  Add<TUnderlineOnFormatCommand>(A, cmdUnderlineOn);
  Add<TUnderlineOffFormatCommand>(A, cmdUnderlineOff);
  Add<TStrikeOutOnFormatCommand>(A, cmdStrikeOutOn);
  Add<TStrikeOutOffFormatCommand>(A, cmdStrikeOutOff);
  // Takes name, size and colour, and leaves alone whatever is given empty: an empty name, 14 and
  // an empty colour change just the size. The fallback colour is black.
  Add<TFontFormatCommand>(A, cmdFont);
}

// -------------------------------------------------------------- logging

// One row per printout: the pass that only counts the pages writes none.
TARVO_COMMAND(TWriteLogCommand, TAbstractLoggingCommand, {
  if (PrintoutLogHook && !R.CountingPages) PrintoutLogHook(P(I, 0), P(I, 1));
})

void RegisterLoggingCommands(TReportCommandRegistry& A) { Add<TWriteLogCommand>(A, cmdWriteLog); }

// ----------------------------------------------------------------- rest

class TDBJPGRestInstruction : public TAbstractRestInstruction {
public:
  // Parameters 0 to 3 are the table, the size column, the blob column and the record id, and 5 is
  // the key column. Parameter 4 is a number with a fallback of 1. Mind the order: the key comes
  // last both in the script and in the call to the report.
  void Execute(TInstruction& I, TLigReport& R, bool) override {
    const QString table = P(I, 0).trimmed(), size = P(I, 1).trimmed(), blob = P(I, 2).trimmed(),
                  id = P(I, 3).trimmed(), key = P(I, 5).trimmed();
    // The names and the id reach the server's statement as text: only
    // plain identifiers and an integer go.
    if (!IsSqlName(table) || !IsSqlName(size) || !IsSqlName(blob) || !IsSqlName(key) || !IsRecordId(id)) {
      // Bad parameters give a warning and skip the image; no exception is thrown, so the script
      // can continue.
      MsgWarning(QStringLiteral("Nieprawidłowy format pliku JPG."));
      return;
    }
    R.LoadFromDBPutImage(table, size, blob, id, Num(P(I, 4), 1), key);
  }
};

// The commands below differ in how they pass parameters. Cursor, offset, rule and shape commands
// hand over all of them as one joined text, which the report takes apart; others pass single
// evaluated values; header and footer pass three raw ones.
TARVO_COMMAND(TBrRestInstruction, TAbstractRestInstruction, (void)I; R.NewLine(true))
TARVO_COMMAND(TCursorXRestInstruction, TAbstractRestInstruction, R.cmd_SetCursorX(All(I), 1))
TARVO_COMMAND(TCursorYRestInstruction, TAbstractRestInstruction, R.cmd_SetCursorY(All(I), 1))
TARVO_COMMAND(TOffsetRestInstruction, TAbstractRestInstruction, R.cmd_SetOffset(All(I)))
TARVO_COMMAND(THrRestInstruction, TAbstractRestInstruction, R.cmd_HorRule(All(I)))
TARVO_COMMAND(TBitmapRestInstruction, TAbstractRestInstruction, R.LoadPutImage(P(I, 0), Num(P(I, 1), 1)))
TARVO_COMMAND(TTestForPageRestInstruction, TAbstractRestInstruction, R.TestForNewPage(Int(P(I, 0), 2)))
TARVO_COMMAND(TVSkipRestInstruction, TAbstractRestInstruction, R.VSkip(P(I, 0)))
TARVO_COMMAND(TNewPageRestInstruction, TAbstractRestInstruction, {
  (void)I;
  R.NewPage();
  R.SetEmptyPage(false);
})
TARVO_COMMAND(TNewSheetRestInstruction, TAbstractRestInstruction, (void)I; R.NewSheet())
TARVO_COMMAND(TLineRestInstruction, TAbstractRestInstruction, R.DrawLine(All(I)))
TARVO_COMMAND(TRectangleRestInstruction, TAbstractRestInstruction, R.DrawRectangle(All(I)))
TARVO_COMMAND(TTriangleRestInstruction, TAbstractRestInstruction, R.DrawTriangle(All(I)))
TARVO_COMMAND(TEllipseRestInstruction, TAbstractRestInstruction, R.DrawEllipse(All(I)))
TARVO_COMMAND(TResetPageCountRestInstruction, TAbstractRestInstruction, (void)I; R.ResetPageCount())
TARVO_COMMAND(THeaderHRRestInstruction, TAbstractRestInstruction, (void)I; R.HeaderHR())
TARVO_COMMAND(TFooterHRRestInstruction, TAbstractRestInstruction, (void)I; R.FooterHR())
TARVO_COMMAND(THeaderRestInstruction, TAbstractRestInstruction, R.Header(Raw(I, 0), Raw(I, 1), Raw(I, 2)))
TARVO_COMMAND(TFooterRestInstruction, TAbstractRestInstruction, R.Footer(Raw(I, 0), Raw(I, 1), Raw(I, 2)))
TARVO_COMMAND(TSendMailRestInstruction, TAbstractRestInstruction, R.SendMail(P(I, 0), P(I, 1)))

// ----------------------------------------------------------------- CSV and XML files

TARVO_COMMAND(TGetFileNameCSVCommand, TAbstractCSVCommand, (void)I; R.CSV_GetFileName())
TARVO_COMMAND(TSaveFileCSVCommand, TAbstractCSVCommand, (void)I; R.CSV_SaveFile())
TARVO_COMMAND(TPutDataCSVCommand, TAbstractCSVCommand, R.CSV_PutData(All(I)))
TARVO_COMMAND(TNextLineCSVCommand, TAbstractCSVCommand, (void)I; R.CSV_NextLine())

void RegisterCSVCommands(TReportCommandRegistry& A) {
  // The CSV commands hold nothing themselves. File name, data and line breaks all go to the same
  // report, so their effect depends on the order in which the script calls them.
  Add<TGetFileNameCSVCommand>(A, cmdCSVGetFileName);
  Add<TSaveFileCSVCommand>(A, cmdCSVSaveFile);
  // All parameters go over as one joined text, so a single instruction can carry several values.
  Add<TPutDataCSVCommand>(A, cmdCSVPutData);
  Add<TNextLineCSVCommand>(A, cmdCSVNextLine);
}

// In this group cmdXMLPut joins its two evaluated parameters with a comma into one argument:
// "Name" and "Smith" reach XML_Put as "Name,Smith". A comma inside the first parameter therefore
// looks the same as the separator.
TARVO_COMMAND(TGetFileNameXMLInstruction, TAbstractXMLInstruction, (void)I; R.XML_GetFileName())
TARVO_COMMAND(TEncodingXMLInstruction, TAbstractXMLInstruction, R.XML_Encoding(P(I, 0)))
TARVO_COMMAND(TSaveFileXMLInstruction, TAbstractXMLInstruction, (void)I; R.XML_SaveFile(true))
TARVO_COMMAND(TBeginXMLInstruction, TAbstractXMLInstruction, R.XML_Begin(P(I, 0)))
TARVO_COMMAND(TEndXMLInstruction, TAbstractXMLInstruction, R.XML_End(P(I, 0)))
TARVO_COMMAND(TPutXMLInstruction, TAbstractXMLInstruction, R.XML_Put(P(I, 0) + u',' + P(I, 1)))
TARVO_COMMAND(TFileSplittingXMLInstruction, TAbstractXMLInstruction, R.XML_FileSplitting(P(I, 0), P(I, 1), P(I, 2)))

void RegisterXMLCommands(TReportCommandRegistry& A) {
  // As with CSV, the state of the file is kept by the report, and begin and end are separate
  // instructions that the script itself has to pair.
  Add<TGetFileNameXMLInstruction>(A, cmdXMLGetFileName);
  Add<TEncodingXMLInstruction>(A, cmdXMLEncoding);
  Add<TSaveFileXMLInstruction>(A, cmdXMLSaveFile);
  Add<TBeginXMLInstruction>(A, cmdXMLBegin);
  Add<TEndXMLInstruction>(A, cmdXMLEnd);
  Add<TPutXMLInstruction>(A, cmdXMLPut);
  Add<TFileSplittingXMLInstruction>(A, cmdXMLFileSplitting);
}

// The text files of the rest group.
TARVO_COMMAND(TCreateFileRestInstruction, TAbstractRestInstruction, R.CreateFile(Raw(I, 0)))
TARVO_COMMAND(TWriteToFileRestInstruction, TAbstractRestInstruction, R.WriteToFile(All(I)))
TARVO_COMMAND(TCloseFileRestInstruction, TAbstractRestInstruction, (void)I; R.CloseFile())
TARVO_COMMAND(TFileEncodingRestInstruction, TAbstractRestInstruction, R.FileEncoding(P(I, 0)))

void RegisterRestCommands(TReportCommandRegistry& A) {
  // Every kind of the rest group has to be listed here, including the text file commands; a class
  // defined above but not added would never be found by the lookup.
  Add<TBrRestInstruction>(A, cmdBR);
  Add<TCursorXRestInstruction>(A, cmdCursorX);
  Add<TCursorYRestInstruction>(A, cmdCursorY);
  Add<TOffsetRestInstruction>(A, cmdOffset);
  Add<THrRestInstruction>(A, cmdHR);
  // The second parameter is a number with a fallback of 1, so a script may give the image alone.
  Add<TBitmapRestInstruction>(A, cmdBitmap);
  Add<TDBJPGRestInstruction>(A, cmdDBJPG);
  // The parameter is a whole number and falls back to 2.
  Add<TTestForPageRestInstruction>(A, cmdTestForPage);
  Add<TVSkipRestInstruction>(A, cmdVSkip);
  // Starts the page first and then clears the report's empty-page flag, so the flag is false once
  // the instruction is done.
  Add<TNewPageRestInstruction>(A, cmdNewPage);
  Add<TNewSheetRestInstruction>(A, cmdNewSheet);
  Add<TLineRestInstruction>(A, cmdLine);
  Add<TRectangleRestInstruction>(A, cmdRectangle);
  Add<TTriangleRestInstruction>(A, cmdTriangle);
  Add<TEllipseRestInstruction>(A, cmdEllipse);
  Add<TResetPageCountRestInstruction>(A, cmdResetPageCount);
  Add<THeaderHRRestInstruction>(A, cmdHeaderHR);
  Add<TFooterHRRestInstruction>(A, cmdFooterHR);
  // Header and footer texts are passed raw, without being evaluated at this point.
  Add<THeaderRestInstruction>(A, cmdHeader);
  Add<TFooterRestInstruction>(A, cmdFooter);
  // The file name is passed raw, while cmdWriteToFile sends its evaluated parameters joined.
  Add<TCreateFileRestInstruction>(A, cmdCreateFile);
  Add<TWriteToFileRestInstruction>(A, cmdWriteToFile);
  Add<TCloseFileRestInstruction>(A, cmdCloseFile);
  Add<TFileEncodingRestInstruction>(A, cmdFileEncoding);
  Add<TSendMailRestInstruction>(A, cmdSendMail);
}

// ----------------------------------------------------------------- page

TARVO_COMMAND(TBeginLayoutMdfPageCommand, TAbstractPageCommand, (void)I; R.EndDoc(false))
TARVO_COMMAND(TFinishLayoutMdfPageCommand, TAbstractPageCommand, {
  (void)I;
  R.Clear();
  R.BeginDoc();
})
TARVO_COMMAND(TOrientationPageCommand, TAbstractPageCommand, R.SetOrientationSTR(P(I, 0)))
TARVO_COMMAND(TPaperWidthPageCommand, TAbstractPageCommand, R.SetPaperWidth(P(I, 0)))
TARVO_COMMAND(TPaperHeightPageCommand, TAbstractPageCommand, R.SetPaperHeight(P(I, 0)))
TARVO_COMMAND(TMarginTopPageCommand, TAbstractPageCommand, R.SetMarginTop(Num(P(I, 0), 15)))
TARVO_COMMAND(TMarginBottomPageCommand, TAbstractPageCommand, R.SetMarginBottom(Num(P(I, 0), 15)))
TARVO_COMMAND(TMarginLeftPageCommand, TAbstractPageCommand, R.SetMarginLeft(Num(P(I, 0), 15)))
TARVO_COMMAND(TMarginRightPageCommand, TAbstractPageCommand, R.SetMarginRight(Num(P(I, 0), 15)))
TARVO_COMMAND(TMarginBindingPageCommand, TAbstractPageCommand, R.SetMarginBinding(Num(P(I, 0), 15)))
TARVO_COMMAND(TPageSettingsPageCommand, TAbstractPageCommand,
              R.PageSettings(Num(P(I, 0), 15), Num(P(I, 1), 15), Num(P(I, 2), 15), Num(P(I, 3), 15), Num(P(I, 4), 0),
                             P(I, 5), Num(P(I, 6), -1), Num(P(I, 7), -1)))

void RegisterPageCommands(TReportCommandRegistry& A) {
  // Ends the current document with EndDoc(false), which lets the script change page settings
  // before cmdFinishLayoutMdf. The two kinds belong together, in this order.
  Add<TBeginLayoutMdfPageCommand>(A, cmdBeginLayoutMdf);
  // Clears the report and only then begins a document again; the other way round, Clear would act
  // on the document just begun.
  Add<TFinishLayoutMdfPageCommand>(A, cmdFinishLayoutMdf);
  Add<TOrientationPageCommand>(A, cmdOrientation);
  Add<TPaperWidthPageCommand>(A, cmdPaperWidth);
  Add<TPaperHeightPageCommand>(A, cmdPaperHeight);
  // Each of the five margin commands reads one number and falls back to 15.
  Add<TMarginTopPageCommand>(A, cmdMarginTop);
  Add<TMarginBottomPageCommand>(A, cmdMarginBottom);
  Add<TMarginLeftPageCommand>(A, cmdMarginLeft);
  Add<TMarginRightPageCommand>(A, cmdMarginRight);
  Add<TMarginBindingPageCommand>(A, cmdMarginBinding);
  // Sets the page in one instruction of eight parameters. The first four numbers fall back to 15
  // and the fifth to 0, the sixth is passed as text, and the last two fall back to -1.
  Add<TPageSettingsPageCommand>(A, cmdPageSettings);
}

// ---------------------------------------------------------------- table

// A move past the last column fails the instruction (PRINTTD, PRINTMC and
// TABLENEXTCOL are then reported with the column message).
TARVO_PRINT_COMMAND(TPrintTDCommand, TSizedPrintCommand, R.WriteNextCol(P(I, 0), false))
TARVO_PRINT_COMMAND(TPrintTRCommand, TSizedPrintCommand, R.WriteNextRow(P(I, 0)))
TARVO_PRINT_COMMAND(TPrintMCCommand, TAbstractPrintCommand, R.WriteMultiCol(All(I), false))
TARVO_PRINT_COMMAND(TPrintCellSpanCommand, TAbstractPrintCommand, R.WriteCellSpan(P(I, 0), P(I, 1)))

TARVO_COMMAND(TTableStartCommand, TAbstractTableCommand, R.HandleNewTableTag_STR(All(I)))
TARVO_COMMAND(TNextColCommand, TAbstractTableCommand, R.TableNextCol(P(I, 0), false))
TARVO_COMMAND(TNextRowCommand, TAbstractTableCommand, (void)I; R.TableNextRow())
TARVO_COMMAND(TVertLinesCommand, TAbstractTableCommand, R.SetColsGrid(All(I)))
TARVO_COMMAND(THorLinesCommand, TAbstractTableCommand, R.SetRowGrid(All(I)))
TARVO_COMMAND(TRowLineCommand, TAbstractTableCommand, R.SetRowLineWidth(P(I, 0)))
TARVO_COMMAND(TColsBGCommand, TAbstractTableCommand, R.SetColsBGs(All(I)))
TARVO_COMMAND(TRowBGCommand, TAbstractTableCommand, R.SetRowBG(P(I, 0)))
TARVO_COMMAND(TColsAlignCommand, TAbstractTableCommand, R.SetColsAlignment(All(I)))
TARVO_COMMAND(TTableEndCommand, TAbstractTableCommand, (void)I; R.TableEnd())
TARVO_COMMAND(TTitleRowStartCommand, TAbstractTableCommand, (void)I; R.HandleTitleRowTag())
TARVO_COMMAND(TTitleRowEndCommand, TAbstractTableCommand, (void)I; R.HandleTitleRowEndTag())
TARVO_COMMAND(TBorderWidthCommand, TAbstractTableCommand, R.TableBorderWidth(P(I, 0)))
TARVO_COMMAND(TForceUpRowLineCommand, TAbstractTableCommand, (void)I; R.HandleForceUpRowLine())
TARVO_COMMAND(TRowHeightCommand, TAbstractTableCommand, R.HandleTableRowHeight(P(I, 0)))
TARVO_COMMAND(TCellWidthCommand, TAbstractTableCommand, R.HandleTableCellWidth(P(I, 0)))
TARVO_COMMAND(TColWidthsCommand, TAbstractTableCommand, R.SetColWidths(All(I)))

void RegisterTablePrintCommands(TReportCommandRegistry& A) {
  // Called by RegisterPrintCommands. The first two are sized commands, so their second parameter
  // is a font size. cmdPrintMC takes all its parameters as one joined text, and cmdPrintCellSpan
  // uses its second parameter as an argument of its own.
  Add<TPrintTDCommand>(A, cmdPrintTD);
  Add<TPrintTRCommand>(A, cmdPrintTR);
  Add<TPrintMCCommand>(A, cmdPrintMC);
  Add<TPrintCellSpanCommand>(A, cmdPrintCellSpan);
}

void RegisterTableCommands(TReportCommandRegistry& A) {
  // These change the table kept by the report and write no cell text of their own. Settings that
  // cover several columns, such as grids, backgrounds, alignments and widths, pass all parameters
  // joined; those for a single row or cell pass just the first.
  Add<TTableStartCommand>(A, cmdTableStart);
  Add<TNextColCommand>(A, cmdTableNextCol);
  Add<TNextRowCommand>(A, cmdTableNextRow);
  Add<TVertLinesCommand>(A, cmdTableVertLines);
  Add<THorLinesCommand>(A, cmdTableHorLines);
  Add<TRowLineCommand>(A, cmdTableRowLine);
  Add<TColsBGCommand>(A, cmdTableColsBG);
  Add<TRowBGCommand>(A, cmdTableRowBG);
  Add<TColsAlignCommand>(A, cmdTableColsAlign);
  Add<TTableEndCommand>(A, cmdTableEnd);
  // The start and the end of a title row are separate instructions, like those of the table
  // itself, so the script has to pair them.
  Add<TTitleRowStartCommand>(A, cmdTableTitleRowStart);
  Add<TTitleRowEndCommand>(A, cmdTableTitleRowEnd);
  Add<TBorderWidthCommand>(A, cmdTableBorderWidth);
  Add<TForceUpRowLineCommand>(A, cmdTableForceUpRowLine);
  Add<TRowHeightCommand>(A, cmdTableRowHeight);
  Add<TCellWidthCommand>(A, cmdTableCellWidth);
  Add<TColWidthsCommand>(A, cmdTableColWidths);
}
