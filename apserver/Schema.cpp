/*
 * Turns schema text written once, with {{...}} placeholders, into statements for Firebird or
 * PostgreSQL, runs them, and fills the tables with demo and bulk rows. LoadSchema has to come
 * first: the demo data describes the tables it finds in the database's own catalogue. MakeDemoData
 * then inserts the built-in rows with bound values and runs the demo files through the same
 * SchemaStatements as the schema. The Scale functions build one SQL text per series of rows, in
 * which each column is an expression of a row counter K, so the engine makes the rows itself and
 * no row travels from here. The dialect is asked of the session in each function and decides the
 * literals, the row loop and how the statistics are refreshed.
 */
#include "apserver/Schema.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "apserver/ProcText.h"
#include "apserver/Security.h"

namespace apserver {

// Splits by lines, not by a parser: a statement ends only at a line whose last non-blank character
// is ';'. A trigger body may thus hold semicolons inside a line, but not at a line's end, and a
// comment written after the closing ';' keeps the statement open. Blank lines and lines that start
// with "--" are dropped, even in the middle of a statement.
std::vector<std::string> SchemaStatements(const std::string& AText, TDialect ADialect) {
  const bool fb = ADialect == TDialect::Firebird;
  std::vector<std::string> out;
  std::istringstream in(AText);
  std::string line, current;
  std::vector<std::string> raw;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t.rfind("--", 0) == 0) continue;
    current += line + "\n";
    if (t.back() == ';') {
      // Cuts at the last ';' of the gathered text, so earlier ones in the same statement stay: "A;
      // B;" on one line gives the single statement "A; B".
      raw.push_back(Trim(current.substr(0, current.rfind(';'))));
      current.clear();
    }
  }
  // Text left over after the last ';' is an error, since otherwise the final statement of a file
  // would be lost without a word.
  if (!Trim(current).empty()) throw std::runtime_error("schema: statement without a closing ';'");
  static const std::regex table(R"(^CREATE\s+TABLE\s+(\w+))", std::regex::icase);
  // Takes the word right before the placeholder as the key column. Case matters here, unlike in
  // the CREATE TABLE pattern.
  static const std::regex serial(R"((\w+)\s+\{\{SERIAL\}\})");
  for (std::string s : raw) {
    // A statement marked for one dialect is skipped for the other, before its placeholders are
    // checked. The numbers 9 and 11 below are the lengths of the two marks, which must not reach
    // the database.
    if (s.rfind("@firebird", 0) == 0) {
      if (!fb) continue;
      s = Trim(s.substr(9));
    } else if (s.rfind("@postgresql", 0) == 0) {
      if (fb) continue;
      s = Trim(s.substr(11));
    }
    std::smatch tm, sm;
    std::string tableName, keyColumn;
    // Both names have to be read before the replacements below, which remove the {{SERIAL}} that
    // the second pattern looks for.
    if (std::regex_search(s, tm, table)) tableName = tm[1];
    if (std::regex_search(s, sm, serial)) keyColumn = sm[1];
    // PostgreSQL's SERIAL brings its own sequence. Firebird gets a plain integer key here, and its
    // values come from the generator and trigger added further down.
    ReplaceAll(s, "{{SERIAL}}", fb ? "INTEGER NOT NULL PRIMARY KEY" : "SERIAL PRIMARY KEY");
    // LOGICAL is no built-in Firebird type, so a domain of that name must exist before the first
    // table that uses it. Its values are the 'T' and 'N' written here and by TInserter::B; the two
    // places have to agree.
    ReplaceAll(s, "{{BOOL}}", fb ? "LOGICAL" : "BOOLEAN");
    ReplaceAll(s, "{{TRUE}}", fb ? "'T'" : "TRUE");
    ReplaceAll(s, "{{FALSE}}", fb ? "'N'" : "FALSE");
    ReplaceAll(s, "{{TEXT}}", fb ? "BLOB SUB_TYPE 1" : "TEXT");
    ReplaceAll(s, "{{BLOB}}", fb ? "BLOB SUB_TYPE 0" : "BYTEA");
    // A placeholder still present is a misspelt or new one. Throwing here stops the whole text,
    // since no statement is handed out before all are translated.
    if (s.find("{{") != std::string::npos) throw std::runtime_error("schema: unknown placeholder in: " + s);
    out.push_back(s);
    // With Firebird, "CREATE TABLE A (ID {{SERIAL}})" becomes three statements: the table, the
    // generator GEN_A_ID and the trigger A_BI. Only the first {{SERIAL}} of a statement is looked
    // at. The table goes out first because the trigger refers to it.
    if (fb && !tableName.empty() && !keyColumn.empty()) {
      const std::string gen = "GEN_" + tableName + "_" + keyColumn;
      out.push_back("CREATE GENERATOR " + gen);
      // The trigger draws a number only when the key is NULL, so an insert that brings its own key
      // keeps it, and the generator does not move on for that row. The semicolons in the body do
      // no harm, as this text is not split again.
      out.push_back("CREATE TRIGGER " + tableName + "_BI FOR " + tableName +
                    " ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW." + keyColumn + " IS NULL) THEN NEW." +
                    keyColumn + " = GEN_ID(" + gen + ", 1); END");
    }
  }
  return out;
}

namespace {

// A file that cannot be opened throws. An empty one gives an empty string, from which
// SchemaStatements makes no statements.
std::string ReadWholeFile(const std::string& APath) {
  std::ifstream f(APath);
  if (!f) throw std::runtime_error("cannot read the schema file " + APath);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// Lists the .sql files directly in the directory, without its subdirectories. A missing directory
// is no error: the error_code overload reports it without throwing, and the list stays empty, so
// drop-ins are optional.
std::vector<std::string> DropInFiles(const std::string& ADir) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(ADir, ec)) return files;
  for (const auto& e : std::filesystem::directory_iterator(ADir))
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path().string());
  // The directory iterator promises no order, while later files may build on earlier ones. The
  // order is that of bytes, not numbers: "10-a.sql" runs before "2-b.sql".
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the main file and then its drop-ins, so a drop-in may rely on the main file's tables. Each
// file is read and split in full before its first statement runs; a syntax error in a file's
// notation therefore stops that file untouched, though the files before it have already been run.
void LoadSchema(TDbSession& ASession, const std::string& APath) {
  std::vector<std::string> files{APath};
  const std::string dir = std::filesystem::path(APath).parent_path().string();
  // A bare file name has an empty parent path, which would turn the directory into "/schema.d" at
  // the root. So "schema.sql" looks in "./schema.d" and "db/schema.sql" in "db/schema.d".
  for (const std::string& f : DropInFiles((dir.empty() ? std::string(".") : dir) + "/schema.d")) files.push_back(f);
  for (const std::string& file : files)
    for (const std::string& s : SchemaStatements(ReadWholeFile(file), ASession.Dialect())) ASession.ExecuteDdl(s);
}

