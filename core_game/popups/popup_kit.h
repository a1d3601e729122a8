#pragma once
// The popup kit lives with the UI framework, so that the map's popups share it too.
#include "ui/popups/popup_kit.h"
