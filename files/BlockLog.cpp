/*
 * Writes the block log through one descriptor. Open empties the file, claims it and writes the
 * header. Append turns a line into CSV and hands it to Write, which adds each written length to
 * size_. When a write fails, Write cuts the file back to size_, releases the claim and closes, so
 * later Appends write nothing. Close and the destructor release the claim only while the file is
 * open.
 */
#include "files/BlockLog.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/CsvText.h"
#include "files/FileClaims.h"

BlockLogger::~BlockLogger() {
  Close();
}

std::optional<std::string> BlockLogger::Open(const std::string& path) {
  Close();
  path_ = path;
  size_ = 0;
  // Checked before open(), whose O_TRUNC would otherwise empty a file that another part has
  // claimed.
  if (const auto owner = FileClaimedBy(path)) return path + ": in use as " + *owner;
  file_ = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file_.IsOpen()) return FileErrorText(path_);
  ClaimFile(path_, kBlockLogOwner);
  std::string header(kBlockLogHeader);
  header += kCsvLineEnd;
  return Write(header);
}

std::optional<std::string> BlockLogger::Append(const BlockLogLine& line) {
  if (!file_.IsOpen()) return std::nullopt;
  const std::string fields[] = {CsvNumber(line.timeS),          CsvNumber(line.frequencyHz),
                                CsvNumber(line.sourceV),        CsvNumber(line.meterVoltageV),
                                CsvNumber(line.meterCurrentMa), std::string(line.note)};
  return Write(CsvLine(fields));
}

std::optional<std::string> BlockLogger::Write(std::string_view text) {
  if (file_.WriteAll(text)) {
    size_ += static_cast<long long>(text.size());
    return std::nullopt;
  }
  const std::string error = FileErrorText(path_);
  // A device such as /dev/full cannot be cut, and took nothing of the line to cut.
  [[maybe_unused]] const bool cut = ::ftruncate(file_.Get(), size_) == 0;
  ReleaseFile(path_, kBlockLogOwner);
  file_.Close();
  return error;
}

std::optional<std::string> BlockLogger::Close() {
  if (!file_.IsOpen()) return std::nullopt;
  ReleaseFile(path_, kBlockLogOwner);
  if (file_.Close()) return std::nullopt;
  return FileErrorText(path_);
}
