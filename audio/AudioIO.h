// Wave streams: a fixed pool of buffers traded with the owner through TBufferEvent, driven by
// the device's messages to a hidden callback window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "audio/DeviceFault.h"
#include "vcl/Vcl.h"
#include "winmm/mmsystem.h"

// Buffer: the first byte of a sample buffer; Size: its byte count, by reference.
using TBufferEvent = std::function<bool(std::uint8_t* Buffer, std::int32_t& Size)>;
// Text: what failed, in words a user can act on.
using TDeviceErrorEvent = std::function<void(TObject* Sender, const String& Text)>;

class TCallBackWin;
class TCallBackWinIn;
class TCallBackWinOut;

class TAudioIO : public TComponent {
 public:
  static constexpr int kSlots = 4;  // the pool: header and buffer slots
  static constexpr std::int32_t kMinBufferSize = 512;

  explicit TAudioIO(TComponent* AOwner);
  ~TAudioIO() override;

  // Reads the effective size: the last size written, at least 512, in whole frames.
  std::int32_t BufferSize() const;
  void SetBufferSize(std::int32_t bytes);
  std::int32_t NumBuffers() const;
  void SetNumBuffers(std::int32_t count);  // clamped to 2..4
  std::int32_t FrameRate() const;
  void SetFrameRate(std::int32_t framesPerSecond);
  bool Stereo() const;
  void SetStereo(bool stereo);
  std::uint16_t Quantization() const;
  void SetQuantization(std::uint16_t bits);  // up to 8 gives 8, more gives 16
  const WAVEFORMATEX& Format() const;

  // Raised with the callback window as the sender when the device reports open / close.
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

  const String& ErrorText() const;
  std::int32_t FillCount() const;
  std::int32_t PendingCount() const;
  std::int32_t DoneCount() const;
  bool Running() const;
  bool DeviceOpen() const;

  // At once: the device gives back every buffer and closes.
  void StopNow();
  // No buffer is handed to the owner any more; the device closes when the last one is back.
  void StopWhenDrained();

  // Failures of the device. Once the owner has started the stream, and until it stops it, every
  // failure of the device (it cannot be opened or started, a buffer is refused, it went away)
  // begins an episode: OnDeviceError is raised once with the direction, the device's name and
  // the sound system's reason, then OnDeliveryStopped. While the episode lasts the stream
  // reopens the device every RetryInterval ms, asking the owner for buffers as at a start, and
  // raises nothing more; when a buffer has gone through the device again, OnDeliveryResumed
  // ends the episode. Each is raised from a message of the stream's own, never inside a call
  // of the owner's or inside a device message, so a handler may show a modal box.
  TDeviceErrorEvent OnDeviceError;
  TNotifyEvent OnDeliveryStopped;
  TNotifyEvent OnDeliveryResumed;
  static constexpr int kRetryInterval = 2000;  // ms
  int RetryInterval() const { return retryInterval_; }
  void SetRetryInterval(int milliseconds);  // 0: never reopen
  // Within an episode: the device failed and has not worked since.
  bool Faulted() const { return faulted_; }

 protected:
  void RecalcFormat();
  bool AcquireHeaders();
  void ReleaseHeaders();
  bool AcquireBuffers();
  bool ReleaseBuffers();  // true when at least one buffer was freed
  bool InitHeaders();
  static String OutputErrorText(MMRESULT result);
  static String InputErrorText(MMRESULT result);

  // What opening a device takes in one direction.
  struct TOpenCalls {
    const char* alreadyOpenText;
    std::function<TCallBackWin*()> newWindow;  // a fresh callback window, owned by the stream
    std::function<MMRESULT(DWORD_PTR callbackWindow)> open;
    std::function<MMRESULT(WAVEHDR*)> prepare;
    String (*errorText)(MMRESULT);
  };
  // The opening steps common to both directions; on false ErrorText says why and the device
  // is closed again.
  bool OpenSteps(const TOpenCalls& calls);
  virtual void CloseDevice() = 0;
  void ForEachStreamHeader(const std::function<void(WAVEHDR*)>& action);

  // The owner starts or stops wanting the stream to run.
  void SetWanted(bool wanted);
  // A device call failed with `result`: the first failure of an episode is reported and, while
  // the owner wants the stream, the device is reopened later.
  void DeviceFailed(TDeviceStage stage, MMRESULT result);
  // A buffer went through the device: an episode ends.
  void DeviceWorked();
  virtual bool IsOutput() const = 0;
  // Closes at once, as StopNow does, without the owner's stop.
  void Halt();
  // The device gives back every buffer it holds, at once.
  virtual void ResetDevice() = 0;
  // Opens and starts again with the reference of the owner's last StartStream.
  virtual bool Reopen() = 0;