namespace {

// Writes single rows with bound values for either dialect. It holds the session by reference, so
// it must not outlive it.
struct TInserter {
  TDbSession& S;
  bool Fb;
  // The text form of a flag as the column's type reads it: T or N for Firebird's LOGICAL, t or f
  // for PostgreSQL's BOOLEAN.
  std::string B(bool v) const { return Fb ? (v ? "T" : "N") : (v ? "t" : "f"); }
  // The table and column names are put into the statement as they are and only the values are
  // bound, so names must come from the code. AValues has to match AColumns in number and order;
  // nothing is compared here.
  void Row(const std::string& ATable, const std::string& AColumns, const std::vector<TParam>& AValues) {
    std::string marks;
    for (std::size_t i = 0; i < AValues.size(); ++i) marks += (i ? ", " : "") + Mark(i);
    S.Execute("INSERT INTO " + ATable + " (" + AColumns + ") VALUES (" + marks + ")", AValues);
  }
  // Takes a zero-based index, while PostgreSQL counts its parameters from one: three values give
  // "$1, $2, $3" there and "?, ?, ?" in Firebird.
  std::string Mark(std::size_t i) const { return Fb ? "?" : "$" + std::to_string(i + 1); }
};

TParam T(const std::string& s) { return TParam::Text(s); }
// Numbers travel as decimal text too, and the database converts them to the column's type.
TParam I(long long v) { return TParam::Text(std::to_string(v)); }

// Masculine forms; FemaleSurname derives the others. These names and the lists below also end up
// between single quotes in the SQL that ScaleStudents builds, without escaping, so no entry may
// hold an apostrophe.
const char* const kSurnames[] = {"Kowalski", "Nowak",     "Wiśniewski", "Wójcik",   "Kowalczyk", "Kamiński",
                                 "Lewandowski", "Zieliński", "Szymański",  "Woźniak",  "Dąbrowski", "Kozłowski",
                                 "Jankowski", "Mazur",     "Krawczyk",   "Piotrowski", "Grabowski", "Pawłowski"};
const char* const kMen[] = {"Jan", "Piotr", "Paweł", "Michał", "Krzysztof", "Tomasz", "Łukasz", "Grzegorz"};
const char* const kWomen[] = {"Anna", "Maria", "Katarzyna", "Małgorzata", "Agnieszka", "Zofia", "Ewa", "Żaneta"};

// The scaled-up students' surnames: a stem and an ending, 61 x 25 of them
// a sex; with the 23 forenames a sex and the NULL every 499th row, all the
// counts are coprime, so every combination turns up evenly.
const char* const kStems[] = {
    "Adam",   "Bar",    "Bień",  "Bor",   "Brzez", "Chmiel", "Cich",  "Czar",  "Dąb",    "Dom",   "Dziedzi",
    "Gaj",    "Głow",   "Gór",   "Grab",  "Jabło", "Jan",    "Jasie", "Kacz",  "Kal",    "Kamie", "Kaczmar",
    "Klim",   "Kos",    "Kowal", "Kozł",  "Krawc", "Król",   "Krup",  "Lew",   "Lis",    "Mac",   "Maj",
    "Mal",    "Mazur",  "Mich",  "Mił",   "Nowa",  "Olsz",   "Ostr",  "Pawł",  "Piotr",  "Prus",  "Rad",
    "Rog",    "Rud",    "Sad",   "Sikor", "Sob",   "Sok",    "Stach", "Szym",  "Tom",    "Wal",   "Wiśn",
    "Wit",    "Wol",    "Wrób",  "Zaj",   "Zawad", "Żak"};
// Joined to a stem by the database, not here. FemaleEnding changes the ending alone, so the stems
// serve both sexes.
const char* const kEndings[] = {"ski", "cki", "owski", "ewski", "iński", "ak",  "czyk", "ek", "ik",
                                "ewicz", "owicz", "uk", "ko",  "as",    "ała", "ny", "ński", "arz",
                                "ec", "ka", "ota", "iak", "ul", "ysz", "oń"};
const char* const kMenMany[] = {"Jan",    "Piotr",   "Paweł",  "Michał", "Krzysztof", "Tomasz", "Łukasz", "Grzegorz",
                                "Adam",   "Marcin",  "Jakub",  "Marek",  "Andrzej",   "Wojciech", "Kamil", "Mateusz",
                                "Rafał",  "Dawid",   "Szymon", "Bartosz", "Filip",    "Kacper", "Antoni"};
const char* const kWomenMany[] = {"Anna",    "Maria",   "Katarzyna", "Małgorzata", "Agnieszka", "Zofia",
                                  "Ewa",     "Żaneta",  "Barbara",   "Magdalena",  "Joanna",    "Aleksandra",
                                  "Monika",  "Natalia", "Julia",     "Karolina",   "Marta",     "Beata",
                                  "Dorota",  "Alicja",  "Hanna",     "Iwona",      "Weronika"};
// The row's parity decides the sex, and an even list size would let each sex reach only half of
// the list. With 61, 25 and 23 the full names of one sex repeat only after 61 x 25 x 23 = 35,075
// of its rows. Changing a list means finding a size that shares no factor with the others, 2 or
// 499.
static_assert(std::size(kStems) == 61 && std::size(kEndings) == 25 && std::size(kMenMany) == 23 &&
              std::size(kWomenMany) == 23);

// The woman's form of a surname ending: -ski, -cki and -ny end in -a.
std::string FemaleEnding(std::string s) {
  const auto ends = [&](const char* t) {
    // The size is tested first, because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    const std::size_t n = std::strlen(t);
    return s.size() >= n && s.compare(s.size() - n, n, t) == 0;
  };
  // The last letter of all three suffixes is a single byte, so replacing one char is enough even
  // in UTF-8: "iński" becomes "ińska" and "ny" becomes "na", while "ek" stays.
  if (ends("ski") || ends("cki") || ends("ny")) s.back() = 'a';
  return s;
}

// For whole surnames: "Kowalski" becomes "Kowalska" and "Nowak" stays. It wants something in front
// of the suffix, so a bare "ski" is left alone, which is why the endings have a function of their
// own.
std::string FemaleSurname(std::string s) {
  const std::string ski = "ski", cki = "cki";
  if (s.size() > 3 && (s.compare(s.size() - 3, 3, ski) == 0 || s.compare(s.size() - 3, 3, cki) == 0)) {
    s.back() = 'a';
  }
  return s;
}

// The tables the data rights describe, in the order of their codes. A table
// of the schema missing here is described after them, by its name.
const char* const kTableDescriptions[][2] = {
    {"E_STUDENTS", "Studenci"},
    {"G_USERS", "Użytkownicy systemu"},
    {"DIC_ACCTEMPL", "Szablony uprawnień"},
    {"G_IFACE_ACC_DESCR", "Funkcje interfejsu"},
    {"G_IFACE_ACC_RIGHTS", "Uprawnienia do funkcji interfejsu"},
    {"G_DB_TABLES", "Tabele objęte uprawnieniami do danych"},
    {"G_DB_ACCESS", "Uprawnienia do danych"},
    {"G_CONFIG", "Konfiguracja uczelni"},
    {"G_SETTINGS", "Ustawienia"},
    {"DIC_SSL", "Słownik szyfrowania połączeń"},
    {"DIC_MARK", "Słownik ocen"},
    {"DIC_STDSTATUS", "Słownik statusów studenta"},
    {"DIC_SEM", "Słownik semestrów"},
    {"DIC_COUNTRY", "Słownik krajów"},
    {"REG_RECRUITMENT_DATES", "Terminy rekrutacji"},
    {"C_CHRG_TYPE_MAIN", "Rodzaje należności"},
    {"G_DICTIONARIES", "Słowniki"},
    {"DIC_DICTIONARY", "Słowniki ogólne"},
    {"DIC_VALUE", "Wartości słowników ogólnych"},
    {"G_DATA_MONITOR", "Dziennik zmian danych"},
    {"AUTH_CAS_TICKET_SERVICE", "Bilety usług uwierzytelniania"},
    {"G_MESSAGES", "Wiadomości wewnętrzne"},
    {"G_MESSAGE_STATUS", "Stan wiadomości u adresatów"},
    {"G_TEMPLATES", "Szablony wydruków"},
    {"G_PRINTOUT_LOG", "Dziennik wydruków"},
    {"G_LOCKNO", "Zajęte numery albumów"},
    {"SMS_CONFIG", "Konfiguracja bramki SMS"},
    {"AP_MAIL_QUEUE", "Kolejka poczty"},
    {"AP_MAIL_ATT", "Załączniki poczty"},
    {"AP_MAIL_RCPT", "Adresaci poczty"},
    {"AP_SMS_QUEUE", "Kolejka SMS"},
    {"AP_SMS_RCPT", "Adresaci SMS"},
};

// The columns of every table of the database, names in upper case.
std::map<std::string, std::set<std::string>> TableColumns(TDbSession& ASession) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  // Both queries leave out views and the engine's own tables, so what remains are the tables the
  // schema made. PostgreSQL's is also held to the current schema, or tables of the same name
  // elsewhere would mix their columns in.
  const TResult r = ASession.Execute(
      fb ? "SELECT r.RDB$RELATION_NAME, f.RDB$FIELD_NAME FROM RDB$RELATIONS r JOIN RDB$RELATION_FIELDS f "
           "ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
           "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"
         : "SELECT c.table_name, c.column_name FROM information_schema.columns c JOIN information_schema.tables t "
           "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
           "WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE'");
  std::map<std::string, std::set<std::string>> out;
  // Firebird pads catalogue names with blanks and PostgreSQL stores unquoted names in lower case.
  // Trimming and raising both gives one spelling that can be compared with kTableDescriptions.
  auto upper = [](std::string s) {
    s = Trim(s);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  for (const TRow& row : r.Rows)
    if (row.size() >= 2 && row[0] && row[1]) out[upper(*row[0])].insert(upper(*row[1]));
  return out;
}

// How many of ALevels, from the first on, the columns hold without a gap.
int TreeDepth(const std::set<std::string>& AColumns, std::initializer_list<const char*> ALevels) {
  int depth = 0;
  for (const char* level : ALevels) {
    // A level counts only if all those above it are there: with UNV, FAC and SPC but no MJR the
    // depth is 2.
    if (!AColumns.count(level)) break;
    ++depth;
  }
  return depth;
}

// One G_DB_TABLES row for every table, and full access to each of them for
// the data-rights template 1. The depths and flags say which of the columns
// the data rights limit the table carries; the two tables that hold the
// rights themselves carry such names as settings, not as data.
void DescribeTables(TDbSession& ASession, TInserter& AIns) {
  // Reads the catalogue as it is now, so a table created later gets no row in G_DB_TABLES.
  auto columns = TableColumns(ASession);
  std::vector<std::pair<std::string, std::string>> tables;
  for (const auto& d : kTableDescriptions)
    if (columns.count(d[0])) tables.emplace_back(d[0], d[1]);
  // Adds the tables without a description, in the map's alphabetical order. Those already listed
  // are passed over, or they would get two codes.
  for (const auto& entry : columns) {
    const std::string& name = entry.first;
    const bool known = std::any_of(std::begin(kTableDescriptions), std::end(kTableDescriptions),
                                   [&](const auto& d) { return name == d[0]; });
    if (!known) tables.emplace_back(name, name);
  }
  // The codes run from 1 without gaps over the tables that exist. A described table that is absent
  // is skipped and uses up no code, so the code of a table can differ between databases; use
  // TABNAME to find it.
  int cd = 1;
  for (const auto& [name, descr] : tables) {
    static const std::set<std::string> none;
    const bool rights = name == "G_DB_TABLES" || name == "G_DB_ACCESS";
    // For the two rights tables an empty set stands in for their columns, which makes both depths
    // 0 and all the flags false. The names in the list all come from the map, so the lookup adds
    // no entry.
    const std::set<std::string>& c = rights ? none : columns[name];
    auto flag = [&](const char* AColumn) { return TParam::Text(AIns.B(c.count(AColumn) > 0)); };
    AIns.Row("G_DB_TABLES",
             "CD, TABNAME, DESCR, TREE_EWD, TREE_DID, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEMACC, CHRG_TYPE",
             {I(cd), T(name), T(descr), I(TreeDepth(c, {"UNV", "FAC", "MJR", "SPC", "SPZ"})),
              I(TreeDepth(c, {"DUNV", "DFAC", "DINS"})), flag("BRANCH"), flag("STYP"), flag("SSYS"), flag("PROFILE"),
              flag("SEMNO"), flag("SEMACC"), flag("CHRG_TYPE")});
    // Uses the same cd as the row just written; the counter may move on only after both inserts.
    AIns.Row("G_DB_ACCESS", "VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES", {I(1), I(cd), I(0), T("-1")});
    ++cd;
  }
}

}  // namespace

