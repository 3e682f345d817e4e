// The system clipboard, for text.
#pragma once

#include "vcl/SysUtils.h"

class TClipboard {
 public:
  String AsText() const;
  void SetAsText(const String& text);
};

TClipboard* Clipboard();
