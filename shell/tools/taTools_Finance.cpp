/*
 * Looks up payers, teachers, degrees and accounts in the database and turns the rows into names,
 * numbers and a uniqueness check. All SELECTs here end in TOOL_SelectRows, which tells a failed
 * read (nullopt) from one without matches (an empty list). Payers are addressed by a kind and an
 * ID: "1" student, "2" teacher, "3" firm, and in the full-name lookup also "4", a candidate's
 * preference. Functions with output parameters set them to a default before reading, so a failed
 * lookup leaves no old value behind. The only state kept is the bank account editor, which has to
 * be installed before it can be opened.
 */
#include "shell/tools/taTools_Finance.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.Generic.User.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

namespace {

using TFinanceRows = std::vector<QStringList>;

QString NoNull(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

// Callers must test the optional before the vector: nullopt is a failed read, an empty vector a
// read that found nothing.
std::optional<TFinanceRows> ReadRows(const QString& AFields, const QString& ATables, const QString& AWhere,
                              const QString& AOrder = QString()) {
  return TOOL_SelectRows(QStringLiteral("ID08129001"), AFields, ATables, AWhere, AOrder);
}

// Expects a trimmed kind. Any other kind, "4" included, gives an empty name, which TOOL_GetFinNo
// takes as nothing to look up.
QString PayerTable(const QString& AWho) {
  if (AWho == QLatin1String("1")) return QStringLiteral("E_STUDENTS");
  if (AWho == QLatin1String("2")) return QStringLiteral("E_TEACHERS");
  if (AWho == QLatin1String("3")) return QStringLiteral("C_FIRMS");
  return QString();
}

// Only the value is quoted; the column goes into the SQL as it stands and must be a fixed name
// from the code.
QString IdCondition(const QString& AColumn, const QString& AValue) { return AColumn + u'=' + QuotedStr(AValue); }

// Replaces every APlaceholder, ignoring case.
void ReplacePlaceholder(QString& AText, const QString& APlaceholder, const QString& AValue) {
  AText.replace(APlaceholder, AValue, Qt::CaseInsensitive);
}

// StudentIdentOfRow reads these by position, so the order here and the indexes there change
// together.
const QString StudentIdentFields = QStringLiteral("NAME, FORENAME, ALBUM, UNV, BRANCH, FAC, DEGNO");

QString StudentIdentOfRow(const QStringList& ARow) {
  // The last four arguments run against the column order: DEGNO is 6, FAC 5, BRANCH 4, UNV 3. An
  // empty or non-numeric value becomes 0.
  return FormatStudentIdent(ARow.value(0), ARow.value(1), StrToIntDef(ARow.value(2), 0), StrToIntDef(ARow.value(6), 0),
                            StrToIntDef(ARow.value(5), 0), StrToIntDef(ARow.value(4), 0), StrToIntDef(ARow.value(3), 0));
}

// The text without table aliases ("S.NAME" -> "NAME"), literals untouched.
QString WithoutAliases(const QString& AText) {
  // An alias starts with a letter or underscore and its dot is followed by a name or a double
  // quote, so a number such as 1.5 stays whole.
  static const QRegularExpression alias(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_$]*\\.(?=[A-Za-z_\"])"));
  QString out;
  qsizetype from = 0;
  while (from < AText.size()) {
    const qsizetype quote = AText.indexOf(u'\'', from);
    const qsizetype plainEnd = quote < 0 ? AText.size() : quote;
    // Only the stretch before the next quote is stripped: S.NAME='A.B' becomes NAME='A.B'.
    out += AText.mid(from, plainEnd - from).remove(alias);
    if (quote < 0) break;
    qsizetype close = quote + 1;
    while (close < AText.size()) {
      if (AText[close] == u'\'') {
        // A doubled quote is a quote inside the literal, not its end; stopping there would strip
        // aliases from the rest of the literal.
        if (close + 1 < AText.size() && AText[close + 1] == u'\'') close += 2;
        else break;
      } else ++close;
    }
    // Copies the literal with both quotes. If the closing one is absent, the rest of the text is
    // copied and the loop ends.
    out += AText.mid(quote, close + 1 - quote);
    from = close + 1;
  }
  return out;
}

// The static is built on the first call, so an editor can be installed during another file's
// static initialisation without depending on its order.
TPersonBankAccountEditor& BankAccountEditor() {
  static TPersonBankAccountEditor editor;
  return editor;
}

QString DegreeColumn(const QString& ADegreeCD, const char* AColumn) {
  const QString cd = ADegreeCD.trimmed();
  // Without a degree code no query is sent. An unknown code and a failed read give the same empty
  // text.
  if (cd.isEmpty() || IsNULL(cd)) return QString();
  const auto rows = ReadRows(QString::fromLatin1(AColumn), QStringLiteral("DIC_DEGREE"), IdCondition(QStringLiteral("CD"), cd));
  return rows && !rows->empty() ? rows->front().value(0) : QString();
}

QString FormatTeacherRow(const QStringList& ARow, const QString& APattern) {
  // CODE, NAME, FORENAME, DEGREE
  QString text = APattern.trimmed().isEmpty() ? TeacherNameDefaultPattern : APattern;
  // Capitals apply to the pattern's fixed text as well: "Dr $Name" becomes "DR $NAME". The values
  // put in afterwards keep their own case.
  text = text.toUpper();
  // Both degree texts are read from the database even when the pattern uses neither. The order of
  // the replacements does not matter for similar names, because the "$" keeps $DEGREE from
  // matching inside $LDEGREE, and $NAME inside $FORENAME.
  ReplacePlaceholder(text, QStringLiteral("$DEGREE"), TOOL_GetDegreeShortName(ARow.value(3)));
  ReplacePlaceholder(text, QStringLiteral("$LDEGREE"), TOOL_GetDegreeName(ARow.value(3)));
  ReplacePlaceholder(text, QStringLiteral("$NAME"), ARow.value(1).trimmed());
  ReplacePlaceholder(text, QStringLiteral("$FORENAME"), ARow.value(2).trimmed());
  ReplacePlaceholder(text, QStringLiteral("$CODE"), ARow.value(0).trimmed());
  return text;
}

}  // namespace

std::optional<std::vector<QStringList>> TOOL_SelectRows(const QString& AErrorID, const QString& AFields,
                                                        const QString& ATables, const QString& AWhere,
                                                        const QString& AOrder) {
  int count = 0;
  QString reply = SendSELECT(AErrorID, count, 0, TQueryOptions(), AFields, ATables, AWhere, QString(), AOrder);
  if (reply.isEmpty() || !IsResultOK(reply)) return std::nullopt;
  // The number of fields is the number of commas plus one, so AFields must be a plain column list;
  // an expression with a comma of its own would count twice and shift the values.
  const int fields = int(AFields.split(u',').size());
  std::vector<QStringList> rows;
  // Ends at the reported count or at the end of the reply, whichever comes first.
  for (int r = 0; r < count && !reply.isEmpty(); ++r) {
    QString line, value;
    CutFirstRow(reply, line);
    QStringList row;
    for (int c = 0; c < fields; ++c) {
      CutFirstFieldOnly(line, value);
      // NULL and an empty text look alike to callers from here on; TOOL_FillVertAccess has to turn
      // empty back into NULL.
      row << (IsNULL(value) ? QString() : value);
    }
    rows.push_back(row);
  }
  return rows;
}

QString FormatStudentIdent(const QString& ASurname, const QString& AForename, int AAlbum, int ADegNo, int AFac,
                           int ABranch, int AUnv) {
  // The pattern comes from the settings; without settings it is empty and so is the result. With
  // "$ALBUM/$WYDZIAL", album 1234 and AFac 5 the text becomes "1234/5".
  QString text = TASettings() ? TASettings()->StudentIdentStr : QString();
  ReplacePlaceholder(text, QStringLiteral("$NAZWISKO"), ASurname.trimmed());
  ReplacePlaceholder(text, QStringLiteral("$IMIE"), AForename.trimmed());
  ReplacePlaceholder(text, QStringLiteral("$ALBUM"), QString::number(AAlbum));
  ReplacePlaceholder(text, QStringLiteral("$UCZELNIA"), QString::number(AUnv));
  ReplacePlaceholder(text, QStringLiteral("$FILIA"), QString::number(ABranch));
  ReplacePlaceholder(text, QStringLiteral("$WYDZIAL"), QString::number(AFac));
  ReplacePlaceholder(text, QStringLiteral("$FAKULTET"), QString::number(ADegNo));
  return text;
}

void TOOL_GetBankAccount(const QString& AWho, const QString& AWhoID, QString& AAccNo, QString& ABankID,
                         QString& AAccID) {
  AAccNo.clear();
  ABankID.clear();
  // Stays "-1" when the arguments are blank, the read fails or there is no account, so callers
  // cannot tell these cases apart by the ID.
  AAccID = QStringLiteral("-1");
  if (AWho.trimmed().isEmpty() || AWhoID.trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("(TOOL_GetBankAccount) AWho = ' or AWhoID = ' !!!"));
    return;
  }
  const auto rows = ReadRows(QStringLiteral("ID, BANK_ID, NUMBER"), QStringLiteral("C_USERSACC"),
                             QStringLiteral("(WHO=%1) and (WHO_ID=%2)").arg(QuotedStr(AWho), QuotedStr(AWhoID)),
                             QStringLiteral("ID"));
  if (!rows || rows->empty()) return;
  // Sorted by ID, so a payer with several accounts gets the one with the lowest ID.
  const QStringList& row = rows->front();
  AAccID = row.value(0);
  ABankID = row.value(1);
  AAccNo = row.value(2);
}

