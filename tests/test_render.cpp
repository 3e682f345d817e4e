// Instrument rendering on the real form's pictures: panel backgrounds, scale faces, pointers and
// auto-ranging, checked on the pixels of the bitmaps. The form is built without its start-up, so
// each test paints exactly what it looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "render/Dials.h"
#include "render/Faces.h"
#include "render/Ranging.h"
#include "render/Tint.h"
#include "shell/Unit1.h"

namespace {

using Routine = void (TForm1::*)();
using Picture = std::vector<TColor>;

TColor Grey(int level) {
  return RGB(level, level, level);
}
TColor Yellow(int level) {
  return TintColor(TTint::Yellow, level);
}
TColor Cyan(int level) {
  return TintColor(TTint::Cyan, level);
}

Picture Snapshot(TImage* image, int firstRow = 0, int lastRow = -1) {
  TCanvas& canvas = *image->Canvas();
  if (lastRow < 0) lastRow = canvas.Height() - 1;
  Picture pixels;
  for (int y = firstRow; y <= lastRow; ++y)
    for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Pixel(x, y));
  return pixels;
}

bool IsPureRed(TColor c) {
  return GetRValue(c) > 0 && GetGValue(c) == 0 && GetBValue(c) == 0;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Form1 = Application->Own<TForm1>(); }
  void TearDown() override {
    Application->DestroyOwned(Form1);
    Form1 = nullptr;
  }
  static void Call(Routine routine) { (Form1->*routine)(); }
};

// ---- Panel backgrounds -------------------------------------------------------------------

struct Probe {
  int x, y;
  TColor expected;
};

struct PanelCase {
  const char* name;
  Routine paint;
  TImage* TForm1::*image;
  std::vector<Probe> probes;
};

// Probes for a meter frame in the tint T: both halves of each band pair reach the centre column
// with the same colour, the first strokes of the face band (C) and the pointer track (G) stand at
// x = 0, and the right edge mirrors the left one.
std::vector<Probe> FrameProbes(TColor (*tint)(int)) {
  return {
      {400, 4, Grey(200)},   {0, 4, Grey(0)},       {799, 4, Grey(0)},     // A, B
      {400, 60, tint(255)},  {0, 60, tint(55)},     {799, 60, tint(55)},   // C, D
      {400, 131, Grey(120)}, {0, 131, Grey(0)},                            // E, F
      {400, 150, tint(240)}, {0, 150, tint(40)},    {799, 150, tint(40)},  // G, H
      {100, 164, tint(90)},  {400, 164, tint(240)},  // I, J and the white line lie below the bitmap
  };
}

