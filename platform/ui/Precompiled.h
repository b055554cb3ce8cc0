// Precompiled for the libraries that link Qt's GUI modules, which only
// platform/ does (cmake/Tarvo.cmake, tarvo_precompile), and for the tests
// (cmake/pch/test.h). Qt's headers only, no header of ours.
#pragma once
#include "cmake/pch/core.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