QString TOOL_GetFinNo(const QString& AWho, const QString& AWhoID, QString& AFinNo) {
  // "?" remains for an unknown kind, a blank ID, a missing record or a failed read. An empty
  // result is different: the record exists but has no number.
  AFinNo = QStringLiteral("?");
  const QString table = PayerTable(AWho.trimmed());
  if (table.isEmpty() || AWhoID.trimmed().isEmpty()) return AFinNo;
  const auto rows = ReadRows(QStringLiteral("FINNO"), table, IdCondition(QStringLiteral("ID"), AWhoID.trimmed()));
  if (rows && !rows->empty()) AFinNo = rows->front().value(0);
  return AFinNo;
}

// Asks in turn the payer's own record, the students, the server's check beyond the user's rights,
// the teachers and the firms. The first holder found ends the check with a warning, and a read
// that fails also answers false.
bool TOOL_CheckFinNoUnique(const QString& AWho, const QString& AWhoID, const QString& AFinNo, const QString& AAlbum,
                           const QString& AUnv) {
  const QString who = AWho.trimmed(), whoID = AWhoID.trimmed(), finNo = AFinNo.trimmed();
  const QString album = AAlbum.trimmed(), unv = AUnv.trimmed();
  if (finNo.isEmpty()) {
    MsgWarning(QStringLiteral("Pusty numer finansowy!"));
    return false;
  }
  // A payer who keeps his present number passes at once. This matters for teachers and firms,
  // whose reads below do not leave out the payer's own record. A blank ID skips the step.
  if (!whoID.isEmpty()) {
    QString present;
    if (TOOL_GetFinNo(who, whoID, present).trimmed() == finNo) return true;
  }
  // The holders are found whatever the user's data rights; the scope puts
  // the filter back however this ends. A failed read lets nothing pass.
  TBypassDataRightsScope bypass;
  const QString fin = QuotedStr(finNo);
  const QString candNoField = [] {
    QString name;
    return TOOL_GetCandNoFieldName(name);
  }();
  // The student's own record (by university and album) is no holder; a
  // payer that is no student (no university or album) is matched by the
  // number alone.
  const QString studentHolders =
      unv.isEmpty() || album.isEmpty()
          ? QStringLiteral("FINNO=") + fin
          : QStringLiteral("FINNO=%1 and (UNV<>%2 or ALBUM<>%3 or ALBUM='0')").arg(fin, QuotedStr(unv), QuotedStr(album));
  // The candidate number field is put last so that it lands at index 5 of the row. In the
  // condition, ALBUM='0' counts a record as a holder even if university and album equal the given
  // ones, since album 0 does not single out one student.
  if (const auto rows = ReadRows(QStringLiteral("NAME, FORENAME, ALBUM, DEGNO, REC_KIND, ") + candNoField,
                                 QStringLiteral("E_STUDENTS"),
                                 studentHolders,
                                 QStringLiteral("ID"));
      !rows || !rows->empty()) {
    // The branch is entered for a failed read as well as for holders found, so this test must come
    // before the rows are used.
    if (!rows) return false;
    QString list;
    for (const QStringList& r : *rows) {
      const QString kind = r.value(4).trimmed();
      list += r.value(0) + u' ' + r.value(1) + u' ';
      // These two kinds are listed by candidate number, the others by album and faculty number.
      if (kind == QLatin1String("3") || kind == QLatin1String("103"))
        list += QStringLiteral("(Nr kand: ") + r.value(5) + QStringLiteral(")||");
      else
        list += QStringLiteral("(Album: ") + r.value(2) + QStringLiteral(", Fakultet: ") + r.value(3) +
                QStringLiteral(")||");
    }
    MsgWarning(QStringLiteral("Numer finansowy już jest zajęty przez:||<BB>") + list + QStringLiteral("</BB>"));
    return false;
  }
  // A holder the user's rights keep from his reads: the server tells that
  // there is one, not who.
  const bool own = !unv.isEmpty() && !album.isEmpty();
  // University and album go along only as a pair; if either is blank both are sent empty, the same
  // rule as in the student condition above. 0 means free and 1 taken, and any other answer refuses
  // the number without a message from here.
  switch (SQLKeyTaken(QStringLiteral("FINNO"), {finNo, own ? unv : QString(), own ? album : QString()})) {
    case 0: break;
    case 1:
      MsgWarning(QStringLiteral("Numer finansowy już jest zajęty przez:||<BB>osobę spoza Twoich uprawnień do "
                                "danych</BB>"));
      return false;
    default: return false;
  }
  // Still read under the bypass opened above, which lasts until the function returns.
  if (const auto rows = ReadRows(QStringLiteral("NAME, FORENAME, CODE"), QStringLiteral("E_TEACHERS"),
                                 QStringLiteral("FINNO=") + fin, QStringLiteral("ID"));
      !rows || !rows->empty()) {
    if (!rows) return false;
    QString list;
    for (const QStringList& r : *rows)
      list += r.value(0) + u' ' + r.value(1) + QStringLiteral(" (Kod: ") + r.value(2).trimmed() + QStringLiteral(")||");
    MsgWarning(QStringLiteral("Numer finansowy już jest zajęty przez pracownika:||<BB>") + list +
               QStringLiteral("</BB>"));
    return false;
  }
  if (const auto rows = ReadRows(QStringLiteral("NAME1, NAME2"), QStringLiteral("C_FIRMS"),
                                 QStringLiteral("FINNO=") + fin, QStringLiteral("ID"));
      !rows || !rows->empty()) {
    if (!rows) return false;
    QString list;
    for (const QStringList& r : *rows) list += r.value(0) + u' ' + r.value(1) + QStringLiteral("||");
    MsgWarning(QStringLiteral("Numer finansowy już jest zajęty przez firmę:||<BB>") + list + QStringLiteral("</BB>"));
    return false;
  }
  // Reached only when every read succeeded and none of them, nor the server's check, found a
  // holder.
  return true;
}

