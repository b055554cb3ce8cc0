#pragma once
// Shared pieces of the printout engine tests: the decimal separator under
// which a table runs, and readable texts in failure messages.

#include "platform/core/SysUtils.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/text/QStringPrint.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Texts streamed into failure messages.
inline std::ostream& operator<<(std::ostream& AOut, const QString& S) { return AOut << S.toStdString(); }

// Every message of a test recorded instead of shown.
class WithMessages : public ::testing::Test {
protected:
  std::shared_ptr<TMessageRecorder> Recorder = std::make_shared<TMessageRecorder>();
  void SetUp() override { SetMessages(Recorder); }
  void TearDown() override { SetMessages(nullptr); }
};

// Sets the program's decimal separator for as long as it lives.
class SeparatorScope {
public:
  explicit SeparatorScope(QChar ASep) : FSaved(FormatSettings()) { FormatSettings().DecimalSeparator = ASep; }
  ~SeparatorScope() { FormatSettings() = FSaved; }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
  TFormatSettings FSaved;
};

// Tables write "~" where the system decimal separator stands.
inline QString WithSep(const QString& S) {
  return QString(S).replace(u'~', FormatSettings().DecimalSeparator);
}

// A table run once with each separator.
class BothSeparators : public ::testing::TestWithParam<QChar> {
protected:
  SeparatorScope FScope{GetParam()};
};

inline std::string SeparatorName(const ::testing::TestParamInfo<QChar>& AInfo) {
  return AInfo.param == u',' ? "comma" : "dot";
}

#define TARVO_BOTH_SEPARATORS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Separators, Suite, ::testing::Values(QChar(u','), QChar(u'.')), SeparatorName)
