#include "vcl/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <filesystem>
#include <memory>
#include <system_error>

#include "vcl/Bridge.h"

namespace {

// The one context of the catalogue: lupdate names it after the qualifier of tk7::Tr.
constexpr const char* kContext = "tk7";

struct Catalogue {
  TLanguage language = TLanguage::Czech;
  std::unique_ptr<QTranslator> translator;  // none for Czech, the language the texts are in
  // Qt's own texts (file dialogs, standard buttons) are English; in Czech they come from Qt's
  // Czech catalogue, where it is installed.
  std::unique_ptr<QTranslator> qtTexts;
};

Catalogue& InForce() {
  static Catalogue catalogue;
  return catalogue;
}

// Where the catalogues may lie, relative to the running executable: beside it and one folder up
// in the build tree (the program, its tools and the tests), under share/ when installed.
std::vector<std::filesystem::path> CatalogueFolders() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path folder = executable.parent_path();
  return {folder / "translations", folder.parent_path() / "translations",
          folder.parent_path() / "share" / "tk7bench" / "translations"};
}

std::unique_ptr<QTranslator> LoadCatalogue(TLanguage language) {
  auto translator = std::make_unique<QTranslator>();
  const QString file = QStringLiteral("tk7bench_") + QString::fromLatin1(LanguageCode(language));
  for (const std::filesystem::path& folder : CatalogueFolders()) {
    if (translator->load(file, QString::fromStdString(folder.string()))) return translator;
  }
  return nullptr;
}

// Qt's texts in the language in force: its Czech catalogue installed in the application for Czech,
// none for English. Without an application (or the catalogue) they stay English.
void UseQtTexts(Catalogue& catalogue) {
  if (QCoreApplication::instance() == nullptr) return;
  if (catalogue.qtTexts) QCoreApplication::removeTranslator(catalogue.qtTexts.get());
  catalogue.qtTexts.reset();
  if (catalogue.language != TLanguage::Czech) return;
  auto qtTexts = std::make_unique<QTranslator>();
  if (!qtTexts->load(QStringLiteral("qtbase_cs"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(qtTexts.get());
  catalogue.qtTexts = std::move(qtTexts);
}

bool StartsWithLanguage(const String& tag, const char* language) {
  const String code = language;
  return tag.starts_with(code) &&
         (tag.size() == code.size() || tag[code.size()] == '-' || tag[code.size()] == '_');
}

}  // namespace

namespace tk7 {

String Tr(const char* czech) {
  const QTranslator* translator = InForce().translator.get();
  if (translator == nullptr) return czech;
  const QString translated = translator->translate(kContext, czech);
  return translated.isEmpty() ? String(czech) : vcl::FromQString(translated);
}

String Tr(const char* czech, const std::vector<String>& values) {
  const String text = Tr(czech);
  String filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool marker =
        text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = marker ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (marker && index < values.size()) {
      filled += values[index];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace tk7

const char* LanguageCode(TLanguage language) {
  return language == TLanguage::English ? "en" : "cs";
}

std::optional<TLanguage> LanguageOfCode(const String& code) {
  if (code == "cs") return TLanguage::Czech;
  if (code == "en") return TLanguage::English;
  return std::nullopt;
}

TLanguage LanguageOfPreferences(const std::vector<String>& languages) {
  for (const String& tag : languages) {
    if (StartsWithLanguage(tag, "en")) return TLanguage::English;
    for (const char* designed : {"cs", "sk", "C", "POSIX"}) {
      if (StartsWithLanguage(tag, designed)) return TLanguage::Czech;
    }
  }
  return TLanguage::Czech;
}

TLanguage LocaleLanguage() {
  std::vector<String> languages;
  for (const QString& tag : QLocale::system().uiLanguages())
    languages.push_back(vcl::FromQString(tag));
  return LanguageOfPreferences(languages);
}

TLanguage CurrentLanguage() {
  return InForce().language;
}

bool UseLanguage(TLanguage language) {
  Catalogue& catalogue = InForce();
  std::unique_ptr<QTranslator> translator;
  if (language != TLanguage::Czech) translator = LoadCatalogue(language);
  const bool found = language == TLanguage::Czech || translator != nullptr;
  catalogue.translator = std::move(translator);
  catalogue.language = found ? language : TLanguage::Czech;
  UseQtTexts(catalogue);
  return found;
}
