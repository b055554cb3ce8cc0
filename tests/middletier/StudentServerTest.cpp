// The student gateway and the student object against the stand-in server on
// both databases: every part of the seeded student 7, the null items of
// student 8, the most specific frame row, the formats over the server's
// dictionaries, the points split of loaded courses, failed reads, and the
// dictionary marks of dissertations.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/sql/QStringPrint.h"

#include <set>

namespace {

constexpr int kFull = 7;   // album 100006: every item
constexpr int kEmpty = 8;  // album 100007: none

// Runs each test against one of the two databases, chosen by the test parameter. The seeded rows
// are shared between tests, so a test that writes rows deletes them or sets them back before it
// ends, and new tests must do the same.
class StudentServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The factories pick the gateway class by its name, and the student factory has to be set up
    // before GetGateway is called on it below.
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TStudentGatewayFactory::SetUp("TStudentGateway");
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    Gateway = TStudentGatewayFactory::GetGateway();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use Gateway
    // without checking it.
    ASSERT_TRUE(Gateway);
    // Dictionaries are cached per database: the other dialect's run read them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    TDicManager::GetInstance().Invalidate("DIC_EWDEVENT");
    TDicManager::GetInstance().Invalidate("DIC_PRACTICE_TARGETS");
  }

  // The loading methods of TStudent mostly take no arguments and work from the record itself, so
  // the basic data must be in place before the first of them is called. The frame code is not part
  // of the basic data and is set by hand.
  TStudent& Seeded(TStudent& S, int AID) {
    S.BasicData = Gateway->GetStudentBasicData(AID);
    S.Didacticdata.FrameCode = "RAMA1";
    return S;
  }

  static std::map<TLanguage, QString> Texts(const char* APl, const char* AEn, const char* ADe, const char* AFr) {
    return {{TLanguage::Polish, APl}, {TLanguage::English, AEn}, {TLanguage::German, ADe}, {TLanguage::French, AFr}};
  }

  // Fetched again for each test, once SetUp has set up the factories.
  std::shared_ptr<IStudentGateway> Gateway;
};

TEST_P(StudentServerTest, BasicAndContactData) {
  const TStudentBasicData b = Gateway->GetStudentBasicData(kFull);
  EXPECT_EQ(b.ID, kFull);
  EXPECT_EQ(b.Album, 100006);
  EXPECT_EQ(b.NamePrefix, "de");
  EXPECT_EQ(b.Forename2, "Julia");
  EXPECT_EQ(b.Yearno, 2);
  EXPECT_EQ(b.Finno, "77");
  EXPECT_EQ(b.Degno, 1);
  EXPECT_EQ(b.StudentVector.FUniversity, 1);
  EXPECT_EQ(b.StudentVector.FFaculty, 1);
  EXPECT_EQ(b.StudentVector.FMajor, 3);
  EXPECT_EQ(b.StudentVector.FStudyType, 1);
  EXPECT_NE(b.Sex, DbConvert::TSex::Unknown);
  // Compared with the column read directly, so the seeded surname is not repeated here.
  EXPECT_EQ(b.Name, DirectValue("SELECT NAME FROM E_STUDENTS WHERE ID = 7"));
  // The key is made of the university, the album and the degree number, in this order.
  EXPECT_TRUE(b.GetKey().Equals(TStudentKey::Create(1, 100006, 1)));
  EXPECT_EQ(b.Status, -1) << "not among the columns read";

  // Without a row the caller's record stays as it was.
  TStudentBasicData given;
  // A recognisable value: if the gateway returned a fresh record instead of the given one, the
  // comparison below would fail.
  given.Name = "bez zmian";
  const TStudentBasicData none = Gateway->GetStudentBasicData(999999, given);
  EXPECT_TRUE(none.Equals(given));

  const TStudentContactData c = Gateway->GetStudentContactData(kFull);
  EXPECT_FALSE(c.IsEmpty());
  EXPECT_EQ(c.StudentInfo.Album, 100006);
  EXPECT_EQ(c.Permanent.Place, "Kraków");
  EXPECT_EQ(c.Permanent.Street, "Długa 1");
  EXPECT_EQ(c.Permanent.Phone, "12 345 67 89");
  EXPECT_EQ(c.Permanent.Powiat, 1261);
  EXPECT_EQ(c.Permanent.Province, 12);
  EXPECT_EQ(c.Permanent.PostOffice, "Kraków 1");
  EXPECT_EQ(c.Permanent.Email, "student7@uczelnia.example");
  EXPECT_EQ(c.Temporary.Place, "Gdańsk");
  EXPECT_EQ(c.Temporary.Province, 22);
  // The temporary address shows the same e-mail as the permanent one; only the mailing address
  // below has an e-mail of its own.
  EXPECT_EQ(c.Temporary.Email, "student7@uczelnia.example");
  EXPECT_EQ(c.Mailing.Place, "Sopot");
  EXPECT_EQ(c.Mailing.Email, "korespondencja7@example.org");
  // Missing data never gives an error here: a student without a temporary address has an empty
  // part, an unknown student a wholly empty record.
  EXPECT_TRUE(Gateway->GetStudentContactData(kEmpty).Temporary.IsEmpty());
  EXPECT_TRUE(Gateway->GetStudentContactData(999999).IsEmpty());
}

