#pragma once
// "Sprawdzanie wypełnienia testów" of the didactic student list: the
// students of a study vector, semester and semester number who lack a
// required test, shown on the list until its next refresh, which brings
// the filter panel's condition back.

#include <functional>

class TLigGrid;

// AGrid: the list's student grid; AApplyFilter applies the filter panel.
void RunMissingExams(TLigGrid* AGrid, std::function<void()> AApplyFilter);
