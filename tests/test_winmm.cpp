// The wave service on the virtual sound card: header traffic and messages, result codes and
// their texts, faults, device loss, the device volume and the virtual TK7 unit's scales. The
// card's recordings are in test_recordings.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "measure/FrequencyCounter.h"
#include "measure/Fundamental.h"
#include "tk7/Calibration.h"
#include "winmm/SampleFormat.h"
#include "winmm/SoundSystem.h"
#include "winmm/WaveStats.h"
#include "winmm/mixer_device.h"
#include "winmm/mmsystem.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimCardModel.h"
#include "winmm/sim/SimMixer.h"

namespace {

// One window message as the fixture's window callback records it: the message id, the wParam (the
// device handle for wave messages) and the lParam read as a header pointer.
struct Posted {
  UINT msg;
  WPARAM device;
  WAVEHDR* header;
};

// Builds a 16-bit PCM format whose block align is 2 bytes per channel and whose byte rate is rate
// times align; for example, Pcm16(44100, 2) gives align 4 and 176400 bytes a second. The trailing
// 0 is cbSize, with no extra format bytes.
WAVEFORMATEX Pcm16(DWORD rate, WORD channels) {
  const auto align = static_cast<WORD>(2 * channels);
  return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

// A sample buffer with its header, as a stream keeps them.
struct Buffer {
  // The header points into the vector's own storage, and its length is in bytes, two per sample:
  // 16000 samples give the 32000 bytes a filled input buffer reports. The flags and the other
  // header fields start at zero.
  explicit Buffer(std::vector<std::int16_t> content) : samples(std::move(content)) {
    header.lpData = reinterpret_cast<char*>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * 2);
  }
  std::vector<std::int16_t> samples;
  WAVEHDR header{};
};

// Gives consecutive values from start upward, so Ramp(6, 100) is 100 to 105. Distinct values let a
// test tell which sample landed where.
std::vector<std::int16_t> Ramp(int count, int start) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(start + i);
  return samples;
}

// Sample i takes the phase of index firstIndex + i. Buffers built with firstIndex = 0, 4096, 8192
// and so on therefore join into one sine with no phase jump. Each value is rounded to the nearest
// integer.
std::vector<std::int16_t> Sine(int count, double hertz, double rate, double amplitude,
                               int firstIndex) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * (firstIndex + i) / rate)));
  }
  return samples;
}

// Reads the text for a code into a MAXERRORLENGTH buffer. The call's own result is not checked,
// because the tests use this only with codes they expect to have a text.
std::string ErrorText(MMRESULT code) {
  char text[MAXERRORLENGTH];
  waveOutGetErrorTextA(code, text, sizeof text);
  return text;
}

