// A folder of a test's own under the system's temporary folder, removed with everything in it
// when the object goes; and the bytes of the files a test puts there.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
 public:
  // The folder's name begins with `prefix`; an empty path when it cannot be made.
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file's bytes as they are; empty when there is no such file.
std::string ReadBytes(const std::filesystem::path& path);
// Writes the bytes as the whole file, making its folders first.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
