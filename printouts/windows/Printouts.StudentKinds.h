#pragma once
// Direct kinds of the didactics printout window that print per student of
// the student list (PRN_STUDENTS_TABLE, _WHERE, _ORDER): the latest work
// practice, the practices of a period, the point debt, the register of ID
// cards and the programme shortfalls the server computes.

class TfrmMonitDid;

bool PrepareOstatniaPraktyka(TfrmMonitDid& AWindow);
bool PreparePraktykiWOkresie(TfrmMonitDid& AWindow);
bool PrepareDlugPunktowy(TfrmMonitDid& AWindow);
bool PrepareRejestrDokumentow(TfrmMonitDid& AWindow);
bool PrepareListaBrakow(TfrmMonitDid& AWindow);

// Registers the five kinds in the window's kind table.
void InstallStudentPrintoutKinds();
