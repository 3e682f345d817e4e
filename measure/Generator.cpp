#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
bool TForm1::AudioOut1FillBuffer(std::uint8_t*, std::int32_t&) { return true; }
void TForm1::TrackBar1Change(TObject*) {}
void TForm1::TrackBar2Change(TObject*) {}
