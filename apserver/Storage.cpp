/*
 * Reads, writes and deletes files below a root folder, addressed by relative paths that come from
 * callers. StoredPathParts checks and splits a path, OpenParent walks its folders from descriptor
 * to descriptor without following links, and ReadParts, WriteParts and DeleteParts then act on the
 * last name relative to the open folder. An owner's number can be kept beside each file in a
 * parallel tree. Functions that return a string give an error text, or an empty string on success.
 */
#include "apserver/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace apserver {

namespace {

// Owns one descriptor and closes it on destruction. Copying is barred because two owners would
// close the same number twice.
struct TFd {
  int Fd = -1;
  explicit TFd(int AFd = -1) : Fd(AFd) {}
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
  TFd(const TFd&) = delete;
  // Swapping leaves the old descriptor with the source, whose destructor closes it.
  TFd& operator=(TFd&& o) noexcept {
    std::swap(Fd, o.Fd);
    return *this;
  }
};

// Opens the directory that holds the last component, refusing links.
std::string OpenParent(const std::string& ARoot, const std::vector<std::string>& AParts, bool ACreate, TFd& ADir) {
  TFd dir(open(ARoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Fd < 0) return "storage root is not accessible";
  // Stops before the last part: for a/b/c.txt it opens a and then b, and leaves c.txt to the
  // caller.
  for (std::size_t i = 0; i + 1 < AParts.size(); ++i) {
    int fd = openat(dir.Fd, AParts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ACreate) {
      // EEXIST is accepted because another writer may have made the folder since the failed open.
      // The second open applies the same no-link rule to whatever is there now.
      if (mkdirat(dir.Fd, AParts[i].c_str(), 0750) != 0 && errno != EEXIST) return "cannot create a folder";
      fd = openat(dir.Fd, AParts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) return errno == ENOENT ? "no such file" : "path is refused";
    TFd next(fd);
    // After the swap, next holds the parent folder and closes it at the end of this turn.
    dir = std::move(next);
  }
  ADir = std::move(dir);
  return {};
}

// Who stored each file: a file of the same path under this folder of the
// root, which no stored path names.
const char* const kOwners = ".owners";

std::vector<std::string> OwnerParts(std::vector<std::string> AParts) {
  AParts.insert(AParts.begin(), kOwners);
  return AParts;
}

// These take parts that are already split, so they can reach the owners' folder, which
// StoredPathParts refuses to name.
std::string ReadParts(const std::string& ARoot, const std::vector<std::string>& AParts, std::string& AData);
std::string WriteParts(const std::string& ARoot, const std::vector<std::string>& AParts, const std::string& AData);
std::string DeleteParts(const std::string& ARoot, const std::vector<std::string>& AParts);

}  // namespace

// Both slashes separate, so "a\b/c" gives a, b and c. Absolute paths, drive letters and paths over
// 1024 bytes are refused.
std::optional<std::vector<std::string>> StoredPathParts(const std::string& APath) {
  if (APath.empty() || APath.size() > 1024) return std::nullopt;
  if (APath[0] == '/' || APath[0] == '\\') return std::nullopt;
  if (APath.size() > 1 && APath[1] == ':') return std::nullopt;  // a drive letter
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&]() -> bool {
    // An empty part comes from a doubled or trailing slash and is refused, not skipped; ".." would
    // climb out of the folder.
    if (cur.empty() || cur == "." || cur == "..") return false;
    parts.push_back(cur);
    cur.clear();
    return true;
  };
  for (char c : APath) {
    // The system calls take C strings, so a name with a zero byte would be cut there and differ
    // from the one checked.
    if (c == '\0') return std::nullopt;
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
    } else {
      cur += c;
    }
  }
  if (!flush()) return std::nullopt;
  if (parts[0] == kOwners) return std::nullopt;
  return parts;
}

std::string ReadStoredFile(const std::string& ARoot, const std::string& APath, std::string& AData) {
  const auto parts = StoredPathParts(APath);
  if (!parts) return "path is refused";
  return ReadParts(ARoot, *parts, AData);
}

// Without AOwner, an owner recorded earlier for this path stays. If the owner cannot be written,
// the file is not touched.
std::string WriteStoredFile(const std::string& ARoot, const std::string& APath, const std::string& AData,
                            std::optional<long long> AOwner) {
  const auto parts = StoredPathParts(APath);
  if (!parts) return "path is refused";
  // The owner goes first: a file is never there without its owner.
  if (AOwner)
    if (auto e = WriteParts(ARoot, OwnerParts(*parts), std::to_string(*AOwner)); !e.empty()) return e;
  return WriteParts(ARoot, *parts, AData);
}

