// noctavo dialog CODE [--lang de] --html FILE: the options dialog of a command as
// the plug-in builds it (defaults, nothing stored), drawn as an HTML page so that a
// person can check its layout in a browser.
#include <charconv>
#include <optional>
#include <string>

#include "apps/noctavo/cli.h"
#include "commands/beams/sbb_form.h"
#include "commands/expressions/expressions_registration.h"
#include "commands/expressions/text_expr_sorter.h"
#include "framework/about_box.h"
#include "host/plugin/keyboard_features.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/presets.h"
#include "framework/options_dialog/tdactopt.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/command_code.h"
#include "simhost/forms/form_html.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/encoding/text_encoding.h"
#include "simhost/session/finale_session.h"
#include "simhost/system/atomic_file.h"

namespace noctavo::cli {

namespace {

std::optional<int32_t> parseCode(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether the command's work is in this build, asked of the plug-in as Finale loads it.
bool builtInThisBuild(int32_t code) {
  simhost::FinaleSession session;
  session.load();
  return session.commandBuilt(code);
}

// Writes the page in one step; false (and a message) when it could not be written.
bool writeHtml(forms::Form& form, const std::string& path, const Invocation& invocation, std::ostream& err) {
  try {
    simhost::replaceFile(path, simhost::formToHtml(form));
    return true;
  } catch (const simhost::FileWriteError& failure) {
    invocation.say(err, "cannot write " + path + ": " + failure.what());
    return false;
  }
}

// Menu command 4, the text expression sorter, as its sort-now run shows it.
int writeSorterDialog(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                      std::ostream& err) {
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  commands::expressions::TTextExprSorter sorter(context, nullptr, {});
  if (sorter.onShow) sorter.onShow();
  if (!writeHtml(sorter, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(sorter.caption()) << "\", "
      << sorter.width() << " x " << sorter.height() << " pixels\n";
  return kExitOk;
}

// Menu command 2, the beam breaker's own dialog, with its defaults.
int writeBeamBreakerDialog(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                           std::ostream& err) {
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  commands::beams::TSBBForm form(context, nullptr);
  if (form.onShow) form.onShow();
  if (!writeHtml(form, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(form.caption()) << "\", "
      << form.PageControl1.pageCount() << " pages, " << form.width() << " x " << form.height() << " pixels\n";
  return kExitOk;
}

// Menu command 7, the About box.
constexpr int32_t kAboutCode = 7;

int writeAboutBox(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                  std::ostream& err) {
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  framework::TAboutBox about(context, nullptr);
  if (!writeHtml(about, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(about.caption()) << "\", "
      << about.width() << " x " << about.height() << " pixels\n";
  return kExitOk;
}

// Menu command 6, the settings dialog, as the started plug-in opens it (stored nothing: defaults).
int writeOptionsForm(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                     std::ostream& err) {
  simhost::FinaleSession session({0x0E000000, language == 1 ? simhost::MenuLanguage::german : simhost::MenuLanguage::english});
  if (!session.start() || !session.clickProductItem(host::catalogue::findRecordIndex(host::plugin::kOptionsFormCode))) {
    invocation.say(err, "the settings dialog did not open");
    return kExitFailed;
  }
  keyboard::TOptionsForm* form = session.assembly().keyboard()->optionsForm();
  if (form == nullptr) {
    invocation.say(err, "the settings dialog did not open");
    return kExitFailed;
  }
  if (!writeHtml(*form, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(form->caption()) << "\", "
      << form->width() << " x " << form->height() << " pixels\n";
  return kExitOk;
}

}  // namespace

int runDialog(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::optional<int32_t> parsed = parseCode(invocation.operands[0]);
  if (!parsed) return invocation.badUsage(err, quotedArgument(invocation.operands[0]) + " is not a command code");
  int language = 0;
  if (const std::optional<std::string> lang = invocation.value("--lang")) {
    if (*lang != "en" && *lang != "de")
      return invocation.badUsage(err, "unknown language " + quotedArgument(*lang) + " (en or de)");
    language = *lang == "de" ? 1 : 0;
  }
  const std::string htmlFile = *invocation.value("--html");

  const int32_t code = *parsed;
  if (code == commands::expressions::kSorterFormCode || code == kAboutCode || code == host::plugin::kOptionsFormCode ||
      code == commands::beams::kBeamBreakerFormCode) {
    try {
      simhost::checkWritable(htmlFile);
    } catch (const simhost::FileWriteError& failure) {
      invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
      return kExitBadInput;
    }
    if (code == kAboutCode) return writeAboutBox(invocation, language, htmlFile, out, err);
    if (code == host::plugin::kOptionsFormCode) return writeOptionsForm(invocation, language, htmlFile, out, err);
    if (code == commands::beams::kBeamBreakerFormCode)
      return writeBeamBreakerDialog(invocation, language, htmlFile, out, err);
    return writeSorterDialog(invocation, language, htmlFile, out, err);
  }
  const int variant = host::catalogue::variantOf(code);
  const int family = host::catalogue::familyOf(code);
  if (!host::catalogue::isKernelCode(code) || host::catalogue::identifierOf(variant).empty()) {
    invocation.say(err, std::to_string(code) + " is not the code of a command with options (codes 100 to 289, 2, 4, 6 or 7)");
    return kExitBadInput;
  }
  const std::string named =
      "command " + std::to_string(code) + " (" + std::string(host::catalogue::identifierOf(variant)) + ")";
  // The same answer as `noctavo run` gives for it.
  if (!builtInThisBuild(code)) {
    invocation.say(err, named + ": This command is not available in this version.");
    return kExitFailed;
  }
  const options::DescriptorBlock& block = options::descriptorBlock(variant);
  if (block[0].caption(language) == nullptr) {
    invocation.say(err, named + " has no options dialog");
    return kExitBadInput;
  }
  if (!options::showsOptionsDialog(variant, family, false, true, false)) {
    invocation.say(err, named + " never shows its dialog; it runs with the options of command " +
                            std::to_string(host::catalogue::kernelCode(host::catalogue::kFirstFamily, variant)));
    return kExitBadInput;
  }
  try {
    simhost::checkWritable(htmlFile);
  } catch (const simhost::FileWriteError& failure) {
    invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
    return kExitBadInput;
  }

  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  framework::OptionsDialogEnvironment environment(context);
  framework::TDActOpt dialog(environment, nullptr);
  // The built defaults; nothing is read from or written to any settings.
  dialog.Build(variant, block, options::effectivePreset(variant, family), true);

  if (!writeHtml(dialog, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(dialog.caption()) << "\", "
      << counted(size_t(dialog.optionCount()), "option", "options") << " on "
      << counted(dialog.sheets().size(), "page", "pages") << ", " << dialog.width() << " x " << dialog.height()
      << " pixels\n";
  return kExitOk;
}

}  // namespace noctavo::cli
