// The settings file: what the settings class makes of every kind of file it may find (missing,
// empty, corrupt, in a folder that cannot be written, with keys it does not know, with values out
// of range), that nothing the user had is lost, and the listeners, tracking and keys built on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QLockFile>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestSupport.h"
#include "shell/SettingsKeys.h"
#include "tk7/Calibration.h"

namespace {

namespace fs = std::filesystem;

// Lists the folder's entries by file name, sorted, so that a test can compare the whole folder
// with one vector and catch any lock, temporary or backup file left beside the settings file.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator yields entries in no set order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Each test has a configuration folder of its own, with the file where a run would look for it.
class SettingsTest : public ::testing::Test {
 protected:
  // Several tests delete inside home, so an empty path from the temporary folder stops the test
  // before anything is removed.
  void SetUp() override { ASSERT_FALSE(home.empty()); }

  // A settings object over the file, its notices collected.
  std::unique_ptr<TSettings> Open() {
    // The notice handler is attached only after construction, so a notice raised while the file is
    // read reaches the handler when SetOnNotice is called, as the last notice test shows.
    auto settings = std::make_unique<TSettings>(file.string());
    settings->SetOnNotice(
        [this](TObject*, const TText& text) { notices.push_back(text.Translated()); });
    return settings;
  }

  // Members are initialised in the order they are declared, so each path below is built from the
  // one above it, all inside the test's own temporary folder.
  const TempFolder temp{"tk7bench-settings"};
  const fs::path home = temp.Path();
  const fs::path folder = home / "tk7bench";
  const fs::path file = folder / "tk7bench.conf";
  // Each notice's translated text, in the order it was raised; tests count these to check that a
  // problem is told exactly once.
  std::vector<String> notices;
};

// Files that cannot be read as settings: moved aside whole, told once, the designed defaults.
TEST_F(SettingsTest, UnreadableFilesAreMovedAsideWithTheirBytesAndDefaultsApply) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The multiplier is odd, so i*7919+13 modulo 256 takes every byte value once in each run of 256:
  // the 512 bytes hold each value twice, NUL included.
  std::string junk;
  for (int i = 0; i < 512; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  const Case cases[] = {
      {"binary junk with NUL bytes", junk},
      {"a line without '=' (QSettings reports a format error)", "[devices]\ninput\n"},
      {"an unclosed section (QSettings reports a format error)", "[devices\ninput=hw:1\n"},
      {"a value that is not UTF-8 (QSettings would write it back changed)",
       "[devices]\ninput=hw:\xff\xfe\n"},
      {"NUL bytes, which QSettings reads as an empty file", std::string("[devices]\0in", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied before each case, so the file moved aside in the previous case cannot
    // push this one's name on to a numbered suffix.
    fs::remove_all(folder);
    notices.clear();
    WriteBytes(file, c.bytes);

    auto settings = Open();
    EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Input, "default"), "default");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("tk7bench.conf.bad"), std::string::npos) << notices[0];
    EXPECT_FALSE(fs::exists(file));
    // The moved file must hold exactly the bytes written, junk and NULs included, so nothing the
    // user had is lost.
    EXPECT_EQ(ReadBytes(folder / "tk7bench.conf.bad"), c.bytes);

    // The next change starts a fresh file; the one moved aside stays as it was.
    settings->WriteString(SettingsKey::Devices::Output, "pulse");
    // A second object reading the same path sees the value, so the write reached the disk at once
    // and did not overwrite the moved-aside copy.
    EXPECT_EQ(TSettings(file.string()).ReadString(SettingsKey::Devices::Output, ""), "pulse");
    EXPECT_EQ(ReadBytes(folder / "tk7bench.conf.bad"), c.bytes);
    // Writing the fresh file raises no further notice: the one from opening stays the only one.
    EXPECT_EQ(notices.size(), 1u);
  }
}

// With a ".bad" file already there, the next unreadable file goes to ".bad.2", and the notice
// names that second file.
TEST_F(SettingsTest, AFileMovedAsideEarlierIsNeverOverwritten) {
  WriteBytes(folder / "tk7bench.conf.bad", "first\n");
  WriteBytes(file, "second\n");
  auto settings = Open();
  EXPECT_EQ(ReadBytes(folder / "tk7bench.conf.bad"), "first\n");
  EXPECT_EQ(ReadBytes(folder / "tk7bench.conf.bad.2"), "second\n");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("tk7bench.conf.bad.2"), std::string::npos) << notices[0];
}

