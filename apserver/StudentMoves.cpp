// A student's study records: "54" opens a new record of the album with new
// study data; "53" copies course entries, with their marks, from one
// record of an album to another; "64" moves chosen entries to a record;
// "58" closes a record. Each
// takes the user's own data-access template, checks his rights to every
// record it touches, and runs in one transaction on the statement
// connection.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

std::string KeyOf(long long AUnv, long long AAlbum, long long ADegno) {
  return "UNV = " + std::to_string(AUnv) + " AND ALBUM = " + std::to_string(AAlbum) + " AND DEGNO = " +
         std::to_string(ADegno);
}

// The course IDs of a request: whole numbers joined by ","; nothing when
// one is not.
std::optional<std::vector<long long>> CourseIds(const std::string& AText) {
  std::vector<long long> ids;
  std::set<long long> seen;
  const std::string text = Trim(AText);
  if (text.empty()) return ids;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    const auto id = Int(Trim(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
    if (!id || *id <= 0) return std::nullopt;
    if (seen.insert(*id).second) ids.push_back(*id);
    if (comma == std::string::npos) return ids;
    from = comma + 1;
  }
}

std::string JoinedIds(const std::vector<long long>& AIds) {
  std::string out;
  for (long long id : AIds) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

// The columns a copied entry takes over from its source (its record's
// DEGNO is the target's).
const char* const kEntryColumns[] = {"UTS_CD", "SEM",      "DEL",     "OFR_CD",  "FRM_CD",  "UNV",    "ALBUM",
                                     "FAC",    "MJR",      "BRANCH",  "REM",     "TCH_CD",  "LAST_EGZ", "LAST_ZAL", "TDEG",
                                     "TENG",   "REPOFR_CD", "HR",     "SPC",     "SPZ",     "STYP",   "SSYS",
                                     "SEMNO",  "REGKIND",  "CLOSING", "FAILED",  "UNPAID",  "CP",     "CP_EXCEPT",
                                     "YEARNO", "MARKS",    "TO_PAY",  "COST",    "INFRAME", "OVERFRAME"};

bool IsSqlDay(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

}  // namespace

// "53": the user's data-access template; the target's semester; UNV; ALBUM;
// the source's DEGNO; the target's DEGNO; the mode (0 every live entry of
// the source, 1 those of courses in the target's frame, 2 the listed ones,
// 3 none); the course IDs (mode 2). Each entry is copied with its marks
// into the target record, unless the target has an entry of that course
// and semester already. "OK" and the number of entries copied.
TSession::TBody TSession::CopyCourses(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 8) return {Err("B009:Błędna liczba pól polecenia 53")};
  const auto templ = Int(Trim(f[0]));
  if (!templ) return {Err("B009:Błędny szablon uprawnień polecenia 53")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const auto sem = Int(Trim(f[1])), unv = Int(Trim(f[2])), album = Int(Trim(f[3])), from = Int(Trim(f[4])),
             to = Int(Trim(f[5])), mode = Int(Trim(f[6]));
  const auto ids = CourseIds(f[7]);
  if (!sem || !unv || !album || !from || !to) return {Err("B009:Błędny klucz studenta polecenia 53")};
  if (!mode || *mode < 0 || *mode > 3) return {Err("B009:Błędny tryb przepisywania kursów polecenia 53")};
  if (!ids) return {Err("B009:Błędna lista kursów polecenia 53")};
  if (*from == *to) return {Err("B009:Fakultet źródłowy i docelowy są tym samym fakultetem")};
  if (*mode == 2 && ids->empty()) return {Err("B009:Nie wybrano kursów do przepisania")};
  const std::string source = KeyOf(*unv, *album, *from), target = KeyOf(*unv, *album, *to);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    for (const std::string& key : {source, target})
      if (Count(db, "E_STUDENTS", key) != 1) return {Err("B009:Nie znaleziono rekordu studenta (" + key + ")")};
    if (*sem > 0 && Count(db, "D_STDSEM", target + " AND SEM = " + std::to_string(*sem)) == 0)
      return {Err("B009:Fakultet docelowy nie ma nagłówka semestru " + std::to_string(*sem))};
    for (const std::string& key : {source, target})
      if (auto refusal = CheckRecordRights("E_STUDENTS", key, {})) return {*refusal};
    if (*mode == 3) return {TBodyBuilder().Field("0").Take()};
    std::string which = source + " AND (DEL IS NULL OR DEL <> " + std::string(FState.Dialect() == TDialect::PostgreSQL ? "TRUE" : "'T'") + ")";
    if (*mode == 2) {
      if (Count(db, "D_COURSES", source + " AND ID IN (" + JoinedIds(*ids) + ")") != static_cast<long long>(ids->size()))
        return {Err("B009:Kursy spoza fakultetu źródłowego studenta")};
      which += " AND ID IN (" + JoinedIds(*ids) + ")";
    } else if (*mode == 1) {
      const std::string frame = FrameOfStudent(db, *unv, *album, *to);
      if (frame.empty()) return {TBodyBuilder().Field("0").Take()};
      which += " AND OFR_CD IN (SELECT R.OFR_CD FROM D_FRAMES R WHERE " + frame + ")";
    }
    std::string columns;
    for (const char* c : kEntryColumns) columns += (columns.empty() ? "" : ", ") + std::string(c);
    const TResult rows = db.Execute("SELECT ID, " + columns + " FROM D_COURSES WHERE " + which + " ORDER BY ID");
    std::string insert = "INSERT INTO D_COURSES (" + columns + ", DEGNO) VALUES (";
    for (std::size_t i = 0; i < std::size(kEntryColumns); ++i) insert += "?, ";
    insert += "?) RETURNING ID";
    insert = Placeholders(FState.Dialect(), insert);
    long long copied = 0;
    for (const TRow& row : rows.Rows) {
      // OFR_CD and SEM: an entry the target has already stays single.
      const std::string ofr = Text(row[4]), rowSem = Text(row[2]);
      if (Count(db, "D_COURSES", target + " AND SEM = " + std::to_string(Int(Trim(rowSem)).value_or(0)) +
                                     " AND OFR_CD = " + Quote(ofr) + " AND UTS_CD " +
                                     (row[1] ? "= " + Quote(*row[1]) : std::string("IS NULL"))) > 0)
        continue;
      std::vector<TParam> values;
      for (std::size_t i = 1; i < row.size(); ++i) values.push_back(row[i] ? TParam::Text(*row[i]) : TParam::Null());
      values.push_back(TParam::Text(std::to_string(*to)));
      const TResult made = db.Execute(insert, values);
      if (made.Rows.empty() || made.Rows[0].empty()) throw std::runtime_error("Nie utworzono wpisu kursu");
      const std::string id = Text(made.Rows[0][0]);
      db.Execute("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL, PDATE, MARK_INPUT) SELECT " + id +
                 ", MARK_NO, MARK, KIND, DEL, PDATE, MARK_INPUT FROM D_CRSMRK WHERE CRS_ID = " + Text(row[0]));
      ++copied;
    }
    return {TBodyBuilder().Field(std::to_string(copied)).Take()};
  });
}

