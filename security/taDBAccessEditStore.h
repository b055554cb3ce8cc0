#pragma once
// Where the data-rights editor's model gets its trees and rows from and
// where it writes them: G_DB_TABLES, D_MAJORS, D_DIDUNITS, D_MJRDEF,
// C_CHRG_TYPE_MAIN and G_DB_ACCESS, all read with the data-rights filter off.
// Saving replaces the rows of a template's tables in one transaction: a
// failure on the way rolls the delete back, so no table is left without its
// rights.

#include "security/taDBAccessEditModel.h"

#include <QList>

// The limits of the selected tables: the smallest depths; the seven flags
// must agree, otherwise the tables cannot be edited together (a message,
// false). False also when the read fails.
bool ReadTableLimits(const QList<int>& ATabCDs, TTableLimits& ALimits);
// Builds the model's trees, combinations and charge types for its limits;
// false when a read fails. An element without its parent is reported and
// ends its tree, which keeps the nodes before it.
bool LoadEditorTrees(TDBAccessEditModel& AModel);
// The stored rows of one table of a template, ordered by ID.
bool ReadStoredRights(int ATabCD, int ATemplateCD, std::vector<TRightsRow>& ARows);
// Replaces the rows of the template's tables by ARows (each row once per
// table). Nothing is written without a table.
bool SaveStoredRights(int ATemplateCD, const QList<int>& ATabCDs, const std::vector<TRightsRow>& ARows);
