// The command line of the program and its tools, read before the application object exists, so
// that --help, --version and --list-devices work without a display. Options shared by the
// program and the tools are defined here once; a tool adds its own.
//
//   tk7bench [--input ID] [--output ID] [--virtual-card] [--power-saving] [--language cs|en]
//            | --list-devices | --help | --version
//
// Reading ends the run when it has said everything: help and version printed (status 0), a
// mistake reported on stderr with the usage (status 2), or, for the program, no display to open
// the window on (status 1). Reading puts the language of --language, else the locale's, in force
// (UseLanguage), so the usage and the mistakes are told in it.
#pragma once

#include <memory>
#include <vector>

#include "vcl/SysUtils.h"

// The program opens a window and can list the devices; a tool runs headless.
enum class TCommandLineUse { Program, Tool };

struct TCommandLineOption {
  String Name;         // the long name, without "--"
  String ValueName;    // empty for a switch
  String Description;  // one line for the usage
};

class TCommandLine {
 public:
  // Name is the program's name for the usage and version; Description its first line.
  TCommandLine(TCommandLineUse Use, const String& Name, const String& Description);
  ~TCommandLine();
  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  // Before Parse: an option of the tool's own, and what its arguments after the options are (a
  // name for the usage; without one, none are taken).
  void AddOption(const TCommandLineOption& Option);
  void SetPositional(const String& Name, const String& Description, int MaxCount);

  // False when the run ends here; ExitStatus() then says how.
  bool Parse(int argc, char** argv);
  int ExitStatus() const { return exitStatus_; }

  bool IsSet(const String& Name) const;
  String Value(const String& Name) const;                // the last one given; empty when none
  std::vector<String> Values(const String& Name) const;  // every one, in order
  std::vector<String> Positional() const;

  // The shared options. Empty device IDs: not given.
  bool ListDevices() const;
  String InputDevice() const;
  String OutputDevice() const;
  bool VirtualCard() const;
  // The idle cycle waits for messages in this run, whatever the settings file says.
  bool PowerSaving() const;
  String Language() const;  // "cs", "en", or empty when not given

  // Prints "<name>: <message>" and the usage on stderr, for a mistake found after Parse (a tool's
  // own value that does not make sense); returns the status for it.
  int Mistake(const String& Message) const;

 private:
  struct Parser;

  TCommandLineUse use_;
  String name_;
  std::unique_ptr<Parser> parser_;
  int exitStatus_ = 0;
};

// The program's version, as the build gives it ("0.1.0").
String ProgramVersion();

// Whether Qt has somewhere to show a window: a display server to reach (DISPLAY, WAYLAND_DISPLAY)
// or a platform that needs none (QT_QPA_PLATFORM offscreen, minimal, vnc, linuxfb, eglfs...).
bool HasDisplay();
