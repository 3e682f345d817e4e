// A command line read before the application object exists, so that --help and --version work
// without a display. A program adds its options to it, each with its one-line description, and
// checks what was given in CheckValues.
//
// Reading ends the run when it has said everything: help and version printed (status 0), or a
// mistake reported on stderr with the usage (status 2), or whatever the program's checks decide.
// Reading puts a language in force (UseLanguage) so that the usage and the mistakes are told in
// it: that of the language option, when the program names one and it is given, else the locale's.
#pragma once

#include <memory>
#include <vector>

#include "vcl/SysUtils.h"

struct TCommandLineOption {
  String Name;         // the long name, without "--"
  String ValueName;    // empty for a switch
  String Description;  // one line for the usage
};

class TCommandLine {
 public:
  // Name is the program's name for the usage and version; Description its first line.
  TCommandLine(const String& Name, const String& Description);
  virtual ~TCommandLine();
  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  // Before Parse: an option, and what the arguments after the options are (a name for the
  // usage; without one, none are taken). Descriptions are translated with tk7::Tr when the usage
  // is made.
  void AddOption(const TCommandLineOption& Option);
  void SetPositional(const String& Name, const String& Description, int MaxCount);
  // Before Parse: the option whose value ("cs", "en": LanguageOfCode) chooses the language of
  // the usage and the mistakes.
  void SetLanguageOption(const String& Name);

  // False when the run ends here; ExitStatus() then says how.
  bool Parse(int argc, char** argv);
  int ExitStatus() const { return exitStatus_; }

  bool IsSet(const String& Name) const;
  String Value(const String& Name) const;                // the last one given; empty when none
  std::vector<String> Values(const String& Name) const;  // every one, in order
  std::vector<String> Positional() const;

  const String& Name() const { return name_; }

  // Prints "<name>: <message>" and the usage on stderr, for a mistake found after Parse (a tool's
  // own value that does not make sense); returns the status for it.
  int Mistake(const String& Message) const;

 protected:
  // After a reading without mistakes, and unless help or the version was asked for: the
  // program's own checks of what was given. False ends the run with *Status, having said why.
  virtual bool CheckValues(int* /*Status*/) const { return true; }

 private:
  struct Parser;

  String name_;
  std::unique_ptr<Parser> parser_;
  int exitStatus_ = 0;
};

// The program's version, as the build gives it ("0.1.0").
String ProgramVersion();

// Whether Qt has somewhere to show a window: a display server to reach (DISPLAY, WAYLAND_DISPLAY)
// or a platform that needs none (QT_QPA_PLATFORM offscreen, minimal, vnc, linuxfb, eglfs...).
bool HasDisplay();
