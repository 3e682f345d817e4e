#include "winmm/sim/SimCardModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace winmm {
namespace {

// One setting of the text: its name, how many numbers it takes, the range they must lie in, and
// where they go.
struct Setting {
  std::string_view name;
  int count;
  double lowest, highest;  // inclusive; a value of 0 is refused where lowest is 0
  bool zeroAllowed;
  void (*apply)(CardModel& model, const std::vector<double>& numbers);
};

// A card skews its channels by a frame or two, couples them at some hertz, filters well above the
// band, and its clocks differ by tens of ppm: the ranges leave room far beyond that, and refuse
// what is no card (a low-pass at the input's Nyquist frequency, a clock a percent off).
constexpr Setting kSettings[] = {
    {"skew", 1, -1000, 1000, true,
     [](CardModel& model, const std::vector<double>& n) { model.skewS = n[0] * 1e-6; }},
    {"highpass", 2, 0, 1000, false,
     [](CardModel& model, const std::vector<double>& n) {
       model.voltageHighPassHz = n[0];
       model.currentHighPassHz = n[1];
     }},
    {"lowpass", 1, 0, 20000, false,
     [](CardModel& model, const std::vector<double>& n) { model.lowPassHz = n[0]; }},
    {"noise", 1, -200, 0, true,
     [](CardModel& model, const std::vector<double>& n) { model.noiseDbfs = n[0]; }},
    {"clock", 1, -10000, 10000, true,
     [](CardModel& model, const std::vector<double>& n) { model.clockPpm = n[0]; }},
};

std::optional<double> Number(std::string_view text) {
  const std::string item(text);
  char* end = nullptr;
  const double value = std::strtod(item.c_str(), &end);
  if (item.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The setting's numbers checked against what it takes; the reason when they are not.
std::string Check(const Setting& setting, const std::vector<double>& numbers) {
  if (static_cast<int>(numbers.size()) != setting.count) {
    return Quoted(setting.name) + " takes " + (setting.count == 1 ? "one number" : "two numbers");
  }
  for (const double value : numbers) {
    if (value < setting.lowest || value > setting.highest || (value == 0 && !setting.zeroAllowed)) {
      char range[64];
      std::snprintf(range, sizeof range, "%g %s %g", setting.lowest,
                    setting.zeroAllowed ? "to" : "(excluded) to", setting.highest);
      return Quoted(setting.name) + " takes numbers from " + range;
    }
  }
  return {};
}

// Reads the text into `model`: each item is "name:number", or one more number of the setting
// before it. The reason when the text is not understood.
std::string Read(std::string_view text, CardModel& model) {
  const Setting* setting = nullptr;
  std::vector<double> numbers;
  std::vector<std::string_view> given;
  for (bool last = false; !last;) {
    const std::string_view item = text.substr(0, text.find(','));
    last = item.size() == text.size();
    if (!last) text.remove_prefix(item.size() + 1);
    std::string_view value = item;
    if (const auto colon = item.find(':'); colon != std::string_view::npos) {
      if (setting != nullptr) {
        if (std::string error = Check(*setting, numbers); !error.empty()) return error;
        setting->apply(model, numbers);
      }
      const std::string_view name = item.substr(0, colon);
      const auto known = std::find_if(std::begin(kSettings), std::end(kSettings),
                                      [name](const Setting& s) { return s.name == name; });
      if (known == std::end(kSettings)) return "unknown setting " + Quoted(name);
      if (std::find(given.begin(), given.end(), name) != given.end())
        return Quoted(name) + " given twice";
      given.push_back(name);
      setting = &*known;
      numbers.clear();
      value = item.substr(colon + 1);
    } else if (setting == nullptr) {
      return Quoted(item) + " names no setting";
    }
    const auto number = Number(value);
    if (!number) return Quoted(item) + ": not a number";
    numbers.push_back(*number);
  }
  if (std::string error = Check(*setting, numbers); !error.empty()) return error;
  setting->apply(model, numbers);
  return {};
}

}  // namespace

double CardModel::OutputPosition(long long inputFrame, int inputRate, int outputRate,
                                 double lateS) const {
  // The frame times the output's rate first, whole: on the ideal card an input at twice the
  // output's rate then lands exactly on and halfway between output frames.
  return static_cast<double>(inputFrame * outputRate) / (inputRate * (1 + clockPpm * 1e-6)) +
         lateS * outputRate;
}

CardModelReading ParseCardModel(std::string_view text) {
  CardModelReading reading;
  reading.error = Read(text, reading.model);
  if (!reading.error.empty()) reading.model = {};
  return reading;
}

CardModelReading CardModelFromEnvironment() {
  const char* text = std::getenv(kCardModelVariable);
  if (text == nullptr || *text == '\0') return {};
  return ParseCardModel(text);
}

std::string CardModelProblem() {
  const CardModelReading card = CardModelFromEnvironment();
  if (card.error.empty()) return {};
  return std::string(kCardModelVariable) + " is '" + std::getenv(kCardModelVariable) + "' (" +
         card.error + "); it takes " + kCardModelForm;
}

CardInputStages::CardInputStages(const CardModel& model, double frameRate)
    : random_(20261217), gauss_(0, 1) {
  if (model.voltageHighPassHz > 0) leftHighPass_ = HighPass(model.voltageHighPassHz, frameRate);
  if (model.currentHighPassHz > 0) rightHighPass_ = HighPass(model.currentHighPassHz, frameRate);
  if (model.lowPassHz > 0) leftLowPass_ = rightLowPass_ = LowPass(model.lowPassHz, frameRate);
  if (model.noiseDbfs) noiseUnits_ = 32768 * std::pow(10, *model.noiseDbfs / 20);
}

void CardInputStages::Pass(double& left, double& right) {
  left = leftLowPass_.Step(leftHighPass_.Step(left));
  right = rightLowPass_.Step(rightHighPass_.Step(right));
  if (noiseUnits_ > 0) {
    left += noiseUnits_ * gauss_(random_);
    right += noiseUnits_ * gauss_(random_);
  }
}

double CardInputStages::Section::Step(double x) {
  const double y = b0 * x + s1;
  s1 = b1 * x - a1 * y + s2;
  s2 = b2 * x - a2 * y;
  return y;
}

// The analog filters through the bilinear transform, warped so that the corner stays where it is:
// K = tan(pi fc / fs). A high-pass s / (s + wc) and a Butterworth low-pass
// wc^2 / (s^2 + sqrt(2) wc s + wc^2).
CardInputStages::Section CardInputStages::HighPass(double cornerHz, double frameRate) {
  const double k = std::tan(std::numbers::pi * cornerHz / frameRate);
  Section section;
  section.b0 = 1 / (1 + k);
  section.b1 = -section.b0;
  section.a1 = (k - 1) / (k + 1);
  return section;
}

CardInputStages::Section CardInputStages::LowPass(double cornerHz, double frameRate) {
  const double k = std::tan(std::numbers::pi * cornerHz / frameRate);
  const double norm = 1 / (1 + std::numbers::sqrt2 * k + k * k);
  Section section;
  section.b0 = k * k * norm;
  section.b1 = 2 * section.b0;
  section.b2 = section.b0;
  section.a1 = 2 * (k * k - 1) * norm;
  section.a2 = (1 - std::numbers::sqrt2 * k + k * k) * norm;
  return section;
}

}  // namespace winmm
