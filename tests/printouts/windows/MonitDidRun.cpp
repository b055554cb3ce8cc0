/*
 * Runs the didactics printout window with given parameters, saves pictures of its controls and
 * prepares the gateways and dictionary caches such a run relies on, so that the tests of the
 * single kinds share these steps.
 */
#include "tests/printouts/windows/MonitDidRun.h"

#include <QDir>
#include <gtest/gtest.h>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/ui/UiTest.h"
#include "printouts/windows/taReportsMonitDid.h"

bool RunMonitDidKind(const QStringList& AParams) {
  auto* w = Make<TfrmMonitDid>(nullptr);
  w->FMonitParams = AParams;
  // Blocks until the window is closed, so a window that asks something needs a responder set by
  // the caller beforehand.
  const bool ok = w->ShowModal() == mrOk;
  w->Free();
  return ok;
}

void GrabPage(TControl* AControl, const QString& AName, bool APostgres) {
  const QImage shot = UiTest::Grab(AControl);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (APostgres ? "-pg.png" : "-fb.png")));
}

void SetUpTeacherGateways() {
  TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  TTeacherGatewayFactory::SetUp("TTeacherGateway");
  TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
}

void RefreshDictionaries() {
  TPseudoDicLibrary::Instance().Refresh();
  TDicLibrary::Instance().Clear();
}
