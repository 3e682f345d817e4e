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

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
}

}  // namespace

// The options are kept as given and made into Qt's parser in the language in force, so that the
// usage speaks the language the command line itself chose.
struct TCommandLine::Parser {
  String description;
  String languageOption;
  std::vector<TCommandLineOption> options;
  QString positionalName;
  String positionalDescription;  // translated when the usage is made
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
    if (!positionalName.isEmpty()) {
      qt->addPositionalArgument(positionalName,
                                vcl::ToQString(tk7::Tr(positionalDescription.c_str())));
    }
  }

  // Without an application object Qt names the program by a placeholder.
  QString Usage(const String& name) const {
    const QString executable =
        qApp ? QCoreApplication::arguments().constFirst() : QStringLiteral("<executable_name>");
    return qt->helpText().replace(executable, vcl::ToQString(name));
  }
};

TCommandLine::TCommandLine(const String& Name, const String& Description)
    : name_(Name), parser_(std::make_unique<Parser>()) {
  parser_->description = Description;
}

TCommandLine::~TCommandLine() = default;

void TCommandLine::AddOption(const TCommandLineOption& Option) {
  parser_->options.push_back(Option);
}

void TCommandLine::SetPositional(const String& Name, const String& Description, int MaxCount) {
  parser_->positionalName = vcl::ToQString(Name);
  parser_->positionalDescription = Description;
  parser_->maxPositional = MaxCount;
}

void TCommandLine::SetLanguageOption(const String& Name) {
  parser_->languageOption = Name;
}

// Read twice: once for the language, then in it, so that the usage and the mistakes are told in
// the language the run uses (the language option's, else the locale's; a choice the program
// stores is read with its settings, later).
bool TCommandLine::Parse(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  parser_->Build();
  const bool parsed = parser_->qt->parse(arguments);
  const String& languageOption = parser_->languageOption;
  const String language = parsed && !languageOption.empty() ? Value(languageOption) : String();
  UseLanguage(LanguageOfCode(language).value_or(LocaleLanguage()));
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
  int status = 0;
  if (!CheckValues(&status)) {
    exitStatus_ = status;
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
