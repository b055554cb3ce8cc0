#pragma once
// What the table and record tests share: the message functions recorded for
// the life of a test, and a table filled from a reply body as a read fills it.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "tests/platform/sql/QStringPrint.h"

class MessagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Messages = std::make_shared<TMessageRecorder>();
    SetMessages(Messages);
    SQLUserCodeHook = [] { return QStringLiteral("77"); };
  }
  void TearDown() override {
    SetMessages(nullptr);
    SQLUserCodeHook = nullptr;
  }
  QStringList Errors() const { return Messages->Of("error"); }
  QStringList Warnings() const { return Messages->Of("warning"); }

  std::shared_ptr<TMessageRecorder> Messages;
};

// A table described by the arguments and filled from ABody (rows of a reply
// without its status field), its cursor on the first row.
inline std::unique_ptr<TDbTable> FilledTable(const QString& ATable, const QString& AFields, const QString& AKeys,
                                             const QString& ABody, TTableMode AMode = tmSimple) {
  auto t = std::make_unique<TDbTable>(ATable, AFields, AKeys, QString(), QString());
  t->SetTableMode(AMode);
  bool noNext = false;
  t->AddRowsFromReply(ABody, 0, noNext);
  t->FinishRead();
  return t;
}
