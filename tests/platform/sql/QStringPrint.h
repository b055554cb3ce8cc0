#pragma once
// Readable QString values in GoogleTest failure messages.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& AValue, std::ostream* AOut) { *AOut << '"' << AValue.toStdString() << '"'; }
