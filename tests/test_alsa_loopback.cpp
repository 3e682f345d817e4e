// Real audio through ALSA's "default" device: a private PulseAudio server loops what is played
// back into the line input (scripts/pulse-loopback.sh), so a sine played through the wave
// service can be recorded and measured. Under CI the loop must come up; elsewhere a machine
// without PulseAudio skips these tests and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PulseLoop.h"
#include "TestSupport.h"
#include "audio/AudioIO.h"
#include "tools/UserTolerance.h"
#include "winmm/Devices.h"
#include "winmm/SoundSystem.h"
#include "winmm/WaveStats.h"
#include "winmm/alsa/AlsaDevices.h"
#include "winmm/mmsystem.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kTone = 441;  // exactly 50 output samples and 100 input frames a period
constexpr double kAmplitude = 16000;
constexpr int kOutRate = 22050;
constexpr int kInRate = 44100;
constexpr int kBlockFrames = 8000;  // the program's input block: 80 whole periods of the tone

// The program's one server, from the first test to the last; the environment's TearDown, which
// runs however the tests ended, stops it.
std::optional<PulseLoop> server;

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server.emplace(PulseSinks::LoopAndSecond);
    if (server->Problem().empty()) winmm::UseSoundSystem("alsa");
  }
  void TearDown() override { server.reset(); }
};

// GoogleTest takes ownership of the environment.
const auto* const kServer =
    ::testing::AddGlobalTestEnvironment(std::make_unique<ServerEnvironment>().release());

// The tone's amplitude and phase in one channel of whole periods of interleaved stereo.
std::complex<double> ToneOf(const std::int16_t* stereo, int frames, int channel) {
  std::complex<double> sum;
  for (int n = 0; n < frames; ++n) {
    sum += double(stereo[2 * n + channel]) *
           std::polar(1.0, -2 * std::numbers::pi * kTone * n / kInRate);
  }
  return sum * (2.0 / frames);
}

double Rms(const std::int16_t* stereo, int frames, int channel) {
  double sum = 0;
  for (int n = 0; n < frames; ++n) sum += double(stereo[2 * n + channel]) * stereo[2 * n + channel];
  return std::sqrt(sum / frames);
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

std::int16_t SineSample(long long index) {
  return static_cast<std::int16_t>(
      std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kTone * index / kOutRate)));
}

// The program's own streams as the form sets them up, the output playing the test tone; the
// test gives the input its block handler.
struct ToneStreams {
  TForm owner{nullptr};
  TAudioOut* out = owner.Own<TAudioOut>();
  TAudioIn* in = owner.Own<TAudioIn>();

  ToneStreams() {
    out->OnFillBuffer = [this](std::uint8_t* buffer, std::int32_t& size) {
      auto* samples = reinterpret_cast<std::int16_t*>(buffer);
      const long long first = static_cast<long long>(out->FillCount()) * (size / 2);
      for (int i = 0; i < size / 2; ++i) samples[i] = SineSample(first + i);
      return true;
    };
    in->SetBufferSize(32000);
    in->SetNumBuffers(2);
    in->SetFrameRate(kInRate);
    in->SetStereo(true);
  }
};

class AlsaLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { server->RequireUp(); }
};

// Plays the tone and records through the wave functions, refilling and re-adding buffers as
// their messages arrive, like the streams do.
class WaveLoop {
 public:
  WaveLoop() {
    window_ = AllocateHWnd([this](TMessage& message) {
      WAVEHDR* header = reinterpret_cast<WAVEHDR*>(message.LParam);
      if (message.Msg == MM_WOM_DONE && !stopping_) Refill(*header);
      if (message.Msg == MM_WIM_DATA && !stopping_) Take(*header);
    });
  }
  ~WaveLoop() {
    Stop();
    DeallocateHWnd(window_);
  }

