// Fonts: points to pixels at 96 dpi, and the faces that stand in for the program's Windows faces.
#include <QFontDatabase>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "vcl/Bridge.h"
#include "vcl/Graphics.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// a * b / c rounded half away from zero, as the classic integer scaling does.
int ScaleRounded(int a, int b, int c) {
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

struct Substitute {
  const char* face;  // lower case
  std::array<const char*, 3> candidates;
  QFont::Weight weight;  // the face's own weight; Bold may only make it heavier
};

// Each Windows face is pinned to installed faces in order of preference, so the choice does not
// depend on the system's generic fallback.
constexpr std::array<Substitute, 5> kSubstitutes{{
    {"ms sans serif", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal},
    {"arial", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal},
    {"arial narrow",
     {"Liberation Sans Narrow", "DejaVu Sans Condensed", "Liberation Sans"},
     QFont::Normal},
    {"arial black", {"Roboto", "DejaVu Sans", "Liberation Sans"}, QFont::Black},
    {"small fonts", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal},
}};

String Lower(String text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

QString FirstInstalled(const std::array<const char*, 3>& candidates,
                       const QStringList& installed) {
  for (const char* family : candidates) {
    if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
      return QString::fromLatin1(family);
    }
  }
  return QString::fromLatin1(candidates.back());
}

// Asking the font database is slow, asking it about one family slower still (it resolves
// aliases each time): the list of installed families is read once, and the installed faces do
// not change while the program runs.
const QString& InstalledFamily(std::size_t index) {
  static const auto families = [] {
    const QStringList installed = QFontDatabase::families();
    std::array<QString, kSubstitutes.size()> resolved;
    for (std::size_t i = 0; i < kSubstitutes.size(); ++i) {
      resolved[i] = FirstInstalled(kSubstitutes[i].candidates, installed);
    }
    return resolved;
  }();
  return families[index];
}

}  // namespace

String InstalledFace(const TFont& font) {
  return vcl::FromQString(vcl::ToQFont(font).family());
}

int TFont::Size() const {
  return ScaleRounded(height_, kPointsPerInch, kScreenDpi);
}

void TFont::SetSize(int points) {
  height_ = ScaleRounded(points, kScreenDpi, kPointsPerInch);
}

namespace vcl {

QFont ToQFont(const TFont& font) {
  const String face = Lower(font.Name());
  const auto substitute = std::find_if(kSubstitutes.begin(), kSubstitutes.end(),
                                       [&](const Substitute& s) { return face == s.face; });
  QFont result;
  QFont::Weight weight = font.Bold() ? QFont::Bold : QFont::Normal;
  if (substitute != kSubstitutes.end()) {
    result.setFamily(InstalledFamily(static_cast<std::size_t>(substitute - kSubstitutes.begin())));
    weight = std::max(weight, substitute->weight);
  } else {
    result.setFamily(ToQString(font.Name()));
  }
  result.setWeight(weight);
  result.setPixelSize(std::max(1, font.Height()));
  result.setStyleStrategy(QFont::PreferDefault);
  result.setHintingPreference(QFont::PreferFullHinting);
  return result;
}

QFont MenuFont() {
  return ToQFont(TFont{});
}

}  // namespace vcl
