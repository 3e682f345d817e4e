// Opening a device may wait on the sound system for long: a sound server that is stopped rather
// than gone holds ALSA's open for its 30 s time-out. The open runs on a thread of its own while
// the caller (the user-interface thread) waits a second at most. An open still running then is
// left to finish on its thread, which closes whatever it opened; until it has, further opens of
// the same kind fail at once rather than pile up. Internal to the wave service.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "winmm/mmsystem.h"

namespace winmm {

template <class Port>
class BoundedOpen {
 public:
  using Opener = std::function<MMRESULT(std::unique_ptr<Port>* port, std::string* reason)>;
  static constexpr auto kLongestWait = std::chrono::seconds(1);
  static constexpr const char* kNoAnswer = "no answer from the sound system within 1 s";

  // On failure *reason holds the opener's words, or kNoAnswer when it took too long.
  MMRESULT Open(Opener open, std::unique_ptr<Port>* port, std::string* reason) {
    if (StillRunning()) {
      *reason = kNoAnswer;
      return MMSYSERR_NODRIVER;
    }
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, open = std::move(open)] {
      std::unique_ptr<Port> opened;
      std::string why;
      const MMRESULT result = open(&opened, &why);
      std::lock_guard guard(attempt->lock);
      attempt->done = true;
      attempt->result = result;
      attempt->reason = why;
      if (!attempt->abandoned) attempt->port = std::move(opened);
      attempt->finished.notify_all();
    }).detach();
    std::unique_lock lock(attempt->lock);
    if (!attempt->finished.wait_for(lock, kLongestWait, [&] { return attempt->done; })) {
      attempt->abandoned = true;
      abandoned_ = attempt;
      *reason = kNoAnswer;
      return MMSYSERR_NODRIVER;
    }
    *reason = attempt->reason;
    *port = std::move(attempt->port);
    return attempt->result;
  }

 private:
  struct Attempt {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    MMRESULT result = MMSYSERR_NODRIVER;
    std::string reason;
    std::unique_ptr<Port> port;
  };

  bool StillRunning() {
    if (!abandoned_) return false;
    std::lock_guard guard(abandoned_->lock);
    if (abandoned_->done) abandoned_.reset();
    return abandoned_ != nullptr;
  }

  std::shared_ptr<Attempt> abandoned_;
};

}  // namespace winmm