  MMRESULT Start() {
    const WAVEFORMATEX out{WAVE_FORMAT_PCM, 1, kOutRate, kOutRate * 2, 2, 16, 0};
    const WAVEFORMATEX in{WAVE_FORMAT_PCM, 2, kInRate, kInRate * 4, 4, 16, 0};
    MMRESULT result = waveOutOpen(&out_, WAVE_MAPPER, &out, Callback(), 0, CALLBACK_WINDOW);
    if (result != MMSYSERR_NOERROR) return result;
    result = waveInOpen(&in_, WAVE_MAPPER, &in, Callback(), 0, CALLBACK_WINDOW);
    if (result != MMSYSERR_NOERROR) return result;
    for (int i = 0; i < 4; ++i) {
      played_[i].resize(4096);
      outHeaders_[i] = {reinterpret_cast<char*>(played_[i].data()), 8192, 0, 0, 0, 0, nullptr, 0};
      waveOutPrepareHeader(out_, &outHeaders_[i], sizeof(WAVEHDR));
      recorded_[i].resize(2 * kBlockFrames);
      inHeaders_[i] = {
          reinterpret_cast<char*>(recorded_[i].data()), 4 * kBlockFrames, 0, 0, 0, 0, nullptr, 0};
      waveInPrepareHeader(in_, &inHeaders_[i], sizeof(WAVEHDR));
      waveInAddBuffer(in_, &inHeaders_[i], sizeof(WAVEHDR));
    }
    result = waveInStart(in_);
    for (WAVEHDR& header : outHeaders_) Refill(header);
    return result;
  }

  void RunFor(std::chrono::milliseconds duration) {
    const auto end = SteadyClock::now() + duration;
    while (SteadyClock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Stop() {
    stopping_ = true;
    if (out_ != nullptr) {
      waveOutReset(out_);
      for (WAVEHDR& header : outHeaders_) waveOutUnprepareHeader(out_, &header, sizeof(WAVEHDR));
      waveOutClose(out_);
      out_ = nullptr;
    }
    if (in_ != nullptr) {
      waveInReset(in_);
      for (WAVEHDR& header : inHeaders_) waveInUnprepareHeader(in_, &header, sizeof(WAVEHDR));
      waveInClose(in_);
      in_ = nullptr;
    }
    Application->ProcessMessages();
  }

  HWAVEOUT Output() const { return out_; }
  const std::vector<std::vector<std::int16_t>>& Blocks() const { return blocks_; }
  int DoneMessages() const { return doneMessages_; }
  MMRESULT LastWriteResult() const { return lastWrite_; }
  WAVEHDR& OutHeader(int i) { return outHeaders_[i]; }

 private:
  DWORD_PTR Callback() const { return static_cast<DWORD_PTR>(window_); }

  void Refill(WAVEHDR& header) {
    ++doneMessages_;
    auto* samples = reinterpret_cast<std::int16_t*>(header.lpData);
    for (int i = 0; i < 4096; ++i) samples[i] = SineSample(next_++);
    header.dwFlags = WHDR_PREPARED;
    lastWrite_ = waveOutWrite(out_, &header, sizeof(WAVEHDR));
  }

  void Take(WAVEHDR& header) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(header.lpData);
    blocks_.emplace_back(samples, samples + header.dwBytesRecorded / 2);
    header.dwFlags = WHDR_PREPARED;
    waveInAddBuffer(in_, &header, sizeof(WAVEHDR));
  }

  HWND window_{};
  HWAVEOUT out_ = nullptr;
  HWAVEIN in_ = nullptr;
  std::vector<std::int16_t> played_[4];
  std::vector<std::int16_t> recorded_[4];
  WAVEHDR outHeaders_[4]{};
  WAVEHDR inHeaders_[4]{};
  std::vector<std::vector<std::int16_t>> blocks_;
  long long next_ = 0;
  int doneMessages_ = 0;
  MMRESULT lastWrite_ = MMSYSERR_NOERROR;
  bool stopping_ = false;
};

TEST_F(AlsaLoopTest, ToneComesBackAtItsFrequencyAndLevelOnTheLeftOnly) {
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x0000FFFF), MMSYSERR_NOERROR);
  WaveLoop loop;
  ASSERT_EQ(loop.Start(), MMSYSERR_NOERROR);
  loop.RunFor(std::chrono::milliseconds(4500));
  loop.Stop();
  waveOutSetVolume(nullptr, 0xFFFFFFFF);

  // Skip the first two seconds: the loop's latency and start-up. Each block is judged on its own
  // and the median taken, so one break in the sound on a busy machine does not decide the level.
  const auto& blocks = loop.Blocks();
  ASSERT_GE(blocks.size(), 20u);
  std::vector<double> hertz, left, right;
  for (std::size_t i = 11; i < blocks.size() - 1; ++i) {
    ASSERT_EQ(blocks[i].size(), 2u * kBlockFrames);
    const std::int16_t* block = blocks[i].data();
    // Rising zero crossings of the left channel, the one at the block's start judged against the
    // block before, so a block of whole periods counts each period once wherever its phase lies.
    std::int16_t before = blocks[i - 1][2 * (kBlockFrames - 1)];
    int rises = 0;
    for (int n = 0; n < kBlockFrames; ++n) {
      rises += before < 0 && block[2 * n] >= 0;
      before = block[2 * n];
    }
    hertz.push_back(double(rises) * kInRate / kBlockFrames);
    left.push_back(Rms(block, kBlockFrames, 0));
    right.push_back(Rms(block, kBlockFrames, 1));
  }
  EXPECT_NEAR(Median(hertz), kTone, kTone * 0.005);
  EXPECT_NEAR(Median(left), kAmplitude / std::numbers::sqrt2,
              0.01 * kAmplitude / std::numbers::sqrt2);
  EXPECT_LT(Median(right), 2.0) << "the right output volume is zero";
}

