#include "files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/FileClaims.h"
#include "files/FileDescriptor.h"

namespace {

// ".tk7bench-PID-N.tmp": 30 characters at most, so any name the folder takes leaves room for it.
constexpr const char* kTemporaryPattern = ".tk7bench-%d-%d.tmp";
// Links followed before a target is taken for a loop, as the system does.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> Refusal(const std::string& path, const std::string& reason) {
  return path + ": " + reason;
}

std::optional<std::string> ErrnoRefusal(const std::string& path, int reason) {
  errno = reason;
  return FileErrorText(path);
}

// The file `path` names once every symbolic link on the way is followed; it need not exist.
std::optional<std::string> FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return std::nullopt;
      return FileErrorText(path);
    }
    if (!S_ISLNK(info.st_mode)) return std::nullopt;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
    if (length < 0) return FileErrorText(path);
    const std::string named(link, static_cast<std::size_t>(length));
    target = named.starts_with('/') ? named : FolderOf(target) + "/" + named;
  }
  return ErrnoRefusal(path, ELOOP);
}

// A file of our own in `folder`, made with the permissions a new file gets (mode 0666 less the
// umask), under a name no one else holds.
FileDescriptor CreateTemporary(const std::string& folder, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, kTemporaryPattern, static_cast<int>(::getpid()), attempt);
    tempPath = folder + "/" + name;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
  }
  return FileDescriptor();
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.IsOpen()) ::fsync(dir.Get());
}

std::optional<std::string> ReplaceWhole(const std::string& path, const std::string& target,
                                        const struct stat* existing, std::string_view contents) {
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder);
  std::string tempPath;
  FileDescriptor file = CreateTemporary(folder, tempPath);
  if (!file.IsOpen()) return FileErrorText(path);
  const bool written =
      (existing == nullptr || ::fchmod(file.Get(), existing->st_mode & 07777) == 0) &&
      file.WriteAll(contents) && ::fsync(file.Get()) == 0 && file.Close() &&
      std::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!written) {
    const int reason = errno;
    file.Close();
    ::unlink(tempPath.c_str());
    return ErrnoRefusal(path, reason);
  }
  SyncFolder(folder);
  return std::nullopt;
}

// Each of the file's names sees what is written; a failure halfway may leave it cut short, which
// is why only a file of several names is written so.
std::optional<std::string> WriteInPlace(const std::string& path, const std::string& target,
                                        std::string_view contents) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!file.IsOpen() || !file.WriteAll(contents) || ::fsync(file.Get()) != 0 || !file.Close())
    return FileErrorText(path);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents) {
  std::string target;
  if (auto refused = FollowLinks(path, target)) return refused;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) return FileErrorText(path);
    return ReplaceWhole(path, target, nullptr, contents);
  }
  if (S_ISDIR(existing.st_mode)) return ErrnoRefusal(path, EISDIR);
  if (!S_ISREG(existing.st_mode)) return Refusal(path, "not a regular file");
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return FileErrorText(path);
  if (const auto owner = FileClaimedBy(target)) return Refusal(path, "in use as " + *owner);
  if (existing.st_nlink > 1) return WriteInPlace(path, target, contents);
  return ReplaceWhole(path, target, &existing, contents);
}

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    int pid = 0, attempt = 0;
    if (std::sscanf(entry->d_name, kTemporaryPattern, &pid, &attempt) != 2 || pid <= 0) continue;
    char exact[64];
    std::snprintf(exact, sizeof exact, kTemporaryPattern, pid, attempt);
    if (std::strcmp(exact, entry->d_name) != 0) continue;  // not exactly a name of ours
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;   // its run goes on
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}
