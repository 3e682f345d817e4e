/*
 * Mirrors a tree of TMenuItem onto Qt actions. Each item owns a QAction, and Refresh copies all of
 * the item's state into it. A child's action goes onto the menu bar when the parent is a main
 * menu's root, or otherwise into a QMenu the parent makes on its first Add. Radio items share one
 * QActionGroup per GroupIndex, kept by their parent. Qt's own toggle is undone before Click
 * applies the item's rules.
 */
#include "vcl/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProxyStyle>
#include <QToolTip>
#include <algorithm>

#include "vcl/Bridge.h"
#include "vcl/Graphics.h"

namespace {

// The QAction property that carries an item's hint from SetHint to TitleHints.
constexpr char kHintProperty[] = "vclHint";

// Pictures of menu items are as tall as a line of the menus' text, so that a title shown as a
// picture leaves the bar as tall as titles of words do.
int BitmapSize() {
  return QFontMetrics(vcl::MenuFont()).height();
}

// The bar's style, but for the size of the pictures its titles show.
class BarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Icons in the bar are as tall as a line of menu text.
    if (metric == PM_SmallIconSize) return BitmapSize();
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The menu bar shows a title's hint while the mouse rests on it.
class TitleHints : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* bar = static_cast<QMenuBar*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* title = bar->actionAt(help->pos());
    const QString hint = title ? title->property(kHintProperty).toString() : QString();
    // With no title or no hint, returning false leaves the event to the bar's default handling.
    if (hint.isEmpty()) return false;
    // Passing the title's rectangle hides the tip once the mouse leaves that title.
    QToolTip::showText(help->globalPos(), hint, bar, bar->actionGeometry(title));
    return true;
  }
};

}  // namespace

// A checkable action turns its own mark over when triggered (and an exclusive group its
// siblings'); the item's Click decides instead.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction) {
  // By now Qt has flipped this action's mark, and an exclusive group may have changed its
  // siblings' marks. Resetting each one from checked_ undoes that before Click applies AutoCheck.
  QObject::connect(action_, &QAction::triggered, [this] {
    for (TMenuItem* item : RadioGroup()) item->action_->setChecked(item->checked_);
    Click();
  });
}

