// The one place that includes the coroutine header: the web toolchain's library still keeps it
// under <experimental/coroutine>, so code uses engine::coro:: instead of std::.
#pragma once
#if __has_include(<coroutine>) && !defined(SANDSWEEP_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