// Fills a fresh schema within one transaction and returns the logins with their passwords. The
// passwords are random on each run and the tables get only their keys, so the returned value is
// the one place where they can be read. An empty ADbDir leaves out the demo files and the ordinary
// user.
TDemoAccount MakeDemoData(TDbSession& ASession, int AScale, const std::string& ADbDir) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  TInserter ins{ASession, fb};
  ASession.Begin();
  try {
    // Rights templates: data-rights (kind 0) and function-rights (kind 1).
    ins.Row("DIC_ACCTEMPL", "IDX, NME, SHT, KIND", {I(1), T("Pełny dostęp do danych"), T("PELNY"), I(0)});
    ins.Row("DIC_ACCTEMPL", "IDX, NME, SHT, KIND", {I(2), T("Wszystkie funkcje"), T("ADMIN"), I(1)});
    ins.Row("DIC_ACCTEMPL", "IDX, NME, SHT, KIND", {I(3), T("Dziekanat"), T("DZIEKANAT"), I(1)});

    // Only the returned structure carries this password in plain text; the row below stores what
    // MakePasswordKey makes of it.
    TDemoAccount demo{"ADMIN", RandomPassword(12)};
    ins.Row("G_USERS", "LOGIN, PASSKEY, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD, EMAIL, MAXCONN",
            {T(demo.Login), T(MakePasswordKey(demo.Password)), T("Administrator"), T("Systemu"), I(1), I(1), I(2),
             T("admin@uczelnia.example"), I(0)});
    // An archived account and a disabled one, for the refusals of the login.
    ins.Row("G_USERS", "LOGIN, PASSKEY, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD, ARC",
            {T("ARCHIWUM"), T(MakePasswordKey(RandomPassword(12))), T("Konto"), T("Archiwalne"), I(0), I(1), I(3),
             T(ins.B(true))});
    ins.Row("G_USERS", "LOGIN, PASSKEY, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD, ACCOUNT_ACTIVE",
            {T("NIEAKTYWNY"), T(MakePasswordKey(RandomPassword(12))), T("Konto"), T("Wyłączone"), I(0), I(1), I(3),
             T(ins.B(false))});

    DescribeTables(ASession, ins);
    ins.Row("G_IFACE_ACC_DESCR", "FUNC_ID, FORM, COMPONENT, TAG, DESCR", {I(1), T("TfrmMain"), T(""), I(0), T("Okno główne")});
    ins.Row("G_IFACE_ACC_RIGHTS", "ACCTEMPL_CD, FUNC_ID, LIMIT_TYPE", {I(3), I(1), I(0)});

    ins.Row("DIC_SSL", "CD, IDX, NME, SHT", {I(0), I(0), T("Brak"), T("BRAK")});
    ins.Row("DIC_SSL", "CD, IDX, NME, SHT", {I(1), I(1), T("TLS"), T("TLS")});
    ins.Row("G_CONFIG", "STUDENT_IDENT_STR, CURSEM, CURENRSEM, LASTSEM, GEN_PK_TYPE, RECR_TYPE, CIPHER, TIMEOUT",
            {T("Uczelnia Demonstracyjna"), I(20251), I(20261), I(20242), T("0"), T("1"), I(1), I(6000)});
    ins.Row("G_SETTINGS", "USER_CD, SETT_NAME, SETT_VALUE", {I(0), T("MSG_CHECK_INTERVAL"), T("120")});
    ins.Row("G_SETTINGS", "USER_CD, SETT_NAME, SETT_VALUE", {I(0), T("MEAN_ROUND_POLICY"), T("0")});

    const char* marks[][3] = {{"2", "ndst", "2.0"}, {"3", "dst", "3.0"}, {"3.5", "dst+", "3.5"},
                              {"4", "db", "4.0"},   {"4.5", "db+", "4.5"}, {"5", "bdb", "5.0"}};
    int idx = 1;
    // A braced list is evaluated from left to right, so idx has already been raised when the last
    // value compares it. The first mark has IDX 1 and tests 2 > 2, which is false; the second
    // tests 3 > 2 and passes, like those after it. Moving the flag before I(idx++) would change
    // which marks pass.
    for (auto& m : marks)
      ins.Row("DIC_MARK", "IDX, NME, SHT, VAL, IS_PASS", {I(idx++), T(m[1]), T(m[0]), T(m[2]), T(ins.B(idx > 2))});
    ins.Row("DIC_MARK", "IDX, NME, SHT, VAL, IS_PASS", {I(idx++), T("zaliczenie"), T("zal"), T("-1"), T(ins.B(true))});

    // The second text is this array's own notation for the RECR flag. It is turned into the
    // dialect's form by ins.B, so it stays T or N for PostgreSQL as well.
    const char* statuses[][2] = {{"Kandydat", "N"}, {"Student", "T"}, {"Skreślony", "N"}, {"Absolwent", "N"}};
    idx = 1;
    for (auto& s : statuses)
      ins.Row("DIC_STDSTATUS", "IDX, NME, SHT, RECR", {I(idx++), T(s[0]), T(s[0]), T(ins.B(s[1][0] == 'T'))});

    ins.Row("C_CHRG_TYPE_MAIN", "IDX, NME, SHT, INTEREST", {I(1), T("Czesne"), T("CZ"), T(ins.B(false))});
    // The interest type is the demo dictionaries' own (CD 11): exactly one is marked.
    ins.Row("C_CHRG_TYPE_MAIN", "IDX, NME, SHT, INTEREST", {I(2), T("Opłata manipulacyjna"), T("MAN"), T(ins.B(false))});

    ins.Row("DIC_COUNTRY", "IDX, NME, SHT, ZIP_REGEXP, ZIP_MAX_LEN", {I(1), T("Polska"), T("PL"), T("^\\d{2}-\\d{3}$"), I(6)});
    ins.Row("DIC_COUNTRY", "IDX, NME, SHT, ZIP_MAX_LEN", {I(2), T("Niemcy"), T("DE"), I(5)});

    // Every academic year from 2023/2024 to 2029/2030, the timetable demo's.
    for (int year = 2023; year <= 2029; ++year)
      for (int half = 1; half <= 2; ++half) {
        // Year and half make one number: the winter half of 2025/2026 is 20251 and runs from
        // 2025-10-01 to 2026-02-19, the summer half is 20252 and starts the day after. G_CONFIG
        // above names 20242, 20251 and 20261, so the range of years has to keep covering them.
        const int code = year * 10 + half;
        const std::string y = std::to_string(year) + "/" + std::to_string(year + 1);
        const std::string beg = half == 1 ? std::to_string(year) + "-10-01 00:00:00" : std::to_string(year + 1) + "-02-20 00:00:00";
        const std::string end = half == 1 ? std::to_string(year + 1) + "-02-19 00:00:00" : std::to_string(year + 1) + "-09-30 00:00:00";
        ins.Row("DIC_SEM", "CD, IDX, NME, SHT, SEMBEG, SEMEND",
                {I(code), I(code), T(y + (half == 1 ? " zimowy" : " letni")), T(std::to_string(code)), T(beg), T(end)});
      }

    ins.Row("G_DICTIONARIES", "NAME, DESCR, VIRTUAL", {T("DIC_COUNTRY"), T("Kraje"), T(ins.B(false))});
    ins.Row("DIC_DICTIONARY", "CD, IDX, NME, SHT", {I(1), I(1), T("Akty prawne"), T("ACT")});
    ins.Row("DIC_VALUE", "DIC, IDX, CD, SHT, NME", {I(1), I(1), I(1), T("ZARZ"), T("Zarządzenie")});
    ins.Row("DIC_VALUE", "DIC, IDX, CD, SHT, NME", {I(1), I(2), I(2), T("UCHW"), T("Uchwała")});
    // Two active gateway configurations, one of the PRO and one of the ECO
    // class, and an inactive one; the product keys are the gateway's
    // credentials, which only the server reads.
    ins.Row("SMS_CONFIG", "NAME, PRO_NAME, POINTS, PRO_COUNT, ECO_COUNT, PRODUCT_KEY",
            {T("Bramka SMS"), T("UCZELNIA"), T("100.5"), I(250), I(500), T("klucz-bramki-pro-7f3a")});
    ins.Row("SMS_CONFIG", "NAME, PRO_NAME, POINTS, PRO_COUNT, ECO_COUNT, ECO, SLUGIFY, PRODUCT_KEY",
            {T("Bramka SMS ECO"), T("DZIEKANAT"), T("20"), I(40), I(80), T(ins.B(true)), T(ins.B(true)),
             T("klucz-bramki-eco-91c2")});
    ins.Row("SMS_CONFIG", "NAME, PRO_NAME, POINTS, PRO_COUNT, ECO_COUNT, CFG_ACTIVE, PRODUCT_KEY",
            {T("Bramka SMS wyłączona"), T("STARA"), T("5"), I(9), I(9), T(ins.B(false)), T("klucz-bramki-old-0000")});

    // Students: 300 per scale step, spread over 3 faculties and 4 majors each.
    // The first step's albums are 100000 to 100299; the demo files' own
    // students sit above them (100401 and on, up to 500016), so the further
    // steps take their albums from 1,000,000 on, clear of those at any scale.
    std::mt19937 rng(20251);
    const int students = 300 * AScale;
    for (int i = 0; i < students; ++i) {
      // The generator has a fixed seed and its draws are taken in turn, so a draw added, removed
      // or moved in this loop changes the names and dates of the students after it.
      const bool woman = rng() % 2;
      const std::string surname = kSurnames[rng() % std::size(kSurnames)];
      const std::string forename = woman ? kWomen[rng() % std::size(kWomen)] : kMen[rng() % std::size(kMen)];
      // The faculty changes with each row and the major with every third, so 12 rows in a run
      // cover all 12 pairs once: i = 0 gives 1 and 1, i = 5 gives 3 and 2, and i = 12 is back at 1
      // and 1.
      const int fac = 1 + i % 3, mjr = 1 + (i / 3) % 4;
      const int year = 1995 + static_cast<int>(rng() % 10);
      char birth[16];
      // The day stops at 28, so it exists in every month, February included. The text takes 10
      // characters and its end mark, which fits the buffer.
      std::snprintf(birth, sizeof birth, "%04d-%02d-%02d", year, 1 + static_cast<int>(rng() % 12),
                    1 + static_cast<int>(rng() % 28));
      // The album keeps following i after the jump, so the first one of the second step is
      // 1000300, not 1000000. ScaleStudents relies on this: it starts above 1000000 plus the
      // number of rows, beyond what this loop has used.
      ins.Row("E_STUDENTS",
              "UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, "
              "STATUS, BIRTH_DATE, ITS, STUDY_FREE",
              {I(1), I(i < 300 ? 100000 + i : 1000000 + i), I(1), T(woman ? FemaleSurname(surname) : surname), T(forename),
               T(woman ? "K" : "M"), I(fac), I(mjr), I(0), I(0), I(0), I(1), I(1 + i % 2), I(0), I(1 + i % 6), I(20251),
               I(2), T(birth), T(ins.B(i % 7 == 0)), T(ins.B(i % 5 != 0))});
    }
    // Each subsystem's code lists and demo rows, as plain statements in the
    // schema file's notation, after the built-in rows (they may change those).
    if (!ADbDir.empty())
      for (const std::string& file : DropInFiles(ADbDir + "/demo.d"))
        for (const std::string& st : SchemaStatements(ReadWholeFile(file), ASession.Dialect())) ASession.Execute(st);
    // The ordinary demo user: the demo files' account of faculty 1's data
    // with the dean's office functions (no administrator's ones).
    if (!ADbDir.empty()) {
      // The demo files create this account, so the step comes after them. It only sets a new
      // password; when the account is not there, the login and password in the result are left as
      // they were.
      const std::string login = "R_FAC1_EDIT", password = RandomPassword(12);
      const TResult r = ASession.Execute("SELECT COUNT(*) FROM G_USERS WHERE LOGIN = '" + login + "'");
      if (!r.Rows.empty() && r.Rows.at(0).at(0).value_or("0") == "1") {
        // The key is made of the salt's and the hash's own letters and digits.
        ASession.Execute("UPDATE G_USERS SET PASSKEY = '" + MakePasswordKey(password) + "' WHERE LOGIN = '" + login + "'");
        demo.UserLogin = login;
        demo.UserPassword = password;
      }
    }
    ASession.Commit();
    return demo;
  } catch (...) {
    // Takes back all that was done since Begin, the demo files' rows included, and passes the
    // error on, so a failed run can be repeated on empty tables.
    ASession.Rollback();
    throw;
  }
}

