// The procedure of the student register: "27" a student's critical study
// data (study vector, semester of study, statuses, fee and individual study
// marks, programme frame, extra points) written into the student record and
// into one semester header, in one transaction, within the user's data
// rights.
#include <cctype>
#include <iterator>
#include <map>
#include <stdexcept>

#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// The request's fields, in their order.
enum : std::size_t {
  fTemplate, fUnv, fAlbum, fDegno, fStudyFree, fMajorFee, fExtraEcts, fSembegStatus, fSemStatus, fSemendStatus,
  fStatus, fFrameCode, fVecUnv, fVecFac, fVecMjr, fVecSpc, fVecSpz, fVecBranch, fVecStyp, fVecSsys, fVecProfile,
  fSemno, fIts, fIps, fIncSemester, fGenerateHead, fLevel, fSemester, fRecKind, fSessionEnd, fSemRegDate,
  fSemEndDate, fExtendedSession, fKzs, fCount
};

bool IsSqlDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The SET list of one row.
struct TSetList {
  std::string Text;
  void Add(const std::string& AColumn, const std::string& AValue) {
    Text += (Text.empty() ? "" : ", ") + AColumn + " = " + AValue;
  }
};

}  // namespace

// "27": the user's data-access template; the student's UNV, ALBUM, DEGNO;
// STUDY_FREE; MJR_FEE; ECTS_EXTRA; SEMBEG_STATUS; SEM_STATUS;
// SEMEND_STATUS; STATUS; FRM_CD ("-" clears it); UNV, FAC, MJR, SPC, SPZ,
// BRANCH, STYP, SSYS, PROFILE; SEMNO; ITS; IPS; increment of the semester;
// generation of a header; the level (1 the student, 2 the header of the
// semester, 3 both); the semester; REC_KIND; end of the session; the
// header's REGDATE and ENDDATE ("-" clears one); EXTENDED_SESSION; KZS. A number -1 and an
// empty text leave their column as it is; flags are the dialect's
// characters. The student's own columns (STATUS, FRM_CD, MJR_FEE,
// ECTS_EXTRA, REC_KIND) go into the student record at every level; the
// study data (the vector, SEMNO, the statuses and the study marks) into
// the student record at levels 1 and 3 and into the header at levels 2 and
// 3; the header's dates into the header. The increment raises SEMNO by
// one where the study data go (a number with it is refused); with the
// generation a missing header of the semester is made from the student's
// record as it was, before the change. "OK", then the numbers of student
// records changed, of headers changed, of headers added and of course
// entries changed.
TSession::TBody TSession::StudentDataChange(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < fCount) return {Err("B009:Błędna liczba pól polecenia 27")};
  auto field = [&](std::size_t AIndex) { return Trim(f[AIndex]); };
  const auto templ = Int(field(fTemplate));
  if (!templ) return {Err("B009:Błędny szablon uprawnień polecenia 27")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const auto unv = Int(field(fUnv)), album = Int(field(fAlbum)), degno = Int(field(fDegno));
  if (!unv || !album || !degno) return {Err("B009:Błędny klucz studenta polecenia 27")};
  const auto level = Int(field(fLevel));
  if (!level || *level < 1 || *level > 3) return {Err("B009:Błędny poziom zmiany polecenia 27: " + field(fLevel))};
  const bool raise = Flag(field(fIncSemester)), generate = Flag(field(fGenerateHead));
  if (raise && !field(fSemno).empty() && field(fSemno) != "-1")
    return {Err("B009:Podniesienie semestru studiów wyklucza podanie numeru semestru w poleceniu 27")};
  const bool toStudent = *level != 2, toHeader = *level >= 2;
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;

  TSetList student, header;
  std::map<std::string, std::optional<long long>> vector;  // the student's new walk fields
  std::optional<std::string> bad;
  auto badValue = [&](const char* AColumn) {
    if (!bad) bad = std::string("B009:Błędna wartość pola ") + AColumn + " polecenia 27";
  };
  // A number of the study data (AStudy) or of the student alone.
  auto number = [&](std::size_t AIndex, const char* AColumn, bool AStudy) {
    const std::string text = field(AIndex);
    if (text.empty() || text == "-1") return;
    const auto v = Int(text);
    if (!v) return badValue(AColumn);
    if (!AStudy || toStudent) student.Add(AColumn, std::to_string(*v));
    if (AStudy && toHeader) header.Add(AColumn, std::to_string(*v));
    if (AStudy && toStudent) vector[AColumn] = *v;
  };
  auto flag = [&](std::size_t AIndex, const char* AColumn, bool AStudy) {
    const std::string text = field(AIndex);
    if (text.empty()) return;
    const char c = text[0];
    const bool yes = c == 'T' || c == 't';
    if (text.size() != 1 || (!yes && c != 'N' && c != 'n' && c != 'F' && c != 'f')) return badValue(AColumn);
    const std::string value = pg ? (yes ? "TRUE" : "FALSE") : (yes ? "'T'" : "'N'");
    if (!AStudy || toStudent) student.Add(AColumn, value);
    if (AStudy && toHeader) header.Add(AColumn, value);
  };
  auto date = [&](std::size_t AIndex, const char* AColumn) {
    const std::string text = field(AIndex);
    if (text.empty()) return;
    if (!toHeader || (text != "-" && !IsSqlDate(text))) return badValue(AColumn);
    // "-" clears the date.
    header.Add(AColumn, text == "-" ? std::string("NULL") : "CAST('" + text + "' AS DATE)");
  };

  flag(fStudyFree, "STUDY_FREE", true);
  flag(fMajorFee, "MJR_FEE", false);
  number(fExtraEcts, "ECTS_EXTRA", false);
  number(fSembegStatus, "SEMBEG_STATUS", true);
  number(fSemStatus, "SEM_STATUS", true);
  number(fSemendStatus, "SEMEND_STATUS", true);
  number(fStatus, "STATUS", false);
  if (const std::string frame = f[fFrameCode]; !Trim(frame).empty())
    student.Add("FRM_CD", Trim(frame) == "-" ? std::string("NULL") : Quote(frame));
  // The university is the key's: it changes through the key change.
  if (const std::string u = field(fVecUnv); !u.empty() && u != "-1" && Int(u) != unv)
    return {Err("B009:Zmiana uczelni studenta wymaga zmiany klucza rekordu")};
  const char* vectorColumns[] = {"FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE"};
  for (std::size_t i = 0; i < std::size(vectorColumns); ++i) number(fVecFac + i, vectorColumns[i], true);
  number(fSemno, "SEMNO", true);
  if (raise) {
    if (toStudent) student.Add("SEMNO", "COALESCE(SEMNO, 0) + 1");
    if (toHeader) header.Add("SEMNO", "COALESCE(SEMNO, 0) + 1");
  }
  flag(fIts, "ITS", true);
  flag(fIps, "IPS", true);
  number(fRecKind, "REC_KIND", false);
  date(fSessionEnd, "SESSION_ENDDATE");
  date(fSemRegDate, "REGDATE");
  date(fSemEndDate, "ENDDATE");
  flag(fExtendedSession, "EXTENDED_SESSION", true);
  flag(fKzs, "KZS", true);
  if (bad) return {Err(*bad)};

  const std::string key = "UNV = " + std::to_string(*unv) + " AND ALBUM = " + std::to_string(*album) +
                          " AND DEGNO = " + std::to_string(*degno);
  const std::string who = std::to_string(*unv) + "/" + std::to_string(*album) + "/" + std::to_string(*degno);
  std::string headerWhere;
  const auto sem = Int(field(fSemester));
  if (toHeader || generate) {
    if (!sem || *sem <= 0) return {Err("B009:Nie podano semestru nagłówka polecenia 27")};
    headerWhere = key + " AND SEM = " + std::to_string(*sem);
  }
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", key) != 1) return {Err("B009:Nie znaleziono studenta " + who)};
    // A header is missing when no record has it (the server's own count);
    // one the user's rights do not reach refuses the change below.
    const bool missing = !headerWhere.empty() && Count(Db(), "D_STDSEM", headerWhere) == 0;
    const bool hidden = !headerWhere.empty() && !missing && Count(db, "D_STDSEM", headerWhere) == 0;
    if (toHeader && missing && !generate)
      return {Err("B009:Student " + who + " nie ma nagłówka semestru " + field(fSemester))};
    // A raised semester number is checked as it will be, one above today's.
    if (raise && toStudent) {
      const TResult now = db.Execute("SELECT SEMNO FROM E_STUDENTS WHERE " + key);
      vector["SEMNO"] = (now.Rows.empty() ? std::nullopt : Int(Text(now.Rows[0][0]))).value_or(0) + 1;
    }
    // The student's record decides, as it is and as it will be.
    if (auto refusal = CheckRecordRights("E_STUDENTS", key, vector)) return {*refusal};
    if (toHeader && hidden)
      return {Err("B009:Brak uprawnień do edycji rekordu tabeli D_STDSEM (nagłówek semestru " + field(fSemester) +
                  " studenta " + who + ")")};
    long long students = 0, headers = 0, added = 0;
    // A missing header, when asked for, from the student's record as it was:
    // the change then goes into it as into any other header.
    if (missing && generate)
      added = db.Execute("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
                         "PROFILE) SELECT UNV, ALBUM, DEGNO, " + std::to_string(*sem) +
                         ", SEMNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE FROM E_STUDENTS WHERE " + key)
                  .Affected;
    if (!student.Text.empty()) students = db.Execute("UPDATE E_STUDENTS SET " + student.Text + " WHERE " + key).Affected;
    if (!student.Text.empty() && students != 1)
      throw std::runtime_error("Brak uprawnień do zmiany danych studenta " + who);
    if (toHeader && !header.Text.empty())
      headers = db.Execute("UPDATE D_STDSEM SET " + header.Text + " WHERE " + headerWhere).Affected;
    return {TBodyBuilder()
                .Field(std::to_string(students))
                .Field(std::to_string(headers))
                .Field(std::to_string(added))
                .Field("0")
                .Take()};
  });
}

}  // namespace apserver
