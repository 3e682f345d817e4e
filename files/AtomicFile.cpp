#include "files/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/FileDescriptor.h"

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A file of our own beside `path`, made with the permissions a new file gets (mode 0666 less the
// umask), under a name no one else holds.
FileDescriptor CreateBeside(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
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

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents) {
  std::string tempPath;
  FileDescriptor file = CreateBeside(path, tempPath);
  if (!file.IsOpen()) return FileErrorText(path);
  const bool written = file.WriteAll(contents) && ::fsync(file.Get()) == 0 && file.Close() &&
                       std::rename(tempPath.c_str(), path.c_str()) == 0;
  if (!written) {
    const int reason = errno;
    file.Close();
    ::unlink(tempPath.c_str());
    errno = reason;
    return FileErrorText(path);
  }
  SyncFolder(FolderOf(path));
  return std::nullopt;
}
