// The teacher object without a server: the required duty, the display text,
// the null teacher's identity and the semester conditions of the history.
#include <gtest/gtest.h>

#include "middletier/Gateway.E.Teacher.h"

#include <map>

namespace {

// Replaces one of the teacher's lookups for the time of a test.
template <typename F>
class TSeam {
public:
  // FSaved copies the variable while it still holds the original, and the body then moves the
  // replacement in. The destructor puts the original back, also when a failed assertion leaves the
  // test early. Both arguments must deduce the same F, which is why the tests wrap their lambdas
  // in std::function.
  TSeam(F& ASeam, F AValue) : FSeam(ASeam), FSaved(ASeam) { FSeam = std::move(AValue); }
  ~TSeam() { FSeam = FSaved; }

private:
  // A reference, so the replaced variable has to outlive this object.
  F& FSeam;
  F FSaved;
};

}  // namespace

TEST(TeacherTest, CalculateDuty) {
  // Declared before the seam, because the lambda refers to it: the seam is destroyed first and the
  // map is still there for any call made through it.
  const std::map<int, QString> pns = {{1, "240"}, {2, "180,5"}, {3, "180.5"}, {4, "abc"}, {5, " 210 "}};
  TSeam seam(TTeacher::BaseDutyText, std::function<QString(int)>([&](int AEng) {
               auto it = pns.find(AEng);
               // An engagement without a row gives an empty text, which counts as a base duty of
               // 0.
               return it == pns.end() ? QString() : it->second;
             }));
  // The duty is base * CX - correction - lowering. The factor row gives 240 * 1.5 - 10 = 350. The
  // unfilled teacher gives 240 * -1 + 1 + 1 = -238, since the -1 defaults enter the sum as plain
  // numbers.
  struct TCase {
    const char* What;
    int Engagement;
    double CX;
    int Correction, Lowering;
    float Expected;
  } cases[] = {
      {"no factor: minus correction and lowering", 1, 0, 10, 5, -15},
      {"factor over the base duty", 1, 1.5, 10, 0, 350},
      {"decimal comma", 2, 1, 0, 0, 180.5f},
      {"decimal point", 3, 1, 0, 0, 180.5f},
      {"half of a comma base", 2, 0.5, 0, 0, 90.25f},
      {"an unfilled teacher", 1, -1.0, -1, -1, -238},
      {"no number reads as 0", 4, 1, 3, 2, -5},
      {"engagement without a row", 9, 2, 1, 1, -2},
      {"blanks around the base", 5, 1, 0, 10, 200},
  };
  for (const TCase& c : cases) {
    TTeacher t;
    t.Engagement = c.Engagement;
    t.Duty.CX = c.CX;
    t.Duty.Correction = c.Correction;
    t.Duty.Lowering = c.Lowering;
    EXPECT_FLOAT_EQ(t.CalculateDuty(), c.Expected) << c.What;
  }
  // The seam is still in place and has no text for this engagement, so the defaults give 0 * -1 +
  // 1 + 1 = 2.
  const TTeacher fresh;
  EXPECT_FLOAT_EQ(fresh.CalculateDuty(), 2) << "a new teacher of an engagement without a base duty";
}

TEST(TeacherTest, GetTeacherFormatted) {
  // The first text of the pair is the short form and the second the long one; codes other than 3
  // give two empty texts.
  TSeam degrees(TTeacher::DegreeTexts, std::function<TTeacher::TCodeTexts(int)>([](int ADegree) {
                  return ADegree == 3 ? TTeacher::TCodeTexts{"dr", "doktor"} : TTeacher::TCodeTexts{};
                }));
  TSeam engagements(TTeacher::EngagementTexts, std::function<TTeacher::TCodeTexts(int)>([](int AEng) {
                      return AEng == 5 ? TTeacher::TCodeTexts{"adj.", "adiunkt"} : TTeacher::TCodeTexts{};
                    }));
  TTeacher t;
  t.Degree = 3;
  // The blanks around the name, and the one after the code below, must not show up in the
  // formatted text.
  t.Name = " Brzoza ";
  t.Forename = "Ewa";
  t.Code = "EB1 ";
  t.Engagement = 5;
  // Engagements are compared as texts: other lacks the teacher's 5, own contains it, and none is
  // empty.
  const QStringList other = {"3"}, own = {"3", "5"}, none;
  // Placeholders match in either case, and a longer one must not be cut by a shorter: replacing
  // $ENG first would turn $ENG_SHORT into adiunkt_SHORT. A list without the teacher's engagement
  // blanks that text but keeps the brackets around it; a null or empty list sets no limit.
  struct TCase {
    const char* Format;
    const QStringList* Engagements;
    bool Groups;
    const char* Expected;
  } cases[] = {
      {"$DEGREE_SHORT $NAME $FORENAME ($CODE)", nullptr, false, "dr Brzoza Ewa (EB1)"},
      {"$forename_short. $NAME", nullptr, false, "E. Brzoza"},
      {"$Degree, $eng ($ENG_SHORT)", nullptr, false, "doktor, adiunkt (adj.)"},
      {"$NAME [$ENG_SHORT]", &other, false, "Brzoza []"},
      {"$NAME [$ENG_SHORT]", &own, false, "Brzoza [adj.]"},
      {"$NAME [$ENG]", &none, false, "Brzoza [adiunkt]"},
      {"$NAME", nullptr, true, "Brzoza - G1|G2"},
  };
  // Inserted in reverse order, yet the text must list them as G1|G2.
  t.Groups.insert("G2", "");
  t.Groups.insert("G1", "");
  for (const TCase& c : cases)
    EXPECT_EQ(t.GetTeacherFormatted(c.Format, c.Engagements, c.Groups), c.Expected) << c.Format;
  TTeacher alone(t);
  EXPECT_TRUE(alone.Groups.isEmpty()) << "a copy has no groups";
  // Without groups the separator before them disappears too, even though groups are asked for.
  EXPECT_EQ(alone.GetTeacherFormatted("$NAME", nullptr, true), "Brzoza");
  // Groups do not count in the comparison: t still has two and its copy none.
  EXPECT_TRUE(alone.Equals(t));
  EXPECT_EQ(TNullTeacher::Instance().GetTeacherFormatted("$NAME", nullptr, true), "");
}

