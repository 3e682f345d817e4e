// 16-bit PCM WAV files for the virtual card's line input and output recording. Paths are
// opened as plain files.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace winmm {

struct WavData {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

// Mono or stereo 16-bit PCM; *error says why not otherwise.
std::optional<WavData> ReadWav16(const std::string& path, std::string* error);

// Writes as it goes; the sizes in the header are brought up to date by Finish (and by the
// destructor), so the file is a complete WAV after each.
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Finish(); }

  bool Open(const std::string& path, int channels, int rate);
  bool IsOpen() const { return file_.is_open(); }
  bool Matches(int channels, int rate) const { return channels == channels_ && rate == rate_; }
  void Append(const std::int16_t* samples, std::size_t count);
  void Finish();

 private:
  std::ofstream file_;
  int channels_ = 0;
  int rate_ = 0;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace winmm
