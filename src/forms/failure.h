#pragma once

#include "base/failure.h"

namespace forms {

// What every service of the forms runtime throws.
using base::Failure;

}  // namespace forms
