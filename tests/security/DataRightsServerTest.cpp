// The data rights from outside, on both databases: each demo template's
// account logs in through TUser, its statements pass the real request filter
// and the stand-in server, and what came back or changed is read back with
// direct SQL. The refusals explain themselves through the message capture
// (no refusal window is installed here), so nothing waits for an answer.
#include "tests/security/DataRightsLoginFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/tools/Tools.Security.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/UiTest.h"
#include "tests/support/TestEnv.h"
#include "security/taUser.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace {

using TIDs = QSet<QString>;

class DataRightsTest : public DataRightsLoginTest {
protected:
  void TearDown() override {
    DBAccessSuppressedTables().clear();
    DataRightsLoginTest::TearDown();
  }

  // IDs of a direct query (first column).
  TIDs DirectIDs(const QString& ASql) {
    TIDs out;
    for (const auto& row : BodyRows(Direct(ASql).toStdString()))
      if (!row.empty() && row[0] != "null") out << QString::fromStdString(row[0]);
    return out;
  }
  TIDs DirectIDs(const QString& ATable, const QString& AWhere) {
    return DirectIDs(QStringLiteral("SELECT ID FROM %1 WHERE %2").arg(ATable, AWhere));
  }

  // IDs through the program's SELECT sender, the filter and the stand-in;
  // nullopt when the filter refused the statement.
  std::optional<TIDs> ClientIDs(const QString& ATable, const QString& AWhere = QString()) {
    int count = 0;
    QString reply = SendSELECT(QStringLiteral("ID_TEST"), count, 0, TQueryOptions(), QStringLiteral("ID"), ATable, AWhere);
    if (reply.isEmpty()) return std::nullopt;
    if (!IsResultOK(reply)) return std::nullopt;
    TIDs out;
    for (int k = 0; k < count; ++k) {
      QString row, id;
      CutFirstRow(reply, row);
      CutFirstFieldOnly(row, id);
      out << id;
    }
    return out;
  }

  // An UPDATE through the filter; true when the server ran it.
  bool ClientUpdate(const QString& ATable, const QString& ASet, const QString& AWhere) {
    QString reply = SQLUpdate(QStringLiteral("ID_TEST"), ATable, ASet, AWhere);
    return !reply.isEmpty() && IsResultOK(reply);
  }

  static QString TextColumn(const QString& ATable) {
    return ATable == QLatin1String("C_DETAILS") ? QStringLiteral("DESCR") : QStringLiteral("NAME");
  }
  QString Descr(const QString& ATable, const QString& AId) {
    return DirectValue(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(TextColumn(ATable), ATable, AId));
  }
  // The ID of the first row of a direct condition.
  QString FirstID(const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT MIN(ID) FROM %1 WHERE %2").arg(ATable, AWhere));
  }
};

// What one account may read (the rows of a direct condition, or a refused
// SELECT) and which single-row edits go through.
struct TRead {
  const char* Table;
  const char* Allowed;  // direct condition of the readable rows; nullptr: SELECT refused
};
struct TEdit {
  const char* Table;
  const char* Row;  // direct condition, its first row is edited
  bool Granted;
};
struct TRole {
  const char* Login;
  std::vector<TRead> Reads;
  std::vector<TEdit> Edits;
};