// Returns the same text that it puts into AText. An unknown ID or a failed read gives an empty
// text without a message from here, while a blank ID or an unknown kind is reported.
// ATeacherPattern matters only for kind "2".
QString TOOL_GetFinObjectFullName(const QString& AWho, const QString& AWhoID, const QString& ATeacherPattern,
                                  QString& AText) {
  AText.clear();
  const QString who = AWho.trimmed(), id = AWhoID.trimmed();
  if (id.isEmpty()) {
    MsgError(QStringLiteral("(TOOL_GetFinObjectFullName) Wartość AWhoID jest niezdefiniowana !"));
    return AText;
  }
  if (who == QLatin1String("1")) {
    const auto rows = ReadRows(StudentIdentFields, QStringLiteral("E_STUDENTS"), IdCondition(QStringLiteral("ID"), id));
    if (rows && !rows->empty()) AText = StudentIdentOfRow(rows->front());
  } else if (who == QLatin1String("2")) {
    const auto rows = ReadRows(QStringLiteral("CODE, NAME, FORENAME, DEGREE"), QStringLiteral("E_TEACHERS"),
                               IdCondition(QStringLiteral("ID"), id));
    if (rows && !rows->empty()) AText = FormatTeacherRow(rows->front(), ATeacherPattern);
  } else if (who == QLatin1String("3")) {
    const auto rows = ReadRows(QStringLiteral("NAME1"), QStringLiteral("C_FIRMS"), IdCondition(QStringLiteral("ID"), id));
    if (rows && !rows->empty()) AText = rows->front().value(0);
  } else if (who == QLatin1String("4")) {
    // The join makes the prefixes necessary, as both tables are named in one query. The ID is that
    // of the preference, not of the candidate. REGNO 120 and preference 7 end the text with
    // "(120/7)", with no blank before the bracket.
    const auto rows = ReadRows(QStringLiteral("RC.FORENAME, RC.NAME, RC.REGNO, RP.ID"),
                               QStringLiteral("REG_PREFERENCE RP JOIN REG_CANDIDATE RC ON RC.REGNO = RP.CAND_REGNO"),
                               IdCondition(QStringLiteral("RP.ID"), id));
    if (rows && !rows->empty()) {
      const QStringList& r = rows->front();
      AText = r.value(0) + u' ' + r.value(1) + u'(' + r.value(2) + u'/' + r.value(3) + u')';
    }
  } else {
    MsgError(QStringLiteral("Nie znany typ podmiotu finansowego ! (") + who + u')');
  }
  return AText;
}

