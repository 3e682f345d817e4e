/*
 * Runs one worker thread per open device that takes the queued headers in order and moves at most
 * kStepFrames frames per step through Move, dropping the mutex for the transfer itself. Calls that
 * must touch the port or hand headers back (Pause, Reset, StopRecording, MarkLost) first bump the
 * epoch so an in-flight result is ignored, then park the worker outside the port. A header that is
 * finished gets WHDR_DONE, raises completed_ and is reported to the callback window. Start must
 * come first; Close and Shutdown join the worker, and a second stop does nothing.
 */
#include "winmm/WaveDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace winmm {
namespace {

// Frames moved per step of the worker: small enough that a stop never waits long, large enough
// that the per-step cost stays negligible.
constexpr int kStepFrames = 1024;

// How long the virtual card's manual clock waits for the completions it asked for.
constexpr auto kCompletionWait = std::chrono::seconds(5);

// The window messages for one direction: opened, header finished, closed.
struct Messages {
  UINT open, done, close;
};
// Index 0 serves output and index 1 input, the order MessagesOf relies on.
constexpr Messages kMessages[] = {
    {MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE},
    {MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_CLOSE},
};

const Messages& MessagesOf(Direction direction) {
  return kMessages[direction == Direction::Output ? 0 : 1];
}

// Starts with both 16-bit halves at their maximum; it is one value shared by every output device.
std::atomic<DWORD> volume{0xFFFFFFFFu};

}  // namespace

DWORD DeviceVolume() {
  return volume.load();
}
void SetDeviceVolume(DWORD value) {
  volume.store(value);
}

// Messages are posted only when the open flags ask for a window callback; otherwise Post returns
// without doing anything.
WaveDevice::WaveDevice(Direction direction, std::string name, const WAVEFORMATEX& format,
                       DWORD_PTR callback, DWORD flags)
    : direction_(direction),
      name_(std::move(name)),
      format_(format),
      callback_(callback),
      notify_((flags & CALLBACK_WINDOW) != 0) {}

WaveDevice::~WaveDevice() = default;

// The handle is stored before the thread exists so the open message already carries it. The wait
// on running_ makes Start return only after Run has posted that message.
void WaveDevice::Start(std::uintptr_t handle) {
  std::unique_lock lock(mutex_);
  handle_ = handle;
  worker_ = std::thread([this] { Run(); });
  changed_.wait(lock, [this] { return running_; });
}

// Only a buffer with no data pointer is refused; its length is not checked here.
MMRESULT WaveDevice::Prepare(WAVEHDR* header) {
  std::lock_guard lock(mutex_);
  if (header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::Unprepare(WAVEHDR* header) {
  std::lock_guard lock(mutex_);
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// Clearing WHDR_DONE and dwBytesRecorded lets a header be queued again after an earlier
// completion.
MMRESULT WaveDevice::Queue(WAVEHDR* header) {
  std::lock_guard lock(mutex_);
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  if (lost_) return WAVERR_DEVICELOST;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  queue_.push_back(header);
  // An input worker with nothing to fill waits in its port; a buffer to fill ends that wait.
  if (direction_ == Direction::Input) WakePort();
  // Wakes a worker that is waiting in Run because the queue was empty.
  changed_.notify_all();
  return MMSYSERR_NOERROR;
}

// The queue check holds the lock, but StopWorker is called after the lock is released because
// joining while holding it would block a worker that needs the lock to leave its loop.
MMRESULT WaveDevice::Close() {
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) return WAVERR_STILLPLAYING;
  }
  StopWorker(true);
  return MMSYSERR_NOERROR;
}

void WaveDevice::Shutdown() {
  StopWorker(false);
}

// The joinable check makes a second stop (Close followed by the destructor's Shutdown) return at
// once.
void WaveDevice::StopWorker(bool announce) {
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) return;
    closing_ = true;
    announceClose_ = announce;
    // A worker blocked inside the port would never see closing_; waking the port lets it return
    // and check.
    WakePort();
    changed_.notify_all();
  }
  // Joined outside the lock so the worker can take it, post the close message and exit.
  worker_.join();
}

// Keeps the first reason given. The order matters: the epoch bump makes the worker drop its
// current transfer, parking keeps the port idle, and only then are the headers returned.
void WaveDevice::MarkLost(const std::string& reason) {
  std::unique_lock lock(mutex_);
  if (!lost_) lossReason_ = reason;
  lost_ = true;
  ForgetTransfer();
  ParkWorker(lock);
  ReturnQueued();
}

