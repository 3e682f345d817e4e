#include "vcl/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QUtf8StringView>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "vcl/Bridge.h"

namespace {

// QSettings splits an unquoted value at its commas; the text as written is the parts rejoined.
String ValueText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) {
    return vcl::FromQString(value.toStringList().join(QLatin1Char(',')));
  }
  return vcl::FromQString(value.toString());
}

// The group "general" is written as QSettings writes a group named "General": the file's
// "[%General]" section, read back as "General/...". A section "[general]" or "[General]" written by
// hand is, to QSettings, the keys of no group, which the program has none of: they are the same
// group's, and the next write moves them into the one documented section.
const QString kGeneralInFile = QStringLiteral("General/");
const String kGeneral = "general/";

bool OfNoGroup(const QString& key) {
  return !key.contains(QLatin1Char('/'));
}

String KeyOfFile(const QString& key) {
  if (key.startsWith(kGeneralInFile))
    return kGeneral + vcl::FromQString(key.mid(kGeneralInFile.size()));
  if (OfNoGroup(key)) return kGeneral + vcl::FromQString(key);
  return vcl::FromQString(key);
}

QString FileKeyOf(const String& key) {
  if (key.starts_with(kGeneral))
    return kGeneralInFile + vcl::ToQString(key.substr(kGeneral.size()));
  return vcl::ToQString(key);
}

// Keys of no group go into the documented section; where that already has the key, its value
// stands, as it is the one read.
void MoveKeysOfNoGroup(QSettings& file) {
  for (const QString& key : file.allKeys()) {
    if (!OfNoGroup(key)) continue;
    if (!file.contains(kGeneralInFile + key)) file.setValue(kGeneralInFile + key, file.value(key));
    file.remove(key);
  }
}

// QSettings reads NUL bytes as the end of the file and other bytes that are not UTF-8 as
// replacement characters, so it would write such a file back changed: it counts as unreadable,
// like one QSettings itself finds malformed.
bool IsText(const QByteArray& bytes) {
  return !bytes.contains('\0') && QUtf8StringView(bytes).isValidUtf8();
}

enum class FileState { Missing, Readable, Malformed, Unreadable };

FileState Inspect(const QString& path) {
  QFile file(path);
  if (!file.exists()) return FileState::Missing;
  if (!file.open(QIODevice::ReadOnly)) return FileState::Unreadable;
  if (!IsText(file.readAll())) return FileState::Malformed;
  // QSettings parses the file when it is first asked for a key; only then does it know.
  QSettings settings(path, QSettings::IniFormat);
  settings.allKeys();
  return settings.status() == QSettings::NoError ? FileState::Readable : FileState::Malformed;
}

// "<file>.bad", or "<file>.bad.2", ".bad.3"... when an earlier one is still there: a file moved
// aside before is never overwritten.
QString FreeBadName(const QString& path) {
  QString name = path + QStringLiteral(".bad");
  for (int n = 2; QFileInfo::exists(name); ++n) name = path + QStringLiteral(".bad.%1").arg(n);
  return name;
}

// QSettings locks the file while it writes it; a run killed then leaves the lock behind. Taking
// the lock removes a lock whose process has ended, and giving it back removes the file.
void RemoveStaleLock(const QString& lockPath) {
  if (!QFileInfo::exists(lockPath)) return;
  QLockFile lock(lockPath);
  if (lock.tryLock(0)) lock.unlock();
}

}  // namespace

String TSettings::DefaultPath() {
  // A relative XDG_CONFIG_HOME is to be ignored, as an unset one.
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return vcl::FromQString(base + "/tk7bench/tk7bench.conf");
}

TSettings::TSettings(const String& Path) : path_(Path) {
  RemoveStaleLock(vcl::ToQString(Path) + QStringLiteral(".lock"));
  Load();
}

TSettings::~TSettings() = default;

void TSettings::Load() {
  const QString path = vcl::ToQString(path_);
  switch (Inspect(path)) {
    case FileState::Missing:
      return;
    case FileState::Readable:
      break;
    case FileState::Unreadable:
      fileUsable_ = false;
      Tell({tk7::TrNoop("Soubor nastavení „%1“ nelze přečíst; platí výchozí nastavení a změny se "
                        "do něj v tomto běhu neuloží."),
            {path_}});
      return;
    case FileState::Malformed: {
      const QString aside = FreeBadName(path);
      if (!QFile::rename(path, aside)) {
        fileUsable_ = false;
        Tell({tk7::TrNoop("Soubor nastavení „%1“ je poškozený a nelze ho odložit stranou; platí "
                          "výchozí nastavení a změny se do něj v tomto běhu neuloží."),
              {path_}});
        return;
      }
      Tell({tk7::TrNoop("Soubor nastavení „%1“ je poškozený; byl uložen jako „%2“ a platí výchozí "
                        "nastavení."),
            {path_, vcl::FromQString(aside)}});
      return;
    }
  }
  QSettings file(path, QSettings::IniFormat);
  for (const QString& key : file.allKeys()) {
    // The documented spelling wins over a hand-written one of the same key.
    if (OfNoGroup(key) && file.contains(kGeneralInFile + key)) continue;
    values_[KeyOfFile(key)] = ValueText(file.value(key));
  }
}

