/*
 * Stores form handlers by form code and kernel runners by variant in fixed arrays, rejecting
 * out-of-range keys and empty functions.
 */
#include "host/catalogue/command_registry.h"

#include <utility>

namespace host::catalogue {

bool CommandRegistry::registerForm(int32_t code, FormHandler handler) {
  if (!isFormCode(code) || !handler) return false;
  forms_[code] = std::move(handler);
  return true;
}

bool CommandRegistry::registerKernel(int32_t variant, KernelRunner runner) {
  if (variant < 0 || variant >= kVariantCount || !runner) return false;
  kernels_[variant] = std::move(runner);
  return true;
}

const FormHandler* CommandRegistry::formHandler(int32_t code) const {
  // Slot 0 of forms_ is never filled, because isFormCode rejects code 0.
  return isFormCode(code) && forms_[code] ? &forms_[code] : nullptr;
}

const KernelRunner* CommandRegistry::kernelRunner(int32_t variant) const {
  // Lookup is by variant alone, so codes 106 and 206 reach the same runner.
  return variant >= 0 && variant < kVariantCount && kernels_[variant] ? &kernels_[variant] : nullptr;
}

}  // namespace host::catalogue
