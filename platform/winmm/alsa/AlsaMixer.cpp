// The mixer service over ALSA's simple mixer. Device 0 is the mixer of the chosen wave devices:
// the playback elements of the output's control device and the capture elements of the input's
// (one control device when both are on the same card or server). Every sound card follows as a
// device of its own. AlsaMixerLayout.h says which line and control each element becomes; here
// the elements are read and bound to their controls. A watcher thread per open mixer turns
// changes made by anyone (another mixer program, amixer, the server) into notifications; volumes
// and mutes can be set through it too.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "winmm/alsa/AlsaDevices.h"
#include "winmm/alsa/AlsaMixer.h"
#include "winmm/alsa/AlsaMixerLayout.h"

namespace winmm {
namespace {

using MixerHandle = std::unique_ptr<snd_mixer_t, decltype(&snd_mixer_close)>;
using CtlHandle = std::unique_ptr<snd_ctl_t, decltype(&snd_ctl_close)>;

// A mixer device: the control device of each direction (empty: none), and its name.
struct AlsaDevice {
  std::string playbackCtl;
  std::string captureCtl;
  std::string productName;
};

CtlHandle OpenCtl(const std::string& name) {
  snd_ctl_t* ctl = nullptr;
  if (snd_ctl_open(&ctl, name.c_str(), 0) < 0) return CtlHandle(nullptr, snd_ctl_close);
  return CtlHandle(ctl, snd_ctl_close);
}

std::string CardName(snd_ctl_t* ctl, const char* fallback) {
  snd_ctl_card_info_t* info = nullptr;
  if (snd_ctl_card_info_malloc(&info) < 0) return fallback;
  std::string name = fallback;
  if (snd_ctl_card_info(ctl, info) == 0 && *snd_ctl_card_info_get_name(info) != '\0') {
    name = snd_ctl_card_info_get_name(info);
  }
  snd_ctl_card_info_free(info);
  return name;
}

// The chosen devices' mixer, when at least one of its control devices can be opened.
std::optional<AlsaDevice> ChosenDevice() {
  const DeviceChoice chosen = ChosenDevices();
  AlsaDevice device{AlsaControlFor(chosen.output), AlsaControlFor(chosen.input), {}};
  // The name of each control device that opens; an empty control name for one that does not.
  auto name = [](std::string& ctlName) {
    const CtlHandle ctl = OpenCtl(ctlName);
    if (!ctl) ctlName.clear();
    return ctl ? CardName(ctl.get(), "Sound server") : std::string();
  };
  const bool shared = device.captureCtl == device.playbackCtl;
  const std::string playback = name(device.playbackCtl);
  const std::string capture = shared ? playback : name(device.captureCtl);
  if (shared) device.captureCtl = device.playbackCtl;
  if (playback.empty() && capture.empty()) return std::nullopt;
  if (playback.empty() || capture.empty() || playback == capture) {
    device.productName = playback.empty() ? capture : playback;
  } else {
    device.productName = playback + " / " + capture;
  }
  return device;
}

std::vector<AlsaDevice> Devices() {
  std::vector<AlsaDevice> devices;
  if (std::optional<AlsaDevice> chosen = ChosenDevice()) devices.push_back(std::move(*chosen));
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
    char* name = nullptr;
    std::string productName = "Sound card " + std::to_string(card);
    if (snd_card_get_name(card, &name) == 0) {
      productName = name;
      std::free(name);
    }
    const std::string ctlName = "hw:" + std::to_string(card);
    devices.push_back({ctlName, ctlName, productName});
  }
  return devices;
}

MixerHandle OpenMixer(const std::string& ctlName) {
  snd_mixer_t* raw = nullptr;
  if (snd_mixer_open(&raw, 0) < 0) return MixerHandle(nullptr, snd_mixer_close);
  MixerHandle mixer(raw, snd_mixer_close);
  if (snd_mixer_attach(raw, ctlName.c_str()) < 0 ||
      snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || snd_mixer_load(raw) < 0) {
    mixer.reset();
  }
  return mixer;
}

// The playback and capture halves of an element, read through the same routine.
struct Direction {
  MixerSide side;
  int (*hasVolume)(snd_mixer_elem_t*);
  int (*hasSwitch)(snd_mixer_elem_t*);
  int (*isMono)(snd_mixer_elem_t*);
  int (*volumeJoined)(snd_mixer_elem_t*);
  int (*switchJoined)(snd_mixer_elem_t*);
  int (*volumeRange)(snd_mixer_elem_t*, long*, long*);
  int (*volume)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long*);
  int (*switchOn)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, int*);
  int (*setVolume)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long);
  int (*setVolumeAll)(snd_mixer_elem_t*, long);
  int (*setSwitch)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, int);
  int (*setSwitchAll)(snd_mixer_elem_t*, int);
};

