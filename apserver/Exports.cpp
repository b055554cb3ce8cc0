// The student exports the server prepares: "35" the electronic student ID
// card rows of the given students (SELS_EXPORT, one row a student, made
// again at each export), "45" the national register's student package with
// its validation report, "46" the candidate statistics package. Every read
// of students or candidates runs as the user's own statement, so his data
// rights decide what is exported; the files go into storage, under a name
// no other session can guess, for the client to fetch with "44".
#include <algorithm>
#include <random>
#include <set>

#include "apserver/Clock.h"
#include "apserver/Grants.h"
#include "apserver/Guard.h"
#include "apserver/PolonReport.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"
#include "apserver/Storage.h"
#include "apserver/Wire.h"

namespace apserver {

namespace {

// The export format version this server writes.
constexpr const char* kPolonVersion = "1";

std::string Token() {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device rd;
  std::string out;
  for (int i = 0; i < 20; ++i) out += digits[rd() % 36];
  return out;
}

bool DigitsOfLength(const std::string& AText, std::size_t ALength) {
  if (AText.size() != ALength) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string XmlText(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// One message of the report in the server's text form: the tabs and line
// breaks of a value become blanks.
std::string ReportLine(const std::string& AId, const char* ALevel, const std::string& ACode, const std::string& AText) {
  auto clean = [](std::string s) {
    for (char& c : s)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
  };
  return std::string("E_STUDENTS\t") + AId + '\t' + ALevel + "\t100\t" + clean(ACode) + '\t' + clean(AText) + "\t-\t\n";
}

}  // namespace

// The comma-separated IDs of a request: whole numbers above 0, each once.
std::optional<std::vector<long long>> TSession::IdList(const std::string& AText) {
  std::vector<long long> ids;
  std::set<long long> seen;
  std::size_t start = 0;
  while (start <= AText.size()) {
    std::size_t end = AText.find(',', start);
    if (end == std::string::npos) end = AText.size();
    const auto id = Int(AText.substr(start, end - start));
    if (!id || *id <= 0) return std::nullopt;
    if (seen.insert(*id).second) ids.push_back(*id);
    start = end + 1;
  }
  return ids;
}

// A user's SELECT that the gate lets through, run on his own connection.
std::optional<std::string> TSession::UserRead(const std::string& ASelect, TResult& AResult) {
  // Only one SELECT is run: a statement that is not a read is refused before
  // it could change anything.
  const auto tokens = TokenizeSql(FState.Dialect(), ASelect, nullptr);
  if (!tokens || tokens->empty() || !tokens->front().Is("SELECT") ||
      std::any_of(tokens->begin(), tokens->end(), [](const TSqlToken& t) { return t.Sym(";"); }))
    return std::string("Polecenie nie jest odczytem danych");
  if (auto refusal = GateSql(ASelect)) return *refusal;
  try {
    AResult = StatementDb().Execute(ASelect);
  } catch (const EDbError& e) {
    return std::string("Błąd odczytu danych: ") + e.what();
  }
  if (AResult.Kind != TResult::TKind::Rows) return std::string("Polecenie nie jest odczytem danych");
  return std::nullopt;
}

// "35": the student IDs joined by ",". "OK", the rows prepared. Students
// the user may not read refuse the whole request, nothing prepared.
TSession::TBody TSession::StudentCardExport(const std::string& ABody) {
  const auto ids = IdList(Trim(ABody));
  if (!ids || ids->empty()) return {Err("B009:Błędna lista studentów polecenia 35")};
  std::string list;
  for (long long id : *ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  TResult r;
  if (auto refusal = UserRead("SELECT S.ID, S.UNV, S.ALBUM, S.DEGNO, S.NAME, S.FORENAME, S.PESEL, S.BIRTH_DATE, "
                              "S.PHOTO_ID FROM E_STUDENTS S WHERE S.ID IN (" + list + ") ORDER BY S.ID",
                              r))
    return {Err("B009:" + *refusal)};
  if (r.Rows.size() != ids->size()) {
    std::set<std::string> found;
    for (const TRow& row : r.Rows) found.insert(Text(row[0]));
    for (long long id : *ids)
      if (!found.count(std::to_string(id)))
        return {Err("B009:Student o ID " + std::to_string(id) + " nie jest dostępny")};
  }
  TDbSession& db = Db();
  return InTransaction(db, [&]() -> TBody {
    db.Execute("DELETE FROM SELS_EXPORT WHERE STUDENT_ID IN (" + list + ")");
    for (const TRow& row : r.Rows) {
      std::vector<TParam> p;
      for (const TValue& v : row) p.push_back(v ? TParam::Text(*v) : TParam::Null());
      p.push_back(TParam::Text(std::to_string(FUserCode)));
      db.Execute(Placeholders(db.Dialect(),
                              "INSERT INTO SELS_EXPORT (STUDENT_ID, UNV, ALBUM, DEGNO, NAME, FORENAME, PESEL, BIRTH_DATE, "
                              "PHOTO_ID, EXPORT_USER, EXPORT_TIME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "CURRENT_TIMESTAMP)"),
                 p);
    }
    return {"OK{#}" + std::to_string(r.Rows.size()) + "{#}"};
  });
}

// Stores the package and the report of an export; the reply of the status:
// "OK", "WARNING" or "ERROR" (then the message), the package's source
// ("NULL" when none) and the report's.
TSession::TBody TSession::PolonReply(const std::string& AKind, const std::string& APackage, const std::string& AReport,
                                     const std::string& AStatus, const std::string& AMessage) {
  const std::string& root = FState.Options().StorageRoot;
  const std::string folder = "polon/" + std::to_string(FUserCode) + "/" + Token();
  std::string csv;
  std::string err = ConvertPolonReport(std::string(kPolonReportHead) + "\n" + AReport, csv);
  if (!err.empty()) return {Err("B009:" + err)};
  const std::string report = folder + "/raport_" + AKind + ".csv";
  err = WriteStoredFile(root, report, csv, FUserCode);
  std::string package = "NULL";
  if (err.empty() && AStatus != "ERROR") {
    package = folder + "/paczka_" + AKind + ".xml";
    err = WriteStoredFile(root, package, APackage, FUserCode);
  }
  if (!err.empty()) return {Err("B009:Nie zapisano plików eksportu: " + err)};
  std::string reply = AStatus + "{#}";
  if (AStatus != "OK") reply += AMessage + "{#}";
  return {reply + package + "{#}" + report + "{#}"};
}

// "45": the students' SELECT, the semester codes (",", one or two), the
// format version, validate, prepare the package, the start date, correction,
// PhD students. The SELECT must give the columns ID, NAME, FORENAME, PESEL,
// BIRTH_DATE and ALBUM; it runs as the user's own read.
TSession::TBody TSession::PolonStudentExport(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string query = Trim(Field(f, 0)), version = Trim(Field(f, 2));
  std::vector<std::string> sems;
  {
    const std::string list = Field(f, 1);
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      const std::string sem = Trim(list.substr(start, end - start));
      if (!DigitsOfLength(sem, 5)) return {Err("B009:Błędny semestr polecenia 45")};
      sems.push_back(sem);
      start = end + 1;
    }
  }
  if (sems.empty() || sems.size() > 2) return {Err("B009:Polecenie 45 przyjmuje jeden lub dwa semestry")};
  if (version != kPolonVersion) return {Err("B009:Nieobsługiwana wersja eksportu: " + version)};
  if (Upper(query).rfind("SELECT ", 0) != 0) return {Err("B009:Polecenie 45 przyjmuje tylko odczyt studentów")};
  const bool validate = Flag(Trim(Field(f, 3))), correction = Flag(Trim(Field(f, 6))), phd = Flag(Trim(Field(f, 7)));
  TResult r;
  if (auto refusal = UserRead("SELECT Q.ID, Q.NAME, Q.FORENAME, Q.PESEL, Q.BIRTH_DATE, Q.ALBUM FROM (" + query +
                                  ") Q ORDER BY Q.ALBUM, Q.ID",
                              r))
    return {Err("B009:" + *refusal)};
  std::string semText;
  for (const std::string& s : sems) semText += (semText.empty() ? "" : ",") + s;
  std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eksport wersja=\"" + std::string(kPolonVersion) +
                        "\" rodzaj=\"" + (phd ? "doktoranci" : "studenci") + "\" semestry=\"" + semText +
                        "\" korekta=\"" + (correction ? "1" : "0") + "\">\n";
  std::string report;
  int errors = 0, warnings = 0;
  for (const TRow& row : r.Rows) {
    const std::string id = Trim(Text(row[0])), name = Trim(Text(row[1])), forename = Trim(Text(row[2])),
                      pesel = Trim(Text(row[3])), birth = Trim(Text(row[4])), album = Trim(Text(row[5]));
    package += "  <osoba id=\"" + XmlText(id) + "\" album=\"" + XmlText(album) + "\" nazwisko=\"" + XmlText(name) +
               "\" imie=\"" + XmlText(forename) + "\" pesel=\"" + XmlText(pesel) + "\"/>\n";
    if (!validate) continue;
    if (name.empty() || forename.empty()) {
      report += ReportLine(id, "BLAD", "OS01", "Brak imienia lub nazwiska");
      ++errors;
    }
    if (pesel.empty()) {
      report += ReportLine(id, "OSTRZEZENIE", "OS02", "Brak numeru PESEL");
      ++warnings;
    } else if (!DigitsOfLength(pesel, 11)) {
      report += ReportLine(id, "BLAD", "OS03", "Błędny numer PESEL: " + pesel);
      ++errors;
    }
    if (birth.empty()) {
      report += ReportLine(id, "OSTRZEZENIE", "OS04", "Brak daty urodzenia");
      ++warnings;
    }
  }
  package += "</eksport>\n";
  const std::string kind = phd ? "doktoranci" : "studenci";
  if (errors)
    return PolonReply(kind, package, report, "ERROR", "Błędy w danych: " + std::to_string(errors));
  if (warnings)
    return PolonReply(kind, package, report, "WARNING", "Ostrzeżenia w danych: " + std::to_string(warnings));
  return PolonReply(kind, package, report, "OK", {});
}

// "46": semester code, format version. The candidates of the semester by
// faculty, major and sex, as the user may read them; none is a warning.
TSession::TBody TSession::PolonRecruitExport(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string sem = Trim(Field(f, 0)), version = Trim(Field(f, 1));
  if (!DigitsOfLength(sem, 5)) return {Err("B009:Błędny semestr polecenia 46")};
  if (version != kPolonVersion) return {Err("B009:Nieobsługiwana wersja eksportu: " + version)};
  TResult r;
  if (auto refusal = UserRead("SELECT C.FAC, C.MJR, C.SEX, COUNT(*) FROM REG_CANDIDATE C WHERE C.ENR_SEM = " + sem +
                                  " GROUP BY C.FAC, C.MJR, C.SEX ORDER BY C.FAC, C.MJR, C.SEX",
                              r))
    return {Err("B009:" + *refusal)};
  std::string package = "WYDZIAL;KIERUNEK;PLEC;LICZBA\r\n";
  for (const TRow& row : r.Rows)
    package += Trim(Text(row[0])) + ';' + Trim(Text(row[1])) + ';' + Trim(Text(row[2])) + ';' + Trim(Text(row[3])) + "\r\n";
  if (r.Rows.empty()) return PolonReply("kandydaci", package, {}, "WARNING", "Brak kandydatów w semestrze " + sem);
  return PolonReply("kandydaci", package, {}, "OK", {});
}

}  // namespace apserver
