#include "audio/AudioIO.h"

// Not built yet: the sound device layer issue replaces these bodies.
namespace {
const WAVEFORMATEX kNoFormat{};
const String kNotBuilt = "wave streams are not built yet";
}  // namespace

TAudioIO::TAudioIO(TComponent* AOwner) : TComponent(AOwner) {}
TAudioIO::~TAudioIO() = default;
std::int32_t TAudioIO::BufferSize() const { return 0; }
void TAudioIO::SetBufferSize(std::int32_t) {}
std::int32_t TAudioIO::NumBuffers() const { return 0; }
void TAudioIO::SetNumBuffers(std::int32_t) {}
std::int32_t TAudioIO::FrameRate() const { return 0; }
void TAudioIO::SetFrameRate(std::int32_t) {}
bool TAudioIO::Stereo() const { return false; }
void TAudioIO::SetStereo(bool) {}
std::uint16_t TAudioIO::Quantization() const { return 0; }
void TAudioIO::SetQuantization(std::uint16_t) {}
const WAVEFORMATEX& TAudioIO::Format() const { return kNoFormat; }
const String& TAudioIO::ErrorText() const { return kNotBuilt; }
std::int32_t TAudioIO::FillCount() const { return 0; }
std::int32_t TAudioIO::PendingCount() const { return 0; }
std::int32_t TAudioIO::DoneCount() const { return 0; }
bool TAudioIO::Running() const { return false; }
void TAudioIO::StopNow() {}
void TAudioIO::StopWhenDrained() {}

TAudioIn::TAudioIn(TComponent* AOwner) : TAudioIO(AOwner) {}
TAudioIn::~TAudioIn() = default;
bool TAudioIn::StartStream(TAudioIn*&) { return false; }

TAudioOut::TAudioOut(TComponent* AOwner) : TAudioIO(AOwner) {}
TAudioOut::~TAudioOut() = default;
bool TAudioOut::StartStream(TAudioOut*&) { return false; }
bool TAudioOut::Paused() const { return false; }
void TAudioOut::SetPaused(bool) {}
