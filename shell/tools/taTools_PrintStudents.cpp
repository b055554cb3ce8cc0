/*
 * Reads the selected rows of a student or candidate grid once, with the columns and joins that the
 * requested variable names call for, and publishes each value as a list with one entry per printed
 * row. Group memberships, account numbers and survey answers come from follow-up queries, keyed by
 * the IDs or folder numbers of that first read, and are laid back into its row order so that all
 * lists stay aligned. A second part inserts a missing semester header: the record and integer
 * variants turn their input into text and pass it to one function that checks, inserts and asks.
 * The last part picks a student through an installed hook, and clears its results when there is no
 * hook or no choice.
 */
#include "shell/tools/taTools_PrintStudents.h"

#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_Grid.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// In semester mode these names are read from the header, alias SEM, even when the template gives
// no prefix. FAC or SEMNO are student columns too, so this list has to be asked before
// StudentColumn.
const QStringList& HeaderColumns() {
  static const QStringList c{"FAC",  "MJR", "SPC",          "SPZ",        "STYP",         "SSYS",
                             "BRANCH", "PROFILE", "SEMNO", "ITS", "SEMBEG_STATUS", "SEM_STATUS", "SEMEND_STATUS"};
  return c;
}

// Student columns the printouts may name.
bool StudentColumn(const QString& AName) {
  // Names accepted here are pasted into the SELECT as S columns, so an entry the student table
  // lacks would make the whole read fail, not just leave one variable empty.
  static const QSet<QString> personal{
      "ID", "ALBUM", "DEGNO", "NAME", "FORENAME", "UNV", "YEARNO", "STATUS", "SEX", "PESEL", "FORENAME2",
      "MOTHER_FNAME", "FATHER_FNAME", "BIRTH_DATE", "BIRTH_PLACE", "PREV_NAME", "START_DATE", "START_DATE_STUDY",
      "FINISH_DATE", "IMMATR_YEAR", "EMAIL", "FAC", "MJR", "SPC", "SPZ", "STYP", "SSYS", "BRANCH", "PROFILE",
      "SEMNO", "ENR_LANG_1", "ENR_LANG_1_LEV", "ENR_LANG_2", "ENR_LANG_2_LEV", "ENR_CHRG_EXEMPTION", "ENR_INF_SRC",
      "ENR_RESIGN", "ENR_ACCEPT_COND", "ENR_IVIEW_TIME", "SS_REGON", "SS_TYPE", "SS_NAME", "SS_ZIP", "SS_STREET",
      "SS_PLACE", "SS_PROFILE"};
  if (personal.contains(AName)) return true;
  // The address columns and the document flags.
  for (const char* prefix : {"PA_", "TA_", "CA_", "TD_"})
    if (AName.startsWith(QLatin1String(prefix))) return true;
  return false;
}

// The school register's columns, read through the join as SS.
const QList<QPair<QString, QString>>& RegisterColumns() {
  // First the name a template uses, then its source in the join. The read joins the two with AS,
  // and the alias is what later leads back to the template's name.
  static const QList<QPair<QString, QString>> c{{"SSS_NAME", "SS.NAME"},       {"SSS_TYPE", "SS.SS_TYPE"},
                                                {"SSS_PROFILE", "SS.PROFILE"}, {"SSS_STREET", "SS.ADDRESS"},
                                                {"SSS_PLACE", "SS.PLACE"},     {"SSS_ZIP", "SS.ZIP"},
                                                {"SS_PHONE", "SS.PHONE"},      {"SS_PROVINCE", "SS.PROVINCE"}};
  return c;
}

// Decides two things for the caller: whether the school join is needed, and which columns show
// "---" for a student without a school. SS_PHONE and SS_PROVINCE are not student columns and are
// found only through the register list.
bool SchoolVariable(const QString& AName) {
  if (AName.startsWith(QLatin1String("SS_")) && StudentColumn(AName)) return true;
  for (const auto& c : RegisterColumns())
    if (c.first == AName) return true;
  return false;
}

