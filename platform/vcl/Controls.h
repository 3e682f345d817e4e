// Controls: the visible parts of a window, each backed by one widget of the window system.
#pragma once

#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"

class QWidget;
class TWinControl;

struct TRect {
  int Left, Top, Width, Height;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // A control keeps its parent's font until it is given one of its own.
  const TFont& Font() const;
  void SetFont(const TFont& font);

  // Caption and Text are one property, as on every control of this framework.
  String Caption() const { return Text(); }
  void SetCaption(const String& text) { SetText(text); }
  String Text() const { return text_; }
  void SetText(const String& text);

  // Shown as a tooltip while the mouse rests on the control: what it does and its keys.
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);

  // The control's rectangle in the pixels of a screenshot of its window (menu bar included),
  // not clipped to the parent.
  TRect BoundsInWindow() const;

  // Where the control draws its text, in its own pixels: inside its bevels, frame and margins.
  // With TextWidth and TextHeight (the text in the control's font; wrapped at the room's width
  // where the control wraps its text) it tells whether a text, a translation say, fits.
  virtual TRect TextRect() const;
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;

  QWidget* Widget() const { return widget_; }  // framework use only

 protected:
  // Each control class creates its widget in its constructor and hands it over here.
  void AttachWidget(QWidget* widget);
  virtual void ApplyText();
  virtual void ApplyColor();
  virtual void ApplyFont();
  // Records a text the user typed, which the widget already shows.
  void StoreText(const String& text) { text_ = text; }
  // Puts the widget at the control's bounds.
  virtual void ApplyBounds();
  virtual bool WrapsText() const { return false; }

 private:
  friend class TWinControl;
  void PlaceWidget();
  void StackAsGraphic();
  void FontChanged();

  TWinControl* parent_ = nullptr;
  QWidget* widget_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool ownFont_ = false;
  TFont font_;
  String text_, hint_;
};

// A control that can hold others and has a window handle that messages can be posted to. Its
// handle is made when it is constructed and dies with it.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }

  // Tab and Shift+Tab move the focus through a window's tab stops: each parent's windowed
  // controls in their TabOrder, which is the order they were given the parent unless set. A
  // control that is no tab stop is passed over by Tab but still takes the focus when clicked.
  // Controls that never take the focus (panels) are no tab stops.
  bool TabStop() const;
  void SetTabStop(bool tabStop);
  int TabOrder() const;
  // Moves the control to `order` among its parent's windowed controls (clamped to the list).
  void SetTabOrder(int order);
  // Gives the control the focus; in a window not shown yet or not active, it takes the focus when
  // the window shows or is activated.
  void SetFocus();
  // Whether keys go to the control while its window is active.
  bool Focused() const;
  // Raised when the control takes the focus, by a click, a key or the program.
  TNotifyEvent OnEnter;

  // Receives posted messages; the default passes them to DefaultHandler.
  virtual void WndProc(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // The widget that child controls are placed in (framework use only).
  virtual QWidget* ClientWidget() const { return Widget(); }

 protected:
  // Puts the window system's focus policy in step with TabStop; a control that takes the focus
  // in its own way adds to it.
  virtual void ApplyTabStop();
  bool TabStopWanted() const { return tabStop_; }

 private:
  friend class TControl;
  void ApplyTabOrder();

  HWND handle_;
  bool tabStop_ = true;
  std::vector<TControl*> controls_;    // the controls this one is the parent of
  std::vector<TWinControl*> tabList_;  // its windowed controls, in tab order
};
