/*
 * Defines the command line that the program and its tools share, checks its values once it is
 * read, and starts a run from it. The constructor registers the program-only options first, then
 * the shared table, then the language option. CheckValues refuses an empty device ID, an unknown
 * language code and, for the program, a missing display. StartProgram then settles the devices and
 * the language before it creates the main form.
 */
#include "shell/ProgramStart.h"

#include <cstdio>

#include "shell/ExperimentStart.h"
#include "shell/SettingsKeys.h"
#include "shell/Unit1.h"
#include "winmm/systems/SoundSystems.h"

namespace {

constexpr const char* kListDevices = "list-devices";
constexpr const char* kInput = "input";
constexpr const char* kOutput = "output";
constexpr const char* kVirtualCard = "virtual-card";
constexpr const char* kPowerSaving = "power-saving";
constexpr const char* kLanguage = "language";

// The options every run takes. Later choices of the whole program belong in this table, so the
// program and its tools take them alike.
const TCommandLineOption kSharedOptions[] = {
    {kInput, "ID", tk7::TrNoop("zařízení pro měření (záznam) jen pro toto spuštění")},
    {kOutput, "ID", tk7::TrNoop("zařízení pro generátor (přehrávání) jen pro toto spuštění")},
    {kVirtualCard, "",
     tk7::TrNoop("virtuální zvuková karta místo skutečné (jako TK7BENCH_AUDIO=sim)")},
    {kPowerSaving, "",
     tk7::TrNoop("úsporný režim jen pro toto spuštění: přístroje se měří a kreslí jen po změně, "
                 "jinak program čeká")},
    {kLanguage, "cs|en",
     tk7::TrNoop("jazyk oken a textů jen pro toto spuštění: cs čeština, en angličtina")},
};
const TCommandLineOption kListDevicesOption = {
    kListDevices, "", tk7::TrNoop("vypíše zvuková zařízení (ID, směr, popis) a skončí")};

// When the language's catalogue cannot be set, the run still goes on with the Czech texts the
// program is written in, and only a line on stderr says so.
void StartLanguage(const TProgramCommandLine& commandLine) {
  const TLanguage language = StartingLanguage(commandLine, Application->Settings());
  if (Application->SetLanguage(language)) return;
  std::fprintf(stderr, "%s: %s\n", commandLine.Name().c_str(),
               tk7::Tr("katalog textů tk7bench_%1.qm nebyl nalezen, texty zůstávají české",
                       {LanguageCode(language)})
                   .c_str());
}

}  // namespace

TProgramCommandLine::TProgramCommandLine(TProgramUse Use, const String& Name,
                                         const String& Description)
    : TCommandLine(Name, Description), use_(Use) {
  // A tool never registers --list-devices or the experiment arguments, so it takes only the shared
  // options and ListDevices is false for it.
  if (use_ == TProgramUse::Program) {
    AddOption(kListDevicesOption);
    AddExperimentArguments(*this);
  }
  for (const TCommandLineOption& option : kSharedOptions) AddOption(option);
  SetLanguageOption(kLanguage);
}

bool TProgramCommandLine::CheckValues(int* Status) const {
  // An option given with nothing after it, such as a bare --input, is refused with the Mistake
  // status instead of falling back to a default device.
  for (const char* device : {kInput, kOutput}) {
    if (IsSet(device) && Value(device).empty()) {
      *Status = Mistake(tk7::Tr("--%1 potřebuje ID zařízení", {device}));
      return false;
    }
  }
  // Any code that LanguageOfCode does not know, such as --language de, is refused here, before
  // start-up.
  if (IsSet(kLanguage) && !LanguageOfCode(Language())) {
    *Status = Mistake(tk7::Tr("--language bere cs nebo en, ne '%1'", {Language()}));
    return false;
  }
  // Only a program run that will open its window needs a display. Listing the devices or exporting
  // a run to CSV finishes without one, so both skip this check and its status 1.
  if (use_ == TProgramUse::Program && !ListDevices() && !ExportsCsv(*this) && !HasDisplay()) {
    std::fprintf(stderr, "%s: %s\n", Name().c_str(),
                 tk7::Tr("není k dispozici žádný displej pro okno (nastavte DISPLAY nebo "
                         "WAYLAND_DISPLAY, bez displeje QT_QPA_PLATFORM=offscreen)")
                     .c_str());
    *Status = 1;
    return false;
  }
  return true;
}

bool TProgramCommandLine::ListDevices() const {
  return use_ == TProgramUse::Program && IsSet(kListDevices);
}

String TProgramCommandLine::InputDevice() const {
  return Value(kInput);
}

String TProgramCommandLine::OutputDevice() const {
  return Value(kOutput);
}

bool TProgramCommandLine::VirtualCard() const {
  return IsSet(kVirtualCard);
}

bool TProgramCommandLine::PowerSaving() const {
  return IsSet(kPowerSaving);
}

String TProgramCommandLine::Language() const {
  return Value(kLanguage);
}

winmm::DeviceChoice StartingDevices(const TProgramCommandLine& commandLine,
                                    const TSettings& settings) {
  // The virtual card overrides everything for both directions, and environment devices come next.
  // Only then is each direction picked on its own: with --input given and no --output, the input
  // comes from the command line and the output from devices/output, else the default.
  if (commandLine.VirtualCard()) return {winmm::kVirtualCardId, winmm::kVirtualCardId};
  if (const auto environment = winmm::EnvironmentDevices()) return *environment;
  auto pick = [&](const String& given, const char* key) {
    return given.empty() ? settings.ReadString(key, winmm::kDefaultDeviceId) : given;
  };
  return {pick(commandLine.InputDevice(), SettingsKey::Devices::Input),
          pick(commandLine.OutputDevice(), SettingsKey::Devices::Output)};
}

TLanguage StartingLanguage(const TProgramCommandLine& commandLine, const TSettings& settings) {
  // An empty or unknown code from either source yields no language, so the search falls through to
  // the locale.
  if (const auto given = LanguageOfCode(commandLine.Language())) return *given;
  if (const auto stored = LanguageOfCode(settings.ReadString(SettingsKey::General::Language, {})))
    return *stored;
  return LocaleLanguage();
}

void StartProgram(const TProgramCommandLine& commandLine) {
  // Initialize comes first because the devices and the language read the application's settings.
  // Both are put in force before CreateForm, so the form opens on them; power saving and the
  // experiment need the form to exist.
  Application->Initialize();
  winmm::ChooseDevices(StartingDevices(commandLine, Application->Settings()));
  StartLanguage(commandLine);
  Application->CreateForm(Form1);
  if (commandLine.PowerSaving()) Form1->UsePowerSaving(true);
  StartExperiment(commandLine);
}