TEST_F(SettingsTest, NoFileMeansDefaultsAndNothingIsCreatedUntilASettingChanges) {
  auto settings = Open();
  EXPECT_FALSE(settings->ValueExists(SettingsKey::Devices::Input));
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Input, "default"), "default");
  EXPECT_DOUBLE_EQ(settings->ReadFloat(SettingsKey::Calibration::Voltmeter("default"), 1), 1);
  EXPECT_TRUE(settings->ReadBool(SettingsKey::General::PowerSaving, true));
  // Writing a value equal to the default still creates the file, so a choice the user made is kept
  // even if the default later changes.
  settings->WriteString(SettingsKey::Devices::Input, "default");  // a value, though the default
  EXPECT_TRUE(fs::exists(file)) << "a setting made is kept";
  // Destroying the object must leave only the settings file: no lock or temporary file remains in
  // the folder.
  settings.reset();
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"tk7bench.conf"});
  EXPECT_TRUE(notices.empty());

  // With the whole configuration home gone, merely opening and reading must not recreate any
  // folder.
  fs::remove_all(home);
  { auto unused = Open(); }
  EXPECT_FALSE(fs::exists(home)) << "reading creates no folder";
}

// An empty file counts as readable and empty: it is neither moved aside nor reported, and it stays
// empty until a write.
TEST_F(SettingsTest, AnEmptyFileIsLeftAsItIsUntilASettingChanges) {
  WriteBytes(file, "");
  auto settings = Open();
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Output, "default"), "default");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_TRUE(notices.empty());
}

TEST_F(SettingsTest, KeysThisProgramDoesNotKnowAreKeptWhenItWrites) {
  WriteBytes(file,
             "[devices]\ninput=hw:1\n\n[future]\nwish=keep me\n\n"
             "[General]\nsomething%20else=42\n");
  auto settings = Open();
  EXPECT_EQ(settings->ReadString("future/wish", ""), "keep me");
  settings->WriteString(SettingsKey::Devices::Output, "pulse");
  const TSettings reread(file.string());
  EXPECT_EQ(reread.ReadString("future/wish", ""), "keep me");
  // The key written as "something%20else" comes back with the escape decoded to a space.
  EXPECT_EQ(reread.ReadString("general/something else", ""), "42");  // [General]: the group's
  EXPECT_EQ(reread.ReadString(SettingsKey::Devices::Input, ""), "hw:1");
  EXPECT_EQ(reread.ReadString(SettingsKey::Devices::Output, ""), "pulse");
  EXPECT_TRUE(notices.empty());
}