// A fresh teacher equals the null teacher field by field; only identity
// tells them apart. The handles never free the shared instance.
TEST(TeacherTest, NullTeacherByIdentity) {
  const TTeacher fresh;
  EXPECT_TRUE(fresh.Equals(TNullTeacher::Instance()));
  // The test goes by address, so neither a fresh teacher nor a copy of the null teacher passes for
  // it.
  EXPECT_FALSE(IsNullTeacher(&fresh));
  const TTeacher copy(TNullTeacher::Instance());
  EXPECT_FALSE(IsNullTeacher(&copy));
  const TTeacher* shared = &TNullTeacher::Instance();
  {
    // If a handle owned the shared instance, releasing the last one would delete it. A hundred
    // handles and their copies come and go here before the instance is looked at again.
    std::vector<TTeacherPtr> holders(100, NullTeacherPtr());
    for (const TTeacherPtr& h : holders) EXPECT_TRUE(IsNullTeacher(h));
    std::vector<TTeacherPtr> copies = holders;
    holders.clear();
  }
  TTeacherPtr again = NullTeacherPtr();
  EXPECT_EQ(again.get(), shared);
  EXPECT_EQ(again->Duty.CX, -1.0) << "the instance is intact after its holders are gone";
  // A shared_ptr may hold a pointer without a control block; it then counts 0 although get() is
  // not null.
  EXPECT_EQ(again.use_count(), 0) << "a null handle owns nothing";
}

TEST(TeacherTest, HistoryRecord) {
  TTeacherHistory h;
  EXPECT_TRUE(h.IsNull());
  EXPECT_EQ(h.DidUnitVector.FUniversity, -1);
  h.Code = "T9";
  h.ID = 7;
  h.Sem = 20241;
  h.Current = true;
  h.Footer.CreateUser = 3;
  // Copying takes the ID along but resets the Current mark and the footer, so the user 3 becomes
  // 0.
  const TTeacherHistory copy(h);
  EXPECT_EQ(copy.ID, 7);
  EXPECT_FALSE(copy.Current);
  EXPECT_EQ(copy.Footer.CreateUser, 0);
  TTeacherHistory other(h);
  other.ID = 8;
  other.Sem = 20251;
  other.OperationDate = EncodeDate(2025, 1, 1);
  EXPECT_TRUE(other.Equals(h)) << "ID, semester and date are no history change";
  // One changed duty value is enough to make the records differ.
  other.Duty.Lowering = 4;
  EXPECT_FALSE(other.Equals(h));
}

// S: the row's semester, P: the previous row's, N: the next row's (-1 none).
TEST(TeacherTest, SyncCondition) {
  // For an insert or edit, a later semester N closes a half-open range: S 20141 and N 20151 give
  // 20141 up to, but not including, 20151. Without a next row just S itself is written. A next row
  // in the same semester leaves the condition empty, which selects nothing to update.
  struct TCase {
    int S, P, N;
    const char* InsertOrEdit;
    // Differs from the insert text where a neighbour is missing and no next row shares the
    // semester: the condition then covers S and everything before it.
    const char* Delete;
  } cases[] = {
      {20141, -1, -1, "SEM = 20141", "SEM <= 20141"},
      {20141, 20131, 20131, "", ""},
      {20141, 20131, -1, "SEM = 20141", "SEM <= 20141"},
      {20141, -1, 20141, "", ""},
      {20141, -1, 20151, "SEM >= 20141 and sem < 20151", "SEM <= 20141"},
      {20141, 20141, 20151, "SEM >= 20141 and sem < 20151", "SEM >= 20141 and sem < 20151"},
      {20141, 20131, 20141, "", ""},
      {20141, 20131, 20151, "SEM >= 20141 and sem < 20151", "SEM >= 20141 and sem < 20151"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("S %1 P %2 N %3").arg(c.S).arg(c.P).arg(c.N).toStdString());
    // The texts are compared exactly, down to the lower-case sem in the second half of a range.
    // SyncCondition is static, so no gateway or server is needed.
    EXPECT_EQ(TTeacherGateway::SyncCondition(c.S, c.P, c.N, soInsert), c.InsertOrEdit);
    EXPECT_EQ(TTeacherGateway::SyncCondition(c.S, c.P, c.N, soEdit), c.InsertOrEdit);
    EXPECT_EQ(TTeacherGateway::SyncCondition(c.S, c.P, c.N, soDelete), c.Delete);
  }
}
