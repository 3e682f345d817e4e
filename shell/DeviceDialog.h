// The device dialog of the tools menu: which sound device plays the generator and which records
// the unit. OK applies the choice at once and remembers it for the next run (a box left blank
// is refused); Cancel changes nothing.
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
  TLabel* DeviceMessage;  // which box was left blank
  TButton* DeviceOk;
  TButton* DeviceCancel;

 private:
  void OkClick();
  // Tells which box names no device (a text for tk7::Tr), or nothing.
  void Blank(const char* which);
  void RefuseBlank(TComboBox* box, const char* which);
  // Lists the devices there are now, showing the IDs given as chosen.
  void ListDevices(const winmm::DeviceChoice& shown);

  TForm1& form_;
  const char* blank_ = nullptr;
};

// How the device dialog shows a device: "ID — description" for a device listed now, the ID alone
// for any other.
String DeviceText(const String& id);