TEST_F(RenderTest, PaintersDrawTheirBandsInTheirTints) {
  const std::vector<PanelCase> cases{
      {"ammeter", &TForm1::PaintAmmeterPanel, &TForm1::Image1, FrameProbes(Yellow)},
      {"voltmeter", &TForm1::PaintVoltmeterPanel, &TForm1::Image3, FrameProbes(Cyan)},
      {"source", &TForm1::PaintSourcePanel, &TForm1::Image2, FrameProbes(Grey)},
      {"source strip",
       &TForm1::PaintSourcePanel,
       &TForm1::Image4,
       {{400, 5, Grey(200)}, {0, 5, Grey(0)}, {799, 5, Grey(0)}}},
      {"spare", &TForm1::PaintSparePanel, &TForm1::Image6, FrameProbes(Yellow)},
      {"bottom strip",
       &TForm1::PaintBottomStrip,
       &TForm1::Image5,
       {{400, 0, Grey(200)}, {400, 19, Grey(200)}, {0, 10, Grey(0)}, {798, 10, Grey(1)}}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Call(c.paint);
    TCanvas& canvas = *(Form1->*c.image)->Canvas();
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.Pixel(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
  }
}

TEST_F(RenderTest, PainterWipesFaceAndPointer) {
  Form1->PaintAmmeterPanel();
  const Picture clean = Snapshot(Form1->Image1);
  Form1->DrawAmmeterFace3();
  Form1->Ammeter.PointerX = 300;
  Form1->DrawAmmeterPointer();
  ASSERT_NE(Snapshot(Form1->Image1), clean);
  Form1->PaintAmmeterPanel();
  EXPECT_EQ(Snapshot(Form1->Image1), clean);
}

// Painting the spare picture over itself would change no pixel, so it is only painted again once
// something else has drawn on it; either way the canvas keeps the pen the painter leaves.
TEST_F(RenderTest, SparePictureIsRepaintedWhenSomethingDrewOnIt) {
  Form1->PaintSparePanel();
  TCanvas& canvas = *Form1->Image6->Canvas();
  const Picture clean = Snapshot(Form1->Image6);
  const TPen pen = canvas.Pen();

  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(clRed);
  const std::uint64_t stamp = canvas.ChangeStamp();
  Form1->PaintSparePanel();
  EXPECT_EQ(canvas.ChangeStamp(), stamp);
  EXPECT_EQ(canvas.Pen().Width(), pen.Width());
  EXPECT_EQ(canvas.Pen().Color(), pen.Color());

  canvas.MoveTo(0, 60);
  canvas.LineTo(800, 60);
  Form1->PaintSparePanel();
  EXPECT_EQ(Snapshot(Form1->Image6), clean);
  EXPECT_EQ(canvas.Pen().Color(), pen.Color());
}

// ---- Scale faces -------------------------------------------------------------------------

struct FaceCase {
  const char* name;
  Routine face;
  Routine other;  // a face of the same meter whose band lies inside this one's
  Routine paint;
  TImage* TForm1::*image;
  int fontSize;
  int lastBandRow;  // the last row the band's strokes cover
};

const std::vector<FaceCase> kFaces{
    {"A1", &TForm1::DrawAmmeterFace1, &TForm1::DrawAmmeterFace2, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 60, 129},
    {"A2", &TForm1::DrawAmmeterFace2, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 60, 129},
    {"A3", &TForm1::DrawAmmeterFace3, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 60, 129},
    {"A4", &TForm1::DrawAmmeterFace4, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 60, 129},
    {"A5", &TForm1::DrawAmmeterFace5, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 65, 149},
    {"A6", &TForm1::DrawAmmeterFace6, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 65, 149},
    {"A7", &TForm1::DrawAmmeterFace7, &TForm1::DrawAmmeterFace1, &TForm1::PaintAmmeterPanel,
     &TForm1::Image1, 65, 147},
    {"V1", &TForm1::DrawVoltmeterFace1, &TForm1::DrawVoltmeterFace2, &TForm1::PaintVoltmeterPanel,
     &TForm1::Image3, 60, 129},
    {"V2", &TForm1::DrawVoltmeterFace2, &TForm1::DrawVoltmeterFace1, &TForm1::PaintVoltmeterPanel,
     &TForm1::Image3, 60, 129},
    {"V3", &TForm1::DrawVoltmeterFace3, &TForm1::DrawVoltmeterFace1, &TForm1::PaintVoltmeterPanel,
     &TForm1::Image3, 60, 129},
    {"V4", &TForm1::DrawVoltmeterFace4, &TForm1::DrawVoltmeterFace1, &TForm1::PaintVoltmeterPanel,
     &TForm1::Image3, 60, 129},
    {"V5", &TForm1::DrawVoltmeterFace5, &TForm1::DrawVoltmeterFace1, &TForm1::PaintVoltmeterPanel,
     &TForm1::Image3, 65, 147},
    {"S1", &TForm1::DrawSourceFace1, &TForm1::DrawSourceFace2, &TForm1::PaintSourcePanel,
     &TForm1::Image2, 60, 129},
    {"S2", &TForm1::DrawSourceFace2, &TForm1::DrawSourceFace1, &TForm1::PaintSourcePanel,
     &TForm1::Image2, 60, 129},
    {"S3", &TForm1::DrawSourceFace3, &TForm1::DrawSourceFace1, &TForm1::PaintSourcePanel,
     &TForm1::Image2, 60, 129},
    {"S4", &TForm1::DrawSourceFace4, &TForm1::DrawSourceFace1, &TForm1::PaintSourcePanel,
     &TForm1::Image2, 60, 129},
    {"S5", &TForm1::DrawSourceFace5, &TForm1::DrawSourceFace1, &TForm1::PaintSourcePanel,
     &TForm1::Image2, 65, 147},
};

// A face repaints its band first, so nothing of the face before it shows through the band, and
// it leaves the canvas with the pen and font that later drawing relies on.
TEST_F(RenderTest, FaceRedrawnOverAnotherIsTheSamePictureAndLeavesTheCanvasSet) {
  for (const FaceCase& c : kFaces) {
    SCOPED_TRACE(c.name);
    TImage* image = Form1->*c.image;
    Call(c.paint);
    Call(c.face);
    const Picture first = Snapshot(image, 0, c.lastBandRow);
    Call(c.other);
    ASSERT_NE(Snapshot(image, 0, c.lastBandRow), first);
    Call(c.face);
    EXPECT_EQ(Snapshot(image, 0, c.lastBandRow), first);

    TCanvas& canvas = *image->Canvas();
    EXPECT_EQ(canvas.Pen().Width(), 3);
    EXPECT_EQ(canvas.Pen().Color(), clBlack);
    EXPECT_EQ(canvas.Font().Color(), clBlack);
    EXPECT_EQ(canvas.Font().Name(), "Arial narrow");
    EXPECT_EQ(canvas.Font().Size(), c.fontSize);
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
  }
}

struct Family {
  int pitch, count, width;
};

struct TickRowCase {
  const char* name;
  Routine face;
  Routine paint;
  TImage* TForm1::*image;
  int row;
  std::vector<Family> visible;  // the families whose ticks cross this row
};

// Columns a tick of pen width w at x covers: x - w/2 .. x - w/2 + w - 1.
std::vector<bool> ExpectedTicks(const std::vector<Family>& families) {
  std::vector<bool> black(800, false);
  for (const Family& f : families) {
    for (int i = 0; i < f.count; ++i) {
      const int left = 50 + f.pitch * i - f.width / 2;
      for (int x = left; x < left + f.width; ++x) black.at(x) = true;
    }
  }
  return black;
}

TEST_F(RenderTest, TicksStandAtTheirLayoutsPositionsAndWidths) {
  const Family decadeMinor{14, 51, 4}, tenthsMinor{35, 21, 5}, tenthsMajor{70, 11, 8};
  const Family thirdsMinor{23, 31, 5}, thirdsMiddle{115, 7, 8}, thirdsMajor{230, 4, 8};
  const std::vector<TickRowCase> cases{
      {"decade",
       &TForm1::DrawAmmeterFace1,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       120,
       {decadeMinor, tenthsMajor}},
      {"decade majors",
       &TForm1::DrawAmmeterFace1,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       90,
       {tenthsMajor}},
      {"tenths",
       &TForm1::DrawVoltmeterFace2,
       &TForm1::PaintVoltmeterPanel,
       &TForm1::Image3,
       120,
       {tenthsMinor, tenthsMajor}},
      {"tenths majors",
       &TForm1::DrawVoltmeterFace2,
       &TForm1::PaintVoltmeterPanel,
       &TForm1::Image3,
       84,
       {tenthsMajor}},
      {"tenths, majors from row 90",
       &TForm1::DrawAmmeterFace4,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       84,
       {}},
      {"thirds",
       &TForm1::DrawAmmeterFace2,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       120,
       {thirdsMinor, thirdsMiddle, thirdsMajor}},
      {"thirds middles",
       &TForm1::DrawSourceFace3,
       &TForm1::PaintSourcePanel,
       &TForm1::Image2,
       95,
       {thirdsMiddle, thirdsMajor}},
      {"thirds majors",
       &TForm1::DrawVoltmeterFace1,
       &TForm1::PaintVoltmeterPanel,
       &TForm1::Image3,
       83,
       {thirdsMajor}},
      {"deep thirds",
       &TForm1::DrawAmmeterFace5,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       140,
       {thirdsMinor, thirdsMiddle, thirdsMajor}},
      {"deep thirds majors",
       &TForm1::DrawAmmeterFace5,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       105,
       {thirdsMajor}},
      {"deep tenths",
       &TForm1::DrawAmmeterFace6,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       140,
       {tenthsMinor, tenthsMajor}},
      {"top range",
       &TForm1::DrawAmmeterFace7,
       &TForm1::PaintAmmeterPanel,
       &TForm1::Image1,
       20,
       {thirdsMinor, thirdsMiddle, thirdsMajor}},
      {"top range middles",
       &TForm1::DrawVoltmeterFace5,
       &TForm1::PaintVoltmeterPanel,
       &TForm1::Image3,
       36,
       {thirdsMiddle, thirdsMajor}},
      {"top range majors",
       &TForm1::DrawSourceFace5,
       &TForm1::PaintSourcePanel,
       &TForm1::Image2,
       50,
       {thirdsMajor}},
  };
  for (const TickRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Call(c.paint);
    Call(c.face);
    TCanvas& canvas = *(Form1->*c.image)->Canvas();
    const std::vector<bool> expected = ExpectedTicks(c.visible);
    for (int x = 0; x < 800; ++x)
      EXPECT_EQ(canvas.Pixel(x, c.row) == clBlack, expected[x]) << "column " << x;
  }
}

// The top-range faces stand in view with nothing of their ticks or numerals in the rows that the
// pointer and its eraser use, so a moving pointer cuts into no numeral.
TEST_F(RenderTest, TopRangeFacesKeepTheirInkAbovePointerRows) {
  for (const FaceCase& c : kFaces) {
    if (c.face != &TForm1::DrawAmmeterFace7 && c.face != &TForm1::DrawVoltmeterFace5 &&
        c.face != &TForm1::DrawSourceFace5)
      continue;
    SCOPED_TRACE(c.name);
    Call(c.paint);
    Call(c.face);
    TCanvas& canvas = *(Form1->*c.image)->Canvas();
    int lowestInk = -1;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.Pixel(x, y) == clBlack) lowestInk = y;
    EXPECT_GT(lowestInk, 100);  // the numerals are in view
    EXPECT_LT(lowestInk, 134);
  }
}

TEST_F(RenderTest, ThirdsScaleEndsAt740) {
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace2();
  TCanvas& canvas = *Form1->Image1->Canvas();
  EXPECT_EQ(canvas.Pixel(740, 83), clBlack);  // the full-scale mark is a major tick
  EXPECT_NE(canvas.Pixel(750, 120), clBlack);
}

// ---- Legible numerals ----------------------------------------------------------------------

// Where a picture carries ink: pixels at less than half the brightness of the bare panel under
// them. A light gap of even one pixel between two marks keeps them apart for the eye.
using Ink = std::vector<bool>;
constexpr int kPictureWidth = 800;

int Brightness(TColor c) {
  return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

Ink InkAgainst(const Picture& picture, const Picture& bare) {
  Ink ink(picture.size());
  for (std::size_t i = 0; i < picture.size(); ++i)
    ink[i] = 2 * Brightness(picture[i]) < Brightness(bare[i]);
  return ink;
}

// Calls visit(neighbour) for the pixels around pixel i, corners included.
template <class Visit>
void AroundPixel(std::size_t i, std::size_t size, Visit visit) {
  const int x = static_cast<int>(i % kPictureWidth), y = static_cast<int>(i / kPictureWidth);
  const int height = static_cast<int>(size / kPictureWidth);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (x + dx >= 0 && x + dx < kPictureWidth && y + dy >= 0 && y + dy < height)
        visit(static_cast<std::size_t>((y + dy) * kPictureWidth + x + dx));
}

// The ink reached from `seeds` through ink pixels that touch.
Ink Connected(const Ink& ink, const Ink& seeds) {
  Ink reached(ink.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < ink.size(); ++i)
    if (seeds[i] && ink[i]) reached[i] = true, open.push_back(i);
  while (!open.empty()) {
    const std::size_t i = open.back();
    open.pop_back();
    AroundPixel(i, ink.size(), [&](std::size_t n) {
      if (ink[n] && !reached[n]) reached[n] = true, open.push_back(n);
    });
  }
  return reached;
}

// The ink and the pixels around it, which antialiasing may darken where two marks come close.
Ink Widened(const Ink& ink) {
  Ink wide(ink.size());
  for (std::size_t i = 0; i < ink.size(); ++i)
    if (ink[i]) AroundPixel(i, ink.size(), [&](std::size_t n) { wide[n] = true; });
  return wide;
}

struct DialCase {
  const char* name;
  const TDial& dial;
  Routine paint;
  TImage* TForm1::*image;
};

const std::vector<DialCase> kDials{
    {"ammeter", kAmmeterDial, &TForm1::PaintAmmeterPanel, &TForm1::Image1},
    {"voltmeter", kVoltmeterDial, &TForm1::PaintVoltmeterPanel, &TForm1::Image3},
    {"source", kSourceDial, &TForm1::PaintSourcePanel, &TForm1::Image2},
};

// The ink of the face's texts that `which` picks, drawn alone with the face's font on the bare
// panel.
Ink TextInk(const DialCase& d, const TFace& face,
            const std::function<bool(const TFaceText&)>& which) {
  (Form1->*d.paint)();
  const Picture bare = Snapshot(Form1->*d.image);
  TCanvas& canvas = *(Form1->*d.image)->Canvas();
  canvas.Font().SetName("Arial narrow");
  canvas.Font().SetSize(face.FontSize);
  canvas.Font().SetColor(clBlack);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  for (const TFaceText& text : face.Texts)
    if (which(text)) canvas.TextOut(text.X, face.LabelRow, text.Text);
  return InkAgainst(Snapshot(Form1->*d.image), bare);
}

bool IsPoint(const TFaceText& text) {
  return std::string(text.Text) == ".";
}

// A decimal numeral is two digits with a "." drawn between them. With the narrow face's digits
// the point must stay a mark of its own, not a bump on the "1", "2" or "3" beside it: on every
// face that has points, the ink that touches each point is that point's own.
TEST_F(RenderTest, EveryDecimalPointIsAMarkOfItsOwn) {
  int points = 0;
  for (const DialCase& d : kDials) {
    for (std::size_t range = 0; range < d.dial.Faces.size(); ++range) {
      const TFace& face = d.dial.Faces[range];
      Call(d.paint);
      const Picture bare = Snapshot(Form1->*d.image);
      DrawFace(*(Form1->*d.image), d.dial, range);
      const Ink whole = InkAgainst(Snapshot(Form1->*d.image), bare);
      for (const TFaceText& point : face.Texts) {
        if (!IsPoint(point)) continue;
        SCOPED_TRACE(std::string(d.name) + " range " + std::to_string(range + 1) + ", point at " +
                     std::to_string(point.X));
        ++points;
        const Ink own = TextInk(d, face, [&](const TFaceText& t) { return &t == &point; });
        ASSERT_GT(std::count(own.begin(), own.end(), true), 10) << "the point shows";
        const Ink reached = Connected(whole, own);
        const Ink near = Widened(own);
        std::size_t stray = 0;
        while (stray < reached.size() && !(reached[stray] && !near[stray])) ++stray;
        EXPECT_EQ(stray, reached.size()) << "the point runs into other ink at "
                                         << stray % kPictureWidth << "," << stray / kPictureWidth;
      }
    }
  }
  EXPECT_EQ(points, 3 * 3 + 2 + 2 * 2) << "three 0.3 faces, the 1 A face, two 1 V faces";
}

// The ammeter's unit badge stands over the middle of its picture; the numerals 0.4 and 0.6 of the
// 0 to 1 A face stand clear of it on either side.
TEST_F(RenderTest, NumeralsOfTheOneAmpereFaceStandClearOfTheBadge) {
  const Ink texts =
      TextInk(kDials[0], kAmmeterDial.Faces[3], [](const TFaceText&) { return true; });
  const TRect picture = Form1->Image1->BoundsInWindow();
  const TRect badge = Form1->Panel8->BoundsInWindow();
  int beside = 0;  // ink in the badge's rows, left or right of it
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i]) continue;
    const int x = picture.Left + static_cast<int>(i % kPictureWidth);
    const int y = picture.Top + static_cast<int>(i / kPictureWidth);
    const bool badgeRows = y >= badge.Top && y < badge.Top + badge.Height;
    ASSERT_FALSE(badgeRows && x >= badge.Left && x < badge.Left + badge.Width)
        << "ink under the badge at " << x << "," << y << " of the window";
    beside += badgeRows && x > badge.Left - 60 && x < badge.Left + badge.Width + 60;
  }
  EXPECT_GT(beside, 0) << "0.4 and 0.6 stand close to the badge";
}

