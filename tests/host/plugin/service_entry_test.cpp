// The service entry companion programs find through shared memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "staffsys/manager/slm_kernel.h"

#include <array>
#include <cstring>

#include "host/plugin/service_entry.h"
#include "tests/host/plugin/plugin_test_support.h"

namespace {

using host::plugin::ServiceEntryFunction;
using plugin_testing::PluginSessionTest;

// Each test starts a session, then calls the function pointer the plug-in published in shared
// memory directly, as a companion program would.
class ServiceEntry : public PluginSessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session().start());
    entry = published();
    ASSERT_NE(entry, nullptr);
  }

  // The function whose address the section "noctavo<version>" carries, as a companion reads it.
  ServiceEntryFunction published() {
    // An absent section, or one whose size differs from a function pointer, yields null, so the
    // ASSERT_NE in SetUp fails instead of calling through garbage.
    const auto bytes = s().sharedMemory().read("noctavo234881024");
    if (!bytes || bytes->size() != sizeof(ServiceEntryFunction)) return nullptr;
    ServiceEntryFunction function = nullptr;
    std::memcpy(&function, bytes->data(), sizeof(function));
    return function;
  }

  template <size_t N>
  int32_t ask(int32_t request, int32_t index, std::array<uint8_t, N>& record, int32_t size = int32_t(N)) {
    record.fill(0xEE);
    std::memcpy(record.data(), &index, sizeof(index));
    return entry(request, size, record.data());
  }

  // Reads up to the first zero byte, so it depends on the entry writing a terminating zero inside
  // the record.
  static std::string textAt(const uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

  ServiceEntryFunction entry = nullptr;
};

TEST_F(ServiceEntry, AnswersTheSimpleRequests) {
  EXPECT_EQ(entry(1, 0, nullptr), 80);
  EXPECT_EQ(entry(2, 0, nullptr), 7);
  EXPECT_EQ(entry(5, 0, nullptr), 0x25120);
  // Requests outside the known ones answer 0 even with a plausible size.
  for (int32_t request : {0, 8, -1, 1000}) EXPECT_EQ(entry(request, 68, nullptr), 0) << request;
}

TEST_F(ServiceEntry, SubmenuTitlesNeedTheRightSizeAndIndex) {
  std::array<uint8_t, 54> record;
  // Request 3 writes the title from offset 4 and forces the record's last byte, 53, to zero.
  ASSERT_EQ(ask(3, 1, record), 1);
  EXPECT_EQ(textAt(record.data() + 4), "M&usic");
  EXPECT_EQ(record[53], 0);
  ASSERT_EQ(ask(3, 7, record), 1);
  EXPECT_EQ(textAt(record.data() + 4), "&Miscellaneous");

  struct Refused {
    int32_t index;
    int32_t size;
  };
  // Indexes 0 and 8 fall outside the accepted 1..7, and any size other than 54 is refused; byte 20
  // staying 0xEE shows the refusal wrote nothing.
  for (const Refused& r : {Refused{0, 54}, Refused{8, 54}, Refused{-3, 54}, Refused{1, 53}, Refused{1, 55},
                           Refused{1, 0}}) {
    EXPECT_EQ(ask(3, r.index, record, r.size), 0) << "index " << r.index << ", size " << r.size;
    EXPECT_EQ(record[20], 0xEE) << "nothing written";
  }
  EXPECT_EQ(entry(3, 54, nullptr), 0);
}

TEST_F(ServiceEntry, CommandRecordsDescribeTheProductMenuItems) {
  const host::plugin::PluginState& state = plugin().state();
  std::array<uint8_t, 68> record;
  const auto int32At = [&](size_t offset) {
    int32_t value;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
  };
  const auto int16At = [&](size_t offset) {
    int16_t value;
    std::memcpy(&value, record.data() + offset, 2);
    return value;
  };

  // The index is one-based: 37 asks for record 36. The layout read below is index at 0, submenu at
  // 4, a 16-bit field at 8, caption at 10, command id at 60 and 16-bit fields at 64 and 66.
  ASSERT_EQ(ask(4, 37, record), 1);  // record 36, "NV &Align/Move..."
  EXPECT_EQ(int32At(0), 37);
  EXPECT_EQ(int32At(4), 4);  // the Modify submenu
  EXPECT_EQ(int16At(8), 0);
  EXPECT_EQ(textAt(record.data() + 10), "NV &Align/Move...");
  EXPECT_EQ(int32At(60), state.menuCommandIds[36]);
  EXPECT_EQ(int16At(64), 129);
  EXPECT_EQ(int16At(66), 0);

  ASSERT_EQ(ask(4, 1, record), 1);  // a top-level item
  EXPECT_EQ(int32At(4), 0);
  EXPECT_EQ(int16At(64), 5);

  // The longest caption is cut to 49 characters before the forced zero.
  ASSERT_EQ(ask(4, 17, record), 1);
  EXPECT_EQ(textAt(record.data() + 10), std::string("NV &Make/Remove space at end of measure (compress/expand)...").substr(0, 49));
  // The caption field spans bytes 10 to 59, so 49 characters fit before the zero at 59.
  EXPECT_EQ(record[59], 0);

  struct Refused {
    int32_t index;
    int32_t size;
  };
  // Indexes 0 and 81 fall outside 1..80, and every size but 68 is refused, including a negative
  // one.
  for (const Refused& r : {Refused{0, 68}, Refused{81, 68}, Refused{-1, 68}, Refused{1, 67}, Refused{1, 54},
                           Refused{1, -68}}) {
    EXPECT_EQ(ask(4, r.index, record, r.size), 0) << "index " << r.index << ", size " << r.size;
    EXPECT_EQ(record[10], 0xEE) << "nothing written";
  }
  EXPECT_EQ(entry(4, 68, nullptr), 0);
}

