#pragma once
// The commands of the template language: one small stateless object per
// instruction kind that reads the instruction's parameters and calls one
// operation of the report canvas. The registry maps each kind to its
// command; the parser binds statements to it and tags and replayed table
// rows find it through the registry.

#include "printouts/engine/Instructions.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class TInstruction;
class TLigReport;

class TReportCommand {
public:
  virtual ~TReportCommand() = default;
  virtual void Execute(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams) = 0;
};

class TAbstractMainCommand : public TReportCommand {};
class TAbstractTableCommand : public TReportCommand {};
class TAbstractFormatCommand : public TReportCommand {};
class TAbstractCSVCommand : public TReportCommand {};
class TAbstractXMLInstruction : public TReportCommand {};
class TAbstractLoggingCommand : public TReportCommand {};
class TAbstractRestInstruction : public TReportCommand {};
class TAbstractPageCommand : public TReportCommand {};

// Text writes: the font size is kept around the write.
class TAbstractPrintCommand : public TReportCommand {
public:
  void Execute(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams) override;
  virtual void PrePrint(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams);
  virtual void Print(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams) = 0;
  virtual void PostPrint(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams);

protected:
  int FFontSize = 0;
};

class TReportCommandRegistry {
public:
  // The one registry, filled with every command on first use; it also
  // becomes the parser's command lookup.
  static TReportCommandRegistry& GetInstance();
  // A second command for a kind raises: each kind has one.
  void RegisterCommand(TInstructionKind AKind, std::unique_ptr<TReportCommand> ACommand);
  TReportCommand* GetCommand(TInstructionKind AKind) const;
  int Count() const { return int(FInstructions.size()); }

private:
  TReportCommandRegistry() = default;
  std::map<TInstructionKind, std::unique_ptr<TReportCommand>> FInstructions;
};

// Registers the commands of one family; called in this order by the
// registry when it is first used.
void RegisterMainCommands(TReportCommandRegistry& ARegistry);
void RegisterPrintCommands(TReportCommandRegistry& ARegistry);
void RegisterTableCommands(TReportCommandRegistry& ARegistry);
// The cell writes among the print commands (PRINTTD, PRINTTR, PRINTMC,
// PRINTCELLSPAN), registered in their place by the table unit.
void RegisterTablePrintCommands(TReportCommandRegistry& ARegistry);
void RegisterFormatCommands(TReportCommandRegistry& ARegistry);
void RegisterCSVCommands(TReportCommandRegistry& ARegistry);
void RegisterXMLCommands(TReportCommandRegistry& ARegistry);
void RegisterLoggingCommands(TReportCommandRegistry& ARegistry);
void RegisterRestCommands(TReportCommandRegistry& ARegistry);
void RegisterPageCommands(TReportCommandRegistry& ARegistry);

// Runs the registered command of the instruction's kind on the report;
// false when the kind has none.
bool ExecuteRegisteredCommand(TInstruction& AInstruction, TLigReport& AReport, bool AKeepValParams);

// Writes one entry of the printout log (person identifier, description);
// empty until the shell installs its writer.
using TPrintoutLogHook = std::function<void(const QString& APersonID, const QString& ADescription)>;
extern TPrintoutLogHook PrintoutLogHook;
