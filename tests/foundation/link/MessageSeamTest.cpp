// The foundation's layers all report through the one message seam: a
// capture installed there sees the link, the tools and the string routines.
#include <gtest/gtest.h>

#include "foundation/link/DbAP.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "tests/foundation/link/MessageRecorder.h"

namespace {

TEST(MessageSeam, LinkToolsAndStringsReportToTheCapture) {
  AP::Reset();
  TRecordedMessages boxes;
  // The link: a request with no socket, and an error reply of the server.
  AP::FreeSocket();
  QString result;
  AP::SQLSend(QStringLiteral("ID00000001"), QStringLiteral("00"), AP::MakeRequestStream(QString()), QString(), 0, 0,
              false, result);
  AP::Reset();
  AP::ShowServerError(QStringLiteral("ERROR{#}B021: conversion error from string \"x\""));
  // A tool: a table asked to delete a row it does not have.
  TTableCSV table(QStringLiteral("T"));
  table.AddColumn(QStringLiteral("ID"), QString());
  table.DeleteRow(0);
  // The string routines' error box.
  EXPECT_EQ(FormatStrArray(QStringLiteral("%s %s"), {QStringLiteral("a")}), QString());
  EXPECT_EQ(boxes->Boxes(),
            QStringList({"error: Zainicjuj zmienną AP.SocketAP",
                         "error: B021: conversion error from string \"x\"",
                         "error: Próba skasowania rekordu nr 0 a tabela (T) ma 0 rekordów!!!",
                         "error: (FormatStrArray) Numer argumentu przekracza długość tablicy !"}));
  AP::Reset();
}

}  // namespace
