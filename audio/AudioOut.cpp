#include <algorithm>

#include "audio/AudioIO.h"
#include "audio/CallbackWindows.h"

TAudioOut::TAudioOut(TComponent* AOwner) : TAudioIO(AOwner) {}

TAudioOut::~TAudioOut() {
  StopNow();
}

bool TAudioOut::StartStream(TAudioOut*& streamRef) {
  streamRef_ = &streamRef;
  SetWanted(true);
  return Reopen();
}

bool TAudioOut::Reopen() {
  return streamRef_ != nullptr && OpenDevice(*streamRef_) && BeginPlayback();
}

TCallBackWinOut* TAudioOut::CallbackWindow() const {
  return static_cast<TCallBackWinOut*>(CurrentWindow());
}

bool TAudioOut::Paused() const {
  return paused_;
}

// While the stream is not running only the value changes; BeginPlayback applies it.
void TAudioOut::SetPaused(bool paused) {
  paused_ = paused;
  if (!running_) return;
  if (paused) {
    waveOutPause(deviceHandle_);
  } else {
    waveOutRestart(deviceHandle_);
  }
}

// Primes the buffers in slot order and stops at the first one the handler refuses: only filled
// buffers are written, and the refused slot is the one offered again when a buffer comes back.
bool TAudioOut::OpenDevice(TAudioOut*& streamRef) {
  const bool opened = OpenSteps({
      .alreadyOpenText = "Wave output device is already open",
      .newWindow = [&]() -> TCallBackWin* { return Own<TCallBackWinOut>(streamRef); },
      .open =
          [this](DWORD_PTR window) {
            return waveOutOpen(&deviceHandle_, deviceId_, &format_, window, 0,
                               CALLBACK_WINDOW | WAVE_ALLOWSYNC);
          },
      .prepare =
          [this](WAVEHDR* header) {
            return waveOutPrepareHeader(deviceHandle_, header, sizeof(WAVEHDR));
          },
      .errorText = OutputErrorText,
  });
  if (!opened) return false;
  unwritten_ = 0;
  if (!RequestFill(0, StreamSize())) {
    CloseDevice();
    errorText_ = "There must be at least one filled buffer";
    return false;
  }
  primed_ = 1;
  while (primed_ < StreamBuffers() && RequestFill(primed_, StreamSize())) ++primed_;
  return true;
}

bool TAudioOut::BeginPlayback() {
  running_ = true;
  if (paused_) waveOutPause(deviceHandle_);  // the buffers queue without sounding
  if (!QueueNext()) {
    CloseDevice();
    return false;
  }
  int written = 1;
  while (written < primed_ && QueueNext()) ++written;
  unwritten_ = primed_ - written;
  RecountPending();
  return true;
}

bool TAudioOut::QueueNext() {
  WAVEHDR& header = Header(ringPos_);
  header.dwFlags = WHDR_PREPARED;
  const MMRESULT written = waveOutWrite(deviceHandle_, &header, sizeof(WAVEHDR));
  if (written != MMSYSERR_NOERROR) {
    errorText_ = OutputErrorText(written);
    keepRunning_ = false;  // winds down as StopWhenDrained does, while the owner still wants it
    DeviceFailed(TDeviceStage::Transfer, written);
    return false;
  }
  AdvanceRing();
  return true;
}

// The handler's Size is kept within the buffer, so the device never reads past it.
bool TAudioOut::RequestFill(int slot, std::int32_t size) {
  if (!keepRunning_) return false;
  bool filled = false;
  if (OnFillBuffer) {
    std::int32_t toPlay = size;
    filled = OnFillBuffer(Buffer(slot), toPlay);
    Header(slot).dwBufferLength = static_cast<DWORD>(std::clamp(toPlay, 0, size));
  }
  if (filled) ++fillCount_;
  RecountPending();
  return filled;
}

// Filled buffers that never reached the device do not count as pending, so the stream still
// closes once the device has given back every buffer it holds.
void TAudioOut::RecountPending() {
  pendingCount_ = fillCount_ - doneCount_ - unwritten_;
}

// The refilled buffer is written before the stream decides whether it still runs, so a buffer
// filled in the handling of the last one back keeps the device open instead of closing it busy.
// A device that takes the refill after giving a buffer back works: a lost one gives its buffers
// back too, but refuses the refill.
void TAudioOut::HandleReturnedBuffer() {
  ++doneCount_;
  RecountPending();
  const bool filled = RequestFill(ringPos_, StreamSize());
  if (!deviceOpen_) return;  // the fill handler stopped the stream
  if (filled && QueueNext()) {
    DeviceWorked();
  } else if (filled) {
    ++unwritten_;
    RecountPending();
  }
  running_ = pendingCount_ > 0;
  if (!running_) {
    keepRunning_ = false;
    CloseDevice();
  }
}

void TAudioOut::CloseDevice() {
  running_ = false;
  paused_ = false;
  ForEachStreamHeader(
      [this](WAVEHDR* header) { waveOutUnprepareHeader(deviceHandle_, header, sizeof(WAVEHDR)); });
  waveOutClose(deviceHandle_);
  deviceOpen_ = false;
}

void TAudioOut::ResetDevice() {
  waveOutReset(deviceHandle_);
}