// The fixture selects the simulated sound system and starts each test on a freshly reset card. It
// collects the wave messages the devices post to one hidden window. It also tracks every device it
// opened, so that TearDown can reset and close whatever a test leaves open.
class WaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the manual clock, buffers move only when a test calls CompleteOutput or CompleteInput,
    // which makes message order and sample content deterministic.
    winmm::UseSoundSystem("sim");
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    // The callback only appends to posted_. Messages reach it when ProcessMessages runs, which
    // happens in Delivered and CloseDevices, not at the moment a device posts them.
    window_ = AllocateHWnd([this](TMessage& message) {
      posted_.push_back({message.Msg, message.WParam, reinterpret_cast<WAVEHDR*>(message.LParam)});
    });
  }

  // Headers stay with the fixture so that the reset in TearDown, which hands queued buffers
  // back, never writes into a test's finished stack frame.
  Buffer& Keep(std::vector<std::int16_t> content) { return kept_.emplace_back(std::move(content)); }

  // Devices are closed while the window still exists, so the done messages that the reset in
  // CloseDevices produces are pumped to a live window before it is freed.
  void TearDown() override {
    CloseDevices();
    DeallocateHWnd(window_);
    simcard::Reset();
  }

  // std::exchange empties each list before the loop, so a second call (TearDown after RecordBlock)
  // finds nothing to close again. Reset comes before close because closing a device with queued
  // buffers returns WAVERR_STILLPLAYING.
  void CloseDevices() {
    for (HWAVEOUT device : std::exchange(outputs_, {})) {
      waveOutReset(device);
      waveOutClose(device);
    }
    for (HWAVEIN device : std::exchange(inputs_, {})) {
      waveInReset(device);
      waveInClose(device);
    }
    // Pumps the messages produced by the resets and closes and then drops them, so they never show
    // up in a later Delivered.
    Application->ProcessMessages();
    posted_.clear();
  }

  // The window handle serves as the dwCallback argument that the opens pair with CALLBACK_WINDOW.
  DWORD_PTR Callback() const { return static_cast<DWORD_PTR>(window_); }

  // By default this opens 22050 Hz mono through WAVE_MAPPER and registers the handle for TearDown.
  // A test that closes the handle itself must call Forget, because closing it again would return
  // MMSYSERR_INVALHANDLE.
  HWAVEOUT OpenOutput(const WAVEFORMATEX& format = Pcm16(22050, 1)) {
    HWAVEOUT device = nullptr;
    EXPECT_EQ(
        waveOutOpen(&device, WAVE_MAPPER, &format, Callback(), 0, CALLBACK_WINDOW | WAVE_ALLOWSYNC),
        MMSYSERR_NOERROR);
    outputs_.push_back(device);
    return device;
  }

  // By default this opens 44100 Hz stereo, the format whose 16000-sample buffers hold 8000 frames.
  HWAVEIN OpenInput(const WAVEFORMATEX& format = Pcm16(44100, 2)) {
    HWAVEIN device = nullptr;
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &format, Callback(), 0, CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    inputs_.push_back(device);
    return device;
  }

  // A failed ASSERT here returns only from this helper; the calling test goes on with its next
  // statement.
  void Write(HWAVEOUT device, Buffer& buffer) {
    ASSERT_EQ(waveOutPrepareHeader(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }

  void Add(HWAVEIN device, Buffer& buffer) {
    ASSERT_EQ(waveInPrepareHeader(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }

  // Removes a handle that the test already closed, so CloseDevices does not reset and close a dead
  // handle.
  void Forget(HWAVEOUT device) { std::erase(outputs_, device); }
  void Forget(HWAVEIN device) { std::erase(inputs_, device); }

  // The messages delivered since the last call.
  std::vector<Posted> Delivered() {
    // Pumping runs the window callback, which fills posted_. The exchange then hands those
    // messages over and leaves posted_ empty for the next call.
    Application->ProcessMessages();
    return std::exchange(posted_, {});
  }

  // Keeps only the message ids, in delivery order, so that a whole sequence can be compared in one
  // check.
  static std::vector<UINT> Kinds(const std::vector<Posted>& posted) {
    std::vector<UINT> kinds;
    for (const Posted& message : posted) kinds.push_back(message.msg);
    return kinds;
  }

 private:
  HWND window_{};
  std::vector<Posted> posted_;
  std::vector<HWAVEOUT> outputs_;
  std::vector<HWAVEIN> inputs_;
  // A deque never moves its elements when emplace_back adds one, so the header addresses given to
  // a device stay valid until TearDown's reset hands them back.
  std::deque<Buffer> kept_;
};

TEST_F(WaveTest, OutputPlaysQueuedBuffersInOrderAndReportsEachOnce) {
  HWAVEOUT device = OpenOutput();
  EXPECT_EQ(Kinds(Delivered()), std::vector<UINT>{MM_WOM_OPEN});
  Buffer& first = Keep(Ramp(4096, 0));
  Buffer& second = Keep(Ramp(1000, 5000));
  Write(device, first);
  Write(device, second);
  // Both writes are queued and none has completed, because the manual clock has not been advanced.
  EXPECT_EQ(simcard::QueuedOutput(), 2);
  EXPECT_TRUE(first.header.dwFlags & WHDR_INQUEUE);

  // CompleteOutput(n) plays up to n queued buffers in queue order and returns how many it
  // completed.
  EXPECT_EQ(simcard::CompleteOutput(1), 1);
  std::vector<Posted> posted = Delivered();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].msg, MM_WOM_DONE);
  EXPECT_EQ(posted[0].header, &first.header);
  EXPECT_EQ(posted[0].device, reinterpret_cast<WPARAM>(device));
  // Once the buffer is done, WHDR_INQUEUE is cleared and WHDR_DONE is set, while the header stays
  // prepared.
  EXPECT_EQ(first.header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(simcard::PlayedSamples(), first.samples);

  // The count is capped by what is queued: 5 were asked for, only 1 remained, so 1 is returned.
  EXPECT_EQ(simcard::CompleteOutput(5), 1) << "only one buffer was left";
  posted = Delivered();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].header, &second.header);
  std::vector<std::int16_t> both = first.samples;
  both.insert(both.end(), second.samples.begin(), second.samples.end());
  // PlayedSamples accumulates everything played since the reset, first buffer then second, with
  // nothing between them.
  EXPECT_EQ(simcard::PlayedSamples(), both);

  EXPECT_EQ(waveOutUnprepareHeader(device, &first.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_FALSE(first.header.dwFlags & WHDR_PREPARED);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  Forget(device);
  // MM_WOM_CLOSE is posted by the close itself, after the header was unprepared.
  EXPECT_EQ(Kinds(Delivered()), std::vector<UINT>{MM_WOM_CLOSE});
}

TEST_F(WaveTest, InputFillsWholeBuffersOnlyAfterStart) {
  // The card's input repeats this pattern endlessly, so recorded sample i equals pattern[i % 6].
  std::vector<std::int16_t> pattern = Ramp(6, 100);  // three stereo frames, looped
  simcard::SetInputSamples(pattern);
  HWAVEIN device = OpenInput();
  Buffer& first = Keep(std::vector<std::int16_t>(16000));
  Buffer& second = Keep(std::vector<std::int16_t>(16000));
  Add(device, first);
  Add(device, second);
  // Until waveInStart, CompleteInput fills nothing and returns 0, even with two buffers queued.
  EXPECT_EQ(simcard::CompleteInput(1), 0) << "nothing is recorded before waveInStart";
  ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
  EXPECT_EQ(simcard::CompleteInput(1), 1);
  std::vector<Posted> posted = Delivered();
  // MM_WIM_OPEN is still pending here because no earlier Delivered drained it.
  ASSERT_EQ(Kinds(posted), (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_DATA}));
  EXPECT_EQ(posted[1].header, &first.header);
  // 16000 samples of 2 bytes each give 32000 bytes, so the buffer was filled whole.
  EXPECT_EQ(first.header.dwBytesRecorded, 32000u);
  for (std::size_t i = 0; i < first.samples.size(); ++i) {
    ASSERT_EQ(first.samples[i], pattern[i % pattern.size()]) << "sample " << i;
  }
  // Only the first buffer was completed; the second stays queued.
  EXPECT_EQ(simcard::QueuedInput(), 1);
}

// Started with no buffer queued, the input drains the card; what a test lets through for the
// buffers it adds later must all land in them.
TEST_F(WaveTest, InputStartedBeforeAnyBufferStillFillsEachBufferWhole) {
  std::vector<std::int16_t> pattern = Ramp(8, -4);
  simcard::SetInputSamples(pattern);
  HWAVEIN device = OpenInput();
  ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
  // This gives the started input time to run with nothing queued before the first buffer arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Buffer& block = Keep(std::vector<std::int16_t>(16000));
  Add(device, block);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(simcard::CompleteInput(1), 1);
  // The one-second bound checks that CompleteInput returns promptly once a buffer is queued.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // The block must start at the pattern's first sample and stay in step throughout, so nothing
  // from before the buffer was added may shift it.
  for (std::size_t i = 0; i < block.samples.size(); ++i) {
    ASSERT_EQ(block.samples[i], pattern[i % pattern.size()]) << "sample " << i;
  }
}

TEST_F(WaveTest, ResetReturnsEveryQueuedBufferBeforeTheCloseMessage) {
  HWAVEOUT device = OpenOutput();
  // A local array is enough here because the test resets and closes the device itself and calls
  // Forget, so TearDown never hands these headers back after this frame is gone.
  Buffer buffers[3] = {Buffer(Ramp(512, 0)), Buffer(Ramp(512, 0)), Buffer(Ramp(512, 0))};
  for (Buffer& buffer : buffers) Write(device, buffer);
  Delivered();
  // While buffers are queued, closing the device, unpreparing a queued header and writing that
  // header again are all refused with WAVERR_STILLPLAYING.
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(device, &buffers[0].header, sizeof(WAVEHDR)),
            WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutWrite(device, &buffers[0].header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);

  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  Forget(device);
  const std::vector<Posted> posted = Delivered();
  // Reset returns the three buffers in queue order before the close message, and each stays
  // prepared and is marked done.
  ASSERT_EQ(Kinds(posted),
            (std::vector<UINT>{MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_CLOSE}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(posted[i].header, &buffers[i].header);
    EXPECT_EQ(buffers[i].header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  }
  // Nothing was played, because the manual clock never completed a buffer before the reset.
  EXPECT_TRUE(simcard::PlayedSamples().empty());
}

TEST_F(WaveTest, InputResetAndStopHandBackWhatWasRecorded) {
  HWAVEIN device = OpenInput();
  Buffer& first = Keep(std::vector<std::int16_t>(16000));
  Buffer& second = Keep(std::vector<std::int16_t>(16000));
  Add(device, first);
  Add(device, second);
  ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInStop(device), MMSYSERR_NOERROR);
  // Stop leaves the empty buffers queued; only the reset returns them.
  EXPECT_EQ(simcard::QueuedInput(), 2) << "empty buffers stay queued over a stop";
  EXPECT_EQ(waveInReset(device), MMSYSERR_NOERROR);
  const std::vector<Posted> posted = Delivered();
  ASSERT_EQ(Kinds(posted), (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_DATA}));
  EXPECT_EQ(posted[1].header, &first.header);
  // A buffer returned by reset before any recording reports 0 bytes recorded.
  EXPECT_EQ(first.header.dwBytesRecorded, 0u);
  EXPECT_EQ(waveInClose(device), MMSYSERR_NOERROR);
  Forget(device);
}

TEST_F(WaveTest, BadCallsGetTheirResultCodes) {
  const WAVEFORMATEX good = Pcm16(22050, 1);
  WAVEFORMATEX badAlign = good;
  // For 16-bit mono the block align must be 2 (see Pcm16), so 4 makes the format inconsistent.
  badAlign.nBlockAlign = 4;
  WAVEFORMATEX float32 = good;
  // A format tag other than WAVE_FORMAT_PCM is refused as a bad format.
  float32.wFormatTag = 3;
  HWAVEOUT device = nullptr;
  EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &badAlign, Callback(), 0, CALLBACK_WINDOW),
            WAVERR_BADFORMAT);
  EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &float32, Callback(), 0, CALLBACK_WINDOW),
            WAVERR_BADFORMAT);
  // Device id 3 is refused with MMSYSERR_BADDEVICEID.
  EXPECT_EQ(waveOutOpen(&device, 3, &good, Callback(), 0, CALLBACK_WINDOW), MMSYSERR_BADDEVICEID);
  // A null handle pointer is refused with MMSYSERR_INVALPARAM.
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, Callback(), 0, CALLBACK_WINDOW),
            MMSYSERR_INVALPARAM);

  device = OpenOutput();
  Buffer& buffer = Keep(Ramp(100, 0));
  // Writing a header that was never prepared is refused with WAVERR_UNPREPARED.
  EXPECT_EQ(waveOutWrite(device, &buffer.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  // The size argument must cover a whole WAVEHDR; 32 bytes is refused.
  EXPECT_EQ(waveOutPrepareHeader(device, &buffer.header, 32), MMSYSERR_INVALPARAM)
      << "a header smaller than ours";
  HWAVEOUT second = nullptr;
  EXPECT_EQ(waveOutOpen(&second, WAVE_MAPPER, &good, Callback(), 0, CALLBACK_WINDOW),
            MMSYSERR_ALLOCATED)
      << "the virtual card has one output";

  // A closed handle stays dead even once another device is open.
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  Forget(device);
  HWAVEOUT later = OpenOutput();
  // The new handle differs from the closed one, so the checks below can tell a dead handle from a
  // live one.
  EXPECT_NE(later, device);
  EXPECT_EQ(waveOutWrite(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutSetVolume(device, 0), MMSYSERR_INVALHANDLE);
  // The handle is valid, but as an output handle, so the input call refuses it.
  EXPECT_EQ(waveInStart(reinterpret_cast<HWAVEIN>(later)), MMSYSERR_INVALHANDLE)
      << "an output handle is no input handle";
}

TEST(WaveErrorText, CopiesAtMostTheRoomGivenAndNamesUnknownCodes) {
  char text[MAXERRORLENGTH];
  // This uses the input-side function, and the later calls use the output side for the same code.
  EXPECT_EQ(waveInGetErrorTextA(WAVERR_BADFORMAT, text, sizeof text), MMSYSERR_NOERROR);
  const std::string full = text;
  EXPECT_GT(full.size(), 10u);

  char small[8];
  std::memset(small, 'x', sizeof small);
  // With room for 6 bytes, 5 characters and the terminator are written. The 'x' fill shows which
  // bytes were left untouched.
  EXPECT_EQ(waveOutGetErrorTextA(WAVERR_BADFORMAT, small, 6), MMSYSERR_NOERROR);
  EXPECT_EQ(std::string(small), full.substr(0, 5));
  EXPECT_EQ(small[6], 'x') << "nothing written past the room given";
  EXPECT_EQ(waveOutGetErrorTextA(WAVERR_BADFORMAT, small, 8), MMSYSERR_NOERROR);
  // With room 8, a one-byte 'é' would fit (6 letters + 1 + NUL = 8). Since the copy stops at
  // "Zvukov", the character takes more than one byte and is left out whole.
  EXPECT_EQ(std::string(small), "Zvukov") << "whole characters only: the 'é' would not fit";

  // An unknown code returns MMSYSERR_BADERRNUM but still writes a text that contains the number.
  EXPECT_EQ(waveOutGetErrorTextA(12345, text, sizeof text), MMSYSERR_BADERRNUM);
  EXPECT_NE(std::string(text).find("12345"), std::string::npos);
  // A null buffer or zero room is refused with MMSYSERR_INVALPARAM.
  EXPECT_EQ(waveOutGetErrorTextA(WAVERR_BADFORMAT, nullptr, 10), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutGetErrorTextA(WAVERR_BADFORMAT, text, 0), MMSYSERR_INVALPARAM);

  // Every code the service returns has a text of its own.
  const MMRESULT codes[] = {MMSYSERR_ERROR,        MMSYSERR_BADDEVICEID, MMSYSERR_ALLOCATED,
                            MMSYSERR_INVALHANDLE,  MMSYSERR_NODRIVER,    MMSYSERR_NOMEM,
                            MMSYSERR_NOTSUPPORTED, MMSYSERR_INVALPARAM,  WAVERR_BADFORMAT,
                            WAVERR_STILLPLAYING,   WAVERR_UNPREPARED,    WAVERR_DEVICELOST};
  std::vector<std::string> seen;
  // Each code must succeed and give a text that no earlier code in the list gave.
  for (MMRESULT code : codes) {
    EXPECT_EQ(waveOutGetErrorTextA(code, text, sizeof text), MMSYSERR_NOERROR) << code;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string(text)), 0) << text;
    seen.emplace_back(text);
  }
}

