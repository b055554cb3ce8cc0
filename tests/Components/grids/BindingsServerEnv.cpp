/*
 * Lends the SQL layer's server fixture to tests that have another base class, by holding it as an
 * ordinary member object and forwarding calls to it. gtest does not manage an object made this
 * way, so Start and Stop run its SetUp and TearDown by hand. Replies and log entries are turned
 * from std::string into Qt strings on the way out.
 */
#include "tests/Components/grids/BindingsServerEnv.h"

#include "tests/foundation/sql/SqlServerFixture.h"

// The SQL layer's fixture, run by hand; it takes the dialect from the
// parameter of the test that is running.
class TBindingsServerEnv::TImpl : public SqlServerTest {
public:
  // TestBody is pure virtual in gtest, so make_unique could not create the class without this
  // empty body.
  void TestBody() override {}
  using SqlServerTest::CreateTable;
  using SqlServerTest::Direct;
  using SqlServerTest::SetUp;
  using SqlServerTest::TearDown;
  using SqlServerTest::ClearLog;
  using SqlServerTest::Server;
};

TBindingsServerEnv::TBindingsServerEnv() : F(std::make_unique<TImpl>()) {}
// Defaulted here because unique_ptr can delete TImpl only where the type is complete.
TBindingsServerEnv::~TBindingsServerEnv() = default;

void TBindingsServerEnv::Start() { F->SetUp(); }
void TBindingsServerEnv::Stop() { F->TearDown(); }
QString TBindingsServerEnv::Direct(const QString& ASql) { return F->Direct(ASql); }
void TBindingsServerEnv::CreateTable(const QString& AName, const QString& AColumns) { F->CreateTable(AName, AColumns); }

std::vector<QStringList> TBindingsServerEnv::DirectRows(const QString& ASelect) {
  std::vector<QStringList> out;
  for (const auto& row : BodyRows(F->Direct(ASelect).toStdString())) {
    QStringList r;
    for (const auto& v : row) r << QString::fromStdString(v);
    out.push_back(r);
  }
  return out;
}

QString TBindingsServerEnv::DirectValue(const QString& ASelect) {
  const auto rows = DirectRows(ASelect);
  // The rows are tested first, so rows[0] is not touched when the select gave none.
  return rows.empty() || rows[0].empty() ? QString("<no row>") : rows[0][0];
}

std::vector<TBindingsServerEnv::TStatement> TBindingsServerEnv::Statements() {
  std::vector<TStatement> out;
  for (const auto& e : F->Server->RequestLog())
    if (e.Code == "02")
      out.push_back({QString::fromStdString(e.StatementId), QString::fromStdString(e.RowLimit),
                     QString::fromStdString(e.Body)});
  return out;
}

void TBindingsServerEnv::ClearLog() { F->ClearLog(); }
