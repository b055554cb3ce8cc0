// The disclosure register's list read on both databases: each demo rights
// template's account logs in through TUser and reads the list's fields over
// the list's join through the real request filter and the stand-in server.
// Whatever comes back, no PESEL of a student outside the account's rights
// may be among it.
#include "tests/security/DataRightsLoginFixture.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/tools/Tools.Security.h"
#include "security/DataShare.GUI.List.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"

#include <QSet>
#include <optional>

namespace {

class DataShareListTest : public DataRightsLoginTest {
protected:
  void TearDown() override {
    Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'LISTA%'");
    for (const auto& [id, pesel] : FPesels)
      Direct(QStringLiteral("UPDATE E_STUDENTS SET PESEL = %1 WHERE ID = %2")
                 .arg(pesel.isEmpty() || pesel == "null" ? QStringLiteral("NULL") : "'" + pesel + "'", id));
    DataRightsLoginTest::TearDown();
  }
  QList<QPair<QString, QString>> FPesels;  // (student ID, PESEL before the test)
  QSet<QString> DirectPesels(const QString& AWhere) {
    QSet<QString> out;
    for (const auto& row : BodyRows(Direct("SELECT PESEL FROM E_STUDENTS WHERE " + AWhere).toStdString()))
      if (!row.empty() && row[0] != "null") out << QString::fromStdString(row[0]);
    return out;
  }
  // The PESEL column of the list's rows as the client reads them; nullopt
  // when the read was refused.
  std::optional<QSet<QString>> ListPesels() {
    int count = 0;
    QString reply = SendSELECT(QStringLiteral("ID_TEST"), count, 0, TQueryOptions(), DataShareListFields,
                               DataShareListTable, QString());
    if (reply.isEmpty() || !IsResultOK(reply, false)) return std::nullopt;
    const int peselColumn = DataShareListColNames.split(',').indexOf(QStringLiteral(" PESEL"));
    QSet<QString> out;
    for (int k = 0; k < count; ++k) {
      QString row, field;
      CutFirstRow(reply, row);
      for (int c = 0; c <= peselColumn; ++c) CutFirstFieldOnly(row, field);
      if (!field.isEmpty() && field != QLatin1String("null")) out << field;  // a student the rights hide
    }
    return out;
  }
};

TEST_P(DataShareListTest, NoPeselOutsideTheAccountsRightsComesBack) {
  // One entry for a student of faculty 1 and one of another faculty, each
  // with a PESEL of its own.
  QSet<QString> registered;
  int n = 0;
  for (const char* student : {"UNV = 1 AND FAC = 1", "FAC <> 1"}) {
    const QString id = DirectValue(QStringLiteral("SELECT MIN(ID) FROM E_STUDENTS WHERE %1").arg(student));
    const QString pesel = QStringLiteral("9901010000%1").arg(++n);
    FPesels << qMakePair(id, DirectValue("SELECT PESEL FROM E_STUDENTS WHERE ID = " + id));
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PESEL = '%1' WHERE ID = %2").arg(pesel, id));
    DirectOk(QStringLiteral("INSERT INTO G_DATA_SHARE_REQUEST (STUDENT_ID, DIC_DATA_RECIPIENT_CD, "
                            "DIC_SHARE_DECISION_CD, SHARE_DATE, SHARE_INFO, DELETED) VALUES (%1, 1, 1, "
                            "'2026-03-02', 'LISTA', %2)")
                 .arg(id, Postgres() ? "false" : "'N'"));
    registered << pesel;
  }
  struct TCase {
    const char* Login;
    const char* Visible;  // direct condition over E_STUDENTS of the students the account may see
  };
  const TCase cases[] = {
      {"R_ALL", "1=1"},
      {"R_FAC1_READ", "UNV = 1 AND FAC = 1"},
      {"R_NO_STUDENTS", "1=0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Login);
    LoginAs(c.Login);
    if (HasFatalFailure()) return;
    const QSet<QString> visible = DirectPesels(c.Visible);
    const auto read = ListPesels();
    if (!read) {  // a refused read shows nothing, but an account that sees students must read
      EXPECT_TRUE(visible.isEmpty());
      continue;
    }
    for (const QString& pesel : *read) EXPECT_TRUE(visible.contains(pesel)) << pesel.toStdString();
    // What the account may see of the two entries does come back.
    for (const QString& pesel : registered) {
      if (visible.contains(pesel)) {
        EXPECT_TRUE(read->contains(pesel)) << pesel.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Db, DataShareListTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
