#pragma once
// The transfers of the self-update over libcurl: HTTP GET (user agent
// "Tarvo", the header "Schoolname", basic authentication when a login is
// given) and FTP in passive mode. 15 s to connect, 10 minutes in all; no
// redirects, no other protocol.

#include <QString>

class QFileDevice;
struct TUpdateEntry;

// Writes the file the entry names (method 1 HTTP, 2 FTP) into ATarget, an
// open, empty file. False with AError (a line for the log, without the
// password) on any failure, an HTTP status of 400 or above included.
bool DownloadUpdateFile(const TUpdateEntry& AEntry, const QString& ASchoolName, QFileDevice& ATarget,
                        QString& AError);
