#pragma once

#include <QString>

// The parameter window of the plain kinds ("CARDINAL", "INTEGER",
// "DB_COMBO"), for the frame's semester and album-range questions, until
// the report windows give the full one: installed as GetPluginParamValues
// when that is empty.
bool PlainPluginParamValues(const QString& ADescriptions, const QString& ANames, const QString& ATypes,
                            const QString& ADefaults, const QString& ATables, const QString& AShowFields,
                            const QString& AResultFields, const QString& AOrder, QString& AShown,
                            QString& AResults);
