#include "vcl/Menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "vcl/Bridge.h"

// A checkable action turns its own mark over when triggered; the item's Click decides instead.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] {
    action_->setChecked(checked_);
    Click();
  });
}

TMenuItem::~TMenuItem() {
  if (parent_) std::erase(parent_->items_, this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  delete action_;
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
  Refresh();
}

void TMenuItem::SetDefault(bool isDefault) {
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
  if (!item || item->parent_ == this) return;
  if (TMenuItem* previous = item->parent_) {
    std::erase(previous->items_, item);
    if (previous->bar_) previous->bar_->removeAction(item->action_);
    if (previous->subMenu_) previous->subMenu_->removeAction(item->action_);
  }
  item->parent_ = this;
  items_.push_back(item);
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
  if (item->default_) item->SetDefault(true);
}

void TMenuItem::Click() {
  if (!enabled_ || !visible_) return;
  if (autoCheck_) SetChecked(!checked_);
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
  action_->setCheckable(checkable_ || autoCheck_);
  action_->setChecked(checked_);
  QFont font = action_->font();
  font.setBold(default_);
  action_->setFont(font);
  if (subMenu_) subMenu_->setTitle(vcl::ToQString(caption_));
}

void TMenuItem::ShowIn(QMenuBar* bar) {
  bar_ = bar;
}

TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner), bar_(new QMenuBar), root_(Own<TMenuItem>()) {
  bar_->setNativeMenuBar(false);
  bar_->setFont(vcl::MenuFont());
  root_->ShowIn(bar_);
}

TMainMenu::~TMainMenu() {
  // The items may outlive this menu (the form owns them): detach them from the bar first.
  for (int i = 0; i < root_->Count(); ++i) bar_->removeAction(root_->Items(i)->Action());
  delete bar_;
}
