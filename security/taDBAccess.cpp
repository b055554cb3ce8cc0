/*
 * Limits the SQL of the logged-in user to the records that his rights rows admit. Load reads the
 * rows of one template into the cube and turns each into a condition text. ApplyRights, installed
 * as the request filter, adds these conditions to a SELECT; an UPDATE, DELETE or INSERT goes out
 * unchanged or is answered with an empty text. For those, the vector values of the records
 * concerned are compared with the rows. FSL, FSL2 and the AV_ details are shared by the checks and
 * overwritten, so a refusal has to be reported before the next check runs.
 */
#include "security/taDBAccess.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Args.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Students.Shared.h"
#include "platform/core/Messages.h"
#include "platform/sql/SelectSplitter.h"
#include "platform/sql/SqlTokenizer.h"

namespace {

const QString kWhereLimit = QStringLiteral("WHERE_LIMIT");
const QString kTableName = QStringLiteral("TABLE_NAME");
// Stands before every column of a built condition. CheckSELECT replaces it with the table's alias
// and a point, or with nothing when the statement reads a single table.
const QString kPrefix = QStringLiteral("%0:s");

// The DB-tables dictionary, read once past the data rights and kept.
std::shared_ptr<TDBAccessTableDictionary>& TablesSlot() {
  // Entry pointers given out by Tables and TableEntry point into the dictionary held here. They
  // must not be kept across Load or SetDBAccessTables, which put another dictionary in its place.
  static std::shared_ptr<TDBAccessTableDictionary> slot;
  return slot;
}

// Read with the rights bypassed, because the request would otherwise come back through
// ApplyRights, whose table lookups need this very dictionary. An unreadable or empty dictionary
// gives null and is not kept, so the next call of Tables tries again.
std::shared_ptr<TDBAccessTableDictionary> LoadTables() {
  TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway"));
  TBypassDataRightsScope bypass;
  auto tables = TDBAccessTableDictionary::GetCastedDictionary(QStringLiteral("PDIC_DB_TABLES"));
  if (!tables || tables->IsEmpty()) return nullptr;
  return tables;
}

TDBAccessTableDictionary* Tables() {
  if (!TablesSlot()) TablesSlot() = LoadTables();
  return TablesSlot().get();
}

// Null stands for an unknown table, an entry with a negative ID, and a dictionary that could not
// be loaded. Callers such as GetAccVectFields treat null as a table without rights fields, so the
// difference is lost from here on.
const TDBAccessTableEntry* TableEntry(const QString& AName) {
  TDBAccessTableDictionary* tables = Tables();
  if (!tables) return nullptr;
  const TDBAccessTableEntry* e = tables->GetByTableName(UpperCasePL(AName.trimmed()));
  return e && e->ID >= 0 ? e : nullptr;
}

TSqlDialect Dialect() { return TDatabase::Dialect(); }

// Callers that look up an ID pass -1 as the default, so that an empty or unreadable code does not
// turn into the ID 0.
int IntOf(const QString& AText, int ADefault = 0) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// A record's value of a vector field: quotes dropped, an integer literal or
// nothing (NULL, empty: 0). Anything else (an expression, a fraction, a
// subquery) is no value the rights can be checked against.
bool VectorValue(const QString& AText, int& AValue) {
  // For example '5' in quotes gives 5, and NULL gives 0 with the answer true. UNV+1 gives false,
  // which FieldTest turns into a refusal.
  QString w = AText;
  w.remove(u'\'');
  w = w.trimmed();
  AValue = 0;
  if (w.isEmpty() || w.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  AValue = w.toInt(&ok);
  if (!ok) AValue = 0;
  return ok;
}

// The operation numbers used by all checks: 1 reads, 2 updates, 3 inserts, 4 deletes. Each refusal
// names its operation, because ApplyRights picks the message by it.
TCheckAccessRights RefusalOf(int APrmKind) {
  switch (APrmKind) {
    case 1: return TCheckAccessRights::carReadAV;
    case 2: return TCheckAccessRights::carUpdateAV;
    case 3: return TCheckAccessRights::carInsertAV;
    case 4: return TCheckAccessRights::carDeleteAV;
    default: return TCheckAccessRights::carErrorMsg;
  }
}

// The kinds of a right build on each other: kind 1 reads, 2 also updates, 3 also inserts, 4 also
// deletes. Kind 3 thus allows the operations 1, 2 and 3 but not 4. Kinds 0 and 5 allow nothing
// here.
bool KindAllows(int AKind, int APrmKind) {
  switch (APrmKind) {
    case 1: return AKind >= 1 && AKind <= 4;
    case 2: return AKind >= 2 && AKind <= 4;
    case 3: return AKind == 3 || AKind == 4;
    case 4: return AKind == 4;
    default: return false;
  }
}

// ------------------------------------------------------------ statements

// A statement as its significant tokens (no comments).
struct TStatement {
  QString Text;
  QVector<TSqlToken> All;
  QVector<TSqlToken> T;  // significant

  // T leaves the comments out, so index arithmetic over it sees a statement as if none were
  // written. All keeps them, because Slice has to know where they stand in the source text.
  explicit TStatement(const QString& AText) : Text(AText) {
    All = TSqlTokenizer::Tokenize(AText, Dialect(), true);
    for (const TSqlToken& t : All)
      if (t.Kind != TSqlTokenKind::tkComment) T << t;
  }
  int Size() const { return T.size(); }
  bool Word(int i, const char* AUpper) const { return i < T.size() && T[i].IsWord(AUpper); }
  bool Sym(int i, QChar c) const { return i < T.size() && T[i].IsSymbol(c); }
  bool Name(int i) const {
    return i < T.size() && (T[i].Kind == TSqlTokenKind::tkWord || T[i].Kind == TSqlTokenKind::tkQuotedName);
  }
  // The source text of the significant tokens [AFirst, ALast), comments as blanks.
  QString Slice(int AFirst, int ALast) const {
    if (AFirst >= ALast || AFirst >= T.size()) return {};
    const int from = T[AFirst].Pos;
    const int to = T[qMin(ALast, int(T.size())) - 1].End();
    QString out = Text.mid(from, to - from);
    // Comments become blanks of the same length, so positions still match.
    for (const TSqlToken& t : All)
      if (t.Kind == TSqlTokenKind::tkComment && t.Pos >= from && t.End() <= to)
        out.replace(t.Pos - from, t.Len, QString(t.Len, u' '));
    return out.trimmed();
  }
  // The first token from AFrom at bracket depth 0 that is the word, else -1.
  int FindTop(int AFrom, const char* AUpper) const {
    for (int i = AFrom; i < T.size(); ++i)
      if (T[i].Depth == 0 && T[i].IsWord(AUpper)) return i;
    return -1;
  }
  // A name token as the rights compare it: unquoted, upper case.
  QString NameAt(int i) const {
    const TSqlToken& t = T[i];
    QString s = Text.mid(t.Pos, t.Len);
    // Quoted names are upper-cased like plain ones, so "c_main" in double quotes and C_MAIN count
    // as the same table. A doubled quote inside stands for one.
    if (t.Kind == TSqlTokenKind::tkQuotedName) s = s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return UpperCasePL(s);
  }
  // A possibly qualified name from i (schema.table, alias.column): the last
  // part; AEnd past it. False when no name stands there.
  bool QualifiedName(int i, QString& AName, int& AEnd) const {
    if (!Name(i)) return false;
    AName = NameAt(i);
    AEnd = i + 1;
    while (Sym(AEnd, u'.') && Name(AEnd + 1)) {
      AName = NameAt(AEnd + 1);
      AEnd += 2;
    }
    return true;
  }
  // Whether any ";" stands outside literals and comments before the end
  // (one trailing ";" is allowed).
  bool SeveralStatements() const {
    for (int i = 0; i < T.size(); ++i)
      if (T[i].IsSymbol(u';') && i != T.size() - 1) return true;
    return false;
  }
  // Empty when the text does not begin with a plain word, as with an opening bracket; ApplyRights
  // then refuses it as an unknown statement.
  QString Verb() const { return T.isEmpty() || T[0].Kind != TSqlTokenKind::tkWord ? QString() : T[0].Upper; }
};

// Words that may follow a table name without being its alias. In UPDATE T SET the word SET must
// not be taken for an alias of T, or the SET part would no longer be found.
bool IsJoinWord(const TSqlToken& t) {
  static const char* words[] = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER",
                                "ON", "USING", "LATERAL", "WHERE", "SET", "RETURNING", "AS", "FROM"};
  for (const char* w : words)
    if (t.IsWord(w)) return true;
  return false;
}

// [AS] alias after a table name at i; i moves past it.
QString AliasAt(const TStatement& S, int& i) {
  if (S.Word(i, "AS")) ++i;
  if (S.Name(i) && !IsJoinWord(S.T[i])) return S.NameAt(i++);
  return {};
}

// The values of one parenthesised list text, split at top-level commas with
// the literals kept whole.
QStringList SplitValues(const QString& AText) {
  // Literals stand in as numbered placeholders while the list is split, so a
  // comma, bracket or double quote inside one never cuts it.
  QStringList literals;
  // The text 1,'a,b',3 becomes 1,"#0",3 before the split, which then finds three values instead of
  // four. Afterwards each placeholder is replaced by the literal it stands for, quotes included.
  const QString masked = [&] {
    QString out;
    int last = 0;
    for (const TSqlToken& t : TSqlTokenizer::Tokenize(AText, Dialect(), true)) {
      if (t.Kind != TSqlTokenKind::tkString) continue;
      out += AText.mid(last, t.Pos - last) + QStringLiteral("\"#%1\"").arg(literals.size());
      literals << AText.mid(t.Pos, t.Len);
      last = t.End();
    }
    return out + AText.mid(last);
  }();
  QStringList values = SplitValueList(masked);
  for (QString& v : values)
    for (int k = literals.size() - 1; k >= 0; --k) v.replace(QStringLiteral("\"#%1\"").arg(k), literals[k]);
  return values;
}

// The bracket closing the one opened at token AOpen, else -1.
int Closing(const TStatement& S, int AOpen) {
  // Relies on the tokenizer giving both brackets of a pair the same depth; brackets nested in
  // between have another depth and are passed over.
  for (int k = AOpen + 1; k < S.Size(); ++k)
    if (S.T[k].IsSymbol(u')') && S.T[k].Depth == S.T[AOpen].Depth) return k;
  return -1;
}

// A whole number as a literal: digits with an optional minus, or the same
// inside plain quotes.
bool WholeNumber(const TStatement& S, int AFrom, int ATo, QString& AValue) {
  static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,18}$"));
  QString text;
  // Three shapes are taken: a minus followed by a number (two tokens), a bare number, and a string
  // that begins directly with a plain quote. For anything else the text stays empty and fails the
  // pattern, as does a fraction or a number of more than 18 digits.
  if (ATo - AFrom == 2 && S.Sym(AFrom, u'-') && S.T[AFrom + 1].Kind == TSqlTokenKind::tkNumber)
    text = u'-' + S.Slice(AFrom + 1, ATo);
  else if (ATo - AFrom == 1 && S.T[AFrom].Kind == TSqlTokenKind::tkNumber)
    text = S.Slice(AFrom, ATo);
  else if (ATo - AFrom == 1 && S.T[AFrom].Kind == TSqlTokenKind::tkString && S.Text[S.T[AFrom].Pos] == u'\'')
    text = S.Text.mid(S.T[AFrom].Pos + 1, S.T[AFrom].Len - 2).trimmed();
  if (!number.match(text).hasMatch()) return false;
  AValue = text;
  return true;
}