// A call kind for simcard::FailNext, with its name for TK7BENCH_SIM_FAULTS. The name is null for
// calls that have none.
struct FaultCase {
  simcard::Call call;
  const char* envName;
};

// GoogleTest uses this to print the parameter in test names and failures, with "-" for a null
// name.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << "call " << static_cast<int>(c.call) << " (" << (c.envName ? c.envName : "-") << ")";
}

class WaveFaultTest : public WaveTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Makes the call of the case's kind on a fresh device; earlier steps must succeed.
  MMRESULT Attempt() {
    const WAVEFORMATEX out = Pcm16(22050, 1);
    const WAVEFORMATEX in = Pcm16(44100, 2);
    // The three output call kinds take the output path; every other kind takes the input path.
    const bool output = GetParam().call == simcard::Call::WaveOutOpen ||
                        GetParam().call == simcard::Call::WaveOutPrepare ||
                        GetParam().call == simcard::Call::WaveOutWrite;
    // result keeps the first failure. Later steps run only while it is MMSYSERR_NOERROR, so the
    // step that failed is the one reported.
    MMRESULT result;
    if (output) {
      HWAVEOUT device = nullptr;
      result = waveOutOpen(&device, WAVE_MAPPER, &out, Callback(), 0, CALLBACK_WINDOW);
      // When the open fails there is no device to clean up, so the failure returns at once.
      if (result != MMSYSERR_NOERROR) return result;
      result = waveOutPrepareHeader(device, &buffer_.header, sizeof(WAVEHDR));
      if (result == MMSYSERR_NOERROR)
        result = waveOutWrite(device, &buffer_.header, sizeof(WAVEHDR));
      // The cleanup runs whether or not a step failed, and leaves buffer_ unprepared for the next
      // Attempt. These handles are local and never registered, so no Forget is needed.
      waveOutReset(device);
      waveOutUnprepareHeader(device, &buffer_.header, sizeof(WAVEHDR));
      waveOutClose(device);
    } else {
      HWAVEIN device = nullptr;
      result = waveInOpen(&device, WAVE_MAPPER, &in, Callback(), 0, CALLBACK_WINDOW);
      if (result != MMSYSERR_NOERROR) return result;
      result = waveInPrepareHeader(device, &buffer_.header, sizeof(WAVEHDR));
      if (result == MMSYSERR_NOERROR)
        result = waveInAddBuffer(device, &buffer_.header, sizeof(WAVEHDR));
      if (result == MMSYSERR_NOERROR) result = waveInStart(device);
      waveInReset(device);
      waveInUnprepareHeader(device, &buffer_.header, sizeof(WAVEHDR));
      waveInClose(device);
    }
    // Drains the messages these calls posted, so they do not reach a later Delivered.
    Delivered();
    return result;
  }

  // One header reused by every Attempt of a test.
  Buffer buffer_{std::vector<std::int16_t>(2048)};
};

