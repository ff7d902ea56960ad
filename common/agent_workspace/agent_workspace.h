#ifndef AGENT_WORKSPACE_H
#define AGENT_WORKSPACE_H

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include <agent_workspace/agent_commit.h>
#include <frame_type.h>
#include <mail_type.h>
#include <qoid.h>

class COMMIT;
class QOWAY;

/**
 * The staging area for the agent's changes to an open design while the user may go on editing
 * it. Around its commit it keeps whether an agent transaction is open and which sheet the agent
 * targets, approves or discards the staged changes, and tells the editors and the agent window
 * about all of it by mail.
 *
 * The agent's changes are staged in GetCommit(). Without a router no mail goes out; the state and
 * the callbacks work all the same. GUI thread only.
 */
class AGENT_WORKSPACE
{
public:
    using CONFLICT_CALLBACK = std::function<void( const QOID& aItem, const AGENT_CONFLICT& aConflict )>;
    using ACTIVE_STATE_CALLBACK = std::function<void( bool aActive, const QOID& aSheet )>;

    AGENT_WORKSPACE();

    /// Reverts and reports an open transaction.
    ~AGENT_WORKSPACE();

    AGENT_WORKSPACE( const AGENT_WORKSPACE& ) = delete;
    AGENT_WORKSPACE& operator=( const AGENT_WORKSPACE& ) = delete;

    /// The router of the mails; not owned, may be null.
    void SetQoway( QOWAY* aQoway ) { m_qoway = aQoway; }

    /// Called for every reported conflict, before its mail.
    void SetConflictCallback( CONFLICT_CALLBACK aCallback ) { m_conflictCallback = std::move( aCallback ); }

    /// Called on every state report, before its mails.
    void SetActiveStateCallback( ACTIVE_STATE_CALLBACK aCallback ) { m_activeStateCallback = std::move( aCallback ); }

    AGENT_COMMIT&       GetCommit() { return m_commit; }
    const AGENT_COMMIT& GetCommit() const { return m_commit; }

    bool        IsActive() const { return m_active; }
    const QOID& GetTargetSheet() const { return m_targetSheet; }

    void SetTargetSheet( const QOID& aSheet );

    /// Whether aSheet is another sheet than the chosen target; false while no target is chosen.
    bool TargetsOtherSheet( const QOID& aSheet ) const;

    /// Opens an agent transaction; false while one is open.
    bool BeginTransaction();

    /// With aKeep the transaction stays open and its changes wait for approval or discard;
    /// without, they are reverted. False while none is open.
    bool EndTransaction( bool aKeep );

    /// Hands the staged changes to aTarget; false with nothing staged or an undecided conflict.
    bool ApproveChanges( COMMIT& aTarget );

    /// Reverts whatever is open or staged; always true.
    bool Discard();

    /// Reverts, then forgets the target sheet and everything recorded.
    void Reset();

    /// Records an edit the user made while a transaction is open, and reports the conflict it
    /// makes, if any.
    void OnUserEdit( const QOID& aItem, const wxString& aProperty, const wxString& aOldValue,
                     const wxString& aNewValue );

    void ResolveConflict( const QOID& aItem, CONFLICT_RESOLUTION aResolution );

    AGENT_CONFLICT              GetConflict( const QOID& aItem ) const { return m_commit.GetConflict( aItem ); }
    std::vector<AGENT_CONFLICT> GetConflicts() const { return m_commit.GetConflicts(); }
    bool                        CanApprove() const { return m_commit.CanApprove(); }

    /// Calls the conflict callback and mails the conflict to the agent window.
    void ReportConflict( const QOID& aItem, const AGENT_CONFLICT& aConflict );

private:
    void broadcastActiveState();
    void publishItems();
    void revert();

    /// Sends aPayload to each of aTargets, each with its own copy: a handler may answer in it.
    void send( const std::vector<FRAME_T>& aTargets, MAIL_T aMail, const std::string& aPayload );

    QOWAY*                m_qoway;
    QOID                  m_targetSheet;
    bool                  m_active;
    AGENT_COMMIT          m_commit;
    CONFLICT_CALLBACK     m_conflictCallback;
    ACTIVE_STATE_CALLBACK m_activeStateCallback;
};

#endif