TEST_P(StudentServerTest, SeededStudentLoadsEveryPartAndReloads) {
  TStudent s;
  Seeded(s, kFull);
  // The accessors do not load anything: until the matching Get method has run they return null.
  EXPECT_EQ(s.OtherSchools(), nullptr);
  EXPECT_EQ(s.Dissertation(), nullptr);
  // Each part twice: the second load replaces the first, which is freed
  // (the sanitizer's leak check holds the binary to it).
  for (int round = 0; round < 2; ++round) {
    // Adds the round to failure messages, which tells a fault of the first load from one of the
    // reload.
    SCOPED_TRACE(round);
    s.GetOtherSchools();
    s.GetPrizes();
    s.GetAcademicCircles();
    s.GetStudentEvents();
    s.GetDissertations();
    s.GetTeachingStandards();
    s.GetPractices();
    s.GetExtDidData();
    s.GetFrameData();
    s.GetGroupsets(20251);

    const TOtherSchoolList& schools = *s.OtherSchools();
    // Fatal on purpose, because the indexing below does not check its range.
    ASSERT_EQ(schools.size(), 2u);
    const TOtherSchool& before = *schools[0];  // AMOUNT1 20191
    EXPECT_TRUE(before.Previous) << "the English text's fourth line, trimmed";
    EXPECT_EQ(before.SemFrom, 20191);
    EXPECT_EQ(before.SemTo, 20202);
    EXPECT_EQ(before.SchoolDataInLangs.at(TLanguage::Polish).Name, "Politechnika Gdańska");
    EXPECT_EQ(before.SchoolDataInLangs.at(TLanguage::English).Lang, "Polish");
    EXPECT_EQ(before.SchoolDataInLangs.at(TLanguage::German).Name, "Technische Universität Danzig");
    // The German text has a name only; the parts it lacks come back as empty strings and the
    // language still has its entry.
    EXPECT_EQ(before.SchoolDataInLangs.at(TLanguage::German).Lang, "");
    EXPECT_EQ(before.SchoolDataInLangs.at(TLanguage::German).Status, "");
    EXPECT_FALSE(schools[1]->Previous);
    EXPECT_EQ(schools[1]->SchoolDataInLangs.at(TLanguage::French).Status, "auditeur");

    ASSERT_EQ(s.Prizes()->size(), 2u) << "the prize off the supplement is left out";
    EXPECT_EQ(s.Prizes()->at(0)->PrizeInLangs.at(TLanguage::Polish), "Nagroda DATE i DESCRIPTION");
    EXPECT_EQ(s.Prizes()->at(0)->Date.Value(), EncodeDate(2023, 5, 10).Value());
    EXPECT_EQ(s.Prizes()->at(1)->PrizeInLangs.at(TLanguage::English), "Rector's scholarship");
    ASSERT_EQ(s.AcademicCircles()->size(), 1u);
    EXPECT_EQ(s.AcademicCircles()->at(0)->AcademicCircleInLangs.at(TLanguage::German), "Informatikkreis");
    ASSERT_EQ(s.StudentEvents()->size(), 1u);
    EXPECT_EQ(s.StudentEvents()->at(0)->BasicDescription, "Przyjęcie na pierwszy rok");
    EXPECT_EQ(s.StudentEvents()->at(0)->Kind, 1);

    ASSERT_NE(s.Dissertation(), nullptr);
    // Null means "not loaded yet". Once loaded, a student without a dissertation holds the shared
    // empty one, so the two states can be told apart.
    EXPECT_TRUE(IsEmptyDissertation(s.Dissertation())) << "student 7 has no dissertation";
    ASSERT_NE(s.TeachingStandards(), nullptr);

    const TPracticeList& practices = *s.Practices();
    ASSERT_EQ(practices.size(), 3u);
    // Weeks are whole weeks, rounded down: 30 days give 4, 10 give 1 and 21 give 3.
    struct Expected {
      int Days, Weeks;
      const char* Mark;
      const char* Company;
      const char* Kind;
    } expected[] = {{30, 4, "5", "Zakład Energetyczny S.A.", "Praktyka pedagogiczna"},
                    {10, 1, "", "---", "Staż zawodowy"},
                    {21, 3, "zal", "---", "Praktyka pedagogiczna"}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(practices[i]->LengthInDays(), expected[i].Days) << i;
      EXPECT_EQ(practices[i]->LengthInWeeks(), expected[i].Weeks) << i;
      EXPECT_EQ(practices[i]->Mark, expected[i].Mark) << i;
      EXPECT_EQ(practices[i]->Company.Name, expected[i].Company) << i;
      EXPECT_EQ(practices[i]->KindInLangs.at(TLanguage::Polish), expected[i].Kind) << i;
    }
    EXPECT_EQ(practices[0]->Company.Address, "ul. Prądowa 1, 30-002 Kraków");
    EXPECT_EQ(practices[0]->Target, "Przygotowanie zawodowe");
    EXPECT_EQ(practices[1]->Target, "Praca badawcza");
    EXPECT_EQ(practices[0]->CommentsInLangs.at(TLanguage::English), "no remarks");
    EXPECT_EQ(practices[0]->HoursRealized, 160);

    const TStudentExtDidDataMap& sem = *s.ExtDidData();
    // The map is keyed by the semester, such as 20241, and not by the number of the semester
    // within the studies, which is the SemSemno field.
    ASSERT_EQ(sem.size(), 2u);
    EXPECT_EQ(sem.at(20241).SemSemno, 1);
    EXPECT_EQ(sem.at(20241).SemHr, 310);
    // An exact comparison is fine, as 31.5 has an exact binary form.
    EXPECT_EQ(sem.at(20242).SemCPAll, 31.5);
    EXPECT_EQ(sem.at(20242).SemHrReg, 280);

    const TStudentFrameDataMap& frame = *s.FrameData();
    // Several rows can compete for one key and the one closest to the student's own study is kept:
    // under 3 the faculty's 91 replaces the university's value, while under 1 a row of a faculty
    // the student does not belong to is passed over and 30 stays.
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame.at(3).FrameCPReq, 91) << "the faculty's row wins over the university's";
    EXPECT_EQ(frame.at(3).FrameSemHRCond, 290);
    EXPECT_EQ(frame.at(1).FrameCPReq, 30) << "another faculty's row does not apply";

    const TGroupSetMap& sets = *s.Groupsets();
    ASSERT_EQ(sets.size(), 1u) << "MAT1 belongs to no set";
    const TGroupSet& inf = *sets.at("INF1");
    EXPECT_EQ(inf.Name(), "Informatyka I rok");
    // Gathered into a set so that the order in which the groups arrive does not matter.
    std::set<QString> groups;
    for (const auto& g : inf.Groups()) groups.insert(g->Code());
    EXPECT_EQ(groups, (std::set<QString>{"INF1A", "INF1B"})) << "20251 and every semester, once each";
  }
}

