/*
 * Writes 16-bit PCM WAV through libsndfile. Open closes any earlier file first. Append writes
 * until a write comes up short, then logs the failure once, sets failed_ and releases the file,
 * after which Append returns at once. Close clears failed_, while Release only closes the file.
 */
#include "winmm/sim/RecordingWriter.h"

#include <cstdio>

namespace winmm {

bool RecordingWriter::Open(const std::string& path, int channels, int rate, std::string* error) {
  Close();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) {
    *error = "cannot write " + path + " (" + sf_strerror(nullptr) + ")";
    return false;
  }
  // With this set, the header is rewritten after every write.
  sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
  path_ = path;
  channels_ = channels;
  rate_ = rate;
  failed_ = false;
  return true;
}

void RecordingWriter::Append(const std::int16_t* samples, std::size_t count) {
  if (file_ == nullptr || count == 0) return;
  const auto length = static_cast<sf_count_t>(count);
  if (sf_write_short(file_, samples, length) == length) return;
  std::fprintf(stderr, "tk7bench: TK7BENCH_SIM_OUTPUT: writing %s failed (%s); recording stopped\n",
               path_.c_str(), sf_strerror(file_));
  failed_ = true;
  // Releasing the file means later Appends return at once, so the failure is logged only once.
  Release();
}

void RecordingWriter::Close() {
  Release();
  failed_ = false;
}

void RecordingWriter::Release() {
  if (file_ == nullptr) return;
  sf_close(file_);
  file_ = nullptr;
}

}  // namespace winmm
