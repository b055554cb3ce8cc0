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

// The identity and study record of one student as the dissertation, exam
// and student reads fill it. A record as initialised counts as empty.
struct TStudentBasicData {
  int ID = -1;
  int Album = 0;
  QString Name, Forename, Forename2, Pesel, IDCardNumber, BirthPlace, Email;
  int Sex = 0;  // DbConvert::TSex
  TStudyVector StudyVector;
  int Degno = 0, Semno = 0, Yearno = 0, Finno = 0, Status = 0;
  TDateTime BirthDate = TDateTime(-1.0);
  TDateTime StudyStartDate = TDateTime(-1.0);
  TDateTime RegistrationDate = TDateTime(-1.0);

  void Init() { *this = TStudentBasicData(); }
  bool Equals(const TStudentBasicData& AOther) const {
    return ID == AOther.ID && Album == AOther.Album && Name == AOther.Name && Forename == AOther.Forename &&
           Forename2 == AOther.Forename2 && Pesel == AOther.Pesel && IDCardNumber == AOther.IDCardNumber &&
           BirthPlace == AOther.BirthPlace && Email == AOther.Email && Sex == AOther.Sex && StudyVector.Equals(AOther.StudyVector) &&
           Degno == AOther.Degno && Semno == AOther.Semno && Yearno == AOther.Yearno && Finno == AOther.Finno &&
           Status == AOther.Status && BirthDate.Value() == AOther.BirthDate.Value() &&
           StudyStartDate.Value() == AOther.StudyStartDate.Value() &&
           RegistrationDate.Value() == AOther.RegistrationDate.Value();
  }
  bool IsEmpty() const { return Equals(TStudentBasicData()); }
};
