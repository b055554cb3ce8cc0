#pragma once
// The text pieces the didactic windows write into their SQL.

#include <QString>

// A quoted SQL literal, its quotes doubled.
inline QString DidQuoted(const QString& S) { return u'\'' + QString(S).replace(u'\'', QStringLiteral("''")) + u'\''; }
