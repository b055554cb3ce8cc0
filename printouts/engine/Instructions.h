#pragma once
// The vocabulary of the template language: every instruction kind, the
// keyword and tag names that select it, and the lookups built from them.

#include <QString>
#include <cstdint>

// The ordinal of each kind is fixed: stored data and the command registry
// rely on it.
enum TInstructionKind : std::uint8_t {
  cmdUnknown, cmdUserDefined, cmdIf, cmdWhile, cmdAssign, cmdPrint, cmdPrintBold, cmdPrintNB, cmdPrintBoldNB,
  cmdPrintIG, cmdPrintTD, cmdPrintTR, cmdPrintMC, cmdPrintCellSpan, cmdPrintAngle, cmdPrintUpScr, cmdPrintDots,
  cmdPrintBoldDots, cmdPrintItalDots, cmdLineSpacing, cmdTableStart, cmdTableNextCol, cmdTableNextRow,
  cmdTableVertLines, cmdTableHorLines, cmdTableRowLine, cmdTableColsBG, cmdTableRowBG, cmdTableColsAlign,
  cmdTableEnd, cmdTableTitleRowStart, cmdTableTitleRowEnd, cmdTableBorderWidth, cmdTableForceUpRowLine,
  cmdTableRowHeight, cmdTableCellWidth, cmdTableColWidths, cmdVSkip, cmdBR, cmdNewPage, cmdNewSheet, cmdBoldOn,
  cmdBoldOff, cmdPageSettings, cmdBeginLayoutMdf, cmdFinishLayoutMdf, cmdOrientation, cmdAlignment, cmdCursorX,
  cmdCursorY, cmdOffset, cmdMarginTop, cmdMarginBottom, cmdMarginLeft, cmdMarginRight, cmdMarginBinding,
  cmdPaperWidth, cmdPaperHeight, cmdSetFontSize, cmdSetFontName, cmdSetFontColor, cmdItalicOn, cmdItalicOff,
  cmdUnderlineOn, cmdUnderlineOff, cmdStrikeOutOn, cmdStrikeOutOff, cmdHR, cmdTestForPage, cmdLine, cmdRectangle,
  cmdTriangle, cmdEllipse, cmdCSVGetFileName, cmdCSVSaveFile, cmdCSVPutData, cmdCSVNextLine, cmdXMLGetFileName,
  cmdXMLEncoding, cmdXMLSaveFile, cmdXMLBegin, cmdXMLEnd, cmdXMLPut, cmdXMLFileSplitting, cmdCreateFile,
  cmdFileEncoding, cmdWriteToFile, cmdCloseFile, cmdResetPageCount, cmdLoopTags, cmdLoopTagsEnd, cmdHeader,
  cmdFooter, cmdHeaderHR, cmdFooterHR, cmdNewMacro, cmdRunMacro, cmdFont, cmdBitmap, cmdDBJPG, cmdWriteLog,
  cmdSendMail
};
constexpr int InstructionKindCount = cmdSendMail + 1;

// A classification only: nothing behaves differently by group.
enum TInstructionGroup : std::uint8_t { igNone, igPrint, igTable, igFormat, igPage, igCSV, igXML, igRest, igLog };

struct TInstructionDesc {
  const char* Txt;
  TInstructionKind Kind;
  TInstructionGroup Grp;
};

// Rows 0 and 1 can never be written; tag names are looked for only in the
// tag rows (opening tags first, then the closing ones).
constexpr int InstructionTableSize = 131;
constexpr int FirstTagRow = 102;
constexpr int FirstClosingTagRow = 122;
constexpr int LastTagRow = 128;
extern const TInstructionDesc InstructionTable[InstructionTableSize];

// The character that begins a variable reference.
constexpr char16_t VariablePrefix = u'$';

// The first row of a keyword (upper case, exact) or of a kind; null when
// there is none.
const TInstructionDesc* InstructionByText(const QString& AText);
const TInstructionDesc* InstructionByKind(TInstructionKind AKind);
// The tag row of a tag name (upper case, exact); null for any other name.
const TInstructionDesc* TagByText(const QString& AText);

// The keyword of a kind (the text of its first row); empty when unknown.
QString GetInstructionText(TInstructionKind AKind);

// Replaces every text function called in AText. An empty (blank) text is
// left alone. False, with AMessage set, when a function failed.
bool TryApplyTextFunctions(QString& AText, QString& AMessage);
