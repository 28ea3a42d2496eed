#pragma once

#include <cstddef>
#include <functional>

namespace tarvik {

// Runs `work` on a new thread with a native stack of `stackSize` bytes and
// waits for it, so how deep the toolchain may recurse does not depend on the
// caller's stack (`ulimit -s`, Windows' 1 MB). An exception thrown by `work`
// is thrown again here. Returns false, without running `work`, when no such
// thread can be started.
bool runWithStackSize(std::size_t stackSize, const std::function<void()>& work);

} // namespace tarvik
