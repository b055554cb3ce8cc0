#pragma once
// Reads every row of a short SELECT as texts (nulls empty); false, with the
// server's error shown, when the reply is no "OK".

#include <QList>
#include <QString>
#include <QStringList>

using TRows = QList<QStringList>;

bool TOOL_SelectRows(const QString& AStatementID, const QString& AFields, const QString& ATables,
                     const QString& AWhere, const QString& AOrder, TRows& ARows, bool ABypassRights = false);
