#pragma once
// Named shared memory: a few bytes other programs of the session can find by
// name (the plug-in publishes its service entry this way).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

// An open section; destroying it closes the handle. The section vanishes when
// no one holds it open any more.
class SharedMemorySection {
 public:
  virtual ~SharedMemorySection();
  virtual std::span<uint8_t> bytes() = 0;
};

class SharedMemory {
 public:
  virtual ~SharedMemory();
  // Creates the section `name` of `size` zeroed bytes, or opens it when it
  // exists already with at least that size. Null on failure.
  virtual std::unique_ptr<SharedMemorySection> create(std::string_view name, std::size_t size) = 0;
};

}  // namespace platform
