#include "audio/AudioMixer.h"

// Not built yet: the mixer issue replaces these bodies.
TAudioMixer::TAudioMixer(TComponent* AOwner) : TComponent(AOwner) {}
TAudioMixer::~TAudioMixer() = default;
std::uint32_t TAudioMixer::MixerID() const { return 0; }
void TAudioMixer::SetMixerID(std::uint32_t) {}
void TAudioMixer::OpenMixer() {}
void TAudioMixer::CloseMixer() {}
