#pragma once

#include <stdexcept>

namespace base {

// The one failure type of the platform services. A handler that guards its
// normal path catches it once and takes its failure branch.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace base
