/*
 * Holds the direction-independent half of a wave stream: a fixed pool of headers and buffers sized
 * from the format settings, the opening steps shared by input and output, and the episode logic
 * that reports device failures and reopens the device on a timer. Format and size setters
 * recompute block alignment and the effective buffer size, and the pool is refitted only while no
 * device holds it. Derived directions supply the device calls through TOpenCalls and the pure
 * virtual close, reset and reopen. Notices are queued and raised later from a message posted to a
 * hidden window, so handlers never run inside a device message or an owner's call.
 */
#include "audio/AudioIO.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/CallbackWindows.h"

namespace {

// Pool memory is allocated so that a failure is reported, not thrown: the stream keeps working
// without the pool and says why in ErrorText. Buffers start silent.
std::unique_ptr<WAVEHDR> NewHeader() {
  // A zero-initialised header, or null when memory runs out; AcquireHeaders turns the null into an
  // error text.
  return std::unique_ptr<WAVEHDR>(new (std::nothrow) WAVEHDR{});
}

std::unique_ptr<std::uint8_t[]> NewBuffer(std::int32_t bytes) {
  // The trailing () zero-fills every byte; a null result is reported by AcquireBuffers.
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]());
}

// The stream's own message: notices are waiting to be raised.
constexpr UINT kNoticesWaiting = 0x0400 + 0x3C1;

// The lookup writes into a fixed MAXERRORLENGTH buffer and strnlen stops at the first NUL or at
// the buffer's end, so the String never reads past it.
String ErrorTextOf(MMRESULT result, MMRESULT (*lookUp)(MMRESULT, char*, UINT)) {
  std::array<char, MAXERRORLENGTH> text{};
  lookUp(result, text.data(), static_cast<UINT>(text.size()));
  return String(text.data(), strnlen(text.data(), text.size()));
}

}  // namespace

// RecalcFormat must run before AcquireBuffers, since it sets effectiveSize_ from wantedSize_ (8192
// bytes with 2-byte mono 16-bit frames stays 8192). A failed allocation does not throw: errorText_
// is set and EnsurePool tries again at open.
TAudioIO::TAudioIO(TComponent* AOwner) : TComponent(AOwner) {
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = 1;
  format_.nSamplesPerSec = 22050;
  format_.wBitsPerSample = 16;
  format_.cbSize = 0;
  RecalcFormat();
  AcquireHeaders();
  AcquireBuffers();
  // The notice message is handled here, outside any device message, which is where RaiseNotices
  // runs.
  noticeWindow_ = AllocateHWnd([this](TMessage& message) {
    if (message.Msg == kNoticesWaiting) RaiseNotices();
  });
  // The timer starts disabled; DeviceFailed enables it, and Retry or SetWanted(false) turns it
  // off.
  retryTimer_ = Own<TTimer>();
  retryTimer_->SetEnabled(false);
  retryTimer_->SetInterval(retryInterval_);
  retryTimer_->OnTimer = [this](TObject*) { Retry(); };
}

TAudioIO::~TAudioIO() {
  DeallocateHWnd(noticeWindow_);
}

std::int32_t TAudioIO::BufferSize() const {
  return effectiveSize_;
}

void TAudioIO::SetBufferSize(std::int32_t bytes) {
  // Below 512 becomes 512; RecalcFormat then rounds down to whole frames, e.g. 8190 bytes with
  // 4-byte frames gives 8188.
  wantedSize_ = std::max(bytes, kMinBufferSize);
  RecalcFormat();
  if (deviceOpen_) return;  // the device holds the pool: it is refitted at the next open
  ReleaseBuffers();
  AcquireBuffers();
}

std::int32_t TAudioIO::NumBuffers() const {
  return numBuffers_;
}
void TAudioIO::SetNumBuffers(std::int32_t count) {
  // Nothing is reallocated here: AcquireBuffers fills only the first numBuffers_ slots, so a
  // raised count is filled by EnsurePool at the next open, as PoolFits then fails.
  numBuffers_ = std::clamp(count, 2, kSlots);
}

std::int32_t TAudioIO::FrameRate() const {
  return static_cast<std::int32_t>(format_.nSamplesPerSec);
}

void TAudioIO::SetFrameRate(std::int32_t framesPerSecond) {
  format_.nSamplesPerSec = static_cast<DWORD>(framesPerSecond);
  RecalcFormat();
}

bool TAudioIO::Stereo() const {
  return format_.nChannels == 2;
}

void TAudioIO::SetStereo(bool stereo) {
  format_.nChannels = stereo ? 2 : 1;
  RecalcFormat();
}

std::uint16_t TAudioIO::Quantization() const {
  return format_.wBitsPerSample;
}

void TAudioIO::SetQuantization(std::uint16_t bits) {
  format_.wBitsPerSample = bits <= 8 ? 8 : 16;
  RecalcFormat();
}

const WAVEFORMATEX& TAudioIO::Format() const {
  return format_;
}
const String& TAudioIO::ErrorText() const {
  return errorText_;
}
std::int32_t TAudioIO::FillCount() const {
  return fillCount_;
}
std::int32_t TAudioIO::PendingCount() const {
  return pendingCount_;
}
std::int32_t TAudioIO::DoneCount() const {
  return doneCount_;
}
bool TAudioIO::Running() const {
  return running_;
}
bool TAudioIO::DeviceOpen() const {
  return deviceOpen_;
}

