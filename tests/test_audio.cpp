// The wave streams on the virtual sound card with a manual clock: nothing moves until a test
// completes buffers, and the device's messages arrive when the test pumps the message loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "TestSupport.h"
#include "audio/AudioIO.h"
#include "audio/CallbackWindows.h"
#include "winmm/sim/SimCard.h"

// The streams take their pool memory with nothrow allocations; a test arms these to make the
// next ones fail, as when memory runs out.
namespace {
// Each counter holds how many of the next nothrow allocations of its kind fail. A test arms it by
// storing a count, and TearDown sets it back to zero so a leftover count cannot reach the next
// test.
std::atomic<int> failingHeaderAllocations{0};
std::atomic<int> failingBufferAllocations{0};

// Takes one armed failure if any is left. The loop decrements only while the count is positive,
// and compare_exchange_weak reloads `left` whenever another thread changed it first. Example: with
// the count at 1, the first call stores 0 and returns true, and every later call sees 0 and
// returns false.
bool TakeAllocationFault(std::atomic<int>& armed) {
  int left = armed.load();
  while (left > 0 && !armed.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}
}  // namespace

// Replaces the global nothrow single-object operator new for the whole test binary, so every
// nothrow `new` in the program comes through here, not only the streams'. When armed it returns
// nullptr without allocating. Otherwise it forwards to the throwing form and turns any exception
// into nullptr, which is what the nothrow form must return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (TakeAllocationFault(failingHeaderAllocations)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

// The array form has its own counter, so a test can fail the buffer arrays while header
// allocations still succeed, and the other way round.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (TakeAllocationFault(failingBufferAllocations)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// The text the wave output functions give for a code, which is what a stream's ErrorText is
// compared with. The buffer starts zeroed so it is terminated even if the call writes nothing.
String OutText(MMRESULT code) {
  char text[MAXERRORLENGTH] = {};
  waveOutGetErrorTextA(code, text, MAXERRORLENGTH);
  return text;
}

// The same for the wave input functions, used by the input cases and by InputDirection.
String InText(MMRESULT code) {
  char text[MAXERRORLENGTH] = {};
  waveInGetErrorTextA(code, text, MAXERRORLENGTH);
  return text;
}

// With the manual clock, the device's done and data messages reach the streams only when the loop
// runs. For that reason tests call this after each CompleteOutput or CompleteInput and before
// reading any count.
void Pump() {
  Application->ProcessMessages();
}

// Names each case of a table after its own name field.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in a case name, so every table's name
  // field is written that way. The device fault table strips its hyphens with its own lambda
  // instead.
  return info.param.name;
}

// `count` consecutive values from `from`, for example Ramp(4096, 3) gives 4096, 4097, 4098. Values
// past the int16 range wrap in the cast, which is harmless because expected and played samples
// both come from this function.
std::vector<std::int16_t> Ramp(int from, int count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) samples[static_cast<std::size_t>(i)] = std::int16_t(from + i);
  return samples;
}

// A hidden form owns the streams, as the main form does in the program. Output streams are fed
// a ramp (each accepted buffer continues it), so what reaches the device shows which buffers
// were played and in which order.
class AudioTest : public ::testing::Test {
 public:
  // The card is reset and put on the manual clock before the form exists, so every stream made in
  // the test starts on a fresh card and nothing completes until the test says so.
  void SetUp() override {
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    owner = std::make_unique<TForm>(nullptr);
  }

  // The form goes first and takes its streams with it. The pump then delivers whatever their
  // closing posted, and the faults are disarmed. The fault variable is cleared before the card's
  // reset, so that reset starts the card without the fault.
  void TearDown() override {
    owner.reset();
    Pump();
    failingHeaderAllocations = 0;
    failingBufferAllocations = 0;
    unsetenv("TK7BENCH_SIM_FAULTS");
    simcard::Reset();
  }

  // What a stream tells its owner of its device's failures, as "output: ..." or "input: ...".
  void WatchFailures(TAudioIO& stream, const std::string& direction) {
    // All three kinds of notice go into one list in the order they are raised, so a test can
    // compare the whole sequence. The direction prefix lets NoticesOf split the list when both
    // streams run.
    stream.OnDeviceError = [this, direction](TObject*, const String& text) {
      notices.push_back(direction + ": " + text);
    };
    stream.OnDeliveryStopped = [this, direction](TObject*) {
      notices.push_back(direction + " stopped");
    };
    stream.OnDeliveryResumed = [this, direction](TObject*) {
      notices.push_back(direction + " resumed");
    };
  }

  // Selects by prefix. Neither "output" nor "input" is a prefix of the other, so each notice lands
  // with exactly one direction.
  std::vector<std::string> NoticesOf(const std::string& direction) const {
    std::vector<std::string> of;
    for (const std::string& notice : notices) {
      if (notice.starts_with(direction)) of.push_back(notice);
    }
    return of;
  }

  // The form owns each stream, and `out` is simply overwritten. A second call, as in
  // OutputStartFailure, leaves the earlier stream to the form. Start and stop senders are
  // recorded, so tests can check that the events come from the callback window.
  TAudioOut* NewOut() {
    out = owner->Own<TAudioOut>();
    WatchFailures(*out, "output");
    out->OnStart = [this](TObject* sender) { startSenders.push_back(sender); };
    out->OnStop = [this](TObject* sender) { stopSenders.push_back(sender); };
    out->OnFillBuffer = [this](std::uint8_t* buffer, std::int32_t& size) {
      return Fill(buffer, size);
    };
    return out;
  }

  // 512 bytes of 16-bit stereo is 128 frames, or 256 samples (kBlockSamples). Two buffers are
  // queued at a start.
  TAudioIn* NewIn() {
    in = owner->Own<TAudioIn>();
    WatchFailures(*in, "input");
    in->SetBufferSize(512);
    in->SetNumBuffers(2);
    in->SetFrameRate(44100);
    in->SetStereo(true);
    in->OnStart = [this](TObject* sender) { startSenders.push_back(sender); };
    in->OnStop = [this](TObject* sender) { stopSenders.push_back(sender); };
    in->OnBufferFilled = [this](std::uint8_t* buffer, std::int32_t& size) {
      return Take(buffer, size);
    };
    return in;
  }

