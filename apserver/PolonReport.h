#pragma once
// The conversion of the national register's validation report into the
// client's CSV layout (command "55" with the format "polon").
//
// The register's own export format is closed; the stand-in reads a small
// text form of it instead, in UTF-8:
//
//   POLON RAPORT WALIDACJI
//   <kind>\t<id>\t<level>\t<match>\t<code>\t<message>\t<action kind>\t<action>
//   ...
//
// one message a line after the first (empty lines are skipped, a CR before
// the LF is dropped): the object kind ("E_STUDENTS"), the object's ID in
// this system (digits), the level (INFO, OSTRZEZENIE, BLAD or DEBUG), the
// match (0 to 100), the error code (may be empty), the message, the action
// kind ("-" or PRZYPISZ) and the action's text. A file that already is a
// CSV of the client's layout (its first line names the eight columns) is
// copied as it is. Anything else is refused with the line at fault.
//
// The CSV written: the title row "tarvo_id;rodzaj_obiektu;poziom_bledu;
// dopasowanie;kod_bledu;komunikat;typ_akcji;akcja", every text quoted, the
// texts in Windows-1250 except the message, which stays in UTF-8 (the client
// reads it back so).

#include <string>

namespace apserver {

// The first line of the stand-in form.
inline constexpr const char* kPolonReportHead = "POLON RAPORT WALIDACJI";

// Converts AData into ACsv; an error text (and ACsv untouched) when the data
// are neither form.
std::string ConvertPolonReport(const std::string& AData, std::string& ACsv);

}  // namespace apserver
