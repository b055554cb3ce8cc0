#pragma once
// The recruitment tests' login: the dictionaries read afresh, the grids'
// universal reader, and settings of the recruitment type the test gives
// (made here when the binary has none).
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/settings/taSettings.h"
#include "tests/support/LoggedInFixture.h"

class RecruitmentServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TASettings()->RecrType = QStringLiteral("1");
    TASettings()->CurEnrSem = QStringLiteral("20251");
  }
  void TearDown() override {
    if (OwnSettings) FreeTASettings();
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  bool OwnSettings = false;
};