// Tops the table up to ATotal rows and returns the number found afterwards. The count takes in
// each row of E_STUDENTS, candidates too, and nothing is deleted: a total already reached just
// returns the present count.
long long ScaleStudents(TDbSession& ASession, long long ATotal, TStudentSpread ASpread) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  auto count = [&] {
    const TResult r = ASession.Execute("SELECT COUNT(*) FROM E_STUDENTS");
    return std::stoll(r.Rows.at(0).at(0).value());
  };
  const long long have = count();
  if (ATotal <= have) return have;
  // The limit is on the rows added by one call, not on the total; a larger table can be reached in
  // several calls.
  if (ATotal - have > 10000000) throw std::runtime_error("students: at most 10,000,000 rows at once");
  // Row K (1-based, counted on from the rows there) by expressions of K
  // alone; multiplying by primes spreads the names so that neighbouring
  // rows differ. Odd K is a woman.
  auto pick = [](const std::string& AK, long long APrime, const char* const* AItems, std::size_t ACount,
                 std::string (*AForm)(std::string)) {
    // Builds a CASE that maps K to a list entry. With 18 surnames K = 1 gives 7919 mod 18 = 17,
    // the last one, and K = 2 gives 16, the one before it. The multiplier must share no factor
    // with the list's size, or some entries would not turn up.
    std::string t = "CASE MOD(" + AK + " * " + std::to_string(APrime) + ", " + std::to_string(ACount) + ")";
    for (std::size_t i = 0; i < ACount; ++i)
      t += " WHEN " + std::to_string(i) + " THEN '" + (AForm ? AForm(AItems[i]) : std::string(AItems[i])) + "'";
    return t + " END";
  };
  const bool many = ASpread == TStudentSpread::Realistic;
  auto surname = [&](const std::string& AK, bool AFemale) {
    if (!many) return pick(AK, 7919, kSurnames, std::size(kSurnames), AFemale ? &FemaleSurname : nullptr);
    // Stem and ending are chosen apart and joined in SQL. K = 1, a woman, gives 7919 mod 61 = 50
    // and 6101 mod 25 = 1, so "Stach" and "cki" in its feminine form, "cka".
    return pick(AK, 7919, kStems, std::size(kStems), nullptr) + " || " +
           pick(AK, 6101, kEndings, std::size(kEndings), AFemale ? &FemaleEnding : nullptr);
  };
  auto forename = [&](const std::string& AK, bool AFemale) {
    if (!many) return AFemale ? pick(AK, 104729, kWomen, std::size(kWomen), nullptr)
                              : pick(AK, 104729, kMen, std::size(kMen), nullptr);
    return AFemale ? pick(AK, 104729, kWomenMany, std::size(kWomenMany), nullptr)
                   : pick(AK, 104729, kMenMany, std::size(kMenMany), nullptr);
  };
  // Gives the values in the order of the column list below; a change to one needs the same change
  // in the other. AK is the counter as the dialect writes it, ":K" inside Firebird's block and "K"
  // over PostgreSQL's series.
  auto values = [&](const std::string& AK) {
    // Albums from 1,000,000 on, clear of the demo's own.
    const std::string album = AK + " + " + std::to_string(1000000 + have);
    return "1, " + album + ", 1, " +
           "CASE WHEN MOD(" + AK + ", 499) = 0 THEN NULL WHEN MOD(" + AK + ", 2) = 1 THEN " + surname(AK, true) +
           " ELSE " + surname(AK, false) + " END, " +
           "CASE WHEN MOD(" + AK + ", 2) = 1 THEN " + forename(AK, true) + " ELSE " + forename(AK, false) + " END, " +
           "CASE WHEN MOD(" + AK + ", 2) = 1 THEN 'K' ELSE 'M' END, " +
           "1 + MOD(" + AK + ", 3), 1 + MOD(" + AK + ", 4), 0, 0, 0, 1, 1 + MOD(" + AK + ", 2), 0, 1 + MOD(" + AK +
           ", 6), 20251, 2";
  };
  const std::string columns =
      "INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
      "PROFILE, SEMNO, SEM, STATUS) ";
  const std::string need = std::to_string(ATotal - have);
  if (fb) {
    // A loop inside the engine: Firebird has no row generator.
    ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN WHILE (K <= " + need + ") DO BEGIN " +
                     columns + "VALUES (" + values(":K") + "); K = K + 1; END END");
    // Firebird keeps an index's selectivity as it was last computed. After so many new rows it has
    // to be computed again, or the optimiser would plan with the old figures.
    for (const char* ix : {"IX_ESTUDENTS_NAME", "IX_ESTUDENTS_NAME_D"})
      ASession.ExecuteDdl(std::string("SET STATISTICS INDEX ") + ix);
  } else {
    // K as bigint: K * 104729 leaves the integer range from K = 20,506.
    ASession.Execute(columns + "SELECT " + values("K") + " FROM generate_series(1::bigint, " + need + ") AS G(K)");
    // Refreshes the planner's statistics at once, without waiting for the automatic run.
    ASession.Execute("ANALYZE E_STUDENTS");
  }
  return count();
}

