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

// A temporary file of our own beside `target` that `make` fills, made sure of on the disk; its
// path, or the reason there is none.
std::optional<std::string> MakeTemporary(const std::string& path, const std::string& target,
                                         const struct stat* existing, const FileMaker& make,
                                         std::string& tempPath) {
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder);
  FileDescriptor file = CreateTemporary(folder, tempPath);
  if (!file.IsOpen()) return FileErrorText(path);
  const bool ready =
      (existing == nullptr || ::fchmod(file.Get(), existing->st_mode & 07777) == 0) && file.Close();
  if (!ready) return ErrnoRefusal(path, errno);
  std::optional<std::string> failure;
  if (const auto reason = make(tempPath)) failure = path + ": " + *reason;
  if (!failure) {
    FileDescriptor made(::open(tempPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!made.IsOpen() || ::fsync(made.Get()) != 0) failure = FileErrorText(path);
  }
  if (failure) {
    const int reason = errno;
    ::unlink(tempPath.c_str());
    errno = reason;
  }
  return failure;
}

std::optional<std::string> ReplaceWhole(const std::string& path, const std::string& target,
                                        const struct stat* existing, const FileMaker& make) {
  std::string tempPath;
  if (auto failure = MakeTemporary(path, target, existing, make, tempPath)) return failure;
  if (std::rename(tempPath.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    ::unlink(tempPath.c_str());
    return ErrnoRefusal(path, reason);
  }
  SyncFolder(FolderOf(target));
  return std::nullopt;
}

// The contents as `make` writes them.
FileMaker Writing(std::string_view contents) {
  return [contents](const std::string& temporary) -> std::optional<std::string> {
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.IsOpen() || !file.WriteAll(contents) || !file.Close())
      return std::string(std::strerror(errno));
    return std::nullopt;
  };
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  char buffer[65536];
  for (ssize_t n; file.IsOpen() && (n = ::read(file.Get(), buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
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
  return ReplaceFileWith(path, Writing(contents));
}

std::optional<std::string> ReplaceFileWith(const std::string& path, const FileMaker& make) {
  std::string target;
  if (auto refused = FollowLinks(path, target)) return refused;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) return FileErrorText(path);
    return ReplaceWhole(path, target, nullptr, make);
  }
  if (S_ISDIR(existing.st_mode)) return ErrnoRefusal(path, EISDIR);
  if (!S_ISREG(existing.st_mode)) return Refusal(path, "not a regular file");
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return FileErrorText(path);
  if (const auto owner = FileClaimedBy(target)) return Refusal(path, "in use as " + *owner);
  if (existing.st_nlink == 1) return ReplaceWhole(path, target, &existing, make);
  // Made beside it all the same, so that a failure leaves the file as it was.
  std::string tempPath;
  if (auto failure = MakeTemporary(path, target, &existing, make, tempPath)) return failure;
  const std::string made = ReadWhole(tempPath);
  ::unlink(tempPath.c_str());
  return WriteInPlace(path, target, made);
}

std::optional<std::string> CreateFileWith(const std::string& path, const FileMaker& make) {
  std::string tempPath;
  if (auto failure = MakeTemporary(path, path, nullptr, make, tempPath)) return failure;
  // link() gives the name only while no file has it. A folder that cannot hold a second name
  // (FAT) takes a rename once the name is seen to be free.
  bool named = ::link(tempPath.c_str(), path.c_str()) == 0;
  if (!named && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
    struct stat taken {};
    errno = EEXIST;
    named = ::lstat(path.c_str(), &taken) != 0 && std::rename(tempPath.c_str(), path.c_str()) == 0;
  }
  const int reason = errno;
  ::unlink(tempPath.c_str());
  if (!named) return ErrnoRefusal(path, reason);
  SyncFolder(FolderOf(path));
  return std::nullopt;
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
