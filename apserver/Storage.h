#pragma once
// Files kept under one storage root. A stored path is relative, uses "/" (or
// "\"), and may not leave the root: "..", absolute paths and symbolic links
// anywhere on the way are refused.

#include <optional>
#include <string>
#include <vector>

namespace apserver {

// The path's components, or nullopt when the path is not acceptable.
std::optional<std::vector<std::string>> StoredPathParts(const std::string& APath);

// Each returns an error text, empty on success.
std::string ReadStoredFile(const std::string& ARoot, const std::string& APath, std::string& AData);
std::string WriteStoredFile(const std::string& ARoot, const std::string& APath, const std::string& AData);
std::string DeleteStoredFile(const std::string& ARoot, const std::string& APath);

}  // namespace apserver
