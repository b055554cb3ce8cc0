/*
 * Keeps the server's shared state in memory behind mutexes: configuration and version texts,
 * scripted answers, pending faults, the request log, an expiring cache, login failures, session
 * counts and upload claims. FLock guards most of it, FLoginLock guards the login failures and the
 * stop flag, and FDbUsersLock serialises the building of per-user database settings. Database work
 * runs on copies outside FLock, so slow calls do not hold up the rest. PrepareDbUsers has to
 * succeed before StatementDb, which throws otherwise.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "apserver/ProcText.h"
#include "apserver/Security.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// A file that cannot be opened reads as empty text, so callers cannot tell it from an empty file.
std::string ReadFile(const std::string& APath) {
  std::ifstream f(APath, std::ios::binary);
  if (!f) return {};
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A key pattern is either a key or a namespace ("zezure:dic_x:") followed by
// one "*" at its very end, so no pattern reaches beyond one namespace.
std::optional<std::string> NamespaceOf(const std::string& APattern) {
  if (APattern.empty() || APattern.back() != '*') return std::nullopt;
  const std::string prefix = APattern.substr(0, APattern.size() - 1);
  if (prefix.find_first_of("*?") != std::string::npos) return std::nullopt;
  int colons = 0;
  for (char c : prefix) colons += c == ':';
  // "a:b:*" leaves "a:b:" and passes; "a:*" has one colon and "a:b:c*" does not end in one, so
  // both are refused. Counting first also keeps back() from being called on the empty prefix that
  // a bare "*" leaves.
  if (colons < 2 || prefix.back() != ':') return std::nullopt;
  return prefix;
}

}  // namespace

// Matches without recursion by remembering the latest star and where its run began. For "a*c" on
// "abcc" the star first takes nothing, then grows to "b" and at last to "bc", when the final "c"
// ends both pattern and text.
bool GlobMatch(std::string_view APattern, std::string_view AText) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < AText.size()) {
    if (p < APattern.size() && (APattern[p] == '?' || APattern[p] == AText[t])) {
      ++p;
      ++t;
    } else if (p < APattern.size() && APattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star swallows one more character and the rest of the pattern is
      // tried again from there.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < APattern.size() && APattern[p] == '*') ++p;
  return p == APattern.size();
}

// A script line is split at tabs: a code of exactly two characters, a pattern, a third text, then
// optionally a delay in milliseconds and the word "once". An empty delay field keeps the default,
// so "once" can be given without a delay.
std::optional<TScript> ParseScript(const std::string& ALine) {
  const auto parts = Split(ALine, '\t');
  if (parts.size() < 3 || parts[0].size() != 2) return std::nullopt;
  TScript s{parts[0], parts[1], parts[2]};
  if (parts.size() > 3 && !parts[3].empty()) {
    try {
      // Text with no leading number, or a number too big for int, throws and drops the whole line;
      // "250ms" still gives 250, as stoi stops at the first character it cannot use.
      s.DelayMs = std::stoi(parts[3]);
    } catch (...) {
      return std::nullopt;
    }
  }
  s.Once = parts.size() > 4 && parts[4] == "once";
  return s;
}

// AOptions has been moved from by the time the body runs, so the body reads FOptions.
TServerState::TServerState(TServerOptions AOptions) : FOptions(std::move(AOptions)) {
  // The configuration names the database this server runs on.
  FConfigItems["DBURL"] = DatabaseUrl(FOptions.Db);
  struct stat st {};
  // The stamp is the configuration file's modification time in seconds, or "1" when the file
  // cannot be examined.
  FTimeStamp = stat(FOptions.ConfigFile.c_str(), &st) == 0 ? std::to_string(st.st_mtime) : "1";
  if (!FOptions.ScriptFile.empty()) {
    std::istringstream in(ReadFile(FOptions.ScriptFile));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // Lines that do not parse are skipped. File order is kept, and it matters because FindScript
      // takes the first match.
      if (auto s = ParseScript(line)) FScripts.push_back(*s);
    }
  }
}

// The users are prepared before the lock is taken, and if that throws, the previous ones stay. The
// apserver:: prefix is needed because the member's name hides the free function.
void TServerState::PrepareDbUsers() {
  TDbUsers users = apserver::PrepareDbUsers(FOptions.Db);
  std::lock_guard g(FLock);
  FDbUsers = std::move(users);
}

TDbConfig TServerState::StatementDb(TDbSession& AOwner, long long ACode, bool AAdmin) {
  std::optional<TDbUsers> users;
  {
    std::lock_guard g(FLock);
    users = FDbUsers;
  }
  if (!users) throw std::runtime_error("the database users are not prepared");
  // Calls that share FDbPasswords run one at a time, under a lock of their own so that methods
  // needing just FLock can go on meanwhile.
  std::lock_guard g(FDbUsersLock);
  return UserDbConfig(AOwner, FOptions.Db, *users, ACode, AAdmin, FDbPasswords);
}

bool TServerState::GateOff() {
  std::lock_guard g(FLock);
  return FGateOff;
}

// Without APSERVER_TEST_SWITCHES a request to turn the gate off throws before anything changes,
// while turning it on is still accepted.
void TServerState::SetGateOff(bool AOff) {
#ifndef APSERVER_TEST_SWITCHES
  if (AOff) throw std::runtime_error("this build has no test switches");
#endif
  std::lock_guard g(FLock);
  FGateOff = AOff;
}

// Does nothing until PrepareDbUsers has stored the users.
void TServerState::RegrantTables(TDbSession& AOwner) {
  std::optional<TDbUsers> users;
  {
    std::lock_guard g(FLock);
    users = FDbUsers;
  }
  if (users) GrantTables(AOwner, *users);
}

std::string TServerState::TimeStamp() {
  std::lock_guard g(FLock);
  return FTimeStamp;
}
void TServerState::SetTimeStamp(const std::string& AValue) {
  std::lock_guard g(FLock);
  FTimeStamp = AValue;
}
// The file is read anew on each call, so edits to it show at once. With B set to 9 and C to 5, the
// lines "A:1" and "B:2" come out as "A:1", "B:9", and "C:5" is added after them.
std::string TServerState::ConfigText() {
  const std::string file = ReadFile(FOptions.ConfigFile);
  std::lock_guard g(FLock);
  // The file's lines with the items set here (the database's address, and
  // what the control channel set) in their place; new names go at the end.
  std::string out;
  std::set<std::string> done;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string name = line.substr(0, line.find(':'));
    // Empty lines and comments are passed through even if their text equals the name of an item.
    const auto it = line.empty() || line[0] == '#' ? FConfigItems.end() : FConfigItems.find(name);
    if (it == FConfigItems.end()) {
      out += line + "\n";
      continue;
    }
    done.insert(name);
    // An item without a value removes its line from the output.
    if (it->second) out += name + ":" + *it->second + "\n";
  }
  for (const auto& [name, value] : FConfigItems)
    if (value && !done.count(name)) out += name + ":" + *value + "\n";
  return out;
}

std::string TServerState::VersionsText() {
  {
    std::lock_guard g(FLock);
    if (FVersions) return *FVersions;
  }
  return ReadFile(FOptions.VersionsFile);
}

// The split is at the first colon, so the value may hold colons itself. "NAME:" stores an item
// without a value, which makes ConfigText leave that name out.
void TServerState::SetConfigItem(const std::string& AItem) {
  const auto colon = AItem.find(':');
  if (colon == std::string::npos || colon == 0) throw std::runtime_error("config needs NAME:value");
  const std::string value = AItem.substr(colon + 1);
  std::lock_guard g(FLock);
  FConfigItems[AItem.substr(0, colon)] = value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// Each word separated by white space becomes a line: "x=1 y=2" is served as two lines.
void TServerState::SetVersions(const std::string& AItems) {
  std::string text;
  std::istringstream in(AItems);
  std::string item;
  while (in >> item) text += item + "\n";
  std::lock_guard g(FLock);
  if (text.empty()) FVersions.reset();  // served from the file again
  else FVersions = text;
}

// Hands out at most one fault of the if chain per call, in the chain's order, and leaves the
// others for later calls. With Reset set and FbBreak at 2, the first call gets Reset and the next
// two get FbBreak.
TServerState::TTaken TServerState::TakeFaults() {
  std::lock_guard g(FLock);
  TTaken t;
  if (FFaults.Reset) {
    t.Reset = true;
    FFaults.Reset = false;
  } else if (FFaults.Zero) {
    t.Zero = true;
    FFaults.Zero = false;
  } else if (FFaults.ResetAfter) {
    t.ResetAfter = true;
    FFaults.ResetAfter = false;
  } else if (FFaults.FbBreak > 0) {
    t.FbBreak = true;
    --FFaults.FbBreak;
  } else if (FFaults.Alter) {
    t.Alter = true;
    FFaults.Alter = false;
  } else if (FFaults.Restart) {
    t.Restart = true;
    FFaults.Restart = false;
  }
  // The delay is counted apart from the chain, so it can come together with a fault or alone.
  if (FFaults.DelayCount > 0) {
    t.DelayMs = FFaults.DelayMs;
    --FFaults.DelayCount;
  }
  return t;
}

std::string TServerState::TimeToRestart() {
  std::lock_guard g(FLock);
  return FFaults.TimeToRestart;
}

bool TServerState::TakeBlobBusy() {
  std::lock_guard g(FLock);
  if (FFaults.BlobBusy <= 0) return false;
  --FFaults.BlobBusy;
  return true;
}

// AChange runs with FLock held, so TakeFaults sees a change of several fields either whole or not
// at all.
void TServerState::ChangeFaults(const std::function<void(TFaults&)>& AChange) {
  std::lock_guard g(FLock);
  AChange(FFaults);
}

std::optional<TScript> TServerState::FindScript(const std::string& ACode, const std::string& ABody) {
  std::lock_guard g(FLock);
  for (auto it = FScripts.begin(); it != FScripts.end(); ++it) {
    if (it->Code != ACode || !GlobMatch(it->Pattern, ABody)) continue;
    // The copy is made before erase, which destroys the element that the iterator points to.
    TScript s = *it;
    if (s.Once) FScripts.erase(it);
    return s;
  }
  return std::nullopt;
}

void TServerState::AddScript(TScript AScript) {
  std::lock_guard g(FLock);
  FScripts.push_back(std::move(AScript));
}

void TServerState::ClearScripts() {
  std::lock_guard g(FLock);
  FScripts.clear();
}

// Numbering, the file line and the stored entry share one hold of the lock, so the file and FLog
// keep the order of the numbers. The number is kept in seq because AEntry is moved away before the
// return.
unsigned long long TServerState::Log(TLogEntry AEntry) {
  std::lock_guard g(FLock);
  const unsigned long long seq = AEntry.Seq = ++FLogSeq;
  if (!FOptions.RequestLogFile.empty()) {
    std::ofstream f(FOptions.RequestLogFile, std::ios::app);
    f << AEntry.Session << '\t' << AEntry.Seq << '\t' << AEntry.Code << '\t' << AEntry.StatementId << '\t'
      << AEntry.RowLimit << '\t' << AEntry.Body << '\n';
  }
  FLog.push_back(std::move(AEntry));
  // Dropping half at once makes the costly shift of the vector rare: entry 100001 triggers it and
  // 50001 remain.
  if (FLog.size() > 100000) FLog.erase(FLog.begin(), FLog.begin() + 50000);
  return seq;
}

// Searches from the newest entry back. If the entry has already been trimmed or cleared, the note
// is dropped.
void TServerState::NoteRun(unsigned long long ASeq, const std::string& ARun) {
  std::lock_guard g(FLock);
  for (auto it = FLog.rbegin(); it != FLog.rend(); ++it)
    if (it->Seq == ASeq) {
      it->Run = ARun;
      return;
    }
}

std::vector<TLogEntry> TServerState::LogEntries() {
  std::lock_guard g(FLock);
  return FLog;
}

// FLogSeq runs on, so a late NoteRun cannot hit a new entry that reuses an old number.
void TServerState::ClearLog() {
  std::lock_guard g(FLock);
  FLog.clear();
}

std::optional<std::string> TServerState::CacheGet(const std::string& AKey) {
  std::lock_guard g(FLock);
  auto it = FCache.find(AKey);
  if (it == FCache.end()) return std::nullopt;
  // Expired items are dropped when they are asked for; no timer removes them. The steady clock
  // keeps lifetimes unaffected by changes of the system time.
  if (it->second.Expiring && it->second.Expires <= std::chrono::steady_clock::now()) {
    FCache.erase(it);
    return std::nullopt;
  }
  return it->second.Value;
}

// Zero or negative seconds store an item that does not expire. Setting a key again replaces its
// old lifetime too.
void TServerState::CacheSet(const std::string& AKey, const std::string& AValue, long long ASeconds) {
  std::lock_guard g(FLock);
  TCacheItem item{AValue, {}, ASeconds > 0};
  if (item.Expiring) item.Expires = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
  FCache[AKey] = std::move(item);
}

// Returns how many items were removed, expired ones included, or -1 if the pattern is not one that
// NamespaceOf accepts.
int TServerState::CacheDelete(const std::string& APattern) {
  std::lock_guard g(FLock);
  if (APattern.find_first_of("*?") == std::string::npos) return static_cast<int>(FCache.erase(APattern));
  const auto ns = NamespaceOf(APattern);
  if (!ns) return -1;
  int n = 0;
  // Keys with a common prefix stand together in the sorted map, so the walk starts at the prefix
  // and stops at the first key without it: for "a:b:" it takes "a:b:1" and "a:b:2" and stops at
  // "a:c:1".
  for (auto it = FCache.lower_bound(*ns); it != FCache.end() && it->first.compare(0, ns->size(), *ns) == 0;) {
    it = FCache.erase(it);
    ++n;
  }
  return n;
}

// Expired items are left out but not erased. A refused pattern gives an empty list, the same as no
// match, where CacheDelete would return -1.
std::vector<std::string> TServerState::CacheKeys(const std::string& APattern) {
  std::lock_guard g(FLock);
  std::vector<std::string> keys;
  const auto now = std::chrono::steady_clock::now();
  std::string prefix = APattern;
  if (APattern.find_first_of("*?") != std::string::npos) {
    const auto ns = NamespaceOf(APattern);
    if (!ns) return keys;
    prefix = *ns;
  } else {
    auto it = FCache.find(APattern);
    if (it != FCache.end() && !(it->second.Expiring && it->second.Expires <= now)) keys.push_back(APattern);
    return keys;
  }
  for (auto it = FCache.lower_bound(prefix); it != FCache.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    if (!(it->second.Expiring && it->second.Expires <= now)) keys.push_back(it->first);
  return keys;
}

long long TServerState::LoginWait(const std::string& ALogin) {
  std::lock_guard g(FLoginLock);
  const auto it = FLoginFailures.find(ALogin);
  return LoginWaitMs(it == FLoginFailures.end() ? 0 : it->second.Count);
}

// Once 4096 names are held, those whose last failure is over an hour old are removed before the
// new one is counted. The count stops at 1000.
void TServerState::LoginFailed(const std::string& ALogin) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard g(FLoginLock);
  // Names tried once and long ago do not pile up.
  if (FLoginFailures.size() >= 4096)
    std::erase_if(FLoginFailures, [&](const auto& AItem) { return now - AItem.second.Last > std::chrono::hours(1); });
  TLoginFailures& f = FLoginFailures[ALogin];
  if (f.Count < 1000) ++f.Count;
  f.Last = now;
}

void TServerState::LoginSucceeded(const std::string& ALogin) {
  std::lock_guard g(FLoginLock);
  FLoginFailures.erase(ALogin);
}

// Returns true after the full wait and false when StopSleeps ends it, at once if that was called
// earlier. The wait releases FLoginLock, so logins can still be counted meanwhile.
bool TServerState::SleepUnlessStopping(long long AMs) {
  std::unique_lock g(FLoginLock);
  return !FStopped.wait_for(g, std::chrono::milliseconds(AMs), [this] { return FStopping; });
}

void TServerState::StopSleeps() {
  {
    // Setting the flag under the lock keeps a sleeper from missing the wake-up between testing the
    // flag and starting to wait.
    std::lock_guard g(FLoginLock);
    FStopping = true;
  }
  FStopped.notify_all();
}

int TServerState::SessionsOf(long long ACode) {
  std::lock_guard g(FLock);
  auto it = FSessions.find(ACode);
  return it == FSessions.end() ? 0 : it->second;
}
void TServerState::AddSession(long long ACode) {
  std::lock_guard g(FLock);
  ++FSessions[ACode];
}
void TServerState::RemoveSession(long long ACode) {
  std::lock_guard g(FLock);
  // The entry goes when its count reaches zero. A removal for an unknown code makes an entry at -1
  // and erases it at once, so no negative count stays.
  if (--FSessions[ACode] <= 0) FSessions.erase(ACode);
}

// emplace leaves an existing claim as it is, so the first session keeps the path, and its repeated
// claims succeed.
bool TServerState::ClaimUpload(const std::string& APath, unsigned long long ASession) {
  std::lock_guard g(FLock);
  auto [it, added] = FUploads.emplace(APath, ASession);
  return added || it->second == ASession;
}

void TServerState::ReleaseUpload(const std::string& APath, unsigned long long ASession) {
  std::lock_guard g(FLock);
  auto it = FUploads.find(APath);
  // A session that does not hold the claim cannot release it.
  if (it != FUploads.end() && it->second == ASession) FUploads.erase(it);
}

}  // namespace apserver
