// The three analog instruments as drawing sees them: the tint of the picture, the ranges with the
// face of each, and the pointer's look. One face-drawing routine and one ranging routine serve
// all three.
#pragma once

#include <array>
#include <span>

#include "render/FaceTable.h"
#include "render/Tint.h"

// A range takes readings from From (included) up to the next range's From (excluded); the first
// range takes everything below the second. Its scale puts reading r at x = r * K + C. The factors
// are decimal constants used exactly as written, in extended precision.
struct TRange {
  long double From, K, C;
};

inline constexpr std::array<TRange, 7> kCurrentRanges{{
    {0, 70.0L, 50},
    {10, 23.3433L, 50},
    {30, 2.33433L, 50},
    {300, 0.701L, 50},
    {1000, 0.233433L, 50},
    {3000, 0.0701L, 50},
    {10000, 0.0233433L, 50},
}};
// The second range (300 mV to 1 V) has a slope and an offset of its own.
inline constexpr std::array<TRange, 5> kVoltageRanges{{
    {0, 2.33433L, 50},
    {300, 0.742L, 10},
    {1000, 0.233433L, 50},
    {3000, 0.0701L, 50},
    {10000, 0.0233433L, 50},
}};

struct TDial {
  TTint Tint;
  std::span<const TRange> Ranges;  // from the lowest up
  std::span<const TFace> Faces;    // the face of each range, in the same order
  int PointerEdgeBottom;           // lower end of the pointer's black edge in the scale's left half
};

extern const TDial kAmmeterDial;
extern const TDial kVoltmeterDial;
extern const TDial kSourceDial;

// The ammeter's unit badge: milliamperes on its lowest two ranges, amperes above.
inline constexpr std::array<const char*, kCurrentRanges.size()> kAmmeterUnits{"mA", "mA", "A", "A",
                                                                              "A",  "A",  "A"};