  // Every offer is recorded before the handler decides, so refused offers count as calls too. Call
  // numbers are indexes into `offered`. A refused call leaves the ramp where it was, so what plays
  // stays one unbroken Ramp. Example: the four 8192-byte priming buffers take 4096 samples each
  // and leave rampNext at 16384.
  bool Fill(std::uint8_t* buffer, std::int32_t& size) {
    const int call = static_cast<int>(offered.size());
    offered.push_back({buffer, size});
    if (onFill) onFill(call);
    if (!acceptFill(call)) return false;
    const std::vector<std::int16_t> next = Ramp(rampNext, size / 2);
    std::memcpy(buffer, next.data(), next.size() * sizeof(std::int16_t));
    rampNext += size / 2;
    if (sizeOnReturn) size = sizeOnReturn(size);
    return true;
  }

  // The block is copied before onFill and acceptFill run, so a refused block is still kept in
  // `blocks`. The size is in bytes, so the sample count is half of it.
  bool Take(std::uint8_t* buffer, std::int32_t size) {
    const int call = static_cast<int>(offered.size());
    offered.push_back({buffer, size});
    std::vector<std::int16_t> block(static_cast<std::size_t>(size) / 2);
    std::memcpy(block.data(), buffer, block.size() * sizeof(std::int16_t));
    blocks.push_back(block);
    if (onFill) onFill(call);
    return acceptFill(call);
  }

  // The slot address lets a test see when the same buffer is offered again.
  struct Offer {
    std::uint8_t* buffer;
    std::int32_t size;
  };

  std::unique_ptr<TForm> owner;
  TAudioOut* out = nullptr;
  TAudioIn* in = nullptr;
  std::vector<TObject*> startSenders, stopSenders;
  std::vector<std::string> notices;               // failures and their ends, in the order raised
  std::vector<Offer> offered;                     // every buffer handed to the handler
  std::vector<std::vector<std::int16_t>> blocks;  // input: the samples of each block
  // By default every offer is accepted. Tests replace this to refuse chosen call numbers.
  std::function<bool(int call)> acceptFill = [](int) { return true; };
  std::function<void(int call)> onFill;  // runs inside the handler
  // When set, replaces the size the handler leaves after filling, so a test can hand back fewer or
  // more bytes than it was given.
  std::function<std::int32_t(std::int32_t)> sizeOnReturn;
  // The next ramp value to write. It advances only for accepted output fills.
  int rampNext = 0;
};

// ---- settings -------------------------------------------------------------------------------

TEST_F(AudioTest, FreshStreamHasTheDefaultSettings) {
  // 22050 Hz mono 16-bit gives 2 bytes a frame and 44100 bytes a second.
  NewOut();
  EXPECT_EQ(out->BufferSize(), 8192);
  EXPECT_EQ(out->NumBuffers(), 4);
  EXPECT_EQ(out->FrameRate(), 22050);
  EXPECT_FALSE(out->Stereo());
  EXPECT_EQ(out->Quantization(), 16);
  EXPECT_EQ(out->Format().wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(out->Format().nBlockAlign, 2);
  EXPECT_EQ(out->Format().nAvgBytesPerSec, 44100u);
  EXPECT_EQ(out->ErrorText(), "");
  EXPECT_FALSE(out->Running());
}

// The fields after `write` are what the stream must read back after that write.
struct SettingCase {
  const char* name;
  std::function<void(TAudioIO&)> write;
  std::int32_t bufferSize, numBuffers;
  std::uint16_t quantization, blockAlign;
};

class SettingRules : public AudioTest, public ::testing::WithParamInterface<SettingCase> {};

// Whatever was written, the average byte rate must stay the block size times the frame rate.
TEST_P(SettingRules, ReadBackAsTheWriteRulesSay) {
  const SettingCase& c = GetParam();
  NewOut();
  c.write(*out);
  EXPECT_EQ(out->BufferSize(), c.bufferSize);
  EXPECT_EQ(out->NumBuffers(), c.numBuffers);
  EXPECT_EQ(out->Quantization(), c.quantization);
  EXPECT_EQ(out->Format().nBlockAlign, c.blockAlign);
  EXPECT_EQ(out->Format().nAvgBytesPerSec, c.blockAlign * out->Format().nSamplesPerSec);
}

// Worked rules from the table. Sizes below 512 are raised to 512. In 16-bit stereo a frame is 4
// bytes, so 1001 becomes 1000. An 8-bit mono frame is 1 byte, so 1001 stays. Buffer counts are
// kept between 2 and 4. Quantization reads 8 at or below 8 bits and 16 otherwise.
INSTANTIATE_TEST_SUITE_P(
    Audio, SettingRules,
    ::testing::Values(
        SettingCase{"SmallSizeRaisedTo512", [](TAudioIO& s) { s.SetBufferSize(100); }, 512, 4, 16,
                    2},
        SettingCase{"NegativeSizeRaisedTo512", [](TAudioIO& s) { s.SetBufferSize(-7); }, 512, 4, 16,
                    2},
        SettingCase{"StereoSizeInWholeFrames",
                    [](TAudioIO& s) {
                      s.SetStereo(true);
                      s.SetBufferSize(1001);
                    },
                    1000, 4, 16, 4},
        SettingCase{"EightBitMonoKeepsOddSize",
                    [](TAudioIO& s) {
                      s.SetQuantization(8);
                      s.SetBufferSize(1001);
                    },
                    1001, 4, 8, 1},
        SettingCase{"FormatChangeRoundsTheWantedSizeAgain",
                    [](TAudioIO& s) {
                      // The size is written before the format changes: the wanted 1003 is kept and
                      // rounded again for stereo frames, giving 1000.
                      s.SetBufferSize(1003);
                      s.SetStereo(true);
                    },
                    1000, 4, 16, 4},
        SettingCase{"OneBufferReadsTwo", [](TAudioIO& s) { s.SetNumBuffers(1); }, 8192, 2, 16, 2},
        SettingCase{"NineBuffersReadFour", [](TAudioIO& s) { s.SetNumBuffers(9); }, 8192, 4, 16, 2},
        SettingCase{"ThreeBuffersKept", [](TAudioIO& s) { s.SetNumBuffers(3); }, 8192, 3, 16, 2},
        SettingCase{"FourBitsReadEight", [](TAudioIO& s) { s.SetQuantization(4); }, 8192, 4, 8, 1},
        SettingCase{"TwelveBitsReadSixteen", [](TAudioIO& s) { s.SetQuantization(12); }, 8192, 4,
                    16, 2},
        SettingCase{"TwentyFourBitsReadSixteen", [](TAudioIO& s) { s.SetQuantization(24); }, 8192,
                    4, 16, 2}),
    CaseName<SettingCase>);

// ---- output ---------------------------------------------------------------------------------

TEST_F(AudioTest, OutputPlaysEveryFilledBufferInOrderAndNeverEnds) {
  // The start primes all four buffers. Each completion then counts one done, fills one more buffer
  // and writes it back, so four stay pending. Ten completions play 10 × 4096 samples, exactly
  // Ramp(0, 40960) in order.
  NewOut();
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_EQ(simcard::QueuedOutput(), 4);
  EXPECT_EQ(out->FillCount(), 4);
  EXPECT_EQ(out->PendingCount(), 4);
  for (const Offer& offer : offered) EXPECT_EQ(offer.size, 8192);
  for (int round = 1; round <= 10; ++round) {
    ASSERT_EQ(simcard::CompleteOutput(1), 1);
    Pump();
    EXPECT_EQ(out->DoneCount(), round);
    EXPECT_EQ(out->FillCount(), 4 + round);
    EXPECT_EQ(out->PendingCount(), 4);
    EXPECT_EQ(simcard::QueuedOutput(), 4);
  }
  EXPECT_TRUE(out->Running());
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 10 * 4096));
  ASSERT_EQ(startSenders.size(), 1u);
  EXPECT_EQ(startSenders[0], out->CallbackWindow());
  EXPECT_TRUE(stopSenders.empty());
}

