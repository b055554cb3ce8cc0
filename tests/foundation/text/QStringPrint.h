/*
 * Writes a string in double quotes and a list as ["a", "b"]. GoogleTest finds these overloads
 * through the namespace of their arguments.
 */
#pragma once
// Readable QString values in GoogleTest failure messages.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& S, std::ostream* AOut) { *AOut << '"' << S.toStdString() << '"'; }

inline void PrintTo(const QStringList& L, std::ostream* AOut) {
  *AOut << '[';
  for (qsizetype i = 0; i < L.size(); ++i) *AOut << (i ? ", \"" : "\"") << L[i].toStdString() << '"';
  *AOut << ']';
}
