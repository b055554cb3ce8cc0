/*
 * Keeps the instruction vocabulary as one constant table and answers lookups by keyword, kind and
 * tag name from indexes built over it. The indexes hold pointers into the table, so the results
 * stay valid for the whole run and callers own nothing. Where several rows share a name or a kind,
 * their order decides which one is found. Separately, text functions are applied to a text, with
 * exceptions turned into a false result and a message.
 */
#include "printouts/engine/Instructions.h"

#include "platform/core/SysUtils.h"
#include "printouts/engine/TextFunctions.h"

#include <QHash>

// Row positions matter. FirstTagRow, FirstClosingTagRow and LastTagRow are indexes into this
// table, so a row inserted or removed before or among the tags means changing them along with
// InstructionTableSize. "B" must stay at 102, "/LOOP_TAGS" at 122 and "/TITLE_ROW" at 128. The
// last two rows lie beyond the tag range and so are found as keywords only. Surplus rows do not
// compile, but missing ones would be filled with null names and cmdUnknown.
const TInstructionDesc InstructionTable[InstructionTableSize] = {
    {"#unknown#", cmdUnknown, igNone},
    {"#user_def#", cmdUserDefined, igNone},
    {"IF", cmdIf, igNone},
    {"WHILE", cmdWhile, igNone},
    {"ASSIGN", cmdAssign, igNone},
    {"PRINT", cmdPrint, igPrint},
    {"PRINTBOLD", cmdPrintBold, igPrint},
    {"PRINTNB", cmdPrintNB, igPrint},
    {"PRINTBOLDNB", cmdPrintBoldNB, igPrint},
    {"PRINTIG", cmdPrintIG, igPrint},
    {"PRINTTD", cmdPrintTD, igPrint},
    {"PRINTTR", cmdPrintTR, igPrint},
    {"PRINTMC", cmdPrintMC, igPrint},
    {"PRINTCELLSPAN", cmdPrintCellSpan, igPrint},
    {"PRINTUPSCR", cmdPrintUpScr, igPrint},
    {"PRINTDOTS", cmdPrintDots, igPrint},
    {"PRINTBOLDDOTS", cmdPrintBoldDots, igPrint},
    {"PRINTITALDOTS", cmdPrintItalDots, igPrint},
    {"PRINTANGLE", cmdPrintAngle, igPrint},
    {"TABLESTART", cmdTableStart, igTable},
    {"TABLENEXTCOL", cmdTableNextCol, igTable},
    {"TABLENEXTROW", cmdTableNextRow, igTable},
    {"TABLEVERTLINES", cmdTableVertLines, igTable},
    {"TABLEHORLINES", cmdTableHorLines, igTable},
    {"TABLEROWLINE", cmdTableRowLine, igTable},
    {"TABLECOLSBG", cmdTableColsBG, igTable},
    {"TABLEROWBG", cmdTableRowBG, igTable},
    {"TABLECOLSALIGN", cmdTableColsAlign, igTable},
    {"TABLEEND", cmdTableEnd, igTable},
    {"TABLETITLEROWSTART", cmdTableTitleRowStart, igTable},
    {"TABLETITLEROWEND", cmdTableTitleRowEnd, igTable},
    {"TABLEBORDERWIDTH", cmdTableBorderWidth, igTable},
    {"TABLEFORCEUPROWLINE", cmdTableForceUpRowLine, igTable},
    {"TABLEROWHEIGHT", cmdTableRowHeight, igTable},
    {"TABLECELLWIDTH", cmdTableCellWidth, igTable},
    {"TABLECOLWIDTHS", cmdTableColWidths, igTable},
    {"MARGINTOP", cmdMarginTop, igPage},
    {"MARGINBOTTOM", cmdMarginBottom, igPage},
    {"MARGINLEFT", cmdMarginLeft, igPage},
    {"MARGINRIGHT", cmdMarginRight, igPage},
    {"MARGINBINDING", cmdMarginBinding, igPage},
    {"CSVGETFILENAME", cmdCSVGetFileName, igCSV},
    {"CSVSAVEFILE", cmdCSVSaveFile, igCSV},
    {"CSVPUTDATA", cmdCSVPutData, igCSV},
    {"CSVNEXTLINE", cmdCSVNextLine, igCSV},
    {"XMLGETFILENAME", cmdXMLGetFileName, igXML},
    {"XMLENCODING", cmdXMLEncoding, igXML},
    {"XMLSAVEFILE", cmdXMLSaveFile, igXML},
    {"XMLBEGIN", cmdXMLBegin, igXML},
    {"XMLEND", cmdXMLEnd, igXML},
    {"XMLPUT", cmdXMLPut, igXML},
    {"XMLFILESPLITTING", cmdXMLFileSplitting, igXML},
    {"CREATEFILE", cmdCreateFile, igRest},
    {"WRITETOFILE", cmdWriteToFile, igRest},
    {"CLOSEFILE", cmdCloseFile, igRest},
    {"FILEENCODING", cmdFileEncoding, igRest},
    {"LINESPACING", cmdLineSpacing, igFormat},
    {"VSKIP", cmdVSkip, igRest},
    {"BR", cmdBR, igRest},
    {"TD", cmdTableNextCol, igTable},
    {"TR", cmdTableNextRow, igTable},
    {"NEWLINE", cmdBR, igRest},
    {"NEWPAGE", cmdNewPage, igRest},
    {"NEWSHEET", cmdNewSheet, igRest},
    {"BOLDON", cmdBoldOn, igFormat},
    {"BOLDOFF", cmdBoldOff, igFormat},
    {"BEGINLAYOUTMDF", cmdBeginLayoutMdf, igPage},
    {"PAGESETTINGS", cmdPageSettings, igPage},
    {"FINISHLAYOUTMDF", cmdFinishLayoutMdf, igPage},
    {"ORIENTATION", cmdOrientation, igPage},
    {"ALIGNMENT", cmdAlignment, igFormat},
    {"CURSORX", cmdCursorX, igRest},
    {"CURSORY", cmdCursorY, igRest},
    {"OFFSET", cmdOffset, igRest},
    {"PAPERWIDTH", cmdPaperWidth, igPage},
    {"PAPERHEIGHT", cmdPaperHeight, igPage},
    {"SETFONTSIZE", cmdSetFontSize, igFormat},
    {"SETFONTNAME", cmdSetFontName, igFormat},
    {"SETFONTCOLOR", cmdSetFontColor, igFormat},
    {"ITALICON", cmdItalicOn, igFormat},
    {"ITALICOFF", cmdItalicOff, igFormat},
    {"UNDERLINEON", cmdUnderlineOn, igFormat},
    {"UNDERLINEOFF", cmdUnderlineOff, igFormat},
    {"STRIKEOUTON", cmdStrikeOutOn, igFormat},
    {"STRIKEOUTOFF", cmdStrikeOutOff, igFormat},
    {"SETCOLSBG", cmdTableColsBG, igTable},
    {"HR", cmdHR, igRest},
    {"TESTFORPAGE", cmdTestForPage, igRest},
    {"LINE", cmdLine, igRest},
    {"RECTANGLE", cmdRectangle, igRest},
    {"TRIANGLE", cmdTriangle, igRest},
    {"ELLIPSE", cmdEllipse, igRest},
    {"RESETPAGECOUNT", cmdResetPageCount, igRest},
    {"LOOPTAGS", cmdLoopTags, igRest},
    {"LOOPTAGSEND", cmdLoopTagsEnd, igRest},
    {"HEADER", cmdHeader, igRest},
    {"FOOTER", cmdFooter, igRest},
    {"HEADERHR", cmdHeaderHR, igRest},
    {"FOOTERHR", cmdFooterHR, igRest},
    {"NEWMACRO", cmdNewMacro, igRest},
    {"RUNMACRO", cmdRunMacro, igRest},
    {"DBJPG", cmdDBJPG, igRest},
    // Opening tags.
    {"B", cmdBoldOn, igFormat},
    {"I", cmdItalicOn, igFormat},
    {"U", cmdUnderlineOn, igFormat},
    {"SO", cmdStrikeOutOn, igFormat},
    {"FONT", cmdFont, igFormat},
    {"PRINT", cmdPrint, igPrint},
    {"TITLE_ROW", cmdTableTitleRowStart, igTable},
    {"COLUMNS_ALIGNMENT", cmdTableColsAlign, igTable},
    {"COLUMNS_GRID", cmdTableVertLines, igTable},
    {"TABLE", cmdTableStart, igTable},
    {"TD", cmdTableNextCol, igTable},
    {"TR", cmdTableNextRow, igTable},
    {"BR", cmdBR, igRest},
    {"HR", cmdHR, igRest},
    {"HEADER", cmdHeader, igRest},
    {"FOOTER", cmdFooter, igRest},
    {"HEADER_HR", cmdHeaderHR, igRest},
    {"FOOTER_HR", cmdFooterHR, igRest},
    {"BITMAP", cmdBitmap, igRest},
    {"LOOP_TAGS", cmdLoopTags, igRest},
    // Closing tags.
    {"/LOOP_TAGS", cmdLoopTagsEnd, igRest},
    {"/B", cmdBoldOff, igFormat},
    {"/I", cmdItalicOff, igFormat},
    {"/U", cmdUnderlineOff, igFormat},
    {"/SO", cmdStrikeOutOff, igFormat},
    {"/TABLE", cmdTableEnd, igTable},
    {"/TITLE_ROW", cmdTableTitleRowEnd, igTable},
    {"LOGWRITE", cmdWriteLog, igLog},
    {"SENDMAIL", cmdSendMail, igRest},
};

