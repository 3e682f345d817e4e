// What the program says of itself: on its command line and in its About box.
#pragma once

#include "vcl/Translation.h"

inline constexpr const char* kProgramName = "tk7bench";
// Shown through tk7::Tr.
inline constexpr const char* kProgramDescription =
    tk7::TrNoop("Přístroje ke zvukové kartě a měřicí jednotce TK7 (200 mA, 1 V)");
