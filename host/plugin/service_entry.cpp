/*
 * Publishes a standard-call entry function through a named shared-memory section so that companion
 * programs can call into the plug-in, and fills the fixed-size records they ask for. serviceEntry
 * hands each request to the one provider installed with setServiceProvider. With no provider, or
 * when the provider throws, the answer is 0. ServiceMapping::publish writes the entry's address
 * into the section and keeps the section open until close. The fill functions check the size, the
 * pointer and the 1-based index before writing, and return 1 on success and 0 otherwise.
 */
#include "host/plugin/service_entry.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "host/catalogue/catalogue.h"

namespace host::plugin {
namespace {

// The provider shared by every call to serviceEntry; null means no request is answered.
ServiceProvider* g_provider = nullptr;

// Copies at most `size` bytes of the text and zero-fills the rest of the field.
void writeField(uint8_t* field, size_t size, std::string_view text) {
  // Longer text is cut with no terminator inside the field, e.g. size 50 and 60 characters copy 50
  // bytes; text of 3 characters gets 3 bytes followed by 47 zero bytes.
  const size_t length = std::min(text.size(), size);
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, size - length);
}

}  // namespace

std::string serviceMappingName(uint32_t hostVersionNumber) {
  // The number is formatted as a signed decimal, as the companion programs expect it.
  return "noctavo" + std::to_string(static_cast<int32_t>(hostVersionNumber));
}

int32_t fillSubmenuTitleRecord(int32_t size, void* record, int32_t language) {
  namespace r = submenu_title_record;
  // The size must match exactly, so a record of another layout is refused rather than partly
  // filled.
  if (size != r::kSize || record == nullptr) return 0;
  auto* bytes = static_cast<uint8_t*>(record);
  const int32_t index = r::index.get(bytes);
  if (index < 1 || index > host::catalogue::submenuCount()) return 0;
  writeField(bytes + r::kTitle, r::kTitleSize, host::catalogue::submenuTitle(index, language));
  // Byte 53 is the last byte of the title field (4..53), so a title of 50 or more characters keeps
  // 49 characters and still ends in zero.
  bytes[r::kTerminator] = 0;
  return 1;
}

int32_t fillCommandRecord(int32_t size, void* record, host::catalogue::CatalogueState& catalogue,
                          const PluginState& state) {
  namespace r = command_record;
  if (size != r::kSize || record == nullptr) return 0;
  auto* bytes = static_cast<uint8_t*>(record);
  const int32_t index = r::index.get(bytes);
  // The index must lie within both the enumerated entries and the catalogue table, so
  // kCatalogue[index - 1] is never read past its end.
  if (index < 1 || index > state.entryCount || index > host::catalogue::kCatalogueSize) return 0;
  const int record0 = index - 1;
  const host::catalogue::CatalogueRecord& entry = host::catalogue::kCatalogue[record0];
  r::submenuNumber.set(bytes, catalogue.submenuNumber(record0));
  r::menuFlag.set(bytes, entry.menuFlag);
  writeField(bytes + r::kCaption, r::kCaptionSize, catalogue.caption(record0));
  // Byte 59 is the caption field's last byte (10..59), so the same 49-character limit applies
  // here.
  bytes[r::kTerminator] = 0;
  r::menuCommandId.set(bytes, state.menuCommandIds[static_cast<size_t>(record0)]);
  // Only the low 16 bits travel, e.g. a code of 0x12345 is written as 0x2345.
  r::code.set(bytes, static_cast<int16_t>(entry.code & 0xFFFF));
  r::zero.set(bytes, 0);
  return 1;
}

int32_t NV_STDCALL serviceEntry(int32_t request, int32_t size, void* record) {
  // Nothing may unwind into the companion program that called.
  try {
    return g_provider ? g_provider->serve(request, size, record) : 0;
  } catch (...) {
    return 0;
  }
}

void setServiceProvider(ServiceProvider* provider) { g_provider = provider; }

void clearServiceProvider(ServiceProvider* provider) {
  // A provider that leaves after another one was installed does not remove the newer one.
  if (g_provider == provider) g_provider = nullptr;
}

bool ServiceMapping::publish(platform::SharedMemory& sharedMemory, uint32_t hostVersionNumber) {
  // Dropping any earlier section first means a failed publish leaves nothing open.
  close();
  const ServiceEntryFunction entry = &serviceEntry;
  std::unique_ptr<platform::SharedMemorySection> section =
      sharedMemory.create(serviceMappingName(hostVersionNumber), sizeof(entry));
  if (!section) return false;
  const std::span<uint8_t> bytes = section->bytes();
  if (bytes.size() < sizeof(entry)) return false;
  ServiceEntryFunction present = nullptr;
  std::memcpy(&present, bytes.data(), sizeof(present));
  // Another plug-in instance answers there already: companions keep talking to it.
  if (present != nullptr && present != entry) return false;
  std::memcpy(bytes.data(), &entry, sizeof(entry));
  section_ = std::move(section);
  return true;
}

void ServiceMapping::close() { section_.reset(); }

}  // namespace host::plugin
