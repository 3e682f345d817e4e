// The meter tints: each analog instrument shades its picture in one colour family.
#pragma once

#include "vcl/Graphics.h"

enum class TTint { Yellow, Cyan, Grey };

// The colour of shade level `level` (0 to 255) in the tint.
constexpr TColor TintColor(TTint tint, int level) {
  switch (tint) {
    case TTint::Yellow:
      return RGB(level, level, 0);
    case TTint::Cyan:
      return RGB(0, level, level);
    case TTint::Grey:
      break;
  }
  return RGB(level, level, level);
}
