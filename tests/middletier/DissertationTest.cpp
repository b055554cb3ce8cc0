// The dissertation model without a server: copies, the sections Equals
// leaves, lookups that find nothing, keys and printed numbers.
#include <gtest/gtest.h>

#include "middletier/DataModel.E.Dissertation.h"

namespace {

// The name is built from the code, so "T011" gives "Nazwisko T011"; the Serialize test looks for
// that exact text.
TTeacherPtr Teacher(int AID, const QString& ACode) {
  auto t = std::make_shared<TTeacher>();
  t->ID = AID;
  t->Code = ACode;
  t->Name = "Nazwisko " + ACode;
  return t;
}

// Builds the dissertation that most tests here start from. Its contents are fixed points for them:
// teacher keys such as "2_11", one date of type 3, and marks of types 1 and 3. Changing a type or
// an ID here means changing the expectations below as well.
std::unique_ptr<TDissertation> Sample() {
  auto d = std::make_unique<TDissertation>();
  d->ID = 7;
  d->DissertationType = 1;
  d->Semester = 20251;
  d->StudentData.ID = 3;
  d->StudentData.Name = "Kowalska";
  d->OrdinalNumber = "12";
  d->Revision = 2;
  // The promoter is stored as a teacher of type 1, which is why adding teacher 10 again with that
  // type is refused in a later test.
  d->SetPromoter(Teacher(10, "T010"));
  auto reviewer = std::make_unique<TDissertationTeacher>();
  reviewer->TeacherType = 2;
  reviewer->Teacher = Teacher(11, "T011");
  d->AddTeacher(std::move(reviewer));
  auto exam = std::make_unique<TDissertationDate>();
  exam->ID = 50;
  exam->DateType = 3;
  exam->DateValue = EncodeDate(2026, 2, 10);
  d->AddDate(std::move(exam));
  for (int type : {1, 3}) {
    auto m = std::make_unique<TDissertationMark>();
    m->MarkType = quint8(type);
    m->Mark = 4.5f;
    d->AddMark(std::move(m));
  }
  return d;
}

}  // namespace

// Each case changes a new copy of the same source, so no change carries over into the next case.
TEST(DissertationModel, EqualsLeavesTheSectionsThatDiffer) {
  struct Case {
    const char* Name;
    std::function<void(TDissertation&)> Change;
    // Section numbers expected after the comparison: 1 the plain fields, 2 teachers, 3 dates, 4
    // marks, 6 the thesis. An empty set means the two objects are equal.
    TDissFieldTypes Left;
  };
  const std::vector<Case> cases = {
      {"copy", [](TDissertation&) {}, {}},
      {"cached exam date is not copied", [](TDissertation& c) { c.CachedField.ExamDate = EncodeDate(2026, 2, 10); }, {1}},
      {"one mark's value", [](TDissertation& c) { const_cast<TDissertationMark*>(c.GetMarkByType(3))->Mark = 5; }, {4}},
      {"a mark removed", [](TDissertation& c) { c.Remove(c.GetMarkByType(1)); }, {4}},
      {"a date's value", [](TDissertation& c) { const_cast<TDissertationDate*>(c.GetDateByType(3))->DateValue = 1; }, {3}},
      {"a teacher removed", [](TDissertation& c) { c.RemoveTeacherByKey("2_11"); }, {2}},
      {"notes", [](TDissertation& c) { c.Notes = "x"; }, {1}},
      {"a thesis", [](TDissertation& c) {
         // Setting a thesis is expected to mark two sections, 1 as well as 6.
         auto t = std::make_shared<TDissertationThesis>();
         t->ID = 4;
         c.Thesis = t;
       }, {1, 6}},
  };
  std::unique_ptr<TDissertation> source = Sample();
  for (const Case& c : cases) {
    TDissertation copy(*source);
    c.Change(copy);
    // Equals has to run before ModifiedSections is read, because it narrows the set. A copy not
    // yet compared reports 1, 2, 3 and 4, as the next test shows.
    EXPECT_EQ(copy.Equals(*source), c.Left.isEmpty()) << c.Name;
    EXPECT_EQ(copy.ModifiedSections(), c.Left) << c.Name;
  }
}

TEST(DissertationModel, CopyKeepsItsOwnPartsAndSkipsTheEditState) {
  std::unique_ptr<TDissertation> source = Sample();
  source->Temporary = true;
  // The snapshot is taken while the source has no original data, then handed over to it, so the
  // copy made next has something to leave behind.
  source->SetOriginalData(std::make_unique<TDissertation>(*source));
  TDissertation copy(*source);
  EXPECT_FALSE(copy.Temporary);
  EXPECT_EQ(copy.OriginalData(), nullptr);
  EXPECT_EQ(copy.Revision, 2);
  EXPECT_TRUE(IsEmptyThesis(copy.Thesis.get())) << "the shared empty thesis is shared, not copied";
  // Compares addresses, while the next line compares content: a separate object holding the same
  // code.
  EXPECT_NE(copy.Promoter().get(), source->Promoter().get()) << "teachers are copied";
  EXPECT_EQ(copy.Promoter()->Code, "T010");
  EXPECT_EQ(copy.ModifiedSections(), (TDissFieldTypes{1, 2, 3, 4}));
}