// StreamRef refers to the fixture's `out` variable itself, the pointer passed to StartStream, not
// to a copy of it.
TEST_F(AudioTest, CallbackWindowIsAHiddenChildOfTheOwner) {
  NewOut();
  ASSERT_TRUE(out->StartStream(out));
  ASSERT_NE(out->CallbackWindow(), nullptr);
  EXPECT_EQ(out->CallbackWindow()->Parent(), owner.get());
  EXPECT_FALSE(out->CallbackWindow()->Visible());
  EXPECT_EQ(&out->CallbackWindow()->StreamRef, &out);
}

// `deviceOpened` says whether the device was opened before the failure, which decides whether
// OnStart and OnStop both fire. `told` is null when the stream refuses on its own and raises no
// notice.
struct OutputFailure {
  const char* name;
  std::function<void(AudioTest&)> arrange;
  std::function<String()> text;
  bool deviceOpened;
  const char* told;  // what the owner is told of the device, or nothing for its own refusal
};

class OutputStartFailure : public AudioTest, public ::testing::WithParamInterface<OutputFailure> {};

// The same stream is checked for what it refused, and a fresh stream on the same card must then
// play, so the failed start must have left the card with nothing queued.
TEST_P(OutputStartFailure, RefusesWithItsTextAndLeavesTheDeviceClosed) {
  const OutputFailure& c = GetParam();
  NewOut();
  c.arrange(*this);
  EXPECT_FALSE(out->StartStream(out));
  EXPECT_EQ(out->ErrorText(), c.text());
  EXPECT_FALSE(out->DeviceOpen());
  EXPECT_FALSE(out->Running());
  EXPECT_EQ(simcard::QueuedOutput(), 0);
  Pump();
  EXPECT_EQ(startSenders.size(), c.deviceOpened ? 1u : 0u);
  EXPECT_EQ(stopSenders.size(), c.deviceOpened ? 1u : 0u);
  EXPECT_TRUE(simcard::PlayedSamples().empty());
  if (c.told == nullptr) {
    EXPECT_TRUE(notices.empty());
  } else {
    EXPECT_EQ(notices,
              (std::vector<std::string>{std::string("output: ") + c.told, "output stopped"}));
  }

  // Nothing of the failed start is left behind: the next start plays.
  acceptFill = [](int) { return true; };
  // The refused stream stays owned by the form. A new one is made so the handlers and `out` point
  // at a stream that has never failed.
  NewOut();
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_EQ(simcard::CompleteOutput(1), 1);
}

// A refusal while priming stops the priming, so refusing only call 0 leaves no filled buffer at
// all. FirstBufferRefused therefore fails just like NoHandler, even though every later call would
// have been accepted.
INSTANTIATE_TEST_SUITE_P(
    Audio, OutputStartFailure,
    ::testing::Values(
        OutputFailure{
            "OpenFails",
            [](AudioTest&) { simcard::FailNext(simcard::Call::WaveOutOpen, MMSYSERR_ALLOCATED); },
            [] { return OutText(MMSYSERR_ALLOCATED); }, false,
            "Zvukový výstup 'virtual sound card' nelze otevřít. Zvukové zařízení už používá jiný "
            "proud nebo program."},
        OutputFailure{
            "PrepareFails",
            [](AudioTest&) { simcard::FailNext(simcard::Call::WaveOutPrepare, MMSYSERR_NOMEM); },
            [] { return OutText(MMSYSERR_NOMEM); }, true,
            "Zvukový výstup 'virtual sound card' nelze otevřít. Pro zvukové zařízení není dost "
            "paměti."},
        OutputFailure{"NoHandler", [](AudioTest& test) { test.out->OnFillBuffer = nullptr; },
                      [] { return String("There must be at least one filled buffer"); }, true,
                      nullptr},
        OutputFailure{"FirstBufferRefused",
                      [](AudioTest& test) { test.acceptFill = [](int call) { return call > 0; }; },
                      [] { return String("There must be at least one filled buffer"); }, true,
                      nullptr},
        OutputFailure{
            "FirstWriteFails",
            [](AudioTest&) { simcard::FailNext(simcard::Call::WaveOutWrite, MMSYSERR_NOMEM); },
            [] { return OutText(MMSYSERR_NOMEM); }, true,
            "Zvukový výstup 'virtual sound card' přestal fungovat. Pro zvukové zařízení není dost "
            "paměti."}),
    CaseName<OutputFailure>);

// The stream still starts; what was written plays out and nothing is refilled.
TEST_F(AudioTest, OutputLaterWriteFailingAtStartPlaysWhatWasWrittenAndCloses) {
  // With the trailing 1, the failure lands on a write after the first one. One buffer is queued,
  // and the start still succeeds but keeps the error text. When that buffer comes back nothing is
  // refilled: the four priming offers are the only ones, and the device closes.
  NewOut();
  simcard::FailNext(simcard::Call::WaveOutWrite, MMSYSERR_NOMEM, 1);
  EXPECT_TRUE(out->StartStream(out));
  EXPECT_EQ(out->ErrorText(), OutText(MMSYSERR_NOMEM));
  EXPECT_EQ(simcard::QueuedOutput(), 1);
  EXPECT_EQ(out->PendingCount(), 1);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(offered.size(), 4u);
  EXPECT_FALSE(out->DeviceOpen());
  EXPECT_EQ(stopSenders.size(), 1u);
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 4096));
}

