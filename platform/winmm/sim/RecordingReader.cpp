/*
 * Streams a sound file through libsndfile as looping stereo 16-bit frames. Open accepts only a
 * regular file that yields at least one frame, then rewinds it. Read picks one of three paths.
 * Integer files copy libsndfile's own 16-bit conversion, other files copy floats scaled here, and
 * a requested rate that differs from the file's goes through libsamplerate's callback converter,
 * which pulls float chunks through Supply. Every path relies on NextFrames, which reads one chunk,
 * wraps to the start at the end of the file and narrows the channels to two. Whatever a read
 * cannot fill becomes silence.
 */
#include "winmm/sim/RecordingReader.h"

#include <fcntl.h>
#include <samplerate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "winmm/SampleFormat.h"

namespace winmm {
namespace {

// Frames read from the file at a time: a block of the program's input in one or two reads.
constexpr long kChunkFrames = 8192;

// The overloads let NextFrames choose libsndfile's short or float reader from the chunk's sample
// type.
sf_count_t ReadFrames(SNDFILE* file, std::int16_t* data, sf_count_t frames) {
  return sf_readf_short(file, data, frames);
}
sf_count_t ReadFrames(SNDFILE* file, float* data, sf_count_t frames) {
  return sf_readf_float(file, data, frames);
}

// Integer samples come to 16 bits through libsndfile's own exact conversion; anything else
// (floating point, lossy codecs) is read as floats and converted here, at full scale whatever
// peak the file claims.
bool HoldsIntegers(int format) {
  // Masking with SF_FORMAT_SUBMASK drops the container bits, so WAV with 24-bit PCM and FLAC with
  // 16-bit PCM both count as integers.
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return true;
    default:
      return false;
  }
}

std::int16_t ToInt16(std::int16_t sample) {
  return sample;
}
std::int16_t ToInt16(float sample) {
  // Floats are taken at full scale 1.0. For example, 0.5 becomes 16384, and 1.0 becomes 32768, one
  // past the int16 maximum, which is handed to SaturateToInt16.
  return SaturateToInt16(sample * 32768.0);
}

// Any type that is not a directory, FIFO or device, such as a socket, gets the generic message.
TText KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return {tk7::TrNoop("je to složka, ne záznam"), {}};
  if (S_ISFIFO(mode)) return {tk7::TrNoop("je to roura (FIFO), ne záznam"), {}};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return {tk7::TrNoop("je to zařízení, ne záznam"), {}};
  return {tk7::TrNoop("není to obyčejný soubor"), {}};
}

}  // namespace

// Opened without waiting, so a FIFO with no writer cannot hold the start up; only a regular
// file goes on to libsndfile, which closes the descriptor with the file.
std::unique_ptr<RecordingReader> RecordingReader::Open(const std::string& path, TText* why) {
  // O_CLOEXEC keeps the descriptor out of any child process the program starts.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = {tk7::TrNoop("nelze ho otevřít (%1)"), {std::strerror(errno)}};
    return nullptr;
  }
  struct stat status {};
  // Checking the open descriptor rather than the path ensures the file that was checked is the one
  // that is read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    *why = KindOf(status.st_mode);
    close(fd);
    return nullptr;
  }
  SF_INFO info{};
  // With SF_TRUE, libsndfile owns the descriptor from here on and closes it on failure or at
  // sf_close.
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (file == nullptr) {
    *why = {tk7::TrNoop("není to záznam, který umí přečíst libsndfile (%1)"),
            {sf_strerror(nullptr)}};
    return nullptr;  // libsndfile has closed the descriptor
  }
  auto reader = std::unique_ptr<RecordingReader>(new RecordingReader(file, info));
  // Reading one frame proves the file yields sound. On failure, the reader's destructor closes the
  // file.
  if (info.channels < 1 || info.samplerate < 1 || reader->NextFrames(reader->samples_, 1) == 0) {
    *why = {tk7::TrNoop("neobsahuje žádný zvuk"), {}};
    return nullptr;
  }
  // Rewinding after the probe makes playback start at the first frame.
  sf_seek(file, 0, SEEK_SET);
  if (info.channels > 2) {
    std::fprintf(stderr,
                 "tk7bench: TK7BENCH_SIM_INPUT: %s has %d channels; the line input takes the "
                 "first two\n",
                 path.c_str(), info.channels);
  }
  return reader;
}

RecordingReader::RecordingReader(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}

RecordingReader::~RecordingReader() {
  if (converter_ != nullptr) src_delete(converter_);
  sf_close(file_);
}

