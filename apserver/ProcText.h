#pragma once
// Small text helpers of the stand-in, the numbered procedures' first: the
// fields of a request, literals and whole numbers in them. One copy each: the
// sources are compiled in unity batches, where two file-local helpers of one
// name would meet.

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "apserver/Database.h"

namespace apserver {

inline std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  return s;
}

inline std::string RightTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A whole text (blanks around it aside) that is a decimal integer.
inline std::optional<long long> Int(const std::string& AText) {
  const std::string s = Trim(AText);
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The pieces of a text between separators (empty pieces kept: "a;;b" gives three).
inline std::vector<std::string> Split(const std::string& AText, char ASeparator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = AText.find(ASeparator, start);
    out.push_back(AText.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Every AWhat in AText replaced by AWith (what AWith brings is not searched again).
inline void ReplaceAll(std::string& AText, const std::string& AWhat, const std::string& AWith) {
  for (std::size_t p = AText.find(AWhat); p != std::string::npos; p = AText.find(AWhat, p + AWith.size()))
    AText.replace(p, AWhat.size(), AWith);
}

// The parts of a key joined by "{$}".
inline std::vector<std::string> KeyParts(const std::string& AText) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = AText.find("{$}", start);
    parts.push_back(AText.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 3;
  }
}

inline std::string Field(const std::vector<std::string>& F, std::size_t I) { return I < F.size() ? F[I] : std::string(); }

inline std::string Num(long long v) { return std::to_string(v); }

// A quoted SQL literal, its quotes doubled.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

inline std::string Err(const std::string& AText) { return "ERROR{#}" + AText + "{#}"; }

// A procedure's refusal in the client's words.
inline std::string Refuse(const std::string& AText) { return Err("B009:" + AText); }

inline bool IsTrue(const TValue& v) { return v && (*v == "T" || *v == "t"); }

inline std::string Text(const TValue& v) { return v ? *v : std::string(); }

// A flag field of a request: the dialect's true character.
inline bool Flag(const std::string& s) { return s == "T" || s == "t"; }

// The rows of a table under a condition.
inline long long Count(TDbSession& ADb, const std::string& ATable, const std::string& AWhere) {
  const TResult r = ADb.Execute("SELECT COUNT(*) FROM " + ATable + " WHERE " + AWhere);
  return r.Rows.empty() ? 0 : Int(Text(r.Rows[0][0])).value_or(0);
}

// A procedure's work in the client's open transaction, else in one of its own.
template <typename F>
auto InTransaction(TDbSession& ADb, F AWork) -> decltype(AWork()) {
  if (ADb.InTransaction()) return AWork();
  ADb.Begin();
  try {
    auto result = AWork();
    ADb.Commit();
    return result;
  } catch (...) {
    ADb.Rollback();
    throw;
  }
}

}  // namespace apserver
