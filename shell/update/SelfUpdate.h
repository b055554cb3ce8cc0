#pragma once
// The workstation's self-update, run by the login window once the server
// configuration text is read and before the login fields show.
//
// Two program files take part, both in the program folder: "tarvo", the
// client, and "update", the new version while it hands over. The client
// (any running file not named "update") compares the configured target
// version with its own, fetches the new file (HTTP, passive FTP or a copy
// from a path) into a temporary file beside "update", checks its SHA-256
// against the digest the configuration publishes, makes it executable,
// syncs it and renames it to "update", then starts it with its own
// arguments and "-upcnt 1" and ends. "update" copies itself to "tarvo.new",
// renames that over "tarvo", starts it with the same arguments and ends.
// The started client deletes "update" and finds the target reached.
//
// Nothing is deleted before its replacement is in place: a failed step
// leaves the running version whole and the login goes on. Every failure
// shows its error box; only a successful hand-over ends the process (the
// program end is requested with TExitCode::Restart).

#include <QString>
#include <QStringList>
#include <functional>

class TTASettings;

// The entry "UPDATE_TO" of the configuration: items separated by "{@}" -
// target version, method (1 HTTP, 2 FTP, 3 copy from a path), location
// (server name, or the file's path for a copy), login (empty: HTTP without
// authentication), password, port (0: FTP's default), file name on the
// server (beginning with "/" for HTTP) and the hexadecimal SHA-256 of the
// new program file. The configuration text writes blanks as "|"; the
// fields here hold the blanks again.
struct TUpdateEntry {
  QString ToVersion;
  int Method = 0;
  QString Location, Login, Pass;
  int Port = 0;
  QString FileName;
  QString Sha256;
};

// The entry from the settings' update fields and the published digest.
TUpdateEntry UpdateEntryFromSettings(const TTASettings& ASettings, const QString& ASha256);
// The eighth item of the configuration text's "UPDATE_TO" entry, trimmed.
QString UpdateDigestFromConfig(const QString& AConfigText);

// Everything one run needs; the defaults come from the running program.
struct TSelfUpdateContext {
  TUpdateEntry Entry;
  QString SchoolName;      // sent as the HTTP header "Schoolname"
  QString OwnVersion;      // major.minor.release of the running program
  QString RunningFile;     // the running program file (its name picks the role)
  QString ProgramFolder;   // where "tarvo" and "update" live; ends in "/"
  QStringList Arguments;   // the passed-on arguments: name, value, name, value...
  // Shows (true) or hides the caption "Aktualizacja Tarvo - proszę czekać!".
  std::function<void(bool)> ShowCaption;
  // Starts a program file with an argument vector; StartProgram by default.
  std::function<bool(const QString&, const QStringList&)> Start;
};

// The context of this process: the settings' update fields and school
// name, the digest of AConfigText's "UPDATE_TO", the program's version,
// file, folder and command-line list.
TSelfUpdateContext CurrentSelfUpdateContext(const QString& AConfigText);

enum class TSelfUpdateResult {
  Continue,    // the login goes on with the running version
  HandedOver,  // another process was started; the program end is requested
};

TSelfUpdateResult SelfUpdate(const TSelfUpdateContext& AContext);
// The login window's call: SelfUpdate(CurrentSelfUpdateContext(AConfigText))
// with the window's caption switch.
TSelfUpdateResult SelfUpdate(const QString& AConfigText, std::function<void(bool)> AShowCaption);

// True when no file is left at APath: a missing file is success; otherwise
// up to 10 deletion tries, 2000 ms apart (platform Sleep).
bool DeleteFileRetrying(const QString& APath);

// The command-line list (TASettings()->Params) as an argument vector: each
// name followed by its value, one argument each, so a value with blanks
// stays one argument.
QStringList PassedOnArguments();

// The program file names in the program folder.
inline constexpr const char* ClientFileName = "tarvo";
inline constexpr const char* HandOverFileName = "update";