// ---- Pointers ----------------------------------------------------------------------------

// The pure-red pixels of a row, left to right.
std::vector<int> RedColumns(TCanvas& canvas, int row) {
  std::vector<int> columns;
  for (int x = 0; x < canvas.Width(); ++x)
    if (IsPureRed(canvas.Pixel(x, row))) columns.push_back(x);
  return columns;
}

bool HasColour(TCanvas& canvas, int row, int from, int to, TColor colour) {
  for (int x = from; x <= to; ++x)
    if (canvas.Pixel(x, row) == colour) return true;
  return false;
}

// The bright side of the fan and the yellow edge face away from the middle of the scale.
TEST_F(RenderTest, PointerTurnsItsBrightSideAwayFromTheCentre) {
  constexpr int kRow = 160;
  Form1->PaintVoltmeterPanel();
  TCanvas& canvas = *Form1->Image3->Canvas();

  Form1->Voltmeter.PointerX = 400;
  Form1->DrawVoltmeterPointer();
  std::vector<int> red = RedColumns(canvas, kRow);
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(GetRValue(canvas.Pixel(red.front(), kRow)), 240);
  EXPECT_EQ(GetRValue(canvas.Pixel(red.back(), kRow)), 150);
  EXPECT_TRUE(HasColour(canvas, kRow, red.front() - 4, red.front() - 1, clYellow));
  EXPECT_FALSE(HasColour(canvas, kRow, red.back() + 1, red.back() + 4, clYellow));

  Form1->PaintVoltmeterPanel();
  Form1->Voltmeter.PointerShownX = 0;
  Form1->Voltmeter.PointerX = 401;
  Form1->DrawVoltmeterPointer();
  red = RedColumns(canvas, kRow);
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(GetRValue(canvas.Pixel(red.front(), kRow)), 150);
  EXPECT_EQ(GetRValue(canvas.Pixel(red.back(), kRow)), 240);
  EXPECT_TRUE(HasColour(canvas, kRow, red.back() + 1, red.back() + 4, clYellow));
  EXPECT_TRUE(HasColour(canvas, kRow, red.front() - 4, red.front() - 1, clBlack));
  EXPECT_EQ(Form1->Voltmeter.PointerShownX, 401);
}

