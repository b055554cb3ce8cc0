#pragma once
// The selection of the didactic student list kept on disk and chosen by a
// range of album numbers. A ".tsl" file lists the selected students, a
// ".txl" file the students left out of an all-rows selection: one student
// ID a line, CR LF. A file is read whole before the selection changes:
// blank lines are skipped and any other line that is no whole number
// refuses the file, since its IDs end up in the IN lists of the list's SQL.

#include <QString>
#include <QStringList>

class TComponent;
class TLigGrid;
class TPopupMenu;

// The IDs of the file; false with AError naming the file and the line.
bool ReadSelectionFile(const QString& AFileName, QStringList& AIDs, QString& AError);
// Loads a ".tsl" or ".txl" file into the grid's selection; false (with the
// warning shown) for another extension or a refused file, the selection
// then as it was.
bool LoadSelectionFile(TLigGrid* AGrid, const QString& AFileName);
// Writes the grid's list as it is; false with the error shown.
bool SaveSelectionFile(const TLigGrid* AGrid, const QString& AFileName);
// Replaces the selection by the students of the albums AFrom..ATo under
// the grid's filter; false (with the warning) when ATo is not above AFrom.
bool SelectAlbumRange(TLigGrid* AGrid, int AFrom, int ATo);

// The menu's handlers.
void mniSelectRangeClick(TLigGrid* AGrid);
void mniLoadSelectionClick(TComponent* AOwner, TLigGrid* AGrid);
void mniSaveSelectionClick(TComponent* AOwner, TLigGrid* AGrid);