constexpr Direction kPlayback{MixerSide::Playback,
                              snd_mixer_selem_has_playback_volume,
                              snd_mixer_selem_has_playback_switch,
                              snd_mixer_selem_is_playback_mono,
                              snd_mixer_selem_has_playback_volume_joined,
                              snd_mixer_selem_has_playback_switch_joined,
                              snd_mixer_selem_get_playback_volume_range,
                              snd_mixer_selem_get_playback_volume,
                              snd_mixer_selem_get_playback_switch,
                              snd_mixer_selem_set_playback_volume,
                              snd_mixer_selem_set_playback_volume_all,
                              snd_mixer_selem_set_playback_switch,
                              snd_mixer_selem_set_playback_switch_all};
constexpr Direction kCapture{MixerSide::Capture,
                             snd_mixer_selem_has_capture_volume,
                             snd_mixer_selem_has_capture_switch,
                             snd_mixer_selem_is_capture_mono,
                             snd_mixer_selem_has_capture_volume_joined,
                             snd_mixer_selem_has_capture_switch_joined,
                             snd_mixer_selem_get_capture_volume_range,
                             snd_mixer_selem_get_capture_volume,
                             snd_mixer_selem_get_capture_switch,
                             snd_mixer_selem_set_capture_volume,
                             snd_mixer_selem_set_capture_volume_all,
                             snd_mixer_selem_set_capture_switch,
                             snd_mixer_selem_set_capture_switch_all};

constexpr snd_mixer_selem_channel_id_t kChannels[] = {SND_MIXER_SCHN_FRONT_LEFT,
                                                      SND_MIXER_SCHN_FRONT_RIGHT};

// Reads a control's values from its element, in the tree's layout.
using ValueReader = std::function<std::vector<DWORD>(snd_mixer_elem_t*)>;

ValueReader VolumeReader(const Direction& direction, DWORD channels, long minimum) {
  return [&direction, channels, minimum](snd_mixer_elem_t* element) {
    std::vector<DWORD> values(channels);
    for (DWORD c = 0; c < channels; ++c) {
      long value = minimum;
      direction.volume(element, kChannels[c], &value);
      values[c] = static_cast<DWORD>(value - minimum);
    }
    return values;
  };
}

ValueReader MuteReader(const Direction& direction, DWORD channels) {
  return [&direction, channels](snd_mixer_elem_t* element) {
    std::vector<DWORD> values(channels);
    for (DWORD c = 0; c < channels; ++c) {
      int on = 1;
      direction.switchOn(element, kChannels[c], &on);
      values[c] = on ? 0 : 1;
    }
    return values;
  };
}

// Sets an element from values in the tree's layout; false when ALSA refuses.
using ValueWriter = std::function<bool(snd_mixer_elem_t*, const std::vector<DWORD>&)>;

// One value for a uniform control sets every channel; otherwise one value per channel.
template <class Value>
ValueWriter ChannelWriter(int (*setOne)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, Value),
                          int (*setAll)(snd_mixer_elem_t*, Value),
                          std::function<Value(DWORD)> toAlsa) {
  return [=](snd_mixer_elem_t* element, const std::vector<DWORD>& values) {
    if (values.size() == 1) return setAll(element, toAlsa(values[0])) >= 0;
    for (std::size_t c = 0; c < values.size() && c < std::size(kChannels); ++c) {
      if (setOne(element, kChannels[c], toAlsa(values[c])) < 0) return false;
    }
    return true;
  };
}

ValueWriter VolumeWriter(const Direction& direction, long minimum) {
  return ChannelWriter<long>(direction.setVolume, direction.setVolumeAll,
                             [minimum](DWORD value) { return minimum + static_cast<long>(value); });
}

// The tree's mute is 1 for muted; ALSA's switch is on for sound.
ValueWriter MuteWriter(const Direction& direction) {
  return ChannelWriter<int>(direction.setSwitch, direction.setSwitchAll,
                            [](DWORD muted) { return muted != 0 ? 0 : 1; });
}

ValueReader MuxReader(DWORD items) {
  return [items](snd_mixer_elem_t* element) {
    std::vector<DWORD> values(items, 0);
    unsigned int selected = 0;
    if (snd_mixer_selem_get_enum_item(element, SND_MIXER_SCHN_FRONT_LEFT, &selected) == 0 &&
        selected < items) {
      values[selected] = 1;
    }
    return values;
  };
}

// A control of the tree and the element that holds it.
struct Binding {
  snd_mixer_elem_t* element;
  ValueReader read;
  ValueWriter write;  // empty: the control cannot be set here
  DWORD controlId = 0;
};

