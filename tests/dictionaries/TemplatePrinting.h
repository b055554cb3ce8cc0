#pragma once
// Runs a template on a fresh report canvas and prints its pages to a PDF
// file through the virtual printer. Apart from the windows' tests because
// the canvas's headers and the SQL layer's name some types alike.

#include <QString>

// False when the template did not run.
bool PrintTemplateToPdf(const QString& AText, const QString& ATemplateID, const QString& APdfFile);
// The text of a PDF file (pdftotext).
QString PdfText(const QString& AFile);
