/*
 * Exercises the dispatcher that turns a command code into a call on a registered form handler or
 * kernel runner. Each test builds a CatalogueState for a language and host version, a
 * CommandRegistry filled by code or by variant, and recording doubles for shown messages and
 * posted host commands; the Dispatcher holds references to all four. Form codes reach their
 * handler by code, while kernel codes split into a family and a variant, as 129 gives family 1 and
 * variant 29. The tests pin the host-year refusals, the per-command busy counter that blocks
 * re-entry, and how a kernel's outcome becomes the boolean result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/catalogue/dispatcher.h"

namespace {

using namespace host::catalogue;

// Default host for every fixture: a host number with the year 2010, late enough that codes 151 and
// 152 are refused and 205 runs as 113 in the tests below.
constexpr HostVersion kFinale2010{0x0F000000, 2010};

// One shown message, copied out of the string_views so it outlives the call that delivered it.
struct RecordedMessage {
  std::string text, title;
};

// Message sink that keeps every message in order, so a test can check their count as well as each
// text and title.
class RecordingSink : public host::MessageSink {
 public:
  void showMessage(std::string_view text, std::string_view title) override {
    shown.push_back({std::string(text), std::string(title)});
  }
  std::vector<RecordedMessage> shown;
};

// Poster that logs every command id the dispatcher posts to the host, in posting order.
class RecordingPoster : public HostCommandPoster {
 public:
  void postCommand(int32_t commandId) override { posted.push_back(commandId); }
  std::vector<int32_t> posted;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // The dispatcher sees the state through a reference, so tests change language or host version on
  // `state` after construction and the next dispatch picks the change up.
  explicit DispatcherTest(HostVersion host = kFinale2010) : state(kEnglish, host) {}

  // Registers every form and kernel variant with handlers that log the request
  // and return `result`.
  void registerAll(int32_t result = 1) {
    // Form slots run from 1 to 99; the registry refuses 0 and 100, as its own test shows.
    for (int32_t code = 1; code < 100; ++code)
      registry.registerForm(code, [this, result](const CommandRequest& r) {
        requests.push_back(r);
        return result;
      });
    // Kernel runners are keyed by variant alone: code 206 reaches the runner registered for 6,
    // with family 2 carried in the request.
    for (int32_t variant = 0; variant < kVariantCount; ++variant)
      registry.registerKernel(variant, [this, result](const CommandRequest& r) {
        requests.push_back(r);
        return KernelOutcome{result, false};
      });
  }
  // Shortcut for a call with host value 0 and default flags; returns whether the dispatcher
  // reports success.
  bool dispatch(int32_t code) { return dispatcher.dispatch(DispatchCall{0, code}); }

  CatalogueState state;
  CommandRegistry registry;
  RecordingSink messages;
  RecordingPoster poster;
  // Declared after the four objects it takes by reference, so they are constructed before it;
  // placing this member above them would hand the dispatcher unconstructed objects.
  Dispatcher dispatcher{state, registry, messages, poster};
  // Filled by the handlers registerAll installs; tests that loop over cases clear it each time.
  std::vector<CommandRequest> requests;
};

TEST_F(DispatcherTest, FormAndKernelCodesReachTheirHandlersWithTheCallersFlags) {
  registerAll();
  // Only the address of the override record travels.
  const options::OptionValues overrideRecord{};
  const auto* overrides = &overrideRecord;
  // The brace order is host value, code, shift, may-show-dialog, override pointer and run, as the
  // expectations below read them back.
  ASSERT_TRUE(dispatcher.dispatch(DispatchCall{77, 3, true, false, overrides, false}));
  // Code 129 is a kernel code, so the request carries family 1 and variant 29 split from it.
  ASSERT_TRUE(dispatcher.dispatch(DispatchCall{78, 129, false, true, nullptr, true}));
  // Code 206 splits into family 2 and variant 6.
  ASSERT_TRUE(dispatch(206));
  ASSERT_EQ(requests.size(), 3u);

  EXPECT_EQ(requests[0].code, 3);
  EXPECT_EQ(requests[0].hostValue, 77);
  EXPECT_TRUE(requests[0].shift);
  EXPECT_FALSE(requests[0].mayShowDialog);
  EXPECT_EQ(requests[0].overrides, overrides);
  EXPECT_FALSE(requests[0].run);

  EXPECT_EQ(requests[1].code, 129);
  EXPECT_EQ(requests[1].family, 1);
  EXPECT_EQ(requests[1].variant, 29);
  EXPECT_EQ(requests[1].hostValue, 78);
  EXPECT_TRUE(requests[1].run);

  EXPECT_EQ(requests[2].family, 2);
  EXPECT_EQ(requests[2].variant, 6);
  // No command was refused, so nothing was shown.
  EXPECT_TRUE(messages.shown.empty());
}

// Codes 151 and 152 are refused from year 2001 on and run at 2000; code 10 needs 2006. A refusal
// shows one message titled with the product name, skips the handler and leaves the busy counter at
// zero.
TEST_F(DispatcherTest, RefusalsDependOnTheHostYear) {
  struct Case {
    int32_t code;
    HostVersion host;
    const char* message;  // null: the command runs
  } cases[] = {
      {151, {0x07000000, 2001}, "This command is no longer needed in this version of Finale."},
      {152, {0x0F000000, 2010}, "This command is no longer needed in this version of Finale."},
      {151, {0x06000000, 2000}, nullptr},
      {152, {0x06000000, 2000}, nullptr},
      {10, {0x0A000000, 2005}, "This command is available in Finale 2006 or above."},
      {10, {0x0B000000, 2006}, nullptr},
  };
  registerAll();
  for (const Case& c : cases) {
    // One fixture serves every case, so the host, the request log and the message log are reset
    // each time.
    state.setHostVersion(c.host);
    requests.clear();
    messages.shown.clear();
    const bool ran = dispatch(c.code);
    EXPECT_EQ(ran, c.message == nullptr) << c.code << " in " << c.host.year;
    EXPECT_EQ(requests.size(), c.message ? 0u : 1u) << c.code << " in " << c.host.year;
    if (c.message) {
      ASSERT_EQ(messages.shown.size(), 1u);
      // Only the start of the text is compared; the shown message may continue after it.
      EXPECT_TRUE(messages.shown[0].text.starts_with(c.message)) << messages.shown[0].text;
      EXPECT_EQ(messages.shown[0].title, "Noctavo");
    } else {
      EXPECT_TRUE(messages.shown.empty());
    }
    // Whether refused or run, the code must not stay marked as busy.
    EXPECT_EQ(state.busyCount(c.code), 0);
  }
}

TEST_F(DispatcherTest, RefusalIsShownInGerman) {
  registerAll();
  // With the language switched, the same refusal as in the English table comes in German and is
  // compared in full.
  state.setLanguage(kGerman);
  state.setHostVersion({0x07000000, 2001});
  EXPECT_FALSE(dispatch(152));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Dieser Befehl wird bei dieser Finale-Version nicht mehr ben\xF6tigt.");
}

// Code 205 is dispatched every time: below host number 0x04000000 it runs as itself (family 2,
// variant 5), from there on as 113 (family 1, variant 13). The year stays 2000, so only the host
// number decides.
TEST_F(DispatcherTest, MovedMelismaRunsLeftAlignOnNewerHosts) {
  struct Case {
    uint32_t hostNumber;
    int32_t code, family, variant;
  } cases[] = {
      {0x03FFFFFF, 205, 2, 5},  // Finale 97: MoveSyllBtOne, second preset
      {0x04000000, 113, 1, 13}, // Finale 98 and later: Melisma, first preset
      {0x0F000000, 113, 1, 13},
  };
  registerAll();
  for (const Case& c : cases) {
    state.setHostVersion({c.hostNumber, 2000});
    requests.clear();
    ASSERT_TRUE(dispatch(205));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, c.code);
    EXPECT_EQ(requests[0].family, c.family);
    EXPECT_EQ(requests[0].variant, c.variant);
  }
}

// Only kernel 18 is registered, and code 118 reaches it. A run result of 1 is success; every other
// tested value is failure. With the refresh flag set and year 2000 or earlier, two host commands
// follow the run, year 1997 posting the first id twice, while 2001 posts nothing.
// kKernelHandedToPalette fails and suppresses the refresh.
TEST_F(DispatcherTest, KernelOutcomeDecidesTheResultAndTheBeatChartRefresh) {
  struct Case {
    int32_t runResult;
    bool refresh;
    int32_t year;
    bool result;
    std::vector<int32_t> posted;
  } cases[] = {
      {1, false, 2010, true, {}},
      {0, false, 2010, false, {}},
      {2, false, 2010, false, {}},
      {-5, false, 2010, false, {}},
      {kKernelHandedToPalette, true, 2000, false, {}},  // the palette owns the kernel; nothing else happens
      // The refresh redraws; the command's result stands.
      {1, true, 2000, true, {76037, 76038}},
      {1, true, 1998, true, {76037, 76038}},
      {1, true, 1997, true, {76037, 76037}},
      {0, true, 2000, false, {76037, 76038}},
      {1, true, 2001, true, {}},
  };
  for (const Case& c : cases) {
    // A fresh registry, poster and dispatcher per case keep earlier runners and posts out, while
    // state and the message sink are shared.
    CommandRegistry local;
    local.registerKernel(18, [&](const CommandRequest&) { return KernelOutcome{c.runResult, c.refresh}; });
    // The host number stays fixed, so only the year moves the refresh rule.
    state.setHostVersion({0x06000000, c.year});
    RecordingPoster posted;
    Dispatcher d(state, local, messages, posted);
    EXPECT_EQ(d.dispatch(DispatchCall{0, 118}), c.result) << "run result " << c.runResult << " in " << c.year;
    EXPECT_EQ(posted.posted, c.posted) << "run result " << c.runResult << " in " << c.year;
    EXPECT_EQ(state.busyCount(118), 0);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// Only a form result of exactly 1 counts as success; 0, -1 and 2 all fail.
TEST_F(DispatcherTest, FormResultOtherThanOneIsFailure) {
  for (int32_t result : {1, 0, -1, 2}) {
    CommandRegistry local;
    local.registerForm(2, [result](const CommandRequest&) { return result; });
    Dispatcher d(state, local, messages, poster);
    EXPECT_EQ(d.dispatch(DispatchCall{0, 2}), result == 1) << result;
  }
}

// The runner re-enters dispatch for its own code while running. Inside, the counter reads 1 and
// the nested start returns false without a message; once the outer call returns, the counter is
// back at 0 and the code starts again.
TEST_F(DispatcherTest, ACommandCannotStartWhileItRuns) {
  bool nestedResult = true;
  int32_t busyInside = 0;
  registry.registerKernel(29, [&](const CommandRequest&) {
    busyInside = state.busyCount(129);
    nestedResult = dispatch(129);
    return KernelOutcome{1, false};
  });
  EXPECT_TRUE(dispatch(129));
  EXPECT_EQ(busyInside, 1);
  EXPECT_FALSE(nestedResult);
  EXPECT_TRUE(messages.shown.empty()) << "the second start is refused silently";
  EXPECT_EQ(state.busyCount(129), 0);
  EXPECT_TRUE(dispatch(129)) << "free again once it returned";
}

TEST_F(DispatcherTest, ChainedCommandsOutsideTheCatalogueRunInsideTheBrowser) {
  // Codes without a catalogue record have counters of their own, so the open
  // browser (the first record) does not block them, and they can nest.
  std::vector<int32_t> ran;
  registry.registerForm(5, [&](const CommandRequest&) {
    ran.push_back(5);
    // The form succeeds only if the nested kernel chain does, so the outer dispatch reports the
    // whole chain.
    return dispatch(170) ? 1 : 0;
  });
  registry.registerKernel(70, [&](const CommandRequest&) {
    ran.push_back(170);
    return KernelOutcome{dispatch(112) ? 1 : 0, false};
  });
  registry.registerKernel(12, [&](const CommandRequest&) {
    ran.push_back(112);
    return KernelOutcome{1, false};
  });
  EXPECT_TRUE(dispatch(5));
  EXPECT_EQ(ran, (std::vector<int32_t>{5, 170, 112}));
}

// Under the default 2010 host, 205 runs as 113, so a nested 113 finds the shared counter taken and
// is refused.
TEST_F(DispatcherTest, MovedMelismaAndMelismaShareTheirCounter) {
  bool nestedResult = true;
  registry.registerKernel(13, [&](const CommandRequest&) {
    nestedResult = dispatch(113);
    return KernelOutcome{1, false};
  });
  EXPECT_TRUE(dispatch(205));
  EXPECT_FALSE(nestedResult);
}

// The runner throws on its first call only. The exception leaves dispatch unchanged, yet the
// counter is released on the way out, so the second dispatch runs.
TEST_F(DispatcherTest, AFailingCommandDoesNotStayBusy) {
  int calls = 0;
  registry.registerKernel(37, [&](const CommandRequest&) -> KernelOutcome {
    if (++calls == 1) throw std::runtime_error("disk full");
    return KernelOutcome{1, false};
  });
  EXPECT_THROW(dispatch(137), std::runtime_error);
  EXPECT_EQ(state.busyCount(137), 0);
  EXPECT_TRUE(dispatch(137));
}

// A runner that hands its kernel to the palette makes dispatch return false, but the counter is
// released, so the second start reaches the runner again.
TEST_F(DispatcherTest, PaletteReleasesTheCounterSoTheCommandCanStartAgain) {
  int kernels = 0;
  registry.registerKernel(29, [&](const CommandRequest&) {
    ++kernels;
    return KernelOutcome{kKernelHandedToPalette, false};
  });
  EXPECT_FALSE(dispatch(129));
  EXPECT_FALSE(dispatch(129));
  EXPECT_EQ(kernels, 2);
}

// Forms 4, 9 and 42 and kernel codes 130 and 250 name valid slots with nothing registered. Each
// shows the not-available text, first in English and then in German, and leaves no busy count.
TEST_F(DispatcherTest, UnregisteredCommandsSayTheyAreNotAvailable) {
  registry.registerForm(5, [](const CommandRequest&) { return 1; });
  registry.registerKernel(29, [](const CommandRequest&) { return KernelOutcome{1, false}; });
  for (int32_t code : {4, 9, 42, 130, 250}) {
    messages.shown.clear();
    EXPECT_FALSE(dispatch(code)) << code;
    ASSERT_EQ(messages.shown.size(), 1u) << code;
    EXPECT_EQ(messages.shown[0].text, "This command is not available in this version.");
    EXPECT_EQ(state.busyCount(code), 0);
  }
  state.setLanguage(kGerman);
  messages.shown.clear();
  EXPECT_FALSE(dispatch(4));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Dieser Befehl ist in dieser Version nicht verf\xFCgbar.");
}

// With every slot registered, codes outside any slot are still refused: 0, negatives, 190 to 199,
// 290, 300 and the int32 extremes. The message names the code and no handler runs.
TEST_F(DispatcherTest, CodesThatNameNoCommandAreRejectedWithTheirNumber) {
  registerAll();
  for (int32_t code : {0, -1, -129, 190, 199, 290, 300, 100000, INT32_MAX, INT32_MIN}) {
    messages.shown.clear();
    EXPECT_FALSE(dispatch(code)) << code;
    ASSERT_EQ(messages.shown.size(), 1u) << code;
    EXPECT_EQ(messages.shown[0].text, "There is no command with the code " + std::to_string(code) + ".");
    EXPECT_EQ(state.busyCount(code), 0);
  }
  EXPECT_TRUE(requests.empty());
}

// Form slots are 1 to 99 and kernel variants 0 to 89: 0, 100 and 129 are refused as forms, and -1
// and 90 as variants. An empty std::function is refused too, so slot 3 stays empty and lookups
// there or outside the range yield nullptr.
TEST(CommandRegistry, RefusesSlotsThatNameNoCommand) {
  CommandRegistry registry;
  auto form = [](const CommandRequest&) { return 1; };
  auto kernel = [](const CommandRequest&) { return KernelOutcome{1, false}; };
  for (int32_t code : {0, -1, 100, 129, INT32_MAX}) EXPECT_FALSE(registry.registerForm(code, form)) << code;
  for (int32_t variant : {-1, 90, 129}) EXPECT_FALSE(registry.registerKernel(variant, kernel)) << variant;
  EXPECT_FALSE(registry.registerForm(3, FormHandler{}));
  EXPECT_FALSE(registry.registerKernel(3, KernelRunner{}));
  EXPECT_EQ(registry.formHandler(3), nullptr);
  EXPECT_EQ(registry.formHandler(-7), nullptr);
  EXPECT_EQ(registry.kernelRunner(90), nullptr);
  EXPECT_TRUE(registry.registerForm(99, form));
  EXPECT_TRUE(registry.registerKernel(89, kernel));
}

}  // namespace