std::string DeleteStoredFile(const std::string& ARoot, const std::string& APath) {
  const auto parts = StoredPathParts(APath);
  if (!parts) return "path is refused";
  if (auto e = DeleteParts(ARoot, *parts); !e.empty()) return e;
  // The result is ignored, since a file stored without an owner has no record to delete.
  DeleteParts(ARoot, OwnerParts(*parts));
  return {};
}

std::optional<long long> StoredFileOwner(const std::string& ARoot, const std::string& APath) {
  const auto parts = StoredPathParts(APath);
  if (!parts) return std::nullopt;
  std::string owner;
  // Up to 18 digits fit in a long long, so stoll below cannot overflow. Anything but digits, a
  // minus sign included, counts as no owner.
  if (!ReadParts(ARoot, OwnerParts(*parts), owner).empty() || owner.empty() || owner.size() > 18) return std::nullopt;
  for (char c : owner)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(owner);
}

bool StoredFileExists(const std::string& ARoot, const std::string& APath) {
  const auto parts = StoredPathParts(APath);
  if (!parts) return false;
  TFd dir;
  if (!OpenParent(ARoot, *parts, false, dir).empty()) return false;
  struct stat st {};
  // The entry itself is examined, so a link counts as present even if its target is missing.
  return fstatat(dir.Fd, parts->back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

std::string ReadParts(const std::string& ARoot, const std::vector<std::string>& AParts, std::string& AData) {
  const auto* parts = &AParts;
  TFd dir;
  if (auto e = OpenParent(ARoot, *parts, false, dir); !e.empty()) return e;
  TFd f(openat(dir.Fd, parts->back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (f.Fd < 0) return errno == ENOENT ? "no such file" : "path is refused";
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read next.
  if (fstat(f.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a file";
  // AData keeps its old content if an earlier step fails; after a read error it holds the part
  // read so far.
  AData.clear();
  char buf[65536];
  ssize_t n;
  while ((n = read(f.Fd, buf, sizeof buf)) > 0) AData.append(buf, static_cast<std::size_t>(n));
  if (n < 0) return "read error";
  return {};
}

// Writes to a temporary file and renames it over the target, so readers see either the old content
// or the complete new one.
std::string WriteParts(const std::string& ARoot, const std::vector<std::string>& AParts, const std::string& AData) {
  const auto* parts = &AParts;
  TFd dir;
  if (auto e = OpenParent(ARoot, *parts, true, dir); !e.empty()) return e;
  struct stat st {};
  if (fstatat(dir.Fd, parts->back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
    return "path is refused";
  std::random_device rd;
  // The temporary file is in the target's own folder because a rename cannot cross file systems.
  // O_EXCL makes a name that is already taken fail instead of being overwritten.
  const std::string tmp = ".upload-" + std::to_string(rd()) + std::to_string(rd());
  TFd f(openat(dir.Fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640));
  if (f.Fd < 0) return "cannot write the file";
  std::size_t done = 0;
  // write may take less than asked: if it takes 65536 of 100000 bytes, the next turn sends the
  // remaining 34464.
  while (done < AData.size()) {
    const ssize_t n = write(f.Fd, AData.data() + done, AData.size() - done);
    if (n <= 0) {
      unlinkat(dir.Fd, tmp.c_str(), 0);
      return "cannot write the file";
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed before the rename, so that after a crash the final name does not stand for
  // content that had not reached the disk.
  if (fsync(f.Fd) != 0 || renameat(dir.Fd, tmp.c_str(), dir.Fd, parts->back().c_str()) != 0) {
    unlinkat(dir.Fd, tmp.c_str(), 0);
    return "cannot write the file";
  }
  return {};
}

// Removes regular files and leaves their folders in place, even when empty.
std::string DeleteParts(const std::string& ARoot, const std::vector<std::string>& AParts) {
  const auto* parts = &AParts;
  TFd dir;
  if (auto e = OpenParent(ARoot, *parts, false, dir); !e.empty()) return e;
  struct stat st {};
  if (fstatat(dir.Fd, parts->back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "no such file";
  if (!S_ISREG(st.st_mode)) return "path is refused";
  if (unlinkat(dir.Fd, parts->back().c_str(), 0) != 0) return "cannot delete the file";
  return {};
}

}  // namespace

}  // namespace apserver