// Works as ScaleStudents does, but counts only the records of kinds 3 and 103 and adds only kind
// 3. Their album is 0, so they stay clear of the students' album numbers.
long long ScaleCandidates(TDbSession& ASession, long long ATotal) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  auto count = [&] {
    const TResult r = ASession.Execute("SELECT COUNT(*) FROM E_STUDENTS WHERE REC_KIND IN (3, 103)");
    return std::stoll(r.Rows.at(0).at(0).value());
  };
  const long long have = count();
  if (ATotal <= have) return have;
  if (ATotal - have > 10000000) throw std::runtime_error("candidates: at most 10,000,000 rows at once");
  const auto values = [&](const std::string& AK) {
    // The candidate and folder numbers are the same text and go on from the count at the start:
    // with 10 candidates there, K = 1 gets "11".
    const std::string text = "CAST(" + AK + " + " + std::to_string(have) + " AS VARCHAR(20))";
    // The score runs from 0 to 50 in steps of a half; K = 1 gives 31 / 2.0 = 15.5 and K = 4 gives
    // 124 mod 101 = 23, so 11.5. Dividing by 2.0 and not 2 keeps the half.
    return "1, 0, 1, 'Kandydat' || MOD(" + AK + " * 7919, 3001), 'Imię' || MOD(" + AK + ", 23), " +
           "CASE WHEN MOD(" + AK + ", 2) = 1 THEN 'K' ELSE 'M' END, 1 + MOD(" + AK + ", 2), 1, 0, 0, 1, 1, 1, 1, 3, " +
           text + ", " + text + ", 20251, 1, 1 + MOD(" + AK + ", 3), MOD(" + AK + " * 31, 101) / 2.0";
  };
  const std::string columns =
      "INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, "
      "REC_KIND, ENR_CAND_NO, ENR_FOLDER_NO, ENR_SEM, ENR_RECR, SEQ, ENR_SCORE_TOTAL) ";
  const std::string need = std::to_string(ATotal - have);
  if (fb) {
    ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN WHILE (K <= " + need + ") DO BEGIN " + columns +
                     "VALUES (" + values(":K") + "); K = K + 1; END END");
  } else {
    ASession.Execute(columns + "SELECT " + values("K") + " FROM generate_series(1::bigint, " + need + ") AS G(K)");
    ASession.Execute("ANALYZE E_STUDENTS");
  }
  return count();
}

