// The mixer functions: open handles and the queries, answered from the device's tree.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "winmm/SoundSystem.h"
#include "winmm/mixer_device.h"

namespace winmm {

namespace {

// listening records whether mixerOpen registered a callback window, so mixerClose removes a
// listener only where one was added.
struct OpenMixer {
  std::unique_ptr<MixerSession> session;
  bool listening = false;
};

// Maps handles to open sessions under one mutex. Handles count up from 1 and are never reused, so
// handle 0 never names an open mixer.
class HandleTable {
 public:
  HMIXER Add(OpenMixer mixer) {
    std::lock_guard guard(lock_);
    const HMIXER handle{++lastHandle_};
    open_.emplace(handle, std::move(mixer));
    return handle;
  }
  // Takes the handle out of the table; the caller ends the session outside the lock, since a
  // backend may wait for its watcher to stop.
  std::optional<OpenMixer> Remove(HMIXER handle) {
    std::lock_guard guard(lock_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return std::nullopt;
    OpenMixer mixer = std::move(it->second);
    open_.erase(it);
    return mixer;
  }
  // The session stays alive for the call: only mixerClose ends it, and the program calls the
  // mixer functions from one thread.
  MixerSession* Find(HMIXER handle) {
    std::lock_guard guard(lock_);
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second.session.get();
  }

 private:
  std::mutex lock_;
  std::uintptr_t lastHandle_ = 0;
  std::map<HMIXER, OpenMixer> open_;
};

// A function-local static, built on first use; C++ makes that first construction happen once, even
// across threads.
HandleTable& Handles() {
  static HandleTable table;
  return table;
}

// cConnections is left to the caller, which knows whether the line is a destination or a source,
// and cbStruct keeps the value the caller set and had checked.
void FillLine(const MixerLineNode& line, MIXERLINE* out) {
  out->dwLineID = line.id;
  out->fdwLine = line.flags;
  out->dwComponentType = line.componentType;
  out->cChannels = line.channels;
  out->cControls = static_cast<DWORD>(line.controls.size());
  CopyName(out->szShortName, line.shortName);
  CopyName(out->szName, line.name);
}

// Sets cbStruct itself because each element of the caller's array is filled from scratch.
void FillControl(const MixerControlNode& control, MIXERCONTROL* out) {
  out->cbStruct = sizeof(MIXERCONTROL);
  out->dwControlID = control.id;
  out->dwControlType = control.type;
  out->fdwControl = control.flags;
  out->cMultipleItems = control.items;
  CopyName(out->szShortName, control.shortName);
  CopyName(out->szName, control.name);
  out->Bounds.dwMinimum = control.minimum;
  out->Bounds.dwMaximum = control.maximum;
  out->Metrics.cSteps = control.steps;
}

// A source is addressed inside its destination, so the destination index is checked first for both
// queries. With dwDestination 0 and dwSource 2 on a destination that has two sources, the result
// is MIXERR_INVALLINE.
MMRESULT ReadLine(const MixerTree& tree, MIXERLINE* line, DWORD query) {
  if (line->dwDestination >= tree.destinations.size()) return MIXERR_INVALLINE;
  const MixerDestinationNode& destination = tree.destinations[line->dwDestination];
  if (query == MIXER_GETLINEINFOF_DESTINATION) {
    FillLine(destination, line);
    line->cConnections = static_cast<DWORD>(destination.sources.size());
    return MMSYSERR_NOERROR;
  }
  // Reached only for MIXER_GETLINEINFOF_SOURCE, the one other query the caller lets through.
  if (line->dwSource >= destination.sources.size()) return MIXERR_INVALLINE;
  FillLine(destination.sources[line->dwSource], line);
  line->cConnections = 0;
  return MMSYSERR_NOERROR;
}

// The caller must ask for exactly the line's control count, so the loop never writes past
// pamxctrl.
MMRESULT ReadControls(const MixerTree& tree, MIXERLINECONTROLS* query) {
  const MixerLineNode* line = tree.FindLine(query->dwLineID);
  if (line == nullptr) return MIXERR_INVALLINE;
  if (query->cControls != line->controls.size()) return MMSYSERR_INVALPARAM;
  for (std::size_t i = 0; i < line->controls.size(); ++i) {
    FillControl(line->controls[i], &query->pamxctrl[i]);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT ReadValues(const MixerTree& tree, const MIXERCONTROLDETAILS* query) {
  const MixerControlNode* control = tree.FindControl(query->dwControlID);
  if (control == nullptr) return MIXERR_INVALCONTROL;
  // cChannels may be below the control's value channels; 1 reads the first channel only.
  if (query->cChannels == 0 || query->cChannels > control->ValueChannels() ||
      query->cMultipleItems != control->items) {
    return MMSYSERR_INVALPARAM;
  }
  // The first cChannels channels, each with its values; copied byte-wise because the caller's
  // records may be signed, unsigned or Boolean.
  const std::size_t count =
      query->cChannels * static_cast<std::size_t>(std::max<DWORD>(control->items, 1));
  std::memcpy(query->paDetails, control->values.data(), count * sizeof(DWORD));
  return MMSYSERR_NOERROR;
}

}  // namespace

MixerSession* FindMixerSession(HMIXER handle) {
  return Handles().Find(handle);
}

namespace {

// Finds the session for a query on a handle, or says why there is none.
MMRESULT FindSession(HMIXER handle, DWORD flags, ServiceCall call, MixerSession** session) {
  constexpr DWORD kQueryBits = 0xFu;
  if ((flags & ~(MIXER_OBJECTF_HMIXER | kQueryBits)) != 0 || (flags & MIXER_OBJECTF_HMIXER) == 0) {
    return MMSYSERR_INVALFLAG;
  }
  *session = FindMixerSession(handle);
  if (*session == nullptr) return MMSYSERR_INVALHANDLE;
  // Starts as success and is returned as TakeFault leaves it, so a fault taken for this call
  // decides the result.
  MMRESULT code = MMSYSERR_NOERROR;
  (*session)->TakeFault(call, &code);
  return code;
}

}  // namespace
}  // namespace winmm

using namespace winmm;

UINT mixerGetNumDevs() {
  SoundSystem& system = OutputSystem();
  MMRESULT code = MMSYSERR_NOERROR;
  // A refusal reads as no mixer devices, since this call can return only a count; the code is
  // dropped.
  if (system.Refuses(ServiceCall::MixerNoDevices, &code)) return 0;
  MixerBackend& backend = system.Mixer();
  return backend.DeviceCount();
}

MMRESULT mixerGetDevCapsA(UINT uMxId, MIXERCAPS* pmxcaps, UINT cbmxcaps) {
  if (pmxcaps == nullptr || cbmxcaps != sizeof(MIXERCAPS)) return MMSYSERR_INVALPARAM;
  SoundSystem& system = OutputSystem();
  MMRESULT code = MMSYSERR_NOERROR;
  if (system.Refuses(ServiceCall::MixerCaps, &code)) return code;
  MixerBackend& backend = system.Mixer();
  if (uMxId >= backend.DeviceCount()) return MMSYSERR_BADDEVICEID;
  MixerTree tree;
  if (!backend.Describe(uMxId, &tree)) return MMSYSERR_NODRIVER;
  *pmxcaps = MIXERCAPS{};
  CopyName(pmxcaps->szPname, tree.productName);
  pmxcaps->cDestinations = static_cast<DWORD>(tree.destinations.size());
  return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR /*dwInstance*/,
                   DWORD fdwOpen) {
  if (phmx == nullptr) return MMSYSERR_INVALPARAM;
  // dwInstance is never used, and only the window callback is accepted.
  if (fdwOpen != 0 && fdwOpen != CALLBACK_WINDOW) return MMSYSERR_INVALFLAG;
  SoundSystem& system = OutputSystem();
  MMRESULT code = MMSYSERR_NOERROR;
  if (system.Refuses(ServiceCall::MixerOpen, &code)) return code;
  MixerBackend& backend = system.Mixer();
  if (uMxId >= backend.DeviceCount()) return MMSYSERR_BADDEVICEID;
  std::unique_ptr<MixerSession> session = backend.Open(uMxId, &code);
  if (session == nullptr) return code;
  // A reference taken before the move: the move empties the unique_ptr, but the session it owned
  // lives on in the table.
  MixerSession& opened = *session;
  const bool listening = fdwOpen == CALLBACK_WINDOW;
  *phmx = Handles().Add(OpenMixer{std::move(session), listening});
  // The listener is keyed by the handle, so it can only be added once Add has issued one.
  if (listening) opened.State().AddListener(*phmx, static_cast<HWND>(dwCallback));
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER hmx) {
  // The session is destroyed when mixer goes out of scope, after its listener is removed and
  // outside the table's lock.
  std::optional<OpenMixer> mixer = Handles().Remove(hmx);
  if (!mixer) return MMSYSERR_INVALHANDLE;
  if (mixer->listening) mixer->session->State().RemoveListener(hmx);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXER hmx, MIXERLINE* pmxl, DWORD fdwInfo) {
  if (pmxl == nullptr || pmxl->cbStruct != sizeof(MIXERLINE)) return MMSYSERR_INVALPARAM;
  // Only the low four bits pick the query; FindSession checks the rest of the flags.
  const DWORD query = fdwInfo & MIXER_GETLINEINFOF_QUERYMASK;
  if (query != MIXER_GETLINEINFOF_DESTINATION && query != MIXER_GETLINEINFOF_SOURCE) {
    return MMSYSERR_INVALFLAG;
  }
  MixerSession* session = nullptr;
  // A nonzero code from FindSession means a bad flag, an unknown handle or a fault taken for this
  // call, and it is returned as is.
  if (MMRESULT code = FindSession(hmx, fdwInfo, ServiceCall::MixerLineInfo, &session)) return code;
  return session->State().Read([&](const MixerTree& tree) { return ReadLine(tree, pmxl, query); });
}

MMRESULT mixerGetLineControlsA(HMIXER hmx, MIXERLINECONTROLS* pmxlc, DWORD fdwControls) {
  if (pmxlc == nullptr || pmxlc->cbStruct != sizeof(MIXERLINECONTROLS) ||
      pmxlc->cbmxctrl != sizeof(MIXERCONTROL) || pmxlc->cControls == 0 ||
      pmxlc->pamxctrl == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  // Only the query for all of a line's controls is served.
  if ((fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ALL) {
    return MMSYSERR_INVALFLAG;
  }
  MixerSession* session = nullptr;
  if (MMRESULT code = FindSession(hmx, fdwControls, ServiceCall::MixerLineControls, &session)) {
    return code;
  }
  return session->State().Read([&](const MixerTree& tree) { return ReadControls(tree, pmxlc); });
}

MMRESULT mixerGetControlDetailsA(HMIXER hmx, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails) {
  if (pmxcd == nullptr || pmxcd->cbStruct != sizeof(MIXERCONTROLDETAILS) ||
      pmxcd->cbDetails != sizeof(DWORD) || pmxcd->paDetails == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  if ((fdwDetails & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_GETCONTROLDETAILSF_VALUE) {
    return MMSYSERR_INVALFLAG;
  }
  MixerSession* session = nullptr;
  if (MMRESULT code = FindSession(hmx, fdwDetails, ServiceCall::MixerControlDetails, &session)) {
    return code;
  }
  return session->State().Read([&](const MixerTree& tree) { return ReadValues(tree, pmxcd); });
}
