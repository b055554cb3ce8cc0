// Record-to-control bindings against records read through the stand-in
// server, on Firebird and on PostgreSQL: one binding per field whatever its
// letter case, the column length on edits and combo boxes only, NULL for an
// empty number of a nullable column, texts saved as typed, the not-null
// marks, and windows that never reach each other's or destroyed controls.

#include <QStringList>

#include "Components/grids/Bindings.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/controls/LigForm.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigMemo.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"

#include <gtest/gtest.h>

namespace {

// The bool parameter picks the dialect. It stays current for the whole test, so the fixture object
// inside Env can read it although gtest did not create that object.
class BindingsServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    // A fatal assertion inside Start leaves only the function it is in, so the failure has to be
    // looked for here. Form is still null after this early return.
    if (HasFatalFailure()) return;
    Env.CreateTable("T_BIND",
                "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), NUM_NULL INTEGER, NUM_REQ INTEGER NOT NULL, "
                "NOTE VARCHAR(200), FLAG CHAR(1)");
    // The row each test starts from. NUM_NULL and NUM_REQ both hold a number, so emptying them
    // later is a real change.
    ASSERT_TRUE(Env.Direct("INSERT INTO T_BIND VALUES (1, 'Ala', 5, 6, 'x', 'N')").startsWith("OK"));
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmBind");
  }
  void TearDown() override {
    // Form is null when SetUp gave up early.
    if (Form) Form->Free();
    Env.Stop();
  }
  // Gives a fresh record of row 1, owned by the caller. The check is EXPECT because gtest's fatal
  // assertions cannot be used in a function that returns a value.
  std::unique_ptr<TDbRecord> Read() {
    auto r = std::make_unique<TDbRecord>("T_BIND", "ID,NAME,NUM_NULL,NUM_REQ,NOTE,FLAG", wtEdit, false, "");
    EXPECT_TRUE(r->ReadFromTable("ID=1", ""));
    return r;
  }
  QString DirectValue(const QString& ASelect) { return Env.DirectValue(ASelect); }
  template <class T>
  T* Place(const QString& AName) {
    // The form is both owner and parent, so tests leave the control to the form's Free in
    // TearDown.
    T* c = Make<T>(Form);
    c->SetName(AName);
    c->SetParent(Form);
    return c;
  }
  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  // Collects message box texts, so a test can compare them or require that there were none.
  UiTest::MessageCapture Boxes;
};

// gtest appends this to the test name, where only letters, digits and underscores are allowed.
std::string BindingsDialect(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }

TEST_P(BindingsServerTest, OneBindingPerFieldWhateverItsLetterCase) {
  auto rec = Read();
  TBindings b;
  auto* first = Place<TLigEdit>("edFirst");
  auto* second = Place<TLigEdit>("edSecond");
  b.Add(first, "NAME", rec.get());
  // The same field in lower case finds the existing binding and swaps its control, so the count
  // stays at 1.
  b.Add(second, "name", rec.get());
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(b.Items(0).Control.Get(), second);
  EXPECT_EQ(b.Find("t_bind", "Name"), 0);
  EXPECT_EQ(b.Find("T_OTHER", "NAME"), -1);
  b.Load(rec.get());
  EXPECT_EQ(second->Text(), "Ala");
  // The first edit lost its binding to the second, so Load leaves it empty.
  EXPECT_EQ(first->Text(), "");
  // A field the record lacks, and a missing control, bind nothing.
  b.Add(first, "NO_SUCH", rec.get());
  // Both refused calls report a box, and the count of 1 shows that no half-made binding stays
  // behind.
  b.Add(nullptr, "NAME", rec.get());
  EXPECT_EQ(b.Count(), 1);
  ASSERT_EQ(Boxes.Calls().size(), 2u);
  EXPECT_EQ(Boxes.Calls()[0].Text, "DbRecord has no field: NO_SUCH!||(TBinding.Add)");
  EXPECT_EQ(Boxes.Calls()[1].Text, "AControl is nil! (TBinding.Add)");
}