TMenuItem::~TMenuItem() {
  // The item leaves the tree: it is unlinked from its parent, and its children become parentless
  // rather than deleted.
  if (parent_) std::erase(parent_->items_, this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  delete action_;
  for (const auto& [index, group] : radioGroups_) delete group;
  delete subMenu_;
}

void TMenuItem::SetCaption(const String& caption) {
  caption_ = caption;
  Refresh();
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  Refresh();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Refresh();
}

void TMenuItem::SetChecked(bool checked) {
  checkable_ = true;
  checked_ = checked;
  // Only checking a radio item touches its siblings; unchecking one can leave its group with none
  // checked.
  if (checked && radioItem_) {
    for (TMenuItem* sibling : RadioGroup()) {
      if (sibling != this && sibling->checked_) {
        sibling->checked_ = false;
        sibling->Refresh();
      }
    }
  }
  Refresh();
}

void TMenuItem::SetRadioItem(bool radioItem) {
  radioItem_ = radioItem;
  Refresh();
}

void TMenuItem::SetGroupIndex(int index) {
  groupIndex_ = index;
  Refresh();
}

std::vector<TMenuItem*> TMenuItem::RadioGroup() const {
  // A non-radio or parentless item is a group of one; otherwise the group includes this item.
  if (!radioItem_ || !parent_) return {const_cast<TMenuItem*>(this)};
  std::vector<TMenuItem*> group;
  for (TMenuItem* sibling : parent_->items_) {
    if (sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) group.push_back(sibling);
  }
  return group;
}

void TMenuItem::SetHint(const String& hint) {
  hint_ = hint;
  action_->setProperty(kHintProperty, vcl::ToQString(hint));
}

TCanvas* TMenuItem::Bitmap() {
  if (!bitmap_) {
    // The canvas is square, at the application's device pixel ratio. Each drawing on it calls
    // RefreshBitmap, whose Image() call re-arms the canvas's change report.
    bitmap_ = std::make_unique<TCanvas>(
        BitmapSize(), BitmapSize(), [this] { RefreshBitmap(); }, qGuiApp->devicePixelRatio());
    // The new canvas is all white, so its first icon is fully transparent.
    RefreshBitmap();
  }
  return bitmap_.get();
}

void TMenuItem::RefreshBitmap() {
  QImage picture = bitmap_->Image().convertToFormat(QImage::Format_ARGB32);
  // The bottom-left pixel is the transparent key: every device pixel of exactly that colour loses
  // its alpha, so a white background around a black glyph vanishes.
  const QRgb transparent = picture.pixel(0, picture.height() - 1);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if (row[x] == transparent) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  action_->setIcon(QIcon(QPixmap::fromImage(picture)));
}

void TMenuItem::SetDefault(bool isDefault) {
  // A parent has at most one default: the others lose the mark first, and clearing the mark
  // touches no sibling.
  if (isDefault && parent_) {
    for (TMenuItem* sibling : parent_->items_) {
      if (sibling != this && sibling->default_) {
        sibling->default_ = false;
        sibling->Refresh();
      }
    }
  }
  default_ = isDefault;
  Refresh();
}

void TMenuItem::SetAutoCheck(bool autoCheck) {
  autoCheck_ = autoCheck;
  Refresh();
}

void TMenuItem::SetShortCut(const String& keys) {
  shortCut_ = keys;
  Refresh();
}

void TMenuItem::Add(TMenuItem* item) {
  // A null item or one that is already a child is ignored. An item moved from another parent
  // leaves that parent's list and its bar or menu.
  if (!item || item->parent_ == this) return;
  if (TMenuItem* previous = item->parent_) {
    std::erase(previous->items_, item);
    if (previous->bar_) previous->bar_->removeAction(item->action_);
    if (previous->subMenu_) previous->subMenu_->removeAction(item->action_);
  }
  item->parent_ = this;
  items_.push_back(item);
  item->Refresh();  // joins the radio group of its new siblings
  // Children of the bar's root go straight onto the bar and skip the default check below.
  if (bar_) {
    bar_->addAction(item->action_);
    return;
  }
  if (!subMenu_) {
    subMenu_ = new QMenu;
    subMenu_->setFont(vcl::MenuFont());
    action_->setMenu(subMenu_);
  }
  subMenu_->addAction(item->action_);
  // A default child takes the mark from its new siblings.
  if (item->default_) item->SetDefault(true);
}

void TMenuItem::Click() {
  if (!enabled_ || !visible_) return;
  // AutoCheck checks a radio item whatever its state and flips any other item, before OnClick
  // runs.
  if (autoCheck_) SetChecked(radioItem_ || !checked_);
  if (!OnClick) return;
  vcl::Guarded(this, [this] { OnClick(this); });
}

void TMenuItem::Refresh() {
  // A separator's line is all it shows: some styles would draw its caption beside it.
  const bool separator = caption_ == "-";
  action_->setText(separator ? QString() : vcl::ToQString(caption_));
  action_->setSeparator(separator);
  action_->setShortcut(QKeySequence(vcl::ToQString(shortCut_), QKeySequence::PortableText));
  action_->setVisible(visible_);
  action_->setEnabled(enabled_);
  action_->setCheckable(checkable_ || autoCheck_ || radioItem_);
  QActionGroup* group = nullptr;
  if (radioItem_ && parent_) {
    // Groups are made on first use in the parent's map and live until the parent is destroyed.
    // ExclusiveOptional lets a group have no item checked.
    QActionGroup*& own = parent_->radioGroups_[groupIndex_];
    if (!own) {
      own = new QActionGroup(nullptr);
      own->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    group = own;
  }
  // A non-radio or parentless item is taken out of any group it was in.
  if (action_->actionGroup() != group) action_->setActionGroup(group);
  action_->setChecked(checked_);
  QFont font = action_->font();
  font.setBold(default_);
  action_->setFont(font);
  if (subMenu_) subMenu_->setTitle(vcl::ToQString(caption_));
}

void TMenuItem::ShowIn(QMenuBar* bar) {
  // Only items added after this go onto the bar.
  bar_ = bar;
}

TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner), bar_(new QMenuBar), root_(Own<TMenuItem>()) {
  // The bar is kept inside the window rather than given to a platform-wide menu bar. The style and
  // the hint filter are children of the bar and are deleted with it.
  bar_->setNativeMenuBar(false);
  bar_->setFont(vcl::MenuFont());
  auto* style = new BarStyle;
  style->setParent(bar_);
  bar_->setStyle(style);
  bar_->installEventFilter(new TitleHints(bar_));
  root_->ShowIn(bar_);
}

TMainMenu::~TMainMenu() {
  // The items may outlive this menu (the form owns them): detach them from the bar first.
  for (int i = 0; i < root_->Count(); ++i) bar_->removeAction(root_->Items(i)->Action());
  delete bar_;
}