bool TOOL_GetFinObjectFullNames(TStrings* AList, const QString& AWho, const QString& AWhere, const QString& AOrder) {
  if (!AList) {
    MsgError(QStringLiteral("(TOOL_GetFinObjectFullNames) SList = nil !"));
    return false;
  }
  if (AWho.trimmed() != QLatin1String("1")) {
    MsgWarning(QStringLiteral("(TOOL_GetFinObjectFullNames) Not implemented yet !"));
    return false;
  }
  // The condition and the order may come written for a query with table aliases. This one reads
  // E_STUDENTS without an alias, so a prefix such as "S." would name nothing here.
  const auto rows = ReadRows(StudentIdentFields, QStringLiteral("E_STUDENTS"), WithoutAliases(AWhere),
                             WithoutAliases(AOrder));
  if (!rows) return false;
  // Adds to whatever the list already holds, so a caller who wants only these names clears it
  // first. After a failed read the list is untouched.
  for (const QStringList& r : *rows) AList->Add(StudentIdentOfRow(r));
  return true;
}

// An unknown code gives an empty text, not the pattern with its placeholders left in.
QString TOOL_FormatTeacherName(const QString& ACode, const QString& APattern, QString& AText) {
  AText.clear();
  const auto rows = ReadRows(QStringLiteral("CODE, NAME, FORENAME, DEGREE"), QStringLiteral("E_TEACHERS"),
                             IdCondition(QStringLiteral("CODE"), ACode.trimmed()));
  if (rows && !rows->empty()) AText = FormatTeacherRow(rows->front(), APattern);
  return AText;
}