// The program's own streams and settings for 20 s: every 8000-frame block holds whole periods
// of the tone, so while nothing is lost or repeated every block starts at the same phase as the
// one before. A run of blocks that step away in level or phase is one break in the sound; breaks
// and late blocks are reported with the machine's load, and the run fails only on what a user
// would notice (tools/UserTolerance.h).
TEST_F(AlsaLoopTest, StreamsKeepTheToneWholeForTwentySeconds) {
  ToneStreams streams;
  TAudioOut* out = streams.out;
  TAudioIn* in = streams.in;
  std::vector<std::complex<double>> tones;
  std::vector<SteadyClock::time_point> arrivals;
  in->OnBufferFilled = [&](std::uint8_t* buffer, std::int32_t& size) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    tones.push_back(ToneOf(samples, size / 4, 0));
    arrivals.push_back(SteadyClock::now());
    return true;
  };
  const auto underrunsBefore = wavestats::OutputUnderruns();
  const auto overrunsBefore = wavestats::InputOverruns();
  ASSERT_TRUE(out->StartStream(out)) << out->ErrorText();
  ASSERT_TRUE(in->StartStream(in)) << in->ErrorText();
  const auto start = SteadyClock::now();
  while (SteadyClock::now() - start < std::chrono::seconds(22)) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto end = SteadyClock::now();
  in->StopNow();
  out->StopNow();
  Application->ProcessMessages();

  const std::size_t warm = 8;  // about 1.5 s of the loop's latency and start-up
  ASSERT_GT(tones.size(), warm + 1) << "the input delivered almost nothing";
  std::int64_t breaks = 0;
  bool inBreak = false;
  for (std::size_t i = warm + 1; i < tones.size(); ++i) {
    const double level = std::abs(tones[i]) / kAmplitude;
    const double phaseStep = std::abs(std::arg(tones[i] / tones[i - 1]));
    const bool whole = std::abs(level - 1) <= 0.01 && phaseStep <= 0.05;
    if (!whole && !inBreak) ++breaks;
    inBreak = !whole;
  }
  double worstGap = std::chrono::duration<double, std::milli>(end - arrivals.back()).count();
  for (std::size_t i = warm + 1; i < arrivals.size(); ++i) {
    worstGap = std::max(
        worstGap, std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
  }
  const double seconds = std::chrono::duration<double>(end - arrivals[warm]).count();
  const tolerance::StreamFigures figures{
      .seconds = seconds,
      .blocksExpected = static_cast<std::int64_t>(seconds * kInRate / kBlockFrames) + 1,
      .blocksReceived = static_cast<std::int64_t>(tones.size() - warm),
      .worstGapMs = worstGap,
      .soundBreaks = breaks};
  std::printf(
      "over %.1f s: %lld of %lld blocks, worst gap %.0f ms, %lld breaks in the tone, "
      "output under-runs %llu, input overruns %llu; %s\n",
      seconds, static_cast<long long>(figures.blocksReceived),
      static_cast<long long>(figures.blocksExpected), worstGap, static_cast<long long>(breaks),
      static_cast<unsigned long long>(wavestats::OutputUnderruns() - underrunsBefore),
      static_cast<unsigned long long>(wavestats::InputOverruns() - overrunsBefore),
      tolerance::LoadLine().c_str());
  EXPECT_EQ(tolerance::Noticed(figures), "");
}

