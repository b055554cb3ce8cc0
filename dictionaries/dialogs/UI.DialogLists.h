#pragma once
// The lists the ready-made dialogs show, in plain parallel lists, and the
// few facts they need besides (a semester's first and last day, the current
// semester, today). The program's lists come from the dictionaries; tests
// put lists of their own in their place.
//
// This header stays free of the dictionaries' headers: their TFilterChoice
// and the run-time dialog's TFilterChoice are different types of one name.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/core/DateTime.h"

// One list: keys, names and shortcuts, position by position.
struct TDialogList {
  QStringList Keys, Names, Shortcuts;
  int Count() const { return int(Keys.size()); }
};

enum class TDialogListKind {
  Scholarships,   // scholarship charge types of payer kind 1, without the zero entry
  Semesters,      // DIC_SEM
  CourseForms,    // DIC_CRSFRM
  ClosingForms,   // DIC_CRSCLOSE
  StudySystems,   // DIC_SSYS
  StudyTypes,     // DIC_STYP
  SemesterNumbers,// DIC_SEMNO of the generic dictionaries
  Universities,   // of the majors dictionary
  Faculties,
  Majors,
};

class IDialogLists {
public:
  virtual ~IDialogLists() = default;
  // AWithZero: with the zero entry; AActualOnly: archival entries left out.
  virtual TDialogList List(TDialogListKind AKind, bool AWithZero, bool AActualOnly) = 0;
  // The first and last day of the semester; false for an unknown key.
  virtual bool SemesterDays(int ASemester, TDateTime& AFirst, TDateTime& ALast) = 0;
  virtual int CurrentSemester() = 0;
  virtual TDateTime Today() = 0;
};

// The lists in use: the dictionaries' unless a test set its own (null puts
// the dictionaries back).
IDialogLists& DialogLists();
void SetDialogLists(std::shared_ptr<IDialogLists> ALists);
