// The data-set layer: fields of an open set, cursor moves and their ends,
// the buffer window of a link and what each move tells it, controls
// disabled and enabled, and sources, sets and links freed in any order.

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

namespace {

// Records "ID, NAME" 1..ACount, NAME of record 2 null.
TRecordSet Numbered(int ACount) {
  TRecordSet r;
  r.FieldNames = {"ID", "NAME"};
  for (int i = 1; i <= ACount; ++i) r.Records.push_back({QString::number(i), i == 2 ? QString() : "n" + QString::number(i)});
  return r;
}

// A link that writes down what it hears, with the window it sees then.
class TProbeLink : public TDataLink {
public:
  QStringList Heard;
  void ActiveChanged() override { Heard << QString("active %1").arg(Active()); }
  void DataSetScrolled(int ADistance) override {
    Heard << QString("scrolled %1 at %2/%3").arg(ADistance).arg(ActiveRecord()).arg(RecordCount());
  }
  void RecordChanged(TField* AField) override { Heard << (AField ? "record " + AField->FieldName() : "record all"); }
  QStringList Take() {
    QStringList out = Heard;
    Heard.clear();
    return out;
  }
};

// A component that hears of freed components.
class TWatcher : public TComponent {
public:
  using TComponent::TComponent;
  std::vector<TComponent*> Removed;

protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == opRemove) Removed.push_back(AComponent);
  }
};

class DataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    Set = std::make_unique<TDataSet>(nullptr);
    Set->SetRecords(Numbered(10));
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Set.get());
  }
  std::unique_ptr<TDataSet> Set;
  std::unique_ptr<TDataSource> Source;
};

TEST_F(DataSetTest, FieldsExistWhileOpen) {
  EXPECT_EQ(Set->FieldCount(), 0);
  EXPECT_EQ(Set->FindField("ID"), nullptr);
  Set->Open();
  ASSERT_EQ(Set->FieldCount(), 2);
  TField* name = Set->FieldByName(" name ");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->FieldName(), "NAME");
  EXPECT_EQ(name->Index(), 1);
  EXPECT_EQ(name->DataSet(), Set.get());
  EXPECT_EQ(name->DisplayText(), "n1");
  Set->Next();
  EXPECT_TRUE(name->IsNull());
  EXPECT_EQ(name->DisplayText(), "");
  EXPECT_EQ(Set->Fields(0)->DisplayText(), "2");
  EXPECT_EQ(Set->Fields(2), nullptr);
  EXPECT_THROW(Set->FieldByName("SURNAME"), EDatabaseError);
  EXPECT_THROW(Set->SetRecords(Numbered(1)), EDatabaseError);
  Set->Close();
  EXPECT_EQ(Set->FieldCount(), 0);
  EXPECT_EQ(Set->RecNo(), 0);
}

TEST_F(DataSetTest, RefusesToOpenWithARepeatedFieldName) {
  TRecordSet r;
  r.FieldNames = {"ID", "Id"};
  r.Records.push_back({"1", "2"});
  TDataSet set(nullptr);
  set.SetRecords(r);
  EXPECT_THROW(set.Open(), EDatabaseError);
  EXPECT_FALSE(set.Active());
  EXPECT_EQ(set.FieldCount(), 0);
}

TEST_F(DataSetTest, CursorMovesAndEnds) {
  struct TStep {
    const char* Move;
    int RecNo;
    bool Bof, Eof;
  };
  const std::vector<TStep> steps = {
      {"open", 1, true, false},  {"prior", 1, true, false}, {"next", 2, false, false}, {"by 5", 7, false, false},
      {"by 9", 10, false, true}, {"next", 10, false, true}, {"prior", 9, false, false}, {"by -20", 1, true, false},
      {"last", 10, false, true}, {"first", 1, true, false},
  };
  for (const TStep& s : steps) {
    const QString m = s.Move;
    if (m == "open") Set->Open();
    else if (m == "next") Set->Next();
    else if (m == "prior") Set->Prior();
    else if (m == "first") Set->First();
    else if (m == "last") Set->Last();
    else Set->MoveBy(m.mid(3).toInt());
    EXPECT_EQ(Set->RecNo(), s.RecNo) << s.Move;
    EXPECT_EQ(Set->Bof(), s.Bof) << s.Move;
    EXPECT_EQ(Set->Eof(), s.Eof) << s.Move;
  }
  TDataSet empty(nullptr);
  empty.SetRecords({{"ID"}, {}});
  empty.Open();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecNo(), 0);
  empty.Next();
  EXPECT_EQ(empty.MoveBy(3), 0);
  EXPECT_EQ(empty.Fields(0)->DisplayText(), "");
}