std::string WaveDevice::LossReason() {
  std::lock_guard lock(mutex_);
  return lossReason_;
}

// Subtracts the bytes already moved from the front header. Example: two 4096-byte headers,
// nBlockAlign 4, position_ 1024 gives 8192 - 1024 = 7168 bytes, which is 1792 frames; the max
// keeps an empty queue at 0.
long long WaveDevice::FramesOfNext(int count, int* headers, std::uint64_t* completed) {
  std::lock_guard lock(mutex_);
  *completed = completed_;
  *headers = std::min(count, static_cast<int>(queue_.size()));
  long long bytes = -static_cast<long long>(position_);
  for (int index = 0; index < *headers; ++index) bytes += queue_[index]->dwBufferLength;
  return std::max(0LL, bytes / format_.nBlockAlign);
}

// Returns the completions counted from `from`, capped at `target`, even if the wait timed out.
// Example: from 3, target 5, completed_ 4 after five seconds gives 1.
int WaveDevice::WaitForCompleted(std::uint64_t from, std::uint64_t target) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kCompletionWait, [&] { return completed_ >= target || lost_; });
  return static_cast<int>(std::min(completed_, target) - from);
}

int WaveDevice::QueuedCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

bool WaveDevice::Flowing() {
  std::lock_guard lock(mutex_);
  return !lost_ && FlowingLocked();
}

// Wakes the port every 20 ms until the worker leaves Move. While parking_ is above zero the wait
// predicate in Run stays false, so the worker cannot start another transfer. The final notify lets
// it resume once all parkers are done.
void WaveDevice::ParkWorker(std::unique_lock<std::mutex>& lock) {
  ++parking_;  // keeps the worker from going straight back into the port
  while (busy_) {
    WakePort();
    changed_.wait_for(lock, std::chrono::milliseconds(20));
  }
  --parking_;
  changed_.notify_all();
}

void WaveDevice::ReturnQueued() {
  while (!queue_.empty()) CompleteFront();
}

// A position_ above zero means at least one frame reached the front header.
void WaveDevice::ReturnPartialFront() {
  if (!queue_.empty() && position_ > 0) CompleteFront();
}

// Only input reports position_ as bytes recorded. position_ is reset so the next header starts at
// its first byte.
void WaveDevice::CompleteFront() {
  WAVEHDR* header = queue_.front();
  queue_.pop_front();
  if (direction_ == Direction::Input) header->dwBytesRecorded = position_;
  position_ = 0;
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  ++completed_;
  Post(MessagesOf(direction_).done, header);
  changed_.notify_all();
}

void WaveDevice::Post(UINT message, WAVEHDR* header) {
  if (!notify_) return;
  PostMessage(static_cast<HWND>(callback_), message, static_cast<WPARAM>(handle_),
              reinterpret_cast<LPARAM>(header));
}

// The open message is posted under the lock, before running_ releases Start.
void WaveDevice::Run() {
  std::unique_lock lock(mutex_);
  Post(MessagesOf(direction_).open, nullptr);
  running_ = true;
  changed_.notify_all();
  const DWORD align = format_.nBlockAlign;
  for (;;) {
    // Output needs a queued header to move anything; input flows without one.
    changed_.wait(lock, [this] {
      return closing_ || (parking_ == 0 && !lost_ && FlowingLocked() &&
                          (!queue_.empty() || direction_ == Direction::Input));
    });
    if (closing_) break;
    // Input with no buffer queued still drains the device, so nothing stale piles up there.
    WAVEHDR* header = queue_.empty() ? nullptr : queue_.front();
    std::uint8_t* data = nullptr;
    // With no header, data stays null and a full step is drained from the device.
    int frames = kStepFrames;
    if (header != nullptr) {
      // Counts whole frames only, so trailing bytes are never moved. Example: 4098 bytes with
      // align 4 gives 1024 frames. A zero-length buffer completes at once.
      const DWORD left = header->dwBufferLength / align - position_ / align;
      if (left == 0) {
        CompleteFront();
        continue;
      }
      data = reinterpret_cast<std::uint8_t*>(header->lpData) + position_;
      frames = static_cast<int>(std::min<DWORD>(left, kStepFrames));
    }
    // The epoch is captured before unlocking. If Reset or MarkLost bumps it during Move, the
    // frames moved no longer belong to this header.
    const std::uint64_t epoch = epoch_;
    busy_ = true;
    lock.unlock();
    const Transfer moved = Move(data, frames);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    // A failed transfer marks the device lost and returns every queued header.
    if (moved.lost) {
      lost_ = true;
      lossReason_ = moved.reason;
      ReturnQueued();
      continue;
    }
    if (header == nullptr || epoch != epoch_) continue;
    position_ += static_cast<DWORD>(moved.frames) * align;
    // Completes the header once its last whole frame has been moved.
    if (header->dwBufferLength / align == position_ / align) CompleteFront();
  }
  // Only Close asks for the close message; Shutdown stops the worker without posting it.
  if (announceClose_) Post(MessagesOf(direction_).close, nullptr);
}

