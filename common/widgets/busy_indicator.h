#ifndef BUSY_INDICATOR_H
#define BUSY_INDICATOR_H

/// Shows that the program is busy for as long as the object lives.
class BUSY_INDICATOR
{
public:
    virtual ~BUSY_INDICATOR() = default;
};

#endif
