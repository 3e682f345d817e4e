// The framework under the program: application loop, messages, controls, canvas, conversions.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

class SmokeForm : public TForm {
 public:
  explicit SmokeForm(TComponent* owner) : TForm(owner) {
    panel = Own<TPanel>();
    panel->SetParent(this);
    panel->SetBounds(10, 10, 100, 40);
    OnCreate = [this](TObject*) { createdWith = panel; };
  }
  TPanel* panel;
  TPanel* createdWith = nullptr;
};

TEST(Smoke, FormCanvasAndMessages) {
  SmokeForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(form->createdWith, form->panel);
  EXPECT_EQ(Application->MainForm(), form);

  TImage* image = form->Own<TImage>();
  image->SetParent(form);
  image->SetBounds(0, 0, 20, 10);
  image->Canvas()->Pen().SetWidth(3);
  image->Canvas()->Pen().SetColor(clRed);
  image->Canvas()->MoveTo(5, 2);
  image->Canvas()->LineTo(5, 6);
  EXPECT_EQ(image->Canvas()->Pixel(4, 1), clRed);
  EXPECT_EQ(image->Canvas()->Pixel(6, 7), clRed);
  EXPECT_EQ(image->Canvas()->Pixel(7, 7), clWhite);

  int got = 0;
  HWND window = AllocateHWnd([&](TMessage& m) { got = static_cast<int>(m.WParam); });
  EXPECT_TRUE(PostMessage(window, 1, 42, 0));
  Application->ProcessMessages();
  EXPECT_EQ(got, 42);
  DeallocateHWnd(window);
  EXPECT_FALSE(PostMessage(window, 1, 43, 0));
  Application->DestroyForms();
}

}  // namespace