// Students without a dissertation all point at one shared object. A student must therefore not
// free it, neither when a second load replaces the first nor when the student itself is destroyed.
TEST_P(StudentServerTest, SharedEmptyDissertationOutlivesItsHolders) {
  const TDissertation* shared = EmptyDissertation().get();
  // Each pass destroys its student at the closing bracket, so the second pass would meet a freed
  // object if the first had deleted it.
  for (int i = 0; i < 2; ++i) {
    TStudent s;
    Seeded(s, kFull);
    s.GetDissertations();
    s.GetDissertations();
    EXPECT_EQ(s.Dissertation(), shared);
  }
  EXPECT_EQ(EmptyDissertation().get(), shared);
  EXPECT_TRUE(IsEmptyDissertation(shared));
  // Reads through the pointer taken at the start, after both students are gone; had one of them
  // freed the object, this would touch released memory.
  EXPECT_EQ(shared->ID, EmptyDissertation()->ID) << "still readable";
}

// Most parts of a student without rows hold a null item instead of staying empty, so the
// supplement prints dashes without asking whether there was anything to print. Practices print an
// empty text and group sets stay empty.
TEST_P(StudentServerTest, StudentWithoutItemsGetsNullItems) {
  TStudent s;
  Seeded(s, kEmpty);
  // Overrides the code set by Seeded, so that the frame read ends with the single initialised
  // entry checked below.
  s.Didacticdata.FrameCode = "BRAK";
  s.GetOtherSchools();
  s.GetPrizes();
  s.GetAcademicCircles();
  s.GetStudentEvents();
  s.GetPractices();
  s.GetExtDidData();
  s.GetFrameData();
  s.GetGroupsets(20251);
  TSuplementFormats f;
  f.PrevUnvFormat = "UNV_NAME";
  f.PracticeFormat = "KIND";
  // Two null schools, the previous one first and the other second, so both kinds have something to
  // print.
  ASSERT_EQ(s.OtherSchools()->size(), 2u);
  EXPECT_TRUE(s.OtherSchools()->at(0)->Previous);
  EXPECT_FALSE(s.OtherSchools()->at(1)->Previous);
  for (const auto& school : *s.OtherSchools())
    for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French}) {
      EXPECT_EQ(school->GetFormattedOtherSchool(l, f), "- - -");
      EXPECT_EQ(school->GetFormattedOtherSchoolLang(l, f), "- - -");
    }
  ASSERT_EQ(s.Prizes()->size(), 1u);
  EXPECT_EQ(s.Prizes()->at(0)->PrizeInLangs.at(TLanguage::French), "- - -");
  ASSERT_EQ(s.AcademicCircles()->size(), 1u);
  // The event format was left empty above and the dashes still appear: a null event does not go
  // through the format.
  EXPECT_EQ(s.StudentEvents()->at(0)->GetFormattedStdentEvent(f), "- - -");
  ASSERT_EQ(s.Practices()->size(), 1u);
  // Unlike the other null items, a null practice prints nothing, even with a format that asks for
  // its kind.
  EXPECT_EQ(s.Practices()->at(0)->GetFormattedPractice(f), "");
  ASSERT_EQ(s.ExtDidData()->size(), 1u);
  // With no rows the only entry has the key 0, and its -1 stands for a value that is not set. The
  // frame data below follows the same pattern.
  EXPECT_EQ(s.ExtDidData()->at(0).SemSemno, -1);
  ASSERT_EQ(s.FrameData()->size(), 1u);
  EXPECT_EQ(s.FrameData()->at(0).FrameHRReq, -1.0);
  EXPECT_TRUE(s.Groupsets()->empty());
}

