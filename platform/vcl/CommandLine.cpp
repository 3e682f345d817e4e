#include "vcl/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "vcl/Bridge.h"

#ifndef TK7BENCH_VERSION
#error "TK7BENCH_VERSION comes from the build"
#endif

namespace {

constexpr const char* kListDevices = "list-devices";
constexpr const char* kInput = "input";
constexpr const char* kOutput = "output";
constexpr const char* kVirtualCard = "virtual-card";
constexpr const char* kPowerSaving = "power-saving";

// The options every run takes. Later choices of the whole program (the language) belong in this
// table, so the program and its tools take them alike.
const TCommandLineOption kSharedOptions[] = {
    {kInput, "ID", "zařízení pro měření (záznam) jen pro toto spuštění"},
    {kOutput, "ID", "zařízení pro generátor (přehrávání) jen pro toto spuštění"},
    {kVirtualCard, "", "virtuální zvuková karta místo skutečné (jako TK7BENCH_AUDIO=sim)"},
    {kPowerSaving, "",
     "úsporný režim jen pro toto spuštění: přístroje se měří a kreslí jen po změně, jinak program "
     "čeká"},
};
const TCommandLineOption kListDevicesOption = {
    kListDevices, "", "vypíše zvuková zařízení (ID, směr, popis) a skončí"};

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
}

}  // namespace

struct TCommandLine::Parser {
  QCommandLineParser qt;
  QCommandLineOption help{{"h", "help"}, "vypíše tuto nápovědu a skončí"};
  QCommandLineOption version{{"v", "version"}, "vypíše verzi programu a skončí"};
  int maxPositional = 0;

  // Without an application object Qt names the program by a placeholder.
  QString Usage(const String& name) const {
    const QString executable =
        qApp ? QCoreApplication::arguments().constFirst() : QStringLiteral("<executable_name>");
    return qt.helpText().replace(executable, vcl::ToQString(name));
  }
};

TCommandLine::TCommandLine(TCommandLineUse Use, const String& Name, const String& Description)
    : use_(Use), name_(Name), parser_(std::make_unique<Parser>()) {
  parser_->qt.setApplicationDescription(vcl::ToQString(Description));
  parser_->qt.addOption(parser_->help);
  parser_->qt.addOption(parser_->version);
  if (use_ == TCommandLineUse::Program) AddOption(kListDevicesOption);
  for (const TCommandLineOption& option : kSharedOptions) AddOption(option);
}

TCommandLine::~TCommandLine() = default;

void TCommandLine::AddOption(const TCommandLineOption& Option) {
  parser_->qt.addOption(QCommandLineOption(vcl::ToQString(Option.Name),
                                           vcl::ToQString(Option.Description),
                                           vcl::ToQString(Option.ValueName)));
}

void TCommandLine::SetPositional(const String& Name, const String& Description, int MaxCount) {
  parser_->qt.addPositionalArgument(vcl::ToQString(Name), vcl::ToQString(Description));
  parser_->maxPositional = MaxCount;
}

bool TCommandLine::Parse(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser& qt = parser_->qt;
  if (!qt.parse(arguments)) {
    exitStatus_ = Mistake(vcl::FromQString(qt.errorText()));
    return false;
  }
  if (qt.isSet(parser_->help)) {
    Print(stdout, parser_->Usage(name_));
    exitStatus_ = 0;
    return false;
  }
  if (qt.isSet(parser_->version)) {
    Print(stdout, vcl::ToQString(name_ + " " + ProgramVersion() + "\n"));
    exitStatus_ = 0;
    return false;
  }
  if (static_cast<int>(qt.positionalArguments().size()) > parser_->maxPositional) {
    exitStatus_ = Mistake("nečekaný argument '" +
                          vcl::FromQString(qt.positionalArguments().constLast()) + "'");
    return false;
  }
  for (const char* device : {kInput, kOutput}) {
    if (qt.isSet(device) && qt.value(device).isEmpty()) {
      exitStatus_ = Mistake(String("--") + device + " potřebuje ID zařízení");
      return false;
    }
  }
  if (use_ == TCommandLineUse::Program && !ListDevices() && !HasDisplay()) {
    std::fprintf(stderr,
                 "%s: není k dispozici žádný displej pro okno (nastavte DISPLAY nebo "
                 "WAYLAND_DISPLAY, bez displeje QT_QPA_PLATFORM=offscreen)\n",
                 name_.c_str());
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
  return parser_->qt.isSet(vcl::ToQString(Name));
}

String TCommandLine::Value(const String& Name) const {
  return vcl::FromQString(parser_->qt.value(vcl::ToQString(Name)));
}

std::vector<String> TCommandLine::Values(const String& Name) const {
  std::vector<String> values;
  for (const QString& value : parser_->qt.values(vcl::ToQString(Name))) {
    values.push_back(vcl::FromQString(value));
  }
  return values;
}

std::vector<String> TCommandLine::Positional() const {
  std::vector<String> arguments;
  for (const QString& argument : parser_->qt.positionalArguments()) {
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