// Block alignment is bytes per sample times channels: 16-bit stereo gives 2 * 2 = 4, and at 22050
// Hz 88200 bytes per second. Every format setter and SetBufferSize call this, so effectiveSize_
// follows each change.
void TAudioIO::RecalcFormat() {
  format_.nBlockAlign = static_cast<WORD>((format_.wBitsPerSample / 8) * format_.nChannels);
  format_.nAvgBytesPerSec = format_.nBlockAlign * format_.nSamplesPerSec;
  effectiveSize_ = wantedSize_ - wantedSize_ % format_.nBlockAlign;
}

// All or none: the first failure frees the headers already made, which is why EnsurePool only
// needs to test the first slot.
bool TAudioIO::AcquireHeaders() {
  for (auto& header : headers_) {
    header = NewHeader();
    if (!header) {
      ReleaseHeaders();
      errorText_ = "Error allocating wave header memory";
      return false;
    }
  }
  return true;
}

void TAudioIO::ReleaseHeaders() {
  for (auto& header : headers_) header.reset();
}

// Each buffer's byte count is recorded so PoolFits can spot one too small for later settings; on
// failure every buffer is freed, so no partial pool remains.
bool TAudioIO::AcquireBuffers() {
  for (int slot = 0; slot < numBuffers_; ++slot) {
    buffers_[slot] = NewBuffer(effectiveSize_);
    if (!buffers_[slot]) {
      ReleaseBuffers();
      errorText_ = "Error allocating wave buffer memory";
      return false;
    }
    bufferBytes_[slot] = effectiveSize_;
    if (headers_[slot]) headers_[slot]->lpData = reinterpret_cast<char*>(buffers_[slot].get());
  }
  return true;
}

bool TAudioIO::ReleaseBuffers() {
  bool freed = false;
  // Walks every slot rather than numBuffers_, so buffers left over from a larger count are freed
  // too.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!buffers_[slot]) continue;
    buffers_[slot].reset();
    bufferBytes_[slot] = 0;
    freed = true;
  }
  return freed;
}

// The size and count are copied into the stream values here, so setters called while the device is
// open do not change what it runs with; each header is cleared so flags from an earlier open do
// not carry over.
bool TAudioIO::InitHeaders() {
  RecalcFormat();
  streamSize_ = effectiveSize_;
  streamBuffers_ = numBuffers_;
  for (int slot = 0; slot < streamBuffers_; ++slot) {
    Header(slot) = WAVEHDR{};
    Header(slot).lpData = reinterpret_cast<char*>(Buffer(slot));
    Header(slot).dwBufferLength = static_cast<DWORD>(streamSize_);
  }
  return true;
}

String TAudioIO::OutputErrorText(MMRESULT result) {
  return ErrorTextOf(result, waveOutGetErrorTextA);
}

String TAudioIO::InputErrorText(MMRESULT result) {
  return ErrorTextOf(result, waveInGetErrorTextA);
}

// Every header must exist, but only the first numBuffers_ buffers, each at least effectiveSize_
// bytes; a larger buffer from an earlier setting still fits.
bool TAudioIO::PoolFits() const {
  const auto present = [](const auto& block) { return block != nullptr; };
  if (!std::all_of(headers_.begin(), headers_.end(), present)) return false;
  for (int slot = 0; slot < numBuffers_; ++slot) {
    if (!buffers_[slot] || bufferBytes_[slot] < effectiveSize_) return false;
  }
  return true;
}

// A pool lost to a failed allocation, or too small for settings written since, is acquired
// again here, while no device holds it.
bool TAudioIO::EnsurePool() {
  if (PoolFits()) return true;
  if (!headers_[0] && !AcquireHeaders()) return false;
  if (PoolFits()) return true;
  // Buffers are always replaced as a whole set, including any that still fit.
  ReleaseBuffers();
  return AcquireBuffers();
}

// Order matters: the pool is checked before any window is made, headers are initialised only after
// the device opens and before they are prepared, and a prepare failure closes the device through
// CloseDevice because deviceOpen_ is already set. Counters are reset only once every header is
// prepared.
bool TAudioIO::OpenSteps(const TOpenCalls& calls) {
  if (deviceOpen_) {
    errorText_ = calls.alreadyOpenText;
    return false;
  }
  if (!EnsurePool()) return false;
  ringPos_ = 0;
  // Windows no longer needed are destroyed before the new one is made; the current pointer is
  // cleared if it was among them.
  ReleaseFinishedWindows();
  callbackWindow_ = calls.newWindow();
  const MMRESULT opened = calls.open(callbackWindow_->Callback());
  if (opened != MMSYSERR_NOERROR) {
    errorText_ = calls.errorText(opened);
    // No device was opened, so nothing is closed; the failure starts or continues an episode.
    DeviceFailed(TDeviceStage::Open, opened);
    return false;
  }
  deviceOpen_ = true;
  callbackWindow_->DeviceAttached();
  InitHeaders();
  for (int slot = 0; slot < streamBuffers_; ++slot) {
    const MMRESULT prepared = calls.prepare(&Header(slot));
    if (prepared != MMSYSERR_NOERROR) {
      errorText_ = calls.errorText(prepared);
      CloseDevice();
      DeviceFailed(TDeviceStage::Open, prepared);
      return false;
    }
  }
  pendingCount_ = 0;
  doneCount_ = 0;
  fillCount_ = 0;
  keepRunning_ = true;
  running_ = true;
  return true;
}

