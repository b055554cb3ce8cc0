/*
 * Turns a table of dissertations into printout list variables, each holding one line per table row
 * in row order, so that line n of one variable belongs to the same dissertation as line n of
 * another. RegisterDissertationVariables walks the fixed pairings, finds the column through
 * ColumnName, flattens line breaks in the values, trims where the pairing asks for it and hands
 * the joined text to the store under the caller's group. A column the table lacks still gives its
 * variable, with empty lines, so the line counts stay equal.
 */
#include "teachers/dissertations/taDissertationVariables.h"

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

struct TPairing {
  const char* Variable;
  const char* Column;
  // When set, the lines pass through RemoveZeroTime and lose their trailing spaces; when clear,
  // the value keeps its spaces as read.
  bool CutZeroTime;
};

// The fixed pairing of variable and column, in the order of registering.
const TPairing kPairings[] = {
    {"STD_BIRTH_DATE", "S.BIRTH_DATE", true},
    {"STD_BIRTH_PLACE", "S.BIRTH_PLACE", false},
    {"STD_PA_ZIP", "S.PA_ZIP", false},
    {"STD_PA_STREET", "S.PA_STREET", false},
    {"STD_PA_PLACE", "S.PA_PLACE", false},
    {"STD_FATHER_FNAME", "S.FATHER_FNAME", false},
    {"STD_MOTHER_FNAME", "S.MOTHER_FNAME", false},
    {"STD_PREV_NAME", "S.PREV_NAME", false},
    {"STD_SEX", "S.SEX", false},
    {"STD_START_DATE", "S.START_DATE", true},
    {"STD_FINISH_DATE", "S.FINISH_DATE", true},
    {"STD_FINISH_YEAR", "S.FINISH_YEAR", true},
    {"FORENAME2", "S.FORENAME2", false},
    {"STD_PESEL", "S.PESEL", false},
    {"STD_IMMATR_YEAR", "S.IMMATR_YEAR", false},
    {"STD_ID_CARD_NO", "S.ID_CARD_NO", false},
    {"STD_ID_CARD_ISSUED", "S.ID_CARD_ISSUED", false},
    {"STD_ENR_RECR", "S.ENR_RECR", false},
    {"STD_ENR_SEM", "S.ENR_SEM", false},
    {"STD_MEAN_DID", "S.MEAN_DID", false},
    {"STD_MEAN6", "S.MEAN6", false},
    {"STD_MEAN7", "S.MEAN7", false},
    {"STD_MEAN8", "S.MEAN8", false},
    {"STUDENT_ID", "D.STUD_ID", false},
    {"ACTION_CD", "D.DISSERTATION_TYPE", false},
    {"NOTES_DIC", "D.DISSERTATION_TYPE", false},
    {"NOTES_TXT", "D.NOTES", false},
    {"END_DATE", "THESIS_DELIVERY_DATE", true},
    {"START_DATE", "EXAM_DATE", true},
    {"STUDY_PLACE", "DTH.TITLE", true},
    {"REASON_TXT", "D.DIPLOMA_NO", false},
    {"UNV_TXT", "D.DEGREE_ID", false},
    {"TRANSF_SSYS", "PROMOTER", false},
    {"TRANSF_STYP", "REVIEWER", false},
    {"TRANSF_FAC", "GUARDIAN", false},
    {"FAC_TXT", "COMMITTEE_MEMBER1", false},
    {"MJR_TXT", "COMMITTEE_MEMBER2", false},
    {"DEGREE_MARK", "THESIS_MARK", false},
    {"TRANSF_SPC", "DIPLOMA_MARK", false},
    {"TRANSF_BRANCH", "EXAM_MARK", false},
    {"TRANSF_YEAR", "PROMOTER_MARK", false},
    {"TRANSF_SEM", "REVIEWER_MARK", false},
    {"TRANSF_MJR", "END_MARK", false},
};

// The column as the table names it: with its alias, or the computed
// column of that name without one; empty when the table has neither.
QString ColumnName(const TDbTable& ATable, const QString& AColumn) {
  // The full name is tried before the bare one, so a table holding "S.PESEL" is matched by that
  // name and one holding "PESEL" by the part after the last dot.
  if (ATable.FieldIndexOf(AColumn) >= 0) return AColumn;
  const QString bare = AColumn.section(u'.', -1);
  return ATable.FieldIndexOf(bare) >= 0 ? bare : QString();
}

}  // namespace

void RegisterDissertationVariables(TDbTable& ATable, TVariableCUBE& AStore, const QString& AGroup) {
  for (const TPairing& p : kPairings) {
    const QString column = ColumnName(ATable, QString::fromLatin1(p.Column));
    QStringList lines;
    for (TDbRecord* r : ATable) {
      QString value = column.isEmpty() ? QString() : r->GetValue(column);
      // A value's own line breaks stay inside its row.
      value.replace(QStringLiteral("\r\n"), QStringLiteral("{@}")).replace(u'\n', QStringLiteral("{@}"));
      // A carriage return without a line feed is dropped, not turned into {@}: "a\rb" becomes
      // "ab".
      value.remove(u'\r');
      lines << value;
    }
    if (p.CutZeroTime)
      for (QString& line : lines) {
        // Cutting comes before the trimming loop, which also removes a space left between the date
        // and a time that was cut.
        line = RemoveZeroTime(line);
        while (line.endsWith(u' ')) line.chop(1);
      }
    const QString text = lines.join(QStringLiteral("\r\n"));
    AStore.AddVariableDBList(QString::fromLatin1(p.Variable), text, AGroup);
  }
}