namespace {

// Built once, on first use, keeping the first row of every key.
struct TInstructionDictionaries {
  // Covers the whole table, tag rows included, so "/B" is found here as well.
  QHash<QString, const TInstructionDesc*> ByText;
  // Indexed by the ordinal of the kind. The empty braces set each entry to null, which the
  // constructor uses to tell whether a kind already has its row.
  const TInstructionDesc* ByKind[InstructionKindCount] = {};
  // A separate index is needed because a name may occur both as a keyword and as a tag: "PRINT" is
  // row 5 in ByText but row 107 here. The two pointers differ, so compare Kind rather than
  // addresses.
  QHash<QString, const TInstructionDesc*> TagsByText;

  TInstructionDictionaries() {
    // Going upwards makes the earliest row win. cmdBR gets "BR" from row 58 and not "NEWLINE" from
    // row 61, and cmdBoldOn gets "BOLDON" from row 64 and not "B" from row 102. Moving an alias
    // above the main keyword would therefore change what GetInstructionText returns.
    for (int row = 0; row < InstructionTableSize; ++row) {
      const TInstructionDesc& desc = InstructionTable[row];
      const QString text = QString::fromLatin1(desc.Txt);
      if (!ByText.contains(text)) ByText.insert(text, &desc);
      if (!ByKind[desc.Kind]) ByKind[desc.Kind] = &desc;
      // Both limits are inclusive, so rows 102 to 128 are taken.
      if (row >= FirstTagRow && row <= LastTagRow && !TagsByText.contains(text)) TagsByText.insert(text, &desc);
    }
  }
};

// A local static is initialised by the first caller while other threads arriving meanwhile wait;
// afterwards the indexes are only read.
const TInstructionDictionaries& Dictionaries() {
  static const TInstructionDictionaries dictionaries;
  return dictionaries;
}

} // namespace

