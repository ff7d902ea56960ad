/*
 * Gives tests a way into the package manager dialog and keeps its progress windows from blocking
 * them. The access class forwards reads and handler calls to members of a dialog it only refers
 * to, so that dialog must outlive it. Handlers get events built on the stack and run directly, so
 * a call returns when the handler does and nothing waits in the event queue. The timer needs a
 * running event loop: on each tick it looks through the top-level windows, saves the report text
 * of a finished progress window and then presses its Close button.
 */
#ifndef TEST_PCM_DIALOG_ACCESS_H
#define TEST_PCM_DIALOG_ACCESS_H

#include <set>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <wx_grid.h>
#include <wx_html_report_box.h>

#include <pcm/dialogs/dialog_pcm.h>
#include <pcm/dialogs/dialog_pcm_progress.h>
#include <pcm/dialogs/panel_packages_view.h>


/// Reaches the controls and handlers of the package manager.
class DIALOG_PCM_TEST_ACCESS
{
public:
    explicit DIALOG_PCM_TEST_ACCESS( DIALOG_PCM& aDialog ) : m_dialog( aDialog ) {}

    wxString MainTab( size_t aPage ) const { return m_dialog.m_mainNotebook->GetPageText( aPage ); }
    wxString TypeTab( size_t aPage ) const { return m_dialog.m_typeNotebook->GetPageText( aPage ); }
    size_t   TypeTabs() const { return m_dialog.m_typeNotebook->GetPageCount(); }
    wxChoice* Choice() const { return m_dialog.m_repositoryChoice; }
    WX_GRID*  Pending() const { return m_dialog.m_pendingGrid; }
    const wxString& SelectedRepository() const { return m_dialog.m_selectedRepositoryId; }

    PANEL_PACKAGES_VIEW* Installed() const { return m_dialog.m_installedView; }
    // A type without a view makes at() throw, so a test never works on an entry created by the
    // lookup itself.
    PANEL_PACKAGES_VIEW* TypeView( PCM_PACKAGE_TYPE aType ) const { return m_dialog.m_repositoryViews.at( aType ); }

    /// Column aCol of every pending row.
    std::vector<wxString> PendingColumn( int aCol ) const
    {
        std::vector<wxString> texts;

        for( int row = 0; row < Pending()->GetNumberRows(); ++row )
            texts.push_back( Pending()->GetCellValue( row, aCol ) );

        return texts;
    }

    size_t PendingActions() const { return m_dialog.m_pendingActions.size(); }

    void Queue( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion )
    {
        m_dialog.m_actionCallback( aData, aAction, aVersion );
    }

    bool PendingButtonsEnabled()
    {
        // The answer is read from the event the handler filled in, not from the button, so no
        // idle-time UI update has to run first.
        wxUpdateUIEvent event( m_dialog.m_applyButton->GetId() );
        m_dialog.OnPendingButtonsUpdateUI( event );
        return event.GetEnabled();
    }

    void DiscardRows( std::vector<int> aRows )
    {
        // Clearing first makes the selection exactly aRows. The true passed to SelectRow adds to
        // the selection; without it each row would replace the one before.
        Pending()->ClearSelection();

        for( int row : aRows )
            Pending()->SelectRow( row, true );

        wxCommandEvent event;
        m_dialog.OnDiscardSelectedClicked( event );
    }

    void Refresh()
    {
        wxCommandEvent event;
        m_dialog.OnRefreshClicked( event );
    }

    void Apply()
    {
        wxCommandEvent event;
        m_dialog.OnApplyClicked( event );
    }

    void InstallFromFile()
    {
        wxCommandEvent event;
        m_dialog.OnInstallFromFileClicked( event );
    }

    void Manage()
    {
        wxCommandEvent event;
        m_dialog.OnManageClicked( event );
    }

    void Close()
    {
        wxCommandEvent event;
        m_dialog.OnCloseClicked( event );
    }

    void CloseBox()
    {
        wxCloseEvent event( wxEVT_CLOSE_WINDOW );
        m_dialog.OnCloseWindow( event );
    }

private:
    DIALOG_PCM& m_dialog;
};


namespace pcm_test
{
/// Presses Close of a finished package progress window.
class PROGRESS_CLOSER : public wxTimer
{
public:
    // Starts a repeating timer at 10 ms, so a window that opens later is still found, as long as
    // this object lives.
    PROGRESS_CLOSER() { Start( 10 ); }

    void Notify() override
    {
        for( wxWindow* window : wxTopLevelWindows )
        {
            if( dynamic_cast<DIALOG_PCM_PROGRESS*>( window ) )
            {
                // A window can survive several ticks after it finishes. The insert succeeds only
                // the first time, so its lines are stored once.
                if( isFinished( window ) && m_recorded.insert( window ).second )
                    record( window );

                // Runs after recording because a press may close the window and take its report
                // with it. It needs no check here, since it skips a Close button that is still
                // disabled.
                press( window );
            }
        }
    }

    /// The lines of the progress windows closed so far, in order.
    std::vector<wxString> Lines;

private:
    std::set<wxWindow*> m_recorded;

    void record( wxWindow* aParent )
    {
        for( wxWindow* child : aParent->GetChildren() )
        {
            if( auto* box = dynamic_cast<WX_HTML_REPORT_BOX*>( child ) )
            {
                for( const auto& [text, severity] : box->GetLines() )
                    Lines.push_back( text );
            }

            record( child );
        }
    }

    static bool isFinished( wxWindow* aParent )
    {
        for( wxWindow* child : aParent->GetChildren() )
        {
            auto* button = dynamic_cast<wxButton*>( child );

            // The label must match exactly: a translated text or one with a mnemonic such as
            // "&Close" would not count. An enabled Close button at any depth marks the window as
            // finished.
            if( ( button && button->GetLabel() == wxS( "Close" ) && button->IsEnabled() )
                || isFinished( child ) )
            {
                return true;
            }
        }

        return false;
    }

    static void press( wxWindow* aParent )
    {
        for( wxWindow* child : aParent->GetChildren() )
        {
            auto* button = dynamic_cast<wxButton*>( child );

            if( button && button->GetLabel() == wxS( "Close" ) && button->IsEnabled() )
            {
                // Imitates a real click, with the button as the event's source, and runs the bound
                // handler before ProcessEvent returns.
                wxCommandEvent event( wxEVT_BUTTON, button->GetId() );
                event.SetEventObject( button );
                button->GetEventHandler()->ProcessEvent( event );
            }

            press( child );
        }
    }
};
} // namespace pcm_test

#endif
