#pragma once
// Readable QString values in GoogleTest failure messages: the one definition
// of the tests (one binary may take both headers).
#include "tests/foundation/text/QStringPrint.h"