// Wherever the pointer stood, moving it away leaves the track as the painter left it. (The column
// just right of the eraser's last stroke keeps that stroke's shade, one level off the painter's.)
TEST_F(RenderTest, MovingThePointerRestoresTheTrackWhereItWas) {
  constexpr int kTop = 134, kBottom = 164;  // the pointer's rows inside the picture
  for (const int from : {0, 120, 380, 390, 391, 400, 410, 411, 421, 700, 799}) {
    SCOPED_TRACE(from);
    Form1->PaintAmmeterPanel();
    const Picture track = Snapshot(Form1->Image1, kTop, kBottom);
    Form1->Ammeter.PointerShownX = 0;
    Form1->Ammeter.PointerX = from;
    Form1->DrawAmmeterPointer();
    Form1->Ammeter.PointerX = from < 300 ? 700 : 100;
    Form1->DrawAmmeterPointer();
    const Picture after = Snapshot(Form1->Image1, kTop, kBottom);
    for (int y = 0; y <= kBottom - kTop; ++y)
      for (int x = std::max(0, from - 45); x <= std::min(799, from + 39); ++x)
        ASSERT_EQ(after[y * 800 + x], track[y * 800 + x]) << "at " << x << "," << kTop + y;
  }
}

// Next to the centre the side repaint is left out: the centre repaint covers such a pointer. A
// move to the left half costs the side strokes, 62 centre strokes, 2 edges and one fan of 19.
TEST_F(RenderTest, EraserRepaintsTheSideOnlyAwayFromTheCentre) {
  struct Case {
    std::int32_t from;
    std::uint64_t sideStrokes;
  };
  TCanvas& canvas = *Form1->Image1->Canvas();
  for (const Case& c : {Case{0, 43}, Case{390, 43}, Case{391, 0}, Case{410, 0}, Case{411, 43}}) {
    SCOPED_TRACE(c.from);
    Form1->PaintAmmeterPanel();
    Form1->Ammeter.PointerShownX = c.from;
    Form1->Ammeter.PointerX = 100;
    const std::uint64_t before = canvas.ChangeStamp();
    Form1->DrawAmmeterPointer();
    EXPECT_EQ(canvas.ChangeStamp() - before, c.sideStrokes + 62 + 2 + 19);
  }
}