// "54": the user's data-access template; UNV; ALBUM; the old DEGNO; the new
// DEGNO; the frame code ("-" none, empty the old record's); STATUS; ITS;
// IPS; MJR_NUMBER; PROFILE; START_DATE; FAC, MJR, SPC, SPZ, STYP, SSYS,
// BRANCH; SEMNO; MJR_FEE; STUDY_FREE; the semester; its SEMBEG_STATUS. The
// old record is copied under the new DEGNO with the new study data, current
// and not finished, with a header of the semester; a number -1 and an empty
// flag keep the old record's value. "OK".
TSession::TBody TSession::ChangeMajor(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 24) return {Err("B009:Błędna liczba pól polecenia 54")};
  const auto templ = Int(Trim(f[0]));
  if (!templ) return {Err("B009:Błędny szablon uprawnień polecenia 54")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const auto unv = Int(Trim(f[1])), album = Int(Trim(f[2])), from = Int(Trim(f[3])), to = Int(Trim(f[4])),
             sem = Int(Trim(f[22]));
  if (!unv || !album || !from || !to || *to <= 0 || *to == *from) return {Err("B009:Błędny klucz studenta polecenia 54")};
  if (!sem) return {Err("B009:Błędny semestr polecenia 54")};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  std::map<std::string, std::string> set;                   // column -> SQL value of the new record
  std::map<std::string, std::optional<long long>> vector;  // the new record's walk fields
  std::optional<std::string> bad;
  auto number = [&](std::size_t AIndex, const char* AColumn) {
    const std::string text = Trim(f[AIndex]);
    if (text.empty() || text == "-1") return;
    const auto v = Int(text);
    if (!v) {
      if (!bad) bad = std::string("B009:Błędna wartość pola ") + AColumn + " polecenia 54";
      return;
    }
    set[AColumn] = std::to_string(*v);
    vector[AColumn] = *v;
  };
  auto flag = [&](std::size_t AIndex, const char* AColumn) {
    const std::string text = Trim(f[AIndex]);
    if (text.empty()) return;
    const bool yes = text == "T" || text == "t";
    if (!yes && text != "N" && text != "n" && text != "F" && text != "f") {
      if (!bad) bad = std::string("B009:Błędna wartość pola ") + AColumn + " polecenia 54";
      return;
    }
    set[AColumn] = pg ? (yes ? "TRUE" : "FALSE") : (yes ? "'T'" : "'N'");
  };
  number(6, "STATUS");
  flag(7, "ITS");
  flag(8, "IPS");
  number(9, "MJR_NUMBER");
  number(10, "PROFILE");
  const char* vectorColumns[] = {"FAC", "MJR", "SPC", "SPZ", "STYP", "SSYS", "BRANCH"};
  for (std::size_t i = 0; i < std::size(vectorColumns); ++i) number(12 + i, vectorColumns[i]);
  number(19, "SEMNO");
  flag(20, "MJR_FEE");
  flag(21, "STUDY_FREE");
  if (bad) return {Err(*bad)};
  const std::string start = Trim(f[11]);
  if (!start.empty()) {
    const std::string day = start.substr(0, 10);
    if (!IsSqlDay(day) || (start.size() > 10 && (start[10] != ' ' ||
                                                 start.find_first_not_of("0123456789:.", 11) != std::string::npos)))
      return {Err("B009:Błędna data rozpoczęcia polecenia 54")};
    set["START_DATE"] = "CAST('" + day + "' AS DATE)";
  }
  if (const std::string frame = Trim(f[5]); !frame.empty()) {
    if (frame.size() > 12) return {Err("B009:Błędny kod ramówki polecenia 54")};
    set["FRM_CD"] = frame == "-" ? std::string("NULL") : Quote(frame);
  }
  const auto semBeg = Int(Trim(f[23]));
  set["DEGNO"] = std::to_string(*to);
  set["REC_KIND"] = "1";
  set["FINISH_DATE"] = "NULL";
  set["SEM"] = std::to_string(*sem);
  const std::string oldKey = KeyOf(*unv, *album, *from), newKey = KeyOf(*unv, *album, *to);
  // The record's columns from the catalogue, less its generated key and
  // the audit columns.
  const TResult catalogue =
      pg ? Db().Execute("SELECT upper(attname) FROM pg_attribute WHERE attrelid = to_regclass('e_students') AND "
                        "attnum > 0 AND NOT attisdropped")
         : Db().Execute("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                        "'E_STUDENTS' AND RDB$VIEW_CONTEXT IS NULL");
  std::string columns, values;
  for (const TRow& r : catalogue.Rows) {
    const std::string c = Trim(Text(r[0]));
    if (c.empty() || c == "ID" || c == "CREATE_USER" || c == "CREATE_TIME" || c == "CHANGE_USER" || c == "CHANGE_TIME")
      continue;
    columns += (columns.empty() ? "" : ", ") + c;
    const auto v = set.find(c);
    values += (values.empty() ? "" : ", ") + (v == set.end() ? c : v->second);
  }
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", oldKey) != 1) return {Err("B009:Nie znaleziono rekordu studenta (" + oldKey + ")")};
    if (Count(db, "E_STUDENTS", newKey) != 0) return {Err("B009:Student posiada już wskazany numer fakultetu")};
    // The old record as it is, and the new one as it will be.
    if (auto refusal = CheckRecordRights("E_STUDENTS", oldKey, {})) return {*refusal};
    if (auto refusal = CheckRecordRights("E_STUDENTS", oldKey, vector)) return {*refusal};
    const TResult made = db.Execute("INSERT INTO E_STUDENTS (" + columns + ") SELECT " + values +
                                    " FROM E_STUDENTS WHERE " + oldKey);
    if (made.Affected != 1) throw std::runtime_error("Nie utworzono nowego fakultetu studenta");
    if (*sem > 0 && Count(db, "D_STDSEM", newKey + " AND SEM = " + std::to_string(*sem)) == 0)
      db.Execute("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, "
                 "SEMBEG_STATUS) SELECT UNV, ALBUM, DEGNO, " + std::to_string(*sem) +
                 ", SEMNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, " +
                 (semBeg && *semBeg >= 0 ? std::to_string(*semBeg) : std::string("NULL")) + " FROM E_STUDENTS WHERE " +
                 newKey);
    return {TBodyBuilder().Take()};
  });
}

