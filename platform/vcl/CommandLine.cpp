#include "vcl/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "vcl/Bridge.h"
#include "vcl/Translation.h"

#ifndef TK7BENCH_VERSION
#error "TK7BENCH_VERSION comes from the build"
#endif

namespace {

constexpr const char* kListDevices = "list-devices";
constexpr const char* kInput = "input";
constexpr const char* kOutput = "output";
constexpr const char* kVirtualCard = "virtual-card";
constexpr const char* kPowerSaving = "power-saving";
constexpr const char* kLanguage = "language";

// The options every run takes. Later choices of the whole program belong in this table, so the
// program and its tools take them alike. Descriptions are translated when the usage is made, in
// the language the command line chose.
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

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
}

}  // namespace

// The options are kept as given and made into Qt's parser in the language in force, so that the
// usage speaks the language the command line itself chose.
struct TCommandLine::Parser {
  String description;
  std::vector<TCommandLineOption> options;
  QString positionalName, positionalDescription;
  int maxPositional = 0;
  std::unique_ptr<QCommandLineParser> qt;

  // Qt's parser takes an option's description once: it is made anew for another language.
  void Build() {
    qt = std::make_unique<QCommandLineParser>();
    qt->setApplicationDescription(vcl::ToQString(tk7::Tr(description.c_str())));
    qt->addOption({{"h", "help"}, vcl::ToQString(tk7::Tr("vypíše tuto nápovědu a skončí"))});
    qt->addOption({{"v", "version"}, vcl::ToQString(tk7::Tr("vypíše verzi programu a skončí"))});
    for (const TCommandLineOption& option : options) {
      qt->addOption(QCommandLineOption(vcl::ToQString(option.Name),
                                       vcl::ToQString(tk7::Tr(option.Description.c_str())),
                                       vcl::ToQString(option.ValueName)));
    }
    if (!positionalName.isEmpty()) qt->addPositionalArgument(positionalName, positionalDescription);
  }

  // Without an application object Qt names the program by a placeholder.
  QString Usage(const String& name) const {
    const QString executable =
        qApp ? QCoreApplication::arguments().constFirst() : QStringLiteral("<executable_name>");
    return qt->helpText().replace(executable, vcl::ToQString(name));
  }
};

TCommandLine::TCommandLine(TCommandLineUse Use, const String& Name, const String& Description)
    : use_(Use), name_(Name), parser_(std::make_unique<Parser>()) {
  parser_->description = Description;
  if (use_ == TCommandLineUse::Program) AddOption(kListDevicesOption);
  for (const TCommandLineOption& option : kSharedOptions) AddOption(option);
}

TCommandLine::~TCommandLine() = default;

void TCommandLine::AddOption(const TCommandLineOption& Option) {
  parser_->options.push_back(Option);
}

void TCommandLine::SetPositional(const String& Name, const String& Description, int MaxCount) {
  parser_->positionalName = vcl::ToQString(Name);
  parser_->positionalDescription = vcl::ToQString(Description);
  parser_->maxPositional = MaxCount;
}

// Read twice: once for the language, then in it, so that the usage and the mistakes are told in
// the language the run uses (--language, else the locale's; the stored choice is read with the
// settings, later).
bool TCommandLine::Parse(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  parser_->Build();
  const bool parsed = parser_->qt->parse(arguments);
  UseLanguage(LanguageOfCode(parsed ? Language() : String()).value_or(LocaleLanguage()));
  parser_->Build();
  QCommandLineParser& qt = *parser_->qt;
  if (!qt.parse(arguments)) {
    exitStatus_ = Mistake(vcl::FromQString(qt.errorText()));
    return false;
  }
  if (qt.isSet(QStringLiteral("help"))) {
    Print(stdout, parser_->Usage(name_));
    exitStatus_ = 0;
    return false;
  }
  if (qt.isSet(QStringLiteral("version"))) {
    Print(stdout, vcl::ToQString(name_ + " " + ProgramVersion() + "\n"));
    exitStatus_ = 0;
    return false;
  }
  if (static_cast<int>(qt.positionalArguments().size()) > parser_->maxPositional) {
    exitStatus_ = Mistake(tk7::Tr("nečekaný argument '%1'",
                                  {vcl::FromQString(qt.positionalArguments().constLast())}));
    return false;
  }
  for (const char* device : {kInput, kOutput}) {
    if (qt.isSet(device) && qt.value(device).isEmpty()) {
      exitStatus_ = Mistake(tk7::Tr("--%1 potřebuje ID zařízení", {device}));
      return false;
    }
  }
  if (IsSet(kLanguage) && !LanguageOfCode(Language())) {
    exitStatus_ = Mistake(tk7::Tr("--language bere cs nebo en, ne '%1'", {Language()}));
    return false;
  }
  if (use_ == TCommandLineUse::Program && !ListDevices() && !IsSet("export-csv") && !HasDisplay()) {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(),
                 tk7::Tr("není k dispozici žádný displej pro okno (nastavte DISPLAY nebo "
                         "WAYLAND_DISPLAY, bez displeje QT_QPA_PLATFORM=offscreen)")
                     .c_str());
    exitStatus_ = 1;
    return false;
  }
  return true;
}

int TCommandLine::Mistake(const String& Message) const {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), Message.c_str());
  Print(stderr, parser_->Usage(name_));
  return 2;
}

bool TCommandLine::IsSet(const String& Name) const {
  return parser_->qt->isSet(vcl::ToQString(Name));
}

String TCommandLine::Value(const String& Name) const {
  return vcl::FromQString(parser_->qt->value(vcl::ToQString(Name)));
}

std::vector<String> TCommandLine::Values(const String& Name) const {
  std::vector<String> values;
  for (const QString& value : parser_->qt->values(vcl::ToQString(Name))) {
    values.push_back(vcl::FromQString(value));
  }
  return values;
}

std::vector<String> TCommandLine::Positional() const {
  std::vector<String> arguments;
  for (const QString& argument : parser_->qt->positionalArguments()) {
    arguments.push_back(vcl::FromQString(argument));
  }
  return arguments;
}

bool TCommandLine::ListDevices() const {
  return use_ == TCommandLineUse::Program && IsSet(kListDevices);
}

String TCommandLine::InputDevice() const {
  return Value(kInput);
}

String TCommandLine::OutputDevice() const {
  return Value(kOutput);
}

bool TCommandLine::VirtualCard() const {
  return IsSet(kVirtualCard);
}

bool TCommandLine::PowerSaving() const {
  return IsSet(kPowerSaving);
}

String TCommandLine::Language() const {
  return Value(kLanguage);
}

String ProgramVersion() {
  return TK7BENCH_VERSION;
}

bool HasDisplay() {
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platforms.isEmpty()) return x11 || wayland;
  // A list of platforms to try in turn, each possibly with options after ":".
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (platform == QLatin1String("xcb")) {
      if (x11) return true;
    } else if (platform.startsWith(QLatin1String("wayland"))) {
      if (wayland) return true;
    } else if (!platform.isEmpty()) {
      return true;  // offscreen, minimal, vnc, linuxfb, eglfs...: no display server needed
    }
  }
  return false;
}
