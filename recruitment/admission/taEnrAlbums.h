#pragma once
// Album numbers of the recruitment window: given to the accepted candidates
// of the selection by the generator the settings choose, typed into the
// grid's album cell (checked against the university's albums, a person's
// earlier album taken over with its next degree number), and cleared for a
// selection.

#include <QString>

#include "students/numbering/Tools.Common.h"

class TLigGrid;

// "Uzupełnianie numerów albumu": the selected accepted candidates without an
// album and with a university numbered one by one in the grid's order.
void EnrNextAlbumGenerate(TLigGrid* AGrid, const TAlbumGenerateFunction& AGenerate);
// "Usuwanie numerów albumu": ALBUM 0 for the selected rows, DEGNO kept.
void EnrRemoveAlbums(TLigGrid* AGrid);
// A number typed into the ALBUM cell of data row ARow: asked for a candidate
// not accepted, checked, written with its degree number; "0" clears the
// album (the degree number stays). True when the grid may take the text.
bool EnrTypedAlbum(TLigGrid* AGrid, int ARow, const QString& AText);
// The row's ALBUM and DEGNO read again into its cells.
void EnrReadBackAlbum(TLigGrid* AGrid, int ARow);
