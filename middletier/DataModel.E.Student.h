#pragma once
// The key of a student's study record and the didactic state of a student in
// a semester, as the server procedures take them.

#include "foundation/utils/StudyVector.h"
#include "platform/core/DateTime.h"

#include <QString>

struct TStudentKey {
  int Album = -1;
  int Degno = 0;
  int University = 0;
  void Init() { *this = TStudentKey(); }
  bool Equals(const TStudentKey& AOther) const {
    return Album == AOther.Album && Degno == AOther.Degno && University == AOther.University;
  }
  bool IsEmpty() const { return Equals(TStudentKey()); }
};

struct TMean {
  double Mean6 = -1.0;
  double MeanDid = -1.0;
};

struct TStudentDidacticData {
  QString FrameCode;
  int Status = -1;
  TMean Mean;
  int SembegStatus = -1, SemStatus = -1, SemendStatus = -1, Semno = -1;
  void Init() { *this = TStudentDidacticData(); }
};

// The identity and study data of one E_STUDENTS row (the sex is not
// carried yet).
struct TStudentBasicData {
  int ID = -1;
  int Status = -1;
  int Album = -1;
  QString Name, NamePrefix, Forename, Forename2, Email, Pesel, IDCardNumber;
  TStudyVector StudentVector;
  int Degno = -1, Semno = -1, Yearno = -1;
  TDateTime BirthDate = -1.0, StudyStartDate = -1.0, RegistrationDate = -1.0, FinishDate = -1.0;
  QString BirthPlace, Finno;
  bool BHPTraining = false;

  TStudentBasicData() { StudentVector.SetAny(); }
  // Everything to its empty value except BHPTraining.
  void Init() {
    const bool bhp = BHPTraining;
    *this = TStudentBasicData();
    BHPTraining = bhp;
  }
  TStudentKey GetKey() const { return TStudentKey{Album, Degno, StudentVector.FUniversity}; }
  // Registration and finish dates and BHPTraining are not compared.
  bool Equals(const TStudentBasicData& A) const {
    return ID == A.ID && Status == A.Status && Album == A.Album && Name == A.Name && NamePrefix == A.NamePrefix &&
           Forename == A.Forename && Forename2 == A.Forename2 && Email == A.Email && Pesel == A.Pesel &&
           IDCardNumber == A.IDCardNumber && StudentVector.Equals(A.StudentVector) &&
           Degno == A.Degno && Semno == A.Semno && Yearno == A.Yearno && BirthDate == A.BirthDate &&
           BirthPlace == A.BirthPlace && StudyStartDate == A.StudyStartDate && Finno == A.Finno;
  }
  bool IsEmpty() const { return Equals(TStudentBasicData()); }
};
