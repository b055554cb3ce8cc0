#pragma once
// The server's local time as the database takes it: "yyyy-mm-dd hh:mm:ss".

#include <ctime>
#include <string>

namespace apserver {

inline std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
  return b;
}

}  // namespace apserver
