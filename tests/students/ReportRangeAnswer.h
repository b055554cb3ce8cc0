#pragma once
// Answers the report import's range dialog in tests: its own source, since
// the dialogs' header and the dictionaries' cannot share one.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ui/UiTest.h"

// While alive, every range dialog gets the two texts and OK (or Cancel);
// AAsked and APresets receive its question and its preset texts.
std::unique_ptr<UiTest::ModalResponder> AnswerReportRange(const QString& AStart, const QString& ACount, bool AOk,
                                                          QString& AAsked, QStringList& APresets);
