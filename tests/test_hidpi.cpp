// The instrument pictures on a scaling screen (ctest runs this program at QT_SCALE_FACTOR 2 and
// 1.5): drawn at the screen's resolution with the designed coordinates, not enlarged afterwards.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "TestSupport.h"
#include "shell/ScopeForm.h"
#include "shell/Unit1.h"

namespace {

double ScreenScale() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor ? std::atof(factor) : 1;
}

class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override { Form1 = Application->Own<TForm1>(); }
  void TearDown() override {
    Application->DestroyOwned(Form1);
    Form1 = nullptr;
  }
};

TEST_F(HiDpi, PicturesHaveTheScreensResolution) {
  const double scale = ScreenScale();
  ASSERT_GT(scale, 1) << "run with QT_SCALE_FACTOR above 1";
  TCanvas& canvas = *Form1->Image1->Canvas();
  EXPECT_EQ(canvas.DevicePixelRatio(), scale);
  EXPECT_EQ(canvas.Width(), 800) << "the program's coordinates stay the designed ones";
  EXPECT_EQ(canvas.Image().width(), static_cast<int>(std::ceil(800 * scale)));
  EXPECT_EQ(canvas.Image().height(), static_cast<int>(std::ceil(165 * scale)));
}

// Enlarging the 1x picture would make every 2 x 2 block of device pixels one colour; a picture
// drawn at the screen's resolution has numerals whose outlines cut through such blocks.
TEST_F(HiDpi, AtTwiceTheScaleNumeralsCarryDetailFinerThanTheDesignedPixels) {
  if (ScreenScale() != 2) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace3();
  const QImage& image = Form1->Image1->Canvas()->Image();
  ASSERT_EQ(image.width(), 1600);
  int split = 0;
  for (int y = 0; y < 2 * 84; y += 2) {  // the numerals' rows, above the ticks
    for (int x = 0; x < image.width(); x += 2) {
      const std::set<QRgb> colours{image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                                   image.pixel(x + 1, y + 1)};
      split += colours.size() > 1;
    }
  }
  EXPECT_GT(split, 300) << "blocks of the designed pixels that are not of one colour";
}

// The scope window's pictures too, with its words drawn finer than its coordinates: at twice
// the scale the titles' outlines cut through the blocks a doubled 1x picture would have.
TEST_F(HiDpi, TheScopesPicturesHaveTheScreensResolution) {
  const double scale = ScreenScale();
  TScopeForm* scope = Form1->ScopeWindow();
  for (TImage* image :
       {scope->WaveImage, scope->FigureImage, scope->PhasorImage, scope->TriangleImage}) {
    const TCanvas& canvas = *image->Canvas();
    EXPECT_EQ(canvas.DevicePixelRatio(), scale) << image->Name();
    EXPECT_EQ(canvas.Width(), image->Width()) << image->Name();
    EXPECT_EQ(canvas.Image().width(), static_cast<int>(std::ceil(image->Width() * scale)));
  }
  if (scale != 2) return;
  const QImage& image = scope->WaveImage->Canvas()->Image();
  int split = 0;
  for (int y = 0; y < 2 * 20; y += 2) {  // the names of the quantities and the top numbers
    for (int x = 0; x < image.width(); x += 2) {
      const std::set<QRgb> colours{image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                                   image.pixel(x + 1, y + 1)};
      split += colours.size() > 1;
    }
  }
  EXPECT_GT(split, 40) << "blocks of the 1x pixels that are not of one colour";
}

// At 1.5 a 5-pixel tick is 7.5 device pixels: each must get the same width, not 7 or 8 by where
// it stands.
TEST_F(HiDpi, TicksOfOneFamilyAreEquallyWide) {
  const double scale = ScreenScale();
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace2();  // thirds: minor ticks 5 pixels wide, middle and major 8
  const QImage& image = Form1->Image1->Canvas()->Image();
  const int row = static_cast<int>(110 * scale);
  std::vector<int> widths;
  int run = 0;
  for (int x = 0; x <= image.width(); ++x) {
    if (x < image.width() && image.pixel(x, row) == qRgb(0, 0, 0)) {
      ++run;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  ASSERT_EQ(widths.size(), 31u);
  const int minor = static_cast<int>(std::ceil(5 * scale)),
            major = static_cast<int>(std::ceil(8 * scale));
  for (std::size_t i = 0; i < widths.size(); ++i)
    EXPECT_EQ(widths[i], i % 5 == 0 ? major : minor) << "tick " << i;
}

// The window shows the picture's device pixels one to one.
TEST_F(HiDpi, TheWindowShowsThePictureUnscaled) {
  const double scale = ScreenScale();
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace3();
  Form1->Show();
  Application->ProcessMessages();
  const TScreenshot shot = Form1->Screenshot();
  const QImage& image = Form1->Image1->Canvas()->Image();
  const TRect place = Form1->Image1->BoundsInWindow();
  const int left = static_cast<int>(std::lround(place.Left * scale));
  const int top = static_cast<int>(std::lround(place.Top * scale));
  // Left of the badge, which lies over the picture.
  int differing = 0;
  for (int y = 0; y < static_cast<int>(160 * scale); ++y) {
    for (int x = static_cast<int>(10 * scale); x < static_cast<int>(330 * scale); ++x) {
      const QRgb shown = image.pixel(x, y);
      differing += shot.Pixel(left + x, top + y) != RGB(qRed(shown), qGreen(shown), qBlue(shown));
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