const std::vector<TRole>& Roles() {
  static const std::vector<TRole> roles = {
      {"R_ALL",
       {{"E_STUDENTS", "1=1"}, {"C_DETAILS", "1=1"}, {"REG_CANDIDATE", "1=1"}},
       {{"E_STUDENTS", "FAC = 2", true}, {"C_DETAILS", "SEM = 20242", true}, {"REG_CANDIDATE", "FAC = 2", true}}},
      {"R_FAC1_READ",
       {{"E_STUDENTS", "UNV = 1 AND FAC = 1"}, {"C_DETAILS", nullptr}, {"REG_CANDIDATE", nullptr}},
       {{"E_STUDENTS", "FAC = 1", false}, {"E_STUDENTS", "FAC = 2", false}, {"C_DETAILS", "1=1", false}}},
      {"R_FAC1_EDIT",
       {{"E_STUDENTS", "UNV = 1 AND FAC = 1 AND MJR <> 3"}, {"C_DETAILS", nullptr}},
       {{"E_STUDENTS", "FAC = 1 AND MJR = 1", true},
        {"E_STUDENTS", "FAC = 1 AND MJR = 3", false},
        {"E_STUDENTS", "FAC = 2", false}}},
      // The template withholds university 1's students; the demo's second
      // university stays readable.
      {"R_NO_STUDENTS",
       {{"E_STUDENTS", "UNV <> 1"}, {"C_DETAILS", nullptr}},
       {{"E_STUDENTS", "FAC = 1", false}, {"E_STUDENTS", "FAC = 3", false}}},
      {"R_CHRG_3_5",
       {{"C_DETAILS", "CHRG_TYPE IN (3, 5)"}, {"E_STUDENTS", nullptr}},
       {{"C_DETAILS", "CHRG_TYPE = 3", true}, {"C_DETAILS", "CHRG_TYPE = 5", true}, {"C_DETAILS", "CHRG_TYPE = 1", false},
        {"E_STUDENTS", "1=1", false}}},
      // Semester access does not limit reading; only the current semester's
      // items may change.
      {"R_SEM_CURRENT",
       {{"C_DETAILS", "1=1"}, {"E_STUDENTS", "1=1"}},
       {{"C_DETAILS", "SEM = 20251", true}, {"C_DETAILS", "SEM = 20242", false}, {"C_DETAILS", "SEM = 20261", false}}},
  };
  return roles;
}

