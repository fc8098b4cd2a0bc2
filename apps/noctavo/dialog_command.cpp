// noctavo dialog CODE [--lang de] --html FILE: the options dialog of a command as
// the plug-in builds it (defaults, nothing stored), drawn as an HTML page so that a
// person can check its layout in a browser.
#include <charconv>
#include <fstream>
#include <optional>
#include <string>

#include "apps/noctavo/cli.h"
#include "commands/expressions/expressions_registration.h"
#include "commands/expressions/text_expr_sorter.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/presets.h"
#include "framework/options_dialog/tdactopt.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/command_code.h"
#include "simhost/forms/form_html.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/encoding/text_encoding.h"

namespace noctavo::cli {

namespace {

constexpr const char* kUsage = "Usage: noctavo dialog CODE [--lang en|de] --html FILE\n";

struct DialogArguments {
  int32_t code = 0;
  int language = 0;
  std::string htmlFile;
};

std::optional<int32_t> parseCode(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Reads the arguments; a message for the user when they do not make sense.
std::optional<DialogArguments> parseArguments(std::span<const std::string> arguments, std::ostream& err) {
  DialogArguments parsed;
  bool haveCode = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--lang" || argument == "--html") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        err << "noctavo dialog: " << argument << " needs a value\n" << kUsage;
        return std::nullopt;
      }
      const std::string& value = arguments[++i];
      if (argument == "--html") {
        parsed.htmlFile = value;
      } else if (value == "en" || value == "de") {
        parsed.language = value == "de" ? 1 : 0;
      } else {
        err << "noctavo dialog: unknown language '" << value << "' (en or de)\n";
        return std::nullopt;
      }
    } else if (!haveCode && !argument.empty() && argument[0] != '-') {
      const std::optional<int32_t> code = parseCode(argument);
      if (!code) {
        err << "noctavo dialog: '" << argument << "' is not a command code\n" << kUsage;
        return std::nullopt;
      }
      parsed.code = *code;
      haveCode = true;
    } else {
      err << "noctavo dialog: unexpected argument '" << argument << "'\n" << kUsage;
      return std::nullopt;
    }
  }
  if (!haveCode || parsed.htmlFile.empty()) {
    err << "noctavo dialog: expected a command code and --html FILE\n" << kUsage;
    return std::nullopt;
  }
  return parsed;
}

bool writeHtml(forms::Form& form, const std::string& path, std::ostream& err) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << simhost::formToHtml(form);
  file.close();
  if (!file) err << "noctavo dialog: cannot write " << path << "\n";
  return bool(file);
}

// Menu command 4, the text expression sorter, as its sort-now run shows it.
int writeSorterDialog(const DialogArguments& arguments, std::ostream& out, std::ostream& err) {
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = arguments.language;
  commands::expressions::TTextExprSorter sorter(context, nullptr, {});
  if (sorter.onShow) sorter.onShow();
  if (!writeHtml(sorter, arguments.htmlFile, err)) return kExitFailed;
  out << "Wrote " << arguments.htmlFile << ": \"" << simhost::windows1252ToUtf8(sorter.caption()) << "\", "
      << sorter.width() << " x " << sorter.height() << " pixels\n";
  return kExitOk;
}

}  // namespace

int runDialog(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const std::optional<DialogArguments> parsed = parseArguments(arguments, err);
  if (!parsed) return kExitBadInput;
  const int32_t code = parsed->code;
  if (code == commands::expressions::kSorterFormCode) return writeSorterDialog(*parsed, out, err);
  const int variant = host::catalogue::variantOf(code);
  const int family = host::catalogue::familyOf(code);
  if (!host::catalogue::isKernelCode(code) || host::catalogue::identifierOf(variant).empty()) {
    err << "noctavo dialog: " << code << " is not the code of a command with options (codes 100 to 289, or 4)\n";
    return kExitBadInput;
  }
  const options::DescriptorBlock& block = options::descriptorBlock(variant);
  if (block[0].caption(parsed->language) == nullptr) {
    err << "noctavo dialog: command " << code << " (" << host::catalogue::identifierOf(variant)
        << ") has no options dialog\n";
    return kExitBadInput;
  }
  if (!options::showsOptionsDialog(variant, family, false, true, false)) {
    err << "noctavo dialog: command " << code << " never shows its dialog; it runs with the options of command "
        << host::catalogue::kernelCode(host::catalogue::kFirstFamily, variant) << "\n";
    return kExitBadInput;
  }

  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = parsed->language;
  framework::OptionsDialogEnvironment environment(context);
  framework::TDActOpt dialog(environment, nullptr);
  // The built defaults; nothing is read from or written to any settings.
  dialog.Build(variant, block, options::effectivePreset(variant, family), true);

  if (!writeHtml(dialog, parsed->htmlFile, err)) return kExitFailed;
  out << "Wrote " << parsed->htmlFile << ": \"" << simhost::windows1252ToUtf8(dialog.caption()) << "\", "
      << dialog.optionCount() << " options on " << dialog.sheets().size() << " pages, " << dialog.width() << " x "
      << dialog.height() << " pixels\n";
  return kExitOk;
}

}  // namespace noctavo::cli
