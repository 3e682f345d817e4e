// Brings up the application object headless, records error boxes instead of showing them, and
// runs the tests.
#include <gtest/gtest.h>

#include "TestSupport.h"

std::vector<String> RecordedMessages;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  Application->SetMessageBoxHook([](const String& text) { RecordedMessages.push_back(text); });
  return RUN_ALL_TESTS();
}
