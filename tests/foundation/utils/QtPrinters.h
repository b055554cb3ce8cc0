#pragma once
// Readable gtest output for Qt texts.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& AText, std::ostream* AOut) { *AOut << '"' << AText.toStdString() << '"'; }