// "S.NAME" or "SEM.SEMNO" -> the bare upper-case name; AHeader tells "SEM.".
QString BareName(const QString& AVariable, bool& AHeader) {
  // For example " s.name " gives NAME and "SEM.SEMNO" gives SEMNO with AHeader set. "SS.NAME"
  // stays whole, because its second character is not a dot.
  QString v = AVariable.trimmed().toUpper();
  AHeader = v.startsWith(QLatin1String("SEM."));
  if (AHeader) return v.mid(4);
  if (v.startsWith(QLatin1String("S."))) return v.mid(2);
  return v;
}

// Unqualified ID, PROFILE and ENR_SEM of the grid's condition belong to S.
QString QualifiedCondition(QString AWhere) {
  for (const QString& column : {QStringLiteral("ID"), QStringLiteral("PROFILE")}) {
    // A column counts only after a space or an opening bracket, so one that already has a
    // qualifier, with a dot before it, is left alone.
    for (const QString& lead : {QStringLiteral(" "), QStringLiteral("(")}) {
      const QString bare = lead + column;
      qsizetype at = 0;
      while ((at = AWhere.indexOf(bare, at)) >= 0) {
        const qsizetype end = at + bare.size();
        // The name must end here: " ID=5" becomes " S.ID=5", while " IDX=5" is passed over.
        const bool whole = end >= AWhere.size() || !(AWhere[end].isLetterOrNumber() || AWhere[end] == u'_');
        if (whole) {
          AWhere.insert(at + lead.size(), QStringLiteral("S."));
          // The insertion moved the text by the two characters of "S.", so the search goes on
          // right after the column just handled.
          at = end + 2;
        } else {
          at = end;
        }
      }
    }
  }
  // The look-behind refuses a dot or word character before the name, so S.ENR_SEM does not get a
  // second prefix, and the word boundary spares longer names that begin the same way.
  static const QRegularExpression enrSem(QStringLiteral("(?<![.\\w])ENR_SEM\\b"));
  AWhere.replace(enrSem, QStringLiteral("S.ENR_SEM"));
  // Handles a PHOTO_S.ID that the condition already brought along. The loop above cannot produce
  // one, as it inserts only after a space or a bracket.
  AWhere.replace(QLatin1String("PHOTO_S.ID"), QLatin1String("S.PHOTO_ID"));
  return AWhere;
}

// The grid's order with its bare columns given to S; in an expression (the
// candidate numbers' "CHAR_LENGTH(ENR_CAND_NO)") the column inside it.
QString QualifiedOrder(const QString& AOrder) {
  // Matches a single bare identifier between brackets, so "CHAR_LENGTH(ENR_CAND_NO)" becomes
  // "CHAR_LENGTH(S.ENR_CAND_NO)". An argument that is already qualified contains a dot and does
  // not match.
  static const QRegularExpression inner(QStringLiteral("\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\)"));
  QStringList items;
  for (QString item : AOrder.split(u',', Qt::SkipEmptyParts)) {
    item = item.trimmed();
    // A plain item gets the prefix at its front, which keeps a direction behind it: "NAME,FORENAME
    // DESC" becomes "S.NAME,S.FORENAME DESC". Items with a dot and no bracket stay as they are.
    if (item.contains(u'('))
      item.replace(inner, QStringLiteral("(S.\\1)"));
    else if (!item.contains(u'.'))
      item.prepend(QStringLiteral("S."));
    items << item;
  }
  return items.join(u',');
}

// The cells are read as views into the table's text: asking for whole rows
// would make a list of texts for every row, most of it never looked at.
QString Cell(const TDbTable& ATable, int ARow, int AColumn) {
  return ATable.GetCellView_SL(ARow, AColumn).toString();
}

// Only the word NULL, in any letter case, counts; an empty text does not.
bool IsNULLView(QStringView AValue) { return AValue.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }

QStringList Column(TDbTable& ATable, int AColumn) {
  QStringList lines;
  lines.reserve(ATable.Count());
  for (int r = 0; r < ATable.Count(); ++r) lines << Cell(ATable, r, AColumn);
  return lines;
}

// A DB-list variable of one value a row; empty values keep their rows.
void Publish(const QString& AName, const QStringList& AValues, const QString& AGroup) {
  TStringList list;
  for (const QString& v : AValues) list.Add(v);
  VariableCUBE().AddVariableDBList(AName, list, AGroup, false);
}

