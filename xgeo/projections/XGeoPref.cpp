#include "xgeo/projections/XGeoPref.h"

int32_t XGeoPref::Projection = 5;

XGeoPref::~XGeoPref() = default;
