/*
 * Reads and writes 16-bit PCM WAV files. ReadWav16 walks the RIFF chunks, taking a "fmt " chunk
 * and then the first "data" chunk that follows it. WavWriter writes a zeroed 44-byte header,
 * appends raw samples after it and has Finish rewrite the header from the byte count. Open, then
 * any number of Appends, then Finish; the destructor also finishes.
 */
#include "winmm/WavFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace winmm {
namespace {

// 12 bytes of RIFF header, 8 + 16 of "fmt " chunk and 8 of "data" chunk header.
constexpr std::uint32_t kHeaderBytes = 44;

std::uint32_t Le32(const char* bytes) {
  std::uint32_t value = 0;
  // Builds the value from byte 3 down, so byte 0 ends up lowest, e.g. bytes 10 00 00 00 give 16.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

std::uint16_t Le16(const char* bytes) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                    static_cast<std::uint8_t>(bytes[1]) << 8);
}

void PutLe(char* out, std::uint32_t value, int bytes) {
  // Writes the lowest byte first; `bytes` is 2 or 4 here.
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::optional<WavData> Fail(std::string* error, const std::string& why) {
  *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<WavData> ReadWav16(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(error, "cannot open " + path);
  std::array<char, 12> riff{};
  // The 12 bytes are "RIFF", a size that is not checked, and "WAVE".
  if (!file.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, path + " is not a WAV file");
  }
  WavData wav;
  bool haveFormat = false;
  std::array<char, 8> chunk{};
  while (file.read(chunk.data(), chunk.size())) {
    const std::uint32_t size = Le32(chunk.data() + 4);
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      std::array<char, 16> format{};
      // A "fmt " chunk shorter than 16 bytes, or one cut off, stops the walk and leads to the
      // final failure.
      if (size < format.size() || !file.read(format.data(), format.size())) break;
      const std::uint16_t tag = Le16(format.data());
      wav.channels = Le16(format.data() + 2);
      wav.rate = static_cast<int>(Le32(format.data() + 4));
      const std::uint16_t bits = Le16(format.data() + 14);
      // Tag 1 is plain PCM; anything else, any size but 16 bits or more than two channels is
      // refused outright.
      if (tag != 1 || bits != 16 || (wav.channels != 1 && wav.channels != 2)) {
        return Fail(error, path + " is not mono or stereo 16-bit PCM");
      }
      haveFormat = true;
      // Skips any bytes after the first 16 and the pad byte of an odd-sized chunk, e.g. size 18
      // skips 2 and size 17 skips 1 + 1 = 2.
      file.seekg(static_cast<std::streamoff>(size - format.size() + (size & 1)), std::ios::cur);
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      // A "data" chunk before any "fmt " chunk also ends in the final failure.
      if (!haveFormat) break;
      // A file cut short keeps what it has.
      wav.samples.resize(size / 2);
      file.read(reinterpret_cast<char*>(wav.samples.data()),
                static_cast<std::streamsize>(wav.samples.size() * 2));
      wav.samples.resize(static_cast<std::size_t>(file.gcount()) / 2);
      // Drops a trailing partial frame, e.g. 301 stereo samples become 300.
      wav.samples.resize(wav.samples.size() - wav.samples.size() % wav.channels);
      if (wav.samples.empty()) return Fail(error, path + " holds no samples");
      return wav;
    } else {
      // Skips chunks it does not know, together with their pad byte.
      file.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
  }
  // The stream ended with no usable "data" chunk.
  return Fail(error, path + " has no 16-bit PCM format and data");
}

bool WavWriter::Open(const std::string& path, int channels, int rate) {
  // A file already open is finished first, so it is left as a complete WAV.
  Finish();
  if (file_.is_open()) file_.close();
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) return false;
  channels_ = channels;
  rate_ = rate;
  dataBytes_ = 0;
  // Placeholder header that Finish overwrites.
  const std::array<char, kHeaderBytes> header{};
  file_.write(header.data(), header.size());
  // The new file is at once a valid WAV that holds no samples.
  Finish();
  return static_cast<bool>(file_);
}

void WavWriter::Append(const std::int16_t* samples, std::size_t count) {
  if (!file_.is_open()) return;
  // The size fields are 32 bits: a recording stops growing short of 4 GiB.
  const std::size_t room =
      (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - dataBytes_) / 2;
  count = std::min(count, room);
  file_.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(count * 2));
  dataBytes_ += static_cast<std::uint32_t>(count * 2);
}

void WavWriter::Finish() {
  if (!file_.is_open()) return;
  std::array<char, kHeaderBytes> header{};
  // Two bytes per sample per channel, e.g. stereo is 4, so the byte rate at 48000 Hz is 192000.
  const auto blockAlign = static_cast<std::uint32_t>(channels_ * 2);
  std::memcpy(header.data(), "RIFF", 4);
  // The RIFF size leaves out the 8 bytes of "RIFF" and the size field itself.
  PutLe(header.data() + 4, kHeaderBytes - 8 + dataBytes_, 4);
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  // A 16-byte "fmt " chunk, format tag 1 (PCM).
  PutLe(header.data() + 16, 16, 4);
  PutLe(header.data() + 20, 1, 2);
  PutLe(header.data() + 22, static_cast<std::uint32_t>(channels_), 2);
  PutLe(header.data() + 24, static_cast<std::uint32_t>(rate_), 4);
  PutLe(header.data() + 28, static_cast<std::uint32_t>(rate_) * blockAlign, 4);
  PutLe(header.data() + 32, blockAlign, 2);
  PutLe(header.data() + 34, 16, 2);
  std::memcpy(header.data() + 36, "data", 4);
  PutLe(header.data() + 40, dataBytes_, 4);
  // The end position is kept so that the next Append continues after the data and does not write
  // over the header.
  const auto end = file_.tellp();
  file_.seekp(0);
  file_.write(header.data(), header.size());
  file_.seekp(end);
  // Flushed so that the file is complete on disk after each Finish.
  file_.flush();
}

}  // namespace winmm
