// The requests of an edited student's save built from its records: the key
// texts of the key change as read and as typed, and the critical-data
// change with only the changed fields, the vector's five elements together
// and a cleared frame code as "-".

#include <gtest/gtest.h>

#include "foundation/table/DbRecord.h"
#include "students/editwindow/taEwdStudentDataChg.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

const char* const kFields =
    "ID,UNV,ALBUM,DEGNO,STATUS,FRM_CD,MJR_FEE,ECTS_EXTRA,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO,"
    "SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,ITS,IPS,KZS,STUDY_FREE,EXTENDED_SESSION";

// A record as read: every field with its stored value, none modified.
std::unique_ptr<TDbRecord> Read() {
  auto r = std::make_unique<TDbRecord>("E_STUDENTS", kFields, wtEdit, false, QString());
  const QStringList values = {"7", "1", "100501", "1", "2", "INF2024     ", "N", "30", "1", "1", "0", "0", "1",
                              "1", "1", "1", "3", "1", "1", "1", "N", "N", "T", "T", "N"};
  const QStringList names = QString(kFields).split(',');
  for (int i = 0; i < names.size(); ++i) r->UpdateValue(names[i], values[i]);
  return r;
}

TEST(StudentDataChg, NothingChangedSendsEveryFieldAsLeftAlone) {
  const auto r = Read();
  const TStudentDataChgParams p = MakeStudentDataChgParams(*r, *r, "5", 1, 20251);
  EXPECT_EQ(p.VertTemplateCD, 5);
  EXPECT_EQ(p.StudentKey.University, 1);
  EXPECT_EQ(p.StudentKey.Album, 100501);
  EXPECT_EQ(p.StudentKey.Degno, 1);
  for (int v : {p.StudentDidacticData.Status, p.StudentDidacticData.SembegStatus, p.StudentDidacticData.SemStatus,
                p.StudentDidacticData.SemendStatus, p.StudentDidacticData.Semno, p.ExtraECTS,
                p.StudentVector.FUniversity, p.StudentVector.FFaculty, p.StudentVector.FMajor,
                p.StudentVector.FSpeciality, p.StudentVector.FSpecialization, p.StudentVector.FBranch,
                p.StudentVector.FStudyType, p.StudentVector.FStudySystem, p.StudentVector.FProfile})
    EXPECT_EQ(v, -1);
  for (const APBoolean* b : {&p.MajorFee, &p.StudyFree, &p.ITS, &p.IPS, &p.KZS, &p.ExtendedSession})
    EXPECT_TRUE(b->Text().isEmpty());
  EXPECT_TRUE(p.StudentDidacticData.FrameCode.isEmpty());
  EXPECT_EQ(p.ModifiedLevel, 1);
  EXPECT_EQ(p.Semester, 0) << "level 1 names no header";
  EXPECT_FALSE(p.IncSemester);
  EXPECT_FALSE(p.GenerateSemesterHead);
  EXPECT_EQ(MakeStudentDataChgParams(*r, *r, "x", 1, 0).VertTemplateCD, 0);
}

TEST(StudentDataChg, ChangedFieldsGoFromTheirOwnRecord) {
  DriverScope driver(false);
  const auto student = Read(), header = Read();
  student->SetValue("STATUS", "4");
  student->SetValue("FRM_CD", "            ");
  student->SetValue("MJR_FEE", "T");
  header->SetValue("MJR", "3");
  header->SetValue("SEMNO", "4");
  header->SetValue("KZS", "N");
  header->SetValue("SSYS", "2");
  // The header view: the study data are the header's, the rest the student's.
  const TStudentDataChgParams p = MakeStudentDataChgParams(*student, *header, "5", 2, 20251);
  EXPECT_EQ(p.StudentDidacticData.Status, 4);
  EXPECT_EQ(p.StudentDidacticData.FrameCode, "-");
  EXPECT_EQ(p.MajorFee.Text(), "T");
  EXPECT_EQ(p.StudentDidacticData.Semno, 4);
  EXPECT_EQ(p.KZS.Text(), "N");
  // The five elements together, the attributes one by one.
  EXPECT_EQ(p.StudentVector.FUniversity, 1);
  EXPECT_EQ(p.StudentVector.FFaculty, 1);
  EXPECT_EQ(p.StudentVector.FMajor, 3);
  EXPECT_EQ(p.StudentVector.FSpeciality, 0);
  EXPECT_EQ(p.StudentVector.FSpecialization, 0);
  EXPECT_EQ(p.StudentVector.FStudySystem, 2);
  EXPECT_EQ(p.StudentVector.FBranch, -1);
  EXPECT_EQ(p.ModifiedLevel, 2);
  EXPECT_EQ(p.Semester, 20251);
  // A header change alone leaves the student's study fields out.
  EXPECT_EQ(MakeStudentDataChgParams(*student, *student, "5", 1, 0).StudentDidacticData.Semno, -1);
  // A typed frame code goes as stored.
  student->SetValue("FRM_CD", "INF2025     ");
  EXPECT_EQ(MakeStudentDataChgParams(*student, *student, "5", 1, 0).StudentDidacticData.FrameCode, "INF2025     ");
}

TEST(StudentDataChg, TheKeyTextsAreTheReadAndTheTypedKey) {
  const auto r = Read();
  r->SetValue("DEGNO", "2 ");
  EXPECT_EQ(StudentKeyText(*r, true), "1{$}100501{$}1");
  EXPECT_EQ(StudentKeyText(*r, false), "1{$}100501{$}2");
}

}  // namespace
