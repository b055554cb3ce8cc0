#pragma once
// The report canvas for the plan's print tests, kept apart from the tests
// that include the data tables (both name a TTableMode of their own).

#include <QStringList>

class TComponent;
class TWinControl;
class TLigReport;

// A canvas on the parent, on the virtual printer at 300 dpi.
TLigReport* NewPrintCanvas(TComponent* AOwner, TWinControl* AParent);
// Every stored page's operations after a "page N" line, the server time
// of the page head masked as "<time>".
QStringList PrintedPages(const TLigReport& AReport);
int PrintedPageCount(const TLigReport& AReport);
int ShownPageNumber(const TLigReport& AReport);
// The document ended and no table left open.
bool CanvasIdle(const TLigReport& AReport);