TEST_P(DataRightsTest, EachTemplateReadsAndChangesOnlyWhatItsRightsAllow) {
  int stamp = 0;
  for (const TRole& role : Roles()) {
    SCOPED_TRACE(role.Login);
    LoginAs(role.Login);
    if (HasFatalFailure()) return;
    for (const TRead& r : role.Reads) {
      SCOPED_TRACE(r.Table);
      const auto got = ClientIDs(r.Table);
      if (!r.Allowed) {
        EXPECT_FALSE(got.has_value());
        continue;
      }
      ASSERT_TRUE(got.has_value()) << Msgs->Boxes().join('\n').toStdString() << "\n"
                                   << DBAccessCUBE().ApplyRights(QStringLiteral("SELECT ID FROM ") + r.Table).toStdString();
      EXPECT_EQ(*got, DirectIDs(r.Table, r.Allowed));
    }
    for (const TEdit& e : role.Edits) {
      SCOPED_TRACE(std::string(e.Table) + " " + e.Row);
      const QString id = FirstID(e.Table, e.Row);
      ASSERT_FALSE(id.isEmpty());
      const QString column = TextColumn(e.Table);
      const QString before = Descr(e.Table, id);
      const QString value = QStringLiteral("zmiana %1").arg(++stamp);
      Msgs->Clear();
      EXPECT_EQ(ClientUpdate(e.Table, column + "='" + value + "'", "ID=" + id), e.Granted);
      EXPECT_EQ(Descr(e.Table, id), e.Granted ? value : before);
      // A refusal is explained, a granted edit is not.
      EXPECT_EQ(Msgs->Boxes().isEmpty(), e.Granted) << Msgs->Boxes().join('\n').toStdString();
      if (e.Granted) DirectOk(QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE ID = %4").arg(e.Table, column, before, id));
    }
  }
}

// For every row of the limited tables, the cube's own answer for reading the
// record agrees with whether the rewritten SELECT brought it back.
TEST_P(DataRightsTest, RecordCheckAgreesWithTheRewrittenSelect) {
  for (const TRole& role : Roles()) {
    SCOPED_TRACE(role.Login);
    LoginAs(role.Login);
    if (HasFatalFailure()) return;
    TDBAccessCUBE& cube = DBAccessCUBE();
    for (const char* table : {"E_STUDENTS", "C_DETAILS", "REG_CANDIDATE"}) {
      SCOPED_TRACE(table);
      const TIDs returned = ClientIDs(table).value_or(TIDs());
      const QStringList vect = cube.GetAccVectFields(table).split(u',', Qt::SkipEmptyParts);
      ASSERT_FALSE(vect.isEmpty());
      QStringList read = vect;
      read.replaceInStrings(QRegularExpression("^SEMACC$"), "SEM");
      const auto rows = BodyRows(Direct(QStringLiteral("SELECT ID, %1 FROM %2").arg(read.join(','), table)).toStdString());
      ASSERT_GT(rows.size(), 1u);
      int inside = 0;
      for (const auto& row : rows) {
        ASSERT_EQ(row.size(), std::size_t(vect.size() + 1));
        cube.FSL = vect;
        cube.FSL2.clear();
        for (std::size_t k = 1; k < row.size(); ++k) cube.FSL2 << QString::fromStdString(row[k]);
        const QString id = QString::fromStdString(row[0]);
        const bool readable = cube.CheckAccRights(table, 1, true) == TCheckAccessRights::carOK;
        EXPECT_EQ(readable, returned.contains(id)) << "row " << id.toStdString();
        inside += readable;
      }
      EXPECT_EQ(inside, returned.size());
    }
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// Statement shapes that try to get past the rights of a read-only faculty
// account: each is refused (nothing sent) or what it reads is confined to
// faculty 1.
TEST_P(DataRightsTest, HostileStatementsAreRefusedOrConfined) {
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  const TIDs faculty1 = DirectIDs("E_STUDENTS", "UNV = 1 AND FAC = 1");
  ASSERT_FALSE(faculty1.isEmpty());
  const QString other = FirstID("E_STUDENTS", "FAC = 2");
  struct TCase {
    const char* Name;
    QString Sql;
    bool Refused;
  };
  const TCase cases[] = {
      // (1) the condition as written, not upper-cased
      {"lower-case or", "select ID from E_STUDENTS where name = 'x' or 1=1", false},
      {"literal with a keyword", "SELECT ID FROM E_STUDENTS WHERE NAME <> ' union select ID from E_STUDENTS '", false},
      // (2) names written in other ways
      {"alias", "UPDATE E_STUDENTS A SET NAME='x' WHERE A.ID=" + other, true},
      {"quoted name", "UPDATE \"E_STUDENTS\" SET NAME='x' WHERE ID=" + other, true},
      {"comment before the name", "UPDATE /* t */ E_STUDENTS SET NAME='x' WHERE ID=" + other, true},
      {"delete using", "DELETE FROM E_STUDENTS USING G_USERS WHERE E_STUDENTS.ID=" + other, true},
      {"update from", "UPDATE E_STUDENTS SET NAME='x' FROM G_USERS WHERE E_STUDENTS.ID=" + other, true},
      // (3) every tuple and the vector names as written
      {"second tuple", "INSERT INTO E_STUDENTS (UNV, FAC, MJR, ALBUM) VALUES (1, 1, 1, '960201'), (1, 2, 1, '960202')", true},
      {"quoted vector name", "INSERT INTO E_STUDENTS (UNV, \"fac\", MJR, ALBUM) VALUES (1, 2, 1, '960203')", true},
      // (4) other joins, subqueries and unions naming the table
      {"inner join", "SELECT s.ID FROM E_STUDENTS s JOIN G_USERS u ON u.CODE = s.ID", true},
      {"right join", "SELECT s.ID FROM G_USERS u RIGHT JOIN E_STUDENTS s ON u.CODE = s.ID", true},
      {"subquery", "SELECT CODE FROM G_USERS WHERE CODE IN (SELECT ID FROM E_STUDENTS)", true},
      {"union", "SELECT ID FROM E_STUDENTS WHERE FAC = 1 UNION SELECT ID FROM E_STUDENTS", true},
      {"field subquery", "SELECT (SELECT MAX(ID) FROM E_STUDENTS) FROM G_USERS", true},
      // (5) a left-joined table
      {"left join with rights", "SELECT s.ID FROM G_USERS u LEFT JOIN E_STUDENTS s ON s.ID = u.CODE", false},
      {"left join without a row", "SELECT c.ID FROM G_USERS u LEFT JOIN C_DETAILS c ON c.WHO_ID = u.CODE", false},
      // (6) several statements
      {"two statements", "SELECT ID FROM E_STUDENTS; DELETE FROM G_SETTINGS", true},
      {"a semicolon in a literal", "SELECT ID FROM E_STUDENTS WHERE NAME <> ';'", false},
      // (7) vector values that are no integers
      {"expression as a code", "UPDATE E_STUDENTS SET UNV=1, FAC=1+1, MJR=1, SPC=0, SPZ=0 WHERE ID=" + other, true},
      {"no statement", "EXECUTE BLOCK AS BEGIN END", true},
  };
  const QString settings = Direct("SELECT COUNT(*) FROM G_SETTINGS");
  const QString students = Direct("SELECT ID, NAME, FAC FROM E_STUDENTS ORDER BY ID");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString out = DBAccessCUBE().ApplyRights(c.Sql);
    EXPECT_EQ(out.isEmpty(), c.Refused) << out.toStdString();
    if (out.isEmpty()) continue;
    // What the rewritten statement reads stays inside faculty 1.
    const TIDs got = DirectIDs(out);
    for (const QString& id : got)
      if (!id.isEmpty()) EXPECT_TRUE(faculty1.contains(id)) << id.toStdString() << " " << out.toStdString();
    // A left join keeps every row it joins to; only the joined table's
    // columns are limited.
    if (QString(c.Name).startsWith("left join"))
      EXPECT_EQ(Direct("SELECT COUNT(*) FROM (" + out + ") q"), Direct("SELECT COUNT(*) FROM G_USERS")) << out.toStdString();
  }
  // An update with a true tail, sent as the user: the record it names lies
  // outside his reads, so the filter lets it go on, and the server, which
  // runs it as him, changes no row of a faculty he only reads.
  ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + other + " or 'a'='A'");
  EXPECT_EQ(Direct("SELECT COUNT(*) FROM G_SETTINGS"), settings);
  EXPECT_EQ(Direct("SELECT ID, NAME, FAC FROM E_STUDENTS ORDER BY ID"), students);
}

// The same shapes under a template that may edit faculty 1 but not its
// major 3 (an inverted row): the refusals come from the statement checks,
// not from missing write rights. A statement the filter lets through would
// be run as it came out of it; nothing is written.
TEST_P(DataRightsTest, StatementChecksHoldUnderAnEditTemplate) {
  LoginAs("R_FAC1_EDIT");
  if (HasFatalFailure()) return;
  const QString own = FirstID("E_STUDENTS", "UNV = 1 AND FAC = 1 AND MJR = 1");
  ASSERT_FALSE(own.isEmpty());
  struct TCase {
    const char* Name;
    QString Sql;
    bool Refused;
  };
  // A change of the vector names all of it.
  const QString set =
      "UPDATE E_STUDENTS SET UNV=1, FAC=1, SPC=0, SPZ=0, DUNV=0, DFAC=0, DINS=0, BRANCH=0, STYP=0, SSYS=0, SEMNO=1, MJR=";
  const TCase cases[] = {
      // Plain edits inside the rights pass: what follows is refused by its shape.
      {"a permitted update", set + "2 WHERE ID=" + own, false},
      {"an expression giving the inverted major", set + "1+2 WHERE ID=" + own, true},
      {"the inverted major as a decimal text", set + "'3.0' WHERE ID=" + own, true},
      {"update from over permitted rows",
       "UPDATE E_STUDENTS SET NAME='x' FROM G_USERS WHERE E_STUDENTS.ID=" + own + " AND G_USERS.CODE=1", true},
  };
  const QString students = Direct("SELECT ID, NAME, FAC, MJR FROM E_STUDENTS ORDER BY ID");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    const QString out = DBAccessCUBE().ApplyRights(c.Sql);
    EXPECT_EQ(out.isEmpty(), c.Refused) << out.toStdString() << Msgs->Boxes().join('\n').toStdString() << " vector "
                                        << DBAccessCUBE().GetAccVectFields("E_STUDENTS").toStdString();
    if (!out.isEmpty() && c.Refused) DirectOk(out);
  }
  EXPECT_EQ(Direct("SELECT ID, NAME, FAC, MJR FROM E_STUDENTS ORDER BY ID"), students);
}