TEST_F(SettingsTest, FactorsOutOfRangeReadAsTheDefaultAndTheFileKeepsThem) {
  const std::string bytes =
      "[calibration]\n"
      "hw:1/voltmeter=25\n"
      "hw:1/ammeter=0.01\n"
      "hw:1/source=abc\n"
      "hw:2/voltmeter=1.25\n"
      "hw:2/ammeter=\"0,8\"\n"
      "hw:2/source=0,9\n";  // unquoted, QSettings reads a list: "0" and "9"
  // Within range means 1.25 is kept while 25 and 0.01 fall back to the default 1, as does the
  // non-number "abc"; a decimal comma, quoted or read as a two-part list, still gives 0.8 and 0.9.
  WriteBytes(file, bytes);
  auto settings = Open();
  auto factor = [&](const String& key) {
    return settings->ReadFloat(key, 1, tk7::kFactorMinimum, tk7::kFactorMaximum);
  };
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Voltmeter("hw:1")), 1);
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Ammeter("hw:1")), 1);
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Source("hw:1")), 1);
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Voltmeter("hw:2")), 1.25);
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Ammeter("hw:2")), 0.8);
  EXPECT_DOUBLE_EQ(factor(SettingsKey::Calibration::Source("hw:2")), 0.9);
  // Reading never rewrites the file: out-of-range or odd values stay byte for byte as the user
  // left them.
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_TRUE(notices.empty());
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
  // A file where the folder should be stops every user, root included.
  fs::create_directories(home);
  // A plain file stands where the settings folder must be created, so creating the folder fails
  // for any user.
  WriteBytes(home / "tk7bench", "not a folder");
  auto settings = Open();
  // Opening only reads, so no notice is raised until the first write fails.
  EXPECT_TRUE(notices.empty());
  settings->WriteString(SettingsKey::Devices::Output, "pulse");
  settings->WriteFloat(SettingsKey::Calibration::Source("pulse"), 0.9);
  // Values that could not be saved are still held in memory and read back within the same run.
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Output, ""), "pulse");
  EXPECT_DOUBLE_EQ(settings->ReadFloat(SettingsKey::Calibration::Source("pulse"), 1), 0.9);
  // Two failed writes give one notice, not one each.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("nelze uložit"), std::string::npos) << notices[0];
  EXPECT_EQ(ReadBytes(home / "tk7bench"), "not a folder");

  // Once the folder can be written, the next change saves every change made meanwhile.
  fs::remove(home / "tk7bench");
  // This single write saves the output device and the calibration factor from the earlier failed
  // writes as well, with no further notice.
  settings->WriteString(SettingsKey::Devices::Input, "pulse");
  const TSettings reread(file.string());
  EXPECT_EQ(reread.ReadString(SettingsKey::Devices::Output, ""), "pulse");
  EXPECT_EQ(reread.ReadString(SettingsKey::Devices::Input, ""), "pulse");
  EXPECT_DOUBLE_EQ(reread.ReadFloat(SettingsKey::Calibration::Source("pulse"), 1), 0.9);
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(SettingsTest, AReadOnlyFolderKeepsItsFileAsItWas) {
  // A read-only folder stops only ordinary users, so under root the test is skipped rather than
  // failed.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder all the same";
  const std::string bytes = "[devices]\ninput=hw:1\n";
  WriteBytes(file, bytes);
  // Owner read and execute only: the file can be read but nothing can be created or renamed in the
  // folder.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  auto settings = Open();
  settings->WriteString(SettingsKey::Devices::Output, "pulse");
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(ReadBytes(file), bytes);
  // A failed write leaves no temporary file beside the original.
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"tk7bench.conf"});
}

TEST_F(SettingsTest, AChangeReplacesTheFileWholeAndLeavesNothingElseBehind) {
  WriteBytes(file, "[devices]\ninput=hw:1\n");
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  auto settings = Open();
  settings->WriteString(SettingsKey::Devices::Output, "pulse");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // A new file renamed over the old one: a reader sees the old file or the new, never half of one.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"tk7bench.conf"});
}

TEST_F(SettingsTest, ValuesAndKeysComeBackAsWritten) {
  // The identifier holds '/', '%', spaces and commas, characters a key escape must handle without
  // colliding with other keys.
  const String awkwardId = "plughw:CARD=PCH,DEV=0 / 100%";
  {
    auto settings = Open();
    settings->WriteString(SettingsKey::Devices::Input, "hw:CARD=PCH,DEV=0");
    settings->WriteString("general/text", "„Měření“ ; with = and \"quotes\"");
    settings->WriteFloat(SettingsKey::Calibration::Voltmeter(awkwardId), 1.0 / 3);
    // An identifier differing only by a trailing space must be its own key, so the value 2 does
    // not overwrite the 1/3 stored above.
    settings->WriteFloat(SettingsKey::Calibration::Voltmeter("plughw:CARD=PCH,DEV=0 "), 2);
    settings->WriteBool(SettingsKey::General::PowerSaving, true);
  }
  const TSettings reread(file.string());
  EXPECT_EQ(reread.ReadString(SettingsKey::Devices::Input, ""), "hw:CARD=PCH,DEV=0");
  EXPECT_EQ(reread.ReadString("general/text", ""), "„Měření“ ; with = and \"quotes\"");
  // Exact equality: the double must round-trip through the text file bit for bit.
  EXPECT_EQ(reread.ReadFloat(SettingsKey::Calibration::Voltmeter(awkwardId), 1), 1.0 / 3);
  EXPECT_EQ(reread.ReadFloat(SettingsKey::Calibration::Voltmeter("plughw:CARD=PCH,DEV=0 "), 1), 2);
  EXPECT_TRUE(reread.ReadBool(SettingsKey::General::PowerSaving, false));
  // An escaped slash and a literal "%2F" must map to different keys, or two devices would share a
  // calibration.
  EXPECT_NE(SettingsKey::Calibration::Voltmeter("a/b"),
            SettingsKey::Calibration::Voltmeter("a%2Fb"));
}

