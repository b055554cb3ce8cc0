#pragma once
// The key of a student's study record and the didactic state of a student in
// a semester, as the server procedures take them.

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