// Per student ID (column 1), the values of a read in its order.
QHash<QString, QStringList> ByStudent(TDbTable& ATable, int AValueColumn) {
  // The keys are the ID texts exactly as read, untrimmed, and are looked up with the ID texts of
  // the main read. A student without rows has no key, so value() gives an empty list.
  QHash<QString, QStringList> by;
  // Codes are padded to their width (CHAR): the list shows them trimmed.
  for (int r = 0; r < ATable.Count(); ++r) by[Cell(ATable, r, 1)] << Cell(ATable, r, AValueColumn).trimmed();
  return by;
}

}  // namespace

// Works in three stages: the variable names are sorted into columns of the main read and flags for
// extra work, the main read runs and its columns are published, then each flag that is set runs
// its own block. Those blocks rely on helper columns added before the read, so a new derived
// variable needs both its flag and its source column.
void TOOL_PrepareStudentListData(const QString& ARecKind, TLigGrid* AGrid, const QStringList& AVariables,
                                 const QString& AGroup, bool ASemesterMode) {
  if (!AGrid || AGrid->CachedRowsCurrent() == 0) return;
  // Candidates get account numbers and survey answers, other students get group data; the flags
  // and the question list below are set accordingly.
  const bool candidates = ARecKind.trimmed() == QLatin1String("3");
  const QString where = QualifiedCondition(AGrid->SQL_SelectionWhere());
  QString table = AGrid->SQL_Table;

  QSet<QString> wanted;
  // The position in this list is also the column number in the result. S.ID has to stay first,
  // because the IDs for the follow-up queries are taken from column 0.
  QStringList fields{QStringLiteral("S.ID")};
  QStringList questions;
  bool groups = false, school = false, yearFromSemNo = false, accounts = false;
  for (const QString& variable : AVariables) {
    bool header = false;
    const QString name = BareName(variable, header);
    // Names are compared without their prefix, so "S.NAME" after "NAME" adds nothing; the first
    // spelling met decides where the column comes from.
    if (name.isEmpty() || wanted.contains(name)) continue;
    wanted.insert(name);
    if (name == QLatin1String("GROUP_CODE") || name == QLatin1String("GROUP_NAME") ||
        name == QLatin1String("FINISH_YEAR")) {
      // For candidates these three names are dropped here and are not tried as question codes
      // either.
      groups = !candidates;
      continue;
    }
    // Only notes that the join is needed. The name itself goes on to the tests below, which choose
    // its column.
    if (SchoolVariable(name)) school = true;
    if (name == QLatin1String("ENR_ACCNO")) {
      accounts = candidates;
      continue;
    }
    // Must come before the StudentColumn test, which also knows YEARNO and would read the
    // student's year instead of the one that follows from the header's semester number.
    if (ASemesterMode && name == QLatin1String("YEARNO")) {
      yearFromSemNo = true;
      continue;
    }
    // BareName has removed the prefix, so in this mode even "S.FAC" is read from the header. The
    // alias SEM has to be part of the grid's own table text, since no join for it is added here.
    if (ASemesterMode && (header || HeaderColumns().contains(name))) {
      fields << QStringLiteral("SEM.") + name;
      continue;
    }
    if (StudentColumn(name)) {
      if (name != QLatin1String("ID")) fields << QStringLiteral("S.") + name;
      continue;
    }
    bool registerColumn = false;
    for (const auto& c : RegisterColumns())
      if (c.first == name) {
        // Gives for example "SS.NAME AS SSS_NAME".
        fields << c.second + QStringLiteral(" AS ") + name;
        registerColumn = true;
      }
    // For a student list a name that nothing recognised is dropped, and no variable is published
    // for it.
    if (!registerColumn && candidates) questions << name;  // maybe a question code
  }
  // When the grid's table text already contains exactly this join, the membership read is skipped
  // and GROUP_CODE, GROUP_NAME and FINISH_YEAR are not published.
  if (groups && table.contains(QLatin1String("E_STUDENTS S LEFT JOIN C_DETAILS DET ON (S.ID=DET.WHO_ID)"))) groups = false;
  // The columns added from here on are sources for derived values. Each is added only when not yet
  // listed, so that it is not selected twice.
  if (yearFromSemNo && !fields.contains(QStringLiteral("SEM.SEMNO"))) fields << QStringLiteral("SEM.SEMNO");
  if (accounts && !fields.contains(QStringLiteral("S.ENR_FOLDER_NO"))) fields << QStringLiteral("S.ENR_FOLDER_NO");
  if (school) {
    // SS_REGON holds the ID of the school's register entry. The left join keeps students whose
    // school is not in the register; an inner join would lose their printed rows.
    table += QStringLiteral(" LEFT JOIN E_SSCHOOLS SS ON (SS.ID=S.SS_REGON)");
    if (!fields.contains(QStringLiteral("S.SS_REGON"))) fields << QStringLiteral("S.SS_REGON");
  }
  if (groups && wanted.contains(QStringLiteral("FINISH_YEAR")) && !fields.contains(QStringLiteral("S.FINISH_DATE")))
    fields << QStringLiteral("S.FINISH_DATE");

  const QString order = QualifiedOrder(AGrid->SQL_Order());
  TDbTable data(table, fields.join(u','), QStringLiteral("S.ID"), where, order);
  data.SetTableMode(tmSimple);
  data.SetRowBuffer(1000);
  data.SetSQLCountWhenRead(false);
  ShowWaitWindow(QStringLiteral("Przygotowywanie danych..."));
  const bool read = data.ReadFromTable();
  HideWaitWindow();
  // An empty result is reported like a failed read, and nothing has been published at this point.
  if (!read || data.Count() == 0) {
    MsgError(QStringLiteral("Nie wczytano żadnych danych.||Prawdopodobnie z powodu błędu."));
    return;
  }

  // Maps the published name to its column, so that the later blocks can find their source columns
  // whatever order the templates asked in.
  QHash<QString, int> at;
  for (int c = 0; c < fields.size(); ++c) {
    QString f = fields[c];
    // An aliased column goes by its alias: "SS.NAME AS SSS_NAME" is registered as SSS_NAME.
    if (const qsizetype as = f.indexOf(QLatin1String(" AS ")); as >= 0) f = f.mid(as + 4);
    bool header = false;
    const QString name = BareName(f, header).replace(u'.', u'_');
    at.insert(name, c);
    QStringList values = Column(data, c);
    // The read gives a point as the decimal sign; the printout shows the one from the format
    // settings.
    if (TOOL_IsEwdNumericField(name))
      for (QString& v : values) v.replace(u'.', FormatSettings().DecimalSeparator);
    // SEMNO was read only to work out YEARNO, so it is not published. It is already in the map,
    // where the year block looks for it. Other helper columns are published even when no template
    // named them.
    if (name == QLatin1String("SEMNO") && ASemesterMode && !wanted.contains(QStringLiteral("SEMNO"))) continue;
    Publish(name, values, AGroup);
    if (name == QLatin1String("ENR_IVIEW_TIME")) {
      // Each value on its own: an empty one must not shift the rows after it.
      QStringList dates, times;
      // "2024-05-17 09:30:00" gives "2024-05-17" and "09:30".
      for (const QString& v : values) {
        const bool none = IsEmptyOrNULL(v);
        dates << (none ? QString() : v.left(10));
        times << (none ? QString() : v.mid(11, 5));
      }
      Publish(QStringLiteral("ENR_IVIEW_LDATE"), dates, AGroup);
      Publish(QStringLiteral("ENR_IVIEW_LTIME"), times, AGroup);
    }
  }
  const QStringList ids = Column(data, 0);

  if (yearFromSemNo) {
    QStringList years;
    // Two semesters make a year: semesters 1 and 2 give 1, 3 gives (3+1)/2 = 2, and 5 gives 3. A
    // text that is no number counts as 0 and gives 0.
    for (const QString& semNo : Column(data, at.value(QStringLiteral("SEMNO"))))
      years << QString::number((semNo.trimmed().toInt() + 1) / 2);
    Publish(QStringLiteral("YEARNO"), years, AGroup);
  }

  // Publishes the wanted school variables once more under the same names, now with "---" on the
  // rows of students without a school.
  if (school) {
    const int regon = at.value(QStringLiteral("SS_REGON"));
    QList<int> schoolColumns;
    for (auto it = at.cbegin(); it != at.cend(); ++it)
      if (SchoolVariable(it.key()) && wanted.contains(it.key())) schoolColumns << it.value();
    for (int c : schoolColumns) {
      QStringList values = Column(data, c);
      // An empty or NULL SS_REGON converts to 0, so it counts as no school just like a stored 0 or
      // a negative number.
      for (int r = 0; r < data.Count(); ++r)
        if (data.GetCellView_SL(r, regon).trimmed().toInt() < 1) values[r] = QStringLiteral("---");
      QString name = fields[c];
      if (const qsizetype as = name.indexOf(QLatin1String(" AS ")); as >= 0) name = name.mid(as + 4);
      bool header = false;
      Publish(BareName(name, header), values, AGroup);
    }
  }

  if (groups) {
    QString in;
    TOOL_MakeInCondition(QStringLiteral("S.ID"), ids, QString(), in);
    // UNV, ALBUM and DEGNO together tie a student to his groups, and the test on G.CODE drops the
    // empty rows that the left joins leave for students without any. The order, latest semester
    // and then latest entry first, is the order in which the groups appear in the printed text.
    TDbTable memberships(
        QStringLiteral("E_STUDENTS S LEFT JOIN D_STDGRP SG ON (SG.UNV=S.UNV AND SG.ALBUM=S.ALBUM AND SG.DEGNO=S.DEGNO) "
                       "LEFT JOIN D_GROUPS G ON (SG.GRP_CD=G.CODE)"),
        QStringLiteral("SG.ID,S.ID,G.CODE,G.NAME"), QStringLiteral("SG.ID"), in + QStringLiteral(" AND G.CODE IS NOT NULL"),
        QStringLiteral("SG.SEM DESC, SG.CREATE_TIME DESC, G.CODE, SG.ID"));
    memberships.SetTableMode(tmSimple);
    memberships.SetSQLCountWhenRead(false);
    memberships.ReadFromTable();
    // Both come from the same rows, so the n-th code and the n-th name of a student belong to the
    // same group.
    const auto codes = ByStudent(memberships, 2), names = ByStudent(memberships, 3);
    QStringList codeLines, nameLines, years;
    // Stays -1 when neither FINISH_DATE nor FINISH_YEAR was asked for, and no year list is then
    // built.
    const int finish = at.value(QStringLiteral("FINISH_DATE"), -1);
    for (int r = 0; r < ids.size(); ++r) {
      // A student without groups adds an empty text, which keeps the lists level with the other
      // variables.
      codeLines << codes.value(ids[r]).join(QStringLiteral(", "));
      nameLines << names.value(ids[r]).join(QStringLiteral(", "));
      if (finish >= 0) {
        const QString date = Cell(data, r, finish);
        // "2023-06-30" gives "2023"; a missing date gives "0".
        years << (IsEmptyOrNULL(date) ? QStringLiteral("0") : date.left(4));
      }
    }
    Publish(QStringLiteral("GROUP_CODE"), codeLines, AGroup);
    Publish(QStringLiteral("GROUP_NAME"), nameLines, AGroup);
    if (finish >= 0) Publish(QStringLiteral("FINISH_YEAR"), years, AGroup);
  }

  if (accounts) {
    // The virtual account of the candidate's registration preference.
    const QStringList folders = Column(data, at.value(QStringLiteral("ENR_FOLDER_NO")));
    // Only real folder numbers go into the query, while the full list with its gaps is kept for
    // laying the results back on the rows.
    QStringList known;
    for (const QString& f : folders)
      if (!IsEmptyOrNULL(f)) known << f.trimmed();
    QHash<QString, QString> accountOf;
    if (!known.isEmpty()) {
      QString in;
      TOOL_MakeInCondition(QStringLiteral("ENR_FOLDER_NO"), known, QStringLiteral("'"), in);
      TDbTable preferences(QStringLiteral("REG_PREFERENCE"), QStringLiteral("ID,ENR_FOLDER_NO,CK,BANKNO,SCHOOLNO,ACCNO"),
                           QStringLiteral("ID"), in + QStringLiteral(" AND CK IS NOT NULL"), QStringLiteral("ID"));
      preferences.SetTableMode(tmSimple);
      preferences.SetSQLCountWhenRead(false);
      // When this read fails the map stays empty, and each row then gets the text for a candidate
      // without an account.
      if (preferences.SilientReadFromTable())
        for (int r = 0; r < preferences.Count(); ++r) {
          const auto part = [&](int AColumn) { return preferences.GetCellView_SL(r, AColumn).trimmed(); };
          QString account = part(2).toString();
          // Builds CK, a space, BANKNO, a space, then SCHOOLNO and ACCNO without a gap: 12, 345,
          // 67 and 89 give "12 345 6789".
          account.append(u' ').append(part(3)).append(u' ').append(part(4)).append(part(5));
          // The rows come in ID order and insert replaces, so with several preferences in one
          // folder the one with the highest ID stays.
          accountOf.insert(part(1).toString(), account);
        }
    }
    QStringList lines;
    for (const QString& f : folders)
      lines << accountOf.value(f.trimmed(), QStringLiteral("brak powiązania z kontem kandydata"));
    Publish(QStringLiteral("ENR_ACCNO"), lines, AGroup);
  }

  if (candidates && !questions.isEmpty()) {
    QString inStudents, inCodes;
    TOOL_MakeInCondition(QStringLiteral("SV.STUD_ID"), ids, QString(), inStudents);
    TOOL_MakeInCondition(QStringLiteral("EQ.CODE"), questions, QStringLiteral("'"), inCodes);
    // The dictionary is joined by the question's DIC and the answer's code, which gives a readable
    // name in column 8. Sorting by student and then by ID keeps a student's answers together and
    // lets a later answer to the same question replace an earlier one. The column numbers used in
    // the loop follow this field list.
    TDbTable answers(QStringLiteral("ENR_SURVEY SV LEFT JOIN ENR_QUESTION EQ ON (EQ.ID=SV.QUESTION_ID) LEFT JOIN "
                                    "DIC_VALUE VV ON (EQ.DIC=VV.DIC AND SV.ANSWER=VV.CD)"),
                     QStringLiteral("SV.ID,SV.STUD_ID,EQ.CODE,EQ.DIC,SV.ANSWER_FLOAT,SV.ANSWER_TS,SV.ANSWER_INT,"
                                    "SV.ANSWER_STR,VV.NME"),
                     QStringLiteral("SV.ID"), inStudents + QStringLiteral(" AND ") + inCodes, QStringLiteral("SV.STUD_ID,SV.ID"));
    answers.SetTableMode(tmSimple);
    answers.SetRowBuffer(5000);
    answers.SetSQLCountWhenRead(false);
    answers.ReadFromTable();
    // Only decides whether the wait window is shown: 20 students, 5 questions and 100 answers make
    // 10000 and show none. The product is taken in 64 bits, because three ordinary counts can
    // exceed an int.
    const bool long_ = qint64(ids.size()) * questions.size() * qMax(1, answers.Count()) > 20000;
    if (long_) ShowWaitWindow(QStringLiteral("Przetwarzanie danych..."));
    // Per question, one answer a printed row, by the question's kind.
    QHash<QString, int> rowOf;
    rowOf.reserve(ids.size());
    for (int r = 0; r < ids.size(); ++r) rowOf.insert(ids[r], r);
    QList<QStringList> byQuestion(questions.size());
    // Sized in advance, so a row can be written by its index and a question without an answer
    // keeps an empty text.
    for (QStringList& lines : byQuestion) lines.resize(ids.size());
    // The answers come by student, so the student's row is looked up once
    // for a run of answers; the question is searched from the one after the
    // last found, which is where the next answer's usually is.
    QStringView lastStudent, lastKindText;
    int row = -1, column = 8;
    qsizetype question = 0;
    for (int r = 0; r < answers.Count(); ++r) {
      // This view and the two remembered ones point into the table's text, so answers must stay
      // unchanged until the loop ends.
      const QStringView student = answers.GetCellView_SL(r, 1);
      if (r == 0 || student != lastStudent) {
        lastStudent = student;
        row = rowOf.value(student.toString(), -1);
      }
      if (row < 0) continue;
      const QStringView code = answers.GetCellView_SL(r, 2).trimmed();
      qsizetype found = -1;
      // Goes once around the list from the remembered place: with 3 questions and a start at 2 it
      // tries 2, 0 and 1.
      for (qsizetype k = 0; k < questions.size() && found < 0; ++k) {
        const qsizetype q = (question + k) % questions.size();
        if (code == questions[q]) found = q;
      }
      // The wanted names were made upper-case by BareName, so a code stored with small letters can
      // match only in this second attempt.
      if (found < 0) found = questions.indexOf(code.toString().toUpper());
      if (found < 0) continue;
      question = (found + 1) % questions.size();
      // The kind is the question's: read again only when its text changes
      // (column 8 is an empty text's, the start).
      const QStringView kindText = answers.GetCellView_SL(r, 3);
      if (kindText != lastKindText) {
        lastKindText = kindText;
        const int kind = kindText.trimmed().toInt();
        // The negative kinds pick the float, timestamp, integer and text answer in that order;
        // other kinds print the name from the dictionary.
        column = kind == -4 ? 4 : kind == -3 ? 5 : kind == -2 ? 6 : kind == -1 ? 7 : 8;
      }
      const QStringView value = answers.GetCellView_SL(r, column);
      // A NULL is not written, so the row keeps its empty text or an earlier answer.
      if (!IsNULLView(value)) byQuestion[found][row] = value.toString();
    }
    // A question nobody answered is published too, as a list of empty rows.
    for (qsizetype q = 0; q < questions.size(); ++q) Publish(questions[q], byQuestion[q], AGroup);
    if (long_) HideWaitWindow();
  }
}

