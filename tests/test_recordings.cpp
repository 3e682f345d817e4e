// The virtual card's recordings: what it replays as the line input (TK7BENCH_SIM_INPUT, any
// format, rate and channel count libsndfile reads, read as a stream) and what it records of the
// output (TK7BENCH_SIM_OUTPUT, a whole WAV at every moment). The recordings are made here with
// libsndfile; the readings are the RMS of what the virtual line input delivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "winmm/ServiceNotices.h"
#include "winmm/SoundSystem.h"
#include "winmm/mmsystem.h"
#include "winmm/sim/SimCard.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kInRate = 44100;
constexpr int kBlockFrames = 8000;  // the program's block: 80 periods of the tone at 44.1 kHz
constexpr double kTone = 441;
// The levels of the two channels the line input takes, and of the ones it must leave alone.
constexpr double kLeft = 0.5;
constexpr double kRight = 0.2;
constexpr double kOther = 0.9;

WAVEFORMATEX Pcm16(DWORD rate, WORD channels) {
  const auto align = static_cast<WORD>(2 * channels);
  return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("tk7bench-" + std::to_string(getpid()) + "-" + name);
}

// One second of the tone at `rate`, every channel at its own level (a whole number of periods,
// so the loop joins without a step).
bool WriteTone(const fs::path& path, int format, int channels, int rate, int seconds = 1) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const double levels[] = {kLeft, kRight, kOther, kOther};
  std::vector<double> second(static_cast<std::size_t>(rate * channels));
  for (int frame = 0; frame < rate; ++frame) {
    const double wave = std::sin(2 * std::numbers::pi * kTone * frame / rate);
    for (int channel = 0; channel < channels; ++channel) {
      second[static_cast<std::size_t>(frame * channels + channel)] = levels[channel] * wave;
    }
  }
  bool written = true;
  for (int i = 0; i < seconds; ++i) written &= sf_writef_double(file, second.data(), rate) == rate;
  return sf_close(file) == 0 && written;
}

struct Readings {
  double left = 0, right = 0;  // RMS in 16-bit sample units
  double tone = 0;             // the left channel's amplitude at 441 Hz
};

Readings Measure(const std::vector<std::int16_t>& stereo) {
  Readings readings;
  std::complex<double> tone;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t n = 0; n < frames; ++n) {
    readings.left += double(stereo[2 * n]) * stereo[2 * n];
    readings.right += double(stereo[2 * n + 1]) * stereo[2 * n + 1];
    tone += double(stereo[2 * n]) * std::polar(1.0, -2 * std::numbers::pi * kTone * n / kInRate);
  }
  readings.left = std::sqrt(readings.left / frames);
  readings.right = std::sqrt(readings.right / frames);
  readings.tone = std::abs(tone) * 2 / frames;
  return readings;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winmm::UseSoundSystem("sim");
    simcard::Reset();  // the card is made now, before a test gives it a recording
  }
  void TearDown() override {
    unsetenv("TK7BENCH_SIM_INPUT");
    unsetenv("TK7BENCH_SIM_OUTPUT");
    simcard::Reset();
    std::error_code ignored;
    for (const fs::path& path : made_) fs::remove_all(path, ignored);
  }

  fs::path Made(const std::string& name) { return made_.emplace_back(TempPath(name)); }

  // The service told one notice of the recording at `path`, naming it and `reason`, as the
  // window shows it.
  static void ExpectOneNotice(const fs::path& path, const char* reason) {
    const std::vector<TText> notices = winmm::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    const String text = notices[0].Translated();
    EXPECT_NE(text.find(path.string()), std::string::npos) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
  }

  // The card starts afresh replaying `path`; what it said about it on standard error.
  static std::string Replay(const fs::path& path) {
    setenv("TK7BENCH_SIM_INPUT", path.c_str(), 1);
    ::testing::internal::CaptureStderr();
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    return ::testing::internal::GetCapturedStderr();
  }

  // The line input's next `blocks` blocks, after `skip` more, as the program records them.
  static std::vector<std::int16_t> Record(int blocks, int skip = 1) {
    HWAVEIN device = nullptr;
    const WAVEFORMATEX format = Pcm16(kInRate, 2);
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<std::int16_t> block(2 * kBlockFrames), kept;
    WAVEHDR header{reinterpret_cast<char*>(block.data()), 4 * kBlockFrames, 0, 0, 0, 0, nullptr, 0};
    waveInPrepareHeader(device, &header, sizeof header);
    waveInStart(device);
    for (int i = 0; i < skip + blocks; ++i) {
      waveInAddBuffer(device, &header, sizeof header);
      if (simcard::CompleteInput(1) != 1) break;
      if (i >= skip) kept.insert(kept.end(), block.begin(), block.end());
    }
    waveInReset(device);
    waveInUnprepareHeader(device, &header, sizeof header);
    waveInClose(device);
    return kept;
  }

 private:
  std::vector<fs::path> made_;
};