// For a missing key, value() returns a null pointer and adds nothing to the hash.
const TInstructionDesc* InstructionByText(const QString& AText) { return Dictionaries().ByText.value(AText); }

const TInstructionDesc* InstructionByKind(TInstructionKind AKind) {
  // The enum is stored in a byte, so a number cast from data can be as high as 255 and must be
  // checked before it indexes the array. The type is unsigned, so no lower check is needed.
  return AKind < InstructionKindCount ? Dictionaries().ByKind[AKind] : nullptr;
}

// "B" gives the same row here as in InstructionByText, while "PRINTBOLD" gives null because its
// row lies outside the tag range.
const TInstructionDesc* TagByText(const QString& AText) { return Dictionaries().TagsByText.value(AText); }

QString GetInstructionText(TInstructionKind AKind) {
  const TInstructionDesc* desc = InstructionByKind(AKind);
  // Rows 0 and 1 count too: cmdUnknown gives "#unknown#", not an empty text.
  return desc ? QString::fromLatin1(desc->Txt) : QString();
}

bool TryApplyTextFunctions(QString& AText, QString& AMessage) {
  // Cleared before anything else, so a message left by an earlier call cannot remain after a
  // success.
  AMessage.clear();
  if (Trim(AText).isEmpty()) return true;
  // Apply works on AText itself and may have changed it before it throws, so the message needs
  // this copy to show the text as it was passed in.
  const QString original = AText;
  try {
    QString error;
    TTextFunctionApplicator::Instance().Apply(AText, error);
    return true;
  } catch (const std::exception& E) {
    // The project's own exception type supplies its message as a QString; other standard
    // exceptions only offer what(), which is read as UTF-8. Anything not derived from
    // std::exception passes through to the caller.
    const Exception* own = dynamic_cast<const Exception*>(&E);
    AMessage = QStringLiteral("Nieznany błąd dla tekstu: ") + original + QStringLiteral("||") +
               (own ? own->Message() : QString::fromUtf8(E.what()));
    // AText is not put back from the copy, so after false a caller cannot count on it still being
    // the text it passed.
    return false;
  }
}