// ATotal counts preferences, not people. Each generated person has two, so an odd shortfall ends
// one row above ATotal.
long long ScaleRegistrations(TDbSession& ASession, long long ATotal) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  auto count = [&] {
    const TResult r = ASession.Execute("SELECT COUNT(*) FROM REG_PREFERENCE");
    return std::stoll(r.Rows.at(0).at(0).value());
  };
  const long long have = count();
  if (ATotal <= have) return have;
  if (ATotal - have > 10000000) throw std::runtime_error("registrations: at most 10,000,000 rows at once");
  // Rounds up: with 4 preferences there and 9 wanted, 5 are missing, which takes 3 people and ends
  // at 10.
  const long long people = (ATotal - have + 1) / 2;
  // Registration numbers past the demo's: "9" and the row's number.
  const std::string base = std::to_string(have);
  // Links a person to the preferences, so all the inserts have to use this same expression. The
  // count is taken once, before the first insert, and stays fixed. A run uses numbers up to the
  // old count plus its people, while the count grows by twice as many, so a later run starts above
  // them: from 4 with 3 people the last is "97", and the next run begins at "911".
  const auto regno = [&](const std::string& AK) { return "'9' || CAST(" + AK + " + " + base + " AS VARCHAR(18))"; };
  const std::string candidate =
      "INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME, SEX, EMAIL, UNV, FAC, MJR, PESEL) ";
  const auto candidateValues = [&](const std::string& AK) {
    // The large addend keeps the PESEL at eleven digits for each K within the limit above; K = 1
    // gives 80000000001.
    return regno(AK) + ", 'Rejestrowany' || MOD(" + AK + " * 7919, 3001), 'Imię' || MOD(" + AK + ", 23), " +
           "CASE WHEN MOD(" + AK + ", 2) = 1 THEN 'K' ELSE 'M' END, 'k' || " + AK + " || '@kandydat.example', 1, 1, 1, " +
           "CAST(" + AK + " + 80000000000 AS VARCHAR(11))";
  };
  const std::string preference =
      "INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID, ENR_SEM, SEQ, TO_PAY, PAID, VERIFIED, ENR_RECR, CREATE_TIME) ";
  // Looked up by the database as it inserts. With no row in REG_MAJORS it yields NULL, so the
  // majors should be there first.
  const std::string major = "(SELECT MIN(ID) FROM REG_MAJORS)";
  const auto preferenceValues = [&](const std::string& AK, int ASeq) {
    // Of the 85 to pay, K modulo 3 gives 0, 42.5 or 85 paid: nothing, half or all. Every fourth
    // person is verified; PostgreSQL takes the comparison itself as a boolean, while Firebird
    // needs the 'T' or 'N' of its flag.
    return regno(AK) + ", " + major + ", 20251, " + std::to_string(ASeq) + ", 85, MOD(" + AK + ", 3) * 42.5, " +
           (fb ? "CASE WHEN MOD(" + AK + ", 4) = 0 THEN 'T' ELSE 'N' END" : "MOD(" + AK + ", 4) = 0") +
           ", 1, CURRENT_TIMESTAMP";
  };
  const std::string need = std::to_string(people);
  if (fb) {
    // The person goes in before the two preferences that name the number, and the PostgreSQL
    // branch keeps that order with one statement for each step.
    ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN WHILE (K <= " + need + ") DO BEGIN " + candidate +
                     "VALUES (" + candidateValues(":K") + "); " + preference + "VALUES (" + preferenceValues(":K", 1) + "); " +
                     preference + "VALUES (" + preferenceValues(":K", 2) + "); K = K + 1; END END");
  } else {
    const std::string series = " FROM generate_series(1::bigint, " + need + ") AS G(K)";
    ASession.Execute(candidate + "SELECT " + candidateValues("K") + series);
    ASession.Execute(preference + "SELECT " + preferenceValues("K", 1) + series);
    ASession.Execute(preference + "SELECT " + preferenceValues("K", 2) + series);
    ASession.Execute("ANALYZE REG_PREFERENCE");
    ASession.Execute("ANALYZE REG_CANDIDATE");
  }
  return count();
}

