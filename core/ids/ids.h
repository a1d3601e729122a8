#pragma once
// All typed string identifiers.
#include "core/ids/dialogue_id.h"
#include "core/ids/flag_id.h"
#include "core/ids/minigame_id.h"
#include "core/ids/offer_id.h"
#include "core/ids/product_id.h"
#include "core/ids/property_id.h"
#include "core/ids/skin_id.h"
#include "core/ids/task_id.h"
