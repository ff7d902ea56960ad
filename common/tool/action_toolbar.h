#ifndef ACTION_TOOLBAR_H
#define ACTION_TOOLBAR_H

#include <map>
#include <string>

#include <wx/aui/auibar.h>

class wxAuiManager;
class EDA_BASE_FRAME;
class TOOL_ACTION;
class TOOLBAR_CONFIGURATION;

/// A frame's toolbar whose buttons are actions, built from a toolbar configuration.
///
/// A least form: clicks are not handed to the frame's tool manager yet but passed on unhandled,
/// action groups show as the button of their first action, and there are no control factories.
class ACTION_TOOLBAR : public wxAuiToolBar
{
public:
    ACTION_TOOLBAR( EDA_BASE_FRAME* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                    const wxSize& aSize = wxDefaultSize, long aStyle = wxAUI_TB_DEFAULT_STYLE );
    ~ACTION_TOOLBAR() override;

    void SetAuiManager( wxAuiManager* aManager ) { m_auiManager = aManager; }

    /// Adds a push button (a check button when aIsToggleEntry) for aAction.
    void Add( const TOOL_ACTION& aAction, bool aIsToggleEntry = false );

    /// Rebuilds the toolbar from the items of aConfig, in order.
    void ApplyConfiguration( const TOOLBAR_CONFIGURATION& aConfig );

    /// Removes every item.
    void ClearToolbar();

    /// The action behind a tool id, or null.
    const TOOL_ACTION* GetAction( int aToolId ) const;

    /// The registered action named aName, or null.
    static const TOOL_ACTION* FindAction( const std::string& aName );

protected:
    void DoSetToolTipText( const wxString& aTip ) override;

private:
    void onToolActivated( wxCommandEvent& aEvent );
    void onSize( wxSizeEvent& aEvent );

    EDA_BASE_FRAME*                   m_parentFrame;
    wxAuiManager*                     m_auiManager;
    std::map<int, const TOOL_ACTION*> m_actions;
};

#endif