// A failed lookup returns a shared object rather than null, so callers recognise it by address or
// through the IsNull and IsEmpty helpers. A missing delivery date reads as -1 and a missing mark
// has type 255.
TEST(DissertationModel, LookupsThatFindNothingGiveTheSharedEmptyObjects) {
  TDissertation d;
  EXPECT_EQ(d.ThesisDeliveryDate().Value(), -1.0);
  EXPECT_TRUE(IsNullTeacher(d.Reviewer()));
  EXPECT_EQ(d.GetMarkByType(4), EmptyDissertationMark());
  EXPECT_EQ(d.GetMarkByType(4)->MarkType, 255);
  EXPECT_EQ(d.GetTeacherByKey("1_5"), EmptyDissertationTeacher());
  // A value-equal object is not the shared one.
  TDissertationDate lookalike;
  EXPECT_TRUE(lookalike.Equals(*EmptyDissertationDate()));
  EXPECT_NE(&lookalike, EmptyDissertationDate());
  TDissertationThesis thesis;
  EXPECT_FALSE(IsEmptyThesis(&thesis));
}

TEST(DissertationModel, AddingRefusesTheSameTypeOrTeacherRole) {
  std::unique_ptr<TDissertation> d = Sample();
  auto second = std::make_unique<TDissertationDate>();
  second->DateType = 3;
  EXPECT_FALSE(d->AddDate(std::move(second)));
  EXPECT_EQ(d->Dates.size(), 1u);
  auto sameRole = std::make_unique<TDissertationTeacher>();
  sameRole->TeacherType = 1;
  // A new object with the promoter's ID and code, so the refusal cannot depend on comparing
  // pointers.
  sameRole->Teacher = Teacher(10, "T010");
  EXPECT_FALSE(d->AddTeacher(std::move(sameRole)));
  auto otherRole = std::make_unique<TDissertationTeacher>();
  // The same person in another role is accepted: the key becomes "4_10" instead of "1_10".
  otherRole->TeacherType = 4;
  otherRole->Teacher = Teacher(10, "T010");
  EXPECT_TRUE(d->AddTeacher(std::move(otherRole)));
  // Lives on the stack and was not added to the list, so Remove must leave both it and the two
  // listed marks alone.
  TDissertationMark stranger;
  d->Remove(&stranger);  // not listed: ignored
  EXPECT_EQ(d->Marks.size(), 2u);
}

TEST(DissertationModel, KeysNumbersAndStatus) {
  TDissertationTeacher t;
  t.TeacherType = 1;
  // The sign of the ID does not reach the key: type 1 with ID -12 gives "1_12".
  t.Teacher = Teacher(-12, "T012");
  EXPECT_EQ(t.TeacherKey(), "1_12");
  TDissertationMark m;
  m.Mark = 4.5f;
  EXPECT_EQ(m.ValueForPrint(), "4,50");
  EXPECT_EQ(EmptyDissertationMark()->ValueForPrint(), "0,00");

  TDissertation d;
  EXPECT_EQ(d.GetStatus(), lsUnlocked) << "no album number: other schools do not check";
  // The hook is global state. It is cleared further down so that later tests in the same program
  // do not run with this variant switched on.
  SchoolIsVariant2Hook = [] { return true; };
  EXPECT_EQ(d.GetStatus(), lsInvalid);
  d.SetDeleted(true);
  // Deletion outranks the invalid album number, and it still holds once the hook is cleared.
  EXPECT_EQ(d.GetStatus(), lsDeleted);
  SchoolIsVariant2Hook = nullptr;
  EXPECT_EQ(d.GetStatus(), lsDeleted);
}

TEST(DissertationModel, SerializeNamesEveryPart) {
  std::unique_ptr<TDissertation> d = Sample();
  const QString s = d->Serialize();
  // Album is -1 because Sample leaves it unset. The order of the fields is part of the check.
  EXPECT_TRUE(s.startsWith("ID: 7;DissertationType: 1;StudentData.Album: -1;StudentData.Name: Kowalska;")) << s.toStdString();
  EXPECT_TRUE(s.contains("TeacherType: 2 Code: T011 Name: Nazwisko T011;"));
  // Either decimal separator is accepted for the mark.
  EXPECT_TRUE(s.contains("MarkType: 3 Mark: 4.5;DataType: 1;") || s.contains("MarkType: 3 Mark: 4,5;DataType: 1;"));
  EXPECT_TRUE(s.contains("DateType: 3 DateValue: "));
}
