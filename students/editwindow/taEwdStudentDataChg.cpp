/*
 * Turns the modified marks of the edited records into the parameters of a server call, and the key
 * fields into one text. The small helpers hold the common rule: a field without the mark becomes
 * -1 or an empty flag, so the receiver can tell "unchanged" from a real value.
 * MakeStudentDataChgParams takes some fields from the student record and others from the
 * study-data record, which may be one and the same object. Nothing is written back to either
 * record.
 */
#include "students/editwindow/taEwdStudentDataChg.h"

#include "foundation/link/DbAP_Const.h"
#include "foundation/table/DbRecord.h"

namespace {

// Goes by the record's own modified mark and does not compare values itself.
bool Changed(const TDbRecord& ARecord, const char* AField) { return ARecord.GetModified(QString::fromLatin1(AField)); }

// The field as an integer when changed, else -1.
int IntIfChanged(const TDbRecord& ARecord, const char* AField) {
  return Changed(ARecord, AField) ? ARecord.GetAsInteger(QString::fromLatin1(AField)) : -1;
}

// The field's trimmed flag character when changed, else empty.
void FlagIfChanged(APBoolean& AFlag, const TDbRecord& ARecord, const char* AField) {
  // Cleared first, so the flag ends up empty for an unchanged field whatever it held before.
  AFlag.Clear();
  if (Changed(ARecord, AField)) AFlag.SetText(ARecord.GetValue(QString::fromLatin1(AField)).trimmed());
}

}  // namespace

// A field the record lacks still adds an empty part, so the text has three parts in a fixed order.
// UNV 1, ALBUM 12345 and DEGNO 2 give "1{$}12345{$}2".
QString StudentKeyText(const TDbRecord& AStudent, bool AStart) {
  QStringList parts;
  for (const char* name : {"UNV", "ALBUM", "DEGNO"}) {
    const TTADBField* f = AStudent.FieldByName(QString::fromLatin1(name));
    parts << (f ? (AStart ? f->StartValue : f->Value()).trimmed() : QString());
  }
  return parts.join(APTokens::Item);
}

TStudentDataChgParams MakeStudentDataChgParams(const TDbRecord& AStudent, const TDbRecord& AStudyData,
                                               const QString& AVerTemplCD, int AModifiedLevel, int ASemester) {
  TStudentDataChgParams p;
  bool ok = false;
  p.VertTemplateCD = AVerTemplCD.trimmed().toInt(&ok);
  if (!ok) p.VertTemplateCD = 0;
  // The key is built from the current values, not from those read at the start.
  p.StudentKey = TStudentKey::Create(AStudent.GetAsInteger(QStringLiteral("UNV")),
                                     AStudent.GetAsInteger(QStringLiteral("ALBUM")),
                                     AStudent.GetAsInteger(QStringLiteral("DEGNO")));
  TStudentDidacticData& d = p.StudentDidacticData;
  d.SembegStatus = IntIfChanged(AStudyData, "SEMBEG_STATUS");
  d.SemStatus = IntIfChanged(AStudyData, "SEM_STATUS");
  d.SemendStatus = IntIfChanged(AStudyData, "SEMEND_STATUS");
  d.Status = IntIfChanged(AStudent, "STATUS");
  d.FrameCode.clear();
  if (Changed(AStudent, "FRM_CD")) {
    const QString frame = AStudent.GetValue(QStringLiteral("FRM_CD"));
    // An empty frame code already means "unchanged", so a code the user has blanked is sent as "-"
    // to tell the two apart.
    d.FrameCode = frame.trimmed().isEmpty() ? QStringLiteral("-") : frame;
  }
  d.Semno = IntIfChanged(AStudyData, "SEMNO");
  FlagIfChanged(p.MajorFee, AStudent, "MJR_FEE");
  FlagIfChanged(p.StudyFree, AStudyData, "STUDY_FREE");
  FlagIfChanged(p.ITS, AStudyData, "ITS");
  FlagIfChanged(p.IPS, AStudyData, "IPS");
  FlagIfChanged(p.KZS, AStudyData, "KZS");
  FlagIfChanged(p.ExtendedSession, AStudyData, "EXTENDED_SESSION");
  p.ExtraECTS = IntIfChanged(AStudent, "ECTS_EXTRA");
  TStudyVector& v = p.StudentVector;
  // The vector starts as "any"; the five elements below are filled in only when one of them
  // changed. A new SPC alone therefore also sends the current UNV, FAC, MJR and SPZ.
  v.SetAny();
  if (Changed(AStudyData, "UNV") || Changed(AStudyData, "FAC") || Changed(AStudyData, "MJR") ||
      Changed(AStudyData, "SPC") || Changed(AStudyData, "SPZ")) {
    v.SetUniversity(AStudyData.GetAsInteger(QStringLiteral("UNV")));
    v.SetFaculty(AStudyData.GetAsInteger(QStringLiteral("FAC")));
    v.SetMajor(AStudyData.GetAsInteger(QStringLiteral("MJR")));
    v.SetSpeciality(AStudyData.GetAsInteger(QStringLiteral("SPC")));
    v.SetSpecialization(AStudyData.GetAsInteger(QStringLiteral("SPZ")));
  }
  // Unlike the five above, these four are decided one by one: a changed BRANCH goes out alone and
  // the other three are set to -1.
  v.FBranch = IntIfChanged(AStudyData, "BRANCH");
  v.FStudyType = IntIfChanged(AStudyData, "STYP");
  v.FStudySystem = IntIfChanged(AStudyData, "SSYS");
  v.FProfile = IntIfChanged(AStudyData, "PROFILE");
  p.IncSemester = false;
  p.GenerateSemesterHead = false;
  p.ModifiedLevel = AModifiedLevel;
  // Level 1 drops the semester even if the caller gave one: semester 5 is sent as 0 at level 1 and
  // as 5 at levels 2 and 3.
  p.Semester = AModifiedLevel == 1 ? 0 : ASemester;
  p.SessionEnd.clear();
  return p;
}
