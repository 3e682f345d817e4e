// Everything the program uses of the framework.
#pragma once

#include "vcl/Buttons.h"
#include "vcl/Classes.h"
#include "vcl/ComCtrls.h"
#include "vcl/CommandLine.h"
#include "vcl/Controls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Label.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/Settings.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"
#include "vcl/Translation.h"
