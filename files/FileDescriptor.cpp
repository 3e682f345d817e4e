/*
 * Owns one descriptor, -1 when none. A move hands it over and leaves -1 behind, so only one object
 * ever closes it.
 */
#include "files/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

FileDescriptor::~FileDescriptor() {
  Close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool FileDescriptor::WriteAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      // A write cut off by a signal is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A short write leaves the rest: 10 bytes with 4 written means the next call writes the other
    // 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  // The descriptor is gone after close() whatever it returns, so it is never closed twice.
  return ::close(std::exchange(fd_, -1)) == 0;
}

std::string FileErrorText(const std::string& path) {
  // Reads errno, so it must come before any other call that may change it.
  return path + ": " + std::strerror(errno);
}
