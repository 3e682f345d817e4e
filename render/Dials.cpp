/*
 * Builds the three dials from tints, range tables, faces and pointer-edge ends; the asserts keep
 * one face per range.
 */
#include "render/Dials.h"

static_assert(kAmmeterFaces.size() == kCurrentRanges.size());
static_assert(kVoltmeterFaces.size() == kVoltageRanges.size());
static_assert(kSourceFaces.size() == kVoltageRanges.size());

const TDial kAmmeterDial{TTint::Yellow, kCurrentRanges, kAmmeterFaces, 183};
const TDial kVoltmeterDial{TTint::Cyan, kVoltageRanges, kVoltmeterFaces, 173};
const TDial kSourceDial{TTint::Grey, kVoltageRanges, kSourceFaces, 183};