TEST_F(RenderTest, PointerDrawsNothingWhenItIsAlreadyThereOrFrozen) {
  struct Case {
    const char* name;
    std::int32_t target, shown, suspended;
  };
  for (const Case& c :
       {Case{"both at 0, as at start-up", 0, 0, 0}, Case{"target equals shown", 300, 300, 0},
        Case{"source suspended", 500, 0, 1}}) {
    SCOPED_TRACE(c.name);
    Form1->PaintSourcePanel();
    const Picture before = Snapshot(Form1->Image2);
    Form1->Source.PointerX = c.target;
    Form1->Source.PointerShownX = c.shown;
    Form1->Source.Suspended = c.suspended;
    Form1->DrawSourcePointer();
    EXPECT_EQ(Snapshot(Form1->Image2), before);
    EXPECT_EQ(Form1->Source.PointerShownX, c.shown);
  }
}

// ---- Auto-ranging ------------------------------------------------------------------------

template <std::size_t N>
int OnlyFlag(const std::array<std::int32_t, N>& flags) {
  int found = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (flags[i] == 0) continue;
    if (found != 0 || flags[i] != 1) return -1;
    found = static_cast<int>(i) + 1;
  }
  return found;
}

struct RangeCase {
  double reading;
  int range;
  std::int32_t pointerX;
  const char* unit;  // ammeter only
};

