/*
 * Starts the dictionary code on top of the logged-in server test and takes it down again before
 * the base fixture goes. The helpers let a test work from both ends: statements sent directly to
 * the server, the log of what a window requested, and the event loop that lets a grid fill.
 */
#include "tests/dictionaries/DictionaryWindowsFixture.h"

#include <QDir>

#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "platform/ui/Printers.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

void DictionaryWindowsTest::SetUp() {
  SqlServerTest::SetUp();
  // A fatal failure in the base SetUp leaves only that function, so without this check the
  // dictionaries would start with no working session.
  if (HasFatalFailure()) return;
  DictionariesStartUp();
  InstallUniversalGridHooks();
  Printer()->SetPrinterIndex(0);
}

void DictionaryWindowsTest::TearDown() {
  Server->Control("clear");
  Server->Control("script-clear");
  GlobalReadCachedRows = nullptr;
  GlobalFillCachedRows = nullptr;
  DictionariesShutDown();
  SqlServerTest::TearDown();
}

void DictionaryWindowsTest::DirectOk(const QString& ASql) {
  const QString reply = Direct(ASql);
  ASSERT_TRUE(reply.startsWith("OK")) << ASql.toStdString() << "\n" << reply.toStdString();
}

QString DictionaryWindowsTest::DirectValue(const QString& ASql) {
  const auto rows = BodyRows(Direct(ASql).toStdString());
  return rows.empty() || rows[0].empty() ? QString() : QString::fromStdString(rows[0][0]);
}

QStringList DictionaryWindowsTest::Sent(const QString& AText) {
  QStringList out;
  for (const auto& e : Server->RequestLog()) {
    const QString body = QString::fromStdString(e.Body);
    if (e.Code == "02" && body.contains(AText, Qt::CaseInsensitive))
      out << QString::fromStdString(e.StatementId) + u'|' + body;
  }
  return out;
}

void DictionaryWindowsTest::WaitForRows(TLigGrid* AGrid) {
  // The wait gives up after 500 rounds without failing, so a grid that stays empty shows up in the
  // caller's own checks.
  for (int i = 0; i < 500 && AGrid->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
  UiTest::ProcessEvents();
}

void DictionaryWindowsTest::Grab(TControl* AControl, const QString& AName) {
  const QString dir = TestEnv::BinaryDir() + QStringLiteral("/grabs");
  QDir().mkpath(dir);
  UiTest::GrabToPng(AControl, dir + u'/' + AName + QStringLiteral(".png"));
}
