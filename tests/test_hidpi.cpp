// The instrument pictures on a scaling screen (ctest runs this program at QT_SCALE_FACTOR 2 and
// 1.5): drawn at the screen's resolution with the designed coordinates, not enlarged afterwards.
// And the projector view at 1x, an enlarged window that must look as the designed one on a 1.5
// screen: the run at 1.5 writes its client area to TK7_SCALED_PICTURE (Projector.Writes*), which
// the run at 1x reads (Projector.*).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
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

// The projector view.

constexpr int kGivenWidth = 792, kGivenHeight = 539;

class Projector : public HiDpi {
 protected:
  // The same state in both runs: the form as made, shown, its dials ranged once.
  void ShowRangedDials() {
    Form1->DoCreate();
    Form1->Show();
    Application->ProcessMessages();
    Form1->ShowAmmeter();
    Form1->ShowVoltmeter();
    Form1->ShowSourceMeter();
    Application->ProcessMessages();
    menuHeight_ = Form1->Image1->BoundsInWindow().Top;  // the picture lies at the client's top
  }

  // Sizes the window as its frame would: a room of `width` x `height` below the menu bar.
  void ResizeClientArea(int width, int height) {
    Form1->Widget()->resize(width, height + menuHeight_);
    Application->ProcessMessages();
  }

  int menuHeight_ = 0;

  // The client area's pixels; `origin` is its top-left corner in the window's picture.
  static QImage ClientPicture(const TScreenshot& shot, QPoint origin, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const TColor colour = shot.Pixel(origin.x() + x, origin.y() + y);
        picture.setPixel(x, y, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
      }
    }
    return picture;
  }

  // Where the client area starts in the window's picture, from a picture placed at (0, 502).
  QPoint ClientOrigin(double pictureScale) const {
    const TRect strip = Form1->Image4->BoundsInWindow();
    const double zoom = Form1->Zoom();
    return QPoint(static_cast<int>(std::lround(strip.Left * pictureScale)),
                  static_cast<int>(std::lround((strip.Top - 502 * zoom) * pictureScale)));
  }
};

// Share of the pixels of `rect` within a small colour distance in both pictures.
double Agreement(const QImage& a, const QImage& b, QRect rect) {
  long alike = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int distance = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                     std::abs(qBlue(p) - qBlue(q))});
      alike += distance <= 24;
    }
  }
  return static_cast<double>(alike) / (static_cast<double>(rect.width()) * rect.height());
}

TEST_F(Projector, WritesTheDesignedWindowAtOneAndAHalf) {
  const char* path = std::getenv("TK7_SCALED_PICTURE");
  if (ScreenScale() != 1.5 || !path) GTEST_SKIP() << "the 1.5 run writes the reference";
  ShowRangedDials();
  const TScreenshot shot = Form1->Screenshot();
  const QSize size(static_cast<int>(kGivenWidth * 1.5), static_cast<int>(kGivenHeight * 1.5));
  ASSERT_TRUE(ClientPicture(shot, ClientOrigin(1.5), size).save(path, "PNG"));
}

TEST_F(Projector, AtOneAndAHalfTheWindowLooksAsOnAOneAndAHalfScreen) {
  const char* path = std::getenv("TK7_SCALED_PICTURE");
  if (ScreenScale() != 1 || !path) GTEST_SKIP() << "the 1x run reads the reference";
  const QImage reference(path);
  ASSERT_FALSE(reference.isNull()) << path;
  ShowRangedDials();
  const QSize size = reference.size();
  const QImage designed = ClientPicture(Form1->Screenshot(), ClientOrigin(1), {792, 539});

  ResizeClientArea(size.width(), size.height() + 1);
  ASSERT_EQ(Form1->Zoom(), 1.5);
  EXPECT_EQ(Form1->ClientWidth(), kGivenWidth) << "the program's coordinates stay the given ones";
  EXPECT_EQ(Form1->ClientHeight(), kGivenHeight);
  EXPECT_EQ(Form1->Image1->Canvas()->DevicePixelRatio(), 1.5);
  Form1->ShowAmmeter();  // the idle pass's ranging draws the faces again, sharp
  Form1->ShowVoltmeter();
  Form1->ShowSourceMeter();
  Application->ProcessMessages();
  const QImage projected = ClientPicture(Form1->Screenshot(), ClientOrigin(1), size);

  const QImage enlarged = designed.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QRect all(QPoint(0, 0), size);
  const QRect dial(15, 0, 480, 240);  // the ammeter's numerals and ticks
  EXPECT_GT(Agreement(projected, reference, all), 0.97);
  EXPECT_GT(Agreement(projected, reference, dial), 0.995) << "pictures drawn at 1.5";
  EXPECT_LT(Agreement(enlarged, reference, dial), Agreement(projected, reference, dial) - 0.02)
      << "the designed picture enlarged is not as close";
}

// The window is larger in one direction only: the given area stays whole, centred, unscaled,
// and what the designed window hides below it stays hidden; back at the given size nothing
// remains of the view.
TEST_F(Projector, ATallerWindowCentresTheGivenAreaAndHidesWhatLiesBelowIt) {
  if (ScreenScale() != 1) GTEST_SKIP() << "at 1x";
  ShowRangedDials();
  const TRect designedPlace = Form1->TrackBar1->BoundsInWindow();
  ResizeClientArea(kGivenWidth, kGivenHeight + 200);
  EXPECT_EQ(Form1->Zoom(), 1);
  const TRect place = Form1->TrackBar1->BoundsInWindow();
  EXPECT_EQ(place.Left, designedPlace.Left);
  EXPECT_EQ(place.Top, designedPlace.Top + 100);
  const TScreenshot shot = Form1->Screenshot();
  const TRect strip = Form1->Image4->BoundsInWindow();
  const int below = strip.Top - 502 + kGivenHeight + 20;  // where a control at y = 559 would be
  const TColor field = shot.Pixel(5, below);
  int unlike = 0;
  for (int x = 0; x < kGivenWidth; ++x) unlike += shot.Pixel(x, below) != field;
  EXPECT_EQ(unlike, 0) << "a plain field below the given area";

  ResizeClientArea(kGivenWidth, kGivenHeight);
  EXPECT_EQ(Form1->Zoom(), 1);
  const TRect back = Form1->TrackBar1->BoundsInWindow();
  EXPECT_EQ(back.Top, designedPlace.Top);
  EXPECT_EQ(Form1->Image1->Canvas()->DevicePixelRatio(), 1);
}

TEST_F(Projector, F11SwitchesFullScreen) {
  if (ScreenScale() != 1) GTEST_SKIP() << "at 1x";
  ShowRangedDials();
  QWidget* window = Form1->Widget();
  window->activateWindow();
  const auto f11 = [window] {
    QTest::keyClick(window, Qt::Key_F11);
    Application->ProcessMessages();
  };
  f11();
  EXPECT_TRUE(window->isFullScreen());
  f11();
  EXPECT_FALSE(window->isFullScreen());
}

}  // namespace
