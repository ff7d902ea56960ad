#ifndef PANEL_PACKAGE_H
#define PANEL_PACKAGE_H

#include <functional>

#include <pcm/dialogs/panel_package_base.h>
#include <pcm/dialogs/pcm_view_data.h>

class wxMenuItem;

/**
 * One package in a package list: icon, bold name, wrapped description and a state button that
 * offers the next action or shows a pending one. Requests go to the dialog through the two
 * callbacks; the tile changes its state only when told through SetState.
 */
class PANEL_PACKAGE : public PANEL_PACKAGE_BASE
{
public:
    PANEL_PACKAGE( wxWindow* aParent, const PCM_ACTION_CALLBACK& aActionCallback,
                   const PCM_PIN_CALLBACK& aPinCallback, const PACKAGE_VIEW_DATA& aData );
    ~PANEL_PACKAGE() override;

    /// Called on every click of the tile.
    void SetClickCallback( const std::function<void()>& aCallback ) { m_selectCallback = aCallback; }

    void SetSelected( bool aSelected );
    bool IsSelected() const { return m_selected; }

    /// Takes the package's new state and pin flag and shows the matching button.
    void SetState( PCM_PACKAGE_STATE aState, bool aPinned );

    const PACKAGE_VIEW_DATA& GetPackageData() const { return m_data; }

    /// The version an install takes: the first compatible stable one, else the first compatible
    /// one, else empty.
    wxString GetSuggestedVersion() const;

    void OnTileClick( wxMouseEvent& aEvent ) override;

    /// Height of a tile with a name aNameHeight high and aLines description lines of
    /// aLineHeight, never below aMinHeight. A height beyond int is reported and clamped.
    static int TileHeight( int aNameHeight, double aLineHeight, int aLines, int aMinHeight );

    /// Lines of a wrapped label: pieces between new lines not preceded by a backslash; none for
    /// an empty label.
    static int CountLabelLines( const wxString& aLabel );

protected:
    void OnTilePaint( wxPaintEvent& aEvent ) override;
    void OnTileResize( wxSizeEvent& aEvent ) override;
    void OnActionButtonClicked( wxCommandEvent& aEvent ) override;

    void OnUninstallClick( wxCommandEvent& aEvent );
    void OnPinChanged( wxCommandEvent& aEvent );

private:
    friend class PANEL_PACKAGE_TEST_ACCESS;

    using HANDLER = void ( PANEL_PACKAGE::* )( wxCommandEvent& );

    void updateMinHeight();
    void onSplitMain( wxCommandEvent& aEvent );
    void onSecondAction( wxCommandEvent& aEvent );

    const PCM_ACTION_CALLBACK& m_actionCallback;
    const PCM_PIN_CALLBACK&    m_pinCallback;
    std::function<void()>      m_selectCallback;
    bool                       m_selected;
    PACKAGE_VIEW_DATA          m_data;
    wxMenuItem*                m_pinItem;
    wxMenuItem*                m_secondActionItem;
    int                        m_minHeight;
    HANDLER                    m_splitMainAction;   ///< what the split button's main part runs
    HANDLER                    m_secondAction;      ///< what the second menu entry runs
};

#endif