// ------------------------------------------------------------ semester headers

QString TOOL_GetPrintoutAllowed(QString& AValue) {
  AValue = TSettings::StrDef(QStringLiteral("PRINTOUT_ALLOWED"), Bool2Char(false));
  return AValue;
}

// Looks for the header first and inserts only when none is found, so a batch can be run again over
// the same students.
bool TOOL_AddSemesterHeader(const QString& AUnv, const QString& AAlbum, const QString& ADegno, const QString& ASem,
                            const QString& APrintoutAllowed, const QString& AITS, const QString& ASemEndStatus,
                            const QString& ASemStatus, const QString& ASemBegStatus, const QString& ASemNo,
                            const QString& AProfile, const QString& ASSys, const QString& ASTyp,
                            const QString& ABranch, const QString& ASpz, const QString& ASpc, const QString& AMjr,
                            const QString& AFac) {
  // A header the user's data rights keep from his reads is there all the
  // same: the server counts every one. Only where it cannot answer (a key
  // that is no number) does the user's own count decide.
  const int held = SQLKeyTaken(QStringLiteral("SEMHEADER"),
                               {AUnv.trimmed(), AAlbum.trimmed(), ADegno.trimmed(), ASem.trimmed()});
  if (held == 1) return true;
  const QString key = QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3 and SEM=%4")
                          .arg(QuotedStr(AUnv), QuotedStr(AAlbum), QuotedStr(ADegno), QuotedStr(ASem));
  // A result of 0 from the server means the header is missing and skips this count; only a
  // negative one leads to it.
  if (held < 0 && SQL::Count_Ign(QStringLiteral("*"), QStringLiteral("D_STDSEM"), key) > 0) return true;
  TUpdateInsertSQL row;
  const QList<QPair<const char*, QString>> values{
      {"UNV", AUnv},         {"ALBUM", AAlbum},         {"DEGNO", ADegno},     {"SEM", ASem},
      {"FAC", AFac},         {"MJR", AMjr},             {"SPC", ASpc},         {"SPZ", ASpz},
      {"BRANCH", ABranch},   {"STYP", ASTyp},           {"SSYS", ASSys},       {"PROFILE", AProfile},
      {"SEMNO", ASemNo},     {"SEMBEG_STATUS", ASemBegStatus}, {"SEM_STATUS", ASemStatus},
      {"SEMEND_STATUS", ASemEndStatus}, {"ITS", AITS}, {"CP_EXCEPT", Bool2Char(false)},
      {"PRINTOUT_ALLOWED", APrintoutAllowed}};
  // Each value is trimmed here, so callers may pass padded column texts.
  for (const auto& [field, value] : values) row.Put(QString::fromLatin1(field), value.trimmed());
  if (row.Insert(QStringLiteral("D_STDSEM"), tfWithFooter, false)) return true;
  // The album number alone must do for the message when the student's name cannot be read;
  // otherwise the name goes in front of it.
  QString ident = QStringLiteral("(Album: ") + AAlbum.trimmed() + QStringLiteral(")");
  if (QUICK_Select(QStringLiteral("NAME,FORENAME"), QStringLiteral("E_STUDENTS"),
                   QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(QuotedStr(AUnv), QuotedStr(AAlbum),
                                                                        QuotedStr(ADegno))) &&
      QUICK_RowCount > 0)
    ident = QUICK_AsString(1).trimmed() + u' ' + QUICK_AsString(2).trimmed() + u' ' + ident;
  // The answer is inverted, so true here means that the batch goes on, not that the header exists.
  return !MsgQuestion(QStringLiteral("Błąd podczas generowania nagłówka dla studenta ") + ident +
                      QStringLiteral(" .||Czy chcesz przerwać operację?"));
}

