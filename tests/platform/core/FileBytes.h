/*
 * Reads and writes whole files as raw bytes for the tests, recording a test failure when a file
 * cannot be opened.
 */
#pragma once
// Whole-file byte helpers of the runtime tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString& AFileName) {
  QFile f(AFileName);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << AFileName.toStdString();
  return f.readAll();
}

inline void WriteBytes(const QString& AFileName, const QByteArray& ABytes) {
  QFile f(AFileName);
  // A failure here leaves only this function; the calling test runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << AFileName.toStdString();
  f.write(ABytes);
}