// Makes students, charges, their summary and a bank statement with positions. AStudents is a total
// for E_STUDENTS, as in ScaleStudents, and ACharges one for the charges marked BENCH. The students
// are topped up even when there are charges enough.
long long ScaleCharges(TDbSession& ASession, long long AStudents, long long ACharges) {
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  ScaleStudents(ASession, AStudents);
  // Touches each row that has no kind yet, the demo's own students included, not just those added
  // above.
  ASession.Execute("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
  const auto value = [&](const std::string& ASql) {
    const TResult r = ASession.Execute(ASql);
    const auto& v = r.Rows.at(0).at(0);
    // MIN and MAX over no rows give NULL, which counts as 0 here.
    return v ? std::stoll(*v) : 0LL;
  };
  // The description BENCH marks the rows made here. It tells them from other charges, for this
  // count as well as for the summary.
  const auto count = [&] { return value("SELECT COUNT(*) FROM C_DETAILS WHERE DESCR = 'BENCH'"); };
  const long long have = count();
  if (ACharges <= have) return have;
  if (ACharges - have > 10000000) throw std::runtime_error("charges: at most 10,000,000 rows at once");
  // The benchmark's students: consecutive ids from the first album above
  // the demo's.
  const long long first = value("SELECT MIN(ID) FROM E_STUDENTS WHERE ALBUM >= 1000000");
  const long long students = value("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM >= 1000000");
  // The number of students is the divisor in the charges' expressions, so zero has to be refused
  // before they run.
  if (students <= 0) throw std::runtime_error("charges: no benchmark students");
  const std::string f = fb ? "'T'" : "TRUE", n = fb ? "'N'" : "FALSE";
  const auto flag = [&](const std::string& ACondition) { return "CASE WHEN " + ACondition + " THEN " + f + " ELSE " + n + " END"; };
  // K = 30 makes a charge of 130 that is fully paid, as 30 divides by 3, with ADVP set, as it
  // divides by 10, of type 10 and due on 2026-01-31. The payer is computed as the first id plus K
  // * 7 modulo the number of students and not looked up, so a gap in the ids would give a payer
  // that does not exist.
  const auto charge = [&](const std::string& AK) {
    const std::string day = "MOD(" + AK + ", 365)";
    // K is a bigint in PostgreSQL, and a date can be added only to an integer there, hence the
    // cast.
    const std::string date = fb ? "DATEADD(" + day + " DAY TO DATE '2026-01-01')" : "DATE '2026-01-01' + CAST(" + day + " AS INTEGER)";
    const std::string amount = "100 + MOD(" + AK + ", 50)";
    const std::string paid = "MOD(" + AK + ", 3) = 0";
    return "1, " + std::to_string(first) + " + MOD(" + AK + " * 7, " + std::to_string(students) + "), 10 + MOD(" + AK +
           ", 2), 1, " + amount + ", " + amount + ", CASE WHEN " + paid + " THEN " + amount + " ELSE 0 END, " + flag(paid) +
           ", " + n + ", " + flag("MOD(" + AK + ", 10) = 0") + ", " + date + ", 'BENCH'";
  };
  const std::string columns =
      "INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, UNV, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, PAYED, DELETED, ADVP, "
      "DATE_TO, DESCR) ";
  const std::string need = std::to_string(ACharges - have);
  ASession.Execute("INSERT INTO C_BANKREP_MAIN (NUMBER, REPDATE, NPOS, TOTAL, ADVP) VALUES ('BENCH', '2026-06-30', 0, 0, " + f + ")");
  // The database gives the header its id, so it is read back as the highest one with this number;
  // the insert above must come first.
  const long long statement = value("SELECT MAX(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'BENCH'");
  const auto position = [&](const std::string& AK) {
    return std::to_string(statement) + ", " + AK + ", '2026-06-30', 1, " + std::to_string(first) + " + " + AK +
           " * 3, 10 + MOD(" + AK + ", 2), 50 + MOD(" + AK + " * 13, 400), 0, 0, " + f;
  };
  const std::string positions =
      "INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, WHO, WHO_ID, CHRG_TYPE, AMOUNT, CHARGEBACK, USED, DONE) ";
  // The last K for the positions, whose payers are three ids apart. With 1000 students it is 999 /
  // 3 = 333, and first + 999 is just the last student; a larger K would go past them.
  const std::string third = std::to_string((students - 1) / 3);
  // The summary rows of the ordinary charges, stale until a window reads
  // them (no AUTODATE).
  const std::string summary =
      "INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE, SUM_ALL, SUM_PAYED, DEFAULT_DAY, AUTOSTATE) SELECT 1, WHO_ID, CHRG_TYPE, "
      "SUM(AMOUNT_TOTAL), SUM(AMOUNT_PAYED), 15, 1 FROM C_DETAILS WHERE DESCR = 'BENCH' AND ADVP = " + n +
      " GROUP BY WHO_ID, CHRG_TYPE";
  if (fb) {
    ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 1; BEGIN WHILE (K <= " + need + ") DO BEGIN " + columns +
                     "VALUES (" + charge(":K") + "); K = K + 1; END END");
    // Adds up the charges, so it has to follow their insert. Only the first run writes it, since
    // another would add a second row for the same payer and type.
    if (have == 0) ASession.Execute(summary);
    if (have == 0)
      ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K <= " + third + ") DO BEGIN " + positions +
                       "VALUES (" + position(":K") + "); K = K + 1; END END");
    for (const char* ix : {"IX_CDETAILS_PAYER", "IX_CDETAILS_TYPE", "IX_CDETAILS_DATE", "IX_CBANKREPDET_PAYER"})
      ASession.ExecuteDdl(std::string("SET STATISTICS INDEX ") + ix);
  } else {
    ASession.Execute(columns + "SELECT " + charge("K") + " FROM generate_series(1::bigint, " + need + ") AS G(K)");
    if (have == 0) ASession.Execute(summary);
    if (have == 0)
      ASession.Execute(positions + "SELECT " + position("K") + " FROM generate_series(0::bigint, " + third + ") AS G(K)");
    ASession.Execute("ANALYZE C_DETAILS");
    ASession.Execute("ANALYZE C_BANKREP_DET");
  }
  return count();
}

