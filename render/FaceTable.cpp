#include "render/FaceTable.h"

namespace {

// Tick layouts. Decade and tenths faces end at x = 750; the thirds faces step 23 pixels, so their
// full-scale mark stands at x = 740.
constexpr std::array<TTickFamily, 2> kDecade{{{14, 51, 100, 127, 4}, {70, 11, 85, 127, 8}}};
constexpr std::array<TTickFamily, 2> kTenths{{{35, 21, 100, 127, 5}, {70, 11, 85, 127, 8}}};
constexpr std::array<TTickFamily, 2> kTenthsShortMajor{
    {{35, 21, 100, 127, 5}, {70, 11, 90, 127, 8}}};
constexpr std::array<TTickFamily, 2> kTenthsDeep{{{35, 21, 130, 147, 5}, {70, 11, 100, 147, 8}}};
constexpr std::array<TTickFamily, 3> kThirds{
    {{23, 31, 100, 127, 5}, {115, 7, 90, 127, 8}, {230, 4, 85, 127, 8}}};
constexpr std::array<TTickFamily, 3> kThirdsDeep{
    {{23, 31, 130, 147, 5}, {115, 7, 120, 147, 8}, {230, 4, 100, 147, 8}}};

// The top-range faces are taller than the room between the picture's top strip and its pointer
// track. They stand as low as they can with their numerals still clear of the pointer and of its
// eraser, which reach up to row 134: ticks hang from the picture's top edge, the numerals end at
// row 133, the band a little above the deep ammeter faces' band, and the grey hairline above the
// band falls outside the picture.
constexpr int T = kTopRangeRow;
constexpr std::array<TTickFamily, 3> kTopRange{
    {{23, 31, T + 5, T + 32, 5}, {115, 7, T + 5, T + 42, 8}, {230, 4, T + 5, T + 62, 8}}};

// Numerals. A decimal numeral is its two digits with a "." drawn over the gap between them. The
// design puts the "." 31 to 33 pixels right of the digits; the narrow face's "2" and "3" reach
// under that place with their low strokes and swallow it, so after "02" and "03" it stands where
// it is still a mark of its own at every screen scale (28 and 29 pixels right of the digits).
constexpr std::array<TFaceText, 7> kTenAmmeter{
    {{"2", 165}, {"4", 297}, {"6", 451}, {"8", 585}, {"0", 26}, {"1", 705}, {"0", 740}}};
constexpr std::array<TFaceText, 7> kTenVoltmeter{
    {{"2", 160}, {"4", 297}, {"6", 451}, {"8", 585}, {"0", 26}, {"1", 705}, {"0", 740}}};
constexpr std::array<TFaceText, 7> kTenSource{
    {{"2", 160}, {"4", 297}, {"6", 451}, {"8", 585}, {"0", 22}, {"1", 705}, {"0", 740}}};
constexpr std::array<TFaceText, 4> kThirty{{{"0", 26}, {"10", 220}, {"20", 450}, {"30", 675}}};
constexpr std::array<TFaceText, 4> kThirtyTop{{{"0", 22}, {"10", 220}, {"20", 455}, {"30", 680}}};
constexpr std::array<TFaceText, 7> kPointThree{
    {{"0", 26}, {"01", 235}, {"02", 467}, {"03", 697}, {".", 268}, {".", 495}, {".", 726}}};
// 0.4 and 0.6 stand where the design puts them, either side of the unit badge that covers the
// middle of the ammeter's picture; each has its own point, as the other decimal numerals do.
constexpr std::array<TFaceText, 6> kOneAmpere{
    {{"0", 22}, {"04", 247}, {"06", 447}, {".", 278}, {".", 478}, {"1", 720}}};
constexpr std::array<TFaceText, 6> kOneVolt{
    {{"0", 26}, {"03", 217}, {"07", 495}, {".", 246}, {"1", 725}, {".", 528}}};
constexpr std::array<TFaceText, 4> kThreeAmperes{{{"0", 22}, {"1", 250}, {"2", 487}, {"3", 715}}};
constexpr std::array<TFaceText, 4> kThreeVolts{{{"0", 26}, {"1", 253}, {"2", 487}, {"3", 715}}};

constexpr TFace Face(std::span<const TTickFamily> ticks, int fontSize,
                     std::span<const TFaceText> texts) {
  return {kFaceBandTop, kFaceBandBottom, false, ticks, fontSize, 0, texts};
}
constexpr TFace DeepFace(std::span<const TTickFamily> ticks, std::span<const TFaceText> texts) {
  return {kFaceBandTop, 148, false, ticks, 65, 0, texts};
}
constexpr TFace kTopRangeFace{T + 2, T + 150, true, kTopRange, 65, T + 57, kThirtyTop};

}  // namespace

const std::array<TFace, 7> kAmmeterFaces{
    Face(kDecade, 60, kTenAmmeter),           // 0 to 10 mA
    Face(kThirds, 60, kThirty),               // 0 to 30 mA
    Face(kThirds, 60, kPointThree),           // 0 to 0.3 A
    Face(kTenthsShortMajor, 60, kOneAmpere),  // 0 to 1 A
    DeepFace(kThirdsDeep, kThreeAmperes),     // 0 to 3 A
    DeepFace(kTenthsDeep, kTenAmmeter),       // 0 to 10 A
    kTopRangeFace,                            // 0 to 30 A
};

const std::array<TFace, 5> kVoltmeterFaces{
    Face(kThirds, 60, kPointThree),    // 0 to 0.3 V
    Face(kTenths, 60, kOneVolt),       // 0 to 1 V
    Face(kThirds, 60, kThreeVolts),    // 0 to 3 V
    Face(kTenths, 60, kTenVoltmeter),  // 0 to 10 V
    kTopRangeFace,                     // 0 to 30 V
};

const std::array<TFace, 5> kSourceFaces{
    Face(kThirds, 60, kPointThree),  // 0 to 0.3 V
    Face(kTenths, 60, kOneVolt),     // 0 to 1 V
    Face(kThirds, 60, kThreeVolts),  // 0 to 3 V
    Face(kTenths, 60, kTenSource),   // 0 to 10 V
    kTopRangeFace,                   // 0 to 30 V
};
