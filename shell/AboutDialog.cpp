/*
 * Builds the About box in code: a bold title, three word-wrapped text labels and an OK button
 * stacked down a 440-pixel-wide client area. The constructor places the controls and then calls
 * Retranslate, so a change of language rewrites every caption through that one method. Open fills
 * the devices label again each time the box is shown, so it reflects the choice as it stands then.
 * The dialog keeps only a reference to the device choice, which must outlive it.
 */
#include "shell/AboutDialog.h"

#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/ProgramInfo.h"
#include "winmm/Devices.h"

namespace {

constexpr int kWidth = 440;
// 440 - 24 = 416, which leaves a 12-pixel margin on each side, since every label starts at left
// 12.
constexpr int kLine = kWidth - 24;  // the width of a line of text

// Each label spans the full line, and its height decides how many wrapped lines show; for example,
// 48 pixels fits the two-line licence.
TLabel* Words(TAboutDialog* dialog, const char* name, int top, int height) {
  TLabel* label = Place<TLabel>(dialog, dialog, name, 12, top, kLine, height, {});
  label->SetWordWrap(true);
  return label;
}

// The virtual card stands for both directions; real devices are named each with its direction.
String DevicesInUse(const TDeviceChoice& choice) {
  const winmm::DeviceChoice& devices = choice.Chosen();
  if (choice.VirtualCard()) {
    return tk7::Tr(
        "Zvuková karta: virtuální zvuková karta (sim), která zastupuje kartu i měřicí jednotku "
        "TK7.");
  }
  return tk7::Tr("Měření (záznam): %1\nGenerátor (přehrávání): %2",
                 {DeviceText(devices.input), DeviceText(devices.output)});
}

}  // namespace

TAboutDialog::TAboutDialog(TComponent* AOwner, const TDeviceChoice& devices)
    : TForm(AOwner), devices_(devices) {
  SetName("AboutDialog");
  SetClientSize(kWidth, 212);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
  AboutTitle = Words(this, "AboutTitle", 12, 20);
  AboutTitle->SetCaption(String(kProgramName) + " " + ProgramVersion());
  AboutTitle->SetFont(MakeFont("MS Sans Serif", 15, true, clBlack));
  AboutPurpose = Words(this, "AboutPurpose", 38, 18);
  AboutLicence = Words(this, "AboutLicence", 62, 48);
  AboutDevices = Words(this, "AboutDevices", 116, 48);
  // The button's left edge is at 440 - 87 = 353, so with its width of 75 its right edge falls at
  // 428, 12 pixels from the edge like the labels.
  AboutOk = Place<TButton>(this, this, "AboutOk", kWidth - 87, 176, 75, 25, {});
  AboutOk->SetDefault(true);
  AboutOk->OnClick = [this](TObject*) { SetModalResult(TModalResult::mrOk); };
  Retranslate();
}

void TAboutDialog::Retranslate() {
  SetCaption(tk7::Tr("O programu"));
  AboutPurpose->SetCaption(tk7::Tr(kProgramDescription));
  //: Two lines of 416 pixels at most.
  AboutLicence->SetCaption(
      tk7::Tr("Svobodný software pod licencí GNU General Public License verze 3 nebo novější "
              "(GPL-3.0-or-later), bez jakékoli záruky."));
  AboutDevices->SetCaption(DevicesInUse(devices_));
  AboutOk->SetCaption(tk7::Tr("OK"));
  AboutOk->SetHint(tk7::Tr("Zavře okno (Enter nebo Esc)"));
}

void TAboutDialog::Open() {
  // Retranslate has already set this caption, but the choice may have changed since, so it is read
  // again before showing.
  AboutDevices->SetCaption(DevicesInUse(devices_));
  ShowAsDialog();
}
