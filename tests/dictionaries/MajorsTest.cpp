// The majors tree on a small fixture: two universities, two faculties whose
// majors share a code, a speciality with a specialization.

#include <gtest/gtest.h>

#include "dictionaries/DataModel.Dictionaries.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

// A zero means the level is not used, so the last non-zero number tells the depth: 1, 1, 5, 2, 0
// is speciality 2 of major 5 in faculty 1 of university 1.
struct TNode {
  int ID, Unv, Fac, Mjr, Spc, Spz;
  const char* Name;
  const char* Simple;
  bool Archival;
};

// The rows stand in tree order, each parent before its children, and ID doubles as IDX to keep
// that order. Short gets a trailing dot and SimpleShort does not, so a method returning the wrong
// one is caught.
std::shared_ptr<TMajorsDictionary> Tree() {
  static const TNode nodes[] = {
      {10, 1, 0, 0, 0, 0, "Uniwersytet A", "UA", false},
      {11, 1, 1, 0, 0, 0, "Wydział X", "WX", false},
      {12, 1, 1, 5, 0, 0, "Informatyka", "INF", false},
      {13, 1, 1, 5, 2, 0, "Sieci", "S", false},
      {14, 1, 1, 5, 2, 3, "Bezpieczeństwo", "B", false},
      {15, 1, 2, 0, 0, 0, "Wydział Y", "WY", false},
      {16, 1, 2, 5, 0, 0, "Fizyka", "FIZ", true},
      {20, 2, 0, 0, 0, 0, "Uniwersytet B", "UB", true},
  };
  auto d = std::make_shared<TMajorsDictionary>("PDIC_MAJORS");
  for (const TNode& n : nodes) {
    auto e = std::make_unique<TMajorsEntry>();
    e->ID = e->IDX = n.ID;
    e->Name = QString::fromUtf8(n.Name);
    e->MajorName[TLanguage::Polish] = e->Name;
    e->MajorName[TLanguage::English] = "EN " + e->Name;
    e->Short = QString::fromUtf8(n.Simple) + ".";
    e->SimpleShort = n.Simple;
    e->Archival = n.Archival;
    e->StudyVector.SetUniversity(n.Unv);
    e->StudyVector.SetFaculty(n.Fac);
    e->StudyVector.SetMajor(n.Mjr);
    e->StudyVector.SetSpeciality(n.Spc);
    e->StudyVector.SetSpecialization(n.Spz);
    d->Add(std::move(e));
  }
  return d;
}

// SetAny must come first, since the five levels set after it have to stand.
TStudyVector Vector(int AUnv, int AFac, int AMjr, int ASpc, int ASpz) {
  TStudyVector v;
  v.SetAny();
  v.SetUniversity(AUnv);
  v.SetFaculty(AFac);
  v.SetMajor(AMjr);
  v.SetSpeciality(ASpc);
  v.SetSpecialization(ASpz);
  return v;
}

class MajorsTest : public ::testing::Test {
protected:
  // Declared before D so that the driver choice is already in force when Tree() builds the
  // entries.
  DriverScope Driver{false};
  std::shared_ptr<TMajorsDictionary> D = Tree();
};

// A parent code of 0 means no limit. The level lists return level codes and keep repeats, so major
// 5 appears twice, while the lists spanning several levels return row IDs. The indent is repeated
// once per level below the top one shown: Sieci, two levels under its faculty, gets four blanks.
TEST_F(MajorsTest, LevelProjections) {
  const struct {
    const char* Case;
    QString Got;
    const char* Want;
  } cases[] = {
      {"faculties of all, with zero", D->FacIDs(WithZero, AllEntries, 0), "0\r\n1\r\n2\r\n"},
      {"faculty names with zero", D->FacNames(WithZero, AllEntries, 0), "\r\nWydział X\r\nWydział Y\r\n"},
      {"faculties of university 2", D->FacIDs(WithoutZero, AllEntries, 2), ""},
      {"majors sharing a code", D->MjrIDs(WithoutZero, AllEntries, 0), "5\r\n5\r\n"},
      {"majors of faculty 2", D->MjrNames(WithoutZero, AllEntries, 2), "Fizyka\r\n"},
      {"actual majors", D->MjrNames(WithoutZero, Actual, 0), "Informatyka\r\n"},
      {"universities", D->UnvIDs(WithoutZero, AllEntries), "1\r\n2\r\n"},
      {"actual universities", D->UnvNames(WithZero, Actual), "\r\nUniwersytet A\r\n"},
      {"speciality of major 5", D->SpcSimpleShortcuts(WithoutZero, AllEntries, 5), "S\r\n"},
      {"specializations", D->SpzEnglishNames(WithoutZero, AllEntries, 0), "EN Bezpieczeństwo\r\n"},
      {"university and faculty rows", D->UnvFacIDs(WithoutZero, AllEntries), "10\r\n11\r\n15\r\n20\r\n"},
      {"below universities", D->BelowUnvNames(WithoutZero, AllEntries, "  "),
       "Wydział X\r\n  Informatyka\r\n    Sieci\r\n      Bezpieczeństwo\r\nWydział Y\r\n  Fizyka\r\n"},
      {"below universities, rows", D->BelowUnvIDs(WithZero, Actual, "  "),
       "0\r\n11\r\n  12\r\n    13\r\n      14\r\n15\r\n"},
      {"below universities, flags", D->BelowUnvArchivals(WithoutZero, AllEntries, ""), "N\r\nN\r\nN\r\nN\r\nN\r\nT\r\n"},
      {"tree", D->Names(WithZero, AllEntries, QStringLiteral("-")),
       "\r\nUniwersytet A\r\n-Wydział X\r\n--Informatyka\r\n---Sieci\r\n----Bezpieczeństwo\r\n-Wydział Y\r\n"
       "--Fizyka\r\nUniwersytet B\r\n"},
      {"tree without a mark", D->Shortcuts(WithoutZero, Actual, ""),
       "UA.\r\nWX.\r\nINF.\r\nS.\r\nB.\r\nWY.\r\n"},
  };
  // The calls have already run while the table was being built, so the loop just compares the
  // results and names the failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(c.Got, QString::fromUtf8(c.Want));
  }
}

