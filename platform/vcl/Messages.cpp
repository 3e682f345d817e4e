// Window handles and the posted-message queue. Worker threads post; the user-interface thread
// delivers. Only the queue and the handle table are shared, both under one mutex.
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "vcl/Bridge.h"
#include "vcl/Controls.h"
#include "vcl/Messages.h"

namespace {

// What one handle leads to. RegisterControlWindow fills only control and AllocateHWnd only
// procedure; if control is set, delivery ignores procedure.
struct Window {
  TWinControl* control = nullptr;            // a control's window, or
  std::function<void(TMessage&)> procedure;  // a utility window's procedure
};

// The handle is looked up again at delivery, so a message for a window unregistered after posting
// is dropped.
struct Posted {
  HWND window;
  TMessage message;
};

// All shared state. The mutex guards windows, queue and lastHandle together, so a handle's
// existence and its queued messages are checked in one step.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Window> windows;
  std::deque<Posted> queue;
  std::uintptr_t lastHandle = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Posting threads read this without the mutex, so it is atomic.
std::atomic<void (*)()> waker{nullptr};

HWND Register(Window window) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Numbering starts at 1, so NullHwnd is never issued. The first window gets 1 and the second 2;
  // after 1 is unregistered, the next still gets 3.
  const std::uintptr_t handle = ++registry.lastHandle;  // never reused within a run
  registry.windows.emplace(handle, std::move(window));
  return HWND{handle};
}

void Unregister(HWND window) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Messages already queued for this handle stay in the queue until TakeNext skips them.
  registry.windows.erase(static_cast<std::uintptr_t>(window));
}

// Takes the next message whose window still exists; messages for destroyed windows are dropped.
bool TakeNext(Posted& next, Window& target) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  while (!registry.queue.empty()) {
    next = registry.queue.front();
    registry.queue.pop_front();
    const auto found = registry.windows.find(static_cast<std::uintptr_t>(next.window));
    if (found != registry.windows.end()) {
      // The Window is copied so the caller runs it after the lock is released. A procedure that
      // posts or unregisters then takes the mutex without it being held.
      target = found->second;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace vcl {

HWND RegisterControlWindow(TWinControl* control) {
  return Register(Window{control, {}});
}
void UnregisterWindow(HWND window) {
  Unregister(window);
}

bool HasPostedMessages() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return !registry.queue.empty();
}

// Keeps taking messages until the queue is empty, including messages that the procedures post
// during this call.
bool DeliverPostedMessages() {
  bool delivered = false;
  Posted next{};
  Window target;
  while (TakeNext(next, target)) {
    delivered = true;
    if (target.control) {
      Guarded(target.control, [&] { target.control->WndProc(next.message); });
    } else if (target.procedure) {
      Guarded(nullptr, [&] { target.procedure(next.message); });
    }
  }
  return delivered;
}

void SetPostedMessageWaker(void (*wake)()) {
  waker.store(wake);
}

}  // namespace vcl

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Registry& registry = TheRegistry();
  bool wasEmpty = false;
  {
    std::lock_guard lock(registry.mutex);
    // An unknown handle queues nothing and returns false.
    if (!registry.windows.contains(static_cast<std::uintptr_t>(window))) return false;
    // The waker runs only when the queue goes from empty to non-empty. Later posts join a queue
    // that is already due to be drained.
    wasEmpty = registry.queue.empty();
    registry.queue.push_back(Posted{window, TMessage{msg, wParam, lParam, 0}});
  }
  if (wasEmpty) {
    // The pointer is loaded once, so a concurrent SetPostedMessageWaker(nullptr) cannot clear it
    // between the test and the call.
    if (auto wake = waker.load()) wake();
  }
  return true;
}

HWND AllocateHWnd(std::function<void(TMessage&)> windowProc) {
  return Register(Window{nullptr, std::move(windowProc)});
}

void DeallocateHWnd(HWND window) {
  Unregister(window);
}