bool TOOL_AddSemesterHeaderFromRecord(const QString& ASem, const QString& APrintoutAllowed, TDbRecord* ARecord) {
  // No record means nothing to add, and true lets the batch continue.
  if (!ARecord) return true;
  const auto v = [ARecord](const char* AField) { return ARecord->GetValue(QString::fromLatin1(AField)); };
  // The arguments run from ITS down to FAC, with the end status before the begin status. All are
  // texts, so the compiler would not notice two that were swapped.
  return TOOL_AddSemesterHeader(v("UNV"), v("ALBUM"), v("DEGNO"), ASem, APrintoutAllowed, v("ITS"),
                                v("SEMEND_STATUS"), v("SEM_STATUS"), v("SEMBEG_STATUS"), v("SEMNO"), v("PROFILE"),
                                v("SSYS"), v("STYP"), v("BRANCH"), v("SPZ"), v("SPC"), v("MJR"), v("FAC"));
}

bool TOOL_AddSemesterHeaderInt(int AUnv, int AAlbum, int ADegno, int ASem, const QString& APrintoutAllowed,
                               bool AITS, int ASemEndStatus, int ASemStatus, int ASemBegStatus, int ASemNo,
                               int AProfile, int ASSys, int ASTyp, int ABranch, int ASpz, int ASpc, int AMjr,
                               int AFac) {
  // The numbers become plain decimal text, since the shared function builds its key and row from
  // strings.
  const auto n = [](int A) { return QString::number(A); };
  return TOOL_AddSemesterHeader(n(AUnv), n(AAlbum), n(ADegno), n(ASem), APrintoutAllowed, Bool2Char(AITS),
                                n(ASemEndStatus), n(ASemStatus), n(ASemBegStatus), n(ASemNo), n(AProfile), n(ASSys),
                                n(ASTyp), n(ABranch), n(ASpz), n(ASpc), n(AMjr), n(AFac));
}

