#pragma once
// The text pieces the didactic windows write into their SQL.

#include <QString>

// A quoted SQL literal, its quotes doubled.
inline QString DidQuoted(const QString& S) { return u'\'' + QString(S).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The editors' key lock and the question before a typed-over key is changed.
inline const QString DidUnlockQuestion = QStringLiteral(
    "Czy na pewno chcesz odblokować edycję pól kluczowych?||<red><bb>Uwaga:</bb></red> Zmiana wartości tych pól może "
    "potrwać kilka minut.");
inline const QString DidKeyQuestion = QStringLiteral(
    "Zostało zmienione pole kluczowe.||Operacja zmiany tego pola może potrwać kilka minut.||Czy chcesz kontynuować?");
