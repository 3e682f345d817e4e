// Open wave devices: the queue of headers the program hands over, the worker thread that moves
// their frames through a backend port, and the messages to the callback window. Internal to
// the wave service.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "winmm/SoundSystem.h"
#include "winmm/mmsystem.h"

namespace winmm {

// The volume of output device 0 (low word left, high word right); every output device, open
// now or later, plays through it.
DWORD DeviceVolume();
void SetDeviceVolume(DWORD volume);

enum class Direction { Output, Input };

// The user-interface thread calls the public members; the worker runs Run(). One lock guards the
// queue, the headers in it and the flags; the port is used by the worker while `busy_` and by
// the other thread only while the worker is parked outside it.
class WaveDevice {
 public:
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;
  virtual ~WaveDevice();

  // Starts the worker and returns once it has posted the open message.
  void Start(std::uintptr_t handle);

  MMRESULT Prepare(WAVEHDR* header);
  MMRESULT Unprepare(WAVEHDR* header);
  MMRESULT Queue(WAVEHDR* header);
  // Fails while headers are queued; otherwise stops the worker, which posts the close message.
  MMRESULT Close();
  // At program exit: stops the worker without posting anything.
  void Shutdown();

  // The device is gone: every queued header comes back, later transfers fail.
  void MarkLost(const std::string& reason);
  // The sound system's words for the loss; empty while the device is not lost.
  std::string LossReason();
  // The device's name as its user knows it.
  const std::string& Name() const { return name_; }

  // For the virtual card's manual clock: the frames still to move for the next `count` queued
  // headers (*headers: how many there are; *completed: headers completed so far), and a
  // bounded wait until `target` headers have completed; returns how many completed meanwhile.
  long long FramesOfNext(int count, int* headers, std::uint64_t* completed);
  int WaitForCompleted(std::uint64_t from, std::uint64_t target);
  int QueuedCount();
  // Whether frames move now (output not paused, input started, device not lost).
  bool Flowing();

 protected:
  WaveDevice(Direction direction, std::string name, const WAVEFORMATEX& format, DWORD_PTR callback,
             DWORD flags);

  // With the device unlocked: moves up to `frames` frames between `data` and the port.
  virtual Transfer Move(std::uint8_t* data, int frames) = 0;
  virtual void WakePort() = 0;
  // Under the lock: output plays unless paused, input records once started.
  virtual bool FlowingLocked() const = 0;

  // Under the lock: waits until the worker is outside the port.
  void ParkWorker(std::unique_lock<std::mutex>& lock);
  // Under the lock: gives every queued header back (input: with what it recorded so far).
  void ReturnQueued();
  // Under the lock: the transfer under way no longer counts for the header it was for.
  void ForgetTransfer() { ++epoch_; }
  // Under the lock: hands the front header back if it holds anything.
  void ReturnPartialFront();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool lost_ = false;
  std::string lossReason_;

 private:
  void Run();
  void CompleteFront();
  void Post(UINT message, WAVEHDR* header);
  void StopWorker(bool announce);

  const Direction direction_;
  const std::string name_;
  const WAVEFORMATEX format_;
  const DWORD_PTR callback_;
  const bool notify_;
  std::uintptr_t handle_ = 0;

  std::deque<WAVEHDR*> queue_;
  DWORD position_ = 0;  // bytes of the front header already moved
  std::uint64_t epoch_ = 0;
  std::uint64_t completed_ = 0;
  bool busy_ = false;
  int parking_ = 0;  // callers waiting in ParkWorker
  bool running_ = false;
  bool closing_ = false;
  bool announceClose_ = true;
  std::thread worker_;
};

class OutputDevice final : public WaveDevice {
 public:
  OutputDevice(std::string name, const WAVEFORMATEX& format, DWORD_PTR callback, DWORD flags,
               std::unique_ptr<OutputPort> port);
  ~OutputDevice() override;
  MMRESULT Pause();
  MMRESULT Restart();
  // Stops playing and gives every queued header back, in order.
  MMRESULT Reset();

 private:
  Transfer Move(std::uint8_t* data, int frames) override;
  void WakePort() override { port_->Wake(); }
  bool FlowingLocked() const override { return !paused_; }

  std::unique_ptr<OutputPort> port_;
  bool paused_ = false;
};

class InputDevice final : public WaveDevice {
 public:
  InputDevice(std::string name, const WAVEFORMATEX& format, DWORD_PTR callback, DWORD flags,
              std::unique_ptr<InputPort> port);
  ~InputDevice() override;
  MMRESULT StartRecording();
  // Hands back the header being filled, if it holds anything; the others wait for a restart.
  MMRESULT StopRecording();
  // Stops recording and gives every queued header back, in order.
  MMRESULT Reset();

 private:
  Transfer Move(std::uint8_t* data, int frames) override;
  void WakePort() override { port_->Wake(); }
  bool FlowingLocked() const override { return started_; }

  std::unique_ptr<InputPort> port_;
  bool started_ = false;
};

}  // namespace winmm