TEST_P(WaveFaultTest, FailNextFailsOneCallOnly) {
  // FailNext makes the next call of that kind return the given code. The second Attempt shows that
  // the fault was used up.
  simcard::FailNext(GetParam().call, MMSYSERR_NOMEM);
  EXPECT_EQ(Attempt(), MMSYSERR_NOMEM);
  EXPECT_EQ(Attempt(), MMSYSERR_NOERROR);
}

// This is a fixture of its own so that it can be instantiated with the named faults only: its test
// builds the variable from envName, which the unnamed cases leave null.
class WaveEnvFaultTest : public WaveFaultTest {};

TEST_P(WaveEnvFaultTest, EnvironmentFaultsLastTheWholeRun) {
  // The unknown name "bogus" comes first to check that it is reported without stopping the named
  // fault from taking effect.
  setenv("TK7BENCH_SIM_FAULTS", (std::string("bogus,") + GetParam().envName).c_str(), 1);
  ::testing::internal::CaptureStderr();
  // Reset reads the variable, so stderr is captured around it to catch the warning about the
  // unknown name.
  simcard::Reset();
  const std::string warning = ::testing::internal::GetCapturedStderr();
  // The clock is set to manual again, as SetUp does after its own Reset.
  simcard::SetClock(simcard::Clock::Manual);
  EXPECT_NE(Attempt(), MMSYSERR_NOERROR);
  // A second failure shows that an environment fault is not used up the way FailNext's is.
  EXPECT_NE(Attempt(), MMSYSERR_NOERROR);
  unsetenv("TK7BENCH_SIM_FAULTS");
  // Only a reset with the variable unset clears the fault.
  simcard::Reset();
  EXPECT_EQ(Attempt(), MMSYSERR_NOERROR);
  EXPECT_NE(warning.find("bogus"), std::string::npos) << "unknown names are reported";
}

