// Fonts: points to pixels at 96 dpi, and the faces that stand in for the program's Windows faces.
#include <QFontDatabase>
#include <QFontMetrics>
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
  // The Windows face's ascent in 2048ths of the pixel height, where text drawn at a cell's
  // top-left must sit where the design puts it whatever the stand-in's own line spacing; 0 takes
  // the stand-in's.
  int cellAscent = 0;
  // A bitmap face comes in a few sizes only, and Windows draws a smaller request at the smallest
  // of them; the stand-in, which scales, draws no smaller either. 0: no smallest size.
  int smallestHeight = 0;
  // The stand-in's advances in percent, where it is wider than the Windows face at the same
  // height and the design lines words up with boxes over them. 100: its own.
  int spacingPercent = 100;
};

// Each Windows face is pinned to installed faces in order of preference, so the choice does not
// depend on the system's generic fallback.
//
// The narrow face draws the scale numerals, where a decimal numeral is two digits with a "." drawn
// 31 to 33 pixels right of them. Roboto Condensed keeps that point clear of the digits on 0.1,
// 0.4, 0.6 and 0.7 at 80 pixels and has a footless "1"; the faces metric-compatible with the
// designed one merge it into the second digit of most numerals (the foot of Liberation Sans
// Narrow's "1", the low strokes of Nimbus Sans Narrow's "2", "3", "6" and "7"), so they only stand
// in when Roboto Condensed is missing. The stand-ins' ascents are up to 12 pixels taller than the
// designed face's at that size, which would sink the numerals onto the ticks, so the narrow face
// keeps the designed cell.
//
// MS Sans Serif is such a bitmap face, of 8 to 24 points; its smallest size is 8 points, 11
// pixels, so text the design gives 5 pixels (the sweep panel's) reads as on Windows. The stand-in
// is wider than the bitmap face at that height, and the panel's value boxes lie over the blanks
// between its words and units: set 3 % closer, its words end before the boxes and its units come
// after them, as designed.
constexpr std::array<Substitute, 5> kSubstitutes{{
    {"ms sans serif", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal, 0, 11, 97},
    {"arial", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal},
    {"arial narrow",
     {"Roboto Condensed", "Nimbus Sans Narrow", "Liberation Sans Narrow"},
     QFont::Normal,
     1888},
    {"arial black", {"Roboto", "DejaVu Sans", "Liberation Sans"}, QFont::Black},
    {"small fonts", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}, QFont::Normal},
}};

String Lower(String text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A family that more than one foundry supplies is listed once for each, as "Name [foundry]"; the
// first one listed is taken, named so that the font matcher picks that very one.
QString FirstInstalled(const std::array<const char*, 3>& candidates, const QStringList& installed) {
  for (const char* candidate : candidates) {
    const QString family = QString::fromLatin1(candidate);
    for (const QString& entry : installed) {
      if (entry.compare(family, Qt::CaseInsensitive) == 0 ||
          (entry.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive) &&
           entry.endsWith(QLatin1Char(']')))) {
        return entry;
      }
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

// The entry of the font's Windows face (looked up case-insensitively); null for any other face.
const Substitute* SubstituteOf(const TFont& font) {
  const String face = Lower(font.Name());
  const auto found = std::find_if(kSubstitutes.begin(), kSubstitutes.end(),
                                  [&](const Substitute& s) { return face == s.face; });
  return found == kSubstitutes.end() ? nullptr : &*found;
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
  const Substitute* substitute = SubstituteOf(font);
  QFont result;
  QFont::Weight weight = font.Bold() ? QFont::Bold : QFont::Normal;
  if (substitute) {
    result.setFamily(InstalledFamily(static_cast<std::size_t>(substitute - kSubstitutes.data())));
    weight = std::max(weight, substitute->weight);
  } else {
    result.setFamily(ToQString(font.Name()));
  }
  result.setWeight(weight);
  result.setPixelSize(std::max({1, font.Height(), substitute ? substitute->smallestHeight : 0}));
  if (substitute && substitute->spacingPercent != 100) {
    result.setLetterSpacing(QFont::PercentageSpacing, substitute->spacingPercent);
  }
  result.setStyleStrategy(QFont::PreferDefault);
  result.setHintingPreference(QFont::PreferFullHinting);
  return result;
}

int CellAscent(const TFont& font) {
  const Substitute* substitute = SubstituteOf(font);
  if (substitute && substitute->cellAscent > 0) {
    return ScaleRounded(std::max(1, font.Height()), substitute->cellAscent, 2048);
  }
  return QFontMetrics(ToQFont(font)).ascent();
}

QFont MenuFont() {
  return ToQFont(TFont{});
}

}  // namespace vcl