// Range finding and pointer positions are the range tables' arithmetic alone: a range from the
// full scale of the one below (included) to its own (excluded), the top one open upwards, and the
// position rounded half to even.
TEST(Ranging, RangesAndPointerPositionsFromTheTablesAlone) {
  struct Case {
    std::span<const TRange> ranges;
    double reading;
    std::size_t range;
    std::int32_t pointerX;
  };
  const Case cases[] = {
      {kCurrentRanges, 0, 0, 50},       {kCurrentRanges, 0.75, 0, 102},  // 102.5 to even
      {kCurrentRanges, 9.99, 0, 749},   {kCurrentRanges, 10, 1, 283},
      {kCurrentRanges, 29.99, 1, 750},  {kCurrentRanges, 30, 2, 120},
      {kCurrentRanges, 1000, 4, 283},   {kCurrentRanges, 40000, 6, 984},  // off the scale
      {kVoltageRanges, 299.99, 0, 750}, {kVoltageRanges, 300, 1, 233},
      {kVoltageRanges, 999, 1, 751},    {kVoltageRanges, 1000, 2, 283},
      {kVoltageRanges, 10000, 4, 283},  {kVoltageRanges, 1e9, 4, 23343350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    const std::size_t range = RangeOf(c.ranges, c.reading);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(PointerPosition(c.ranges[range], c.reading), c.pointerX);
  }
}

TEST_F(RenderTest, AmmeterFindsRangePointerAndUnit) {
  // Bounds are closed below and open above; positions round half to even.
  const std::vector<RangeCase> cases{
      {0, 1, 50, "mA"},      {0.75, 1, 102, "mA"}, {9.99, 1, 749, "mA"}, {10, 2, 283, "mA"},
      {29.99, 2, 750, "mA"}, {30, 3, 120, "A"},    {300, 4, 260, "A"},   {1000, 5, 283, "A"},
      {3000, 6, 260, "A"},   {10000, 7, 283, "A"}, {40000, 7, 984, "A"}, {5, 1, 400, "mA"},
  };
  Form1->PaintAmmeterPanel();
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.reading);
    Form1->Ammeter.Reading = c.reading;
    Form1->ShowAmmeter();
    EXPECT_EQ(OnlyFlag(Form1->Ammeter.ScaleFlags), c.range);
    EXPECT_EQ(Form1->Ammeter.PointerX, c.pointerX);
    EXPECT_EQ(Form1->Ammeter.PointerShownX, c.pointerX);
    EXPECT_EQ(Form1->Panel11->Caption(), c.unit);
  }
}