// ---- the line input ---------------------------------------------------------------------------

struct FormatCase {
  const char* name;
  int format;
  int channels;
  int rate;
  double tolerance;  // of each reading, relative to the reference's
};

class ReplayedRecording : public RecordingTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  static Readings ReadingsOf(const fs::path& path) {
    const std::string said = Replay(path);
    EXPECT_EQ(said.find("measures"), std::string::npos) << said;
    return Measure(Record(3));
  }
};

// Whatever the file's sample type, rate or channel count, the line input gets the same signal as
// from the 16-bit 44.1 kHz stereo reference: the same RMS on each channel and the tone at its
// own frequency (a recording played at the wrong speed has no 441 Hz in it).
TEST_P(ReplayedRecording, ReadsAsTheReference) {
  const FormatCase& c = GetParam();
  const fs::path reference = Made("reference.wav");
  ASSERT_TRUE(WriteTone(reference, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kInRate));
  const Readings expected = ReadingsOf(reference);
  EXPECT_NEAR(expected.left, kLeft * 32768 / std::numbers::sqrt2, 1.0);

  const fs::path path = Made(std::string(c.name) + ".rec");
  SF_INFO probe{};
  probe.samplerate = c.rate;
  probe.channels = c.channels;
  probe.format = c.format;
  if (!sf_format_check(&probe)) GTEST_SKIP() << "this libsndfile cannot write " << c.name;
  ASSERT_TRUE(WriteTone(path, c.format, c.channels, c.rate));
  const Readings got = ReadingsOf(path);
  const double right = c.channels == 1 ? expected.left : expected.right;
  std::printf("%-22s left %8.1f  right %8.1f  441 Hz %8.1f  (reference %.1f / %.1f / %.1f)\n",
              c.name, got.left, got.right, got.tone, expected.left, expected.right, expected.tone);
  EXPECT_NEAR(got.left, expected.left, expected.left * c.tolerance);
  EXPECT_NEAR(got.right, right, right * c.tolerance);
  EXPECT_NEAR(got.tone, expected.tone, expected.tone * c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReplayedRecording,
    ::testing::Values(
        FormatCase{"wav_int16_mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kInRate, 0.001},
        FormatCase{"wav_int24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, kInRate, 0.001},
        FormatCase{"wav_int32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, kInRate, 0.001},
        FormatCase{"wav_float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kInRate, 0.001},
        FormatCase{"wav_extensible_int24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, kInRate, 0.001},
        FormatCase{"wav_4_channels", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, kInRate, 0.001},
        FormatCase{"wav_8kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 0.005},
        FormatCase{"wav_48kHz_mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 0.005},
        FormatCase{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kInRate, 0.001},
        FormatCase{"ogg_vorbis_48kHz", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 0.03}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RecordingTest, MoreThanTwoChannelsSaySoOnce) {
  const fs::path path = Made("four.wav");
  ASSERT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, kInRate));
  EXPECT_NE(Replay(path).find("has 4 channels; the line input takes the first two"),
            std::string::npos);
}

// A data chunk that claims 0xFFFFFFFF bytes over one real second: the card replays the second
// it has, and its memory does not follow the claim.
TEST_F(RecordingTest, LyingHeaderReplaysWhatTheFileHoldsWithoutTheMemoryItClaims) {
  const fs::path path = Made("lying.wav");
  ASSERT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kInRate));
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(64, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto data = head.find("data");
    ASSERT_NE(data, std::string::npos);
    const char claim[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    file.clear();
    file.seekp(static_cast<std::streamoff>(data + 4));
    file.write(claim, 4);
  }
  const long before = ResidentKiB();
  const auto start = SteadyClock::now();
  const std::string said = Replay(path);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  const Readings got = Measure(Record(8));  // longer than the file: it loops
  const long grown = ResidentKiB() - before;
  std::printf("lying header: start %.3f s, resident memory grew %ld KiB\n", seconds, grown);
  EXPECT_EQ(said.find("measures"), std::string::npos) << said;
  EXPECT_LT(grown, 30 * 1024);
  EXPECT_NEAR(got.left, kLeft * 32768 / std::numbers::sqrt2, 10);
  EXPECT_NEAR(got.tone, kLeft * 32768, 20);
}

// Ten minutes replay in the memory of one second: the file is streamed, never held.
TEST_F(RecordingTest, TenMinutesTakeNoMoreMemoryThanOneSecond) {
  const fs::path shortOne = Made("second.wav");
  const fs::path longOne = Made("ten-minutes.wav");
  ASSERT_TRUE(WriteTone(shortOne, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kInRate, 1));
  ASSERT_TRUE(WriteTone(longOne, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kInRate, 600));
  long resident[2] = {};
  int which = 0;
  for (const fs::path& path : {shortOne, longOne}) {
    Replay(path);
    Record(20);
    resident[which++] = ResidentKiB();
    simcard::SetDut("r:100");  // lets the recording go
  }
  std::printf("resident memory replaying 1 s: %ld KiB, 10 min: %ld KiB\n", resident[0],
              resident[1]);
  EXPECT_LT(resident[1] - resident[0], 30 * 1024);
}

// Anything but a regular file holding sound is refused at once with the reason, and the
// virtual unit measures as without a recording. A FIFO with no writer must not hold up the start.
TEST_F(RecordingTest, WhatIsNotARecordingIsRefusedAtOnceWithItsReason) {
  const fs::path fifo = Made("line.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path text = Made("notes.wav");
  std::ofstream(text) << "not a recording\n";
  const fs::path empty = Made("empty.wav");
  ASSERT_TRUE(WriteTone(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kInRate, 0));
  struct Case {
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {
      {fifo, "je to roura (FIFO), ne záznam"},
      {fs::temp_directory_path(), "je to složka, ne záznam"},
      {"/dev/zero", "je to zařízení, ne záznam"},
      {TempPath("missing.wav"), "nelze ho otevřít (No such file or directory)"},
      {text, "není to záznam, který umí přečíst libsndfile"},
      {empty, "neobsahuje žádný zvuk"},
  };
  for (const Case& c : cases) {
    const auto start = SteadyClock::now();
    winmm::TakeNotices();
    const std::string said = Replay(c.path);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2)) << c.path;
    EXPECT_NE(said.find(c.reason), std::string::npos) << c.path << ": " << said;
    EXPECT_NE(said.find("měří virtuální jednotka"), std::string::npos) << said;
    ExpectOneNotice(c.path, c.reason);
  }
}

// A recording that stops giving sound while it plays, or whose rate the converter refuses, is
// told once in the same words, and the virtual unit measures from then on.
TEST_F(RecordingTest, ARecordingThatStopsPlayingIsToldAndTheUnitTakesOver) {
  struct Case {
    const char* what;
    int rate;
    bool cutShort;
    const char* reason;
  };
  const Case cases[] = {
      {"172 frames a second", 172, false, "jeho 172 snímků za sekundu nelze převést na 44100"},
      {"cut short while it plays", kInRate, true, "za přehrávání se zkrátil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = Made("short.wav");
    ASSERT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, c.rate, c.cutShort ? 60 : 1));
    winmm::TakeNotices();
    const std::string said = Replay(path);
    EXPECT_EQ(said.find("měří"), std::string::npos) << said;  // it opens well
    if (c.cutShort) {
      Record(1, 0);
      fs::resize_file(path, 0);
    }
    Record(3, 0);
    ExpectOneNotice(path, c.reason);  // once, however many blocks follow
  }
}

// ---- the output recording -------------------------------------------------------------------

class OutputRecordingTest : public RecordingTest {
 protected:
  // Plays `buffers` buffers of 4096 samples (22050 Hz mono) and gives back what was played.
  std::vector<std::int16_t> Play(int buffers) {
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX format = Pcm16(22050, 1);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<std::int16_t> samples(4096), played;
    WAVEHDR header{reinterpret_cast<char*>(samples.data()), 8192, 0, 0, 0, 0, nullptr, 0};
    waveOutPrepareHeader(device, &header, sizeof header);
    for (int i = 0; i < buffers; ++i) {
      for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] = static_cast<std::int16_t>(next_++ % 20000 - 10000);
      }
      waveOutWrite(device, &header, sizeof header);
      EXPECT_EQ(simcard::CompleteOutput(1), 1);
      played.insert(played.end(), samples.begin(), samples.end());
      if (afterEach_) afterEach_(i);
    }
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
    return played;
  }

  static std::vector<std::int16_t> FileSamples(const fs::path& path, SF_INFO* info) {
    *info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, info);
    if (file == nullptr) return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info->frames * info->channels));
    samples.resize(static_cast<std::size_t>(
        sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()))));
    sf_close(file);
    return samples;
  }

  std::function<void(int buffer)> afterEach_;
  long next_ = 0;
};

