// What the program says of itself: on its command line and in its About box.
#pragma once

inline constexpr const char* kProgramName = "tk7bench";
inline constexpr const char* kProgramDescription =
    "Přístroje ke zvukové kartě a měřicí jednotce TK7 (200 mA, 1 V)";
