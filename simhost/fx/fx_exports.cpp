#include "simhost/fx/fx_exports.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "host/fx/fx_signatures.h"
#include "simhost/fx/sim_host.h"

namespace simhost {

namespace {

// The exported function for a SimHost member: counts the call with its interface
// version on the active host and forwards the other arguments. Without an
// active host (no document open) every call fails with 0, and so does a call the
// host was told to fail (SimHost::failCall).
template <auto Method, fx::FunctionId Id>
struct Forwarder;

template <typename... Args, int32_t (SimHost::*Method)(Args...), fx::FunctionId Id>
struct Forwarder<Method, Id> {
  static int32_t NV_FXCALL call(Args... args, uint32_t version) {
    SimHost* host = SimHost::active();
    if (!host) return 0;
    host->noteCall(Id, version);
    if (host->callFails(Id)) return 0;
    return (host->*Method)(args...);
  }
};

struct Export {
  std::string_view name;
  void* address;
};

// An export row; initialising `typed` only compiles when the forwarder has
// exactly the pointer type the plug-in casts the address back to.
template <typename Fn, auto Method, fx::FunctionId Id>
Export exportOf() {
  Fn typed = &Forwarder<Method, Id>::call;
  return Export{fx::kFunctionNames[size_t(Id)], reinterpret_cast<void*>(typed)};
}

#define NV_EXPORT(name) exportOf<fx::name##Fn, &SimHost::name, fx::FunctionId::name>()

std::span<const Export> exports() {
  static const Export table[] = {
      NV_EXPORT(LoadEData),       NV_EXPORT(SaveEData),        NV_EXPORT(CreateEData),
      NV_EXPORT(DeleteEData),     NV_EXPORT(NextEData),        NV_EXPORT(PreviousEData),
      NV_EXPORT(LoadTGF),         NV_EXPORT(SaveTGF),          NV_EXPORT(FreeTGF),
      NV_EXPORT(InsertEXENTRY),   NV_EXPORT(DeleteEXENTRY),    NV_EXPORT(GetTGFDuration),
      NV_EXPORT(GetEntryMetrics),
      NV_EXPORT(StartMassEdit),   NV_EXPORT(MassEditProgress), NV_EXPORT(EndMassEdit),
      NV_EXPORT(StartFinaleEdit), NV_EXPORT(EndFinaleEdit),    NV_EXPORT(GetCurERegions),
      NV_EXPORT(SetCurERegion),   NV_EXPORT(RedrawMusic),      NV_EXPORT(UpdateLayout),
      NV_EXPORT(ScrollTo),        NV_EXPORT(GetShowLayer),     NV_EXPORT(GetMaxLayers),
      NV_EXPORT(ExecuteMenuItem), NV_EXPORT(GetFinalePath),    NV_EXPORT(SlotToInst),
      NV_EXPORT(InstToSlot),      NV_EXPORT(GetKeySig),        NV_EXPORT(GetMeasureDuration),
      NV_EXPORT(AlertMessage),    NV_EXPORT(FontNumToName),    NV_EXPORT(FontNameToNum),
      NV_EXPORT(GetCurrentPartID), NV_EXPORT(CreateStaffCopy), NV_EXPORT(GetCurrentPage),
      NV_EXPORT(OpenDocument),    NV_EXPORT(GetWindowCount),
      NV_EXPORT(NoteToMidi),      NV_EXPORT(MidiNoteToString), NV_EXPORT(StringToMidiNote),
      NV_EXPORT(GetSyllable),     NV_EXPORT(SyllableInfo),
  };
  return table;
}

#undef NV_EXPORT

const Export* findExport(std::string_view name) {
  for (const Export& e : exports())
    if (e.name == name) return &e;
  return nullptr;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The module handle: any stable address will do.
const char kModuleIdentity = 0;

}  // namespace

bool HostModuleLoader::removeFunction(std::string_view name) {
  if (!findExport(name)) return false;
  removed_.emplace(name);
  return true;
}

platform::ModuleHandle HostModuleLoader::findModule(std::string_view fileName) {
  switch (module_) {
    case HostModule::Finale: return equalIgnoringCase(fileName, "FINALE.EXE") ? &kModuleIdentity : nullptr;
    case HostModule::FinaleDemo: return equalIgnoringCase(fileName, "FINDEMO.EXE") ? &kModuleIdentity : nullptr;
    case HostModule::None: return nullptr;
  }
  return nullptr;
}

void* HostModuleLoader::findFunction(platform::ModuleHandle module, std::string_view name) {
  if (module != &kModuleIdentity || removed_.contains(name)) return nullptr;
  const Export* found = findExport(name);
  return found ? found->address : nullptr;
}

std::vector<std::string_view> exportedFunctionNames() {
  std::vector<std::string_view> names;
  for (const Export& e : exports()) names.push_back(e.name);
  return names;
}

}  // namespace simhost
