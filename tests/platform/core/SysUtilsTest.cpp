#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

TEST(Exception, KeepsMessageAndClassName) {
  try {
    throw EAbort(QStringLiteral("przerwano żółć"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("przerwano żółć"));
    EXPECT_EQ(e.ClassName(), QStringLiteral("EAbort"));
    EXPECT_STREQ(e.what(), "przerwano żółć");
  }
}

TEST(Exception, AbortRaisesEAbort) { EXPECT_THROW(Abort(), EAbort); }
