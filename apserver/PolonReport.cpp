/*
 * Rewrites a validation report as the client's CSV, one output row for each message line. Input
 * whose title row already names the client's columns is passed through byte for byte before any
 * other check. Otherwise the text is cut into lines, the first is compared with the expected head,
 * and every non-empty line is checked field by field before its cells are added to a local buffer.
 * The first bad line ends the conversion, so the buffer reaches the caller only when all lines
 * have passed.
 */
#include "apserver/PolonReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "apserver/ProcText.h"
#include "apserver/Wire.h"

namespace apserver {
namespace {

const std::array<const char*, 8> kColumns = {"tarvo_id", "rodzaj_obiektu", "poziom_bledu", "dopasowanie",
                                             "kod_bledu", "komunikat", "typ_akcji", "akcja"};

// Quotes and CR count as blanks here, so a title cell "akcja" in quotes at the end of a CRLF line
// still compares equal to the bare column name.
std::string Trimmed(const std::string& AText) {
  const std::size_t b = AText.find_first_not_of(" \t\r\"");
  if (b == std::string::npos) return {};
  const std::size_t e = AText.find_last_not_of(" \t\r\"");
  return AText.substr(b, e - b + 1);
}

// The first line names all eight columns of the client's layout.
bool IsClientLayout(const std::string& AData) {
  std::string head = AData.substr(0, AData.find('\n'));
  // A UTF-8 byte order mark would otherwise stick to the first column's name and hide it from the
  // search.
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
  std::vector<std::string> names;
  for (const std::string& n : Split(head, ';')) names.push_back(Lower(Trimmed(n)));
  return std::all_of(kColumns.begin(), kColumns.end(), [&names](const char* AColumn) {
    return std::find(names.begin(), names.end(), AColumn) != names.end();
  });
}

// Here n is the number of continuation bytes after the lead byte, and cp gathers the code point
// six bits at a time.
bool ValidUtf8(const std::string& AText) {
  std::size_t i = 0;
  while (i < AText.size()) {
    const auto c = static_cast<unsigned char>(AText[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
    else return false;
    if (i + n >= AText.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(AText[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The least code point for each length refuses overlong forms: C0 AF decodes to 0x2F, below
    // 0x80. Surrogates and values past 0x10FFFF are refused too.
    static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

bool DigitsUpTo(const std::string& AText, std::size_t AMax) {
  return !AText.empty() && AText.size() <= AMax &&
         std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A CSV cell in quotes, the quotes inside doubled.
void Cell(std::string& AOut, const std::string& AText) {
  AOut += '"';
  for (char c : AText) {
    if (c == '"') AOut += '"';
    AOut += c;
  }
  AOut += '"';
}

}  // namespace

std::string ConvertPolonReport(const std::string& AData, std::string& ACsv) {
  if (IsClientLayout(AData)) {
    ACsv = AData;
    return {};
  }
  std::vector<std::string> lines = Split(AData, '\n');
  for (std::string& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  if (lines.empty() || lines[0] != kPolonReportHead)
    return "Nieznany format raportu: pierwszy wiersz nie jest nagłówkiem \"" + std::string(kPolonReportHead) + "\"";
  std::string out;
  for (std::size_t i = 0; i < kColumns.size(); ++i) out += std::string(i ? ";" : "") + kColumns[i];
  out += "\r\n";
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty()) continue;
    const std::string at = "wiersz " + std::to_string(n + 1) + ": ";
    if (!ValidUtf8(line)) return at + "tekst nie jest w UTF-8";
    const std::vector<std::string> f = Split(line, '\t');
    // Split keeps empty pieces, so an empty error code still counts as a field, while a tab inside
    // a message makes nine and is refused.
    if (f.size() != 8) return at + "oczekiwano 8 pól, jest " + std::to_string(f.size());
    if (f[0].empty()) return at + "brak rodzaju obiektu";
    if (!DigitsUpTo(f[1], 9)) return at + "błędny identyfikator obiektu";
    // The position in this list is the number written to the CSV (INFO 0, DEBUG 3), so reordering
    // it changes the output.
    static const std::array<const char*, 4> kLevels = {"INFO", "OSTRZEZENIE", "BLAD", "DEBUG"};
    const auto level = std::find(kLevels.begin(), kLevels.end(), f[2]);
    if (level == kLevels.end()) return at + "błędny poziom błędu";
    // The digit check must come first: std::stoi throws on empty or non-numeric text.
    if (!DigitsUpTo(f[3], 3) || std::stoi(f[3]) > 100) return at + "błędne dopasowanie";
    if (f[6] != "-" && f[6] != "PRZYPISZ") return at + "błędny rodzaj akcji";
    out += f[1];
    out += ';';
    Cell(out, Utf8ToCp1250(f[0]));
    // Going through a number drops leading zeros: a match of "007" is written as 7.
    out += ';' + std::to_string(level - kLevels.begin()) + ';' + std::to_string(std::stoi(f[3])) + ';';
    Cell(out, Utf8ToCp1250(f[4]));
    out += ';';
    Cell(out, f[5]);
    out += ';';
    out += f[6] == "-" ? "0" : "1";
    out += ';';
    Cell(out, Utf8ToCp1250(f[7]));
    out += "\r\n";
  }
  ACsv = std::move(out);
  return {};
}

}  // namespace apserver