TEST_P(BindingsServerTest, ColumnFactsAndMaximumLengths) {
  auto rec = Read();
  TBindings b;
  auto* edit = Place<TLigEdit>("edName");
  auto* combo = Place<TLigComboBox>("cbName");
  auto* memo = Place<TLigMemo>("mmNote");
  auto* check = Place<TLigCheckBox>("cbFlag");
  auto* num = Place<TLigEdit>("edNum");
  // Length is the column's size in characters, and 0 for the integer. Required follows NOT NULL,
  // so it is true for NUM_REQ alone.
  struct TCase {
    TControl* Control;
    const char* Field;
    bool Required;
    int Length;
  } cases[] = {
      {edit, "NAME", false, 10}, {memo, "NOTE", false, 200}, {num, "NUM_REQ", true, 0}, {check, "FLAG", false, 1},
  };
  for (const TCase& c : cases) {
    b.Add(c.Control, c.Field, rec.get());
    const int i = b.Find("T_BIND", c.Field);
    ASSERT_GE(i, 0) << c.Field;
    EXPECT_EQ(b.Items(i).FieldRequired, c.Required) << c.Field;
    EXPECT_EQ(b.Items(i).FieldLength, c.Length) << c.Field;
    EXPECT_EQ(b.Items(i).TableName, "T_BIND");
  }
  EXPECT_EQ(b.Items(b.Find("T_BIND", "NUM_REQ")).FieldType, ftInteger);
  EXPECT_EQ(edit->MaxLength(), 10);
  EXPECT_EQ(memo->MaxLength(), 200);
  EXPECT_EQ(num->MaxLength(), 0);
  // A second set is needed because adding the combo box to b under NAME would take over the edit's
  // binding.
  TBindings other;
  other.Add(combo, "NAME", rec.get());
  EXPECT_EQ(combo->MaxLength(), 10);
  EXPECT_TRUE(Boxes.Calls().empty());
  EXPECT_TRUE(FieldExists("T_BIND", "NOTE"));
  EXPECT_FALSE(FieldExists("T_BIND", "NOPE"));
}

