// The scale faces of every range of the three analog meters, as data: one routine draws them all
// (render/Faces.h), in the tint of the meter whose picture it draws on.
#pragma once

#include <array>
#include <span>

// Ticks of one family stand at x = 50 + Pitch * i for i = 0 .. Count - 1.
struct TTickFamily {
  int Pitch, Count;
  int Top, Bottom;  // rows of each stroke
  int Width;        // pen width
};

// A text is placed by the top-left corner of its cell.
struct TFaceText {
  const char* Text;
  int X;
};

struct TFace {
  int BandTop, BandBottom;
  bool Hairline;  // a grey line on the two rows above the band (the top-range faces)
  std::span<const TTickFamily> Ticks;  // drawn in this order
  int FontSize;                        // points
  int LabelRow;                        // top of every text cell
  std::span<const TFaceText> Texts;    // drawn in this order
};

// The rows of the frame's face band (render/Panels.h), where the faces of most ranges draw.
inline constexpr int kFaceBandTop = 10;
inline constexpr int kFaceBandBottom = 128;

// Whether the face reaches above the frame's face band (the top-range faces do, over the top
// strip): what it leaves there no other face's band covers.
constexpr bool ReachesAboveTheBand(const TFace& face) {
  return face.BandTop < kFaceBandTop;
}

// Index 0 is range 1; each table has a face per range of its meter (render/Dials.h).
extern const std::array<TFace, 7> kAmmeterFaces;
extern const std::array<TFace, 5> kVoltmeterFaces;
extern const std::array<TFace, 5> kSourceFaces;

// Where the top-range faces (0 to 30) stand: their hairline's first row. See FaceTable.cpp.
inline constexpr int kTopRangeRow = -4;