TEST_F(ServiceEntry, OpensTheStaffListManagerAtTheGivenSystem) {
  // The manager itself, at system 3; the user closes it with its default button.
  staffsys::managerState() = {};
  EXPECT_EQ(entry(6, 3, nullptr), 1);
  EXPECT_THAT(messageTexts(), testing::IsEmpty());
  ASSERT_FALSE(s().ui().transcript().empty());
  EXPECT_EQ(s().ui().transcript().back().form, "StaffListManager");
  EXPECT_EQ(staffsys::managerState().currentSystem, 3);
  staffsys::managerState() = {};

  struct Case {
    bool autoUpdate;
    int32_t modalResult;
    uint64_t layoutUpdates, redraws;
  };
  for (const Case& c : {Case{true, 1, 1, 1}, Case{false, 0, 0, 0}}) {
    // session() replaces the session, so the entry is read again through published() rather than
    // from the cached `entry`.
    simhost::FinaleSession& finale = session();
    std::vector<int32_t> opened;
    finale.parts().staffListManager = [&opened, &c](int32_t start) {
      opened.push_back(start);
      return c.modalResult;
    };
    // Stored before start() so Init reads the auto-update option; each case pairs it with its
    // dialog result, so only the combination's effect on layout updates and redraws is checked.
    storeProgramOptions({{0, c.autoUpdate ? 1 : 0}});
    ASSERT_TRUE(finale.start());
    ASSERT_EQ(published()(6, 12, nullptr), 1);
    EXPECT_THAT(opened, testing::ElementsAre(12));
    EXPECT_EQ(finale.host().callCount(fx::FunctionId::UpdateLayout), c.layoutUpdates);
    EXPECT_EQ(finale.host().callCount(fx::FunctionId::RedrawMusic), c.redraws);
  }
}

TEST_F(ServiceEntry, ClosingTheMappingTwiceIsHarmless) {
  // Request 7 removes the section yet still answers 1 when repeated.
  EXPECT_EQ(entry(7, 0, nullptr), 1);
  EXPECT_FALSE(s().sharedMemory().read("noctavo234881024"));
  EXPECT_EQ(entry(7, 0, nullptr), 1);
  // The entry itself still answers until Finale unloads the plug-in.
  EXPECT_EQ(entry(1, 0, nullptr), 80);
  s().quit();
  // After quit the entry answers 0 to the same count request.
  EXPECT_EQ(entry(1, 0, nullptr), 0);
}

TEST_F(ServiceEntry, ASecondFinaleOfTheSameVersionDoesNotTakeOverALiveEntry) {
  // Another program put its own address into the section this session's plug-in published.
  auto other = s().sharedMemory().create("noctavo234881024", sizeof(ServiceEntryFunction));
  ASSERT_TRUE(other);
  const std::vector<uint8_t> foreign(sizeof(ServiceEntryFunction), 0x5A);
  std::memcpy(other->bytes().data(), foreign.data(), foreign.size());
  simhost::SharedMemoryRegistry& sharedMemory = s().sharedMemory();

  host::plugin::ServiceMapping mapping;
  // Publishing fails while the section exists; the mapping stays closed and the foreign bytes
  // remain unchanged.
  EXPECT_FALSE(mapping.publish(sharedMemory, 0x0E000000));
  EXPECT_FALSE(mapping.isOpen());
  EXPECT_EQ(sharedMemory.read("noctavo234881024"), foreign);
}

}  // namespace
