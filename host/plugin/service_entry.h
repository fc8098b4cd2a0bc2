#pragma once
// The service entry for companion programs: a named shared-memory section
// "noctavo<host version number>" holds the address of a standard-call function
// that answers questions about the product menu and opens the staff list manager.
#include <cstdint>
#include <memory>
#include <string>

#include "host/catalogue/catalogue_state.h"
#include "host/plugin/calling_convention.h"
#include "host/plugin/plugin_state.h"
#include "host/records/record_field.h"
#include "platform/shared_memory.h"

namespace host::plugin {

// int32 request, int32 size, pointer to a record; returns int32.
using ServiceEntryFunction = int32_t(NV_STDCALL*)(int32_t request, int32_t size, void* record);

enum ServiceRequest : int32_t {
  kServiceEntryCount = 1,        // how many items the plug-in enumerated
  kServiceSubmenuCount = 2,      // how many submenus the product menu has
  kServiceSubmenuTitle = 3,      // fills a submenu title record
  kServiceCommand = 4,           // fills a command record
  kServiceVersion = 5,           // the product's version code
  kServiceStaffListManager = 6,  // opens the staff list manager; the size argument is its start parameter
  kServiceCloseMapping = 7,      // closes the shared-memory section
};

// Submenu title record, 54 bytes.
namespace submenu_title_record {
inline constexpr int32_t kSize = 54;
inline constexpr records::Field<int32_t> index{0};  // 1-based, input
inline constexpr size_t kTitle = 4;
inline constexpr size_t kTitleSize = 50;
inline constexpr size_t kTerminator = 53;  // always zero
}  // namespace submenu_title_record

// Command record, 68 bytes.
namespace command_record {
inline constexpr int32_t kSize = 68;
inline constexpr records::Field<int32_t> index{0};  // catalogue index, 1-based, input
inline constexpr records::Field<int32_t> submenuNumber{4};
inline constexpr records::Field<int16_t> menuFlag{8};
inline constexpr size_t kCaption = 10;
inline constexpr size_t kCaptionSize = 50;
inline constexpr size_t kTerminator = 59;  // always zero
inline constexpr records::Field<int32_t> menuCommandId{60};
inline constexpr records::Field<int16_t> code{64};  // low 16 bits
inline constexpr records::Field<int16_t> zero{66};
}  // namespace command_record

// The section's name for a host version number: "noctavo" and the number in decimal.
std::string serviceMappingName(uint32_t hostVersionNumber);

// Fills a submenu title record with the title of submenu `index` (1..7); 0 when
// the size is not 54, there is no record, or the index is out of range.
int32_t fillSubmenuTitleRecord(int32_t size, void* record, int32_t language);
// Fills a command record for catalogue index 1..entry count; 0 when the size is
// not 68, there is no record, or the index is out of range.
int32_t fillCommandRecord(int32_t size, void* record, host::catalogue::CatalogueState& catalogue,
                          const PluginState& state);

// What answers the service entry's requests.
class ServiceProvider {
 public:
  virtual ~ServiceProvider() = default;
  virtual int32_t serve(int32_t request, int32_t size, void* record) = 0;
};

// The function whose address the section carries. It forwards to the provider
// of the plug-in that is loaded; without one every request answers 0.
int32_t NV_STDCALL serviceEntry(int32_t request, int32_t size, void* record);
void setServiceProvider(ServiceProvider* provider);
// Clears the provider if it is still this one.
void clearServiceProvider(ServiceProvider* provider);

// The open section.
class ServiceMapping {
 public:
  // Creates the section and writes the service entry's address into it. A
  // section that already carries another live address (a second Finale of the
  // same version) is left alone: false, and nothing stays open.
  bool publish(platform::SharedMemory& sharedMemory, uint32_t hostVersionNumber);
  // Closes the section; closing twice does nothing.
  void close();
  bool isOpen() const { return section_ != nullptr; }

 private:
  std::unique_ptr<platform::SharedMemorySection> section_;
};

}  // namespace host::plugin
