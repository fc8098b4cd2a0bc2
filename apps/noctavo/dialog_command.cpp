// noctavo dialog CODE [--lang de] --html FILE: the options dialog of a command as
// the plug-in builds it (defaults, nothing stored), drawn as an HTML page so that a
// person can check its layout in a browser.
#include <charconv>
#include <optional>
#include <string>

#include "apps/noctavo/cli.h"
#include "commands/beams/sbb_form.h"
#include "commands/expressions/expressions_registration.h"
#include "commands/expressions/text_expr_form.h"
#include "commands/expressions/text_expr_info.h"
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
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "simhost/files/document_file.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "framework/options_dialog/dialog_kernel.h"
#include "staffsys/manager/staff_list_manager.h"
#include "staffsys/staffsys_registration.h"

namespace noctavo::cli {

namespace {

// Accepts only a complete decimal int32: "" and "12a" give nullopt, as do a leading space, a plus
// sign or a value out of range. A leading minus is accepted, so "-1" parses, and callers check the
// range themselves. For example, "3" gives 3.
std::optional<int32_t> parseCode(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// For example, counted(1, "page", "pages") gives "1 page" and counted(0, ...) gives "0 pages".
std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether the command's work is in this build, asked of the plug-in as Finale loads it.
bool builtInThisBuild(int32_t code) {
  // Each call starts a new session with default settings. runCommands, by contrast, passes the
  // version and language.
  simhost::FinaleSession session;
  session.load();
  return session.commandBuilt(code);
}

// Writes the page in one step; false (and a message) when it could not be written.
bool writeHtml(forms::Form& form, const std::string& path, const Invocation& invocation, std::ostream& err) {
  try {
    // The whole page is rendered before replaceFile is called. Only FileWriteError is caught; any
    // other exception reaches the caller.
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
  // Each writer builds its own headless backend, application and context. The language is set on
  // the context before the form is constructed from it.
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  // The sorter is built here without a catalogue (nullptr). In writeBrowser it gets the browser's
  // catalogue.
  commands::expressions::TTextExprSorter sorter(context, nullptr, {});
  // onShow may be empty. When it is set, calling it runs the form's show-time work before the page
  // is rendered.
  if (sorter.onShow) sorter.onShow();
  if (!writeHtml(sorter, htmlFile, invocation, err)) return kExitFailed;
  // Form captions are Windows-1252, so they are converted to UTF-8 before they are printed.
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(sorter.caption()) << "\", "
      << sorter.width() << " x " << sorter.height() << " pixels\n";
  return kExitOk;
}

// Declared here so the browser writer can use it; it is defined further down.
bool documentOf(const Invocation& invocation, std::optional<simhost::Document>& document, std::ostream& err);

// The catalogue's view of the program around it while a dialog is only drawn:
// nothing is asked, messages go nowhere.
class DrawingSession : public textexpr::CatalogueSession {
 public:
  // The version year is fixed at construction. Messages are dropped, and every yes/no question is
  // answered no, so nothing waits for a person.
  explicit DrawingSession(int32_t year) : year_(year) {}
  int32_t versionYear() const override { return year_; }
  std::string documentName() const override { return "document"; }
  void showMessage(const std::string&, const std::string&) override {}
  bool askYesNo(const std::string&, const std::string&) override { return false; }

 private:
  int32_t year_;
};

// Menu command 5, the text expression browser, as it opens on a document (or an
// empty one), with its help window.
int writeBrowser(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                 std::ostream& err) {
  std::optional<simhost::Document> document;
  // With no --doc this succeeds and leaves document empty. An empty Document is then simulated.
  if (!documentOf(invocation, document, err)) return kExitBadInput;
  simhost::SimHost sim(document ? std::move(*document) : simhost::Document{});
  // The simulated host is active while the host objects and forms are built and drawn. The write
  // is caught here rather than through writeHtml's early return, so deactivate also runs when
  // writing fails.
  sim.activate();
  simhost::HostModuleLoader loader;
  host::FinaleHost fx(loader);
  host::compat::RecordAccess records(fx);
  DrawingSession session(sim.versionYear());
  textexpr::TTextExpressions catalogue(fx, records, session);
  catalogue.setMusicFonts("");
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  // The browser takes the sorter by reference, so the sorter is declared first and outlives it.
  commands::expressions::TTextExprSorter sorter(context, &catalogue, {});
  commands::expressions::TTextExprForm browser(context, catalogue, sorter, {});
  if (browser.onShow) browser.onShow();
  commands::expressions::TTextExprInfo help(context);
  bool written = false;
  try {
    // The browser and its help window go into one page, in that order.
    simhost::replaceFile(htmlFile, simhost::formsToHtml({&browser, &help}));
    written = true;
  } catch (const simhost::FileWriteError& failure) {
    invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
  }
  sim.deactivate();
  if (!written) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(browser.caption()) << "\", "
      << browser.width() << " x " << browser.height() << " pixels, "
      << counted(browser.shown().size(), "definition", "definitions") << " in " << browser.Grid.colCount()
      << " x " << browser.Grid.rowCount() << " cells; help window \""
      << simhost::windows1252ToUtf8(help.caption()) << "\"\n";
  return kExitOk;
}

// Menu command 2, the beam breaker's own dialog, with its defaults.
int writeBeamBreakerDialog(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                           std::ostream& err) {
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  // The beam breaker form is constructed with nullptr as its second argument and then shown
  // through onShow.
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
  // Unlike the other forms, the About box is written without an onShow call.
  framework::TAboutBox about(context, nullptr);
  if (!writeHtml(about, htmlFile, invocation, err)) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(about.caption()) << "\", "
      << about.width() << " x " << about.height() << " pixels\n";
  return kExitOk;
}

// The document of --doc, when given; false (and a message) when it cannot be read.
bool documentOf(const Invocation& invocation, std::optional<simhost::Document>& document, std::ostream& err) {
  // A missing --doc is not an error: the function returns true and leaves document unset.
  const std::optional<std::string> doc = invocation.value("--doc");
  if (!doc) return true;
  try {
    document = simhost::loadDocument(*doc);
    return true;
  } catch (const std::exception& failure) {
    invocation.say(err, "cannot read " + *doc + ": " + failure.what());
    return false;
  }
}

// An options dialog's lists filled from a document: its staves in score order and
// its staff groups, as the kernel's staff model shows them.
class DocumentDialogKernel : public framework::OptionsDialogKernel {
 public:
  // Takes ownership of the staff model and asks it afresh on each staves() or staffGroupNames()
  // call. The remaining overrides do nothing. selectionList hands out a member vector that starts
  // empty and persists between calls. adjustDefaults leaves the built defaults as they are.
  explicit DocumentDialogKernel(std::unique_ptr<framework::kernel::StaffModel> model) : model_(std::move(model)) {}
  void rememberVariant(int) override {}
  void setDialog(framework::TDActOpt*) override {}
  void setActiveSheet(int) override {}
  std::vector<uint8_t>& selectionList() override { return selection_; }
  std::vector<framework::KernelStaff> staves() override { return model_->staves(); }
  std::vector<std::string> staffGroupNames() override { return model_->groupNames(); }
  void adjustDefaults(int, int, options::OptionValues&, options::SubOptionValues&, std::vector<options::TData>&, int,
                      int) override {}

 private:
  std::unique_ptr<framework::kernel::StaffModel> model_;
  std::vector<uint8_t> selection_;
};

// Menu command 3, the staff list manager: empty, or as it opens on a system of a document.
int writeStaffListManager(const Invocation& invocation, int language, const std::string& htmlFile,
                          std::ostream& out, std::ostream& err) {
  std::optional<simhost::Document> document;
  if (!documentOf(invocation, document, err)) return kExitBadInput;
  // -1 means --system was not given, and the manager then opens on system 0.
  int32_t system = -1;
  if (const std::optional<std::string> number = invocation.value("--system")) {
    const std::optional<int32_t> value = parseCode(*number);
    // The number is checked before the --doc requirement, so "--system 20000" without --doc
    // reports the range rather than the missing document.
    if (!value || *value < 0 || *value > 10000)
      return invocation.badUsage(err, quotedArgument(*number) + " is not a system number (0 to 10000)");
    if (!document) return invocation.badUsage(err, "--system needs --doc");
    system = *value;
  }
  simhost::SimHost sim(document ? std::move(*document) : simhost::Document{});
  sim.activate();
  simhost::HostModuleLoader loader;
  host::FinaleHost fx(loader);
  host::compat::RecordAccess records(fx);
  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  // The shared manager state is reset before the manager is built. The final line reads
  // currentSystem back from this state after onShow.
  staffsys::managerState() = {};
  staffsys::ManagerServices services{staffsys::StaffHost{fx, records, language, sim.versionYear(), true}, nullptr, {}};
  staffsys::TStaffListManager manager(context, std::move(services), system < 0 ? 0 : system);
  if (manager.onShow) manager.onShow();
  // As in writeBrowser, the result is kept so that deactivate runs before a failed write returns.
  const bool written = writeHtml(manager, htmlFile, invocation, err);
  sim.deactivate();
  if (!written) return kExitFailed;
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(manager.caption()) << "\", "
      << manager.width() << " x " << manager.height() << " pixels, "
      << counted(size_t(manager.kernel().rowCount()), "line", "lines") << " of system "
      << staffsys::managerState().currentSystem << "\n";
  return kExitOk;
}

// Menu command 6, the settings dialog, as the started plug-in opens it (stored nothing: defaults).
int writeOptionsForm(const Invocation& invocation, int language, const std::string& htmlFile, std::ostream& out,
                     std::ostream& err) {
  // Uses a fixed version number rather than any session arguments. Language 1 maps to German and
  // every other value to English.
  simhost::FinaleSession session({0x0E000000, language == 1 ? simhost::MenuLanguage::german : simhost::MenuLanguage::english});
  // The dialog is opened by clicking the menu record found for the options form code. Both the
  // start and the click must succeed.
  if (!session.start() || !session.clickProductItem(host::catalogue::findRecordIndex(host::plugin::kOptionsFormCode))) {
    invocation.say(err, "the settings dialog did not open");
    return kExitFailed;
  }
  // The form is fetched from the keyboard feature only after the click. A null form is reported
  // the same way as a failed click.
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
  // 0 is English and 1 is German, the same mapping writeOptionsForm uses.
  int language = 0;
  if (const std::optional<std::string> lang = invocation.value("--lang")) {
    if (*lang != "en" && *lang != "de")
      return invocation.badUsage(err, "unknown language " + quotedArgument(*lang) + " (en or de)");
    language = *lang == "de" ? 1 : 0;
  }
  const std::string htmlFile = *invocation.value("--html");

  const int32_t code = *parsed;
  // Forms with their own writers are dispatched before the kernel-code checks. Each checks that
  // the HTML path is writable before doing any work, so a bad path counts as bad input rather than
  // a failed run.
  if (code == commands::expressions::kBrowserFormCode) {
    // The browser refuses --system, which only the staff list manager path reads.
    if (invocation.value("--system")) return invocation.badUsage(err, "--system belongs to the staff list manager (code 3)");
    try {
      simhost::checkWritable(htmlFile);
    } catch (const simhost::FileWriteError& failure) {
      invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
      return kExitBadInput;
    }
    return writeBrowser(invocation, language, htmlFile, out, err);
  }
  if (code == staffsys::kStaffListManagerCode) {
    try {
      simhost::checkWritable(htmlFile);
    } catch (const simhost::FileWriteError& failure) {
      invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
      return kExitBadInput;
    }
    return writeStaffListManager(invocation, language, htmlFile, out, err);
  }
  // These four forms need no document. They share one writability check and are then dispatched,
  // with the sorter as the remaining case.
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
  // Every other code must be a kernel code whose variant has an identifier. Otherwise the message
  // lists the accepted codes.
  const int variant = host::catalogue::variantOf(code);
  const int family = host::catalogue::familyOf(code);
  if (!host::catalogue::isKernelCode(code) || host::catalogue::identifierOf(variant).empty()) {
    invocation.say(err, std::to_string(code) + " is not the code of a command with options (codes 100 to 289, 2, 3, 4, 5, 6 or 7)");
    return kExitBadInput;
  }
  const std::string named =
      "command " + std::to_string(code) + " (" + std::string(host::catalogue::identifierOf(variant)) + ")";
  // The same answer as `noctavo run` gives for it.
  if (!builtInThisBuild(code)) {
    // The command's work is absent from this build, so the run fails (status 1) rather than
    // counting as bad input.
    invocation.say(err, named + ": This command is not available in this version.");
    return kExitFailed;
  }
  const options::DescriptorBlock& block = options::descriptorBlock(variant);
  // A descriptor block whose first entry has no caption in the chosen language counts as having no
  // dialog.
  if (block[0].caption(language) == nullptr) {
    invocation.say(err, named + " has no options dialog");
    return kExitBadInput;
  }
  // A variant whose dialog is not shown for this family is reported together with the first-family
  // kernel code whose options it uses.
  if (!options::showsOptionsDialog(variant, family, false, true, false)) {
    invocation.say(err, named + " never shows its dialog; it runs with the options of command " +
                            std::to_string(host::catalogue::kernelCode(host::catalogue::kFirstFamily, variant)));
    return kExitBadInput;
  }
  try {
    // The path is checked only after every code check. An unknown or dialog-less code is therefore
    // reported before an unwritable path.
    simhost::checkWritable(htmlFile);
  } catch (const simhost::FileWriteError& failure) {
    invocation.say(err, "cannot write " + htmlFile + ": " + failure.what());
    return kExitBadInput;
  }

  // --system is refused only after the writability check, so an unwritable path is reported first.
  if (invocation.value("--system")) return invocation.badUsage(err, "--system belongs to the staff list manager (code 3)");
  std::optional<simhost::Document> document;
  if (!documentOf(invocation, document, err)) return kExitBadInput;
  simhost::SimHost sim(document ? std::move(*document) : simhost::Document{});
  simhost::HostModuleLoader loader;
  host::FinaleHost fx(loader);
  host::compat::RecordAccess records(fx);
  std::unique_ptr<DocumentDialogKernel> kernel;
  // Without --doc the dialog gets a null kernel and the host is never activated. With a document,
  // a staff model is built from it. Its flag is true only for variant 27 (kDistribParts).
  if (document) {
    sim.activate();
    constexpr int kDistribParts = 27;
    kernel = std::make_unique<DocumentDialogKernel>(staffsys::makeDocumentStaffModel(
        staffsys::StaffHost{fx, records, language, sim.versionYear(), true}, variant == kDistribParts));
  }

  simhost::HeadlessForms backend;
  forms::Application app(backend);
  framework::FormContext context(app);
  context.language = language;
  framework::OptionsDialogEnvironment environment(context);
  // kernel.get() is nullptr when no document was given.
  framework::TDActOpt dialog(environment, kernel.get());
  // The built defaults; nothing is read from or written to any settings.
  dialog.Build(variant, block, options::effectivePreset(variant, family), true);

  if (!writeHtml(dialog, htmlFile, invocation, err)) return kExitFailed;
  // The report gives the caption, the number of options and pages, and the size.
  out << "Wrote " << printable(htmlFile) << ": \"" << simhost::windows1252ToUtf8(dialog.caption()) << "\", "
      << counted(size_t(dialog.optionCount()), "option", "options") << " on "
      << counted(dialog.sheets().size(), "page", "pages") << ", " << dialog.width() << " x " << dialog.height()
      << " pixels\n";
  return kExitOk;
}

}  // namespace noctavo::cli
