// Every text of the main window, written in the language in force: when the window is made, and
// again whenever the language changes. The designed texts are the Czech sources, exactly as
// designed with their blanks; the catalogue gives their English.
#include <algorithm>

#include "shell/FormParts.h"
#include "shell/GeneratorReadouts.h"
#include "shell/Unit1.h"

namespace {

// The drop-down of the sweep panel is never read; a language change keeps the item shown.
void ShowModeTexts(TComboBox* box) {
  const std::vector<String> items = {tk7::Tr("   ručně"), tk7::Tr("automaticky"), ""};
  const auto& shown = box->Items();
  const auto chosen = std::find(shown.begin(), shown.end(), box->Text());
  const String text = chosen == shown.end()
                          ? tk7::Tr("       ručně ")
                          : items.at(static_cast<std::size_t>(chosen - shown.begin()));
  box->SetItems(items);
  box->SetText(text);
}

}  // namespace

// Tooltips of the controls a user operates: what each does and the keys that work it.
void TForm1::ShowHints() {
  TrackBar1->SetHint(
      tk7::Tr("Amplituda generátoru: šipky o 1 dílek, PgUp/PgDn o 10, Home/End nula a plná. "
              "Přesně ve voltech: Nástroje → Generátor… (Ctrl+G)"));
  TrackBar2->SetHint(
      tk7::Tr("Frekvence generátoru: šipky o 1 Hz, PgUp/PgDn o 10 Hz, Home/End 20 a 999 Hz. "
              "Přesně, i nad 999 Hz: Nástroje → Generátor… (Ctrl+G)"));
  Edit206->SetHint(tk7::Tr("Frekvence, kterou rozmítání začne, v Hz (Tab: další pole)"));
  Edit216->SetHint(tk7::Tr("Frekvence, u které rozmítání skončí, v Hz (Tab: další pole)"));
  Edit223->SetHint(tk7::Tr("O kolik Hz se frekvence mění v každém kroku (Tab: další pole)"));
  Edit222->SetHint(tk7::Tr("Jak dlouho trvá každý krok, v sekundách (Tab: další pole)"));
  ComboBox212->SetHint(tk7::Tr("Tato volba rozmítání nemění."));
  Button203->SetHint(tk7::Tr("Spustí rozmítání, běžící zastaví (mezerník, je-li vybráno)"));
  Button204->SetHint(tk7::Tr("Zastaví rozmítání a zavře panel (mezerník, je-li vybráno)"));
}

void TForm1::Retranslate() {
  SetCaption(
      tk7::Tr("Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 "
              "(200 mA, 1 V)   Varnholt"));

  Panel14->SetCaption(tk7::Tr("amplituda"));
  Edit2->SetText(tk7::Tr(" nastavení amplitudy"));
  //: A strip below the sliders, seen only in a taller window; blanks part the words.
  Panel7->SetCaption(Blanks(130) +
                     tk7::Tr("REGULACE AMPLITUDY     GENERÁTORU   HARMONICKÉHO    NAPĚTÍ") +
                     Blanks(4));
  SpeedButton1->SetCaption(tk7::Tr("st ampérmetr"));
  SpeedButton2->SetCaption(tk7::Tr("st.  voltmetr"));
  SpeedButton3->SetCaption(tk7::Tr("st. zdroj "));
  //: The instrument's name under its unit on the dial's badge, 83 pixels wide.
  Panel15->SetCaption(tk7::Tr("ampérmetr"));
  //: The instrument's name under its unit on the dial's badge, 83 pixels wide.
  Panel16->SetCaption(tk7::Tr("voltmetr"));
  //: The instrument's name under its unit on the dial's badge, 83 pixels wide.
  Panel17->SetCaption(tk7::Tr("střídavý zdroj"));
  // The frequency label says the frequency the frequency display shows (the two are written
  // together), and keeps the blanks the designed first text ends in.
  const String& label = Panel18->Caption();
  const String& display = Panel5->Caption();  // "100 Hz"
  const std::size_t blanks = label.size() - (label.find_last_not_of(' ') + 1);
  Panel18->SetCaption(FrequencyLabelText(display.substr(0, display.size() - 3)) + Blanks(blanks));

  // The sweep panel's label boxes: words at the left, the unit at the right, and blanks between
  // that the value box covers.
  //: Label of the step's value box and of the drop-down; the words end before the drop-down
  //: (112 pixels), the unit follows the value box (from 235 pixels).
  Edit224->SetText(
      tk7::Tr("krok změny frekvence                                           Hz                   "
              "                       "));
  //: Label of the value box of the first frequency: words within 72 pixels, the unit after 117.
  Edit225->SetText(tk7::Tr("od frekvence                  Hz"));
  //: Label of the value box of the last frequency: words within 68 pixels, the unit after 109.
  Edit227->SetText(tk7::Tr("do frekvence                Hz"));
  //: Label of the value box of the delay: words within 101 pixels, the unit after 126.
  Edit229->SetText(tk7::Tr("prodleva mezi kroky           sec"));
  ShowModeTexts(ComboBox212);
  ShowSweepButton(*this);
  //: Button of the sweep panel, 35 pixels wide: it stops the sweep and closes the panel.
  Button204->SetCaption(tk7::Tr("zrušit"));
  ShowHints();

  //: Menu title; the blanks lay the three designed titles out along the menu bar.
  volba->SetCaption(
      tk7::Tr("     volba   &VOLTMETRU                                                          "));
  rukovstejnosmrnvoltmetr1->SetCaption(tk7::Tr("ručkový střídavý voltmetr "));
  rukovstdavvoltmetr1->SetCaption(tk7::Tr("digitální střídavý voltmetr "));
  NEZOBRAZITVOLTMETR1->SetCaption(tk7::Tr("NEZOBRAZIT VOLTMETR"));
  stejnosmrn3->SetCaption(tk7::Tr("střídavý"));
  //: Menu title; the blanks lay the three designed titles out along the menu bar.
  Volbamicchpstrojamprmetr1->SetCaption(tk7::Tr("         volba   &AMPÉRMETRU               "));
  rukovstejnosmrnamprmetr1->SetCaption(tk7::Tr("ručkový střídavý ampérmetr "));
  digitlnstdavamprmetr50Hz1->SetCaption(tk7::Tr("digitální střídavý ampérmetr "));
  NEZOBRAZITAMPRMETR1->SetCaption(tk7::Tr("NEZOBRAZIT AMPÉRMETR"));
  //: Menu title; the blanks lay the three designed titles out along the menu bar.
  mixnpult1->SetCaption(
      tk7::Tr("                                                            volba   &ZDROJE "));
  zobrazitvoltmetrstejnosmrnhozdroje3->SetCaption(tk7::Tr("ručkový voltmetr střídavého zdroje "));
  digitlnvoltmetrstejnosmrnhozdroje2->SetCaption(tk7::Tr("digitální voltmetr střídavého zdroje "));
  digitlnvoltmetrstdavhozdroje50Hz1->SetCaption(
      tk7::Tr("digitální voltmetr střídavého zdroje  a digitální měřič frekvence "));
  automat1->SetCaption(tk7::Tr("automatický generátor"));
  zobrazitvoltmetrstejnosmrnhozdroje4->SetCaption(tk7::Tr("NEZOBRAZIT VOLTMETR ZDROJE"));

  ShowToolsMenuTexts();
  ShowNoticeTexts();
}
