// The About box of the tools menu: the program with its version and licence, and the sound
// devices it measures and plays with (the virtual card, or the devices chosen). It is a dialog of
// the framework, so the bench goes on measuring while it is open.
#pragma once

#include "shell/DeviceChoice.h"
#include "vcl/Vcl.h"

class TAboutDialog : public TForm {
 public:
  // devices: the form's, told as they are whenever the box opens.
  TAboutDialog(TComponent* AOwner, const TDeviceChoice& devices);

  // Tells the devices in use now and opens the box.
  void Open();
  void Retranslate() override;

  TLabel* AboutTitle;    // the program's name and version
  TLabel* AboutPurpose;  // what it is
  TLabel* AboutLicence;
  TLabel* AboutDevices;  // the virtual card, or the devices in use
  TButton* AboutOk;

 private:
  const TDeviceChoice& devices_;
};
