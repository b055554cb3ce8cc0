// Precompiled for the test binaries (cmake/Tarvo.cmake, tarvo_precompile).
#pragma once
#include "platform/ui/Precompiled.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
