// The publishers of a result table and of a record into the printout
// variable store: names, renames, exclusions and null texts.

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Print.h"

#include <gtest/gtest.h>

namespace {

class PrintDataTest : public ::testing::Test {
protected:
  void SetUp() override { Capture.Responder = [](const TMessageCall&) { return int(mrOk); }; }
  void TearDown() override { VariableCUBE().RemoveVariablesInGroup("VARGRP_TEST"); }
  QStringList Boxes() const {
    QStringList texts;
    for (const TMessageCall& c : Capture.Calls())
      if (!c.Function.contains("Wait")) texts << c.Text;
    return texts;
  }
  UiTest::MessageCapture Capture;
};

// ------------------------------------------------------------ publishers

// A table filled from a reply text, as a read fills it.
std::unique_ptr<TDbTable> TableOf(const QString& AFields, const QString& AKey, const QString& ABody) {
  auto t = std::make_unique<TDbTable>("T", AFields, AKey, QString(), QString());
  bool noNext = false;
  t->AddRowsFromReply(ABody, 0, noNext);
  t->FinishRead();
  return t;
}

QString ListOf(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(AName);
  return v ? v->sValue() : QStringLiteral("<none>");
}

// A DB-list variable's rows joined by CR LF.
QString Rows(const TVariable* AVariable) {
  QStringList rows;
  for (int i = 0; i < AVariable->SL->Count(); ++i) rows << (*AVariable->SL)[i];
  return rows.join("\r\n");
}

TEST_F(PrintDataTest, TablePublishingNamesNullsAndExclusions) {
  auto t = TableOf("S.NAME,COUNT(*),SUM(C.FEE) AS TOTAL,G.NAME,A,B", "A",
                   "Nowak{#}2{#}NULL{#}x{#}a1{#}b1{#}{|}Annulled{#}3{#}10{#}y{#}a2{#}b2{#}{|}NONEXT");
  ASSERT_EQ(t->Count(), 2);
  AddDBListsFromDBTable(t.get(), "A, B", "VARGRP_TEST", "---", QString());
  const struct {
    const char* Name;
    QString Lines;
  } cases[] = {
      {"NAME", "Nowak\r\nAnnulled"},  // G.NAME publishes the same name: skipped
      {"COUNT", "2\r\n3"},
      {"TOTAL", "---\r\n10"},
      {"A", "<none>"},  // excluded
      {"B", "b1\r\nb2"},  // " B" is no entry B
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TVariable* v = VariableCUBE().FindVariable(c.Name);
    if (c.Lines == "<none>") {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Rows(v), c.Lines);
  }
  AddDBListsFromDBTable(nullptr, QString(), "VARGRP_TEST", "---", QString());
  EXPECT_EQ(Boxes(), QStringList({"(AddDBListsFromDBTable) DBTab = nil !!!"}));
}

// Each column's list keeps one row a table row, so the lists stay parallel:
// a value with a line break is one row, and empty last values are kept.
TEST_F(PrintDataTest, TablePublishingKeepsOneRowARecord) {
  auto t = TableOf("NAME,NOTE", "NAME", "Nowak{#}jeden\r\ndwa{#}{|}Kowal{#}{#}{|}Lis{#}{#}{|}NONEXT");
  ASSERT_EQ(t->Count(), 3);
  AddDBListsFromDBTable(t.get(), QString(), "VARGRP_TEST", QString(), QString());
  const TVariable* names = VariableCUBE().FindVariable("NAME");
  const TVariable* notes = VariableCUBE().FindVariable("NOTE");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(names->SL->Count(), 3);
  ASSERT_EQ(notes->SL->Count(), 3);
  EXPECT_EQ((*notes->SL)[0], "jeden\r\ndwa");
  EXPECT_EQ((*notes->SL)[1], "");
  EXPECT_EQ((*notes->SL)[2], "");
  // An empty table still gives each column one empty row.
  auto empty = TableOf("NAME,NOTE", "NAME", "NONEXT");
  AddDBListsFromDBTable(empty.get(), QString(), "VARGRP_TEST", QString(), QString());
  ASSERT_EQ(VariableCUBE().FindVariable("NOTE")->SL->Count(), 1);
  EXPECT_EQ((*VariableCUBE().FindVariable("NOTE")->SL)[0], "");
}

TEST_F(PrintDataTest, TablePublishingRenames) {
  auto t = TableOf("MAJOR.NME,S.NME", "S.NME", "Informatyka{#}Jan{#}{|}NONEXT");
  AddDBListsFromDBTable(t.get(), QString(), "VARGRP_TEST", QString(), "MAJOR.NME=MAJOR_NME");
  ASSERT_NE(VariableCUBE().FindVariable("MAJOR_NME"), nullptr);
  EXPECT_EQ(Rows(VariableCUBE().FindVariable("MAJOR_NME")), "Informatyka");
  EXPECT_EQ(Rows(VariableCUBE().FindVariable("NME")), "Jan");
}

TEST_F(PrintDataTest, RecordPublishingDropsAliasesAndExclusions) {
  TDbRecord rec("E_STUDENTS", "S.NAME,S.ALBUM,G.NAME,S.PESEL", wtEdit, false, QString());
  rec.SetValue("S.NAME", "Nowak");
  rec.SetValue("S.ALBUM", "100001");
  rec.SetValue("G.NAME", "Grupa 1");
  rec.SetValue("S.PESEL", "secret");
  AddVariablesFromDBRecord(VariableCUBE(), &rec, "S.PESEL", "VARGRP_TEST");
  EXPECT_EQ(ListOf("ALBUM"), "100001");
  EXPECT_EQ(ListOf("NAME"), "Grupa 1");  // the later field replaces the earlier
  EXPECT_EQ(ListOf("PESEL"), "<none>");
  AddVariablesFromDBRecord(VariableCUBE(), nullptr, QString(), "VARGRP_TEST");
  EXPECT_EQ(Boxes(), QStringList({"(TVariableCUBE.AddVariablesFromDBRecord) DBRec = nil !!!"}));
}

}  // namespace
