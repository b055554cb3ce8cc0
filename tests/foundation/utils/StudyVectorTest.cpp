/*
 * Checks a vector of study identifiers, from the university down to the specialization, with an
 * institute and some attributes beside them. Setting an element recomputes the level and the
 * proper id, the identifier of the element that decides the level. The predicates, the WHERE text,
 * the comparison and the printed form are then checked on vectors built by one helper. Zero means
 * not set, while -1 means any and mostly counts as a value.
 */
#include "foundation/utils/StudyVector.h"

#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

namespace {

// The institute comes last in the arguments and is set last. Going through the setters, not the
// fields, keeps level and proper id up to date.
TStudyVector Vector(int unv, int fac, int mjr, int spc, int spz, int inst) {
  TStudyVector v;
  v.SetUniversity(unv);
  v.SetFaculty(fac);
  v.SetMajor(mjr);
  v.SetSpeciality(spc);
  v.SetSpecialization(spz);
  v.SetInstitute(inst);
  return v;
}

TEST(StudyVector, LevelAndProperIdFollowTheDeepestElement) {
  struct Row {
    int Unv, Fac, Mjr, Spc, Spz, Inst;
    int Level, ProperID;
  };
  // The columns are the six elements, then the expected level and proper id. With 1, 5, 7, 9 and
  // institute 4 the speciality would give level 3 and id 9, but the institute brings it back to
  // level 2 with id 4. In the last row -1 counts as set all the way down, hence level 4.
  const Row rows[] = {
      {1, 0, 0, 0, 0, 0, 0, 1},   // university only
      {1, 5, 0, 0, 0, 0, 1, 5},   // faculty
      {1, 5, 7, 0, 0, 0, 2, 7},   // major
      {1, 5, 7, 9, 0, 0, 3, 9},   // speciality
      {1, 5, 7, 9, 0, 4, 2, 4},   // an institute under a speciality wins
      {1, 5, 7, 0, 0, 4, 2, 7},   // institute ignored without a speciality
      {1, 5, 7, 9, 11, 0, 4, 11}, // specialization
      {1, 5, 7, 9, 11, -1, 4, 11},// institute -1 does not count
      {1, 0, 7, 9, 11, 4, 0, 1},  // no faculty: university level whatever follows
      {-1, -1, -1, -1, -1, -1, 4, -1},
  };
  for (const Row& r : rows) {
    const TStudyVector v = Vector(r.Unv, r.Fac, r.Mjr, r.Spc, r.Spz, r.Inst);
    EXPECT_EQ(v.FLevel, r.Level) << v.ToString().toStdString();
    EXPECT_EQ(v.FProperID, r.ProperID) << v.ToString().toStdString();
  }
}

TEST(StudyVector, SettersReturnTheProperId) {
  TStudyVector v;
  v.SetUniversity(1);
  EXPECT_EQ(v.SetFaculty(5), 5);
  EXPECT_EQ(v.FLevel, 1);
  EXPECT_EQ(v.SetMajor(7), 7);
  EXPECT_EQ(v.FLevel, 2);
  EXPECT_EQ(v.SetSpeciality(9), 9);
  EXPECT_EQ(v.FLevel, 3);
  EXPECT_EQ(v.SetInstitute(4), 4);
  EXPECT_EQ(v.FLevel, 2);
  // Attributes do not take part in the level.
  v.FStudyType = 3;
  // The result is the proper id, here the institute 4, and not the level, which is still 2.
  EXPECT_EQ(v.UpdateLevel(), 4);
}

TEST(StudyVector, LevelPredicates) {
  const TStudyVector uni = Vector(1, 0, 0, 0, 0, 0);
  const TStudyVector fac = Vector(1, 2, 0, 0, 0, 0);
  const TStudyVector mjr = Vector(1, 2, 3, 0, 0, 0);
  const TStudyVector spc = Vector(1, 2, 3, 4, 0, 0);
  const TStudyVector spz = Vector(1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(uni.IsUniversityLevel() && !uni.IsFacultyLevel());
  EXPECT_TRUE(fac.IsFacultyLevel() && !fac.IsUniversityLevel() && !fac.IsMajorLevel());
  EXPECT_TRUE(mjr.IsMajorLevel() && !mjr.IsFacultyLevel() && !mjr.IsSpecialityLevel());
  EXPECT_TRUE(spc.IsSpecialityLevel() && !spc.IsSpecializationLevel());
  // Institute level is not exclusive: it holds together with specialization level when both
  // elements are set.
  EXPECT_TRUE(spz.IsSpecializationLevel() && spz.IsInstituteLevel() && !spz.IsSpecialityLevel());
  EXPECT_FALSE(Vector(1, 2, 3, 4, 5, -1).IsInstituteLevel());
}

TEST(StudyVector, GetWhere) {
  TStudyVector v = Vector(1, 2, 0, 0, 0, 0);
  v.FStudyType = 3;
  EXPECT_EQ(v.GetWhere("S"), "S.UNV = 1 and S.FAC = 2 and S.STYP = 3");
  EXPECT_EQ(v.GetWhere("S."), "S.UNV = 1 and S.FAC = 2 and S.STYP = 3");
  EXPECT_EQ(v.GetWhere(""), "UNV = 1 and FAC = 2 and STYP = 3");

  TStudyVector full = Vector(1, 2, 3, 4, 5, 6);
  full.FStudyType = 7;
  full.FStudySystem = 8;
  full.FProfile = 9;
  full.FBranch = 10;
  // Institute 6 is set but has no condition of its own in the text.
  EXPECT_EQ(full.GetWhere("X"),
            "X.UNV = 1 and X.FAC = 2 and X.MJR = 3 and X.SPC = 4 and X.SPZ = 5 and X.STYP = 7 and X.SSYS = 8 "
            "and X.PROFILE = 9 and X.BRANCH = 10");

  TStudyVector cleared = full;
  cleared.Clear();
  // The university is written even when it is 0, so the condition is never empty here. The other
  // elements are left out at 0 and, as the next case shows, at -1.
  EXPECT_EQ(cleared.GetWhere(), "UNV = 0");
  TStudyVector any;
  any.SetAny();
  EXPECT_EQ(any.GetWhere("S"), "S.UNV = -1");
  EXPECT_EQ(any.FLevel, 4);
  EXPECT_EQ(any.FProperID, -1);
  EXPECT_EQ(any.FBranch, -1);
  EXPECT_EQ(any.FProfile, -1);
}

TEST(StudyVector, EqualityCopyAndText) {
  TStudyVector a = Vector(1, 2, 3, 0, 0, 0);
  TStudyVector b;
  TStudyVector::Copy(b, a);
  EXPECT_TRUE(a.Equals(b));
  // The stored level takes part in the comparison, so two vectors with the same elements differ
  // once it is changed by hand.
  b.FLevel = 7;
  EXPECT_FALSE(a.Equals(b));
  b = a;
  b.FProfile = 1;
  EXPECT_FALSE(a == b);

  TStudyVector cleared;
  cleared.Clear();
  // The study system, the level and the proper id do not appear in this text, so it cannot show
  // every difference that Equals sees.
  EXPECT_EQ(cleared.ToString(),
            "University: 0, Faculty: 0, Major: 0, Institute: 0, Speciality: 0, Specialization: 0, Branch: 0, "
            "StudyType: 0, Profile: 0");
  EXPECT_EQ(cleared.FLevel, 0);
  EXPECT_EQ(cleared.FProperID, 0);
}

TEST(StudyVector, AliasPrefix) {
  EXPECT_EQ(AliasPrefix(""), "");
  EXPECT_EQ(AliasPrefix("S"), "S.");
  // An alias that already ends in a dot gets no second one, so callers may pass either form.
  EXPECT_EQ(AliasPrefix("S."), "S.");
  EXPECT_EQ(AliasPrefix("db.S"), "db.S");
}

}  // namespace
