// What the wave streams add to the wave service for one buffer's round trip on the virtual card
// (manual clock): the device finishes a buffer, its message is delivered, the buffer is handed
// to the owner and queued again.
// - BM_BareOutputBuffer / BM_BareInputBlock: the service alone, a callback window that queues
//   the header straight back: the reference.
// - BM_StreamOutputBuffer / BM_StreamInputBlock: the program's streams (4 x 8192-byte output,
//   2 x 32000-byte input) with handlers that only touch the buffer.
// Run: bench_audio --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "RatioReporter.h"
#include "SimCardMain.h"
#include "audio/AudioIO.h"
#include "vcl/Vcl.h"
#include "winmm/mmsystem.h"
#include "winmm/sim/SimCard.h"

namespace {

// The output size is one 8192-byte stream buffer. The input block is 32000 bytes, which is 8,000
// frames of 16-bit stereo.
constexpr int kOutputBytes = 8192;
constexpr int kInputBytes = 32000;

// Each benchmark starts from a reset card on the manual clock. A buffer then completes only when
// the loop asks for it, so an iteration times one completion plus its message delivery.
void StartManualCard() {
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
}

void BM_BareOutputBuffer(benchmark::State& state) {
  StartManualCard();
  // Mono 16-bit at 22,050 frames/s gives 44,100 bytes/s in 2-byte blocks, so the 8192-byte header
  // holds 4,096 frames.
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  std::vector<std::uint8_t> samples(kOutputBytes, 1);
  WAVEHDR header{reinterpret_cast<char*>(samples.data()), kOutputBytes, 0, 0, 0, 0, nullptr, 0};
  HWAVEOUT device = nullptr;
  // The done handler writes the same header straight back, so one buffer is always in flight.
  // Assigning WHDR_PREPARED clears every other flag the device set on return.
  const HWND window = AllocateHWnd([&](TMessage& message) {
    if (message.Msg != MM_WOM_DONE) return;
    header.dwFlags = WHDR_PREPARED;
    waveOutWrite(device, &header, sizeof(WAVEHDR));
  });
  waveOutOpen(&device, WAVE_MAPPER, &format, static_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW);
  waveOutPrepareHeader(device, &header, sizeof(WAVEHDR));
  waveOutWrite(device, &header, sizeof(WAVEHDR));
  // Each iteration completes one buffer and then pumps messages so the window's handler runs. A
  // count other than 1 means the device held no queued buffer.
  for (auto _ : state) {
    if (simcard::CompleteOutput(1) != 1) state.SkipWithError("no buffer completed");
    Application->ProcessMessages();
  }
  waveOutReset(device);
  waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
  waveOutClose(device);
  // Messages still posted by the device are pumped before the window is freed.
  Application->ProcessMessages();
  DeallocateHWnd(window);
}
BENCHMARK(BM_BareOutputBuffer);

void BM_StreamOutputBuffer(benchmark::State& state) {
  StartManualCard();
  TForm owner(nullptr);
  TAudioOut* out = owner.Own<TAudioOut>();
  out->SetBufferSize(kOutputBytes);
  // The handler fills the whole offered size and accepts every buffer, so the stream never winds
  // down by itself.
  out->OnFillBuffer = [](std::uint8_t* buffer, std::int32_t& size) {
    std::memset(buffer, 1, static_cast<std::size_t>(size));
    return true;
  };
  // StartStream takes the pointer variable itself, and the stream's callback window reads the
  // stream through it.
  if (!out->StartStream(out)) state.SkipWithError("the stream did not start");
  for (auto _ : state) {
    if (simcard::CompleteOutput(1) != 1) state.SkipWithError("no buffer completed");
    Application->ProcessMessages();
  }
  out->StopNow();
  Application->ProcessMessages();
}
BENCHMARK(BM_StreamOutputBuffer);

void BM_BareInputBlock(benchmark::State& state) {
  StartManualCard();
  // Stereo 16-bit at 44,100 frames/s gives 176,400 bytes/s in 4-byte frames. This is the format
  // the stream case sets below.
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  std::vector<std::uint8_t> samples(kInputBytes);
  WAVEHDR header{reinterpret_cast<char*>(samples.data()), kInputBytes, 0, 0, 0, 0, nullptr, 0};
  HWAVEIN device = nullptr;
  const HWND window = AllocateHWnd([&](TMessage& message) {
    if (message.Msg != MM_WIM_DATA) return;
    header.dwFlags = WHDR_PREPARED;
    waveInAddBuffer(device, &header, sizeof(WAVEHDR));
  });
  waveInOpen(&device, WAVE_MAPPER, &format, static_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW);
  waveInPrepareHeader(device, &header, sizeof(WAVEHDR));
  waveInStart(device);
  // Each MM_WIM_DATA adds the header back, so exactly one block is pending at any time.
  waveInAddBuffer(device, &header, sizeof(WAVEHDR));
  for (auto _ : state) {
    if (simcard::CompleteInput(1) != 1) state.SkipWithError("no block completed");
    Application->ProcessMessages();
  }
  waveInReset(device);
  waveInUnprepareHeader(device, &header, sizeof(WAVEHDR));
  waveInClose(device);
  Application->ProcessMessages();
  DeallocateHWnd(window);
}
BENCHMARK(BM_BareInputBlock);

void BM_StreamInputBlock(benchmark::State& state) {
  StartManualCard();
  TForm owner(nullptr);
  TAudioIn* in = owner.Own<TAudioIn>();
  in->SetBufferSize(kInputBytes);
  in->SetNumBuffers(2);
  in->SetFrameRate(44100);
  in->SetStereo(true);
  // The handler reads one byte so it is not optimized away, and it returns true to accept every
  // block.
  in->OnBufferFilled = [](std::uint8_t* buffer, std::int32_t&) {
    benchmark::DoNotOptimize(buffer[0]);
    return true;
  };
  if (!in->StartStream(in)) state.SkipWithError("the stream did not start");
  for (auto _ : state) {
    if (simcard::CompleteInput(1) != 1) state.SkipWithError("no block completed");
    Application->ProcessMessages();
  }
  in->StopNow();
  Application->ProcessMessages();
}
BENCHMARK(BM_StreamInputBlock);

}  // namespace

int main(int argc, char** argv) {
  // The bare output case is the reference, so each benchmark's median prints as a multiple of it.
  RatioReporter reporter("BM_BareOutputBuffer");
  return RunOnSimCard(argc, argv, reporter);
}
