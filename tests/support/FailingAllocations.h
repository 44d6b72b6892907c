#pragma once

#include <cstddef>

// Makes operator new of the test program throw std::bad_alloc, as an address space that has
// run out does, so that every allocation of the code under test can be made to fail in turn.
// Linked only into the test programs that use it (it replaces the global operator new).
namespace zorvik::test {

class FailingAllocations {
public:
    // The allocation after `allocations` more from now throws, and only that one.
    static FailingAllocations After(long allocations);
    // Every allocation of at least `bytes` throws while the object lives.
    static FailingAllocations OfAtLeast(std::size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Whether an allocation was made to fail since the object was made.
    bool Failed() const;

    // Under ThreadSanitizer operator new is left as it is: the sanitizer's allocator must see
    // Qt's own allocations as made inside Qt, whose threads' synchronisation it cannot see, and
    // a replacement of ours would stand between them. The tests that need it skip there.
#if defined(__SANITIZE_THREAD__)
    static constexpr bool kAvailable = false;
#else
    static constexpr bool kAvailable = true;
#endif

private:
    FailingAllocations() = default;
};

}  // namespace zorvik::test
