#pragma once
// What the marks install into the didactic windows at start: the quick
// marks editor behind their "Szybka edycja ocen" buttons (a course's
// through its options dialog), and the registration generator's
// parameters behind the student list's "Generowanie terminu i miejsca
// zapisów", and the means' options and copying behind its "Obliczanie
// średnich" and "Przepisywanie średnich".

void InstallMarksUnitHooks();
