// Auto-ranging: each analog instrument finds the range of its reading, shows that range's face
// when the range changes and moves its pointer to the reading on that range's scale.
#include <array>
#include <cstdint>
#include <span>

#include "measure/MeasureState.h"
#include "measure/Rounding.h"
#include "shell/Unit1.h"

namespace {

// A range takes readings from From (included) up to the next range's From (excluded); the first
// range takes everything below the second. Its scale puts reading r at x = r * K + C.
struct TRange {
  long double From, K, C;
};

// The factors are decimal constants used exactly as written, in extended precision.
constexpr std::array<TRange, 7> kCurrentRanges{{
    {0, 70.0L, 50},
    {10, 23.3433L, 50},
    {30, 2.33433L, 50},
    {300, 0.701L, 50},
    {1000, 0.233433L, 50},
    {3000, 0.0701L, 50},
    {10000, 0.0233433L, 50},
}};
// The second range (300 mV to 1 V) has a slope and an offset of its own.
constexpr std::array<TRange, 5> kVoltageRanges{{
    {0, 2.33433L, 50},
    {300, 0.742L, 10},
    {1000, 0.233433L, 50},
    {3000, 0.0701L, 50},
    {10000, 0.0233433L, 50},
}};

using TFaceRoutine = void (TForm1::*)();

constexpr std::array<TFaceRoutine, 7> kAmmeterFaces{
    &TForm1::DrawAmmeterFace1, &TForm1::DrawAmmeterFace2, &TForm1::DrawAmmeterFace3,
    &TForm1::DrawAmmeterFace4, &TForm1::DrawAmmeterFace5, &TForm1::DrawAmmeterFace6,
    &TForm1::DrawAmmeterFace7};
constexpr std::array<TFaceRoutine, 5> kVoltmeterFaces{
    &TForm1::DrawVoltmeterFace1, &TForm1::DrawVoltmeterFace2, &TForm1::DrawVoltmeterFace3,
    &TForm1::DrawVoltmeterFace4, &TForm1::DrawVoltmeterFace5};
constexpr std::array<TFaceRoutine, 5> kSourceFaces{
    &TForm1::DrawSourceFace1, &TForm1::DrawSourceFace2, &TForm1::DrawSourceFace3,
    &TForm1::DrawSourceFace4, &TForm1::DrawSourceFace5};

// The ammeter shows milliamperes on its lowest two ranges and amperes above.
constexpr std::array<const char*, 7> kAmmeterUnits{"mA", "mA", "A", "A", "A", "A", "A"};

struct TInstrument {
  std::span<const TRange> Ranges;
  std::span<const TFaceRoutine> Faces;
  std::span<std::int32_t> Flags;  // 1 for the range whose face is on screen
  const std::int32_t* Off;
  std::int32_t* PointerX;
  std::int32_t* PointerShownX;
  TFaceRoutine Pointer;
};

const TInstrument kAmmeterRanging{
    kCurrentRanges,   kAmmeterFaces,         AmmeterScaleFlags,          &AmmeterOff,
    &AmmeterPointerX, &AmmeterPointerShownX, &TForm1::DrawAmmeterPointer};
const TInstrument kVoltmeterRanging{
    kVoltageRanges,     kVoltmeterFaces,         VoltmeterScaleFlags,          &VoltmeterOff,
    &VoltmeterPointerX, &VoltmeterPointerShownX, &TForm1::DrawVoltmeterPointer};
const TInstrument kSourceRanging{
    kVoltageRanges,  kSourceFaces,         SourceScaleFlags,          &SourceMeterOff,
    &SourcePointerX, &SourcePointerShownX, &TForm1::DrawSourcePointer};

std::size_t RangeOf(std::span<const TRange> ranges, double reading) {
  std::size_t range = 0;
  while (range + 1 < ranges.size() && reading >= ranges[range + 1].From) ++range;
  return range;
}

// One pass; returns the range the reading fell in.
std::size_t ShowReading(TForm1& form, const TInstrument& meter, double reading) {
  const std::size_t range = RangeOf(meter.Ranges, reading);
  const bool shown = *meter.Off == 0;
  if (meter.Flags[range] == 0 && shown) (form.*meter.Faces[range])();
  const TRange& scale = meter.Ranges[range];
  *meter.PointerX = static_cast<std::int32_t>(
      RoundHalfEven(static_cast<long double>(reading) * scale.K + scale.C));
  for (std::size_t i = 0; i < meter.Flags.size(); ++i) meter.Flags[i] = i == range ? 1 : 0;
  return range;
}

// While the meter is off its picture is left alone, but the shown position still follows the
// target; the view command that brings the meter back resets both to have the pointer redrawn.
void FollowPointer(TForm1& form, const TInstrument& meter) {
  if (*meter.Off == 0) (form.*meter.Pointer)();
  *meter.PointerShownX = *meter.PointerX;
}

}  // namespace

void TForm1::ShowAmmeter() {
  const std::size_t range = ShowReading(*this, kAmmeterRanging, Ammeter.Reading);
  // Setting a caption repaints the label; only do it when the unit really changes.
  if (Panel11->Caption() != kAmmeterUnits[range]) Panel11->SetCaption(kAmmeterUnits[range]);
  FollowPointer(*this, kAmmeterRanging);
}

void TForm1::ShowVoltmeter() {
  ShowReading(*this, kVoltmeterRanging, Voltmeter.Reading);
  FollowPointer(*this, kVoltmeterRanging);
}

void TForm1::ShowSourceMeter() {
  if (SourceMeterSuspended == 1) return;
  Source.Reading = SourceReadingOf(Generator.Amplitude);
  ShowReading(*this, kSourceRanging, Source.Reading);
  FollowPointer(*this, kSourceRanging);
}
