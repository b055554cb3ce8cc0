// "12": e-mail addresses of the chosen students or teachers built from a
// pattern, kept unique and written, the failures in a report file.
//
// The request: the pattern ("{{forename[1]}}.{{name}}@domain", empty to
// clear), the key column, the selection, the update and the uniqueness
// count. The selection is the user's own read through the gate; the update
// and the count must have the one shape each that the client builds, over
// E_STUDENTS or E_TEACHERS and EMAIL or EMAIL1, and both run on the user's
// own connection with every address and key bound, so the data rights hold
// for them as for any write of his.
#include <map>
#include <regex>

#include "apserver/Grants.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"
#include "apserver/Storage.h"
#include "apserver/Wire.h"

namespace apserver {

namespace {

// The plain letters of the national ones (UTF-8).
const std::map<std::string, std::string>& PlainLetters() {
  // The keys are whole UTF-8 characters of two bytes, so a lookup must pass the complete
  // character, not a single byte. One letter may give two, as "ß" becomes "ss".
  static const std::map<std::string, std::string> m = {
      {"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"}, {"ń", "n"}, {"ó", "o"}, {"ś", "s"}, {"ź", "z"}, {"ż", "z"},
      {"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"}, {"Ł", "L"}, {"Ń", "N"}, {"Ó", "O"}, {"Ś", "S"}, {"Ź", "Z"}, {"Ż", "Z"},
      {"á", "a"}, {"à", "a"}, {"â", "a"}, {"ä", "a"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"}, {"í", "i"},
      {"î", "i"}, {"ö", "o"}, {"ô", "o"}, {"ü", "u"}, {"ú", "u"}, {"ů", "u"}, {"č", "c"}, {"š", "s"}, {"ž", "z"},
      {"ř", "r"}, {"ý", "y"}, {"ñ", "n"}, {"ß", "ss"}, {"Ä", "A"}, {"Ö", "O"}, {"Ü", "U"}, {"Č", "C"}, {"Š", "S"},
      {"Ž", "Z"}, {"É", "E"}, {"Á", "A"}};
  return m;
}

// The local part of an address: plain letters in lower case, only a-z, 0-9,
// ".", "_" and "-".
std::string AddressPart(const std::string& AText) {
  std::string plain;
  for (std::size_t i = 0; i < AText.size();) {
    const unsigned char c = static_cast<unsigned char>(AText[i]);
    // The lead byte gives the length: 0xC4, the first byte of "ą", shifted right by 5 is 6, so two
    // bytes. A stray continuation byte counts as one, which keeps the loop moving.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the text is taken byte by byte; the second pass drops
    // those bytes.
    if (i + n > AText.size()) n = 1;
    const std::string ch = AText.substr(i, n);
    if (n == 1) plain += ch;
    else if (const auto it = PlainLetters().find(ch); it != PlainLetters().end()) plain += it->second;
    i += n;
  }
  std::string out;
  for (char c : plain) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '.' || l == '_' || l == '-') out += l;
  }
  return out;
}

// Takes the whole first character, not the first byte: "Łukasz" gives "Ł", which AddressPart can
// still turn into "l". Half a character would be lost there.
std::string FirstLetter(const std::string& AText) {
  if (AText.empty()) return std::string();
  const unsigned char c = static_cast<unsigned char>(AText[0]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  return AText.substr(0, std::min(n, AText.size()));
}

// Doubles the inner quotes, so a"b is written as "a""b", and a ";" in a message stays inside its
// field.
std::string CsvQuoted(const std::string& AText) {
  std::string q = "\"";
  for (char c : AText) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

// All checks of the request come before the first read or write. Rows that can't get an address
// are collected and the batch goes on, while a database error ends it. The reply holds the number
// written, the number of failures and the report's path.
TSession::TBody TSession::GenerateEmails(const std::string& ABody) {
  const auto f = SplitFields(ABody, 6);
  if (f.size() < 6) return {Refuse("Niepełne polecenie generowania adresów e-mail")};
  const std::string& pattern = f[0];
  const std::string key = Upper(Trim(f[1]));
  const std::string& select = f[2];
  std::smatch m;
  static const std::regex kUpdate(R"(^UPDATE\s+(E_STUDENTS|E_TEACHERS)\s+SET\s+(EMAIL1?)\s*=\s*\?\s+WHERE\s+(\w+)\s*=\s*\?\s*$)",
                                  std::regex::icase);
  // The matches in m point into this string, so it must stay alive and unchanged while m is used.
  const std::string update = Trim(f[3]);
  if (!std::regex_match(update, m, kUpdate) || Upper(m[3]) != key || key != "ID")
    return {Refuse("Niedozwolone polecenie zapisu adresów e-mail")};
  // Table and column can only be the names listed in the expression, which is why they may be
  // joined into the SQL text below.
  const std::string table = Upper(m[1]);
  const std::string column = Upper(m[2]);
  if (Upper(Trim(f[5])) != table) return {Refuse("Rodzaj raportu nie odpowiada tabeli")};
  const std::string count = "SELECT COUNT(" + column + ") as EMAIL_COUNT FROM " + table + " WHERE TRIM(" + column +
                            ") <> '' and " + column + " is not null and LOWER(" + column + ") = ?";
  // Letter case is ignored but spacing must agree exactly. What runs later is the text built here,
  // not the client's.
  if (Upper(Trim(f[4])) != Upper(count)) return {Refuse("Niedozwolone polecenie sprawdzenia adresów e-mail")};
  const std::size_t at = pattern.find('@');
  // Just one "@" is allowed and not in first place. A pattern ending in "@" passes here, but its
  // empty domain then fails each row.
  if (!pattern.empty() && (at == std::string::npos || at == 0 || pattern.find('@', at + 1) != std::string::npos))
    return {Refuse("Niepoprawny wzorzec adresu e-mail")};
  const std::string local = pattern.empty() ? std::string() : pattern.substr(0, at);
  const std::string domain = pattern.empty() ? std::string() : AddressPart(pattern.substr(at + 1));
  const bool album = local.find("{{album}}") != std::string::npos;

  TResult rows;
  if (auto refusal = UserRead(select, rows)) return {Refuse(*refusal)};
  TDbSession& db = StatementDb();
  const TDialect d = FState.Dialect();
  struct TFailure {
    std::string Id, Message;
  };
  std::vector<TFailure> failures;
  long long generated = 0;
  try {
    InTransaction(db, [&] {
      for (const TRow& row : rows.Rows) {
        // The selection's columns are read by position: the key first, then the album number for
        // an {{album}} pattern, otherwise surname and forename.
        const std::string id = row.empty() ? std::string() : Text(row[0]);
        if (!Int(id)) {
          failures.push_back({id, "Niepoprawny klucz rekordu"});
          continue;
        }
        if (pattern.empty()) {
          db.Execute(Placeholders(d, update), {TParam::Null(), TParam::Text(id)});
          ++generated;
          continue;
        }
        std::string name = local;
        if (album) {
          ReplaceAll(name, "{{album}}", row.size() > 1 ? Trim(Text(row[1])) : std::string());
        } else {
          const std::string surname = row.size() > 1 ? Trim(Text(row[1])) : std::string();
          const std::string forename = row.size() > 2 ? Trim(Text(row[2])) : std::string();
          ReplaceAll(name, "{{forename[1]}}", FirstLetter(forename));
          ReplaceAll(name, "{{forename}}", forename);
          ReplaceAll(name, "{{name}}", surname);
        }
        // Cleaning comes after the replacement, so it covers the pattern's own characters too:
        // "{{forename[1]}}.{{name}}" for Łukasz Żak gives "Ł.Żak", then "l.zak".
        name = AddressPart(name);
        // With both names empty the pattern above leaves only ".", which is no usable address.
        if (name.empty() || name.find_first_not_of("._-") == std::string::npos || domain.empty()) {
          failures.push_back({id, "Brak danych do utworzenia adresu e-mail"});
          continue;
        }
        std::string address = name + "@" + domain;
        // Tries the bare name first, then numbers added to that name, not to the last attempt:
        // l.zak, l.zak1, l.zak2. The count runs on the connection that writes, so it also sees
        // addresses given earlier in this batch. The address is already in lower case, as the
        // comparison with LOWER needs.
        for (int n = 1;; ++n) {
          const TResult c = db.Execute(Placeholders(d, count), {TParam::Text(address)});
          if (c.Rows.empty() || Int(Text(c.Rows[0][0])).value_or(0) == 0) break;
          address = name + std::to_string(n) + "@" + domain;
        }
        const TResult w = db.Execute(Placeholders(d, update), {TParam::Text(address), TParam::Text(id)});
        // Any count other than one row means the record was not written as meant, so it goes into
        // the report.
        if (w.Affected == 1) ++generated;
        else failures.push_back({id, "Rekord niedostępny do zapisu"});
      }
      return 0;
    });
  } catch (const EDbError& e) {
    return {Err(std::string("B009:Błąd zapisu adresów e-mail: ") + e.what())};
  }
  // Stays empty when no row failed, so an empty last field in the reply means there is no report.
  std::string path;
  if (!failures.empty()) {
    std::string csv = "tarvo_id;rodzaj_obiektu;poziom_bledu;dopasowanie;kod_bledu;komunikat;typ_akcji;akcja\r\n";
    for (const TFailure& x : failures)
      csv += CsvQuoted(x.Id) + ";" + CsvQuoted(table) + ";" + CsvQuoted("BLAD") + ";" + CsvQuoted("100") + ";" + CsvQuoted("") + ";" +
             CsvQuoted(x.Message) + ";" + CsvQuoted("-") + ";" + CsvQuoted("") + "\r\n";
    // User, session and clock ticks together keep one run's report from replacing another's.
    path = "raporty/emails_" + std::to_string(FUserCode) + "_" + std::to_string(FId) + "_" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".csv";
    const std::string err = WriteStoredFile(FState.Options().StorageRoot, path, Utf8ToCp1250(csv), FUserCode);
    if (!err.empty()) return {Err("B009:" + err)};
  }
  return {TBodyBuilder().Field(std::to_string(generated)).Field(std::to_string(failures.size())).Field(path).Take()};
}

}  // namespace apserver
