// The plug-in's layers, bottom to top: platform/; Finale access (host/fx,
// host/records, host/compat); the catalogue's tables and dispatch (host/catalogue);
// framework/; textexpr/; the command families (commands/, staffsys/, batch/,
// keyboard/, midi/, controls/); the entry points and composition root
// (host/plugin). A file includes only its own layer and those below it, and the
// plug-in never includes the replacement host, the programs, the tests or the
// benchmarks. This test reads every include of the plug-in's folders and fails
// when one runs upwards, naming every such include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string_view folder;  // relative to the source root, '/'-separated
  int rank;                 // higher ranks may include lower ones
};

// "host" itself has no rank: each of its sub-folders has its own.
constexpr Layer kLayers[] = {
    {"platform", 0},
    {"host/fx", 1},       {"host/records", 1}, {"host/compat", 1},
    {"host/catalogue", 2},
    {"framework", 3},
    {"textexpr", 4},
    {"commands", 5},      {"staffsys", 5},     {"batch", 5},        {"keyboard", 5}, {"midi", 5}, {"controls", 5},
    {"host/plugin", 6},
};

// Folders outside the plug-in: they may use all of it, it uses none of them.
constexpr std::string_view kOutside[] = {"simhost", "apps", "tests", "bench", "win32"};

bool inFolder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// The layer a source path (relative to the source root) belongs to; none when it
// lies in no layer.
std::optional<Layer> layerOf(std::string_view path) {
  for (const Layer& layer : kLayers)
    if (inFolder(path, layer.folder)) return layer;
  return std::nullopt;
}

bool outsideThePlugin(std::string_view path) {
  for (std::string_view folder : kOutside)
    if (inFolder(path, folder)) return true;
  return false;
}

// Why `file` (a plug-in source path) may not include `included`; empty when it may.
// Includes of the standard library (no folder) are not the layers' business.
std::string breach(std::string_view file, std::string_view included) {
  const std::optional<Layer> from = layerOf(file);
  if (!from) return "the file lies in no layer";
  if (outsideThePlugin(included)) return "the plug-in includes something outside it";
  if (included.find('/') == std::string_view::npos) return {};
  const std::optional<Layer> to = layerOf(included);
  if (!to) return "the included file lies in no layer";
  if (to->rank > from->rank)
    return std::string(from->folder) + " may not include " + std::string(to->folder) + " (a layer above it)";
  return {};
}

// The file named by an #include line, quoted or in angle brackets; none for other lines.
std::optional<std::string> includedFile(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '#') return std::nullopt;
  const size_t word = line.find_first_not_of(" \t", start + 1);
  if (word == std::string_view::npos || line.substr(word, 7) != "include") return std::nullopt;
  const size_t open = line.find_first_of("\"<", word + 7);
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(open + 1, close - open - 1));
}

TEST(Layers, RuleTellsUpwardIncludesFromDownwardOnes) {
  struct Case {
    std::string_view file;
    std::string_view included;
    bool allowed;
  } cases[] = {
      {"framework/kernel/tmisc_kernel.cpp", "host/catalogue/captions.h", true},
      {"framework/kernel/tmisc_kernel.cpp", "framework/kernel/region_engine.h", true},
      {"framework/kernel/tmisc_kernel.cpp", "vector", true},
      {"framework/kernel/region_engine.cpp", "commands/spacing/beat_chart_step.h", false},
      {"framework/kernel/plugin_assembly.h", "host/plugin/plugin.h", false},
      {"framework/kernel/plugin_assembly.h", "textexpr/catalogue/text_expressions.h", false},
      {"textexpr/catalogue/catalogue_definitions.h", "commands/align/expression_definitions.h", false},
      {"host/catalogue/command_registry.h", "framework/options/option_types.h", false},
      {"host/catalogue/command_registry.h", "host/records/layouts.h", true},
      {"host/fx/finale_host.h", "host/catalogue/bilingual.h", false},
      {"host/compat/record_access.h", "host/fx/finale_host.h", true},
      {"platform/forms/form.h", "host/fx/fx_types.h", false},
      {"commands/spacing/spacing_registration.h", "framework/kernel/command_bodies.h", true},
      {"commands/align/align_body.h", "textexpr/catalogue/expression_definitions.h", true},
      {"commands/spacing/beat_chart_step.h", "host/plugin/plugin.h", false},
      {"host/plugin/command_families.cpp", "commands/spacing/spacing_registration.h", true},
      {"host/plugin/plugin.cpp", "simhost/fx/sim_host.h", false},
      {"host/newfolder/thing.h", "platform/clock.h", false},
      {"framework/msgbox.h", "hostile/thing.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(breach(c.file, c.included).empty(), c.allowed) << c.file << " includes " << c.included;
}

TEST(Layers, IncludeLinesAreRead) {
  EXPECT_EQ(includedFile("#include \"host/fx/fx_types.h\"").value_or(""), "host/fx/fx_types.h");
  EXPECT_EQ(includedFile("  #  include <vector>  // comment").value_or(""), "vector");
  EXPECT_FALSE(includedFile("#define FX(ret, name) #name").has_value());
  EXPECT_FALSE(includedFile("// #include \"commands/x.h\" in a comment").has_value());
}

TEST(Layers, EveryIncludeOfThePluginPointsDownwards) {
  const fs::path root(NOCTAVO_SOURCE_DIR);
  std::vector<std::string> breaches;
  int filesRead = 0;
  int includesRead = 0;
  for (const std::string_view top : {"platform", "host", "framework", "textexpr", "commands", "staffsys", "batch",
                                     "keyboard", "midi", "controls"}) {
    const fs::path folder = root / top;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string file = entry.path().lexically_relative(root).generic_string();
      std::ifstream in(entry.path());
      ASSERT_TRUE(in) << file;
      ++filesRead;
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::optional<std::string> included = includedFile(line);
        if (!included) continue;
        ++includesRead;
        if (const std::string why = breach(file, *included); !why.empty())
          breaches.push_back(file + ":" + std::to_string(number) + ": " + *included + ": " + why);
      }
    }
  }
  // A wrong source root would pass vacuously.
  EXPECT_GT(filesRead, 100);
  EXPECT_GT(includesRead, 500);
  std::string list;
  for (const std::string& b : breaches) list += "\n  " + b;
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " includes run against the layers:" << list;
}

}  // namespace
