#pragma once
// The organisational key of a student, class unit, assignment or dictionary
// entry: university, faculty, major, speciality, specialization and the
// attributes branch, study type, study system and profile. 0 means "not
// set", -1 "any", a positive number is an element's id.

#include <QString>
#include <cstdint>

struct TStudyVector {
  std::int32_t FProperID = 0;  // id of the deepest element set (derived)
  std::int32_t FUniversity = 0;
  std::int32_t FFaculty = 0;
  std::int32_t FMajor = 0;
  std::int32_t FSpeciality = 0;
  std::int32_t FSpecialization = 0;
  std::int32_t FBranch = 0;
  std::int32_t FStudyType = 0;
  std::int32_t FStudySystem = 0;
  std::int32_t FProfile = 0;
  std::int32_t FInstitute = 0;
  std::int32_t FLevel = 0;  // depth 0..4 (derived)

  static void Copy(TStudyVector& ADest, const TStudyVector& ASource) { ADest = ASource; }
  bool Equals(const TStudyVector& AOther) const;
  bool operator==(const TStudyVector& AOther) const { return Equals(AOther); }
  QString ToString() const;

  bool IsUniversityLevel() const { return FFaculty == 0; }
  bool IsFacultyLevel() const { return FFaculty != 0 && FMajor == 0; }
  bool IsMajorLevel() const { return FMajor != 0 && FSpeciality == 0; }
  bool IsSpecialityLevel() const { return FSpeciality != 0 && FSpecialization == 0; }
  bool IsSpecializationLevel() const { return FSpecialization != 0; }
  bool IsInstituteLevel() const { return FInstitute > 0; }

  // Each stores its element and returns UpdateLevel's proper id.
  std::int32_t SetUniversity(std::int32_t AValue);
  std::int32_t SetFaculty(std::int32_t AValue);
  std::int32_t SetMajor(std::int32_t AValue);
  std::int32_t SetSpeciality(std::int32_t AValue);
  std::int32_t SetSpecialization(std::int32_t AValue);
  std::int32_t SetInstitute(std::int32_t AValue);

  // Derives FLevel and FProperID; returns the new FProperID.
  std::int32_t UpdateLevel();
  // Every element and attribute to -1 ("any").
  void SetAny();
  // Every element and attribute to 0.
  void Clear();
  // The condition over the vector's columns, without "WHERE", the columns
  // prefixed by AliasPrefix(AAlias).
  QString GetWhere(const QString& AAlias = QString()) const;

private:
  std::int32_t SetElement(std::int32_t& AElement, std::int32_t AValue);
  void SetAll(std::int32_t AValue);
};

// "" for an empty alias, the alias when it holds ".", else alias + ".".
QString AliasPrefix(const QString& AAlias);
