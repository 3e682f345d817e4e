// How the program's forms make their parts: a control owned by its form, named, placed in its
// parent and given its first text (a number; words come from the form's Retranslate); a menu item
// named and hung under its menu, with its click handler.
#pragma once

#include "vcl/Vcl.h"

template <class T>
T* Place(TComponent* form, TWinControl* parent, const char* name, int left, int top, int width,
         int height, const String& text = {}) {
  T* control = form->Own<T>();
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  control->SetText(text);
  return control;
}

inline TMenuItem* AddItem(TComponent* form, TMenuItem* menu, const char* name,
                          TNotifyEvent onClick = {}) {
  TMenuItem* item = form->Own<TMenuItem>();
  item->SetName(name);
  item->OnClick = std::move(onClick);
  menu->Add(item);
  return item;
}

inline String Blanks(int count) {
  return String(static_cast<std::size_t>(count), ' ');
}

inline TFont MakeFont(const char* name, int height, bool bold, TColor color) {
  TFont font;
  font.SetName(name);
  font.SetHeight(height);
  font.SetBold(bold);
  font.SetColor(color);
  return font;
}