// kNamedFaults are the call kinds that have a TK7BENCH_SIM_FAULTS name, and kUnnamedFaults are the
// kinds that FailNext alone can fail.
const FaultCase kNamedFaults[] = {
    {simcard::Call::WaveOutOpen, "wave-out-open"}, {simcard::Call::WaveOutWrite, "wave-out-write"},
    {simcard::Call::WaveInOpen, "wave-in-open"},   {simcard::Call::WaveInAdd, "wave-in-add"},
    {simcard::Call::WaveInStart, "wave-in-start"},
};
const FaultCase kUnnamedFaults[] = {
    {simcard::Call::WaveOutPrepare, nullptr},
    {simcard::Call::WaveInPrepare, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Named, WaveFaultTest, ::testing::ValuesIn(kNamedFaults));
INSTANTIATE_TEST_SUITE_P(Unnamed, WaveFaultTest, ::testing::ValuesIn(kUnnamedFaults));
// The Named and Unnamed prefixes keep the generated test names of the two sets apart.
INSTANTIATE_TEST_SUITE_P(Named, WaveEnvFaultTest, ::testing::ValuesIn(kNamedFaults));

// A whole-program run can ask for the card to vanish a few seconds in: the buffers in flight
// come back and the device refuses more.
TEST_F(WaveTest, EnvironmentDeviceLossComesAfterAFewSeconds) {
  setenv("TK7BENCH_SIM_FAULTS", "device-lost", 1);
  // The variable is read during Reset, so unsetting it right away does not undo the loss for this
  // run.
  simcard::Reset();
  unsetenv("TK7BENCH_SIM_FAULTS");
  HWAVEOUT device = OpenOutput();
  std::vector<Buffer> buffers;
  // The reserve lets all four Buffers be built in one allocation, so none moves once built.
  buffers.reserve(4);
  for (int i = 0; i < 4; ++i) buffers.emplace_back(Ramp(4096, 0));
  const auto start = std::chrono::steady_clock::now();
  // Keep every buffer going round until the device is gone.
  MMRESULT result = MMSYSERR_NOERROR;
  for (Buffer& buffer : buffers) Write(device, buffer);
  // The loop writes each returned buffer again until a write fails or 10 seconds pass; result
  // keeps the first failure.
  while (result == MMSYSERR_NOERROR &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    for (const Posted& message : Delivered()) {
      if (message.msg == MM_WOM_DONE && result == MMSYSERR_NOERROR) {
        result = waveOutWrite(device, message.header, sizeof(WAVEHDR));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(result, WAVERR_DEVICELOST);
  // The loss comes more than 2 seconds in, and by then every buffer in flight has been returned.
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(simcard::QueuedOutput(), 0);
}

TEST_F(WaveTest, LostDevicesGiveTheirBuffersBackAndRefuseMore) {
  HWAVEOUT output = OpenOutput();
  HWAVEIN input = OpenInput();
  Buffer& played = Keep(Ramp(512, 0));
  Buffer& recorded = Keep(std::vector<std::int16_t>(1024));
  Write(output, played);
  Add(input, recorded);
  // waveOutPause leaves the written buffer queued, which checks that a paused device also hands
  // its buffers back.
  ASSERT_EQ(waveOutPause(output), MMSYSERR_NOERROR) << "even a paused device gives them back";
  Delivered();

  simcard::LoseDevices();
  std::vector<Posted> posted = Delivered();
  // The loss returns the output buffer first, then the input buffer.
  ASSERT_EQ(Kinds(posted), (std::vector<UINT>{MM_WOM_DONE, MM_WIM_DATA}));
  EXPECT_TRUE(played.header.dwFlags & WHDR_DONE);
  EXPECT_EQ(waveOutWrite(output, &played.header, sizeof(WAVEHDR)), WAVERR_DEVICELOST);
  EXPECT_EQ(waveInAddBuffer(input, &recorded.header, sizeof(WAVEHDR)), WAVERR_DEVICELOST);
  // After the loss, writes, adds and start are all refused with WAVERR_DEVICELOST.
  EXPECT_EQ(waveInStart(input), WAVERR_DEVICELOST);
  EXPECT_NE(ErrorText(WAVERR_DEVICELOST).find("ztratilo"), std::string::npos);
  // Each direction keeps the device and the card's own words for its last failure.
  WAVEFAULTA outFault{}, inFault{};
  ASSERT_EQ(waveOutGetLastFaultA(&outFault), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInGetLastFaultA(&inFault), MMSYSERR_NOERROR);
  for (const WAVEFAULTA& fault : {outFault, inFault}) {
    EXPECT_STREQ(fault.szDevice, simcard::kDeviceName);
    EXPECT_STREQ(fault.szSystemText, "virtual sound card: unplugged");
  }

  // Closing a lost device still succeeds. Forget follows so that TearDown does not close these
  // handles again.
  EXPECT_EQ(waveOutClose(output), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(input), MMSYSERR_NOERROR);
  Forget(output);
  Forget(input);
  HWAVEOUT again = nullptr;
  const WAVEFORMATEX format = Pcm16(22050, 1);
  // With the card gone, an open returns MMSYSERR_NODRIVER until BringDevicesBack.
  EXPECT_EQ(waveOutOpen(&again, WAVE_MAPPER, &format, Callback(), 0, CALLBACK_WINDOW),
            MMSYSERR_NODRIVER)
      << "the card stays gone until it is back";
  simcard::BringDevicesBack();
  EXPECT_EQ(waveOutOpen(&again, WAVE_MAPPER, &format, Callback(), 0, CALLBACK_WINDOW),
            MMSYSERR_NOERROR);
  // again is closed here because it was never registered with the fixture.
  EXPECT_EQ(waveOutClose(again), MMSYSERR_NOERROR);
}

// Asked for with device-lost, the card comes back 2 s after it went: opens fail until then and
// succeed after, with no reset.
TEST_F(WaveTest, EnvironmentDeviceBackComesTwoSecondsAfterTheLoss) {
  setenv("TK7BENCH_SIM_FAULTS", "device-lost,device-back", 1);
  simcard::Reset();
  unsetenv("TK7BENCH_SIM_FAULTS");
  using SteadyClock = std::chrono::steady_clock;
  const WAVEFORMATEX format = Pcm16(22050, 1);
  const auto opened = SteadyClock::now();
  HWAVEOUT first = OpenOutput(format);
  Buffer& buffer = Keep(Ramp(64, 0));
  ASSERT_EQ(waveOutPrepareHeader(first, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // The loss shows in the transfers of the open device. The buffer is written again when its done
  // message says it is back: the device's thread writes its flags, so they are not polled.
  MMRESULT written = waveOutWrite(first, &buffer.header, sizeof(WAVEHDR));
  // The loop writes the buffer again each time its done message comes back, until a write fails or
  // 10 seconds pass after the open.
  while (written == MMSYSERR_NOERROR && SteadyClock::now() - opened < std::chrono::seconds(10)) {
    for (const Posted& message : Delivered()) {
      if (message.msg == MM_WOM_DONE)
        written = waveOutWrite(first, message.header, sizeof(WAVEHDR));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(written, WAVERR_DEVICELOST);
  const auto lost = SteadyClock::now();
  // The loss is expected more than 2.9 s after the open.
  EXPECT_GT(lost - opened, std::chrono::milliseconds(2900));
  ASSERT_EQ(waveOutClose(first), MMSYSERR_NOERROR);
  Forget(first);
  HWAVEOUT again = nullptr;
  MMRESULT reopened = MMSYSERR_NODRIVER;
  // The loop polls every 20 ms for up to 10 s until an open succeeds; nothing calls
  // BringDevicesBack or Reset.
  while (reopened != MMSYSERR_NOERROR && SteadyClock::now() - lost < std::chrono::seconds(10)) {
    reopened = waveOutOpen(&again, WAVE_MAPPER, &format, Callback(), 0, CALLBACK_WINDOW);
    if (reopened != MMSYSERR_NOERROR) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(reopened, MMSYSERR_NOERROR);
  // The bound is 1.8 s rather than 2 s, allowing for the time between the loss and the failed
  // write that revealed it.
  EXPECT_GT(SteadyClock::now() - lost, std::chrono::milliseconds(1800));
  EXPECT_EQ(waveOutClose(again), MMSYSERR_NOERROR);
}

// The low word of the volume scales the left channel and the high word the right, with 0xFFFF as
// full scale. The mono input is written as interleaved left and right pairs.
TEST(WaveVolume, EachWordScalesItsChannelAndFullKeepsSamplesExact) {
  const WAVEFORMATEX mono = Pcm16(22050, 1);
  const std::int16_t samples[] = {32767, -32768, 1, -1, 12345};
  struct Case {
    DWORD volume;
    double left, right;
  };
  // In the last case the left gain is 0x4000/65535, about 0.25, and the right gain is
  // 0x8000/65535, about 0.5; for example, 12345 gives about 3086 left and 6173 right.
  const Case cases[] = {{0x0000FFFF, 1, 0},
                        {0xFFFF0000, 0, 1},
                        {0xFFFFFFFF, 1, 1},
                        {0x80004000, 0x4000 / 65535.0, 0x8000 / 65535.0}};
  for (const Case& c : cases) {
    std::int16_t out[2 * std::size(samples)];
    winmm::ToStereo16(reinterpret_cast<const std::uint8_t*>(samples), mono, std::size(samples),
                      c.volume, out);
    for (std::size_t i = 0; i < std::size(samples); ++i) {
      EXPECT_NEAR(out[2 * i], samples[i] * c.left, 1.0) << std::hex << c.volume;
      EXPECT_NEAR(out[2 * i + 1], samples[i] * c.right, 1.0) << std::hex << c.volume;
    }
    // At full level the samples must come through bit for bit, including -32768, and at zero level
    // they must be exactly 0, beyond the ±1 allowed above.
    if (c.left == 1) {
      for (std::size_t i = 0; i < std::size(samples); ++i) EXPECT_EQ(out[2 * i], samples[i]);
    }
    if (c.right == 0) {
      for (std::size_t i = 0; i < std::size(samples); ++i) EXPECT_EQ(out[2 * i + 1], 0);
    }
  }
}

// What the program reads from one 8000-frame block: sqrt(sum of squares / 16000), the RMS in
// sample steps the designed calibrations turn into mV (left) and mA (right).
double RmsSteps(const std::vector<std::int16_t>& block, int channel) {
  double sum = 0;
  // Starting at index channel and stepping by 2 visits one channel of the interleaved stereo
  // block.
  for (std::size_t i = channel; i < block.size(); i += 2) sum += double(block[i]) * block[i];
  // The sum over one channel's 8000 samples is divided by all 16000, so the result is that
  // channel's RMS divided by √2. For example, a sine of amplitude A gives A/2. The noise check
  // multiplies by √2 to get the channel's RMS back.
  return std::sqrt(sum / 16000);
}

// One measurement: the voltmeter reading from the left channel and the ammeter reading from the
// right.
struct Readings {
  double millivolts = 0;
  double milliamps = 0;
};

class TK7ChainTest : public WaveTest {
 protected:
  // 22050/441 = 50 and 44100/441 = 100, so an 8000-frame block holds exactly 80 periods and its
  // RMS has no partial period in it.
  static constexpr double kHertz = 441;  // exactly 50 output samples and 100 input frames a period
  // The amplitude is just under the int16 limit of 32767.
  static constexpr double kAmplitude = 32700;

  // A full-scale sine through the virtual unit, read from the second block (the network has
  // settled) as the program reads it with the designed calibrations.
  Readings Measure() {
    const std::vector<std::int16_t> block = RecordBlock(kHertz, kAmplitude);
    return {tk7::VoltmeterMillivolts(RmsSteps(block, 0)),
            tk7::AmmeterMilliamps(RmsSteps(block, 1))};
  }

  // The second block the card records while its output plays a sine of `hertz`.
  std::vector<std::int16_t> RecordBlock(double hertz, double amplitude) {
    // The fixture tracks both devices, and CloseDevices below closes them, so the next measurement
    // can open the card's single output again.
    HWAVEOUT output = OpenOutput();
    HWAVEIN input = OpenInput();
    std::vector<Buffer> played;
    played.reserve(4);
    for (int i = 0; i < 4; ++i) {
      // Four 4096-sample buffers are about 0.74 s at 22050 Hz. Offsets of i * 4096 keep the sine
      // continuous across buffers.
      played.emplace_back(Sine(4096, hertz, 22050, amplitude, i * 4096));
    }
    for (Buffer& buffer : played) Write(output, buffer);
    // All output is completed before the input is even started.
    EXPECT_EQ(simcard::CompleteOutput(4), 4);
    // Each block holds 8000 stereo frames, about 0.18 s at 44100 Hz. These are locals, so the
    // devices are closed before the function returns.
    Buffer blocks[2] = {Buffer(std::vector<std::int16_t>(16000)),
                        Buffer(std::vector<std::int16_t>(16000))};
    for (Buffer& block : blocks) Add(input, block);
    EXPECT_EQ(waveInStart(input), MMSYSERR_NOERROR);
    EXPECT_EQ(simcard::CompleteInput(2), 2);
    Delivered();
    CloseDevices();
    return blocks[1].samples;
  }

  // The card the environment now asks for, measuring `dut`.
  static void RestartCard(const char* dut) {
    // Reset takes in the current environment. The clock and the device under test are then set
    // again, as this card needs them.
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    ASSERT_TRUE(simcard::SetDut(dut));
  }
};

struct ChainCase {
  const char* dut;
  // Gives the network's complex impedance in ohms at angular frequency omega, and is used for the
  // expected current.
  std::complex<double> (*impedance)(double omega);
  DWORD volume;
};

void PrintTo(const ChainCase& c, std::ostream* out) {
  *out << c.dut << " at volume " << std::hex << c.volume;
}

class TK7NetworkTest : public TK7ChainTest, public ::testing::WithParamInterface<ChainCase> {};

// Both channels read true RMS values through the program's calibrations.
TEST_P(TK7NetworkTest, ReadingsAreTrueRmsOfSourceAndCurrent) {
  const ChainCase& c = GetParam();
  ASSERT_TRUE(simcard::SetDut(c.dut));
  ASSERT_EQ(waveOutSetVolume(nullptr, c.volume), MMSYSERR_NOERROR) << "device 0, before opening";
  const Readings read = Measure();
  // Only the low (left) word enters the gain: 0xFFFF4000 gives 0x4000/65535, about 0.25, whatever
  // the high word is.
  const double gain = (c.volume & 0xFFFF) / 65535.0;
  const double sourceRms = tk7::SourceMillivolts(kAmplitude * gain);  // as the program shows
  const double currentRms = sourceRms / std::abs(c.impedance(2 * std::numbers::pi * kHertz));
  // Both readings must be within 0.2 % of the expected value.
  EXPECT_NEAR(read.millivolts, sourceRms, sourceRms * 0.002);
  EXPECT_NEAR(read.milliamps, currentRms, currentRms * 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, TK7NetworkTest,
    ::testing::Values(
        ChainCase{"r:100", [](double) { return std::complex<double>(100, 0); }, 0x0000FFFF},
        ChainCase{"rc:100,10e-6",
                  [](double w) { return std::complex<double>(100, -1 / (w * 10e-6)); }, 0x0000FFFF},
        ChainCase{"rl:10,0.1", [](double w) { return std::complex<double>(10, w * 0.1); },
                  0x0000FFFF},
        ChainCase{"r:100", [](double) { return std::complex<double>(100, 0); }, 0xFFFF4000}));

// The card's mixer levels scale what it plays and records as a sound server's would (a cubic
// curve: 50 % is an eighth), and TK7BENCH_SIM_GAIN makes it a card of another sensitivity.
TEST_F(TK7ChainTest, LevelsAndSensitivityScaleWhatTheCardPlaysAndRecords) {
  struct Case {
    const char* levels;  // TK7BENCH_SIM_LEVELS
    const char* gain;    // TK7BENCH_SIM_GAIN
    bool captureMuted;
    double voltage, current;  // of the designed card's readings
  };
  // Each level acts as its cube: out:50 gives 0.5³ = 0.125 and in:60 gives 0.6³ = 0.216, and the
  // two multiply. Going by these expectations, the first gain factor scales the voltage reading,
  // the second the current reading, and the third both.
  const Case cases[] = {
      {nullptr, nullptr, false, 1, 1},
      {"out:50", nullptr, false, 0.125, 0.125},
      {"in:60", nullptr, false, 0.216, 0.216},
      {"out:50,in:60", nullptr, false, 0.125 * 0.216, 0.125 * 0.216},
      {"in:100,out:100", "0.8,1.25,0.9", false, 0.8 * 0.9, 1.25 * 0.9},
      {nullptr, nullptr, true, 0, 0},
      {"out:fifty", "2,x", false, 1, 1},  // not understood: as designed, with a warning
  };
  ASSERT_TRUE(simcard::SetDut("r:100"));
  // The reference readings are taken once, before any case sets a variable.
  const Readings designed = Measure();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.levels ? c.levels : "-") + " " + (c.gain ? c.gain : "-") +
                 (c.captureMuted ? " muted" : ""));
    c.levels ? setenv("TK7BENCH_SIM_LEVELS", c.levels, 1) : unsetenv("TK7BENCH_SIM_LEVELS");
    c.gain ? setenv("TK7BENCH_SIM_GAIN", c.gain, 1) : unsetenv("TK7BENCH_SIM_GAIN");
    // Both variables are set before the card restarts, because RestartCard resets the card and the
    // reset takes in the environment.
    CloseDevices();
    RestartCard("r:100");
    if (c.captureMuted) {
      winmm::MixerTree tree;
      ASSERT_TRUE(winmm::SimMixerBackend().Describe(0, &tree));
      // The capture mute control of mixer device 0 is set to 1, which must bring both readings to
      // zero.
      simcard::SetMixerControl(winmm::CaptureLevelControls(tree).mute->id, {1});
    }
    const Readings read = Measure();
    // The tolerance is 0.2 % of the designed reading in every case, so a muted card must read
    // within that of zero.
    EXPECT_NEAR(read.millivolts, designed.millivolts * c.voltage, designed.millivolts * 0.002);
    EXPECT_NEAR(read.milliamps, designed.milliamps * c.current, designed.milliamps * 0.002);
  }
  unsetenv("TK7BENCH_SIM_LEVELS");
  unsetenv("TK7BENCH_SIM_GAIN");
}

// TK7BENCH_SIM_CARD makes the card imperfect as a real one is; each channel's tone against the
// ideal card's at the same frequency shows what the model does: the current sampled late turns
// the current's phase by 2 pi f times the skew, each channel's coupling high-pass and the low-pass
// act as the analog filters they stand for (read at low frequency, and at the corner, where the
// bilinear transform keeps them exact), and nothing else changes.
TEST_F(TK7ChainTest, AnImperfectCardDoesToEachChannelWhatItsModelSays) {
  using Complex = std::complex<double>;
  // A first-order high-pass response jf/(fc + jf); at 30 Hz with a 15 Hz corner its magnitude is
  // 30/√(15² + 30²) ≈ 0.894.
  const auto highPass = [](double cornerHz, double hz) {
    return Complex(0, hz) / Complex(cornerHz, hz);
  };
  // The response expected at the low-pass corner: magnitude √0.5 (−3 dB) and a phase of −90°.
  const Complex corner = std::polar(std::sqrt(0.5), -std::numbers::pi / 2);
  struct Case {
    const char* card;
    double hertz;
    Complex voltage, current;  // each channel's tone against the ideal card's
  };
  // Skew turns only the current: 2π·8000·25 µs = 0.4π rad = 72°, and at 1 kHz, −10.5 µs gives
  // about −3.78°. The voltage ratio stays 1.
  const Case cases[] = {
      {"skew:25", 8000, 1, std::polar(1.0, 2 * std::numbers::pi * 8000 * 25e-6)},
      {"skew:-10.5", 1000, 1, std::polar(1.0, -2 * std::numbers::pi * 1000 * 10.5e-6)},
      {"highpass:15,22", 30, highPass(15, 30), highPass(22, 30)},
      {"highpass:15,22", 1000, highPass(15, 1000), highPass(22, 1000)},
      {"lowpass:9000", 9000, corner, corner},
      {"clock:0,lowpass:4000", 4000, corner, corner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.card) + " at " + std::to_string(c.hertz) + " Hz");
    unsetenv("TK7BENCH_SIM_CARD");
    RestartCard("r:100");
    // Each case records the ideal card first, with the variable unset, and then the imperfect one,
    // at the same frequency and amplitude. The ratio between them then holds only what the model
    // adds.
    const auto ideal = FitFundamental(RecordBlock(c.hertz, 16000), c.hertz);
    setenv("TK7BENCH_SIM_CARD", c.card, 1);
    RestartCard("r:100");
    const auto card = FitFundamental(RecordBlock(c.hertz, 16000), c.hertz);
    ASSERT_TRUE(ideal && card);
    const Complex expected[2] = {c.voltage, c.current};
    for (int channel = 0; channel < 2; ++channel) {
      SCOPED_TRACE(channel == 0 ? "voltage" : "current");
      // The ratio of the fitted complex fundamentals gives gain and phase in one number.
      const Complex ratio = card->channel[channel].whole / ideal->channel[channel].whole;
      EXPECT_NEAR(std::abs(ratio), std::abs(expected[channel]),
                  0.001 * std::abs(expected[channel]));
      // The phase must agree within 0.02°, and the magnitude above within 0.1 %.
      EXPECT_NEAR(std::arg(ratio / expected[channel]) * 180 / std::numbers::pi, 0, 0.02);
    }
  }
  unsetenv("TK7BENCH_SIM_CARD");
}

// The input's clock runs as many parts per million faster than the output's as the card is told:
// a tone played at 1 kHz is heard that much lower. The converter's noise is white, of the RMS
// asked for (against a 16-bit full scale), on each channel alike.
TEST_F(TK7ChainTest, AnImperfectCardsClockAndNoiseAreWhatItsModelSays) {
  for (const double ppm : {80.0, -200.0}) {
    SCOPED_TRACE(ppm);
    setenv("TK7BENCH_SIM_CARD", ("clock:" + std::to_string(ppm)).c_str(), 1);
    RestartCard("r:100");
    const std::vector<std::int16_t> block = RecordBlock(1000, 16000);
    // The fitted fundamental is handed to CountFrequency along with the block.
    const auto counted = CountFrequency(block, *FitFundamental(block, 1000));
    ASSERT_TRUE(counted);
    // The expected frequency is 1000/(1 + ppm·1e-6): 80 ppm gives about 999.92 Hz and −200 ppm
    // about 1000.2 Hz. The match must hold to 0.1 ppm.
    EXPECT_NEAR(*counted / (1000 / (1 + ppm * 1e-6)), 1, 0.1e-6);
  }
  setenv("TK7BENCH_SIM_CARD", "noise:-60", 1);
  RestartCard("r:100");
  // Recording a zero-amplitude tone leaves only the converter's noise.
  const std::vector<std::int16_t> silence = RecordBlock(1000, 0);
  // −60 dBFS against 32768 is 32768·10⁻³ ≈ 32.8 steps RMS.
  const double units = 32768 * std::pow(10, -60 / 20.0);
  // RmsSteps divides by 16000 samples for one channel's 8000, so √2 restores the channel's RMS.
  // Each channel must match within 3 %.
  EXPECT_NEAR(RmsSteps(silence, 0) * std::sqrt(2.0), units, 0.03 * units);
  EXPECT_NEAR(RmsSteps(silence, 1) * std::sqrt(2.0), units, 0.03 * units);
  unsetenv("TK7BENCH_SIM_CARD");
}

// What the card's model takes, and what it refuses with the reason (TK7BENCH_SIM_CARD junk stops
// the program: test_cmdline).
TEST(SimCardModel, ReadsEverySettingOnceAndRefusesJunkWithTheReason) {
  // Skew is given in microseconds and stored in seconds, so 25 becomes 25e-6.
  const winmm::CardModelReading all =
      winmm::ParseCardModel("skew:25,highpass:15,22,lowpass:9000,noise:-90,clock:-80.5");
  // An empty error string means the text was understood.
  ASSERT_EQ(all.error, "");
  EXPECT_DOUBLE_EQ(all.model.skewS, 25e-6);
  EXPECT_EQ(all.model.voltageHighPassHz, 15);
  EXPECT_EQ(all.model.currentHighPassHz, 22);
  EXPECT_EQ(all.model.lowPassHz, 9000);
  EXPECT_EQ(all.model.noiseDbfs, -90);
  EXPECT_EQ(all.model.clockPpm, -80.5);
  const winmm::CardModelReading one = winmm::ParseCardModel("clock:200");
  ASSERT_EQ(one.error, "");
  EXPECT_EQ(one.model.clockPpm, 200);
  EXPECT_EQ(one.model.skewS, 0);
  // Settings not given stay zero, and noiseDbfs tests false when noise is absent.
  EXPECT_FALSE(one.model.noiseDbfs);

  const struct {
    const char* text;
    const char* reason;
  } bad[] = {
      {"", "'' names no setting"},
      {"skew", "'skew' names no setting"},
      {"skew:", "'skew:': not a number"},
      {"skew:abc", "'skew:abc': not a number"},
      {"jitter:5", "unknown setting 'jitter'"},
      {"highpass:15", "'highpass' takes two numbers"},
      {"highpass:15,22,30", "'highpass' takes two numbers"},
      {"lowpass:9000,22", "'lowpass' takes one number"},
      {"highpass:0,22", "'highpass' takes numbers from 0 (excluded) to 1000"},
      {"lowpass:22050", "'lowpass' takes numbers from 0 (excluded) to 20000"},
      {"noise:10", "'noise' takes numbers from -200 to 0"},
      {"clock:1e99", "'clock' takes numbers from -10000 to 10000"},
      {"clock:inf", "'clock:inf': not a number"},
      {"clock:5,clock:6", "'clock' given twice"},
      {"skew:25,,clock:5", "'': not a number"},
      {"skew:25;clock:5", "'skew:25;clock:5': not a number"},
  };
  for (const auto& b : bad) {
    const winmm::CardModelReading reading = winmm::ParseCardModel(b.text);
    EXPECT_EQ(reading.error, b.reason) << b.text;
  }
}

TEST(SimDut, RejectsWhatItCannotModel) {
  // The last four are numbers, but make the network's current overflow.
  const char* bad[] = {"",
                       "r",
                       "r:",
                       "x:100",
                       "r:-5",
                       "r:0",
                       "r:100,2",
                       "rc:100",
                       "rc:100,abc",
                       "rl:10,0.1,3",
                       "rlc:10,0.1",
                       "plc:10,0.1,1e-6,1",
                       "r:1e999",
                       "r:1e-308",
                       "rl:1e-308,1e-308",
                       "plc:10,0.1,1e300"};
  // Each of these must be refused by SetDut.
  for (const char* dut : bad) EXPECT_FALSE(simcard::SetDut(dut)) << dut;
  // These values, small as some are, must be taken.
  for (const char* dut : {"rl:10,0.1", "r:1e-3", "rc:1e-3,1", "rlc:10,0.1,1e-5", "plc:1,1e-3,1"}) {
    EXPECT_TRUE(simcard::SetDut(dut)) << dut;
  }
  // This test has no fixture, so it resets the card itself rather than leave the last device under
  // test to later tests.
  simcard::Reset();
}

// The real-time clock paces the output like a card: four 4096-frame buffers at 22050 frames/s
// cannot all finish in less than their playing time minus the card's lead.
TEST_F(WaveTest, RealTimeOutputTakesItsPlayingTime) {
  // With the real-time clock, buffers complete on their own, and the test only polls QueuedOutput
  // every 5 ms for up to 10 s.
  simcard::SetClock(simcard::Clock::RealTime);
  HWAVEOUT device = OpenOutput();
  std::vector<Buffer> buffers;
  buffers.reserve(4);
  for (int i = 0; i < 4; ++i) buffers.emplace_back(Ramp(4096, 0));
  const auto start = std::chrono::steady_clock::now();
  for (Buffer& buffer : buffers) Write(device, buffer);
  while (simcard::QueuedOutput() > 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The four buffers play for 4·4096/22050 ≈ 0.743 s. Taking off the card's 0.1 s lead and 0.02 s
  // of slack gives a lower bound of about 0.623 s.
  EXPECT_GT(seconds, 4 * 4096 / 22050.0 - 0.1 - 0.02);
  EXPECT_LT(seconds, 3.0);
  // The list must hold the open message and then one done message per buffer, with nothing else.
  EXPECT_EQ(Kinds(Delivered()),
            (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE}));
}

}  // namespace