ElementFacts FactsOf(snd_mixer_elem_t* element, const Direction& direction) {
  ElementFacts facts;
  facts.name = snd_mixer_selem_get_name(element);
  facts.active = snd_mixer_selem_is_active(element) != 0;
  facts.enumCapture = snd_mixer_selem_is_enum_capture(element) != 0;
  if (facts.enumCapture) facts.enumItems = snd_mixer_selem_get_enum_items(element);
  facts.volume = direction.hasVolume(element) != 0;
  facts.switches = direction.hasSwitch(element) != 0;
  facts.mono = direction.isMono(element) != 0;
  facts.volumeJoined = direction.volumeJoined(element) != 0;
  facts.switchJoined = direction.switchJoined(element) != 0;
  if (facts.volume) direction.volumeRange(element, &facts.minimum, &facts.maximum);
  return facts;
}

Binding BindingOf(snd_mixer_elem_t* element, const Direction& direction,
                  const Placement& placement) {
  switch (placement.kind) {
    case ControlKind::Volume:
      return {element, VolumeReader(direction, placement.channels, placement.minimum),
              VolumeWriter(direction, placement.minimum)};
    case ControlKind::Mute:
      return {element, MuteReader(direction, placement.channels), MuteWriter(direction)};
    case ControlKind::Choice:
      break;
  }
  return {element, MuxReader(static_cast<DWORD>(snd_mixer_selem_get_enum_items(element))), {}};
}

// Builds the tree of a device's elements, with their values as they are, and the bindings that
// keep it current.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string productName) { tree_.productName = std::move(productName); }

  void AddDirection(snd_mixer_t* mixer, const Direction& direction) {
    std::vector<snd_mixer_elem_t*> elements;
    std::vector<ElementFacts> facts;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element != nullptr;
         element = snd_mixer_elem_next(element)) {
      elements.push_back(element);
      facts.push_back(FactsOf(element, direction));
    }
    std::vector<Placement> placements;
    LayOutSide(tree_, direction.side, facts, &placements);
    for (const Placement& placement : placements) {
      Binding binding = BindingOf(elements[placement.element], direction, placement);
      ControlOf(placement).values = binding.read(binding.element);
      placed_.emplace_back(placement, std::move(binding));
    }
  }

  // Numbers the tree and hands it over with the bindings that keep it current.
  MixerTree Finish(std::vector<Binding>* bindings) {
    NumberTree(tree_);
    bindings->clear();
    for (auto& [placement, binding] : placed_) {
      binding.controlId = ControlOf(placement).id;
      bindings->push_back(std::move(binding));
    }
    return std::move(tree_);
  }

 private:
  MixerControlNode& ControlOf(const Placement& placement) {
    MixerDestinationNode& destination = tree_.destinations[placement.destination];
    MixerLineNode& line =
        placement.source == kNoSource ? destination : destination.sources[placement.source];
    return line.controls[placement.control];
  }

  MixerTree tree_;
  std::vector<std::pair<Placement, Binding>> placed_;
};

// The ALSA mixers of one device: the playback one and, when it is another control device, the
// capture one. Either may be missing.
struct DeviceMixers {
  MixerHandle playback{nullptr, snd_mixer_close};
  MixerHandle capture{nullptr, snd_mixer_close};
  bool captureShared = false;  // the capture elements are the playback mixer's

  snd_mixer_t* Capture() const { return captureShared ? playback.get() : capture.get(); }
  bool Any() const { return playback || capture; }
};

DeviceMixers OpenMixers(const AlsaDevice& device) {
  DeviceMixers mixers;
  if (!device.playbackCtl.empty()) mixers.playback = OpenMixer(device.playbackCtl);
  mixers.captureShared = device.captureCtl == device.playbackCtl;
  if (!device.captureCtl.empty() && !mixers.captureShared) {
    mixers.capture = OpenMixer(device.captureCtl);
  }
  return mixers;
}

MixerTree BuildTree(const DeviceMixers& mixers, const AlsaDevice& device,
                    std::vector<Binding>* bindings) {
  TreeBuilder builder(device.productName);
  if (mixers.playback) builder.AddDirection(mixers.playback.get(), kPlayback);
  if (snd_mixer_t* capture = mixers.Capture()) builder.AddDirection(capture, kCapture);
  return builder.Finish(bindings);
}

// One open mixer: its own ALSA mixers, used under `alsaLock_` by the watcher thread (which
// handles their events) and by whoever sets a control.
class AlsaSession : public MixerSession {
 public:
  // wake: an eventfd that tells the watcher to stop; the session owns it.
  AlsaSession(DeviceMixers mixers, const AlsaDevice& device, int wake)
      : mixers_(std::move(mixers)), state_(BuildTree(mixers_, device, &bindings_)), wake_(wake) {
    for (const Binding& binding : bindings_) {
      snd_mixer_elem_set_callback(binding.element, &AlsaSession::OnElement);
      snd_mixer_elem_set_callback_private(binding.element, this);
    }
    watcher_ = std::thread([this] { Watch(); });
  }

