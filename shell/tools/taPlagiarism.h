#pragma once
// The login to the outside plagiarism-check service through the web portal
// ("NIMBA_URL") with a one-time service ticket.

#include <QString>

// The portal's path of the plagiarism-check login, beside the setting
// "NIMBA_URL" that names the portal.
inline const char* const NimbaUrlSetting = "NIMBA_URL";
inline const char* const NimbaLoginPath = "plagiat/auto";

void PlagiarismServiceLogin();
