#pragma once
// The student list printed over 1,000 pages by a test and a benchmark: a
// five-column table with a title row, forty rows to an A4 page at font size
// 10, and the page number over the page total in the footer. Its lists are
// S_ALBUM, S_NAZWISKO, S_IMIE, S_KIERUNEK and S_ROK.

#include <QString>

inline const QString& StudentListTemplate() {
  static const QString text = QStringLiteral(
      "PAGESETTINGS(15, 15, 15, 20, 0, \"\", 210, 297);\r\n"
      "SETFONTSIZE(10);\r\n"
      "FOOTER(\"\", \"$PAGE_NO/$PAGE_COUNT\", \"\");\r\n"
      "<TABLE BORDER=1 COLUMNS=5 WIDTHS=\"25,45,35,55,20\" CELL_PADDING=0.5>\r\n"
      "<TITLE_ROW>PRINTTD(\"Album\"); PRINTTD(\"Nazwisko\"); PRINTTD(\"Imię\"); PRINTTD(\"Kierunek\");"
      " PRINTTR(\"Rok\");</TITLE_ROW>\r\n"
      "LOOPTAGS(\"S_ALBUM,S_NAZWISKO,S_IMIE,S_KIERUNEK,S_ROK\");\r\n"
      "PRINTTD($S_ALBUM); PRINTTD($S_NAZWISKO); PRINTTD($S_IMIE); PRINTTD($S_KIERUNEK); PRINTTR($S_ROK);\r\n"
      "LOOPTAGSEND;\r\n"
      "</TABLE>\r\n");
  return text;
}