// Call 4, the first refill, is refused, so three buffers stay queued. At the next completion the
// refused slot is offered again and accepted, but from then on only three are in flight. Refusing
// everything then lets those three play out and closes the device. Five buffers play in all,
// Ramp(0, 20480), with no gap.
TEST_F(AudioTest, OutputRefusedBufferIsOfferedAgainAndPlaysWhenFilled) {
  NewOut();
  acceptFill = [](int call) { return call != 4; };  // the first refill
  ASSERT_TRUE(out->StartStream(out));
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(simcard::QueuedOutput(), 3);
  EXPECT_EQ(out->PendingCount(), 3);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  ASSERT_EQ(offered.size(), 6u);
  EXPECT_EQ(offered[5].buffer, offered[4].buffer);  // the same slot offered again
  EXPECT_EQ(simcard::QueuedOutput(), 3);            // one fewer in flight from now on
  EXPECT_EQ(out->PendingCount(), 3);
  EXPECT_TRUE(out->Running());

  acceptFill = [](int) { return false; };
  ASSERT_EQ(simcard::CompleteOutput(3), 3);
  Pump();
  EXPECT_FALSE(out->DeviceOpen());
  EXPECT_EQ(out->PendingCount(), 0);
  EXPECT_EQ(stopSenders.size(), 1u);
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 5 * 4096));
}

// Call 2 is the first refill with two buffers. Only one buffer is pending when the second
// completes, and the stream keeps going because the refill of that last pending buffer is accepted
// (call 3). Three buffers play.
TEST_F(AudioTest, OutputFillingTheLastPendingBufferKeepsPlaying) {
  NewOut();
  out->SetNumBuffers(2);
  acceptFill = [](int call) { return call != 2; };  // the first refill
  ASSERT_TRUE(out->StartStream(out));
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  ASSERT_EQ(simcard::QueuedOutput(), 1);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);  // the last pending buffer; its refill is filled
  Pump();
  EXPECT_TRUE(out->DeviceOpen());
  EXPECT_TRUE(out->Running());
  EXPECT_EQ(simcard::QueuedOutput(), 1);
  EXPECT_EQ(out->PendingCount(), 1);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 3 * 4096));
  EXPECT_TRUE(stopSenders.empty());
}

// Refusing call 1 stops the priming after one written buffer. When that buffer comes back, the
// refused slot is offered first. Two contiguous buffers play, so the unfilled slot never reached
// the device.
TEST_F(AudioTest, OutputRefusalWhilePrimingWritesOnlyTheFilledBuffers) {
  NewOut();
  acceptFill = [](int call) { return call != 1; };
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_EQ(simcard::QueuedOutput(), 1);
  EXPECT_EQ(out->PendingCount(), 1);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(offered.back().buffer, offered[1].buffer);  // the refused slot comes next
  EXPECT_EQ(simcard::QueuedOutput(), 1);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 2 * 4096));  // no unfilled buffer played
  EXPECT_TRUE(out->DeviceOpen());
}

// `returned` is the byte size the handler leaves. `samplesPlayed` is what must reach the device:
// half of it, clamped to the buffer's 8192 bytes, and 0 for a negative size.
struct SizeCase {
  const char* name;
  std::int32_t returned;
  std::size_t samplesPlayed;
};

class OutputSizeOnReturn : public AudioTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OutputSizeOnReturn, PlaysWhatTheHandlerLeftWithinTheBuffer) {
  NewOut();
  const std::int32_t returned = GetParam().returned;
  sizeOnReturn = [returned](std::int32_t) { return returned; };
  ASSERT_TRUE(out->StartStream(out));
  // An empty buffer is done as soon as the device reaches it, whether or not the clock has
  // let it through yet, so only a buffer with samples is sure to wait for the clock.
  const int completed = simcard::CompleteOutput(1);
  if (GetParam().samplesPlayed > 0) {
    EXPECT_EQ(completed, 1);
  }
  Pump();
  EXPECT_EQ(simcard::PlayedSamples().size(), GetParam().samplesPlayed);
}

INSTANTIATE_TEST_SUITE_P(Audio, OutputSizeOnReturn,
                         ::testing::Values(SizeCase{"Shorter", 100, 50},
                                           SizeCase{"Whole", 8192, 4096},
                                           SizeCase{"BeyondTheBuffer", 8192 + 4000, 4096},
                                           SizeCase{"Negative", -5, 0}),
                         CaseName<SizeCase>);

// While paused the card queues buffers but CompleteOutput passes none. Resuming lets exactly one
// through, and pausing again stops the clock once more.
TEST_F(AudioTest, OutputPausedQueuesWithoutSoundUntilResumed) {
  NewOut();
  out->SetPaused(true);
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_TRUE(out->Paused());
  EXPECT_EQ(simcard::QueuedOutput(), 4);
  EXPECT_EQ(simcard::CompleteOutput(1), 0);
  EXPECT_TRUE(simcard::PlayedSamples().empty());
  out->SetPaused(false);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 4096));
  out->SetPaused(true);
  EXPECT_EQ(simcard::CompleteOutput(1), 0);
}

// Reopening straight after StopNow: the old device's buffers come back to the old window and
// must not count for the new open; old windows go once nothing more can reach them.
TEST_F(AudioTest, OutputReopenedAtOnceIgnoresTheOldDevice) {
  // After the first restart nothing is done yet: the old buffers went to the old window. The only
  // stop event so far also comes from the old window. The five further stop-and-start rounds check
  // that old callback windows are freed, so no more than two remain among the stream's components.
  NewOut();
  ASSERT_TRUE(out->StartStream(out));
  TCallBackWinOut* first = out->CallbackWindow();
  out->StopNow();
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_NE(out->CallbackWindow(), first);
  Pump();
  EXPECT_EQ(out->DoneCount(), 0);
  EXPECT_EQ(out->FillCount(), 4);
  EXPECT_EQ(out->PendingCount(), 4);
  ASSERT_EQ(stopSenders.size(), 1u);
  EXPECT_EQ(stopSenders[0], first);
  EXPECT_EQ(startSenders.size(), 2u);

  for (int i = 0; i < 5; ++i) {
    out->StopNow();
    ASSERT_TRUE(out->StartStream(out));
    Pump();
  }
  int windows = 0;
  for (int i = 0; i < out->ComponentCount(); ++i) {
    windows += dynamic_cast<TCallBackWin*>(out->Components(i)) != nullptr;
  }
  EXPECT_LE(windows, 2);
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Pump();
  EXPECT_EQ(out->DoneCount(), 1);
}

