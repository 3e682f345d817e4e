// The program's texts in the user's language. Every text is written in the program in Czech, as
// designed, and wrapped in tk7::Tr where it is shown; the English catalogue
// (translations/tk7bench_en.ts, built to tk7bench_en.qm) gives its English. In Czech, and for a
// text the catalogue lacks, Tr returns the text exactly as written.
//
// Adding a text: wrap the literal where it is shown, tk7::Tr("..."), or, in a table, mark it with
// tk7::TrNoop("...") and pass it through tk7::Tr where it is shown; a comment "//: ..." just
// before the call is a note for the translator (the control's width, say). Then build the target
// tk7bench_lupdate, which adds the text to the catalogue, and write its English there (Qt
// Linguist, or any editor). The test translations_in_sync fails while a wrapped text has no
// finished English or the catalogue holds one no code uses.
//
// lupdate finds the texts by the qualified call: its context is "tk7", and Tr and TrNoop stand for
// tr and QT_TR_NOOP (-tr-function-alias tr=Tr,QT_TR_NOOP=TrNoop).
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "vcl/SysUtils.h"

namespace tk7 {

// The text in the language in force.
String Tr(const char* czech);
// The same with %1, %2, ... %9 replaced by the values, wherever the translation puts them.
String Tr(const char* czech, const std::vector<String>& values);

// Marks a text of a table for the catalogue; the table's user translates it with Tr.
constexpr const char* TrNoop(const char* czech) {
  return czech;
}

}  // namespace tk7

// A text shown later, perhaps again in another language: its Czech and its values.
struct TText {
  const char* Czech = "";
  std::vector<String> Values;
  String Translated() const { return tk7::Tr(Czech, Values); }
};

enum class TLanguage { Czech, English };

// "cs", "en": the codes of --language and the settings file.
const char* LanguageCode(TLanguage language);
std::optional<TLanguage> LanguageOfCode(const String& code);

// The language for the user's languages in order of preference ("en-GB", "cs", "C"...): the first
// English one gives English; the first Czech or Slovak one, "C" or "POSIX" gives the designed
// Czech; a language without a catalogue is passed over, and with none left it is Czech.
TLanguage LanguageOfPreferences(const std::vector<String>& languages);
// The same for the user's locale as Qt reads it: LANGUAGE's list where it is set, else the first
// of LC_ALL, LC_MESSAGES and LANG.
TLanguage LocaleLanguage();

// The language Tr translates into: Czech until another is used.
TLanguage CurrentLanguage();
// Puts a language in force for Tr. English needs its catalogue, looked for beside the executable
// (translations/, ../translations/ in the build tree) and in ../share/tk7bench/translations; when
// it is missing the texts stay Czech and the result is false. Forms write their texts again
// through TApplication::SetLanguage, which calls this.
bool UseLanguage(TLanguage language);