TEST_F(RenderTest, VoltmeterFindsRangeAndPointer) {
  const std::vector<RangeCase> cases{
      {0, 1, 50, ""},     {299.99, 1, 750, ""}, {300, 2, 233, ""},   {999, 2, 751, ""},
      {1000, 3, 283, ""}, {3000, 4, 260, ""},   {10000, 5, 283, ""},
  };
  Form1->PaintVoltmeterPanel();
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.reading);
    Form1->Voltmeter.Reading = c.reading;
    Form1->ShowVoltmeter();
    EXPECT_EQ(OnlyFlag(Form1->Voltmeter.ScaleFlags), c.range);
    EXPECT_EQ(Form1->Voltmeter.PointerX, c.pointerX);
    EXPECT_EQ(Form1->Voltmeter.PointerShownX, c.pointerX);
  }
}

TEST_F(RenderTest, SourceMeterReadsTheGeneratorAmplitude) {
  Form1->PaintSourcePanel();
  Form1->Generator.Amplitude = 32700;
  Form1->ShowSourceMeter();
  EXPECT_NEAR(Form1->Source.Reading, 1849.885714, 1e-6);
  EXPECT_EQ(OnlyFlag(Form1->Source.ScaleFlags), 3);
  EXPECT_EQ(Form1->Source.PointerX, 482);
  EXPECT_EQ(Form1->Source.PointerShownX, 482);
  EXPECT_FALSE(RedColumns(*Form1->Image2->Canvas(), 160).empty());
}

// A face that is drawn again wipes a mark made on its band; one that is left alone keeps it.
TEST_F(RenderTest, FaceIsDrawnOnlyWhenTheRangeChanges) {
  Form1->PaintAmmeterPanel();
  TCanvas& canvas = *Form1->Image1->Canvas();
  const Picture blank = Snapshot(Form1->Image1, 0, 129);
  Form1->Ammeter.Reading = 5;
  Form1->ShowAmmeter();
  const Picture range1 = Snapshot(Form1->Image1, 0, 129);
  ASSERT_NE(range1, blank);
  canvas.Pen().SetColor(clRed);
  canvas.MoveTo(0, 60);
  canvas.LineTo(800, 60);
  const Picture marked = Snapshot(Form1->Image1, 0, 129);
  Form1->Ammeter.Reading = 6;
  Form1->ShowAmmeter();
  EXPECT_EQ(Snapshot(Form1->Image1, 0, 129), marked);

  // A jump over two ranges draws the face of the range it lands in.
  Form1->Ammeter.Reading = 500;
  Form1->ShowAmmeter();
  EXPECT_EQ(Form1->Panel11->Caption(), "A");
  const Picture face = Snapshot(Form1->Image1, 0, 129);
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace4();
  EXPECT_EQ(Snapshot(Form1->Image1, 0, 129), face);
}