// ---- settings against the pool ----------------------------------------------------------------

TEST_F(AudioTest, SettingsWrittenWhilePlayingTakeEffectAtTheNextOpen) {
  // BufferSize reads the new value at once, but the open pool keeps four 8192-byte buffers until
  // the device is closed. The next start then takes two buffers of 2048 bytes.
  NewOut();
  ASSERT_TRUE(out->StartStream(out));
  out->SetBufferSize(2048);
  out->SetNumBuffers(2);
  EXPECT_EQ(out->BufferSize(), 2048);
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  Pump();
  EXPECT_EQ(offered.back().size, 8192);
  EXPECT_EQ(simcard::QueuedOutput(), 4);

  out->StopNow();
  offered.clear();
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_EQ(simcard::QueuedOutput(), 2);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].size, 2048);
}

// `size` is the byte size every offer must have after `write`, and `buffers` is how many are
// queued at the start.
struct PoolCase {
  const char* name;
  std::function<void(TAudioOut&)> write;
  std::int32_t size;
  int buffers;
};

class PoolRefit : public AudioTest, public ::testing::WithParamInterface<PoolCase> {};

// Samples played equal buffers × size / 2. Example: four 1024-byte buffers play Ramp(0, 2048).
TEST_P(PoolRefit, StreamGetsBuffersAsLargeAndAsManyAsItUses) {
  NewOut();
  GetParam().write(*out);
  ASSERT_TRUE(out->StartStream(out));
  EXPECT_EQ(simcard::QueuedOutput(), GetParam().buffers);
  ASSERT_EQ(simcard::CompleteOutput(GetParam().buffers), GetParam().buffers);
  Pump();
  for (const Offer& offer : offered) EXPECT_EQ(offer.size, GetParam().size);
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, GetParam().buffers * GetParam().size / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Audio, PoolRefit,
    ::testing::Values(
        // Two buffers acquired, then four used.
        PoolCase{"MoreBuffersThanAcquired",
                 [](TAudioOut& s) {
                   s.SetNumBuffers(2);
                   s.SetBufferSize(1024);
                   s.SetNumBuffers(4);
                 },
                 1024, 4},
        // 1000 bytes acquired in stereo; mono then uses 1002.
        PoolCase{"FormatChangeGrowsTheSize",
                 [](TAudioOut& s) {
                   s.SetStereo(true);
                   s.SetBufferSize(1002);
                   s.SetStereo(false);
                 },
                 1002, 4},
        // Four acquired at construction, two used, as the program's input stream does.
        PoolCase{"FewerBuffersThanAcquired",
                 [](TAudioOut& s) {
                   s.SetBufferSize(2000);
                   s.SetNumBuffers(2);
                 },
                 2000, 2}),
    CaseName<PoolCase>);

// `fault` points at the counter to arm, and `text` is the error the stream must report.
struct AllocationCase {
  const char* name;
  std::atomic<int>* fault;
  const char* text;
};

class PoolAllocationFailure : public AudioTest,
                              public ::testing::WithParamInterface<AllocationCase> {};

// The first armed failure hits the allocation made while the stream is built. Arming again makes
// the next start fail too, before any callback window or start event. The third start, unarmed,
// gets its pool and plays all four buffers.
TEST_P(PoolAllocationFailure, StreamWithoutItsPoolRefusesToOpenUntilItGetsOne) {
  *GetParam().fault = 1;
  NewOut();
  EXPECT_EQ(out->ErrorText(), GetParam().text);

  *GetParam().fault = 1;
  EXPECT_FALSE(out->StartStream(out));
  EXPECT_EQ(out->ErrorText(), GetParam().text);
  EXPECT_EQ(out->CallbackWindow(), nullptr);
  Pump();
  EXPECT_TRUE(startSenders.empty());

  ASSERT_TRUE(out->StartStream(out));
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  Pump();
  EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 4 * 4096));
}

INSTANTIATE_TEST_SUITE_P(Audio, PoolAllocationFailure,
                         ::testing::Values(AllocationCase{"Headers", &failingHeaderAllocations,
                                                          "Error allocating wave header memory"},
                                           AllocationCase{"Buffers", &failingBufferAllocations,
                                                          "Error allocating wave buffer memory"}),
                         CaseName<AllocationCase>);

// ---- input ----------------------------------------------------------------------------------

// Input samples numbered in recording order, so each block shows where it came from.
constexpr int kBlockSamples = 256;  // 512 bytes of 16-bit stereo

// 16 blocks of input are provided but six are used. Input is not primed: its two buffers go to the
// device empty, and each completion delivers one block and queues that buffer again. Each block
// must begin one past where the previous ended.
TEST_F(AudioTest, InputDeliversEveryBlockAndNeverEnds) {
  NewIn();
  simcard::SetInputSamples(Ramp(0, 16 * kBlockSamples));
  ASSERT_TRUE(in->StartStream(in));
  EXPECT_EQ(simcard::QueuedInput(), 2);
  EXPECT_EQ(in->PendingCount(), 2);
  for (int round = 1; round <= 6; ++round) {
    ASSERT_EQ(simcard::CompleteInput(1), 1);
    Pump();
    EXPECT_EQ(in->DoneCount(), round);
    EXPECT_EQ(in->FillCount(), round);
    EXPECT_EQ(in->PendingCount(), 2);
    EXPECT_EQ(simcard::QueuedInput(), 2);
  }
  ASSERT_EQ(blocks.size(), 6u);
  for (std::size_t k = 1; k < blocks.size(); ++k) {
    EXPECT_EQ(blocks[k].front(), blocks[k - 1].back() + 1) << "block " << k;
  }
  for (const Offer& offer : offered) EXPECT_EQ(offer.size, 512);
  EXPECT_TRUE(in->Running());
  ASSERT_EQ(startSenders.size(), 1u);
  EXPECT_EQ(startSenders[0], in->CallbackWindow());
}

// Without a handler, returned blocks still count as filled and done and are queued again, so
// recording never stops.
TEST_F(AudioTest, InputWithoutHandlerKeepsRecording) {
  NewIn();
  in->OnBufferFilled = nullptr;
  ASSERT_TRUE(in->StartStream(in));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(simcard::CompleteInput(1), 1);
    Pump();
  }
  EXPECT_EQ(in->FillCount(), 3);
  EXPECT_EQ(in->DoneCount(), 3);
  EXPECT_EQ(simcard::QueuedInput(), 2);
}

