#pragma once
// The dictionary dialogs the course list asks, kept apart from the code that
// reads the dictionaries: the dictionaries' headers and the dialogs' both
// declare a TFilterChoice of their own.

// "Wybierz formę:" over DIC_CRSFRM: the form chosen, -1 when cancelled.
int AskCourseForm();
