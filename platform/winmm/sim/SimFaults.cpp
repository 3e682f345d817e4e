/*
 * Keeps the virtual card's injected failures in one process-wide store guarded by a mutex. The
 * store holds one-shot faults keyed by call kind, set by FailNext, and also the persistent faults
 * and the device-lost and device-back flags read from TK7BENCH_SIM_FAULTS. The variable is parsed
 * the first time any entry point needs the store, and again on each ResetFaults, which also drops
 * pending one-shots. TakeFault checks a pending one-shot before any persistent fault, so a test
 * can make one call of a kind fail with a different code from the one the environment sets.
 */
#include "winmm/sim/SimFaults.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace simcard {
namespace {

// What a whole-program run may ask for, and the result each failing call returns.
struct EnvFault {
  std::string_view name;
  Call call;
  MMRESULT code;
};
// Names here are distinct, so a name given twice in the variable just rewrites the same persistent
// entry.
constexpr EnvFault kEnvFaults[] = {
    {"wave-out-open", Call::WaveOutOpen, MMSYSERR_ALLOCATED},
    {"wave-in-open", Call::WaveInOpen, MMSYSERR_ALLOCATED},
    {"wave-in-start", Call::WaveInStart, MMSYSERR_ERROR},
    {"wave-out-write", Call::WaveOutWrite, MMSYSERR_NOMEM},
    {"wave-in-add", Call::WaveInAdd, MMSYSERR_NOMEM},
    {"mixer-none", Call::MixerNoDevices, MMSYSERR_NODRIVER},
    {"mixer-caps", Call::MixerCaps, MMSYSERR_ERROR},
    {"mixer-open", Call::MixerOpen, MMSYSERR_ALLOCATED},
};
constexpr std::string_view kDeviceLost = "device-lost";
constexpr std::string_view kDeviceBack = "device-back";

struct Store {
  std::mutex lock;
  bool loaded = false;
  struct OneShot {
    MMRESULT code;
    int after;  // calls of the kind that still succeed before this one fails
  };
  std::map<Call, OneShot> oneShot;
  std::map<Call, MMRESULT> persistent;
  bool deviceLoss = false;
  bool deviceBack = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Clears only what the environment sets and leaves oneShot alone, so a FailNext made before the
// first load survives it. Items are comma separated, and empty ones, as in "a,,b" or a trailing
// comma, are skipped.
void LoadEnv(Store& store) {
  store.persistent.clear();
  store.deviceLoss = false;
  store.deviceBack = false;
  // Marked loaded before reading, so an unset variable still counts as loaded and is not looked up
  // again.
  store.loaded = true;
  const char* env = std::getenv("TK7BENCH_SIM_FAULTS");
  if (env == nullptr) return;
  std::string_view list = env;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (name.empty()) continue;
    if (name == kDeviceLost || name == kDeviceBack) {
      (name == kDeviceLost ? store.deviceLoss : store.deviceBack) = true;
      continue;
    }
    bool known = false;
    for (const EnvFault& fault : kEnvFaults) {
      if (fault.name == name) {
        store.persistent[fault.call] = fault.code;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "tk7bench: TK7BENCH_SIM_FAULTS: unknown fault '%.*s' ignored\n",
                   static_cast<int>(name.size()), name.data());
    }
  }
}

// The caller must already hold store.lock. Every public entry takes it first, and std::mutex is
// not recursive, so locking here would deadlock.
Store& LoadedStore() {
  Store& store = TheStore();
  if (!store.loaded) LoadEnv(store);
  return store;
}

}  // namespace

void FailNext(Call call, MMRESULT code, int after) {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  // A second FailNext for the same call replaces the pending one rather than queueing behind it.
  LoadedStore().oneShot[call] = {code, after};
}

bool TakeFault(Call call, MMRESULT* code) {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  LoadedStore();
  // Example: FailNext(c, X, 2) lets two TakeFault(c) calls past the one-shot (after goes 2, 1, 0).
  // The third call returns X and erases the entry. A call that only counted down still falls
  // through to the persistent check below.
  if (const auto it = store.oneShot.find(call); it != store.oneShot.end()) {
    if (it->second.after > 0) {
      --it->second.after;
    } else {
      *code = it->second.code;
      store.oneShot.erase(it);
      return true;
    }
  }
  if (const auto it = store.persistent.find(call); it != store.persistent.end()) {
    *code = it->second;
    return true;
  }
  return false;
}

bool DeviceLossRequested() {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  return LoadedStore().deviceLoss;
}

bool DeviceBackRequested() {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  return LoadedStore().deviceBack;
}

void ResetFaults() {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  store.oneShot.clear();
  LoadEnv(store);
}

}  // namespace simcard
