/*
 * Keeps one process-wide list of claims keyed by the device and inode that stat reports.
 * FileClaimedBy stats a path and returns the owner of the first claim on the same file.
 */
#include "files/FileClaims.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

struct Claim {
  dev_t device;
  ino_t inode;
  std::string path;
  std::string owner;
};

std::vector<Claim>& Claims() {
  static std::vector<Claim> claims;
  return claims;
}

}  // namespace

bool ClaimFile(const std::string& path, const std::string& owner) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Duplicates are kept: the same path and owner claimed twice gives two entries.
  Claims().push_back({info.st_dev, info.st_ino, path, owner});
  return true;
}

void ReleaseFile(const std::string& path, const std::string& owner) {
  // Matched by the path as given, not by the file, so a claim must be released under the same
  // spelling; every entry that matches goes.
  std::erase_if(Claims(),
                [&](const Claim& claim) { return claim.path == path && claim.owner == owner; });
}

std::optional<std::string> FileClaimedBy(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  for (const Claim& claim : Claims())
    if (claim.device == info.st_dev && claim.inode == info.st_ino) return claim.owner;
  return std::nullopt;
}