TEST_F(DataSetTest, WindowSlidesByTheLeastDistance) {
  TProbeLink link;
  link.SetBufferCount(3);
  link.SetDataSource(Source.get());
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.RecordCount(), 0);
  EXPECT_TRUE(link.Bof() && link.Eof());
  Set->Open();
  EXPECT_EQ(link.Take(), QStringList({"active 1"}));
  EXPECT_EQ(link.RecordCount(), 3);
  struct TStep {
    const char* Move;
    QStringList Heard;
  };
  const std::vector<TStep> steps = {
      {"next", {"scrolled 0 at 1/3"}},  {"next", {"scrolled 0 at 2/3"}}, {"next", {"scrolled 1 at 2/3"}},
      {"last", {"scrolled 6 at 2/3"}},  {"prior", {"scrolled 0 at 1/3"}}, {"first", {"scrolled -7 at 0/3"}},
      {"first", {}},                    {"prior", {}},
  };
  for (const TStep& s : steps) {
    const QString m = s.Move;
    if (m == "next") Set->Next();
    else if (m == "prior") Set->Prior();
    else if (m == "first") Set->First();
    else Set->Last();
    EXPECT_EQ(link.Take(), s.Heard) << s.Move;
  }
}

TEST_F(DataSetTest, WiderBufferGrowsUpwardsFirstAndActiveRecordMovesQuietly) {
  TProbeLink link;
  link.SetBufferCount(3);
  link.SetDataSource(Source.get());
  Set->Open();
  Set->Last();
  link.Take();
  // Records 8..10 in the window; five wide it holds 6..10.
  link.SetBufferCount(5);
  EXPECT_EQ(link.RecordCount(), 5);
  EXPECT_EQ(link.ActiveRecord(), 4);
  link.SetActiveRecord(0);
  EXPECT_EQ(Set->RecNo(), 6);
  EXPECT_EQ(Set->FieldByName("ID")->DisplayText(), "6");
  link.SetActiveRecord(5);  // outside: nothing
  EXPECT_EQ(Set->RecNo(), 6);
  // Wider than the set: everything, from the first record.
  link.SetBufferCount(20);
  EXPECT_EQ(link.RecordCount(), 10);
  EXPECT_EQ(link.ActiveRecord(), 5);
  // Narrower: the cursor stays in the window.
  link.SetBufferCount(2);
  EXPECT_EQ(link.RecordCount(), 2);
  EXPECT_EQ(link.ActiveRecord(), 1);
  EXPECT_EQ(link.Take(), QStringList());
  // A link joining an open set finds the cursor in a full window.
  TProbeLink late;
  late.SetBufferCount(4);
  Set->Last();
  late.SetDataSource(Source.get());
  EXPECT_EQ(late.Take(), QStringList({"active 1"}));
  EXPECT_EQ(late.RecordCount(), 4);
  EXPECT_EQ(late.ActiveRecord(), 3);
}

TEST_F(DataSetTest, DisabledControlsHearOnceWhenEnabled) {
  TProbeLink link;
  link.SetDataSource(Source.get());
  Set->Open();
  link.Take();
  Set->DisableControls();
  Set->DisableControls();
  Set->Next();
  Set->Last();
  Set->EnableControls();
  EXPECT_EQ(link.Take(), QStringList());
  Set->EnableControls();
  EXPECT_EQ(link.Take(), QStringList({"record all"}));
  // Nothing moved: nothing to tell.
  Set->DisableControls();
  Set->EnableControls();
  EXPECT_EQ(link.Take(), QStringList());
  // Closed meanwhile: the link hears the change of state, not the moves.
  Set->DisableControls();
  Set->First();
  Set->Close();
  EXPECT_FALSE(link.Active());
  Set->EnableControls();
  EXPECT_EQ(link.Take(), QStringList({"active 0"}));
  EXPECT_FALSE(Set->ControlsDisabled());
  Set->EnableControls();  // one too many: ignored
  EXPECT_FALSE(Set->ControlsDisabled());
}

TEST_F(DataSetTest, SourcesSetsAndLinksFreedInAnyOrder) {
  Set->Open();
  TProbeLink link;
  link.SetDataSource(Source.get());
  EXPECT_EQ(link.Take(), QStringList({"active 1"}));
  EXPECT_EQ(link.DataSet(), Set.get());

  // The set goes: the link hears it, the source shows none.
  Set.reset();
  EXPECT_EQ(link.Take(), QStringList({"active 0"}));
  EXPECT_EQ(Source->DataSet(), nullptr);
  EXPECT_EQ(link.DataSet(), nullptr);

  // Another set through the same source; then the source goes, and whoever
  // asked hears of it.
  TDataSet other(nullptr);
  other.SetRecords(Numbered(2));
  other.Open();
  Source->SetDataSet(&other);
  EXPECT_EQ(link.Take(), QStringList({"active 1"}));
  TWatcher watcher(nullptr);
  auto* source = new TDataSource(nullptr);
  watcher.FreeNotification(source);
  link.SetDataSource(source);
  EXPECT_EQ(link.Take(), QStringList({"active 0"}));
  source->SetDataSet(&other);
  EXPECT_EQ(link.Take(), QStringList({"active 1"}));
  source->Free();
  EXPECT_EQ(link.Take(), QStringList({"active 0"}));
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_EQ(watcher.Removed, std::vector<TComponent*>({source}));
  other.Next();
  EXPECT_EQ(link.Take(), QStringList());

  // A link freed before its source and set leaves nothing behind.
  {
    TProbeLink shortLived;
    shortLived.SetDataSource(Source.get());
  }
  other.Last();
  Source->SetDataSet(nullptr);
}

}  // namespace
