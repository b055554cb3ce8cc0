/*
 * Carries the data-rights editor's data between the database and its model. Reads go through
 * ReadRows, which turns a SELECT reply into lists of strings, and Int then makes numbers of them
 * with a default for NULL or bad text. ReadTableLimits has to run before LoadEditorTrees, because
 * the limits decide which trees are read at all. ReadStoredRights fetches the rows of one table,
 * while SaveStoredRights writes one set of rows to several tables.
 */
#include "security/taDBAccessEditStore.h"

#include "security/taDBAccess.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Messages.h"

namespace {

// The rows of a read, each as its fields; false on an error reply or a row
// of another width.
bool ReadRows(const QString& AErrorID, const QString& AFields, const QString& ATable, const QString& AWhere,
              const QString& AOrder, QList<QStringList>& ARows) {
  TBypassDataRightsScope bypass;
  int count = 0;
  QString reply = SendSELECT(AErrorID, count, 0, TQueryOptions(), AFields, ATable, AWhere, QString(), AOrder);
  if (!IsResultOK(reply)) return false;
  // The width comes from the commas in AFields, so CD,NME makes 2. A column expression with a
  // comma of its own would raise the count and the rows would be refused.
  const int width = int(AFields.count(u',')) + 1;
  for (int k = 0; k < count; ++k) {
    QString line;
    CutFirstRow(reply, line);
    // A closing {#} follows each field, so a row of CD,NME holds two. The check keeps the callers'
    // fixed indexes, such as r[10], inside the list. On false, ARows may already hold the rows
    // before this one.
    if (line.count(QLatin1String("{#}")) != width) return false;
    QStringList fields;
    for (int i = 0; i < width; ++i) {
      QString v;
      CutFirstFieldOnly(line, v);
      fields << (IsNULL(v) ? QString() : v);
    }
    ARows << fields;
  }
  return true;
}

// NULL arrives here as an empty string, fails to parse and yields ADefault, so the caller's
// default decides what NULL means for a column.
int Int(const QString& AText, int ADefault = 0) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// An empty list would end up as "in ()", which is not valid SQL, so both callers return before
// this when they have no tables.
QString InList(const QList<int>& ACodes) {
  QStringList out;
  for (int c : ACodes) out << QString::number(c);
  return out.join(u',');
}

}  // namespace

// ALimits is reset first and filled only after the tables have passed the comparison, so on false
// it holds the defaults. No tables at all counts as success.
bool ReadTableLimits(const QList<int>& ATabCDs, TTableLimits& ALimits) {
  ALimits = TTableLimits();
  if (ATabCDs.isEmpty()) return true;
  QList<QStringList> rows;
  if (!ReadRows(QStringLiteral("ID00300006"), QStringLiteral("TREE_EWD,TREE_DID,BRANCH,STYP,SSYS,PROFILE,SEMNO,SEMACC,CHRG_TYPE"),
                QStringLiteral("G_DB_TABLES"), QStringLiteral("CD in (") + InList(ATabCDs) + u')', QStringLiteral("CD"), rows) ||
      rows.isEmpty())
    return false;
  TTableLimits limits;
  // 10 stands for "no limit" while the minimum is taken: depths 3 and NULL give min(10,3)=3, then
  // min(3,10)=3.
  limits.TreeEwd = limits.TreeDid = 10;
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& r = rows[i];
    limits.TreeEwd = std::min(limits.TreeEwd, Int(r[0], 10));
    limits.TreeDid = std::min(limits.TreeDid, Int(r[1], 10));
    const bool flags[] = {Char2Bool(r[2]), Char2Bool(r[3]), Char2Bool(r[4]), Char2Bool(r[5]),
                          Char2Bool(r[6]), Char2Bool(r[7]), Char2Bool(r[8])};
    // Same order as flags and as columns 2 to 8 of the SELECT. A new flag needs its place in all
    // three and a higher bound in the loop.
    bool* mine[] = {&limits.Branch, &limits.Styp, &limits.Ssys, &limits.Profile, &limits.SemNo, &limits.SemAcc,
                    &limits.ChrgType};
    for (int f = 0; f < 7; ++f) {
      if (i > 0 && *mine[f] != flags[f]) {
        MsgWarning(QStringLiteral("Wybrane tabele mają różne ograniczenia uprawnień i nie mogą być edytowane razem."));
        return false;
      }
      *mine[f] = flags[f];
    }
  }
  // The Ewd key has five levels, UNV to SPZ, so tables without a depth, still at 10 here, end at
  // 5.
  limits.TreeEwd = std::min(limits.TreeEwd, 5);
  ALimits = limits;
  return true;
}