// "64": the user's data-access template; UNV; ALBUM; DEGNO of the target
// record; the course IDs; the target's semester. The listed entries, all of
// them the album's in another study record, go to the target record with
// their marks. "OK".
TSession::TBody TSession::MoveCourses(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 6) return {Err("B009:Błędna liczba pól polecenia 64")};
  const auto templ = Int(Trim(f[0]));
  if (!templ) return {Err("B009:Błędny szablon uprawnień polecenia 64")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const auto unv = Int(Trim(f[1])), album = Int(Trim(f[2])), to = Int(Trim(f[3])), sem = Int(Trim(f[5]));
  const auto ids = CourseIds(f[4]);
  if (!unv || !album || !to || !sem) return {Err("B009:Błędny klucz studenta polecenia 64")};
  if (!ids) return {Err("B009:Błędna lista kursów polecenia 64")};
  if (ids->empty()) return {Err("B009:Nie wybrano kursów do przeniesienia")};
  const std::string target = KeyOf(*unv, *album, *to), list = JoinedIds(*ids);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", target) != 1) return {Err("B009:Nie znaleziono rekordu studenta (" + target + ")")};
    if (*sem > 0 && Count(db, "D_STDSEM", target + " AND SEM = " + std::to_string(*sem)) == 0)
      return {Err("B009:Fakultet docelowy nie ma nagłówka semestru " + std::to_string(*sem))};
    const std::string own = "UNV = " + std::to_string(*unv) + " AND ALBUM = " + std::to_string(*album) +
                            " AND DEGNO <> " + std::to_string(*to) + " AND ID IN (" + list + ")";
    if (Count(db, "D_COURSES", own) != static_cast<long long>(ids->size()))
      return {Err("B009:Kursy spoza innych fakultetów studenta")};
    // Every record the entries leave, and the one they come to.
    const TResult sources = db.Execute("SELECT DISTINCT DEGNO FROM D_COURSES WHERE " + own);
    if (auto refusal = CheckRecordRights("E_STUDENTS", target, {})) return {*refusal};
    for (const TRow& r : sources.Rows)
      if (auto refusal = CheckRecordRights("E_STUDENTS", KeyOf(*unv, *album, Int(Trim(Text(r[0]))).value_or(-1)), {}))
        return {*refusal};
    const TResult moved = db.Execute("UPDATE D_COURSES SET DEGNO = " + std::to_string(*to) + " WHERE " + own);
    if (moved.Affected != static_cast<long long>(ids->size()))
      throw std::runtime_error("Nie przeniesiono wszystkich kursów");
    return {TBodyBuilder().Take()};
  });
}

