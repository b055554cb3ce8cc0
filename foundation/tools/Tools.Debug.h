#pragma once
// The process-wide switches of the service mode.

#include <QString>
#include <QStringList>

class TDebug {
public:
  // The one instance; there is no other way to get one.
  static TDebug& Instance();
  // Refuses: raises "Don't call me directly!".
  [[noreturn]] static TDebug& Create();

  // The service mode, set by the shell at start-up.
  void SetService(bool AValue) { FService = AValue; }
  bool Service() const { return FService || Debug; }

  // Passes the text to the debugger output while Debug is on.
  void ConsoleOutput(const QString& AMessage) const;
  // Writes the lines into the file in UTF-8 while Debug is on.
  void SaveToFile(const QStringList& AData, const QString& AFileName) const;
  void Pass() const {}

  // The debug switch: off at start, cleared again by the login window.
  bool Debug = false;
  // Service mode: the configuration timestamp follows the server's on every
  // reply, so that no restart is asked for.
  bool NoRestartNeeded = false;

private:
  TDebug() = default;
  bool FService = false;
};