// `text` maps the failing code to the expected ErrorText. `deviceOpened` says whether OnStop must
// fire because the device had been opened.
struct InputFailure {
  const char* name;
  simcard::Call call;
  MMRESULT code;
  std::function<String(MMRESULT)> text;
  bool deviceOpened;
};

class InputStartFailure : public AudioTest, public ::testing::WithParamInterface<InputFailure> {};

// After any of these failures the stream must start normally on the same card, with both buffers
// queued.
TEST_P(InputStartFailure, RefusesWithItsTextAndLeavesTheDeviceClosed) {
  const InputFailure& c = GetParam();
  NewIn();
  simcard::FailNext(c.call, c.code);
  EXPECT_FALSE(in->StartStream(in));
  EXPECT_EQ(in->ErrorText(), c.text(c.code));
  EXPECT_FALSE(in->DeviceOpen());
  EXPECT_FALSE(in->Running());
  EXPECT_EQ(simcard::QueuedInput(), 0);
  Pump();
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(stopSenders.size(), c.deviceOpened ? 1u : 0u);
  ASSERT_TRUE(in->StartStream(in));
  EXPECT_EQ(simcard::QueuedInput(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Audio, InputStartFailure,
    ::testing::Values(
        InputFailure{"OpenFails", simcard::Call::WaveInOpen, MMSYSERR_ALLOCATED, InText, false},
        InputFailure{"PrepareFails", simcard::Call::WaveInPrepare, MMSYSERR_NOMEM, InText, true},
        InputFailure{"StartFails", simcard::Call::WaveInStart, MMSYSERR_ERROR,
                     [](MMRESULT code) { return "Error starting wave record: " + InText(code); },
                     true},
        InputFailure{"AddFails", simcard::Call::WaveInAdd, MMSYSERR_NOMEM, InText, true}),
    CaseName<InputFailure>);

// A refused block is not added again; with two buffers the stream then closes when the other
// comes back, and that delivery hands over the block the device just returned.
TEST_F(AudioTest, InputRefusedBlockWindsTheStreamDown) {
  // FillCount counts only accepted blocks, so the refused call 0 leaves it at 0. Only one buffer
  // is left queued after the refusal.
  NewIn();
  simcard::SetInputSamples(Ramp(0, 16 * kBlockSamples));
  acceptFill = [](int call) { return call != 0; };
  ASSERT_TRUE(in->StartStream(in));
  ASSERT_EQ(simcard::CompleteInput(1), 1);
  Pump();
  EXPECT_EQ(in->FillCount(), 0);
  EXPECT_EQ(simcard::QueuedInput(), 1);
  ASSERT_EQ(simcard::CompleteInput(1), 1);
  Pump();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NE(offered[1].buffer, offered[0].buffer);
  EXPECT_EQ(blocks[1].front(), blocks[0].back() + 1);
  EXPECT_FALSE(in->Running());
  EXPECT_FALSE(in->DeviceOpen());
  // The stop event arrives on a later pump than the delivery that wound the stream down.
  Pump();
  EXPECT_EQ(stopSenders.size(), 1u);
}

// ---- what both directions do alike ------------------------------------------------------------

// One direction's stream for the suite below: how the fixture makes it, the card's side of it,
// and how many buffers its handler has been offered once it runs (the output primes every
// buffer, the input none).
struct OutputDirection {
  // `kBuffers` is how many buffers the direction queues. `kQueueCall` is the card call that hands
  // a buffer back to the device, the one a running stream repeats.
  static constexpr int kBuffers = 4;
  static constexpr std::size_t kOfferedAtStart = 4;
  static constexpr const char* kAlreadyOpenText = "Wave output device is already open";
  static constexpr simcard::Call kQueueCall = simcard::Call::WaveOutWrite;
  static TAudioOut*& Made(AudioTest& test) {
    test.NewOut();
    return test.out;
  }
  static int Complete(int n) { return simcard::CompleteOutput(n); }
  static int Queued() { return simcard::QueuedOutput(); }
  static String Text(MMRESULT code) { return OutText(code); }
};

struct InputDirection {
  static constexpr int kBuffers = 2;
  static constexpr std::size_t kOfferedAtStart = 0;
  static constexpr const char* kAlreadyOpenText = "Wave Input device is already open";
  static constexpr simcard::Call kQueueCall = simcard::Call::WaveInAdd;
  static TAudioIn*& Made(AudioTest& test) {
    test.NewIn();
    return test.in;
  }
  static int Complete(int n) { return simcard::CompleteInput(n); }
  static int Queued() { return simcard::QueuedInput(); }
  static String Text(MMRESULT code) { return InText(code); }
};

template <class Direction>
class EitherDirection : public AudioTest {
 protected:
  // The stream, started. The variable is the fixture's, as StartStream wants the owner's.
  auto& Started() {
    // EXPECT is used rather than ASSERT, since GoogleTest's ASSERT can only be used in functions
    // returning void.
    auto*& stream = Direction::Made(*this);
    EXPECT_TRUE(stream->StartStream(stream));
    return stream;
  }
};

struct DirectionName {
  template <class Direction>
  static std::string GetName(int) {
    // Names the typed cases Output and Input.
    return std::is_same_v<Direction, OutputDirection> ? "Output" : "Input";
  }
};

using Directions = ::testing::Types<OutputDirection, InputDirection>;
TYPED_TEST_SUITE(EitherDirection, Directions, DirectionName);

// The second start must fail with the already-open text and change nothing: no new window or
// component, unchanged counts, and all buffers still queued.
TYPED_TEST(EitherDirection, StartedAgainWhileRunningChangesNothing) {
  auto*& stream = this->Started();
  ASSERT_EQ(TypeParam::Complete(1), 1);
  Pump();
  const TCallBackWin* window = stream->CallbackWindow();
  const int components = stream->ComponentCount();
  const int filled = stream->FillCount();
  const int done = stream->DoneCount();

  EXPECT_FALSE(stream->StartStream(stream));
  EXPECT_EQ(stream->ErrorText(), TypeParam::kAlreadyOpenText);
  EXPECT_EQ(stream->CallbackWindow(), window);
  EXPECT_EQ(stream->ComponentCount(), components);
  EXPECT_EQ(stream->FillCount(), filled);
  EXPECT_EQ(stream->DoneCount(), done);
  EXPECT_EQ(TypeParam::Queued(), TypeParam::kBuffers);
  EXPECT_TRUE(stream->Running());
}

// Queuing again after the first completion fails. One offer follows the start, for the completed
// buffer, and then no more. The device stays open until the remaining buffers return. Output plays
// its four primed buffers, while the fifth, filled but never queued, does not play.
TYPED_TEST(EitherDirection, QueueFailingWhileRunningWindsDownAndCloses) {
  auto*& stream = this->Started();
  simcard::FailNext(TypeParam::kQueueCall, MMSYSERR_NOMEM);
  ASSERT_EQ(TypeParam::Complete(1), 1);
  Pump();
  EXPECT_EQ(stream->ErrorText(), TypeParam::Text(MMSYSERR_NOMEM));
  EXPECT_EQ(TypeParam::Queued(), TypeParam::kBuffers - 1);
  EXPECT_TRUE(stream->DeviceOpen());
  ASSERT_EQ(TypeParam::Complete(TypeParam::kBuffers - 1), TypeParam::kBuffers - 1);
  Pump();
  EXPECT_EQ(this->offered.size(), TypeParam::kOfferedAtStart + 1)
      << "nothing is offered after the failure";
  EXPECT_EQ(stream->PendingCount(), 0);
  EXPECT_FALSE(stream->DeviceOpen());
  EXPECT_FALSE(stream->Running());
  EXPECT_EQ(this->stopSenders.size(), 1u);
  if constexpr (std::is_same_v<TypeParam, OutputDirection>) {
    EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 4 * 4096)) << "what was written plays out";
  }
}