bool TOOL_GetTeacherNameByCode(const QString& ACode, QString& AName, QString& AForename, QString& ADegree) {
  AName.clear();
  AForename.clear();
  ADegree.clear();
  const auto rows = ReadRows(QStringLiteral("NAME, FORENAME, DEGREE"), QStringLiteral("E_TEACHERS"),
                             IdCondition(QStringLiteral("CODE"), ACode.trimmed()));
  // False covers both an unknown code and a failed read; the three outputs are then empty. ADegree
  // is the degree's code, which TOOL_GetDegreeShortName or TOOL_GetDegreeName turns into text.
  if (!rows || rows->empty()) return false;
  AName = rows->front().value(0);
  AForename = rows->front().value(1);
  ADegree = rows->front().value(2);
  return true;
}

QString TOOL_GetTeacherIDByCode(const QString& ACode, QString& AID) {
  AID.clear();
  const auto rows =
      ReadRows(QStringLiteral("ID"), QStringLiteral("E_TEACHERS"), IdCondition(QStringLiteral("CODE"), ACode.trimmed()));
  if (rows && !rows->empty()) AID = rows->front().value(0);
  return AID;
}

QString TOOL_GetDegreeShortName(const QString& ADegreeCD) { return DegreeColumn(ADegreeCD, "SHT"); }
QString TOOL_GetDegreeName(const QString& ADegreeCD) { return DegreeColumn(ADegreeCD, "NME"); }