OutputDevice::OutputDevice(std::string name, const WAVEFORMATEX& format, DWORD_PTR callback,
                           DWORD flags, std::unique_ptr<OutputPort> port)
    : WaveDevice(Direction::Output, std::move(name), format, callback, flags),
      port_(std::move(port)) {}

OutputDevice::~OutputDevice() {
  Shutdown();
}

// paused_ is set before parking, so the parked worker's wait predicate fails and it does not
// re-enter the port before Pause(true) reaches it.
MMRESULT OutputDevice::Pause() {
  std::unique_lock lock(mutex_);
  if (lost_) return WAVERR_DEVICELOST;
  if (paused_) return MMSYSERR_NOERROR;
  paused_ = true;
  ParkWorker(lock);
  port_->Pause(true);
  return MMSYSERR_NOERROR;
}

// The notify lets the waiting worker see that output is flowing again.
MMRESULT OutputDevice::Restart() {
  std::lock_guard lock(mutex_);
  if (lost_) return WAVERR_DEVICELOST;
  if (!paused_) return MMSYSERR_NOERROR;
  paused_ = false;
  port_->Pause(false);
  changed_.notify_all();
  return MMSYSERR_NOERROR;
}

// Also works on a lost device, but then leaves the port alone and only returns the headers.
MMRESULT OutputDevice::Reset() {
  std::unique_lock lock(mutex_);
  ForgetTransfer();
  ParkWorker(lock);
  if (!lost_) port_->Discard();
  ReturnQueued();
  return MMSYSERR_NOERROR;
}

Transfer OutputDevice::Move(std::uint8_t* data, int frames) {
  return port_->Play(data, frames);
}

InputDevice::InputDevice(std::string name, const WAVEFORMATEX& format, DWORD_PTR callback,
                         DWORD flags, std::unique_ptr<InputPort> port)
    : WaveDevice(Direction::Input, std::move(name), format, callback, flags),
      port_(std::move(port)) {}

InputDevice::~InputDevice() {
  Shutdown();
}

// started_ is set only if the port started; the notify releases the worker waiting for input to
// flow.
MMRESULT InputDevice::StartRecording() {
  std::lock_guard lock(mutex_);
  if (lost_) return WAVERR_DEVICELOST;
  if (started_) return MMSYSERR_NOERROR;
  const MMRESULT result = port_->Start();
  if (result == MMSYSERR_NOERROR) started_ = true;
  changed_.notify_all();
  return result;
}

// The port is stopped only after parking. The partly filled front header comes back with its
// recorded bytes; the other headers stay queued.
MMRESULT InputDevice::StopRecording() {
  std::unique_lock lock(mutex_);
  if (!started_) return MMSYSERR_NOERROR;
  started_ = false;
  ParkWorker(lock);
  if (!lost_) port_->Stop();
  ReturnPartialFront();
  return MMSYSERR_NOERROR;
}

// The earlier state is saved before clearing it, so the port is stopped only if it was started.
MMRESULT InputDevice::Reset() {
  std::unique_lock lock(mutex_);
  const bool wasStarted = started_;
  started_ = false;
  ForgetTransfer();
  ParkWorker(lock);
  if (wasStarted && !lost_) port_->Stop();
  ReturnQueued();
  return MMSYSERR_NOERROR;
}

Transfer InputDevice::Move(std::uint8_t* data, int frames) {
  return port_->Record(data, frames);
}

}  // namespace winmm
