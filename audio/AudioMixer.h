// The mixer component: opens a mixer device and builds the tree of its lines and controls.
#pragma once

#include <cstdint>

#include "vcl/Vcl.h"

class EMixerID : public Exception {
 public:
  using Exception::Exception;
};
class EMixerCaps : public Exception {
 public:
  using Exception::Exception;
};
class EMixerOpen : public Exception {
 public:
  using Exception::Exception;
};

class TAudioMixer : public TComponent {
 public:
  explicit TAudioMixer(TComponent* AOwner);
  ~TAudioMixer() override;

  std::uint32_t MixerID() const;
  void SetMixerID(std::uint32_t id);
  void OpenMixer();
  void CloseMixer();
};
