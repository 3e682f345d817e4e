/*
 * Builds the device dialog's controls in code and fills its two combo boxes with the devices
 * listed now, each item reading "ID — description". Whatever the dialog reads back goes through
 * IdOf, so a picked item and a typed name both come down to the text before their first space. OK
 * either refuses a blank box, through Blank, or hands the IDs to the form's device record, stores
 * the record's result and reopens the devices.
 */
#include "shell/DeviceDialog.h"

#include "shell/FormParts.h"
#include "shell/StoredSettings.h"
#include "shell/Unit1.h"
#include "winmm/Devices.h"

namespace {

constexpr const char* kSeparator = " — ";

String ItemText(const winmm::DeviceInfo& device) {
  return device.id + kSeparator + device.description;
}

// The ID is the text's first word: an item's, or a device name typed in.
String IdOf(const String& text) {
  // Example: "  hw:1 — USB" skips the two spaces, finds the next space at 6 and gives "hw:1". With
  // no later space, find gives npos and substr takes the rest of the text. An empty or all-space
  // text gives an empty ID, which OkClick refuses.
  const auto first = text.find_first_not_of(' ');
  if (first == String::npos) return {};
  return text.substr(first, text.find(' ', first) - first);
}

// The text that shows `id`: its item when it has one.
String ShownText(const String& id, const std::vector<String>& items) {
  // An ID that no item carries is shown as it stands, so a device missing from the list still
  // shows the choice in force.
  for (const String& item : items) {
    if (IdOf(item) == id) return item;
  }
  return id;
}

void LookOfDialogFont(TControl* control) {
  control->SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
}

}  // namespace

TDeviceDialog::TDeviceDialog(TComponent* AOwner, TForm1& form) : TForm(AOwner), form_(form) {
  SetName("DeviceDialog");
  SetClientSize(480, 236);
  SetColor(clBtnFace);
  LookOfDialogFont(this);
  DeviceOutputLabel = Place<TLabel>(this, this, "DeviceOutputLabel", 12, 12, 456, 16);
  DeviceOutput = Place<TComboBox>(this, this, "DeviceOutput", 12, 30, 456, 24);
  DeviceInputLabel = Place<TLabel>(this, this, "DeviceInputLabel", 12, 64, 456, 16);
  DeviceInput = Place<TComboBox>(this, this, "DeviceInput", 12, 82, 456, 24);
  DeviceHint = Place<TLabel>(this, this, "DeviceHint", 12, 116, 456, 48);
  DeviceHint->SetWordWrap(true);
  DeviceMessage = Place<TLabel>(this, this, "DeviceMessage", 12, 170, 456, 16);
  DeviceMessage->SetFont(MakeFont("MS Sans Serif", 11, true, clRed));
  DeviceOk = Place<TButton>(this, this, "DeviceOk", 312, 200, 75, 25);
  DeviceOk->SetDefault(true);
  DeviceOk->OnClick = [this](TObject*) { OkClick(); };
  DeviceCancel = Place<TButton>(this, this, "DeviceCancel", 393, 200, 75, 25);
  DeviceCancel->SetCancel(true);
  DeviceCancel->OnClick = [this](TObject*) { SetModalResult(TModalResult::mrCancel); };
  // Sets the captions and hints in the current language before the dialog is first shown.
  Retranslate();
}