// An INSERT of several records under a template that may add to faculty 1:
// each record is checked, so one outside the rights refuses the whole
// statement, which is never sent, although its first record alone passes.
TEST_P(DataRightsTest, EveryRecordOfAnInsertIsChecked) {
  if (DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN = 'R_FAC1_ADD'") == "0") {
    DirectOk("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (92, 'Wydzial 1: dodawanie', 'R_FAC1_ADD', 0)");
    DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 3, 1, 1, "
             "'-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_FAC1_ADD' AND a.KIND = 0 AND "
             "t.TABNAME = 'E_STUDENTS'");
    DirectOk("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT 'R_FAC1_ADD', "
             "'Wydzial', 'Dodawanie', 0, a.CD, f.CD FROM DIC_ACCTEMPL a, DIC_ACCTEMPL f WHERE a.SHT = 'R_FAC1_ADD' AND "
             "a.KIND = 0 AND f.SHT = 'DZIEKANAT' AND f.KIND = 1");
  }
  LoginAs("R_FAC1_ADD");
  if (HasFatalFailure()) return;
  const QString head = "INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) VALUES ";
  const QString first = "(1, '990011', 'Pierwszy', 1, 1)";
  struct TCase {
    const char* Name;
    QString Sql;
    bool Refused;
  };
  const TCase cases[] = {
      {"the first record alone", head + first, false},
      {"two records inside", head + first + ", (1, '990012', 'Drugi', 1, 2)", false},
      {"the second record outside", head + first + ", (1, '990012', 'Drugi', 2, 1)", true},
      {"the second of three outside", head + first + ", (1, '990012', 'Drugi', 2, 1), (1, '990013', 'Trzeci', 1, 1)",
       true},
      {"the last outside, written without blanks", head + first + ",(1,'990012','Drugi',1,1),(1,'990013','Trzeci',3,1)",
       true},
  };
  const QString students = Direct("SELECT ID, NAME, FAC, MJR FROM E_STUDENTS ORDER BY ID");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    const QString out = DBAccessCUBE().ApplyRights(c.Sql);
    EXPECT_EQ(out.isEmpty(), c.Refused) << out.toStdString() << Msgs->Boxes().join('\n').toStdString();
    if (!c.Refused) continue;
    // Sent as the program sends it: the filter cancels it, nothing is written.
    EXPECT_TRUE(SQLInsertUpdate(QStringLiteral("ID_TEST"), c.Sql).isEmpty());
  }
  EXPECT_EQ(Direct("SELECT ID, NAME, FAC, MJR FROM E_STUDENTS ORDER BY ID"), students);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME IN ('Pierwszy', 'Drugi', 'Trzeci')"), "0");
}