// Checks the path from the stored codes through the dictionaries to the printed text. In a format
// the known words are replaced by values and the rest, such as "tyg." or the brackets, is printed
// as written.
TEST_P(StudentServerTest, FormatsOverTheServersDictionaries) {
  TStudent s;
  Seeded(s, kFull);
  s.GetOtherSchools();
  s.GetPrizes();
  s.GetStudentEvents();
  s.GetPractices();
  TSuplementFormats f;
  f.PrevUnvFormat = "UNV_NAME, LANG, STATUS (SEM_FROM-SEM_TO)";
  f.PrevUnvLangFormat = "UNV_NAME: LANG";
  f.PrizeFormat = "DATE DESCRIPTION";
  f.StudentEventFormat = "DATE KIND: DESCRIPTION (EXT_DESCRIPTION)";
  f.PracticeFormat = "KIND_ENG, COMPANY, LENGTH_WEEKS tyg. MARK_ENG TARGET";
  f.PassedFormat = "zaliczono";
  const TOtherSchool& before = *s.OtherSchools()->at(0);
  EXPECT_EQ(before.GetFormattedOtherSchool(TLanguage::Polish, f), "Politechnika Gdańska, polski, student (20191-20202)");
  EXPECT_EQ(before.GetFormattedOtherSchoolLang(TLanguage::English, f), "Gdansk University of Technology: Polish");
  // The prize's own text contains the words DATE and DESCRIPTION. They must survive, which they
  // would not if the placeholders were replaced one after another in the growing text.
  EXPECT_EQ(s.Prizes()->at(0)->GetFormattedPrize(TLanguage::Polish, f), "2023-05-10 Nagroda DATE i DESCRIPTION");
  // KIND prints the dictionary's name for the stored kind 1, while the word KIND inside the
  // extended description is a value and stays.
  EXPECT_EQ(s.StudentEvents()->at(0)->GetFormattedStdentEvent(f),
            "2022-10-01 Przyjęcie na studia: Przyjęcie na pierwszy rok (decyzja KIND 12/2022)");
  EXPECT_EQ(s.Practices()->at(0)->GetFormattedPractice(f),
            "Teaching practice, Zakład Energetyczny S.A., 4 tyg. (mark: 5) Przygotowanie zawodowe");
  // The spaces of the format stay around the missing mark, hence the two blanks before the target.
  EXPECT_EQ(s.Practices()->at(1)->GetFormattedPractice(f), "Internship, ---, 1 tyg.  Praca badawcza")
      << "a mark missing from the marks table prints nothing";
  // The mark "zal" is printed through PassedFormat, in brackets, and not as "zal" itself.
  EXPECT_EQ(s.Practices()->at(2)->GetFormattedMark(TLanguage::Polish, f), "(zaliczono)");
}

