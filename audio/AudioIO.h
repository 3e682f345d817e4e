// Wave streams: a fixed pool of buffers traded with the owner through TBufferEvent, driven by
// the device's messages to a hidden callback window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/Vcl.h"
#include "winmm/mmsystem.h"

// Buffer: the first byte of a sample buffer; Size: its byte count, by reference.
using TBufferEvent = std::function<bool(std::uint8_t* Buffer, std::int32_t& Size)>;

class TAudioIO : public TComponent {
 public:
  explicit TAudioIO(TComponent* AOwner);
  ~TAudioIO() override;

  std::int32_t BufferSize() const;
  void SetBufferSize(std::int32_t bytes);
  std::int32_t NumBuffers() const;
  void SetNumBuffers(std::int32_t count);
  std::int32_t FrameRate() const;
  void SetFrameRate(std::int32_t framesPerSecond);
  bool Stereo() const;
  void SetStereo(bool stereo);
  std::uint16_t Quantization() const;
  void SetQuantization(std::uint16_t bits);
  const WAVEFORMATEX& Format() const;

  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

  const String& ErrorText() const;
  std::int32_t FillCount() const;
  std::int32_t PendingCount() const;
  std::int32_t DoneCount() const;
  bool Running() const;

  virtual void StopNow();
  virtual void StopWhenDrained();
};

class TAudioIn : public TAudioIO {
 public:
  explicit TAudioIn(TComponent* AOwner);
  ~TAudioIn() override;
  // streamRef: the owner's variable that holds this stream.
  bool StartStream(TAudioIn*& streamRef);
  TBufferEvent OnBufferFilled;
};

class TAudioOut : public TAudioIO {
 public:
  explicit TAudioOut(TComponent* AOwner);
  ~TAudioOut() override;
  bool StartStream(TAudioOut*& streamRef);
  bool Paused() const;
  void SetPaused(bool paused);
  TBufferEvent OnFillBuffer;
};