void TDeviceDialog::Retranslate() {
  SetCaption(tk7::Tr("Zvuková karta"));
  DeviceOutputLabel->SetCaption(tk7::Tr("Výstup generátoru (přehrávání):"));
  DeviceInputLabel->SetCaption(tk7::Tr("Vstup měřicí jednotky TK7 (záznam):"));
  //: Three lines of 456 pixels at most.
  DeviceHint->SetCaption(
      tk7::Tr("Volba platí hned po stisku OK a zapamatuje se pro příští spuštění. Virtuální karta "
              "(sim) zastupuje kartu i jednotku TK7 zároveň, proto platí pro oba směry."));
  DeviceOk->SetCaption(tk7::Tr("OK"));
  DeviceCancel->SetCaption(tk7::Tr("Zrušit"));
  DeviceOutput->SetHint(
      tk7::Tr("Zařízení, na kterém hraje generátor: vyberte ze seznamu (Alt+šipka dolů), nebo "
              "napište jméno zařízení ALSA"));
  DeviceInput->SetHint(
      tk7::Tr("Zařízení, ze kterého se měří: vyberte ze seznamu (Alt+šipka dolů), nebo napište "
              "jméno zařízení ALSA"));
  DeviceOk->SetHint(tk7::Tr("Použije zvolená zařízení a zapamatuje si je (Enter)"));
  DeviceCancel->SetHint(tk7::Tr("Zavře okno beze změny (Esc)"));
  // blank_ keeps the untranslated text, so the refusal on show can be translated again here.
  if (blank_) DeviceMessage->SetCaption(tk7::Tr(blank_));
  // The devices' descriptions are in the language too; the choice being made stays.
  if (Visible()) ListDevices({IdOf(DeviceInput->Text()), IdOf(DeviceOutput->Text())});
}

void TDeviceDialog::Open() {
  ListDevices(form_.Devices.Chosen());
  Blank(nullptr);
  DeviceOutput->SetFocus();
  ShowAsDialog();
}

void TDeviceDialog::Blank(const char* which) {
  // nullptr clears the message and forgets it, so a later Retranslate leaves the label empty.
  blank_ = which;
  DeviceMessage->SetCaption(which ? tk7::Tr(which) : String());
}

void TDeviceDialog::RefuseBlank(TComboBox* box, const char* which) {
  Blank(which);
  box->SetFocus();
}

void TDeviceDialog::ListDevices(const winmm::DeviceChoice& shown) {
  std::vector<String> outputs, inputs;
  for (const winmm::DeviceInfo& device : winmm::ListDevices()) {
    if (device.playback) outputs.push_back(ItemText(device));
    if (device.capture) inputs.push_back(ItemText(device));
  }
  DeviceOutput->SetItems(outputs);
  DeviceOutput->SetText(ShownText(shown.output, outputs));
  DeviceInput->SetItems(inputs);
  DeviceInput->SetText(ShownText(shown.input, inputs));
}

// A blank box names no device: the dialog says so and stays open. Otherwise it closes first, so
// that what reopening may show (a device without a mixer) stands over the main window, and a
// choice the devices overrule (the virtual card for one direction only) is told in the window.
void TDeviceDialog::OkClick() {
  const winmm::DeviceChoice asked{IdOf(DeviceInput->Text()), IdOf(DeviceOutput->Text())};
  if (asked.output.empty())
    return RefuseBlank(DeviceOutput, tk7::TrNoop("Vyberte nebo napište zařízení výstupu."));
  if (asked.input.empty())
    return RefuseBlank(DeviceInput, tk7::TrNoop("Vyberte nebo napište zařízení vstupu."));
  SetModalResult(TModalResult::mrOk);
  form_.Devices.Choose(asked);
  const winmm::DeviceChoice chosen = form_.Devices.Chosen();
  // What is stored is the record after Choose, not the request, so the next run starts on the
  // devices actually in force.
  StoreDevices(Application->Settings(), chosen);
  form_.ReopenDevices();
  // Any difference between the record and the request is told, naming both devices as they ended
  // up.
  if (chosen.input != asked.input || chosen.output != asked.output) {
    form_.ShowSettingsNotice(
        {tk7::TrNoop("Virtuální karta (sim) zastupuje kartu i jednotku TK7 zároveň, proto platí "
                     "pro oba směry: výstup „%1“, vstup „%2“."),
         {chosen.output, chosen.input}});
  }
}

String DeviceText(const String& id) {
  // Looks the ID up among the devices listed now; an ID with no device now, such as a name typed
  // earlier, comes back bare.
  for (const winmm::DeviceInfo& device : winmm::ListDevices()) {
    if (device.id == id) return ItemText(device);
  }
  return id;
}
