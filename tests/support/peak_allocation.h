#pragma once
// Peak heap bytes held while a piece of code runs, read through AddressSanitizer's
// allocation hooks: every malloc and new of the process counts, decoder libraries
// included. Outside a sanitized build `available()` is false and tests skip.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GT_PEAK_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GT_PEAK_ALLOCATION 1
#endif
#endif

#ifdef GT_PEAK_ALLOCATION
// The sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace testsupport {

class PeakAllocation {
public:
    static constexpr bool available()
    {
#ifdef GT_PEAK_ALLOCATION
        return true;
#else
        return false;
#endif
    }

    PeakAllocation()
    {
#ifdef GT_PEAK_ALLOCATION
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        (void)installed;
        baseline_ = __sanitizer_get_current_allocated_bytes();
        peak().store(baseline_);
        active().store(true);
#endif
    }
    ~PeakAllocation() { active().store(false); }
    PeakAllocation(const PeakAllocation&) = delete;
    PeakAllocation& operator=(const PeakAllocation&) = delete;

    // Most bytes held at once since construction, beyond what was held before.
    std::size_t bytes() const
    {
        const std::size_t top = peak().load();
        return top > baseline_ ? top - baseline_ : 0;
    }

private:
    static std::atomic<bool>& active()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }
    static std::atomic<std::size_t>& peak()
    {
        static std::atomic<std::size_t> value{0};
        return value;
    }
#ifdef GT_PEAK_ALLOCATION
    // Runs after each allocation, so the current total already includes it.
    static void onMalloc(const volatile void*, std::size_t)
    {
        if (!active().load(std::memory_order_relaxed)) return;
        const std::size_t now = __sanitizer_get_current_allocated_bytes();
        std::size_t seen = peak().load(std::memory_order_relaxed);
        while (now > seen && !peak().compare_exchange_weak(seen, now)) {}
    }
    static void onFree(const volatile void*) {}
#endif

    std::size_t baseline_ = 0;
};

}  // namespace testsupport