  ~AlsaSession() override {
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) != sizeof one) std::perror("tk7bench: mixer watcher");
    watcher_.join();
    close(wake_);
    // Closing the mixer reports every element as removed; nobody is left to hear it.
    for (const Binding& binding : bindings_) snd_mixer_elem_set_callback(binding.element, nullptr);
  }

  MixerState& State() override { return state_; }

  MMRESULT SetValues(DWORD controlId, const std::vector<DWORD>& values) override {
    std::lock_guard guard(alsaLock_);
    for (const Binding& binding : bindings_) {
      if (binding.controlId != controlId) continue;
      if (!binding.write) return MMSYSERR_NOTSUPPORTED;
      if (!binding.write(binding.element, values)) return MMSYSERR_ERROR;
      // Read back at once rather than wait for the event, so the caller sees what it set.
      state_.SetControlValues(controlId, binding.read(binding.element));
      return MMSYSERR_NOERROR;
    }
    return MIXERR_INVALCONTROL;
  }

 private:
  static int OnElement(snd_mixer_elem_t* element, unsigned int mask) {
    auto* session = static_cast<AlsaSession*>(snd_mixer_elem_get_callback_private(element));
    session->Changed(element, mask);
    return 0;
  }

  void Changed(snd_mixer_elem_t* element, unsigned int mask) {
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
      std::erase_if(bindings_, [&](const Binding& binding) { return binding.element == element; });
      return;
    }
    for (const Binding& binding : bindings_) {
      if (binding.element == element)
        state_.SetControlValues(binding.controlId, binding.read(element));
    }
  }

  // Waits for changes until told to stop or until a device goes away.
  void Watch() {
    std::vector<snd_mixer_t*> watched;
    for (const MixerHandle* mixer : {&mixers_.playback, &mixers_.capture}) {
      if (*mixer) watched.push_back(mixer->get());
    }
    std::vector<pollfd> fds;
    std::vector<std::size_t> firsts;  // where each mixer's descriptors begin
    for (snd_mixer_t* mixer : watched) {
      const int count = snd_mixer_poll_descriptors_count(mixer);
      if (count < 0) return;
      firsts.push_back(fds.size());
      fds.resize(fds.size() + static_cast<std::size_t>(count));
      if (snd_mixer_poll_descriptors(mixer, fds.data() + firsts.back(), count) < 0) return;
    }
    firsts.push_back(fds.size());
    fds.push_back(pollfd{wake_, POLLIN, 0});
    for (;;) {
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds.back().revents != 0) return;
      std::lock_guard guard(alsaLock_);
      for (std::size_t m = 0; m < watched.size(); ++m) {
        unsigned short events = 0;
        snd_mixer_poll_descriptors_revents(watched[m], fds.data() + firsts[m],
                                           static_cast<unsigned>(firsts[m + 1] - firsts[m]),
                                           &events);
        if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        if ((events & POLLIN) != 0 && snd_mixer_handle_events(watched[m]) < 0) return;
      }
    }
  }

  DeviceMixers mixers_;
  std::mutex alsaLock_;
  std::vector<Binding> bindings_;
  MixerState state_;
  int wake_;
  std::thread watcher_;
};

class AlsaMixers : public MixerBackend {
 public:
  UINT DeviceCount() override { return static_cast<UINT>(Devices().size()); }

  bool Describe(UINT deviceId, MixerTree* tree) override {
    const std::vector<AlsaDevice> devices = Devices();
    if (deviceId >= devices.size()) return false;
    const DeviceMixers mixers = OpenMixers(devices[deviceId]);
    if (!mixers.Any()) return false;
    std::vector<Binding> bindings;
    *tree = BuildTree(mixers, devices[deviceId], &bindings);
    return true;
  }

  std::unique_ptr<MixerSession> Open(UINT deviceId, MMRESULT* error) override {
    const std::vector<AlsaDevice> devices = Devices();
    if (deviceId >= devices.size()) {
      *error = MMSYSERR_BADDEVICEID;
      return nullptr;
    }
    DeviceMixers mixers = OpenMixers(devices[deviceId]);
    if (!mixers.Any()) {
      *error = MMSYSERR_NODRIVER;
      return nullptr;
    }
    const int wake = eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
      *error = MMSYSERR_NOMEM;
      return nullptr;
    }
    return std::make_unique<AlsaSession>(std::move(mixers), devices[deviceId], wake);
  }
};

}  // namespace

MixerBackend& AlsaMixerBackend() {
  static AlsaMixers mixers;
  return mixers;
}

}  // namespace winmm
