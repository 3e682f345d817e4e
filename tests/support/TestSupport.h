// Shared by the test programs.
#pragma once

#include <vector>

#include "vcl/Vcl.h"

// Texts of the error message boxes that would have been shown, in order.
extern std::vector<String> RecordedMessages;
