// The main menu and its items.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "vcl/Classes.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class TCanvas;
class TMainMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  // "&" marks the access letter; the caption "-" makes the item a separator line.
  void SetCaption(const String& caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The default item is shown bold; making one the default takes the mark from its siblings.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // An item given a check state shows a check mark while checked; the window system's own toggle
  // on a click is undone, the program sets the state. With AutoCheck a click turns it over before
  // OnClick runs.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool autoCheck);
  // A radio item is one of a one-of-many choice: it shows a dot while checked, and checking it
  // unchecks the other radio items of its GroupIndex under the same parent.
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radioItem);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  // Shown as a tooltip while the mouse rests on a title of the menu bar.
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);
  // A square picture as tall as a line of the menus' text, which the program draws at the screen's
  // resolution; made on first use. A title of the menu bar shows it in place of its caption (the
  // caption's access key still works); the picture is transparent where it keeps the colour of
  // its bottom-left pixel.
  TCanvas* Bitmap();
  // The keys that click the item while its window is active, as "Ctrl+Q"; shown beside the
  // caption. Empty: none.
  const String& ShortCut() const { return shortCut_; }
  void SetShortCut(const String& keys);

  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  TMenuItem* Parent() const { return parent_; }

  TNotifyEvent OnClick;
  void Click();  // as a user's click: nothing while disabled or hidden

  QAction* Action() const { return action_; }  // framework use only
  QMenu* SubMenu() const { return subMenu_; }  // framework use only

 private:
  friend class TMainMenu;
  void Refresh();
  void RefreshBitmap();
  void ShowIn(QMenuBar* bar);  // the root item's children are the menu bar's titles
  // The radio items of this one's group under its parent, this one included.
  std::vector<TMenuItem*> RadioGroup() const;

  String caption_, shortCut_, hint_;
  bool visible_ = true, enabled_ = true, default_ = false;
  bool checkable_ = false, checked_ = false, autoCheck_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  std::unique_ptr<TCanvas> bitmap_;
  std::vector<TMenuItem*> items_;
  std::map<int, QActionGroup*> radioGroups_;  // of the children, by GroupIndex
  TMenuItem* parent_ = nullptr;
  QAction* action_ = nullptr;
  QMenu* subMenu_ = nullptr;
  QMenuBar* bar_ = nullptr;
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  TMenuItem* Items() const { return root_; }  // the menu bar's titles are its items
  QMenuBar* Bar() const { return bar_; }      // framework use only

 private:
  QMenuBar* bar_;
  TMenuItem* root_;
};