// After StopWhenDrained the handler is offered nothing more. The device closes only when the last
// buffer is back, with every buffer counted done.
TYPED_TEST(EitherDirection, StopWhenDrainedTakesNothingMoreAndClosesWhenAllIsBack) {
  auto*& stream = this->Started();
  stream->StopWhenDrained();
  ASSERT_EQ(TypeParam::Complete(TypeParam::kBuffers - 1), TypeParam::kBuffers - 1);
  Pump();
  EXPECT_TRUE(stream->DeviceOpen());
  ASSERT_EQ(TypeParam::Complete(1), 1);
  Pump();
  EXPECT_EQ(this->offered.size(), TypeParam::kOfferedAtStart);
  EXPECT_FALSE(stream->DeviceOpen());
  EXPECT_FALSE(stream->Running());
  EXPECT_EQ(stream->DoneCount(), TypeParam::kBuffers);
  EXPECT_EQ(this->stopSenders.size(), 1u);
  if constexpr (std::is_same_v<TypeParam, OutputDirection>) {
    EXPECT_EQ(simcard::PlayedSamples(), Ramp(0, 4 * 4096)) << "what was queued plays out";
  }
}

// Buffers the device gives back after StopNow are not counted as done and not offered to the
// handler. The stop event still comes from the callback window.
TYPED_TEST(EitherDirection, StopNowClosesAtOnceAndIgnoresTheBuffersGivenBack) {
  auto*& stream = this->Started();
  stream->StopNow();
  EXPECT_FALSE(stream->DeviceOpen());
  EXPECT_FALSE(stream->Running());
  EXPECT_EQ(TypeParam::Queued(), 0);
  Pump();
  EXPECT_EQ(stream->DoneCount(), 0);
  EXPECT_EQ(this->offered.size(), TypeParam::kOfferedAtStart);
  ASSERT_EQ(this->stopSenders.size(), 1u);
  EXPECT_EQ(this->stopSenders[0], stream->CallbackWindow());
}

// Stops at the first offer after the start: call 4 for output, the first refill, and call 0 for
// input, the first block. Stopping from inside sets no error and queues nothing more.
TYPED_TEST(EitherDirection, HandlerMayStopTheStreamFromInside) {
  auto*& stream = TypeParam::Made(*this);
  this->onFill = [&stream](int call) {
    if (call == static_cast<int>(TypeParam::kOfferedAtStart)) stream->StopNow();
  };
  ASSERT_TRUE(stream->StartStream(stream));
  ASSERT_EQ(TypeParam::Complete(1), 1);
  Pump();
  EXPECT_FALSE(stream->DeviceOpen());
  EXPECT_FALSE(stream->Running());
  EXPECT_EQ(stream->ErrorText(), "");
  EXPECT_EQ(TypeParam::Queued(), 0);
  EXPECT_EQ(this->offered.size(), TypeParam::kOfferedAtStart + 1);
  Pump();
  EXPECT_EQ(this->stopSenders.size(), 1u);
}

// One pump after the loss is enough for the stream to close and report an error.
TYPED_TEST(EitherDirection, LosingTheDeviceEndsTheStream) {
  auto*& stream = this->Started();
  simcard::LoseDevices();
  Pump();
  EXPECT_FALSE(stream->DeviceOpen());
  EXPECT_FALSE(stream->Running());
  EXPECT_FALSE(stream->ErrorText().empty());
}

// ---- device failures and recovery -------------------------------------------------------------

// Runs the message loop, and the streams' retries with it, until `done` or a second has passed.
bool RunUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!done() && std::chrono::steady_clock::now() < until) Application->RunFor(10);
  return done();
}

// 10 × kQuickRetry, 200 ms, gives a stream about ten retries in the tests that wait that long.
constexpr int kQuickRetry = 20;  // ms: the retries of a test come many times a second

struct DeviceFault {
  const char* name;  // in TK7BENCH_SIM_FAULTS: every call of its kind fails for the whole run
  bool output;
  // The full text of the notice the owner must get, without the direction prefix.
  const char* told;
};

class DeviceFaultEpisode : public AudioTest, public ::testing::WithParamInterface<DeviceFault> {
 protected:
  // The retry interval is set before the start, so the first retry already uses it. The start must
  // fail because the fault holds for every call of its kind.
  TAudioIO& Start(const DeviceFault& c) {
    TAudioIO* stream = c.output ? static_cast<TAudioIO*>(NewOut()) : NewIn();
    stream->SetRetryInterval(kQuickRetry);
    EXPECT_FALSE(c.output ? out->StartStream(out) : in->StartStream(in));
    return *stream;
  }
};