// QSettings writes the group "general" as the section "[%General]" and reads it back as
// "General": a choice of the whole program must survive the next start.
TEST_F(SettingsTest, TheGeneralGroupComesBackFromTheFileAsItIsWritten) {
  // The file exactly as QSettings writes the general group, which must read back under the
  // "general" keys.
  WriteBytes(file, "[%General]\nlanguage=en\npower_saving=true\n");
  const TSettings settings(file.string());
  EXPECT_EQ(settings.ReadString(SettingsKey::General::Language, ""), "en");
  EXPECT_TRUE(settings.ReadBool(SettingsKey::General::PowerSaving, false));
}

// A general choice changed from the menu lands in the one section the file documents, whether
// the user wrote it as the program does ("[%General]") or by hand as "[general]", and the new
// value is what the next start reads: no second section whose older value a hand edit would
// change in vain.
TEST_F(SettingsTest, AGeneralChoiceIsWrittenIntoOneSection) {
  // The program's own form, a hand-written lower-case section, and the two mixed, with language in
  // one section and power saving in the other.
  const char* const files[] = {
      "[%General]\nlanguage=en\npower_saving=false\n",
      "[general]\nlanguage=en\npower_saving=false\n",
      "[general]\nlanguage=en\n\n[%General]\npower_saving=false\n",
  };
  for (const char* bytes : files) {
    SCOPED_TRACE(bytes);
    WriteBytes(file, bytes);
    {
      auto settings = Open();
      EXPECT_FALSE(settings->ReadBool(SettingsKey::General::PowerSaving, true));
      EXPECT_EQ(settings->ReadString(SettingsKey::General::Language, ""), "en");
      settings->WriteBool(SettingsKey::General::PowerSaving, true);
    }
    const std::string written = ReadBytes(file);
    // Every form is rewritten as a single "[%General]" section holding both keys, with the new
    // power-saving value.
    EXPECT_EQ(written, "[%General]\nlanguage=en\npower_saving=true\n");
    const TSettings reread(file.string());
    EXPECT_TRUE(reread.ReadBool(SettingsKey::General::PowerSaving, false));
    EXPECT_EQ(reread.ReadString(SettingsKey::General::Language, ""), "en");
  }
}

// A run killed while it wrote the file left its lock: the next start removes it.
TEST_F(SettingsTest, ALockAKilledRunLeftGoesAtTheNextStart) {
  WriteBytes(file, "[devices]\ninput=hw:1\n");
  const std::string lock = file.string() + ".lock";
  // The child takes the lock and exits with _exit, so no destructor runs to release it; once the
  // child is reaped the lock file names a process that no longer exists.
  const pid_t killed = fork();
  if (killed == 0) {
    QLockFile held(QString::fromStdString(lock));
    _exit(held.tryLock(0) ? 0 : 1);  // ends without giving it back
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  // Exit status 0 confirms the child really obtained the lock, so the file checked below is a
  // stale lock and not a leftover from elsewhere.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(lock));
  const TSettings settings(file.string());
  // Constructing the settings object alone removes the stale lock and still reads the file.
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_EQ(settings.ReadString(SettingsKey::Devices::Input, ""), "hw:1");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"tk7bench.conf"});
}

TEST_F(SettingsTest, ListenersHearEachRealChangeAndCanLeave) {
  auto settings = Open();
  std::vector<String> heard;
  TObject listener;
  settings->AddChangeListener(&listener, [&](TObject* sender, const String& key) {
    EXPECT_EQ(sender, settings.get());
    // The listener reads the key back inside the callback, so a change must already be applied
    // when listeners are called; a deleted key reads as the fallback "(none)".
    heard.push_back(key + "=" + settings->ReadString(key, "(none)"));
  });
  settings->WriteString(SettingsKey::Devices::Input, "pulse");
  settings->WriteString(SettingsKey::Devices::Input, "pulse");  // no change
  settings->DeleteKey(SettingsKey::Devices::Input);
  settings->DeleteKey(SettingsKey::Devices::Input);  // nothing to delete
  // After the listener leaves, the later write is not heard, so only two of the five calls are
  // heard.
  settings->RemoveChangeListeners(&listener);
  settings->WriteString(SettingsKey::Devices::Input, "hw:1");
  EXPECT_EQ(heard, (std::vector<String>{"devices/input=pulse", "devices/input=(none)"}));
}

