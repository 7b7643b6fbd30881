#pragma once
// Spreading one blocking job's independent pieces over a few threads of the
// blocking pool: measuring a hundred folders, each on its own, ends sooner
// on several cores than on one.

#include <cstddef>
#include <functional>

namespace tarnik::rt {

// Calls `each(i)` once for every i below `count`, on up to `width` threads
// at once: the calling thread and helpers from the blocking pool, each taking
// the next index left until there is none. Returns once every call has
// ended. The calling thread takes indexes too, so the calls end even when no
// thread of the pool is free (a job of the pool may call it). An exception
// from a call is thrown again here, once every call has ended. Blocking.
void spread_over_pool(std::size_t count, std::size_t width,
                      const std::function<void(std::size_t)>& each);

} // namespace tarnik::rt
