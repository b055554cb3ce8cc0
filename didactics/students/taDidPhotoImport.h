#pragma once
// The student list's photo folder import and the electronic student ID
// card export. A photo file names its student at the end of its name, after
// the last "_": eleven characters are a PESEL, anything else an album
// number. Each file that fails, or names nobody, becomes a line of the
// folder's "raport.txt"; the import never stops on one file.

#include <QString>
#include <QStringList>

class TLigGrid;

// The key of a photo file name and whether it is a PESEL.
QString PhotoKeyFromFileName(const QString& AFileName, bool& APesel);
// Imports every "*.jpg" of AFolder; the report's lines (also written to
// "raport.txt" in the folder when there are any). With ADelete a file
// stored for every student it names is deleted.
QStringList ImportPhotosFromFolder(const QString& AFolder, bool ADelete);

// The menu items.
void mniImportPicsClick();
void ExportStudentsForIdCards(TLigGrid* AGrid);
