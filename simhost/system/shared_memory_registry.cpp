/*
 * Hands out handles to named, zero-filled byte buffers. Each Section holds a shared_ptr to its
 * buffer, while the registry keeps only a weak_ptr by name, so a buffer lives as long as any
 * handle to it, and read and names see it only while it does.
 */
#include "simhost/system/shared_memory_registry.h"

namespace simhost {
namespace {

class Section : public platform::SharedMemorySection {
 public:
  explicit Section(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  std::span<uint8_t> bytes() override { return {bytes_->data(), bytes_->size()}; }

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace

std::unique_ptr<platform::SharedMemorySection> SharedMemoryRegistry::create(std::string_view name,
                                                                            std::size_t size) {
  if (name.empty() || size == 0) return nullptr;
  const std::string key(name);
  // A live section of that name is shared when it is at least as large as asked: create("A", 64)
  // then create("A", 32) share the 64 bytes, while create("A", 128) gets nullptr. An expired entry
  // is replaced by a new buffer.
  if (auto existing = sections_[key].lock()) {
    if (existing->size() < size) return nullptr;
    return std::make_unique<Section>(std::move(existing));
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(size, 0);
  sections_[key] = bytes;
  return std::make_unique<Section>(std::move(bytes));
}

std::optional<std::vector<uint8_t>> SharedMemoryRegistry::read(const std::string& name) const {
  auto it = sections_.find(name);
  if (it == sections_.end()) return std::nullopt;
  if (auto bytes = it->second.lock()) return *bytes;
  return std::nullopt;
}

std::vector<std::string> SharedMemoryRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, section] : sections_)
    if (!section.expired()) out.push_back(name);
  return out;
}

}  // namespace simhost