bool TSettings::ValueExists(const String& Key) const {
  return values_.contains(Key);
}

String TSettings::ReadString(const String& Key, const String& Default) const {
  const auto it = values_.find(Key);
  return it == values_.end() ? Default : it->second;
}

double TSettings::ReadFloat(const String& Key, double Default, double Minimum,
                            double Maximum) const {
  String text = ReadString(Key, {});
  std::replace(text.begin(), text.end(), ',', '.');
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  const bool number = !text.empty() && error == std::errc{} && stop == end && std::isfinite(value);
  return number && value >= Minimum && value <= Maximum ? value : Default;
}

bool TSettings::ReadBool(const String& Key, bool Default) const {
  const QString text = vcl::ToQString(ReadString(Key, {})).trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  return Default;
}

void TSettings::WriteString(const String& Key, const String& Value) {
  SetValue(Key, Value);
}

void TSettings::WriteFloat(const String& Key, double Value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, Value);
  SetValue(Key, String(text, result.ptr));
}

void TSettings::WriteBool(const String& Key, bool Value) {
  SetValue(Key, Value ? "true" : "false");
}

void TSettings::DeleteKey(const String& Key) {
  SetValue(Key, std::nullopt);
}

void TSettings::SetValue(const String& key, std::optional<String> value) {
  const auto it = values_.find(key);
  const std::optional<String> old =
      it == values_.end() ? std::nullopt : std::optional<String>(it->second);
  if (old == value) return;
  if (tracked_ && !tracked_->contains(key)) (*tracked_)[key] = old;
  if (value) {
    values_[key] = *value;
  } else {
    values_.erase(key);
  }
  unsaved_.insert(key);
  Save();
  Notify(key);
}

// Writes what changed into the file as it is now, so keys another run or the user added since
// are kept. QSettings replaces the file whole through a temporary one.
void TSettings::Save() {
  if (!fileUsable_) return;
  QSettings file(vcl::ToQString(path_), QSettings::IniFormat);
  file.setAtomicSyncRequired(true);
  MoveKeysOfNoGroup(file);
  for (const String& key : unsaved_) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
      file.remove(FileKeyOf(key));
    } else {
      file.setValue(FileKeyOf(key), vcl::ToQString(it->second));
    }
  }
  file.sync();
  if (file.status() == QSettings::NoError) {
    unsaved_.clear();
    return;
  }
  if (writeFailureTold_) return;
  writeFailureTold_ = true;
  Tell({tk7::TrNoop("Nastavení nelze uložit do „%1“; změny platí jen do konce tohoto běhu."),
        {path_}});
}

void TSettings::AddChangeListener(TObject* Listener, TSettingsChangeEvent Handler) {
  listeners_.emplace_back(Listener, std::move(Handler));
}

void TSettings::RemoveChangeListeners(TObject* Listener) {
  std::erase_if(listeners_, [&](const auto& entry) { return entry.first == Listener; });
}

void TSettings::Notify(const String& key) {
  // A handler may add or remove listeners; those told are the ones there when the value changed.
  const auto listeners = listeners_;
  for (const auto& [listener, handler] : listeners) handler(this, key);
}

void TSettings::SetOnNotice(TSettingsNoticeEvent Handler) {
  onNotice_ = std::move(Handler);
  if (!onNotice_) return;
  const std::vector<TText> pending = std::move(pendingNotices_);
  pendingNotices_.clear();
  for (const TText& text : pending) onNotice_(this, text);
}

void TSettings::Tell(const TText& text) {
  if (onNotice_) {
    onNotice_(this, text);
  } else {
    pendingNotices_.push_back(text);
  }
}

void TSettings::BeginTracking() {
  tracked_.emplace();
}

void TSettings::RevertTracked() {
  if (!tracked_) return;
  const auto before = std::move(*tracked_);
  tracked_.reset();
  for (const auto& [key, value] : before) SetValue(key, value);
}

void TSettings::EndTracking() {
  tracked_.reset();
}
