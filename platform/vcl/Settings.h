// The settings file, in the manner of an INI file: one value per key ("devices/input"), read with
// a fallback and written one at a time. Every run shares one file (DefaultPath), read once when
// the object is made; the values then live here, and each change is written to the file at once,
// atomically (the file is replaced whole, never left half written). A program names its keys
// itself, each once.
//
// What cannot be helped never stops the program: a file that cannot be read is moved aside as
// "<file>.bad" with its bytes untouched and the designed defaults apply; a file that cannot be
// written leaves the changes in force for this run. Either is told once, through OnNotice. With
// no file nothing is created until a setting changes. Keys this program does not know are kept.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Translation.h"

using TSettingsChangeEvent = std::function<void(TObject* Sender, const String& Key)>;
// A notice is told as a text to translate, so that it can be shown in the language in force
// whenever it is shown: the file is read before the language is chosen.
using TSettingsNoticeEvent = std::function<void(TObject* Sender, const TText& Text)>;

class TSettings : public TObject {
 public:
  // $XDG_CONFIG_HOME/tk7bench/tk7bench.conf, or ~/.config/tk7bench/tk7bench.conf without it.
  static String DefaultPath();

  explicit TSettings(const String& Path = DefaultPath());
  ~TSettings() override;
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  const String& Path() const { return path_; }

  bool ValueExists(const String& Key) const;
  String ReadString(const String& Key, const String& Default) const;
  // Numbers are written with "."; a "," is read as one too. Default when the key is missing, the
  // value is no number, or it lies outside [Minimum, Maximum]; the file keeps what it holds.
  double ReadFloat(const String& Key, double Default,
                   double Minimum = -std::numeric_limits<double>::infinity(),
                   double Maximum = std::numeric_limits<double>::infinity()) const;
  // "true"/"false" or "1"/"0"; Default for anything else.
  bool ReadBool(const String& Key, bool Default) const;

  // Each write that changes a value tells the listeners and saves the file.
  void WriteString(const String& Key, const String& Value);
  void WriteFloat(const String& Key, double Value);
  void WriteBool(const String& Key, bool Value);
  void DeleteKey(const String& Key);

  // Listeners are told the key of every value that changed, whoever changed it.
  void AddChangeListener(TObject* Listener, TSettingsChangeEvent Handler);
  void RemoveChangeListeners(TObject* Listener);

  // The program shows these texts to the user. A notice raised before a handler is set (the file
  // is read before the window exists) is handed to the handler when it is set.
  void SetOnNotice(TSettingsNoticeEvent Handler);

  // For a dialog: BeginTracking remembers the values as they are, RevertTracked puts back every
  // value changed since (Cancel), EndTracking keeps them (OK). Changes apply and are saved at
  // once either way, so the window shows them while the dialog is open.
  void BeginTracking();
  void RevertTracked();
  void EndTracking();

 private:
  void Load();
  void SetValue(const String& key, std::optional<String> value);
  void Save();
  void Notify(const String& key);
  void Tell(const TText& text);

  String path_;
  std::map<String, String> values_;
  std::set<String> unsaved_;  // keys changed here and not yet in the file
  bool fileUsable_ = true;    // false: the file stays as it is, changes live in memory
  bool writeFailureTold_ = false;
  std::vector<std::pair<TObject*, TSettingsChangeEvent>> listeners_;
  TSettingsNoticeEvent onNotice_;
  std::vector<TText> pendingNotices_;
  std::optional<std::map<String, std::optional<String>>> tracked_;  // values before tracking
};