// ------------------------------------------------------------ picking a student

namespace {
// Being local to the function, the hook is created at its first use, so it can be installed at any
// point of the start-up.
TPickEwdStudentHook& PickHook() {
  static TPickEwdStudentHook hook;
  return hook;
}
}  // namespace

void SetPickEwdStudentHook(TPickEwdStudentHook AHook) { PickHook() = std::move(AHook); }

bool TOOL_PickEwdStudent(TComponent* AOwner, QString& ACode, QString& AIdent) {
  ACode.clear();
  AIdent.clear();
  if (!PickHook()) return false;
  // The null pointer tells the hook that no basic data is wanted, so an installed hook has to
  // accept it.
  const bool chosen = PickHook()(AOwner, ACode, AIdent, nullptr);
  // The hook may have filled the texts before the user gave up; the caller must not see them.
  if (!chosen) {
    ACode.clear();
    AIdent.clear();
  }
  return chosen;
}

bool TOOL_PickEwdStudentBasicData(TComponent* AOwner, TStudentBasicData& AData) {
  AData = TStudentBasicData();
  QString code, ident;
  // The hook is tested first because calling an empty std::function throws. Code and
  // identification text are required by its signature and are dropped here.
  const bool chosen = PickHook() && PickHook()(AOwner, code, ident, &AData);
  if (!chosen) AData = TStudentBasicData();
  return chosen;
}