// Every sample as the program queued it, before the device volume, and a whole WAV after every
// write: the header never waits for the end.
TEST_F(OutputRecordingTest, EveryWriteLeavesAWholeWav) {
  const fs::path path = Made("played.wav");
  setenv("TK7BENCH_SIM_OUTPUT", path.c_str(), 1);
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
  waveOutSetVolume(nullptr, 0x0000FFFF);
  afterEach_ = [&](int buffer) {
    SF_INFO info{};
    EXPECT_EQ(FileSamples(path, &info).size(), 4096u * (buffer + 1));
    EXPECT_EQ(info.frames, 4096 * (buffer + 1));
  };
  const std::vector<std::int16_t> played = Play(3);
  SF_INFO info{};
  EXPECT_EQ(FileSamples(path, &info), played);
  EXPECT_EQ(info.samplerate, 22050);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// A disk that fills up (a small tmpfs where one can be mounted, else a file size limit): the
// first failure is told once, the recording stops with a whole WAV of what fitted, and playing
// goes on.
TEST_F(OutputRecordingTest, AFullDiskIsToldOnceAndEndsTheRecording) {
  const fs::path folder = Made("full");
  fs::create_directories(folder);
  const bool mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  rlimit limit{}, unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  const fs::path path = folder / "played.wav";
  setenv("TK7BENCH_SIM_OUTPUT", path.c_str(), 1);
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
  if (!mounted) {
    limit = unlimited;
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ::testing::internal::CaptureStderr();
  const std::vector<std::int16_t> played = Play(12);  // 96 KiB of samples
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (!mounted) setrlimit(RLIMIT_FSIZE, &unlimited);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(played.size(), 12u * 4096) << "the device goes on playing";
  const std::string told = "writing " + path.string() + " failed";
  const auto first = said.find(told);
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(told, first + 1), std::string::npos) << "told once: " << said;
  EXPECT_NE(said.find("recording stopped"), std::string::npos) << said;
  SF_INFO info{};
  const std::vector<std::int16_t> kept = FileSamples(path, &info);
  EXPECT_GT(info.frames, 0);
  EXPECT_LT(info.frames, 12 * 4096);
  EXPECT_EQ(kept, std::vector<std::int16_t>(played.begin(), played.begin() + info.frames));
  simcard::Reset();  // lets the file go before its disk does
  if (mounted) umount(folder.c_str());
  fs::remove_all(folder);
}

// The output recording never writes over the file the line input replays, by whatever name.
TEST_F(OutputRecordingTest, TheInputFileIsNeverWrittenOver) {
  const fs::path input = Made("line.wav");
  const fs::path sameFile = Made("line-link.wav");
  ASSERT_TRUE(WriteTone(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kInRate));
  fs::create_hard_link(input, sameFile);
  const auto size = fs::file_size(input);
  setenv("TK7BENCH_SIM_OUTPUT", sameFile.c_str(), 1);
  Replay(input);
  ::testing::internal::CaptureStderr();
  Play(2);
  Play(1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is the recording TK7BENCH_SIM_INPUT replays; not recording"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("not recording", said.find("not recording") + 1), std::string::npos)
      << "said once: " << said;
  EXPECT_EQ(fs::file_size(input), size);
  EXPECT_NEAR(Measure(Record(2)).left, kLeft * 32768 / std::numbers::sqrt2, 1.0);
}

}  // namespace