template <class Sample>
long RecordingReader::NextFrames(Chunk<Sample>& chunk, long most) {
  // Each call reads at most kChunkFrames whatever `most` asks, so callers loop for more.
  const long wanted = std::min(most, kChunkFrames);
  const int channels = info_.channels;
  chunk.raw.resize(static_cast<std::size_t>(wanted * channels));
  sf_count_t got = ReadFrames(file_, chunk.raw.data(), wanted);
  // An empty read at the end rewinds once and tries again, which loops the recording; a file that
  // still yields nothing gives 0.
  if (got <= 0 && sf_seek(file_, 0, SEEK_SET) == 0) {
    got = ReadFrames(file_, chunk.raw.data(), wanted);
  }
  if (got <= 0) return 0;
  chunk.stereo.resize(static_cast<std::size_t>(got * 2));
  // For mono, right also reads channel 0, so both sides carry it. With more channels the stride
  // skips the rest. For example, with 3 channels, frame 2 takes raw[6] and raw[7].
  const int right = channels > 1 ? 1 : 0;
  for (sf_count_t frame = 0; frame < got; ++frame) {
    chunk.stereo[2 * frame] = chunk.raw[frame * channels];
    chunk.stereo[2 * frame + 1] = chunk.raw[frame * channels + right];
  }
  return static_cast<long>(got);
}

// libsamplerate calls this with the reader given to src_callback_new. The returned pointer points
// into floats_ and is overwritten by the next chunk.
long RecordingReader::Supply(void* data, float** frames) {
  auto* reader = static_cast<RecordingReader*>(data);
  const long got = reader->NextFrames(reader->floats_, kChunkFrames);
  *frames = reader->floats_.stereo.data();
  return got;
}

bool RecordingReader::Read(std::int16_t* stereo, int frames, int rate, TText* why) {
  // The ratio is output rate over file rate; a pair that src_is_valid_ratio rejects gives silence
  // and fails before anything is read.
  if (rate != info_.samplerate &&
      src_is_valid_ratio(static_cast<double>(rate) / info_.samplerate) == 0) {
    std::fill(stereo, stereo + 2 * frames, std::int16_t{0});
    *why = {tk7::TrNoop("jeho %1 snímků za sekundu nelze převést na %2"),
            {std::to_string(info_.samplerate), std::to_string(rate)}};
    return false;
  }
  long given = 0;
  if (rate != info_.samplerate) {
    given = Convert(stereo, frames, rate);
  } else if (HoldsIntegers(info_.format)) {
    given = Copy(samples_, stereo, frames);
  } else {
    given = Copy(floats_, stereo, frames);
  }
  // A request for zero frames counts as success even though nothing was given.
  if (given > 0 || frames == 0) return true;
  *why = {tk7::TrNoop("za přehrávání se zkrátil a už nedává žádný zvuk"), {}};
  return false;
}

template <class Sample>
int RecordingReader::Copy(Chunk<Sample>& chunk, std::int16_t* stereo, int frames) {
  int done = 0;
  while (done < frames) {
    // Asking only for the frames still missing keeps each chunk within the caller's buffer.
    const long got = NextFrames(chunk, frames - done);
    if (got == 0) break;
    const Sample* from = chunk.stereo.data();
    std::transform(from, from + 2 * got, stereo + 2 * done, [](Sample s) { return ToInt16(s); });
    done += static_cast<int>(got);
  }
  // If the file stopped yielding part way, the rest of the buffer becomes silence.
  std::fill(stereo + 2 * done, stereo + 2 * frames, std::int16_t{0});
  return done;
}

// Best quality: the recording is the reference the meters are judged by.
long RecordingReader::Convert(std::int16_t* stereo, int frames, int rate) {
  // The converter is kept between calls so its filter state carries across buffers, and it is
  // rebuilt only when the rate changes. If building fails, converter_ stays null, this call gives
  // silence, and the next call tries to build it again.
  if (converter_ == nullptr || convertedRate_ != rate) {
    if (converter_ != nullptr) src_delete(converter_);
    int error = 0;
    converter_ = src_callback_new(Supply, SRC_SINC_BEST_QUALITY, 2, &error, this);
    convertedRate_ = rate;
  }
  converted_.resize(static_cast<std::size_t>(frames) * 2);
  long done = 0;
  if (converter_ != nullptr) {
    // For example, a 44100 Hz file read at 48000 asks for about 1.088 output frames per file
    // frame.
    const double ratio = static_cast<double>(rate) / info_.samplerate;
    done = src_callback_read(converter_, ratio, frames, converted_.data());
  }
  // An error from src_callback_read (a negative count) is treated as zero frames.
  done = std::max(done, 0L);
  std::transform(converted_.data(), converted_.data() + 2 * done, stereo,
                 [](float s) { return ToInt16(s); });
  std::fill(stereo + 2 * done, stereo + 2 * frames, std::int16_t{0});
  return done;
}

}  // namespace winmm
