// The block logger's file: one CSV line per input block, each written to the system as soon as
// it is made, so a crash of the program loses at most the block it was making and a full disk
// at most the line that did not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/FileDescriptor.h"

inline constexpr std::string_view kBlockLogHeader =
    "time_s,frequency_Hz,source_V,meter_voltage_V,meter_current_mA,note";

// What the logger's file is called in a message of a part it keeps the file from.
inline constexpr const char* kBlockLogOwner = "the block log";

// The note of a line that marks an outage instead of a block's readings.
inline constexpr std::string_view kBlockLogOutage = "device lost";

struct BlockLogLine {
  double timeS;  // since the logger started
  // Each empty on a line that marks an outage.
  std::optional<double> frequencyHz;
  std::optional<double> sourceV;
  std::optional<double> meterVoltageV;
  std::optional<double> meterCurrentMa;
  std::string_view note;
};

class BlockLogger {
 public:
  BlockLogger() = default;
  ~BlockLogger();  // closes the file and gives up its claim
  BlockLogger(const BlockLogger&) = delete;
  BlockLogger& operator=(const BlockLogger&) = delete;

  // Creates `path` (or empties it) and writes the header; while open, the file is claimed
  // (files/FileClaims.h), and one another part claims is refused. Empty when done, otherwise
  // "PATH: reason" and the logger stays closed.
  std::optional<std::string> Open(const std::string& path);
  // Writes one line. The first failure closes the logger, cuts off whatever part of the line got
  // into the file so it ends with a whole line, and returns "PATH: reason" once; a closed logger
  // writes nothing and returns empty.
  std::optional<std::string> Append(const BlockLogLine& line);
  // Empty, or "PATH: reason" when the system reports a failure of a write it had accepted.
  std::optional<std::string> Close();

  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return path_; }

 private:
  std::optional<std::string> Write(std::string_view text);

  FileDescriptor file_;
  std::string path_;
  long long size_ = 0;  // bytes of whole lines in the file
};
