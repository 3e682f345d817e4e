// The device dialog of the tools menu: which sound device plays the generator and which records
// the unit. OK applies the choice at once and remembers it for the next run; Cancel changes
// nothing.
#pragma once

#include "vcl/Vcl.h"
#include "winmm/Devices.h"

class TForm1;

class TDeviceDialog : public TForm {
 public:
  TDeviceDialog(TComponent* AOwner, TForm1& form);

  // Lists the devices there are now, shows the choice in force and opens the dialog.
  void Open();
  void Retranslate() override;

  TLabel* DeviceOutputLabel;
  TComboBox* DeviceOutput;  // "ID — description"; any ALSA device name may be typed
  TLabel* DeviceInputLabel;
  TComboBox* DeviceInput;
  TLabel* DeviceHint;
  TButton* DeviceOk;
  TButton* DeviceCancel;

 private:
  void OkClick();
  // Lists the devices there are now, showing the IDs given as chosen.
  void ListDevices(const winmm::DeviceChoice& shown);

  TForm1& form_;
};

// How the device dialog shows a device: "ID — description" for a device listed now, the ID alone
// for any other.
String DeviceText(const String& id);
