#ifndef TEST_FREE_WATCH_H
#define TEST_FREE_WATCH_H

/// Watches one heap block while alive: tells whether it has been handed back to the global
/// operator delete (the window test binary replaces it). One watch at a time.
class FREE_WATCH
{
public:
    explicit FREE_WATCH( const void* aBlock );
    ~FREE_WATCH();

    bool Freed() const;
};

#endif
