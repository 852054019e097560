// The whole GUI kit in one include.
#pragma once

#include "gui/Bitmap.h"
#include "gui/Controls.h"
#include "gui/DrawContext.h"
#include "gui/Frame.h"
#include "gui/Geometry.h"
#include "gui/GuiEditor.h"
#include "gui/ParamDisplay.h"
#include "gui/View.h"
