#pragma once
// Building the body of a numbered server procedure: its arguments joined by
// "{#}", each checked for separator tokens, and reading the first fields of
// the reply. Shared by the public and the private procedures.

#include "foundation/link/DbAP.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace APArgs {

// One argument on the wire. A list argument may hold "{$}" between its items.
struct TWire {
  QString Text;
  bool List = false;
};

TWire W(const QString& AText);
TWire W(const char* AText);
TWire W(int AValue);
TWire W(qint64 AValue);
TWire W(bool AValue);  // the dialect's flag character
TWire L(const QString& AText);

// Raises EArgumentException when the argument holds a separator token.
void CheckArgument(const QString& ACode, int AIndex, const TWire& AArg);
QString Join(const QString& ACode, const QList<TWire>& AArgs);
// Wire fields of a parameter record (lists inside them already "{$}"-joined).
QList<TWire> Fields(const QStringList& AFields);
// Items of one list argument, each checked, joined by ASeparator.
QString Items(const QString& ACode, const QStringList& AItems, const QString& ASeparator = APTokens::Item);
// Joins and sends with compression allowed.
void Send(const QString& ACode, const QList<TWire>& AArgs, QString& AResult, int ATimeout = 75000,
          int ATORepeat = 1);

// Readers working on a copy of the reply.
int OkThenInteger(const QString& AReply, int ADefault);
QString OkThenField(const QString& AReply);
bool IsOK(const QString& AReply);

}  // namespace APArgs