TEST_F(MajorsTest, UnvFacNamesWorksOnCopies) {
  // MjrIDs leaves a selection for LastSelection to return, and it is copied to show that
  // UnvFacNames does not disturb it.
  D->MjrIDs(WithoutZero, AllEntries, 0);
  const std::vector<TMajorsEntry*> before = D->LastSelection();
  const QString first = D->UnvFacNames(WithZero, AllEntries);
  EXPECT_EQ(first, "\r\nUniwersytet A\r\n  Wydział X\r\n  Wydział Y\r\nUniwersytet B\r\n");
  // If the indent were written into the entries themselves, a second call would indent "Wydział X"
  // twice and the stored name would change.
  EXPECT_EQ(D->UnvFacNames(WithZero, AllEntries), first);
  EXPECT_EQ(D->LastSelection(), before);
  EXPECT_EQ(D->GetByID(11)->MajorName.at(TLanguage::Polish), "Wydział X");
}

TEST_F(MajorsTest, LookupsByVectorAndLevel) {
  // Branch, study type, profile and institute are filled in as for a real student. The lookup must
  // go by the five levels alone and still find row 12.
  TStudyVector student = Vector(1, 1, 5, 0, 0);
  student.FBranch = 4;
  student.FStudyType = 2;
  student.FProfile = 1;
  student.SetInstitute(7);
  EXPECT_EQ(D->GetByStudyVector(student)->ID, 12);
  EXPECT_EQ(D->GetByStudyVector(Vector(1, 2, 5, 0, 0))->ID, 16);
  EXPECT_EQ(D->GetByStudyVector(Vector(3, 0, 0, 0, 0)), TMajorsDictionary::NullEntry());

  // These take a level code, not a row ID: faculty 2 is row 15. Major code 5 belongs to rows 12
  // and 16, and the first one is returned.
  EXPECT_EQ(D->GetUniversityOfLevel(2)->ID, 20);
  EXPECT_EQ(D->GetFacultyOfLevel(2)->ID, 15);
  EXPECT_EQ(D->GetMajorOfLevel(5)->ID, 12);
  EXPECT_EQ(D->GetSpecialityOfLevel(2)->ID, 13);
  EXPECT_EQ(D->GetSpecializationOfLevel(3)->ID, 14);
  EXPECT_EQ(D->GetSpecializationOfLevel(4)->Name, "---");

  // The full name starts at the faculty, so a vector with just a university gives an empty text.
  // Faculty 9 does not exist and gives the "---" of the null entry. The short form joins the
  // shortcuts without dots.
  EXPECT_EQ(D->GetFullMajorName(Vector(1, 1, 5, 0, 0), ":"), "Wydział X:Informatyka");
  EXPECT_EQ(D->GetFullMajorName(Vector(1, 1, 5, 2, 3), " / "), "Wydział X / Informatyka / Sieci / Bezpieczeństwo");
  EXPECT_EQ(D->GetFullMajorShort(Vector(1, 1, 5, 2, 0), "-"), "WX-INF-S");
  EXPECT_EQ(D->GetFullMajorName(Vector(1, 0, 0, 0, 0), ":"), "");
  EXPECT_EQ(D->GetFullMajorName(Vector(1, 9, 0, 0, 0), ":"), "---");

  // Positions count from 0 and the result is the university's code, so position 1 gives 2, not row
  // 20. There are two universities, so position 2 raises.
  EXPECT_EQ(D->GetUniversityByPosition(1), 2);
  EXPECT_THROW(D->GetUniversityByPosition(2), Exception);
}

// A range is the entry itself and the rows beneath it, ending before the next row of the same or a
// higher level: from 11 it stops ahead of faculty row 15. Row 16 stays alone although it shares
// code 5 with row 12, and an unknown ID gives an empty range.
TEST_F(MajorsTest, RangesBelowAnEntry) {
  const struct {
    int ID;
    std::vector<int> Want;
  } cases[] = {
      {10, {10, 11, 12, 13, 14, 15, 16}},
      {11, {11, 12, 13, 14}},
      {16, {16}},
      {13, {13, 14}},
      {14, {14}},
      {99, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ID);
    EXPECT_EQ(D->GetMajorsRangeBelow(c.ID), c.Want);
  }
}

}  // namespace
