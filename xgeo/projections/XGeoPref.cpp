// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeoPref.h"

#include "xgeo/projections/XProjectionCatalog.h"

// Defines the one process-wide projection setting and its starting value.
int32_t XGeoPref::Projection = PROJECTION_LAMBERT_2_EXTENDED;

XGeoPref::~XGeoPref() = default;
