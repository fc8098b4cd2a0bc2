#pragma once
// The host module as the plug-in finds it: a module under Finale's file name
// whose exports are the FX_ functions, each forwarding to the active SimHost.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/module_loader.h"

namespace simhost {

// Which program the plug-in finds itself loaded into.
enum class HostModule {
  Finale,      // "FINALE.EXE"
  FinaleDemo,  // "FINDEMO.EXE", the demo version
  None,        // no host module at all
};

class HostModuleLoader : public platform::ModuleLoader {
 public:
  explicit HostModuleLoader(HostModule module = HostModule::Finale) : module_(module) {}

  void setModule(HostModule module) { module_ = module; }
  // Takes one function out of the export table (an older host lacking it);
  // false when no export has that name.
  bool removeFunction(std::string_view name);
  void restoreFunctions() { removed_.clear(); }

  // Finds the module by file name, ignoring case as Windows does.
  platform::ModuleHandle findModule(std::string_view fileName) override;
  // The export of that name ("FX_LoadEData"), or null.
  void* findFunction(platform::ModuleHandle module, std::string_view name) override;

 private:
  HostModule module_;
  std::set<std::string, std::less<>> removed_;
};

// The names of every function the host module exports.
std::vector<std::string_view> exportedFunctionNames();

}  // namespace simhost
