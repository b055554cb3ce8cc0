#pragma once
// Shared small types of the control library and the data grid.

#include <QFlags>

// The direction and DISTINCT flag of a paged row request: qoBackward reverses
// every direction of the ORDER BY, qoDistinct makes the statement SELECT
// DISTINCT; qoForward changes nothing in the statement.
enum TQueryOption : unsigned { qoForward = 1u, qoBackward = 2u, qoDistinct = 4u };
Q_DECLARE_FLAGS(TQueryOptions, TQueryOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQueryOptions)