// The lookup needs a study vector and no student. The vector is that of major 1, while the seeded
// student 7 is on major 3.
TEST_P(StudentServerTest, TeachingStandardsOfTheMajor) {
  TStudyVector v;
  v.SetUniversity(1);
  v.SetFaculty(1);
  v.SetMajor(1);
  v.FBranch = 1;
  v.FStudyType = 1;
  v.FStudySystem = 1;
  v.FProfile = 1;
  const auto standards = Gateway->GetTeachingStandards(v);
  EXPECT_EQ(standards->LastSem, 7);
  EXPECT_EQ(standards->TeachingStandardsInLangs.at(TLanguage::Polish), "Standard kształcenia: informatyka");
  EXPECT_EQ(standards->TeachingStandardsInLangs.at(TLanguage::English), "Teaching standard: computer science");
}

TEST_P(StudentServerTest, DegreeNumbersSemestersAndLegend) {
  const TStudentKey key = TStudentKey::Create(1, 100006, 1);
  EXPECT_EQ(Gateway->GetStudentDegnos(key), std::vector<int>{1});
  // Newest semester first; the order is part of the result.
  EXPECT_EQ(Gateway->GetDegnoSem(key), (std::vector<int>{20242, 20241}));
  EXPECT_TRUE(Gateway->GetDegnoSem(TStudentKey::Create(1, 100007, 1)).empty());

  // Makes form 4 archival for the length of one read. The flag is a boolean on PostgreSQL and a
  // letter on the other database.
  DirectOk("UPDATE DIC_CRSFRM SET ARC = " + QString(Postgres() ? "TRUE" : "'T'") + " WHERE CD = 4");
  // The dictionary is cached, so without this the legend could be built from the rows read before
  // the update.
  TDicLibrary::Instance().Clear();
  const QStringList legend = Gateway->GetCourseFormsLegend();
  // Set back before the checks, so a failed check still leaves the table as it was; clearing the
  // cache again keeps the archival state out of later reads.
  DirectOk("UPDATE DIC_CRSFRM SET ARC = " + QString(Postgres() ? "FALSE" : "'N'") + " WHERE CD = 4");
  TDicLibrary::Instance().Clear();
  EXPECT_TRUE(legend.contains("W - wykład")) << legend.join('|').toStdString();
  EXPECT_TRUE(legend.contains("SK - seminarium"));
  // The first letter is left off so that the name is found whether it starts with a capital or
  // not.
  EXPECT_FALSE(legend.join('|').contains("onwersatorium")) << "an archival form";
  // A form with neither code nor name would show up as the bare separator.
  EXPECT_FALSE(legend.contains(" - ")) << "the blank form 0";
}

