/*
 * Backs each control with one Qt widget. TControl keeps bounds, visibility, colour, font and text
 * itself and pushes them into the widget through the Apply methods on attach and on each change.
 * Parent links go both ways: parent_ and the parent's controls_ and tabList_, kept in step by
 * SetParent and the destructors. Fonts are inherited down the parent chain until a control gets
 * its own.
 */
#include "vcl/Controls.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "vcl/Bridge.h"
#include "vcl/Forms.h"

namespace {

// Marks the widgets of controls without a window of their own: they lie below every windowed
// sibling, in their own creation order.
constexpr char kGraphicProperty[] = "vclGraphic";

bool IsGraphic(const QObject* object) {
  return object->property(kGraphicProperty).toBool();
}

constexpr char kControlProperty[] = "vclControl";

}  // namespace

namespace vcl {

// Stored untyped as a property so that ControlOf can find the control from any widget.
void TieWidget(QWidget* widget, TControl* control) {
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

// Walks up the parents, so a widget inside a control's widget maps to that control. Null, or no
// tied ancestor, gives null.
TControl* ControlOf(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (void* control = widget->property(kControlProperty).value<void*>())
      return static_cast<TControl*>(control);
  }
  return nullptr;
}

}  // namespace vcl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the parent's list so the parent never walks a dead pointer. Deleting the widget also
// deletes its Qt children, so a dying TWinControl lets its children's widgets go first.
TControl::~TControl() {
  if (parent_) std::erase(parent_->controls_, this);
  delete widget_;
}

// Runs from a derived constructor's body, so that class's Apply overrides are the ones called and
// the widget shows the state set so far.
void TControl::AttachWidget(QWidget* widget) {
  widget_ = widget;
  vcl::TieWidget(widget_, this);
  if (!dynamic_cast<TWinControl*>(this)) widget_->setProperty(kGraphicProperty, true);
  widget_->setAutoFillBackground(false);
  ApplyFont();
  ApplyColor();
  ApplyText();
  PlaceWidget();
}

// Appending to the new parent's lists makes the order of parenting the default tab order. The font
// is reapplied because an inherited one now comes from the new parent.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  auto* windowed = dynamic_cast<TWinControl*>(this);
  if (parent_) {
    std::erase(parent_->controls_, this);
    if (windowed) std::erase(parent_->tabList_, windowed);
  }
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(this);
    if (windowed) parent_->tabList_.push_back(windowed);
  }
  if (widget_) {
    widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
    StackAsGraphic();
  }
  FontChanged();
  PlaceWidget();
}