void TAudioIO::ForEachStreamHeader(const std::function<void(WAVEHDR*)>& action) {
  for (int slot = 0; slot < streamBuffers_; ++slot) action(&Header(slot));
}

void TAudioIO::BufferReturned(TCallBackWin* from) {
  // Returns through an older window, or after the device closed, are dropped.
  if (from != callbackWindow_ || !deviceOpen_) return;
  HandleReturnedBuffer();
}

// Windows of earlier opens are kept until nothing more can reach them, so their close reports
// still raise OnStop; never one whose handler is running.
void TAudioIO::ReleaseFinishedWindows() {
  // Disposable windows are collected first and destroyed in a second loop, so the index walk never
  // runs while components are being destroyed.
  std::vector<TCallBackWin*> finished;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* window = dynamic_cast<TCallBackWin*>(Components(i));
    if (window != nullptr && window->Disposable()) finished.push_back(window);
  }
  for (TCallBackWin* window : finished) {
    if (window == callbackWindow_) callbackWindow_ = nullptr;
    DestroyOwned(window);
  }
}

// Negative values become 0; a zero interval also stops a pending retry, and DeviceFailed then
// never enables the timer.
void TAudioIO::SetRetryInterval(int milliseconds) {
  retryInterval_ = std::max(milliseconds, 0);
  retryTimer_->SetInterval(retryInterval_);
  if (retryInterval_ == 0) retryTimer_->SetEnabled(false);
}

void TAudioIO::StopNow() {
  // Clearing wanted_ first also disables the timer, so a failure during the halt reports nothing.
  SetWanted(false);
  Halt();
}

void TAudioIO::StopWhenDrained() {
  SetWanted(false);
  // The device stays open: with keepRunning_ false no returned buffer is handed to the owner, and
  // the direction closes it when none is pending.
  if (deviceOpen_) keepRunning_ = false;
}

void TAudioIO::Halt() {
  if (!deviceOpen_) return;
  running_ = false;
  keepRunning_ = false;
  // The reset comes before the close so the device gives every buffer back first.
  ResetDevice();
  CloseDevice();
}

void TAudioIO::SetWanted(bool wanted) {
  wanted_ = wanted;
  if (!wanted) retryTimer_->SetEnabled(false);
}

void TAudioIO::DeviceFailed(TDeviceStage stage, MMRESULT result) {
  // Every failure while the owner wants the stream re-enables the timer, but only the first of an
  // episode notifies, Error then Stopped; an open failure followed by two failed retries gives one
  // Error and one Stopped.
  if (!wanted_) return;
  if (retryInterval_ > 0) retryTimer_->SetEnabled(true);  // every interval from this failure on
  if (faulted_) return;
  faulted_ = true;
  Notify(TNotice::Error, DeviceFaultText(IsOutput(), stage, result));
  Notify(TNotice::Stopped);
}

void TAudioIO::DeviceWorked() {
  // Only a success after a failure raises Resumed, so a stream that never failed stays quiet.
  if (!faulted_) return;
  faulted_ = false;
  Notify(TNotice::Resumed);
}

// A stream the owner started again meanwhile needs nothing; one still winding down from its
// failure is closed first, since the device it holds is of no more use.
void TAudioIO::Retry() {
  if (!wanted_ || (deviceOpen_ && keepRunning_)) {
    retryTimer_->SetEnabled(false);
    return;
  }
  // A stream still open but no longer delivering is closed so that Reopen finds the device free.
  if (deviceOpen_) Halt();
  // A failed Reopen leaves the timer running, so the next tick tries again.
  if (Reopen()) retryTimer_->SetEnabled(false);
}

void TAudioIO::Notify(TNotice notice, const String& text) {
  // A message is posted only when the queue goes from empty, so notices added before it is handled
  // ride on the same message.
  if (notices_.empty()) PostMessage(noticeWindow_, kNoticesWaiting, 0, 0);
  notices_.emplace_back(notice, text);
}

void TAudioIO::RaiseNotices() {
  std::vector<std::pair<TNotice, String>> waiting;
  // The queue is swapped out before any handler runs, so a notice raised from a handler lands in a
  // fresh queue and posts its own message.
  waiting.swap(notices_);
  for (const auto& [notice, text] : waiting) {
    if (notice == TNotice::Error && OnDeviceError) OnDeviceError(this, text);
    if (notice == TNotice::Stopped && OnDeliveryStopped) OnDeliveryStopped(this);
    if (notice == TNotice::Resumed && OnDeliveryResumed) OnDeliveryResumed(this);
  }
}
