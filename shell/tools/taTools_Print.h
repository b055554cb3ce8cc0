#pragma once
// Choosing and printing templates, and publishing data into the printout
// variable store: the selected rows of a grid, a result table, a record.
// Every template the user picks runs into one report window; the template
// command LOGWRITE writes a row of the printout log through
// TOOL_WritePrintoutLog, which the unit initialization installs.
//
// Print modes: 0 ordinary printout; 1 CSV export (no preview at the end);
// 2 ordinary printout. Any mode but 0 offers the chooser's e-mail button.
// A subtype filter beginning with "!" prints the first matching template
// without asking.

#include <QString>
#include <QStringList>
#include <memory>

class TComponent;
class TDbRecord;
class TDbTable;
class TInstruction;
class TLigGrid;
class TVariableCUBE;
class IReportsChooser;

void TOOL_ChooseTemplAndPrint(TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter,
                              int APrintMode);
// The print of a list window's chosen rows: every column of ARows becomes a
// list variable of AGroup ("---" for empty values), the templates of the
// kinds (type, then subtype) are chosen and printed for AWindow, and the
// group is removed again on every way out.
void TOOL_PrintChosenRows(TComponent* AWindow, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds);

// A pending choice of TOOL_ChooseTemplate: holds the chooser and keeps the
// wait text up until TOOL_PrintTemplate has run it. Dropped unprinted, it
// frees the chooser and closes the wait text.
class TTemplateChoice {
public:
  TTemplateChoice() = default;
  TTemplateChoice(TTemplateChoice&& AOther) noexcept;
  TTemplateChoice& operator=(TTemplateChoice&& AOther) noexcept;
  ~TTemplateChoice();
  // True when templates were chosen and are not printed yet.
  explicit operator bool() const { return FChooser != nullptr; }
  void Reset();

private:
  friend TTemplateChoice TOOL_ChooseTemplate(TComponent*, const QString&, const QString&, int, QStringList*);
  friend void TOOL_PrintTemplate(TTemplateChoice&);
  std::unique_ptr<IReportsChooser> FChooser;
  int FPrintMode = 0;
  bool FWaitShown = false;
};

// Asks for the templates and adds to ANames the variables they use (no
// names list: nothing is asked); an empty choice when nothing was chosen.
TTemplateChoice TOOL_ChooseTemplate(TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter,
                                    int APrintMode, QStringList* ANames);
// Runs the templates of the choice, which it empties.
void TOOL_PrintTemplate(TTemplateChoice& AChoice);

// The parse-instruction event of a template only scanned: takes the
// printout header tags as tags.
class TMyParse {
public:
  void DoParseTag(TInstruction& AInstruction, bool& ARecognized);
};

// Lists are comma lists compared whole, case-insensitively and untrimmed
// ("A, B" holds "A" and " B"); renames are FIELD=VARIABLE entries with the
// field as the query names it ("MAJOR.NME=MAJOR_NME").

// The grid's selected rows (all rows under its filter when none is
// selected), one DB-list variable per field: the renamed name, else the
// prefix and the field without its alias, else the prefix and the field
// with "." as "_", else that with "X" in front. False, with the message,
// when the read failed or gave no rows.
bool TOOL_AddGridDataToVariables(TLigGrid* AGrid, const QString& APrefix, const QString& AOrder,
                                 const QString& ARenames, const QString& AGroup);
// One DB-list variable per column of the table; "null" values become
// ANullText; COUNT(*) is published as COUNT, "X AS Y" as Y.
void AddDBListsFromDBTable(TDbTable* ATable, const QString& AExcluded, const QString& AGroup,
                           const QString& ANullText, const QString& ARenames);
// One single-text variable per field of the record, named without its
// alias; a later field of the same name replaces an earlier one.
void AddVariablesFromDBRecord(TVariableCUBE& AStore, const TDbRecord* ARecord, const QString& AExcluded,
                              const QString& AGroup);

// One row of G_PRINTOUT_LOG for the template running now (TEMPL_ID) and the
// logged-in user; the description keeps its first 500 characters.
void TOOL_WritePrintoutLog(const QString& APersonID, const QString& ADescription);
// Installs it as the printout engine's log hook (the unit initialization).
void InstallPrintoutLog();