// Unlike the other Scale functions this makes a faculty once and does not top it up: a second call
// throws. All the rows go in within one transaction, and the result is the number of generated
// teachers.
long long ScaleTeachers(TDbSession& ASession, long long ATeachers) {
  if (ATeachers < 1 || ATeachers > kMaxScaleTeachers)
    throw std::runtime_error("teachers: the count must be from 1 to " + std::to_string(kMaxScaleTeachers));
  const bool fb = ASession.Dialect() == TDialect::Firebird;
  const auto count = [&](const std::string& ATableWhere) {
    return std::stoll(ASession.Execute("SELECT COUNT(*) FROM " + ATableWhere).Rows.at(0).at(0).value());
  };
  // The code range is the mark of generated teachers. Its four digits leave room for 10,000 of
  // them, and ATeachers has to stay within that.
  const long long made = count("E_TEACHERS WHERE CODE BETWEEN 'BT0000' AND 'BT9999'");
  if (made > 0)
    throw std::runtime_error("teachers: the generated faculty is there already (" + std::to_string(made) +
                             " teachers); it is made once a database");
  // ACount rows, row K (0 .. ACount - 1) given by AValues of K: one
  // statement (Firebird has no row generator: a loop inside the engine).
  const auto series = [&](const std::string& AInsert, long long ACount,
                          const std::function<std::string(const std::string&)>& AValues) {
    // K starts at 0 here, not at 1 as in the other functions, because the codes are computed from
    // it by division. Both forms end at ACount - 1: the loop tests K < n, while the series
    // includes its upper bound.
    const std::string n = std::to_string(ACount);
    if (fb)
      ASession.Execute("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + n + ") DO BEGIN " + AInsert +
                       " VALUES (" + AValues(":K") + "); K = K + 1; END END");
    else
      ASession.Execute(AInsert + " SELECT " + AValues("K") + " FROM generate_series(0, " + n + " - 1) AS G(K)");
  };
  const auto code = [](const std::string& AIndex, const char* APrefix, int AWidth) {
    // Gives an SQL expression, not a finished code: index K with "BU" and 5 becomes "BU00007" in
    // row 7. The index may be an expression such as "K / 2", which the database works out as whole
    // numbers before padding. LPAD cuts a longer number, so the width has to hold the largest
    // index.
    std::string out = "'";
    out.append(APrefix).append("' || LPAD(CAST(").append(AIndex).append(" AS VARCHAR(6)), ");
    return out.append(std::to_string(AWidth)).append(", '0')");
  };
  const std::string all = std::to_string(ATeachers);
  ASession.Begin();
  try {
    series("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DFAC, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, "
           "OVERDUTY, REC_KIND)",
           ATeachers, [&](const std::string& AK) {
             return code(AK, "BT", 4) + ", 'Prowadzący' || CAST(" + AK + " AS VARCHAR(6)), 'Jan', 3, 2, 9, 1, 10, 0, 0, 0, 1";
           });
    // Both semesters use the same unit codes, so a unit is told apart by its code together with
    // SEM.
    for (const char* sem : {"20281", "20282"}) {
      const std::string s = sem;
      // Two units for each teacher: units 0 and 1 belong to teacher 0, units 2 and 3 to teacher 1.
      series("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS)", 2 * ATeachers,
             [&](const std::string& AK) {
               return code(AK, "BU", 5) + ", " + s + ", 'INF01', 1 + MOD(" + AK + ", 3), 1, 9, 0";
             });
      // The unit's own teacher, then the next one (the last teacher's
      // second units go to the first).
      series("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX)", 2 * ATeachers, [&](const std::string& AK) {
        return code(AK, "BU", 5) + ", " + s + ", " + code(AK + " / 2", "BT", 4) + ", 30, 1 + MOD(" + AK + ", 2)";
      });
      // With 3 teachers there are 6 units; unit 5 has teacher 5 / 2 = 2 as its own and (2 + 1) mod
      // 3 = 0 as the second. The modulo keeps the last teacher's units from naming a code that was
      // not made.
      series("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX)", 2 * ATeachers, [&](const std::string& AK) {
        return code(AK, "BU", 5) + ", " + s + ", " + code("MOD(" + AK + " / 2 + 1, " + all + ")", "BT", 4) + ", 15, 1";
      });
      // All the units share the same hours and room, and only the day changes, from 1 to 5 with K.
      series("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD)", 2 * ATeachers,
             [&](const std::string& AK) {
               return s + ", " + code(AK, "BU", 5) + ", 1, 1, 1 + MOD(" + AK + ", 5), '10:00', '11:30', 'A1', '204'";
             });
    }
    // Seven rows for each teacher, all on the first of the teacher's two units in 20281. K = 13 is
    // teacher 1's last row: its reason is -1, as 13 mod 7 = 6, and its unit is BU00002. The other
    // six take a reason from 1 to 3.
    series("INSERT INTO D_DUTY_DIFF (SUBSTITUTION, CODE, DIFF_REASON, DIFF_FROM, DIFF_TO, HR, SEM, UTS_CD, DELETED)",
           7 * ATeachers, [&](const std::string& AK) {
             return "-1, " + code(AK + " / 7", "BT", 4) + ", CASE WHEN MOD(" + AK + ", 7) = 6 THEN -1 ELSE 1 + MOD(" + AK +
                    ", 3) END, '2028-10-02 10:00:00', '2028-10-02 11:30:00', 2, 20281, " +
                    code("2 * (" + AK + " / 7)", "BU", 5) + ", " + (fb ? "'N'" : "false");
           });
    ASession.Commit();
  } catch (...) {
    // Undoes both semesters together. A part left behind would make the check at the start refuse
    // the next attempt.
    ASession.Rollback();
    throw;
  }
  // Runs after the commit, when the new rows are in place for the statistics.
  if (!fb)
    for (const char* t : {"E_TEACHERS", "D_UNITS", "D_UTSTCH", "D_UTSDAY", "D_DUTY_DIFF"})
      ASession.Execute(std::string("ANALYZE ") + t);
  return count("E_TEACHERS WHERE CODE BETWEEN 'BT0000' AND 'BT9999'");
}

}  // namespace apserver