// One fault, one message: the owner hears of it once, after the call that failed has returned,
// however often the stream tries again; once the device works again it says so, and the stream
// delivers again without being started anew.
TEST_P(DeviceFaultEpisode, IsToldOnceAndEndsWhenTheDeviceWorksAgain) {
  // The environment variable is set before the card's reset so the card runs with the fault. The
  // notices arrive only when the message loop runs. Clearing the variable and resetting again lets
  // the stream's next retry succeed without a new start.
  const DeviceFault& c = GetParam();
  const std::string direction = c.output ? "output" : "input";
  setenv("TK7BENCH_SIM_FAULTS", c.name, 1);
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
  TAudioIO& stream = Start(c);
  EXPECT_TRUE(notices.empty()) << "nothing is raised inside the owner's own call";
  Pump();
  const std::vector<std::string> told = {direction + ": " + c.told, direction + " stopped"};
  EXPECT_EQ(notices, told);

  const int offeredBefore = static_cast<int>(offered.size());
  Application->RunFor(10 * kQuickRetry);
  EXPECT_EQ(notices, told) << "retrying tells nothing more";
  EXPECT_TRUE(stream.Faulted());
  EXPECT_FALSE(stream.DeviceOpen());

  unsetenv("TK7BENCH_SIM_FAULTS");
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
  ASSERT_TRUE(RunUntil([&] { return stream.DeviceOpen(); }));
  if (c.output) {
    // Asked for its buffers as at a start: the sound goes on from the owner's present state.
    const int firstSample = rampNext - 4 * 4096;
    // A reopen primes four buffers again, so the first one played begins four buffers behind
    // rampNext, at rampNext − 16384. The five or more new offers are those four priming fills plus
    // one refill.
    ASSERT_EQ(simcard::CompleteOutput(1), 1);
    Pump();
    EXPECT_EQ(simcard::PlayedSamples(), Ramp(firstSample, 4096));
    EXPECT_GE(static_cast<int>(offered.size()), offeredBefore + 5);
  } else {
    ASSERT_EQ(simcard::CompleteInput(1), 1);
    Pump();
    EXPECT_EQ(blocks.size(), 1u);
  }
  std::vector<std::string> ended = told;
  ended.push_back(direction + " resumed");
  EXPECT_EQ(notices, ended);
  EXPECT_FALSE(stream.Faulted());
}

INSTANTIATE_TEST_SUITE_P(
    Audio, DeviceFaultEpisode,
    ::testing::Values(
        DeviceFault{"wave-out-open", true,
                    "Zvukový výstup 'virtual sound card' nelze otevřít. Zvukové zařízení už "
                    "používá jiný proud nebo program."},
        DeviceFault{"wave-out-write", true,
                    "Zvukový výstup 'virtual sound card' přestal fungovat. Pro zvukové zařízení "
                    "není dost paměti."},
        DeviceFault{"wave-in-open", false,
                    "Zvukový vstup 'virtual sound card' nelze otevřít. Zvukové zařízení už "
                    "používá jiný proud nebo program."},
        DeviceFault{"wave-in-start", false,
                    "Zvukový vstup 'virtual sound card' nelze spustit. Zvukové zařízení ohlásilo "
                    "blíže neurčenou chybu."},
        DeviceFault{"wave-in-add", false,
                    "Zvukový vstup 'virtual sound card' přestal fungovat. Pro zvukové zařízení "
                    "není dost paměti."}),
    [](const auto& param) {
      // Hyphens are removed from names such as "wave-out-open", since GoogleTest allows only
      // letters, digits and underscores in case names.
      std::string name = param.param.name;
      std::erase(name, '-');
      return name;
    });

// The card vanishes while both streams run: each says so once, with the card's own words, the
// blocks cut short by the loss are not handed over as sound, and when the card is back both go
// on by themselves.
TEST_F(AudioTest, LostDevicesAreToldOnceAndComeBackWithoutARestart) {
  // One buffer of each direction completes first, so both streams are running when the card goes.
  NewOut();
  NewIn();
  out->SetRetryInterval(kQuickRetry);
  in->SetRetryInterval(kQuickRetry);
  ASSERT_TRUE(out->StartStream(out));
  ASSERT_TRUE(in->StartStream(in));
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  ASSERT_EQ(simcard::CompleteInput(1), 1);
  Pump();
  ASSERT_EQ(blocks.size(), 1u);

  simcard::LoseDevices();
  Pump();
  const std::string lost =
      " 'virtual sound card' přestal fungovat. Zvukové zařízení se za chodu ztratilo (bylo "
      "odpojeno, nebo se zastavil zvukový server). (virtual sound card: unplugged)";
  const auto told = [&](const std::string& direction) {
    const std::string device = direction == "output" ? "Zvukový výstup" : "Zvukový vstup";
    return std::vector<std::string>{direction + ": " + device + lost, direction + " stopped"};
  };
  EXPECT_EQ(NoticesOf("output"), told("output"));
  EXPECT_EQ(NoticesOf("input"), told("input"));
  // Four notices in all, an error and a stop for each direction. Retries add nothing more while
  // the card is gone.
  EXPECT_EQ(blocks.size(), 1u) << "a block cut short by the loss is not sound";
  Application->RunFor(10 * kQuickRetry);
  EXPECT_EQ(notices.size(), 4u);
  EXPECT_FALSE(out->DeviceOpen());
  EXPECT_FALSE(in->DeviceOpen());

  simcard::BringDevicesBack();
  // Both streams reopen by themselves within a second, and one completion each shows they deliver
  // again, ending with one "resumed" per direction.
  ASSERT_TRUE(RunUntil([&] { return out->DeviceOpen() && in->DeviceOpen(); }));
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  ASSERT_EQ(simcard::CompleteInput(1), 1);
  Pump();
  EXPECT_EQ(blocks.size(), 2u);
  for (const std::string direction : {"output", "input"}) {
    std::vector<std::string> ended = told(direction);
    ended.push_back(direction + " resumed");
    EXPECT_EQ(NoticesOf(direction), ended);
  }
}

// The owner's stop ends the retries: a stream it no longer wants is never opened again.
TEST_F(AudioTest, StoppingAFailedStreamEndsItsRetries) {
  // StopNow right after a failed start cancels the pending retries. After 200 ms the device is
  // still closed and only the error and stop notices exist, with no "resumed".
  NewOut();
  out->SetRetryInterval(kQuickRetry);
  simcard::FailNext(simcard::Call::WaveOutOpen, MMSYSERR_ALLOCATED);
  EXPECT_FALSE(out->StartStream(out));
  out->StopNow();
  Application->RunFor(10 * kQuickRetry);
  EXPECT_FALSE(out->DeviceOpen());
  Pump();
  EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
