#pragma once
// The didactic student list's tests on both databases: each database's own
// code lists, the universal grid reader, and no album remembered from an
// earlier case.

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/main/taMain.h"
#include "tests/support/LoggedInFixture.h"

// A case of the list starts and ends with these (also under a fixture
// that logs in otherwise).
inline void BeginDidListCase() {
  InstallUniversalGridHooks();
  TDicLibrary::Instance().Clear();
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  CurrentStudentAlbum.clear();
}
inline void EndDidListCase() {
  GlobalReadCachedRows = nullptr;
  GlobalFillCachedRows = nullptr;
  CurrentStudentAlbum.clear();
}

class DidListTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    BeginDidListCase();
  }
  void TearDown() override {
    EndDidListCase();
    LoggedInTest::TearDown();
  }
};