TEST_F(AlsaLoopTest, TheServersDevicesAreListedWithTheVirtualCardLast) {
  const std::vector<winmm::DeviceInfo> devices = winmm::ListDevices();
  auto find = [&](const std::string& id) -> const winmm::DeviceInfo* {
    for (const winmm::DeviceInfo& device : devices) {
      if (device.id == id) return &device;
    }
    return nullptr;
  };
  for (const char* id : {"default", "pulse", "tk7second"}) {
    const winmm::DeviceInfo* device = find(id);
    ASSERT_NE(device, nullptr) << id << " in\n" << winmm::DeviceListText(devices);
    EXPECT_TRUE(device->playback && device->capture) << id;
    EXPECT_FALSE(device->description.empty()) << id;
    EXPECT_EQ(device->description.find('\n'), std::string::npos) << id;
  }
  for (const char* converter : {"null", "samplerate", "speexrate", "upmix", "vdownmix"}) {
    EXPECT_EQ(find(converter), nullptr) << converter;
  }
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices.back().id, "sim");
}

// Which PCM device goes with which control device is test_alsa's; here ALSA's configuration
// itself, as the sound server and the loop's second device set it up, is asked.
TEST_F(AlsaLoopTest, TheServersControlDevicesAreInAlsasConfiguration) {
  EXPECT_TRUE(winmm::AlsaControlDefined("pulse"));
  EXPECT_TRUE(winmm::AlsaControlDefined("tk7second"));
  EXPECT_FALSE(winmm::AlsaControlDefined("nosuchdevice"));
  EXPECT_EQ(winmm::AlsaControlFor("pulse:tk7second"), "pulse:tk7second");
}

// The chosen output plays on its own sink (nothing comes back through the loop), and the server
// shows both streams under the program's name.
TEST_F(AlsaLoopTest, StreamsOpenOnTheChosenDevicesUnderTheProgramsName) {
  winmm::ChooseDevices({"default", "tk7second"});
  WaveLoop loop;
  ASSERT_EQ(loop.Start(), MMSYSERR_NOERROR);
  loop.RunFor(std::chrono::milliseconds(1500));
  EXPECT_EQ(DeviceOfStream("sink-inputs", "tk7bench — generator"), "tk7second");
  EXPECT_EQ(DeviceOfStream("source-outputs", "tk7bench — measurement"), "tk7loop.monitor");
  const std::string clients = CommandOutput("pactl list sink-inputs");
  EXPECT_EQ(clients.find("ALSA plug-in"), std::string::npos) << clients;
  loop.Stop();
  ASSERT_FALSE(loop.Blocks().empty());
  const auto& last = loop.Blocks().back();
  EXPECT_LT(Rms(last.data(), static_cast<int>(last.size() / 2), 0), 2.0)
      << "the tone went to the second sink, not into the loop";
  winmm::UseSoundSystem("alsa");
}

