// The virtual card's output recording (TK7BENCH_SIM_OUTPUT): 16-bit PCM WAV through libsndfile.
// The header is brought up to date with every write, so the file is a whole WAV at any moment,
// whatever ends the program. The first write that fails (a full disk) is reported once on
// standard error and ends the recording.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace winmm {

class RecordingWriter {
 public:
  RecordingWriter() = default;
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;
  ~RecordingWriter() { Release(); }

  // Starts a new file at `path`; false, with *error saying why, when it cannot be written.
  bool Open(const std::string& path, int channels, int rate, std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  bool Matches(int channels, int rate) const { return channels == channels_ && rate == rate_; }
  // A write failed since the last Open or Close: the recording has ended.
  bool Failed() const { return failed_; }
  // Interleaved samples in the file's channel layout.
  void Append(const std::int16_t* samples, std::size_t count);
  void Close();

 private:
  void Release();

  SNDFILE* file_ = nullptr;
  std::string path_;
  int channels_ = 0;
  int rate_ = 0;
  bool failed_ = false;
};

}  // namespace winmm