// Expects AModel.Limits to be set; the tables behind a tree of depth 0 are not read.
bool LoadEditorTrees(TDBAccessEditModel& AModel) {
  QList<QStringList> rows;
  std::vector<TUnitRow> majors, units;
  if (AModel.Limits.TreeEwd > 0) {
    // Sorting from the top level down puts an element whose lower levels are 0 ahead of those
    // beneath it, so parents reach BuildEwdTree before their children.
    if (!ReadRows(QStringLiteral("ID00300004"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ,NME"), QStringLiteral("D_MAJORS"),
                  QString(), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), rows))
      return false;
    for (const QStringList& r : rows) majors.push_back({{Int(r[0]), Int(r[1]), Int(r[2]), Int(r[3]), Int(r[4])}, r[5]});
    const QString orphan = AModel.BuildEwdTree(majors);
    // A broken definition is reported but does not fail the load.
    if (!orphan.isEmpty()) {
      MsgError(QStringLiteral("Błąd w definicji tabeli D_MAJORS!||||Element [bb]%1[/bb] nie posiada bezpośredniego "
                              "rodzica.").arg(orphan));
    }
    rows.clear();
    if (!ReadRows(QStringLiteral("ID00300005"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO_LO,SEMNO_HI"),
                  QStringLiteral("D_MJRDEF"), QString(), QStringLiteral("BRANCH,STYP,SSYS,ID"), rows))
      return false;
    AModel.MjrDef.clear();
    // A NULL SEMNO_LO reads as 0 and a NULL SEMNO_HI as 10, so a definition without bounds covers
    // semesters 0 to 10.
    for (const QStringList& r : rows)
      AModel.MjrDef.push_back({{Int(r[0]), Int(r[1]), Int(r[2]), Int(r[3]), Int(r[4])}, Int(r[5]), Int(r[6]), Int(r[7]),
                               Int(r[8]), Int(r[9]), Int(r[10], 10)});
    rows.clear();
    if (!ReadRows(QStringLiteral("ID00300002"), QStringLiteral("CD,NME"), QStringLiteral("C_CHRG_TYPE_MAIN"), QString(),
                  QStringLiteral("NME,CD"), rows))
      return false;
    AModel.ChargeCodes.clear();
    // NME only sets the order. The position in this list is the index by which the frame later
    // names a clicked charge type.
    for (const QStringList& r : rows) AModel.ChargeCodes << r[0].trimmed();
  }
  if (AModel.Limits.TreeDid > 0) {
    rows.clear();
    if (!ReadRows(QStringLiteral("ID00300003"), QStringLiteral("DUNV,DFAC,DINS,NME"), QStringLiteral("D_DIDUNITS"), QString(),
                  QStringLiteral("DUNV,DFAC,DINS"), rows))
      return false;
    // Three-level keys are padded with two zeros to fit the five-place key of TUnitRow.
    for (const QStringList& r : rows) units.push_back({{Int(r[0]), Int(r[1]), Int(r[2]), 0, 0}, r[3]});
    const QString orphan = AModel.BuildDidTree(units);
    if (!orphan.isEmpty()) {
      MsgError(QStringLiteral("Błąd w definicji tabeli D_DIDUNITS!||Element: %1 nie posiada bezpośredniego rodzica.")
                   .arg(orphan));
    }
  }
  return true;
}

bool ReadStoredRights(int ATabCD, int ATemplateCD, std::vector<TRightsRow>& ARows) {
  ARows.clear();
  QList<QStringList> rows;
  if (!ReadRows(QStringLiteral("ID00300007"),
                QStringLiteral("KIND,DUNV,DFAC,DINS,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO_LO,SEMNO_HI,SEMACC,"
                               "CHRG_TYPES"),
                QStringLiteral("G_DB_ACCESS"),
                QStringLiteral("TAB_CD=%1 and VerAccTmpl_CD=%2").arg(ATabCD).arg(ATemplateCD), QStringLiteral("ID"), rows))
    return false;
  // The indexes follow the SELECT above: 1 to 3 are Did, 4 to 8 Ewd, then the details. NULL
  // becomes -1 in the numeric ones, which keeps it apart from a stored 0; only KIND falls back to
  // 0.
  for (const QStringList& r : rows) {
    TRightsRow row;
    row.Kind = Int(r[0]);
    for (int i = 0; i < 3; ++i) row.Did[std::size_t(i)] = Int(r[1 + i], -1);
    for (int i = 0; i < 5; ++i) row.Ewd[std::size_t(i)] = Int(r[4 + i], -1);
    row.Branch = Int(r[9], -1);
    row.Styp = Int(r[10], -1);
    row.Ssys = Int(r[11], -1);
    row.Profile = Int(r[12], -1);
    row.SemLo = Int(r[13], -1);
    row.SemHi = Int(r[14], -1);
    row.SemAcc = Int(r[15], -1);
    row.ChrgTypes = r[16].trimmed();
    ARows.push_back(row);
  }
  return true;
}

bool SaveStoredRights(int ATemplateCD, const QList<int>& ATabCDs, const std::vector<TRightsRow>& ARows) {
  if (ATabCDs.isEmpty()) return true;
  TBypassDataRightsScope bypass;
  if (!SQL::BeginTransaction()) return false;
  // Common exit for failures once the transaction is open; it rolls back only if one is still
  // active.
  const auto fail = [] {
    if (SQL::TransactionActive()) SQL::RollBack();
    return false;
  };
  // The old rows of all the tables go before the first insert. With ARows empty this delete is the
  // whole save.
  if (!SQL::Delete(QStringLiteral("G_DB_ACCESS"),
                   QStringLiteral("(VerAccTmpl_CD=%1) and (TAB_CD in (%2))").arg(ATemplateCD).arg(InList(ATabCDs)), true))
    return fail();
  // 3 rows and 2 tables make 6 inserts; one that fails undoes the earlier ones and the delete.
  for (const TRightsRow& r : ARows)
    for (int tab : ATabCDs) {
      TUpdateInsertSQL insert;
      insert.Init();
      insert.Put(QStringLiteral("VerAccTmpl_CD"), ATemplateCD);
      insert.Put(QStringLiteral("TAB_CD"), tab);
      insert.Put(QStringLiteral("KIND"), r.Kind);
      const char* did[] = {"DUNV", "DFAC", "DINS"};
      for (int i = 0; i < 3; ++i) insert.Put(QLatin1String(did[i]), r.Did[std::size_t(i)]);
      const char* ewd[] = {"UNV", "FAC", "MJR", "SPC", "SPZ"};
      for (int i = 0; i < 5; ++i) insert.Put(QLatin1String(ewd[i]), r.Ewd[std::size_t(i)]);
      insert.Put(QStringLiteral("BRANCH"), r.Branch);
      insert.Put(QStringLiteral("STYP"), r.Styp);
      insert.Put(QStringLiteral("SSYS"), r.Ssys);
      insert.Put(QStringLiteral("PROFILE"), r.Profile);
      insert.Put(QStringLiteral("SEMNO_LO"), r.SemLo);
      insert.Put(QStringLiteral("SEMNO_HI"), r.SemHi);
      insert.Put(QStringLiteral("SEMACC"), r.SemAcc);
      insert.Put(QStringLiteral("CHRG_TYPES"), r.ChrgTypes);
      if (!insert.Insert(QStringLiteral("G_DB_ACCESS"))) return fail();
    }
  if (!SQL::Commit()) return fail();
  return true;
}
