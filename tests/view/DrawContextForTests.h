#pragma once
// TEMPORARY: the stand-in DrawContext until the engine's is merged.
#include "DrawContextShim.h"
