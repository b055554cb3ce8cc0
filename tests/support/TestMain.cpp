// Main of the test binaries that need no windows.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
  TestEnv::Prepare();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  TestEnv::SelectTestsOfSources();
  return RUN_ALL_TESTS();
}
