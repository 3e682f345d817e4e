#include "shell/AboutDialog.h"

#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/ProgramInfo.h"
#include "winmm/Devices.h"

namespace {

constexpr int kWidth = 440;
constexpr int kLine = kWidth - 24;  // the width of a line of text

TLabel* Words(TAboutDialog* dialog, const char* name, int top, int height, const String& text) {
  TLabel* label = Place<TLabel>(dialog, dialog, name, 12, top, kLine, height, text);
  label->SetWordWrap(true);
  return label;
}

// The virtual card stands for both directions; real devices are named each with its direction.
String DevicesInUse() {
  const winmm::DeviceChoice devices = winmm::ChosenDevices();
  if (devices.input == winmm::kVirtualCardId || devices.output == winmm::kVirtualCardId) {
    return "Zvuková karta: virtuální zvuková karta (sim), která zastupuje kartu i měřicí jednotku "
           "TK7.";
  }
  return "Měření (záznam): " + DeviceText(devices.input) +
         "\nGenerátor (přehrávání): " + DeviceText(devices.output);
}

}  // namespace

TAboutDialog::TAboutDialog(TComponent* AOwner) : TForm(AOwner) {
  SetName("AboutDialog");
  SetCaption("O programu");
  SetClientSize(kWidth, 212);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
  AboutTitle = Words(this, "AboutTitle", 12, 20, String(kProgramName) + " " + ProgramVersion());
  AboutTitle->SetFont(MakeFont("MS Sans Serif", 15, true, clBlack));
  AboutPurpose = Words(this, "AboutPurpose", 38, 18, kProgramDescription);
  AboutLicence = Words(this, "AboutLicence", 62, 48,
                       "Svobodný software pod licencí GNU General Public License verze 3 nebo "
                       "novější (GPL-3.0-or-later), bez jakékoli záruky.");
  AboutDevices = Words(this, "AboutDevices", 116, 48, {});
  AboutOk = Place<TButton>(this, this, "AboutOk", kWidth - 87, 176, 75, 25, "OK");
  AboutOk->SetDefault(true);
  AboutOk->OnClick = [this](TObject*) { SetModalResult(TModalResult::mrOk); };
}

void TAboutDialog::Open() {
  AboutDevices->SetCaption(DevicesInUse());
  ShowAsDialog();
}
