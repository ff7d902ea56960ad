#ifndef INSPECTABLE_H
#define INSPECTABLE_H

/// Base of every object whose properties the property registry describes. Property predicates
/// receive objects through this type and cast them to their own class at run time.
class INSPECTABLE
{
public:
    virtual ~INSPECTABLE() = default;
};

#endif