void TOOL_FillVertAccess(TDbRecord* ARecord, const QString& AWho, const QString& AWhoID) {
  // Serves both as the select list and as the names of the target columns, so value k always
  // belongs to column k.
  static const QStringList vector = {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO"};
  if (AWhoID.trimmed().isEmpty()) {
    MsgError(QStringLiteral("(TOOL_FillVertAccess) Wartość AWhoID jest niezdefiniowana !"));
    return;
  }
  if (!ARecord) return;
  if (AWho.trimmed() != QLatin1String("1")) {
    // Payers that are no students have none of these attributes; "-1" goes into all nine columns
    // without a read.
    for (const QString& column : vector) ARecord->SetValue(column, QStringLiteral("-1"));
    return;
  }
  const auto rows = ReadRows(vector.join(QStringLiteral(", ")), QStringLiteral("E_STUDENTS"),
                             IdCondition(QStringLiteral("ID"), AWhoID.trimmed()));
  // The record keeps its earlier values if the student is not found or the read fails.
  if (!rows || rows->empty()) return;
  for (int k = 0; k < vector.size(); ++k) {
    const QString value = rows->front().value(k);
    // An empty value here was NULL or empty in the table and is written as "NULL".
    ARecord->SetValue(vector[k], value.isEmpty() ? QStringLiteral("NULL") : value);
  }
}

void TOOL_EX_GetFinAccParams(const QStringList& AIDs, QStringList& ANumbers, QStringList& ANames) {
  ANumbers.clear();
  ANames.clear();
  QStringList terms;
  for (const QString& id : AIDs) {
    // Each ID gets its slot before anything is read, so both lists stay as long as AIDs. A slot
    // still holding a blank means that no account was found for it.
    ANumbers << QStringLiteral(" ");
    ANames << QStringLiteral(" ");
    const QString t = id.trimmed();
    if (!t.isEmpty() && !IsNULL(t)) terms << QStringLiteral("(ID=%1)").arg(QuotedStr(t));
  }
  // With no usable ID the condition would be empty and would no longer limit the read.
  if (terms.isEmpty()) return;
  // Repeated IDs are asked for once, yet the loops below fill each of their slots: for 5, blank, 5
  // one term is sent, slots 0 and 2 get the account and slot 1 keeps its blank.
  terms.removeDuplicates();
  const auto rows = ReadRows(QStringLiteral("ID, NUMBER, NAME, BANK_ID"), QStringLiteral("C_FINACC"),
                             terms.join(QStringLiteral(" or ")), QStringLiteral("ID"));
  if (!rows) {
    MsgError(QStringLiteral("(TOOL_EX_GetFinAccParams) Błąd pobierania danych o kontach księgowych !"));
    return;
  }
  for (const QStringList& r : *rows)
    for (int k = 0; k < AIDs.size(); ++k)
      if (AIDs[k].trimmed() == r.value(0)) {
        ANumbers[k] = r.value(1);
        ANames[k] = r.value(2);
      }
}

void TOOL_GetVirtualAccount(const QString& ATypeOrFac, const QString& AOwner, bool& AActive, QString& AAccount) {
  AAccount.clear();
  AActive = false;
  QString where = QStringLiteral("OWNER = ") + QuotedStr(AOwner) + QStringLiteral(" AND CK IS NOT NULL");
  // "**" leaves out the condition on type or faculty, so the owner's accounts of every kind
  // compete.
  if (ATypeOrFac != QLatin1String("**")) {
    // The default holds if there are no settings. Only "vx" compares ATypeOrFac with FAC; any
    // other mode compares it with ACCTYPE.
    QString mode = QStringLiteral("xr");
    if (TASettings()) TASettings()->Store().Read(QStringLiteral("VACC_MODE"), mode);
    where += (mode.trimmed() == QLatin1String("vx") ? QStringLiteral(" AND FAC = ") : QStringLiteral(" AND ACCTYPE = ")) +
             QuotedStr(ATypeOrFac);
  }
  const auto rows =
      ReadRows(QStringLiteral("CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE, ACCOUNT_ACTIVE, CREATE_TIME"),
               QStringLiteral("C_VIRTUAL_ACC"), where, QStringLiteral("CREATE_TIME DESC"));
  if (!rows || rows->empty()) return;
  // The rows come with the latest CREATE_TIME first, so this is the newest account, active or not.
  const QStringList& r = rows->front();
  // Blanks separate only the first three parts, the rest runs together: 61, 1090, 12, 3, 4, 567
  // give "61 1090 1234567".
  AAccount = r.value(0) + u' ' + r.value(1) + u' ' + r.value(2) + r.value(3) + r.value(4) + r.value(5);
  AActive = Char2Bool(r.value(6));
}

// A later call replaces the editor, and an empty function switches the editing off again.
void SetPersonBankAccountEditor(TPersonBankAccountEditor AEditor) { BankAccountEditor() = std::move(AEditor); }

void TOOL_EditPersonBankAccount(const TGenericUser& APerson, bool AReadOnly) {
  // Until an editor is installed the request is dropped without a message.
  if (!BankAccountEditor()) return;
  const TUserDescriptor& d = APerson.Descriptor;
  BankAccountEditor()(APerson, AReadOnly ? 1 : 0, d.Name + u' ' + d.Forename + QStringLiteral(" (") + d.IDFiled + u')');
}
