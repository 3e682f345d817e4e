#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
bool TForm1::AudioIn1BufferFilled(std::uint8_t*, std::int32_t&) { return true; }
void TForm1::MeasureVoltage() {}
void TForm1::MeasureCurrent() {}