// A reload that fails on the way keeps the rights the session had.
TEST_P(DataRightsTest, FailedReloadKeepsTheRights) {
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  TDBAccessCUBE& cube = DBAccessCUBE();
  const int rows = cube.RowCount();
  ASSERT_GT(rows, 0);
  const auto before = ClientIDs("E_STUDENTS");
  ASSERT_TRUE(before.has_value());
  // The rights rows refused by the server, or a row cut short.
  for (const char* reply : {"ERROR{#}B021:odmowa{#}", "OK{#}1{#}2{#}{|}NONEXT{#}"}) {
    SCOPED_TRACE(reply);
    Script("02", Postgres() ? "*g_db_access*" : "*G_DB_ACCESS*", reply);
    EXPECT_FALSE(cube.Load());
    Server->Control("script-clear");
    EXPECT_TRUE(cube.Loaded());
    EXPECT_EQ(cube.RowCount(), rows);
    EXPECT_EQ(ClientIDs("E_STUDENTS"), before);
    EXPECT_FALSE(ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + FirstID("E_STUDENTS", "FAC = 1")));
  }
}

// A refused edit explains itself in the refusal window: the table, the
// operation, the field and the value allowed (the value used stays the
// server's: the record lies outside the user's reads). Asked not
// to tell again, the window stays away for that table, and the edits stay
// refused.
TEST_P(DataRightsTest, RefusalWindowTellsOnceWhenAskedAndTheEditStaysRefused) {
  LoginAs("R_FAC1_EDIT");
  if (HasFatalFailure()) return;
  InstallDataRights();
  QStringList lines;
  QImage image;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& w = dynamic_cast<TfrmDBNoAccess&>(F);
    lines = QStringList{w.Caption(), w.labInfo3->Caption(), w.labTable->Caption(), w.labDescr->Caption(),
                        w.labField->Caption(), w.labValueWrong->Caption(), w.labValueGood->Caption()};
    const QString file = TestEnv::BinaryDir() + QStringLiteral("/tests/security/db-no-access-%1.png")
                                                    .arg(Postgres() ? "pg" : "fb");
    UiTest::GrabToPng(&F, file);
    image = QImage(file);
    w.chbDontShow->SetChecked(true);
    F.SetModalResult(mrOk);
  });
  const QStringList others = DirectIDs("E_STUDENTS", "FAC = 2").values();
  ASSERT_GE(others.size(), 2);
  const QString before0 = Descr("E_STUDENTS", others[0]), before1 = Descr("E_STUDENTS", others[1]);
  EXPECT_FALSE(ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + others[0]));
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(lines, (QStringList{"Ostrzeżenie", "Brak uprawnień do edycji danych", "Tabela : E_STUDENTS",
                                "Opis : Studenci", "Pole naruszające upr. : FAC (kod wydziału)", "Użyta wartość : - - -",
                                "Wartość poprawna : 1"}));
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(450, 270));
  EXPECT_EQ(Descr("E_STUDENTS", others[0]), before0);

  EXPECT_FALSE(ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + others[1]));
  EXPECT_EQ(responder.Calls(), 1) << "the table was suppressed";
  EXPECT_EQ(Descr("E_STUDENTS", others[1]), before1);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// A record the user's reads do not reach (the server's read rights keep it
