#ifndef SELECTION_H
#define SELECTION_H

/**
 * The items a tool works on. Only the empty selection exists so far: the items, their order and
 * the queries about them come with the selection tools.
 */
class SELECTION
{
public:
    SELECTION() = default;
    virtual ~SELECTION() = default;
};

#endif
