/*
 * Plain holders of codes, names and numbers, filled through setters that store what they get
 * without checking it. Both set classes own their members through unique_ptr: destroying a set
 * frees its groups or majors, and a set can be moved but not copied.
 */
#pragma once
// Named sets of student groups and of majors, as the units name them.

#include <QString>
#include <memory>
#include <vector>

// A coded object that belongs to a university, faculty and institute.
class TBaseObject {
public:
  // Virtual, so that a group or a set deleted through a TBaseObject pointer also frees the members
  // it owns.
  virtual ~TBaseObject() = default;
  const QString& Code() const { return FCode; }
  void SetCode(const QString& AValue) { FCode = AValue; }
  int University() const { return FUniversity; }
  void SetUniversity(int AValue) { FUniversity = AValue; }
  int Faculty() const { return FFaculty; }
  void SetFaculty(int AValue) { FFaculty = AValue; }
  int Institute() const { return FInstitute; }
  void SetInstitute(int AValue) { FInstitute = AValue; }
  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }

protected:
  QString FCode;
  int FUniversity = 0, FFaculty = 0, FInstitute = 0;
  QString FName;
};

class TGroup : public TBaseObject {};

class TGroupSet : public TBaseObject {
public:
  // The list itself is handed out, so callers add and remove groups directly. Erasing an entry
  // destroys the group, while a plain pointer to another group stays valid when the vector grows.
  std::vector<std::unique_ptr<TGroup>>& Groups() { return FGroups; }
  const std::vector<std::unique_ptr<TGroup>>& Groups() const { return FGroups; }

protected:
  std::vector<std::unique_ptr<TGroup>> FGroups;
};

// Unlike a group, a major has no base class, hence no code or name of its own; it is described by
// its numbers alone. The low semester is not checked against the high one.
class TMajor {
public:
  int University() const { return FUniversity; }
  void SetUniversity(int AValue) { FUniversity = AValue; }
  int Faculty() const { return FFaculty; }
  void SetFaculty(int AValue) { FFaculty = AValue; }
  int Major() const { return FMajor; }
  void SetMajor(int AValue) { FMajor = AValue; }
  int Speciality() const { return FSpeciality; }
  void SetSpeciality(int AValue) { FSpeciality = AValue; }
  int Specialization() const { return FSpecialization; }
  void SetSpecialization(int AValue) { FSpecialization = AValue; }
  int Branch() const { return FBranch; }
  void SetBranch(int AValue) { FBranch = AValue; }
  int StudiesType() const { return FStudiesType; }
  void SetStudiesType(int AValue) { FStudiesType = AValue; }
  int StudiesSystem() const { return FStudiesSystem; }
  void SetStudiesSystem(int AValue) { FStudiesSystem = AValue; }
  int LowSemesterNumber() const { return FLowSemesterNumber; }
  void SetLowSemesterNumber(int AValue) { FLowSemesterNumber = AValue; }
  int HighSemesterNumber() const { return FHighSemesterNumber; }
  void SetHighSemesterNumber(int AValue) { FHighSemesterNumber = AValue; }

protected:
  int FUniversity = 0, FFaculty = 0, FMajor = 0, FSpeciality = 0, FSpecialization = 0, FBranch = 0,
      FStudiesType = 0, FStudiesSystem = 0, FLowSemesterNumber = 0, FHighSemesterNumber = 0;
};

// The code and name inherited here belong to the set as a whole, not to the majors in it.
class TMajorSet : public TBaseObject {
public:
  std::vector<std::unique_ptr<TMajor>>& Majors() { return FMajors; }
  const std::vector<std::unique_ptr<TMajor>>& Majors() const { return FMajors; }

protected:
  std::vector<std::unique_ptr<TMajor>> FMajors;
};
