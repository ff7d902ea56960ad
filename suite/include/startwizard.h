#ifndef STARTWIZARD_H
#define STARTWIZARD_H

class wxWindow;

/// The first-run assistant: asks the questions of a first start once per user.
class STARTWIZARD
{
public:
    /// Runs the assistant over aParent when a first-run question is still open. Returns whether
    /// it ran.
    bool CheckAndRun( wxWindow* aParent );
};

#endif