// A sound server that hangs (stopped, not gone) holds an open for its time-out: the caller waits
// a second at most, and while that open still hangs the next one fails at once. Once the server
// answers again, so does the open.
TEST_F(AlsaLoopTest, OpeningOnAHungServerHoldsTheCallerASecondAtMost) {
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kOutRate, kOutRate * 2, 2, 16, 0};
  HWAVEOUT device = nullptr;
  const auto seconds = [](SteadyClock::time_point since) {
    return std::chrono::duration<double>(SteadyClock::now() - since).count();
  };
  ASSERT_TRUE(server->Pause(true));
  auto start = SteadyClock::now();
  const MMRESULT first = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0);
  const double firstTook = seconds(start);
  start = SteadyClock::now();
  const MMRESULT second = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0);
  const double secondTook = seconds(start);
  WAVEFAULTA fault{};
  waveOutGetLastFaultA(&fault);
  ASSERT_TRUE(server->Pause(false));
  EXPECT_EQ(first, MMSYSERR_NODRIVER);
  EXPECT_LT(firstTook, 1.5);
  EXPECT_EQ(second, MMSYSERR_NODRIVER);
  EXPECT_LT(secondTook, 0.1);
  EXPECT_STREQ(fault.szSystemText, "no answer from the sound system within 1 s");

  start = SteadyClock::now();
  MMRESULT again = MMSYSERR_NODRIVER;
  while (again != MMSYSERR_NOERROR && seconds(start) < 40) {
    again = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0);
    if (again != MMSYSERR_NOERROR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(again, MMSYSERR_NOERROR);
  std::printf("open on a hung server: %.2f s, then %.3f s; open again %.1f s after it answers\n",
              firstTook, secondTook, seconds(start));
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// The sound server restarted mid-run: each stream says what happened, in ALSA's words, and not
// again for each retry against no server; it reopens the device by itself while the message loop
// goes on, and the loop reads the tone again once the server is back. The longest the message
// loop was held up meanwhile is printed. A server that takes its time to shut down (a loaded
// machine) may take a stream a second time on its way out, after the stream reopened on it: a
// real second failure, told as one, so the test waits until both streams are stopped.
TEST_F(AlsaLoopTest, StreamsComeBackWhenTheSoundServerIsRestarted) {
  ToneStreams streams;
  TAudioOut* out = streams.out;
  TAudioIn* in = streams.in;
  double lastRms = 0;
  int blocks = 0;
  in->OnBufferFilled = [&](std::uint8_t* buffer, std::int32_t& size) {
    lastRms = Rms(reinterpret_cast<const std::int16_t*>(buffer), size / 4, 0);
    ++blocks;
    return true;
  };
  std::vector<std::string> notices;
  for (TAudioIO* stream : {static_cast<TAudioIO*>(out), static_cast<TAudioIO*>(in)}) {
    const std::string direction = stream == out ? "output" : "input";
    stream->OnDeviceError = [&notices](TObject*, const String& text) { notices.push_back(text); };
    stream->OnDeliveryStopped = [&notices, direction](TObject*) {
      notices.push_back(direction + " stopped");
    };
    stream->OnDeliveryResumed = [&notices, direction](TObject*) {
      notices.push_back(direction + " resumed");
    };
  }
  double longestPass = 0;
  const auto runUntil = [&](const std::function<bool()>& done, std::chrono::seconds most) {
    const auto until = SteadyClock::now() + most;
    while (!done() && SteadyClock::now() < until) {
      const auto before = SteadyClock::now();
      Application->RunFor(5);
      longestPass =
          std::max(longestPass, std::chrono::duration<double>(SteadyClock::now() - before).count());
    }
    return done();
  };
  const auto count = [&](const std::string& what) {
    return std::count_if(notices.begin(), notices.end(),
                         [&](const std::string& notice) { return notice.find(what) == 0; });
  };
  const double live = kAmplitude / std::numbers::sqrt2;

  ASSERT_TRUE(out->StartStream(out)) << out->ErrorText();
  ASSERT_TRUE(in->StartStream(in)) << in->ErrorText();
  runUntil([] { return false; }, std::chrono::seconds(2));
  EXPECT_NEAR(lastRms, live, live * 0.03) << "the loop before the restart";

  // A direction is stopped when its last word of the two was "stopped".
  const auto isStopped = [&](const std::string& direction) {
    const auto last = std::find_if(notices.rbegin(), notices.rend(), [&](const std::string& n) {
      return n == direction + " stopped" || n == direction + " resumed";
    });
    return last != notices.rend() && *last == direction + " stopped";
  };
  ASSERT_TRUE(server->Stop());
  const auto stopped = SteadyClock::now();
  EXPECT_TRUE(runUntil([&] { return isStopped("output") && isStopped("input"); },
                       std::chrono::seconds(15)));
  const double toldAfter = std::chrono::duration<double>(SteadyClock::now() - stopped).count();
  const std::size_t toldWhileGone = notices.size();
  runUntil([] { return false; }, std::chrono::seconds(5));  // a few retries against no server
  for (const std::string& notice : notices) std::printf("told: %s\n", notice.c_str());
  EXPECT_EQ(notices.size(), toldWhileGone) << "retries against no server tell nothing";
  for (const char* direction : {"výstup", "vstup"}) {
    const auto told = count(std::string("Zvukový ") + direction + " 'default' ");
    EXPECT_TRUE(told == 1 || told == 2) << direction << " told " << told << " times";
  }
  for (const std::string& notice : notices) {
    if (notice.starts_with("Zvukový")) {
      EXPECT_NE(notice.find("(ALSA: "), std::string::npos) << notice;
    }
  }
  const auto resumedBefore = count("output resumed") + count("input resumed");
  const double longestWithoutServer = longestPass;

  ASSERT_TRUE(server->Start(PulseSinks::Loop)) << server->Problem();
  const auto restarted = SteadyClock::now();
  EXPECT_TRUE(runUntil(
      [&] { return count("output resumed") + count("input resumed") == resumedBefore + 2; },
      std::chrono::seconds(15)));
  const double backAfter = std::chrono::duration<double>(SteadyClock::now() - restarted).count();
  const int blocksBack = blocks;
  runUntil([] { return false; }, std::chrono::seconds(2));
  EXPECT_GT(blocks, blocksBack + 5);
  EXPECT_NEAR(lastRms, live, live * 0.03) << "the loop after the restart";
  EXPECT_EQ(notices.size(), toldWhileGone + 2) << "back without another word";
  std::printf(
      "server stopped: told after %.1f s; restarted: both back after %.1f s; longest message "
      "loop pass %.0f ms without the server, %.0f ms in all\n",
      toldAfter, backAfter, longestWithoutServer * 1000, longestPass * 1000);
  in->StopNow();
  out->StopNow();
  Application->ProcessMessages();
}

// Last, since it takes the server away: buffers in flight come back, the device refuses more,
// and with no sound server at all opening says so.
TEST_F(AlsaLoopTest, ServerThatVanishesGivesBuffersBackAndOpensFailClearly) {
  WaveLoop loop;
  ASSERT_EQ(loop.Start(), MMSYSERR_NOERROR);
  loop.RunFor(std::chrono::milliseconds(1000));
  ASSERT_TRUE(server->Stop());
  const auto stopped = SteadyClock::now();
  while (loop.LastWriteResult() == MMSYSERR_NOERROR &&
         SteadyClock::now() - stopped < std::chrono::seconds(10)) {
    loop.RunFor(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(loop.LastWriteResult(), WAVERR_DEVICELOST);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(loop.OutHeader(i).dwFlags & WHDR_INQUEUE) << i;
  loop.Stop();

  const WAVEFORMATEX out{WAVE_FORMAT_PCM, 1, kOutRate, kOutRate * 2, 2, 16, 0};
  HWAVEOUT device = nullptr;
  const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &out, 0, 0, 0);
  EXPECT_EQ(result, MMSYSERR_NODRIVER);
  char text[MAXERRORLENGTH];
  waveOutGetErrorTextA(result, text, sizeof text);
  EXPECT_NE(std::string(text).find("zvukový server"), std::string::npos) << text;
}

}  // namespace