// A condition that names columns equal to whole numbers and nothing else
// ("ID=5", "(S.ID = '5')", "WHO=1 AND (WHO_ID=7) AND CHRG_TYPE=3"): the
// columns and the numbers; false for any other shape.
bool KeyTerms(const QString& AWhere, QStringList& AColumns, QStringList& AValues) {
  const TStatement s(AWhere);
  if (s.Size() == 0) return false;
  // Outer brackets are peeled off only when the first one closes at the very last token. In (A=1)
  // AND (B=2) it closes earlier, so that condition goes to the loop below.
  if (s.Sym(0, u'(') && Closing(s, 0) == s.Size() - 1) return KeyTerms(s.Slice(1, s.Size() - 1), AColumns, AValues);
  int start = 0;
  // Runs one step past the last token so that the final term is closed like the others. WHO=1 AND
  // (WHO_ID=7) has nine tokens: the AND at index 3 closes the term WHO=1, and index 9 closes the
  // bracketed one, which is read by recursion. ID=5 OR ID=6 has no AND, so it stays one term whose
  // right side is no whole number, and the answer is false. The lists may then hold part of the
  // terms and must not be used.
  for (int k = 0; k <= s.Size(); ++k) {
    if (k < s.Size() && !(s.T[k].Depth == 0 && s.T[k].IsWord("AND"))) continue;
    if (start < k && s.Sym(start, u'(') && Closing(s, start) == k - 1) {
      if (!KeyTerms(s.Slice(start + 1, k - 1), AColumns, AValues)) return false;
    } else {
      QString column, value;
      int end = 0;
      if (!s.QualifiedName(start, column, end) || end >= k || !s.Sym(end, u'=') || !WholeNumber(s, end + 1, k, value))
        return false;
      AColumns << column;
      AValues << value;
    }
    start = k + 1;
  }
  return !AColumns.isEmpty();
}

}  // namespace

// ---------------------------------------------------------------- settings

TDataRightsSettings& DataRightsSettings() {
  // One set of settings for the whole program. Its getters may be unset; Setting then gives an
  // empty text instead of calling them.
  static TDataRightsSettings settings;
  return settings;
}

namespace {
QString Setting(const std::function<QString()>& AGet) { return AGet ? AGet() : QString(); }
}  // namespace

// -------------------------------------------------------------------- rows

#define TARVO_DBACCESS_FIELDS(X)                                                                                    \
  X(ID) X(VerAccTmpl_CD) X(TAB_CD) X(KIND) X(DUNV) X(DFAC) X(DINS) X(SEMACC) X(UNV) X(FAC) X(MJR) X(SPC) X(SPZ) \
      X(BRANCH) X(STYP) X(SSYS) X(SEMNO_LO) X(SEMNO_HI) X(CHRG_TYPES)