// "58": the user's data-access template; UNV; ALBUM; DEGNO; the finishing
// date. The record gets the date and becomes archival. "OK".
TSession::TBody TSession::CloseMajor(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 5) return {Err("B009:Błędna liczba pól polecenia 58")};
  const auto templ = Int(Trim(f[0]));
  if (!templ) return {Err("B009:Błędny szablon uprawnień polecenia 58")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const auto unv = Int(Trim(f[1])), album = Int(Trim(f[2])), degno = Int(Trim(f[3]));
  // The day, with the time of day the dialog adds ("yyyy-mm-dd hh:nn:ss.z").
  const std::string when = Trim(f[4]), day = when.substr(0, 10);
  const bool clock = when.size() == 10 || (when.size() > 10 && when[10] == ' ' &&
                                            when.find_first_not_of("0123456789:.", 11) == std::string::npos);
  if (!unv || !album || !degno) return {Err("B009:Błędny klucz studenta polecenia 58")};
  if (!IsSqlDay(day) || !clock) return {Err("B009:Błędna data zakończenia polecenia 58")};
  const std::string key = KeyOf(*unv, *album, *degno);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", key) != 1) return {Err("B009:Nie znaleziono rekordu studenta (" + key + ")")};
    if (auto refusal = CheckRecordRights("E_STUDENTS", key, {})) return {*refusal};
    const TResult r =
        db.Execute("UPDATE E_STUDENTS SET FINISH_DATE = CAST('" + day + "' AS DATE), REC_KIND = 101 WHERE " + key);
    if (r.Affected != 1) throw std::runtime_error("Brak uprawnień do zamknięcia kierunku studenta");
    return {TBodyBuilder().Take()};
  });
}

}  // namespace apserver
