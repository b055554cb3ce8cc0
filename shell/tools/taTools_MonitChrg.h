#pragma once
// The charges printouts' parameter window as the report runner takes it:
// the charges library makes and shows it, the report window only hands it
// the MONIT_CHRG tag's parameters.

#include <QStringList>
#include <functional>

class TComponent;

// Shows the window for the tag's parameter lines (AMode 0 for a printout,
// 1 for the charges window's exports) and gives its result: 1 when the
// kind's data were prepared, 2 when that failed or was cancelled, 0 for an
// unknown kind. Installed by the charges library at its start.
using TMonitChrgWindowHook = std::function<int(TComponent* AOwner, int AMode, const QStringList& AParams)>;
inline TMonitChrgWindowHook MonitChrgWindowHook;