TEST_F(SettingsTest, TrackedChangesAreUndoneByRevertAndKeptByEnd) {
  WriteBytes(file, "[devices]\ninput=hw:1\n");
  auto settings = Open();
  std::vector<String> heard;
  TObject listener;
  settings->AddChangeListener(&listener,
                              [&](TObject*, const String& key) { heard.push_back(key); });

  // Changes made while tracking are applied and saved at once, yet remembered so that a revert can
  // restore the values from before tracking began.
  settings->BeginTracking();
  settings->WriteString(SettingsKey::Devices::Input, "pulse");
  settings->WriteString(SettingsKey::Devices::Input, "pipewire");
  settings->WriteFloat(SettingsKey::Calibration::Ammeter("pulse"), 1.5);
  EXPECT_EQ(TSettings(file.string()).ReadString(SettingsKey::Devices::Input, ""), "pipewire")
      << "a tracked change applies and is saved at once";
  heard.clear();
  settings->RevertTracked();
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Input, ""), "hw:1");
  EXPECT_FALSE(settings->ValueExists(SettingsKey::Calibration::Ammeter("pulse")));
  // Input was written twice but is reverted once: two notices, one per distinct key, input and the
  // new ammeter factor.
  EXPECT_EQ(heard.size(), 2u);
  const TSettings reverted(file.string());
  EXPECT_EQ(reverted.ReadString(SettingsKey::Devices::Input, ""), "hw:1");
  // The revert is saved too: a fresh reader sees the old input and no ammeter key, since the key
  // did not exist before tracking.
  EXPECT_FALSE(reverted.ValueExists(SettingsKey::Calibration::Ammeter("pulse")));

  settings->WriteString(SettingsKey::Devices::Output, "pulse");  // not tracked any more
  // A revert with no tracking in progress changes nothing, so the untracked write stays.
  settings->RevertTracked();
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Output, ""), "pulse");

  settings->BeginTracking();
  settings->WriteString(SettingsKey::Devices::Output, "hw:2");
  settings->EndTracking();
  // EndTracking forgets the remembered values, so a revert afterwards keeps the tracked write.
  settings->RevertTracked();
  EXPECT_EQ(settings->ReadString(SettingsKey::Devices::Output, ""), "hw:2");
}

TEST_F(SettingsTest, ANoticeRaisedBeforeAnyHandlerWaitsForTheFirstOne) {
  WriteBytes(file, "junk without an equals sign\n");
  // The junk line makes the constructor raise a notice while no handler is set; it is held until
  // the first handler is set.
  TSettings settings(file.string());
  std::vector<String> shown;
  settings.SetOnNotice([&](TObject*, const TText& text) { shown.push_back(text.Translated()); });
  EXPECT_EQ(shown.size(), 1u);
  // A second handler gets nothing: the held notice was handed over only once.
  settings.SetOnNotice([&](TObject*, const TText& text) { shown.push_back(text.Translated()); });
  EXPECT_EQ(shown.size(), 1u) << "told once";
}

TEST(SettingsPath, FollowsXdgConfigHomeAndFallsBackToDotConfig) {
  // The variable is saved so the test can put it back and leave the environment as other tests
  // found it.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(TSettings::DefaultPath(), "/somewhere/config/tk7bench/tk7bench.conf");
  // A relative XDG_CONFIG_HOME is not used: the path falls back to HOME/.config, the same as when
  // the variable is unset.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // to be ignored
  EXPECT_EQ(TSettings::DefaultPath(), home + "/.config/tk7bench/tk7bench.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TSettings::DefaultPath(), home + "/.config/tk7bench/tk7bench.conf");
  // If the variable was unset at the start, the unsetenv above already restored that state.
  if (restore) setenv("XDG_CONFIG_HOME", restore->c_str(), 1);
}

}  // namespace