  WAVEHDR& Header(int slot) { return *headers_[slot]; }
  std::uint8_t* Buffer(int slot) { return buffers_[slot].get(); }
  // The size and count the open device runs with: settings written while a stream runs take
  // effect at its next open, so the buffers the device holds never change under it.
  std::int32_t StreamSize() const { return streamSize_; }
  std::int32_t StreamBuffers() const { return streamBuffers_; }
  void AdvanceRing() { ringPos_ = (ringPos_ + 1) % streamBuffers_; }
  TCallBackWin* CurrentWindow() const { return callbackWindow_; }

  WAVEFORMATEX format_{};
  UINT deviceId_ = WAVE_MAPPER;
  std::int32_t ringPos_ = 0;
  bool keepRunning_ = false;
  String errorText_;
  bool running_ = false;
  std::int32_t fillCount_ = 0;
  std::int32_t pendingCount_ = 0;
  std::int32_t doneCount_ = 0;
  bool deviceOpen_ = false;

 private:
  friend class TCallBackWin;
  enum class TNotice { Error, Stopped, Resumed };
  void Notify(TNotice notice, const String& text = {});
  void RaiseNotices();
  void Retry();

  // A buffer came back through `from`. Acted on only when `from` is the window of the open
  // device: a closed or replaced device's late returns must not touch the stream.
  void BufferReturned(TCallBackWin* from);
  virtual void HandleReturnedBuffer() = 0;
  bool PoolFits() const;
  bool EnsurePool();
  void ReleaseFinishedWindows();

  std::int32_t effectiveSize_ = 0;
  std::int32_t wantedSize_ = 8192;
  std::int32_t numBuffers_ = kSlots;
  std::array<std::unique_ptr<WAVEHDR>, kSlots> headers_;
  std::array<std::unique_ptr<std::uint8_t[]>, kSlots> buffers_;
  std::array<std::int32_t, kSlots> bufferBytes_{};
  std::int32_t streamSize_ = 0;
  std::int32_t streamBuffers_ = kSlots;
  TCallBackWin* callbackWindow_ = nullptr;

  bool wanted_ = false;
  bool faulted_ = false;
  int retryInterval_ = kRetryInterval;
  TTimer* retryTimer_ = nullptr;
  HWND noticeWindow_ = NullHwnd;
  std::vector<std::pair<TNotice, String>> notices_;  // waiting for the notice message
};

class TAudioIn : public TAudioIO {
 public:
  explicit TAudioIn(TComponent* AOwner);
  ~TAudioIn() override;
  // streamRef: the owner's variable that holds this stream.
  bool StartStream(TAudioIn*& streamRef);
  TBufferEvent OnBufferFilled;

  TCallBackWinIn* CallbackWindow() const;
  HWAVEIN DeviceHandle() const { return deviceHandle_; }

 protected:
  virtual bool DeliverBlock(std::uint8_t* buffer, std::int32_t size);
  bool IsOutput() const override { return false; }
  void ResetDevice() override;
  bool Reopen() override;
  void CloseDevice() override;
  virtual bool OpenDevice(TAudioIn*& streamRef);
  bool BeginRecording();
  bool QueueNext();

 private:
  void HandleReturnedBuffer() override;

  std::int32_t returnPos_ = 0;  // slot the device hands back next
  HWAVEIN deviceHandle_ = nullptr;
  TAudioIn** streamRef_ = nullptr;  // the owner's variable of the last StartStream
};

class TAudioOut : public TAudioIO {
 public:
  explicit TAudioOut(TComponent* AOwner);
  ~TAudioOut() override;
  bool StartStream(TAudioOut*& streamRef);
  bool Paused() const;
  void SetPaused(bool paused);
  TBufferEvent OnFillBuffer;

  TCallBackWinOut* CallbackWindow() const;
  HWAVEOUT DeviceHandle() const { return deviceHandle_; }

 protected:
  virtual bool RequestFill(int slot, std::int32_t size);
  bool IsOutput() const override { return true; }
  void ResetDevice() override;
  bool Reopen() override;
  void CloseDevice() override;
  virtual bool OpenDevice(TAudioOut*& streamRef);
  bool BeginPlayback();
  bool QueueNext();

 private:
  void HandleReturnedBuffer() override;
  void RecountPending();

  bool paused_ = false;
  std::int32_t primed_ = 0;     // buffers filled at open, in slot order, before the first refusal
  std::int32_t unwritten_ = 0;  // buffers filled whose write failed: they never reach the device
  HWAVEOUT deviceHandle_ = nullptr;
  TAudioOut** streamRef_ = nullptr;  // the owner's variable of the last StartStream
};