// from him) still has its edit, delete and view refused and explained: the
// server judges the record the condition names by its key, and tells the
// field that refuses it and the template's value, never the record's own.
TEST_P(DataRightsTest, ARecordTheUserCannotReadIsJudgedByTheServer) {
  LoginAs("R_FAC1_EDIT");
  if (HasFatalFailure()) return;
  const QString id = FirstID("E_STUDENTS", "FAC = 2");
  ASSERT_FALSE(id.isEmpty());
  HideStudentsFromUsers("FAC = 2", {"SELECT *E_STUDENTS*ID=" + id + "{#}*", "SELECT *E_STUDENTS*'" + id + "')*"},
                        {"OK{#}NONEXT{#}", "OK{#}NONEXT{#}"});
  {
    TBypassDataRightsScope bypass;
    ASSERT_EQ(ClientIDs("E_STUDENTS", "ID=" + id), TIDs()) << "the user's own read sees the record";
  }
  InstallDataRights();
  QStringList windows;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& w = dynamic_cast<TfrmDBNoAccess&>(F);
    windows << QStringList{w.labInfo3->Caption(), w.labField->Caption(), w.labValueWrong->Caption(),
                           w.labValueGood->Caption()}
                   .join(" | ");
    F.SetModalResult(mrOk);
  });
  const QString before = Descr("E_STUDENTS", id);
  EXPECT_FALSE(ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + id));
  EXPECT_FALSE(ClientUpdate("E_STUDENTS", "NAME='x'", "(ID = '" + id + "')"));
  EXPECT_FALSE(DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, "E_STUDENTS", "ID=" + id, true));
  EXPECT_FALSE(DBAccessCUBE().OperationGranted(TRecordOperationType::rotView, "E_STUDENTS", "ID=" + id, true));
  EXPECT_EQ(Descr("E_STUDENTS", id), before);
  const QString field = " | Pole naruszające upr. : FAC (kod wydziału) | Użyta wartość : - - - | Wartość poprawna : 1";
  EXPECT_EQ(windows, QStringList({"Brak uprawnień do edycji danych" + field, "Brak uprawnień do edycji danych" + field,
                                  "Brak uprawnień do usuwania danych" + field, "Brak uprawnień do podglądu danych" + field}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // A condition that names no record refuses nothing: the statement goes
  // on to the server as before.
  const QString none = DirectValue("SELECT MAX(ID) + 1000 FROM E_STUDENTS");
  EXPECT_TRUE(ClientUpdate("E_STUDENTS", "NAME='x'", "ID=" + none));
  EXPECT_EQ(windows.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Db, DataRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
