#include "audio/AudioIO.h"
#include "audio/CallbackWindows.h"

TAudioIn::TAudioIn(TComponent* AOwner) : TAudioIO(AOwner) {}

TAudioIn::~TAudioIn() {
  StopNow();
}

bool TAudioIn::StartStream(TAudioIn*& streamRef) {
  streamRef_ = &streamRef;
  SetWanted(true);
  return Reopen();
}

bool TAudioIn::Reopen() {
  return streamRef_ != nullptr && OpenDevice(*streamRef_) && BeginRecording();
}

TCallBackWinIn* TAudioIn::CallbackWindow() const {
  return static_cast<TCallBackWinIn*>(CurrentWindow());
}

bool TAudioIn::OpenDevice(TAudioIn*& streamRef) {
  return OpenSteps({
      .alreadyOpenText = "Wave Input device is already open",
      .newWindow = [&]() -> TCallBackWin* { return Own<TCallBackWinIn>(streamRef); },
      .open =
          [this](DWORD_PTR window) {
            return waveInOpen(&deviceHandle_, deviceId_, &format_, window, 0,
                              CALLBACK_WINDOW | WAVE_ALLOWSYNC);
          },
      .prepare =
          [this](WAVEHDR* header) {
            return waveInPrepareHeader(deviceHandle_, header, sizeof(WAVEHDR));
          },
      .errorText = InputErrorText,
  });
}

// Recording starts before the first buffer is added: what arrives before it is dropped.
bool TAudioIn::BeginRecording() {
  const MMRESULT started = waveInStart(deviceHandle_);
  if (started != MMSYSERR_NOERROR) {
    CloseDevice();
    errorText_ = "Error starting wave record: " + InputErrorText(started);
    DeviceFailed(TDeviceStage::Start, started);
    return false;
  }
  running_ = true;
  returnPos_ = 0;
  for (int i = 0; i < StreamBuffers(); ++i) {
    if (!QueueNext()) {
      CloseDevice();
      return false;
    }
  }
  return true;
}

bool TAudioIn::QueueNext() {
  WAVEHDR& header = Header(ringPos_);
  header.dwFlags = WHDR_PREPARED;
  const MMRESULT added = waveInAddBuffer(deviceHandle_, &header, sizeof(WAVEHDR));
  if (added != MMSYSERR_NOERROR) {
    errorText_ = InputErrorText(added);
    keepRunning_ = false;  // winds down as StopWhenDrained does, while the owner still wants it
    DeviceFailed(TDeviceStage::Transfer, added);
    return false;
  }
  AdvanceRing();
  ++pendingCount_;
  return true;
}

bool TAudioIn::DeliverBlock(std::uint8_t* buffer, std::int32_t size) {
  if (!keepRunning_) return false;
  bool accepted = true;
  if (OnBufferFilled) {
    std::int32_t offered = size;
    accepted = OnBufferFilled(buffer, offered);
  }
  if (accepted) ++fillCount_;
  return accepted;
}

// Buffers come back in the order they were added, which is slot order around the ring, so the
// block delivered is the one the device just returned even after a refused block left the
// ring position behind. A block given back before it was full was cut short by a failure of
// the device: it is not handed over as if it were sound, but added again, which shows whether
// the device still works.
void TAudioIn::HandleReturnedBuffer() {
  ++doneCount_;
  --pendingCount_;
  running_ = pendingCount_ > 0;
  const int slot = returnPos_;
  returnPos_ = (returnPos_ + 1) % StreamBuffers();
  const bool whole = Header(slot).dwBytesRecorded >= static_cast<DWORD>(StreamSize());
  if (whole) DeviceWorked();
  const bool accepted = whole ? DeliverBlock(Buffer(slot), StreamSize()) : keepRunning_;
  if (!deviceOpen_) return;  // the block handler stopped the stream
  if (accepted) QueueNext();
  if (!running_) {
    keepRunning_ = false;
    CloseDevice();
  }
}

void TAudioIn::CloseDevice() {
  running_ = false;
  ForEachStreamHeader(
      [this](WAVEHDR* header) { waveInUnprepareHeader(deviceHandle_, header, sizeof(WAVEHDR)); });
  waveInReset(deviceHandle_);
  waveInClose(deviceHandle_);
  deviceOpen_ = false;
}

void TAudioIn::ResetDevice() {
  waveInReset(deviceHandle_);
}
