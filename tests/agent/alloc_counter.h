#ifndef TEST_ALLOC_COUNTER_H
#define TEST_ALLOC_COUNTER_H

#include <cstddef>

/// Counts the heap allocations of the calling thread while alive (the test binary replaces the
/// global allocation operators).
class ALLOC_COUNTER
{
public:
    ALLOC_COUNTER();
    ~ALLOC_COUNTER();

    size_t Count() const;

private:
    size_t m_start;
};

#endif
