#pragma once
// Files kept under one storage root. A stored path is relative, uses "/" (or
// "\"), and may not leave the root: "..", absolute paths and symbolic links
// anywhere on the way are refused. Each file may carry the code of the user
// who stored it (kept beside the files, under a folder no stored path names).

#include <optional>
#include <string>
#include <vector>

namespace apserver {

// The path's components, or nullopt when the path is not acceptable.
std::optional<std::vector<std::string>> StoredPathParts(const std::string& APath);

// Each returns an error text, empty on success.
std::string ReadStoredFile(const std::string& ARoot, const std::string& APath, std::string& AData);
// AOwner: the user the file is stored for.
std::string WriteStoredFile(const std::string& ARoot, const std::string& APath, const std::string& AData,
                            std::optional<long long> AOwner = std::nullopt);
// The file with its owner.
std::string DeleteStoredFile(const std::string& ARoot, const std::string& APath);
// The user a file was stored for; nullopt for a file stored for nobody (or
// none there).
std::optional<long long> StoredFileOwner(const std::string& ARoot, const std::string& APath);
bool StoredFileExists(const std::string& ARoot, const std::string& APath);

}  // namespace apserver