TEST_P(StudentServerTest, TwoRowsOfOneSemesterAreAnError) {
  // Adds a second row for semester 20241, which the seeded student already has. The result is
  // keyed by semester, so the reader must refuse instead of picking one of them.
  DirectOk("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, SEMNO, SEM) VALUES ('100006', 1, 1, 1, 20241)");
  EXPECT_THROW(Gateway->GetStudentExtDidData(TStudentKey::Create(1, 100006, 1)), Exception);
  // The added row gave no HR while the seeded one has 310, so this condition removes only the
  // added one.
  DirectOk("DELETE FROM D_STDSEM WHERE ALBUM = '100006' AND SEM = 20241 AND HR IS NULL");
}

// A refused statement must not reach the caller as an exception: the lists come back empty.
TEST_P(StudentServerTest, FailedReadsGiveEmptyContainers) {
  Script("02", Postgres() ? "*e_student_info*" : "*E_STUDENT_INFO*", "ERROR{#}B021:odmowa{#}");
  Script("02", Postgres() ? "*e_practices*" : "*E_PRACTICES*", "ERROR{#}B021:odmowa{#}");
  Script("02", Postgres() ? "*d_semctrl*" : "*D_SEMCTRL*", "ERROR{#}B021:odmowa{#}");
  EXPECT_TRUE(Gateway->GetStudentOtherSchools(kFull).empty());
  EXPECT_TRUE(Gateway->GetPrizes(kFull).empty());
  EXPECT_TRUE(Gateway->GetPractices(kFull).empty());
  EXPECT_EQ(Gateway->GetStudentFrameData(TStudentKey::Create(1, 100006, 1), TStudyVector(), "RAMA1").size(), 1u)
      << "a failed read ends like an empty one: the initialised entry 0";
  // The scripted refusals would otherwise hit later reads of the same tables.
  Server->Control("script-clear");
}

