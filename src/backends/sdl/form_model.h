#pragma once

#include "forms/colours.h"
#include "forms/failure.h"
#include "forms/form_design.h"
#include "forms/form_state.h"
#include "forms/geometry.h"
#include "forms/runtime.h"

namespace sdl_backend {

// The back end implements the form model: its names are this back end's own.
using forms::ColourValue;
using forms::ControlDesign;
using forms::ControlId;
using forms::ControlKind;
using forms::Failure;
using forms::FontDesign;
using forms::FormDesign;
using forms::FormEvents;
using forms::FormState;
using forms::kDesignDpi;
using forms::PixelRect;
using forms::pixelRect;
using forms::Rgb;
using forms::Runtime;
using forms::scaleForDpi;
using forms::toPixels;
using forms::Variant;

}  // namespace sdl_backend