TEST_P(BindingsServerTest, SavesNumbersAndTextsAsTheDatabaseNeedsThem) {
  auto rec = Read();
  TBindings b;
  auto* name = Place<TLigEdit>("edName");
  auto* numNull = Place<TLigEdit>("edNumNull");
  auto* numReq = Place<TLigEdit>("edNumReq");
  auto* note = Place<TLigMemo>("mmNote");
  auto* flag = Place<TLigCheckBox>("cbFlag");
  auto* label = Place<TLigLabel>("lbId");
  b.Add(name, "NAME", rec.get());
  b.Add(numNull, "NUM_NULL", rec.get());
  b.Add(numReq, "NUM_REQ", rec.get());
  b.Add(note, "NOTE", rec.get());
  b.Add(flag, "FLAG", rec.get());
  b.Add(label, "ID", rec.get());
  b.Load(rec.get());
  EXPECT_EQ(numNull->Text(), "5");
  EXPECT_EQ(label->Caption(), "1");
  name->SetText("O'Neil");
  // Both numbers are emptied, but the columns differ: the nullable one must become NULL and the
  // NOT NULL one 0.
  numNull->SetText("");
  numReq->SetText("");
  note->SetText("line 'one'\r\nline two");
  flag->SetChecked(true);
  b.Save(rec.get());
  EXPECT_EQ(rec->GetValue("NUM_NULL"), "");  // the null literal reads as empty
  // GetValue shows the null literal as an empty text, so only the field's raw value proves that
  // NULL will be written.
  EXPECT_TRUE(TDbRecord::IsNullLiteral(rec->FieldByName("NUM_NULL")->Value()));
  EXPECT_EQ(rec->GetValue("NUM_REQ"), "0");
  EXPECT_EQ(rec->GetValue("NAME"), "O'Neil");
  EXPECT_FALSE(rec->GetModified("ID"));  // the label wrote its caption back unchanged
  // Save filled just the record; the row in the table changes here, and the selects below read it
  // back past the record.
  ASSERT_TRUE(rec->InsertUpdateRecord());
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_BIND WHERE ID=1"), "O'Neil");
  EXPECT_EQ(DirectValue("SELECT NUM_REQ FROM T_BIND WHERE ID=1"), "0");
  // Counting with IS NULL lets the database decide, so an empty text cannot pass for NULL.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM T_BIND WHERE ID=1 AND NUM_NULL IS NULL"), "1");
  // The CR LF pair typed in the memo appears as {@} in the direct reply, while the quotes come
  // back single.
  EXPECT_EQ(DirectValue("SELECT NOTE FROM T_BIND WHERE ID=1"), "line 'one'{@}line two");
  auto again = Read();
  // Compared with the check box's own character for true, so the test does not fix which letter
  // that is.
  EXPECT_EQ(again->GetValue("FLAG"), flag->GetCharTrue());
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(BindingsServerTest, NotNullMarksConstantsAndMissingRecords) {
  auto rec = Read();
  TBindings b;
  b.Add(Place<TLigEdit>("edReq"), "NUM_REQ", rec.get());
  b.Add(Place<TLigEdit>("edNote"), "NOTE", rec.get());
  // NUM_REQ and NOTE are both bound and unchanged, so the NOT NULL rule alone decides which one is
  // marked.
  b.MarkNotNullFields(rec.get());
  EXPECT_TRUE(rec->GetModified("NUM_REQ"));
  EXPECT_FALSE(rec->GetModified("NOTE"));
  // 12 characters against VARCHAR(10) bring a warning, yet the binding is still made, as the Find
  // at the end shows.
  b.Add(QString("ABCDEFGHIJKL"), "NAME", rec.get());
  // A name of blanks counts as empty and is refused.
  b.Add(QString("short"), "  ", rec.get());
  b.Load(nullptr);
  b.Save(nullptr);
  // The boxes come in call order: the long constant, the blank name, Load, then Save.
  ASSERT_EQ(Boxes.Calls().size(), 4u);
  EXPECT_EQ(Boxes.Calls()[0].Text,
            "[big]Constant value: [b]ABCDEFGHIJKL[/b] for field [b]NAME[/b]is longer than max. field length: "
            "[b]10[/b][/big]||||TBindings.Add");
  EXPECT_EQ(Boxes.Calls()[1].Text, "AFieldName is empty! (TBinding.Add)");
  EXPECT_EQ(Boxes.Calls()[2].Text, "TBindings.Load  :  DbRecord was NOT initiated (DbRecord = NIL)");
  EXPECT_EQ(Boxes.Calls()[3].Text, "TBindings.Save  :  DbRecord was NOT initiated (DbRecord = NIL)");
  const int i = b.Find("T_BIND", "NAME");
  ASSERT_GE(i, 0);
  EXPECT_EQ(b.Items(i).BindingType, btConstant);
}

TEST_P(BindingsServerTest, WindowsReachOnlyTheirOwnLivingControls) {
  // Two records of the same row, so a value crossing between the windows would show as something
  // other than Ala.
  auto recA = Read();
  auto recB = Read();
  TBindings windowA, windowB;
  auto* nameA = Place<TLigEdit>("edNameA");
  auto* nameB = Place<TLigEdit>("edNameB");
  windowA.Add(nameA, "NAME", recA.get());
  windowB.Add(nameB, "NAME", recB.get());
  nameA->SetText("Ewa");
  nameB->SetText("Iza");
  windowA.Save(recA.get());
  EXPECT_EQ(recA->GetValue("NAME"), "Ewa");
  EXPECT_EQ(recB->GetValue("NAME"), "Ala");
  // The control goes with its window; its binding stays and is passed over.
  nameB->Free();
  windowB.Load(recB.get());
  windowB.Save(recB.get());
  EXPECT_EQ(recB->GetValue("NAME"), "Ala");
  // The binding's reference to the control turned null by itself when the control was freed, which
  // is how Load and Save can pass it over.
  EXPECT_EQ(windowB.Items(0).Control.Get(), nullptr);
  // A record of another table leaves these bindings alone.
  TDbRecord other("T_OTHER", "NAME", wtAdd, false, "");
  // This record has a NAME field too, so the table name alone keeps Ewa out of it.
  windowA.Save(&other);
  EXPECT_EQ(other.GetValue("NAME"), "");
  EXPECT_TRUE(Boxes.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, BindingsServerTest, ::testing::Values(false, true), BindingsDialect);

}  // namespace
