#pragma once
// The dictionary dialogs the course list asks, kept apart from the code that
// reads the dictionaries: the dictionaries' headers and the dialogs' both
// declare a TFilterChoice of their own.

// "Wybierz formę:" over DIC_CRSFRM: the form chosen, -1 when cancelled.
int AskCourseForm();

#include <QList>

// "Aktualizuj formę zakończenia": the semesters, the course forms, the new
// closing form and whether the D_OFRFRM rows and the classes with their
// entries change too. False when cancelled.
struct TClosingUpdate {
  QList<int> Semesters, CourseForms;
  int Closing = -1;
  bool ModifyOffer = false, ModifyCourses = false;
};
bool AskClosingUpdate(TClosingUpdate& AUpdate);
