#pragma once

// An include against the layer order, which the layer check must report.
#include "engine/CarvelloTool.h"
