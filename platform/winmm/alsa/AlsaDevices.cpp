#include "winmm/alsa/AlsaDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace winmm {
namespace {

// Hints of every card's device come in families; these reach the card as it is.
constexpr std::string_view kCardFamilies[] = {"sysdefault:", "hw:", "plughw:"};
// ALSA's own plugins that convert, discard or hand over to another sound system rather than
// reach a card or a sound server.
constexpr std::string_view kNotDevices[] = {
    "null",  "samplerate", "speexrate", "lavrate", "lavcrate",  "jack",    "oss",
    "speex", "upmix",      "vdownmix",  "a52",     "usbstream", "arcam_av"};

bool IsBenchDevice(std::string_view name) {
  for (std::string_view family : kCardFamilies) {
    if (name.starts_with(family)) return true;
  }
  if (name.find(':') != std::string_view::npos) return false;  // layouts: front:, surround51:...
  return std::find(std::begin(kNotDevices), std::end(kNotDevices), name) == std::end(kNotDevices);
}

std::string HintField(void* hint, const char* field) {
  std::unique_ptr<char, decltype(&std::free)> value(snd_device_name_get_hint(hint, field),
                                                    &std::free);
  return value ? std::string(value.get()) : std::string();
}

// ALSA's descriptions put the card on one line and the kind of device on the next.
std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, ", ");
  }
  return text;
}

// The value of KEY in "name:KEY=value,..." or, for "hw:N,M" and "plughw:N,M", the card number.
std::optional<std::string> CardOf(const std::string& pcm) {
  const auto colon = pcm.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string_view arguments = std::string_view(pcm).substr(colon + 1);
  const auto card = arguments.find("CARD=");
  if (card != std::string_view::npos && (card == 0 || arguments[card - 1] == ',')) {
    const std::string_view value = arguments.substr(card + 5);
    return std::string(value.substr(0, value.find(',')));
  }
  const std::string_view base = std::string_view(pcm).substr(0, colon);
  if (base == "hw" || base == "plughw")
    return std::string(arguments.substr(0, arguments.find(',')));
  return std::nullopt;
}

}  // namespace

bool AlsaControlDefined(const std::string& name) {
  snd_config_t* top = nullptr;
  if (snd_config_update_ref(&top) < 0) return false;
  snd_config_t* node = nullptr;
  const bool defined = snd_config_search(top, ("ctl." + name).c_str(), &node) >= 0;
  snd_config_unref(top);
  return defined;
}

std::vector<DeviceInfo> AlsaDeviceHints() {
  std::vector<DeviceInfo> devices;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0) return devices;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    const std::string name = HintField(*hint, "NAME");
    if (name.empty() || !IsBenchDevice(name)) continue;
    const std::string direction = HintField(*hint, "IOID");  // empty: both
    auto same = std::find_if(devices.begin(), devices.end(),
                             [&](const DeviceInfo& device) { return device.id == name; });
    if (same == devices.end()) {
      devices.push_back({name, OneLine(HintField(*hint, "DESC")), false, false});
      same = devices.end() - 1;
    }
    same->playback |= direction != "Input";
    same->capture |= direction != "Output";
  }
  snd_device_name_free_hint(hints);
  return devices;
}

std::string AlsaControlFor(const std::string& pcm, const ControlDefinedFn& defined) {
  if (const auto card = CardOf(pcm)) return "hw:CARD=" + *card;
  if (defined(pcm.substr(0, pcm.find(':')))) return pcm;
  return kDefaultDeviceId;
}

std::string AlsaControlFor(const std::string& pcm) {
  return AlsaControlFor(pcm, AlsaControlDefined);
}

}  // namespace winmm
