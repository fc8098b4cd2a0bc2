#pragma once
// Named shared memory of the replacement host's session. A section lives while
// a handle to it is open; companion programs (and tests) look sections up by
// name. Names are case-sensitive, as for Windows' named objects.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared_memory.h"

namespace simhost {

class SharedMemoryRegistry : public platform::SharedMemory {
 public:
  std::unique_ptr<platform::SharedMemorySection> create(std::string_view name, std::size_t size) override;

  // A copy of the section's bytes; nothing when no open section has that name.
  std::optional<std::vector<uint8_t>> read(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::weak_ptr<std::vector<uint8_t>>> sections_;
};

}  // namespace simhost
