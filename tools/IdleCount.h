// Counting the passes of the program's idle cycle, so a run can show that the cycle went on.
#pragma once

#include <cstdint>

#include "vcl/Vcl.h"

// Wraps the idle hook the form set at start-up so every pass adds one to passes, which must
// outlive the application. Without a hook (start-up stopped early) there is nothing to count.
inline void CountIdlePasses(std::int64_t& passes) {
  auto programIdle = Application->OnIdle;
  if (!programIdle) return;
  Application->OnIdle = [&passes, programIdle](TObject* sender, bool& done) {
    ++passes;
    programIdle(sender, done);
  };
}