// A course taken below its own semester counts as promotion, under the semester in which it was
// taken; a course taken in its semester goes to the ordinary map. A failed course brings no
// points.
TEST_P(StudentServerTest, GainedPointsSplitByTheSemesterTaken) {
  // Three courses of a study record of their own: taken early and passed,
  // taken in its semester and passed, failed.
  const QString cols =
      "INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, MJR, BRANCH, SPC, SPZ, STYP, "
      "SSYS, TCH_CD, HR, CP, SEMNO, REGKIND, CLOSING, FAILED, UNPAID, OVERFRAME, INFRAME, SEMNO_LO, SEMNO_HI, "
      "MEAN_NO, SEMBEG_STATUS, SEM_STATUS, SEMEND_STATUS, REM) VALUES ";
  const QString f = Postgres() ? "FALSE" : "'N'", t = Postgres() ? "TRUE" : "'T'";
  // Semno is the semester in which the course was taken and SemnoLo the one it belongs to. PKT01,
  // taken in 2 but belonging to 3, is the early one.
  struct Row {
    const char* Code;
    int Sem, Semno, SemnoLo;
    double Ects;
    bool Failed;
  } rows[] = {{"PKT01", 20231, 2, 3, 4, false}, {"PKT02", 20232, 3, 3, 5, false}, {"PKT03", 20241, 4, 4, 6, true}};
  for (const Row& r : rows) {
    // SemnoLo fills both SEMNO_LO and SEMNO_HI, which ties each course to a single semester. A
    // place marker used more than once, such as %3 for the false flags, is filled everywhere by
    // one arg call, so the calls must stay in the order of the numbers.
    DirectOk(cols + QString("('%1', %2, %3, 'PKT', 1, 1, '900077', 1, 1, 1, 0, 0, 0, 1, 1, 'T001', 30, %4, %5, 1, 1, "
                            "%6, %3, %3, %7, %8, %8, '1', 1, 1, 2, NULL)")
                        .arg(r.Code)
                        .arg(r.Sem)
                        .arg(f)
                        .arg(r.Ects)
                        .arg(r.Semno)
                        .arg(r.Failed ? t : f)
                        .arg(t)
                        .arg(r.SemnoLo));
    // The course ID is given by the database, so the mark finds its course by album and code. The
    // failed course gets the mark 6 like the others, which leaves the FAILED flag to explain its
    // zero points.
    DirectOk(QString("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT ID, 1, 6, 1 FROM D_COURSES WHERE "
                     "ALBUM = '900077' AND UTS_CD = '%1'")
                 .arg(r.Code));
  }
  TStudent s;
  // Allowed before any courses are loaded: the maps exist afterwards but are empty.
  s.GetGainedPoints();
  EXPECT_TRUE(s.PointsGainedInSem()->empty()) << "no courses loaded yet";
  EXPECT_TRUE(s.PointsGainedPromotionInSem()->empty());

  // The courses are read for the student described here, so these fields must be set before
  // GetStudentCourses.
  s.BasicData.Album = 900077;
  s.BasicData.Degno = 1;
  s.BasicData.StudentVector.SetUniversity(1);
  TCoursesParams p;
  p.Album = -5;  // replaced by the student's own
  s.GetStudentCourses(p);
  ASSERT_NE(s.Courses(), nullptr);
  ASSERT_EQ(s.Courses()->Count(), 3);
  // The points are computed from the courses held at this moment, so the call has to be repeated
  // after loading them.
  s.GetGainedPoints();
  // PKT02 gives its 5 points to semester 3 and the failed PKT03 gives semester 4 a zero entry.
  // Semester 2 is missing, because its only course was taken early.
  EXPECT_EQ(*s.PointsGainedInSem(), (TPointsMap{{3, 5.0f}, {4, 0.0f}}));
  // PKT01 gives its 4 points to semester 2, where it was taken. Semesters 3 and 4 appear with
  // zero, since nothing was taken ahead in them.
  EXPECT_EQ(*s.PointsGainedPromotionInSem(), (TPointsMap{{2, 4.0f}, {3, 0.0f}, {4, 0.0f}}));
  s.GetStudentCourses(p);  // the first set is freed
  EXPECT_EQ(s.Courses()->Count(), 3);

  // Marks go first: they are found through the course rows, which the next statement deletes.
  DirectOk("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM = '900077')");
  DirectOk("DELETE FROM D_COURSES WHERE ALBUM = '900077'");
}

