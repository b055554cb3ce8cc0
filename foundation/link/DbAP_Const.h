#pragma once
// Constants of the server link: connection status and the tokens of the reply format.

#include <QString>

// Result of one connection attempt (AP::Connect).
enum class TConnectionStatus {
  csDisconnected,  // no result yet
  csConnected,
  csOverload,      // the time-out thread fired first
  csNoAP,          // the connect thread failed with an unexpected error
  csNoDLL,         // the connect thread spent all its tries
};

namespace APTokens {
inline const QString Field = QStringLiteral("{#}");     // ends every field
inline const QString Row = QStringLiteral("{|}");       // ends every row
inline const QString Item = QStringLiteral("{$}");      // parts of one argument
inline const QString LineBreak = QStringLiteral("{@}"); // CR LF inside a value
inline const QString Filler = QStringLiteral("{~}");    // carries no meaning, removed
}  // namespace APTokens
