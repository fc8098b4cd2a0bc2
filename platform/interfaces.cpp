// One translation unit for the out-of-line destructors of the platform
// interfaces, so each interface's vtable is emitted once.
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/keyboard_hook.h"
#include "platform/menu_system.h"
#include "platform/shared_memory.h"
#include "platform/shell.h"
#include "platform/window_classes.h"
#include "platform/window_system.h"

namespace platform {

WindowSystem::~WindowSystem() = default;
MenuSystem::~MenuSystem() = default;
Keyboard::~Keyboard() = default;
KeyboardHooks::~KeyboardHooks() = default;
FileSystem::~FileSystem() = default;
Shell::~Shell() = default;
SharedMemorySection::~SharedMemorySection() = default;
SharedMemory::~SharedMemory() = default;
WindowClasses::~WindowClasses() = default;

}  // namespace platform
