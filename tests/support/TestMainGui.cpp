// Main of the test binaries that show windows (offscreen).
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
  TestEnv::Prepare();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  TestEnv::SelectTestsOfSources();
  return RUN_ALL_TESTS();
}