// The top-range faces are taller than the others and cover the picture's top strip and the rows
// down to the pointer track, which a lower face's band does not reach. Falling back from one
// must leave the picture as if the lower range had been drawn on a fresh panel: no tick stubs,
// numeral ends or tinted strip of the top face, and the pointer in place.
TEST_F(RenderTest, FallingBackFromTheTopRangeLeavesNothingOfItsFace) {
  struct Meter {
    const char* name;
    Routine paint, show;
    TImage* TForm1::*image;
    std::function<void(double)> read;  // puts the reading (mA or mV, about) in place
    std::function<void()> reset;       // flags and pointer positions as after a view command
    std::vector<double> lower;         // readings of the ranges below the top one
  };
  TForm1& f = *Form1;
  const Meter meters[] = {
      {"ammeter",
       &TForm1::PaintAmmeterPanel,
       &TForm1::ShowAmmeter,
       &TForm1::Image1,
       [&](double r) { f.Ammeter.Reading = r; },
       [&] { f.Ammeter.ScaleFlags.fill(0), f.Ammeter.PointerX = f.Ammeter.PointerShownX = 0; },
       {5, 20, 100, 500, 2000, 5000}},
      {"voltmeter",
       &TForm1::PaintVoltmeterPanel,
       &TForm1::ShowVoltmeter,
       &TForm1::Image3,
       [&](double r) { f.Voltmeter.Reading = r; },
       [&] {
         f.Voltmeter.ScaleFlags.fill(0), f.Voltmeter.PointerX = f.Voltmeter.PointerShownX = 0;
       },
       {100, 500, 2000, 5000}},
      // The source reads the generator; a card correction takes it past 10 V.
      {"source",
       &TForm1::PaintSourcePanel,
       &TForm1::ShowSourceMeter,
       &TForm1::Image2,
       [&](double r) { f.Generator.Amplitude = 32700, f.Source.Correction = r / 1849.885714; },
       [&] { f.Source.ScaleFlags.fill(0), f.Source.PointerX = f.Source.PointerShownX = 0; },
       {200, 500, 1849.885714, 5000}},
  };
  for (const Meter& m : meters) {
    for (const double lower : m.lower) {
      SCOPED_TRACE(std::string(m.name) + " falling back to " + std::to_string(lower));
      Call(m.paint);
      m.reset();
      m.read(lower);
      Call(m.show);
      const Picture expected = Snapshot(Form1->*m.image);

      Call(m.paint);
      m.reset();
      m.read(20000);
      Call(m.show);
      ASSERT_NE(Snapshot(Form1->*m.image), expected);
      m.read(lower);
      Call(m.show);
      EXPECT_EQ(Snapshot(Form1->*m.image), expected);
    }
  }
}

TEST_F(RenderTest, MeterThatIsOffFollowsTheReadingWithoutDrawing) {
  Form1->PaintAmmeterPanel();
  const Picture before = Snapshot(Form1->Image1);
  Form1->Ammeter.Off = 1;
  for (const double reading : {5.0, 600.0, 20.0}) {
    Form1->Ammeter.Reading = reading;
    Form1->ShowAmmeter();
    EXPECT_EQ(Form1->Ammeter.PointerShownX, Form1->Ammeter.PointerX);
  }
  EXPECT_EQ(OnlyFlag(Form1->Ammeter.ScaleFlags), 2);
  EXPECT_EQ(Form1->Ammeter.PointerX, 517);
  EXPECT_EQ(Form1->Panel11->Caption(), "mA");
  EXPECT_EQ(Snapshot(Form1->Image1), before);
}

TEST_F(RenderTest, SuspendedSourceMeterChangesNothing) {
  Form1->PaintSourcePanel();
  Form1->Generator.Amplitude = 32700;
  Form1->ShowSourceMeter();
  const Picture before = Snapshot(Form1->Image2);
  const double reading = Form1->Source.Reading;
  const auto flags = Form1->Source.ScaleFlags;

  Form1->Source.Suspended = 1;
  Form1->Generator.Amplitude = 1000;
  Form1->ShowSourceMeter();
  EXPECT_EQ(Form1->Source.Reading, reading);
  EXPECT_EQ(Form1->Source.ScaleFlags, flags);
  EXPECT_EQ(Form1->Source.PointerX, 482);
  EXPECT_EQ(Form1->Source.PointerShownX, 482);
  EXPECT_EQ(Snapshot(Form1->Image2), before);
}

}  // namespace
