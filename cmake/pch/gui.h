// Precompiled for the libraries that link Qt's GUI modules (platform/ only:
// cmake/Tarvo.cmake, tarvo_precompile) and for the tests.
#pragma once
#include "cmake/pch/core.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
