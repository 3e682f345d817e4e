// An open file of the operating system, closed when it goes; the writes of the program's own
// files go through it so that every failure is seen with its reason.
#pragma once

#include <string>
#include <string_view>

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Writes all of `bytes`, however many calls it takes; false (errno set) on the first failure.
  bool WriteAll(std::string_view bytes) const;
  // Closes now; false (errno set) when the system reports an error of a write not yet done.
  bool Close();

 private:
  int fd_ = -1;
};

// "PATH: reason" from errno, for messages.
std::string FileErrorText(const std::string& path);