// Puts a graphic widget just under the lowest windowed sibling, above earlier graphic ones.
// Children L1, B with L2 added end up as L1, L2, B.
void TControl::StackAsGraphic() {
  QWidget* container = widget_ ? widget_->parentWidget() : nullptr;
  if (!container || !IsGraphic(widget_)) return;
  // Qt lists children in stacking order, bottom first.
  for (QObject* sibling : container->children()) {
    auto* siblingWidget = qobject_cast<QWidget*>(sibling);
    if (siblingWidget && siblingWidget != widget_ && !IsGraphic(siblingWidget)) {
      widget_->stackUnder(siblingWidget);
      return;
    }
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  PlaceWidget();
}

void TControl::ApplyBounds() {
  widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::PlaceWidget() {
  if (!widget_) return;
  ApplyBounds();
  // A control without a parent must not pop up as a window of its own; forms place themselves.
  if (widget_->parentWidget()) widget_->setVisible(visible_);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (!widget_) return;
  if (widget_->parentWidget() || dynamic_cast<TForm*>(this)) widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  ApplyColor();
}

// Walks up to the first control with a font of its own. A chain without one ends at the top
// control's default font_.
const TFont& TControl::Font() const {
  if (!ownFont_ && parent_) return parent_->Font();
  return font_;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ownFont_ = true;
  FontChanged();
}

// Stops at children with their own font, since their descendants inherit that one.
void TControl::FontChanged() {
  ApplyFont();
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (TControl* child : self->controls_) {
      if (!child->ownFont_) child->FontChanged();
    }
  }
}

void TControl::SetText(const String& text) {
  text_ = text;
  ApplyText();
}

void TControl::ApplyText() {}

void TControl::SetHint(const String& hint) {
  hint_ = hint;
  if (widget_) widget_->setToolTip(vcl::ToQString(hint));
}

TRect TControl::TextRect() const {
  return {0, 0, width_, height_};
}

int TControl::TextWidth(const String& text) const {
  return QFontMetrics(vcl::ToQFont(Font())).horizontalAdvance(vcl::ToQString(text));
}

// Without wrapping, this is one line's height whatever the text. With wrapping, the text is
// wrapped at TextRect's width in a room too tall to cut it off.
int TControl::TextHeight(const String& text) const {
  const QFontMetrics metrics(vcl::ToQFont(Font()));
  if (!WrapsText()) return metrics.height();
  const QRect room(0, 0, TextRect().Width, std::numeric_limits<int>::max() / 2);
  return metrics.boundingRect(room, Qt::TextWordWrap, vcl::ToQString(text)).height();
}

void TControl::ApplyColor() {
  if (!widget_) return;
  QPalette palette = widget_->palette();
  const QColor color = vcl::ToQColor(color_);
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  palette.setColor(QPalette::Button, color);
  widget_->setPalette(palette);
  widget_->update();
}

void TControl::ApplyFont() {
  if (!widget_) return;
  const TFont& font = Font();
  widget_->setFont(vcl::ToQFont(font));
  QPalette palette = widget_->palette();
  const QColor color = vcl::ToQColor(font.Color());
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  widget_->setPalette(palette);
  widget_->update();
}

// Activating the layout first brings the geometry up to date. Without a widget the offsets add up
// the parents: left 5, top 7 in a parent at 10, 20 gives 15, 27.
TRect TControl::BoundsInWindow() const {
  if (widget_) {
    QWidget* window = widget_->window();
    if (window->layout()) window->layout()->activate();
    if (window == widget_) return TRect{0, 0, widget_->width(), widget_->height()};
    const QPoint origin = widget_->mapTo(window, QPoint(0, 0));
    return TRect{origin.x(), origin.y(), width_, height_};
  }
  if (parent_) {
    const TRect outer = parent_->BoundsInWindow();
    return TRect{outer.Left + left_, outer.Top + top_, width_, height_};
  }
  return TRect{left_, top_, width_, height_};
}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), handle_(vcl::RegisterControlWindow(this)) {}

// The tab list entry goes here, and the controls_ entry in ~TControl. Children lose their parent,
// and their widgets are unparented so that deleting ours does not delete theirs.
TWinControl::~TWinControl() {
  vcl::UnregisterWindow(handle_);
  if (Parent()) std::erase(Parent()->tabList_, this);
  // Children that outlive their parent keep their own widgets; ours is about to go.
  for (TControl* child : controls_) {
    child->parent_ = nullptr;
    if (child->widget_) {
      child->widget_->hide();
      child->widget_->setParent(nullptr);
    }
  }
}

bool TWinControl::TabStop() const {
  return tabStop_ && Widget() && (Widget()->focusPolicy() & Qt::TabFocus) != 0;
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  ApplyTabStop();
}

// A widget that never takes the focus stays so. Others take Tab focus only when wanted, and click
// focus always.
void TWinControl::ApplyTabStop() {
  QWidget* widget = Widget();
  if (!widget || widget->focusPolicy() == Qt::NoFocus) return;
  widget->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetFocus() {
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  return Widget() && Widget()->window()->focusWidget() == Widget();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return 0;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// Tab list A, B, C with C.SetTabOrder(0) gives C, A, B. An order past the end puts the control
// last.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  std::erase(list, this);
  const auto at = static_cast<std::size_t>(std::clamp(order, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
  Parent()->ApplyTabOrder();
}

// The window system keeps one focus chain per window; the parent's controls follow one another in
// it in their tab order.
void TWinControl::ApplyTabOrder() {
  // Chains consecutive pairs. A pair with a missing widget is skipped.
  for (std::size_t i = 1; i < tabList_.size(); ++i) {
    QWidget *before = tabList_[i - 1]->Widget(), *after = tabList_[i]->Widget();
    if (before && after) QWidget::setTabOrder(before, after);
  }
}

void TWinControl::WndProc(TMessage& message) {
  DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage&) {}
