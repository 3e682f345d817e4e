// What the snapshot tool writes as JSON: every component of every window as a person would see it,
// the menu, the readings (the meters' and, once a block has come, the live ones), the error
// messages that were shown and how the idle cycle went on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TForm1;

// What a run saw besides the window itself.
struct SnapshotRecord {
  struct Picture {
    std::string file;
    std::int64_t idlePasses;  // idle passes run before the picture was taken
  };
  std::vector<std::string> messages;  // error boxes, in the order they appeared
  std::int64_t idlePasses = 0;        // idle passes of the program's own cycle so far
  std::vector<Picture> pictures;      // taken by png: actions
};

std::string SnapshotJson(const TForm1& form, const SnapshotRecord& record);