// The courses procedure leaves out a semester the student repeated unless
// failed semesters are asked for.
TEST_P(StudentServerTest, RepeatedSemestersComeOnlyWhenAsked) {
  const QString f = Postgres() ? "FALSE" : "'N'", t = Postgres() ? "TRUE" : "'T'";
  // RPT01 and RPT02 share semester number 1, so the failed 20231 was repeated in 20232. RPT03 and
  // RPT04 share number 2, but the later one is deleted.
  struct Row {
    const char* Code;
    int Sem, Semno;
    bool Failed, Deleted;
  } rows[] = {{"RPT01", 20231, 1, true, false},
              {"RPT02", 20232, 1, false, false},
              {"RPT03", 20241, 2, false, false},
              {"RPT04", 20242, 2, false, true}};  // a deleted later entry repeats nothing
  for (const Row& r : rows)
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, SEMNO, CP, FAILED, "
                     "CLOSING) VALUES ('%1', %2, %3, 'RPT', 1, 1, '900078', 1, %4, 1, %5, 1)")
                 .arg(r.Code)
                 .arg(r.Sem)
                 .arg(r.Deleted ? t : f)
                 .arg(r.Semno)
                 .arg(r.Failed ? t : f));
  // Returns the unit codes sorted, so the checks do not depend on the order of the rows. The codes
  // are copied out because the course set lives only until the lambda returns.
  auto codes = [](bool ASkipFailed) {
    TCoursesParams p;
    p.Unv = 1;
    p.Album = 900078;
    p.Degno = 1;
    p.SkipFailedSemesters = ASkipFailed;
    QStringList list;
    const auto courses = TFunctions::GetStudyCourses(p);
    for (TBaseStudentCourse* c : courses->Courses()) list << c->UnitCode;
    list.sort();
    return list;
  };
  // RPT01 drops out as the failed try that RPT02 repeated; RPT03 stays because the deleted RPT04
  // does not count as a repeat.
  EXPECT_EQ(codes(true), (QStringList{"RPT02", "RPT03"}));
  // Asking for failed semesters brings back RPT01 but not RPT04: deleted courses stay out either
  // way.
  EXPECT_EQ(codes(false), (QStringList{"RPT01", "RPT02", "RPT03"}));
  DirectOk("DELETE FROM D_COURSES WHERE ALBUM = '900078'");
}

// With data type 2 the mark is a code of the marks dictionary and its short text is printed, so
// code 6 prints "5". With data type 1 the number itself is printed, with a comma and two decimals.
// The fraction in 7.2 does not prevent the lookup.
TEST_P(StudentServerTest, DissertationDictionaryMarkPrintsTheShortcut) {
  struct Case {
    float Mark;
    quint8 DataType;
    const char* Expected;
  } cases[] = {{6, 2, "5"}, {7.2f, 2, "zal"}, {1, 2, "2"}, {4.5f, 1, "4,50"}};
  for (const Case& c : cases) {
    TDissertationMark m;
    m.DataType = c.DataType;
    m.Mark = c.Mark;
    EXPECT_EQ(m.ValueForPrint(), c.Expected) << c.Mark;
  }
  TDissertationMark unknown;
  unknown.DataType = 2;
  // A code without a dictionary entry raises no error and prints what the null entry holds.
  unknown.Mark = 555;
  EXPECT_EQ(unknown.ValueForPrint(), TCustomDictionary::NullEntry()->Short) << "the dictionary's null entry";
}

// Bool() runs the whole suite twice, once for each database, and LoggedInTest::Name supplies the
// suffix that tells the runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Db, StudentServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