// Value, SetValue and FieldNames are generated from the same field list, so a field added there is
// read, stored and looked up without further code. Names are compared in upper case because the
// list contains the mixed-case VerAccTmpl_CD. An unknown name gives an empty text.
QString TDBAccessRow::Value(const QString& AName) const {
  const QString n = AName.toUpper();
#define X(F) \
  if (n == QStringLiteral(#F).toUpper()) return F;
  TARVO_DBACCESS_FIELDS(X)
#undef X
  return {};
}

void TDBAccessRow::SetValue(const QString& AName, const QString& AValue) {
  const QString n = AName.toUpper();
#define X(F)                                  \
  if (n == QStringLiteral(#F).toUpper()) { \
    F = AValue;                               \
    return;                                   \
  }
  TARVO_DBACCESS_FIELDS(X)
#undef X
}

const QStringList& TDBAccessCUBE::FieldNames() {
  // The order of these 19 names is both the column list of the SELECT in Load and the order in
  // which the reply is cut into fields, so the two cannot drift apart.
  static const QStringList names = [] {
    QStringList n;
#define X(F) n << QStringLiteral(#F);
    TARVO_DBACCESS_FIELDS(X)
#undef X
    return n;
  }();
  return names;
}

// CheckAccRights stops at the first row that holds the record, so the narrower node has to come
// before the wider one: with descending codes, UNV 1 with FAC 3 stands before UNV 1 with FAC 0.
// The ID settles ties.
QString TDBAccessCUBE::RowOrder() {
  return QStringLiteral("UNV desc, FAC desc, MJR desc, SPC desc, SPZ desc, DUNV desc, DFAC desc, DINS desc, ID");
}

// -------------------------------------------------------------------- cube

TDBAccessCUBE::TDBAccessCUBE() {
  AddColumnEx(kWhereLimit);
  AddColumnEx(kTableName);
}

TDBAccessCUBE::~TDBAccessCUBE() = default;

void TDBAccessCUBE::AddColumnEx(const QString& AColName) {
  FColumnEx.push_back(std::make_unique<TDBTableColumnEx>(AColName));
  UpdateLength();
}

TDBTableColumnEx* TDBAccessCUBE::ColumnEx(const QString& AColName) const {
  for (const auto& c : FColumnEx)
    if (c->ColName() == AColName) return c.get();
  return nullptr;
}

// Keeps the computed columns as long as FRows, since they are addressed by the same index. New
// places are empty until BuildConditions fills them.
void TDBAccessCUBE::UpdateLength() {
  for (const auto& c : FColumnEx) {
    while (c->size() > FRows.size()) c->removeLast();
    while (c->size() < FRows.size()) c->append(QString());
  }
}

// The generation number grows with each replacement of the rows, here as in SetRows and Load.
void TDBAccessCUBE::Clear() {
  ++FGeneration;
  FRows.clear();
  FLoaded = false;
  UpdateLength();
}

// Turns one rights row into a condition text in which each column carries the placeholder prefix.
// A plain row describes what may be read, a row of kind 0 what remains after its node is taken
// away, so its operators are the opposite ones. Kind 6 and a row without any limiting value give
// an empty text, which for a plain row means no limit.
QString TDBAccessCUBE::BuildCondition(const TDBAccessRow& ARow) {
  const QString kind = ARow.KIND.trimmed();
  if (kind == QLatin1String("6")) return {};
  const bool inverted = kind == QLatin1String("0");
  const QString eq = inverted ? QStringLiteral("<>") : QStringLiteral("=");
  const QString lo = inverted ? QStringLiteral("<") : QStringLiteral(">=");
  const QString hi = inverted ? QStringLiteral(">") : QStringLiteral("<=");
  const QString inList = inverted ? QStringLiteral(" not IN ") : QStringLiteral(" in ");
  QStringList parts;
  const auto part = [&](const QString& AColumn, const QString& AOp, int AValue) {
    // A positive code is compared as it is and -2 asks for a column at or below zero. Other
    // values, such as 0 and -1, add nothing; the callers pass -1 for an empty field.
    if (AValue > 0) parts << QStringLiteral("(") + kPrefix + AColumn + AOp + QString::number(AValue) + u')';
    else if (AValue == -2) parts << QStringLiteral("(") + kPrefix + AColumn + QStringLiteral("<=0)");
  };
  // A node's code is unique only under its parent (faculty 1 of one
  // university is not that of another; major 1 of one faculty not that of
  // another), so a plain row names every code of its path, the most specific
  // first, as the record check tests them: naming only the most specific one
  // let a right to one faculty read the faculty of that number at every
  // university. A plain row naming a didactic code names no record-tree code.
  enum TLevel { Didactic, Always, RecordTree };
  bool didactic = false;
  // A plain row with UNV 2 and FAC 3 gives FAC=3 and UNV=2, each in brackets and with the
  // placeholder. If DFAC is set as well, the RecordTree codes after it are left out, which is why
  // the didactic codes must come first. A row of kind 0 names all its codes.
  const auto code = [&](const char* AField, TLevel ALevel) {
    if (!inverted && ALevel == RecordTree && didactic) return;
    const int before = int(parts.size());
    part(QLatin1String(AField), eq, IntOf(ARow.Value(QLatin1String(AField)), -1));
    if (ALevel == Didactic && int(parts.size()) > before) didactic = true;
  };
  code("DINS", Didactic);
  code("DFAC", Didactic);
  code("DUNV", Didactic);
  code("SPZ", Always);
  code("SPC", RecordTree);
  code("MJR", RecordTree);
  code("FAC", RecordTree);
  code("UNV", RecordTree);
  code("BRANCH", Always);
  code("STYP", Always);
  code("SSYS", Always);
  // The lower and upper semester limit the same column from two sides. Limits of 3 and 5 give
  // SEMNO>=3 and SEMNO<=5 for a plain row, and SEMNO<3 or SEMNO>5 for kind 0.
  part(QStringLiteral("SEMNO"), lo, IntOf(ARow.SEMNO_LO, -1));
  const int semHi = IntOf(ARow.SEMNO_HI, -1);
  if ((semHi >= 1 && semHi <= 9) || semHi == 11 || semHi == -2) part(QStringLiteral("SEMNO"), hi, semHi);

  // The codes are stored with points between them: 1.2.3 becomes in (1,2,3). An empty field, -1
  // and a single minus set no limit on the charge type.
  QString types = ARow.CHRG_TYPES.trimmed();
  types.replace(u'.', u',');
  if (!types.isEmpty() && types != QLatin1String("-1") && types != QLatin1String("-")) {
    // Only a list of codes goes into the condition; "none" or anything that
    // is no such list admits no charge type.
    QStringList codes = types.split(u',');
    bool numeric = types.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
    for (QString& c : codes) {
      c = c.trimmed();
      bool ok = false;
      c.toInt(&ok);
      numeric = numeric && ok;
    }
    if (numeric)
      parts << QStringLiteral("(") + kPrefix + QStringLiteral("CHRG_TYPE") + inList + u'(' + codes.join(u',') +
                   QStringLiteral("))");
    else
      parts << QStringLiteral("(") + kPrefix + QStringLiteral("CHRG_TYPE=-99)");
  }
  // Negating a node turns its "and" into "or": a record lies outside UNV 2 with FAC 3 as soon as
  // one of the two codes differs.
  return parts.join(inverted ? QStringLiteral(" or ") : QStringLiteral(" and "));
}

void TDBAccessCUBE::BuildConditions() {
  UpdateLength();
  TDBTableColumnEx* where = ColumnEx(kWhereLimit);
  TDBTableColumnEx* names = ColumnEx(kTableName);
  TDBAccessTableDictionary* tables = Tables();
  for (int i = 0; i < FRows.size(); ++i) {
    TDBAccessRow& row = FRows[i];
    // A row whose table code is not in the dictionary, or whose entry is named with dashes, keeps
    // an empty name. CheckAccRights and CheckSELECT report such a row with a message.
    const TDBAccessTableEntry* e = tables ? tables->GetByID(IntOf(row.TAB_CD, -1)) : nullptr;
    (*names)[i] = e && e->ID >= 0 && e->Name != QLatin1String("---") ? UpperCasePL(e->Name) : QString();
    (*where)[i] = BuildCondition(row);
    // Has to follow BuildCondition, which must still see a kind of 6. Afterwards 6 reads as 0,
    // while 1 to 5 stay as they are. A second run over the same rows would no longer know the 6,
    // so this runs once for rows just set.
    row.KIND = QString::number(IntOf(row.KIND) % 6);
  }
}

void TDBAccessCUBE::SetRows(const QList<TDBAccessRow>& ARows) {
  ++FGeneration;
  FRows = ARows;
  BuildConditions();
}

// Fills the cube for the template code set beforehand. Everything is read into local variables
// first; only when the rows and the table dictionary are complete are they taken over, so a failed
// load leaves the earlier rows and dictionary in place.
bool TDBAccessCUBE::Load() {
  if (FVerAccTmpl_CD.isEmpty()) {
    MsgError(QStringLiteral("(TDBAccessCUBE.Load) Nie określono zalogowanego użytkownika!"));
    return false;
  }
  TBypassDataRightsScope bypass;
  int count = 0;
  QString reply = SendSELECT(QStringLiteral("ID00430000"), count, 0, TQueryOptions(), FieldNames().join(u','),
                             QStringLiteral("G_DB_ACCESS"),
                             QStringLiteral("VerAccTmpl_CD='") + QString(FVerAccTmpl_CD).replace(u'\'', QLatin1String("''")) + u'\'',
                             QString(), RowOrder());
  if (!IsResultOK(reply)) return false;
  QList<TDBAccessRow> rows;
  // Each row ends with its mark; what follows the last one ("NONEXT") is no row.
  for (int k = 0; k < count; ++k) {
    QString line;
    // Every field ends with its own mark, so a whole row has as many marks as there are field
    // names.
    CutFirstRow(reply, line);
    // A row cut short or run together with the next is no right to hold.
    if (line.count(QLatin1String("{#}")) != FieldNames().size()) return false;
    TDBAccessRow row;
    for (const QString& name : FieldNames()) {
      QString v;
      CutFirstFieldOnly(line, v);
      row.SetValue(name, IsNULL(v) ? QString() : v);
    }
    rows << row;
  }
  // The table names come from the DB-tables dictionary; without it no row
  // could be matched to its table.
  auto tables = LoadTables();
  if (!tables) return false;
  TablesSlot() = std::move(tables);
  ++FGeneration;
  FRows = rows;
  BuildConditions();
  FLoaded = true;
  return true;
}

// Gives the columns by which records of this table are limited, as a comma-separated list. The
// tree levels count from the top: EwdTreeLevel 3 gives UNV, FAC and MJR, DidTreeLevel 1 gives
// DUNV. An empty answer makes the write and view checks pass without reading a record. SEMACC is
// the name of the right; the column behind it is SEM, which ProbeRecords and CheckUPDATE
// translate.
QString TDBAccessCUBE::GetAccVectFields(const QString& ATabName) const {
  const TDBAccessTableEntry* e = TableEntry(ATabName);
  if (!e) return {};
  static const char* ewd[] = {"UNV", "FAC", "MJR", "SPC", "SPZ"};
  static const char* did[] = {"DUNV", "DFAC", "DINS"};
  QStringList out;
  for (int i = 0; i < qMin(e->EwdTreeLevel, 5); ++i) out << QLatin1String(ewd[i]);
  for (int i = 0; i < qMin(e->DidTreeLevel, 3); ++i) out << QLatin1String(did[i]);
  if (e->HasBranch) out << QStringLiteral("BRANCH");
  if (e->HasStudyType) out << QStringLiteral("STYP");
  if (e->HasStudySystem) out << QStringLiteral("SSYS");
  if (e->HasSemno) out << QStringLiteral("SEMNO");
  if (e->HasSemAccount) out << QStringLiteral("SEMACC");
  if (e->HasChargeType) out << QStringLiteral("CHRG_TYPE");
  return out.join(u',');
}

bool TDBAccessCUBE::TableHasTreeLevel(const QString& ATabName) const {
  const TDBAccessTableEntry* e = TableEntry(ATabName);
  return e && (e->EwdTreeLevel > 0 || e->DidTreeLevel > 0);
}

// An unknown table keeps its name here, so that the refusal text is not empty.
QString TDBAccessCUBE::TableIDText(const QString& ATabName) const {
  const TDBAccessTableEntry* e = TableEntry(ATabName);
  return e ? QString::number(e->ID) : ATabName;
}

// Tests one field of a rights row against the record in FSL and FSL2. A mismatch puts the refusal
// into AAnswer and the details into the AV_ fields; AInside turns false when a positive code of
// the row differs from the record's. The return value is true on all paths and says nothing about
// the outcome.
bool TDBAccessCUBE::FieldTest(const TDBAccessRow& ARow, const QString& AField, bool AInverted, int APrmKind,
                              bool FieldsReq, TCheckAccessRights& AAnswer, bool& AInside) {
  // For a plain row the first refusal stands and the remaining fields are skipped. A row of kind 0
  // tests them all, since a later code can still show that the record lies outside its node.
  if (!AInverted && AAnswer != TCheckAccessRights::carOK) return true;
  const QString right = ARow.Value(AField).trimmed();
  const int r = IntOf(right);
  // A minus sign or a negative number other than -2 sets no limit. A list of charge types such as
  // 1.2.3 is no integer, so r is 0 and the test goes on with the text.
  if (!(right != QLatin1String("-") && (r >= 0 || r == -2))) return true;
  const auto index = [this](const QString& AName) {
    for (int i = 0; i < FSL.size(); ++i)
      if (FSL[i].trimmed().compare(AName, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  int at = -1;
  // The names of the rights fields differ from the columns in three cases: both semester limits
  // look at SEMNO, CHRG_TYPES at CHRG_TYPE, and SEMACC at SEMACC or, failing that, SEM.
  if (AField == QLatin1String("SEMNO_LO") || AField == QLatin1String("SEMNO_HI")) at = index(QStringLiteral("SEMNO"));
  else if (AField == QLatin1String("CHRG_TYPES")) at = index(QStringLiteral("CHRG_TYPE"));
  else if (AField == QLatin1String("SEMACC")) {
    at = index(QStringLiteral("SEMACC"));
    if (at < 0) at = index(QStringLiteral("SEM"));
  } else at = index(AField);
  // A limit on a field the table does not carry limits nothing there.
  const QString carried = AField.startsWith(QLatin1String("SEMNO_")) ? QStringLiteral("SEMNO")
                          : AField == QLatin1String("CHRG_TYPES")     ? QStringLiteral("CHRG_TYPE")
                                                                      : AField;
  if (!FCheckedVector.contains(carried)) return true;
  if (at < 0) {
    // The table has the column but the statement did not give it. An INSERT and the probes ask for
    // it and end with a missing field; the check of new UPDATE values has tested completeness
    // already.
    if (FieldsReq) {
      FMissingField = AField;
      AAnswer = TCheckAccessRights::carNoField;
    }
    return true;
  }
  const QString raw = at < FSL2.size() ? FSL2[at] : QString();
  QString w = raw;
  w.remove(u'\'');
  w = w.trimmed();
  int p = 0;
  const bool valid = VectorValue(raw, p);
  bool ok = false;
  // A value that is no integer is refused even where the row's right is 0, because nothing can be
  // said about the record it would produce.
  if (!valid) {
    ok = false;
  } else if (AField == QLatin1String("SEMNO_LO")) {
    ok = r == 0 || p >= r || (r == -2 && p < 0);
  } else if (AField == QLatin1String("SEMNO_HI")) {
    ok = r == 0 || r >= p || (r == -2 && p < 0);
  } else if (AField == QLatin1String("SEMACC")) {
    // The codes pick semesters around the current one. With 8 as the current and 7 as the last
    // semester, code 0 admits 8, code 1 admits 7, code 2 both, code 3 admits 8 and later, code 4
    // admits 7 and everything after 8, code 5 admits 7, 8 and later, and code 6 any semester.
    const int c = IntOf(Setting(DataRightsSettings().CurSem));
    const int l = IntOf(Setting(DataRightsSettings().LastSem));
    switch (r) {
      case 0: ok = p == c; break;
      case 1: ok = p == l; break;
      case 2: ok = p == c || p == l; break;
      case 3: ok = p >= c; break;
      case 4: ok = p > c || p == l; break;
      case 5: ok = p >= c || p == l; break;
      case 6: ok = true; break;
      default: ok = false;
    }
    ok = ok || (r == -2 && p < 0);
    // The semester access never refuses a read of a readable value; it matters for changes only.
    if (!ok && APrmKind == 1) ok = true;
  } else if (AField == QLatin1String("CHRG_TYPES")) {
    // Points are put around both texts so that only whole codes match: type 1 is found in 1.2 but
    // not in 11.2. A record whose charge type is 0 passes with any list.
    ok = right.isEmpty() || (u'.' + right + u'.').contains(u'.' + w + u'.') || w == QLatin1String("0");
  } else {
    // Only a positive code can place the record outside the row's node. For a plain row r must
    // equal p. For kind 0 the test is the reverse: an equal code counts as a refusal, which
    // CheckAccRights drops again if another code puts the record outside.
    if (r > 0 && r != p) AInside = false;
    ok = r == 0 || (!AInverted && r == p) || (AInverted && r != p) || (r == -2 && p < 0);
  }
  if (!ok) {
    AAnswer = RefusalOf(APrmKind);
    AV_Field = AField;
    AV_ValueWrong = valid ? QString::number(p) : w;
    AV_ValueGood = QString::number(r);
  }
  return true;
}

// Compares one record with the rows of a table; the caller must have put its column names into FSL
// and its values into FSL2. The first row that holds the record decides, and the wider rows after
// it are no longer asked. FieldsReq tells whether a vector column absent from FSL is an error. An
// exception is answered with an error and not with consent.
TCheckAccessRights TDBAccessCUBE::CheckAccRights(const QString& ATabName, int APrmKind, bool FieldsReq) {
  FMissingField.clear();
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  TCheckAccessRights answer = TCheckAccessRights::carOK;
  try {
    const QString table = UpperCasePL(ATabName.trimmed());
    FCheckedVector = GetAccVectFields(table).split(u',', Qt::SkipEmptyParts);
    AV_Field.clear();
    AV_ValueGood.clear();
    AV_ValueWrong.clear();
    static const char* fields[] = {"DUNV", "DFAC", "DINS",   "UNV",      "FAC",      "MJR",        "SPC",   "SPZ",
                                   "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "CHRG_TYPES", "SEMACC"};
    const TDBTableColumnEx* names = ColumnEx(kTableName);
    bool anyRow = false, stopped = false, plainSeen = false;
    TCheckAccessRights plainAnswer = TCheckAccessRights::carOK;
    for (int i = 0; i < FRows.size() && !stopped; ++i) {
      const QString& name = (*names)[i];
      if (name.isEmpty())
        MsgError(QStringLiteral(
            "(TDBAccessCUBE.CheckAccRights) Poważny błąd w uprawnieniach (ColumnEx['TABLE_NAME'] zwraca string "
            "pusty))! Sprawdź czy skompilowano z conditionalem TA_CLIENT."));
      if (name != table) continue;
      anyRow = true;
      const TDBAccessRow& row = FRows[i];
      const int kind = IntOf(row.KIND);
      const bool inverted = row.KIND.trimmed() == QLatin1String("0");
      const bool allowed = KindAllows(kind, APrmKind);
      answer = TCheckAccessRights::carOK;
      bool inside = true;
      for (const char* f : fields) FieldTest(row, QLatin1String(f), inverted, APrmKind, FieldsReq, answer, inside);
      if (inverted) {
        // Example: a row of kind 0 for UNV 1 with FAC 3. A record of UNV 1 and FAC 3 matches both
        // codes, stays inside and is refused at once. With FAC 4 the UNV test still reports a
        // refusal, but FAC puts the record outside, so the answer is reset and the next row is
        // looked at.
        if (answer != TCheckAccessRights::carOK && inside) stopped = true;
        // A node without rights that does not hold the record limits nothing.
        else answer = TCheckAccessRights::carOK;
        continue;
      }
      plainSeen = true;
      // A plain row ends the search with consent when its kind allows the operation, all tests
      // passed and the record lies inside its node.
      if (allowed && answer == TCheckAccessRights::carOK && inside) {
        stopped = true;
        continue;
      }
      // A row that holds the record but does not allow the operation, or fails on something other
      // than a node code such as the semester, ends the search with its refusal. If the record
      // lies outside, the refusal is only remembered and a later row may still allow the
      // operation.
      if (!allowed && answer != TCheckAccessRights::carNoField) answer = RefusalOf(APrmKind);
      if (inside) stopped = true;
      else plainAnswer = answer == TCheckAccessRights::carOK ? RefusalOf(APrmKind) : answer;
    }
    if (!stopped) {
      // Rows that allow something but none holding the record: refused. A
      // table with a tree level and no row at all (the cube not loaded, or
      // the template silent on it) is refused as its SELECT is.
      if (plainSeen) answer = plainAnswer;
      else if (!anyRow && TableHasTreeLevel(table)) answer = RefusalOf(APrmKind);
      else answer = TCheckAccessRights::carOK;
    }
  } catch (const std::exception&) {
    answer = TCheckAccessRights::carErrorMsg;
  }
  // The missing field is reported here, which is why ApplyRights shows no message of its own for
  // this answer.
  if (answer == TCheckAccessRights::carNoField)
    MsgWarning(QStringLiteral("Błąd podczas sprawdzania uprawnień.||Brak pola <b>%1</b> w tabeli <b>%2</b>||Tabela: ")
                   .arg(FMissingField, ATabName) +
               ATabName + QStringLiteral("||Pola: ") + FSL.join(u',') + QStringLiteral(" ||Wartości: ") +
               FSL2.join(u','));
  return answer;
}

// ------------------------------------------------------------ the probes

struct TDBAccessCUBE::TProbe {
  // What ProbeRecords needs to judge stored records. The rights table and the table the records
  // are read from can differ: the _ExV checks take the vector from a related table. AddNames and
  // AddValues supply vector fields that the read table does not give.
  QString RightsTable;  // the rows checked against
  QString VectTable;    // the records read from (may carry an alias)
  QString Where;
  QString ErrorID;
  int PrmKind = 1;
  QString AddNames, AddValues;
  QString NoRecordBox;  // shown when nothing came back; empty: carOK
  QString CountWarning;
  QString ExceptionBox;
  QString VectFields;   // of the vector table
};

// Reads the vector columns of every record the condition meets and checks each one. The first
// refusal ends the loop, so one record outside the rights refuses the whole statement. FSL stays
// the same for all records while FSL2 is set anew for each.
TCheckAccessRights TDBAccessCUBE::ProbeRecords(const TProbe& AProbe) {
  TCheckAccessRights answer = TCheckAccessRights::carErrorMsg;
  try {
    FSL = AProbe.VectFields.split(u',', Qt::SkipEmptyParts);
    QStringList read = FSL;
    // Only the column list of the SELECT is translated; FSL keeps the name SEMACC, and the two
    // lists still match by position.
    for (QString& f : read)
      if (f == QLatin1String("SEMACC")) f = QStringLiteral("SEM");
    if (!AProbe.AddNames.trimmed().isEmpty()) FSL << AProbe.AddNames.split(u',');
    int count = 0;
    QString reply = SendSELECT_NoRights(AProbe.ErrorID, count, 0, TQueryOptions(), read.join(u','), AProbe.VectTable,
                                        AProbe.Where);
    if (!IsResultOK(reply)) throw Exception(QStringLiteral("probe"));
    int records = 0;
    for (int k = 0; k < count; ++k) {
      QString line;
      CutFirstRow(reply, line);
      ++records;
      // The mark after the last field leaves one empty piece behind: 1{#}2{#} splits into 1, 2 and
      // an empty text. Just that piece is dropped, so an empty last value stays a value.
      QStringList values = line.split(QStringLiteral("{#}"));
      if (!values.isEmpty() && values.last().isEmpty()) values.removeLast();
      if (!AProbe.AddValues.trimmed().isEmpty()) values << AProbe.AddValues.split(u',');
      FSL2 = values;
      if (FSL.size() != FSL2.size()) {
        // A record that cannot be read field by field is never let through,
        // whatever the records before it gave.
        MsgWarning(AProbe.CountWarning);
        return TCheckAccessRights::carErrorMsg;
      }
      answer = CheckAccRights(AProbe.RightsTable, AProbe.PrmKind, true);
      if (answer != TCheckAccessRights::carOK) return answer;
    }
    if (records == 0) {
      // The user's own read sees no record outside his rights: the server
      // judges the record the condition names by its key.
      if (const auto refused = ProbeOnServer(AProbe)) return *refused;
      if (AProbe.NoRecordBox.isEmpty()) return TCheckAccessRights::carOK;
      MsgError(AProbe.NoRecordBox);
      return TCheckAccessRights::carErrorMsg;
    }
    return answer;
  } catch (const std::exception&) {
    if (!AProbe.ExceptionBox.isEmpty()) MsgError(AProbe.ExceptionBox);
    return TCheckAccessRights::carErrorMsg;
  }
}

// Asks the server about a record that the own read did not show. This works only for a plain key
// condition on the rights table itself and without added fields, because the request carries just
// the table, the key columns and their values. No answer (nullopt) means the question could not be
// put or settled, and ProbeRecords goes on as for no record found.
std::optional<TCheckAccessRights> TDBAccessCUBE::ProbeOnServer(const TProbe& AProbe) {
  if (!AProbe.AddNames.trimmed().isEmpty()) return std::nullopt;
  QString table;
  int end = 0;
  const TStatement vect(AProbe.VectTable);
  // The alias is not looked at: KeyTerms keeps only the last part of a column name, so S.ID
  // becomes ID.
  if (!vect.QualifiedName(0, table, end) || table != UpperCasePL(AProbe.RightsTable.trimmed())) return std::nullopt;
  QStringList columns, values;
  if (!KeyTerms(AProbe.Where, columns, values)) return std::nullopt;
  const TServerRightsAnswer answer = SQLProbeDataRights(table, columns, values, AProbe.PrmKind);
  if (answer.State == TServerRightsAnswer::srWithin) return TCheckAccessRights::carOK;
  if (answer.State != TServerRightsAnswer::srRefused) return std::nullopt;
  // The record's own value stays the server's.
  AV_Field = answer.Field;
  AV_ValueWrong.clear();
  AV_ValueGood = answer.ValueGood;
  return RefusalOf(AProbe.PrmKind);
}

namespace {

// The text check of required arguments: each empty one is reported; the
// check fails when all are empty.
bool CheckStringsTrUp(const QString& APlace, const QStringList& ANames, const QStringList& ATexts) {
  // A single filled argument is enough for the answer true, though each empty one is reported.
  // Checks that need every argument therefore test them again one by one after this call.
  if (ANames.size() != ATexts.size()) {
    MsgError(QStringLiteral("(CheckStringsTrUp) Ilości elementów w wejściowych tablicach są różne"));
    return false;
  }
  int empty = 0;
  for (int i = 0; i < ANames.size(); ++i) {
    if (!UpperCasePL(ATexts[i].trimmed()).isEmpty()) continue;
    ++empty;
    MsgError(u'(' + APlace + QStringLiteral(") Zmienna: ") + ANames[i] + QStringLiteral(" ma błędną wartość: \"\""));
  }
  return empty < ANames.size();
}

bool CheckStringTrUp(const QString& APlace, const QString& AName, const QString& AText) {
  return CheckStringsTrUp(APlace, {AName}, {AText});
}

QString UpdateCountWarning(const char* AOperation) {
  return QStringLiteral("UWAGA! Operacja %1 jest określona nieprawidłowo. Ilość nazw pól jest różna od ilości wartości!")
      .arg(QLatin1String(AOperation));
}

}  // namespace

// --------------------------------------------------------------- UPDATE

namespace {

// UPDATE name [[AS] alias] SET list WHERE condition [RETURNING ...], read
// by tokens. False for any other shape.
struct TUpdateParts {
  QString Table, Alias, TableText, Set, Where;
};

// Cuts the statement at its top-level words, so a WHERE or FROM inside a subquery does not count.
// UPDATE T X SET A=1 WHERE X.ID=5 gives the table T, the alias X, the assignments A=1 and the
// condition X.ID=5. A statement without WHERE is refused, as is one with an empty part.
bool SplitUpdate(const TStatement& S, TUpdateParts& AOut) {
  if (!S.Word(0, "UPDATE")) return false;
  int i = 1;
  if (S.Word(i, "ONLY")) ++i;
  int end = 0;
  if (!S.QualifiedName(i, AOut.Table, end)) return false;
  AOut.TableText = S.Slice(i, end);
  i = end;
  AOut.Alias = AliasAt(S, i);
  if (!S.Word(i, "SET")) return false;
  const int set = i + 1;
  const int where = S.FindTop(set, "WHERE");
  if (where < 0) return false;
  // UPDATE ... FROM joins rows the probe would not see. Its FROM stands
  // before the WHERE; one after it belongs to the condition ("IS DISTINCT
  // FROM").
  const int from = S.FindTop(set, "FROM");
  if (from >= 0 && from < where) return false;
  int stop = S.FindTop(where, "RETURNING");
  // The condition ends before RETURNING, or at the end of the statement without its closing
  // semicolon; either would break the SELECT it is put into.
  if (stop < 0) stop = S.Size();
  if (S.Sym(stop - 1, u';')) --stop;
  AOut.Set = S.Slice(set, where);
  AOut.Where = S.Slice(where + 1, stop);
  return !AOut.Set.isEmpty() && !AOut.Where.isEmpty();
}

// The alias goes into the probe too, because the condition taken over from the statement may use
// it.
QString ProbeTable(const QString& ATableText, const QString& AAlias) {
  return AAlias.isEmpty() ? ATableText : ATableText + u' ' + AAlias;
}

// Column name of an assignment target or an INSERT column, as the rights
// compare it.
QString ColumnName(const QString& AText) {
  // Only the last part of a qualified name is kept. A text that is not exactly one name, or cannot
  // be read, comes back trimmed and in upper case and so matches no vector column.
  try {
    TStatement s(AText);
    QString name;
    int end = 0;
    if (s.QualifiedName(0, name, end) && end == s.Size()) return name;
  } catch (const std::exception&) {
  }
  return UpperCasePL(AText.trimmed());
}

}  // namespace

// Checks twice: the records as they are stored must lie within the rights, and so must the vector
// values the statement gives them. Without the second part a record could be moved to a node the
// user has no rights to. outMessage carries the table name, followed by % and the number of
// records when there are several, and by # and the vector when fields are missing.
TCheckAccessRights TDBAccessCUBE::CheckUPDATE(const QString& ASQL, QString& outMessage) {
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  try {
    if (!CheckStringTrUp(QStringLiteral("TDBAccessCUBE.CheckUPDATE"), QStringLiteral("_SQL"), ASQL))
      return TCheckAccessRights::carErrorMsg;
    TStatement s(ASQL);
    TUpdateParts u;
    // The table named by any message, the statement's shape refused or not.
    {
      int end = 0;
      int at = s.Word(1, "ONLY") ? 2 : 1;
      if (s.QualifiedName(at, outMessage, end)) outMessage = outMessage.trimmed();
    }
    if (!SplitUpdate(s, u)) {
      MsgError(QStringLiteral("Błędna postać polecenia UPDATE lub brak sekcji WHERE!||") + ASQL);
      return TCheckAccessRights::carErrorMsg;
    }
    outMessage = u.Table;
    const QString vect = GetAccVectFields(u.Table);
    // A table without vector fields is not limited by record, so nothing is read for it.
    if (vect.isEmpty()) return TCheckAccessRights::carOK;
    TProbe probe;
    probe.RightsTable = u.Table;
    probe.VectTable = ProbeTable(u.TableText, u.Alias);
    probe.Where = u.Where;
    probe.ErrorID = QStringLiteral("ID00430003");
    probe.PrmKind = 2;
    probe.CountWarning = UpdateCountWarning("edycji");
    probe.VectFields = vect;
    // How many records the statement touches, for the message.
    int count = 0;
    // Fetches a constant per record, only to learn their number: three records make the message
    // T%3 for a table T. A failed read refuses the statement.
    QString counted = SendSELECT_NoRights(QStringLiteral("ID00430003"), count, 0, TQueryOptions(), QStringLiteral("1"),
                                          probe.VectTable, probe.Where);
    if (!IsResultOK(counted)) return TCheckAccessRights::carErrorMsg;
    if (count > 1) outMessage += u'%' + QString::number(count);
    TCheckAccessRights answer = ProbeRecords(probe);
    if (answer != TCheckAccessRights::carOK) return answer;
    // The new values of the vector.
    static const QStringList vectorColumns = {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH",
                                              "STYP", "SSYS", "SEMNO", "DUNV", "DFAC", "DINS"};
    QStringList names, values;
    // Split at top-level commas, so the commas within a function call do not cut an assignment.
    // The first equals sign outside brackets separates the column from its value; an assignment
    // without one refuses the statement.
    for (const QString& assignment : SqlSplitTopLevel(u.Set, Dialect())) {
      TStatement a(assignment);
      int eq = -1;
      for (int k = 0; k < a.Size(); ++k)
        if (a.T[k].Depth == 0 && a.T[k].IsSymbol(u'=')) {
          eq = k;
          break;
        }
      if (eq <= 0) {
        MsgError(QStringLiteral("Błędna postać polecenia UPDATE lub brak sekcji WHERE!||") + ASQL);
        return TCheckAccessRights::carErrorMsg;
      }
      names << ColumnName(a.Slice(0, eq));
      values << a.Slice(eq + 1, a.Size());
    }
    const QStringList vectList = vect.split(u',');
    bool changesVector = false;
    for (const QString& n : names) changesVector = changesVector || vectorColumns.contains(n);
    if (!changesVector) return TCheckAccessRights::carOK;
    // Once a vector column changes, all vector columns of the table must be given, because the new
    // place of the record can only be judged as a whole. Setting FAC alone on a table with UNV and
    // FAC is refused as incomplete.
    for (const QString& f : vectList) {
      const QString want = f == QLatin1String("SEMACC") ? QStringLiteral("SEM") : f;
      if (!names.contains(want) && !names.contains(f)) {
        outMessage += u'#' + vect;
        return TCheckAccessRights::carIncompleteVect;
      }
    }
    FSL = names;
    FSL2 = values;
    return CheckAccRights(u.Table, 2, false);
  } catch (const std::exception&) {
    return TCheckAccessRights::carErrorMsg;
  }
}

// --------------------------------------------------------------- DELETE

TCheckAccessRights TDBAccessCUBE::CheckDELETE(const QString& ASQL, QString& outMessage) {
  // Only the stored records are checked, as a DELETE brings no new values. The statement is taken
  // apart by hand here: table, optional alias, WHERE up to RETURNING. The message gets the table
  // and the record count in the same form as in CheckUPDATE.
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  try {
    TStatement s(ASQL);
    if (!s.Word(0, "DELETE") || !s.Word(1, "FROM")) {
      MsgError(QStringLiteral("Błędna postać polecenia DELETE!||") + ASQL);
      return TCheckAccessRights::carErrorMsg;
    }
    int i = 2;
    if (s.Word(i, "ONLY")) ++i;
    QString table;
    int end = 0;
    if (!s.QualifiedName(i, table, end)) {
      MsgError(QStringLiteral("Błędna postać polecenia DELETE!||") + ASQL);
      return TCheckAccessRights::carErrorMsg;
    }
    outMessage = table;
    const QString tableText = s.Slice(i, end);
    i = end;
    const QString alias = AliasAt(s, i);
    int stop = s.Size();
    if (s.Sym(stop - 1, u';')) --stop;
    // The only DELETE without a condition that passes: emptying G_DB_ACCESS itself. The table must
    // be written without an alias and with nothing after it but a semicolon.
    if (i >= stop && table == QLatin1String("G_DB_ACCESS") && alias.isEmpty()) return TCheckAccessRights::carOK;
    if (!s.Word(i, "WHERE")) {
      // DELETE ... USING, or no condition at all.
      MsgError((s.FindTop(i, "USING") >= 0 || i < stop ? QStringLiteral("Błędna postać polecenia DELETE!||")
                                                       : QStringLiteral("Brak sekcji WHERE w poleceniu DELETE!||")) +
               ASQL);
      return TCheckAccessRights::carErrorMsg;
    }
    const int returning = s.FindTop(i, "RETURNING");
    // Replaces the end found before, so that the probe's condition does not contain the RETURNING
    // list.
    if (returning >= 0) stop = returning;
    outMessage = table;
    const QString vect = GetAccVectFields(table);
    if (vect.isEmpty()) return TCheckAccessRights::carOK;
    TProbe probe;
    probe.RightsTable = table;
    probe.VectTable = ProbeTable(tableText, alias);
    probe.Where = s.Slice(i + 1, stop);
    probe.ErrorID = QStringLiteral("ID00430005");
    probe.PrmKind = 4;
    probe.CountWarning = UpdateCountWarning("kasowania");
    probe.VectFields = vect;
    int count = 0;
    QString counted = SendSELECT_NoRights(probe.ErrorID, count, 0, TQueryOptions(), QStringLiteral("1"),
                                          probe.VectTable, probe.Where);
    if (!IsResultOK(counted)) return TCheckAccessRights::carErrorMsg;
    if (count > 1) outMessage += u'%' + QString::number(count);
    return ProbeRecords(probe);
  } catch (const std::exception&) {
    return TCheckAccessRights::carErrorMsg;
  }
}

// --------------------------------------------------------------- INSERT

TCheckAccessRights TDBAccessCUBE::CheckINSERT(const QString& ASQL, QString& outMessage) {
  // Nothing is stored yet, so the record to check is the one in the statement itself: the column
  // names become FSL and each list of values FSL2. That is why the column list is required and why
  // the values must stand in the statement.
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  const QString badShape = QStringLiteral("Błędna postać zapytania INSERT!||") + ASQL;
  try {
    TStatement s(ASQL);
    if (!s.Word(0, "INSERT") || !s.Word(1, "INTO")) {
      MsgError(badShape);
      return TCheckAccessRights::carErrorMsg;
    }
    QString table;
    int i = 0;
    if (!s.QualifiedName(2, table, i)) {
      MsgError(badShape);
      return TCheckAccessRights::carErrorMsg;
    }
    outMessage = table;
    // Passes over AS and the alias in one step; INSERT INTO T AS X (A) goes on at the bracket.
    if (s.Word(i, "AS")) i += 2;
    if (!s.Sym(i, u'(')) {
      MsgError(QStringLiteral("Błędna postać zapytania INSERT!||Brak określenia listy wypełnianych pól.||||<I>") + ASQL +
               QStringLiteral("</I>"));
      return TCheckAccessRights::carErrorMsg;
    }
    const auto closing = [&s](int AOpen) { return Closing(s, AOpen); };
    const int namesEnd = closing(i);
    if (namesEnd < 0) {
      MsgError(badShape);
      return TCheckAccessRights::carErrorMsg;
    }
    QStringList names;
    for (const QString& n : SqlSplitTopLevel(s.Slice(i + 1, namesEnd), Dialect())) names << ColumnName(n);
    i = namesEnd + 1;
    const bool hasVector = !GetAccVectFields(table).isEmpty();
    if (!s.Word(i, "VALUES")) {
      // INSERT ... SELECT and the like bring records the check cannot see.
      if (!hasVector) return TCheckAccessRights::carOK;
      MsgError(badShape);
      return TCheckAccessRights::carErrorMsg;
    }
    ++i;
    QList<QStringList> tuples;
    // VALUES (1,2),(3,4) gives two lists of two values. A bracket that never closes leaves the
    // loop with i still on it, and the test below refuses the statement.
    while (s.Sym(i, u'(')) {
      const int close = closing(i);
      if (close < 0) break;
      tuples << SplitValues(s.Slice(i + 1, close));
      i = close + 1;
      if (!s.Sym(i, u',')) break;
      ++i;
    }
    if (s.Sym(i, u';') && i == s.Size() - 1) ++i;
    // After the lists only RETURNING may follow. Another clause, such as ON CONFLICT, could change
    // records this check never looks at, so it is refused.
    if (tuples.isEmpty() || (i < s.Size() && !s.Word(i, "RETURNING"))) {
      MsgError(badShape);
      return TCheckAccessRights::carErrorMsg;
    }
    for (const QStringList& values : tuples) {
      if (values.size() != names.size()) {
        MsgWarning(QStringLiteral("UWAGA! Operacja dodania jest określona nieprawidłowo. Ilość nazw pól jest różna "
                                  "od ilości wartości!||||SQL: <I>%1</I>")
                       .arg(ASQL));
        return TCheckAccessRights::carErrorMsg;
      }
    }
    for (const QStringList& values : tuples) {
      FSL = names;
      FSL2 = values;
      // Every vector field of the table has to be among the names (FieldsReq is true). One refused
      // record refuses them all.
      const TCheckAccessRights answer = CheckAccRights(table, 3, true);
      if (answer != TCheckAccessRights::carOK) return answer;
    }
    return TCheckAccessRights::carOK;
  } catch (const std::exception&) {
    return TCheckAccessRights::carErrorMsg;
  }
}

// ------------------------------------------------------------ view checks

TCheckAccessRights TDBAccessCUBE::CheckVIEW(const QString& ATabName, const QString& AWhere) {
  // The rights and the vector come from the same table here. Unlike CheckUPDATE, a condition that
  // finds no record and that the server cannot settle is an error with a message, since there is
  // nothing to view.
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  if (!CheckStringsTrUp(QStringLiteral("TDBAccessCUBE.CheckVIEW"), {QStringLiteral("ATabName"), QStringLiteral("AWhere")},
                        {ATabName, AWhere}) ||
      ATabName.trimmed().isEmpty() || AWhere.trimmed().isEmpty())
    return TCheckAccessRights::carErrorMsg;
  const QString vect = GetAccVectFields(ATabName);
  if (vect.isEmpty()) return TCheckAccessRights::carOK;
  TProbe probe;
  probe.RightsTable = probe.VectTable = ATabName.trimmed();
  probe.Where = AWhere;
  probe.ErrorID = QStringLiteral("ID00430001");
  probe.PrmKind = 1;
  probe.NoRecordBox = QStringLiteral(
      "(TDBAccessCUBE.CheckVIEW) Sekcja AWhere podana w taki sposób że SELECT nie zwrócił żadnego rekordu.");
  probe.CountWarning = UpdateCountWarning("odczytu");
  probe.ExceptionBox = QStringLiteral("(TDBAccessCUBE.CheckVIEW) General error!");
  probe.VectFields = vect;
  return ProbeRecords(probe);
}

namespace {
// The values in which the three _ExV checks differ, kept in a table form for the shared macro.
struct TExVForm {
  const char* Place;
  const char* ErrorID;
  int PrmKind;
  const char* Operation;
};
}  // namespace

// The shared body of the three _ExV checks, which judge a record by the vector of a related table.
// It uses the parameter names of those methods, so they must be spelled alike in all three, and it
// returns from the method, so nothing after it runs. The rights are those of ATabName, the vector
// fields those of AVectTabName; if that has none, the operation is allowed.
#define TARVO_EXV_PROBE(FORM, NORECORD, EXCEPTION)                                                                   \
  TProbe probe;                                                                                                     \
  probe.RightsTable = ATabName.trimmed();                                                                           \
  probe.VectTable = AVectTabName.trimmed();                                                                         \
  probe.Where = AWhereV;                                                                                            \
  probe.ErrorID = QLatin1String(FORM.ErrorID);                                                                      \
  probe.PrmKind = FORM.PrmKind;                                                                                     \
  probe.AddNames = AddFieldsNames;                                                                                  \
  probe.AddValues = AddFieldsValues;                                                                                \
  probe.NoRecordBox = NORECORD;                                                                                     \
  probe.CountWarning = UpdateCountWarning(FORM.Operation);                                                         \
  probe.ExceptionBox = EXCEPTION;                                                                                   \
  probe.VectFields = GetAccVectFields(AVectTabName);                                                                \
  if (probe.VectFields.isEmpty()) return TCheckAccessRights::carOK;                                                 \
  return ProbeRecords(probe);

TCheckAccessRights TDBAccessCUBE::CheckVIEW_ExV(const QString& ATabName, const QString& AVectTabName,
                                                const QString& AWhereV, const QString& AddFieldsNames,
                                                const QString& AddFieldsValues) {
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  if (!CheckStringsTrUp(QStringLiteral("TDBAccessCUBE.CheckVIEW_ExV"),
                        {QStringLiteral("ATabName"), QStringLiteral("AVectTabName"), QStringLiteral("AWhereV")},
                        {ATabName, AVectTabName, AWhereV}) ||
      ATabName.trimmed().isEmpty() || AVectTabName.trimmed().isEmpty() || AWhereV.trimmed().isEmpty())
    return TCheckAccessRights::carErrorMsg;
  static const TExVForm form{"CheckVIEW_ExV", "ID00430002", 1, "odczytu"};
  TARVO_EXV_PROBE(form,
                  QStringLiteral("(TDBAccessCUBE.CheckVIEW) Sekcja AWhereV podana w taki sposób że SELECT nie zwrócił "
                                 "żadnego rekordu."),
                  QStringLiteral("(TDBAccessCUBE.CheckVIEW_ExV) General error!"))
}

// When no related record is found and the server gives no answer, the edit is refused with a
// message that names the condition and the vector table.
TCheckAccessRights TDBAccessCUBE::CheckUPDATE_ExV(const QString& ATabName, const QString& AVectTabName,
                                                  const QString& AWhereV, const QString& AddFieldsNames,
                                                  const QString& AddFieldsValues) {
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  if (!CheckStringTrUp(QStringLiteral("TDBAccessCUBE.CheckUPDATE_ExV"), QStringLiteral("ATabName"), ATabName))
    return TCheckAccessRights::carErrorMsg;
  static const TExVForm form{"CheckUPDATE_ExV", "ID00430004", 2, "edycji"};
  TARVO_EXV_PROBE(form,
                  QStringLiteral("(TDBAccessCUBE.CheckUPDATE_ExV) Sekcja AWhereV (%1) podana w taki sposób że SELECT "
                                 "nie zwrócił żadnego rekordu. (Tabela: %2).")
                      .arg(AWhereV, AVectTabName),
                  QString())
}

// The empty text for the missing record makes ProbeRecords allow the deletion when neither the
// read nor the server finds one to judge.
TCheckAccessRights TDBAccessCUBE::CheckDELETE_ExV(const QString& ATabName, const QString& AVectTabName,
                                                  const QString& AWhereV, const QString& AddFieldsNames,
                                                  const QString& AddFieldsValues) {
  if (BypassDataRights()) return TCheckAccessRights::carOK;
  if (!CheckStringTrUp(QStringLiteral("TDBAccessCUBE.CheckDELETE_ExV"), QStringLiteral("ATabName"), ATabName))
    return TCheckAccessRights::carErrorMsg;
  static const TExVForm form{"CheckDELETE_ExV", "ID00430006", 4, "kasowania"};
  TARVO_EXV_PROBE(form, QString(), QString())
}
#undef TARVO_EXV_PROBE

// Answers whether an operation is allowed without carrying it out: a statement is composed from
// the table and the key and given to the matching check. Tables the dictionary does not know are
// granted, as is rotDefault. Both arguments must be filled, otherwise the answer is false.
bool TDBAccessCUBE::OperationGranted(TRecordOperationType RecOperType, const QString& TabName, const QString& RecKey,
                                     bool bShowMesg) {
  if (!CheckStringsTrUp(QStringLiteral("TDBAccessCUBE.OperationGranted"),
                        {QStringLiteral("TabName"), QStringLiteral("RecKey")}, {TabName, RecKey}) ||
      TabName.trimmed().isEmpty() || RecKey.trimmed().isEmpty())
    return false;
  if (!TableEntry(TabName)) return true;
  QString message;
  TCheckAccessRights answer = TCheckAccessRights::carOK;
  switch (RecOperType) {
    case TRecordOperationType::rotEdit:
      // The statement is only taken apart and never sent. ABCD is no vector column, so the check
      // ends after the stored records.
      answer = CheckUPDATE(QStringLiteral("UPDATE ") + TabName + QStringLiteral(" SET ABCD='1' WHERE ") + RecKey, message);
      break;
    case TRecordOperationType::rotDelete:
      answer = CheckDELETE(QStringLiteral("DELETE FROM ") + TabName + QStringLiteral(" WHERE ") + RecKey, message);
      break;
    case TRecordOperationType::rotInsert:
      // For an insert RecKey is either the whole statement or the part after the table name, that
      // is the column list and the VALUES.
      answer = CheckINSERT(RecKey.toUpper().contains(QLatin1String("INSERT INTO "))
                               ? RecKey
                               : QStringLiteral("INSERT INTO ") + TabName + u' ' + RecKey,
                           message);
      break;
    case TRecordOperationType::rotView: answer = CheckVIEW(TabName, RecKey); break;
    case TRecordOperationType::rotDefault: return true;
  }
  const bool granted = answer == TCheckAccessRights::carOK;
  // Uses the AV_ details that the check has just left behind, so it has to come before any other
  // check.
  if (!granted && bShowMesg) DBAccessErrorMsg(RecOperType, TableIDText(TabName), AV_Field, AV_ValueWrong, AV_ValueGood);
  return granted;
}

// The same question for records whose vector stands in another table; RecKeyV is a condition on
// VectTabName. The added names and values go to the probe as further vector fields. Inserts are
// turned down with a warning, since they have no stored record to read.
bool TDBAccessCUBE::OperationGranted_ExV(TRecordOperationType RecOperType, const QString& TabName,
                                         const QString& VectTabName, const QString& RecKeyV, bool bShowMesg,
                                         const QString& AddFieldsNames, const QString& AddFieldsValues) {
  if (!CheckStringsTrUp(QStringLiteral("TDBAccessCUBE.OperationGranted_ExV"),
                        {QStringLiteral("TabName"), QStringLiteral("VectTabName"), QStringLiteral("RecKeyV")},
                        {TabName, VectTabName, RecKeyV}) ||
      TabName.trimmed().isEmpty() || VectTabName.trimmed().isEmpty() || RecKeyV.trimmed().isEmpty())
    return false;
  if (!TableEntry(TabName)) return true;
  TCheckAccessRights answer = TCheckAccessRights::carOK;
  switch (RecOperType) {
    case TRecordOperationType::rotEdit:
      answer = CheckUPDATE_ExV(TabName, VectTabName, RecKeyV, AddFieldsNames, AddFieldsValues);
      break;
    case TRecordOperationType::rotDelete:
      answer = CheckDELETE_ExV(TabName, VectTabName, RecKeyV, AddFieldsNames, AddFieldsValues);
      break;
    case TRecordOperationType::rotInsert:
      MsgWarning(QStringLiteral(
          "UWAGA: Do sprawdzania uprawnień do INSERT'a trzeba użyć zwykłej metody OperationGranted."));
      return false;
    case TRecordOperationType::rotView:
      answer = CheckVIEW_ExV(TabName, VectTabName, RecKeyV, AddFieldsNames, AddFieldsValues);
      break;
    case TRecordOperationType::rotDefault: return true;
  }
  const bool granted = answer == TCheckAccessRights::carOK;
  if (!granted && bShowMesg) DBAccessErrorMsg(RecOperType, TableIDText(TabName), AV_Field, AV_ValueWrong, AV_ValueGood);
  return granted;
}

// --------------------------------------------------------------- SELECT

namespace {

struct TFromItem {
  QString Table;      // as the rights compare it
  QString TableText;  // as written
  QString Alias;
  QString On;         // the join condition of a left join
  bool Left = false;
};

// The FROM part as a list of tables with aliases, joined by commas or by
// LEFT [OUTER] JOIN ... ON. False for any other shape.
bool SplitFrom(const QString& AFrom, QList<TFromItem>& AItems) {
  // Walks over the tokens table by table. T1 A LEFT JOIN T2 B ON A.ID=B.ID, T3 gives three items:
  // A, B with its condition, and T3 without an alias. An INNER JOIN or a subquery in place of a
  // table is not understood, and CheckSELECT then lets the statement pass only if it names no
  // rights table.
  TStatement s(AFrom);
  int i = 0;
  bool left = false;
  while (i < s.Size()) {
    TFromItem item;
    item.Left = left;
    int end = 0;
    if (!s.QualifiedName(i, item.Table, end) || IsJoinWord(s.T[i])) return false;
    item.TableText = s.Slice(i, end);
    i = end;
    item.Alias = AliasAt(s, i);
    if (left) {
      if (!s.Word(i, "ON")) return false;
      const int on = ++i;
      // The join condition runs to the next top-level comma or join word. AS is let through, as it
      // can stand within an expression.
      while (i < s.Size() && !(s.T[i].Depth == 0 && (s.T[i].IsSymbol(u',') || (s.T[i].Kind == TSqlTokenKind::tkWord &&
                                                                                 IsJoinWord(s.T[i]) &&
                                                                                 !s.T[i].IsWord("AS")))))
        ++i;
      item.On = s.Slice(on, i);
      if (item.On.isEmpty()) return false;
    }
    AItems << item;
    if (i >= s.Size()) break;
    if (s.Sym(i, u',')) {
      left = false;
      ++i;
    } else if (s.Word(i, "LEFT")) {
      ++i;
      if (s.Word(i, "OUTER")) ++i;
      if (!s.Word(i, "JOIN")) return false;
      ++i;
      left = true;
    } else {
      return false;
    }
  }
  return !AItems.isEmpty();
}

}  // namespace

// Gives back the statement with the limits of each table built in, or an empty text when it may
// not run. The work goes in steps: split the statement, make sure that each rights table is named
// only in FROM, collect the conditions of the rows per table, then write the statement anew. With
// the rights bypassed or the SQLSelectMdf setting off, the statement returns as it came.
QString TDBAccessCUBE::CheckSELECT(const QString& ASQL, TRecordOperationType AForcedDBAccess) {
  if (BypassDataRights() || !Char2Bool(Setting(DataRightsSettings().SQLSelectMdf))) return ASQL;
  FselSL.clear();
  FselSL2.clear();
  FselSL_LJ.clear();
  try {
    TStatement whole(ASQL);
    TDBTableColumnEx* names = ColumnEx(kTableName);
    TDBTableColumnEx* wheres = ColumnEx(kWhereLimit);
    // The tables the rights speak of: rows in the template, or a tree level.
    const auto rightsTable = [&](const QString& AName) {
      // C_MAIN is limited by the rights rows of C_DETAILS as well as by its own; the loop over the
      // rows below matches them the same way.
      return names->contains(AName) || (AName == QLatin1String("C_MAIN") && names->contains(QStringLiteral("C_DETAILS"))) ||
             TableHasTreeLevel(AName);
    };
    // Counts every name in the statement that equals a rights table, wherever it stands. For a
    // rights table T, SELECT T.ID FROM T counts two against one entry in FROM and is refused;
    // SELECT X.ID FROM T X counts one and goes on.
    int named = 0;
    for (int k = 0; k < whole.Size(); ++k)
      if (whole.Name(k) && rightsTable(whole.NameAt(k))) ++named;

    TSelectClauses c;
    QList<TFromItem> items;
    bool understood = true;
    try {
      c = TSelectSplitter::Split(ASQL, Dialect());
      understood = SplitFrom(c.FromText(), items);
    } catch (const ESqlSplitError&) {
      understood = false;
    }
    if (!understood) {
      // A shape the rewrite does not know may pass only when it reads no
      // table the rights speak of.
      return named == 0 ? ASQL : QString();
    }
    int inFrom = 0;
    for (const TFromItem& item : items)
      if (rightsTable(item.Table)) ++inFrom;
    // A rights table named anywhere else (a subquery, a field list) would be
    // read past the conditions.
    if (named != inFrom) return QString();

    QStringList perTable;
    for (int q = 0; q < items.size(); ++q) {
      TFromItem& item = items[q];
      // Every table gets an alias, TX1 for the first and TX2 for the second, so that the
      // conditions can name their columns without ambiguity. With one table alone no prefix is
      // needed.
      if (item.Alias.isEmpty()) item.Alias = QStringLiteral("TX") + QString::number(q + 1);
      FselSL << item.Table;
      FselSL2 << item.Alias;
      FselSL_LJ << (item.Left ? QStringLiteral("1") : QStringLiteral("0"));
      const QString prefix = items.size() == 1 ? QString() : item.Alias + u'.';
      bool covered = false, unlimited = false;
      QStringList allow, exclude;
      for (int i = 0; i < FRows.size(); ++i) {
        const QString& name = (*names)[i];
        if (name.isEmpty())
          MsgError(QStringLiteral(
              "(TDBAccessCUBE.CheckSELECT) Poważny błąd w uprawnieniach (ColumnEx['TABLE_NAME'] zwraca string "
              "pusty))! Sprawdź czy skompilowano z conditionalem TA_CLIENT."));
        if (!(name == item.Table || (name == QLatin1String("C_DETAILS") && item.Table == QLatin1String("C_MAIN"))))
          continue;
        const int kind = IntOf(FRows[i].KIND);
        bool counts = true;
        // A forced operation lets only those rows count whose kind permits it, by the same numbers
        // as KindAllows. For rotDefault and rotView every row counts.
        switch (AForcedDBAccess) {
          case TRecordOperationType::rotEdit: counts = kind >= 2 && kind <= 4; break;
          case TRecordOperationType::rotDelete: counts = kind == 4; break;
          case TRecordOperationType::rotInsert: counts = kind == 3 || kind == 4; break;
          default: break;
        }
        if (!counts) continue;
        covered = true;
        const QString condition = QString((*wheres)[i]).replace(kPrefix, prefix);
        // Rows that grant are alternatives, rows of kind 0 each take something away. Grants for
        // FAC 3 and FAC 4 with an exclusion of MJR 7 read: FAC=3 or FAC=4, and in addition MJR<>7.
        // One granting row without a condition lifts the limit of the grants, but the exclusions
        // still apply.
        if (FRows[i].KIND.trimmed() == QLatin1String("0")) {
          if (!condition.isEmpty()) exclude << u'(' + condition + u')';
        } else if (condition.isEmpty()) {
          unlimited = true;
        } else {
          allow << u'(' + condition + u')';
        }
      }
      // No row speaks of this table. If the rights do not concern it, it stays unlimited;
      // otherwise the whole statement is refused, apart from the left join below.
      if (!covered) {
        if (!rightsTable(item.Table)) continue;
        // A left-joined rights table that no row opens brings no rows.
        if (item.Left) {
          item.On = u'(' + item.On + QStringLiteral(") AND 1=0");
          continue;
        }
        return QString();
      }
      QStringList both;
      if (!unlimited && !allow.isEmpty()) both << u'(' + allow.join(QStringLiteral(" or ")) + u')';
      if (!exclude.isEmpty()) both << u'(' + exclude.join(QStringLiteral(" AND ")) + u')';
      if (both.isEmpty()) continue;
      const QString limit = both.join(QStringLiteral("  AND  "));
      // A left-joined table is limited in its join, so that the rows it
      // joins to stay (with its columns empty where it may not be read).
      if (item.Left)
        item.On = u'(' + item.On + QStringLiteral(") AND (") + limit + u')';
      else
        perTable << limit;
    }

    QString from;
    for (int q = 0; q < items.size(); ++q) {
      const TFromItem& item = items[q];
      if (q > 0) from += item.Left ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(", ");
      from += item.TableText + u' ' + item.Alias;
      if (item.Left) from += QStringLiteral(" ON ") + item.On;
    }
    // The statement's own condition is put in brackets before the limit is added. Without them A=1
    // or B=2 followed by "and" would bind the limit to B=2 alone, and records with A=1 would come
    // through unlimited.
    QString where = c.Where;
    if (!perTable.isEmpty()) {
      const QString added = perTable.join(QStringLiteral(" AND "));
      where = where.isEmpty() ? added : u'(' + where + QStringLiteral(") and ") + added;
    }
    QString out = QStringLiteral("SELECT ");
    // FIRST and SKIP stand right after SELECT, LIMIT and OFFSET at the end; each is written only
    // if the original had it, so the paging form of the statement is kept.
    if (!c.First.isEmpty()) out += QStringLiteral("FIRST ") + c.First + u' ';
    if (!c.Skip.isEmpty()) out += QStringLiteral("SKIP ") + c.Skip + u' ';
    if (c.Distinct) out += QStringLiteral("DISTINCT ");
    out += c.Fields + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty()) out += QStringLiteral(" WHERE ") + where;
    if (!c.GroupBy.isEmpty()) out += QStringLiteral(" GROUP BY ") + c.GroupBy;
    if (!c.Having.isEmpty()) out += QStringLiteral(" HAVING ") + c.Having;
    if (!c.OrderBy.isEmpty()) out += QStringLiteral(" ORDER BY ") + c.OrderBy;
    if (!c.Limit.isEmpty()) out += QStringLiteral(" LIMIT ") + c.Limit;
    if (!c.Offset.isEmpty()) out += QStringLiteral(" OFFSET ") + c.Offset;
    return out;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TDBAccessCUBE.CheckSELECT) Błąd ogólny"));
    return QString();
  }
}

// --------------------------------------------------------------- filter

QString TDBAccessCUBE::ApplyRights(const QString& ASQL) {
  // The entry for all SQL that passes the request filter. An empty answer means refused, and the
  // reason has usually been shown by then; a SELECT is the one statement whose text may change.
  // Anything that cannot be read, holds several statements or begins with another verb is refused.
  if (BypassDataRights()) return ASQL;
  // A SELECT travels with the number of its fields after a "{#}": the
  // checks read the statement, the number goes out with what they give.
  static const QRegularExpression fieldCount(QStringLiteral("\\{#\\}\\d*\\s*$"));
  // SELECT A,B FROM T{#}2 is split before the mark, the statement is checked by a second call, and
  // {#}2 is put back behind the result. A refusal stays empty, without the number.
  const QRegularExpressionMatch tail = fieldCount.match(ASQL);
  if (tail.hasMatch() && tail.capturedStart() > 0) {
    const QString out = ApplyRights(ASQL.left(tail.capturedStart()));
    return out.isEmpty() ? out : out + tail.captured();
  }
  try {
    const QString bad = QStringLiteral("Błędne zapytanie SQL!||") + ASQL;
    std::unique_ptr<TStatement> s;
    try {
      s = std::make_unique<TStatement>(ASQL);
    } catch (const ESqlSplitError&) {
      MsgError(bad);
      return QString();
    }
    const QString verb = s->Verb();
    const bool known = verb == QLatin1String("SELECT") || verb == QLatin1String("UPDATE") ||
                       verb == QLatin1String("DELETE") || verb == QLatin1String("INSERT");
    const QString upper = UpperCasePL(ASQL);
    if (!known) {
      if (upper.size() < 15 && (upper.size() < 7 || upper[6] != u' ')) MsgError(bad);
      return QString();
    }
    if (s->SeveralStatements()) {
      MsgError(bad);
      return QString();
    }
    if (verb == QLatin1String("SELECT")) return CheckSELECT(ASQL, TRecordOperationType::rotDefault);
    QString message;
    // The table of a message: up to a "%" (several records) or "#" (the vector).
    const auto tableOf = [&message](QChar AMark) {
      // T%3 gives T, and a message without the mark is the table name itself.
      const int at = message.indexOf(AMark);
      return at >= 1 ? message.left(at) : message;
    };
    if (verb == QLatin1String("UPDATE")) {
      switch (CheckUPDATE(ASQL, message)) {
        case TCheckAccessRights::carOK: return ASQL;
        case TCheckAccessRights::carUpdateAV:
          DBAccessErrorMsg(TRecordOperationType::rotEdit, TableIDText(tableOf(u'%')), AV_Field, AV_ValueWrong,
                           AV_ValueGood);
          break;
        // A message T%3#UNV,FAC is taken apart from the right: the hash separates the vector
        // UNV,FAC from T%3, and the percent sign then separates the table T from the count. The
        // percent sign also decides between the wording for one record and that for several.
        case TCheckAccessRights::carIncompleteVect: {
          const int hash = message.indexOf(u'#');
          const QString fields = message.mid(hash + 1, 100);
          const QString head = message.left(hash);
          const int pct = head.indexOf(u'%');
          if (pct < 1)
            MsgWarning(QStringLiteral("UWAGA! Próba zmiany rekordu w tabeli \"") + head +
                       QStringLiteral("\" bez podania wszystkich pól z wektora ") + fields + u'!');
          else
            MsgWarning(QStringLiteral("UWAGA! Próba zmiany 2 lub więcej rekordów w tabeli \"") + head.left(pct) +
                       QStringLiteral("\" bez podania wszystkich pól z wektora ") + fields + u'!');
          break;
        }
        case TCheckAccessRights::carErrorMsg:
          MsgWarning(QStringLiteral("Błąd ogólny podczas sprawdzania uprawnień do edycji dla tabeli %1").arg(tableOf(u'%')));
          break;
        default: break;
      }
      return QString();
    }
    if (verb == QLatin1String("INSERT")) {
      switch (CheckINSERT(ASQL, message)) {
        case TCheckAccessRights::carOK: return ASQL;
        case TCheckAccessRights::carInsertAV:
          DBAccessErrorMsg(TRecordOperationType::rotInsert, TableIDText(message), AV_Field, AV_ValueWrong,
                           AV_ValueGood);
          break;
        case TCheckAccessRights::carErrorMsg:
          MsgWarning(QStringLiteral("Błąd ogólny podczas sprawdzania uprawnień do dodawania danych dla tabeli ") +
                     message);
          break;
        default: break;
      }
      return QString();
    }
    switch (CheckDELETE(ASQL, message)) {
      case TCheckAccessRights::carOK: return ASQL;
      case TCheckAccessRights::carDeleteAV:
        DBAccessErrorMsg(TRecordOperationType::rotDelete, TableIDText(tableOf(u'%')), AV_Field, AV_ValueWrong,
                         AV_ValueGood);
        break;
      case TCheckAccessRights::carErrorMsg:
        MsgWarning(QStringLiteral("Błąd ogólny podczas sprawdzania uprawnień do kasowania dla tabeli %1").arg(tableOf(u'%')));
        break;
      default: break;
    }
    return QString();
  } catch (const std::exception&) {
    MsgError(QStringLiteral(
        "(TDBAccessCUBE.ApplyRights) Błąd podczas sprawdzania uprawnień użytkownika do danych !||O tym błędzie należy "
        "niezwłocznie powiadomić producenta Tarvo."));
    return QString();
  }
}

// ------------------------------------------- the server's look at the rights

TServerRightsAnswer SQLProbeDataRights(const QString& ATable, const QStringList& AKeyColumns,
                                       const QStringList& AKeyValues, int APrmKind) {
  // Sends the table, the key columns and values and the operation number, with the same numbering
  // as in RefusalOf. The reply begins with a state; only a refusal is followed by the field and
  // the value that would have been allowed. A failed request, an unreadable reply and a state
  // outside the known range all leave the default answer, so the caller sees no verdict.
  const QString code = QStringLiteral("68");
  TServerRightsAnswer answer;
  try {
    QString reply;
    APArgs::Send(code,
                 {APArgs::W(ATable), APArgs::L(APArgs::Items(code, AKeyColumns)),
                  APArgs::L(APArgs::Items(code, AKeyValues)), APArgs::W(APrmKind)},
                 reply);
    if (!AP::IsResultOK(reply)) return answer;
    int state = -1;
    AP::CutFieldAsInteger(reply, state, -1);
    if (state < TServerRightsAnswer::srRefused || state > TServerRightsAnswer::srNoKey) return answer;
    answer.State = static_cast<TServerRightsAnswer::TState>(state);
    if (answer.State == TServerRightsAnswer::srRefused) {
      AP::CutFirstField(reply, answer.Field);
      AP::CutFirstField(reply, answer.ValueGood);
    }
  } catch (const std::exception&) {
    answer = TServerRightsAnswer();
  }
  return answer;
}

// Answers 1 for taken and 0 for free. A failed request or any other number gives -1, which callers
// must not read as free.
int SQLKeyTaken(const QString& AKind, const QStringList& AValues) {
  const QString code = QStringLiteral("69");
  try {
    QList<APArgs::TWire> args{APArgs::W(AKind)};
    for (const QString& v : AValues) args << APArgs::W(v);
    QString reply;
    APArgs::Send(code, args, reply);
    const int taken = APArgs::OkThenInteger(reply, -1);
    return taken == 0 || taken == 1 ? taken : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// ------------------------------------------------------------ the one cube

void SetDBAccessTables(std::shared_ptr<TDBAccessTableDictionary> ATables) { TablesSlot() = std::move(ATables); }

// Created on first use and shared by the request filter, the loading of rights and the direct
// checks. Its working fields belong to one check at a time.
TDBAccessCUBE& DBAccessCUBE() {
  static TDBAccessCUBE cube;
  return cube;
}

// From here on each request handed to AP::OnRequestFilter is judged by the rows the cube holds at
// that moment, so a later Load takes effect without installing the filter again.
void InstallDataRightsFilter() {
  AP::OnRequestFilter = [](const QString& ASQL) { return DBAccessCUBE().ApplyRights(ASQL); };
}

void RemoveDataRightsFilter() { AP::OnRequestFilter = {}; }


// Loads the rights of one template into the shared cube. For an administrator, empty charge types
// are first set to -1, which BuildCondition reads as no limit; this has to happen before Load,
// which would otherwise read the rows as they were. Both steps run with the rights bypassed, since
// the cube does not hold this user's rows yet.
bool LoadUserDataRights(const QString& AVerTemplCD, bool AAdmin) {
  TDBAccessCUBE& cube = DBAccessCUBE();
  cube.SetVerAccTmpl_CD(AVerTemplCD);
  TBypassDataRightsScope bypass;
  if (AAdmin) {
    QString reply = SQLUpdate_NoRights(QStringLiteral("ID00310003"), QStringLiteral("G_DB_ACCESS"),
                                       QStringLiteral("CHRG_TYPES='-1'"),
                                       QStringLiteral("TAB_CD<>20 and (CHRG_TYPES is null or CHRG_TYPES='')"));
    if (!IsResultOK(reply)) return false;
  }
  return cube.Load();
}

// ---------------------------------------------------------- refusal window

namespace {
TDBAccessErrorHook& ErrorHook() {
  static TDBAccessErrorHook hook;
  return hook;
}
}  // namespace

void SetDBAccessErrorHook(TDBAccessErrorHook AHook) { ErrorHook() = std::move(AHook); }

// Table codes as text for which no refusal is shown any more. The list lives as long as the
// program and affects the messages only, not the checks.
QStringList& DBAccessSuppressedTables() {
  static QStringList tables;
  return tables;
}

QString DBAccessOperationText(TRecordOperationType AOperation) {
  switch (AOperation) {
    case TRecordOperationType::rotEdit: return QStringLiteral("Brak uprawnień do edycji danych");
    case TRecordOperationType::rotDelete: return QStringLiteral("Brak uprawnień do usuwania danych");
    case TRecordOperationType::rotInsert: return QStringLiteral("Brak uprawnień do dodawania rekordów");
    case TRecordOperationType::rotView: return QStringLiteral("Brak uprawnień do podglądu danych");
    case TRecordOperationType::rotDefault: break;
  }
  return QStringLiteral("Brak uprawnień do wykonania operacji");
}

// A field without an entry comes back trimmed but otherwise as given, so the message still names
// it.
QString DBAccessFieldText(const QString& AField) {
  static const QHash<QString, QString> texts = {
      {"UNV", "UNV (kod uczelni)"},
      {"FAC", "FAC (kod wydziału)"},
      {"MJR", "MJR (kod kierunku)"},
      {"SPC", "SPC (kod specjalności)"},
      {"SPZ", "SPZ (kod specjalizacji)"},
      {"BRANCH", "BRANCH (kod filii)"},
      {"SSYS", "SSYS (kod systemu st.)"},
      {"STYP", "STYP (kod rodzaju dypl.)"},
      {"DUNV", "DUNV (kod uczelni)"},
      {"DFAC", "DFAC (kod wydziału)"},
      {"DINS", "DINS (kod instytutu)"},
      {"SEMNO_LO", "SEMNO_LO (semestr min.)"},
      {"SEMNO_HI", "SEMNO_HI (semestr max)"},
      {"CHRG_TYPES", "CHRG_TYPES (kody typów opłat)"},
      {"SEMACC", "SEMACC (kod dostępu do semestrów)"}};
  const QString f = AField.trimmed();
  return texts.value(f.toUpper(), f);
}

// Shows a refusal for the table with the code ATabCD, through the installed window or as a
// warning. The code must be the number as text; TableIDText supplies it. Tables on the suppressed
// list and codes the dictionary does not know end here without a message. An empty AField leaves
// out the field and both values.
void DBAccessErrorMsg(TRecordOperationType AOperation, const QString& ATabCD, const QString& AField,
                      const QString& AValueWrong, const QString& AValueGood) {
  const QString code = ATabCD.trimmed();
  if (code.isEmpty()) {
    MsgError(QStringLiteral("(DBAccessErrorMsg) TabCD = \"\" !!!"));
    return;
  }
  if (DBAccessSuppressedTables().contains(code)) return;
  TDBAccessRefusal r;
  r.Operation = AOperation;
  r.TabCD = IntOf(code, -1);
  TDBAccessTableDictionary* tables = Tables();
  const TDBAccessTableEntry* e = r.TabCD >= 0 && tables ? tables->GetByID(r.TabCD) : nullptr;
  if (!e || e->ID < 0) return;
  r.TableName = e->Name;
  r.Description = e->Description;
  r.Headline = DBAccessOperationText(AOperation);
  r.ShowField = !AField.trimmed().isEmpty();
  if (r.ShowField) {
    r.Field = DBAccessFieldText(AField);
    r.ValueWrong = AValueWrong;
    r.ValueGood = AValueGood;
  }
  if (!ErrorHook()) {
    // No window installed: the same facts as a warning.
    MsgWarning(r.Headline + QStringLiteral("||Tabela : ") + r.TableName +
               (r.ShowField ? QStringLiteral("||Pole naruszające upr. : ") + r.Field : QString()));
    return;
  }
  // The window answers true when further refusals for this table are to be kept quiet; its code
  // then goes onto the suppressed list.
  if (ErrorHook()(r)) DBAccessSuppressedTables() << QString::number(r.TabCD);
}

// For callers that know the table by name. If it has no dictionary entry, the name is passed on in
// place of the code; not being a number it gives -1, and nothing is shown.
void DBAccessErrorMsgByTable(TRecordOperationType AOperation, const QString& ATabName, const QString& AField,
                             const QString& AValueWrong, const QString& AValueGood) {
  const TDBAccessTableEntry* e = TableEntry(ATabName);
  DBAccessErrorMsg(AOperation, e ? QString::number(e->ID) : ATabName, AField, AValueWrong, AValueGood);
}
